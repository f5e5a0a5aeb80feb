#include "kv/kvShellControls/kvShellTreeView.h"

#include "kv/kvShellControls/kvShellChangeNotifier.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/widgets/widgetmsgs.h"


namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomShellTreeView) {}
KV_IMPLEMENT_CLASS(TkvShellTreeView) {
  using V = TkvShellTreeView;
  r.Prop("ButtonImages", &V::ButtonImages, &V::SetButtonImages);
  r.Prop("ButtonCollapseImageIndex", &V::ButtonCollapseImageIndex, &V::SetButtonCollapseImageIndex, 0);
  r.Prop("ButtonExpandImageIndex", &V::ButtonExpandImageIndex, &V::SetButtonExpandImageIndex, 1);
  r.Prop("SelectionStyle", &V::SelectionStyle, &V::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &V::ShowFocusRect, &V::SetShowFocusRect, true);
  r.Prop("DefaultDraw", &V::DefaultDraw, &V::SetDefaultDraw, false);
  r.Prop("ButtonStyle", &V::ButtonStyle, &V::SetButtonStyle, kvebsArrow);
  r.Prop("ShowRoot", &V::ShowRoot, &V::SetShowRoot, false);
  r.Prop("HideSelection", &V::HideSelection, &V::SetHideSelection, false);
  r.Prop("RightClickSelect", &V::RightClickSelect, &V::SetRightClickSelect, true);
  r.Prop("AutoContextMenus", &V::AutoContextMenus, &V::SetAutoContextMenus, true);
  r.Prop("AutoRefresh", &V::AutoRefresh, &V::SetAutoRefresh, false);
  r.Prop("ObjectTypes", &V::ObjectTypes, &V::SetObjectTypes, TkvShellObjectTypes{otFolders});
  r.Prop("Root", &V::Root, &V::SetRoot);
  r.Prop("UseShellImages", &V::UseShellImages, &V::SetUseShellImages, true);
  r.Prop("ShellListView", &V::ShellListView, &V::SetShellListView);
  r.Prop("ShellComboBox", &V::ShellComboBox, &V::SetShellComboBox);
  r.Stored("Items", &V::ItemsStored);
  r.Event("OnAddFolder", &V::OnAddFolder);
}

