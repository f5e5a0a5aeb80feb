/*
 * Turns mouse, keyboard and focus messages into clicks, latching, drop-down menus and auto-repeat
 * for a focusable button, and paints it by style kind. Dispatch routes key messages to KeyPressed
 * and KeyReleased and focuses the button on left presses. The mouse and key handlers set the
 * shared flags FPressed, FIsDown, FDown, FMenuDroppedDown and FMenuTracking, which GetCtrlState
 * reduces to one paint state. Menus open through DoDropDownMenu or DoDropDownGallery and are reset
 * by MenuClosed. Handlers can free the control mid-call, so steps after a repaint, click or menu
 * check an AliveGuard. TkvButton adds a title line, per-state images, group latching and the
 * drawing.
 */
#include "kv/kvControls/kvButtons.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/themes/styleservices.h"

namespace kalvora {

// The base class registers no properties of its own; the published set is registered for TkvButton
// below.
KV_IMPLEMENT_CLASS(TkvCustomButtonControl) {}

// Publishes TkvButton's properties by name, each bound to its getter and setter; Images, Title,
// TitleFont, GlowEffect and the two menus are registered without a trailing value.
KV_IMPLEMENT_CLASS(TkvButton) {
  r.Prop("Animation", &TkvButton::Animation, &TkvButton::SetAnimation, false);
  r.Prop("CanFocused", &TkvButton::CanFocused, &TkvButton::SetCanFocused, true);
  r.Prop("TabStop", &TkvButton::TabStop, &TkvButton::SetTabStop, true);
  r.Prop("Margin", &TkvButton::Margin, &TkvButton::SetMargin, -1);
  r.Prop("Spacing", &TkvButton::Spacing, &TkvButton::SetSpacing, 1);
  r.Prop("Layout", &TkvButton::Layout, &TkvButton::SetLayout, blGlyphLeft);
  r.Prop("Images", &TkvButton::Images, &TkvButton::SetImages);
  r.Prop("ImageIndex", &TkvButton::ImageIndex, &TkvButton::SetImageIndex, -1);
  r.Prop("Title", &TkvButton::Title, &TkvButton::SetTitle);
  r.Prop("TitleFont", &TkvButton::TitleFont, &TkvButton::SetTitleFont);
  r.Prop("HotImageIndex", &TkvButton::HotImageIndex, &TkvButton::SetHotImageIndex, -1);
  r.Prop("FocusedImageIndex", &TkvButton::FocusedImageIndex, &TkvButton::SetFocusedImageIndex, -1);
  r.Prop("PressedImageIndex", &TkvButton::PressedImageIndex, &TkvButton::SetPressedImageIndex, -1);
  r.Prop("StyleKind", &TkvButton::StyleKind, &TkvButton::SetStyleKind, kvbsPushButton);
  r.Prop("UseGalleryMenuImage", &TkvButton::UseGalleryMenuImage, &TkvButton::SetUseGalleryMenuImage, false);
  r.Prop("UseGalleryMenuCaption", &TkvButton::UseGalleryMenuCaption, &TkvButton::SetUseGalleryMenuCaption, false);
  r.Prop("RepeatClick", &TkvButton::RepeatClick, &TkvButton::SetRepeatClick, false);
  r.Prop("RepeatClickInterval", &TkvButton::RepeatClickInterval, &TkvButton::SetRepeatClickInterval, 100);
  r.Prop("GlowEffect", &TkvButton::GlowEffect, &TkvButton::SetGlowEffect);
  r.Prop("ImageGlow", &TkvButton::ImageGlow, &TkvButton::SetImageGlow, true);
  r.Prop("DropDownMenu", &TkvButton::DropDownMenu, &TkvButton::SetDropDownMenu);
  r.Prop("GalleryMenu", &TkvButton::GalleryMenu, &TkvButton::SetGalleryMenu);
  r.Prop("SplitButton", &TkvButton::SplitButton, &TkvButton::SetSplitButton, false);
  r.Prop("ShowFocusRect", &TkvButton::ShowFocusRect, &TkvButton::SetShowFocusRect, true);
  r.Prop("Down", &TkvButton::Down, &TkvButton::SetDown, false);
  r.Prop("GroupIndex", &TkvButton::GroupIndex, &TkvButton::SetGroupIndex, 0);
  r.Prop("AllowAllUp", &TkvButton::AllowAllUp, &TkvButton::SetAllowAllUp, false);
}

namespace {
// True while the component is edited in the designer or being streamed in; ButtonClick and SetDown
// use it so that loading a form or editing it in the designer runs no click handler.
bool DesigningOrLoading(const TComponent* C) {
  const TComponentState s = C->ComponentState();
  return s.Contains(csDesigning) || s.Contains(csLoading);
}
}  // namespace

// ---- TkvCustomButtonControl -----------------------------------------------------------------

TkvCustomButtonControl::TkvCustomButtonControl(TComponent* AOwner)
    : TkvCustomActiveControl(AOwner), FGlowEffect(std::make_unique<TkvButtonGlowEffect>()) {
  // Clicks come from ButtonClick alone; the framework's own click on a release would be a
  // second one.
  TControlStyle s = ControlStyle();
  s.Include(csSetCaption);
  s.Exclude(csClickEvents);
  SetControlStyle(s);
  SetTabStop(true);
  // Default size is 100 by 35, with the position left as it is.
  SetBounds(Left(), Top(), 100, 35);
  // Any change to the glow settings reaches GlowChanged, which repaints except during loading.
  FGlowEffect->OnChange = TNotifyEvent(this, &TkvCustomButtonControl::GlowChanged);
}

TkvCustomButtonControl::~TkvCustomButtonControl() {
  // The repeat timer goes first so no tick can call ButtonClick while the control is being torn
  // down.
  StopRepeatClick();
  // A gallery still pointing at the button must not call it any more; an open one closes.
  if (FGalleryMenu) {
    // The pointer is kept locally because SetGalleryMenu clears FGalleryMenu and unhooks its
    // events before an open popup is hidden.
    TkvGalleryMenu* gallery = FGalleryMenu;
    SetGalleryMenu(nullptr);
    if (FMenuTracking) gallery->Hide();
  }
}

// Focusability and tab order move together; with CanFocused off, Dispatch also stops passing keys
// to KeyPressed and KeyReleased.
void TkvCustomButtonControl::SetCanFocused(bool Value) {
  if (FCanFocused == Value) return;
  FCanFocused = Value;
  SetTabStop(Value);
}

// Like the other setters here, an unchanged value returns early and causes no repaint.
void TkvCustomButtonControl::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  RePaintControl();
}

