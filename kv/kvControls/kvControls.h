#pragma once
// Unit kvControls: glow settings, the base custom controls and the standard controls (the
// calculator edit, the colour button and the font pickers are the unit kvExtControls). The
// umbrella header of the unit: it includes every public header of the unit and starts the unit
// (platform/core/unit.h), so a program that includes it and links kvControls can create every
// class of the unit by name, whatever its linker keeps. A new control family's header is added
// here, and its classes to kvControlsUnit.cpp.
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxHooks.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvGalleryMenu.h"
#include "kv/kvControls/kvGlowEffect.h"
#include "kv/kvControls/kvGroups.h"
#include "kv/kvControls/kvListBoxes.h"
#include "kv/kvControls/kvMemo.h"
#include "kv/kvControls/kvPageControl.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvPasswordEdit.h"
#include "kv/kvControls/kvTreeViews.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "kv/kvUtils/kvUtils.h"
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& kvControlsUnit();
}  // namespace kalvora

KV_USES_UNIT(kvControlsUnit)
