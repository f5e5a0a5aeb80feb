// An advanced list box with 100 and with 1,000,000 rows (titles, details, a header every eight
// rows) scrolled to the middle: a repaint and a hit-test of the rows that show cost the same
// (the list finds them by halving); and filling 100,000 rows inside the update bracket, beside
// filling a plain vector of strings (BM_FillVectorOf100000Strings, linkbar_bench.cpp).
#include "bench.h"
#include "kv/kvAdvancedControls/kvAdvancedListBox.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
struct TListForm {
  TForm* Form = nullptr;
  TkvAdvancedListBox* List = nullptr;
  // Each construction shuts the window system down and starts it again on the headless backend, so
  // each benchmark starts fresh.
  explicit TListForm(int Count) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 400);
    List = New<TkvAdvancedListBox>(Form);
    List->SetParent(Form);
    List->SetBounds(12, 12, 248, 308);
    List->SetItemHeight(50);
    List->SetShowItemDetails(true);
    List->SetShowLines(true);
    List->SetAlternateRow(true);
    List->BeginUpdateItems();
    List->Items()->BeginUpdate();
    // Every eighth row is a header captioned "Group"; the others get a title and a detail. For
    // 1,000,000 rows that is 125,000 headers.
    for (int i = 0; i < Count; ++i) {
      TkvAdvancedListItem* item = List->Items()->Add();
      item->SetHeader(i % 8 == 0);
      item->SetCaption(i % 8 == 0 ? "Group" : "Row");
      if (i % 8 != 0) {
        item->SetTitle("Title");
        item->SetDetail("Detail");
      }
    }
    List->Items()->EndUpdate();
    List->EndUpdateItems();
    Form->Show();
    Application->ProcessMessages();
    // Scrolls halfway down and selects the row under (100, 100), then drains messages so that
    // repaint falls outside timing.
    List->Scroll(List->MaxScrollOffset() / 2);
    List->SelectItem(List->ItemAtPos(100, 100));
    Application->ProcessMessages();
  }
  ~TListForm() {
    Free(Form);
    // Drains the messages left by freeing the form before the next construction shuts the window
    // system down.
    Application->ProcessMessages();
  }
};

void PaintAndHitTest(benchmark::State& state, int Count) {
  TListForm f(Count);
  int y = 10;
  for (auto _ : state) {
    f.List->RePaintControl();
    // Flushes the drawing inside the timed region.
    GdiFlush();
    benchmark::DoNotOptimize(f.List->ItemAtPos(100, y));
    // y steps by 7 and wraps: 10, 17, ..., 297, 304, then 11, 18, ..., so the hit-test points stay
    // within the list's 308-pixel height.
    y = y % 300 + 7;
  }
}
}  // namespace

static void BM_AdvancedListBoxPaintAndHitTest100(benchmark::State& state) { PaintAndHitTest(state, 100); }
static void BM_AdvancedListBoxPaintAndHitTest1000000(benchmark::State& state) { PaintAndHitTest(state, 1000000); }
BENCHMARK(BM_AdvancedListBoxPaintAndHitTest100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvancedListBoxPaintAndHitTest1000000)->Unit(benchmark::kMicrosecond);
// The million-row case is reported beside the 100-row case.
KV_BASELINE(BM_AdvancedListBoxPaintAndHitTest1000000, BM_AdvancedListBoxPaintAndHitTest100);

static void BM_AdvancedListBoxFill100000(benchmark::State& state) {
  // Starts with an empty list; only the timed fill adds rows.
  TListForm f(0);
  for (auto _ : state) {
    f.List->BeginUpdateItems();
    f.List->Items()->BeginUpdate();
    for (int i = 0; i < 100000; ++i) f.List->Items()->Add()->SetCaption("Entry");
    f.List->Items()->EndUpdate();
    f.List->EndUpdateItems();
    // Clearing is left out of the timing, and each iteration fills the list from empty.
    state.PauseTiming();
    f.List->Items()->Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AdvancedListBoxFill100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_AdvancedListBoxFill100000, BM_FillVectorOf100000Strings);