void TkvCustomButtonControl::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  RePaintControl();
}

void TkvCustomButtonControl::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  RePaintControl();
}

// Free notification lets Notification clear FImages when the list is destroyed; the old list is
// unregistered first so it no longer notifies this button.
void TkvCustomButtonControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  RePaintControl();
}

void TkvCustomButtonControl::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  RePaintControl();
}

void TkvCustomButtonControl::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
  RePaintControl();
}

// The gallery's internal change and close events are hooked to this button, so the last button
// assigned a gallery receives its notifications.
void TkvCustomButtonControl::SetGalleryMenu(TkvGalleryMenu* Value) {
  if (FGalleryMenu == Value) return;
  if (FGalleryMenu) {
    // Only the slots that point here: another button may have taken the menu since.
    if (FGalleryMenu->OnInternalChange == TNotifyEvent(this, &TkvCustomButtonControl::GalleryChanged))
      FGalleryMenu->OnInternalChange = nullptr;
    if (FGalleryMenu->OnInternalMenuClose == TNotifyEvent(this, &TkvCustomButtonControl::GalleryClosed))
      FGalleryMenu->OnInternalMenuClose = nullptr;
    FGalleryMenu->RemoveFreeNotification(this);
  }
  FGalleryMenu = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->OnInternalChange = TNotifyEvent(this, &TkvCustomButtonControl::GalleryChanged);
    Value->OnInternalMenuClose = TNotifyEvent(this, &TkvCustomButtonControl::GalleryClosed);
  }
  RePaintControl();
}

void TkvCustomButtonControl::SetSplitButton(bool Value) {
  if (FSplitButton == Value) return;
  FSplitButton = Value;
  RePaintControl();
}

void TkvCustomButtonControl::SetImageGlow(bool Value) {
  if (FImageGlow == Value) return;
  FImageGlow = Value;
  RePaintControl();
}

// Skips the repaint while properties are still being streamed in.
void TkvCustomButtonControl::GlowChanged(TObject*) {
  if (!ComponentState().Contains(csLoading)) RePaintControl();
}

// Order matters: the state is set and repeat stopped before the repaint, siblings are released
// after it, and the click comes last; each later step is skipped if the button was freed
// meanwhile.
void TkvCustomButtonControl::SetDown(bool Value) {
  if (FDown == Value) return;
  if (FAnimation) StopAnimation();
  FDown = Value;
  // A latched button repeats nothing.
  if (FDown) StopRepeatClick();
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (!alive) return;
  // Caches the paint state that was just drawn.
  FOldCtrlState = GetCtrlState();
  // Only a button going down releases its group siblings; going up touches no other button.
  if (FGroupIndex > 0 && FDown) {
    UpdateGroup();
    if (!alive) return;
  }
  // Clicks on going down, and on going up only when FMustDoUp marks a user release of an
  // AllowAllUp button; a plain SetDown(false), as UpdateGroup issues, does not click.
  if ((FDown || FMustDoUp) && !DesigningOrLoading(this)) ButtonClick();
}

// Priority order: latched Down wins even over disabled, an open arrow menu shows focused or hot
// rather than pressed (DrawArrowArea paints the arrow part pressed), then a held press with the
// mouse inside or FIsDown, then focus, then hover. Example: a disabled button with Down true
// returns kvsPressed.
TkvsCtrlState TkvCustomButtonControl::GetCtrlState() {
  if (FDown) return kvsPressed;
  if (!Enabled()) return kvsDisabled;
  // Focus counts only when the button may take focus.
  const bool focused = Focused() && FCanFocused;
  if (FMenuDroppedDown) return focused ? kvsFocused : kvsHot;
  if ((FMouseIn && FPressed) || FIsDown) return kvsPressed;
  if (focused) return kvsFocused;
  return FMouseIn ? kvsHot : kvsNormal;
}

