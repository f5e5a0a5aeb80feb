// The glow renderers: the blur of a caption-sized bitmap and of a whole frame beside a copy of
// the same pixels; a glowing caption, uncached and cached, beside the plain caption; a glowing
// 48-pixel image beside the plain image.
#include <cstring>
#include <vector>

#include "bench.h"
#include "kv/kvUtils/kvGlow.h"
#include "platform/graphics/text.h"

using namespace kalvora;

namespace {
// Each pixel takes the next value of a linear congruential sequence from a fixed seed, so every
// run blurs the same non-uniform pixels.
void Noise(TBitmap& b) {
  uint32_t v = 12345;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      v = v * 1664525u + 1013904223u;
      b.ScanLine(y)[x] = v;
    }
}

// Skips when the processor lacks the path; otherwise blurs the same bitmap with radius 7 each
// iteration and counts pixels, e.g. 300 x 60 gives 18,000 items per iteration.
void Blur(benchmark::State& state, int w, int h, TkvBlurPath path) {
  if (!StackBlurPathAvailable(path)) {
    state.SkipWithError("not available on this processor");
    return;
  }
  TBitmap b(w, h);
  Noise(b);
  // The previous path is restored at the end, because the default-path benchmarks read
  // StackBlurPath() when they start and would otherwise run whatever path ran last.
  TkvBlurPath was = StackBlurPath();
  SetStackBlurPath(path);
  for (auto _ : state) {
    StackBlur(&b, 7);
    benchmark::ClobberMemory();
  }
  SetStackBlurPath(was);
  state.SetItemsProcessed(state.iterations() * w * h);
}

void Copy(benchmark::State& state, int w, int h) {
  // The sizes are widened before multiplying, so w * h cannot overflow int; 300 x 60 copies 18,000
  // words, 72,000 bytes.
  std::vector<uint32_t> a(static_cast<size_t>(w) * static_cast<size_t>(h), 7u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::ClobberMemory();
  }
}

// Both the plain and the glowing caption draw this text, so they differ only in the glow.
const char* const kCaption = "Glowing caption of thirty char";  // 30 characters

// A 260 x 50 bitmap filled with one colour, with a fixed font and size, so every caption benchmark
// lays out identical text in the same 220 x 24 rectangle.
struct TCaptionTarget {
  TBitmap Bitmap{260, 50};
  TRect Rect{10, 10, 230, 34};
  TCaptionTarget() {
    Bitmap.Surface().Fill(0xFFF0F0F0u);
    Bitmap.Canvas()->Font()->SetName("DejaVu Sans");
    Bitmap.Canvas()->Font()->SetSize(9);
  }
  void Glow() {
    DrawTextWithGlow(Bitmap.Canvas(), Rect, kCaption, DT_SINGLELINE | DT_VCENTER | DT_CENTER, 0, clHighlight, 7, true,
                     255, false);
  }
};
}  // namespace

// The copies move the same pixel count as the blurs below and bound them from below.
static void BM_CopyPixels300x60(benchmark::State& s) { Copy(s, 300, 60); }
// The default (best) path is the candidate against the copy; the other paths against it.
static void BM_StackBlur300x60(benchmark::State& s) { Blur(s, 300, 60, StackBlurPath()); }
static void BM_StackBlur300x60Sse2(benchmark::State& s) { Blur(s, 300, 60, kvbpSse2); }
static void BM_StackBlur300x60Portable(benchmark::State& s) { Blur(s, 300, 60, kvbpPortable); }
static void BM_CopyPixels778x527(benchmark::State& s) { Copy(s, 778, 527); }
static void BM_StackBlur778x527(benchmark::State& s) { Blur(s, 778, 527, StackBlurPath()); }
static void BM_StackBlur778x527Sse2(benchmark::State& s) { Blur(s, 778, 527, kvbpSse2); }
static void BM_StackBlur778x527Portable(benchmark::State& s) { Blur(s, 778, 527, kvbpPortable); }
BENCHMARK(BM_CopyPixels300x60);
BENCHMARK(BM_StackBlur300x60);
BENCHMARK(BM_StackBlur300x60Sse2);
BENCHMARK(BM_StackBlur300x60Portable);
BENCHMARK(BM_CopyPixels778x527);
BENCHMARK(BM_StackBlur778x527);
BENCHMARK(BM_StackBlur778x527Sse2);
BENCHMARK(BM_StackBlur778x527Portable);
KV_BASELINE(BM_StackBlur300x60, BM_CopyPixels300x60);
// The forced paths are compared with the default path, not with the copy.
KV_BASELINE(BM_StackBlur300x60Sse2, BM_StackBlur300x60);
KV_BASELINE(BM_StackBlur300x60Portable, BM_StackBlur300x60);
KV_BASELINE(BM_StackBlur778x527, BM_CopyPixels778x527);
KV_BASELINE(BM_StackBlur778x527Sse2, BM_StackBlur778x527);
KV_BASELINE(BM_StackBlur778x527Portable, BM_StackBlur778x527);

