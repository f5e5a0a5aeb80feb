/*
 * Implements the native up-down window and the TCustomUpDown component that wraps it.
 * TUpDownWindow holds the range, position, acceleration table and buddy. A press captures the
 * mouse, steps once, then repeats on a timer. Each step first asks the parent with UDN_DELTAPOS,
 * then moves the position, writes it into the buddy under UDS_SETBUDDYINT and sends WM_HSCROLL or
 * WM_VSCROLL with SB_THUMBPOSITION, and a release sends SB_ENDSCROLL. TCustomUpDown keeps range,
 * position and increment in fields, pushes them when its window is created and reads the position
 * back before it goes; its Dispatch turns the reflected notification into OnChanging/OnChangingEx
 * and the scroll that follows into OnClick.
 */
#include "platform/widgets/updown.h"

#include <algorithm>
#include <vector>

#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// ---- the native up-down window ------------------------------------------------------------------

namespace kvwgt {
namespace {
// The one timer of the window: armed with kRepeatDelayMs after a press, then again with
// kRepeatIntervalMs on each tick.
constexpr UINT_PTR kRepeatTimer = 1;
enum TButton { btnNone, btnDec, btnInc };

class TUpDownWindow {
public:
  TUpDownWindow(HWND Wnd, const CREATESTRUCT*) : FWnd(Wnd) {}
  // Stops a pending repeat so no WM_TIMER arrives for a window whose state is gone.
  ~TUpDownWindow() { KillTimer(FWnd, kRepeatTimer); }
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  bool Horizontal() const { return GetWindowLongPtr(FWnd, GWL_STYLE) & UDS_HORZ; }
  TRect ButtonRect(TButton B) const;
  TButton ButtonAt(TPoint P) const;
  void Step(TButton B);
  void Press(TPoint P);
  void Release();
  void Paint(HDC DC);
  void Redraw() { InvalidateRect(FWnd, nullptr, false); }
  // Works for a range in either direction: with Min 10 and Max 0 a value is clamped into 0..10.
  int Clamp(int V) const { return std::clamp(V, std::min(FMin, FMax), std::max(FMin, FMax)); }

  HWND FWnd;
  int FMin = 0, FMax = 100, FPos = 0;
  std::vector<UDACCEL> FAccel{{0, 1}};
  HWND FBuddy = nullptr;
  TButton FPressed = btnNone, FHot = btnNone;
  bool FDown = false;         // the pointer is over the pressed button
  uint64_t FPressTime = 0;    // when the press began, for the acceleration table
};

// Horizontal: decreasing button on the left half, increasing on the right; vertical: increasing on
// top. For an odd extent the second half is larger, e.g. height 33 gives mid 16, so the top button
// gets rows 0..15.
TRect TUpDownWindow::ButtonRect(TButton B) const {
  TRect c;
  GetClientRect(FWnd, &c);
  if (Horizontal()) {
    int mid = c.Width() / 2;
    return B == btnDec ? TRect(0, 0, mid, c.Height()) : TRect(mid, 0, c.Width(), c.Height());
  }
  int mid = c.Height() / 2;
  return B == btnInc ? TRect(0, 0, c.Width(), mid) : TRect(0, mid, c.Width(), c.Height());
}

TButton TUpDownWindow::ButtonAt(TPoint P) const {
  if (ButtonRect(btnInc).Contains(P)) return btnInc;
  if (ButtonRect(btnDec).Contains(P)) return btnDec;
  return btnNone;
}

void TUpDownWindow::Step(TButton B) {
  // The step of the acceleration table for how long the button is held.
  uint64_t held = (GetTickCount64() - FPressTime) / 1000;
  int inc = 1;
  for (const UDACCEL& a : FAccel)
    if (a.nSec <= held) inc = static_cast<int>(a.nInc);
  // Towards Max for the increasing button, whichever way the range runs.
  int towards = (FMax >= FMin) == (B == btnInc) ? 1 : -1;
  bool wrap = GetWindowLongPtr(FWnd, GWL_STYLE) & UDS_WRAP;
  NMUPDOWN nm;
  nm.iPos = FPos;
  nm.iDelta = towards * inc;
  // Without UDS_WRAP the target at a limit equals the position, so the parent is not asked; with
  // wrap it goes round instead.
  if (UpDownTarget(FPos, nm.iDelta, FMin, FMax, wrap) == FPos) return;  // at a limit: nothing happens
  // A nonzero reply refuses the step; the handler may also destroy this window, hence the check
  // that follows.
  if (NotifyParent(FWnd, UDN_DELTAPOS, &nm.hdr)) return;                   // refused
  if (!IsWindow(FWnd)) return;
  // Computed again from nm.iDelta as the notification leaves it, since the parent received a
  // pointer to it.
  FPos = UpDownTarget(FPos, nm.iDelta, FMin, FMax, wrap);
  if (FBuddy && (GetWindowLongPtr(FWnd, GWL_STYLE) & UDS_SETBUDDYINT) && IsWindow(FBuddy))
    SetWindowText(FBuddy, IntToStr(FPos));
  HWND parent = GetParent(FWnd);
  if (parent && (GetWindowLongPtr(FWnd, GWL_STYLE) & WS_CHILD))
    SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(FPos) & 0xFFFF), reinterpret_cast<LPARAM>(FWnd));
}

