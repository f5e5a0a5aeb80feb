#pragma once
// Where the desktop keeps things: the XDG base directories, the user folders of
// user-dirs.dirs, and the mounted volumes of the mount table. Every answer follows the
// environment of the moment (HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_DATA_DIRS,
// XDG_CACHE_HOME), so a program or a test that points them elsewhere is followed at once.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/strings.h"

namespace kalvora {

// An unset or empty variable takes its default.
String XdgHome();                      // $HOME, "" when unset
String XdgDataHome();                  // $HOME/.local/share
String XdgConfigHome();                // $HOME/.config
String XdgCacheHome();                 // $HOME/.cache
std::vector<String> XdgDataDirs();     // /usr/local/share:/usr/share
// XDG_DATA_HOME, then XDG_DATA_DIRS: the search path of the MIME database and icon themes.
std::vector<String> XdgDataSearchPath();
// The variables above in one string: caches made from them compare it to notice a change.
String XdgEnvironmentKey();

// The user folders of $XDG_CONFIG_HOME/user-dirs.dirs. Missing file or key, or a folder equal
// to $HOME ("not set"): the desktop is $HOME/Desktop, the others $HOME.
enum TXdgUserDir { udDesktop, udDownload, udTemplates, udPublicShare, udDocuments, udMusic, udPictures, udVideos };
String XdgUserDir(TXdgUserDir Dir);

// The largest user-dirs.dirs read: 64 KiB.
constexpr size_t kMaxUserDirsSize = 64 * 1024;
// Reads user-dirs.dirs text: lines XDG_<NAME>_DIR="$HOME/..." or "/...", with \ escapes; other
// lines are ignored. Returns the folder of each key found ("DESKTOP" -> path).
std::vector<std::pair<String, String>> ParseUserDirs(std::string_view Text, const String& Home);

// Calls Fn(Line, Number) for each line of Text (numbers from 1, a final "\r" cut) while it
// returns true; false when it stopped.
template <class F>
bool ForEachLine(std::string_view Text, F&& Fn) {
  size_t pos = 0, number = 0;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!Fn(line, ++number)) return false;
  }
  return true;
}

// Reads a whole file of at most Limit bytes: "" and Out filled, or the reason it was refused
// ("... is larger than N bytes").
String ReadSmallFile(const String& Path, size_t Limit, String* Out);

// ---- mounts ----
struct TMountEntry {
  String MountPoint;  // decoded (\040 and the other octal escapes)
  String Root;        // the part of the source file system mounted here
  String FsType;
  String Source;
  uint64_t Device = 0;     // as st_dev
  bool ReadOnly = false;
  bool UserVisible = false;  // "/" and volumes under /media, /run/media and /mnt
  bool Removable = false;    // under /media or /run/media, or a file system of removable media
};
// The largest mount table read: 4 MiB; at most 65536 entries.
constexpr size_t kMaxMountInfoSize = 4 * 1024 * 1024;
constexpr size_t kMaxMountEntries = 65536;
// Reads /proc/self/mountinfo text; malformed lines are skipped.
std::vector<TMountEntry> ParseMountInfo(std::string_view Text);
// The mount table (a copy), read again when Refresh is set (and on first use).
std::vector<TMountEntry> MountTable(bool Refresh = false);
// Reads the table from another file (tests); empty restores /proc/self/mountinfo.
void SetMountInfoFile(const String& Path);
// The entry of a device, or of the deepest mount point that holds Path; false when unknown.
bool FindMountOfDevice(uint64_t Device, TMountEntry* Entry);
bool FindMountOfPath(const String& Path, TMountEntry* Entry);

}  // namespace kalvora
