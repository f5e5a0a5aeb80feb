/*
 * Keeps a list box's items either in the live window or, while no window exists, in the owner's
 * Saved list together with a saved current index and top index. TListItemsOwner::SaveItems copies
 * the window's text, data pointer, flags and multi-select state into Saved, and RestoreItems puts
 * them back, re-sorting first when the list is sorted. Each TListStrings method asks Window() and
 * then either sends list-box messages or edits Saved. When editing Saved it also shifts SavedIndex
 * and SavedTop itself, because no window is there to do it.
 */
#include "platform/widgets/liststrings.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

// Limit is exclusive, so an insert passes Count() + 1 to allow appending at the end.
void CheckListIndex(int Index, int Limit) {
  if (Index < 0 || Index >= Limit) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

namespace {
// Orders by CompareText, for the sorts of saved items.
bool TextLess(const TSavedListItem& a, const TSavedListItem& b) { return CompareText(a.Text, b.Text) < 0; }
// Narrows the LRESULT to int, so error results such as LB_ERR come back negative.
int Msg(HWND List, UINT M, WPARAM W = 0, LPARAM L = 0) { return static_cast<int>(SendMessage(List, M, W, L)); }
}  // namespace

// ---- TListItemsOwner ------------------------------------------------------------------------------

void TListItemsOwner::SaveItems(HWND List) {
  // Saved is emptied first, so a null window leaves an empty list.
  Saved.clear();
  if (!List) return;
  int n = Msg(List, LB_GETCOUNT);
  std::vector<TSavedListItem> saved;
  saved.reserve(static_cast<size_t>(std::max(n, 0)));
  // Only a window that selects several items has a selection of its own to keep.
  bool multi = GetWindowLongPtr(List, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
  for (int i = 0; i < n; ++i) {
    TSavedListItem it;
    SendMessage(List, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it.Text));
    it.Object = reinterpret_cast<TObject*>(SendMessage(List, LB_GETITEMDATA, static_cast<WPARAM>(i)));
    it.Flags = static_cast<uint8_t>(Msg(List, LB_GETITEMFLAGS, static_cast<WPARAM>(i)));
    // In a single-select list the selection is the current index, kept in SavedIndex instead.
    it.Selected = multi && Msg(List, LB_GETSEL, static_cast<WPARAM>(i)) > 0;
    saved.push_back(std::move(it));
  }
  Saved.Assign(std::move(saved));
  // Read after Saved is filled but while the window still holds the items.
  SavedIndex = ItemsIndex();
  SavedTop = Msg(List, LB_GETTOPINDEX);
}

void TListItemsOwner::RestoreItems(HWND List) {
  if (!List) return;
  // The saved state is taken and reset before inserting, so the window becomes the only copy.
  std::vector<TSavedListItem> saved = Saved.TakeAll();
  int index = SavedIndex, top = SavedTop;
  SavedIndex = -1;
  SavedTop = 0;
  if (!saved.empty()) {
    if (ItemsSorted()) {
      // The selection follows its item through the sort.
      TObject* selObject = index >= 0 && index < static_cast<int>(saved.size()) ? saved[static_cast<size_t>(index)].Object : nullptr;
      String selText = index >= 0 && index < static_cast<int>(saved.size()) ? saved[static_cast<size_t>(index)].Text : String();
      // Stable, so items comparing equal keep their saved order. With saved ["b","a"] and index 0,
      // the sort gives ["a","b"] and the search below finds index 1.
      std::stable_sort(saved.begin(), saved.end(), TextLess);
      if (index >= 0) {
        index = -1;
        for (size_t i = 0; i < saved.size() && index < 0; ++i)
          if (saved[i].Object == selObject && saved[i].Text == selText) index = static_cast<int>(i);
      }
    }
    bool multi = ItemsMultiSelect();
    // Redraw is off while the items go in one by one, and storage for all of them is reserved up
    // front.
    SendMessage(List, WM_SETREDRAW, 0, 0);
    SendMessage(List, LB_INITSTORAGE, saved.size(), 0);
    for (size_t i = 0; i < saved.size(); ++i) {
      const TSavedListItem& it = saved[i];
      SendMessage(List, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(it.Text.c_str()));
      if (it.Object) SendMessage(List, LB_SETITEMDATA, i, reinterpret_cast<LPARAM>(it.Object));
      if (it.Flags) SendMessage(List, LB_SETITEMFLAGS, i, it.Flags);
      if (multi && it.Selected) SendMessage(List, LB_SETSEL, 1, static_cast<LPARAM>(i));
    }
    SendMessage(List, WM_SETREDRAW, 1, 0);
  }
  // Restored only if it still names an item; -1 leaves no current item.
  if (index >= 0 && index < Msg(List, LB_GETCOUNT)) SetItemsIndex(index);
  if (top > 0) SendMessage(List, LB_SETTOPINDEX, static_cast<WPARAM>(top));
}

void TListItemsOwner::SortSaved() {
  // SavedIndex is left as it was.
  std::vector<TSavedListItem> all = Saved.TakeAll();
  std::stable_sort(all.begin(), all.end(), TextLess);
  Saved.Assign(std::move(all));
}

int TListItemsOwner::SavedSelCount() const {
  int n = 0;
  Saved.ForEach([&n](size_t, const TSavedListItem& it) {
    n += it.Selected;
    return true;
  });
  return n;
}

void TListItemsOwner::SelectSaved(bool Value) {
  Saved.ForEach([Value](size_t, TSavedListItem& it) {
    it.Selected = Value;
    return true;
  });
}

// ---- TListStrings -----------------------------------------------------------------------------------

int TListStrings::Count() const {
  HWND w = Window();
  // Without a window the count is the saved list's size, so every Check below bounds against
  // whichever store is in use.
  return w ? Msg(w, LB_GETCOUNT) : static_cast<int>(FOwner->Saved.size());
}

String TListStrings::Get(int Index) const {
  Check(Index, Count());
  HWND w = Window();
  if (!w) return FOwner->Saved[static_cast<size_t>(Index)].Text;
  String s;
  SendMessage(w, LB_GETTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&s));
  return s;
}

