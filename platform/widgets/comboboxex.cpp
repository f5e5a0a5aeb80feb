/*
 * Keeps the extended combo box's items in a collection (TComboExItems) and copies them into the
 * native window with CBEM_ messages. A change to one item's setting reaches TComboExItems::Update
 * with that item, and so UpdateItem sends one CBEM_SETITEM. Adding or removing an item goes to the
 * window at once through Notify, which sets FWindowInStep so that an Update with no item straight
 * after it does not rebuild the whole list. While the collection is in an update, Notify leaves
 * the window alone, and an Update with no item rebuilds it through UpdateItems. The captions are
 * also reachable as a TStrings (TComboExStrings), installed as the base class's items object, so
 * string-list code edits the collection.
 */
#include "platform/widgets/comboboxex.h"

#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

// The trailing value of each registration is the property's default, and it matches the field's
// initialiser in the header: -1 for the three image numbers and 0 for the indent.
KV_IMPLEMENT_CLASS(TComboExItem) {
  r.Prop("Caption", &TComboExItem::Caption, &TComboExItem::SetCaption);
  r.Prop("ImageIndex", &TComboExItem::ImageIndex, &TComboExItem::SetImageIndex, -1);
  r.Prop("SelectedImageIndex", &TComboExItem::SelectedImageIndex, &TComboExItem::SetSelectedImageIndex, -1);
  r.Prop("OverlayImageIndex", &TComboExItem::OverlayImageIndex, &TComboExItem::SetOverlayImageIndex, -1);
  r.Prop("Indent", &TComboExItem::Indent, &TComboExItem::SetIndent, 0);
}

KV_IMPLEMENT_CLASS(TComboExItems) {}

// Items is registered for code that reads it, but its Stored test (IsItemsStored) always answers
// false, so only ItemsEx carries the captions in a description.
KV_IMPLEMENT_CLASS(TCustomComboBoxEx) {
  r.Prop("ItemsEx", &TCustomComboBoxEx::ItemsEx, &TCustomComboBoxEx::SetItemsEx);
  r.Prop("Images", &TCustomComboBoxEx::Images, &TCustomComboBoxEx::SetImages);
  r.Prop("Style", &TCustomComboBoxEx::Style, &TCustomComboBoxEx::SetStyle, csExDropDown);
  r.Prop("StyleEx", &TCustomComboBoxEx::StyleEx, &TCustomComboBoxEx::SetStyleEx, TComboBoxExStyles{});
  r.Prop("Items", &TCustomComboBoxEx::Items, &TCustomComboBoxEx::SetItems);
  r.Stored("Items", &TCustomComboBoxEx::IsItemsStored);
}

KV_IMPLEMENT_CLASS(TComboBoxEx) {}

namespace {
// The captions of an extended combo box's items as strings.
class TComboExStrings : public TStrings {
public:
  // The adapter does not own the collection. The combo box holds both the collection and this
  // adapter, and the collection must outlive the adapter.
  explicit TComboExStrings(TComboExItems* Items) : FItems(Items) {}
  int Count() const override { return FItems->Count(); }
  String Get(int Index) const override { return FItems->Items(Index)->Caption(); }
  void Put(int Index, const String& S) override { FItems->Items(Index)->SetCaption(S); }
  // The item keeps its data as a plain pointer, and the object goes in and out through a cast. The
  // same pointer becomes the window item's lParam in WindowRecord.
  TObject* GetObject(int Index) const override { return static_cast<TObject*>(FItems->Items(Index)->Data()); }
  void PutObject(int Index, TObject* AObject) override { FItems->Items(Index)->SetData(AObject); }
  void Insert(int Index, const String& S) override {
    // Index may equal Count, which appends. Any index outside 0 .. Count goes to Error, and
    // nothing is inserted.
    if (Index < 0 || Index > Count()) Error("List index out of bounds", Index);
    FItems->Insert(Index)->SetCaption(S);
  }
  // Goes through AddItem with its default images (-1) and indent (0). The result is the item's
  // position in the collection, which is also its index in the window, because Notify inserts it
  // there.
  int AddObject(const String& S, TObject* AObject) override {
    TComboExItem* it = FItems->AddItem(S);
    it->SetData(AObject);
    return it->Index();
  }
  int Add(const String& S) override { return AddObject(S, nullptr); }
  void Delete(int Index) override { FItems->Delete(Index); }
  void Clear() override { FItems->Clear(); }

protected:
  // Maps the string list's update state onto the collection's, so a batch of string edits skips
  // the window until the collection's update ends.
  void SetUpdateState(bool Updating) override {
    if (Updating) FItems->BeginUpdate();
    else FItems->EndUpdate();
  }

private:
  TComboExItems* FItems;
};
}  // namespace

// ---- TComboExItem ---------------------------------------------------------------------------------

