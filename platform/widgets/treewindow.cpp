// The native tree view window ("SysTreeView32"): its items, their rows and its messages (see
// treewindow.h; layout, painting and input are in treepaint.cpp).
#include "platform/widgets/treewindow.h"

#include <algorithm>

#include "platform/graphics/text.h"
#include "platform/widgets/internal.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/scrollbars.h"

namespace kalvora::kvwgt {

TTreeWindow::TTreeWindow(HWND Wnd, const CREATESTRUCT*) : TItemWindow(Wnd) { UpdateItemHeight(); }

TTreeWindow::~TTreeWindow() {
  for (TItem* t : FRoot.Kids) FreeTree(t);
}

// Changed refreshes the window after any change to the items or layout. It bumps FSerial and marks
// the depth-first order stale. Outside a batch it also clamps FTop into 0..MaxTop(), because rows
// may have gone: deleting 30 of 100 rows with FTop at 75 pulls the top back. Then it resets the
// scroll bars and repaints.
void TTreeWindow::Changed() {
  ++FSerial;
  FOrderStale = true;
  if (FBatch > 0) return;  // once at the end of a batch (a subtree deleted)
  FTop = std::clamp(FTop, 0, MaxTop());
  UpdateScrollBars();
  Redraw();
}

// ---- rows ---------------------------------------------------------------------------------------

namespace {
// The Fenwick tree of a parent's children's rows, built when it is first needed after a change
// that moved children (an insert or deletion inside the list, a sort).
const std::vector<int>& KidSums(TTreeItem* P) {
  // KidSums holds one slot more than there are children. That size is the only sign that the sums
  // are current, so clearing the vector is enough to make the next call rebuild it.
  std::vector<int>& t = P->KidSums;
  if (t.size() == P->Kids.size() + 1) return t;
  size_t n = P->Kids.size();
  t.assign(n + 1, 0);
  // The rebuild takes one pass. Each slot first takes its own child's rows, then adds its total
  // into the slot that covers it, up = i plus its lowest set bit (i & (~i + 1)). Example with rows
  // 1, 3, 1, 2: t[1] = 1, t[2] = 4, t[3] = 1, t[4] = 7.
  for (size_t i = 1; i <= n; ++i) {
    t[i] += P->Kids[i - 1]->Rows();
    size_t up = i + (i & (~i + 1));
    if (up <= n) t[up] += t[i];
  }
  return t;
}

// SumOf returns the rows of the first Count children. It strips the lowest set bit from the index
// at each step. With the sums above, Count 3 reads t[3] + t[2] = 5, which is 1 + 3 + 1.
int SumOf(const std::vector<int>& T, size_t Count) {
  int s = 0;
  for (size_t i = Count; i > 0; i -= i & (~i + 1)) s += T[i];
  return s;
}
}  // namespace

// This counts the rows of Parent's first Count children, their open descendants included. RowOf
// uses it to place a child among its siblings.
int TTreeWindow::KidRowsBefore(TItem* Parent, int Count) { return SumOf(KidSums(Parent), static_cast<size_t>(Count)); }

// On return, Row is the offset inside the chosen child's rows, where 0 is the child's own row.
// Example with rows 1, 3, 1, 2 and Row 2: only t[1] = 1 fits, so the result is child 1 with Row 1,
// the first row below it. The caller must keep Row below the children's total.
int TTreeWindow::KidAtRow(TItem* Parent, int& Row) {
  // Binary lifting: the most children whose rows all lie before Row.
  const std::vector<int>& t = KidSums(Parent);
  size_t n = Parent->Kids.size(), at = 0, step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2)
    if (at + step <= n && t[at + step] <= Row) {
      at += step;
      Row -= t[at];
    }
  return static_cast<int>(std::min(at, n - 1));
}

// A change of Delta in T's rows is added to the parent's sums from slot Pos + 1 upward. Sums that
// are already stale are left for KidSums to rebuild. The change then goes up the chain of open
// ancestors, and stops at the root.
void TTreeWindow::RowsChanged(TItem* T, int Delta) {
  if (Delta == 0 || T == &FRoot) return;
  TItem* p = T->Parent;
  std::vector<int>& t = p->KidSums;
  if (t.size() == p->Kids.size() + 1)
    for (size_t i = static_cast<size_t>(T->Pos) + 1; i < t.size(); i += i & (~i + 1)) t[i] += Delta;
  KidRowsChanged(p, Delta);
}

// KidRows counts the children's rows even while Parent is closed. Opening it later therefore moves
// its row count in one step.
void TTreeWindow::KidRowsChanged(TItem* Parent, int Delta) {
  Parent->KidRows += Delta;
  // Only an open item's rows change with its children's (the root is always open).
  if (Parent != &FRoot && Parent->Expanded()) RowsChanged(Parent, Delta);
}

