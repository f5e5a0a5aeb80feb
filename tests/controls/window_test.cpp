// Windows of controls: made on demand, made again keeping the state, replaceable message
// procedures, reflected notifications, text and the order of children.
#include "support.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/messageloop.h"

using namespace kalvora;

using namespace kvtest;

// Windows are made lazily. A child gets a handle only once its parent form has one (after Show)
// and the child is visible, and showing a hidden child later makes its window at once, parented to
// the form's window.
TEST_F(ControlsTest, WindowsAreMadeWhenTheParentHasOneAndTheControlShows) {
  TForm* f = MakeForm();
  auto* shown = new TProbe(f);
  shown->SetParent(f);
  auto* hidden = new TProbe(f);
  hidden->SetVisible(false);
  hidden->SetParent(f);
  EXPECT_FALSE(shown->HandleAllocated()) << "no window before the parent has one";
  f->Show();
  EXPECT_TRUE(shown->HandleAllocated());
  EXPECT_FALSE(hidden->HandleAllocated()) << "a hidden child waits";
  hidden->SetVisible(true);
  EXPECT_TRUE(hidden->HandleAllocated());
  EXPECT_EQ(GetParent(hidden->Handle()), f->Handle());
  auto* orphan = New<TWinControl>(nullptr);
  // No owner frees the parentless control, so the unique_ptr deletes it at the end of the test.
  std::unique_ptr<TWinControl> keep(orphan);
  EXPECT_THROW(orphan->HandleNeeded(), EInvalidOperation) << "a child window needs a parent window";
}

// The window style mirrors properties set before the window existed: child, tab stop and disabled,
// while a panel adds WS_CLIPCHILDREN. Enabling the control afterwards updates the live window.
TEST_F(ControlsTest, CreateParamsDescribeTheWindow) {
  TForm* f = MakeForm();
  auto* b = new TProbe(f);
  b->SetTabStop(true);
  b->SetEnabled(false);
  b->SetParent(f);
  auto* p = new TPanel(f);
  p->SetParent(f);
  f->Show();
  LONG_PTR st = GetWindowLongPtr(b->Handle(), GWL_STYLE);
  EXPECT_TRUE(st & WS_CHILD);
  EXPECT_TRUE(st & WS_TABSTOP);
  EXPECT_TRUE(st & WS_DISABLED);
  EXPECT_TRUE(GetWindowLongPtr(p->Handle(), GWL_STYLE) & WS_CLIPCHILDREN) << "containers clip their children";
  EXPECT_EQ(GetClassName(b->Handle()), "TCustomControl") << "a class without class information of its own";
  EXPECT_EQ(GetClassName(p->Handle()), "TPanel");
  b->SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(b->Handle()));
}

// RecreateWnd throws away the panel's window and its child's window and builds new ones. Bounds,
// text, the child's parent link and focus are carried over without firing OnExit. DestroyHandle
// alone drops the child windows and makes no new ones.
TEST_F(ControlsTest, RecreateWndKeepsBoundsTextVisibilityChildrenAndFocus) {
  TForm* f = MakeForm();
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(10, 20, 200, 100);
  panel->SetCaption("Panel");
  auto* child = new TProbe(f);
  child->SetParent(panel);
  child->SetLeft(30);
  f->Show();
  child->SetFocus();
  int exits = 0;
  child->OnExit = [&](TObject*) { ++exits; };
  HWND before = panel->Handle();
  HWND childBefore = child->Handle();
  panel->RecreateWnd();
  EXPECT_NE(panel->Handle(), before);
  // The child's old handle is stale after the panel's window was made again.
  EXPECT_FALSE(IsWindow(childBefore));
  EXPECT_TRUE(child->HandleAllocated());
  EXPECT_EQ(GetParent(child->Handle()), panel->Handle());
  // BoundsRect holds Left, Top, Right, Bottom: 10+200 gives 210 and 20+100 gives 120.
  EXPECT_EQ(panel->BoundsRect(), TRect(10, 20, 210, 120));
  EXPECT_EQ(GetWindowText(panel->Handle()), "Panel");
  EXPECT_TRUE(child->Focused()) << "the focus comes back";
  EXPECT_EQ(exits, 0) << "making the window again is not leaving the control";
  panel->DestroyHandle();
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_EQ(panel->Caption(), "Panel") << "the text lives on without a window";
}

