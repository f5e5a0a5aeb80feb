// The shell list view on a folder of 100,000 files (made once in a temporary folder, with HOME
// and the XDG folders pointed there too, and removed at the end):
// - BM_ShellListRootToPaint: setting Root to the folder until the first rows are painted,
//   beside BM_ReaddirFstatatSort, a bare readdir + fstatat loop and a strcmp sort of the names,
//   and BM_GioEnumerate, GIO's enumeration of the folder with name, type, size and time;
// - BM_ShellListPaintLast beside BM_ShellListPaintFirst: a repaint of the last page and of the
//   first (owner data: only the rows that show are fetched);
// - BM_ShellListSortBySize, BM_ShellListSortByDate: a re-sort by the column (each run toggles
//   the direction, so each is a full sort on keys read once);
// - BM_ShellListRefreshOneAdded: a refresh after one file was added, beside the first paint.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench.h"
#include "headlessform.h"
#include "tempdesktop.h"
#include "kv/kvShellControls/kvShellControls.h"

#ifdef KV_HAVE_GIO
#include <gio/gio.h>
#endif

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
constexpr int kFiles = 100000;
int64_t SizeOf(int I) { return (I * 7919) % 100000; }

struct TBenchTree {
  kvbench::TTempDesktop Desktop{"kv-shelllist-bench"};
  fs::path Big = Desktop.Root / "big", Empty = Desktop.Root / "empty";
  TBenchTree() {
    kvbench::TTempDesktop::MakeFiles(Big, kFiles, &SizeOf);
    fs::create_directories(Empty);
  }
};
TBenchTree& Tree() {
  static TBenchTree tree;
  return tree;
}

// A shown form with a report-view list of the empty folder (the folders are made first).
struct TView {
  TBenchTree& Folders = Tree();
  kvbench::THeadlessForm Scene{700, 500};
  TForm* Form = Scene.Form;
  TkvShellListView* List;
  TView() {
    List = New<TkvShellListView>(Form);
    List->SetParent(Form);
    List->SetBounds(0, 0, 700, 500);
    List->SetViewStyle(vsReport);
    Form->Show();
    List->SetRoot(Folders.Empty.string());
    Application->ProcessMessages();
  }
  void Paint() { kvbench::PaintNow(List); }
};

void BM_ReaddirFstatatSort(benchmark::State& state) {
  const fs::path& big = Tree().Big;
  for (auto _ : state) {
    DIR* d = opendir(big.c_str());
    const int fd = dirfd(d);
    std::vector<std::string> names;
    struct stat st;
    size_t bytes = 0;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
      if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        names.emplace_back(e->d_name);
        bytes += static_cast<size_t>(st.st_size);
      }
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(bytes);
    if (names.size() != kFiles) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReaddirFstatatSort)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ShellListRootToPaint(benchmark::State& state) {
  TView v;
  for (auto _ : state) {
    state.PauseTiming();
    v.List->SetRoot(Tree().Empty.string());
    state.ResumeTiming();
    v.List->SetRoot(Tree().Big.string());
    v.Paint();
  }
  if (v.List->FolderCount() != kFiles) state.SkipWithError("wrong count");
}
BENCHMARK(BM_ShellListRootToPaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_ShellListRootToPaint, BM_ReaddirFstatatSort);

#ifdef KV_HAVE_GIO
void BM_GioEnumerate(benchmark::State& state) {
  GFile* dir = g_file_new_for_path(Tree().Big.c_str());
  for (auto _ : state) {
    GFileEnumerator* e = g_file_enumerate_children(
        dir, G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
             "," G_FILE_ATTRIBUTE_TIME_MODIFIED "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    int n = 0;
    while (GFileInfo* info = g_file_enumerator_next_file(e, nullptr, nullptr)) {
      ++n;
      g_object_unref(info);
    }
    g_object_unref(e);
    if (n != kFiles) state.SkipWithError("wrong count");
  }
  g_object_unref(dir);
}
BENCHMARK(BM_GioEnumerate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_GioEnumerate, BM_ShellListRootToPaint);
#endif

void PaintPage(benchmark::State& state, bool Last) {
  TView v;
  v.List->SetRoot(Tree().Big.string());
  if (Last) v.List->Items()->Item(kFiles - 1)->MakeVisible(false);
  Application->ProcessMessages();
  for (auto _ : state) v.Paint();
}
void BM_ShellListPaintFirst(benchmark::State& state) { PaintPage(state, false); }
void BM_ShellListPaintLast(benchmark::State& state) { PaintPage(state, true); }
BENCHMARK(BM_ShellListPaintFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShellListPaintLast)->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_ShellListPaintLast, BM_ShellListPaintFirst);

void SortBy(benchmark::State& state, int Column) {
  TView v;
  v.List->SetRoot(Tree().Big.string());
  v.List->SortByColumn(Column);  // the first sort reads the keys' status once
  for (auto _ : state) v.List->SortByColumn(Column);
}
void BM_ShellListSortBySize(benchmark::State& state) { SortBy(state, 1); }
void BM_ShellListSortByDate(benchmark::State& state) { SortBy(state, 3); }
BENCHMARK(BM_ShellListSortBySize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellListSortByDate)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_ShellListSortBySize, BM_ReaddirFstatatSort);
KV_BASELINE(BM_ShellListSortByDate, BM_ReaddirFstatatSort);

void BM_ShellListRefreshOneAdded(benchmark::State& state) {
  TView v;
  v.List->SetRoot(Tree().Big.string());
  const fs::path added = Tree().Big / "added.txt";
  for (auto _ : state) {
    state.PauseTiming();
    const int fd = open(added.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) close(fd);
    state.ResumeTiming();
    v.List->Refresh();
    v.Paint();
    state.PauseTiming();
    unlink(added.c_str());
    v.List->Refresh();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShellListRefreshOneAdded)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_ShellListRefreshOneAdded, BM_ShellListRootToPaint);
}  // namespace
