#pragma once
// The shell folder model: helpers for item identifier lists, TkvShellFolder (one object per
// shown item, owning its lists and caching its interfaces and column texts), the named roots,
// and the context-menu and verb helpers. The namespace itself is the shell layer's
// (platform/shell); docs/shell.md maps the roots.
#include <mutex>
#include <vector>

#include "platform/controls/wincontrol.h"
#include "platform/core/classes.h"
#include "platform/core/exceptions.h"
#include "platform/core/lists.h"
#include "platform/shell/shellapi.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

// ---- list helpers ----
// Size bytes from the task allocator, zero-filled; nil when the allocator fails.
PItemIDList AllocItemIdList(int Size);
// List advanced by its first item's byte count.
PItemIDList NextItemId(PItemIDList List);
// Cuts the last item in place; nil is ignored.
void RemoveLastItemId(PItemIDList List);
// Items before the terminator.
int ItemIdCount(PItemIDList List);
// 0 for nil, else 2 + the sum of the items' counts.
int ItemIdListSize(PItemIDList List);
PItemIDList CloneItemIdList(PItemIDList List);
// A without its terminator (nothing for nil A), then all of B with its terminator.
PItemIDList JoinItemIdLists(PItemIDList A, PItemIDList B);
void FreeItemIdList(PItemIDList List);
// The last item plus terminator, as a new list.
PItemIDList CloneLastItemId(PItemIDList List);
// Every proper leading part of List as owned lists, shortest first: the empty list (the
// desktop), one item, ... up to List without its last item. List is not changed.
TList* BuildAncestorList(PItemIDList List);
// Frees every entry, then the list object; nil ignored.
void FreeAncestorList(TList* ListObject);
// True when the desktop folder's CompareIDs(0, A, B) gives 0: the same item, compared exactly.
bool SameItemIdLists(PItemIDList A, PItemIDList B);

// ---- enumerations ----
KV_ENUM(TkvShellFolderCapability, fcCanCopy, fcCanDelete, fcCanLink, fcCanMove, fcCanRename, fcDropTarget,
        fcHasPropSheet)
using TkvShellFolderCapabilities = TSet<TkvShellFolderCapability>;
KV_ENUM(TkvShellFolderProperty, fpCut, fpIsLink, fpReadOnly, fpShared, fpFileSystem, fpFileSystemAncestor,
        fpRemovable, fpValidate)
using TkvShellFolderProperties = TSet<TkvShellFolderProperty>;
KV_ENUM(TkvShellObjectType, otFolders, otNonFolders, otHidden)
using TkvShellObjectTypes = TSet<TkvShellObjectType>;
KV_ENUM(TkvRootFolder, rfDesktop, rfMyComputer, rfNetwork, rfRecycleBin, rfAppData, rfCommonDesktopDirectory,
        rfCommonPrograms, rfCommonStartMenu, rfCommonStartup, rfControlPanel, rfDesktopDirectory, rfFavorites, rfFonts,
        rfInternet, rfPersonal, rfPrinters, rfPrintHood, rfPrograms, rfRecent, rfSendTo, rfStartMenu, rfStartup,
        rfTemplates)
// The special-folder identifier a root name maps to (CSIDL_DESKTOP for rfDesktop, ...).
int RootFolderCsidl(TkvRootFolder Root);
// The enumeration flags of a set of object types (SHCONTF_FOLDERS, _NONFOLDERS, _INCLUDEHIDDEN).
SHCONTF ObjectTypesFlags(TkvShellObjectTypes Types);

// A root of the shell views: a TkvRootFolder name spelled exactly ("rfDesktop") or a path.
using TkvRoot = String;
// True (and the value) when Root is a TkvRootFolder name, letter case included.
bool IsRootFolderName(const TkvRoot& Root, TkvRootFolder* Value = nullptr);

// Raised when the file details of a folder cannot be read (and by the views for a path that
// cannot be parsed).
KV_DECLARE_EXCEPTION(EInvalidPath, Exception);

// Implemented by a view that takes part in context-menu commands: ExecuteCommand runs before a
// chosen verb and may set Handled to skip it; CommandCompleted runs afterwards.
class IShellCommandVerb {
public:
  virtual void ExecuteCommand(const String& Verb, bool& Handled) = 0;
  virtual void CommandCompleted(const String& Verb, bool Succeeded) = 0;

protected:
  virtual ~IShellCommandVerb() = default;
};

// One shown item of the namespace. Its two lists are private copies (whoever passes an ID to
// the constructor keeps it); interface references are counted and released with the object.
class TkvShellFolder : public TObject {
  KV_CLASS(TkvShellFolder, TObject)
public:
  // SF: the item's own folder interface (for its children), may be null for files. AParent nil:
  // ID is taken as absolute and the parent becomes DesktopShellFolder.
  TkvShellFolder(TkvShellFolder* AParent, IShellFolder* SF, PItemIDList ID);
  ~TkvShellFolder() override;

