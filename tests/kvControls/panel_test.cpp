// TkvPanel: the client inset of every style kind and border style (as children see it), the
// pixels of every border style, the wallpaper rules, the caption, transparency through two
// nested panels, and the kind that paints nothing.
#include <array>
#include <functional>
#include <vector>
#include <string>

#include "kvControls/panels_support.h"

using namespace kalvora;

using namespace kvtest;

namespace {

// The insets (left, top, right, bottom) each border style takes.
const std::array<TRect, 20> kBorderInsets = {{
    {0, 0, 0, 0},  // None
    {1, 1, 1, 1},  // Flat
    {1, 1, 1, 1},  // Raised
    {1, 1, 1, 1},  // Lowered
    {2, 2, 2, 2},  // LoweredBevel
    {2, 2, 2, 2},  // RaisedBevel
    {0, 2, 0, 0},  // TopBevel
    {0, 0, 0, 2},  // BottomBevel
    {0, 1, 0, 0},  // TopLightLine
    {0, 0, 0, 1},  // BottomLightLine
    {0, 1, 0, 0},  // TopShadowLine
    {0, 0, 0, 1},  // BottomShadowLine
    {2, 0, 0, 0},  // LeftBevel
    {0, 0, 2, 0},  // RightBevel
    {1, 0, 0, 0},  // LeftLightLine
    {0, 0, 1, 0},  // RightLightLine
    {1, 0, 0, 0},  // LeftShadowLine
    {0, 0, 1, 0},  // RightShadowLine
    {0, 0, 0, 0},  // HorzCenterBevel
    {0, 0, 0, 0},  // VertCenterBevel
}};

// Moves each edge of r inward by the matching field of inset, with the TRect used as four widths
// rather than as a rectangle. For example, the full rect (0, 0, 200, 120) with the TopBevel inset
// {0, 2, 0, 0} gives (0, 2, 200, 120), the value checked at the end of the child inset test.
TRect Shrunk(TRect r, const TRect& inset) {
  return {r.Left + inset.Left, r.Top + inset.Top, r.Right - inset.Right, r.Bottom - inset.Bottom};
}

// Each border style drawn into a 6 x 6 square: L light, S shadow, '.' untouched.
struct BorderArt {
  TkvPanelBorderStyle Style;
  // Six rows of six characters: the row index is the y offset and the character index is the x
  // offset inside the square.
  const char* Rows[6];
};
// One entry per border style. The first test draws each style into the square (2, 2)-(8, 8) of a
// 10 x 10 bitmap and reads Rows[y - 2][x - 2] for pixels inside it.
const BorderArt kBorderArt[] = {
    {kvpbsNone, {"......", "......", "......", "......", "......", "......"}},
    {kvpbsFlat, {"SSSSSS", "S....S", "S....S", "S....S", "S....S", "SSSSSS"}},
    {kvpbsRaised, {"LLLLLS", "L....S", "L....S", "L....S", "L....S", "SSSSSS"}},
    {kvpbsLowered, {"SSSSSL", "S....L", "S....L", "S....L", "S....L", "LLLLLL"}},
    {kvpbsLoweredBevel, {"SSSSSL", "SLLLSL", "SL..SL", "SL..SL", "SSSSSL", "LLLLLL"}},
    {kvpbsRaisedBevel, {"LLLLLS", "LSSSLS", "LS..LS", "LS..LS", "LLLLLS", "SSSSSS"}},
    {kvpbsTopBevel, {"SSSSSS", "LLLLLL", "......", "......", "......", "......"}},
    {kvpbsBottomBevel, {"......", "......", "......", "......", "SSSSSS", "LLLLLL"}},
    {kvpbsTopLightLine, {"LLLLLL", "......", "......", "......", "......", "......"}},
    {kvpbsBottomLightLine, {"......", "......", "......", "......", "......", "LLLLLL"}},
    {kvpbsTopShadowLine, {"SSSSSS", "......", "......", "......", "......", "......"}},
    {kvpbsBottomShadowLine, {"......", "......", "......", "......", "......", "SSSSSS"}},
    {kvpbsLeftBevel, {"SL....", "SL....", "SL....", "SL....", "SL....", "SL...."}},
    {kvpbsRightBevel, {"....SL", "....SL", "....SL", "....SL", "....SL", "....SL"}},
    {kvpbsLeftLightLine, {"L.....", "L.....", "L.....", "L.....", "L.....", "L....."}},
    {kvpbsRightLightLine, {".....L", ".....L", ".....L", ".....L", ".....L", ".....L"}},
    {kvpbsLeftShadowLine, {"S.....", "S.....", "S.....", "S.....", "S.....", "S....."}},
    {kvpbsRightShadowLine, {".....S", ".....S", ".....S", ".....S", ".....S", ".....S"}},
    {kvpbsHorzCenterBevel, {"......", "......", "SSSSSS", "LLLLLL", "......", "......"}},
    {kvpbsVertCenterBevel, {"..SL..", "..SL..", "..SL..", "..SL..", "..SL..", "..SL.."}},
};

}  // namespace

