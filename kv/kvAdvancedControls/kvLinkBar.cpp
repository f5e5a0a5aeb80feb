/*
 * A vertical link bar of entries and full-width headers that can scroll. The item collection
 * reports each change to the bar, which rebuilds on demand a table of every item's top edge and
 * uses it for rectangles, the visible range, scrolling and hit-testing. Mouse moves mark the hot
 * entry (FActiveItem), while clicks and keys set ItemIndex. SetItemIndex then fires the item's
 * OnClick and the bar's OnItemClick. HoldSelectedItem decides whether the selected entry keeps its
 * active look after the mouse leaves. Painting draws only the visible items, each clipped to its
 * own rectangle.
 */
#include "kv/kvAdvancedControls/kvLinkBar.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvLinkBarItem) {
  r.Prop("ActiveImageIndex", &TkvLinkBarItem::ActiveImageIndex, &TkvLinkBarItem::SetActiveImageIndex, -1);
  r.Prop("Caption", &TkvLinkBarItem::Caption, &TkvLinkBarItem::SetCaption);
  r.Color("CustomGlowColor", &TkvLinkBarItem::CustomGlowColor, &TkvLinkBarItem::SetCustomGlowColor, clHighlight);
  r.Prop("Enabled", &TkvLinkBarItem::Enabled, &TkvLinkBarItem::SetEnabled, true);
  r.Prop("Header", &TkvLinkBarItem::Header, &TkvLinkBarItem::SetHeader, false);
  r.Prop("ImageIndex", &TkvLinkBarItem::ImageIndex, &TkvLinkBarItem::SetImageIndex, -1);
  r.Prop("UseCustomGlowColor", &TkvLinkBarItem::UseCustomGlowColor, &TkvLinkBarItem::SetUseCustomGlowColor, false);
  r.Event("OnClick", &TkvLinkBarItem::OnClick);
}

KV_IMPLEMENT_CLASS(TkvLinkBarItems) {}

// TabStop defaults to false, matching the constructor's SetTabStop(false).
KV_IMPLEMENT_CLASS(TkvLinkBar) {
  r.Prop("Items", &TkvLinkBar::Items, &TkvLinkBar::SetItems);
  r.Prop("Images", &TkvLinkBar::Images, &TkvLinkBar::SetImages);
  r.Prop("ItemHeight", &TkvLinkBar::ItemHeight, &TkvLinkBar::SetItemHeight, 30);
  r.Prop("HeaderHeight", &TkvLinkBar::HeaderHeight, &TkvLinkBar::SetHeaderHeight, 20);
  r.Prop("HeaderStyle", &TkvLinkBar::HeaderStyle, &TkvLinkBar::SetHeaderStyle, kvahsDefault);
  r.Prop("HeaderFont", &TkvLinkBar::HeaderFont, &TkvLinkBar::SetHeaderFont);
  r.Prop("HeaderUseStyleColor", &TkvLinkBar::HeaderUseStyleColor, &TkvLinkBar::SetHeaderUseStyleColor, true);
  r.Prop("ShowTextUnderLine", &TkvLinkBar::ShowTextUnderLine, &TkvLinkBar::SetShowTextUnderLine, true);
  r.Prop("UseHandPointCursor", &TkvLinkBar::UseHandPointCursor, &TkvLinkBar::SetUseHandPointCursor, true);
  r.Prop("HoldSelectedItem", &TkvLinkBar::HoldSelectedItem, &TkvLinkBar::SetHoldSelectedItem, false);
  r.Prop("ItemIndex", &TkvLinkBar::ItemIndex, &TkvLinkBar::SetItemIndex, -1);
  r.Prop("Spacing", &TkvLinkBar::Spacing, &TkvLinkBar::SetSpacing, 5);
  r.Prop("SelectionGlow", &TkvLinkBar::SelectionGlow, &TkvLinkBar::SetSelectionGlow);
  r.Prop("TabStop", &TkvLinkBar::TabStop, &TkvLinkBar::SetTabStop, false);
  r.Event("OnItemClick", &TkvLinkBar::OnItemClick);
}

// ---- items --------------------------------------------------------------------------------

