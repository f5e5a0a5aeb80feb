#include "platform/graphics/fontenum.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

#include "platform/graphics/textfont.h"

namespace kalvora {

namespace {

struct TFamilyCache {
  std::mutex Lock;
  std::shared_ptr<const std::vector<TFontFamilyInfo>> Families;
};

TFamilyCache& Cache() {
  static TFamilyCache* cache = new TFamilyCache();
  return *cache;
}

// The modification times, to the nanosecond, of the database's configuration files and font
// folders when it was read: fontconfig's own up-to-date check counts whole seconds (and takes
// a time in the future for a clock fault), so a font installed within the second the database
// was read would go unnoticed.
struct TDatabaseStamp {
  FcConfig* Config = nullptr;  // referenced while stamped
  std::vector<std::pair<std::string, struct timespec>> Times;
};

TDatabaseStamp& Stamp() {
  static TDatabaseStamp* s = new TDatabaseStamp();
  return *s;
}

std::vector<std::pair<std::string, struct timespec>> TimesOf(FcConfig* Config) {
  std::vector<std::pair<std::string, struct timespec>> times;
  for (FcStrList* list : {FcConfigGetConfigFiles(Config), FcConfigGetFontDirs(Config)}) {
    if (!list) continue;
    while (FcChar8* path = FcStrListNext(list)) {
      struct stat st {};
      struct timespec t {};
      if (stat(reinterpret_cast<const char*>(path), &st) == 0) t = st.st_mtim;
      times.emplace_back(reinterpret_cast<const char*>(path), t);
    }
    FcStrListDone(list);
  }
  return times;
}

bool SameTimes(const std::vector<std::pair<std::string, struct timespec>>& A,
               const std::vector<std::pair<std::string, struct timespec>>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].first != B[i].first || A[i].second.tv_sec != B[i].second.tv_sec ||
        A[i].second.tv_nsec != B[i].second.tv_nsec)
      return false;
  return true;
}

// Stamps the current configuration (with the text lock held).
void StampCurrent() {
  TDatabaseStamp& s = Stamp();
  FcConfig* current = FcConfigGetCurrent();
  if (s.Config != current) {
    if (s.Config) FcConfigDestroy(s.Config);
    s.Config = current ? FcConfigReference(current) : nullptr;
  }
  s.Times = current ? TimesOf(current) : decltype(s.Times)();
}

// Whether a font's character set covers the basic Latin letters.
bool CoversLatin(FcPattern* Font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(Font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return true;
  for (FcChar32 c : {FcChar32('A'), FcChar32('Z'), FcChar32('a'), FcChar32('z')})
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

std::vector<TFontFamilyInfo> ReadFamilies() {
  {
    std::lock_guard lock(textengine::TextMutex());
    textengine::UseFontConfiguration();
    // What the families are read from: a later change of it is noticed against this.
    if (Stamp().Config != FcConfigGetCurrent()) StampCurrent();
  }
  std::vector<TFontFamilyInfo> families;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_SPACING, FC_CHARSET, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(all);
  if (!set) return families;
  std::unordered_map<std::string, size_t> index;
  index.reserve(static_cast<size_t>(set->nfont));
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcChar8* name = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &name) != FcResultMatch || !name || !*name) continue;
    FcBool outline = FcTrue;
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    int spacing = FC_PROPORTIONAL;
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    TFontFamilyInfo info;
    info.Name = reinterpret_cast<const char*>(name);
    info.FontType = outline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE;
    info.FixedPitch = spacing == FC_MONO || spacing == FC_CHARCELL;
    info.CharSet = CoversLatin(font) ? ANSI_CHARSET : SYMBOL_CHARSET;
    auto [it, added] = index.try_emplace(info.Name, families.size());
    if (added) {
      families.push_back(std::move(info));
    } else {
      // Another file of a family listed already: an outline file makes it an outline family.
      TFontFamilyInfo& known = families[it->second];
      if (info.FontType == TRUETYPE_FONTTYPE) known.FontType = TRUETYPE_FONTTYPE;
      if (info.CharSet == ANSI_CHARSET) known.CharSet = ANSI_CHARSET;
    }
  }
  FcFontSetDestroy(set);
  return families;
}

}  // namespace

std::shared_ptr<const std::vector<TFontFamilyInfo>> ScreenFontFamilies() {
  TFamilyCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.Lock);
  if (!cache.Families) cache.Families = std::make_shared<const std::vector<TFontFamilyInfo>>(ReadFamilies());
  return cache.Families;
}

std::vector<TFontFamilyInfo> PrinterFontFamilies() { return {}; }

void FontFamiliesChanged() {
  if (!InstalledFontsChanged()) {
    TFamilyCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.Lock);
    cache.Families.reset();
  }
}

bool InstalledFontsChanged() {
  {
    std::lock_guard lock(textengine::TextMutex());
    textengine::UseFontConfiguration();
    FcConfig* current = FcConfigGetCurrent();
    if (!current) return false;
    // A configuration made anew elsewhere is taken as it is.
    if (Stamp().Config != current) {
      StampCurrent();
      return false;
    }
    if (FcConfigUptoDate(current) && SameTimes(Stamp().Times, TimesOf(current))) return false;
  }
  ReloadFontDatabase();
  return true;
}

void ReloadFontDatabase() {
  {
    std::lock_guard lock(textengine::TextMutex());
    FcInitReinitialize();
    textengine::FontDatabaseReloaded();
    StampCurrent();
  }
  TFamilyCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.Lock);
  cache.Families.reset();
}

void AddFontConfiguration(const String& Xml) { textengine::AddFontConfiguration(Xml); }

}  // namespace kalvora
