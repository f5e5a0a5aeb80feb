// The styled page control and tab sheet: the shifted and centred strip with its hit-testing,
// close buttons with and without a veto and with freeing, hidden tabs, the wheel, the hot tab,
// the own scroller, tabs without a face, the sheet backgrounds and wallpapers, form
// descriptions, and sheets of page controls on every side in the six looks.
#include <cstring>
#include <memory>

#include "controls/support.h"
#include "kv/kvControls/kvPageControl.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "kv/kvUtils/kvColors.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {
class PageControlTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 320);
    form->SetParentColor(false);
    form->SetColor(RGB(0, 128, 0));
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    ControlsTest::TearDown();
  }
  // A page control with Count pages captioned "kvTabSheet1", "kvTabSheet2", ...
  TkvPageControl* Add(int X, int Y, int W, int H, int Count, TWinControl* Parent = nullptr) {
    auto* pc = New<TkvPageControl>(form);
    pc->SetParent(Parent ? Parent : form);
    pc->SetBounds(X, Y, W, H);
    for (int i = 0; i < Count; ++i) {
      auto* sheet = New<TkvTabSheet>(form);
      sheet->SetPageControl(pc);
      sheet->SetCaption("kvTabSheet" + IntToStr(i + 1));
    }
    Application->ProcessMessages();
    return pc;
  }
  static TkvTabSheet* Sheet(TkvPageControl* pc, int i) { return static_cast<TkvTabSheet*>(pc->Pages(i)); }
  // The native window's own rectangle of a tab, before the control's adjustments.
  static TRect NativeRect(TkvPageControl* pc, int Tab) {
    TRect r;
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(nullptr, WC_TABCONTROL, &wc));
    CallWindowProc(wc.lpfnWndProc, pc->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static TPoint Center(const TRect& r) { return TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2); }
  // Presses and releases the left button at a client point of the control.
  static void ClickAt(TControl* c, TPoint p) { Click(c, p.X, p.Y); }

  using TShot = std::unique_ptr<TSurface>;
  TShot Shot() {
    Application->ProcessMessages();
    auto s = std::make_unique<TSurface>();
    EXPECT_TRUE(Headless::CaptureWindow(form->Handle(), s.get(), true));
    return s;
  }
  static TColor Pixel(const TShot& S, const TControl* C, int X, int Y) {
    const TPoint p = C->ClientToScreen(TPoint(X, Y));
    const uint32_t v = S->Row(p.Y - 100)[p.X - 100];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  TImageList* Images16() {
    auto* images = New<TImageList>(form);
    TBitmap strip;
    strip.LoadFromFile(String(KV_ASSETS_DIR) + "/imagelist2_16.png");
    images->SetSize(16, 16);
    images->SetColorDepth(cd32Bit);
    images->Add(&strip, nullptr);
    return images;
  }
  TkvImageCollection* Wallpapers() {
    auto* w = New<TkvImageCollection>(form);
    for (const char* name : {"wallpaper0.png", "wallpaper1.png", "wallpaper2.png", "wallpaper3.png"})
      w->Images()->Add()->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/" + name);
    return w;
  }

  TForm* form = nullptr;
};

class TPagesForm : public TForm {
  KV_CLASS(TPagesForm, TForm)
public:
  explicit TPagesForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TPagesForm) {}
}  // namespace

TEST_F(PageControlTest, ConstructorsAgreeWithTheRegisteredDefaults) {
  ExpectDefaultsMatchRegistry<TkvPageControl>();
  ExpectDefaultsMatchRegistry<TkvTabSheet>();
  auto* pc = Add(10, 10, 300, 150, 2);
  EXPECT_EQ(pc->CloseSize(), 24);
  EXPECT_EQ(pc->ActiveTab(), -1);
  EXPECT_EQ(pc->ActiveTabIndex(), -1);
  EXPECT_TRUE(pc->ControlStyle().Contains(csOverrideStylePaint));
  EXPECT_FALSE(Sheet(pc, 0)->ControlStyle().Contains(csParentBackground));
  EXPECT_EQ(pc->TempImages()->Width(), 1);
  EXPECT_EQ(pc->TempImages()->Height(), 1);
}

// The room every tab reserves: 1 pixel, the image width and the close button, along the tab.
TEST_F(PageControlTest, TabsReserveRoomForImagesAndCloseButtons) {
  auto* pc = Add(10, 10, 400, 150, 2);
  const int plain = pc->TabRect(0).Width();
  pc->SetImages(Images16());
  EXPECT_EQ(pc->TempImages()->Width(), 17);
  pc->SetShowCloseButtons(true);
  EXPECT_EQ(pc->TempImages()->Width(), 17 + 24);
  EXPECT_EQ(pc->TabRect(0).Width(), plain + 16 + 24);
  pc->SetTabPosition(tpLeft);
  EXPECT_EQ(pc->TempImages()->Height(), 1 + 16 + 24) << "vertical tabs reserve it along their height";
  pc->SetImages(nullptr);
  pc->SetShowCloseButtons(false);
  EXPECT_EQ(pc->TempImages()->Height(), 1);
}