TkvLinkBarItem::TkvLinkBarItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Copies every stored field but not OnClick, and reports this item alone with Changed(false).
void TkvLinkBarItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvLinkBarItem*>(Source)) {
    FImageIndex = s->FImageIndex;
    FActiveImageIndex = s->FActiveImageIndex;
    FCaption = s->FCaption;
    FEnabled = s->FEnabled;
    FHeader = s->FHeader;
    FUseCustomGlowColor = s->FUseCustomGlowColor;
    FCustomGlowColor = s->FCustomGlowColor;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

// An item with an empty caption falls back to the collection's default name.
String TkvLinkBarItem::DisplayName() const { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

TkvLinkBar* TkvLinkBarItem::LinkBar() const {
  auto* items = dynamic_cast<TkvLinkBarItems*>(Collection());
  return items ? items->LinkBar() : nullptr;
}

// A header takes HeaderHeight instead of ItemHeight. Changed(true) reaches Update with a null
// item, so ItemsChanged rebuilds the tops.
void TkvLinkBarItem::SetHeader(bool Value) {
  if (FHeader == Value) return;
  FHeader = Value;
  Changed(true);  // the layout changes with the kind
}

void TkvLinkBarItem::SetEnabled(bool Value) { Store(FEnabled, Value); }
void TkvLinkBarItem::SetCaption(const String& Value) { Store(FCaption, Value); }
void TkvLinkBarItem::SetImageIndex(int Value) { Store(FImageIndex, Value); }
void TkvLinkBarItem::SetActiveImageIndex(int Value) { Store(FActiveImageIndex, Value); }
void TkvLinkBarItem::SetUseCustomGlowColor(bool Value) { Store(FUseCustomGlowColor, Value); }
void TkvLinkBarItem::SetCustomGlowColor(TColor Value) { Store(FCustomGlowColor, Value); }

TRect TkvLinkBarItem::ItemRect() const {
  TkvLinkBar* bar = LinkBar();
  return bar ? bar->ItemRect(Index()) : TRect();
}

bool TkvLinkBarItem::IsVisible() const {
  TkvLinkBar* bar = LinkBar();
  return bar && bar->ItemVisible(Index());
}

// Compares with the bar's active (hot or marked) item, not with ItemIndex. An item outside a bar
// is never active.
bool TkvLinkBarItem::Active() const {
  TkvLinkBar* bar = LinkBar();
  return bar && bar->ActiveItem() == Index() && bar->ActiveItem() >= 0;
}

// The collection keeps the bar it reports to. Each change method below repaints it.
TkvLinkBarItems::TkvLinkBarItems(TkvLinkBar* ABar) : TCollectionOf<TkvLinkBarItem>(ABar), FLinkBar(ABar) {}

void TkvLinkBarItems::SetItems(int Index, const TkvLinkBarItem* Value) {
  TCollection::SetItems(Index, Value);
  FLinkBar->RePaintControl();
}

TkvLinkBarItem* TkvLinkBarItems::Add() {
  TkvLinkBarItem* item = TCollectionOf<TkvLinkBarItem>::Add();
  FLinkBar->RePaintControl();
  return item;
}

TkvLinkBarItem* TkvLinkBarItems::Insert(int Index) {
  // The item is added at the end and then moved: it is marked once it has its place.
  FInserting = true;
  TkvLinkBarItem* item;
  // FInserting is cleared on both paths, so a failed insert does not leave Notify skipping later
  // additions.
  try {
    item = TCollectionOf<TkvLinkBarItem>::Insert(Index);
  } catch (...) {
    FInserting = false;
    throw;
  }
  FInserting = false;
  // With the item in place, ItemCreated sees its final index. An insert at ItemIndex's position
  // marks the new entry.
  FLinkBar->ItemCreated(item->Index());
  FLinkBar->RePaintControl();
  return item;
}

void TkvLinkBarItems::Delete(int Index) {
  TCollection::Delete(Index);
  FLinkBar->RePaintControl();
}

void TkvLinkBarItems::Clear() {
  TCollection::Clear();
  FLinkBar->RePaintControl();
}

void TkvLinkBarItems::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  // A single item's change keeps the layout unless its kind changed (Changed(true) reports the
  // whole list); additions and removals come as whole-list changes.
  FLinkBar->ItemsChanged(Item == nullptr, true);
}

// Every addition or removal invalidates the layout. An item added outside Insert is checked
// against ItemIndex at once, because Add appends it at its final index.
void TkvLinkBarItems::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  if (Action == cnAdded && !FInserting) FLinkBar->ItemCreated(Item->Index());
  // Only the layout: the update that follows (now, or at the end of the collection's update)
  // repaints.
  FLinkBar->ItemsChanged(true, false);
}

