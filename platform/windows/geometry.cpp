// Geometry: frames and client areas, coordinate mapping, positioning and showing, z-order,
// the window under a point.
#include <algorithm>

#include "platform/windows/internal.h"
#include "platform/windows/paint.h"

namespace kalvora {

namespace kvwin {

// Follows Parent links to the root, so the result is the top-level window that holds the back
// buffer and host. w must not be null.
TWnd* TopOf(TWnd* w) {
  while (w->Parent) w = w->Parent;
  return w;
}

// True only if w and every ancestor carry the visible flag. A null w gives true, because the loop
// never runs.
bool IsVisibleChain(const TWnd* w) {
  for (; w; w = w->Parent)
    if (!w->Visible()) return false;
  return true;
}

// Same walk as IsVisibleChain, but for the enabled flag. One disabled ancestor makes the whole
// subtree count as disabled here.
bool IsEnabledChain(const TWnd* w) {
  for (; w; w = w->Parent)
    if (!w->Enabled()) return false;
  return true;
}

// True when ancestor is w itself or lies on w's Parent chain. A null w gives false.
bool IsAncestorOrSelf(const TWnd* ancestor, const TWnd* w) {
  for (; w; w = w->Parent)
    if (w == ancestor) return true;
  return false;
}

// Rect is relative to the parent's client area, so each level adds the parent's client offset and
// then the parent's own Rect origin. Example: a child at (5,5), in a parent whose client starts at
// (4,27) and whose Rect sits at (100,50), lands at (109,82). A top-level Rect is already in screen
// coordinates.
TPoint WindowOriginOnScreen(const TWnd* w) {
  TPoint p = w->Rect.TopLeft();
  for (const TWnd* a = w->Parent; a; a = a->Parent) p = p + a->Client.TopLeft() + a->Rect.TopLeft();
  return p;
}

// Client is stored relative to the window's own top-left corner, so adding it to the window origin
// gives the client origin on screen.
TPoint ClientOriginOnScreen(const TWnd* w) { return WindowOriginOnScreen(w) + w->Client.TopLeft(); }

// The result is relative to the top-level window's top-left corner, the space of its back buffer.
// A top-level window itself therefore always starts at (0,0).
TRect WindowRectInTop(const TWnd* w) {
  if (w->IsTop()) return TRect(0, 0, w->Rect.Width(), w->Rect.Height());
  TPoint o = WindowOriginOnScreen(w) - WindowOriginOnScreen(TopOf(const_cast<TWnd*>(w)));
  return Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
}

// Client offsets are window-relative, so they are added to the window rectangle once it is in
// top-level space.
TRect ClientRectInTop(const TWnd* w) {
  TRect r = WindowRectInTop(w);
  return Bounds(r.Left + w->Client.Left, r.Top + w->Client.Top, w->Client.Width(), w->Client.Height());
}

// Both bits of WS_CAPTION (WS_BORDER and WS_DLGFRAME) must be set. WS_BORDER alone does not count
// as a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Picks one frame width by precedence: a sizing frame wins over a dialog frame, which wins over a
// thin border. That width goes on all four sides, and the caption height is added on top. The
// TRect holds inset amounts, not coordinates. Example: WS_THICKFRAME with a caption gives
// (4,27,4,4) under this file's metrics.
TRect FrameInsets(DWORD style, DWORD exStyle, bool topLevel) {
  int f = 0;
  if (style & WS_THICKFRAME) f = GetSystemMetrics(SM_CXSIZEFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) f = GetSystemMetrics(SM_CXFIXEDFRAME);
  else if (style & WS_BORDER) f = GetSystemMetrics(SM_CXBORDER);
  TRect r(f, f, f, f);
  // Child windows with WS_CAPTION get a caption too.
  (void)topLevel;
  // Tool windows use the small caption height (17) instead of the normal 23.
  if (HasCaption(style))
    r.Top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  return r;
}

// Derives the client rectangle from wr, in the same coordinate space. The steps run in order:
// frame insets, then client and static edges, then room for scroll bars. Room for a scroll bar is
// taken only if the space left is at least the bar's width or height.
TRect DefaultClientRect(DWORD style, DWORD exStyle, const TRect& wr, bool topLevel) {
  TRect ins = FrameInsets(style, exStyle, topLevel);
  TRect c(wr.Left + ins.Left, wr.Top + ins.Top, wr.Right - ins.Right, wr.Bottom - ins.Bottom);
  int edge = 0;
  // Both edges may be present, and their widths add: 2 + 1 = 3 pixels per side.
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  c.Inflate(-edge, -edge);
  // WS_EX_LEFTSCROLLBAR moves the left edge instead of the right one.
  if ((style & WS_VSCROLL) && c.Width() >= GetSystemMetrics(SM_CXVSCROLL)) {
    if (exStyle & WS_EX_LEFTSCROLLBAR) c.Left += GetSystemMetrics(SM_CXVSCROLL);
    else c.Right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if ((style & WS_HSCROLL) && c.Height() >= GetSystemMetrics(SM_CYHSCROLL)) c.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // Keeps the result from being inverted. A window too small for its frame gets an empty client
  // rectangle, never a negative width.
  if (c.Right < c.Left) c.Right = c.Left;
  if (c.Bottom < c.Top) c.Bottom = c.Top;
  return c;
}

// Sends WM_NCCALCSIZE with wParam 0 and the window rectangle in parent coordinates. It then
// converts the answer to window-relative coordinates and clamps it inside the window. The window
// procedure may destroy w, so liveness is checked before w is touched again.
void RecalcClient(TWnd* w) {
  TRect proposed = w->Rect;
  TWndRef ref(w);
  Dispatch(w, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&proposed));
  if (!ref.Alive()) return;
  // Example: Rect (100,50)-(300,250) with the answer (104,77)-(296,246) gives Client
  // (4,27)-(196,196).
  TRect c = proposed.Offsetted(-w->Rect.Left, -w->Rect.Top);
  // Left and Top are clamped first, so Right and Bottom can be clamped to at least them. This
  // keeps width and height non-negative whatever the procedure returned.
  c.Left = std::clamp(c.Left, 0, w->Rect.Width());
  c.Top = std::clamp(c.Top, 0, w->Rect.Height());
  c.Right = std::clamp(c.Right, c.Left, w->Rect.Width());
  c.Bottom = std::clamp(c.Bottom, c.Top, w->Rect.Height());
  w->Client = c;
}

// The union of every monitor's bounds, which is what GetWindowRect reports for the desktop handle.
TRect ScreenRect() {
  TRect r;
  for (const TMonitorSpec& m : BE().Monitors()) UnionRect(r, r, m.Bounds);
  return r;
}

// Moves w within its sibling list: the parent's Children, or TopLevels for a top-level window. The
// front of the list is the front of the z-order, which WindowFromPointInternal and
// Headless::CaptureScreen both rely on.
void ZOrderInsert(TWnd* w, HWND insertAfter) {
  TWindowSystem& s = Sys();
  auto& list = w->Parent ? w->Parent->Children : s.TopLevels;
  // w is removed first, so the insert below never leaves it in the list twice.
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  bool top = w->IsTop();
  // Only top-level windows carry the top-most flag. HWND_TOPMOST and HWND_NOTOPMOST change it
  // before the group is chosen.
  if (top && insertAfter == HWND_TOPMOST) w->ExStyle |= WS_EX_TOPMOST;
  if (top && insertAfter == HWND_NOTOPMOST) w->ExStyle &= ~WS_EX_TOPMOST;
  bool topmost = top && (w->ExStyle & WS_EX_TOPMOST);
  // Top-level windows keep two groups: the top-most ones first.
  auto groupBegin = list.begin();
  auto groupEnd = list.end();
  if (top) {
    // Top-most windows come before normal ones, so the first non-top-most entry splits the list. A
    // top-most w stays within [begin, firstNormal); a normal one stays within [firstNormal, end).
    auto firstNormal = std::find_if(list.begin(), list.end(), [](TWnd* t) { return !(t->ExStyle & WS_EX_TOPMOST); });
    if (topmost) groupEnd = firstNormal;
    else groupBegin = firstNormal;
  }
  // HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all put w at the front of its group; HWND_BOTTOM
  // puts it at the back.
  auto pos = groupBegin;
  if (insertAfter == HWND_BOTTOM) pos = groupEnd;
  else if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST) {
    TWnd* after = FromHandle(insertAfter);
    auto it = after ? std::find(list.begin(), list.end(), after) : list.end();
    // w goes just behind the named window, clamped into w's own group. A handle that is unknown or
    // not in this list leaves w at the front of its group. Example: a normal window asked to go
    // after a top-most one ends up at firstNormal.
    if (it != list.end()) pos = std::clamp(it + 1, groupBegin, groupEnd);
  }
  list.insert(pos, w);
  if (top) {
    // Owned windows stay in front of their owner.
    std::vector<TWnd*> owned;
    // The owned windows are gathered before any of them moves, so the list is not changed while it
    // is being iterated.
    for (TWnd* t : list)
      if (t != w && t->Owner == w && !(t->Destroying)) owned.push_back(t);
    for (TWnd* o : owned) {
      auto ow = std::find(list.begin(), list.end(), o);
      auto me = std::find(list.begin(), list.end(), w);
      // An owned window behind its owner is moved to just in front of it; owned windows already in
      // front keep their places. w is looked up again after the erase, because erasing invalidates
      // the earlier iterator.
      if (ow > me) {
        list.erase(ow);
        me = std::find(list.begin(), list.end(), w);
        list.insert(me, o);
      }
    }
    // Keeps the host's top-most state in step with the flag computed above.
    if (w->Top && w->Top->Host) w->Top->Host->SetTopMost(topmost);
  }
}

namespace {
// Checks only the window's own flags. A top-level window has no ancestors, so no chain walk is
// needed.
bool CanActivate(const TWnd* w) {
  return w->IsTop() && w->Visible() && w->Enabled() && !(w->ExStyle & WS_EX_NOACTIVATE) && !w->Destroying;
}

// Default reaction to WM_WINDOWPOSCHANGED. WM_SIZE carries the client size, with its kind taken
// from the minimize and maximize style bits. WM_MOVE carries the client origin in parent
// coordinates. WM_SIZE handling may destroy the window, so WM_MOVE is sent only if it is still
// alive.
void SendMoveSize(TWnd* w, bool moved, bool sized) {
  TWndRef ref(w);
  if (sized) {
    WPARAM kind = (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Dispatch(w, WM_SIZE, kind, MAKELPARAM(w->Client.Width(), w->Client.Height()));
  }
  if (moved && ref.Alive()) Dispatch(w, WM_MOVE, 0, PointToLParam(w->Rect.TopLeft() + w->Client.TopLeft()));
}
}  // namespace

// The steps run in order. First the flags are made consistent and WM_WINDOWPOSCHANGING may rewrite
// the request. Then WM_NCCALCSIZE recomputes the client area, and rectangle, NormalRect, z-order
// and visibility are committed. After that pixels are exposed or invalidated, focus and activation
// are adjusted, and WM_WINDOWPOSCHANGED reports the result. Returns false once w has been
// destroyed along the way. A true fromHost keeps the call from activating the window.
bool SetWindowPosInternal(TWnd* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, bool fromHost) {
  TWindowSystem& s = Sys();
  TWndRef ref(w);
  // A show request for an already visible window, or a hide request for a hidden one, is dropped.
  // Later steps then see no change in visibility.
  if (w->Visible() && (flags & SWP_SHOWWINDOW)) flags &= ~SWP_SHOWWINDOW;
  if (!w->Visible() && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  // Current values are filled in for SWP_NOSIZE and SWP_NOMOVE, so the rest of the function can
  // treat every request as a full rectangle.
  if (flags & SWP_NOSIZE) {
    cx = w->Rect.Width();
    cy = w->Rect.Height();
  }
  if (flags & SWP_NOMOVE) {
    x = w->Rect.Left;
    y = w->Rect.Top;
  }
  // Positions and sizes stay within kMaxCoord, so edges and nested offsets never overflow.
  x = ClampCoord(x);
  y = ClampCoord(y);
  cx = ClampExtent(cx);
  cy = ClampExtent(cy);
  WINDOWPOS wp{w->Handle, insertAfter, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    Dispatch(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!ref.Alive()) return false;
    // The procedure may change any field, including flags and the insert-after handle. Its values
    // are clamped again, just like the caller's.
    flags = wp.flags;
    x = ClampCoord(wp.x);
    y = ClampCoord(wp.y);
    cx = ClampExtent(wp.cx);
    cy = ClampExtent(wp.cy);
    insertAfter = wp.hwndInsertAfter;
  }
  TRect oldRect = w->Rect;
  TRect oldClient = w->Client;
  TRect oldInParent = w->Rect;  // for the area uncovered in the parent
  // Taken before anything changes, so the exposure and repaint decisions below can compare the
  // states before and after.
  bool wasVisible = w->Visible() && IsVisibleChain(w);
  TRect newRect = Bounds(x, y, cx, cy);
  bool moved = newRect.TopLeft() != oldRect.TopLeft();
  bool sized = newRect.Size() != oldRect.Size();

  // Client area.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    // With wParam 1, rgrc[0] is the proposed window rectangle, rgrc[1] the old one and rgrc[2] the
    // old client area, all in parent coordinates. The answer comes back in rgrc[0] and is clamped
    // as in RecalcClient.
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient.Offsetted(oldRect.Left, oldRect.Top);
    p.lppos = &wp;
    Dispatch(w, WM_NCCALCSIZE, 1, reinterpret_cast<LPARAM>(&p));
    if (!ref.Alive()) return false;
    TRect c = p.rgrc[0].Offsetted(-newRect.Left, -newRect.Top);
    c.Left = std::clamp(c.Left, 0, cx);
    c.Top = std::clamp(c.Top, 0, cy);
    c.Right = std::clamp(c.Right, c.Left, cx);
    c.Bottom = std::clamp(c.Bottom, c.Top, cy);
    w->Client = c;
  }
  // If the client area shifts within the frame, existing client pixels no longer line up, and the
  // whole window is repainted below.
  bool clientMoved = w->Client.TopLeft() != oldClient.TopLeft();
  w->Rect = newRect;
  // NormalRect holds the restored position, so it is updated only while the window is neither
  // minimized nor maximized.
  if (!(w->Style & (WS_MINIMIZE | WS_MAXIMIZE))) w->NormalRect = newRect;
  if (!(flags & SWP_NOZORDER)) ZOrderInsert(w, insertAfter);
  if (flags & SWP_SHOWWINDOW) w->Style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->Style &= ~WS_VISIBLE;
  if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
    ShowStateChanged();
    ShownOrHidden(w);
  }
  bool nowVisible = IsVisibleChain(w);

