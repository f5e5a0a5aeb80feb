/*
 * Maps LOGFONT requests onto Pango fonts backed by fontconfig. ResolveFontFamily turns a requested
 * face into an installed family: the face itself, else an alias the configuration gives it, else
 * fontconfig's pick for a generic kind. MakeTextFont then builds the Pango description and pixel
 * metrics, and TextFontFor and TextFontOf cache the result per LOGFONT and per font object. The
 * added configurations, the family cache and the font cache are process-wide and guarded by
 * TextMutex. UseFontConfiguration runs before each lookup, so a replaced fontconfig configuration
 * gets the added texts again, and both caches are emptied whenever a text is loaded.
 */
#include "platform/graphics/textfont.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/strings.h"

namespace kalvora::textengine {

// Allocated once and never deleted, so the lock stays usable even while other statics are being
// destroyed at exit.
std::recursive_mutex& TextMutex() {
  static std::recursive_mutex* m = new std::recursive_mutex();
  return *m;
}

namespace {
// One font map with two contexts that differ only in base direction: index 0 is left-to-right and
// index 1 right-to-left. Both get the same font options and 96 DPI.
struct TEngine {
  PangoFontMap* FontMap = nullptr;
  PangoContext* Contexts[2] = {nullptr, nullptr};
  TEngine() {
    FontMap = pango_cairo_font_map_new();
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(fo, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
    for (int i = 0; i < 2; ++i) {
      Contexts[i] = pango_font_map_create_context(FontMap);
      pango_cairo_context_set_resolution(Contexts[i], 96.0);
      pango_cairo_context_set_font_options(Contexts[i], fo);
      pango_context_set_base_dir(Contexts[i], i ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    }
    cairo_font_options_destroy(fo);
  }
};

TEngine& Engine() {
  static TEngine* e = new TEngine();
  return *e;
}

bool Contains(const std::string& hay, const char* needle) { return hay.find(needle) != std::string::npos; }
}  // namespace

PangoContext* SharedTextContext(bool rtl) { return Engine().Contexts[rtl ? 1 : 0]; }

namespace {
// The configurations added to fontconfig's (AddFontConfiguration), with the framework's own
// first, and the configuration they were last applied to (referenced, so that a new one is
// never mistaken for it at the same address).
struct TAddedConfigurations {
  std::vector<std::string> Texts{
      // Tahoma, the framework's default face and the one form descriptions name, falls back to
      // DejaVu Sans Condensed (a condensed cut of a humanist sans, its widths within 2% of
      // Tahoma's on the demonstration's captions) where it is not installed. "accept" puts the
      // substitute after Tahoma itself, so an installed Tahoma is still used.
      R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same"><family>Tahoma</family><accept><family>DejaVu Sans Condensed</family></accept></alias>
</fontconfig>
)"};
  FcConfig* AppliedTo = nullptr;
  // How many of Texts have been loaded into AppliedTo. It is reset to 0 when fontconfig's current
  // configuration is a different one, so every text is loaded again into the new configuration.
  size_t Applied = 0;
};

TAddedConfigurations& Added() {
  static TAddedConfigurations* a = new TAddedConfigurations();
  return *a;
}

// What a font's family resolved to, and the fonts made, by their LOGFONT: forgotten when the
// configuration changes.
std::map<std::pair<std::string, uint8_t>, std::string>& ResolvedFamilies() {
  static auto* m = new std::map<std::pair<std::string, uint8_t>, std::string>();
  return *m;
}

std::unordered_map<std::string, std::shared_ptr<TTextFont>>& MadeFonts() {
  static auto* m = new std::unordered_map<std::string, std::shared_ptr<TTextFont>>();
  return *m;
}

void ForgetResolvedFonts() {
  ResolvedFamilies().clear();
  MadeFonts().clear();
}
}  // namespace

// Loads, in order, the texts added since the last call. The caches are emptied only when at least
// one text was loaded, because an earlier resolution may now name a different family. Without a
// current configuration nothing happens.
void UseFontConfiguration() {
  TAddedConfigurations& a = Added();
  FcConfig* current = FcConfigGetCurrent();
  if (!current) return;
  if (current != a.AppliedTo) {
    // The reference held on the old configuration is released before the new one is referenced.
    if (a.AppliedTo) FcConfigDestroy(a.AppliedTo);
    a.AppliedTo = FcConfigReference(current);
    a.Applied = 0;
  }
  if (a.Applied == a.Texts.size()) return;
  // Parse errors are not reported (complain is FcFalse), and Applied advances whatever the
  // outcome, so a text is never retried.
  for (; a.Applied < a.Texts.size(); ++a.Applied)
    FcConfigParseAndLoadFromMemory(current, reinterpret_cast<const FcChar8*>(a.Texts[a.Applied].c_str()), FcFalse);
  ForgetResolvedFonts();
}

// The new text is loaded into the current configuration at once, under the lock.
void AddFontConfiguration(const std::string& Xml) {
  std::lock_guard lock(TextMutex());
  Added().Texts.push_back(Xml);
  UseFontConfiguration();
}

void FontDatabaseReloaded() {
  UseFontConfiguration();
  // The caches are emptied even when no new text was loaded, since the set of installed families
  // may have changed.
  ForgetResolvedFonts();
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(Engine().FontMap));
}

// Lists fonts with the family name as the only criterion. The configuration's substitutions play
// no part here, so an aliased face that is not itself installed counts as absent.
bool IsFontFamilyInstalled(const std::string& family) {
  if (family.empty()) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

namespace {
// The family fontconfig picks for a generic name ("sans-serif", "serif", "monospace").
std::string MatchGeneric(const char* generic) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  // Applying the configuration's substitutions and defaults before matching gives the same choice
  // fontconfig makes for that generic name. When no family comes back, the generic name itself is
  // returned.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string family;
  FcChar8* s = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) family = reinterpret_cast<char*>(s);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return family.empty() ? generic : family;
}

const char* GenericKind(const std::string& requested, uint8_t pitchAndFamily) {
  std::string n = LowerCase(requested);
  // The two lowest bits give the pitch and the high nibble the family, as in LOGFONT. The
  // monospace test comes first, so "Courier" is monospace even with FF_ROMAN. A name holding both
  // "sans" and "serif" fails the serif test and ends as sans-serif unless another word matches.
  uint8_t family = pitchAndFamily & 0xF0, pitch = pitchAndFamily & 0x03;
  if (pitch == FIXED_PITCH || family == FF_MODERN || Contains(n, "mono") || Contains(n, "courier") ||
      Contains(n, "console") || Contains(n, "fixed") || Contains(n, "typewriter"))
    return "monospace";
  if (family == FF_ROMAN || (Contains(n, "serif") && !Contains(n, "sans")) || Contains(n, "times") ||
      Contains(n, "roman") || Contains(n, "georgia"))
    return "serif";
  return "sans-serif";
}
}  // namespace

namespace {
// The names fontconfig's configuration adds to any family as the last resort.
bool IsGenericFamily(const std::string& name) {
  static const char* const generic[] = {"sans-serif", "serif", "monospace", "sans", "mono", "cursive",
                                        "fantasy", "system-ui", "emoji", "math", "fangsong"};
  const std::string n = LowerCase(name);
  for (const char* g : generic)
    if (n == g) return true;
  return false;
}

// The first installed family the configuration puts in place of Requested by an alias of that
// name, before the generic families; empty when there is none.
std::string AliasedFamily(const std::string& requested) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  std::string found;
  FcChar8* s = nullptr;
  // After substitution, the pattern's family list holds the requested name followed by the
  // families the configuration adds. The scan stops at the first generic one, so only aliases
  // listed ahead of the generic fallbacks count, and the requested name itself is skipped.
  for (int i = 0; found.empty() && FcPatternGetString(pat, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
    const std::string family = reinterpret_cast<const char*>(s);
    if (IsGenericFamily(family)) break;
    if (family != requested && IsFontFamilyInstalled(family)) found = family;
  }
  FcPatternDestroy(pat);
  return found;
}
}  // namespace

// Cached per requested name and pitch-and-family byte, installed names included, until the caches
// are emptied. Example: an uninstalled "Tahoma" resolves to the framework's alias, DejaVu Sans
// Condensed, when that is installed; otherwise it falls through to fontconfig's sans-serif family.
std::string ResolveFontFamily(const std::string& requested, uint8_t pitchAndFamily) {
  std::lock_guard lock(TextMutex());
  UseFontConfiguration();
  auto& cache = ResolvedFamilies();
  auto key = std::make_pair(requested, pitchAndFamily);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string result = requested;
  if (!IsFontFamilyInstalled(requested)) {
    result = AliasedFamily(requested);
    if (result.empty()) result = MatchGeneric(GenericKind(requested, pitchAndFamily));
  }
  cache.emplace(key, result);
  return result;
}

TTextFont::~TTextFont() {
  if (FDesc) pango_font_description_free(FDesc);
}

namespace {
constexpr int kDefaultEm = 11;

PangoFontDescription* Describe(const std::string& family, int emPx, int weight, bool italic) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, emPx * PANGO_SCALE);
  // A weight of 0 or less means FW_NORMAL; other values are held within 100 to 1000, so 50 becomes
  // 100.
  pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(weight <= 0 ? FW_NORMAL : weight, 100, 1000)));
  pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return d;
}

