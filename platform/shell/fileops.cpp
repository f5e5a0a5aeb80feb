/*
 * Shell file operations and the name helpers around them. Names are validated; renames and moves
 * never replace an existing entry; recursive copies undo themselves on failure. A process-wide
 * fence limits which folders may be changed. Sort, display and format helpers cover names, sizes,
 * times and percent-encoded paths. Each of the three changing operations checks FileChangeAllowed
 * first, then opens the folders involved and works relative to those descriptors with the *at
 * calls. Errors travel as HRESULTs that wrap errno values through HRESULT_FROM_ERRNO, and
 * ErrnoFromResult recovers them.
 */
#include "platform/shell/fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace kalvora {

// Only results of the form 0x8007xxxx carry an errno: 0x80070002 gives 2, and any other HRESULT
// gives 0.
int ErrnoFromResult(HRESULT hr) {
  const uint32_t u = static_cast<uint32_t>(hr);
  return (u & 0xFFFF0000u) == 0x80070000u ? static_cast<int>(u & 0xFFFF) : 0;
}

HRESULT ValidateFileName(std::string_view Name) {
  if (Name.empty()) return SHELL_E_NAME_EMPTY;
  if (Name == "." || Name == "..") return SHELL_E_NAME_DOTS;
  if (Name.find('\0') != std::string_view::npos) return SHELL_E_NAME_NUL;
  if (Name.find('/') != std::string_view::npos) return SHELL_E_NAME_SLASH;
  // The limit is in bytes, not characters: 100 characters of three UTF-8 bytes each are 300 bytes
  // and are refused.
  if (Name.size() > 255) return SHELL_E_NAME_TOO_LONG;
  return S_OK;
}

