// The native list box window ("ListBox") and the list of a combo box ("ComboLBox").
//
// Items are strings with a data value and a byte of the owner's flags, kept in a counted
// sequence (itemsequence.h): an item goes in or out anywhere in logarithmic time, so a sorted
// list filled one string at a time costs n log n.
// Rows are one item height apart (LBS_OWNERDRAWVARIABLE: each item's own height, asked with
// WM_MEASUREITEM when it comes in), in columns of the client's height with LBS_MULTICOLUMN.
// Scrolling is by items (the top index), so painting and hit testing walk only the rows that
// show, whatever the count; a change while the window does not redraw (WM_SETREDRAW off, as
// string lists do between BeginUpdate and EndUpdate) only marks the scroll bars stale.
//
// Selection: one item (the caret is the selection), LBS_MULTIPLESEL (a click or Space toggles
// an item) or LBS_EXTENDEDSEL (a click selects one item, Shift a range from the anchor, Ctrl
// toggles; arrows with Shift extend, with Ctrl move only the caret). A user's change of the
// selection is told with LBN_SELCHANGE (LBS_NOTIFY); messages from code tell nobody.
//
// Painting: the parent's WM_CTLCOLORLISTBOX answer gives the ground and the text colours;
// owner-drawn lists send WM_DRAWITEM for each row that shows (selected, focused, disabled),
// and an empty list with the focus sends one request with index -1 for its focus frame.
//
// In a combo box (class "ComboLBox") the list talks to its combo box (the window that made it):
// notifications, colour queries and item requests go there. While it is dropped down it holds
// the capture: moving over it marks a hot item (the selection stays), a release over an item
// picks it, a press outside it cancels (kComboListPick, kComboListCancel).
#include <algorithm>
#include <vector>

#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/itemsequence.h"
#include "platform/widgets/itemwindow.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

namespace {
// Timer that steps the list while a press drags past an end.
constexpr UINT_PTR kAutoScrollTimer = 1;
// Auto-scroll period: one step every 50 ms.
constexpr UINT kAutoScrollMs = 50;

// One row of the list. Selected is used only in multi-select lists (a single selection lives in
// FSel), and Height only with LBS_OWNERDRAWVARIABLE.
struct TItem {
  String Text;
  LPARAM Data = 0;
  int Height = 0;  // variable heights only
  bool Selected = false;
  uint8_t Flags = 0;
};

// State of one list window, made through StateWindowProc. Handle answers its messages, and FItems
// holds the rows. FTop, FSel, FCaret, FAnchor and FHot are item indexes that Insert and Delete
// keep aligned with the rows.
class TListWindow : public TItemWindow {
public:
  // FOwner is the window named in CREATESTRUCT as parent; for a combo list that is its combo box.
  TListWindow(HWND Wnd, const CREATESTRUCT* Cs) : TItemWindow(Wnd), FOwner(Cs ? Cs->hwndParent : nullptr) {
    FCombo = SameText(GetClassName(Wnd), WC_COMBOLBOX);
    // The bars come and go with the range (which changes the style): remember which are wanted.
    FWantVert = Cs && (Cs->style & WS_VSCROLL);
    FWantHorz = Cs && (Cs->style & WS_HSCROLL);
    // The height starts at the font's. A fixed owner-drawn list replaces it at WM_CREATE with
    // Measure(-1).
    FItemHeight = FontHeight();
  }
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  // ---- what the window is ----
  bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
  bool Variable() const { return Style() & LBS_OWNERDRAWVARIABLE; }
  // Variable heights turn the column layout off, since every column must hold the same number of
  // rows.
  bool MultiColumn() const { return (Style() & LBS_MULTICOLUMN) && !Variable(); }
  // A combo box's list is single-select whatever its style says.
  bool Multi() const { return !FCombo && (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)); }
  bool Extended() const { return !FCombo && (Style() & LBS_EXTENDEDSEL); }
  bool NoSel() const { return Style() & LBS_NOSEL; }
  int Count() const { return static_cast<int>(FItems.size()); }
  bool Valid(int I) const { return I >= 0 && I < Count(); }
  TItem& Item(int I) { return FItems[static_cast<size_t>(I)]; }
  const TItem& Item(int I) const { return FItems[static_cast<size_t>(I)]; }
  // Where notifications, colour queries and item requests go.
  HWND Owner() const { return FCombo ? FOwner : GetParent(FWnd); }
  // A drop-down list is a top-level window (no WS_CHILD) shown while dropped; a simple combo's
  // child list never counts as dropped.
  bool Dropped() const { return FCombo && !(Style() & WS_CHILD) && IsWindowVisible(FWnd); }

  // ---- geometry ----
  int HeightOf(int I) const { return Variable() && Valid(I) ? Item(I).Height : FItemHeight; }
  // Whole rows per column, at least 1: a client 100 high with rows 13 high gives 7.
  int Rows() const { return std::max(1, Client().Height() / std::max(1, FItemHeight)); }
  // The width set by LB_SETCOLUMNWIDTH, or the client width while it is 0.
  int ColumnWidth() const { return FColumnWidth > 0 ? FColumnWidth : std::max(1, Client().Width()); }
  // Items that show whole from the top index on (at least one).
  int PageItems() const;
  int MaxTop() const;
  TRect ItemRect(int I) const;
  int ItemAt(TPoint P, bool* Outside) const;
  // The last item that shows (whole or in part), or Top - 1.
  int LastShown() const;

  // ---- scrolling ----
  void SetTop(int Top);
  void EnsureVisible(int I);
  void UpdateScrollBars() override;
  void VScroll(int Code);
  void HScroll(int Code);

  // ---- items ----
  int Insert(int At, const char* Text, bool Sorted);
  bool Delete(int I);
  void Reset();
  int Find(int After, std::string_view Text, bool Exact) const;
  void Measure(int I);

  // ---- selection ----
  bool IsSel(int I) const { return Valid(I) && (Multi() ? Item(I).Selected : I == FSel); }
  // Sets one item's selection; true when it changed.
  bool SetItemSel(int I, bool On);
  // Selects [A, B] (either order) and, with Exclusive, nothing else; true when anything changed.
  bool SelectRange(int A, int B, bool Exclusive);
  bool SetSingle(int I);
  void SetCaret(int I, bool Scroll);
  void Notify(WORD Code);
  // The user moved to I with these keys (arrows, Page, Home/End, type-ahead, a press).
  void UserMoveTo(int I, bool Shift, bool Ctrl);

  // ---- input ----
  void ButtonDown(TPoint P, WPARAM Keys, bool Double);
  void MouseMove(TPoint P, WPARAM Keys);
  void ButtonUp(TPoint P);
  void KeyDown(WORD Key);
  void Char(char32_t C);
  void Wheel(int Delta);
  // A drag that is out of the list (Out) starts scrolling on the clock, one back in stops it;
  // true while out.
  bool DragOut(bool Out);
  void AutoScroll();

