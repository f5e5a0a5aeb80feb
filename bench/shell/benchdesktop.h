#pragma once
// The temporary desktop of the shell benchmarks: a new folder under $TMPDIR (or /tmp) with HOME
// and the XDG folders pointed into it, so that no benchmark reads or writes the real home
// folder. The caller removes the folder.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvbench {
inline std::filesystem::path MakeBenchDesktop(const char* Name) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Name + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) abort();
  const std::filesystem::path root = buf.data();
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_DATA_HOME", (root / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root / ".cache").c_str(), 1);
  return root;
}
}  // namespace kvbench