// No animation while pressed, latched, with a menu showing or in the focused state; otherwise the
// inherited rule decides.
bool TkvCustomButtonControl::AnimationAllowed() {
  if (FPressed || FDown || FMenuDroppedDown || FMenuTracking) return false;
  if (GetCtrlState() == kvsFocused) return false;
  return inherited::AnimationAllowed();
}

bool TkvCustomButtonControl::GetGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue,
                                           uint8_t& AGlowSize) {
  return FGlowEffect->GetGlowParams(State, AColor, AAlphaValue, AGlowSize);
}

void TkvCustomButtonControl::ButtonClick() {
  if (DesigningOrLoading(this)) return;
  // OnClick when it is another routine than the action's; else the action, executed without a
  // component (it is the action's own execution, not one on behalf of the button); else OnClick.
  TBasicAction* action = Action();
  // Example: with an action whose OnExecute is also assigned as OnClick, the first test fails and
  // the action link executes, so the routine runs once rather than twice.
  if (OnClick && action && !(OnClick == action->OnExecute)) OnClick(this);
  else if (ActionLink()) ActionLink()->Execute(nullptr);
  else if (OnClick) OnClick(this);
}

// Clears references to components being removed; when the gallery goes while it is tracking,
// MenuClosed resets the press and menu flags here unless this button itself is being destroyed.
void TkvCustomButtonControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FGalleryMenu) {
    FGalleryMenu = nullptr;
    if (FMenuTracking && !ComponentState().Contains(csDestroying)) MenuClosed();
  }
}

void TkvCustomButtonControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  inherited::ActionChange(Sender, CheckDefaults);
  // Only custom actions that belong to an action list can supply an image.
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action || !action->ActionList()) return;
  TCustomImageList* images = action->ActionList()->Images();
  // The action's image is adopted only if its list holds the index; for example index 3 in a list
  // of 5 qualifies, while -1 or 5 keeps the button's own images.
  if (images && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count()) {
    FImages = nullptr;  // taken over without a repaint of its own
    SetImages(images);
    FImageIndex = action->ImageIndex();
    RePaintControl();
  }
}

// ---- menus --------------------------------------------------------------------------------

bool TkvCustomButtonControl::InSplitArea(int X, int Y) const {
  // True for points in the rightmost kvSplitAreaWidth pixels, from Width minus that width through
  // Width, with both edges and the top and bottom rows included.
  return X >= Width() - kvSplitAreaWidth && X <= Width() && Y >= 0 && Y <= Height();
}

// Returns every press and menu flag to idle, whichever path opened the menu; it runs after a
// drop-down menu returns, on the gallery's close event, when a gallery fails to open, and when a
// tracking gallery is freed.
void TkvCustomButtonControl::MenuClosed() {
  FPressed = false;
  FIsDown = false;
  FMenuDroppedDown = false;
  FMenuTracking = false;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (alive) FOldCtrlState = GetCtrlState();
}

void TkvCustomButtonControl::PopupDropDownMenu() {
  if (!FDropDownMenu) return;
  // The popup is anchored at the button's bottom-left corner, or bottom-right in right-to-left
  // mode.
  const TPoint p = ClientToScreen(TPoint(BiDiMode() == bdRightToLeft ? Width() : 0, Height()));
  FDropDownMenu->Popup(p.X, p.Y);
}

// InArrow marks a press in the split arrow area; a non-split button shows pressed for the whole
// menu.
void TkvCustomButtonControl::DoDropDownMenu(bool InArrow) {
  if (InArrow) FMenuDroppedDown = true;
  if (!FSplitButton) FIsDown = true;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  // The main part of a split button is a plain button.
  if (!alive || (!InArrow && FSplitButton)) return;
  // Set before the popup so GetCtrlState, AnimationAllowed and the repeat checks see the menu as
  // open.
  FMenuTracking = true;
  StopRepeatClick();
  // The menu runs inside this call, so MenuClosed right after it resets the flags.
  PopupDropDownMenu();
  // An item's click may have freed the button while the menu was open.
  if (!alive) return;
  MenuClosed();
}

// Unlike the drop-down menu, an opened gallery stays open after PopupFromRect returns; MenuClosed
// then comes later through GalleryClosed.
void TkvCustomButtonControl::DoDropDownGallery(bool InArrow) {
  if (InArrow) FMenuDroppedDown = true;
  if (!FSplitButton) FIsDown = true;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (!alive || (!InArrow && FSplitButton) || !FGalleryMenu) return;
  FMenuTracking = true;
  StopRepeatClick();
  const TPoint origin = ClientToScreen(TPoint(0, 0));
  // The gallery receives the button's whole screen rectangle to place itself against.
  FGalleryMenu->PopupFromRect(TRect(origin.X, origin.Y, origin.X + Width(), origin.Y + Height()));
  // A gallery that did not open (no images or items) sends no close notification.
  if (alive && FMenuTracking && (!FGalleryMenu || !FGalleryMenu->PopupWindow())) MenuClosed();
}

void TkvCustomButtonControl::GalleryChanged(TObject*) { RePaintControl(); }

void TkvCustomButtonControl::GalleryClosed(TObject*) { MenuClosed(); }

// ---- auto-repeat --------------------------------------------------------------------------