  // ---- painting ----
  HBRUSH QueryColors(HDC DC);
  void Paint(HDC DC) override;
  void PaintItem(HDC DC, int I, const TRect& R, HBRUSH Ground);
  void InvalidateItem(int I);
  void FocusChanged() override;
  void FontChanged(bool Repaint) override;

  HWND FOwner;
  bool FCombo = false;
  TItemSequence<TItem> FItems;
  int FItemHeight = 13;
  int FColumnWidth = 0;
  int FTop = 0;
  int FSel = -1;     // single selection
  int FCaret = -1;   // the focused item
  int FAnchor = -1;  // where Shift ranges start
  int FHot = -1;     // the item under the pointer while dropped down
  int FHExtent = 0, FHOffset = 0;
  bool FWantVert = false, FWantHorz = false;
  bool FScrollStale = false;
  bool FTracking = false;   // a press holds the capture
  bool FDragOut = false;    // the pointer left the list while pressed (auto-scroll)
  TPoint FLastPoint;
};

// ---- geometry -----------------------------------------------------------------------------------

int TListWindow::PageItems() const {
  // Rows times whole columns shown: 7 rows and a client 300 wide with 100-wide columns gives 21.
  if (MultiColumn()) return Rows() * std::max(1, Client().Width() / ColumnWidth());
  int h = Client().Height();
  if (!Variable()) return std::max(1, h / std::max(1, FItemHeight));
  int n = 0, y = 0;
  // Variable heights: add rows from the top until one would cross the bottom; that one is not
  // counted.
  for (int i = FTop; i < Count(); ++i) {
    y += HeightOf(i);
    if (y > h) break;
    ++n;
  }
  return std::max(1, n);
}

int TListWindow::MaxTop() const {
  if (Count() == 0) return 0;
  if (MultiColumn()) {
    int rows = Rows();
    // Columns needed, rounded up: 20 items in 7 rows need 3. With 2 shown, the highest top is 7,
    // which always starts a column.
    int columns = (Count() + rows - 1) / rows;
    int shown = std::max(1, Client().Width() / ColumnWidth());
    return std::max(0, columns - shown) * rows;
  }
  int h = Client().Height();
  // Fixed heights: 20 items with 7 whole rows shown give a highest top of 13.
  if (!Variable()) return std::max(0, Count() - std::max(1, h / std::max(1, FItemHeight)));
  // The first item from which everything to the end fits.
  int y = 0, i = Count() - 1;
  // Adding from the last item up, i stops on the first item that no longer fits, so i + 1 is the
  // top. When everything fits, i ends at -1 and the top is 0.
  for (; i >= 0; --i) {
    y += HeightOf(i);
    if (y > h) break;
  }
  return std::min(Count() - 1, i + 1);
}

TRect TListWindow::ItemRect(int I) const {
  TRect c = Client();
  if (MultiColumn()) {
    int rows = Rows(), w = ColumnWidth();
    // The column counts from the top's column. With 7 rows, FTop 7 and I 10: column 0, row 3.
    int col = (I / rows) - (FTop / rows), row = I % rows;
    return TRect(col * w, row * FItemHeight, col * w + w, row * FItemHeight + FItemHeight);
  }
  int y = 0;
  if (!Variable()) {
    // Items above the top get negative positions, so callers can place rows out of view.
    y = (I - FTop) * FItemHeight;
  } else if (I >= FTop) {
    for (int k = FTop; k < I; ++k) y += HeightOf(k);
  } else {
    // An item above the top sits the sum of the heights between it and the top above 0.
    for (int k = I; k < FTop; ++k) y -= HeightOf(k);
  }
  // The row is as wide as the horizontal extent and shifted left by the scroll offset, so wide
  // text scrolls.
  int width = std::max(c.Width(), FHExtent);
  return TRect(-FHOffset, y, width - FHOffset, y + HeightOf(I));
}

int TListWindow::LastShown() const {
  TRect c = Client();
  if (MultiColumn()) {
    // A partly shown column counts: a client 250 wide with 100-wide columns shows 3.
    int columns = (c.Width() + ColumnWidth() - 1) / ColumnWidth();
    return std::min(Count() - 1, FTop + columns * Rows() - 1);
  }
  if (!Variable()) {
    // A partly shown row counts, unlike in PageItems.
    int rows = (c.Height() + FItemHeight - 1) / std::max(1, FItemHeight);
    return std::min(Count() - 1, FTop + rows - 1);
  }
  int y = 0, i = FTop;
  // The loop stops after the row that reaches the bottom, so i - 1 is the last shown. It is FTop -
  // 1 when no row shows.
  for (; i < Count() && y < c.Height(); ++i) y += HeightOf(i);
  return i - 1;
}

int TListWindow::ItemAt(TPoint P, bool* Outside) const {
  TRect c = Client();
  bool outside = !c.Contains(P);
  int found = -1;
  if (Count() > 0) {
    if (MultiColumn()) {
      int rows = Rows();
      // Points left of the client fall in the first column, and the row is kept inside the column.
      int col = std::max(0, P.X) / ColumnWidth();
      int row = std::clamp(P.Y / std::max(1, FItemHeight), 0, rows - 1);
      found = FTop + col * rows + row;
    } else if (!Variable()) {
      // Floor division for points above the client: Y -1 or -13 with 13-pixel rows gives FTop - 1,
      // and Y -14 gives FTop - 2.
      found = FTop + (P.Y < 0 ? -1 - (-P.Y - 1) / FItemHeight : P.Y / FItemHeight);
    } else if (P.Y < 0) {
      // With variable heights, any point above the client maps to the item just above the top.
      found = FTop - 1;
    } else {
      int y = 0;
      found = FTop;
      while (found < Count() && y + HeightOf(found) <= P.Y) y += HeightOf(found++);
    }
    // A point past the last item counts as outside, then snaps to the nearest valid item. found
    // stays -1 only for an empty list.
    if (found >= Count()) outside = true;
    found = std::clamp(found, 0, Count() - 1);
  }
  if (Outside) *Outside = outside || found < 0;
  return found;
}

// ---- scrolling ----------------------------------------------------------------------------------

void TListWindow::SetTop(int Top) {
  Top = std::clamp(Top, 0, MaxTop());
  // In columns the top is rounded down to the start of its column.
  if (MultiColumn()) Top -= Top % Rows();
  if (Top == FTop) return;
  FTop = Top;
  // The whole client is repainted and the bars follow the new top.
  Redraw();
  UpdateScrollBars();
}

