// The bridge: keeps one ATK object per control that assistive technology has seen, compares
// what changed once per turn of the message loop and sends the events, and starts the
// desktop's ATK bridge when the session has an accessibility bus.
#include <dbus/dbus.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/access/access.h"
#include "platform/access/glibloop.h"
#include "platform/access/internal.h"
#include "platform/controls/application.h"
#include "platform/controls/controlsunit.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/controls/wincontrol.h"
#include "platform/windows/backend.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

namespace kvacc {
namespace {

// What was last reported of a control.
struct TEntry {
  // The ATK object that stands for the control. It holds one reference, which Release drops.
  AtkObject* Object = nullptr;
  TAccessibleInfo Info;
  // The visible child controls as last reported, in order. A child's position here is the index
  // sent with children-changed.
  std::vector<TControl*> Children;
  int ItemCount = 0;
  // The index of the current item as last told. It starts at -1, and CompareCurrentItem only
  // announces an index between 0 and ItemCount - 1.
  int Current = -1;
  // Objects made on demand for item indices, each holding one reference. They are all dropped and
  // marked defunct when the item count changes.
  std::unordered_map<int, AtkObject*> Items;
  // The states last told for each item in Items, used as the baseline for the next comparison.
  std::unordered_map<int, TAccStates> ItemStates;
  bool HasText = false;
  TAccessibleText Text;
  bool HasValue = false;
  TAccessibleValue Value;
};

// Each flag is paired with the ATK state it drives, and asEnabled drives both ENABLED and
// SENSITIVE. asFocused is left out because CompareFocus tells focus.
const std::pair<TAccStates, AtkStateType> kEventStates[] = {
  {asEnabled, ATK_STATE_ENABLED}, {asEnabled, ATK_STATE_SENSITIVE}, {asChecked, ATK_STATE_CHECKED},
  {asPressed, ATK_STATE_PRESSED}, {asSelected, ATK_STATE_SELECTED}, {asExpanded, ATK_STATE_EXPANDED},
  {asVisible, ATK_STATE_VISIBLE}, {asShowing, ATK_STATE_SHOWING}, {asIndeterminate, ATK_STATE_INDETERMINATE},
  {asActive, ATK_STATE_ACTIVE}, {asEditable, ATK_STATE_EDITABLE},
};

// More item changes than this are told as one "visible data changed" instead of one event each.
constexpr int kItemEventLimit = 64;

// Every control gets component and action. Text, editable text and value are added when the
// control answers those queries. Selection is added for the listed container roles.
unsigned InterfacesOf(TControl* Control) {
  unsigned bits = ifComponent | ifAction;
  TAccessibleText text;
  if (Control->GetAccessibleText(text)) bits |= ifText | (text.Editable ? ifEditableText : 0u);
  TAccessibleValue value;
  if (Control->GetAccessibleValue(value)) bits |= ifValue;
  TAccessibleInfo info;
  Control->GetAccessible(info);
  switch (info.Role) {
    case TAccRole::List: case TAccRole::Tree: case TAccRole::Table: case TAccRole::PageTabList:
    case TAccRole::ComboBox: case TAccRole::ToolBar: case TAccRole::Menu:
      bits |= ifSelection;
      break;
    default: break;
  }
  return bits;
}

// A state change is sent only for flags that differ. For example, old = asEnabled and now =
// asEnabled|asChecked sends CHECKED = true and nothing else.
void EmitState(AtkObject* o, TAccStates old, TAccStates now) {
  for (const auto& [bit, state] : kEventStates)
    if ((old ^ now) & bit) atk_object_notify_state_change(o, state, (now & bit) != 0);
}

// The single live bridge is reached through Instance. Changes are only marked as they happen and
// are told together in Flush, which BeforeWait calls before the loop sleeps.
class TAtkBridge final : public TAccessibilityBridge {
public:
  // Connected: the desktop's bridge talks to a bus, so GLib's context runs inside our loop.
  explicit TAtkBridge(bool Connected) {
    // A hidden window gives deferred requests a turn of the message loop. All other messages take
    // the default handling.
    FWindow = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == kRunRequests) RunRequests();
      else m.Result = DefWindowProc(FWindow, m.Msg, m.WParam, m.LParam);
    });
    // Changed native windows are only collected here and are mapped to controls in Flush.
    SetWindowChangeObserver([](HWND w) { Instance->FDirtyWindows.insert(w); });
    // The GLib loop exists only when the desktop's bridge was connected, so BeforeWait and
    // AfterWait check for it.
    if (Connected) FLoop = std::make_unique<TGLibLoop>(FWindow);
  }

  // The observer goes first so that nothing marks windows during teardown. Resetting the loop ends
  // its helper thread before the entries' objects are released.
  ~TAtkBridge() override {
    SetWindowChangeObserver(nullptr);
    FLoop.reset();
    for (auto& [c, e] : FEntries) Release(e, true);
    if (FApplication) g_object_unref(FApplication);
    DeallocateHWnd(FWindow);
  }

  static TAtkBridge* Instance;

  // Any change other than Changed means the control is going away. Every reference to it is
  // dropped at once, because the pointer cannot be used later.
  void ControlChanged(TControl* Control, TAccChange Change) override {
    if (Change == TAccChange::Changed) {
      FDirty.insert(Control);
      return;
    }
    FDirty.erase(Control);
    if (FFocus == Control) FFocus = nullptr;
    FPopups.erase(std::remove(FPopups.begin(), FPopups.end(), Control), FPopups.end());
    auto it = FEntries.find(Control);
    if (it == FEntries.end()) return;
    TEntry e = std::move(it->second);
    FEntries.erase(it);
    // Tell the parent now: the control's pointer means nothing after this.
    TControl* parent = Control->Parent();
    auto pit = parent ? FEntries.find(parent) : FEntries.end();
    if (pit != FEntries.end()) {
      auto& kids = pit->second.Children;
      auto k = std::find(kids.begin(), kids.end(), Control);
      if (k != kids.end()) {
        auto index = static_cast<guint>(k - kids.begin());
        kids.erase(k);
        g_signal_emit_by_name(pit->second.Object, "children-changed::remove", index, e.Object);
      }
    }
    Release(e, true);
  }

  void BeforeWait() override {
    Flush();
    if (FLoop) FLoop->BeforeWait();
  }

  void AfterWait() override {
    if (FLoop) FLoop->AfterWait();
  }

  // An entry is made on first use and its current state is recorded at once, so later comparisons
  // report only what changed after a client saw the object.
  TEntry& EntryOf(TControl* Control) {
    auto it = FEntries.find(Control);
    if (it != FEntries.end()) return it->second;
    TEntry& e = FEntries[Control];
    e.Object = NewAccessible(Control, ItemControl, InterfacesOf(Control));
    Record(Control, e);
    return e;
  }

  // The item's states are stored when its object is made, giving CompareItems a baseline for it.
  AtkObject* ItemObject(TControl* Control, int Item) {
    TEntry& e = EntryOf(Control);
    auto it = e.Items.find(Item);
    if (it != e.Items.end()) return it->second;
    AtkObject* o = NewAccessible(Control, Item, ifComponent | ifAction);
    e.Items[Item] = o;
    TAccessibleInfo info;
    Control->GetAccessibleItem(Item, info);
    e.ItemStates[Item] = info.States;
    return o;
  }

  // The top-level list is first taken here. CompareTopLevels does nothing until a client has asked
  // for the application object.
  AtkObject* Application() {
    if (!FApplication) {
      FApplication = NewAccessible(nullptr, ItemApplication, 0);
      FTopLevels = TopLevelControls();
    }
    return FApplication;
  }

  // Marks are swapped out first, so controls marked while events are being sent wait for the next
  // flush instead of changing the set being walked.
  void Flush() {
    std::unordered_set<TControl*> dirty;
    dirty.swap(FDirty);
    for (HWND w : FDirtyWindows)
      if (TControl* c = ControlOfWindow(w)) dirty.insert(c);
    FDirtyWindows.clear();
    // A pop-up that is a control (a calculator, a menu panel) tells its owner too: the owner's
    // expanded state follows it.
    std::vector<TControl*> owners;
    // A dirty control with no parent that is not a form is treated as a pop-up. Its shown state
    // updates FPopups, and its owner is compared too.
    for (TControl* c : dirty)
      if (!c->Parent() && !dynamic_cast<TCustomForm*>(c)) {
        UpdatePopup(c);
        if (auto* owner = dynamic_cast<TControl*>(c->Owner())) owners.push_back(owner);
      }
    dirty.insert(owners.begin(), owners.end());
    std::unordered_set<TControl*> parents;
    for (TControl* c : dirty) {
      auto it = FEntries.find(c);
      if (it != FEntries.end()) Compare(c, it->second);
      // A parent is re-compared as well, because a child's visibility decides whether it is in the
      // parent's child list.
      if (c->Parent()) parents.insert(c->Parent());
    }
    for (TControl* p : parents) {
      auto it = FEntries.find(p);
      if (it != FEntries.end()) CompareChildren(p, it->second);
    }
    CompareTopLevels();
    CompareFocus();
  }

  // The request runs on a later turn of the loop. The alive guard taken now lets RunRequests skip
  // it if the control has been destroyed meanwhile.
  void Post(TControl* Control, std::function<void(TControl*)> Request) {
    FRequests.push_back({Control, Control->AliveGuard(), std::move(Request)});
    PostMessage(FWindow, kRunRequests, 0, 0);
  }

  void RunRequests() {
    // The queue is swapped out, so requests posted while these run wait for the next kRunRequests
    // message.
    std::vector<TRequest> todo;
    todo.swap(FRequests);
    for (TRequest& r : todo)
      if (r.Alive) r.Request(r.Control);
  }

