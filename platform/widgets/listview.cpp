/*
 * Keeps the list view's items as TListItem objects owned by TListItems and mirrors them into the
 * native list-view window while one exists; with OwnerData it keeps only a count and builds a
 * short-lived item for each request through OnData. Without a window, selection, focus and checks
 * live in item fields: CreateWnd inserts every item and reapplies them, and DestroyWnd reads them
 * back first. Each window row's lParam points at its TListItem, which lets sorting and
 * LVN_DELETEITEM find the object behind a row. With a window, a deletion goes through the window's
 * LVN_DELETEITEM; removed items are retired and freed once the current message is done.
 * Notifications arrive as CN_NOTIFY through Dispatch, and after each event handler the code
 * rechecks that the control and the item still exist.
 */
#include "platform/widgets/listview.h"

#include <algorithm>

#include "platform/core/filer.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// Registers the icon options' properties by name with their getter, setter and the trailing value
// given for each.
KV_IMPLEMENT_CLASS(TIconOptions) {
  r.Prop("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement, iaTop);
  r.Prop("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange, false);
  r.Prop("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText, true);
}

KV_IMPLEMENT_CLASS(TListColumn) {
  r.Prop("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  r.Prop("Width", &TListColumn::Width, &TListColumn::SetWidth, 50);
  r.Prop("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment, taLeftJustify);
  r.Prop("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex, -1);
}

KV_IMPLEMENT_CLASS(TListColumns) {}
KV_IMPLEMENT_CLASS(TListItem) {}
KV_IMPLEMENT_CLASS(TListItems) {}

// Items and Columns register as object properties; the items' own contents stream through
// TListItems::DefineProperties as "ItemData".
KV_IMPLEMENT_CLASS(TCustomListView) {
  r.Prop("Columns", &TCustomListView::Columns, &TCustomListView::SetColumns);
  r.Prop("Items", &TCustomListView::Items, &TCustomListView::SetItems);
  r.Prop("ViewStyle", &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle, vsIcon);
  r.Prop("OwnerData", &TCustomListView::OwnerData, &TCustomListView::SetOwnerData, false);
  r.Prop("Checkboxes", &TCustomListView::Checkboxes, &TCustomListView::SetCheckboxes, false);
  r.Prop("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect, false);
  r.Prop("GridLines", &TCustomListView::GridLines, &TCustomListView::SetGridLines, false);
  r.Prop("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect, false);
  r.Prop("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection, true);
  r.Prop("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly, false);
  r.Prop("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders, true);
  r.Prop("ColumnClick", &TCustomListView::ColumnClick, &TCustomListView::SetColumnClick, true);
  r.Prop("IconOptions", &TCustomListView::IconOptions, &TCustomListView::SetIconOptions);
  r.Prop("SortType", &TCustomListView::SortType, &TCustomListView::SetSortType, stNone);
  r.Prop("BorderStyle", &TCustomListView::BorderStyle, &TCustomListView::SetBorderStyle, bsSingle);
  r.Prop("DoubleBuffered", &TCustomListView::DoubleBuffered, &TCustomListView::SetDoubleBuffered, false);
  r.Prop("LargeImages", &TCustomListView::LargeImages, &TCustomListView::SetLargeImages);
  r.Prop("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages);
  r.Prop("StateImages", &TCustomListView::StateImages, &TCustomListView::SetStateImages);
  r.Event("OnChange", &TCustomListView::OnChange);
  r.Event("OnChanging", &TCustomListView::OnChanging);
  r.Event("OnSelectItem", &TCustomListView::OnSelectItem);
  r.Event("OnItemChecked", &TCustomListView::OnItemChecked);
  r.Event("OnColumnClick", &TCustomListView::OnColumnClick);
  r.Event("OnCompare", &TCustomListView::OnCompare);
  r.Event("OnEditing", &TCustomListView::OnEditing);
  r.Event("OnEdited", &TCustomListView::OnEdited);
  r.Event("OnDeletion", &TCustomListView::OnDeletion);
  r.Event("OnInsert", &TCustomListView::OnInsert);
  r.Event("OnData", &TCustomListView::OnData);
  r.Event("OnDataHint", &TCustomListView::OnDataHint);
  r.Event("OnDataFind", &TCustomListView::OnDataFind);
  r.Event("OnCustomDraw", &TCustomListView::OnCustomDraw);
  r.Event("OnCustomDrawItem", &TCustomListView::OnCustomDrawItem);
  r.Event("OnCustomDrawSubItem", &TCustomListView::OnCustomDrawSubItem);
  r.Event("OnAdvancedCustomDraw", &TCustomListView::OnAdvancedCustomDraw);
  r.Event("OnAdvancedCustomDrawItem", &TCustomListView::OnAdvancedCustomDrawItem);
}

KV_IMPLEMENT_CLASS(TListView) {}

// ---- TIconOptions -------------------------------------------------------------------------------

void TIconOptions::Assign(const TPersistent* Source) {
  // Arrangement and AutoArrange are copied straight into the fields, so only a WrapText change
  // reaches the owner's window, through its setter.
  if (auto* s = dynamic_cast<const TIconOptions*>(Source)) {
    FArrangement = s->FArrangement;
    FAutoArrange = s->FAutoArrange;
    SetWrapText(s->FWrapText);
    return;
  }
  inherited::Assign(Source);
}

TPersistent* TIconOptions::GetOwner() const { return FOwner; }

// The owner turns WrapText into LVS_NOLABELWRAP in ListStyle and applies it to a live window
// through UpdateListStyle.
void TIconOptions::SetWrapText(bool Value) {
  if (FWrapText == Value) return;
  FWrapText = Value;
  if (FOwner) FOwner->UpdateListStyle();
}

// ---- TListColumn ----------------------------------------------------------------------------------

TListColumn::TListColumn(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Reads the source through Width() rather than FWidth, so a source column shown in report view
// gives the width currently in the window; Changed(false) makes the collection call Update, which
// rebuilds every column.
void TListColumn::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TListColumn*>(Source)) {
    FCaption = s->FCaption;
    FWidth = s->Width();
    FAlignment = s->FAlignment;
    FImageIndex = s->FImageIndex;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

void TListColumn::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

// In report view with a window the window's width wins, so a width the user dragged is what
// callers see. UpdateColumns sets FSyncingColumns while it writes, so reads during that sync
// return the stored FWidth. The column's collection index is its window column index, because
// UpdateColumns writes collection item i to window column i.
int TListColumn::Width() const {
  auto* cols = dynamic_cast<TListColumns*>(Collection());
  TCustomListView* lv = cols ? cols->Owner() : nullptr;
  if (lv && lv->HandleAllocated() && lv->FViewStyle == vsReport && !lv->FSyncingColumns)
    return static_cast<int>(SendMessage(lv->Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(Index()), 0));
  return FWidth;
}

// Negative widths become 0. FWidth is first refreshed from Width() so the comparison is with what
// is shown: if the user dragged a report column to 80, setting 80 returns here without Changed and
// without rebuilding the columns.
void TListColumn::SetWidth(int Value) {
  Value = std::max(Value, 0);
  FWidth = Width();
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

void TListColumn::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollectionOf<TListColumn>(AOwner), FOwner(AOwner) {}

// Any change to any column (or to the collection) rebuilds all the window's columns from the
// collection.
void TListColumns::Update(TCollectionItem*) { FOwner->UpdateColumns(); }

// ---- TListItem ------------------------------------------------------------------------------------

// The sub-items of an item: every change goes to the window once (after an update bracket).
class TListItem::TSubItems : public TStringList {
public:
  explicit TSubItems(TListItem* Item) : FItem(Item) {}

protected:
  // Pushes only when no update bracket is open; inside BeginUpdate/EndUpdate the count is above
  // zero and nothing goes to the window until Changed runs with the count back at zero.
  void Changed() override {
    TStringList::Changed();
    if (UpdateCount() == 0) FItem->PushSubItems();
  }

private:
  TListItem* FItem;
};

// The sub-item list is created here and lives as long as the item; it calls back into this item on
// every change.
TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TSubItems>(this)) {}

TListItem::~TListItem() = default;

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

// An owner-data item answers with the row it was built for, and a retired item answers -1.
// Otherwise the cached hint is tried first and a linear search follows: if the hint is 3 and the
// item was pushed to position 4 by an insert at 0, items[3] no longer matches, the search finds 4
// and stores it as the new hint.
int TListItem::Index() const {
  if (FTempIndex >= 0) return FTempIndex;
  if (!FOwner || FDeleting) return -1;
  const auto& items = FOwner->FItems;
  if (FIndexHint >= 0 && FIndexHint < static_cast<int>(items.size()) && items[static_cast<size_t>(FIndexHint)] == this) return FIndexHint;
  auto it = std::find(items.begin(), items.end(), this);
  FIndexHint = it == items.end() ? -1 : static_cast<int>(it - items.begin());
  return FIndexHint;
}

// True only when the item has a row of its own in a live window; owner-data items, temporary items
// and retired items have none, so the setters then only store their fields.
bool TListItem::InWindow() const {
  TCustomListView* lv = ListView();
  return lv && lv->HandleAllocated() && !FDeleting && FTempIndex < 0 && !lv->FOwnerData;
}

// Sends only the fields named in Mask for this item's row; the text pointer refers into FCaption
// and is read by the window during the synchronous SendMessage.
void TListItem::Push(UINT Mask) {
  if (!InWindow()) return;
  LVITEM it;
  it.mask = Mask;
  it.iItem = Index();
  it.pszText = FCaption.data();
  it.iImage = FImageIndex;
  it.iIndent = FIndent;
  it.lParam = reinterpret_cast<LPARAM>(this);
  SendMessage(ListView()->Handle(), LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

// Images are grown first, even without a window, so that each sub-item has an image entry (new
// entries -1). Sub-item k goes to window column k + 1, because column 0 holds the caption.
void TListItem::PushSubItems() {
  if (FSubItemImages.size() < static_cast<size_t>(FSubItems->Count())) FSubItemImages.resize(static_cast<size_t>(FSubItems->Count()), -1);
  if (!InWindow()) return;
  HWND h = ListView()->Handle();
  int index = Index();
  for (int k = 0; k < FSubItems->Count(); ++k) {
    String s = FSubItems->Strings(k);
    LVITEM it;
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = index;
    it.iSubItem = k + 1;
    it.pszText = s.data();
    it.iImage = FSubItemImages[static_cast<size_t>(k)];
    SendMessage(h, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
}

// Reads the window's state bits for this row; without a window or a position it returns 0, so
// callers see "not set".
UINT TListItem::WindowState(UINT Mask) const {
  TCustomListView* lv = ListView();
  int index = Index();
  if (!lv || !lv->HandleAllocated() || index < 0) return 0;
  return static_cast<UINT>(SendMessage(lv->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), Mask));
}

void TListItem::SetWindowState(UINT State, UINT Mask) {
  TCustomListView* lv = ListView();
  int index = Index();
  if (!lv || !lv->HandleAllocated() || index < 0) return;
  LVITEM it;
  it.state = State;
  it.stateMask = Mask;
  SendMessage(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

void TListItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Push(LVIF_TEXT);
}

void TListItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Push(LVIF_IMAGE);
}

void TListItem::SetIndent(int Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  Push(LVIF_INDENT);
}

// The window keeps the state image one higher than StateIndex, with 0 meaning none, clamped into
// the 4-bit field: StateIndex 2 becomes 3, -1 becomes 0. With checkboxes on, the state image shows
// the check, so only the field changes.
void TListItem::SetStateIndex(int Value) {
  if (FStateIndex == Value) return;
  FStateIndex = Value;
  if (InWindow() && !(ListView()->FCheckboxes)) SetWindowState(INDEXTOSTATEIMAGEMASK(static_cast<UINT>(std::clamp(Value + 1, 0, 15))), LVIS_STATEIMAGEMASK);
}

// Overlay index 0 is written as overlay mask 1; an index outside 0..kOverlayCount-1 gives 0,
// meaning no overlay.
UINT TListItem::OverlayState() const {
  return FOverlayIndex >= 0 && FOverlayIndex < kOverlayCount ? INDEXTOOVERLAYMASK(static_cast<UINT>(FOverlayIndex) + 1) : 0u;
}

// Any value outside the overlay range is kept as -1 (none).
void TListItem::SetOverlayIndex(int Value) {
  if (Value < 0 || Value >= kOverlayCount) Value = -1;
  if (FOverlayIndex == Value) return;
  FOverlayIndex = Value;
  if (InWindow()) SetWindowState(OverlayState(), LVIS_OVERLAYMASK);
}

void TListItem::SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }

// The index is checked against the sub-item count, not the image vector; a sub-item without an
// entry yet reads as -1.
int TListItem::SubItemImages(int Index) const {
  kvwgt::CheckListIndex(Index, FSubItems->Count());
  return Index < static_cast<int>(FSubItemImages.size()) ? FSubItemImages[static_cast<size_t>(Index)] : -1;
}

// The vector grows with -1 entries up to Index, and PushSubItems then resends every sub-item with
// its image.
void TListItem::SetSubItemImages(int Index, int Value) {
  kvwgt::CheckListIndex(Index, FSubItems->Count());
  if (FSubItemImages.size() <= static_cast<size_t>(Index)) FSubItemImages.resize(static_cast<size_t>(Index) + 1, -1);
  if (FSubItemImages[static_cast<size_t>(Index)] == Value) return;
  FSubItemImages[static_cast<size_t>(Index)] = Value;
  PushSubItems();
}

// With a window the window's selection is the truth; the field only matters without one, and
// DestroyWnd copies the window's state into it before the window goes.
bool TListItem::Selected() const {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && !FDeleting) return WindowState(LVIS_SELECTED) != 0;
  return FSelected;
}

void TListItem::SetSelected(bool Value) {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated()) SetWindowState(Value ? LVIS_SELECTED : 0u, LVIS_SELECTED);
  else FSelected = Value;
}

bool TListItem::Focused() const {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && !FDeleting) return WindowState(LVIS_FOCUSED) != 0;
  return FFocused;
}

void TListItem::SetFocused(bool Value) {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated()) SetWindowState(Value ? LVIS_FOCUSED : 0u, LVIS_FOCUSED);
  else FFocused = Value;
}

// The check lives in the state image: 2 is checked and 1 unchecked, the values SetChecked and
// InsertWindowItem write; shifting the state image mask right by 12 gives that index.
bool TListItem::Checked() const {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && !FDeleting && !lv->FOwnerData) return (WindowState(LVIS_STATEIMAGEMASK) >> 12) == 2;
  return FChecked;
}

// The field is set even with a window, so LVN_GETDISPINFO and a later window can use it.
void TListItem::SetChecked(bool Value) {
  FChecked = Value;
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && !lv->FOwnerData) SetWindowState(INDEXTOSTATEIMAGEMASK(Value ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// Returns an empty rectangle when the item has no list view or position, or when the window cannot
// give the rectangle for Code.
TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* lv = ListView();
  TRect r;
  int index = Index();
  if (!lv || index < 0 || !ListView_GetItemRect(lv->Handle(), index, &r, static_cast<int>(Code))) return {};
  return r;
}

void TListItem::MakeVisible(bool PartialOK) {
  TCustomListView* lv = ListView();
  if (lv && Index() >= 0) SendMessage(lv->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), PartialOK ? 1 : 0);
}

// True when the window started editing the label; LVM_EDITLABEL answers with the edit control,
// non-zero on success.
bool TListItem::EditCaption() {
  TCustomListView* lv = ListView();
  return lv && Index() >= 0 && SendMessage(lv->Handle(), LVM_EDITLABEL, static_cast<WPARAM>(Index()), 0) != 0;
}

// Passing -1 to LVM_EDITLABEL ends any label edit in progress.
void TListItem::CancelEdit() {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated()) SendMessage(lv->Handle(), LVM_EDITLABEL, static_cast<WPARAM>(-1), 0);
}

// Temporary owner-data items and items no longer in the list are left alone.
void TListItem::Delete() {
  int index = Index();
  if (FOwner && index >= 0 && FTempIndex < 0) FOwner->Delete(index);
}

void TListItem::Update() {
  TCustomListView* lv = ListView();
  if (lv && lv->HandleAllocated() && Index() >= 0) SendMessage(lv->Handle(), LVM_UPDATE, static_cast<WPARAM>(Index()), 0);
}

// Setters are used so a live window row follows. Sub-item images are copied before the sub-items,
// because assigning the sub-items fires Changed, and PushSubItems then sends the new images along
// with the texts.
void TListItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TListItem*>(Source)) {
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    SetStateIndex(s->FStateIndex);
    SetIndent(s->FIndent);
    SetOverlayIndex(s->FOverlayIndex);
    FData = s->FData;
    FSubItemImages = s->FSubItemImages;
    FSubItems->Assign(s->FSubItems.get());
    return;
  }
  inherited::Assign(Source);
}

// ---- TListItems -----------------------------------------------------------------------------------

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}

// Deletes the items directly, without notifications; the list view destroys its window before
// resetting FItems, so no LVN_DELETEITEM can reach an item freed here.
TListItems::~TListItems() {
  for (TListItem* it : FItems) delete it;
}

TPersistent* TListItems::GetOwner() const { return FOwner; }

// With owner data the count is only FCount, set through SetCount; otherwise it is the number of
// owned items.
int TListItems::Count() const { return FOwner->FOwnerData ? FCount : static_cast<int>(FItems.size()); }

// Without owner data this only reserves room and adds no items; with owner data it sets the row
// count the window asks OnData for. Negative values become 0.
void TListItems::SetCount(int Value) {
  Value = std::max(Value, 0);
  if (!FOwner->FOwnerData) {
    FItems.reserve(static_cast<size_t>(Value));
    return;
  }
  FCount = Value;
  if (FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(Value), 0);
}

void TListItems::CheckIndex(int Index) const {
  kvwgt::CheckListIndex(Index, Count());
}

// With owner data this returns the temporary item filled by OnData, which is replaced on the next
// request for another row and may be null if the control went during OnData.
TListItem* TListItems::Item(int Index) const {
  CheckIndex(Index);
  if (FOwner->FOwnerData) return FOwner->OwnerDataItem(Index);
  TListItem* it = FItems[static_cast<size_t>(Index)];
  it->FIndexHint = Index;
  return it;
}

TListItem* TListItems::Add() { return Insert(Count()); }

// Index may equal Count to append. The item goes into FItems before InsertWindowItem, which reads
// it from there, and OnInsert fires only after the window row exists.
TListItem* TListItems::Insert(int Index) {
  if (FOwner->FOwnerData) throw EInvalidOperation("An owner-data list view has no items of its own");
  kvwgt::CheckListIndex(Index, Count() + 1);
  auto* it = new TListItem(this);
  it->FIndexHint = Index;
  FItems.insert(FItems.begin() + Index, it);
  FOwner->InsertWindowItem(Index);
  if (FOwner->OnInsert) FOwner->OnInsert(FOwner, it);
  return it;
}

// With a window the item is not removed here: the window reports LVN_DELETEITEM, whose handler
// calls OnDeletion and then Remove.
void TListItems::Delete(int Index) {
  CheckIndex(Index);
  if (FOwner->FOwnerData) return;
  if (FOwner->HandleAllocated()) {
    // The window tells of it (LVN_DELETEITEM), and the item goes then.
    SendMessage(FOwner->Handle(), LVM_DELETEITEM, static_cast<WPARAM>(Index), 0);
    return;
  }
  Remove(Index);
}

// An index outside the vector is ignored, which lets LVN_DELETEITEM and Clear's loop both call it;
// ItemGone marks the item as deleting rather than freeing it at once.
void TListItems::Remove(int Index) {
  if (Index < 0 || Index >= static_cast<int>(FItems.size())) return;
  TListItem* it = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  FOwner->ItemGone(it);
}

// With owner data clearing only sets the row count to 0. Otherwise the window's rows go first,
// then the loop removes from the end whatever the notifications did not already remove, so each
// Remove costs no shifting.
void TListItems::Clear() {
  if (FOwner->FOwnerData) {
    SetCount(0);
    return;
  }
  BeginUpdate();
  if (FOwner->HandleAllocated()) {
    // When there is no OnDeletion the window is told to send no per-item notifications, and every
    // item is removed by the loop below instead.
    SendMessage(FOwner->Handle(), LVM_DELETEALLITEMS, 0, 0);
  }
  while (!FItems.empty()) Remove(static_cast<int>(FItems.size()) - 1);
  EndUpdate();
}

// -1 for null, for an item of another list, or for an item already deleted.
int TListItems::IndexOf(const TListItem* Value) const { return Value && Value->FOwner == this ? Value->Index() : -1; }

void TListItems::BeginUpdate() { FOwner->BeginItemsUpdate(); }

void TListItems::EndUpdate() { FOwner->EndItemsUpdate(); }

// The update scope keeps the window from redrawing while every item is cleared and copied one by
// one.
void TListItems::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TListItems*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  TItemsUpdateScope update(this);
  Clear();
  for (int i = 0; i < s->Count(); ++i) Add()->Assign(s->Item(i));
}

// Each item is stored as a list of caption, image, state index, indent, a list of sub-item texts,
// a list of sub-item images and an optional overlay index. Nothing is stored for an owner-data
// list or an empty one.
void TListItems::DefineProperties(TFiler& Filer) {
  Filer.DefineProperty(
      "ItemData",
      [this](TReader& r) {
        TItemsUpdateScope update(this);
        Clear();
        r.ReadListBegin();
        while (!r.EndOfList()) {
          // ('caption' image state indent ('sub' ...) (subimage ...) [overlay])
          r.ReadListBegin();
          TListItem* it = Add();
          it->SetCaption(r.ReadString());
          it->SetImageIndex(static_cast<int>(r.ReadInteger()));
          it->SetStateIndex(static_cast<int>(r.ReadInteger()));
          it->SetIndent(static_cast<int>(r.ReadInteger()));
          // The bracket keeps the sub-items from reaching the window until their images are read
          // too, so EndUpdate sends texts and images once.
          it->SubItems()->BeginUpdate();
          r.ReadListBegin();
          while (!r.EndOfList()) it->SubItems()->Add(r.ReadString());
          r.ReadListEnd();
          // k counts images read; each image belongs to the sub-item at the same position.
          int k = 0;
          r.ReadListBegin();
          while (!r.EndOfList()) {
            int image = static_cast<int>(r.ReadInteger());
            // An image list longer than the sub-item list is reported through the reader's Error.
            if (k >= it->SubItems()->Count()) r.Error("More sub-item images than sub-items");
            if (it->FSubItemImages.size() <= static_cast<size_t>(k)) it->FSubItemImages.resize(static_cast<size_t>(k) + 1, -1);
            it->FSubItemImages[static_cast<size_t>(k++)] = image;
          }
          r.ReadListEnd();
          it->SubItems()->EndUpdate();
          // The overlay is written only when set, so a missing value leaves the item's overlay at
          // -1.
          if (!r.EndOfList()) it->SetOverlayIndex(static_cast<int>(r.ReadInteger()));
          r.ReadListEnd();
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (TListItem* it : FItems) {
          w.WriteListBegin();
          w.WriteString(it->FCaption);
          w.WriteInteger(it->FImageIndex);
          w.WriteInteger(it->FStateIndex);
          w.WriteInteger(it->FIndent);
          w.WriteListBegin();
          for (int k = 0; k < it->SubItems()->Count(); ++k) w.WriteString(it->SubItems()->Strings(k));
          w.WriteListEnd();
          w.WriteListBegin();
          // One image per sub-item is written, -1 where none was set, so reading gives the same
          // count back.
          for (int k = 0; k < it->SubItems()->Count(); ++k) w.WriteInteger(it->SubItemImages(k));
          w.WriteListEnd();
          if (it->FOverlayIndex >= 0) w.WriteInteger(it->FOverlayIndex);
          w.WriteListEnd();
        }
        w.WriteListEnd();
      },
      !FOwner->FOwnerData && !FItems.empty());
}

// ---- TCustomListView ------------------------------------------------------------------------------

TCustomListView::TCustomListView(TComponent* AOwner)
    : TCustomItemControl(AOwner),
      FItems(std::make_unique<TListItems>(this)),
      FColumns(std::make_unique<TListColumns>(this)),
      FIconOptions(std::make_unique<TIconOptions>(this)) {
  // The control starts 250 by 150 pixels.
  FControlStyle = {csCaptureMouse, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 250, 150);
  CountMessages();
}

TCustomListView::~TCustomListView() {
  // The window goes first (it would tell of every item), then the items.
  if (HandleAllocated()) DestroyHandle();
  // FItems.reset deletes every item still in the list; FreeAll then frees those already removed
  // and retired.
  FItems.reset();
  FRetired.FreeAll();
}

// The view table follows TViewStyle's order: icon, small icon, list, report. LVS_SHAREIMAGELISTS
// keeps the window from destroying the image lists it is given.
DWORD TCustomListView::ListStyle() const {
  static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  DWORD s = views[FViewStyle] | LVS_SHAREIMAGELISTS;
  if (!FMultiSelect) s |= LVS_SINGLESEL;
  if (!FHideSelection) s |= LVS_SHOWSELALWAYS;
  if (!FReadOnly) s |= LVS_EDITLABELS;
  if (FOwnerData) s |= LVS_OWNERDATA;
  if (!FShowColumnHeaders) s |= LVS_NOCOLUMNHEADER;
  if (!FColumnClick) s |= LVS_NOSORTHEADER;
  if (!FIconOptions->WrapText()) s |= LVS_NOLABELWRAP;
  return s;
}

// Sub-item images are always enabled so that images stored with sub-items show in report view.
DWORD TCustomListView::ListExStyle() const {
  DWORD s = LVS_EX_SUBITEMIMAGES;
  if (FCheckboxes) s |= LVS_EX_CHECKBOXES;
  if (FRowSelect) s |= LVS_EX_FULLROWSELECT;
  if (FGridLines) s |= LVS_EX_GRIDLINES;
  if (FDoubleBuffered) s |= LVS_EX_DOUBLEBUFFER;
  return s;
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateNativeParams(Params, WC_LISTVIEW, FBorderStyle);
  Params.Style |= ListStyle();
}

// Only the bits in the mask are replaced and the window is written only if they differ.
// LVS_OWNERDATA is not in the mask, so owner data needs a new window, which SetOwnerData creates.
// The extended style is sent each time.
void TCustomListView::UpdateListStyle() {
  if (!FHandle) return;
  const DWORD mask = LVS_TYPEMASK | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_NOLABELWRAP;
  LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
  LONG_PTR want = (st & ~static_cast<LONG_PTR>(mask)) | (ListStyle() & mask);
  if (want != st) SetWindowLongPtr(FHandle, GWL_STYLE, want);
  SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ListExStyle()));
}

// The same colour goes to the background and the text background so text cells match the rest of
// the window.
void TCustomListView::UpdateColors() {
  if (!FHandle) return;
  TColor back, text;
  ItemColors(false, scListView, scListView, sfListItemTextNormal, sfListItemTextNormal, back, text);
  SendMessage(FHandle, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(static_cast<uint32_t>(ColorToRGB(back))));
  SendMessage(FHandle, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(static_cast<uint32_t>(ColorToRGB(back))));
  SendMessage(FHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(static_cast<uint32_t>(ColorToRGB(text))));
}

// Counts the window's columns by asking for column 0, 1, 2 and so on until one fails. Existing
// columns are overwritten and new ones inserted, then surplus columns are deleted from the highest
// index down so the lower indexes stay valid: with 3 in the window and 2 in the collection,
// columns 0 and 1 are set and column 2 deleted.
void TCustomListView::UpdateColumns() {
  if (!FHandle) return;
  FSyncingColumns = true;
  int had = 0;
  while (true) {
    LVCOLUMN probe;
    probe.mask = LVCF_WIDTH;
    if (!SendMessage(FHandle, LVM_GETCOLUMN, static_cast<WPARAM>(had), reinterpret_cast<LPARAM>(&probe))) break;
    ++had;
  }
  // Indexed by TAlignment: left, right, center.
  static const int aligns[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* c = FColumns->Items(i);
    LVCOLUMN lc;
    lc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_IMAGE | LVCF_SUBITEM;
    // A local copy supplies the writable buffer pszText needs.
    String caption = c->FCaption;
    lc.pszText = caption.data();
    lc.cx = c->FWidth;
    lc.fmt = aligns[c->FAlignment] | (c->FImageIndex >= 0 ? LVCFMT_IMAGE : 0);
    lc.iImage = c->FImageIndex;
    lc.iSubItem = i;
    SendMessage(FHandle, i < had ? LVM_SETCOLUMN : LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lc));
  }
  for (int i = had - 1; i >= FColumns->Count(); --i) SendMessage(FHandle, LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
  FSyncingColumns = false;
}

// Does nothing without a window or with owner data. The state image follows the same encoding as
// SetChecked and SetStateIndex: 2 or 1 with checkboxes, otherwise StateIndex + 1 clamped to 0..15,
// and 0 when the index is negative. Sub-items follow, since the insert carries only column 0.
void TCustomListView::InsertWindowItem(int Index) {
  if (!FHandle || FOwnerData) return;
  TListItem* it = FItems->FItems[static_cast<size_t>(Index)];
  LVITEM lv;
  lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT | LVIF_STATE;
  lv.iItem = Index;
  lv.pszText = it->FCaption.data();
  lv.iImage = it->FImageIndex;
  lv.iIndent = it->FIndent;
  lv.lParam = reinterpret_cast<LPARAM>(it);
  lv.stateMask = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK;
  lv.state = FCheckboxes ? INDEXTOSTATEIMAGEMASK(it->FChecked ? 2 : 1)
                         : it->FStateIndex >= 0 ? INDEXTOSTATEIMAGEMASK(static_cast<UINT>(std::clamp(it->FStateIndex + 1, 0, 15))) : 0u;
  lv.state |= it->OverlayState();
  SendMessage(FHandle, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&lv));
  it->PushSubItems();
}

// Font, extended style, image lists, colours and columns are set before any row exists. With owner
// data only the row count is given; rows are asked for later through LVN_GETDISPINFO.
void TCustomListView::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ListExStyle()));
  if (FLargeImages) SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(FLargeImages->Handle()));
  if (FSmallImages) SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(FSmallImages->Handle()));
  if (FStateImages) SendMessage(FHandle, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  UpdateColors();
  UpdateColumns();
  if (FOwnerData) {
    SendMessage(FHandle, LVM_SETITEMCOUNT, static_cast<WPARAM>(FItems->FCount), 0);
    return;
  }
  // The items, and what was selected, focused and checked while there was no window.
  SendMessage(FHandle, WM_SETREDRAW, 0, 0);
  for (size_t i = 0; i < FItems->FItems.size(); ++i) InsertWindowItem(static_cast<int>(i));
  // Selection and focus go in a second pass, once every row exists; items with neither are
  // skipped.
  for (size_t i = 0; i < FItems->FItems.size(); ++i) {
    TListItem* it = FItems->FItems[i];
    UINT state = (it->FSelected ? LVIS_SELECTED : 0u) | (it->FFocused ? LVIS_FOCUSED : 0u);
    if (state) it->SetWindowState(state, LVIS_SELECTED | LVIS_FOCUSED);
  }
  SendMessage(FHandle, WM_SETREDRAW, 1, 0);
}

