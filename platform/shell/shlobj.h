#pragma once
// The shell namespace's types and interfaces: item identifier lists, the task allocator, and the
// folder, enumerator, detail and context-menu interfaces with their flags.
//
// Item identifier lists keep the platform's byte format: a sequence of items, each starting with
// a 16-bit little-endian byte count that includes those two bytes and followed by the item's
// opaque bytes; a count of 0 ends the list. A list with only the terminator names the desktop
// (the namespace's root). Lists handed out by the shell are allocated with the task allocator
// (SHGetMalloc) and freed by the receiver with it (ILFree, CoTaskMemFree).
//
// Interfaces are abstract classes with reference counts (AddRef, Release, QueryInterface);
// TComPtr holds a counted reference. Strings are UTF-8; names of files are the file system's
// bytes, which need not be UTF-8 (see GetDisplayNameOf).
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/core/strings.h"
#include "platform/themes/bufferedpaint.h"
#include "platform/windows/wintypes.h"

namespace kalvora {

// ---- results ----
using ULONG = uint32_t;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr uint16_t HRESULT_CODE(HRESULT hr) { return static_cast<uint16_t>(static_cast<uint32_t>(hr) & 0xFFFF); }
// A success result carrying a 16-bit value (CompareIDs, QueryContextMenu).
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code) {
  return static_cast<HRESULT>((severity << 31) | ((facility & 0x7FF) << 16) | (code & 0xFFFF));
}
constexpr HRESULT ResultFromShort(int value) { return MAKE_HRESULT(0, 0, static_cast<uint16_t>(value)); }
// The signed 16-bit value of a CompareIDs result.
constexpr int ShortFromResult(HRESULT hr) { return static_cast<int16_t>(HRESULT_CODE(hr)); }
// The failure result of a system error number (errno): facility 7, as the platform's own.
constexpr HRESULT HRESULT_FROM_ERRNO(int err) {
  return err == 0 ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(err) & 0xFFFF));
}
// The errno of a result made by HRESULT_FROM_ERRNO, else 0.
int ErrnoFromResult(HRESULT hr);