void TUpDownWindow::Press(TPoint P) {
  TButton b = ButtonAt(P);
  if (b == btnNone || !IsWindowEnabled(FWnd)) return;
  SetCapture(FWnd);
  FPressed = b;
  FDown = true;
  // Set before the first Step so that step counts as held for 0 seconds.
  FPressTime = GetTickCount64();
  Redraw();
  Step(b);
  // Step can end the press (a handler taking capture leads to Release) or destroy the window; the
  // timer is armed only if the press survives.
  if (IsWindow(FWnd) && FPressed != btnNone) SetTimer(FWnd, kRepeatTimer, kRepeatDelayMs);
}

void TUpDownWindow::Release() {
  // Reached from button up, capture loss and cancel mode; the guard makes SB_ENDSCROLL go out once
  // per press.
  if (FPressed == btnNone) return;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls Release again and must then
  // return at once.
  FPressed = btnNone;
  FDown = false;
  KillTimer(FWnd, kRepeatTimer);
  if (GetCapture() == FWnd) ReleaseCapture();
  Redraw();
  HWND parent = GetParent(FWnd);
  if (parent && (GetWindowLongPtr(FWnd, GWL_STYLE) & WS_CHILD))
    SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<unsigned>(FPos) & 0xFFFF),
                reinterpret_cast<LPARAM>(FWnd));
}

void TUpDownWindow::Paint(HDC DC) {
  TCustomStyleServices& style = StyleServices();
  bool enabled = IsWindowEnabled(FWnd);
  bool horz = Horizontal();
  for (TButton b : {btnInc, btnDec}) {
    // The spin element's states follow its first: normal, hot, pressed, disabled.
    TThemedSpin first = horz ? (b == btnInc ? tsUpHorzNormal : tsDownHorzNormal) : (b == btnInc ? tsUpNormal : tsDownNormal);
    // Offset from the element's first state: disabled 3, pressed with the pointer over it 2, hot
    // 1, otherwise 0.
    int state = !enabled ? 3 : (FPressed == b && FDown) ? 2 : FHot == b ? 1 : 0;
    style.DrawElement(DC, style.GetElementDetails(static_cast<TThemedSpin>(first + state)), ButtonRect(b));
  }
}