void TListWindow::EnsureVisible(int I) {
  if (!Valid(I)) return;
  if (I < FTop) {
    // An item above the view becomes the top; in columns, the top becomes the start of its column.
    SetTop(MultiColumn() ? I - I % Rows() : I);
    return;
  }
  if (MultiColumn()) {
    int rows = Rows(), shown = std::max(1, Client().Width() / ColumnWidth());
    int col = I / rows, first = FTop / rows;
    // The item's column becomes the last one shown: column 5 with 2 shown and 7 rows gives top 28.
    if (col >= first + shown) SetTop((col - shown + 1) * rows);
    return;
  }
  // Scroll down until the item's bottom is inside.
  int h = Client().Height();
  if (!Variable()) {
    int fit = std::max(1, h / std::max(1, FItemHeight));
    // The item goes to the bottom row: with 7 rows fitting, item 10 gives top 4.
    if (I >= FTop + fit) SetTop(I - fit + 1);
    return;
  }
  int y = 0;
  for (int k = FTop; k <= I; ++k) y += HeightOf(k);
  int top = FTop;
  while (y > h && top < I) y -= HeightOf(top++);
  SetTop(top);
}

void TListWindow::UpdateScrollBars() {
  // While the window does not redraw, the bars are only marked stale, and Paint brings them up to
  // date.
  if (!FRedraw) {
    FScrollStale = true;
    return;
  }
  // A bar appearing or disappearing changes the client size and can bring the window back here;
  // FUpdatingBars stops that nested pass.
  if (FUpdatingBars) return;
  FUpdatingBars = true;
  FScrollStale = false;
  // Count or size may have changed since the top was set, so it is clamped again.
  FTop = std::clamp(FTop, 0, MaxTop());
  SCROLLINFO si;
  // With LBS_DISABLENOSCROLL the bars are kept but disabled when there is nothing to scroll.
  si.fMask = SIF_ALL | ((Style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0u);
  if (MultiColumn()) {
    int rows = Rows();
    si.nMin = 0;
    // The range is in columns: 20 items in 7 rows give nMax 2. The page is the whole columns
    // shown, and the position is the top's column.
    si.nMax = std::max(0, (Count() + rows - 1) / rows - 1);
    si.nPage = static_cast<UINT>(std::max(1, Client().Width() / ColumnWidth()));
    si.nPos = FTop / rows;
    // A bar is only fed when the window was created with it (FWantHorz, FWantVert).
    if (FWantHorz) SetScrollInfo(FWnd, SB_HORZ, &si, true);
  } else {
    si.nMin = 0;
    si.nMax = std::max(0, Count() - 1);
    // An empty list still gets a page of 1.
    si.nPage = static_cast<UINT>(Count() == 0 ? 1 : PageItems());
    si.nPos = FTop;
    if (FWantVert) SetScrollInfo(FWnd, SB_VERT, &si, true);
    SCROLLINFO h;
    h.fMask = SIF_ALL;
    h.nMin = 0;
    // The horizontal range is in pixels, from LB_SETHORIZONTALEXTENT. The offset is clamped so the
    // end of the extent meets the right edge: extent 500 and client 200 allow at most 300, and
    // extent 0 gives 0.
    h.nMax = std::max(0, FHExtent - 1);
    h.nPage = static_cast<UINT>(std::max(1, Client().Width()));
    FHOffset = std::clamp(FHOffset, 0, std::max(0, FHExtent - Client().Width()));
    h.nPos = FHOffset;
    if (FWantHorz) SetScrollInfo(FWnd, SB_HORZ, &h, true);
  }
  FUpdatingBars = false;
}

void TListWindow::VScroll(int Code) {
  if (Code == SB_ENDSCROLL) {
    // A drop-down list lent the capture to its scroll bar: take it back.
    if (Dropped() && GetCapture() != FWnd) SetCapture(FWnd);
    return;
  }
  int top = FTop;
  // A line is one item. A page is the items shown minus one, so one row stays in view across the
  // jump.
  if (ScrollCodeTarget(FWnd, SB_VERT, static_cast<WORD>(Code), 1, std::max(1, PageItems() - 1), MaxTop(), top)) SetTop(top);
}

void TListWindow::HScroll(int Code) {
  if (MultiColumn()) {
    // Column by column.
    int rows = Rows(), shown = std::max(1, Client().Width() / ColumnWidth());
    int column = FTop / rows;
    // In columns the bar moves whole columns: a page is the columns shown, and the highest column
    // is MaxTop / rows.
    if (ScrollCodeTarget(FWnd, SB_HORZ, static_cast<WORD>(Code), 1, shown, MaxTop() / rows, column)) SetTop(column * rows);
    return;
  }
  int w = Client().Width(), old = FHOffset;
  // Pixel scrolling in steps of 8, a client width per page. The result is clamped here, and the
  // view repaints only when the offset changed.
  ScrollCodeTarget(FWnd, SB_HORZ, static_cast<WORD>(Code), 8, w, FHExtent, FHOffset);
  FHOffset = std::clamp(FHOffset, 0, std::max(0, FHExtent - w));
  if (FHOffset != old) {
    Redraw();
    UpdateScrollBars();
  }
}

// ---- items --------------------------------------------------------------------------------------

void TListWindow::Measure(int I) {
  // The current height goes in as the default answer. Index -1 asks for the height shared by all
  // rows.
  MEASUREITEMSTRUCT mi;
  mi.CtlType = ODT_LISTBOX;
  mi.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
  mi.itemID = static_cast<UINT>(I);
  mi.itemWidth = static_cast<UINT>(Client().Width());
  mi.itemHeight = static_cast<UINT>(FItemHeight);
  mi.itemData = Valid(I) ? static_cast<ULONG_PTR>(Item(I).Data) : 0;
  HWND owner = Owner();
  if (owner) SendMessage(owner, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  // The owner's handler may destroy the list window; nothing more is done on this object then.
  if (!IsWindow(FWnd)) return;
  // Answers are kept within 1 .. 32767, so a zero or huge height cannot break the layout
  // arithmetic.
  int h = std::clamp(static_cast<int>(mi.itemHeight), 1, 32767);
  if (I < 0 || !Variable()) FItemHeight = h;
  else if (Valid(I)) Item(I).Height = h;
}

int TListWindow::Insert(int At, const char* Text, bool Sorted) {
  TItem item;
  item.Text = Text ? Text : "";
  // Every item starts with the shared height; Measure replaces it in variable-height lists.
  item.Height = FItemHeight;
  if (Sorted) {
    // After the equal ones: equal texts keep the order they came in.
    At = static_cast<int>(FItems.UpperBound(item.Text, [](const String& s, const TItem& it) { return CompareText(s, it.Text) < 0; }));
  } else if (At < 0 || At > Count()) {
    // Negative indexes append; an index past the end gives LB_ERR.
    if (At != -1 && At > Count()) return LB_ERR;
    At = Count();
  }
  FItems.insert(static_cast<size_t>(At), std::move(item));
  // Indexes behind it move along.
  auto shift = [At](int& i) {
    if (i >= At) ++i;
  };
  shift(FSel);
  shift(FCaret);
  shift(FAnchor);
  if (FHot >= At) FHot = -1;
  // Inserting above the top moves the top too, so the same rows stay in view.
  if (At < FTop) ++FTop;
  if (Variable()) {
    Measure(At);
    // Measuring may destroy the window; LB_ERR is returned then.
    if (!IsWindow(FWnd)) return LB_ERR;
  }
  // Inserts below the first hidden row leave the view unchanged, so no repaint is needed. Nothing
  // repaints while redraw is off.
  if (FRedraw && At <= LastShown() + 1) InvalidateRect(FWnd, nullptr, true);
  UpdateScrollBars();
  return At;
}

bool TListWindow::Delete(int I) {
  if (!Valid(I)) return false;
  FItems.erase(static_cast<size_t>(I));
  auto shift = [I](int& i) {
    // Selection and anchor on the deleted item are cleared; those behind it move up one.
    if (i == I) i = -1;
    else if (i > I) --i;
  };
  shift(FSel);
  // A caret on the deleted item stays on the item that moves into its place, or on the new last
  // item. Example: caret 4 of 5, delete 4, caret 3.
  if (FCaret > I || (FCaret == I && FCaret >= Count())) --FCaret;
  if (FCaret >= Count()) FCaret = Count() - 1;
  shift(FAnchor);
  FHot = -1;
  if (I < FTop) --FTop;
  // Deleting near the end can leave the top past its highest value, so it is clamped.
  FTop = std::clamp(FTop, 0, MaxTop());
  if (FRedraw && I <= LastShown() + 1) InvalidateRect(FWnd, nullptr, true);
  UpdateScrollBars();
  return true;
}

void TListWindow::Reset() {
  // Empties the list and resets every index and the horizontal offset.
  FItems.clear();
  FTop = 0;
  FSel = FCaret = FAnchor = FHot = -1;
  FHOffset = 0;
  Redraw();
  UpdateScrollBars();
}

int TListWindow::Find(int After, std::string_view Text, bool Exact) const {
  int n = Count();
  if (n == 0) return LB_ERR;
  // The search starts after After and wraps around, checking every item once. With 5 items and
  // After 3, the order is 4, 0, 1, 2, 3. An out-of-range After starts at 0.
  int start = (After < 0 || After >= n) ? 0 : After + 1;
  for (int k = 0; k < n; ++k) {
    int i = (start + k) % n;
    const String& s = Item(i).Text;
    // Exact compares whole texts with SameText; otherwise an item matches when it is at least as
    // long and StartsText accepts Text as its start.
    if (Exact ? SameText(s, Text) : (s.size() >= Text.size() && StartsText(Text, s))) return i;
  }
  return LB_ERR;
}

// ---- selection ----------------------------------------------------------------------------------

void TListWindow::InvalidateItem(int I) {
  // Nothing is invalidated while redraw is off, for invalid indexes, or for rows outside the
  // client.
  if (!FRedraw || !Valid(I)) return;
  TRect r = ItemRect(I);
  if (r.IntersectsWith(Client())) InvalidateRect(FWnd, &r, true);
}

bool TListWindow::SetItemSel(int I, bool On) {
  // LBS_NOSEL refuses every selection change.
  if (!Valid(I) || NoSel()) return false;
  if (!Multi()) {
    // Single selection: turning off an item that is not the selected one changes nothing. A new
    // selection repaints both the old and the new row.
    if ((FSel == I) == On) return false;
    int old = FSel;
    FSel = On ? I : -1;
    InvalidateItem(old);
    InvalidateItem(I);
    return true;
  }
  TItem& it = Item(I);
  if (it.Selected == On) return false;
  it.Selected = On;
  InvalidateItem(I);
  return true;
}

bool TListWindow::SelectRange(int A, int B, bool Exclusive) {
  if (!Multi() || Count() == 0) return false;
  if (A > B) std::swap(A, B);
  A = std::max(A, 0);
  B = std::min(B, Count() - 1);
  bool changed = false;
  if (Exclusive) {
    // Only the selected items outside the range change: walk the list once.
    for (int i = 0; i < Count(); ++i)
      if (Item(i).Selected && (i < A || i > B)) changed |= SetItemSel(i, false);
  }
  // changed gathers whether any item really changed, so LBN_SELCHANGE is only sent when one did.
  for (int i = A; i <= B; ++i) changed |= SetItemSel(i, true);
  return changed;
}

bool TListWindow::SetSingle(int I) {
  // In a multi-select list a single selection means the range [I, I], with everything else
  // cleared.
  if (Multi()) return SelectRange(I, I, true);
  if (FSel == I) return false;
  int old = FSel;
  // An invalid index, or LBS_NOSEL, clears the single selection.
  FSel = Valid(I) && !NoSel() ? I : -1;
  InvalidateItem(old);
  InvalidateItem(FSel);
  return old != FSel;
}

void TListWindow::SetCaret(int I, bool Scroll) {
  if (!Valid(I)) I = -1;
  if (I != FCaret) {
    int old = FCaret;
    FCaret = I;
    // The rows repaint when the focus frame shows, and in owner-drawn lists whatever the focus.
    if (FFocused || OwnerDraw()) {
      InvalidateItem(old);
      InvalidateItem(I);
    }
  }
  // Scrolling happens even when the caret did not move.
  if (Scroll && I >= 0) EnsureVisible(I);
}

void TListWindow::Notify(WORD Code) {
  // A combo list notifies its combo box in every case; a plain list only with LBS_NOTIFY. The code
  // goes in the high word of WParam, as TCustomListBox::CNCommand reads it.
  if (!FCombo && !(Style() & LBS_NOTIFY)) return;
  HWND owner = Owner();
  if (owner) SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(FWnd)), Code), reinterpret_cast<LPARAM>(FWnd));
}

