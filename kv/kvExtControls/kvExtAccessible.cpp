// What the extended controls tell assistive technology (see platform/controls/accessible.h):
// the calculator edit is a numeric edit with a pop-up calculator that opens and closes through
// its action.
#include "kv/kvExtControls/kvCalcEdit.h"

namespace kalvora {

void TkvCalcEdit::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.States |= asHasPopup | asExpandable;
  if (CalculatorOpen()) Info.States |= asExpanded;
  Info.Actions |= aaExpand;
}

bool TkvCalcEdit::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item >= 0 || Action != aaExpand) return inherited::DoAccessibleAction(Item, Action);
  if (!Enabled() || ReadOnly()) return false;
  if (CalculatorOpen()) CloseCalculator();
  else DropDownCalculator();
  return true;
}

}  // namespace kalvora
