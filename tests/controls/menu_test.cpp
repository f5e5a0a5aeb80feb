// Pop-up menus: the blocking Popup answered by the mouse or the keyboard, nothing leaking to
// the controls under the menu, sub-menus, radio items, the work area, menus by handle.
#include "support.h"

#include <filesystem>

#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"

using namespace kalvora;

using namespace kvtest;

namespace {
using Strings = std::vector<String>;

// The open menu windows, the first level first.
std::vector<HWND> MenuWindows() {
  // Each matching window is inserted at the front, which reverses the order that
  // GetTopLevelWindows returns. The back of the result is the deepest open level, and ClickRow
  // targets it.
  std::vector<HWND> out;
  for (HWND h : GetTopLevelWindows())
    if (GetClassName(h) == "TPopupMenuWindow" && IsWindowVisible(h)) out.insert(out.begin(), h);
  return out;
}

// Screen centre of a row of the menu window, computed as the menu lays its rows out.
TPoint RowCentre(HWND menu, const std::vector<TMenuEntry>& entries, int row) {
  // This repeats the menu's own layout. It starts at the painter's top inset and adds the measured
  // heights of all earlier rows, separators included. For example, with a top inset of 3 and rows
  // 20, 8 and 20 high, the centre of row 2 lies 3 + 28 + 10 = 41 below the window top.
  TMenuPainter* p = MenuPainter();
  // A 1×1 bitmap gives MeasureItem a canvas to measure with. Nothing is drawn on it.
  TBitmap scratch(1, 1);
  int y = p->Insets().Top;
  for (int i = 0; i < row; ++i) y += p->MeasureItem(scratch.Canvas(), entries[static_cast<size_t>(i)]).cy;
  int h = p->MeasureItem(scratch.Canvas(), entries[static_cast<size_t>(row)]).cy;
  TRect r;
  GetWindowRect(menu, &r);
  return TPoint(r.Left + r.Width() / 2, r.Top + y + h / 2);
}

// Each entry carries only the caption, the separator flag and the sub-menu flag. These are the
// fields RowCentre passes to MeasureItem. The entries follow the items in order, so row numbers
// match item indexes.
std::vector<TMenuEntry> EntriesOf(TMenuItem* parent) {
  std::vector<TMenuEntry> out;
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuEntry e;
    e.Caption = parent->Items(i)->Caption();
    e.Separator = parent->Items(i)->IsLine();
    e.HasSubmenu = parent->Items(i)->Count() > 0;
    out.push_back(e);
  }
  return out;
}
}  // namespace

class MenuTest : public ControlsTest {
protected:
  // The form is at (100, 100) and is 400×300. The opener and the larger "under" probe log their
  // presses, releases and clicks. The menu has five rows: Alpha, a separator at index 1, Beta,
  // Gamma, and a disabled row at index 4.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 400, 300);
    opener = new TProbe(form);
    opener->SetParent(form);
    opener->SetBounds(10, 10, 80, 30);
    under = new TProbe(form);
    under->SetParent(form);
    under->SetBounds(10, 60, 300, 200);
    for (TProbe* p : {opener, under}) {
      String n = p == opener ? "opener" : "under";
      p->OnClick = [this, n](TObject*) { log.push_back(n + ".click"); };
      p->OnMouseDown = [this, n](TObject*, TMouseButton, TShiftState, int, int) { log.push_back(n + ".down"); };
      p->OnMouseUp = [this, n](TObject*, TMouseButton, TShiftState, int, int) { log.push_back(n + ".up"); };
    }
    menu = new TPopupMenu(form);
    for (const char* c : {"&Alpha", "-", "&Beta", "&Gamma", "Disabled"}) {
      auto* item = new TMenuItem(form);
      item->SetCaption(c);
      item->OnClick = [this, c](TObject*) { log.push_back(String(c) + ".chosen"); };
      menu->Items()->Add(item);
    }
    menu->Items()->Items(4)->SetEnabled(false);
    form->Show();
  }
  // Runs fn once the menu is open (it is tracked inside the call that opened it).
  void WhenOpen(std::function<void()> fn, uint64_t delay = 10) { Headless::Schedule(delay, std::move(fn)); }
  // A failed ASSERT here only leaves this helper. The test itself goes on.
  void ClickRow(int row, TMenuItem* parent = nullptr) {
    auto wins = MenuWindows();
    ASSERT_FALSE(wins.empty());
    TPoint p = RowCentre(wins.back(), EntriesOf(parent ? parent : menu->Items()), row);
    Headless::Click(p.X, p.Y);
  }
  TForm* form = nullptr;
  TProbe* opener = nullptr;
  TProbe* under = nullptr;
  TPopupMenu* menu = nullptr;
  Strings log;
};

