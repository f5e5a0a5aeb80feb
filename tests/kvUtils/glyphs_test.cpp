// Glyph geometry, pixel by pixel: arrows, tree arrows and buttons, the close cross, dotted
// frames and lines, 3-D frames and the split line.
#include <gtest/gtest.h>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvPaint.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/primitives.h"
#include "support.h"

using namespace kalvora;

using kvutest::kBlack;
using kvutest::kBlue;
using kvutest::kRed;
using kvutest::kWhite;
using kvutest::Px;
using kvutest::Rows;
using kvutest::TPaintBox;

namespace {
// The arrow kind and the 9 x 9 picture it should leave, with '#' for black and '.' for the
// untouched ground.
struct ArrowCase {
  int Kind;
  Rows Expected;
};
}  // namespace

// Kinds 1 to 4 are filled triangles with a seven-pixel base, pointing left, right, up and down.
// Kind 5 is a plus made of two-pixel bars. Kinds 0 and 6 draw nothing.
TEST(GlyphTest, ArrowKindsInANineByNineBox) {
  const ArrowCase cases[] = {
      {1, {".........", ".....#...", "....##...", "...###...", "..####...", "...###...", "....##...", ".....#...",
           "........."}},
      {2, {".........", "...#.....", "...##....", "...###...", "...####..", "...###...", "...##....", "...#.....",
           "........."}},
      {3, {".........", ".........", "....#....", "...###...", "..#####..", ".#######.", ".........", ".........",
           "........."}},
      {4, {".........", ".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........",
           "........."}},
      {5, {"...##....", "...##....", "...##....", "########.", "########.", "...##....", "...##....", "...##....",
           "........."}},
      {0, Rows(9, ".........")},
      {6, Rows(9, ".........")},
  };
  for (const ArrowCase& c : cases) {
    TPaintBox box(9, 9);
    DrawArrow(box.Canvas(), TRect(0, 0, 9, 9), clBlack, c.Kind);
    EXPECT_EQ(box.Picture(), c.Expected) << "kind " << c.Kind;
  }
}

TEST(GlyphTest, DownArrowInThirteenSquareAndCentreRoundsTowardZero) {
  TPaintBox box(13, 13);
  // In 13 wide the centre column is 13 / 2 = 6, so the base runs from column 3 to 9 with the tip
  // at column 6. This is the 9 x 9 shape moved two pixels down and right.
  DrawArrow(box.Canvas(), TRect(0, 0, 13, 13), clBlack, 4);
  Rows p = box.Picture();
  EXPECT_EQ(p[4], ".............");
  EXPECT_EQ(p[5], "...#######...");
  EXPECT_EQ(p[6], "....#####....");
  EXPECT_EQ(p[7], ".....###.....");
  EXPECT_EQ(p[8], "......#......");
  EXPECT_EQ(p[9], ".............");
  // An even width: cx = 2 + 8 / 2 = 6; the arrow runs one column right of the odd box's.
  TPaintBox even(13, 13);
  DrawArrow(even.Canvas(), TRect(2, 0, 10, 13), clBlack, 3);
  EXPECT_EQ(even.Picture()[4], "......#......");
  EXPECT_EQ(even.Picture()[7], "...#######...");
}

TEST(GlyphTest, GlyphsDrawThroughTheDeviceContextOriginAndClip) {
  TPaintBox box(9, 9);
  HDC dc = box.Canvas()->Handle();
  // The origin moves the drawing one pixel right. The clip, in logical units, keeps device columns
  // 1..8 and rows 0..4.
  SetViewportOrgEx(dc, 1, 0, nullptr);
  IntersectClipRect(dc, 0, 0, 8, 5);  // logical rows 0..4
  DrawArrow(box.Canvas(), TRect(0, 0, 9, 9), clBlack, 4);
  // The down arrow's base row 3 lands on columns 2..8, and its rows 5 and 6 are clipped away.
  EXPECT_EQ(box.Picture(), Rows({".........", ".........", ".........", "..#######", "...#####.", ".........",
                                 ".........", ".........", "........."}));
}

TEST(GlyphTest, MoreArrow) {
  TPaintBox box(9, 9);
  // A seven-pixel bar on row 1 above a down arrow whose base is row 4.
  DrawMoreArrow(box.Canvas(), TRect(0, 0, 9, 9), clBlack);
  EXPECT_EQ(box.Picture(), Rows({".........", ".#######.", ".........", ".........", ".#######.", "..#####..",
                                 "...###...", "....#....", "........."}));
}

