#pragma once
// The accessibility bridge: the controls' accessibility model (platform/controls/accessible.h)
// exported as ATK objects, which the desktop's ATK bridge publishes on the session's
// accessibility bus (AT-SPI 2).
//
// The application starts the bridge when it runs (StartAccessibility): only when the session
// has an accessibility bus (AT_SPI_BUS_ADDRESS, or the bus's name owned on the session bus;
// KV_ACCESSIBILITY=0 turns it off, =1 asks for it even on the headless back end). Without a
// bus nothing is loaded or connected and the framework's hooks cost one null test each.
//
// Changes are gathered as controls repaint and compared once per turn of the message loop,
// before it waits; the events (focus, states, name, value, text, caret, children) follow from
// the differences. The bus's GLib main context runs inside the framework's loop: a helper
// thread polls its descriptors while the loop waits and wakes the loop when they are ready.
#include "platform/core/unit.h"

typedef struct _AtkObject AtkObject;

namespace kalvora {

class TControl;

// The unit of kv_access: installs the starter that StartAccessibility calls.
const TUnit& AccessUnit();

// Whether the session has an accessibility bus now (no connection is made without one).
bool AccessibilityBusPresent();

// Installs the bridge without connecting to any bus (tests inspect the objects in process);
// returns false when a bridge is installed already. Connect true also loads the desktop's ATK
// bridge and registers the application on the bus.
bool InstallAccessibilityBridge(bool Connect);
// Removes the bridge installed by InstallAccessibilityBridge(false) (tests).
void RemoveAccessibilityBridge();
// Compares what changed since the last call and sends the events (the loop does this before
// it waits).
void FlushAccessibility();
// The ATK object of a control (created on demand; the bridge keeps a reference), of an item of
// it, and of the application. Null without a bridge.
AtkObject* AccessibleObject(TControl* Control);
AtkObject* AccessibleItemObject(TControl* Control, int Item);
AtkObject* AccessibleApplicationObject();
// Runs the actions and changes that assistive technology asked for (they wait for the message
// loop so that a handler may open a modal window without stopping the bus).
void RunPendingAccessibleRequests();

}  // namespace kalvora