void TkvCustomButtonControl::StartRepeatClick() {
  // Any running timer is stopped first so at most one repeat timer exists.
  StopRepeatClick();
  // The timer has no owner component; the unique_ptr alone owns it.
  FRepeatClickTimer = std::make_unique<TTimer>(nullptr);
  // Kept disabled while interval and handler are set, then enabled.
  FRepeatClickTimer->SetEnabled(false);
  FRepeatClickTimer->SetInterval(kvRepeatFirstDelayMs);
  // Two phases: the first tick, after kvRepeatFirstDelayMs, only switches the timer to RepeatTick
  // at FRepeatClickInterval.
  FRepeatClickTimer->OnTimer = TNotifyEvent(this, &TkvCustomButtonControl::RepeatFirstDelay);
  FRepeatClickTimer->SetEnabled(true);
}

void TkvCustomButtonControl::StopRepeatClick() {
  if (!FRepeatClickTimer) return;
  // Freeing the timer inside its own tick is safe; the framework touches it no more.
  std::unique_ptr<TTimer> timer = std::move(FRepeatClickTimer);
  timer->SetEnabled(false);
}

void TkvCustomButtonControl::RepeatFirstDelay(TObject*) {
  // A tick arriving after StopRepeatClick finds no timer and does nothing.
  if (!FRepeatClickTimer) return;
  FRepeatClickTimer->SetEnabled(false);
  FRepeatClickTimer->OnTimer = TNotifyEvent(this, &TkvCustomButtonControl::RepeatTick);
  // Clamped to at least 1 ms, so an interval of 0 or less becomes 1.
  FRepeatClickTimer->SetInterval(static_cast<UINT>(std::max(FRepeatClickInterval, 1)));
  FRepeatClickTimer->SetEnabled(true);
}

// Each tick is one full click through ButtonClick; ticks continue until a release, mouse leave,
// focus change, latch or menu stops the timer.
void TkvCustomButtonControl::RepeatTick(TObject*) { ButtonClick(); }

// ---- mouse --------------------------------------------------------------------------------

void TkvCustomButtonControl::DoMouseEnter() {
  TAliveGuard alive = AliveGuard();
  inherited::DoMouseEnter();
  // Moving back onto a button still held down resumes the repeat that DoMouseLeave stopped.
  if (alive && FPressed && FRepeatClick && !FDown && !FMenuTracking) StartRepeatClick();
}

void TkvCustomButtonControl::DoMouseLeave() {
  TAliveGuard alive = AliveGuard();
  inherited::DoMouseLeave();
  if (alive) StopRepeatClick();
}

void TkvCustomButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  // Only the left button acts.
  if (!alive || Button != mbLeft) return;
  if (FGroupIndex > 0) {
    // Grouped buttons latch; they never press, open menus or repeat.
    if (FAllowAllUp && FDown) FMustDoUp = true;
    SetDown(true);
    return;
  }
  FPressed = true;
  // The split test picks the part hit: in the arrow area the menu opens, while on the main part of
  // a split button DoDropDownMenu or DoDropDownGallery only repaints and returns.
  if (FDropDownMenu) DoDropDownMenu(FSplitButton && InSplitArea(X, Y));
  else if (FGalleryMenu) DoDropDownGallery(FSplitButton && InSplitArea(X, Y));
  else RePaintControl();
  // Only a press that is still held repeats: not one that opened a menu, nor a latched button.
  if (alive && FRepeatClick && FPressed && !FMenuTracking && !FDown) StartRepeatClick();
}

void TkvCustomButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  // The mouse-down already clicked through SetDown(true); here the release of a marked AllowAllUp
  // button puts it up, and SetDown clicks again because FMustDoUp is cleared only afterwards.
  if (FGroupIndex > 0 && FMustDoUp) {
    SetDown(false);
    if (alive) FMustDoUp = false;
    return;
  }
  // Every release ends a repeat.
  StopRepeatClick();
  // A release with no press on record, such as one after a menu reset the flags, does nothing
  // more.
  if (!FPressed) return;
  FPressed = false;
  RePaintControl();
  // Clicks only if the pointer is still over the button, so dragging off before releasing cancels
  // the click.
  if (alive && FMouseIn && !FDown) ButtonClick();
}

// ---- keyboard -----------------------------------------------------------------------------

