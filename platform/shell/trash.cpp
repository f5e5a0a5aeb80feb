/*
 * Keeps the per-user trash in the freedesktop layout. TrashDirFor picks the home trash when a path
 * shares a device with the data folder; otherwise it picks a volume trash found through the mount
 * table and made when missing. MoveToTrash reserves a unique info file with O_EXCL, writes and
 * syncs it, and only then moves the item into files/, removing the info file again when the move
 * fails. RestoreFromTrash and the listing in shellns::TrashItems read those info files back
 * through ParseTrashInfo. They join relative paths to the volume's top folder found by
 * TopDirOfTrash.
 */
#include "platform/shell/trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/fileops.h"
#include "platform/shell/internal.h"
#include "platform/shell/xdg.h"

namespace kalvora {

namespace {
// Everything before the last slash: "a/b/c" gives "a/b", "/a" gives "/", a bare name gives ".";
// MakeDirs relies on "/" and "." mapping to themselves to end its recursion.
String DirName(const String& p) {
  const size_t s = p.find_last_of('/');
  if (s == String::npos) return ".";
  return s == 0 ? String("/") : p.substr(0, s);
}
// The part after the last slash; a path ending in a slash gives "", so callers strip trailing
// slashes first.
String BaseName(const String& p) {
  const size_t s = p.find_last_of('/');
  return s == String::npos ? p : p.substr(s + 1);
}
// Uses lstat, not stat, so a symbolic link to a folder counts as no folder; st is filled only on
// success.
bool IsRealDir(const String& p, struct stat* st = nullptr) {
  struct stat s;
  if (lstat(p.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return false;
  if (st) *st = s;
  return true;
}
// Makes a folder and its missing parents (mode 0700 for the ones made).
bool MakeDirs(const String& p) {
  if (p.empty()) return false;
  if (IsRealDir(p)) return true;
  const String parent = DirName(p);
  // Parents are made first, recursing until an existing folder is met or DirName returns its own
  // input.
  if (parent != p && !MakeDirs(parent)) return false;
  // EEXIST with a real folder covers another process making it between the checks; EEXIST from a
  // file or link still fails.
  return mkdir(p.c_str(), 0700) == 0 || (errno == EEXIST && IsRealDir(p));
}
bool EnsureTrashFolders(const String& trash) {
  return MakeDirs(trash + "/files") && MakeDirs(trash + "/info");
}
String Uid() { return IntToStr(static_cast<int64_t>(getuid())); }

// The top folder a volume's trash lives in, for a trash folder ($top/.Trash/$uid, $top/.Trash-$uid).
String TopDirOfTrash(const String& trash) {
  const String base = BaseName(trash);
  // "/mnt/usb/.Trash-1000" and "/mnt/usb/.Trash/1000" both give "/mnt/usb"; the home trash matches
  // neither and gives "", so its relative paths cannot be resolved.
  if (base.rfind(".Trash-", 0) == 0) return DirName(trash);
  if (BaseName(DirName(trash)) == ".Trash") return DirName(DirName(trash));
  return String();
}

// The volume trash of a top folder, made when missing; "" when none may be used.
String VolumeTrash(const String& top, bool create) {
  // For the root volume the prefix is empty, so the names become "/.Trash" rather than "//.Trash".
  const String prefix = top == "/" ? String() : top;
  struct stat st;
  const String shared = prefix + "/.Trash";
  // $top/.Trash counts only as a real folder with the sticky bit (so users cannot remove each
  // other's trash), never through a symbolic link.
  if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    const String mine = shared + "/" + Uid();
    struct stat m;
    // An existing per-user folder is used only when this user owns it; otherwise the code falls
    // through to .Trash-$uid.
    if (IsRealDir(mine, &m) && m.st_uid == getuid()) return mine;
    // mkdir fails when any entry already has that name, so an existing link or file there is never
    // taken over.
    if (create && mkdir(mine.c_str(), 0700) == 0) return mine;
  }
  const String own = prefix + "/.Trash-" + Uid();
  struct stat o;
  // A .Trash-$uid owned by another user means no trash on this volume, not a fresh one.
  if (IsRealDir(own, &o)) return o.st_uid == getuid() ? own : String();
  if (create && mkdir(own.c_str(), 0700) == 0) return own;
  return String();
}

bool ParseDate(std::string_view s, time_t* out) {
  // YYYY-MM-DDThh:mm:ss
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return false;
  auto num = [&](size_t at, size_t n, int lo, int hi, int* v) {
    int r = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      r = r * 10 + (s[i] - '0');
    }
    if (r < lo || r > hi) return false;
    *v = r;
    return true;
  };
  struct tm tm {};
  int y, mo, d, h, mi, se;
  if (!num(0, 4, 1970, 9999, &y) || !num(5, 2, 1, 12, &mo) || !num(8, 2, 1, 31, &d) || !num(11, 2, 0, 23, &h) ||
      !num(14, 2, 0, 59, &mi) || !num(17, 2, 0, 60, &se))
    return false;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  // tm_isdst = -1 lets mktime decide whether daylight saving applied, matching the local time
  // FormatTrashInfo writes.
  tm.tm_isdst = -1;
  const time_t t = mktime(&tm);
  if (t == static_cast<time_t>(-1)) return false;
  *out = t;
  return true;
}

// A trash name for a file name that leaves room for ".trashinfo" (255 bytes in all) and, for
// N > 1, tells copies apart: "name.2.ext".
String TrashName(const String& name, int n) {
  String stem = name, ext;
  const size_t dot = name.find_last_of('.');
  // A dot at 0 (".bashrc") or an extension longer than 16 bytes after the dot is not split off, so
  // the number goes at the end: ".bashrc.2".
  if (dot != String::npos && dot > 0 && name.size() - dot <= 17) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  const String number = n > 1 ? "." + IntToStr(n) : String();
  const size_t room = 255 - 10;  // ".trashinfo"
  // Only the stem is shortened. For "report.pdf" with n = 2, keep = 245 - 2 - 4 = 239, so "report"
  // stays whole and the result is "report.2.pdf". When the number and extension alone fill the
  // room, keep is 1.
  const size_t keep = room > number.size() + ext.size() ? room - number.size() - ext.size() : 1;
  if (stem.size() > keep) stem.resize(keep);
  return stem + number + ext;
}
}  // namespace

String ParseTrashInfo(std::string_view Text, TTrashInfo* Info) {
  if (Text.size() > kMaxTrashInfoSize)
    return "trash info larger than " + IntToStr(static_cast<int64_t>(kMaxTrashInfoSize)) + " bytes";
  bool inGroup = false, sawGroup = false, havePath = false;
  TTrashInfo out;
  String error;
  ForEachLine(Text, [&](std::string_view line, size_t lineNo) {
    if (line.empty() || line[0] == '#') return true;
    if (line[0] == '[') {
      // Any other group header switches inGroup off, so keys under it are ignored; a repeated
      // [Trash Info] is refused rather than merged.
      inGroup = line == "[Trash Info]";
      if (inGroup && sawGroup) {
        error = "line " + IntToStr(static_cast<int64_t>(lineNo)) + ": a second [Trash Info] group";
        return false;
      }
      sawGroup = sawGroup || inGroup;
      return true;
    }
    const size_t eq = line.find('=');
    if (!inGroup || eq == std::string_view::npos) return true;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // Only the first Path counts and later ones are skipped. An empty decoded path is refused,
    // which lets callers read Path[0] without a size check.
    if (key == "Path" && !havePath) {
      if (!PercentDecode(value, &out.Path) || out.Path.empty()) {
        error = "line " + IntToStr(static_cast<int64_t>(lineNo)) + ": Path is not a percent-encoded path";
        return false;
      }
      havePath = true;
    } else if (key == "DeletionDate") {
      time_t t = 0;
      // An unparsable DeletionDate is ignored rather than refused, leaving 0 or the last valid
      // date seen.
      if (ParseDate(value, &t)) out.DeletionDate = t;
    }
    return true;
  });
  if (!error.empty()) return error;
  if (!sawGroup) return "no [Trash Info] group";
  if (!havePath) return "no Path";
  // A path with "." or ".." parts could lead a restore out of its place.
  for (const String& part : SplitString(out.Path, '/'))
    if (part == "." || part == "..") return "Path holds \".\" or \"..\"";
  *Info = std::move(out);
  return String();
}

String FormatTrashInfo(const String& EncodedPath, time_t When) {
  struct tm tm {};
  // Local time, the same zone ParseDate reads back through mktime.
  localtime_r(&When, &tm);
  char date[32];
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  return "[Trash Info]\nPath=" + EncodedPath + "\nDeletionDate=" + date + "\n";
}

String HomeTrashDir() {
  const String data = XdgDataHome();
  return data.empty() ? String() : data + "/Trash";
}

std::vector<String> TrashDirs() {
  std::vector<String> out;
  const String home = HomeTrashDir();
  // The home trash comes first and counts only when its files/ folder exists.
  if (!home.empty() && IsRealDir(home + "/files")) out.push_back(home);
  for (const TMountEntry& m : MountTable()) {
    if (!m.UserVisible) continue;
    // create is false, so listing never makes trash folders; a volume trash equal to the home
    // trash or already listed is skipped.
    const String t = VolumeTrash(m.MountPoint, false);
    if (t.empty() || t == home) continue;
    bool seen = false;
    for (const String& o : out) seen = seen || o == t;
    if (!seen && IsRealDir(t + "/files")) out.push_back(t);
  }
  return out;
}

HRESULT TrashDirFor(const String& Path, String* TrashDir, String* TopDir) {
  struct stat st;
  if (lstat(Path.c_str(), &st) != 0) return HRESULT_FROM_ERRNO(errno);
  const String home = HomeTrashDir();
  if (!home.empty()) {
    const String data = XdgDataHome();
    struct stat ds;
    // The home trash is used only when the data folder (made here if missing) is on the path's
    // device. It gets an empty TopDir because it stores absolute paths.
    if (MakeDirs(data) && stat(data.c_str(), &ds) == 0 && ds.st_dev == st.st_dev) {
      if (!EnsureTrashFolders(home)) return HRESULT_FROM_ERRNO(errno ? errno : EACCES);
      *TrashDir = home;
      TopDir->clear();
      return S_OK;
    }
  }
  TMountEntry m;
  // The device names the mount; when it is not in the table, the mount holding the parent folder
  // is used instead.
  if (!FindMountOfDevice(st.st_dev, &m) && !FindMountOfPath(DirName(Path), &m)) return SHELL_E_NO_TRASH;
  const String trash = VolumeTrash(m.MountPoint, true);
  if (trash.empty() || !EnsureTrashFolders(trash)) return SHELL_E_NO_TRASH;
  struct stat ts;
  // The chosen volume trash is refused unless its files/ folder is on the same device as the path.
  if (stat((trash + "/files").c_str(), &ts) != 0 || ts.st_dev != st.st_dev) return SHELL_E_NO_TRASH;
  *TrashDir = trash;
  *TopDir = m.MountPoint;
  return S_OK;
}

HRESULT MoveToTrash(const String& Path0, String* TrashDir, String* Name) {
  String path = Path0;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty() || path[0] != '/' || path == "/") return E_INVALIDARG;
  const String name = BaseName(path);
  if (FAILED(ValidateFileName(name))) return E_INVALIDARG;
  // The parent is passed with its trailing slash: for "/a/b" it is "/a/".
  if (!FileChangeAllowed(path.substr(0, path.size() - name.size()))) return E_ACCESSDENIED;
  String trash, top;
  if (HRESULT hr = TrashDirFor(path, &trash, &top); FAILED(hr)) return hr;
  // Nothing of a trash goes into a trash again.
  for (const String& t : {trash, HomeTrashDir()})
    if (!t.empty() && (path == t || path.compare(0, t.size() + 1, t + "/") == 0)) return SHELL_E_IN_TRASH;
  String encoded;
  // The home trash stores the absolute path. A volume trash stores it relative to the mount point,
  // so "/mnt/usb/docs/x" under top "/mnt/usb" is stored as "docs/x".
  if (top.empty()) {
    encoded = PercentEncodePath(path);
  } else {
    // A mount point itself cannot go into its own volume's trash.
    if (path == top) return HRESULT_FROM_ERRNO(EBUSY);
    const String prefix = top == "/" ? String("/") : top + "/";
    encoded = PercentEncodePath(path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path);
  }
  // info/ is opened once so every openat below works in the same folder.
  const int info = open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (info < 0) return HRESULT_FROM_ERRNO(errno);
  const String content = FormatTrashInfo(encoded, time(nullptr));
  // Starts as EEXIST, so running out of candidate numbers reports that every name was taken.
  HRESULT result = HRESULT_FROM_ERRNO(EEXIST);
  for (int n = 1; n < 100000; ++n) {
    const String cand = TrashName(name, n);
    const String infoName = cand + ".trashinfo";
    // O_EXCL makes the reservation atomic, so two callers trashing files of the same name get
    // different numbers; O_NOFOLLOW refuses a link in place of the info file.
    const int fd = openat(info, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      result = HRESULT_FROM_ERRNO(errno);
      break;
    }
    // The name is ours now; a stray file of that name under files/ still makes it unusable.
    struct stat there;
    if (lstat((trash + "/files/" + cand).c_str(), &there) == 0) {
      close(fd);
      unlinkat(info, infoName.c_str(), 0);
      continue;
    }
    // fsync and close still run after a failed write, so fd is always closed. The info file is
    // synced before the item moves, so an interruption can leave an info file without content,
    // which the listing skips.
    bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    written = fsync(fd) == 0 && written;
    written = close(fd) == 0 && written;
    if (!written) {
      result = HRESULT_FROM_ERRNO(errno ? errno : EIO);
      unlinkat(info, infoName.c_str(), 0);
      break;
    }
    // MoveNoReplace does not overwrite; EEXIST here drops this reservation and tries the next
    // number.
    result = MoveNoReplace(path, trash + "/files/" + cand);
    if (FAILED(result)) {
      unlinkat(info, infoName.c_str(), 0);
      if (result == HRESULT_FROM_ERRNO(EEXIST)) continue;
      break;
    }
    if (TrashDir) *TrashDir = trash;
    if (Name) *Name = cand;
    break;
  }
  close(info);
  return result;
}