// Fills the bitmap with ground and draws one style with a two-pixel margin all round, then
// compares every pixel: the margin must stay ground and the square must match the art.
TEST(PanelGeometry, EveryBorderStyleDrawsItsLinesAndNothingOutside) {
  // Three colours that differ in every comparison, so a pixel painted in the wrong role or left
  // unpainted cannot pass.
  const TColor L = RGB(250, 20, 20), S = RGB(20, 20, 250), ground = RGB(0, 200, 0);
  for (const BorderArt& art : kBorderArt) {
    SCOPED_TRACE(EnumInfo<TkvPanelBorderStyle>().Name(art.Style));
    TBitmap bmp(10, 10);
    bmp.Canvas()->Brush()->SetColor(ground);
    bmp.Canvas()->FillRect(TRect(0, 0, 10, 10));
    DrawPanelBorder(bmp.Canvas(), TRect(2, 2, 8, 8), art.Style, L, S);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        // For example, x = 2, y = 2 maps to Rows[0][0], while x = 8 or y = 8 already falls outside
        // the square and must stay ground.
        const bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
        const char want = inside ? art.Rows[y - 2][x - 2] : '.';
        const TColor color = want == 'L' ? L : want == 'S' ? S : ground;
        // The OR sets the top byte to FF, so whatever alpha the bitmap stores is ignored and only
        // the colour is compared.
        EXPECT_EQ(bmp.ScanLine(y)[x] | 0xFF000000u, ColorToOpaquePixel(color)) << "at " << x << ", " << y;
      }
  }
}

// An alClient child fills its parent's client area, so its BoundsRect shows the inset the panel
// reserves for every pairing of border style and style kind.
TEST_F(PanelsTest, ChildrenGetTheInsetOfEveryStyleKindAndBorderStyle) {
  TForm* f = ShownForm();
  TkvPanel* p = New<TkvPanel>(f);
  p->SetParent(f);
  p->SetBounds(10, 10, 200, 120);
  TkvPanel* child = New<TkvPanel>(f);
  child->SetParent(p);
  child->SetAlign(alClient);
  // The panel's own size in its client coordinates, which is the child's bounds when the panel
  // reserves no inset.
  const TRect full(0, 0, 200, 120);
  // The kind changes under a kept border style and the other way round: every change must
  // realign the child, whichever property moved the inset.
  for (int b = 0; b < 20; ++b) {
    // b also indexes kBorderInsets, so the table's order must follow the enum's order.
    const auto border = static_cast<TkvPanelBorderStyle>(b);
    p->SetBorderStyle(border);
    for (int k = 0; k < 7; ++k) {
      const auto kind = static_cast<TkvPanelStyleKind>(k);
      p->SetStyleKind(kind);
      TRect want = full;
      // Only these three kinds take the border style's inset. The edit kind always takes 2 on each
      // side whatever the border, so with None it still gives (2, 2, 198, 118). Every other kind
      // leaves the child the full rect.
      if (kind == kvpsPanel || kind == kvpsFormBackground || kind == kvpsTransparent)
        want = Shrunk(full, kBorderInsets[b]);
      else if (kind == kvpsEdit)
        want = full.Inflated(-2, -2);
      EXPECT_EQ(child->BoundsRect(), want) << EnumInfo<TkvPanelStyleKind>().Name(kind) << " with "
                                           << EnumInfo<TkvPanelBorderStyle>().Name(border);
    }
  }
  // A top bevel leaves the children a client area starting 2 pixels below the top.
  p->SetStyleKind(kvpsPanel);
  // The loop ended on the last border style and kind. Setting the kind first and the border after
  // checks that a border change alone realigns the child.
  p->SetBorderStyle(kvpbsTopBevel);
  EXPECT_EQ(child->BoundsRect(), TRect(0, 2, 200, 120));
}