namespace {
// Restores the screen cursor and ends a node-update bracket however the scope is left.
class TBusyScope {
public:
  explicit TBusyScope(TTreeNodes* Nodes) : FNodes(Nodes), FCursor(Screen->Cursor()) {
    FNodes->BeginUpdate();
    Screen->SetCursor(crHourGlass);
  }
  ~TBusyScope() {
    Screen->SetCursor(FCursor);
    FNodes->EndUpdate();
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  TTreeNodes* FNodes;
  TCursor FCursor;
};

}  // namespace

TkvCustomShellTreeView::TkvCustomShellTreeView(TComponent* AOwner) : TkvCustomTreeView(AOwner) {
  SetShowRoot(false);
  SetHideSelection(false);
  SetRightClickSelect(true);
}

TkvCustomShellTreeView::~TkvCustomShellTreeView() {
  SetShellListView(nullptr);
  SetComboLink(nullptr);
  delete FNotifier;
  FNotifier = nullptr;
  // The nodes' objects (the window and its nodes may be gone already).
  for (TkvShellFolder* f : FNodeFolders) delete f;
  FNodeFolders.clear();
  delete FRootFolder;
  FRootFolder = nullptr;
}

TkvShellFolder* TkvCustomShellTreeView::NodeFolder(const TTreeNode* Node) {
  return Node ? static_cast<TkvShellFolder*>(Node->Data()) : nullptr;
}

TkvShellFolder* TkvCustomShellTreeView::SelectedFolder() const { return NodeFolder(Selected()); }

TkvShellFolder* TkvCustomShellTreeView::GetFolder(int Index) const {
  return Index >= 0 && Index < Items()->Count() ? NodeFolder(Items()->Item(Index)) : nullptr;
}

String TkvCustomShellTreeView::Path() const {
  TkvShellFolder* f = SelectedFolder();
  return f ? f->PathName() : String();
}

// ---- roots ----
void TkvCustomShellTreeView::SetRoot(const TkvRoot& Value) {
  // Exact: "/data/A" and "/data/a" are different folders.
  if (Value == FRoot && FRootFolder) return;
  FOldRoot = FRoot;
  FRoot = Value;
  FStoredRoot = ComponentState().Contains(csLoading);
  RootChanged();
}

void TkvCustomShellTreeView::SetObjectTypes(TkvShellObjectTypes Value) {
  if (FObjectTypes == Value) return;
  FObjectTypes = Value;
  RootChanged();
}

void TkvCustomShellTreeView::RootChanged() {
  if (FUpdating) return;
  TFlagScope updating(FUpdating);
  LoadRoot();
  if (FListView) FListView->SetRoot(FRoot);
  if (auto* combo = dynamic_cast<TkvShellViewLink*>(FComboBox)) combo->LinkSetRoot(FRoot);
}

void TkvCustomShellTreeView::LinkSetRoot(const TkvRoot& Value) {
  if (FUpdating) return;
  TFlagScope updating(FUpdating);
  if (Value == FRoot && FRootFolder) return;
  FOldRoot = FRoot;
  FRoot = Value;
  LoadRoot();
}

void TkvCustomShellTreeView::LoadRoot() {
  // Without a window to hold the nodes the root is built when the window is made.
  if (ComponentState().Contains(csLoading) || (!HandleAllocated() && !Parent() && !ParentWindow())) return;
  String error;
  try {
    // A bad root raises and puts FRoot back; the tree stays on the old root object. A root read
    // from a description falls back to the desktop instead: the form loads on.
    FRootFolder = std::exchange(FStoredRoot, false) ? FolderFromStoredRoot(FRootFolder, FRoot)
                                                    : FolderFromRoot(FRootFolder, FRoot, FOldRoot);
  } catch (const std::exception& E) {
    error = E.what();
  }
  if (FRootFolder && (error.empty() || Items()->Count() == 0)) {
    TFlagScope loading(FLoadingRoot);
    if (Items()->Count() > 0) ClearNodes();
    auto* f = new TkvShellFolder(nullptr, FRootFolder->ShellFolder(), FRootFolder->FFullPIDL);
    TTreeNode* n = AddNode(nullptr, f, ItemDisplayName(GetDesktopInterface(), f->FFullPIDL, SHGDN_NORMAL));
    SetNodeImages(n);
    // The desktop itself has no parent to report its attributes: its enumeration tells.
    n->SetHasChildren(f->SubFolders() || FolderHasItems(f->ShellFolder(), ObjectTypesFlags(FObjectTypes)));
    n->Expand(false);
  }
  // Adding the root may have made the window while the nodes were loading, when CreateWnd leaves
  // the image list alone: the window gets it now.
  SendImageList();
  if (!error.empty()) throw Exception(error);
}

void TkvCustomShellTreeView::ClearNodes() {
  Items()->BeginUpdate();
  try {
    for (int i = 0; i < Items()->Count(); ++i) {
      TTreeNode* n = Items()->Item(i);
      FreeNodeFolder(n);
    }
    Items()->Clear();
  } catch (...) {
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
}

// ---- images ----
void TkvCustomShellTreeView::SetNodeImages(TTreeNode* Node) const {
  TkvShellFolder* f = NodeFolder(Node);
  if (!f || !FUseShellImages || Images()) return;
  const int closed = ShellIconIndex(f->FFullPIDL, false, false);
  const int open = ShellIconIndex(f->FFullPIDL, false, true);
  Node->SetImageIndex(closed);
  Node->SetSelectedIndex(open > 0 ? open : closed);
  Node->SetOverlayIndex(f->OverlayIndex());
}

void TkvCustomShellTreeView::SetUseShellImages(bool Value) {
  if (FUseShellImages == Value) return;
  FUseShellImages = Value;
  SendImageList();
}

void TkvCustomShellTreeView::SendImageList() {
  if (!HandleAllocated()) return;
  TFlagScope changing(FImageListChanging);
  HIMAGELIST list = Images() ? Images()->Handle() : FUseShellImages ? SystemImageList(false) : nullptr;
  SendMessage(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
}

void TkvCustomShellTreeView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
    case WM_MEASUREITEM:
      // Only a tracked shell menu takes these; the tree never does.
      ForwardShellMenuMessage(Message);
      Message.Result = 0;
      return;
    case TVM_SETIMAGELIST:
      if (!FImageListChanging && Message.WParam == TVSIL_NORMAL) {
        // The native control always shows the list the properties choose.
        SendImageList();
        return;
      }
      break;
    default: break;
  }
  inherited::WndProc(Message);
}

void TkvCustomShellTreeView::CreateWnd() {
  inherited::CreateWnd();
  if (Items()->Count() == 0 && !FLoadingRoot && !ComponentState().Contains(csLoading)) {
    LoadRoot();
    if (!FPath.empty()) SetPath(FPath);
  }
  if (!FLoadingRoot) SendImageList();
}

void TkvCustomShellTreeView::Loaded() {
  inherited::Loaded();
  LoadRoot();
  if (FAutoRefresh) UpdateNotifier(Selected());
  if (!FPath.empty() && HandleAllocated()) SetPath(FPath);
}

// ---- children ----
TTreeNode* TkvCustomShellTreeView::AddChildNode(TTreeNode* Parent, PItemIDList Rel) {
  TkvShellFolder* parent = NodeFolder(Parent);
  TComPtr<IShellFolder> sf;
  BindSubFolder(parent->ShellFolder(), Rel, nullptr, sf);
  auto* f = new TkvShellFolder(parent, sf.Get(), Rel);
  TTreeNode* n = AddNode(Parent, f, f->DisplayName());
  SetNodeImages(n);
  bool has = f->SubFolders();
  if (FObjectTypes.Contains(otNonFolders) && f->ShellFolder()) has = FolderHasItems(f->ShellFolder(), ObjectTypesFlags(FObjectTypes));
  n->SetHasChildren(has);
  bool canAdd = true;
  if (OnAddFolder) OnAddFolder(this, f, canAdd);
  if (canAdd) return n;
  n->Delete();  // the Delete hook frees the object
  return nullptr;
}

void TkvCustomShellTreeView::PopulateNode(TTreeNode* Node) {
  TkvShellFolder* folder = NodeFolder(Node);
  IShellFolder* sf = folder ? folder->ShellFolder() : nullptr;
  if (!sf) return;
  TBusyScope busy(Items());
  // A folder that cannot be read gets no children; the tree goes on. The items come sorted in
  // the folder's order and are added in one pass.
  std::vector<TItemIdList> lists;
  if (!EnumerateSorted(sf, ObjectTypesFlags(FObjectTypes), lists)) return;
  for (TItemIdList& l : lists) AddChildNode(Node, l.Get());
}

bool TkvCustomShellTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (ComponentState().Contains(csDesigning) && Node->Level() > 0) return false;
  if (OnExpanding) OnExpanding(this, Node, allow);
  if (!allow) return false;
  TkvShellFolder* f = NodeFolder(Node);
  // The root node is the Root property's folder (the desktop has no parent to call it one).
  if (f && (Node->Parent() ? f->IsFolder() : f->ShellFolder() != nullptr)) {
    if (Node->HasChildren() && Node->Count() == 0) PopulateNode(Node);
  } else if (f) {
    f->ExecuteDefault();
  }
  Node->SetHasChildren(Node->Count() > 0);
  return allow;
}

