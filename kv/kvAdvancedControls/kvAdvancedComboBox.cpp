/*
 * A drop-down control whose list is a separate items control, the pop-up held in FPopup, which the
 * combo sizes, places below or above itself, shows and hides, and whose window messages it
 * intercepts so that mouse releases and keys pick rows. Selection has two levels: while the pop-up
 * is open its ItemIndex moves freely as a preview, and FOldItemIndex holds the committed index.
 * OnClick and OnChange fire only on a commit, through SetItemIndex or CloseUp(true). Draw paints
 * the closed part in one of several looks; the shown item itself comes from HasComboItem and
 * DrawComboItem, which the combo box subclass supplies together with PreparePopup. Handlers may
 * destroy the combo, so each step after one checks an alive guard.
 */
#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvStyled.h"
#include "platform/controls/screen.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

// Registers the combo's properties and events by name; where a trailing value is given it matches
// what the constructor sets, such as Color clWindow and TabStop true.
KV_IMPLEMENT_CLASS(TkvAdvancedCustomCombo) {
  r.Prop("Style", &TkvAdvancedCustomCombo::Style, &TkvAdvancedCustomCombo::SetStyle, kvcbCombo);
  r.Prop("ShowFocusRect", &TkvAdvancedCustomCombo::ShowFocusRect, &TkvAdvancedCustomCombo::SetShowFocusRect, true);
  r.Prop("SelectionStyle", &TkvAdvancedCustomCombo::SelectionStyle, &TkvAdvancedCustomCombo::SetSelectionStyle,
         kvastStyled);
  r.Prop("SelectionGlow", &TkvAdvancedCustomCombo::SelectionGlow, &TkvAdvancedCustomCombo::SetSelectionGlow);
  r.Prop("HideSelection", &TkvAdvancedCustomCombo::HideSelection, &TkvAdvancedCustomCombo::SetHideSelection, false);
  r.Prop("Animation", &TkvAdvancedCustomCombo::Animation, &TkvAdvancedCustomCombo::SetAnimation, false);
  r.Color("Color", &TkvAdvancedCustomCombo::Color, &TkvAdvancedCustomCombo::SetColor, clWindow);
  r.Prop("ParentColor", &TkvAdvancedCustomCombo::ParentColor, &TkvAdvancedCustomCombo::SetParentColor, false);
  r.Prop("TabStop", &TkvAdvancedCustomCombo::TabStop, &TkvAdvancedCustomCombo::SetTabStop, true);
  r.Event("OnChange", &TkvAdvancedCustomCombo::OnChange);
  r.Event("OnCloseUp", &TkvAdvancedCustomCombo::OnCloseUp);
  r.Event("OnDropDown", &TkvAdvancedCustomCombo::OnDropDown);
}

KV_IMPLEMENT_CLASS(TkvAdvancedCustomComboBox) {}

KV_IMPLEMENT_CLASS(TkvAdvancedComboBox) {
  using C = TkvAdvancedComboBox;
  r.Prop("Items", &C::Items, &C::SetItems);
  r.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("DropDownCount", &C::DropDownCount, &C::SetDropDownCount, 7);
  r.Prop("ListBoxWidth", &C::ListBoxWidth, &C::SetListBoxWidth, 0);
  r.Prop("ListBoxHeight", &C::ListBoxHeight, &C::SetListBoxHeight, 0);
  r.Prop("ListBoxWallpapers", &C::ListBoxWallpapers, &C::SetListBoxWallpapers);
  r.Prop("ListBoxWallpaperIndex", &C::ListBoxWallpaperIndex, &C::SetListBoxWallpaperIndex, -1);
  r.Prop("ShowItemTitle", &C::ShowItemTitle, &C::SetShowItemTitle, true);
  r.Prop("ShowItemImage", &C::ShowItemImage, &C::SetShowItemImage, true);
  r.Prop("ShowItemText", &C::ShowItemText, &C::SetShowItemText, true);
  r.Prop("ShowItemDetail", &C::ShowItemDetail, &C::SetShowItemDetail, false);
  r.Prop("AlternateRow", &C::AlternateRow, &C::SetAlternateRow, false);
  r.Prop("TitleFont", &C::TitleFont, &C::SetTitleFont);
  r.Prop("HeaderFont", &C::HeaderFont, &C::SetHeaderFont);
  r.Prop("DetailFont", &C::DetailFont, &C::SetDetailFont);
  r.Prop("ListBoxHeaderUseStyleColor", &C::ListBoxHeaderUseStyleColor, &C::SetListBoxHeaderUseStyleColor, true);
  r.Color("ListBoxLineColor", &C::ListBoxLineColor, &C::SetListBoxLineColor, clBtnFace);
  r.Prop("ListBoxHeaderStyle", &C::ListBoxHeaderStyle, &C::SetListBoxHeaderStyle, kvahsDefault);
  r.Prop("ListBoxSelectionStyle", &C::ListBoxSelectionStyle, &C::SetListBoxSelectionStyle, kvastStyled);
  r.Prop("ListBoxShowItemDetails", &C::ListBoxShowItemDetails, &C::SetListBoxShowItemDetails, false);
  r.Prop("ListBoxShowItemTitles", &C::ListBoxShowItemTitles, &C::SetListBoxShowItemTitles, true);
  r.Prop("ListBoxShowLines", &C::ListBoxShowLines, &C::SetListBoxShowLines, false);
  r.Prop("ListBoxItemHeight", &C::ListBoxItemHeight, &C::SetListBoxItemHeight, 30);
  r.Prop("ListBoxHeaderHeight", &C::ListBoxHeaderHeight, &C::SetListBoxHeaderHeight, 20);
  r.Event("OnDrawItem", &C::OnDrawItem);
}

