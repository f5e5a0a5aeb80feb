#pragma once
// The standard scroll bars of a window (WS_VSCROLL, WS_HSCROLL), drawn in its non-client area.
//
// A bar shows when its range is larger than its page (nMax - nMin + 1 > nPage) and hides
// otherwise, unless SIF_DISABLENOSCROLL keeps it shown, disabled; showing or hiding one changes
// the window's style and recomputes its frame. Pressing a bar (the default handling of
// WM_NCLBUTTONDOWN on HTVSCROLL / HTHSCROLL) sends WM_VSCROLL / WM_HSCROLL to the window: line
// and page requests repeat after a first delay while the button stays down, a thumb drag sends
// SB_THUMBTRACK and, at release, SB_THUMBPOSITION; every press ends with SB_ENDSCROLL.
#include "platform/windows/styles.h"
#include "platform/windows/wintypes.h"

namespace kalvora {

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
bool ShowScrollBar(HWND hwnd, int bar, bool show);
bool EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// Parts of a window scroll bar, for hit testing and painting: rectangles in window coordinates.
struct TScrollBarParts {
  TRect Bar, LineUp, LineDown, PageUp, PageDown, Thumb;
  bool Enabled = false;
  // The part held down under the pointer (GetScrollBarParts): 0 none, 1 line up, 2 line down,
  // 3 page up, 4 page down, 5 thumb.
  int Pressed = 0;
};
bool GetScrollBarParts(HWND hwnd, int bar, TScrollBarParts* parts);
// The parts of a bar occupying `bar` (any coordinates) for a range, page and position: the
// arrows are squares of the system's arrow size (half the bar each when it is shorter), the
// thumb is as long as the page is of the range (at least 8 pixels; the system's thumb size
// without a page) and lies where the position is between Min and Max - Page + 1. Without
// anything to scroll (or not enabled) the track is all page-up part and there is no thumb.
// The window scroll bars and the scroll bar control share it.
TScrollBarParts CalcScrollBarParts(const TRect& bar, bool vertical, int minPos, int maxPos, int page, int pos,
                                   bool enabled);
// The highest position a user can reach: Max - Page + 1 (Max without a page), never below Min.
int ScrollBarMaxUserPos(int minPos, int maxPos, int page);

}  // namespace kalvora