// Before the window goes, each item's selection, focus and check are copied into its fields for
// the next window or for use without one; the hints are set first so each Index() call is a direct
// hit.
void TCustomListView::DestroyWnd() {
  if (!FOwnerData && FItems) {
    for (size_t i = 0; i < FItems->FItems.size(); ++i) {
      TListItem* it = FItems->FItems[i];
      it->FIndexHint = static_cast<int>(i);
      UINT s = it->WindowState(LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
      it->FSelected = s & LVIS_SELECTED;
      it->FFocused = s & LVIS_FOCUSED;
      it->FChecked = ((s & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }
  }
  // The window's items go without telling: the control keeps them.
  for (int i = 0; FItems && !FOwnerData && i < static_cast<int>(FItems->FItems.size()); ++i) {
    LVITEM lv;
    lv.mask = LVIF_PARAM;
    lv.iItem = i;
    lv.lParam = 0;
    SendMessage(FHandle, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&lv));
  }
  inherited::DestroyWnd();
}

// Returns null for any index outside the items, for example -1 when LVM_GETNEXTITEM finds nothing.
TListItem* TCustomListView::ItemOfIndex(int Index) {
  if (FOwnerData) return Index >= 0 && Index < FItems->FCount ? OwnerDataItem(Index) : nullptr;
  if (Index < 0 || Index >= static_cast<int>(FItems->FItems.size())) return nullptr;
  TListItem* it = FItems->FItems[static_cast<size_t>(Index)];
  it->FIndexHint = Index;
  return it;
}

// The same row asked for again gets the same temporary item; another row replaces it, destroying
// the previous one. Null is returned if the control was destroyed during OnData.
TListItem* TCustomListView::OwnerDataItem(int Index) {
  if (FTempItem && FTempItem->FTempIndex == Index) return FTempItem.get();
  FTempItem = std::make_unique<TListItem>(FItems.get());
  FTempItem->FTempIndex = Index;
  TAliveGuard alive = AliveGuard();
  if (OnData) OnData(this, FTempItem.get());
  return alive ? FTempItem.get() : nullptr;
}

// Marking the item as deleting makes Index() return -1 and InWindow() false, so later calls on it
// leave the window alone; the item is handed to FRetired with whether a message is in progress,
// and FreeAll frees it.
void TCustomListView::ItemGone(TListItem* Item) {
  if (!Item || Item->FDeleting) return;
  Item->FDeleting = true;
  FRetired.Retire(Item, InMessage());
}

// The temporary owner-data item survives CN_NOTIFY so an item obtained in a notification stays
// valid until another message is done.
void TCustomListView::MessagesDone(UINT Msg) {
  // Items deleted while the message was at work go now; the next round of requests fetches owner
  // data afresh.
  FRetired.FreeAll();
  if (FTempItem && Msg != CN_NOTIFY) FTempItem.reset();
}

// After the window sorts its rows, FItems is rebuilt in the window's order from each row's lParam;
// a row with no item leaves that slot as it was.
void TCustomListView::ReorderFromWindow() {
  if (!FHandle || FOwnerData) return;
  auto& items = FItems->FItems;
  for (size_t i = 0; i < items.size(); ++i) {
    LVITEM lv;
    lv.mask = LVIF_PARAM;
    lv.iItem = static_cast<int>(i);
    SendMessage(FHandle, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&lv));
    if (auto* it = reinterpret_cast<TListItem*>(lv.lParam)) {
      items[i] = it;
      it->FIndexHint = static_cast<int>(i);
    }
  }
}

// ---- settings -----------------------------------------------------------------------------------

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (FViewStyle == Value) return;
  // The report's column widths dragged by the user stay.
  if (FHandle && FViewStyle == vsReport)
    for (int i = 0; i < FColumns->Count(); ++i) FColumns->Items(i)->FWidth = FColumns->Items(i)->Width();
  FViewStyle = Value;
  UpdateListStyle();
}

