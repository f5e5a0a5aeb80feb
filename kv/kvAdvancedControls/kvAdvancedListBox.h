#pragma once
// TkvAdvancedListBox: a self-drawn list of rich rows (a check box, a bold title line, a caption
// beside an image, a grey detail line, a progress bar and a small push button per row) with
// group header rows between them, on the advanced background, scrolling by pixels. It selects
// with the mouse and the keys as TkvAdvancedItemsControl does and adds the rows' own parts: a
// release in the check zone toggles the row's check box (the row's OnCheckClick, then
// OnItemCheckClick; Space toggles the selected row's with OnItemCheckClick only), and a row
// button pressed and released on itself fires the row's OnButtonClick, then OnItemButtonClick.
//
// TkvAdvancedPopupListBox is the same list as a pop-up window: it never takes activation or the
// focus, always draws the pop-up frame, and opens with Show(Origin) and closes with Hide. The
// advanced combo box drops one down.
//
// The rows' layout (each row's top, headers and rows having their own heights, and the
// alternate shading that restarts after each header) is kept between paints and made again
// only when the items, their kinds, the heights or the view change; painting and hit-testing
// look only at the rows that show, so a list of a million rows costs what one of a hundred
// does. Text is clipped to its row.
#include <memory>

#include "kv/kvAdvancedControls/kvAdvancedItems.h"
#include "platform/core/collection.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(TkvListButtonStyleKind, kvlbsPushButton, kvlbsTransparent)

class TkvAdvancedListItem;
class TkvAdvancedListBox;

// The small push button of a row (hidden until Visible is set).
class TkvListBoxButton : public TPersistent {
  KV_CLASS(TkvListBoxButton, TPersistent)
public:
  explicit TkvListBoxButton(TkvAdvancedListItem* AItem = nullptr) : FItem(AItem) {}
  // Caption, Enabled, Visible, StyleKind, the three images, Width and Height.
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TkvListButtonStyleKind StyleKind() const { return FStyleKind; }
  void SetStyleKind(TkvListButtonStyleKind Value);
  // Sizes of 10 pixels or less are ignored.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int ImageHotIndex() const { return FImageHotIndex; }
  void SetImageHotIndex(int Value) { FImageHotIndex = Value; }
  int ImagePressedIndex() const { return FImagePressedIndex; }
  void SetImagePressedIndex(int Value) { FImagePressedIndex = Value; }

  // Where the row's last built-in drawing put the button; hot and pressed.
  TRect ButtonRect;
  bool MouseIn = false;
  bool Down = false;

  // A change of the look while visible; a change of the visibility or of the size.
  TNotifyEvent OnChange;
  TNotifyEvent OnVisibleChange;

private:
  void Changed();
  void VisibleChanged();

  TkvAdvancedListItem* FItem;
  String FCaption;
  bool FEnabled = true;
  bool FVisible = false;
  TkvListButtonStyleKind FStyleKind = kvlbsPushButton;
  int FWidth = 50;
  int FHeight = 25;
  int FImageIndex = -1;
  int FImageHotIndex = -1;
  int FImagePressedIndex = -1;
};

// The progress bar of a row: Value between Min and Max (not checked against each other; the
// drawing keeps the bar within its rectangle).
class TkvListBoxProgressBar : public TPersistent {
  KV_CLASS(TkvListBoxProgressBar, TPersistent)
public:
  explicit TkvListBoxProgressBar(TkvAdvancedListItem* AItem = nullptr) : FItem(AItem) {}
  void Assign(const TPersistent* Source) override;
  TPersistent* GetOwner() const override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Value() const { return FValue; }
  void SetValue(int Value);

  TNotifyEvent OnChange;

private:
  void Changed();

  TkvAdvancedListItem* FItem;
  int FMin = 0;
  int FMax = 100;
  int FValue = 0;
};