TObject* TListStrings::GetObject(int Index) const {
  Check(Index, Count());
  HWND w = Window();
  if (!w) return FOwner->Saved[static_cast<size_t>(Index)].Object;
  return reinterpret_cast<TObject*>(SendMessage(w, LB_GETITEMDATA, static_cast<WPARAM>(Index)));
}

void TListStrings::PutObject(int Index, TObject* AObject) {
  Check(Index, Count());
  if (HWND w = Window()) SendMessage(w, LB_SETITEMDATA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(AObject));
  else FOwner->Saved[static_cast<size_t>(Index)].Object = AObject;
}

uint8_t TListStrings::Flags(int Index) const {
  Check(Index, Count());
  HWND w = Window();
  return w ? static_cast<uint8_t>(Msg(w, LB_GETITEMFLAGS, static_cast<WPARAM>(Index))) : FOwner->Saved[static_cast<size_t>(Index)].Flags;
}

void TListStrings::SetFlags(int Index, uint8_t Value) {
  Check(Index, Count());
  if (HWND w = Window()) SendMessage(w, LB_SETITEMFLAGS, static_cast<WPARAM>(Index), Value);
  else FOwner->Saved[static_cast<size_t>(Index)].Flags = Value;
}

bool TListStrings::Selected(int Index) const {
  Check(Index, Count());
  // A single-select list is selected only at the current index.
  if (!FOwner->ItemsMultiSelect()) return FOwner->ItemsIndex() == Index;
  HWND w = Window();
  // LB_GETSEL returns a positive value for a selected item and a negative one on error.
  return w ? Msg(w, LB_GETSEL, static_cast<WPARAM>(Index)) > 0 : FOwner->Saved[static_cast<size_t>(Index)].Selected;
}

void TListStrings::SetSelected(int Index, bool Value) {
  Check(Index, Count());
  if (!FOwner->ItemsMultiSelect()) {
    if (Value) FOwner->SetItemsIndex(Index);
    else if (FOwner->ItemsIndex() == Index) FOwner->SetItemsIndex(-1);
    return;
  }
  if (HWND w = Window()) SendMessage(w, LB_SETSEL, Value ? 1 : 0, Index);
  else FOwner->Saved[static_cast<size_t>(Index)].Selected = Value;
}

int TListStrings::InsertItem(int Index, const String& S, TObject* AObject) {
  Check(Index, Count() + 1);
  if (HWND w = Window()) {
    int at = Msg(w, LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str()));
    // A negative result is LB_ERR or LB_ERRSPACE.
    if (at < 0) Error("Out of memory while expanding list", Index);
    if (AObject) SendMessage(w, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(AObject));
    FOwner->ItemsChanged(false);
    return at;
  }
  FOwner->Saved.insert(static_cast<size_t>(Index), TSavedListItem{S, AObject, 0, false});
  // A current item at or after the insert point moves down one. For example, SavedIndex 2 with an
  // insert at 2 becomes 3.
  if (FOwner->SavedIndex >= Index) ++FOwner->SavedIndex;
  return Index;
}

