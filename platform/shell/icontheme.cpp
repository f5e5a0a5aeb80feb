/*
 * Finds PNG icons by name and size in freedesktop-style icon themes, then loads and resizes them
 * to a square surface. ParseIconThemeIndex turns an index.theme text into the theme's parents and
 * sized directories. TIconLookup uses it to build a chain: the chosen theme, its inherited themes
 * depth-first, then hicolor. Find walks that chain, lists each directory lazily, and falls back to
 * a pixmaps folder. SharedIconLookup caches one lookup per environment and name override, and
 * LoadIconFile decodes the path Find returns.
 */
#include "platform/shell/icontheme.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/graphics/png.h"
#include "platform/shell/mimedb.h"
#include "platform/shell/xdg.h"

namespace kalvora {

// A directory accepts a requested size when it matches exactly (Fixed), falls within
// MinSize..MaxSize (Scalable), or falls within Size plus or minus ThresholdValue (Threshold).
bool TIconDirectory::MatchesSize(int IconSize) const {
  switch (Kind) {
    case Fixed: return Size == IconSize;
    case Scalable: return MinSize <= IconSize && IconSize <= MaxSize;
    case Threshold: return Size - ThresholdValue <= IconSize && IconSize <= Size + ThresholdValue;
  }
  return false;
}

// Returns 0 whenever MatchesSize would be true, otherwise how far the request lies outside the
// accepted range; Find ranks fallback directories by this value.
int TIconDirectory::SizeDistance(int IconSize) const {
  switch (Kind) {
    case Fixed: return std::abs(Size - IconSize);
    case Scalable:
      if (IconSize < MinSize) return MinSize - IconSize;
      if (IconSize > MaxSize) return IconSize - MaxSize;
      return 0;
    case Threshold:
      if (IconSize < Size - ThresholdValue) return MinSize - IconSize;
      if (IconSize > Size + ThresholdValue) return IconSize - MaxSize;
      return 0;
  }
  return 0;
}

// Fills Index only on success and returns an empty string; on any error it returns a message and
// leaves Index untouched.
String ParseIconThemeIndex(std::string_view Text, TIconThemeIndex* Index) {
  if (Text.size() > kMaxIconThemeIndexSize)
    return "index.theme larger than " + IntToStr(static_cast<int64_t>(kMaxIconThemeIndexSize)) + " bytes";
  // Groups and their keys, each group once (the first wins).
  std::unordered_map<String, std::unordered_map<String, String>> groups;
  // Null while outside a usable group, so key lines before the first header, or under a repeated
  // or malformed header, are dropped.
  std::unordered_map<String, String>* current = nullptr;
  String error;
  ForEachLine(Text, [&](std::string_view line, size_t lineNo) {
    if (line.size() > kMaxIconThemeLineSize) {
      error = "index.theme:" + IntToStr(static_cast<int64_t>(lineNo)) + ": line longer than " +
              IntToStr(static_cast<int64_t>(kMaxIconThemeLineSize)) + " bytes";
      return false;
    }
    const String trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') return true;
    if (trimmed[0] == '[') {
      current = nullptr;
      // A header without a closing bracket is skipped, and current stays null, so its keys are
      // dropped too.
      if (trimmed.back() != ']') return true;
      const String name = trimmed.substr(1, trimmed.size() - 2);
      // The cap allows the directory groups plus the main [Icon Theme] group; repeating an
      // existing group name never trips it.
      if (groups.size() > kMaxIconThemeDirectories + 1 && !groups.count(name)) {
        error = "index.theme:" + IntToStr(static_cast<int64_t>(lineNo)) + ": more than " +
                IntToStr(static_cast<int64_t>(kMaxIconThemeDirectories)) + " groups";
        return false;
      }
      // A repeated group leaves current null, so only the first occurrence's keys are kept;
      // emplace below likewise keeps the first value of a repeated key.
      auto [it, added] = groups.try_emplace(name);
      if (added) current = &it->second;
      return true;
    }
    const size_t eq = trimmed.find('=');
    if (current && eq != String::npos)
      current->emplace(Trim(std::string_view(trimmed).substr(0, eq)), Trim(std::string_view(trimmed).substr(eq + 1)));
    return true;
  });
  if (!error.empty()) return error;
  auto main = groups.find("Icon Theme");
  if (main == groups.end()) return "index.theme has no [Icon Theme] group";
  TIconThemeIndex out;
  const auto& keys = main->second;
  auto get = [](const std::unordered_map<String, String>& m, const char* k) {
    auto it = m.find(k);
    return it == m.end() ? String() : it->second;
  };
  out.Name = get(keys, "Name");
  // Parent names holding a slash, or equal to "." or "..", are skipped so a parent can never point
  // outside the base folder; an over-long list fails the whole parse.
  for (const String& t : SplitString(get(keys, "Inherits"), ',')) {
    const String name = Trim(t);
    if (!name.empty() && name.find('/') == String::npos && name != "." && name != "..") out.Inherits.push_back(name);
    if (out.Inherits.size() > kMaxIconThemeInherits)
      return "index.theme inherits more than " + IntToStr(static_cast<int64_t>(kMaxIconThemeInherits)) + " themes";
  }
  String dirs = get(keys, "Directories");
  const String scaled = get(keys, "ScaledDirectories");
  if (!scaled.empty()) dirs += "," + scaled;
  std::unordered_set<String> seen;
  for (const String& d0 : SplitString(dirs, ',')) {
    const String d = Trim(d0);
    // Duplicates across Directories and ScaledDirectories count once; the limit counts distinct
    // names, including ones later skipped.
    if (d.empty() || !seen.insert(d).second) continue;
    if (seen.size() > kMaxIconThemeDirectories)
      return "index.theme lists more than " + IntToStr(static_cast<int64_t>(kMaxIconThemeDirectories)) +
             " directories";
    // A directory is a relative path inside the theme, never above it.
    if (d[0] == '/' || ("/" + d + "/").find("/../") != String::npos) continue;
    auto g = groups.find(d);
    if (g == groups.end()) continue;
    TIconDirectory dir;
    dir.Name = d;
    // A missing key takes the fallback; a key that is present but not a number, negative, or above
    // kMaxIconThemeSize rejects the whole directory.
    auto num = [&](const char* k, int fallback, int* v) {
      const String s = get(g->second, k);
      int n = fallback;
      if (!s.empty() && (!TryStrToInt(s, n) || n < 0 || n > kMaxIconThemeSize)) return false;
      *v = n;
      return true;
    };
    // Size has no usable default: fallback -1 fails the check, so a directory without a positive
    // Size is skipped.
    if (!num("Size", -1, &dir.Size) || dir.Size <= 0) continue;
    // Only scale 1 is kept, so directories with Scale=2 and so on are dropped.
    if (!num("Scale", 1, &dir.Scale) || dir.Scale != 1) continue;
    if (!num("MinSize", dir.Size, &dir.MinSize) || !num("MaxSize", dir.Size, &dir.MaxSize) ||
        !num("Threshold", 2, &dir.ThresholdValue))
      continue;
    const String type = get(g->second, "Type");
    // A missing or unknown Type is treated as Threshold, whose default ThresholdValue is 2.
    dir.Kind = type == "Fixed" ? TIconDirectory::Fixed
               : type == "Scalable" ? TIconDirectory::Scalable
                                    : TIconDirectory::Threshold;
    out.Directories.push_back(std::move(dir));
  }
  *Index = std::move(out);
  return String();
}

namespace {
struct TThemeNameState {
  std::mutex Lock;
  String Override;
};
// Process-wide override set by SetIconThemeName; every access takes its mutex.
TThemeNameState& ThemeName() {
  static TThemeNameState s;
  return s;
}

// The per-user ~/.icons comes first, then each XDG data folder, so earlier bases win when AddTheme
// reads index.theme.
std::vector<String> IconBases() {
  std::vector<String> bases;
  const String home = XdgHome();
  if (!home.empty()) bases.push_back(home + "/.icons");
  for (const String& d : XdgDataSearchPath()) bases.push_back(d + "/icons");
  return bases;
}

bool IsDir(const String& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

void SetIconThemeName(const String& Name) {
  std::lock_guard<std::mutex> lock(ThemeName().Lock);
  ThemeName().Override = Name;
}

// Order of choice: the override, then gtk-icon-theme-name from the GTK 3 settings.ini, then
// Adwaita if any base has it, then hicolor.
String CurrentIconThemeName() {
  {
    std::lock_guard<std::mutex> lock(ThemeName().Lock);
    if (!ThemeName().Override.empty()) return ThemeName().Override;
  }
  // The lock is released before any file is read, so a slow disk never blocks SetIconThemeName.
  const String config = XdgConfigHome();
  String text;
  if (!config.empty() && ReadSmallFile(config + "/gtk-3.0/settings.ini", 64 * 1024, &text).empty()) {
    for (const String& line : SplitString(text, '\n')) {
      const String t = Trim(line);
      const size_t eq = t.find('=');
      if (eq == String::npos || Trim(std::string_view(t).substr(0, eq)) != "gtk-icon-theme-name") continue;
      String v = Trim(std::string_view(t).substr(eq + 1));
      // A quoted value such as "Papirus" is unquoted; a value that looks like a path is ignored
      // and the search goes on.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      if (!v.empty() && v.find('/') == String::npos && v != "." && v != "..") return v;
    }
  }
  for (const String& base : IconBases())
    if (IsDir(base + "/Adwaita")) return "Adwaita";
  return "hicolor";
}

TIconLookup::TIconLookup(const String& Theme) : FBases(IconBases()) {
  AddTheme(Theme, 0);
  // hicolor is added last unless already inherited; if Theme itself was not found, the chain holds
  // only hicolor.
  if (std::find(FChainNames.begin(), FChainNames.end(), "hicolor") == FChainNames.end()) AddTheme("hicolor", 0);
  FPixmaps.Path = "/usr/share/pixmaps";
  FPixmaps.Dir.Size = 48;
}

// Themes already in the chain are skipped, which also stops inheritance cycles; depth and chain
// length are both capped.
void TIconLookup::AddTheme(const String& Name, size_t Depth) {
  if (Depth > kMaxIconThemeInherits || FChainNames.size() > kMaxIconThemeInherits) return;
  if (std::find(FChainNames.begin(), FChainNames.end(), Name) != FChainNames.end()) return;
  TIconThemeIndex index;
  bool found = false;
  for (const String& base : FBases) {
    String text;
    // The first base whose index.theme both reads and parses is used; a broken copy falls through
    // to the next base.
    if (!ReadSmallFile(base + "/" + Name + "/index.theme", kMaxIconThemeIndexSize, &text).empty()) continue;
    CountIconThemeFileRead();
    if (ParseIconThemeIndex(text, &index).empty()) {
      found = true;
      break;
    }
  }
  // An unfound theme is left out and its parents are never visited.
  if (!found) return;
  FChainNames.push_back(Name);
  TTheme theme;
  // The theme's folders may be spread over several base folders.
  for (const TIconDirectory& d : index.Directories)
    for (const String& base : FBases) {
      TThemeDir td;
      td.Path = base + "/" + Name + "/" + d.Name;
      td.Dir = d;
      theme.Dirs.push_back(std::move(td));
    }
  FChain.push_back(std::move(theme));
  // Parents are added after this theme, giving a depth-first order in which a theme is always
  // searched before anything it inherits.
  for (const String& parent : index.Inherits) AddTheme(parent, Depth + 1);
}

// Lists the folder once and caches PNG base names, so "edit.png" is stored as "edit"; Listed is
// set even when opendir fails, so a missing folder is never retried.
bool TIconLookup::Has(TThemeDir& d, const String& Name) {
  if (!d.Listed) {
    d.Listed = true;
    if (DIR* dir = opendir(d.Path.c_str())) {
      CountIconThemeFileRead();
      size_t n = 0;
      while (dirent* e = readdir(dir)) {
        const size_t len = strlen(e->d_name);
        if (len > 4 && strcmp(e->d_name + len - 4, ".png") == 0) d.Png.emplace(e->d_name, len - 4);
        if (++n > 1000000) break;
      }
      closedir(dir);
    }
  }
  return d.Png.count(Name) != 0;
}

String TIconLookup::Find(const String& Name, int Size) {
  if (Name.empty() || Name.find('/') != String::npos) return String();
  // Has fills per-directory caches, so lookups are serialised.
  std::lock_guard<std::mutex> lock(FLock);
  // A theme with any file of this name wins, even at a poor size; later themes are only tried when
  // it has none.
  for (TTheme& theme : FChain) {
    for (TThemeDir& d : theme.Dirs)
      if (d.Dir.MatchesSize(Size) && Has(d, Name)) return d.Path + "/" + Name + ".png";
    TThemeDir* best = nullptr;
    int bestDistance = 0;
    for (TThemeDir& d : theme.Dirs) {
      if (!Has(d, Name)) continue;
      const int distance = d.Dir.SizeDistance(Size);
      // Prefer a larger picture at the same distance: scaling down looks better.
      if (!best || distance < bestDistance || (distance == bestDistance && d.Dir.Size > best->Dir.Size)) {
        best = &d;
        bestDistance = distance;
      }
    }
    if (best) return best->Path + "/" + Name + ".png";
  }
  // The pixmaps folder is the last resort, used whatever the size.
  if (Has(FPixmaps, Name)) return FPixmaps.Path + "/" + Name + ".png";
  return String();
}

// Callers holding an older lookup keep it alive after a rebuild, since it is shared.
std::shared_ptr<TIconLookup> SharedIconLookup() {
  static std::mutex lock;
  static std::shared_ptr<TIconLookup> lookup;
  static String key;
  // The environment and the chosen name decide; the user's settings file is read only when they
  // change.
  String k = XdgEnvironmentKey();
  {
    std::lock_guard<std::mutex> name(ThemeName().Lock);
    k += ThemeName().Override;
  }
  std::lock_guard<std::mutex> guard(lock);
  if (lookup && key == k) return lookup;
  lookup = std::make_shared<TIconLookup>(CurrentIconThemeName());
  key = std::move(k);
  return lookup;
}

namespace {
// Box-filtered (down) or bilinear-free nearest (up) scaling of premultiplied pixels.
std::shared_ptr<TSurface> Scale(const TSurface& src, int size) {
  auto out = std::make_shared<TSurface>(size, size);
  const int sw = src.Width(), sh = src.Height();
  for (int y = 0; y < size; ++y) {
    uint32_t* row = out->Row(y);
    // Each output row covers source rows [y0, y1) with at least one row. Downscaling 48 to 16
    // averages 3 rows; upscaling 16 to 48 maps y=1 to source row 0 alone, a nearest copy.
    const int y0 = y * sh / size, y1 = std::max(y0 + 1, (y + 1) * sh / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = x * sw / size, x1 = std::max(x0 + 1, (x + 1) * sw / size);
      uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
      for (int yy = y0; yy < y1; ++yy) {
        const uint32_t* s = src.Row(yy);
        for (int xx = x0; xx < x1; ++xx) {
          const uint32_t p = s[xx];
          a += p >> 24;
          r += (p >> 16) & 255;
          g += (p >> 8) & 255;
          b += p & 255;
          ++n;
        }
      }
      // Each channel is averaged separately with rounding: adding n/2 first turns 10/4 into 3, not
      // 2.
      row[x] = static_cast<uint32_t>(((a + n / 2) / n) << 24 | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 |
                                     ((b + n / 2) / n));
    }
  }
  return out;
}
}  // namespace

// Returns null for a non-positive size, an unreadable or oversized file, a header over
// kMaxIconSide, an empty image or a decode exception.
std::shared_ptr<TSurface> LoadIconFile(const String& Path, int Size) {
  String data;
  if (Size <= 0 || !ReadSmallFile(Path, kMaxIconFileSize, &data).empty()) return nullptr;
  CountIconThemeFileRead();
  TPngInfo info;
  // The header is checked before decoding, so over-large images are rejected without allocating
  // their pixels.
  if (!InspectPng(data.data(), data.size(), info).empty() || info.Width > static_cast<uint32_t>(kMaxIconSide) ||
      info.Height > static_cast<uint32_t>(kMaxIconSide))
    return nullptr;
  try {
    TDecodedPng png = DecodePng(data.data(), data.size());
    if (!png.Pixels || png.Pixels->IsEmpty()) return nullptr;
    // An exact-size image is returned as decoded; any other is resampled to Size by Size,
    // stretching a non-square source.
    if (png.Pixels->Width() == Size && png.Pixels->Height() == Size) return png.Pixels;
    return Scale(*png.Pixels, Size);
  } catch (const Exception&) {
    return nullptr;
  }
}

}  // namespace kalvora
