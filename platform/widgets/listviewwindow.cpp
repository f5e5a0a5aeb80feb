// The native list view window ("SysListView32"): where items lie, the items, the columns and the
// messages (see listviewwindow.h; editing, input and painting are in listviewpaint.cpp).
#include "platform/widgets/listviewwindow.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/widgets/internal.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/scrollbars.h"

namespace kalvora::kvwgt {

// ---- metrics and places -------------------------------------------------------------------------

int TListViewWindow::RowHeight() const {
  // The row is as tall as the tallest thing it holds: the font plus 3, either icon list plus 2, or
  // the check box plus 1. For example, a 13 px font and 16 px small icons give max(16, 18) = 18.
  return std::max({FontHeight() + 3, IconSize(FSmall).cy + 2, IconSize(FStateImages).cy + 2, Checkboxes() ? kCheckWidth + 1 : 0});
}

// Outside report view, or with no header or a hidden one, this is 0, so item origins in the other
// views start at the top of the client area.
int TListViewWindow::HeaderHeight() const {
  if (!Report() || !FHeader || !IsWindowVisible(FHeader)) return 0;
  TRect r;
  GetWindowRect(FHeader, &r);
  return r.Height();
}

// A cell is at least 75 px wide, or the large icon plus 20. Its height is the icon (at least 16)
// plus 6, two text lines and 4. With 32x32 icons and a 13 px font: cx = max(52, 75) = 75 and cy =
// 32 + 6 + 26 + 4 = 68.
TSize TListViewWindow::IconSpacing() const {
  TSize large = IconSize(FLarge);
  return TSize(std::max(large.cx + 20, 75), std::max(large.cy, 16) + 6 + 2 * FontHeight() + 4);
}

// The width of the report's content: the sum of every column's width.
int TListViewWindow::TotalColumnWidth() const {
  int w = 0;
  for (const TLvColumn& c : FColumns) w += c.Width;
  return w;
}

// Counts the whole cells that fit across the client area, never fewer than 1, and guards the cell
// width against 0. A 300 px client with 75 px icon cells gives 4.
int TListViewWindow::PerRow() const {
  int cell = View() == LVS_ICON ? IconSpacing().cx : SmallCellWidth();
  return std::max(1, Client().Width() / std::max(1, cell));
}

// Gives the item's top-left corner in client coordinates, less the scroll origin FOrigin. Report
// rows stack below the header. List view fills column by column: with 10 rows per column, item 23
// is in column 2, row 3. List y ignores FOrigin.Y, which SetOrigin keeps at 0.
TPoint TListViewWindow::ItemOrigin(int I) const {
  int rh = RowHeight();
  switch (View()) {
    case LVS_REPORT: return TPoint(-FOrigin.X, HeaderHeight() + I * rh - FOrigin.Y);
    case LVS_LIST: {
      int rows = RowsPerColumn();
      return TPoint((I / rows) * ListColumnWidth() - FOrigin.X, (I % rows) * rh);
    }
    case LVS_SMALLICON: {
      int per = PerRow();
      return TPoint((I % per) * SmallCellWidth() - FOrigin.X, (I / per) * rh - FOrigin.Y);
    }
    default: {
      TSize s = IconSpacing();
      int per = PerRow();
      return TPoint((I % per) * s.cx - FOrigin.X, (I / per) * s.cy - FOrigin.Y);
    }
  }
}

// Builds the icon, label and whole-cell rectangles and returns the one Code asks for. Item data is
// fetched only when the text width matters: the label, the select bounds, or any part in icon
// view. A caller that already has the item passes it as Data to skip the fetch, as HitTest does.
TRect TListViewWindow::ItemRect(int I, int Code, TLvItem* Data) {
  TPoint o = ItemOrigin(I);
  int rh = RowHeight();
  TLvItem local;
  if (!Data && (Code == LVIR_LABEL || Code == LVIR_SELECTBOUNDS || View() == LVS_ICON)) {
    Fetch(I, local, false);
    Data = &local;
  }
  // Room for a check box or state image is kept only with the check box style, or when a state
  // image list exists and the item has a state image index.
  int checkW = Checkboxes() || (FStateImages && Data && (Data->State & LVIS_STATEIMAGEMASK)) ? kCheckWidth : 0;
  if (View() == LVS_ICON) {
    TSize s = IconSpacing(), large = IconSize(FLarge);
    // Icons smaller than 16 px still get a 16 px slot, so the label keeps its place.
    large.cy = std::max(large.cy, 16);
    large.cx = std::max(large.cx, 16);
    TRect bounds = Bounds(o.X, o.Y, s.cx, s.cy);
    TRect icon = Bounds(o.X + (s.cx - large.cx) / 2, o.Y + 2, large.cx, large.cy);
    // The label is the text width plus 4, at most the cell width less 4. Without data it takes
    // that whole width.
    int tw = Data ? std::min(TextWidth(Data->Text) + 4, s.cx - 4) : s.cx - 4;
    // Text too wide for one line gets two. In a 75 px cell, text 90 px wide gives 94 > 71, so the
    // label is 71 px wide and two lines high.
    int lines = Data && TextWidth(Data->Text) + 4 > s.cx - 4 ? 2 : 1;
    // The label is centred under the icon, 4 px below it.
    TRect label = Bounds(o.X + (s.cx - tw) / 2, icon.Bottom + 4, tw, lines * FontHeight() + 2);
    switch (Code) {
      case LVIR_ICON: return icon;
      case LVIR_LABEL: return label;
      case LVIR_SELECTBOUNDS: {
        TRect u;
        UnionRect(u, icon, label);
        return u;
      }
      default: return bounds;
    }
  }
  // The cell width is the sum of the columns in report view (at least 1), the list column width in
  // list view, and the small cell width otherwise.
  int cellW = Report() ? std::max(TotalColumnWidth(), 1) : View() == LVS_LIST ? ListColumnWidth() : SmallCellWidth();
  // In report view the label may not pass the first column. Elsewhere it may not pass the end of
  // the cell.
  int labelEnd = Report() ? o.X + (FColumns.empty() ? cellW : FColumns[0].Width) : o.X + cellW;
  TRect bounds = Bounds(o.X, o.Y, cellW, rh);
  // Each indent level moves the item right by one small icon's width.
  int x = o.X + (Data ? Data->Indent * IconSize(FSmall).cx : 0);
  x += checkW;  // the check box or state image
  int iw = IconSize(FSmall).cx;
  TRect icon = Bounds(x, o.Y, iw, rh);
  // The 2 px gap after the icon exists only when the small icon list has a width.
  x += iw + (iw ? 2 : 0);
  int tw = Data ? TextWidth(Data->Text) + 6 : 0;
  // In report view the label runs to the end of the first column whatever the text. In the other
  // views it stops at the text width plus 6, or at the cell's end if that comes first.
  TRect label(x, o.Y, Report() ? labelEnd : std::min(labelEnd, x + tw), o.Y + rh);
  switch (Code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS:
      // With full-row select, the selection covers everything from the icon to the end of the row.
      if (Report() && (FExStyle & LVS_EX_FULLROWSELECT)) return TRect(icon.Left, bounds.Top, bounds.Right, bounds.Bottom);
      return TRect(icon.Left, label.Top, label.Right, label.Bottom);
    default: return bounds;
  }
}

// The x offset is the sum of the widths of the columns before Sub. A Sub at or past the column
// count gives a rectangle of zero width.
TRect TListViewWindow::SubItemRect(int I, int Sub) const {
  TPoint o = ItemOrigin(I);
  int x = o.X;
  for (int k = 0; k < Sub && k < static_cast<int>(FColumns.size()); ++k) x += FColumns[static_cast<size_t>(k)].Width;
  int w = Sub < static_cast<int>(FColumns.size()) ? FColumns[static_cast<size_t>(Sub)].Width : 0;
  return TRect(x, o.Y, x + w, o.Y + RowHeight());
}

// The full scrollable size. List view rounds the column count up: 25 items at 10 rows per column
// give 3 columns.
TSize TListViewWindow::ContentSize() const {
  int n = Count(), rh = RowHeight();
  switch (View()) {
    case LVS_REPORT: return TSize(TotalColumnWidth(), n * rh);
    case LVS_LIST: {
      int rows = RowsPerColumn();
      return TSize(((n + rows - 1) / rows) * ListColumnWidth(), rows * rh);
    }
    case LVS_SMALLICON: return TSize(PerRow() * SmallCellWidth(), ((n + PerRow() - 1) / PerRow()) * rh);
    default: {
      TSize s = IconSpacing();
      return TSize(PerRow() * s.cx, ((n + PerRow() - 1) / PerRow()) * s.cy);
    }
  }
}

// Turns the scroll origin and the item area into the first and last item indices on screen. List
// view counts whole columns and the icon views count whole rows. The clamps give First 0 and Last
// -1 for an empty list. Report example: origin 40, row 20, area 100 gives First 2 and Last 139 /
// 20 = 6.
void TListViewWindow::VisibleRange(int& First, int& Last) const {
  int n = Count();
  TRect area = ItemsArea();
  int rh = std::max(1, RowHeight());
  switch (View()) {
    case LVS_REPORT:
      First = FOrigin.Y / rh;
      Last = (FOrigin.Y + area.Height() - 1) / rh;
      break;
    case LVS_LIST: {
      int rows = RowsPerColumn(), cw = std::max(1, ListColumnWidth());
      First = (FOrigin.X / cw) * rows;
      Last = ((FOrigin.X + area.Width() - 1) / cw + 1) * rows - 1;
      break;
    }
    default: {
      int ch = View() == LVS_ICON ? IconSpacing().cy : rh;
      int per = PerRow();
      First = (FOrigin.Y / std::max(1, ch)) * per;
      Last = ((FOrigin.Y + area.Height() - 1) / std::max(1, ch) + 1) * per - 1;
      break;
    }
  }
  First = std::clamp(First, 0, n);
  Last = std::clamp(Last, -1, n - 1);
}

// Flags a point outside the client area by side. Otherwise it works out one candidate item from
// the grid alone and then tests that item's state image, icon and label.
int TListViewWindow::HitTest(TPoint P, UINT* Flags, int* SubItem) {
  UINT f = 0;
  int found = -1, sub = 0;
  TRect c = Client();
  if (P.Y < 0) f |= LVHT_ABOVE;
  if (P.Y >= c.Height()) f |= LVHT_BELOW;
  if (P.X < 0) f |= LVHT_TOLEFT;
  if (P.X >= c.Width()) f |= LVHT_TORIGHT;
  if (!f && P.Y >= HeaderHeight()) {
    // The one candidate from the point alone, then its parts.
    int rh = std::max(1, RowHeight()), i = -1;
    // The point in content coordinates: the scroll origin is added and the header height taken
    // off.
    TPoint q(P.X + FOrigin.X, P.Y - HeaderHeight() + FOrigin.Y);
    switch (View()) {
      // Points to the right of the last column hit no item.
      case LVS_REPORT: i = q.X < TotalColumnWidth() ? q.Y / rh : -1; break;
      case LVS_LIST: {
        int rows = RowsPerColumn();
        int row = (P.Y) / rh;
        // Rows below RowsPerColumn hit nothing. Otherwise the column index times the rows per
        // column, plus the row, is the item.
        i = row < rows ? (q.X / std::max(1, ListColumnWidth())) * rows + row : -1;
        break;
      }
      case LVS_SMALLICON: {
        int col = q.X / SmallCellWidth();
        // Points past the last whole cell of a row hit nothing rather than wrapping to the next
        // row.
        i = col < PerRow() ? (q.Y / rh) * PerRow() + col : -1;
        break;
      }
      default: {
        TSize s = IconSpacing();
        int col = q.X / s.cx;
        i = col < PerRow() ? (q.Y / s.cy) * PerRow() + col : -1;
        break;
      }
    }
    // Valid rejects candidates past the item count, such as space below the last row.
    if (Valid(i)) {
      TLvItem data;
      Fetch(i, data, false);
      TRect icon = ItemRect(i, LVIR_ICON, &data), label = ItemRect(i, LVIR_LABEL, &data);
      TRect bounds = ItemRect(i, LVIR_BOUNDS, &data);
      TPoint o = ItemOrigin(i);
      bool hasState = Checkboxes() || (FStateImages && (data.State & LVIS_STATEIMAGEMASK));
      // The state image sits just left of the icon, kCheckWidth wide. It is as tall as the icon in
      // icon view and as tall as the row elsewhere.
      TRect state = hasState ? (View() == LVS_ICON ? Bounds(icon.Left - kCheckWidth, icon.Top, kCheckWidth, icon.Height())
                                                   : Bounds(icon.Left - kCheckWidth, o.Y, kCheckWidth, RowHeight()))
                             : TRect();
      // The parts are tested in this order, so the first one that holds the point sets the flags.
      if (state.Contains(P)) f = LVHT_ONITEMSTATEICON, found = i;
      else if (icon.Contains(P)) f = LVHT_ONITEMICON, found = i;
      else if (label.Contains(P)) f = LVHT_ONITEMLABEL, found = i;
      else if (Report() && bounds.Contains(P)) {
        // In report view, row space outside the icon and label still finds the item. It counts as
        // a label hit only under full-row select and is LVHT_NOWHERE otherwise.
        found = i;
        f = (FExStyle & LVS_EX_FULLROWSELECT) ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      }
      if (Report() && found >= 0) {
        // The sub-item is the column under P.X, found by walking the column widths from the item's
        // origin. It stays 0 past the last column.
        int x = o.X;
        for (size_t k = 0; k < FColumns.size(); ++k) {
          if (P.X >= x && P.X < x + FColumns[k].Width) sub = static_cast<int>(k);
          x += FColumns[k].Width;
        }
      }
    }
    if (!f) f = LVHT_NOWHERE;
  } else if (!f) {
    f = LVHT_NOWHERE;
  }
  if (Flags) *Flags = f;
  if (SubItem) *SubItem = sub;
  // Returns the found index only when the flags say the point is on the item, or when the report
  // uses full-row select. Every other case returns -1.
  return f & LVHT_ONITEM ? found : (Report() && found >= 0 && (FExStyle & LVS_EX_FULLROWSELECT) ? found : -1);
}

// Clamps the origin so the content never scrolls past its end. In report view Y snaps down to a
// whole row, and the top row is at most Count - RowsFit: with 20 px rows, 55 becomes 40. List view
// keeps Y at 0. Nothing happens when the result equals the current origin.
void TListViewWindow::SetOrigin(TPoint P) {
  TSize content = ContentSize();
  TRect area = ItemsArea();
  P.X = std::clamp(P.X, 0, std::max(0, content.cx - area.Width()));
  if (Report()) {
    int rh = std::max(1, RowHeight());
    int maxTop = std::max(0, Count() - RowsFit());
    P.Y = std::clamp(P.Y / rh, 0, maxTop) * rh;
  } else if (View() == LVS_LIST) {
    P.Y = 0;
  } else {
    P.Y = std::clamp(P.Y, 0, std::max(0, content.cy - area.Height()));
  }
  if (P == FOrigin) return;
  FOrigin = P;
  // The header is repositioned first so that it follows the new horizontal scroll.
  LayoutHeader();
  Redraw();
  UpdateScrollBars();
}

// List view scrolls sideways and the other views scroll up or down. With PartialOk, an item that
// is already partly in view is left where it is.
void TListViewWindow::EnsureVisible(int I, bool PartialOk) {
  if (!Valid(I)) return;
  TRect area = ItemsArea();
  TRect r = ItemRect(I, LVIR_BOUNDS);
  TPoint o = FOrigin;
  if (View() == LVS_LIST) {
    // A right overflow shifts by the overflow, but never by more than r.Left, so the item's left
    // edge stays in view.
    if (r.Left < 0) o.X += r.Left;
    else if (r.Right > area.Right && !(PartialOk && r.Left < area.Right)) o.X += std::min(r.Right - area.Right, r.Left);
  } else {
    // In report view, RowHeight - 1 is added because SetOrigin rounds Y down to a row. An item 5
    // px below gives 5 + 19 = 24, which becomes 20: one row down.
    if (r.Top < area.Top) o.Y -= area.Top - r.Top;
    else if (r.Bottom > area.Bottom && !(PartialOk && r.Top < area.Bottom)) o.Y += r.Bottom - area.Bottom + (Report() ? RowHeight() - 1 : 0);
  }
  SetOrigin(o);
}

// FUpdatingBars blocks re-entry, since setting a bar can resize the client and WM_SIZE calls back
// here. The method does nothing while redraw is off or with LVS_NOSCROLL.
void TListViewWindow::UpdateScrollBars() {
  if (!FRedraw || FUpdatingBars || (Style() & LVS_NOSCROLL)) return;
  FUpdatingBars = true;
  TSize content = ContentSize();
  TRect area = ItemsArea();
  SCROLLINFO v;
  v.fMask = SIF_ALL;
  v.nMin = 0;
  // The report's vertical bar counts rows: its range is the items, its page is the rows that fit
  // and its position is the top row. The other views use pixels, and list view gets no vertical
  // range (nMax 0).
  if (Report()) {
    v.nMax = std::max(0, Count() - 1);
    v.nPage = static_cast<UINT>(RowsFit());
    v.nPos = FOrigin.Y / std::max(1, RowHeight());
  } else {
    v.nMax = View() == LVS_LIST ? 0 : std::max(0, content.cy - 1);
    v.nPage = static_cast<UINT>(std::max(1, area.Height()));
    v.nPos = FOrigin.Y;
  }
  SetScrollInfo(FWnd, SB_VERT, &v, true);
  SCROLLINFO h;
  h.fMask = SIF_ALL;
  h.nMin = 0;
  h.nMax = std::max(0, content.cx - 1);
  h.nPage = static_cast<UINT>(std::max(1, Client().Width()));
  h.nPos = FOrigin.X;
  SetScrollInfo(FWnd, SB_HORZ, &h, true);
  FUpdatingBars = false;
}

// The header is hidden outside report view and under LVS_NOCOLUMNHEADER. Otherwise HDM_LAYOUT
// returns the header's height in wp for the client rectangle.
void TListViewWindow::LayoutHeader() {
  if (!FHeader) return;
  bool show = Report() && !(Style() & LVS_NOCOLUMNHEADER);
  if (!show) {
    if (IsWindowVisible(FHeader)) ShowWindow(FHeader, SW_HIDE);
    return;
  }
  TRect c = Client();
  TRect r = c;
  WINDOWPOS wp;
  HDLAYOUT layout;
  layout.prc = &r;
  layout.pwpos = &wp;
  SendMessage(FHeader, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  // The header scrolls with the columns.
  int w = std::max(c.Width() + FOrigin.X, TotalColumnWidth());
  // It is placed at -FOrigin.X and made wide enough to reach the client's right edge, so it slides
  // with the columns.
  SetWindowPos(FHeader, nullptr, -FOrigin.X, 0, w, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// ---- items --------------------------------------------------------------------------------------

bool TListViewWindow::Fetch(int I, TLvItem& Out, bool SubItems) {
  // Stored items are copied from FItems. Sub-items are copied only when asked for, so callers that
  // need just the item skip the vectors.
  if (!Valid(I)) return false;
  if (!OwnerData()) {
    const TLvItem& it = FItems[static_cast<size_t>(I)];
    Out.Text = it.Text;
    Out.Image = it.Image;
    Out.Indent = it.Indent;
    Out.State = it.State;
    Out.Param = it.Param;
    if (SubItems) {
      Out.Sub = it.Sub;
      Out.SubImages = it.SubImages;
    }
    return true;
  }
  // The parent knows the item: once for the item, once per column for the report's cells.
  char buffer[kTextBuffer] = {};
  NMLVDISPINFO di;
  di.item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT | LVIF_STATE;
  di.item.stateMask = LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK;
  di.item.iItem = I;
  di.item.pszText = buffer;
  di.item.cchTextMax = kTextBuffer;
  Notify(LVN_GETDISPINFO, &di.hdr);
  Out.Text = di.item.pszText ? di.item.pszText : "";
  Out.Image = di.item.iImage;
  Out.Indent = di.item.iIndent;
  // Only the state image and overlay bits are taken from the parent. Selection and focus come from
  // FSelected and FFocus.
  Out.State = di.item.state & (LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK);
  Out.Param = di.item.lParam;
  if (SubItems) {
    Out.Sub.clear();
    Out.SubImages.clear();
    for (size_t k = 1; k < FColumns.size(); ++k) {
      char sub[kTextBuffer] = {};
      NMLVDISPINFO ds;
      ds.item.mask = LVIF_TEXT | ((FExStyle & LVS_EX_SUBITEMIMAGES) ? LVIF_IMAGE : 0u);
      ds.item.iItem = I;
      // The cell's sub-item index is the column's SubItem when that is positive, and the column's
      // position otherwise.
      ds.item.iSubItem = FColumns[k].SubItem > 0 ? FColumns[k].SubItem : static_cast<int>(k);
      ds.item.pszText = sub;
      ds.item.cchTextMax = kTextBuffer;
      Notify(LVN_GETDISPINFO, &ds.hdr);
      Out.Sub.emplace_back(ds.item.pszText ? ds.item.pszText : "");
      Out.SubImages.push_back(ds.item.iImage);
    }
  }
  return true;
}

// lParam is the stored item's Param, or 0 for owner data and invalid indices. The parent's return
// value is passed back, which lets LVN_ITEMCHANGING veto a change.
LRESULT TListViewWindow::NotifyItem(UINT Code, int Index, UINT NewState, UINT OldState, UINT Chg, int SubItem) {
  NMLISTVIEW nm;
  nm.iItem = Index;
  nm.iSubItem = SubItem;
  nm.uNewState = NewState;
  nm.uOldState = OldState;
  nm.uChanged = Chg;
  nm.lParam = !OwnerData() && Valid(Index) ? FItems[static_cast<size_t>(Index)].Param : 0;
  return Notify(Code, &nm.hdr);
}

// Owner-data lists take no inserts and return -1. An iItem past the end appends. Selected and
// focused bits are stripped from the incoming state, because FSelected and FFocus hold them.
int TListViewWindow::Insert(const LVITEM& It) {
  if (OwnerData()) return -1;
  int at = std::clamp(It.iItem, 0, Count());
  TLvItem item;
  if (It.mask & LVIF_TEXT) item.Text = It.pszText ? It.pszText : "";
  if (It.mask & LVIF_IMAGE) item.Image = It.iImage;
  if (It.mask & LVIF_PARAM) item.Param = It.lParam;
  if (It.mask & LVIF_INDENT) item.Indent = It.iIndent;
  if (It.mask & LVIF_STATE) item.State = It.state & It.stateMask & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
  // With check boxes on, an item given no state image gets state image 1.
  if (Checkboxes() && !(item.State & LVIS_STATEIMAGEMASK)) item.State |= INDEXTOSTATEIMAGEMASK(1);
  FItems.insert(FItems.begin() + at, std::move(item));
  // The selection and the focus move along with their items.
  if (!FSelected.empty() && *FSelected.rbegin() >= at) {
    std::set<int> moved;
    for (int s : FSelected) moved.insert(s >= at ? s + 1 : s);
    FSelected.swap(moved);
  }
  if (FFocus >= at) ++FFocus;
  if (FAnchor >= at) ++FAnchor;
  // FSerial counts changes, so a caller waiting on a notification can tell whether its handler
  // changed the items.
  ++FSerial;
  UpdateScrollBars();
  Redraw();
  NotifyItem(LVN_INSERTITEM, at);
  return at;
}

bool TListViewWindow::Delete(int I) {
  if (!Valid(I) || OwnerData()) return false;
  // An active edit of this item is ended before the item goes away.
  if (FEditor.Active() && FEditItem == I) EndEdit(true);
  uint64_t serial = FSerial;
  NotifyItem(LVN_DELETEITEM, I);
  // The parent is told before removal. If its handler destroyed the window or changed the items,
  // the delete stops and returns false.
  if (!IsWindow(FWnd) || FSerial != serial || !Valid(I)) return false;  // the handler changed the items
  FItems.erase(FItems.begin() + I);
  // Selections are renumbered past the deleted item: {2, 5, 7} with 5 deleted becomes {2, 6}.
  std::set<int> moved;
  for (int s : FSelected)
    if (s != I) moved.insert(s > I ? s - 1 : s);
  FSelected.swap(moved);
  if (FFocus == I) FFocus = -1;
  else if (FFocus > I) --FFocus;
  if (FAnchor >= I) FAnchor = std::max(-1, FAnchor - 1);
  Changed();
  // Re-clamps the origin now that the content may be shorter.
  SetOrigin(FOrigin);
  return true;
}

void TListViewWindow::DeleteAll() {
  if (FEditor.Active()) EndEdit(true);
  NMLISTVIEW nm;
  nm.iItem = -1;
  // A nonzero answer to LVN_DELETEALLITEMS turns off the per-item notifications. Owner-data lists
  // never send them.
  bool quiet = OwnerData() || Notify(LVN_DELETEALLITEMS, &nm.hdr) != 0;
  if (!IsWindow(FWnd)) return;
  if (!quiet) {
    // Each item is told of, from the last.
    while (!FItems.empty()) {
      uint64_t serial = FSerial;
      NotifyItem(LVN_DELETEITEM, Count() - 1);
      if (!IsWindow(FWnd)) return;
      if (FSerial == serial && !FItems.empty()) FItems.pop_back();
    }
  }
  FItems.clear();
  FCount = 0;
  FSelected.clear();
  FFocus = FAnchor = -1;
  FOrigin = TPoint();
  LayoutHeader();
  Changed();
}

// Combines the stored state bits, which owner data lacks, with the selection and focus held apart.
UINT TListViewWindow::StateOf(int I) const {
  if (!Valid(I)) return 0;
  UINT s = OwnerData() ? 0u : FItems[static_cast<size_t>(I)].State;
  if (FSelected.count(I)) s |= LVIS_SELECTED;
  if (I == FFocus) s |= LVIS_FOCUSED;
  return s;
}

bool TListViewWindow::SetState(int I, UINT State, UINT Mask) {
  if (!Valid(I)) return false;
  UINT old = StateOf(I);
  // Mask bits come from State and the rest stay from old. For example, old = SELECTED|FOCUSED with
  // State 0 and Mask SELECTED gives FOCUSED.
  UINT want = (old & ~Mask) | (State & Mask);
  if (Style() & LVS_SINGLESEL && (want & LVIS_SELECTED) && !(old & LVIS_SELECTED)) {
    // Only one selected item: the others go first.
    std::vector<int> others(FSelected.begin(), FSelected.end());
    for (int o : others)
      if (o != I) SetState(o, 0, LVIS_SELECTED);
    if (!IsWindow(FWnd) || !Valid(I)) return false;
    old = StateOf(I);
    want = (old & ~Mask) | (State & Mask);
  }
  if (want == old) return true;
  uint64_t serial = FSerial;
  // A nonzero answer to LVN_ITEMCHANGING vetoes the change.
  if (NotifyItem(LVN_ITEMCHANGING, I, want, old, LVIF_STATE)) return false;
  if (!IsWindow(FWnd) || FSerial != serial || !Valid(I)) return false;
  if (want & LVIS_SELECTED) FSelected.insert(I);
  else FSelected.erase(I);
  if (want & LVIS_FOCUSED) {
    // The item that had focus gets its own LVN_ITEMCHANGED, showing focus lost, before this item's
    // notification.
    if (FFocus != I && Valid(FFocus)) {
      int was = FFocus;
      FFocus = I;
      InvalidateItem(was);
      NotifyItem(LVN_ITEMCHANGED, was, StateOf(was), StateOf(was) | LVIS_FOCUSED, LVIF_STATE);
      if (!IsWindow(FWnd) || FSerial != serial || !Valid(I)) return false;
    }
    FFocus = I;
  } else if (FFocus == I) {
    FFocus = -1;
  }
  // The stored state never keeps selection or focus bits.
  if (!OwnerData()) FItems[static_cast<size_t>(I)].State = want & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
  InvalidateItem(I);
  NotifyItem(LVN_ITEMCHANGED, I, want, old, LVIF_STATE);
  return true;
}

// Deselects every item except I. With I = -1 it only clears the selection.
void TListViewWindow::SelectOnly(int I) {
  std::vector<int> others(FSelected.begin(), FSelected.end());
  for (int o : others) {
    if (o == I) continue;
    SetState(o, 0, LVIS_SELECTED);
    if (!IsWindow(FWnd)) return;
  }
  if (Valid(I)) SetState(I, LVIS_SELECTED, LVIS_SELECTED);
}

// The ends are put in order and clamped to the items. Exclusive first deselects everything outside
// the range.
void TListViewWindow::SelectRange(int A, int B, bool Exclusive) {
  if (A > B) std::swap(A, B);
  A = std::max(A, 0);
  B = std::min(B, Count() - 1);
  if (Exclusive) {
    std::vector<int> others(FSelected.begin(), FSelected.end());
    for (int o : others)
      if (o < A || o > B) {
        SetState(o, 0, LVIS_SELECTED);
        if (!IsWindow(FWnd)) return;
      }
  }
  // An owner-data range of more than 65 items is selected with no per-item notifications. A single
  // LVN_ODSTATECHANGED covers all of it: 0 to 100 sends one.
  if (OwnerData() && B - A > 64) {
    // A long range of an owner-data list is told at once.
    for (int i = A; i <= B; ++i) FSelected.insert(i);
    NMLVODSTATECHANGE sc;
    sc.iFrom = A;
    sc.iTo = B;
    sc.uNewState = LVIS_SELECTED;
    Notify(LVN_ODSTATECHANGED, &sc.hdr);
    Redraw(false);
    return;
  }
  for (int i = A; i <= B; ++i) {
    SetState(i, LVIS_SELECTED, LVIS_SELECTED);
    if (!IsWindow(FWnd)) return;
  }
}

void TListViewWindow::SetFocusItem(int I) {
  if (Valid(I)) SetState(I, LVIS_FOCUSED, LVIS_FOCUSED);
}

// The search starts after After, so -1 starts at item 0.
int TListViewWindow::Find(int After, const String& Text, bool Partial, bool Wrap) {
  int n = Count();
  if (n == 0) return -1;
  if (OwnerData()) {
    NMLVFINDITEM fi;
    // A start past the end becomes 0 with Wrap and n without it.
    fi.iStart = After + 1 >= n ? (Wrap ? 0 : n) : After + 1;
    fi.lvfi.flags = LVFI_STRING | (Partial ? LVFI_PARTIAL : 0u) | (Wrap ? LVFI_WRAP : 0u);
    fi.lvfi.psz = Text.c_str();
    auto r = static_cast<int>(Notify(LVN_ODFINDITEM, &fi.hdr));
    return Valid(r) ? r : -1;
  }
  // At most n items are checked. With n = 5, After = 3 and Wrap, the order is 4, 0, 1, 2, 3.
  int start = After + 1;
  for (int k = 0; k < n; ++k) {
    int i = start + k;
    if (i >= n) {
      if (!Wrap) break;
      i -= n;
    }
    const String& s = FItems[static_cast<size_t>(i)].Text;
    if (Partial ? StartsText(Text, s) : SameText(s, Text)) return i;
  }
  return -1;
}

// The comparator sees only the items' Param values, and stable_sort keeps equal items in their
// order. The selection rides along in each item's Marked flag and the focus as a bit in Indent.
// FSelected and FFocus are rebuilt from these marks after the sort.
void TListViewWindow::Sort(PFNLVCOMPARE Cmp, LPARAM Data) {
  if (OwnerData() || !Cmp) return;
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i].Marked = FSelected.count(static_cast<int>(i)) != 0;
  LPARAM focus = Valid(FFocus) ? FItems[static_cast<size_t>(FFocus)].Param : 0;
  bool hadFocus = Valid(FFocus);
  int focusIndex = FFocus;
  if (hadFocus) FItems[static_cast<size_t>(FFocus)].Indent |= 0x40000000;  // marks the focused item through the sort
  std::stable_sort(FItems.begin(), FItems.end(), [&](const TLvItem& a, const TLvItem& b) { return Cmp(a.Param, b.Param, Data) < 0; });
  (void)focus;
  (void)focusIndex;
  FSelected.clear();
  FFocus = -1;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i].Marked) FSelected.insert(static_cast<int>(i));
    if (FItems[i].Indent & 0x40000000) {
      FItems[i].Indent &= ~0x40000000;
      FFocus = static_cast<int>(i);
    }
  }
  Changed();
}

