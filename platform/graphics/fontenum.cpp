#include "platform/graphics/fontenum.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <unordered_map>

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

// Whether a font's character set covers the basic Latin letters.
bool CoversLatin(FcPattern* Font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(Font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return true;
  for (FcChar32 c : {FcChar32('A'), FcChar32('Z'), FcChar32('a'), FcChar32('z')})
    if (!FcCharSetHasChar(chars, c)) return false;
  return true;
}

std::vector<TFontFamilyInfo> ReadFamilies() {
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
  TFamilyCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.Lock);
  cache.Families.reset();
  FcInitBringUptoDate();
}

}  // namespace kalvora
