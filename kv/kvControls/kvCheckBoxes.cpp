/*
 * Registers the check box and the radio button for descriptions and implements the two toggles:
 * their shared state, glow and glyph-plus-caption painting, and their click logic. A click and a
 * change made in code meet in Guarded, which sets FClickDisabled around its body and skips its
 * body when the flag is already set. A user click advances the state inside Guarded, so the
 * setter's own click is skipped. A change made in code clicks inside Guarded, so that click does
 * not change the state again. Either way exactly one inherited click fires.
 */
#include "kv/kvControls/kvCheckBoxes.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomToggle) {}

KV_IMPLEMENT_CLASS(TkvCheckBox) {
  RegisterButtonCoreLook(r);
  r.Prop("AllowGrayed", &TkvCheckBox::AllowGrayed, &TkvCheckBox::SetAllowGrayed, false);
  r.Prop("State", &TkvCheckBox::State, &TkvCheckBox::SetState, cbUnchecked);
  // Checked is State seen as a Boolean; the description keeps State.
  r.Prop("Checked", &TkvCheckBox::Checked, &TkvCheckBox::SetChecked, false);
  r.Stored("Checked", &TkvCheckBox::CheckedStored);
}

KV_IMPLEMENT_CLASS(TkvRadioButton) {
  RegisterButtonCoreLook(r);
  r.Prop("Checked", &TkvRadioButton::Checked, &TkvRadioButton::SetChecked, false);
}

// ---- what the toggles share ---------------------------------------------------------------

TkvsCtrlState TkvCustomToggle::GetCtrlState() {
  if (!Enabled()) return kvsDisabled;
  // The pressed look needs the pointer inside while pressed, or FIsDown, which the keyboard or a
  // menu can hold without the pointer.
  if ((FMouseIn && FPressed) || FIsDown) return kvsPressed;
  return FMouseIn ? kvsHot : kvsNormal;
}

bool TkvCustomToggle::GetGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue,
                                    uint8_t& AGlowSize) {
  // The focus has no state of its own: a focused toggle at rest glows as focused.
  if (State == kvsNormal && FCanFocused && Focused()) State = kvsFocused;
  return inherited::GetGlowParams(State, AColor, AAlphaValue, AGlowSize);
}

TRect TkvCustomToggle::GlyphRect() const {
  const int W = Width(), H = Height();
  // The glyph column is 18 pixels wide, starting one pixel down, at the right edge in
  // right-to-left reading; for a width of 100 that is 82..100, otherwise 0..18.
  return BiDiMode() == bdRightToLeft ? TRect(W - 18, 1, W, H) : TRect(0, 1, 18, H);
}

void TkvCustomToggle::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  TRect R(0, 0, Width(), Height());
  const bool rtl = BiDiMode() == bdRightToLeft;
  // The caption gets the rest of the width, on the side opposite the glyph.
  if (rtl) R.Right -= 18;
  else R.Left += 18;
  DrawGlyph(ACanvas, GlyphRect(), ACtrlState);
  TakeCaptionFont(ACanvas, this, ACtrlState, GetCheckBoxTextColor(ACtrlState), true);
  ACanvas->Brush()->SetStyle(bsClear);
  // The glow needs room around the caption: a GlowSize of 6 shrinks R by 3 pixels on every side.
  if (FGlowEffect->Enabled()) R.Inflate(-(FGlowEffect->GlowSize() / 2), -(FGlowEffect->GlowSize() / 2));
  const bool leftOrRight = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  // Draw owns FMargin: each paint sets it to 0 for the glyph-left and glyph-right layouts and to
  // -1 for the others.
  FMargin = leftOrRight ? 0 : -1;
  const bool focusFrame = FCanFocused && Focused() && FShowFocusRect;
  const bool enabled = ACtrlState != kvsDisabled;
  TColor color;
  uint8_t alpha, size;
  // The glow variants draw only when the effect is on and GetGlowParams agrees for this state; a
  // focused toggle at rest is mapped to the focused glow there.
  if (FGlowEffect->Enabled() && GetGlowParams(ACtrlState, color, alpha, size)) {
    auto draw = leftOrRight ? &DrawImageAndTextGlowLeft : &DrawImageAndTextGlow;
    draw(ACanvas, R, FMargin, FSpacing, static_cast<int>(FLayout), Caption(), FImageIndex, FImages, enabled, false,
         clNone, FGlowEffect->Offset(), color, size, FGlowEffect->Intensive(), alpha, FImageGlow, focusFrame, rtl);
  } else {
    auto draw = leftOrRight ? &DrawImageAndTextLeft : &DrawImageAndText;
    draw(ACanvas, R, FMargin, FSpacing, static_cast<int>(FLayout), Caption(), FImageIndex, FImages, enabled, false,
         clNone, focusFrame, rtl);
  }
}