// Rounds Pango units up to whole pixels for non-negative v: with PANGO_SCALE at 1024, 1025 units
// give 2 pixels.
int CeilUnits(int v) { return (v + PANGO_SCALE - 1) / PANGO_SCALE; }

// Loads the font through the left-to-right context. Ascent and descent round up so a line never
// cuts glyphs; the other values round to nearest and are at least 1. MaxCharWidth comes from the
// cairo font's largest advance, never below the average, and otherwise stays at twice the average.
// Example: with descent 3 and thickness 1, an underline position of 4 becomes 2.
TTextFontMetrics Measure(PangoFontDescription* d, int emPx) {
  TTextFontMetrics m;
  PangoContext* ctx = SharedTextContext(false);
  PangoFont* font = pango_font_map_load_font(Engine().FontMap, ctx, d);
  PangoFontMetrics* fm = pango_context_get_metrics(ctx, d, nullptr);
  m.Ascent = CeilUnits(pango_font_metrics_get_ascent(fm));
  m.Descent = CeilUnits(pango_font_metrics_get_descent(fm));
  m.Height = m.Ascent + m.Descent;
  m.EmHeight = emPx;
  m.AveCharWidth = std::max(1, static_cast<int>(std::lround(pango_font_metrics_get_approximate_char_width(fm) / double(PANGO_SCALE))));
  // Pango gives the underline position above the baseline, so negating it gives the distance
  // below.
  m.UnderlinePosition = std::max(1, static_cast<int>(std::lround(-pango_font_metrics_get_underline_position(fm) / double(PANGO_SCALE))));
  m.UnderlineThickness = std::max(1, static_cast<int>(std::lround(pango_font_metrics_get_underline_thickness(fm) / double(PANGO_SCALE))));
  m.StrikeoutPosition = std::max(1, static_cast<int>(std::lround(pango_font_metrics_get_strikethrough_position(fm) / double(PANGO_SCALE))));
  m.MaxCharWidth = m.AveCharWidth * 2;
  if (font) {
    if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))) {
      cairo_font_extents_t fe;
      cairo_scaled_font_extents(sf, &fe);
      m.MaxCharWidth = std::max(m.AveCharWidth, static_cast<int>(std::ceil(fe.max_x_advance)));
    }
    g_object_unref(font);
  }
  pango_font_metrics_unref(fm);
  // Keep the underline inside the descent so that it is never clipped off a line.
  m.UnderlinePosition = std::min(m.UnderlinePosition, std::max(0, m.Descent - m.UnderlineThickness));
  return m;
}
}  // namespace