// ---- the bar ------------------------------------------------------------------------------

TkvLinkBar::TkvLinkBar(TComponent* AOwner)
    : TkvAdvancedScrollingControl(AOwner),
      FItems(std::make_unique<TkvLinkBarItems>(this)),
      FHeaderFont(std::make_unique<TFont>()) {
  // HeaderFont starts as a bold copy of the control font. Its OnChange repaints through
  // HeaderFontChanged.
  SetBounds(Left(), Top(), 150, 150);
  SetTabStop(false);
  FHeaderFont->Assign(Font());
  FHeaderFont->SetStyle(TFontStyles{fsBold});
  FHeaderFont->OnChange = TNotifyEvent(this, &TkvLinkBar::HeaderFontChanged);
}

// unique_ptr::reset clears the pointer before deleting the collection. The notices sent during the
// deletion therefore find FItems empty, and ItemsChanged ignores them.
TkvLinkBar::~TkvLinkBar() {
  // The items go before the bar stops being one.
  FItems.reset();
}

// Layout only marks the tops stale; CalcItemRects rebuilds them on next use. Hot and active
// indexes past the new count are dropped, so painting and IsItemShownActive never name a removed
// item.
void TkvLinkBar::ItemsChanged(bool Layout, bool Repaint) {
  if (!FItems) return;  // the items are going with the bar
  if (Layout) FLayoutValid = false;
  const int n = FItems->Count();
  if (FMouseActive >= n) FMouseActive = -1;
  if (FActiveItem >= n) FActiveItem = -1;
  if (!Repaint) return;
  // Through the update bracket: filling the bar inside it paints once at the end.
  RePaintControl();
  UpdateScrollInfo();
}

// E.g. with ItemIndex 2 and two items, adding a third sets FActiveItem to 2.
void TkvLinkBar::ItemCreated(int Index) {
  // An entry created at the index ItemIndex names is marked, whether or not the selection is
  // held.
  if (Index >= 0 && Index == FItemIndex) FActiveItem = Index;
}

void TkvLinkBar::SetItems(TkvLinkBarItems* Value) {
  FItems->Assign(Value);
  RePaintControl();
  UpdateScrollInfo();
}

// The free notification makes Notification clear FImages when the image list is destroyed, so
// drawing never uses a freed list.
void TkvLinkBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  RePaintControl();
}

void TkvLinkBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// ItemHeight and HeaderHeight feed the tops, so changing them invalidates the layout and updates
// the bar. Any value is taken.
void TkvLinkBar::SetItemHeight(int Value) {
  if (FItemHeight == Value) return;
  FItemHeight = Value;
  FLayoutValid = false;
  RePaintControl();
  UpdateScrollInfo();
}

void TkvLinkBar::SetHeaderHeight(int Value) {
  if (FHeaderHeight == Value) return;
  FHeaderHeight = Value;
  FLayoutValid = false;
  RePaintControl();
  UpdateScrollInfo();
}

// Header style, header colour, underline and spacing affect only drawing. These setters repaint
// without invalidating the tops.
void TkvLinkBar::SetHeaderStyle(TkvAdvancedHeaderStyle Value) {
  if (FHeaderStyle == Value) return;
  FHeaderStyle = Value;
  RePaintControl();
}

void TkvLinkBar::SetHeaderUseStyleColor(bool Value) {
  if (FHeaderUseStyleColor == Value) return;
  FHeaderUseStyleColor = Value;
  RePaintControl();
}

void TkvLinkBar::SetShowTextUnderLine(bool Value) {
  if (FShowTextUnderLine == Value) return;
  FShowTextUnderLine = Value;
  RePaintControl();
}

void TkvLinkBar::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  RePaintControl();
}

