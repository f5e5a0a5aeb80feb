/*
 * Wraps the shell namespace: helpers that copy, join, cut and compare item identifier lists, and
 * TkvShellFolder, which holds one item's relative list (FPIDL) and absolute list (FFullPIDL) and
 * asks the parent's folder interface for attributes and names. A unit-wide state holds the lock,
 * the desktop object (made once on first call) and the context menu currently tracked. Relative
 * lists always go to the parent folder's interface and absolute lists to the desktop's; mixing
 * them names the wrong item. Column texts are filled by LoadColumnDetails and only then read by
 * GetDetails. The free functions at the end build objects from roots and run context-menu
 * commands.
 */
#include "kv/kvShellControls/kvShellFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/controls/application.h"
#include "platform/controls/menus.h"
#include "platform/shell/fileops.h"

namespace kalvora {

// ---- list helpers ----
PItemIDList AllocItemIdList(int Size) {
  TComPtr<IMalloc> m;
  // The allocator is checked before Size, so a failing allocator throws even for a negative Size.
  if (FAILED(SHGetMalloc(m.Put())) || !m) throw EOutOfResources("The shell's task allocator cannot be obtained");
  if (Size < 0) return nullptr;
  void* p = m->Alloc(static_cast<size_t>(Size));
  if (p) memset(p, 0, static_cast<size_t>(Size));
  return static_cast<PItemIDList>(p);
}
PItemIDList NextItemId(PItemIDList List) { return ILNext(List); }
void RemoveLastItemId(PItemIDList List) {
  if (List) ILRemoveLastID(List);
}
int ItemIdCount(PItemIDList List) { return static_cast<int>(ILCount(List)); }
int ItemIdListSize(PItemIDList List) { return static_cast<int>(ILGetSize(List)); }
PItemIDList CloneItemIdList(PItemIDList List) { return ILClone(List); }
PItemIDList JoinItemIdLists(PItemIDList A, PItemIDList B) { return ILCombine(A, B); }
void FreeItemIdList(PItemIDList List) { ILFree(List); }
PItemIDList CloneLastItemId(PItemIDList List) {
  if (!List) return nullptr;
  PItemIDList at = List;
  while (ILCount(at) > 1) at = ILNext(at);
  return ILClone(at);
}

TList* BuildAncestorList(PItemIDList List) {
  auto* out = new TList;
  if (!List) return out;
  // Each pass clones the current list, puts the clone first and cuts its last item; the clone
  // is the next current list. The result runs from the empty list up to List minus one item.
  PItemIDList current = List;
  try {
    // Trace for [a,b,c]: pass one stores a clone cut to [a,b], pass two inserts before it a clone
    // cut to [a], pass three inserts a clone cut to [], which ends the loop; the result is [],
    // [a], [a,b].
    while (!ILIsEmpty(current)) {
      PItemIDList clone = ILClone(current);
      // Every clone is already in out when the next one is made, so the catch frees all of them
      // and none leaks.
      if (!clone) throw EOutOfResources("Out of memory for an item list");
      out->Insert(0, clone);
      ILRemoveLastID(clone);
      current = clone;
    }
  } catch (...) {
    FreeAncestorList(out);
    throw;
  }
  return out;
}

void FreeAncestorList(TList* ListObject) {
  if (!ListObject) return;
  for (int i = 0; i < ListObject->Count(); ++i) ILFree(static_cast<PItemIDList>(ListObject->Items(i)));
  delete ListObject;
}

bool SameItemIdLists(PItemIDList A, PItemIDList B) {
  // Two nils count as equal; one nil and one list do not.
  if (!A || !B) return A == B;
  const HRESULT hr = GetDesktopInterface()->CompareIDs(0, A, B);
  // CompareIDs returns its ordering in the low 16 bits of the result, so only a successful result
  // whose low word is zero means the same item.
  return SUCCEEDED(hr) && ShortFromResult(hr) == 0;
}

// ---- enumerations ----
int RootFolderCsidl(TkvRootFolder Root) {
  // Indexed by the enum value, so the entries must stay in TkvRootFolder's declared order: 23
  // names, 23 identifiers.
  static const int map[] = {CSIDL_DESKTOP,         CSIDL_DRIVES,          CSIDL_NETWORK,
                            CSIDL_BITBUCKET,       CSIDL_APPDATA,         CSIDL_COMMON_DESKTOPDIRECTORY,
                            CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_STARTMENU, CSIDL_COMMON_STARTUP,
                            CSIDL_CONTROLS,        CSIDL_DESKTOPDIRECTORY, CSIDL_FAVORITES,
                            CSIDL_FONTS,           CSIDL_INTERNET,        CSIDL_PERSONAL,
                            CSIDL_PRINTERS,        CSIDL_PRINTHOOD,       CSIDL_PROGRAMS,
                            CSIDL_RECENT,          CSIDL_SENDTO,          CSIDL_STARTMENU,
                            CSIDL_STARTUP,         CSIDL_TEMPLATES};
  return map[static_cast<int>(Root)];
}

SHCONTF ObjectTypesFlags(TkvShellObjectTypes Types) {
  SHCONTF f = 0;
  if (Types.Contains(otFolders)) f |= SHCONTF_FOLDERS;
  if (Types.Contains(otNonFolders)) f |= SHCONTF_NONFOLDERS;
  if (Types.Contains(otHidden)) f |= SHCONTF_INCLUDEHIDDEN;
  return f;
}

bool IsRootFolderName(const TkvRoot& Root, TkvRootFolder* Value) {
  const auto& info = EnumInfo<TkvRootFolder>();
  for (int i = 0; i < info.Count(); ++i)
    if (Root == info.Name(i)) {
      if (Value) *Value = static_cast<TkvRootFolder>(i);
      return true;
    }
  return false;
}

// ---- unit-wide state ----
namespace {
struct TUnitState {
  // Recursive, so a thread that already holds the lock can call code that takes it again.
  std::recursive_mutex Lock;
  TComPtr<IContextMenu2> TrackedMenu;
  std::unique_ptr<TkvShellFolder> Desktop;
};
TUnitState& State() {
  // Built on first use, so the lock and the menu slot exist before any caller touches them.
  static TUnitState s;
  return s;
}
}  // namespace

IShellFolder* GetDesktopInterface() {
  // A static initialised by a lambda: thread-safe, and if the lambda throws the initialisation is
  // tried again on the next call.
  static IShellFolder* desktop = [] {
    IShellFolder* d = nullptr;
    if (FAILED(SHGetDesktopFolder(&d)) || !d) throw EOutOfResources("The shell's desktop folder cannot be obtained");
    return d;  // one reference kept for the life of the process
  }();
  return desktop;
}

TkvShellFolder* DesktopShellFolder() {
  TUnitState& s = State();
  std::lock_guard<std::recursive_mutex> lock(s.Lock);
  // Made once under the lock; while it is made s.Desktop is still empty, so its constructor leaves
  // its own FParent null.
  if (!s.Desktop) {
    TItemIdList list;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, list.Put())))
      throw EOutOfResources("The desktop's item list cannot be obtained");
    s.Desktop.reset(new TkvShellFolder(nullptr, GetDesktopInterface(), list.Get()));
  }
  return s.Desktop.get();
}

