// The combo box style hooks under a custom style: the drop-down list's frame and scroll bar, the
// thumb's size and place, the repeating arrows on the virtual clock, thumb drags clamped at both
// ends, paging that always moves, a release after a drag that picks nothing, a list made again
// taken over again, and the extended combo's remembered item.
#include "controls/support.h"
#include "kv/kvControls/kvComboBoxHooks.h"
#include "kv/kvControls/kvControls.h"  // starts the unit, which registers the hooks
#include "platform/graphics/surface.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Each test gets a fresh form shown under the "glossy" look. TearDown runs the base teardown first
// and then returns the style manager to the system style with classic look off.
class ComboHookTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The look is applied before MakeForm, so the form and every combo made on it exist under the
    // custom look from the start.
    ApplyLook(*FindLook("glossy"));
    form = MakeForm(100, 100, 400, 300);
    form->Show();
  }
  void TearDown() override {
    ControlsTest::TearDown();
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  }
  // An owner-drawn combo box of Count items, dropped down.
  TkvComboBox* Dropped(int Count, int ItemHeight = 17, int DropDownCount = 8) {
    combo = New<TkvComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(20, 20, 161, 23);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(ItemHeight);
    combo->SetDropDownCount(DropDownCount);
    // The items are added inside one BeginUpdate/EndUpdate pair and are named Item1 up to
    // ItemCount.
    combo->Items()->BeginUpdate();
    for (int i = 0; i < Count; ++i) combo->Items()->Add("Item" + IntToStr(i + 1));
    combo->Items()->EndUpdate();
    // The pump lets the combo settle with all its items before the list opens. The pump after
    // SetDroppedDown lets the opening finish before a test measures the list.
    Application->ProcessMessages();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    return combo;
  }
  // This is null when the combo's style hook is not a TkvComboBoxStyleHook, which the first test
  // asserts against.
  TkvComboBoxStyleHook* Hook() const { return dynamic_cast<TkvComboBoxStyleHook*>(combo->StyleHook()); }
  HWND List() const { return combo->ListHandle(); }
  // LB_GETTOPINDEX gives the zero-based index of the first visible item. The tests use it as the
  // scroll position.
  int Top() const { return static_cast<int>(SendMessage(List(), LB_GETTOPINDEX, 0, 0)); }
  TkvComboBoxStyleHook::TListBarGeometry Geometry() const { return Hook()->ListBarGeometry(); }
  // A point of the list's outer rectangle on the screen.
  TPoint OnList(TPoint P) const {
    // Turns a point relative to the list's outer window rectangle into screen coordinates, which
    // the Headless mouse calls take. For example, a list at (120, 143) and P = (20, 20) give (140,
    // 163).
    TRect r;
    GetWindowRect(List(), &r);
    return TPoint(r.Left + P.X, r.Top + P.Y);
  }
  void Press(TPoint P) { Headless::MouseDown(VK_LBUTTON, OnList(P).X, OnList(P).Y); }
  void MoveTo(TPoint P) { Headless::MouseMove(OnList(P).X, OnList(P).Y); }
  void Release(TPoint P) { Headless::MouseUp(VK_LBUTTON, OnList(P).X, OnList(P).Y); }
  // Integer halves: a rectangle from 10 to 21 is 11 wide, so its centre X is 10 + 5 = 15.
  static TPoint Centre(const TRect& R) { return TPoint(R.Left + R.Width() / 2, R.Top + R.Height() / 2); }

  TForm* form = nullptr;
  TkvComboBox* combo = nullptr;
};
}  // namespace

