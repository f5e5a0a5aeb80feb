// Where each draw style puts its copies, and what Draw makes of them on a canvas.
#include <gtest/gtest.h>

#include "support.h"

using namespace kalvora;

using kvtest::SourceOf;
using kvtest::TTarget;

namespace {
// Visible area wide enough that Place culls nothing unless a test passes its own rectangle.
const TRect kEverything(-1000000, -1000000, 1000000, 1000000);

// Thin wrapper over ImagePlacements whose defaults are zero offsets and kEverything as the visible
// rectangle.
std::vector<TkvImagePlacement> Place(TkvImageDrawStyle style, int w, int h, const TRect& r, int ox = 0, int oy = 0,
                                     const TRect& visible = kEverything) {
  return ImagePlacements(style, w, h, r, ox, oy, visible);
}
}  // namespace

// A 30 x 20 picture in (10, 5, 110, 70): W = 100, H = 65, so nx = 3, ny = 3 and the last tile of
// each row and column is partial.
TEST(ImagePlacements, EveryDrawStylePlacesItsCopies) {
  struct Case {
    TkvImageDrawStyle style;
    size_t count;
    TRect first, last;
    bool stretched;
  };
  // Tile: columns at 10, 40, 70, 100 and rows at 5, 25, 45, 65 give 16 copies, the last running
  // past the rectangle. Centred: 10 + 100 / 2 - 30 / 2 = 45 and 5 + 65 / 2 - 20 / 2 = 27 in
  // integer division. Right and bottom anchors sit at 110 - 30 = 80 and 70 - 20 = 50.
  const Case cases[] = {
      {idsTile, 16, {10, 5, 40, 25}, {100, 65, 130, 85}, false},
      {idsStretch, 1, {10, 5, 110, 70}, {10, 5, 110, 70}, true},
      {idsCenter, 1, {45, 27, 75, 47}, {45, 27, 75, 47}, false},
      {idsTopLeft, 1, {10, 5, 40, 25}, {10, 5, 40, 25}, false},
      {idsTopRight, 1, {80, 5, 110, 25}, {80, 5, 110, 25}, false},
      {idsBottomLeft, 1, {10, 50, 40, 70}, {10, 50, 40, 70}, false},
      {idsBottomRight, 1, {80, 50, 110, 70}, {80, 50, 110, 70}, false},
      {idsTopTile, 4, {10, 5, 40, 25}, {100, 5, 130, 25}, false},
      {idsLeftTile, 4, {10, 5, 40, 25}, {10, 65, 40, 85}, false},
      {idsRightTile, 4, {80, 5, 110, 25}, {80, 65, 110, 85}, false},
      {idsBottomTile, 4, {10, 50, 40, 70}, {100, 50, 130, 70}, false},
      {idsTopStretch, 1, {10, 5, 110, 25}, {10, 5, 110, 25}, true},
      {idsLeftStretch, 1, {10, 5, 40, 70}, {10, 5, 40, 70}, true},
      {idsRightStretch, 1, {80, 5, 110, 70}, {80, 5, 110, 70}, true},
      {idsBottomStretch, 1, {10, 50, 110, 70}, {10, 50, 110, 70}, true},
      {idsHorzStretchTile, 4, {10, 5, 40, 70}, {100, 5, 130, 70}, true},
      {idsVertStretchTile, 4, {10, 5, 110, 25}, {10, 65, 110, 85}, true},
      {idsHorzCenterStretch, 1, {10, 27, 110, 47}, {10, 27, 110, 47}, true},
      {idsVertCenterStretch, 1, {45, 5, 75, 70}, {45, 5, 75, 70}, true},
      {idsLeftCenter, 1, {10, 27, 40, 47}, {10, 27, 40, 47}, false},
      {idsTopCenter, 1, {45, 5, 75, 25}, {45, 5, 75, 25}, false},
      {idsRightCenter, 1, {80, 27, 110, 47}, {80, 27, 110, 47}, false},
      {idsBottomCenter, 1, {45, 50, 75, 70}, {45, 50, 75, 70}, false},
  };
  // The table must hold one case per enum value, so adding a draw style without a case here fails.
  ASSERT_EQ(std::size(cases), EnumCount<TkvImageDrawStyle>()) << "every style has a case";
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumInfo<TkvImageDrawStyle>().Name(c.style));
    std::vector<TkvImagePlacement> p = Place(c.style, 30, 20, TRect(10, 5, 110, 70));
    ASSERT_EQ(p.size(), c.count);
    // Only the first and last placements are compared; for the tiled styles these are the top-left
    // and the bottom-right copies.
    EXPECT_EQ(p.front(), (TkvImagePlacement{c.first, c.stretched}));
    EXPECT_EQ(p.back(), (TkvImagePlacement{c.last, c.stretched}));
  }
}

