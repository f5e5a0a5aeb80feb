/*
 * Resolves the XDG base folders and user folders from the current environment on each call, and
 * keeps one process-wide copy of the mount table. Base folders come from environment variables
 * with HOME-based defaults; XdgUserDir reads user-dirs.dirs through ReadSmallFile and
 * ParseUserDirs. ParseMountInfo turns mountinfo text into entries, cached in a single
 * mutex-guarded TMountState. MountTable, FindMountOfDevice and FindMountOfPath load that cache on
 * first use, and Refresh or SetMountInfoFile force a reread.
 */
#include "platform/shell/xdg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kalvora {

namespace {
String Env(const char* name) {
  const char* v = getenv(name);
  return v ? String(v) : String();
}
String EnvOr(const char* name, const String& fallback) {
  String v = Env(name);
  // The base-directory standard takes only absolute paths; a relative one is ignored.
  return (v.empty() || v[0] != '/') ? fallback : v;
}
String JoinPath(const String& dir, const char* rest) {
  // Without a home folder the defaults are "", not paths under the current folder; a dir of "/"
  // gives "/.config" rather than "//.config".
  if (dir.empty()) return String();
  return (dir == "/" ? String() : dir) + "/" + rest;
}
}  // namespace

String XdgHome() {
  String h = Env("HOME");
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  return h;
}
// XDG_DATA_HOME is used only when set to an absolute path; otherwise $HOME/.local/share, or ""
// when HOME is unset.
String XdgDataHome() { return EnvOr("XDG_DATA_HOME", JoinPath(XdgHome(), ".local/share")); }
String XdgConfigHome() { return EnvOr("XDG_CONFIG_HOME", JoinPath(XdgHome(), ".config")); }
String XdgCacheHome() { return EnvOr("XDG_CACHE_HOME", JoinPath(XdgHome(), ".cache")); }
std::vector<String> XdgDataDirs() {
  std::vector<String> out;
  for (const String& d : SplitString(Env("XDG_DATA_DIRS"), ':'))
    if (!d.empty() && d[0] == '/') out.push_back(d);
  if (out.empty()) out = {"/usr/local/share", "/usr/share"};
  return out;
}
std::vector<String> XdgDataSearchPath() {
  std::vector<String> out;
  const String home = XdgDataHome();
  if (!home.empty()) out.push_back(home);
  for (const String& d : XdgDataDirs()) out.push_back(d);
  return out;
}

String XdgEnvironmentKey() {
  String key;
  for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"}) {
    // Each value is ended by a newline, so moving text from one variable into the next still
    // changes the key; unset and empty variables both add only the newline.
    key += Env(v);
    key += '\n';
  }
  return key;
}

String ReadSmallFile(const String& Path, size_t Limit, String* Out) {
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Path + ": " + strerror(errno);
  String data;
  char buf[16384];
  for (;;) {
    // Reads in 16 KiB pieces and retries a read interrupted by a signal.
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const String err = Path + ": " + strerror(errno);
      close(fd);
      return err;
    }
    if (n == 0) break;
    // The limit is checked before appending, so a file of exactly Limit bytes is accepted and one
    // byte more is refused without keeping the rest.
    if (data.size() + static_cast<size_t>(n) > Limit) {
      close(fd);
      return Path + " is larger than " + IntToStr(static_cast<int64_t>(Limit)) + " bytes";
    }
    data.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  *Out = std::move(data);
  return String();
}