void TkvCustomShellTreeView::Delete(TTreeNode* Node) {
  FreeNodeFolder(Node);
  inherited::Delete(Node);
}

void TkvCustomShellTreeView::FreeNodeFolder(TTreeNode* Node) {
  TkvShellFolder* f = NodeFolder(Node);
  if (!f) return;
  Node->SetData(nullptr);
  FNodeFolders.erase(f);
  delete f;
}

TTreeNode* TkvCustomShellTreeView::AddNode(TTreeNode* Parent, TkvShellFolder* Folder, const String& Text) {
  TTreeNode* n = nullptr;
  try {
    FNodeFolders.insert(Folder);
    n = Items()->AddChildObject(Parent, Text, Folder);
  } catch (...) {
    FNodeFolders.erase(Folder);
    delete Folder;
    throw;
  }
  return n;
}

TTreeNode* TkvCustomShellTreeView::FindNodeByIdList(PItemIDList List, TTreeNode* Start) const {
  if (!Start || !List) return nullptr;
  const int level = Start->Level();
  for (TTreeNode* n = Start; n && (n == Start || n->Level() > level); n = n->GetNext()) {
    TkvShellFolder* f = NodeFolder(n);
    if (f && SameItemIdLists(List, f->FFullPIDL)) return n;
  }
  return nullptr;
}

