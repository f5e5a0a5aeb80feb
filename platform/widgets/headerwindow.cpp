// The native header window ("SysHeader32"): sections side by side from the left, each with
// text, image and alignment; the pointer over a divider (four pixels either side of a
// section's right edge) resizes the section before it, asking the parent (HDN_BEGINTRACK,
// HDN_TRACK, HDN_ITEMCHANGING with the new width, which the parent may change or refuse;
// HDN_ITEMCHANGED, HDN_ENDTRACK); with HDS_BUTTONS a section is a button whose release
// inside it is HDN_ITEMCLICK. Painted with the style's header elements, the area right of the
// last section as a normal section.
#include <algorithm>
#include <vector>

#include "platform/graphics/objects.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/itemwindow.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

namespace {
// Reach on each side of a section's right edge. With 4, a pointer at x 96 to 104 is on the divider
// of a section whose right edge is 100, so the last four pixels inside a section resize it rather
// than press it.
constexpr int kDivider = 4;  // how far from a section's edge the divider reaches
// CtlType placed in the DRAWITEMSTRUCT sent to the parent for owner-drawn sections.
constexpr UINT ODT_HEADER = 100;

// One section as the window keeps it. Fields left out of an HDM_INSERTITEM mask keep these
// defaults: 50 pixels wide, left-aligned string format, no image. Param comes back as itemData
// when owner-drawn and through HDI_LPARAM.
struct TSection {
  String Text;
  int Width = 50;
  int Format = HDF_LEFT | HDF_STRING;
  int Image = -1;
  LPARAM Param = 0;
};

class THeaderWindow : public TWidgetWindow {
public:
  THeaderWindow(HWND Wnd, const CREATESTRUCT*) : TWidgetWindow(Wnd) {}
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  int Count() const { return static_cast<int>(FSections.size()); }
  bool Valid(int I) const { return I >= 0 && I < Count(); }
  TRect ItemRect(int I) const;
  int HitTest(TPoint P, UINT* Flags) const;
  // Asks and tells the parent about a section (pitem carries the change).
  LRESULT Notify(UINT Code, int Item, HDITEM* Change = nullptr);
  bool Resize(int Item, int Width);
  void Paint(HDC DC);
  void PaintSection(HDC DC, int I, const TRect& R, bool Pressed, bool Hot);
  void Redraw() { InvalidateRect(FWnd, nullptr, false); }

