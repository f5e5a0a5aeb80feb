// Focus, tab order, dialog keys, accelerators, key events and the application's message hooks.
#include "support.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"

using namespace kalvora;

using namespace kvtest;

namespace {
using Strings = std::vector<String>;

// A focusable control that records its key messages and focus events.
class TKeyProbe : public TProbe {
public:
  // The probe turns its own tab stop on, so every probe joins Tab navigation unless a test turns
  // it off. Log may be null, and then entering and leaving record nothing.
  explicit TKeyProbe(TComponent* AOwner, std::vector<String>* Log = nullptr) : TProbe(AOwner), FLog(Log) {
    SetTabStop(true);
  }
  String Keys;  // characters that reached the default handling
  WORD WantSpecial = 0;  // a key this control claims through CM_WANTSPECIALKEY

protected:
  // The probe answers CM_WANTSPECIALKEY with Result 1 only for the one key stored in WantSpecial.
  // Zero claims nothing. Every other message goes on to TProbe::Dispatch.
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_WANTSPECIALKEY && WantSpecial && m.WParam == WantSpecial) {
      m.Result = 1;
      return;
    }
    TProbe::Dispatch(m);
  }
  // Key events are recorded before the base handling runs. A WM_KEYDOWN of Enter adds "<enter>",
  // and the WM_CHAR that follows adds '\r'. So one Enter that reaches the control leaves
  // "<enter>\r" in Keys.
  void DefaultHandler(TMessage& m) override {
    if (m.Msg == WM_CHAR) utf8::Append(Keys, static_cast<char32_t>(m.WParam));
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN) Keys += "<enter>";
    TProbe::DefaultHandler(m);
  }
  // The entry "Name.enter" goes into the shared log before the base handling runs.
  // EnterAndExitRunThroughContainers compares these entries with the panels' own OnEnter and
  // OnExit entries.
  void DoEnter() override {
    if (FLog) FLog->push_back(Name() + ".enter");
    TProbe::DoEnter();
  }
  void DoExit() override {
    if (FLog) FLog->push_back(Name() + ".exit");
    TProbe::DoExit();
  }

private:
  // This points at the fixture's log and is never freed here. It is null when the probe was built
  // without a log.
  std::vector<String>* FLog;
};
}  // namespace

class KeysTest : public ControlsTest {
protected:
  // Each test gets a fresh form, and Add places controls on it.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm();
  }
  // The new control is owned by the form and writes to the fixture's log. It goes into the form
  // unless a parent is given. The x argument spreads siblings apart, and the tests use steps of
  // 60.
  template <class C = TKeyProbe>
  C* Add(const char* name, TWinControl* parent = nullptr, int x = 0) {
    auto* c = new C(form, &log);
    c->SetName(name);
    c->SetParent(parent ? parent : form);
    c->SetLeft(x);
    return c;
  }
  // The focused window handle is mapped back to its control. "(none)" is returned when no control
  // owns it, for example when the form's own window has the focus.
  String FocusedName() const {
    HWND f = GetFocus();
    TWinControl* c = FindControl(f);
    return c ? c->Name() : String("(none)");
  }
  TForm* form = nullptr;
  std::vector<String> log;
};

// There are five probes, A to E, at x = 0, 60, 120, 180 and 240. B is disabled, C is invisible and
// D is no tab stop, so E is the only other control Tab can reach from A.
TEST_F(KeysTest, TabSkipsDisabledInvisibleAndNonTabStopControls) {
  TKeyProbe* a = Add("A");
  TKeyProbe* b = Add("B", nullptr, 60);
  TKeyProbe* c = Add("C", nullptr, 120);
  TKeyProbe* d = Add("D", nullptr, 180);
  TKeyProbe* e = Add("E", nullptr, 240);
  b->SetEnabled(false);
  c->SetVisible(false);
  d->SetTabStop(false);
  form->SetActiveControl(a);
  form->Show();
  EXPECT_EQ(FocusedName(), "A");
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "E");
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "A") << "Tab wraps";
  Headless::KeyDown(VK_SHIFT);
  Headless::KeyPress(VK_TAB);
  Headless::KeyUp(VK_SHIFT);
  EXPECT_EQ(FocusedName(), "E") << "Shift+Tab goes back";
  // Reordering the tab list changes the order, not the place.
  e->SetTabOrder(0);
  a->SetFocus();
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "E") << "E comes first now, A second";
  // After this call the order is A, E, B, C, D.
  e->SetTabOrder(1);
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "A") << "after E come B, C and D, none of which takes the Tab";
  EXPECT_TRUE(a->Keys.empty()) << "navigation keys type nothing";
  (void)d;
}

