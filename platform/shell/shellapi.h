#pragma once
// The shell namespace over the Linux desktop: the task allocator, item identifier lists, the
// desktop folder and the special folders, paths, file information with system icons, and
// execution of items.
//
// The namespace (docs/shell.md lists it): the desktop root holds the home folder, "Computer"
// (the file-system root and every mounted volume a user would see), the trash, and the items of
// the XDG desktop folder. Folders below hold the file system's entries, named by their exact
// bytes. Every list that a function here hands out is the caller's to free (ILFree).
#include <vector>

#include "platform/graphics/imagelist.h"
#include "platform/shell/shlobj.h"

namespace kalvora {

// ---- the task allocator ----
// S_OK and a counted reference to the process's task allocator.
HRESULT SHGetMalloc(IMalloc** ppMalloc);
void* CoTaskMemAlloc(size_t cb);
void CoTaskMemFree(void* pv);
// Blocks of the task allocator not yet freed (for leak checks).
size_t ShellAllocatedBlocks();

// ---- item identifier lists ----
// Bytes of the list including its 2-byte terminator; 0 for null.
UINT ILGetSize(PCItemIDList pidl);
// The list after its first item (the terminator stays where it is); null for null or empty.
PItemIDList ILNext(PCItemIDList pidl);
// Items before the terminator; 0 for null.
UINT ILCount(PCItemIDList pidl);
bool ILIsEmpty(PCItemIDList pidl);
// The last item (the terminator for an empty list); null for null.
PItemIDList ILFindLastID(PCItemIDList pidl);
// Cuts the last item in place; false for null or an empty list.
bool ILRemoveLastID(PItemIDList pidl);
// New lists from the task allocator; null when it fails (or for a null source).
PItemIDList ILClone(PCItemIDList pidl);
PItemIDList ILCloneFirst(PCItemIDList pidl);
// pidl1 (null counts as empty) followed by pidl2.
PItemIDList ILCombine(PCItemIDList pidl1, PCItemIDList pidl2);
// An empty list (the desktop).
PItemIDList ILCreateEmpty();
void ILFree(PItemIDList pidl);
// The bytes of a list are well formed: counts stay inside Size bytes and a terminator ends it.
bool ILIsValid(const void* data, size_t size);

// An owned item list, freed when it goes.
class TItemIdList {
public:
  TItemIdList() = default;
  explicit TItemIdList(PItemIDList p) : FList(p) {}
  TItemIdList(const TItemIdList&) = delete;
  TItemIdList& operator=(const TItemIdList&) = delete;
  TItemIdList(TItemIdList&& o) noexcept : FList(o.Release()) {}
  TItemIdList& operator=(TItemIdList&& o) noexcept {
    Reset(o.Release());
    return *this;
  }
  ~TItemIdList() { Reset(); }
  PItemIDList Get() const { return FList; }
  explicit operator bool() const { return FList != nullptr; }
  PItemIDList Release() {
    PItemIDList p = FList;
    FList = nullptr;
    return p;
  }
  void Reset(PItemIDList p = nullptr) {
    if (FList) ILFree(FList);
    FList = p;
  }
  PItemIDList* Put() {
    Reset();
    return &FList;
  }

private:
  PItemIDList FList = nullptr;
};

// ---- the namespace ----
// The root folder (counted reference).
HRESULT SHGetDesktopFolder(IShellFolder** ppshf);
// The absolute list of a special folder (docs/shell.md maps each): E_INVALIDARG for an unknown
// identifier, E_FAIL for one without a counterpart here, the error of a folder that is missing.
HRESULT SHGetSpecialFolderLocation(HWND hwnd, int csidl, PItemIDList* ppidl);
// The file-system path of an absolute list; false (and Path empty) for items that have none
// (Computer, the trash, virtual folders). No length limit.
bool SHGetPathFromIDList(PCItemIDList pidl, String* Path);
// An absolute list from a display name (a path, "~", a file: URI, "trash:///", "computer:///").
HRESULT SHParseDisplayName(const String& Name, PItemIDList* ppidl);
// The folder that holds the last item of an absolute list, with a counted reference, and that
// item (inside pidl, not a copy). For the empty list: the desktop and the empty list.
HRESULT SHBindToParent(PCItemIDList pidl, REFIID riid, void** ppv, PCItemIDList* ppidlLast);

// ---- file information and icons ----
// For a path or, with SHGFI_PIDL, an absolute item list: the display name, type name,
// attributes and the system image list's icon index. With SHGFI_USEFILEATTRIBUTES the path is
// not read: Attributes (FILE_ATTRIBUTE_DIRECTORY or 0) say whether it is a folder. Returns the
// system image list (SHGFI_SYSICONINDEX: 16 px with SHGFI_SMALLICON, else 32 px), else non-zero
// on success; 0 when the item cannot be found.
uintptr_t SHGetFileInfo(const String& Path, DWORD Attributes, SHFILEINFO* psfi, UINT Flags);
uintptr_t SHGetFileInfo(PCItemIDList pidl, DWORD Attributes, SHFILEINFO* psfi, UINT Flags);
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1, FILE_ATTRIBUTE_HIDDEN = 0x2, FILE_ATTRIBUTE_DIRECTORY = 0x10,
                FILE_ATTRIBUTE_ARCHIVE = 0x20, FILE_ATTRIBUTE_NORMAL = 0x80, FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// The system image lists: 16 and 32 pixel icons, grown as icons are asked for; one index per
// icon name in both lists. Index 0 is the generic document. Overlay kShellLinkOverlay of both
// lists is the badge that marks links (an item's overlay index in the views).
constexpr int kShellLinkOverlay = 0;
HIMAGELIST SystemImageList(bool Large);
TCustomImageList* SystemImages(bool Large);

// ---- execution ----
// Runs the verb of an item: an item list (SEE_MASK_IDLIST / SEE_MASK_INVOKEIDLIST) or a path.
// "open" (the default) starts the desktop's opener with the item's path as an argument (see
// shellexec.h: never a shell command line); other verbs run through the item's context menu
// ("delete", "properties", ...). False on failure, hInstApp set as ShellExecute sets it.
bool ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);

// Text for a result of this layer ("A file named ... already exists" and the like).
String ShellResultText(HRESULT hr);

}  // namespace kalvora