// Clearing happens in the old mode, so the owned items are removed (or the count zeroed) before
// the mode changes; a new window is needed because the owner-data style cannot be changed in
// place.
void TCustomListView::SetOwnerData(bool Value) {
  if (FOwnerData == Value) return;
  FItems->Clear();
  FOwnerData = Value;
  RecreateWnd();
}

void TCustomListView::SetCheckboxes(bool Value) {
  if (FCheckboxes == Value) return;
  FCheckboxes = Value;
  UpdateListStyle();
}

void TCustomListView::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  UpdateListStyle();
}

void TCustomListView::SetGridLines(bool Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  UpdateListStyle();
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  UpdateListStyle();
}

void TCustomListView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  UpdateListStyle();
  Invalidate();
}

void TCustomListView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateListStyle();
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  if (FShowColumnHeaders == Value) return;
  FShowColumnHeaders = Value;
  UpdateListStyle();
}

void TCustomListView::SetColumnClick(bool Value) {
  if (FColumnClick == Value) return;
  FColumnClick = Value;
  UpdateListStyle();
}

// Sorts once when a sort type is chosen; going back to stNone keeps the current order.
void TCustomListView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  if (Value != stNone) AlphaSort();
}

// Any border other than bsNone is stored as bsSingle; the border comes from CreateParams, so the
// window is recreated.
void TCustomListView::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomListView::SetDoubleBuffered(bool Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  UpdateListStyle();
}

