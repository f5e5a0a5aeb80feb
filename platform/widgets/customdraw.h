#pragma once
// What the tree view and the list view share: the state of the item being drawn and the stage
// of the drawing, as their custom-draw events receive them, and how they sort.
#include "platform/controls/wincontrol.h"
#include "platform/core/enums.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/widgetmsgs.h"

namespace kalvora {

// Bit n of the window's CDIS_ flags is value n (cdsDropHilited comes from the item's own state).
KV_ENUM(TCustomDrawStateFlag, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
        cdsMarked, cdsIndeterminate, cdsShowKeyboardCues, cdsNearHot, cdsOtherSideHot, cdsDropHilited)
using TCustomDrawState = TSet<TCustomDrawStateFlag>;
inline TCustomDrawState CustomDrawStateOf(UINT ItemState) { return TCustomDrawState::FromBits(ItemState & 0x1FFu); }

KV_ENUM(TCustomDrawStage, cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)
// The stage of an NM_CUSTOMDRAW request (its CDDS_ value without the item bits).
inline TCustomDrawStage CustomDrawStageOf(DWORD DrawStage) {
  switch (DrawStage & 0xFFFFu) {
    case CDDS_POSTPAINT: return cdPostPaint;
    case CDDS_PREERASE: return cdPreErase;
    case CDDS_POSTERASE: return cdPostErase;
    default: return cdPrePaint;
  }
}

// A control's canvas on the context of a custom-draw request while its handlers run, and off it
// again on every way out (unless the control went meanwhile). WindowFont hands the canvas's
// font to the window for the rest of the item (CDRF_NEWFONT).
class TCustomDrawCanvas {
public:
  TCustomDrawCanvas(TWinControl* Control, TCanvas* Canvas, HDC DC)
      : FCanvas(Canvas), FDC(DC), FAlive(Control->AliveGuard()) {
    Canvas->SetHandle(DC);
    Canvas->SetFont(Control->Font());
    Canvas->Brush()->SetColor(Control->Color());
  }
  ~TCustomDrawCanvas() {
    if (FAlive && FCanvas->HandleAllocated()) FCanvas->SetHandle(nullptr);
  }
  TCustomDrawCanvas(const TCustomDrawCanvas&) = delete;
  TCustomDrawCanvas& operator=(const TCustomDrawCanvas&) = delete;
  // Whether the control still exists after a handler ran.
  explicit operator bool() const { return static_cast<bool>(FAlive); }
  void WindowFont() {
    HFONT font = FCanvas->Font()->Handle();
    FCanvas->SetHandle(nullptr);
    SelectObject(FDC, font);
  }
  // An item's colours onto the canvas for the handlers (a background of CLR_NONE is Ground).
  void TakeColors(COLORREF Text, COLORREF Back, TColor Ground) {
    FCanvas->Font()->SetColor(static_cast<TColor>(Text));
    FCanvas->Brush()->SetColor(static_cast<TColor>(Back) == CLR_NONE ? Ground : static_cast<TColor>(Back));
  }
  // The colours the handlers left, for the window to draw the item with.
  void GiveColors(COLORREF& Text, COLORREF& Back) const {
    Text = ColorToRGB(FCanvas->Font()->Color());
    Back = ColorToRGB(FCanvas->Brush()->Color());
  }

private:
  TCanvas* FCanvas;
  HDC FDC;
  TAliveGuard FAlive;
};

// The answer to a custom-draw request for a control as a whole (a stage without CDDS_ITEM):
// OnCustomDraw before painting, then OnAdvancedCustomDraw at each stage (either may leave the
// pixels to its handler: CDRF_SKIPDEFAULT); before painting, item requests are asked for when
// ItemEvents, the post-paint request when OnAdvancedCustomDraw is assigned.
template <class C, class E, class A>
LRESULT ControlCustomDraw(C* Control, const NMCUSTOMDRAW& Cd, const TCustomDrawCanvas& Alive, const E& OnCustomDraw,
                          const A& OnAdvancedCustomDraw, bool ItemEvents) {
  TCustomDrawStage stage = CustomDrawStageOf(Cd.dwDrawStage);
  bool defaultDraw = true;
  TRect r = Cd.rc;
  if (stage == cdPrePaint && OnCustomDraw) OnCustomDraw(Control, r, defaultDraw);
  if (Alive && defaultDraw && OnAdvancedCustomDraw) OnAdvancedCustomDraw(Control, r, stage, defaultDraw);
  if (!Alive) return CDRF_SKIPDEFAULT;
  LRESULT result = defaultDraw ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
  if (stage == cdPrePaint) {
    if (ItemEvents) result |= CDRF_NOTIFYITEMDRAW;
    if (OnAdvancedCustomDraw) result |= CDRF_NOTIFYPOSTPAINT;
  }
  return result;
}

// What sorts a tree's nodes or a list's items as they come: nothing, their data, their text, both.
KV_ENUM(TSortType, stNone, stData, stText, stBoth)

}  // namespace kalvora
