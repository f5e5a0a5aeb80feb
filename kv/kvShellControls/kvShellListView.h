#pragma once
// The shell list view: a file list of one shell folder (its root) over the library's list view
// (kvTreeViews.h), which draws the items. The list is owner-data: it keeps one TkvShellFolder
// per item in display order and hands the window their names, icons and (in report view) column
// texts only for the items it paints. The report columns are the folder's own detail columns.
//
// Sorting: the folder's order (folders first, names in the namespace's order) after every
// enumeration; a click on a column header sorts by that column (again: the other direction).
// Each sort reads every item's key once (folder flag, typed size or time, type text, the rank in
// the namespace's name order) and sorts on those keys, so the comparison is a strict weak order
// and never touches the file system.
//
// Keys with AutoNavigate: Enter on a folder opens it, Backspace goes up, F5 refreshes, Alt+Enter
// shows the item's properties. Right-click shows the item's shell context menu
// (AutoContextMenus). Renaming in place renames the item through the shell, never replacing
// another item; a refusal shows the reason and keeps the old name. A refresh keeps the selected
// and focused items and the scroll position where those items still exist.
//
// The view can be linked to a folder tree and a folder combo box (ShellTreeView,
// ShellComboBox) so that the three show one folder; both links are optional. The partners
// answer TkvShellViewLink.
#include <memory>
#include <vector>

#include "kv/kvControls/kvTreeViews.h"
#include "kv/kvShellControls/kvShellFolders.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

// Asked for every enumerated item; CanAdd false leaves it out.
using TAddFolderEvent = TEvent<TObject*, TkvShellFolder*, bool&>;

class TkvCustomShellListView;

// What a control linked to a shell list view (the folder tree, the folder combo box) answers.
class TkvShellViewLink {
public:
  // Shows the root given as a root name or path.
  virtual void LinkSetRoot(const TkvRoot& Root) = 0;
  // Shows (selects) the folder of an absolute list.
  virtual void LinkSyncToIdList(PItemIDList List) = 0;
  // The list view this control is linked to (nil: none).
  virtual void LinkSetListView(TkvCustomShellListView* View) = 0;
  // The shown folder's name changed (a rename in the list).
  virtual void LinkRefreshSelected() {}
  // The folder tree this control is linked to (nil: none); only the folder combo box keeps it.
  virtual void LinkSetTreeView(TWinControl* View) { (void)View; }

protected:
  virtual ~TkvShellViewLink() = default;
};

// Points Field, a shell view's link to a partner, at Value, which must be a shell view link
// (EInvalidOperation otherwise): the old partner loses Self's free notification and is told it
// is unlinked through Detach, Value gets the notification. Returns Value's link to finish the
// linking with, or nil when Value is nil or already linked.
TkvShellViewLink* ReplaceShellLink(TComponent* Self, TWinControl*& Field, TWinControl* Value,
                                   void (*Detach)(TkvShellViewLink&));

class TkvCustomShellListView : public TkvCustomListView, public IShellCommandVerb {
  KV_CLASS(TkvCustomShellListView, TkvCustomListView)
public:
  explicit TkvCustomShellListView(TComponent* AOwner);
  ~TkvCustomShellListView() override;