  std::vector<TSection> FSections;
  HIMAGELIST FImages = nullptr;
  // Indexes into FSections, -1 for none. A press starts either a drag (FTracking) or a button
  // press (FPressed), never both.
  int FHot = -1, FPressed = -1, FTracking = -1;
  // Whether the pointer is still over the pressed section; only then is it drawn pressed and a
  // release counts as a click.
  bool FPressedInside = false;
  int FTrackOffset = 0;  // pointer x minus the tracked section's right edge
};

TRect THeaderWindow::ItemRect(int I) const {
  TRect c = Client();
  int x = 0;
  for (int k = 0; k < I; ++k) x += FSections[static_cast<size_t>(k)].Width;
  return TRect(x, 0, x + FSections[static_cast<size_t>(I)].Width, c.Bottom);
}

// Left of the client gives HHT_TOLEFT and right of it HHT_TORIGHT, both with index -1. A point
// inside the width but above or below the client, or right of the last section and beyond any
// divider's reach, is HHT_NOWHERE.
int THeaderWindow::HitTest(TPoint P, UINT* Flags) const {
  TRect c = Client();
  UINT f = HHT_NOWHERE;
  int found = -1;
  if (P.X < 0) {
    f = HHT_TOLEFT;
  } else if (P.X >= c.Right) {
    f = HHT_TORIGHT;
  } else if (P.Y >= 0 && P.Y < c.Bottom) {
    // The nearest divider within reach (the later one of equals, so that a section dragged to
    // no width can be pulled open again), else the section under the point.
    int best = kDivider + 1, x = 0;
    for (int i = 0; i < Count(); ++i) {
      int right = x + FSections[static_cast<size_t>(i)].Width;
      int d = std::abs(P.X - right);
      // With HDS_NOSIZING no divider is ever found, so every point over a section counts as its
      // body.
      if (!(Style() & HDS_NOSIZING) && d <= best) {
        best = d;
        found = i;
        f = HHT_ONDIVIDER;
      }
      x = right;
    }
    if (f != HHT_ONDIVIDER) {
      x = 0;
      for (int i = 0; i < Count(); ++i) {
        int right = x + FSections[static_cast<size_t>(i)].Width;
        if (P.X >= x && P.X < right) {
          found = i;
          f = HHT_ONHEADER;
          break;
        }
        x = right;
      }
    }
  }
  if (Flags) *Flags = f;
  return found;
}

// The parent's answer is returned; callers treat nonzero as a refusal (HDN_BEGINTRACK,
// HDN_ITEMCHANGING).
LRESULT THeaderWindow::Notify(UINT Code, int Item, HDITEM* Change) {
  NMHEADER nm;
  nm.iItem = Item;
  nm.iButton = 0;
  nm.pitem = Change;
  return NotifyParent(FWnd, Code, &nm.hdr);
}

// Returns true only if the width really changed. Asked for 300 by a parent that caps at 200 and
// rewrites cxy, the section becomes 200 and HDN_ITEMCHANGED reports 200.
bool THeaderWindow::Resize(int Item, int Width) {
  HDITEM change;
  change.mask = HDI_WIDTH;
  change.cxy = std::max(Width, 0);
  // The parent may change the width it is asked about (a minimum, a maximum) or refuse it.
  if (Notify(HDN_ITEMCHANGING, Item, &change) || !IsWindow(FWnd) || !Valid(Item)) return false;
  int w = std::max(change.cxy, 0);
  // An unchanged width sends no HDN_ITEMCHANGED and causes no repaint.
  if (w == FSections[static_cast<size_t>(Item)].Width) return false;
  FSections[static_cast<size_t>(Item)].Width = w;
  Redraw();
  change.cxy = w;
  Notify(HDN_ITEMCHANGED, Item, &change);
  return true;
}

void THeaderWindow::PaintSection(HDC DC, int I, const TRect& R, bool Pressed, bool Hot) {
  const TSection& s = FSections[static_cast<size_t>(I)];
  if (s.Format & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_HEADER;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
    dis.itemID = static_cast<UINT>(I);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = Pressed ? ODS_SELECTED : 0u;
    dis.hwndItem = FWnd;
    dis.hDC = DC;
    dis.rcItem = R;
    dis.itemData = static_cast<ULONG_PTR>(s.Param);
    // The parent may leave its own font, colours or clipping selected; restoring the context keeps
    // them out of later sections.
    int saved = SaveDC(DC);
    SendMessage(GetParent(FWnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(DC, saved);
    return;
  }
  TCustomStyleServices& style = StyleServices();
  TThemedHeader state = Pressed ? thHeaderItemPressed : Hot ? thHeaderItemHot : thHeaderItemNormal;
  style.DrawElement(DC, style.GetElementDetails(state), R);
  TColor text = IsWindowEnabled(FWnd) ? clBtnText : clGrayText;
  TColor styled;
  // A style colour replaces the system one only while styles are enabled and the window is
  // enabled; a disabled window keeps clGrayText.
  if (style.Enabled() && IsWindowEnabled(FWnd) && style.GetElementColor(style.GetElementDetails(state), ecTextColor, styled))
    text = styled;
  // Content sits 4 pixels in from both edges. A pressed section shifts it one pixel right and
  // down.
  TRect c = R.Inflated(-4, 0);
  if (Pressed) c.Offset(1, 1);
  int iw = 0, ih = 0;
  if (FImages && (s.Format & HDF_IMAGE) && s.Image >= 0 && ImageList_GetIconSize(FImages, &iw, &ih)) {
    bool right = s.Format & HDF_BITMAP_ON_RIGHT;
    int x = right ? c.Right - iw : c.Left;
    ImageList_Draw(FImages, s.Image, DC, x, c.Top + (c.Height() - ih) / 2, IsWindowEnabled(FWnd) ? ILD_NORMAL : ILD_DISABLED);
    // Text goes beside the image: the text box loses the icon width plus a 4-pixel gap on the
    // image's side.
    if (right) c.Right -= iw + 4;
    else c.Left += iw + 4;
  }
  SetTextColor(DC, text);
  SetBkMode(DC, TRANSPARENT);
  SelectObject(DC, FFont);
  // Only right and centre are picked out; every other justification draws left-aligned.
  unsigned align = (s.Format & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (s.Format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
  if (s.Format & HDF_RTLREADING) align |= DT_RTLREADING;
  DrawText(DC, s.Text, c, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
}

void THeaderWindow::Paint(HDC DC) {
  int saved = SaveDC(DC);
  TRect c = Client();
  int x = 0;
  bool buttons = Style() & HDS_BUTTONS;
  for (int i = 0; i < Count(); ++i) {
    TRect r = ItemRect(i);
    x = r.Right;
    // Zero-width sections are skipped, but x has already moved to their right edge, so the filler
    // below still starts after the last section.
    if (r.Width() <= 0) continue;
    // The pressed look needs HDS_BUTTONS and the pointer inside. Hot-tracking is not drawn during
    // a drag.
    PaintSection(DC, i, r, buttons && i == FPressed && FPressedInside, i == FHot && FTracking < 0);
  }
  // What lies right of the last section.
  if (x < c.Right) StyleServices().DrawElement(DC, StyleServices().GetElementDetails(thHeaderItemNormal), TRect(x, 0, c.Right + 2, c.Bottom));
  RestoreDC(DC, saved);
}

LRESULT THeaderWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return 0;
    // Paint covers the client from the left edge to the right, so nothing needs erasing first.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      TakeFont(reinterpret_cast<HFONT>(WParam));
      Redraw();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
    case WM_SIZE:
    case WM_ENABLE: Redraw(); return 0;
    case WM_SETCURSOR:
      // Only when the cursor is over this window itself. The sizing cursor shows over a divider
      // and throughout a drag, even if the pointer wanders off the divider.
      if (reinterpret_cast<HWND>(WParam) == FWnd) {
        TPoint p;
        GetCursorPos(&p);
        ScreenToClient(FWnd, &p);
        UINT f = 0;
        HitTest(p, &f);
        if (f == HHT_ONDIVIDER || FTracking >= 0) {
          SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
          return 1;
        }
      }
      return DefWindowProc(FWnd, Msg, WParam, LParam);
    case WM_LBUTTONDOWN: {
      TPoint p = LParamToPoint(LParam);
      UINT f = 0;
      int i = HitTest(p, &f);
      // A press that hits no section or divider does nothing.
      if (i < 0) return 0;
      if (f == HHT_ONDIVIDER) {
        // The parent may refuse the drag or destroy the window while answering HDN_BEGINTRACK.
        if (Notify(HDN_BEGINTRACK, i) || !IsWindow(FWnd)) return 0;  // refused
        FTracking = i;
        // The pointer's distance from the edge is kept so the width does not jump. With the edge
        // at 100 and a press at 102, the offset is 2.
        FTrackOffset = p.X - ItemRect(i).Right;
        SetCapture(FWnd);
      } else if (Style() & HDS_BUTTONS) {
        FPressed = i;
        FPressedInside = true;
        SetCapture(FWnd);
        Redraw();
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      UINT f = 0;
      int i = HitTest(LParamToPoint(LParam), &f);
      // A double-click on a divider is only reported; anywhere else it acts as a second press.
      if (i >= 0 && f == HHT_ONDIVIDER) Notify(HDN_DIVIDERDBLCLICK, i);
      else return Handle(WM_LBUTTONDOWN, WParam, LParam);
      return 0;
    }
    case WM_MOUSEMOVE: {
      TPoint p = LParamToPoint(LParam);
      if (FTracking >= 0) {
        // New width from pointer, offset and section left. With left 50, offset 2 and pointer at
        // 180 it is 128; a drag left of the section's left edge gives 0.
        int width = p.X - FTrackOffset - ItemRect(FTracking).Left;
        HDITEM t;
        t.mask = HDI_WIDTH;
        t.cxy = std::max(width, 0);
        // The parent may rewrite t.cxy in HDN_TRACK. That width then goes through Resize, where
        // HDN_ITEMCHANGING can still change or refuse it.
        Notify(HDN_TRACK, FTracking, &t);
        // The HDN_TRACK handler may destroy the window, or end the drag by taking the capture or
        // deleting a section.
        if (IsWindow(FWnd) && FTracking >= 0) Resize(FTracking, t.cxy);
        return 0;
      }
      if (FPressed >= 0) {
        bool inside = ItemRect(FPressed).Contains(p);
        // The section is repainted only when the pointer crosses its boundary, not on every move.
        if (inside != FPressedInside) {
          FPressedInside = inside;
          Redraw();
        }
        return 0;
      }
      UINT f = 0;
      int i = HitTest(p, &f);
      // Hovering on a divider or outside every section means no hot section.
      int hot = f == HHT_ONHEADER ? i : -1;
      if (hot != FHot) {
        FHot = hot;
        // A new WM_MOUSELEAVE request with each change, so leaving the window clears the hot look.
        TrackMouseLeave(FWnd);
        Redraw();
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (FHot >= 0) {
        FHot = -1;
        Redraw();
      }
      return 0;
    case WM_LBUTTONUP: {
      if (FTracking >= 0) {
        int i = FTracking;
        // Cleared before ReleaseCapture, so a WM_CAPTURECHANGED arriving from the release finds no
        // drag to cancel.
        FTracking = -1;
        if (GetCapture() == FWnd) ReleaseCapture();
        HDITEM t;
        t.mask = HDI_WIDTH;
        // The width reported at the end of the drag is 0 if the section no longer exists.
        t.cxy = Valid(i) ? FSections[static_cast<size_t>(i)].Width : 0;
        Notify(HDN_ENDTRACK, i, &t);
        return 0;
      }
      if (FPressed >= 0) {
        int i = FPressed;
        bool inside = FPressedInside;
        FPressed = -1;
        FPressedInside = false;
        if (GetCapture() == FWnd) ReleaseCapture();
        Redraw();
        // A click is reported only for a release inside the pressed section, and after the
        // unpressed look has been queued.
        if (inside) Notify(HDN_ITEMCLICK, i);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window silently cancels a drag or press: no HDN_ENDTRACK or
      // HDN_ITEMCLICK follows.
      if (reinterpret_cast<HWND>(LParam) != FWnd && (FTracking >= 0 || FPressed >= 0)) {
        FTracking = FPressed = -1;
        Redraw();
      }
      return 0;
    case HDM_GETITEMCOUNT: return Count();
    case HDM_INSERTITEM: {
      auto* item = reinterpret_cast<const HDITEM*>(LParam);
      if (!item) return -1;
      // Out-of-range positions are clamped, so position 99 with three sections appends at 3 and
      // returns 3.
      int at = std::clamp(static_cast<int>(WParam), 0, Count());
      TSection s;
      if (item->mask & HDI_TEXT) s.Text = item->pszText ? item->pszText : "";
      if (item->mask & HDI_WIDTH) s.Width = std::max(item->cxy, 0);
      if (item->mask & HDI_FORMAT) s.Format = item->fmt;
      if (item->mask & HDI_IMAGE) s.Image = item->iImage;
      if (item->mask & HDI_LPARAM) s.Param = item->lParam;
      FSections.insert(FSections.begin() + at, std::move(s));
      Redraw();
      return at;
    }
    case HDM_DELETEITEM: {
      int i = static_cast<int>(WParam);
      if (!Valid(i)) return 0;
      FSections.erase(FSections.begin() + i);
      // Indexes after the deleted one shift, so hot, pressed and tracked states are all dropped. A
      // drag in progress ends without HDN_ENDTRACK.
      FHot = FPressed = FTracking = -1;
      Redraw();
      return 1;
    }
    case HDM_GETITEM:
    case HDM_SETITEM: {
      auto* item = reinterpret_cast<HDITEM*>(LParam);
      int i = static_cast<int>(WParam);
      if (!item || !Valid(i)) return 0;
      TSection& s = FSections[static_cast<size_t>(i)];
      if (Msg == HDM_SETITEM) {
        if (item->mask & HDI_TEXT) s.Text = item->pszText ? item->pszText : "";
        if (item->mask & HDI_WIDTH) s.Width = std::max(item->cxy, 0);
        if (item->mask & HDI_FORMAT) s.Format = item->fmt;
        if (item->mask & HDI_IMAGE) s.Image = item->iImage;
        if (item->mask & HDI_LPARAM) s.Param = item->lParam;
        Redraw();
        return 1;
      }
      // Text is copied into at most cchTextMax bytes, terminator included.
      if ((item->mask & HDI_TEXT) && item->cchTextMax > 0)
        CopyTextOut(s.Text, item->pszText, static_cast<size_t>(item->cchTextMax), true);
      if (item->mask & HDI_WIDTH) item->cxy = s.Width;
      if (item->mask & HDI_FORMAT) item->fmt = s.Format;
      if (item->mask & HDI_IMAGE) item->iImage = s.Image;
      if (item->mask & HDI_LPARAM) item->lParam = s.Param;
      // Sections are never reordered, so order equals index (HDM_ORDERTOINDEX likewise returns its
      // argument).
      if (item->mask & HDI_ORDER) item->iOrder = i;
      return 1;
    }
    case HDM_GETITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      int i = static_cast<int>(WParam);
      if (!r || !Valid(i)) return 0;
      *r = ItemRect(i);
      return 1;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(LParam);
      if (!info) return -1;
      info->iItem = HitTest(info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = FImages;
      FImages = reinterpret_cast<HIMAGELIST>(LParam);
      Redraw();
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(FImages);
    case HDM_ORDERTOINDEX: return static_cast<LRESULT>(WParam);
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(LParam);
      if (!layout || !layout->prc || !layout->pwpos) return 0;
      // Height is the font height plus 6, raised to the icon height plus 4. A font 13 high and
      // 16-pixel icons give max(19, 20) = 20. HDS_HIDDEN gives 0.
      int h = FontHeight() + 6;
      int iw = 0, ih = 0;
      if (FImages && ImageList_GetIconSize(FImages, &iw, &ih)) h = std::max(h, ih + 4);
      if (Style() & HDS_HIDDEN) h = 0;
      TRect& r = *layout->prc;
      *layout->pwpos = WINDOWPOS{FWnd, nullptr, r.Left, r.Top, r.Width(), h, SWP_NOZORDER | SWP_NOACTIVATE};
      // The header takes the top of the given rectangle at its full width; the caller lays out the
      // rest below the new Top.
      r.Top += h;
      return 1;
    }
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

LRESULT HeaderWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<THeaderWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