// ---- the closed part ----------------------------------------------------------------------------

TkvAdvancedCustomCombo::TkvAdvancedCustomCombo(TComponent* AOwner)
    : TkvCustomActiveControl(AOwner), FSelectionGlow(std::make_unique<TkvGlowEffect>()) {
  // OnClick is the combo's own (a committed choice), not the framework's click.
  TControlStyle s = ControlStyle();
  s.Exclude(csClickEvents);
  s.Exclude(csSetCaption);
  SetControlStyle(s);
  FTransparentBackground = false;
  SetParentColor(false);
  SetColor(clWindow);
  // Keeps the position and gives a fresh combo its 120 x 41 size.
  SetBounds(Left(), Top(), 120, 41);
  SetTabStop(true);
  // The glow is owned through FSelectionGlow, so this capture of this never outlives the combo.
  FSelectionGlow->OnChange = [this](TObject*) { RePaintControl(); };
}

TkvAdvancedCustomCombo::~TkvAdvancedCustomCombo() { ReleasePopup(); }

void TkvAdvancedCustomCombo::ReleasePopup() {
  // The timer and the window observer are stopped even when there is no pop-up.
  StopScrollTimer();
  WatchOwnerWindow(false);
  if (!FPopup) return;
  TkvAdvancedItemsControl* popup = FPopup;
  // FPopup is cleared before the pop-up is hidden and freed, so anything reached from HidePopup or
  // Free that asks the combo (IsPopupVisible, ItemIndex) finds no pop-up.
  FPopup = nullptr;
  if (popup->PopupShowing()) popup->HidePopup();
  // The pop-up's own window procedure goes back before it is freed.
  popup->SetWindowProc(FPopupProc);
  Free(popup);
}

// APopup must not be null. Its window procedure is saved in FPopupProc and replaced by
// PopupWindowProc, which forwards what it does not swallow to the saved one.
void TkvAdvancedCustomCombo::SetPopup(TkvAdvancedItemsControl* APopup) {
  FPopup = APopup;
  FPopupProc = APopup->WindowProc();
  APopup->SetWindowProc([this](TMessage& Message) { PopupWindowProc(Message); });
}

// Drops the pointer to a removed pop-up or wallpaper collection so none is left dangling.
void TkvAdvancedCustomCombo::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopup) FPopup = nullptr;
  if (AComponent == FPopupWallpapers) FPopupWallpapers = nullptr;
}

void TkvAdvancedCustomCombo::SetShowItemImage(bool Value) { StoreAndRepaint(this, FShowItemImage, Value); }
void TkvAdvancedCustomCombo::SetShowItemText(bool Value) { StoreAndRepaint(this, FShowItemText, Value); }

void TkvAdvancedCustomCombo::BeginUpdateItems() {
  if (FPopup) FPopup->BeginUpdateItems();
}

void TkvAdvancedCustomCombo::EndUpdateItems() {
  if (FPopup) FPopup->EndUpdateItems();
}

void TkvAdvancedCustomCombo::SetPopupWallpapers(TkvImageCollection* Value) {
  StoreReference(this, FPopupWallpapers, Value);
}

// Copies the combo's font, colour, reading direction, style elements and wallpapers onto the
// pop-up and gives it the size, keeping its position; without a pop-up it does nothing.
void TkvAdvancedCustomCombo::DressPopup(int PopupWidth, int PopupHeight) {
  if (!FPopup) return;
  FPopup->Font()->Assign(Font());
  FPopup->SetColor(Color());
  FPopup->SetBiDiMode(BiDiMode());
  FPopup->SetStyleElements(StyleElements());
  FPopup->SetWallpapers(FPopupWallpapers);
  FPopup->SetWallpaperIndex(FPopupWallpaperIndex);
  FPopup->SetBounds(FPopup->Left(), FPopup->Top(), PopupWidth, PopupHeight);
}

