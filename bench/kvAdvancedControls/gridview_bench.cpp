// The cells controls with 100 and with 1,000,000 cells: a grid view (60 x 60 cells, a header
// every 1,000 cells) and a horizontal list (cells of 80) scrolled to the middle, where a repaint
// and a hit-test of the cells that show cost the same whatever the number of cells; and the
// grid's layout after a change of its width (the column count changes) with the scroll range
// asked again, which is a pass over the headers only.
#include <type_traits>

#include "bench.h"
#include "kv/kvAdvancedControls/kvGridView.h"
#include "kv/kvAdvancedControls/kvHorzListBox.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
template <class Control>
struct TCellsForm {
  TForm* Form = nullptr;
  Control* Cells = nullptr;
  explicit TCellsForm(int Count) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 400);
    Cells = New<Control>(Form);
    Cells->SetParent(Form);
    Cells->BeginUpdateItems();
    Cells->Items()->BeginUpdate();
    for (int i = 0; i < Count; ++i) {
      auto* item = Cells->Items()->Add();
      item->SetCaption("Cell");
      item->SetImageIndex(i % 10);
      if constexpr (std::is_same_v<Control, TkvGridView>)
        if (i % 1000 == 0) item->SetHeader(true);
    }
    Cells->Items()->EndUpdate();
    Cells->EndUpdateItems();
    if constexpr (std::is_same_v<Control, TkvGridView>) {
      Cells->SetBounds(6, 8, 235, 225);
      Cells->SetItemWidth(60);
      Cells->SetItemHeight(60);
    } else {
      Cells->SetBounds(6, 8, 295, 100);
      Cells->SetItemWidth(80);
    }
    Form->Show();
    Application->ProcessMessages();
    Cells->Scroll(Cells->MaxScrollOffset() / 2);
    Cells->SelectItem(Cells->ItemAtPos(70, 70));
    Application->ProcessMessages();
  }
  ~TCellsForm() {
    Free(Form);
    Application->ProcessMessages();
  }
};

template <class Control>
void PaintAndHitTest(benchmark::State& state, int Count) {
  TCellsForm<Control> f(Count);
  int x = 10, y = 10;
  for (auto _ : state) {
    f.Cells->RePaintControl();
    GdiFlush();
    benchmark::DoNotOptimize(f.Cells->ItemAtPos(x, y));
    x = x % 200 + 7;
    y = y % 80 + 5;
  }
}
}  // namespace

static void BM_GridViewPaintAndHitTest100(benchmark::State& state) { PaintAndHitTest<TkvGridView>(state, 100); }
static void BM_GridViewPaintAndHitTest1000000(benchmark::State& state) {
  PaintAndHitTest<TkvGridView>(state, 1000000);
}
BENCHMARK(BM_GridViewPaintAndHitTest100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridViewPaintAndHitTest1000000)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_GridViewPaintAndHitTest1000000, BM_GridViewPaintAndHitTest100);

static void BM_HorzListBoxPaintAndHitTest100(benchmark::State& state) {
  PaintAndHitTest<TkvHorzListBox>(state, 100);
}
static void BM_HorzListBoxPaintAndHitTest1000000(benchmark::State& state) {
  PaintAndHitTest<TkvHorzListBox>(state, 1000000);
}
BENCHMARK(BM_HorzListBoxPaintAndHitTest100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HorzListBoxPaintAndHitTest1000000)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_HorzListBoxPaintAndHitTest1000000, BM_HorzListBoxPaintAndHitTest100);

// The width goes from three columns to four and back; the bar's range and the last cell's place
// are asked each time (target: under 50 ms).
static void BM_GridViewLayoutAfterWidthChange1000000(benchmark::State& state) {
  TCellsForm<TkvGridView> f(1000000);
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    f.Cells->SetBounds(6, 8, wide ? 300 : 235, 225);
    int mn, mx, page, pos;
    f.Cells->GetScrollInfo(mn, mx, page, pos);
    benchmark::DoNotOptimize(mx);
    benchmark::DoNotOptimize(f.Cells->ItemRect(999999));
  }
}
BENCHMARK(BM_GridViewLayoutAfterWidthChange1000000)->Unit(benchmark::kMillisecond);