// The panel holds P1 and P2. Tab goes from A into the panel, while the arrow keys only move
// between controls that share a parent.
TEST_F(KeysTest, TabDescendsIntoContainersAndArrowsStayAmongSiblings) {
  TKeyProbe* a = Add("A");
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 50, 300, 100);
  TKeyProbe* p1 = Add("P1", panel);
  TKeyProbe* p2 = Add("P2", panel, 60);
  TKeyProbe* b = Add("B", nullptr, 200);
  p2->SetTabStop(false);
  form->SetActiveControl(a);
  form->Show();
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "P1");
  Headless::KeyPress(VK_TAB);
  EXPECT_EQ(FocusedName(), "B") << "P2 is no tab stop";
  p1->SetFocus();
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(FocusedName(), "P2") << "arrows move among siblings, tab stops or not";
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(FocusedName(), "P1") << "and wrap inside the parent";
  // With DLGC_WANTARROWS the arrow key goes to the focused control as a key, and the dialog
  // navigation does not move the focus.
  p1->DlgCode = DLGC_WANTARROWS;
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(FocusedName(), "P1") << "a control that wants the arrows keeps them";
  (void)b;
}

// The Default OK button and the Cancel button only react to Enter and Esc that the focused control
// does not claim. A control can claim a key through DlgCode or through CM_WANTSPECIALKEY.
TEST_F(KeysTest, EnterAndEscReachTheFocusedControlBeforeDefaultAndCancelButtons) {
  TKeyProbe* edit = Add("Edit");
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetBounds(100, 100, 75, 25);
  ok->SetDefault(true);
  auto* cancel = new TButton(form);
  cancel->SetParent(form);
  cancel->SetBounds(200, 100, 75, 25);
  cancel->SetCancel(true);
  Strings clicks;
  ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
  cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
  form->SetActiveControl(edit);
  form->Show();
  edit->DlgCode = DLGC_WANTALLKEYS;
  Headless::KeyPress(VK_RETURN);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(edit->Keys, "<enter>\r") << "the focused control took Enter as a key";
  // Both claims are now cleared, so the next Enter clicks OK and the next Esc clicks Cancel.
  edit->DlgCode = 0;
  edit->WantSpecial = VK_ESCAPE;  // claimed through CM_WANTSPECIALKEY instead
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_TRUE(clicks.empty());
  edit->WantSpecial = 0;
  Headless::KeyPress(VK_RETURN);
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_EQ(clicks, (Strings{"ok", "cancel"}));
  // A focused button answers Enter itself, not the default button.
  cancel->SetFocus();
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(clicks, (Strings{"ok", "cancel", "cancel"}));
  EXPECT_FALSE(ok->IsActive());
  edit->SetFocus();
  EXPECT_TRUE(ok->IsActive()) << "back to the default button once no button has the focus";
}

// Two buttons and a label carry accelerators, and the focus sits in a probe that wants no
// characters.
TEST_F(KeysTest, AcceleratorsReachTheRightControl) {
  TKeyProbe* edit = Add("Edit");
  TKeyProbe* target = Add("Target", nullptr, 60);
  auto* open = new TButton(form);
  open->SetParent(form);
  open->SetCaption("&Open");
  open->SetBounds(0, 100, 75, 25);
  auto* close = new TButton(form);
  close->SetParent(form);
  close->SetCaption("Save && &Close");
  close->SetBounds(100, 100, 75, 25);
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetCaption("&Name:");
  label->SetFocusControl(target);
  label->SetTop(150);
  Strings clicks;
  open->OnClick = [&](TObject*) { clicks.push_back("open"); };
  close->OnClick = [&](TObject*) { clicks.push_back("close"); };
  form->SetActiveControl(edit);
  form->Show();
  // In "Save && &Close" the "&&" is shown as one '&', so C is the accelerator and triggers the
  // close button.
  Headless::KeyPress('C');
  EXPECT_EQ(clicks, (Strings{"close"})) << "'&&' is a literal ampersand, not the accelerator";
  Headless::KeyPress('N');
  EXPECT_EQ(FocusedName(), "Target") << "a label's accelerator focuses its FocusControl";
  Headless::KeyDown(VK_MENU);
  Headless::KeyPress('O');
  Headless::KeyUp(VK_MENU);
  EXPECT_EQ(clicks, (Strings{"close", "open"})) << "Alt+letter works too";
  EXPECT_TRUE(edit->Keys.empty());
  // A control that wants characters types them instead.
  target->DlgCode = DLGC_WANTCHARS;
  Headless::KeyPress('O');
  EXPECT_EQ(target->Keys, "o");
  EXPECT_EQ(clicks.size(), 2u);
}

// With KeyPreview on, the form's OnKeyPress sees each character before the focused control does,
// and may change it.
TEST_F(KeysTest, KeyPreviewAndAWritableKeyPressCharacter) {
  TKeyProbe* edit = Add("Edit");
  edit->DlgCode = DLGC_WANTCHARS;
  Strings seen;
  form->SetKeyPreview(true);
  form->OnKeyPress = [&](TObject*, char32_t& ch) {
    seen.push_back("form:" + utf8::Encode(ch));
    // Here 'a' is rewritten to 'b', and 'x' is set to 0. A zero character ends the chain, so the
    // edit never sees "x".
    if (ch == 'a') ch = 'b';
    if (ch == 'x') ch = 0;
  };
  edit->OnKeyPress = [&](TObject*, char32_t& ch) { seen.push_back("edit:" + utf8::Encode(ch)); };
  form->SetActiveControl(edit);
  form->Show();
  Headless::TypeText("ax");
  EXPECT_EQ(seen, (Strings{"form:a", "edit:b", "form:x"}));
  EXPECT_EQ(edit->Keys, "b") << "the changed character is typed, #0 drops it";
}

