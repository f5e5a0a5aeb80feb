// Unit kvAdvancedControls: every class of the unit, listed so that the registry has them
// whatever the linker keeps. A new control's classes are added here (and its header to
// kvAdvancedControls.h).
#include "kv/kvAdvancedControls/kvAdvancedControls.h"

namespace kalvora {

const TUnit& kvAdvancedControlsUnit() {
  static const TUnit unit("kvAdvancedControls", {&kvControlsUnit()}, UnitClasses<
    // kvAdvancedControl.h
    TkvScrollBar, TkvScrollBarStyleHook, TkvAdvancedCustomControl, TkvAdvancedScrollingControl,
    // kvButtonsBar.h
    TkvButtonBarEntry, TkvButtonBarItem, TkvButtonBarItems, TkvButtonBarSection, TkvButtonBarSections,
    TkvSectionButton, TkvSectionItem, TkvButtonsBar,
    // kvGallery.h
    TkvGalleryItem, TkvGalleryItems, TkvGalleryDropDownButton, TkvPopupGallery, TkvGallery,
    // kvLinkBar.h
    TkvLinkBarItem, TkvLinkBarItems, TkvLinkBar,
    // kvAdvancedItems.h
    TkvAdvancedItem, TkvAdvancedItemsControl,
    // kvAdvancedListBox.h
    TkvListBoxButton, TkvListBoxProgressBar, TkvAdvancedListItem, TkvAdvancedListItems, TkvAdvancedListBox,
    TkvAdvancedPopupListBox,
    // kvAdvancedComboBox.h
    TkvAdvancedCustomCombo, TkvAdvancedCustomComboBox, TkvAdvancedComboBox,
    // kvGridView.h
    TkvCellItemsControl, TkvGridViewItem, TkvGridViewItems, TkvGridView, TkvPopupGridView,
    TkvGridViewCustomComboBox, TkvGridViewComboBox,
    // kvHorzListBox.h
    TkvHorzItem, TkvHorzItems, TkvHorzListBox>());
  return unit;
}

}  // namespace kalvora
