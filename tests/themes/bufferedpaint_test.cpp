// The buffered-animation service: refusals, the duration-0 copy, frames driven by the virtual
// clock, replacing and stopping animations.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/objects.h"
#include "platform/graphics/surface.h"
#include "platform/themes/bufferedpaint.h"
#include "platform/windows/headless.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

using namespace kalvora;

namespace {
// TColor keeps red in the low byte while surface pixels are 0xAARRGGBB: kFrom 0x00204060 is red
// 0x60, green 0x40, blue 0x20, which reads back as kFromPixel 0xFF604020.
constexpr TColor kFrom = TColor(0x00204060), kTo = TColor(0x00E0C0A0), kGround = clWhite;
constexpr uint32_t kFromPixel = 0xFF604020u, kToPixel = 0xFFA0C0E0u, kGroundPixel = 0xFFFFFFFFu;
// Counts every WM_PAINT of the test window; gRendered counts the ones where an animation drew the
// frame. The fixture zeroes both after the window's first paint.
int gPaints = 0;
int gRendered = 0;

// Paints white, unless a running animation draws its frame.
LRESULT AnimatedProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return DefWindowProc(h, msg, wp, lp);
  ++gPaints;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  // When an animation draws a frame here the white fill is skipped; otherwise the whole 100 x 60
  // client area is painted white.
  if (BufferedPaintRenderAnimation(h, dc)) {
    ++gRendered;
  } else {
    HBRUSH b = CreateSolidBrush(kGround);
    FillRect(dc, TRect(0, 0, 100, 60), b);
    DeleteObject(b);
  }
  EndPaint(h, &ps);
  return 0;
}

void Fill(HDC dc, const TRect& r, TColor c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, r, b);
  DeleteObject(b);
}

BP_ANIMATIONPARAMS Linear(DWORD ms) {
  BP_ANIMATIONPARAMS p;
  p.style = BPAS_LINEAR;
  p.dwDuration = ms;
  return p;
}

class BufferedPaintTest : public testing::Test {
protected:
  BufferedPaintTest() {
    // The static initializer registers the window class once for the whole program, however many
    // tests build this fixture.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = AnimatedProc;
      wc.lpszClassName = "BufferedPaintWindow";
      return RegisterClass(wc) != 0;
    }();
    (void)registered;
    Headless::SetScreenSize(800, 600);
    wnd = CreateWindowEx(0, "BufferedPaintWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, nullptr, nullptr,
                         nullptr, nullptr);
    // Delivers the new window's first paint before the counters are zeroed, so each test counts
    // only the paints its own steps cause.
    ProcessPendingMessages();
    gPaints = gRendered = 0;
  }
  ~BufferedPaintTest() override {
    BufferedPaintStopAllAnimations(wnd);
    DestroyWindow(wnd);
    ProcessPendingMessages();
  }
  // The window's pixel at client (x, y); 0 when the capture fails, which differs from every
  // expected value.
  uint32_t Shown(int x, int y) {
    TSurface s;
    if (!Headless::CaptureWindow(wnd, &s, true)) return 0;
    return s.Row(y)[x];
  }
  // Begins an animation of (20, 10, 80, 50) on a context of the window, paints the two images
  // opaquely and ends the set-up; returns what End answered.
  HRESULT Animate(DWORD ms, BP_ANIMATIONSTYLE style = BPAS_LINEAR) {
    HDC dc = GetDC(wnd);
    // The target is 60 x 40, so (0, 0, 60, 40) in buffer coordinates fills it; the window's (50,
    // 30) lies inside it and (10, 30) outside.
    const TRect r(20, 10, 80, 50);
    BP_ANIMATIONPARAMS p = Linear(ms);
    p.style = style;
    HDC from = nullptr, to = nullptr;
    HANIMATIONBUFFER a = BeginBufferedAnimation(wnd, dc, &r, BPBF_COMPATIBLEBITMAP, nullptr, &p, &from, &to);
    // EXPECT rather than ASSERT since the helper returns a value; the checks on from and to keep a
    // refused begin from drawing through null.
    EXPECT_NE(a, nullptr);
    if (from) Fill(from, TRect(0, 0, 60, 40), kFrom);
    if (to) Fill(to, TRect(0, 0, 60, 40), kTo);
    HRESULT hr = EndBufferedAnimation(a, true);
    ReleaseDC(wnd, dc);
    // Flushes pending drawing so the capture sees it.
    GdiFlush();
    return hr;
  }
  HWND wnd = nullptr;
};