void TkvAdvancedCustomCombo::SetStyle(TkvAdvancedComboStyle Value) {
  if (FStyle == Value) return;
  const bool wasCombo = FStyle == kvcbCombo;
  FStyle = Value;
  // Every look but kvcbCombo lies on the parent's image.
  if (wasCombo != (Value == kvcbCombo)) {
    FTransparentBackground = Value != kvcbCombo;
    CaptureParentBackground();
  }
  RePaintControl();
}

void TkvAdvancedCustomCombo::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  RePaintControl();
}

void TkvAdvancedCustomCombo::SetSelectionStyle(TkvAdvancedSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  RePaintControl();
}

void TkvAdvancedCustomCombo::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RePaintControl();
}

void TkvAdvancedCustomCombo::SetBottomLineColor(TColor Value) {
  if (FBottomLineColor == Value) return;
  FBottomLineColor = Value;
  RePaintControl();
}

void TkvAdvancedCustomCombo::Change() { OnChange(this); }

// No animation while the pop-up is visible.
bool TkvAdvancedCustomCombo::AnimationAllowed() { return inherited::AnimationAllowed() && !IsPopupVisible(); }

// Example with W 120, H 41, no custom style and a scroll bar 17 wide: side 18, b becomes
// (1,1,119,40), the button (101,1,119,40) and the item (2,2,100,39). In right-to-left the button
// sits on the left instead.
void TkvAdvancedCustomCombo::LayOut() {
  const int W = Width(), H = Height();
  const bool rtl = IsRightToLeft();
  TRect b(0, 0, W, H);
  const int inset = IsCustomStyle() ? 2 : 1;
  b.Inflate(-inset, -inset);
  const int side = GetSystemMetrics(SM_CXVSCROLL) + 1;
  if (rtl) {
    b.Right = b.Left + side;
    CBItem.R = TRect(b.Right + 1, 2, W - 2, H - 2);
  } else {
    b.Left = b.Right - side;
    CBItem.R = TRect(2, 2, b.Left - 1, H - 2);
  }
  Button.R = b;
  // The button looks and the bottom-line look keep their item one pixel further in.
  if (FStyle != kvcbCombo && FStyle != kvcbTransparent) CBItem.R.Inflate(-1, -1);
}

void TkvAdvancedCustomCombo::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  // Layout is redone on each paint, so size and direction changes need no extra step.
  LayOut();
  CBItem.State = ACtrlState;
  const int W = Width(), H = Height();
  const TRect bounds(0, 0, W, H);
  const bool rtl = IsRightToLeft();
  const bool focused = Focused();
  const bool custom = IsCustomStyle();
  const TkvsCtrlState S = ACtrlState;
  TColor C = Font()->Color();
  bool arrow = true;
  // The transparent button looks show their face only while hot or pressed.
  auto faceShown = [](TkvsCtrlState s) { return s == kvsHot || s == kvsPressed; };
  switch (FStyle) {
    case kvcbCombo: {
      arrow = false;
      // Focus outranks the state, and a disabled edit frame is drawn as normal.
      DrawEditFrame(ACanvas, bounds, focused ? kvsFocused : (S == kvsDisabled ? kvsNormal : S));
      TRect inner = bounds;
      inner.Inflate(-2, -2);
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(custom && StyleElements().Contains(seClient) ? GetEditBrushColor(kvsNormal) : Color());
      ACanvas->FillRect(inner);
      TkvsCtrlState button = Enabled() ? kvsNormal : kvsDisabled;
      // The button shows pressed while held or while the list is dropped down.
      if (Button.Down || FDropDown) button = kvsPressed;
      else if (Button.MouseIn) button = kvsHot;
      DrawDropDownButton(ACanvas, Button.R, button, true, rtl);
      if (!focused) C = GetEditTextColor(Enabled() ? kvsNormal : kvsDisabled);
      // A hidden selection leaves the text in the edit's colour.
      else if (FSelectionStyle == kvastGlow || FHideSelection) C = GetEditTextColor(kvsNormal);
      else if (FSelectionStyle == kvastColor) C = GetStyleSystemColor(clHighlightText);
      else C = GetSelectionTextColor();
      break;
    }
    case kvcbPushButton:
    case kvcbPushButtonTransparent: {
      // A push button shows pressed while dropped down and hot while focused; a tool button
      // ignores focus.
      const TkvsCtrlState B = FDropDown ? kvsPressed : (focused ? kvsHot : S);
      if (FStyle == kvcbPushButton || faceShown(B)) {
        DrawButton(ACanvas, bounds, B, false);
        C = GetButtonTextColor(B);
      } else {
        C = GetCheckBoxTextColor(B);
      }
      break;
    }
    case kvcbToolButton:
    case kvcbToolButtonTransparent: {
      const TkvsCtrlState T = FDropDown ? kvsPressed : S;
      if (FStyle == kvcbToolButton || faceShown(T)) {
        DrawToolButton(ACanvas, bounds, T);
        C = GetToolButtonTextColor(T);
      } else {
        C = GetCheckBoxTextColor(T);
      }
      break;
    }
    case kvcbTransparent: C = GetCheckBoxTextColor(S); break;
    case kvcbTransparentBottomLine: {
      TColor line = FBottomLineColor;
      // Under a custom style that styles borders, the line comes from the style's button face and
      // text colours instead of FBottomLineColor.
      if (custom && StyleElements().Contains(seBorder)) {
        const TColor face = GetStyleSystemColor(clBtnFace);
        line = MixColors(face, MixColors(face, GetCheckBoxTextColor(kvsNormal)));
      }
      ACanvas->Pen()->SetColor(line);
      ACanvas->MoveTo(0, H - 1);
      ACanvas->LineTo(W, H - 1);
      C = GetCheckBoxTextColor(S);
      break;
    }
  }
  // kvcbCombo has its drop-down button; every other look gets an arrow in the text colour.
  if (arrow) DrawArrow(ACanvas, Button.R, C, 4);
  // The item and the focus frame are clipped to the item rectangle.
  WithClip(ACanvas, CBItem.R, false, [&] {
    if (HasComboItem()) {
      // Only a focused kvcbCombo with a visible, non-glow selection paints a selection behind the
      // item, and the text then takes the selection text colour.
      if (FStyle == kvcbCombo && focused && FSelectionStyle != kvastGlow && !FHideSelection) {
        if (FSelectionStyle == kvastColor) {
          ACanvas->Brush()->SetStyle(bsSolid);
          ACanvas->Brush()->SetColor(GetStyleSystemColor(clHighlight));
          ACanvas->FillRect(CBItem.R);
        } else {
          DrawSelection(ACanvas, CBItem.R, true);
        }
        C = GetSelectionTextColor();
      }
      ACanvas->Font()->Assign(Font());
      ACanvas->Font()->SetColor(C);
      DrawComboItem(ACanvas, CBItem.R);
    }
    // The focus frame is drawn in the text colour through the canvas font.
    if (FShowFocusRect && focused) {
      ACanvas->Font()->SetColor(C);
      DrawFocusFrame(ACanvas, CBItem.R);
    }
  });
}

