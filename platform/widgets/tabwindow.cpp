// The native tab control window ("SysTabControl32"): its tabs' layout on any of the four
// sides, in one row that scrolls with an up-down of its own or in several rows, hit testing,
// selection by mouse and keys with the TCN_ notices, the TCM_ messages, and painting through
// the style (the selected tab drawn last, two pixels larger every way).
//
// Geometry, for the top (the other sides turn it): rows of tabs T pixels thick start two
// pixels in from the control's edges; the first tab's left edge is at x = 2. The pane is what
// lies beyond the rows; the display rectangle (TCM_ADJUSTRECT) is the pane four pixels in. In
// the button styles the rows are T + 3 apart, buttons 5 (flat buttons 10) apart, and the
// display rectangle starts 3 pixels past the rows, without a pane frame.
#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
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
// Passed as CtlType in the DRAWITEMSTRUCT that the parent gets for owner-drawn tabs.
constexpr int kEdge = 2;        // the rows start this far in
constexpr int kPaneInset = 4;   // the display rectangle lies this far inside the pane
constexpr int kButtonGap = 3;   // between rows of buttons, and between the rows and the display
constexpr UINT ODT_TAB = 101;

// One tab as stored by the control. Layout writes Rect and Row; Row is the tab's distance from the
// pane in rows, so 0 marks the row that holds the selection. State keeps only the bits that passed
// the caller's dwStateMask.
struct TTab {
  String Text;
  int Image = -1;
  LPARAM Param = 0;
  DWORD State = 0;
  TRect Rect;
  int Row = 0;
};

class TTabWindow : public TWidgetWindow {
public:
  TTabWindow(HWND Wnd, const CREATESTRUCT*) : TWidgetWindow(Wnd) {}
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  bool Vertical() const { return Style() & TCS_VERTICAL; }
  bool Far() const { return Style() & TCS_BOTTOM; }  // bottom, or right when vertical
  bool Buttons() const { return Style() & (TCS_BUTTONS | TCS_FLATBUTTONS); }
  // Vertical tabs always wrap into rows as needed, so in that style UpdateScroller never creates a
  // scroller.
  bool MultiLine() const { return (Style() & TCS_MULTILINE) || Vertical(); }
  int Count() const { return static_cast<int>(FTabs.size()); }
  bool Valid(int I) const { return I >= 0 && I < Count(); }
  TSize ClientSize() const {
    TRect r = Client();
    return {r.Width(), r.Height()};
  }
  // The turn used to draw tab elements and captions: left side for vertical, right side for
  // vertical with TCS_BOTTOM, and flipped for bottom.
  TTurn Turn() const { return Vertical() ? (Far() ? turnRight : turnLeft) : (Far() ? turnFlip : turnNone); }

  // ---- layout ----
  int Thickness();
  int TabLength(const TTab& T);
  int Gap() const { return (Style() & TCS_FLATBUTTONS) ? 10 : (Style() & TCS_BUTTONS) ? 5 : 0; }
  int RowPitch() { return Thickness() + (Buttons() ? kButtonGap : 0); }
  // Rows of tabs for a strip this long (tab indexes per row, in order).
  std::vector<std::vector<int>> Rows(int Length);
  // Rows always returns at least one row, so with no tabs this still gives 1.
  int RowCountFor(int Length) { return std::max(1, static_cast<int>(Rows(Length).size())); }
  void Layout();
  // Something that moves tabs changed: lay them out again now (the scroller may come or go).
  void NeedLayout() {
    Layout();
    InvalidateRect(FWnd, nullptr, true);
  }
  bool HasScroller() {
    if (FScroller && !IsWindow(FScroller)) FScroller = nullptr;  // a parent may take it away
    return FScroller != nullptr;
  }
  TRect DisplayRect(const TRect& Window, int RowCount);
  TRect PaneRect();
  void UpdateScroller(const std::vector<int>& Lengths, int Avail);
  void MakeVisible(int Index);

  // ---- selection ----
  bool Select(int Index, bool Notify);
  void SetFocusTab(int Index);
  int HitTest(TPoint P, UINT* Flags);

  // ---- painting ----
  void Paint(HDC DC);
  void PaintTab(HDC DC, int Index, TRect R, bool Selected);
  // Invalidates a tab as painted (the selected one is 2 pixels larger every way): a change of
  // the hot tab repaints the two tabs it concerns, not the whole control.
  void InvalidateTab(int Index) {
    if (Index < 0 || Index >= Count()) return;
    TRect r = FTabs[static_cast<size_t>(Index)].Rect;
    if (Index == FSel) r.Inflate(2, 2);
    InvalidateRect(FWnd, &r, false);
  }