std::recursive_mutex& ShellLock() { return State().Lock; }
IContextMenu2* ShellContextMenu2() { return State().TrackedMenu.Get(); }

// ---- TkvShellFolder ----
KV_IMPLEMENT_CLASS(TkvShellFolder) {}

TkvShellFolder::TkvShellFolder(TkvShellFolder* AParent, IShellFolder* SF, PItemIDList ID)
    : FParent(AParent), FIShellFolder(SF), FDetails(new TStringList) {
  // Both lists are private copies; ID stays owned by the caller.
  FPIDL = CloneItemIdList(ID);
  if (AParent) {
    // The parent's absolute list plus this item's relative one, e.g. parent [a] and ID [b] give
    // [a,b].
    FFullPIDL = JoinItemIdLists(AParent->FFullPIDL, ID);
  } else {
    TItemIdList desktop;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktop.Put());
    FFullPIDL = JoinItemIdLists(desktop.Get(), ID);
  }
  // FLevel: the ancestors the given parent has.
  for (TkvShellFolder* p = AParent ? AParent->FParent : nullptr; p; p = p->FParent) ++FLevel;
  if (!FParent) {
    TUnitState& s = State();
    FParent = s.Desktop.get();  // null while the desktop object itself is made
  }
}

TkvShellFolder::~TkvShellFolder() {
  delete FDetails;
  FreeItemIdList(FPIDL);
  FreeItemIdList(FFullPIDL);
}

