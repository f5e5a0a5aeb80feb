/*
 * A tab sheet and a page control that paint their own backgrounds, tabs and close buttons, with
 * optional wallpapers from an image collection. TkvTabSheet draws its background into a bitmap on
 * WM_ERASEBKGND, from its StyleKind and the page control's wallpapers. PaintWindow paints the
 * parent background, the tab-strip wallpaper and the pane, skipping the area under a shown page,
 * then each tab. A placeholder image list makes the native control reserve room for images and
 * close buttons. The native up-down scroller is destroyed and replaced by a TUpDown on a panel,
 * and mouse coordinates of shifted tabs are translated before native hit-testing.
 */
#include "kv/kvControls/kvPageControl.h"

#include <algorithm>

#include "kv/kvUtils/kvBitmaps.h"
#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvParentBackground.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// Color is written only when IsColorStored agrees; the other properties carry their defaults.
KV_IMPLEMENT_CLASS(TkvTabSheet) {
  r.Prop("StyleKind", &TkvTabSheet::StyleKind, &TkvTabSheet::SetStyleKind, kvtsTabSheet);
  r.Prop("WallpaperIndex", &TkvTabSheet::WallpaperIndex, &TkvTabSheet::SetWallpaperIndex, -1);
  r.Prop("DrawTabsWallpaper", &TkvTabSheet::DrawTabsWallpaper, &TkvTabSheet::SetDrawTabsWallpaper, false);
  r.Color("Color", &TkvTabSheet::Color, &TkvTabSheet::SetColor, clBtnFace);
  r.Stored("Color", &TkvTabSheet::IsColorStored);
  r.Prop("ParentBackground", &TkvTabSheet::ParentBackground, &TkvTabSheet::SetParentBackground, false);
  r.Prop("ParentColor", &TkvTabSheet::ParentColor, &TkvTabSheet::SetParentColor, false);
}

// Registers the page control's properties and its three events with their defaults.
KV_IMPLEMENT_CLASS(TkvPageControl) {
  r.Prop("TabGlowEffect", &TkvPageControl::TabGlowEffect, &TkvPageControl::SetTabGlowEffect);
  r.Prop("TabImageGlow", &TkvPageControl::TabImageGlow, &TkvPageControl::SetTabImageGlow, true);
  r.Prop("Wallpapers", &TkvPageControl::Wallpapers, &TkvPageControl::SetWallpapers);
  r.Prop("TabsWallpaperIndex", &TkvPageControl::TabsWallpaperIndex, &TkvPageControl::SetTabsWallpaperIndex, -1);
  r.Prop("HideBorder", &TkvPageControl::HideBorder, &TkvPageControl::SetHideBorder, false);
  r.Prop("HideTabs", &TkvPageControl::HideTabs, &TkvPageControl::SetHideTabs, false);
  r.Prop("TabsOffset", &TkvPageControl::TabsOffset, &TkvPageControl::SetTabsOffset, 0);
  r.Prop("TabsInCenter", &TkvPageControl::TabsInCenter, &TkvPageControl::SetTabsInCenter, false);
  r.Prop("ShowButtonsDivider", &TkvPageControl::ShowButtonsDivider, &TkvPageControl::SetShowButtonsDivider, true);
  r.Prop("ShowInActiveTab", &TkvPageControl::ShowInActiveTab, &TkvPageControl::SetShowInActiveTab, true);
  r.Prop("ShowFocusRect", &TkvPageControl::ShowFocusRect, &TkvPageControl::SetShowFocusRect, true);
  r.Prop("MouseWheelSupport", &TkvPageControl::MouseWheelSupport, &TkvPageControl::SetMouseWheelSupport, false);
  r.Prop("TabExtededDraw", &TkvPageControl::TabExtendedDraw, &TkvPageControl::SetTabExtendedDraw, false);
  r.Prop("TabMargin", &TkvPageControl::TabMargin, &TkvPageControl::SetTabMargin, -1);
  r.Prop("TabSpacing", &TkvPageControl::TabSpacing, &TkvPageControl::SetTabSpacing, 1);
  r.Prop("TabLayout", &TkvPageControl::TabLayout, &TkvPageControl::SetTabLayout, blGlyphLeft);
  r.Prop("FreeOnClose", &TkvPageControl::FreeOnClose, &TkvPageControl::SetFreeOnClose, false);
  r.Prop("ShowCloseButtons", &TkvPageControl::ShowCloseButtons, &TkvPageControl::SetShowCloseButtons, false);
  r.Prop("Images", &TkvPageControl::Images, &TkvPageControl::SetImages);
  r.Event("OnClose", &TkvPageControl::OnClose);
  r.Event("OnAfterClose", &TkvPageControl::OnAfterClose);
  r.Event("OnDrawTab", &TkvPageControl::OnDrawTab);
}

namespace {
bool IsLoading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }
bool IsDestroying(const TComponent* c) { return c->ComponentState().Contains(csDestroying); }

// The close button's room and glyph box.
constexpr int kCloseGlyphInset = 3;
// The tab drawn for the other sides under a theme: a top tab of this size, turned.
constexpr int kTurnedTabSize = 40;
// The corners kept unstretched when the turned tab is sliced into its target rectangle.
constexpr int kTurnedTabMargin = 10;

// A canvas on a device context for one paint; the context's objects come back with the
// caller's RestoreDC.
class TCanvasOnDC {
public:
  TCanvasOnDC(TCanvas* Canvas, HDC DC) : FCanvas(Canvas) { Canvas->SetHandle(DC); }
  // The canvas is detached before the caller's RestoreDC, so it holds no handle once the paint is
  // over.
  ~TCanvasOnDC() { FCanvas->SetHandle(nullptr); }
  TCanvasOnDC(const TCanvasOnDC&) = delete;
  TCanvasOnDC& operator=(const TCanvasOnDC&) = delete;

private:
  TCanvas* FCanvas;
};

// True only for an index inside the collection; a null collection or -1 gives false.
bool ValidWallpaper(const TkvImageCollection* Wallpapers, int Index) {
  return Wallpapers && Index >= 0 && Index < Wallpapers->Count();
}

// The wallpaper is opaque and its copies cover the whole target, so nothing under it shows.
bool CoveringWallpaper(const TkvImageCollection* Wallpapers, int Index) {
  return ValidWallpaper(Wallpapers, Index) && Wallpapers->Images()->Items(Index)->CoversTarget();
}
}  // namespace

// ---- TkvTabSheet --------------------------------------------------------------------------------