// ---- the drop-down -------------------------------------------------------------------------------

int TkvAdvancedCustomCombo::ItemIndex() const { return FPopup ? FPopup->ItemIndex() : -1; }

// While dropped down the closed part keeps showing the committed row, not the one the pop-up is
// previewing.
int TkvAdvancedCustomCombo::ShownItemIndex() const { return FDropDown ? FOldItemIndex : ItemIndex(); }

bool TkvAdvancedCustomCombo::IsPopupVisible() const { return FPopup && FPopup->PopupShowing(); }

bool TkvAdvancedCustomCombo::CanCancelDropDown() const { return IsPopupVisible() && !FMouseIn; }

void TkvAdvancedCustomCombo::SetItemIndex(int Value) {
  if (!FPopup) return;
  // During loading the items may not be read yet, so the index waits in FLoadedIndex for Loaded.
  if (ComponentState().Contains(csLoading)) {
    // Applied once the items are read too.
    FLoadedIndex = Value;
    return;
  }
  if (Value < 0) Value = -1;
  // A header, a disabled row or an index past the rows is refused.
  if (Value >= 0 && !FPopup->ItemSelectable(Value)) return;
  // While open, the pop-up's index may be a preview, so the committed one is FOldItemIndex.
  const int committed = IsPopupVisible() ? FOldItemIndex : FPopup->ItemIndex();
  // Example: open with 2 committed and 5 previewed, SetItemIndex(2) passes here, moves the pop-up
  // back to 2, repaints, and then stops before OnClick because 2 equals the committed index.
  if (Value == committed && FPopup->ItemIndex() == Value) return;
  TAliveGuard alive = AliveGuard();
  // At design time the row is selected without the item's events.
  if (ComponentState().Contains(csDesigning)) {
    FPopup->SelectItem(Value);
  } else {
    // The item's own OnClick fires here, once.
    FPopup->SetItemIndex(Value);
    // The item's handler may free the combo or its pop-up.
    if (!alive || !FPopup) return;
  }
  FOldItemIndex = FPopup->ItemIndex();
  RePaintControl();
  if (FOldItemIndex == committed || ComponentState().Contains(csDesigning)) return;
  // OnClick comes before OnChange, and OnChange only if the combo survived OnClick.
  OnClick(this);
  if (alive) Change();
}