// ---- selection and links ----
void TkvCustomShellTreeView::SelectIdList(PItemIDList List) {
  if (ComponentState().Contains(csLoading) || !List) return;
  if (TkvShellFolder* f = SelectedFolder(); f && SameItemIdLists(f->FFullPIDL, List)) return;
  TTreeNode* found = nullptr;
  {
    TFlagScope updating(FUpdating);
    Items()->BeginUpdate();
    TList* ancestors = BuildAncestorList(List);
    try {
      TTreeNode* start = Items()->GetFirstNode();
      for (int i = 0; i < ancestors->Count(); ++i) {
        if (TTreeNode* n = FindNodeByIdList(static_cast<PItemIDList>(ancestors->Items(i)), start)) {
          n->Expand(false);
          start = n;
        }
      }
      found = FindNodeByIdList(List, start);
      SetSelected(found);
    } catch (...) {
      FreeAncestorList(ancestors);
      Items()->EndUpdate();
      throw;
    }
    FreeAncestorList(ancestors);
    Items()->EndUpdate();
  }
  if (found) {
    TFlagScope updating(FUpdating);
    PItemIDList list = NodeFolder(found)->FFullPIDL;
    if (FListView) FListView->SyncToIdList(list);
    if (auto* combo = dynamic_cast<TkvShellViewLink*>(FComboBox)) combo->LinkSyncToIdList(list);
  }
  if (FAutoRefresh) UpdateNotifier(found);
}

void TkvCustomShellTreeView::SetPath(const String& Value) {
  FPath = Value;
  if (ComponentState().Contains(csLoading)) return;
  PItemIDList list = nullptr;
  if (FAILED(GetDesktopInterface()->ParseDisplayName(nullptr, nullptr, Value, nullptr, &list, nullptr)) || !list) {
    FreeItemIdList(list);
    throw EInvalidPath(Format("Error setting path: \"%s\"", Value.c_str()));
  }
  TItemIdList owned(list);
  SelectIdList(list);
  if (TTreeNode* n = Selected()) {
    n->Expand(false);
    SyncLinkedControls(n);
  }
}

void TkvCustomShellTreeView::SyncLinkedControls(TTreeNode* Node) {
  TkvShellFolder* f = NodeFolder(Node);
  if (!f) return;
  if (!f->IsFolder() && f->Parent()) f = f->Parent();
  {
    TFlagScope updating(FUpdating);
    if (auto* combo = dynamic_cast<TkvShellViewLink*>(FComboBox)) combo->LinkSyncToIdList(f->FFullPIDL);
    if (FListView) FListView->SyncToIdList(f->FFullPIDL);
  }
  if (FAutoRefresh) UpdateNotifier(Node);
}

bool TkvCustomShellTreeView::CanChange(TTreeNode* Node) {
  const bool allow = inherited::CanChange(Node);
  if (allow && !FUpdating && Node) SyncLinkedControls(Node);
  return allow;
}