// The flag changes first, and then the difference in T->Rows() is pushed up. For example, if
// opening raises Rows() from 1 to 6, every sum above T grows by 5.
void TTreeWindow::SetExpandedFlag(TItem* T, bool Open) {
  if (T->Expanded() == Open) return;
  int before = T->Rows();
  if (Open) T->State |= TVIS_EXPANDED;
  else T->State &= ~static_cast<UINT>(TVIS_EXPANDED);
  RowsChanged(T, T->Rows() - before);
}

// The result is a row among all showing rows, counted from the first item and not from FTop; -1
// means the item is hidden. Example with A open over a1, a2, then B: a2 gets 1 for A's row plus 1
// for a1, so row 2.
int TTreeWindow::RowOf(const TItem* T) {
  if (!T || T == &FRoot) return -1;
  int row = 0;
  for (const TItem* x = T; x != &FRoot; x = x->Parent) {
    TItem* p = x->Parent;
    if (p != &FRoot) {
      if (!p->Expanded()) return -1;
      row += 1;  // the parent's own row
    }
    row += KidRowsBefore(p, x->Pos);
  }
  return row;
}

// The walk goes down one level per step. KidAtRow picks the child and makes Row relative to it,
// and a Row of 0 is that child itself. Continuing the example, row 2 picks A with Row 2, then a2
// with Row 0.
TTreeItem* TTreeWindow::ItemAtRow(int Row) {
  if (Row < 0 || Row >= TotalRows()) return nullptr;
  TItem* p = &FRoot;
  for (;;) {
    TItem* k = p->Kids[static_cast<size_t>(KidAtRow(p, Row))];
    if (Row == 0) return k;
    --Row;  // the child's own row; the rest lie among its children
    p = k;
  }
}

// This returns the first child of an open item; otherwise the next sibling of T or of its nearest
// ancestor that has one. It does not check that T itself shows, which the callers in GetNext do.
TTreeItem* TTreeWindow::NextVisible(TItem* T) {
  if (!T) return nullptr;
  if (T->Expanded() && !T->Kids.empty()) return T->Kids.front();
  for (TItem* x = T; x != &FRoot; x = x->Parent)
    if (x->Pos + 1 < static_cast<int>(x->Parent->Kids.size())) return x->Parent->Kids[static_cast<size_t>(x->Pos + 1)];
  return nullptr;
}

// The previous row is the deepest last showing descendant of the sibling before T, or the parent
// when T is first. For a first top-level item it is null.
TTreeItem* TTreeWindow::PrevVisible(TItem* T) {
  if (!T) return nullptr;
  if (T->Pos == 0) return T->Parent == &FRoot ? nullptr : T->Parent;
  TItem* x = T->Parent->Kids[static_cast<size_t>(T->Pos - 1)];
  while (x->Expanded() && !x->Kids.empty()) x = x->Kids.back();
  return x;
}

TTreeItem* TTreeWindow::LastVisible() {
  if (FRoot.Kids.empty()) return nullptr;
  TItem* x = FRoot.Kids.back();
  while (x->Expanded() && !x->Kids.empty()) x = x->Kids.back();
  return x;
}

// The order numbers every item depth first, including items under closed parents, for
// TVM_GETITEMINDEX and TVM_GETITEMBYINDEX. It is rebuilt only when an insert, delete or sort has
// marked it stale.
void TTreeWindow::RebuildOrder() {
  if (!FOrderStale) return;
  FOrder.clear();
  FOrder.reserve(FItems.size());
  // Depth first with an explicit stack: deep trees are fine.
  std::vector<std::pair<TItem*, size_t>> stack{{&FRoot, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next >= parent->Kids.size()) {
      stack.pop_back();
      continue;
    }
    // next is advanced before the push, because push_back may move the stack. The bound references
    // are not read after it.
    TItem* t = parent->Kids[next++];
    t->Order = static_cast<int>(FOrder.size());
    FOrder.push_back(t);
    if (!t->Kids.empty()) stack.push_back({t, 0});
  }
  FOrderStale = false;
}

// Only the pixels move on screen. For example, with 18-pixel rows, going from top 10 to 12 scrolls
// the content up 36 pixels and paints only the uncovered band. A jump as tall as the client or
// taller repaints everything.
void TTreeWindow::SetTop(int Top) {
  Top = std::clamp(Top, 0, MaxTop());
  if (Top == FTop) return;
  int dy = (FTop - Top) * FItemHeight;
  FTop = Top;
  if (FRedraw) {
    if (std::abs(dy) < Client().Height()) ScrollWindowEx(FWnd, 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    else InvalidateRect(FWnd, nullptr, true);
  }
  UpdateScrollBars();
}

void TTreeWindow::SetHOffset(int X) {
  // The offset is kept within 0..content width minus client width, and is 0 when the content fits.
  // For example, 500 pixels of content in a 300-pixel client allow 0..200.
  X = std::clamp(X, 0, std::max(0, FContentWidth - Client().Width()));
  if (X == FHOffset) return;
  FHOffset = X;
  Redraw();
  UpdateScrollBars();
}

void TTreeWindow::EnsureVisible(TItem* T) {
  // Its ancestors open (as the user would open them, asking the parent), then it scrolls into view.
  uint32_t id = T->Id;
  std::vector<TItem*> chain;
  // The chain is gathered from the parent upward, then opened from the top down. A row shows only
  // when every ancestor is open.
  for (TItem* p = T->Parent; p && p != &FRoot; p = p->Parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->Expanded()) {
      uint32_t pid = (*it)->Id;
      // Expand notifies the parent, whose handler may refuse, delete items or destroy the window.
      // So only the saved ids are trusted afterwards.
      Expand(*it, TVE_EXPAND, true);
      if (!IsWindow(FWnd) || !Alive(pid)) return;
    }
  }
  if (!Alive(id)) return;
  int row = RowOf(T);
  if (row < 0) return;
  // The scroll is as small as it can be. An item above the view becomes the top row, and one below
  // becomes the last row. For example, with 10 rows fitting and FTop 5, row 20 sets the top to 11.
  if (row < FTop) SetTop(row);
  else if (row >= FTop + RowsFit()) SetTop(row - RowsFit() + 1);
}

