#pragma once
// Controls of equal cells (image above caption by default) over the selection rules of
// TkvAdvancedItemsControl:
// - TkvCellItemsControl, what the grid view and the horizontal list share: the cells' layout
//   along a scrolling axis, their drawing, hit-testing, the row moves and the scrolling. Cells
//   flow in lines across the scrolling axis: the grid's lines are rows of as many cells as fit
//   the width (and scroll vertically), the horizontal list's lines are single cells as tall as
//   the view (and scroll sideways). A header (the grid's) closes the line and takes a full-width
//   band of its own, so the next cells start a new group.
// - TkvGridView and TkvPopupGridView (the same grid as a pop-up window).
// - TkvGridViewCustomComboBox / TkvGridViewComboBox: the advanced combo's closed part that drops
//   a TkvPopupGridView, e.g. as a picker of icons.
//
// The layout keeps only where each group starts (a header and the run of cells after it); a
// cell's rectangle, whether it shows and the cell under a point are arithmetic on its group, so
// painting and hit-testing look only at the cells that show and a change of the width costs a
// pass over the headers, whatever the number of cells. Cell sizes below 1 are refused.
#include <memory>
#include <utility>
#include <vector>

#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"
#include "kv/kvAdvancedControls/kvAdvancedItems.h"
#include "platform/controls/controltypes.h"

namespace kalvora {

// Where the groups of a cell layout start along the scrolling axis: each group is an optional
// header followed by a run of cells in lines of PerLine.
class TkvCellLayout {
public:
  struct TGroup {
    int First = 0;       // the group's first item (its header when it has one)
    int Cells = 0;       // the group's first cell
    int End = 0;         // one past its last item
    int HeaderTop = 0;   // the header's near edge (unscrolled)
    int CellsTop = 0;    // the first line's near edge
    bool Header = false;
    int Start() const { return Header ? HeaderTop : CellsTop; }
  };
  // Lays Count items out from Near: Headers (sorted indexes) take HeaderExtent, cells lines of
  // PerLine of LineExtent. A header after other items first closes the line it is on (so two
  // headers in a row leave an empty line between them).
  void Build(int Near, int Count, const std::vector<int>& Headers, int PerLine, int LineExtent, int HeaderExtent);
  // The group that holds Index.
  const TGroup& GroupOf(int Index) const;
  // The line (within its group) and slot of a cell.
  std::pair<int, int> LineAndSlot(int Index) const;
  // The far edge of the content, one line past the last (Near when empty).
  int End() const { return FEnd; }
  int PerLine() const { return FPerLine; }
  // The items that overlap [From, To) along the axis (first, one past the last).
  std::pair<int, int> Range(int From, int To) const;

private:
  // The first item whose far edge lies beyond M; Inside tells whether that item starts at or
  // before M (it is not the next group's).
  int FirstBeyond(int M, bool& Inside) const;
  int GroupAt(int M) const;

  std::vector<TGroup> FGroups;
  int FCount = 0, FPerLine = 1, FLine = 1, FHeaderExtent = 0, FEnd = 0;
};

class TkvCellItemsControl : public TkvAdvancedItemsControl {
  KV_CLASS(TkvCellItemsControl, TkvAdvancedItemsControl)
public:
  explicit TkvCellItemsControl(TComponent* AOwner);
  ~TkvCellItemsControl() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // Cell sizes below 1 are refused.
  int ItemWidth() const { return FItemWidth; }
  void SetItemWidth(int Value);
  TButtonLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TButtonLayout Value);
  // Pixels between the cell's edge and the image; -1 centres image and caption.
  int ItemMargin() const { return FItemMargin; }
  void SetItemMargin(int Value);
  int ItemSpacing() const { return FItemSpacing; }
  void SetItemSpacing(int Value);

  // Cells per line and lines in the view, each at least 1 (from the last layout).
  int ColCount();
  int RowCount();

