#pragma once
// The base of the advanced item controls: TkvAdvancedCustomControl (a two-pixel border, a
// background that is a colour, the style's window background or the parent's image, an
// optional wallpaper, the selection settings) and TkvAdvancedScrollingControl (scroll bars that
// are child windows inside the border, with a grip where two meet, and the scrolling contract
// every item control follows).
//
// The scrolling contract, in pixels: GetScrollInfo lays the items out and tells the range (0 to
// the content's extent), the page (the view's extent) and the offset; Scroll stores an offset,
// repaints and updates the bar; UpdateScrollInfo makes the bar when the content is larger than
// the view and frees it when not. The offset never goes past extent - page, also when the
// content shrinks; a bar appearing or going changes the width, so the layout is made again
// until it agrees with the bars. Between BeginUpdateItems and EndUpdateItems nothing repaints
// and the bar is left alone; the end does both once, so filling a control is linear.
#include <algorithm>
#include <memory>

#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvGlowEffect.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/widgethooks.h"

namespace kalvora {

KV_ENUM(TkvBorderStyle, kvbsSingle, kvbsNone)
KV_ENUM(TkvBackgroundStyle, kvbgsColor, kvbgsFormBackground, kvbgsTransparent)
KV_ENUM(TkvAdvancedSelectionStyle, kvastStyled, kvastColor, kvastGlow)
KV_ENUM(TkvAdvancedHeaderStyle, kvahsDefault, kvahsBottomLine)

// The scroll bar of the item controls: a child window without a frame that takes no focus.
class TkvScrollBar : public TScrollBar {
  KV_CLASS(TkvScrollBar, TScrollBar)
public:
  explicit TkvScrollBar(TComponent* AOwner);
};

// Draws TkvScrollBar under a custom style without a frame.
class TkvScrollBarStyleHook : public TScrollBarStyleHook {
  KV_CLASS(TkvScrollBarStyleHook, TScrollBarStyleHook)
public:
  explicit TkvScrollBarStyleHook(TObject* AControl) : TScrollBarStyleHook(AControl) {}

protected:
  bool HasBorder() const override { return false; }
};

class TkvAdvancedCustomControl : public TkvCustomControl {
  KV_CLASS(TkvAdvancedCustomControl, TkvCustomControl)
public:
  explicit TkvAdvancedCustomControl(TComponent* AOwner);
  ~TkvAdvancedCustomControl() override;

  TkvBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TkvBorderStyle Value);
  TkvBackgroundStyle BackgroundStyle() const { return FBackgroundStyle; }
  void SetBackgroundStyle(TkvBackgroundStyle Value);
  TkvImageCollection* Wallpapers() const { return FWallpapers; }
  void SetWallpapers(TkvImageCollection* Value);
  int WallpaperIndex() const { return FWallpaperIndex; }
  void SetWallpaperIndex(int Value);
  TkvAdvancedSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvAdvancedSelectionStyle Value);
  TkvGlowEffect* SelectionGlow() const { return FSelectionGlow.get(); }
  void SetSelectionGlow(TkvGlowEffect* Value) { FSelectionGlow->Assign(Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);

  // The area the items take: the control less its border (and, in the scrolling control, the
  // visible scroll bars).
  virtual void GetContentRect(TRect& Rect) const;
  // The children's area: the control less its border; the scroll bars are not taken off.
  void AdjustClientRect(TRect& Rect) const override;
  // The wallpaper names an item of its collection.
  bool HasWallpaper() const;

protected:
  // Whether DrawContent runs; the item controls draw only when they have items.
  virtual bool CanDrawContent() { return true; }
  // The items, drawn into the content rectangle.
  virtual void DrawContent(TCanvas* ACanvas, const TRect& ContentRect) {
    (void)ACanvas;
    (void)ContentRect;
  }
  virtual void DrawBorder(TCanvas* ACanvas, const TRect& Rect);
  // The OnChange of owned settings (the selection glow, fonts): repaint.
  virtual void OnOptionsChange(TObject* Sender);
  // The selection glow's opacity on a selected item: dimmed while the control is neither
  // focused nor showing a focus rectangle.
  uint8_t SelectionGlowAlpha(bool Focused) const;

  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  void CreateParams(TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TkvBorderStyle FBorderStyle = kvbsSingle;
  TkvBackgroundStyle FBackgroundStyle = kvbgsColor;
  TkvImageCollection* FWallpapers = nullptr;
  int FWallpaperIndex = -1;
  TkvAdvancedSelectionStyle FSelectionStyle = kvastStyled;
  std::unique_ptr<TkvGlowEffect> FSelectionGlow;
  bool FShowFocusRect = true;
};

class TkvAdvancedScrollingControl : public TkvAdvancedCustomControl {
  KV_CLASS(TkvAdvancedScrollingControl, TkvAdvancedCustomControl)
public:
  explicit TkvAdvancedScrollingControl(TComponent* AOwner);
  ~TkvAdvancedScrollingControl() override;

  void SetBorderStyle(TkvBorderStyle Value) override;
  void GetContentRect(TRect& Rect) const override;

  TScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
  TScrollBar* VertScrollBar() const { return FVertScrollBar; }
  TkvPanel* ScrollGrip() const { return FScrollGrip; }
  bool ChangingScrollInfo() const { return FChangingScrollInfo; }

  // ---- the scrolling contract ----
  // Lays the items out and tells the range in pixels: AMin 0, AMax the content's extent, APage
  // the view's, APosition the offset; AMax and APage 0 when there is nothing to scroll. The
  // base has nothing to scroll.
  virtual void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition);
  // Stores an offset (kept between 0 and the largest one), repaints and updates the bar.
  virtual void Scroll(int AScrollOffset);
  // Brings one item into view; each control has its rule.
  virtual void ScrollToItem(int Index) { (void)Index; }
  int ScrollOffset() const { return FScrollOffset; }
  // The largest offset the content allows (extent - page; 0 when it fits).
  int MaxScrollOffset();

  // The update bracket (nested): no repaint and no bar update until the last end, which does
  // each once.
  void BeginUpdateItems() { ++FUpdateCount; }
  void EndUpdateItems();
  bool UpdatingItems() const { return FUpdateCount > 0; }
  void RePaintControl() override;

protected:
  void CreateVertScrollBar();
  void CreateHorzScrollBar();
  void FreeVertScrollBar();
  void FreeHorzScrollBar();
  void SetVertScrollInfo(int AMin, int AMax, int APosition, int APage);
  void SetHorzScrollInfo(int AMin, int AMax, int APosition, int APage);
  void AdjustScrollBars();
  // Makes or frees the bar after the range (and lays out again while a bar appearing or going
  // changes it); re-clamps the offset when the content shrank.
  virtual void UpdateScrollInfo();
  // The horizontal bar scrolls (a horizontal list); the vertical one otherwise.
  virtual bool ScrollsHorizontally() const { return false; }
  // One step of the arrows and the wheel: the extent of an item.
  virtual int ScrollStep() const { return 1; }

  virtual void OnHorzScrollBarChange(TObject* Sender);
  virtual void OnVertScrollBarChange(TObject* Sender);
  void Dispatch(TMessage& Message) override;
  // The bars follow a new size (once the control has taken it).
  // Content laid out before the window existed gets its bar with the window.
  void CreateWnd() override;
  void Resize() override;

  int FScrollOffset = 0;

private:
  TScrollBar* ScrollingBar() const { return ScrollsHorizontally() ? FHorzScrollBar : FVertScrollBar; }
  void BarChanged(TScrollBar* Bar);
  void SetScrollInfo(TScrollBar* Bar, int AMin, int AMax, int APosition, int APage);

  TScrollBar* FHorzScrollBar = nullptr;
  TScrollBar* FVertScrollBar = nullptr;
  TkvPanel* FScrollGrip = nullptr;
  bool FChangingScrollInfo = false;
  int FUpdateCount = 0;
  bool FFinishingUpdate = false;
  bool FRepaintPending = false;
};

// Items laid out one after the other along the scrolling direction (their near edges never go
// back): the first whose far edge lies beyond Edge, found by halving, so painting and
// hit-testing look only at what shows. Far(i) gives item i's far edge.
template <class Far>
int FirstItemBeyond(int Count, int Edge, Far FarEdge) {
  int lo = 0, hi = Count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (FarEdge(mid) > Edge) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

}  // namespace kalvora
