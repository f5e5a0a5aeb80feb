/*
 * Lays items out as a grid of fixed-size cells, optionally broken into groups by full-width header
 * items, and builds the grid view and its drop-down combo box on that layout. TkvCellLayout stores
 * only where each group starts; a cell's position, the items in a band and the content's extent
 * are all computed from it. Every geometry query in TkvCellItemsControl first calls CalcItemRects,
 * which rebuilds the layout only when the view edge, cells per line, line size or header size
 * changed, or when ItemsChanged or a setter marked it invalid. Painting and scrolling go through
 * ItemRect and VisibleRange, so their cost follows the cells that show, not the item count.
 */
#include "kv/kvAdvancedControls/kvGridView.h"

#include <algorithm>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCellItemsControl) {}

KV_IMPLEMENT_CLASS(TkvGridViewItem) {
  r.Prop("Header", &TkvGridViewItem::Header, &TkvGridViewItem::SetHeader, false);
}

KV_IMPLEMENT_CLASS(TkvGridViewItems) {}

KV_IMPLEMENT_CLASS(TkvGridView) {
  using C = TkvGridView;
  r.Prop("SelectionStyle", &C::SelectionStyle, &C::SetSelectionStyle, kvastStyled);
  r.Prop("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true);
  r.Prop("Items", &C::Items, &C::SetItems);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("ItemWidth", &C::ItemWidth, &C::SetItemWidth, 30);
  r.Prop("ItemHeight", &C::ItemHeight, &C::SetItemHeight, 30);
  r.Prop("HeaderHeight", &C::HeaderHeight, &C::SetHeaderHeight, 20);
  r.Prop("ItemLayout", &C::ItemLayout, &C::SetItemLayout, blGlyphTop);
  r.Prop("ItemMargin", &C::ItemMargin, &C::SetItemMargin, -1);
  r.Prop("ItemSpacing", &C::ItemSpacing, &C::SetItemSpacing, 1);
  r.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
  r.Prop("MouseMoveChangeIndex", &C::MouseMoveChangeIndex, &C::SetMouseMoveChangeIndex, false);
  r.Prop("HeaderStyle", &C::HeaderStyle, &C::SetHeaderStyle, kvahsDefault);
  r.Prop("HeaderFont", &C::HeaderFont, &C::SetHeaderFont);
  r.Prop("HeaderUseStyleColor", &C::HeaderUseStyleColor, &C::SetHeaderUseStyleColor, true);
  r.Prop("TabStop", &C::TabStop, &C::SetTabStop, true);
  r.Event("OnDrawItem", &C::OnDrawItem);
}

KV_IMPLEMENT_CLASS(TkvPopupGridView) {}

KV_IMPLEMENT_CLASS(TkvGridViewCustomComboBox) {}

KV_IMPLEMENT_CLASS(TkvGridViewComboBox) {
  using C = TkvGridViewComboBox;
  r.Prop("Items", &C::Items, &C::SetItems);
  r.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("GridViewWidth", &C::GridViewWidth, &C::SetGridViewWidth, 200);
  r.Prop("GridViewHeight", &C::GridViewHeight, &C::SetGridViewHeight, 200);
  r.Prop("GridViewWallpapers", &C::GridViewWallpapers, &C::SetGridViewWallpapers);
  r.Prop("GridViewWallpaperIndex", &C::GridViewWallpaperIndex, &C::SetGridViewWallpaperIndex, -1);
  r.Prop("ShowItemImage", &C::ShowItemImage, &C::SetShowItemImage, true);
  r.Prop("ShowItemText", &C::ShowItemText, &C::SetShowItemText, true);
  r.Prop("GridViewHeaderUseStyleColor", &C::GridViewHeaderUseStyleColor, &C::SetGridViewHeaderUseStyleColor, true);
  r.Prop("GridViewHeaderStyle", &C::GridViewHeaderStyle, &C::SetGridViewHeaderStyle, kvahsDefault);
  r.Prop("GridViewSelectionStyle", &C::GridViewSelectionStyle, &C::SetGridViewSelectionStyle, kvastStyled);
  r.Prop("GridViewItemWidth", &C::GridViewItemWidth, &C::SetGridViewItemWidth, 30);
  r.Prop("GridViewItemHeight", &C::GridViewItemHeight, &C::SetGridViewItemHeight, 30);
  r.Prop("GridViewHeaderHeight", &C::GridViewHeaderHeight, &C::SetGridViewHeaderHeight, 20);
  r.Event("OnDrawItem", &C::OnDrawItem);
}

// ---- the cell layout ------------------------------------------------------------------------------

void TkvCellLayout::Build(int Near, int Count, const std::vector<int>& Headers, int PerLine, int LineExtent,
                          int HeaderExtent) {
  FGroups.clear();
  FCount = Count;
  FPerLine = std::max(PerLine, 1);
  FLine = std::max(LineExtent, 1);
  FHeaderExtent = std::max(HeaderExtent, 0);
  FEnd = Near;
  // With no items only FEnd (the near edge) is set and no groups are kept, which Range and
  // FirstBeyond check before using FGroups.
  if (Count <= 0) return;
  // The far edge of the last line of a group's cells, or its cells' near edge when it has none.
  auto lastLine = [&](const TGroup& g) {
    const int cells = g.End - g.Cells;
    return cells > 0 ? g.CellsTop + ((cells - 1) / FPerLine) * FLine : g.CellsTop;
  };
  int y = Near;
  // Items before the first header form a leading group without a header; when item 0 is itself a
  // header, that group is not needed.
  if (Headers.empty() || Headers.front() != 0) FGroups.push_back({0, 0, Count, Near, Near, false});
  for (int h : Headers) {
    if (!FGroups.empty()) {
      FGroups.back().End = h;
      // A header that directly follows another has no cells, so lastLine gives its CellsTop, and
      // the step below still leaves one empty line for that group.
      y = lastLine(FGroups.back());
    }
    // A header after other items closes the line it is on.
    if (h > 0) y += FLine;
    TGroup g;
    g.First = h;
    g.Cells = h + 1;
    g.End = Count;
    g.Header = true;
    g.HeaderTop = y;
    g.CellsTop = y + FHeaderExtent;
    FGroups.push_back(g);
  }
  // The content ends one line past the near edge of the last group's last line.
  FEnd = lastLine(FGroups.back()) + FLine;
}

const TkvCellLayout::TGroup& TkvCellLayout::GroupOf(int Index) const {
  // Finds the last group whose First is at or below Index; item 0 always lies in the first group,
  // so for any index from 0 to Count - 1 the iterator is never at begin().
  auto it = std::upper_bound(FGroups.begin(), FGroups.end(), Index,
                             [](int i, const TGroup& g) { return i < g.First; });
  return *(it - 1);
}

std::pair<int, int> TkvCellLayout::LineAndSlot(int Index) const {
  const TGroup& g = GroupOf(Index);
  const int k = Index - g.Cells;
  return {k / FPerLine, k % FPerLine};
}

int TkvCellLayout::GroupAt(int M) const {
  // The last group that starts at or before M (the first when none does).
  auto it = std::upper_bound(FGroups.begin(), FGroups.end(), M, [](int m, const TGroup& g) { return m < g.Start(); });
  return it == FGroups.begin() ? 0 : static_cast<int>(it - FGroups.begin()) - 1;
}

int TkvCellLayout::FirstBeyond(int M, bool& Inside) const {
  Inside = false;
  if (FGroups.empty()) return 0;
  const int s = GroupAt(M);
  const TGroup& g = FGroups[static_cast<size_t>(s)];
  if (M < g.Start()) return g.First;  // before the first group
  Inside = true;
  if (g.Header && M < g.CellsTop) return g.First;
  // The product is widened so that a position far past a large group cannot overflow int.
  const int64_t k = int64_t((M - g.CellsTop) / FLine) * FPerLine;
  if (k < g.End - g.Cells) return g.Cells + static_cast<int>(k);
  // In the empty band after the group's last line.
  Inside = false;
  // Past a group's last line the next group's first item is the answer, or Count after the last
  // group.
  return s + 1 < static_cast<int>(FGroups.size()) ? FGroups[static_cast<size_t>(s) + 1].First : FCount;
}

std::pair<int, int> TkvCellLayout::Range(int From, int To) const {
  if (FGroups.empty() || To <= From) return {0, 0};
  bool inside = false;
  const int first = FirstBeyond(From, inside);
  // To - 1 keeps a view that ends exactly on a line boundary from pulling in the next line.
  int last = FirstBeyond(To - 1, inside);
  if (inside && last < FCount) {
    // The whole line (or the header) that reaches into the view shows.
    const TGroup& g = GroupOf(last);
    if (g.Header && last == g.First) last += 1;
    else last = std::min<int64_t>(int64_t(last) + FPerLine, g.End);
  }
  return {first, std::max(first, last)};
}

// ---- the cells control ------------------------------------------------------------------------------

TkvCellItemsControl::TkvCellItemsControl(TComponent* AOwner) : TkvAdvancedItemsControl(AOwner) {}

// The timer is stopped here as well as in derived destructors so that no tick reaches a control
// that is being destroyed.
TkvCellItemsControl::~TkvCellItemsControl() { StopScrollTimer(); }

void TkvCellItemsControl::ItemsChanged(bool Layout, bool Repaint) {
  // Set while the items are being freed; the items' change notices then do nothing.
  if (FItemsGone) return;
  if (Layout) {
    FHeadersValid = false;
    // A change of kind or count can move headers, so both the header list and the group starts are
    // rebuilt at the next query.
    FLayoutValid = false;
  }
  ItemsUpdated();
  if (!Repaint) return;
  // Through the update bracket: filling the control inside it paints once at the end.
  RePaintControl();
  UpdateScrollInfo();
}

void TkvCellItemsControl::SetImages(TCustomImageList* Value) {
  // Repaints only when StoreReference reports a change.
  if (StoreReference(this, FImages, Value)) RePaintControl();
}

void TkvCellItemsControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Drops the pointer once the image list is freed, so painting never uses it afterwards.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TkvCellItemsControl::SetItemWidth(int Value) {
  // Cells must have a size: the layout divides by it.
  if (FItemWidth == Value || Value < 1) return;
  FItemWidth = Value;
  // The cell width decides how many cells fit on a line, so the group starts must be rebuilt.
  FLayoutValid = false;
  RePaintControl();
  UpdateScrollInfo();
}

void TkvCellItemsControl::SetCellHeight(int Value) {
  // Same as SetItemWidth, but for the line height of the vertical layout.
  if (FItemHeight == Value || Value < 1) return;
  FItemHeight = Value;
  FLayoutValid = false;
  RePaintControl();
  UpdateScrollInfo();
}

void TkvCellItemsControl::SetItemLayout(TButtonLayout Value) { StoreAndRepaint(this, FItemLayout, Value); }

void TkvCellItemsControl::SetItemMargin(int Value) { StoreAndRepaint(this, FItemMargin, Value); }

void TkvCellItemsControl::SetItemSpacing(int Value) { StoreAndRepaint(this, FItemSpacing, Value); }

// ---- layout --------------------------------------------------------------------------------------

void TkvCellItemsControl::CalcItemRects() {
  TRect content;
  GetContentRect(content);
  FItemsRect = content;
  const int n = ItemCount();
  // The header list is rebuilt only after a layout change, by one scan over the items; a new list
  // forces the layout to be rebuilt as well.
  if (!FHeadersValid) {
    FHeaders.clear();
    for (int i = 0; i < n; ++i)
      if (ItemIsHeader(i)) FHeaders.push_back(i);
    FHeadersValid = true;
    FLayoutValid = false;
  }
  const bool horz = ScrollsHorizontally();
  // Scrolling sideways puts one cell per line and uses the width as the line size; otherwise a 150
  // px view with 30 px cells gives 5 cells per line, and at least 1 when the view is narrower than
  // a cell.
  const int perLine = horz ? 1 : std::max(content.Width() / FItemWidth, 1);
  const int line = horz ? FItemWidth : FItemHeight;
  const int header = HeaderExtent();
  const int nearEdge = horz ? content.Left : content.Top;
  const int oldNear = horz ? FLayoutView.Left : FLayoutView.Top;
  // A width change that keeps the same number of cells per line reuses the cached layout.
  if (FLayoutValid && nearEdge == oldNear && perLine == FLayoutPerLine && line == FLayoutLine &&
      header == FLayoutHeader)
    return;
  // Only the groups' starts are laid out: a pass over the headers.
  FLayout.Build(nearEdge, n, FHeaders, perLine, line, header);
  FLayoutView = content;
  FLayoutPerLine = perLine;
  FLayoutLine = line;
  FLayoutHeader = header;
  FLayoutValid = true;
}

int TkvCellItemsControl::ColCount() {
  CalcItemRects();
  return FLayout.PerLine();
}

int TkvCellItemsControl::RowCount() {
  CalcItemRects();
  const bool horz = ScrollsHorizontally();
  // Counts the whole lines that fit in the view, at least 1: 100 px high with 30 px cells gives 3.
  return std::max(horz ? FItemsRect.Width() / FItemWidth : FItemsRect.Height() / FItemHeight, 1);
}

TRect TkvCellItemsControl::ItemRect(int Index) {
  CalcItemRects();
  // Out-of-range indexes give an empty rectangle, which DrawItem and ScrollToItem then work from.
  if (Index < 0 || Index >= ItemCount()) return TRect();
  const bool horz = ScrollsHorizontally();
  const TkvCellLayout::TGroup& g = FLayout.GroupOf(Index);
  TRect r;
  if (g.Header && Index == g.First) {
    // Rectangles are in client coordinates: layout positions minus the scroll offset.
    const int m = g.HeaderTop - FScrollOffset;
    r = horz ? TRect(m, FItemsRect.Top, m + HeaderExtent(), FItemsRect.Bottom)
             : TRect(FItemsRect.Left, m, FItemsRect.Right, m + HeaderExtent());
  } else {
    const auto [line, slot] = FLayout.LineAndSlot(Index);
    if (horz) {
      const int m = g.CellsTop + line * FItemWidth - FScrollOffset;
      r = TRect(m, FItemsRect.Top, m + FItemWidth, FItemsRect.Bottom);
    } else {
      const int m = g.CellsTop + line * FItemHeight - FScrollOffset;
      const int x = FItemsRect.Left + slot * FItemWidth;
      r = TRect(x, m, x + FItemWidth, m + FItemHeight);
    }
  }
  // Right to left, the cells flow from the right edge.
  if (IsRightToLeft()) {
    const int w = r.Width();
    // Mirrors inside FItemsRect: with FItemsRect 0..150, a cell at 0..30 moves to 120..150.
    r.Left = FItemsRect.Left + FItemsRect.Right - r.Right;
    r.Right = r.Left + w;
  }
  return r;
}

std::pair<int, int> TkvCellItemsControl::VisibleRange() {
  CalcItemRects();
  const bool horz = ScrollsHorizontally();
  // The view is shifted by the offset into layout positions before the layout is asked which items
  // it covers.
  const int from = (horz ? FItemsRect.Left : FItemsRect.Top) + FScrollOffset;
  const int to = (horz ? FItemsRect.Right : FItemsRect.Bottom) + FScrollOffset;
  return FLayout.Range(from, to);
}

void TkvCellItemsControl::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  CalcItemRects();
  const bool horz = ScrollsHorizontally();
  AMin = 0;
  // The range runs over the content's extent from the view's near edge: in the example, content
  // 160 and page 150 give a bar of range 160 with a 150 page.
  AMax = FLayout.End() - (horz ? FItemsRect.Left : FItemsRect.Top);
  APage = horz ? FItemsRect.Width() : FItemsRect.Height();
  // A range of 0 tells the caller that no bar is needed, either because all the content fits or
  // because it would fit once the bar went away.
  if (APage >= AMax || (!horz && FitsWithoutBar())) AMax = APage = 0;
  APosition = FScrollOffset;
}

