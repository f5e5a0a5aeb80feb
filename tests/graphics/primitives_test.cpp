// Pixel rules of the raster primitives.
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/graphics/primitives.h"

using namespace kalvora;

using kvtest::At;
using kvtest::Picture;
using Rows = std::vector<std::string>;

namespace {
// A white canvas of w x h with a black 1-pixel pen and a black brush selected.
class Canvas {
public:
  // The surface member is declared before dc, so it is already built when CreateSurfaceDC takes
  // its address here; swapping the two declarations would hand the DC an unconstructed surface.
  Canvas(int w, int h) : surface(w, h), dc(CreateSurfaceDC(&surface)) {
    // A white start lets Pic map every untouched pixel to '.', so the expected pictures show only
    // what a call drew.
    surface.Fill(0xFFFFFFFFu);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
  }
  // Only the DC is deleted; the selected pen and brush are stock objects and are left alone.
  ~Canvas() { DeleteDC(dc); }
  // Any colour outside the legend (blue, a blended grey) becomes '?', so a stray colour makes the
  // comparison fail instead of passing unnoticed.
  Rows Pic() const { return Picture(surface, {{0xFFFFFFFFu, '.'}, {0xFF000000u, '#'}, {0xFFFF0000u, 'r'}}); }
  TSurface surface;
  HDC dc;
};

struct LineCase {
  const char* name;
  TPoint to;
};
// Lets gtest print a parameter by its direction name in failure messages instead of as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class LineDirectionTest : public testing::TestWithParam<LineCase> {};

// Expected pixels are built from the start point towards the end, stopping one short; for "SE"
// (4,4)->(7,7) gives steps 3, step (1,1) and pixels (4,4), (5,5), (6,6), with (7,7) left white.
TEST_P(LineDirectionTest, CoversStartUpToButExcludingEnd) {
  Canvas c(9, 9);
  TPoint from(4, 4), to = GetParam().to;
  MoveToEx(c.dc, from.X, from.Y, nullptr);
  LineTo(c.dc, to.X, to.Y);
  // The longer axis gives the pixel count, since a line of this kind sets one pixel per step along
  // it.
  int steps = std::max(std::abs(to.X - from.X), std::abs(to.Y - from.Y));
  // The division is exact only because every case is horizontal, vertical or at 45 degrees;
  // another end point would truncate the step.
  TPoint step((to.X - from.X) / steps, (to.Y - from.Y) / steps);
  Rows expected(9, std::string(9, '.'));
  for (int k = 0; k < steps; ++k) expected[static_cast<size_t>(from.Y + k * step.Y)][static_cast<size_t>(from.X + k * step.X)] = '#';
  EXPECT_EQ(c.Pic(), expected);
  TPoint pos;
  // The current position must reach the end point even though that pixel was not drawn, so a
  // following LineTo continues from it.
  GetCurrentPositionEx(c.dc, &pos);
  EXPECT_EQ(pos, to);
}

// The name lambda gives each instance its direction as suffix, e.g.
// EightDirections/LineDirectionTest.CoversStartUpToButExcludingEnd/NE.
INSTANTIATE_TEST_SUITE_P(EightDirections, LineDirectionTest,
                         testing::Values(LineCase{"E", {8, 4}}, LineCase{"W", {0, 4}}, LineCase{"S", {4, 8}},
                                         LineCase{"N", {4, 0}}, LineCase{"SE", {7, 7}}, LineCase{"NW", {1, 1}},
                                         LineCase{"NE", {7, 1}}, LineCase{"SW", {1, 7}}),
                         [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

// The zero-length call leaves (1,1) white; then (1,1)->(2,1) sets only (1,1) and (2,1)->(2,2) sets
// only (2,1), giving ".##." in row 1.
TEST(LineTest, LengthZeroDrawsNothingAndLengthOneDrawsTheStart) {
  Canvas c(4, 3);
  MoveToEx(c.dc, 1, 1, nullptr);
  LineTo(c.dc, 1, 1);
  EXPECT_EQ(c.Pic(), Rows({"....", "....", "...."}));
  LineTo(c.dc, 2, 1);
  LineTo(c.dc, 2, 2);
  EXPECT_EQ(c.Pic(), Rows({"....", ".##.", "...."}));
}

// Slope 1/2 puts half-way y values at x 1 and 3 going forward, and at x 3 and 1 going back; both
// round to the larger y, so forward draws (1,1) and (3,2) while backward draws (3,2) and (1,1),
// and only the excluded end pixel differs.
TEST(LineTest, ShallowLineRoundsHalvesDownTheScreenInBothDirections) {
  Canvas forward(5, 3), backward(5, 3);
  MoveToEx(forward.dc, 0, 0, nullptr);
  LineTo(forward.dc, 4, 2);
  MoveToEx(backward.dc, 4, 2, nullptr);
  LineTo(backward.dc, 0, 0);
  EXPECT_EQ(forward.Pic(), Rows({"#....", ".##..", "...#."}));
  EXPECT_EQ(backward.Pic(), Rows({".....", ".##..", "...##"}));
}

// With XOR a pixel hit twice returns to white, so a fully black outline proves that each shared
// corner was written exactly once; the last point (1,2) stays white because the final segment
// excludes its end.
TEST(LineTest, PolylineDrawsEveryJointOnceAndLeavesTheLastPoint) {
  Canvas c(6, 5);
  SetROP2(c.dc, R2_XORPEN);
  SelectObject(c.dc, GetStockObject(WHITE_PEN));  // XOR with white inverts: a double write cancels
  TPoint pts[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 2}};
  ASSERT_TRUE(Polyline(c.dc, pts, 5));
  EXPECT_EQ(c.Pic(), Rows({
                         "......",
                         ".####.",
                         "....#.",
                         ".####.",
                         "......"}));
  // A polyline needs at least two points; one point is refused.
  EXPECT_FALSE(Polyline(c.dc, pts, 1));
}

// The same dot pattern is drawn in both modes; only the gap pixels change, taking the red
// background colour when OPAQUE and staying white when TRANSPARENT.
TEST(LineTest, DottedPenFillsGapsOnlyWhenOpaque) {
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas c(8, 1);
    SetBkMode(c.dc, mode);
    SetBkColor(c.dc, clRed);
    HPEN dot = CreatePen(PS_DOT, 1, clBlack);
    SelectObject(c.dc, dot);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 8, 0);
    EXPECT_EQ(c.Pic()[0], mode == OPAQUE ? "###rrr##" : "###...##");
    // The dotted pen is swapped out before DeleteObject so it is not deleted while selected.
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
  }
}