LRESULT TListViewWindow::GetItem(LVITEM* It) {
  if (!It || !Valid(It->iItem)) return 0;
  TLvItem data;
  // Sub-items are fetched only for iSubItem > 0. A sub-item past the stored ones reads as empty
  // text and image -1.
  bool sub = It->iSubItem > 0;
  Fetch(It->iItem, data, sub);
  if (It->mask & LVIF_TEXT) {
    String text = !sub ? data.Text : It->iSubItem - 1 < static_cast<int>(data.Sub.size()) ? data.Sub[static_cast<size_t>(It->iSubItem - 1)] : String();
    CopyTextOut(text, It->pszText, static_cast<size_t>(std::max(It->cchTextMax, 0)), true);
  }
  if (It->mask & LVIF_IMAGE)
    It->iImage = !sub ? data.Image : It->iSubItem - 1 < static_cast<int>(data.SubImages.size()) ? data.SubImages[static_cast<size_t>(It->iSubItem - 1)] : -1;
  if (It->mask & LVIF_PARAM) It->lParam = data.Param;
  if (It->mask & LVIF_INDENT) It->iIndent = data.Indent;
  // A stateMask of 0 returns the low 16 bits. OR-ing in data.State adds the state image and
  // overlay bits that an owner-data parent supplies.
  if (It->mask & LVIF_STATE) It->state = (StateOf(It->iItem) | data.State) & (It->stateMask ? It->stateMask : 0xFFFFu);
  return 1;
}

