// The libFuzzer entry of one target, chosen when the program is built (KV_FUZZ_TARGET).
#include <cstddef>
#include <cstdint>

#include "fuzz/targets.h"

using namespace kalvora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::PrepareProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::TTarget* target = fuzz::FindTarget(KV_FUZZ_TARGET);
  target->Run(std::span<const uint8_t>(data, size));
  return 0;
}