private:
  static constexpr UINT kRunRequests = WM_USER + 1;

  struct TRequest {
    TControl* Control;
    TAliveGuard Alive;
    std::function<void(TControl*)> Request;
  };

  // With Defunct set, the objects are marked defunct and cut from their control before the
  // reference is dropped. Clients that still hold them then see a dead object, not a dangling
  // control.
  void Release(TEntry& e, bool Defunct) {
    for (auto& [k, o] : e.Items) {
      if (TAtkBridge::Instance && Defunct) DefunctObject(o);
      g_object_unref(o);
    }
    e.Items.clear();
    if (Defunct) DefunctObject(e.Object);
    g_object_unref(e.Object);
  }

  static void DefunctObject(AtkObject* o) {
    if (KvAccessible* a = Kv(o)) a->Control = nullptr;
    atk_object_notify_state_change(o, ATK_STATE_DEFUNCT, TRUE);
  }

  // This records the full current state without sending events. It is the baseline for the first
  // Compare.
  static void Record(TControl* Control, TEntry& e) {
    e.Info = AccessibleInfoOf(Control);
    e.Children.clear();
    ChildControls(Control, e.Children);
    e.ItemCount = Control->AccessibleItemCount();
    e.Current = Control->AccessibleCurrentItem();
    e.Text = {};
    e.HasText = Control->GetAccessibleText(e.Text);
    e.Value = {};
    e.HasValue = Control->GetAccessibleValue(e.Value);
  }

  void Compare(TControl* Control, TEntry& e) {
    AtkObject* o = e.Object;
    TAccessibleInfo info = AccessibleInfoOf(Control);
    if (info.Name != e.Info.Name) g_object_notify(G_OBJECT(o), "accessible-name");
    if (info.Description != e.Info.Description) g_object_notify(G_OBJECT(o), "accessible-description");
    TAccStates old = e.Info.States;
    e.Info = info;
    // Focus is told by CompareFocus, in the order the focus moved.
    EmitState(o, old & ~asFocused, info.States & ~asFocused);
    // Only a control that had text or a value when recorded is compared for it.
    if (e.HasText) CompareText(Control, e);
    if (e.HasValue) {
      TAccessibleValue v;
      Control->GetAccessibleValue(v);
      if (v.Value != e.Value.Value || v.Text != e.Value.Text) {
        e.Value = v;
        g_object_notify(G_OBJECT(o), "accessible-value");
        g_signal_emit_by_name(o, "value-changed", v.Value, v.Text.c_str());
      }
    }
    // Children come before items, so the item indices below use the new child count as their base.
    CompareChildren(Control, e);
    CompareItems(Control, e);
  }

  static void CompareText(TControl* Control, TEntry& e) {
    AtkObject* o = e.Object;
    TAccessibleText t;
    Control->GetAccessibleText(t);
    if (t.Text != e.Text.Text || t.Protected != e.Text.Protected) {
      // The text is compared in code points, so the offsets sent count characters, not UTF-8
      // bytes.
      std::u32string a = utf8::ToUtf32(e.Text.Text), b = utf8::ToUtf32(t.Text);
      // Only the changed middle is told; a protected text's characters are unknown here, so
      // all of it went and came.
      size_t pre = 0, suf = 0;
      // Common prefix and suffix are trimmed. For "cat" to "cart": pre = 2, suf = 1, removed = 0
      // and added = 1, which sends text-insert at 2 with "r". The suffix scan stops at the
      // remaining length so it never overlaps the prefix.
      if (!t.Protected && !e.Text.Protected) {
        while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
        while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf]) ++suf;
      }
      // Protected text is sent as one bullet per character, never its content.
      auto shown = [&](const std::u32string& s, size_t from, size_t n) {
        return t.Protected ? utf8::FromUtf32(std::u32string(n, U'\u2022')) : utf8::FromUtf32(s.substr(from, n));
      };
      size_t removed = a.size() - pre - suf, added = b.size() - pre - suf;
      if (removed)
        g_signal_emit_by_name(o, "text-remove", static_cast<gint>(pre), static_cast<gint>(removed), shown(a, pre, removed).c_str());
      if (added)
        g_signal_emit_by_name(o, "text-insert", static_cast<gint>(pre), static_cast<gint>(added), shown(b, pre, added).c_str());
    }
    if (t.Caret != e.Text.Caret) g_signal_emit_by_name(o, "text-caret-moved", static_cast<gint>(t.Caret));
    if (t.SelStart != e.Text.SelStart || t.SelEnd != e.Text.SelEnd) g_signal_emit_by_name(o, "text-selection-changed");
    e.Text = t;
  }

  void CompareChildren(TControl* Control, TEntry& e) {
    std::vector<TControl*> now;
    ChildControls(Control, now);
    // Nothing is sent when the list is unchanged, including its order.
    if (now == e.Children) return;
    std::vector<TControl*> old = std::move(e.Children);
    e.Children = now;
    // Removals go from the highest old index down, so each index sent still matches the list
    // clients hold. A child that never had an entry is sent with a null object.
    for (size_t k = old.size(); k-- > 0;) {
      if (std::find(now.begin(), now.end(), old[k]) != now.end()) continue;
      auto it = FEntries.find(old[k]);
      g_signal_emit_by_name(e.Object, "children-changed::remove", static_cast<guint>(k),
                            it != FEntries.end() ? it->second.Object : nullptr);
    }
    // Additions use indices in the new list, and an object is made for each added child.
    for (size_t k = 0; k < now.size(); ++k) {
      if (std::find(old.begin(), old.end(), now[k]) != old.end()) continue;
      g_signal_emit_by_name(e.Object, "children-changed::add", static_cast<guint>(k), EntryOf(now[k]).Object);
    }
  }

  void CompareItems(TControl* Control, TEntry& e) {
    int count = Control->AccessibleItemCount();
    // Items are numbered after the visible child controls. With 2 children, item 0 is child index
    // 2.
    int base = static_cast<int>(e.Children.size());
    if (count != e.ItemCount) {
      // The items are other ones now: the objects made for the old ones go.
      int old = e.ItemCount;
      e.ItemCount = count;
      for (auto& [k, o] : e.Items) {
        DefunctObject(o);
        g_object_unref(o);
      }
      e.Items.clear();
      e.ItemStates.clear();
      // Old and new counts together decide. For example, 40 old and 30 new give 70, over the limit
      // of 64, so one visible-data-changed is sent. 3 old and 5 new send removes at base + 2, base
      // + 1, base + 0, then adds at base + 0 through base + 4.
      if (old + count > kItemEventLimit) {
        g_signal_emit_by_name(e.Object, "visible-data-changed");
        return;
      }
      for (int k = old; k-- > 0;)
        g_signal_emit_by_name(e.Object, "children-changed::remove", static_cast<guint>(base + k), nullptr);
      for (int k = 0; k < count; ++k)
        g_signal_emit_by_name(e.Object, "children-changed::add", static_cast<guint>(base + k), ItemObject(Control, k));
      CompareCurrentItem(Control, e);
      return;
    }
    bool selection = false;
    // Only items that already have an object are compared, since only those were shown to a
    // client.
    for (auto& [k, o] : e.Items) {
      TAccessibleInfo info;
      Control->GetAccessibleItem(k, info);
      TAccStates& old = e.ItemStates[k];
      if (info.States == old) continue;
      if ((info.States ^ old) & asSelected) selection = true;
      EmitState(o, old, info.States);
      old = info.States;
    }
    // One selection-changed covers every item whose selected flag flipped.
    if (selection) g_signal_emit_by_name(e.Object, "selection-changed");
    CompareCurrentItem(Control, e);
  }

  // The current item (selected row, node, tab) moved: it is told as the container's active
  // descendant and as the item's selection (and focus, while the container has the focus),
  // also when no client asked about that item before.
  void CompareCurrentItem(TControl* Control, TEntry& e) {
    int now = Control->AccessibleCurrentItem();
    if (now == e.Current) return;
    int old = e.Current;
    e.Current = now;
    // Item focus moves only while the container holds focus, a flag CompareFocus keeps in the
    // entry.
    bool focused = e.Info.States & asFocused;
    auto oldIt = e.Items.find(old);
    if (focused && oldIt != e.Items.end()) atk_object_notify_state_change(oldIt->second, ATK_STATE_FOCUSED, FALSE);
    if (now >= 0 && now < e.ItemCount) {
      // An item whose object is made just now was never told as selected, so its selected state is
      // sent here.
      bool known = e.Items.count(now) > 0;
      AtkObject* item = ItemObject(Control, now);
      if (!known && (e.ItemStates[now] & asSelected)) atk_object_notify_state_change(item, ATK_STATE_SELECTED, TRUE);
      if (focused) atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
      g_signal_emit_by_name(e.Object, "active-descendant-changed", item);
    }
    // This is sent on every move of the current item, also when it becomes none (-1).
    g_signal_emit_by_name(e.Object, "selection-changed");
  }

  void CompareTopLevels() {
    // Nothing is compared until a client has asked for the application object.
    if (!FApplication) return;
    std::vector<TControl*> now = TopLevelControls();
    if (now == FTopLevels) return;
    std::vector<TControl*> old = std::move(FTopLevels);
    FTopLevels = now;
    // This uses the same order as CompareChildren: removals from the highest old index down, then
    // additions at their new indices.
    for (size_t k = old.size(); k-- > 0;) {
      if (std::find(now.begin(), now.end(), old[k]) != now.end()) continue;
      auto it = FEntries.find(old[k]);
      g_signal_emit_by_name(FApplication, "children-changed::remove", static_cast<guint>(k),
                            it != FEntries.end() ? it->second.Object : nullptr);
    }
    for (size_t k = 0; k < now.size(); ++k)
      if (std::find(old.begin(), old.end(), now[k]) == old.end())
        g_signal_emit_by_name(FApplication, "children-changed::add", static_cast<guint>(k), EntryOf(now[k]).Object);
  }

  // The control a window belongs to: its own, or that of the nearest parent (or, for a pop-up
  // that is no control, such as a combo box's list, its owner) that is one.
  static TControl* ControlOfWindow(HWND w) {
    while (w && !FindControl(w)) w = GetParent(w);
    // A null result means no window in the chain belongs to a control.
    return w ? FindControl(w) : nullptr;
  }

  void UpdatePopup(TControl* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    // A pop-up counts as shown only when its native window exists and is visible. FPopups keeps
    // the order in which pop-ups appeared.
    bool shown = w && w->HandleAllocated() && IsWindowVisible(w->Handle());
    auto it = std::find(FPopups.begin(), FPopups.end(), c);
    if (shown && it == FPopups.end()) FPopups.push_back(c);
    if (!shown && it != FPopups.end()) FPopups.erase(it);
  }

  void CompareFocus() {
    // GetFocus is mapped through the window's parent chain, so focus inside a native child counts
    // for its control.
    TControl* now = ControlOfWindow(GetFocus());
    if (now == FFocus) return;
    // The old focus loses the flag in its entry as well, so CompareCurrentItem stops moving item
    // focus there.
    if (FFocus) {
      auto it = FEntries.find(FFocus);
      if (it != FEntries.end()) {
        it->second.Info.States &= ~asFocused;
        atk_object_notify_state_change(it->second.Object, ATK_STATE_FOCUSED, FALSE);
      }
    }
    FFocus = now;
    if (!now) return;
    // The newly focused control gets an object even if no client has asked for it yet.
    TEntry& e = EntryOf(now);
    e.Info.States |= asFocused;
    atk_object_notify_state_change(e.Object, ATK_STATE_FOCUSED, TRUE);
    // The deprecated focus tracker is still notified, with the deprecation warning silenced around
    // the call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_focus_tracker_notify(e.Object);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  HWND FWindow = nullptr;
  std::unique_ptr<TGLibLoop> FLoop;
  std::unordered_map<TControl*, TEntry> FEntries;
  std::unordered_set<TControl*> FDirty;
  std::unordered_set<HWND> FDirtyWindows;
  std::vector<TRequest> FRequests;
  AtkObject* FApplication = nullptr;
  std::vector<TControl*> FTopLevels;
  TControl* FFocus = nullptr;

public:
  // Shown pop-ups that are controls without a form (calculators, galleries, menu panels).
  std::vector<TControl*> FPopups;
};