TEST_F(PageControlTest, TabsInCenterNeedsAFixedTabWidthAndCentresTheStrip) {
  auto* pc = Add(10, 10, 400, 150, 3);
  pc->SetTabsInCenter(true);
  EXPECT_FALSE(pc->TabsInCenter()) << "with TabWidth 0 it stays off";
  EXPECT_FALSE(pc->TabsShifted());
  EXPECT_EQ(pc->GetTabsOffset(), 0);

  pc->SetTabWidth(80);
  pc->SetStyle(tsFlatButtons);
  pc->SetTabPosition(tpBottom);
  pc->SetMultiLine(true);
  pc->SetTabsInCenter(true);
  EXPECT_TRUE(pc->TabsInCenter());
  EXPECT_EQ(pc->TabPosition(), tpTop);
  EXPECT_FALSE(pc->MultiLine());
  EXPECT_TRUE(pc->TabsShifted());
  // 3 x (80 + 10) = 270: 400 div 2 - 270 div 2 = 65.
  EXPECT_EQ(pc->GetTabsOffset(), 65);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pc->TabRect(i).Left, NativeRect(pc, i).Left + 65) << i;
  // Widths per style: tabs add nothing, buttons 5.
  pc->SetStyle(tsButtons);
  EXPECT_EQ(pc->GetTabsOffset(), 200 - 255 / 2);
  pc->SetStyle(tsTabs);
  EXPECT_EQ(pc->GetTabsOffset(), 200 - 120);
  // A hidden tab takes no room.
  Sheet(pc, 2)->SetTabVisible(false);
  EXPECT_EQ(pc->GetTabsOffset(), 200 - 80);
}

TEST_F(PageControlTest, TabsOffsetMovesTheStripToTheTopAndShiftsHitTesting) {
  auto* pc = Add(10, 10, 400, 150, 3);
  pc->SetTabPosition(tpBottom);
  pc->SetMultiLine(true);
  pc->SetTabsOffset(20);
  EXPECT_EQ(pc->TabPosition(), tpTop);
  EXPECT_FALSE(pc->MultiLine());
  EXPECT_TRUE(pc->TabsShifted());
  EXPECT_EQ(pc->GetTabsOffset(), 20);
  for (int i = 0; i < 3; ++i) {
    const TRect native = NativeRect(pc, i);
    EXPECT_EQ(pc->TabRect(i), TRect(native.Left + 20, native.Top, native.Right + 20, native.Bottom)) << i;
  }
  // A press on the third tab as shown: the native window sees it 20 pixels further left.
  const TRect third = pc->TabRect(2);
  ClickAt(pc, TPoint(third.Right - 5, Center(third).Y));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  // Left of the shifted strip lies no tab (the native first tab starts there).
  ClickAt(pc, TPoint(pc->TabRect(0).Left - 5, Center(third).Y));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  // The other sides are never shifted.
  pc->SetTabsOffset(0);
  EXPECT_FALSE(pc->TabsShifted());
  EXPECT_EQ(pc->TabRect(0), NativeRect(pc, 0));
}

TEST_F(PageControlTest, SelectedTabRectanglesPerSide) {
  // The adjustments of the reported rectangles for each side, in the native and classic looks.
  struct Case {
    TTabPosition Side;
    bool Classic;
    TRect Delta;  // added to the native rectangle
  };
  const Case cases[] = {
      {tpTop, false, {0, 0, 0, 0}},    {tpBottom, false, {0, 1, 0, 0}}, {tpBottom, true, {0, 2, 0, 0}},
      {tpLeft, false, {0, 0, -2, 0}},  {tpRight, false, {0, 0, 0, 0}},  {tpRight, true, {2, 0, 0, 0}},
  };
  auto* pc = Add(10, 10, 300, 200, 2);
  for (const Case& c : cases) {
    TStyleManager::SetClassicLook(c.Classic);
    pc->SetTabPosition(c.Side);
    const TRect n = NativeRect(pc, 1);
    const TRect want(n.Left + c.Delta.Left, n.Top + c.Delta.Top, n.Right + c.Delta.Right, n.Bottom + c.Delta.Bottom);
    EXPECT_EQ(pc->TabRect(1), want) << static_cast<int>(c.Side) << " classic " << c.Classic;
  }
  // The button styles are reported as they are.
  pc->SetStyle(tsButtons);
  pc->SetTabPosition(tpBottom);
  EXPECT_EQ(pc->TabRect(1), NativeRect(pc, 1));
}