TEST(ImagePlacements, TilesStepByThePictureAndItsOffsets) {
  // 240 x 120 tiles in 500 x 250: nx = ny = 2, so 3 x 3 copies.
  std::vector<TkvImagePlacement> tiles = Place(idsTile, 240, 120, TRect(0, 0, 500, 250));
  // Columns at 0, 240, 480 and rows at 0, 120, 240: the third of each starts inside the rectangle
  // and is listed whole, reaching past its edge.
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles[8].Rect, TRect(480, 240, 720, 360));

  // TileOffsetX 10 with a 100-pixel picture: x = Left, Left + 110, Left + 220, ...
  std::vector<int> xs;
  // The step is 100 + 10 = 110; 337 still starts before Right 340, and the next start, 447, does
  // not.
  for (const auto& p : Place(idsTopTile, 100, 40, TRect(7, 0, 340, 40), 10)) xs.push_back(p.Rect.Left);
  EXPECT_EQ(xs, (std::vector<int>{7, 117, 227, 337}));

  // Negative offsets overlap the copies; the step stays positive.
  std::vector<int> ys;
  // The step is 10 - 4 = 6 from Top 0, giving 0, 6, 12 and 18, with 18 the last start above Bottom
  // 20.
  for (const auto& p : Place(idsLeftTile, 10, 10, TRect(0, 0, 10, 20), 0, -4)) ys.push_back(p.Rect.Top);
  EXPECT_EQ(ys, (std::vector<int>{0, 6, 12, 18}));
}

// The step is picture size plus offset: -100 on a 100-wide picture gives 0 and -250 gives -150,
// and either way every tiling style returns no placements.
TEST(ImagePlacements, TileStepsOfZeroOrLessPlaceNothing) {
  const TkvImageDrawStyle tiling[] = {idsTile,       idsTopTile,         idsLeftTile,       idsRightTile,
                                      idsBottomTile, idsHorzStretchTile, idsVertStretchTile};
  for (TkvImageDrawStyle s : tiling) {
    SCOPED_TRACE(EnumInfo<TkvImageDrawStyle>().Name(s));
    EXPECT_TRUE(Place(s, 100, 50, TRect(0, 0, 300, 300), -100, -50).empty());
    EXPECT_TRUE(Place(s, 100, 50, TRect(0, 0, 300, 300), -250, -80).empty());
  }
  // Only the axis that tiles needs a step; the other offset is not used.
  EXPECT_EQ(Place(idsTopTile, 100, 50, TRect(0, 0, 300, 300), 0, -50).size(), 4u);
  // Non-tiling styles ignore the offsets, so even offsets that give a zero step still yield the
  // one centred copy.
  EXPECT_EQ(Place(idsCenter, 100, 50, TRect(0, 0, 300, 300), -100, -50).size(), 1u);
}

