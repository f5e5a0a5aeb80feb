#include "platform/themes/elementcache.h"

#include "platform/graphics/blit.h"
#include "platform/graphics/objects.h"
#include "platform/themes/elementrender.h"

namespace kalvora {

TElementCache::TElementCache(std::shared_ptr<const TStyleData> style, size_t pixelBudget)
    : FStyle(std::move(style)), FBudget(pixelBudget), FScratch(CreateCompatibleDC(nullptr)) {}

TElementCache::~TElementCache() {
  for (TEntry& e : FEntries) DeleteObject(e.Bitmap);
  DeleteDC(FScratch);
}

HBITMAP TElementCache::Render(int slot, int w, int h) const {
  HBITMAP bitmap = CreateBitmap32(w, h);
  TSurface* s = GetBitmapSurface(bitmap);
  RenderElementLook(FStyle->Looks[static_cast<size_t>(slot)], FStyle->Pictures, s->Pixels(), w, h, s->Stride());
  s->MarkDirtyForCairo();
  return bitmap;
}

namespace {
// The rendered looks are opaque inside a rim of rounded corners, borders and shadows: the block
// is found by moving each edge of the bitmap inwards by one while that edge holds a pixel that is
// not opaque, all four in turn (one translucent side must not eat the whole bitmap), and kept
// only when all of it is opaque (a look may have holes) and it is large enough to be worth the
// extra calls.
TRect OpaqueBlock(const TSurface& s) {
  constexpr int kMinPixels = 1024;
  auto opaque = [&](int x, int y) { return (s.Row(y)[x] >> 24) == 0xFFu; };
  auto rowOpaque = [&](int y, int l, int r) {
    for (int x = l; x < r; ++x)
      if (!opaque(x, y)) return false;
    return true;
  };
  auto columnOpaque = [&](int x, int t, int b) {
    for (int y = t; y < b; ++y)
      if (!opaque(x, y)) return false;
    return true;
  };
  TRect b(0, 0, s.Width(), s.Height());
  for (bool shrunk = true; shrunk && !b.IsEmpty();) {
    shrunk = false;
    if (!b.IsEmpty() && !rowOpaque(b.Top, b.Left, b.Right)) ++b.Top, shrunk = true;
    if (!b.IsEmpty() && !rowOpaque(b.Bottom - 1, b.Left, b.Right)) --b.Bottom, shrunk = true;
    if (!b.IsEmpty() && !columnOpaque(b.Left, b.Top, b.Bottom)) ++b.Left, shrunk = true;
    if (!b.IsEmpty() && !columnOpaque(b.Right - 1, b.Top, b.Bottom)) --b.Right, shrunk = true;
  }
  if (b.IsEmpty() || b.Width() * b.Height() < kMinPixels) return TRect();
  for (int y = b.Top + 1; y < b.Bottom - 1; ++y)
    if (!rowOpaque(y, b.Left + 1, b.Right - 1)) return TRect();
  return b;
}
}  // namespace

void TElementCache::Blend(HDC dc, const TRect& r, const TEntry& entry) {
  HGDIOBJ old = SelectObject(FScratch, entry.Bitmap);
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  auto blendPart = [&](const TRect& p) {
    if (!p.IsEmpty())
      AlphaBlend(dc, r.Left + p.Left, r.Top + p.Top, p.Width(), p.Height(), FScratch, p.Left, p.Top, p.Width(),
                 p.Height(), blend);
  };
  const TRect& o = entry.Opaque;
  if (o.IsEmpty()) {
    blendPart(TRect(0, 0, r.Width(), r.Height()));
  } else {
    BitBlt(dc, r.Left + o.Left, r.Top + o.Top, o.Width(), o.Height(), FScratch, o.Left, o.Top, SRCCOPY);
    blendPart(TRect(0, 0, r.Width(), o.Top));
    blendPart(TRect(0, o.Bottom, r.Width(), r.Height()));
    blendPart(TRect(0, o.Top, o.Left, o.Bottom));
    blendPart(TRect(o.Right, o.Top, r.Width(), o.Bottom));
  }
  SelectObject(FScratch, old);
}

void TElementCache::Evict() {
  while (FPixels > FBudget && !FEntries.empty()) {
    TEntry& last = FEntries.back();
    FPixels -= static_cast<size_t>(last.Key.Width) * static_cast<size_t>(last.Key.Height);
    DeleteObject(last.Bitmap);
    FIndex.erase(last.Key);
    FEntries.pop_back();
  }
}

void TElementCache::Draw(HDC dc, int slot, const TRect& r) {
  if (r.IsEmpty() || slot < 0 || static_cast<size_t>(slot) >= FStyle->Looks.size()) return;
  TKey key{slot, r.Width(), r.Height()};
  auto found = FIndex.find(key);
  if (found != FIndex.end()) {
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    Blend(dc, r, *found->second);
    return;
  }
  size_t pixels = static_cast<size_t>(key.Width) * static_cast<size_t>(key.Height);
  HBITMAP bitmap = Render(slot, key.Width, key.Height);
  if (pixels > FBudget / 4) {
    Blend(dc, r, TEntry{key, bitmap, TRect()});
    DeleteObject(bitmap);
    return;
  }
  TEntry entry{key, bitmap, OpaqueBlock(*GetBitmapSurface(bitmap))};
  Blend(dc, r, entry);
  FEntries.push_front(entry);
  FIndex[key] = FEntries.begin();
  FPixels += pixels;
  Evict();
}

}  // namespace kalvora