// A 5-pixel pen reaches 2 pixels around the centre line, so rows 1 to 5 and x 1 to 9 are covered,
// past both end points; the rows at the pen's edge lose their end pixels, which gives the rounded
// caps.
TEST(LineTest, WidePenHasRoundEnds) {
  Canvas c(11, 7);
  HPEN wide = CreatePen(PS_SOLID, 5, clBlack);
  SelectObject(c.dc, wide);
  MoveToEx(c.dc, 3, 3, nullptr);
  LineTo(c.dc, 7, 3);
  EXPECT_EQ(c.Pic(), Rows({"...........", "..#######..", ".#########.", ".#########.", ".#########.",
                           "..#######..", "..........."}));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

// The closing edge from (3,3) back to (1,1) runs over the joining edge in the opposite direction,
// so only the squares count: the inner area is crossed twice and is a hole under ALTERNATE, but
// has winding number 2 and is filled under WINDING.
TEST(ShapeTest, PolygonFillRules) {
  // An outer square and an inner one traced the same way, joined by a doubled edge.
  TPoint pts[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}, {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}};
  // The fill covers x and y 1 to 8: an edge at 9 is the exclusive right and bottom boundary.
  Rows ring = {
      "..........",
      ".########.",
      ".########.",
      ".##....##.",
      ".##....##.",
      ".##....##.",
      ".##....##.",
      ".########.",
      ".########.",
      ".........."};
  Rows solid = ring;
  for (int y = 3; y < 7; ++y) solid[static_cast<size_t>(y)] = ".########.";
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas c(10, 10);
    // The null pen leaves only the fill, so the picture shows the fill rule alone.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc, mode);
    ASSERT_TRUE(Polygon(c.dc, pts, 10));
    EXPECT_EQ(c.Pic(), mode == ALTERNATE ? ring : solid) << "mode " << mode;
  }
}