TEST_F(ComboHookTest, AListThatFitsGetsOnlyTheFrame) {
  Dropped(5);
  ASSERT_TRUE(Hook());
  ASSERT_EQ(Hook()->ListHandle(), List());
  // Five items fit within the drop-down count of 8, so the list has no scroll bar style.
  EXPECT_FALSE(GetWindowLongPtr(List(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(Geometry().ScrollArea.IsEmpty());
  TRect outer, client;
  GetWindowRect(List(), &outer);
  GetClientRect(List(), &client);
  // The hook's frame takes one pixel on each side, so the client area is the outer size less 2 in
  // both directions.
  EXPECT_EQ(client.Width(), outer.Width() - 2);
  EXPECT_EQ(client.Height(), outer.Height() - 2);
  // 5 items of height 17 give 85 pixels.
  EXPECT_EQ(client.Height(), 5 * 17) << "every item shows";
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(List(), &s, false));
  // An opaque pixel: all alpha bits are set over the RGB of the style's window-frame colour.
  const uint32_t frame = 0xFF000000u | static_cast<uint32_t>(ColorToRGB(StyleServices().GetSystemColor(clWindowFrame)));
  // The captured surface keeps the channels in the other order. bgr swaps the low and high bytes,
  // keeps the middle byte and sets alpha, so 0x00112233 becomes 0xFF332211.
  auto bgr = [](uint32_t v) { return 0xFF000000u | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); };
  // Pixel 5 of the top row and the bottom-right pixel both lie on the frame.
  EXPECT_EQ(s.Row(0)[5], bgr(frame));
  EXPECT_EQ(s.Row(s.Height() - 1)[s.Width() - 1], bgr(frame));
  // No scroll bar: the wheel is the list's own (everything fits, nothing moves).
  Headless::Wheel(-120);
  EXPECT_EQ(Top(), 0);
}

TEST_F(ComboHookTest, TheThumbOfAThousandItemsIsEightPixelsAndReachesTheDownArrow) {
  Dropped(1000);
  TRect outer, client;
  GetWindowRect(List(), &outer);
  GetClientRect(List(), &client);
  // The client area narrows by the frame and by the system scroll bar width.
  EXPECT_EQ(client.Width(), outer.Width() - 2 - GetSystemMetrics(SM_CXVSCROLL)) << "room for the bar";
  auto g = Geometry();
  EXPECT_EQ(g.Thumb.Height(), kvComboListMinThumb);
  EXPECT_EQ(g.Thumb.Top, g.UpArrow.Bottom) << "at the top";
  SendMessage(List(), LB_SETTOPINDEX, 500, 0);
  g = Geometry();
  EXPECT_EQ(g.Thumb.Height(), kvComboListMinThumb);
  EXPECT_GT(g.Thumb.Top, g.UpArrow.Bottom);
  EXPECT_LT(g.Thumb.Bottom, g.DownArrow.Top);
  SendMessage(List(), LB_SETTOPINDEX, 999, 0);
  // With 1000 items and 8 rows showing, the last possible top index is 1000 - 8 = 992, so a
  // request for 999 is clamped.
  EXPECT_EQ(Top(), 992) << "the list stops at its last page";
  g = Geometry();
  // At the last top index the thumb's bottom meets the down arrow even though it is held at the
  // minimum height.
  EXPECT_EQ(g.Thumb.Bottom, g.DownArrow.Top) << "the last page's thumb touches the down arrow";
  EXPECT_EQ(g.Thumb.Height(), kvComboListMinThumb);
}

TEST_F(ComboHookTest, OnTheLastPageTheThumbTouchesTheDownArrow) {
  Dropped(20);
  auto g = Geometry();
  const int h = g.Thumb.Height();
  EXPECT_GT(h, kvComboListMinThumb) << "a share of the track";
  SendMessage(List(), LB_SETTOPINDEX, 12, 0);
  g = Geometry();
  EXPECT_EQ(g.Thumb.Bottom, g.DownArrow.Top);
  EXPECT_EQ(g.Thumb.Height(), h);
}

TEST_F(ComboHookTest, TheDownArrowRepeatsAfter300msEvery50msOnlyWhileThePointerIsOnIt) {
  Dropped(100);
  auto g = Geometry();
  const TPoint arrow = Centre(g.DownArrow);
  Press(arrow);
  // The press itself scrolls one item at once, before any timer runs.
  EXPECT_EQ(Top(), 1) << "the press scrolls once";
  EXPECT_EQ(Hook()->DownState(), tsArrowBtnDownPressed);
  // The virtual clock advances by exactly the given milliseconds, so each AdvanceTime call can be
  // counted in steps.
  Headless::AdvanceTime(300);
  EXPECT_EQ(Top(), 1) << "the first 300 ms only wait";
  Headless::AdvanceTime(50);
  EXPECT_EQ(Top(), 2);
  // After the first step, each 50 ms gives one step: 100 ms takes the top from 2 to 4.
  Headless::AdvanceTime(100);
  EXPECT_EQ(Top(), 4);
  // Off the arrow the repeat stops; back on it resumes at 50 ms.
  MoveTo(TPoint(20, 20));
  EXPECT_EQ(Hook()->DownState(), tsArrowBtnDownNormal);
  Headless::AdvanceTime(300);
  EXPECT_EQ(Top(), 4);
  MoveTo(arrow);
  EXPECT_EQ(Hook()->DownState(), tsArrowBtnDownPressed);
  // Back on the arrow the wait is 50 ms, not 300: after 49 ms nothing has happened, and one more
  // millisecond gives the step.
  Headless::AdvanceTime(49);
  EXPECT_EQ(Top(), 4);
  Headless::AdvanceTime(1);
  EXPECT_EQ(Top(), 5);
  Release(arrow);
  // The pointer is still over the arrow at release, so the state becomes hot rather than normal.
  EXPECT_EQ(Hook()->DownState(), tsArrowBtnDownHot);
  Headless::AdvanceTime(500);
  EXPECT_EQ(Top(), 5) << "released: no more steps";
  EXPECT_TRUE(combo->DroppedDown()) << "the bar picks nothing";
}

TEST_F(ComboHookTest, AThumbDragIsClampedAtBothEndsAndItsReleasePicksNothing) {
  Dropped(100);
  // The selection is set before the drag, so the test can show that the release does not change
  // it.
  combo->SetItemIndex(3);
  auto g = Geometry();
  const TPoint grip = Centre(g.Thumb);
  Press(grip);
  EXPECT_EQ(Hook()->ThumbState(), tsThumbBtnVertPressed);
  MoveTo(TPoint(grip.X, grip.Y + 60));
  EXPECT_GT(Top(), 0);
  MoveTo(TPoint(grip.X, grip.Y + 2000));
  // 100 items with 8 rows showing: the last page starts at 92.
  EXPECT_EQ(Top(), 92) << "clamped at the last page";
  MoveTo(TPoint(grip.X, grip.Y - 2000));
  EXPECT_EQ(Top(), 0) << "clamped at the first item, never -1";
  // Released over the items: nothing is picked, the list stays open.
  Release(TPoint(30, 30));
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 3);
  EXPECT_EQ(Hook()->ThumbState(), tsThumbBtnVertNormal);
}

