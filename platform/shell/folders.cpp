// The folders of the namespace: the desktop, Computer, the trash, file-system folders and
// virtual folders, with their enumerators, attributes, names, order and detail columns.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/shell/fileops.h"
#include "platform/shell/internal.h"
#include "platform/shell/mimedb.h"
#include "platform/shell/trash.h"
#include "platform/shell/xdg.h"

namespace kalvora::shellns {

namespace {
// Joins a folder path and a name with one slash. The root "/" is emptied first, so Join("/",
// "etc") gives "/etc" rather than "//etc".
String Join(const String& dir, std::string_view name) {
  String p = dir == "/" ? String() : dir;
  p += '/';
  p.append(name);
  return p;
}
// Returns the part after the last slash, or the whole text when it has none: "/mnt/usb" gives
// "usb" and "/" gives an empty string.
String BaseOf(std::string_view p) {
  const size_t s = p.find_last_of('/');
  return String(s == std::string_view::npos ? p : p.substr(s + 1));
}
// Returns the part before the last slash: "/home/a/f" gives "/home/a", "/f" gives "/" (a slash at
// index 0 is kept as the root), and a name with no slash gives an empty string.
String DirOf(std::string_view p) {
  const size_t s = p.find_last_of('/');
  if (s == std::string_view::npos) return String();
  return s == 0 ? String("/") : String(p.substr(0, s));
}

// Who this process is, for "can I write it" without asking the disk.
struct TIdentity {
  // The effective user id, read once at construction.
  uid_t Uid;
  // Holds the effective group first, then the supplementary groups. The effective group may appear
  // twice, which only lengthens the search in CanWrite.
  std::vector<gid_t> Groups;
  TIdentity() : Uid(geteuid()) {
    Groups.push_back(getegid());
    // getgroups(0, nullptr) only counts the supplementary groups and the second call fills them.
    // If the count changes between the calls, the groups are left out rather than a partial list
    // being kept.
    const int n = getgroups(0, nullptr);
    if (n > 0) {
      std::vector<gid_t> g(static_cast<size_t>(n));
      if (getgroups(n, g.data()) == n) Groups.insert(Groups.end(), g.begin(), g.end());
    }
  }
};
// Built once, on first use, as a function-local static. Later changes to the process's ids are not
// seen.
const TIdentity& Me() {
  static const TIdentity id;
  return id;
}
// Checks the mode bits alone. Root may write anything, and the owner's bits decide for the owner
// even when group or other bits would allow writing. Example: mode 0464 owned by this user gives
// false although the group may write. Read-only mounts are handled by the caller.
bool CanWrite(uint32_t mode, uint32_t uid, uint32_t gid) {
  const TIdentity& me = Me();
  if (me.Uid == 0) return true;
  if (uid == me.Uid) return (mode & S_IWUSR) != 0;
  if (std::find(me.Groups.begin(), me.Groups.end(), gid) != me.Groups.end()) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

// Alignments of SHELLDETAILS::fmt (the list view's values).
constexpr int kLeft = 0, kRight = 1;

// Columns: the standard four, and in the trash where each item came from and when.
struct TColumn {
  // The header text GetDetailsOf returns when no item is given.
  const char* Caption;
  // kLeft or kRight, copied into SHELLDETAILS::fmt.
  int Format;
  // The column's width in characters, copied into cxChar.
  int Width;
  // The state GetDefaultColumnState reports: the value type, and shown by default.
  SHCOLSTATEF State;
};
// Indexed by column number. ColumnCount exposes only the first four outside the trash, so the
// bounds checks in GetDetailsOf and GetDefaultColumnState keep indexes 4 and 5 to trash folders.
constexpr TColumn kColumns[] = {
    {"Name", kLeft, 25, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Size", kRight, 10, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {"Type", kLeft, 10, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Modified", kLeft, 14, SHCOLSTATE_TYPE_DATE | SHCOLSTATE_ONBYDEFAULT},
    {"Original Location", kLeft, 30, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Date Deleted", kLeft, 14, SHCOLSTATE_TYPE_DATE | SHCOLSTATE_ONBYDEFAULT},
};

// Reduces a 64-bit difference to -1, 0 or 1 so CompareItems can return it.
int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The rank of a kind among the desktop's items: home, Computer, trash, virtual, files.
int KindRank(TItemKind k) {
  // Only used to order items of different kinds. Volumes rank after virtual items, and every other
  // kind (files, trashed items) shares rank 5.
  switch (k) {
    case ikHome: return 0;
    case ikComputer: return 1;
    case ikTrash: return 2;
    case ikVirtual: return 3;
    case ikVolume: return 4;
    default: return 5;
  }
}

// The name an item sorts and shows by.
std::string_view SortName(const TItem& it) {
  // A trashed item sorts and shows by the last part of Extra2, its original path, rather than by
  // its own Name. For "/home/a/report.txt" that is "report.txt".
  if (it.Kind == ikTrashed) {
    const size_t s = it.Extra2.find_last_of('/');
    return s == std::string_view::npos ? it.Extra2 : it.Extra2.substr(s + 1);
  }
  return it.Name;
}

// ---- enumerators ----
class TListEnum final : public TRefCounted<IEnumIDList> {
public:
  // Holds encoded item bytes already built by the caller; each Next wraps one of them in a fresh
  // list with MakeList.
  explicit TListEnum(std::vector<std::string> Items) : FItems(std::move(Items)) {}
  // Returns up to celt lists starting at FAt. If MakeList returns null, the loop stops without
  // advancing, so that item is tried again on the next call. Fewer than celt items gives S_FALSE,
  // including when the items run out.
  HRESULT Next(ULONG celt, PItemIDList* rgelt, ULONG* fetched) override {
    if (!rgelt) return E_POINTER;
    ULONG n = 0;
    while (n < celt && FAt < FItems.size()) {
      PItemIDList p = MakeList(FItems[FAt]);
      if (!p) break;
      rgelt[n++] = p;
      ++FAt;
    }
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    // Clamped to the end, so a large celt cannot move FAt past the item count. Returns S_FALSE
    // once the end is reached, even when exactly celt items were skipped.
    FAt = std::min(FItems.size(), FAt + celt);
    return FAt < FItems.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FAt = 0;
    return S_OK;
  }
  // The clone takes its own copy of the items (the constructor takes them by value) and the
  // current position, so the two advance independently.
  HRESULT Clone(IEnumIDList** pp) override {
    if (!pp) return E_POINTER;
    auto* e = new TListEnum(FItems);
    e->FAt = FAt;
    *pp = e;
    return S_OK;
  }

private:
  // The encoded bytes of each item, in the order they are handed out.
  std::vector<std::string> FItems;
  // Index of the next item to return; it equals FItems.size() once the list is exhausted.
  size_t FAt = 0;
};

// The entries of one folder, read as they are asked for: one readdir and one fstatat per entry
// (a second for symbolic links). Entries that vanish between the two are left out.
class TDirEnum final : public TRefCounted<IEnumIDList> {
public:
  // Takes ownership of Dir, which the destructor closes and which may be null when there is
  // nothing to read. Path is kept only so Clone can open the folder again. Leading items come
  // before any directory entry.
  TDirEnum(DIR* Dir, String Path, SHCONTF Flags, std::vector<std::string> Leading)
      : FDir(Dir), FPath(std::move(Path)), FFlags(Flags), FLeading(std::move(Leading)) {}
  // Pulls items from NextItem until celt are fetched or it returns null; the return follows the
  // same S_OK/S_FALSE rule as TListEnum.
  HRESULT Next(ULONG celt, PItemIDList* rgelt, ULONG* fetched) override {
    if (!rgelt) return E_POINTER;
    ULONG n = 0;
    while (n < celt) {
      PItemIDList p = NextItem();
      if (!p) break;
      rgelt[n++] = p;
    }
    if (fetched) *fetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    // Skipping still builds and frees each list, because NextItem both reads and filters. The
    // skipped entries are exactly those Next would have returned.
    for (ULONG i = 0; i < celt; ++i) {
      PItemIDList p = NextItem();
      if (!p) return S_FALSE;
      ILFree(p);
    }
    return S_OK;
  }
  HRESULT Reset() override {
    // Rewinds the stream and the leading items together, so the next pass starts with the leading
    // items again. Entries changed on disk since the first pass may differ on the second.
    if (FDir) rewinddir(FDir);
    FLeadAt = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumIDList** pp) override {
    if (!pp) return E_POINTER;
    // The clone opens the folder again and starts from the beginning, not at this enumerator's
    // position, because a DIR stream's position cannot be shared. If the folder can no longer be
    // opened, Clone fails with errno.
    DIR* d = FDir ? opendir(FPath.c_str()) : nullptr;
    if (FDir && !d) return HRESULT_FROM_ERRNO(errno);
    *pp = new TDirEnum(d, FPath, FFlags, FLeading);
    return S_OK;
  }

private:
  // Closes the directory stream the enumerator owns, if any.
  ~TDirEnum() override {
    if (FDir) closedir(FDir);
  }
  // Produces the next item, or null at the end. Each entry is filtered by name, hidden flag and
  // folder flags, encoded, and returned as a one-item list.
  PItemIDList NextItem() {
    // Leading items come first, one per call, before the directory is read at all.
    if (FLeadAt < FLeading.size()) return MakeList(FLeading[FLeadAt++]);
    if (!FDir) return nullptr;
    // The directory's own descriptor lets fstatat and faccessat resolve names relative to it,
    // without building a path.
    const int fd = dirfd(FDir);
    for (;;) {
      dirent* e = readdir(FDir);
      if (!e) return nullptr;
      const char* name = e->d_name;
      // Skips only "." and ".." by checking bytes, so names such as "..." or ".x" are not caught
      // here.
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      // Any other name starting with a dot is hidden unless SHCONTF_INCLUDEHIDDEN is set.
      if (name[0] == '.' && !(FFlags & SHCONTF_INCLUDEHIDDEN)) continue;
      TItem item;
      item.Kind = ikFile;
      // Types known from d_type cost no system call beyond readdir; DT_UNKNOWN, from file systems
      // that do not fill d_type, falls to the last branch.
      if (e->d_type == DT_DIR || e->d_type == DT_REG || e->d_type == DT_FIFO || e->d_type == DT_SOCK ||
          e->d_type == DT_CHR || e->d_type == DT_BLK) {
        // The listing says what the entry is: its status is read when something asks for it.
        item.Flags = (e->d_type == DT_DIR ? ifFolder : 0) | ifNoStatus;
      } else if (e->d_type == DT_LNK) {
        // A link is a folder when its target is one: that needs the target's status.
        struct stat target;
        item.Flags = ifLink | ifNoStatus;
        // Flags 0 makes fstatat follow the link, so target is the target's status.
        if (fstatat(fd, name, &target, 0) == 0) {
          if (S_ISDIR(target.st_mode)) item.Flags |= ifFolder;
        } else if (errno == ENOENT && faccessat(fd, name, F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
          continue;  // the link itself is gone
        } else {
          // A dangling link that still exists, or any other failure such as EACCES or ELOOP, is
          // shown as a broken link.
          item.Flags |= ifBroken;
        }
      } else {
        // StatItem reads the status now and reports an errno value; 0 means success.
        const int err = StatItem(fd, name, &item);
        if (err == ENOENT) continue;  // removed since the listing was read
        // Assigning the flags drops anything StatItem set and leaves only ifNoStatus, so
        // WithStatus tries the status again when it is asked for.
        if (err != 0) item.Flags = ifNoStatus;  // no access to its status
      }
      const bool folder = item.IsFolder();
      // Folders and non-folders are filtered by SHCONTF_FOLDERS and SHCONTF_NONFOLDERS separately;
      // a link to a folder counts as a folder.
      if (folder ? !(FFlags & SHCONTF_FOLDERS) : !(FFlags & SHCONTF_NONFOLDERS)) continue;
      item.Name = name;
      // FBuffer is reused between entries. An item EncodeItem refuses is skipped and reading goes
      // on.
      FBuffer.clear();
      if (!EncodeItem(item, &FBuffer)) continue;
      return MakeList(FBuffer);
    }
  }
  // The owned directory stream; null when there is nothing to read.
  DIR* FDir;
  // Path of the folder, used only by Clone to reopen it.
  String FPath;
  // The SHCONTF flags given to EnumObjects: whether hidden names are shown and which kinds are
  // returned.
  SHCONTF FFlags;
  // Encoded items returned before the directory's entries, such as the desktop's Home, Computer
  // and Trash.
  std::vector<std::string> FLeading;
  // Index of the next leading item.
  size_t FLeadAt = 0;
  // Scratch buffer for encoding one entry.
  std::string FBuffer;
};

// Encodes an item into the bytes the enumerators hold.
std::string Encoded(const TItem& it) {
  std::string s;
  EncodeItem(it, &s);
  return s;
}

}  // namespace

// ---- the folder object ----
TFolder::TFolder(TFolderKind Kind, String Path, String Name, PCItemIDList Abs)
    : FKind(Kind), FPath(std::move(Path)), FName(std::move(Name)), FAbs(ILClone(Abs)) {}

// FDirFd is -2 before WithStatus first opens it and -1 after a failed open, so only a real
// descriptor is closed.
TFolder::~TFolder() {
  if (FDirFd >= 0) close(FDirFd);
}

// IUnknown, IShellFolder and IShellFolder2 all return the IShellFolder2 base, while IShellDetails
// returns the other base, whose pointer may differ. Each success adds a reference the caller must
// release.
HRESULT TFolder::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  switch (riid) {
    case IID_IUnknown:
    case IID_IShellFolder:
    case IID_IShellFolder2: *ppv = static_cast<IShellFolder2*>(this); break;
    case IID_IShellDetails: *ppv = static_cast<IShellDetails*>(this); break;
    default: *ppv = nullptr; return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}
ULONG TFolder::AddRef() { return ++FRefs; }
// Returns the count after decrementing. The object deletes itself at zero, so nothing may touch it
// after a Release that returns 0.
ULONG TFolder::Release() {
  const ULONG n = --FRefs;
  if (n == 0) delete this;
  return n;
}

// The single desktop folder, created on first call and never freed: the static pointer keeps one
// reference, and each call adds one that the caller releases.
TFolder* Desktop() {
  static TFolder* desktop = [] {
    TItemIdList empty(ILCreateEmpty());
    // The desktop's absolute list is empty, so every child's absolute list starts at the desktop.
    return new TFolder(fkDesktop, String(), "Desktop", empty.Get());
  }();
  desktop->AddRef();
  return desktop;
}

// Says which kinds may appear directly in each kind of folder. ResolveParent and MakeChild refuse
// items in the wrong folder, so a file item directly under Computer is rejected. A virtual folder
// accepts none.
bool TFolder::AcceptsKind(TItemKind K) const {
  switch (FKind) {
    case fkDesktop: return K == ikHome || K == ikComputer || K == ikTrash || K == ikFile || K == ikVirtual;
    case fkComputer: return K == ikVolume;
    case fkTrash: return K == ikTrashed;
    case fkFileSystem: return K == ikFile;
    case fkVirtual: return false;
  }
  return false;
}

// The file-system path an item stands for, or an empty string for Computer, Trash and virtual
// items. Home and volumes carry their own absolute paths whatever this folder is. A trashed item
// lives under Extra's "files" folder: Extra "/t" and Name "x.2" give "/t/files/x.2".
String TFolder::ChildPath(const TItem& Item) const {
  switch (Item.Kind) {
    case ikHome: return XdgHome();
    case ikVolume: return String(Item.Name);
    case ikTrashed: return Join(String(Item.Extra) + "/files", Item.Name);
    case ikFile:
      // Files on the desktop live in the user's desktop folder; if it is not set, the item has no
      // path.
      if (FKind == fkDesktop) {
        const String desk = XdgUserDir(udDesktop);
        return desk.empty() ? String() : Join(desk, Item.Name);
      }
      return FPath.empty() ? String() : Join(FPath, Item.Name);
    default: return String();
  }
}

// Returns a new folder, with one reference owned by the caller, for an item this folder accepts
// and that is a folder; otherwise null. Its absolute list is this folder's list plus the item, so
// every child knows its full path from the desktop.
TFolder* TFolder::MakeChild(const TItem& Item) const {
  if (!AcceptsKind(Item.Kind) || !Item.IsFolder()) return nullptr;
  TItemIdList one(MakeItemList(Item));
  TItemIdList abs(ILCombine(FAbs.Get(), one.Get()));
  if (!abs) return nullptr;
  switch (Item.Kind) {
    case ikComputer: return new TFolder(fkComputer, String(), "Computer", abs.Get());
    case ikTrash: return new TFolder(fkTrash, String(), "Trash", abs.Get());
    case ikVirtual: return new TFolder(fkVirtual, String(), String(Item.Name), abs.Get());
    case ikHome:
    case ikVolume:
    case ikFile:
    case ikTrashed: {
      const String path = ChildPath(Item);
      // A file-system item without a path, such as a desktop file when no desktop folder is set,
      // cannot become a folder.
      if (path.empty()) return nullptr;
      return new TFolder(fkFileSystem, path, String(), abs.Get());
    }
  }
  return nullptr;
}

// Walks all but the last item of Pidl from this folder and returns the folder holding the last
// item, with a reference the caller releases; *Last points into Pidl at that item. Returns null
// for an empty list, an undecodable item, a step that is not a folder, or a last item the folder
// does not accept. Example: [Home, Docs, a.txt] from the desktop gives the Docs folder with *Last
// at a.txt.
TFolder* TFolder::ResolveParent(PCItemIDList Pidl, PCItemIDList* Last) {
  if (ILIsEmpty(Pidl)) return nullptr;
  TFolder* folder = this;
  // The starting folder is given a reference too, so every step can release the current folder in
  // the same way.
  AddRef();
  PCItemIDList at = Pidl;
  for (;;) {
    PCItemIDList next = ILNext(at);
    if (ILIsEmpty(next)) {
      TItem it;
      if (!DecodeItem(at, &it) || !folder->AcceptsKind(it.Kind)) {
        folder->Release();
        return nullptr;
      }
      *Last = at;
      return folder;
    }
    TItem it;
    TFolder* child = DecodeItem(at, &it) ? folder->MakeChild(it) : nullptr;
    // The parent can be released once the child exists, because the child keeps only copies of its
    // path and absolute list.
    folder->Release();
    if (!child) return nullptr;
    folder = child;
    at = next;
  }
}

// ---- parsing ----
HRESULT TFolder::ParseDisplayName(HWND, void*, const String& Name, ULONG* pchEaten, PItemIDList* ppidl,
                                  ULONG* pdwAttributes) {
  // Turns a name into an item list relative to this folder. The desktop hands absolute names to
  // ParseAbsolute; other names are split into parts below the folder's own path and encoded by
  // AppendPath.
  if (!ppidl) return E_POINTER;
  *ppidl = nullptr;
  if (Name.empty()) return E_INVALIDARG;
  const bool relative = Name[0] != '/' && Name[0] != '~' && Name.find(":/") == String::npos;
  if (FKind == fkDesktop && !relative) {
    // The desktop reads every absolute name.
    if (HRESULT hr = ParseAbsolute(Name, ppidl); FAILED(hr)) return hr;
  } else {
    // A name below this folder: relative, or a path inside the folder's own.
    String base = FKind == fkFileSystem ? FPath : (FKind == fkDesktop ? XdgUserDir(udDesktop) : String());
    // Only the desktop, through its desktop folder, and file-system folders have a base path;
    // other folders refuse these names.
    if (base.empty()) return E_INVALIDARG;
    std::vector<String> parts;
    if (relative) {
      parts = PathParts(Name);
      // Any part that is exactly ".." makes the name invalid; a name such as "a..b" passes this
      // check.
      if (Name.find("..") != String::npos)
        for (const String& p : SplitString(Name, '/'))
          if (p == "..") return E_INVALIDARG;  // nothing above this folder
    } else {
      // "~" is expanded to the home folder. The base's parts must then be a prefix of the name's
      // parts, with at least one part left over. With base /home/a, "/home/a/x/y" leaves x and y,
      // while "/home/a" itself is refused.
      const std::vector<String> all = PathParts(Name[0] == '~' ? XdgHome() + Name.substr(1) : Name);
      const std::vector<String> own = PathParts(base);
      if (all.size() <= own.size() || !std::equal(own.begin(), own.end(), all.begin())) return E_INVALIDARG;
      parts.assign(all.begin() + static_cast<ptrdiff_t>(own.size()), all.end());
    }
    // If nothing is left to parse, there is no item to name.
    if (parts.empty()) return E_INVALIDARG;
    std::string bytes;
    if (HRESULT hr = AppendPath(base, parts, &bytes); FAILED(hr)) return hr;
    *ppidl = MakeList(bytes);
    if (!*ppidl) return E_OUTOFMEMORY;
  }
  // The whole name is always reported as consumed.
  if (pchEaten) *pchEaten = static_cast<ULONG>(Name.size());
  // The caller's mask is the request for the normal attribute query, on the list just made
  // relative to this folder.
  if (pdwAttributes) {
    SFGAOF a = *pdwAttributes;
    PCItemIDList one = *ppidl;
    GetAttributesOf(1, &one, &a);
    *pdwAttributes = a;
  }
  return S_OK;
}

// ---- enumeration ----
HRESULT TFolder::EnumObjects(HWND, SHCONTF Flags, IEnumIDList** pp) {
  // Creates an enumerator for this folder's kind: lists built in advance for Computer, Trash and
  // virtual folders, and a lazy directory reader for the desktop and file-system folders.
  if (!pp) return E_POINTER;
  *pp = nullptr;
  switch (FKind) {
    case fkDesktop: {
      std::vector<std::string> lead;
      // The desktop's own items lead only when folders are asked for: Home if the home folder
      // exists and is a folder, then Computer and Trash.
      if (Flags & SHCONTF_FOLDERS) {
        const String home = XdgHome();
        struct stat st;
        if (!home.empty() && stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          TItem h = SpecialItem(ikHome);
          // Home's item is filled from the stat just made.
          FillFromStat(&h, st, nullptr);
          lead.push_back(Encoded(h));
        }
        lead.push_back(Encoded(SpecialItem(ikComputer)));
        lead.push_back(Encoded(SpecialItem(ikTrash)));
      }
      const String desk = XdgUserDir(udDesktop);
      // No directory is read when the desktop folder is unset or is the home folder itself, so
      // home's contents are not listed on the desktop beside the Home item.
      DIR* d = desk.empty() || desk == XdgHome() ? nullptr : opendir(desk.c_str());
      *pp = new TDirEnum(d, desk, Flags, std::move(lead));
      return S_OK;
    }
    case fkComputer: {
      std::vector<std::string> items;
      if (Flags & SHCONTF_FOLDERS) {
        // The root is listed first even when the mount table does not show it as visible.
        std::vector<TMountEntry> mounts = MountTable(true);
        bool root = false;
        for (const TMountEntry& m : mounts) root = root || (m.UserVisible && m.MountPoint == "/");
        if (!root) {
          TMountEntry r;
          r.MountPoint = "/";
          r.UserVisible = true;
          mounts.insert(mounts.begin(), r);
        }
        // Each mount point is listed once, even when the table holds several entries for it. A
        // point that cannot be stat'ed is left out.
        std::vector<String> seen;
        for (const TMountEntry& m : mounts) {
          if (!m.UserVisible || std::find(seen.begin(), seen.end(), m.MountPoint) != seen.end()) continue;
          struct stat st;
          if (stat(m.MountPoint.c_str(), &st) != 0) continue;
          seen.push_back(m.MountPoint);
          TItem v = SpecialItem(ikVolume, m.MountPoint);
          FillFromStat(&v, st, nullptr);
          if (m.Removable) v.Flags |= ifRemovable;
          items.push_back(Encoded(v));
        }
      }
      *pp = new TListEnum(std::move(items));
      return S_OK;
    }
    case fkTrash: {
      std::vector<std::string> items;
      // Each trash item is decoded only to filter folders and non-folders by the flags; items that
      // do not decode are dropped, and the bytes of the rest are moved into the list.
      for (std::string& bytes : TrashItems()) {
        TItem it;
        TItemIdList probe(MakeList(bytes));
        if (!DecodeItem(probe.Get(), &it)) continue;
        if (it.IsFolder() ? !(Flags & SHCONTF_FOLDERS) : !(Flags & SHCONTF_NONFOLDERS)) continue;
        items.push_back(std::move(bytes));
      }
      *pp = new TListEnum(std::move(items));
      return S_OK;
    }
    case fkFileSystem: {
      // A folder that cannot be opened fails here with its errno, rather than giving an empty
      // listing.
      DIR* d = opendir(FPath.c_str());
      if (!d) return HRESULT_FROM_ERRNO(errno);
      *pp = new TDirEnum(d, FPath, Flags, {});
      return S_OK;
    }
    // A virtual folder lists nothing.
    case fkVirtual: *pp = new TListEnum({}); return S_OK;
  }
  return E_FAIL;
}

// Unlike ResolveParent, every item including the last must be a folder. The final folder is asked
// for riid and the walk's reference is dropped, so the caller holds only the interface's
// reference. Any step that is not a folder gives E_INVALIDARG.
HRESULT TFolder::BindToObject(PCItemIDList Pidl, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (ILIsEmpty(Pidl)) return E_INVALIDARG;
  TFolder* folder = this;
  AddRef();
  for (PCItemIDList at = Pidl; !ILIsEmpty(at); at = ILNext(at)) {
    TItem it;
    TFolder* child = DecodeItem(at, &it) ? folder->MakeChild(it) : nullptr;
    folder->Release();
    if (!child) return E_INVALIDARG;
    folder = child;
  }
  const HRESULT hr = folder->QueryInterface(riid, ppv);
  folder->Release();
  return hr;
}

HRESULT TFolder::CreateViewObject(HWND, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // The view's column provider is the folder itself; the folder is never its own child.
  if (riid == IID_IShellDetails || riid == IID_IShellFolder2) return QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

// ---- status ----
TItem TFolder::WithStatus(const TItem& It) {
  // An item that already has its status is returned as it is. Otherwise the status is read once
  // per name and cached in FStatus for the folder object's life, so later changes on disk are not
  // seen through this object.
  if (!(It.Flags & ifNoStatus)) return It;
  TItem out = It;
  out.Flags &= static_cast<uint8_t>(~ifNoStatus);
  // FStatus and FDirFd are shared by every caller of this folder and are guarded by this lock.
  std::lock_guard<std::mutex> lock(FStatusLock);
  // try_emplace inserts an empty status only for a new name; an existing entry, even one whose
  // read failed, is reused without reading again.
  auto [entry, added] = FStatus.try_emplace(std::string(It.Name));
  TStatus& st = entry->second;
  if (added) {
    // Entries of this folder are read through its descriptor (no path to walk); others by path.
    if (It.Kind == ikFile && FDirFd == -2) {
      const String dir = FKind == fkDesktop ? XdgUserDir(udDesktop) : (FKind == fkFileSystem ? FPath : String());
      // O_PATH opens the folder only as a base for *at calls, without needing read permission on
      // it.
      FDirFd = dir.empty() ? -1 : open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    TItem read;
    int err = 0;
    if (It.Kind == ikFile && FDirFd >= 0) {
      // The map key gives StatItem a NUL-terminated copy of the name.
      err = StatItem(FDirFd, entry->first.c_str(), &read);
    } else {
      const String path = ChildPath(It);
      err = path.empty() ? ENOENT : StatItem(AT_FDCWD, path.c_str(), &read);
    }
    // After a failed read the cached status stays value-initialized: size 0 and mode 0, which
    // AttributesOf does not treat as read-only.
    if (err == 0) st = {read.Mode, read.Uid, read.Gid, read.Size, read.MTime, read.MTimeNs, read.Dev};
  }
  // The flag was cleared above, so this copy no longer asks for its status even when the read
  // failed.
  out.Mode = st.Mode, out.Uid = st.Uid, out.Gid = st.Gid, out.Size = st.Size, out.MTime = st.MTime,
  out.MTimeNs = st.MTimeNs, out.Dev = st.Dev;
  return out;
}

// ---- order ----
int TFolder::CompareItems(const TItem& A, const TItem& B, UINT Column) {
  // Items of different kinds order by KindRank alone, so on the desktop Home, Computer and Trash
  // come before other items in every column.
  if (A.Kind != B.Kind) return KindRank(A.Kind) < KindRank(B.Kind) ? -1 : 1;
  // The same Name and Extra means the same item, and gives 0 before any status is read.
  if (A.Name == B.Name && A.Extra == B.Extra) return 0;
  // Folders come before non-folders in every column.
  if (A.IsFolder() != B.IsFolder()) return A.IsFolder() ? -1 : 1;
  if (A.Kind == ikVolume) {
    // The root volume comes first among volumes.
    if (A.Name == "/" || B.Name == "/") return A.Name == "/" ? -1 : 1;
  }
  int c = 0;
  switch (Column) {
    case 1:
      // Past the folder check both items are alike, so size and type compare only non-folders;
      // folders fall through to the name.
      if (!A.IsFolder()) {
        const uint64_t sa = WithStatus(A).Size, sb = WithStatus(B).Size;
        c = sa < sb ? -1 : (sa > sb ? 1 : 0);
      }
      break;
    case 2:
      if (!A.IsFolder()) c = CompareFileNames(ColumnText(A, 2), ColumnText(B, 2));
      break;
    case 3: {
      const TItem a = WithStatus(A), b = WithStatus(B);
      // Seconds are compared first, then nanoseconds, so two times within one second still have an
      // order; the nanoseconds are widened before subtracting.
      c = a.MTime != b.MTime ? Sign(a.MTime - b.MTime) : Sign(int64_t{a.MTimeNs} - int64_t{b.MTimeNs});
      break;
    }
    // Original location compares the folder part of each original path.
    case 4: c = CompareFileNames(DirOf(A.Extra2), DirOf(B.Extra2)); break;
    // Aux is the deletion time, the same value column 5 formats.
    case 5: c = Sign(A.Aux - B.Aux); break;
    default: break;
  }
  if (c) return c;
  // Ties in the column fall back to natural name order, so "file2" comes before "file10".
  c = CompareFileNames(SortName(A), SortName(B));
  if (c) return c;
  // Trashed items with the same shown name are ordered by full original path, then trash name,
  // then trash folder.
  if (A.Kind == ikTrashed) {
    if ((c = CompareFileNames(A.Extra2, B.Extra2))) return c;
    if ((c = A.Name.compare(B.Name))) return c < 0 ? -1 : 1;
    return A.Extra < B.Extra ? -1 : (A.Extra > B.Extra ? 1 : 0);
  }
  // Other kinds end on a byte comparison of Name, so only identical names compare equal here.
  c = A.Name.compare(B.Name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares two lists relative to this folder one item at a time, going down into the shared folder
// while the items match. The column is the low 16 bits of lParam. A list that is a prefix of the
// other comes first.
HRESULT TFolder::CompareIDs(LPARAM lParam, PCItemIDList A, PCItemIDList B) {
  const UINT column = static_cast<UINT>(lParam & 0xFFFF);
  TFolder* folder = this;
  AddRef();
  HRESULT result = ResultFromShort(0);
  for (;;) {
    const bool ea = ILIsEmpty(A), eb = ILIsEmpty(B);
    if (ea || eb) {
      // The list that ends first is the ancestor and comes first; if both end, they are equal.
      result = ResultFromShort(ea && eb ? 0 : (ea ? -1 : 1));
      break;
    }
    TItem ia, ib;
    const bool da = DecodeItem(A, &ia), db = DecodeItem(B, &ib);
    if (!da || !db) {
      // Bytes of another kind: compared as bytes, so the order stays total.
      const UINT sa = ILGetSize(A), sb = ILGetSize(B);
      const int c = memcmp(A, B, std::min(sa, sb));
      result = ResultFromShort(c ? (c < 0 ? -1 : 1) : (sa == sb ? 0 : (sa < sb ? -1 : 1)));
      break;
    }
    // The requested column applies only when both items are their lists' last, so items on the way
    // down compare with column 0.
    const bool last = ILIsEmpty(ILNext(A)) && ILIsEmpty(ILNext(B));
    const int c = folder->CompareItems(ia, ib, last ? column : 0);
    if (c) {
      result = ResultFromShort(c);
      break;
    }
    // A zero result means both items lead into the folder made from ia.
    TFolder* child = folder->MakeChild(ia);
    A = ILNext(A);
    B = ILNext(B);
    // When ia is not a folder here, whatever follows in both lists is compared as raw bytes.
    if (!child) {
      // Items below an item that is not a folder here: compared as bytes.
      const UINT sa = ILGetSize(A), sb = ILGetSize(B);
      const int m = memcmp(A, B, std::min(sa, sb));
      result = ResultFromShort(m ? (m < 0 ? -1 : 1) : (sa == sb ? 0 : (sa < sb ? -1 : 1)));
      break;
    }
    // The walk keeps one reference and moves it from the parent to the child.
    folder->Release();
    folder = child;
  }
  folder->Release();
  return result;
}

// ---- attributes ----
SFGAOF TFolder::AttributesOf(const TItem& It, SFGAOF Asked) {
  // Builds one item's attributes. Asked gates only the costly parts: flags that need the item's
  // status, and SFGAO_HASSUBFOLDER, are computed only when requested.
  SFGAOF a = 0;
  switch (It.Kind) {
    case ikHome: a = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE | SFGAO_HASPROPSHEET |
                     SFGAO_DROPTARGET;
      break;
    case ikComputer: a = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASPROPSHEET; break;
    case ikTrash: a = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASPROPSHEET; break;
    case ikVirtual: a = SFGAO_FOLDER; break;
    case ikVolume:
      a = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR | SFGAO_STORAGE | SFGAO_HASPROPSHEET;
      if (It.Flags & ifRemovable) a |= SFGAO_REMOVABLE;
      break;
    case ikFile:
    case ikTrashed: {
      // Every file and trashed item can be copied; folders add the storage bits, and other items
      // are streams.
      a = SFGAO_FILESYSTEM | SFGAO_HASPROPSHEET | SFGAO_CANCOPY;
      if (It.IsFolder()) a |= SFGAO_FOLDER | SFGAO_STORAGE | SFGAO_FILESYSANCESTOR;
      else a |= SFGAO_STREAM;
      if (It.Flags & ifLink) a |= SFGAO_LINK;
      if (It.IsHidden()) a |= SFGAO_HIDDEN | SFGAO_GHOSTED;
      // Renaming and deleting change the folder: allowed when it is writable (which a read-only
      // mount is not).
      if (It.Kind == ikFile && ParentWritable()) a |= SFGAO_CANRENAME | SFGAO_CANDELETE;
      // What needs the item's status is read only when asked for (an empty request asks for all).
      if (Asked == 0 || (Asked & (SFGAO_READONLY | SFGAO_DROPTARGET | SFGAO_REMOVABLE))) {
        // The status comes through WithStatus, which caches it per name.
        const TItem st = WithStatus(It);
        // Mode 0 means no status could be read, and is not reported as read-only.
        bool readOnly = st.Mode != 0 && !CanWrite(st.Mode, st.Uid, st.Gid);
        // The volume: removable media and read-only mounts (one look-up per device).
        if (!FDevKnown || st.Dev != FDev) {
          TMountEntry m;
          const bool found = FindMountOfDevice(st.Dev, &m);
          FDev = st.Dev;
          FDevKnown = true;
          FDevRemovable = found && m.Removable;
          FDevReadOnly = found && m.ReadOnly;
        }
        if (FDevRemovable) a |= SFGAO_REMOVABLE;
        if (FDevReadOnly) readOnly = true;
        if (readOnly) a |= SFGAO_READONLY;
        // A folder accepts drops only if it is writable by its mode bits and not on a read-only
        // mount.
        if (It.IsFolder() && !readOnly) a |= SFGAO_DROPTARGET;
      }
      break;
    }
  }
  // Computed only when asked for, since it may read a whole directory.
  if ((Asked & SFGAO_HASSUBFOLDER) && (a & SFGAO_FOLDER)) {
    bool sub = false;
    if (It.Kind == ikComputer) {
      // Computer always lists at least the root volume.
      sub = true;
    } else if (It.Kind == ikTrash) {
      // The trash has subfolders when any trashed item decodes as a folder.
      for (const std::string& bytes : TrashItems()) {
        TItemIdList l(MakeList(bytes));
        TItem t;
        if (DecodeItem(l.Get(), &t) && t.IsFolder()) {
          sub = true;
          break;
        }
      }
    } else if (It.Kind != ikVirtual) {
      const String path = ChildPath(It);
      if (DIR* d = path.empty() ? nullptr : opendir(path.c_str())) {
        size_t n = 0;
        while (dirent* e = readdir(d)) {
          // The scan gives up after 100000 entries and then answers that there is no subfolder.
          if (++n > 100000) break;
          // Names starting with a dot are ignored, as in the default listing.
          if (e->d_name[0] == '.') continue;
          if (e->d_type == DT_DIR) {
            sub = true;
            break;
          }
          // Links and entries of unknown type need a stat that follows links to learn whether they
          // are folders.
          if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
              sub = true;
              break;
            }
          }
        }
        closedir(d);
      }
    }
    if (sub) a |= SFGAO_HASSUBFOLDER;
  }
  return a;
}

// Whether this folder's own directory allows adding and removing entries, checked once with
// access(W_OK | X_OK) and cached for the folder's life. Folders without a path, such as Computer,
// Trash and virtual folders, are never writable.
bool TFolder::ParentWritable() {
  if (!FWritableKnown) {
    FWritableKnown = true;
    String dir = FKind == fkDesktop ? XdgUserDir(udDesktop) : (FKind == fkFileSystem ? FPath : String());
    FWritable = !dir.empty() && access(dir.c_str(), W_OK | X_OK) == 0;
  }
  return FWritable;
}

// The result is the AND of every item's attributes, so a selection has a bit only when all its
// items have it. A file and a folder together, for example, lack both SFGAO_FOLDER and
// SFGAO_STREAM.
HRESULT TFolder::GetAttributesOf(UINT cidl, const PCItemIDList* apidl, SFGAOF* rgfInOut) {
  if (!rgfInOut) return E_POINTER;
  const SFGAOF asked = *rgfInOut;
  // With no items, the question is about the folder as such.
  if (cidl == 0) {
    *rgfInOut = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    return S_OK;
  }
  if (!apidl) return E_POINTER;
  SFGAOF all = ~SFGAOF{0};
  for (UINT i = 0; i < cidl; ++i) {
    if (FKind == fkDesktop && ILIsEmpty(apidl[i])) {
      // The empty list is the desktop itself (a view rooted there asks whether it has folders
      // to show): it always holds Home, Computer and Trash.
      all &= SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
      continue;
    }
    PCItemIDList last = nullptr;
    // Each item may be a list of several levels, resolved from this folder; one bad item fails the
    // whole call with E_INVALIDARG.
    TFolderRef parent(ResolveParent(apidl[i], &last));
    TItem it;
    if (!parent.F || !DecodeItem(last, &it)) return E_INVALIDARG;
    all &= parent.F->AttributesOf(it, asked);
  }
  *rgfInOut = all;
  return S_OK;
}

// Serves only context menus. Every item must resolve to the same parent folder, and the menu is
// built over that folder with the last item of each list.
HRESULT TFolder::GetUIObjectOf(HWND hwndOwner, UINT cidl, const PCItemIDList* apidl, REFIID riid, UINT*, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IContextMenu && riid != IID_IContextMenu2) return E_NOINTERFACE;
  if (cidl == 0 || !apidl) return E_INVALIDARG;
  // All items in one folder: the folder of the first item's parent.
  PCItemIDList last = nullptr;
  TFolderRef parent(ResolveParent(apidl[0], &last));
  if (!parent.F) return E_INVALIDARG;
  std::vector<PCItemIDList> items;
  for (UINT i = 0; i < cidl; ++i) {
    PCItemIDList l = nullptr;
    TFolderRef p(ResolveParent(apidl[i], &l));
    // Two parents are the same when their absolute lists match byte for byte: equal sizes, then
    // equal bytes.
    if (!p.F || ILGetSize(p.F->Abs()) != ILGetSize(parent.F->Abs()) ||
        memcmp(p.F->Abs(), parent.F->Abs(), ILGetSize(parent.F->Abs())) != 0)
      return E_INVALIDARG;
    items.push_back(l);
  }
  void* menu = nullptr;
  HRESULT hr = CreateContextMenu(parent.F, cidl, items.data(), hwndOwner, &menu);
  if (FAILED(hr)) return hr;
  auto* m = static_cast<IContextMenu2*>(menu);
  // The menu is asked for the caller's interface and the creation reference is released, leaving
  // the caller one reference.
  hr = m->QueryInterface(riid, ppv);
  m->Release();
  return hr;
}

// ---- names ----
HRESULT TFolder::GetDisplayNameOf(PCItemIDList Pidl, SHGDNF Flags, STRRET* Name) {
  // Gives one of three names: a full parsing name (a path or URI), an in-folder parsing name (the
  // raw name), or a name to show.
  if (!Name) return E_POINTER;
  const bool parsing = (Flags & SHGDN_FORPARSING) != 0, inFolder = (Flags & SHGDN_INFOLDER) != 0;
  // An empty list names this folder. The desktop answers for itself; any other folder asks the
  // desktop for the name of its absolute list, so both give the same result.
  if (ILIsEmpty(Pidl)) {
    // The folder itself.
    if (FKind == fkDesktop) {
      SetStrRet(Name, parsing && !inFolder ? XdgUserDir(udDesktop) : String("Desktop"));
      return S_OK;
    }
    TFolderRef desk(Desktop());
    return desk.F->GetDisplayNameOf(FAbs.Get(), Flags, Name);
  }
  PCItemIDList last = nullptr;
  TFolderRef parent(ResolveParent(Pidl, &last));
  TItem it;
  if (!parent.F || !DecodeItem(last, &it)) return E_INVALIDARG;
  String s;
  // Full parsing names are ChildPath for items with a path, and a URI form for Computer, Trash and
  // virtual items: a virtual item's lower-cased name followed by ":///".
  if (parsing && !inFolder) {
    switch (it.Kind) {
      case ikComputer: s = "computer:///"; break;
      case ikTrash: s = "trash:///"; break;
      case ikVirtual: s = LowerCase(it.Name) + ":///"; break;
      // An item without a path gets an empty name.
      default: s = parent.F->ChildPath(it); break;
    }
  } else if (parsing && (it.Kind == ikFile || it.Kind == ikTrashed)) {
    // A trashed item gives its name inside the trash here, not its shown original name.
    s = String(it.Name);
  } else {
    switch (it.Kind) {
      case ikHome: s = "Home"; break;
      case ikComputer: s = "Computer"; break;
      case ikTrash: s = "Trash"; break;
      case ikVirtual: s = String(it.Name); break;
      // The root volume shows as "File System"; other volumes show the last part of their mount
      // point, so "/media/a/usb" shows as "usb".
      case ikVolume: s = it.Name == "/" ? String("File System") : DisplayFileName(BaseOf(it.Name)); break;
      case ikFile:
      case ikTrashed: s = DisplayFileName(SortName(it)); break;
    }
  }
  SetStrRet(Name, s);
  // A null string after SetStrRet is reported as out of memory.
  return Name->pOleStr ? S_OK : E_OUTOFMEMORY;
}

// Renames a file item in place without replacing another entry; other kinds are refused with
// E_ACCESSDENIED. The new list, when asked for, keeps Pidl's leading items and ends with the
// renamed item, whose status is read again.
HRESULT TFolder::SetNameOf(HWND, PCItemIDList Pidl, const String& NewName, SHGDNF, PItemIDList* ppidlOut) {
  if (ppidlOut) *ppidlOut = nullptr;
  PCItemIDList last = nullptr;
  TFolderRef parent(ResolveParent(Pidl, &last));
  TItem it;
  if (!parent.F || !DecodeItem(last, &it)) return E_INVALIDARG;
  if (it.Kind != ikFile) return E_ACCESSDENIED;
  // The name is checked before the disk is touched, so "", ".." or "a/b" fail with the
  // SHELL_E_NAME_* results.
  if (HRESULT hr = ValidateFileName(NewName); FAILED(hr)) return hr;
  const String path = parent.F->ChildPath(it);
  // The rename works on the folder of the item's path; for a desktop file that is the desktop
  // folder.
  const String dir = DirOf(path);
  if (HRESULT hr = RenameNoReplace(dir, String(it.Name), NewName); FAILED(hr)) return hr;
  if (!ppidlOut) return S_OK;
  TItem fresh;
  fresh.Kind = ikFile;
  // The folder is opened again by path, after the rename, to read the renamed entry's status.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || StatItem(fd, NewName.c_str(), &fresh) != 0) {
    // Renamed, but its status cannot be read now: keep the old snapshot under the new name.
    fresh = it;
  }
  if (fd >= 0) close(fd);
  fresh.Name = NewName;
  TItemIdList one(MakeItemList(fresh));
  if (!one) return E_OUTOFMEMORY;
  // The new list has the same leading items as the one given.
  const UINT lead = static_cast<UINT>(reinterpret_cast<const uint8_t*>(last) - reinterpret_cast<const uint8_t*>(Pidl));
  std::string bytes(reinterpret_cast<const char*>(Pidl), lead);
  // ILGetSize counts the two-byte terminator, which is dropped so the new item's bytes follow the
  // leading items directly.
  bytes.append(reinterpret_cast<const char*>(one.Get()), ILGetSize(one.Get()) - 2);
  *ppidlOut = MakeList(bytes);
  return *ppidlOut ? S_OK : E_OUTOFMEMORY;
}

// ---- details ----
UINT TFolder::ColumnCount() const { return FKind == fkTrash ? 6 : 4; }

// Returns the text of one detail column; a column that has no meaning for the item's kind gives an
// empty string.
String TFolder::ColumnText(const TItem& It, UINT Column) {
  switch (Column) {
    case 0: {
      STRRET s;
      TItemIdList one(MakeItemList(It));
      // Column 0 is the in-folder display name, built through a one-item list so it matches what
      // GetDisplayNameOf gives the view.
      if (FAILED(GetDisplayNameOf(one.Get(), SHGDN_INFOLDER, &s))) return String();
      return StrRetToString(&s, one.Get());
    }
    case 1:
      // Sizes are shown only for files and trashed items that are not folders, such as "940
      // bytes".
      return (It.IsFolder() || (It.Kind != ikFile && It.Kind != ikTrashed)) ? String()
                                                                               : FormatFileSize(WithStatus(It).Size);
    // The type is the MIME database's description of TypeOfItem, so folders and broken links get
    // their inode types' descriptions.
    case 2: return SharedMimeDatabase()->Description(TypeOfItem(It));
    // The modification time is shown only for kinds that have a path on disk, read through
    // WithStatus.
    case 3: return (It.Kind == ikFile || It.Kind == ikTrashed || It.Kind == ikHome || It.Kind == ikVolume)
                       ? FormatFileTime(static_cast<time_t>(WithStatus(It).MTime))
                       : String();
    case 4: return It.Kind == ikTrashed ? DisplayFileName(DirOf(It.Extra2)) : String();
    // An Aux of zero means no deletion date is known, and shows as empty.
    case 5: return It.Kind == ikTrashed && It.Aux ? FormatFileTime(static_cast<time_t>(It.Aux)) : String();
    default: return String();
  }
}

// Columns this folder does not expose, such as 4 and 5 outside the trash, are E_INVALIDARG.
HRESULT TFolder::GetDefaultColumnState(UINT Column, SHCOLSTATEF* Flags) {
  if (!Flags) return E_POINTER;
  if (Column >= ColumnCount()) return E_INVALIDARG;
  *Flags = kColumns[Column].State;
  return S_OK;
}

// A null Pidl asks for the column header: caption, alignment and width. Otherwise the item is
// resolved like the other per-item calls and its text is filled in. Columns past ColumnCount give
// E_FAIL.
HRESULT TFolder::GetDetailsOf(PCItemIDList Pidl, UINT Column, SHELLDETAILS* Details) {
  if (!Details) return E_POINTER;
  if (Column >= ColumnCount()) return E_FAIL;
  Details->fmt = kColumns[Column].Format;
  Details->cxChar = kColumns[Column].Width;
  if (!Pidl) {
    SetStrRet(&Details->str, kColumns[Column].Caption);
    return S_OK;
  }
  PCItemIDList last = nullptr;
  TFolderRef parent(ResolveParent(Pidl, &last));
  TItem it;
  if (!parent.F || !DecodeItem(last, &it)) return E_INVALIDARG;
  SetStrRet(&Details->str, parent.F->ColumnText(it, Column));
  return S_OK;
}

// The folder takes no action of its own on a column click.
HRESULT TFolder::ColumnClick(UINT) { return S_FALSE; }

// ---- lists to folders ----
TFolder* FolderOfList(PCItemIDList Abs) {
  // Turns an absolute list into its folder by walking from the desktop, with one reference the
  // caller releases. Returns null when any item is not a folder, and the desktop for an empty
  // list.
  TFolder* folder = Desktop();
  for (PCItemIDList at = Abs; !ILIsEmpty(at); at = ILNext(at)) {
    TItem it;
    TFolder* child = DecodeItem(at, &it) ? folder->MakeChild(it) : nullptr;
    folder->Release();
    if (!child) return nullptr;
    folder = child;
  }
  return folder;
}

String TypeOfItem(const TItem& It) {
  // Broken links and folders get fixed inode types. Other files and trashed items are typed by
  // name alone (a trashed item by its original name), without reading their content. Volumes are
  // mount points, and every other kind is a folder.
  switch (It.Kind) {
    case ikFile:
    case ikTrashed:
      if (It.Flags & ifBroken) return "inode/symlink";
      if (It.IsFolder()) return "inode/directory";
      return SharedMimeDatabase()->TypeForName(SortName(It));
    case ikVolume: return "inode/mount-point";
    default: return "inode/directory";
  }
}

}  // namespace kalvora::shellns
