#include "platform/widgets/colorlists.h"

#include <cstdint>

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
  r.Stored("Items", &C::IsItemsStored);
}

constexpr TColorBoxStyle kDefaultColorStyle{cbStandardColors, cbExtendedColors, cbSystemColors};

// The colour rides in the item's object slot: never dereferenced, only read back.
TObject* ColorObject(TColor Color) {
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
  CheckListIndex(Index, Items->Count());
  return static_cast<TColor>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Items->Objects(Index))));
}

int kvwgt::FindItemColor(const TStrings* Items, TColor Color) {
  return Items->IndexOfObject(ColorObject(Color));
}

void kvwgt::FillColorItems(TStrings* Items, TColorBoxStyle Style, TColor NoneColor, TColor DefaultColor) {
  bool pretty = Style.Contains(cbPrettyNames);
  Items->BeginUpdate();
  Items->Clear();
  auto add = [&](const TNamedColor& c) {
    Items->AddObject(pretty ? String(c.Pretty) : String(ColorToString(c.Color)), ColorObject(c.Color));
  };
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
  int h = std::max(0, Rect.Height() - 4);
  TRect swatch(Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + h, Rect.Top + 2 + h);
  TColor saved = Canvas->Brush()->Color();
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(swatch);
  Canvas->Brush()->SetColor(clBlack);
  Canvas->FrameRect(swatch);
  Canvas->Brush()->SetColor(saved);
  TRect t(swatch.Right + 4, Rect.Top, Rect.Right, Rect.Bottom);
  String text = Name;
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(t, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---- the colour list box --------------------------------------------------------------------------

TCustomColorListBox::TCustomColorListBox(TComponent* AOwner) : TCustomListBox(AOwner), FColorStyle(kDefaultColorStyle) {
  SetStyle(lbOwnerDrawFixed);
  Populate();
}

void TCustomColorListBox::Populate() {
  TColor keep = Selected();
  bool had = ItemIndex() >= 0;
  kvwgt::FillColorItems(Items(), FColorStyle, FNoneColor, FDefaultColor);
  if (had) SetSelected(keep);
}

void TCustomColorListBox::SetColorStyle(TColorBoxStyle Value) {
  if (FColorStyle == Value) return;
  FColorStyle = Value;
  Populate();
}

void TCustomColorListBox::SetNoneColorColor(TColor Value) {
  if (FNoneColor == Value) return;
  FNoneColor = Value;
  if (FColorStyle.Contains(cbIncludeNone)) Populate();
}

void TCustomColorListBox::SetDefaultColorColor(TColor Value) {
  if (FDefaultColor == Value) return;
  FDefaultColor = Value;
  if (FColorStyle.Contains(cbIncludeDefault)) Populate();
}

TColor TCustomColorListBox::Colors(int Index) const { return kvwgt::ItemColor(Items(), Index); }

String TCustomColorListBox::ColorNames(int Index) const { return Items()->Strings(Index); }

TColor TCustomColorListBox::Selected() const {
  int i = ItemIndex();
  return i >= 0 && i < Count() ? Colors(i) : clBlack;
}

void TCustomColorListBox::SetSelected(TColor Value) { SetItemIndex(kvwgt::FindItemColor(Items(), Value)); }

void TCustomColorListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  kvwgt::DrawColorItem(Canvas(), Rect, Colors(Index), Items()->Strings(Index));
}

// ---- the colour combo box ---------------------------------------------------------------------------

TCustomColorBox::TCustomColorBox(TComponent* AOwner) : TCustomComboBox(AOwner), FColorStyle(kDefaultColorStyle) {
  SetStyle(csOwnerDrawFixed);
  Populate();
}

void TCustomColorBox::Populate() {
  TColor keep = Selected();
  bool had = ItemIndex() >= 0;
  kvwgt::FillColorItems(Items(), FColorStyle, FNoneColor, FDefaultColor);
  if (had) SetSelected(keep);
}

void TCustomColorBox::SetColorStyle(TColorBoxStyle Value) {
  if (FColorStyle == Value) return;
  FColorStyle = Value;
  Populate();
}

void TCustomColorBox::SetNoneColorColor(TColor Value) {
  if (FNoneColor == Value) return;
  FNoneColor = Value;
  if (FColorStyle.Contains(cbIncludeNone)) Populate();
}

void TCustomColorBox::SetDefaultColorColor(TColor Value) {
  if (FDefaultColor == Value) return;
  FDefaultColor = Value;
  if (FColorStyle.Contains(cbIncludeDefault)) Populate();
}

TColor TCustomColorBox::Colors(int Index) const { return kvwgt::ItemColor(Items(), Index); }

String TCustomColorBox::ColorNames(int Index) const { return Items()->Strings(Index); }

TColor TCustomColorBox::Selected() const {
  int i = ItemIndex();
  return i >= 0 && i < Count() ? Colors(i) : clBlack;
}

void TCustomColorBox::SetSelected(TColor Value) { SetItemIndex(kvwgt::FindItemColor(Items(), Value)); }

void TCustomColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem || Index < 0 || Index >= Count()) {
    inherited::DrawItem(Index, Rect, State);
    return;
  }
  kvwgt::DrawColorItem(Canvas(), Rect, Colors(Index), Items()->Strings(Index));
}

}  // namespace kalvora
