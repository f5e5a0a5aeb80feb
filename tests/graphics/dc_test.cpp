// Device contexts: coordinates, clipping, save and restore, the system clip, dirty tracking,
// object lifetime and block copies.
#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/objects.h"

using namespace kalvora;

using kvtest::Picture;

namespace {
// Each test gets a fresh 8 x 6 surface with a DC that draws on it. The destructor deletes the DC
// so no DC outlives its test. The tests read back pixels, clip boxes and dirty rectangles to check
// what the DC calls did.
class DCTest : public testing::Test {
protected:
  // The DC is created from the surface's address, so surface must be built first. Members are
  // initialised in declaration order, and surface is declared before dc, which guarantees this.
  DCTest() : surface(8, 6), dc(CreateSurfaceDC(&surface)) {}
  ~DCTest() override { DeleteDC(dc); }
  // The rectangle reaches far past the 8 x 6 surface on every side, so the painted pixels show
  // exactly the clip in force and nothing of the rectangle's own edges.
  void FillAll(HBRUSH brush) { FillRect(dc, TRect(-100, -100, 100, 100), brush); }
  HBRUSH Black() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }
  HBRUSH White() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }
  TSurface surface;
  HDC dc;
};
}  // namespace

TEST_F(DCTest, FillRectCoversExactlyTheRectangleAtTheMovedOrigin) {
  // Device = logical - window origin + viewport origin. So logical (1, 0) maps to (1 - 1 + 3, 0 -
  // 0 + 1) = (3, 1), and the rectangle (1, 0)-(3, 2) lands on device columns 3..4, rows 1..2.
  SetViewportOrgEx(dc, 3, 1, nullptr);
  SetWindowOrgEx(dc, 1, 0, nullptr);  // logical (1, 0) lands on device (3, 1)
  FillRect(dc, TRect(1, 0, 3, 2), Black());
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  "........",
                                  "...##...",
                                  "...##...",
                                  "........",
                                  "........",
                                  "........"}));
  TPoint org;
  // The previous viewport origin, (3, 1), comes back through org. The new origin is (3 - 1, 1 + 2)
  // = (2, 3), which GetViewportOrgEx confirms.
  OffsetViewportOrgEx(dc, -1, 2, &org);
  EXPECT_EQ(org, TPoint(3, 1));
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org, TPoint(2, 3));
}

TEST_F(DCTest, NestedSaveRestoreRestoresClipAndOrigins) {
  // No origin has been set yet, so these logical coordinates are also device coordinates.
  IntersectClipRect(dc, 1, 1, 7, 5);
  // Save levels count up from 1, and each save records both the clip and the origins.
  int level1 = SaveDC(dc);
  SetViewportOrgEx(dc, 2, 0, nullptr);
  IntersectClipRect(dc, 0, 0, 2, 6);  // logical 0..2 = device 2..4
  int level2 = SaveDC(dc);
  // This rectangle is in logical coordinates under viewport origin (2, 0). It removes the single
  // device pixel (2, 2) from the clip.
  ExcludeClipRect(dc, 0, 2, 1, 3);   // device (2, 2)
  EXPECT_EQ(level1, 1);
  EXPECT_EQ(level2, 2);
  // The clip is now columns 1..6 intersected with 2..3, over rows 1..4, minus (2, 2). That gives
  // the two-column shape with a notch in row 2.
  FillAll(Black());
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  "........",
                                  "..##....",
                                  "...#....",
                                  "..##....",
                                  "..##....",
                                  "........"}));
  TRect box;
  // The notch makes the clip non-rectangular, so the result is COMPLEXREGION. The box is reported
  // in logical coordinates: device (2, 1)-(4, 5) minus the viewport origin 2 gives (0, 1)-(2, 5).
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, TRect(0, 1, 2, 5));  // logical coordinates

  // -1 restores the most recent save, level 2. That save was taken before ExcludeClipRect, so (2,
  // 2) becomes paintable again and the white fill reaches it.
  ASSERT_TRUE(RestoreDC(dc, -1));  // back to level 2's saved state: no exclusion
  FillAll(White());
  EXPECT_EQ(Picture(surface)[2], "..oo....");
  // Restoring to level 1 discards every later save too. The origin returns to (0, 0) and the clip
  // returns to the single rectangle set before the first save.
  ASSERT_TRUE(RestoreDC(dc, level1));  // origin and the first clip only
  TPoint org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org, TPoint(0, 0));
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, TRect(1, 1, 7, 5));
  // Restoring a level consumes it, so the stack is now empty and both absolute and relative
  // requests fail.
  EXPECT_FALSE(RestoreDC(dc, 1)) << "level 1 was consumed";
  EXPECT_FALSE(RestoreDC(dc, -1));
}