  // The parent's folder interface, or the desktop's.
  IShellFolder* ParentShellFolder() const;
  TkvShellFolderCapabilities Capabilities() const;
  TkvShellFolderProperties Properties() const;
  bool SubFolders() const;
  // A folder of the namespace; compressed archives shown as folders (".ZIP") count as files.
  bool IsFolder() const;
  // The parsing name: the path of file-system items, an address ("trash:///") of others.
  String PathName() const;
  // The file-system path; empty when the item has none.
  String FullObjectName() const;
  String DisplayName() const;
  int ImageIndex(bool LargeIcon) const;
  // The system image lists' overlay that marks the item: kShellLinkOverlay for a link, else -1.
  int OverlayIndex() const;
  // Runs the default verb ("open"): the desktop's opener with an argument vector.
  bool ExecuteDefault() const;
  // Renames through the shell, never replacing another item: False without fcCanRename; a
  // refusal raises Exception "Rename to %s failed" (the reason on a second line) and keeps the
  // old lists.
  bool Rename(const String& NewName);
  // Fills the column texts 1 .. ColumnCount (see docs/shell.md).
  void LoadColumnDetails(TkvShellFolder* RootFolder, HWND ViewHandle, int ColumnCount);
  // Column Index's text (1-based); raises "%s: Missing call to LoadColumnDetails" before any
  // was loaded.
  String GetDetails(int Index) const;
  void SetDetails(int Index, const String& Value);
  int DetailCount() const { return FDetails->Count(); }
  IInterface* ResolveDetailInterface();
  IShellDetails* ShellDetails();
  IShellFolder2* ShellFolder2();

  PItemIDList PIDL() const { return FPIDL; }
  PItemIDList FullPIDL() const { return FFullPIDL; }
  TkvShellFolder* Parent() const { return FParent; }
  IShellFolder* ShellFolder() const { return FIShellFolder.Get(); }
  int Level() const { return FLevel; }

  PItemIDList FPIDL = nullptr;
  PItemIDList FFullPIDL = nullptr;
  TkvShellFolder* FParent = nullptr;
  TComPtr<IShellFolder> FIShellFolder;
  TComPtr<IShellFolder2> FIShellFolder2;
  TComPtr<IShellDetails> FIShellDetails;
  TComPtr<IInterface> FDetailInterface;
  int FLevel = 0;
  HWND FViewHandle = nullptr;
  TStringList* FDetails = nullptr;

private:
  [[noreturn]] void RaiseDetailsError(int Code) const;
};

// Sets a flag (FUpdating and the like) for a scope; the old value comes back however the scope
// is left.
class TFlagScope {
public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = FOld; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

// ---- free functions ----
// The desktop's folder interface (not counted: it lives as long as the process).
IShellFolder* GetDesktopInterface();
// The unit-wide object of the desktop.
TkvShellFolder* DesktopShellFolder();
// The unit's lock, shared with the change notifier's thread.
std::recursive_mutex& ShellLock();
// The second context-menu interface of the menu being tracked, or nil.
IContextMenu2* ShellContextMenu2();

int ShellIconIndex(PItemIDList List, bool LargeIcon, bool Open);
bool QueryIsFolder(IShellFolder* ParentSF, PItemIDList List);
bool QueryHasSubFolders(IShellFolder* ParentSF, PItemIDList List);
bool QueryIsLink(IShellFolder* ParentSF, PItemIDList List);
// True when an enumeration with Flags yields an item; false for nil or a failing enumeration.
bool FolderHasItems(IShellFolder* SF, SHCONTF Flags);
// The items an enumeration with Flags yields, in the folder's own order (its CompareIDs on
// column 0, the low 16 bits as a signed number). False, and no items, for nil or a folder that
// cannot be enumerated (an unreadable folder simply has no children to show).
bool EnumerateSorted(IShellFolder* SF, SHCONTF Flags, std::vector<TItemIdList>& Items);
// The text of a STRRET (a wide string is freed). Single-byte texts that start with "?" and a
// digit lose every "?" (a marker of other providers); wide strings, which carry file names,
// are kept exactly.
String StrRetToText(PItemIDList List, STRRET& StrRet);
// "parentfolder = nil" for a nil SF; a name beginning "::{" is asked again with SHGDN_NORMAL.
String ItemDisplayName(IShellFolder* SF, PItemIDList List, SHGDNF Flags);
// The folder interface of an item of ParentSF: its BindToObject, GetUIObjectOf, then
// CreateViewObject; the desktop's BindToObject only for an absolute list (ParentSF nil or the
// desktop).
void BindSubFolder(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellFolder>& SF);
void BindShellDetails(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellDetails>& Details);
void BindShellFolder2(IShellFolder* ParentSF, PItemIDList List, HWND Window, TComPtr<IShellFolder2>& SF2);
// A new object for an absolute list, with DesktopShellFolder as parent.
TkvShellFolder* FolderFromItemIdList(PItemIDList List);
// The object of a root name or path. A drive name ("C:") gets a "\" (Root changes). On failure
// Root becomes PreviousRoot and Exception "Error setting path: "%s"" is raised with the rejected
// root; on success OldRoot (may be nil) is freed.
TkvShellFolder* FolderFromRoot(TkvShellFolder* OldRoot, TkvRoot& Root, const TkvRoot& PreviousRoot);
// Shows the item's context menu at (X, Y) of Control's client area and runs the chosen command,
// consulting Control's IShellCommandVerb before and after.
void ShowShellContextMenu(TWinControl* Control, TkvShellFolder* Folder, int X, int Y);
// Hands a menu message (WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR) to the
// shell menu being tracked; false when none is.
bool ForwardShellMenuMessage(TMessage& Message);
// Runs a verb ("delete", "properties", ...) of the item's context menu; nothing for nil.
void InvokeShellVerb(TkvShellFolder* Folder, const String& Verb);

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