TEST(ImagePlacements, OnlyCopiesThatMeetTheVisibleRectangleAreListed) {
  // A million-pixel-wide target of 10 x 10 tiles, of which a 25 x 15 window is visible.
  std::vector<TkvImagePlacement> p =
      Place(idsTile, 10, 10, TRect(-3, -3, 1000000, 1000000), 0, 0, TRect(500, 500, 525, 515));
  // Tiles start at -3 and step by 10, so x starts 497, 507 and 517 reach into 500..525 (527 is
  // past it), and y starts 497 and 507 reach into 500..515 (517 does not).
  ASSERT_EQ(p.size(), 6u);  // columns 497, 507, 517 by rows 497, 507
  EXPECT_EQ(p.front().Rect, TRect(497, 497, 507, 507));
  EXPECT_EQ(p.back().Rect, TRect(517, 507, 527, 517));
  // The centred copy lies at 45..55, wholly outside the visible 0..20, so nothing is listed.
  EXPECT_TRUE(Place(idsCenter, 10, 10, TRect(0, 0, 100, 100), 0, 0, TRect(0, 0, 20, 20)).empty());
  EXPECT_TRUE(Place(idsTile, 10, 10, TRect(0, 0, 0, 100)).empty()) << "empty target";
  EXPECT_TRUE(Place(idsTile, 0, 10, TRect(0, 0, 100, 100)).empty()) << "empty picture";
}

// ---- Draw ----

namespace {
// Each test gets a fresh collection with no owner, filled through kvtest::AddItem.
struct DrawFixture : testing::Test {
  TkvImageCollection Collection{nullptr};
};
}  // namespace

TEST_F(DrawFixture, TilesAreClippedAtTheRectangleEdge) {
  kvtest::AddItem(Collection, *kvtest::CoordinatePicture(240, 120), idsTile);
  // The target is larger than the drawing rectangle, so pixels past its right and bottom edges
  // show whether tiles are clipped.
  TTarget t(520, 270);
  Collection.Draw(t.Canvas(), TRect(0, 0, 500, 250), 0);
  struct Probe {
    int x, y;
    std::optional<TPoint> source;
  };
  // The third column starts at 480 and the third row at 240, so (481, 241) reads source (1, 1) and
  // (499, 249) reads source (19, 9).
  const Probe probes[] = {{0, 0, TPoint{0, 0}},       {239, 119, TPoint{239, 119}}, {240, 0, TPoint{0, 0}},
                          {481, 241, TPoint{1, 1}},   {499, 249, TPoint{19, 9}},    {500, 10, std::nullopt},
                          {10, 250, std::nullopt}};
  for (const Probe& p : probes) EXPECT_EQ(SourceOf(t.Bitmap, p.x, p.y), p.source) << p.x << ", " << p.y;
}

TEST_F(DrawFixture, CentredPictureLargerThanTheRectangleIsClippedAboveAndBelow) {
  kvtest::AddItem(Collection, *kvtest::CoordinatePicture(513, 152), idsCenter);
  TTarget t(778, 120);
  // Left = 778 / 2 - 513 / 2 = 389 - 256 = 133 and Top = 89 / 2 - 152 / 2 = 44 - 76 = -32. Target
  // row 0 therefore shows source row 32, and x runs from 133 to 645, covering source columns 0 to
  // 512.
  Collection.Draw(t.Canvas(), TRect(0, 0, 778, 89), 0);
  EXPECT_EQ(SourceOf(t.Bitmap, 133, 0), (TPoint{0, 32}));
  EXPECT_EQ(SourceOf(t.Bitmap, 645, 88), (TPoint{512, 120}));
  EXPECT_EQ(SourceOf(t.Bitmap, 132, 0), std::nullopt);
  EXPECT_EQ(SourceOf(t.Bitmap, 646, 0), std::nullopt);
  // The strip below the rectangle stays untouched although the picture extends past it.
  EXPECT_EQ(t.CountDrawn(TRect(0, 89, 778, 120)), 0);
}

