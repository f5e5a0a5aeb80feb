// The native tree view window ("SysTreeView32").
//
// Items form a tree of parents and children; each has a text, images (normal, selected,
// expanded, and a state image in TVIS_STATEIMAGEMASK), a data value and whether it shows a button
// without children (cChildren: children filled in when it first opens). Handles are serial
// numbers looked up in a table, so a handle of a deleted item is refused rather than followed.
//
// The rows that show (the top-level items and, below every expanded item, its children) are
// kept as one vector, rebuilt after a change of the tree or of an expansion, so painting and hit
// testing look only at the rows in view; the depth-first order of all items (for indexes) is
// kept the same way. Vertical scrolling is by rows, horizontal by pixels.
//
// The parent is told (WM_NOTIFY) and may refuse: TVN_SELCHANGING before a selection moves,
// TVN_ITEMEXPANDING before an item opens or closes (it may add children then),
// TVN_BEGINLABELEDIT before an edit starts; TVN_SELCHANGED, TVN_ITEMEXPANDED, TVN_ENDLABELEDIT
// (accepted: the new text is taken), TVN_DELETEITEM for each item that goes, NM_CUSTOMDRAW around
// painting and around each row. A handler may delete items, the one it is told about included:
// the window checks its handles after every notification and a paint stops at a change of the
// tree (the next paint shows the new one).
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/graphics/objects.h"
#include "platform/graphics/penbrush.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/labeledit.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

namespace {
constexpr UINT_PTR kEditTimer = 1;      // a click on the selected item's label starts an edit
constexpr UINT kEndEdit = WM_USER + 0x310;  // posted: the edit lost the focus
constexpr DWORD kTypeAheadMs = 1000;

struct TItem {
  uint32_t Id = 0;
  String Text;
  int Image = -1, SelImage = -1, ExpImage = -1;
  UINT State = 0;
  int Children = 0;
  LPARAM Param = 0;
  TItem* Parent = nullptr;
  std::vector<TItem*> Kids;
  int Pos = 0;    // place among its siblings
  int Row = -1;   // row while it shows (when RowGen is the window's), else -1
  uint32_t RowGen = 0;
  int Order = -1; // place in the depth-first order
  int Width = -1; // measured width of the text, -1 until painted
  bool Expanded() const { return State & TVIS_EXPANDED; }
  bool HasButton() const { return !Kids.empty() || Children != 0; }
};

class TTreeWindow {
public:
  TTreeWindow(HWND Wnd, const CREATESTRUCT*)
      : FWnd(Wnd), FFont(CopyFont(nullptr)), FEditor(Wnd, kEndEdit, [this](bool Cancel) { EndEdit(Cancel); }) {
    UpdateItemHeight();
  }
  ~TTreeWindow() {
    for (TItem* t : FRoot.Kids) FreeTree(t);
    if (FFont) DeleteObject(FFont);
  }
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
  TRect Client() const {
    TRect c;
    GetClientRect(FWnd, &c);
    return c;
  }
  static HTREEITEM HandleOf(const TItem* T) { return T ? reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(T->Id)) : nullptr; }
  TItem* Find(HTREEITEM H) const {
    auto it = FItems.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(H)));
    return it == FItems.end() ? nullptr : it->second;
  }
  bool Alive(uint32_t Id) const { return FItems.count(Id) != 0; }
  void FreeTree(TItem* T) {
    for (TItem* k : T->Kids) FreeTree(k);
    delete T;
  }
  int Level(const TItem* T) const {
    int l = -1;
    for (const TItem* p = T; p && p != &FRoot; p = p->Parent) ++l;
    return l;
  }
  void Changed() {
    ++FSerial;
    FRowsStale = FOrderStale = true;
    if (FBatch > 0) return;  // once at the end of a batch (a subtree deleted)
    UpdateScrollBars();
    if (FRedraw) InvalidateRect(FWnd, nullptr, true);
  }
  // The row of an item that shows, else -1.
  int RowOf(const TItem* T) {
    Rows();
    return T->RowGen == FRowsGen ? T->Row : -1;
  }

  // ---- rows and order ----
  const std::vector<TItem*>& Rows();
  void RebuildOrder();
  int RowsFit() const { return std::max(1, Client().Height() / std::max(1, FItemHeight)); }
  int MaxTop() { return std::max(0, static_cast<int>(Rows().size()) - RowsFit()); }
  void SetTop(int Top);
  void SetHOffset(int X);
  void EnsureVisible(TItem* T);
  void UpdateScrollBars();
  void UpdateItemHeight();

  // ---- geometry ----
  int Columns(const TItem* T) const { return Level(T) + ((Style() & TVS_LINESATROOT) ? 1 : 0); }
  int ImageWidth(HIMAGELIST L) const {
    int w = 0, h = 0;
    return L && ImageList_GetIconSize(L, &w, &h) ? w : 0;
  }
  int StateImageOf(const TItem* T) const { return static_cast<int>((T->State & TVIS_STATEIMAGEMASK) >> 12); }
  int TextWidth(TItem* T);
  // The parts of a row: where its state image, image and label lie (client coordinates).
  struct TLayout {
    TRect Row, Button, StateIcon, Icon, Label;
  };
  TLayout LayoutOf(TItem* T);
  TItem* HitTest(TPoint P, UINT* Flags);

  // ---- items ----
  TItem* Insert(const TVINSERTSTRUCT& Is);
  void Delete(TItem* T, bool Notify);
  void DeleteItem(TItem* T, bool Notify);
  bool Expand(TItem* T, WPARAM Action, bool Notify);
  bool Select(TItem* T, UINT Cause);
  void SortChildren(TItem* Parent, bool Recurse, const TVSORTCB* Cb);
  LRESULT GetItem(TVITEM* I);
  LRESULT SetItem(const TVITEM* I);
  TItem* NextVisible(TItem* T);
  TItem* PrevVisible(TItem* T);
  TItem* GetNext(TItem* T, WPARAM Code);

  // ---- notifications ----
  LRESULT NotifyItem(UINT Code, UINT Action, TItem* Old, TItem* New);
  void FillItem(TVITEM& V, const TItem* T) const;

  // ---- editing ----
  HWND StartEdit(TItem* T);
  void EndEdit(bool Cancel);

  // ---- input ----
  void ButtonDown(TPoint P, bool Double, bool Right);
  void KeyDown(WORD Key);
  void Char(char32_t C);

  // ---- painting ----
  void Paint(HDC DC);
  LRESULT CustomDraw(DWORD Stage, HDC DC, const TRect& R, TItem* T, UINT ItemState, COLORREF* Text, COLORREF* Back);
  void PaintRow(HDC DC, TItem* T, COLORREF Text, COLORREF Back, HBRUSH Ground);

  HWND FWnd;
  HFONT FFont;
  TItem FRoot;
  std::unordered_map<uint32_t, TItem*> FItems;
  uint32_t FNextId = 1;
  uint64_t FSerial = 0;
  uint32_t FRowsGen = 1;
  int FBatch = 0;
  std::vector<TItem*> FRows, FOrder;
  bool FRowsStale = true, FOrderStale = true;
  int FTop = 0, FHOffset = 0, FContentWidth = 0;
  int FItemHeight = 17, FCustomHeight = 0;
  int FIndent = 19;
  HIMAGELIST FImages = nullptr, FStateImages = nullptr;
  COLORREF FBack = CLR_NONE, FTextColor = CLR_NONE;
  TItem* FCaret = nullptr;
  TItem* FDropHilite = nullptr;
  bool FFocused = false, FRedraw = true, FUpdatingBars = false;
  TLabelEditor FEditor;
  uint32_t FEditItem = 0;
  uint32_t FPendingEdit = 0;  // the label clicked, waiting for the edit timer
  String FSearch;
  DWORD FSearchTick = 0;
};

