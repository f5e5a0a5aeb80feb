// Text: DrawText flags, measuring, prefixes, tabs, ellipses, reading order, rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <sstream>

#include "pixels.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/graphics/textlayout.h"

using namespace kalvora;

namespace {
// A white surface with a DC holding an 11-pixel sans font, black text, transparent background.
class TextTest : public testing::Test {
protected:
  // The dc member is declared after the surface, so CreateSurfaceDC gets a surface that already
  // exists; the font is created in the body.
  TextTest() : surface(200, 120), dc(CreateSurfaceDC(&surface)) {
    font = CreateFont(-11, 0, 0, 0, FW_NORMAL, false, false, false, "Tahoma");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    Clear();
  }
  ~TextTest() override {
    // The DC goes first so the font is no longer selected into a live DC when DeleteObject frees
    // it.
    DeleteDC(dc);
    DeleteObject(font);
  }
  // Ink() treats every non-white pixel as drawn, so tests call Clear before each draw they
  // measure.
  void Clear() { surface.Fill(0xFFFFFFFFu); }
  int Width(std::string_view s) {
    TSize size;
    GetTextExtentPoint32(dc, s, &size);
    return size.cx;
  }
  int LineHeight() {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
  }
  // DT_CALCRECT makes DrawText adjust the rectangle instead of drawing, so the returned copy holds
  // the measured size.
  TRect Calc(std::string_view s, TRect r, unsigned flags) {
    DrawText(dc, s, r, flags | DT_CALCRECT);
    return r;
  }
  // Bounds of the pixels that are not white.
  TRect Ink() const {
    // The box starts empty and grows pixel by pixel, so an all-white surface yields an empty
    // rectangle, which tests check with IsEmpty.
    TRect box;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if (surface.Row(y)[x] != 0xFFFFFFFFu) UnionRect(box, box, TRect(x, y, x + 1, y + 1));
    return box;
  }
  TSurface surface;
  HDC dc;
  HFONT font;
};
}  // namespace

TEST_F(TextTest, OneLineHeightForEveryTextAndEveryLine) {
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The font was asked for 11 pixels, but the line height must exceed it.
  EXPECT_GT(tm.tmHeight, 11);
  // The empty string and a string with non-ASCII bytes must report the same height as ordinary
  // text.
  for (std::string_view s : {"Wq", "x", "", "\xC3\x89g"}) {
    TSize size;
    GetTextExtentPoint32(dc, s, &size);
    EXPECT_EQ(size.cy, tm.tmHeight) << s;
  }
  TRect r(0, 0, 200, 100);
  // Each of "\n", "\r\n" and a lone "\r" counts as one break, so there are four lines, and the
  // rectangle's width is that of the widest, "three".
  EXPECT_EQ(DrawText(dc, "one\ntwo\r\nthree\rfour", r, DT_CALCRECT), 4 * tm.tmHeight);
  EXPECT_EQ(r.Height(), 4 * tm.tmHeight);
  EXPECT_EQ(r.Width(), Width("three"));
}

TEST_F(TextTest, CalcRectWithWordBreakReturnsTheWrappedHeight) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  const int limit = 90;
  // Reference: greedy filling of whole words, measured one line at a time.
  std::istringstream words(text);
  std::string word, line;
  int lines = 0, widest = 0;
  while (words >> word) {
    std::string candidate = line.empty() ? word : line + " " + word;
    // A line takes the next word as long as the joined text stays within 90 pixels; a first word
    // always goes on the line, however long.
    if (!line.empty() && Width(candidate) > limit) {
      ++lines;
      widest = std::max(widest, Width(line));
      line = word;
    } else {
      line = candidate;
    }
  }
  ++lines;
  widest = std::max(widest, Width(line));
  ASSERT_GT(lines, 2);
  // The input rectangle is one pixel high; DT_CALCRECT keeps its left and top, narrows the right
  // to the widest line and grows the bottom to the lines' total height.
  TRect r = Calc(text, TRect(5, 7, 5 + limit, 8), DT_WORDBREAK);
  EXPECT_EQ(r, TRect(5, 7, 5 + widest, 7 + lines * LineHeight()));

  // A word longer than the width is not split: the rectangle widens to it.
  TRect narrow = Calc("Supercalifragilistic", TRect(0, 0, 30, 0), DT_WORDBREAK);
  EXPECT_EQ(narrow.Height(), LineHeight());
  EXPECT_EQ(narrow.Width(), Width("Supercalifragilistic"));
  // DT_SINGLELINE wins over DT_WORDBREAK.
  EXPECT_EQ(Calc(text, TRect(0, 0, limit, 0), DT_WORDBREAK | DT_SINGLELINE).Height(), LineHeight());
}