std::vector<std::pair<String, String>> ParseUserDirs(std::string_view Text, const String& Home) {
  std::vector<std::pair<String, String>> out;
  ForEachLine(Text, [&](std::string_view line, size_t) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const size_t eq = line.find('=');
    if (line.empty() || line.front() == '#' || eq == std::string_view::npos) return true;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // The key must be XDG_<name>_DIR with a name of at least one character: "XDG_X_DIR" is the
    // shortest, at 9 bytes.
    if (key.size() < 9 || key.substr(0, 4) != "XDG_" || key.substr(key.size() - 4) != "_DIR") return true;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // After trailing blanks are cut, the value must be wrapped in double quotes.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return true;
    value = value.substr(1, value.size() - 2);
    String path;
    // "$HOME" must be followed by nothing or '/', so "$HOMEx" is refused; with no home folder the
    // line is skipped.
    if (value.substr(0, 5) == "$HOME") {
      if (Home.empty()) return true;
      path = Home;
      value.remove_prefix(5);
      if (!value.empty() && value.front() != '/') return true;
    } else if (value.empty() || value.front() != '/') {
      return true;  // only "$HOME/..." and absolute paths are valid
    }
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
      // A backslash takes the next character as it is; a backslash at the end or an unescaped
      // quote inside refuses the whole line.
      if (value[i] == '\\') {
        if (i + 1 >= value.size()) {
          ok = false;
          break;
        }
        path += value[++i];
      } else if (value[i] == '"') {
        ok = false;
        break;
      } else {
        path += value[i];
      }
    }
    if (!ok) return true;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Keeps the name between XDG_ and _DIR: XDG_MUSIC_DIR="$HOME/Music" with Home "/home/u" gives
    // ("MUSIC", "/home/u/Music").
    out.emplace_back(String(key.substr(4, key.size() - 8)), path);
    return true;
  });
  return out;
}

String XdgUserDir(TXdgUserDir Dir) {
  // keys follows the order of TXdgUserDir and is indexed by it.
  static const char* const keys[] = {"DESKTOP", "DOWNLOAD", "TEMPLATES", "PUBLICSHARE",
                                     "DOCUMENTS", "MUSIC", "PICTURES", "VIDEOS"};
  const String home = XdgHome();
  const String fallback = Dir == udDesktop ? JoinPath(home, "Desktop") : home;
  const String config = XdgConfigHome();
  if (config.empty()) return fallback;
  String text;
  if (!ReadSmallFile(config + "/user-dirs.dirs", kMaxUserDirsSize, &text).empty()) return fallback;
  String found;
  for (const auto& [key, path] : ParseUserDirs(text, home))
    if (key == keys[Dir]) found = path;
  if (found.empty() || found == home) return fallback;
  return found;
}

// ---- mounts ----
namespace {
String Unescape(std::string_view s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Only a backslash with three octal digits whose first is 0-3 (so at most 255) is decoded, as
    // "\040" gives a space; anything else is copied as it is.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' &&
        s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Types listed here are never user visible, even when mounted under /media or /mnt.
bool IsPseudoFileSystem(const String& t) {
  static const char* const pseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                       "debugfs", "tracefs", "pstore", "bpf", "configfs", "fusectl", "mqueue",
                                       "hugetlbfs", "autofs", "binfmt_misc", "nsfs", "rpc_pipefs", "efivarfs",
                                       "tmpfs", "ramfs", "overlay", "squashfs", "fuse.portal", "fuse.gvfsd-fuse"};
  for (const char* p : pseudo)
    if (t == p) return true;
  return false;
}
bool IsRemovableFileSystem(const String& t) {
  static const char* const removable[] = {"vfat", "exfat", "ntfs", "ntfs3", "iso9660", "udf", "fuseblk", "msdos"};
  for (const char* r : removable)
    if (t == r) return true;
  return false;
}
// True only for a strict descendant: "/media/usb" is under "/media", but "/media" itself and
// "/mediax/usb" are not.
bool Under(const String& path, const char* dir) {
  const size_t n = strlen(dir);
  return path.size() > n && path.compare(0, n, dir) == 0 && path[n] == '/';
}
}  // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view Text) {
  std::vector<TMountEntry> out;
  ForEachLine(Text, [&](std::string_view line, size_t) {
    std::vector<std::string_view> f;
    size_t p = 0;
    // Fields are split on runs of spaces, at most 64 per line.
    while (p < line.size() && f.size() < 64) {
      while (p < line.size() && line[p] == ' ') ++p;
      const size_t s = p;
      while (p < line.size() && line[p] != ' ') ++p;
      if (p > s) f.push_back(line.substr(s, p - s));
    }
    // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
    size_t dash = 0;
    // The "-" separator is searched from field 6 on, after the six fixed fields; a line without
    // it, or without a type after it, is skipped.
    for (size_t i = 6; i < f.size(); ++i)
      if (f[i] == "-") {
        dash = i;
        break;
      }
    if (dash == 0 || dash + 1 >= f.size()) return true;
    TMountEntry e;
    const std::string_view dev = f[2];
    const size_t colon = dev.find(':');
    int major = 0, minor = 0;
    if (colon == std::string_view::npos || !TryStrToInt(dev.substr(0, colon), major) ||
        !TryStrToInt(dev.substr(colon + 1), minor) || major < 0 || minor < 0)
      return true;
    // major:minor becomes a dev_t so it compares directly with st_dev.
    e.Device = makedev(static_cast<unsigned>(major), static_cast<unsigned>(minor));
    e.Root = Unescape(f[3]);
    e.MountPoint = Unescape(f[4]);
    if (e.MountPoint.empty() || e.MountPoint[0] != '/') return true;
    for (const String& o : SplitString(f[5], ','))
      if (o == "ro") e.ReadOnly = true;
    e.FsType = Unescape(f[dash + 1]);
    if (dash + 2 < f.size()) e.Source = Unescape(f[dash + 2]);
    const bool underMedia = Under(e.MountPoint, "/media") || Under(e.MountPoint, "/run/media");
    // The root is always visible; pseudo file systems under /media or /mnt are not.
    e.UserVisible = e.MountPoint == "/" ||
                    ((underMedia || Under(e.MountPoint, "/mnt")) && !IsPseudoFileSystem(e.FsType));
    e.Removable = e.MountPoint != "/" && (underMedia || IsRemovableFileSystem(e.FsType));
    out.push_back(std::move(e));
    // Returning false stops ForEachLine once kMaxMountEntries entries are kept.
    return out.size() < kMaxMountEntries;
  });
  return out;
}