// The replacement answers WM_USER+7 itself with 42 and forwards every other message to the saved
// procedure. Perform and SendMessage to the window both reach it. Once the procedure is null,
// Perform of that message yields 0, so the replacement no longer answers it.
TEST_F(ControlsTest, WindowProcIsReplaceableAndPerformGoesThroughIt) {
  TForm* f = MakeForm();
  auto* b = new TButton(f);
  b->SetParent(f);
  f->Show();
  std::vector<UINT> seen;
  TMessageMethod old = b->WindowProc();
  b->SetWindowProc([&](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED || m.Msg == WM_USER + 7) seen.push_back(m.Msg);
    if (m.Msg == WM_USER + 7) {
      m.Result = 42;
      return;
    }
    old(m);
  });
  EXPECT_EQ(b->Perform(WM_USER + 7), 42);
  EXPECT_EQ(SendMessage(b->Handle(), WM_USER + 7, 0, 0), 42) << "the window's messages go there too";
  b->SetCaption("Changed");
  EXPECT_EQ(b->Caption(), "Changed") << "the old procedure still handles the rest";
  // The first two entries come from the Perform and SendMessage calls, the third from SetCaption
  // forwarding CM_TEXTCHANGED.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 7, WM_USER + 7, CM_TEXTCHANGED}));
  b->SetWindowProc(nullptr);
  EXPECT_EQ(b->Perform(WM_USER + 7), 0);
}

// Each notification names the child by its window: WM_COMMAND and WM_CTLCOLOREDIT through lParam,
// WM_NOTIFY through hwndFrom, WM_DRAWITEM through hwndItem. The form sends each one back to that
// child as the matching CN_ message.
TEST_F(ControlsTest, ChildNotificationsComeBackToTheChildAsReflectedMessages) {
  TForm* f = MakeForm();
  auto* child = new TProbe(f);
  child->SetParent(f);
  f->Show();
  SendMessage(f->Handle(), WM_COMMAND, MAKEWPARAM(0, 5), reinterpret_cast<LPARAM>(child->Handle()));
  NMHDR hdr;
  hdr.hwndFrom = child->Handle();
  SendMessage(f->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.hwndItem = child->Handle();
  SendMessage(f->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  SendMessage(f->Handle(), WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(child->Handle()));
  std::vector<UINT> reflected;
  // Only the messages at or above CN_BASE are kept, so the child's other traffic cannot disturb
  // the check.
  for (UINT m : child->Messages)
    if (m >= CN_BASE) reflected.push_back(m);
  EXPECT_EQ(reflected, (std::vector<UINT>{CN_COMMAND, CN_NOTIFY, CN_DRAWITEM, CN_CTLCOLOREDIT}));
}

// Controls(i) lists windowless children before windowed ones, each group in the order it was
// added. With four children, index 4 is out of range. Setting a control's parent to itself, or to
// one of its own descendants, throws.
TEST_F(ControlsTest, ControlsListWindowlessChildrenFirst) {
  TForm* f = MakeForm();
  auto* w1 = new TProbe(f);
  w1->SetParent(f);
  auto* g1 = new TGraphicProbe(f);
  g1->SetParent(f);
  auto* w2 = new TProbe(f);
  w2->SetParent(f);
  auto* g2 = new TGraphicProbe(f);
  g2->SetParent(f);
  std::vector<TControl*> order;
  for (int i = 0; i < f->ControlCount(); ++i) order.push_back(f->Controls(i));
  EXPECT_EQ(order, (std::vector<TControl*>{g1, g2, w1, w2}));
  EXPECT_THROW(f->Controls(4), EListError);
  g2->SetParent(nullptr);  // unparented, not freed
  EXPECT_EQ(f->ControlCount(), 3);
  g2->SetParent(w1);
  EXPECT_EQ(g2->Parent(), w1);
  EXPECT_THROW(w1->SetParent(w1), EInvalidOperation);
  auto* p = new TPanel(f);
  p->SetParent(f);
  auto* inner = new TPanel(f);
  inner->SetParent(p);
  EXPECT_THROW(p->SetParent(inner), EInvalidOperation) << "a control cannot go inside its own child";
}

// While the caption equals the name, renaming also changes the caption. Once the caption is set
// separately, renaming leaves it alone.
TEST_F(ControlsTest, NamingAControlSetsItsCaptionWhileTheyAgree) {
  TForm* f = MakeForm();
  auto* b = new TButton(f);
  b->SetName("Button1");
  EXPECT_EQ(b->Caption(), "Button1");
  b->SetName("OkButton");
  EXPECT_EQ(b->Caption(), "OkButton");
  b->SetCaption("OK");
  b->SetName("Other");
  EXPECT_EQ(b->Caption(), "OK") << "a caption of its own stays";
}

namespace {
// Declares class information of its own, so a style hook can be registered for this class alone
// while plain TProbe gets none.
class TStyledProbe : public TProbe {
  KV_CLASS(TStyledProbe, TProbe)
public:
  using TProbe::TProbe;
};

// Takes WM_USER + 9 from the control and answers it.
class TTestStyleHook : public TStyleHook {
  KV_CLASS(TTestStyleHook, TStyleHook)
public:
  explicit TTestStyleHook(TObject* AControl) : TStyleHook(AControl) {}

protected:
  // Only WM_USER+9 is answered, with 99, and marked handled; every other message returns without
  // SetHandled.
  void WndProc(TStyleHookMessage& m) override {
    if (m.Msg != WM_USER + 9) return;
    m.Result = 99;
    SetHandled(true);
  }
};

// Counts CM_STYLECHANGED on a windowless control, to show that a change of look reaches graphic
// controls too.
class TStyleCounter : public TGraphicProbe {
public:
  using TGraphicProbe::TGraphicProbe;
  int StyleChanges = 0;

protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_STYLECHANGED) ++StyleChanges;
    TGraphicProbe::Dispatch(m);
  }
};
}  // namespace

