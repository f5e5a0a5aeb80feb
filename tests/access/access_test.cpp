// The accessibility bridge in process: the demonstration's window as ATK objects (roles, names,
// states, actions, text, values, the tree's parents and children) and the signals the bridge
// sends as the window changes.
#include "access/access_support.h"

#include <cstring>

#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPasswordEdit.h"

namespace kalvora::kvtest {
namespace {

// Runs the demonstration window through the accessibility bridge and checks what ATK clients would
// see and hear. Each TEST_F gets a freshly built MainForm from AccessTest; ShowPage activates a
// link-bar entry through its ATK action, Settle lets the loop and the bridge catch up, and the
// emission hooks append every bridge signal to Signals, which Saw then searches. Tests clear
// Signals just before the step under test, so only the signals from that step count. Registering
// TTempHome here makes HOME and the XDG folders temporary for the whole test program. The last
// test runs without the fixture and without the bridge installed.
const auto* const GTempHome = ::testing::AddGlobalTestEnvironment(new TTempHome);

TEST_F(AccessTest, TheApplicationShowsTheWindowAndTheLinkBarEntries) {
  AtkObject* app = AccessibleApplicationObject();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(atk_object_get_role(app), ATK_ROLE_APPLICATION);
  std::vector<AtkObject*> tops = Children(app);
  ASSERT_FALSE(tops.empty());
  EXPECT_NE(std::find(tops.begin(), tops.end(), Window()), tops.end());
  EXPECT_EQ(atk_object_get_role(Window()), ATK_ROLE_FRAME);
  EXPECT_EQ(NameOf(Window()), "Kalvora - Demo");
  EXPECT_EQ(atk_object_get_parent(Window()), app);

  AtkObject* bar = AccessibleObject(MainForm->kvLinkBar1);
  EXPECT_EQ(atk_object_get_role(bar), ATK_ROLE_LIST);
  std::vector<std::string> entries;
  // Only list items are collected, so header rows never appear among the entries.
  for (AtkObject* item : Children(bar))
    if (atk_object_get_role(item) == ATK_ROLE_LIST_ITEM) entries.push_back(NameOf(item));
  for (const char* name : {"Button, Label", "Edit, Memo", "ListBox, ComboBox", "ButtonsBar", "Kalvora Info"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
  // Headers are shown as headers, never offered as entries to activate.
  AtkObject* header = Find(bar, ATK_ROLE_HEADER, "Standard controls");
  ASSERT_NE(header, nullptr);
  // DoAction is false both without an action interface and without an action named "activate", so
  // either way the header cannot be activated.
  EXPECT_FALSE(DoAction(header, "activate"));
}

TEST_F(AccessTest, EveryObjectKnowsItsParentAndPlace) {
  ShowPage("Edit, Memo");
  // Breadth-first walk over a growing vector; indexing by k stays valid while push_back
  // reallocates.
  std::vector<AtkObject*> todo{Window()};
  int seen = 0;
  for (size_t k = 0; k < todo.size(); ++k) {
    std::vector<AtkObject*> kids = Children(todo[k]);
    for (size_t i = 0; i < kids.size(); ++i) {
      ++seen;
      EXPECT_EQ(atk_object_get_parent(kids[i]), todo[k]) << NameOf(kids[i]);
      // The index reported by the object must match its position in Children, which follows the
      // child order ATK reports.
      EXPECT_EQ(atk_object_get_index_in_parent(kids[i]), static_cast<int>(i)) << NameOf(kids[i]);
      todo.push_back(kids[i]);
    }
  }
  // A floor on the count, so the checks cannot pass on an empty or barely filled tree.
  EXPECT_GT(seen, 30);
}

TEST_F(AccessTest, ActivatingAnEntryShowsItsPageAndTellsTheWindow) {
  // The window already has children before the switch, so the add signal below comes from the new
  // page, not from first building the tree.
  ASSERT_FALSE(Children(Window()).empty());
  Signals.clear();
  ShowPage("Edit, Memo");
  AtkObject* box = Find(Window(), ATK_ROLE_CHECK_BOX, "Transparent");
  ASSERT_NE(box, nullptr) << "the page's controls are not there";
  // Record sets Value only for state changes, so every other signal is matched with false.
  EXPECT_TRUE(Saw(Window(), "children-changed::add", false));
  AtkObject* bar = AccessibleObject(MainForm->kvLinkBar1);
  EXPECT_TRUE(Has(Find(bar, ATK_ROLE_LIST_ITEM, "Edit, Memo"), ATK_STATE_SELECTED));

  // The next page replaces it: the old page's objects go defunct (a client holding one may
  // still ask it) and the window says so.
  g_object_ref(box);
  Signals.clear();
  ShowPage("Button, Label");
  EXPECT_TRUE(Has(box, ATK_STATE_DEFUNCT));
  EXPECT_EQ(atk_object_get_parent(box), nullptr);
  EXPECT_EQ(atk_object_get_n_accessible_children(box), 0);
  EXPECT_EQ(NameOf(box), "");
  g_object_unref(box);
  EXPECT_TRUE(Saw(Window(), "children-changed::remove", false));
  EXPECT_EQ(Find(Window(), ATK_ROLE_CHECK_BOX, "Transparent"), nullptr);
}

// Role and states of controls of the "Edit, Memo" page and the window's header, by name.
TEST_F(AccessTest, RolesAndStatesOfThePageControls) {
  ShowPage("Edit, Memo");
  struct TCase {
    AtkRole Role;
    const char* Name;
    std::vector<AtkStateType> States;
    std::vector<const char*> Actions;
  };
  // States are a minimum that each object must have; Actions must match in number and order.
  const TCase cases[] = {
    {ATK_ROLE_PUSH_BUTTON, "Home", {ATK_STATE_ENABLED, ATK_STATE_SHOWING, ATK_STATE_VISIBLE}, {"press"}},
    {ATK_ROLE_CHECK_BOX, "Border", {ATK_STATE_CHECKABLE, ATK_STATE_FOCUSABLE, ATK_STATE_ENABLED}, {"toggle"}},
    {ATK_ROLE_CHECK_BOX, "Use Wallpaper", {ATK_STATE_CHECKABLE}, {"toggle"}},
    {ATK_ROLE_LABEL, "BorderKind:", {ATK_STATE_SHOWING}, {}},
  };
  for (const TCase& c : cases) {
    AtkObject* o = Find(Window(), c.Role, c.Name);
    ASSERT_NE(o, nullptr) << c.Name;
    for (AtkStateType s : c.States) EXPECT_TRUE(Has(o, s)) << c.Name << " " << atk_state_type_get_name(s);
    // Asserted for every case, the label included: it must offer the action interface with zero
    // actions.
    ASSERT_TRUE(ATK_IS_ACTION(o));
    ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(o)), static_cast<int>(c.Actions.size())) << c.Name;
    for (size_t i = 0; i < c.Actions.size(); ++i)
      EXPECT_STREQ(atk_action_get_name(ATK_ACTION(o), static_cast<int>(i)), c.Actions[i]) << c.Name;
  }
  // The memo is a multi-line text, the edits single-line; bounds lie on the window.
  AtkObject* frame = Window();
  int fx, fy, fw, fh;
  // The frame's screen extents are the bounds every entry must lie within.
  atk_component_get_extents(ATK_COMPONENT(frame), &fx, &fy, &fw, &fh, ATK_XY_SCREEN);
  int multi = 0, single = 0;
  std::vector<AtkObject*> todo{frame};
  for (size_t k = 0; k < todo.size(); ++k) {
    AtkObject* o = todo[k];
    if (atk_object_get_role(o) == ATK_ROLE_ENTRY) {
      (Has(o, ATK_STATE_MULTI_LINE) ? multi : single)++;
      int x, y, w, h;
      atk_component_get_extents(ATK_COMPONENT(o), &x, &y, &w, &h, ATK_XY_SCREEN);
      EXPECT_GE(x, fx);
      EXPECT_GE(y, fy);
      EXPECT_LE(x + w, fx + fw);
      EXPECT_LE(y + h, fy + fh);
    }
    for (AtkObject* c : Children(o)) todo.push_back(c);
  }
  EXPECT_EQ(multi, 2);
  EXPECT_GE(single, 3);
}

TEST_F(AccessTest, ToggleThroughTheActionChangesTheStateAndTellsIt) {
  ShowPage("Edit, Memo");
  AtkObject* box = Find(Window(), ATK_ROLE_CHECK_BOX, "Transparent");
  ASSERT_NE(box, nullptr);
  // Recording the starting state lets the test pass whether the box starts checked or not.
  bool was = Has(box, ATK_STATE_CHECKED);
  Signals.clear();
  ASSERT_TRUE(DoAction(box, "toggle"));
  EXPECT_NE(Has(box, ATK_STATE_CHECKED), was);
  EXPECT_TRUE(Saw(box, "state-change::checked", !was));
  // A change made by the program is told the same way.
  auto* control = static_cast<TkvCheckBox*>(MainForm->CurrentFrame->FindComponent("kvCheckBox2"));
  ASSERT_NE(control, nullptr);
  Signals.clear();
  control->SetChecked(was);
  Settle();
  EXPECT_TRUE(Saw(box, "state-change::checked", was));
  // A disabled control refuses its action.
  control->SetEnabled(false);
  Settle();
  EXPECT_TRUE(Saw(box, "state-change::enabled", false));
  EXPECT_FALSE(DoAction(box, "toggle"));
  // The refused toggle leaves Checked at its earlier value.
  EXPECT_EQ(control->Checked(), was);
}

TEST_F(AccessTest, TextOfAnEditIsReadWrittenAndTold) {
  ShowPage("Edit, Memo");
  auto* edit = static_cast<TkvEdit*>(MainForm->CurrentFrame->FindComponent("kvEdit1"));
  ASSERT_NE(edit, nullptr);
  AtkObject* o = AccessibleObject(edit);
  ASSERT_TRUE(ATK_IS_EDITABLE_TEXT(o));
  Signals.clear();
  atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(o), "Hello");
  // Offset 5 is just after "Hello"; a length of -1 makes ATK read the inserted text up to its
  // terminating nul.
  gint pos = 5;
  atk_editable_text_insert_text(ATK_EDITABLE_TEXT(o), ", w\xC3\xB6rld", -1, &pos);
  Settle();
  // The escaped byte pair is one character, so the text is 13 bytes but 12 characters, and both
  // the count and the caret are in characters.
  EXPECT_EQ(edit->Text(), "Hello, w\xC3\xB6rld");
  gchar* text = atk_text_get_text(ATK_TEXT(o), 0, -1);
  EXPECT_STREQ(text, "Hello, w\xC3\xB6rld");
  g_free(text);
  EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(o)), 12);
  EXPECT_EQ(atk_text_get_caret_offset(ATK_TEXT(o)), 12);
  EXPECT_TRUE(Saw(o, "text-insert", false));
  // Selection in code points.
  ASSERT_TRUE(atk_text_set_selection(ATK_TEXT(o), 0, 7, 12));
  gint s = 0, e = 0;
  gchar* sel = atk_text_get_selection(ATK_TEXT(o), 0, &s, &e);
  EXPECT_STREQ(sel, "w\xC3\xB6rld");
  EXPECT_EQ(s, 7);
  EXPECT_EQ(e, 12);
  g_free(sel);
  // Typing as a user would is told too.
  edit->SetFocus();
  Signals.clear();
  Headless::TypeText("!");
  Settle();
  // Either signal passes, so typing may be told as an insertion or a removal.
  EXPECT_TRUE(Saw(o, "text-insert", false) || Saw(o, "text-remove", false));
}