// ---- check box ------------------------------------------------------------------------------

void TkvCheckBox::SetState(TCheckBoxState Value) {
  // An equal value returns before repainting, so it fires no click.
  if (FState == Value) return;
  FState = Value;
  // The repaint and the click handlers may free the control, so each later step checks the guard
  // first.
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  // The click of a change; it does not change the state again.
  if (alive) Guarded([this] { ButtonClick(); });
}

void TkvCheckBox::ButtonClick() {
  TAliveGuard alive = AliveGuard();
  // Inside Guarded the SetState below changes the state, but its own Guarded click is skipped
  // because the flag is already set. When this click comes from SetState, the flag is already set
  // and this body is skipped instead.
  Guarded([this] {
    switch (FState) {
      // Each click advances unchecked to grayed when AllowGrayed is set, otherwise to checked;
      // checked becomes unchecked, and grayed becomes checked.
      case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
      case cbChecked: SetState(cbUnchecked); break;
      case cbGrayed: SetState(cbChecked); break;
    }
  });
  if (alive) inherited::ButtonClick();
}

void TkvCheckBox::DrawGlyph(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State) {
  // The glyph is drawn as 0 for unchecked, 1 for checked and 2 for grayed.
  DrawCheckBox(ACanvas, R, State, FState == cbChecked ? 1 : FState == cbGrayed ? 2 : 0);
}

// ---- radio button -----------------------------------------------------------------------------

void TkvRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  TAliveGuard alive = AliveGuard();
  if (Value && Parent()) {
    // The checked siblings are released silently.
    TWinControl* parent = Parent();
    // The checked siblings are collected with their guards before any is changed, because
    // releasing one runs its repaint, which may alter the parent's controls.
    std::vector<std::pair<TkvRadioButton*, TAliveGuard>> siblings;
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TkvRadioButton*>(parent->Controls(i)); r && r != this && r->Checked())
        siblings.emplace_back(r, r->AliveGuard());
    for (auto& sibling : siblings) {
      // The loop stops as soon as this button no longer exists.
      if (!alive) return;
      TkvRadioButton* r = sibling.first;
      // The sibling is unchecked inside its own Guarded, so its SetChecked skips its click; a
      // sibling freed meanwhile is left alone.
      if (sibling.second) r->Guarded([r] { r->SetChecked(false); });
    }
  }
  if (!alive) return;
  RePaintControl();
  if (alive) Guarded([this] { ButtonClick(); });
}

void TkvRadioButton::ButtonClick() {
  TAliveGuard alive = AliveGuard();
  // An unchecked button is checked inside Guarded, so SetChecked's own click is skipped and only
  // the inherited click below fires; a checked one only clicks.
  if (!FChecked) Guarded([this] { SetChecked(true); });
  if (alive) inherited::ButtonClick();
}

void TkvRadioButton::DrawGlyph(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State) {
  DrawRadioButton(ACanvas, R, State, FChecked);
}

}  // namespace kalvora