IShellFolder* TkvShellFolder::ParentShellFolder() const {
  // The desktop object and files whose parent has no folder interface fall back to the desktop's
  // interface.
  if (FParent && FParent->FIShellFolder) return FParent->FIShellFolder.Get();
  return GetDesktopInterface();
}

TkvShellFolderCapabilities TkvShellFolder::Capabilities() const {
  TkvShellFolderCapabilities caps;
  IShellFolder* parent = ParentShellFolder();
  if (!parent || !FPIDL) return caps;
  SFGAOF a = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
             SFGAO_HASPROPSHEET | SFGAO_DROPTARGET;
  PCItemIDList one = FPIDL;
  // GetAttributesOf reads the requested bits from a and writes back those the item has; on failure
  // the set stays empty.
  if (FAILED(parent->GetAttributesOf(1, &one, &a))) return caps;
  const struct {
    SFGAOF Bit;
    TkvShellFolderCapability Cap;
  } map[] = {{SFGAO_CANCOPY, fcCanCopy},     {SFGAO_CANDELETE, fcCanDelete}, {SFGAO_CANLINK, fcCanLink},
             {SFGAO_CANMOVE, fcCanMove},     {SFGAO_CANRENAME, fcCanRename}, {SFGAO_DROPTARGET, fcDropTarget},
             {SFGAO_HASPROPSHEET, fcHasPropSheet}};
  // Translates each returned bit into its capability, so the set holds only what the shell
  // reported.
  for (const auto& m : map)
    if (a & m.Bit) caps.Include(m.Cap);
  return caps;
}

TkvShellFolderProperties TkvShellFolder::Properties() const {
  TkvShellFolderProperties props;
  IShellFolder* parent = ParentShellFolder();
  if (!parent || !FPIDL) return props;
  PCItemIDList one = FPIDL;
  SFGAOF a = SFGAO_DISPLAYATTRMASK;
  // The display-attribute mask selects the cut, link, read-only and shared bits.
  if (SUCCEEDED(parent->GetAttributesOf(1, &one, &a))) {
    if (a & SFGAO_GHOSTED) props.Include(fpCut);
    if (a & SFGAO_LINK) props.Include(fpIsLink);
    if (a & SFGAO_READONLY) props.Include(fpReadOnly);
    if (a & SFGAO_SHARE) props.Include(fpShared);
  }
  // The file-system and removable bits are read in a second query whose mask starts at zero.
  a = 0;
  if (SUCCEEDED(parent->GetAttributesOf(1, &one, &a))) {
    if (a & SFGAO_FILESYSTEM) props.Include(fpFileSystem);
    if (a & SFGAO_FILESYSANCESTOR) props.Include(fpFileSystemAncestor);
    if (a & SFGAO_REMOVABLE) props.Include(fpRemovable);
    if (a & SFGAO_VALIDATE) props.Include(fpValidate);
  }
  return props;
}

int TkvShellFolder::OverlayIndex() const {
  return QueryIsLink(ParentShellFolder(), FPIDL) ? kShellLinkOverlay : -1;
}