TEST_F(PageControlTest, HideBorderLetsThePagesCoverThePaneFrame) {
  auto* pc = Add(10, 10, 300, 150, 2);
  const TRect before = pc->DisplayRect();
  pc->SetHideBorder(true);
  EXPECT_EQ(pc->DisplayRect(), before.Inflated(4, 4));
  EXPECT_EQ(pc->Pages(0)->BoundsRect(), before.Inflated(4, 4));
}

// ---- close buttons ----

namespace {
struct TCloseLog {
  std::vector<TObject*> Asked;
  int After = 0;
  bool Allow = true;
  void Close(TObject* Sender, bool& CanClose) {
    Asked.push_back(Sender);
    CanClose = Allow;
  }
  void AfterClose(TObject*) { ++After; }
};
}  // namespace

TEST_F(PageControlTest, CloseButtonsCloseTheirPageUnlessRefused) {
  auto* pc = Add(10, 10, 460, 150, 3);
  pc->SetShowCloseButtons(true);
  TCloseLog log;
  pc->OnClose = TkvTabCloseEvent(&log, &TCloseLog::Close);
  pc->OnAfterClose = TNotifyEvent(&log, &TCloseLog::AfterClose);
  Application->ProcessMessages();

  // Refused: nothing is hidden, nothing follows.
  log.Allow = false;
  ClickAt(pc, Center(Sheet(pc, 1)->CloseButtonRect));
  ASSERT_EQ(log.Asked.size(), 1u);
  EXPECT_EQ(log.Asked[0], pc->Pages(1));
  EXPECT_TRUE(pc->Pages(1)->TabVisible());
  EXPECT_EQ(log.After, 0);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1)) << "the press selected the tab";

  // Allowed: the page loses its tab, the next page shows, the page is kept.
  log.Allow = true;
  Application->ProcessMessages();
  ClickAt(pc, Center(Sheet(pc, 1)->CloseButtonRect));
  ASSERT_EQ(log.Asked.size(), 2u);
  EXPECT_FALSE(pc->Pages(1)->TabVisible());
  EXPECT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(log.After, 1);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  EXPECT_TRUE(pc->Pages(2)->Visible());
  EXPECT_FALSE(pc->Pages(1)->Visible());

  // A press on the tab itself, or a release off the button, closes nothing.
  const TRect tab = pc->TabRect(0);
  ClickAt(pc, TPoint(tab.Left + 5, Center(tab).Y));
  EXPECT_EQ(log.Asked.size(), 2u);
  const TPoint button = pc->ClientToScreen(Center(Sheet(pc, 0)->CloseButtonRect));
  Headless::MouseDown(VK_LBUTTON, button.X, button.Y);
  EXPECT_TRUE(Sheet(pc, 0)->CloseButtonMouseDown);
  const TPoint away = pc->ClientToScreen(TPoint(tab.Left + 5, Center(tab).Y));
  Headless::MouseMove(away.X, away.Y);
  Headless::MouseUp(VK_LBUTTON, away.X, away.Y);
  EXPECT_EQ(log.Asked.size(), 2u);
  EXPECT_FALSE(Sheet(pc, 0)->CloseButtonMouseDown);
}

TEST_F(PageControlTest, TheClosedPageIsTheOnePressedNotTheActiveOne) {
  auto* pc = Add(10, 10, 460, 150, 3);
  pc->SetShowCloseButtons(true);
  // The application keeps the first page selected: a press on another tab changes nothing.
  pc->OnChanging = TTabChangingEvent([](TObject*, bool& AllowChange) { AllowChange = false; });
  TCloseLog log;
  pc->OnClose = TkvTabCloseEvent(&log, &TCloseLog::Close);
  Application->ProcessMessages();
  ClickAt(pc, Center(Sheet(pc, 2)->CloseButtonRect));
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
  ASSERT_EQ(log.Asked.size(), 1u);
  EXPECT_EQ(log.Asked[0], pc->Pages(2));
  EXPECT_FALSE(pc->Pages(2)->TabVisible());
  EXPECT_TRUE(pc->Pages(0)->TabVisible());
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
}

