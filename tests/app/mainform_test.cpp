// The demonstration's main window: the start-up state, page switching (the page shown is kept,
// headers and pages not in the program change nothing or show an empty area, a page that fails
// to build leaves the window usable), the style menu, resizing, "Home", closing; and the
// window in every look, drawn to build/sheets/mainwindow-<look>.png.
#include <optional>

#include "app/DemoUnits.h"
#include "app/mainwindow_support.h"
#include "platform/shell/shellexec.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/paint.h"

using namespace kalvora;
using namespace kvtest;

using TPage1 = TPageStandIn<1>;  // "Button, Label"
using TPage3 = TPageStandIn<3>;  // "Panel, PageControl"


TEST_F(MainWindowTest, StartsOnTheFirstPageInTheNativeStyle) {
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
  ASSERT_NE(MainForm->CurrentFrame, nullptr);
  EXPECT_EQ(MainForm->CurrentFrame->ClassName(), DemoPageClass(2));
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
  int missing = -1;
  for (const TDemoPage& p : DemoPages())
    if (!FindClass(p.ClassName) && MainForm->kvLinkBar1->ItemVisible(p.ItemIndex)) missing = p.ItemIndex;
  // With every page in the program, the about page's entry names a class that cannot be made
  // while the test runs, as a page not built would.
  std::optional<TClassInfo> cannotBeMade;
  const TClassInfo* before = nullptr;
  if (missing < 0) {
    missing = 14;
    before = FindClass(DemoPageClass(missing));
    cannotBeMade.emplace(DemoPageClass(missing), &TFrame::StaticClass(), nullptr, nullptr);
    RegisterClass(*cannotBeMade);
  }
  struct TRestore {
    const TClassInfo* Before;
    ~TRestore() {
      if (Before) RegisterClass(*Before);
    }
  } restore{before};
  Pick(missing);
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
  TAliveGuard second = MainForm->CurrentFrame->AliveGuard();
  Pick(1);
  EXPECT_FALSE(second) << "the page replaced is freed";
  TAliveGuard page = MainForm->CurrentFrame->AliveGuard();
  TAliveGuard bar = MainForm->kvLinkBar1->AliveGuard();
  Free(MainForm);
  MainForm = nullptr;
  EXPECT_FALSE(page);
  EXPECT_FALSE(bar);
  EXPECT_EQ(TPage1::Made, TPage1::Freed);
}

// The window in the five styles and the classic look, on its first page.
TEST_F(MainWindowTest, SheetsInEveryLook) { SaveSheets("mainwindow"); }
