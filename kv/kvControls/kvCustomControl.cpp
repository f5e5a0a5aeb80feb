#include "kv/kvControls/kvCustomControl.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "kv/kvUtils/kvBitmaps.h"
#include "kv/kvUtils/kvBufferedAnimation.h"
#include "kv/kvUtils/kvParentBackground.h"
#include "platform/graphics/blit.h"
#include "platform/graphics/surface.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

// The base classes add no published properties: what they publish (Align, Anchors, BiDiMode,
// Caption, Constraints, Enabled, Font, Padding, ParentBiDiMode, ParentFont, ParentShowHint,
// PopupMenu, ShowHint, TabOrder, TabStop = False, Visible, StyleElements = all three, and the
// mouse, key and focus events) is registered by the framework's control classes they derive
// from, and subclasses publish their own (Animation, Transparent, ...).
KV_IMPLEMENT_CLASS(TkvCustomControl) {}
KV_IMPLEMENT_CLASS(TkvCustomActiveControl) {}

namespace {
// Sets a flag for a scope and gives it its previous value back on every way out, unless the
// control was freed meanwhile.
class TFlagScope {
public:
  TFlagScope(const TControl* Owner, bool& Flag, bool Value) : FFlag(Flag), FOld(Flag), FAlive(Owner->AliveGuard()) {
    Flag = Value;
  }
  ~TFlagScope() {
    if (FAlive) FFlag = FOld;
  }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
  bool FOld;
  TAliveGuard FAlive;
};

class TCountScope {
public:
  explicit TCountScope(int& Count) : FCount(Count) { ++FCount; }
  ~TCountScope() { --FCount; }
  TCountScope(const TCountScope&) = delete;
  TCountScope& operator=(const TCountScope&) = delete;

private:
  int& FCount;
};

void CopyBitmap(TBitmap* Source, TCanvas* Target, int W, int H) {
  BitBlt(Target->Handle(), 0, 0, W, H, Source->Canvas()->Handle(), 0, 0, SRCCOPY);
}
}  // namespace

// ---- shared drawing steps -----------------------------------------------------------------

TCanvas* MeasureCanvas(const TControl* Control) {
  static TBitmap* const scratch = new TBitmap(1, 1);
  TCanvas* c = scratch->Canvas();
  c->Font()->Assign(Control->Font());
  return c;
}

void TakeCaptionFont(TCanvas* Canvas, const TControl* Control, TkvsCtrlState State, TColor StyledColor,
                     bool StyledWhenDisabled) {
  Canvas->Font()->Assign(Control->Font());
  const bool disabled = State == kvsDisabled, custom = IsCustomStyle();
  if (Control->StyleElements().Contains(seFont) && (custom || (StyledWhenDisabled && disabled)))
    Canvas->Font()->SetColor(StyledColor);
  else if (disabled && (StyledWhenDisabled || !custom))
    Canvas->Font()->SetColor(clGrayText);
}

// ---- TkvCustomControl ------------------------------------------------------------------------

TkvCustomControl::TkvCustomControl(TComponent* AOwner)
    : TCustomControl(AOwner), ParentBGBuffer(std::make_unique<TBitmap>()) {}

TkvCustomControl::~TkvCustomControl() = default;

TkvsCtrlState TkvCustomControl::GetCtrlState() { return Enabled() ? kvsNormal : kvsDisabled; }

void TkvCustomControl::DrawBackground(TCanvas* ACanvas) {
  if (!FTransparentBackground || !ACanvas) return;
  if (ParentBGBuffer->Width() != Width() || ParentBGBuffer->Height() != Height()) CaptureParentBackground();
  if (!ParentBGBuffer->Empty()) CopyBitmap(ParentBGBuffer.get(), ACanvas, ParentBGBuffer->Width(), ParentBGBuffer->Height());
}

void TkvCustomControl::Draw(TCanvas*, TkvsCtrlState) {}

void TkvCustomControl::PaintContent(TCanvas* ACanvas, TkvsCtrlState State) {
  TAliveGuard alive = AliveGuard();
  DrawBackground(ACanvas);
  if (alive) Draw(ACanvas, State);
}

