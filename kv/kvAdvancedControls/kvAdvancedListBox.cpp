/*
 * The advanced list box: its published properties, the row button and progress bar an item can
 * carry, the items, and the list that lays out, scrolls, hit-tests and paints its rows. The button
 * and bar report each change to their item through PartChanged. Items create these parts only when
 * first asked for them. The list answers every geometry question through CalcItemRects, which
 * keeps a TkvRowLayout of row tops and moves it by FScrollOffset. The selection comes from
 * TkvAdvancedItemsControl, and the row button and check box answer the mouse through its
 * PressItemPart, TrackItemPart and ReleaseItemPart hooks, which use the ButtonRect that the last
 * paint stored.
 */
#include "kv/kvAdvancedControls/kvAdvancedListBox.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/graphics/text.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvListBoxButton) {
  r.Prop("Caption", &TkvListBoxButton::Caption, &TkvListBoxButton::SetCaption);
  r.Prop("Enabled", &TkvListBoxButton::Enabled, &TkvListBoxButton::SetEnabled, true);
  r.Prop("Visible", &TkvListBoxButton::Visible, &TkvListBoxButton::SetVisible, false);
  r.Prop("StyleKind", &TkvListBoxButton::StyleKind, &TkvListBoxButton::SetStyleKind, kvlbsPushButton);
  r.Prop("Width", &TkvListBoxButton::Width, &TkvListBoxButton::SetWidth, 50);
  r.Prop("Height", &TkvListBoxButton::Height, &TkvListBoxButton::SetHeight, 25);
  r.Prop("ImageIndex", &TkvListBoxButton::ImageIndex, &TkvListBoxButton::SetImageIndex, -1);
  r.Prop("ImageHotIndex", &TkvListBoxButton::ImageHotIndex, &TkvListBoxButton::SetImageHotIndex, -1);
  r.Prop("ImagePressedIndex", &TkvListBoxButton::ImagePressedIndex, &TkvListBoxButton::SetImagePressedIndex, -1);
}

KV_IMPLEMENT_CLASS(TkvListBoxProgressBar) {
  r.Prop("Min", &TkvListBoxProgressBar::Min, &TkvListBoxProgressBar::SetMin, 0);
  r.Prop("Max", &TkvListBoxProgressBar::Max, &TkvListBoxProgressBar::SetMax, 100);
  r.Prop("Value", &TkvListBoxProgressBar::Value, &TkvListBoxProgressBar::SetValue, 0);
}

KV_IMPLEMENT_CLASS(TkvAdvancedListItem) {
  r.Prop("Header", &TkvAdvancedListItem::Header, &TkvAdvancedListItem::SetHeader, false);
  r.Prop("Title", &TkvAdvancedListItem::Title, &TkvAdvancedListItem::SetTitle);
  r.Prop("Detail", &TkvAdvancedListItem::Detail, &TkvAdvancedListItem::SetDetail);
  r.Prop("Checked", &TkvAdvancedListItem::Checked, &TkvAdvancedListItem::SetChecked, false);
  r.Prop("Button", &TkvAdvancedListItem::Button, &TkvAdvancedListItem::SetButton);
  r.Prop("ProgressBar", &TkvAdvancedListItem::ProgressBar, &TkvAdvancedListItem::SetProgressBar);
  r.Event("OnCheckClick", &TkvAdvancedListItem::OnCheckClick);
  r.Event("OnButtonClick", &TkvAdvancedListItem::OnButtonClick);
}

KV_IMPLEMENT_CLASS(TkvAdvancedListItems) {}