  // Pixels: the uncovered area of the parent, and the window at its new place.
  if (w->IsChild()) {
    // When a visible child hides, moves or resizes, its old rectangle in parent coordinates is
    // exposed, so the parent repaints what the child used to cover.
    if (wasVisible && (!nowVisible || moved || sized)) ExposeParentArea(w, oldInParent);
  }
  // A top-level window's back buffer follows its size. It is also created here the first time the
  // window is positioned without one.
  if (w->IsTop() && (sized || !w->Top->Buffer)) ResizeBackBuffer(w);
  if (nowVisible && !(flags & SWP_NOREDRAW)) {
    UINT cls = w->Class ? w->Class->Style : 0;
    // The whole window is invalidated when any of these holds: it was just shown or moved, its
    // frame changed, its client shifted, it is a top-level window that was resized, or it was
    // resized along an axis whose class style is CS_HREDRAW or CS_VREDRAW.
    bool whole = !wasVisible || moved || (flags & SWP_FRAMECHANGED) || clientMoved ||
                 (w->IsTop() && sized) ||
                 (sized && ((cls & CS_HREDRAW) && newRect.Width() != oldRect.Width())) ||
                 (sized && ((cls & CS_VREDRAW) && newRect.Height() != oldRect.Height()));
    TRegion inv;
    if (whole) inv = TRegion(TRect(0, 0, cx, cy));
    else if (sized) {
      // Only what is new, and the frame, which moved with the edges.
      inv = TRegion(TRect(0, 0, cx, cy));
      inv.Subtract(oldClient.Intersect(w->Client));
    }
    // A window that neither moved nor resized gets an empty region and no repaint.
    if (!inv.IsEmpty()) InvalidateInternal(w, inv, true, true, RDW_ALLCHILDREN);
  }
  if (w->IsTop()) UpdateHost(w);