void TkvAdvancedCustomCombo::Loaded() {
  inherited::Loaded();
  // The stored index is applied without item events; a row that cannot be selected gives -1.
  if (FPopup && FLoadedIndex >= 0) {
    FPopup->SelectItem(FPopup->ItemSelectable(FLoadedIndex) ? FLoadedIndex : -1);
    FOldItemIndex = FPopup->ItemIndex();
  }
  // Reset so that a later load starts without a stale index.
  FLoadedIndex = -1;
}

void TkvAdvancedCustomCombo::MoveBy(TkvItemMove Move, bool Commit) {
  if (!FPopup) return;
  const int target = FPopup->MoveTarget(Move);
  // A negative target means there is nowhere to move.
  if (target < 0) return;
  // Committing selects through the combo's setter, so each event fires once; otherwise the
  // pop-up's selection moves without any.
  if (Commit) SetItemIndex(target);
  else FPopup->SelectItem(target);
}

void TkvAdvancedCustomCombo::DropDown() {
  // A running animation stops before anything else, even if the list will not open.
  if (FAnimation) StopAnimation();
  if (!FPopup || FPopup->ItemCount() == 0 || IsPopupVisible()) return;
  TAliveGuard alive = AliveGuard();
  WasInLB = false;
  StopScrollTimer();
  OnDropDown(this);
  // OnDropDown may fill or empty the list, open it or destroy the combo, so every condition is
  // checked again.
  if (!alive || !FPopup || FPopup->ItemCount() == 0 || IsPopupVisible()) return;
  // PreparePopup may replace both the width and the height.
  int w = Width(), h = FPopup->Height();
  PreparePopup(w, h);
  // The index at the opening becomes the committed one the preview can fall back to.
  FOldItemIndex = FPopup->ItemIndex();
  FDropDown = true;
  RePaintControl();
  // Right-aligned below the combo; above it when the work area of its monitor has no room below.
  TPoint origin = ClientToScreen(TPoint(Width() - w, Height()));
  TRect work = Screen->WorkAreaRect();
  if (HandleAllocated())
    if (TMonitor* m = Screen->MonitorFromWindow(Handle())) work = m->WorkareaRect();
  // Example: combo height 41, pop-up height 200, origin.Y 700 and work area bottom 800; 900 passes
  // the bottom, so origin.Y becomes 459 and the pop-up ends at the combo's top.
  if (origin.Y + h > work.Bottom) origin.Y -= Height() + h;
  // The handle is made before the bounds, the scroll and the show.
  FPopup->HandleNeeded();
  FPopup->SetBounds(origin.X, origin.Y, w, h);
  // The selected row shows at the opening.
  if (FPopup->ItemIndex() >= 0) FPopup->ScrollToItem(FPopup->ItemIndex());
  FPopup->ShowPopup(origin);
  WatchOwnerWindow(true);
}

void TkvAdvancedCustomCombo::CloseUp(bool Accept) {
  StopScrollTimer();
  if (!IsPopupVisible()) return;
  TAliveGuard alive = AliveGuard();
  WatchOwnerWindow(false);
  FPopup->HidePopup();
  const int index = FPopup->ItemIndex();
  // OnClick fires on every accepting close of a selectable row, also when it is the same row;
  // OnChange only when it differs.
  if (Accept && FPopup->ItemSelectable(index)) {
    const bool changed = index != FOldItemIndex;
    FOldItemIndex = index;
    // The dropped-down flag is cleared before the handlers, so they see the new row as the shown
    // one.
    FDropDown = false;
    RePaintControl();
    OnClick(this);
    if (!alive) return;
    if (changed) {
      Change();
      if (!alive) return;
    }
  } else {
    // The index of the opening comes back without the item's events.
    if (FPopup) FPopup->SelectItem(FPopup->ItemSelectable(FOldItemIndex) ? FOldItemIndex : -1);
  }
  FDropDown = false;
  RePaintControl();
  // OnCloseUp follows every accepting close, including one whose row was not selectable and was
  // restored.
  if (Accept) OnCloseUp(this);
}

void TkvAdvancedCustomCombo::WatchOwnerWindow(bool On) {
  if (!On) {
    if (FObserverId) RemoveWindowMessageObserver(FObserverId);
    FObserverId = 0;
    return;
  }
  // Only one observer at a time, and only once the combo has a window handle.
  if (FObserverId || !HandleAllocated()) return;
  // A move or a size of the window the combo lies on leaves the pop-up behind: it closes, after
  // the change (an observer only takes note).
  HWND self = Handle();
  HWND top = GetAncestor(self, GA_ROOT);
  // The observer captures only the two handles and posts CM_ADVCOMBOCLOSE, which Dispatch turns
  // into CloseUp(false).
  FObserverId = AddWindowMessageObserver([self, top](HWND Wnd, UINT Msg, WPARAM, LPARAM) {
    if (Wnd == top && (Msg == WM_MOVE || Msg == WM_SIZE)) PostMessage(self, CM_ADVCOMBOCLOSE, 0, 0);
  });
}

