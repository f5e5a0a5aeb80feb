// The native tree view window: where the parts of a row lie, label editing, the mouse and the
// keys, and painting (see treewindow.h).
#include <algorithm>

#include "platform/graphics/penbrush.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/widgets/treewindow.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"

namespace kalvora::kvwgt {

// ---- geometry -----------------------------------------------------------------------------------

int TTreeWindow::ItemTextWidth(TItem* T) {
  // The width is measured once and cached; a negative value means not measured yet. FontChanged
  // and EndEdit reset it to -1.
  if (T->Width < 0) T->Width = TextWidth(T->Text);
  return T->Width;
}

// The row's y comes from its distance below FTop. x starts at the item's column times FIndent,
// less the horizontal scroll. Example: 2 columns, FIndent 19, no scroll, no state image, 16-pixel
// icons: the button spans 19..38, the icon 38..54, and the label starts at 57.
TTreeWindow::TLayout TTreeWindow::LayoutOf(TItem* T, int Row) {
  TLayout l;
  int y = (Row - FTop) * FItemHeight;
  TRect c = Client();
  l.Row = TRect(0, y, c.Width(), y + FItemHeight);
  int cols = Columns(T);
  int x = cols * FIndent - FHOffset;
  // The button fills the indent column just left of the item, and only when the item has a column,
  // TVS_HASBUTTONS is set, and HasButton holds.
  if (cols > 0 && (Style() & TVS_HASBUTTONS) && T->HasButton()) l.Button = TRect(x - FIndent, y, x, y + FItemHeight);
  int sw = StateImageOf(T) > 0 ? ImageWidth(FStateImages) : 0;
  l.StateIcon = TRect(x, y, x + sw, y + FItemHeight);
  x += sw;
  int iw = ImageWidth(FImages);
  l.Icon = TRect(x, y, x + iw, y + FItemHeight);
  // The 3-pixel space after the icon is added only when there is icon width.
  x += iw + (iw ? 3 : 0);
  l.Label = TRect(x, y, x + ItemTextWidth(T) + 4, y + FItemHeight);
  return l;
}

TTreeItem* TTreeWindow::HitTest(TPoint P, UINT* Flags) {
  UINT f = 0;
  TItem* hit = nullptr;
  TRect c = Client();
  // A point outside the client area gets ABOVE or BELOW combined with TOLEFT or TORIGHT, and no
  // item.
  if (P.Y < 0) f = TVHT_ABOVE;
  else if (P.Y >= c.Height()) f = TVHT_BELOW;
  if (P.X < 0) f |= TVHT_TOLEFT;
  else if (P.X >= c.Width()) f |= TVHT_TORIGHT;
  if (!f) {
    // max(1, ...) keeps a zero item height from dividing by zero.
    int row = FTop + P.Y / std::max(1, FItemHeight);
    hit = ItemAtRow(row);
    if (hit) {
      TLayout l = LayoutOf(hit, row);
      // The parts are tested from left to right. Anything left of the state icon is indent;
      // anything right of the label is ONITEMRIGHT.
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

// ---- editing ------------------------------------------------------------------------------------

HWND TTreeWindow::StartEdit(TItem* T) {
  if (!T) return nullptr;
  // A running edit ends first, keeping its text.
  if (FEditor.Active()) EndEdit(false);
  // The id is kept because a notice handler may delete the item; Alive checks it after each call
  // out.
  uint32_t id = T->Id;
  NMTVDISPINFO di;
  FillItem(di.item, T);
  if (NotifyParent(FWnd, TVN_BEGINLABELEDIT, &di.hdr)) return nullptr;  // refused
  if (!IsWindow(FWnd) || !Alive(id)) return nullptr;
  // EnsureVisible may scroll, so the label rect is taken only afterwards.
  EnsureVisible(T);
  if (!IsWindow(FWnd) || !Alive(id)) return nullptr;
  TRect r = LayoutOf(T).Label;
  // The editor is at least 80 pixels wide and reaches 40 past the label. A label at 100..130 gives
  // a right edge of max(170, 180) = 180.
  r.Right = std::max(r.Right + 40, r.Left + 80);
  FEditItem = id;
  return FEditor.Start(r, T->Text, FFont);
}

void TTreeWindow::EditNow(intptr_t Item) {
  TItem* t = FindId(static_cast<uint32_t>(Item));
  // A delayed edit starts only if the item still exists, still holds the caret, and the control
  // has focus.
  if (t && t == FCaret && FFocused) StartEdit(t);
}

void TTreeWindow::EndEdit(bool Cancel) {
  if (!FEditor.Active()) return;
  uint32_t id = FEditItem;
  FEditItem = 0;
  String text = FEditor.Finish();
  TItem* t = FindId(id);
  if (!t || !IsWindow(FWnd)) return;
  NMTVDISPINFO di;
  FillItem(di.item, t);
  di.item.mask |= TVIF_TEXT;
  // A null pszText tells the parent the edit was cancelled.
  di.item.pszText = Cancel ? nullptr : text.data();
  di.item.cchTextMax = static_cast<int>(text.size() + 1);
  LRESULT accept = NotifyParent(FWnd, TVN_ENDLABELEDIT, &di.hdr);
  // The handler may have deleted the item: it is looked up again.
  if (!Cancel && accept && IsWindow(FWnd)) {
    if (TItem* again = FindId(id)) {
      // The parent may point pszText at other text; otherwise the editor's text is kept. The width
      // is reset so the new text is measured again.
      again->Text = di.item.pszText ? di.item.pszText : text;
      again->Width = -1;
      Redraw();
    }
  }
}

// ---- input --------------------------------------------------------------------------------------

void TTreeWindow::ButtonDown(TPoint P, bool Double, bool Right) {
  // Any click ends a running edit and keeps its text.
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
  // A right click on an item sends NM_RCLICK only; it neither selects nor takes the focus.
  if (Right) {
    NMHDR nm;
    NotifyParent(FWnd, NM_RCLICK, &nm);
    return;
  }
  // A click on the button toggles the item and does not select it.
  if (flags & TVHT_ONITEMBUTTON) {
    Expand(t, TVE_TOGGLE, true);
    return;
  }
  // With TVS_FULLROWSELECT, clicks in the indent or right of the label also count as clicks on the
  // item.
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
  // A double click drops the edit that its first click may have scheduled, then toggles the item.
  if (Double) {
    CancelEditLater();
    Expand(t, TVE_TOGGLE, true);
  } else if (wasCaret && wasFocused && (flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS)) {
    EditLater(id);  // a second, slow click on the selected label edits it (unless a double click follows)
  }
}

void TTreeWindow::KeyDown(WORD Key) {
  NMTVKEYDOWN kd;
  kd.wVKey = Key;
  // The parent sees every key first; its reply is not used.
  NotifyParent(FWnd, TVN_KEYDOWN, &kd.hdr);
  if (!IsWindow(FWnd) || TotalRows() == 0) return;
  TItem* c = FCaret;
  TItem* target = nullptr;
  // One page is one row fewer than fit, and at least 1.
  int page = std::max(1, RowsFit() - 1);
  int row = c ? std::max(0, RowOf(c)) : 0;
  switch (Key) {
    // With no caret, Up and Down go to the first top-level item.
    case VK_UP: target = c ? PrevVisible(c) : FRoot.Kids.front(); break;
    case VK_DOWN: target = c ? NextVisible(c) : FRoot.Kids.front(); break;
    case VK_HOME: target = FRoot.Kids.front(); break;
    case VK_END: target = LastVisible(); break;
    case VK_PRIOR: target = ItemAtRow(std::max(0, row - page)); break;
    case VK_NEXT: target = ItemAtRow(std::min(TotalRows() - 1, row + page)); break;
    case VK_LEFT:
      if (!c) break;
      // Left collapses an expanded item; otherwise it moves to the parent, unless the item is
      // top-level.
      if (c->Expanded()) Expand(c, TVE_COLLAPSE, true);
      else if (c->Parent != &FRoot) target = c->Parent;
      break;
    case VK_RIGHT:
      if (!c) break;
      // Right expands a collapsed item that has a button; otherwise it moves to the first child,
      // if there is one.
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
  // Control characters, space, '+' and '-' never search.
  if (C <= 32 || C == '+' || C == '-') return;
  int n = TotalRows();
  if (n == 0) return;
  bool fresh = FTypeAhead.Add(C);
  // The rows from the caret's (the next one for a new search) round to it again.
  int start = FCaret ? std::max(0, RowOf(FCaret) + (fresh ? 1 : 0)) % n : 0;
  TItem* t = ItemAtRow(start);
  // At most n items are tested, wrapping from the last visible item back to the first.
  for (int k = 0; k < n && t; ++k) {
    if (StartsText(FTypeAhead.Search, t->Text)) {
      Select(t, TVC_BYKEYBOARD);
      return;
    }
    t = NextVisible(t);
    if (!t) t = FRoot.Kids.front();
  }
}

// ---- painting -----------------------------------------------------------------------------------

void TTreeWindow::FontChanged(bool) {
  // Every cached width is dropped, and the content width is rebuilt by the next paint.
  for (auto& [id, t] : FItems) t->Width = -1;
  FContentWidth = 0;
  UpdateItemHeight();
  Changed();
}

LRESULT TTreeWindow::CustomDraw(DWORD Stage, HDC DC, const TRect& R, TItem* T, UINT ItemState, COLORREF* Text, COLORREF* Back) {
  NMTVCUSTOMDRAW cd;
  cd.iLevel = T ? Level(T) : 0;
  // The item spec is the item's handle, with its level and lParam; with no item the level is 0.
  return SendCustomDraw(FWnd, cd, Stage, DC, R, reinterpret_cast<ULONG_PTR>(HandleOf(T)), ItemState, T ? T->Param : 0, Text, Back);
}

void TTreeWindow::PaintLines(HDC DC, TItem* T, const TLayout& L) {
  // This item's elbow, and for every ancestor with a sibling below, its vertical line.
  int cols = Columns(T);
  if (cols <= 0) return;
  // The vertical middle of the row, where the elbow turns.
  int cy = L.Row.Top + FItemHeight / 2;
  HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(DC, pen);
  SetBkMode(DC, TRANSPARENT);
  // The elbow lies in the middle of the column left of the item.
  int cx = (cols - 1) * FIndent + FIndent / 2 - FHOffset;
  // The first top-level item's line starts at the middle, and a last sibling's line stops just
  // past it.
  bool first = T->Parent == &FRoot && T->Pos == 0;
  bool last = T->Pos + 1 == static_cast<int>(T->Parent->Kids.size());
  MoveToEx(DC, cx, first ? cy : L.Row.Top, nullptr);
  LineTo(DC, cx, last ? cy + 1 : L.Row.Bottom);
  MoveToEx(DC, cx, cy, nullptr);
  LineTo(DC, cols * FIndent - FHOffset, cy);
  // Walks up the ancestors, one column left each step. An ancestor with a later sibling gets a
  // full-height line in its column. Example: at 3 columns the parent's line goes in column 1 and
  // the grandparent's in column 0.
  int col = cols - 2;
  for (TItem* p = T->Parent; p && p != &FRoot && col >= 0; p = p->Parent, --col) {
    if (p->Pos + 1 < static_cast<int>(p->Parent->Kids.size())) {
      int x = col * FIndent + FIndent / 2 - FHOffset;
      MoveToEx(DC, x, L.Row.Top, nullptr);
      LineTo(DC, x, L.Row.Bottom);
    }
  }
  SelectObject(DC, oldPen);
  DeleteObject(pen);
}

void TTreeWindow::PaintRow(HDC DC, TItem* T, int Row, COLORREF Text, COLORREF Back, HBRUSH Ground) {
  TLayout l = LayoutOf(T, Row);
  DWORD st = Style();
  bool enabled = IsWindowEnabled(FWnd);
  int cy = l.Row.Top + FItemHeight / 2;
  if (st & TVS_HASLINES) PaintLines(DC, T, l);
  // The button: a box with a plus or a minus.
  if (!l.Button.IsEmpty()) {
    int cx = l.Button.Left + FIndent / 2;
    // A 9-by-9 box centred on the button. The 5-pixel horizontal bar is a minus; the vertical bar,
    // added when collapsed, makes it a plus.
    TRect box(cx - 4, cy - 4, cx + 5, cy + 5);
    FillRect(DC, box, Ground);
    FrameRect(DC, box, GetSysColorBrush(COLOR_BTNSHADOW));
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
  // The drop target is drawn as selected too.
  bool selected = T == FCaret || T == FDropHilite;
  if (FImages && !l.Icon.IsEmpty()) {
    int image = T->Image;
    if (selected && T->SelImage >= 0) image = T->SelImage;
    // The expanded image overrides the selected image.
    if (T->Expanded() && T->ExpImage >= 0) image = T->ExpImage;
    int w = 0, h = 0;
    ImageList_GetIconSize(FImages, &w, &h);
    // The item's overlay (TVIS_OVERLAYMASK, 1 .. 15) goes over its image.
    unsigned style = ItemImageFlags(enabled, static_cast<int>((T->State & TVIS_OVERLAYMASK) >> 8) - 1);
    if (image >= 0 && image < ImageList_GetImageCount(FImages))
      ImageList_Draw(FImages, image, DC, l.Icon.Left, l.Row.Top + (FItemHeight - h) / 2, style);
  }
  // The selection shows while focused, with TVS_SHOWSELALWAYS, or on the drop target. Without
  // focus it uses the button face colour.
  bool showSel = selected && (FFocused || (st & TVS_SHOWSELALWAYS) || T == FDropHilite);
  TRect label = l.Label;
  if (st & TVS_FULLROWSELECT) label.Right = l.Row.Right;
  COLORREF text = enabled ? Text : GetSysColor(COLOR_GRAYTEXT);
  if (showSel) {
    bool active = FFocused || T == FDropHilite;
    FillRect(DC, label, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    text = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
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
  // The widest label end, in unscrolled coordinates; Paint updates the scroll bars when it grows.
  FContentWidth = std::max(FContentWidth, l.Label.Right + FHOffset);
}

void TTreeWindow::Paint(HDC DC) {
  int saved = BeginItemPaint(DC);
  TRect c = Client();
  COLORREF back = GroundColor(), text = InkColor();
  HBRUSH ground = CreateSolidBrush(back);  // under the buttons
  // FSerial changes when the tree changes; this snapshot lets the loop notice changes made by
  // handlers.
  uint64_t serial = FSerial;
  LRESULT pre = CustomDraw(CDDS_PREPAINT, DC, c, nullptr, 0, nullptr, nullptr);
  if (!IsWindow(FWnd)) return;
  int widthBefore = FContentWidth;
  if (!(pre & CDRF_SKIPDEFAULT)) {
    TRect clip;
    // An empty clip falls back to the whole client area.
    if (GetClipBox(DC, &clip) == NULLREGION) clip = c;
    // From the first row in the clip down the visible items, one step each.
    int first = FTop + std::max(0, clip.Top) / FItemHeight;
    int last = std::min(TotalRows() - 1, FTop + (clip.Bottom - 1) / FItemHeight);
    TItem* t = ItemAtRow(first);
    for (int i = first; i <= last && t; ++i, t = NextVisible(t)) {
      TRect row = LayoutOf(t, i).Row;
      UINT state = (t == FCaret ? CDIS_SELECTED : 0u) | (t == FCaret && FFocused ? CDIS_FOCUS : 0u) |
                   (IsWindowEnabled(FWnd) ? 0u : CDIS_DISABLED);
      uint32_t id = t->Id;
      // A handler that changes the tree stops the paint: the next one shows the new tree.
      bool going = DrawItemAsked(
          DC, (pre & CDRF_NOTIFYITEMDRAW) != 0, text, back,
          [&](DWORD Stage, COLORREF* Text, COLORREF* Back) { return CustomDraw(Stage, DC, row, t, state, Text, Back); },
          [&] { return FSerial != serial; },
          [&](COLORREF Text, COLORREF Back, LRESULT) { PaintRow(DC, t, i, Text, Back, ground); });
      if (!going) {
        if (!IsWindow(FWnd)) return;
        break;
      }
      // Stops when the tree changed or the item is gone, since NextVisible could not step from it.
      if (FSerial != serial || !Alive(id)) break;
    }
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    CustomDraw(CDDS_POSTPAINT, DC, c, nullptr, 0, nullptr, nullptr);
    if (!IsWindow(FWnd)) return;
  }
  DeleteObject(ground);
  RestoreDC(DC, saved);
  // The scroll bars are updated only when this paint found a wider label.
  if (FContentWidth != widthBefore) UpdateScrollBars();
}

}  // namespace kalvora::kvwgt
