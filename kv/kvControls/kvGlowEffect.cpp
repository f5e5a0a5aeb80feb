/*
 * Implements the glow settings' readers, setters and assignment, and registers their published
 * properties. Each setter goes through Store, which writes only a differing value and says whether
 * it did. A difference is then announced through Changed, or directly for Enabled. Assign copies
 * the fields through CopyCommon and CopyOwn inside AssignWith, which compares Enabled before and
 * after so that at most one OnChange follows. GetGlowParams picks the colour, opacity and size
 * that a button draws for a given state.
 */
#include "kv/kvControls/kvGlowEffect.h"

#include "kv/kvUtils/kvColors.h"

namespace kalvora {

// Color and AlphaValue are read through their Stored getters, so a description keeps the raw
// values rather than the style-mapped colour or the reduced classic-look opacity. The defaults
// given here equal the field initialisers.
KV_IMPLEMENT_CLASS(TkvGlowEffect) {
  r.Prop("Enabled", &TkvGlowEffect::Enabled, &TkvGlowEffect::SetEnabled, false);
  r.Color("Color", &TkvGlowEffect::StoredColor, &TkvGlowEffect::SetColor, clHighlight);
  r.Prop("AlphaValue", &TkvGlowEffect::StoredAlphaValue, &TkvGlowEffect::SetAlphaValue, 255);
  r.Prop("GlowSize", &TkvGlowEffect::GlowSize, &TkvGlowEffect::SetGlowSize, 7);
  r.Prop("Intensive", &TkvGlowEffect::Intensive, &TkvGlowEffect::SetIntensive, true);
  r.Prop("Offset", &TkvGlowEffect::Offset, &TkvGlowEffect::SetOffset, 0);
  r.Prop("StyleColors", &TkvGlowEffect::StyleColors, &TkvGlowEffect::SetStyleColors, true);
  r.Event("OnChange", &TkvGlowEffect::OnChange);
}

// The three state colours default to clNone, which GetGlowParams reads as "use Color".
KV_IMPLEMENT_CLASS(TkvButtonGlowEffect) {
  r.Color("HotColor", &TkvButtonGlowEffect::StoredHotColor, &TkvButtonGlowEffect::SetHotColor, clNone);
  r.Color("PressedColor", &TkvButtonGlowEffect::StoredPressedColor, &TkvButtonGlowEffect::SetPressedColor, clNone);
  r.Color("FocusedColor", &TkvButtonGlowEffect::StoredFocusedColor, &TkvButtonGlowEffect::SetFocusedColor, clNone);
  r.Prop("PressedAlphaValue", &TkvButtonGlowEffect::StoredPressedAlphaValue,
         &TkvButtonGlowEffect::SetPressedAlphaValue, 255);
  r.Prop("PressedGlowSize", &TkvButtonGlowEffect::PressedGlowSize, &TkvButtonGlowEffect::SetPressedGlowSize, 7);
  r.Prop("States", &TkvButtonGlowEffect::States, &TkvButtonGlowEffect::SetStates,
         TkvsCtrlStates{kvsHot, kvsPressed, kvsFocused});
}

// ---- TkvGlowEffect ----

bool TkvGlowEffect::ClassicLook() { return !IsCustomStyle() && !ThemesOn(); }

TColor TkvGlowEffect::StyledColor(TColor Value) const {
  return FStyleColors && IsCustomStyle() ? GetStyleSystemColor(Value) : Value;
}

// While the glow is disabled a setting change raises nothing; SetEnabled does not go through here,
// so toggling is always announced.
void TkvGlowEffect::Changed() {
  if (FEnabled) OnChange(this);
}

// Example: a disabled glow assigned from an enabled source raises one OnChange because Enabled
// flipped. Two disabled glows that differ only in colour raise none, since changed is true but
// FEnabled is false.
template <class F>
void TkvGlowEffect::AssignWith(F Copy) {
  const bool wasEnabled = FEnabled;
  const bool changed = Copy();
  if (FEnabled != wasEnabled || (changed && FEnabled)) OnChange(this);
}

bool TkvGlowEffect::CopyCommon(const TkvGlowEffect& Source) {
  // |= does not short-circuit, so every Store runs and all seven fields are copied even after the
  // first difference.
  bool changed = Store(FEnabled, Source.FEnabled);
  changed |= Store(FColor, Source.FColor);
  changed |= Store(FAlphaValue, Source.FAlphaValue);
  changed |= Store(FGlowSize, Source.FGlowSize);
  changed |= Store(FIntensive, Source.FIntensive);
  changed |= Store(FOffset, Source.FOffset);
  changed |= Store(FStyleColors, Source.FStyleColors);
  return changed;
}

void TkvGlowEffect::Assign(const TPersistent* Source) {
  if (auto* g = dynamic_cast<const TkvGlowEffect*>(Source)) {
    // Self-assignment is skipped outright; any other kind of source falls through to the inherited
    // Assign.
    if (g != this) AssignWith([&] { return CopyCommon(*g); });
    return;
  }
  inherited::Assign(Source);
}

void TkvGlowEffect::SetEnabled(bool Value) {
  if (Store(FEnabled, Value)) OnChange(this);
}

TColor TkvGlowEffect::Color() const { return StyledColor(FColor); }

void TkvGlowEffect::SetColor(TColor Value) {
  if (Store(FColor, Value)) Changed();
}

uint8_t TkvGlowEffect::AlphaValue() const {
  // This tests the stored colour, not the style-mapped one. Example: clHighlight with 255 stored
  // reads 175 in the classic look; 170 stored reads 170, because only values above 170 are
  // lowered.
  if (FColor == clHighlight && FAlphaValue > 170 && ClassicLook()) return static_cast<uint8_t>(FAlphaValue - 80);
  return FAlphaValue;
}

void TkvGlowEffect::SetAlphaValue(uint8_t Value) {
  if (Store(FAlphaValue, Value)) Changed();
}

void TkvGlowEffect::SetGlowSize(uint8_t Value) {
  if (Store(FGlowSize, Value)) Changed();
}

void TkvGlowEffect::SetIntensive(bool Value) {
  if (Store(FIntensive, Value)) Changed();
}

void TkvGlowEffect::SetOffset(uint8_t Value) {
  if (Store(FOffset, Value)) Changed();
}

void TkvGlowEffect::SetStyleColors(bool Value) {
  if (Store(FStyleColors, Value)) Changed();
}

// ---- TkvButtonGlowEffect ----

bool TkvButtonGlowEffect::CopyOwn(const TkvButtonGlowEffect& Source) {
  bool changed = Store(FHotColor, Source.FHotColor);
  changed |= Store(FPressedColor, Source.FPressedColor);
  changed |= Store(FFocusedColor, Source.FFocusedColor);
  changed |= Store(FPressedAlphaValue, Source.FPressedAlphaValue);
  changed |= Store(FPressedGlowSize, Source.FPressedGlowSize);
  changed |= Store(FStates, Source.FStates);
  return changed;
}

void TkvButtonGlowEffect::Assign(const TPersistent* Source) {
  if (auto* b = dynamic_cast<const TkvButtonGlowEffect*>(Source)) {
    if (b != this) AssignWith([&] {
        // The two copies are separate statements so that both run; writing CopyCommon(*b) ||
        // CopyOwn(*b) would skip the state settings whenever a common one differed.
        bool common = CopyCommon(*b);
        bool own = CopyOwn(*b);
        return common || own;
      });
    return;
  }
  inherited::Assign(Source);
}

void TkvButtonGlowEffect::SetHotColor(TColor Value) {
  if (Store(FHotColor, Value)) Changed();
}

void TkvButtonGlowEffect::SetPressedColor(TColor Value) {
  if (Store(FPressedColor, Value)) Changed();
}

void TkvButtonGlowEffect::SetFocusedColor(TColor Value) {
  if (Store(FFocusedColor, Value)) Changed();
}

uint8_t TkvButtonGlowEffect::PressedAlphaValue() const {
  // Example: a stored pressed opacity of 255 reads 205 in the classic look; 200 stays 200.
  if (FPressedColor == clHighlight && FPressedAlphaValue > 200 && ClassicLook())
    return static_cast<uint8_t>(FPressedAlphaValue - 50);
  return FPressedAlphaValue;
}

void TkvButtonGlowEffect::SetPressedAlphaValue(uint8_t Value) {
  if (Store(FPressedAlphaValue, Value)) Changed();
}

void TkvButtonGlowEffect::SetPressedGlowSize(uint8_t Value) {
  if (Store(FPressedGlowSize, Value)) Changed();
}

void TkvButtonGlowEffect::SetStates(TkvsCtrlStates Value) {
  if (Store(FStates, Value)) Changed();
}

bool TkvButtonGlowEffect::GetGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue,
                                        uint8_t& AGlowSize) const {
  // The outputs are filled even when State is not in States, so a caller gets usable values
  // whatever the result.
  switch (State) {
    case kvsHot: AColor = HotColor(); break;
    case kvsPressed: AColor = PressedColor(); break;
    case kvsFocused: AColor = FocusedColor(); break;
    default: AColor = Color(); break;
  }
  if (AColor == clNone) AColor = Color();
  if (State == kvsPressed) {
    AGlowSize = PressedGlowSize();
    AAlphaValue = PressedAlphaValue();
  } else {
    AGlowSize = GlowSize();
    AAlphaValue = AlphaValue();
    // A right shift halves the opacity, for example 255 becomes 127 and 175 becomes 87.
    if (State == kvsDisabled) AAlphaValue = static_cast<uint8_t>(AAlphaValue >> 1);
  }
  return FStates.Contains(State);
}

}  // namespace kalvora