LRESULT TListViewWindow::SetItem(const LVITEM* It) {
  if (!It || !Valid(It->iItem)) return 0;
  // Owner-data items hold nothing here, so only a state change is accepted.
  if (OwnerData()) {
    if (It->mask & LVIF_STATE) return SetState(It->iItem, It->state, It->stateMask) ? 1 : 0;
    return 0;
  }
  TLvItem& item = FItems[static_cast<size_t>(It->iItem)];
  if (It->iSubItem > 0) {
    auto k = static_cast<size_t>(It->iSubItem - 1);
    // The sub-item vectors grow on demand, and new images are -1.
    if (item.Sub.size() <= k) item.Sub.resize(k + 1);
    if (item.SubImages.size() <= k) item.SubImages.resize(k + 1, -1);
    if (It->mask & LVIF_TEXT) item.Sub[k] = It->pszText ? It->pszText : "";
    if (It->mask & LVIF_IMAGE) item.SubImages[k] = It->iImage;
  } else {
    if (It->mask & LVIF_TEXT) item.Text = It->pszText ? It->pszText : "";
    if (It->mask & LVIF_IMAGE) item.Image = It->iImage;
    if (It->mask & LVIF_PARAM) item.Param = It->lParam;
    if (It->mask & LVIF_INDENT) item.Indent = It->iIndent;
    if (It->mask & LVIF_STATE) {
      int index = It->iItem;
      // State goes through SetState so notifications and single selection apply. A veto returns 0.
      if (!SetState(index, It->state, It->stateMask)) return 0;
    }
  }
  InvalidateItem(It->iItem);
  return 1;
}