  // ---- the items control ----
  TRect ItemRect(int Index) override;
  std::pair<int, int> VisibleRange() override;
  int MoveTarget(TkvItemMove Move) override;
  bool KeyMove(WORD Key, TkvItemMove& Move) const override;
  TkvItemMove AutoScrollMove(int Mode) const override;
  void SelectRowUp() { MoveSelection(TkvItemMove::RowUp); }
  void SelectRowDown() { MoveSelection(TkvItemMove::RowDown); }

  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) override;
  void ScrollToItem(int Index) override;

  TkvDrawAdvancedListItemEvent OnDrawItem;

  // Internal: the items changed (their number or kinds when Layout); Repaint: repaint and update
  // the bar now (or at the end of the update bracket).
  void ItemsChanged(bool Layout, bool Repaint);

protected:
  // The band of a header along the scrolling axis (no headers: 0).
  virtual int HeaderExtent() const { return 0; }
  virtual void DrawHeader(int Index, TCanvas* ACanvas, const TRect& Rect) {
    (void)Index, (void)ACanvas, (void)Rect;
  }
  // The grid's ItemHeight (a horizontal list's cells are as tall as the view).
  void SetCellHeight(int Value);
  void InvalidateLayout() { FLayoutValid = false; }
  // Set by a control's destructor before its items go: their notices then change nothing.
  bool FItemsGone = false;

  bool CanDrawContent() override { return ItemCount() > 0; }
  void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) override;
  virtual void DrawItem(int Index, TCanvas* ACanvas);
  int ScrollStep() const override;
  int PageItemCount() override;
  void DoItemClick(int Index) override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TCustomImageList* FImages = nullptr;
  int FItemWidth = 30;
  int FItemHeight = 30;
  TButtonLayout FItemLayout = blGlyphTop;
  int FItemMargin = -1;
  int FItemSpacing = 1;

private:
  // Makes the layout current for the view (cheap when nothing changed).
  void CalcItemRects();
  // A grid the vertical bar narrowed would fit its view without the bar.
  bool FitsWithoutBar();
  // Within ItemIndex's line band: the item a row move lands on, -1 for none.
  int RowTarget(bool Down);

  TkvCellLayout FLayout;
  std::vector<int> FHeaders;  // the header items' indexes
  bool FHeadersValid = false;
  bool FLayoutValid = false;
  TRect FLayoutView;
  int FLayoutPerLine = 0, FLayoutLine = 0, FLayoutHeader = 0;
};

// ---- the grid view ------------------------------------------------------------------------------

class TkvGridView;

class TkvGridViewItem : public TkvAdvancedItem {
  KV_CLASS(TkvGridViewItem, TkvAdvancedItem)
public:
  explicit TkvGridViewItem(TCollection* ACollection) : TkvAdvancedItem(ACollection) {}
  // From another cell: ImageIndex, Caption, Enabled, Header (not the events, not Data).
  void Assign(const TPersistent* Source) override;

  // A header starts a new group on a full-width band of its own.
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);

  TkvGridView* GridView() const;

private:
  bool FHeader = false;
};

class TkvGridViewItems : public TkvControlItems<TkvGridViewItem, TkvGridView> {
  KV_CLASS(TkvGridViewItems, TCollection)
public:
  explicit TkvGridViewItems(TkvGridView* AGridView);
  TkvGridView* GridView() const { return FControl; }
};

class TkvGridView : public TkvCellItemsControl {
  KV_CLASS(TkvGridView, TkvCellItemsControl)
public:
  explicit TkvGridView(TComponent* AOwner);
  ~TkvGridView() override;

  TkvGridViewItems* Items() const { return FItems.get(); }
  void SetItems(TkvGridViewItems* Value);
  // Cell heights below 1 and negative header heights are refused.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { SetCellHeight(Value); }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  TkvAdvancedHeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(TkvAdvancedHeaderStyle Value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  bool HeaderUseStyleColor() const { return FHeaderUseStyleColor; }
  void SetHeaderUseStyleColor(bool Value);

  int ItemCount() const override { return FItems ? FItems->Count() : 0; }
  bool ItemIsHeader(int Index) const override { return FItems->Items(Index)->Header(); }
  bool ItemEnabled(int Index) const override { return FItems->Items(Index)->Enabled(); }
  TCollectionItem* ItemObject(int Index) const override { return FItems->Items(Index); }

protected:
  int HeaderExtent() const override { return FHeaderHeight; }
  void DrawHeader(int Index, TCanvas* ACanvas, const TRect& Rect) override;

private:
  std::unique_ptr<TkvGridViewItems> FItems;
  int FHeaderHeight = 20;
  TkvAdvancedHeaderStyle FHeaderStyle = kvahsDefault;
  std::unique_ptr<TFont> FHeaderFont;
  bool FHeaderUseStyleColor = true;
};