// ItemIndex is registered through the base class's setter, so a loaded value is refused if it
// names a header or a disabled row, and it fires no click events while loading.
KV_IMPLEMENT_CLASS(TkvAdvancedListBox) {
  r.Prop("SelectionStyle", &TkvAdvancedListBox::SelectionStyle, &TkvAdvancedListBox::SetSelectionStyle, kvastStyled);
  r.Prop("SelectionGlow", &TkvAdvancedListBox::SelectionGlow, &TkvAdvancedListBox::SetSelectionGlow);
  r.Prop("ShowFocusRect", &TkvAdvancedListBox::ShowFocusRect, &TkvAdvancedListBox::SetShowFocusRect, true);
  r.Prop("Items", &TkvAdvancedListBox::Items, &TkvAdvancedListBox::SetItems);
  r.Prop("Images", &TkvAdvancedListBox::Images, &TkvAdvancedListBox::SetImages);
  r.Prop("ButtonImages", &TkvAdvancedListBox::ButtonImages, &TkvAdvancedListBox::SetButtonImages);
  r.Prop("ItemHeight", &TkvAdvancedListBox::ItemHeight, &TkvAdvancedListBox::SetItemHeight, 30);
  r.Prop("HeaderHeight", &TkvAdvancedListBox::HeaderHeight, &TkvAdvancedListBox::SetHeaderHeight, 20);
  r.Prop("ItemIndex", &TkvAdvancedListBox::ItemIndex, &TkvAdvancedListBox::SetItemIndex, -1);
  r.Prop("ShowItemTitles", &TkvAdvancedListBox::ShowItemTitles, &TkvAdvancedListBox::SetShowItemTitles, true);
  r.Prop("ShowItemDetails", &TkvAdvancedListBox::ShowItemDetails, &TkvAdvancedListBox::SetShowItemDetails, false);
  r.Prop("ShowItemProgressBars", &TkvAdvancedListBox::ShowItemProgressBars,
         &TkvAdvancedListBox::SetShowItemProgressBars, false);
  r.Prop("ItemProgressBarWidth", &TkvAdvancedListBox::ItemProgressBarWidth,
         &TkvAdvancedListBox::SetItemProgressBarWidth, 0);
  r.Prop("ItemProgressBarHeight", &TkvAdvancedListBox::ItemProgressBarHeight,
         &TkvAdvancedListBox::SetItemProgressBarHeight, 15);
  r.Prop("ShowCheckBoxes", &TkvAdvancedListBox::ShowCheckBoxes, &TkvAdvancedListBox::SetShowCheckBoxes, false);
  r.Prop("ShowLines", &TkvAdvancedListBox::ShowLines, &TkvAdvancedListBox::SetShowLines, false);
  r.Color("LineColor", &TkvAdvancedListBox::LineColor, &TkvAdvancedListBox::SetLineColor, clBtnFace);
  r.Prop("AlternateRow", &TkvAdvancedListBox::AlternateRow, &TkvAdvancedListBox::SetAlternateRow, false);
  r.Prop("MouseMoveChangeIndex", &TkvAdvancedListBox::MouseMoveChangeIndex,
         &TkvAdvancedListBox::SetMouseMoveChangeIndex, false);
  r.Prop("TitleFont", &TkvAdvancedListBox::TitleFont, &TkvAdvancedListBox::SetTitleFont);
  r.Prop("HeaderFont", &TkvAdvancedListBox::HeaderFont, &TkvAdvancedListBox::SetHeaderFont);
  r.Prop("DetailFont", &TkvAdvancedListBox::DetailFont, &TkvAdvancedListBox::SetDetailFont);
  r.Prop("ButtonFont", &TkvAdvancedListBox::ButtonFont, &TkvAdvancedListBox::SetButtonFont);
  r.Prop("HeaderStyle", &TkvAdvancedListBox::HeaderStyle, &TkvAdvancedListBox::SetHeaderStyle, kvahsDefault);
  r.Prop("HeaderUseStyleColor", &TkvAdvancedListBox::HeaderUseStyleColor, &TkvAdvancedListBox::SetHeaderUseStyleColor,
         true);
  r.Prop("TabStop", &TkvAdvancedListBox::TabStop, &TkvAdvancedListBox::SetTabStop, true);
  r.Event("OnDrawItem", &TkvAdvancedListBox::OnDrawItem);
  r.Event("OnItemCheckClick", &TkvAdvancedListBox::OnItemCheckClick);
  r.Event("OnItemButtonClick", &TkvAdvancedListBox::OnItemButtonClick);
}

KV_IMPLEMENT_CLASS(TkvAdvancedPopupListBox) {}

// ---- the row button and progress bar --------------------------------------------------------------

TPersistent* TkvListBoxButton::GetOwner() const { return FItem; }

// Copies every look and size field, including sizes the setters would refuse (10 or less), but not
// ButtonRect, Down, MouseIn or the owning item. One VisibleChanged then tells the item, even when
// the copy is hidden.
void TkvListBoxButton::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvListBoxButton*>(Source)) {
    FCaption = s->FCaption;
    FEnabled = s->FEnabled;
    FVisible = s->FVisible;
    FStyleKind = s->FStyleKind;
    FImageIndex = s->FImageIndex;
    FImageHotIndex = s->FImageHotIndex;
    FImagePressedIndex = s->FImagePressedIndex;
    FWidth = s->FWidth;
    FHeight = s->FHeight;
    VisibleChanged();
    return;
  }
  inherited::Assign(Source);
}

// A hidden button fires no OnChange either. Showing and resizing go through VisibleChanged, which
// always notifies, so a change made while hidden appears once the button is shown.
void TkvListBoxButton::Changed() {
  // Only a visible button shows a change of its look.
  if (!FVisible) return;
  if (FItem) FItem->PartChanged();
  OnChange(this);
}

// Also used for size changes, because a new width or height moves ButtonRect and narrows the
// caption area of the row.
void TkvListBoxButton::VisibleChanged() {
  if (FItem) FItem->PartChanged();
  OnVisibleChange(this);
}

void TkvListBoxButton::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TkvListBoxButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

void TkvListBoxButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  VisibleChanged();
}

void TkvListBoxButton::SetStyleKind(TkvListButtonStyleKind Value) {
  if (FStyleKind == Value) return;
  FStyleKind = Value;
  Changed();
}

// A width of 10 or less is ignored with no notice. For example, SetWidth(8) leaves the old width.
// A hidden button takes the new size without any notification.
void TkvListBoxButton::SetWidth(int Value) {
  if (FWidth == Value || Value <= 10) return;
  FWidth = Value;
  if (FVisible) VisibleChanged();
}

void TkvListBoxButton::SetHeight(int Value) {
  if (FHeight == Value || Value <= 10) return;
  FHeight = Value;
  if (FVisible) VisibleChanged();
}

void TkvListBoxButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

TPersistent* TkvListBoxProgressBar::GetOwner() const { return FItem; }

