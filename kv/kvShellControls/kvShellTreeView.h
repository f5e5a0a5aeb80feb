#pragma once
// The shell tree view: the namespace below one root (a root name or a path) as a tree over the
// library's tree view (kvTreeViews.h), which draws the nodes. There is one top-level node, the
// root; a node's children are enumerated when the node is first expanded and kept in the
// folder's own order (its CompareIDs), each node owning one TkvShellFolder (freed with the node).
//
// The tree renames folders in place through the shell (never replacing another item), shows
// the selected node's shell context menu (AutoContextMenus; a right click selects first), and
// with AutoRefresh watches the selected folder through a change notifier and refreshes it.
//
// Linked to a shell list view and a shell combo box (ShellListView, ShellComboBox) the tree
// moves them when its selection moves (before the selection itself changes) and follows them
// through TkvShellViewLink. FUpdating breaks the cycles between the three.
#include <unordered_set>

#include "kv/kvShellControls/kvShellListView.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TkvCustomShellTreeView : public TkvCustomTreeView, public TkvShellViewLink, public IShellCommandVerb {
  KV_CLASS(TkvCustomShellTreeView, TkvCustomTreeView)
public:
  explicit TkvCustomShellTreeView(TComponent* AOwner);
  ~TkvCustomShellTreeView() override;

  bool AutoContextMenus() const { return FAutoContext; }
  void SetAutoContextMenus(bool Value) { FAutoContext = Value; }
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value);
  TkvShellObjectTypes ObjectTypes() const { return FObjectTypes; }
  void SetObjectTypes(TkvShellObjectTypes Value);
  // A TkvRootFolder name or a path; compared exactly (paths differ in letter case here).
  const TkvRoot& Root() const { return FRoot; }
  void SetRoot(const TkvRoot& Value);
  // The system's small icons on the nodes (while Images is unassigned).
  bool UseShellImages() const { return FUseShellImages; }
  void SetUseShellImages(bool Value);
  TkvCustomShellListView* ShellListView() const { return FListView; }
  void SetShellListView(TkvCustomShellListView* Value);
  // A control answering TkvShellViewLink (the shell combo box).
  TWinControl* ShellComboBox() const { return FComboBox; }
  void SetShellComboBox(TWinControl* Value);

  // The selected folder's parsing name (empty without a selection). Setting parses the text,
  // expands every ancestor below the root and selects the folder (nothing outside the root);
  // EInvalidPath "Error setting path: "%s"" when it cannot be parsed.
  String Path() const;
  void SetPath(const String& Value);
  TkvShellFolder* SelectedFolder() const;
  // The object of the node at an absolute index; nil when there is no such node.
  TkvShellFolder* GetFolder(int Index) const;
  TkvShellFolder* RootFolder() const { return FRootFolder; }
  // Selects the node of an absolute list, expanding its ancestors; nothing selected when the
  // list is not below the root.
  void SelectIdList(PItemIDList List);
  // Enumerates Node's children again; expanded folders that still exist stay expanded, the
  // selection and the top node stay where they still exist. Nil: nothing.
  void Refresh(TTreeNode* Node);
  // Refresh of the selected node (nothing without a selection).
  void RefreshSelected();
  // Selects the drives folder (Computer) and expands it one level; nothing selected when the
  // root does not hold it.
  void ExpandMyComputer();

  // The nodes come from the shell: a form description does not store them.
  bool ItemsStored() const { return false; }

  void LinkSetRoot(const TkvRoot& Root) override;
  void LinkSyncToIdList(PItemIDList List) override { SelectIdList(List); }
  void LinkSetListView(TkvCustomShellListView* View) override;
  void LinkRefreshSelected() override { RefreshSelected(); }

  void ExecuteCommand(const String& Verb, bool& Handled) override;
  void CommandCompleted(const String& Verb, bool Succeeded) override;

  TAddFolderEvent OnAddFolder;

protected:
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void WMContextMenu(TMessage& Message) override;
  bool CanChange(TTreeNode* Node) override;
  bool CanExpand(TTreeNode* Node) override;
  bool CanEdit(TTreeNode* Node) override;
  void Edit(TTreeNode* Node, const String& Text, bool Cancelled) override;
  void Delete(TTreeNode* Node) override;

  void RootChanged();
  void LoadRoot();
  void ClearNodes();
  void PopulateNode(TTreeNode* Node);
  // The node of an absolute list among Start and the nodes below it (Start included); nil.
  TTreeNode* FindNodeByIdList(PItemIDList List, TTreeNode* Start) const;

private:
  static TkvShellFolder* NodeFolder(const TTreeNode* Node);
  // Adds a node owning Folder (freed when the node cannot be added).
  TTreeNode* AddNode(TTreeNode* Parent, TkvShellFolder* Folder, const String& Text);
  void FreeNodeFolder(TTreeNode* Node);
  // Adds the child of Parent for the item Rel of Parent's folder; nil when OnAddFolder refused it.
  TTreeNode* AddChildNode(TTreeNode* Parent, PItemIDList Rel);
  void SetNodeImages(TTreeNode* Node) const;
  void SendImageList();
  // Moves the linked controls to the folder of Node (its parent folder for a file).
  void SyncLinkedControls(TTreeNode* Node);
  void UpdateNotifier(TTreeNode* Watch);
  void SetComboLink(TWinControl* Value);

  String FPath;
  TkvRoot FRoot = "rfDesktop";
  TkvRoot FOldRoot;
  TkvShellFolder* FRootFolder = nullptr;
  TkvShellObjectTypes FObjectTypes{otFolders};
  bool FLoadingRoot = false;
  bool FAutoContext = true;
  bool FUpdating = false;
  TkvCustomShellListView* FListView = nullptr;
  TWinControl* FComboBox = nullptr;
  bool FAutoRefresh = false;
  bool FImageListChanging = false;
  bool FUseShellImages = true;
  TComponent* FNotifier = nullptr;
  // The objects of the nodes, owned here so that they go however the nodes go.
  std::unordered_set<TkvShellFolder*> FNodeFolders;
};

class TkvShellTreeView : public TkvCustomShellTreeView {
  KV_CLASS(TkvShellTreeView, TkvCustomShellTreeView)
public:
  explicit TkvShellTreeView(TComponent* AOwner) : TkvCustomShellTreeView(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
