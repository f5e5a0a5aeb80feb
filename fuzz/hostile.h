#pragma once
// Hostile files for the readers: the faults that were found in them, each as a small file that
// showed it, and deeper or larger variants. The tests check what the readers say about them, and
// a measured check how long and how much memory each takes.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "fuzz/pngparts.h"
#include "platform/core/strings.h"

namespace kalvora::fuzz {

struct THostileInput {
  String Name;    // what the file is
  String Target;  // the reader it is for (fuzz/targets.h)
  String Says;    // part of the reader's answer ("" when it takes the file)
  std::function<std::vector<uint8_t>()> Make;  // the file's bytes, made when asked for
};

// The files, in the order of the faults they showed.
std::vector<THostileInput> HostileInputs();

}  // namespace kalvora::fuzz