void TkvCustomShellTreeView::SetShellListView(TkvCustomShellListView* Value) {
  if (FListView == Value) return;
  // The list view's own setter tells the tree through LinkSetListView (and gives it its root).
  if (TkvCustomShellListView* old = FListView) old->SetShellTreeView(nullptr);
  FListView = nullptr;
  if (!Value) return;
  // The list shows the tree's root first; linking then hands the same root back.
  if (!ComponentState().Contains(csLoading)) Value->SetRoot(FRoot);
  Value->SetShellTreeView(this);
}

void TkvCustomShellTreeView::LinkSetListView(TkvCustomShellListView* View) {
  if (FListView == View) return;
  if (FListView) FListView->RemoveFreeNotification(this);
  FListView = View;
  if (View) View->FreeNotification(this);
}

void TkvCustomShellTreeView::SetComboLink(TWinControl* Value) {
  TkvShellViewLink* link =
      ReplaceShellLink(this, FComboBox, Value, [](TkvShellViewLink& Old) { Old.LinkSetTreeView(nullptr); });
  if (!link) return;
  link->LinkSetTreeView(this);
  link->LinkSetRoot(FRoot);
  if (TkvShellFolder* f = SelectedFolder()) link->LinkSyncToIdList(f->FFullPIDL);
}

void TkvCustomShellTreeView::SetShellComboBox(TWinControl* Value) { SetComboLink(Value); }

void TkvCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FListView) FListView = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
  if (AComponent == FNotifier) FNotifier = nullptr;
}

void TkvCustomShellTreeView::ExpandMyComputer() {
  TItemIdList drives;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drives.Put())) || !drives) return;
  SelectIdList(drives.Get());
  if (TTreeNode* n = Selected()) n->Expand(false);
}

// ---- refresh ----
void TkvCustomShellTreeView::RefreshSelected() {
  if (TTreeNode* n = Selected()) Refresh(n);
}

void TkvCustomShellTreeView::Refresh(TTreeNode* Node) {
  TkvShellFolder* old = NodeFolder(Node);
  if (!old || !old->ShellFolder()) return;
  // What was expanded inside Node's subtree (Node included), the selection and the top node.
  std::vector<TItemIdList> expanded;
  const int level = Node->Level();
  for (TTreeNode* n = Node; n && (n == Node || n->Level() > level); n = n->GetNext())
    if (n->Expanded() && NodeFolder(n)) expanded.emplace_back(CloneItemIdList(NodeFolder(n)->FFullPIDL));
  TItemIdList sel(SelectedFolder() ? CloneItemIdList(SelectedFolder()->FFullPIDL) : nullptr);
  TItemIdList top(NodeFolder(TopItem()) ? CloneItemIdList(NodeFolder(TopItem())->FFullPIDL) : nullptr);
  {
    TFlagScope updating(FUpdating);
    TBusyScope busy(Items());
    // A selection inside Node moves to Node while its children are made again.
    bool inside = false;
    for (TTreeNode* n = Selected(); n && !inside; n = n->Parent()) inside = n->Parent() == Node;
    if (inside) SetSelected(Node);
    Node->DeleteChildren();
    Node->SetText(old->DisplayName());
    Node->SetHasChildren(true);
    PopulateNode(Node);
    Node->SetHasChildren(Node->Count() > 0);
    // Re-expand: only Node and the nodes below it are looked at.
    for (const TItemIdList& l : expanded)
      if (TTreeNode* n = FindNodeByIdList(l.Get(), Node)) n->Expand(false);
    if (sel.Get())
      if (TTreeNode* n = FindNodeByIdList(sel.Get(), Items()->GetFirstNode())) SetSelected(n);
    if (top.Get())
      if (TTreeNode* n = FindNodeByIdList(top.Get(), Items()->GetFirstNode())) SetTopItem(n);
  }
  // A selected folder that has gone leaves Node selected: the linked controls follow it.
  if (sel.Get() && Selected() && !SameItemIdLists(sel.Get(), SelectedFolder()->FFullPIDL)) SyncLinkedControls(Selected());
}