TComboExItem::TComboExItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Copies every field, including the data pointer (the same pointer, so both items point to one
// object), then calls Changed once, so the window gets one update for the whole copy. Any other
// source goes to the inherited Assign.
void TComboExItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TComboExItem*>(Source)) {
    FCaption = s->FCaption;
    FImageIndex = s->FImageIndex;
    FSelectedImageIndex = s->FSelectedImageIndex;
    FOverlayImageIndex = s->FOverlayImageIndex;
    FIndent = s->FIndent;
    FData = s->FData;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

// Each setter returns at once when the value is the same, so an unchanged value sends nothing to
// the window. Otherwise Changed(false) asks for an update of this item alone.
void TComboExItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TComboExItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TComboExItem::SetSelectedImageIndex(int Value) {
  if (FSelectedImageIndex == Value) return;
  FSelectedImageIndex = Value;
  Changed(false);
}

void TComboExItem::SetOverlayImageIndex(int Value) {
  if (FOverlayImageIndex == Value) return;
  FOverlayImageIndex = Value;
  Changed(false);
}

void TComboExItem::SetData(void* Value) {
  if (FData == Value) return;
  FData = Value;
  Changed(false);
}

void TComboExItem::SetIndent(int Value) {
  if (FIndent == Value) return;
  FIndent = Value;
  Changed(false);
}

// ---- TComboExItems ---------------------------------------------------------------------------------

TComboExItems::TComboExItems(TCustomComboBoxEx* Combo) : TCollectionOf<TComboExItem>(Combo), FCombo(Combo) {}

// Add raises cnAdded first, so the window gets an item with an empty caption. Each setter then
// sends its own CBEM_SETITEM unless its value is the default. Example: AddItem("A", 2) outside an
// update sends one CBEM_INSERTITEM, then an update for the caption and one for image 2. The other
// setters get -1, -1, 0 and null, which the item already holds, so they return early.
TComboExItem* TComboExItems::AddItem(const String& Caption, int ImageIndex, int SelectedImageIndex, int OverlayImageIndex,
                                     int Indent, void* Data) {
  // The window gets the new item as it comes, then each of its settings.
  TComboExItem* it = Add();
  it->SetCaption(Caption);
  it->SetImageIndex(ImageIndex);
  it->SetSelectedImageIndex(SelectedImageIndex);
  it->SetOverlayImageIndex(OverlayImageIndex);
  it->SetIndent(Indent);
  it->SetData(Data);
  return it;
}

// The inherited notification runs first. The window is then kept in step by position: on cnAdded
// the item already has its index in the collection, and on cnExtracting it still has it.
void TComboExItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  if (UpdateCount() > 0) return;  // the end of the update brings the window up to date
  // An item leaves the collection once (cnExtracting), whether deleted or freed on its own.
  if (Action == cnAdded) FCombo->InsertWindowItem(Item->Index());
  else if (Action == cnExtracting) FCombo->DeleteWindowItem(Item->Index());
  else return;
  // Marks that the window already holds this add or delete, so that an Update with no item right
  // after it skips the full rebuild.
  FCombo->FWindowInStep = true;
}

// A change to one item sends only that item. A change with no item rebuilds the window unless the
// last add or delete already reached it. The flag is cleared in every case, so it covers one step
// only.
void TComboExItems::Update(TCollectionItem* Item) {
  if (Item) FCombo->UpdateItem(Item->Index());
  else if (!FCombo->FWindowInStep) FCombo->UpdateItems();
  FCombo->FWindowInStep = false;
}

// ---- TCustomComboBoxEx -----------------------------------------------------------------------------

TCustomComboBoxEx::TCustomComboBoxEx(TComponent* AOwner)
    : TCustomComboBox(AOwner), FItemsEx(std::make_unique<TComboExItems>(this)) {
  // The base class's string items now read and write this collection through the adapter, so the
  // extended box has one store of items.
  SetItemsObject(std::make_unique<TComboExStrings>(FItemsEx.get()));
}

TCustomComboBoxEx::~TCustomComboBoxEx() = default;

// Switches the window class to the extended combo box. The sort and owner-draw bits that the base
// styles may set are cleared: the collection decides the order, and the window draws its items
// itself.
void TCustomComboBoxEx::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOXEX);
  Params.Style &= ~static_cast<DWORD>(CBS_SORT | CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
}

// The image list goes first, because the window sets its item and face heights from it. The style
// set then becomes CBES_EX_ flags, one by one. Sending them with wParam 0 replaces the window's
// whole extended style.
void TCustomComboBoxEx::CreateWnd() {
  inherited::CreateWnd();
  UpdateImages();
  DWORD ex = 0;
  if (FStyleEx.Contains(csExCaseSensitive)) ex |= CBES_EX_CASESENSITIVE;
  if (FStyleEx.Contains(csExNoEditImage)) ex |= CBES_EX_NOEDITIMAGE;
  if (FStyleEx.Contains(csExNoEditImageIndent)) ex |= CBES_EX_NOEDITIMAGEINDENT;
  if (FStyleEx.Contains(csExNoSizeLimit)) ex |= CBES_EX_NOSIZELIMIT;
  if (FStyleEx.Contains(csExPathWordBreakProc)) ex |= CBES_EX_PATHWORDBREAKPROC;
  SendMessage(FHandle, CBEM_SETEXTENDEDSTYLE, 0, ex);
}

