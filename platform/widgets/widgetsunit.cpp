// The classes of kv_widgets, listed so that the registry has them whatever the linker keeps. A
// class added to the layer is added here.
#include "platform/widgets/widgetsunit.h"

#include "platform/access/access.h"
#include "platform/controls/controlsunit.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/colorlists.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/header.h"
#include "platform/widgets/itemcontrol.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/updown.h"
#include "platform/widgets/widgethooks.h"

namespace kalvora {

// Builds the "kv_widgets" unit once, as a function-local static, and returns that same object on
// every call. Its dependencies are the controls and access units, and the class list comes from
// the UnitClasses template over the widget types.
const TUnit& WidgetsUnit() {
  // ControlsUnit() and AccessUnit() run while this static is being initialized, so both units
  // exist before this one. C++ initializes the static exactly once, even when the first calls
  // happen concurrently.
  static const TUnit unit("kv_widgets", {&ControlsUnit(), &AccessUnit()}, UnitClasses<
    TCustomEdit, TEdit, TCustomMaskEdit, TMaskEdit, TCustomMemo, TMemo, TScrollBar, TCustomUpDown,
    TUpDown, THeaderSection, THeaderSections, THeaderControl, TCustomTabControl, TTabControl,
    TTabSheet, TPageControl, TCustomItemControl, TCustomListControl, TCustomListBox, TListBox, TCheckListBox, TCustomComboBox, TComboBox,
    TComboExItem, TComboExItems, TCustomComboBoxEx, TComboBoxEx, TTreeNode, TTreeNodes,
    TCustomTreeView, TTreeView, TIconOptions, TListColumn, TListColumns, TListItem, TListItems,
    TCustomListView, TListView, TMouseTrackControlStyleHook, TScrollingStyleHook,
    TScrollBarStyleHook, TComboBoxExStyleHook, TListViewStyleHook, TCustomColorListBox, TColorListBox,
    TCustomColorBox, TColorBox>());
  // The reference stays valid for the rest of the program, because it refers to a static and not
  // to a temporary.
  return unit;
}

}  // namespace kalvora