void TTreeWindow::UpdateScrollBars() {
  // FUpdatingBars keeps a call made while the bars are being set from running again. Nothing is
  // done while redraw is off or the style forbids scrolling.
  if (!FRedraw || FUpdatingBars || (Style() & TVS_NOSCROLL)) return;
  FUpdatingBars = true;
  FTop = std::clamp(FTop, 0, MaxTop());
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // The vertical bar counts rows, and one page is the rows that fit. The horizontal bar below
  // counts pixels of content.
  si.nMax = std::max(0, TotalRows() - 1);
  si.nPage = static_cast<UINT>(RowsFit());
  si.nPos = FTop;
  SetScrollInfo(FWnd, SB_VERT, &si, true);
  if (!(Style() & TVS_NOHSCROLL)) {
    SCROLLINFO h;
    h.fMask = SIF_ALL;
    h.nMin = 0;
    h.nMax = std::max(0, FContentWidth - 1);
    h.nPage = static_cast<UINT>(std::max(1, Client().Width()));
    h.nPos = FHOffset;
    SetScrollInfo(FWnd, SB_HORZ, &h, true);
  }
  FUpdatingBars = false;
}

void TTreeWindow::UpdateItemHeight() {
  int w = 0, h = 0;
  int image = FImages && ImageList_GetIconSize(FImages, &w, &h) ? h : 0;
  int state = FStateImages && ImageList_GetIconSize(FStateImages, &w, &h) ? h : 0;
  // A custom height above 0 wins. Otherwise the largest of font height plus 4 and each image
  // height plus 2 is used, with a missing list counting 0. For example, a 15-pixel font and
  // 16-pixel images give max(19, 18) = 19.
  FItemHeight = FCustomHeight > 0 ? FCustomHeight : std::max({FontHeight() + 4, image + 2, state + 2});
}

// ---- items --------------------------------------------------------------------------------------

