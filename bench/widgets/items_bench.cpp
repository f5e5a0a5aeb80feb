// Item widgets: painting and hit-testing the rows that show must cost the same with a hundred
// items as with a million (each candidate beside the 100-item run as its baseline: a list box,
// a combo box's dropped-down list, a tree, an owner-data list view), and
// filling a list box with 100,000 strings inside BeginUpdate / EndUpdate stays under 50 ms
// (beside filling a vector with the same strings).
#include <vector>

#include "bench.h"
#include "bench/widgets/benchform.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
TForm* MakeForm() {
  TForm* f = widgetsbench::MakeForm();
  f->Show();
  return f;
}

String ItemText(int i) { return "Item number " + IntToStr(i) + " of the list"; }

// A hit test of each row a list window shows.
int HitListRows(HWND List) {
  int ih = static_cast<int>(SendMessage(List, LB_GETITEMHEIGHT, 0, 0));
  int rows = static_cast<int>(SendMessage(List, LB_GETLISTBOXINFO, 0, 0));
  int found = 0;
  for (int r = 0; r < rows; ++r) found += Low32(SendMessage(List, LB_ITEMFROMPOINT, 0, PointToLParam(TPoint(20, r * ih + 2))));
  return found;
}

// One repaint of the rows that show (the middle of the list) and a hit test of each of them.
template <class Prepare>
void PaintAndHitTest(benchmark::State& state, HWND h, Prepare&& hitTest) {
  Application->ProcessMessages();
  for (auto _ : state) {
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
    hitTest();
  }
}

void ListBoxPaint(benchmark::State& state, int count) {
  TForm* f = MakeForm();
  auto* l = New<TListBox>(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 400, 400);
  l->Items()->BeginUpdate();
  for (int i = 0; i < count; ++i) l->Items()->Add(ItemText(i));
  l->Items()->EndUpdate();
  l->SetTopIndex(count / 2 - 5);
  l->SetItemIndex(count / 2);
  int found = 0;
  PaintAndHitTest(state, l->Handle(), [&] { found += HitListRows(l->Handle()); });
  benchmark::DoNotOptimize(found);
  Free(f);
}

// The same in a combo box's list, dropped down in the middle of its items.
void ComboPaint(benchmark::State& state, int count) {
  TForm* f = MakeForm();
  auto* c = New<TComboBox>(f);
  c->SetParent(f);
  c->SetBounds(10, 10, 300, 21);
  c->SetStyle(csDropDownList);
  c->SetDropDownCount(20);
  c->Items()->BeginUpdate();
  for (int i = 0; i < count; ++i) c->Items()->Add(ItemText(i));
  c->Items()->EndUpdate();
  c->SetItemIndex(count / 2);
  c->SetDroppedDown(true);
  int found = 0;
  PaintAndHitTest(state, c->ListHandle(), [&] { found += HitListRows(c->ListHandle()); });
  benchmark::DoNotOptimize(found);
  c->SetDroppedDown(false);
  Free(f);
}
}  // namespace

static void BM_ListBoxPaintHit_100(benchmark::State& state) { ListBoxPaint(state, 100); }
static void BM_ListBoxPaintHit_1000000(benchmark::State& state) { ListBoxPaint(state, 1000000); }
BENCHMARK(BM_ListBoxPaintHit_100);
BENCHMARK(BM_ListBoxPaintHit_1000000);
KV_BASELINE(BM_ListBoxPaintHit_1000000, BM_ListBoxPaintHit_100);

static void BM_ComboListPaintHit_100(benchmark::State& state) { ComboPaint(state, 100); }
static void BM_ComboListPaintHit_1000000(benchmark::State& state) { ComboPaint(state, 1000000); }
BENCHMARK(BM_ComboListPaintHit_100);
BENCHMARK(BM_ComboListPaintHit_1000000);
KV_BASELINE(BM_ComboListPaintHit_1000000, BM_ComboListPaintHit_100);

