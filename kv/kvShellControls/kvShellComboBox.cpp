#include "kv/kvShellControls/kvShellComboBox.h"

#include "kv/kvControls/kvComboBoxHooks.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomShellComboBox) {}
KV_IMPLEMENT_CLASS(TkvShellComboBox) {
  using V = TkvShellComboBox;
  r.Prop("Style", &V::Style, &V::SetStyle, csExDropDownList);
  r.Prop("DropDownCount", &V::DropDownCount, &V::SetDropDownCount, 15);
  r.Prop("SelectionStyle", &V::SelectionStyle, &V::SetSelectionStyle, kvstStyled);
  r.Prop("Root", &V::Root, &V::SetRoot);
  r.Prop("UseShellImages", &V::UseShellImages, &V::SetUseShellImages, true);
  r.Prop("ShellTreeView", &V::ShellTreeView, &V::SetShellTreeView);
  r.Prop("ShellListView", &V::ShellListView, &V::SetShellListView);
  r.Stored("ItemsEx", &V::ItemsStored);
  r.Stored("Items", &V::ItemsStored);
  r.Event("OnGetImageIndex", &V::OnGetImageIndex);
}

void RegisterShellComboBoxStyleHooks() {
  TCustomStyleEngine::RegisterStyleHook<TkvCustomShellComboBox, TkvComboBoxExStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvShellComboBox, TkvComboBoxExStyleHook>();
}

namespace {
// An update bracket of the entries, ended however the scope is left.
class TEntriesUpdate {
public:
  explicit TEntriesUpdate(TComboExItems* Items) : FItems(Items) { FItems->BeginUpdate(); }
  ~TEntriesUpdate() { FItems->EndUpdate(); }
  TEntriesUpdate(const TEntriesUpdate&) = delete;
  TEntriesUpdate& operator=(const TEntriesUpdate&) = delete;

private:
  TComboExItems* FItems;
};
}  // namespace

TkvCustomShellComboBox::TkvCustomShellComboBox(TComponent* AOwner) : TkvCustomComboBoxEx(AOwner) {
  FImagesHandle = SystemImageList(false);
  SetStyle(csExDropDownList);
  SetDropDownCount(15);
}

TkvCustomShellComboBox::~TkvCustomShellComboBox() {
  SetShellTreeView(nullptr);
  SetShellListView(nullptr);
  // The entries' objects (the window and its entries may be gone already).
  for (int i = 0; i < ItemsEx()->Count(); ++i) ItemsEx()->Items(i)->SetData(nullptr);
  for (TkvShellFolder* f : FEntryFolders) delete f;
  FEntryFolders.clear();
  delete FRootFolder;
  FRootFolder = nullptr;
}

TkvShellFolder* TkvCustomShellComboBox::EntryFolder(const TComboExItem* Item) {
  return Item ? static_cast<TkvShellFolder*>(Item->Data()) : nullptr;
}

TkvShellFolder* TkvCustomShellComboBox::GetFolder(int Index) const {
  const int count = ItemsEx()->Count();
  if (Index < 0 || count == 0) return nullptr;
  return EntryFolder(ItemsEx()->Items(std::min(Index, count - 1)));
}

String TkvCustomShellComboBox::Path() const {
  const int index = ItemIndex();
  TkvShellFolder* f = index >= 0 && index < ItemsEx()->Count() ? EntryFolder(ItemsEx()->Items(index)) : nullptr;
  return f ? f->PathName() : String();
}

void TkvCustomShellComboBox::SetPath(const String& Value) {
  PItemIDList parsed = nullptr;
  if (FAILED(GetDesktopInterface()->ParseDisplayName(nullptr, nullptr, Value, nullptr, &parsed, nullptr)) || !parsed) {
    FreeItemIdList(parsed);
    throw EInvalidPath(Format("Error setting path: \"%s\"", Value.c_str()));
  }
  TItemIdList list(parsed);
  if (ComponentState().Contains(csLoading)) return;
  {
    TFlagScope updating(FUpdating);
    SelectIdList(list.Get());
  }
  // The three always show one folder.
  SyncLinkedControls();
}

// ---- roots ----
void TkvCustomShellComboBox::SetRoot(const TkvRoot& Value) {
  // Exact: "/data/A" and "/data/a" are different folders.
  if (Value == FRoot && FRootFolder) return;
  FOldRoot = FRoot;
  FRoot = Value;
  RootChanged();
}