// A pixel is filled when its centre (x+0.5, y+0.5) lies inside x+y<5, i.e. x+y<4: row 0 gets x 0
// to 3, row 3 only x 0, row 4 nothing.
TEST(ShapeTest, TriangleFillsPixelsWhoseCentresLieInsideAndPenDrawsTheOutline) {
  Canvas fill(6, 5), outlined(6, 5);
  TPoint tri[] = {{0, 0}, {5, 0}, {0, 5}};
  SelectObject(fill.dc, GetStockObject(NULL_PEN));
  Polygon(fill.dc, tri, 3);
  EXPECT_EQ(fill.Pic(), Rows({"####..", "###...", "##....", "#.....", "......"}));
  SelectObject(outlined.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(outlined.dc, CreatePen(PS_SOLID, 1, clRed));
  Polygon(outlined.dc, tri, 3);
  // The closing edge draws the corner (5, 0) that the first edge left out.
  EXPECT_EQ(outlined.Pic(), Rows({"rrrrrr", "r...r.", "r..r..", "r.r...", "rr...."}));
  // SelectObject hands back the red pen created above, which is deleted here now that the stock
  // pen has replaced it.
  DeleteObject(SelectObject(outlined.dc, GetStockObject(BLACK_PEN)));
}

// With a pen, Rectangle(1,1,6,5) puts the outline on x 1 to 5 and y 1 to 4, inside the box; with
// the null pen the fill shrinks one pixel on the right and bottom, so the earlier red outline
// survives along those two edges.
TEST(ShapeTest, RectangleOutlineInsideTheBoxAndNullPenShrinks) {
  Canvas c(7, 6);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(c.dc, CreatePen(PS_SOLID, 1, clRed));
  Rectangle(c.dc, 1, 1, 6, 5);
  EXPECT_EQ(c.Pic(), Rows({".......", ".rrrrr.", ".r...r.", ".r...r.", ".rrrrr.", "......."}));
  DeleteObject(SelectObject(c.dc, GetStockObject(NULL_PEN)));
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(c.dc, 1, 1, 6, 5);
  EXPECT_EQ(c.Pic(), Rows({".......", ".####r.", ".####r.", ".####r.", ".rrrrr.", "......."}));
}

// The 6x6 box from (1,1) to (7,7) gives an outline on rows 1 to 6 and columns 1 to 6, the same
// reflected left to right and top to bottom.
TEST(ShapeTest, EllipseIsSymmetricAndFitsItsBox) {
  Canvas c(8, 7);
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  Ellipse(c.dc, 1, 1, 7, 7);
  EXPECT_EQ(c.Pic(), Rows({
                         "........",
                         "..####..",
                         ".#....#.",
                         ".#....#.",
                         ".#....#.",
                         ".#....#.",
                         "..####.."}));
  Canvas r(9, 6);
  SelectObject(r.dc, GetStockObject(NULL_PEN));
  // The 4x4 corner ellipses cut only the single corner pixels of the 9x6 area.
  RoundRect(r.dc, 0, 0, 10, 7, 4, 4);  // null pen: box (0, 0, 9, 6)
  EXPECT_EQ(r.Pic(), Rows({".#######.", "#########", "#########", "#########", "#########", ".#######."}));
}

// FrameRect draws the border inside the rectangle: (1,1,5,4) gives columns 1 to 4 and rows 1 to 3;
// a 1x1 rectangle is one pixel, and a zero-width one draws nothing.
TEST(ShapeTest, FrameRectAndDegenerateRectangles) {
  Canvas c(6, 5);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FrameRect(c.dc, TRect(1, 1, 5, 4), black);
  FrameRect(c.dc, TRect(5, 0, 6, 1), black);  // a single pixel
  FrameRect(c.dc, TRect(3, 4, 3, 5), black);  // empty: nothing
  EXPECT_EQ(c.Pic(), Rows({".....#", ".####.", ".#..#.", ".####.", "......"}));
}

// The dots sit where x+y is even in device coordinates, e.g. (1,1), (3,1), (5,1), (2,4); a second
// identical call restores white.
TEST(ShapeTest, FocusRectDotsFollowDeviceParityAndUndoThemselves) {
  Canvas c(8, 6);
  Rows dotted = {
      "........",
      ".#.#.#..",
      "........",
      ".#...#..",
      "..#.#...",
      "........"};
  DrawFocusRect(c.dc, TRect(1, 1, 6, 5));
  EXPECT_EQ(c.Pic(), dotted);
  DrawFocusRect(c.dc, TRect(1, 1, 6, 5));
  EXPECT_EQ(c.Pic(), Rows(6, "........"));
  // Moving the viewport origin right by 1 maps logical (0,1,5,5) onto device (1,1,6,5), so
  // identical dots prove the parity comes from device, not logical, coordinates.
  SetViewportOrgEx(c.dc, 1, 0, nullptr);  // the same device rectangle: the same dots
  DrawFocusRect(c.dc, TRect(0, 1, 5, 5));
  EXPECT_EQ(c.Pic(), dotted);
}

TEST(ShapeTest, GradientStepsStopOneShortOfTheEndColour) {
  Canvas c(4, 2);
  GradientFillRect(c.dc, TRect(0, 0, 4, 2), clBlack, clRed, false);
  for (int x = 0; x < 4; ++x) {
    // The red channel of column x is 0xFF00*x/4 >> 8, i.e. 0, 63, 127, 191 for the four columns:
    // the last column stops one step short of 255.
    EXPECT_EQ(At(c.surface, x, 0), 0xFF000000u | (static_cast<uint32_t>(0xFF00 * x / 4 >> 8) << 16)) << x;
    EXPECT_EQ(At(c.surface, x, 1), At(c.surface, x, 0));
  }
  // Its second vertex index 5 points past the two vertices passed, so GradientFill refuses the
  // call.
  GRADIENT_RECT bad{0, 5};
  TRIVERTEX v[2];
  EXPECT_FALSE(GradientFill(c.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_V)) << "vertex index out of range";
}

// The clip keeps only (0,0) to (1,1), so (2,2) is outside it.
TEST(ShapeTest, PixelsAreClippedAndReadBack) {
  Canvas c(3, 3);
  IntersectClipRect(c.dc, 0, 0, 2, 2);
  EXPECT_EQ(SetPixel(c.dc, 1, 1, clRed), clRed);
  SetPixel(c.dc, 2, 2, clRed);
  EXPECT_EQ(GetPixel(c.dc, 1, 1), clRed);
  // GetPixel also honours the clip: outside it, CLR_INVALID rather than the white surface colour.
  EXPECT_EQ(GetPixel(c.dc, 2, 2), CLR_INVALID) << "outside the clip";
  EXPECT_EQ(c.Pic(), Rows({"...", ".r.", "..."}));
}

TEST(ShapeTest, HugeCoordinatesCostOnlyWhatIsVisible) {
  // Each call would take minutes if it walked the invisible part.
  Canvas c(8, 8);
  // 2^28 is far beyond the 8x8 canvas, yet it is accepted; 2^30 further down is refused.
  const int big = 1 << 28;
  MoveToEx(c.dc, -big, -big, nullptr);
  // The line from (-big,-big) to (big,big) is the main diagonal, so it must pass through every
  // (i,i) on the canvas.
  LineTo(c.dc, big, big);  // the diagonal through the canvas
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At(c.surface, i, i), 0xFF000000u) << i;
  HPEN dashed = CreatePen(PS_DASH, 1, clRed);
  // A 2^20-pixel pen covers the whole canvas; only its visible part may cost anything.
  HPEN wide = CreatePen(PS_SOLID, 1 << 20, clRed);
  SelectObject(c.dc, dashed);
  MoveToEx(c.dc, -big, 3, nullptr);
  LineTo(c.dc, big, 3);
  SelectObject(c.dc, wide);
  LineTo(c.dc, big, -big);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(dashed);
  DeleteObject(wide);
  Ellipse(c.dc, -big, -big, big, big);
  RoundRect(c.dc, -big, -big, big, big, big, big);
  DrawFocusRect(c.dc, TRect(-big, -big, big, big));
  // These calls have no expectations: they pass if they return in reasonable time.
  GradientFillRect(c.dc, TRect(-big, -big, big, big), clBlack, clWhite, true);
  TPoint tri[] = {{-big, -big}, {big, 0}, {-big, big}};
  Polygon(c.dc, tri, 3);
  // Beyond the coordinate range the calls are refused rather than overflowing.
  const int huge = 1 << 30;
  EXPECT_FALSE(LineTo(c.dc, huge, 0));
  EXPECT_FALSE(Ellipse(c.dc, -huge, 0, huge, 4));
  TPoint far[] = {{0, 0}, {huge, huge}, {0, 4}};
  EXPECT_FALSE(Polygon(c.dc, far, 3));
  // The destination x plus the width of 10 would pass INT32_MAX, so the call is refused.
  EXPECT_FALSE(BitBlt(c.dc, INT32_MAX - 1, 0, 10, 10, c.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(FillRect(c.dc, TRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1)
      << "rectangles are clamped: the whole surface is filled";
  // The top-right corner being black shows the clamped rectangle reached the surface edge.
  EXPECT_EQ(At(c.surface, 7, 0), 0xFF000000u);
}