TEST_F(DrawFixture, BottomRightPictureLargerThanTheRectangleShowsItsBottomRightCorner) {
  kvtest::AddItem(Collection, *kvtest::CoordinatePicture(300, 200), idsBottomRight);
  TTarget t(140, 90);
  // The picture is placed at (120 - 300, 60 - 200) = (-180, -140), so the rectangle's top-left
  // pixel (20, 10) reads source (200, 150).
  Collection.Draw(t.Canvas(), TRect(20, 10, 120, 60), 0);
  EXPECT_EQ(SourceOf(t.Bitmap, 20, 10), (TPoint{200, 150}));
  EXPECT_EQ(SourceOf(t.Bitmap, 119, 59), (TPoint{299, 199}));
  EXPECT_EQ(t.CountDrawn(TRect(0, 0, 140, 90)), 100 * 50) << "nothing outside the rectangle";
}

TEST_F(DrawFixture, StretchedStylesFillExactlyTheirRectangles) {
  auto png = std::make_unique<TPngImage>();
  png->SetSize(8, 6);
  png->Pixels().Fill(0xFF336699u);
  TRect r(4, 4, 64, 44);
  for (TkvImageDrawStyle s : {idsStretch, idsTopStretch, idsHorzCenterStretch, idsVertStretchTile}) {
    SCOPED_TRACE(EnumInfo<TkvImageDrawStyle>().Name(s));
    TkvImageCollection c(nullptr);
    kvtest::AddItem(c, *png, s);
    TTarget t(70, 50);
    c.Draw(t.Canvas(), r, 0);
    int expected = 0;
    // The expected count sums each placement clipped to r, and both corners of each clipped area
    // must carry the fill colour; nothing outside those areas may be drawn.
    for (const TkvImagePlacement& p : ImagePlacements(s, 8, 6, r, 0, 0, r)) {
      TRect inside = p.Rect.Intersect(r);
      expected += inside.Width() * inside.Height();
      EXPECT_EQ(t.At(inside.Left, inside.Top), 0xFF336699u);
      EXPECT_EQ(t.At(inside.Right - 1, inside.Bottom - 1), 0xFF336699u);
    }
    EXPECT_EQ(t.CountDrawn(TRect(0, 0, 70, 50)), expected);
  }
}

TEST_F(DrawFixture, TransparentPicturesBlendOverWhatIsThere) {
  auto png = std::make_unique<TPngImage>();
  png->SetSize(2, 1);
  png->Pixels().Row(0)[0] = 0x80800000u;  // half-transparent red, premultiplied
  png->Pixels().Row(0)[1] = 0;
  png->SetTransparent(true);
  kvtest::AddItem(Collection, *png, idsTopLeft);
  TTarget t(2, 1);
  t.Bitmap.Surface().Fill(0xFF0000FFu);
  Collection.Draw(t.Canvas(), TRect(0, 0, 2, 1), 0);
  // Premultiplied over: red 0x80 + 0, and blue 0xFF times (255 - 128) / 255 = 0x7F, with alpha
  // staying opaque; the fully clear second pixel leaves the blue ground.
  EXPECT_EQ(t.At(0, 0), 0xFF80007Fu);
  EXPECT_EQ(t.At(1, 0), 0xFF0000FFu);
}

// Item 0 draws; item 1 has no graphic and item 2 an empty PNG, while -1, 3 and 1000 lie outside
// the list. None of them may draw or throw, and a null canvas must not throw either.
TEST_F(DrawFixture, IndexOutsideTheListOrEmptyPictureDrawsNothing) {
  kvtest::AddItem(Collection, *kvtest::CoordinatePicture(10, 10), idsTile);
  Collection.Images()->Add();  // no graphic
  TkvImageCollectionItem* empty = Collection.Images()->Add();
  TPicture emptyPng;
  emptyPng.SetGraphic(std::make_unique<TPngImage>().get());
  empty->SetPicture(&emptyPng);
  TTarget t(20, 20);
  for (int index : {-1, 1, 2, 3, 1000}) {
    EXPECT_NO_THROW(Collection.Draw(t.Canvas(), TRect(0, 0, 20, 20), index));
    EXPECT_EQ(t.CountDrawn(TRect(0, 0, 20, 20)), 0) << index;
  }
  EXPECT_NO_THROW(Collection.Draw(nullptr, TRect(0, 0, 20, 20), 0));
}