// A press on a close button dragged off the button, off the tab and off the control, then back
// and released on the button, closes that page; the button shows pressed only while the pointer
// is over it.
TEST_F(PageControlTest, AClosePressDraggedOffAndBackCloses) {
  auto* pc = Add(10, 10, 460, 150, 3);
  pc->SetShowCloseButtons(true);
  TCloseLog log;
  pc->OnClose = TkvTabCloseEvent(&log, &TCloseLog::Close);
  Application->ProcessMessages();
  const TPoint button = pc->ClientToScreen(Center(Sheet(pc, 1)->CloseButtonRect));
  Headless::MouseMove(button.X, button.Y);
  Headless::MouseDown(VK_LBUTTON, button.X, button.Y);
  Application->ProcessMessages();
  const TRect tab = pc->TabRect(1);
  for (TPoint p : {pc->ClientToScreen(TPoint(tab.Left + 4, Center(tab).Y)), pc->ClientToScreen(Center(pc->TabRect(2))),
                   pc->ClientToScreen(TPoint(200, 100)), TPoint(1020, 760)}) {
    Headless::MouseMove(p.X, p.Y);
    Application->ProcessMessages();
    EXPECT_FALSE(Sheet(pc, 1)->CloseButtonMouseIn) << p.X << "," << p.Y;
  }
  const TPoint back = pc->ClientToScreen(Center(Sheet(pc, 1)->CloseButtonRect));
  Headless::MouseMove(back.X, back.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(Sheet(pc, 1)->CloseButtonMouseIn);
  EXPECT_TRUE(Sheet(pc, 1)->CloseButtonMouseDown);
  Headless::MouseUp(VK_LBUTTON, back.X, back.Y);
  Application->ProcessMessages();
  ASSERT_EQ(log.Asked.size(), 1u);
  EXPECT_EQ(log.Asked[0], pc->Pages(1));
  EXPECT_FALSE(pc->Pages(1)->TabVisible());
}

// Closing the last page shows the page before it; with the tabs hidden another page is shown,
// never one closed before, until none is left.
TEST_F(PageControlTest, ClosingShowsTheNextPageElseThePageBefore) {
  auto* pc = Add(10, 10, 460, 150, 5);
  pc->SetActivePage(pc->Pages(4));
  pc->CloseActivePage();
  EXPECT_EQ(pc->ActivePage(), pc->Pages(3));
  pc->SetActivePage(pc->Pages(1));
  pc->CloseActivePage();
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2)) << "the next page with a tab";
  pc->SetHideTabs(true);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  for (int expected : {3, 0}) {
    pc->CloseActivePage();
    ASSERT_NE(pc->ActivePage(), nullptr);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(expected));
    EXPECT_TRUE(pc->Pages(expected)->Visible());
  }
  pc->CloseActivePage();
  EXPECT_EQ(pc->ActivePage(), nullptr) << "every page closed";
  pc->SetHideTabs(false);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(pc->Pages(i)->TabVisible()) << i;
}

TEST_F(PageControlTest, FreeOnCloseFreesTheClosedPage) {
  auto* pc = Add(10, 10, 460, 150, 3);
  pc->SetShowCloseButtons(true);
  pc->SetFreeOnClose(true);
  Application->ProcessMessages();
  TTabSheet* second = pc->Pages(1);
  TAliveGuard alive = second->AliveGuard();
  ClickAt(pc, Center(Sheet(pc, 1)->CloseButtonRect));
  EXPECT_FALSE(alive);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->Tabs()->Count(), 2);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  // Closing from code closes the active page.
  pc->CloseActivePage();
  EXPECT_EQ(pc->PageCount(), 1);
  pc->CloseActivePage();
  EXPECT_EQ(pc->PageCount(), 0);
  EXPECT_EQ(pc->ActivePage(), nullptr);
  pc->CloseActivePage();  // nothing left to close
}

TEST_F(PageControlTest, CloseButtonHoverFollowsThePointer) {
  auto* pc = Add(10, 10, 460, 150, 3);
  pc->SetShowCloseButtons(true);
  Application->ProcessMessages();
  const TRect button = Sheet(pc, 1)->CloseButtonRect;
  Move(pc, Center(button).X, Center(button).Y);
  EXPECT_EQ(pc->ActiveTabIndex(), 1);
  EXPECT_EQ(pc->ActiveTab(), 1);
  EXPECT_TRUE(Sheet(pc, 1)->CloseButtonMouseIn);
  const TRect tab = pc->TabRect(1);
  Move(pc, tab.Left + 4, Center(tab).Y);
  EXPECT_FALSE(Sheet(pc, 1)->CloseButtonMouseIn);
  EXPECT_EQ(pc->ActiveTabIndex(), 1);
  Move(pc, Center(button).X, Center(button).Y);
  EXPECT_TRUE(Sheet(pc, 1)->CloseButtonMouseIn);
  // Onto the next tab, then off the control.
  const TRect third = pc->TabRect(2);
  Move(pc, third.Left + 4, Center(third).Y);
  EXPECT_FALSE(Sheet(pc, 1)->CloseButtonMouseIn);
  EXPECT_EQ(pc->ActiveTabIndex(), 2);
  EXPECT_EQ(pc->ActiveTab(), 2);
  Headless::MouseMove(1020, 760);
  Application->ProcessMessages();
  EXPECT_EQ(pc->ActiveTabIndex(), -1);
  EXPECT_EQ(pc->ActiveTab(), -1);
}

