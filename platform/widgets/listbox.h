#pragma once
// The framework's list box: TCustomListBox holds the behaviour over the native list box window
// (platform/widgets/widgetmsgs.h, class "ListBox"), TListBox publishes it.
//
// Items live in the window while there is one (a list of a million strings is stored once), and
// in the control while there is none: a list filled before its form shows, or kept across
// RecreateWnd (a change of Style, Sorted, MultiSelect, Columns), with objects, the owner's
// flags of each item and the selection. Filling between Items->BeginUpdate and EndUpdate turns
// the window's redrawing off, so the window only appends.
//
// Owner drawing (Style lbOwnerDrawFixed, lbOwnerDrawVariable): the window asks its parent, which
// hands the request back as CN_MEASUREITEM (the fixed height once, each item's height as it comes
// in: MeasureItem, OnMeasureItem) and CN_DRAWITEM (each row that shows, with odSelected,
// odFocused and odDisabled; one request with index -1 and odFocused for an empty list that has
// the focus): the canvas is set up on the request's context with the font and the colours
// (highlight for a selected item), then DrawItem (OnDrawItem, or the text) and the focus frame.
// A descendant that draws every pixel itself handles CN_DRAWITEM first.
//
// Bad indexes (Items[-1], Selected[Count], TopIndex past the end, an ItemIndex outside -1 ..
// Count - 1) raise EListError and change nothing.
#include <memory>
#include <vector>

#include "platform/core/lists.h"
#include "platform/widgets/itemcontrol.h"

namespace kalvora {

KV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)

class TCustomListBox : public TCustomListControl {
  KV_CLASS(TCustomListBox, TCustomListControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  // The selected item (the focused one with MultiSelect); -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  // The first item that shows.
  int TopIndex() const;
  void SetTopIndex(int Value);
  // Height of the rows: the font's in lbStandard, else the control's (for lbOwnerDrawVariable
  // the height MeasureItem starts from).
  int ItemHeight() const;
  void SetItemHeight(int Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  // With MultiSelect: a click selects one item, Shift a range and Ctrl toggles (else a click
  // toggles an item).
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  // Items flow down this many columns (0: one column that scrolls vertically).
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The width the rows may scroll through horizontally (0: the client width).
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  int SelCount() const;
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  void SelectAll();
  void ClearSelection();
  void DeleteSelected();

  // The item under a client point: with Existing, -1 where there is none; else the nearest.
  int ItemAtPos(TPoint Pos, bool Existing) const;
  // An item's row in client coordinates (also for items out of view).
  TRect ItemRect(int Index) const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void BoundsChanged(const TRect& Old) override;
  void Loaded() override;
  bool MeasuresItem(int Index) const override { return FStyle == lbOwnerDrawVariable && Index >= 0; }
  // LBN_SELCHANGE raises Click (OnClick), LBN_DBLCLK DblClick (OnDblClick).
  virtual void CNCommand(TMessage& Message);
  // The colours of the window: the font's and Color, or the style's list colours.
  void CNCtlColor(TMessage& Message) override;
  // Window styles from the settings.
  virtual DWORD ListStyle() const;
  // The byte the window keeps with an item for the owner (the check list box's state).
  uint8_t ItemFlags(int Index) const;
  void SetItemFlags(int Index, uint8_t Value);

private:
  HWND ItemsWindow() const override { return FHandle; }
  bool ItemsSorted() const override { return FSorted; }
  bool ItemsMultiSelect() const override { return FMultiSelect; }
  int ItemsIndex() const override { return ItemIndex(); }
  void SetItemsIndex(int Index) override { SetItemIndex(Index); }
  void UpdateColumnWidth();
  kvwgt::TListStrings* Strings() const { return static_cast<kvwgt::TListStrings*>(Items()); }

  TListBoxStyle FStyle = lbStandard;
  bool FSorted = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  int FColumns = 0;
  int FScrollWidth = 0;
  TBorderStyle FBorderStyle = bsSingle;
};

class TListBox : public TCustomListBox {
  KV_CLASS(TListBox, TCustomListBox)
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

}  // namespace kalvora
