#pragma once
// The styled page control and its pages: TkvPageControl and TkvTabSheet.
//
// TkvPageControl is the framework's page control with all of its painting taken over. The
// native tab window still lays the tabs out, selects pages and scrolls a single row; the
// control adjusts the rectangles the window reports (a strip shifted right or centred, the
// selected tab's edges per side) and paints the strip itself: the parent's image behind it, an
// optional wallpaper from an image collection, the pane frame, and every tab with its face,
// image, caption (turned for tabs on the left and right), glow, focus frame and an optional
// close button. The tab under the pointer is hot. The native scroller of a single row is
// replaced by the control's own: a small horizontal up-down on a TkvPanel at the strip's end.
//
// Room in the tabs: the native window reserves, along every tab, the width of its image list.
// The control hands it an empty list of its own (TempImages) whose size is 1 pixel plus the
// image width of Images plus the close-button room (CloseSize), so every tab leaves place for
// what the control paints there.
//
// TkvTabSheet paints its whole background in its erase step: the styled pane, a solid colour,
// the tool-bar or the window background, and on top of it the page control's wallpapers.
#include <memory>
#include <utility>
#include <vector>

#include "kv/kvControls/kvGlowEffect.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/updown.h"

namespace kalvora {

// The background of a page.
KV_ENUM(TkvTabStyleKind, kvtsTabSheet, kvtsPanel, kvtsToolBar, kvtsFormBackground)

// Asked before a page closes, with the page as Sender; CanClose False keeps it.
using TkvTabCloseEvent = TEvent<TObject*, bool&>;
// Owner drawing of a tab's content: page index, content rectangle, selected, hot, canvas.
using TkvDrawTabEvent = TEvent<int, const TRect&, bool, bool, TCanvas*>;

class TkvPageControl;

class TkvTabSheet : public TTabSheet {
  KV_CLASS(TkvTabSheet, TTabSheet)
public:
  explicit TkvTabSheet(TComponent* AOwner);
  ~TkvTabSheet() override;

  TkvTabStyleKind StyleKind() const { return FStyleKind; }
  void SetStyleKind(TkvTabStyleKind Value);
  // Item of the page control's Wallpapers drawn on the page; -1 none.
  int WallpaperIndex() const { return FWallpaperIndex; }
  void SetWallpaperIndex(int Value);
  // The page also shows the page control's tab-strip wallpaper, lined up with the control.
  bool DrawTabsWallpaper() const { return FDrawTabsWallpaper; }
  void SetDrawTabsWallpaper(bool Value);

  // The page's whole background on a canvas whose (0, 0) is the page's top-left.
  void DrawSheetBackground(TCanvas* Canvas);
  // Repaints the page now (its erase step paints everything).
  void RepaintSheet();
  // Tells the children that their background changed and has them repaint.
  void RefreshChildren();
  // Every invalidation erases: the background is painted in the erase step.
  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The page control, when it is a library page control.
  TkvPageControl* KvPageControl() const;

  // Close-button state, kept by the page control: the button's rectangle from the last paint
  // of the tab (page-control coordinates), the pointer over it, the button held down.
  TRect CloseButtonRect;
  bool CloseButtonMouseIn = false;
  bool CloseButtonMouseDown = false;

protected:
  void Dispatch(TMessage& Message) override;
  void WMEraseBkgnd(TMessage& Message) override;

private:
  // The look changed: repaint and refresh the children.
  void LookChanged();

  TkvTabStyleKind FStyleKind = kvtsTabSheet;
  int FWallpaperIndex = -1;
  bool FDrawTabsWallpaper = false;
};

class TkvPageControl : public TPageControl {
  KV_CLASS(TkvPageControl, TPageControl)
public:
  explicit TkvPageControl(TComponent* AOwner);
  ~TkvPageControl() override;