namespace {
// A tree with every node expanded: roots of 999 children (or 100 roots alone), scrolled to the middle.
void TreePaint(benchmark::State& state, int count) {
  TForm* f = MakeForm();
  auto* t = New<TTreeView>(f);
  t->SetParent(f);
  t->SetBounds(10, 10, 400, 400);
  TTreeNodes* items = t->Items();
  items->BeginUpdate();
  if (count <= 1000) {
    for (int i = 0; i < count; ++i) items->Add(nullptr, ItemText(i));
  } else {
    for (int r = 0; r < count / 1000; ++r) {
      TTreeNode* root = items->Add(nullptr, ItemText(r));
      for (int c = 0; c < 999; ++c) items->AddChild(root, ItemText(c));
      root->Expand(false);
    }
  }
  items->EndUpdate();
  t->SetTopItem(items->Item(items->Count() / 2));
  HWND h = t->Handle();
  int rows = static_cast<int>(SendMessage(h, TVM_GETVISIBLECOUNT, 0, 0));
  int ih = static_cast<int>(SendMessage(h, TVM_GETITEMHEIGHT, 0, 0));
  LRESULT found = 0;
  PaintAndHitTest(state, h, [&] {
    for (int r = 0; r < rows; ++r) {
      TVHITTESTINFO info;
      info.pt = TPoint(60, r * ih + 2);
      found += SendMessage(h, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    }
  });
  benchmark::DoNotOptimize(found);
  Free(f);
}
}  // namespace

static void BM_TreePaintHit_100(benchmark::State& state) { TreePaint(state, 100); }
static void BM_TreePaintHit_1000000(benchmark::State& state) { TreePaint(state, 1000000); }
BENCHMARK(BM_TreePaintHit_100);
BENCHMARK(BM_TreePaintHit_1000000);
KV_BASELINE(BM_TreePaintHit_1000000, BM_TreePaintHit_100);

namespace {
// An owner-data list view in the report view with three columns, scrolled to the middle; OnData
// fills each item it is asked for.
void OwnerDataPaint(benchmark::State& state, int count) {
  TForm* f = MakeForm();
  auto* l = New<TListView>(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 400, 400);
  l->SetViewStyle(vsReport);
  for (const char* c : {"Name", "Size", "Kind"}) l->Columns()->Add()->SetCaption(c);
  l->SetOwnerData(true);
  l->OnData = [](TObject*, TListItem* it) {
    it->SetCaption(ItemText(it->Index()));
    it->SubItems()->Add(IntToStr(it->Index() * 3) + " KB");
    it->SubItems()->Add("Document");
  };
  l->Items()->SetCount(count);
  Application->ProcessMessages();
  int rh = l->Items()->Item(1)->DisplayRect(drBounds).Top - l->Items()->Item(0)->DisplayRect(drBounds).Top;
  l->Scroll(0, (count / 2) * rh);
  HWND h = l->Handle();
  int rows = l->VisibleRowCount();
  TRect first = l->TopItem()->DisplayRect(drLabel);
  LRESULT found = 0;
  PaintAndHitTest(state, h, [&] {
    for (int r = 0; r < rows; ++r) {
      LVHITTESTINFO info;
      info.pt = TPoint(first.Left + 5, first.Top + r * rh + 2);
      found += SendMessage(h, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    }
  });
  benchmark::DoNotOptimize(found);
  Free(f);
}
}  // namespace

static void BM_OwnerDataListPaintHit_100(benchmark::State& state) { OwnerDataPaint(state, 100); }
static void BM_OwnerDataListPaintHit_1000000(benchmark::State& state) { OwnerDataPaint(state, 1000000); }
BENCHMARK(BM_OwnerDataListPaintHit_100);
BENCHMARK(BM_OwnerDataListPaintHit_1000000);
KV_BASELINE(BM_OwnerDataListPaintHit_1000000, BM_OwnerDataListPaintHit_100);

// What any fill costs at least: the same strings made and stored.
static void BM_VectorFill_100000(benchmark::State& state) {
  std::vector<String> texts;
  for (int i = 0; i < 100000; ++i) texts.push_back(ItemText(i));
  for (auto _ : state) {
    std::vector<String> v;
    for (const String& s : texts) v.push_back(s);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_VectorFill_100000)->Unit(benchmark::kMillisecond);

// Target: under 50 ms.
static void BM_ListBoxFill_100000(benchmark::State& state) {
  std::vector<String> texts;
  for (int i = 0; i < 100000; ++i) texts.push_back(ItemText(i));
  widgetsbench::FillListBox(state, false, texts, [&](TListBox* l) {
    if (l->Count() != 100000) state.SkipWithError("the list was not filled");
  });
}
BENCHMARK(BM_ListBoxFill_100000)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_ListBoxFill_100000, BM_VectorFill_100000);