// ---- columns ------------------------------------------------------------------------------------

int TListViewWindow::InsertColumn(int At, const LVCOLUMN& C) {
  // An out-of-range position is clamped, so a large At appends. Negative widths become 0, and
  // SubItem defaults to the column's position.
  At = std::clamp(At, 0, static_cast<int>(FColumns.size()));
  TLvColumn col;
  if (C.mask & LVCF_TEXT) col.Text = C.pszText ? C.pszText : "";
  if (C.mask & LVCF_WIDTH) col.Width = std::max(C.cx, 0);
  if (C.mask & LVCF_FMT) col.Fmt = C.fmt;
  if (C.mask & LVCF_IMAGE) col.Image = C.iImage;
  col.SubItem = (C.mask & LVCF_SUBITEM) ? C.iSubItem : At;
  FColumns.insert(FColumns.begin() + At, col);
  SyncHeader();
  Changed();
  return At;
}

// Updates existing header items in place and inserts the missing ones. Extra items are deleted
// from the end backwards so the indices stay valid.
void TListViewWindow::SyncHeader() {
  if (!FHeader) return;
  int had = static_cast<int>(SendMessage(FHeader, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
    TLvColumn& c = FColumns[static_cast<size_t>(i)];
    HDITEM h;
    h.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE;
    h.pszText = c.Text.data();
    h.cxy = c.Width;
    int align = (c.Fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? HDF_RIGHT : (c.Fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT;
    // The header shows an image only when the column has LVCFMT_IMAGE and an image index of at
    // least 0.
    h.fmt = align | HDF_STRING | ((c.Fmt & LVCFMT_IMAGE) && c.Image >= 0 ? HDF_IMAGE : 0);
    h.iImage = c.Image;
    SendMessage(FHeader, i < had ? HDM_SETITEM : HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&h));
  }
  for (int i = had - 1; i >= static_cast<int>(FColumns.size()); --i) SendMessage(FHeader, HDM_DELETEITEM, static_cast<WPARAM>(i), 0);
  LayoutHeader();
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT TListViewWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  // HandleCommon gets each message first. Anything it handles does not reach the switch.
  if (HandleCommon(Msg, WParam, LParam, result)) return result;
  switch (Msg) {
    case WM_CREATE:
      // The header is created without WS_VISIBLE, and LayoutHeader shows it only in report view.
      FHeader = CreateWindowEx(0, WC_HEADER, "", DWORD{WS_CHILD} | HDS_BUTTONS | HDS_FULLDRAG, 0, 0, 0, 0, FWnd, nullptr, nullptr, nullptr);
      if (FHeader) SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
      LayoutHeader();
      UpdateScrollBars();
      return 0;
    case WM_DESTROY:
      if (FEditor.Active()) EndEdit(true);
      // Deleting the items while the window still exists lets the parent receive the delete
      // notifications.
      if (!OwnerData() && !FItems.empty()) DeleteAll();
      return 0;
    case WM_STYLECHANGED:
      // A style change may change the view, so the list scrolls back to the top-left.
      SetOrigin(TPoint());
      FOrigin = TPoint();
      LayoutHeader();
      Changed();
      return 0;
    case WM_SIZE:
      LayoutHeader();
      SetOrigin(FOrigin);
      UpdateScrollBars();
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(LParamToPoint(LParam), WParam, Msg == WM_LBUTTONDBLCLK, false); return 0;
    case WM_RBUTTONDOWN: ButtonDown(LParamToPoint(LParam), WParam, false, true); return 0;
    case WM_KEYDOWN: KeyDown(static_cast<WORD>(WParam)); return 0;
    case WM_CHAR: Char(static_cast<char32_t>(WParam)); return 0;
    case WM_MOUSEWHEEL: {
      // Integer division turns deltas below WHEEL_DELTA into 0. A delta of 240 gives 2 notches: 2
      // list columns, or 2 × WheelLines rows up.
      int notches = GET_WHEEL_DELTA_WPARAM(WParam) / WHEEL_DELTA;
      if (View() == LVS_LIST) SetOrigin(TPoint(FOrigin.X - notches * ListColumnWidth(), 0));
      else SetOrigin(TPoint(FOrigin.X, FOrigin.Y - notches * WheelLines() * RowHeight()));
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      bool vert = Msg == WM_VSCROLL;
      WORD code = LOWORD(WParam);
      int line = vert ? RowHeight() : (View() == LVS_LIST ? ListColumnWidth() : 16);
      // A report page leaves one row of overlap. Horizontal pages use the whole width of the item
      // area.
      int page = vert ? std::max(RowHeight(), ItemsArea().Height() - (Report() ? RowHeight() : 0)) : ItemsArea().Width();
      int pos = vert ? FOrigin.Y : FOrigin.X;
      if (!ScrollCodeTarget(FWnd, vert ? SB_VERT : SB_HORZ, code, line, page, 1 << 30, pos)) return 0;
      // The report's vertical bar counts rows.
      if (vert && Report() && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)) pos *= RowHeight();
      SetOrigin(vert ? TPoint(FOrigin.X, pos) : TPoint(pos, FOrigin.Y));
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(LParam);
      if (!hdr || hdr->hwndFrom != FHeader || !FHeader) return 0;
      auto* nm = reinterpret_cast<NMHEADER*>(hdr);
      // A header click is passed on as LVN_COLUMNCLICK for that column, unless LVS_NOSORTHEADER is
      // set.
      if (hdr->code == HDN_ITEMCLICK && !(Style() & LVS_NOSORTHEADER)) {
        NotifyItem(LVN_COLUMNCLICK, -1, 0, 0, 0, nm->iItem);
      } else if (hdr->code == HDN_ITEMCHANGED && nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 &&
                 nm->iItem < static_cast<int>(FColumns.size())) {
        // A width dragged in the header is copied into the column so items lay out to match.
        FColumns[static_cast<size_t>(nm->iItem)].Width = nm->pitem->cxy;
        LayoutHeader();
        Changed();
      }
      // The parent hears of the header too (a column's width changing).
      return SendMessage(GetParent(FWnd), WM_NOTIFY, WParam, LParam);
    }
    default: return HandleListMessage(Msg, WParam, LParam);
  }
}

LRESULT TListViewWindow::HandleListMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // WParam is read as a signed index, so WPARAM(-1) means -1.
  auto index = [&] { return static_cast<int>(static_cast<int64_t>(WParam)); };
  switch (Msg) {
    case LVM_GETITEMCOUNT: return Count();
    case LVM_SETITEMCOUNT:
      // Stored lists only reserve space. The count comes from FItems.
      if (!OwnerData()) {
        FItems.reserve(static_cast<size_t>(std::max(0, index())));
        return 1;
      }
      FCount = std::max(0, index());
      // Selection and focus at or past the new count are dropped: 100 items cut to 50 remove
      // selections 50 to 99.
      for (auto it = FSelected.lower_bound(FCount); it != FSelected.end();) it = FSelected.erase(it);
      if (FFocus >= FCount) FFocus = -1;
      SetOrigin(FOrigin);
      Changed();
      return 1;
    case LVM_INSERTITEM: {
      auto* it = reinterpret_cast<const LVITEM*>(LParam);
      return it ? Insert(*it) : -1;
    }
    case LVM_DELETEITEM: return Delete(index()) ? 1 : 0;
    case LVM_DELETEALLITEMS: DeleteAll(); return 1;
    case LVM_GETITEM: return GetItem(reinterpret_cast<LVITEM*>(LParam));
    case LVM_SETITEM: return SetItem(reinterpret_cast<const LVITEM*>(LParam));
    case LVM_GETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(LParam);
      if (!it) return 0;
      it->iItem = index();
      it->mask = LVIF_TEXT;
      // Returns the length of the text written into the caller's buffer, or 0 when the item is
      // invalid.
      return GetItem(it) ? static_cast<LRESULT>(std::char_traits<char>::length(it->pszText ? it->pszText : "")) : 0;
    }
    case LVM_SETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(LParam);
      if (!it) return 0;
      LVITEM v = *it;
      v.iItem = index();
      v.mask = LVIF_TEXT;
      return SetItem(&v);
    }
    case LVM_GETITEMSTATE: return static_cast<LRESULT>(StateOf(index()) & static_cast<UINT>(LParam));
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEM*>(LParam);
      if (!it) return 0;
      // An index of -1 means all items.
      if (index() == -1) {
        // All items: selecting all is a range, clearing only visits the selected ones.
        if ((it->stateMask & LVIS_SELECTED) && (it->state & LVIS_SELECTED)) SelectRange(0, Count() - 1, false);
        else if (it->stateMask & LVIS_SELECTED) SelectOnly(-1);
        return 1;
      }
      return SetState(index(), it->state, it->stateMask) ? 1 : 0;
    }
    case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(FSelected.size());
    case LVM_GETNEXTITEM: {
      int start = index();
      // The focused item is returned only when it comes after start.
      if (LParam & LVNI_FOCUSED) return Valid(FFocus) && FFocus > start ? FFocus : -1;
      if (LParam & LVNI_SELECTED) {
        // upper_bound gives the first selected item after start, so start -1 finds the first one.
        auto it = FSelected.upper_bound(start);
        return it == FSelected.end() ? -1 : *it;
      }
      // One row up or down is one item in report view and PerRow items in the grid views.
      if (LParam & LVNI_ABOVE) return Valid(start - (Report() ? 1 : PerRow())) ? start - (Report() ? 1 : PerRow()) : -1;
      if (LParam & LVNI_BELOW) return Valid(start + (Report() ? 1 : PerRow())) ? start + (Report() ? 1 : PerRow()) : -1;
      return Valid(start + 1) ? start + 1 : -1;
    }
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r || !Valid(index())) return 0;
      *r = ItemRect(index(), r->Left, nullptr);
      return 1;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r || !Valid(index())) return 0;
      // On input Top holds the sub-item and Left the code. Sub-item 0 falls back to the item's
      // label or bounds.
      int sub = r->Top;
      if (sub <= 0) *r = ItemRect(index(), r->Left == LVIR_LABEL ? LVIR_LABEL : LVIR_BOUNDS, nullptr);
      else *r = SubItemRect(index(), sub);
      return 1;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<TPoint*>(LParam);
      if (!p || !Valid(index())) return 0;
      *p = ItemOrigin(index());
      return 1;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(LParam);
      if (!info) return -1;
      info->iItem = HitTest(info->pt, &info->flags, &info->iSubItem);
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE: EnsureVisible(index(), LParam != 0); return 1;
    // WParam and LParam are pixel offsets, and SetOrigin clamps the result.
    case LVM_SCROLL: SetOrigin(TPoint(FOrigin.X + index(), FOrigin.Y + static_cast<int>(LParam))); return 1;
    case LVM_REDRAWITEMS:
      // The range is clamped to the existing items.
      for (int i = std::max(0, index()); i <= std::min(static_cast<int>(LParam), Count() - 1); ++i) InvalidateItem(i);
      return 1;
    case LVM_UPDATE:
      InvalidateItem(index());
      return 1;
    case LVM_ARRANGE: return 1;
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(FEditor.Handle());
    case LVM_EDITLABEL:
      // A negative index ends any edit and starts none.
      if (index() < 0) {
        EndEdit(true);
        return 0;
      }
      return reinterpret_cast<LRESULT>(StartEdit(index()));
    case LVM_FINDITEM: {
      auto* fi = reinterpret_cast<const LVFINDINFO*>(LParam);
      if (!fi) return -1;
      if (fi->flags & LVFI_PARAM) {
        if (OwnerData()) return -1;
        // The search by Param runs forward from after the index, without wrapping, and only over
        // stored items.
        for (int i = std::max(0, index() + 1); i < Count(); ++i)
          if (FItems[static_cast<size_t>(i)].Param == fi->lParam) return i;
        return -1;
      }
      return Find(index(), fi->psz ? fi->psz : "", fi->flags & LVFI_PARTIAL, fi->flags & LVFI_WRAP);
    }
    case LVM_SORTITEMS: Sort(reinterpret_cast<PFNLVCOMPARE>(LParam), static_cast<LPARAM>(WParam)); return 1;
    case LVM_GETSTRINGWIDTH: return LParam ? TextWidth(reinterpret_cast<const char*>(LParam)) : 0;
    case LVM_GETTOPINDEX: {
      int first = 0, last = -1;
      VisibleRange(first, last);
      return View() == LVS_ICON || View() == LVS_SMALLICON ? (Count() ? first : 0) : first;
    }
    case LVM_GETCOUNTPERPAGE:
      if (Report()) return RowsFit();
      // In list view, the rows per column times the whole columns that fit. The icon views count
      // every item.
      if (View() == LVS_LIST) return RowsPerColumn() * std::max(1, ItemsArea().Width() / std::max(1, ListColumnWidth()));
      return Count();
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<TPoint*>(LParam);
      if (p) *p = FOrigin;
      return 1;
    }
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r) return 0;
      TSize s = ContentSize();
      *r = TRect(-FOrigin.X, -FOrigin.Y, s.cx - FOrigin.X, s.cy - FOrigin.Y);
      return 1;
    }
    case LVM_GETITEMSPACING: {
      // A nonzero WParam asks for small-icon spacing.
      if (WParam) return MAKELONG(static_cast<unsigned>(SmallCellWidth()), static_cast<unsigned>(RowHeight()));
      TSize s = IconSpacing();
      return MAKELONG(static_cast<unsigned>(s.cx), static_cast<unsigned>(s.cy));
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(WParam == LVSIL_NORMAL ? FLarge : WParam == LVSIL_SMALL ? FSmall : FStateImages);
    case LVM_SETIMAGELIST: {
      // Any WParam other than the normal or small list selects the state image list. The previous
      // list is returned.
      HIMAGELIST& slot = WParam == LVSIL_NORMAL ? FLarge : WParam == LVSIL_SMALL ? FSmall : FStateImages;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(LParam);
      // The small list also supplies the header's column images.
      if (FHeader && WParam == LVSIL_SMALL) SendMessage(FHeader, HDM_SETIMAGELIST, 0, LParam);
      LayoutHeader();
      Changed();
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = FExStyle;
      // A mask of 0 changes every bit.
      DWORD mask = WParam ? static_cast<DWORD>(WParam) : ~0u;
      FExStyle = (FExStyle & ~mask) | (static_cast<DWORD>(LParam) & mask);
      // Turning check boxes on gives state image 1 to items that have none.
      if ((FExStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (TLvItem& it : FItems)
          if (!(it.State & LVIS_STATEIMAGEMASK)) it.State |= INDEXTOSTATEIMAGEMASK(1);
      Changed();
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return FExStyle;
    case LVM_INSERTCOLUMN: {
      auto* c = reinterpret_cast<const LVCOLUMN*>(LParam);
      return c ? InsertColumn(index(), *c) : -1;
    }
    case LVM_DELETECOLUMN:
      // An out-of-range column is refused with 0.
      if (index() < 0 || index() >= static_cast<int>(FColumns.size())) return 0;
      FColumns.erase(FColumns.begin() + index());
      SyncHeader();
      Changed();
      return 1;
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
      auto* c = reinterpret_cast<LVCOLUMN*>(LParam);
      if (!c || index() < 0 || index() >= static_cast<int>(FColumns.size())) return 0;
      TLvColumn& col = FColumns[static_cast<size_t>(index())];
      if (Msg == LVM_GETCOLUMN) {
        if (c->mask & LVCF_TEXT) CopyTextOut(col.Text, c->pszText, static_cast<size_t>(std::max(c->cchTextMax, 0)), true);
        if (c->mask & LVCF_WIDTH) c->cx = col.Width;
        if (c->mask & LVCF_FMT) c->fmt = col.Fmt;
        if (c->mask & LVCF_IMAGE) c->iImage = col.Image;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = col.SubItem;
        return 1;
      }
      if (c->mask & LVCF_TEXT) col.Text = c->pszText ? c->pszText : "";
      if (c->mask & LVCF_WIDTH) col.Width = std::max(c->cx, 0);
      if (c->mask & LVCF_FMT) col.Fmt = c->fmt;
      if (c->mask & LVCF_IMAGE) col.Image = c->iImage;
      if (c->mask & LVCF_SUBITEM) col.SubItem = c->iSubItem;
      SyncHeader();
      Changed();
      return 1;
    }
    case LVM_GETCOLUMNWIDTH:
      // List view has one shared column width and ignores the index.
      if (View() == LVS_LIST) return ListColumnWidth();
      return index() >= 0 && index() < static_cast<int>(FColumns.size()) ? FColumns[static_cast<size_t>(index())].Width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (View() == LVS_LIST) {
        // A list column is at least 1 px wide, which keeps the divisions by it safe.
        FListColumnWidth = std::max(1, static_cast<int>(LParam));
      } else if (index() >= 0 && index() < static_cast<int>(FColumns.size())) {
        FColumns[static_cast<size_t>(index())].Width = std::max(0, static_cast<int>(LParam));
        SyncHeader();
      } else {
        return 0;
      }
      Changed();
      return 1;
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(FHeader);
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
      COLORREF& slot = Msg == LVM_SETBKCOLOR ? FBack : Msg == LVM_SETTEXTCOLOR ? FTextColor : FTextBk;
      // The value is converted through TColor before it is stored.
      slot = static_cast<COLORREF>(static_cast<TColor>(LParam));
      Redraw();
      return 1;
    }
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FBack));
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FTextColor));
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FTextBk));
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}

LRESULT ListViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Every message goes to StateWindowProc with TListViewWindow as its type.
  return StateWindowProc<TListViewWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
