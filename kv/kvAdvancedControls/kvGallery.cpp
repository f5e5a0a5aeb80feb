/*
 * Implements a grid gallery control that shows its items one page at a time in fixed-size cells. A
 * side strip holds an up/down pager and a drop-down button that opens a scrolling pop-up listing
 * every item. Item edits pass through TkvGalleryItems::Update into TkvGallery::ItemsChanged, which
 * clamps the shared indexes and rebuilds the layout. Geometry queries call CalcItemRects first, so
 * they always reflect the current size. The pop-up draws the same items through DrawGalleryCell
 * but keeps its own highlighted index and pixel scroll offset, and it commits back through
 * CloseUp. Handlers that may free the control are bracketed by AliveGuard checks.
 */
#include "kv/kvAdvancedControls/kvGallery.h"

#include <algorithm>

#include "kv/kvAdvancedControls/kvAdvancedItems.h"
#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvEvents.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvGalleryItem) {
  // Caption and ImageIndex are written through their setters, so every streamed or designer change
  // raises Changed and reaches the gallery.
  r.Prop("Caption", &TkvGalleryItem::Caption, &TkvGalleryItem::SetCaption);
  r.Prop("ImageIndex", &TkvGalleryItem::ImageIndex, &TkvGalleryItem::SetImageIndex, -1);
  r.Event("OnClick", &TkvGalleryItem::OnClick);
}

KV_IMPLEMENT_CLASS(TkvGalleryItems) {}
KV_IMPLEMENT_CLASS(TkvGalleryDropDownButton) {}
KV_IMPLEMENT_CLASS(TkvPopupGallery) {}

KV_IMPLEMENT_CLASS(TkvGallery) {
  // Items goes through SetItems, which copies the given collection into the gallery's own rather
  // than adopting the pointer.
  r.Prop("Items", &TkvGallery::Items, &TkvGallery::SetItems);
  r.Prop("Images", &TkvGallery::Images, &TkvGallery::SetImages);
  r.Prop("ItemWidth", &TkvGallery::ItemWidth, &TkvGallery::SetItemWidth, 45);
  r.Prop("ItemHeight", &TkvGallery::ItemHeight, &TkvGallery::SetItemHeight, 45);
  r.Prop("ItemLayout", &TkvGallery::ItemLayout, &TkvGallery::SetItemLayout, blGlyphTop);
  r.Prop("ItemMargin", &TkvGallery::ItemMargin, &TkvGallery::SetItemMargin, -1);
  r.Prop("ItemSpacing", &TkvGallery::ItemSpacing, &TkvGallery::SetItemSpacing, 1);
  r.Prop("ItemIndex", &TkvGallery::ItemIndex, &TkvGallery::SetItemIndex, -1);
  r.Prop("PopupMaxRowCount", &TkvGallery::PopupMaxRowCount, &TkvGallery::SetPopupMaxRowCount, 3);
  r.Prop("SelectionStyle", &TkvGallery::SelectionStyle, &TkvGallery::SetSelectionStyle, kvastStyled);
  r.Prop("SelectionGlow", &TkvGallery::SelectionGlow, &TkvGallery::SetSelectionGlow);
  r.Prop("ShowFocusRect", &TkvGallery::ShowFocusRect, &TkvGallery::SetShowFocusRect, true);
  r.Prop("TabStop", &TkvGallery::TabStop, &TkvGallery::SetTabStop, true);
  r.Event("OnDrawItem", &TkvGallery::OnDrawItem);
  r.Event("OnItemClick", &TkvGallery::OnItemClick);
}

namespace {

// The colour of a cell's caption when it is not drawn selected: the edit or check-box text
// colour of the background under a custom style that styles fonts, else the font's own.
TColor NormalTextColor(const TkvAdvancedCustomControl* Control, const TControl* FontOwner, TkvsCtrlState State) {
  if (IsCustomStyle() && FontOwner->StyleElements().Contains(seFont))
    return Control->BackgroundStyle() == kvbgsColor ? GetEditTextColor(State) : GetCheckBoxTextColor(State);
  if (State == kvsDisabled) return clGrayText;
  return FontOwner->Font()->Color();
}

}  // namespace

// ---- items --------------------------------------------------------------------------------

