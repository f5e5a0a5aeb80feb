/*
 * Registers the published properties of TPanel and TPaintBox and paints both. A panel fills its
 * client area with its colour, draws the outer bevel and then the inner bevel inward from the
 * edge, and writes its caption in the rectangle that is left. AdjustClientRect shrinks the
 * children's area by the same bevel widths. Bevel setters go through BevelsChanged, which realigns
 * the children and repaints, while alignment and caption changes only repaint. A paint box draws
 * nothing itself and hands each paint to OnPaint.
 */
#include "platform/controls/extctrls.h"

#include <algorithm>

#include "platform/graphics/text.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TPanel) {
  r.Prop("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, taCenter);
  r.Prop("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone);
  r.Prop("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised);
  r.Prop("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1);
  r.Prop("ShowCaption", &TPanel::ShowCaption, &TPanel::SetShowCaption, true);
  r.Color("Color", &TPanel::Color, &TPanel::SetColor, clBtnFace);
  r.Stored("Color", &TPanel::IsColorStored);
}

KV_IMPLEMENT_CLASS(TPaintBox) { r.Event("OnPaint", &TPaintBox::OnPaint); }

namespace {
// One bevel of Width pixels along the inside of r, which then shrinks by it.
void DrawBevel(TCanvas* c, TRect& r, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  TColor tl = cut == bvLowered ? clBtnShadow : clBtnHighlight;
  TColor br = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  // bvSpace keeps the inset but paints both edges in the face colour, so it shows as blank space.
  if (cut == bvSpace) tl = br = clBtnFace;
  c->Brush()->SetStyle(bsSolid);
  // Each pass draws a frame one pixel wide and shrinks r by one on every side. With width 2 and r
  // = (0,0,100,40), the second frame lies on (1,1,99,39) and r ends as (2,2,98,38).
  for (int i = 0; i < width; ++i) {
    c->Brush()->SetColor(tl);
    c->FillRect(TRect(r.Left, r.Top, r.Right, r.Top + 1));
    c->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
    c->Brush()->SetColor(br);
    c->FillRect(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
    c->FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
    r.Inflate(-1, -1);
  }
}
}  // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks,
                   csReplicatable};
  SetBounds(0, 0, 185, 41);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TPanel::BevelsChanged() {
  // Realign comes first because the bevels change AdjustClientRect, so the children must be placed
  // in the new area before the repaint.
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}
void TPanel::SetBevelInner(TBevelCut Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  BevelsChanged();
}
void TPanel::SetBevelOuter(TBevelCut Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  BevelsChanged();
}
void TPanel::SetBevelWidth(int Value) {
  // Widths below 1 become 1, so a bevel that is not bvNone always takes at least one pixel.
  Value = std::max(Value, 1);
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  BevelsChanged();
}
void TPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TPanel::AdjustClientRect(TRect& Rect) const {
  inherited::AdjustClientRect(Rect);
  // Matches the inset left by Paint's two DrawBevel calls. For example, a raised outer bevel, a
  // lowered inner bevel and width 2 give 4 pixels on each side.
  int inset = (FBevelOuter != bvNone ? FBevelWidth : 0) + (FBevelInner != bvNone ? FBevelWidth : 0);
  Rect.Inflate(-inset, -inset);
}

void TPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  DrawBevel(c, r, FBevelOuter, FBevelWidth);
  DrawBevel(c, r, FBevelInner, FBevelWidth);
  if (!FShowCaption || Caption().empty()) return;
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->Brush()->SetStyle(bsClear);
  unsigned align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  // A 3-pixel horizontal margin keeps left- or right-aligned text off the inner bevel.
  r.Inflate(-3, 0);
  String text = Caption();
  c->TextRect(r, text, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | align));
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

}  // namespace kalvora
