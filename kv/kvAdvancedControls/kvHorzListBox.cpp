/*
 * Registers the horizontal list's stored properties and implements its items, a collection that
 * owns the cells and reports to the cells control. The control's destructor marks the items gone
 * before freeing them, so the collection's last notices change nothing.
 */
#include "kv/kvAdvancedControls/kvHorzListBox.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvHorzItem) {}

KV_IMPLEMENT_CLASS(TkvHorzItems) {}

// The defaults match the constructor: ItemWidth 70 here, against the cells control's own 30.
KV_IMPLEMENT_CLASS(TkvHorzListBox) {
  using C = TkvHorzListBox;
  r.Prop("SelectionStyle", &C::SelectionStyle, &C::SetSelectionStyle, kvastStyled);
  r.Prop("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true);
  r.Prop("Items", &C::Items, &C::SetItems);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("ItemWidth", &C::ItemWidth, &C::SetItemWidth, 70);
  r.Prop("ItemLayout", &C::ItemLayout, &C::SetItemLayout, blGlyphTop);
  r.Prop("ItemMargin", &C::ItemMargin, &C::SetItemMargin, -1);
  r.Prop("ItemSpacing", &C::ItemSpacing, &C::SetItemSpacing, 1);
  r.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
  r.Prop("MouseMoveChangeIndex", &C::MouseMoveChangeIndex, &C::SetMouseMoveChangeIndex, false);
  r.Prop("ShowGlow", &C::ShowGlow, &C::SetShowGlow, false);
  r.Prop("TabStop", &C::TabStop, &C::SetTabStop, true);
  r.Event("OnDrawItem", &C::OnDrawItem);
}

// Copies the cell's fields through AssignItem (not the events, not Data) and reports only this
// item with Changed(false).
void TkvHorzItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvHorzItem*>(Source)) {
    AssignItem(s);
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

TkvHorzListBox* TkvHorzItem::ListBox() const {
  auto* items = dynamic_cast<TkvHorzItems*>(Collection());
  return items ? items->ListBox() : nullptr;
}

TkvHorzItems::TkvHorzItems(TkvHorzListBox* AListBox) : TkvControlItems<TkvHorzItem, TkvHorzListBox>(AListBox) {}

// Default size is 250 by 100.
TkvHorzListBox::TkvHorzListBox(TComponent* AOwner)
    : TkvCellItemsControl(AOwner), FItems(std::make_unique<TkvHorzItems>(this)) {
  FItemWidth = 70;
  SetBounds(Left(), Top(), 250, 100);
}

// The scroll timer stops and FItemsGone is set before the collection is freed, so the notices sent
// while the items go find nothing to update.
TkvHorzListBox::~TkvHorzListBox() {
  StopScrollTimer();
  FItemsGone = true;
  FItems.reset();
}

// The items are copied from Value through Assign, not taken over.
void TkvHorzListBox::SetItems(TkvHorzItems* Value) {
  FItems->Assign(Value);
  RePaintControl();
  UpdateScrollInfo();
}

void TkvHorzListBox::SetShowGlow(bool Value) { StoreAndRepaint(this, FShowGlow, Value); }

}  // namespace kalvora