TAtkBridge* TAtkBridge::Instance = nullptr;

// Asks the session bus, without starting anything, whether the accessibility bus is there.
bool BusNameOwned() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_connection_open_private(address, &err);
  bool owned = false;
  if (c) {
    // Any failure along the way leaves owned false, and the error is freed below in every case.
    if (dbus_bus_register(c, &err)) owned = dbus_bus_name_has_owner(c, "org.a11y.Bus", &err);
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
  dbus_error_free(&err);
  return owned;
}

std::string& AppName() {
  // This is filled once, on first use, by ApplicationName.
  static std::string name;
  return name;
}

TAccessibilityBridge* StartBridge() {
  // KV_ACCESSIBILITY=0 turns the bridge off. A value of 1 skips the headless check, but a bus is
  // still needed.
  const char* setting = std::getenv("KV_ACCESSIBILITY");
  bool forced = setting && std::strcmp(setting, "1") == 0;
  if (setting && std::strcmp(setting, "0") == 0) return nullptr;
  if (!forced && WindowBackendName() == "headless") return nullptr;
  if (!AccessibilityBusPresent()) return nullptr;
  if (!InstallAccessibilityBridge(true)) return nullptr;
  return AccessibilityBridge();
}

}  // namespace

AtkObject* ObjectOf(TControl* Control) {
  // This returns null when no bridge is installed or the control is null. Otherwise the entry is
  // made on demand.
  return TAtkBridge::Instance && Control ? TAtkBridge::Instance->EntryOf(Control).Object : nullptr;
}