// Popup is called from inside the opener's OnMouseDown and blocks until the menu closes. So "popup
// returned" is logged after the choice, and the press's own release arrives while the menu is
// open.
TEST_F(MenuTest, PopupFromAPressIsAnsweredByAClickAndNothingLeaks) {
  opener->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    log.push_back("opener.down");
    TPoint p = under->ClientToScreen(TPoint(20, 20));
    menu->Popup(p.X, p.Y);  // over the other control
    log.push_back("popup returned");
  };
  // The press point is kept because the scheduled callback must release the button at the same
  // place.
  TPoint press = At(opener, 5, 5);
  WhenOpen([&] {
    Headless::MouseUp(VK_LBUTTON, press.X, press.Y);  // the release of the opening press
    EXPECT_EQ(MenuWindows().size(), 1u) << "the release of the opening press does not close the menu";
    ClickRow(2);
  });
  Headless::MouseDown(VK_LBUTTON, press.X, press.Y);
  EXPECT_EQ(log, (Strings{"opener.down", "&Beta.chosen", "popup returned"}));
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_EQ(menu->LastChosen(), menu->Items()->Items(2));
  // After a press-opened menu closes, no window keeps the mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

// Each case opens the menu, sends its keys through the timer and checks which item, if any, was
// chosen. The menu must be closed afterwards.
TEST_F(MenuTest, KeyboardMovesSkipsSeparatorsAndChooses) {
  struct Case {
    std::vector<WORD> keys;
    String chosen;  // empty: closed without a choice
  } cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, "&Beta.chosen"},
      {{VK_UP, VK_UP, VK_RETURN}, "&Gamma.chosen"},  // wraps to the last rows
      {{'G'}, "&Gamma.chosen"},                       // accelerator
      {{'D', VK_RETURN, VK_ESCAPE}, ""},              // first letter; a disabled row is not chosen
      {{VK_ESCAPE}, ""},
  };
  for (const Case& k : cases) {
    log.clear();
    // The callback captures k by reference. This is sound because Popup blocks and the callback
    // runs inside it, before the loop moves on.
    WhenOpen([&] {
      for (WORD vk : k.keys) Headless::KeyPress(vk);
    });
    menu->Popup(300, 300);
    Strings want;
    if (!k.chosen.empty()) want.push_back(k.chosen);
    EXPECT_EQ(log, want) << k.chosen;
    EXPECT_TRUE(MenuWindows().empty());
  }
}