TEST_F(AccessTest, ThePasswordEditNeverShowsItsCharacters) {
  ShowPage("Edit, Memo");
  auto* pw = static_cast<TkvPasswordEdit*>(MainForm->CurrentFrame->FindComponent("kvPasswordEdit1"));
  ASSERT_NE(pw, nullptr);
  ASSERT_FALSE(pw->Text().empty());
  AtkObject* o = AccessibleObject(pw);
  EXPECT_EQ(atk_object_get_role(o), ATK_ROLE_PASSWORD_TEXT);
  EXPECT_EQ(NameOf(o).find(pw->Text()), std::string::npos);
  gchar* text = atk_text_get_text(ATK_TEXT(o), 0, -1);
  // Neither the name nor the text may contain the real password.
  EXPECT_EQ(std::string(text).find(pw->Text()), std::string::npos);
  // The text has one character per character of the password, and each one is U+2022.
  EXPECT_EQ(g_utf8_strlen(text, -1), static_cast<glong>(utf8::Length(pw->Text())));
  for (const char* c = text; *c; c = g_utf8_next_char(c)) EXPECT_EQ(g_utf8_get_char(c), 0x2022u);
  g_free(text);
  // Changes are told as bullets as well.
  Signals.clear();
  atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(o), "secret");
  Settle();
  EXPECT_EQ(pw->Text(), "secret");
  EXPECT_TRUE(Saw(o, "text-insert", false));
  // This fails only when a removal was told without any insertion.
  EXPECT_FALSE(Saw(o, "text-remove", false) && !Saw(o, "text-insert", false));
  EXPECT_EQ(NameOf(o).find("secret"), std::string::npos);
}

