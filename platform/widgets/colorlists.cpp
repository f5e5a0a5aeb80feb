/*
 * Builds a colour list box and a colour combo box from one template, TColorItemsControl, that
 * fills Items with named colours from three fixed tables and two optional markers. Each colour is
 * kept in its item's object pointer. ItemColor reads the colour back and FindItemColor searches
 * for it. Any change to the style or to an included marker's colour rebuilds the items through
 * Populate, which reselects the colour that was selected before. Both controls' DrawItem paints a
 * swatch and the name via DrawColorItem unless OnDrawItem is assigned.
 */
#include "platform/widgets/colorlists.h"

#include <cstdint>
#include <type_traits>

#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/widgets/internal.h"

namespace kalvora {

namespace {
template <class C>
void RegisterColorList(TClassRegistrar<C>& r) {
  r.Prop("Style", &C::ColorStyle, &C::SetColorStyle,
         TColorBoxStyle{cbStandardColors, cbExtendedColors, cbSystemColors});
  r.Color("NoneColorColor", &C::NoneColorColor, &C::SetNoneColorColor, clBlack);
  r.Color("DefaultColorColor", &C::DefaultColorColor, &C::SetDefaultColorColor, clBlack);
  // Items are not stored, because Style rebuilds them.
  r.Stored("Items", &C::IsItemsStored);
}

// The colour rides in the item's object slot: never dereferenced, only read back.
TObject* ColorObject(TColor Color) {
  // The colour goes through uint32_t before uintptr_t, so its 32 bits are zero-extended into the
  // pointer, and ItemColor's reverse casts give back the same value.
  return reinterpret_cast<TObject*>(static_cast<uintptr_t>(static_cast<uint32_t>(Color)));
}

struct TNamedColor {
  TColor Color;
  const char* Pretty;
};

const TNamedColor kStandard[] = {
    {clBlack, "Black"}, {clMaroon, "Maroon"}, {clGreen, "Green"},   {clOlive, "Olive"},
    {clNavy, "Navy"},   {clPurple, "Purple"}, {clTeal, "Teal"},     {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},     {clLime, "Lime"},     {clYellow, "Yellow"},
    {clBlue, "Blue"},   {clFuchsia, "Fuchsia"}, {clAqua, "Aqua"},   {clWhite, "White"}};
const TNamedColor kExtended[] = {
    {clMoneyGreen, "Money Green"}, {clSkyBlue, "Sky Blue"}, {clCream, "Cream"}, {clMedGray, "Medium Gray"}};
const TNamedColor kSystem[] = {
    {clScrollBar, "Scroll Bar"}, {clBackground, "Background"}, {clActiveCaption, "Active Caption"},
    {clInactiveCaption, "Inactive Caption"}, {clMenu, "Menu"}, {clWindow, "Window"},
    {clWindowFrame, "Window Frame"}, {clMenuText, "Menu Text"}, {clWindowText, "Window Text"},
    {clCaptionText, "Caption Text"}, {clActiveBorder, "Active Border"}, {clInactiveBorder, "Inactive Border"},
    {clAppWorkSpace, "Application Workspace"}, {clHighlight, "Highlight"}, {clHighlightText, "Highlight Text"},
    {clBtnFace, "Button Face"}, {clBtnShadow, "Button Shadow"}, {clGrayText, "Gray Text"},
    {clBtnText, "Button Text"}, {clInactiveCaptionText, "Inactive Caption Text"},
    {clBtnHighlight, "Button Highlight"}, {cl3DDkShadow, "3D Dark Shadow"}, {cl3DLight, "3D Light"},
    {clInfoText, "Info Text"}, {clInfoBk, "Info Background"}, {clHotLight, "Hot Light"},
    {clGradientActiveCaption, "Gradient Active Caption"}, {clGradientInactiveCaption, "Gradient Inactive Caption"},
    {clMenuHighlight, "Menu Highlight"}, {clMenuBar, "Menu Bar"}};
}  // namespace

KV_IMPLEMENT_CLASS(TCustomColorListBox) { RegisterColorList(r); }
KV_IMPLEMENT_CLASS(TColorListBox) {}
KV_IMPLEMENT_CLASS(TCustomColorBox) { RegisterColorList(r); }
KV_IMPLEMENT_CLASS(TColorBox) {}

// ---- shared -------------------------------------------------------------------------------------

TColor kvwgt::ItemColor(const TStrings* Items, int Index) {
  // CheckListIndex raises for an index outside the items before the object is read.
  CheckListIndex(Index, Items->Count());
  return static_cast<TColor>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Items->Objects(Index))));
}

int kvwgt::FindItemColor(const TStrings* Items, TColor Color) {
  // Several items can carry the same colour, and then the first one wins; for example, with the
  // default None colour clBlack and the standard colours listed, clBlack finds the "None" item,
  // not "Black".
  return Items->IndexOfObject(ColorObject(Color));
}