TEST_F(DCTest, RestoreDCRefusesLevelsThatDoNotExist) {
  // After two saves only levels 1 and 2 exist. Level 0 is refused, as is 3, which lies above the
  // top, and -3, which reaches below the first save.
  SaveDC(dc);
  SaveDC(dc);
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, 3));
  EXPECT_FALSE(RestoreDC(dc, -3));
  // A relative level counts back from the top: from level 2, -2 lands on level 1. Restoring it
  // leaves the stack empty, so the next save is numbered 1 again.
  EXPECT_TRUE(RestoreDC(dc, -2));  // relative: the first save
  EXPECT_EQ(SaveDC(dc), 1);
}

TEST_F(DCTest, SystemClipIsIndependentOfUserClipAndState) {
  // The system clip is two pieces. One is a block covering columns 0..3 down the whole height. The
  // other covers columns 6..7 in rows 0..1.
  TRegion visible(TRect(0, 0, 4, 6));
  visible.Union(TRect(6, 0, 8, 2));
  SetDCSystemClip(dc, visible);
  // The system clip stays in surface coordinates and is not moved by the device origin. This is
  // shown below, where column 0 and row 0 are painted once the user clip is gone.
  SetDCDeviceOrigin(dc, TPoint(1, 1));  // device (0, 0) is surface (1, 1)
  int saved = SaveDC(dc);
  // With device origin (1, 1), this region covers surface columns 1..7, rows 1..3. Intersected
  // with the system clip, it leaves columns 1..3 in rows 1..3, plus columns 6..7 in row 1 only.
  HRGN rgn = CreateRectRgn(0, 0, 7, 3);  // device coordinates: surface (1..8, 1..4)
  SelectClipRgn(dc, rgn);
  // The fill below still honours the clip after the region handle is deleted.
  DeleteObject(rgn);
  FillAll(Black());
  EXPECT_EQ(Picture(surface), (std::vector<std::string>{
                                  "........",
                                  ".###..##",
                                  ".###....",
                                  ".###....",
                                  "........",
                                  "........"}));
  // The restore removes the user clip, because SelectClipRgn came after the save.
  // SelectClipRgn(nullptr) then clears whatever user clip remains. Only the system clip limits the
  // white fill.
  RestoreDC(dc, saved);
  SelectClipRgn(dc, nullptr);
  FillAll(White());
  EXPECT_EQ(Picture(surface)[0], "oooo..oo") << "the system clip survives restore and clip removal";
  EXPECT_EQ(Picture(surface)[5], "oooo....");
  // Once the system clip is cleared, the whole surface is paintable, including row 5's right half.
  ClearDCSystemClip(dc);
  FillAll(Black());
  EXPECT_EQ(Picture(surface)[5], "########");
}

