/*
 * Implements the shared base of the advanced controls: a frameless scroll bar, a base control that
 * paints its background (colour, form background, transparent copy of the parent, or wallpaper),
 * then its border, then its content, and a scrolling control that creates and frees its scrolling
 * bar on demand. A descendant reports its range through GetScrollInfo. UpdateScrollInfo turns that
 * range into a bar, clamps the offset and pushes the range to the bar. The user's moves of the bar
 * come back through BarChanged into Scroll. Between BeginUpdateItems and EndUpdateItems, repaints
 * and scroll bar updates wait and are done once at the end.
 */
#include "kv/kvAdvancedControls/kvAdvancedControl.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvStyled.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvScrollBar) {}
KV_IMPLEMENT_CLASS(TkvScrollBarStyleHook) {}

// The last argument of each registration is its default; the constructor's settings for Color and
// ParentColor match them, and a WallpaperIndex of -1 means no wallpaper.
KV_IMPLEMENT_CLASS(TkvAdvancedCustomControl) {
  r.Prop("BorderStyle", &TkvAdvancedCustomControl::BorderStyle, &TkvAdvancedCustomControl::SetBorderStyle, kvbsSingle);
  r.Prop("BackgroundStyle", &TkvAdvancedCustomControl::BackgroundStyle, &TkvAdvancedCustomControl::SetBackgroundStyle,
         kvbgsColor);
  r.Prop("Wallpapers", &TkvAdvancedCustomControl::Wallpapers, &TkvAdvancedCustomControl::SetWallpapers);
  r.Prop("WallpaperIndex", &TkvAdvancedCustomControl::WallpaperIndex, &TkvAdvancedCustomControl::SetWallpaperIndex, -1);
  r.Color("Color", &TkvAdvancedCustomControl::Color, &TkvAdvancedCustomControl::SetColor, clWindow);
  r.Prop("ParentColor", &TkvAdvancedCustomControl::ParentColor, &TkvAdvancedCustomControl::SetParentColor, false);
}

KV_IMPLEMENT_CLASS(TkvAdvancedScrollingControl) {}

namespace {
// The library's scroll bars are drawn without a frame under a custom style, from the start of
// the program to its end.
struct TScrollBarHookRegistration {
  TScrollBarHookRegistration() { TCustomStyleEngine::RegisterStyleHook<TkvScrollBar, TkvScrollBarStyleHook>(); }
  ~TScrollBarHookRegistration() { TCustomStyleEngine::UnRegisterStyleHook<TkvScrollBar, TkvScrollBarStyleHook>(); }
};
// A namespace-scope object, so the hook is registered during static initialisation and
// unregistered at program exit.
const TScrollBarHookRegistration gScrollBarHook;
}  // namespace

// ---- the scroll bar ---------------------------------------------------------------------------

TkvScrollBar::TkvScrollBar(TComponent* AOwner) : TScrollBar(AOwner) {
  // The bar draws no frame of its own and is left out of the Tab order.
  TControlStyle s = ControlStyle();
  s.Exclude(csFramed);
  SetControlStyle(s);
  SetTabStop(false);
}

// ---- TkvAdvancedCustomControl ---------------------------------------------------------------

TkvAdvancedCustomControl::TkvAdvancedCustomControl(TComponent* AOwner)
    : TkvCustomControl(AOwner), FSelectionGlow(std::make_unique<TkvGlowEffect>()) {
  // The set replaces the inherited styles entirely rather than adding to them.
  FControlStyle = {csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable, csPannable, csGestures};
  FTransparentBackground = false;
  SetParentColor(false);
  SetColor(clWindow);
  FSelectionGlow->SetEnabled(true);
  // Any change to the glow's settings repaints the control through OnOptionsChange.
  FSelectionGlow->OnChange = TNotifyEvent(this, &TkvAdvancedCustomControl::OnOptionsChange);
}

TkvAdvancedCustomControl::~TkvAdvancedCustomControl() = default;

void TkvAdvancedCustomControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

void TkvAdvancedCustomControl::SetBorderStyle(TkvBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RePaintControl();
  // The border's width changes the client rectangle (AdjustClientRect), so the children are
  // aligned again.
  AlignControl(nullptr);
}