bool TkvCustomButtonControl::KeyPressed(WORD Key) {
  TAliveGuard alive = AliveGuard();
  if (Key == VK_SPACE) {
    if (FDown && !(FGroupIndex > 0 && FAllowAllUp)) return true;  // a latched button ignores Space
    // A held key repeats its key-down: one press only.
    if (FSpaceHeld) return true;
    FSpaceHeld = true;
    if (FGroupIndex > 0) {
      // As with the mouse, a down AllowAllUp button is marked to go up when the key is released.
      if (FAllowAllUp && FDown) FMustDoUp = true;
      SetDown(true);
      return true;
    }
    if (!FIsDown) {
      if (FDropDownMenu && !FSplitButton) {
        // The pressed look is painted before the menu opens.
        Application->ProcessMessages();
        if (!alive) return true;
        DoDropDownMenu(false);
        // The menu took the key's release.
        if (alive) FSpaceHeld = false;
        // A non-split menu button clicks on key-down once the menu has returned, unlike a plain
        // button, which clicks on release.
        if (alive) ButtonClick();
        return true;
      }
      if (FGalleryMenu && !FSplitButton) {
        Application->ProcessMessages();
        if (!alive) return true;
        // The open gallery takes the keys, the key's release too.
        FSpaceHeld = false;
        DoDropDownGallery(false);
        if (alive) ButtonClick();
        return true;
      }
      // Plain or split button: shown pressed now and clicked by KeyReleased.
      FIsDown = true;
      RePaintControl();
    }
    // Runs once per press, since the held key's repeated key-downs return early at the FSpaceHeld
    // check.
    if (alive && FRepeatClick && !FRepeatClickTimer && FIsDown) StartRepeatClick();
    return true;
  }
  // Enter opens a non-split button's menu first; a drop-down menu has closed again by the click
  // below, but an opened gallery leaves FMenuTracking set, so no click follows. While a menu is
  // tracking, Enter neither reopens it nor clicks.
  if (Key == VK_RETURN) {
    if (!FMenuTracking && FDropDownMenu && !FSplitButton) {
      Application->ProcessMessages();
      if (!alive) return true;
      DoDropDownMenu(false);
    } else if (!FMenuTracking && FGalleryMenu && !FSplitButton) {
      Application->ProcessMessages();
      if (!alive) return true;
      DoDropDownGallery(false);
    }
    if (alive && !FMenuTracking) ButtonClick();
    return true;
  }
  return false;
}

// Counterpart of KeyPressed for Space; a plain button clicks here, on the key's release.
bool TkvCustomButtonControl::KeyReleased(WORD Key) {
  if (Key != VK_SPACE) return false;
  FSpaceHeld = false;
  // Same latched-button exemption as on key-down.
  if (FDown && !(FGroupIndex > 0 && FAllowAllUp)) return true;
  StopRepeatClick();
  if (FGroupIndex > 0) {
    // A grouped button clicked through Down when the key went down: its release clicks only
    // when it puts the button up again, as a mouse release does.
    if (FMustDoUp) {
      TAliveGuard alive = AliveGuard();
      SetDown(false);
      if (alive) FMustDoUp = false;
    }
    return true;
  }
  // A release with no recorded key press does nothing.
  if (FGalleryMenu || !FIsDown) return true;
  FIsDown = false;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (alive) ButtonClick();
  return true;
}

// Up and Down open the menu; a split button opens it as if its arrow area were pressed, other
// buttons as a press on the whole button.
void TkvCustomButtonControl::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  if (!alive || (Key != VK_UP && Key != VK_DOWN)) return;
  // The arrows always open the menu.
  if (FDropDownMenu) DoDropDownMenu(FSplitButton);
  else if (FGalleryMenu) DoDropDownGallery(FSplitButton);
}

