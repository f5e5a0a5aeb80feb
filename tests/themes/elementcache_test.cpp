// The element cache copies the opaque inside of a rendered look and blends only its rim: the
// result must be exactly the alpha blend of the whole look, whatever the look, the clip and the
// origin, on the first draw (rendered) and on later ones (cached).
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/blit.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/objects.h"
#include "platform/themes/elementcache.h"
#include "platform/themes/elementrender.h"

using namespace kalvora;

namespace {
TStyleRGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return {r, g, b, a}; }

// A surface whose every pixel differs, so a pixel copied from the wrong place or blended twice
// shows.
HBITMAP PatternedBitmap(int w, int h) {
  HBITMAP b = CreateBitmap32(w, h);
  TSurface* s = GetBitmapSurface(b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s->Row(y)[x] = 0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                     static_cast<uint32_t>((y * 5) & 0xFF) << 8 | static_cast<uint32_t>((x + y) & 0xFF);
  s->MarkDirtyForCairo();
  return b;
}

std::vector<uint32_t> PixelsOf(HBITMAP b) {
  const TSurface* s = GetBitmapSurface(b);
  std::vector<uint32_t> v;
  for (int y = 0; y < s->Height(); ++y) v.insert(v.end(), s->Row(y), s->Row(y) + s->Width());
  return v;
}

struct TTarget {
  HBITMAP Bitmap;
  HDC DC;
  TTarget(int w, int h) : Bitmap(PatternedBitmap(w, h)), DC(CreateCompatibleDC(nullptr)) { SelectObject(DC, Bitmap); }
  ~TTarget() {
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  // The clip and origin every case draws through: an origin moved off zero and a clip with a
  // hole, so parts of the rim and of the inside are cut.
  void Prepare() const {
    SetViewportOrgEx(DC, 3, 2, nullptr);
    IntersectClipRect(DC, 0, 0, 150, 90);
    ExcludeClipRect(DC, 30, 10, 45, 70);
  }
};
}  // namespace

TEST(ElementCache, DrawsExactlyTheBlendOfTheWholeLook) {
  TElementLook rounded;
  rounded.Radius = 6;
  rounded.Fill = TPaint::Vertical({{0.0f, Rgba(200, 40, 40, 255)}, {1.0f, Rgba(40, 40, 200, 255)}});
  rounded.Border = Rgba(0, 0, 0, 160);
  rounded.Shadow = Rgba(0, 0, 0, 60);
  TElementLook holed;  // a wide opaque rim around a clear middle
  holed.Border = Rgba(10, 200, 10, 255);
  holed.BorderWidth = 8;
  TElementLook glass;  // translucent everywhere
  glass.Fill = TPaint::Solid(Rgba(30, 60, 90, 128));
  TElementLook margins = rounded;  // opaque, inset by uneven margins
  margins.Margin = {5, 1, 2, 7};
  auto style = std::make_shared<TStyleData>();
  style->Looks = {rounded, holed, glass, margins};

  struct Case {
    int Slot;
    TRect Where;
  };
  for (const Case& c : {Case{0, TRect(5, 4, 125, 64)}, Case{1, TRect(10, 0, 100, 80)}, Case{2, TRect(0, 0, 90, 50)},
                        Case{3, TRect(20, 5, 140, 85)}, Case{0, TRect(8, 8, 20, 20)}}) {
    SCOPED_TRACE(testing::Message() << "slot " << c.Slot << " at " << c.Where.Left << "," << c.Where.Top);
    // The reference: the look rendered, then blended whole.
    TTarget expected(160, 100);
    expected.Prepare();
    HBITMAP look = CreateBitmap32(c.Where.Width(), c.Where.Height());
    TSurface* ls = GetBitmapSurface(look);
    RenderElementLook(style->Looks[static_cast<size_t>(c.Slot)], style->Pictures, ls->Pixels(), ls->Width(),
                      ls->Height(), ls->Stride());
    ls->MarkDirtyForCairo();
    HDC src = CreateCompatibleDC(nullptr);
    SelectObject(src, look);
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(expected.DC, c.Where.Left, c.Where.Top, c.Where.Width(), c.Where.Height(), src, 0, 0,
               c.Where.Width(), c.Where.Height(), blend);
    DeleteDC(src);
    DeleteObject(look);

    TElementCache cache(style);
    for (int draw = 0; draw < 2; ++draw) {  // rendered, then from the cache
      TTarget got(160, 100);
      got.Prepare();
      cache.Draw(got.DC, c.Slot, c.Where);
      EXPECT_EQ(PixelsOf(got.Bitmap), PixelsOf(expected.Bitmap)) << "draw " << draw;
    }
  }
}
