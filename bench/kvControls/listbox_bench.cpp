// A styled list box with titles and images: repainting the rows that show (bold title, wrapped
// text, image, separator lines, the styled selection) costs the same with a million items as
// with a hundred (BM_kvListBoxPaint_1000000 beside BM_kvListBoxPaint_100 in the same run).
#include "bench.h"
#include "kv/kvControls/kvListBoxes.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
// Builds a fresh headless window system, a 193 x 440 list of count items in 60-pixel rows, and
// four solid images. It then paints the rows around the middle of the list once per iteration.
void ListBoxPaint(benchmark::State& state, int count) {
  ShutdownWindowSystem();
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1280, 800);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 500);
  auto* images = New<TImageList>(form);
  images->SetSize(32, 32);
  // Each colour fills a local 32 x 32 bitmap that is added to the list as one image.
  for (TColor c : {clRed, clGreen, clBlue, clNavy}) {
    TBitmap b(32, 32);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 32, 32));
    images->Add(&b, nullptr);
  }
  auto* list = New<TkvListBox>(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 193, 440);
  list->SetItemHeight(60);
  list->SetImages(images);
  list->SetImageIndex(-1);
  list->SetTitleDivider("@");
  list->SetWordBreak(true);
  list->SetShowLines(true);
  // The handler chooses each row's image from its index. For example, item 7 gets image 3.
  list->OnGetDrawItemParams = [](int Index, TOwnerDrawState, TCanvas*, TCustomImageList*&, int& Image) { Image = Index % 4; };
  list->Items()->BeginUpdate();
  // The item text puts "@" between the title part and the body, as in "Title5@Item number 5 with a
  // text that wraps".
  for (int i = 0; i < count; ++i) list->Items()->Add("Title" + IntToStr(i) + "@Item number " + IntToStr(i) + " with a text that wraps");
  list->Items()->EndUpdate();
  form->Show();
  // With count 100 the top row is item 47 and the selection is item 50, the fourth row. About 7
  // rows of 60 fit in 440, so the selected row shows at both sizes.
  list->SetTopIndex(count / 2 - 3);
  list->SetItemIndex(count / 2);
  Application->ProcessMessages();
  HWND h = list->Handle();
  for (auto _ : state) {
    // Passing false skips the erase, and UpdateWindow paints at once, so every iteration times one
    // full paint.
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
  }
  Free(form);
  Application->ProcessMessages();
}
}  // namespace

static void BM_kvListBoxPaint_100(benchmark::State& state) { ListBoxPaint(state, 100); }
static void BM_kvListBoxPaint_1000000(benchmark::State& state) { ListBoxPaint(state, 1000000); }
BENCHMARK(BM_kvListBoxPaint_100);
BENCHMARK(BM_kvListBoxPaint_1000000);
KV_BASELINE(BM_kvListBoxPaint_1000000, BM_kvListBoxPaint_100);