bool TkvCellItemsControl::FitsWithoutBar() {
  // The bar narrows the grid, which may then have fewer columns and grow taller than the view:
  // the bar would keep itself although the content fits without it.
  TScrollBar* bar = VertScrollBar();
  if (!bar || !bar->Visible()) return false;
  // Example: 140 px of content plus a 17 px bar gives 157 / 30 = 5 columns instead of 4; a test
  // layout with 5 columns then decides.
  const int perLine = std::max((FItemsRect.Width() + bar->Width()) / FItemWidth, 1);
  // With the same number of columns the content is as tall as now, so the bar is still needed.
  if (perLine == FLayout.PerLine()) return false;
  TkvCellLayout wide;
  wide.Build(FItemsRect.Top, ItemCount(), FHeaders, perLine, FItemHeight, HeaderExtent());
  return wide.End() - FItemsRect.Top <= FItemsRect.Height();
}

void TkvCellItemsControl::ScrollToItem(int Index) {
  CalcItemRects();
  if (Index >= 0 && Index < ItemCount()) {
    const bool horz = ScrollsHorizontally();
    // The item's span along the axis, without scrolling.
    const TRect r = ItemRect(Index);
    int nearEdge, farEdge;
    if (horz) {
      // Right to left mirrors the rectangle; the axis runs from the right edge.
      nearEdge = IsRightToLeft() ? FItemsRect.Left + FItemsRect.Right - r.Right : r.Left;
      farEdge = nearEdge + r.Width();
    } else {
      nearEdge = r.Top;
      farEdge = r.Bottom;
    }
    nearEdge += FScrollOffset;
    farEdge += FScrollOffset;
    const int viewNear = horz ? FItemsRect.Left : FItemsRect.Top;
    const int viewFar = horz ? FItemsRect.Right : FItemsRect.Bottom;
    int offset = FScrollOffset;
    // Aligns the item with the near edge of the view when it starts at or before it, or with the
    // far edge when it ends at or after it. Example: item 200..230 in a 0..150 view at offset 0
    // gives offset 80.
    if (nearEdge - FScrollOffset <= viewNear) {
      // Item 1 under a header at item 0 scrolls to the top, so that the header shows.
      offset = (Index == 1 && ItemIsHeader(0)) ? 0 : nearEdge - viewNear;
    } else if (farEdge - FScrollOffset >= viewFar) {
      offset = farEdge - viewFar;
    }
    if (offset != FScrollOffset) {
      FScrollOffset = offset;
      RePaintControl();
    }
  }
  // Called for every index, even one out of range, so the bar follows the current layout.
  UpdateScrollInfo();
}

