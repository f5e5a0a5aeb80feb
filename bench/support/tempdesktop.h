#pragma once
// A temporary desktop for the shell benchmarks: a folder made with mkdtemp under TMPDIR (or
// /tmp) with HOME and the XDG folders pointed into it, removed with the object, and a helper
// that fills a folder with many empty (or sized) files named "file<i><extension>".
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvbench {

// The extensions the benchmark folders cycle through (the last: none).
inline const char* const kFileExtensions[] = {".txt", ".png", ".c", ".html", ".pdf", ".mp3", ".jpg", ".tar.gz", ".odt", ""};

class TTempDesktop {
public:
  explicit TTempDesktop(const char* Prefix) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) abort();
    Root = buf.data();
    setenv("HOME", Root.c_str(), 1);
    setenv("XDG_DATA_HOME", (Root / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Root / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Root / ".cache").c_str(), 1);
  }
  ~TTempDesktop() {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  TTempDesktop(const TTempDesktop&) = delete;
  TTempDesktop& operator=(const TTempDesktop&) = delete;

  // Makes Folder with Count files "file<i><extension>"; file i gets SizeOf(i) bytes (a sparse
  // length) when SizeOf is given.
  static void MakeFiles(const std::filesystem::path& Folder, int Count, int64_t (*SizeOf)(int) = nullptr) {
    std::filesystem::create_directories(Folder);
    const int dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < Count; ++i) {
      const std::string name = "file" + std::to_string(i) + kFileExtensions[i % 10];
      const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) continue;
      if (SizeOf && ftruncate(fd, SizeOf(i)) != 0) abort();
      close(fd);
    }
    close(dir);
  }

  std::filesystem::path Root;
};

}  // namespace kvbench
