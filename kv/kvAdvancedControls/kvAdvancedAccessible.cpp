// What the advanced controls tell assistive technology (see platform/controls/accessible.h):
// the link bar as a list of its entries, headers among them, each entry activated as a click
// on it would.
#include "kv/kvAdvancedControls/kvLinkBar.h"

namespace kalvora {

void TkvLinkBar::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::List;
  Info.Name.clear();
}

int TkvLinkBar::AccessibleItemCount() const { return FItems->Count(); }

bool TkvLinkBar::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  if (Index < 0 || Index >= FItems->Count()) return false;
  TkvLinkBarItem* item = FItems->Items(Index);
  Info.Name = StripAccelChars(item->Caption());
  Info.Bounds = item->ItemRect();
  Info.States = asVisible;
  if (item->Header()) {
    Info.Role = TAccRole::Header;
    return true;
  }
  Info.Role = TAccRole::ListItem;
  Info.States |= asSelectable;
  if (item->Enabled() && Enabled()) Info.States |= asEnabled;
  if (Index == FItemIndex) Info.States |= asSelected;
  Info.Actions = aaActivate;
  return true;
}

bool TkvLinkBar::SetAccessibleItemSelected(int Item, bool Selected) {
  if (Item < 0 || Item >= FItems->Count() || !Enabled()) return false;
  TkvLinkBarItem* item = FItems->Items(Item);
  if (item->Header() || !item->Enabled()) return false;
  if (!Selected) return Item == FItemIndex ? (SetItemIndex(-1), true) : false;
  SetItemIndex(Item);
  return true;
}

bool TkvLinkBar::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item < 0 || Action != aaActivate) return inherited::DoAccessibleAction(Item, Action);
  return SetAccessibleItemSelected(Item, true);
}

}  // namespace kalvora
