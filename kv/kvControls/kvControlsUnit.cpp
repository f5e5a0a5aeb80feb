// Unit kvControls: every class of the unit, listed so that the registry has them whatever the
// linker keeps. A new control's classes are added here (and its header to kvControls.h).
#include "kv/kvControls/kvControls.h"
#include "platform/widgets/widgetsunit.h"

namespace kalvora {

namespace {
// The unit's start-up: the style hooks of the styled combo boxes and list views.
void RegisterStyleHooks() {
  RegisterComboBoxStyleHooks();
  RegisterListViewStyleHooks();
}
}  // namespace

const TUnit& kvControlsUnit() {
  static const TUnit unit("kvControls", {&kvUtilsUnit(), &kvImageCollectionUnit(), &WidgetsUnit()}, UnitClasses<
    // kvGlowEffect.h
    TkvGlowEffect, TkvButtonGlowEffect,
    // kvCustomControl.h
    TkvCustomControl, TkvCustomActiveControl,
    // kvButtons.h, kvCheckBoxes.h
    TkvCustomButtonControl, TkvButton, TkvCustomToggle, TkvCheckBox, TkvRadioButton,
    // kvPanels.h
    TkvPanel, TkvGroupBox, TkvLabel,
    // kvGroups.h
    TkvGroupButton, TkvCheckGroupButton, TkvCustomButtonGroup, TkvCustomRadioGroup, TkvRadioGroup,
    TkvCustomCheckGroup, TkvCheckGroup,
    // kvEdits.h
    TkvEditButton, TkvCustomEdit, TkvEdit, TkvNumericEdit,
    // kvGalleryMenu.h
    TkvGalleryMenuItem, TkvGalleryMenuItems, TkvGalleryMenu, TkvGalleryMenuPopupWindow,
    // kvListBoxes.h, kvComboBoxes.h, kvComboBoxHooks.h
    TkvCustomListBox, TkvListBox, TkvCheckListBox, TkvColorListBox, TkvCustomComboBox, TkvComboBox,
    TkvColorBox, TkvCustomComboBoxEx, TkvComboBoxEx, TkvComboBoxStyleHook, TkvComboBoxExStyleHook,
    // kvPageControl.h
    TkvPageControl, TkvTabSheet,
    // kvPasswordEdit.h
    TkvPasswordEdit,
    // kvTreeViews.h, kvMemo.h
    TkvCustomTreeView, TkvTreeView, TkvCustomListView, TkvListView, TkvListViewStyleHook, TkvMemo>(),
    &RegisterStyleHooks);
  return unit;
}

}  // namespace kalvora