// Keys reach KeyPressed and KeyReleased only while the button can take focus, and a consumed key
// never reaches the inherited handling.
void TkvCustomButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press focuses the button before anything else sees it.
      if (FCanFocused && !ComponentState().Contains(csDesigning) && !Focused() && CanFocus()) {
        TAliveGuard alive = AliveGuard();
        SetFocus();
        if (!alive) return;
      }
      break;
    case WM_KEYDOWN:
      if (FCanFocused && KeyPressed(static_cast<WORD>(Message.WParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYUP:
      if (FCanFocused && KeyReleased(static_cast<WORD>(Message.WParam))) {
        Message.Result = 0;
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      // With a menu to open, the arrow keys belong to the button, not to dialog navigation.
      if (FCanFocused && (FDropDownMenu || FGalleryMenu) && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
        Message.Result = 1;
        return;
      }
      break;
    // Repaints after the inherited handler has taken the new caption.
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      RePaintControl();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// For a focusable button, an accelerator matching the caption moves focus and marks the character
// handled with Result 1; otherwise the inherited handling runs.
void TkvCustomButtonControl::CMDialogChar(TMessage& Message) {
  if (FCanFocused && IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && CanFocus()) {
    // The accelerator focuses; it does not click.
    TAliveGuard alive = AliveGuard();
    SetFocus();
    if (!alive) return;
    DoDialogCharFocus();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogChar(Message);
}

// Gaining focus ends any auto-repeat and repaints for the focused look.
void TkvCustomButtonControl::WMSetFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMSetFocus(Message);
  if (!alive) return;
  StopRepeatClick();
  if (FCanFocused) RePaintControl();
}

void TkvCustomButtonControl::WMKillFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMKillFocus(Message);
  if (!alive) return;
  if (FSpaceHeld) {
    // The key's release goes elsewhere now: the press is abandoned without a click, and its
    // pressed look and auto-repeat end with it.
    FSpaceHeld = false;
    FMustDoUp = false;
    StopRepeatClick();
    if (FIsDown && !FMenuTracking) {
      FIsDown = false;
      // A non-focusable button gets its repaint here; focusable ones repaint just below anyway.
      if (!FCanFocused) RePaintControl();
    }
  }
  if (FCanFocused) RePaintControl();
  if (alive) FOldCtrlState = GetCtrlState();
}

// ---- TkvButton ----------------------------------------------------------------------------

TkvButton::TkvButton(TComponent* AOwner) : TkvCustomButtonControl(AOwner), FTitleFont(std::make_unique<TFont>()) {
  // The title font starts as a bold copy of the control's font.
  FTitleFont->Assign(Font());
  FTitleFont->SetStyle(TFontStyles{fsBold});
  FTitleFont->OnChange = TNotifyEvent(this, &TkvButton::TitleFontChanged);
}

TkvButton::~TkvButton() = default;

void TkvButton::SetTitle(const String& Value) {
  if (FTitle == Value) return;
  FTitle = Value;
  RePaintControl();
}

void TkvButton::TitleFontChanged(TObject*) {
  // Repaints only when a title is shown.
  if (!FTitle.empty()) RePaintControl();
}

void TkvButton::SetStyleKind(TkvButtonStyleKind Value) {
  if (FStyleKind == Value) return;
  FStyleKind = Value;
  RePaintControl();
}

void TkvButton::SetUseGalleryMenuImage(bool Value) {
  if (FUseGalleryMenuImage == Value) return;
  FUseGalleryMenuImage = Value;
  RePaintControl();
}

void TkvButton::SetUseGalleryMenuCaption(bool Value) {
  if (FUseGalleryMenuCaption == Value) return;
  FUseGalleryMenuCaption = Value;
  RePaintControl();
}

// After the inherited font handling, repaints so the caption uses the new font.
void TkvButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_FONTCHANGED) {
    TAliveGuard alive = AliveGuard();
    inherited::Dispatch(Message);
    if (alive) RePaintControl();
    return;
  }
  inherited::Dispatch(Message);
}

// Fallbacks: pressed and focused use the hot index when their own is -1, and any remaining -1 ends
// at ImageIndex. Example: Pressed -1, Hot 4, ImageIndex 1 gives 4 when pressed; with Hot also -1
// it gives 1. Normal and disabled states use ImageIndex.
int TkvButton::GetStateImageIndex(TkvsCtrlState State) const {
  int index = -1;
  switch (State) {
    case kvsHot: index = FHotImageIndex; break;
    case kvsPressed: index = FPressedImageIndex != -1 ? FPressedImageIndex : FHotImageIndex; break;
    case kvsFocused: index = FFocusedImageIndex != -1 ? FFocusedImageIndex : FHotImageIndex; break;
    default: break;
  }
  return index != -1 ? index : FImageIndex;
}

// Puts up every other TkvButton in the same parent with the same GroupIndex. Siblings are
// collected with alive guards first, because each SetDown(false) repaints and can run code that
// frees controls, so freed siblings are skipped.
void TkvButton::UpdateGroup() {
  TWinControl* parent = Parent();
  if (!parent) return;
  std::vector<std::pair<TkvButton*, TAliveGuard>> siblings;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TkvButton*>(parent->Controls(i)); b && b != this)
      siblings.emplace_back(b, b->AliveGuard());
  for (auto& [b, alive] : siblings)
    if (alive && b->GroupIndex() == FGroupIndex && b->Down()) b->SetDown(false);
}

// ---- painting -----------------------------------------------------------------------------

int TkvButton::TitleHeight(TCanvas* ACanvas) const {
  // Selects the title font into the canvas as a side effect; Draw relies on this before painting
  // the title.
  ACanvas->Font()->Assign(FTitleFont.get());
  return ACanvas->TextHeight("Wq");
}

TRect TkvButton::TitleRect(TCanvas* ACanvas) const {
  if (FTitle.empty()) return TRect();
  const int th = TitleHeight(ACanvas);
  // A 5-pixel inset on the left, top and right, 20 pixels kept at the right when a menu is
  // assigned, and one line of the title font in height. Example: Width 100 with a menu gives
  // TRect(5, 5, 80, 5 + th).
  return TRect(5, 5, Width() - (MenuAssigned() ? 20 : 5), 5 + th);
}

TRect TkvButton::ContentRect(TCanvas* ACanvas) const {
  // An empty title takes no height, so the content starts at the top.
  return ButtonContentRect(FTitle.empty() ? 0 : TitleHeight(ACanvas));
}

// The content sits below the title and left of the arrow area (17 pixels for split buttons, 14
// otherwise), inset 3 pixels and a further half glow size when glow is on. Example: 100 by 35, no
// title, non-split menu, glow size 6: right becomes 86, then (3,3,83,32), then (6,6,80,29).
TRect TkvCustomButtonControl::ButtonContentRect(int TitleHeight) const {
  TRect r(0, 0, Width(), Height());
  r.Top += TitleHeight;
  if (MenuAssigned()) r.Right -= FSplitButton ? 17 : 14;
  r.Inflate(-3, -3);
  if (FGlowEffect->Enabled()) r.Inflate(-(FGlowEffect->GlowSize() / 2), -(FGlowEffect->GlowSize() / 2));
  return r;
}