// ---- the pop-up's messages -----------------------------------------------------------------------

void TkvAdvancedCustomCombo::PopupWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    // Clicks on the pop-up do not activate it.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press on a row arms the drag; the release comes to the combo, which accepts the row
      // under the mouse.
      FLBDown = true;
      WasInLB = true;
      SetMouseCapture(true);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    // The left release is swallowed because the combo's MouseUp handles it; other buttons do
    // nothing on the pop-up.
    case WM_MBUTTONDBLCLK: return;
    default: break;
  }
  // The pop-up may be gone by the time a message arrives.
  if (!FPopup) return;
  if (FPopupProc) FPopupProc(Message);
  else FPopup->WndProc(Message);
}

bool TkvAdvancedCustomCombo::OverSelectableRow(TPoint Screen) const {
  // True only when the pop-up's own window is under the point and the row there is selectable; a
  // header or a disabled row gives false.
  if (!FPopup || !FPopup->HandleAllocated() || WindowFromPoint(Screen) != FPopup->Handle()) return false;
  const TPoint p = FPopup->ScreenToClient(Screen);
  return FPopup->ItemSelectable(FPopup->ItemAtPos(p.X, p.Y));
}

void TkvAdvancedCustomCombo::TrackListMouse(int X, int Y) {
  const TPoint p = FPopup->ScreenToClient(ClientToScreen(TPoint(X, Y)));
  // Edge scrolling needs a vertical scroll bar and a mouse that has been in the list; mode 1
  // scrolls up above the pop-up, mode 2 down below it.
  const bool scrolls = FPopup->VertScrollBar() != nullptr && WasInLB;
  if (p.Y < 0 && scrolls) {
    StartScrollTimer(1);
  } else if (p.Y >= FPopup->Height() && scrolls) {
    StartScrollTimer(2);
  } else if (p.X < 0 || p.X >= FPopup->Width() || p.Y < 0 || p.Y >= FPopup->Height()) {
    // Beside the pop-up is outside it too.
    StopScrollTimer();
  } else {
    StopScrollTimer();
    // The pop-up selects the row under the mouse (MouseMoveChangeIndex).
    FPopup->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    WasInLB = true;
    // The first move inside with FLBDown clear sets FLBDown but leaves WasInLB false; the next
    // move inside sets WasInLB, and only then does a release pick a row.
    if (!FLBDown) {
      FLBDown = true;
      WasInLB = false;
    }
  }
}

void TkvAdvancedCustomCombo::WMTimer(TMessage& Message) {
  // Timers other than the auto-scroll one go to the inherited handler.
  if (Message.WParam != kvAutoScrollTimerId) {
    inherited::WMTimer(Message);
    return;
  }
  // The pop-up's selection runs on, without events until a row is accepted.
  if (FScrollTimer.Running() && IsPopupVisible())
    FPopup->SelectItem(FPopup->MoveTarget(FPopup->AutoScrollMove(FScrollTimer.Mode())));
}

// ---- mouse and keys -------------------------------------------------------------------------------

void TkvAdvancedCustomCombo::MouseDown(TMouseButton Btn, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  // Focusing may destroy the combo, hence the check after it.
  if (!Focused() && CanFocus() && !ComponentState().Contains(csDesigning)) {
    SetFocus();
    if (!alive) return;
  }
  inherited::MouseDown(Btn, Shift, X, Y);
  if (!alive || Btn != mbLeft) return;
  LayOut();
  const TPoint p(X, Y);
  // Every look but kvcbCombo toggles on any press; kvcbCombo only on its button or item area, and
  // a press on its frame just closes an open list.
  if (Button.MouseIn || Button.R.Contains(p) || CBItem.R.Contains(p) || FStyle != kvcbCombo) {
    Button.Down = true;
    RePaintControl();
    if (!IsPopupVisible()) {
      // FLBDown with WasInLB false means this press's release does not pick a row until the mouse
      // has moved into the list.
      WasInLB = false;
      FLBDown = true;
      DropDown();
    } else {
      CloseUp(false);
    }
  } else if (IsPopupVisible()) {
    CloseUp(false);
  }
}

void TkvAdvancedCustomCombo::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  // The inherited handler may destroy the combo.
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  LayOut();
  const bool in = Button.R.Contains(TPoint(X, Y));
  if (in != Button.MouseIn) {
    Button.MouseIn = in;
    RePaintControl();
  }
  // With capture held, the mouse over the combo drives the open list.
  if (IsPopupVisible()) TrackListMouse(X, Y);
}