// The dirty rectangle is in surface coordinates and is the bounding box of every pixel actually
// painted since the last take.
TEST_F(DCTest, DirtyRectAccumulatesClippedDrawing) {
  EXPECT_TRUE(TakeDCDirtyRect(dc).IsEmpty());
  // With device origin (2, 0), the first fill paints surface (2, 0)-(3, 1). The second fill,
  // device (3, 4)-(20, 20), becomes surface (5, 4)-(22, 20) and is cut to (5, 4)-(8, 6). Their
  // bounding box is (2, 0)-(8, 6).
  SetDCDeviceOrigin(dc, TPoint(2, 0));
  FillRect(dc, TRect(0, 0, 1, 1), Black());
  FillRect(dc, TRect(3, 4, 20, 20), Black());  // clipped by the surface
  EXPECT_EQ(TakeDCDirtyRect(dc), TRect(2, 0, 8, 6));
  EXPECT_TRUE(TakeDCDirtyRect(dc).IsEmpty()) << "taking resets";
  // This clip is surface pixel (2, 0) only. A fill at (3, 3)-(5, 5) lies wholly outside it and
  // paints nothing, so the dirty rectangle stays empty.
  IntersectClipRect(dc, 0, 0, 1, 1);
  FillRect(dc, TRect(3, 3, 5, 5), Black());  // entirely clipped away
  EXPECT_TRUE(TakeDCDirtyRect(dc).IsEmpty());
}

TEST_F(DCTest, ClipRectArgumentsInAnyOrderAndEmptyClip) {
  // Swapped corners are put in order before use, so (4, 3, 2, 1) clips like (2, 1, 4, 3).
  IntersectClipRect(dc, 4, 3, 2, 1);  // same as (2, 1, 4, 3)
  TRect box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box, TRect(2, 1, 4, 3));
  // (5, 5)-(6, 6) does not meet (2, 1)-(4, 3), so the clip becomes empty. IntersectClipRect
  // reports NULLREGION, fills paint nothing, and no point is visible, even one inside the earlier
  // clip.
  EXPECT_EQ(IntersectClipRect(dc, 5, 5, 6, 6), NULLREGION);
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  FillAll(Black());
  EXPECT_TRUE(TakeDCDirtyRect(dc).IsEmpty());
  EXPECT_FALSE(PtVisible(dc, 2, 1));
}