void TkvLinkBar::HeaderFontChanged(TObject*) { RePaintControl(); }

// Turning hold off forgets ItemIndex without repainting or touching FActiveItem. Turning it on
// keeps the current index.
void TkvLinkBar::SetHoldSelectedItem(bool Value) {
  FHoldSelectedItem = Value;
  if (!Value) FItemIndex = -1;
}

// An entry looks active when it is the active one and enabled. With hold on, it also looks active
// when it is ItemIndex, even if disabled.
bool TkvLinkBar::IsItemShownActive(int Index) const {
  if (Index < 0 || Index >= FItems->Count()) return false;
  if (Index == FActiveItem && FItems->Items(Index)->Enabled()) return true;
  return FHoldSelectedItem && Index == FItemIndex;
}

// ---- layout -------------------------------------------------------------------------------

void TkvLinkBar::CalcItemRects() {
  TRect content;
  GetContentRect(content);
  if (FLayoutValid && content == FLayoutRect) return;
  FItemsRect = content;
  FLayoutRect = content;
  const int n = FItems->Count();
  FTops.resize(static_cast<size_t>(n) + 1);
  int y = FItemsRect.Top;
  for (int i = 0; i < n; ++i) {
    FTops[static_cast<size_t>(i)] = y;
    y += FItems->Items(i)->Header() ? FHeaderHeight : FItemHeight;
  }
  FTops[static_cast<size_t>(n)] = y;
  FLayoutValid = true;
}

// Scrolled by FScrollOffset and 2 pixels narrower than the view. An index out of range gives an
// empty rectangle.
TRect TkvLinkBar::ItemRect(int Index) {
  CalcItemRects();
  if (Index < 0 || Index >= FItems->Count()) return TRect();
  const bool header = FItems->Items(Index)->Header();
  // E.g. a GlowSize of 8 moves entries 3 pixels right, and a GlowSize below 5 leaves them at the
  // left edge. The width is kept, so the right edge moves too.
  int x = FItemsRect.Left;
  // Entries move right to make room for the glow behind them.
  if (!header && FSelectionGlow->Enabled()) x = std::max(FItemsRect.Left + FSelectionGlow->GlowSize() - 5, FItemsRect.Left);
  const int top = FTops[static_cast<size_t>(Index)] - FScrollOffset;
  const int bottom = FTops[static_cast<size_t>(Index) + 1] - FScrollOffset;
  return TRect(x, top, x + FItemsRect.Width() - 2, bottom);
}

// An index out of range, or an entry of no height, counts as not visible. Otherwise the entry
// shows when it meets the view band vertically.
bool TkvLinkBar::ItemVisible(int Index) {
  const TRect r = ItemRect(Index);
  if (r.IsEmpty() && r.Height() <= 0) return false;
  const bool overlaps = r.Top < FItemsRect.Bottom && r.Bottom > FItemsRect.Top;
  const bool spans = r.Top <= FItemsRect.Top && r.Bottom >= FItemsRect.Bottom;
  return overlaps || spans;
}

// Works in unscrolled coordinates. FirstItemBeyond is given the count, the band's top and each
// item's bottom edge. From that item, last advances while an item's top lies above the band's
// bottom, so the range ends one past the last item that starts inside the view.
std::pair<int, int> TkvLinkBar::VisibleRange() {
  CalcItemRects();
  const int n = FItems->Count();
  const int viewTop = FItemsRect.Top + FScrollOffset, viewBottom = FItemsRect.Bottom + FScrollOffset;
  const int first = FirstItemBeyond(n, viewTop, [&](int i) { return FTops[static_cast<size_t>(i) + 1]; });
  int last = first;
  while (last < n && FTops[static_cast<size_t>(last)] < viewBottom) ++last;
  return {first, last};
}

// The range is the content's height. When the view holds all of it, max and page are both 0, so
// the bar has nothing to scroll. E.g. content 80 in a view of 60 gives max 80 and page 60.
void TkvLinkBar::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  CalcItemRects();
  AMin = 0;
  AMax = FTops.back() - FItemsRect.Top;
  APage = FItemsRect.Height();
  if (APage >= AMax) AMax = APage = 0;
  APosition = FScrollOffset;
}