TEST_F(AccessTest, NumericEditsShowTheirValue) {
  ShowPage("Edit, Memo");
  for (const char* name : {"kvNumericEdit1", "kvCalcEdit1"}) {
    auto* edit = static_cast<TkvNumericEdit*>(MainForm->CurrentFrame->FindComponent(name));
    ASSERT_NE(edit, nullptr) << name;
    AtkObject* o = AccessibleObject(edit);
    ASSERT_TRUE(ATK_IS_VALUE(o)) << name;
    // The value set through the value interface must reach the control and come back through the
    // interface; the shown text need only contain "42", so the format of the fraction is free.
    atk_value_set_value(ATK_VALUE(o), 42.5);
    Settle();
    EXPECT_DOUBLE_EQ(edit->Value(), 42.5) << name;
    gdouble v = 0;
    gchar* shown = nullptr;
    atk_value_get_value_and_text(ATK_VALUE(o), &v, &shown);
    EXPECT_DOUBLE_EQ(v, 42.5);
    EXPECT_NE(std::string(shown).find("42"), std::string::npos) << shown;
    g_free(shown);
    Signals.clear();
    edit->SetValue(7);
    Settle();
    // A value set by the program must also be told as an accessible-value property change.
    EXPECT_TRUE(Saw(o, "property-change::accessible-value", false)) << name;
  }
}