// Arrow clicks on the scroll bar move one line: a cell width sideways, a cell height otherwise.
int TkvCellItemsControl::ScrollStep() const { return ScrollsHorizontally() ? FItemWidth : FItemHeight; }

int TkvCellItemsControl::PageItemCount() { return RowCount() * ColCount(); }

void TkvCellItemsControl::Resize() {
  // The inherited Resize can run handlers that free the control; the guard tells if that happened
  // before this control is touched again.
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  if (!alive) return;
  // The layout follows the view; a view that grew pulls the content back (the offset is clamped
  // to the new range).
  RePaintControl();
  UpdateScrollInfo();
}

// ---- moves ----------------------------------------------------------------------------------------

bool TkvCellItemsControl::KeyMove(WORD Key, TkvItemMove& Move) const {
  const bool horz = ScrollsHorizontally();
  // The arrows follow the screen: right to left, Left goes towards the end.
  if (IsRightToLeft() && (Key == VK_LEFT || Key == VK_RIGHT)) Key = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
  switch (Key) {
    case VK_UP:
      // In a sideways layout each line holds one cell, so Up and Down fall through to the
      // inherited moves.
      if (horz) break;
      Move = TkvItemMove::RowUp;
      return true;
    case VK_DOWN:
      if (horz) break;
      Move = TkvItemMove::RowDown;
      return true;
    default: break;
  }
  return inherited::KeyMove(Key, Move);
}