void kvwgt::FillColorItems(TStrings* Items, TColorBoxStyle Style, TColor NoneColor, TColor DefaultColor) {
  bool pretty = Style.Contains(cbPrettyNames);
  // Clearing and refilling are bracketed by BeginUpdate/EndUpdate.
  Items->BeginUpdate();
  Items->Clear();
  auto add = [&](const TNamedColor& c) {
    Items->AddObject(pretty ? String(c.Pretty) : String(ColorToString(c.Color)), ColorObject(c.Color));
  };
  // The order is None, Default, standard, extended, system; the markers carry the colours passed
  // in and take fixed names, not ColorToString.
  if (Style.Contains(cbIncludeNone)) Items->AddObject(pretty ? "None" : "clNone", ColorObject(NoneColor));
  if (Style.Contains(cbIncludeDefault)) Items->AddObject(pretty ? "Default" : "clDefault", ColorObject(DefaultColor));
  if (Style.Contains(cbStandardColors))
    for (const TNamedColor& c : kStandard) add(c);
  if (Style.Contains(cbExtendedColors))
    for (const TNamedColor& c : kExtended) add(c);
  if (Style.Contains(cbSystemColors))
    for (const TNamedColor& c : kSystem) add(c);
  Items->EndUpdate();
}

void kvwgt::DrawColorItem(TCanvas* Canvas, const TRect& Rect, TColor Color, const String& Name) {
  Canvas->FillRect(Rect);
  // The swatch is a square of side equal to the row height minus 4, 2 pixels in from the left and
  // top; for example, a 16-pixel row gives a 12×12 swatch at (Left+2, Top+2). It is clamped at 0
  // for rows under 4 pixels.
  int h = std::max(0, Rect.Height() - 4);
  TRect swatch(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + h, Rect.Top + 2 + h);
  // The swatch is framed in black with the brush, and then the caller's brush colour is put back.
  TColor saved = Canvas->Brush()->Color();
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(swatch);
  Canvas->Brush()->SetColor(clBlack);
  Canvas->FrameRect(swatch);
  Canvas->Brush()->SetColor(saved);
  // The text starts 4 pixels right of the swatch.
  TRect t(swatch.Right + 4, Rect.Top, Rect.Right, Rect.Bottom);
  String text = Name;
  // bsClear lets the filled row background show behind the text; the brush is then set back to
  // solid.
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(t, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- both colour lists ----------------------------------------------------------------------------

template <class Base>
kvwgt::TColorItemsControl<Base>::TColorItemsControl(TComponent* AOwner) : Base(AOwner) {
  // The list box and combo box bases take different style values, so if constexpr picks the fixed
  // owner-draw style of the base in use. Populate fills the items at once.
  if constexpr (std::is_base_of_v<TCustomListBox, Base>) this->SetStyle(lbOwnerDrawFixed);
  else this->SetStyle(csOwnerDrawFixed);
  Populate();
}

template <class Base>
void kvwgt::TColorItemsControl<Base>::Populate() {
  // SelectedColor gives clBlack when nothing is selected, so the flag keeps an empty selection
  // from turning into "Black". If the kept colour is no longer listed, FindItemColor gives -1 and
  // the selection clears.
  const bool had = this->ItemIndex() >= 0;
  const TColor keep = SelectedColor();
  FillColorItems(this->Items(), FColorStyle, FNoneColor, FDefaultColor);
  if (had) SelectColor(keep);
}

template <class Base>
void kvwgt::TColorItemsControl<Base>::SetColorStyle(TColorBoxStyle Value) {
  if (FColorStyle == Value) return;
  FColorStyle = Value;
  Populate();
}

template <class Base>
void kvwgt::TColorItemsControl<Base>::SetNoneColorColor(TColor Value) {
  if (FNoneColor == Value) return;
  FNoneColor = Value;
  // The items are rebuilt only when the None marker is listed; otherwise the new colour waits for
  // a later Populate.
  if (FColorStyle.Contains(cbIncludeNone)) Populate();
}

template <class Base>
void kvwgt::TColorItemsControl<Base>::SetDefaultColorColor(TColor Value) {
  if (FDefaultColor == Value) return;
  FDefaultColor = Value;
  if (FColorStyle.Contains(cbIncludeDefault)) Populate();
}

template <class Base>
TColor kvwgt::TColorItemsControl<Base>::SelectedColor() const {
  const int i = this->ItemIndex();
  // The range check is needed because Colors raises outside the items.
  return i >= 0 && i < this->Count() ? Colors(i) : clBlack;
}

// These explicit instantiations match the extern template declarations, so the template's members
// are compiled once for both bases.
template class kvwgt::TColorItemsControl<TCustomListBox>;
template class kvwgt::TColorItemsControl<TCustomComboBox>;

void TCustomColorListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // An assigned OnDrawItem takes over drawing entirely.
  if (OnDrawItem) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  kvwgt::DrawColorItem(Canvas(), Rect, Colors(Index), ColorNames(Index));
}

void TCustomColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // An index outside the items, such as -1 for an empty face, also goes to the base.
  if (OnDrawItem || Index < 0 || Index >= Count()) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  kvwgt::DrawColorItem(Canvas(), Rect, Colors(Index), ColorNames(Index));
}

}  // namespace kalvora
