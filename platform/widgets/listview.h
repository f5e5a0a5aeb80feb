#pragma once
// The framework's list view: TCustomListView over the native list view window
// (platform/widgets/widgetmsgs.h, class "SysListView32"), TListView publishes it; TListItems and
// TListItem are its items, TListColumns and TListColumn the columns of the report view (shown by
// the window's header).
//
// The items are TListItem objects kept by the control, in order (with or without a window), and
// shown by the window; with OwnerData there are none: Items->SetCount gives the count and the
// window asks OnData for the items it paints (one temporary TListItem, filled once per item),
// OnDataFind for type-ahead and OnDataHint before a paint. The window's notifications become
// events: OnChanging (may refuse), OnChange and OnSelectItem for a selection, OnItemChecked,
// OnColumnClick, OnEditing (may refuse) and OnEdited, OnDeletion and OnInsert, and the
// custom-draw events, whose DefaultDraw set to false leaves an item's pixels to the handler. An
// item deleted while the control handles a message is taken out at once and freed when that
// message is done.
//
// Bad indexes (Items->Item(Count), SubItemImages(-1)) raise EListError.
#include <memory>
#include <vector>

#include "platform/core/alignment.h"
#include "platform/core/collection.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/customdraw.h"
#include "platform/widgets/itemcontrol.h"
#include "platform/widgets/retired.h"

namespace kalvora {

KV_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
KV_ENUM(TDisplayCode, drBounds, drIcon, drLabel, drSelectBounds)
KV_ENUM(TItemChange, ctText, ctImage, ctState)
KV_ENUM(TItemFind, ifData, ifPartialString, ifExactString, ifNearest)
KV_ENUM(TSearchDirection, sdLeft, sdRight, sdAbove, sdBelow, sdAll)
KV_ENUM(TIconArrangement, iaTop, iaLeft)

class TCustomListView;
class TListItems;
class TListItem;

class TIconOptions : public TPersistent {
  KV_CLASS(TIconOptions, TPersistent)
public:
  explicit TIconOptions(TCustomListView* AOwner) : FOwner(AOwner) {}
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const override;
  TIconArrangement Arrangement() const { return FArrangement; }
  void SetArrangement(TIconArrangement Value) { FArrangement = Value; }
  bool AutoArrange() const { return FAutoArrange; }
  void SetAutoArrange(bool Value) { FAutoArrange = Value; }
  // Captions of large icons wrap onto a second line.
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool Value);

private:
  TCustomListView* FOwner;
  TIconArrangement FArrangement = iaTop;
  bool FAutoArrange = false;
  bool FWrapText = true;
};