TkvGalleryItem::TkvGalleryItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Only the image index and caption are copied from another gallery item, followed by a single
// Changed. The OnClick handler is not copied, and any other source is passed on to the inherited
// Assign.
void TkvGalleryItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvGalleryItem*>(Source)) {
    FImageIndex = s->FImageIndex;
    FCaption = s->FCaption;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

// An item with an empty caption falls back to the inherited display name.
String TkvGalleryItem::DisplayName() const { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

void TkvGalleryItem::SetCaption(const String& Value) {
  // The equality check skips redundant Changed calls, each of which would otherwise trigger
  // ItemsChanged and a repaint.
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TkvGalleryItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

// The gallery can only be reached when the owning collection is a TkvGalleryItems. Otherwise this
// returns nullptr, and every query below answers an empty rect or false.
TkvGallery* TkvGalleryItem::Gallery() const {
  auto* items = dynamic_cast<TkvGalleryItems*>(Collection());
  return items ? items->Gallery() : nullptr;
}

TRect TkvGalleryItem::ItemRect() const {
  TkvGallery* g = Gallery();
  // The rect is empty whenever the item lies off the current page, because CellRect returns
  // TRect() for cells that are not visible.
  return g ? g->CellRect(Index()) : TRect();
}

bool TkvGalleryItem::IsVisible() const {
  TkvGallery* g = Gallery();
  return g && g->CellVisible(Index());
}

bool TkvGalleryItem::Active() const {
  TkvGallery* g = Gallery();
  return g && g->ItemIndex() == Index();
}

bool TkvGalleryItem::MouseIn() const {
  TkvGallery* g = Gallery();
  return g && g->HotItem() == Index();
}

TRect TkvGalleryItem::PopupItemRect() const {
  TkvGallery* g = Gallery();
  // The Popup queries read the pop-up's own grid, highlight, hover and scroll state, not the
  // gallery's.
  return g && g->PopupGallery() ? g->PopupGallery()->CellRect(Index()) : TRect();
}

bool TkvGalleryItem::PopupIsVisible() const {
  TkvGallery* g = Gallery();
  return g && g->PopupGallery() && g->PopupGallery()->CellVisible(Index());
}

bool TkvGalleryItem::PopupActive() const {
  TkvGallery* g = Gallery();
  return g && g->PopupGallery() && g->PopupGallery()->ItemIndex() == Index();
}

bool TkvGalleryItem::PopupMouseIn() const {
  TkvGallery* g = Gallery();
  return g && g->PopupGallery() && g->PopupGallery()->HotItem() == Index();
}

// FGallery is set once here, and every mutator below repaints through it.
TkvGalleryItems::TkvGalleryItems(TkvGallery* AGallery) : TCollectionOf<TkvGalleryItem>(AGallery), FGallery(AGallery) {}

TkvGalleryItem* TkvGalleryItems::Add() {
  TkvGalleryItem* item = TCollectionOf<TkvGalleryItem>::Add();
  // Adding, inserting, deleting and clearing repaint directly, while attribute edits on an item
  // arrive through Update.
  FGallery->RePaintControl();
  return item;
}

TkvGalleryItem* TkvGalleryItems::Insert(int Index) {
  TkvGalleryItem* item = TCollectionOf<TkvGalleryItem>::Insert(Index);
  FGallery->RePaintControl();
  return item;
}

void TkvGalleryItems::Delete(int Index) {
  TCollection::Delete(Index);
  FGallery->RePaintControl();
}

void TkvGalleryItems::Clear() {
  TCollection::Clear();
  FGallery->RePaintControl();
}

void TkvGalleryItems::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  // ItemsChanged clamps the hot cell and the page start to the new count and recomputes the grid.
  FGallery->ItemsChanged();
}

// ---- the drop-down button -------------------------------------------------------------------

TkvGalleryDropDownButton::TkvGalleryDropDownButton(TComponent* AOwner) : TkvButton(AOwner) {
  // The button is opaque and never takes focus or a tab stop, so a click leaves the focus where
  // DownButtonClick puts it: on the gallery.
  FTransparentBackground = false;
  SetCanFocused(false);
  SetTabStop(false);
}

void TkvGalleryDropDownButton::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  inherited::Draw(ACanvas, ACtrlState);
  // The arrow in the colour the caption took.
  DrawMoreArrow(ACanvas, TRect(2, 2, Width() - 2, Height() - 2), ACanvas->Font()->Color());
}

// ---- the gallery ----------------------------------------------------------------------------

TkvGallery::TkvGallery(TComponent* AOwner)
    : TkvAdvancedCustomControl(AOwner), FItems(std::make_unique<TkvGalleryItems>(this)) {
  // The default size is 250×100. The pop-up is created once, here, and reused for every opening.
  // Its FGallery back-pointer lets it read the items and layout settings.
  SetBounds(Left(), Top(), 250, 100);
  SetTabStop(true);
  CreateScrollPanel();
  FPopupGallery = new TkvPopupGallery(this);
  FPopupGallery->FGallery = this;
}

TkvGallery::~TkvGallery() {
  // The observer goes first, so its lambda, which captures this, cannot run during teardown.
  UnwatchForm();
  if (FPopupGallery) {
    // The links are cleared both ways before the free. The pop-up's destructor then skips
    // UnwatchForm, and Notification finds no pointer left to clear.
    TkvPopupGallery* popup = FPopupGallery;
    FPopupGallery = nullptr;
    popup->FGallery = nullptr;
    popup->Hide();
    Free(popup);
  }
  FreeScrollPanel();
  // The items go last. ItemsChanged returns early once FItems is null, which is why that check
  // exists.
  FItems.reset();
}

void TkvGallery::CreateScrollPanel() {
  // The strip is as wide as the system's horizontal scroll bar is tall. CalcItemRects removes the
  // same amount from the cell area.
  const int side = GetSystemMetrics(SM_CYHSCROLL);
  FScrollPanel = new TkvPanel(this);
  FScrollPanel->SetBorderStyle(kvpbsNone);
  FScrollPanel->SetShowCaption(false);
  FScrollPanel->SetBounds(0, 0, side, Height());
  FScrollPanel->SetParent(this);
  FDownButton = new TkvGalleryDropDownButton(FScrollPanel);
  FDownButton->SetCaption("");
  // The drop-down button is docked at the bottom and is five pixels taller than it is wide. The
  // up/down control fills whatever height remains.
  FDownButton->SetBounds(0, 0, side, side + 5);
  FDownButton->SetAlign(alBottom);
  FDownButton->SetParent(FScrollPanel);
  FDownButton->OnClick = TNotifyEvent(this, &TkvGallery::DownButtonClick);
  FUpDown = new TUpDown(FScrollPanel);
  FUpDown->SetOrientation(udVertical);
  FUpDown->SetAlign(alClient);
  FUpDown->SetParent(FScrollPanel);
  FUpDown->OnClick = TUDClickEvent(this, &TkvGallery::UpDownClick);
  // This places the strip along the content edge now. Resize and Loaded place it again once the
  // real bounds are known.
  AdjustScrollPanel();
}

void TkvGallery::FreeScrollPanel() {
  if (!FScrollPanel) return;
  TkvPanel* panel = FScrollPanel;
  // The fields are nulled before the free, so nothing can reach the panel or its buttons while it
  // is being destroyed.
  FScrollPanel = nullptr;
  FUpDown = nullptr;
  FDownButton = nullptr;
  Free(panel);  // the two buttons are its children
}

void TkvGallery::AdjustScrollPanel() {
  if (!FScrollPanel) return;
  TRect R;
  GetContentRect(R);
  const int w = GetSystemMetrics(SM_CYHSCROLL);
  // In right-to-left mode the strip sits at the left, otherwise at the right, matching the side
  // CalcItemRects takes from the cells.
  const int x = BiDiMode() == bdRightToLeft ? R.Left : R.Right - w;
  // The height is clamped at 0 when borders leave no content height.
  FScrollPanel->SetBounds(x, R.Top, w, std::max(R.Height(), 0));
}

void TkvGallery::SetItems(TkvGalleryItems* Value) {
  FItems->Assign(Value);
  RePaintControl();
}

void TkvGallery::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // Free notifications are paired with FImages, so Notification clears the pointer when the image
  // list is destroyed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  RePaintControl();
}

