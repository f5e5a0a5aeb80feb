// The demonstration's main window: the start-up state, page switching (the page shown is kept,
// headers and pages not in the program change nothing or show an empty area, a page that fails
// to build leaves the window usable), the style menu, resizing, "Home", closing; and the
// window in every look, drawn to build/sheets/mainwindow-<look>.png.
#include <memory>

#include "app/MainUnit.h"
#include "controls/support.h"
#include "platform/shell/shellexec.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/paint.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Stand-ins for pages whose units are not part of this test: a frame class registered under
// the page's class name, built from a description that refers to the main window's pictures by
// name (as the pages do), unless the program already has the real page.
template <int N>
class TPageStandIn : public TFrame {
public:
  explicit TPageStandIn(TComponent* AOwner) : TFrame(AOwner) {
    if (FailNext) {
      FailNext = false;
      throw EInvalidOperation("the page could not be built");
    }
    ++Made;
    InitComponent(Description());
  }
  ~TPageStandIn() override { ++Freed; }
  static const TClassInfo& StaticClass() {
    static const TClassInfo info(Name(), &TFrame::StaticClass(), TClassInfo::FactoryFor<TPageStandIn>(), nullptr);
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  static const char* Name() { return DemoPageClass(N); }
  static String Description() {
    return String("object Page: ") + Name() +
           "\n  object Glyph: TkvButton\n    Images = MainForm.ImageList1\n    ImageIndex = 2\n  end\nend\n";
  }
  // Registers the stand-in when the program has no page of that name.
  static bool Register() {
    if (const TClassInfo* known = FindClass(Name())) return known == &StaticClass();
    RegisterClass(StaticClass());
    return true;
  }
  static inline int Made = 0, Freed = 0;
  static inline bool FailNext = false;
};
using TPage1 = TPageStandIn<1>;  // "Button, Label"
using TPage2 = TPageStandIn<2>;  // "GroupBox, RadioGroup, CheckGroup"
using TPage3 = TPageStandIn<3>;  // "Panel, PageControl"

class MainWindowTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    standIns = TPage1::Register() && TPage2::Register() && TPage3::Register();
    TPage1::Made = TPage1::Freed = TPage2::Made = TPage2::Freed = TPage3::Made = TPage3::Freed = 0;
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    Application->CreateForm(MainForm);
    MainForm->SetPosition(poDesigned);
    MainForm->SetBounds(10, 10, MainForm->Width(), MainForm->Height());
    MainForm->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Free(MainForm);
    MainForm = nullptr;
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    ControlsTest::TearDown();
  }
  // Clicks the link-bar entry as a user would.
  static void Pick(int Index) {
    TkvLinkBar* bar = MainForm->kvLinkBar1;
    ASSERT_TRUE(bar->ItemVisible(Index)) << Index;
    const TRect r = bar->ItemRect(Index);
    Click(bar, r.Left + 30, r.Top + r.Height() / 2);
    Application->ProcessMessages();
  }
  // The page fills the client area left by the header panel and the link bar.
  static void ExpectPageFillsClient() {
    TFrame* page = MainForm->CurrentFrame;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Parent(), MainForm);
    EXPECT_EQ(page->Align(), alClient);
    EXPECT_TRUE(page->Visible());
    const TRect client = MainForm->ClientRect();
    EXPECT_EQ(page->BoundsRect(), TRect(MainForm->kvLinkBar1->Width(), MainForm->kvPanel1->Height(), client.Right,
                                        client.Bottom));
  }
  bool standIns = false;
};
}  // namespace