// Message hooks run newest first. A hook that returns true consumes the message, so the later
// hooks and the WM_CHAR translation never see it.
TEST_F(KeysTest, HookSwallowsAKeySoNoCharacterFollows) {
  TKeyProbe* edit = Add("Edit");
  edit->DlgCode = DLGC_WANTCHARS;
  form->SetActiveControl(edit);
  form->Show();
  Strings order;
  // Both hooks count only WM_KEYDOWN. This keeps the key-up messages and character messages out of
  // the recorded order.
  int older = Application->AddMessageHook([&](MSG& m) {
    if (m.message == WM_KEYDOWN) order.push_back("older");
    return false;
  });
  int newer = Application->AddMessageHook([&](MSG& m) {
    if (m.message != WM_KEYDOWN) return false;
    order.push_back("newer");
    // Only Q is swallowed. So Q logs "newer", and W logs "newer" and then "older".
    return m.wParam == 'Q';
  });
  Headless::KeyPress('Q');
  Headless::KeyPress('W');
  EXPECT_EQ(edit->Keys, "w") << "no WM_CHAR for the swallowed key";
  EXPECT_EQ(order, (Strings{"newer", "newer", "older"})) << "newest first; a swallowed message goes no further";
  // Hooks removed out of order leave the others working.
  Application->RemoveMessageHook(older);
  order.clear();
  Headless::KeyPress('Q');
  EXPECT_EQ(order, (Strings{"newer"}));
  Application->RemoveMessageHook(newer);
  Headless::KeyPress('Q');
  EXPECT_EQ(edit->Keys, "wq");
}

// A hook added with true as its second argument hides messages from the hooks added before it and
// from OnMessage. Returning false does not undo that.
TEST_F(KeysTest, AnExclusiveHookHidesMessagesFromOlderHooksAndOnMessage) {
  TKeyProbe* edit = Add("Edit");
  form->SetActiveControl(edit);
  form->Show();
  int older = 0, onMessage = 0;
  int h1 = Application->AddMessageHook([&](MSG& m) {
    older += m.message == WM_KEYDOWN;
    return false;
  });
  Application->OnMessage = [&](MSG& m, bool&) { onMessage += m.message == WM_KEYDOWN; };
  int h2 = Application->AddMessageHook([](MSG&) { return false; }, true);
  Headless::KeyPress('K');
  EXPECT_EQ(older, 0);
  EXPECT_EQ(onMessage, 0);
  Application->RemoveMessageHook(h2);
  Headless::KeyPress('K');
  EXPECT_EQ(older, 1);
  EXPECT_EQ(onMessage, 1);
  // The hooks and OnMessage capture this test's locals by reference. They are taken down here so
  // they do not outlive the test on the shared Application.
  Application->RemoveMessageHook(h1);
  Application->OnMessage = nullptr;
}

// Moving the focus between controls in different panels leaves the old control and its containers,
// innermost first. It then enters the new containers and the new control, outermost first. Moving
// within one panel only exits and enters the controls.
TEST_F(KeysTest, EnterAndExitRunThroughContainers) {
  auto* p1 = new TPanel(form);
  p1->SetName("P1");
  p1->SetParent(form);
  auto* p2 = new TPanel(form);
  p2->SetName("P2");
  p2->SetParent(form);
  p2->SetTop(100);
  for (TPanel* p : {p1, p2}) {
    p->OnEnter = [this, p](TObject*) { log.push_back(p->Name() + ".enter"); };
    p->OnExit = [this, p](TObject*) { log.push_back(p->Name() + ".exit"); };
  }
  TKeyProbe* a = Add("A", p1);
  TKeyProbe* b = Add("B", p2);
  TKeyProbe* c = Add("C", p2, 60);
  form->SetActiveControl(a);
  form->Show();
  // The entries that arose while the form was shown with A active are dropped, so only the two
  // focus moves are compared.
  log.clear();
  b->SetFocus();
  c->SetFocus();
  EXPECT_EQ(log, (Strings{"A.exit", "P1.exit", "P2.enter", "B.enter", "B.exit", "C.enter"}));
  EXPECT_EQ(form->ActiveControl(), c);
}

// When the active control is hidden, disabled or freed, the form's ActiveControl is cleared.
// Hiding it passes the focus to the form's own window.
TEST_F(KeysTest, FocusLeavesHiddenDisabledAndFreedControls) {
  TKeyProbe* a = Add("A");
  TKeyProbe* b = Add("B", nullptr, 60);
  form->SetActiveControl(a);
  form->Show();
  a->SetVisible(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(GetFocus(), form->Handle());
  b->SetFocus();
  b->SetEnabled(false);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  b->SetEnabled(true);
  b->SetFocus();
  Free(b);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  // A is still hidden, so SetFocus throws EInvalidOperation instead of ignoring the call.
  EXPECT_THROW(a->SetFocus(), EInvalidOperation) << "a hidden control cannot take the focus";
}