// Scrolls as little as needed. An entry at or above the view's top moves to the top. One reaching
// the bottom moves up until its bottom meets the view's bottom. Otherwise the offset stays. E.g.
// with tops 0, 20, 50, 80, a view 60 high and offset 0, index 2 gives offset 20. UpdateScrollInfo
// runs in every case.
void TkvLinkBar::ScrollToItem(int Index) {
  CalcItemRects();
  if (Index >= 0 && Index < FItems->Count()) {
    const int top = FTops[static_cast<size_t>(Index)], bottom = FTops[static_cast<size_t>(Index) + 1];
    if (top - FScrollOffset <= FItemsRect.Top) {
      // The first header stays in view when its first entry is brought there.
      FScrollOffset = (Index == 1 && FItems->Items(0)->Header()) ? 0 : top - FItemsRect.Top;
      RePaintControl();
    } else if (bottom - FScrollOffset >= FItemsRect.Bottom) {
      // The entry's bottom meets the bottom of the view.
      FScrollOffset = bottom - FItemsRect.Bottom;
      RePaintControl();
    }
  }
  UpdateScrollInfo();
}

// When the control does not survive the inherited Resize, nothing more is touched. A height change
// invalidates the layout. The bar is updated on every resize.
void TkvLinkBar::Resize() {
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  if (!alive) return;
  if (Height() != FOldHeight) {
    // A view that grew pulls the content down: the offset is clamped to the new range.
    FLayoutValid = false;
    RePaintControl();
  }
  UpdateScrollInfo();
  FOldHeight = Height();
}

// ---- mouse ----------------------------------------------------------------------------------

int TkvLinkBar::ItemAtPos(int X, int Y) {
  if (FItems->Count() == 0) return -1;
  const auto [first, last] = VisibleRange();
  for (int i = first; i < last; ++i) {
    const TRect r = ItemRect(i);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return FItems->Items(i)->Enabled() ? i : -1;
  }
  return -1;
}

// Without hold, the hot item also becomes ItemIndex directly, bypassing SetItemIndex and its
// events. E.g. with hold off, hovering item 3 sets both ItemIndex and the active item to 3, and
// leaving sets both to -1. With hold on, only the active item follows.
void TkvLinkBar::SetHotItem(int Index) {
  if (!FHoldSelectedItem) FItemIndex = Index;
  FActiveItem = (FHoldSelectedItem || FItemIndex != -1) ? Index : -1;
  RePaintControl();
}

// Headers are treated as empty space. The hot item and the cursor change only when the entry under
// the mouse changes, so moving within one entry repaints nothing.
void TkvLinkBar::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  int i = ItemAtPos(X, Y);
  if (i != -1 && FItems->Items(i)->Header()) i = -1;
  if (i != -1 && i != FMouseActive) {
    SetHotItem(i);
    FMouseActive = i;
    if (FUseHandPointCursor) SetCursor(crHandPoint);
  } else if (i == -1 && FMouseActive != -1) {
    SetHotItem(-1);
    if (FUseHandPointCursor) SetCursor(crDefault);
    FMouseActive = -1;
  }
}

// With hold on, the press selects the entry and fires the click events. Without hold, selection
// waits for MouseUp. FMouseActive is written only if the control outlived SetItemIndex, whose
// events run outside code.
void TkvLinkBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  const int i = ItemAtPos(X, Y);
  if (i == -1 || FItems->Items(i)->Header()) return;
  SetHotItem(i);
  if (FHoldSelectedItem) SetItemIndex(i);
  if (alive) FMouseActive = i;
}

// Only without hold: releasing over an enabled entry selects it, even when that entry is not the
// one pressed.
void TkvLinkBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || FHoldSelectedItem) return;
  const int i = ItemAtPos(X, Y);
  if (i != -1 && !FItems->Items(i)->Header()) SetItemIndex(i);
}