TkvItemMove TkvCellItemsControl::AutoScrollMove(int Mode) const {
  if (!ScrollsHorizontally()) return Mode == 1 ? TkvItemMove::RowUp : TkvItemMove::RowDown;
  // Mode 1 is a drag past the left edge, which right to left lies at the end.
  const bool towardsStart = (Mode == 1) != IsRightToLeft();
  return towardsStart ? TkvItemMove::Prev : TkvItemMove::Next;
}

int TkvCellItemsControl::MoveTarget(TkvItemMove Move) {
  if (Move == TkvItemMove::RowUp || Move == TkvItemMove::RowDown) return RowTarget(Move == TkvItemMove::RowDown);
  return inherited::MoveTarget(Move);
}

int TkvCellItemsControl::RowTarget(bool Down) {
  const int n = ItemCount();
  if (n == 0) return -1;
  // A stale FItemIndex at or past the count is treated as no selection.
  const int index = FItemIndex < n ? FItemIndex : -1;
  const int cols = ColCount();
  if (!Down) {
    if (index < 0) return -1;
    // A row up, or the group above when a header lies on the way.
    const int a = std::max(0, index - cols);
    int start = a;
    for (int j = index; j >= a; --j)
      if (ItemIsHeader(j)) {
        start = j;
        break;
      }
    // Skips the current item and items that cannot be selected; -1 when none lies above.
    for (int j = start; j >= 0; --j)
      if (j != index && ItemSelectable(j)) return j;
    return -1;
  }
  // Widened so that index + cols cannot overflow, then clamped to the last item; with no selection
  // the search starts at item 0.
  const int a = index < 0 ? 0 : static_cast<int>(std::min<int64_t>(int64_t(index) + cols, n - 1));
  int start = a;
  // From item 2 with 3 columns and a header at 5, the search starts at the header and reaches the
  // next group's first selectable item.
  if (index >= 0)
    for (int j = index; j <= a; ++j)
      if (ItemIsHeader(j)) {
        start = j;
        break;
      }
  for (int j = start; j < n; ++j)
    if (j != index && ItemSelectable(j)) return j;
  return -1;
}

