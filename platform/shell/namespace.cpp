// The namespace's entry points: the desktop, special folders, parsing, paths, file information
// and execution.
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/shell/fileops.h"
#include "platform/shell/internal.h"
#include "platform/shell/mimedb.h"
#include "platform/shell/shellexec.h"
#include "platform/shell/xdg.h"

namespace kalvora {

using namespace shellns;

namespace shellns {
// Encodes one file item per component below Base, in order, and stats each joined path as it goes;
// every component but the last must be a folder. It returns at the first invalid name, stat error
// or failed encoding, with Bytes holding only the items written so far. Example: Base "/home/a"
// and {"docs", "x.txt"} stat "/home/a/docs", which must be a folder, then "/home/a/docs/x.txt".
HRESULT AppendPath(const String& Base, const std::vector<String>& Components, std::string* Bytes) {
  String cur = Base;
  for (size_t i = 0; i < Components.size(); ++i) {
    const String& c = Components[i];
    if (FAILED(ValidateFileName(c))) return E_INVALIDARG;
    // With cur "/" a plain join would give "//c"; the empty prefix makes it "/c".
    const String path = (cur == "/" ? String() : cur) + "/" + c;
    TItem it;
    it.Kind = ikFile;
    if (int err = StatItem(AT_FDCWD, path.c_str(), &it)) return HRESULT_FROM_ERRNO(err);
    if (i + 1 < Components.size() && !it.IsFolder()) return HRESULT_FROM_ERRNO(ENOTDIR);
    // The item is named by the component alone, not by the joined path.
    it.Name = c;
    if (!EncodeItem(it, Bytes)) return E_INVALIDARG;
    cur = path;
  }
  return S_OK;
}

// Splits a path purely as text, without resolving links: empty parts and "." are dropped, and ".."
// removes the part before it or is dropped at the top. Example: "/a/./b/../../../c" gives {"c"}.
std::vector<String> PathParts(const String& p) {
  std::vector<String> parts;
  for (const String& s : SplitString(p, '/')) {
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(s);
  }
  return parts;
}

// A one-item list holding the virtual folder called Name.
PItemIDList VirtualFolderList(const String& Name) { return MakeItemList(SpecialItem(ikVirtual, Name)); }

// Special addresses come first; file: URIs and "~" are then rewritten to a plain absolute path.
// That path is encoded below the home item when it lies in home, else below Computer and a volume.
// *Abs stays null on every failure.
HRESULT ParseAbsolute(const String& Name0, PItemIDList* Abs) {
  *Abs = nullptr;
  String name = Name0;
  if (name.empty()) return E_INVALIDARG;
  auto scheme = [&](const char* s) {
    const size_t n = strlen(s);
    return name.size() >= n && strncasecmp(name.c_str(), s, n) == 0 &&
           name.find_first_not_of('/', n) == String::npos;
  };
  if (scheme("trash:")) return (*Abs = MakeItemList(SpecialItem(ikTrash))) ? S_OK : E_OUTOFMEMORY;
  if (scheme("computer:")) return (*Abs = MakeItemList(SpecialItem(ikComputer))) ? S_OK : E_OUTOFMEMORY;
  if (scheme("network:")) return (*Abs = VirtualFolderList("Network")) ? S_OK : E_OUTOFMEMORY;
  if (scheme("printers:")) return (*Abs = VirtualFolderList("Printers")) ? S_OK : E_OUTOFMEMORY;
  if (name.size() > 7 && strncasecmp(name.c_str(), "file://", 7) == 0) {
    String rest = name.substr(7);
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/' || !PercentDecode(rest, &name)) return E_INVALIDARG;
  }
  const String home = XdgHome();
  // Only "~" and "~/..." are expanded; "~user" is left as it is and then fails the absolute-path
  // check below.
  if (name[0] == '~' && (name.size() == 1 || name[1] == '/')) {
    if (home.empty()) return E_INVALIDARG;
    name = home + name.substr(1);
  }
  if (name[0] != '/') return E_INVALIDARG;
  const std::vector<String> parts = PathParts(name);
  const std::vector<String> homeParts = PathParts(home);
  std::string bytes;
  std::vector<String> below;
  // Home is compared by components, so "/home/al" is not inside "/home/a". Both sides are
  // normalized first, so "/home/a/../a/x" counts as inside. A home of "/" is excluded.
  bool inHome = !home.empty() && home != "/" && parts.size() >= homeParts.size() &&
                std::equal(homeParts.begin(), homeParts.end(), parts.begin());
  if (inHome) {
    struct stat st;
    if (stat(home.c_str(), &st) != 0) return HRESULT_FROM_ERRNO(errno);
    TItem h = SpecialItem(ikHome);
    FillFromStat(&h, st, nullptr);
    EncodeItem(h, &bytes);
    // The components below home, each becoming one file item after the home item.
    below.assign(parts.begin() + static_cast<ptrdiff_t>(homeParts.size()), parts.end());
    if (HRESULT hr = AppendPath(home, below, &bytes); FAILED(hr)) return hr;
  } else {
    // Below Computer: the deepest volume a user sees that holds the path ("/" at least).
    String mount = "/";
    size_t mountParts = 0;
    for (const TMountEntry& m : MountTable()) {
      if (!m.UserVisible) continue;
      const std::vector<String> mp = PathParts(m.MountPoint);
      if (mp.size() > mountParts && mp.size() <= parts.size() && std::equal(mp.begin(), mp.end(), parts.begin())) {
        mount = m.MountPoint;
        mountParts = mp.size();
      }
    }
    struct stat st;
    if (stat(mount.c_str(), &st) != 0) return HRESULT_FROM_ERRNO(errno);
    EncodeItem(SpecialItem(ikComputer), &bytes);
    TItem v = SpecialItem(ikVolume, mount);
    FillFromStat(&v, st, nullptr);
    TMountEntry m;
    // The removable flag is set only when the mount found for this path is that very mount point.
    if (FindMountOfPath(mount, &m) && m.MountPoint == mount && m.Removable) v.Flags |= ifRemovable;
    EncodeItem(v, &bytes);
    below.assign(parts.begin() + static_cast<ptrdiff_t>(mountParts), parts.end());
    if (HRESULT hr = AppendPath(mount, below, &bytes); FAILED(hr)) return hr;
  }
  *Abs = MakeList(bytes);
  return *Abs ? S_OK : E_OUTOFMEMORY;
}

}  // namespace shellns

HRESULT SHGetDesktopFolder(IShellFolder** pp) {
  if (!pp) return E_POINTER;
  *pp = static_cast<IShellFolder2*>(Desktop());
  return S_OK;
}

HRESULT SHParseDisplayName(const String& Name, PItemIDList* ppidl) {
  if (!ppidl) return E_POINTER;
  return ParseAbsolute(Name, ppidl);
}

// Address-like folders go through their schemes. The others become a path that is parsed like any
// other, and an empty path, such as one from an unset XDG folder, gives ENOENT.
HRESULT SHGetSpecialFolderLocation(HWND, int csidl, PItemIDList* ppidl) {
  if (!ppidl) return E_POINTER;
  *ppidl = nullptr;
  String path;
  switch (csidl) {
    case CSIDL_DESKTOP: return (*ppidl = ILCreateEmpty()) ? S_OK : E_OUTOFMEMORY;
    case CSIDL_DRIVES: return ParseAbsolute("computer:///", ppidl);
    case CSIDL_BITBUCKET: return ParseAbsolute("trash:///", ppidl);
    case CSIDL_NETWORK: return ParseAbsolute("network:///", ppidl);
    case CSIDL_PRINTERS: return ParseAbsolute("printers:///", ppidl);
    case CSIDL_PERSONAL: path = XdgUserDir(udDocuments); break;
    case CSIDL_DESKTOPDIRECTORY: path = XdgUserDir(udDesktop); break;
    case CSIDL_TEMPLATES: path = XdgUserDir(udTemplates); break;
    case CSIDL_APPDATA: path = XdgDataHome(); break;
    // The suffix is added only when the data home is known, so an unknown one reaches the ENOENT
    // return instead of parsing "/fonts".
    case CSIDL_FONTS: path = XdgDataHome().empty() ? String() : XdgDataHome() + "/fonts"; break;
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: path = XdgDataHome().empty() ? String() : XdgDataHome() + "/applications"; break;
    case CSIDL_STARTUP: path = XdgConfigHome().empty() ? String() : XdgConfigHome() + "/autostart"; break;
    case CSIDL_COMMON_PROGRAMS:
    case CSIDL_COMMON_STARTMENU: {
      // Takes the first data folder that has an applications folder; when none has one, path stays
      // empty and the result is ENOENT.
      for (const String& d : XdgDataDirs()) {
        struct stat st;
        if (stat((d + "/applications").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
          path = d + "/applications";
          break;
        }
      }
      break;
    }
    case CSIDL_COMMON_STARTUP: {
      const char* dirs = getenv("XDG_CONFIG_DIRS");
      // Takes the first entry of XDG_CONFIG_DIRS, falling back to "/etc/xdg" when the variable is
      // unset or empty or its first entry is empty or relative.
      String first = dirs && *dirs ? SplitString(dirs, ':').front() : String("/etc/xdg");
      if (first.empty() || first[0] != '/') first = "/etc/xdg";
      path = first + "/autostart";
      break;
    }
    case CSIDL_INTERNET:
    case CSIDL_CONTROLS:
    case CSIDL_FAVORITES:
    case CSIDL_RECENT:
    case CSIDL_SENDTO:
    case CSIDL_PRINTHOOD:
    case CSIDL_COMMON_DESKTOPDIRECTORY: return E_FAIL;  // no counterpart on this desktop
    default: return E_INVALIDARG;
  }
  if (path.empty()) return HRESULT_FROM_ERRNO(ENOENT);
  return ParseAbsolute(path, ppidl);
}

bool SHGetPathFromIDList(PCItemIDList pidl, String* Path) {
  if (!Path) return false;
  Path->clear();
  if (!pidl) return false;
  // The empty list is the desktop, whose path is the XDG desktop folder.
  if (ILIsEmpty(pidl)) {
    *Path = XdgUserDir(udDesktop);
    return !Path->empty();
  }
  TFolderRef desk(Desktop());
  PCItemIDList last = nullptr;
  // The parent folder resolves the last item and builds its path; folders without a path give ""
  // and so false.
  TFolderRef parent(desk.F->ResolveParent(pidl, &last));
  TItem it;
  if (!parent.F || !DecodeItem(last, &it)) return false;
  *Path = parent.F->ChildPath(it);
  return !Path->empty();
}

HRESULT SHBindToParent(PCItemIDList pidl, REFIID riid, void** ppv, PCItemIDList* ppidlLast) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!pidl) return E_INVALIDARG;
  TFolderRef desk(Desktop());
  // For the desktop itself, the desktop answers and the last item is the empty list.
  if (ILIsEmpty(pidl)) {
    if (ppidlLast) *ppidlLast = pidl;
    return desk.F->QueryInterface(riid, ppv);
  }
  PCItemIDList last = nullptr;
  TFolderRef parent(desk.F->ResolveParent(pidl, &last));
  if (!parent.F) return E_INVALIDARG;
  if (ppidlLast) *ppidlLast = last;
  return parent.F->QueryInterface(riid, ppv);
}