String ReadTrashInfo(const String& TrashDir, const String& Name, TTrashInfo* Info) {
  String text;
  const String err = ReadSmallFile(TrashDir + "/info/" + Name + ".trashinfo", kMaxTrashInfoSize, &text);
  if (!err.empty()) return err;
  return ParseTrashInfo(text, Info);
}

HRESULT RestoreFromTrash(const String& TrashDir, const String& Name, String* Restored) {
  if (FAILED(ValidateFileName(Name))) return E_INVALIDARG;
  TTrashInfo info;
  // Any read or parse failure is reported as ENOENT, not as its text.
  if (!ReadTrashInfo(TrashDir, Name, &info).empty()) return HRESULT_FROM_ERRNO(ENOENT);
  String target = info.Path;
  // Path is never empty after ParseTrashInfo. Relative paths are joined to the volume's top:
  // "docs/x" in "/mnt/usb/.Trash-1000" gives "/mnt/usb/docs/x".
  if (target[0] != '/') {
    const String top = TopDirOfTrash(TrashDir);
    if (top.empty()) return E_INVALIDARG;  // the home trash keeps absolute paths only
    target = (top == "/" ? String() : top) + "/" + target;
  }
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  // Missing parent folders are made with mode 0700.
  if (!MakeDirs(DirName(target))) return HRESULT_FROM_ERRNO(errno ? errno : EACCES);
  HRESULT hr = MoveNoReplace(TrashDir + "/files/" + Name, target);
  if (FAILED(hr)) return hr;
  // The info file is removed only after the item has moved back, so a failed move leaves the item
  // still listed.
  unlink((TrashDir + "/info/" + Name + ".trashinfo").c_str());
  if (Restored) *Restored = target;
  return S_OK;
}