// Up and Down step to the nearest pickable entry (enabled, not a header). From no selection, Down
// starts at the first entry and Up at the last. Home and End pick the first and last pickable
// entry. These keys are consumed even when nothing moves. E.g. with header, a, disabled b, c and
// ItemIndex 1, Down skips 2 and selects 3.
void TkvLinkBar::KeyDown(WORD& Key, TShiftState Shift) {
  const int n = FItems->Count();
  auto pickable = [this](int i) { return !FItems->Items(i)->Header() && FItems->Items(i)->Enabled(); };
  int target = -1;
  switch (Key) {
    case VK_UP:
    case VK_DOWN: {
      const int step = Key == VK_DOWN ? 1 : -1;
      int i = FItemIndex < 0 ? (step > 0 ? -1 : n) : FItemIndex;
      for (i += step; i >= 0 && i < n; i += step)
        if (pickable(i)) break;
      if (i >= 0 && i < n) target = i;
      break;
    }
    case VK_HOME:
      for (int i = 0; i < n && target < 0; ++i)
        if (pickable(i)) target = i;
      break;
    case VK_END:
      for (int i = n - 1; i >= 0 && target < 0; --i)
        if (pickable(i)) target = i;
      break;
    default: inherited::KeyDown(Key, Shift); return;
  }
  Key = 0;
  if (target >= 0 && target != FItemIndex) SetItemIndex(target);
}

// Arrow keys are requested so that KeyDown receives them. Leaving the control clears the hot entry
// as SetHotItem(-1) does, which without hold also clears ItemIndex, and restores the cursor. The
// wheel is passed over the direct base to TkvAdvancedCustomControl.
void TkvLinkBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case CM_MOUSELEAVE: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (!alive) return;
      SetHotItem(-1);
      FMouseActive = -1;
      if (FUseHandPointCursor) SetCursor(crDefault);
      return;
    }
    case WM_MOUSEWHEEL:
      // The link bar does not scroll with the wheel.
      TkvAdvancedCustomControl::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

// At design time without hold, the index stays -1. While loading, it is stored as given and marked
// later through ItemCreated. A negative value clears the selection, and clears the mark only if it
// was on that entry. A header changes nothing. An index past the items is stored but marks
// nothing. Otherwise the entry is marked and scrolled into view, then its OnClick and the bar's
// OnItemClick fire, each only while the control lives. Selecting the same index again fires them
// again.
void TkvLinkBar::SetItemIndex(int Value) {
  if (ComponentState().Contains(csDesigning) && !FHoldSelectedItem) {
    FItemIndex = -1;
    return;
  }
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  const int n = FItems->Count();
  if (Value < 0) {
    if (FItemIndex >= 0 && FItemIndex < n && FActiveItem == FItemIndex) FActiveItem = -1;
    FItemIndex = -1;
    RePaintControl();
    return;
  }
  // A header is never selected, and an index past the items names nothing.
  if (Value < n && FItems->Items(Value)->Header()) return;
  FItemIndex = Value;
  if (Value >= n || ComponentState().Contains(csDesigning)) return;
  FActiveItem = Value;
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  ScrollToItem(Value);
  if (!alive) return;
  TkvLinkBarItem* item = FItems->Items(Value);
  item->OnClick(this);
  if (alive) OnItemClick(this);
}

// ---- painting -----------------------------------------------------------------------------

void TkvLinkBar::DrawContent(TCanvas* ACanvas, const TRect&) {
  const auto range = VisibleRange();
  WithClip(ACanvas, FItemsRect, false, [&] {
    for (int i = range.first; i < range.second; ++i) DrawItem(i, ACanvas);
  });
}

// Starts from the control font each time, so one entry's underline never carries over to the next.
void TkvLinkBar::TakeEntryFont(int Index, TCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font());
  if (IsItemShownActive(Index) && FShowTextUnderLine) {
    TFontStyles style = ACanvas->Font()->Style();
    style.Include(fsUnderline);
    ACanvas->Font()->SetStyle(style);
  }
}