// The rectangle and string are rebuilt each iteration, so each draw starts from the same inputs.
static void BM_DrawCaption(benchmark::State& state) {
  TCaptionTarget t;
  TCanvas* c = t.Bitmap.Canvas();
  c->Brush()->SetStyle(bsClear);
  for (auto _ : state) {
    TRect r = t.Rect;
    String s = kCaption;
    c->TextRect(r, s, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCaption);

static void BM_DrawTextWithGlowUncached(benchmark::State& state) {
  TCaptionTarget t;
  // With capacity 0 nothing is kept, so each draw renders the glow anew.
  SetGlowCacheCapacity(0);
  for (auto _ : state) {
    t.Glow();
    benchmark::ClobberMemory();
  }
  // Restores a 4 << 20 capacity, so later benchmarks find a working cache.
  SetGlowCacheCapacity(size_t{4} << 20);
}
BENCHMARK(BM_DrawTextWithGlowUncached);
KV_BASELINE(BM_DrawTextWithGlowUncached, BM_DrawCaption);

static void BM_DrawTextWithGlowCached(benchmark::State& state) {
  TCaptionTarget t;
  // Emptied, then drawn once before the loop, so the loop times only cache hits.
  ClearGlowCache();
  t.Glow();
  for (auto _ : state) {
    t.Glow();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTextWithGlowCached);
KV_BASELINE(BM_DrawTextWithGlowCached, BM_DrawCaption);

namespace {
// A 48 x 48 premultiplied 32-bit glyph whose 36 x 36 middle (6 to 41) is one opaque value, except
// where (x + y) % 7 is 0 (e.g. x 6, y 8), which gets the other value.
struct TImageTarget {
  TBitmap Bitmap{100, 100};
  TImageList List{nullptr};
  TImageTarget() {
    List.SetSize(48, 48);
    List.SetColorDepth(cd32Bit);
    TBitmap glyph(48, 48);
    glyph.SetPixelFormat(pf32bit);
    glyph.SetAlphaFormat(afPremultiplied);
    for (int y = 6; y < 42; ++y)
      for (int x = 6; x < 42; ++x) glyph.ScanLine(y)[x] = (x + y) % 7 ? 0xFF3070D0u : 0x80183868u;
    List.Add(&glyph, nullptr);
  }
};
}  // namespace

// At 26, 26 the 48-pixel image spans 26 to 73, inside the 100 x 100 bitmap.
static void BM_DrawImage48(benchmark::State& state) {
  TImageTarget t;
  for (auto _ : state) {
    t.List.Draw(t.Bitmap.Canvas(), 26, 26, 0, true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImage48);

static void BM_DrawImageWithGlowUncached(benchmark::State& state) {
  TImageTarget t;
  SetGlowCacheCapacity(0);
  for (auto _ : state) {
    DrawImageWithGlow(t.Bitmap.Canvas(), 26, 26, &t.List, 0, 0, clHighlight, 7, 255);
    benchmark::ClobberMemory();
  }
  SetGlowCacheCapacity(size_t{4} << 20);
}
BENCHMARK(BM_DrawImageWithGlowUncached);
KV_BASELINE(BM_DrawImageWithGlowUncached, BM_DrawImage48);

static void BM_DrawImageWithGlowCached(benchmark::State& state) {
  TImageTarget t;
  // No draw precedes the loop, so the first iteration fills the cache and later ones hit it.
  ClearGlowCache();
  for (auto _ : state) {
    DrawImageWithGlow(t.Bitmap.Canvas(), 26, 26, &t.List, 0, 0, clHighlight, 7, 255);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImageWithGlowCached);
KV_BASELINE(BM_DrawImageWithGlowCached, BM_DrawImage48);