bool TkvShellFolder::SubFolders() const { return QueryHasSubFolders(ParentShellFolder(), FPIDL); }

bool TkvShellFolder::IsFolder() const {
  if (!QueryIsFolder(ParentShellFolder(), FPIDL)) return false;
  const String path = FullObjectName();
  // Looks at the text after the last dot only when that dot follows the last slash: "/d/a.zip" is
  // treated as a file, "/d/a.zip/b" stays a folder.
  const size_t dot = path.find_last_of("./");
  return !(dot != String::npos && path[dot] == '.' && UpperCase(path.substr(dot)) == ".ZIP");
}

// The absolute list goes with the desktop's interface; DisplayName below pairs the relative list
// with the parent's.
String TkvShellFolder::PathName() const { return ItemDisplayName(GetDesktopInterface(), FFullPIDL, SHGDN_FORPARSING); }

String TkvShellFolder::FullObjectName() const {
  String path;
  SHGetPathFromIDList(FFullPIDL, &path);
  return path;
}

String TkvShellFolder::DisplayName() const { return ItemDisplayName(ParentShellFolder(), FPIDL, SHGDN_INFOLDER); }

int TkvShellFolder::ImageIndex(bool LargeIcon) const { return ShellIconIndex(FFullPIDL, LargeIcon, false); }

bool TkvShellFolder::ExecuteDefault() const {
  SHELLEXECUTEINFO sei;
  sei.fMask = SEE_MASK_INVOKEIDLIST;
  sei.lpIDList = FFullPIDL;
  sei.hwnd = Application ? Application->Handle() : nullptr;
  sei.nShow = 5;  // SW_SHOW
  return ShellExecuteEx(&sei);
}

bool TkvShellFolder::Rename(const String& NewName) {
  // Capabilities are checked first, so an item that cannot be renamed returns false without asking
  // SetNameOf.
  if (!Capabilities().Contains(fcCanRename)) return false;
  PItemIDList fresh = nullptr;
  const HRESULT hr = ParentShellFolder()->SetNameOf(nullptr, FPIDL, NewName, SHGDN_NORMAL, &fresh);
  // On failure the old lists are left untouched; fresh, if any, is freed before the throw.
  if (FAILED(hr) || !fresh) {
    ILFree(fresh);
    const String reason = ShellResultText(FAILED(hr) ? hr : E_FAIL);
    throw Exception(Format("Rename to %s failed", NewName.c_str()) + (reason.empty() ? String() : "\n" + reason));
  }
  FreeItemIdList(FPIDL);
  FreeItemIdList(FFullPIDL);
  FPIDL = fresh;
  // Without a parent the new relative list also serves as the absolute one.
  FFullPIDL = FParent ? JoinItemIdLists(FParent->FFullPIDL, fresh) : CloneItemIdList(fresh);
  // Cleared because the texts belong to the old name; the next LoadColumnDetails refills them.
  FDetails->Clear();
  return true;
}

IInterface* TkvShellFolder::ResolveDetailInterface() {
  // Cached after the first success; an object without a folder interface returns null every time.
  if (FDetailInterface || !FIShellFolder) return FDetailInterface.Get();
  // IShellDetails is tried first; IShellFolder2 is bound only when that fails, and last of all
  // queried from the item's own folder interface.
  BindShellDetails(FIShellFolder.Get(), FFullPIDL, FViewHandle, FIShellDetails);
  if (!FIShellDetails) {
    BindShellFolder2(FIShellFolder.Get(), FFullPIDL, FViewHandle, FIShellFolder2);
    if (!FIShellFolder2) FIShellFolder2 = FIShellFolder.As<IShellFolder2>();
  }
  // When both exist, IShellFolder2 becomes the detail interface.
  if (FIShellFolder2)
    FDetailInterface = FIShellFolder2.As<IUnknown>();
  else if (FIShellDetails)
    FDetailInterface = FIShellDetails.As<IUnknown>();
  return FDetailInterface.Get();
}