TTreeItem* TTreeWindow::Insert(const TVINSERTSTRUCT& Is) {
  // A null hParent or TVI_ROOT inserts at the top level. An unknown parent handle makes the insert
  // fail with null.
  TItem* parent = &FRoot;
  if (Is.hParent && Is.hParent != TVI_ROOT) {
    parent = Find(Is.hParent);
    if (!parent) return nullptr;
  }
  // The default is the end. This holds for TVI_LAST, a null value, an unknown handle, or an item
  // under another parent.
  size_t at = parent->Kids.size();
  bool sort = false;
  if (Is.hInsertAfter == TVI_FIRST) at = 0;
  else if (Is.hInsertAfter == TVI_SORT) sort = true;
  else if (Is.hInsertAfter && Is.hInsertAfter != TVI_LAST) {
    TItem* after = Find(Is.hInsertAfter);
    if (after && after->Parent == parent) at = static_cast<size_t>(after->Pos) + 1;
  }
  auto* t = new TItem;
  t->Id = FNextId++;
  // Ids skip 0 when the counter wraps, because Select and the deletion code treat id 0 as no item.
  if (FNextId == 0) FNextId = 1;
  const TVITEM& v = Is.item;
  if (v.mask & TVIF_TEXT) t->Text = v.pszText ? v.pszText : "";
  if (v.mask & TVIF_IMAGE) t->Image = v.iImage;
  if (v.mask & TVIF_SELECTEDIMAGE) t->SelImage = v.iSelectedImage;
  if (v.mask & TVIF_EXPANDEDIMAGE) t->ExpImage = v.iExpandedImage;
  // The selected bit is dropped, so that only Select sets it and the flag always matches FCaret.
  if (v.mask & TVIF_STATE) t->State = v.state & v.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
  if (v.mask & TVIF_CHILDREN) t->Children = v.cChildren;
  if (v.mask & TVIF_PARAM) t->Param = v.lParam;
  if (sort) {
    // upper_bound places the new item after siblings with equal text, so equal texts keep their
    // insertion order. This assumes the siblings are already in text order.
    auto pos = std::upper_bound(parent->Kids.begin(), parent->Kids.end(), t->Text,
                                [](const String& s, const TItem* k) { return CompareText(s, k->Text) < 0; });
    at = static_cast<size_t>(pos - parent->Kids.begin());
  }
  t->Parent = parent;
  t->Pos = static_cast<int>(at);
  std::vector<int>& sums = parent->KidSums;
  // Whether the sums were current is read before the insert changes the child count.
  bool sumsGood = sums.size() == parent->Kids.size() + 1;
  parent->Kids.insert(parent->Kids.begin() + static_cast<ptrdiff_t>(at), t);
  if (at + 1 == parent->Kids.size()) {
    // At the end: the sums grow by a node summing the range below it.
    if (sumsGood) {
      size_t i = parent->Kids.size(), low = i & (~i + 1);
      // The new last slot i covers the children after i - low, up to i. Its value is the new rows
      // plus prefix(i - 1) minus prefix(i - low). For example, adding rows 2 after 1, 3, 1 gives i
      // = 4 and 2 + 5 - 0 = 7.
      sums.push_back(t->Rows() + SumOf(sums, i - 1) - SumOf(sums, i - low));
    }
  } else {
    // An insert inside the list shifts the later children. Their Pos values are renumbered and the
    // sums are dropped, to be rebuilt lazily.
    for (size_t i = at + 1; i < parent->Kids.size(); ++i) parent->Kids[i]->Pos = static_cast<int>(i);
    sums.clear();
  }
  // The new rows count toward the parent's KidRows in every case. They reach the ancestors' sums
  // only through open parents.
  KidRowsChanged(parent, t->Rows());
  FItems[t->Id] = t;
  ++FSerial;
  FOrderStale = true;
  // While redraw is off, the scroll bars and painting are skipped. Changed or a later redraw
  // brings them up to date.
  if (!FRedraw) return t;  // a fill: the window catches up when it redraws again
  UpdateScrollBars();
  int row = RowOf(t);
  if (row >= 0) {
    // It shows: its row and those after it move, and the lines from the sibling before it on
    // reach down to it.
    int first = t->Pos > 0 ? RowOf(parent->Kids[static_cast<size_t>(t->Pos - 1)]) : row;
    if (first >= FTop + RowsFit()) return t;
    TRect r = Client();
    r.Top = std::max(0, first - FTop) * FItemHeight;
    InvalidateRect(FWnd, &r, true);
  } else if (parent->Kids.size() == 1) {
    int prow = RowOf(parent);
    if (prow >= 0) {
      TRect r = LayoutOf(parent, prow).Row;  // its button comes
      InvalidateRect(FWnd, &r, true);
    }
  }
  return t;
}

void TTreeWindow::Delete(TItem* T, bool Notify) {
  if (!T) return;
  // The batch holds back the Changed in each DeleteItem, so a whole subtree costs one refresh.
  // That refresh is skipped if a handler destroyed the window.
  ++FBatch;
  DeleteItem(T, Notify);
  if (--FBatch == 0 && IsWindow(FWnd)) Changed();
}

void TTreeWindow::DeleteItem(TItem* T, bool Notify) {
  uint32_t id = T->Id;
  // Children first, deepest first; each is told to the parent while it still exists.
  while (!T->Kids.empty()) {
    // Children go from the back. Removing a last child keeps the other children's Pos and only
    // pops one slot off the sums.
    DeleteItem(T->Kids.back(), Notify);
    // A deletion handler may delete T itself or destroy the window, so T is checked again by id.
    if (!IsWindow(FWnd) || !Alive(id)) return;
  }
  // A label edit on the item being deleted is cancelled first. Its end handlers may in turn remove
  // the item, which the next line checks.
  if (FEditor.Active() && FEditItem == id) EndEdit(true);
  if (!Alive(id)) return;
  if (Notify) {
    // The item is passed as the old item of the notification, and at this point it is still in the
    // tree.
    NotifyItem(TVN_DELETEITEM, 0, T, nullptr);
    if (!IsWindow(FWnd) || !Alive(id)) return;
    if (!T->Kids.empty()) {  // the handler added children: they go too
      DeleteItem(T, Notify);
      return;
    }
  }
  TItem* parent = T->Parent;
  // The rows are removed while T still sits at Pos, because RowsChanged updates the sums from that
  // slot.
  RowsChanged(T, -T->Rows());
  parent->Kids.erase(parent->Kids.begin() + T->Pos);
  std::vector<int>& sums = parent->KidSums;
  // When T was last, the sums were sized for one more child than the list now holds, so only their
  // last slot goes.
  if (static_cast<size_t>(T->Pos) == parent->Kids.size()) {
    // The last child: the sums of those before it hold.
    if (sums.size() == parent->Kids.size() + 2) sums.pop_back();
  } else {
    for (size_t i = static_cast<size_t>(T->Pos); i < parent->Kids.size(); ++i) parent->Kids[i]->Pos = static_cast<int>(i);
    sums.clear();
  }
  FItems.erase(id);
  // The caret and drop highlight are cleared without a selection notification.
  if (FCaret == T) FCaret = nullptr;
  if (FDropHilite == T) FDropHilite = nullptr;
  // The order is dropped at once: nothing may point at freed memory.
  FOrder.clear();
  delete T;
  // Inside the batch this only marks the order stale and bumps the serial.
  Changed();
}