// ---- rename, context menu, verbs ----
bool TkvCustomShellTreeView::CanEdit(TTreeNode* Node) {
  TkvShellFolder* f = NodeFolder(Node);
  // The root node is the Root property's folder: it is not renamed here.
  return inherited::CanEdit(Node) && f && Node->Parent() && f->Capabilities().Contains(fcCanRename);
}

void TkvCustomShellTreeView::Edit(TTreeNode* Node, const String& Text, bool Cancelled) {
  if (Cancelled || !Node) {
    inherited::Edit(Node, Text, Cancelled);
    return;
  }
  String s = Text;
  if (OnEdited) OnEdited(this, Node, s);
  TkvShellFolder* f = NodeFolder(Node);
  if (!f || !Node->Parent() || s.empty()) return;
  // A refusal raises the rename error; the node keeps its text.
  if (!f->Rename(s)) return;
  Node->SetText(f->DisplayName());
  // The object's folder interface and the children's lists hold the old name: the object is
  // made again and the children are enumerated again.
  const bool expanded = Node->Expanded();
  Node->DeleteChildren();
  TComPtr<IShellFolder> sf;
  BindSubFolder(f->ParentShellFolder(), f->FPIDL, nullptr, sf);
  auto* renamed = new TkvShellFolder(NodeFolder(Node->Parent()), sf.Get(), f->FPIDL);
  FNodeFolders.insert(renamed);
  FreeNodeFolder(Node);
  Node->SetData(renamed);
  if (expanded) {
    PopulateNode(Node);
    Node->SetHasChildren(Node->Count() > 0);
    Node->Expand(false);
  } else {
    Node->SetHasChildren(renamed->SubFolders());
  }
  if (Selected() == Node) SyncLinkedControls(Node);
}

void TkvCustomShellTreeView::WMContextMenu(TMessage& Message) {
  TkvShellFolder* f = FAutoContext ? SelectedFolder() : nullptr;
  if (!f || Message.Result != 0 || (PopupMenu() && PopupMenu()->AutoPopup())) {
    inherited::WMContextMenu(Message);
    return;
  }
  TPoint local(0, 0);
  if (Message.LParam != -1) local = ScreenToClient(MessagePoint(Message));
  ShowShellContextMenu(this, f, local.X, local.Y);
  Message.Result = 1;
}

void TkvCustomShellTreeView::ExecuteCommand(const String& Verb, bool& Handled) {
  // "open" runs through the desktop's opener with the full path: the process's current
  // folder is never changed.
  if (SameText(Verb, "rename")) {
    if (TTreeNode* n = Selected()) {
      SetFocus();
      n->EditText();
    }
    Handled = true;
  }
}

void TkvCustomShellTreeView::CommandCompleted(const String& Verb, bool Succeeded) {
  TTreeNode* n = Selected();
  if (!Succeeded || !n) return;
  if (SameText(Verb, "delete")) {
    TkvShellFolder* f = NodeFolder(n);
    struct stat st;
    if (f && n->Parent() && lstat(f->PathName().c_str(), &st) != 0) n->Delete();
  } else if (SameText(Verb, "paste")) {
    Refresh(n);
  }
}

// ---- automatic refresh ----
void TkvCustomShellTreeView::SetAutoRefresh(bool Value) {
  if (FAutoRefresh == Value) return;
  FAutoRefresh = Value;
  if (!ComponentState().Contains(csLoading)) UpdateNotifier(Selected());
}

void TkvCustomShellTreeView::UpdateNotifier(TTreeNode* Watch) {
  delete FNotifier;
  FNotifier = nullptr;
  TkvShellFolder* f = NodeFolder(Watch);
  if (!f) f = FRootFolder;
  if (!FAutoRefresh || !f) return;
  // The selected folder only (not the folders below it); RefreshSelected runs on the
  // user-interface thread.
  FNotifier = NewFolderWatch(this, f->PathName(), TkvChangeMethod(this, &TkvCustomShellTreeView::RefreshSelected));
}

}  // namespace kalvora
