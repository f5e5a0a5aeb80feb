/*
 * Implements three custom controls: a panel, a group box and a label. Each registers its published
 * properties with their defaults, and every setter follows one pattern: it ignores an equal value,
 * stores the new one, then calls Realign, LookChanged or RePaintControl depending on what the
 * value affects. The panel composes its background from the style kind, an optional wallpaper, a
 * border from DrawPanelBorder and an optional caption. It keeps that background as a bitmap while
 * the inputs collected in a stamp stay the same and the result is fully opaque. The group box
 * reserves a caption band for an image, a check box and text, and can enable or disable its
 * children when Checked changes. The label sizes itself to its measured text plus room for its
 * glow.
 */
#include "kv/kvControls/kvPanels.h"

#include <algorithm>
#include <vector>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvPaint.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/controls/forms.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/windows/styles.h"

namespace kalvora {

// Each entry binds a property name to its getter, setter and default value; Color is also paired
// with IsColorStored as its stored check.
KV_IMPLEMENT_CLASS(TkvPanel) {
  r.Prop("StyleKind", &TkvPanel::StyleKind, &TkvPanel::SetStyleKind, kvpsPanel);
  r.Prop("BorderStyle", &TkvPanel::BorderStyle, &TkvPanel::SetBorderStyle, kvpbsNone);
  r.Prop("ShowCaption", &TkvPanel::ShowCaption, &TkvPanel::SetShowCaption, false);
  r.Prop("Wallpapers", &TkvPanel::Wallpapers, &TkvPanel::SetWallpapers);
  r.Prop("WallpaperIndex", &TkvPanel::WallpaperIndex, &TkvPanel::SetWallpaperIndex, -1);
  r.Color("LightBorderColor", &TkvPanel::LightBorderColor, &TkvPanel::SetLightBorderColor, clBtnHighlight);
  r.Color("ShadowBorderColor", &TkvPanel::ShadowBorderColor, &TkvPanel::SetShadowBorderColor, clBtnShadow);
  r.Prop("CaptionGlowEffect", &TkvPanel::CaptionGlowEffect, &TkvPanel::SetCaptionGlowEffect);
  r.Prop("Alignment", &TkvPanel::Alignment, &TkvPanel::SetAlignment, taCenter);
  r.Color("Color", &TkvPanel::Color, &TkvPanel::SetColor, clBtnFace);
  r.Stored("Color", &TkvPanel::IsColorStored);
  r.Prop("ParentColor", &TkvPanel::ParentColor, &TkvPanel::SetParentColor, false);
}

KV_IMPLEMENT_CLASS(TkvGroupBox) {
  r.Prop("Images", &TkvGroupBox::Images, &TkvGroupBox::SetImages);
  r.Prop("ImageIndex", &TkvGroupBox::ImageIndex, &TkvGroupBox::SetImageIndex, -1);
  r.Prop("Alignment", &TkvGroupBox::Alignment, &TkvGroupBox::SetAlignment, taLeftJustify);
  r.Prop("ShowCheckBox", &TkvGroupBox::ShowCheckBox, &TkvGroupBox::SetShowCheckBox, false);
  r.Prop("Checked", &TkvGroupBox::Checked, &TkvGroupBox::SetChecked, false);
  r.Prop("AutoEnabledControls", &TkvGroupBox::AutoEnabledControls, &TkvGroupBox::SetAutoEnabledControls, false);
  r.Prop("GlowEffect", &TkvGroupBox::GlowEffect, &TkvGroupBox::SetGlowEffect);
  r.Prop("ImageGlow", &TkvGroupBox::ImageGlow, &TkvGroupBox::SetImageGlow, true);
  r.Event("OnChecked", &TkvGroupBox::OnChecked);
}

KV_IMPLEMENT_CLASS(TkvLabel) {
  r.Prop("GlowEffect", &TkvLabel::GlowEffect, &TkvLabel::SetGlowEffect);
  r.Prop("AutoSize", &TkvLabel::AutoSize, &TkvLabel::SetAutoSize, true);
  r.Prop("Layout", &TkvLabel::Layout, &TkvLabel::SetLayout, tlTop);
  r.Prop("Alignment", &TkvLabel::Alignment, &TkvLabel::SetAlignment, taLeftJustify);
  r.Prop("FocusControl", &TkvLabel::FocusControl, &TkvLabel::SetFocusControl);
  r.Prop("ShowAccelChar", &TkvLabel::ShowAccelChar, &TkvLabel::SetShowAccelChar, true);
  r.Prop("WordWrap", &TkvLabel::WordWrap, &TkvLabel::SetWordWrap, false);
}

namespace {
// These helpers let setters, notifications and sizing skip work while the component is still
// loading or is being destroyed.
bool IsLoading(const TComponent* c) { return c->ComponentState().Contains(csLoading); }
bool IsDestroying(const TComponent* c) { return c->ComponentState().Contains(csDestroying); }

// Anything other than right or center, taLeftJustify included, maps to DT_LEFT.
unsigned AlignmentFlag(TAlignment a) {
  switch (a) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// Passed as the layout to the image-and-text renderers; right-to-left captions put the image after
// the text.
constexpr int kGlyphLeft = 0, kGlyphRight = 1;  // content layouts: image before or after the text

}  // namespace

// ---- border geometry ----

TRect PanelBorderInsets(TkvPanelBorderStyle BorderStyle) {
  // Gives the pixels each border style paints on the left, top, right and bottom edges, matching
  // what DrawPanelBorder draws: one pixel for single frames and lines, two for bevels. For
  // example, kvpbsTopBevel paints rows Top and Top+1, so it insets the top by 2.
  switch (BorderStyle) {
    case kvpbsFlat:
    case kvpbsRaised:
    case kvpbsLowered: return {1, 1, 1, 1};
    case kvpbsLoweredBevel:
    case kvpbsRaisedBevel: return {2, 2, 2, 2};
    case kvpbsTopBevel: return {0, 2, 0, 0};
    case kvpbsBottomBevel: return {0, 0, 0, 2};
    case kvpbsTopLightLine:
    case kvpbsTopShadowLine: return {0, 1, 0, 0};
    case kvpbsBottomLightLine:
    case kvpbsBottomShadowLine: return {0, 0, 0, 1};
    case kvpbsLeftBevel: return {2, 0, 0, 0};
    case kvpbsRightBevel: return {0, 0, 2, 0};
    case kvpbsLeftLightLine:
    case kvpbsLeftShadowLine: return {1, 0, 0, 0};
    case kvpbsRightLightLine:
    case kvpbsRightShadowLine: return {0, 0, 1, 0};
    default: return {};  // none, and the centre bevels, which children may cover
  }
}

// Only the panel, form-background and transparent kinds draw the panel border, so only they take
// its insets. The edit kind always reserves 2 pixels for its edit frame, whatever the border
// style. Toolbar, header and empty kinds reserve nothing.
TRect PanelClientInsets(TkvPanelStyleKind StyleKind, TkvPanelBorderStyle BorderStyle) {
  switch (StyleKind) {
    case kvpsPanel:
    case kvpsFormBackground:
    case kvpsTransparent: return PanelBorderInsets(BorderStyle);
    case kvpsEdit: return {2, 2, 2, 2};
    default: return {};
  }
}

void DrawPanelBorder(TCanvas* Canvas, const TRect& Rect, TkvPanelBorderStyle BorderStyle, TColor LightColor,
                     TColor ShadowColor) {
  // A missing canvas, no border, or an empty rectangle draws nothing.
  if (!Canvas || BorderStyle == kvpbsNone || Rect.IsEmpty()) return;
  TRect r = Rect;
  const TColor L = LightColor, S = ShadowColor;
  switch (BorderStyle) {
    // Raised and lowered differ only in which colour goes first. Each bevel draws two frames, the
    // second with the colours reversed from the first, which is why bevels inset by 2.
    case kvpbsFlat: DrawFrame3D(Canvas, r, S, S); return;
    case kvpbsRaised: DrawFrame3D(Canvas, r, L, S); return;
    case kvpbsLowered: DrawFrame3D(Canvas, r, S, L); return;
    case kvpbsLoweredBevel:
      DrawFrame3D(Canvas, r, S, L);
      DrawFrame3D(Canvas, r, L, S);
      return;
    case kvpbsRaisedBevel:
      DrawFrame3D(Canvas, r, L, S);
      DrawFrame3D(Canvas, r, S, L);
      return;
    default: break;
  }
  // Lines along one edge or across the middle: (colour, row or column) pairs.
  const int w = r.Width(), h = r.Height();
  // These are the centre row and column for the centre bevels. For example, Top 0 and Bottom 41
  // give cy 20, so the shadow goes on row 19 and the light on row 20.
  const int cy = (r.Top + r.Bottom) / 2, cx = (r.Left + r.Right) / 2;
  struct Line {
    bool Horizontal;
    int At;
    TColor Color;
  };
  // In every two-line style the shadow line lies at the smaller coordinate and the light line one
  // pixel after it. Since Bottom and Right are exclusive, a bottom bevel with Bottom 41 uses rows
  // 39 and 40.
  std::vector<Line> lines;
  switch (BorderStyle) {
    case kvpbsTopBevel: lines = {{true, r.Top, S}, {true, r.Top + 1, L}}; break;
    case kvpbsBottomBevel: lines = {{true, r.Bottom - 2, S}, {true, r.Bottom - 1, L}}; break;
    case kvpbsTopLightLine: lines = {{true, r.Top, L}}; break;
    case kvpbsBottomLightLine: lines = {{true, r.Bottom - 1, L}}; break;
    case kvpbsTopShadowLine: lines = {{true, r.Top, S}}; break;
    case kvpbsBottomShadowLine: lines = {{true, r.Bottom - 1, S}}; break;
    case kvpbsLeftBevel: lines = {{false, r.Left, S}, {false, r.Left + 1, L}}; break;
    case kvpbsRightBevel: lines = {{false, r.Right - 2, S}, {false, r.Right - 1, L}}; break;
    case kvpbsLeftLightLine: lines = {{false, r.Left, L}}; break;
    case kvpbsRightLightLine: lines = {{false, r.Right - 1, L}}; break;
    case kvpbsLeftShadowLine: lines = {{false, r.Left, S}}; break;
    case kvpbsRightShadowLine: lines = {{false, r.Right - 1, S}}; break;
    case kvpbsHorzCenterBevel: lines = {{true, cy - 1, S}, {true, cy, L}}; break;
    case kvpbsVertCenterBevel: lines = {{false, cx - 1, S}, {false, cx, L}}; break;
    default: break;
  }
  // Horizontal lines span the full width from r.Left and vertical ones the full height from r.Top.
  // Styles with no entry leave the list empty and draw nothing.
  TSolidPainter p(Canvas);
  for (const Line& line : lines) {
    p.SetColor(line.Color);
    if (line.Horizontal) p.HLine(r.Left, line.At, w);
    else p.VLine(line.At, r.Top, h);
  }
}

// ---- TkvPanel ----

TkvPanel::TkvPanel(TComponent* AOwner)
    : TkvCustomControl(AOwner), FCaptionGlowEffect(std::make_unique<TkvGlowEffect>()) {
  // csAcceptsControls lets the panel host child controls; the label's style set below leaves it
  // out.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                   csDoubleClicks,    csReplicatable, csPannable,    csGestures};
  // The panel starts opaque; only SetStyleKind changes this flag, and only when entering or
  // leaving kvpsTransparent.
  FTransparentBackground = false;
  FCaptionGlowEffect->SetColor(clBtnShadow);
  // Any edit to the caption glow comes back through GlowChanged.
  FCaptionGlowEffect->OnChange = TNotifyEvent(this, &TkvPanel::GlowChanged);
  SetBounds(0, 0, 185, 41);
  // These are set explicitly so the new panel matches the registered defaults, ParentColor false
  // and Color clBtnFace.
  SetParentColor(false);
  SetColor(clBtnFace);
}

TkvPanel::~TkvPanel() = default;

void TkvPanel::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A resize repaints the panel itself (WM_SIZE); the whole window need not be invalidated.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

bool TkvPanel::HasWallpaper() const {
  // A wallpaper counts only when the collection is set and the index lies in [0, Count). The
  // default index of -1 therefore means none.
  return FWallpapers && FWallpaperIndex >= 0 && FWallpaperIndex < FWallpapers->Count();
}

// Callers pass the insets computed before their change, and Realign runs only if the insets really
// differ. For example, switching kvpbsRaised to kvpbsFlat keeps {1,1,1,1} and skips realignment.
void TkvPanel::InsetsChanged(const TRect& OldInsets) {
  if (PanelClientInsets(FStyleKind, FBorderStyle) != OldInsets) Realign();
}

void TkvPanel::SetStyleKind(TkvPanelStyleKind Value) {
  if (FStyleKind == Value) return;
  // The old insets are taken before the field changes so InsetsChanged has something to compare
  // against.
  const TRect old = PanelClientInsets(FStyleKind, FBorderStyle);
  const bool wasTransparent = FStyleKind == kvpsTransparent;
  FStyleKind = Value;
  // Only transitions into or out of kvpsTransparent touch the transparent flag; switching between
  // two opaque kinds leaves it and the captured background alone.
  if (Value == kvpsTransparent) {
    FTransparentBackground = true;
    CaptureParentBackground();
  } else if (wasTransparent) {
    FTransparentBackground = false;
    CaptureParentBackground();  // an opaque control drops its copy of the parent's image
  }
  InsetsChanged(old);
  LookChanged();
}

void TkvPanel::SetBorderStyle(TkvPanelBorderStyle Value) {
  if (FBorderStyle == Value) return;
  const TRect old = PanelClientInsets(FStyleKind, FBorderStyle);
  FBorderStyle = Value;
  InsetsChanged(old);
  LookChanged();
}

void TkvPanel::SetWallpapers(TkvImageCollection* Value) {
  if (FWallpapers == Value) return;
  // The free notification moves from the old collection to the new one, so Notification can clear
  // FWallpapers if that collection is destroyed.
  if (FWallpapers) FWallpapers->RemoveFreeNotification(this);
  FWallpapers = Value;
  if (Value) Value->FreeNotification(this);
  LookChanged();
}

void TkvPanel::SetWallpaperIndex(int Value) {
  if (FWallpaperIndex == Value) return;
  FWallpaperIndex = Value;
  LookChanged();
}

void TkvPanel::SetLightBorderColor(TColor Value) {
  if (FLightBorderColor == Value) return;
  FLightBorderColor = Value;
  LookChanged();
}

void TkvPanel::SetShadowBorderColor(TColor Value) {
  if (FShadowBorderColor == Value) return;
  FShadowBorderColor = Value;
  LookChanged();
}

void TkvPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  LookChanged();
}

void TkvPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment only places the caption. A hidden caption needs only a repaint, while a shown one
  // goes through LookChanged like the other look changes.
  if (FShowCaption) LookChanged();
  else RePaintControl();
}