// ---- rows and order -----------------------------------------------------------------------------

const std::vector<TItem*>& TTreeWindow::Rows() {
  if (!FRowsStale) return FRows;
  // Rows of the last build are told apart by their generation; nothing old is touched.
  FRows.clear();
  if (++FRowsGen == 0) FRowsGen = 1;
  // Depth first through expanded items, with an explicit stack: deep trees are fine.
  std::vector<std::pair<TItem*, size_t>> stack{{&FRoot, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next >= parent->Kids.size()) {
      stack.pop_back();
      continue;
    }
    TItem* t = parent->Kids[next++];
    t->Row = static_cast<int>(FRows.size());
    t->RowGen = FRowsGen;
    FRows.push_back(t);
    if (t->Expanded() && !t->Kids.empty()) stack.push_back({t, 0});
  }
  FRowsStale = false;
  FTop = std::clamp(FTop, 0, std::max(0, static_cast<int>(FRows.size()) - RowsFit()));
  return FRows;
}

void TTreeWindow::RebuildOrder() {
  if (!FOrderStale) return;
  FOrder.clear();
  FOrder.reserve(FItems.size());
  std::vector<std::pair<TItem*, size_t>> stack{{&FRoot, 0}};
  while (!stack.empty()) {
    auto& [parent, next] = stack.back();
    if (next >= parent->Kids.size()) {
      stack.pop_back();
      continue;
    }
    TItem* t = parent->Kids[next++];
    t->Order = static_cast<int>(FOrder.size());
    FOrder.push_back(t);
    if (!t->Kids.empty()) stack.push_back({t, 0});
  }
  FOrderStale = false;
}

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
  X = std::clamp(X, 0, std::max(0, FContentWidth - Client().Width()));
  if (X == FHOffset) return;
  FHOffset = X;
  if (FRedraw) InvalidateRect(FWnd, nullptr, true);
  UpdateScrollBars();
}

void TTreeWindow::EnsureVisible(TItem* T) {
  // Its ancestors open (as the user would open them, asking the parent), then it scrolls into view.
  uint32_t id = T->Id;
  std::vector<TItem*> chain;
  for (TItem* p = T->Parent; p && p != &FRoot; p = p->Parent) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!(*it)->Expanded()) {
      uint32_t pid = (*it)->Id;
      Expand(*it, TVE_EXPAND, true);
      if (!IsWindow(FWnd) || !Alive(pid)) return;
    }
  }
  if (!Alive(id)) return;
  int row = RowOf(T);
  if (row < 0) return;
  if (row < FTop) SetTop(row);
  else if (row >= FTop + RowsFit()) SetTop(row - RowsFit() + 1);
}

void TTreeWindow::UpdateScrollBars() {
  if (!FRedraw || FUpdatingBars || (Style() & TVS_NOSCROLL)) return;
  FUpdatingBars = true;
  int rows = static_cast<int>(Rows().size());
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = std::max(0, rows - 1);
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
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int w = 0, h = 0;
  int image = FImages && ImageList_GetIconSize(FImages, &w, &h) ? h : 0;
  int state = FStateImages && ImageList_GetIconSize(FStateImages, &w, &h) ? h : 0;
  FItemHeight = FCustomHeight > 0 ? FCustomHeight : std::max({static_cast<int>(tm.tmHeight) + 4, image + 2, state + 2});
}

// ---- geometry -----------------------------------------------------------------------------------

