// The up-down: steps in both directions and orientations, the limits with and without Wrap,
// the veto, auto-repeat on the virtual clock.
#include <vector>

#include "platform/widgets/updown.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Every click and every changing request is recorded; each request is answered with `allow`, so a
// test clears it beforehand to veto steps.
struct UpDownTest : WidgetTest {
  TForm* form = nullptr;
  TUpDown* ud = nullptr;
  std::vector<TUDBtnType> clicks;
  std::vector<std::pair<int, TUpDownDirection>> asked;
  bool allow = true;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm();
    ud = New<TUpDown>(form);
    ud->SetParent(form);
    ud->SetBounds(10, 10, 17, 34);
    ud->OnClick = TUDClickEvent([this](TObject*, TUDBtnType b) { clicks.push_back(b); });
    // The request carries the proposed position, not the current one: from 0 with increment 5, the
    // up button asks (5, updUp).
    ud->OnChangingEx = TUDChangingEventEx([this](TObject*, bool& a, int v, TUpDownDirection d) {
      asked.push_back({v, d});
      a = allow;
    });
    form->Show();
    Application->ProcessMessages();
  }
  // The increasing and decreasing buttons.
  void Inc() {
    // Vertical has the up button on top and the down button at the bottom; horizontal has decrease
    // on the left and increase on the right; each click lands 3 pixels inside the edge.
    if (ud->Orientation() == udVertical) Click(ud, ud->Width() / 2, 3);
    else Click(ud, ud->Width() - 3, ud->Height() / 2);
  }
  void Dec() {
    if (ud->Orientation() == udVertical) Click(ud, ud->Width() / 2, ud->Height() - 3);
    else Click(ud, 3, ud->Height() / 2);
  }
};

TEST_F(UpDownTest, StepsTellTheirButton) {
  ud->SetIncrement(5);
  Inc();
  EXPECT_EQ(ud->Position(), 5);
  Dec();
  Dec();
  EXPECT_EQ(ud->Position(), 0);
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
  // Trace: 0→5 asks (5, up), 5→0 asks (0, down), and the second Dec at Min 0 without Wrap neither
  // asks nor clicks.
  ASSERT_EQ(asked.size(), 2u) << "a step at the limit asks nothing";
  EXPECT_EQ(asked[0], std::make_pair(5, updUp));
  EXPECT_EQ(asked[1], std::make_pair(0, updDown));
  ud->SetOrientation(udHorizontal);
  // Turning horizontal swaps the 17x34 bounds, so the width becomes 34.
  EXPECT_EQ(ud->Width(), 34);
  Inc();  // the right button
  EXPECT_EQ(ud->Position(), 5);
  EXPECT_EQ(clicks.back(), btNext);
}

TEST_F(UpDownTest, LimitsWithAndWithoutWrap) {
  // Each case gives Wrap, the start position, the button, the expected position and the expected
  // click count; the default range is 0..100.
  struct {
    bool wrap;
    int start;
    bool up;
    int after;
    size_t clicks;
  } const cases[] = {
      {false, 100, true, 100, 0}, {false, 0, false, 0, 0}, {false, 98, true, 100, 1},
      {true, 100, true, 0, 1},    {true, 0, false, 100, 1}, {true, 50, true, 51, 1},
  };
  ud->SetIncrement(1);
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.start << (c.up ? " up" : " down"));
    ud->SetWrap(c.wrap);
    // Only the 98 start uses increment 5, so 98+5 stops at Max 100 with one click.
    ud->SetIncrement(c.start == 98 ? 5 : 1);
    ud->SetPosition(c.start);
    clicks.clear();
    if (c.up) Inc();
    else Dec();
    EXPECT_EQ(ud->Position(), c.after);
    ASSERT_EQ(clicks.size(), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(clicks[0], c.up ? btNext : btPrev) << "going round keeps the button's direction";
    }
  }
}

TEST_F(UpDownTest, AVetoKeepsThePosition) {
  allow = false;
  Inc();
  EXPECT_EQ(ud->Position(), 0);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(asked.size(), 1u);
}

// Holding the button steps once at once, once more after 400 ms, then ten more in the next 500 ms
// (12); releasing stops the repeat.
TEST_F(UpDownTest, HeldButtonRepeatsOnTheClock) {
  TPoint p = At(ud, 8, 3);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(ud->Position(), 1);
  Headless::AdvanceTime(400);
  EXPECT_EQ(ud->Position(), 2);
  Headless::AdvanceTime(500);
  EXPECT_EQ(ud->Position(), 12);
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  Headless::AdvanceTime(500);
  EXPECT_EQ(ud->Position(), 12);
  EXPECT_EQ(clicks.size(), 12u);
}

TEST_F(UpDownTest, RangeAndPositionFromCode) {
  // 500 is clamped to the default Max 100, and lowering Max to 50 pulls the position down.
  ud->SetPosition(500);
  EXPECT_EQ(ud->Position(), 100);
  ud->SetMax(50);
  EXPECT_EQ(ud->Position(), 50);
  ud->SetMin(-2000000000);
  ud->SetMax(2000000000);
  // 1999999999+10 would pass Max, so the step ends at Max, still asking once and clicking once.
  ud->SetPosition(1999999999);
  ud->SetIncrement(10);
  Inc();
  EXPECT_EQ(ud->Position(), 2000000000) << "32-bit positions, stopping at Max";
  EXPECT_TRUE(clicks.size() == 1 && asked.size() == 1);
  ud->RecreateWnd();
  EXPECT_EQ(ud->Position(), 2000000000);
}

}  // namespace