IShellDetails* TkvShellFolder::ShellDetails() {
  // Resolves only while nothing is cached, so a failed resolution is tried again on every call.
  if (!FDetailInterface) ResolveDetailInterface();
  return FIShellDetails.Get();
}
IShellFolder2* TkvShellFolder::ShellFolder2() {
  if (!FDetailInterface) ResolveDetailInterface();
  return FIShellFolder2.Get();
}

void TkvShellFolder::RaiseDetailsError(int Code) const {
  throw EInvalidPath(Format("Unable to retrieve folder details for \"%s\". Error code $%x", DisplayName().c_str(),
                            static_cast<unsigned>(Code)));
}

void TkvShellFolder::LoadColumnDetails(TkvShellFolder* RootFolder, HWND ViewHandle, int ColumnCount) {
  // Returns when at least ColumnCount texts are already held, so asking again for fewer columns
  // reloads nothing.
  if (FDetails->Count() >= ColumnCount) return;
  // Cleared before RootFolder is checked: a nil RootFolder leaves no texts, and the next
  // GetDetails throws.
  FDetails->Clear();
  FViewHandle = ViewHandle;
  if (!RootFolder) return;
  SHELLDETAILS sd;
  if (IShellFolder2* sf2 = RootFolder->ShellFolder2()) {
    // Columns start at 1, so column 1's text is stored at index 0; a failing column gets an empty
    // text so the positions stay aligned.
    for (int i = 1; i <= ColumnCount; ++i)
      FDetails->Add(SUCCEEDED(sf2->GetDetailsOf(FPIDL, static_cast<UINT>(i), &sd)) ? StrRetToText(FPIDL, sd.str)
                                                                                  : String());
    return;
  }
  if (IShellDetails* details = RootFolder->ShellDetails()) {
    for (int i = 1; i <= ColumnCount; ++i)
      FDetails->Add(SUCCEEDED(details->GetDetailsOf(FPIDL, static_cast<UINT>(i), &sd)) ? StrRetToText(FPIDL, sd.str)
                                                                                       : String());
    return;
  }
  // Only file-system items reach the stat fallback; others keep no texts.
  if (!Properties().Contains(fpFileSystem)) return;
  // The file system's own status: size (none for folders), extension, time, attribute bits.
  struct stat st;
  const String path = PathName();
  // lstat describes a link itself, which the reparse-point bit below needs; a failure throws with
  // errno as the code.
  if (lstat(path.c_str(), &st) != 0) RaiseDetailsError(errno);
  const bool dir = S_ISDIR(st.st_mode);
  const size_t slash = path.find_last_of('/');
  const String name = slash == String::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  DWORD attrs = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // A leading dot marks the item hidden.
  if (!name.empty() && name[0] == '.') attrs |= FILE_ATTRIBUTE_HIDDEN;
  if (!(st.st_mode & S_IWUSR)) attrs |= FILE_ATTRIBUTE_READONLY;
  if (S_ISLNK(st.st_mode)) attrs |= FILE_ATTRIBUTE_REPARSE_POINT;
  for (int i = 1; i <= ColumnCount; ++i) {
    switch (i) {
      case 1: FDetails->Add(dir ? String() : IntToStr(static_cast<int64_t>(st.st_size))); break;
      // Example: ".notes.txt" gives ".txt"; ".bashrc" (dot at 0) and "README" give an empty
      // extension.
      case 2: FDetails->Add(dot == String::npos || dot == 0 ? String() : name.substr(dot)); break;
      case 3: FDetails->Add(FormatFileTime(st.st_mtime)); break;
      // The attribute bits are stored as their decimal number.
      case 4: FDetails->Add(IntToStr(attrs)); break;
      default: FDetails->Add(String()); break;
    }
  }
}

String TkvShellFolder::GetDetails(int Index) const {
  if (FDetails->Count() == 0) throw Exception(Format("%s: Missing call to LoadColumnDetails", DisplayName().c_str()));
  // Indexes past the loaded texts give an empty string instead of throwing.
  if (Index < 1 || Index > FDetails->Count()) return String();
  return FDetails->Get(Index - 1);
}

