// Unit kvExtControls: every class of the unit, listed so that the registry has them whatever the
// linker keeps, and the unit's start-up: the font combo box is painted under a custom style by
// the combo box style hook. A new control's classes are added here (and its header to
// kvExtControls.h).
#include "kv/kvExtControls/kvExtControls.h"

namespace kalvora {

namespace {
void RegisterStyleHooks() { TCustomStyleEngine::RegisterStyleHook<TkvFontComboBox, TkvComboBoxStyleHook>(); }
}  // namespace

const TUnit& kvExtControlsUnit() {
  static const TUnit unit("kvExtControls", {&kvControlsUnit()}, UnitClasses<
    // kvColorButton.h
    TkvColorButton,
    // kvCalcEdit.h
    TCalcButton, TCalculatorPanel, TkvPopupCalculatorForm, TkvCalcEdit,
    // kvFontLists.h
    TkvFontListBox, TkvFontComboBox>(),
    &RegisterStyleHooks);
  return unit;
}

}  // namespace kalvora
