/*
 * Shows the items of one shell folder in a virtual (owner-data) list view. The control holds only
 * a row count, and FetchItem fills each row on demand from the FFolders entries, each of which
 * owns a TkvShellFolder. SetRoot, SetPath, NavigateTo and Back replace FRootFolder and call
 * RebuildView. RebuildView syncs the linked tree and combo controls, re-enumerates through
 * PopulateItems, rebuilds report columns and re-creates the change watcher. Sorting ranks the
 * entries once in namespace order (NameRank) and uses those ranks to break ties in size, time,
 * type or other column sorts. Refresh re-enumerates while reusing old item objects by exact name,
 * so that selection, focus and scroll position come back afterwards.
 */
#include "kv/kvShellControls/kvShellListView.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <numeric>
#include <unordered_map>

#include "kv/kvShellControls/kvShellChangeNotifier.h"
#include "platform/controls/application.h"
#include "platform/controls/screen.h"
#include "platform/shell/fileops.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"


namespace kalvora {

// The base class registers nothing of its own; the published properties, their defaults and the
// events are registered on TkvShellListView below.
KV_IMPLEMENT_CLASS(TkvCustomShellListView) {}
// Registers each published property with its getter, its setter and, where one is given, its
// default value, then the stored predicates and the two events.
KV_IMPLEMENT_CLASS(TkvShellListView) {
  using V = TkvShellListView;
  r.Prop("SelectionStyle", &V::SelectionStyle, &V::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &V::ShowFocusRect, &V::SetShowFocusRect, true);
  r.Prop("AlternateRow", &V::AlternateRow, &V::SetAlternateRow, false);
  r.Prop("GridLines", &V::GridLines, &V::SetGridLines, false);
  r.Prop("DefaultDraw", &V::DefaultDraw, &V::SetDefaultDraw, false);
  r.Prop("ViewStyle", &V::ViewStyle, &V::SetViewStyle, vsIcon);
  r.Prop("OwnerData", &V::OwnerData, &V::SetOwnerData, true);
  r.Prop("HideSelection", &V::HideSelection, &V::SetHideSelection, false);
  r.Prop("AutoContextMenus", &V::AutoContextMenus, &V::SetAutoContextMenus, true);
  r.Prop("AutoRefresh", &V::AutoRefresh, &V::SetAutoRefresh, false);
  r.Prop("AutoNavigate", &V::AutoNavigate, &V::SetAutoNavigate, true);
  r.Prop("ObjectTypes", &V::ObjectTypes, &V::SetObjectTypes, TkvShellObjectTypes{otFolders, otNonFolders});
  r.Prop("Root", &V::Root, &V::SetRoot);
  r.Prop("ShellTreeView", &V::ShellTreeView, &V::SetShellTreeView);
  r.Prop("ShellComboBox", &V::ShellComboBox, &V::SetShellComboBox);
  r.Prop("Sorted", &V::Sorted, &V::SetSorted, true);
  r.Stored("Columns", &V::ColumnsStored);
  r.Stored("Items", &V::ColumnsStored);
  r.Event("OnDrawSubItem", &V::OnDrawSubItem);
  r.Event("OnAddFolder", &V::OnAddFolder);
}

// Both the base class and the published class get the same list-view style hook, so a styled
// application draws either one as a list view.
void RegisterShellListViewStyleHooks() {
  TCustomStyleEngine::RegisterStyleHook<TkvCustomShellListView, TkvListViewStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvShellListView, TkvListViewStyleHook>();
}

// ---- the file mask ----
namespace {
// Lower-cases one byte through unsigned char, because passing a negative char to tolower is
// undefined; mask matching is therefore case-insensitive for ASCII letters.
char Fold(char C) { return static_cast<char>(std::tolower(static_cast<unsigned char>(C))); }

// Matches the name [N, NEnd) against the pattern [P, PEnd), ignoring case. "?" takes any one byte
// and "*" takes any run, including none. After a mismatch following a star, the pattern restarts
// just past that star and the name one byte further on. Example: "a.txt" against "*.t?t". The star
// is recorded with resume at 0. Then 'a' fails against '.', so the name restarts at 1. From there
// ".txt" matches ".t?t" and the result is true.
bool WildMatch(const char* N, const char* NEnd, const char* P, const char* PEnd) {
  // Iterative matching with one back-track point for the last "*": linear in practice.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (N < NEnd) {
    if (P < PEnd && (*P == '?' || Fold(*P) == Fold(*N))) {
      ++N;
      ++P;
    } else if (P < PEnd && *P == '*') {
      // Only the latest star is kept as the back-track point; a later star can absorb any extra
      // bytes, so an earlier one never needs retrying.
      star = P++;
      resume = N;
    } else if (star) {
      P = star + 1;
      N = ++resume;
    } else {
      return false;
    }
  }
  while (P < PEnd && *P == '*') ++P;
  // Trailing stars were skipped just above, so "abc" matches "abc**". Any other pattern left over
  // means the name ran out first.
  return P == PEnd;
}

// The pieces of a mask: ";" and "|" separate them; empty pieces are dropped.
std::vector<String> MaskPieces(const String& Mask) {
  std::vector<String> out;
  String piece;
  for (char c : Mask) {
    if (c == ';' || c == '|') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no separator after it, so it is pushed here. For example, "*.txt;;*.md|"
  // gives exactly two pieces.
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// Both "*" and "*.*" count as match-everything, so a name without a dot such as "README" still
// passes "*.*", which WildMatch alone would reject.
bool MatchesAll(const String& Piece) { return Piece == "*" || Piece == "*.*"; }

// Keeps the low 16 bits of an HRESULT as a signed value, which is how CompareIDs reports its
// ordering. For example, 0x0000FFFF gives -1 and 0x00000001 gives 1.
int ShortResult(HRESULT Hr) { return static_cast<short>(static_cast<unsigned>(Hr) & 0xFFFFu); }

// The exact name (bytes) of an item of Folder.
std::string ExactName(IShellFolder* Folder, PItemIDList List) {
  STRRET s;
  // Asks for the in-folder, for-parsing name, so the result is the item's name within its folder;
  // an empty string stands for both a missing folder and a failed call.
  if (!Folder || FAILED(Folder->GetDisplayNameOf(List, SHGDN_INFOLDER | SHGDN_FORPARSING, &s))) return {};
  return StrRetToText(List, s);
}
}  // namespace

// Tests one mask piece: a match-everything piece returns true at once, and any other piece goes
// through WildMatch over the whole name.
bool MatchesMaskPiece(const String& Name, const String& Piece) {
  if (MatchesAll(Piece)) return true;
  return WildMatch(Name.data(), Name.data() + Name.size(), Piece.data(), Piece.data() + Piece.size());
}

// ---- TkvCustomShellListView ----
TkvCustomShellListView::TkvCustomShellListView(TComponent* AOwner) : TkvCustomListView(AOwner) {
  // Starts in owner-data mode because the rows are served by FetchItem and FindItem from FFolders,
  // not stored in the control.
  SetOwnerData(true);
  SetHideSelection(false);
  OnData = TLVOwnerDataEvent(this, &TkvCustomShellListView::FetchItem);
  OnDataFind = TLVOwnerDataFindEvent(this, &TkvCustomShellListView::FindItem);
}

TkvCustomShellListView::~TkvCustomShellListView() {
  // Unlinking first makes each partner drop its pointer to this view. The watcher goes next, then
  // the item objects, and the root last, since the items hold it as their parent.
  SetLink(FTreeView, nullptr);
  SetLink(FComboBox, nullptr);
  delete FNotifier;
  FNotifier = nullptr;
  ClearItemFolders();
  delete FRootFolder;
  FRootFolder = nullptr;
}

TkvShellFolder* TkvCustomShellListView::GetFolder(int Index) const {
  // Any index outside FFolders, including -1 from a search that found nothing, yields null.
  return Index >= 0 && Index < FolderCount() ? FFolders[static_cast<size_t>(Index)].Folder : nullptr;
}

TkvShellFolder* TkvCustomShellListView::SelectedFolder() const {
  TListItem* it = Selected();
  return it ? GetFolder(it->Index()) : nullptr;
}

// Walks the selected rows with LVM_GETNEXTITEM, starting from -1; each call returns the next
// selected index after i, until it returns -1. Only non-folder items are added, by full object
// name. Without a window the list is just cleared.
void TkvCustomShellListView::GetSelectedFiles(TStrings* AFiles) const {
  AFiles->Clear();
  if (!HandleAllocated()) return;
  HWND window = const_cast<TkvCustomShellListView*>(this)->Handle();
  for (int i = -1; (i = static_cast<int>(SendMessage(window, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;) {
    TkvShellFolder* f = GetFolder(i);
    if (f && !f->IsFolder()) AFiles->Add(f->FullObjectName());
  }
}

String TkvCustomShellListView::GetSelectedFile() const {
  TkvShellFolder* f = SelectedFolder();
  // Returns the empty string both when nothing is selected and when the selection is a folder.
  return f && !f->IsFolder() ? f->FullObjectName() : String();
}

String TkvCustomShellListView::Path() const { return FRootFolder ? FRootFolder->PathName() : String(); }

void TkvCustomShellListView::SetPath(const String& Value) {
  PItemIDList list = nullptr;
  // The text is parsed relative to the desktop. On failure any partial list is freed before
  // EInvalidPath is raised; on success NavigateToOwned takes ownership of the list.
  if (FAILED(GetDesktopInterface()->ParseDisplayName(nullptr, nullptr, Value, nullptr, &list, nullptr)) || !list) {
    FreeItemIdList(list);
    throw EInvalidPath(Format("Error setting path: \"%s\"", Value.c_str()));
  }
  NavigateToOwned(list);
}

void TkvCustomShellListView::SetRoot(const TkvRoot& Value) {
  // Exact: "/data/A" and "/data/a" are different folders. The same root again after a
  // navigation away from it shows it again.
  if (Value == FRoot && FRootLoaded && !FNavigated) return;
  FOldRoot = FRoot;
  FRoot = Value;
  LoadRoot();
  // Clearing FNavigated makes a repeat of this same root a no-op until the user navigates
  // elsewhere. FSettingRoot makes SyncLinkedControls pass the root string to the partners instead
  // of an ID list.
  FNavigated = false;
  FSettingRoot = true;
  RebuildView();
}

void TkvCustomShellListView::LoadRoot() {
  FRootLoaded = true;
  // The new root object is made first (a bad root raises and restores FRoot, the view keeps
  // showing the old one; one read from a description falls back to the desktop, so the form
  // loads on); only then do the rows and the old root go, rows before their parent.
  TkvShellFolder* folder = ComponentState().Contains(csLoading) ? FolderFromStoredRoot(nullptr, FRoot)
                                                                : FolderFromRoot(nullptr, FRoot, FOldRoot);
  ClearItemFolders();
  delete FRootFolder;
  FRootFolder = folder;
}

void TkvCustomShellListView::NavigateTo(PItemIDList List) {
  // Does nothing while FUpdating is set, so a call back into the view during RebuildView does not
  // start a second rebuild. It also does nothing when the folder is already shown. The caller
  // keeps ownership of List. The new folder object is built before anything is freed, so if
  // building it throws, the current view stays as it was.
  if (FUpdating || !List) return;
  if (FRootFolder && SameItemIdLists(FRootFolder->FFullPIDL, List)) return;
  TkvShellFolder* folder = FolderFromItemIdList(List);
  ClearItemFolders();
  delete FRootFolder;
  FRootFolder = folder;
  FSettingRoot = false;
  // FNavigated lets a later SetRoot with the unchanged root string rebuild the view again.
  FNavigated = true;
  RebuildView();
  if (OnPathChanged) OnPathChanged(this);
}

void TkvCustomShellListView::SyncToIdList(PItemIDList List) {
  // Entry point for linked controls, with the same guards that NavigateTo applies itself.
  if (FUpdating || !List) return;
  if (FRootFolder && SameItemIdLists(FRootFolder->FFullPIDL, List)) return;
  NavigateTo(List);
}

void TkvCustomShellListView::Back() {
  // At the desktop (zero IDs) there is no parent, so nothing happens. Otherwise a copy loses its
  // last ID; for example, a folder two levels below the desktop becomes its parent one level
  // below.
  if (!FRootFolder || ItemIdCount(FRootFolder->FFullPIDL) == 0) return;
  PItemIDList up = CloneItemIdList(FRootFolder->FFullPIDL);
  RemoveLastItemId(up);
  NavigateToOwned(up);
}

void TkvCustomShellListView::NavigateToOwned(PItemIDList List) {
  // List is freed whether NavigateTo returns or throws, so callers can pass freshly made lists and
  // forget them.
  try {
    NavigateTo(List);
  } catch (...) {
    FreeItemIdList(List);
    throw;
  }
  FreeItemIdList(List);
}

void TkvCustomShellListView::SetMask(const String& Value) {
  // A new mask rebuilds at once, even while loading.
  if (FMask == Value) return;
  FMask = Value;
  RebuildView();
}

void TkvCustomShellListView::SetObjectTypes(TkvShellObjectTypes Value) {
  if (FObjectTypes == Value) return;
  FObjectTypes = Value;
  // While loading, the rebuild is left to Loaded, which enumerates anyway.
  if (!ComponentState().Contains(csLoading)) RebuildView();
}

void TkvCustomShellListView::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Only re-enumerates; PopulateItems sorts when FSorted is set or a sort column is chosen.
  PopulateItems();
}

void TkvCustomShellListView::SetViewStyle(TViewStyle Value) {
  if (ViewStyle() == Value) return;
  TCustomListView::SetViewStyle(Value);
  // Columns are built on entering report view; leaving report view does not touch the column
  // collection.
  if (Value == vsReport) CreateColumns();
}

void TkvCustomShellListView::SetAutoRefresh(bool Value) {
  if (FAutoRefresh == Value) return;
  FAutoRefresh = Value;
  // While loading, Loaded creates the watcher instead.
  if (!ComponentState().Contains(csLoading)) UpdateNotifier();
}

void TkvCustomShellListView::UpdateNotifier() {
  // The old watcher is always dropped first, so a change of root or of AutoRefresh never leaves
  // one watching the previous folder.
  delete FNotifier;
  FNotifier = nullptr;
  if (!FAutoRefresh || !FRootFolder) return;
  // The notifier watches the shown folder only (not the folders below it) and calls Refresh on
  // the user-interface thread.
  FNotifier = NewFolderWatch(this, FRootFolder->PathName(), TkvChangeMethod(this, &TkvCustomShellListView::Refresh));
}

// Swaps the partner held in Field. Returns null when nothing changes or Value is null, and
// otherwise the new partner as a link. A Value that is not a TkvShellViewLink raises before
// anything changes. The old partner is detached, and its free notification removed, only after the
// field is cleared.
TkvShellViewLink* ReplaceShellLink(TComponent* Self, TWinControl*& Field, TWinControl* Value,
                                   void (*Detach)(TkvShellViewLink&)) {
  if (Field == Value) return nullptr;
  TkvShellViewLink* link = Value ? dynamic_cast<TkvShellViewLink*>(Value) : nullptr;
  if (Value && !link) throw EInvalidOperation(Format("%s is not a shell view", Value->ClassName().c_str()));
  if (TWinControl* old = Field) {
    Field = nullptr;
    old->RemoveFreeNotification(Self);
    if (auto* oldLink = dynamic_cast<TkvShellViewLink*>(old)) Detach(*oldLink);
  }
  Field = Value;
  if (Value) Value->FreeNotification(Self);
  return link;
}

void TkvCustomShellListView::SetLink(TWinControl*& Field, TWinControl* Value) {
  TkvShellViewLink* link =
      ReplaceShellLink(this, Field, Value, [](TkvShellViewLink& Old) { Old.LinkSetListView(nullptr); });
  if (!link) return;
  // The new partner first takes this view's root string and only then learns its list view, so all
  // of them show the same folder.
  link->LinkSetRoot(FRoot);
  link->LinkSetListView(this);
}

void TkvCustomShellListView::SetShellTreeView(TWinControl* Value) { SetLink(FTreeView, Value); }
void TkvCustomShellListView::SetShellComboBox(TWinControl* Value) { SetLink(FComboBox, Value); }

// Nulls the pointer of any component being freed, including the watcher, so the destructor and
// UpdateNotifier never delete it a second time.
void TkvCustomShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FTreeView) FTreeView = nullptr;
  if (AComponent == FComboBox) FComboBox = nullptr;
  if (AComponent == FNotifier) FNotifier = nullptr;
}

void TkvCustomShellListView::SyncLinkedControls() {
  auto* tree = dynamic_cast<TkvShellViewLink*>(FTreeView);
  auto* combo = dynamic_cast<TkvShellViewLink*>(FComboBox);
  if (FSettingRoot) {
    // The root string reaches both partners, so the three show one folder.
    if (tree) tree->LinkSetRoot(FRoot);
    if (combo) combo->LinkSetRoot(FRoot);
  } else if (FRootFolder) {
    // After a navigation the partners get the full ID list of the shown folder.
    if (tree) tree->LinkSyncToIdList(FRootFolder->FFullPIDL);
    if (combo) combo->LinkSyncToIdList(FRootFolder->FFullPIDL);
  }
  // Cleared after use, so only the first rebuild after SetRoot sends the root string; later
  // rebuilds send the ID list.
  FSettingRoot = false;
}

// The watcher is dropped before anything else and re-created only at the end, for whatever root is
// then shown. Partners are synced before the items are enumerated, and report columns are rebuilt
// after. FUpdating is reset on both exit paths, so an exception does not leave the view refusing
// every later rebuild.
void TkvCustomShellListView::RebuildView() {
  if (FUpdating) return;
  FUpdating = true;
  try {
    delete FNotifier;
    FNotifier = nullptr;
    SyncLinkedControls();
    PopulateItems();
    if (ViewStyle() == vsReport) CreateColumns();
    UpdateNotifier();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TkvCustomShellListView::ClearItemFolders() {
  // The control's count drops to zero before the objects are freed, so no row is fetched from a
  // freed folder; while destroying, the control is left alone. The ranks become stale because
  // their entries are gone.
  if (!ComponentState().Contains(csDestroying) && OwnerData()) Items()->SetCount(0);
  for (TEntry& e : FFolders) delete e.Folder;
  FFolders.clear();
  FRanksValid = false;
}

bool TkvCustomShellListView::MatchesFileMask(TkvShellFolder* Folder) const {
  // Only the last path component is tested. For example, "/data/notes.TXT" gives "notes.TXT",
  // which matches the piece "*.txt".
  const String path = Folder->FullObjectName();
  const String name = path.substr(path.find_last_of('/') == String::npos ? 0 : path.find_last_of('/') + 1);
  for (const String& piece : MaskPieces(FMask))
    if (MatchesMaskPiece(name, piece)) return true;
  return false;
}

// Holds the previous entries during Refresh, with their positions keyed by exact name. An entry
// whose object is taken over has its Folder nulled, so release does not free it.
struct TkvCustomShellListView::TReuse {
  std::vector<TEntry> Old;
  std::unordered_map<std::string, size_t> Index;
};

// While Refresh runs (FReuse set), an old object with the same exact name and the same folder kind
// is moved over. It gets fresh copies of its ID lists under the new root, the new root as parent
// and cleared details, so it keeps its address for matching the selection. Otherwise a new object
// is made, bound to its subfolder when it is a folder. Name is filled only on the reuse path, so
// otherwise entries start nameless and RankNames reads the name later.
TkvShellFolder* TkvCustomShellListView::ItemObject(IShellFolder* SF, PItemIDList Rel, bool IsFolder, std::string& Name) {
  if (FReuse) {
    Name = ExactName(SF, Rel);
    auto it = FReuse->Index.find(Name);
    if (it != FReuse->Index.end()) {
      TEntry& old = FReuse->Old[it->second];
      if (TkvShellFolder* f = old.Folder; f && old.IsFolder == IsFolder) {
        old.Folder = nullptr;
        FreeItemIdList(f->FPIDL);
        f->FPIDL = CloneItemIdList(Rel);
        FreeItemIdList(f->FFullPIDL);
        f->FFullPIDL = JoinItemIdLists(FRootFolder->FFullPIDL, Rel);
        f->FParent = FRootFolder;
        f->FDetails->Clear();
        return f;
      }
    }
  }
  TComPtr<IShellFolder> child;
  if (IsFolder) BindSubFolder(SF, Rel, nullptr, child);
  return new TkvShellFolder(FRootFolder, child.Get(), Rel);
}

void TkvCustomShellListView::PopulateItems() {
  // While loading without a window nothing is enumerated; Loaded or CreateWnd does it later. On
  // both exit paths the cursor is restored and EndUpdate balances BeginUpdate.
  if (ComponentState().Contains(csLoading) && !HandleAllocated()) return;
  Items()->BeginUpdate();
  const TCursor cursor = Screen->Cursor();
  try {
    ClearItemFolders();
    if (HandleAllocated()) {
      // Scrolls to the top left before refilling, so the new rows are not shown from the old
      // scroll offset.
      SendMessage(Handle(), WM_VSCROLL, SB_TOP, 0);
      SendMessage(Handle(), WM_HSCROLL, SB_LEFT, 0);
    }
    Screen->SetCursor(crHourGlass);
    TComPtr<IEnumIDList> items;
    IShellFolder* sf = FRootFolder ? FRootFolder->ShellFolder() : nullptr;
    // The enumeration flags come from ObjectTypes. A root without a shell folder, or a failed
    // enumeration, leaves the list empty.
    if (sf && SUCCEEDED(sf->EnumObjects(nullptr, ObjectTypesFlags(FObjectTypes), items.Put())) && items) {
      const std::vector<String> pieces = MaskPieces(FMask);
      // Splits the mask once per enumeration; if any piece matches everything, file names are not
      // tested at all.
      const bool all = std::any_of(pieces.begin(), pieces.end(), MatchesAll);
      size_t longest = 0;
      String longestName;
      PItemIDList rel = nullptr;
      ULONG fetched = 0;
      // Fetches one item at a time. Each rel is freed right after ItemObject, whether it returns
      // or throws, since the object keeps its own copies.
      while (items->Next(1, &rel, &fetched) == S_OK && fetched == 1) {
        const bool isFolder = QueryIsFolder(sf, rel);
        std::string name;
        TkvShellFolder* folder = nullptr;
        try {
          folder = ItemObject(sf, rel, isFolder, name);
        } catch (...) {
          FreeItemIdList(rel);
          throw;
        }
        FreeItemIdList(rel);
        rel = nullptr;
        bool canAdd = true;
        try {
          // The mask filters files only, never folders. OnAddFolder can still veto either kind by
          // clearing canAdd, in which case the object is freed.
          if (!all && !isFolder) canAdd = MatchesFileMask(folder);
          if (OnAddFolder) OnAddFolder(this, folder, canAdd);
        } catch (...) {
          delete folder;
          throw;
        }
        if (!canAdd) {
          delete folder;
          continue;
        }
        TEntry entry;
        entry.Folder = folder;
        entry.IsFolder = isFolder;
        entry.Name = std::move(name);
        FFolders.push_back(std::move(entry));
        // In list view, the display name with the most characters is kept; its pixel width plus 32
        // becomes the single column's width.
        if (ViewStyle() == vsList) {
          String shown = folder->DisplayName();
          if (shown.size() > longest) {
            longest = shown.size();
            longestName = std::move(shown);
          }
        }
      }
      // The count is set once, after all entries exist. Sorting then reorders FFolders, which
      // FetchItem reads by row index.
      Items()->SetCount(FolderCount());
      if (FSorted || FSortColumn >= 0) SortFolders();
      if (ViewStyle() == vsList && longest > 0 && HandleAllocated())
        SendMessage(Handle(), LVM_SETCOLUMNWIDTH, 0, StringWidth(longestName) + 32);
    }
  } catch (...) {
    Screen->SetCursor(cursor);
    Items()->EndUpdate();
    throw;
  }
  Screen->SetCursor(cursor);
  Items()->EndUpdate();
}

// Builds report columns for the shown folder, asking for at most 256. IShellFolder2 supplies the
// columns up to the end of the first default-on block. IShellDetails supplies columns until a
// caption repeats. Otherwise there is a fixed Name column, plus Size, Type and Modified for
// file-system folders. Each width is the reported character count times the pixel width of "X".
void TkvCustomShellListView::CreateColumns() {
  if (!FRootFolder || !FRootFolder->ShellFolder()) return;
  Columns()->BeginUpdate();
  try {
    Columns()->Clear();
    FRootFolder->FViewHandle = HandleAllocated() ? Handle() : nullptr;
    const int charWidth = std::max(1, StringWidth("X"));
    std::vector<String> captions;
    // Adds a column unless its caption is empty or taken; false for a taken one.
    auto add = [&](SHELLDETAILS& sd) {
      // Empty captions are skipped, and captions are compared ignoring case. A fmt of 1 aligns
      // right, 2 centres, and anything else aligns left.
      const String caption = StrRetToText(nullptr, sd.str);
      if (caption.empty()) return true;
      for (const String& c : captions)
        if (SameText(c, caption)) return false;
      captions.push_back(caption);
      TListColumn* col = Columns()->Add();
      col->SetCaption(caption);
      col->SetAlignment(sd.fmt == 1 ? taRightJustify : sd.fmt == 2 ? taCenter : taLeftJustify);
      col->SetWidth(std::max(1, sd.cxChar) * charWidth);
      return true;
    };
    SHELLDETAILS sd;
    if (IShellFolder2* sf2 = FRootFolder->ShellFolder2()) {
      bool seenDefault = false;
      for (UINT i = 0; i < 256 && SUCCEEDED(sf2->GetDetailsOf(nullptr, i, &sd)); ++i) {
        SHCOLSTATEF state = 0;
        sf2->GetDefaultColumnState(i, &state);
        const bool onByDefault = (state & SHCOLSTATE_ONBYDEFAULT) != 0;
        // Columns before the first default-on one are still added. For example, the states off,
        // on, on, off, on add the first three columns and stop at the fourth.
        if (seenDefault && !onByDefault) {
          StrRetToText(nullptr, sd.str);  // frees the text
          break;
        }
        seenDefault = seenDefault || onByDefault;
        add(sd);
      }
    } else if (IShellDetails* details = FRootFolder->ShellDetails()) {
      for (UINT i = 0; i < 256 && SUCCEEDED(details->GetDetailsOf(nullptr, i, &sd)); ++i)
        if (!add(sd)) break;
    } else {
      static const struct {
        const char* Caption;
        int Fmt, Chars;
      } standard[] = {{"Name", 0, 25}, {"Size", 1, 10}, {"Type", 0, 10}, {"Modified", 0, 14}};
      // A file-system root gets all four standard columns; any other root gets only Name.
      const int n = FRootFolder->Properties().Contains(fpFileSystem) ? 4 : 1;
      for (int i = 0; i < n; ++i) {
        TListColumn* col = Columns()->Add();
        col->SetCaption(standard[i].Caption);
        col->SetAlignment(standard[i].Fmt == 1 ? taRightJustify : taLeftJustify);
        col->SetWidth(standard[i].Chars * charWidth);
      }
    }
  } catch (...) {
    Columns()->EndUpdate();
    throw;
  }
  Columns()->EndUpdate();
}

// ---- sorting ----
void TkvCustomShellListView::SortByColumn(int Column) {
  // A column index outside the current columns is ignored.
  if (Column < 0 || Column >= Columns()->Count()) return;
  // With fewer than four columns only the name column sorts.
  if (Columns()->Count() < 4 && Column != 0) return;
  FOldSortColumn = FSortColumn;
  // Clicking the sorted column again flips the direction, and a new column starts ascending;
  // FOldSortColumn keeps the previous column.
  FSortDirection = Column == FSortColumn ? !FSortDirection : false;
  FSortColumn = Column;
  Items()->BeginUpdate();
  try {
    SortFolders();
  } catch (...) {
    Items()->EndUpdate();
    throw;
  }
  Items()->EndUpdate();
  if (HandleAllocated()) Invalidate();
}

// Gives every entry a NameRank, its position in the folders-first namespace order, and marks the
// ranks valid so that later sorts reuse them.
void TkvCustomShellListView::RankNames() {
  IShellFolder* sf = FRootFolder ? FRootFolder->ShellFolder() : nullptr;
  if (!sf) return;
  // One sort in the namespace's order (folders first, then names; only the same name compares
  // equal, so the ranks are a total order).
  std::vector<TEntry*> order;
  order.reserve(FFolders.size());
  for (TEntry& e : FFolders) order.push_back(&e);
  if (FRootFolder->Properties().Contains(fpFileSystem)) {
    // A file-system folder holds files only, whose order is the names' (folders first): the
    // exact names are read once and compared directly, without decoding two lists per
    // comparison.
    struct TNamed {
      TEntry* Entry;
      const std::string* Name;
    };
    std::vector<TNamed> named;
    named.reserve(order.size());
    for (TEntry* e : order) {
      // Names already read during Refresh are kept; the others are read here once.
      if (e->Name.empty()) e->Name = ExactName(sf, e->Folder->FPIDL);
      named.push_back({e, &e->Name});
    }
    std::sort(named.begin(), named.end(), [](const TNamed& a, const TNamed& b) {
      if (a.Entry->IsFolder != b.Entry->IsFolder) return a.Entry->IsFolder;
      const int c = CompareFileNames(*a.Name, *b.Name);
      // Equal names fall back to the entry address, so the comparator stays strict and no two
      // entries share a rank.
      return c != 0 ? c < 0 : a.Entry < b.Entry;
    });
    for (size_t i = 0; i < named.size(); ++i) named[i].Entry->NameRank = static_cast<int>(i);
  } else {
    std::sort(order.begin(), order.end(), [sf](const TEntry* a, const TEntry* b) {
      if (a->IsFolder != b->IsFolder) return a->IsFolder;
      const int c = ShortResult(sf->CompareIDs(0, a->Folder->FPIDL, b->Folder->FPIDL));
      // Ties under CompareIDs fall back to the object address for the same reason.
      return c != 0 ? c < 0 : a->Folder < b->Folder;
    });
    for (size_t i = 0; i < order.size(); ++i) order[i]->NameRank = static_cast<int>(i);
  }
  FRanksValid = true;
}

// For a file-system root, stats each entry not yet read by its exact name, relative to a
// descriptor opened on the shown folder. A link is followed first; when its target is missing, the
// link itself is stat'ed. Size is zero for folders. Time is the modification time in nanoseconds,
// so 5 s plus 250 ns gives 5000000250. StatusRead is set before the attempt, so a failing or
// non-file-system entry keeps its values and is never retried.
void TkvCustomShellListView::ReadStatus() {
  IShellFolder* sf = FRootFolder->ShellFolder();
  const String dir = FRootFolder->Properties().Contains(fpFileSystem) ? FRootFolder->PathName() : String();
  const int fd = dir.empty() ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (TEntry& e : FFolders) {
    if (e.StatusRead) continue;
    e.StatusRead = true;
    struct stat st;
    const std::string name = fd >= 0 ? ExactName(sf, e.Folder->FPIDL) : std::string();
    if (name.empty() || (fstatat(fd, name.c_str(), &st, 0) != 0 && fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0))
      continue;
    e.Size = e.IsFolder ? 0 : static_cast<int64_t>(st.st_size);
    e.Time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  if (fd >= 0) close(fd);
}

void TkvCustomShellListView::SortFolders() {
  IShellFolder* sf = FRootFolder ? FRootFolder->ShellFolder() : nullptr;
  // Fewer than two entries, or no shell folder, leaves the order as it is.
  if (!sf || FFolders.size() < 2) return;
  const int column = FSortColumn;
  // With no sort column (-1) or the name column, the order is NameRank. It is reversed for
  // descending only when column 0 was chosen explicitly.
  if (column <= 0) {
    // The namespace's order: after an enumeration this is the one sort; the ranks come with it.
    if (!FRanksValid) RankNames();
    std::sort(FFolders.begin(), FFolders.end(), [](const TEntry& a, const TEntry& b) { return a.NameRank < b.NameRank; });
    if (FSortDirection && column == 0) std::reverse(FFolders.begin(), FFolders.end());
    return;
  }
  if (!FRanksValid) RankNames();
  const bool fileSystem = FRootFolder->Properties().Contains(fpFileSystem);
  // This member pointer picks the field the final comparator reads; it stays ColumnRank unless
  // size or time is chosen.
  int64_t TEntry::*key = &TEntry::ColumnRank;
  // Size and time come from the file system only in file-system folders. Elsewhere, columns 1 and
  // 3 fall through to the namespace's CompareIDs ranking below.
  if ((column == 1 || column == 3) && fileSystem) {
    ReadStatus();
    key = column == 1 ? &TEntry::Size : &TEntry::Time;
  } else if (column == 2) {
    for (TEntry& e : FFolders) {
      if (e.TypeRead) continue;
      // Details are loaded up to four columns so the type at index 2 can be read. The lower-cased
      // text is cached until a rename clears TypeRead.
      e.Folder->LoadColumnDetails(FRootFolder, HandleAllocated() ? Handle() : nullptr, 4);
      e.Type = LowerCase(e.Folder->GetDetails(2));
      e.TypeRead = true;
    }
  } else {
    // Other folders' columns: the namespace's own order of the column, ranked once per sort.
    std::vector<TEntry*> order;
    for (TEntry& e : FFolders) order.push_back(&e);
    std::sort(order.begin(), order.end(), [&](const TEntry* a, const TEntry* b) {
      if (a->IsFolder != b->IsFolder) return a->IsFolder;
      const int c = ShortResult(sf->CompareIDs(static_cast<LPARAM>(column), a->Folder->FPIDL, b->Folder->FPIDL));
      return c != 0 ? c < 0 : a->NameRank < b->NameRank;
    });
    for (size_t i = 0; i < order.size(); ++i) order[i]->ColumnRank = static_cast<int64_t>(i);
  }
  const bool byType = column == 2;
  // Folders always come first. Entries are then ordered by type text or by the chosen key, and
  // ties follow NameRank, so equal sizes list in name order.
  std::sort(FFolders.begin(), FFolders.end(), [key, byType](const TEntry& a, const TEntry& b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    if (byType) {
      if (a.Type != b.Type) return a.Type < b.Type;
    } else if (a.*key != b.*key) {
      return a.*key < b.*key;
    }
    return a.NameRank < b.NameRank;
  });
  // Descending is the whole order reversed (folders last).
  if (FSortDirection) std::reverse(FFolders.begin(), FFolders.end());
}

// ---- refresh ----
void TkvCustomShellListView::Refresh() {
  if (!FRootFolder || FUpdating) return;
  // The selected, focused and top items are remembered by their objects: an item still there
  // keeps its object (the enumeration takes it over by exact name), one that went is freed only
  // after the new list is made, so no new object can take its address meanwhile.
  std::vector<TkvShellFolder*> selected;
  TkvShellFolder* focused = nullptr;
  TkvShellFolder* top = nullptr;
  if (HandleAllocated()) {
    for (int i = -1; (i = static_cast<int>(SendMessage(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      selected.push_back(GetFolder(i));
    focused = GetFolder(static_cast<int>(SendMessage(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
    if (TListItem* t = TopItem()) top = GetFolder(t->Index());
    ClearSelection();
  }
  TReuse reuse;
  TkvShellFolder* oldRoot = FRootFolder;
  IShellFolder* oldSF = oldRoot->ShellFolder();
  // The old entries move into reuse and the control's count goes to zero, so no row is fetched
  // from them while the new list is built.
  reuse.Old = std::move(FFolders);
  FFolders.clear();
  if (OwnerData()) Items()->SetCount(0);
  for (size_t i = 0; i < reuse.Old.size(); ++i) {
    TEntry& e = reuse.Old[i];
    // An entry without a name gets one from the old shell folder. An entry whose name stays empty
    // cannot be indexed and so gets a new object. For duplicate names, emplace keeps the first
    // index.
    if (e.Name.empty() && oldSF) e.Name = ExactName(oldSF, e.Folder->FPIDL);
    if (!e.Name.empty()) reuse.Index.emplace(e.Name, i);
  }
  // Frees every old object that was not taken over, and the old root unless it is still the
  // current one.
  auto release = [&] {
    FReuse = nullptr;
    for (TEntry& e : reuse.Old) delete e.Folder;
    reuse.Old.clear();
    if (FRootFolder != oldRoot) delete oldRoot;
  };
  std::vector<int> newSelected;
  int newFocused = -1, newTop = -1;
  try {
    // A fresh root object is made from the old root's ID list, so the enumeration sees the
    // folder's current content. RebuildView runs with FReuse set so that ItemObject can take over
    // the old objects.
    FRootFolder = FolderFromItemIdList(oldRoot->FFullPIDL);
    FRanksValid = false;
    FReuse = &reuse;
    RebuildView();
    FReuse = nullptr;
    // Maps the remembered objects to their indexes in the new order; objects that are no longer
    // there were never taken over, so they match nothing.
    for (int i = 0; i < FolderCount(); ++i) {
      TkvShellFolder* f = FFolders[static_cast<size_t>(i)].Folder;
      if (std::find(selected.begin(), selected.end(), f) != selected.end()) newSelected.push_back(i);
      if (f == focused) newFocused = i;
      if (f == top) newTop = i;
    }
  } catch (...) {
    // If the new root was never made, or is the old one, the old root is put back and is not freed
    // by release.
    if (!FRootFolder || FRootFolder == oldRoot) {
      FRootFolder = oldRoot;
      oldRoot = nullptr;
    }
    release();
    throw;
  }
  release();
  RestoreView(newSelected, newFocused, newTop);
}

void TkvCustomShellListView::RestoreView(const std::vector<int>& Selected, int Focused, int Top) {
  if (!HandleAllocated()) return;
  // A top index of 0 needs no scrolling; otherwise the view scrolls by the pixel distance between
  // row 0 and that row.
  if (Top > 0) {
    // Scrolled so that the old top item is at the top again (in list view: the left).
    const TRect first = Items()->Item(0)->DisplayRect(drBounds);
    const TRect r = Items()->Item(Top)->DisplayRect(drBounds);
    if (ViewStyle() == vsList)
      Scroll(r.Left - first.Left, 0);
    else
      Scroll(0, r.Top - first.Top);
  }
  // Selection and focus are set by index after scrolling.
  for (int i : Selected) Items()->Item(i)->SetSelected(true);
  if (Focused >= 0) Items()->Item(Focused)->SetFocused(true);
}

// ---- the window ----
void TkvCustomShellListView::CreateWnd() {
  inherited::CreateWnd();
  // The system image lists go to the window directly; the drawing reads them from there.
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(SystemImageList(false)));
  SendMessage(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(SystemImageList(true)));
  // While loading, the rest waits for Loaded.
  if (ComponentState().Contains(csLoading)) return;
  // If no root has been loaded and there are no entries, LoadRoot builds the root folder from
  // FRoot before the first rebuild.
  if (!FRootLoaded && FFolders.empty()) LoadRoot();
  RebuildView();
}

void TkvCustomShellListView::Loaded() {
  inherited::Loaded();
  // Works only when a root was loaded during streaming; otherwise CreateWnd loads it once a window
  // exists. Partners are not synced on this path.
  if (!FRootLoaded) return;
  PopulateItems();
  if (ViewStyle() == vsReport) CreateColumns();
  UpdateNotifier();
}

// Fills one virtual row on request: its caption, its image (large icons in icon view, small
// otherwise) and its overlay. In report view it also adds sub-item text for columns 1 to n-1,
// after loading n columns of details. A row with no entry stays blank.
void TkvCustomShellListView::FetchItem(TObject*, TListItem* Item) {
  TkvShellFolder* f = GetFolder(Item->Index());
  if (!f) return;
  Item->SetCaption(f->DisplayName());
  Item->SetImageIndex(f->ImageIndex(ViewStyle() == vsIcon));
  Item->SetOverlayIndex(f->OverlayIndex());
  if (ViewStyle() != vsReport) return;
  const int n = Columns()->Count();
  if (n < 2) return;
  f->LoadColumnDetails(FRootFolder, HandleAllocated() ? Handle() : nullptr, n);
  for (int i = 1; i < n; ++i) Item->SubItems()->Add(f->GetDetails(i));
}

// Incremental search: handles only string finds and matches display names by case-insensitive
// prefix. It starts from StartIndex clamped into range and checks each entry at most once. It goes
// back to 0 only when Wrap is set. For example, with 5 entries, a start of 3 and no wrap, it
// checks 3 and 4 and then stops.
void TkvCustomShellListView::FindItem(TObject*, TItemFind Find, const String& FindString, const TPoint&, void*,
                                      int StartIndex, TSearchDirection, bool Wrap, int& Index) {
  Index = -1;
  if ((Find != ifPartialString && Find != ifExactString) || StartIndex == -1 || FFolders.empty()) return;
  const String wanted = UpperCase(FindString);
  const int n = FolderCount();
  int i = std::clamp(StartIndex, 0, n - 1);
  for (int steps = 0; steps < n; ++steps) {
    if (UpperCase(FFolders[static_cast<size_t>(i)].Folder->DisplayName()).starts_with(wanted)) {
      Index = i;
      return;
    }
    if (++i >= n) {
      if (!Wrap) return;
      i = 0;
    }
  }
}

// Label edits are handled here rather than by the base. A null text means the edit was cancelled.
// OnEdited sees the text before EndLabelEdit renames. Column clicks go to the base first and then
// sort by that column.
void TkvCustomShellListView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (hdr && hdr->code == LVN_ENDLABELEDIT) {
    auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
    Message.Result = 0;
    if (!di->item.pszText) return;  // cancelled
    String text = di->item.pszText;
    if (TListItem* it = OwnerDataItem(di->item.iItem); it && OnEdited) OnEdited(this, it, text);
    EndLabelEdit(di->item.iItem, text);
    return;
  }
  inherited::CNNotify(Message);
  if (hdr && hdr->code == LVN_COLUMNCLICK) SortByColumn(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
}

void TkvCustomShellListView::EndLabelEdit(int Index, const String& Text) {
  TkvShellFolder* f = GetFolder(Index);
  // An unknown row or empty text does nothing.
  if (!f || Text.empty()) return;
  try {
    f->Rename(Text);
    // The name order and the type may have changed; the status is the same file's.
    FRanksValid = false;
    // On success the ranks and this entry's cached type become stale. A failing rename goes to the
    // application's exception handler instead of propagating. Either way, the row is redrawn and a
    // linked tree refreshes its selected node.
    FFolders[static_cast<size_t>(Index)].TypeRead = false;
  } catch (const std::exception&) {
    // The reason is shown; the item keeps its name.
    Application->HandleException(this);
  }
  if (HandleAllocated()) SendMessage(Handle(), LVM_REDRAWITEMS, static_cast<WPARAM>(Index), Index);
  if (auto* tree = dynamic_cast<TkvShellViewLink*>(FTreeView)) tree->LinkRefreshSelected();
}

void TkvCustomShellListView::KeyDown(WORD& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Works only with AutoNavigate on and a key the base left unconsumed (a nonzero Key).
  if (!FAutoNavigate || Key == 0) return;
  switch (Key) {
    case VK_BACK:
      // Backspace goes up a folder unless a label is being edited.
      if (!IsEditing()) Back();
      break;
    case VK_RETURN:
      if (TkvShellFolder* f = SelectedFolder()) {
        // Alt+Enter opens the properties and consumes the key; plain Enter enters a folder, and on
        // a file it does nothing here.
        if (Shift.Contains(ssAlt)) {
          InvokeShellVerb(f, "properties");
          Key = 0;
        } else if (f->IsFolder()) {
          NavigateToOwned(CloneItemIdList(f->FFullPIDL));
        }
      }
      break;
    case VK_F5: Refresh(); break;
    default: break;
  }
}

void TkvCustomShellListView::DblClick() {
  // With AutoNavigate, a double-clicked folder is entered before the base handler runs; files are
  // left to the base handler.
  if (FAutoNavigate)
    if (TkvShellFolder* f = SelectedFolder(); f && f->IsFolder()) NavigateToOwned(CloneItemIdList(f->FFullPIDL));
  inherited::DblClick();
}

void TkvCustomShellListView::WMContextMenu(TMessage& Message) {
  TkvShellFolder* f = FAutoContext ? SelectedFolder() : nullptr;
  // The shell menu is shown only with AutoContextMenus on, an item selected and a Result no
  // earlier handler has set. An LParam of -1 marks a keyboard request, so the menu goes at the
  // client origin. The list is refreshed afterwards because the command may have changed the
  // folder.
  if (!f || Message.Result != 0) {
    inherited::WMContextMenu(Message);
    return;
  }
  TPoint local(0, 0);
  if (Message.LParam != -1) local = ScreenToClient(MessagePoint(Message));
  ShowShellContextMenu(this, f, local.X, local.Y);
  Message.Result = 1;
  Refresh();
}

void TkvCustomShellListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
    case WM_MEASUREITEM:
      // Messages that an open shell context menu needs are offered to ForwardShellMenuMessage
      // first; the base WndProc still sees every message.
      if (ForwardShellMenuMessage(Message)) Message.Result = 0;
      break;
    default: break;
  }
  inherited::WndProc(Message);
}

// "rename" starts in-place editing of the selected row and sets Handled. "open" saves the working
// directory in FSavePath and changes to the selected item's parent directory, leaving Handled as
// it is. For example, "/data/docs/a.txt" gives "/data/docs", and "/a.txt" gives "/", because the
// slash index 0 is raised to 1.
void TkvCustomShellListView::ExecuteCommand(const String& Verb, bool& Handled) {
  if (SameText(Verb, "rename")) {
    if (TListItem* it = Selected()) {
      SetFocus();
      it->EditCaption();
    }
    Handled = true;
  } else if (SameText(Verb, "open")) {
    char cwd[PATH_MAX];
    FSavePath = getcwd(cwd, sizeof cwd) ? String(cwd) : String();
    if (TkvShellFolder* f = SelectedFolder()) {
      const String path = f->PathName();
      const size_t slash = path.find_last_of('/');
      if (slash != String::npos && chdir(path.substr(0, std::max<size_t>(slash, 1)).c_str()) != 0) {
        // The opener gets the full path anyway; the directory is a convenience.
      }
    }
  }
}

void TkvCustomShellListView::CommandCompleted(const String& Verb, bool Succeeded) {
  // The directory goes back after "open" whether or not it succeeded.
  if (SameText(Verb, "open") && !FSavePath.empty()) {
    if (chdir(FSavePath.c_str()) != 0) {
      // Nothing better to do: the folder saved has gone.
    }
    FSavePath.clear();
  }
  if (!Succeeded) return;
  // Only a successful delete or paste re-enumerates; other verbs leave the list as it is.
  if (SameText(Verb, "delete") || SameText(Verb, "paste")) Refresh();
}

}  // namespace kalvora