uintptr_t SHGetFileInfo(const String& Path, DWORD Attributes, SHFILEINFO* psfi, UINT Flags) {
  // The item is encoded and decoded again, so the type and icon lookups get an item in the form a
  // stored list yields.
  if (Flags & SHGFI_USEFILEATTRIBUTES) {
    // By name alone: nothing on the disk is read.
    const size_t slash = Path.find_last_of('/');
    const String name = slash == String::npos ? Path : Path.substr(slash + 1);
    if (FAILED(ValidateFileName(name))) return 0;
    TItem it;
    it.Kind = ikFile;
    it.Name = name;
    it.Flags = ifNoStatus | ((Attributes & FILE_ATTRIBUTE_DIRECTORY) ? ifFolder : 0);
    TItemIdList one(MakeItemList(it));
    TItem decoded;
    if (!one || !DecodeItem(one.Get(), &decoded)) return 0;
    SHFILEINFO info;
    if (Flags & SHGFI_DISPLAYNAME) info.szDisplayName = DisplayFileName(name);
    if (Flags & SHGFI_TYPENAME) info.szTypeName = SharedMimeDatabase()->Description(TypeOfItem(decoded));
    if (Flags & SHGFI_ATTRIBUTES) info.dwAttributes = decoded.IsFolder() ? SFGAO_FOLDER : SFGAO_STREAM;
    if (Flags & SHGFI_SYSICONINDEX) info.iIcon = IconIndexOf(nullptr, &decoded, (Flags & SHGFI_OPENICON) != 0);
    if (psfi) *psfi = info;
    // With SHGFI_SYSICONINDEX the result is the image list handle: the large one unless
    // SHGFI_SMALLICON is set.
    if (Flags & SHGFI_SYSICONINDEX) return reinterpret_cast<uintptr_t>(SystemImageList(!(Flags & SHGFI_SMALLICON)));
    return 1;
  }
  TItemIdList abs;
  // Without that flag the path is parsed into an absolute list and handled by the list overload;
  // an unparsable path gives 0.
  if (FAILED(ParseAbsolute(Path, abs.Put()))) return 0;
  return SHGetFileInfo(abs.Get(), Attributes, psfi, Flags);
}