// Channel c of a pixel.
int Channel(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }
}  // namespace

TEST_F(BufferedPaintTest, RefusesWhatCannotAnimate) {
  HDC dc = GetDC(wnd);
  HWND dead = CreateWindowEx(0, "BufferedPaintWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(dead);
  // empty has equal left and right, so it is zero pixels wide.
  const TRect good(0, 0, 50, 20), empty(5, 5, 5, 30);
  BP_ANIMATIONPARAMS params = Linear(150);
  struct TCase {
    const char* Name;
    HWND Wnd;
    HDC DC;
    const TRect* Rect;
    BP_BUFFERFORMAT Format;
    BP_ANIMATIONPARAMS Params;
    bool NullParams;
  };
  // Each copy breaks one field of otherwise good parameters.
  BP_ANIMATIONPARAMS badSize = params, badFlags = params, badStyle = params;
  badSize.cbSize = 12;
  badFlags.dwFlags = 1;
  badStyle.style = static_cast<BP_ANIMATIONSTYLE>(9);
  const TCase cases[] = {
      {"no window", nullptr, dc, &good, BPBF_COMPATIBLEBITMAP, params, false},
      {"destroyed window", dead, dc, &good, BPBF_COMPATIBLEBITMAP, params, false},
      {"no context", wnd, nullptr, &good, BPBF_COMPATIBLEBITMAP, params, false},
      {"no rectangle", wnd, dc, nullptr, BPBF_COMPATIBLEBITMAP, params, false},
      {"empty rectangle", wnd, dc, &empty, BPBF_COMPATIBLEBITMAP, params, false},
      {"monochrome buffers", wnd, dc, &good, BPBF_TOPDOWNMONODIB, params, false},
      {"no parameters", wnd, dc, &good, BPBF_COMPATIBLEBITMAP, params, true},
      {"parameter block of another size", wnd, dc, &good, BPBF_COMPATIBLEBITMAP, badSize, false},
      {"unknown flags", wnd, dc, &good, BPBF_COMPATIBLEBITMAP, badFlags, false},
      {"unknown style", wnd, dc, &good, BPBF_COMPATIBLEBITMAP, badStyle, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // from and to start non-null so the checks below show that a refusal clears them.
    HDC from = dc, to = dc;
    // Cleared first so the expected ERROR_INVALID_PARAMETER must come from this call.
    SetLastError(0);
    EXPECT_EQ(BeginBufferedAnimation(c.Wnd, c.DC, c.Rect, c.Format, nullptr, c.NullParams ? nullptr : &c.Params,
                                     &from, &to),
              nullptr);
    EXPECT_EQ(from, nullptr);
    EXPECT_EQ(to, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  BP_PAINTPARAMS paint;
  // A paint block of the wrong size, then a missing from pointer: both are refused and no
  // animation stays registered.
  paint.cbSize = 4;
  HDC from = nullptr, to = nullptr;
  EXPECT_EQ(BeginBufferedAnimation(wnd, dc, &good, BPBF_DIB, &paint, &params, &from, &to), nullptr);
  EXPECT_EQ(BeginBufferedAnimation(wnd, dc, &good, BPBF_DIB, nullptr, &params, nullptr, &to), nullptr);
  EXPECT_EQ(BufferedAnimationCount(wnd), 0);
  EXPECT_EQ(EndBufferedAnimation(nullptr, true), E_INVALIDARG);
  EXPECT_FALSE(BufferedPaintRenderAnimation(wnd, dc)) << "nothing runs";
  ReleaseDC(wnd, dc);
}

TEST_F(BufferedPaintTest, DurationZeroCopiesTheToImageAtOnce) {
  for (BP_ANIMATIONSTYLE style : {BPAS_LINEAR, BPAS_NONE}) {
    HDC dc = GetDC(wnd);
    const TRect r(20, 10, 80, 50);
    // Linear with duration 0, and BPAS_NONE even with 150 ms, both copy at once and give no
    // from-image.
    BP_ANIMATIONPARAMS p = Linear(style == BPAS_NONE ? 150 : 0);
    p.style = style;
    HDC from = dc, to = nullptr;
    HANIMATIONBUFFER a = BeginBufferedAnimation(wnd, dc, &r, BPBF_TOPDOWNDIB, nullptr, &p, &from, &to);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(from, nullptr) << "no from-image without a fade";
    ASSERT_NE(to, nullptr);
    // Ordinary drawing: the copy is opaque whatever the alpha left in the buffer.
    Fill(to, TRect(0, 0, 60, 40), kTo);
    TSurface* s = GetDCSurface(to);
    // A pixel written straight into the buffer with alpha 0: its colour must still reach the
    // window.
    s->Row(0)[0] = 0x00123456u;
    EXPECT_EQ(EndBufferedAnimation(a, true), S_OK);
    ReleaseDC(wnd, dc);
    GdiFlush();
    EXPECT_EQ(Shown(20, 10) & 0x00FFFFFFu, 0x00123456u);
    EXPECT_EQ(Shown(79, 49), kToPixel);
    // (19, 10) is one pixel left of the target.
    EXPECT_EQ(Shown(19, 10), kGroundPixel) << "nothing outside the target";
    EXPECT_EQ(BufferedAnimationCount(wnd), 0);
    EXPECT_EQ(EndBufferedAnimation(a, true), E_INVALIDARG) << "the handle is spent";
  }
}

TEST_F(BufferedPaintTest, FramesBlendLinearlyOnTheClockAndEndOnTheToImage) {
  const uint64_t start = Headless::Now();
  ASSERT_EQ(Animate(150), S_OK);
  EXPECT_EQ(Shown(50, 30), kFromPixel) << "the first frame is the from-image";
  EXPECT_EQ(Shown(10, 30), kGroundPixel);
  // AdvanceTime takes a step, so start + t - Now() moves the clock to exactly t ms after the
  // start; at t = 75 the progress p is 0.5.
  for (uint64_t t : {15u, 30u, 75u, 120u}) {
    Headless::AdvanceTime(start + t - Headless::Now());
    SCOPED_TRACE(t);
    const double p = static_cast<double>(t) / 150.0;
    const uint32_t shown = Shown(50, 30);
    for (int c = 0; c < 3; ++c) {
      const double want = Channel(kFromPixel, c) + (Channel(kToPixel, c) - Channel(kFromPixel, c)) * p;
      EXPECT_NEAR(Channel(shown, c), want, 1.0) << "channel " << c;
    }
    EXPECT_EQ(Shown(10, 30), kGroundPixel) << "outside the target the window painted as usual";
  }
  // At the full duration the frame is the to-image and the animation is removed.
  Headless::AdvanceTime(start + 150 - Headless::Now());
  EXPECT_EQ(Shown(50, 30), kToPixel);
  EXPECT_EQ(BufferedAnimationCount(wnd), 0) << "the final frame ended it";
  const int paints = gPaints;
  Headless::AdvanceTime(200);
  EXPECT_EQ(gPaints, paints) << "no frames are asked for after the end";
}

TEST_F(BufferedPaintTest, MidwayFrameIsTheExactAverage) {
  const uint64_t start = Headless::Now();
  ASSERT_EQ(Animate(150), S_OK);
  Headless::AdvanceTime(start + 75 - Headless::Now());
  // Halfway each channel is the mean of from and to: blue (0x20 + 0xE0) / 2, green (0x40 + 0xC0) /
  // 2 and red (0x60 + 0xA0) / 2 are all 0x80.
  EXPECT_EQ(Shown(50, 30), 0xFF808080u);
}

TEST_F(BufferedPaintTest, EasedStylesStartFasterThanLinear) {
  for (BP_ANIMATIONSTYLE style : {BPAS_CUBIC, BPAS_SINE}) {
    const uint64_t start = Headless::Now();
    ASSERT_EQ(Animate(150, style), S_OK);
    Headless::AdvanceTime(start + 30 - Headless::Now());
    // Linear would put channel 0 at 0x20 + 0xC0 / 5 = 0x46 after 30 of 150 ms; the eased styles
    // must pass that by more than 2.
    EXPECT_GT(Channel(Shown(50, 30), 0), 0x20 + (0xE0 - 0x20) / 5 + 2) << style;
    Headless::AdvanceTime(start + 150 - Headless::Now());
    EXPECT_EQ(Shown(50, 30), kToPixel);
  }
}

TEST_F(BufferedPaintTest, FramesComposeWithAlphaAndKeepTheExcludedPart) {
  HDC dc = GetDC(wnd);
  const TRect r(0, 0, 100, 60), keep(0, 0, 10, 60);
  BP_ANIMATIONPARAMS p = Linear(100);
  BP_PAINTPARAMS paint;
  paint.prcExclude = &keep;
  HDC from = nullptr, to = nullptr;
  // Black first, so window pixels that no buffer covers show as black.
  Fill(dc, r, clBlack);
  HANIMATIONBUFFER a = BeginBufferedAnimation(wnd, dc, &r, BPBF_COMPATIBLEBITMAP, &paint, &p, &from, &to);
  ASSERT_NE(a, nullptr);
  // Both images cover only their right half: the left half stays as the window had it.
  Fill(from, TRect(50, 0, 100, 60), kFrom);
  Fill(to, TRect(50, 0, 100, 60), kTo);
  // Red in the excluded strip, to show that this part of the buffer never reaches the window.
  Fill(to, keep, clRed);
  ASSERT_EQ(EndBufferedAnimation(a, true), S_OK);
  ReleaseDC(wnd, dc);
  GdiFlush();
  EXPECT_EQ(Shown(30, 30), 0xFF000000u) << "transparent buffer pixels leave the target";
  EXPECT_EQ(Shown(70, 30), kFromPixel);
  const int rendered = gRendered;
  Headless::AdvanceTime(100);
  // The advance made the window paint with the animation drawing at least once more.
  EXPECT_GT(gRendered, rendered);
  EXPECT_EQ(Shown(70, 30), kToPixel);
  EXPECT_EQ(Shown(5, 30), 0xFF000000u) << "the excluded strip is never drawn";
}

TEST_F(BufferedPaintTest, NewAnimationReplacesTheRunningOneAndStopEndsThemAll) {
  ASSERT_EQ(Animate(150), S_OK);
  Headless::AdvanceTime(30);
  // A second animation of the same window 30 ms into the first replaces it; one runs.
  ASSERT_EQ(Animate(150), S_OK);
  EXPECT_EQ(BufferedAnimationCount(wnd), 1);
  EXPECT_EQ(Shown(50, 30), kFromPixel) << "the new one starts from its own from-image";

  EXPECT_EQ(BufferedPaintStopAllAnimations(wnd), S_OK);
  EXPECT_EQ(BufferedAnimationCount(wnd), 0);
  EXPECT_EQ(Shown(50, 30), kFromPixel) << "stopping draws nothing";
  const int paints = gPaints;
  Headless::AdvanceTime(200);
  EXPECT_EQ(gPaints, paints);

  // A set-up ended without updating leaves the target as it was.
  HDC dc = GetDC(wnd);
  const TRect r(20, 10, 80, 50);
  BP_ANIMATIONPARAMS p = Linear(150);
  HDC from = nullptr, to = nullptr;
  HANIMATIONBUFFER a = BeginBufferedAnimation(wnd, dc, &r, BPBF_COMPATIBLEBITMAP, nullptr, &p, &from, &to);
  Fill(to, TRect(0, 0, 60, 40), clRed);
  // Ended with false: the red to-image is discarded, nothing is registered, and the window keeps
  // the from-image left by the stopped animation.
  EXPECT_EQ(EndBufferedAnimation(a, false), S_OK);
  ReleaseDC(wnd, dc);
  GdiFlush();
  EXPECT_EQ(Shown(50, 30), kFromPixel);
  EXPECT_EQ(BufferedAnimationCount(wnd), 0);
}

TEST_F(BufferedPaintTest, AnimationOfAWindowDestroyedMidwayIsDropped) {
  ASSERT_EQ(Animate(150), S_OK);
  // Once the window is destroyed, its animation is gone by the time the clock has run past the
  // end.
  DestroyWindow(wnd);
  Headless::AdvanceTime(300);
  EXPECT_EQ(BufferedAnimationCount(wnd), 0);
  // A live window again, for the fixture's destructor to stop and destroy.
  wnd = CreateWindowEx(0, "BufferedPaintWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 60, nullptr, nullptr,
                       nullptr, nullptr);
}

TEST_F(BufferedPaintTest, EntryPointsAreFoundByName) {
  EXPECT_EQ(GetThemeProcAddress("BeginBufferedAnimation"), reinterpret_cast<void*>(&BeginBufferedAnimation));
  EXPECT_EQ(GetThemeProcAddress("BufferedPaintStopAllAnimations"),
            reinterpret_cast<void*>(&BufferedPaintStopAllAnimations));
  EXPECT_NE(GetThemeProcAddress("EndBufferedAnimation"), nullptr);
  EXPECT_NE(GetThemeProcAddress("BufferedPaintRenderAnimation"), nullptr);
  // A name not served, and a null name, both give null.
  EXPECT_EQ(GetThemeProcAddress("BufferedPaintInit"), nullptr);
  EXPECT_EQ(GetThemeProcAddress(nullptr), nullptr);
}