void TkvGallery::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    RePaintControl();
  }
  // The pop-up and the scroll panel are also dropped here if something else frees them, so no
  // dangling pointers remain.
  if (AComponent == FPopupGallery) FPopupGallery = nullptr;
  if (AComponent == FScrollPanel) {
    FScrollPanel = nullptr;
    FUpDown = nullptr;
    FDownButton = nullptr;
  }
}

void TkvGallery::SetItemWidth(int Value) {
  // Values below 1 are ignored. This keeps the divisions in CalcItemRects, ItemAtPos and the
  // pop-up's layout free of division by zero.
  if (Value < 1 || FItemWidth == Value) return;
  FItemWidth = Value;
  CalcItemRects();
  RePaintControl();
}

void TkvGallery::SetItemHeight(int Value) {
  if (Value < 1 || FItemHeight == Value) return;
  FItemHeight = Value;
  CalcItemRects();
  RePaintControl();
}

void TkvGallery::SetItemLayout(TButtonLayout Value) {
  if (FItemLayout == Value) return;
  FItemLayout = Value;
  RePaintControl();
}

void TkvGallery::SetItemMargin(int Value) {
  if (FItemMargin == Value) return;
  FItemMargin = Value;
  RePaintControl();
}

void TkvGallery::SetItemSpacing(int Value) {
  if (FItemSpacing == Value) return;
  FItemSpacing = Value;
  RePaintControl();
}

void TkvGallery::ItemsChanged() {
  if (!FItems) return;  // the items are going with the gallery
  const int n = FItems->Count();
  // A hot cell beyond the new count is cleared.
  if (FMouseInItem >= n) FMouseInItem = -1;
  // The page start is kept in [0, n-1]. For example, with start 20, deleting down to 15 items
  // moves the start to 14.
  if (n == 0) FStartIndex = 0;
  else if (FStartIndex >= n) FStartIndex = n - 1;
  CalcItemRects();
  RePaintControl();
  // An open pop-up is patched as well: its highlight and hover are clamped, and its scroll range
  // is refreshed for the new row count.
  if (FPopupGallery && FPopupGallery->IsOpen()) {
    if (FPopupGallery->FItemIndex >= n) FPopupGallery->FItemIndex = -1;
    if (FPopupGallery->FMouseInItem >= n) FPopupGallery->FMouseInItem = -1;
    FPopupGallery->RePaintControl();
    FPopupGallery->UpdateScrollInfo();
  }
}

// ---- layout -------------------------------------------------------------------------------

void TkvGallery::CalcItemRects() {
  // The cells take the content rect minus the strip. Rows and columns are floored divisions, each
  // at least 1. For example, 250×100 content with a 17-pixel strip and 45×45 items gives 233/45 =
  // 5 columns and 100/45 = 2 rows, so a page of 10.
  TRect R;
  GetContentRect(R);
  const int strip = GetSystemMetrics(SM_CYHSCROLL);
  if (BiDiMode() == bdRightToLeft) R.Left += strip;
  else R.Right -= strip;
  FItemsRect = R;
  const int n = FItems ? FItems->Count() : 0;
  // With no items the page is 0, but the grid stays 1×1 so later divisions by FColCount remain
  // defined.
  if (n == 0) {
    FItemsInPage = 0;
    FRowCount = FColCount = 1;
  } else {
    FRowCount = std::max(R.Height() / FItemHeight, 1);
    FColCount = std::max(R.Width() / FItemWidth, 1);
    FItemsInPage = FRowCount * FColCount;
  }
  // Paging is needed only when the items exceed the page. With 8 items and a 10-cell page, both
  // the pager and the drop-down button are disabled.
  const bool paging = n > 0 && FItemsInPage < n;
  if (FUpDown) {
    if (n > 0) {
      // A range of -n..n, together with UpDownClick resetting the position to 0, leaves room on
      // both sides for any click.
      FUpDown->SetMin(-n);
      FUpDown->SetMax(n);
    }
    FUpDown->SetEnabled(paging);
  }
  if (FDownButton) FDownButton->SetEnabled(paging);
}

// Cells are laid out row-major from the page start. With start 10, 5 columns and index 17: k = 7,
// column 2, row 1, giving an offset of (90, 45) for 45-pixel cells.
TRect TkvGallery::CellRect(int Index) {
  if (!CellVisible(Index)) return TRect();
  const int k = Index - FStartIndex;
  const int x = FItemsRect.Left + (k % FColCount) * FItemWidth;
  const int y = FItemsRect.Top + (k / FColCount) * FItemHeight;
  return TRect(x, y, x + FItemWidth, y + FItemHeight);
}

bool TkvGallery::CellVisible(int Index) {
  CalcItemRects();
  // This recomputes the layout on every call and requires FItems to exist.
  return Index >= FStartIndex && Index < FStartIndex + FItemsInPage && Index < FItems->Count();
}

int TkvGallery::ItemAtPos(int X, int Y) {
  CalcItemRects();
  // No page, or a point outside the cell area, yields -1.
  if (FItemsInPage == 0 || !FItemsRect.Contains(TPoint(X, Y))) return -1;
  const int col = (X - FItemsRect.Left) / FItemWidth, row = (Y - FItemsRect.Top) / FItemHeight;
  // A leftover sliver narrower than a cell is not a cell. With 233 pixels and 45-pixel items, an
  // offset of 230 gives column 5, which is ≥ 5, so -1.
  if (col >= FColCount || row >= FRowCount) return -1;
  const int i = FStartIndex + row * FColCount + col;
  // Empty cells past the last item on the final page also yield -1.
  return i < FItems->Count() ? i : -1;
}

void TkvGallery::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  // All four values are zero. The gallery scrolls by FStartIndex and the strip, not by a scroll
  // range.
  AMin = AMax = APage = APosition = 0;
}

void TkvGallery::ScrollPage(bool Forward) {
  CalcItemRects();
  TAliveGuard alive = AliveGuard();
  // Focus is taken first. SetFocus can run handlers that free the gallery, which is why the guard
  // is checked before any field is touched.
  if (CanFocus() && !Focused() && !ComponentState().Contains(csDesigning)) SetFocus();
  if (!alive) return;
  const int n = FItems->Count();
  if (n == 0 || FItemsInPage == 0) return;
  const int old = FStartIndex;
  if (Forward) {
    // Forward paging stops once the page already shows the last item. With 23 items and a page of
    // 10, start 10 moves to 20 (showing 20..22); from 20, 29 ≥ 22, so nothing happens.
    if (FStartIndex + FItemsInPage - 1 >= n - 1) return;
    FStartIndex = std::min(FStartIndex + FItemsInPage, n - 1);
  } else {
    // Backward paging stops at 0, so a start of 4 left by a resize moves to 0, not to -6.
    FStartIndex = std::max(0, FStartIndex - FItemsInPage);
  }
  if (FStartIndex != old) RePaintControl();
}