void TListWindow::UserMoveTo(int I, bool Shift, bool Ctrl) {
  if (!Valid(I)) return;
  bool changed = false;
  // Single selection: the item moved to becomes the selection.
  if (!Multi()) {
    changed = SetSingle(I);
  } else if (Extended()) {
    if (Shift) {
      if (!Valid(FAnchor)) FAnchor = FCaret >= 0 ? FCaret : I;
      changed = SelectRange(FAnchor, I, !Ctrl);
    } else if (!Ctrl) {
      changed = SelectRange(I, I, true);
      FAnchor = I;
    }
  }
  SetCaret(I, true);
  if (changed) Notify(LBN_SELCHANGE);
}

// ---- input --------------------------------------------------------------------------------------

void TListWindow::ButtonDown(TPoint P, WPARAM Keys, bool Double) {
  if (FCombo) {
    // A drop-down list sees presses anywhere while it holds the capture.
    if (Dropped()) {
      TRect outer;
      GetWindowRect(FWnd, &outer);
      TPoint screen = P;
      ClientToScreen(FWnd, &screen);
      // A press outside the popup cancels the drop-down; the combo box gets the screen point.
      if (!outer.Contains(screen)) {
        SendMessage(FOwner, kComboListCancel, 0, PointToLParam(screen));
        return;
      }
      // The press is on the list's non-client area. The capture is released so the default
      // non-client handling tracks the bar; VScroll takes the capture back at SB_ENDSCROLL.
      if (!Client().Contains(P)) {
        // The list's own scroll bar: the window layer tracks it; the capture comes back at its end.
        ReleaseCapture();
        LRESULT hit = SendMessage(FWnd, WM_NCHITTEST, 0, PointToLParam(screen));
        DefWindowProc(FWnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), PointToLParam(screen));
        return;
      }
    }
    // In a dropped list the press only marks the item under it as hot; ButtonUp picks it.
    bool outside = false;
    int i = ItemAt(P, &outside);
    FTracking = true;
    if (!outside) {
      FHot = i;
      InvalidateItem(i);
    }
    if (!Dropped()) {
      // The list of a simple combo box: a press selects at once.
      SetCapture(FWnd);
      if (!outside) UserMoveTo(i, false, false);
    }
    return;
  }
  if (!FFocused) {
    // Taking the focus runs the focus handlers and notifications, which may destroy the window.
    SetFocus(FWnd);
    if (!IsWindow(FWnd)) return;
  }
  bool outside = false;
  int i = ItemAt(P, &outside);
  FTracking = true;
  FDragOut = false;
  // The capture is taken even on an empty spot, so a drag can still select and auto-scroll.
  SetCapture(FWnd);
  if (outside || !Valid(i)) return;
  bool shift = Keys & MK_SHIFT, ctrl = Keys & MK_CONTROL;
  bool changed = false;
  if (!Multi()) {
    changed = SetSingle(i);
  } else if (!Extended()) {
    // LBS_MULTIPLESEL: a click toggles the item and anchors there.
    changed = SetItemSel(i, !IsSel(i));
    FAnchor = i;
  } else if (shift) {
    if (!Valid(FAnchor)) FAnchor = i;
    // Shift: a range from the anchor; with Ctrl it is added to the selection, else it replaces it.
    changed = SelectRange(FAnchor, i, !ctrl);
  } else if (ctrl) {
    changed = SetItemSel(i, !IsSel(i));
    FAnchor = i;
  } else {
    // A plain click selects only this item and anchors there.
    changed = SelectRange(i, i, true);
    FAnchor = i;
  }
  SetCaret(i, true);
  if (changed) Notify(LBN_SELCHANGE);
  // The LBN_SELCHANGE handler may destroy the window, so the window is checked before LBN_DBLCLK
  // is sent.
  if (Double && IsWindow(FWnd)) Notify(LBN_DBLCLK);
}

