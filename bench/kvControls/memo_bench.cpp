// A TkvMemo with a tiled wallpaper scrolled by one line, paint and present included: the cost
// follows the lines that show, so 100,000 lines cost what 100 do
// (BM_kvMemoScrollLine_100000 beside BM_kvMemoScrollLine_100 in the same run).
#include "bench.h"
#include "kv/kvControls/kvMemo.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
void MemoScrollLine(benchmark::State& state, int count) {
  ShutdownWindowSystem();
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1280, 800);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 400, 300);
  auto* wallpapers = New<TkvImageCollection>(form);
  wallpapers->Images()->Add()->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/wallpaper2.png");
  auto* memo = New<TkvMemo>(form);
  memo->SetParent(form);
  memo->SetBounds(10, 10, 184, 200);
  memo->SetScrollBars(ssBoth);
  memo->SetWallpapers(wallpapers);
  memo->SetWallpaperIndex(0);
  String text;
  for (int i = 0; i < count; ++i) text += "Line " + IntToStr(i) + " of the memo\n";
  memo->SetText(text);
  form->Show();
  HWND h = memo->Handle();
  SendMessage(h, WM_VSCROLL, SB_LINEDOWN, 0);
  UpdateWindow(h);
  bool down = false;
  for (auto _ : state) {
    // Up and down by one line in turn, so both sizes scroll the same way near the top.
    SendMessage(h, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
    UpdateWindow(h);
    down = !down;
  }
  Free(form);
  Application->ProcessMessages();
}
}  // namespace

static void BM_kvMemoScrollLine_100(benchmark::State& state) { MemoScrollLine(state, 100); }
static void BM_kvMemoScrollLine_100000(benchmark::State& state) { MemoScrollLine(state, 100000); }
BENCHMARK(BM_kvMemoScrollLine_100);
BENCHMARK(BM_kvMemoScrollLine_100000);
KV_BASELINE(BM_kvMemoScrollLine_100000, BM_kvMemoScrollLine_100);