  TkvButtonGlowEffect* TabGlowEffect() const { return FTabGlowEffect.get(); }
  void SetTabGlowEffect(TkvButtonGlowEffect* Value) { FTabGlowEffect->Assign(Value); }
  bool TabImageGlow() const { return FTabImageGlow; }
  void SetTabImageGlow(bool Value);
  TkvImageCollection* Wallpapers() const { return FWallpapers; }
  void SetWallpapers(TkvImageCollection* Value);
  int TabsWallpaperIndex() const { return FTabsWallpaperIndex; }
  void SetTabsWallpaperIndex(int Value);
  bool HideBorder() const { return FHideBorder; }
  void SetHideBorder(bool Value);
  bool HideTabs() const { return FHideTabs; }
  void SetHideTabs(bool Value);
  int TabsOffset() const { return FTabsOffset; }
  void SetTabsOffset(int Value);
  bool TabsInCenter() const { return FTabsInCenter; }
  void SetTabsInCenter(bool Value);
  bool ShowButtonsDivider() const { return FShowButtonsDivider; }
  void SetShowButtonsDivider(bool Value);
  bool ShowInActiveTab() const { return FShowInActiveTab; }
  void SetShowInActiveTab(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool MouseWheelSupport() const { return FMouseWheelSupport; }
  void SetMouseWheelSupport(bool Value) { FMouseWheelSupport = Value; }
  // Published as TabExtededDraw.
  bool TabExtendedDraw() const { return FTabExtendedDraw; }
  void SetTabExtendedDraw(bool Value);
  // -1 centres the extended content; values below -1 are ignored.
  int TabMargin() const { return FTabMargin; }
  void SetTabMargin(int Value);
  int TabSpacing() const { return FTabSpacing; }
  void SetTabSpacing(int Value);
  TButtonLayout TabLayout() const { return FTabLayout; }
  void SetTabLayout(TButtonLayout Value);
  bool FreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }
  bool ShowCloseButtons() const { return FShowCloseButtons; }
  void SetShowCloseButtons(bool Value);
  // The tab images (each page's ImageIndex); the native window gets TempImages instead.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The width each tab reserves for its close button.
  int CloseSize() const { return FCloseSize; }
  const TCustomImageList* TempImages() const { return FTempImages.get(); }

  // Repaints every tab (nothing while the tabs are hidden).
  void ReDrawTabs();
  // Frees the own scroller of a multi-line strip, then realigns the pages.
  void UpDateTabs();
  // Repaints the tab with this visible-tab index.
  void RedrawTab(int Index);
  // Closes the active page, asking OnClose first.
  void CloseActivePage();
  // Closes Page, asking OnClose first: its tab goes (the page is freed with FreeOnClose) and,
  // when it was the active page, the next page with a tab becomes active.
  void ClosePage(TTabSheet* Page);

  // The strip is shifted (centred or offset), which only the top position does.
  bool TabsShifted() const;
  // How far the strip is shifted right.
  int GetTabsOffset() const;
  // Visible tabs cut off at either end of a single row, and those cut off on the left.
  int HiddenTabCount();
  int LeftHiddenTabCount();
  // Creates, places or frees the own scroller as the strip needs it.
  void UpdateTabsScroller();
  TkvPanel* UpDownPanel() const { return FUpDownPanel; }
  TUpDown* UpDown() const { return FUpDown; }

  // The hot tab: its page index and its visible-tab index (-1: none).
  int ActiveTab() const { return FActiveTab; }
  int ActiveTabIndex() const { return FActiveTabIndex; }

  // Paints the strip: background, wallpaper, pane frame and tabs.
  void PaintTabsArea(TCanvas* Canvas);

  TkvTabCloseEvent OnClose;
  TNotifyEvent OnAfterClose;
  // Owner drawing of the tab content (hides the framework's owner-draw event, which never
  // fires: the control paints every tab).
  TkvDrawTabEvent OnDrawTab;

protected:
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void CreateWnd() override;
  void Loaded() override;
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message) override;

  // Finds the hot tab at (X, Y) and keeps the close buttons' hover flags.
  void UpdateHotTab(int X, int Y);
  void DrawTabItem(TCanvas* Canvas, TTabSheet* Page, TRect R, bool Selected, bool Hot, bool LeftEdge,
                   bool RightEdge);
  void DrawButtonTabItem(TCanvas* Canvas, TTabSheet* Page, int TabIndex, const TRect& R, bool Selected, bool Hot,
                         bool Flat);
  // Stores the page's close-button rectangle centred in X and draws the button.
  void DrawCloseButton(TCanvas* Canvas, TTabSheet* Page, const TRect& X, TColor Color);
  // How far a state's caption glow reaches past the caption (0 without one).
  int TabGlowReach(TkvsCtrlState State);
  // The caption's extent in the control's font (the canvas's font is that font).
  TSize CaptionExtent(TCanvas* Canvas, const String& Caption);
  // The room a tab's content (image, caption, margins, with or without the close button)
  // takes, as drawn on the screen.
  TSize TabContentExtent(TCanvas* Canvas, const String& Caption, bool WithClose);
  // How far a tab's drawing can reach past its rectangle R (an overflowing caption, a glow),
  // with the canvas's font the control's; measured by each paint and kept for RedrawTab.
  TPoint TabOverhang(TCanvas* Canvas, TTabSheet* Page, const TRect& R);
  TPoint MeasureTabOverhang(TCanvas* Canvas, TTabSheet* Page, int Index, const TRect& R);
  // Whether the content drawn in C (image, caption, glow) can reach the canvas's clip.
  bool TabContentShows(TCanvas* Canvas, const TRect& C, const String& Caption, TkvsCtrlState State);
  bool GetTabGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue, uint8_t& AGlowSize);