void TListWindow::MouseMove(TPoint P, WPARAM Keys) {
  // The last pointer position tells AutoScroll which way to step.
  FLastPoint = P;
  if (FCombo) {
    // A combo list follows the pointer only while dropped or while a simple combo's press is
    // tracked.
    if (!Dropped() && !FTracking) return;
    bool outside = false;
    int i = ItemAt(P, &outside);
    TRect c = Client();
    bool vertOut = P.Y < 0 || P.Y >= c.Height();
    // Auto-scroll in a combo list only comes from a vertical exit with the left button down during
    // a tracked press.
    if (DragOut(vertOut && (Keys & MK_LBUTTON) && FTracking)) return;
    // The hot item follows the pointer over rows inside the client. In a simple combo with a
    // press, the selection follows too.
    if (!outside && i != FHot && c.Contains(P)) {
      int old = FHot;
      FHot = i;
      InvalidateItem(old);
      InvalidateItem(i);
      if (!Dropped() && FTracking) UserMoveTo(i, false, false);
    }
    return;
  }
  // A plain list follows the pointer only during its own press that still holds the capture.
  if (!FTracking || GetCapture() != FWnd) return;
  TRect c = Client();
  // Out means past an end along the scroll direction: sideways for columns, up or down otherwise.
  bool out = MultiColumn() ? (P.X < 0 || P.X >= c.Width()) : (P.Y < 0 || P.Y >= c.Height());
  if (DragOut(out)) return;
  bool outside = false;
  int i = ItemAt(P, &outside);
  // Nothing happens while the pointer stays on the caret's row.
  if (!Valid(i) || i == FCaret) return;
  if (!Multi()) {
    bool changed = SetSingle(i);
    SetCaret(i, true);
    if (changed) Notify(LBN_SELCHANGE);
  } else if (Extended()) {
    // An extended list extends from the anchor as a Shift move would, with Ctrl keeping the rest
    // of the selection. An LBS_MULTIPLESEL drag changes nothing.
    UserMoveTo(i, true, (Keys & MK_CONTROL) != 0);
  }
}

bool TListWindow::DragOut(bool Out) {
  // Dragging past an end scrolls on the clock until the pointer comes back.
  if (Out) {
    // The timer starts on the first exit only. While outside, true keeps MouseMove from hit
    // testing.
    if (!FDragOut) SetTimer(FWnd, kAutoScrollTimer, kAutoScrollMs, nullptr);
    FDragOut = true;
    return true;
  }
  if (FDragOut) {
    KillTimer(FWnd, kAutoScrollTimer);
    FDragOut = false;
  }
  return false;
}

void TListWindow::AutoScroll() {
  // A tick after the press or the exit has ended stops the timer.
  if (!FDragOut || !FTracking) {
    KillTimer(FWnd, kAutoScrollTimer);
    return;
  }
  TRect c = Client();
  // A last point before the first row (or column) steps back; any other point steps forward. In
  // columns a step is one column.
  bool before = MultiColumn() ? FLastPoint.X < 0 : FLastPoint.Y < 0;
  int step = MultiColumn() ? Rows() : 1;
  if (FCombo) {
    // A dropped combo list scrolls one item, and the item that comes in at that edge becomes hot.
    // SetTop clamps at the ends.
    SetTop(FTop + (before ? -1 : 1));
    int i = before ? FTop : std::min(Count() - 1, LastShown());
    if (Valid(i) && i != FHot) {
      int old = FHot;
      FHot = i;
      InvalidateItem(old);
      InvalidateItem(i);
    }
    return;
  }
  // A plain list moves the caret one step, clamped to the items, and the selection follows as
  // during a drag. SetCaret scrolls the view along.
  int target = std::clamp(FCaret + (before ? -step : step), 0, Count() - 1);
  (void)c;
  if (!Multi()) {
    bool changed = SetSingle(target);
    SetCaret(target, true);
    if (changed) Notify(LBN_SELCHANGE);
  } else if (Extended()) {
    UserMoveTo(target, true, false);
  } else {
    // LBS_MULTIPLESEL: only the caret moves.
    SetCaret(target, true);
  }
}

void TListWindow::ButtonUp(TPoint P) {
  bool wasTracking = FTracking;
  // Tracking ends before anything is sent, so the capture change that follows does not act on it
  // again.
  FTracking = false;
  if (FDragOut) {
    KillTimer(FWnd, kAutoScrollTimer);
    FDragOut = false;
  }
  if (FCombo) {
    if (Dropped()) {
      bool outside = false;
      int i = ItemAt(P, &outside);
      // The combo box picks only when this press was tracked and the release lands on a row inside
      // the client. Otherwise the list takes the capture back, so it keeps seeing presses while
      // dropped.
      if (wasTracking && !outside && Client().Contains(P)) SendMessage(FOwner, kComboListPick, static_cast<WPARAM>(i), 0);
      else if (IsWindow(FWnd) && Dropped() && GetCapture() != FWnd) SetCapture(FWnd);
      return;
    }
    // A simple combo's list gives up the capture it took on the press.
    if (GetCapture() == FWnd) ReleaseCapture();
    return;
  }
  if (GetCapture() == FWnd) ReleaseCapture();
}

