#pragma once
// TkvCheckBox and TkvRadioButton: toggles on the button core (TkvCustomButtonControl) that draw
// a styled check or radio glyph and the caption beside it.
//
// They click as an ungrouped button without menus does (a release inside, Space on its
// release, Enter at once); a click advances the check box (unchecked, grayed when allowed,
// checked) or checks the radio button and releases its checked siblings of the same parent
// without a click of theirs. A change made in code fires exactly one click, and that click does
// not change the state again. Focus shows as a dotted frame around the caption.
#include "kv/kvControls/kvButtons.h"

namespace kalvora {

// What the two toggles share: the state without a focused look, the focused glow in the normal
// state, and the glyph-and-caption painting.
class TkvCustomToggle : public TkvCustomButtonControl {
  KV_CLASS(TkvCustomToggle, TkvCustomButtonControl)
public:
  explicit TkvCustomToggle(TComponent* AOwner) : TkvCustomButtonControl(AOwner) {}

  TkvsCtrlState GetCtrlState() override;
  bool GetGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue, uint8_t& AGlowSize) override;

  // Where the glyph goes: the 18 pixels at the reading start.
  TRect GlyphRect() const;

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  virtual void DrawGlyph(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State) = 0;
  // Runs Body with FClickDisabled set (and gives it back), unless it is set already.
  template <class F>
  bool Guarded(F Body);

  bool FClickDisabled = false;
};

class TkvCheckBox : public TkvCustomToggle {
  KV_CLASS(TkvCheckBox, TkvCustomToggle)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  explicit TkvCheckBox(TComponent* AOwner) : TkvCustomToggle(AOwner) {}

  TCheckBoxState State() const { return FState; }
  // A change repaints and fires one click.
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // Checked is State seen as a Boolean: descriptions keep State (a stored Checked would turn a
  // grayed box unchecked when read back).
  bool CheckedStored() const { return false; }

  // Advances the state (unchecked, grayed when allowed, checked, unchecked), then clicks.
  void ButtonClick() override;

protected:
  void DrawGlyph(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State) override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TkvRadioButton : public TkvCustomToggle {
  KV_CLASS(TkvRadioButton, TkvCustomToggle)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  explicit TkvRadioButton(TComponent* AOwner) : TkvCustomToggle(AOwner) {}

  bool Checked() const { return FChecked; }
  // Checking releases the checked radio buttons of the same parent (without their clicks);
  // a change repaints and fires one click.
  void SetChecked(bool Value);

  // Checks the button, then clicks; a checked one only clicks.
  void ButtonClick() override;

protected:
  void DrawGlyph(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State) override;

private:
  bool FChecked = false;
};

template <class F>
bool TkvCustomToggle::Guarded(F Body) {
  if (FClickDisabled) return false;
  FClickDisabled = true;
  TAliveGuard alive = AliveGuard();
  try {
    Body();
  } catch (...) {
    if (alive) FClickDisabled = false;
    throw;
  }
  if (alive) FClickDisabled = false;
  return static_cast<bool>(alive);
}

}  // namespace kalvora