  std::vector<TTab> FTabs;
  int FSel = -1, FFocus = -1, FHot = -1;
  HIMAGELIST FImages = nullptr;
  int FFixedWidth = 0, FFixedHeight = 0;
  int FPadX = 6, FPadY = 3;
  int FMinWidth = -1;
  int FFirst = 0;        // single-line: the first tab shown
  HWND FScroller = nullptr;
  bool FLaidOut = false;
  int FRowCount = 1;
};

// ---- layout -------------------------------------------------------------------------------------

int TTabWindow::Thickness() {
  // A height set by TCM_SETITEMSIZE replaces the measured thickness.
  if (FFixedHeight > 0) return FFixedHeight;
  // For example, a 13-pixel font with the default FPadY of 3 gives 13 + 6 + 1 = 20.
  int t = FontHeight() + 2 * FPadY + 1;
  int iw = 0, ih = 0;
  // Thickness runs across the strip, so vertical tabs compare against the icon width. A 16-pixel
  // icon gives 16 + 6 = 22, which beats the 20 above.
  if (FImages && ImageList_GetIconSize(FImages, &iw, &ih)) t = std::max(t, (Vertical() ? iw : ih) + 2 * FPadY);
  return t;
}

int TTabWindow::TabLength(const TTab& T) {
  // A fixed width applies only when TCS_FIXEDWIDTH is set and TCM_SETITEMSIZE gave a positive
  // width.
  if ((Style() & TCS_FIXEDWIDTH) && FFixedWidth > 0) return FFixedWidth;
  String shown = RemovePrefixes(T.Text);
  int len = TextWidth(shown) + 2 * FPadX;
  // With an image list every tab keeps room for an image, along its length.
  int iw = 0, ih = 0;
  // The 3-pixel space between image and caption is added only when the tab has text.
  if (FImages && ImageList_GetIconSize(FImages, &iw, &ih)) len += (Vertical() ? ih : iw) + (shown.empty() ? 0 : 3);
  // A negative minimum from TCM_SETMINTABWIDTH restores the default of 2 * FPadX + 12, which is 24
  // with the default padding.
  int minimum = FMinWidth >= 0 ? FMinWidth : 2 * FPadX + 12;
  return std::max(len, minimum);
}

// Greedy wrapping. A tab starts a new row when it would push the row past Length, but never when
// the row is still empty, so a tab longer than the strip gets a row of its own. Example: Length
// 100, gap 0, tabs 40, 40, 40 end up in rows {0, 1} and {2}. In single-line mode every tab goes
// into the one row.
std::vector<std::vector<int>> TTabWindow::Rows(int Length) {
  std::vector<std::vector<int>> rows(1);
  int used = 0, gap = Gap();
  for (int i = 0; i < Count(); ++i) {
    int len = TabLength(FTabs[static_cast<size_t>(i)]);
    if (MultiLine() && !rows.back().empty() && used + len > Length) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += len + gap;
  }
  return rows;
}

