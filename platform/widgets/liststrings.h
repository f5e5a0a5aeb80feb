#pragma once
// The items of a list window as TStrings, shared by the list box and the combo box (internal to
// the widgets layer).
//
// While the control has a window the items live there (LB_ messages to the list window: the
// list box itself, or a combo box's list); while it has none they live in the owner (Saved, a
// counted sequence, so a sorted list fills in n log n there too) with their objects, the owner's
// flag byte and the selection, and move into each new window and out of each window that goes.
// Indexes outside the items raise EListError.
#include <vector>

#include "platform/core/lists.h"
#include "platform/widgets/itemsequence.h"
#include "platform/windows/wintypes.h"

namespace kalvora::kvwgt {

struct TSavedListItem {
  String Text;
  TObject* Object = nullptr;
  uint8_t Flags = 0;
  bool Selected = false;
};

// What a control with a list of items tells its strings.
class TListItemsOwner {
public:
  virtual ~TListItemsOwner() = default;
  // The window holding the items; null while there is none.
  virtual HWND ItemsWindow() const = 0;
  virtual bool ItemsSorted() const = 0;
  virtual bool ItemsMultiSelect() const { return false; }
  // The selected item (the focused one with several selected) and setting it from code.
  virtual int ItemsIndex() const = 0;
  virtual void SetItemsIndex(int Index) = 0;
  // After the window's items changed (Cleared: all went), for an owner that shows them elsewhere.
  virtual void ItemsChanged(bool Cleared) { (void)Cleared; }

  // The items while there is no window.
  TItemSequence<TSavedListItem> Saved;
  int SavedIndex = -1;
  int SavedTop = 0;

  // Takes a window's items before it goes.
  void SaveItems(HWND List);
  // Puts the saved items into a new window (sorted first when the list sorts, so that each
  // goes in at the end) and selects the saved item.
  void RestoreItems(HWND List);
  // The saved items in the order of their texts (a list that starts sorting without a window);
  // the saved selection does not follow.
  void SortSaved();
  // The saved items selected (several selected), and selecting or clearing all of them.
  int SavedSelCount() const;
  void SelectSaved(bool Value);
};

class TListStrings : public TStrings {
public:
  explicit TListStrings(TListItemsOwner* Owner) : FOwner(Owner) {}

  int Count() const override;
  String Get(int Index) const override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  // The item keeps its object, flags and selection, and its place (also in a sorted list).
  void Put(int Index, const String& S) override;
  void Insert(int Index, const String& S) override { InsertItem(Index, S, nullptr); }
  void InsertObject(int Index, const String& S, TObject* AObject) override { InsertItem(Index, S, AObject); }
  int Add(const String& S) override { return AddObject(S, nullptr); }
  int AddObject(const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  // Compares without case, as TStrings does.
  int IndexOf(const String& S) const override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;

  // The owner's byte of an item and its selection (several selected).
  uint8_t Flags(int Index) const;
  void SetFlags(int Index, uint8_t Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  void CheckIndex(int Index) const { Check(Index, Count()); }

protected:
  void SetUpdateState(bool Updating) override;

private:
  HWND Window() const { return FOwner->ItemsWindow(); }
  void Check(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit) Error("List index out of bounds", Index);
  }
  int InsertItem(int Index, const String& S, TObject* AObject);
  // Puts an item back (Put, Move) with what it had.
  void Reinsert(int Index, const TSavedListItem& Item, bool WasCurrent);

  TListItemsOwner* FOwner;
};

}  // namespace kalvora::kvwgt
