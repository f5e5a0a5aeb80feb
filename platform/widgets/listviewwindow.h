#pragma once
// The native list view window ("SysListView32"), internal to the widgets layer: its places,
// items, columns and messages (listviewwindow.cpp), its editing, input and painting
// (listviewpaint.cpp).
//
// Items are kept by index (or, with LVS_OWNERDATA, only counted: the parent is asked for the text
// and images of the items the window paints, and for type-ahead). The selection is a set of
// indexes and the focus one index, so clearing a selection costs what was selected. Every item has
// its place from its index alone (a grid of cells, rows or columns), so painting and hit testing
// look only at the items in view whatever the count. In the report view a header child shows the
// columns; its clicks become LVN_COLUMNCLICK and its width changes move the columns.
//
// Notifications go to the parent (WM_NOTIFY): LVN_ITEMCHANGING (may refuse) and LVN_ITEMCHANGED
// for each item whose state changes (LVN_ODSTATECHANGED for a range of an owner-data list),
// LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT,
// LVN_COLUMNCLICK, LVN_ITEMACTIVATE, LVN_KEYDOWN, NM_CLICK / NM_DBLCLK / NM_RCLICK and
// NM_CUSTOMDRAW around painting and around each item. A handler may delete items: the window
// checks what it holds after every notification, and a paint stops when the items changed.
// An item's overlay (LVIS_OVERLAYMASK) is drawn over its image.
#include <set>
#include <vector>

#include "platform/graphics/imagelist.h"
#include "platform/widgets/itemwindow.h"

namespace kalvora::kvwgt {

constexpr int kCheckWidth = 16;
constexpr int kTextBuffer = 1024;

struct TLvItem {
  String Text;
  int Image = -1;
  int Indent = 0;
  UINT State = 0;  // all but selection and focus
  LPARAM Param = 0;
  std::vector<String> Sub;
  std::vector<int> SubImages;
  bool Marked = false;  // selection carried through a sort
};

struct TLvColumn {
  String Text;
  int Width = 50;
  int Fmt = LVCFMT_LEFT;
  int Image = -1;
  int SubItem = 0;
};

class TListViewWindow : public TItemWindow {
public:
  TListViewWindow(HWND Wnd, const CREATESTRUCT*) : TItemWindow(Wnd) {}
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  DWORD View() const { return Style() & LVS_TYPEMASK; }
  bool OwnerData() const { return Style() & LVS_OWNERDATA; }
  bool Report() const { return View() == LVS_REPORT; }
  bool Checkboxes() const { return FExStyle & LVS_EX_CHECKBOXES; }
  int Count() const { return OwnerData() ? FCount : static_cast<int>(FItems.size()); }
  bool Valid(int I) const { return I >= 0 && I < Count(); }
  void Changed() {
    ++FSerial;
    UpdateScrollBars();
    Redraw();
  }
  LRESULT Notify(UINT Code, NMHDR* Hdr) { return NotifyParent(FWnd, Code, Hdr); }
  LRESULT NotifyItem(UINT Code, int Index, UINT NewState = 0, UINT OldState = 0, UINT Changed = 0, int SubItem = 0);

  // ---- metrics and places (listviewwindow.cpp) ----
  static TSize IconSize(HIMAGELIST L) {
    int w = 0, h = 0;
    return L && ImageList_GetIconSize(L, &w, &h) ? TSize(w, h) : TSize(0, 0);
  }
  int RowHeight() const;
  int HeaderHeight() const;
  TSize IconSpacing() const;
  int SmallCellWidth() const { return IconSize(FSmall).cx + 4 + (Checkboxes() ? kCheckWidth : 0) + 120; }
  int ListColumnWidth() const {
    return FListColumnWidth > 0 ? FListColumnWidth : IconSize(FSmall).cx + 4 + (Checkboxes() ? kCheckWidth : 0) + 140;
  }
  int TotalColumnWidth() const;
  TRect ItemsArea() const {
    TRect c = Client();
    c.Top += HeaderHeight();
    return c;
  }
  int RowsPerColumn() const { return std::max(1, ItemsArea().Height() / std::max(1, RowHeight())); }
  int PerRow() const;
  int RowsFit() const { return std::max(1, ItemsArea().Height() / std::max(1, RowHeight())); }
  // The top-left of an item's cell in client coordinates.
  TPoint ItemOrigin(int I) const;
  TRect ItemRect(int I, int Code, TLvItem* Data = nullptr);
  TRect SubItemRect(int I, int Sub) const;
  TSize ContentSize() const;
  // The first and last item that may show.
  void VisibleRange(int& First, int& Last) const;
  int HitTest(TPoint P, UINT* Flags, int* SubItem);
  void SetOrigin(TPoint P);
  void EnsureVisible(int I, bool PartialOk);
  void UpdateScrollBars() override;
  void LayoutHeader();

  // ---- items (listviewwindow.cpp) ----
  // The item's data: its own, or (owner data) the parent's answer.
  bool Fetch(int I, TLvItem& Out, bool SubItems);
  int Insert(const LVITEM& It);
  bool Delete(int I);
  void DeleteAll();
  LRESULT GetItem(LVITEM* It);
  LRESULT SetItem(const LVITEM* It);
  UINT StateOf(int I) const;
  // Changes an item's state bits (LVIS_SELECTED, LVIS_FOCUSED, others), asking and telling.
  bool SetState(int I, UINT State, UINT Mask);
  void SelectOnly(int I);
  void SelectRange(int A, int B, bool Exclusive);
  void SetFocusItem(int I);
  int Find(int After, const String& Text, bool Partial, bool Wrap);
  void Sort(PFNLVCOMPARE Cmp, LPARAM Data);

  // ---- columns and messages (listviewwindow.cpp) ----
  int InsertColumn(int At, const LVCOLUMN& C);
  void SyncHeader();
  LRESULT HandleListMessage(UINT Msg, WPARAM WParam, LPARAM LParam);

  // ---- editing (listviewpaint.cpp) ----
  HWND StartEdit(int I);
  void EditNow(intptr_t Item) override;
  void EndEdit(bool Cancel) override;

  // ---- input (listviewpaint.cpp) ----
  void ButtonDown(TPoint P, WPARAM Keys, bool Double, bool Right);
  void KeyDown(WORD Key);
  void Char(char32_t C);
  void UserMoveTo(int I, bool Shift, bool Ctrl);

  // ---- painting (listviewpaint.cpp) ----
  void Paint(HDC DC) override;
  void FontChanged(bool Repaint) override;
  LRESULT CustomDraw(DWORD Stage, HDC DC, const TRect& R, int I, int Sub, UINT ItemState, LPARAM Param, COLORREF* Text, COLORREF* Back);
  void PaintItem(HDC DC, int I, TLvItem& Item, COLORREF Text, COLORREF Back, LRESULT ItemAnswer);
  void DrawCellText(HDC DC, const String& S, TRect R, int Fmt);
  void InvalidateItem(int I);

  HWND FHeader = nullptr;
  std::vector<TLvItem> FItems;
  int FCount = 0;
  std::set<int> FSelected;
  int FFocus = -1, FAnchor = -1;
  std::vector<TLvColumn> FColumns;
  HIMAGELIST FLarge = nullptr, FSmall = nullptr, FStateImages = nullptr;
  DWORD FExStyle = 0;
  TPoint FOrigin;
  int FListColumnWidth = 0;
  COLORREF FTextBk = CLR_NONE;
  uint64_t FSerial = 0;
  int FEditItem = -1;
};

}  // namespace kalvora::kvwgt