void TkvAdvancedCustomControl::SetBackgroundStyle(TkvBackgroundStyle Value) {
  if (FBackgroundStyle == Value) return;
  // Only a move into or out of kvbgsTransparent touches FTransparentBackground and the parent's
  // copy; switching between colour and form background only repaints.
  const bool was = FBackgroundStyle == kvbgsTransparent;
  FBackgroundStyle = Value;
  if (was || Value == kvbgsTransparent) {
    FTransparentBackground = Value == kvbgsTransparent;
    CaptureParentBackground();  // the copy of the parent is taken, or dropped
  }
  RePaintControl();
}

void TkvAdvancedCustomControl::SetWallpapers(TkvImageCollection* Value) {
  if (FWallpapers == Value) return;
  // With the free notification, Notification clears FWallpapers if the collection is destroyed
  // first.
  if (FWallpapers) FWallpapers->RemoveFreeNotification(this);
  FWallpapers = Value;
  if (Value) Value->FreeNotification(this);
  LookChanged();
}

void TkvAdvancedCustomControl::SetWallpaperIndex(int Value) {
  if (FWallpaperIndex == Value) return;
  FWallpaperIndex = Value;
  LookChanged();
}

void TkvAdvancedCustomControl::SetSelectionStyle(TkvAdvancedSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  RePaintControl();
}

void TkvAdvancedCustomControl::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  RePaintControl();
}

void TkvAdvancedCustomControl::OnOptionsChange(TObject*) { RePaintControl(); }

// Without a focus rectangle an unfocused selection glows more faintly: an alpha of 200 becomes
// 140, while any alpha of 60 or less is kept.
uint8_t TkvAdvancedCustomControl::SelectionGlowAlpha(bool Focused) const {
  int alpha = FSelectionGlow->AlphaValue();
  if (!FShowFocusRect && !Focused && alpha > 60) alpha -= 60;
  return static_cast<uint8_t>(alpha);
}

void TkvAdvancedCustomControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FWallpapers) FWallpapers = nullptr;
}

bool TkvAdvancedCustomControl::HasWallpaper() const {
  return FWallpapers && FWallpaperIndex >= 0 && FWallpaperIndex < FWallpapers->Count();
}

void TkvAdvancedCustomControl::GetContentRect(TRect& Rect) const {
  Rect = TRect(0, 0, Width(), Height());
  // A single border takes 2 pixels from each side: a 100x40 control gives the content (2,2,98,38).
  if (FBorderStyle == kvbsSingle) Rect.Inflate(-2, -2);
}

// The same rectangle as the content; the scrolling control narrows only the content for its bars,
// so the bars are placed inside the border.
void TkvAdvancedCustomControl::AdjustClientRect(TRect& Rect) const {
  Rect = TRect(0, 0, Width(), Height());
  if (FBorderStyle == kvbsSingle) Rect.Inflate(-2, -2);
}

void TkvAdvancedCustomControl::DrawBorder(TCanvas* ACanvas, const TRect& Rect) {
  if (FBorderStyle == kvbsNone) return;
  if (IsCustomStyle()) {
    TRect inner = Rect;
    inner.Inflate(-2, -2);
    // Under a custom style the edit frame is drawn with a clip built from the rectangle inset by
    // the border's 2 pixels.
    WithClip(ACanvas, inner, true, [&] { DrawEditFrame(ACanvas, Rect, kvsNormal); });
  } else {
    DrawPopupFrame(ACanvas, Rect);
  }
}

void TkvAdvancedCustomControl::Draw(TCanvas* ACanvas, TkvsCtrlState) {
  const TRect bounds(0, 0, Width(), Height());
  TRect content;
  GetContentRect(content);
  const bool wallpaper = HasWallpaper();
  // When the wallpaper covers its target, the background style is skipped entirely.
  if (wallpaper && FWallpapers->Images()->Items(FWallpaperIndex)->CoversTarget()) {
    // An opaque tiled or stretched wallpaper is the whole background of the content.
    FWallpapers->Draw(ACanvas, content, FWallpaperIndex);
  } else {
    switch (FBackgroundStyle) {
      case kvbgsColor:
        ACanvas->Brush()->SetStyle(bsSolid);
        // Under a custom style that styles the client, the style's edit colour replaces Color.
        ACanvas->Brush()->SetColor(StyleElements().Contains(seClient) && IsCustomStyle() ? GetEditBrushColor(kvsNormal)
                                                                                          : Color());
        ACanvas->FillRect(bounds);
        break;
      case kvbgsFormBackground: DrawFormBackground(ACanvas, bounds); break;
      case kvbgsTransparent: break;  // the parent's image is there already
    }
    // A wallpaper that does not cover the content is drawn over the background.
    if (wallpaper) FWallpapers->Draw(ACanvas, content, FWallpaperIndex);
  }
  // The border follows the background and precedes the content, which is limited to the content
  // rectangle.
  DrawBorder(ACanvas, bounds);
  if (CanDrawContent()) DrawContent(ACanvas, content);
}