KV_IMPLEMENT_CLASS(TStyledProbe) {}
KV_IMPLEMENT_CLASS(TTestStyleHook) {}

// The hook is registered before the form shows, so the styled control gets a hook bound to its own
// window. The hooked message is answered for both Perform and SendMessage without reaching
// Dispatch.
TEST_F(ControlsTest, StyleHooksSeeMessagesFirstAndLookChangesReachEveryControl) {
  TCustomStyleEngine::RegisterStyleHook<TStyledProbe, TTestStyleHook>();
  TForm* f = MakeForm();
  auto* styled = new TStyledProbe(f);
  styled->SetParent(f);
  auto* plain = new TProbe(f);
  plain->SetParent(f);
  auto* inner = new TStyleCounter(f);
  inner->SetParent(f);
  f->Show();
  ASSERT_NE(styled->StyleHook(), nullptr);
  EXPECT_EQ(styled->StyleHook()->Handle(), styled->Handle());
  EXPECT_EQ(plain->StyleHook(), nullptr);
  EXPECT_EQ(styled->Perform(WM_USER + 9), 99);
  EXPECT_EQ(SendMessage(styled->Handle(), WM_USER + 9, 0, 0), 99);
  EXPECT_EQ(std::count(styled->Messages.begin(), styled->Messages.end(), WM_USER + 9), 0) << "the control never saw it";
  EXPECT_EQ(plain->Perform(WM_USER + 9), 0);
  // Unregistering keeps this global registration from outliving the test.
  TCustomStyleEngine::UnRegisterStyleHook<TStyledProbe, TTestStyleHook>();
  bool classic = TStyleManager::ClassicLook();
  // Toggling the look and then restoring it leaves it as the test found it, while producing
  // exactly two changes.
  TStyleManager::SetClassicLook(!classic);
  TStyleManager::SetClassicLook(classic);
  EXPECT_EQ(inner->StyleChanges, 2) << "every control of every form hears each change of the look";
  EXPECT_EQ(std::count(plain->Messages.begin(), plain->Messages.end(), CM_STYLECHANGED), 2);
}

