#pragma once
// TkvGallery: a compact, paged picker of image cells. It shows as many cells as fit in rows and
// columns, pages through the rest with a vertical up-down at its side, and the drop-down button
// under the up-down opens TkvPopupGallery, a taller pop-up laid exactly over the gallery that
// lists every cell with a vertical scroll bar. Choosing a cell there closes the pop-up and
// selects the cell in the gallery, whose page moves to show it.
//
// Cells form a regular grid, so a cell's rectangle, whether it shows and which cell lies under
// a point are computed, not stored: painting and hit-testing look only at the cells that show,
// whatever the number of items. The pop-up never takes activation: the gallery keeps the focus
// and hands it every key while it is open; it closes on a choice, Enter, Space, Escape, the
// gallery losing the focus, a press elsewhere on the form (cancel mode), and a move, size or
// deactivation of the gallery's form.
#include <functional>
#include <memory>

#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "kv/kvControls/kvButtons.h"
#include "platform/core/collection.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/updown.h"

namespace kalvora {

class TkvGallery;
class TkvPopupGallery;

// Custom drawing of an item: (Canvas, Index, the item's rectangle).
using TkvDrawAdvancedListItemEvent = TEvent<TCanvas*, int, const TRect&>;

// Closes the pop-up after a change of the gallery's form, outside the message that told of it.
constexpr UINT CM_GALLERYPOPUPCLOSE = WM_USER + 270;

class TkvGalleryItem : public TCollectionItem {
  KV_CLASS(TkvGalleryItem, TCollectionItem)
public:
  explicit TkvGalleryItem(TCollection* ACollection);
  // From another item: ImageIndex and Caption.
  void Assign(const TPersistent* Source) override;
  String DisplayName() const override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  TkvGallery* Gallery() const;
  // The gallery's window: the cell on the current page (empty when off the page), whether it
  // shows, selected, hot.
  TRect ItemRect() const;
  bool IsVisible() const;
  bool Active() const;
  bool MouseIn() const;
  // The pop-up's window: the cell moved by the pop-up's offset, whether it shows, the pop-up's
  // selection, hot in the pop-up.
  TRect PopupItemRect() const;
  bool PopupIsVisible() const;
  bool PopupActive() const;
  bool PopupMouseIn() const;

  // Sender: the gallery.
  TNotifyEvent OnClick;
  void* Data = nullptr;

private:
  String FCaption;
  int FImageIndex = -1;
};

class TkvGalleryItems : public TCollectionOf<TkvGalleryItem> {
  KV_CLASS(TkvGalleryItems, TCollection)
public:
  explicit TkvGalleryItems(TkvGallery* AGallery);
  TkvGallery* Gallery() const { return FGallery; }
  // Each ends with a repaint of the gallery.
  TkvGalleryItem* Add();
  TkvGalleryItem* Insert(int Index);
  void Delete(int Index);
  void Clear();

protected:
  void Update(TCollectionItem* Item) override;

private:
  TkvGallery* FGallery;
};

// The button under the up-down: a button face with the "more" arrow, never focused.
class TkvGalleryDropDownButton : public TkvButton {
  KV_CLASS(TkvGalleryDropDownButton, TkvButton)
public:
  explicit TkvGalleryDropDownButton(TComponent* AOwner);

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
};

class TkvPopupGallery : public TkvAdvancedScrollingControl {
  KV_CLASS(TkvPopupGallery, TkvAdvancedScrollingControl)
public:
  explicit TkvPopupGallery(TComponent* AOwner);
  ~TkvPopupGallery() override;

  TkvGallery* Gallery() const { return FGallery; }
  // Moves the window to Origin (screen) and shows it without activating or sizing it.
  void Show(const TPoint& Origin);
  // Hides it without moving, sizing, re-ordering or activating it.
  void Hide();
  bool IsOpen() const { return FOpen; }

  // The highlighted cell: marks it, repaints and scrolls it into view; fires nothing.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int HotItem() const { return FMouseInItem; }
  int RowCount() const { return FRowCount; }
  int ColCount() const { return FColCount; }
  const TRect& ItemsRect() const { return FItemsRect; }

  // The cell's rectangle moved by the offset, whether it shows, the cell at a point (-1).
  TRect CellRect(int Index);
  bool CellVisible(int Index);
  int ItemAtPos(int X, int Y);
  void CalcItemRects();

  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) override;
  void ScrollToItem(int Index) override;
  // A key the gallery hands over while the pop-up is open.
  void HandleKey(WORD Key);

protected:
  bool CanDrawContent() override;
  void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) override;
  void DrawBorder(TCanvas* ACanvas, const TRect& Rect) override;
  int ScrollStep() const override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