bool TTreeWindow::Expand(TItem* T, WPARAM Action, bool Notify) {
  if (!T) return false;
  uint32_t id = T->Id;
  // The low two bits pick the action: TVE_COLLAPSE, TVE_EXPAND or TVE_TOGGLE. Opening or closing
  // an item already in that state succeeds at once.
  WPARAM what = Action & 3;
  bool open = what == TVE_TOGGLE ? !T->Expanded() : what == TVE_EXPAND;
  if (open == T->Expanded()) return true;
  // An item with no children and no Children count cannot open, and no notification is sent for
  // it.
  if (open && T->Kids.empty() && T->Children == 0) return false;
  if (Notify) {
    // The parent may refuse, and may fill a lazy item's children now.
    if (NotifyItem(TVN_ITEMEXPANDING, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, T)) return false;
    if (!IsWindow(FWnd) || !Alive(id)) return false;
  }
  if (open && T->Kids.empty()) {
    // Nothing came: the button goes.
    T->Children = 0;
    Changed();
    return false;
  }
  SetExpandedFlag(T, open);
  if (open) T->State |= TVIS_EXPANDEDONCE;
  // Closing an item that holds the selection moves it to the item.
  if (!open && FCaret) {
    bool inside = false;
    for (TItem* p = FCaret->Parent; p && !inside; p = p->Parent) inside = p == T;
    if (inside) {
      // Select sends the selection notifications, and its handlers may remove T or destroy the
      // window.
      Select(T, TVC_UNKNOWN);
      if (!IsWindow(FWnd) || !Alive(id)) return false;
    }
  }
  Changed();
  // TVN_ITEMEXPANDED is sent only after the rows and scroll bars are updated, so its handler sees
  // the new layout.
  if (Notify) NotifyItem(TVN_ITEMEXPANDED, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, T);
  return true;
}

bool TTreeWindow::Select(TItem* T, UINT Cause) {
  // T may be null, which clears the selection. Selecting the current item again sends no
  // notifications.
  if (T == FCaret) return true;
  uint32_t id = T ? T->Id : 0;
  TItem* old = FCaret;
  uint32_t oldId = old ? old->Id : 0;
  // Ids are taken before notifying, because the TVN_SELCHANGING handler may delete either item. A
  // nonzero answer refuses the change.
  if (NotifyItem(TVN_SELCHANGING, Cause, old, T)) return false;
  if (!IsWindow(FWnd) || (id && !Alive(id))) return false;
  if (oldId && Alive(oldId)) old->State &= ~static_cast<UINT>(TVIS_SELECTED);
  FCaret = T;
  if (T) T->State |= TVIS_SELECTED;
  Redraw(false);
  if (T) {
    // Bringing the item into view may open its ancestors, which notifies the parent again.
    EnsureVisible(T);
    if (!IsWindow(FWnd)) return false;
  }
  // A handler may select again (or delete what it is told of): nothing is read after this.
  NotifyItem(TVN_SELCHANGED, Cause, oldId && Alive(oldId) ? old : nullptr, id && Alive(id) ? T : nullptr);
  return true;
}

void TTreeWindow::SortChildren(TItem* Parent, bool Recurse, const TVSORTCB* Cb) {
  auto& kids = Parent->Kids;
  if (Cb && Cb->lpfnCompare) {
    PFNTVCOMPARE cmp = Cb->lpfnCompare;
    LPARAM data = Cb->lParam;
    // The sort is stable, so equal items keep their order. The callback compares the items' lParam
    // values.
    std::stable_sort(kids.begin(), kids.end(), [&](const TItem* a, const TItem* b) { return cmp(a->Param, b->Param, data) < 0; });
  } else {
    std::stable_sort(kids.begin(), kids.end(), [](const TItem* a, const TItem* b) { return CompareText(a->Text, b->Text) < 0; });
  }
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->Pos = static_cast<int>(i);
  // The rows move but their total does not, so only Pos and the sums are redone.
  Parent->KidSums.clear();
  if (Recurse)
    for (TItem* k : kids) SortChildren(k, true, Cb);
}