void TkvPanel::GlowChanged(TObject*) {
  // This is skipped while loading and while the caption is hidden, because the glow affects only
  // caption drawing.
  if (!IsLoading(this) && FShowCaption) LookChanged();
}

// The client area shrinks by the same amounts the border paints, so aligned children sit inside
// it. For example, kvpbsTopBevel moves the top down by 2.
void TkvPanel::AdjustClientRect(TRect& Rect) const {
  inherited::AdjustClientRect(Rect);
  const TRect inset = PanelClientInsets(FStyleKind, FBorderStyle);
  Rect.Left += inset.Left;
  Rect.Top += inset.Top;
  Rect.Right -= inset.Right;
  Rect.Bottom -= inset.Bottom;
}

void TkvPanel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Dropping the pointer keeps later paints away from the destroyed collection. No look change is
  // needed while the panel itself is being destroyed.
  if (Operation == opRemove && AComponent == FWallpapers) {
    FWallpapers = nullptr;
    if (!IsDestroying(this)) LookChanged();
  }
}

void TkvPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      // Not the framework's handling, which invalidates the whole panel (and so has a
      // transparent panel capture its parent again): a caption that is not shown changes nothing.
      if (!IsLoading(this) && FShowCaption) LookChanged();
      // Auto sizing follows the new text even when the caption is hidden.
      if (AutoSize()) AdjustSize();
      return;
    default: inherited::Dispatch(Message);
  }
}