class TkvAdvancedListItem : public TkvAdvancedItem {
  KV_CLASS(TkvAdvancedListItem, TkvAdvancedItem)
public:
  explicit TkvAdvancedListItem(TCollection* ACollection) : TkvAdvancedItem(ACollection) {}
  // From another row: the texts, the image, Enabled, Checked, Header, the button and the bar
  // (not the events, not Data).
  void Assign(const TPersistent* Source) override;

  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { Store(FTitle, Value); }
  const String& Detail() const { return FDetail; }
  void SetDetail(const String& Value) { Store(FDetail, Value); }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { Store(FChecked, Value); }
  // The row button and the progress bar, made when first asked for (a list of a million rows
  // keeps only the parts it was given).
  TkvListBoxButton* Button() const;
  void SetButton(TkvListBoxButton* Value) { Button()->Assign(Value); }
  TkvListBoxProgressBar* ProgressBar() const;
  void SetProgressBar(TkvListBoxProgressBar* Value) { ProgressBar()->Assign(Value); }
  // The button when the row has a visible one, else null (asks without making it).
  TkvListBoxButton* VisibleButton() const { return FButton && FButton->Visible() ? FButton.get() : nullptr; }
  // The progress bar when the row was given one, else null.
  const TkvListBoxProgressBar* ProgressBarIfAny() const { return FProgressBar.get(); }

  TkvAdvancedListBox* ListBox() const;
  // Whether the row takes the alternate shade (ItemRect, IsVisible and Active are every item's).
  bool AlternateColor() const;

  // Sender of each (and of OnClick): the list box.
  TNotifyEvent OnCheckClick;
  TNotifyEvent OnButtonClick;

private:
  friend class TkvListBoxButton;
  friend class TkvListBoxProgressBar;
  // The button or the bar changed.
  void PartChanged() { Changed(false); }

  bool FHeader = false;
  bool FChecked = false;
  String FTitle;
  String FDetail;
  mutable std::unique_ptr<TkvListBoxButton> FButton;
  mutable std::unique_ptr<TkvListBoxProgressBar> FProgressBar;
};

class TkvAdvancedListItems : public TkvControlItems<TkvAdvancedListItem, TkvAdvancedListBox> {
  KV_CLASS(TkvAdvancedListItems, TCollection)
public:
  explicit TkvAdvancedListItems(TkvAdvancedListBox* AListBox);
  TkvAdvancedListBox* AdvancedListBox() const { return FControl; }
};

class TkvAdvancedListBox : public TkvAdvancedItemsControl {
  KV_CLASS(TkvAdvancedListBox, TkvAdvancedItemsControl)
public:
  explicit TkvAdvancedListBox(TComponent* AOwner);
  ~TkvAdvancedListBox() override;