TkvTabSheet::TkvTabSheet(TComponent* AOwner) : TTabSheet(AOwner) {
  // Parent background is excluded: the sheet draws its whole background itself in WMEraseBkgnd.
  FControlStyle.Exclude(csParentBackground);
  FControlStyle.Include(csOverrideStylePaint);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TkvTabSheet::~TkvTabSheet() = default;

// Null when the sheet sits on a page control of another class; each caller checks for it.
TkvPageControl* TkvTabSheet::KvPageControl() const { return dynamic_cast<TkvPageControl*>(PageControl()); }

void TkvTabSheet::SetStyleKind(TkvTabStyleKind Value) {
  if (FStyleKind == Value) return;
  FStyleKind = Value;
  LookChanged();
}

void TkvTabSheet::SetWallpaperIndex(int Value) {
  if (FWallpaperIndex == Value) return;
  FWallpaperIndex = Value;
  LookChanged();
}

void TkvTabSheet::SetDrawTabsWallpaper(bool Value) {
  if (FDrawTabsWallpaper == Value) return;
  FDrawTabsWallpaper = Value;
  LookChanged();
}

void TkvTabSheet::LookChanged() {
  // Nothing repaints while the component is loading.
  if (IsLoading(this)) return;
  TAliveGuard alive = AliveGuard();
  // RepaintSheet paints at once, which runs message handlers; the guard keeps RefreshChildren off
  // a sheet destroyed meanwhile.
  RepaintSheet();
  if (alive) RefreshChildren();
}

void TkvTabSheet::RepaintSheet() {
  // RDW_ERASE makes the paint send WM_ERASEBKGND, where the background is drawn; RDW_UPDATENOW
  // does it before returning.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TkvTabSheet::Invalidate() {
  // The erase flag is true, so the next paint goes through WMEraseBkgnd and redraws the
  // background.
  if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

void TkvTabSheet::RefreshChildren() {
  // Children are refreshed so that they pick up the new background behind them.
  if (ControlCount() > 0) RefreshChildrenBackgroundOf(this);
}

void TkvTabSheet::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The object lives across the inherited SetBounds and is destroyed once it returns.
  TkvChildrenForcePaint children(this);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TkvTabSheet::DrawSheetBackground(TCanvas* Canvas) {
  // The whole sheet in its own coordinates.
  const TRect R(0, 0, Width(), Height());
  TkvPageControl* pc = KvPageControl();
  TkvImageCollection* wallpapers = pc ? pc->Wallpapers() : nullptr;
  const int tabsIndex = pc ? pc->TabsWallpaperIndex() : -1;
  const bool tabsWallpaper = FDrawTabsWallpaper && ValidWallpaper(wallpapers, tabsIndex);
  // The tab-strip wallpaper lines up with the page control's own.
  const TRect tabsArea(-Left(), -Top(), (pc ? pc->Width() : 0) - Left(), (pc ? pc->Height() : 0) - Top());
  // A wallpaper that covers everything makes the background underneath pointless.
  const bool covered = CoveringWallpaper(wallpapers, FWallpaperIndex) ||
                       (FDrawTabsWallpaper && CoveringWallpaper(wallpapers, tabsIndex));
  if (!covered) {
    const bool custom = IsCustomStyle();
    switch (FStyleKind) {
      // The pane is drawn 3 pixels larger than the sheet on every side, so its edges fall outside
      // the bitmap.
      case kvtsTabSheet: DrawTabPane(Canvas, R.Inflated(3, 3)); break;
      case kvtsPanel: {
        TColor c = Color();
        // With client styling under a custom style, the colour is mapped through the style.
        if (StyleElements().Contains(seClient) && custom) c = GetStyleSystemColor(c);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(c);
        Canvas->FillRect(R);
        break;
      }
      case kvtsToolBar:
        // Under a custom style the style's button face goes down first, under the tool-bar
        // background.
        if (custom) {
          Canvas->Brush()->SetStyle(bsSolid);
          Canvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
          Canvas->FillRect(R);
        }
        DrawToolBarBackground(Canvas, R);
        break;
      case kvtsFormBackground: DrawFormBackground(Canvas, R); break;
    }
  }
  // The sheet's own wallpaper is skipped only when the tab wallpaper is drawn over it, covers its
  // target, and the sheet's wallpaper does not cover.
  if (ValidWallpaper(wallpapers, FWallpaperIndex) &&
      !(tabsWallpaper && CoveringWallpaper(wallpapers, tabsIndex) && !CoveringWallpaper(wallpapers, FWallpaperIndex)))
    wallpapers->Draw(Canvas, R, FWallpaperIndex);
  if (tabsWallpaper) {
    // Drawn last, within the sheet's rectangle, over whatever came before.
    WithClip(Canvas, R, false, [&] { wallpapers->Draw(Canvas, tabsArea, tabsIndex); });
  }
}

void TkvTabSheet::WMEraseBkgnd(TMessage& Message) {
  // Set first, so the system takes the background as erased on the early returns too.
  Message.Result = 1;
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const int w = Width(), h = Height();
  if (!dc || w <= 0 || h <= 0) return;
  // The background is composed in a bitmap and reaches the context in one copy.
  TBitmap buffer(w, h);
  DrawSheetBackground(buffer.Canvas());
  BitBlt(dc, 0, 0, w, h, buffer.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TkvTabSheet::Dispatch(TMessage& Message) {
  // Only WM_SIZE gets extra work; every other message goes straight to the inherited handler.
  if (Message.Msg != WM_SIZE) {
    inherited::Dispatch(Message);
    return;
  }
  TAliveGuard alive = AliveGuard();
  inherited::Dispatch(Message);
  // The inherited size handling or the repaint may destroy the sheet; each step checks for that
  // first.
  if (!alive) return;
  RepaintSheet();
  if (!alive) return;
  // A wallpaper placed by the size shows differently behind the children now.
  TkvPageControl* pc = KvPageControl();
  if (!pc || !pc->Wallpapers()) return;
  // Children are refreshed only if a wallpaper the sheet shows reports that it needs a full
  // update.
  auto needsFull = [&](int Index) {
    return ValidWallpaper(pc->Wallpapers(), Index) && pc->Wallpapers()->Images()->Items(Index)->NeedFullUpdate();
  };
  if ((FDrawTabsWallpaper && needsFull(pc->TabsWallpaperIndex())) || needsFull(FWallpaperIndex)) RefreshChildren();
}

// ---- TkvPageControl: construction and properties ------------------------------------------------

TkvPageControl::TkvPageControl(TComponent* AOwner)
    : TPageControl(AOwner),
      FTabGlowEffect(std::make_unique<TkvButtonGlowEffect>()),
      FTempImages(std::make_unique<TImageList>(nullptr)),
      FPaintCanvas(std::make_unique<TCanvas>()) {
  FControlStyle.Include(csOverrideStylePaint);
  // Glow changes repaint only when tabs use extended drawing, the only mode that draws glow.
  FTabGlowEffect->OnChange = TNotifyEvent(this, &TkvPageControl::GlowChanged);
  // A 1x1 placeholder list goes to the native control, so it reserves room in each tab;
  // UpdateTempImages resizes it, and this class draws the real images from FImages.
  FTempImages->SetSize(1, 1);
  TCustomTabControl::SetImages(FTempImages.get());
}

TkvPageControl::~TkvPageControl() {
  // The scroller is freed first, the notifications are withdrawn, and the native control lets go
  // of the placeholder before it is released.
  FreeTabsScroller();
  if (FImages) FImages->RemoveFreeNotification(this);
  if (FWallpapers) FWallpapers->RemoveFreeNotification(this);
  TCustomTabControl::SetImages(nullptr);
  FTempImages.reset();
}

void TkvPageControl::GlowChanged(TObject*) {
  if (FTabExtendedDraw) Invalidate();
}

void TkvPageControl::SetTabImageGlow(bool Value) {
  if (FTabImageGlow == Value) return;
  FTabImageGlow = Value;
  Invalidate();
}

void TkvPageControl::SetWallpapers(TkvImageCollection* Value) {
  if (FWallpapers == Value) return;
  if (FWallpapers) FWallpapers->RemoveFreeNotification(this);
  FWallpapers = Value;
  if (Value) Value->FreeNotification(this);
  WallpapersChanged();
}

void TkvPageControl::WallpapersChanged() {
  // The control repaints for the tab-strip wallpaper, and every page of this class is told as
  // well.
  Invalidate();
  // The shown page repaints now and tells its children; the others paint when shown.
  for (int i = 0; i < PageCount(); ++i) {
    auto* page = dynamic_cast<TkvTabSheet*>(Pages(i));
    if (!page) continue;
    // Pages not on show are only invalidated.
    if (page != ActivePage()) {
      page->Invalidate();
      continue;
    }
    // RepaintSheet paints synchronously and may destroy the page; the guard keeps RefreshChildren
    // off it.
    TAliveGuard alive = page->AliveGuard();
    page->RepaintSheet();
    if (alive) page->RefreshChildren();
  }
}

void TkvPageControl::SetTabsWallpaperIndex(int Value) {
  if (FTabsWallpaperIndex == Value) return;
  FTabsWallpaperIndex = Value;
  WallpapersChanged();  // pages may show it too
}

void TkvPageControl::SetHideBorder(bool Value) {
  if (FHideBorder == Value) return;
  FHideBorder = Value;
  // The border's room comes from TCM_ADJUSTRECT, so the pages are aligned again.
  Realign();
  Invalidate();
}

void TkvPageControl::SetHideTabs(bool Value) {
  if (FHideTabs == Value) return;
  FHideTabs = Value;
  // Changing tab visibility can move the active page; it is put back afterwards.
  TTabSheet* active = ActivePage();
  // Pages closed before keep counting as closed while every tab is hidden; showing the tabs
  // again shows them all.
  FClosedWhileTabsHidden.clear();
  // Each record carries an alive guard, so a page destroyed later stops counting.
  if (Value)
    for (int i = 0; i < PageCount(); ++i)
      if (!Pages(i)->TabVisible()) FClosedWhileTabsHidden.emplace_back(Pages(i), Pages(i)->AliveGuard());
  // Every tab is hidden or shown, including tabs closed earlier.
  for (int i = 0; i < PageCount(); ++i) Pages(i)->SetTabVisible(!Value);
  SetActivePage(active);
  // Hidden tabs need no scroller; shown ones may need one again.
  if (Value) FreeTabsScroller();
  else UpdateTabsScroller();
  Invalidate();
}

void TkvPageControl::SetTabsOffset(int Value) {
  if (FTabsOffset == Value) return;
  FTabsOffset = Value;
  // A positive offset applies only to top tabs in one row, which TabsShifted requires, so it
  // switches the control to that layout.
  if (Value > 0) {
    SetTabPosition(tpTop);
    SetMultiLine(false);
  }
  UpdateTabsScroller();
  Invalidate();
}

void TkvPageControl::SetTabsInCenter(bool Value) {
  // With TabWidth 0, tabs differ in width and centring stays off.
  if (TabWidth() == 0) Value = false;  // only tabs of one width can be centred
  if (FTabsInCenter == Value) return;
  FTabsInCenter = Value;
  if (Value) {
    SetTabPosition(tpTop);
    SetMultiLine(false);
  }
  UpdateTabsScroller();
  Invalidate();
}

void TkvPageControl::SetShowButtonsDivider(bool Value) {
  if (FShowButtonsDivider == Value) return;
  FShowButtonsDivider = Value;
  Invalidate();
}

void TkvPageControl::SetShowInActiveTab(bool Value) {
  if (FShowInActiveTab == Value) return;
  FShowInActiveTab = Value;
  ReDrawTabs();
}

void TkvPageControl::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  Invalidate();
}

void TkvPageControl::SetTabExtendedDraw(bool Value) {
  if (FTabExtendedDraw == Value) return;
  FTabExtendedDraw = Value;
  Invalidate();
}

void TkvPageControl::SetTabMargin(int Value) {
  // -1 is the lowest value taken; anything below it is ignored.
  if (FTabMargin == Value || Value < -1) return;
  FTabMargin = Value;
  Invalidate();
}

void TkvPageControl::SetTabSpacing(int Value) {
  if (FTabSpacing == Value) return;
  FTabSpacing = Value;
  Invalidate();
}

void TkvPageControl::SetTabLayout(TButtonLayout Value) {
  if (FTabLayout == Value) return;
  FTabLayout = Value;
  Invalidate();
}

void TkvPageControl::SetShowCloseButtons(bool Value) {
  if (FShowCloseButtons == Value) return;
  FShowCloseButtons = Value;
  // Close buttons change the room the placeholder list reserves in each tab.
  UpdateTempImages();
  Invalidate();
  ReDrawTabs();
}

void TkvPageControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateTempImages();
  Invalidate();
}

void TkvPageControl::UpdateTempImages() {
  if (!FTempImages) return;
  // Along the tab: 1 pixel, the image and the close button; across: what the images need.
  const bool vertical = TabPosition() == tpLeft || TabPosition() == tpRight;
  // Example, top tabs with 16x16 images and close buttons: along is 1 + 16 + FCloseSize and across
  // is 16, so the list is (17 + FCloseSize) wide and 16 high. Left or right tabs swap the two.
  const int along = 1 + (FImages ? (vertical ? FImages->Height() : FImages->Width()) : 0) +
                    (FShowCloseButtons ? FCloseSize : 0);
  const int across = std::max(1, FImages ? (vertical ? FImages->Width() : FImages->Height()) : 1);
  const int w = vertical ? across : along, h = vertical ? along : across;
  // An unchanged size returns early, so the tabs are not laid out again.
  if (FTempImages->Width() == w && FTempImages->Height() == h) return;
  FTempImages->SetSize(w, h);
  UpdateTabImages();  // the native window lays its tabs out again
  // While loading, the scroller is left to Loaded.
  if (HandleAllocated() && !IsLoading(this)) UpdateTabsScroller();
}

void TkvPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // While the control itself is being destroyed, freed components are only forgotten, not
  // repainted for.
  const bool destroying = IsDestroying(this);
  if (AComponent == FImages) {
    FImages = nullptr;
    if (!destroying) {
      UpdateTempImages();
      Invalidate();
    }
  }
  if (AComponent == FWallpapers) {
    FWallpapers = nullptr;
    if (!destroying) WallpapersChanged();
  }
  if (AComponent == FUpDown) FUpDown = nullptr;
  if (AComponent == FUpDownPanel) {
    FUpDownPanel = nullptr;
    FUpDown = nullptr;  // it lived on the panel
  }
}

// ---- operations ---------------------------------------------------------------------------------

TTabSheet* TkvPageControl::PageOfTab(int TabIndex) const {
  // Tab indices count only tabs shown; each tab's page is the list's object.
  if (TabIndex < 0 || TabIndex >= Tabs()->Count()) return nullptr;
  return static_cast<TTabSheet*>(Tabs()->Objects(TabIndex));
}

void TkvPageControl::ReDrawTabs() {
  if (FHideTabs) return;
  for (int i = 0; i < Tabs()->Count(); ++i) RedrawTab(i);
}

void TkvPageControl::RedrawTab(int Index) {
  if (Index < 0 || Index >= Tabs()->Count() || !HandleAllocated()) return;
  // The tab as painted: the selected one is 2 pixels larger every way.
  TRect r = TabRect(Index);
  if (Index == TabIndex()) r.Inflate(2, 2);
  // With what its glow or an overflowing caption drew past it at the last paint.
  if (static_cast<size_t>(Index) < FTabOverhangs.size()) r.Inflate(FTabOverhangs[Index].X, FTabOverhangs[Index].Y);
  // Erase is false: the tab strip is painted in full by PaintWindow, and WMEraseBkgnd draws
  // nothing.
  InvalidateRect(Handle(), &r, false);
}

void TkvPageControl::UpDateTabs() {
  // Tabs in several rows need no scroller.
  if (MultiLine() && FUpDownPanel) FreeTabsScroller();
  Realign();
}

void TkvPageControl::ClearCloseFlags(TTabSheet* Page) {
  // Only sheets of this class carry close-button flags; other pages are passed over.
  if (auto* sheet = dynamic_cast<TkvTabSheet*>(Page)) {
    sheet->CloseButtonMouseIn = false;
    sheet->CloseButtonMouseDown = false;
  }
}

void TkvPageControl::ClearCloseHover(TTabSheet* Page) {
  if (auto* sheet = dynamic_cast<TkvTabSheet*>(Page)) sheet->CloseButtonMouseIn = false;
}

bool TkvPageControl::ClosedWhileTabsHidden(TTabSheet* Page) const {
  for (const auto& [page, alive] : FClosedWhileTabsHidden)
    if (alive && page == Page) return true;
  return false;
}

TTabSheet* TkvPageControl::PageAfterClosing(TTabSheet* Page) const {
  const auto open = [&](TTabSheet* P) {
    // While every tab is hidden, open means not closed in the meantime; otherwise it means the tab
    // is visible.
    return P != Page && (FHideTabs ? !ClosedWhileTabsHidden(P) : P->TabVisible());
  };
  // Example: pages 0 to 4, closing 2 with tab 3 hidden gives page 4; with 3 and 4 both closed,
  // page 1.
  const int at = Page->PageIndex();
  for (int i = at + 1; i < PageCount(); ++i)
    if (open(Pages(i))) return Pages(i);
  for (int i = at - 1; i >= 0; --i)
    if (open(Pages(i))) return Pages(i);
  return nullptr;
}

void TkvPageControl::CloseActivePage() { ClosePage(ActivePage()); }

void TkvPageControl::ClosePage(TTabSheet* Page) {
  if (!Page || Page->PageControl() != this) return;
  TAliveGuard alive = AliveGuard();
  TAliveGuard pageAlive = Page->AliveGuard();
  bool canClose = true;
  // The handler can refuse by setting canClose to false.
  if (OnClose) OnClose(Page, canClose);
  // The handler may have run a nested loop in which the page or the control went.
  if (!alive || !pageAlive || Page->PageControl() != this) return;
  if (!canClose) {
    // Refused: a button the pointer has left meanwhile shows normal again.
    TPoint cursor;
    // If the cursor cannot be read, or another window is under it, the button's flags are cleared.
    if (!GetCursorPos(&cursor) || WindowFromPoint(cursor) != Handle()) {
      ClearCloseFlags(Page);
      Invalidate();
    }
    return;
  }
  ClearCloseFlags(Page);
  if (Page == ActivePage()) {
    // A closed page does not stay on show: the next page still open takes its place, else the
    // one before it (with every tab hidden, a page not closed yet).
    SetActivePage(PageAfterClosing(Page));
    if (!alive) return;
    Change();
    if (!alive || !pageAlive) return;
  }
  Page->SetTabVisible(false);
  if (FHideTabs) FClosedWhileTabsHidden.emplace_back(Page, Page->AliveGuard());
  // The page is freed here, and nothing after this touches it.
  if (FFreeOnClose) Free(Page);
  if (!alive) return;
  // A page freed at the end can leave the hot indices past the last page; both are reset to -1.
  if (FActiveTab >= PageCount()) FActiveTab = FActiveTabIndex = -1;
  if (OnAfterClose) OnAfterClose(this);
  // OnAfterClose may have destroyed the control.
  if (alive) Invalidate();
}

void TkvPageControl::SelectPageByUser(TTabSheet* Page) {
  // CanChange lets OnChanging refuse; a null page or the active page does nothing.
  if (!Page || Page == ActivePage() || !CanChange()) return;
  TAliveGuard alive = AliveGuard();
  SetActivePage(Page);
  if (alive) Change();
}

// ---- shift and scroller ---------------------------------------------------------------------------

bool TkvPageControl::TabsShifted() const { return (FTabsInCenter || FTabsOffset >= 1) && TabPosition() == tpTop; }

int TkvPageControl::GetTabsOffset() const {
  // A positive TabsOffset is used as it stands; otherwise, centring computes the offset.
  if (FTabsOffset > 0) return FTabsOffset;
  if (TabWidth() == 0) return 0;
  // Button tabs take this much extra room each beyond TabWidth.
  const int extra = Style() == tsButtons ? 5 : Style() == tsFlatButtons ? 10 : 0;
  int total = 0;
  for (int i = 0; i < PageCount(); ++i)
    if (Pages(i)->TabVisible()) total += TabWidth() + extra;
  // Example: TabWidth 80, three visible tabs as tsTabs and a 400-pixel strip give 200 - 120 = 80.
  // A row wider than the strip gives 0.
  return std::max(0, StripWidth() / 2 - total / 2);
}

int TkvPageControl::StripWidth() const {
  // Inside WM_SIZE the control's own bounds are not updated yet; the window's are.
  if (!FHandle) return Width();
  TRect r;
  GetClientRect(FHandle, &r);
  return r.Width();
}

int TkvPageControl::HiddenTabCount() {
  if (!HandleAllocated()) return 0;
  const int width = StripWidth();
  // A tab hides when it passes the scroller's left edge, or 2 pixels short of the right without
  // one, or when it starts at or before 0.
  const int limit = FUpDown ? width - FUpDown->Width() : width - 2;
  int hidden = 0;
  for (int i = 0; i < Tabs()->Count(); ++i) {
    const TRect r = TabRect(i);
    if (r.Right > limit || r.Left <= 0) ++hidden;
  }
  return hidden;
}

int TkvPageControl::LeftHiddenTabCount() {
  if (!HandleAllocated()) return 0;
  int hidden = 0;
  for (int i = 0; i < Tabs()->Count(); ++i)
    if (TabRect(i).Left <= 0) ++hidden;
  return hidden;
}

void TkvPageControl::DestroyNativeScroller() {
  if (!HandleAllocated()) return;
  HWND native = nullptr;
  // Children are enumerated to any depth, so the parent check keeps direct children only;
  // returning false stops at the first match.
  EnumChildWindows(Handle(), [&](HWND child) {
    if (GetParent(child) == Handle() && GetClassName(child) == UPDOWN_CLASS &&
        !(FUpDown && FUpDown->HandleAllocated() && FUpDown->Handle() == child)) {
      native = child;
      return false;
    }
    return true;
  });
  // At most one native up-down goes per call.
  if (native) DestroyWindow(native);
}

void TkvPageControl::UpdateTabsScroller() {
  // Destroying windows and freeing the scroller can send messages that come back here; the flag
  // turns them away, and TBusy clears it on every exit.
  if (Designing() || !HandleAllocated() || FInScrollerUpdate) return;
  struct TBusy {
    bool& Flag;
    ~TBusy() { Flag = false; }
  } busy{FInScrollerUpdate};
  FInScrollerUpdate = true;
  DestroyNativeScroller();
  const int hidden = HiddenTabCount();
  const bool shiftedByOffset = TabsShifted() && GetTabsOffset() > 0;
  // The scroller goes when nothing is hidden, the tabs are in several rows, an offset shifts them,
  // or they are hidden. It is created only when some tab is hidden and none of the first three
  // hold.
  if (FUpDownPanel && (hidden == 0 || MultiLine() || shiftedByOffset || FHideTabs)) FreeTabsScroller();
  else if (hidden > 0 && !FUpDownPanel && !MultiLine() && !shiftedByOffset) CreateTabsScroller();
  if (FUpDown) {
    // The range follows the number of hidden tabs on every update.
    FUpDown->SetMax(hidden);
    PlaceTabsScroller();
  }
}

void TkvPageControl::PlaceTabsScroller() {
  if (!FUpDownPanel) return;
  const TRect d = DisplayRect();
  // 6 pixels above the display rectangle for top tabs; otherwise 6 below it.
  const int y = TabPosition() == tpTop ? d.Top - FUpDownPanel->Height() - 6 : d.Bottom + 6;
  // The panel's right edge meets the strip's right edge.
  FUpDownPanel->SetBounds(StripWidth() - FUpDownPanel->Width(), y, FUpDownPanel->Width(), FUpDownPanel->Height());
  // Under a custom style the up-down repaints at its new place.
  if (IsCustomStyle() && FUpDown) FUpDown->Invalidate();
}

void TkvPageControl::CreateTabsScroller() {
  if (FHideTabs || FUpDownPanel) return;
  // The up-down is two scroll-bar squares wide and one high.
  const int s = GetSystemMetrics(SM_CYHSCROLL);
  FUpDownPanel = New<TkvPanel>(this);
  // Kept hidden until it has been placed.
  FUpDownPanel->SetVisible(false);
  FUpDownPanel->SetBounds(0, 0, 2 * s, s);
  FUpDownPanel->SetParent(this);
  FUpDown = New<TUpDown>(this);
  FUpDown->SetOrientation(udHorizontal);
  FUpDown->SetParent(FUpDownPanel);
  FUpDown->SetBounds(0, 0, 2 * s, s);
  FUpDown->SetMin(0);
  FUpDown->SetMax(HiddenTabCount());
  // Starts at the number of tabs already scrolled out on the left.
  FUpDown->SetPosition(LeftHiddenTabCount());
  FUpDown->SetIncrement(1);
  FUpDown->OnClick = TUDClickEvent(this, &TkvPageControl::ScrollerClick);
  PlaceTabsScroller();
  FUpDownPanel->SetVisible(true);
}

void TkvPageControl::FreeTabsScroller() {
  // The fields are cleared before anything is freed, so code reached during the destruction finds
  // no scroller.
  TkvPanel* panel = FUpDownPanel;
  TUpDown* upDown = FUpDown;
  FUpDownPanel = nullptr;
  FUpDown = nullptr;
  if (upDown) Free(upDown);
  if (panel) Free(panel);
}

void TkvPageControl::ScrollerClick(TObject*, TUDBtnType) {
  if (!FUpDown) return;
  // The up-down has stepped already (within 0 .. its maximum); the strip follows it.
  const int maximum = HiddenTabCount();
  FUpDown->SetMax(maximum);
  if (FUpDown->Position() > maximum) FUpDown->SetPosition(maximum);
  const int position = FUpDown->Position();
  // Asks the native strip to scroll to the up-down's position, through the same WM_HSCROLL it
  // answers to.
  SendMessage(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(position)), 0);
}