// Rebuilds the window from the collection, then selects the index saved when the last window went.
// The index is used only if it is still in range: a saved 3 with two items selects nothing. It is
// reset to -1 so it applies once.
void TCustomComboBoxEx::ItemsToWindow() {
  UpdateItems();
  if (FSavedItemIndex >= 0 && FSavedItemIndex < FItemsEx->Count())
    SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FSavedItemIndex), 0);
  FSavedItemIndex = -1;
}

// Only the selection needs saving here; the items stay in the collection while there is no window.
void TCustomComboBoxEx::ItemsFromWindow() { FSavedItemIndex = ItemIndex(); }

// The window's record of an item (its text in Text, which must outlive the record).
static COMBOBOXEXITEM WindowRecord(const TComboExItem* It, int Index, String& Text) {
  // Text receives the caption, and pszText points into it. The caller's String must therefore stay
  // alive until the message is sent. The mask names every field, so the window's copy of the item
  // matches it in full.
  Text = It->Caption();
  COMBOBOXEXITEM ci;
  ci.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
  ci.iItem = Index;
  ci.pszText = Text.data();
  ci.iImage = It->ImageIndex();
  ci.iSelectedImage = It->SelectedImageIndex();
  ci.iOverlay = It->OverlayImageIndex();
  ci.iIndent = It->Indent();
  ci.lParam = reinterpret_cast<LPARAM>(It->Data());
  return ci;
}

// Without a window nothing is sent. ItemsToWindow sends every item once the window exists.
void TCustomComboBoxEx::InsertWindowItem(int Index) {
  if (!HandleAllocated()) return;
  String text;
  COMBOBOXEXITEM ci = WindowRecord(FItemsEx->Items(Index), Index, text);
  SendMessage(FHandle, CBEM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ci));
}

void TCustomComboBoxEx::DeleteWindowItem(int Index) {
  if (HandleAllocated()) SendMessage(FHandle, CBEM_DELETEITEM, static_cast<WPARAM>(Index), 0);
}

// Indices outside the collection, and a missing window, send nothing.
void TCustomComboBoxEx::UpdateItem(int Index) {
  if (!HandleAllocated() || Index < 0 || Index >= FItemsEx->Count()) return;
  String text;
  COMBOBOXEXITEM ci = WindowRecord(FItemsEx->Items(Index), Index, text);
  // Only what differs: setting the text again would touch the list.
  COMBOBOXEXITEM now;
  // Reads the window's current text back. When it equals the caption, CBEIF_TEXT is dropped,
  // because the window deletes and inserts the list string again for a new text. Example: a change
  // of ImageIndex alone keeps the string and the selection as they are. A caption of 1024
  // characters or more never compares equal, so its text is always sent again.
  char buffer[1024];
  now.mask = CBEIF_TEXT;
  now.iItem = Index;
  now.pszText = buffer;
  now.cchTextMax = sizeof(buffer);
  if (SendMessage(FHandle, CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(&now)) && text.size() < sizeof(buffer) && text == buffer)
    ci.mask &= ~static_cast<UINT>(CBEIF_TEXT);
  SendMessage(FHandle, CBEM_SETITEM, 0, reinterpret_cast<LPARAM>(&ci));
}

// Reads the selection before CB_RESETCONTENT clears it, and restores it only if it is still in
// range: with 4 selected and 3 items left, nothing is selected. Redraw is switched off around the
// refill, so the window paints once, after Invalidate.
void TCustomComboBoxEx::UpdateItems() {
  if (!HandleAllocated()) return;
  int index = ItemIndex();
  SendMessage(FHandle, WM_SETREDRAW, 0, 0);
  SendMessage(FHandle, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < FItemsEx->Count(); ++i) InsertWindowItem(i);
  if (index >= 0 && index < FItemsEx->Count()) SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(FHandle, WM_SETREDRAW, 1, 0);
  Invalidate();
}

// A null image list handle, when there is no Images, takes the images out of the window.
void TCustomComboBoxEx::UpdateImages() {
  if (HandleAllocated())
    SendMessage(FHandle, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages ? FImages->Handle() : nullptr));
}

// Moves the free notification from the old list to the new one, so Notification hears when the
// current list is destroyed and can drop the pointer.
void TCustomComboBoxEx::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateImages();
}

// Clears the pointer and the window's image list when the image list goes, so neither refers to a
// freed list.
void TCustomComboBoxEx::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateImages();
  }
}

// The extended styles map by position onto the first three base styles (csExSimple to csSimple,
// and so on). The inherited setter handles the window. The table relies on TComboBoxExStyle's
// order.
void TCustomComboBoxEx::SetStyle(TComboBoxExStyle Value) {
  if (FExStyle == Value) return;
  FExStyle = Value;
  static const TComboBoxStyle base[] = {csDropDown, csSimple, csDropDownList};
  inherited::SetStyle(base[Value]);
}

// The extended styles reach the window only in CreateWnd, so a change recreates the window.
void TCustomComboBoxEx::SetStyleEx(TComboBoxExStyles Value) {
  if (FStyleEx == Value) return;
  FStyleEx = Value;
  RecreateWnd();
}

}  // namespace kalvora
