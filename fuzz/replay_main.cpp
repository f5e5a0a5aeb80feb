// kv_fuzz_replay TARGET PATH...: runs every file (and every file in every folder) through one
// target and prints what the reader said. Inputs that once found a fault are kept in the tree
// and replayed by CTest this way, so every build guards them without a fuzzer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/targets.h"

using namespace kalvora;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  fuzz::PrepareProcess();
  const fuzz::TTarget* target = argc >= 2 ? fuzz::FindTarget(argv[1]) : nullptr;
  if (!target) {
    std::fprintf(stderr, "usage: kv_fuzz_replay style|form|png|imagecollection PATH...\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (int i = 2; i < argc; ++i) {
    fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::directory_iterator(p))  // .gitkeep and the like are no inputs
        if (e.is_regular_file() && e.path().filename().string().front() != '.') files.push_back(e.path());
    } else if (fs::exists(p)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "kv_fuzz_replay: %s does not exist\n", p.c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    String said = target->Run(bytes);
    std::printf("%s: %s\n", f.filename().c_str(), said.empty() ? "taken" : said.substr(0, 300).c_str());
  }
  std::printf("%zu inputs replayed through %s\n", files.size(), target->Name);
  return 0;
}
