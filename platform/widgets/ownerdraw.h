#pragma once
// What owner-drawn list and combo boxes share: the state of an item, the drawing and measuring
// events, and the framework's handling of a draw request (TCustomListControl, itemcontrol.h,
// answers the requests with it).
#include <functional>

#include "platform/controls/messages.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/penbrush.h"

namespace kalvora {

// The state of an owner-drawn item: bit n of the window's ODS_ flags is value n.
KV_ENUM(TOwnerDrawStateFlag, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
        odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
inline TOwnerDrawState OwnerDrawStateOf(UINT ItemState) { return TOwnerDrawState::FromBits(ItemState & 0x1FFFu); }

using TDrawItemEvent = TEvent<TWinControl*, int, const TRect&, TOwnerDrawState>;
using TMeasureItemEvent = TEvent<TWinControl*, int, int&>;

// The framework's answer to a draw request (CN_DRAWITEM): Canvas on the request's context with
// Font and the given ground and text colours (the highlight colours for a selected item), then
// Draw for an item (index 0 and up) or the ground for index -1, then the focus frame for a
// focused one (not under a custom style, whose selection shows the focus). Returns false when
// Draw freed the control (nothing more may be touched).
bool DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, TColor Ground, TColor Text,
                   const std::function<void(int, const TRect&, TOwnerDrawState)>& Draw);

}  // namespace kalvora