void TCustomListView::SetLargeImages(TCustomImageList* Value) {
  // The image list is sent to a live window only when ChangeImages returns true.
  if (ChangeImages(FLargeImages, Value)) SendToWindow(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(HandleOf(Value)));
}

void TCustomListView::SetSmallImages(TCustomImageList* Value) {
  if (ChangeImages(FSmallImages, Value)) SendToWindow(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(HandleOf(Value)));
}

void TCustomListView::SetStateImages(TCustomImageList* Value) {
  if (ChangeImages(FStateImages, Value)) SendToWindow(LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(HandleOf(Value)));
}

// An image list being destroyed is detached first, so the window is not left using its handle.
void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

// Without a window this is the first item whose field is selected; with one, LVM_GETNEXTITEM from
// -1 gives the first selected row.
TListItem* TCustomListView::Selected() const {
  if (!FHandle) {
    for (TListItem* it : FItems->FItems)
      if (it->FSelected) return it;
    return nullptr;
  }
  int i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return const_cast<TCustomListView*>(this)->ItemOfIndex(i);
}

// Every selection is cleared first; a null item or an item of another list leaves nothing
// selected.
void TCustomListView::SetSelected(TListItem* Value) {
  ClearSelection();
  if (Value && Value->FOwner == FItems.get()) {
    Value->SetSelected(true);
    Value->SetFocused(true);
  }
}