void TkvCustomControl::Paint() {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  // Only the part the target shows is composed: a small update region, or this control painted
  // as the background of a small transparent child, costs what it shows.
  TRect area(0, 0, w, h);
  TRect clip;
  TCanvas* canvas = Canvas();
  HDC target = canvas->Handle();
  const int kind = GetClipBox(target, &clip);
  if (kind == NULLREGION) return;
  if (kind != RGN_ERROR) area = area.Intersect(clip);
  if (area.IsEmpty()) return;

  TAliveGuard alive = AliveGuard();
  if (FTransparentBackground) {
    // A system paint takes a fresh copy of what lies behind (of the part it paints); a repaint
    // on request reuses it, and so does a paint into another control's image (a transparent
    // child capturing this one, through the framework's copy or through a print-client request
    // of the style services), which happens right after this control's own capture.
    const TControlState cs = ControlState();
    const bool cached = (cs.Contains(csPaintCopy) || cs.Contains(csPrintClient)) &&
                        ParentBGBuffer->Width() == w && ParentBGBuffer->Height() == h;
    if (!FStopEraseBackground && !cached) CaptureParentBackground(&area);
    if (!alive) return;
  }
  // Every context a control paints into is off screen already: its window's part of the
  // window's back buffer, which the window layer presents once the paint is over, or the image
  // a transparent child captures. So the background and the content go straight into it, and
  // nothing is composed twice.
  const int saved = SaveDC(target);
  IntersectClipRect(target, area.Left, area.Top, area.Right, area.Bottom);
  try {
    PaintContent(canvas, GetCtrlState());
  } catch (...) {
    if (alive) RestoreDC(target, saved);
    throw;
  }
  if (alive) RestoreDC(target, saved);
}

void TkvCustomControl::RePaintControl() {
  // A paint the system asked for and has not had yet (a change of the look, something moved
  // behind the control) needs a fresh copy of what lies behind: only without one is the cached
  // image reused.
  const bool systemPaintPending = HandleAllocated() && GetUpdateRect(FHandle, nullptr, false);
  TFlagScope stop(this, FStopEraseBackground, !systemPaintPending);
  TFlagScope force(this, FForcePaint, true);
  Repaint();
}

void TkvCustomControl::LookChanged() {
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  if (alive && ControlCount() > 0) RefreshChildrenBackground();
}

void TkvCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Library children and the control itself ignore erase requests while the bounds change.
  std::optional<TkvChildrenForcePaint> children;
  if (ControlStyle().Contains(csAcceptsControls)) children.emplace(this);
  TFlagScope force(this, FForcePaint, true);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

TkvChildrenForcePaint::TkvChildrenForcePaint(const TWinControl* Parent) {
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (auto* c = dynamic_cast<TkvCustomControl*>(Parent->Controls(i))) {
      FChildren.push_back({c, c->AliveGuard(), c->FForcePaint});
      c->FForcePaint = true;
    }
}

TkvChildrenForcePaint::~TkvChildrenForcePaint() {
  for (TChild& c : FChildren)
    if (c.Alive) c.Control->FForcePaint = c.Old;
}

void TkvCustomControl::CaptureParentBackground(const TRect* Area) {
  if (!FTransparentBackground) {
    if (!ParentBGBuffer->Empty()) ParentBGBuffer->SetSize(0, 0);
    return;
  }
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  if (ParentBGBuffer->Width() != w || ParentBGBuffer->Height() != h) {
    ParentBGBuffer->SetSize(w, h);
    Area = nullptr;  // a new buffer is captured whole
  }
  if (!Area) {
    PaintParentBackground(this, ParentBGBuffer->Canvas());
    return;
  }
  // Only the part asked for: what lies behind the rest has not changed since it was captured
  // (a change behind the control announces itself with WM_CHECKPARENTBG, which captures all).
  HDC dc = ParentBGBuffer->Canvas()->Handle();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, Area->Left, Area->Top, Area->Right, Area->Bottom);
  struct TRestore {
    HDC DC;
    int Level;
    ~TRestore() { RestoreDC(DC, Level); }
  } restore{dc, saved};
  PaintParentBackground(this, ParentBGBuffer->Canvas());
}

namespace {
// How many refreshes of children are in progress: a child's own refresh runs inside its
// parent's, and only the outermost one has the windows repaint what is pending, once for the
// whole tree rather than once for every level of it.
int gRefreshDepth = 0;
}  // namespace