// The transparent kind turns on the parent background copy and sizes it to the panel (80 x 40
// here). Leaving that kind turns the copy off and empties the bitmap.
TEST_F(PanelsTest, TransparentKindTurnsTheParentCopyOnAndOff) {
  TForm* f = ShownForm();
  TkvPanel* p = New<TkvPanel>(f);
  p->SetParent(f);
  p->SetBounds(10, 10, 80, 40);
  // Lets pending messages be handled before the default state is checked.
  Application->ProcessMessages();
  EXPECT_FALSE(p->TransparentBackground());
  p->SetStyleKind(kvpsTransparent);
  EXPECT_TRUE(p->TransparentBackground());
  EXPECT_EQ(p->ParentBGBitmap()->Width(), 80);
  EXPECT_EQ(p->ParentBGBitmap()->Height(), 40);
  p->SetStyleKind(kvpsHeader);
  EXPECT_FALSE(p->TransparentBackground());
  EXPECT_TRUE(p->ParentBGBitmap()->Empty());
}

// Fixture for paint tests: a shown green form and a wallpaper collection with one item. Its
// picture is the 7 x 5 pattern that the centring test below relies on.
class PanelPaint : public PanelsTest {
protected:
  void SetUp() override {
    PanelsTest::SetUp();
    form = ShownForm();
    form->SetColor(RGB(0, 160, 0));
    wallpapers = New<TkvImageCollection>(form);
    TkvImageCollectionItem* item = wallpapers->Images()->Add();
    MakePattern(item->Picture(), 7, 5);
  }
  // The form owns every panel, while the parent may be another panel, so nested panels are freed
  // with the form.
  TkvPanel* AddPanel(TWinControl* parent, const TRect& r) {
    TkvPanel* p = New<TkvPanel>(form);
    p->SetParent(parent);
    p->SetBoundsRect(r);
    return p;
  }
  TForm* form = nullptr;
  TkvImageCollection* wallpapers = nullptr;
};