void TTabWindow::Layout() {
  // Set first, so PaneRect and HitTest called later do not lay out again.
  FLaidOut = true;
  TSize cs = ClientSize();
  bool vert = Vertical(), far = Far();
  // The usable strip length is the client length less kEdge at each end.
  int along = (vert ? cs.cy : cs.cx) - 2 * kEdge;
  int t = Thickness(), pitch = RowPitch(), gap = Gap();
  std::vector<int> lengths(FTabs.size());
  for (size_t i = 0; i < FTabs.size(); ++i) lengths[i] = TabLength(FTabs[i]);
  std::vector<std::vector<int>> rows = Rows(along);
  int rowCount = static_cast<int>(rows.size());
  FRowCount = rowCount;
  // The row holding the selection lies next to the pane; the rows keep their cyclic order.
  int selRow = 0;
  for (int r = 0; r < rowCount; ++r)
    if (std::find(rows[static_cast<size_t>(r)].begin(), rows[static_cast<size_t>(r)].end(), FSel) != rows[static_cast<size_t>(r)].end())
      selRow = r;
  // This must run before the offset is summed, because it resets FFirst to 0 or clamps it into the
  // scroller's range.
  UpdateScroller(lengths, along);
  int offset = 0;
  // The lengths of the tabs before FFirst shift the whole strip left, so those tabs fall outside
  // the client area. Multi-line layouts always have FFirst at 0 here.
  for (int i = 0; i < FFirst && i < Count(); ++i) offset += lengths[static_cast<size_t>(i)] + gap;
  for (int r = 0; r < rowCount; ++r) {
    const std::vector<int>& row = rows[static_cast<size_t>(r)];
    // Distance of this row from the pane, counted in rows.
    int fromPane = (selRow - r + rowCount) % rowCount;
    // At the top, fromPane 0 gets the largest offset, kEdge + (rowCount - 1) * pitch, so that row
    // touches the pane. At the far side it gets the smallest. Example: height 200, T 20, 2 rows,
    // no buttons: fromPane 0 lies at 200 - 2 - 40 = 158 and fromPane 1 at 178.
    int across = far ? (vert ? cs.cx : cs.cy) - kEdge - rowCount * pitch + fromPane * pitch + (Buttons() ? kButtonGap : 0)
                     : kEdge + (rowCount - 1 - fromPane) * pitch;
    // Several rows fill the strip (unless ragged); one row keeps its tabs' own lengths.
    int total = 0;
    for (int i : row) total += lengths[static_cast<size_t>(i)] + gap;
    // The trailing gap is dropped from total before it is compared with the strip length.
    int extra = (rowCount > 1 && !(Style() & TCS_RAGGEDRIGHT) && total - gap < along) ? along - (total - gap) : 0;
    int pos = kEdge - offset;
    for (size_t k = 0; k < row.size(); ++k) {
      int i = row[k];
      // The spare length is shared out evenly, and the first extra % size tabs get one pixel more.
      // For example, extra 10 over 3 tabs gives 4, 3 and 3.
      int len = lengths[static_cast<size_t>(i)] + (extra ? extra / static_cast<int>(row.size()) + (static_cast<int>(k) < extra % static_cast<int>(row.size()) ? 1 : 0) : 0);
      TTab& tab = FTabs[static_cast<size_t>(i)];
      tab.Row = fromPane;
      tab.Rect = vert ? TRect(across, pos, across + t, pos + len) : TRect(pos, across, pos + len, across + t);
      pos += len + gap;
    }
  }
}

