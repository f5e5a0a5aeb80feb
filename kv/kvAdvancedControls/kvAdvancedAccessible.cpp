// What the advanced controls tell assistive technology (see platform/controls/accessible.h):
// the link bar and the item controls as lists of their entries (the grid view as a table of
// cells), headers among them, each entry activated as a click on it would.
#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"
#include "kv/kvAdvancedControls/kvAdvancedItems.h"
#include "kv/kvAdvancedControls/kvGallery.h"
#include "kv/kvAdvancedControls/kvGridView.h"
#include "kv/kvAdvancedControls/kvLinkBar.h"

namespace kalvora {

// The bar is reported as a list with no name of its own; its entries carry the captions.
void TkvLinkBar::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::List;
  Info.Name.clear();
}

int TkvLinkBar::AccessibleItemCount() const { return FItems->Count(); }

bool TkvLinkBar::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  // An index out of range gives false and leaves Info untouched.
  if (Index < 0 || Index >= FItems->Count()) return false;
  TkvLinkBarItem* item = FItems->Items(Index);
  Info.Name = StripAccelChars(item->Caption());
  Info.Bounds = item->ItemRect();
  Info.States = asVisible;
  // A header is reported visible only: not selectable, enabled or selected, and no action is set.
  if (item->Header()) {
    Info.Role = TAccRole::Header;
    return true;
  }
  Info.Role = TAccRole::ListItem;
  Info.States |= asSelectable;
  // An entry is enabled only when both it and the bar are.
  if (item->Enabled() && Enabled()) Info.States |= asEnabled;
  if (Index == FItemIndex) Info.States |= asSelected;
  Info.Actions = aaActivate;
  return true;
}

int TkvLinkBar::AccessibleCurrentItem() const { return FItemIndex; }

// Refuses an index out of range, a disabled bar, a header and a disabled entry.
bool TkvLinkBar::SetAccessibleItemSelected(int Item, bool Selected) {
  if (Item < 0 || Item >= FItems->Count() || !Enabled()) return false;
  TkvLinkBarItem* item = FItems->Items(Item);
  if (item->Header() || !item->Enabled()) return false;
  // Deselecting works only on the current entry, which clears the index; deselecting any other
  // returns false and changes nothing.
  if (!Selected) return Item == FItemIndex ? (SetItemIndex(-1), true) : false;
  SetItemIndex(Item);
  return true;
}

bool TkvLinkBar::DoAccessibleAction(int Item, TAccAction Action) {
  // A negative item means the bar itself and goes to the inherited handler, as do other actions;
  // activating an entry selects it under the same refusals.
  if (Item < 0 || Action != aaActivate) return inherited::DoAccessibleAction(Item, Action);
  return SetAccessibleItemSelected(Item, true);
}

// ---- item controls (list box, horizontal list box, grid view) --------------------------------

void TkvAdvancedItemsControl::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  // A grid view is reported as a table; the other item controls as lists.
  Info.Role = dynamic_cast<const TkvGridView*>(this) ? TAccRole::Table : TAccRole::List;
  Info.Name.clear();
  Info.States |= asFocusable;
}

int TkvAdvancedItemsControl::AccessibleItemCount() const { return ItemCount(); }

bool TkvAdvancedItemsControl::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  if (Index < 0 || Index >= ItemCount()) return false;
  // An item object that is no TkvAdvancedItem is reported without a name.
  auto* item = dynamic_cast<TkvAdvancedItem*>(ItemObject(Index));
  Info.Name = item ? StripAccelChars(item->Caption()) : String();
  Info.Bounds = const_cast<TkvAdvancedItemsControl*>(this)->ItemRect(Index);
  Info.States = asVisible;
  if (ItemIsHeader(Index)) {
    Info.Role = TAccRole::Header;
    return true;
  }
  // Grid view entries are table cells.
  Info.Role = dynamic_cast<const TkvGridView*>(this) ? TAccRole::TableCell : TAccRole::ListItem;
  Info.States |= asSelectable;
  if (ItemEnabled(Index) && Enabled()) Info.States |= asEnabled;
  if (Index == ItemIndex()) Info.States |= asSelected;
  Info.Actions = aaActivate;
  return true;
}

int TkvAdvancedItemsControl::AccessibleCurrentItem() const { return ItemIndex(); }

// Range, header and disabled checks come from ItemSelectable; a deselect of -1 while nothing is
// selected still returns true.
bool TkvAdvancedItemsControl::SetAccessibleItemSelected(int Item, bool Selected) {
  if (!Enabled()) return false;
  if (!Selected) {
    if (Item != ItemIndex()) return false;
    SetItemIndex(-1);
    return true;
  }
  if (!ItemSelectable(Item)) return false;
  SetItemIndex(Item);
  return true;
}

bool TkvAdvancedItemsControl::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item < 0 || Action != aaActivate) return inherited::DoAccessibleAction(Item, Action);
  return SetAccessibleItemSelected(Item, true);
}

// ---- drop-downs: the advanced and grid view combo boxes, the gallery -----------------------------

void TkvAdvancedCustomCombo::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::ComboBox;
  Info.Name.clear();
  // The drop-down is reported as expandable with a pop-up, and expanded while dropped down;
  // aaExpand replaces the inherited actions.
  Info.States |= asFocusable | asHasPopup | asExpandable;
  if (DroppedDown()) Info.States |= asExpanded;
  Info.Actions = aaExpand;
}

bool TkvAdvancedCustomCombo::DoAccessibleAction(int Item, TAccAction Action) {
  // Only the control itself, with aaExpand and enabled, toggles the list; every other request
  // returns false without reaching the inherited handler.
  if (Item >= 0 || Action != aaExpand || !Enabled()) return false;
  if (DroppedDown()) CloseUp(false);
  else DropDown();
  return true;
}

void TkvGallery::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  // The gallery adds to the inherited states and actions rather than replacing them.
  Info.States |= asHasPopup | asExpandable;
  if (PopupVisible()) Info.States |= asExpanded;
  Info.Actions |= aaExpand;
}

bool TkvGallery::DoAccessibleAction(int Item, TAccAction Action) {
  // Other requests go to the inherited handler; only expanding is refused while disabled.
  if (Item >= 0 || Action != aaExpand) return inherited::DoAccessibleAction(Item, Action);
  if (!Enabled()) return false;
  if (PopupVisible()) HidePopup();
  else ShowPopup();
  return true;
}

}  // namespace kalvora
