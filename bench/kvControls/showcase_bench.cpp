// The showcase window (1000 x 664: panels of every kind, nested transparent panels over a
// tiled wallpaper, group boxes, glowing labels) repainted in full in each of the six looks,
// present included, beside a copy of the window's frame; and the hover of one of its buttons,
// warm and back to back (the pointer in, then out), beside a copy of the button's pixels.
#include <cstring>

#include "bench.h"
#include "platform/controls/application.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/blit.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"
#include "tools/showcase/showcaseform.h"

using namespace kalvora;

namespace {
struct TShowcase {
  TShowcaseForm* Form = nullptr;
  explicit TShowcase(const TLook& Look) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Application->CreateForm(Form);
    Form->ApplyLook(Look);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TShowcase() {
    Form->ApplyLook(Looks().front());
    Free(Form);
    Application->ProcessMessages();
  }
  void FullRepaint() const {
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
  }
};

// A copy of a block of W x H pixels between two bitmaps.
void CopyBlock(benchmark::State& state, int W, int H) {
  TBitmap from, to;
  from.SetSize(W, H);
  to.SetSize(W, H);
  for (auto _ : state) {
    BitBlt(to.Canvas()->Handle(), 0, 0, W, H, from.Canvas()->Handle(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
}  // namespace

static void BM_ShowcaseFrameCopy(benchmark::State& state) { CopyBlock(state, 1000, 664); }

static void BM_ShowcaseFullRepaint(benchmark::State& state) {
  const TLook& look = Looks()[static_cast<size_t>(state.range(0))];
  state.SetLabel(look.Key);
  TShowcase s(look);
  s.FullRepaint();  // warm: pictures scaled, glows and text layouts cached
  for (auto _ : state) s.FullRepaint();
}

static void BM_ButtonPixelsCopy(benchmark::State& state) { CopyBlock(state, 100, 35); }

static void BM_ShowcaseButtonHover(benchmark::State& state) {
  const TLook& look = Looks()[static_cast<size_t>(state.range(0))];
  state.SetLabel(look.Key);
  TShowcase s(look);
  TControl* button = s.Form->LookGlossy;
  const TPoint in = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() / 2));
  const TPoint out = button->ClientToScreen(TPoint(button->Width() / 2, button->Height() + 30));
  Headless::MouseMove(in.X, in.Y);
  Headless::MouseMove(out.X, out.Y);
  for (auto _ : state) {
    Headless::MouseMove(in.X, in.Y);
    Headless::MouseMove(out.X, out.Y);
  }
}

BENCHMARK(BM_ShowcaseFrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowcaseFullRepaint)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonPixelsCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowcaseButtonHover)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ShowcaseFullRepaint, BM_ShowcaseFrameCopy);
KV_BASELINE(BM_ShowcaseButtonHover, BM_ButtonPixelsCopy);