// Min, Max and Value are copied as given, with no check of their order, and there is a single
// Changed afterwards.
void TkvListBoxProgressBar::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvListBoxProgressBar*>(Source)) {
    FMin = s->FMin;
    FMax = s->FMax;
    FValue = s->FValue;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// Unlike the button, the bar notifies its item whether or not the list shows progress bars.
void TkvListBoxProgressBar::Changed() {
  if (FItem) FItem->PartChanged();
  OnChange(this);
}

// The setters store any value. Min, Max and Value reach DrawProgressBar exactly as they are.
void TkvListBoxProgressBar::SetMin(int Value) {
  if (FMin == Value) return;
  FMin = Value;
  Changed();
}

void TkvListBoxProgressBar::SetMax(int Value) {
  if (FMax == Value) return;
  FMax = Value;
  Changed();
}

void TkvListBoxProgressBar::SetValue(int Value) {
  if (FValue == Value) return;
  FValue = Value;
  Changed();
}

// ---- items ---------------------------------------------------------------------------------------

void TkvAdvancedListItem::Assign(const TPersistent* Source) {
  // AssignItem brings the base fields (not OnClick or Data). When the source has a part, it is
  // copied into this item's own part, which Button() or ProgressBar() creates here so that it
  // stays owned by this item. When the source has none, our part is dropped. Changed(true) relays
  // out the whole list, because Header may have changed.
  if (auto* s = dynamic_cast<const TkvAdvancedListItem*>(Source)) {
    AssignItem(s);
    FTitle = s->FTitle;
    FDetail = s->FDetail;
    FChecked = s->FChecked;
    FHeader = s->FHeader;
    if (s->FButton) Button()->Assign(s->FButton.get());
    else FButton.reset();
    if (s->FProgressBar) ProgressBar()->Assign(s->FProgressBar.get());
    else FProgressBar.reset();
    Changed(true);
    return;
  }
  inherited::Assign(Source);
}

// This creates the button on first use, even from a const caller, so FButton must be mutable.
// Merely reading Button() leaves a part on the item. The new button's owner (GetOwner) is this
// item.
TkvListBoxButton* TkvAdvancedListItem::Button() const {
  if (!FButton) FButton = std::make_unique<TkvListBoxButton>(const_cast<TkvAdvancedListItem*>(this));
  return FButton.get();
}

TkvListBoxProgressBar* TkvAdvancedListItem::ProgressBar() const {
  if (!FProgressBar) FProgressBar = std::make_unique<TkvListBoxProgressBar>(const_cast<TkvAdvancedListItem*>(this));
  return FProgressBar.get();
}

// Null when the item's collection is not a TkvAdvancedListItems, for example an item that belongs
// to no list.
TkvAdvancedListBox* TkvAdvancedListItem::ListBox() const {
  auto* items = dynamic_cast<TkvAdvancedListItems*>(Collection());
  return items ? items->AdvancedListBox() : nullptr;
}

// Changed(true) reaches TkvControlItems::Update with no item, so ItemsChanged gets Layout true and
// the row tops are rebuilt with the header's height.
void TkvAdvancedListItem::SetHeader(bool Value) {
  if (FHeader == Value) return;
  FHeader = Value;
  Changed(true);  // the layout changes with the kind
}

// False for an item that belongs to no list. Otherwise it asks the list, which first brings its
// layout up to date.
bool TkvAdvancedListItem::AlternateColor() const {
  TkvAdvancedListBox* list = ListBox();
  return list && list->AlternateColor(Index());
}

TkvAdvancedListItems::TkvAdvancedListItems(TkvAdvancedListBox* AListBox)
    : TkvControlItems<TkvAdvancedListItem, TkvAdvancedListBox>(AListBox) {}

// ---- the list ------------------------------------------------------------------------------------

namespace {
// Everything but the style (face, size, colour) comes from Source at the moment of the call.
std::unique_ptr<TFont> FontFrom(const TFont* Source, TFontStyles Style) {
  auto font = std::make_unique<TFont>();
  font->Assign(Source);
  font->SetStyle(Style);
  return font;
}
}  // namespace

// The title and header fonts are bold copies of the control's font, and the detail and button
// fonts are plain copies. The detail font is then greyed. Each font's OnChange goes to
// FontChanged.
TkvAdvancedListBox::TkvAdvancedListBox(TComponent* AOwner)
    : TkvAdvancedItemsControl(AOwner),
      FItems(std::make_unique<TkvAdvancedListItems>(this)),
      FTitleFont(FontFrom(Font(), TFontStyles{fsBold})),
      FHeaderFont(FontFrom(Font(), TFontStyles{fsBold})),
      FDetailFont(FontFrom(Font(), TFontStyles{})),
      FButtonFont(FontFrom(Font(), TFontStyles{})) {
  // Keeps the position but sets a 150 by 150 size.
  SetBounds(Left(), Top(), 150, 150);
  FDetailFont->SetColor(clGrayText);
  for (TFont* f : {FTitleFont.get(), FHeaderFont.get(), FDetailFont.get(), FButtonFont.get()})
    f->OnChange = TNotifyEvent(this, &TkvAdvancedListBox::FontChanged);
}

// Stopping the timer first keeps a 50 ms tick from reaching a control that is being torn down.
// unique_ptr::reset clears FItems before it deletes the collection, so the removals the collection
// reports meet the null check in ItemsChanged and stop there.
TkvAdvancedListBox::~TkvAdvancedListBox() {
  StopScrollTimer();
  // The items go before the list stops being one.
  FItems.reset();
}

// Notify passes (true, false), so an addition or removal relays out and moves the selection
// without painting, and the Update that follows paints. A change to one item passes (false, true),
// unless it was Changed(true).
void TkvAdvancedListBox::ItemsChanged(bool Layout, bool Repaint) {
  if (!FItems) return;  // the items are going with the list
  if (Layout) FLayout.Invalidate();
  ItemsUpdated();
  if (!Repaint) return;
  // Through the update bracket: filling the list inside it paints once at the end.
  RePaintControl();
  UpdateScrollInfo();
}

// The rows of Value are copied into the list's own collection. The list never takes Value itself.
void TkvAdvancedListBox::SetItems(TkvAdvancedListItems* Value) {
  FItems->Assign(Value);
  RePaintControl();
  UpdateScrollInfo();
}

// StoreReference moves the free notification from the old list to the new one, so Notification can
// clear the pointer if the image list is destroyed.
void TkvAdvancedListBox::SetImages(TCustomImageList* Value) {
  if (StoreReference(this, FImages, Value)) RePaintControl();
}

void TkvAdvancedListBox::SetButtonImages(TCustomImageList* Value) {
  if (StoreReference(this, FButtonImages, Value)) RePaintControl();
}

// Only removals matter. The pointers are cleared with no repaint, and later paints simply draw
// without images.
void TkvAdvancedListBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FButtonImages) FButtonImages = nullptr;
}