// DrawItem and CaptionRect both use this. The entry's rectangle shrinks by 2 on every side and by
// 5 more on the reading side. With a valid image (the active image when the entry looks active and
// one is set), the image-and-text helper places both. Otherwise the caption wraps and is centred
// vertically, never above the top. E.g. an area 26 high and text 14 high start the text 6 pixels
// down.
TkvLinkBar::TEntryLayout TkvLinkBar::LayoutEntry(int Index, TCanvas* ACanvas) {
  TkvLinkBarItem* item = FItems->Items(Index);
  const bool rtl = BiDiMode() == bdRightToLeft;
  TEntryLayout out;
  TRect R = ItemRect(Index);
  R.Inflate(-2, -2);
  if (rtl) R.Right -= 5;
  else R.Left += 5;
  const int image = IsItemShownActive(Index) && item->ActiveImageIndex() != -1 ? item->ActiveImageIndex()
                                                                               : item->ImageIndex();
  if (FImages && image >= 0 && image < FImages->Count()) {
    out.Area = R;
    out.Image = image;
    out.Text = LayoutImageAndText(ACanvas, R, 0, FSpacing, rtl ? 1 : 0, item->Caption(), image, FImages, DT_LEFT).Text;
    return out;
  }
  // Captions without an image stay in the column of those with one, on the reading side.
  if (FImages) {
    // E.g. with 16-pixel images, an imageless caption starts 21 pixels further in.
    if (rtl) R.Right -= FImages->Width() + 5;
    else R.Left += FImages->Width() + 5;
  }
  out.Area = R;
  String caption = item->Caption();
  TRect calc(0, 0, R.Width(), 0);
  ACanvas->TextRect(calc, caption, DT_CALCRECT | DT_WORDBREAK);
  const int th = calc.Height();
  const int t = std::max(R.Top + R.Height() / 2 - th / 2, R.Top);
  out.Text = TRect(R.Left, t, R.Right - 2, t + th);
  return out;
}

// Measures on MeasureCanvas with the font the item is painted in, so the rectangle matches the
// painted caption. An index out of range gives an empty rectangle.
TRect TkvLinkBar::CaptionRect(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return TRect();
  TCanvas* canvas = MeasureCanvas(this);
  if (FItems->Items(Index)->Header()) {
    canvas->Font()->Assign(FHeaderFont.get());
    return HeaderCaptionRect(Index, canvas);
  }
  TakeEntryFont(Index, canvas);
  return LayoutEntry(Index, canvas).Text;
}

// With the style's font, the text colour comes from the edit or check-box colours, chosen by
// background style. Otherwise it is the font colour, or grey text when disabled. An active entry
// without glow takes the highlight colour. With glow, it keeps its colour and glows in the item's
// custom colour or the bar's glow colour. Disabled covers both the item and the control.
void TkvLinkBar::DrawItem(int Index, TCanvas* ACanvas) {
  TkvLinkBarItem* item = FItems->Items(Index);
  if (item->Header()) {
    DrawHeaderItem(Index, ACanvas);
    return;
  }
  const bool rtl = BiDiMode() == bdRightToLeft;
  const bool enabled = item->Enabled() && Enabled();
  const TkvsCtrlState state = enabled ? kvsNormal : kvsDisabled;
  const bool styledFont = IsCustomStyle() && StyleElements().Contains(seFont);
  TColor color = Font()->Color();
  if (styledFont) color = FBackgroundStyle == kvbgsColor ? GetEditTextColor(state) : GetCheckBoxTextColor(state);
  else if (!enabled) color = clGrayText;
  const bool active = IsItemShownActive(Index);
  const bool glow = FSelectionGlow->Enabled() && active;
  TakeEntryFont(Index, ACanvas);
  ACanvas->Font()->SetColor(!FSelectionGlow->Enabled() && active ? (styledFont ? GetStyleSystemColor(clHighlight) : clHighlight)
                                                                 : color);
  ACanvas->Brush()->SetStyle(bsClear);
  const TColor glowColor = item->UseCustomGlowColor() ? item->CustomGlowColor() : FSelectionGlow->Color();
  // The caption never paints outside its entry: not over the entry or header next to it.
  WithClip(ACanvas, ItemRect(Index), false, [&] {
    const TEntryLayout layout = LayoutEntry(Index, ACanvas);
    if (layout.Image >= 0) {
      const int imageLayout = rtl ? 1 : 0;
      if (glow)
        DrawImageAndTextGlowLeft(ACanvas, layout.Area, 0, FSpacing, imageLayout, item->Caption(), layout.Image, FImages,
                                 enabled, false, clNone, FSelectionGlow->Offset(), glowColor,
                                 FSelectionGlow->GlowSize(), FSelectionGlow->Intensive(), FSelectionGlow->AlphaValue(),
                                 true, false, rtl);
      else
        DrawImageAndTextLeft(ACanvas, layout.Area, 0, FSpacing, imageLayout, item->Caption(), layout.Image, FImages,
                             enabled, false, clNone, false, rtl);
      return;
    }
    String caption = item->Caption();
    TRect text = layout.Text;
    if (glow)
      DrawTextWithGlow(ACanvas, text, caption, DT_WORDBREAK, FSelectionGlow->Offset(), glowColor,
                       FSelectionGlow->GlowSize(), FSelectionGlow->Intensive(), FSelectionGlow->AlphaValue(), rtl);
    else
      ACanvas->TextRect(text, caption, BidiTextFlags(DT_WORDBREAK, rtl));
  });
}

