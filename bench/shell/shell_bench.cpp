// The shell namespace on a folder of 100,000 files (made once in a temporary folder, with HOME
// and the XDG folders pointed there too, and removed at the end):
// - BM_ShellEnumerate: EnumObjects and Next, with every item's attributes and display name, the
//   work a file list does to fill itself (/1: read-only too, which needs each file's status),
//   beside BM_ReaddirFstatat, a bare readdir + fstatat loop over the same folder, and
//   BM_GioEnumerate, GIO's enumeration of the folder with name, type, size and modification time;
// - BM_ShellSort: the 100,000 items sorted with CompareIDs (folders first, digits by value,
//   letters without case) beside BM_StrcmpSort, the same names sorted by strcmp;
// - BM_IconsSecondFolder: icon indexes of every item of a folder of the same types as a folder
//   whose icons were asked before: the counter icon_theme_reads must stay 0.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench.h"
#include "benchdesktop.h"
#include "platform/shell/mimedb.h"
#include "platform/shell/shellapi.h"

#ifdef KV_HAVE_GIO
#include <gio/gio.h>
#endif

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
constexpr int kFiles = 100000;
const char* const kExtensions[] = {".txt", ".png", ".c", ".html", ".pdf", ".mp3", ".jpg", ".tar.gz", ".odt", ""};

// The temporary desktop: HOME and the XDG folders inside it, the big folder, and a small pair of
// folders of the same types for the icons.
struct TBenchTree {
  fs::path Root, Big, IconsA, IconsB;
  TBenchTree() {
    Root = kvbench::MakeBenchDesktop("kv-shell-bench");
    Big = Root / "big";
    IconsA = Root / "icons-a";
    IconsB = Root / "icons-b";
    for (const fs::path& d : {Big, IconsA, IconsB}) fs::create_directories(d);
    const int dir = open(Big.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "file" + std::to_string(i) + kExtensions[i % 10];
      const int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) close(fd);
    }
    close(dir);
    for (int i = 0; i < 100; ++i)
      for (const fs::path& d : {IconsA, IconsB}) std::ofstream(d / ("doc" + std::to_string(i) + kExtensions[i % 10]));
  }
  ~TBenchTree() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};
TBenchTree& Tree() {
  static TBenchTree tree;
  return tree;
}

TComPtr<IShellFolder> FolderOf(const fs::path& p, TItemIdList* abs = nullptr) {
  TComPtr<IShellFolder> desktop, f;
  SHGetDesktopFolder(desktop.Put());
  TItemIdList l;
  if (FAILED(SHParseDisplayName(p.string(), l.Put()))) abort();
  desktop->BindToObject(l.Get(), nullptr, IID_IShellFolder, f.PutVoid());
  if (abs) *abs = std::move(l);
  return f;
}

void BM_ReaddirFstatat(benchmark::State& state) {
  const fs::path& big = Tree().Big;
  for (auto _ : state) {
    DIR* d = opendir(big.c_str());
    const int fd = dirfd(d);
    size_t n = 0, bytes = 0;
    struct stat st;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
      if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        ++n;
        bytes += static_cast<size_t>(st.st_size) + strlen(e->d_name);
      }
    }
    closedir(d);
    benchmark::DoNotOptimize(bytes);
    if (n != kFiles) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReaddirFstatat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// What a file list asks of each item while it fills itself: folder or not, link, hidden, what
