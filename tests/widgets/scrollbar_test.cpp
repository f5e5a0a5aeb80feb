// The scroll bar control: values and their clamping, change events also for code, arrows and
// track with auto-repeat on the virtual clock, the thumb drag, keys, kind and frame.
#include <climits>
#include <vector>

#include "platform/widgets/scrollbar.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Fixture with a 300 by 17 bar on a shown form; changes counts every OnChange and codes records
// every OnScroll code in order, so tests can tell notices raised by code from those raised by user
// steps.
struct ScrollBarTest : WidgetTest {
  TForm* form = nullptr;
  TScrollBar* bar = nullptr;
  int changes = 0;
  std::vector<TScrollCode> codes;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm();
    bar = New<TScrollBar>(form);
    bar->SetParent(form);
    bar->SetBounds(10, 10, 300, 17);
    bar->OnChange = TNotifyEvent([this](TObject*) { ++changes; });
    bar->OnScroll = TScrollEvent([this](TObject*, TScrollCode c, int&) { codes.push_back(c); });
    form->Show();
    Application->ProcessMessages();
  }
  TPoint Centre(const TRect& r) { return TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2); }
  // Converts a bar-local point to screen coordinates, moves the pointer there, then presses
  // without releasing, so the test decides when Up comes.
  void Down(TPoint p) {
    TPoint s = At(bar, p.X, p.Y);
    Headless::MouseMove(s.X, s.Y);
    Headless::MouseDown(VK_LBUTTON, s.X, s.Y);
  }
  void Up(TPoint p) {
    TPoint s = At(bar, p.X, p.Y);
    Headless::MouseUp(VK_LBUTTON, s.X, s.Y);
  }
};

TEST_F(ScrollBarTest, ValuesClampAndABadRangeIsRefused) {
  // Arguments run position, min, max; a max below the min throws and the defaults 0 to 100 stay.
  EXPECT_THROW(bar->SetParams(5, 10, 0), EInvalidOperation);
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_THROW(bar->SetMin(101), EInvalidOperation);
  bar->SetPosition(500);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(changes, 2) << "code changes are announced too";
  bar->SetPosition(0);
  EXPECT_EQ(changes, 2) << "no change, no notice";
  // Position 50 lies below the new min 60, so it is clamped to 60.
  bar->SetParams(50, 60, 80);
  EXPECT_EQ(bar->Position(), 60);
  // The range 60 to 80 holds 21 values, so 1000 is cut to 80 - 60 + 1 = 21.
  bar->SetPageSize(1000);
  EXPECT_EQ(bar->PageSize(), 21) << "a page never exceeds the range";
  EXPECT_TRUE(codes.empty()) << "OnScroll is for the user's steps";
  // The whole 32-bit range: the thumb sits in the middle for position 0.
  bar->SetPageSize(0);
  bar->SetParams(0, INT_MIN, INT_MAX);
  TScrollBarParts p = bar->Parts();
  // Position 0 is halfway between INT_MIN and INT_MAX, so the thumb centre should sit within 2
  // pixels of the track's middle.
  int mid = (p.LineUp.Right + p.LineDown.Left) / 2;
  EXPECT_NEAR(p.Thumb.Left + p.Thumb.Width() / 2, mid, 2);
  bar->SetPosition(INT_MAX);
  EXPECT_EQ(bar->Parts().Thumb.Right, bar->Parts().LineDown.Left);
}

TEST_F(ScrollBarTest, ArrowsRepeatOnTheClock) {
  bar->SetSmallChange(2);
  TScrollBarParts p = bar->Parts();
  Down(Centre(p.LineDown));
  EXPECT_EQ(bar->Position(), 2);
  Headless::AdvanceTime(399);
  EXPECT_EQ(bar->Position(), 2) << "the first repeat waits";
  Headless::AdvanceTime(1);
  EXPECT_EQ(bar->Position(), 4);
  // 4 + 12 * 2 = 28.
  Headless::AdvanceTime(600);  // twelve more at 50 ms
  EXPECT_EQ(bar->Position(), 28);
  // Off the arrow the repeat pauses; back on it resumes.
  Headless::MouseMove(At(bar, 150, 100).X, At(bar, 150, 100).Y);
  Headless::AdvanceTime(200);
  EXPECT_EQ(bar->Position(), 28);
  TPoint back = At(bar, Centre(p.LineDown).X, Centre(p.LineDown).Y);
  Headless::MouseMove(back.X, back.Y);
  // One 50 ms interval brings one step: 28 to 30.
  Headless::AdvanceTime(50);
  EXPECT_EQ(bar->Position(), 30);
  Up(Centre(p.LineDown));
  Headless::AdvanceTime(500);
  EXPECT_EQ(bar->Position(), 30) << "released: no more steps";
  EXPECT_EQ(codes.back(), scEndScroll);
  // Steps: the press, the one at 400 ms, twelve more, and one after resuming, 15 in all, each also
  // a change.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), scLineDown), 15);
  EXPECT_EQ(changes, 15);
  EXPECT_FALSE(Headless::MouseCaptured());
}

