#pragma once
// Inside the shell layer: the items of this namespace and the folder objects that answer for
// them. Not installed.
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "platform/shell/shellapi.h"

namespace kalvora::shellns {

// ---- items ----
// One item's bytes after its count: the signature 'k', its kind, flags, a snapshot of the file's
// status when the item was made, and up to three byte strings, each with a 16-bit length:
//   [cb:2]['k'][kind][flags][pad][mode:4][uid:4][gid:4][size:8][mtime:8][mtime ns:4][dev:8][aux:8]
//   [len:2][Name][len:2][Extra][len:2][Extra2]
// All numbers little-endian.
enum TItemKind : uint8_t {
  ikFile = 'F',     // an entry of a file-system folder; Name: its exact bytes
  ikHome = 'H',     // the home folder (a child of the desktop)
  ikComputer = 'C', // the drives folder
  ikTrash = 'T',    // the trash
  ikVolume = 'V',   // a mounted volume (child of Computer); Name: the mount point
  ikTrashed = 'R',  // a trashed item; Name: its name in files/, Extra: the trash folder, Extra2:
                    // the original path; Aux: deletion time
  ikVirtual = 'X',  // a folder with no counterpart here (Network, Printers); Name: its name
};
enum : uint8_t {
  ifFolder = 1,      // a directory, or a link to one
  ifLink = 2,        // a symbolic link
  ifBroken = 4,      // a link whose target cannot be reached (missing, a loop)
  ifRemovable = 8,   // on removable media (volumes)
  ifNoStatus = 16,   // the status fields were not read (enumeration reads names and types only)
};
constexpr size_t kItemHeader = 2 + 4 + 4 * 3 + 8 + 8 + 4 + 8 + 8;  // up to the first length
constexpr size_t kItemMinSize = kItemHeader + 6;

struct TItem {
  TItemKind Kind = ikFile;
  uint8_t Flags = 0;
  uint32_t Mode = 0, Uid = 0, Gid = 0;
  uint64_t Size = 0;
  int64_t MTime = 0;
  uint32_t MTimeNs = 0;
  uint64_t Dev = 0;
  int64_t Aux = 0;
  std::string_view Name, Extra, Extra2;

  bool IsFolder() const { return (Flags & ifFolder) != 0; }
  bool IsHidden() const { return Kind == ikFile && !Name.empty() && Name[0] == '.'; }
};

// An item of a folder that is no file-system entry (home, Computer, trash, volume, virtual).
inline TItem SpecialItem(TItemKind Kind, std::string_view Name = {}) {
  TItem it;
  it.Kind = Kind;
  it.Flags = ifFolder;
  it.Name = Name;
  return it;
}
// Reads the first item of a list; false for bytes that are not an item of this namespace.
bool DecodeItem(PCItemIDList Pidl, TItem* Item);
// Appends an item's bytes (count included) to a buffer; false when it does not fit 64 KiB.
bool EncodeItem(const TItem& Item, std::string* Out);
// A one-item list (task allocator); null when it fails.
PItemIDList MakeItemList(const TItem& Item);
// A list of the given raw items (each EncodeItem's bytes) plus the terminator.
PItemIDList MakeList(const std::string& Bytes);
// Fills the status snapshot from lstat (and stat of a link's target).
void FillFromStat(TItem* Item, const struct stat& Lst, const struct stat* Target);
// A file-system item for Path's entry Name (lstat, and stat for links); errno on failure.
int StatItem(int DirFd, const char* Name, TItem* Item);

// ---- objects ----
// The counted object behind one interface I (and the interfaces I derives from, named in
// Also): QueryInterface, AddRef and Release; the last Release deletes it.
template <class I, TIID... Also>
class TRefCounted : public I {
public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == I::IID || ((riid == Also) || ...)) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override {
    const ULONG n = --FRefs;
    if (n == 0) delete this;
    return n;
  }

protected:
  ~TRefCounted() override = default;

private:
  std::atomic<ULONG> FRefs{1};
};

// ---- folders ----
enum TFolderKind { fkDesktop, fkComputer, fkTrash, fkFileSystem, fkVirtual };