class TkvPopupGridView : public TkvGridView {
  KV_CLASS(TkvPopupGridView, TkvGridView)
public:
  explicit TkvPopupGridView(TComponent* AOwner);

  // Moves the window to Origin (screen coordinates) and shows it without activating it or
  // changing its size.
  void Show(TPoint Origin) { ShowPopup(Origin); }
  // Hides the window without activating anything.
  void Hide() { HidePopup(); }
};

// ---- the grid view combo box --------------------------------------------------------------------

class TkvGridViewCustomComboBox : public TkvAdvancedCustomCombo {
  KV_CLASS(TkvGridViewCustomComboBox, TkvAdvancedCustomCombo)
public:
  explicit TkvGridViewCustomComboBox(TComponent* AOwner);
  ~TkvGridViewCustomComboBox() override;

  TkvPopupGridView* GridView() const { return FGridView; }
  TkvGridViewItems* Items() const { return FGridView->Items(); }
  void SetItems(TkvGridViewItems* Value) { FGridView->SetItems(Value); }
  TCustomImageList* Images() const { return FGridView->Images(); }
  void SetImages(TCustomImageList* Value);
  // The pop-up's size at every opening; a width of 0 is the combo's.
  int GridViewWidth() const { return FPopupWidth; }
  void SetGridViewWidth(int Value) { SetPopupWidth(Value); }
  int GridViewHeight() const { return FGridViewHeight; }
  void SetGridViewHeight(int Value);
  TkvImageCollection* GridViewWallpapers() const { return FPopupWallpapers; }
  void SetGridViewWallpapers(TkvImageCollection* Value) { SetPopupWallpapers(Value); }
  int GridViewWallpaperIndex() const { return FPopupWallpaperIndex; }
  void SetGridViewWallpaperIndex(int Value) { FPopupWallpaperIndex = Value; }

  // The pop-up's settings.
  bool GridViewHeaderUseStyleColor() const { return FGridView->HeaderUseStyleColor(); }
  void SetGridViewHeaderUseStyleColor(bool Value) { FGridView->SetHeaderUseStyleColor(Value); }
  TkvAdvancedHeaderStyle GridViewHeaderStyle() const { return FGridView->HeaderStyle(); }
  void SetGridViewHeaderStyle(TkvAdvancedHeaderStyle Value) { FGridView->SetHeaderStyle(Value); }
  TkvAdvancedSelectionStyle GridViewSelectionStyle() const { return FGridView->SelectionStyle(); }
  void SetGridViewSelectionStyle(TkvAdvancedSelectionStyle Value) { FGridView->SetSelectionStyle(Value); }
  int GridViewItemWidth() const { return FGridView->ItemWidth(); }
  void SetGridViewItemWidth(int Value) { FGridView->SetItemWidth(Value); }
  int GridViewItemHeight() const { return FGridView->ItemHeight(); }
  void SetGridViewItemHeight(int Value) { FGridView->SetItemHeight(Value); }
  int GridViewHeaderHeight() const { return FGridView->HeaderHeight(); }
  void SetGridViewHeaderHeight(int Value) { FGridView->SetHeaderHeight(Value); }

  void MoveRowUp(bool Commit) { MoveBy(TkvItemMove::RowUp, Commit); }
  void MoveRowDown(bool Commit) { MoveBy(TkvItemMove::RowDown, Commit); }

protected:
  bool HasComboItem() override;
  void DrawComboItem(TCanvas* ACanvas, const TRect& Rect) override;
  void PreparePopup(int& PopupWidth, int& PopupHeight) override;

private:
  TkvPopupGridView* FGridView;
  int FGridViewHeight = 200;
};

class TkvGridViewComboBox : public TkvGridViewCustomComboBox {
  KV_CLASS(TkvGridViewComboBox, TkvGridViewCustomComboBox)
public:
  explicit TkvGridViewComboBox(TComponent* AOwner) : TkvGridViewCustomComboBox(AOwner) {}
};

}  // namespace kalvora