// The start moves by whole pages relative to the current start, so page boundaries stay where
// paging put them.
void TkvGallery::ScrollToItem(int Index) {
  CalcItemRects();
  const int n = FItems->Count();
  if (n == 0 || FItemsInPage == 0 || Index < 0 || Index >= n) return;
  const int page = FItemsInPage;
  if (Index < FStartIndex) {
    // Back by whole pages until the page holds it, stopping at 0.
    const int steps = (FStartIndex - Index + page - 1) / page;
    FStartIndex = std::max(0, FStartIndex - steps * page);
    RePaintControl();
  } else if (Index >= FStartIndex + page) {
    // Forward by whole pages: the first start whose page holds it (a valid index, as it is at
    // most Index).
    const int steps = (Index - FStartIndex - page + 1 + page - 1) / page;
    FStartIndex += steps * page;
    RePaintControl();
  }
}

void TkvGallery::Resize() {
  // The inherited Resize may run user handlers, so the rest runs only if the gallery survived.
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  if (!alive) return;
  const int old = FItemsInPage;
  CalcItemRects();
  const int n = FItems->Count();
  if (FItemsInPage > old && n > 0) {
    // A larger page grows backwards, so the end stays in view instead of empty cells.
    FStartIndex = std::min(n - 1, std::max(0, FStartIndex + old - FItemsInPage));
    RePaintControl();
  }
  AdjustScrollPanel();
}

void TkvGallery::Loaded() {
  inherited::Loaded();
  // The bounds read from the description reach the strip and the page now.
  AdjustScrollPanel();
  CalcItemRects();
  // During loading, SetItemIndex only stored the index, so it is brought into view here without
  // firing any click events.
  if (FItemIndex != -1) ScrollToItem(FItemIndex);
}

// ---- selection ------------------------------------------------------------------------------

void TkvGallery::SetItemIndex(int Value) {
  // Every negative value becomes -1. Values at or past the count are not clamped: Select stores
  // them, but ScrollToItem ignores them and no events fire.
  if (Value < 0) Value = -1;
  if (FItemIndex == Value) return;
  // While loading, the index is only stored, with no repaint, scroll or events, because the items
  // may not be read yet.
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  Select(Value);
}

// The order is: store, repaint, bring into view, then the item's OnClick followed by the gallery's
// OnItemClick. MouseUp calls this directly, so clicking the already selected cell fires the events
// again.
void TkvGallery::Select(int Value) {
  FItemIndex = Value;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (Value < 0 || !alive) return;
  ScrollToItem(Value);
  // No events fire for an out-of-range index, at design time or while loading.
  if (Value >= FItems->Count() || ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading))
    return;
  // Either handler may free the item or the gallery: each runs from a copy.
  CallDetached(FItems->Items(Value)->OnClick, this);
  // The gallery's event runs only if the item's handler left the gallery alive.
  if (alive) CallDetached(OnItemClick, this);
}

// This moves the selection with no scroll and no events. It is used while the mouse is pressed or
// dragged; the release goes through Select.
void TkvGallery::SelectQuietly(int Index) {
  if (FItemIndex == Index) return;
  FItemIndex = Index;
  RePaintControl();
}

void TkvGallery::SetHot(int Index) {
  // Repainting happens only when the hot cell actually changes, since every mouse move calls this.
  if (FMouseInItem == Index) return;
  FMouseInItem = Index;
  RePaintControl();
}

// ---- the pop-up -----------------------------------------------------------------------------

bool TkvGallery::PopupVisible() const { return FPopupGallery && FPopupGallery->IsOpen(); }

void TkvGallery::ShowPopup() {
  // The pop-up opens only when it exists, is closed, items exist and the gallery has a window;
  // ClientToScreen and the monitor lookup need that window.
  if (!FPopupGallery || PopupVisible() || FItems->Count() == 0 || !HandleAllocated()) return;
  CalcItemRects();
  TkvPopupGallery* popup = FPopupGallery;
  const TPoint origin = ClientToScreen(TPoint(0, 0));
  // The scroll offset is reset before the layout, so ScrollToItem measures from the top.
  popup->FScrollOffset = 0;
  // Wallpaper, selection look, colour, font, bidi mode and style elements are copied on every
  // opening, so the pop-up follows the gallery's current settings.
  popup->SetWallpapers(Wallpapers());
  popup->SetWallpaperIndex(WallpaperIndex());
  popup->SetSelectionStyle(SelectionStyle());
  popup->SelectionGlow()->Assign(SelectionGlow());
  popup->SetColor(Color());
  popup->Font()->Assign(Font());
  popup->SetBiDiMode(BiDiMode());
  popup->SetStyleElements(StyleElements());
  // As many rows as the items fill (no extra row at an exact multiple), at most the cap.
  const int n = FItems->Count();
  // This is a ceiling division capped at the row limit. 23 items in 5 columns need 5 rows, capped
  // at 3 by default, while 10 items need exactly 2. The cap is raised to at least 1.
  const int rows = std::clamp((n + FColCount - 1) / FColCount, 1, std::max(FPopupMaxRowCount, 1));
  TRect content;
  GetContentRect(content);
  // The height is the rows plus the gallery's own border allowance (total minus content height),
  // but never less than the gallery. Three 45-pixel rows give 135 plus that allowance.
  const int h = std::max(rows * FItemHeight + (Height() - content.Height()), Height());
  popup->SetBounds(popup->Left(), popup->Top(), Width(), h);
  popup->CalcItemRects();
  popup->FItemIndex = FItemIndex >= 0 && FItemIndex < n ? FItemIndex : -1;
  // Inside the work area of the gallery's monitor.
  TRect work = Screen->WorkAreaRect();
  // The monitor's work area is preferred; the whole screen's work area is used when no monitor is
  // found.
  if (TMonitor* m = Screen->MonitorFromWindow(Handle())) work = m->WorkareaRect();
  TPoint at = origin;
  // The pop-up shifts up or left to fit. The top and left clamps that follow win, so on a
  // too-small area its top-left corner stays on screen.
  if (at.Y + h > work.Bottom) at.Y = work.Bottom - h;
  if (at.X + Width() > work.Right) at.X = work.Right - Width();
  at.X = std::max(at.X, work.Left);
  at.Y = std::max(at.Y, work.Top);
  popup->Show(at);
  // The selection is scrolled into view only after Show, once the window exists at its final size.
  if (popup->FItemIndex >= 0) popup->ScrollToItem(popup->FItemIndex);
  WatchForm();
}