void TkvCustomShellComboBox::SetObjectTypes(TkvShellObjectTypes Value) {
  if (FObjectTypes == Value) return;
  FObjectTypes = Value;
  RootChanged();
}

void TkvCustomShellComboBox::RootChanged() {
  if (ComponentState().Contains(csLoading) || FUpdating) return;
  TFlagScope updating(FUpdating);
  LoadRoot();
  ShowEntry(0);
  if (FTreeView) FTreeView->SetRoot(FRoot);
  if (FListView) FListView->SetRoot(FRoot);
}

void TkvCustomShellComboBox::LinkSetRoot(const TkvRoot& Value) {
  if (FUpdating) return;
  // While a description is read the combo box's own Root holds.
  if (ComponentState().Contains(csLoading)) return;
  TFlagScope updating(FUpdating);
  if (Value == FRoot && FRootFolder) return;
  FOldRoot = FRoot;
  FRoot = Value;
  LoadRoot();
  ShowEntry(0);
}

void TkvCustomShellComboBox::LoadRoot() {
  if (ComponentState().Contains(csLoading)) return;
  // The new root object is made first: a root that cannot be opened raises with FRoot back at
  // the previous value, and the entries of the previous root stay.
  FRootFolder = FolderFromRoot(FRootFolder, FRoot, FOldRoot);
  RebuildEntries();
}

void TkvCustomShellComboBox::RebuildEntries() {
  TEntriesUpdate update(ItemsEx());
  ClearItems();
  auto* root = new TkvShellFolder(nullptr, FRootFolder->ShellFolder(), FRootFolder->FFullPIDL);
  FEntryFolders.insert(root);
  const int image = ImageIndexOf(root);
  ItemsEx()->AddItem(root->DisplayName(), image, image, OverlayIndexOf(root), 0, root);
  FillItems();
}

void TkvCustomShellComboBox::ClearItems() {
  TEntriesUpdate update(ItemsEx());
  for (int i = 0; i < ItemsEx()->Count(); ++i) ItemsEx()->Items(i)->SetData(nullptr);
  for (TkvShellFolder* f : FEntryFolders) delete f;
  FEntryFolders.clear();
  ItemsEx()->Clear();
}

void TkvCustomShellComboBox::FillItems() {
  if (ItemsEx()->Count() == 0) return;
  TEntriesUpdate update(ItemsEx());
  AddChildItems(0, EntryFolder(ItemsEx()->Items(0)));
  // The desktop root (spelled exactly) lists the drives folder's children below it.
  if (FRoot != "rfDesktop") return;
  TItemIdList drives;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, drives.Put())) || !drives) return;
  const int index = IndexOfIdList(drives.Get());
  if (index >= 0) AddChildItems(index, EntryFolder(ItemsEx()->Items(index)));
}

void TkvCustomShellComboBox::AddChildItems(int ParentIndex, TkvShellFolder* Folder) {
  std::vector<TItemIdList> lists;
  // One folder that cannot be read lists no children; the rest of the list is built.
  if (!Folder || !EnumerateSorted(Folder->ShellFolder(), ObjectTypesFlags(FObjectTypes), lists)) return;
  TEntriesUpdate update(ItemsEx());
  int at = ParentIndex + 1;
  for (TItemIdList& l : lists) {
    TComboExItem* item = InsertPathItem(at, CreateChildFolder(Folder, l.Get()));
    if (OnGetImageIndex && FUseShellImages) {
      int image = item->ImageIndex();
      OnGetImageIndex(this, at, image);
      item->SetImageIndex(image);
    }
    ++at;
  }
}

int TkvCustomShellComboBox::IndexOfIdList(PItemIDList List) const {
  for (int i = ItemsEx()->Count() - 1; i >= 0; --i) {
    TkvShellFolder* f = EntryFolder(ItemsEx()->Items(i));
    if (f && SameItemIdLists(List, f->FFullPIDL)) return i;
  }
  return -1;
}

int TkvCustomShellComboBox::ImageIndexOf(const TkvShellFolder* Folder) const {
  return FUseShellImages ? ShellIconIndex(Folder->FFullPIDL, false, false) : -1;
}

int TkvCustomShellComboBox::OverlayIndexOf(const TkvShellFolder* Folder) const {
  return FUseShellImages ? Folder->OverlayIndex() : -1;
}