TEST_F(MainWindowTest, StartsOnTheFirstPageInTheNativeStyle) {
  ASSERT_TRUE(standIns) << "the stand-ins are for a program without the pages";
  EXPECT_EQ(MainForm->Caption(), "Kalvora - Demo");
  EXPECT_EQ(MainForm->ClientWidth(), 778);
  EXPECT_EQ(MainForm->ClientHeight(), 527);
  EXPECT_EQ(MainForm->kvLinkBar1->ItemIndex(), 1);
  EXPECT_TRUE(dynamic_cast<TPage1*>(MainForm->CurrentFrame)) << "the first page was built in FormCreate";
  EXPECT_EQ(TPage1::Made, 1);
  ExpectPageFillsClient();
  // The page's description found the window's pictures by name while the window was made.
  auto* glyph = static_cast<TkvButton*>(MainForm->CurrentFrame->FindComponent("Glyph"));
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->Images(), MainForm->ImageList1);
  EXPECT_GT(MainForm->ImageList1->Count(), 3);
  EXPECT_EQ(MainForm->ImageList1->Width(), 48);
  EXPECT_EQ(MainForm->kvImageCollection1->Count(), 4);
  EXPECT_TRUE(MainForm->WindowsStyle->Checked());
  for (TMenuItem* item : {MainForm->Style1, MainForm->Style2, MainForm->Style3, MainForm->Style4})
    EXPECT_FALSE(item->Checked()) << item->Caption();
  EXPECT_EQ(TStyleManager::ActiveStyle()->Name(), "Windows");
  EXPECT_EQ(MainForm->kvPanel1->StyleKind(), kvpsPanel);
}

TEST_F(MainWindowTest, PickingThePageShownKeepsItAndAnotherReplacesIt) {
  TFrame* first = MainForm->CurrentFrame;
  Pick(1);
  EXPECT_EQ(MainForm->CurrentFrame, first) << "the same instance";
  EXPECT_EQ(TPage1::Made, 1);
  Pick(2);
  EXPECT_TRUE(dynamic_cast<TPage2*>(MainForm->CurrentFrame));
  EXPECT_EQ(TPage1::Freed, TPage1::Made) << "the previous page is freed";
  ExpectPageFillsClient();
  EXPECT_EQ(MainForm->CurrentFrame->Owner(), MainForm) << "owned by the window";

  // A header changes nothing.
  TFrame* second = MainForm->CurrentFrame;
  Pick(0);
  Pick(7);
  EXPECT_EQ(MainForm->CurrentFrame, second);
  EXPECT_EQ(MainForm->kvLinkBar1->ItemIndex(), 2);
}

TEST_F(MainWindowTest, APageNotInTheProgramShowsAnEmptyArea) {
  ASSERT_EQ(FindClass(DemoPageClass(8)), nullptr) << "a page of a later unit";
  Pick(8);
  EXPECT_EQ(MainForm->CurrentFrame, nullptr);
  EXPECT_EQ(TPage1::Freed, TPage1::Made);
  Pick(1);
  EXPECT_TRUE(dynamic_cast<TPage1*>(MainForm->CurrentFrame));
}

TEST_F(MainWindowTest, APageThatFailsToBuildLeavesTheWindowUsable) {
  String reported;
  Application->OnException = [&](TObject*, const std::exception& E) { reported = E.what(); };
  TPage3::FailNext = true;
  Pick(3);
  EXPECT_EQ(reported, "the page could not be built");
  EXPECT_EQ(MainForm->CurrentFrame, nullptr);
  Pick(3);
  EXPECT_TRUE(dynamic_cast<TPage3*>(MainForm->CurrentFrame)) << "the switch is not left blocked";
  Application->OnException = nullptr;
}

TEST_F(MainWindowTest, TheStyleMenuSwitchesTheWholeWindow) {
  const std::vector<TMenuItem*> items = MainForm->StyleItems();
  struct TCase {
    size_t Item;
    const char* Style;
    TkvPanelStyleKind Header;
  };
  const TCase cases[] = {{1, "Glossy", kvpsToolBar},           {0, "Windows", kvpsPanel},
                         {4, "TabletDark", kvpsToolBar},        {2, "Sapphire Kamri", kvpsPanel},
                         {3, "Aqua Light Slate", kvpsPanel},    {4, "TabletDark", kvpsToolBar},
                         {4, "TabletDark", kvpsToolBar},        {0, "Windows", kvpsPanel}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    items[c.Item]->Click();
    Application->ProcessMessages();
    EXPECT_EQ(TStyleManager::ActiveStyle()->Name(), c.Style);
    EXPECT_EQ(MainForm->kvPanel1->StyleKind(), c.Header);
    int checked = 0;
    for (TMenuItem* item : items) checked += item->Checked();
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(items[c.Item]->Checked());
  }
  EXPECT_EQ(items[4]->Caption(), "Tablet Dark");
}