void TTabWindow::UpdateScroller(const std::vector<int>& Lengths, int Avail) {
  int gap = Gap();
  int total = 0;
  for (int len : Lengths) total += len + gap;
  // Drops the gap counted after the last tab. With no tabs total is negative, which never counts
  // as overflow.
  total -= gap;
  bool overflow = !MultiLine() && total > Avail;
  // When everything fits, scrolling resets and the scroller goes away. FScroller is cleared before
  // DestroyWindow, so it never names the window being destroyed.
  if (!overflow) {
    FFirst = 0;
    if (HasScroller()) {
      HWND s = FScroller;
      FScroller = nullptr;
      DestroyWindow(s);
    }
    return;
  }
  // The up-down is two scroll-arrow widths wide and one scroll-bar height tall.
  int udW = 2 * GetSystemMetrics(SM_CXHSCROLL), udH = GetSystemMetrics(SM_CYHSCROLL);
  // The last first tab that still shows every tab after it left of the scroller.
  int room = Avail - udW, maxFirst = Count() - 1, tail = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    tail += Lengths[static_cast<size_t>(i)] + (i < Count() - 1 ? gap : 0);
    if (tail > room) break;
    maxFirst = i;
  }
  FFirst = std::clamp(FFirst, 0, maxFirst);
  TSize cs = ClientSize();
  int t = Thickness();
  // The scroller is centred across the single row at the top or bottom, and never placed above 0.
  int rowTop = Far() ? cs.cy - kEdge - t : kEdge;
  int y = std::max(0, rowTop + (t - udH) / 2);
  if (!HasScroller()) {
    // A child of our own; its creation is announced to our parents (WM_PARENTNOTIFY).
    FScroller = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_HORZ, cs.cx - udW, y, udW, udH, FWnd,
                               nullptr, nullptr, nullptr);
    // If creation fails the control goes on without a scroller; FFirst keeps its clamped value.
    if (!FScroller || !IsWindow(FScroller)) {
      FScroller = nullptr;
      return;
    }
  } else {
    SetWindowPos(FScroller, nullptr, cs.cx - udW, y, udW, udH, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The up-down's positions are first-tab indexes from 0 to maxFirst. WM_HSCROLL reads the
  // position back.
  SendMessage(FScroller, UDM_SETRANGE32, 0, maxFirst);
  SendMessage(FScroller, UDM_SETPOS32, 0, FFirst);
}

TRect TTabWindow::DisplayRect(const TRect& Window, int RowCount) {
  // Example: T 20, 2 rows, plain tabs: the strip is 2 + 40 = 42, and after the inset the display
  // starts 46 pixels in. With buttons the pitch is 23, so the strip is 2 + 46 + 3 = 51.
  int strip = kEdge + RowCount * RowPitch() + (Buttons() ? kButtonGap : 0);
  TRect r = Window;
  bool vert = Vertical(), far = Far();
  // Vertical tabs take the strip off the left edge, or off the right edge when the style is far.
  if (vert) (far ? r.Right : r.Left) += far ? -strip : strip;
  else (far ? r.Bottom : r.Top) += far ? -strip : strip;
  if (!Buttons()) r.Inflate(-kPaneInset, -kPaneInset);
  return r;
}

TRect TTabWindow::PaneRect() {
  // Lays out first, so FRowCount matches the current tabs and size.
  if (!FLaidOut) Layout();
  TSize cs = ClientSize();
  TRect d = DisplayRect(TRect(0, 0, cs.cx, cs.cy), FRowCount);
  // The pane is the display rectangle grown back by the inset. Button styles draw no pane and add
  // no inset, so both rectangles are the same.
  return Buttons() ? d : d.Inflated(kPaneInset, kPaneInset);
}

void TTabWindow::MakeVisible(int Index) {
  // Only a single-line strip that has a scroller can hide tabs.
  if (MultiLine() || !Valid(Index) || !HasScroller()) return;
  if (!FLaidOut) Layout();
  TSize cs = ClientSize();
  // The left edge of the scroller, using the same width UpdateScroller gives it.
  int limit = cs.cx - 2 * GetSystemMetrics(SM_CXHSCROLL);
  int before = FFirst;
  if (Index < FFirst) FFirst = Index;
  // Moves the first shown tab forward one tab at a time, laying out again after each step, until
  // the tab's right edge clears the scroller or the tab itself comes first.
  while (FFirst < Index && FTabs[static_cast<size_t>(Index)].Rect.Right > limit) {
    ++FFirst;
    Layout();
  }
  if (FFirst != before) InvalidateRect(FWnd, nullptr, true);
}

// ---- selection ------------------------------------------------------------------------------------

bool TTabWindow::Select(int Index, bool Notify) {
  // An invalid index or the current selection changes nothing and sends no notices.
  if (!Valid(Index) || Index == FSel) return false;
  if (Notify) {
    NMHDR hdr;
    // A nonzero reply to TCN_SELCHANGING keeps the old selection.
    if (NotifyParent(FWnd, TCN_SELCHANGING, &hdr)) return false;  // vetoed
    // The parent's handler may have destroyed the control.
    if (!IsWindow(FWnd)) return false;
  }
  // Focus always follows the selection.
  FSel = Index;
  FFocus = Index;
  NeedLayout();  // rows move: the selected one goes next to the pane
  MakeVisible(Index);
  // TCN_SELCHANGE goes out only after the state and layout are updated, so the parent reads the
  // new selection.
  if (Notify) {
    NMHDR hdr;
    NotifyParent(FWnd, TCN_SELCHANGE, &hdr);
  }
  return true;
}

void TTabWindow::SetFocusTab(int Index) {
  // Moves only the focus (the button styles use this); the selection stays where it is.
  if (!Valid(Index) || Index == FFocus) return;
  FFocus = Index;
  MakeVisible(Index);
  InvalidateRect(FWnd, nullptr, false);
  NMHDR hdr;
  NotifyParent(FWnd, TCN_FOCUSCHANGE, &hdr);
}

int TTabWindow::HitTest(TPoint P, UINT* Flags) {
  if (!FLaidOut) Layout();
  // Tab rects can reach outside the client area when the strip is scrolled; this limit drops those
  // parts.
  TRect limit(0, 0, ClientSize().cx, ClientSize().cy);
  // Points over the scroller hit no tab, even where a scrolled tab lies beneath it.
  if (HasScroller()) {
    TRect s;
    GetWindowRect(FScroller, &s);
    MapWindowRect(nullptr, FWnd, &s);
    if (s.Contains(P)) {
      if (Flags) *Flags = TCHT_NOWHERE;
      return -1;
    }
  }
  // The first tab in index order whose laid-out rect holds the point wins. The selected tab's
  // 2-pixel enlargement is not counted.
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = FTabs[static_cast<size_t>(i)].Rect;
    if (r.Contains(P) && limit.Contains(P)) {
      if (Flags) *Flags = TCHT_ONITEM;
      return i;
    }
  }
  if (Flags) *Flags = TCHT_NOWHERE;
  return -1;
}

