#pragma once
// The advanced combo box: TkvAdvancedCustomCombo, the self-drawn closed part of a drop-down
// selector (an item area showing the current item and a drop-down button, in seven looks) with
// the drop-down mechanics every such combo shares, and TkvAdvancedCustomComboBox /
// TkvAdvancedComboBox, which drop an advanced pop-up list (TkvAdvancedPopupListBox) below or
// above themselves.
//
// The pop-up behind the combo is any pop-up item control (TkvAdvancedItemsControl made a pop-up
// window): the combo owns it, takes over its window procedure, dresses and sizes it at each
// opening (PreparePopup, the one thing a descendant supplies), places it right-aligned below
// itself (above when the monitor's work area has no room below), and talks to it only through
// the items control's selection, moves and ShowPopup/HidePopup. The pop-up never takes the
// focus or activation: the combo keeps the keyboard.
//
// Opening: a press on the button or the item area (anywhere on the looks other than kvcbCombo),
// Alt+Down, DropDown. While it is open the rows follow the mouse without events; dragging from
// the combo into the list feeds it, and past its top or bottom edge scrolls it every 50 ms.
// Closing with acceptance (a release over a selectable row, Enter): OnClick, OnChange when the
// index changed, OnCloseUp. Closing without (Esc, Alt+Up, a press on the combo or elsewhere, a
// release off the list, the focus leaving, a cancel-mode request, the window moving or sizing):
// the index at the opening comes back without any event. The arrow keys move and commit at
// once, open or not: the item's OnClick, OnClick and OnChange, once each.
#include <memory>

#include "kv/kvAdvancedControls/kvAdvancedListBox.h"
#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvGlowEffect.h"

namespace kalvora {

KV_ENUM(TkvAdvancedComboStyle, kvcbCombo, kvcbPushButton, kvcbToolButton, kvcbPushButtonTransparent,
        kvcbToolButtonTransparent, kvcbTransparent, kvcbTransparentBottomLine)

// The item area and the drop-down button, recomputed on every paint.
struct TkvCBItem {
  TRect R;
  TkvsCtrlState State = kvsNormal;
};
struct TkvCBButton {
  TRect R;
  bool MouseIn = false;
  bool Down = false;
};

// Posted to an open combo to close it without accepting: the window it lies on moved or sized.
constexpr UINT CM_ADVCOMBOCLOSE = WM_USER + 262;

class TkvAdvancedCustomCombo : public TkvCustomActiveControl {
  KV_CLASS(TkvAdvancedCustomCombo, TkvCustomActiveControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int Item, TAccAction Action) override;
  explicit TkvAdvancedCustomCombo(TComponent* AOwner);
  ~TkvAdvancedCustomCombo() override;

