/*
 * Tests geometry helpers, banded regions and colour conversion. Rectangles are half-open: Right
 * and Bottom are excluded. Regions are kept as sorted bands of disjoint spans and are checked
 * pixel by pixel against the plain rectangle lists. System colours resolve through a replaceable
 * table until it is reset.
 */
#include <gtest/gtest.h>

#include "platform/core/color.h"
#include "platform/core/exceptions.h"
#include "platform/core/geometry.h"
#include "platform/core/region.h"

using namespace kalvora;

TEST(Geometry, RectanglesExcludeRightAndBottom) {
  TRect r(0, 0, 10, 5);
  EXPECT_TRUE(PtInRect(r, {0, 0}));
  EXPECT_TRUE(PtInRect(r, {9, 4}));
  EXPECT_FALSE(PtInRect(r, {10, 4}));
  EXPECT_FALSE(PtInRect(r, {9, 5}));
  // CenterPoint is Left + (Right-Left)/2 in integer division, so y is 0 + 5/2 = 2.
  EXPECT_EQ(r.CenterPoint(), TPoint(5, 2));
  EXPECT_EQ(TRect(-3, -3, 0, 0).CenterPoint(), TPoint(-2, -2));  // toward zero, from Left

  TRect d;
  // Edges that only touch share no pixel, since Right is excluded. A failed intersection leaves d
  // empty.
  EXPECT_FALSE(IntersectRect(d, TRect(0, 0, 5, 5), TRect(5, 0, 9, 5)));  // touching only
  EXPECT_EQ(d, TRect());
  EXPECT_TRUE(IntersectRect(d, TRect(0, 0, 5, 5), TRect(3, 2, 9, 9)));
  EXPECT_EQ(d, TRect(3, 2, 5, 5));
  // A union with an empty rectangle yields the other rectangle unchanged.
  UnionRect(d, TRect(), TRect(1, 1, 2, 2));
  EXPECT_EQ(d, TRect(1, 1, 2, 2));
  // Inflating by 1 and 2 turns (1,1,2,2) into (0,-1,3,4).
  InflateRect(d, 1, 2);
  EXPECT_EQ(d, TRect(0, -1, 3, 4));
  OffsetRect(d, 10, 1);
  EXPECT_EQ(d, TRect(10, 0, 13, 5));
  EXPECT_TRUE(TRect(5, 5, 5, 9).IsEmpty());
}

TEST(Region, UnionSubtractAndIntersectKeepExactPixels) {
  TRegion r(TRect(0, 0, 10, 10));
  // The subtraction leaves a top band 0..2, a middle band 2..8 holding two side spans, and a
  // bottom band 8..10.
  r.Subtract(TRect(2, 2, 8, 8));  // a frame
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_TRUE(r.Contains({9, 9}));
  EXPECT_FALSE(r.Contains({5, 5}));
  EXPECT_EQ(r.Bounds(), TRect(0, 0, 10, 10));
  EXPECT_EQ(r.Rects().size(), 4u);  // top band, two sides, bottom band

  r.Union(TRect(2, 2, 8, 8));
  ASSERT_EQ(r.Rects().size(), 1u);  // merged back into one rectangle
  EXPECT_EQ(r.Rects()[0], TRect(0, 0, 10, 10));

  // Clipping the full 0..10 square to x 5..20 and y -5..3 leaves x 5..10 and y 0..3.
  r.Intersect(TRect(5, -5, 20, 3));
  ASSERT_EQ(r.Rects().size(), 1u);
  EXPECT_EQ(r.Rects()[0], TRect(5, 0, 10, 3));
  EXPECT_TRUE(r.ContainsRect(TRect(6, 1, 9, 2)));
  EXPECT_FALSE(r.ContainsRect(TRect(4, 1, 9, 2)));

  TRegion a(TRect(0, 0, 4, 4)), b(TRect(4, 0, 8, 4));
  a.Union(b);
  ASSERT_EQ(a.Rects().size(), 1u);  // side by side spans join
  EXPECT_EQ(a.Rects()[0], TRect(0, 0, 8, 4));
  a.Subtract(TRegion(TRect(-1, -1, 9, 9)));
  EXPECT_TRUE(a.IsEmpty());
}