AtkObject* ItemOf(TControl* Control, int Item) {
  return TAtkBridge::Instance && Control ? TAtkBridge::Instance->ItemObject(Control, Item) : nullptr;
}

AtkObject* ApplicationObject() { return TAtkBridge::Instance ? TAtkBridge::Instance->Application() : nullptr; }

// Only windowed controls have children. Hidden ones are left out, and the order follows
// Controls().
void ChildControls(const TControl* Control, std::vector<TControl*>& Out) {
  const auto* w = dynamic_cast<const TWinControl*>(Control);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* c = w->Controls(i);
    if (c->Visible()) Out.push_back(c);
  }
}

// Visible parentless forms come first, then the shown pop-ups. The positions in this list are the
// application's child indices.
std::vector<TControl*> TopLevelControls() {
  std::vector<TControl*> out;
  if (!Screen) return out;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->Visible() && !f->Parent()) out.push_back(f);
  }
  if (TAtkBridge::Instance) out.insert(out.end(), TAtkBridge::Instance->FPopups.begin(), TAtkBridge::Instance->FPopups.end());
  return out;
}

void Defer(TControl* Control, std::function<void(TControl*)> Request) {
  if (TAtkBridge::Instance) TAtkBridge::Instance->Post(Control, std::move(Request));
}