class TListColumn : public TCollectionItem {
  KV_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* ACollection);
  void Assign(const TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The window's width while it shows the column (a user may drag it).
  int Width() const;
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  String DisplayName() const override { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

private:
  friend class TCustomListView;
  String FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  int FImageIndex = -1;
};

class TListColumns : public TCollectionOf<TListColumn> {
  KV_CLASS(TListColumns, TCollection)
public:
  explicit TListColumns(TCustomListView* AOwner);
  TCustomListView* Owner() const { return FOwner; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TCustomListView* FOwner;
};

class TListItem : public TPersistent {
  KV_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;
  void Assign(const TPersistent* Source) override;

  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  // The place among the items (-1 once deleted).
  int Index() const;
  bool Deleting() const { return FDeleting; }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int Value);
  // The overlay drawn over the item's image: a number of the image list's overlays (0 .. 14,
  // TCustomImageList::Overlay); -1 for none.
  int OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(int Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  // The texts of the report's columns after the first.
  TStrings* SubItems() const { return FSubItems.get(); }
  void SetSubItems(TStrings* Value);
  int SubItemImages(int Index) const;
  void SetSubItemImages(int Index, int Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  bool Checked() const;
  void SetChecked(bool Value);

  TRect DisplayRect(TDisplayCode Code) const;
  void MakeVisible(bool PartialOK);
  bool EditCaption();
  void CancelEdit();
  void Delete();
  // Asks the window to paint the item again.
  void Update();

private:
  friend class TListItems;
  friend class TCustomListView;
  class TSubItems;
  // The window's item of this one, after a change of what it shows.
  void Push(UINT Mask);
  void PushSubItems();
  // The window's state bits of the item's overlay.
  UINT OverlayState() const;
  bool InWindow() const;
  UINT WindowState(UINT Mask) const;
  void SetWindowState(UINT State, UINT Mask);

  TListItems* FOwner;
  String FCaption;
  int FImageIndex = -1, FStateIndex = -1, FIndent = 0, FOverlayIndex = -1;
  std::unique_ptr<TStrings> FSubItems;
  std::vector<int> FSubItemImages;
  void* FData = nullptr;
  mutable int FIndexHint = 0;
  int FTempIndex = -1;       // the index of an owner-data item
  bool FDeleting = false;
  bool FSelected = false, FFocused = false, FChecked = false;  // while there is no window
  bool FUpdatingSubItems = false;
};

class TListItems : public TPersistent {
  KV_CLASS(TListItems, TPersistent)
public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;
  void Assign(const TPersistent* Source) override;
  // Form descriptions store the items with their sub-items and images.
  void DefineProperties(TFiler& Filer) override;
  TPersistent* GetOwner() const override;

  TCustomListView* Owner() const { return FOwner; }
  int Count() const;
  // OwnerData only: the number of items the window shows.
  void SetCount(int Value);
  TListItem* Item(int Index) const;
  TListItem* Add();
  TListItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  int IndexOf(const TListItem* Value) const;
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TListItem;
  friend class TCustomListView;
  void CheckIndex(int Index) const;
  // Takes an item out (the window's too); it is freed now or when the message at work is done.
  void Remove(int Index);

  TCustomListView* FOwner;
  std::vector<TListItem*> FItems;
  int FCount = 0;  // owner data
};

using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
using TLVChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;
using TLVSelectItemEvent = TEvent<TObject*, TListItem*, bool>;
using TLVCheckedItemEvent = TEvent<TObject*, TListItem*>;
using TLVDeletedEvent = TEvent<TObject*, TListItem*>;
using TLVColumnClickEvent = TEvent<TObject*, TListColumn*>;
using TLVCompareEvent = TEvent<TObject*, TListItem*, TListItem*, int, int&>;
using TLVEditingEvent = TEvent<TObject*, TListItem*, bool&>;
using TLVEditedEvent = TEvent<TObject*, TListItem*, String&>;
using TLVOwnerDataEvent = TEvent<TObject*, TListItem*>;
using TLVOwnerDataHintEvent = TEvent<TObject*, int, int>;
using TLVOwnerDataFindEvent = TEvent<TObject*, TItemFind, const String&, const TPoint&, void*, int, TSearchDirection, bool, int&>;
using TLVCustomDrawEvent = TEvent<TCustomListView*, const TRect&, bool&>;
using TLVCustomDrawItemEvent = TEvent<TCustomListView*, TListItem*, TCustomDrawState, bool&>;
using TLVCustomDrawSubItemEvent = TEvent<TCustomListView*, TListItem*, int, TCustomDrawState, bool&>;
using TLVAdvancedCustomDrawEvent = TEvent<TCustomListView*, const TRect&, TCustomDrawStage, bool&>;
using TLVAdvancedCustomDrawItemEvent = TEvent<TCustomListView*, TListItem*, TCustomDrawState, TCustomDrawStage, bool&>;
using TLVCompare = int (*)(LPARAM Item1, LPARAM Item2, LPARAM Data);

class TCustomListView : public TCustomItemControl {
  KV_CLASS(TCustomListView, TCustomItemControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListItems* Items() const { return FItems.get(); }
  void SetItems(TListItems* Value) { FItems->Assign(Value); }
  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool Value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value);
  TIconOptions* IconOptions() const { return FIconOptions.get(); }
  void SetIconOptions(TIconOptions* Value) { FIconOptions->Assign(Value); }
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The window paints through its own buffer (LVS_EX_DOUBLEBUFFER).
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);

  // The first selected item (setting it selects only that one), the focused one, the first that shows.
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  TListItem* TopItem() const;
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int SelCount() const;
  int VisibleRowCount() const;
  void SelectAll();
  void ClearSelection();
  // Scrolls by pixels (the report view by whole rows vertically).
  void Scroll(int DX, int DY);
  TListItem* GetItemAt(int X, int Y) const;
  TListItem* FindCaption(int StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const;
  int StringWidth(const String& S) const;
  bool IsEditing() const;
  // Sorts by OnCompare when it is assigned, else by caption.
  bool AlphaSort();
  bool CustomSort(TLVCompare SortProc, LPARAM Data);

  TLVChangeEvent OnChange;
  TLVChangingEvent OnChanging;
  TLVSelectItemEvent OnSelectItem;
  TLVCheckedItemEvent OnItemChecked;
  TLVColumnClickEvent OnColumnClick;
  TLVCompareEvent OnCompare;
  TLVEditingEvent OnEditing;
  TLVEditedEvent OnEdited;
  TLVDeletedEvent OnDeletion;
  TLVDeletedEvent OnInsert;
  TLVOwnerDataEvent OnData;
  TLVOwnerDataHintEvent OnDataHint;
  TLVOwnerDataFindEvent OnDataFind;
  TLVCustomDrawEvent OnCustomDraw;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVCustomDrawSubItemEvent OnCustomDrawSubItem;
  TLVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TLVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void MessagesDone(UINT Msg) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void CNNotify(TMessage& Message);
  virtual LRESULT CustomDraw(NMLVCUSTOMDRAW& Draw);
  // The owner-data item of an index, filled by OnData (once per index in a row of requests).
  TListItem* OwnerDataItem(int Index);
  DWORD ListStyle() const;
  DWORD ListExStyle() const;
  void UpdateListStyle();
  void UpdateColors() override;
  void UpdateColumns();

private:
  friend class TListItems;
  friend class TListItem;
  friend class TListColumn;
  friend class TListColumns;
  friend class TIconOptions;
  // An item of the control from a window index (normal or owner data).
  TListItem* ItemOfIndex(int Index);
  void ItemGone(TListItem* Item);
  void InsertWindowItem(int Index);
  void ReorderFromWindow();

  std::unique_ptr<TListItems> FItems;
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TIconOptions> FIconOptions;
  std::unique_ptr<TListItem> FTempItem;
  kvwgt::TRetired<TListItem> FRetired;
  TViewStyle FViewStyle = vsIcon;
  bool FOwnerData = false, FCheckboxes = false, FRowSelect = false, FGridLines = false, FMultiSelect = false;
  bool FHideSelection = true, FReadOnly = false, FShowColumnHeaders = true, FColumnClick = true;
  TSortType FSortType = stNone;
  TBorderStyle FBorderStyle = bsSingle;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  bool FSyncingColumns = false;
  bool FDoubleBuffered = false;
};

class TListView : public TCustomListView {
  KV_CLASS(TListView, TCustomListView)
public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

}  // namespace kalvora