// ---- painting -------------------------------------------------------------------------------------

void TTabWindow::PaintTab(HDC DC, int Index, TRect R, bool Selected) {
  const TTab& tab = FTabs[static_cast<size_t>(Index)];
  bool enabled = IsWindowEnabled(FWnd);
  // The focus is shown only while the control has the keyboard focus and TCS_FOCUSNEVER is clear.
  bool focused = GetFocus() == FWnd && !(Style() & TCS_FOCUSNEVER);
  // Owner draw: the parent draws the whole tab from the rect and the tab's lParam, given as
  // itemData. The DC state is saved around the call, so changes the parent makes do not carry over
  // to the next tab.
  if (Style() & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_TAB;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
    dis.itemID = static_cast<UINT>(Index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (Selected ? ODS_SELECTED : 0u) | (focused && Index == FFocus ? ODS_FOCUS : 0u);
    dis.hwndItem = FWnd;
    dis.hDC = DC;
    dis.rcItem = R;
    dis.itemData = static_cast<ULONG_PTR>(tab.Param);
    int saved = SaveDC(DC);
    SendMessage(GetParent(FWnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(DC, saved);
    return;
  }
  TCustomStyleServices& style = StyleServices();
  bool hot = Index == FHot && enabled;
  if (Buttons()) {
    // TCIS_BUTTONPRESSED shows a button pressed even when it is not selected.
    bool pressed = Selected || (tab.State & TCIS_BUTTONPRESSED);
    if (Style() & TCS_FLATBUTTONS) {
      // Flat buttons get a background only when pressed or hot.
      if (pressed || hot) {
        TThemedToolBar s = !enabled ? ttbButtonDisabled : pressed ? ttbButtonPressed : ttbButtonHot;
        style.DrawElement(DC, style.GetElementDetails(s), R);
      }
    } else {
      TThemedButton s = !enabled ? tbPushButtonDisabled : pressed ? tbPushButtonPressed : hot ? tbPushButtonHot : tbPushButtonNormal;
      style.DrawElement(DC, style.GetElementDetails(s), R);
    }
  } else {
    TThemedTab s = !enabled ? ttTabItemDisabled : Selected ? ttTabItemSelected : hot ? ttTabItemHot : ttTabItemNormal;
    DrawTurnedElement(DC, style.GetElementDetails(s), R, Turn());
  }
  // The caption (and image) in the tab's own colours.
  TThemedTab textOf = !enabled ? ttTabItemDisabled : Selected ? ttTabItemSelected : hot ? ttTabItemHot : ttTabItemNormal;
  TColor text = enabled ? clBtnText : clGrayText;
  TColor styled;
  // The style's colour is used only when the element supplies one and style services are enabled.
  // Otherwise the system button text or gray text colour applies.
  if (style.GetElementColor(style.GetElementDetails(textOf), ecTextColor, styled) && style.Enabled()) text = styled;
  SetTextColor(DC, text);
  SetBkMode(DC, TRANSPARENT);
  SelectObject(DC, FFont);
  TRect content = R;
  // A selected plain tab is drawn 2 pixels larger each way. The content takes that back and moves
  // 1 pixel away from the pane, for example up for top tabs.
  if (Selected && !Buttons()) {
    content.Inflate(-2, -2);
    switch (Turn()) {
      case turnNone: content.Offset(0, -1); break;
      case turnFlip: content.Offset(0, 1); break;
      case turnLeft: content.Offset(-1, 0); break;
      case turnRight: content.Offset(1, 0); break;
    }
  }
  int iw = 0, ih = 0;
  // Room for an image is kept whenever there is an image list, even for tabs whose Image is
  // negative, as in TabLength.
  bool hasImages = FImages && ImageList_GetIconSize(FImages, &iw, &ih);
  if (hasImages) {
    if (Vertical()) {
      // In vertical tabs the image is centred across the tab. It sits at the bottom end for the
      // left side and at the top end otherwise, and the text area loses that length.
      int x = content.Left + (content.Width() - iw) / 2;
      if (Turn() == turnLeft) {
        if (tab.Image >= 0) ImageList_Draw(FImages, tab.Image, DC, x, content.Bottom - FPadY - ih, enabled ? ILD_NORMAL : ILD_DISABLED);
        content.Bottom -= FPadY + ih;
      } else {
        if (tab.Image >= 0) ImageList_Draw(FImages, tab.Image, DC, x, content.Top + FPadY, enabled ? ILD_NORMAL : ILD_DISABLED);
        content.Top += FPadY + ih;
      }
    } else {
      if (tab.Image >= 0)
        ImageList_Draw(FImages, tab.Image, DC, content.Left + FPadX, content.Top + (content.Height() - ih) / 2,
                       enabled ? ILD_NORMAL : ILD_DISABLED);
      content.Left += FPadX + iw;
    }
  }
  // Only the vertical caption has its prefix marks removed. The horizontal one is passed as
  // stored, and DT_NOPREFIX is not set.
  if (Vertical()) DrawTurnedText(DC, RemovePrefixes(tab.Text), content, Turn());
  else DrawText(DC, tab.Text, content, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
  // The focus rectangle lies 3 pixels inside R, with fixed button colours set in the DC.
  if (focused && Index == FFocus) {
    SetTextColor(DC, clBtnText);
    SetBkColor(DC, clBtnFace);
    DrawFocusRect(DC, R.Inflated(-3, -3));
  }
}

void TTabWindow::Paint(HDC DC) {
  if (!FLaidOut) Layout();
  // The DC state is saved because the scroller clip below must not outlast this paint.
  int saved = SaveDC(DC);
  TSize cs = ClientSize();
  if (!Buttons()) {
    // The pane is drawn before the tabs, so the tabs cover its edge.
    TRect pane = PaneRect();
    StyleServices().DrawElement(DC, StyleServices().GetElementDetails(ttPane), pane);
  }
  // Tabs never cover the scroller.
  if (HasScroller()) {
    TRect s;
    GetWindowRect(FScroller, &s);
    MapWindowRect(nullptr, FWnd, &s);
    // Only the scroller's left edge is used; the clip runs the full client height.
    IntersectClipRect(DC, 0, 0, s.Left, cs.cy);
  }
  // The selected tab is skipped here and drawn last, enlarged in the plain style, so it overlaps
  // its neighbours and the pane edge.
  for (int i = 0; i < Count(); ++i)
    if (i != FSel) PaintTab(DC, i, FTabs[static_cast<size_t>(i)].Rect, false);
  if (Valid(FSel)) {
    TRect r = FTabs[static_cast<size_t>(FSel)].Rect;
    if (!Buttons()) r.Inflate(2, 2);
    PaintTab(DC, FSel, r, true);
  }
  RestoreDC(DC, saved);
}

// ---- messages -------------------------------------------------------------------------------------

LRESULT TTabWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    // Draws into the DC the caller supplies in wParam.
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return 0;
    case WM_ERASEBKGND: {
      // What lies behind the tabs is the parent's.
      HDC dc = reinterpret_cast<HDC>(WParam);
      // The parent's background is drawn when style services can do it; otherwise the control
      // fills with the button face colour. Returning 1 tells the system the background is erased.
      if (!StyleServices().DrawParentBackground(FWnd, dc, nullptr, false)) FillRect(dc, Client(), GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SIZE:
    // A style change can move the strip to another side, switch wrapping, or turn tabs into
    // buttons, so everything is laid out again.
    case WM_STYLECHANGED: NeedLayout(); return 0;
    case WM_SETFONT:
      TakeFont(reinterpret_cast<HFONT>(WParam));
      NeedLayout();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
    case WM_ENABLE: InvalidateRect(FWnd, nullptr, true); return 0;
    case WM_SETFOCUS:
    // Only the focus rectangle depends on this, so no erase is needed.
    case WM_KILLFOCUS: InvalidateRect(FWnd, nullptr, false); return 0;
    // Asks the dialog manager to pass arrow keys and characters to the control.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // A double click acts the same as a single click. A click that hits no tab does nothing, not
    // even take the focus.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int i = HitTest(LParamToPoint(LParam), nullptr);
      if (i < 0) return 0;
      if (!(Style() & TCS_FOCUSNEVER) && GetFocus() != FWnd) {
        SetFocus(FWnd);
        // Focus handlers may have destroyed the control.
        if (!IsWindow(FWnd)) return 0;
      }
      if (i != FSel) Select(i, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      int i = HitTest(LParamToPoint(LParam), nullptr);
      // Only the old and new hot tabs are repainted. InvalidateTab ignores -1. Mouse-leave
      // tracking is requested so the hot tab is cleared when the pointer leaves.
      if (i != FHot) {
        InvalidateTab(FHot);
        FHot = i;
        TrackMouseLeave(FWnd);
        InvalidateTab(FHot);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (FHot >= 0) {
        InvalidateTab(FHot);
        FHot = -1;
      }
      return 0;
    case WM_KEYDOWN: {
      // Next and previous along the strip; in the button styles the arrows move the focus
      // and Space or Enter selects.
      WORD key = static_cast<WORD>(WParam);
      bool vert = Vertical();
      int step = 0;
      if (key == (vert ? VK_DOWN : VK_RIGHT)) step = 1;
      else if (key == (vert ? VK_UP : VK_LEFT)) step = -1;
      // In the button styles the arrows move the focus; otherwise they move the selection.
      int from = Buttons() ? FFocus : FSel;
      if (step && Count() > 0) {
        // With nothing current the key goes to tab 0. Steps stop at the ends and never wrap: from
        // tab 0, Left stays at 0.
        int to = std::clamp(from < 0 ? 0 : from + step, 0, Count() - 1);
        if (Buttons()) SetFocusTab(to);
        else Select(to, true);
      } else if (key == VK_HOME || key == VK_END) {
        // With no tabs the target is -1, which Select and SetFocusTab both ignore.
        int to = key == VK_HOME ? 0 : Count() - 1;
        if (Buttons()) SetFocusTab(to);
        else Select(to, true);
      } else if (Buttons() && (key == VK_SPACE || key == VK_RETURN)) {
        Select(FFocus, true);
      }
      return 0;
    }
    case WM_HSCROLL:
      // From the scroller (or a caller): the tab at the position comes first.
      if (LOWORD(WParam) == SB_THUMBPOSITION && !MultiLine()) {
        // From the scroller, the 32-bit position is read from it. From any other sender, the
        // signed 16-bit HIWORD of wParam is used.
        int pos = reinterpret_cast<HWND>(LParam) == FScroller && HasScroller()
                      ? static_cast<int>(SendMessage(FScroller, UDM_GETPOS32, 0, 0))
                      : static_cast<int16_t>(HIWORD(WParam));
        if (pos != FFirst) {
          // Negative positions become 0. The upper bound is clamped by UpdateScroller during the
          // layout.
          FFirst = std::max(pos, 0);
          NeedLayout();
        }
      }
      return 0;
    case WM_NOTIFY: return 0;  // the scroller's steps are always welcome
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(FImages);
    case TCM_SETIMAGELIST: {
      // The previous list is returned; this code never destroys either list.
      HIMAGELIST old = FImages;
      FImages = reinterpret_cast<HIMAGELIST>(LParam);
      NeedLayout();
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMCOUNT: return Count();
    case TCM_INSERTITEM: {
      auto* item = reinterpret_cast<const TCITEM*>(LParam);
      if (!item) return -1;
      // The index is clamped to 0..Count, so any larger index appends.
      int at = std::clamp(static_cast<int>(WParam), 0, Count());
      TTab t;
      if (item->mask & TCIF_TEXT) t.Text = item->pszText ? item->pszText : "";
      if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
      if (item->mask & TCIF_PARAM) t.Param = item->lParam;
      // Only state bits covered by dwStateMask are stored.
      if (item->mask & TCIF_STATE) t.State = item->dwState & item->dwStateMask;
      FTabs.insert(FTabs.begin() + at, std::move(t));
      // The selection and focus at or after the insertion point move along with their tabs.
      if (FSel >= at) ++FSel;
      if (FFocus >= at) ++FFocus;
      // Any insert while nothing is selected selects and focuses tab 0, without TCN_ notices.
      if (FSel < 0) FSel = FFocus = 0;  // the first tab is selected
      NeedLayout();
      return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
      auto* item = reinterpret_cast<TCITEM*>(LParam);
      int i = static_cast<int>(WParam);
      // A null item or an invalid index returns 0 for both messages.
      if (!item || !Valid(i)) return 0;
      TTab& t = FTabs[static_cast<size_t>(i)];
      if (Msg == TCM_SETITEM) {
        if (item->mask & TCIF_TEXT) t.Text = item->pszText ? item->pszText : "";
        if (item->mask & TCIF_IMAGE) t.Image = item->iImage;
        if (item->mask & TCIF_PARAM) t.Param = item->lParam;
        // Only the masked state bits change; the other bits keep their values.
        if (item->mask & TCIF_STATE) t.State = (t.State & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
        NeedLayout();
        return 1;
      }
      if ((item->mask & TCIF_TEXT) && item->cchTextMax > 0)
        CopyTextOut(t.Text, item->pszText, static_cast<size_t>(item->cchTextMax), true);
      if (item->mask & TCIF_IMAGE) item->iImage = t.Image;
      if (item->mask & TCIF_PARAM) item->lParam = t.Param;
      if (item->mask & TCIF_STATE) item->dwState = t.State & item->dwStateMask;
      return 1;
    }
    case TCM_DELETEITEM: {
      int i = static_cast<int>(WParam);
      if (!Valid(i)) return 0;
      FTabs.erase(FTabs.begin() + i);
      // Deleting the selected tab leaves no selection, and no new one is chosen.
      if (FSel == i) FSel = -1;
      else if (FSel > i) --FSel;
      // Focus on the deleted tab, or past the new end, falls back to the selection, which may be
      // -1.
      if (FFocus >= Count() || FFocus == i) FFocus = FSel;
      else if (FFocus > i) --FFocus;
      // The hot index is reset only when it falls past the end, so it may now name the tab that
      // moved into the deleted one's place.
      if (FHot >= Count()) FHot = -1;
      NeedLayout();
      return 1;
    }
    case TCM_DELETEALLITEMS:
      FTabs.clear();
      FSel = FFocus = FHot = -1;
      FFirst = 0;
      NeedLayout();
      return 1;
    case TCM_GETITEMRECT: {
      int i = static_cast<int>(WParam);
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r || !Valid(i)) return 0;
      if (!FLaidOut) Layout();
      *r = FTabs[static_cast<size_t>(i)].Rect;
      return 1;
    }
    case TCM_GETCURSEL: return FSel;
    case TCM_SETCURSEL: {
      int old = FSel;
      int i = static_cast<int>(WParam);
      // -1 clears the selection; any other invalid index returns -1. A valid index is selected
      // without notices, and the old selection is returned.
      if (i == -1) {
        FSel = -1;
        NeedLayout();
      } else if (Valid(i)) {
        Select(i, false);
      } else {
        return -1;
      }
      return old;
    }
    case TCM_GETCURFOCUS: return FFocus;
    case TCM_SETCURFOCUS: {
      int i = static_cast<int>(WParam);
      // In the plain style, moving the focus means selecting, with TCN_SELCHANGING and
      // TCN_SELCHANGE.
      if (Buttons()) SetFocusTab(i);
      else Select(i, true);
      return 0;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(LParam);
      if (!info) return -1;
      return HitTest(info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r) return 0;
      TSize cs = ClientSize();
      int along = (Vertical() ? r->Height() : r->Width()) - 2 * kEdge;
      // Single-line strips always count one row. When the rect gives no length, the client length
      // is used to count rows.
      int rows = MultiLine() ? RowCountFor(along > 0 ? along : (Vertical() ? cs.cy : cs.cx) - 2 * kEdge) : 1;
      if (WParam) {
        // From a display rectangle to the window rectangle that holds it.
        TRect probe(0, 0, 1000, 1000);
        TRect d = DisplayRect(probe, rows);
        *r = TRect(r->Left - d.Left, r->Top - d.Top, r->Right + (probe.Right - d.Right), r->Bottom + (probe.Bottom - d.Bottom));
      } else {
        *r = DisplayRect(*r, rows);
      }
      return 0;
    }
    case TCM_SETITEMSIZE: {
      LRESULT old = MAKELRESULT(static_cast<unsigned>(FFixedWidth), static_cast<unsigned>(FFixedHeight));
      // Width comes from the low word and height from the high word, both signed. Zero or less
      // means not fixed, because Thickness and TabLength use only positive values.
      FFixedWidth = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam)));
      FFixedHeight = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(LParam)));
      NeedLayout();
      return old;
    }
    case TCM_SETPADDING:
      FPadX = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam)));
      FPadY = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(LParam)));
      NeedLayout();
      return 0;
    case TCM_GETROWCOUNT:
      if (!FLaidOut) Layout();
      return FRowCount;
    case TCM_SETMINTABWIDTH: {
      int old = FMinWidth;
      // Any negative value restores the default minimum in TabLength.
      FMinWidth = static_cast<int>(LParam);
      NeedLayout();
      return old;
    }
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

LRESULT TabControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The window procedure for the tab control class; each message goes through StateWindowProc with
  // TTabWindow as the state type.
  return StateWindowProc<TTabWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