int TListStrings::AddObject(const String& S, TObject* AObject) {
  if (HWND w = Window()) {
    // The window appends (or, sorted, finds the place) without being asked for its count.
    int at = Msg(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (at < 0) Error("Out of memory while expanding list", Count());
    if (AObject) SendMessage(w, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(AObject));
    FOwner->ItemsChanged(false);
    return at;
  }
  if (!FOwner->ItemsSorted()) return InsertItem(Count(), S, AObject);
  // After the equal ones, as the window does.
  int at = static_cast<int>(FOwner->Saved.UpperBound(S, [](const String& s, const TSavedListItem& it) { return CompareText(s, it.Text) < 0; }));
  FOwner->Saved.insert(static_cast<size_t>(at), TSavedListItem{S, AObject, 0, false});
  if (FOwner->SavedIndex >= at) ++FOwner->SavedIndex;
  return at;
}

void TListStrings::Delete(int Index) {
  Check(Index, Count());
  if (HWND w = Window()) {
    SendMessage(w, LB_DELETESTRING, static_cast<WPARAM>(Index));
    FOwner->ItemsChanged(false);
    return;
  }
  FOwner->Saved.erase(static_cast<size_t>(Index));
  int& sel = FOwner->SavedIndex;
  if (sel == Index) sel = -1;
  else if (sel > Index) --sel;
  // Count() already reflects the removal. For example, 3 items with top 2 become 2 items, and top
  // is clamped to 1.
  FOwner->SavedTop = std::clamp(FOwner->SavedTop, 0, std::max(0, Count() - 1));
}

void TListStrings::Clear() {
  if (HWND w = Window()) {
    SendMessage(w, LB_RESETCONTENT);
    // True here and false elsewhere, telling the owner the whole content went at once.
    FOwner->ItemsChanged(true);
    return;
  }
  FOwner->Saved.clear();
  FOwner->SavedIndex = -1;
  FOwner->SavedTop = 0;
}

int TListStrings::IndexOf(const String& S) const {
  HWND w = Window();
  if (!w) return TStrings::IndexOf(S);
  // Starting at -1 searches the whole list. LB_ERR (-1) is returned when nothing matches.
  return Msg(w, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str()));
}

void TListStrings::Reinsert(int Index, const TSavedListItem& Item, bool WasCurrent) {
  // At the place asked for, sorted or not (as an insert into the window does).
  int at = InsertItem(Index, Item.Text, Item.Object);
  SetFlags(at, Item.Flags);
  if (FOwner->ItemsMultiSelect()) SetSelected(at, Item.Selected);
  else if (WasCurrent) FOwner->SetItemsIndex(at);
}

void TListStrings::Put(int Index, const String& S) {
  Check(Index, Count());
  // Object, flags, selection and current state are read before Delete, because Delete clears or
  // shifts them.
  TSavedListItem it{S, GetObject(Index), Flags(Index), Selected(Index)};
  bool current = FOwner->ItemsIndex() == Index;
  Delete(Index);
  Reinsert(Index, it, current);
}

void TListStrings::Move(int CurIndex, int NewIndex) {
  Check(CurIndex, Count());
  // Checked against the count before removal. After Delete the count is one less, but InsertItem
  // accepts an index up to the new count, so a NewIndex of Count()-1 still appends.
  Check(NewIndex, Count());
  if (CurIndex == NewIndex) return;
  TSavedListItem it{Get(CurIndex), GetObject(CurIndex), Flags(CurIndex), Selected(CurIndex)};
  bool current = FOwner->ItemsIndex() == CurIndex;
  Delete(CurIndex);
  Reinsert(NewIndex, it, current);
}

void TListStrings::Exchange(int Index1, int Index2) {
  Check(Index1, Count());
  Check(Index2, Count());
  if (Index1 == Index2) return;
  if (Index1 > Index2) std::swap(Index1, Index2);
  // Two moves swap the items. For example, with [A,B,C,D] and indexes 1 and 3, Move(3,1) gives
  // [A,D,B,C] and Move(2,3) gives [A,D,C,B].
  Move(Index2, Index1);
  Move(Index1 + 1, Index2);
}

void TListStrings::SetUpdateState(bool Updating) {
  // Without a window there is no drawing to suspend, so nothing is done.
  if (HWND w = Window()) SendMessage(w, WM_SETREDRAW, Updating ? 0 : 1, 0);
}

}  // namespace kalvora::kvwgt