// A press outside the menu closes it inside the blocking Popup. The matching release is eaten too,
// so the probe under the press logs nothing.
TEST_F(MenuTest, APressOutsideClosesAndItsReleaseIsSwallowed) {
  WhenOpen([&] {
    TPoint p = At(under, 250, 150);  // on the control, outside the menu
    Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
    EXPECT_TRUE(MenuWindows().empty());
    Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  });
  TPoint at = At(under, 5, 5);
  menu->Popup(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_TRUE(log.empty()) << "neither the closing press nor its release reached the control";
  // The closing press leaves no state behind. The next click logs down, click and up, in the order
  // this framework reports them.
  Click(under, 250, 150);
  EXPECT_EQ(log, (Strings{"under.down", "under.click", "under.up"})) << "the next click is an ordinary one";
}

// Gamma gets two sub-items, so row 3 becomes a sub-menu row.
TEST_F(MenuTest, SubmenusOpenOnHoverAndChooseAndLeftClosesThem) {
  TMenuItem* gamma = menu->Items()->Items(3);
  for (const char* c : {"One", "Two"}) {
    auto* sub = new TMenuItem(form);
    sub->SetCaption(c);
    sub->OnClick = [this, c](TObject*) { log.push_back(String(c) + ".chosen"); };
    gamma->Add(sub);
  }
  WhenOpen([&] {
    auto wins = MenuWindows();
    TPoint p = RowCentre(wins[0], EntriesOf(menu->Items()), 3);
    Headless::MouseMove(p.X, p.Y);
    EXPECT_EQ(MenuWindows().size(), 1u) << "a sub-menu opens after a moment";
    // The sub-menu opens only after 300 ms of virtual time have passed, which AdvanceTime
    // provides.
    Headless::AdvanceTime(300);
    ASSERT_EQ(MenuWindows().size(), 2u);
    Headless::KeyPress(VK_LEFT);
    EXPECT_EQ(MenuWindows().size(), 1u);
    Headless::KeyPress(VK_RIGHT);  // opens it again with its first row hot
    ASSERT_EQ(MenuWindows().size(), 2u);
    ClickRow(1, gamma);
  });
  menu->Popup(150, 150);
  EXPECT_EQ(log, (Strings{"Two.chosen"}));
}

// Alpha and Beta share group 1, and Gamma is in group 2. Choosing Beta unchecks Alpha, while
// Gamma's check is left alone.
TEST_F(MenuTest, RadioItemsOfAGroupCheckOneAtATime) {
  TMenuItem* a = menu->Items()->Items(0);
  TMenuItem* b = menu->Items()->Items(2);
  TMenuItem* c = menu->Items()->Items(3);
  for (TMenuItem* i : {a, b, c}) {
    i->SetRadioItem(true);
    i->SetAutoCheck(true);
    i->SetGroupIndex(1);
  }
  c->SetGroupIndex(2);
  c->SetChecked(true);
  a->SetChecked(true);
  WhenOpen([&] { ClickRow(2); });
  menu->Popup(150, 150);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked()) << "another group";
}

// The popup point lies 5 pixels from the right edge and 2 pixels from the bottom of the work area.
// The menu is taller than 2 pixels, so it opens upwards and its bottom sits on the point's y.
TEST_F(MenuTest, TheMenuStaysInsideTheWorkArea) {
  TRect work = Screen->WorkAreaRect();
  WhenOpen([&] {
    auto wins = MenuWindows();
    ASSERT_EQ(wins.size(), 1u);
    TRect r;
    GetWindowRect(wins[0], &r);
    EXPECT_LE(r.Right, work.Right);
    EXPECT_LE(r.Bottom, work.Bottom);
    EXPECT_EQ(r.Bottom, work.Bottom - 2) << "opened above the point that was too low";
    Headless::KeyPress(VK_ESCAPE);
  });
  menu->Popup(work.Right - 5, work.Bottom - 2);
}

// While the menu is open, the hook installed earlier sees no key-downs, not even the Escape that
// closes the menu. Once Popup returns, the hook sees them again.
TEST_F(MenuTest, OlderHooksWaitWhileTheMenuIsOpen) {
  int older = 0;
  int hook = Application->AddMessageHook([&](MSG& m) {
    older += m.message == WM_KEYDOWN;
    return false;
  });
  WhenOpen([&] { Headless::KeyPress(VK_ESCAPE); });
  menu->Popup(150, 150);
  EXPECT_EQ(older, 0);
  Headless::KeyPress('X');
  EXPECT_EQ(older, 1) << "the hook installed before the menu is back";
  Application->RemoveMessageHook(hook);
}

// A right click on a control with a PopupMenu opens that menu and records the control as
// PopupComponent.
TEST_F(MenuTest, RightClickOpensThePopupMenuOfTheControl) {
  under->SetPopupMenu(menu);
  WhenOpen([&] { ClickRow(0); });
  TPoint p = At(under, 30, 30);
  Headless::Click(p.X, p.Y, VK_RBUTTON);
  EXPECT_EQ(menu->PopupComponent(), under);
  // The menu opens from the release's default handling, before the control's OnMouseUp.
  EXPECT_EQ(log, (Strings{"under.down", "&Alpha.chosen", "under.up"}));
}

// All items are hidden, so Popup fires OnPopup once and then returns without showing a window. No
// scheduled key is needed to end it.
TEST_F(MenuTest, AnEmptyMenuShowsNothing) {
  auto* empty = new TPopupMenu(form);
  auto* hidden = new TMenuItem(form);
  hidden->SetCaption("Hidden");
  hidden->SetVisible(false);
  empty->Items()->Add(hidden);
  int popups = 0;
  empty->OnPopup = [&](TObject*) { ++popups; };
  empty->Popup(150, 150);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(MenuWindows().empty());
}