TTreeItem* TTreeWindow::GetNext(TItem* T, WPARAM Code) {
  switch (Code) {
    // These codes do not need an item, and are answered before T is checked.
    case TVGN_ROOT: return FRoot.Kids.empty() ? nullptr : FRoot.Kids.front();
    case TVGN_CARET: return FCaret;
    case TVGN_DROPHILITE: return FDropHilite;
    case TVGN_FIRSTVISIBLE: return ItemAtRow(FTop);
    case TVGN_LASTVISIBLE: return LastVisible();
    default: break;
  }
  // With no item, TVGN_CHILD gives the first top-level item.
  if (!T) return Code == TVGN_CHILD ? GetNext(nullptr, TVGN_ROOT) : nullptr;
  switch (Code) {
    case TVGN_NEXT: return T->Pos + 1 < static_cast<int>(T->Parent->Kids.size()) ? T->Parent->Kids[static_cast<size_t>(T->Pos + 1)] : nullptr;
    case TVGN_PREVIOUS: return T->Pos > 0 ? T->Parent->Kids[static_cast<size_t>(T->Pos - 1)] : nullptr;
    case TVGN_PARENT: return T->Parent == &FRoot ? nullptr : T->Parent;
    case TVGN_CHILD: return T->Kids.empty() ? nullptr : T->Kids.front();
    // Visible steps are taken only from an item that shows; otherwise null is returned.
    case TVGN_NEXTVISIBLE: return RowOf(T) >= 0 ? NextVisible(T) : nullptr;
    case TVGN_PREVIOUSVISIBLE: return RowOf(T) >= 0 ? PrevVisible(T) : nullptr;
    default: return nullptr;
  }
}

void TTreeWindow::FillItem(TVITEM& V, const TItem* T) const {
  // The item is cleared first, so a null item yields an empty TVITEM. The text is never filled in
  // here.
  V = TVITEM();
  if (!T) return;
  V.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  V.hItem = HandleOf(T);
  V.state = T->State;
  V.stateMask = 0xFFFF;
  V.lParam = T->Param;
  V.iImage = T->Image;
  V.iSelectedImage = T->SelImage;
  V.iExpandedImage = T->ExpImage;
  V.cChildren = T->HasButton() ? 1 : 0;
}

LRESULT TTreeWindow::GetItem(TVITEM* I) {
  TItem* t = I ? Find(I->hItem) : nullptr;
  if (!t) return 0;
  // The text is copied into the caller's buffer, and a negative cchTextMax counts as 0.
  if (I->mask & TVIF_TEXT) CopyTextOut(t->Text, I->pszText, static_cast<size_t>(std::max(I->cchTextMax, 0)), true);
  if (I->mask & TVIF_IMAGE) I->iImage = t->Image;
  if (I->mask & TVIF_SELECTEDIMAGE) I->iSelectedImage = t->SelImage;
  if (I->mask & TVIF_EXPANDEDIMAGE) I->iExpandedImage = t->ExpImage;
  // A stateMask of 0 returns all 16 low state bits.
  if (I->mask & TVIF_STATE) I->state = t->State & (I->stateMask ? I->stateMask : 0xFFFFu);
  // An item with children reports 1. Otherwise its stored Children value is reported, which may
  // announce children not added yet.
  if (I->mask & TVIF_CHILDREN) I->cChildren = t->Kids.empty() ? t->Children : 1;
  if (I->mask & TVIF_PARAM) I->lParam = t->Param;
  return 1;
}

LRESULT TTreeWindow::SetItem(const TVITEM* I) {
  TItem* t = I ? Find(I->hItem) : nullptr;
  if (!t) return 0;
  bool layout = false;
  if (I->mask & TVIF_TEXT) {
    t->Text = I->pszText ? I->pszText : "";
    t->Width = -1;
  }
  if (I->mask & TVIF_IMAGE) t->Image = I->iImage;
  if (I->mask & TVIF_SELECTEDIMAGE) t->SelImage = I->iSelectedImage;
  if (I->mask & TVIF_EXPANDEDIMAGE) t->ExpImage = I->iExpandedImage;
  if (I->mask & TVIF_CHILDREN) t->Children = I->cChildren;
  if (I->mask & TVIF_PARAM) t->Param = I->lParam;
  if (I->mask & TVIF_STATE) {
    // Expansion through the state changes what shows; selection goes through TVM_SELECTITEM.
    UINT mask = I->stateMask & ~static_cast<UINT>(TVIS_SELECTED | TVIS_EXPANDED);
    t->State = (t->State & ~mask) | (I->state & mask);
    // Opening or closing through the state sends no expand notifications and does not move the
    // caret. A full refresh follows only if the state really changed.
    if (I->stateMask & TVIS_EXPANDED) {
      bool open = I->state & TVIS_EXPANDED;
      layout = open != t->Expanded();
      SetExpandedFlag(t, open);
    }
  }
  if (layout) {
    Changed();
  } else if (FRedraw) {
    int row = RowOf(t);
    if (row >= 0) {
      TRect r = LayoutOf(t, row).Row;
      InvalidateRect(FWnd, &r, true);
    }
  }
  return 1;
}

