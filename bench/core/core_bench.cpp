// Property access by name (form loading, tests) against a direct call of the same setter.
#include "bench.h"
#include "platform/core/classes.h"

using namespace kalvora;

namespace {
// A component whose only property, Width, is registered by name below.
class TBenchObject : public TComponent {
  KV_CLASS(TBenchObject, TComponent)
public:
  using TComponent::TComponent;
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }

private:
  int FWidth = 0;
};
}  // namespace
// Registers the getter and setter under "Width", the name SetPropValue looks up.
KV_IMPLEMENT_CLASS(TBenchObject) { r.Prop("Width", &TBenchObject::Width, &TBenchObject::SetWidth, 0); }

static void BM_DirectSetter(benchmark::State& state) {
  TBenchObject o(nullptr);
  int i = 0;
  for (auto _ : state) {
    // ++i gives each write a new value, and reading Width back keeps the store from being dropped.
    o.SetWidth(++i);
    benchmark::DoNotOptimize(o.Width());
  }
}
BENCHMARK(BM_DirectSetter);

static void BM_SetPropValueByName(benchmark::State& state) {
  TBenchObject o(nullptr);
  int i = 0;
  for (auto _ : state) {
    // The same values as BM_DirectSetter, passed by name and wrapped in a TValue.
    SetPropValue(&o, "Width", TValue::Int(++i));
    benchmark::DoNotOptimize(o.Width());
  }
}
BENCHMARK(BM_SetPropValueByName);
KV_BASELINE(BM_SetPropValueByName, BM_DirectSetter);
