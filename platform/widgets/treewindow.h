#pragma once
// The native tree view window ("SysTreeView32"), internal to the widgets layer: its items and
// their rows (treewindow.cpp), its layout, painting and input (treepaint.cpp).
//
// Items form a tree of parents and children; each has a text, images (normal, selected,
// expanded, an overlay in TVIS_OVERLAYMASK and a state image in TVIS_STATEIMAGEMASK), a data
// value and whether it shows a button without children (cChildren: children filled in when it
// first opens). Handles are serial numbers looked up in a table, so a handle of a deleted item
// is refused rather than followed.
//
// Rows are counted, not listed: every item knows how many rows its children show while it is
// open, and every parent keeps those counts of its children in prefix sums. The row of an item
// and the item of a row cost a logarithm per level, and opening an item with n children costs
// n (their sums) whatever shows around it; painting walks from the top row to the next visible
// item. The depth-first order of all items (for indexes) is built when it is asked for after a
// change. Vertical scrolling is by rows, horizontal by pixels.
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

#include "platform/graphics/imagelist.h"
#include "platform/widgets/itemwindow.h"

namespace kalvora::kvwgt {

struct TTreeItem {
  uint32_t Id = 0;
  String Text;
  int Image = -1, SelImage = -1, ExpImage = -1;
  UINT State = 0;
  int Children = 0;
  LPARAM Param = 0;
  TTreeItem* Parent = nullptr;
  std::vector<TTreeItem*> Kids;
  int Pos = 0;       // place among its siblings
  int KidRows = 0;   // rows the children show while this item is open
  std::vector<int> KidSums;  // Fenwick tree (1-based) of the children's rows; empty: to be built
  int Order = -1;    // place in the depth-first order
  int Width = -1;    // measured width of the text, -1 until painted
  bool Expanded() const { return State & TVIS_EXPANDED; }
  bool HasButton() const { return !Kids.empty() || Children != 0; }
  // The rows the item shows with what is open below it.
  int Rows() const { return 1 + (Expanded() ? KidRows : 0); }
};

class TTreeWindow : public TItemWindow {
public:
  TTreeWindow(HWND Wnd, const CREATESTRUCT*);
  ~TTreeWindow() override;
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  using TItem = TTreeItem;
  static HTREEITEM HandleOf(const TItem* T) { return T ? reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(T->Id)) : nullptr; }
  TItem* Find(HTREEITEM H) const {
    auto it = FItems.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(H)));
    return it == FItems.end() ? nullptr : it->second;
  }
  TItem* FindId(uint32_t Id) const { return Find(reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(Id))); }
  bool Alive(uint32_t Id) const { return FItems.count(Id) != 0; }
  static void FreeTree(TItem* T) {
    for (TItem* k : T->Kids) FreeTree(k);
    delete T;
  }
  int Level(const TItem* T) const {
    int l = -1;
    for (const TItem* p = T; p && p != &FRoot; p = p->Parent) ++l;
    return l;
  }
  void Changed();

  // ---- rows (treewindow.cpp) ----
  int TotalRows() const { return FRoot.KidRows; }
  // The sum of the rows of a parent's first Count children.
  int KidRowsBefore(TItem* Parent, int Count);
  // The child of Parent holding Row (counted over its children's rows); Row becomes the row
  // inside that child's own rows.
  int KidAtRow(TItem* Parent, int& Row);
  // T's rows changed by Delta: its parent's sums and count, and above while the parents are open.
  void RowsChanged(TItem* T, int Delta);
  void KidRowsChanged(TItem* Parent, int Delta);
  void SetExpandedFlag(TItem* T, bool Open);
  // The row of an item that shows, else -1; the item at a row, else null.
  int RowOf(const TItem* T);
  TItem* ItemAtRow(int Row);
  TItem* NextVisible(TItem* T);
  TItem* PrevVisible(TItem* T);
  TItem* LastVisible();
  void RebuildOrder();
  int RowsFit() const { return std::max(1, Client().Height() / std::max(1, FItemHeight)); }
  int MaxTop() const { return std::max(0, TotalRows() - RowsFit()); }
  void SetTop(int Top);
  void SetHOffset(int X);
  void EnsureVisible(TItem* T);
  void UpdateScrollBars() override;
  void UpdateItemHeight();

  // ---- items (treewindow.cpp) ----
  TItem* Insert(const TVINSERTSTRUCT& Is);
  void Delete(TItem* T, bool Notify);
  void DeleteItem(TItem* T, bool Notify);
  bool Expand(TItem* T, WPARAM Action, bool Notify);
  bool Select(TItem* T, UINT Cause);
  void SortChildren(TItem* Parent, bool Recurse, const TVSORTCB* Cb);
  LRESULT GetItem(TVITEM* I);
  LRESULT SetItem(const TVITEM* I);
  TItem* GetNext(TItem* T, WPARAM Code);
  LRESULT NotifyItem(UINT Code, UINT Action, TItem* Old, TItem* New);
  void FillItem(TVITEM& V, const TItem* T) const;
  LRESULT HandleTreeMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

  // ---- geometry (treepaint.cpp) ----
  int Columns(const TItem* T) const { return Level(T) + ((Style() & TVS_LINESATROOT) ? 1 : 0); }
  static int ImageWidth(HIMAGELIST L) {
    int w = 0, h = 0;
    return L && ImageList_GetIconSize(L, &w, &h) ? w : 0;
  }
  static int StateImageOf(const TItem* T) { return static_cast<int>((T->State & TVIS_STATEIMAGEMASK) >> 12); }
  int ItemTextWidth(TItem* T);
  // The parts of a row: where its button, state image, image and label lie (client coordinates).
  struct TLayout {
    TRect Row, Button, StateIcon, Icon, Label;
  };
  TLayout LayoutOf(TItem* T, int Row);
  TLayout LayoutOf(TItem* T) { return LayoutOf(T, RowOf(T)); }
  TItem* HitTest(TPoint P, UINT* Flags);

  // ---- editing and input (treepaint.cpp) ----
  HWND StartEdit(TItem* T);
  void EditNow(intptr_t Item) override;
  void EndEdit(bool Cancel) override;
  void ButtonDown(TPoint P, bool Double, bool Right);
  void KeyDown(WORD Key);
  void Char(char32_t C);

  // ---- painting (treepaint.cpp) ----
  void Paint(HDC DC) override;
  void FontChanged(bool Repaint) override;
  LRESULT CustomDraw(DWORD Stage, HDC DC, const TRect& R, TItem* T, UINT ItemState, COLORREF* Text, COLORREF* Back);
  void PaintRow(HDC DC, TItem* T, int Row, COLORREF Text, COLORREF Back, HBRUSH Ground);
  void PaintLines(HDC DC, TItem* T, const TLayout& L);

  TItem FRoot;
  std::unordered_map<uint32_t, TItem*> FItems;
  uint32_t FNextId = 1;
  uint64_t FSerial = 0;
  int FBatch = 0;
  std::vector<TItem*> FOrder;
  bool FOrderStale = true;
  int FTop = 0, FHOffset = 0, FContentWidth = 0;
  int FItemHeight = 17, FCustomHeight = 0;
  int FIndent = 19;
  HIMAGELIST FImages = nullptr, FStateImages = nullptr;
  TItem* FCaret = nullptr;
  TItem* FDropHilite = nullptr;
  uint32_t FEditItem = 0;
};

}  // namespace kalvora::kvwgt