void TkvAdvancedListBox::SetItemHeight(int Value) {
  // Rows must have a height: page moves and the layout divide by it.
  if (FItemHeight == Value || Value < 1) return;
  FItemHeight = Value;
  FLayout.Invalidate();
  RePaintControl();
  UpdateScrollInfo();
}

// Zero is allowed. Headers then take no space and get empty rectangles, so ItemVisible reports
// them hidden and they never paint.
void TkvAdvancedListBox::SetHeaderHeight(int Value) {
  if (FHeaderHeight == Value || Value < 0) return;
  FHeaderHeight = Value;
  FLayout.Invalidate();
  RePaintControl();
  UpdateScrollInfo();
}

void TkvAdvancedListBox::SetShowItemTitles(bool Value) { StoreAndRepaint(this, FShowItemTitles, Value); }
void TkvAdvancedListBox::SetShowItemDetails(bool Value) { StoreAndRepaint(this, FShowItemDetails, Value); }
void TkvAdvancedListBox::SetShowItemProgressBars(bool Value) { StoreAndRepaint(this, FShowItemProgressBars, Value); }
void TkvAdvancedListBox::SetShowCheckBoxes(bool Value) { StoreAndRepaint(this, FShowCheckBoxes, Value); }
void TkvAdvancedListBox::SetShowLines(bool Value) { StoreAndRepaint(this, FShowLines, Value); }
void TkvAdvancedListBox::SetLineColor(TColor Value) { StoreAndRepaint(this, FLineColor, Value); }
void TkvAdvancedListBox::SetAlternateRow(bool Value) { StoreAndRepaint(this, FAlternateRow, Value); }
void TkvAdvancedListBox::SetHeaderStyle(TkvAdvancedHeaderStyle Value) { StoreAndRepaint(this, FHeaderStyle, Value); }
void TkvAdvancedListBox::SetHeaderUseStyleColor(bool Value) { StoreAndRepaint(this, FHeaderUseStyleColor, Value); }

// The value is kept even while bars are hidden. Zero, or a width not smaller than the bar's room,
// means the bar fills its row (see DrawItem).
void TkvAdvancedListBox::SetItemProgressBarWidth(int Value) {
  if (FItemProgressBarWidth == Value) return;
  FItemProgressBarWidth = Value;
  if (FShowItemProgressBars) RePaintControl();
}

void TkvAdvancedListBox::SetItemProgressBarHeight(int Value) {
  if (FItemProgressBarHeight == Value) return;
  FItemProgressBarHeight = Value;
  if (FShowItemProgressBars) RePaintControl();
}

// Count is clamped to 0 through the number of rows, and every row is counted at ItemHeight,
// headers too. For example, with Height 150, a content height of 146 and ItemHeight 30, five rows
// give 5*30 + 4 = 154.
int TkvAdvancedListBox::GetHeightForItems(int Count) {
  Count = std::clamp(Count, 0, FItems->Count());
  TRect content;
  GetContentRect(content);
  return Count * FItemHeight + (Height() - content.Height());
}

// ---- layout ----------------------------------------------------------------------------------------

void TkvAdvancedListBox::CalcItemRects() {
  // Every geometry method calls this first. FItemsRect is refreshed each time, but the row tops
  // are rebuilt only after an Invalidate or when the content's top moved, because a narrower view
  // leaves the rows where they were.
  TRect content;
  GetContentRect(content);
  FItemsRect = content;
  if (FLayout.Current(content)) return;
  // Every row spans the view's width; the shading starts again under each header.
  FLayout.Build(content, FItems->Count(), FHeaderHeight, FItemHeight, [&](int i) { return FItems->Items(i)->Header(); });
}