namespace shellns {
std::vector<std::string> TrashItems() {
  std::vector<std::string> out;
  for (const String& trash : TrashDirs()) {
    DIR* d = opendir((trash + "/info").c_str());
    if (!d) continue;
    const String top = TopDirOfTrash(trash);
    // files/ is opened once per trash, and StatItem looks names up relative to it; if it cannot be
    // opened, every entry of this trash is skipped.
    const int files = open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    size_t n = 0;
    while (dirent* e = readdir(d)) {
      // The cap counts every directory entry, "." and ".." included, not just info files.
      if (++n > kMaxTrashEntries) break;
      const size_t len = strlen(e->d_name);
      // 10 is the length of ".trashinfo"; a name that is only that suffix is skipped.
      if (len <= 10 || strcmp(e->d_name + len - 10, ".trashinfo") != 0) continue;
      const String name(e->d_name, len - 10);
      TTrashInfo info;
      if (files < 0 || !ReadTrashInfo(trash, name, &info).empty()) continue;
      TItem item;
      item.Kind = ikTrashed;
      if (StatItem(files, name.c_str(), &item) != 0) continue;  // no content: nothing to show
      String original = info.Path;
      if (original[0] != '/') {
        // A relative path in a trash whose top folder cannot be derived is left out.
        if (top.empty()) continue;
        original = (top == "/" ? String() : top) + "/" + original;
      }
      item.Name = name;
      // Extra carries the trash folder to pass to RestoreFromTrash with Name; Extra2 holds the
      // resolved original path, and Aux the deletion time (0 when unknown).
      item.Extra = trash;
      item.Extra2 = original;
      item.Aux = info.DeletionDate;
      std::string bytes;
      // Items that EncodeItem refuses are dropped without an error.
      if (EncodeItem(item, &bytes)) out.push_back(std::move(bytes));
    }
    if (files >= 0) close(files);
    closedir(d);
  }
  return out;
}
}  // namespace shellns

}  // namespace kalvora