TEST_F(ComboHookTest, PagingMovesAlsoWhenAPageHoldsOneItem) {
  // Items 60 high and a drop-down count of 1, so the list shows a single row.
  Dropped(10, 60, 1);
  TRect client;
  GetClientRect(List(), &client);
  ASSERT_EQ(client.Height() / 60, 1) << "one item a page";
  auto g = Geometry();
  ASSERT_GT(g.TrackBelow.Height(), 0);
  Press(Centre(g.TrackBelow));
  EXPECT_EQ(Top(), 1) << "a page of one item still moves";
  // Released before reading the geometry again, since the thumb has moved and the track areas have
  // changed.
  Release(Centre(g.TrackBelow));
  g = Geometry();
  ASSERT_GT(g.TrackAbove.Height(), 0);
  Press(Centre(g.TrackAbove));
  EXPECT_EQ(Top(), 0);
  Release(Centre(g.TrackAbove));
}

TEST_F(ComboHookTest, TrackPagingRepeatsUntilTheThumbReachesThePointer) {
  Dropped(100);
  auto g = Geometry();
  // A point in the track's horizontal centre, 3 pixels above the down arrow.
  const TPoint at(Centre(g.Track).X, g.DownArrow.Top - 3);
  Press(at);
  // 8 rows show, so one page is 8 - 1 = 7 items.
  EXPECT_EQ(Top(), 7) << "one page: the eight rows that show, less one";
  Headless::AdvanceTime(3000);
  g = Geometry();
  // After 3000 ms of repeats, the thumb either covers the pointer or lies below it.
  EXPECT_TRUE(g.Thumb.Contains(at) || g.Thumb.Top > at.Y) << "the thumb came to the pointer";
  const int reached = Top();
  Headless::AdvanceTime(500);
  EXPECT_EQ(Top(), reached) << "and stopped there";
  Release(at);
}

TEST_F(ComboHookTest, AListMadeAgainIsTakenOverAgain) {
  Dropped(100);
  // The list is closed before the change that recreates the list window.
  combo->SetDroppedDown(false);
  HWND before = List();
  combo->SetSorted(true);  // makes the window again
  Application->ProcessMessages();
  ASSERT_TRUE(List());
  EXPECT_NE(List(), before);
  EXPECT_FALSE(IsWindow(before));
  // The hook's stored handle follows the new list window instead of keeping the destroyed one.
  EXPECT_EQ(Hook()->ListHandle(), List()) << "the old handle is forgotten, the new list is ours";
  combo->SetDroppedDown(true);
  Application->ProcessMessages();
  TRect outer, client;
  GetWindowRect(List(), &outer);
  GetClientRect(List(), &client);
  // The frame and the scroll bar both come back on the new list.
  EXPECT_EQ(client.Width(), outer.Width() - 2 - GetSystemMetrics(SM_CXVSCROLL)) << "the hook's frame";
  Press(Centre(Geometry().DownArrow));
  EXPECT_EQ(Top(), 1);
  Release(Centre(Geometry().DownArrow));
  // Freed while open: the hook lets go of the list first.
  Free(combo);
  // The fixture is left holding no pointer to the freed combo.
  combo = nullptr;
  // Messages still queued for the destroyed windows are handled inside this test.
  Application->ProcessMessages();
}

TEST_F(ComboHookTest, TheFaceShowsTheItemCurrentWhenTheListOpened) {
  auto* ex = New<TkvComboBoxEx>(form);
  ex->SetParent(form);
  ex->SetBounds(200, 20, 161, 22);
  // The extended combo uses its drop-down-list style. Index 2 is made current before the list
  // opens.
  ex->SetStyle(csExDropDownList);
  for (int i = 0; i < 5; ++i) ex->ItemsEx()->AddItem("Item" + IntToStr(i + 1), i);
  ex->SetItemIndex(2);
  Application->ProcessMessages();
  auto* hook = dynamic_cast<TkvComboBoxExStyleHook*>(ex->StyleHook());
  ASSERT_TRUE(hook);
  ex->SetDroppedDown(true);
  EXPECT_TRUE(hook->DroppedDownSeen());
  // While open, the hook records the item that was current when the list opened.
  EXPECT_EQ(hook->TempItemIndex(), 2);
  ex->SetDroppedDown(false);
  // Closing the list clears the hook's flag.
  EXPECT_FALSE(hook->DroppedDownSeen());
}