// ---- TkvAdvancedScrollingControl ------------------------------------------------------------

TkvAdvancedScrollingControl::TkvAdvancedScrollingControl(TComponent* AOwner) : TkvAdvancedCustomControl(AOwner) {}

// Each pointer is cleared before its object is freed, so code running during the free finds no
// half-freed bar or grip.
TkvAdvancedScrollingControl::~TkvAdvancedScrollingControl() {
  FreeVertScrollBar();
  FreeHorzScrollBar();
  if (FScrollGrip) {
    TkvPanel* grip = FScrollGrip;
    FScrollGrip = nullptr;
    Free(grip);
  }
}

void TkvAdvancedScrollingControl::SetBorderStyle(TkvBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The repeated check keeps the bars from being placed again when nothing changed.
  inherited::SetBorderStyle(Value);
  AdjustScrollBars();
}

void TkvAdvancedScrollingControl::GetContentRect(TRect& Rect) const {
  inherited::GetContentRect(Rect);
  if (FVertScrollBar && FVertScrollBar->Visible()) {
    // Right to left, the vertical bar sits on the left edge.
    if (BiDiMode() == bdRightToLeft) Rect.Left += FVertScrollBar->Width();
    else Rect.Right -= FVertScrollBar->Width();
  }
  if (FHorzScrollBar && FHorzScrollBar->Visible()) Rect.Bottom -= FHorzScrollBar->Height();
}

void TkvAdvancedScrollingControl::CreateVertScrollBar() {
  if (FVertScrollBar) return;
  auto* bar = new TkvScrollBar(this);
  bar->SetKind(sbVertical);
  bar->SetWidth(GetSystemMetrics(SM_CYHSCROLL));
  // The bar stays hidden until AdjustScrollBars has placed it, and is shown only in its final
  // position.
  bar->SetVisible(false);
  bar->SetParent(this);
  bar->OnChange = TNotifyEvent(this, &TkvAdvancedScrollingControl::OnVertScrollBarChange);
  FVertScrollBar = bar;
  AdjustScrollBars();
  bar->SetVisible(true);
  RePaintControl();
}

void TkvAdvancedScrollingControl::CreateHorzScrollBar() {
  if (FHorzScrollBar) return;
  auto* bar = new TkvScrollBar(this);
  bar->SetKind(sbHorizontal);
  bar->SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  bar->SetVisible(false);
  bar->SetParent(this);
  bar->OnChange = TNotifyEvent(this, &TkvAdvancedScrollingControl::OnHorzScrollBarChange);
  FHorzScrollBar = bar;
  AdjustScrollBars();
  bar->SetVisible(true);
  RePaintControl();
}

void TkvAdvancedScrollingControl::FreeVertScrollBar() {
  if (!FVertScrollBar) return;
  TScrollBar* bar = FVertScrollBar;
  FVertScrollBar = nullptr;
  Free(bar);
}

void TkvAdvancedScrollingControl::FreeHorzScrollBar() {
  if (!FHorzScrollBar) return;
  TScrollBar* bar = FHorzScrollBar;
  FHorzScrollBar = nullptr;
  Free(bar);
}

void TkvAdvancedScrollingControl::SetScrollInfo(TScrollBar* Bar, int AMin, int AMax, int APosition, int APage) {
  if (!Bar) return;
  // The flag makes BarChanged ignore the OnChange that SetParams raises; the guard tells whether
  // the control survived those events before the flag is reset, on success or when an exception
  // passes through.
  FChangingScrollInfo = true;
  TAliveGuard alive = AliveGuard();
  try {
    Bar->SetParams(APosition, AMin, AMax);
    Bar->SetPageSize(APage);
  } catch (...) {
    if (alive) FChangingScrollInfo = false;
    throw;
  }
  if (alive) FChangingScrollInfo = false;
}