TEST(GlyphTest, TreeArrowsOutlinedInTheirOutlineColour) {
  TPaintBox collapsed(11, 11);
  // The first colour fills and the second outlines. Kind 1 (collapsed) points right from column 3.
  // Kind 2 (expanded) is a right triangle with its right angle at the bottom right. Kind 3 draws
  // nothing.
  DrawTreeArrow(collapsed.Canvas(), TRect(0, 0, 11, 11), clBlue, clRed, 1);
  EXPECT_EQ(collapsed.Picture(), Rows({"...........", "...r.......", "...rr......", "...rbr.....", "...rbbr....",
                                       "...rbbbr...", "...rbbr....", "...rbr.....", "...rr......", "...r.......",
                                       "..........."}));
  TPaintBox expanded(11, 11);
  DrawTreeArrow(expanded.Canvas(), TRect(0, 0, 11, 11), clBlue, clRed, 2);
  EXPECT_EQ(expanded.Picture(), Rows({"...........", "...........", "...........", "......r....", ".....rr....",
                                      "....rbr....", "...rbbr....", "..rbbbr....", ".rrrrrr....", "...........",
                                      "..........."}));
  TPaintBox none(11, 11);
  DrawTreeArrow(none.Canvas(), TRect(0, 0, 11, 11), clBlue, clRed, 3);
  EXPECT_TRUE(none.Untouched());
}

class TreeButtonTest : public kvutest::LookTest {};

TEST_F(TreeButtonTest, NineByNineBoxOnePixelBelowCentre) {
  TColor face = ColorToRGB(clBtnFace), text = ColorToRGB(clBtnText);
  // The legend names the button's four colours: 'x' is the frame (black mixed with the face), 'f'
  // the face, 'h' the highlight, and 's' the sign (text mixed with the text-and-face mix). A map
  // keeps one key per colour, so the size check proves all four differ and the picture cannot be
  // misread.
  std::map<uint32_t, char> legend{{Px(MixColors(clBlack, face)), 'x'}, {Px(face), 'f'},
                                  {Px(clBtnHighlight), 'h'}, {Px(MixColors(text, MixColors(text, face))), 's'}};
  ASSERT_EQ(legend.size(), 4u);  // the four colours differ
  ASSERT_EQ(legend.count(kBlue), 0u);
  legend[kBlue] = '.';  // a blue ground: the highlight is white
  TPaintBox plus(11, 11, kBlue);
  DrawTreeButton(plus.Canvas(), TRect(0, 0, 11, 11), false, clBlack);
  // The 9 x 9 button fills rows 2..10 and columns 1..9 of the 11 x 11 box. It has a highlight row
  // under the top frame, no shadow, and a five-pixel sign centred on row 6, column 5.
  EXPECT_EQ(plus.Picture(legend), Rows({"...........", "...........", ".xxxxxxxxx.", ".xhhhhhhhx.", ".xfffsfffx.",
                                        ".xfffsfffx.", ".xfsssssfx.", ".xfffsfffx.", ".xfffsfffx.", ".xfffffffx.",
                                        ".xxxxxxxxx."}));
  TPaintBox minus(11, 11, kBlue);
  // Passing true draws the minus: row 4 loses the vertical bar, while the horizontal bar stays on
  // row 6.
  DrawTreeButton(minus.Canvas(), TRect(0, 0, 11, 11), true, clBlack);
  EXPECT_EQ(minus.Picture(legend)[4], ".xfffffffx.");
  EXPECT_EQ(minus.Picture(legend)[6], ".xfsssssfx.");
  // Under a custom style the face is the style's button face.
  TStyleManager::SetStyle("Glossy");
  TPaintBox styled(11, 11);
  DrawTreeButton(styled.Canvas(), TRect(0, 0, 11, 11), true, clBlack);
  // Pixel (3, 5) is face in the plain picture, so it shows the style's face colour directly.
  EXPECT_EQ(styled.At(3, 5), Px(StyleServices().GetSystemColor(clBtnFace)));
}

TEST(GlyphTest, CloseGlyphTwoThickDiagonals) {
  TPaintBox box(11, 10);
  // The cross starts one pixel right of and below (X, Y). Its two-pixel-wide diagonals span
  // columns 1..9 and rows 1..8, and they meet in three-pixel runs on rows 4 and 5.
  DrawCloseGlyph(box.Canvas(), 0, 0, clBlack);
  EXPECT_EQ(box.Picture(), Rows({"...........", ".##.....##.", "..##...##..", "...##.##...", "....###....",
                                 "....###....", "...##.##...", "..##...##..", ".##.....##.", "..........."}));
}

