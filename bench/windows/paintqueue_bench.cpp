// The bookkeeping of windows waiting for WM_PAINT: a hundred of them painted through the
// message loop while 100 or 10,000 others wait too. The cost of finding the next window to
// paint must not grow with the number waiting (it did: every invalidation and every paint
// searched the whole list).
#include <vector>

#include "bench.h"
#include "platform/core/exceptions.h"
#include "platform/windows/backend.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

using namespace kalvora;

namespace {
LRESULT QuietPaintProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProc(h, msg, w, l);
}

// Windows waiting for a paint in a top-level window that is not shown (so nothing paints them
// but what the benchmark asks for), and a hundred that it paints each round.
void PaintHundredAmong(benchmark::State& state, int Waiting) {
  ShutdownWindowSystem();
  SelectWindowBackend("headless");
  WNDCLASS wc;
  wc.lpfnWndProc = QuietPaintProc;
  wc.lpszClassName = "KvBenchQuiet";
  if (!GetClassInfo(nullptr, wc.lpszClassName, &wc)) RegisterClass(wc);
  HWND hidden = CreateWindowEx(0, "KvBenchQuiet", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < Waiting; ++i) {
    HWND c = CreateWindowEx(0, "KvBenchQuiet", "", WS_CHILD | WS_VISIBLE, i % 390, i % 290, 10, 10, hidden, nullptr,
                            nullptr, nullptr);
    InvalidateRect(c, nullptr, true);
  }
  HWND shown = CreateWindowEx(0, "KvBenchQuiet", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
  std::vector<HWND> painted;
  for (int i = 0; i < 100; ++i)
    painted.push_back(CreateWindowEx(0, "KvBenchQuiet", "", WS_CHILD | WS_VISIBLE, (i % 10) * 40, (i / 10) * 30, 40,
                                     30, shown, nullptr, nullptr, nullptr));
  ProcessPendingMessages();
  for (auto _ : state) {
    for (HWND h : painted) InvalidateRect(h, nullptr, true);
    ProcessPendingMessages();
  }
  DestroyWindow(shown);
  DestroyWindow(hidden);
}
}  // namespace

static void BM_PaintHundredAmong100Waiting(benchmark::State& state) { PaintHundredAmong(state, 100); }
static void BM_PaintHundredAmong10000Waiting(benchmark::State& state) { PaintHundredAmong(state, 10000); }
BENCHMARK(BM_PaintHundredAmong100Waiting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintHundredAmong10000Waiting)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_PaintHundredAmong10000Waiting, BM_PaintHundredAmong100Waiting);