void TListWindow::KeyDown(WORD Key) {
  if (Count() == 0) return;
  // GetKeyState gives the modifiers as they were when this key message was queued.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // A single selection moves from the selected item (the first arrow selects the first item).
  int caret = Multi() ? FCaret : FSel;
  // In a dropped combo, keys move on from the hot item.
  if (FCombo && FHot >= 0 && Dropped()) caret = FHot;
  // Left and Right step a column in columns; in a single column they step one item, like Up and
  // Down.
  int rows = MultiColumn() ? Rows() : 1;
  // In a single column a page keeps one row of overlap: with 7 rows shown, Page Down moves 6
  // items.
  int page = std::max(1, PageItems() - (MultiColumn() ? 0 : 1));
  int target = caret;
  switch (Key) {
    // With no current item, the first movement key lands on item 0.
    case VK_UP: target = caret < 0 ? 0 : caret - 1; break;
    case VK_DOWN: target = caret < 0 ? 0 : caret + 1; break;
    case VK_LEFT: target = caret < 0 ? 0 : caret - rows; break;
    case VK_RIGHT: target = caret < 0 ? 0 : caret + rows; break;
    case VK_PRIOR: target = caret < 0 ? 0 : caret - page; break;
    case VK_NEXT: target = caret < 0 ? 0 : caret + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_SPACE:
      // Space toggles the caret's item in LBS_MULTIPLESEL lists, or with Ctrl in extended lists.
      // The item becomes the anchor.
      if (Multi() && Valid(FCaret) && (!Extended() || ctrl)) {
        bool changed = SetItemSel(FCaret, !IsSel(FCaret));
        FAnchor = FCaret;
        if (changed) Notify(LBN_SELCHANGE);
      }
      return;
    default: return;
  }
  target = std::clamp(target, 0, Count() - 1);
  // A key drops the hot highlight, so the selection shows again.
  if (FCombo && FHot >= 0) {
    int old = FHot;
    FHot = -1;
    InvalidateItem(old);
  }
  // LBS_MULTIPLESEL: keys move the caret only; Space selects.
  if (Multi() && !Extended()) {
    SetCaret(target, true);
    return;
  }
  // In a single-select list, a move onto the item already selected only keeps it in view; there is
  // nothing to notify.
  if (target == caret && IsSel(target) && !Multi()) {
    SetCaret(target, true);
    return;
  }
  // Shift and Ctrl only count in extended lists.
  UserMoveTo(target, shift && Extended(), ctrl && Extended());
}

void TListWindow::Char(char32_t C) {
  // Control characters do not search.
  if (C < 32 || Count() == 0) return;
  String ch = utf8::Encode(C);
  // Add puts C into the type-ahead search; its result decides below where the search starts.
  bool fresh = FTypeAhead.Add(C);
  const String& search = FTypeAhead.Search;
  // The same letter again steps through the items that start with it.
  bool repeated = utf8::Length(search) > 1;
  for (size_t i = 0; i < search.size() && repeated; i += utf8::CharBytes(search, i))
    repeated = search.compare(i, ch.size(), ch) == 0;
  // Searching starts from the hot item in a dropped combo, else from the caret, else from the
  // selection.
  int caret = FCombo && Dropped() && FHot >= 0 ? FHot : (FCaret >= 0 ? FCaret : FSel);
  // A new search starts after the current item. A growing search starts at the current item itself
  // (caret - 1), so "Ap" stays on "Apple" after "A" found it.
  int found = repeated ? Find(caret, ch, false) : Find(fresh ? caret : caret - 1, search, false);
  if (found == LB_ERR) return;
  if (FCombo && FHot >= 0) {
    int old = FHot;
    FHot = -1;
    InvalidateItem(old);
  }
  // LBS_MULTIPLESEL: a match moves only the caret.
  if (Multi() && !Extended()) SetCaret(found, true);
  else UserMoveTo(found, false, false);
}

void TListWindow::Wheel(int Delta) {
  int step = WheelLines();
  // A partial wheel delta still counts as one notch.
  int notches = Delta / WHEEL_DELTA;
  if (notches == 0) notches = Delta > 0 ? 1 : Delta < 0 ? -1 : 0;
  // In columns each notch moves one column. Otherwise it moves WheelLines items, at most a page.
  // Example: 3 lines with 7 rows shown move 3 items per notch, and upward for positive deltas.
  if (MultiColumn()) SetTop(FTop - notches * Rows());
  else SetTop(FTop - notches * std::min(step, std::max(1, PageItems())));
}

// ---- painting -----------------------------------------------------------------------------------