void TkvGallery::HidePopup() {
  UnwatchForm();
  if (FPopupGallery) FPopupGallery->Hide();
}

void TkvGallery::WatchForm() {
  // What closes the pop-up without reaching the gallery: its form moving, sizing or going
  // inactive, the application losing the activation. Noted here, acted on after the change.
  FWatchedForm = GetAncestor(Handle(), GA_ROOT);
  if (FObserverId) return;
  FObserverId = AddWindowMessageObserver([this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM) {
    if (!PopupVisible()) return;
    bool close = false;
    switch (Msg) {
      case WM_MOVE:
      case WM_SIZE: close = Wnd == FWatchedForm; break;
      case WM_ACTIVATE: close = Wnd == FWatchedForm && LOWORD(WParam) == WA_INACTIVE; break;
      // A WParam of 0 means the application is being deactivated.
      case WM_ACTIVATEAPP: close = WParam == 0; break;
      default: break;
    }
    // The close is posted because the popup needs a window to receive it. Its Dispatch ignores the
    // message if the pop-up has already closed.
    if (close && FPopupGallery->HandleAllocated()) PostMessage(FPopupGallery->Handle(), CM_GALLERYPOPUPCLOSE, 0, 0);
  });
}

void TkvGallery::UnwatchForm() {
  // This is idempotent. HidePopup and both destructors call it.
  if (!FObserverId) return;
  RemoveWindowMessageObserver(FObserverId);
  FObserverId = 0;
  FWatchedForm = nullptr;
}

void TkvGallery::UpDownClick(TObject*, TUDBtnType Button) {
  TAliveGuard alive = AliveGuard();
  // The up arrow pages back, the down arrow forward.
  ScrollPage(Button == btPrev);
  // The position goes back to the middle, so that the range's ends never stop a click.
  if (alive && FUpDown) FUpDown->SetPosition(0);
}

void TkvGallery::DownButtonClick(TObject*) {
  TAliveGuard alive = AliveGuard();
  // Focus is taken first so that keys reach the open pop-up through the gallery's KeyDown.
  // SetFocus may free the gallery, hence the guard.
  if (CanFocus() && !Focused()) SetFocus();
  if (alive) ShowPopup();
}

// ---- input ----------------------------------------------------------------------------------

void TkvGallery::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  if (PopupVisible()) {
    // The pop-up takes every key while it is open.
    const WORD k = Key;
    // Key is cleared before forwarding, so the inherited handling never sees keys meant for the
    // pop-up.
    Key = 0;
    FPopupGallery->HandleKey(k);
    return;
  }
  // The inherited handler runs first. If OnKeyDown sets Key to 0, the switch falls to default and
  // does nothing.
  inherited::KeyDown(Key, Shift);
  if (!alive) return;
  CalcItemRects();
  const int n = FItems->Count();
  const int sel = FItemIndex;
  const int C = FColCount;
  const int last = n - 1;
  // Arrows move from the selection only while it is on the page. Otherwise they jump into the
  // visible page.
  const bool onPage = sel >= FStartIndex && sel < FStartIndex + FItemsInPage;
  const int pageLast = std::min(FStartIndex + FItemsInPage - 1, last);
  const bool alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_PRIOR: ScrollPage(false); break;
    case VK_NEXT: ScrollPage(true); break;
    case VK_LEFT: {
      if (sel < 0) break;
      // From a visible selection, Left steps back one item; Select's ScrollToItem follows onto the
      // previous page. From an off-page selection it jumps to the page's last cell.
      const int target = onPage ? sel - 1 : pageLast;
      if (target >= 0 && target < n) SetItemIndex(target);
      break;
    }
    case VK_RIGHT: {
      if (alt) {
        ShowPopup();
        break;
      }
      // With no selection Right goes to 0; from a visible one it goes to the next item; otherwise
      // to the page's first cell.
      const int target = sel < 0 ? 0 : (onPage ? sel + 1 : FStartIndex);
      if (target >= 0 && target < n) SetItemIndex(target);
      break;
    }
    case VK_UP: {
      if (n == 0) break;
      // Up moves one row, clamped to 0: selection 7 with 5 columns goes to 2, and 3 goes to 0.
      // With no selection or an off-page one, it goes to the page's last cell.
      const int target = std::max(sel >= 0 && onPage ? sel - C : pageLast, 0);
      if (target != sel) SetItemIndex(target);
      break;
    }
    case VK_DOWN: {
      if (alt) {
        ShowPopup();
        break;
      }
      if (n == 0) break;
      // Down moves one row, clamped to the last item: selection 19 with 5 columns and 23 items
      // goes to 22. Otherwise it goes to the page's first cell.
      const int target = std::min(sel >= 0 && onPage ? sel + C : FStartIndex, last);
      if (target != sel) SetItemIndex(target);
      break;
    }
    default: return;
  }
  // Only handled keys are consumed; the default case returns with Key intact.
  Key = 0;
}

void TkvGallery::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  // A press only marks the cell quietly and arms the release; clicks fire in MouseUp.
  if (!alive || Button != mbLeft) return;
  const int i = ItemAtPos(X, Y);
  if (i == -1) return;
  SelectQuietly(i);
  FMouseDown = true;
}

void TkvGallery::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  const int i = ItemAtPos(X, Y);
  SetHot(i);
  // While armed, dragging moves the quiet selection to the cell under the mouse.
  if (FMouseDown && i != -1) SelectQuietly(i);
}

void TkvGallery::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  // This reads and disarms in one step, so each press allows at most one click and a release off
  // any cell just disarms.
  const bool armed = std::exchange(FMouseDown, false);
  const int i = ItemAtPos(X, Y);
  // The release on a cell clicks it (again when it is the selected one).
  if (armed && i != -1) Select(i);
}

