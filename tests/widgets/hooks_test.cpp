// The style-hook bases: the mouse-tracking hook's state and notifications, the scrolling hook
// painting a window's own bars through the style (hot parts included) after the control's
// frame, and the scroll-bar hook's frame decision.
#include "platform/graphics/bitmap.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/widgethooks.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A control class of the test's own with a tracking hook that counts.
struct TTracked : TWinControl {
  using TWinControl::TWinControl;
  // A class of its own, so registering a hook for it touches no other control.
  KV_CLASS(TTracked, TWinControl)
 public:
};
KV_IMPLEMENT_CLASS(TTracked) {}

struct TCountingHook : TMouseTrackControlStyleHook {
  KV_CLASS(TCountingHook, TMouseTrackControlStyleHook)
 public:
  explicit TCountingHook(TObject* c) : TMouseTrackControlStyleHook(c) { ++Made; }
  // Static counters that nothing here resets: the counts checked below are totals over every hook
  // of this type made in the run.
  static inline int Made = 0, Enters = 0, Leaves = 0;
  void MouseEnter() override { ++Enters; }
  void MouseLeave() override { ++Leaves; }
};
KV_IMPLEMENT_CLASS(TCountingHook) {}

struct TUnframedBar : TScrollBar {
  using TScrollBar::TScrollBar;
  KV_CLASS(TUnframedBar, TScrollBar)
 public:
};
KV_IMPLEMENT_CLASS(TUnframedBar) {}
// Registered below only for TUnframedBar, so a plain TScrollBar keeps the stock scroll-bar hook
// and its frame.
struct TNoBorderHook : TScrollBarStyleHook {
  KV_CLASS(TNoBorderHook, TScrollBarStyleHook)
 public:
  using TScrollBarStyleHook::TScrollBarStyleHook;
  bool HasBorder() const override { return false; }
};
KV_IMPLEMENT_CLASS(TNoBorderHook) {}

struct HookTest : WidgetTest {
  TForm* form = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 300);
    form->Show();
  }
  // Going back to the system style keeps a style set by one test from carrying into the next.
  void TearDown() override {
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    WidgetTest::TearDown();
  }
};

TEST_F(HookTest, MouseTrackingHookFollowsPointerAndFocus) {
  TCustomStyleEngine::RegisterStyleHook<TTracked, TCountingHook>();
  TStyleManager::SetStyle("Glossy");
  auto* c = New<TTracked>(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 100, 50);
  c->SetTabStop(true);
  Application->ProcessMessages();
  auto* hook = dynamic_cast<TCountingHook*>(c->StyleHook());
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(hook->Control(), c);
  Move(c, 20, 20);
  EXPECT_TRUE(hook->MouseInControl());
  EXPECT_EQ(TCountingHook::Enters, 1);
  Move(c, 200, 200);
  EXPECT_FALSE(hook->MouseInControl());
  EXPECT_EQ(TCountingHook::Leaves, 1);
  c->SetFocus();
  EXPECT_TRUE(hook->Focused());
  EXPECT_EQ(hook->Brush()->Color(), StyleServices().GetStyleColor(scEdit));
  // Without a custom style the hook keeps track but tells nothing.
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Move(c, 20, 20);
  EXPECT_TRUE(hook->MouseInControl());
  EXPECT_EQ(TCountingHook::Enters, 1);
  TCustomStyleEngine::UnRegisterStyleHook<TTracked, TCountingHook>();
}