// Fires the item's OnClick with the control as sender.
void TkvCellItemsControl::DoItemClick(int Index) { static_cast<TkvAdvancedItem*>(ItemObject(Index))->OnClick(this); }

// ---- painting ------------------------------------------------------------------------------------

void TkvCellItemsControl::DrawContent(TCanvas* ACanvas, const TRect&) {
  const auto range = VisibleRange();
  TAliveGuard alive = AliveGuard();
  // Draws only the items in the visible range, clipped to the items area; the loop stops when a
  // handler frees the control or removes items.
  WithClip(ACanvas, FItemsRect, false, [&] {
    for (int i = range.first; i < range.second && alive && i < ItemCount(); ++i) DrawItem(i, ACanvas);
  });
}

void TkvCellItemsControl::DrawItem(int Index, TCanvas* ACanvas) {
  const TRect cell = ItemRect(Index);
  const bool rtl = IsRightToLeft();
  if (ItemIsHeader(Index)) {
    DrawHeader(Index, ACanvas, cell);
    return;
  }
  auto* item = static_cast<TkvAdvancedItem*>(ItemObject(Index));
  const bool custom = IsCustomStyle();
  const bool focused = Focused();
  const bool enabled = item->Enabled() && Enabled();
  const bool active = Index == FItemIndex;
  TColor text;
  // The glow style draws no mark; it is drawn with the cell below. Other styles get a mark, and
  // the color the mark returns is used for the caption.
  if (active && item->Enabled() && FSelectionStyle != kvastGlow)
    text = DrawItemSelectionMark(ACanvas, cell, FSelectionStyle == kvastColor || (custom && !FShowFocusRect && !focused),
                                 focused);
  else
    text = AdvancedItemTextColor(this, FBackgroundStyle, enabled);
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(text);
  ACanvas->Brush()->SetStyle(bsClear);
  TAliveGuard alive = AliveGuard();
  WithClip(ACanvas, cell, false, [&] {
    // A handler replaces the whole default drawing of the cell.
    if (OnDrawItem) {
      OnDrawItem(ACanvas, Index, cell);
      return;
    }
    TRect R = cell;
    // Leaves a 2 px border between the cell's content and its edge.
    R.Inflate(-2, -2);
    TkvItemGlow glow;
    if (FSelectionStyle == kvastGlow && active && enabled) {
      glow.Settings = FSelectionGlow.get();
      glow.Alpha = SelectionGlowAlpha(focused);
    }
    DrawItemCell(ACanvas, R, FItemMargin, FItemSpacing, static_cast<int>(FItemLayout), item->Caption(),
                 item->ImageIndex(), FImages, enabled, glow, rtl);
  });
  // The handler may have removed items.
  if (!alive || Index >= ItemCount() || !FShowFocusRect || !focused) return;
  bool frame;
  // With no selection, the focus frame marks the first cell: item 0, or item 1 when item 0 is a
  // header and item 1 is not.
  if (FItemIndex == -1) {
    const bool firstIsHeader = ItemIsHeader(0);
    frame = (Index == 0 && !firstIsHeader) || (Index == 1 && firstIsHeader && !ItemIsHeader(1));
  } else {
    // With a selection, the frame goes on the selected cell, except under a themed styled
    // selection, which shows focus itself.
    frame = active && (custom || !ThemesOn() || FSelectionStyle != kvastStyled);
  }
  if (frame) DrawFocusFrame(ACanvas, cell);
}