namespace {
// Closes a descriptor when it goes.
struct TFd {
  // Setting Fd to -1 hands the descriptor off so the destructor does not close it.
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0) close(Fd);
  }
};

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// renameat2 with RENAME_NOREPLACE, and what replaces it where a file system lacks the flag.
// Returns 0 or an errno.
int RenameAtNoReplace(int oldDir, const char* oldName, int newDir, const char* newName) {
  // The first try; the steps below only replace it when it fails.
  if (renameat2(oldDir, oldName, newDir, newName, RENAME_NOREPLACE) == 0) return 0;
  const int err = errno;
  if (err == EEXIST) {
    // The same file under a name that differs in letter case only, on a file system that
    // ignores case: the target "exists" because it is the source.
    struct stat a, b;
    // A link count of 1 rules out two real hard links to one file, whose names would be separate
    // entries rather than one name in two cases.
    if (strcasecmp(oldName, newName) == 0 && fstatat(oldDir, oldName, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
        fstatat(newDir, newName, &b, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(a, b) && a.st_nlink == 1) {
      if (renameat(oldDir, oldName, newDir, newName) == 0) return 0;
      return errno;
    }
    return EEXIST;
  }
  // Only "flag not supported" errors fall through to the steps below; any other error is final.
  if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return err;
  struct stat st;
  if (fstatat(oldDir, oldName, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    // A second name, then the old one away: linkat never replaces.
    if (linkat(oldDir, oldName, newDir, newName, 0) == 0) {
      if (unlinkat(oldDir, oldName, 0) != 0) return errno;
      return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // Only file systems that refuse hard links go on to the look-then-rename step; other link
    // errors are final.
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK && errno != EOPNOTSUPP) return errno;
  }
  // Folders (and files where hard links are missing): look, then rename. Another program
  // creating the name between the two steps could still be replaced; the file systems that
  // need this path (old network and FAT file systems) offer nothing better.
  struct stat there;
  // Any entry under the new name, even a dangling link, counts as taken because links are not
  // followed.
  if (fstatat(newDir, newName, &there, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  if (renameat(oldDir, oldName, newDir, newName) != 0) return errno;
  return 0;
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
String DirName(const String& Path) {
  const size_t slash = Path.find_last_of('/');
  if (slash == String::npos) return ".";
  if (slash == 0) return "/";
  return Path.substr(0, slash);
}
// A path ending in "/" gives an empty name, which callers reject.
String BaseName(const String& Path) {
  const size_t slash = Path.find_last_of('/');
  return slash == String::npos ? Path : Path.substr(slash + 1);
}
}  // namespace

namespace {
// GFence is guarded by this mutex; readers copy it and then work without the lock.
std::mutex GFenceLock;
String GFence;  // resolved; empty: no fence

// The real path of a folder; empty when it does not resolve.
String RealFolder(const String& Folder) {
  // realpath allocates with malloc when passed null, hence the free.
  char* real = realpath(Folder.c_str(), nullptr);
  if (!real) return String();
  String r(real);
  free(real);
  return r;
}
}  // namespace

void SetFileChangeFence(const String& Folder) {
  String real = Folder.empty() ? String() : RealFolder(Folder);
  // A fence that does not resolve lets nothing through, rather than everything.
  if (!Folder.empty() && real.empty()) real = Folder;
  std::lock_guard<std::mutex> lock(GFenceLock);
  GFence = real;
}

bool FileChangeAllowed(const String& Folder) {
  String fence;
  {
    std::lock_guard<std::mutex> lock(GFenceLock);
    fence = GFence;
  }
  // With no fence, everything is allowed, including folders that do not resolve.
  if (fence.empty()) return true;
  const String real = RealFolder(Folder);
  if (real.empty()) return false;
  if (fence == "/") return true;
  // The "/" boundary check makes fence /home/u allow /home/u and /home/u/x but not /home/user.
  return real == fence || (real.size() > fence.size() && real.compare(0, fence.size(), fence) == 0 &&
                           real[fence.size()] == '/');
}

// Both names are checked before the fence and the file system. Identical names succeed without
// touching the disk.
HRESULT RenameNoReplace(const String& Dir, const String& OldName, const String& NewName) {
  if (HRESULT hr = ValidateFileName(NewName); FAILED(hr)) return hr;
  if (HRESULT hr = ValidateFileName(OldName); FAILED(hr)) return hr;
  if (OldName == NewName) return S_OK;
  if (!FileChangeAllowed(Dir)) return E_ACCESSDENIED;
  TFd dir(open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Fd < 0) return HRESULT_FROM_ERRNO(errno);
  return HRESULT_FROM_ERRNO(RenameAtNoReplace(dir.Fd, OldName.c_str(), dir.Fd, NewName.c_str()));
}

// The fence is checked on both parent folders, since the entry leaves one and enters the other.
HRESULT MoveNoReplace(const String& Source, const String& Target) {
  if (Source.empty() || Target.empty()) return E_INVALIDARG;
  if (!FileChangeAllowed(DirName(Source)) || !FileChangeAllowed(DirName(Target))) return E_ACCESSDENIED;
  TFd from(open(DirName(Source).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (from.Fd < 0) return HRESULT_FROM_ERRNO(errno);
  TFd to(open(DirName(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (to.Fd < 0) return HRESULT_FROM_ERRNO(errno);
  const String a = BaseName(Source), b = BaseName(Target);
  // A path with a trailing "/" has no base name and is refused.
  if (a.empty() || b.empty()) return E_INVALIDARG;
  return HRESULT_FROM_ERRNO(RenameAtNoReplace(from.Fd, a.c_str(), to.Fd, b.c_str()));
}

// Folders never split. A file splits at its last dot, unless that dot is first or last or the
// extension with its dot exceeds 17 bytes. For example, "report.pdf" with N 1 is "report
// (copy).pdf", with N 3 is "report (copy 3).pdf", and ".bashrc" becomes ".bashrc (copy)".
String CopyName(std::string_view Name, int N, bool IsFolder) {
  std::string_view stem = Name, ext;
  if (!IsFolder) {
    const size_t dot = Name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0 && Name.size() - dot <= 17 && dot + 1 < Name.size()) {
      stem = Name.substr(0, dot);
      ext = Name.substr(dot);
    }
  }
  String out(stem);
  out += N <= 1 ? String(" (copy)") : " (copy " + IntToStr(N) + ")";
  out += ext;
  return out;
}

namespace {
// Nesting beyond 256 levels ends in ELOOP; after 10000 taken names the copy gives up with EEXIST.
constexpr int kMaxCopyDepth = 256;
constexpr int kMaxCopyNames = 10000;

// What a copy created, so that a failure removes exactly that again.
struct TCreated {
  // Undo must run while this descriptor is still open: CopyIntoFolder calls it before its own TFd
  // objects close.
  int Dir;  // descriptor of the folder it is in (owned by the caller's frame)
  String Name;
  bool IsDir;
};

int CopyData(int in, int out) {
  for (;;) {
    // The kernel copies up to 1 GiB per call. Errors meaning "not possible for these files" drop
    // to the buffered loop; any other error is returned.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
    if (n == 0) return 0;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF) return errno;
    break;  // no kernel copy between these files: copy through a buffer
  }
  // A 128 KiB buffer; the inner loop repeats short writes until the whole read is written.
  std::vector<char> buf(size_t{1} << 17);
  for (;;) {
    const ssize_t n = read(in, buf.data(), buf.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

// Records every entry it creates so Undo can remove it. It keeps the folder descriptors it opened
// in FDirs until destruction, because the recorded entries of children refer to them.
class TCopier {
public:
  // Copies SrcDir/SrcName into DstDir as DstName, or, when FindFreeName is set and that is taken,
  // the first free CopyName. Returns 0 or an errno (negative: an HRESULT).
  HRESULT Copy(int SrcDir, const String& SrcName, int DstDir, const String& DstName, bool FindFreeName, int Depth,
               String* Made) {
    if (Depth > kMaxCopyDepth) return HRESULT_FROM_ERRNO(ELOOP);
    struct stat st;
    if (fstatat(SrcDir, SrcName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return HRESULT_FROM_ERRNO(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return SHELL_E_SPECIAL_FILE;
    for (int n = 0; n < kMaxCopyNames; ++n) {
      // Try 0 uses DstName itself; later tries use CopyName, so a taken "a.txt" becomes "a
      // (copy).txt", then "a (copy 2).txt".
      const String name = n == 0 ? DstName : CopyName(DstName, n, S_ISDIR(st.st_mode));
      if (FAILED(ValidateFileName(name))) return SHELL_E_NAME_TOO_LONG;
      HRESULT hr = CopyAs(SrcDir, SrcName, st, DstDir, name, Depth);
      // Only the top level searches for a free name; nested copies go into folders just made
      // empty, where nothing can collide.
      if (hr == HRESULT_FROM_ERRNO(EEXIST) && FindFreeName) continue;
      if (SUCCEEDED(hr) && Made) *Made = name;
      return hr;
    }
    return HRESULT_FROM_ERRNO(EEXIST);
  }

  // Removes what was created, newest first; only empty folders are removed (what they held was
  // created here too and went first).
  void Undo() {
    // Newest first, so a folder's children are removed before the folder.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
      unlinkat(it->Dir, it->Name.c_str(), it->IsDir ? AT_REMOVEDIR : 0);
    FCreated.clear();
  }
  // Forgets the records so nothing is removed; the folder descriptors still close in the
  // destructor.
  void Keep() { FCreated.clear(); }
  ~TCopier() {
    for (int fd : FDirs) close(fd);
  }

private:
  HRESULT CopyAs(int SrcDir, const String& SrcName, const struct stat& st, int DstDir, const String& Name, int Depth) {
    if (S_ISLNK(st.st_mode)) {
      // Two bytes beyond st_size, or 255 when the size reads as 0, leave room for the terminator
      // and let the read stop short. For example, a target "../x" with st_size 4 gets a 6-byte
      // buffer.
      std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
      const ssize_t n = readlinkat(SrcDir, SrcName.c_str(), target.data(), target.size() - 1);
      if (n < 0) return HRESULT_FROM_ERRNO(errno);
      // readlinkat does not terminate its result.
      target[static_cast<size_t>(n)] = 0;
      if (symlinkat(target.data(), DstDir, Name.c_str()) != 0) return HRESULT_FROM_ERRNO(errno);
      FCreated.push_back({DstDir, Name, false});
      return S_OK;
    }
    if (S_ISREG(st.st_mode)) {
      TFd in(openat(SrcDir, SrcName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
      if (in.Fd < 0) return HRESULT_FROM_ERRNO(errno);
      // O_EXCL turns a taken name into EEXIST, which drives the free-name search. The file stays
      // 0600 until its data is written.
      TFd out(openat(DstDir, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
      if (out.Fd < 0) return HRESULT_FROM_ERRNO(errno);
      // Recorded right after creation, so a failed data copy removes the partial file.
      FCreated.push_back({DstDir, Name, false});
      if (int err = CopyData(in.Fd, out.Fd)) return HRESULT_FROM_ERRNO(err);
      fchmod(out.Fd, st.st_mode & 07777);
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      futimens(out.Fd, times);
      if (close(out.Fd) != 0) {
        // Cleared either way so TFd does not close the descriptor a second time.
        out.Fd = -1;
        return HRESULT_FROM_ERRNO(errno);
      }
      out.Fd = -1;
      return S_OK;
    }
    // A folder: made empty (so nothing in it can collide), then filled.
    if (mkdirat(DstDir, Name.c_str(), 0700) != 0) return HRESULT_FROM_ERRNO(errno);
    FCreated.push_back({DstDir, Name, true});
    const int src = openat(SrcDir, SrcName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (src < 0) return HRESULT_FROM_ERRNO(errno);
    FDirs.push_back(src);
    const int dst = openat(DstDir, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (dst < 0) return HRESULT_FROM_ERRNO(errno);
    FDirs.push_back(dst);
    // closedir closes the descriptor it was given, and src must stay open for the child copies.
    const int listFd = dup(src);
    if (listFd < 0) return HRESULT_FROM_ERRNO(errno);
    DIR* d = fdopendir(listFd);
    if (!d) {
      close(listFd);
      return HRESULT_FROM_ERRNO(errno);
    }
    std::vector<String> names;
    // Reset so that a null from readdir can tell end of listing from an error.
    errno = 0;
    while (dirent* e = readdir(d)) {
      if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
    }
    const int readErr = errno;
    closedir(d);
    if (readErr) return HRESULT_FROM_ERRNO(readErr);
    // Names are collected and the listing closed before recursing, so only one directory stream is
    // open at a time.
    for (const String& child : names) {
      HRESULT hr = Copy(src, child, dst, child, false, Depth + 1, nullptr);
      if (FAILED(hr)) return hr;
    }
    // Mode and times are applied after filling, so a read-only source does not block writes into
    // the copy and the children do not change its times.
    fchmod(dst, st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(dst, times);
    return S_OK;
  }

  std::vector<TCreated> FCreated;
  std::vector<int> FDirs;
};
}  // namespace

HRESULT CopyIntoFolder(const String& Source, const String& Folder, String* NewPath) {
  String src = Source;
  while (src.size() > 1 && src.back() == '/') src.pop_back();
  const String name = BaseName(src);
  // Trailing slashes were trimmed above, so "/a/b/" copies "b"; "/" itself yields an empty name
  // and is refused.
  if (FAILED(ValidateFileName(name))) return E_INVALIDARG;
  if (!FileChangeAllowed(Folder) || !FileChangeAllowed(DirName(src))) return E_ACCESSDENIED;
  struct stat st;
  if (lstat(src.c_str(), &st) != 0) return HRESULT_FROM_ERRNO(errno);
  if (S_ISDIR(st.st_mode)) {
    // A folder into itself or below itself would never end.
    char* a = realpath(src.c_str(), nullptr);
    char* b = realpath(Folder.c_str(), nullptr);
    bool inside = false;
    // Folder /a/b is inside source /a, but /ab is not. A source of "/" contains every folder.
    if (a && b) {
      const String sa(a), sb(b);
      inside = sb == sa || (sb.size() > sa.size() && sb.compare(0, sa.size(), sa) == 0 &&
                            (sa == "/" || sb[sa.size()] == '/'));
    }
    free(a);
    free(b);
    if (inside) return SHELL_E_INTO_ITSELF;
  }
  TFd srcDir(open(DirName(src).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (srcDir.Fd < 0) return HRESULT_FROM_ERRNO(errno);
  TFd dstDir(open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dstDir.Fd < 0) return HRESULT_FROM_ERRNO(errno);
  TCopier copier;
  String made;
  // Only the top-level name may switch to a "(copy)" form.
  HRESULT hr = copier.Copy(srcDir.Fd, name, dstDir.Fd, name, true, 0, &made);
  if (FAILED(hr)) {
    copier.Undo();
    return hr;
  }
  copier.Keep();
  // Built from Folder as given, not resolved: "/" with "x" gives "/x".
  if (NewPath) *NewPath = (Folder == "/" ? String() : Folder) + "/" + made;
  return S_OK;
}

namespace {
// ASCII is folded directly. Any other code point is lowered as UTF-8 text, and the first code
// point of the result is decoded.
char32_t FoldCase(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  const String lower = LowerCase(utf8::Encode(cp));
  return utf8::Decode(lower, 0);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Natural, case-folded order: digit runs compare by value, so "file9" sorts before "file10". Names
// that fold equal fall back to byte order, so only identical names give 0. For example, "a007" and
// "a7" have equal runs and end together, and byte order then puts "a007" first.
int CompareFileNames(std::string_view A, std::string_view B) {
  if (A == B) return 0;
  size_t i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    if (IsDigit(A[i]) && IsDigit(B[j])) {
      size_t si = i, sj = j;
      while (si < A.size() && A[si] == '0') ++si;
      while (sj < B.size() && B[sj] == '0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < A.size() && IsDigit(A[ei])) ++ei;
      while (ej < B.size() && IsDigit(B[ej])) ++ej;
      // After leading zeros are skipped, a longer digit run is the larger number.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      if (int c = A.substr(si, ei - si).compare(B.substr(sj, ej - sj))) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const unsigned char ca = static_cast<unsigned char>(A[i]), cb = static_cast<unsigned char>(B[j]);
    if (ca < 0x80 && cb < 0x80) {
      const char32_t fa = FoldCase(ca), fb = FoldCase(cb);
      if (fa != fb) return fa < fb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const char32_t fa = FoldCase(utf8::Decode(A, i)), fb = FoldCase(utf8::Decode(B, j));
    if (fa != fb) return fa < fb ? -1 : 1;
    i += utf8::CharBytes(A, i);
    j += utf8::CharBytes(B, j);
  }
  if (i < A.size()) return 1;
  if (j < B.size()) return -1;
  // Reached only when both names are used up with nothing telling them apart.
  return A < B ? -1 : 1;
}

// Printable ASCII passes unchanged. Control characters (C0, DEL, C1) become U+FFFD, and so do
// bytes that Decode turns into U+FFFD without being an encoded U+FFFD. For example, "a\tb" becomes
// "a", U+FFFD, "b".
String DisplayFileName(std::string_view Name) {
  size_t plain = 0;
  while (plain < Name.size() && static_cast<unsigned char>(Name[plain]) >= 0x20 &&
         static_cast<unsigned char>(Name[plain]) < 0x7F)
    ++plain;
  if (plain == Name.size()) return String(Name);
  String out;
  out.reserve(Name.size());
  for (size_t i = 0; i < Name.size();) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = utf8::CharBytes(Name, i);
    const char32_t cp = utf8::Decode(Name, i);
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    if (control || (cp == 0xFFFD && Name.substr(i, n) != "\xEF\xBF\xBD"))
      out += "\xEF\xBF\xBD";
    else
      out.append(Name.substr(i, n));
    i += n;
  }
  return out;
}

String FormatFileSize(uint64_t Bytes) {
  if (Bytes == 1) return "1 byte";
  if (Bytes < 1000) return IntToStr(static_cast<int64_t>(Bytes)) + " bytes";
  static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double v = static_cast<double>(Bytes) / 1000.0;
  int u = 0;
  // Dividing at 999.95 keeps rounding from printing 1000.0. For example, 999,960 bytes is 999.96
  // kB and moves on to "1.0 MB", while 1,500 bytes is "1.5 kB". EB is the last unit.
  while (v >= 999.95 && u < 5) {
    v /= 1000.0;
    ++u;
  }
  char buf[32];
  snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
  return buf;
}

namespace {
// The user's time locale, made once from the environment (LC_ALL, LC_TIME, LANG).
locale_t TimeLocale() {
  // A function-local static, so the locale is made once even with concurrent callers. It can be
  // null if neither locale can be made.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}
}  // namespace

String FormatFileTime(time_t Time) {
  struct tm tm {};
  if (!localtime_r(&Time, &tm)) return String();
  char buf[128];
  locale_t loc = TimeLocale();
  // Without a locale, the C date format is assumed.
  String fmt = loc ? nl_langinfo_l(D_FMT, loc) : "%m/%d/%y";
  // The C locale's two-digit year is ambiguous: there the ISO form is clearer.
  if (fmt == "%m/%d/%y" || fmt.empty()) fmt = "%Y-%m-%d";
  fmt += " %H:%M";
  // strftime returns 0 when the text does not fit, which gives an empty result.
  const size_t n = loc ? strftime_l(buf, sizeof buf, fmt.c_str(), &tm, loc) : strftime(buf, sizeof buf, fmt.c_str(), &tm);
  return String(buf, n);
}

// Keeps unreserved characters and "/" and writes every other byte as uppercase hex, so "a b"
// becomes "a%20b".
String PercentEncodePath(std::string_view Path) {
  static const char hex[] = "0123456789ABCDEF";
  String out;
  out.reserve(Path.size());
  for (char ch : Path) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Refuses a truncated or non-hex escape and any NUL, written plainly or as %00. Out is written
// only on success.
bool PercentDecode(std::string_view Text, String* Out) {
  auto val = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  String out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '%') {
      if (Text[i] == '\0') return false;
      out += Text[i];
      continue;
    }
    // An escape needs two more characters: "%41" decodes to "A", while "%4" fails.
    if (i + 2 >= Text.size()) return false;
    const int h = val(Text[i + 1]), l = val(Text[i + 2]);
    if (h < 0 || l < 0) return false;
    const char c = static_cast<char>(h * 16 + l);
    if (c == '\0') return false;
    out += c;
    i += 2;
  }
  *Out = std::move(out);
  return true;
}

}  // namespace kalvora