private:
  // The tab's image and caption in C; ImageAtLeft places the image left whatever the side.
  void DrawTabContent(TCanvas* Canvas, TTabSheet* Page, TRect C, TkvsCtrlState State, bool Selected, bool Hot,
                      bool ImageAtLeft);
  void DrawTabFace(TCanvas* Canvas, const TRect& R, TkvsCtrlState State, bool LeftEdge, bool RightEdge);
  // Text colour of a tab: the font's, or under a custom style the piece's colour for State.
  TColor TabTextColor(TkvsCtrlState State, TColor (*Styled)(TkvsCtrlState), bool StyledWhenNormal);
  void PaintTabs(TCanvas* Canvas);
  void PaintButtonTabs(TCanvas* Canvas);
  bool HasTabsWallpaper() const;
  // Repaints the strip and the pages after a change of the wallpapers.
  void WallpapersChanged();
  // The control's width as its window has it now.
  int StripWidth() const;
  // The room the native window reserves in every tab, from Images, the close buttons and the
  // side the tabs are on.
  void UpdateTempImages();
  void CreateTabsScroller();
  void FreeTabsScroller();
  void PlaceTabsScroller();
  void ScrollerClick(TObject* Sender, TUDBtnType Button);
  void DestroyNativeScroller();
  void GlowChanged(TObject* Sender);
  TTabSheet* PageOfTab(int TabIndex) const;
  void ClearCloseFlags(TTabSheet* Page);
  // The pointer is no longer over Page's close button; a press held on it is kept, so that the
  // button closes its page when the pointer comes back and is released there.
  void ClearCloseHover(TTabSheet* Page);
  // The page shown when Page closes: the next page still open, else the one before it.
  TTabSheet* PageAfterClosing(TTabSheet* Page) const;
  // While HideTabs hides every tab, the pages closed (before or since) are remembered here.
  bool ClosedWhileTabsHidden(TTabSheet* Page) const;
  // Selects Page as the user would (OnChanging may refuse; OnChange follows).
  void SelectPageByUser(TTabSheet* Page);
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  std::unique_ptr<TkvButtonGlowEffect> FTabGlowEffect;
  bool FTabImageGlow = true;
  bool FShowButtonsDivider = true;
  bool FShowFocusRect = true;
  bool FShowInActiveTab = true;
  bool FMouseWheelSupport = false;
  bool FTabExtendedDraw = false;
  int FTabMargin = -1;
  int FTabSpacing = 1;
  TButtonLayout FTabLayout = blGlyphLeft;
  int FCloseSize = 24;
  bool FFreeOnClose = false;
  bool FShowCloseButtons = false;
  int FActiveTab = -1;
  int FOldActiveTab = -1;
  int FActiveTabIndex = -1;
  int FOldActiveTabIndex = -1;
  int FTabsWallpaperIndex = -1;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TImageList> FTempImages;
  bool FTabsInCenter = false;
  int FTabsOffset = 0;
  TkvImageCollection* FWallpapers = nullptr;
  bool FHideBorder = false;
  bool FHideTabs = false;
  std::vector<std::pair<TTabSheet*, TAliveGuard>> FClosedWhileTabsHidden;
  std::vector<TPoint> FTabOverhangs;  // per tab shown, from the last paint
  struct TCaptionExtent {
    String Caption, FontName;
    int Height;
    TFontStyles Style;
    TFontPitch Pitch;
    TFontCharset Charset;
    TFontQuality Quality;
    TSize Extent;
  };
  std::vector<TCaptionExtent> FCaptionExtents;
  TkvPanel* FUpDownPanel = nullptr;
  TUpDown* FUpDown = nullptr;
  std::unique_ptr<TCanvas> FPaintCanvas;
  bool FInScrollerUpdate = false;
};

}  // namespace kalvora