// ---- messages ------------------------------------------------------------------------------------

void TkvPageControl::CreateWnd() {
  // With a handle, the placeholder size, the layout and the scroller are brought up to date.
  inherited::CreateWnd();
  UpdateTempImages();
  Realign();
  UpdateTabsScroller();
}

void TkvPageControl::Loaded() {
  // UpdateTempImages skipped the scroller while loading, so it is updated here and its position
  // synced.
  inherited::Loaded();
  UpdateTempImages();
  Realign();
  UpdateTabsScroller();
  if (FUpDown) FUpDown->SetPosition(LeftHiddenTabCount());
}

void TkvPageControl::Change() {
  // The up-down is synced before the inherited Change, whose OnChange may destroy the control.
  if (FUpDown) FUpDown->SetPosition(LeftHiddenTabCount());
  TAliveGuard alive = AliveGuard();
  inherited::Change();
  if (!alive) return;
  Invalidate();
  ReDrawTabs();
  // The newly active page repaints with its background.
  if (TTabSheet* page = ActivePage()) page->Invalidate();
}

void TkvPageControl::WMEraseBkgnd(TMessage& Message) {
  // The paint covers everything.
  Message.Result = 1;
}

void TkvPageControl::PaintWindow(HDC DC) {
  // The canvas is detached inside the block, before RestoreDC returns the context's objects.
  const int saved = SaveDC(DC);
  {
    TCanvasOnDC on(FPaintCanvas.get(), DC);
    PaintTabsArea(FPaintCanvas.get());
  }
  RestoreDC(DC, saved);
}

void TkvPageControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      // The native window hit-tests its own, unshifted tabs.
      if (TabsShifted()) {
        // Example: with an offset of 80, a click at x 130 reaches the native window at 50, where
        // its unshifted tab lies.
        TMessage shifted = Message;
        TPoint p = LParamToPoint(Message.LParam);
        shifted.LParam = PointToLParam(TPoint(p.X - GetTabsOffset(), p.Y));
        inherited::DefaultHandler(shifted);
        // The answer to the translated copy goes back in the original message.
        Message.Result = shifted.Result;
        return;
      }
      break;
    default: break;
  }
  inherited::DefaultHandler(Message);
}

void TkvPageControl::WndProc(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  switch (Message.Msg) {
    case TCM_GETITEMRECT: {
      // TCM_GETITEMRECT is corrected here, so each TabRect call reports where the tab is painted,
      // shift included.
      inherited::WndProc(Message);
      auto* r = reinterpret_cast<TRect*>(Message.LParam);
      if (!Message.Result || !r) return;
      if (Style() == tsTabs) {
        const bool themed = ThemesOn();
        switch (TabPosition()) {
          // Plain tabs only: a pixel or two per side and theme mode.
          case tpBottom: r->Top += themed ? 1 : 2; break;
          case tpLeft: r->Right -= 2; break;
          case tpRight:
            if (!themed || IsCustomStyle()) r->Left += 2;
            break;
          default: break;
        }
      }
      if (TabsShifted()) r->Offset(GetTabsOffset(), 0);
      return;
    }
    case TCM_ADJUSTRECT: {
      inherited::WndProc(Message);
      auto* r = reinterpret_cast<TRect*>(Message.LParam);
      // Without a border the pages cover the pane's frame.
      if (FHideBorder && r) {
        // A nonzero WParam asks for a window rectangle from a display one, which shrinks by 4;
        // otherwise the display rectangle grows by 4.
        const int grow = Message.WParam ? -4 : 4;
        r->Inflate(grow, grow);
      }
      return;
    }
    case TCM_SETCURSEL:
      inherited::WndProc(Message);
      // A new selection can change which tabs are visible, so the scroller is recomputed; not
      // while loading.
      if (alive && !IsLoading(this)) {
        Invalidate();
        UpdateTabsScroller();
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      inherited::WndProc(Message);
      if (alive) Invalidate();  // the focus frame comes or goes
      return;
    case WM_SIZE:
      inherited::WndProc(Message);
      // A new width changes how many tabs fit; multi-line tabs and design time have no scroller.
      if (alive && !MultiLine() && !Designing()) UpdateTabsScroller();
      return;
    case WM_STYLECHANGED:
      inherited::WndProc(Message);
      // The side or the style may have changed: the room in the tabs and the scroller follow.
      if (alive) UpdateTempImages();
      // The scroller is left alone while loading.
      if (alive && !IsLoading(this)) UpdateTabsScroller();
      return;
    case WM_HSCROLL:
      inherited::WndProc(Message);
      // The scrolled strip is painted by this class, so it repaints after the native scroll.
      if (alive) Invalidate();
      return;
    case CN_NOTIFY: {
      // The header pointer is read before the inherited handler, which may destroy the control.
      auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
      inherited::WndProc(Message);
      // Keyboard focus moving between button tabs repaints the whole control when tabs are shifted
      // or scrolled.
      if (alive && hdr && hdr->code == TCN_FOCUSCHANGE && Style() != tsTabs && !Designing() &&
          (FUpDownPanel || TabsShifted()))
        Invalidate();
      return;
    }
    default: break;
  }
  inherited::WndProc(Message);
}

void TkvPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEWHEEL:
      if (FMouseWheelSupport && Focused()) {
        // Down selects the next page with a tab, up the previous one; the ends stop it.
        const int delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
        const int from = ActivePageIndex();
        TTabSheet* target = nullptr;
        // Example: pages 0 to 3, active 1, tab 2 hidden: a turn down selects 3. At either end, or
        // with a zero delta, target stays null and SelectPageByUser does nothing.
        if (delta < 0) {
          for (int i = from + 1; i < PageCount() && !target; ++i)
            if (Pages(i)->TabVisible()) target = Pages(i);
        } else if (delta > 0) {
          for (int i = from - 1; i >= 0 && !target; --i)
            if (Pages(i)->TabVisible()) target = Pages(i);
        }
        SelectPageByUser(target);
        // Result 1 whether or not the page changed, so the wheel does not reach the inherited
        // handler while focused.
        Message.Result = 1;
        return;
      }
      break;
    case WM_CHECKPARENTBG:
      // The background behind the control changed; the whole control repaints.
      Invalidate();
      Message.Result = 0;
      return;
    case WM_PARENTNOTIFY:
      // The native window's own scroller is replaced by ours: it goes as soon as it appears.
      if (LOWORD(Message.WParam) == WM_CREATE) {
        HWND child = reinterpret_cast<HWND>(Message.LParam);
        // Only direct children of the up-down class other than FUpDown go, and the message is not
        // passed on for them.
        if (child && GetParent(child) == Handle() && GetClassName(child) == UPDOWN_CLASS &&
            !(FUpDown && FUpDown->HandleAllocated() && FUpDown->Handle() == child)) {
          DestroyWindow(child);
          return;
        }
      }
      break;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ---- the pointer --------------------------------------------------------------------------------

void TkvPageControl::UpdateHotTab(int X, int Y) {
  if (FHideTabs) return;
  // The previous hot tab is kept, so the tab the pointer left can be redrawn and CMMouseLeave can
  // check it.
  FOldActiveTab = FActiveTab;
  FOldActiveTabIndex = FActiveTabIndex;
  FActiveTab = FActiveTabIndex = -1;
  int v = 0;
  // v counts visible tabs, i counts pages. Example: pages 0 to 3 with page 1 hidden; the pointer
  // over the second shown tab gives FActiveTabIndex 1 and FActiveTab 2.
  for (int i = 0; i < PageCount() && HandleAllocated(); ++i) {
    if (!Pages(i)->TabVisible()) continue;
    if (PointInRect(TabRect(v), TPoint(X, Y))) {
      FActiveTabIndex = v;
      FActiveTab = i;
      break;
    }
    ++v;
  }
  const int selected = TabIndex();
  if (FActiveTabIndex != FOldActiveTabIndex) {
    if (FOldActiveTab >= 0 && FOldActiveTab < PageCount()) {
      // The tab the pointer left shows its close button at rest again (a press held on it is
      // kept until the release).
      ClearCloseHover(Pages(FOldActiveTab));
      RedrawTab(FOldActiveTabIndex);
    }
    // Only the two tabs change: the one left and the one entered.
    if (FActiveTabIndex >= 0 && FActiveTabIndex != selected && FActiveTab < PageCount()) RedrawTab(FActiveTabIndex);
  }
  if (!FShowCloseButtons || FActiveTab < 0) return;
  auto* sheet = dynamic_cast<TkvTabSheet*>(Pages(FActiveTab));
  if (!sheet) return;
  // CloseButtonRect was stored by DrawCloseButton at the last paint.
  const bool inside = sheet->CloseButtonRect.Contains(TPoint(X, Y));
  if (inside && !sheet->CloseButtonMouseIn) {
    sheet->CloseButtonMouseIn = true;
    RedrawTab(FActiveTabIndex);
  } else if (!inside && sheet->CloseButtonMouseIn) {
    ClearCloseHover(sheet);
    RedrawTab(FActiveTabIndex);
  }
}

void TkvPageControl::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  // At design time no hot tab is tracked.
  if (alive && !Designing()) UpdateHotTab(X, Y);
}

void TkvPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || Designing() || FHideTabs) return;
  UpdateHotTab(X, Y);
  if (!FShowCloseButtons || FActiveTab < 0) return;
  auto* sheet = dynamic_cast<TkvTabSheet*>(Pages(FActiveTab));
  if (!sheet) return;
  // A press on the button sets both flags; a press elsewhere on the tab clears them.
  if (sheet->CloseButtonRect.Contains(TPoint(X, Y))) {
    sheet->CloseButtonMouseIn = true;
    sheet->CloseButtonMouseDown = true;
    RedrawTab(FActiveTabIndex);
  } else {
    ClearCloseFlags(sheet);
  }
}

void TkvPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft || Designing() || FHideTabs) return;
  UpdateHotTab(X, Y);
  TkvTabSheet* pressed = nullptr;
  if (FShowCloseButtons && FActiveTab >= 0) pressed = dynamic_cast<TkvTabSheet*>(Pages(FActiveTab));
  const bool inside = pressed && pressed->CloseButtonRect.Contains(TPoint(X, Y));
  // Read before the loop below clears every press.
  const bool wasDown = pressed && pressed->CloseButtonMouseDown;
  // A release ends every press, wherever it began.
  for (int i = 0; i < PageCount(); ++i)
    if (auto* sheet = dynamic_cast<TkvTabSheet*>(Pages(i))) sheet->CloseButtonMouseDown = false;
  if (!pressed) return;
  if (!inside) {
    ClearCloseFlags(pressed);
    return;
  }
  pressed->CloseButtonMouseIn = true;
  RedrawTab(FActiveTabIndex);
  // The page whose button was pressed and released closes (not necessarily the active page:
  // OnChanging may have kept another one selected).
  if (wasDown) ClosePage(pressed);
}