void RefreshChildrenBackgroundOf(TWinControl* Parent) {
  if (!Parent) return;
  std::vector<std::pair<TControl*, TAliveGuard>> children;
  for (int i = 0; i < Parent->ControlCount(); ++i)
    children.emplace_back(Parent->Controls(i), Parent->Controls(i)->AliveGuard());
  TAliveGuard alive = Parent->AliveGuard();
  {
    TCountScope nested(gRefreshDepth);
    for (auto& [child, childAlive] : children) {
      if (!alive) return;
      if (!childAlive || child->Parent() != Parent) continue;
      auto* win = dynamic_cast<TWinControl*>(child);
      if (win && win->HandleAllocated()) SendMessage(win->Handle(), WM_CHECKPARENTBG, 0, 0);
      else child->Perform(WM_CHECKPARENTBG, 0, 0);
    }
  }
  if (!alive || gRefreshDepth > 0) return;
  const TComponentState cs = Parent->ComponentState();
  if (cs.Contains(csDesigning) || cs.Contains(csLoading) || Parent->ControlCount() == 0 ||
      !Parent->ControlStyle().Contains(csAcceptsControls))
    return;
  // The children repaint what is pending now. Only paint messages run: pumping the queue here
  // (this runs inside WM_SIZE, WM_MOVE and WM_CHECKPARENTBG) could handle a queued click that
  // frees the very controls being laid out.
  for (auto& [child, childAlive] : children) {
    if (!alive) return;
    if (!childAlive || child->Parent() != Parent) continue;
    if (auto* win = dynamic_cast<TWinControl*>(child); win && win->HandleAllocated())
      RedrawWindow(win->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

void TkvCustomControl::RefreshChildrenBackground() { RefreshChildrenBackgroundOf(this); }

void TkvCustomControl::RecaptureAndRepaint() {
  TAliveGuard alive = AliveGuard();
  CaptureParentBackground();
  if (alive) RePaintControl();
  if (alive) RefreshChildrenBackground();
}

void TkvCustomControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_CHECKPARENTBG: WMCheckParentBG(Message); return;
    case CM_COLORCHANGED: {
      // The colour shows behind transparent children too.
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (alive && ControlCount() > 0) RefreshChildrenBackground();
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

void TkvCustomControl::WMPaint(TMessage& Message) {
  TFlagScope fromPaint(this, FromWMPaint, true);
  inherited::WMPaint(Message);
}

void TkvCustomControl::WMEraseBkgnd(TMessage& Message) {
  if (ControlState().Contains(csPaintCopy)) {
    inherited::WMEraseBkgnd(Message);
    return;
  }
  Message.Result = 1;
  // A print-client request paints the whole control right after its erase: the erase draws
  // nothing, or the control would be painted twice.
  if (FForcePaint || FromWMPaint || !FDrawOnBackground || ControlState().Contains(csPrintClient)) return;
  // Asked from outside a paint: the whole control goes into the given context.
  if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) PaintTo(dc, 0, 0);
}

// The framework takes a window's new bounds only after the window has reported its move and
// size (WM_MOVE and WM_SIZE arrive inside WM_WINDOWPOSCHANGED), so what they ask for waits
// until the bounds are the control's own.
void TkvCustomControl::WMWindowPosChanged(TMessage& Message) {
  {
    TCountScope depth(FWindowPosDepth);
    inherited::WMWindowPosChanged(Message);
  }
  if (FWindowPosDepth == 0) RunPendingBoundsWork();
}

void TkvCustomControl::WMSize(TMessage& Message) {
  inherited::Dispatch(Message);
  if (FWindowPosDepth > 0) FPendingSize = true;
  else if (FTransparentBackground) RefreshChildrenBackground();
}

void TkvCustomControl::WMMove(TMessage& Message) {
  inherited::Dispatch(Message);
  if (FWindowPosDepth > 0) FPendingMove = true;
  else if (FTransparentBackground) RecaptureAndRepaint();
}

void TkvCustomControl::RunPendingBoundsWork() {
  const bool moved = std::exchange(FPendingMove, false);
  const bool sized = std::exchange(FPendingSize, false);
  if (!FTransparentBackground) return;
  // A move recaptures, repaints and refreshes the children, which covers what a size asks.
  if (moved) RecaptureAndRepaint();
  else if (sized) RefreshChildrenBackground();
}

void TkvCustomControl::WMCheckParentBG(TMessage& Message) {
  Message.Result = 0;
  if (FTransparentBackground) RecaptureAndRepaint();
}

void TkvCustomControl::CMEnabledChanged(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::CMEnabledChanged(Message);
  if (alive) LookChanged();
}

// ---- TkvCustomActiveControl ------------------------------------------------------------------

TkvCustomActiveControl::TkvCustomActiveControl(TComponent* AOwner) : TkvCustomControl(AOwner) {}

TkvCustomActiveControl::~TkvCustomActiveControl() {
  StopMouseTimer();
  ForgetAnimation();
}

TkvsCtrlState TkvCustomActiveControl::GetCtrlState() {
  if (!Enabled()) return kvsDisabled;
  return FMouseIn ? kvsHot : kvsNormal;
}

void TkvCustomActiveControl::StartMouseTimer() {
  // One timer for the control's life, restarted at each arrival (a new one would cost a timer
  // window each time the pointer comes in).
  if (!FMouseTimer) {
    FMouseTimer = std::make_unique<TTimer>(nullptr);
    FMouseTimer->SetInterval(kvMouseTimerInterval);
    FMouseTimer->OnTimer = TNotifyEvent(this, &TkvCustomActiveControl::MouseTimerTick);
  }
  FMouseTimer->SetEnabled(false);
  FMouseTimer->SetEnabled(true);
}

void TkvCustomActiveControl::StopMouseTimer() {
  if (FMouseTimer) FMouseTimer->SetEnabled(false);
}

void TkvCustomActiveControl::PointerLeft() {
  StopMouseTimer();
  FMouseIn = false;
  DoMouseLeave();
}

void TkvCustomActiveControl::MouseTimerTick(TObject*) {
  TPoint p;
  if (GetCursorPos(&p) && HandleAllocated() && WindowFromPoint(p) == FHandle) return;
  PointerLeft();
}

void TkvCustomActiveControl::DoMouseEnter() {
  if (FAnimation && AnimationAllowed()) StartAnimationTimer();
  RePaintControl();
}

void TkvCustomActiveControl::DoMouseLeave() {
  if (FAnimation && AnimationAllowed()) StartAnimationTimer();
  RePaintControl();
}

void TkvCustomActiveControl::CMMouseEnter(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::CMMouseEnter(Message);
  if (!alive || FMouseIn) return;
  FMouseIn = true;
  StartMouseTimer();
  DoMouseEnter();
}

void TkvCustomActiveControl::CMMouseLeave(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::CMMouseLeave(Message);
  if (!alive || !FMouseIn) return;
  PointerLeft();
  if (alive) FOldCtrlState = GetCtrlState();
}

void TkvCustomActiveControl::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  // Both ends inclusive.
  const bool inside = X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
  if (!FMouseIn && inside) {
    FMouseIn = true;
    StartMouseTimer();
    DoMouseEnter();
  } else if (FMouseIn && !inside) {
    PointerLeft();
  }
}

bool TkvCustomActiveControl::AnimationAllowed() {
  if (ComponentState().Contains(csDesigning) || !Enabled() || !Visible() || !FAnimation) return false;
  const TkvsCtrlState s = GetCtrlState();
  if (s != kvsNormal && s != kvsHot) return false;
  return IsAnimationAvailable();
}

void TkvCustomActiveControl::StartAnimationTimer() {
  FCanAnimate = true;
  if (!HandleAllocated()) return;
  KillTimer(FHandle, kvAnimationTimerId);
  SetTimer(FHandle, kvAnimationTimerId, kvAnimationWindowMs);
}

void TkvCustomActiveControl::StopAnimation() {
  FCanAnimate = false;
  const TkvBufferedAnimationApi& api = BufferedAnimationApi();
  if (IsAnimationAvailable() && api.StopAll && HandleAllocated()) api.StopAll(FHandle);
}

void TkvCustomActiveControl::ForgetAnimation() {
  if (HandleAllocated()) KillTimer(FHandle, kvAnimationTimerId);
  StopAnimation();
}

void TkvCustomActiveControl::DestroyWnd() {
  ForgetAnimation();
  inherited::DestroyWnd();
}

void TkvCustomActiveControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    WMTimer(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TkvCustomActiveControl::WMTimer(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::Dispatch(Message);
  if (!alive || Message.WParam != kvAnimationTimerId) return;
  if (HandleAllocated()) KillTimer(FHandle, kvAnimationTimerId);
  StopAnimation();
}

void TkvCustomActiveControl::Invalidate() {
  FRepaintRequested = true;
  inherited::Invalidate();
}

void TkvCustomActiveControl::Paint() {
  // Painted as a copy (the background of a transparent child, a print) the control shows its
  // state as usual; frames go only to its own window.
  const TControlState cs = ControlState();
  const bool ownWindow = !cs.Contains(csPaintCopy) && !cs.Contains(csPrintClient);
  const TkvBufferedAnimationApi& api = BufferedAnimationApi();
  if (ownWindow) {
    // A paint the control asked for itself (a setter, a hover change) may show new content;
    // a paint the service asked for shows the next frame of the fade.
    const bool requested = std::exchange(FRepaintRequested, false);
    if (FCanAnimate && AnimationAllowed()) {
      HDC dc = Canvas()->Handle();
      if (!requested && api.Render && HandleAllocated() && api.Render(FHandle, dc)) return;
      // A new animation replaces a running one: a fade to a new state starts from the state
      // last painted, and new content in the same state ends the fade on that content at once.
      if (StartAnimation(dc)) return;
      // No animation could begin: the state is painted as usual rather than not at all.
    }
    // Painted without the service (pressed, focused, disabled, no animation wanted): a fade still
    // running would draw its older images over this paint.
    if (FCanAnimate && api.StopAll && HandleAllocated() && IsAnimationAvailable()) api.StopAll(FHandle);
  }
  inherited::Paint();
}

bool TkvCustomActiveControl::StartAnimation(HDC DC) {
  const TkvBufferedAnimationApi& api = BufferedAnimationApi();
  if (!IsAnimationAvailable() || !api.End) return false;
  const TkvsCtrlState state = GetCtrlState();
  BP_ANIMATIONPARAMS params;
  params.cbSize = sizeof(BP_ANIMATIONPARAMS);
  params.dwFlags = 0;
  params.style = BPAS_LINEAR;
  params.dwDuration = state != FOldCtrlState ? kvAnimationDurationMs : 0;
  const TRect client = ClientRect();
  HDC from = nullptr, to = nullptr;
  HANIMATIONBUFFER animation = HandleAllocated() ? api.Begin(FHandle, DC, &client, BPBF_COMPATIBLEBITMAP, nullptr,
                                                             &params, &from, &to)
                                                 : nullptr;
  const bool begun = animation != nullptr;
  if (begun) {
    const bool fill = params.dwDuration != 0;
    TAliveGuard alive = AliveGuard();
    try {
      if (from) PaintStateTo(from, FOldCtrlState, fill);
      if (to && alive) PaintStateTo(to, state, fill);
    } catch (...) {
      api.End(animation, false);
      throw;
    }
    api.End(animation, static_cast<bool>(alive));
    if (!alive) return true;
  }
  FOldCtrlState = GetCtrlState();
  return begun;
}

void TkvCustomActiveControl::PaintStateTo(HDC DC, TkvsCtrlState State, bool AlphaFill) {
  const int w = Width(), h = Height();
  if (w <= 0 || h <= 0 || !DC) return;
  if (!AlphaFill) {
    TCanvas canvas;
    canvas.SetHandle(DC);
    try {
      PaintContent(&canvas, State);
    } catch (...) {
      canvas.SetHandle(nullptr);
      throw;
    }
    canvas.SetHandle(nullptr);
    return;
  }
  if (!FStateBuffer) {
    FStateBuffer = std::make_unique<TBitmap>();
    FStateBuffer->SetPixelFormat(pf32bit);
    FStateBuffer->SetAlphaFormat(afPremultiplied);
  }
  TBitmap* b = FStateBuffer.get();
  if (b->Width() != w || b->Height() != h) b->SetSize(w, h);
  FillBitmap(b, 0);
  TAliveGuard alive = AliveGuard();
  PaintContent(b->Canvas(), State);
  if (!alive) return;
  SetBitmapAlpha(b, 255);
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.SourceConstantAlpha = 255;
  blend.AlphaFormat = AC_SRC_ALPHA;
  AlphaBlend(DC, 0, 0, w, h, b->Canvas()->Handle(), 0, 0, w, h, blend);
}

}  // namespace kalvora