void TkvShellFolder::SetDetails(int Index, const String& Value) {
  if (Index >= 1 && Index <= FDetails->Count())
    FDetails->Put(Index - 1, Value);
  else
    FDetails->Insert(Index - 1, Value);
}

// ---- free functions ----
int ShellIconIndex(PItemIDList List, bool LargeIcon, bool Open) {
  SHFILEINFO info;
  // The system image list index; SHGFI_SMALLICON picks the small list unless LargeIcon is set.
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX;
  if (Open) flags |= SHGFI_OPENICON;
  if (!LargeIcon) flags |= SHGFI_SMALLICON;
  SHGetFileInfo(List, 0, &info, flags);
  return info.iIcon;
}

namespace {
bool HasAttribute(IShellFolder* ParentSF, PItemIDList List, SFGAOF Bit) {
  if (!ParentSF || !List) return false;
  PCItemIDList one = List;
  SFGAOF a = Bit;
  // The requested bit doubles as the input mask, so only that attribute is asked for.
  return SUCCEEDED(ParentSF->GetAttributesOf(1, &one, &a)) && (a & Bit);
}
}  // namespace

bool QueryIsFolder(IShellFolder* ParentSF, PItemIDList List) { return HasAttribute(ParentSF, List, SFGAO_FOLDER); }
bool QueryHasSubFolders(IShellFolder* ParentSF, PItemIDList List) {
  return HasAttribute(ParentSF, List, SFGAO_HASSUBFOLDER);
}
bool QueryIsLink(IShellFolder* ParentSF, PItemIDList List) { return HasAttribute(ParentSF, List, SFGAO_LINK); }

bool FolderHasItems(IShellFolder* SF, SHCONTF Flags) {
  if (!SF) return false;
  TComPtr<IEnumIDList> e;
  if (FAILED(SF->EnumObjects(nullptr, Flags, e.Put())) || !e) return false;
  PItemIDList first = nullptr;
  ULONG fetched = 0;
  // Only one item is fetched: its presence is the answer, and the fetched list is then freed.
  const bool any = e->Next(1, &first, &fetched) == S_OK && fetched == 1;
  ILFree(first);
  return any;
}

bool EnumerateSorted(IShellFolder* SF, SHCONTF Flags, std::vector<TItemIdList>& Items) {
  Items.clear();
  if (!SF) return false;
  TComPtr<IEnumIDList> e;
  try {
    // An exception from EnumObjects counts as a failed enumeration and returns false.
    if (FAILED(SF->EnumObjects(nullptr, Flags, e.Put())) || !e) return false;
  } catch (const std::exception&) {
    return false;
  }
  PItemIDList rel = nullptr;
  ULONG fetched = 0;
  while (e->Next(1, &rel, &fetched) == S_OK && fetched == 1) {
    // Each fetched list is owned by its TItemIdList; rel is reset so the next Next writes into a
    // null slot.
    Items.emplace_back(rel);
    rel = nullptr;
  }
  std::stable_sort(Items.begin(), Items.end(), [SF](const TItemIdList& A, const TItemIdList& B) {
    // The low 16 bits are read as a signed short: a result with low word 0xFFFF gives -1, so A
    // sorts before B; stable_sort keeps ties in enumeration order.
    return static_cast<short>(static_cast<unsigned>(SF->CompareIDs(0, A.Get(), B.Get())) & 0xFFFFu) < 0;
  });
  return true;
}

String StrRetToText(PItemIDList List, STRRET& StrRet) {
  const bool singleByte = StrRet.uType == STRRET_OFFSET || StrRet.uType == STRRET_CSTR;
  String s = StrRetToString(&StrRet, List);
  // Example: "?12?34" becomes "1234"; a text like "?abc" or a wide text is kept as it is.
  if (singleByte && s.size() >= 2 && s[0] == '?' && s[1] >= '0' && s[1] <= '9') {
    String out;
    for (char c : s)
      if (c != '?') out += c;
    s = out;
  }
  return s;
}