private:
  friend class TkvGallery;
  void DrawItem(int Index, TCanvas* ACanvas);
  // The first and one-past-the-last cells that show.
  std::pair<int, int> VisibleRange();
  void SetHot(int Index);
  // Hides and, when Commit, gives the highlighted cell to the gallery (its events fire when it
  // differs from the gallery's).
  void CloseUp(bool Commit);
  void StartTimer(int Mode);
  void StopTimer();
  void TimerTick(TObject* Sender);

  TkvGallery* FGallery = nullptr;
  TRect FItemsRect;
  int FRowCount = 1, FColCount = 1;
  int FMax = 0;
  int FItemIndex = -1;
  int FMouseInItem = -1;
  bool FMouseDown = false;
  int FTimerMode = 0;  // 1: a row up, 2: a row down
  std::unique_ptr<TTimer> FTimer;
  bool FOpen = false;
};

class TkvGallery : public TkvAdvancedCustomControl {
  KV_CLASS(TkvGallery, TkvAdvancedCustomControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int Item, TAccAction Action) override;
  explicit TkvGallery(TComponent* AOwner);
  ~TkvGallery() override;

  TkvGalleryItems* Items() const { return FItems.get(); }
  void SetItems(TkvGalleryItems* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The cell size; values below 1 are refused.
  int ItemWidth() const { return FItemWidth; }
  void SetItemWidth(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TButtonLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TButtonLayout Value);
  // Pixels between the cell's edge and the image; -1 centres image and caption.
  int ItemMargin() const { return FItemMargin; }
  void SetItemMargin(int Value);
  int ItemSpacing() const { return FItemSpacing; }
  void SetItemSpacing(int Value);
  // The selected cell. A change marks it, repaints, brings its page and fires the item's
  // OnClick, then OnItemClick (only for an index that names an item; nothing while loading).
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The most rows the pop-up shows without scrolling (at least 1 is used).
  int PopupMaxRowCount() const { return FPopupMaxRowCount; }
  void SetPopupMaxRowCount(int Value) { FPopupMaxRowCount = Value; }

  // Page geometry, from the last layout.
  int RowCount() const { return FRowCount; }
  int ColCount() const { return FColCount; }
  int ItemsInPage() const { return FItemsInPage; }
  int StartIndex() const { return FStartIndex; }
  const TRect& ItemsRect() const { return FItemsRect; }
  int HotItem() const { return FMouseInItem; }

  // The cell's rectangle (empty off the page), whether it is on the page, the cell at a point
  // (-1 for none).
  TRect CellRect(int Index);
  bool CellVisible(int Index);
  int ItemAtPos(int X, int Y);
  void CalcItemRects();

  // Kept for the item controls' common interface; the gallery pages instead of scrolling.
  void Scroll(int AScrollOffset) { (void)AScrollOffset; }
  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition);
  // Brings the page that holds Index.
  void ScrollToItem(int Index);
  // A page forward or back.
  void ScrollPage(bool Forward);

  void ShowPopup();
  void HidePopup();
  bool PopupVisible() const;
  TkvPopupGallery* PopupGallery() const { return FPopupGallery; }
  TkvPanel* ScrollPanel() const { return FScrollPanel; }
  TUpDown* UpDown() const { return FUpDown; }
  TkvGalleryDropDownButton* DownButton() const { return FDownButton; }

  TkvDrawAdvancedListItemEvent OnDrawItem;
  TNotifyEvent OnItemClick;

  // Internal: the items changed.
  void ItemsChanged();

protected:
  virtual void DrawItem(int Index, TCanvas* ACanvas);
  bool CanDrawContent() override { return FItems && FItems->Count() > 0; }
  void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) override;
  void Loaded() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend class TkvPopupGallery;
  // The inherited handling of a message, then After unless that freed the gallery.
  void DispatchThen(TMessage& Message, const std::function<void()>& After);
  void CreateScrollPanel();
  void FreeScrollPanel();
  void AdjustScrollPanel();
  void UpDownClick(TObject* Sender, TUDBtnType Button);
  void DownButtonClick(TObject* Sender);
  void SetHot(int Index);
  // Selects without events (press and drag).
  void SelectQuietly(int Index);
  void Select(int Index);
  // The cell the pop-up lays out for Index, before scrolling, from its top-left corner.
  TRect GridCell(const TRect& Origin, int Columns, int Index) const;
  void WatchForm();
  void UnwatchForm();

  std::unique_ptr<TkvGalleryItems> FItems;
  TCustomImageList* FImages = nullptr;
  int FItemWidth = 45;
  int FItemHeight = 45;
  TButtonLayout FItemLayout = blGlyphTop;
  int FItemMargin = -1;
  int FItemSpacing = 1;
  int FItemIndex = -1;
  int FPopupMaxRowCount = 3;
  int FStartIndex = 0;
  int FRowCount = 1, FColCount = 1, FItemsInPage = 0;
  TRect FItemsRect;
  int FMouseInItem = -1;
  bool FMouseDown = false;
  TkvPanel* FScrollPanel = nullptr;
  TUpDown* FUpDown = nullptr;
  TkvGalleryDropDownButton* FDownButton = nullptr;
  TkvPopupGallery* FPopupGallery = nullptr;
  int FObserverId = 0;
  HWND FWatchedForm = nullptr;
};

}  // namespace kalvora