// The rectangle is in client coordinates, moved up by the scroll offset. For example, with the
// content top at 2, a header of 20 at row 0 and ItemHeight 30, row 1 spans 22 to 52, and at offset
// 10 it spans 12 to 42.
TRect TkvAdvancedListBox::ItemRect(int Index) {
  CalcItemRects();
  if (Index < 0 || Index >= FItems->Count()) return TRect();
  return TRect(FItemsRect.Left, FLayout.Top(Index) - FScrollOffset, FItemsRect.Right,
               FLayout.Bottom(Index) - FScrollOffset);
}

// An empty rectangle (a row outside the items, or a header with HeaderHeight 0) never counts. The
// spans test still holds for a row that covers a view with no height, where the overlap test
// fails.
bool TkvAdvancedListBox::ItemVisible(int Index) {
  const TRect r = ItemRect(Index);
  if (r.Height() <= 0) return false;
  const bool overlaps = r.Top < FItemsRect.Bottom && r.Bottom > FItemsRect.Top;
  const bool spans = r.Top <= FItemsRect.Top && r.Bottom >= FItemsRect.Bottom;
  return overlaps || spans;
}

// Rebuilds the layout if it is stale, so the shading flags match the current headers. An index
// outside the rows gives false.
bool TkvAdvancedListBox::AlternateColor(int Index) {
  CalcItemRects();
  return Index >= 0 && Index < FItems->Count() && FLayout.Alternate(Index);
}

std::pair<int, int> TkvAdvancedListBox::VisibleRange() {
  CalcItemRects();
  return FLayout.Visible(FScrollOffset);
}

// AMax is the height of all rows measured from the view's top. For example, ten rows of 30 give
// 300 against a page of 146. Four rows give 120, which fits the view, so the range and the page
// become 0 and no bar is needed.
void TkvAdvancedListBox::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  CalcItemRects();
  AMin = 0;
  AMax = FLayout.End() - FItemsRect.Top;
  APage = FItemsRect.Height();
  if (APage >= AMax) AMax = APage = 0;
  APosition = FScrollOffset;
}

// Items(0) is safe here because an index in range implies at least one row. The first row's kind
// lets OffsetShowing keep a leading header in view. The scroll bar is updated even for an index
// outside the rows.
void TkvAdvancedListBox::ScrollToItem(int Index) {
  CalcItemRects();
  if (Index >= 0 && Index < FItems->Count()) {
    const bool firstIsHeader = FItems->Items(0)->Header();
    const int offset = FLayout.OffsetShowing(Index, FScrollOffset, firstIsHeader);
    if (offset != FScrollOffset) {
      FScrollOffset = offset;
      RePaintControl();
    }
  }
  UpdateScrollInfo();
}

// Headers are ignored and every row is taken at ItemHeight. For example, 146 / 30 gives 4. The
// minimum of 1 keeps a page move from standing still in a view lower than one row.
int TkvAdvancedListBox::PageItemCount() {
  CalcItemRects();
  return std::max(FItemsRect.Height() / FItemHeight, 1);
}

void TkvAdvancedListBox::Resize() {
  // The inherited Resize can run handlers that free the control, so nothing is touched after that
  // unless it is still alive.
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  if (!alive) return;
  // A change of width alone keeps the layout, since the rows depend only on the view's top. Only
  // the scroll bar is updated then.
  if (Height() != FOldHeight) {
    // A view that grew pulls the content down: the offset is clamped to the new range.
    FLayout.Invalidate();
    RePaintControl();
  }
  UpdateScrollInfo();
  FOldHeight = Height();
}

// ---- events ----------------------------------------------------------------------------------------

void TkvAdvancedListBox::DoItemClick(int Index) { FItems->Items(Index)->OnClick(this); }

// Only a visible, enabled button counts. Its ButtonRect is the one stored by the last paint, so
// the test follows what is on the screen.
bool TkvAdvancedListBox::InButton(int Index, int X, int Y) const {
  if (Index < 0 || Index >= FItems->Count()) return false;
  const TkvListBoxButton* button = FItems->Items(Index)->VisibleButton();
  return button && button->Enabled() && button->ButtonRect.Contains(TPoint(X, Y));
}

// The hot and pressed pointers can only hold visible buttons (they come from VisibleButton), so
// they are compared with the leaving row's visible button and cleared before it is freed.
void TkvAdvancedListBox::ItemRemoving(TCollectionItem* Item) {
  inherited::ItemRemoving(Item);
  auto* row = static_cast<TkvAdvancedListItem*>(Item);
  if (FHotButton && FHotButton == row->VisibleButton()) FHotButton = nullptr;
  if (FPressedButton && FPressedButton == row->VisibleButton()) FPressedButton = nullptr;
}

// Keeps the MouseIn flags in step with FHotButton, so at most one button is drawn hot.
void TkvAdvancedListBox::SetHotButton(TkvListBoxButton* Button) {
  if (FHotButton == Button) return;
  if (FHotButton) FHotButton->MouseIn = false;
  FHotButton = Button;
  if (Button) Button->MouseIn = true;
  RePaintControl();
}

// The closing repaint also covers a press on a button that was already hot, where SetHotButton
// returns without painting.
void TkvAdvancedListBox::PressItemPart(int Index, int X, int Y) {
  if (!InButton(Index, X, Y)) return;
  TkvListBoxButton* button = FItems->Items(Index)->VisibleButton();
  button->Down = true;
  FPressedButton = button;
  SetHotButton(button);
  RePaintControl();
}

