#pragma once
// Unit kvExtControls: the extended controls, the calculator edit, the colour button and the font
// list and font combo box. The umbrella header of the unit: it includes every public header of
// the unit and starts the unit (platform/core/unit.h), so a program that includes it and links
// kvExtControls can create every class of the unit by name, whatever its linker keeps. A new
// control family's header is added here, and its classes to kvExtControlsUnit.cpp.
#include "kv/kvControls/kvControls.h"
#include "kv/kvExtControls/kvCalcEdit.h"
#include "kv/kvExtControls/kvColorButton.h"
#include "kv/kvExtControls/kvFontLists.h"
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& kvExtControlsUnit();
}  // namespace kalvora

KV_USES_UNIT(kvExtControlsUnit)