LRESULT TTreeWindow::NotifyItem(UINT Code, UINT Action, TItem* Old, TItem* New) {
  NMTREEVIEW nm;
  nm.action = Action;
  FillItem(nm.itemOld, Old);
  FillItem(nm.itemNew, New);
  // NotifyParent returns the parent's answer, which the "ING" notifications treat as a refusal
  // when it is nonzero.
  return NotifyParent(FWnd, Code, &nm.hdr);
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT TTreeWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  LRESULT result = 0;
  // HandleCommon sees each message first, and a message it handles stops here.
  if (HandleCommon(Msg, WParam, LParam, result)) return result;
  switch (Msg) {
    case WM_CREATE: UpdateScrollBars(); return 0;
    case WM_DESTROY:
      // Every item goes, and is told of, with the window.
      if (FEditor.Active()) EndEdit(true);
      // The batch spares a refresh for each item. The loop stops if a deletion handler destroys
      // the window.
      ++FBatch;
      while (!FRoot.Kids.empty() && IsWindow(FWnd)) Delete(FRoot.Kids.back(), true);
      --FBatch;
      return 0;
    case WM_SIZE:
      // A new size changes how many rows fit, so FTop is clamped again.
      FTop = std::clamp(FTop, 0, MaxTop());
      UpdateScrollBars();
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(LParamToPoint(LParam), Msg == WM_LBUTTONDBLCLK, false); return 0;
    case WM_RBUTTONDOWN: ButtonDown(LParamToPoint(LParam), false, true); return 0;
    case WM_KEYDOWN: KeyDown(static_cast<WORD>(WParam)); return 0;
    case WM_CHAR: Char(static_cast<char32_t>(WParam)); return 0;
    // Whole notches only: a delta of 240 with 3 wheel lines scrolls up 6 rows, while a delta below
    // 120 scrolls nothing.
    case WM_MOUSEWHEEL: SetTop(FTop - GET_WHEEL_DELTA_WPARAM(WParam) / WHEEL_DELTA * WheelLines()); return 0;
    case WM_VSCROLL: {
      int pos = FTop;
      // A line is one row, and a page is the rows that fit minus one, but at least 1, so one row
      // stays in view across a page.
      if (ScrollCodeTarget(FWnd, SB_VERT, LOWORD(WParam), 1, std::max(1, RowsFit() - 1), MaxTop(), pos)) SetTop(pos);
      return 0;
    }
    case WM_HSCROLL: {
      int pos = FHOffset;
      // A horizontal line is 8 pixels, and a page is the client width.
      if (ScrollCodeTarget(FWnd, SB_HORZ, LOWORD(WParam), 8, Client().Width(), FContentWidth, pos)) SetHOffset(pos);
      return 0;
    }
    default: return HandleTreeMessage(Msg, WParam, LParam);
  }
}

