/*
 * Gives control canvases a device context either borrowed from a paint message or taken with GetDC
 * from the control's window, or from the parent window for windowless controls. Contexts taken
 * with GetDC are recorded in a shared list until FreeHandle gives them back, and
 * FreeDeviceContexts releases every recorded one that is not locked. During painting,
 * TCanvasPaintScope locks the canvas and lends it the paint's context. TGraphicControl and
 * TCustomControl each own a canvas bound to themselves and route WM_PAINT to their Paint.
 */
#include "platform/controls/customcontrol.h"

#include <algorithm>
#include <vector>

#include "platform/windows/paint.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TControlCanvas) {}
KV_IMPLEMENT_CLASS(TGraphicControl) {}
KV_IMPLEMENT_CLASS(TCustomControl) {}

namespace {
// Canvases holding a context taken outside painting.
std::vector<TControlCanvas*>& CanvasesWithContexts() {
  // Holds only contexts obtained through GetDC in CreateHandle; contexts lent by a paint scope
  // never enter this list.
  static std::vector<TControlCanvas*> list;
  return list;
}

// Binds a canvas to a paint's context for the length of a paint handler.
class TCanvasPaintScope {
public:
  TCanvasPaintScope(TControlCanvas* canvas, HDC dc) : FCanvas(canvas) {
    // The lock keeps FreeDeviceContexts from releasing the canvas mid-paint, and FreeHandle first
    // gives back any context taken outside painting so replacing the handle does not leak it.
    FCanvas->Lock();
    FCanvas->FreeHandle();
    FCanvas->SetHandle(dc);
  }
  ~TCanvasPaintScope() {
    // The handle is detached before unlocking, and FDeviceContext stays null, so the paint's
    // context is never released by the canvas.
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  }
  TCanvasPaintScope(const TCanvasPaintScope&) = delete;
  TCanvasPaintScope& operator=(const TCanvasPaintScope&) = delete;

private:
  TControlCanvas* FCanvas;
};
}  // namespace

// ---- TControlCanvas ----

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  // Any context taken for the old control belongs to that control's window and is given back
  // first.
  FreeHandle();
  FControl = Value;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  HWND wnd = nullptr;
  TPoint origin(0, 0);
  TRect clip;
  bool clipToBounds = false;
  // A windowed control draws on its own window; a windowless one uses its parent's window, but
  // only once that window exists, else no handle is made.
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    wnd = w->Handle();
  } else if (TWinControl* p = FControl->Parent(); p && p->HandleAllocated()) {
    wnd = p->Handle();
    origin = TPoint(FControl->Left(), FControl->Top());
    // The clip is in the control's own coordinates because the viewport origin has moved. Example:
    // a 50x30 control at (10,20) draws its (0,0) at the parent's (10,20) and is clipped to the
    // parent's (10,20)-(60,50).
    clip = TRect(0, 0, FControl->Width(), FControl->Height());
    clipToBounds = true;
  }
  if (!wnd) return;
  HDC dc = GetDC(wnd);
  if (!dc) return;
  if (clipToBounds) {
    SetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
    IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  }
  FDeviceContext = dc;
  FWindowHandle = wnd;
  CanvasesWithContexts().push_back(this);
  SetHandle(dc);
}

void TControlCanvas::FreeHandle() {
  // Returns when no context was taken, which includes a canvas that only holds a paint scope's
  // context.
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
  auto& list = CanvasesWithContexts();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::FreeDeviceContexts() {
  // The list is copied because FreeHandle erases from the original during the loop; locked
  // canvases, such as those inside a paint scope, are skipped.
  auto list = CanvasesWithContexts();
  for (TControlCanvas* c : list)
    if (c->LockCount() == 0) c->FreeHandle();
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

// Gives the context back while the control is still fully alive, before the canvas itself is
// destroyed.
TGraphicControl::~TGraphicControl() { FCanvas->FreeHandle(); }

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // The paint's context arrives in WParam; a WM_PAINT without one paints nothing.
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  if (!dc) return;
  TCanvasPaintScope scope(FCanvas.get(), dc);
  Paint();
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::WMPaint(TMessage& Message) {
  // csCustomPaint marks the control as painting while the inherited handler runs. The alive guard
  // is needed because the handler may destroy the control, and in that case the state is not
  // touched; the flag is cleared on both the normal and the exception paths.
  FControlState.Include(csCustomPaint);
  TAliveGuard alive = AliveGuard();
  try {
    inherited::WMPaint(Message);
  } catch (...) {
    if (alive) FControlState.Exclude(csCustomPaint);
    throw;
  }
  if (alive) FControlState.Exclude(csCustomPaint);
}

void TCustomControl::PaintWindow(HDC DC) {
  // Called with the context of the paint, which the scope lends to the canvas only for the length
  // of Paint.
  TCanvasPaintScope scope(FCanvas.get(), DC);
  Paint();
}

}  // namespace kalvora