  TkvAdvancedListItems* Items() const { return FItems.get(); }
  void SetItems(TkvAdvancedListItems* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* ButtonImages() const { return FButtonImages; }
  void SetButtonImages(TCustomImageList* Value);
  // Heights: an item height below 1 or a negative header height is ignored.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  bool ShowItemTitles() const { return FShowItemTitles; }
  void SetShowItemTitles(bool Value);
  bool ShowItemDetails() const { return FShowItemDetails; }
  void SetShowItemDetails(bool Value);
  bool ShowItemProgressBars() const { return FShowItemProgressBars; }
  void SetShowItemProgressBars(bool Value);
  // 0: the bar takes the row's width.
  int ItemProgressBarWidth() const { return FItemProgressBarWidth; }
  void SetItemProgressBarWidth(int Value);
  int ItemProgressBarHeight() const { return FItemProgressBarHeight; }
  void SetItemProgressBarHeight(int Value);
  bool ShowCheckBoxes() const { return FShowCheckBoxes; }
  void SetShowCheckBoxes(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  bool AlternateRow() const { return FAlternateRow; }
  void SetAlternateRow(bool Value);
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TFont* DetailFont() const { return FDetailFont.get(); }
  void SetDetailFont(TFont* Value) { FDetailFont->Assign(Value); }
  TFont* ButtonFont() const { return FButtonFont.get(); }
  void SetButtonFont(TFont* Value) { FButtonFont->Assign(Value); }
  TkvAdvancedHeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(TkvAdvancedHeaderStyle Value);
  bool HeaderUseStyleColor() const { return FHeaderUseStyleColor; }
  void SetHeaderUseStyleColor(bool Value);

  // The control height that shows Count rows (at most the number of items; headers count as
  // rows): Count rows of ItemHeight and the border and bars around the content.
  int GetHeightForItems(int Count);
  // The width of the check zone at the reading side of a row (0 without check boxes).
  int CheckOffset() const { return FShowCheckBoxes ? 22 : 0; }
  // The button the mouse is on, and the one a press went down on (null for none).
  TkvListBoxButton* HotButton() const { return FHotButton; }
  TkvListBoxButton* PressedButton() const { return FPressedButton; }

  // ---- the items control ----
  int ItemCount() const override { return FItems ? FItems->Count() : 0; }
  bool ItemIsHeader(int Index) const override { return FItems->Items(Index)->Header(); }
  bool ItemEnabled(int Index) const override { return FItems->Items(Index)->Enabled(); }
  TCollectionItem* ItemObject(int Index) const override { return FItems->Items(Index); }
  void ItemRemoving(TCollectionItem* Item) override;
  TRect ItemRect(int Index) override;
  std::pair<int, int> VisibleRange() override;
  bool ItemVisible(int Index) override;
  bool AlternateColor(int Index);

  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) override;
  void ScrollToItem(int Index) override;

  TkvDrawAdvancedListItemEvent OnDrawItem;
  TNotifyEvent OnItemCheckClick;
  TNotifyEvent OnItemButtonClick;

  // Internal: the items changed (their number or kinds when Layout); Repaint: repaint and update
  // the bar now (or at the end of the update bracket).
  void ItemsChanged(bool Layout, bool Repaint);

protected:
  bool CanDrawContent() override { return FItems && FItems->Count() > 0; }
  void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) override;
  virtual void DrawItem(int Index, TCanvas* ACanvas);
  void DrawItemButton(TCanvas* ACanvas, int Index, TColor TextColor);
  int ScrollStep() const override { return FItemHeight; }
  int PageItemCount() override;
  void DoItemClick(int Index) override;
  void PressItemPart(int Index, int X, int Y) override;
  void TrackItemPart(int Index, int X, int Y) override;
  void ReleaseItemPart(TMouseButton Button, int Index, int X, int Y) override;
  void MouseLeft() override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The rows' tops without scrolling, made when stale.
  void CalcItemRects();
  bool InButton(int Index, int X, int Y) const;
  // Makes a row's button hot (null: none), repainting when that changes.
  void SetHotButton(TkvListBoxButton* Button);
  // Toggles the check box of row Index and fires the check events (the row's own with ItsOwn).
  void ToggleCheck(int Index, bool ItsOwn);
  void FontChanged(TObject*) { RePaintControl(); }

  std::unique_ptr<TkvAdvancedListItems> FItems;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FButtonImages = nullptr;
  int FItemHeight = 30;
  int FHeaderHeight = 20;
  bool FShowItemTitles = true;
  bool FShowItemDetails = false;
  bool FShowItemProgressBars = false;
  int FItemProgressBarWidth = 0;
  int FItemProgressBarHeight = 15;
  bool FShowCheckBoxes = false;
  bool FShowLines = false;
  TColor FLineColor = clBtnFace;
  bool FAlternateRow = false;
  std::unique_ptr<TFont> FTitleFont;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TFont> FDetailFont;
  std::unique_ptr<TFont> FButtonFont;
  TkvAdvancedHeaderStyle FHeaderStyle = kvahsDefault;
  bool FHeaderUseStyleColor = true;
  TkvListBoxButton* FHotButton = nullptr;      // the button the mouse is on
  TkvListBoxButton* FPressedButton = nullptr;  // the button the press went down on
  int FOldHeight = -1;
  TkvRowLayout FLayout;
};

class TkvAdvancedPopupListBox : public TkvAdvancedListBox {
  KV_CLASS(TkvAdvancedPopupListBox, TkvAdvancedListBox)
public:
  explicit TkvAdvancedPopupListBox(TComponent* AOwner);

  // Moves the window to Origin (screen coordinates) and shows it without activating it or
  // changing its size.
  void Show(TPoint Origin) { ShowPopup(Origin); }
  // Hides the window without activating anything.
  void Hide() { HidePopup(); }
};

}  // namespace kalvora
