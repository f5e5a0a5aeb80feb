/*
 * Keeps TLookButton's state and drawing. The mouse handlers track a held left button in FPressed,
 * GetCtrlState combines that, the inherited state and FDown into the state Draw paints, and every
 * change calls RePaintControl. Accelerator keys and caption changes arrive through the message
 * path.
 */
#include "tools/showcase/lookbutton.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"

namespace kalvora {

// Publishes Down with false as its default.
KV_IMPLEMENT_CLASS(TLookButton) { r.Prop("Down", &TLookButton::Down, &TLookButton::SetDown, false); }

TLookButton::TLookButton(TComponent* AOwner) : TkvCustomActiveControl(AOwner) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 90, 26);
}

void TLookButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  RePaintControl();
}

TkvsCtrlState TLookButton::GetCtrlState() {
  TkvsCtrlState state = inherited::GetCtrlState();
  if (state == kvsDisabled) return state;
  // Pressed shows only while the left button is held with the pointer inside; if the pointer is
  // dragged out, the button falls back to hot or its resting state.
  if (FPressed && MouseIn()) return kvsPressed;
  if (state == kvsHot) return kvsHot;
  // The down button rests in the focused state, so the current look's button is drawn as the
  // defaulted one.
  return FDown ? kvsFocused : kvsNormal;
}

void TLookButton::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  const TRect r(0, 0, Width(), Height());
  DrawButton(ACanvas, r, ACtrlState, false);
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(GetButtonTextColor(ACtrlState));
  if (FDown) ACanvas->Font()->SetStyle(TFontStyles{fsBold});
  ACanvas->Brush()->SetStyle(bsClear);
  TRect text = r;
  // While pressed, the caption shifts one pixel right and down.
  if (ACtrlState == kvsPressed) text.Offset(1, 1);
  DrawAlignedText(ACanvas, Caption(), text, taCenter);
}

void TLookButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPressed = true;
  RePaintControl();
}

void TLookButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The inherited MouseUp can click, and the click handler can free the button; the guard tells
  // whether this object still exists before its fields are touched.
  const auto alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  FPressed = false;
  RePaintControl();
}

void TLookButton::CMDialogChar(TMessage& Message) {
  if (Enabled() && IsAccel(static_cast<char32_t>(Message.WParam), Caption())) {
    Click();
    Message.Result = 1;
    return;
  }
  inherited::CMDialogChar(Message);
}

void TLookButton::Dispatch(TMessage& Message) {
  inherited::Dispatch(Message);
  // Repaints after the inherited handling, so a new caption is drawn at once.
  if (Message.Msg == CM_TEXTCHANGED) RePaintControl();
}

}  // namespace kalvora