// Paints the face for a kind and returns the text colour that suits it. Transparent push and tool
// kinds paint nothing when normal or disabled and take the check box text colour, so they read as
// plain text until hovered or pressed. The focused look is dropped for split buttons with a menu,
// whose frame PaintButtonFocusAndArrow draws instead.
TColor TkvCustomButtonControl::DrawFace(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State,
                                        TkvButtonStyleKind Kind, bool ToolFramed, bool SplitWithMenu) {
  const bool focusedLook =
      FCanFocused && Focused() && (FShowFocusRect || !StyleServices().Enabled()) && !SplitWithMenu;
  const bool bare = State == kvsNormal || State == kvsDisabled;
  switch (Kind) {
    case kvbsPushButton: DrawButton(ACanvas, R, State, focusedLook); return GetButtonTextColor(State);
    case kvbsToolButton: DrawToolButton(ACanvas, R, State); return GetToolButtonTextColor(State);
    case kvbsPushButtonTransparent:
      if (bare) return GetCheckBoxTextColor(State);
      DrawButton(ACanvas, R, State, focusedLook);
      return GetButtonTextColor(State);
    case kvbsToolButtonTransparent:
      if (bare) return GetCheckBoxTextColor(State);
      if (ToolFramed) DrawToolButtonFramed(ACanvas, R, State);
      else DrawToolButton(ACanvas, R, State);
      return GetToolButtonTextColor(State);
    case kvbsHeaderSection: DrawHeaderSection(ACanvas, R, State); return GetHeaderTextColor(State);
    default: return GetCheckBoxTextColor(State);  // transparent and link: no face
  }
}

// While the arrow menu is open the face is clipped to leave out the arrow area, which
// DrawArrowArea paints pressed. The brush is left clear for the text that follows.
TColor TkvCustomButtonControl::PaintButtonFace(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind,
                                               bool ToolFramed) {
  const int W = Width(), H = Height();
  const TRect R(0, 0, W, H);
  if (!FTransparentBackground) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
    ACanvas->FillRect(R);
  }
  const bool splitWithMenu = MenuAssigned() && FSplitButton;
  TColor textColor;
  if (FMenuDroppedDown && Kind != kvbsTransparent)
    WithClip(ACanvas, TRect(0, 0, W - kvSplitAreaWidth, H), false,
             [&] { textColor = DrawFace(ACanvas, R, State, Kind, ToolFramed, splitWithMenu); });
  else
    textColor = DrawFace(ACanvas, R, State, Kind, ToolFramed, splitWithMenu);
  ACanvas->Brush()->SetStyle(bsClear);
  return textColor;
}

void TkvCustomButtonControl::DrawArrowArea(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind,
                                           TColor& ArrowColor) {
  const int W = Width(), H = Height();
  const TRect area(W - kvSplitAreaWidth, 0, W, H);
  // The arrow area looks pressed only while its menu is open and only for kinds that have a face.
  if (FMenuDroppedDown && Kind != kvbsTransparent && Kind != kvbsLink) {
    // The arrow area looks pressed while its menu is open.
    const bool themes = StyleServices().Enabled();
    // With styles enabled the pressed face is drawn at full size and clipped to the area; without
    // them it is drawn in the area itself.
    const TRect face = themes ? TRect(0, 0, W, H) : area;
    WithClip(ACanvas, area, false, [&] {
      switch (Kind) {
        case kvbsPushButton:
        case kvbsPushButtonTransparent:
          DrawButton(ACanvas, face, kvsPressed, false);
          ArrowColor = GetButtonTextColor(kvsPressed);
          break;
        case kvbsHeaderSection:
          DrawHeaderSection(ACanvas, face, kvsPressed);
          ArrowColor = GetHeaderTextColor(State);
          break;
        default:
          DrawToolButton(ACanvas, face, kvsPressed);
          ArrowColor = GetToolButtonTextColor(kvsPressed);
          break;
      }
    });
  }
  const TRect arrow(W - kvSplitAreaWidth, 2, W, H - 2);
  DrawArrow(ACanvas, arrow, ArrowColor, 4);
  // The split line shows on push buttons in any state and on other kinds only when they are not
  // normal or disabled.
  if (FSplitButton && (Kind == kvbsPushButton || (State != kvsNormal && State != kvsDisabled)))
    DrawSplitLine(ACanvas, arrow);
}

// Draws the focus frame where the kind uses one, then the arrow area when a menu is assigned. Push
// kinds get a frame only as split buttons with a menu under no custom style, stopping 20 pixels
// short of the right edge; transparent and link kinds frame the whole button or the part left of
// the arrow.
void TkvCustomButtonControl::PaintButtonFocusAndArrow(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind,
                                                      bool PushFrameInAnyState) {
  const int W = Width(), H = Height();
  const bool menu = MenuAssigned();
  const bool splitWithMenu = menu && FSplitButton;
  // The arrow colour defaults to the canvas font colour, which Draw has just set to the caption's.
  TColor arrowColor = ACanvas->Font()->Color();
  // The focus frame, where the kind shows focus with one.
  const bool focused = FCanFocused && Focused() && FShowFocusRect;
  switch (Kind) {
    case kvbsPushButton:
    case kvbsPushButtonTransparent:
      if (focused && splitWithMenu && !IsCustomStyle() &&
          (Kind == kvbsPushButton || PushFrameInAnyState || (State != kvsNormal && State != kvsDisabled)))
        DrawFocusFrame(ACanvas, TRect(3, 3, W - 20, H - 3));
      break;
    case kvbsTransparent:
    case kvbsLink:
      if (focused) DrawFocusFrame(ACanvas, splitWithMenu ? TRect(0, 0, W - 20, H) : TRect(0, 0, W, H));
      break;
    default: break;
  }
  if (menu) DrawArrowArea(ACanvas, State, Kind, arrowColor);
  ACanvas->Brush()->SetStyle(bsClear);
}