// Leaving every button clears the hot one but keeps FPressedButton with Down set. The button then
// shows pressed again on return, because DrawItemButton draws pressed only when Down and MouseIn
// are both true.
void TkvAdvancedListBox::TrackItemPart(int Index, int X, int Y) {
  // The button under the mouse is hot; a pressed one shows pressed only while the mouse is on
  // it, and going to another button lets go of it.
  if (InButton(Index, X, Y)) {
    TkvListBoxButton* button = FItems->Items(Index)->VisibleButton();
    if (FPressedButton && FPressedButton != button) {
      FPressedButton->Down = false;
      FPressedButton = nullptr;
    }
    SetHotButton(button);
  } else {
    SetHotButton(nullptr);
  }
}

void TkvAdvancedListBox::ReleaseItemPart(TMouseButton Button, int Index, int X, int Y) {
  // The pressed button comes up wherever the release is; it clicks only when the press went down
  // on it and the release is on it too.
  TkvListBoxButton* pressed = std::exchange(FPressedButton, nullptr);
  if (pressed) {
    pressed->Down = false;
    RePaintControl();
  }
  // Only a left release over a row goes on to the check box and the button.
  if (Button != mbLeft || Index < 0) return;
  TAliveGuard alive = AliveGuard();
  const bool rtl = IsRightToLeft();
  TkvAdvancedListItem* item = FItems->Items(Index);
  // The selection's release has already selected the row if it could be selected, so a click in
  // the check column toggles any enabled row. A disabled row is never the selected one, so its box
  // stays as it is.
  if (FShowCheckBoxes && Index == FItemIndex) {
    const TRect r = ItemRect(Index);
    // The check column is CheckOffset pixels wide, counted from the reading side: the left edge,
    // or the right edge in right-to-left layout.
    if (rtl ? X > r.Right - CheckOffset() : X < r.Left + CheckOffset()) {
      ToggleCheck(Index, true);
      // The events may have removed the row.
      if (!alive || Index >= FItems->Count() || FItems->Items(Index) != item) return;
    }
  }
  // The row's OnButtonClick comes first, then the list's OnItemButtonClick, which is skipped if
  // the first handler freed the control.
  if (pressed && pressed == item->VisibleButton() && InButton(Index, X, Y)) {
    item->OnButtonClick(this);
    if (alive) OnItemButtonClick(this);
  }
}

// With ItsOwn (a mouse click on the box), the item's OnCheckClick fires before the list's
// OnItemCheckClick. The space key passes false and fires only the list's event.
void TkvAdvancedListBox::ToggleCheck(int Index, bool ItsOwn) {
  TAliveGuard alive = AliveGuard();
  TkvAdvancedListItem* item = FItems->Items(Index);
  item->SetChecked(!item->Checked());
  if (ItsOwn) {
    item->OnCheckClick(this);
    if (!alive) return;
  }
  OnItemCheckClick(this);
}

// A button cannot stay hot once the mouse has left the control.
void TkvAdvancedListBox::MouseLeft() { SetHotButton(nullptr); }

// The check box toggles on the release of Space, and only for a selectable selected row. A handler
// in the inherited KeyUp may have freed the control.
void TkvAdvancedListBox::KeyUp(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyUp(Key, Shift);
  if (alive && Key == VK_SPACE && FShowCheckBoxes && ItemSelectable(FItemIndex)) ToggleCheck(FItemIndex, false);
}

// ---- painting ----------------------------------------------------------------------------------------

void TkvAdvancedListBox::DrawContent(TCanvas* ACanvas, const TRect&) {
  // VisibleRange brings FItemsRect up to date before it is used as the clip.
  const auto range = VisibleRange();
  TAliveGuard alive = AliveGuard();
  WithClip(ACanvas, FItemsRect, false, [&] {
    // The life and the row count are checked before every row, because OnDrawItem may free the
    // control or remove rows.
    for (int i = range.first; i < range.second && alive && i < FItems->Count(); ++i) DrawItem(i, ACanvas);
  });
}

