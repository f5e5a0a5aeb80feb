/*
 * Carries out what the header declares for the widget windows: the window's own copy of the font
 * and text measuring with it, the scroll-bar, wheel and type-ahead helpers, and the messages every
 * item window answers alike. HandleCommon is the switch an item window's procedure tries first,
 * and any message it returns false for is left to that window. Label editing runs through a timer:
 * EditLater arms it, a double click disarms it through CancelEditLater, and when it fires EditNow
 * gets the remembered item. The editor's end comes back through EndEdit, either from its callback
 * or from the message it posts on losing the focus.
 */
#include "platform/widgets/itemwindow.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/scrollbars.h"

namespace kalvora::kvwgt {

namespace {
// Timer id, checked in WM_TIMER so other timers of the window are left alone.
constexpr UINT_PTR kEditTimer = 0x4544;      // a click on the selected item's label starts an edit
constexpr UINT kEndEdit = WM_USER + 0x310;   // posted by the label's edit: it lost the focus
// The longest gap, in milliseconds, between typed characters that still extends one search.
constexpr DWORD kTypeAheadMs = 1000;
}  // namespace

// ---- TWidgetWindow ------------------------------------------------------------------------------

TWidgetWindow::TWidgetWindow(HWND Wnd) : FWnd(Wnd), FFont(CopyFont(nullptr)) {}

TWidgetWindow::~TWidgetWindow() {
  if (FFont) DeleteObject(FFont);
}

DWORD TWidgetWindow::Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }

TRect TWidgetWindow::Client() const {
  TRect c;
  GetClientRect(FWnd, &c);
  return c;
}

int TWidgetWindow::FontHeight() const { return kvwgt::FontHeight(FFont); }

// Measures on the screen's context with the window's font, putting back the old object before
// releasing the context.
int TWidgetWindow::TextWidth(std::string_view Text) const {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont);
  TSize sz;
  GetTextExtentPoint32(dc, Text, &sz);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return sz.cx;
}

// The previous copy is deleted first, so the window holds one font at a time.
void TWidgetWindow::TakeFont(HFONT Font) {
  if (FFont) DeleteObject(FFont);
  FFont = CopyFont(Font);
}

// ---- helpers ------------------------------------------------------------------------------------

int WheelLines() {
  // Stays 3 if the query fails, and is never below 1.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines);
  return static_cast<int>(std::max(1u, lines));
}

// Pos is not clamped here; the caller keeps it within 0..Max. For example, Page 10 and Pos 5 with
// SB_PAGEUP gives -5.
bool ScrollCodeTarget(HWND Wnd, int Bar, WORD Code, int Line, int Page, int Max, int& Pos) {
  switch (Code) {
    case SB_LINEUP: Pos -= Line; return true;
    case SB_LINEDOWN: Pos += Line; return true;
    case SB_PAGEUP: Pos -= Page; return true;
    case SB_PAGEDOWN: Pos += Page; return true;
    case SB_TOP: Pos = 0; return true;
    case SB_BOTTOM: Pos = Max; return true;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      // On failure Pos keeps its value and the code counts as not moving it.
      if (!GetScrollInfo(Wnd, Bar, &si)) return false;
      Pos = si.nTrackPos;
      return true;
    }
    default: return false;
  }
}

bool TTypeAhead::Add(char32_t C) {
  DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps. For example, keys at 0 and 600
  // ms give "ab"; a key at 1700 ms starts afresh.
  bool fresh = Search.empty() || now - Tick > kTypeAheadMs;
  Tick = now;
  Search = fresh ? utf8::Encode(C) : Search + utf8::Encode(C);
  return fresh;
}

// ---- TItemWindow --------------------------------------------------------------------------------

TItemWindow::TItemWindow(HWND Wnd) : TWidgetWindow(Wnd), FEditor(Wnd, kEndEdit, [this](bool Cancel) { EndEdit(Cancel); }) {}

void TItemWindow::FocusChanged() {
  Redraw(false);
  NMHDR nm;
  NotifyParent(FWnd, FFocused ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
}

// The context is saved before the font goes in, so restoring to the returned state also takes the
// font out.
int TItemWindow::BeginItemPaint(HDC DC) {
  int saved = SaveDC(DC);
  SelectObject(DC, FFont);
  HBRUSH ground = CreateSolidBrush(GroundColor());
  FillRect(DC, Client(), ground);
  DeleteObject(ground);
  return saved;
}

void TItemWindow::EditLater(intptr_t Item) {
  FPendingEdit = Item;
  // Calling it again replaces the pending item and restarts the timer.
  SetTimer(FWnd, kEditTimer, GetDoubleClickTime(), nullptr);
}

void TItemWindow::CancelEditLater() {
  KillTimer(FWnd, kEditTimer);
  FPendingEdit = -1;
}

bool TItemWindow::HandleCommon(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
  Result = 0;
  switch (Msg) {
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return true;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return true;
    case WM_ERASEBKGND: Result = 1; return true;  // the paint fills every pixel
    case WM_SETFONT:
      TakeFont(reinterpret_cast<HFONT>(WParam));
      FontChanged(LParam != 0);
      return true;
    case WM_GETFONT: Result = reinterpret_cast<LRESULT>(FFont); return true;
    case WM_SETREDRAW:
      DefWindowProc(FWnd, Msg, WParam, LParam);
      // DefWindowProc goes first so the system's redraw flag follows too; turning redraw back on
      // catches up with the bars and the picture changed meanwhile.
      FRedraw = WParam != 0;
      if (FRedraw) {
        UpdateScrollBars();
        InvalidateRect(FWnd, nullptr, true);
      }
      return true;
    case WM_ENABLE: Redraw(); return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FFocused = Msg == WM_SETFOCUS;
      FocusChanged();
      return true;
    case WM_GETDLGCODE: Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_TIMER:
      if (WParam != kEditTimer) return false;
      {
        // Read before CancelEditLater resets it to -1.
        intptr_t item = FPendingEdit;
        CancelEditLater();
        EditNow(item);
      }
      return true;
    case kEndEdit:
      // The message is posted, so the focus may be back in the edit by now, or the edit may
      // already be finished; FocusLost is false then and nothing ends.
      if (FEditor.FocusLost()) EndEdit(false);
      return true;
    default: return false;
  }
}

}  // namespace kalvora::kvwgt
