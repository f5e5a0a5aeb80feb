#pragma once
// TkvLinkBar: a vertical list of hyperlink-like entries grouped under header items, on the
// advanced background, with images, hot tracking, a glow behind the entry shown active and a
// vertical scroll bar when the entries do not fit. Clicking an entry selects it and fires the
// entry's OnClick and the bar's OnItemClick (on the press with HoldSelectedItem, else on the
// release). Headers are never hot nor selected.
//
// The layout (each entry's top, headers and entries having their own heights) is kept between
// paints and made again only when the items, their kinds, the heights or the width change;
// painting and hit-testing find the entries that show by halving, so a bar of a million
// entries costs what one of a hundred does.
#include <memory>
#include <vector>

#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "platform/core/collection.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

class TkvLinkBar;

class TkvLinkBarItem : public TCollectionItem {
  KV_CLASS(TkvLinkBarItem, TCollectionItem)
public:
  explicit TkvLinkBarItem(TCollection* ACollection);
  // From another item: ImageIndex, ActiveImageIndex, Caption, Enabled, Header and the custom
  // glow colour (not OnClick, not Data).
  void Assign(const TPersistent* Source) override;
  String DisplayName() const override;

  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int ActiveImageIndex() const { return FActiveImageIndex; }
  void SetActiveImageIndex(int Value);
  bool UseCustomGlowColor() const { return FUseCustomGlowColor; }
  void SetUseCustomGlowColor(bool Value);
  TColor CustomGlowColor() const { return FCustomGlowColor; }
  void SetCustomGlowColor(TColor Value);

  TkvLinkBar* LinkBar() const;
  // The entry's rectangle in the bar, moved by the scroll offset, from the last layout.
  TRect ItemRect() const;
  // The entry overlaps the items rectangle.
  bool IsVisible() const;
  // The hot or selected mark.
  bool Active() const;

  TNotifyEvent OnClick;
  void* Data = nullptr;

private:
  // Stores a changed value and reports the item changed (the bar repaints).
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }

  bool FHeader = false;
  bool FEnabled = true;
  String FCaption;
  int FImageIndex = -1;
  int FActiveImageIndex = -1;
  bool FUseCustomGlowColor = false;
  TColor FCustomGlowColor = clHighlight;
};

class TkvLinkBarItems : public TCollectionOf<TkvLinkBarItem> {
  KV_CLASS(TkvLinkBarItems, TCollection)
public:
  explicit TkvLinkBarItems(TkvLinkBar* ABar);
  TkvLinkBar* LinkBar() const { return FLinkBar; }
  // Each ends with a repaint of the bar.
  void SetItems(int Index, const TkvLinkBarItem* Value);
  TkvLinkBarItem* Add();
  TkvLinkBarItem* Insert(int Index);
  void Delete(int Index);
  void Clear();

protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TkvLinkBar* FLinkBar;
  bool FInserting = false;
};

class TkvLinkBar : public TkvAdvancedScrollingControl {
  KV_CLASS(TkvLinkBar, TkvAdvancedScrollingControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TkvLinkBar(TComponent* AOwner);
  ~TkvLinkBar() override;

  TkvLinkBarItems* Items() const { return FItems.get(); }
  void SetItems(TkvLinkBarItems* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value);
  TkvAdvancedHeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(TkvAdvancedHeaderStyle Value);
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  bool HeaderUseStyleColor() const { return FHeaderUseStyleColor; }
  void SetHeaderUseStyleColor(bool Value);
  bool ShowTextUnderLine() const { return FShowTextUnderLine; }
  void SetShowTextUnderLine(bool Value);
  bool UseHandPointCursor() const { return FUseHandPointCursor; }
  void SetUseHandPointCursor(bool Value) { FUseHandPointCursor = Value; }
  // Keep the selection (ItemIndex) apart from the hot entry; false also clears ItemIndex.
  bool HoldSelectedItem() const { return FHoldSelectedItem; }
  void SetHoldSelectedItem(bool Value);
  // The selected entry. A change marks it, repaints, scrolls it into view and fires its OnClick
  // and OnItemClick (again for the same index). A negative value clears the selection; a value
  // past the items, or a header, selects nothing and fires nothing.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // The entry at a point (headers too; not a disabled one), -1 for none.
  int ItemAtPos(int X, int Y);
  // The hot entry (the mouse's), -1 for none.
  int HotItem() const { return FMouseActive; }
  bool IsItemShownActive(int Index) const;
  // The layout of one entry: its rectangle moved by the scroll offset, and whether it shows.
  TRect ItemRect(int Index);
  bool ItemVisible(int Index);
  // The marked entry (hot or selected), -1 for none.
  int ActiveItem() const { return FActiveItem; }
  // Where the caption of an entry or header goes, as the paint lays it out (its text block,
  // wrapped to the room beside the image), in the bar's coordinates: the paint clips it to the
  // entry's rectangle, and a caption that fits lies inside it.
  TRect CaptionRect(int Index);

  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) override;
  void ScrollToItem(int Index) override;

  TNotifyEvent OnItemClick;

  // Internal: the items changed (their number or kinds when Layout; an item's look else);
  // Repaint: repaint and update the bar now (or at the end of the update bracket).
  void ItemsChanged(bool Layout, bool Repaint);
  // Internal: an entry was created at Index (marked when it is ItemIndex).
  void ItemCreated(int Index);

protected:
  bool CanDrawContent() override { return FItems->Count() > 0; }
  void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) override;
  virtual void DrawItem(int Index, TCanvas* ACanvas);
  void DrawHeaderItem(int Index, TCanvas* ACanvas);
  int ScrollStep() const override { return FItemHeight; }
  void Resize() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // From the keyboard: Up and Down pick the entry before or after the selected one, Home and
  // End the first and the last, skipping headers and disabled entries (as a click would pick).
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The tops of the entries without scrolling, and the end of the last, made when stale.
  void CalcItemRects();
  // The first and one-past-the-last entries that overlap the items rectangle.
  std::pair<int, int> VisibleRange();
  void SetHotItem(int Index);
  // An entry's caption: the canvas font (the bar's, underlined when shown active), the room it
  // is laid out in, the text block in it and the image drawn beside it (-1 for none).
  struct TEntryLayout {
    TRect Area;
    TRect Text;
    int Image = -1;
  };
  void TakeEntryFont(int Index, TCanvas* ACanvas);
  TEntryLayout LayoutEntry(int Index, TCanvas* ACanvas);
  // A header's caption: the room it is centred in, and its line (with the header font taken).
  TRect HeaderTextArea(int Index, TCanvas* ACanvas);
  TRect HeaderCaptionRect(int Index, TCanvas* ACanvas);
  void HeaderFontChanged(TObject* Sender);

  std::unique_ptr<TkvLinkBarItems> FItems;
  TCustomImageList* FImages = nullptr;
  int FItemHeight = 30;
  int FHeaderHeight = 20;
  TkvAdvancedHeaderStyle FHeaderStyle = kvahsDefault;
  std::unique_ptr<TFont> FHeaderFont;
  bool FHeaderUseStyleColor = true;
  bool FShowTextUnderLine = true;
  bool FUseHandPointCursor = true;
  bool FHoldSelectedItem = false;
  int FItemIndex = -1;
  int FSpacing = 5;
  int FMouseActive = -1;
  int FActiveItem = -1;
  int FOldHeight = -1;
  // The layout.
  TRect FItemsRect;
  std::vector<int> FTops;  // unscrolled top of each entry; FTops[Count] is the end (FMax)
  bool FLayoutValid = false;
  TRect FLayoutRect;       // the items rectangle the layout was made for
};

}  // namespace kalvora
