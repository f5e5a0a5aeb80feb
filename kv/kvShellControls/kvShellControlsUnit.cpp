// Unit kvShellControls: every class of the unit, listed so that the registry has them whatever
// the linker keeps, and the unit's start-up. A new class is added here (and its header to
// kvShellControls.h).
#include "kv/kvShellControls/kvShellControls.h"

namespace kalvora {

namespace {
// The unit's start-up: the desktop object (and with it the desktop's interface) and the lock
// exist from here on. The shell views' style hooks are registered here.
void StartShellControls() {
  ShellLock();
  DesktopShellFolder();
  RegisterShellListViewStyleHooks();
  RegisterShellComboBoxStyleHooks();
}
}  // namespace

const TUnit& kvShellControlsUnit() {
  static const TUnit unit("kvShellControls", {&kvControlsUnit()}, UnitClasses<
    // kvShellFolders.h
    TkvShellFolder,
    // kvShellListView.h
    TkvCustomShellListView, TkvShellListView,
    // kvShellTreeView.h
    TkvCustomShellTreeView, TkvShellTreeView,
    // kvShellComboBox.h
    TkvCustomShellComboBox, TkvShellComboBox,
    // kvShellChangeNotifier.h
    TkvCustomShellChangeNotifier, TkvShellChangeNotifier>(),
    &StartShellControls);
  return unit;
}

}  // namespace kalvora