String ItemDisplayName(IShellFolder* SF, PItemIDList List, SHGDNF Flags) {
  if (!SF) return "parentfolder = nil";
  STRRET s;
  if (FAILED(SF->GetDisplayNameOf(List, Flags, &s))) return String();
  String name = StrRetToText(List, s);
  // A name beginning "::{" is asked again with SHGDN_NORMAL; if that fails the first name is kept.
  if (name.compare(0, 3, "::{") == 0) {
    STRRET again;
    if (SUCCEEDED(SF->GetDisplayNameOf(List, SHGDN_NORMAL, &again))) name = StrRetToText(List, again);
  }
  return name;
}

namespace {
template <class I>
void BindFour(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<I>& Out) {
  Out.Reset();
  PCItemIDList one = List;
  if (ParentSF) {
    ParentSF->BindToObject(List, nullptr, I::IID, Out.PutVoid());
    // Each later attempt runs only when the earlier one left Out null.
    if (!Out) ParentSF->GetUIObjectOf(Window, 1, &one, I::IID, nullptr, Out.PutVoid());
    if (!Out) ParentSF->CreateViewObject(Window, I::IID, Out.PutVoid());
  }
  // The desktop reads a list as absolute: asked only when the list is one (no parent, or the
  // desktop itself), never with another folder's relative list, which it would take for one of
  // its own items.
  if (!Out && (!ParentSF || ParentSF == GetDesktopInterface()))
    GetDesktopInterface()->BindToObject(List, nullptr, I::IID, Out.PutVoid());
}
}  // namespace

void BindSubFolder(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellFolder>& SF) {
  BindFour(ParentSF, List, Window, SF);
}
void BindShellDetails(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellDetails>& Details) {
  BindFour(ParentSF, List, Window, Details);
}
void BindShellFolder2(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellFolder2>& SF2) {
  SF2.Reset();
  PCItemIDList one = List;
  // Here the desktop is asked first, so List must be absolute; ResolveDetailInterface passes
  // FFullPIDL.
  GetDesktopInterface()->BindToObject(List, nullptr, IID_IShellFolder2, SF2.PutVoid());
  if (!SF2 && ParentSF) ParentSF->GetUIObjectOf(Window, 1, &one, IID_IShellFolder2, nullptr, SF2.PutVoid());
  if (!SF2 && ParentSF) ParentSF->BindToObject(List, nullptr, IID_IShellFolder2, SF2.PutVoid());
}

TkvShellFolder* FolderFromItemIdList(PItemIDList List) {
  TComPtr<IShellFolder> sf;
  BindSubFolder(GetDesktopInterface(), List, nullptr, sf);
  // When no folder can be bound to List, the desktop's interface stands in.
  if (!sf) sf = TComPtr<IShellFolder>(GetDesktopInterface());
  // List must be absolute; the caller owns the returned object.
  return new TkvShellFolder(DesktopShellFolder(), sf.Get(), List);
}

TkvShellFolder* FolderFromRoot(TkvShellFolder* OldRoot, TkvRoot& Root, const TkvRoot& PreviousRoot) {
  TItemIdList list;
  HRESULT hr = E_INVALIDARG;
  TkvRootFolder named;
  if (IsRootFolderName(Root, &named)) {
    // A named root goes through its special-folder identifier.
    hr = SHGetSpecialFolderLocation(nullptr, RootFolderCsidl(named), list.Put());
  } else {
    // A drive name alone names the drive's root folder.
    if (Root.size() == 2 && Root[1] == ':' && ((Root[0] >= 'A' && Root[0] <= 'Z') || (Root[0] >= 'a' && Root[0] <= 'z')))
      Root += "\\";
    // An empty path leaves hr at E_INVALIDARG, so it ends in the error below.
    if (!Root.empty()) hr = GetDesktopInterface()->ParseDisplayName(nullptr, nullptr, Root, nullptr, list.Put(), nullptr);
  }
  if (FAILED(hr) || !list) {
    const String rejected = Root;
    // Root is put back before the throw; OldRoot is not freed on this path.
    Root = PreviousRoot;
    throw Exception(Format("Error setting path: \"%s\"", rejected.c_str()));
  }
  TkvShellFolder* result = FolderFromItemIdList(list.Get());
  // Freed only after the new object exists, so the caller must not use OldRoot once this returns.
  if (OldRoot) delete OldRoot;
  return result;
}