TEST_F(MainWindowTest, TheStyleButtonIsAtRestAfterItsMenuChoseAStyle) {
  TkvButton* style = MainForm->kvButton2;
  for (int ups : {1, 4, 1}) {  // Tablet Dark, Glossy, Tablet Dark
    // The pointer leaves for the link bar while the menu is open and stays there.
    const TPoint away = At(MainForm->kvLinkBar1, 60, 200);
    Headless::Schedule(10, [ups, away] {
      Headless::MouseMove(away.X, away.Y);
      for (int i = 0; i < ups; ++i) Headless::KeyPress(VK_UP);
      Headless::KeyPress(VK_RETURN);
    });
    const TPoint on = At(style, 40, 40);
    Headless::MouseMove(on.X, on.Y);
    Headless::MouseDown(VK_LBUTTON, on.X, on.Y);
    Headless::MouseUp(VK_LBUTTON, away.X, away.Y);
    Application->ProcessMessages();
    Headless::AdvanceTime(500);
    Application->ProcessMessages();
    EXPECT_EQ(style->GetCtrlState(), kvsNormal) << TStyleManager::ActiveStyle()->Name();
    EXPECT_FALSE(style->MenuDroppedDown());
    // What the screen shows is what a fresh paint draws.
    TSurface shown, fresh;
    ASSERT_TRUE(Headless::CaptureWindow(MainForm->Handle(), &shown));
    RedrawWindow(MainForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
    ASSERT_TRUE(Headless::CaptureWindow(MainForm->Handle(), &fresh));
    const TPoint o = style->ClientToScreen(TPoint(0, 0)) - MainForm->BoundsRect().TopLeft();
    int differ = 0;
    for (int y = 0; y < style->Height(); ++y)
      for (int x = 0; x < style->Width(); ++x) differ += shown.Row(o.Y + y)[o.X + x] != fresh.Row(o.Y + y)[o.X + x];
    EXPECT_EQ(differ, 0) << "the button's pixels are stale";
  }
  EXPECT_EQ(TStyleManager::ActiveStyle()->Name(), "TabletDark");
}

TEST_F(MainWindowTest, ThePageFollowsTheWindowSize) {
  MainForm->SetBounds(10, 10, 1000, 700);
  Application->ProcessMessages();
  ExpectPageFillsClient();
  MainForm->SetBounds(10, 10, 300, 400);
  Application->ProcessMessages();
  EXPECT_EQ(MainForm->Width(), 500) << "the least width";
  ExpectPageFillsClient();
}

TEST_F(MainWindowTest, HomeOpensTheHomePageWithoutAShell) {
  std::vector<String> argv;
  TShellLauncher old = SetShellLauncher([&](const std::vector<String>& Argv, const String&) {
    argv = Argv;
    return intptr_t(SE_ERR_FNF);  // as if no opener were installed: nothing changes
  });
  TkvButton* home = MainForm->kvButton4;
  Click(home, home->Width() / 2, home->Height() / 2);
  Application->ProcessMessages();
  SetShellLauncher(old);
  EXPECT_EQ(argv, (std::vector<String>{"xdg-open", DemoHomePage()}));
  EXPECT_NE(MainForm->CurrentFrame, nullptr);
}

TEST_F(MainWindowTest, ClosingFreesEveryPageAndComponent) {
  Pick(2);
  Pick(1);
  TAliveGuard page = MainForm->CurrentFrame->AliveGuard();
  TAliveGuard bar = MainForm->kvLinkBar1->AliveGuard();
  Free(MainForm);
  MainForm = nullptr;
  EXPECT_FALSE(page);
  EXPECT_FALSE(bar);
  EXPECT_EQ(TPage1::Made + TPage2::Made, TPage1::Freed + TPage2::Freed);
}

// The window in the five styles and the classic look, on its first page.
TEST_F(MainWindowTest, SheetsInEveryLook) {
  for (const TLook& look : Looks()) {
    const std::vector<TDemoStyle>& styles = DemoStyles();
    for (size_t i = 0; i < styles.size(); ++i)
      if (SameText(styles[i].StyleName, look.StyleName)) MainForm->ChooseStyle(i);
    ApplyLook(look);
    Application->ProcessMessages();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureWindow(MainForm->Handle(), &shot));
    ASSERT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/mainwindow-" + look.Key + ".png"));
  }
}