// A header draws only itself, with no shading, selection, button, line or focus frame. Other rows
// paint the background, the selection, the parts (or OnDrawItem), the button, the line and the
// focus frame, in that order.
void TkvAdvancedListBox::DrawItem(int Index, TCanvas* ACanvas) {
  TkvAdvancedListItem* item = FItems->Items(Index);
  const TRect itemRect = ItemRect(Index);
  const bool rtl = IsRightToLeft();
  if (item->Header()) {
    DrawAdvancedHeader(ACanvas, itemRect, item->Caption(), FHeaderStyle, FHeaderFont.get(), FHeaderUseStyleColor, rtl);
    return;
  }
  const bool custom = IsCustomStyle();
  const bool styledFont = custom && StyleElements().Contains(seFont);
  const bool enabled = item->Enabled() && Enabled();
  const bool focused = Focused();
  const bool active = Index == FItemIndex;
  // The background and the alternate shade.
  const TColor back = StyleElements().Contains(seClient) && custom ? GetEditBrushColor(kvsNormal) : Color();
  // The alternate shade is painted only over a colour background, and only on rows whose layout
  // flag is set. The flag starts again under each header.
  if (FBackgroundStyle == kvbgsColor) {
    ACanvas->Brush()->SetStyle(bsSolid);
    if (FAlternateRow && AlternateColor(Index)) {
      ACanvas->Brush()->SetColor(ShadeColor(back));
      ACanvas->FillRect(itemRect);
    }
  }
  // The selection, which stops one pixel above the separator line.
  TRect markRect = itemRect;
  if (FShowLines) markRect.Bottom -= 1;
  // The glow style draws no mark and glows the caption instead. A selected row that is disabled
  // gets no mark and keeps the normal text colour.
  const bool selected = active && item->Enabled() && FSelectionStyle != kvastGlow;
  TColor text;
  if (selected) {
    // A flat highlight fill is used for the colour style, and also under a custom style with no
    // focus rectangle while the list is unfocused.
    if (FSelectionStyle == kvastColor || (custom && !FShowFocusRect && !focused)) {
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(GetStyleSystemColor(clHighlight));
      ACanvas->FillRect(itemRect);
      text = custom ? GetSelectionTextColor() : clHighlightText;
    } else {
      DrawSelection(ACanvas, markRect, focused);
      text = GetSelectionTextColor();
    }
  } else {
    text = AdvancedItemTextColor(this, FBackgroundStyle, enabled);
  }
  // The canvas font is reset to the control's font in the row's text colour, and each part that
  // switches fonts restores this afterwards.
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(text);
  ACanvas->Brush()->SetColor(back);
  ACanvas->Brush()->SetStyle(bsClear);
  TkvListBoxButton* button = item->VisibleButton();
  TAliveGuard alive = AliveGuard();
  WithClip(ACanvas, itemRect, false, [&] {
    TRect R = itemRect;
    // R is the row moved in by 2 pixels at the top and bottom and by 4 at the sides. For example,
    // a row of 0,0,150,30 gives 4,2,146,28.
    R.Inflate(-2, -2);
    R.Left += 2;
    R.Right -= 2;
    // OnDrawItem replaces only the row's parts. The button, the line and the focus frame are still
    // drawn after it, and ButtonRect keeps the value of an earlier paint, because it is set only
    // in the built-in branch.
    if (OnDrawItem) {
      OnDrawItem(ACanvas, Index, itemRect);
      // The handler may have removed the row.
      if (!alive || Index >= FItems->Count() || FItems->Items(Index) != item) return;
      button = item->VisibleButton();
    } else {
      if (FShowCheckBoxes) {
        // The box is 18 pixels wide, 2 pixels in from the reading side, and the remaining parts
        // move in by CheckOffset.
        const TRect box = rtl ? TRect(R.Right - 20, R.Top, R.Right - 2, R.Bottom) : TRect(R.Left + 2, R.Top, R.Left + 20, R.Bottom);
        DrawCheckBox(ACanvas, box, enabled ? kvsNormal : kvsDisabled, item->Checked() ? 1 : 0);
        if (rtl) R.Right -= CheckOffset();
        else R.Left += CheckOffset();
      }
      // The title's and the detail's own colours give way to the row's.
      const bool rowColour = !enabled || styledFont || selected;
      if (!item->Title().empty() && FShowItemTitles) {
        ACanvas->Font()->Assign(FTitleFont.get());
        if (rowColour) ACanvas->Font()->SetColor(text);
        DrawItemTitleLine(ACanvas, R, item->Title(), rtl);
        ACanvas->Font()->Assign(Font());
        ACanvas->Font()->SetColor(text);
      }
      if (FShowItemProgressBars) {
        // The bar gets ItemProgressBarHeight plus 6 pixels at the bottom of R and is moved in by 3
        // on every side. For example, with R.Bottom 28 and height 15, the place is 7 to 28 and the
        // bar 10 to 25.
        const TRect place(R.Left, R.Bottom - FItemProgressBarHeight - 6, R.Right, R.Bottom);
        TRect bar = place;
        bar.Inflate(-3, -3);
        if (FItemProgressBarWidth > 0 && FItemProgressBarWidth < bar.Width()) {
          if (rtl) bar.Left = bar.Right - FItemProgressBarWidth;
          else bar.Right = bar.Left + FItemProgressBarWidth;
        }
        // A row with no progress part shows an empty bar running from 0 to 100.
        const TkvListBoxProgressBar* progress = item->ProgressBarIfAny();
        if (progress) DrawProgressBar(ACanvas, bar, progress->Min(), progress->Max(), progress->Value());
        else DrawProgressBar(ACanvas, bar, 0, 100, 0);
        R.Bottom = place.Top;
      }
      if (FShowItemDetails) {
        ACanvas->Font()->Assign(FDetailFont.get());
        if (rowColour) ACanvas->Font()->SetColor(text);
        // A styled detail line is softened towards the background.
        if (styledFont && !selected) ACanvas->Font()->SetColor(MixColors(MixColors(ACanvas->Font()->Color(), back), text));
        // The detail is indented by the image width plus 5, so that it lines up with a caption
        // drawn beside an image.
        DrawItemDetailLine(ACanvas, R, item->Detail(), FImages ? FImages->Width() + 5 : 0, rtl);
        ACanvas->Font()->Assign(Font());
        ACanvas->Font()->SetColor(text);
      }
      if (button) {
        // The button is centred vertically in what is left of R and set 2 pixels in from the far
        // side. For example, with R from 4 to 146 and a width of 50, the button starts at 94 and
        // the caption area ends at 92. This ButtonRect is what InButton tests.
        const int top = R.Top + R.Height() / 2 - button->Height() / 2;
        const int left = rtl ? R.Left : R.Right - button->Width() - 2;
        button->ButtonRect = TRect(left, top, left + button->Width(), top + button->Height());
        if (rtl) R.Left = button->ButtonRect.Right + 2;
        else R.Right = button->ButtonRect.Left - 2;
      }
      // Only the selected, enabled row glows, and only in the glow style. Its alpha depends on the
      // focus.
      TkvItemGlow glow;
      if (FSelectionStyle == kvastGlow && active && enabled) {
        glow.Settings = FSelectionGlow.get();
        glow.Alpha = SelectionGlowAlpha(focused);
      }
      DrawItemCaption(ACanvas, R, item->Caption(), item->ImageIndex(), FImages, enabled, glow, rtl);
    }
    if (button) {
      TColor buttonText = text;
      // A disabled button, or a button on a disabled row, takes the grey text of a disabled entry.
      if (!button->Enabled() || !enabled) buttonText = AdvancedItemTextColor(this, FBackgroundStyle, false);
      DrawItemButton(ACanvas, Index, buttonText);
      ACanvas->Font()->Assign(Font());
      ACanvas->Font()->SetColor(buttonText);
    }
    if (FShowLines) {
      ACanvas->Pen()->SetColor(GetStyleSystemColor(FLineColor));
      ACanvas->MoveTo(itemRect.Left, itemRect.Bottom - 1);
      ACanvas->LineTo(itemRect.Right, itemRect.Bottom - 1);
    }
    if (FShowFocusRect && focused) {
      bool frame;
      // With nothing selected, the frame marks where selection would start: row 0, or row 1 when
      // row 0 is a header and row 1 is not. Items(0) is safe because a painted index implies at
      // least one row.
      if (FItemIndex == -1) {
        const bool firstIsHeader = FItems->Items(0)->Header();
        frame = (Index == 0 && !firstIsHeader) ||
                (Index == 1 && firstIsHeader && FItems->Count() > 1 && !FItems->Items(1)->Header());
      } else {
        // With a selection, a themed list without a custom style leaves the frame off in the
        // styled selection style.
        frame = active && (custom || !ThemesOn() || FSelectionStyle != kvastStyled);
      }
      if (frame) DrawFocusFrame(ACanvas, markRect);
    }
  });
}