TEST_F(ScrollBarTest, TrackRepeatsUntilTheThumbReachesThePointer) {
  bar->SetLargeChange(10);
  TScrollBarParts p = bar->Parts();
  TPoint at(p.PageDown.Right - 40, 8);
  Down(at);
  EXPECT_EQ(bar->Position(), 10);
  // Five seconds allow far more page steps than the range needs, so a position still below 100
  // shows the repeat stopped at the pointer.
  Headless::AdvanceTime(5000);
  TScrollBarParts now = bar->Parts();
  EXPECT_TRUE(now.Thumb.Contains(at) || now.Thumb.Left > at.X) << "the thumb came to the pointer";
  EXPECT_LT(bar->Position(), 100) << "and stopped there";
  Up(at);
}

TEST_F(ScrollBarTest, ThumbDragFollowsThePointer) {
  bar->SetPageSize(20);  // the user reaches 100 - 20 + 1 = 81 at most
  TScrollBarParts p = bar->Parts();
  TPoint grab = Centre(p.Thumb);
  Down(grab);
  // Track length between the arrows minus the thumb: the pixels the thumb can travel.
  int free = (p.LineDown.Left - p.LineUp.Right) - p.Thumb.Width();
  TPoint half(grab.X + free / 2, grab.Y);
  TPoint s = At(bar, half.X, half.Y);
  Headless::MouseMove(s.X, s.Y);
  EXPECT_NEAR(bar->Position(), 40, 1);
  EXPECT_EQ(codes.back(), scTrack);
  s = At(bar, 2000, half.Y);  // far past the end: clamped to the last place
  Headless::MouseMove(s.X, s.Y);
  EXPECT_EQ(bar->Position(), 81);
  // Release adds scPosition and then scEndScroll as the last two codes.
  Headless::MouseUp(VK_LBUTTON, s.X, s.Y);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], scPosition);
  EXPECT_EQ(codes.back(), scEndScroll);
  EXPECT_EQ(bar->Parts().Thumb.Right, bar->Parts().LineDown.Left);
}

TEST_F(ScrollBarTest, ScrollHandlerMayChangeThePosition) {
  // The handler rounds the proposed position down to a multiple of ten; one step of 15 proposes
  // 15, which becomes 10.
  bar->OnScroll = TScrollEvent([](TObject*, TScrollCode, int& pos) { pos = pos / 10 * 10; });
  bar->SetSmallChange(15);
  Headless::Click(At(bar, Centre(bar->Parts().LineDown).X, 8).X, At(bar, 0, 8).Y);
  EXPECT_EQ(bar->Position(), 10);
}

TEST_F(ScrollBarTest, KeysWhenFocused) {
  bar->SetFocus();
  bar->SetLargeChange(25);
  // Right steps by the default small change, 1; Next then adds the large change: 1 + 25 = 26.
  Press(VK_RIGHT);
  EXPECT_EQ(bar->Position(), 1);
  Press(VK_NEXT);
  EXPECT_EQ(bar->Position(), 26);
  Press(VK_END);
  EXPECT_EQ(bar->Position(), 100);
  Press(VK_UP);  // a horizontal bar ignores the vertical arrows
  EXPECT_EQ(bar->Position(), 100);
  Press(VK_HOME);
  EXPECT_EQ(bar->Position(), 0);
}

TEST_F(ScrollBarTest, KindAndFrame) {
  // Turning vertical swaps the size: 300 by 17 becomes 17 by 300.
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), 17);
  EXPECT_EQ(bar->Height(), 300);
  Application->ProcessMessages();
  TShot framed = Shot(bar);
  uint32_t corner = framed.At(0, 150);
  TControlStyle s = bar->ControlStyle();
  // The style set is copied, csFramed taken out and the set written back, then repainted.
  s.Exclude(csFramed);
  bar->SetControlStyle(s);
  bar->Invalidate();
  Application->ProcessMessages();
  EXPECT_NE(Shot(bar).At(0, 150), corner) << "no frame: the track reaches the edge";
  // Without a frame the bar fills the whole 17 by 300 client area.
  EXPECT_EQ(bar->Parts().Bar, TRect(0, 0, 17, 300));
}

}  // namespace