void TkvGallery::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Enter and Escape belong to the open pop-up, not to the form's default buttons.
      Message.Result = PopupVisible() ? DLGC_WANTARROWS | DLGC_WANTALLKEYS : DLGC_WANTARROWS;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The press first takes the focus; a press that could not take it is dropped.
      TAliveGuard alive = AliveGuard();
      // Design mode and controls that cannot focus skip the focus step and are dispatched as
      // usual.
      if (!Focused() && !ComponentState().Contains(csDesigning) && CanFocus()) {
        SetFocus();
        if (!alive || !Focused()) return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case WM_SETFOCUS: DispatchThen(Message, [this] { RePaintControl(); }); return;
    case WM_KILLFOCUS:
      DispatchThen(Message, [this] {
        HidePopup();
        RePaintControl();
      });
      return;
    case CM_CANCELMODE: {
      // A press elsewhere on the form; presses on the gallery, the pop-up or its bar keep it.
      TControl* sender = MessageSender(Message);
      const bool own = sender && (sender == this || sender == FPopupGallery ||
                                  (FPopupGallery && sender == FPopupGallery->VertScrollBar()));
      if (!own) HidePopup();
      inherited::Dispatch(Message);
      return;
    }
    case CM_MOUSELEAVE: DispatchThen(Message, [this] { SetHot(-1); }); return;
    case CM_BIDIMODECHANGED:
      DispatchThen(Message, [this] {
        AdjustScrollPanel();
        RePaintControl();
      });
      return;
    case WM_MOUSEWHEEL: {
      if (PopupVisible()) {
        FPopupGallery->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
      }
      const short delta = static_cast<short>(HIWORD(Message.WParam));
      // A delta of 0 or less (towards the user) pages forward; a positive delta such as 120 pages
      // back.
      DispatchThen(Message, [this, delta] { ScrollPage(delta <= 0); });
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

// After runs only if the gallery survived the inherited dispatch.
void TkvGallery::DispatchThen(TMessage& Message, const std::function<void()>& After) {
  TAliveGuard alive = AliveGuard();
  inherited::Dispatch(Message);
  if (alive) After();
}

// ---- painting -----------------------------------------------------------------------------

void TkvGallery::DrawContent(TCanvas* ACanvas, const TRect&) {
  CalcItemRects();
  // The end is capped at the count, because the last page may be partly empty.
  const int end = std::min(FStartIndex + FItemsInPage, FItems->Count());
  // Clipping to the cell area keeps the cells from painting over the strip.
  WithClip(ACanvas, FItemsRect, false, [&] {
    for (int i = FStartIndex; i < end; ++i) DrawItem(i, ACanvas);
  });
}

namespace {
// A gallery cell, in the gallery's font and the Text colour, clipped to Cell: the gallery's
// OnDrawItem, else the item's image and caption by the gallery's margin, layout and spacing
// (with the glow when it has settings). The gallery and its pop-up draw their cells so.
void DrawGalleryCell(TCanvas* ACanvas, TkvGallery* Gallery, int Index, const TRect& Cell, TColor Text, bool Enabled,
                     const TkvItemGlow& Glow) {
  // The font is reset for every cell, because OnDrawItem or the previous cell may have changed the
  // canvas.
  ACanvas->Font()->Assign(Gallery->Font());
  ACanvas->Font()->SetColor(Text);
  ACanvas->Brush()->SetStyle(bsClear);
  WithClip(ACanvas, Cell, false, [&] {
    if (Gallery->OnDrawItem) {
      Gallery->OnDrawItem(ACanvas, Index, Cell);
      return;
    }
    TRect R = Cell;
    // Default drawing insets the cell by 2 pixels; OnDrawItem receives the full cell.
    R.Inflate(-2, -2);
    TkvGalleryItem* item = Gallery->Items()->Items(Index);
    // The enabled argument is also true whenever a glow is set.
    DrawItemCell(ACanvas, R, Gallery->ItemMargin(), Gallery->ItemSpacing(), Gallery->ItemLayout(), item->Caption(),
                 item->ImageIndex(), Gallery->Images(), Enabled || Glow.Settings, Glow,
                 Gallery->BiDiMode() == bdRightToLeft);
  });
}
}  // namespace

void TkvGallery::DrawItem(int Index, TCanvas* ACanvas) {
  const TRect cell = CellRect(Index);
  const bool enabled = Enabled();
  const bool focused = Focused();
  const bool active = Index == FItemIndex;
  TColor text;
  // A selected cell not in glow style gets a selection mark, and the colour that call returns is
  // used for its caption. The second argument is true for the colour style, or under a custom
  // style with no focus rect while unfocused.
  if (active && FSelectionStyle != kvastGlow)
    text = DrawItemSelectionMark(ACanvas, cell, FSelectionStyle == kvastColor || (IsCustomStyle() && !FShowFocusRect && !focused),
                            focused);
  else
    text = NormalTextColor(this, this, enabled ? kvsNormal : kvsDisabled);
  TkvItemGlow glow;
  // The glow applies only to the selected cell of an enabled gallery, with an alpha that depends
  // on focus.
  if (active && FSelectionStyle == kvastGlow && enabled) glow = {FSelectionGlow.get(), SelectionGlowAlpha(focused)};
  DrawGalleryCell(ACanvas, this, Index, cell, text, enabled, glow);
  if (FShowFocusRect && focused) {
    // With no selection, the focus frame goes on cell 0. Otherwise it goes on the selected cell,
    // except when themes are on, no custom style is active and the style is kvastStyled.
    const bool frame = FItemIndex == -1 ? Index == 0
                                        : active && (IsCustomStyle() || !ThemesOn() || FSelectionStyle != kvastStyled);
    if (frame) DrawFocusFrame(ACanvas, cell);
  }
}

// ---- TkvPopupGallery ------------------------------------------------------------------------

TkvPopupGallery::TkvPopupGallery(TComponent* AOwner) : TkvAdvancedScrollingControl(AOwner) {
  // The pop-up starts hidden and is never shown at design time.
  FVisible = false;
  TControlStyle s = ControlStyle();
  s.Include(csNoDesignVisible);
  SetControlStyle(s);
  SetBounds(0, 0, 250, 100);
}

TkvPopupGallery::~TkvPopupGallery() {
  StopTimer();
  // If the pop-up is still linked to a gallery, its form observer is removed here as well.
  if (FGallery) FGallery->UnwatchForm();
}

void TkvPopupGallery::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A top-level tool window with no task-bar button, never activated.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  // There is no owner window, so the pop-up is a top-level window rather than a child of the form.
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TkvPopupGallery::Show(const TPoint& Origin) {
  FMouseInItem = -1;
  FMouseDown = false;
  HandleNeeded();
  SetBounds(Origin.X, Origin.Y, Width(), Height());
  // The window is shown topmost without activation, so the form keeps the activation and the
  // gallery keeps the focus that routes keys here.
  SetWindowPos(Handle(), HWND_TOPMOST, Origin.X, Origin.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  FVisible = true;
  // FOpen gates mouse handling, timer ticks and CM_GALLERYPOPUPCLOSE.
  FOpen = true;
  UpdateScrollInfo();
  RePaintControl();
}

void TkvPopupGallery::Hide() {
  // The timer and hover state are reset even when the pop-up is already closed; only the window
  // work is skipped.
  StopTimer();
  FMouseInItem = -1;
  FMouseDown = false;
  if (!FOpen) return;
  FOpen = false;
  if (HandleAllocated()) {
    // Capture is released only if the pop-up holds it.
    if (GetCapture() == Handle()) ReleaseCapture();
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
  FVisible = false;
}

void TkvPopupGallery::CloseUp(bool Commit) {
  TkvGallery* gallery = FGallery;
  // Hiding goes through the gallery when linked, so its form observer is removed too.
  if (gallery) gallery->HidePopup();
  else Hide();
  if (!Commit || !gallery) return;
  const int n = gallery->Items()->Count();
  // A commit passes the highlighted index to the gallery's SetItemIndex, which fires the click
  // events. An unchanged or out-of-range index does nothing.
  if (FItemIndex >= 0 && FItemIndex < n && FItemIndex != gallery->ItemIndex()) gallery->SetItemIndex(FItemIndex);
}

void TkvPopupGallery::DrawBorder(TCanvas* ACanvas, const TRect& Rect) { DrawPopupFrame(ACanvas, Rect); }

// The scroll step is one row height, or 1 when unlinked.
int TkvPopupGallery::ScrollStep() const { return FGallery ? FGallery->ItemHeight() : 1; }

bool TkvPopupGallery::CanDrawContent() { return FGallery && FGallery->Items()->Count() > 0; }

void TkvPopupGallery::CalcItemRects() {
  GetContentRect(FItemsRect);
  if (!FGallery) return;
  const int W = FGallery->ItemWidth(), H = FGallery->ItemHeight();
  FColCount = std::max(FItemsRect.Width() / W, 1);
  FRowCount = std::max(FItemsRect.Height() / H, 1);
  const int n = FGallery->Items()->Count();
  const int rows = (n + FColCount - 1) / FColCount;
  // FMax is the bottom of the last row in unscrolled coordinates. 23 items in 5 columns of 45
  // pixels give Top + 225.
  FMax = FItemsRect.Top + rows * H;
}

TRect TkvPopupGallery::CellRect(int Index) {
  CalcItemRects();
  if (!FGallery || Index < 0 || Index >= FGallery->Items()->Count()) return TRect();
  // Cells use the gallery's grid formula, shifted up by the scroll offset.
  return FGallery->GridCell(FItemsRect, FColCount, Index).Offsetted(0, -FScrollOffset);
}

// This is a row-major grid from Origin with no visibility check. Both the gallery and the pop-up
// use it.
TRect TkvGallery::GridCell(const TRect& Origin, int Columns, int Index) const {
  const int x = Origin.Left + (Index % Columns) * FItemWidth;
  const int y = Origin.Top + (Index / Columns) * FItemHeight;
  return TRect(x, y, x + FItemWidth, y + FItemHeight);
}

bool TkvPopupGallery::CellVisible(int Index) {
  const TRect r = CellRect(Index);
  if (r.IsEmpty()) return false;
  // A cell that is only partly in view still counts as visible.
  return r.Top < FItemsRect.Bottom && r.Bottom > FItemsRect.Top;
}

std::pair<int, int> TkvPopupGallery::VisibleRange() {
  CalcItemRects();
  if (!FGallery) return {0, 0};
  const int n = FGallery->Items()->Count(), H = FGallery->ItemHeight();
  // With offset 60, 45-pixel rows and a 135-pixel view: rows 1..4 are visible, so items 5 up to
  // 25, with the end capped at the count.
  const int firstRow = std::max(FScrollOffset / H, 0);
  const int lastRow = (FScrollOffset + FItemsRect.Height() - 1) / H;
  const int first = std::min(firstRow * FColCount, n);
  const int last = std::min((lastRow + 1) * FColCount, n);
  return {first, std::max(first, last)};
}

int TkvPopupGallery::ItemAtPos(int X, int Y) {
  CalcItemRects();
  if (!FGallery || !FItemsRect.Contains(TPoint(X, Y))) return -1;
  const int col = (X - FItemsRect.Left) / FGallery->ItemWidth();
  // The scroll offset is added back, so the row refers to the unscrolled grid.
  const int row = (Y - FItemsRect.Top + FScrollOffset) / FGallery->ItemHeight();
  // No row check is needed, because rows past the last item fail the count test.
  if (col >= FColCount) return -1;
  const int i = row * FColCount + col;
  return i < FGallery->Items()->Count() ? i : -1;
}

void TkvPopupGallery::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  CalcItemRects();
  AMin = 0;
  AMax = FMax - FItemsRect.Top;
  APage = FItemsRect.Height();
  // When all rows fit, both values become 0. Otherwise, for example, a range of 225 with a page of
  // 135.
  if (APage >= AMax) AMax = APage = 0;
  APosition = FScrollOffset;
}

void TkvPopupGallery::ScrollToItem(int Index) {
  CalcItemRects();
  if (FGallery && Index >= 0 && Index < FGallery->Items()->Count()) {
    const TRect r = FGallery->GridCell(FItemsRect, FColCount, Index);
    // Index 0 always scrolls to the very top.
    if (Index == 0) {
      FScrollOffset = 0;
      RePaintControl();
    } else if (r.Top - FScrollOffset <= FItemsRect.Top) {
      FScrollOffset = r.Top - FItemsRect.Top;
      RePaintControl();
    } else if (r.Bottom - FScrollOffset >= FItemsRect.Bottom) {
      FScrollOffset = r.Bottom - FItemsRect.Bottom;
      RePaintControl();
    }
  }
  // The scroll info is refreshed even when the index is rejected.
  UpdateScrollInfo();
}

void TkvPopupGallery::SetItemIndex(int Value) {
  if (!FGallery) return;
  // Out-of-range values become -1.
  if (Value < 0 || Value >= FGallery->Items()->Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  RePaintControl();
  if (Value >= 0) ScrollToItem(Value);
}

void TkvPopupGallery::Resize() {
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  if (alive) UpdateScrollInfo();
}

void TkvPopupGallery::SetHot(int Index) {
  if (FMouseInItem == Index) return;
  FMouseInItem = Index;
  RePaintControl();
}

void TkvPopupGallery::HandleKey(WORD Key) {
  if (!FGallery) return;
  const int n = FGallery->Items()->Count();
  const int sel = FItemIndex, C = FColCount;
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE: CloseUp(true); return;
    case VK_ESCAPE: CloseUp(false); return;
    case VK_PRIOR:
    case VK_NEXT:
      // Page keys move the scroll bar by its SmallChange, not the highlight.
      if (TScrollBar* bar = VertScrollBar())
        bar->SetPosition(bar->Position() + (Key == VK_NEXT ? bar->SmallChange() : -bar->SmallChange()));
      return;
    case VK_LEFT:
      if (sel - 1 >= 0) SetItemIndex(sel - 1);
      return;
    case VK_RIGHT:
      // With no highlight, Right goes to 0, since -1+1 < n whenever there are items.
      if (sel + 1 < n) SetItemIndex(sel < 0 ? 0 : sel + 1);
      return;
    case VK_UP:
      if (n > 0) SetItemIndex(sel < 0 ? 0 : std::max(sel - C, 0));
      return;
    case VK_DOWN:
      if (n > 0) SetItemIndex(sel < 0 ? 0 : std::min(sel + C, n - 1));
      return;
    default: return;
  }
}

void TkvPopupGallery::StartTimer(int Mode) {
  // Asking for the running mode again changes nothing. The timer is created lazily, has no owner
  // component and lives in FTimer.
  if (FTimer && FTimerMode == Mode) return;
  FTimerMode = Mode;
  if (!FTimer) {
    FTimer = std::make_unique<TTimer>(nullptr);
    // At 50 ms per tick, the highlight moves about 20 rows per second.
    FTimer->SetInterval(50);
    FTimer->OnTimer = TNotifyEvent(this, &TkvPopupGallery::TimerTick);
  }
  FTimer->SetEnabled(true);
}

void TkvPopupGallery::StopTimer() {
  // Mode 0 means the timer is stopped; TimerTick acts only on modes 1 and 2.
  FTimerMode = 0;
  if (FTimer) FTimer->SetEnabled(false);
}

void TkvPopupGallery::TimerTick(TObject*) {
  if (!FGallery || !FOpen) return;
  const int n = FGallery->Items()->Count();
  if (n == 0) return;
  // A row up or down of the highlighted cell; the cell is scrolled into view.
  if (FTimerMode == 1) SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - FColCount, 0));
  else if (FTimerMode == 2) SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + FColCount, n - 1));
}