LRESULT TUpDownWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return 0;
    case WM_ERASEBKGND: return 1;  // the buttons cover everything
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(LParamToPoint(LParam)); return 0;
    case WM_MOUSEMOVE: {
      TButton at = ButtonAt(LParamToPoint(LParam));
      // While a button is pressed only whether the pointer is over it matters; hot tracking waits.
      if (FPressed != btnNone) {
        bool down = at == FPressed;
        if (down != FDown) {
          FDown = down;
          Redraw();
        }
      } else if (at != FHot) {
        FHot = at;
        // Asks for WM_MOUSELEAVE so the hot button is cleared when the pointer leaves.
        TrackMouseLeave(FWnd);
        Redraw();
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (FHot != btnNone) {
        FHot = btnNone;
        Redraw();
      }
      return 0;
    case WM_LBUTTONUP: Release(); return 0;
    case WM_CAPTURECHANGED:
      // LParam is the window gaining capture; gaining it itself is no loss.
      if (reinterpret_cast<HWND>(LParam) != FWnd) Release();
      return 0;
    case WM_CANCELMODE: Release(); return 0;
    case WM_ENABLE: Redraw(); return 0;
    case WM_TIMER:
      if (WParam != kRepeatTimer) return 0;
      // One-shot ticks: killed and re-armed each time. While the pointer is off the pressed button
      // no step is taken, but the repeat keeps running.
      KillTimer(FWnd, kRepeatTimer);
      if (FPressed == btnNone) return 0;
      if (FDown) Step(FPressed);
      if (IsWindow(FWnd) && FPressed != btnNone) SetTimer(FWnd, kRepeatTimer, kRepeatIntervalMs);
      return 0;
    case UDM_SETRANGE:
      // Both limits are signed 16-bit: a low word of 100 and a high word of -5 give Min -5 and Max
      // 100.
      FMin = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(LParam)));
      FMax = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam)));
      FPos = Clamp(FPos);
      return 0;
    // Packed the same way UDM_SETRANGE reads it: Max low, Min high.
    case UDM_GETRANGE: return MAKELRESULT(static_cast<unsigned>(FMax) & 0xFFFF, static_cast<unsigned>(FMin) & 0xFFFF);
    case UDM_SETRANGE32:
      FMin = static_cast<int>(static_cast<intptr_t>(WParam));
      FMax = static_cast<int>(LParam);
      FPos = Clamp(FPos);
      return 0;
    case UDM_GETRANGE32:
      if (WParam) *reinterpret_cast<int*>(WParam) = FMin;
      if (LParam) *reinterpret_cast<int*>(LParam) = FMax;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = FPos;
      // UDM_SETPOS reads a signed low word; both return the old position and send no notification.
      FPos = Clamp(static_cast<int>(Msg == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam))) : LParam));
      return old;
    }
    case UDM_GETPOS: return MAKELRESULT(static_cast<unsigned>(FPos) & 0xFFFF, 0);
    case UDM_GETPOS32:
      // The error flag; a position is always available here.
      if (LParam) *reinterpret_cast<bool*>(LParam) = false;
      return FPos;
    case UDM_SETACCEL: {
      auto* a = reinterpret_cast<const UDACCEL*>(LParam);
      // A null or empty table is refused with 0 and the old one kept.
      if (!a || WParam == 0) return 0;
      FAccel.assign(a, a + WParam);
      return 1;
    }
    case UDM_GETACCEL: {
      auto* a = reinterpret_cast<UDACCEL*>(LParam);
      // Copies at most WParam entries but returns the full count, so a caller can ask with 0
      // first.
      for (size_t i = 0; a && i < std::min<size_t>(WParam, FAccel.size()); ++i) a[i] = FAccel[i];
      return static_cast<LRESULT>(FAccel.size());
    }
    case UDM_SETBUDDY: {
      HWND old = FBuddy;
      FBuddy = reinterpret_cast<HWND>(WParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(FBuddy);
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

// Adds in 64 bits so Pos + Delta cannot overflow. Out of range, wrapping jumps to the opposite end
// rather than by the remainder: lo 0, hi 10, Pos 9, Delta 3 gives 0 with wrap and 10 without.
int UpDownTarget(int Pos, int Delta, int Min, int Max, bool Wrap) {
  int lo = std::min(Min, Max), hi = std::max(Min, Max);
  int64_t target = static_cast<int64_t>(Pos) + Delta;
  if (target >= lo && target <= hi) return static_cast<int>(target);
  if (Wrap) return target < lo ? hi : lo;
  return target < lo ? lo : hi;
}

LRESULT UpDownWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TUpDownWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kvwgt

// ---- TCustomUpDown ------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TCustomUpDown) {
  // Defaults equal the native window's starting range, position and one-step table.
  r.Prop("Min", &TCustomUpDown::Min, &TCustomUpDown::SetMin, 0);
  r.Prop("Max", &TCustomUpDown::Max, &TCustomUpDown::SetMax, 100);
  r.Prop("Position", &TCustomUpDown::Position, &TCustomUpDown::SetPosition, 0);
  r.Prop("Increment", &TCustomUpDown::Increment, &TCustomUpDown::SetIncrement, 1);
  r.Prop("Orientation", &TCustomUpDown::Orientation, &TCustomUpDown::SetOrientation, udVertical);
  r.Prop("Wrap", &TCustomUpDown::Wrap, &TCustomUpDown::SetWrap, false);
  r.Event("OnClick", &TCustomUpDown::OnClick);
  r.Event("OnChanging", &TCustomUpDown::OnChanging);
  r.Event("OnChangingEx", &TCustomUpDown::OnChangingEx);
}

KV_IMPLEMENT_CLASS(TUpDown) {}

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  // Not opaque: the rounded corners of the buttons show the erased ground.
  FControlStyle = {csCaptureMouse, csFixedWidth, csFixedHeight};
  // One scroll bar wide and two arrow buttons tall.
  SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL) * 2);
}