// UpdateHotTab(-1, -1) finds no tab and redraws the one the pointer left; then the control
// repaints if a tab that was not selected was still marked hot.
void TkvPageControl::CMMouseLeave(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::CMMouseLeave(Message);
  if (!alive || FHideTabs) return;
  UpdateHotTab(-1, -1);
  const int selected = TabIndex();
  bool repaint = false;
  if (FOldActiveTabIndex >= 0 && FOldActiveTabIndex != selected && FOldActiveTab < PageCount()) {
    FOldActiveTab = FOldActiveTabIndex = -1;
    repaint = true;
  }
  if (FActiveTabIndex >= 0 && FActiveTabIndex != selected && FActiveTab < PageCount()) {
    FActiveTab = FActiveTabIndex = -1;
    repaint = true;
  }
  if (repaint) Invalidate();
}

// ---- painting ------------------------------------------------------------------------------------

bool TkvPageControl::HasTabsWallpaper() const { return ValidWallpaper(FWallpapers, FTabsWallpaperIndex); }

void TkvPageControl::PaintTabsArea(TCanvas* Canvas) {
  if (!HandleAllocated()) return;
  // The whole control in its own coordinates.
  const TRect client(0, 0, Width(), Height());
  const TRect d = DisplayRect();
  const bool hasTabs = Tabs()->Count() > 0;
  // The pane's frame lies 4 pixels outside the display rectangle.
  const TRect pane = d.Inflated(4, 4);
  // The shown page covers the display rectangle: nothing is painted under it.
  const bool pageShown = ActivePage() && ActivePage()->Visible() && !d.IsEmpty();
  WithClip(Canvas, pageShown ? d : TRect(), pageShown, [&] {
    // A covering tab-strip wallpaper hides the parent background, so it is not painted.
    if (!CoveringWallpaper(FWallpapers, FTabsWallpaperIndex)) PaintParentBackground(this, Canvas);
    if (hasTabs && HasTabsWallpaper()) {
      // The strip: the control up to the pane's edge on the tabs' side.
      TRect strip = client;
      // Without a border the strip reaches the display rectangle; with one, the pane's edge.
      const TRect edge = FHideBorder ? d : pane;
      switch (TabPosition()) {
        case tpTop: strip.Bottom = edge.Top; break;
        case tpBottom: strip.Top = edge.Bottom; break;
        case tpLeft: strip.Right = edge.Left; break;
        case tpRight: strip.Left = edge.Right; break;
      }
      FWallpapers->Draw(Canvas, strip, FTabsWallpaperIndex);
    }
    // The pane is drawn unless the border is hidden while tabs exist.
    if (!(FHideBorder && hasTabs)) DrawTabPane(Canvas, pane);
  });
  // Hidden tabs or an empty control paint no tabs.
  if (FHideTabs || PageCount() == 0) return;
  if (Style() == tsTabs) PaintTabs(Canvas);
  else PaintButtonTabs(Canvas);
}

namespace {
// Whether a tab drawn at R, with what its content draws past R, shows through the canvas's
// clip: a hover or a RedrawTab repaints one or two tabs, and the others are not drawn at all.
bool TabShows(TCanvas* Canvas, const TRect& R, TPoint Overhang = TPoint()) {
  // Tests against the canvas's clip region, so tabs outside a partial repaint are not drawn.
  return RectVisible(Canvas->Handle(), R.Inflated(Overhang.X, Overhang.Y));
}
}  // namespace

TPoint TkvPageControl::MeasureTabOverhang(TCanvas* Canvas, TTabSheet* Page, int Index, const TRect& R) {
  const TPoint o = TabOverhang(Canvas, Page, R);
  // One entry per tab index, grown as needed, so RedrawTab can later invalidate what the tab drew
  // past its rectangle.
  if (FTabOverhangs.size() <= static_cast<size_t>(Index)) FTabOverhangs.resize(static_cast<size_t>(Index) + 1);
  FTabOverhangs[static_cast<size_t>(Index)] = o;
  return o;
}

void TkvPageControl::PaintTabs(TCanvas* Canvas) {
  const bool shifted = TabsShifted();
  const int shift = shifted ? GetTabsOffset() : 0;
  Canvas->Font()->Assign(Font());
  // Emptied on each paint; entries for tabs not measured yet read as zero after growth.
  FTabOverhangs.clear();
  const int sel = TabIndex();
  int v = 0;
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* page = Pages(i);
    if (!page->TabVisible()) continue;
    const int index = v++;
    if (index == sel) continue;  // drawn last, over its neighbours
    const TRect r = TabRect(index);
    const TPoint overhang = MeasureTabOverhang(Canvas, page, index, r);
    // With a shift, a tab starting left of it is not drawn, though its overhang is measured first.
    if (shift > 0 && r.Left < shift) continue;
    if (!TabShows(Canvas, r, overhang)) continue;
    DrawTabItem(Canvas, page, r, false, index == FActiveTabIndex, false, false);
  }
  TTabSheet* page = PageOfTab(sel);
  if (!page) return;
  // Painted 2 pixels larger every way than the native rectangle.
  TRect r = TabRect(sel).Inflated(2, 2);
  bool leftEdge = r.Left == 0;
  // Within 4 pixels of the right side, the tab counts as at the edge.
  bool rightEdge = r.Right >= Width() - 4;
  const bool themed = ThemesOn(), custom = IsCustomStyle();
  switch (TabPosition()) {
    // A pixel or two per side and theme mode; left and right tabs test their edges vertically.
    case tpTop:
      if (!themed && !custom) r.Bottom -= 1;
      break;
    case tpBottom:
      if (rightEdge) r.Right -= 2;
      if (themed) r.Top += 1;
      break;
    case tpLeft:
      r.Right -= 1;
      leftEdge = r.Top == 0;
      rightEdge = r.Bottom >= Height() - 4;
      if (rightEdge) r.Bottom -= 1;
      break;
    case tpRight:
      if (!custom) r.Left += 1;
      leftEdge = r.Top == 0;
      rightEdge = r.Bottom >= Height() - 4;
      if (rightEdge) r.Bottom -= 1;
      if (!themed) r.Left -= 1;
      break;
  }
  const TPoint overhang = MeasureTabOverhang(Canvas, page, sel, r);
  // The rectangle grew by 2, so the test allows 2 pixels more.
  if (shift > 0 && r.Left < shift - 2) return;
  if (!TabShows(Canvas, r, overhang)) return;
  DrawTabItem(Canvas, page, r, true, sel == FActiveTabIndex, leftEdge, rightEdge);
}