  // Focus and activation follow visibility.
  if ((flags & SWP_HIDEWINDOW) && ref.Alive()) {
    // Hiding moves focus and mouse capture out of w's subtree, and gives up activation if w was
    // active. This runs only while w is alive, since the earlier dispatches may have destroyed it.
    FocusLeavingTree(w);
    CaptureLeavingTree(w);
    if (w->IsTop() && s.Active == w) ActivationLeaving(w);
  }
  // Showing or positioning a top-level window activates it, unless SWP_NOACTIVATE is set, the
  // request came from the host, or the window is already active.
  if (ref.Alive() && w->IsTop() && !(flags & SWP_NOACTIVATE) && !fromHost && CanActivate(w) && s.Active != w)
    ActivateInternal(w, WA_ACTIVE);

  if (!ref.Alive()) return false;
  // The report carries the final rectangle and flags. SWP_NOMOVE and SWP_NOSIZE are added when
  // nothing actually moved or resized, so DefaultWindowPosChanged sends WM_MOVE and WM_SIZE only
  // for real changes.
  wp.flags = flags;
  wp.x = w->Rect.Left;
  wp.y = w->Rect.Top;
  wp.cx = w->Rect.Width();
  wp.cy = w->Rect.Height();
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  Dispatch(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // Any move, resize, show, hide or z-order change can alter which window lies under the cursor,
  // so a mouse move is synthesized after it.
  if (ref.Alive() && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) || !(flags & SWP_NOZORDER)))
    SynthesizeMouseMove();
  return ref.Alive();
}