void TkvPanel::Resize() {
  // The guard is taken before the base Resize because handlers run from it may destroy the
  // control; nothing after it runs if they do.
  const auto alive = AliveGuard();
  inherited::Resize();
  if (!alive) return;
  // Children are refreshed only for an opaque panel whose current wallpaper reports
  // NeedFullUpdate.
  RePaintControl();
  // Transparent children see a wallpaper placed by the panel's size only after they capture
  // their background again; a transparent panel's base handling already tells them.
  if (!FTransparentBackground && HasWallpaper() && FWallpapers->Images()->Items(FWallpaperIndex)->NeedFullUpdate())
    RefreshChildrenBackground();
}

void TkvPanel::Paint() {
  // The empty kind paints nothing at all.
  if (FStyleKind == kvpsEmpty) return;
  inherited::Paint();
}

void TkvPanel::WMEraseBkgnd(TMessage& Message) {
  // Not even erased: what lies behind an empty panel stays as it is.
  if (FStyleKind == kvpsEmpty) {
    // A non-zero result tells the window the background is handled, so nothing is cleared.
    Message.Result = 1;
    return;
  }
  inherited::WMEraseBkgnd(Message);
}

void TkvPanel::DrawWallpaper(TCanvas* ACanvas, const TRect& R) {
  // There is no index check here, so callers must have checked HasWallpaper first.
  FWallpapers->Draw(ACanvas, R, FWallpaperIndex);
}