int TTreeWindow::TextWidth(TItem* T) {
  if (T->Width < 0) {
    HDC dc = GetDC(FWnd);
    HGDIOBJ old = SelectObject(dc, FFont);
    TSize sz;
    GetTextExtentPoint32(dc, T->Text, &sz);
    SelectObject(dc, old);
    ReleaseDC(FWnd, dc);
    T->Width = sz.cx;
  }
  return T->Width;
}

TTreeWindow::TLayout TTreeWindow::LayoutOf(TItem* T) {
  TLayout l;
  int row = RowOf(T);
  int y = (row - FTop) * FItemHeight;
  TRect c = Client();
  l.Row = TRect(0, y, c.Width(), y + FItemHeight);
  int cols = Columns(T);
  int x = cols * FIndent - FHOffset;
  if (cols > 0 && (Style() & TVS_HASBUTTONS) && T->HasButton())
    l.Button = TRect(x - FIndent, y, x, y + FItemHeight);
  int sw = StateImageOf(T) > 0 ? ImageWidth(FStateImages) : 0;
  l.StateIcon = TRect(x, y, x + sw, y + FItemHeight);
  x += sw;
  int iw = ImageWidth(FImages);
  l.Icon = TRect(x, y, x + iw, y + FItemHeight);
  x += iw + (iw ? 3 : 0);
  l.Label = TRect(x, y, x + TextWidth(T) + 4, y + FItemHeight);
  return l;
}

TItem* TTreeWindow::HitTest(TPoint P, UINT* Flags) {
  UINT f = 0;
  TItem* hit = nullptr;
  TRect c = Client();
  const auto& rows = Rows();
  if (P.Y < 0) f = TVHT_ABOVE;
  else if (P.Y >= c.Height()) f = TVHT_BELOW;
  if (P.X < 0) f |= TVHT_TOLEFT;
  else if (P.X >= c.Width()) f |= TVHT_TORIGHT;
  if (!f) {
    int row = FTop + P.Y / std::max(1, FItemHeight);
    if (row < static_cast<int>(rows.size())) {
      hit = rows[static_cast<size_t>(row)];
      TLayout l = LayoutOf(hit);
      if (l.Button.Contains(P)) f = TVHT_ONITEMBUTTON;
      else if (l.StateIcon.Contains(P)) f = TVHT_ONITEMSTATEICON;
      else if (l.Icon.Contains(P)) f = TVHT_ONITEMICON;
      else if (l.Label.Contains(P)) f = TVHT_ONITEMLABEL;
      else if (P.X < l.StateIcon.Left) f = TVHT_ONITEMINDENT;
      else f = TVHT_ONITEMRIGHT;
    } else {
      f = TVHT_NOWHERE;
    }
  }
  if (Flags) *Flags = f;
  return hit;
}

// ---- items --------------------------------------------------------------------------------------

TItem* TTreeWindow::Insert(const TVINSERTSTRUCT& Is) {
  TItem* parent = &FRoot;
  if (Is.hParent && Is.hParent != TVI_ROOT) {
    parent = Find(Is.hParent);
    if (!parent) return nullptr;
  }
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
  if (FNextId == 0) FNextId = 1;
  const TVITEM& v = Is.item;
  if (v.mask & TVIF_TEXT) t->Text = v.pszText ? v.pszText : "";
  if (v.mask & TVIF_IMAGE) t->Image = v.iImage;
  if (v.mask & TVIF_SELECTEDIMAGE) t->SelImage = v.iSelectedImage;
  if (v.mask & TVIF_EXPANDEDIMAGE) t->ExpImage = v.iExpandedImage;
  if (v.mask & TVIF_STATE) t->State = v.state & v.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
  if (v.mask & TVIF_CHILDREN) t->Children = v.cChildren;
  if (v.mask & TVIF_PARAM) t->Param = v.lParam;
  if (sort) {
    auto pos = std::upper_bound(parent->Kids.begin(), parent->Kids.end(), t->Text,
                                [](const String& s, const TItem* k) { return CompareText(s, k->Text) < 0; });
    at = static_cast<size_t>(pos - parent->Kids.begin());
  }
  t->Parent = parent;
  parent->Kids.insert(parent->Kids.begin() + static_cast<ptrdiff_t>(at), t);
  for (size_t i = at; i < parent->Kids.size(); ++i) parent->Kids[i]->Pos = static_cast<int>(i);
  FItems[t->Id] = t;
  ++FSerial;
  FOrderStale = true;
  if (parent == &FRoot && at + 1 == parent->Kids.size() && !FRowsStale) {
    // A top-level item at the end is the last row: the rows grow without being built again.
    t->Row = static_cast<int>(FRows.size());
    t->RowGen = FRowsGen;
    FRows.push_back(t);
    UpdateScrollBars();
    if (FRedraw && t->Row - FTop <= RowsFit()) {
      TRect r = LayoutOf(t).Row;
      InvalidateRect(FWnd, &r, true);
    }
  } else if (parent == &FRoot || parent->Expanded()) {
    FRowsStale = true;
    UpdateScrollBars();
    if (FRedraw) InvalidateRect(FWnd, nullptr, true);
  } else if (FRedraw && parent->Kids.size() == 1 && RowOf(parent) >= 0) {
    TRect r = LayoutOf(parent).Row;  // its button comes
    InvalidateRect(FWnd, &r, true);
  }
  return t;
}

void TTreeWindow::Delete(TItem* T, bool Notify) {
  if (!T) return;
  ++FBatch;
  DeleteItem(T, Notify);
  if (--FBatch == 0 && IsWindow(FWnd)) Changed();
}