TkvShellFolder* TkvCustomShellComboBox::CreateChildFolder(TkvShellFolder* Parent, PItemIDList Relative) {
  TComPtr<IShellFolder> sf;
  BindSubFolder(Parent->ShellFolder(), Relative, nullptr, sf);
  auto* f = new TkvShellFolder(Parent, sf.Get(), Relative);
  FEntryFolders.insert(f);
  return f;
}

TComboExItem* TkvCustomShellComboBox::InsertPathItem(int Index, TkvShellFolder* Folder) {
  TComboExItem* item = ItemsEx()->Insert(Index);
  item->SetCaption(Folder->DisplayName());
  const int image = ImageIndexOf(Folder);
  item->SetImageIndex(image);
  item->SetSelectedImageIndex(image);
  item->SetOverlayImageIndex(OverlayIndexOf(Folder));
  item->SetIndent(Folder->FLevel);
  item->SetData(Folder);
  return item;
}

// ---- selection ----
int TkvCustomShellComboBox::BuildAround(PItemIDList List) {
  TEntriesUpdate update(ItemsEx());
  // The whole list is built again (the root object is kept: the root has not changed).
  if (FRootFolder) RebuildEntries();
  else LoadRoot();
  TList* ancestors = BuildAncestorList(List);
  int target = 0;
  try {
    // The deepest ancestor that is listed; the chain below it is inserted one level deeper
    // each, then the folder itself.
    int found = -1, p = -1;
    for (int i = ancestors->Count() - 1; i >= 0 && p < 0; --i) {
      p = IndexOfIdList(static_cast<PItemIDList>(ancestors->Items(i)));
      if (p >= 0) found = i;
    }
    if (p >= 0) {
      for (int i = found + 1; i < ancestors->Count(); ++i) {
        TItemIdList last(CloneLastItemId(static_cast<PItemIDList>(ancestors->Items(i))));
        InsertPathItem(p + 1, CreateChildFolder(EntryFolder(ItemsEx()->Items(p)), last.Get()));
        ++p;
      }
      target = IndexOfIdList(List);
      if (target < 0) {
        TItemIdList last(CloneLastItemId(List));
        InsertPathItem(p + 1, CreateChildFolder(EntryFolder(ItemsEx()->Items(p)), last.Get()));
        target = p + 1;
      }
    } else {
      // Not below anything listed: the root entry stays selected (unless it is the list).
      target = std::max(IndexOfIdList(List), 0);
    }
  } catch (...) {
    FreeAncestorList(ancestors);
    throw;
  }
  FreeAncestorList(ancestors);
  return target;
}

void TkvCustomShellComboBox::SelectIdList(PItemIDList List) {
  if (ComponentState().Contains(csLoading) || !List) return;
  // The selection is made once the window has the rebuilt entries.
  ShowEntry(BuildAround(List));
}

