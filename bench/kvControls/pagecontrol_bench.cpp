// The page control of the demonstration page (331 x 129, five pages, close buttons) on the
// headless back end: a full repaint of the strip and pane (BM_kvPageControlRepaint), the
// repaint of one tab (BM_kvPageControlTabRepaint) and the pointer moving from one tab onto the
// next (BM_kvPageControlHotTab: the two tabs whose hot state changes repaint), beside the
// framework's own page control of the same size and pages painting itself (BM_PageControlRepaint)
// and a copy of the control's pixels (BM_Copy331x129) in the same run.
#include "bench.h"
#include "kv/kvControls/kvPageControl.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/blit.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
template <class PC, class Sheet>
struct TPagesScene {
  TForm* Form = nullptr;
  PC* Pages = nullptr;
  TPagesScene() {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1024, 768);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
    Pages = New<PC>(Form);
    Pages->SetParent(Form);
    Pages->SetBounds(9, 67, 331, 129);
    Pages->SetTabHeight(30);
    for (int i = 0; i < 5; ++i) {
      auto* sheet = New<Sheet>(Form);
      sheet->SetPageControl(Pages);
      sheet->SetCaption("kvTabSheet" + IntToStr(i + 1));
    }
    Form->Show();
    Application->ProcessMessages();
  }
  ~TPagesScene() {
    Free(Form);
    Application->ProcessMessages();
  }
};
// The library's page control as the demonstration shows it: with close buttons.
struct TkvScene : TPagesScene<TkvPageControl, TkvTabSheet> {
  TkvScene() {
    Pages->SetShowCloseButtons(true);
    Application->ProcessMessages();
  }
};
using TFrameworkScene = TPagesScene<TPageControl, TTabSheet>;
}  // namespace

static void BM_Copy331x129(benchmark::State& state) {
  TBitmap a(331, 129), b(331, 129);
  HDC dst = a.Canvas()->Handle(), src = b.Canvas()->Handle();
  for (auto _ : state) {
    BitBlt(dst, 0, 0, 331, 129, src, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}

static void BM_PageControlRepaint(benchmark::State& state) {
  TFrameworkScene scene;
  HWND wnd = scene.Pages->Handle();
  for (auto _ : state) {
    InvalidateRect(wnd, nullptr, true);
    UpdateWindow(wnd);
  }
}

static void BM_kvPageControlRepaint(benchmark::State& state) {
  TkvScene scene;
  HWND wnd = scene.Pages->Handle();
  for (auto _ : state) {
    InvalidateRect(wnd, nullptr, true);
    UpdateWindow(wnd);
  }
}

static void BM_kvPageControlHotTab(benchmark::State& state) {
  TkvScene scene;
  const TRect a = scene.Pages->TabRect(1), b = scene.Pages->TabRect(2);
  const TPoint pa = scene.Pages->ClientToScreen(TPoint(a.Left + 4, a.Top + a.Height() / 2));
  const TPoint pb = scene.Pages->ClientToScreen(TPoint(b.Left + 4, b.Top + b.Height() / 2));
  bool first = true;
  for (auto _ : state) {
    const TPoint p = first ? pa : pb;
    first = !first;
    Headless::MouseMove(p.X, p.Y);
    Application->ProcessMessages();
  }
  if (scene.Pages->ActiveTabIndex() < 0) state.SkipWithError("no hot tab");
}

// One tab as RedrawTab invalidates it, painted.
static void BM_kvPageControlTabRepaint(benchmark::State& state) {
  TkvScene scene;
  HWND wnd = scene.Pages->Handle();
  for (auto _ : state) {
    scene.Pages->RedrawTab(2);
    UpdateWindow(wnd);
  }
}

BENCHMARK(BM_Copy331x129);
BENCHMARK(BM_PageControlRepaint);
BENCHMARK(BM_kvPageControlRepaint);
BENCHMARK(BM_kvPageControlTabRepaint);
BENCHMARK(BM_kvPageControlHotTab);
KV_BASELINE(BM_PageControlRepaint, BM_Copy331x129);
KV_BASELINE(BM_kvPageControlRepaint, BM_PageControlRepaint);
KV_BASELINE(BM_kvPageControlTabRepaint, BM_kvPageControlRepaint);
// A hover costs at most a third of the control's full repaint.
KV_BASELINE(BM_kvPageControlHotTab, BM_kvPageControlRepaint);
