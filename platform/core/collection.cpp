/*
 * Keeps an ordered list of items that the collection makes through its factory and frees itself,
 * reporting each change through the virtual Update hook. Items join and leave FItems only through
 * InsertItem and RemoveItem, which also call Notify. An item's destructor detaches it, so freeing
 * an item either way keeps the list consistent. BeginUpdate and EndUpdate nest a counter that
 * silences Update until the outermost EndUpdate reports once.
 */
#include "platform/core/collection.h"

#include <algorithm>

#include "platform/core/classes.h"
#include "platform/core/exceptions.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCollectionItem) {}
KV_IMPLEMENT_CLASS(TCollection) {}

namespace {
[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}
}  // namespace

// The constructor only remembers its collection: TCollection::Add lists the item once it is
// fully constructed, so the owner's Update never sees a half-built item.
TCollectionItem::TCollectionItem(TCollection* ACollection) : FCollection(ACollection) {}

// Detaching runs RemoveItem, so an item freed directly drops out of its collection.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  bool listed = FCollection && FCollection->Contains(this);
  // Only a listed item in the same collection is a no-op. A freshly constructed item has
  // FCollection set but is not yet listed, so it goes on to InsertItem.
  if (FCollection == Value && listed) return;
  if (listed) FCollection->RemoveItem(this);
  FCollection = nullptr;
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& v = FCollection->FItems;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || Value == cur) return;
  auto& v = FCollection->FItems;
  if (Value < 0) Value = 0;
  // Clamping uses the size before the erase. With 3 items, moving index 0 to 5 clamps to 2, the
  // erase leaves 2 items, and inserting at 2 appends.
  if (Value >= static_cast<int>(v.size())) Value = static_cast<int>(v.size()) - 1;
  v.erase(v.begin() + cur);
  v.insert(v.begin() + Value, this);
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }
void TCollectionItem::SetDisplayName(const String&) { Changed(false); }
TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0 && !FCollection->FDestroying)
    FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory ItemFactory, TPersistent* AOwner)
    : FFactory(std::move(ItemFactory)), FOwner(AOwner) {}

TCollection::~TCollection() {
  FDestroying = true;
  // A nonzero count and the flag keep each item's removal from calling Update while the items are
  // freed.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

String TCollection::GetNamePath() const {
  if (!FOwner) return ClassName();
  String s = FOwner->GetNamePath();
  return s.empty() ? ClassName() : s + "." + ClassName();
}

void TCollection::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TCollection*>(Source)) {
    // Without this guard Clear would empty the source before it is copied.
    if (src == this) return;
    // Batching makes the whole copy report one Update(nullptr). The catch balances the count
    // before rethrowing, so a failed copy does not leave updates silenced.
    BeginUpdate();
    try {
      Clear();
      for (TCollectionItem* it : src->FItems) Add()->Assign(it);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  inherited::Assign(Source);
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TCollection::SetItems(int Index, const TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::Add() {
  if (!FFactory) throw EInvalidOperation(ClassName() + " has no item class");
  TCollectionItem* item = FFactory(this);
  InsertItem(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  // Index may equal Count, which appends. Add appends first and SetIndex then moves the item: with
  // 3 items, Insert(1) adds at 3 and moves it to 1. The batch turns both steps into one Update.
  if (Index < 0 || Index > Count()) IndexError(Index);
  BeginUpdate();
  TCollectionItem* item;
  try {
    item = Add();
    item->SetIndex(Index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // The item is told cnDeleting first. Its destructor then removes it through RemoveItem, which
  // reports cnExtracting.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    Notify(item, cnDeleting);
    delete item;
  }
  EndUpdate();
}

void TCollection::Exchange(int Index1, int Index2) {
  Items(Index1);
  Items(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* it : FItems)
    if (it->FID == ID) return it;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored instead of driving the count negative.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TCollection::Update(TCollectionItem*) {}
void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (FUpdateCount == 0 && !FDestroying) Update(nullptr);
}

// Items mostly leave last first (a collection frees its items from the end): search from the
// end, so emptying a collection costs linear time.
bool TCollection::Contains(const TCollectionItem* Item) const {
  return std::find(FItems.rbegin(), FItems.rend(), Item) != FItems.rend();
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  if (it == FItems.rend()) return;
  // Notify runs while the item is still listed. std::next(it).base() turns the reverse iterator
  // into a forward one to the same element.
  Notify(Item, cnExtracting);
  FItems.erase(std::next(it).base());
  Item->FCollection = nullptr;
  Changed();
}

}  // namespace kalvora
