// A buttons bar whose first section holds 10, 100 or 1,000 items. Scrolling by one item (down
// and back, with the paint) costs the same with 1,000 items as with 10: it shows one button,
// hides one and lays out those that show. Opening the section (and closing it again) makes and
// frees a button per item, so it is linear: 1,000 items cost about ten times 100.
#include "bench.h"
#include "kv/kvAdvancedControls/kvButtonsBar.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
struct TBarForm {
  TForm* Form = nullptr;
  TkvButtonsBar* Bar = nullptr;
  explicit TBarForm(int Count) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 420);
    Bar = New<TkvButtonsBar>(Form);
    Bar->SetBounds(0, 0, 169, 353);
    Bar->SetParent(Form);
    Bar->Sections()->BeginUpdate();
    for (int s = 0; s < 2; ++s) {
      TkvButtonBarSection* section = Bar->Sections()->Add();
      section->SetCaption("Section");
      for (int i = 0; i < (s == 0 ? Count : 1); ++i) section->Items()->Add()->SetCaption("Item");
    }
    Bar->Sections()->EndUpdate();
    Form->Show();
    Application->ProcessMessages();
  }
  ~TBarForm() {
    Free(Form);
    Application->ProcessMessages();
  }
};

void Scroll(benchmark::State& state, int Count) {
  TBarForm f(Count);
  for (auto _ : state) {
    f.Bar->ScrollDown();
    Application->ProcessMessages();
    f.Bar->ScrollUp();
    Application->ProcessMessages();
    GdiFlush();
  }
}

void Open(benchmark::State& state, int Count) {
  TBarForm f(Count);
  for (auto _ : state) {
    f.Bar->SetSectionIndex(1);
    f.Bar->SetSectionIndex(0);
    Application->ProcessMessages();
  }
}
}  // namespace

static void BM_ButtonsBarScroll10(benchmark::State& state) { Scroll(state, 10); }
static void BM_ButtonsBarScroll1000(benchmark::State& state) { Scroll(state, 1000); }
BENCHMARK(BM_ButtonsBarScroll10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonsBarScroll1000)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ButtonsBarScroll1000, BM_ButtonsBarScroll10);

static void BM_ButtonsBarOpen10(benchmark::State& state) { Open(state, 10); }
static void BM_ButtonsBarOpen100(benchmark::State& state) { Open(state, 100); }
static void BM_ButtonsBarOpen1000(benchmark::State& state) { Open(state, 1000); }
BENCHMARK(BM_ButtonsBarOpen10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonsBarOpen100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonsBarOpen1000)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ButtonsBarOpen1000, BM_ButtonsBarOpen100);
KV_BASELINE(BM_ButtonsBarOpen100, BM_ButtonsBarOpen10);
