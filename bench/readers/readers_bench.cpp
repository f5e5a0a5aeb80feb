// The readers answering the hostile files of fuzz/hostile.cpp (the files of the readers issue
// and deeper variants), each beside the same reader taking an ordinary file of its kind: the
// Glossy style text, the controls sample form, a 778 x 527 picture. The target is an answer
// within 0.5 s; the ratios show what a hostile file costs next to an ordinary one.
#include <fstream>
#include <iterator>

#include "bench.h"
#include "fuzz/hostile.h"
#include "fuzz/targets.h"

using namespace kalvora;

namespace {
const std::vector<fuzz::THostileInput>& Inputs() {
  static const std::vector<fuzz::THostileInput> inputs = [] {
    fuzz::PrepareProcess();
    return fuzz::HostileInputs();
  }();
  return inputs;
}

std::vector<uint8_t> Corpus(const char* file) {
  std::ifstream in(String(KV_FUZZ_CORPUS) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An ordinary file for the reader of a hostile one.
std::vector<uint8_t> Ordinary(const String& target) {
  if (target == "style") return Corpus("style/glossy.kvstyle");
  if (target == "form") return Corpus("form/controls.txt");
  return fuzz::PngFromParts(778, 527, fuzz::ZeroRows(778, 527));
}

void Answer(benchmark::State& state, bool hostile) {
  const fuzz::THostileInput& input = Inputs()[static_cast<size_t>(state.range(0))];
  std::vector<uint8_t> bytes = hostile ? input.Make() : Ordinary(input.Target);
  const fuzz::TTarget* target = fuzz::FindTarget(input.Target);
  for (auto _ : state) benchmark::DoNotOptimize(target->Run(bytes));
  state.SetLabel(hostile ? input.Name : "an ordinary " + input.Target + " file");
}

void AllInputs(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < Inputs().size(); ++i) b->Arg(static_cast<int64_t>(i));
  b->Unit(benchmark::kMicrosecond);
}
}  // namespace

static void BM_Hostile(benchmark::State& state) { Answer(state, true); }
static void BM_Ordinary(benchmark::State& state) { Answer(state, false); }
BENCHMARK(BM_Hostile)->Apply(AllInputs);
BENCHMARK(BM_Ordinary)->Apply(AllInputs);
KV_BASELINE(BM_Hostile, BM_Ordinary);