void TkvAdvancedListBox::DrawItemButton(TCanvas* ACanvas, int Index, TColor TextColor) {
  TkvAdvancedListItem* item = FItems->Items(Index);
  TkvListBoxButton* button = item->VisibleButton();
  if (!button) return;
  TkvsCtrlState state;
  // Pressed needs both Down and the mouse over the button. Hot and pressed win over disabled, and
  // a button is disabled when it or its row is.
  if (button->Down && button->MouseIn) state = kvsPressed;
  else if (button->MouseIn) state = kvsHot;
  else if (button->Enabled() && item->Enabled()) state = kvsNormal;
  else state = kvsDisabled;
  const bool rtl = IsRightToLeft();
  ACanvas->Font()->Assign(FButtonFont.get());
  TColor color = FButtonFont->Color();
  // A push button draws its face and takes its text colour from the state. Other kinds keep the
  // button font's colour, unless fonts are styled or the button is disabled, in which case they
  // take the row's button text colour.
  if (button->StyleKind() == kvlbsPushButton) {
    WithClip(ACanvas, button->ButtonRect, false, [&] { DrawButton(ACanvas, button->ButtonRect, state, false); });
    color = GetButtonTextColor(state);
  } else if ((IsCustomStyle() && StyleElements().Contains(seFont)) || state == kvsDisabled) {
    color = TextColor;
  }
  ACanvas->Font()->SetColor(color);
  ACanvas->Brush()->SetStyle(bsClear);
  int image = -1;
  // The normal image is used when its index is valid. The pressed or hot image replaces it in that
  // state when its own index is valid. For example, with ImageIndex 2 and ImageHotIndex -1, a hot
  // button still shows image 2.
  if (FButtonImages) {
    auto valid = [&](int i) { return i >= 0 && i < FButtonImages->Count(); };
    if (valid(button->ImageIndex())) image = button->ImageIndex();
    if (state == kvsPressed && valid(button->ImagePressedIndex())) image = button->ImagePressedIndex();
    else if (state == kvsHot && valid(button->ImageHotIndex())) image = button->ImageHotIndex();
  }
  if (image >= 0) {
    TRect r = button->ButtonRect;
    r.Inflate(-2, -2);
    DrawImageAndText(ACanvas, r, -1, 4, rtl ? 1 : 0, button->Caption(), image, FButtonImages, state != kvsDisabled,
                     false, clNone, false, rtl);
  } else if (!button->Caption().empty()) {
    // With no valid image, only the caption is drawn, centred on one line in the button's
    // rectangle.
    TRect r = button->ButtonRect;
    String caption = button->Caption();
    ACanvas->TextRect(r, caption, BidiTextFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE, rtl));
  }
}

// ---- the pop-up ----------------------------------------------------------------------------------

TkvAdvancedPopupListBox::TkvAdvancedPopupListBox(TComponent* AOwner) : TkvAdvancedListBox(AOwner) { MakePopupWindow(); }

}  // namespace kalvora
