#pragma once
// Icons of the installed freedesktop icon theme: the theme's index (index.theme), the themes it
// inherits, hicolor, then the bare pixmaps folder. Lookups read each theme folder's listing once
// and keep it, so finding an icon again touches no file.
//
// The index files are ones a user can write (~/.icons, $XDG_DATA_HOME/icons), so the reader is
// bounded (docs/limits.md). Icons are PNG files: an icon a theme has only as SVG or XPM is not
// found there, and the next name, theme or the caller's own glyph stands in.
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/strings.h"
#include "platform/graphics/surface.h"

namespace kalvora {

constexpr size_t kMaxIconThemeIndexSize = 1024 * 1024;  // index.theme
constexpr size_t kMaxIconThemeDirectories = 4096;       // directories one index lists
constexpr size_t kMaxIconThemeInherits = 32;            // themes in a theme's inheritance, all levels
constexpr size_t kMaxIconThemeLineSize = 65536;         // one line of index.theme
constexpr int kMaxIconThemeSize = 4096;                 // Size, MinSize, MaxSize, Threshold, Scale
constexpr size_t kMaxIconFileSize = 4 * 1024 * 1024;    // one icon's PNG file
constexpr int kMaxIconSide = 1024;                      // an icon's width or height

struct TIconDirectory {
  enum TKind { Fixed, Scalable, Threshold };
  String Name;
  int Size = 0, Scale = 1, MinSize = 0, MaxSize = 0, ThresholdValue = 2;
  TKind Kind = Threshold;
  bool MatchesSize(int IconSize) const;
  int SizeDistance(int IconSize) const;
};
struct TIconThemeIndex {
  String Name;
  std::vector<String> Inherits;
  std::vector<TIconDirectory> Directories;  // scale 1 only
};
// Reads index.theme text: "" and Index filled, or the reason it is refused.
String ParseIconThemeIndex(std::string_view Text, TIconThemeIndex* Index);

// The theme a user chose: $XDG_CONFIG_HOME/gtk-3.0/settings.ini's gtk-icon-theme-name, else
// "Adwaita" when installed, else "hicolor". SetIconThemeName overrides it ("" restores).
String CurrentIconThemeName();
void SetIconThemeName(const String& Name);

class TIconLookup {
public:
  // The theme chain of Theme in the base folders of the moment ($HOME/.icons, the data search
  // path's icons/, /usr/share/pixmaps).
  explicit TIconLookup(const String& Theme);
  // The path of the PNG file that best shows Name at Size pixels, or "".
  String Find(const String& Name, int Size);
  const std::vector<String>& Chain() const { return FChainNames; }

private:
  struct TThemeDir {
    String Path;  // folder of the files
    TIconDirectory Dir;
    bool Listed = false;
    std::unordered_set<String> Png;  // names without ".png"
  };
  struct TTheme {
    std::vector<TThemeDir> Dirs;
  };
  void AddTheme(const String& Name, size_t Depth);
  bool Has(TThemeDir& d, const String& Name);
  std::vector<String> FBases;
  std::vector<String> FChainNames;
  std::vector<TTheme> FChain;
  TThemeDir FPixmaps;
  std::mutex FLock;
};

// The lookup of the theme and folders of the moment; made again when they change.
std::shared_ptr<TIconLookup> SharedIconLookup();
// Reads an icon file and scales it to Size x Size (premultiplied); empty when it cannot be read.
std::shared_ptr<TSurface> LoadIconFile(const String& Path, int Size);

}  // namespace kalvora