TListItem* TCustomListView::ItemFocused() const {
  if (!FHandle) {
    for (TListItem* it : FItems->FItems)
      if (it->FFocused) return it;
    return nullptr;
  }
  int i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return const_cast<TCustomListView*>(this)->ItemOfIndex(i);
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  if (Value && Value->FOwner == FItems.get()) Value->SetFocused(true);
}

TListItem* TCustomListView::TopItem() const {
  if (!FHandle || FItems->Count() == 0) return nullptr;
  return const_cast<TCustomListView*>(this)->ItemOfIndex(static_cast<int>(SendMessage(FHandle, LVM_GETTOPINDEX, 0, 0)));
}

// Without a window this goes through Selected() and the item's position; with one it is the first
// selected row, -1 when none.
int TCustomListView::ItemIndex() const {
  if (!FHandle) {
    TListItem* s = Selected();
    return s ? s->Index() : -1;
  }
  return static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// An out-of-range index other than -1 raises before the selection is cleared; -1 only clears it.
void TCustomListView::SetItemIndex(int Value) {
  if (Value != -1) FItems->CheckIndex(Value);
  ClearSelection();
  if (Value < 0) return;
  LVITEM lv;
  lv.state = LVIS_SELECTED | LVIS_FOCUSED;
  lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(Value), reinterpret_cast<LPARAM>(&lv));
}