class TFolder final : public IShellFolder2, public IShellDetails {
public:
  // Path: the folder of a file-system folder; Name: a virtual folder's name. Abs: the folder's
  // own absolute list (copied).
  TFolder(TFolderKind Kind, String Path, String Name, PCItemIDList Abs);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT ParseDisplayName(HWND hwnd, void* pbc, const String& pszDisplayName, ULONG* pchEaten, PItemIDList* ppidl,
                           ULONG* pdwAttributes) override;
  HRESULT EnumObjects(HWND hwnd, SHCONTF grfFlags, IEnumIDList** ppenumIDList) override;
  HRESULT BindToObject(PCItemIDList pidl, void* pbc, REFIID riid, void** ppv) override;
  HRESULT CompareIDs(LPARAM lParam, PCItemIDList pidl1, PCItemIDList pidl2) override;
  HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) override;
  HRESULT GetAttributesOf(UINT cidl, const PCItemIDList* apidl, SFGAOF* rgfInOut) override;
  HRESULT GetUIObjectOf(HWND hwndOwner, UINT cidl, const PCItemIDList* apidl, REFIID riid, UINT* rgfReserved,
                        void** ppv) override;
  HRESULT GetDisplayNameOf(PCItemIDList pidl, SHGDNF uFlags, STRRET* pName) override;
  HRESULT SetNameOf(HWND hwnd, PCItemIDList pidl, const String& pszName, SHGDNF uFlags,
                    PItemIDList* ppidlOut) override;
  HRESULT GetDefaultColumnState(UINT iColumn, SHCOLSTATEF* pcsFlags) override;
  HRESULT GetDetailsOf(PCItemIDList pidl, UINT iColumn, SHELLDETAILS* psd) override;
  HRESULT ColumnClick(UINT iColumn) override;

  TFolderKind Kind() const { return FKind; }
  const String& Path() const { return FPath; }
  PCItemIDList Abs() const { return FAbs.Get(); }
  // The folder of one child item (a new reference), or null when the item is not a folder here.
  TFolder* MakeChild(const TItem& Item) const;
  // The path of a child item ("" when it has none).
  String ChildPath(const TItem& Item) const;
  // The folder that holds the last item of a relative list (this one for one item, a new
  // reference) and that item; null for a list that does not name an item below this folder.
  TFolder* ResolveParent(PCItemIDList Pidl, PCItemIDList* Last);
  // Attributes of one child item.
  SFGAOF AttributesOf(const TItem& Item, SFGAOF Asked);
  // The item with its status fields read (from the item, the folder's cache, or the disk once).
  TItem WithStatus(const TItem& Item);
  // The number of columns of this folder's details.
  UINT ColumnCount() const;
  // The item's text in a column, with its typed key for sorting.
  String ColumnText(const TItem& Item, UINT Column);

private:
  ~TFolder() override;
  bool AcceptsKind(TItemKind Kind) const;
  int CompareItems(const TItem& A, const TItem& B, UINT Column);
  // Items of this folder can be renamed and deleted (the folder is writable), asked once.
  bool ParentWritable();
  std::atomic<ULONG> FRefs{1};
  TFolderKind FKind;
  String FPath;
  String FName;
  TItemIdList FAbs;
  // The folder's own status (for "can items be renamed and deleted here").
  bool FWritable = false, FWritableKnown = false;
  uint64_t FDev = 0;
  bool FDevRemovable = false, FDevReadOnly = false, FDevKnown = false;
  // Status of entries read on demand, by name.
  struct TStatus {
    uint32_t Mode = 0, Uid = 0, Gid = 0;
    uint64_t Size = 0;
    int64_t MTime = 0;
    uint32_t MTimeNs = 0;
    uint64_t Dev = 0;
  };
  std::mutex FStatusLock;
  int FDirFd = -2;  // the folder opened for fstatat, -1 when it cannot be, -2 before the first try
  std::unordered_map<std::string, TStatus> FStatus;
};

// The desktop folder (one per process, a new reference).
TFolder* Desktop();
// Holds a reference to a folder that a call handed out (null allowed) and releases it.
struct TFolderRef {
  TFolder* F;
  explicit TFolderRef(TFolder* f) : F(f) {}
  TFolderRef(const TFolderRef&) = delete;
  TFolderRef& operator=(const TFolderRef&) = delete;
  ~TFolderRef() {
    if (F) F->Release();
  }
};
// The folder named by an absolute list (a new reference), or null.
TFolder* FolderOfList(PCItemIDList Abs);
// A task-allocator copy of a string, for STRRET_WSTR.
char* AllocString(std::string_view s);
void SetStrRet(STRRET* Str, std::string_view s);

// ---- parsing ----
// The absolute list of a path (every component must exist) or of the names "~", "trash:///",
// "computer:///", "network:///", "printers:///" and file: URIs.
HRESULT ParseAbsolute(const String& Name, PItemIDList* Abs);
// Appends the items of Components below Base (a folder path that exists) to Bytes; every
// component must exist, and all but the last be folders.
HRESULT AppendPath(const String& Base, const std::vector<String>& Components, std::string* Bytes);
// The parts of a path, "." and empty parts dropped and ".." taken back.
std::vector<String> PathParts(const String& Path);
// The absolute list of a virtual folder's name.
PItemIDList VirtualFolderList(const String& Name);

// ---- trash ----
// Enumerates the trashed items of every trash folder (the home trash and the volumes').
std::vector<std::string> TrashItems();

// ---- context menus ----
// The context menu of Count items of Folder (each a one-item relative list).
HRESULT CreateContextMenu(TFolder* Folder, UINT Count, const PCItemIDList* Items, HWND Owner, void** ppv);

// ---- icons ----
// The system image list index of an item of a folder (or of the desktop itself when Folder is null).
int IconIndexOf(TFolder* Folder, const TItem* Item, bool Open);
// The MIME type of an item.
String TypeOfItem(const TItem& Item);

}  // namespace kalvora::shellns