// Relies on the NOMOVE and NOSIZE bits that SetWindowPosInternal sets to match what really
// changed.
LRESULT DefaultWindowPosChanged(TWnd* w, const WINDOWPOS* wp) {
  SendMoveSize(w, !(wp->flags & SWP_NOMOVE), !(wp->flags & SWP_NOSIZE));
  return 0;
}

namespace {
// Checks only the window's own flags. DescendAt reaches a child only through ancestors that
// already passed this test.
bool HitTestable(const TWnd* w) { return w->Visible() && w->Enabled(); }

// The deepest visible, enabled child of w under a point (w's client coordinates), or w.
TWnd* DescendAt(TWnd* w, TPoint clientPt, const TWnd* skip) {
  // Children are scanned front to back, so the first match is the front-most child under the
  // point. The skip window and WS_EX_TRANSPARENT children are passed over. A point in a child's
  // frame but outside its client area returns that child without going deeper.
  for (TWnd* c : w->Children) {
    if (c == skip || !HitTestable(c) || !c->Rect.Contains(clientPt)) continue;
    if (c->ExStyle & WS_EX_TRANSPARENT) continue;
    TPoint inChild = clientPt - c->Rect.TopLeft();
    // The point is re-based at each level: first the child's Rect origin is subtracted, then its
    // client origin.
    if (c->Client.Contains(inChild)) return DescendAt(c, inChild - c->Client.TopLeft(), skip);
    return c;
  }
  return w;
}
}  // namespace