// ---- hidden tabs, the wheel, margins ----

TEST_F(PageControlTest, HideTabsKeepsTheActivePageAndShowsEveryTabAgain) {
  auto* pc = Add(10, 10, 460, 150, 4);
  pc->SetActivePage(pc->Pages(2));
  pc->Pages(1)->SetTabVisible(false);  // closed earlier
  pc->SetHideTabs(true);
  EXPECT_EQ(pc->Tabs()->Count(), 0);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  EXPECT_TRUE(pc->Pages(2)->Visible());
  pc->SetHideTabs(false);
  EXPECT_EQ(pc->Tabs()->Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(pc->Pages(i)->TabVisible()) << i;
  EXPECT_EQ(pc->ActivePage(), pc->Pages(2));
  EXPECT_EQ(pc->TabIndex(), 2);
}

TEST_F(PageControlTest, TheWheelSkipsHiddenTabsAndStopsAtTheEnds) {
  auto* pc = Add(10, 10, 460, 150, 4);
  pc->Pages(1)->SetTabVisible(false);
  int changes = 0;
  pc->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  pc->SetFocus();
  Move(pc, 100, 60);
  Headless::Wheel(-120);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0)) << "off without MouseWheelSupport";
  pc->SetMouseWheelSupport(true);
  const std::pair<int, int> steps[] = {{-120, 2}, {-120, 3}, {-120, 3}, {120, 2}, {120, 0}, {120, 0}};
  for (auto [delta, page] : steps) {
    Headless::Wheel(delta);
    Application->ProcessMessages();
    EXPECT_EQ(pc->ActivePage(), pc->Pages(page)) << delta;
  }
  EXPECT_EQ(changes, 4);
  // Not focused: the wheel is not the control's.
  auto* other = Add(10, 170, 200, 100, 1);
  other->SetFocus();
  Headless::Wheel(-120);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
}

TEST_F(PageControlTest, SettersIgnoreBadOrUnchangedValues) {
  auto* pc = Add(10, 10, 300, 150, 2);
  pc->SetTabMargin(-2);
  EXPECT_EQ(pc->TabMargin(), -1);
  pc->SetTabMargin(4);
  pc->SetTabMargin(-5);
  EXPECT_EQ(pc->TabMargin(), 4);
  pc->SetTabMargin(-1);
  EXPECT_EQ(pc->TabMargin(), -1);
}

// ---- the own scroller ----

TEST_F(PageControlTest, ASingleRowThatDoesNotFitGetsTheOwnScroller) {
  auto* pc = Add(10, 10, 260, 150, 6);
  ASSERT_NE(pc->UpDownPanel(), nullptr);
  ASSERT_NE(pc->UpDown(), nullptr);
  // Only ours: the native window's own went as it appeared.
  int updowns = 0;
  EnumChildWindows(pc->Handle(), [&](HWND child) {
    if (GetParent(child) == pc->Handle() && GetClassName(child) == UPDOWN_CLASS) ++updowns;
    return true;
  });
  EXPECT_EQ(updowns, 0);
  const int s = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(pc->UpDownPanel()->Width(), 2 * s);
  EXPECT_EQ(pc->UpDownPanel()->Left(), pc->Width() - 2 * s);
  EXPECT_EQ(pc->UpDownPanel()->Top(), pc->DisplayRect().Top - s - 6);
  EXPECT_EQ(pc->UpDown()->Max(), pc->HiddenTabCount());
  EXPECT_EQ(pc->LeftHiddenTabCount(), 0);
  // "Next" scrolls the strip by one tab.
  const TRect right = pc->UpDown()->ClientRect();
  Click(pc->UpDown(), right.Right - 3, right.Height() / 2);
  EXPECT_EQ(pc->UpDown()->Position(), 1);
  EXPECT_EQ(pc->LeftHiddenTabCount(), 1);
  EXPECT_LE(pc->TabRect(0).Right, 2);
  Click(pc->UpDown(), 3, right.Height() / 2);
  EXPECT_EQ(pc->LeftHiddenTabCount(), 0);
  // Room enough, or several rows: no scroller.
  pc->SetWidth(900);
  EXPECT_EQ(pc->UpDownPanel(), nullptr);
  pc->SetWidth(260);
  EXPECT_NE(pc->UpDownPanel(), nullptr);
  pc->SetMultiLine(true);
  pc->UpDateTabs();
  EXPECT_EQ(pc->UpDownPanel(), nullptr);
  pc->SetMultiLine(false);
  pc->SetTabsOffset(10);
  EXPECT_EQ(pc->UpDownPanel(), nullptr) << "a strip shifted by an offset scrolls no more";
}