const char* ApplicationName() {
  // While the program name stays unset, the name stays empty and is looked up again on each call.
  if (AppName().empty()) {
    const char* prg = g_get_prgname();
    AppName() = prg ? prg : "";
  }
  return AppName().c_str();
}

}  // namespace kvacc

using namespace kvacc;

// An explicit accessibility bus address counts as present without asking the session bus.
bool AccessibilityBusPresent() {
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  if (address && *address) return true;
  return BusNameOwned();
}

bool InstallAccessibilityBridge(bool Connect) {
  // A second install returns false and leaves the existing bridge in place.
  if (TAtkBridge::Instance) return false;
  InstallAtkUtil();
  EnsureInterfaceTypes();
  // The program name is taken from /proc/self/comm with its newline cut. When that is empty,
  // "kalvora" is used.
  if (!g_get_prgname()) {
    char name[64] = {};
    if (FILE* f = std::fopen("/proc/self/comm", "r")) {
      if (std::fgets(name, sizeof name, f)) name[std::strcspn(name, "\n")] = 0;
      std::fclose(f);
    }
    g_set_prgname(*name ? name : "kalvora");
  }
  auto* bridge = new TAtkBridge(Connect);
  // The bridge is installed before the desktop's bridge starts, so a failed start below can tear
  // it down through RemoveAccessibilityBridge.
  TAtkBridge::Instance = bridge;
  SetAccessibilityBridge(bridge);
  if (Connect) {
    // The desktop's bridge is loaded only now: a program without a bus never maps it.
    void* lib = dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    using TInit = int (*)(int*, char***);
    auto init = lib ? reinterpret_cast<TInit>(dlsym(lib, "atk_bridge_adaptor_init")) : nullptr;
    // A missing library, a missing entry point or a nonzero result all undo the install and return
    // false.
    if (!init || init(nullptr, nullptr) != 0) {
      RemoveAccessibilityBridge();
      return false;
    }
  }
  return true;
}

void RemoveAccessibilityBridge() {
  if (!TAtkBridge::Instance) return;
  SetAccessibilityBridge(nullptr);
  TAtkBridge* b = TAtkBridge::Instance;
  // Instance is cleared before delete, so the destructor runs with no bridge visible to the free
  // functions.
  TAtkBridge::Instance = nullptr;
  delete b;
}

void FlushAccessibility() {
  if (TAtkBridge::Instance) TAtkBridge::Instance->Flush();
}

AtkObject* AccessibleObject(TControl* Control) { return ObjectOf(Control); }
AtkObject* AccessibleItemObject(TControl* Control, int Item) { return ItemOf(Control, Item); }
AtkObject* AccessibleApplicationObject() { return ApplicationObject(); }

void RunPendingAccessibleRequests() {
  if (TAtkBridge::Instance) TAtkBridge::Instance->RunRequests();
}

const TUnit& AccessUnit() {
  // The unit depends on the controls unit, and it registers StartBridge as the starter.
  static const TUnit unit("kv_access", {&ControlsUnit()}, {}, [] { SetAccessibilityStarter(&StartBridge); });
  return unit;
}

}  // namespace kalvora