TEST_F(HookTest, ScrollingHookPaintsTheWindowBarsThroughTheStyle) {
  TStyleManager::SetStyle("Glossy");
  auto* memo = New<TMemo>(form);
  memo->SetParent(form);
  memo->SetBounds(10, 10, 200, 120);
  memo->SetScrollBars(ssVertical);
  for (int i = 0; i < 50; ++i) memo->Lines()->Add("line");
  Application->ProcessMessages();
  // Under a custom style the memo gets a scrolling hook, which draws its window's scroll bars.
  ASSERT_NE(dynamic_cast<TScrollingStyleHook*>(memo->StyleHook()), nullptr);
  TScrollBarParts parts;
  ASSERT_TRUE(GetScrollBarParts(memo->Handle(), SB_VERT, &parts));
  // What the style draws for those parts, against what the screen shows.
  auto expect = [&](TScrollBarPart hot) {
    TBitmap bmp(memo->Width(), memo->Height());
    DrawScrollBarParts(bmp.Canvas()->Handle(), parts, true, hot, sbpNone);
    TSurface shot;
    Headless::CaptureWindow(memo->Handle(), &shot, false);
    int differ = 0;
    for (int y = parts.Bar.Top; y < parts.Bar.Bottom; ++y)
      for (int x = parts.Bar.Left; x < parts.Bar.Right; ++x)
        differ += (shot.Row(y)[x] & 0xFFFFFF) != (bmp.ScanLine(y)[x] & 0xFFFFFF);
    return differ;
  };
  EXPECT_EQ(expect(sbpNone), 0);
  // The pointer over the down arrow makes it hot.
  TRect wr;
  // The parts are relative to the window, so the window's screen origin is added; four pixels in
  // lands inside the down arrow.
  GetWindowRect(memo->Handle(), &wr);
  Headless::MouseMove(wr.Left + parts.LineDown.Left + 4, wr.Top + parts.LineDown.Top + 4);
  auto* hook = static_cast<TScrollingStyleHook*>(memo->StyleHook());
  EXPECT_EQ(hook->HotPart(SB_VERT), sbpLineDown);
  EXPECT_EQ(expect(sbpLineDown), 0);
  // A point well away from the memo, which clears the hot part.
  Headless::MouseMove(400, 290);
  EXPECT_EQ(hook->HotPart(SB_VERT), sbpNone);
  // The classic look keeps the window layer's bars: the hook stays out of it.
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  // Under the classic look the same point over the down arrow leaves the hook without a hot part.
  TStyleManager::SetClassicLook(true);
  Application->ProcessMessages();
  Headless::MouseMove(wr.Left + parts.LineDown.Left + 4, wr.Top + parts.LineDown.Top + 4);
  EXPECT_EQ(hook->HotPart(SB_VERT), sbpNone);
  TStyleManager::SetClassicLook(false);
}

TEST_F(HookTest, ScrollBarHookDecidesTheFrame) {
  TCustomStyleEngine::RegisterStyleHook<TUnframedBar, TNoBorderHook>();
  TStyleManager::SetStyle("Glossy");
  auto* framed = New<TScrollBar>(form);
  framed->SetParent(form);
  framed->SetBounds(10, 150, 200, 17);
  auto* unframed = New<TUnframedBar>(form);
  unframed->SetParent(form);
  unframed->SetBounds(10, 180, 200, 17);
  Application->ProcessMessages();
  EXPECT_NE(dynamic_cast<TScrollBarStyleHook*>(framed->StyleHook()), nullptr);
  EXPECT_NE(dynamic_cast<TNoBorderHook*>(unframed->StyleHook()), nullptr);
  uint32_t border = ColorToRGB(StyleServices().GetStyleColor(scBorder));
  // Swaps the first and third bytes of the RGB value so it is in the byte order of the captured
  // pixels; the pixel read is the middle of the bar's top row.
  uint32_t want = ((border & 0xFF) << 16) | (border & 0xFF00) | ((border >> 16) & 0xFF);
  EXPECT_EQ(Shot(framed).At(100, 0), want) << "csFramed: a frame";
  EXPECT_NE(Shot(unframed).At(100, 0), want) << "HasBorder false: none";
  TCustomStyleEngine::UnRegisterStyleHook<TUnframedBar, TNoBorderHook>();
}

}  // namespace