TEST_F(DrawFixture, DrawKeepsAndRestoresTheCanvasClip) {
  kvtest::AddItem(Collection, *kvtest::CoordinatePicture(16, 16), idsTile);
  TTarget t(100, 100);
  HDC dc = t.Canvas()->Handle();
  IntersectClipRect(dc, 0, 0, 50, 50);
  Collection.Draw(t.Canvas(), TRect(20, 20, 90, 90), 0);
  // The old clip (0, 0, 50, 50) meets the rectangle (20, 20, 90, 90) in 30 x 30 pixels.
  EXPECT_EQ(t.CountDrawn(TRect(0, 0, 100, 100)), 30 * 30) << "inside both the old clip and the rectangle";
  TRect clip;
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip, TRect(0, 0, 50, 50));
  // Early ways out restore too: a rectangle outside the clip.
  Collection.Draw(t.Canvas(), TRect(60, 60, 90, 90), 0);
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip, TRect(0, 0, 50, 50));
  // A fresh device context starts in BLACKONWHITE, so finding that mode here shows Draw left the
  // stretch mode as it found it.
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE) << "the stretch mode is restored with the rest";
}

// The reference draws each placement with StretchDraw under HALFTONE inside the same clip. Draw
// must match it pixel for pixel, over a grey ground, for an opaque picture and for one with
// translucent pixels.
TEST_F(DrawFixture, StretchedCopiesAreScaledOnceAndLookAsAFilteredStretch) {
  auto opaque = kvtest::CoordinatePicture(30, 20);
  auto clear = kvtest::CoordinatePicture(30, 20);
  // Every third diagonal pixel gets a fixed translucent value, so the transparent picture mixes
  // translucent and opaque pixels.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      if ((x + y) % 3 == 0) clear->Pixels().Row(y)[x] = 0x40201008u;
  clear->SetTransparent(true);
  const TRect r(3, 2, 93, 52);
  for (const TPngImage* png : {opaque.get(), clear.get()})
    for (TkvImageDrawStyle s : {idsStretch, idsHorzStretchTile, idsBottomStretch}) {
      SCOPED_TRACE(testing::Message() << EnumInfo<TkvImageDrawStyle>().Name(s) << (png->Transparent() ? " alpha" : ""));
      TkvImageCollection c(nullptr);
      TkvImageCollectionItem* item = kvtest::AddItem(c, *png, s);
      TTarget drawn(100, 60), direct(100, 60);
      drawn.Bitmap.Surface().Fill(0xFF808080u);
      direct.Bitmap.Surface().Fill(0xFF808080u);
      c.Draw(drawn.Canvas(), r, 0);
      // Only idsHorzStretchTile makes copies 30 wide and r.Height() tall, so the cached copy is
      // compared for that style alone below.
      const TBitmap* scaled = item->Scaled(30, r.Height());
      HDC dc = direct.Canvas()->Handle();
      SaveDC(dc);
      IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
      SetStretchBltMode(dc, HALFTONE);
      for (const TkvImagePlacement& p : ImagePlacements(s, 30, 20, r, 0, 0, r))
        direct.Canvas()->StretchDraw(p.Rect, item->Picture()->Graphic());
      RestoreDC(dc, -1);
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(drawn.At(x, y), direct.At(x, y)) << x << ", " << y;
      // A second paint reuses the scaled copy; a new picture replaces it.
      c.Draw(drawn.Canvas(), r, 0);
      if (s == idsHorzStretchTile) {
        EXPECT_EQ(item->Scaled(30, r.Height()), scaled);
      }
      // Assigning a new picture must drop the cached scaled copy; the rebuilt copy starts with the
      // opaque coordinate picture's first pixel.
      item->Picture()->Assign(opaque.get());
      EXPECT_EQ(item->Scaled(30, r.Height())->ScanLine(0)[0], 0xFF000000u) << "the new picture's first pixel";
    }
}