void TkvAdvancedCustomCombo::MouseUp(TMouseButton Btn, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  // Only a release after the mouse was in the list picks or closes.
  if (FLBDown && WasInLB) {
    FLBDown = false;
    if (MouseCapture()) SetMouseCapture(false);
    const TPoint screen = ClientToScreen(TPoint(X, Y));
    if (!IsPopupVisible()) {
      // Closed meanwhile.
    } else if (OverSelectableRow(screen)) {
      const TPoint p = FPopup->ScreenToClient(screen);
      FPopup->SelectItem(FPopup->ItemAtPos(p.X, p.Y));
      CloseUp(true);
    } else if (!FPopup->HandleAllocated() || WindowFromPoint(screen) != FPopup->Handle()) {
      CloseUp(false);
    } else {
      // Released over a header, a disabled row or no row of the pop-up: it stays open, as after
      // a click, and the mouse over the combo no longer scrolls it.
      WasInLB = false;
    }
    if (!alive) return;
  } else {
    // Any other release just ends the drag.
    FLBDown = false;
  }
  inherited::MouseUp(Btn, Shift, X, Y);
  if (!alive) return;
  if (Button.Down) {
    Button.Down = false;
    RePaintControl();
  }
}

void TkvAdvancedCustomCombo::DoMouseLeave() {
  Button.MouseIn = false;
  inherited::DoMouseLeave();
}

void TkvAdvancedCustomCombo::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  // A zero Key was consumed by the inherited handler.
  if (!alive || Key == 0 || !FPopup) return;
  const bool alt = Shift.Contains(ssAlt);
  switch (Key) {
    // Enter and Esc act only on an open list.
    case VK_RETURN:
      if (IsPopupVisible()) CloseUp(true);
      return;
    case VK_ESCAPE:
      if (IsPopupVisible()) CloseUp(false);
      return;
    case VK_UP:
    case VK_LEFT:
      // Alt with Up or Left closes; Alt with Down or Right opens.
      if (alt) {
        if (IsPopupVisible()) CloseUp(false);
        return;
      }
      break;
    case VK_DOWN:
    case VK_RIGHT:
      if (alt) {
        if (!IsPopupVisible()) DropDown();
        return;
      }
      break;
    default: break;
  }
  // Keys move and commit at once, also with the pop-up open.
  TkvItemMove move;
  // Any other key the pop-up maps to a move commits at once, with OnClick and OnChange.
  if (FPopup->KeyMove(Key, move)) MoveBy(move, true);
}

bool TkvAdvancedCustomCombo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  TAliveGuard alive = AliveGuard();
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The wheel is always consumed, even without a pop-up.
  if (!alive || !FPopup) return true;
  TkvItemMove move;
  // A wheel delta of zero or less moves down; the move commits when closed and only previews when
  // open.
  if (FPopup->KeyMove(WheelDelta <= 0 ? VK_DOWN : VK_UP, move)) MoveBy(move, !IsPopupVisible());
  return true;
}

void TkvAdvancedCustomCombo::WMSetFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMSetFocus(Message);
  if (alive) RePaintControl();
}

void TkvAdvancedCustomCombo::WMKillFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMKillFocus(Message);
  if (!alive) return;
  // Losing focus closes without accepting; CloseUp may destroy the combo, hence the second check.
  CloseUp(false);
  if (alive) RePaintControl();
}

void TkvAdvancedCustomCombo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      switch (Message.WParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        // Arrow keys always stay with the combo.
        case VK_RIGHT: Message.Result = 1; return;
        case VK_RETURN:
        case VK_ESCAPE:
          // Enter and Esc close an open pop-up before the form's default and cancel buttons.
          if (IsPopupVisible()) {
            Message.Result = 1;
            return;
          }
          break;
        default: break;
      }
      break;
    case CM_CANCELMODE: {
      // A press elsewhere; not one on the combo, its pop-up or the pop-up's bar.
      TControl* sender = MessageSender(Message);
      // Presses on the combo, its pop-up or the pop-up's scroll bar keep the list open.
      if (IsPopupVisible() && sender != this && sender != FPopup &&
          (!sender || sender != FPopup->VertScrollBar()))
        CloseUp(false);
      break;
    }
    // Posted by the owner window observer; it does not reach the inherited handler.
    case CM_ADVCOMBOCLOSE: CloseUp(false); return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ---- the combo box ---------------------------------------------------------------------------------

TkvAdvancedCustomComboBox::TkvAdvancedCustomComboBox(TComponent* AOwner) : TkvAdvancedCustomCombo(AOwner) {
  // The list box is made with the combo as its owner and becomes the pop-up; hovering selects
  // rows.
  FListBox = New<TkvAdvancedPopupListBox>(this);
  FListBox->SetMouseMoveChangeIndex(true);
  SetPopup(FListBox);
}

// The base destructor's ReleasePopup frees the list box.
TkvAdvancedCustomComboBox::~TkvAdvancedCustomComboBox() = default;