// ---- the grid view's items ------------------------------------------------------------------------

void TkvGridViewItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvGridViewItem*>(Source)) {
    AssignItem(s);
    FHeader = s->FHeader;
    // Copies the header flag too and reports a layout change, because a different kind moves the
    // items after it.
    Changed(true);
    return;
  }
  inherited::Assign(Source);
}

void TkvGridViewItem::SetHeader(bool Value) {
  if (FHeader == Value) return;
  FHeader = Value;
  Changed(true);  // the layout changes with the kind
}

TkvGridView* TkvGridViewItem::GridView() const {
  auto* items = dynamic_cast<TkvGridViewItems*>(Collection());
  // nullptr for an item that is in no grid view's collection.
  return items ? items->GridView() : nullptr;
}

TkvGridViewItems::TkvGridViewItems(TkvGridView* AGridView) : TkvControlItems<TkvGridViewItem, TkvGridView>(AGridView) {}

// ---- the grid view ----------------------------------------------------------------------------------

TkvGridView::TkvGridView(TComponent* AOwner)
    : TkvCellItemsControl(AOwner), FItems(std::make_unique<TkvGridViewItems>(this)), FHeaderFont(std::make_unique<TFont>()) {
  SetBounds(Left(), Top(), 150, 150);
  // The header font starts as a bold copy of the control's font; any later change to it repaints.
  FHeaderFont->Assign(Font());
  FHeaderFont->SetStyle(TFontStyles{fsBold});
  FHeaderFont->OnChange = [this](TObject*) { RePaintControl(); };
}