void TkvPageControl::PaintButtonTabs(TCanvas* Canvas) {
  const bool flat = Style() == tsFlatButtons;
  Canvas->Font()->Assign(Font());
  FTabOverhangs.clear();
  int v = 0;
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* page = Pages(i);
    if (!page->TabVisible()) continue;
    const int index = v++;
    const TRect r = TabRect(index);
    const TPoint overhang = MeasureTabOverhang(Canvas, page, index, r);
    // The test includes the 14 pixels to the right where the divider goes.
    if (!TabShows(Canvas, TRect(r.Left, r.Top, r.Right + 14, r.Bottom), overhang)) continue;  // with its divider
    DrawButtonTabItem(Canvas, page, index, r, index == TabIndex(), index == FActiveTabIndex, flat);
    // Only flat buttons in one row get a divider, and only when ShowButtonsDivider is on.
    if (flat && !MultiLine() && FShowButtonsDivider)
      DrawSplitLine(Canvas, TRect(r.Right + 4, r.Top, r.Right + 14, r.Bottom));
  }
}

void TkvPageControl::DrawTabFace(TCanvas* Canvas, const TRect& R, TkvsCtrlState State, bool LeftEdge,
                                 bool RightEdge) {
  const TTabPosition side = TabPosition();
  // Top tabs, and any side without a theme, are drawn as they are.
  if (side == tpTop || !ThemesOn()) {
    kalvora::DrawTab(Canvas, R, State, static_cast<int>(side), LeftEdge, RightEdge);
    return;
  }
  // Themed tabs exist for the top only: one is drawn with its pane edge cut off, turned to
  // the side and stretched into R, its corners kept.
  TBitmap face(kTurnedTabSize, kTurnedTabSize);
  face.SetPixelFormat(pf32bit);
  face.Canvas()->Brush()->SetStyle(bsSolid);
  face.Canvas()->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
  face.Canvas()->FillRect(TRect(0, 0, kTurnedTabSize, kTurnedTabSize));
  // The tab is one pixel taller than the 40x40 bitmap, so its bottom row falls outside.
  kalvora::DrawTab(face.Canvas(), TRect(0, 0, kTurnedTabSize, kTurnedTabSize + 1), State, 0, LeftEdge, RightEdge);
  TBitmap turned;
  TBitmap* shown = &face;
  switch (side) {
    // Bottom tabs are flipped; left tabs are turned 90 degrees, right tabs 270.
    case tpBottom: FlipBitmapVert(&face); break;
    case tpLeft:
      RotateBitmap90(&face, &turned);
      shown = &turned;
      break;
    default:
      RotateBitmap270(&face, &turned);
      shown = &turned;
      break;
  }
  // The 10-pixel margins stay as they are while the middle is stretched into R.
  DrawSlicedBitmap(kTurnedTabMargin, kTurnedTabMargin, kTurnedTabMargin, kTurnedTabMargin, shown, Canvas, R);
}

TColor TkvPageControl::TabTextColor(TkvsCtrlState State, TColor (*Styled)(TkvsCtrlState), bool StyledWhenNormal) {
  TColor color = Font()->Color();
  // Under a custom style with font styling, a normal tab takes the check-box colour unless
  // StyledWhenNormal asks for Styled.
  if (StyleElements().Contains(seFont) && IsCustomStyle())
    color = (State != kvsNormal || StyledWhenNormal) ? Styled(State) : GetCheckBoxTextColor(State);
  return color;
}

bool TkvPageControl::GetTabGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue,
                                      uint8_t& AGlowSize) {
  // Focused button tabs glow as focused instead of pressed; focused plain tabs glow as pressed.
  if (Focused()) {
    if (Style() != tsTabs && State == kvsPressed) State = kvsFocused;
    else if (Style() == tsTabs && State == kvsFocused) State = kvsPressed;
  }
  return FTabGlowEffect->GetGlowParams(State, AColor, AAlphaValue, AGlowSize);
}

void TkvPageControl::DrawTabItem(TCanvas* Canvas, TTabSheet* Page, TRect R, bool Selected, bool Hot, bool LeftEdge,
                                 bool RightEdge) {
  // The selected tab is drawn as focused, a hot one as hot, others as normal.
  const TkvsCtrlState state = Selected ? kvsFocused : Hot ? kvsHot : kvsNormal;
  // An inactive, not hot tab gets a face only when ShowInActiveTab is on.
  if (state != kvsNormal || FShowInActiveTab) DrawTabFace(Canvas, R, state, LeftEdge, RightEdge);
  Canvas->Font()->Assign(Font());
  const TColor textColor = TabTextColor(state, &GetTabTextColor, FShowInActiveTab);
  Canvas->Font()->SetColor(textColor);
  TRect c = R;
  const TTabPosition side = TabPosition();
  // Selected content shrinks by 2 pixels and moves a pixel outwards, away from the pane.
  if (Selected) {
    c.Inflate(-2, -2);
    if (FTabExtendedDraw) c.Offset(0, -1);
    else {
      switch (side) {
        case tpTop: c.Offset(0, -1); break;
        case tpBottom: c.Offset(0, 1); break;
        case tpLeft: c.Offset(-1, 0); break;
        case tpRight: c.Offset(1, 0); break;
      }
    }
  }
  if (FShowCloseButtons) {
    TRect x = c;
    // The close button goes at the right for extended drawing and top or bottom tabs, at the top
    // for left tabs and at the bottom for right tabs.
    if (FTabExtendedDraw || side == tpTop || side == tpBottom) {
      x.Left = c.Right - FCloseSize;
      x.Right = c.Right - 2;
      c.Right -= FCloseSize - 2;
    } else if (side == tpLeft) {
      x.Bottom = c.Top + FCloseSize;
      c.Top += FCloseSize + 2;
    } else {
      x.Top = c.Bottom - FCloseSize;
      c.Bottom -= FCloseSize - 2;
    }
    // A tab that is not hot shows its close button at rest.
    if (!Hot) ClearCloseHover(Page);
    DrawCloseButton(Canvas, Page, x, textColor);
  }
  DrawTabContent(Canvas, Page, c, state, Selected, Hot, false);
  // The focus frame sits 4 pixels inside the tab.
  if (Selected && Focused() && FShowFocusRect) DrawDottedFrameDC(Canvas, R.Inflated(-4, -4), textColor);
}

void TkvPageControl::DrawButtonTabItem(TCanvas* Canvas, TTabSheet* Page, int TabIndex, const TRect& R,
                                       bool Selected, bool Hot, bool Flat) {
  // The tab with native keyboard focus looks hot too.
  const bool keyboardFocus =
      Focused() && static_cast<int>(SendMessage(Handle(), TCM_GETCURFOCUS, 0, 0)) == TabIndex;
  const TkvsCtrlState state = Selected ? kvsPressed : (Hot || keyboardFocus) ? kvsHot : kvsNormal;
  if (Flat) {
    // Flat buttons show a face only when hot or pressed.
    if (state != kvsNormal) DrawToolButton(Canvas, R, state);
  } else if (state != kvsNormal || FShowInActiveTab) {
    DrawButton(Canvas, R, state, false);
  }
  Canvas->Font()->Assign(Font());
  const TColor textColor =
      Flat ? TabTextColor(state, &GetToolButtonTextColor, false) : TabTextColor(state, &GetButtonTextColor, FShowInActiveTab);
  Canvas->Font()->SetColor(textColor);
  TRect c = R;
  if (FShowCloseButtons) {
    const TRect x(R.Right - FCloseSize - 2, R.Top, R.Right - 2, R.Bottom);
    c.Right = R.Right - FCloseSize;
    if (!Hot) ClearCloseHover(Page);
    DrawCloseButton(Canvas, Page, x, textColor);
  }
  c.Inflate(-1, -1);
  DrawTabContent(Canvas, Page, c, state, Selected, Hot, true);
  if (Selected && Focused() && FShowFocusRect) DrawDottedFrameDC(Canvas, R.Inflated(-4, -4), textColor);
}

void TkvPageControl::DrawCloseButton(TCanvas* Canvas, TTabSheet* Page, const TRect& X, TColor Color) {
  // Example: X from 100 to 114 gives cx 107 and a button from 99 to 116 across, 17 pixels, and 16
  // high.
  const int cx = X.Left + X.Width() / 2, cy = X.Top + X.Height() / 2;
  const TRect button(cx - 8, cy - 8, cx + 9, cy + 8);
  auto* sheet = dynamic_cast<TkvTabSheet*>(Page);
  // Stored before the visibility test, so hit-testing uses it even after a partial paint.
  if (sheet) sheet->CloseButtonRect = button;
  // Face and glyph stay inside the button: outside the repainted part nothing is drawn.
  if (!RectVisible(Canvas->Handle(), button)) return;
  TColor glyph = Color;
  if (sheet) {
    // Pressed while held with the pointer over it; a held button the pointer left shows at rest.
    if (sheet->CloseButtonMouseDown && sheet->CloseButtonMouseIn) {
      DrawToolButton(Canvas, button, kvsPressed);
      glyph = GetToolButtonTextColor(kvsPressed);
    } else if (sheet->CloseButtonMouseIn) {
      DrawToolButton(Canvas, button, kvsHot);
      glyph = GetToolButtonTextColor(kvsHot);
    }
  }
  DrawCloseGlyph(Canvas, button.Left + kCloseGlyphInset, button.Top + kCloseGlyphInset, glyph);
}