int TCustomListView::SelCount() const {
  if (!FHandle) return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](TListItem* i) { return i->FSelected; }));
  return static_cast<int>(SendMessage(FHandle, LVM_GETSELECTEDCOUNT, 0, 0));
}

int TCustomListView::VisibleRowCount() const { return FHandle ? static_cast<int>(SendMessage(FHandle, LVM_GETCOUNTPERPAGE, 0, 0)) : 0; }

// With a single-select list this does nothing; index -1 applies the state to every row.
void TCustomListView::SelectAll() {
  if (!FMultiSelect) return;
  LVITEM lv;
  lv.state = LVIS_SELECTED;
  lv.stateMask = LVIS_SELECTED;
  SendMessage(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&lv));
}

// Without a window only the fields are cleared; focus is kept in both cases.
void TCustomListView::ClearSelection() {
  if (!FHandle) {
    for (TListItem* it : FItems->FItems) it->FSelected = false;
    return;
  }
  LVITEM lv;
  lv.state = 0;
  lv.stateMask = LVIS_SELECTED;
  SendMessage(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&lv));
}

void TCustomListView::Scroll(int DX, int DY) { SendMessage(Handle(), LVM_SCROLL, static_cast<WPARAM>(DX), DY); }

TListItem* TCustomListView::GetItemAt(int X, int Y) const {
  if (!FHandle) return nullptr;
  LVHITTESTINFO info;
  info.pt = TPoint(X, Y);
  int i = static_cast<int>(SendMessage(FHandle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  return const_cast<TCustomListView*>(this)->ItemOfIndex(i);
}

// LVM_FINDITEM searches after the index given, so Inclusive passes StartIndex - 1: with StartIndex
// 0 and Inclusive, -1 makes the search start at row 0. No match gives -1 and so null.
TListItem* TCustomListView::FindCaption(int StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const {
  LVFINDINFO fi;
  fi.flags = LVFI_STRING | (Partial ? LVFI_PARTIAL : 0u) | (Wrap ? LVFI_WRAP : 0u);
  fi.psz = Value.c_str();
  int after = Inclusive ? StartIndex - 1 : StartIndex;
  int i = static_cast<int>(SendMessage(const_cast<TCustomListView*>(this)->Handle(), LVM_FINDITEM, static_cast<WPARAM>(after),
                                       reinterpret_cast<LPARAM>(&fi)));
  return const_cast<TCustomListView*>(this)->ItemOfIndex(i);
}

int TCustomListView::StringWidth(const String& S) const {
  return static_cast<int>(SendMessage(const_cast<TCustomListView*>(this)->Handle(), LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

bool TCustomListView::IsEditing() const { return FHandle && SendMessage(FHandle, LVM_GETEDITCONTROL, 0, 0) != 0; }

namespace {
struct TSortContext {
  TCustomListView* View;
  TLVCompare Proc;
  LPARAM Data;
};
}  // namespace

// Owner data cannot be sorted. With OnCompare, the view travels in the data argument and the
// handler's result orders the items; otherwise captions are compared with CompareText.
bool TCustomListView::AlphaSort() {
  if (FOwnerData) return false;
  if (OnCompare)
    return CustomSort(
        [](LPARAM a, LPARAM b, LPARAM data) {
          auto* view = reinterpret_cast<TCustomListView*>(data);
          int r = 0;
          view->OnCompare(view, reinterpret_cast<TListItem*>(a), reinterpret_cast<TListItem*>(b), 0, r);
          return r;
        },
        reinterpret_cast<LPARAM>(this));
  return CustomSort(
      [](LPARAM a, LPARAM b, LPARAM) {
        return CompareText(reinterpret_cast<TListItem*>(a)->Caption(), reinterpret_cast<TListItem*>(b)->Caption());
      },
      0);
}

// Both paths pass TListItem pointers to SortProc: the window's rows carry them in lParam, and the
// fallback passes the pointers from FItems, so one comparison works with and without a window.
// Without a window the sort is stable and a negative result means the first item goes first.
bool TCustomListView::CustomSort(TLVCompare SortProc, LPARAM Data) {
  if (FOwnerData || !SortProc) return false;
  if (FHandle) {
    SendMessage(FHandle, LVM_SORTITEMS, static_cast<WPARAM>(Data), reinterpret_cast<LPARAM>(SortProc));
    ReorderFromWindow();
    return true;
  }
  auto& items = FItems->FItems;
  std::stable_sort(items.begin(), items.end(), [&](TListItem* a, TListItem* b) {
    return SortProc(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b), Data) < 0;
  });
  return true;
}

// ---- notifications ------------------------------------------------------------------------------

LRESULT TCustomListView::CustomDraw(NMLVCUSTOMDRAW& Draw) {
  // Stages that are not about an item go to the shared handler, which asks for item notifications
  // only when an item handler is assigned.
  NMCUSTOMDRAW& cd = Draw.nmcd;
  TCustomDrawCanvas alive(this, FCanvas.get(), cd.hdc);
  if (!(cd.dwDrawStage & CDDS_ITEM))
    return ControlCustomDraw(this, cd, alive, OnCustomDraw, OnAdvancedCustomDraw,
                             OnCustomDrawItem || OnAdvancedCustomDrawItem || OnCustomDrawSubItem);
  TCustomDrawStage stage = CustomDrawStageOf(cd.dwDrawStage);
  // Fetching the item may run OnData, which may destroy the control, so alive is checked before
  // the item is used.
  TListItem* item = ItemOfIndex(static_cast<int>(cd.dwItemSpec));
  if (!alive) return CDRF_SKIPDEFAULT;
  if (!item) return CDRF_DODEFAULT;
  TCustomDrawState state = CustomDrawStateOf(cd.uItemState);
  bool defaultDraw = true;
  alive.TakeColors(Draw.clrText, Draw.clrTextBk, Color());
  if (cd.dwDrawStage & CDDS_SUBITEM) {
    if (OnCustomDrawSubItem) OnCustomDrawSubItem(this, item, Draw.iSubItem, state, defaultDraw);
    if (!alive) return CDRF_SKIPDEFAULT;
    return defaultDraw ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
  }
  // Stages other than pre-paint go only to the advanced item handler, and the window then draws as
  // usual.
  if (stage != cdPrePaint) {
    if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, item, state, stage, defaultDraw);
    return CDRF_DODEFAULT;
  }
  if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  if (alive && !item->Deleting() && OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, item, state, stage, defaultDraw);
  // Either handler may delete the item, destroy the control, or ask to draw nothing itself.
  if (!alive || item->Deleting() || !defaultDraw) return CDRF_SKIPDEFAULT;
  // The handler's colours and font draw the item.
  alive.GiveColors(Draw.clrText, Draw.clrTextBk);
  // The window font and colours the handlers chose are handed back; sub-item and post-paint
  // notifications are asked for only when a handler would receive them.
  LRESULT result = CDRF_NEWFONT;
  if (OnCustomDrawSubItem) result |= CDRF_NOTIFYSUBITEMDRAW;
  if (OnAdvancedCustomDrawItem) result |= CDRF_NOTIFYPOSTPAINT;
  alive.WindowFont();
  return result;
}

void TCustomListView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!hdr) return;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
  // The guard turns false when an event handler destroys the control; each case rechecks it before
  // touching the control again.
  TAliveGuard alive = AliveGuard();
  switch (hdr->code) {
    case LVN_ITEMCHANGING: {
      TListItem* it = ItemOfIndex(nm->iItem);
      bool allow = true;
      if (it && OnChanging) OnChanging(this, it, ctState, allow);
      // A result of 1 stops the change.
      Message.Result = allow ? 0 : 1;
      return;
    }
    case LVN_ITEMCHANGED: {
      TListItem* it = ItemOfIndex(nm->iItem);
      if (!it || !alive) return;
      // XOR of the new and old states gives the bits that changed; OnSelectItem fires only when
      // the selection bit did.
      if ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED && OnSelectItem) OnSelectItem(this, it, (nm->uNewState & LVIS_SELECTED) != 0);
      if (!alive || it->Deleting()) return;
      if ((nm->uNewState ^ nm->uOldState) & LVIS_STATEIMAGEMASK && FCheckboxes) {
        // The check is read from the new state image (2 is checked) and stored, so it survives the
        // window.
        it->FChecked = ((nm->uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
        if (OnItemChecked) OnItemChecked(this, it);
      }
      if (!alive || it->Deleting()) return;
      if (OnChange) OnChange(this, it, ctState);
      return;
    }
    case LVN_DELETEITEM: {
      // Owner-data rows have no items of their own to remove.
      if (FOwnerData) return;
      auto* it = reinterpret_cast<TListItem*>(nm->lParam);
      // Rows whose lParam DestroyWnd cleared, and items already retired, give -1 and are left
      // alone.
      int index = it ? it->Index() : -1;
      if (index < 0) return;
      if (OnDeletion) OnDeletion(this, it);
      // The position is read again because OnDeletion may have moved or removed the item.
      if (alive && it->Index() >= 0) FItems->Remove(it->Index());
      return;
    }
    case LVN_DELETEALLITEMS:
      Message.Result = OnDeletion ? 0 : 1;  // item by item only when someone listens
      return;
    case LVN_COLUMNCLICK:
      if (nm->iSubItem >= 0 && nm->iSubItem < FColumns->Count() && OnColumnClick) OnColumnClick(this, FColumns->Items(nm->iSubItem));
      return;
    // The window asks here for fields it does not hold, such as owner-data rows filled through
    // OnData.
    case LVN_GETDISPINFO: {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
      TListItem* it = ItemOfIndex(di->item.iItem);
      if (!it || !alive) return;
      LVITEM& v = di->item;
      if (v.iSubItem == 0) {
        if (v.mask & LVIF_TEXT) kvwgt::CopyTextOut(it->Caption(), v.pszText, static_cast<size_t>(std::max(v.cchTextMax, 0)), true);
        if (v.mask & LVIF_IMAGE) v.iImage = it->ImageIndex();
        if (v.mask & LVIF_INDENT) v.iIndent = it->Indent();
        // lParam is 0 because a temporary item is replaced on the next request and cannot be kept
        // by the window.
        if (v.mask & LVIF_PARAM) v.lParam = 0;
        if (v.mask & LVIF_STATE) {
          // Same state image encoding as InsertWindowItem: 2 or 1 with checkboxes, otherwise
          // StateIndex + 1 clamped to 0..15.
          UINT image = FCheckboxes ? (it->FChecked ? 2u : 1u) : static_cast<UINT>(std::clamp(it->StateIndex() + 1, 0, 15));
          v.state = INDEXTOSTATEIMAGEMASK(image) | it->OverlayState();
        }
      } else {
        int k = v.iSubItem - 1;
        // A column beyond the item's sub-items shows empty text and image -1.
        String s = k < it->SubItems()->Count() ? it->SubItems()->Strings(k) : String();
        if (v.mask & LVIF_TEXT) kvwgt::CopyTextOut(s, v.pszText, static_cast<size_t>(std::max(v.cchTextMax, 0)), true);
        if (v.mask & LVIF_IMAGE) v.iImage = k < static_cast<int>(it->FSubItemImages.size()) ? it->FSubItemImages[static_cast<size_t>(k)] : -1;
      }
      return;
    }
    case LVN_ODCACHEHINT: {
      auto* hint = reinterpret_cast<NMLVCACHEHINT*>(hdr);
      if (OnDataHint) OnDataHint(this, hint->iFrom, hint->iTo);
      return;
    }
    case LVN_ODFINDITEM: {
      auto* fi = reinterpret_cast<NMLVFINDITEM*>(hdr);
      int found = -1;
      // Searching by data wins over partial string, which wins over exact string.
      TItemFind kind = (fi->lvfi.flags & LVFI_PARAM) ? ifData : (fi->lvfi.flags & LVFI_PARTIAL) ? ifPartialString : ifExactString;
      if (OnDataFind)
        OnDataFind(this, kind, fi->lvfi.psz ? fi->lvfi.psz : "", fi->lvfi.pt, reinterpret_cast<void*>(fi->lvfi.lParam), fi->iStart, sdAll,
                   (fi->lvfi.flags & LVFI_WRAP) != 0, found);
      // The row found by OnDataFind is the result; -1 when none is found or no handler is set.
      Message.Result = found;
      return;
    }
    case LVN_BEGINLABELEDIT: {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
      TListItem* it = ItemOfIndex(di->item.iItem);
      // A read-only list refuses by default, but OnEditing may still allow or refuse; a result of
      // 1 cancels the edit.
      bool allow = !FReadOnly;
      if (it && OnEditing) OnEditing(this, it, allow);
      Message.Result = allow ? 0 : 1;
      return;
    }
    case LVN_ENDLABELEDIT: {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
      TListItem* it = ItemOfIndex(di->item.iItem);
      // Zero tells the window to drop its own text; SetCaption then stores the text, possibly
      // changed by OnEdited, and sends it to the row.
      Message.Result = 0;
      if (!it || !di->item.pszText) return;  // cancelled
      String s = di->item.pszText;
      if (OnEdited) OnEdited(this, it, s);
      // The handler may have deleted the item: only an item still there takes the text.
      if (alive && !it->Deleting()) it->SetCaption(s);
      return;
    }
    case NM_CUSTOMDRAW: Message.Result = CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(hdr)); return;
    case NM_CLICK: Click(); return;
    case NM_DBLCLK: DblClick(); return;
    default: return;
  }
}

void TCustomListView::Dispatch(TMessage& Message) {
  // Only CN_NOTIFY is handled here; every other message goes to the inherited dispatch.
  if (Message.Msg == CN_NOTIFY) CNNotify(Message);
  else inherited::Dispatch(Message);
}

}  // namespace kalvora