// The tiles touch, so the wallpaper covers the whole client area. Inside the two-pixel raised
// bevel, each pixel equals the pattern at its panel-local position, counted from the panel's
// top-left rather than from its client area.
TEST_F(PanelPaint, CoveringWallpaperReplacesBackgroundAndCaptionButKeepsTheFrame) {
  TkvPanel* p = AddPanel(form, TRect(20, 20, 120, 70));
  p->SetBorderStyle(kvpbsRaisedBevel);
  p->SetLightBorderColor(RGB(255, 255, 0));
  p->SetShadowBorderColor(RGB(128, 0, 128));
  p->SetWallpapers(wallpapers);
  p->SetWallpaperIndex(0);
  p->SetCaption("Never shown");
  TSurface withoutCaption, withCaption;
  Shot(form, withoutCaption);
  p->SetShowCaption(true);
  Shot(form, withCaption);
  TPicture* picture = wallpapers->Images()->Items(0)->Picture();
  for (int y = 2; y < 48; ++y)
    for (int x = 2; x < 98; ++x) ASSERT_EQ(Px(withCaption, 20 + x, 20 + y), PatternPixel(picture, x, y)) << x << "," << y;
  // The double frame: light outside at the top left, shadow inside it.
  EXPECT_EQ(Px(withCaption, 20, 20), Opaque(RGB(255, 255, 0)));
  // These follow the raised bevel art: light on the outer top-left row, shadow just inside it, and
  // shadow on the outer bottom-right corner.
  EXPECT_EQ(Px(withCaption, 21, 21), Opaque(RGB(128, 0, 128)));
  EXPECT_EQ(Px(withCaption, 119, 69), Opaque(RGB(128, 0, 128)));
  // Showing the caption changes no pixel, so the caption is hidden under a covering wallpaper.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Px(withCaption, 20 + x, 20 + y), Px(withoutCaption, 20 + x, 20 + y));
}

TEST_F(PanelPaint, WallpaperWithGapsIsDrawnOverThePanelColour) {
  // A 3-pixel offset after a 7-pixel-wide picture gives a period of 10: tiles cover x 0..6, the
  // gap is 7..9 and the next tile starts at 10.
  wallpapers->Images()->Items(0)->SetTileOffsetX(3);
  TkvPanel* p = AddPanel(form, TRect(0, 0, 40, 20));
  p->SetColor(RGB(10, 20, 30));
  p->SetWallpapers(wallpapers);
  p->SetWallpaperIndex(0);
  TSurface s;
  Shot(form, s);
  TPicture* picture = wallpapers->Images()->Items(0)->Picture();
  // x = 3 lies in the first tile.
  EXPECT_EQ(Px(s, 3, 2), PatternPixel(picture, 3, 2));
  EXPECT_EQ(Px(s, 8, 2), Opaque(RGB(10, 20, 30))) << "the gap between tiles shows the panel's colour";
  // x = 11 is 1 pixel into the second tile, which starts at 10.
  EXPECT_EQ(Px(s, 11, 2), PatternPixel(picture, 1, 2));
}