void ShowShellContextMenu(TWinControl* Control, TkvShellFolder* Folder, int X, int Y) {
  if (!Folder || !Control) return;
  HWND wnd = Control->Handle();
  TComPtr<IContextMenu> menu;
  PCItemIDList one = Folder->FPIDL;
  if (FAILED(Folder->ParentShellFolder()->GetUIObjectOf(wnd, 1, &one, IID_IContextMenu, nullptr, menu.PutVoid())) ||
      !menu)
    return;
  const TPoint at = Control->ClientToScreen(TPoint(X, Y));
  HMENU popup = CreatePopupMenu();
  UINT_PTR command = 0;
  try {
    // Command identifiers start at 1, so 0 from TrackPopupMenu means the menu was dismissed and id
    // minus 1 is the offset the menu's own calls expect.
    menu->QueryContextMenu(popup, 0, 1, 32767, CMF_EXPLORE | CMF_CANRENAME);
    // Published while tracking so ForwardShellMenuMessage can pass owner-drawn menu messages to
    // the shell; it is cleared on both paths.
    State().TrackedMenu = menu.As<IContextMenu2>();
    command = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.X, at.Y, 0, wnd, nullptr);
    State().TrackedMenu.Reset();
  } catch (...) {
    State().TrackedMenu.Reset();
    DestroyMenu(popup);
    throw;
  }
  DestroyMenu(popup);
  if (command == 0) return;
  char verb[256] = {};
  menu->GetCommandString(command - 1, GCS_VERBA, nullptr, verb, sizeof verb);
  auto* handler = dynamic_cast<IShellCommandVerb*>(Control);
  bool handled = false;
  // A control that implements IShellCommandVerb may handle the verb itself and so skip
  // InvokeCommand.
  if (handler) handler->ExecuteCommand(verb, handled);
  bool succeeded = true;
  if (!handled) {
    CMINVOKECOMMANDINFO ci;
    ci.hwnd = wnd;
    ci.lpVerb = MAKEINTRESOURCEA(static_cast<UINT>(command - 1));
    ci.nShow = 1;
    succeeded = SUCCEEDED(menu->InvokeCommand(&ci));
  }
  // The control hears the result whether or not it handled the verb; an unhandled verb counts as
  // succeeded only if InvokeCommand succeeds.
  if (handler) handler->CommandCompleted(verb, succeeded);
}

void InvokeShellVerb(TkvShellFolder* Folder, const String& Verb) {
  if (!Folder) return;
  TComPtr<IContextMenu> menu;
  PCItemIDList one = Folder->FPIDL;
  if (FAILED(Folder->ParentShellFolder()->GetUIObjectOf(nullptr, 1, &one, IID_IContextMenu, nullptr, menu.PutVoid())) ||
      !menu)
    return;
  CMINVOKECOMMANDINFO ci;
  // The verb is passed by name, and the shell may run it asynchronously; its result is not read.
  ci.fMask = CMIC_MASK_ASYNCOK;
  ci.lpVerb = Verb.c_str();
  ci.nShow = 1;
  menu->InvokeCommand(&ci);
}

bool ForwardShellMenuMessage(TMessage& Message) {
  IContextMenu2* menu = ShellContextMenu2();
  if (!menu) return false;
  // Returns true whenever a menu is tracked, whatever HandleMenuMsg returns.
  menu->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
  return true;
}

}  // namespace kalvora