TEST_F(AccessTest, TabMovesTheFocusAndTellsIt) {
  ShowPage("Edit, Memo");
  auto* edit = static_cast<TkvEdit*>(MainForm->CurrentFrame->FindComponent("kvEdit1"));
  edit->SetFocus();
  Settle();
  AtkObject* o = AccessibleObject(edit);
  EXPECT_TRUE(Has(o, ATK_STATE_FOCUSED));
  Signals.clear();
  // Tab must move the focus: the edit is told losing it, and the new active control, which must
  // differ from the edit, is told gaining it.
  Headless::KeyPress(VK_TAB);
  Settle();
  EXPECT_TRUE(Saw(o, "state-change::focused", false));
  TWinControl* now = MainForm->ActiveControl();
  ASSERT_NE(now, edit);
  EXPECT_TRUE(Saw(AccessibleObject(now), "state-change::focused", true));
  EXPECT_TRUE(Has(AccessibleObject(now), ATK_STATE_FOCUSED));
}

TEST(AccessStartTest, NoBusMeansNothingStarts) {
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The value is copied because the setenv and unsetenv calls below may invalidate the pointer
  // getenv returned.
  std::string keep = saved ? saved : "";
  ::unsetenv("AT_SPI_BUS_ADDRESS");
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(AccessibilityBusPresent());
  // A session bus that is not there answers at once.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kalvora-bus", 1);
  EXPECT_FALSE(AccessibilityBusPresent());
  // The caller's bus address is put back, or removed if it was unset, so later tests see the
  // environment unchanged.
  if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
  else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The headless back end never starts the bridge unless asked.
  StartAccessibility();
  // With no bus present and no request, StartAccessibility must leave the bridge unset.
  EXPECT_EQ(AccessibilityBridge(), nullptr);
}

}  // namespace
}  // namespace kalvora::kvtest
