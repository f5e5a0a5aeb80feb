// The font list box with many installed families: filling it with every family the font
// database lists and painting its first screen (BM_kvFontListBoxFillAndPaint), beside the bare
// font database listing the same families (BM_FontconfigFamilyListing), in the same run. The
// families are 3,000 made for the run: one font file under 3,000 names, each its own family
// (a scan rule names each file's family after its path), in a font configuration of the
// benchmark's own.
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>

#include "bench.h"
#include "kv/kvExtControls/kvFontLists.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {

constexpr int kFamilies = 3000;

// Makes (once) and selects the configuration with kFamilies families.
void UseManyFamilies() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path dir = fs::temp_directory_path() / "kalvora-bench-fonts";
  const fs::path fonts = dir / "fonts";
  fs::create_directories(fonts);
  const fs::path source = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  for (int i = 0; i < kFamilies; ++i) {
    const fs::path link = fonts / ("family" + std::to_string(10000 + i) + ".ttf");
    std::error_code ec;
    if (!fs::exists(link)) fs::create_symlink(source, link, ec);
  }
  const fs::path conf = dir / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                      << "  <dir>" << fonts.string() << "</dir>\n"
                      << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                      << "  <match target=\"scan\"><edit name=\"family\" mode=\"assign\"><name>file</name></edit>"
                         "</match>\n</fontconfig>\n";
  FcConfig* config = FcConfigCreate();
  FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcTrue);
  FcConfigBuildFonts(config);
  FcConfigSetCurrent(config);
  FontFamiliesChanged();
}

int ListFamilies() {
  FcPattern* all = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_SPACING, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, os);
  const int n = set ? set->nfont : 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(all);
  return n;
}

}  // namespace

static void BM_FontconfigFamilyListing(benchmark::State& state) {
  UseManyFamilies();
  int n = 0;
  for (auto _ : state) n = ListFamilies();
  state.counters["families"] = n;
}

static void BM_kvFontListBoxFillAndPaint(benchmark::State& state) {
  UseManyFamilies();
  ShutdownWindowSystem();
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1280, 800);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 300, 300);
  auto* list = New<TkvFontListBox>(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 193, 240);
  form->Show();
  Application->ProcessMessages();
  HWND h = list->Handle();
  for (auto _ : state) {
    // The families read anew each time, as after a change of the installed fonts.
    FontFamiliesChanged();
    list->PopulateList();
    InvalidateRect(h, nullptr, false);
    UpdateWindow(h);
  }
  state.counters["families"] = list->Items()->Count();
  Free(form);
  Application->ProcessMessages();
}

BENCHMARK(BM_FontconfigFamilyListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kvFontListBoxFillAndPaint)->Unit(benchmark::kMillisecond);
KV_BASELINE(BM_kvFontListBoxFillAndPaint, BM_FontconfigFamilyListing);
