#pragma once
// The framework's colour lists: a list box (TCustomColorListBox, TColorListBox) and a combo box
// (TCustomColorBox, TColorBox) whose items are colours with their names, drawn as a swatch and
// the name. Which colours are listed is the Style set (the C++ side calls it ColorStyle, since
// the list and combo bases have a Style of their own; descriptions write it as "Style"):
// the sixteen standard colours, the four extended ones, the system colours, and the "None" and
// "Default" markers, named "clRed" or, with cbPrettyNames, "Red".
//
// Each item carries its colour as its object, so it travels with the item through sorting and
// new windows. The lists are made again whenever the settings change and are never stored in
// form descriptions.
#include "platform/widgets/combobox.h"
#include "platform/widgets/listbox.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TColorBoxStyleFlag, cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbIncludeDefault,
        cbPrettyNames)
using TColorBoxStyle = TSet<TColorBoxStyleFlag>;

namespace kvwgt {
// The colour an item of a colour list carries, and the object that carries it.
TColor ItemColor(const TStrings* Items, int Index);
// The first item of the colour, or -1.
int FindItemColor(const TStrings* Items, TColor Color);
// Fills Items with the colours the style names.
void FillColorItems(TStrings* Items, TColorBoxStyle Style, TColor NoneColor, TColor DefaultColor);
// The framework's own look of a colour item: a swatch one pixel in, framed, and the name.
void DrawColorItem(TCanvas* Canvas, const TRect& Rect, TColor Color, const String& Name);
}  // namespace kvwgt

namespace kvwgt {
// What both colour lists keep: which colours they list and the colours of the two markers. The
// items are made again after every change.
template <class Base>
class TColorItemsControl : public Base {
public:
  explicit TColorItemsControl(TComponent* AOwner);

  TColorBoxStyle ColorStyle() const { return FColorStyle; }
  void SetColorStyle(TColorBoxStyle Value);
  TColor NoneColorColor() const { return FNoneColor; }
  void SetNoneColorColor(TColor Value);
  TColor DefaultColorColor() const { return FDefaultColor; }
  void SetDefaultColorColor(TColor Value);
  // The colour of an item and its name; EListError outside the items.
  TColor Colors(int Index) const { return ItemColor(this->Items(), Index); }
  String ColorNames(int Index) const { return this->Items()->Strings(Index); }
  bool IsItemsStored() const { return false; }

protected:
  // The colour of the selected item (clBlack when none); a colour that is not listed selects
  // nothing.
  TColor SelectedColor() const;
  void SelectColor(TColor Value) { this->SetItemIndex(FindItemColor(this->Items(), Value)); }

private:
  void Populate();
  TColorBoxStyle FColorStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FNoneColor = clBlack, FDefaultColor = clBlack;
};
extern template class TColorItemsControl<TCustomListBox>;
extern template class TColorItemsControl<TCustomComboBox>;
}  // namespace kvwgt

class TCustomColorListBox : public kvwgt::TColorItemsControl<TCustomListBox> {
  KV_CLASS(TCustomColorListBox, kvwgt::TColorItemsControl<TCustomListBox>)
public:
  explicit TCustomColorListBox(TComponent* AOwner) : kvwgt::TColorItemsControl<TCustomListBox>(AOwner) {}
  using TCustomListBox::Selected;
  using TCustomListBox::SetSelected;
  TColor Selected() const { return SelectedColor(); }
  void SetSelected(TColor Value) { SelectColor(Value); }

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
};

class TColorListBox : public TCustomColorListBox {
  KV_CLASS(TColorListBox, TCustomColorListBox)
public:
  explicit TColorListBox(TComponent* AOwner) : TCustomColorListBox(AOwner) {}
};

class TCustomColorBox : public kvwgt::TColorItemsControl<TCustomComboBox> {
  KV_CLASS(TCustomColorBox, kvwgt::TColorItemsControl<TCustomComboBox>)
public:
  explicit TCustomColorBox(TComponent* AOwner) : kvwgt::TColorItemsControl<TCustomComboBox>(AOwner) {}
  TColor Selected() const { return SelectedColor(); }
  void SetSelected(TColor Value) { SelectColor(Value); }

protected:
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
};

class TColorBox : public TCustomColorBox {
  KV_CLASS(TColorBox, TCustomColorBox)
public:
  explicit TColorBox(TComponent* AOwner) : TCustomColorBox(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