// The painter writes diagonals itself: each must cover exactly the pixels of the platform's
// line rule, in every direction and length, through a shifted origin and a clip.
TEST(GlyphTest, PainterDiagonalsFollowThePlatformLineRule) {
  struct Case {
    TPoint From, To;
  };
  // The cases cover all four diagonal directions, one-pixel steps both ways, and lines that start
  // or end outside the 12 x 12 box, one of them with a negative start.
  const Case cases[] = {{{2, 2}, {9, 9}}, {{9, 9}, {2, 2}},  {{2, 9}, {9, 2}}, {{9, 2}, {2, 9}},
                        {{5, 5}, {6, 6}}, {{5, 5}, {4, 6}},  {{0, 3}, {11, 14}}, {{-3, 9}, {6, 0}}};
  for (const Case& c : cases) {
    for (bool clipped : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y
                                      << (clipped ? " clipped" : ""));
      TPaintBox mine(12, 12), platform(12, 12);
      for (TPaintBox* box : {&mine, &platform}) {
        HDC dc = box->Canvas()->Handle();
        // Both boxes get the same origin and clip, so any difference can come only from the line.
        // The clip, in logical units, keeps columns 3..7 and rows 0..6.
        SetViewportOrgEx(dc, 1, -1, nullptr);
        if (clipped) IntersectClipRect(dc, 3, 0, 8, 7);
      }
      {
        // The painter lives in its own block, so it is gone before the pictures are read.
        TSolidPainter p(mine.Canvas(), clBlack);
        p.MoveTo(c.From.X, c.From.Y);
        p.LineTo(c.To.X, c.To.Y);
      }
      HDC dc = platform.Canvas()->Handle();
      // The reference line uses the stock black pen with MoveToEx and LineTo, whose rule leaves
      // out the end point.
      SelectObject(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, c.From.X, c.From.Y, nullptr);
      LineTo(dc, c.To.X, c.To.Y);
      EXPECT_EQ(mine.Picture(), platform.Picture());
      // This stops the pictures from matching only because both are empty; every case crosses the
      // clip.
      EXPECT_FALSE(mine.Untouched());
    }
  }
}

TEST(GlyphTest, DottedFramesAlternateAroundThePerimeter) {
  struct Case {
    TRect R;
    Rows Expected;
  };
  // Each case's expected rows also set the box height; the width is 5 throughout.
  const Case cases[] = {
      // Width-1 = 4 and Height-1 = 3: the first pixel is set.
      {{0, 0, 5, 4}, {"#.#.#", ".....", "#...#", ".#.#."}},
      // Both even: the first pixel is skipped.
      {{0, 0, 5, 5}, {".#.#.", "#...#", ".....", "#...#", ".#.#."}},
      {{1, 0, 2, 4}, {".#...", ".....", ".#...", "....."}},  // one column wide
      {{0, 0, 0, 4}, {".....", ".....", ".....", "....."}},  // empty
  };
  for (const Case& c : cases) {
    int h = static_cast<int>(c.Expected.size());
    TPaintBox a(5, h), b(5, h), f(5, h);
    // All three frame routines must leave the same picture. DrawFocusFrame draws in the canvas's
    // font colour, which is set to black so it matches the other two.
    DrawDottedFrame(a.Canvas(), c.R, clBlack);
    DrawDottedFrameDC(b.Canvas(), c.R, clBlack);
    f.Canvas()->Font()->SetColor(clBlack);
    DrawFocusFrame(f.Canvas(), c.R);
    EXPECT_EQ(a.Picture(), c.Expected) << c.R.Right << "x" << c.R.Bottom;
    EXPECT_EQ(b.Picture(), c.Expected);
    EXPECT_EQ(f.Picture(), c.Expected);
  }
  // The focus frame takes the canvas's font colour.
  TPaintBox red(5, 4);
  red.Canvas()->Font()->SetColor(clRed);
  DrawFocusFrame(red.Canvas(), TRect(0, 0, 5, 4));
  EXPECT_EQ(red.At(0, 0), kRed);
}

