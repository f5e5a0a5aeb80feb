// Hot paths of the controls layer, each beside the work it cannot avoid:
//  - a message through Perform (WindowProc, WndProc, Dispatch) against a virtual call;
//  - aligning many children against setting the same bounds directly;
//  - a parent painting many windowless children against filling their rectangles;
//  - the application loop handling posted messages against the window layer's bare loop;
//  - finding the control under the pointer against finding the window under it.
#include <memory>
#include <vector>

#include "bench.h"
#include "platform/controls/application.h"
#include "platform/controls/customcontrol.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
// The static flag makes only the first call select the headless backend, set the 1920 x 1080
// screen and initialize Application; later benchmarks in the same process reuse that state.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1920, 1080);
  Application->Initialize();
}

// A windowless control that counts in two ways: Bump through a virtual call, and message WM_USER +
// 1 through Dispatch. It also paints a blue fill so the painting pair below compares like with
// like.
class TCounter : public TGraphicControl {
public:
  explicit TCounter(TComponent* AOwner) : TGraphicControl(AOwner) {}
  int Count = 0;
  virtual void Bump() { ++Count; }

protected:
  // WM_USER + 1 is counted and returned before the base class sees it, so the timed Perform path
  // stops here; every other message goes on to TGraphicControl.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_USER + 1) {
      ++Count;
      return;
    }
    TGraphicControl::Dispatch(m);
  }
  // Same colour and the same FillRect call as BM_FillChildRects, so the paint benchmark's extra
  // cost is the control machinery around it.
  void Paint() override {
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(ClientRect());
  }
};
}  // namespace

static void BM_VirtualCall(benchmark::State& state) {
  TCounter c(nullptr);
  TCounter* p = &c;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);  // the call stays virtual
    p->Bump();
  }
  // Reading Count after the loop keeps the increments from being dropped as unused.
  benchmark::DoNotOptimize(c.Count);
}
BENCHMARK(BM_VirtualCall);

static void BM_Perform(benchmark::State& state) {
  TCounter c(nullptr);
  for (auto _ : state) c.Perform(WM_USER + 1);
  benchmark::DoNotOptimize(c.Count);
}
BENCHMARK(BM_Perform);
// Per the file header, BM_Perform is reported beside BM_VirtualCall.
KV_BASELINE(BM_Perform, BM_VirtualCall);

// Aligned: three of four children alTop, the fourth alLeft. Not aligned: the same children
// where the alignment put them, alNone.
static std::unique_ptr<TWinControl> Box(int n, bool aligned, std::vector<TControl*>& kids) {
  // For n = 50 the box is 800 x 1010 and its children start stacked at y = 0, 20, ..., 980, each
  // 100 x 20.
  auto box = std::unique_ptr<TWinControl>(New<TWinControl>(nullptr));
  box->SetBounds(0, 0, 800, n * 20 + 10);
  // Alignment is held off while the children are parented and given their Align, until EnableAlign
  // below.
  box->DisableAlign();
  for (int i = 0; i < n; ++i) {
    auto* c = New<TWinControl>(nullptr);
    c->SetBounds(0, i * 20, 100, 20);
    c->SetParent(box.get());
    // Children with i % 4 == 3 go alLeft: for n = 50 that is i = 3, 7, ..., 47, 12 children, and
    // the other 38 go alTop.
    c->SetAlign(i % 4 == 3 ? alLeft : alTop);
    kids.push_back(c);
  }
  box->EnableAlign();
  if (!aligned)
    for (TControl* c : kids) {
      // Bounds are read before Align is cleared, then written back, so the unaligned children keep
      // the layout the alignment produced.
      TRect r = c->BoundsRect();
      c->SetAlign(alNone);
      c->SetBoundsRect(r);
    }
  return box;
}

static void BM_SetBoundsDirectly(benchmark::State& state) {
  std::vector<TControl*> kids;
  auto box = Box(static_cast<int>(state.range(0)), false, kids);
  std::vector<TRect> rects;
  // Each child's aligned rectangle is captured once; the loop only replays widths from it.
  for (TControl* c : kids) rects.push_back(c->BoundsRect());
  int w = 0;
  for (auto _ : state) {
    // The moves the alignment makes for a resize: every alTop child one pixel wider, then back.
    ++w;
    for (size_t i = 0; i < kids.size(); ++i) {
      const TRect& r = rects[i];
      // w & 1 is 1 on odd iterations and 0 on even ones, so each alTop child alternates between
      // r.Width() + 1 and r.Width(); alLeft children are left alone.
      if (i % 4 != 3) kids[i]->SetBounds(r.Left, r.Top, r.Width() + (w & 1), r.Height());
    }
  }
}
BENCHMARK(BM_SetBoundsDirectly)->Arg(50);