std::shared_ptr<TTextFont> MakeTextFont(const LOGFONT& lf) {
  auto f = std::make_shared<TTextFont>();
  // The face name need not be null-terminated within LF_FACESIZE. An empty name asks for "Sans".
  std::string requested(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  if (requested.empty()) requested = "Sans";
  f->FFamily = ResolveFontFamily(requested, lf.lfPitchAndFamily);
  bool italic = lf.lfItalic != 0;
  constexpr int kMaxEm = 2000;
  // A negative height is an em size capped at 2000 px, so -2500 gives 2000. Zero gives the 11 px
  // default, and a positive height is worked out below.
  int em = lf.lfHeight < 0 ? (lf.lfHeight < -kMaxEm ? kMaxEm : -lf.lfHeight) : kDefaultEm;
  if (lf.lfHeight > 0) {
    // Cell height: find the em size whose ascent + descent is the largest not above it.
    PangoFontDescription* probe = Describe(f->FFamily, 100, lf.lfWeight, italic);
    TTextFontMetrics pm = Measure(probe, 100);
    pango_font_description_free(probe);
    // Scales from a 100 px probe. If the probe measures 117 px tall, a cell height of 20 gives
    // lround(20 * 100 / 117) = 17. Rounding can overshoot, so the loop measures and steps down by
    // 1 px, at most four times, while the height is above the request. The request is capped at
    // 8000 before scaling.
    em = std::clamp(static_cast<int>(std::lround(std::min(lf.lfHeight, 4 * kMaxEm) * 100.0 / std::max(1, pm.Height))), 1,
                    kMaxEm);
    for (int guard = 0; guard < 4; ++guard) {
      PangoFontDescription* d = Describe(f->FFamily, em, lf.lfWeight, italic);
      int h = Measure(d, em).Height;
      pango_font_description_free(d);
      if (h > lf.lfHeight && em > 1) --em;
      else break;
    }
  }
  em = std::clamp(em, 1, kMaxEm);
  f->FDesc = Describe(f->FFamily, em, lf.lfWeight, italic);
  f->FMetrics = Measure(f->FDesc, em);
  f->FUnderline = lf.lfUnderline != 0;
  f->FStrikeOut = lf.lfStrikeOut != 0;
  // Escapement wins; orientation is used only when escapement is 0.
  f->FEscapement = lf.lfEscapement != 0 ? lf.lfEscapement : lf.lfOrientation;
  // Underline, strike-out and escapement stay out of the shape key because they change neither
  // glyph shapes nor advances. The em is the computed one, so different heights that resolve to
  // the same em share a key.
  f->FShapeKey = f->FFamily + "|" + std::to_string(em) + "|" + std::to_string(lf.lfWeight) + "|" + (italic ? "i" : "n");
  return f;
}

// Keyed by the face name as given and every LOGFONT field MakeTextFont reads, so equal requests
// share one TTextFont until the caches are emptied. The family is resolved only inside
// MakeTextFont, so two face names that resolve alike still get separate entries.
std::shared_ptr<TTextFont> TextFontFor(const LOGFONT& lf) {
  std::lock_guard lock(TextMutex());
  UseFontConfiguration();
  auto& cache = MadeFonts();
  std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (int v : {lf.lfHeight, lf.lfWeight, int(lf.lfItalic), int(lf.lfUnderline), int(lf.lfStrikeOut), lf.lfEscapement,
                lf.lfOrientation, int(lf.lfPitchAndFamily)}) {
    key += '|';
    key += std::to_string(v);
  }
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto f = MakeTextFont(lf);
  cache.emplace(key, f);
  return f;
}

std::shared_ptr<TTextFont> TextFontOf(TGdiFont& font) {
  std::lock_guard lock(TextMutex());
  // The font object's own resources are reused when they are a TTextFont. Anything else stored
  // there is replaced by the shared font for its LOGFONT.
  if (auto r = std::dynamic_pointer_cast<TTextFont>(font.Resources)) return r;
  auto f = TextFontFor(font.Log);
  font.Resources = f;
  return f;
}

}  // namespace kalvora::textengine