TEST_F(DCTest, DeletedObjectStaysUsableWhileSelectedAndItsHandleIsRefused) {
  // The live-object count must return to the baseline once every created brush is both deleted and
  // no longer selected.
  int baseline = GdiObjectCount();
  HBRUSH red = CreateSolidBrush(clRed);
  HGDIOBJ old = SelectObject(dc, red);
  // A new DC starts with the stock white brush selected, so old can restore that state at the end.
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  // Deleting a selected brush succeeds and kills the handle at once. The brush's drawing state
  // stays with the DC until it is deselected.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(DeleteObject(red)) << "a second delete is refused";
  EXPECT_EQ(GetObjectType(red), 0);
  EXPECT_EQ(SelectObject(dc, red), nullptr) << "a dead handle cannot be selected";
  // PATCOPY fills with the selected brush, so the pixel takes the deleted red brush's colour.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(kvtest::At(surface, 0, 0), 0xFFFF0000u) << "still drawing with the deleted brush";
  HBRUSH blue = CreateSolidBrush(clBlue);
  EXPECT_NE(blue, red) << "a new object never reuses a dead handle";
  // Selecting blue releases the deleted red brush. Deleting blue while it is selected, then
  // selecting old, releases blue too, which brings the count back to baseline.
  SelectObject(dc, blue);
  DeleteObject(blue);
  SelectObject(dc, old);
  EXPECT_EQ(GdiObjectCount(), baseline);
  // Stock objects refuse deletion and keep their type afterwards.
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects are never deleted";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(DCTest, DCBrushAndSystemColourBrushesResolveWhenUsed) {
  // The DC brush's colour is looked up when drawing happens, so setting it after selection still
  // affects the next PatBlt.
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(dc, clBlue);
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(kvtest::At(surface, 0, 0), 0xFF0000FFu);
  // A system colour index plus one, passed as a brush, paints that system colour.
  FillRect(dc, TRect(1, 0, 2, 1), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  EXPECT_EQ(kvtest::At(surface, 1, 0), ColorToOpaquePixel(clWindow));
  FillRect(dc, TRect(2, 0, 3, 1), static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(kvtest::At(surface, 2, 0), 0u) << "the null brush paints nothing";
}

TEST(BitBltTest, CopiesBetweenMemoryDCsWithClipAndSourceBounds) {
  // Two memory DCs each draw into their own selected bitmap. The old selections are kept so they
  // can be put back before the bitmaps are deleted.
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(src);
  HBITMAP sb = CreateCompatibleBitmap(src, 3, 3);
  HBITMAP db = CreateCompatibleBitmap(dst, 6, 4);
  HGDIOBJ oldS = SelectObject(src, sb);
  HGDIOBJ oldD = SelectObject(dst, db);
  FillRect(src, TRect(0, 0, 3, 3), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The pixel is written straight into the bitmap's surface after the fill. SRCCOPY carries it
  // over unchanged, which the 'h' in the picture shows.
  GetBitmapSurface(sb)->Row(1)[1] = 0x80400000u;  // a premultiplied pixel keeps its alpha
  // The destination clip stops before column 5.
  IntersectClipRect(dst, 0, 0, 5, 4);
  // Source block (1, 1)-(4, 4) reaches past the 3 x 3 source: only 2 x 2 pixels exist.
  EXPECT_TRUE(BitBlt(dst, 2, 1, 3, 3, src, 1, 1, SRCCOPY));
  // The destination block starts at (2, 1). Only source (1, 1)-(3, 3) exists, so just destination
  // (2, 1)-(4, 3) changes. That same rectangle is the dirty rectangle.
  EXPECT_EQ(Picture(*GetBitmapSurface(db), {{0u, '.'}, {0xFF000000u, '#'}, {0x80400000u, 'h'}}),
            (std::vector<std::string>{
                "......",
                "..h#..",
                "..##..",
                "......"}));
  EXPECT_EQ(TakeDCDirtyRect(dst), TRect(2, 1, 4, 3));
  // The original bitmaps are reselected before DeleteObject, so neither bitmap is still selected
  // when it is deleted.
  SelectObject(src, oldS);
  SelectObject(dst, oldD);
  DeleteObject(sb);
  DeleteObject(db);
  DeleteDC(src);
  DeleteDC(dst);
  // DeleteDC on a handle that is already deleted reports failure.
  EXPECT_FALSE(DeleteDC(dst)) << "a deleted DC is refused";
}

TEST(BitBltTest, OverlappingCopyWithinOneSurfaceScrolls) {
  TSurface s(5, 1);
  // Each pixel holds its index plus one in the low byte, so the byte shows where every copied
  // pixel came from.
  for (int x = 0; x < 5; ++x) s.Row(0)[x] = 0xFF000000u | static_cast<uint32_t>(x + 1);
  HDC dc = CreateSurfaceDC(&s);
  // Source and destination overlap. The checks show each pixel is copied from its value before the
  // copy began: x = 4 receives 4, not a value already shifted along.
  BitBlt(dc, 1, 0, 4, 1, dc, 0, 0, SRCCOPY);  // right by one
  EXPECT_EQ(kvtest::At(s, 1, 0) & 0xFF, 1u);
  EXPECT_EQ(kvtest::At(s, 4, 0) & 0xFF, 4u);
  // The reverse shift puts values 1..4 back at x = 0..3.
  BitBlt(dc, 0, 0, 4, 1, dc, 1, 0, SRCCOPY);  // back to the left
  for (int x = 0; x < 4; ++x) EXPECT_EQ(kvtest::At(s, x, 0) & 0xFF, static_cast<uint32_t>(x + 1));
  DeleteDC(dc);
}

TEST(BitBltTest, DIBSectionExposesTopDownPixelsAndRefusesOtherLayouts) {
  BITMAPINFO bi;
  bi.bmiHeader.biWidth = 4;
  // A negative height asks for a top-down layout, so row 0 is first in memory.
  bi.bmiHeader.biHeight = -2;
  void* bits = nullptr;
  // The pixel memory comes back through bits, and the bitmap can then be drawn on through a DC.
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  ASSERT_NE(bits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  FillRect(dc, TRect(0, 1, 1, 2), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BITMAP info;
  ASSERT_EQ(GetObject(bmp, sizeof info, &info), static_cast<int>(sizeof info));
  auto* px = static_cast<uint32_t*>(bits);
  // bmWidthBytes is the row stride in bytes. Dividing by 4 gives the index of row 1's first 32-bit
  // pixel, where the white fill landed.
  EXPECT_EQ(px[info.bmWidthBytes / 4], 0xFFFFFFFFu) << "row 1 starts one stride in";
  DeleteDC(dc);
  DeleteObject(bmp);
  // A positive height, meaning a bottom-up layout, is refused.
  bi.bmiHeader.biHeight = 2;  // bottom-up
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  bi.bmiHeader.biHeight = -2;
  // A bit count of 24 is refused as well, and bits is set to nullptr on failure.
  bi.bmiHeader.biBitCount = 24;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST(SurfaceTest, SizesAreCheckedAndResizeKeepsTheSharedPart) {
  TSurface s(3, 2);
  // The stride, counted in pixels, may exceed the width, so rows must be reached through Row or
  // ScanLine.
  EXPECT_GE(s.Stride(), 3);
  s.Row(1)[2] = 7;
  // SetSize to the current size keeps the pixels. Resize keeps the overlapping part and zeroes the
  // new area. SetSize to a different size clears.
  s.SetSize(3, 2);
  EXPECT_EQ(s.Row(1)[2], 7u) << "an unchanged size keeps the pixels";
  s.Resize(5, 5);
  EXPECT_EQ(s.Row(1)[2], 7u);
  EXPECT_EQ(s.Row(4)[4], 0u);
  s.SetSize(2, 2);
  EXPECT_EQ(s.Row(1)[1], 0u) << "a new size clears";
  // A negative size throws EInvalidArgument. A size too large to allocate throws EOutOfResources.
  // In both cases the surface keeps its previous size.
  EXPECT_THROW(s.SetSize(-1, 2), EInvalidArgument);
  EXPECT_THROW(s.SetSize(1 << 20, 1 << 20), EOutOfResources);
  EXPECT_EQ(s.Width(), 2) << "a refused size leaves the surface";
  // Row 2 does not exist in a 2-row surface.
  EXPECT_THROW(s.ScanLine(2), EInvalidArgument);
  // A zero width makes the surface empty, and an empty surface has no pixman image.
  s.SetSize(0, 5);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.PixmanImage(), nullptr);
}

// The effective clip is built without region arithmetic in the common cases; whatever the
// combination of system clip, user clip and origin, it must be the region the three make,
// in the region's own banded form (so GetClipBox tells simple from complex correctly).
TEST_F(DCTest, EffectiveClipIsTheRegionOfSurfaceSystemAndUserClip) {
  // The regions are chosen to cover several banded shapes: two bands of different widths, a frame
  // with a hole, and one band holding two spans.
  TRegion ell(TRect(0, 0, 8, 2));  // an L: two bands
  ell.Union(TRect(0, 2, 3, 6));
  TRegion holes(TRect(0, 0, 8, 6));  // a frame with a hole: three bands
  holes.Subtract(TRect(2, 2, 5, 4));
  TRegion columns(TRect(1, 0, 3, 6));  // two columns: one band of two spans
  columns.Union(TRect(5, 0, 7, 6));
  // std::nullopt stands for no clip. 4 system clips times 5 user clips times 3 origins gives 60
  // combinations.
  const std::vector<std::optional<TRegion>> systems = {std::nullopt, TRegion(TRect(1, 1, 7, 5)), ell, holes};
  const std::vector<std::optional<TRegion>> users = {std::nullopt, TRegion(TRect(0, 0, 3, 3)), TRegion(TRect(-4, 2, 20, 3)),
                                                     columns, holes};
  const std::vector<TPoint> origins = {{0, 0}, {1, 2}, {-2, -1}};
  for (size_t si = 0; si < systems.size(); ++si)
    for (size_t ui = 0; ui < users.size(); ++ui)
      for (const TPoint o : origins) {
        // The trace names the combination in any failure message from this pass.
        SCOPED_TRACE(testing::Message() << "system " << si << " user " << ui << " origin " << o.X << "," << o.Y);
        if (systems[si]) SetDCSystemClip(dc, *systems[si]);
        else ClearDCSystemClip(dc);
        SetDCDeviceOrigin(dc, o);
        // The save is taken before the user clip is selected, so the restore at the end removes it
        // and the next pass starts with no user clip.
        const int saved = SaveDC(dc);
        if (users[ui]) {
          // The user clip as the caller selects it: device coordinates.
          HRGN sel = CreateRectRgn(0, 0, 0, 0);
          bool first = true;
          for (const TRect& r : users[ui]->Rects()) {
            HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
            CombineRgn(sel, first ? part : sel, part, first ? RGN_COPY : RGN_OR);
            first = false;
            DeleteObject(part);
          }
          SelectClipRgn(dc, sel);
          DeleteObject(sel);
        }
        // The expected clip is the surface rectangle intersected with the system clip, which is in
        // surface coordinates. It is then intersected with the user clip moved from device into
        // surface coordinates by the device origin.
        TRegion expected(TRect(0, 0, 8, 6));
        if (systems[si]) expected.Intersect(*systems[si]);
        if (users[ui]) {
          TRegion u = *users[ui];
          u.Offset(o.X, o.Y);
          expected.Intersect(u);
        }
        // The rectangle lists are compared exactly, so the clip must match TRegion's own banding,
        // not merely cover the same pixels.
        EXPECT_EQ(dc->Clip().Rects, expected.Rects());
        EXPECT_EQ(dc->Clip().Bounds, expected.Bounds());
        // Restoring brings back the clip in force, cached or not.
        RestoreDC(dc, saved);
        // After the restore, only the surface and the system clip remain.
        TRegion bare(TRect(0, 0, 8, 6));
        if (systems[si]) bare.Intersect(*systems[si]);
        EXPECT_EQ(dc->Clip().Rects, bare.Rects());
      }
}

TEST_F(DCTest, RestoreOfAChangedClipRebuildsTheCachedClip) {
  // The clip bounds are in surface coordinates.
  IntersectClipRect(dc, 0, 0, 4, 6);
  EXPECT_EQ(dc->Clip().Bounds, TRect(0, 0, 4, 6));
  const int outer = SaveDC(dc);
  const int inner = SaveDC(dc);
  EXPECT_EQ(dc->Clip().Bounds, TRect(0, 0, 4, 6));  // cached across the saves
  // The clip was not changed after the inner save, so restoring leaves the same bounds.
  RestoreDC(dc, inner);
  EXPECT_EQ(dc->Clip().Bounds, TRect(0, 0, 4, 6));
  // (0, 0, 4, 6) intersected with (2, 0, 8, 6) gives (2, 0, 4, 6). Restoring to the outer save
  // must rebuild the earlier clip rather than keep this one.
  IntersectClipRect(dc, 2, 0, 8, 6);
  EXPECT_EQ(dc->Clip().Bounds, TRect(2, 0, 4, 6));
  RestoreDC(dc, outer);
  EXPECT_EQ(dc->Clip().Bounds, TRect(0, 0, 4, 6));
  // The user clip is removed before the save, so the saved state has no user clip.
  SelectClipRgn(dc, nullptr);
  const int bare = SaveDC(dc);
  IntersectClipRect(dc, 1, 1, 2, 2);
  // (1, 1, 2, 2) offset by (1, 1) gives (2, 2, 3, 3). Restoring brings back the full 8 x 6
  // surface.
  OffsetClipRgn(dc, 1, 1);
  EXPECT_EQ(dc->Clip().Bounds, TRect(2, 2, 3, 3));
  RestoreDC(dc, bare);
  EXPECT_EQ(dc->Clip().Bounds, TRect(0, 0, 8, 6));
}