// ---- item identifier lists ----
struct SHITEMID {
  uint8_t cb[2];  // byte count of the item, these two bytes included, little-endian
  uint8_t abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using PItemIDList = ITEMIDLIST*;
using PCItemIDList = const ITEMIDLIST*;

// ---- interfaces ----
// Interface identifiers.
enum TIID : uint32_t {
  IID_IUnknown, IID_IMalloc, IID_IShellFolder, IID_IShellFolder2, IID_IShellDetails, IID_IEnumIDList,
  IID_IContextMenu, IID_IContextMenu2
};
using REFIID = TIID;

class IUnknown {
public:
  static constexpr TIID IID = IID_IUnknown;
  // Sets *ppv to the object's interface riid with a counted reference, or null and E_NOINTERFACE.
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  virtual ~IUnknown() = default;
};
using IInterface = IUnknown;

// A counted reference to an interface.
template <class T>
class TComPtr {
public:
  TComPtr() = default;
  TComPtr(std::nullptr_t) {}
  // Takes a new reference.
  explicit TComPtr(T* p) : FPtr(p) {
    if (FPtr) FPtr->AddRef();
  }
  TComPtr(const TComPtr& o) : TComPtr(o.FPtr) {}
  TComPtr(TComPtr&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
  TComPtr& operator=(const TComPtr& o) {
    TComPtr(o).Swap(*this);
    return *this;
  }
  TComPtr& operator=(TComPtr&& o) noexcept {
    TComPtr(std::move(o)).Swap(*this);
    return *this;
  }
  TComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~TComPtr() { Reset(); }

  T* Get() const { return FPtr; }
  T* operator->() const { return FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  void Reset() {
    if (T* p = std::exchange(FPtr, nullptr)) p->Release();
  }
  // Takes over a reference the caller already holds.
  void Attach(T* p) {
    Reset();
    FPtr = p;
  }
  T* Detach() { return std::exchange(FPtr, nullptr); }
  // For out parameters: releases what is held and hands out the slot.
  T** Put() {
    Reset();
    return &FPtr;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  void Swap(TComPtr& o) noexcept { std::swap(FPtr, o.FPtr); }
  // Queries another interface of the object held; an empty pointer when it has none.
  template <class U>
  TComPtr<U> As() const {
    TComPtr<U> r;
    if (FPtr) FPtr->QueryInterface(U::IID, r.PutVoid());
    return r;
  }
  friend bool operator==(const TComPtr& a, const TComPtr& b) { return a.FPtr == b.FPtr; }

private:
  T* FPtr = nullptr;
};

// The task allocator: every item list the shell hands out comes from it.
class IMalloc : public IUnknown {
public:
  static constexpr TIID IID = IID_IMalloc;
  // Null when the memory cannot be had.
  virtual void* Alloc(size_t cb) = 0;
  virtual void* Realloc(void* pv, size_t cb) = 0;
  virtual void Free(void* pv) = 0;
  // Size of a block of this allocator, or (size_t)-1.
  virtual size_t GetSize(void* pv) = 0;
  // 1 when the block is this allocator's, 0 when not.
  virtual int DidAlloc(void* pv) = 0;
  virtual void HeapMinimize() = 0;
};

// ---- flags ----
using SFGAOF = uint32_t;
enum : SFGAOF {
  SFGAO_CANCOPY = 0x1, SFGAO_CANMOVE = 0x2, SFGAO_CANLINK = 0x4, SFGAO_STORAGE = 0x8, SFGAO_CANRENAME = 0x10,
  SFGAO_CANDELETE = 0x20, SFGAO_HASPROPSHEET = 0x40, SFGAO_DROPTARGET = 0x100, SFGAO_CAPABILITYMASK = 0x177,
  SFGAO_ENCRYPTED = 0x2000, SFGAO_ISSLOW = 0x4000, SFGAO_GHOSTED = 0x8000, SFGAO_LINK = 0x10000,
  SFGAO_SHARE = 0x20000, SFGAO_READONLY = 0x40000, SFGAO_HIDDEN = 0x80000, SFGAO_DISPLAYATTRMASK = 0xFC000,
  SFGAO_NONENUMERATED = 0x100000, SFGAO_NEWCONTENT = 0x200000, SFGAO_STREAM = 0x400000,
  SFGAO_STORAGEANCESTOR = 0x800000, SFGAO_VALIDATE = 0x1000000, SFGAO_REMOVABLE = 0x2000000,
  SFGAO_COMPRESSED = 0x4000000, SFGAO_BROWSABLE = 0x8000000, SFGAO_FILESYSANCESTOR = 0x10000000,
  SFGAO_FOLDER = 0x20000000, SFGAO_FILESYSTEM = 0x40000000, SFGAO_HASSUBFOLDER = 0x80000000u,
  SFGAO_CONTENTSMASK = 0x80000000u
};
using SHCONTF = uint32_t;
enum : SHCONTF { SHCONTF_FOLDERS = 0x20, SHCONTF_NONFOLDERS = 0x40, SHCONTF_INCLUDEHIDDEN = 0x80 };
using SHGDNF = uint32_t;
enum : SHGDNF {
  SHGDN_NORMAL = 0x0, SHGDN_INFOLDER = 0x1, SHGDN_FOREDITING = 0x1000, SHGDN_FORADDRESSBAR = 0x4000,
  SHGDN_FORPARSING = 0x8000
};
using SHCOLSTATEF = uint32_t;
enum : SHCOLSTATEF {
  SHCOLSTATE_TYPE_STR = 0x1, SHCOLSTATE_TYPE_INT = 0x2, SHCOLSTATE_TYPE_DATE = 0x3, SHCOLSTATE_TYPEMASK = 0xF,
  SHCOLSTATE_ONBYDEFAULT = 0x10
};

// A string handed back by the shell. STRRET_WSTR: pOleStr, a task-allocator string (UTF-8 or,
// for names, the file system's bytes) that the receiver frees; STRRET_OFFSET: the single-byte
// text at uOffset bytes into the item list it describes; STRRET_CSTR: a single-byte text in
// cStr. This namespace answers with STRRET_WSTR; the other kinds exist for other providers.
enum : UINT { STRRET_WSTR = 0, STRRET_OFFSET = 1, STRRET_CSTR = 2 };
constexpr int MAX_PATH = 260;
struct STRRET {
  UINT uType = STRRET_WSTR;
  char* pOleStr = nullptr;
  UINT uOffset = 0;
  char cStr[MAX_PATH] = {};
};
// The text of a STRRET (the WSTR string is freed); Pidl is the list an OFFSET refers to.
String StrRetToString(STRRET* Str, PCItemIDList Pidl);

// The caption, alignment (the list view's LVCFMT_ values: 0 left, 1 right, 2 centre), width
// (in characters) and text of a detail column.
struct SHELLDETAILS {
  int fmt = 0;
  int cxChar = 0;
  STRRET str;
};

class IEnumIDList : public IUnknown {
public:
  static constexpr TIID IID = IID_IEnumIDList;
  // Up to celt relative lists (the caller frees each); S_OK when celt came, S_FALSE when fewer
  // (none at the end).
  virtual HRESULT Next(ULONG celt, PItemIDList* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumIDList** ppenum) = 0;
};

class IShellFolder : public IUnknown {
public:
  static constexpr TIID IID = IID_IShellFolder;
  // A display name (a path, "~/...", a file: URI, "trash:///", "computer:///", or a name relative
  // to this folder) as a list relative to this folder. pchEaten and pdwAttributes may be null;
  // *pdwAttributes asks for attributes of the result (as GetAttributesOf).
  virtual HRESULT ParseDisplayName(HWND hwnd, void* pbc, const String& pszDisplayName, ULONG* pchEaten,
                                   PItemIDList* ppidl, ULONG* pdwAttributes) = 0;
  virtual HRESULT EnumObjects(HWND hwnd, SHCONTF grfFlags, IEnumIDList** ppenumIDList) = 0;
  // The folder of a relative list (one item or more) below this one (IShellFolder, IShellFolder2,
  // IShellDetails).
  virtual HRESULT BindToObject(PCItemIDList pidl, void* pbc, REFIID riid, void** ppv) = 0;
  // The order of two relative lists: ShortFromResult gives negative, 0 or positive. The low 16
  // bits of lParam name the column (0 name, 1 size, 2 type, 3 modified); folders come first.
  virtual HRESULT CompareIDs(LPARAM lParam, PCItemIDList pidl1, PCItemIDList pidl2) = 0;
  // An object of this folder's view: IShellDetails or IShellFolder2 (the folder's columns).
  virtual HRESULT CreateViewObject(HWND hwndOwner, REFIID riid, void** ppv) = 0;
  // *rgfInOut: in, the attributes asked for; out, those that every item has (more may come back).
  virtual HRESULT GetAttributesOf(UINT cidl, const PCItemIDList* apidl, SFGAOF* rgfInOut) = 0;
  // An object for items of this folder: IContextMenu, IContextMenu2.
  virtual HRESULT GetUIObjectOf(HWND hwndOwner, UINT cidl, const PCItemIDList* apidl, REFIID riid, UINT* rgfReserved,
                                void** ppv) = 0;
  // SHGDN_NORMAL and SHGDN_INFOLDER: the name to show, valid UTF-8 (bytes that are not UTF-8,
  // and control characters, show as U+FFFD). SHGDN_FORPARSING: the exact bytes; with
  // SHGDN_INFOLDER the item's own name, else its whole path (or URI for virtual folders).
  virtual HRESULT GetDisplayNameOf(PCItemIDList pidl, SHGDNF uFlags, STRRET* pName) = 0;
  // Renames the item without ever replacing another; *ppidlOut gets its new relative list.
  virtual HRESULT SetNameOf(HWND hwnd, PCItemIDList pidl, const String& pszName, SHGDNF uFlags,
                            PItemIDList* ppidlOut) = 0;
};

class IShellFolder2 : public IShellFolder {
public:
  static constexpr TIID IID = IID_IShellFolder2;
  virtual HRESULT GetDefaultColumnState(UINT iColumn, SHCOLSTATEF* pcsFlags) = 0;
  // pidl null: the column's caption; else the item's text in that column. E_FAIL past the last.
  virtual HRESULT GetDetailsOf(PCItemIDList pidl, UINT iColumn, SHELLDETAILS* psd) = 0;
};

class IShellDetails : public IUnknown {
public:
  static constexpr TIID IID = IID_IShellDetails;
  virtual HRESULT GetDetailsOf(PCItemIDList pidl, UINT iColumn, SHELLDETAILS* pDetails) = 0;
  // S_FALSE: the caller sorts by the column itself.
  virtual HRESULT ColumnClick(UINT iColumn) = 0;
};

// ---- context menus ----
enum : UINT {
  CMF_NORMAL = 0x0, CMF_DEFAULTONLY = 0x1, CMF_VERBSONLY = 0x2, CMF_EXPLORE = 0x4, CMF_NOVERBS = 0x8,
  CMF_CANRENAME = 0x10
};
enum : UINT { GCS_VERBA = 0x0, GCS_HELPTEXTA = 0x1, GCS_VALIDATEA = 0x2 };
enum : DWORD { CMIC_MASK_ASYNCOK = 0x100000, CMIC_MASK_FLAG_NO_UI = 0x400 };
// A command number inside a pointer-sized verb (MAKEINTRESOURCE): values below 0x10000.
inline const char* MAKEINTRESOURCEA(UINT id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

struct CMINVOKECOMMANDINFO {
  DWORD cbSize = sizeof(CMINVOKECOMMANDINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  const char* lpVerb = nullptr;  // a verb ("open") or MAKEINTRESOURCEA(command offset)
  const char* lpParameters = nullptr;
  const char* lpDirectory = nullptr;
  int nShow = 1;
  DWORD dwHotKey = 0;
  void* hIcon = nullptr;
};

class IContextMenu : public IUnknown {
public:
  static constexpr TIID IID = IID_IContextMenu;
  // Inserts the items' commands at indexMenu with numbers idCmdFirst + offset (offsets from 0);
  // the result's code is the highest offset used plus one.
  virtual HRESULT QueryContextMenu(HMENU hmenu, UINT indexMenu, UINT idCmdFirst, UINT idCmdLast, UINT uFlags) = 0;
  virtual HRESULT InvokeCommand(CMINVOKECOMMANDINFO* pici) = 0;
  // The verb (GCS_VERBA) or help text of a command offset, into pszName of cchMax bytes.
  virtual HRESULT GetCommandString(UINT_PTR idCmd, UINT uType, UINT* pReserved, char* pszName, UINT cchMax) = 0;
};

class IContextMenu2 : public IContextMenu {
public:
  static constexpr TIID IID = IID_IContextMenu2;
  // Owner-drawn menu messages while the menu is tracked (WM_INITMENUPOPUP, WM_DRAWITEM, ...).
  virtual HRESULT HandleMenuMsg(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
};

// ---- special folders ----
enum : int {
  CSIDL_DESKTOP = 0, CSIDL_INTERNET = 1, CSIDL_PROGRAMS = 2, CSIDL_CONTROLS = 3, CSIDL_PRINTERS = 4,
  CSIDL_PERSONAL = 5, CSIDL_FAVORITES = 6, CSIDL_STARTUP = 7, CSIDL_RECENT = 8, CSIDL_SENDTO = 9,
  CSIDL_BITBUCKET = 10, CSIDL_STARTMENU = 11, CSIDL_DESKTOPDIRECTORY = 16, CSIDL_DRIVES = 17, CSIDL_NETWORK = 18,
  CSIDL_FONTS = 20, CSIDL_TEMPLATES = 21, CSIDL_COMMON_STARTMENU = 22, CSIDL_COMMON_PROGRAMS = 23,
  CSIDL_COMMON_STARTUP = 24, CSIDL_COMMON_DESKTOPDIRECTORY = 25, CSIDL_APPDATA = 26, CSIDL_PRINTHOOD = 27
};

// ---- file information and execution ----
enum : UINT {
  SHGFI_LARGEICON = 0x0, SHGFI_SMALLICON = 0x1, SHGFI_OPENICON = 0x2, SHGFI_SHELLICONSIZE = 0x4, SHGFI_PIDL = 0x8,
  SHGFI_USEFILEATTRIBUTES = 0x10, SHGFI_ICON = 0x100, SHGFI_DISPLAYNAME = 0x200, SHGFI_TYPENAME = 0x400,
  SHGFI_ATTRIBUTES = 0x800, SHGFI_SYSICONINDEX = 0x4000
};
struct SHFILEINFO {
  int iIcon = 0;              // index in the system image list
  DWORD dwAttributes = 0;     // SFGAO_ attributes (SHGFI_ATTRIBUTES)
  String szDisplayName;       // SHGFI_DISPLAYNAME
  String szTypeName;          // SHGFI_TYPENAME
};

enum : DWORD { SEE_MASK_DEFAULT = 0x0, SEE_MASK_IDLIST = 0x4, SEE_MASK_INVOKEIDLIST = 0xC, SEE_MASK_NOASYNC = 0x100 };
struct SHELLEXECUTEINFO {
  DWORD cbSize = sizeof(SHELLEXECUTEINFO);
  DWORD fMask = 0;
  HWND hwnd = nullptr;
  String lpVerb;          // empty: the default verb ("open")
  String lpFile;          // the path, when no item list is given
  String lpParameters;
  String lpDirectory;
  int nShow = 1;
  intptr_t hInstApp = 0;  // the ShellExecute result (above 32: started)
  PCItemIDList lpIDList = nullptr;  // with SEE_MASK_IDLIST / SEE_MASK_INVOKEIDLIST
};

}  // namespace kalvora