HBRUSH TListWindow::QueryColors(HDC DC) {
  // System colours go on the context first; the owner's WM_CTLCOLORLISTBOX answer may change them
  // and returns the ground brush.
  SetTextColor(DC, GetSysColor(IsWindowEnabled(FWnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(DC, GetSysColor(COLOR_WINDOW));
  HWND owner = Owner();
  HBRUSH b = owner ? reinterpret_cast<HBRUSH>(SendMessage(owner, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(DC),
                                                         reinterpret_cast<LPARAM>(FWnd)))
                   : nullptr;
  // Without a brush from the owner, the window colour is the ground.
  return b ? b : GetSysColorBrush(COLOR_WINDOW);
}

void TListWindow::PaintItem(HDC DC, int I, const TRect& R, HBRUSH Ground) {
  bool enabled = IsWindowEnabled(FWnd);
  // In a dropped combo with a hot item, the hot item is drawn selected in place of the selection.
  bool selected = FCombo && FHot >= 0 ? I == FHot : IsSel(I);
  // The focus frame goes only on the caret, and only while the list has the focus.
  bool focusItem = I == FCaret && FFocused;
  if (OwnerDraw()) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
    dis.itemID = static_cast<UINT>(I);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0u) | (focusItem ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
    dis.hwndItem = FWnd;
    dis.hDC = DC;
    dis.rcItem = R;
    dis.itemData = Valid(I) ? static_cast<ULONG_PTR>(Item(I).Data) : 0;
    int saved = SaveDC(DC);
    // The owner's drawing is clipped to the row, and the context's state is put back after it.
    IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    SendMessage(Owner(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    RestoreDC(DC, saved);
    return;
  }
  COLORREF text = GetTextColor(DC);
  // A selected item in a disabled list is drawn on the normal ground.
  if (selected && enabled) {
    FillRect(DC, R, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(DC, R, Ground);
  }
  TRect t = R;
  t.Left += 2;
  // Tabs expand only with LBS_USETABSTOPS.
  unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((Style() & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0u);
  if (Valid(I)) DrawText(DC, Item(I).Text, t, flags);
  // The text colour goes back to the queried one for the next row.
  SetTextColor(DC, text);
  if (focusItem) DrawFocusRect(DC, R);
}

void TListWindow::Paint(HDC DC) {
  // The bars catch up on changes made while redraw was off.
  if (FScrollStale) UpdateScrollBars();
  int saved = SaveDC(DC);
  SelectObject(DC, FFont);
  SetBkMode(DC, TRANSPARENT);
  HBRUSH ground = QueryColors(DC);
  TRect c = Client();
  TRect clip;
  // An empty clip box means the whole client.
  if (GetClipBox(DC, &clip) == NULLREGION) clip = c;
  clip = clip.Intersect(c);
  // Rows from the top index while they show; the ground where no row is.
  int last = LastShown();
  TRegion rest(c);
  for (int i = FTop; i <= last; ++i) {
    TRect r = ItemRect(i);
    TRect vis = r.Intersect(c);
    if (vis.IsEmpty()) continue;
    // A row is taken out of the ground region before the visibility test. Rows skipped here are
    // therefore not painted over by the ground fill below.
    rest.Subtract(vis);
    if (!vis.IntersectsWith(clip) || !RectVisible(DC, vis)) continue;
    PaintItem(DC, i, r, ground);
    // WM_DRAWITEM handlers may destroy the window; painting stops then.
    if (!IsWindow(FWnd)) return;
  }
  for (const TRect& r : rest.Rects()) FillRect(DC, r, ground);
  if (Count() == 0 && FFocused) {
    // An empty list shows where its focus is: owner-drawn lists are asked once, index -1.
    TRect r(0, 0, MultiColumn() ? ColumnWidth() : c.Width(), FItemHeight);
    if (OwnerDraw()) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
      dis.itemID = static_cast<UINT>(-1);
      dis.itemAction = ODA_FOCUS;
      dis.itemState = ODS_FOCUS | (IsWindowEnabled(FWnd) ? 0u : ODS_DISABLED);
      dis.hwndItem = FWnd;
      dis.hDC = DC;
      dis.rcItem = r;
      SendMessage(Owner(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    } else {
      DrawFocusRect(DC, r);
    }
  }
  // The context is restored only if the window still exists.
  if (IsWindow(FWnd)) RestoreDC(DC, saved);
}

// ---- messages -----------------------------------------------------------------------------------

void TListWindow::FontChanged(bool Repaint) {
  // Owner-drawn lists keep their measured height; a standard list follows the new font.
  if (!OwnerDraw()) FItemHeight = FontHeight();
  UpdateScrollBars();
  if (Repaint) Redraw();
}

void TListWindow::FocusChanged() {
  // On gaining the focus with no caret, the caret goes to the selection, or to the top row.
  if (FFocused && FCaret < 0 && Count() > 0) FCaret = FSel >= 0 ? FSel : FTop;
  InvalidateItem(FCaret);
  // The focus frame of an empty list is not a row, so the whole client repaints.
  if (Count() == 0) Redraw();
  Notify(FFocused ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

LRESULT TListWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // WParam is narrowed with its sign kept, so -1 arrives as -1.
  auto index = [&] { return static_cast<int>(static_cast<int64_t>(WParam)); };
  LRESULT result = 0;
  // Messages that HandleCommon answers go no further.
  if (HandleCommon(Msg, WParam, LParam, result)) return result;
  switch (Msg) {
    case WM_CREATE:
      // A fixed owner-drawn list asks its owner once, at creation, for the height all rows share.
      if (OwnerDraw() && !Variable()) Measure(-1);
      UpdateScrollBars();
      return 0;
    case WM_SIZE:
      UpdateScrollBars();
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(LParamToPoint(LParam), WParam, Msg == WM_LBUTTONDBLCLK); return 0;
    case WM_MOUSEMOVE: MouseMove(LParamToPoint(LParam), WParam); return 0;
    case WM_LBUTTONUP: ButtonUp(LParamToPoint(LParam)); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture during a press, so tracking and auto-scroll stop. A
      // dropped combo list is excluded, since it lends the capture to its scroll bar.
      if (FTracking && reinterpret_cast<HWND>(LParam) != FWnd && !Dropped()) {
        FTracking = false;
        FDragOut = false;
        KillTimer(FWnd, kAutoScrollTimer);
      }
      return 0;
    case WM_TIMER:
      if (WParam == kAutoScrollTimer) AutoScroll();
      return 0;
    case WM_KEYDOWN: KeyDown(static_cast<WORD>(WParam)); return 0;
    case WM_CHAR: Char(static_cast<char32_t>(WParam)); return 0;
    case WM_MOUSEWHEEL: Wheel(GET_WHEEL_DELTA_WPARAM(WParam)); return 0;
    case WM_VSCROLL: VScroll(LOWORD(WParam)); return 0;
    case WM_HSCROLL: HScroll(LOWORD(WParam)); return 0;
    case WM_NCPAINT:
      // A combo box's list is no control with a style hook: it draws its bars with the style.
      DefWindowProc(FWnd, Msg, WParam, LParam);
      if (FCombo && StyleServices().Enabled()) PaintWindowScrollBars(FWnd);
      return 0;
    // A press on a combo box's popup list does not activate it.
    case WM_MOUSEACTIVATE: return FCombo ? MA_NOACTIVATE : DefWindowProc(FWnd, Msg, WParam, LParam);

    // LB_ADDSTRING sorts when the window has LBS_SORT. LB_INSERTSTRING never sorts: it inserts at
    // the index, and -1 appends.
    case LB_ADDSTRING: return Insert(-1, reinterpret_cast<const char*>(LParam), Style() & LBS_SORT);
    case LB_INSERTSTRING: return Insert(index(), reinterpret_cast<const char*>(LParam), false);
    // A deletion answers with the count of items left.
    case LB_DELETESTRING: return Delete(index()) ? Count() : LB_ERR;
    case LB_RESETCONTENT: Reset(); return 0;
    case LB_INITSTORAGE: return Count();  // the sequence grows by leaves: nothing to reserve
    case LB_GETCOUNT: return Count();
    case LB_GETTEXT: {
      if (!Valid(index())) return LB_ERR;
      const String& s = Item(index()).Text;
      // LParam points to a String, not a character buffer. With a null pointer only the length in
      // bytes is returned.
      if (auto* out = reinterpret_cast<String*>(LParam)) *out = s;
      return static_cast<LRESULT>(s.size());
    }
    case LB_GETTEXTLEN: return Valid(index()) ? static_cast<LRESULT>(Item(index()).Text.size()) : LB_ERR;
    case LB_GETITEMDATA: return Valid(index()) ? Item(index()).Data : LB_ERR;
    case LB_SETITEMDATA:
      if (!Valid(index())) return LB_ERR;
      Item(index()).Data = LParam;
      return 0;
    case LB_GETITEMFLAGS: return Valid(index()) ? Item(index()).Flags : LB_ERR;
    case LB_SETITEMFLAGS:
      if (!Valid(index())) return LB_ERR;
      Item(index()).Flags = static_cast<uint8_t>(LParam);
      // A flag change repaints its row, since the owner draws from the flags.
      InvalidateItem(index());
      return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      const char* s = reinterpret_cast<const char*>(LParam);
      // The index names the item after which the search starts; Find wraps around.
      return Find(index(), s ? s : "", Msg == LB_FINDSTRINGEXACT);
    }
    case LB_SELECTSTRING: {
      // Multi-select lists refuse LB_SELECTSTRING. Otherwise the first item starting with the text
      // is selected and scrolled into view, and nobody is notified.
      if (Multi()) return LB_ERR;
      const char* s = reinterpret_cast<const char*>(LParam);
      int i = Find(index(), s ? s : "", false);
      if (i == LB_ERR) return LB_ERR;
      SetSingle(i);
      SetCaret(i, true);
      return i;
    }
    // Multi-select lists report their caret.
    case LB_GETCURSEL: return Multi() ? FCaret : FSel;
    case LB_SETCURSEL: {
      if (Multi()) return LB_ERR;
      int i = index();
      // An invalid index such as -1 clears the selection and answers LB_ERR. The caret then stays
      // put and the view does not scroll.
      SetSingle(Valid(i) ? i : -1);
      // The hot item is dropped so the new selection shows in a combo list.
      if (FCombo && FHot >= 0) {
        InvalidateItem(FHot);
        FHot = -1;
      }
      SetCaret(Valid(i) ? i : FCaret, Valid(i));
      return Valid(i) ? i : LB_ERR;
    }
    case LB_GETSEL: return Valid(index()) ? (IsSel(index()) ? 1 : 0) : LB_ERR;
    case LB_SETSEL: {
      if (!Multi()) return LB_ERR;
      // LParam names the item, with -1 for all; WParam selects or deselects.
      int i = static_cast<int>(LParam);
      if (i == -1) {
        for (int k = 0; k < Count(); ++k) SetItemSel(k, WParam != 0);
        return 0;
      }
      if (!Valid(i)) return LB_ERR;
      SetItemSel(i, WParam != 0);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi()) return LB_ERR;
      // LB_SELITEMRANGE packs first and last into LParam's words, with WParam for on or off.
      // LB_SELITEMRANGEEX takes them from WParam and LParam and selects when first <= last, else
      // deselects: (5, 2) clears 2 .. 5.
      int a = Msg == LB_SELITEMRANGE ? LOWORD(LParam) : index();
      int b = Msg == LB_SELITEMRANGE ? HIWORD(LParam) : static_cast<int>(LParam);
      bool on = Msg == LB_SELITEMRANGE ? WParam != 0 : a <= b;
      if (a > b) std::swap(a, b);
      for (int k = std::max(0, a); k <= std::min(b, Count() - 1); ++k) SetItemSel(k, on);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!Multi()) return LB_ERR;
      int n = 0;
      // The selected flags are counted over the whole sequence.
      FItems.ForEach([&n](size_t, const TItem& it) {
        n += it.Selected;
        return true;
      });
      return n;
    }
    case LB_GETSELITEMS: {
      if (!Multi()) return LB_ERR;
      auto* out = reinterpret_cast<int*>(LParam);
      // WParam is the room in the caller's array. It is filled with selected indexes in ascending
      // order until the room is used.
      int room = index(), n = 0;
      for (int k = 0; k < Count() && n < room && out; ++k)
        if (Item(k).Selected) out[n++] = k;
      return n;
    }
    case LB_GETTOPINDEX: return FTop;
    case LB_SETTOPINDEX:
      // Index 0 is accepted on an empty list; negative or past-the-end indexes are refused.
      if (index() < 0 || (index() >= Count() && Count() > 0)) return LB_ERR;
      SetTop(index());
      return 0;
    case LB_GETCARETINDEX: return FCaret;
    case LB_SETCARETINDEX:
      if (!Valid(index())) return LB_ERR;
      SetCaret(index(), true);
      return 0;
    case LB_GETANCHORINDEX: return FAnchor;
    case LB_SETANCHORINDEX:
      if (!Valid(index())) return LB_ERR;
      FAnchor = index();
      return 0;
    case LB_GETITEMHEIGHT:
      // Variable heights: an item's own height. An empty list answers with the base height; an
      // invalid index gives LB_ERR.
      if (Variable()) return Valid(index()) ? HeightOf(index()) : (Count() == 0 ? FItemHeight : LB_ERR);
      return FItemHeight;
    case LB_SETITEMHEIGHT: {
      int h = static_cast<int>(LParam);
      // The same 1 .. 32767 limits as Measure applies.
      if (h < 1 || h > 32767) return LB_ERR;
      if (Variable()) {
        if (!Valid(index())) return LB_ERR;
        Item(index()).Height = h;
      } else {
        FItemHeight = h;
      }
      Redraw();
      UpdateScrollBars();
      return 0;
    }
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      int i = index();
      // Index 0 on an empty list gives the place of the first row.
      if (!r || !(Valid(i) || (i == 0 && Count() == 0))) return LB_ERR;
      *r = ItemRect(i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = true;
      int i = ItemAt(LParamToPoint(LParam), &outside);
      // The item goes in the low part (0 when there is none) and the outside flag in the high
      // part, as TCustomListBox::ItemAtPos reads them.
      return MakeLong32(i < 0 ? 0 : i, outside ? 1 : 0);
    }
    case LB_GETHORIZONTALEXTENT: return FHExtent;
    case LB_SETHORIZONTALEXTENT:
      // Negative extents count as 0.
      FHExtent = std::max(0, index());
      UpdateScrollBars();
      Redraw();
      return 0;
    case LB_SETCOLUMNWIDTH:
      // 0 goes back to columns as wide as the client.
      FColumnWidth = std::max(0, index());
      UpdateScrollBars();
      Redraw();
      return 0;
    // Answers the rows per column in a multi-column list, else the items a page shows.
    case LB_GETLISTBOXINFO: return MultiColumn() ? Rows() : PageItems();
    case kComboListHot: return FHot;
    case kComboListDropped:
      // The combo box shows or hides the list: no hot item yet, the selection in view.
      FHot = -1;
      // Tracking starts at once only when both WParam and LParam are nonzero, so a later release
      // can pick.
      FTracking = WParam != 0 && LParam != 0;
      if (WParam) {
        // The caret goes to the selection. The selection, or item 0 when there is none, becomes
        // the top if it is out of view.
        int target = FSel >= 0 ? FSel : 0;
        FCaret = FSel;
        if (Valid(target)) {
          if (target < FTop || target > LastShown()) SetTop(target);
        }
      } else {
        // Hiding the list stops any auto-scroll.
        FDragOut = false;
        KillTimer(FWnd, kAutoScrollTimer);
      }
      return 0;
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

// Window procedure of the list classes: StateWindowProc hands each message to the window's
// TListWindow.
LRESULT ListBoxWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TListWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