void TkvPopupGallery::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  // Presses while closed are ignored.
  if (!alive || Button != mbLeft || !FOpen) return;
  const int i = ItemAtPos(X, Y);
  // A press off the cells still arms the drag, so dragging above or below the cells starts
  // auto-scrolling.
  if (i != -1) SetItemIndex(i);
  FMouseDown = true;
}

void TkvPopupGallery::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive || !FOpen) return;
  CalcItemRects();
  if (FItemsRect.Contains(TPoint(X, Y))) {
    // Back over the cells, auto-scrolling stops; hover and drag then follow the mouse.
    StopTimer();
    const int i = ItemAtPos(X, Y);
    SetHot(i);
    if (FMouseDown && i != -1) SetItemIndex(i);
  } else if (FMouseDown && (Y < FItemsRect.Top || Y >= FItemsRect.Bottom)) {
    // Dragged above or below the cells: a row at a time while it stays there.
    StartTimer(Y < FItemsRect.Top ? 1 : 2);
  }
}

void TkvPopupGallery::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || !FOpen) return;
  StopTimer();
  // A release on a cell after a press commits it and closes the pop-up; a release anywhere else
  // only disarms.
  const bool armed = std::exchange(FMouseDown, false);
  const int i = ItemAtPos(X, Y);
  if (!armed || i == -1) return;
  SetItemIndex(i);
  CloseUp(true);
}