// ---- painting ----

TEST_F(PageControlTest, ShowInActiveTabFalseLeavesRestingTabsWithoutAFace) {
  auto* pc = Add(10, 10, 400, 150, 3);
  const TRect tab = pc->TabRect(2);
  const TPoint inside(tab.Left + 3, tab.Top + 3);
  TShot faced = Shot();
  EXPECT_NE(Pixel(faced, pc, inside.X, inside.Y), RGB(0, 128, 0));
  pc->SetShowInActiveTab(false);
  TShot bare = Shot();
  EXPECT_EQ(Pixel(bare, pc, inside.X, inside.Y), RGB(0, 128, 0)) << "the parent shows through";
  // The hot tab gets its face all the same.
  Move(pc, Center(tab).X, Center(tab).Y);
  TShot hot = Shot();
  EXPECT_NE(Pixel(hot, pc, inside.X, inside.Y), RGB(0, 128, 0));
}

TEST_F(PageControlTest, SheetBackgroundsByKindAndWallpaper) {
  auto* pc = Add(10, 10, 300, 200, 2);
  auto* sheet = Sheet(pc, 0);
  sheet->SetColor(RGB(200, 10, 10));
  sheet->SetStyleKind(kvtsPanel);
  TShot s = Shot();
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(200, 10, 10));
  // A wallpaper over it; an index outside the collection draws nothing.
  auto* wallpapers = New<TkvImageCollection>(form);
  TBitmap blue(8, 8);
  blue.Canvas()->Brush()->SetColor(RGB(0, 0, 220));
  blue.Canvas()->FillRect(TRect(0, 0, 8, 8));
  wallpapers->Images()->Add()->Picture()->Assign(&blue);
  pc->SetWallpapers(wallpapers);
  sheet->SetWallpaperIndex(5);
  s = Shot();
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(200, 10, 10));
  sheet->SetWallpaperIndex(0);
  s = Shot();
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(0, 0, 220));
  // The tab-strip wallpaper lies behind the tabs' row, and on a page that asks for it.
  sheet->SetWallpaperIndex(-1);
  pc->SetTabsWallpaperIndex(0);
  pc->SetShowInActiveTab(false);
  s = Shot();
  const TRect third = pc->TabRect(1);
  EXPECT_EQ(Pixel(s, pc, third.Left + 3, third.Top + 3), RGB(0, 0, 220));
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(200, 10, 10));
  sheet->SetDrawTabsWallpaper(true);
  s = Shot();
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(0, 0, 220));
  // Forgotten when freed.
  Free(wallpapers);
  EXPECT_EQ(pc->Wallpapers(), nullptr);
  s = Shot();
  EXPECT_EQ(Pixel(s, sheet, 20, 20), RGB(200, 10, 10));
}

TEST_F(PageControlTest, OwnerDrawnTabContent) {
  auto* pc = Add(10, 10, 400, 150, 3);
  std::vector<int> drawn;
  pc->OnDrawTab = TkvDrawTabEvent([&](int Index, const TRect& R, bool Active, bool, TCanvas* C) {
    drawn.push_back(Index * 10 + Active);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Active ? clRed : clBlue);
    C->FillRect(R);
  });
  EXPECT_EQ(pc->TabIndex(), 0) << "the active page's tab is selected";
  pc->Invalidate();
  TShot s = Shot();
  EXPECT_EQ(drawn, (std::vector<int>{10, 20, 1}));
  EXPECT_EQ(Pixel(s, pc, Center(pc->TabRect(0)).X, Center(pc->TabRect(0)).Y), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(s, pc, Center(pc->TabRect(1)).X, Center(pc->TabRect(1)).Y), RGB(0, 0, 255));
}

TEST_F(PageControlTest, PagesRoundTripThroughFormDescriptions) {
  const String text = R"(object PagesForm: TPagesForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Wallpapers: TkvImageCollection
  end
  object Pages: TkvPageControl
    Left = 8
    Top = 8
    Width = 331
    Height = 129
    ActivePage = Second
    TabHeight = 30
    Wallpapers = Wallpapers
    TabsWallpaperIndex = 1
    ShowCloseButtons = True
    MouseWheelSupport = True
    TabExtededDraw = True
    TabMargin = 3
    TabLayout = blGlyphTop
    TabGlowEffect.Enabled = True
    object First: TkvTabSheet
      Caption = 'First'
      StyleKind = kvtsToolBar
    end
    object Second: TkvTabSheet
      Caption = 'Second'
      WallpaperIndex = 2
      DrawTabsWallpaper = True
    end
  end
end
)";
  auto* f = New<TPagesForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* pc = static_cast<TkvPageControl*>(f->FindComponent("Pages"));
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), f->FindComponent("Second"));
  EXPECT_EQ(pc->Wallpapers(), f->FindComponent("Wallpapers"));
  EXPECT_TRUE(pc->ShowCloseButtons());
  EXPECT_TRUE(pc->TabExtendedDraw());
  EXPECT_EQ(pc->TabLayout(), blGlyphTop);
  EXPECT_TRUE(pc->TabGlowEffect()->Enabled());
  EXPECT_EQ(Sheet(pc, 0)->StyleKind(), kvtsToolBar);
  EXPECT_EQ(Sheet(pc, 1)->WallpaperIndex(), 2);
  EXPECT_TRUE(Sheet(pc, 1)->DrawTabsWallpaper());
  const String written = WriteComponentToText(f);
  auto* again = New<TPagesForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