void TTreeWindow::DeleteItem(TItem* T, bool Notify) {
  uint32_t id = T->Id;
  // Children first, deepest first; each is told to the parent while it still exists.
  while (!T->Kids.empty()) {
    DeleteItem(T->Kids.back(), Notify);
    if (!IsWindow(FWnd) || !Alive(id)) return;
  }
  if (FEditor.Active() && FEditItem == id) EndEdit(true);
  if (!Alive(id)) return;
  if (Notify) {
    NotifyItem(TVN_DELETEITEM, 0, T, nullptr);
    if (!IsWindow(FWnd) || !Alive(id)) return;
    if (!T->Kids.empty()) {  // the handler added children: they go too
      DeleteItem(T, Notify);
      return;
    }
  }
  TItem* parent = T->Parent;
  parent->Kids.erase(parent->Kids.begin() + T->Pos);
  for (size_t i = static_cast<size_t>(T->Pos); i < parent->Kids.size(); ++i) parent->Kids[i]->Pos = static_cast<int>(i);
  FItems.erase(id);
  if (FCaret == T) FCaret = nullptr;
  if (FDropHilite == T) FDropHilite = nullptr;
  // The cached rows and order are dropped at once: nothing may point at freed memory.
  FRows.clear();
  FOrder.clear();
  delete T;
  Changed();
}

bool TTreeWindow::Expand(TItem* T, WPARAM Action, bool Notify) {
  if (!T) return false;
  uint32_t id = T->Id;
  WPARAM what = Action & 3;
  bool open = what == TVE_TOGGLE ? !T->Expanded() : what == TVE_EXPAND;
  if (open == T->Expanded()) return true;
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
  if (open) T->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else T->State &= ~static_cast<UINT>(TVIS_EXPANDED);
  // Closing an item that holds the selection moves it to the item.
  if (!open && FCaret) {
    bool inside = false;
    for (TItem* p = FCaret->Parent; p && !inside; p = p->Parent) inside = p == T;
    if (inside) {
      Select(T, TVC_UNKNOWN);
      if (!IsWindow(FWnd) || !Alive(id)) return false;
    }
  }
  Changed();
  if (Notify) NotifyItem(TVN_ITEMEXPANDED, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, T);
  return true;
}

bool TTreeWindow::Select(TItem* T, UINT Cause) {
  if (T == FCaret) return true;
  uint32_t id = T ? T->Id : 0;
  TItem* old = FCaret;
  uint32_t oldId = old ? old->Id : 0;
  if (NotifyItem(TVN_SELCHANGING, Cause, old, T)) return false;
  if (!IsWindow(FWnd) || (id && !Alive(id))) return false;
  if (oldId && Alive(oldId)) old->State &= ~static_cast<UINT>(TVIS_SELECTED);
  FCaret = T;
  if (T) T->State |= TVIS_SELECTED;
  if (FRedraw) InvalidateRect(FWnd, nullptr, false);
  if (T) {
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
    std::stable_sort(kids.begin(), kids.end(), [&](const TItem* a, const TItem* b) { return cmp(a->Param, b->Param, data) < 0; });
  } else {
    std::stable_sort(kids.begin(), kids.end(), [](const TItem* a, const TItem* b) { return CompareText(a->Text, b->Text) < 0; });
  }
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->Pos = static_cast<int>(i);
  if (Recurse)
    for (TItem* k : kids) SortChildren(k, true, Cb);
}

TItem* TTreeWindow::NextVisible(TItem* T) {
  const auto& rows = Rows();
  int row = T ? RowOf(T) : -1;
  if (row < 0 || row + 1 >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(row + 1)];
}

TItem* TTreeWindow::PrevVisible(TItem* T) {
  const auto& rows = Rows();
  int row = T ? RowOf(T) : -1;
  if (row <= 0) return nullptr;
  return rows[static_cast<size_t>(row - 1)];
}

TItem* TTreeWindow::GetNext(TItem* T, WPARAM Code) {
  switch (Code) {
    case TVGN_ROOT: return FRoot.Kids.empty() ? nullptr : FRoot.Kids.front();
    case TVGN_CARET: return FCaret;
    case TVGN_DROPHILITE: return FDropHilite;
    case TVGN_FIRSTVISIBLE: {
      const auto& rows = Rows();
      return FTop < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(FTop)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto& rows = Rows();
      return rows.empty() ? nullptr : rows.back();
    }
    default: break;
  }
  if (!T) return Code == TVGN_CHILD ? GetNext(nullptr, TVGN_ROOT) : nullptr;
  switch (Code) {
    case TVGN_NEXT: return T->Pos + 1 < static_cast<int>(T->Parent->Kids.size()) ? T->Parent->Kids[static_cast<size_t>(T->Pos + 1)] : nullptr;
    case TVGN_PREVIOUS: return T->Pos > 0 ? T->Parent->Kids[static_cast<size_t>(T->Pos - 1)] : nullptr;
    case TVGN_PARENT: return T->Parent == &FRoot ? nullptr : T->Parent;
    case TVGN_CHILD: return T->Kids.empty() ? nullptr : T->Kids.front();
    case TVGN_NEXTVISIBLE: return NextVisible(T);
    case TVGN_PREVIOUSVISIBLE: return PrevVisible(T);
    default: return nullptr;
  }
}

void TTreeWindow::FillItem(TVITEM& V, const TItem* T) const {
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
  if (I->mask & TVIF_TEXT) CopyTextOut(t->Text, I->pszText, static_cast<size_t>(std::max(I->cchTextMax, 0)), true);
  if (I->mask & TVIF_IMAGE) I->iImage = t->Image;
  if (I->mask & TVIF_SELECTEDIMAGE) I->iSelectedImage = t->SelImage;
  if (I->mask & TVIF_EXPANDEDIMAGE) I->iExpandedImage = t->ExpImage;
  if (I->mask & TVIF_STATE) I->state = t->State & (I->stateMask ? I->stateMask : 0xFFFFu);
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
    UINT mask = I->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    UINT was = t->State;
    t->State = (t->State & ~mask) | (I->state & mask);
    layout = (was ^ t->State) & TVIS_EXPANDED;
  }
  if (layout) {
    Changed();
  } else if (FRedraw && RowOf(t) >= 0) {
    TRect r = LayoutOf(t).Row;
    InvalidateRect(FWnd, &r, true);
  }
  return 1;
}