uintptr_t SHGetFileInfo(PCItemIDList pidl, DWORD Attributes, SHFILEINFO* psfi, UINT Flags) {
  if (!pidl) return 0;
  SHFILEINFO info;
  const bool open = (Flags & SHGFI_OPENICON) != 0;
  // The empty list is the desktop itself, which has no parent folder to ask.
  if (ILIsEmpty(pidl)) {
    if (Flags & SHGFI_DISPLAYNAME) info.szDisplayName = "Desktop";
    if (Flags & SHGFI_TYPENAME) info.szTypeName = SharedMimeDatabase()->Description("inode/directory");
    if (Flags & SHGFI_ATTRIBUTES) info.dwAttributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER;
    if (Flags & SHGFI_SYSICONINDEX) info.iIcon = IconIndexOf(nullptr, nullptr, open);
  } else {
    TFolderRef desk(Desktop());
    PCItemIDList last = nullptr;
    TFolderRef parent(desk.F->ResolveParent(pidl, &last));
    TItem it;
    if (!parent.F || !DecodeItem(last, &it)) return 0;
    if (Flags & SHGFI_DISPLAYNAME) {
      STRRET s;
      if (SUCCEEDED(parent.F->GetDisplayNameOf(last, SHGDN_NORMAL, &s))) info.szDisplayName = StrRetToString(&s, last);
    }
    // The type text is the parent folder's column 2 text for the item.
    if (Flags & SHGFI_TYPENAME) info.szTypeName = parent.F->ColumnText(it, 2);
    if (Flags & SHGFI_ATTRIBUTES) info.dwAttributes = parent.F->AttributesOf(it, Attributes);
    if (Flags & SHGFI_SYSICONINDEX) info.iIcon = IconIndexOf(parent.F, &it, open);
  }
  if (psfi) *psfi = info;
  if (Flags & SHGFI_SYSICONINDEX) return reinterpret_cast<uintptr_t>(SystemImageList(!(Flags & SHGFI_SMALLICON)));
  return 1;
}