  TkvAdvancedComboStyle Style() const { return FStyle; }
  void SetStyle(TkvAdvancedComboStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  TkvAdvancedSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvAdvancedSelectionStyle Value);
  TkvGlowEffect* SelectionGlow() const { return FSelectionGlow.get(); }
  void SetSelectionGlow(TkvGlowEffect* Value) { FSelectionGlow->Assign(Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  // The line of kvcbTransparentBottomLine without a custom style.
  TColor BottomLineColor() const { return FBottomLineColor; }
  void SetBottomLineColor(TColor Value);

  // The item area and the button as the last paint laid them out.
  TkvCBItem CBItem;
  TkvCBButton Button;

  // ---- the drop-down ----
  // The selected item of the pop-up (while open: the row under the mouse or the keys).
  int ItemIndex() const;
  // Selects an item and commits it: a change fires the item's OnClick, then OnClick and OnChange;
  // the index selected already, or one the pop-up refuses, fires nothing.
  void SetItemIndex(int Value);
  // Opens the pop-up (nothing without items or when it is open).
  virtual void DropDown();
  // Closes the pop-up: Accept takes the row it shows (OnClick, OnChange when it changed,
  // OnCloseUp); otherwise the index at the opening comes back without events.
  void CloseUp(bool Accept);
  bool DroppedDown() const { return FDropDown; }
  bool IsPopupVisible() const;
  bool CanCancelDropDown() const;
  // The index shown while open (the one at the opening).
  int OldItemIndex() const { return FOldItemIndex; }
  // Moves the pop-up's selection; Commit makes it the combo's (with its events).
  void MovePrev(bool Commit) { MoveBy(TkvItemMove::Prev, Commit); }
  void MoveNext(bool Commit) { MoveBy(TkvItemMove::Next, Commit); }
  void MovePageUp(bool Commit) { MoveBy(TkvItemMove::PageUp, Commit); }
  void MovePageDown(bool Commit) { MoveBy(TkvItemMove::PageDown, Commit); }
  void MoveBy(TkvItemMove Move, bool Commit);
  // The pop-up (null in a combo without one).
  TkvAdvancedItemsControl* Popup() const { return FPopup; }
  // The parts of the current item the closed combo shows.
  bool ShowItemImage() const { return FShowItemImage; }
  void SetShowItemImage(bool Value);
  bool ShowItemText() const { return FShowItemText; }
  void SetShowItemText(bool Value);
  // Brackets filling the pop-up's items: no repaint or scroll bar update for each.
  void BeginUpdateItems();
  void EndUpdateItems();

  // Custom drawing of the closed item and of the pop-up's items.
  TkvDrawAdvancedListItemEvent OnDrawItem;
  TNotifyEvent OnChange;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;

protected:
  // The current item in the item area (Rect), in the canvas's font and colour.
  virtual void DrawComboItem(TCanvas* ACanvas, const TRect& Rect) {
    (void)ACanvas;
    (void)Rect;
  }
  virtual bool HasComboItem() { return true; }
  virtual void Change();
  // Dresses the pop-up for an opening and gives its size (called after OnDropDown).
  virtual void PreparePopup(int& PopupWidth, int& PopupHeight) = 0;
  // Makes APopup the combo's pop-up: its window procedure passes through the combo first.
  void SetPopup(TkvAdvancedItemsControl* APopup);
  // The index to show in the item area: the one at the opening while open.
  int ShownItemIndex() const;
  // The pop-up's settings each combo publishes under its own names: its width at every opening
  // (0: the combo's), its wallpapers.
  void SetPopupWidth(int Value) { FPopupWidth = Value < 0 ? 0 : Value; }
  int PopupWidthAtOpening() const { return FPopupWidth > 0 ? FPopupWidth : Width(); }
  void SetPopupWallpapers(TkvImageCollection* Value);
  // Dresses the pop-up for an opening in the combo's font, colour, reading order, style elements
  // and the wallpapers, at Width x Height.
  void DressPopup(int PopupWidth, int PopupHeight);

  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  bool AnimationAllowed() override;
  void DoMouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMTimer(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

  TkvAdvancedComboStyle FStyle = kvcbCombo;
  bool FShowFocusRect = true;
  TColor FBottomLineColor = clBtnShadow;
  TkvAdvancedSelectionStyle FSelectionStyle = kvastStyled;
  std::unique_ptr<TkvGlowEffect> FSelectionGlow;
  bool FHideSelection = false;
  bool FDropDown = false;
  int FOldItemIndex = -1;
  bool FLBDown = false;
  bool WasInLB = false;
  int FPopupWidth = 0;
  TkvImageCollection* FPopupWallpapers = nullptr;
  int FPopupWallpaperIndex = -1;
  bool FShowItemImage = true;
  bool FShowItemText = true;

private:
  // The pop-up's messages, before its own procedure.
  void PopupWindowProc(TMessage& Message);
  // The mouse of a drag (combo coordinates) over the pop-up.
  void TrackListMouse(int X, int Y);
  void StartScrollTimer(int Mode) { FScrollTimer.Start(this, Mode); }
  void StopScrollTimer() { FScrollTimer.Stop(this); }
  // The row under the screen point is one the pop-up may select.
  bool OverSelectableRow(TPoint Screen) const;
  // The geometry of the item area and the button.
  void LayOut();
  // Watches the window the combo lies on while the pop-up is open.
  void WatchOwnerWindow(bool On);
  // Gives the pop-up back its own procedure and frees it.
  void ReleasePopup();

  TkvAdvancedItemsControl* FPopup = nullptr;
  TMessageMethod FPopupProc;
  TkvAutoScrollTimer FScrollTimer;
  int FLoadedIndex = -1;
  int FObserverId = 0;
};

class TkvAdvancedCustomComboBox : public TkvAdvancedCustomCombo {
  KV_CLASS(TkvAdvancedCustomComboBox, TkvAdvancedCustomCombo)
public:
  explicit TkvAdvancedCustomComboBox(TComponent* AOwner);
  ~TkvAdvancedCustomComboBox() override;

  TkvAdvancedPopupListBox* ListBox() const { return FListBox; }
  TkvAdvancedListItems* Items() const { return FListBox->Items(); }
  void SetItems(TkvAdvancedListItems* Value) { FListBox->SetItems(Value); }
  TCustomImageList* Images() const { return FListBox->Images(); }
  void SetImages(TCustomImageList* Value);
  // Rows the pop-up shows when ListBoxHeight is 0; negative values are ignored.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  // 0: the combo's width.
  int ListBoxWidth() const { return FPopupWidth; }
  void SetListBoxWidth(int Value) { SetPopupWidth(Value); }
  // 0: from DropDownCount.
  int ListBoxHeight() const { return FListBoxHeight; }
  void SetListBoxHeight(int Value) { FListBoxHeight = Value < 0 ? 0 : Value; }
  TkvImageCollection* ListBoxWallpapers() const { return FPopupWallpapers; }
  void SetListBoxWallpapers(TkvImageCollection* Value) { SetPopupWallpapers(Value); }
  int ListBoxWallpaperIndex() const { return FPopupWallpaperIndex; }
  void SetListBoxWallpaperIndex(int Value) { FPopupWallpaperIndex = Value; }
  // More parts of the current item the closed combo shows (the detail also needs the list's
  // ListBoxShowItemDetails).
  bool ShowItemTitle() const { return FShowItemTitle; }
  void SetShowItemTitle(bool Value);
  bool ShowItemDetail() const { return FShowItemDetail; }
  void SetShowItemDetail(bool Value);

  // The list's settings.
  bool AlternateRow() const { return FListBox->AlternateRow(); }
  void SetAlternateRow(bool Value) { FListBox->SetAlternateRow(Value); }
  TFont* TitleFont() const { return FListBox->TitleFont(); }
  void SetTitleFont(TFont* Value) { FListBox->SetTitleFont(Value); }
  TFont* HeaderFont() const { return FListBox->HeaderFont(); }
  void SetHeaderFont(TFont* Value) { FListBox->SetHeaderFont(Value); }
  TFont* DetailFont() const { return FListBox->DetailFont(); }
  void SetDetailFont(TFont* Value) { FListBox->SetDetailFont(Value); }
  bool ListBoxHeaderUseStyleColor() const { return FListBox->HeaderUseStyleColor(); }
  void SetListBoxHeaderUseStyleColor(bool Value) { FListBox->SetHeaderUseStyleColor(Value); }
  TColor ListBoxLineColor() const { return FListBox->LineColor(); }
  void SetListBoxLineColor(TColor Value) { FListBox->SetLineColor(Value); }
  TkvAdvancedHeaderStyle ListBoxHeaderStyle() const { return FListBox->HeaderStyle(); }
  void SetListBoxHeaderStyle(TkvAdvancedHeaderStyle Value) { FListBox->SetHeaderStyle(Value); }
  TkvAdvancedSelectionStyle ListBoxSelectionStyle() const { return FListBox->SelectionStyle(); }
  void SetListBoxSelectionStyle(TkvAdvancedSelectionStyle Value) { FListBox->SetSelectionStyle(Value); }
  bool ListBoxShowItemDetails() const { return FListBox->ShowItemDetails(); }
  void SetListBoxShowItemDetails(bool Value);
  bool ListBoxShowItemTitles() const { return FListBox->ShowItemTitles(); }
  void SetListBoxShowItemTitles(bool Value) { FListBox->SetShowItemTitles(Value); }
  bool ListBoxShowLines() const { return FListBox->ShowLines(); }
  void SetListBoxShowLines(bool Value) { FListBox->SetShowLines(Value); }
  int ListBoxItemHeight() const { return FListBox->ItemHeight(); }
  void SetListBoxItemHeight(int Value) { FListBox->SetItemHeight(Value); }
  int ListBoxHeaderHeight() const { return FListBox->HeaderHeight(); }
  void SetListBoxHeaderHeight(int Value) { FListBox->SetHeaderHeight(Value); }

protected:
  bool HasComboItem() override;
  void DrawComboItem(TCanvas* ACanvas, const TRect& Rect) override;
  void PreparePopup(int& PopupWidth, int& PopupHeight) override;

private:
  TkvAdvancedPopupListBox* FListBox;
  int FDropDownCount = 7;
  int FListBoxHeight = 0;
  bool FShowItemTitle = true;
  bool FShowItemDetail = false;
};

class TkvAdvancedComboBox : public TkvAdvancedCustomComboBox {
  KV_CLASS(TkvAdvancedComboBox, TkvAdvancedCustomComboBox)
public:
  explicit TkvAdvancedComboBox(TComponent* AOwner) : TkvAdvancedCustomComboBox(AOwner) {}
};

}  // namespace kalvora