LRESULT TTreeWindow::NotifyItem(UINT Code, UINT Action, TItem* Old, TItem* New) {
  NMTREEVIEW nm;
  nm.action = Action;
  FillItem(nm.itemOld, Old);
  FillItem(nm.itemNew, New);
  return NotifyParent(FWnd, Code, &nm.hdr);
}

// ---- editing ------------------------------------------------------------------------------------

HWND TTreeWindow::StartEdit(TItem* T) {
  if (!T) return nullptr;
  if (FEditor.Active()) EndEdit(false);
  uint32_t id = T->Id;
  NMTVDISPINFO di;
  FillItem(di.item, T);
  if (NotifyParent(FWnd, TVN_BEGINLABELEDIT, &di.hdr)) return nullptr;  // refused
  if (!IsWindow(FWnd) || !Alive(id)) return nullptr;
  EnsureVisible(T);
  if (!IsWindow(FWnd) || !Alive(id)) return nullptr;
  TRect r = LayoutOf(T).Label;
  r.Right = std::max(r.Right + 40, r.Left + 80);
  FEditItem = id;
  return FEditor.Start(r, T->Text, FFont);
}

void TTreeWindow::EndEdit(bool Cancel) {
  if (!FEditor.Active()) return;
  uint32_t id = FEditItem;
  FEditItem = 0;
  String text = FEditor.Finish();
  TItem* t = Find(reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(id)));
  if (!t || !IsWindow(FWnd)) return;
  NMTVDISPINFO di;
  FillItem(di.item, t);
  di.item.mask |= TVIF_TEXT;
  di.item.pszText = Cancel ? nullptr : text.data();
  di.item.cchTextMax = static_cast<int>(text.size() + 1);
  LRESULT accept = NotifyParent(FWnd, TVN_ENDLABELEDIT, &di.hdr);
  // The handler may have deleted the item: it is looked up again.
  if (!Cancel && accept && IsWindow(FWnd)) {
    if (TItem* again = Find(reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(id)))) {
      again->Text = di.item.pszText ? di.item.pszText : text;
      again->Width = -1;
      if (FRedraw) InvalidateRect(FWnd, nullptr, true);
    }
  }
}

// ---- input --------------------------------------------------------------------------------------

void TTreeWindow::ButtonDown(TPoint P, bool Double, bool Right) {
  if (FEditor.Active()) EndEdit(false);
  if (!IsWindow(FWnd)) return;
  bool wasFocused = FFocused;
  if (!Right && GetFocus() != FWnd) {
    SetFocus(FWnd);
    if (!IsWindow(FWnd)) return;
  }
  UINT flags = 0;
  TItem* t = HitTest(P, &flags);
  if (!t) return;
  uint32_t id = t->Id;
  if (Right) {
    NMHDR nm;
    NotifyParent(FWnd, NM_RCLICK, &nm);
    return;
  }
  if (flags & TVHT_ONITEMBUTTON) {
    Expand(t, TVE_TOGGLE, true);
    return;
  }
  bool onItem = (flags & TVHT_ONITEM) || ((Style() & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT)));
  if (!onItem) return;
  bool wasCaret = t == FCaret;
  if (!wasCaret) {
    Select(t, TVC_BYMOUSE);
    if (!IsWindow(FWnd) || !Alive(id)) return;
  }
  NMHDR nm;
  NotifyParent(FWnd, Double ? NM_DBLCLK : NM_CLICK, &nm);
  if (!IsWindow(FWnd) || !Alive(id)) return;
  if (Double) {
    KillTimer(FWnd, kEditTimer);
    FPendingEdit = 0;
    Expand(t, TVE_TOGGLE, true);
  } else if (wasCaret && wasFocused && (flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS)) {
    // A second, slow click on the selected label edits it (unless a double click follows).
    FPendingEdit = id;
    SetTimer(FWnd, kEditTimer, GetDoubleClickTime(), nullptr);
  }
}