bool ShellExecuteEx(SHELLEXECUTEINFO* p) {
  if (!p) return false;
  const String verb = p->lpVerb.empty() ? String("open") : p->lpVerb;
  TItemIdList parsed;
  PCItemIDList pidl = (p->fMask & SEE_MASK_IDLIST) ? p->lpIDList : nullptr;
  // Only verbs other than "open" need a list; "open" with only a path passes lpFile straight
  // through without parsing it.
  if (!pidl && !SameText(verb, "open")) {
    if (FAILED(ParseAbsolute(p->lpFile, parsed.Put()))) {
      p->hInstApp = SE_ERR_FNF;
      return false;
    }
    pidl = parsed.Get();
  }
  if (SameText(verb, "open")) {
    String target = p->lpFile;
    // A list with a file-system path opens by that path, replacing lpFile.
    if (pidl && !SHGetPathFromIDList(pidl, &target)) {
      // Folders without a path open by their address (trash:///, computer:///).
      TFolderRef desk(Desktop());
      STRRET s;
      if (FAILED(desk.F->GetDisplayNameOf(pidl, SHGDN_FORPARSING, &s))) {
        p->hInstApp = SE_ERR_FNF;
        return false;
      }
      target = StrRetToString(&s, pidl);
    }
    p->hInstApp = ShellExecute(p->hwnd, "open", target, p->lpParameters, p->lpDirectory, p->nShow);
    // Results of 32 or less are errors in hInstApp.
    return p->hInstApp > 32;
  }
  // Other verbs run through the item's context menu.
  if (ILIsEmpty(pidl)) {
    p->hInstApp = SE_ERR_NOASSOC;
    return false;
  }
  TComPtr<IShellFolder> parent;
  PCItemIDList last = nullptr;
  TComPtr<IContextMenu> menu;
  // Asks the parent for the context menu of the one last item; the verb is then invoked by its
  // name.
  if (FAILED(SHBindToParent(pidl, IID_IShellFolder, parent.PutVoid(), &last)) ||
      FAILED(parent->GetUIObjectOf(p->hwnd, 1, &last, IID_IContextMenu, nullptr, menu.PutVoid()))) {
    p->hInstApp = SE_ERR_NOASSOC;
    return false;
  }
  CMINVOKECOMMANDINFO ci;
  ci.hwnd = p->hwnd;
  ci.lpVerb = verb.c_str();
  ci.nShow = p->nShow;
  const HRESULT hr = menu->InvokeCommand(&ci);
  // Success reports SE_ERR_STARTED, and any failure SE_ERR_NOASSOC.
  p->hInstApp = SUCCEEDED(hr) ? SE_ERR_STARTED : SE_ERR_NOASSOC;
  return SUCCEEDED(hr);
}