void TkvAdvancedScrollingControl::SetVertScrollInfo(int AMin, int AMax, int APosition, int APage) {
  SetScrollInfo(FVertScrollBar, AMin, AMax, APosition, APage);
}

void TkvAdvancedScrollingControl::SetHorzScrollInfo(int AMin, int AMax, int APosition, int APage) {
  SetScrollInfo(FHorzScrollBar, AMin, AMax, APosition, APage);
}

// With the client (2,2,98,98) and both bars 17 pixels thick, left to right: vertical at (81,2)
// sized 17x79, horizontal at (2,81) sized 79x17, grip at (81,81).
void TkvAdvancedScrollingControl::AdjustScrollBars() {
  TRect R;
  AdjustClientRect(R);
  const bool rtl = BiDiMode() == bdRightToLeft;
  const int W = FVertScrollBar ? FVertScrollBar->Width() : 0;
  const int Hh = FHorzScrollBar ? FHorzScrollBar->Height() : 0;
  const int H = R.Bottom - Hh;
  if (FVertScrollBar) FVertScrollBar->SetBounds(rtl ? R.Left : R.Right - W, R.Top, W, H - R.Top);
  if (FHorzScrollBar) {
    if (!FVertScrollBar) FHorzScrollBar->SetBounds(R.Left, R.Bottom - Hh, R.Width(), Hh);
    else FHorzScrollBar->SetBounds(rtl ? R.Left + W : R.Left, R.Bottom - Hh, R.Width() - W, Hh);
  }
  if (FVertScrollBar && FHorzScrollBar) {
    // The grip fills the corner between the two bars; it is created when both exist and freed as
    // soon as either goes.
    if (!FScrollGrip) {
      FScrollGrip = new TkvPanel(this);
      const int side = GetSystemMetrics(SM_CYHSCROLL);
      FScrollGrip->SetBounds(0, 0, side, side);
      FScrollGrip->SetVisible(false);
      FScrollGrip->SetParent(this);
    }
    FScrollGrip->SetBounds(rtl ? R.Left : R.Right - W, R.Bottom - Hh, FScrollGrip->Width(), FScrollGrip->Height());
    FScrollGrip->SetVisible(true);
  } else if (FScrollGrip) {
    TkvPanel* grip = FScrollGrip;
    FScrollGrip = nullptr;
    Free(grip);
  }
}

// ---- the scrolling contract -----------------------------------------------------------------

void TkvAdvancedScrollingControl::GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) {
  // The base reports no range (AMax 0), so it gets no bar; descendants override this.
  AMin = 0;
  AMax = 0;
  APage = 0;
  APosition = FScrollOffset;
}

int TkvAdvancedScrollingControl::MaxScrollOffset() {
  int mn, mx, page, pos;
  GetScrollInfo(mn, mx, page, pos);
  // AMax 0 means nothing to scroll. Otherwise, for example, a max of 500 and a page of 120 give
  // 380, and a page larger than the max gives 0.
  return mx == 0 ? 0 : std::max(mx - page, 0);
}

void TkvAdvancedScrollingControl::Scroll(int AScrollOffset) {
  // Clamped to 0..MaxScrollOffset: -10 becomes 0, and 900 becomes 380 in the example above.
  FScrollOffset = std::clamp(AScrollOffset, 0, MaxScrollOffset());
  RePaintControl();
  UpdateScrollInfo();
}

