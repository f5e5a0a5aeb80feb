#pragma once
// Unit kvAdvancedControls: the advanced item controls over their common base. The umbrella
// header of the unit: it includes every public header of the unit and starts the unit
// (platform/core/unit.h), so a program that includes it and links kvAdvancedControls can
// create every class of the unit by name, whatever its linker keeps. A new control family's
// header is added here, and its classes to kvAdvancedControlsUnit.cpp.
#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"
#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "kv/kvAdvancedControls/kvButtonsBar.h"
#include "kv/kvAdvancedControls/kvGallery.h"
#include "kv/kvAdvancedControls/kvGridView.h"
#include "kv/kvAdvancedControls/kvHorzListBox.h"
#include "kv/kvAdvancedControls/kvAdvancedItems.h"
#include "kv/kvAdvancedControls/kvAdvancedListBox.h"
#include "kv/kvAdvancedControls/kvLinkBar.h"
#include "kv/kvControls/kvControls.h"
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& kvAdvancedControlsUnit();
}  // namespace kalvora

KV_USES_UNIT(kvAdvancedControlsUnit)