void TkvAdvancedCustomComboBox::SetImages(TCustomImageList* Value) {
  if (FListBox->Images() == Value) return;
  FListBox->SetImages(Value);
  RePaintControl();
}

void TkvAdvancedCustomComboBox::SetDropDownCount(int Value) {
  // Negative counts are ignored; zero makes PreparePopup use the list box's own height.
  if (Value >= 0) FDropDownCount = Value;
}

void TkvAdvancedCustomComboBox::SetShowItemTitle(bool Value) { StoreAndRepaint(this, FShowItemTitle, Value); }
void TkvAdvancedCustomComboBox::SetShowItemDetail(bool Value) { StoreAndRepaint(this, FShowItemDetail, Value); }

void TkvAdvancedCustomComboBox::SetListBoxShowItemDetails(bool Value) {
  if (FListBox->ShowItemDetails() == Value) return;
  FListBox->SetShowItemDetails(Value);
  // Repaints only when the closed part shows the detail line.
  if (FShowItemDetail) RePaintControl();
}

// Height precedence: ListBoxHeight when above zero, else the height of DropDownCount items when
// above zero, else the list box's height; with the defaults 0 and 7 it is the height of seven
// items.
void TkvAdvancedCustomComboBox::PreparePopup(int& PopupWidth, int& PopupHeight) {
  PopupWidth = PopupWidthAtOpening();
  FListBox->OnDrawItem = OnDrawItem;
  // Dressed with its current height; DropDown's SetBounds later gives the final one.
  DressPopup(PopupWidth, FListBox->Height());
  if (FListBoxHeight > 0) PopupHeight = FListBoxHeight;
  else if (FDropDownCount > 0) PopupHeight = FListBox->GetHeightForItems(FDropDownCount);
  else PopupHeight = FListBox->Height();
}

bool TkvAdvancedCustomComboBox::HasComboItem() {
  const int i = ShownItemIndex();
  return i >= 0 && i < FListBox->Items()->Count();
}

void TkvAdvancedCustomComboBox::DrawComboItem(TCanvas* ACanvas, const TRect& Rect) {
  const int index = ShownItemIndex();
  if (index < 0 || index >= FListBox->Items()->Count()) return;
  TRect R = Rect;
  // Example: the item rectangle (2,2,100,39) becomes (6,4,96,37) for drawing.
  R.Inflate(-2, -2);
  R.Left += 2;
  R.Right -= 2;
  ACanvas->Brush()->SetStyle(bsClear);
  // A handler replaces the whole drawing of the item.
  if (OnDrawItem) {
    OnDrawItem(ACanvas, index, R);
    return;
  }
  TkvAdvancedListItem* item = FListBox->Items()->Items(index);
  const bool rtl = IsRightToLeft();
  const bool focused = Focused();
  const bool styledFont = IsCustomStyle() && StyleElements().Contains(seFont);
  const TColor C = ACanvas->Font()->Color();
  // The title's and the detail's own colours give way to the combo's.
  const bool comboColour = styledFont || focused || !Enabled();
  TCustomImageList* images = FShowItemImage ? Images() : nullptr;
  if (!item->Title().empty() && FShowItemTitle) {
    ACanvas->Font()->Assign(TitleFont());
    if (comboColour) ACanvas->Font()->SetColor(C);
    DrawItemTitleLine(ACanvas, R, item->Title(), rtl);
    ACanvas->Font()->Assign(Font());
    ACanvas->Font()->SetColor(C);
  }
  if (FShowItemDetail && FListBox->ShowItemDetails()) {
    ACanvas->Font()->Assign(DetailFont());
    if (comboColour) ACanvas->Font()->SetColor(C);
    // An unfocused styled detail line is blended with the style's window colour.
    if (styledFont && !focused) ACanvas->Font()->SetColor(MixColors(C, MixColors(C, GetStyleSystemColor(clWindow))));
    // The detail is indented past an image and five more pixels.
    DrawItemDetailLine(ACanvas, R, item->Detail(), images ? images->Width() + 5 : 0, rtl);
    ACanvas->Font()->Assign(Font());
    ACanvas->Font()->SetColor(C);
  }
  TkvItemGlow glow;
  // The glow shows only when focused, enabled and the selection is not hidden.
  if (!FHideSelection && FSelectionStyle == kvastGlow && focused && Enabled()) {
    glow.Settings = FSelectionGlow.get();
    glow.Alpha = FSelectionGlow->AlphaValue();
  }
  // With ShowItemText off the caption is empty but the image is still drawn.
  DrawItemCaption(ACanvas, R, FShowItemText ? item->Caption() : String(), item->ImageIndex(), images, Enabled(), glow,
                  rtl);
}

}  // namespace kalvora