// Scans top-level windows front to back. The first visible one containing pt decides the result;
// if it is disabled, it is returned with HTERROR. Otherwise the deepest child under pt is found
// and asked WM_NCHITTEST, or, with sendHitTest false, is classed as client or border directly. An
// HTTRANSPARENT answer moves the search to the next sibling behind, or else to the parent. A
// top-level that answers HTTRANSPARENT lets the scan go on to the next top-level. Nothing found
// gives null with HTNOWHERE.
HWND WindowFromPointInternal(TPoint pt, LRESULT* hitOut, bool sendHitTest) {
  TWindowSystem& s = Sys();
  std::vector<TWnd*> skipped;
  for (size_t i = 0; i < s.TopLevels.size(); ++i) {
    TWnd* t = s.TopLevels[i];
    if (!t->Visible() || t->Destroying || !t->Rect.Contains(pt)) continue;
    if (std::find(skipped.begin(), skipped.end(), t) != skipped.end()) continue;
    if (!t->Enabled()) {
      if (hitOut) *hitOut = HTERROR;
      return t->Handle;
    }
    // Walk down, then back up past windows that answer HTTRANSPARENT.
    TWnd* found = t;
    TPoint local = pt - t->Rect.TopLeft();
    if (t->Client.Contains(local)) found = DescendAt(t, local - t->Client.TopLeft(), nullptr);
    while (true) {
      LRESULT hit = HTCLIENT;
      if (sendHitTest) {
        TWndRef ref(found);
        // pt stays in screen coordinates, as WM_NCHITTEST expects. If the handler destroys the
        // window, the search ends with null and hitOut is left unset.
        hit = Dispatch(found, WM_NCHITTEST, 0, PointToLParam(pt));
        if (!ref.Alive()) return nullptr;
      } else {
        TPoint inWin = pt - WindowOriginOnScreen(found);
        hit = found->Client.Contains(inWin) ? HTCLIENT : HTBORDER;
      }
      if (hit != HTTRANSPARENT) {
        if (hitOut) *hitOut = hit;
        return found->Handle;
      }
      // Look at what lies behind: the siblings below, else the parent.
      TWnd* parent = found->Parent;
      if (!parent) {
        skipped.push_back(found);
        break;
      }
      // Siblings after found in the list lie behind it, so only those are searched, in parent
      // client coordinates.
      TPoint inParentClient = pt - ClientOriginOnScreen(parent);
      auto& sib = parent->Children;
      auto it = std::find(sib.begin(), sib.end(), found);
      TWnd* next = nullptr;
      for (++it; it != sib.end(); ++it)
        if (HitTestable(*it) && (*it)->Rect.Contains(inParentClient) && !((*it)->ExStyle & WS_EX_TRANSPARENT)) {
          next = *it;
          break;
        }
      if (next) {
        TPoint inChild = inParentClient - next->Rect.TopLeft();
        // Uses the same rule as DescendAt: only a point inside next's client area goes deeper.
        found = next->Client.Contains(inChild) ? DescendAt(next, inChild - next->Client.TopLeft(), nullptr) : next;
      } else {
        // With nothing behind found, the parent itself is hit-tested next, and its own
        // HTTRANSPARENT answer continues the climb.
        found = parent;
      }
    }
  }
  if (hitOut) *hitOut = HTNOWHERE;
  return nullptr;
}

}  // namespace kvwin

using namespace kvwin;

// The desktop handle reports the whole virtual screen, even when rect is null. Other windows get
// their screen origin from the ancestor walk. An invalid handle or a null rect gives false.
bool GetWindowRect(HWND hwnd, TRect* rect) {
  RequireUIThread("GetWindowRect");
  if (IsDesktop(hwnd)) {
    if (rect) *rect = ScreenRect();
    return true;
  }
  TWnd* w = CheckHandle(hwnd);
  if (!w || !rect) return false;
  TPoint o = WindowOriginOnScreen(w);
  *rect = Bounds(o.X, o.Y, w->Rect.Width(), w->Rect.Height());
  return true;
}