LRESULT TTreeWindow::HandleTreeMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto item = [&] { return Find(reinterpret_cast<HTREEITEM>(LParam)); };
  switch (Msg) {
    case TVM_INSERTITEM: {
      auto* is = reinterpret_cast<const TVINSERTSTRUCT*>(LParam);
      return is ? reinterpret_cast<LRESULT>(HandleOf(Insert(*is))) : 0;
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(LParam);
      // A null handle or TVI_ROOT deletes every item, top-level items from the last. The scroll
      // offsets and content width then restart at 0.
      if (!h || h == TVI_ROOT) {
        ++FBatch;
        while (!FRoot.Kids.empty()) {
          Delete(FRoot.Kids.back(), true);
          if (!IsWindow(FWnd)) return 1;
        }
        --FBatch;
        FTop = FHOffset = FContentWidth = 0;
        Changed();
        return 1;
      }
      TItem* t = Find(h);
      if (!t) return 0;
      Delete(t, true);
      return 1;
    }
    case TVM_EXPAND: return Expand(item(), WParam, true) ? 1 : 0;
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r) return 0;
      // On entry, the rectangle's memory holds the handle of the item. A nonzero WParam asks for
      // the label's rectangle instead of the whole row.
      TItem* t = Find(*reinterpret_cast<HTREEITEM*>(LParam));
      int row = RowOf(t);
      // An unknown or hidden item gets no rectangle and returns 0.
      if (row < 0) return 0;
      TLayout l = LayoutOf(t, row);
      *r = WParam ? l.Label : l.Row;
      return 1;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(FItems.size());
    case TVM_GETINDENT: return FIndent;
    case TVM_SETINDENT:
      // A negative indent counts as 0.
      FIndent = std::max(static_cast<int>(WParam), 0);
      Changed();
      return 1;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(WParam == TVSIL_STATE ? FStateImages : FImages);
    case TVM_SETIMAGELIST: {
      // The slot is chosen by WParam, and the previous list is returned. Row heights follow the
      // new list.
      HIMAGELIST& slot = WParam == TVSIL_STATE ? FStateImages : FImages;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(LParam);
      UpdateItemHeight();
      Changed();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(HandleOf(GetNext(LParam ? item() : nullptr, WParam)));
    case TVM_SELECTITEM: {
      TItem* t = item();
      // A handle that is given but unknown fails. A null LParam with TVGN_CARET clears the
      // selection.
      if (LParam && !t) return 0;
      switch (WParam) {
        case TVGN_CARET: return Select(t, TVC_UNKNOWN) ? 1 : 0;
        case TVGN_DROPHILITE:
          // The drop highlight changes without notifications.
          FDropHilite = t;
          Redraw(false);
          return 1;
        case TVGN_FIRSTVISIBLE:
          if (!t) return 0;
          EnsureVisible(t);
          // The item is looked up again, since opening its ancestors may have deleted it. SetTop
          // then makes it the top row as far as MaxTop() allows.
          if (IsWindow(FWnd) && (t = item()) != nullptr) SetTop(RowOf(t));
          return 1;
        default: return 0;
      }
    }
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(FEditor.Handle());
    case TVM_GETVISIBLECOUNT: return RowsFit();
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(LParam);
      if (!info) return 0;
      info->hItem = HandleOf(HitTest(info->pt, &info->flags));
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
      const TVSORTCB* cb = Msg == TVM_SORTCHILDRENCB ? reinterpret_cast<const TVSORTCB*>(LParam) : nullptr;
      // TVM_SORTCHILDREN takes the parent handle in LParam, while the callback form reads it from
      // the structure. A nonzero WParam sorts every level below as well.
      HTREEITEM h = cb ? cb->hParent : reinterpret_cast<HTREEITEM>(LParam);
      TItem* parent = !h || h == TVI_ROOT ? &FRoot : Find(h);
      if (!parent) return 0;
      SortChildren(parent, WParam != 0, cb);
      Changed();
      return 1;
    }
    case TVM_ENSUREVISIBLE: {
      TItem* t = item();
      if (!t) return 0;
      EnsureVisible(t);
      return 1;
    }
    case TVM_ENDEDITLABELNOW: EndEdit(WParam != 0); return 1;
    case TVM_EDITLABEL: return reinterpret_cast<LRESULT>(StartEdit(item()));
    case TVM_SETITEMHEIGHT: {
      int old = FItemHeight;
      // WParam is read as a signed number, so a value of 0 or below (-1, say) returns to the
      // computed height. The previous height is returned.
      FCustomHeight = static_cast<int>(static_cast<int64_t>(WParam));
      UpdateItemHeight();
      Changed();
      return old;
    }
    case TVM_GETITEMHEIGHT: return FItemHeight;
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR: {
      COLORREF& slot = Msg == TVM_SETBKCOLOR ? FBack : FTextColor;
      COLORREF old = slot;
      // Each color call returns the previous color, and the window repaints.
      slot = static_cast<COLORREF>(static_cast<TColor>(LParam));
      Redraw();
      return static_cast<LRESULT>(static_cast<uint32_t>(old));
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FBack));
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FTextColor));
    case TVM_GETITEMSTATE: {
      // This message takes the handle in WParam and the state mask in LParam.
      TItem* t = Find(reinterpret_cast<HTREEITEM>(WParam));
      return t ? static_cast<LRESULT>(t->State & static_cast<UINT>(LParam)) : 0;
    }
    case TVM_GETITEM: return GetItem(reinterpret_cast<TVITEM*>(LParam));
    case TVM_SETITEM: return SetItem(reinterpret_cast<const TVITEM*>(LParam));
    case TVM_GETITEMINDEX: {
      TItem* t = item();
      if (!t) return -1;
      // The order is brought up to date first, because inserts, deletions and sorts leave it
      // stale. Items under closed parents count too.
      RebuildOrder();
      return t->Order;
    }
    case TVM_GETITEMBYINDEX: {
      RebuildOrder();
      auto i = static_cast<int64_t>(WParam);
      // An index out of range returns a null handle.
      return i >= 0 && i < static_cast<int64_t>(FOrder.size()) ? reinterpret_cast<LRESULT>(HandleOf(FOrder[static_cast<size_t>(i)])) : 0;
    }
    case TVM_GETITEMLEVEL: {
      TItem* t = item();
      return t ? Level(t) : -1;
    }
    case TVM_GETCHILDCOUNT:
    case TVM_GETCHILDBYINDEX: {
      // A null or TVI_ROOT parent means the top level. An unknown parent gives -1 for the count
      // and a null handle for an item.
      TItem* p = !LParam || reinterpret_cast<HTREEITEM>(LParam) == TVI_ROOT ? &FRoot : item();
      if (!p) return Msg == TVM_GETCHILDCOUNT ? -1 : 0;
      if (Msg == TVM_GETCHILDCOUNT) return static_cast<LRESULT>(p->Kids.size());
      auto i = static_cast<int64_t>(WParam);
      return i >= 0 && i < static_cast<int64_t>(p->Kids.size()) ? reinterpret_cast<LRESULT>(HandleOf(p->Kids[static_cast<size_t>(i)])) : 0;
    }
    case TVM_GETSIBLINGINDEX: {
      TItem* t = item();
      return t ? t->Pos : -1;
    }
    // Messages the window does not know go to DefWindowProc.
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}

LRESULT TreeViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The window class procedure hands each message to this window's TTreeWindow through
  // StateWindowProc.
  return StateWindowProc<TTreeWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