void TkvPanel::DrawBorder(TCanvas* ACanvas) {
  TColor light = FLightBorderColor, shadow = FShadowBorderColor;
  // With a custom style active and client elements styled, both border colours are mapped through
  // the style's system colours.
  if (StyleElements().Contains(seClient) && IsCustomStyle()) {
    light = GetStyleSystemColor(light);
    shadow = GetStyleSystemColor(shadow);
  }
  // The border follows the whole control bounds, not the client rectangle.
  DrawPanelBorder(ACanvas, TRect(0, 0, Width(), Height()), FBorderStyle, light, shadow);
}

void TkvPanel::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  const TRect r(0, 0, Width(), Height());
  // Drawing takes one of three routes: a wallpaper that fully covers the control, the kept
  // background picture, or a freshly composed background.
  const TkvImageCollectionItem* wallpaper = HasWallpaper() ? FWallpapers->Images()->Items(FWallpaperIndex) : nullptr;
  // A wallpaper that covers every pixel is the whole background.
  if (wallpaper && !wallpaper->Transparent() && wallpaper->CoversTarget()) {
    // This route runs before the kvpsEmpty check, so even an empty panel shows such a wallpaper.
    // No caption is drawn here.
    DrawWallpaper(ACanvas, r);
    DrawBorder(ACanvas);
    return;
  }
  if (FStyleKind == kvpsEmpty) return;
  // A wallpaper blended over the fill costs a blend of every pixel on every paint: the
  // composed background is kept as one picture while nothing it depends on changes.
  if (wallpaper && FStyleKind != kvpsTransparent && FStyleKind != kvpsFormBackground && !r.IsEmpty()) {
    if (DrawKeptBackground(ACanvas, ACtrlState)) {
      if (FShowCaption) DrawCaption(ACanvas, r, ACtrlState);
      return;
    }
  }
  DrawComposedBackground(ACanvas, ACtrlState);
  if (FShowCaption) DrawCaption(ACanvas, r, ACtrlState);
}

// The stamp gathers every input the composed background reads, and any difference makes
// DrawKeptBackground rebuild it. WallpapersVersion catches edits made inside the same collection.
TkvPanel::TBackgroundStamp TkvPanel::BackgroundStamp(TkvsCtrlState ACtrlState) const {
  TBackgroundStamp s;
  s.Width = Width();
  s.Height = Height();
  s.Kind = FStyleKind;
  s.Color = Color();
  s.Light = FLightBorderColor;
  s.Shadow = FShadowBorderColor;
  s.Border = FBorderStyle;
  s.Client = StyleElements().Contains(seClient);
  s.Style = &StyleServices();
  s.Custom = IsCustomStyle();
  s.Themed = ThemesOn();
  s.Wallpapers = FWallpapers;
  s.WallpapersVersion = FWallpapers ? FWallpapers->Version() : 0;
  s.WallpaperIndex = FWallpaperIndex;
  s.State = ACtrlState;
  return s;
}

