#pragma once
// Links between the ATK objects and the bridge that owns them. Not for users of the layer.
#include <atk/atk.h>

#include <functional>
#include <vector>

#include "platform/controls/accessible.h"

namespace kalvora {
class TControl;

namespace kvacc {

// The application's object (ItemApplication), a control's (ItemControl) or an item's (>= 0).
constexpr int ItemApplication = -2;
constexpr int ItemControl = -1;

struct KvAccessible {
  AtkObject Parent;
  TControl* Control;  // null once the control is gone (the object is then defunct)
  int Item;
};

// Which ATK interfaces an object implements.
enum TIfaceBits : unsigned {
  ifComponent = 1, ifAction = 2, ifText = 4, ifEditableText = 8, ifValue = 16, ifSelection = 32,
};
AtkObject* NewAccessible(TControl* Control, int Item, unsigned Interfaces);
// Makes the interfaces' signals exist (they are made with the first class that implements them),
// before the desktop bridge asks for them by name.
void EnsureInterfaceTypes();
// Replaces the toolkit hooks of AtkUtil: the root object, the name, global event listeners.
void InstallAtkUtil();
KvAccessible* Kv(AtkObject* Object);

// Provided by the bridge.
AtkObject* ObjectOf(TControl* Control);
AtkObject* ItemOf(TControl* Control, int Item);
AtkObject* ApplicationObject();
// The children a control shows: its visible child controls, then its items.
void ChildControls(const TControl* Control, std::vector<TControl*>& Out);
std::vector<TControl*> TopLevelControls();
// Runs Request from the message loop while Control still exists.
void Defer(TControl* Control, std::function<void(TControl*)> Request);
const char* ApplicationName();

}  // namespace kvacc
}  // namespace kalvora
