/*
 * Answers one owner-draw request. It saves the device context and points the canvas at it with the
 * control's font and the item's colours. It then calls Draw for an item, or fills the ground for
 * index -1, adds the focus frame and restores the context.
 */
#include "platform/widgets/ownerdraw.h"

#include "platform/graphics/primitives.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"

namespace kalvora {

bool DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, TColor Ground, TColor Text,
                   const std::function<void(int, const TRect&, TOwnerDrawState)>& Draw) {
  TOwnerDrawState state = OwnerDrawStateOf(Dis.itemState);
  int index = static_cast<int>(Dis.itemID);
  bool custom = TStyleManager::IsCustomStyleActive();
  int saved = SaveDC(Dis.hDC);
  Canvas->SetHandle(Dis.hDC);
  Canvas->SetFont(Control->Font());
  Canvas->Brush()->SetColor(Ground);
  Canvas->Font()->SetColor(Text);
  // Index -1 never takes the highlight, even when the request marks it selected.
  if (index >= 0 && state.Contains(odSelected)) {
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->Font()->SetColor(clHighlightText);
  } else if (state.Contains(odDisabled) && !custom) {
    Canvas->Font()->SetColor(clGrayText);
  }
  TAliveGuard alive = Control->AliveGuard();
  if (index >= 0) Draw(index, Dis.rcItem, state);
  else Canvas->FillRect(Dis.rcItem);
  // Draw may have freed the control, so neither the canvas nor the saved context is touched again.
  if (!alive) return false;
  if (state.Contains(odFocused) && !custom) DrawFocusRect(Dis.hDC, Dis.rcItem);
  Canvas->SetHandle(nullptr);
  RestoreDC(Dis.hDC, saved);
  return true;
}

}  // namespace kalvora