bool TkvPanel::DrawKeptBackground(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  const TBackgroundStamp stamp = BackgroundStamp(ACtrlState);
  // FBackgroundKept is set even when the picture turns out not to be opaque. A non-opaque result
  // then stays null and returns false on every paint until the stamp changes, instead of being
  // composed and scanned again each time.
  if (!FBackgroundKept || !(stamp == FBackgroundStamp)) {
    FBackgroundStamp = stamp;
    FBackgroundKept = true;
    // Composed over clear pixels: only a background that comes out opaque everywhere does not
    // depend on what lies behind the panel, and only such a one is kept.
    auto picture = std::make_unique<TBitmap>(Width(), Height());
    picture->SetPixelFormat(pf32bit);
    // Starting at alpha 0 makes any pixel the composition leaves untouched fail the scan below.
    picture->Surface().Fill(0);
    DrawComposedBackground(picture->Canvas(), ACtrlState);
    const TSurface& px = picture->Surface();
    bool opaque = true;
    // The scan stops at the first pixel whose top byte, the alpha of the 32-bit pixel, is not
    // 0xFF.
    for (int y = 0; y < px.Height() && opaque; ++y) {
      const uint32_t* row = px.Row(y);
      for (int x = 0; x < px.Width(); ++x)
        if ((row[x] >> 24) != 0xFF) {
          opaque = false;
          break;
        }
    }
    FBackground = opaque ? std::move(picture) : nullptr;
  }
  if (!FBackground) return false;
  // The kept picture is copied in one blit at the control's full size.
  BitBlt(ACanvas->Handle(), 0, 0, Width(), Height(), FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
  return true;
}

void TkvPanel::DrawComposedBackground(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  // The border flag records whether this kind uses the panel border, so it can be drawn again over
  // a wallpaper.
  TRect r(0, 0, Width(), Height());
  const TkvImageCollectionItem* wallpaper = HasWallpaper() ? FWallpapers->Images()->Items(FWallpaperIndex) : nullptr;
  bool border = true;
  switch (FStyleKind) {
    case kvpsPanel: {
      TColor fill = Color();
      // The fill colour follows the custom style only when client elements are styled.
      if (StyleElements().Contains(seClient) && IsCustomStyle()) fill = GetStyleSystemColor(fill);
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(fill);
      ACanvas->FillRect(r);
      DrawBorder(ACanvas);
      break;
    }
    case kvpsToolBar:
    case kvpsHeader:
      // The ground is filled first only under a custom style.
      if (IsCustomStyle()) {
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
        ACanvas->FillRect(r);
      }
      if (FStyleKind == kvpsToolBar) DrawToolBarBackground(ACanvas, r);
      else DrawHeaderSection(ACanvas, r, kvsNormal);
      border = false;
      break;
    case kvpsFormBackground:
      DrawFormBackground(ACanvas, r);
      DrawBorder(ACanvas);
      break;
    case kvpsTransparent: DrawBorder(ACanvas); break;
    case kvpsEdit:
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
      ACanvas->FillRect(r);
      DrawEditFrame(ACanvas, r, kvsNormal);
      // The inner rectangle matches the 2-pixel edit inset from PanelClientInsets, and a wallpaper
      // drawn below then lands inside the edit frame.
      r.Inflate(-2, -2);
      // A disabled edit kind shows the disabled edit ground, as a disabled edit would.
      ACanvas->Brush()->SetColor(GetEditBrushColor(ACtrlState == kvsDisabled ? kvsDisabled : kvsNormal));
      ACanvas->FillRect(r);
      border = false;
      break;
    case kvpsEmpty: return;
  }
  // The wallpaper covers the kind's ground within r, so the border is drawn again on top to stay
  // visible. The panel kind therefore draws its border twice.
  if (wallpaper) {
    DrawWallpaper(ACanvas, r);
    if (border) DrawBorder(ACanvas);
  }
}

void TkvPanel::DrawCaption(TCanvas* ACanvas, TRect R, TkvsCtrlState ACtrlState) {
  const TkvGlowEffect& glow = *FCaptionGlowEffect;
  // The text is inset by the glow size plus offset on every side, or by 3 pixels without glow. For
  // example, GlowSize 5 and Offset 1 inset it by 6.
  const int inset = glow.Enabled() ? glow.GlowSize() + glow.Offset() : 3;
  R.Inflate(-inset, -inset);
  // The text colour comes from the header, edit or check-box colours depending on the kind.
  const TColor styled = FStyleKind == kvpsHeader ? GetHeaderTextColor(kvsNormal)
                        : FStyleKind == kvpsEdit ? GetEditTextColor(ACtrlState == kvsDisabled ? kvsDisabled : kvsNormal)
                                                 : GetCheckBoxTextColor(ACtrlState);
  TakeCaptionFont(ACanvas, this, ACtrlState, styled);
  ACanvas->Brush()->SetStyle(bsClear);
  // The caption is a single line, centred vertically and placed horizontally by Alignment.
  const unsigned flags = DT_SINGLELINE | DT_VCENTER | AlignmentFlag(FAlignment);
  const bool rtl = IsRightToLeft();
  String text = Caption();
  if (glow.Enabled())
    DrawTextWithGlow(ACanvas, R, text, flags, glow.Offset(), glow.Color(), glow.GlowSize(), glow.Intensive(),
                     glow.AlphaValue(), rtl);
  else
    ACanvas->TextRect(R, text, BidiTextFlags(flags, rtl));
}

// ---- TkvGroupBox ----

TRect GroupBoxCaptionRect(TAlignment Alignment, bool RightToLeft, int Width, int CaptionWidth, int CaptionHeight) {
  // The caption keeps a 10-pixel margin and mirrors for right-to-left. With W 150 and CW 40, left
  // gives 10..50, right gives 100..140 and centre gives 55..95. The clamp then cuts a caption
  // wider than W-20, and a control narrower than 20 pixels gets an empty rectangle.
  const int W = Width, CW = CaptionWidth, CH = CaptionHeight;
  TRect r;
  switch (Alignment) {
    case taLeftJustify: r = RightToLeft ? TRect(W - 10 - CW, 0, W - 10, CH) : TRect(10, 0, 10 + CW, CH); break;
    case taRightJustify: r = RightToLeft ? TRect(10, 0, 14 + CW, CH) : TRect(W - 10 - CW, 0, W - 10, CH); break;
    default: r = TRect(W / 2 - CW / 2, 0, W / 2 + CW / 2, CH); break;
  }
  r.Left = std::max(r.Left, 10);
  r.Right = std::min(r.Right, W - 10);
  return r;
}

TkvGroupBox::TkvGroupBox(TComponent* AOwner)
    : TkvCustomControl(AOwner), FGlowEffect(std::make_unique<TkvGlowEffect>()) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  FGlowEffect->OnChange = TNotifyEvent(this, &TkvGroupBox::GlowChanged);
  SetBounds(0, 0, 150, 130);
}