// A panel composes its background under a wallpaper once and copies it on later paints: after
// every change it shows what a panel made fresh with the same settings shows.
TEST_F(PanelPaint, KeptBackgroundFollowsEveryChange) {
  wallpapers->Images()->Items(0)->SetTileOffsetX(3);  // gaps: the panel's fill shows between tiles
  TkvImageCollectionItem* item = wallpapers->Images()->Items(0);
  // Records every per-panel change in order, so a fresh panel can be given the same history as the
  // kept one.
  std::vector<std::function<void(TkvPanel*)>> settings{[&](TkvPanel* p) {
    p->SetWallpapers(wallpapers);
    p->SetWallpaperIndex(0);
  }};
  TkvPanel* kept = AddPanel(form, TRect(10, 10, 110, 60));
  settings.front()(kept);
  // A step changes either each panel (Panel) or something both panels share, such as the
  // collection or the global style (Shared).
  struct Step {
    const char* What;
    std::function<void(TkvPanel*)> Panel;  // applied to both panels
    std::function<void()> Shared;          // applied once
  };
  // The look steps change global style state, so they also reach the fresh panel without being
  // replayed.
  const Step steps[] = {
      {"colour", [](TkvPanel* p) { p->SetColor(RGB(200, 30, 30)); }, nullptr},
      {"border", [](TkvPanel* p) { p->SetBorderStyle(kvpbsRaisedBevel); }, nullptr},
      {"border colour", [](TkvPanel* p) { p->SetLightBorderColor(RGB(0, 0, 255)); }, nullptr},
      {"tile offset", nullptr, [&] { item->SetTileOffsetX(5); }},
      {"picture", nullptr, [&] { MakePattern(item->Picture(), 4, 6); }},
      {"size", [](TkvPanel* p) { p->SetBounds(p->Left(), p->Top(), 90, 40); }, nullptr},
      {"look", nullptr, [] { TStyleManager::SetStyle("Glossy"); }},
      {"kind", [](TkvPanel* p) { p->SetStyleKind(kvpsEdit); }, nullptr},
      {"enabled", [](TkvPanel* p) { p->SetEnabled(false); }, nullptr},
      {"other look", nullptr, [] { TStyleManager::SetStyle("TabletDark"); }},
      {"header kind", [](TkvPanel* p) { p->SetStyleKind(kvpsHeader); }, nullptr},
      {"system look", nullptr, [] { TStyleManager::SetStyle(TStyleManager::SystemStyleName); }},
      {"classic look", nullptr, [] { TStyleManager::SetClassicLook(true); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    TSurface before;
    Shot(form, before);  // the kept panel paints (and keeps) its background as it is now
    if (step.Panel) {
      step.Panel(kept);
      // Only per-panel steps are recorded, since shared changes are already seen by any new panel.
      settings.push_back(step.Panel);
    }
    if (step.Shared) {
      step.Shared();
      kept->Invalidate();  // the collection tells no panel of its changes: the owner repaints
    }
    // The fresh panel sits at y = 150, below the kept panel's area, with the kept panel's current
    // size.
    TkvPanel* fresh = AddPanel(form, TRect(10, 150, 10 + kept->Width(), 150 + kept->Height()));
    for (auto& apply : settings) apply(fresh);
    // Restores the position and the kept panel's size after replaying, so the two compared areas
    // line up even if a replayed step moved or resized the fresh panel.
    fresh->SetBounds(10, 150, kept->Width(), kept->Height());
    TSurface after;
    Shot(form, after);
    int differ = 0;
    for (int y = 0; y < kept->Height(); ++y)
      for (int x = 0; x < kept->Width(); ++x) differ += Px(after, 10 + x, 10 + y) != Px(after, 10 + x, 150 + y);
    EXPECT_EQ(differ, 0);
    // Frees the fresh panel, so only one exists when the next step adds another at the same place.
    Free(fresh);
  }
}

// The collection holds one item, so -1, 1 and 1000 are all out of range. Each gives no wallpaper,
// and the panel paints its plain colour.
TEST_F(PanelPaint, OutOfRangeWallpaperIndexDrawsThePlainBackground) {
  TkvPanel* p = AddPanel(form, TRect(0, 0, 40, 20));
  p->SetColor(RGB(10, 20, 30));
  p->SetWallpapers(wallpapers);
  for (int index : {-1, 1, 1000}) {
    p->SetWallpaperIndex(index);
    EXPECT_FALSE(p->HasWallpaper());
    TSurface s;
    Shot(form, s);
    EXPECT_EQ(Px(s, 5, 5), Opaque(RGB(10, 20, 30))) << index;
  }
  // A freed collection is forgotten.
  p->SetWallpaperIndex(0);
  // Freeing the collection must clear the panel's reference, and the next paint falls back to the
  // plain colour.
  Free(wallpapers);
  EXPECT_EQ(p->Wallpapers(), nullptr);
  TSurface s;
  Shot(form, s);
  EXPECT_EQ(Px(s, 5, 5), Opaque(RGB(10, 20, 30)));
}

// body sits at the form's origin, so the wallpaper drawn under it lines up with form coordinates.
// That is why the pattern is read at form coordinates below.
TEST_F(PanelPaint, TwoNestedTransparentPanelsShowTheWallpaperBehindThem) {
  TkvPanel* body = AddPanel(form, TRect(0, 0, 400, 300));
  body->SetWallpapers(wallpapers);
  body->SetWallpaperIndex(0);
  TkvPanel* outer = AddPanel(body, TRect(30, 20, 230, 170));
  outer->SetStyleKind(kvpsTransparent);
  TkvPanel* inner = AddPanel(outer, TRect(20, 25, 140, 105));
  inner->SetStyleKind(kvpsTransparent);
  inner->SetBorderStyle(kvpbsFlat);
  TPicture* picture = wallpapers->Images()->Items(0)->Picture();
  auto expectWallpaperUnder = [&](const TControl* c) {
    TSurface s;
    Shot(form, s);
    // The control's top-left in form client coordinates, found through screen coordinates so that
    // every parent's offset counts.
    const TPoint o = form->ScreenToClient(c->ClientToScreen(TPoint(0, 0)));
    // Skips the one-pixel flat frame on each side and compares the rest with the wallpaper at the
    // same form position.
    for (int y = 1; y < c->Height() - 1; ++y)
      for (int x = 1; x < c->Width() - 1; ++x)
        ASSERT_EQ(Px(s, o.X + x, o.Y + y), PatternPixel(picture, o.X + x, o.Y + y)) << x << "," << y;
    // The flat frame's corner, which the test expects in clBtnShadow because no shadow colour was
    // set.
    EXPECT_EQ(Px(s, o.X, o.Y), Opaque(clBtnShadow)) << "the inner panel's flat frame";
  };
  expectWallpaperUnder(inner);
  // Moved, it shows the part under its new place.
  inner->SetBounds(33, 41, 120, 80);
  expectWallpaperUnder(inner);
  // Moving outer also moves inner on the form, so the wallpaper under inner changes though inner's
  // own bounds do not.
  outer->SetBounds(57, 12, 200, 150);
  expectWallpaperUnder(inner);
}

// Even with a raised border and a shown caption, the empty kind leaves every pixel of the magenta
// bitmap as it was and reserves no client inset.
TEST_F(PanelPaint, EmptyKindPaintsNothingAtAll) {
  TkvPanel* p = AddPanel(form, TRect(0, 0, 60, 30));
  p->SetStyleKind(kvpsEmpty);
  p->SetBorderStyle(kvpbsRaised);
  p->SetShowCaption(true);
  p->SetCaption("Empty");
  TBitmap bmp(60, 30);
  bmp.Canvas()->Brush()->SetColor(RGB(255, 0, 255));
  bmp.Canvas()->FillRect(TRect(0, 0, 60, 30));
  p->PaintTo(bmp.Canvas()->Handle(), 0, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(bmp.ScanLine(y)[x] | 0xFF000000u, Opaque(RGB(255, 0, 255)));
  EXPECT_EQ(p->ClientRect(), TRect(0, 0, 60, 30));
}

namespace {
// The horizontal extent of the pixels in row band [top, bottom) that differ from ground.
std::pair<int, int> InkColumns(const TSurface& s, const TRect& r, uint32_t ground) {
  // Starts with lo above hi, so a band with no ink returns lo > hi, which the caller tests. For
  // (0, 0, 200, 40) it starts at lo = 200, hi = -1.
  int lo = r.Right, hi = r.Left - 1;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((s.Row(y)[x] | 0xFF000000u) != ground) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}
}  // namespace

// Checks the caption's horizontal place for each alignment. The margin is 3 without the glow and 8
// with it.
TEST_F(PanelPaint, CaptionIsPlacedByAlignmentInsideItsMargin) {
  TkvPanel* p = AddPanel(form, TRect(0, 0, 200, 40));
  p->SetColor(clWhite);
  p->SetCaption("Wq");
  p->SetShowCaption(true);
  p->Font()->SetColor(clBlack);
  struct Case {
    TAlignment Alignment;
    bool Glow;
  };
  for (Case c : {Case{taLeftJustify, false}, Case{taRightJustify, false}, Case{taCenter, false},
                 Case{taLeftJustify, true}, Case{taRightJustify, true}}) {
    p->SetAlignment(c.Alignment);
    p->CaptionGlowEffect()->SetEnabled(c.Glow);
    p->CaptionGlowEffect()->SetGlowSize(6);
    p->CaptionGlowEffect()->SetOffset(2);
    // The caption's own ink, without the glow: drawn once more with the glow's opacity at 0.
    p->CaptionGlowEffect()->SetAlphaValue(0);
    TSurface s;
    Shot(form, s);
    // The caption's ink is every column in the panel that is not white.
    auto [lo, hi] = InkColumns(s, TRect(0, 0, 200, 40), Opaque(clWhite));
    ASSERT_LE(lo, hi) << "no caption drawn";
    const int margin = c.Glow ? 8 : 3;
    SCOPED_TRACE(testing::Message() << EnumInfo<TAlignment>().Name(c.Alignment) << (c.Glow ? " glow" : ""));
    switch (c.Alignment) {
      // For example, without the glow, left-aligned text must start at columns 3 to 5.
      case taLeftJustify: EXPECT_TRUE(lo >= margin && lo <= margin + 2) << lo; break;
      // For example, without the glow, right-aligned text must end at columns 194 to 196.
      case taRightJustify: EXPECT_TRUE(hi < 200 - margin && hi >= 200 - margin - 3) << hi; break;
      // Centred text must have the midpoint of its ink within 2 pixels of column 100.
      default: EXPECT_LE(std::abs((lo + hi + 1) / 2 - 100), 2) << lo << ".." << hi; break;
    }
  }
}

// Counts pixels that were white with the plain caption and have turned clearly red with a red
// glow: more than 100 such pixels show a halo around the text.
TEST_F(PanelPaint, GlowingCaptionDrawsAHaloAroundTheText) {
  TkvPanel* p = AddPanel(form, TRect(0, 0, 120, 40));
  p->SetColor(clWhite);
  p->SetCaption("Glow");
  p->SetShowCaption(true);
  TSurface plain, glowing;
  Shot(form, plain);
  p->CaptionGlowEffect()->SetEnabled(true);
  p->CaptionGlowEffect()->SetColor(RGB(255, 0, 0));
  Shot(form, glowing);
  int reddish = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t px = Px(glowing, x, y);
      // Reads red from bits 16 to 23 and green from bits 8 to 15 of the pixel.
      const int r = (px >> 16) & 255, g = (px >> 8) & 255;
      if (Px(plain, x, y) == Opaque(clWhite) && r > g + 20) ++reddish;
    }
  EXPECT_GT(reddish, 100) << "the halo lies where the plain caption left the panel white";
}

// The centred picture follows body's width, and the transparent child must show whatever body
// shows under it: the picture or body's grey.
TEST_F(PanelPaint, ResizingMovesAFollowingWallpaperUnderTransparentChildren) {
  TkvImageCollectionItem* item = wallpapers->Images()->Items(0);
  item->SetDrawStyle(idsCenter);
  TkvPanel* body = AddPanel(form, TRect(0, 0, 200, 100));
  body->SetColor(RGB(40, 40, 40));
  body->SetWallpapers(wallpapers);
  body->SetWallpaperIndex(0);
  TkvPanel* child = AddPanel(body, TRect(60, 30, 100, 50));
  child->SetStyleKind(kvpsTransparent);
  TPicture* picture = item->Picture();
  for (int width : {200, 260, 150}) {
    body->SetWidth(width);
    TSurface s;
    Shot(form, s);
    // For width 200: px = 97, py = 48, so the picture covers x 97..103 and y 48..52 and overlaps
    // the child's lower right. For 260, px = 127 lies outside the child, which shows only grey.
    // For 150, px = 72 lies wholly within the child's columns.
    const int px = width / 2 - 7 / 2, py = 100 / 2 - 5 / 2;  // the centred picture's corner
    for (int y = 30; y < 50; ++y)
      for (int x = 60; x < 100; ++x) {
        const bool on = x >= px && x < px + 7 && y >= py && y < py + 5;
        ASSERT_EQ(Px(s, x, y), on ? PatternPixel(picture, x - px, y - py) : Opaque(RGB(40, 40, 40)))
            << "width " << width << " at " << x << "," << y;
      }
  }
}

TEST_F(PanelPaint, CaptionOverAWallpaperKeepsWhatIsUnderItsText) {
  // With gaps between tiles, the panel's colour shows between them.
  wallpapers->Images()->Items(0)->SetTileOffsetX(2);  // gaps: the colour is drawn first
  TkvPanel* p = AddPanel(form, TRect(0, 0, 160, 40));
  p->SetColor(RGB(0, 0, 160));
  p->SetWallpapers(wallpapers);
  p->SetWallpaperIndex(0);
  p->SetShowCaption(true);
  p->SetCaption("Caption");
  p->Font()->SetColor(clYellow);
  // Three repaints in a row must each leave no white pixel in the panel's area.
  for (int paint = 0; paint < 3; ++paint) {
    p->RePaintControl();
    TSurface s;
    Shot(form, s);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) ASSERT_NE(Px(s, x, y), Opaque(clWhite)) << "paint " << paint << " at " << x << "," << y;
  }
}

TEST_F(PanelPaint, CaptionsLeaveTheBackgroundBetweenTheirLettersInEveryKindAndLook) {
  // The paint bitmap and its canvas live on between paints, while the paint and the styled
  // pieces restore the device context under the canvas: on every repaint the caption is still
  // drawn on a clear background, so the gap between its two letters shows the panel.
  struct Look {
    const char* Style;
    bool Classic;
  };
  // Covers the system style, both with and without the classic look, and four named styles.
  const Look looks[] = {{TStyleManager::SystemStyleName, false}, {TStyleManager::SystemStyleName, true},
                        {"Glossy", false}, {"Sapphire Kamri", false}, {"Aqua Light Slate", false},
                        {"TabletDark", false}};
  for (const Look& look : looks) {
    TStyleManager::SetStyle(look.Style);
    TStyleManager::SetClassicLook(look.Classic);
    for (TkvPanelStyleKind kind : {kvpsPanel, kvpsToolBar, kvpsHeader, kvpsFormBackground, kvpsEdit}) {
      SCOPED_TRACE(testing::Message() << look.Style << (look.Classic ? " classic " : " ")
                                      << EnumInfo<TkvPanelStyleKind>().Name(kind));
      // A new panel for each pairing, freed at the end of the pairing.
      TkvPanel* p = AddPanel(form, TRect(10, 10, 170, 50));
      p->SetStyleKind(kind);
      p->SetCaption("W          W");
      // A transparent child makes the panel paint itself into the child's copy as well.
      auto* note = New<TkvLabel>(form);
      note->SetParent(p);
      note->SetBounds(4, 28, 40, 10);
      TSurface plain, captioned;
      Shot(form, plain);
      p->SetShowCaption(true);
      // Repeated repaints go through the bitmap kept between paints, which is where a stale device
      // context would show.
      for (int i = 0; i < 3; ++i) p->RePaintControl();
      Shot(form, captioned);
      // Starts with an empty column range. It widens over every pixel the caption changed.
      auto [lo, hi] = std::pair{170, 0};
      for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 170; ++x)
          if (Px(plain, x, y) != Px(captioned, x, y)) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
          }
      ASSERT_LT(lo, hi) << "no caption drawn";
      // The caption is two letters separated by spaces, so the midpoint of the changed columns
      // falls between them. For example, ink from column 20 to 140 gives column 80.
      const int gap = (lo + hi) / 2;
      // That column must match the caption-less paint in every row, so the background shows
      // between the letters.
      for (int y = 10; y < 50; ++y) ASSERT_EQ(Px(captioned, gap, y), Px(plain, gap, y)) << "at " << gap << "," << y;
      // Frees the panel so that the next pairing paints on the unchanged form.
      Free(p);
    }
  }
}