void TkvCustomShellComboBox::ShowEntry(int Index) {
  if (Index < 0 || Index >= ItemsEx()->Count()) return;
  SetItemIndex(Index);
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TkvCustomShellComboBox::SyncToIdList(PItemIDList List) {
  if (FUpdating || !List) return;
  if (TkvShellFolder* f = ItemIndex() >= 0 ? GetFolder(ItemIndex()) : nullptr; f && SameItemIdLists(f->FFullPIDL, List))
    return;
  TFlagScope updating(FUpdating);
  SelectIdList(List);
}

void TkvCustomShellComboBox::SyncLinkedControls() {
  const int index = ItemIndex();
  TkvShellFolder* f = index >= 0 ? GetFolder(index) : nullptr;
  if (!f || FUpdating) return;
  TFlagScope updating(FUpdating);
  // The entry is rebuilt when a linked view reports back: the views get their own copy.
  TItemIdList list(CloneItemIdList(f->FFullPIDL));
  if (FTreeView) FTreeView->SelectIdList(list.Get());
  if (FListView) FListView->SyncToIdList(list.Get());
}

void TkvCustomShellComboBox::Change() {
  if (ItemsEx()->UpdateCount() > 0) return;
  inherited::Change();
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  if (!DroppedDown()) SyncLinkedControls();
}

namespace {
// True while the item can still be reached by its parsing name (a folder deleted since the
// entries were built cannot).
bool StillThere(const TkvShellFolder* Folder) {
  PItemIDList parsed = nullptr;
  const bool ok = SUCCEEDED(GetDesktopInterface()->ParseDisplayName(nullptr, nullptr, Folder->PathName(), nullptr, &parsed, nullptr)) && parsed;
  FreeItemIdList(parsed);
  return ok;
}
}  // namespace

void TkvCustomShellComboBox::Click() {
  const int index = ItemIndex();
  TkvShellFolder* f = index >= 0 ? GetFolder(index) : nullptr;
  // A chosen folder that has gone: the nearest one above it that is still there.
  while (f && f->Parent() && !StillThere(f)) f = f->Parent();
  if (f) {
    TItemIdList list(CloneItemIdList(f->FFullPIDL));
    {
      TFlagScope updating(FUpdating);
      SelectIdList(list.Get());
    }
    // Chosen with the mouse in the dropped-down list or with the keys: the linked views follow
    // either way.
    SyncLinkedControls();
  }
  inherited::Click();
}

void TkvCustomShellComboBox::LinkRefreshSelected() {
  // A name shown here may have changed: the list is built again around the same folder.
  const int index = ItemIndex();
  TkvShellFolder* f = index >= 0 ? GetFolder(index) : nullptr;
  if (!f || FUpdating) return;
  TItemIdList list(CloneItemIdList(f->FFullPIDL));
  TFlagScope updating(FUpdating);
  SelectIdList(list.Get());
}

// ---- links ----
void TkvCustomShellComboBox::SetShellTreeView(TkvCustomShellTreeView* Value) {
  if (FTreeView == Value) return;
  // The tree's own setter tells the combo box through LinkSetTreeView.
  if (TkvCustomShellTreeView* old = FTreeView) {
    FTreeView = nullptr;
    old->RemoveFreeNotification(this);
    old->SetShellComboBox(nullptr);
  }
  if (!Value) return;
  if (!ComponentState().Contains(csLoading)) Value->SetRoot(FRoot);
  Value->SetShellComboBox(this);
}

void TkvCustomShellComboBox::LinkSetTreeView(TWinControl* View) {
  auto* tree = dynamic_cast<TkvCustomShellTreeView*>(View);
  if (FTreeView == tree) return;
  if (FTreeView) FTreeView->RemoveFreeNotification(this);
  FTreeView = tree;
  if (tree) tree->FreeNotification(this);
}

void TkvCustomShellComboBox::SetShellListView(TkvCustomShellListView* Value) {
  if (FListView == Value) return;
  // The list view's own setter tells the combo box through LinkSetListView.
  if (TkvCustomShellListView* old = FListView) {
    FListView = nullptr;
    old->RemoveFreeNotification(this);
    old->SetShellComboBox(nullptr);
  }
  if (!Value) return;
  if (!ComponentState().Contains(csLoading)) Value->SetRoot(FRoot);
  Value->SetShellComboBox(this);
}

void TkvCustomShellComboBox::LinkSetListView(TkvCustomShellListView* View) {
  if (FListView == View) return;
  if (FListView) FListView->RemoveFreeNotification(this);
  FListView = View;
  if (View) View->FreeNotification(this);
}

void TkvCustomShellComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FTreeView) FTreeView = nullptr;
  if (AComponent == FListView) FListView = nullptr;
}

// ---- images and the window ----
void TkvCustomShellComboBox::SetUseShellImages(bool Value) {
  if (FUseShellImages == Value) return;
  FUseShellImages = Value;
  SendImageList();
}

void TkvCustomShellComboBox::SendImageList() {
  if (!HandleAllocated()) return;
  TFlagScope changing(FImageListChanging);
  HIMAGELIST list = Images() ? Images()->Handle() : FUseShellImages ? FImagesHandle : nullptr;
  SendMessage(Handle(), CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  Invalidate();
}

void TkvCustomShellComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == CBEM_SETIMAGELIST && !FImageListChanging) {
    // The window always shows the list the properties choose (Images, else the system's).
    SendImageList();
    return;
  }
  inherited::WndProc(Message);
}

void TkvCustomShellComboBox::CreateWnd() {
  inherited::CreateWnd();
  SendImageList();
  if (ItemsEx()->Count() == 0 && !ComponentState().Contains(csLoading)) {
    LoadRoot();
    ShowEntry(0);
  }
}

void TkvCustomShellComboBox::Loaded() {
  inherited::Loaded();
  TFlagScope updating(FUpdating);
  LoadRoot();
  ShowEntry(0);
}

}  // namespace kalvora
