#pragma once
// TkvHorzListBox: one row of equal-width cells (image above caption by default) that fills the
// control's height and scrolls sideways with the horizontal bar. It is the grid view's cells
// control (TkvCellItemsControl) with the scrolling axis turned: the same cell drawing,
// selection, keys and events; only the cells in view are painted and hit-tested. Right to left,
// the first cell sits at the right edge and Left moves towards the end.
#include <memory>

#include "kv/kvAdvancedControls/kvGridView.h"

namespace kalvora {

class TkvHorzListBox;

class TkvHorzItem : public TkvAdvancedItem {
  KV_CLASS(TkvHorzItem, TkvAdvancedItem)
public:
  explicit TkvHorzItem(TCollection* ACollection) : TkvAdvancedItem(ACollection) {}
  // From another cell: ImageIndex, Caption, Enabled (not the events, not Data).
  void Assign(const TPersistent* Source) override;

  TkvHorzListBox* ListBox() const;
};

class TkvHorzItems : public TkvControlItems<TkvHorzItem, TkvHorzListBox> {
  KV_CLASS(TkvHorzItems, TCollection)
public:
  explicit TkvHorzItems(TkvHorzListBox* AListBox);
  TkvHorzListBox* ListBox() const { return FControl; }
};

class TkvHorzListBox : public TkvCellItemsControl {
  KV_CLASS(TkvHorzListBox, TkvCellItemsControl)
public:
  explicit TkvHorzListBox(TComponent* AOwner);
  ~TkvHorzListBox() override;

  TkvHorzItems* Items() const { return FItems.get(); }
  void SetItems(TkvHorzItems* Value);
  // Stored with the control; the drawing does not depend on it.
  bool ShowGlow() const { return FShowGlow; }
  void SetShowGlow(bool Value);

  int ItemCount() const override { return FItems ? FItems->Count() : 0; }
  bool ItemEnabled(int Index) const override { return FItems->Items(Index)->Enabled(); }
  TCollectionItem* ItemObject(int Index) const override { return FItems->Items(Index); }

protected:
  bool ScrollsHorizontally() const override { return true; }

private:
  std::unique_ptr<TkvHorzItems> FItems;
  bool FShowGlow = false;
};

}  // namespace kalvora