  bool AutoContextMenus() const { return FAutoContext; }
  void SetAutoContextMenus(bool Value) { FAutoContext = Value; }
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value);
  bool AutoNavigate() const { return FAutoNavigate; }
  void SetAutoNavigate(bool Value) { FAutoNavigate = Value; }
  TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
  void SetObjectTypes(TkvShellObjectTypes Value);
  // A TkvRootFolder name or a path; compared exactly (paths differ in letter case here).
  const TkvRoot& Root() const { return FRoot; }
  void SetRoot(const TkvRoot& Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Pieces separated by ";" or "|"; a file is listed when one piece matches its name ("*" and
  // "*.*" match every name). Folders are always listed.
  const String& Mask() const { return FMask; }
  void SetMask(const String& Value);
  TWinControl* ShellTreeView() const { return FTreeView; }
  void SetShellTreeView(TWinControl* Value);
  TWinControl* ShellComboBox() const { return FComboBox; }
  void SetShellComboBox(TWinControl* Value);
  void SetViewStyle(TViewStyle Value);

  // The item objects (nil when Index is out of range).
  TkvShellFolder* Folders(int Index) const { return GetFolder(Index); }
  TkvShellFolder* GetFolder(int Index) const;
  TkvShellFolder* RootFolder() const { return FRootFolder; }
  int FolderCount() const { return static_cast<int>(FFolders.size()); }
  // The root's parsing name; empty without a root.
  String Path() const;
  // Parses Text and shows that folder; EInvalidPath "Error setting path: "%s"" when it cannot.
  void SetPath(const String& Value);
  TkvShellFolder* SelectedFolder() const;
  // FullObjectName of every selected item that is not a folder, in display order.
  void GetSelectedFiles(TStrings* AFiles) const;
  String GetSelectedFile() const;
  // The sort column (-1: the folder's order) and direction (true: descending).
  int SortColumn() const { return FSortColumn; }
  bool SortDescending() const { return FSortDirection; }
  // Sorts by a column as a click on its header does (again on the same column: the other way).
  void SortByColumn(int Column);
  void Back();
  // Enumerates the root again; the selection, focus and scroll position stay on their items.
  void Refresh();
  // Shows the folder of an absolute list (nothing while a rebuild runs or when it is shown).
  void NavigateTo(PItemIDList List);
  // Called by a linked control whose selection moved.
  void SyncToIdList(PItemIDList List);

  // The columns and items come from the folder: a form description stores neither.
  bool ColumnsStored() const { return false; }

  void ExecuteCommand(const String& Verb, bool& Handled) override;
  void CommandCompleted(const String& Verb, bool Succeeded) override;

  TAddFolderEvent OnAddFolder;
  TNotifyEvent OnPathChanged;

protected:
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CNNotify(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void DblClick() override;
  void WMContextMenu(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

  void LoadRoot();
  void RebuildView();
  void PopulateItems();
  void CreateColumns();
  void ClearItemFolders();
  bool MatchesFileMask(TkvShellFolder* Folder) const;

private:
  // One item: its object and its sort keys, each read the first time a sort needs it and kept
  // with the item (the folder flag, the rank in the namespace's name order, which breaks every
  // tie, and the typed size, time and type text).
  struct TEntry {
    TkvShellFolder* Folder = nullptr;
    bool IsFolder = false;
    bool StatusRead = false, TypeRead = false;
    int NameRank = 0;
    int64_t Size = 0, Time = 0, ColumnRank = 0;
    String Type;
    std::string Name;  // the exact name, once read (file-system folders)
  };
  // The entries shown before a refresh, by exact name, for the enumeration to take over.
  struct TReuse;
  // The object of an enumerated item: the one of the same name and kind in FReuse (moved to the
  // new root's lists, its cached texts and keys dropped), else a new one. Name: the exact name
  // when FReuse is set.
  TkvShellFolder* ItemObject(IShellFolder* SF, PItemIDList Rel, bool IsFolder, std::string& Name);
  // Makes NameRank of every entry the place in the namespace's name order (folders first).
  void RankNames();
  // Reads the size and time of the entries that have none yet.
  void ReadStatus();
  void SyncLinkedControls();
  // NavigateTo(List), then frees List (also when the navigation raises).
  void NavigateToOwned(PItemIDList List);
  // Creates or frees the change notifier as AutoRefresh says.
  void UpdateNotifier();
  void FetchItem(TObject* Sender, TListItem* Item);
  void FindItem(TObject* Sender, TItemFind Find, const String& FindString, const TPoint& FindPosition,
                void* FindData, int StartIndex, TSearchDirection Direction, bool Wrap, int& Index);
  // Sorts FFolders by FSortColumn (-1: the folder's order) in FSortDirection.
  void SortFolders();
  void EndLabelEdit(int Index, const String& Text);
  void SetLink(TWinControl*& Field, TWinControl* Value);
  // Selects indexes and focuses / scrolls to an item (after a refresh).
  void RestoreView(const std::vector<int>& Selected, int Focused, int Top);

  int FOldSortColumn = -1;
  int FSortColumn = -1;
  bool FSortDirection = false;
  bool FRootLoaded = false;
  TkvRoot FOldRoot;
  TkvRoot FRoot = "rfDesktop";
  TkvShellFolder* FRootFolder = nullptr;
  bool FAutoContext = true;
  bool FAutoRefresh = false;
  bool FAutoNavigate = true;
  bool FSorted = true;
  bool FUpdating = false;
  TkvShellObjectTypes FObjectTypes{otFolders, otNonFolders};
  std::vector<TEntry> FFolders;
  bool FRanksValid = false;  // NameRank holds the namespace's order
  TReuse* FReuse = nullptr;  // set while a refresh enumerates
  TWinControl* FTreeView = nullptr;
  TWinControl* FComboBox = nullptr;
  TComponent* FNotifier = nullptr;
  bool FSettingRoot = false;
  bool FNavigated = false;  // a navigation left the folder Root names
  String FSavePath;
  String FMask = "*.*|*.*";
};

class TkvShellListView : public TkvCustomShellListView {
  KV_CLASS(TkvShellListView, TkvCustomShellListView)
public:
  explicit TkvShellListView(TComponent* AOwner) : TkvCustomShellListView(AOwner) {}
};

// A piece of a file mask matched against a name: "*" any run, "?" one character, letters
// without regard to ASCII case; "*.*" matches every name (with or without an extension).
bool MatchesMaskPiece(const String& Name, const String& Piece);

// Registers the list view style hook for the shell list views (the unit does it at start-up).
void RegisterShellListViewStyleHooks();

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