void TkvCustomButtonControl::DrawButtonContent(TCanvas* ACanvas, const TRect& Rect, TkvsCtrlState State,
                                               const String& Text, TCustomImageList* AImages, int Index,
                                               bool ColorBar, TColor ColorBarColor) {
  // Picks one of four routines, glow or plain and a side-layout variant for glyph left or right;
  // glow is used only when enabled and GetGlowParams returns true for this state.
  const bool rtl = BiDiMode() == bdRightToLeft;
  const bool enabled = State != kvsDisabled;
  const bool leftOrRight = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  TColor glowColor;
  uint8_t glowAlpha, glowSize;
  // The caption and image stay in the content's part of the button (inside the face, off the
  // title and the arrow area): a caption too long for the button never paints over them.
  const int inset = 3 + (FGlowEffect->Enabled() ? FGlowEffect->GlowSize() / 2 : 0);
  // The clip is the content rectangle grown by the same 3-pixel-plus-half-glow inset that
  // ButtonContentRect took off.
  WithClip(ACanvas, Rect.Inflated(inset, inset), false, [&] {
    if (FGlowEffect->Enabled() && GetGlowParams(State, glowColor, glowAlpha, glowSize)) {
      auto draw = leftOrRight ? &DrawImageAndTextGlowLeft : &DrawImageAndTextGlow;
      draw(ACanvas, Rect, FMargin, FSpacing, static_cast<int>(FLayout), Text, Index, AImages, enabled, ColorBar,
           ColorBarColor, FGlowEffect->Offset(), glowColor, glowSize, FGlowEffect->Intensive(), glowAlpha, FImageGlow,
           false, rtl);
    } else {
      auto draw = leftOrRight ? &DrawImageAndTextLeft : &DrawImageAndText;
      draw(ACanvas, Rect, FMargin, FSpacing, static_cast<int>(FLayout), Text, Index, AImages, enabled, ColorBar,
           ColorBarColor, false, rtl);
    }
  });
}

// Spin and drop-down kinds paint only a face with their arrow; all other kinds paint face, title,
// focus frame and arrow, then caption and image.
void TkvButton::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  const TRect R(0, 0, Width(), Height());
  // Kinds that are a face and nothing else.
  switch (FStyleKind) {
    case kvbsUpSpinButton:
    case kvbsDownSpinButton:
    case kvbsLeftSpinButton:
    case kvbsRightSpinButton:
    case kvbsDropDownButton:
      if (!FTransparentBackground) {
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
        ACanvas->FillRect(R);
      }
      if (FStyleKind == kvbsUpSpinButton) DrawUpArrowButton(ACanvas, R, ACtrlState);
      else if (FStyleKind == kvbsDownSpinButton) DrawDownArrowButton(ACanvas, R, ACtrlState);
      else if (FStyleKind == kvbsLeftSpinButton) DrawLeftArrowButton(ACanvas, R, ACtrlState);
      else if (FStyleKind == kvbsRightSpinButton) DrawRightArrowButton(ACanvas, R, ACtrlState);
      else DrawDropDownButton(ACanvas, R, ACtrlState, false, false);
      return;
    default: break;
  }
  const TColor textColor = PaintButtonFace(ACanvas, ACtrlState, FStyleKind, true);

  const bool rtl = BiDiMode() == bdRightToLeft;
  // The title takes the face's text colour only with font styling on and either a custom style or
  // the disabled state.
  const bool styledFont = StyleElements().Contains(seFont) && (IsCustomStyle() || ACtrlState == kvsDisabled);
  if (!FTitle.empty()) {
    const TRect title = TitleRect(ACanvas);  // selects the title font
    if (styledFont) ACanvas->Font()->SetColor(textColor);
    DrawSingleLineText(ACanvas, FTitle, title, rtl);
  }
  const TRect content = ContentRect(ACanvas);
  // Must come after ContentRect, which selects the title font to measure it, so the caption font
  // replaces it.
  TakeCaptionFont(ACanvas, this, ACtrlState, textColor, true);
  if (FStyleKind == kvbsLink && (ACtrlState == kvsHot || ACtrlState == kvsPressed || ACtrlState == kvsFocused)) {
    TFontStyles style = ACanvas->Font()->Style();
    style.Include(fsUnderline);
    ACanvas->Font()->SetStyle(style);
  }
  PaintButtonFocusAndArrow(ACanvas, ACtrlState, FStyleKind, false);

  // The content: caption and image, or the gallery's selected item's.
  String text = Caption();
  TCustomImageList* images = FImages;
  int index = GetStateImageIndex(ACtrlState);
  // With a selected gallery item, its caption can replace the button's, and its image can too when
  // the gallery has an image list; the item's index then replaces the state-based one.
  if (FGalleryMenu) {
    if (TkvGalleryMenuItem* item = FGalleryMenu->SelectedItem()) {
      if (FUseGalleryMenuCaption) text = item->Caption();
      if (FUseGalleryMenuImage && FGalleryMenu->Images()) {
        images = FGalleryMenu->Images();
        index = item->ImageIndex();
      }
    }
  }
  DrawButtonContent(ACanvas, content, ACtrlState, text, images, index, false, clNone);
}

}  // namespace kalvora
