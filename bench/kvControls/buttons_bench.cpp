// The hover of one 100 x 35 button, warm and back to back: the pointer in (the hot look), then
// out (the normal look), each a repaint presented to the window, beside a copy of the button's
// pixels (BM_ButtonPixelsCopy) in the same run. BM_ButtonHover goes through injected pointer
// moves (the input routing included); BM_ButtonHoverRepaint is the hover's repaint alone: the
// enter and leave notifications and the present.
#include "bench.h"
#include "kv/kvControls/kvButtons.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
struct THoverForm {
  TForm* Form = nullptr;
  TkvButton* Button = nullptr;
  explicit THoverForm(const char* Style) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    TStyleManager::SetStyle(Style);
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Button = New<TkvButton>(Form);
    Button->SetParent(Form);
    Button->SetBounds(50, 50, 100, 35);
    Button->SetCaption("Button");
    Form->Show();
    Application->ProcessMessages();
  }
  ~THoverForm() {
    Free(Form);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    Application->ProcessMessages();
  }
};
const char* const kHoverStyles[] = {TStyleManager::SystemStyleName, "Glossy"};
}  // namespace

static void BM_ButtonHoverRepaint(benchmark::State& state) {
  const char* style = kHoverStyles[state.range(0)];
  state.SetLabel(style);
  THoverForm f(style);
  for (auto _ : state) {
    f.Button->Perform(CM_MOUSEENTER);
    GdiFlush();
    f.Button->Perform(CM_MOUSELEAVE);
    GdiFlush();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ButtonHoverRepaint)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ButtonHoverRepaint, BM_ButtonPixelsCopy);

static void BM_ButtonHover(benchmark::State& state) {
  const char* style = kHoverStyles[state.range(0)];
  state.SetLabel(style);
  THoverForm f(style);
  TkvButton* button = f.Button;
  const TPoint in = button->ClientToScreen(TPoint(50, 17));
  const TPoint out = button->ClientToScreen(TPoint(50, 80));
  for (auto _ : state) {
    Headless::MouseMove(in.X, in.Y);
    Headless::MouseMove(out.X, out.Y);
  }
  state.SetItemsProcessed(state.iterations() * 2);  // two hover repaints an iteration
}
BENCHMARK(BM_ButtonHover)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ButtonHover, BM_ButtonPixelsCopy);