TkvGridView::~TkvGridView() {
  StopScrollTimer();
  // Set before the items are freed, so the change notices they send end in ItemsChanged at once.
  FItemsGone = true;
  FItems.reset();
}

void TkvGridView::SetItems(TkvGridViewItems* Value) {
  // The control keeps its own collection and only takes Value's items through Assign.
  FItems->Assign(Value);
  RePaintControl();
  UpdateScrollInfo();
}

void TkvGridView::SetHeaderHeight(int Value) {
  // A height of 0 is accepted (headers with no band); negative heights are refused.
  if (FHeaderHeight == Value || Value < 0) return;
  FHeaderHeight = Value;
  // The header extent is part of the layout's cache key, so the groups must be rebuilt.
  InvalidateLayout();
  RePaintControl();
  UpdateScrollInfo();
}

void TkvGridView::SetHeaderStyle(TkvAdvancedHeaderStyle Value) { StoreAndRepaint(this, FHeaderStyle, Value); }

void TkvGridView::SetHeaderUseStyleColor(bool Value) { StoreAndRepaint(this, FHeaderUseStyleColor, Value); }

void TkvGridView::DrawHeader(int Index, TCanvas* ACanvas, const TRect& Rect) {
  // The caption comes from the header item; the header style, font and color choice are the
  // control's.
  DrawAdvancedHeader(ACanvas, Rect, FItems->Items(Index)->Caption(), FHeaderStyle, FHeaderFont.get(),
                     FHeaderUseStyleColor, IsRightToLeft());
}

