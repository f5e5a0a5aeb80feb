// The default window procedure, the default non-client hit test, and moving or sizing a
// window by its frame.
#include <algorithm>
#include <cstring>

#include "platform/graphics/dc.h"
#include "platform/windows/internal.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"

namespace kalvora {

namespace kvwin {
LRESULT DefaultWindowPosChanged(TWnd* w, const WINDOWPOS* wp);
LRESULT DefaultPrint(TWnd* w, HDC dc, LPARAM flags);

namespace {
// Classifies a screen point against w's window rectangle in a fixed order: outside, client area,
// scroll bars, minimized (the whole window acts as caption), frame edges and corners, caption and
// close button, and otherwise border.
LRESULT DefaultHitTest(TWnd* w, TPoint screenPt) {
  TPoint p = screenPt - WindowOriginOnScreen(w);
  int cx = w->Rect.Width(), cy = w->Rect.Height();
  if (!TRect(0, 0, cx, cy).Contains(p)) return HTNOWHERE;
  if (w->Client.Contains(p)) return HTCLIENT;
  LRESULT sb = ScrollBarHitTest(w, p);
  if (sb != HTNOWHERE) return sb;
  if (w->Style & WS_MINIMIZE) return HTCAPTION;
  // Only the left inset is used as the frame thickness, and it is applied to all four sides.
  TRect ins = FrameInsets(w->Style, w->ExStyle, w->IsTop());
  int frame = ins.Left;
  bool sizable = (w->Style & WS_THICKFRAME) && !(w->Style & WS_MAXIMIZE);
  bool inFrame = p.X < frame || p.X >= cx - frame || p.Y < frame || p.Y >= cy - frame;
  if (inFrame) {
    if (!sizable) return HTBORDER;
    // Corners reach along the edges as far as a caption button is wide.
    int corner = GetSystemMetrics(SM_CXSIZE) + frame;
    bool left = p.X < corner, right = p.X >= cx - corner, top = p.Y < corner, bottom = p.Y >= cy - corner;
    if (p.Y < frame) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.Y >= cy - frame) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.X < frame) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (HasCaption(w->Style) && p.Y < ins.Top) {
    if (w->Style & WS_SYSMENU) {
      // The close button is a square as tall as the caption, placed against the right frame. With
      // a top inset of 28 and a frame of 4, size is 24, and HTCLOSE covers x from cx - 28 up to
      // the frame.
      int size = ins.Top - frame;
      if (p.X >= cx - frame - size) return HTCLOSE;
    }
    return HTCAPTION;
  }
  return HTBORDER;
}

// Every hit code other than the four edges and four corners, HTCAPTION and HTBORDER included, gets
// the arrow.
int SizeCursorFor(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
  }
}

// Moving (HTCAPTION) or sizing (HTLEFT ... HTBOTTOMRIGHT) a window with the mouse; Escape
// puts it back.
class TFrameTracker : public TTracker {
public:
  // Only the handle is kept, and it is resolved again on each event, so a window destroyed during
  // the drag just ends the events. Positions are computed from original_ and the total
  // displacement from start_, never incrementally, so clamping does not build up errors.
  TFrameTracker(TWnd* w, LRESULT hit, TPoint start) : hit_(hit), start_(start) {
    Window = w->Handle;
    original_ = w->Rect;
  }
  // Returns false only when the window is gone; otherwise all mouse input is consumed while
  // tracking. Releasing the left button applies the last displacement before finishing.
  bool OnMouse(TRawInput& in) override {
    TWnd* w = FromHandle(Window);
    if (!w) return false;
    if (in.Type == TRawInput::Move) {
      Apply(w, in.Pt - start_);
      return true;
    }
    if (in.Type == TRawInput::Button && !in.Down && in.Vk == VK_LBUTTON) {
      Apply(w, in.Pt - start_);
      Finish();
      return true;
    }
    return true;  // other buttons and the wheel do nothing meanwhile
  }
  // Escape puts original_ back and ends the tracking. Other key events are swallowed while it
  // runs, and input of any other type is reported as not handled.
  bool OnKey(TRawInput& in) override {
    if (in.Type == TRawInput::Key && in.Down && in.Vk == VK_ESCAPE) {
      if (TWnd* w = FromHandle(Window))
        SetWindowPosInternal(w, nullptr, original_.Left, original_.Top, original_.Width(), original_.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
      Finish();
      return true;
    }
    return in.Type == TRawInput::Key;
  }
  // Sends only WM_EXITSIZEMOVE; the window keeps the last rectangle applied rather than returning
  // to original_.
  void Cancel() override {
    if (TWnd* w = FromHandle(Window)) Dispatch(w, WM_EXITSIZEMOVE, 0, 0);
  }

private:
  // Top-level windows keep the system minimum tracking size, and children keep at least 1 pixel.
  // Dragging HTLEFT of a window 200 wide by +250 with minW 100 stops Left at Right - 100.
  void Apply(TWnd* w, TPoint d) {
    TRect r = original_;
    int minW = w->IsTop() ? GetSystemMetrics(SM_CXMINTRACK) : 1;
    int minH = w->IsTop() ? GetSystemMetrics(SM_CYMINTRACK) : 1;
    switch (hit_) {
      case HTCAPTION: r.Offset(d.X, d.Y); break;
      case HTLEFT: r.Left = std::min(r.Left + d.X, r.Right - minW); break;
      case HTRIGHT: r.Right = std::max(r.Right + d.X, r.Left + minW); break;
      case HTTOP: r.Top = std::min(r.Top + d.Y, r.Bottom - minH); break;
      case HTBOTTOM: r.Bottom = std::max(r.Bottom + d.Y, r.Top + minH); break;
      case HTTOPLEFT:
        r.Left = std::min(r.Left + d.X, r.Right - minW);
        r.Top = std::min(r.Top + d.Y, r.Bottom - minH);
        break;
      case HTTOPRIGHT:
        r.Right = std::max(r.Right + d.X, r.Left + minW);
        r.Top = std::min(r.Top + d.Y, r.Bottom - minH);
        break;
      case HTBOTTOMLEFT:
        r.Left = std::min(r.Left + d.X, r.Right - minW);
        r.Bottom = std::max(r.Bottom + d.Y, r.Top + minH);
        break;
      case HTBOTTOMRIGHT:
        r.Right = std::max(r.Right + d.X, r.Left + minW);
        r.Bottom = std::max(r.Bottom + d.Y, r.Top + minH);
        break;
      default: break;
    }
    // Skips the move when nothing changed, for example while a drag stays clamped at the minimum
    // size.
    if (r != w->Rect)
      SetWindowPosInternal(w, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Finish() {
    TWindowSystem& s = Sys();
    // Moving the tracker out of Sys() ends the tracking but keeps this object alive until Finish
    // returns. Capture is released only if this window still holds it.
    std::unique_ptr<TTracker> self = std::move(s.Tracker);  // ends this tracking
    TWnd* w = FromHandle(Window);
    if (s.Capture && s.Capture == w) ReleaseCapture();
    if (w) Dispatch(w, WM_EXITSIZEMOVE, 0, 0);
  }

  LRESULT hit_;
  TPoint start_;
  TRect original_;
};

// lParam carries the hit code in its low word, sign-extended so that negative codes such as
// HTERROR compare correctly, and the mouse message in its high word. wParam is the window the
// question was first asked for.
LRESULT DefaultSetCursor(TWnd* w, WPARAM wParam, LPARAM lParam) {
  // The parent may choose first.
  if (w->Parent && Dispatch(w->Parent, WM_SETCURSOR, wParam, lParam)) return 1;
  // Asked on behalf of a child, a window leaves the choice to the child.
  if (reinterpret_cast<HWND>(wParam) != w->Handle) return 0;
  LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  UINT mouseMsg = HIWORD(static_cast<uintptr_t>(lParam));
  if (hit == HTERROR) {
    if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN) MessageBeep(MB_OK);
    SetCursor(StandardCursor(IDC_ARROW));
    return 0;
  }
  // In the client area the class cursor is set. A class without one returns 0 without setting any
  // cursor.
  if (hit == HTCLIENT) {
    if (w->Class->Cursor) {
      SetCursor(w->Class->Cursor);
      return 1;
    }
    return 0;
  }
  // Every other non-client hit gets a sizing arrow, or the plain arrow from SizeCursorFor.
  SetCursor(StandardCursor(SizeCursorFor(hit)));
  return 1;
}

// size counts the terminator, so at most size - 1 bytes are copied, followed by '\0'. The return
// value is the number of bytes copied.
LRESULT CopyText(const String& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  char* out = reinterpret_cast<char*>(buffer);
  size_t n = std::min<size_t>(text.size(), size - 1);
  // Never cut a character in half.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

void InitScrollBars(TWnd* w) {
  w->VBar = TScrollBarState();
  w->HBar = TScrollBarState();
}
}  // namespace

// Maximized or minimized windows are not tracked, and neither is sizing without WS_THICKFRAME. Any
// running tracker is cancelled first. The WM_ENTERSIZEMOVE handler may destroy the window, hence
// the Dead check before capture is taken.
void StartFrameTracking(TWnd* w, LRESULT hit, TPoint screenPt) {
  TWindowSystem& s = Sys();
  if (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) return;
  if (hit != HTCAPTION && !(w->Style & WS_THICKFRAME)) return;
  CancelTracker();
  Dispatch(w, WM_ENTERSIZEMOVE, 0, 0);
  if (w->Dead) return;
  SetCapture(w->Handle);
  s.Tracker = std::make_unique<TFrameTracker>(w, hit, screenPt);
}

}  // namespace kvwin

using namespace kvwin;

// Unknown handles and messages not listed below return 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  RequireUIThread("DefWindowProc");
  TWnd* w = FromHandle(hwnd);
  if (!w) return 0;
  TWindowSystem& s = Sys();
  switch (msg) {
    // Takes the initial text from the create structure and resets both scroll bar states;
    // returning 1 lets creation go on.
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) w->Text = cs->lpszName;
      InitScrollBars(w);
      return 1;
    }
    // With a nonzero wParam, lParam is NCCALCSIZE_PARAMS and only rgrc[0] is turned from the
    // window rectangle into the client rectangle. With zero, lParam is a single rectangle
    // converted in place.
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        p->rgrc[0] = DefaultClientRect(w->Style, w->ExStyle, p->rgrc[0], w->IsTop());
      } else {
        auto* r = reinterpret_cast<TRect*>(lParam);
        *r = DefaultClientRect(w->Style, w->ExStyle, *r, w->IsTop());
      }
      return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(w, LParamToPoint(lParam));
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      if (dc) {
        DefaultNcPaint(w, dc);
        ReleaseDC(hwnd, dc);
      }
      return 0;
    }
    // Only the frame is redrawn, so the caption shows the new active state; returning 1 lets the
    // change go ahead.
    case WM_NCACTIVATE:
      if (HasCaption(w->Style)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return 1;
    case WM_ERASEBKGND: return DefaultEraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINT: return DefaultPrint(w, reinterpret_cast<HDC>(wParam), lParam);
    case WM_PRINTCLIENT:
      // A window without a print-client handler of its own shows its erased background.
      if ((lParam & PRF_ERASEBKGND) && wParam) Dispatch(w, WM_ERASEBKGND, wParam, 0);
      return 0;
    // A null pointer sets empty text. The title also goes to the host of a shown top-level window,
    // and a captioned frame is redrawn.
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      w->Text = t ? t : "";
      if (w->IsTop() && w->Top && w->Top->Host) w->Top->Host->SetTitle(w->Text);
      if (HasCaption(w->Style)) RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return 1;
    }
    case WM_GETTEXT: return CopyText(w->Text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
    // Returns early when the state is unchanged, so nothing is queued twice. Turning redraw on
    // queues w and each window GetChildWindows returns.
    case WM_SETREDRAW: {
      bool on = wParam != 0;
      if (w->Redraw == on) return 0;
      w->Redraw = on;
      ShowStateChanged();
      // Regions invalidated meanwhile were kept; they are painted now.
      if (on) {
        AddNeedPaint(w);
        for (HWND c : GetChildWindows(hwnd))
          if (TWnd* cw = FromHandle(c)) AddNeedPaint(cw);
      }
      return 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // The low four bits of the command are masked off before matching, and unknown commands are
    // ignored.
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    // Alt+F4 posts SC_CLOSE to the top-level window unless its class has CS_NOCLOSE; posting lets
    // the current key handling finish first. Shift+F10 asks for a context menu with lParam -1,
    // which marks a keyboard request.
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN)) {
        TWnd* top = TopOf(w);
        if (!(top->Class->Style & CS_NOCLOSE)) PostMessage(top->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_APPS) SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      return 0;
    // WM_CONTEXTMENU carries screen coordinates: client point (10, 5) with the client origin at
    // (100, 200) becomes (110, 205).
    case WM_RBUTTONUP: {
      TPoint p = LParamToPoint(lParam) + ClientOriginOnScreen(w);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointToLParam(p));
      return 0;
    }
    case WM_NCRBUTTONUP:
      if (wParam == HTCAPTION || wParam == HTSYSMENU)
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    // Each ancestor in turn may handle the message or pass it further up; a top-level window
    // returns 0.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Unhandled, these climb to the parent.
      if (w->Parent) return SendMessage(w->Parent->Handle, msg, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: return DefaultWindowPosChanged(w, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETCURSOR: return DefaultSetCursor(w, wParam, lParam);
    // A nonzero answer from the parent wins; otherwise the window asks to be activated.
    case WM_MOUSEACTIVATE:
      if (w->Parent) {
        LRESULT r = SendMessage(w->Parent->Handle, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    // Only an activation that is not WA_INACTIVE and not minimized (high word zero), and only of
    // the current active window, moves the focus.
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && s.Active == w) {
        // The activated window takes the focus unless it already holds it inside.
        if (!s.Focus || TopOf(s.Focus) != w) SetFocusInternal(w);
      }
      return 0;
    // Ends frame or scroll tracking of this window and drops its capture.
    case WM_CANCELMODE:
      if (s.Tracker && s.Tracker->Window == hwnd) CancelTracker();
      if (s.Capture == w) ReleaseCapture();
      return 0;
    // lParam is in screen coordinates, which is what StartFrameTracking and StartScrollBarTracking
    // take.
    case WM_NCLBUTTONDOWN: {
      TPoint pt = LParamToPoint(lParam);
      switch (wParam) {
        case HTCAPTION:
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT: StartFrameTracking(w, static_cast<LRESULT>(wParam), pt); return 0;
        case HTVSCROLL: StartScrollBarTracking(w, SB_VERT, pt); return 0;
        case HTHSCROLL: StartScrollBarTracking(w, SB_HORZ, pt); return 0;
        default: return 0;
      }
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // Edits and lists on the window colour, everything else on the button face.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, window ? clWindowText : clBtnText);
      SetBkColor(dc, window ? clWindow : clBtnFace);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_BTNFACE));
    }
    case WM_NCLBUTTONUP:
      if (wParam == HTCLOSE) PostMessage(TopOf(w)->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    // A caption double click toggles maximize when WS_MAXIMIZEBOX is set. On a scroll bar, the
    // second click of a double click counts as another press.
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->Style & WS_MAXIMIZEBOX))
        ShowWindow(hwnd, (w->Style & WS_MAXIMIZE) ? SW_RESTORE : SW_MAXIMIZE);
      else if (wParam == HTVSCROLL || wParam == HTHSCROLL)
        return DefWindowProc(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
      return 0;
    default: return 0;
  }
}

}  // namespace kalvora
