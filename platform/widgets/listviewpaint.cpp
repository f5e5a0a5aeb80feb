// The native list view window: label editing, the mouse and the keys, and painting (see
// listviewwindow.h).
#include <algorithm>

#include "platform/graphics/penbrush.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/widgets/listviewwindow.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"

namespace kalvora::kvwgt {

// ---- editing ------------------------------------------------------------------------------------

HWND TListViewWindow::StartEdit(int I) {
  // An index outside the items starts no edit and returns null.
  if (!Valid(I)) return nullptr;
  // An edit already running is committed, not cancelled, before the new one opens.
  if (FEditor.Active()) EndEdit(false);
  TLvItem data;
  Fetch(I, data, false);
  NMLVDISPINFO di;
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = I;
  di.item.lParam = data.Param;
  di.item.pszText = data.Text.data();
  // The serial is taken before LVN_BEGINLABELEDIT because the handler may change the items or
  // destroy the window. A nonzero answer refuses the edit, and any change found afterwards also
  // drops it.
  uint64_t serial = FSerial;
  if (Notify(LVN_BEGINLABELEDIT, &di.hdr)) return nullptr;
  if (!IsWindow(FWnd) || FSerial != serial || !Valid(I)) return nullptr;
  EnsureVisible(I, false);
  TRect r = ItemRect(I, LVIR_LABEL, &data);
  // In the icon view the label can span several lines, so the editor is cut to one line of the
  // font plus 4 pixels.
  if (View() == LVS_ICON) r.Bottom = r.Top + FontHeight() + 4;
  // The editor gets 20 extra pixels, and is at least 80 wide. For a label from 10 to 50 the right
  // edge is max(70, 90) = 90.
  r.Right = std::max(r.Right + 20, r.Left + 80);
  FEditItem = I;
  return FEditor.Start(r, data.Text, FFont);
}

// Starts the edit only if the item is still valid and focused and the window still has focus, so a
// move between scheduling and now drops it.
void TListViewWindow::EditNow(intptr_t Item) {
  int i = static_cast<int>(Item);
  if (Valid(i) && i == FFocus && FFocused) StartEdit(i);
}

void TListViewWindow::EndEdit(bool Cancel) {
  if (!FEditor.Active()) return;
  // The edited index is read and the field reset before the editor finishes, so no later call sees
  // a stale edit item.
  int index = FEditItem;
  FEditItem = -1;
  String text = FEditor.Finish();
  if (!IsWindow(FWnd) || !Valid(index)) return;
  NMLVDISPINFO di;
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = index;
  // Owner-data items keep no Param in the window, so the handler gets 0.
  di.item.lParam = OwnerData() ? 0 : FItems[static_cast<size_t>(index)].Param;
  // A null pszText tells the LVN_ENDLABELEDIT handler that the edit was cancelled.
  di.item.pszText = Cancel ? nullptr : text.data();
  di.item.cchTextMax = static_cast<int>(text.size() + 1);
  uint64_t serial = FSerial;
  // A nonzero answer accepts the text. The handler may point pszText at another string, and that
  // string is what is stored.
  LRESULT accept = Notify(LVN_ENDLABELEDIT, &di.hdr);
  // The handler may have changed the items: only the same item takes the text.
  if (!Cancel && accept && IsWindow(FWnd) && FSerial == serial && Valid(index) && !OwnerData()) {
    // Owner-data texts live with the application, so only stored items take the new caption.
    FItems[static_cast<size_t>(index)].Text = di.item.pszText ? di.item.pszText : text;
    InvalidateItem(index);
  }
}

// ---- input --------------------------------------------------------------------------------------

void TListViewWindow::UserMoveTo(int I, bool Shift, bool Ctrl) {
  if (!Valid(I)) return;
  bool single = Style() & LVS_SINGLESEL;
  if (single || (!Shift && !Ctrl)) {
    SelectOnly(I);
    FAnchor = I;
  } else if (Shift) {
    // Shift with no valid anchor falls back to the focused item, else to I. Ctrl alone (without
    // Shift) leaves the selection as it is and moves only the focus.
    if (!Valid(FAnchor)) FAnchor = Valid(FFocus) ? FFocus : I;
    SelectRange(FAnchor, I, !Ctrl);
  }
  // The selection calls may have destroyed the window, so nothing more is done if it is gone.
  if (!IsWindow(FWnd)) return;
  SetFocusItem(I);
  EnsureVisible(I, false);
}

void TListViewWindow::ButtonDown(TPoint P, WPARAM Keys, bool Double, bool Right) {
  if (FEditor.Active()) EndEdit(false);
  if (!IsWindow(FWnd)) return;
  // The focus is read before SetFocus, so the click that focuses the window cannot start a label
  // edit.
  bool wasFocused = FFocused;
  if (GetFocus() != FWnd) {
    SetFocus(FWnd);
    if (!IsWindow(FWnd)) return;
  }
  UINT flags = 0;
  int sub = 0;
  int i = HitTest(P, &flags, &sub);
  uint64_t serial = FSerial;
  bool shift = Keys & MK_SHIFT, ctrl = Keys & MK_CONTROL;
  // A left click on a check box toggles it. State image 2 (bits 0x2000) becomes 1 and any other
  // becomes 2. The selection is left alone and no click is notified.
  if (i >= 0 && (flags & LVHT_ONITEMSTATEICON) && Checkboxes() && !Right) {
    // The check box: checked and unchecked in turn.
    UINT s = StateOf(i);
    UINT next = ((s & LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 2;
    SetState(i, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
    return;
  }
  // Read before the selection changes: the item must already be both selected and focused for a
  // second click to edit.
  bool wasSelected = i >= 0 && FSelected.count(i) && FFocus == i;
  if (i < 0) {
    // A click on empty space clears the selection, except with Ctrl, the right button or single
    // selection.
    if (!ctrl && !Right && !(Style() & LVS_SINGLESEL)) SelectOnly(-1);
  } else if (Right) {
    // A right click keeps an existing multiple selection when it lands on a selected item.
    if (!FSelected.count(i)) UserMoveTo(i, false, false);
  } else if (ctrl && !shift && !(Style() & LVS_SINGLESEL)) {
    // Ctrl-click toggles only this item and makes it the anchor.
    SetState(i, FSelected.count(i) ? 0u : LVIS_SELECTED, LVIS_SELECTED);
    FAnchor = i;
    if (IsWindow(FWnd)) SetFocusItem(i);
  } else {
    UserMoveTo(i, shift, ctrl);
  }
  if (!IsWindow(FWnd)) return;
  NMHDR nm;
  // A right click reports NM_RCLICK even when it is double; otherwise double takes NM_DBLCLK.
  Notify(Right ? NM_RCLICK : Double ? NM_DBLCLK : NM_CLICK, &nm);
  if (!IsWindow(FWnd) || FSerial != serial) return;
  if (Double && i >= 0) {
    // The edit scheduled by the first click of a double click is dropped before the item is
    // activated.
    CancelEditLater();
    NotifyItem(LVN_ITEMACTIVATE, i);
  } else if (!Right && wasSelected && wasFocused && (flags & LVHT_ONITEMLABEL) && (Style() & LVS_EDITLABELS) && !shift && !ctrl) {
    EditLater(i);
  }
}

void TListViewWindow::KeyDown(WORD Key) {
  NMLVKEYDOWN kd;
  kd.wVKey = Key;
  // LVN_KEYDOWN goes out for every key before any move, even with no items.
  Notify(LVN_KEYDOWN, &kd.hdr);
  if (!IsWindow(FWnd) || Count() == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int f = Valid(FFocus) ? FFocus : -1;
  int n = Count(), target = -1;
  int step = 1, across = 1;
  // Step is the jump for up and down, across for left and right. In the report, across 0 means
  // left and right scroll sideways. The list view runs in columns, and icon views move up and down
  // a whole row.
  switch (View()) {
    case LVS_REPORT: step = 1; across = 0; break;
    case LVS_LIST: step = 1; across = RowsPerColumn(); break;
    default: step = PerRow(); across = 1; break;
  }
  // A page is the report's fitting rows minus one (at least 1), one list column, or whole icon
  // rows. With 4 per row, a 300-pixel area and a spacing of 75, that is 16.
  int page = View() == LVS_REPORT ? std::max(1, RowsFit() - 1) : View() == LVS_LIST ? RowsPerColumn() : PerRow() * std::max(1, ItemsArea().Height() / std::max(1, View() == LVS_ICON ? IconSpacing().cy : RowHeight()));
  switch (Key) {
    // With no focused item every moving key lands on item 0.
    case VK_UP: target = f < 0 ? 0 : f - step; break;
    case VK_DOWN: target = f < 0 ? 0 : f + step; break;
    case VK_LEFT:
      if (across == 0) {
        // Sideways scrolling moves the origin by 16 pixels and changes neither focus nor
        // selection.
        SetOrigin(TPoint(FOrigin.X - 16, FOrigin.Y));
        return;
      }
      target = f < 0 ? 0 : f - across;
      break;
    case VK_RIGHT:
      if (across == 0) {
        SetOrigin(TPoint(FOrigin.X + 16, FOrigin.Y));
        return;
      }
      target = f < 0 ? 0 : f + across;
      break;
    case VK_PRIOR: target = f < 0 ? 0 : f - page; break;
    case VK_NEXT: target = f < 0 ? 0 : f + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
      if (Valid(f)) {
        if (Checkboxes()) {
          // Space toggles a check box the same way a click does.
          UINT next = ((StateOf(f) & LVIS_STATEIMAGEMASK) >> 12) == 2 ? 1 : 2;
          SetState(f, INDEXTOSTATEIMAGEMASK(next), LVIS_STATEIMAGEMASK);
        } else if (ctrl) {
          SetState(f, FSelected.count(f) ? 0u : LVIS_SELECTED, LVIS_SELECTED);
        } else {
          UserMoveTo(f, false, false);
        }
      }
      return;
    case 'A':
      if (ctrl && !(Style() & LVS_SINGLESEL)) SelectRange(0, n - 1, false);
      return;
    case VK_F2:
      if (Valid(f) && (Style() & LVS_EDITLABELS)) StartEdit(f);
      return;
    case VK_RETURN:
      if (Valid(f)) NotifyItem(LVN_ITEMACTIVATE, f);
      return;
    default: return;
  }
  // Targets are clamped. From item 2 a page up of 10 gives -8, which becomes 0.
  target = std::clamp(target, 0, n - 1);
  // Ctrl without Shift moves only the focus, keeping the selection.
  if (ctrl && !shift) {
    SetFocusItem(target);
    EnsureVisible(target, false);
  } else {
    UserMoveTo(target, shift, ctrl);
  }
}

void TListViewWindow::Char(char32_t C) {
  // Control characters and space start no search.
  if (C <= 32 || Count() == 0) return;
  bool fresh = FTypeAhead.Add(C);
  // Find is given the focused index when Add returns true and the one before it otherwise; with no
  // focus it gets -1.
  int after = Valid(FFocus) ? (fresh ? FFocus : FFocus - 1) : -1;
  int i = Find(after, FTypeAhead.Search, true, true);
  if (i >= 0 && IsWindow(FWnd)) UserMoveTo(i, false, false);
}

// ---- painting -----------------------------------------------------------------------------------

void TListViewWindow::InvalidateItem(int I) {
  // With redraw off, nothing is invalidated.
  if (!FRedraw || !Valid(I)) return;
  TRect r = ItemRect(I, LVIR_BOUNDS);
  // Report rows reach the client's right edge, as in Paint, so fills beyond the last column are
  // repainted.
  if (Report()) r.Right = std::max(r.Right, Client().Right);
  InvalidateRect(FWnd, &r, true);
}

LRESULT TListViewWindow::CustomDraw(DWORD Stage, HDC DC, const TRect& R, int I, int Sub, UINT ItemState, LPARAM Param,
                                    COLORREF* Text, COLORREF* Back) {
  NMLVCUSTOMDRAW cd;
  cd.iSubItem = Sub;
  return SendCustomDraw(FWnd, cd, Stage, DC, R, static_cast<ULONG_PTR>(std::max(I, 0)), ItemState, Param, Text, Back);
}

void TListViewWindow::FontChanged(bool Repaint) {
  // The header takes the same font before its layout is redone.
  if (FHeader) SendMessage(FHeader, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), Repaint);
  LayoutHeader();
  Changed();
}

void TListViewWindow::DrawCellText(HDC DC, const String& S, TRect R, int Fmt) {
  // The column format's justify bits choose the text alignment.
  unsigned align = (Fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : (Fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  R.Left += 4;
  R.Right -= 4;
  // Each side is inset 4 pixels, so a cell narrower than 8 pixels shows no text.
  if (R.Width() > 0) DrawText(DC, S, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
}

void TListViewWindow::PaintItem(HDC DC, int I, TLvItem& Item, COLORREF Text, COLORREF Back, LRESULT ItemAnswer) {
  bool enabled = IsWindowEnabled(FWnd);
  bool selected = FSelected.count(I) != 0;
  // The selection shows only while the window has focus or has LVS_SHOWSELALWAYS.
  bool showSel = selected && (FFocused || (Style() & LVS_SHOWSELALWAYS));
  TRect icon = ItemRect(I, LVIR_ICON, &Item), label = ItemRect(I, LVIR_LABEL, &Item);
  TRect sel = ItemRect(I, LVIR_SELECTBOUNDS, &Item);
  COLORREF text = enabled ? Text : GetSysColor(COLOR_GRAYTEXT);
  HIMAGELIST images = View() == LVS_ICON ? FLarge : FSmall;
  // The selection's ground first: a whole selected row lies under the icon too.
  TRect fill = Report() && (FExStyle & LVS_EX_FULLROWSELECT) ? sel : label;
  if (showSel) {
    FillRect(DC, fill, GetSysColorBrush(FFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    text = GetSysColor(FFocused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  } else if (Back != CLR_NONE && Back != FBack && Back != FTextBk) {
    HBRUSH b = CreateSolidBrush(Back);
    FillRect(DC, fill, b);
    DeleteObject(b);
  }
  // The check box or state image left of the icon.
  UINT stateImage = (Item.State & LVIS_STATEIMAGEMASK) >> 12;
  if (Checkboxes() || (FStateImages && stateImage)) {
    TRect box = View() == LVS_ICON ? Bounds(icon.Left - kCheckWidth, icon.Top, kCheckWidth, icon.Height())
                                   : Bounds(icon.Left - kCheckWidth, label.Top, kCheckWidth, label.Height());
    if (FStateImages && stateImage && !Checkboxes()) {
      TSize s = IconSize(FStateImages);
      // State image n is drawn from list entry n - 1, centred vertically in the box.
      ImageList_Draw(FStateImages, static_cast<int>(stateImage) - 1, DC, box.Left, box.Top + (box.Height() - s.cy) / 2, ILD_NORMAL);
    } else {
      DrawCheckGlyph(DC, box, stateImage == 2 ? cbChecked : cbUnchecked, enabled);
    }
  }
  // An image index past the list's count draws nothing.
  if (images && Item.Image >= 0 && Item.Image < ImageList_GetImageCount(images)) {
    TSize s = IconSize(images);
    // The item's overlay (LVIS_OVERLAYMASK) goes over its image.
    unsigned style = (!enabled ? ILD_DISABLED : showSel && View() == LVS_ICON ? ILD_SELECTED : ILD_NORMAL) |
                     INDEXTOOVERLAYMASK((Item.State & LVIS_OVERLAYMASK) >> 8);
    ImageList_Draw(images, Item.Image, DC, icon.Left, icon.Top + (icon.Height() - s.cy) / 2, style);
  }
  SetTextColor(DC, text);
  SetBkMode(DC, TRANSPARENT);
  if (View() == LVS_ICON) {
    TRect t = label;
    DrawText(DC, Item.Text, t, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
  } else if (Report()) {
    // The label starts 2 pixels left and DrawCellText adds 4, using column 0's alignment.
    DrawCellText(DC, Item.Text, TRect(label.Left - 2, label.Top, label.Right, label.Bottom), FColumns.empty() ? 0 : FColumns[0].Fmt);
  } else {
    TRect t = label;
    t.Left += 2;
    DrawText(DC, Item.Text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (Report()) {
    // The cells of the sub-items, each in its column (a sub-item without a column does not show).
    for (size_t k = 1; k < FColumns.size(); ++k) {
      // Sub-item s belongs to column s + 1.
      size_t s = k - 1;
      TRect cell = SubItemRect(I, static_cast<int>(k));
      // Cells scrolled wholly out of the client are skipped.
      if (cell.Right < 0 || cell.Left > Client().Width()) continue;
      if (ItemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
        COLORREF st = text, sb = Back;
        LRESULT r = CustomDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, DC, cell, I, static_cast<int>(k), 0, Item.Param, &st, &sb);
        // CDRF_SKIPDEFAULT from the sub-item stage leaves that cell to the handler.
        if (!IsWindow(FWnd) || (r & CDRF_SKIPDEFAULT)) continue;
        // A full-row selection keeps the selection's text color over the handler's.
        SetTextColor(DC, showSel && (FExStyle & LVS_EX_FULLROWSELECT) ? text : enabled ? st : GetSysColor(COLOR_GRAYTEXT));
      } else {
        SetTextColor(DC, showSel && (FExStyle & LVS_EX_FULLROWSELECT) ? text : enabled ? Text : GetSysColor(COLOR_GRAYTEXT));
      }
      if ((FExStyle & LVS_EX_SUBITEMIMAGES) && FSmall && s < Item.SubImages.size() && Item.SubImages[s] >= 0) {
        TSize sz = IconSize(FSmall);
        ImageList_Draw(FSmall, Item.SubImages[s], DC, cell.Left + 2, cell.Top + (cell.Height() - sz.cy) / 2, ILD_NORMAL);
        // The text moves right past the sub-item image, by its width plus 2.
        cell.Left += sz.cx + 2;
      }
      if (s < Item.Sub.size()) DrawCellText(DC, Item.Sub[s], cell, FColumns[k].Fmt);
    }
  }
  // The focus rectangle follows the selection fill: the whole row with full-row select, else the
  // label.
  if (I == FFocus && FFocused) DrawFocusRect(DC, fill);
}

void TListViewWindow::Paint(HDC DC) {
  int saved = BeginItemPaint(DC);
  TRect c = Client();
  COLORREF text = InkColor();
  uint64_t serial = FSerial;
  // The prepaint answer decides whether items are notified, whether default painting is skipped
  // and whether a postpaint follows.
  LRESULT pre = CustomDraw(CDDS_PREPAINT, DC, c, -1, 0, 0, 0, nullptr, nullptr);
  if (!IsWindow(FWnd)) return;
  int first = 0, last = -1;
  VisibleRange(first, last);
  TRect area = ItemsArea();
  if (!(pre & CDRF_SKIPDEFAULT) && last >= first) {
    // Items are clipped to the items area.
    IntersectClipRect(DC, area.Left, area.Top, area.Right, area.Bottom);
    if (OwnerData()) {
      NMLVCACHEHINT hint;
      hint.iFrom = first;
      hint.iTo = last;
      // The cache hint names the visible range before any item is fetched. Its handler may destroy
      // the window.
      Notify(LVN_ODCACHEHINT, &hint.hdr);
      if (!IsWindow(FWnd)) return;
    }
    TRect clip;
    // An empty clip box falls back to the whole items area.
    if (GetClipBox(DC, &clip) == NULLREGION) clip = area;
    for (int i = first; i <= last; ++i) {
      // A change of the items during painting ends the loop.
      if (FSerial != serial || !Valid(i)) break;
      TRect bounds = ItemRect(i, LVIR_BOUNDS, nullptr);
      if (Report()) bounds.Right = std::max(bounds.Right, c.Right);
      // Rows outside the clip are skipped without asking for their data.
      if (!bounds.IntersectsWith(clip) || !RectVisible(DC, bounds)) continue;
      TLvItem item;
      // Sub-items are fetched only for the report, the only view that shows them.
      Fetch(i, item, Report());
      if (!IsWindow(FWnd) || FSerial != serial) break;
      UINT state = (FSelected.count(i) ? CDIS_SELECTED : 0u) | (i == FFocus && FFocused ? CDIS_FOCUS : 0u) |
                   (IsWindowEnabled(FWnd) ? 0u : CDIS_DISABLED) | (((item.State & LVIS_STATEIMAGEMASK) >> 12) == 2 ? CDIS_CHECKED : 0u);
      // DrawItemAsked gets three callbacks: the custom-draw call with the row's bounds, a test for
      // changed items and the painter. It returns false when painting must stop.
      bool going = DrawItemAsked(
          DC, (pre & CDRF_NOTIFYITEMDRAW) != 0, text, FTextBk,
          [&](DWORD Stage, COLORREF* Text, COLORREF* Back) { return CustomDraw(Stage, DC, bounds, i, 0, state, item.Param, Text, Back); },
          [&] { return FSerial != serial || !Valid(i); },
          [&](COLORREF Text, COLORREF Back, LRESULT Answer) {
            PaintItem(DC, i, item, Text, Back, Answer);
            if (IsWindow(FWnd)) SelectObject(DC, FFont);
          });
      if (!going) {
        if (!IsWindow(FWnd)) return;
        break;
      }
      // The window's font is selected again after each item, since handlers may leave another one
      // in the DC.
      SelectObject(DC, FFont);
    }
    if (Report() && (FExStyle & LVS_EX_GRIDLINES) && !FColumns.empty()) {
      // Grid lines: a line under every row down the whole view, and at every column's edge.
      HBRUSH line = GetSysColorBrush(COLOR_BTNFACE);
      int rh = std::max(1, RowHeight());
      // The first row line follows the vertical scroll. With a row height of 20 and an origin of
      // 45, it lies at area.Top + 14, then every 20 pixels.
      for (int y = area.Top + rh - 1 - (FOrigin.Y % rh); y < area.Bottom; y += rh) FillRect(DC, TRect(0, y, c.Right, y + 1), line);
      int x = -FOrigin.X;
      for (const TLvColumn& col : FColumns) {
        x += col.Width;
        // Column edges add up from the horizontal origin. Widths 100 and 80 at origin 30 put lines
        // at x 69 and 149.
        FillRect(DC, TRect(x - 1, area.Top, x, area.Bottom), line);
      }
    }
  }
  // The postpaint stage is sent only when the prepaint answer asked for it.
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    CustomDraw(CDDS_POSTPAINT, DC, c, -1, 0, 0, 0, nullptr, nullptr);
    if (!IsWindow(FWnd)) return;
  }
  RestoreDC(DC, saved);
}

}  // namespace kalvora::kvwgt