// Many rectangles at once, and the set operations over regions of many bands, against a plain
// pixel grid: every pixel agrees, and the result is one rectangle per span of each band.
TEST(Region, ManyRectanglesAndManyBandsKeepExactPixels) {
  constexpr int N = 48;
  uint32_t seed = 12345;
  auto next = [&](int m) {
    // A fixed seed makes every run draw the same rectangles; next(m) takes higher bits modulo m,
    // giving 0..m-1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(m));
  };
  auto randomRects = [&](int count) {
    std::vector<TRect> rects;
    for (int i = 0; i < count; ++i) {
      const int l = next(N), t = next(N);
      // A width or height of next(12) can be 0, which yields an empty rectangle.
      rects.push_back(TRect(l, t, l + next(12), t + next(12)));  // some are empty
    }
    return rects;
  };
  auto inAny = [](const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects)
      if (r.Contains({x, y})) return true;
    return false;
  };
  for (int round = 0; round < 20; ++round) {
    const std::vector<TRect> a = randomRects(25), b = randomRects(25);
    const TRegion ra = TRegion::FromRects(a), rb = TRegion::FromRects(b);
    TRegion u = ra, i = ra, d = ra;
    u.Union(rb);
    i.Intersect(rb);
    d.Subtract(rb);
    // A rectangle reaches at most 47+11 = 58, excluded, so the grid from -1 to 59 also covers
    // pixels outside every rectangle.
    for (int y = -1; y < N + 12; ++y)
      for (int x = -1; x < N + 12; ++x) {
        const bool inA = inAny(a, x, y), inB = inAny(b, x, y);
        ASSERT_EQ(ra.Contains({x, y}), inA) << x << "," << y;
        ASSERT_EQ(u.Contains({x, y}), inA || inB) << x << "," << y;
        ASSERT_EQ(i.Contains({x, y}), inA && inB) << x << "," << y;
        ASSERT_EQ(d.Contains({x, y}), inA && !inB) << x << "," << y;
      }
    // The banded form: sorted by bands, spans of a band disjoint and not touching.
    for (const TRegion* r : {&ra, static_cast<const TRegion*>(&u), static_cast<const TRegion*>(&i), static_cast<const TRegion*>(&d)}) {
      const auto& rs = r->Rects();
      for (size_t k = 1; k < rs.size(); ++k) {
        const TRect &p = rs[k - 1], &q = rs[k];
        // Rectangles with the same Top share a band and must share its Bottom. Right < Left is
        // strict, so touching spans must already have been merged. A new band starts at or below
        // the previous band's end.
        if (p.Top == q.Top) {
          EXPECT_EQ(p.Bottom, q.Bottom);
          EXPECT_LT(p.Right, q.Left);
        } else {
          EXPECT_LE(p.Bottom, q.Top);
        }
      }
    }
  }
}

// Replacing the COLOR_BTNFACE entry changes what clBtnFace resolves to until ResetSystemColors.
// StringToColor accepts names, decimal and $-hex. 5187328 is 79×65536 + 39×256, so blue is the
// high byte, which also explains $00030201 for RGB(1,2,3).
TEST(Color, SystemColorsResolveThroughTheReplaceableTable) {
  EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
  EXPECT_EQ(ColorToRGB(clBtnFace), DefaultSystemColors().Colors[COLOR_BTNFACE]);
  TSystemColorTable t = DefaultSystemColors();
  t.Colors[COLOR_BTNFACE] = RGB(1, 2, 3);
  SetSystemColors(t);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  ResetSystemColors();
  EXPECT_EQ(ColorToRGB(clBtnFace), DefaultSystemColors().Colors[COLOR_BTNFACE]);

  EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
  EXPECT_EQ(StringToColor("clHighlight"), clHighlight);
  EXPECT_EQ(StringToColor("5187328"), RGB(0, 39, 79));
  EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
  EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}
