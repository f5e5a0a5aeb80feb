#pragma once
// Unit kvShellControls: the shell folder model the shell views stand on and the change
// notifier. The umbrella header of the unit: it includes every public header of the unit and
// starts the unit (platform/core/unit.h), so a program that includes it and links
// kvShellControls has the desktop object and the unit's lock ready. A new header is added here, and its classes to
// kvShellControlsUnit.cpp.
#include "kv/kvControls/kvControls.h"
#include "kv/kvShellControls/kvShellChangeNotifier.h"
#include "kv/kvShellControls/kvShellComboBox.h"
#include "kv/kvShellControls/kvShellFolders.h"
#include "kv/kvShellControls/kvShellListView.h"
#include "kv/kvShellControls/kvShellTreeView.h"
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& kvShellControlsUnit();
}  // namespace kalvora

KV_USES_UNIT(kvShellControlsUnit)