TkvGroupBox::~TkvGroupBox() = default;

bool TkvGroupBox::HasImage() const { return FImages && FImageIndex >= 0 && FImageIndex < FImages->Count(); }

int TkvGroupBox::GetCaptionHeight(TCanvas* ACanvas) const {
  // The height comes from a sample with both ascender and descender, then is raised to the image
  // height and to 20 with a check box. Glow adds room on both sides plus the offset. For example,
  // text 15, check box 20, glow 3 and offset 1 give 27.
  int h = ACanvas->TextHeight("Wq");
  if (FImages) h = std::max(h, FImages->Height());
  if (FShowCheckBox) h = std::max(h, 20);
  if (FGlowEffect->Enabled()) h += 2 * FGlowEffect->GlowSize() + FGlowEffect->Offset();
  return h;
}

// The text is measured into an empty rectangle, then 2 pixels are added, plus the image width and
// 2 more, plus 20 for a check box, plus the glow's extent.
int TkvGroupBox::GetCaptionWidth(TCanvas* ACanvas) const {
  String text = Caption();
  TRect r;
  ACanvas->TextRect(r, text, DT_CALCRECT | DT_SINGLELINE);
  int w = r.Width() + 2;
  if (HasImage()) w += FImages->Width() + 2;
  if (FShowCheckBox) w += 20;
  if (FGlowEffect->Enabled()) w += 2 * FGlowEffect->GlowSize() + FGlowEffect->Offset();
  return w;
}

// Children start below the caption band and 3 pixels inside every edge.
void TkvGroupBox::AdjustClientRect(TRect& Rect) const {
  inherited::AdjustClientRect(Rect);
  Rect.Top += GetCaptionHeight(MeasureCanvas(this));
  Rect.Inflate(-3, -3);
}

// A change in caption size moves the client area as well as the look.
void TkvGroupBox::CaptionLayoutChanged() {
  Realign();
  LookChanged();
}

void TkvGroupBox::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  CaptionLayoutChanged();
}

void TkvGroupBox::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // The caption height depends only on whether FImages is set, not on the index, so no realignment
  // happens here.
  LookChanged();
}

void TkvGroupBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  LookChanged();
}

void TkvGroupBox::SetShowCheckBox(bool Value) {
  if (FShowCheckBox == Value) return;
  FShowCheckBox = Value;
  // The check box raises the caption band to 20 pixels at least.
  CaptionLayoutChanged();
}

void TkvGroupBox::SetImageGlow(bool Value) {
  if (FImageGlow == Value) return;
  FImageGlow = Value;
  LookChanged();
}

void TkvGroupBox::ApplyCheckedToChildren() {
  // The children are copied first because enabling one can run code that changes the control list.
  // The guard stops if the box is destroyed, and ContainsControl skips children removed in the
  // meantime.
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i) children.push_back(Controls(i));
  const auto alive = AliveGuard();
  for (TControl* child : children) {
    if (!alive) return;
    if (ContainsControl(child)) child->SetEnabled(FChecked);
  }
}

void TkvGroupBox::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // While loading the children may not exist yet: Loaded applies the state.
  if (IsLoading(this)) return;
  // The order is look first, then the children, then the OnChecked event.
  LookChanged();
  if (FAutoEnabledControls) ApplyCheckedToChildren();
  OnChecked(this);
}

// Only a change of Checked moves the children's Enabled: turning AutoEnabledControls on, or
// reading it from a description, leaves the children as they were designed (a box without a
// check box would otherwise disable children that nothing can enable again).
void TkvGroupBox::SetAutoEnabledControls(bool Value) { FAutoEnabledControls = Value; }

void TkvGroupBox::GlowChanged(TObject*) {
  if (!IsLoading(this)) CaptionLayoutChanged();
}

void TkvGroupBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (!IsDestroying(this)) CaptionLayoutChanged();
  }
}

void TkvGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      CaptionLayoutChanged();
      return;
    default: inherited::Dispatch(Message);
  }
}

void TkvGroupBox::CMDialogChar(TMessage& Message) {
  // The base handling takes keys that are not the caption's accelerator, and all keys when the box
  // cannot take focus.
  if (!IsAccel(static_cast<char32_t>(Message.WParam), Caption()) || !CanFocus()) {
    inherited::CMDialogChar(Message);
    return;
  }
  // The accelerator checks the box (never unchecks it), then enters the group.
  const auto alive = AliveGuard();
  // SetChecked can run OnChecked, which may destroy the box, so survival is checked before
  // focusing.
  if (FShowCheckBox && !FChecked) SetChecked(true);
  if (!alive) return;
  // Focus goes to the first child control found going forward.
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
  Message.Result = 1;
}

void TkvGroupBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const auto alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  // A left click anywhere in the caption rectangle from the last paint toggles the box. Before the
  // first paint that rectangle is empty, so clicks do nothing.
  if (Button == mbLeft && FShowCheckBox && !FCaptionRect.IsEmpty() && PointInRect(FCaptionRect, TPoint(X, Y)))
    SetChecked(!FChecked);
}