// can be done with it, and its name. Range 1 also asks whether it is read-only, which needs the
// file's status (one fstatat each): the cost of a list that shows that for every item.
void BM_ShellEnumerate(benchmark::State& state) {
  TComPtr<IShellFolder> f = FolderOf(Tree().Big);
  SFGAOF ask = SFGAO_FOLDER | SFGAO_LINK | SFGAO_HIDDEN | SFGAO_GHOSTED | SFGAO_CANRENAME | SFGAO_CANDELETE |
               SFGAO_FILESYSTEM;
  if (state.range(0)) ask |= SFGAO_READONLY;
  for (auto _ : state) {
    // A new folder object each time, as a list does when it is refreshed: nothing read before
    // is kept.
    TComPtr<IShellFolder> fresh = FolderOf(Tree().Big);
    TComPtr<IEnumIDList> e;
    fresh->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, e.Put());
    size_t n = 0, bytes = 0;
    for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK; ILFree(p)) {
      PCItemIDList one = p;
      SFGAOF a = ask;
      fresh->GetAttributesOf(1, &one, &a);
      STRRET s;
      fresh->GetDisplayNameOf(p, SHGDN_INFOLDER, &s);
      bytes += StrRetToString(&s, p).size() + (a & 0xFF);
      ++n;
    }
    benchmark::DoNotOptimize(bytes);
    if (n != kFiles) state.SkipWithError("wrong count");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ShellEnumerate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_ShellEnumerate, BM_ReaddirFstatat);

#ifdef KV_HAVE_GIO
void BM_GioEnumerate(benchmark::State& state) {
  GFile* dir = g_file_new_for_path(Tree().Big.c_str());
  for (auto _ : state) {
    GFileEnumerator* e = g_file_enumerate_children(
        dir, G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_SIZE
             "," G_FILE_ATTRIBUTE_TIME_MODIFIED,
        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
    size_t n = 0, bytes = 0;
    while (GFileInfo* info = g_file_enumerator_next_file(e, nullptr, nullptr)) {
      bytes += strlen(g_file_info_get_name(info)) + static_cast<size_t>(g_file_info_get_size(info)) +
               static_cast<size_t>(g_file_info_get_file_type(info));
      ++n;
      g_object_unref(info);
    }
    g_object_unref(e);
    benchmark::DoNotOptimize(bytes);
    if (n != kFiles) state.SkipWithError("wrong count");
  }
  g_object_unref(dir);
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GioEnumerate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
KV_BASELINE(BM_GioEnumerate, BM_ShellEnumerate);
#endif

void BM_StrcmpSort(benchmark::State& state) {
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) names.push_back("file" + std::to_string((i * 7919) % kFiles) + kExtensions[i % 10]);
  for (auto _ : state) {
    std::vector<const std::string*> order;
    for (const std::string& n : names) order.push_back(&n);
    std::sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_StrcmpSort)->Unit(benchmark::kMillisecond);

void BM_ShellSort(benchmark::State& state) {
  TComPtr<IShellFolder> f = FolderOf(Tree().Big);
  std::vector<TItemIdList> items;
  TComPtr<IEnumIDList> e;
  f->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, e.Put());
  for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK;) items.emplace_back(p);
  for (auto _ : state) {
    std::vector<PCItemIDList> order;
    for (const TItemIdList& i : items) order.push_back(i.Get());
    std::sort(order.begin(), order.end(),
              [&](PCItemIDList a, PCItemIDList b) { return ShortFromResult(f->CompareIDs(0, a, b)) < 0; });
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(BM_ShellSort)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_ShellSort, BM_StrcmpSort);

int IconsOf(const fs::path& folder) {
  TItemIdList abs;
  TComPtr<IShellFolder> f = FolderOf(folder, &abs);
  TComPtr<IEnumIDList> e;
  f->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, e.Put());
  int sum = 0;
  for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK; ILFree(p)) {
    TItemIdList full(ILCombine(abs.Get(), p));
    SHFILEINFO info;
    SHGetFileInfo(full.Get(), 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    sum += info.iIcon;
  }
  return sum;
}

void BM_IconsSecondFolder(benchmark::State& state) {
  IconsOf(Tree().IconsA);  // the first folder: the theme is read here
  const uint64_t before = ShellFileReads().IconTheme + ShellFileReads().MimeDatabase;
  for (auto _ : state) benchmark::DoNotOptimize(IconsOf(Tree().IconsB));
  const uint64_t after = ShellFileReads().IconTheme + ShellFileReads().MimeDatabase;
  state.counters["icon_theme_reads"] = static_cast<double>(after - before);
  state.counters["icons_in_list"] = SystemImages(false)->Count();
  if (after != before) state.SkipWithError("the second folder read icon theme or MIME files");
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_IconsSecondFolder)->Unit(benchmark::kMicrosecond);
}  // namespace
