/*
 * Maps a control state to the themed element details of push buttons, tool-bar buttons, check
 * boxes and radio buttons. All but the push button go through FourState, which adds the state's
 * offset to the part's Normal value.
 */
#include "kv/kvUtils/kvElements.h"

namespace kalvora {

TThemedElementDetails PushButtonDetails(TkvsCtrlState State) {
  // The push button has a fifth state, so it has its own switch: kvsFocused gives Defaulted rather
  // than the Hot that FourState would give. Any state not listed gives Normal.
  switch (State) {
    case kvsHot: return GetElementDetails(tbPushButtonHot);
    case kvsPressed: return GetElementDetails(tbPushButtonPressed);
    case kvsFocused: return GetElementDetails(tbPushButtonDefaulted);
    case kvsDisabled: return GetElementDetails(tbPushButtonDisabled);
    default: return GetElementDetails(tbPushButtonNormal);
  }
}

TThemedElementDetails ToolButtonDetails(TkvsCtrlState State) {
  return GetElementDetails(FourState(ttbButtonNormal, State));
}

TThemedElementDetails CheckBoxDetails(TkvsCtrlState State, int CheckState) {
  // The check state picks the part's Normal value, and the control state adds its offset:
  // CheckState 1 with kvsPressed gives tbCheckBoxCheckedNormal + 2.
  TThemedButton first = CheckState == 1   ? tbCheckBoxCheckedNormal
                        : CheckState == 2 ? tbCheckBoxMixedNormal
                                          : tbCheckBoxUncheckedNormal;
  return GetElementDetails(FourState(first, State));
}

TThemedElementDetails RadioButtonDetails(TkvsCtrlState State, bool Checked) {
  return GetElementDetails(FourState(Checked ? tbRadioButtonCheckedNormal : tbRadioButtonUncheckedNormal, State));
}

}  // namespace kalvora