static void BM_Realign(benchmark::State& state) {
  std::vector<TControl*> kids;
  auto box = Box(static_cast<int>(state.range(0)), true, kids);
  int w = 0;
  for (auto _ : state) {
    ++w;
    box->SetWidth(800 + (w & 1));  // a resize realigns every child
  }
}
BENCHMARK(BM_Realign)->Arg(50);
KV_BASELINE(BM_Realign, BM_SetBoundsDirectly);

static void BM_FillChildRects(benchmark::State& state) {
  Setup();
  TBitmap bmp(640, 480);
  HDC dc = bmp.Canvas()->Handle();
  TBrush brush;
  brush.SetColor(clBlue);
  std::vector<TRect> rects;
  // Ten per row at 60-pixel steps, rows 40 pixels apart, 50 x 30 each: i = 57 gives Bounds(420,
  // 200, 50, 30). Args of 100 fill a 10 x 10 grid within 590 x 390.
  for (int i = 0; i < state.range(0); ++i) rects.push_back(Bounds((i % 10) * 60, (i / 10) * 40, 50, 30));
  for (auto _ : state)
    for (const TRect& r : rects) FillRect(dc, r, brush.Handle());
}
BENCHMARK(BM_FillChildRects)->Arg(100);

static void BM_PaintWindowlessChildren(benchmark::State& state) {
  Setup();
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 640, 480);
  for (int i = 0; i < state.range(0); ++i) {
    auto* c = new TCounter(f.get());
    c->SetParent(f.get());
    c->SetBounds((i % 10) * 60, (i / 10) * 40, 50, 30);
  }
  // Showing and draining the queue before timing keeps the form's start-up messages out of the
  // measured loop.
  f->Show();
  Application->ProcessMessages();
  TBitmap bmp(640, 480);
  HDC dc = bmp.Canvas()->Handle();
  // Paints every windowless child into the bitmap's DC, each through TCounter::Paint.
  for (auto _ : state) f->PaintControls(dc, nullptr);
}
BENCHMARK(BM_PaintWindowlessChildren)->Arg(100);
KV_BASELINE(BM_PaintWindowlessChildren, BM_FillChildRects);

static void BM_BareMessageLoop(benchmark::State& state) {
  Setup();
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  HWND h = f->Handle();
  for (auto _ : state) {
    // Both loops handle the same 100 posted WM_USER + 2 messages per iteration, and PeekMessage
    // drains until the queue is empty.
    for (int i = 0; i < 100; ++i) PostMessage(h, WM_USER + 2, 0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}
BENCHMARK(BM_BareMessageLoop);

static void BM_ApplicationLoop(benchmark::State& state) {
  Setup();
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  HWND h = f->Handle();
  // A hook that returns false for each message, so the application loop also pays for calling one
  // hook.
  int hook = Application->AddMessageHook([](MSG&) { return false; });
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) PostMessage(h, WM_USER + 2, 0, 0);
    Application->ProcessMessages();
  }
  // Application is shared by every benchmark, so the hook is taken off before the next one runs.
  Application->RemoveMessageHook(hook);
}
BENCHMARK(BM_ApplicationLoop);
KV_BASELINE(BM_ApplicationLoop, BM_BareMessageLoop);

static std::unique_ptr<TForm> PointerForm() {
  std::unique_ptr<TForm> f(New<TForm>(nullptr));
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 640, 480);
  // The same 10 x 10 grid of 50 x 30 children as the paint benchmarks.
  for (int i = 0; i < 100; ++i) {
    auto* c = new TCounter(f.get());
    c->SetParent(f.get());
    c->SetBounds((i % 10) * 60, (i / 10) * 40, 50, 30);
  }
  f->Show();
  return f;
}

static void BM_WindowFromPoint(benchmark::State& state) {
  Setup();
  auto f = PointerForm();
  // (575, 375) is column 575 / 60 = 9, row 375 / 40 = 9, inside child 99 at (540, 360, 50, 30).
  // That child is windowless, so the lookup can only return the form's window.
  for (auto _ : state) benchmark::DoNotOptimize(WindowFromPoint(TPoint(575, 375)));
}
BENCHMARK(BM_WindowFromPoint);

static void BM_FindControlAtPoint(benchmark::State& state) {
  Setup();
  auto f = PointerForm();
  // The same point finds child 99 itself.
  for (auto _ : state) benchmark::DoNotOptimize(FindControlAtPoint(TPoint(575, 375), true));
}
BENCHMARK(BM_FindControlAtPoint);
KV_BASELINE(BM_FindControlAtPoint, BM_WindowFromPoint);
