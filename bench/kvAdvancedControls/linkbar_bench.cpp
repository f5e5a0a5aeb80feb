// A link bar with 100 and with 1,000,000 entries scrolled to the middle: a repaint and a
// hit-test of the rows that show cost the same (the bar finds them by halving); and filling
// 100,000 entries inside the update bracket, beside filling a plain vector of strings.
#include <string>
#include <vector>

#include "bench.h"
#include "kv/kvAdvancedControls/kvLinkBar.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
// Each TBarForm starts a fresh headless window system and builds a 201 x 438 link bar with Count
// entries, where entries 0, 8, 16 and so on are headers captioned "Group". It then shows the form
// and scrolls the bar to the middle.
struct TBarForm {
  TForm* Form = nullptr;
  TkvLinkBar* Bar = nullptr;
  explicit TBarForm(int Count) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 500);
    Bar = New<TkvLinkBar>(Form);
    Bar->SetParent(Form);
    Bar->SetBounds(0, 0, 201, 438);
    // The bar's bracket is opened before the collection's and closed after it, so all the Add
    // calls run inside both.
    Bar->BeginUpdateItems();
    Bar->Items()->BeginUpdate();
    for (int i = 0; i < Count; ++i) {
      TkvLinkBarItem* item = Bar->Items()->Add();
      item->SetHeader(i % 8 == 0);
      item->SetCaption(i % 8 == 0 ? "Group" : "Entry");
    }
    Bar->Items()->EndUpdate();
    Bar->EndUpdateItems();
    Form->Show();
    Application->ProcessMessages();
    // Half the maximum offset puts the rows that show far from both ends when there are 1,000,000
    // entries.
    Bar->Scroll(Bar->MaxScrollOffset() / 2);
    Application->ProcessMessages();
  }
  // The form owns the bar, so freeing it frees both. The following ProcessMessages drains what the
  // teardown posted.
  ~TBarForm() {
    Free(Form);
    Application->ProcessMessages();
  }
};

void PaintAndHitTest(benchmark::State& state, int Count) {
  TBarForm f(Count);
  int y = 10;
  for (auto _ : state) {
    f.Bar->RePaintControl();
    GdiFlush();
    // The probe stays at x = 100, inside the 201-wide bar. Each step adds 7 to y and wraps it:
    // from 10 it goes 17, 24, and so on up to 402, which turns into 9. So y always lies in 7..406,
    // within the bar's 438 height.
    benchmark::DoNotOptimize(f.Bar->ItemAtPos(100, y));
    y = y % 400 + 7;
  }
}
}  // namespace

static void BM_LinkBarPaintAndHitTest100(benchmark::State& state) { PaintAndHitTest(state, 100); }
static void BM_LinkBarPaintAndHitTest1000000(benchmark::State& state) { PaintAndHitTest(state, 1000000); }
BENCHMARK(BM_LinkBarPaintAndHitTest100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkBarPaintAndHitTest1000000)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_LinkBarPaintAndHitTest1000000, BM_LinkBarPaintAndHitTest100);

static void BM_FillVectorOf100000Strings(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> v;
    // No reserve is made, so the vector's growth reallocations are part of this baseline.
    for (int i = 0; i < 100000; ++i) v.emplace_back("Entry");
    benchmark::DoNotOptimize(v.data());
  }
}

static void BM_LinkBarFill100000(benchmark::State& state) {
  // The bar starts empty. Clear runs with the timer paused, so each iteration fills 100,000
  // entries into an empty bar and only the fill is timed.
  TBarForm f(0);
  for (auto _ : state) {
    f.Bar->BeginUpdateItems();
    f.Bar->Items()->BeginUpdate();
    for (int i = 0; i < 100000; ++i) f.Bar->Items()->Add()->SetCaption("Entry");
    f.Bar->Items()->EndUpdate();
    f.Bar->EndUpdateItems();
    state.PauseTiming();
    f.Bar->Items()->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillVectorOf100000Strings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkBarFill100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_LinkBarFill100000, BM_FillVectorOf100000Strings);