// The primary monitor is 800x600 with a work area 40 pixels short at the bottom; the second
// monitor is 640x480, to its right. Screen width is the primary's, and the desktop is the bounding
// box of both, 1440 wide and 600 tall. A point off every monitor maps to the nearest one unless
// mdNull is given.
TEST_F(ControlsTest, ScreenKnowsTheMonitorsAndTheirWorkAreas) {
  Headless::SetScreens({{TRect(0, 0, 800, 600), TRect(0, 0, 800, 560)}, {TRect(800, 0, 1440, 480), TRect(800, 0, 1440, 480)}});
  EXPECT_EQ(Screen->MonitorCount(), 2);
  EXPECT_TRUE(Screen->Monitors(0)->Primary());
  EXPECT_EQ(Screen->Width(), 800);
  EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 800, 560));
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint(900, 100))->MonitorNum(), 1);
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint(5000, 100))->MonitorNum(), 1) << "the nearest one";
  EXPECT_EQ(Screen->MonitorFromPoint(TPoint(5000, 100), mdNull), nullptr);
  EXPECT_EQ(Screen->DesktopRect(), TRect(0, 0, 1440, 600));
  TForm* f = MakeForm(900, 50, 200, 100);
  f->Show();
  EXPECT_EQ(Screen->MonitorFromWindow(f->Handle())->WorkareaRect(), TRect(800, 0, 1440, 480));
  EXPECT_EQ(Screen->ActiveForm(), f);
  EXPECT_THROW(Screen->Monitors(2), EListError);
  // Restores the 1024 by 768 size that SetUp sets.
  Headless::SetScreenSize(1024, 768);
}

// IsAccel compares the key with the character after a single &, ignoring case. A doubled && is a
// literal ampersand, and a trailing & marks nothing. bdRightToLeft mirrors left and right
// alignment and adds DT_RTLREADING, centring stays as it is, and bdRightToLeftReadingOnly adds the
// reading flag without mirroring.
TEST(ControlTextTest, AcceleratorsAndBiDiFlags) {
  struct Accel {
    const char* caption;
    char32_t key;
    bool is;
  } accels[] = {{"&Open", 'o', true}, {"&Open", 'O', true}, {"Open", 'o', false}, {"Save && &Close", 'c', true},
                {"Save && &Close", 's', false}, {"A&&B", 'b', false}, {"Trailing&", 'g', false},
                {"&\xC3\x89t\xC3\xA9", U'\u00E9', true}};  // "&Été": case-insensitive beyond ASCII
  for (const Accel& a : accels) EXPECT_EQ(IsAccel(a.key, a.caption), a.is) << a.caption;
  EXPECT_EQ(GetHotKey("Save && &Close"), "C");
  TControl c(nullptr);
  EXPECT_EQ(c.DrawTextBiDiModeFlags(DT_LEFT), DT_LEFT);
  c.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(c.DrawTextBiDiModeFlags(DT_LEFT), DT_RIGHT | DT_RTLREADING) << "alignment mirrored, reading right to left";
  EXPECT_EQ(c.DrawTextBiDiModeFlags(DT_RIGHT), DT_LEFT | DT_RTLREADING);
  EXPECT_EQ(c.DrawTextBiDiModeFlags(DT_CENTER), DT_CENTER | DT_RTLREADING);
  c.SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(c.DrawTextBiDiModeFlags(DT_LEFT), DT_LEFT | DT_RTLREADING);
}

// Font, ShowHint, BiDiMode and Color pass down through the panel while the label's Parent flags
// are true. Setting the label's own font size or colour clears its flag, so later changes on the
// form or panel no longer reach it. SetParentFont(true) takes the parent's current size, 14,
// again.
TEST_F(ControlsTest, FontColourHintsAndReadingOrderFollowTheParentUntilSetOwn) {
  TForm* f = MakeForm();
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  auto* label = new TLabel(f);
  label->SetParent(panel);
  f->Font()->SetName("DejaVu Serif");
  f->Font()->SetSize(12);
  f->SetShowHint(true);
  f->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(label->Font()->Name(), "DejaVu Serif") << "through the panel";
  EXPECT_EQ(label->Font()->Size(), 12);
  EXPECT_TRUE(label->ParentFont());
  EXPECT_TRUE(label->ShowHint());
  EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
  label->Font()->SetSize(9);
  EXPECT_FALSE(label->ParentFont()) << "a font of its own";
  f->Font()->SetSize(14);
  EXPECT_EQ(label->Font()->Size(), 9);
  EXPECT_EQ(panel->Font()->Size(), 14);
  label->SetParentFont(true);
  EXPECT_EQ(label->Font()->Size(), 14) << "back to the parent's";
  panel->SetColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);
  label->SetColor(clRed);
  panel->SetColor(clAqua);
  EXPECT_EQ(label->Color(), clRed);
  EXPECT_FALSE(label->ParentColor());
}