void TkvAdvancedScrollingControl::UpdateScrollInfo() {
  // During an update bracket this waits, except for the one call that EndUpdateItems makes with
  // FFinishingUpdate set.
  if (!HandleAllocated() || (UpdatingItems() && !FFinishingUpdate)) return;
  TAliveGuard alive = AliveGuard();
  // A bar appearing or going changes the view's width, and so maybe the layout: again until the
  // bar agrees with the range (twice at most in practice; a few rounds bound it anyway).
  int mn = 0, mx = 0, page = 0, pos = 0;
  for (int round = 0; round < 3 && alive; ++round) {
    GetScrollInfo(mn, mx, page, pos);
    const bool wanted = mx != 0;
    const bool had = ScrollingBar() != nullptr;
    if (wanted && !had) {
      if (ScrollsHorizontally()) CreateHorzScrollBar();
      else CreateVertScrollBar();
    } else if (!wanted && had) {
      if (ScrollsHorizontally()) FreeHorzScrollBar();
      else FreeVertScrollBar();
      // Freeing a bar moves the other bar and removes the grip here; creating a bar calls
      // AdjustScrollBars itself.
      AdjustScrollBars();
    } else {
      break;
    }
  }
  if (!alive) return;
  // The content may have shrunk under the offset.
  const int largest = mx == 0 ? 0 : std::max(mx - page, 0);
  if (FScrollOffset > largest) {
    FScrollOffset = largest;
    pos = largest;
    RePaintControl();
  }
  if (TScrollBar* bar = ScrollingBar()) {
    SetScrollInfo(bar, mn, mx, pos, page);
    // Clicking the track moves one page and an arrow moves one ScrollStep, each at least 1 so the
    // bar always moves.
    bar->SetLargeChange(std::max(page, 1));
    bar->SetSmallChange(std::max(ScrollStep(), 1));
  }
}

void TkvAdvancedScrollingControl::BarChanged(TScrollBar* Bar) {
  // The control's own update of the bar is no scroll request.
  if (FChangingScrollInfo || Bar != ScrollingBar()) return;
  // The bar lets the user reach one pixel past the content's end; the offset stops at the end.
  Scroll(std::min(Bar->Position(), Bar->Max() - Bar->PageSize()));
}

void TkvAdvancedScrollingControl::OnHorzScrollBarChange(TObject*) {
  if (FHorzScrollBar) BarChanged(FHorzScrollBar);
}

void TkvAdvancedScrollingControl::OnVertScrollBarChange(TObject*) {
  if (FVertScrollBar) BarChanged(FVertScrollBar);
}

void TkvAdvancedScrollingControl::EndUpdateItems() {
  if (FUpdateCount == 0) return;
  // Nested brackets only count down; the outermost EndUpdateItems finishes the update.
  if (FUpdateCount > 1) {
    --FUpdateCount;
    return;
  }
  // The bar is brought up to date while repaints still wait, so that the end paints once.
  TAliveGuard alive = AliveGuard();
  FFinishingUpdate = true;
  try {
    UpdateScrollInfo();
  } catch (...) {
    if (alive) {
      FFinishingUpdate = false;
      FUpdateCount = 0;
    }
    throw;
  }
  if (!alive) return;
  FFinishingUpdate = false;
  FUpdateCount = 0;
  // All repaints requested during the bracket collapse into this single one.
  if (std::exchange(FRepaintPending, false)) RePaintControl();
}

void TkvAdvancedScrollingControl::RePaintControl() {
  if (UpdatingItems()) {
    // Only recorded; EndUpdateItems repaints once if any were requested.
    FRepaintPending = true;
    return;
  }
  inherited::RePaintControl();
}

void TkvAdvancedScrollingControl::CreateWnd() {
  TAliveGuard alive = AliveGuard();
  inherited::CreateWnd();
  // UpdateScrollInfo does nothing without a handle, so the bar is settled once the window exists.
  if (alive) UpdateScrollInfo();
}

void TkvAdvancedScrollingControl::Resize() {
  TAliveGuard alive = AliveGuard();
  inherited::Resize();
  // A new size moves the bars and the grip to the new edges.
  if (alive) AdjustScrollBars();
}

void TkvAdvancedScrollingControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BIDIMODECHANGED: {
      // The vertical bar and the grip change sides.
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (!alive) return;
      AdjustScrollBars();
      RePaintControl();
      return;
    }
    case WM_MOUSEWHEEL: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      // One step a message, whatever the delta; the bar's change scrolls.
      TScrollBar* bar = ScrollingBar();
      if (!alive || !bar) return;
      // A negative delta moves forward by one SmallChange, and a positive one moves back by one;
      // for example, -120 and -360 both move one step.
      const short delta = static_cast<short>(HIWORD(Message.WParam));
      bar->SetPosition(bar->Position() + (delta < 0 ? bar->SmallChange() : -bar->SmallChange()));
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

}  // namespace kalvora