void TkvGroupBox::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  // A group box is normal or disabled; hot and pressed looks belong to its caption's check box.
  const TkvsCtrlState state = ACtrlState == kvsDisabled ? kvsDisabled : kvsNormal;
  TakeCaptionFont(ACanvas, this, state, GetGroupBoxTextColor(state));
  const int W = Width(), H = Height();
  const int CW = GetCaptionWidth(ACanvas), CH = GetCaptionHeight(ACanvas);
  const bool rtl = IsRightToLeft();
  FCaptionRect = GroupBoxCaptionRect(FAlignment, rtl, W, CW, CH);
  // There is caption content when there is text, a valid image or a check box.
  const bool content = !Caption().empty() || HasImage() || FShowCheckBox;

  // The frame starts halfway down the caption band, so its top line runs through the caption's
  // middle.
  const TRect frame(0, CH / 2, W, H);
  if (content) WithClip(ACanvas, FCaptionRect, true, [&] { DrawGroupFrame(ACanvas, frame); });
  else DrawGroupFrame(ACanvas, frame);
  // Nothing more is drawn when the caption rectangle was clamped to empty.
  if (!content || FCaptionRect.IsEmpty()) return;

  WithClip(ACanvas, FCaptionRect, false, [&] { DrawCaptionContent(ACanvas, state, rtl); });
}

void TkvGroupBox::DrawCaptionContent(TCanvas* ACanvas, TkvsCtrlState State, bool RightToLeft) {
  const String text = Caption();
  const bool image = HasImage();
  TRect c = FCaptionRect;
  if (FShowCheckBox) {
    // The check glyph is 18 pixels wide at the caption's leading edge, the right edge for
    // right-to-left, and the text area shifts past it. The width budget reserved 20 pixels for it.
    TRect glyph(c.Left, c.Top + 2, c.Left + 18, c.Bottom);
    if (RightToLeft) glyph = TRect(c.Right - 18, c.Top + 2, c.Right, c.Bottom);
    DrawCheckBox(ACanvas, glyph, State, FChecked ? 1 : 0);
    if (RightToLeft) c.Right -= 18;
    else c.Left += 18;
  }
  ACanvas->Brush()->SetStyle(bsClear);
  const TkvGlowEffect& glow = *FGlowEffect;
  // Right-to-left puts the image after the text.
  const int layout = RightToLeft ? kGlyphRight : kGlyphLeft;
  if (glow.Enabled()) {
    if (!image) {
      // The text starts far enough in for its glow (which the width allows for) to stay
      // inside the caption, off the check glyph and the frame's line.
      if (RightToLeft) c.Right -= glow.GlowSize() + glow.Offset();
      else c.Left += std::max(glow.GlowSize() - glow.Offset(), 0);
      DrawTextWithGlow(ACanvas, c, text, DT_SINGLELINE | DT_VCENTER, glow.Offset(), glow.Color(), glow.GlowSize(),
                       glow.Intensive(), glow.AlphaValue(), RightToLeft);
    } else {
      DrawImageAndTextGlow(ACanvas, c, 0, glow.GlowSize() + 4, layout, text, FImageIndex, FImages,
                           State == kvsNormal, false, clNone, glow.Offset(), glow.Color(), glow.GlowSize(),
                           glow.Intensive(), glow.AlphaValue(), FImageGlow, false, RightToLeft);
    }
  } else if (!image) {
    DrawSingleLineText(ACanvas, text, c, RightToLeft);
  } else {
    DrawImageAndText(ACanvas, c, 0, 4, layout, text, FImageIndex, FImages, State == kvsNormal, false, clNone, false,
                     RightToLeft);
  }
}

// ---- TkvLabel ----

TkvLabel::TkvLabel(TComponent* AOwner) : TkvCustomControl(AOwner), FGlowEffect(std::make_unique<TkvGlowEffect>()) {
  // Without csAcceptsControls the label cannot host child controls.
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable};
  FGlowEffect->SetColor(clBtnShadow);
  FGlowEffect->OnChange = TNotifyEvent(this, &TkvLabel::GlowChanged);
  SetBounds(0, 0, 65, 17);
  // The field is set directly, so no sizing happens during construction.
  FAutoSize = true;
}

TkvLabel::~TkvLabel() = default;

String TkvLabel::GetLabelText() const { return Caption(); }

int TkvLabel::GlowExtent() const {
  // The glow takes its size on both sides plus the offset. For example, GlowSize 4 and Offset 2
  // reserve 10 pixels.
  return FGlowEffect->Enabled() ? 2 * FGlowEffect->GlowSize() + FGlowEffect->Offset() : 0;
}

unsigned TkvLabel::TextFlags() const {
  unsigned f = DT_EXPANDTABS | AlignmentFlag(FAlignment);
  if (FWordWrap) f |= DT_WORDBREAK;
  // Without accelerator display, "&" is drawn literally rather than underlining the next
  // character.
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  return f;
}

void TkvLabel::DoDrawText(TCanvas* ACanvas, TRect& Rect, unsigned Flags) {
  String text = GetLabelText();
  // When measuring, empty text or a lone accelerator sign is measured as a trailing space, so the
  // label keeps the height of one line.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  // The bidirectional flags are applied here, so callers pass plain flags.
  Flags = DrawTextBiDiModeFlags(Flags);
  ACanvas->TextRect(Rect, text, Flags);
}

void TkvLabel::AdjustSize() { AdjustBounds(); }