// Two presses of Down move the hot row past the separator to Beta. The captured menu window is
// scanned down one column, 6 pixels from its right edge.
TEST_F(MenuTest, TheOpenMenuIsDrawnWithItsHotRow) {
  std::unique_ptr<TSurface> shot;
  WhenOpen([&] {
    Headless::KeyPress(VK_DOWN);
    Headless::KeyPress(VK_DOWN);
    Application->ProcessMessages();
    auto wins = MenuWindows();
    ASSERT_EQ(wins.size(), 1u);
    shot = std::make_unique<TSurface>();
    ASSERT_TRUE(Headless::CaptureWindow(wins[0], shot.get()));
    TSurface screen;
    Headless::CaptureScreen(&screen);
    Headless::SavePNG(screen, (std::filesystem::path(KV_TEST_OUTPUT_DIR) / "controls_menu.png").string());
    Headless::KeyPress(VK_ESCAPE);
  });
  menu->Popup(150, 150);
  ASSERT_TRUE(shot);
  // The highlight colour is turned into the opaque 0xAARRGGBB form used by the surface rows, so
  // the pixels can be compared directly.
  TColor hl = ColorToRGB(clHighlight);
  uint32_t want = 0xFF000000u | (static_cast<uint32_t>(GetRValue(hl)) << 16) | (static_cast<uint32_t>(GetGValue(hl)) << 8) |
                  static_cast<uint32_t>(GetBValue(hl));
  int highlighted = 0;
  // The test counts the pixels in that column that match the highlight colour. The count must
  // equal Beta's measured row height, so no other row is highlighted.
  for (int y = 0; y < shot->Height(); ++y) highlighted += shot->Row(y)[shot->Width() - 6] == want;
  TBitmap scratch(1, 1);
  int rowHeight = MenuPainter()->MeasureItem(scratch.Canvas(), EntriesOf(menu->Items())[2]).cy;
  EXPECT_EQ(highlighted, rowHeight) << "exactly the hot row is highlighted";
}

// The handle-based calls build a menu with four rows: Open, a separator, a greyed Print row, and
// an Edit row that holds a sub-menu.
TEST(MenuHandleTest, MenusBuiltByHandleAnswerTheChosenCommand) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(m, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 11, "Print"));
  ASSERT_TRUE(AppendMenu(sub, MF_STRING, 20, "Copy\tCtrl+C"));
  ASSERT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Edit"));
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "Self")) << "a menu cannot hold itself";
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 0), 10u);
  EXPECT_EQ(GetSubMenu(m, 3), sub);
  // CheckMenuItem finds command 20 inside the sub-menu and returns the earlier check state, 0.
  // EnableMenuItem returns the earlier state as well, which is MF_GRAYED.
  EXPECT_EQ(CheckMenuItem(m, 20, MF_CHECKED), 0u) << "found inside the sub-menu by command";
  EXPECT_EQ(GetMenuState(m, 20, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(EnableMenuItem(m, 11, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuString(m, 2, MF_BYPOSITION), "Print");
  // A fixed screen size keeps the menu at (200, 200) fully on the screen.
  Headless::SetScreenSize(1024, 768);
  Headless::Schedule(10, [] {
    Headless::KeyPress(VK_UP);     // the sub-menu row (last)
    Headless::KeyPress(VK_RIGHT);  // opens it, first row hot
    Headless::KeyPress(VK_RETURN);
  });
  // With TPM_RETURNCMD the chosen command comes back as the result. Up wraps round to the Edit
  // row, Right opens its sub-menu, and Enter picks Copy, which is command 20.
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 200, 0, nullptr, nullptr), 20u);
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 200, 0, nullptr, nullptr), 0u);
  EXPECT_TRUE(DeleteMenu(m, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub)) << "deleting a sub-menu row destroys the sub-menu";
  EXPECT_TRUE(DestroyMenu(m));
  // The second DestroyMenu fails because the handle is already gone. Tracking the dead handle
  // returns 0 at once.
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr), 0u);
}