namespace {
// The one shared cache; Lock guards all the other fields.
struct TMountState {
  std::mutex Lock;
  String File;
  bool Loaded = false;
  std::vector<TMountEntry> Entries;
};
TMountState& Mounts() {
  static TMountState s;
  return s;
}
// Callers hold Lock. A read failure leaves an empty table marked loaded, so it is not retried
// until a Refresh or a SetMountInfoFile call.
void LoadLocked(TMountState& s) {
  String text;
  const String file = s.File.empty() ? String("/proc/self/mountinfo") : s.File;
  if (ReadSmallFile(file, kMaxMountInfoSize, &text).empty())
    s.Entries = ParseMountInfo(text);
  else
    s.Entries.clear();
  s.Loaded = true;
}
}  // namespace

std::vector<TMountEntry> MountTable(bool Refresh) {
  TMountState& s = Mounts();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (Refresh || !s.Loaded) LoadLocked(s);
  // Returns a copy, so callers keep using it after the lock is released.
  return s.Entries;
}

void SetMountInfoFile(const String& Path) {
  TMountState& s = Mounts();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.File = Path;
  // Clearing Loaded makes the next lookup reload from the new file.
  s.Loaded = false;
}

bool FindMountOfDevice(uint64_t Device, TMountEntry* Entry) {
  TMountState& s = Mounts();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (!s.Loaded) LoadLocked(s);
  // The same device may be mounted more than once: the user-visible mount names it best.
  const TMountEntry* best = nullptr;
  for (const TMountEntry& e : s.Entries)
    if (e.Device == Device && (!best || (e.UserVisible && !best->UserVisible))) best = &e;
  if (best && Entry) *Entry = *best;
  return best != nullptr;
}

bool FindMountOfPath(const String& Path, TMountEntry* Entry) {
  TMountState& s = Mounts();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (!s.Loaded) LoadLocked(s);
  const TMountEntry* best = nullptr;
  for (const TMountEntry& e : s.Entries) {
    // "/" holds every path; "/mnt/usb" holds "/mnt/usb/a" but not "/mnt/usbx"; the longest holding
    // mount point wins.
    const bool holds = e.MountPoint == "/" || Path == e.MountPoint ||
                       (Path.size() > e.MountPoint.size() && Path.compare(0, e.MountPoint.size(), e.MountPoint) == 0 &&
                        Path[e.MountPoint.size()] == '/');
    // Later lines mount over earlier ones at the same point.
    if (holds && (!best || e.MountPoint.size() >= best->MountPoint.size())) best = &e;
  }
  if (best && Entry) *Entry = *best;
  return best != nullptr;
}

}  // namespace kalvora