// ---- sheets ----

// Page controls with tabs on each side, close buttons, images, the three tab styles, every
// sheet kind, wallpapers, a centred strip and the own scroller, in the six looks:
// build/sheets/pagecontrol-<look>.png.
TEST_F(PageControlTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 780, 500);
  form->SetColor(clBtnFace);
  TImageList* images = Images16();
  TkvImageCollection* wallpapers = Wallpapers();
  auto kinds = [](TkvPageControl* pc, TkvTabStyleKind k) {
    for (int i = 0; i < pc->PageCount(); ++i) Sheet(pc, i)->SetStyleKind(k);
  };
  // Top: close buttons, images, a hot close button, the strip's wallpaper.
  auto* top = Add(8, 8, 250, 150, 2);
  top->SetImages(images);
  for (int i = 0; i < 2; ++i) top->Pages(i)->SetImageIndex(i);
  top->SetShowCloseButtons(true);
  top->SetWallpapers(wallpapers);
  top->SetTabsWallpaperIndex(2);
  top->Pages(0)->SetCaption("Home");
  top->Pages(1)->SetCaption("Tools");
  // Bottom: panels in their colour.
  auto* bottom = Add(266, 8, 250, 150, 3);
  bottom->SetTabPosition(tpBottom);
  kinds(bottom, kvtsPanel);
  Sheet(bottom, 0)->SetColor(RGB(230, 220, 180));
  // Left: tool-bar pages, close buttons.
  auto* left = Add(524, 8, 248, 150, 3);
  left->SetTabPosition(tpLeft);
  left->SetShowCloseButtons(true);
  kinds(left, kvtsToolBar);
  // Right: window-background pages, images.
  auto* right = Add(8, 166, 250, 150, 3);
  right->SetTabPosition(tpRight);
  right->SetImages(images);
  for (int i = 0; i < 3; ++i) right->Pages(i)->SetImageIndex(i + 4);
  kinds(right, kvtsFormBackground);
  // Buttons with close buttons; flat buttons centred with dividers.
  auto* buttons = Add(266, 166, 250, 150, 3);
  buttons->SetStyle(tsButtons);
  buttons->SetShowCloseButtons(true);
  auto* flat = Add(524, 166, 248, 150, 3);
  flat->SetStyle(tsFlatButtons);
  flat->SetTabWidth(56);
  for (int i = 0; i < 3; ++i) flat->Pages(i)->SetCaption(i == 0 ? "One" : i == 1 ? "Two" : "Three");
  flat->SetTabsInCenter(true);
  // A wallpapered page and a page showing the strip's wallpaper; extended content with glow.
  auto* papered = Add(8, 324, 250, 168, 2);
  papered->SetWallpapers(wallpapers);
  papered->SetTabsWallpaperIndex(1);
  Sheet(papered, 0)->SetDrawTabsWallpaper(true);
  Sheet(papered, 1)->SetWallpaperIndex(2);
  papered->SetTabExtendedDraw(true);
  papered->TabGlowEffect()->SetEnabled(true);
  papered->SetImages(images);
  papered->Pages(0)->SetImageIndex(1);
  // The own scroller, the second page on show; hidden border and resting tabs without a face.
  auto* scrolled = Add(266, 324, 250, 168, 7);
  scrolled->SetActivePage(scrolled->Pages(1));
  scrolled->SetShowInActiveTab(false);
  auto* bare = Add(524, 324, 248, 168, 3);
  bare->SetHideBorder(true);
  bare->SetTabsOffset(30);
  top->SetFocus();

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    // The pointer rests on the second tab's close button of the top control.
    const TPoint hot = Center(Sheet(top, 1)->CloseButtonRect);
    Move(top, hot.X, hot.Y);
    TShot shot = Shot();
    TBitmap sheet(shot->Width(), shot->Height());
    for (int y = 0; y < shot->Height(); ++y)
      for (int x = 0; x < shot->Width(); ++x) sheet.ScanLine(y)[x] = shot->Row(y)[x] | 0xFF000000u;
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/pagecontrol-" + look.Key + ".png");
  }
}