// This layer's codes and a few generic ones get fixed text. Results that carry an errno get
// strerror's text with a period, with EEXIST worded on its own. Any other result shows its hex,
// for example "(error $80004005)".
String ShellResultText(HRESULT hr) {
  switch (hr) {
    case S_OK: return String();
    case SHELL_E_NAME_EMPTY: return "A name cannot be empty.";
    case SHELL_E_NAME_DOTS: return "\".\" and \"..\" cannot be used as names.";
    case SHELL_E_NAME_SLASH: return "A name cannot contain \"/\".";
    case SHELL_E_NAME_NUL: return "A name cannot contain a NUL character.";
    case SHELL_E_NAME_TOO_LONG: return "The name is longer than 255 bytes.";
    case SHELL_E_NOT_SAME_VOLUME: return "The item is on another volume.";
    case SHELL_E_NO_TRASH: return "The volume of this item has no trash; the item was left where it is.";
    case SHELL_E_INTO_ITSELF: return "A folder cannot be copied into itself.";
    case SHELL_E_SPECIAL_FILE: return "Devices, pipes and sockets are not copied.";
    case SHELL_E_CLIPBOARD_EMPTY: return "The clipboard holds no files.";
    case SHELL_E_IN_TRASH: return "The item is already in the trash.";
    case E_ACCESSDENIED: return "This item cannot be changed.";
    case E_INVALIDARG: return "The item is not valid here.";
    case E_OUTOFMEMORY: return "Out of memory.";
    default: break;
  }
  if (const int err = ErrnoFromResult(hr)) {
    if (err == EEXIST) return "An item with this name already exists.";
    return String(strerror(err)) + ".";
  }
  return "The operation failed (error $" + IntToHex(static_cast<uint32_t>(hr), 8) + ").";
}

}  // namespace kalvora
