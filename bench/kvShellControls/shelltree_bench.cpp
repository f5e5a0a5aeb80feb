// The folder tree and the folder combo box on a temporary tree (HOME and the XDG folders
// pointed into it, removed at the end):
// - BM_ShellTreeExpandWide: expanding a node with 10,000 subfolders until the tree is painted,
//   beside BM_ReaddirWide, a bare readdir of the same folder keeping the folders' names, sorted,
//   and BM_ReaddirWideAndChildren, that and a readdir of each subfolder up to its first folder
//   (what deciding the expand buttons needs);
// - BM_ShellComboSelectDeep: showing a folder 50 levels deep through the combo box's Path (the
//   list rebuilt, the chain of 50 ancestors inserted, the face painted), beside
//   BM_ReaddirDeepChain, a bare readdir of the root and of each of the 50 folders on the way.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "tempdesktop.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
constexpr int kWide = 10000, kDeep = 50;

struct TBenchTree {
  kvbench::TTempDesktop Desktop{"kv-shelltree-bench"};
  fs::path Top = Desktop.Root / "top", Wide = Top / "wide", Deepest = Top / "deep";
  TBenchTree() {
    fs::create_directories(Wide);
    const int dir = open(Wide.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kWide; ++i) mkdirat(dir, ("folder" + std::to_string(i)).c_str(), 0755);
    close(dir);
    for (int i = 0; i < kDeep; ++i) Deepest /= "level" + std::to_string(i);
    fs::create_directories(Deepest);
  }
};
TBenchTree& Tree() {
  static TBenchTree tree;
  return tree;
}

// A shown form with the three controls over the top folder (each benchmark uses its own).
struct TForms {
  TForm* Form;
  TForms() {
    Tree();
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 700, 500);
    Form->Show();
  }
  ~TForms() {
    Free(Form);
    Application->ProcessMessages();
  }
  template <class T>
  T* Make(int Height) {
    auto* c = New<T>(Form);
    c->SetParent(Form);
    c->SetBounds(0, 0, 300, Height);
    c->SetRoot(Tree().Top.string());
    Application->ProcessMessages();
    return c;
  }
  static void Paint(TWinControl* C) {
    InvalidateRect(C->Handle(), nullptr, false);
    UpdateWindow(C->Handle());
  }
};

// Adds the names of the folders in Path (d_type, lstat where the type is unknown); how many.
size_t ReadFolders(const char* Path, std::vector<std::string>& Names) {
  const size_t before = Names.size();
  DIR* d = opendir(Path);
  if (!d) return 0;
  const int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    bool folder = e->d_type == DT_DIR;
    struct stat st;
    if (e->d_type == DT_UNKNOWN) folder = fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    if (folder) Names.emplace_back(e->d_name);
  }
  closedir(d);
  return Names.size() - before;
}

void BM_ReaddirWide(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> names;
    ReadFolders(Tree().Wide.c_str(), names);
    std::sort(names.begin(), names.end());
    if (names.size() != kWide) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReaddirWide)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same, then each subfolder read until its first folder: what a tree needs to know which
// nodes get an expand button.
void BM_ReaddirWideAndChildren(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> names;
    ReadFolders(Tree().Wide.c_str(), names);
    std::sort(names.begin(), names.end());
    const int fd = open(Tree().Wide.c_str(), O_RDONLY | O_DIRECTORY);
    int withFolders = 0;
    for (const std::string& n : names) {
      const int sub = openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY);
      if (sub < 0) continue;
      DIR* d = fdopendir(sub);
      while (dirent* e = readdir(d))
        if (e->d_type == DT_DIR && e->d_name[0] != '.') {
          ++withFolders;
          break;
        }
      closedir(d);
    }
    close(fd);
    benchmark::DoNotOptimize(withFolders);
    if (names.size() != kWide) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReaddirWideAndChildren)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_ReaddirWideAndChildren, BM_ReaddirWide);

void BM_ShellTreeExpandWide(benchmark::State& state) {
  TForms f;
  auto* t = f.Make<TkvShellTreeView>(500);
  TTreeNode* wide = nullptr;
  for (TTreeNode* n = t->Items()->GetFirstNode()->GetFirstChild(); n; n = n->getNextSibling())
    if (n->Text() == "wide") wide = n;
  if (!wide) {
    state.SkipWithError("no node");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    wide->Collapse(false);
    wide->DeleteChildren();
    wide->SetHasChildren(true);
    Application->ProcessMessages();
    state.ResumeTiming();
    wide->Expand(false);
    TForms::Paint(t);
  }
  if (wide->Count() != kWide) state.SkipWithError("wrong count");
}
BENCHMARK(BM_ShellTreeExpandWide)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_ShellTreeExpandWide, BM_ReaddirWideAndChildren);

void BM_ReaddirDeepChain(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> names;
    fs::path at = Tree().Top;
    size_t n = ReadFolders(at.c_str(), names);
    at /= "deep";
    n += ReadFolders(at.c_str(), names);
    for (int i = 0; i < kDeep; ++i) {
      at /= "level" + std::to_string(i);
      n += ReadFolders(at.c_str(), names);
    }
    if (n != static_cast<size_t>(kDeep) + 2) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_ReaddirDeepChain)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_ShellComboSelectDeep(benchmark::State& state) {
  TForms f;
  auto* c = f.Make<TkvShellComboBox>(24);
  const String top = Tree().Top.string(), deepest = Tree().Deepest.string();
  for (auto _ : state) {
    state.PauseTiming();
    c->SetPath(top);
    state.ResumeTiming();
    c->SetPath(deepest);
    TForms::Paint(c);
  }
  if (c->ItemsEx()->Count() != 3 + kDeep || c->Path() != deepest) state.SkipWithError("wrong entries");
}
BENCHMARK(BM_ShellComboSelectDeep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
KV_BASELINE(BM_ShellComboSelectDeep, BM_ReaddirDeepChain);
}  // namespace