// A hover repaints the tab left and the tab entered, not the whole control: the update region
// after the pointer moves from one tab onto the next lies within those two tabs as painted.
TEST_F(PageControlTest, AHoverInvalidatesOnlyTheTwoTabsItChanges) {
  auto* pc = Add(10, 10, 460, 150, 4);
  const TRect a = pc->TabRect(1), b = pc->TabRect(2);
  const TPoint pa = pc->ClientToScreen(Center(a)), pb = pc->ClientToScreen(Center(b));
  Headless::MouseMove(pa.X, pa.Y);
  Application->ProcessMessages();
  // The move is handled, the paint held back, so the update region shows what it invalidated.
  auto moveTo = [&](TPoint p) {
    Headless::SetAutoPump(false);
    Headless::MouseMove(p.X, p.Y);
    MSG m;
    while (PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) DispatchMessage(&m);
    Headless::SetAutoPump(true);
    TRegion update;
    GetUpdateRgn(pc->Handle(), &update, false);
    return update;
  };
  TRegion update = moveTo(pb);
  TRegion allowed(a.Inflated(2, 2));
  allowed.Union(b.Inflated(2, 2));
  EXPECT_TRUE(update.Intersects(b)) << "the tab entered repaints";
  EXPECT_TRUE(update.Intersects(a)) << "the tab left repaints";
  TRegion outside = update;
  outside.Subtract(allowed);
  EXPECT_TRUE(outside.IsEmpty()) << "nothing beyond the two tabs repaints";
  Application->ProcessMessages();
  // Onto the page: only the hot tab repaints as it goes.
  update = moveTo(pc->ClientToScreen(TPoint(pc->Width() / 2, pc->Height() - 10)));
  outside = update;
  outside.Subtract(TRegion(b.Inflated(2, 2)));
  EXPECT_TRUE(outside.IsEmpty());
  Application->ProcessMessages();
}

// A repaint of one or two tabs draws only those, and what it shows is what a full repaint
// shows: after a hover moves from tab to tab and after RedrawTab, in every look, for tabs on
// each side and as buttons.
TEST_F(PageControlTest, PartialTabRepaintsShowWhatAFullRepaintShows) {
  // Close buttons, glowing captions and captions wider than a fixed tab width overflowing
  // into the neighbours: what a partial repaint skips must not be anything it shows.
  struct Case {
    TTabPosition Side;
    TTabStyle Style;
    bool Close = false, Glow = false;
    int TabWidth = 0;
  };
  const Case cases[] = {{tpTop, tsTabs},
                        {tpLeft, tsTabs},
                        {tpBottom, tsTabs},
                        {tpTop, tsFlatButtons},
                        {tpTop, tsTabs, true, true},
                        {tpTop, tsTabs, true, false, 40},
                        {tpTop, tsTabs, false, true, 50},
                        {tpRight, tsTabs, true, false, 40},
                        {tpTop, tsButtons, true, false, 40}};
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << look.Key << " side " << static_cast<int>(c.Side) << " style "
                                      << static_cast<int>(c.Style) << " close " << c.Close << " glow " << c.Glow
                                      << " width " << c.TabWidth);
      auto* pc = Add(10, 10, 460, 200, 5);
      pc->SetTabPosition(c.Side);
      pc->SetStyle(c.Style);
      pc->SetShowCloseButtons(c.Close);
      if (c.Glow) {
        pc->SetTabExtendedDraw(true);
        pc->TabGlowEffect()->SetEnabled(true);
      }
      if (c.TabWidth) {
        pc->SetTabWidth(c.TabWidth);
        pc->Pages(2)->SetCaption("A caption far wider than its tab");
      }
      pc->SetActivePageIndex(2);
      Application->ProcessMessages();
      auto full = [&] {
        RedrawWindow(pc->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return Shot();
      };
      auto same = [](const TShot& x, const TShot& y) {
        for (int row = 0; row < x->Height(); ++row)
          if (std::memcmp(x->Row(row), y->Row(row), static_cast<size_t>(x->Width()) * 4) != 0) return false;
        return true;
      };
      for (int tab : {1, 3}) {
        const TPoint p = pc->ClientToScreen(Center(pc->TabRect(tab)));
        Headless::MouseMove(p.X, p.Y);
        TShot hovered = Shot();
        EXPECT_TRUE(same(hovered, full())) << "hover onto tab " << tab;
      }
      pc->RedrawTab(2);
      TShot redrawn = Shot();
      EXPECT_TRUE(same(redrawn, full())) << "RedrawTab";
      Headless::MouseMove(1020, 760);
      Application->ProcessMessages();
      Free(pc);
    }
  }
  ApplyLook(Looks().front());
}
