// Costs that must not grow faster than the work: a sorted list box filled with 100,000 strings
// one by one (beside sorting the same strings in a vector), a memo without a window filled
// line by line (beside joining the lines into one text), a tree node opened onto 100,000
// children filled as it opens (under 100 ms; the same with a million rows already showing
// beside it as the baseline).
#include <algorithm>
#include <random>
#include <vector>

#include "bench.h"
#include "bench/widgets/benchform.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
// 100,000 texts in a shuffled but fixed order.
const std::vector<String>& ShuffledTexts() {
  static const std::vector<String> texts = [] {
    std::vector<String> t;
    for (int i = 0; i < 100000; ++i) t.push_back("Entry " + IntToStr(i * 7919 % 100003) + " of the sorted list");
    std::shuffle(t.begin(), t.end(), std::mt19937(5));
    return t;
  }();
  return texts;
}
}  // namespace

// What sorting the strings costs at least: the same comparison over a copy of them.
static void BM_VectorSort_100000(benchmark::State& state) {
  const std::vector<String>& texts = ShuffledTexts();
  for (auto _ : state) {
    std::vector<String> v = texts;
    std::stable_sort(v.begin(), v.end(), [](const String& a, const String& b) { return CompareText(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_VectorSort_100000)->Unit(benchmark::kMillisecond);

// Target: within 3x the sort.
static void BM_SortedListBoxFill_100000(benchmark::State& state) {
  widgetsbench::FillListBox(state, true, ShuffledTexts(), [&](TListBox* l) {
    if (l->Count() != 100000 || CompareText(l->Items()->Strings(0), l->Items()->Strings(1)) > 0)
      state.SkipWithError("the list was not filled in order");
  });
}
BENCHMARK(BM_SortedListBoxFill_100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_SortedListBoxFill_100000, BM_VectorSort_100000);

// The same before the list box has a window (its items wait in the control).
static void BM_SortedListBoxFillNoWindow_100000(benchmark::State& state) {
  widgetsbench::Setup();
  const std::vector<String>& texts = ShuffledTexts();
  for (auto _ : state) {
    auto* l = New<TListBox>(nullptr);
    l->SetSorted(true);
    l->Items()->BeginUpdate();
    for (const String& s : texts) l->Items()->Add(s);
    l->Items()->EndUpdate();
    benchmark::DoNotOptimize(l->Count());
    state.PauseTiming();
    Free(l);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SortedListBoxFillNoWindow_100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_SortedListBoxFillNoWindow_100000, BM_VectorSort_100000);

namespace {
const std::vector<String>& MemoLines() {
  static const std::vector<String> lines = [] {
    std::vector<String> t;
    for (int i = 0; i < 100000; ++i) t.push_back("Line " + IntToStr(i) + " of a memo filled before it shows");
    return t;
  }();
  return lines;
}
}  // namespace

// What any fill costs at least: the lines joined into one text.
static void BM_JoinLines_100000(benchmark::State& state) {
  const std::vector<String>& lines = MemoLines();
  for (auto _ : state) {
    String text;
    for (const String& s : lines) {
      text += s;
      text += '\n';
    }
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_JoinLines_100000)->Unit(benchmark::kMillisecond);

// Target: within 3x the join.
static void BM_MemoFillNoWindow_100000(benchmark::State& state) {
  widgetsbench::Setup();
  const std::vector<String>& lines = MemoLines();
  for (auto _ : state) {
    state.PauseTiming();
    auto* m = New<TMemo>(nullptr);
    state.ResumeTiming();
    m->Lines()->BeginUpdate();
    for (const String& s : lines) m->Lines()->Add(s);
    m->Lines()->EndUpdate();
    benchmark::DoNotOptimize(m->Lines()->Count());
    state.PauseTiming();
    if (m->Lines()->Count() != 100000) state.SkipWithError("the memo was not filled");
    Free(m);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MemoFillNoWindow_100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_MemoFillNoWindow_100000, BM_JoinLines_100000);

namespace {
// A node that fills its 100,000 children when it opens, with Shown rows already showing
// beside it (roots of 999 open children each), scrolled to the node; each run opens the node
// and paints, then (untimed) closes it and takes the children away again.
void TreeExpand(benchmark::State& state, int Shown) {
  TForm* f = widgetsbench::MakeForm();
  f->Show();
  auto* t = New<TTreeView>(f);
  t->SetParent(f);
  t->SetBounds(10, 10, 400, 400);
  TTreeNodes* items = t->Items();
  items->BeginUpdate();
  for (int r = 0; r < Shown / 1000; ++r) {
    TTreeNode* root = items->Add(nullptr, "Root " + IntToStr(r));
    for (int c = 0; c < 999; ++c) items->AddChild(root, "Child " + IntToStr(c));
    root->Expand(false);
  }
  TTreeNode* lazy = items->Add(nullptr, "Folder that fills as it opens");
  lazy->SetHasChildren(true);
  for (int r = 0; r < Shown / 1000; ++r) items->Add(nullptr, "After " + IntToStr(r));
  items->EndUpdate();
  std::vector<String> names;
  for (int i = 0; i < 100000; ++i) names.push_back("File " + IntToStr(i));
  t->OnExpanding = [&](TObject*, TTreeNode* n, bool&) {
    if (n != lazy || n->GetFirstChild()) return;
    items->BeginUpdate();
    for (const String& s : names) items->AddChild(n, s);
    items->EndUpdate();
  };
  t->SetTopItem(lazy);
  HWND h = t->Handle();
  Application->ProcessMessages();
  for (auto _ : state) {
    lazy->Expand(false);
    UpdateWindow(h);
    state.PauseTiming();
    if (lazy->Count() != 100000 || !lazy->Expanded()) state.SkipWithError("the node did not open");
    items->BeginUpdate();
    lazy->Collapse(false);
    lazy->DeleteChildren();
    lazy->SetHasChildren(true);
    items->EndUpdate();
    UpdateWindow(h);
    state.ResumeTiming();
  }
  Free(f);
}
}  // namespace

// Target: under 100 ms, and the same with a million rows showing.
static void BM_TreeExpand100000_Alone(benchmark::State& state) { TreeExpand(state, 0); }
static void BM_TreeExpand100000_Beside1000000Rows(benchmark::State& state) { TreeExpand(state, 1000000); }
BENCHMARK(BM_TreeExpand100000_Alone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpand100000_Beside1000000Rows)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_TreeExpand100000_Beside1000000Rows, BM_TreeExpand100000_Alone);