TkvPopupGridView::TkvPopupGridView(TComponent* AOwner) : TkvGridView(AOwner) { MakePopupWindow(); }

// ---- the grid view combo box ---------------------------------------------------------------------

TkvGridViewCustomComboBox::TkvGridViewCustomComboBox(TComponent* AOwner) : TkvAdvancedCustomCombo(AOwner) {
  // The drop-down is a pop-up grid view that the combo owns; the highlight follows the mouse while
  // it is open.
  FGridView = New<TkvPopupGridView>(this);
  FGridView->SetBounds(0, 0, 200, 200);
  FGridView->SetMouseMoveChangeIndex(true);
  SetPopup(FGridView);
  SetPopupWidth(200);
}

TkvGridViewCustomComboBox::~TkvGridViewCustomComboBox() = default;

void TkvGridViewCustomComboBox::SetImages(TCustomImageList* Value) {
  // The combo draws its face with the grid view's images, so a new list repaints the combo too.
  if (FGridView->Images() == Value) return;
  FGridView->SetImages(Value);
  RePaintControl();
}

void TkvGridViewCustomComboBox::SetGridViewHeight(int Value) {
  // Negative heights are ignored; 0 is kept and makes PreparePopup use the grid view's own height.
  if (Value >= 0) FGridViewHeight = Value;
}

void TkvGridViewCustomComboBox::PreparePopup(int& PopupWidth, int& PopupHeight) {
  PopupWidth = PopupWidthAtOpening();
  // A height of 0 keeps the pop-up's own.
  PopupHeight = FGridViewHeight > 0 ? FGridViewHeight : FGridView->Height();
  // Copied at each opening, so a handler set on the combo after creation still reaches the grid
  // view.
  FGridView->OnDrawItem = OnDrawItem;
  DressPopup(PopupWidth, PopupHeight);
}

// The face shows an item only when the shown index is one the grid view can select.
bool TkvGridViewCustomComboBox::HasComboItem() { return FGridView->ItemSelectable(ShownItemIndex()); }

void TkvGridViewCustomComboBox::DrawComboItem(TCanvas* ACanvas, const TRect& Rect) {
  const int index = ShownItemIndex();
  // An index out of range draws nothing, which leaves the face empty.
  if (index < 0 || index >= FGridView->Items()->Count()) return;
  TRect R = Rect;
  R.Inflate(-2, -2);
  ACanvas->Brush()->SetStyle(bsClear);
  if (OnDrawItem) {
    OnDrawItem(ACanvas, index, R);
    return;
  }
  TkvGridViewItem* item = FGridView->Items()->Items(index);
  TkvItemGlow glow;
  // The glow shows only while the combo is focused, enabled and not hiding its selection.
  if (!FHideSelection && FSelectionStyle == kvastGlow && Focused() && Enabled()) {
    glow.Settings = FSelectionGlow.get();
    glow.Alpha = FSelectionGlow->AlphaValue();
  }
  // The flags decide whether the caption and the image are passed on; an empty caption or a null
  // list leaves that part out.
  DrawItemCaption(ACanvas, R, FShowItemText ? item->Caption() : String(), item->ImageIndex(),
                  FShowItemImage ? Images() : nullptr, Enabled(), glow, IsRightToLeft());
}

}  // namespace kalvora