void TkvLabel::AdjustBounds() {
  // No sizing happens while loading (Loaded does it afterwards), while destroying, or with
  // AutoSize off.
  if (IsLoading(this) || IsDestroying(this) || !AutoSize()) return;
  // For top, bottom and client alignment the parent sets the size.
  if (Align() == alTop || Align() == alBottom || Align() == alClient) return;
  TCanvas* c = MeasureCanvas(this);
  const int extra = GlowExtent();
  // Measured in the width left to the text, so that a wrapped text with a glow keeps its size.
  TRect r(0, 0, std::max(Width() - extra, 0), std::max(Height() - extra, 0));
  DoDrawText(c, r, DT_CALCRECT | DT_EXPANDTABS | (FWordWrap ? unsigned(DT_WORDBREAK) : 0u));
  // For example, text measured at 40x15 with a glow extent of 10 gives a 50x25 label.
  const int w = r.Right + extra, h = r.Bottom + extra;
  TAlignment align = FAlignment;
  // In right-to-left mode left and right justification swap before choosing which edge to keep.
  if (UseRightToLeftAlignment()) {
    if (align == taLeftJustify) align = taRightJustify;
    else if (align == taRightJustify) align = taLeftJustify;
  }
  // A right-justified label keeps its right edge.
  const int x = align == taRightJustify ? Left() + Width() - w : Left();
  // For example, Left 100 and Width 65 shrinking to 50 gives x 115, so the right edge stays at
  // 165.
  SetBounds(x, Top(), w, h);
}

void TkvLabel::Loaded() {
  inherited::Loaded();
  // This runs the sizing that AdjustBounds skipped while loading.
  AdjustBounds();
}

void TkvLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  // The free notification lets Notification clear FFocusControl when that control is destroyed.
  if (Value) Value->FreeNotification(this);
}

void TkvLabel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TkvLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RePaintControl();
}

void TkvLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  RePaintControl();
}

void TkvLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  RePaintControl();
}

void TkvLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  // "&&" and an accelerator's "&" measure differently with and without prefixes.
  AdjustBounds();
  RePaintControl();
}

void TkvLabel::GlowChanged(TObject*) {
  if (IsLoading(this)) return;
  AdjustBounds();
  RePaintControl();
}

void TkvLabel::CMDialogChar(TMessage& Message) {
  inherited::CMDialogChar(Message);
  // The label acts only if the base handling left the key unhandled, a focus control is set, the
  // label is enabled, accelerators are shown, the key matches the caption and the target can take
  // focus.
  if (Message.Result == 0 && FFocusControl && Enabled() && FShowAccelChar &&
      IsAccel(static_cast<char32_t>(Message.WParam), Caption()) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

TRect TkvLabel::TextArea(TCanvas* ACanvas) {
  const TkvGlowEffect& glow = *FGlowEffect;
  const int G = glow.Enabled() ? glow.GlowSize() : 0, O = glow.Enabled() ? glow.Offset() : 0;
  // The left and top are inset by G-O (never negative), and the right and bottom by G+O. For
  // example, G 4 and O 2 on a 65x17 label give (2,2,59,11).
  TRect r(std::max(G - O, 0), std::max(G - O, 0), Width() - G - O, Height() - G - O);
  if (FLayout != tlTop) {
    // The text block moves down within the label: to the middle or to the bottom.
    TRect calc(0, 0, r.Width(), 0);
    DoDrawText(ACanvas, calc, TextFlags() | DT_CALCRECT);
    // The height is measured at the area's width. Center layout halves the spare space, and text
    // taller than the area gets a negative gap that is clamped, so it starts at the top.
    int dy = r.Height() - calc.Height();
    if (FLayout == tlCenter) dy /= 2;
    r.Top += std::max(dy, 0);
  }
  return r;
}

// Returns the text's bounds within TextArea, measured on the measuring canvas. For example, a
// 57-pixel area starting at 2 with 20-pixel centred text gives a left edge of 2+37/2 = 20, so the
// text spans 20..40.
TRect TkvLabel::TextRect() {
  TCanvas* c = MeasureCanvas(this);
  const TRect area = TextArea(c);
  TRect calc(0, 0, area.Width(), 0);
  const unsigned flags = TextFlags();
  DoDrawText(c, calc, flags | DT_CALCRECT);
  const unsigned placed = DrawTextBiDiModeFlags(flags);
  int left = area.Left;
  // The placement is read from the flags after bidirectional mapping, so a right-justified label
  // in right-to-left mode is placed at the left.
  if (placed & DT_CENTER) left = area.Left + (area.Width() - calc.Width()) / 2;
  else if (placed & DT_RIGHT) left = area.Right - calc.Width();
  return TRect(left, area.Top, left + calc.Width(), area.Top + calc.Height());
}

void TkvLabel::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  TakeCaptionFont(ACanvas, this, ACtrlState, GetCheckBoxTextColor(ACtrlState));
  ACanvas->Brush()->SetStyle(bsClear);
  const TkvGlowEffect& glow = *FGlowEffect;
  const unsigned flags = TextFlags();
  TRect r = TextArea(ACanvas);
  if (glow.Enabled()) {
    // The reading-direction adjustment is made once, here, not again by the glow renderer.
    DrawTextWithGlow(ACanvas, r, GetLabelText(), DrawTextBiDiModeFlags(flags), glow.Offset(), glow.Color(),
                     glow.GlowSize(), glow.Intensive(), glow.AlphaValue(), false);
  } else {
    // DoDrawText applies the bidirectional flags itself, so the plain flags are passed.
    DoDrawText(ACanvas, r, flags);
  }
}

}  // namespace kalvora
