/*
 * Defines the published properties of the styled combo boxes and implements their owner drawing.
 * Each TkvCustomComboBox window is created as owner-draw variable, so every item's height is
 * requested through CNMeasureItem and every item is drawn through CNDrawItem. CNDrawItem passes
 * each item to DrawComboBoxItem, which calls back into the control's own content drawing.
 * TkvColorBox draws a colour swatch and name as content. The selection-style setters repaint both
 * the face and any open list.
 */
#include "kv/kvControls/kvComboBoxes.h"

#include "kv/kvControls/kvCustomControl.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomComboBox) {}

KV_IMPLEMENT_CLASS(TkvComboBox) {
  r.Prop("Style", &TkvComboBox::Style, &TkvComboBox::SetStyle, csDropDown);
  RegisterComboLook(r);
}

KV_IMPLEMENT_CLASS(TkvColorBox) {
  r.Prop("SelectionStyle", &TkvColorBox::SelectionStyle, &TkvColorBox::SetSelectionStyle, kvstStyled);
}

KV_IMPLEMENT_CLASS(TkvCustomComboBoxEx) {}

KV_IMPLEMENT_CLASS(TkvComboBoxEx) {
  r.Prop("SelectionStyle", &TkvComboBoxEx::SelectionStyle, &TkvComboBoxEx::SetSelectionStyle, kvstStyled);
}

// ---- TkvCustomComboBox ----------------------------------------------------------------------------

void TkvCustomComboBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Every item and the face are measured and drawn here, whatever the style.
  Params.Style |= CBS_OWNERDRAWVARIABLE;
}

void TkvCustomComboBox::SetItemHeight(int Value) {
  // Zero, negative and unchanged heights are ignored, so the window is never recreated without a
  // change.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  const bool ownerDrawn = Style() == csOwnerDrawFixed || Style() == csOwnerDrawVariable;
  // The framework keeps its own value too (it makes the window again for its owner-drawn styles).
  inherited::SetItemHeight(Value);
  // Styles that are not owner-drawn, such as csDropDown, would not get the new height from the
  // framework, so the window is rebuilt here.
  if (!ownerDrawn) RecreateWnd();
}

void TkvCustomComboBox::SetStyle(TComboBoxStyle Value) {
  inherited::SetStyle(Value);
  // Only csDropDown follows the font; the other styles keep the height they were given.
  if (Style() == csDropDown) FitItemHeightToFont();
}

// The height is the text height of "Wq" plus a 2-pixel margin, so a text height of 13 gives items
// 15 pixels high.
void TkvCustomComboBox::FitItemHeightToFont() { SetItemHeight(MeasureCanvas(this)->TextHeight("Wq") + 2); }

void TkvCustomComboBox::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  if (Style() == csDropDown) FitItemHeightToFont();
}

void TkvCustomComboBox::CNMeasureItem(TMessage& Message) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mi) return;
  int h = FItemHeight;
  MeasureItem(static_cast<int>(mi->itemID), h);
  // The item starts at FItemHeight, MeasureItem may change it, and the result is clamped to at
  // least 1 pixel.
  mi->itemHeight = static_cast<UINT>(std::max(h, 1));
  Message.Result = 1;
}

void TkvCustomComboBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  Message.Result = 1;
  DrawComboBoxItem(this, Canvas(), *dis, SelectionStyle(), DroppedDown(),
                   [this](TCanvas* c, const TRect& r, TOwnerDrawState s, int i) { DrawContent(c, r, s, i); });
}

// ---- TkvColorBox -------------------------------------------------------------------------------------

void TkvColorBox::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
  // The list window is repainted too, but only while it exists.
  if (HWND list = ListHandle()) InvalidateRect(list, nullptr, false);
}

void TkvColorBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  Message.Result = 1;
  DrawComboBoxItem(this, Canvas(), *dis, FSelectionStyle, DroppedDown(), [this](TCanvas* c, const TRect& r, TOwnerDrawState, int i) {
    // Indexes at or beyond Count() draw no swatch.
    if (i < Count()) DrawColorSwatchContent(c, r, Colors(i), ColorNames(i), UseRightToLeftAlignment());
  });
}

// ---- TkvCustomComboBoxEx ---------------------------------------------------------------------------

void TkvCustomComboBoxEx::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
  if (HWND list = ListHandle()) InvalidateRect(list, nullptr, false);
}

}  // namespace kalvora
