#pragma once
// The shell combo box: a drop-down list of shell folders shaped like an address bar, over the
// library's extended combo box (kvComboBoxes.h), painted under a custom style by the extended
// combo box style hook.
//
// The entries: the root (indent 0), the root's children one level deeper in the folder's own
// order and, for the desktop root, the children of the drives folder right below it. A folder
// outside that list is shown by inserting the chain of its ancestors below the deepest listed
// one, each one level deeper, and selecting the folder itself; every such change rebuilds the
// whole list, so entries inserted for an earlier folder go. Each entry owns one TkvShellFolder
// (its data pointer) and shows the item's display name and small system icon.
//
// Linked to a shell tree view and a shell list view (ShellTreeView, ShellListView) the combo box
// moves them to the folder the user chooses and follows them through TkvShellViewLink when their
// folder changes. FUpdating breaks the cycles between the three.
#include <unordered_set>

#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvShellControls/kvShellTreeView.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

// Lets the application change the image of a listed child: Index is the entry's index.
using TGetImageIndexEvent = TEvent<TObject*, int, int&>;

class TkvCustomShellComboBox : public TkvCustomComboBoxEx, public TkvShellViewLink {
  KV_CLASS(TkvCustomShellComboBox, TkvCustomComboBoxEx)
public:
  explicit TkvCustomShellComboBox(TComponent* AOwner);
  ~TkvCustomShellComboBox() override;

  // A TkvRootFolder name or a path; compared exactly (paths differ in letter case here). A root
  // that cannot be opened raises "Error setting path: "%s"" and the previous root stays.
  const TkvRoot& Root() const { return FRoot; }
  void SetRoot(const TkvRoot& Value);
  TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
  virtual void SetObjectTypes(TkvShellObjectTypes Value);
  // The system's small icons on the entries (while Images is unassigned).
  bool UseShellImages() const { return FUseShellImages; }
  void SetUseShellImages(bool Value);
  TkvCustomShellTreeView* ShellTreeView() const { return FTreeView; }
  void SetShellTreeView(TkvCustomShellTreeView* Value);
  TkvCustomShellListView* ShellListView() const { return FListView; }
  void SetShellListView(TkvCustomShellListView* Value);

  // The selected entry's parsing name (empty without a selection). Setting parses the text and
  // shows that folder (inserting its ancestors when it is not listed), and the linked views
  // follow; EInvalidPath "Error setting path: "%s"" when it cannot be parsed.
  String Path() const;
  void SetPath(const String& Value);
  // The object of entry Index; an index above the last entry gives the last entry's; nil for a
  // negative index or an empty list.
  TkvShellFolder* Folders(int Index) const { return GetFolder(Index); }
  TkvShellFolder* GetFolder(int Index) const;
  TkvShellFolder* RootFolder() const { return FRootFolder; }
  // Shows the folder of an absolute list: the list is rebuilt around it. The linked views are
  // not moved.
  void SelectIdList(PItemIDList List);
  // Called by a linked view whose folder changed: nothing while the three are being moved or
  // when the selected entry is that folder already.
  void SyncToIdList(PItemIDList List);

  // The entries come from the shell: a form description does not store them.
  bool ItemsStored() const { return false; }

  void LinkSetRoot(const TkvRoot& Root) override;
  void LinkSyncToIdList(PItemIDList List) override { SyncToIdList(List); }
  void LinkSetListView(TkvCustomShellListView* View) override;
  void LinkSetTreeView(TWinControl* View) override;
  void LinkRefreshSelected() override;

  // The user chose an entry: the list is rebuilt around it and the linked views follow.
  void Click() override;

  TGetImageIndexEvent OnGetImageIndex;

protected:
  // Adds the root's children (and the drives folder's under the desktop root).
  virtual void FillItems();
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Change() override;

  void RootChanged();
  // Rebuilds the root entry and FillItems; the caller selects.
  void LoadRoot();
  // The root entry and FillItems again, over the root object there is.
  void RebuildEntries();
  void ClearItems();
  // Inserts the children of Folder (entry ParentIndex's object) after that entry; a folder that
  // cannot be enumerated adds none.
  void AddChildItems(int ParentIndex, TkvShellFolder* Folder);
  // The index of the last entry showing the absolute list; -1.
  int IndexOfIdList(PItemIDList List) const;

private:
  static TkvShellFolder* EntryFolder(const TComboExItem* Item);
  int ImageIndexOf(const TkvShellFolder* Folder) const;
  // The link badge over links' icons (with the system's images only).
  int OverlayIndexOf(const TkvShellFolder* Folder) const;
  TkvShellFolder* CreateChildFolder(TkvShellFolder* Parent, PItemIDList Relative);
  TComboExItem* InsertPathItem(int Index, TkvShellFolder* Folder);
  // Builds the entries around List and returns the entry to select.
  int BuildAround(PItemIDList List);
  // Selects Index and repaints the face at once.
  void ShowEntry(int Index);
  // Moves the linked tree view and list view to the selected entry's folder.
  void SyncLinkedControls();
  void SendImageList();

  HIMAGELIST FImagesHandle = nullptr;
  TkvRoot FOldRoot;
  TkvRoot FRoot = "rfDesktop";
  TkvShellFolder* FRootFolder = nullptr;
  TkvCustomShellTreeView* FTreeView = nullptr;
  TkvCustomShellListView* FListView = nullptr;
  TkvShellObjectTypes FObjectTypes{otFolders};
  bool FUseShellImages = true;
  bool FUpdating = false;
  bool FImageListChanging = false;
  // The objects of the entries, owned here so that they go however the entries go.
  std::unordered_set<TkvShellFolder*> FEntryFolders;
};

class TkvShellComboBox : public TkvCustomShellComboBox {
  KV_CLASS(TkvShellComboBox, TkvCustomShellComboBox)
public:
  explicit TkvShellComboBox(TComponent* AOwner) : TkvCustomShellComboBox(AOwner) {}
};

// Registers the extended combo box style hook for the shell combo boxes (the unit does it at
// start-up).
void RegisterShellComboBoxStyleHooks();

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