// The client rectangle always starts at (0,0); only its size is reported.
bool GetClientRect(HWND hwnd, TRect* rect) {
  RequireUIThread("GetClientRect");
  if (IsDesktop(hwnd)) {
    TRect r = ScreenRect();
    if (rect) *rect = TRect(0, 0, r.Width(), r.Height());
    return true;
  }
  TWnd* w = CheckHandle(hwnd);
  if (!w || !rect) return false;
  *rect = TRect(0, 0, w->Client.Width(), w->Client.Height());
  return true;
}

// Adds the client origin on screen. ScreenToClient below subtracts the same origin, so the two
// undo each other.
bool ClientToScreen(HWND hwnd, TPoint* point) {
  RequireUIThread("ClientToScreen");
  TWnd* w = CheckHandle(hwnd);
  if (!w || !point) return false;
  *point = *point + ClientOriginOnScreen(w);
  return true;
}

bool ScreenToClient(HWND hwnd, TPoint* point) {
  RequireUIThread("ScreenToClient");
  TWnd* w = CheckHandle(hwnd);
  if (!w || !point) return false;
  *point = *point - ClientOriginOnScreen(w);
  return true;
}

// A null or desktop handle stands for screen coordinates, with origin (0,0). Each point is shifted
// by the difference between the two client origins. The return value packs that difference, X in
// the low word and Y in the high word, each cut to 16 bits. Example: mapping from a client at
// (110,80) to one at (10,20) shifts by (100,60) and returns 0x003C0064. The last error is cleared,
// so a zero return can be told apart from failure.
int MapWindowPoints(HWND from, HWND to, TPoint* points, unsigned count) {
  RequireUIThread("MapWindowPoints");
  TPoint a, b;
  if (from && !IsDesktop(from)) {
    TWnd* w = CheckHandle(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to && !IsDesktop(to)) {
    TWnd* w = CheckHandle(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  TPoint d = a - b;
  for (unsigned i = 0; i < count; ++i) points[i] = points[i] + d;
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(MAKELONG(static_cast<unsigned>(d.X), static_cast<unsigned>(d.Y)));
}

// Passing the window's own handle as insert-after leaves the z-order alone. A window being
// destroyed cannot be shown.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RequireUIThread("SetWindowPos");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  if (w->Destroying && (flags & SWP_SHOWWINDOW)) return false;
  if (insertAfter == w->Handle) flags |= SWP_NOZORDER;
  return SetWindowPosInternal(w, insertAfter, x, y, cx, cy, flags);
}

// MoveWindow never changes z-order or activation. With repaint false, SWP_NOREDRAW is added as
// well.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

// Moves the window to the front of its group without moving or resizing it. Activation is not
// suppressed, so a top-level window that can be activated becomes active.
bool BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns a show command into style changes plus one SetWindowPosInternal call. The return value is
// whether the window was visible before the call. Maximize, minimize and restore update
// WS_MAXIMIZE, WS_MINIMIZE and NormalRect before positioning.
bool ShowWindow(HWND hwnd, int cmd) {
  RequireUIThread("ShowWindow");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  bool wasVisible = w->Visible();
  TWndRef ref(w);
  UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  TRect target = w->Rect;
  bool show = cmd != SW_HIDE;
  if (w->Destroying && show) return wasVisible;
  switch (cmd) {
    case SW_HIDE: flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE; break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE; break;
    case SW_SHOWMAXIMIZED:
      if (w->IsTop()) {
        // NormalRect is saved only from the normal state. Maximizing a minimized window therefore
        // keeps the rectangle from before it was minimized.
        if (!(w->Style & (WS_MAXIMIZE | WS_MINIMIZE))) w->NormalRect = w->Rect;
        w->Style = (w->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        MONITORINFO mi;
        // The window is maximized into the work area of the monitor nearest to it.
        GetMonitorInfo(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        target = mi.rcWork;
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED;
      }
      flags |= SWP_SHOWWINDOW;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Minimizing changes only the style, not the rectangle. An active top-level window gives up
      // activation first.
      if (!(w->Style & (WS_MAXIMIZE | WS_MINIMIZE))) w->NormalRect = w->Rect;
      w->Style = (w->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
      flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      if (w->IsTop() && Sys().Active == w) ActivationLeaving(w);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      // The window moves only if it was minimized or maximized, and then goes back to NormalRect.
      if (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        w->Style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        target = w->NormalRect;
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        flags |= SWP_FRAMECHANGED;
      }
      flags |= SWP_SHOWWINDOW;
      break;
    default: flags |= SWP_SHOWWINDOW; break;
  }
  // WM_SHOWWINDOW is sent before any state changes, and only when visibility actually flips.
  if (show != wasVisible) {
    Dispatch(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!ref.Alive()) return wasVisible;
  }
  // Child windows never take activation through ShowWindow.
  if (w->IsChild()) flags |= SWP_NOACTIVATE;
  SetWindowPosInternal(w, nullptr, target.Left, target.Top, target.Width(), target.Height(), flags);
  return wasVisible;
}

// showCmd is derived from the visible flag and the style bits. Only showCmd and rcNormalPosition
// are filled in.
bool GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  RequireUIThread("GetWindowPlacement");
  TWnd* w = CheckHandle(hwnd);
  if (!w || !placement) return false;
  placement->showCmd = !w->Visible() ? SW_HIDE : (w->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                : (w->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->rcNormalPosition = w->NormalRect;
  return true;
}

// Requests are kept in the order they were deferred and are applied one by one by
// EndDeferWindowPos.
struct HDWP__ {
  std::vector<WINDOWPOS> Items;
};

// count only reserves space; more requests than count can still be added.
HDWP BeginDeferWindowPos(int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* d = new HDWP__();
  d->Items.reserve(static_cast<size_t>(count));
  return d;
}

// An invalid window frees the whole batch and returns null, so the caller's batch handle must not
// be used again.
HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!info) return nullptr;
  if (!IsWindow(hwnd)) {
    // The whole batch fails, as its result would be unpredictable.
    delete info;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  info->Items.push_back({hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

// The unique_ptr frees the batch on every path. Requests are applied in order, and windows
// destroyed since they were deferred are skipped without failing. Because the call comes before &&
// ok, every request still runs after a failure, and the result is false if any of them failed.
bool EndDeferWindowPos(HDWP info) {
  if (!info) return false;
  std::unique_ptr<HDWP__> d(info);
  bool ok = true;
  for (const WINDOWPOS& p : d->Items)
    if (IsWindow(p.hwnd)) ok = SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags) && ok;
  return ok;
}

// Example: WS_THICKFRAME with a caption gives a client area of (4,27)-(9996,9996), so rect grows
// by 4 on the left, 27 on top (47 with a menu), and 4 on the right and bottom. The scroll-bar bits
// are removed first so they never count toward the frame.
bool AdjustWindowRectEx(TRect* rect, DWORD style, bool menu, DWORD exStyle) {
  if (!rect) return false;
  // The client inset of a window with these styles, measured on a large rectangle.
  TRect big(0, 0, 10000, 10000);
  TRect c = DefaultClientRect(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, big, !(style & WS_CHILD));
  rect->Left -= c.Left;
  rect->Top -= c.Top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->Right += big.Right - c.Right;
  rect->Bottom += big.Bottom - c.Bottom;
  return true;
}

// A point over a disabled top-level window gives null, even though the internal search found that
// window.
HWND WindowFromPoint(TPoint screenPoint) {
  RequireUIThread("WindowFromPoint");
  LRESULT hit;
  HWND h = WindowFromPointInternal(screenPoint, &hit, true);
  return hit == HTERROR ? nullptr : h;
}

// pt is in the parent's client coordinates. A point outside the client area gives null. Only
// direct children are checked, front to back, after the flag filters; if none contains pt, the
// parent itself is returned.
HWND ChildWindowFromPointEx(HWND parent, TPoint pt, UINT flags) {
  RequireUIThread("ChildWindowFromPointEx");
  TWnd* p = CheckHandle(parent);
  if (!p) return nullptr;
  if (!TRect(0, 0, p->Client.Width(), p->Client.Height()).Contains(pt)) return nullptr;
  for (TWnd* c : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && !c->Enabled()) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (c->Rect.Contains(pt)) return c->Handle;
  }
  return parent;
}

// CWP_ALL applies no filter, so hidden and disabled children can be returned.
HWND ChildWindowFromPoint(HWND parent, TPoint pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

// ---- screen -------------------------------------------------------------------------------
int GetSystemMetrics(int index) {
  // Most values are fixed numbers. Screen sizes come from the back end's monitor list, whose first
  // entry is the primary monitor. Unknown indexes give 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      auto mons = BE().Monitors();
      if (mons.empty()) return 0;
      return index == SM_CXSCREEN ? mons[0].Bounds.Width() : mons[0].Bounds.Height();
    }
    case SM_XVIRTUALSCREEN: return ScreenRect().Left;
    case SM_YVIRTUALSCREEN: return ScreenRect().Top;
    case SM_CXVIRTUALSCREEN: return ScreenRect().Width();
    case SM_CYVIRTUALSCREEN: return ScreenRect().Height();
    case SM_CMONITORS: return static_cast<int>(BE().Monitors().size());
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN: {
      TRect work;
      SystemParametersInfo(SPI_GETWORKAREA, 0, &work);
      // The full-screen height is the work area less one caption height; the width is the full
      // work-area width.
      return index == SM_CXFULLSCREEN ? work.Width() : work.Height() - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED: {
      TRect work;
      SystemParametersInfo(SPI_GETWORKAREA, 0, &work);
      return index == SM_CXMAXIMIZED ? work.Width() : work.Height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return Sys().SwapButtons ? 1 : 0;
    default: return 0;
  }
}

// Only a few SPI_GET actions are handled. param must point to the type each case writes: TRect,
// UINT, bool or int. The second and fourth arguments are ignored.
bool SystemParametersInfo(UINT action, UINT, void* param, UINT) {
  if (!param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  switch (action) {
    case SPI_GETWORKAREA: {
      auto mons = BE().Monitors();
      *static_cast<TRect*>(param) = mons.empty() ? TRect() : mons[0].WorkArea;
      return true;
    }
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS: *static_cast<UINT*>(param) = 3; return true;
    case SPI_GETMOUSEHOVERTIME: *static_cast<UINT*>(param) = 400; return true;
    case SPI_GETDRAGFULLWINDOWS: *static_cast<bool*>(param) = true; return true;
    case SPI_GETKEYBOARDDELAY: *static_cast<int*>(param) = 1; return true;
    case SPI_GETKEYBOARDSPEED: *static_cast<int*>(param) = 31; return true;
    default: SetLastError(ERROR_NOT_SUPPORTED); return false;
  }
}

// Monitor handles are their index + 1.
namespace {
// GetMonitorInfo subtracts the 1 again to index the monitor list.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

// Right and Bottom are exclusive, so the +1 measures to the last pixel inside the rectangle.
// Example: for a rectangle spanning x 0 to 1920, x = 1925 gives dx 6 and x = -5 gives dx 5. 64-bit
// values keep the squares from overflowing.
int64_t DistanceSquared(const TRect& r, TPoint p) {
  int64_t dx = p.X < r.Left ? r.Left - p.X : p.X >= r.Right ? p.X - r.Right + 1 : 0;
  int64_t dy = p.Y < r.Top ? r.Top - p.Y : p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0;
  return dx * dx + dy * dy;
}

// MONITOR_DEFAULTTONULL, or an empty monitor list, gives null. MONITOR_DEFAULTTOPRIMARY gives the
// first monitor. Any other flag picks the monitor nearest the point, and a tie keeps the earlier
// index.
HMONITOR Fallback(const std::vector<TMonitorSpec>& mons, DWORD flags, TPoint centre) {
  if (mons.empty() || flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return MonitorHandle(0);
  size_t best = 0;
  for (size_t i = 1; i < mons.size(); ++i)
    if (DistanceSquared(mons[i].Bounds, centre) < DistanceSquared(mons[best].Bounds, centre)) best = i;
  return MonitorHandle(best);
}
}  // namespace

// The first monitor that contains the point wins.
HMONITOR MonitorFromPoint(TPoint point, DWORD flags) {
  auto mons = BE().Monitors();
  for (size_t i = 0; i < mons.size(); ++i)
    if (mons[i].Bounds.Contains(point)) return MonitorHandle(i);
  return Fallback(mons, flags, point);
}

// The monitor with the largest overlap wins, and a tie keeps the earlier one because the
// comparison is strict. With no overlap at all, the rectangle's centre goes to Fallback.
HMONITOR MonitorFromRect(const TRect& rect, DWORD flags) {
  auto mons = BE().Monitors();
  int64_t bestArea = 0;
  HMONITOR best = nullptr;
  for (size_t i = 0; i < mons.size(); ++i) {
    TRect x = mons[i].Bounds.Intersect(rect);
    int64_t area = int64_t(x.Width()) * x.Height();
    if (area > bestArea) {
      bestArea = area;
      best = MonitorHandle(i);
    }
  }
  return best ? best : Fallback(mons, flags, rect.CenterPoint());
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  TRect r;
  // An invalid handle falls back to the point (0,0), unless null was asked for.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromPoint({0, 0}, flags);
  // An empty rectangle has no overlap area, so it is matched by its top-left point instead.
  if (r.IsEmpty()) return MonitorFromPoint(r.TopLeft(), flags);
  return MonitorFromRect(r, flags);
}

// Handles outside 1..count are rejected. Handle 1, the first monitor, is flagged as primary.
bool GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  auto mons = BE().Monitors();
  uintptr_t i = reinterpret_cast<uintptr_t>(monitor);
  if (!info || i == 0 || i > mons.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  info->rcMonitor = mons[i - 1].Bounds;
  info->rcWork = mons[i - 1].WorkArea;
  info->dwFlags = i == 1 ? static_cast<DWORD>(MONITORINFOF_PRIMARY) : 0u;
  return true;
}

// The handles come in monitor-list order, built the same way as MonitorHandle does.
std::vector<HMONITOR> EnumDisplayMonitors() {
  std::vector<HMONITOR> out;
  size_t n = BE().Monitors().size();
  for (size_t i = 0; i < n; ++i) out.push_back(MonitorHandle(i));
  return out;
}

}  // namespace kalvora