void TCustomUpDown::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  RegisterWidgetClasses();
  CreateSubClass(Params, UPDOWN_CLASS);
  // Orientation and wrap exist only as creation styles, which is why their setters recreate the
  // window.
  if (FOrientation == udHorizontal) Params.Style |= UDS_HORZ;
  if (FWrap) Params.Style |= UDS_WRAP;
}

void TCustomUpDown::CreateWnd() {
  inherited::CreateWnd();
  // Range before position so the position is clamped to the new range; the one-entry table
  // replaces whatever the window held.
  SendRange();
  UDACCEL a{0, static_cast<UINT>(FIncrement)};
  SendMessage(FHandle, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&a));
}

void TCustomUpDown::DestroyWnd() {
  // Kept in the field so a RecreateWnd restores the position the user reached.
  FPosition = static_cast<int>(SendMessage(FHandle, UDM_GETPOS32, 0, 0));
  inherited::DestroyWnd();
}

void TCustomUpDown::SendRange() {
  if (!FHandle) return;
  SendMessage(FHandle, UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
  SendMessage(FHandle, UDM_SETPOS32, 0, FPosition);
}

void TCustomUpDown::SetMin(int Value) {
  if (FMin == Value) return;
  FMin = Value;
  // The field is clamped too, so it agrees with the window's own clamp.
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  SendRange();
}

void TCustomUpDown::SetMax(int Value) {
  if (FMax == Value) return;
  FMax = Value;
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  SendRange();
}

int TCustomUpDown::Position() const {
  // The window is read while it exists, because button steps move its position without touching
  // the field.
  return FHandle ? static_cast<int>(SendMessage(FHandle, UDM_GETPOS32, 0, 0)) : FPosition;
}

void TCustomUpDown::SetPosition(int Value) {
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (FHandle) SendMessage(FHandle, UDM_SETPOS32, 0, FPosition);
}

void TCustomUpDown::SetIncrement(int Value) {
  // Zero and negative increments are ignored.
  if (Value <= 0 || FIncrement == Value) return;
  FIncrement = Value;
  if (!FHandle) return;
  UDACCEL a{0, static_cast<UINT>(FIncrement)};
  SendMessage(FHandle, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&a));
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turned on its side, the control keeps its place and swaps its extents.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TCustomUpDown::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  RecreateWnd();
}

bool TCustomUpDown::CanChange(int NewValue, TUpDownDirection Direction) {
  bool allow = true;
  // OnChanging is asked first; OnChangingEx only while the change is still allowed.
  if (OnChanging) OnChanging(this, allow);
  if (allow && OnChangingEx) OnChangingEx(this, allow, NewValue, Direction);
  return allow;
}

void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

void TCustomUpDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* nm = reinterpret_cast<NMUPDOWN*>(Message.LParam);
      if (nm && nm->hdr.code == UDN_DELTAPOS) {
        // The step asked for tells the button: towards Max is the increasing one, also when the
        // position then goes round to Min.
        FPending = (nm->iDelta > 0) == (FMax >= FMin) ? updUp : updDown;
        // A result of 1 is the refusal Step checks for.
        Message.Result = CanChange(kvwgt::UpDownTarget(nm->iPos, nm->iDelta, FMin, FMax, FWrap), FPending) ? 0 : 1;
        return;
      }
      break;
    }
    case CN_HSCROLL:
    case CN_VSCROLL:
      // Only the SB_THUMBPOSITION after an allowed step fires OnClick; SB_ENDSCROLL and other
      // codes are ignored, and the field is refreshed first.
      if (LOWORD(Message.WParam) == SB_THUMBPOSITION && FPending != updNone) {
        TUpDownDirection d = FPending;
        FPending = updNone;
        FPosition = Position();
        Click(d == updUp ? btNext : btPrev);
      }
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