// The default style paints a header section. The other styles draw two one-pixel lines along the
// bottom, in a mix of text and face colours; with style colours on, that mix is also the text
// colour. The caption is one line, centred vertically in HeaderTextArea.
void TkvLinkBar::DrawHeaderItem(int Index, TCanvas* ACanvas) {
  TkvLinkBarItem* item = FItems->Items(Index);
  TRect R = ItemRect(Index);
  const bool rtl = BiDiMode() == bdRightToLeft;
  const bool styled = IsCustomStyle() && FHeaderUseStyleColor;
  if (FHeaderStyle == kvahsDefault) {
    DrawHeaderSection(ACanvas, R, kvsNormal);
    ACanvas->Font()->Assign(FHeaderFont.get());
    if (styled) ACanvas->Font()->SetColor(GetHeaderTextColor(kvsNormal));
  } else {
    ACanvas->Font()->Assign(FHeaderFont.get());
    TColor line;
    if (styled) {
      line = MixColors(GetCheckBoxTextColor(kvsNormal), GetStyleSystemColor(clBtnFace));
      ACanvas->Font()->SetColor(line);
    } else {
      line = MixColors(clWindowText, clBtnFace);
    }
    ACanvas->Pen()->SetColor(line);
    for (int y : {R.Bottom - 1, R.Bottom - 2}) {
      ACanvas->MoveTo(R.Left + 2, y);
      ACanvas->LineTo(R.Right - 2, y);
    }
  }
  ACanvas->Brush()->SetStyle(bsClear);
  String caption = item->Caption();
  TRect text = HeaderTextArea(Index, ACanvas);
  // Clipped to the header, as an entry's caption is to its entry.
  WithClip(ACanvas, ItemRect(Index), false,
           [&] { ACanvas->TextRect(text, caption, BidiTextFlags(DT_VCENTER | DT_SINGLELINE, rtl)); });
}

// Insets 5 pixels on each side. With the bottom-line style, the area shrinks to one text line plus
// 6 pixels above the bottom edge, so the caption sits above the lines. E.g. a header from 0 to 30
// with text 14 high gives an area top of 10.
TRect TkvLinkBar::HeaderTextArea(int Index, TCanvas* ACanvas) {
  TRect R = ItemRect(Index);
  R.Left += 5;
  R.Right -= 5;
  if (FHeaderStyle == kvahsBottomLine) {
    TRect calc;
    String caption = FItems->Items(Index)->Caption();
    ACanvas->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
    R.Top = R.Bottom - calc.Height() - 6;
  }
  return R;
}

// E.g. an area from 10 to 30 with text 14 high gives top 13. Right to left, the text ends at the
// area's right edge.
TRect TkvLinkBar::HeaderCaptionRect(int Index, TCanvas* ACanvas) {
  // The single line centred vertically in the header's text area, from the reading side.
  const TRect area = HeaderTextArea(Index, ACanvas);
  TRect calc;
  String caption = FItems->Items(Index)->Caption();
  ACanvas->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
  const int top = area.Top + (area.Height() - calc.Height()) / 2;
  const bool rtl = BiDiMode() == bdRightToLeft;
  const int left = rtl ? area.Right - calc.Width() : area.Left;
  return TRect(left, top, left + calc.Width(), top + calc.Height());
}

}  // namespace kalvora