TEST(GlyphTest, DottedLines) {
  struct Case {
    int X1, Y1, X2, Y2;
    Rows Expected;
  };
  // A dotted line sets every other pixel from the first point, so the end is drawn only at an even
  // distance: 0 to 4 sets 0, 2 and 4, while 0 to 3 sets only 0 and 2. A single point still draws
  // one pixel.
  const Case cases[] = {
      {1, 0, 1, 4, {".#...", ".....", ".#...", ".....", ".#..."}},
      {1, 0, 1, 3, {".#...", ".....", ".#...", ".....", "....."}},
      {0, 2, 3, 2, {".....", ".....", "#.#..", ".....", "....."}},
      {2, 2, 2, 2, {".....", ".....", "..#..", ".....", "....."}},
      {0, 0, 3, 3, Rows(5, ".....")},  // slanted: nothing
      {1, 4, 1, 0, Rows(5, ".....")},  // runs only from the first point onwards
  };
  for (const Case& c : cases) {
    TPaintBox box(5, 5);
    DrawDottedLine(box.Canvas(), c.X1, c.Y1, c.X2, c.Y2, clBlack);
    EXPECT_EQ(box.Picture(), c.Expected) << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
  }
}

TEST(GlyphTest, Frame3DOwnsCornersAndDeflates) {
  TPaintBox box(5, 4);
  TRect r(0, 0, 5, 4);
  // The top and left edges take the first colour and the bottom and right edges the second, which
  // also owns the top-right and bottom-left corners. The rectangle is passed by reference and
  // shrinks by one pixel on each side.
  DrawFrame3D(box.Canvas(), r, clRed, clBlue);
  EXPECT_EQ(box.Picture(), Rows({"rrrrb", "r...b", "r...b", "bbbbb"}));
  EXPECT_EQ(r, TRect(1, 1, 4, 3));
  // A second frame inside the first, and a one-pixel-wide frame that leaves only the bottom-
  // right colour.
  DrawFrame3D(box.Canvas(), r, clBlack, clBlack);
  EXPECT_EQ(box.Picture(), Rows({"rrrrb", "r###b", "r###b", "bbbbb"}));
  TPaintBox thin(3, 3);
  TRect column(1, 0, 2, 3);
  DrawFrame3D(thin.Canvas(), column, clRed, clBlue);
  // In a one-pixel column every pixel belongs to the right edge, so only the second colour shows.
  EXPECT_EQ(thin.Picture(), Rows({".b.", ".b.", ".b."}));
  // Without a canvas the rectangle still deflates.
  TRect alone(0, 0, 4, 4);
  DrawFrame3D(nullptr, alone, clRed, clBlue);
  EXPECT_EQ(alone, TRect(1, 1, 3, 3));
}

class SplitLineTest : public kvutest::LookTest {};

TEST_F(SplitLineTest, TwoColumnsBlendedAtConstantAlpha125) {
  // The expected blend per channel is v × 125 / 255 plus white × 130 / 255, each rounded half up.
  // For a channel of 0 that is 0 + (66300 + 255) / 510 = 130.
  auto over = [](TColor c) {  // c at alpha 125 over white, rounded as AlphaBlend does
    auto ch = [](int v) { return static_cast<uint32_t>((2 * v * 125 + 255) / 510 + (2 * 255 * 130 + 255) / 510); };
    TColor rgb = ColorToRGB(c);
    return 0xFF000000u | ch(GetRValue(rgb)) << 16 | ch(GetGValue(rgb)) << 8 | ch(GetBValue(rgb));
  };
  TPaintBox box(4, 3);
  // Although Rect is eight wide, only two columns change: the shadow in column 1 and the highlight
  // in column 2, while columns 0 and 3 stay white.
  DrawSplitLine(box.Canvas(), TRect(1, 0, 9, 2));
  EXPECT_EQ(box.At(1, 0), over(clBtnShadow));
  EXPECT_EQ(box.At(2, 1), over(clBtnHighlight));
  EXPECT_EQ(box.At(0, 0), kWhite);
  EXPECT_EQ(box.At(3, 0), kWhite);
  EXPECT_EQ(box.At(1, 2), kWhite);  // Rect's height only
  // Under a custom style the shadow comes from the style's system colours.
  TStyleManager::SetStyle("TabletDark");
  TPaintBox dark(4, 3);
  DrawSplitLine(dark.Canvas(), TRect(1, 0, 9, 2));
  EXPECT_EQ(dark.At(1, 0), over(StyleServices().GetSystemColor(clBtnShadow)));
}