void TTreeWindow::KeyDown(WORD Key) {
  NMTVKEYDOWN kd;
  kd.wVKey = Key;
  NotifyParent(FWnd, TVN_KEYDOWN, &kd.hdr);
  if (!IsWindow(FWnd)) return;
  const auto& rows = Rows();
  if (rows.empty()) return;
  TItem* c = FCaret;
  TItem* target = nullptr;
  int page = std::max(1, RowsFit() - 1);
  switch (Key) {
    case VK_UP: target = c ? PrevVisible(c) : rows.front(); break;
    case VK_DOWN: target = c ? NextVisible(c) : rows.front(); break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_PRIOR: target = rows[static_cast<size_t>(std::max(0, (c ? RowOf(c) : 0) - page))]; break;
    case VK_NEXT: target = rows[static_cast<size_t>(std::min(static_cast<int>(rows.size()) - 1, (c ? RowOf(c) : 0) + page))]; break;
    case VK_LEFT:
      if (!c) break;
      if (c->Expanded()) Expand(c, TVE_COLLAPSE, true);
      else if (c->Parent != &FRoot) target = c->Parent;
      break;
    case VK_RIGHT:
      if (!c) break;
      if (!c->Expanded() && c->HasButton()) Expand(c, TVE_EXPAND, true);
      else if (!c->Kids.empty()) target = c->Kids.front();
      break;
    case VK_ADD:
      if (c) Expand(c, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (c) Expand(c, TVE_COLLAPSE, true);
      break;
    case VK_F2:
      if (c && (Style() & TVS_EDITLABELS)) StartEdit(c);
      break;
    case VK_RETURN: {
      NMHDR nm;
      NotifyParent(FWnd, NM_RETURN, &nm);
      break;
    }
    default: break;
  }
  if (target && IsWindow(FWnd)) Select(target, TVC_BYKEYBOARD);
}

void TTreeWindow::Char(char32_t C) {
  if (C <= 32 || C == '+' || C == '-') return;
  const auto& rows = Rows();
  if (rows.empty()) return;
  DWORD now = GetTickCount();
  bool fresh = FSearch.empty() || now - FSearchTick > kTypeAheadMs;
  FSearchTick = now;
  FSearch = fresh ? utf8::Encode(C) : FSearch + utf8::Encode(C);
  int n = static_cast<int>(rows.size());
  int start = FCaret ? std::max(0, RowOf(FCaret) + (fresh ? 1 : 0)) : 0;
  for (int k = 0; k < n; ++k) {
    TItem* t = rows[static_cast<size_t>((start + k) % n)];
    if (StartsText(FSearch, t->Text)) {
      Select(t, TVC_BYKEYBOARD);
      return;
    }
  }
}

// ---- painting -----------------------------------------------------------------------------------

LRESULT TTreeWindow::CustomDraw(DWORD Stage, HDC DC, const TRect& R, TItem* T, UINT ItemState, COLORREF* Text, COLORREF* Back) {
  NMTVCUSTOMDRAW cd;
  cd.nmcd.dwDrawStage = Stage;
  cd.nmcd.hdc = DC;
  cd.nmcd.rc = R;
  cd.nmcd.dwItemSpec = reinterpret_cast<ULONG_PTR>(HandleOf(T));
  cd.nmcd.uItemState = ItemState;
  cd.nmcd.lItemlParam = T ? T->Param : 0;
  cd.clrText = Text ? *Text : 0;
  cd.clrTextBk = Back ? *Back : 0;
  cd.iLevel = T ? Level(T) : 0;
  LRESULT r = NotifyParent(FWnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
  if (Text) *Text = cd.clrText;
  if (Back) *Back = cd.clrTextBk;
  return r;
}

void TTreeWindow::PaintRow(HDC DC, TItem* T, COLORREF Text, COLORREF Back, HBRUSH Ground) {
  TLayout l = LayoutOf(T);
  DWORD st = Style();
  bool enabled = IsWindowEnabled(FWnd);
  COLORREF lineColor = GetSysColor(COLOR_GRAYTEXT);
  int cy = l.Row.Top + FItemHeight / 2;
  // Lines: this item's elbow, and for every ancestor with a sibling below, its vertical line.
  if (st & TVS_HASLINES) {
    HPEN pen = CreatePen(PS_DOT, 1, lineColor);
    HGDIOBJ oldPen = SelectObject(DC, pen);
    SetBkMode(DC, TRANSPARENT);
    int cols = Columns(T);
    if (cols > 0) {
      int cx = (cols - 1) * FIndent + FIndent / 2 - FHOffset;
      bool first = T->Parent == &FRoot && T->Pos == 0;
      bool last = T->Pos + 1 == static_cast<int>(T->Parent->Kids.size());
      MoveToEx(DC, cx, first ? cy : l.Row.Top, nullptr);
      LineTo(DC, cx, last ? cy + 1 : l.Row.Bottom);
      MoveToEx(DC, cx, cy, nullptr);
      LineTo(DC, cols * FIndent - FHOffset, cy);
      int col = cols - 2;
      for (TItem* p = T->Parent; p && p != &FRoot && col >= 0; p = p->Parent, --col) {
        if (p->Pos + 1 < static_cast<int>(p->Parent->Kids.size())) {
          int x = col * FIndent + FIndent / 2 - FHOffset;
          MoveToEx(DC, x, l.Row.Top, nullptr);
          LineTo(DC, x, l.Row.Bottom);
        }
      }
    }
    SelectObject(DC, oldPen);
    DeleteObject(pen);
  }
  // The button: a box with a plus or a minus.
  if (!l.Button.IsEmpty()) {
    int cx = l.Button.Left + FIndent / 2;
    TRect box(cx - 4, cy - 4, cx + 5, cy + 5);
    FillRect(DC, box, Ground);
    HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
    FrameRect(DC, box, frame);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    FillRect(DC, TRect(cx - 2, cy, cx + 3, cy + 1), ink);
    if (!T->Expanded()) FillRect(DC, TRect(cx, cy - 2, cx + 1, cy + 3), ink);
  }
  int state = StateImageOf(T);
  if (state > 0 && FStateImages && !l.StateIcon.IsEmpty()) {
    int w = 0, h = 0;
    ImageList_GetIconSize(FStateImages, &w, &h);
    ImageList_Draw(FStateImages, state, DC, l.StateIcon.Left, l.Row.Top + (FItemHeight - h) / 2, ILD_NORMAL);
  }
  bool selected = T == FCaret || T == FDropHilite;
  if (FImages && !l.Icon.IsEmpty()) {
    int image = T->Image;
    if (selected && T->SelImage >= 0) image = T->SelImage;
    if (T->Expanded() && T->ExpImage >= 0) image = T->ExpImage;
    int w = 0, h = 0;
    ImageList_GetIconSize(FImages, &w, &h);
    if (image >= 0 && image < ImageList_GetImageCount(FImages))
      ImageList_Draw(FImages, image, DC, l.Icon.Left, l.Row.Top + (FItemHeight - h) / 2, enabled ? ILD_NORMAL : ILD_DISABLED);
  }
  bool showSel = selected && (FFocused || (st & TVS_SHOWSELALWAYS) || T == FDropHilite);
  TRect label = l.Label;
  if (st & TVS_FULLROWSELECT) label.Right = l.Row.Right;
  COLORREF text = enabled ? Text : GetSysColor(COLOR_GRAYTEXT);
  if (showSel) {
    int fill = FFocused || T == FDropHilite ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    FillRect(DC, label, GetSysColorBrush(fill));
    text = GetSysColor(FFocused || T == FDropHilite ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  } else if (Back != FBack && Back != CLR_NONE) {
    HBRUSH b = CreateSolidBrush(Back);
    FillRect(DC, label, b);
    DeleteObject(b);
  }
  SetTextColor(DC, text);
  SetBkMode(DC, TRANSPARENT);
  TRect t = label;
  t.Left += 2;
  DrawText(DC, T->Text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (T == FCaret && FFocused) DrawFocusRect(DC, label);
  FContentWidth = std::max(FContentWidth, l.Label.Right + FHOffset);
}

void TTreeWindow::Paint(HDC DC) {
  int saved = SaveDC(DC);
  SelectObject(DC, FFont);
  TRect c = Client();
  COLORREF back = FBack != CLR_NONE ? FBack : GetSysColor(COLOR_WINDOW);
  COLORREF text = FTextColor != CLR_NONE ? FTextColor : GetSysColor(COLOR_WINDOWTEXT);
  HBRUSH ground = CreateSolidBrush(back);
  FillRect(DC, c, ground);
  uint64_t serial = FSerial;
  LRESULT pre = CustomDraw(CDDS_PREPAINT, DC, c, nullptr, 0, nullptr, nullptr);
  if (!IsWindow(FWnd)) return;
  int widthBefore = FContentWidth;
  if (!(pre & CDRF_SKIPDEFAULT)) {
    TRect clip;
    if (GetClipBox(DC, &clip) == NULLREGION) clip = c;
    const auto& rows = Rows();
    int first = FTop + std::max(0, clip.Top) / FItemHeight;
    int last = std::min(static_cast<int>(rows.size()) - 1, FTop + (clip.Bottom - 1) / FItemHeight);
    for (int i = first; i <= last; ++i) {
      if (FSerial != serial || FRowsStale) break;  // a handler changed the tree: the next paint shows it
      TItem* t = FRows[static_cast<size_t>(i)];
      TRect row = LayoutOf(t).Row;
      UINT state = (t == FCaret ? CDIS_SELECTED : 0u) | (t == FCaret && FFocused ? CDIS_FOCUS : 0u) |
                   (IsWindowEnabled(FWnd) ? 0u : CDIS_DISABLED);
      COLORREF itemText = text, itemBack = back;
      LRESULT r = CDRF_DODEFAULT;
      if (pre & CDRF_NOTIFYITEMDRAW) {
        int rowSaved = SaveDC(DC);
        r = CustomDraw(CDDS_ITEMPREPAINT, DC, row, t, state, &itemText, &itemBack);
        if (!IsWindow(FWnd)) return;
        HGDIOBJ font = GetCurrentObject(DC, OBJ_FONT);
        RestoreDC(DC, rowSaved);
        if (FSerial != serial || FRowsStale) break;
        if ((r & CDRF_NEWFONT) && GetObjectType(font)) SelectObject(DC, font);
      }
      if (!(r & CDRF_SKIPDEFAULT)) PaintRow(DC, t, itemText, itemBack, ground);
      if (r & CDRF_NOTIFYPOSTPAINT) {
        CustomDraw(CDDS_ITEMPOSTPAINT, DC, row, t, state, nullptr, nullptr);
        if (!IsWindow(FWnd)) return;
      }
    }
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    CustomDraw(CDDS_POSTPAINT, DC, c, nullptr, 0, nullptr, nullptr);
    if (!IsWindow(FWnd)) return;
  }
  DeleteObject(ground);
  RestoreDC(DC, saved);
  if (FContentWidth != widthBefore) UpdateScrollBars();
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT TTreeWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto item = [&] { return Find(reinterpret_cast<HTREEITEM>(LParam)); };
  switch (Msg) {
    case WM_CREATE: UpdateScrollBars(); return 0;
    case WM_DESTROY:
      // Every item goes, and is told of, with the window.
      if (FEditor.Active()) EndEdit(true);
      ++FBatch;
      while (!FRoot.Kids.empty() && IsWindow(FWnd)) Delete(FRoot.Kids.back(), true);
      --FBatch;
      return 0;
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      if (FFont) DeleteObject(FFont);
      FFont = CopyFont(reinterpret_cast<HFONT>(WParam));
      for (auto& [id, t] : FItems) t->Width = -1;
      FContentWidth = 0;
      UpdateItemHeight();
      Changed();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
    case WM_SETREDRAW:
      DefWindowProc(FWnd, Msg, WParam, LParam);
      FRedraw = WParam != 0;
      if (FRedraw) {
        UpdateScrollBars();
        InvalidateRect(FWnd, nullptr, true);
      }
      return 0;
    case WM_SIZE:
      FTop = std::clamp(FTop, 0, MaxTop());
      UpdateScrollBars();
      if (FRedraw) InvalidateRect(FWnd, nullptr, true);
      return 0;
    case WM_ENABLE:
      if (FRedraw) InvalidateRect(FWnd, nullptr, true);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      FFocused = Msg == WM_SETFOCUS;
      if (FRedraw) InvalidateRect(FWnd, nullptr, false);
      NMHDR nm;
      NotifyParent(FWnd, FFocused ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: ButtonDown(LParamToPoint(LParam), Msg == WM_LBUTTONDBLCLK, false); return 0;
    case WM_RBUTTONDOWN:
      ButtonDown(LParamToPoint(LParam), false, true);
      return 0;
    case WM_TIMER:
      if (WParam == kEditTimer) {
        KillTimer(FWnd, kEditTimer);
        uint32_t id = FPendingEdit;
        FPendingEdit = 0;
        TItem* t = Find(reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(id)));
        if (t && t == FCaret && FFocused) StartEdit(t);
      }
      return 0;
    case kEndEdit:
      if (FEditor.FocusLost()) EndEdit(false);
      return 0;
    case WM_KEYDOWN: KeyDown(static_cast<WORD>(WParam)); return 0;
    case WM_CHAR: Char(static_cast<char32_t>(WParam)); return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines);
      int notches = GET_WHEEL_DELTA_WPARAM(WParam) / WHEEL_DELTA;
      SetTop(FTop - notches * static_cast<int>(std::max(1u, lines)));
      return 0;
    }
    case WM_VSCROLL: {
      switch (LOWORD(WParam)) {
        case SB_LINEUP: SetTop(FTop - 1); break;
        case SB_LINEDOWN: SetTop(FTop + 1); break;
        case SB_PAGEUP: SetTop(FTop - std::max(1, RowsFit() - 1)); break;
        case SB_PAGEDOWN: SetTop(FTop + std::max(1, RowsFit() - 1)); break;
        case SB_TOP: SetTop(0); break;
        case SB_BOTTOM: SetTop(MaxTop()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          si.fMask = SIF_TRACKPOS;
          if (GetScrollInfo(FWnd, SB_VERT, &si)) SetTop(si.nTrackPos);
          break;
        }
        default: break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      int w = Client().Width();
      switch (LOWORD(WParam)) {
        case SB_LINEUP: SetHOffset(FHOffset - 8); break;
        case SB_LINEDOWN: SetHOffset(FHOffset + 8); break;
        case SB_PAGEUP: SetHOffset(FHOffset - w); break;
        case SB_PAGEDOWN: SetHOffset(FHOffset + w); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          si.fMask = SIF_TRACKPOS;
          if (GetScrollInfo(FWnd, SB_HORZ, &si)) SetHOffset(si.nTrackPos);
          break;
        }
        default: break;
      }
      return 0;
    }

    case TVM_INSERTITEM: {
      auto* is = reinterpret_cast<const TVINSERTSTRUCT*>(LParam);
      return is ? reinterpret_cast<LRESULT>(HandleOf(Insert(*is))) : 0;
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(LParam);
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
      TItem* t = Find(*reinterpret_cast<HTREEITEM*>(LParam));
      if (!t || RowOf(t) < 0) return 0;
      TLayout l = LayoutOf(t);
      *r = WParam ? l.Label : l.Row;
      return 1;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(FItems.size());
    case TVM_GETINDENT: return FIndent;
    case TVM_SETINDENT:
      FIndent = std::max(static_cast<int>(WParam), 0);
      Changed();
      return 1;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(WParam == TVSIL_STATE ? FStateImages : FImages);
    case TVM_SETIMAGELIST: {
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
      if (LParam && !t) return 0;
      switch (WParam) {
        case TVGN_CARET: return Select(t, TVC_UNKNOWN) ? 1 : 0;
        case TVGN_DROPHILITE:
          FDropHilite = t;
          if (FRedraw) InvalidateRect(FWnd, nullptr, false);
          return 1;
        case TVGN_FIRSTVISIBLE:
          if (!t) return 0;
          EnsureVisible(t);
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
      FCustomHeight = static_cast<int>(static_cast<int64_t>(WParam));
      UpdateItemHeight();
      Changed();
      return old;
    }
    case TVM_GETITEMHEIGHT: return FItemHeight;
    case TVM_SETBKCOLOR: {
      COLORREF old = FBack;
      FBack = static_cast<COLORREF>(static_cast<TColor>(LParam));
      if (FRedraw) InvalidateRect(FWnd, nullptr, true);
      return static_cast<LRESULT>(static_cast<uint32_t>(old));
    }
    case TVM_SETTEXTCOLOR: {
      COLORREF old = FTextColor;
      FTextColor = static_cast<COLORREF>(static_cast<TColor>(LParam));
      if (FRedraw) InvalidateRect(FWnd, nullptr, true);
      return static_cast<LRESULT>(static_cast<uint32_t>(old));
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FBack));
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<uint32_t>(FTextColor));
    case TVM_GETITEMSTATE: {
      TItem* t = Find(reinterpret_cast<HTREEITEM>(WParam));
      return t ? static_cast<LRESULT>(t->State & static_cast<UINT>(LParam)) : 0;
    }
    case TVM_GETITEM: return GetItem(reinterpret_cast<TVITEM*>(LParam));
    case TVM_SETITEM: return SetItem(reinterpret_cast<const TVITEM*>(LParam));
    case TVM_GETITEMINDEX: {
      TItem* t = item();
      if (!t) return -1;
      RebuildOrder();
      return t->Order;
    }
    case TVM_GETITEMBYINDEX: {
      RebuildOrder();
      auto i = static_cast<int64_t>(WParam);
      return i >= 0 && i < static_cast<int64_t>(FOrder.size()) ? reinterpret_cast<LRESULT>(HandleOf(FOrder[static_cast<size_t>(i)])) : 0;
    }
    case TVM_GETITEMLEVEL: {
      TItem* t = item();
      return t ? Level(t) : -1;
    }
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

LRESULT TreeViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TTreeWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
