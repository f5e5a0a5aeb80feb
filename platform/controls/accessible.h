#pragma once
// What assistive technology (screen readers, magnifiers, test drivers) learns about a control.
//
// Every control describes itself through a few virtuals of TControl: GetAccessible (role,
// name, description, states, actions), GetAccessibleText / GetAccessibleValue for controls
// that hold text or a number, and the item virtuals for controls whose rows, nodes, tabs or
// cells are objects of their own. The base classes answer for most controls (a windowed
// control is a panel, a form a frame, caption and hint give name and description, enabling,
// visibility and focus give the states); a control family overrides only where it differs.
//
// The model knows nothing of the desktop's accessibility protocol: a bridge (platform/access)
// turns it into the desktop's objects and events. The bridge learns of changes through
// AccessibilityChanged, which the framework calls where controls change (invalidation is the
// signal: a control whose state changes repaints); with no bridge installed every such call
// is one test of a null pointer.
#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/core/strings.h"

namespace kalvora {

class TControl;
class TWinControl;

enum class TAccRole : uint8_t {
  Unknown, Application, Frame, Dialog, Window, Panel, Filler, Grouping, Label, Image, Separator,
  PushButton, ToggleButton, CheckBox, RadioButton, Text, PasswordText, SpinButton, ComboBox,
  List, ListItem, Tree, TreeItem, Table, TableCell, PageTabList, PageTab, ToolBar, Menu,
  MenuItem, CheckMenuItem, RadioMenuItem, ProgressBar, ScrollBar, Slider, Link, Header,
  ColumnHeader, StatusBar, ColorChooser,
};
// The name of a role as the tests and the tools print it ("push button").
const char* AccRoleName(TAccRole Role);

// States, a bit set.
enum TAccState : uint32_t {
  asEnabled = 1u << 0,
  asFocusable = 1u << 1,
  asFocused = 1u << 2,
  asCheckable = 1u << 3,
  asChecked = 1u << 4,
  asPressed = 1u << 5,
  asSelectable = 1u << 6,
  asSelected = 1u << 7,
  asExpandable = 1u << 8,
  asExpanded = 1u << 9,
  asVisible = 1u << 10,
  asShowing = 1u << 11,
  asEditable = 1u << 12,
  asReadOnly = 1u << 13,
  asMultiLine = 1u << 14,
  asSingleLine = 1u << 15,
  asIndeterminate = 1u << 16,
  asMultiSelectable = 1u << 17,
  asDefault = 1u << 18,
  asHorizontal = 1u << 19,
  asVertical = 1u << 20,
  asActive = 1u << 21,
  asModal = 1u << 22,
  asHasPopup = 1u << 23,
};
using TAccStates = uint32_t;

// Actions, a bit set; the action names are those clients see ("press", "toggle", ...).
enum TAccAction : uint32_t {
  aaPress = 1u << 0,     // buttons: click
  aaToggle = 1u << 1,    // check boxes, radio buttons, toggle buttons
  aaExpand = 1u << 2,    // tree nodes, combo boxes, drop-down buttons: open or close
  aaActivate = 1u << 3,  // items: do what a click (or Enter) on the item does
};
using TAccActions = uint32_t;
constexpr int AccActionCount = 4;
const char* AccActionName(TAccAction Action);
const char* AccActionDescription(TAccAction Action);

// One control or item as assistive technology sees it. Bounds are in the client coordinates
// of the control (items) and filled in by the framework for controls.
struct TAccessibleInfo {
  TAccRole Role = TAccRole::Unknown;
  String Name;
  String Description;
  TAccStates States = 0;
  TAccActions Actions = 0;
  TRect Bounds;
  // Depth of a tree node (1: a root node); 0 elsewhere.
  int Level = 0;
};

// Text a control holds; offsets count code points. A protected text (password) reports its
// length only: Text is empty and Protected set.
struct TAccessibleText {
  String Text;
  int Caret = 0;
  int SelStart = 0, SelEnd = 0;
  bool Protected = false;
  bool Editable = false;
};

struct TAccessibleValue {
  double Value = 0, Minimum = 0, Maximum = 0, Step = 0;
  // How the control shows it ("42.5").
  String Text;
};

// The overrides a control with items declares in its class: its own description, the items'
// number, descriptions and current one, their selection and their actions.
#define KV_ACCESSIBLE_ITEMS                                                  \
  void GetAccessible(TAccessibleInfo& Info) const override;                 \
  int AccessibleItemCount() const override;                                  \
  bool GetAccessibleItem(int Index, TAccessibleInfo& Info) const override;   \
  int AccessibleCurrentItem() const override;                                \
  bool SetAccessibleItemSelected(int Item, bool Selected) override;          \
  bool DoAccessibleAction(int Item, TAccAction Action) override;

// The change a control reports to the bridge.
enum class TAccChange : uint8_t {
  Changed,    // something of the control or its items may differ: compare at the next idle
  Destroyed,  // the control goes away: forget it now
};

// The bridge: installed by platform/access when the session has an accessibility bus.
class TAccessibilityBridge {
public:
  virtual ~TAccessibilityBridge() = default;
  virtual void ControlChanged(TControl* Control, TAccChange Change) = 0;
  // The application is about to wait for messages / has stopped waiting.
  virtual void BeforeWait() = 0;
  virtual void AfterWait() = 0;
};

// The installed bridge (null: none).
TAccessibilityBridge* AccessibilityBridge();
void SetAccessibilityBridge(TAccessibilityBridge* Bridge);
// Starts the bridge that platform/access registered (once; no bus, no bridge). Called by the
// application when it starts.
void StartAccessibility();
using TAccessibilityStarter = TAccessibilityBridge* (*)();
void SetAccessibilityStarter(TAccessibilityStarter Starter);

// Tells the bridge that a control changed (no bridge: nothing).
inline void AccessibilityChanged(TControl* Control, TAccChange Change = TAccChange::Changed) {
  if (TAccessibilityBridge* b = AccessibilityBridge()) b->ControlChanged(Control, Change);
}

// The name a control shows assistive technology: its own, else the caption of the label whose
// FocusControl it is (searched in its form), else empty.
String AccessibleNameOf(const TControl* Control);
// The control's description with its bounds on the screen and states the framework knows
// (showing, focused) completed.
TAccessibleInfo AccessibleInfoOf(const TControl* Control);
// Strips the accelerator marks of a caption ("&Open" -> "Open", "&&" -> "&").
String StripAccelChars(const String& Caption);

}  // namespace kalvora