TEST_F(TextTest, EndEllipsisFitsAndModifyStringReturnsTheShortenedText) {
  const std::string original = "A caption far too long for its place";
  String text = original;
  TRect r(0, 0, 100, 20);
  DrawText(dc, text, r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  ASSERT_NE(text, original);
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  // Whatever precedes the three dots must be an unchanged start of the original caption.
  std::string kept = text.substr(0, text.size() - 3);
  EXPECT_EQ(original.compare(0, kept.size(), kept), 0) << "the start of the text is kept";
  EXPECT_LE(Width(text), 100);
  // One more original character before the dots would no longer fit, so the cut is as late as
  // possible.
  EXPECT_GT(Width(original.substr(0, kept.size() + 1) + "..."), 100) << "the longest start that fits";
  // What is drawn is the shortened text.
  TRect shown = Calc(original, TRect(0, 0, 100, 20), DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(shown.Width(), Width(text));

  String unchanged = original;
  TRect r2(0, 0, 100, 20);
  DrawText(dc, unchanged, r2, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(unchanged, original) << "no DT_MODIFYSTRING: the caller's text stays";
  String fits = "Short";
  TRect r3(0, 0, 100, 20);
  DrawText(dc, fits, r3, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(fits, "Short");
}

TEST_F(TextTest, EllipsisOfWrappedTextEndsTheLastLineThatFits) {
  String text = "one two three four five six seven eight nine ten eleven twelve";
  // Three spare pixels are less than a line, so exactly two lines fit and the ellipsis must end
  // the second.
  TRect r(0, 0, 60, 2 * LineHeight() + 3);
  DrawText(dc, text, r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  // Measuring the written-back text again must give two lines, so the ellipsis did not make it
  // wrap further.
  TRect calc = Calc(text, TRect(0, 0, 60, 0), DT_WORDBREAK | DT_NOPREFIX);
  EXPECT_EQ(calc.Height(), 2 * LineHeight());
}

TEST_F(TextTest, PathEllipsisKeepsTheLastComponent) {
  String path = "/home/user/documents/projects/report-final.txt";
  TRect r(0, 0, 150, 20);
  DrawText(dc, path, r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_LE(Width(path), 150);
  // The middle of the path is replaced by "..." while the file name stays whole and the "/home"
  // start is kept.
  EXPECT_NE(path.find(".../report-final.txt"), std::string::npos) << path;
  EXPECT_EQ(path.rfind("/home", 0), 0u) << path;
}

TEST_F(TextTest, PrefixesUnderlineAndDoubleAmpersandIsLiteral) {
  struct Case {
    const char* text;
    unsigned flags;
    const char* measuredAs;
  };
  // "&&" measures as one "&", a trailing "&" with nothing after it is dropped, DT_NOPREFIX keeps
  // the "&" as text, and DT_HIDEPREFIX removes it without underlining.
  for (Case c : {Case{"&File", 0, "File"}, Case{"Save && quit", 0, "Save & quit"}, Case{"&File", DT_NOPREFIX, "&File"},
                 Case{"&File", DT_HIDEPREFIX, "File"}, Case{"end&", 0, "end"}}) {
    EXPECT_EQ(Calc(c.text, TRect(0, 0, 200, 0), DT_SINGLELINE | c.flags).Width(), Width(c.measuredAs))
        << c.text << " " << c.flags;
  }
  // The same rules applied to a string: each single "&" goes, "&&" becomes one "&".
  EXPECT_EQ(RemovePrefixes("&Save && &quit&"), "Save & quit");

  // DT_PREFIXONLY draws just the underline: a bar under the "F", below the baseline.
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  TRect r(10, 10, 190, 40);
  DrawText(dc, "&File", r, DT_SINGLELINE | DT_PREFIXONLY);
  TRect bar = Ink();
  ASSERT_FALSE(bar.IsEmpty());
  // The bar's top lies below the baseline row, 10 + ascent - 1, and its bottom within the line.
  EXPECT_GT(bar.Top, 10 + tm.tmAscent - 1);
  EXPECT_LE(bar.Bottom, 10 + tm.tmHeight);
  // The underline is about as wide as the "F" it marks and starts near the rectangle's left edge.
  EXPECT_NEAR(bar.Width(), Width("F"), 2);
  EXPECT_NEAR(bar.Left, 10, 1);
  Clear();
  DrawText(dc, "&File", r, DT_SINGLELINE | DT_HIDEPREFIX | DT_PREFIXONLY);
  EXPECT_TRUE(Ink().IsEmpty()) << "hidden prefixes draw no underline";
}

TEST_F(TextTest, TabsExpandToStopsOfEightAverageCharacters) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  TRect wide(0, 0, 400, 0);
  // A tab moves to the next multiple of 8 average widths, so "b" starts there; with "a\tb\tc" the
  // second tab reaches 16.
  EXPECT_EQ(Calc("a\tb", wide, DT_SINGLELINE | DT_EXPANDTABS).Width(), 8 * tm.tmAveCharWidth + Width("b"));
  EXPECT_EQ(Calc("a\tb\tc", wide, DT_SINGLELINE | DT_EXPANDTABS).Width(), 16 * tm.tmAveCharWidth + Width("c"));
  // DT_TABSTOP takes the tab size from bits 8..15, so those bits (DT_CALCRECT among them) are
  // no flags: look where the "b" is drawn instead.
  TRect r(10, 10, 190, 40);
  // Bits 8 to 15 carry the tab size, here 4, so the tab reaches 4 average widths and "b" is drawn
  // near x 10 + 4 * tmAveCharWidth.
  DrawText(dc, "\tb", r, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4u << 8));
  EXPECT_NEAR(Ink().Left, 10 + 4 * tm.tmAveCharWidth, 2);
  Clear();
  DrawText(dc, "\tb", r, DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_NEAR(Ink().Left, 10 + 8 * tm.tmAveCharWidth, 2);
  // Without DT_EXPANDTABS a tab is measured like a space.
  EXPECT_EQ(Calc("a\tb", wide, DT_SINGLELINE).Width(), Width("a b")) << "unexpanded tabs are spaces";
}

TEST_F(TextTest, RightToLeftReadingKeepsAbsoluteAlignment) {
  TSurface rtl(120, 20), ltr(120, 20);
  // Both surfaces get their own DC with the fixture's font; the font is only selected here and is
  // freed by the fixture.
  for (auto [s, text, flags] : {std::tuple{&rtl, "abc!", unsigned(DT_RTLREADING)}, std::tuple{&ltr, "!abc", 0u}}) {
    s->Fill(0xFFFFFFFFu);
    HDC d = CreateSurfaceDC(s);
    SelectObject(d, font);
    SetBkMode(d, TRANSPARENT);
    TRect r(0, 0, 120, 20);
    // Both strings are right-aligned; the RTL one is "abc!" with DT_RTLREADING and the other
    // "!abc" without it.
    DrawText(d, text, r, DT_SINGLELINE | DT_RIGHT | flags);
    DeleteDC(d);
  }
  // The neutral "!" takes the paragraph's direction: it ends up on the left of "abc".
  bool same = true;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) same = same && rtl.Row(y)[x] == ltr.Row(y)[x];
  // Every pixel must match, so the RTL line puts the "!" exactly where the plain text draws it.
  EXPECT_TRUE(same);
  // DT_RIGHT still means the right edge; DT_LEFT the left edge.
  TRect r(20, 10, 180, 30);
  DrawText(dc, "abc!", r, DT_SINGLELINE | DT_RIGHT | DT_RTLREADING);
  EXPECT_NEAR(Ink().Right, 180, 2);
  Clear();
  DrawText(dc, "abc!", r, DT_SINGLELINE | DT_LEFT | DT_RTLREADING);
  EXPECT_NEAR(Ink().Left, 20, 2);
}

TEST_F(TextTest, VerticalPlacementAndReturnValue) {
  int h = LineHeight();
  // The rectangle leaves 20 spare pixels below one line.
  TRect r(0, 10, 100, 10 + h + 20);
  // The return value is the distance from the rectangle's top to the bottom of the drawn line:
  // centred text spans 20 to 20 + h, giving 10 + h; at the bottom it spans 30 to 30 + h, giving h
  // + 20; at the top, h.
  EXPECT_EQ(DrawText(dc, "Mid", r, DT_SINGLELINE | DT_VCENTER), 10 + h);
  EXPECT_EQ(DrawText(dc, "Low", r, DT_SINGLELINE | DT_BOTTOM), h + 20);
  EXPECT_EQ(DrawText(dc, "Top", r, DT_SINGLELINE), h);
}

TEST_F(TextTest, ClippedToTheRectangleUnlessNoClip) {
  // The rectangle is only 10 pixels wide, far narrower than six W's.
  TRect r(10, 10, 20, 30);
  DrawText(dc, "WWWWWW", r, DT_SINGLELINE);
  EXPECT_LE(Ink().Right, 20);
  Clear();
  DrawText(dc, "WWWWWW", r, DT_SINGLELINE | DT_NOCLIP);
  // With DT_NOCLIP the text runs more than 10 pixels past the rectangle's right edge at 20.
  EXPECT_GT(Ink().Right, 30);
}

TEST_F(TextTest, GreyscaleAntialiasingOnly) {
  TRect r(0, 0, 200, 40);
  DrawText(dc, "Grey glyphs: ag", r, DT_SINGLELINE);
  SetTextColor(dc, clRed);
  TRect r2(0, 50, 200, 90);
  DrawText(dc, "Red on white", r2, DT_SINGLELINE);
  int grey = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      uint32_t p = surface.Row(y)[x];
      // Black text must blend to pure greys, R = G = B, so coverage is one value per pixel and not
      // per colour channel.
      EXPECT_EQ(PixelRed(p), PixelGreen(p));
      EXPECT_EQ(PixelGreen(p), PixelBlue(p));
      grey += p != 0xFFFFFFFFu;
    }
  // Over 50 non-white pixels makes sure text was drawn, so the grey checks are not passing on a
  // blank area.
  EXPECT_GT(grey, 50);
  for (int y = 50; y < 90; ++y)
    for (int x = 0; x < 200; ++x) {
      uint32_t p = surface.Row(y)[x];
      // Red blended over white keeps red at 255 and changes green and blue equally.
      EXPECT_EQ(PixelRed(p), 255u);
      EXPECT_EQ(PixelGreen(p), PixelBlue(p));
    }
}

TEST_F(TextTest, OpaqueBackgroundFillsTheLineBox) {
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, clBlue);
  TRect r(5, 5, 150, 60);
  DrawText(dc, "Box", r, 0);
  // The blue background covers exactly the text's width by one line height from the rectangle's
  // top-left, no more; Ink counts the background too.
  EXPECT_EQ(Ink(), TRect(5, 5, 5 + Width("Box"), 5 + LineHeight()));
  // The top-left pixel must be background blue, 0xFF0000FF.
  EXPECT_EQ(kvtest::At(surface, 5, 5), 0xFF0000FFu);
}

struct RotationCase {
  // The four offsets are multiples of the along and across sizes, measured from the reference
  // point.
  int escapement;
  int dx0, dy0, dx1, dy1;  // expected box relative to the reference point, in W / H units
};

// Escapement is in tenths of a degree, so 900 turns the text a quarter turn anticlockwise, to run
// upwards from the reference point.
TEST_F(TextTest, RotatedStringLandsWhereItsOrientationSays) {
  const TPoint at(100, 60);
  for (RotationCase c : {RotationCase{0, 0, 0, 1, 1}, RotationCase{900, 0, -1, 1, 0}, RotationCase{1800, -1, -1, 0, 0},
                         RotationCase{2700, -1, 0, 0, 1}}) {
    Clear();
    HFONT rotated = CreateFont(-11, 0, c.escapement, c.escapement, FW_NORMAL, false, false, false, "Tahoma");
    HGDIOBJ old = SelectObject(dc, rotated);
    // Measured while the rotated font is selected, so the sizes belong to that font.
    int w = Width("Hello"), h = LineHeight();
    TextOut(dc, at.X, at.Y, "Hello");
    SelectObject(dc, old);
    DeleteObject(rotated);
    // Along the text: w; across it: h.
    bool vertical = c.escapement == 900 || c.escapement == 2700;
    // For 900, ex = h and ey = w, giving an expected box (100, 60 - w, 100 + h, 60): above and to
    // the right of the point.
    int ex = vertical ? h : w, ey = vertical ? w : h;
    TRect expected(at.X + c.dx0 * ex, at.Y + c.dy0 * ey, at.X + c.dx1 * ex, at.Y + c.dy1 * ey);
    TRect ink = Ink();
    // The ink must stay within the expected box plus one pixel all round.
    EXPECT_TRUE(expected.Inflated(1, 1).Contains(ink)) << c.escapement;
    // The ink must also fill over half of the box in each direction, so a tiny or missing drawing
    // fails.
    EXPECT_GT(ink.Width() * 2, expected.Width()) << c.escapement;
    EXPECT_GT(ink.Height() * 2, expected.Height()) << c.escapement;
  }
}

TEST_F(TextTest, TextAlignAndCurrentPosition) {
  // With right and baseline alignment, (100,50) is the right end of the text on its baseline.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOut(dc, 100, 50, "Right");
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  TRect ink = Ink();
  EXPECT_LE(ink.Right, 101);
  // The text stays between the baseline minus the ascent and plus the descent.
  EXPECT_LE(ink.Bottom, 50 + tm.tmDescent);
  EXPECT_GE(ink.Top, 50 - tm.tmAscent);
  // This replaces the earlier alignment, so the next text is left and top aligned at the current
  // position.
  SetTextAlign(dc, TA_UPDATECP);
  MoveToEx(dc, 10, 80, nullptr);
  // TA_UPDATECP makes TextOut ignore its 0,0 and draw at (10,80), then move the position right by
  // the text's width.
  TextOut(dc, 0, 0, "ab");
  TPoint pos;
  GetCurrentPositionEx(dc, &pos);
  EXPECT_EQ(pos, TPoint(10 + Width("ab"), 80));
}

TEST_F(TextTest, ExtentExReportsCumulativeWidthsAndTheFit) {
  std::vector<int> widths;
  int fit = 0;
  TSize size;
  // The limit is exactly the width of "ab", so two characters fit and the third does not.
  ASSERT_TRUE(GetTextExtentExPoint(dc, "abc", Width("ab"), &fit, &widths, &size));
  // Each entry is the width from the start up to and including that character, not the single
  // character's width.
  EXPECT_EQ(widths, (std::vector<int>{Width("a"), Width("ab"), Width("abc")}));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(size.cx, Width("abc"));
}

TEST_F(TextTest, ExtentExOfLongAndMixedDirectionText) {
  // One width per code point, rising, ending at the text's width; a long text is measured in
  // one pass (every boundary of 5,000 characters), text with a right-to-left part still works.
  String text;
  // A thousand copies of "word " give 5,000 characters.
  for (int i = 0; i < 1000; ++i) text += "word ";
  std::vector<int> widths;
  // The fit and size outputs may be null when only the widths are wanted.
  ASSERT_TRUE(GetTextExtentExPoint(dc, text, INT_MAX, nullptr, &widths, nullptr));
  ASSERT_EQ(widths.size(), 5000u);
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
  // Entry 4 ends the first "word ", so it equals that piece's width.
  EXPECT_EQ(widths[4], Width("word "));
  EXPECT_EQ(widths.back(), Width(text));
  const char* mixed = "ab \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D cd";  // Hebrew in the middle
  ASSERT_TRUE(GetTextExtentExPoint(dc, mixed, INT_MAX, nullptr, &widths, nullptr));
  // Widths are counted per code point, so ten entries for a string with more bytes than that.
  EXPECT_EQ(widths.size(), 10u);
  EXPECT_EQ(widths.back(), Width(mixed));
}

TEST_F(TextTest, LayoutsAreCachedByFontTextWidthAndFlags) {
  TRect r(0, 0, 100, 20);
  // The first draw fills the cache, so the two draws that follow are compared against these
  // counts.
  DrawText(dc, "Cached caption", r, DT_SINGLELINE);
  auto before = TextLayoutCacheStats();
  DrawText(dc, "Cached caption", r, DT_SINGLELINE);
  TRect moved(30, 40, 130, 60);  // position does not matter
  // A moved rectangle of the same width and an added DT_VCENTER still count as hits.
  DrawText(dc, "Cached caption", moved, DT_SINGLELINE | DT_VCENTER);
  auto hit = TextLayoutCacheStats();
  EXPECT_EQ(hit.Hits, before.Hits + 2);
  EXPECT_EQ(hit.Misses, before.Misses);
  DrawText(dc, "Cached caption", r, DT_SINGLELINE | DT_END_ELLIPSIS);  // other flags
  TRect narrow(0, 0, 50, 20);
  DrawText(dc, "Cached caption", narrow, DT_SINGLELINE | DT_END_ELLIPSIS);  // other width
  // The added DT_END_ELLIPSIS and the halved width each count as one miss.
  EXPECT_EQ(TextLayoutCacheStats().Misses, hit.Misses + 2);
}

TEST_F(TextTest, BadTextAndExtremeFontsAreHandled) {
  TRect r(0, 0, 200, 40);
  const char bad[] = {'o', 'k', '\xC3', '(', '\xFF', '\0', 'z'};
  // sizeof includes all seven bytes, so the embedded '\0' and the following 'z' are part of the
  // text.
  std::string_view text(bad, sizeof bad);
  EXPECT_GT(DrawText(dc, text, r, DT_SINGLELINE), 0);
  TSize size;
  ASSERT_TRUE(GetTextExtentPoint32(dc, text, &size));
  // The invalid bytes still take up width after "ok", so measuring does not stop at them.
  EXPECT_GT(size.cx, Width("ok"));
  // Each extreme request, including INT32_MIN, must still give a font with a positive height.
  for (int height : {INT32_MIN, -100000, 100000, 1}) {
    HFONT f = CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, "Tahoma");
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_GT(tm.tmHeight, 0) << height;
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

// Text is drawn through the kept coverage of its lines; the result must be what pango's
// renderer and cairo draw, pixel for pixel: overlapping glyphs (ligature-like pairs, italics,
// combining marks), right-to-left lines, wrapped and centred blocks, text cut by the rectangle
// and by a clip with a hole, on a background whose every pixel differs, in several colours, on
// the first draw (coverage rendered) and the second (kept).
TEST(TextMaskTest, DrawsWhatTheRendererDraws) {
  struct Case {
    const char* Face;
    int Height, Weight;
    bool Italic;
    std::string_view Text;
    TRect Rect;
    unsigned Flags;
    COLORREF Color;
  };
  // The cases cover overlapping glyph pairs, bold italic, combining marks, right-to-left text,
  // centred wrapping, white text and a rectangle too small for the text.
  const Case cases[] = {
      {"Tahoma", -11, FW_NORMAL, false, "Wj AV fi ff Ty", TRect(3, 4, 190, 30), DT_SINGLELINE | DT_VCENTER, RGB(0, 0, 0)},
      {"DejaVu Sans", -15, FW_BOLD, true, "Italic overhang fff", TRect(10, 10, 120, 40), DT_SINGLELINE | DT_CENTER,
       RGB(200, 30, 60)},
      {"DejaVu Serif", -13, FW_NORMAL, false, "e\xCC\x81\xCC\x81 a\xCC\x83 combining", TRect(0, 50, 200, 80),
       DT_SINGLELINE | DT_RIGHT, RGB(10, 120, 250)},
      {"DejaVu Sans", -12, FW_NORMAL, false, "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 mixed",
       TRect(5, 5, 195, 25), DT_SINGLELINE | DT_RTLREADING, RGB(0, 90, 0)},
      {"Tahoma", -11, FW_NORMAL, false, "A wrapped block of several words, centred line by line in a narrow box",
       TRect(20, 20, 110, 115), DT_WORDBREAK | DT_CENTER, RGB(255, 255, 255)},
      {"DejaVu Sans", -20, FW_NORMAL, true, "Cut by the box", TRect(30, 60, 90, 72), DT_SINGLELINE, RGB(50, 50, 50)},
  };
  TSurface expected(200, 120), got(200, 120);
  // Each channel varies with x, y or x^y, so neighbouring pixels differ and a blend against the
  // wrong background pixel shows up.
  auto fill = [](TSurface& s) {
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        s.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 5) & 0xFF) << 16 |
                      static_cast<uint32_t>((y * 3) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) & 0xFF);
  };
  // Each draw gets a fresh DC and font; masks decides whether text goes through the kept glyph
  // coverage.
  auto draw = [](TSurface& s, const Case& c, bool masks) {
    textengine::SetGlyphMasksEnabled(masks);
    HDC dc = CreateSurfaceDC(&s);
    HFONT font = CreateFont(c.Height, 0, 0, 0, c.Weight, c.Italic, false, false, c.Face);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c.Color);
    // The viewport offset (1,2) and the excluded band x 40 to 46 make the kept coverage cope with
    // an offset origin and a clip with a hole.
    SetViewportOrgEx(dc, 1, 2, nullptr);
    ExcludeClipRect(dc, 40, 0, 47, 120);  // a hole through every line
    TRect r = c.Rect;
    DrawText(dc, c.Text, r, c.Flags);
    DeleteDC(dc);
    DeleteObject(font);
    // Masks are switched back on so the setting does not carry over into later draws or tests.
    textengine::SetGlyphMasksEnabled(true);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    fill(expected);
    // The reference is drawn with glyph masks off.
    draw(expected, c, false);
    // The first pass renders coverage and the second reuses it; each must match the reference
    // exactly.
    for (int pass = 0; pass < 2; ++pass) {
      fill(got);
      draw(got, c, true);
      int differ = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) differ += expected.Row(y)[x] != got.Row(y)[x];
      EXPECT_EQ(differ, 0) << "pass " << pass;
    }
    // The text was drawn at all (a case that draws nothing proves nothing).
    fill(got);
    int changed = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) changed += expected.Row(y)[x] != got.Row(y)[x];
    EXPECT_GT(changed, 20);
  }
}