void TkvPopupGallery::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Clicks never activate the pop-up, so the form and the gallery keep the activation and focus.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case CM_GALLERYPOPUPCLOSE:
      // The close posted by the gallery's observer is ignored if the pop-up has already closed.
      if (FOpen) CloseUp(false);
      return;
    case CM_MOUSELEAVE: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (alive) SetHot(-1);
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

void TkvPopupGallery::DrawContent(TCanvas* ACanvas, const TRect&) {
  const auto range = VisibleRange();
  WithClip(ACanvas, FItemsRect, false, [&] {
    for (int i = range.first; i < range.second; ++i) DrawItem(i, ACanvas);
  });
}

void TkvPopupGallery::DrawItem(int Index, TCanvas* ACanvas) {
  const TRect cell = CellRect(Index);
  // The pop-up marks both the highlighted cell and the hovered cell. The focus argument is true
  // for the gallery's committed selection.
  const bool marked = Index == FItemIndex || Index == FMouseInItem;
  TColor text;
  if (marked && FSelectionStyle != kvastGlow)
    text = DrawItemSelectionMark(ACanvas, cell, FSelectionStyle == kvastColor, Index == FGallery->ItemIndex());
  else
    text = NormalTextColor(this, FGallery, kvsNormal);
  TkvItemGlow glow;
  // The glow here has settings but no alpha.
  if (marked && FSelectionStyle == kvastGlow) glow.Settings = FSelectionGlow.get();
  DrawGalleryCell(ACanvas, FGallery, Index, cell, text, true, glow);
}

}  // namespace kalvora