// Example: glow size 5 and offset 2 reach 12 pixels; without extended drawing, an enabled glow or
// glow parameters, 0.
int TkvPageControl::TabGlowReach(TkvsCtrlState State) {
  TColor color = clNone;
  uint8_t alpha = 0, size = 0;
  if (!FTabExtendedDraw || !FTabGlowEffect->Enabled() || !GetTabGlowParams(State, color, alpha, size)) return 0;
  return 2 * size + FTabGlowEffect->Offset();
}

TSize TkvPageControl::CaptionExtent(TCanvas* Canvas, const String& Caption) {
  // Kept per caption and font: every paint measures every tab, and captions rarely change.
  const TFont* f = Font();
  for (const TCaptionExtent& e : FCaptionExtents)
    if (e.Caption == Caption && e.FontName == f->Name() && e.Height == f->Height() && e.Style == f->Style() &&
        e.Pitch == f->Pitch() && e.Charset == f->Charset() && e.Quality == f->Quality())
      return e.Extent;
  // With 64 entries the cache is emptied whole before a new one is added.
  if (FCaptionExtents.size() >= 64) FCaptionExtents.clear();
  // Measured without accelerator prefixes, as the caption is shown.
  const TSize extent = Canvas->TextExtent(RemovePrefixes(Caption));
  FCaptionExtents.push_back(
      {Caption, f->Name(), f->Height(), f->Style(), f->Pitch(), f->Charset(), f->Quality(), extent});
  return extent;
}

TSize TkvPageControl::TabContentExtent(TCanvas* Canvas, const String& Caption, bool WithClose) {
  const TSize text = CaptionExtent(Canvas, Caption);
  // Example, without extended drawing: a 60x13 caption and 16x16 images give along 64 + 19 = 83
  // and across 16; close buttons add FCloseSize along.
  int along = text.cx + 4, across = text.cy;
  const int iw = FImages ? FImages->Width() : 0, ih = FImages ? FImages->Height() : 0;
  if (FTabExtendedDraw) {
    // The layout may put the image beside or above the caption, inside the margins.
    const int room = 2 * std::max(0, FTabMargin) + std::max(0, FTabSpacing);
    along += iw + room;
    across += ih + room;
  } else {
    along += iw ? iw + 3 : 0;
    across = std::max(across, ih);
  }
  if (WithClose && FShowCloseButtons) along += FCloseSize;
  // Side tabs in plain drawing show turned text, so the two sizes swap.
  const bool turned = !FTabExtendedDraw && Style() == tsTabs && (TabPosition() == tpLeft || TabPosition() == tpRight);
  return turned ? TSize(across, along) : TSize(along, across);
}

TPoint TkvPageControl::TabOverhang(TCanvas* Canvas, TTabSheet* Page, const TRect& R) {
  // Custom drawing has no known extent, so no overhang is recorded.
  if (OnDrawTab) return TPoint();
  int glow = 0;
  // The largest glow of all states, since a hover changes the state without a new measurement.
  for (TkvsCtrlState state : {kvsNormal, kvsHot, kvsPressed, kvsFocused}) glow = std::max(glow, TabGlowReach(state));
  const TSize content = TabContentExtent(Canvas, Page->Caption(), true);
  return TPoint(std::max(0, content.cx - R.Width()) + glow, std::max(0, content.cy - R.Height()) + glow);
}

bool TkvPageControl::TabContentShows(TCanvas* Canvas, const TRect& C, const String& Caption, TkvsCtrlState State) {
  // A repaint of part of the strip (a hover, the selected tab's edge over a neighbour) reaches
  // the content only sometimes. The bounds are generous: the caption and image may overflow
  // the content rectangle when they do not fit, and a glow reaches past both.
  HDC dc = Canvas->Handle();
  const int glow = TabGlowReach(State);
  // A cheap test with the glow first; the wider test is measured only if it fails.
  if (RectVisible(dc, C.Inflated(glow + 2, glow + 2))) return true;
  const TSize content = TabContentExtent(Canvas, Caption, false);
  return RectVisible(dc, C.Inflated(std::max(0, content.cx - C.Width()) + glow + 2,
                                    std::max(0, content.cy - C.Height()) + glow + 2));
}

void TkvPageControl::DrawTabContent(TCanvas* Canvas, TTabSheet* Page, TRect C, TkvsCtrlState State, bool Selected,
                                    bool Hot, bool ImageAtLeft) {
  Canvas->Brush()->SetStyle(bsClear);
  // OnDrawTab replaces the whole content drawing.
  if (OnDrawTab) {
    OnDrawTab(Page->PageIndex(), C, Selected, Hot, Canvas);
    return;
  }
  const String& caption = Page->Caption();
  if (!TabContentShows(Canvas, C, caption, State)) return;
  const bool rtl = BiDiMode() == bdRightToLeft;
  if (FTabExtendedDraw) {
    TColor glowColor = clNone;
    uint8_t glowAlpha = 0, glowSize = 0;
    if (FTabGlowEffect->Enabled() && GetTabGlowParams(State, glowColor, glowAlpha, glowSize))
      DrawImageAndTextGlow(Canvas, C, FTabMargin, FTabSpacing, static_cast<int>(FTabLayout), caption,
                           Page->ImageIndex(), FImages, Page->Enabled(), false, clNone, FTabGlowEffect->Offset(),
                           glowColor, glowSize, FTabGlowEffect->Intensive(), glowAlpha, FTabImageGlow, false, rtl);
    else
      DrawImageAndText(Canvas, C, FTabMargin, FTabSpacing, static_cast<int>(FTabLayout), caption,
                       Page->ImageIndex(), FImages, Page->Enabled(), false, clNone, false, rtl);
    return;
  }
  // ImageAtLeft lays button tabs out as top tabs whatever the side.
  const TTabPosition side = ImageAtLeft ? tpTop : TabPosition();
  const int index = Page->ImageIndex();
  if (FImages && index >= 0 && index < FImages->Count()) {
    const int iw = FImages->Width(), ih = FImages->Height();
    switch (side) {
      case tpLeft: {
        // Left tabs put the image at the bottom with the text above it; right tabs put it at the
        // top.
        const int y = C.Bottom - 3 - ih;
        FImages->Draw(Canvas, C.Left + C.Width() / 2 - iw / 2, y, index, Page->Enabled());
        C.Bottom = y;
        break;
      }
      case tpRight:
        FImages->Draw(Canvas, C.Left + C.Width() / 2 - iw / 2, C.Top + 3, index, Page->Enabled());
        C.Top += 3 + ih;
        break;
      default:
        FImages->Draw(Canvas, C.Left + 3, C.Top + C.Height() / 2 - ih / 2, index, Page->Enabled());
        C.Left += 3 + iw;
        break;
    }
  }
  if (side == tpLeft || side == tpRight) {
    const String shown = RemovePrefixes(caption);
    const int tw = Canvas->TextWidth(shown), th = Canvas->TextHeight(shown);
    const TColor color = Canvas->Font()->Color();
    // 900 tenths of a degree is 90 degrees: left tabs read upwards, right tabs (-900) downwards,
    // centred in C.
    if (side == tpLeft)
      DrawRotatedText(Canvas, 900, C.Left + C.Width() / 2 - th / 2, C.Top + C.Height() / 2 + tw / 2, shown, color);
    else
      DrawRotatedText(Canvas, -900, C.Left + C.Width() / 2 + th / 2, C.Top + C.Height() / 2 - tw / 2, shown, color);
    // The orientation is reset so later text on this canvas is horizontal.
    Canvas->Font()->SetOrientation(0);
    return;
  }
  TRect r = C;
  String text = caption;
  // DT_NOCLIP lets a caption too wide for the tab draw past it.
  Canvas->TextRect(r, text, BidiTextFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP, rtl));
}

}  // namespace kalvora
