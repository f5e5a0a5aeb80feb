#pragma once
// The accessibility tests' fixture: the demonstration's main window made as the program makes
// it (every real page), with the accessibility bridge installed in process (no bus), and
// helpers that walk the ATK objects and record the signals the bridge emits.
#include <atk/atk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/MainUnit.h"
#include "controls/support.h"
#include "platform/access/access.h"
#include "platform/themes/stylemanager.h"

namespace kalvora::kvtest {

// HOME and the XDG folders in a temporary tree for the whole program: pages may look at them.
class TTempHome : public ::testing::Environment {
public:
  void SetUp() override {
    FRoot = std::filesystem::path(::testing::TempDir()) / ("access-home-" + std::to_string(::getpid()));
    for (const char* sub : {"home", "config", "data", "cache"}) std::filesystem::create_directories(FRoot / sub);
    ::setenv("HOME", (FRoot / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (FRoot / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (FRoot / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (FRoot / "cache").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }

private:
  std::filesystem::path FRoot;
};

// One signal as the bridge emitted it: the object, the signal's name with its detail, and the
// state's value for state changes.
struct TSignal {
  AtkObject* Object;
  std::string Name;
  bool Value;
};

class AccessTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(InstallAccessibilityBridge(false));
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    Application->CreateForm(MainForm);
    MainForm->SetPosition(poDesigned);
    MainForm->SetBounds(10, 10, MainForm->Width(), MainForm->Height());
    MainForm->Show();
    Settle();
    FHooks.push_back(Hook("state-change"));
    FHooks.push_back(Hook("children-changed"));
    FHooks.push_back(Hook("text-insert"));
    FHooks.push_back(Hook("text-remove"));
    FHooks.push_back(Hook("property-change"));
  }
  void TearDown() override {
    for (auto [signal, hook] : FHooks) g_signal_remove_emission_hook(signal, hook);
    FHooks.clear();
    Free(MainForm);
    MainForm = nullptr;
    Application->ProcessMessages();
    RemoveAccessibilityBridge();
    ControlsTest::TearDown();
  }

  // Lets the loop run what was asked (actions wait for it) and the bridge compare.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      Application->ProcessMessages();
      RunPendingAccessibleRequests();
      Application->ProcessMessages();
      FlushAccessibility();
    }
  }

  static std::vector<AtkObject*> Children(AtkObject* o) {
    std::vector<AtkObject*> out;
    int n = atk_object_get_n_accessible_children(o);
    for (int i = 0; i < n; ++i) {
      AtkObject* c = atk_object_ref_accessible_child(o, i);
      if (c) {
        out.push_back(c);
        g_object_unref(c);  // the bridge keeps its own reference
      }
    }
    return out;
  }
  static std::string NameOf(AtkObject* o) {
    const char* n = atk_object_get_name(o);
    return n ? n : "";
  }
  static bool Has(AtkObject* o, AtkStateType s) {
    AtkStateSet* set = atk_object_ref_state_set(o);
    bool has = atk_state_set_contains_state(set, s);
    g_object_unref(set);
    return has;
  }
  // The first object under Root (breadth first) with the role and name (empty: any name).
  static AtkObject* Find(AtkObject* Root, AtkRole Role, const std::string& Name = {}) {
    std::vector<AtkObject*> todo{Root};
    for (size_t k = 0; k < todo.size(); ++k) {
      AtkObject* o = todo[k];
      if (atk_object_get_role(o) == Role && (Name.empty() || NameOf(o) == Name)) return o;
      for (AtkObject* c : Children(o)) todo.push_back(c);
    }
    return nullptr;
  }
  static AtkObject* Window() { return AccessibleObject(MainForm); }
  // Runs the named action of an object through the action interface.
  static bool DoAction(AtkObject* o, const std::string& Name) {
    if (!ATK_IS_ACTION(o)) return false;
    AtkAction* a = ATK_ACTION(o);
    for (int i = 0; i < atk_action_get_n_actions(a); ++i)
      if (Name == atk_action_get_name(a, i)) {
        bool ok = atk_action_do_action(a, i);
        Settle();
        return ok;
      }
    return false;
  }
  // Shows the page of a link-bar entry through the entry's action.
  void ShowPage(const std::string& Entry) {
    AtkObject* bar = AccessibleObject(MainForm->kvLinkBar1);
    for (AtkObject* item : Children(bar))
      if (NameOf(item) == Entry) {
        ASSERT_TRUE(DoAction(item, "activate")) << Entry;
        return;
      }
    FAIL() << "no link-bar entry " << Entry;
  }

  bool Saw(AtkObject* o, const std::string& Name, bool Value = true) const {
    for (const TSignal& s : Signals)
      if (s.Object == o && s.Name == Name && s.Value == Value) return true;
    return false;
  }

  std::vector<TSignal> Signals;

private:
  std::pair<guint, gulong> Hook(const char* Name) {
    guint id = g_signal_lookup(Name, ATK_TYPE_OBJECT);
    if (!id) id = g_signal_lookup(Name, ATK_TYPE_TEXT);
    gulong hook = g_signal_add_emission_hook(id, 0, &AccessTest::Record, this, nullptr);
    return {id, hook};
  }
  static gboolean Record(GSignalInvocationHint* hint, guint n, const GValue* values, gpointer data) {
    auto* self = static_cast<AccessTest*>(data);
    GSignalQuery q;
    g_signal_query(hint->signal_id, &q);
    TSignal s{ATK_OBJECT(g_value_get_object(&values[0])), q.signal_name, false};
    if (hint->detail) s.Name += std::string("::") + g_quark_to_string(hint->detail);
    if (std::string(q.signal_name) == "state-change" && n >= 3) {
      s.Name = std::string("state-change::") + g_value_get_string(&values[1]);
      s.Value = g_value_get_boolean(&values[2]);
    }
    self->Signals.push_back(s);
    return TRUE;
  }
  std::vector<std::pair<guint, gulong>> FHooks;
};

}  // namespace kalvora::kvtest
