#pragma once
// What the tree view and the list view share: the state of the item being drawn and the stage
// of the drawing, as their custom-draw events receive them, and how they sort.
#include "platform/controls/wincontrol.h"
#include "platform/core/enums.h"
#include "platform/graphics/canvas.h"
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

private:
  TCanvas* FCanvas;
  HDC FDC;
  TAliveGuard FAlive;
};

// What sorts a tree's nodes or a list's items as they come: nothing, their data, their text, both.
KV_ENUM(TSortType, stNone, stData, stText, stBoth)

}  // namespace kalvora
