// Painting: update regions and WM_PAINT, device contexts of windows clipped to what is
// visible, the per-top-level back buffer and presenting its dirty rectangles.
#include "platform/windows/paint.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/dc.h"
#include "platform/graphics/framectl.h"
#include "platform/graphics/text.h"
#include "platform/windows/internal.h"
#include "platform/windows/scrollbars.h"

namespace kalvora {

namespace kvwin {
namespace {
// ResizeBackBuffer clamps each side of a back buffer to the range 1 to 16384 pixels.
constexpr int kMaxBufferSide = 16384;

// Region operations with the common cases (one rectangle, nothing to do) answered without
// the general banded combination, which allocates: a repaint does several of these.
void IntersectWith(TRegion& r, const TRect& rect) {
  if (r.IsEmpty()) return;
  TRect b = r.Bounds();
  if (rect.Contains(b)) return;
  // The intersection of a single-rectangle region with a rectangle is itself one rectangle, so it
  // is built directly.
  if (r.Rects().size() == 1) r = TRegion(b.Intersect(rect));
  else r.Intersect(rect);
}

// When other is one rectangle, the rectangle overload's shortcuts apply. When r is one rectangle
// lying inside other, r is already the answer.
void IntersectWith(TRegion& r, const TRegion& other) {
  if (r.IsEmpty()) return;
  if (other.Rects().size() == 1) IntersectWith(r, other.Rects()[0]);
  else if (r.Rects().size() == 1 && other.ContainsRect(r.Rects()[0])) return;
  else r.Intersect(other);
}

// When either side is a single rectangle containing the other's bounds, the result is that
// rectangle and no general union is done.
void UnionInto(TRegion& dst, const TRegion& src) {
  if (src.IsEmpty()) return;
  if (dst.IsEmpty()) {
    dst = src;
    return;
  }
  if (dst.Rects().size() == 1 && dst.Rects()[0].Contains(src.Bounds())) return;
  if (src.Rects().size() == 1 && src.Rects()[0].Contains(dst.Bounds())) {
    dst = src;
    return;
  }
  dst.Union(src);
}

// True when some of r lies outside rect.
bool Outside(const TRegion& r, const TRect& rect) { return !r.IsEmpty() && !rect.Contains(r.Bounds()); }

// Each DC handed out by OpenWindowDC is recorded with its top-level window. CloseWindowDC uses
// this to mark drawn pixels dirty in the right buffer, and CloseDCsOf uses it to delete the DCs
// still open when a host or window goes.
struct TOpenDC {
  HDC Dc;
  TWnd* Top;
};
std::vector<TOpenDC> gOpenDCs;

// Counts ancestors, so a top-level window has depth 0. The depth is the bucket index in the paint
// queue, which puts shallower windows first.
int Depth(const TWnd* w) {
  int d = 0;
  for (; w->Parent; w = w->Parent) ++d;
  return d;
}

// False as soon as w or any ancestor has Redraw cleared.
bool RedrawChain(const TWnd* w) {
  for (; w; w = w->Parent)
    if (!w->Redraw) return false;
  return true;
}

// The DC draws into the top-level window's back buffer, which is created on first use. Its device
// origin is the client or window rectangle's corner in the top, so callers draw in window-relative
// coordinates. clipInArea is in those same coordinates: with a client at (8,30), a clip of
// (0,0)-(50,20) becomes (8,30)-(58,50) before it narrows the visible region.
HDC OpenWindowDC(TWnd* w, bool client, const TRegion* clipInArea, bool clipChildren) {
  TWnd* top = TopOf(w);
  // Returns null when the top-level window has no Top data, and so no buffer to draw into.
  if (!top->Top) return nullptr;
  if (!top->Top->Buffer) ResizeBackBuffer(top);
  HDC dc = CreateSurfaceDC(top->Top->Buffer.get());
  if (!dc) return nullptr;
  TRect area = client ? ClientRectInTop(w) : WindowRectInTop(w);
  SetDCDeviceOrigin(dc, area.TopLeft());
  TRegion vis = VisibleRegion(w, client, clipChildren);
  if (clipInArea) {
    TRegion extra = *clipInArea;
    extra.Offset(area.Left, area.Top);
    IntersectWith(vis, extra);
  }
  SetDCSystemClip(dc, vis);
  gOpenDCs.push_back({dc, top});
  return dc;
}

// Returns false for DCs not opened here, which ReleaseDC then deletes as measuring DCs. The
// rectangle the DC recorded as drawn is marked dirty before deletion, so that PresentAll shows it.
bool CloseWindowDC(HDC dc) {
  auto it = std::find_if(gOpenDCs.begin(), gOpenDCs.end(), [&](const TOpenDC& o) { return o.Dc == dc; });
  if (it == gOpenDCs.end()) return false;
  TWnd* top = it->Top;
  gOpenDCs.erase(it);
  TRect dirty = TakeDCDirtyRect(dc);
  if (!dirty.IsEmpty() && top->Top) MarkDirty(top, TRegion(dirty));
  DeleteDC(dc);
  return true;
}

// Walks backwards so that erasing an entry does not skip the one after it. Nothing is marked dirty
// here.
void CloseDCsOf(TWnd* top) {
  for (size_t i = gOpenDCs.size(); i-- > 0;)
    if (gOpenDCs[i].Top == top) {
      DeleteDC(gOpenDCs[i].Dc);
      gOpenDCs.erase(gOpenDCs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The presented part of a top-level window, in window coordinates.
TRect ComputeHostArea(const TWnd* w) {
  TRect all(0, 0, w->Rect.Width(), w->Rect.Height());
  bool hostFrame = HasCaption(w->Style) || (w->Style & WS_THICKFRAME);
  // When the backend draws frames, a captioned or sizable window's host covers only the area
  // inside the frame insets. For a 400x300 window with insets 4,27,4,4 that is (4,27)-(396,296).
  // The clamps keep a too-small window from getting a negative size.
  if (!hostFrame || !BE().HostDrawsFrames()) return all;
  TRect ins = FrameInsets(w->Style, w->ExStyle, true);
  TRect r(ins.Left, ins.Top, all.Right - ins.Right, all.Bottom - ins.Bottom);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// Bounds are the host area moved by the window's Rect origin. Decorated is true exactly when the
// host area is smaller than the window, that is, when the frame is left to the backend.
THostParams HostParamsFor(const TWnd* w) {
  THostParams p;
  p.Window = w->Handle;
  p.Owner = w->Owner ? w->Owner->Handle : nullptr;
  TRect area = ComputeHostArea(w);
  p.Bounds = area.Offsetted(w->Rect.Left, w->Rect.Top);
  p.Title = w->Text;
  p.Popup = (w->Style & WS_POPUP) && !HasCaption(w->Style);
  p.ToolWindow = (w->ExStyle & WS_EX_TOOLWINDOW) != 0;
  p.TopMost = (w->ExStyle & WS_EX_TOPMOST) != 0;
  p.Resizable = (w->Style & WS_THICKFRAME) != 0;
  p.NoActivate = p.Popup || (w->ExStyle & WS_EX_NOACTIVATE);
  p.Decorated = area != TRect(0, 0, w->Rect.Width(), w->Rect.Height());
  return p;
}

void FillNcRect(HDC dc, const TRect& r, int colorIndex) { FillRect(dc, r, GetSysColorBrush(colorIndex)); }
}  // namespace

// A window needs WM_PAINT while it has an update region, a pending non-client paint or an internal
// paint request.
bool NeedsPaint(const TWnd* w) { return !w->Update.IsEmpty() || w->NcPending || w->InternalPaint; }

// The queue has one bucket per depth. QueuedDepth -1 means not queued, so a window enters at most
// once. QueuedSlot records its index so removal needs no search, and Lowest is lowered to the
// first bucket that may hold windows.
void AddNeedPaint(TWnd* w) {
  if (!NeedsPaint(w) || w->QueuedDepth != -1) return;
  TNeedPaintQueue& q = Sys().NeedPaint;
  const size_t d = static_cast<size_t>(Depth(w));
  if (q.Buckets.size() <= d) q.Buckets.resize(d + 1);
  TNeedPaintQueue::TBucket& b = q.Buckets[d];
  w->QueuedDepth = static_cast<int>(d);
  w->QueuedSlot = b.Slots.size();
  b.Slots.push_back(w);
  q.Lowest = std::min(q.Lowest, d);
}

// Removal leaves a null slot rather than shifting entries, which keeps the other windows'
// QueuedSlot values valid; TrimBucket clears the nulls later.
void RemoveNeedPaint(TWnd* w) {
  TNeedPaintQueue& q = Sys().NeedPaint;
  if (w->QueuedDepth == kParkedDepth) q.Parked[w->QueuedSlot] = nullptr;
  else if (w->QueuedDepth >= 0) q.Buckets[static_cast<size_t>(w->QueuedDepth)].Slots[w->QueuedSlot] = nullptr;
  w->QueuedDepth = -1;
}

// Each call bumps ShowSerial, which FindWindowToPaint compares with ParkedSerial to decide when
// parked windows get another chance. Before the system starts it does nothing.
void ShowStateChanged() {
  if (TWindowSystem* s = SysIfStarted()) ++s->NeedPaint.ShowSerial;
}

// An optional callback set by SetWindowChangeObserver. It receives the handle of a window that is
// invalidated, shown or hidden, or whose caret changes.
TWindowChangeObserver GChangeObserver = nullptr;

void ShownOrHidden(TWnd* w) {
  if (GChangeObserver) GChangeObserver(w->Handle);
}

namespace {
// Drops the empty slots at a bucket's front; once they are many, the slots behind move up.
void TrimBucket(TNeedPaintQueue::TBucket& b) {
  while (b.Head < b.Slots.size() && !b.Slots[b.Head]) ++b.Head;
  if (b.Head == b.Slots.size()) {
    b.Slots.clear();
    b.Head = 0;
  } else if (b.Head >= 32 && b.Head * 2 >= b.Slots.size()) {
    // Compaction needs at least 32 leading dead slots making up at least half the vector, so 40
    // slots with Head 32 compact to 8 while Head 10 of 100 does not. Afterwards every remaining
    // window's QueuedSlot is renumbered to its new index.
    b.Slots.erase(b.Slots.begin(), b.Slots.begin() + static_cast<std::ptrdiff_t>(b.Head));
    b.Head = 0;
    for (size_t i = 0; i < b.Slots.size(); ++i)
      if (b.Slots[i]) b.Slots[i]->QueuedSlot = i;
  }
}
}  // namespace

// Shallower depths are searched first, so a parent is returned before its children. A non-null
// filter limits results to that window and its descendants. Dead windows and windows with nothing
// to paint are dropped, and windows hidden or not redrawing somewhere up their chain are parked,
// so later searches do not rescan them.
TWnd* FindWindowToPaint(HWND filter) {
  TNeedPaintQueue& q = Sys().NeedPaint;
  TWnd* f = filter ? FromHandle(filter) : nullptr;
  if (!q.Parked.empty() && q.ParkedSerial != q.ShowSerial) {
    // Something was shown or redraws again: the parked windows wait in the buckets again (and
    // those that still cannot paint are parked again as the search meets them).
    std::vector<TWnd*> parked;
    parked.swap(q.Parked);
    for (TWnd* w : parked)
      if (w) {
        // QueuedDepth is reset first because AddNeedPaint refuses a window that looks queued.
        w->QueuedDepth = -1;
        AddNeedPaint(w);
      }
  }
  for (size_t d = q.Lowest; d < q.Buckets.size(); ++d) {
    TNeedPaintQueue::TBucket& b = q.Buckets[d];
    TrimBucket(b);
    if (b.Slots.empty()) {
      // Only a leading empty bucket advances Lowest; an empty bucket further on leaves it.
      if (d == q.Lowest) ++q.Lowest;
      continue;
    }
    for (size_t i = b.Head; i < b.Slots.size(); ++i) {
      TWnd* w = b.Slots[i];
      if (!w) continue;
      if (w->Dead || !NeedsPaint(w)) {
        RemoveNeedPaint(w);
        continue;
      }
      // One walk to the top: the window's depth, whether it and its ancestors show and redraw,
      // and whether it lies in the filter's tree.
      int depth = 0;
      bool shown = true, inFilter = !f;
      for (const TWnd* a = w; a; a = a->Parent) {
        if (!a->Visible() || !a->Redraw) shown = false;
        if (a == f) inFilter = true;
        if (a->Parent) ++depth;
      }
      if (static_cast<size_t>(depth) != d) {
        // Moved to another parent since it was queued: queued again at its depth, and looked
        // for again from the top, so that a parent still comes before its children.
        RemoveNeedPaint(w);
        AddNeedPaint(w);
        // The search restarts from the top. The window now sits in the bucket matching its depth,
        // so it is not queued again on the next pass.
        return FindWindowToPaint(filter);
      }
      if (!shown) {
        RemoveNeedPaint(w);
        w->QueuedDepth = kParkedDepth;
        w->QueuedSlot = q.Parked.size();
        q.Parked.push_back(w);
        // ParkedSerial records the current ShowSerial, so the parked list is released only after a
        // later ShowStateChanged.
        q.ParkedSerial = q.ShowSerial;
        continue;
      }
      // A shown window outside the filter stays queued, and the search goes on.
      if (inFilter) return w;
    }
  }
  return nullptr;
}

// The region is in top-level coordinates and is empty when w or an ancestor is hidden or not
// redrawing. The area is first clipped to each ancestor's client rectangle.
TRegion VisibleRegion(const TWnd* w, bool clientOnly, bool clipChildren) {
  if (!IsVisibleChain(w) || !RedrawChain(w)) return TRegion();
  TRect area = clientOnly ? ClientRectInTop(w) : WindowRectInTop(w);
  for (const TWnd* a = w->Parent; a; a = a->Parent) area = area.Intersect(ClientRectInTop(a));
  TRegion rgn(area);
  if (area.IsEmpty()) return rgn;
  // What covers the window is gathered first and taken away in one operation: siblings above
  // that clip it, at every level, and, when asked, its own children. Only rectangles that
  // overlap the area count.
  std::vector<TRect> covers;
  // At each level where the window on the path has WS_CLIPSIBLINGS, the siblings before it in the
  // parent's Children list count as above it; the loop stops at the window itself.
  for (const TWnd* x = w; x->Parent; x = x->Parent) {
    if (!(x->Style & WS_CLIPSIBLINGS)) continue;
    TPoint origin = ClientRectInTop(x->Parent).TopLeft();
    for (const TWnd* sib : x->Parent->Children) {
      if (sib == x) break;
      if (!sib->Visible()) continue;
      // A sibling's Rect is in its parent's client coordinates, so it is moved by the parent's
      // client origin in the top.
      TRect r = sib->Rect.Offsetted(origin.X, origin.Y);
      if (r.IntersectsWith(area)) covers.push_back(r.Intersect(area));
    }
  }
  if (clipChildren) {
    TPoint origin = ClientRectInTop(w).TopLeft();
    for (const TWnd* c : w->Children) {
      if (!c->Visible()) continue;
      TRect r = c->Rect.Offsetted(origin.X, origin.Y);
      if (r.IntersectsWith(area)) covers.push_back(r.Intersect(area));
    }
  }
  // A single cover is subtracted directly. Several covers are first combined into one region, so
  // the subtraction runs once.
  if (covers.size() == 1) rgn.Subtract(covers[0]);
  else if (!covers.empty()) rgn.Subtract(TRegion::FromRects(covers));
  return rgn;
}

// The region is in window coordinates, including the frame. It is clipped to the window, and to
// the client unless frame is set; any part left outside the client sets NcPending. childMode
// RDW_ALLCHILDREN reaches all visible children, 0 reaches them only without WS_CLIPCHILDREN, and
// RDW_NOCHILDREN reaches none.
void InvalidateInternal(TWnd* w, const TRegion& region, bool erase, bool frame, int childMode) {
  if (region.IsEmpty() || w->Dead) return;
  if (GChangeObserver) GChangeObserver(w->Handle);
  TRegion r = region;
  IntersectWith(r, TRect(0, 0, w->Rect.Width(), w->Rect.Height()));
  if (!frame) IntersectWith(r, w->Client);
  if (!r.IsEmpty()) {
    UnionInto(w->Update, r);
    if (erase) w->ErasePending = true;
    if (Outside(r, w->Client)) {
      TRegion nc = r;
      nc.Subtract(w->Client);
      if (!nc.IsEmpty()) w->NcPending = true;
    }
    AddNeedPaint(w);
  }
  bool include = childMode == RDW_ALLCHILDREN || (childMode == 0 && !(w->Style & WS_CLIPCHILDREN));
  if (!include) return;
  if (w->Children.empty()) return;
  TRegion inClient = r;
  IntersectWith(inClient, w->Client);
  if (inClient.IsEmpty()) return;
  for (TWnd* c : w->Children) {
    if (!c->Visible()) continue;
    TRegion rc = inClient;
    // Each child receives the part inside this client, in the child's own window coordinates. With
    // the client at (4,27) and a child at (10,10), the point (20,50) becomes (6,13).
    rc.Offset(-w->Client.Left - c->Rect.Left, -w->Client.Top - c->Rect.Top);
    // Mode 0 is passed on as 0, so each level's own WS_CLIPCHILDREN decides again, while
    // RDW_ALLCHILDREN reaches every level.
    InvalidateInternal(c, rc, erase, true, childMode == RDW_ALLCHILDREN ? static_cast<int>(RDW_ALLCHILDREN) : 0);
  }
}

// Each call bumps PaintSerial, which UpdateWindow checks to see whether the WM_PAINT handler
// validated. A null region clears everything. A partial region leaves NcPending and InternalPaint
// alone and keeps ErasePending while any update remains.
void ValidateInternal(TWnd* w, const TRegion* region) {
  ++w->PaintSerial;
  if (!region) {
    w->Update.Clear();
    w->ErasePending = false;
    w->NcPending = false;
    w->InternalPaint = false;
  } else {
    w->Update.Subtract(*region);
    if (w->Update.IsEmpty()) w->ErasePending = false;
  }
  if (!NeedsPaint(w)) RemoveNeedPaint(w);
}

// Dirty areas accumulate in back buffer coordinates; a window without Top data is ignored.
void MarkDirty(TWnd* top, const TRegion& region) {
  if (!top->Top || region.IsEmpty()) return;
  UnionInto(top->Top->Dirty, region);
}

// Dirty is consumed even when no shown host or buffer exists, so stale areas are not presented
// later. The rest is clipped to the host area and moved into host coordinates: with HostArea at
// (4,27), the buffer rectangle (10,40)-(20,50) becomes (6,13)-(16,23). The caret goes to Present
// separately, as an empty rectangle when it is not drawn.
void PresentAll() {
  TWindowSystem* s = SysIfStarted();
  if (!s || !s->Backend) return;
  for (TWnd* t : s->TopLevels) {
    TTopLevel* tl = t->Top.get();
    if (!tl || tl->Dirty.IsEmpty()) continue;
    if (!tl->Host || !tl->HostShown || !tl->Buffer) {
      tl->Dirty.Clear();
      continue;
    }
    TRegion dirty = tl->Dirty;
    tl->Dirty.Clear();
    IntersectWith(dirty, tl->HostArea);
    if (dirty.IsEmpty()) continue;
    dirty.Offset(-tl->HostArea.Left, -tl->HostArea.Top);
    TRect caret;
    bool grey = false;
    if (CaretRectInTop(t, &caret, &grey)) caret.Offset(-tl->HostArea.Left, -tl->HostArea.Top);
    else caret = TRect();
    tl->Host->Present(*tl->Buffer, tl->HostArea.TopLeft(), dirty, caret, grey);
  }
}

// The rectangle is given in parent client coordinates and is moved into parent window coordinates
// for InvalidateInternal.
void ExposeParentArea(TWnd* w, const TRect& rectInParentClient) {
  TWnd* p = w->Parent;
  if (!p) return;
  TRegion r(rectInParentClient.Offsetted(p->Client.Left, p->Client.Top));
  // Everything under the uncovered area paints again: the parent and the siblings there.
  InvalidateInternal(p, r, true, false, RDW_ALLCHILDREN);
}

// A buffer of unchanged size returns early. A new or resized buffer is marked wholly dirty, so the
// next present covers it all.
void ResizeBackBuffer(TWnd* top) {
  TTopLevel* tl = top->Top.get();
  if (!tl) return;
  int cx = std::clamp(top->Rect.Width(), 1, kMaxBufferSide);
  int cy = std::clamp(top->Rect.Height(), 1, kMaxBufferSide);
  if (!tl->Buffer) tl->Buffer = std::make_unique<TSurface>(cx, cy);
  else if (tl->Buffer->Width() != cx || tl->Buffer->Height() != cy) tl->Buffer->SetSize(cx, cy);
  else return;
  tl->Dirty = TRegion(TRect(0, 0, cx, cy));
}

// The host is created only when the window is to show: visible, not minimized and not being
// destroyed. Once it exists, it is kept while hidden and only shown or hidden. Becoming shown
// marks the whole host area dirty.
void UpdateHost(TWnd* w) {
  TTopLevel* tl = w->Top.get();
  if (!tl) return;
  bool show = w->Visible() && !(w->Style & WS_MINIMIZE) && !w->Destroying;
  TRect area = ComputeHostArea(w);
  if (!tl->Host) {
    if (!show) return;
    tl->HostArea = area;
    tl->Host = BE().CreateHost(HostParamsFor(w));
    tl->HostShown = false;
  }
  // Hosts ignore bounds they already have.
  tl->HostArea = area;
  tl->Host->SetBounds(area.Offsetted(w->Rect.Left, w->Rect.Top));
  if (show != tl->HostShown) {
    tl->HostShown = show;
    tl->Host->Show(show, false);
    if (show) tl->Dirty = TRegion(tl->HostArea);
  }
}

// The open DCs are deleted without marking anything dirty. The back buffer itself is kept.
void DestroyHost(TWnd* w) {
  if (!w->Top) return;
  CloseDCsOf(w);
  w->Top->Host.reset();
  w->Top->HostShown = false;
  w->Top->Dirty.Clear();
}

// Only marks the caret's client-clipped place dirty and sends no WM_PAINT. The caret is not drawn
// into the buffer here; PresentAll passes its rectangle to the host alongside the dirty area.
void CaretChanged() {
  TWindowSystem& s = Sys();
  TWnd* w = FromHandle(s.Caret.Hwnd);
  if (!w) return;
  if (GChangeObserver) GChangeObserver(w->Handle);
  TRect client = ClientRectInTop(w);
  TRect r = Bounds(client.Left + s.Caret.Pos.X, client.Top + s.Caret.Pos.Y, s.Caret.Width, s.Caret.Height);
  MarkDirty(TopOf(w), TRegion(r.Intersect(client)));
}

void PaintForgetWindow(TWnd* w) {
  RemoveNeedPaint(w);
  if (w->Top) CloseDCsOf(w);
}

// Returns 1 (erased) only when there is a DC and the class has a background brush. A 0 makes
// BeginPaint set fErase.
LRESULT DefaultEraseBackground(TWnd* w, HDC dc) {
  if (!dc || !w->Class->Background) return 0;
  FillRect(dc, TRect(0, 0, w->Client.Width(), w->Client.Height()), w->Class->Background);
  return 1;
}

// The client is excluded from the clip, so only the non-client area is touched. The frame,
// caption, client edges and scroll bars are drawn in that order, each step moving r inward.
// Windows whose client fills the whole window return at once.
void DefaultNcPaint(TWnd* w, HDC dc) {
  int cx = w->Rect.Width(), cy = w->Rect.Height();
  if (w->Client == TRect(0, 0, cx, cy)) return;
  SaveDC(dc);
  ExcludeClipRect(dc, w->Client.Left, w->Client.Top, w->Client.Right, w->Client.Bottom);
  TRect r(0, 0, cx, cy);
  DWORD st = w->Style, ex = w->ExStyle;
  if (st & WS_THICKFRAME) {
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // The raised edge takes 2 pixels, and the rest of SM_CXSIZEFRAME is filled one ring at a time.
    // A size frame of 4 gives 2 rings, each drawn before r shrinks by 1.
    int rest = GetSystemMetrics(SM_CXSIZEFRAME) - 2;
    for (int i = 0; i < rest; ++i) {
      TRect in = r;
      FillNcRect(dc, TRect(in.Left, in.Top, in.Right, in.Top + 1), COLOR_BTNFACE);
      FillNcRect(dc, TRect(in.Left, in.Bottom - 1, in.Right, in.Bottom), COLOR_BTNFACE);
      FillNcRect(dc, TRect(in.Left, in.Top, in.Left + 1, in.Bottom), COLOR_BTNFACE);
      FillNcRect(dc, TRect(in.Right - 1, in.Top, in.Right, in.Bottom), COLOR_BTNFACE);
      r.Inflate(-1, -1);
    }
  } else if ((st & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    FillNcRect(dc, TRect(r.Left, r.Top, r.Right, r.Top + 1), COLOR_BTNFACE);
    FillNcRect(dc, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), COLOR_BTNFACE);
    FillNcRect(dc, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), COLOR_BTNFACE);
    FillNcRect(dc, TRect(r.Right - 1, r.Top, r.Right, r.Bottom), COLOR_BTNFACE);
    r.Inflate(-1, -1);
  } else if (st & WS_BORDER) {
    DrawEdge(dc, r, BDR_OUTER, BF_RECT | BF_MONO | BF_ADJUST);
  }
  if (HasCaption(st)) {
    int h = (ex & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    TRect cap(r.Left, r.Top, r.Right, r.Top + h);
    bool active = Sys().Active == w;
    FillNcRect(dc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    TRect textRect(cap.Left + 4, cap.Top, cap.Right - 4, cap.Bottom);
    if (st & WS_SYSMENU) {
      // The close button is a square of side h-4 at the right of the caption with a 2 pixel
      // margin, and the title text stops before it.
      TRect btn(cap.Right - h + 2, cap.Top + 2, cap.Right - 2, cap.Bottom - 2);
      if (!btn.IsEmpty()) DrawFrameControl(dc, btn, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      textRect.Right = cap.Right - h;
    }
    if (!w->Text.empty() && !textRect.IsEmpty()) {
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, active ? clCaptionText : clInactiveCaptionText);
      DrawText(dc, w->Text, textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, oldFont);
    }
    // The client edges that follow are drawn below the caption.
    r.Top += h;
  }
  if (ex & WS_EX_CLIENTEDGE) DrawEdge(dc, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (ex & WS_EX_STATICEDGE) DrawEdge(dc, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  DrawScrollBars(w, dc);
  RestoreDC(dc, -1);
}

// With PRF_NONCLIENT the frame is drawn first and the origin moved to the client, so later steps
// draw in client coordinates. TWndRef stops the remaining steps once a dispatched message has
// destroyed the window. Each child prints with PRF_NONCLIENT, clipped to its own rectangle.
LRESULT DefaultPrint(TWnd* w, HDC dc, LPARAM flags) {
  if (!dc) return 0;
  if ((flags & PRF_CHECKVISIBLE) && !IsVisibleChain(w)) return 0;
  TWndRef ref(w);
  int saved = SaveDC(dc);
  if (flags & PRF_NONCLIENT) {
    DefaultNcPaint(w, dc);
    OffsetViewportOrgEx(dc, w->Client.Left, w->Client.Top, nullptr);
  }
  IntersectClipRect(dc, 0, 0, w->Client.Width(), w->Client.Height());
  if (flags & PRF_ERASEBKGND) Dispatch(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if ((flags & PRF_CLIENT) && ref.Alive()) Dispatch(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if ((flags & PRF_CHILDREN) && ref.Alive()) {
    std::vector<HWND> kids;
    // Handles are collected first and looked up again, so children destroyed meanwhile are
    // skipped. Reverse order paints the later siblings first, so the earlier ones, which
    // VisibleRegion treats as above, end up on top.
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) kids.push_back((*it)->Handle);
    for (HWND h : kids) {
      TWnd* c = FromHandle(h);
      if (!c || !c->Visible()) continue;
      int level = SaveDC(dc);
      OffsetViewportOrgEx(dc, c->Rect.Left, c->Rect.Top, nullptr);
      IntersectClipRect(dc, 0, 0, c->Rect.Width(), c->Rect.Height());
      Dispatch(c, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
      RestoreDC(dc, level);
    }
  }
  RestoreDC(dc, saved);
  return 0;
}

// The XOR flips the 24 RGB bits and leaves the top byte, so applying it twice restores the pixels.
// With grey, only pixels where x+y is even flip, giving a checkerboard. stride counts uint32 units
// per row.
void InvertRect(uint32_t* pixels, int stride, const TRect& r, bool grey) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = r.Left; x < r.Right; ++x)
      if (!grey || ((x + y) & 1) == 0) row[x] ^= 0x00FFFFFFu;
  }
}

}  // namespace kvwin

using namespace kvwin;

void SetWindowChangeObserver(TWindowChangeObserver Observer) { GChangeObserver = Observer; }

// A null hwnd invalidates every top-level window whole, frames and all children included.
// Otherwise rect is client-relative and moved into window coordinates, and a null rect means the
// whole client.
bool InvalidateRect(HWND hwnd, const TRect* rect, bool erase) {
  RequireUIThread("InvalidateRect");
  if (!hwnd) {
    // The whole screen: every top-level window.
    for (TWnd* t : Sys().TopLevels) InvalidateInternal(t, TRegion(TRect(0, 0, t->Rect.Width(), t->Rect.Height())), erase, true, RDW_ALLCHILDREN);
    return true;
  }
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  TRect r = rect ? rect->Offsetted(w->Client.Left, w->Client.Top) : w->Client;
  InvalidateInternal(w, TRegion(r), erase, false, 0);
  return true;
}

bool InvalidateRgn(HWND hwnd, const TRegion& region, bool erase) {
  RequireUIThread("InvalidateRgn");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  TRegion r = region;
  r.Offset(w->Client.Left, w->Client.Top);
  InvalidateInternal(w, r, erase, false, 0);
  return true;
}

// A null rect validates everything, including a pending non-client paint and internal paint.
bool ValidateRect(HWND hwnd, const TRect* rect) {
  RequireUIThread("ValidateRect");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  if (!rect) {
    ValidateInternal(w, nullptr);
    return true;
  }
  TRegion r(rect->Offsetted(w->Client.Left, w->Client.Top));
  ValidateInternal(w, &r);
  return true;
}

bool ValidateRgn(HWND hwnd, const TRegion& region) {
  RequireUIThread("ValidateRgn");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  TRegion r = region;
  r.Offset(w->Client.Left, w->Client.Top);
  ValidateInternal(w, &r);
  return true;
}

// The result is client-relative. When erasing is asked for and pending, ErasePending is cleared
// and WM_ERASEBKGND is sent through a DC clipped to the update region, but only if that DC opens.
bool GetUpdateRgn(HWND hwnd, TRegion* region, bool erase) {
  RequireUIThread("GetUpdateRgn");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  TRegion r = w->Update;
  r.Intersect(w->Client);
  r.Offset(-w->Client.Left, -w->Client.Top);
  if (erase && w->ErasePending && !r.IsEmpty()) {
    HDC dc = OpenWindowDC(w, true, &r, (w->Style & WS_CLIPCHILDREN) != 0);
    if (dc) {
      w->ErasePending = false;
      Dispatch(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      CloseWindowDC(dc);
    }
  }
  if (region) *region = r;
  return !r.IsEmpty();
}

// With nothing pending, this yields the bounds of an empty region and false.
bool GetUpdateRect(HWND hwnd, TRect* rect, bool erase) {
  TRegion r;
  bool any = GetUpdateRgn(hwnd, &r, erase);
  if (rect) *rect = r.Bounds();
  return any;
}

// Sends WM_PAINT directly rather than through the queue, and only for a visible, redrawing window.
// If the handler neither validated nor called BeginPaint (PaintSerial unchanged) and painting is
// still needed, everything is validated, so the window is not asked again for the same area.
bool UpdateWindow(HWND hwnd) {
  RequireUIThread("UpdateWindow");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  if (NeedsPaint(w) && IsVisibleChain(w) && RedrawChain(w)) {
    TWndRef ref(w);
    uint64_t serial = w->PaintSerial;
    Dispatch(w, WM_PAINT, 0, 0);
    if (ref.Alive() && w->PaintSerial == serial && NeedsPaint(w)) ValidateInternal(w, nullptr);
  }
  return true;
}

namespace {
// eraseOnly sends only the pending WM_ERASEBKGND. Children are snapshotted as handles, since
// painting may destroy or reorder them.
void UpdateNow(TWnd* w, bool children, bool eraseOnly) {
  TWndRef ref(w);
  if (eraseOnly) {
    if (w->ErasePending) GetUpdateRgn(w->Handle, nullptr, true);
  } else {
    UpdateWindow(w->Handle);
  }
  if (!children || !ref.Alive()) return;
  std::vector<HWND> kids;
  for (TWnd* c : w->Children) kids.push_back(c->Handle);
  for (HWND h : kids)
    if (TWnd* c = FromHandle(h)) UpdateNow(c, true, eraseOnly);
}
}  // namespace

// A region or rect is client-relative; with neither, the area is the whole window under RDW_FRAME
// and otherwise the client. The steps run in order: invalidate, internal paint, validate, flag
// clears and then the synchronous update, so RDW_INVALIDATE with RDW_UPDATENOW paints what was
// just invalidated.
bool RedrawWindow(HWND hwnd, const TRect* rect, const TRegion* region, UINT flags) {
  RequireUIThread("RedrawWindow");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  int childMode = (flags & RDW_ALLCHILDREN) ? static_cast<int>(RDW_ALLCHILDREN) : (flags & RDW_NOCHILDREN) ? static_cast<int>(RDW_NOCHILDREN) : 0;
  TRegion area;
  bool whole = !rect && !region;
  if (region) {
    area = *region;
    area.Offset(w->Client.Left, w->Client.Top);
  } else if (rect) {
    area = TRegion(rect->Offsetted(w->Client.Left, w->Client.Top));
  } else {
    area = TRegion((flags & RDW_FRAME) ? TRect(0, 0, w->Rect.Width(), w->Rect.Height()) : w->Client);
  }
  if (flags & RDW_INVALIDATE) {
    InvalidateInternal(w, area, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, childMode);
    // With RDW_FRAME on part of a window, NcPending is set even if that part lies in the client.
    // AddNeedPaint queues the window even when InvalidateInternal added nothing.
    if ((flags & RDW_FRAME) && !whole) w->NcPending = true;
    if (flags & RDW_FRAME) AddNeedPaint(w);
  }
  if (flags & RDW_INTERNALPAINT) {
    w->InternalPaint = true;
    AddNeedPaint(w);
  }
  if (flags & RDW_VALIDATE) {
    if (whole) ValidateInternal(w, nullptr);
    else ValidateInternal(w, &area);
    if (flags & RDW_NOFRAME) w->NcPending = false;
  }
  if (flags & RDW_NOERASE) w->ErasePending = false;
  if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
  // RDW_NOCHILDREN limits the synchronous update to w itself.
  if (flags & RDW_UPDATENOW) UpdateNow(w, childMode == RDW_ALLCHILDREN || childMode == 0, false);
  else if (flags & RDW_ERASENOW) UpdateNow(w, childMode == RDW_ALLCHILDREN || childMode == 0, true);
  return true;
}

// The caret is hidden and any pending non-client paint runs first. The update region is then taken
// client-relative and the window validated before WM_ERASEBKGND, so anything invalidated while
// painting stays for a later WM_PAINT. fErase is true when an erase was pending and the handler
// returned 0.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  RequireUIThread("BeginPaint");
  TWnd* w = CheckHandle(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT();
  TWndRef ref(w);
  CaretPaintBegin(w);
  w->Painting = true;
  if (w->NcPending) {
    w->NcPending = false;
    Dispatch(w, WM_NCPAINT, 1, 0);
    if (!ref.Alive()) return nullptr;
  }
  TRegion upd = w->Update;
  IntersectWith(upd, w->Client);
  upd.Offset(-w->Client.Left, -w->Client.Top);
  bool erase = w->ErasePending;
  ValidateInternal(w, nullptr);
  HDC dc = OpenWindowDC(w, true, &upd, (w->Style & WS_CLIPCHILDREN) != 0);
  ps->hdc = dc;
  ps->rcPaint = upd.Bounds();
  if (erase && dc) ps->fErase = Dispatch(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

// The DC is closed first, so what was drawn is marked dirty, and then the caret comes back.
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  RequireUIThread("EndPaint");
  if (ps && ps->hdc) CloseWindowDC(ps->hdc);
  TWnd* w = FromHandle(hwnd);
  if (!w) return false;
  w->Painting = false;
  CaretPaintEnd(w);
  return true;
}

// DCX_INTERSECTRGN uses clip as given. DCX_EXCLUDERGN turns it into the whole area minus clip and,
// being applied last, wins when both flags are set. clip is in window or client coordinates
// according to DCX_WINDOW.
HDC GetDCEx(HWND hwnd, const TRegion* clip, DWORD flags) {
  RequireUIThread("GetDCEx");
  if (!hwnd || IsDesktop(hwnd)) {
    // A context for measuring: a memory context whose drawing goes nowhere.
    return CreateCompatibleDC(nullptr);
  }
  TWnd* w = CheckHandle(hwnd);
  if (!w) return nullptr;
  bool window = (flags & DCX_WINDOW) != 0;
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->Style & WS_CLIPCHILDREN);
  TRegion extra;
  const TRegion* clipArg = nullptr;
  if (clip && (flags & DCX_INTERSECTRGN)) clipArg = clip;
  if (clip && (flags & DCX_EXCLUDERGN)) {
    extra = TRegion(window ? TRect(0, 0, w->Rect.Width(), w->Rect.Height()) : TRect(0, 0, w->Client.Width(), w->Client.Height()));
    extra.Subtract(*clip);
    clipArg = &extra;
  }
  return OpenWindowDC(w, !window, clipArg, clipChildren);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

// The window argument is not used; the DC alone decides.
int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  if (CloseWindowDC(dc)) return 1;
  // Measuring contexts of GetDC(null).
  return DeleteDC(dc) ? 1 : 0;
}

// Pending dirty areas are presented and the backend synced first, so the grab sees current pixels.
// Returns false without a shown host.
bool GrabWindowFromScreen(HWND window, TSurface* out) {
  RequireUIThread("GrabWindowFromScreen");
  TWnd* w = FromHandle(window);
  if (!w || !out) return false;
  TWnd* top = TopOf(w);
  PresentAll();
  BE().Sync();
  return top->Top && top->Top->Host && top->Top->HostShown && top->Top->Host->Grab(out);
}

void* GetHostNativeWindow(HWND window) {
  RequireUIThread("GetHostNativeWindow");
  TWnd* w = FromHandle(window);
  if (!w) return nullptr;
  TWnd* top = TopOf(w);
  return top->Top && top->Top->Host ? top->Top->Host->NativeHandle() : nullptr;
}

bool GdiFlush() {
  PresentAll();
  return true;
}

// All rectangles are client-relative, and clip defaults to the scroll area when one is given.
// Pixels move only where they are visible, inside area and clip, and not already invalid. With a
// 100x100 client and dy=-10, moved is (0,0)-(100,90) and exposed is (0,90)-(100,100), a
// SIMPLEREGION.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip, TRegion* update,
                   TRect* updateRect, UINT flags) {
  RequireUIThread("ScrollWindowEx");
  TWnd* w = CheckHandle(hwnd);
  if (!w) return RGN_ERROR;
  TRect client(0, 0, w->Client.Width(), w->Client.Height());
  TRect area = scroll ? scroll->Intersect(client) : client;
  TRect clipR = clip ? clip->Intersect(client) : (scroll ? area : client);
  TWnd* top = TopOf(w);
  TRect origin = ClientRectInTop(w);

  // What is visible and valid can move; everything else in the scrolled area is repainted.
  TRegion vis = VisibleRegion(w, true, (w->Style & WS_CLIPCHILDREN) != 0);
  vis.Offset(-origin.Left, -origin.Top);
  TRegion invalidNow = w->Update;
  invalidNow.Offset(-w->Client.Left, -w->Client.Top);
  TRegion src = vis;
  src.Intersect(area);
  src.Intersect(clipR);
  src.Subtract(invalidNow);
  TRegion moved = src;
  moved.Offset(dx, dy);
  moved.Intersect(clipR);
  moved.Intersect(vis);
  if (!moved.IsEmpty() && (dx || dy) && top->Top && top->Top->Buffer) {
    TSurface& buf = *top->Top->Buffer;
    // bounds is the source: the moved bounds shifted back by (dx,dy) into top coordinates and
    // clipped to the buffer.
    TRect bounds = moved.Bounds().Offsetted(origin.Left - dx, origin.Top - dy).Intersect(buf.BoundsRect());
    // Source and destination can overlap in the same buffer, so the source pixels are copied out
    // first.
    std::vector<uint32_t> tmp(static_cast<size_t>(bounds.Width()) * bounds.Height());
    for (int y = bounds.Top; y < bounds.Bottom; ++y)
      std::memcpy(&tmp[static_cast<size_t>(y - bounds.Top) * bounds.Width()], buf.Row(y) + bounds.Left,
                  static_cast<size_t>(bounds.Width()) * 4);
    TRegion dst = moved;
    dst.Offset(origin.Left, origin.Top);
    dst.Intersect(buf.BoundsRect());
    for (const TRect& r : dst.Rects()) {
      for (int y = r.Top; y < r.Bottom; ++y) {
        int sy = y - dy, sx = r.Left - dx;
        // Rows whose source falls outside the copied bounds, as at the buffer's edge, are left as
        // they are.
        if (sy < bounds.Top || sy >= bounds.Bottom || sx < bounds.Left || sx + r.Width() > bounds.Right) continue;
        std::memcpy(buf.Row(y) + r.Left, &tmp[static_cast<size_t>(sy - bounds.Top) * bounds.Width() + (sx - bounds.Left)],
                    static_cast<size_t>(r.Width()) * 4);
      }
    }
    MarkDirty(top, dst);
  }
  // The pending update region moves with the contents.
  TRegion inArea = invalidNow;
  inArea.Intersect(area);
  if (!inArea.IsEmpty()) {
    // Parts of the update region inside the area are replaced by their shifted copy clipped to
    // clip; parts outside the area stay where they are.
    TRegion keep = w->Update;
    TRegion remove = inArea;
    remove.Offset(w->Client.Left, w->Client.Top);
    keep.Subtract(remove);
    inArea.Offset(dx, dy);
    inArea.Intersect(clipR);
    inArea.Offset(w->Client.Left, w->Client.Top);
    keep.Union(inArea);
    w->Update = keep;
    if (NeedsPaint(w)) AddNeedPaint(w);
  }
  TRegion exposed(area.Intersect(clipR));
  exposed.Subtract(moved);
  // Children are moved by (dx,dy); with a scroll rectangle, only those overlapping it move.
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (TWnd* c : w->Children)
      if (!scroll || c->Rect.IntersectsWith(area)) kids.push_back(c->Handle);
    for (HWND h : kids)
      if (TWnd* c = FromHandle(h))
        SetWindowPosInternal(c, nullptr, c->Rect.Left + dx, c->Rect.Top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flags & (SW_INVALIDATE | SW_ERASE)) {
    TRegion inv = exposed;
    inv.Offset(w->Client.Left, w->Client.Top);
    // RDW_NOCHILDREN keeps the invalidation to w's own update region.
    InvalidateInternal(w, inv, (flags & SW_ERASE) != 0, false, RDW_NOCHILDREN);
  }
  if (update) *update = exposed;
  if (updateRect) *updateRect = exposed.Bounds();
  return exposed.IsEmpty() ? NULLREGION : exposed.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Exposed parts are always invalidated with erasing.
bool ScrollWindow(HWND hwnd, int dx, int dy, const TRect* scroll, const TRect* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE) != RGN_ERROR;
}

// ---- host notifications -----------------------------------------------------------------------
void TBackendEvents::HostExposed(HWND window, const TRect& hostRect) {
  TWnd* w = FromHandle(window);
  if (!w || !w->Top) return;
  // The back buffer still holds the pixels: they are presented again, nothing repaints.
  MarkDirty(w, TRegion(hostRect.Offsetted(w->Top->HostArea.Left, w->Top->HostArea.Top)));
}

}  // namespace kalvora
