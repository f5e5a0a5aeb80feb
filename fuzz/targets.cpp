#include "fuzz/targets.h"

#include <cstdlib>

namespace kalvora::fuzz {

std::span<const TTarget> Targets() {
  static const TTarget targets[] = {
      {"style", RunStyleFile},
      {"form", RunFormDescription},
      {"png", RunPng},
      {"imagecollection", RunImageCollection},
      {"numericedit", RunNumericEdit},
      {"calcengine", RunCalcEngine},
      {"mimedb", RunMimeDatabase},
      {"icontheme", RunIconThemeIndex},
      {"trashinfo", RunTrashInfo},
  };
  return targets;
}

const TTarget* FindTarget(std::string_view name) {
  for (const TTarget& t : Targets())
    if (name == t.Name) return &t;
  return nullptr;
}

void PrepareProcess() {
  // The fonts of the tests (metrics the same everywhere), and never a window on a desktop.
  setenv("FONTCONFIG_FILE", KV_FUZZ_FONTCONFIG, 0);
  setenv("KV_BACKEND", "headless", 1);
}

}  // namespace kalvora::fuzz
