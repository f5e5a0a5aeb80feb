#pragma once
// Styled combo boxes: the framework's combo box, colour box and extended combo box with the
// library's item look (TkvCustomComboBox / TkvComboBox, TkvColorBox, TkvCustomComboBoxEx /
// TkvComboBoxEx).
//
// TkvCustomComboBox adds CBS_OWNERDRAWVARIABLE to whatever its Style asks for, so every item and
// the face are measured (ItemHeight, then the framework's MeasureItem and OnMeasureItem) and
// drawn by the control with the shared item look of kvListBoxes.h. In the csDropDown style the
// item height follows the font (the height of "Wq" plus 2) whenever the style is set or the font
// changes.
//
// Under a custom style the closed controls are painted by the combo style hooks
// (kvComboBoxHooks.h).
#include "kv/kvControls/kvListBoxes.h"
#include "platform/widgets/comboboxex.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TkvCustomComboBox : public TkvItemControl<TCustomComboBox> {
  KV_CLASS(TkvCustomComboBox, TkvItemControl<TCustomComboBox>)
public:
  explicit TkvCustomComboBox(TComponent* AOwner) : TkvItemControl<TCustomComboBox>(AOwner) {}

  // The height of the items and of the face; a change makes the window again.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TComboBoxStyle Style() const { return inherited::Style(); }
  void SetStyle(TComboBoxStyle Value);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CNDrawItem(TMessage& Message) override;
  void CNMeasureItem(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

private:
  // csDropDown: the item height the font asks for.
  void FitItemHeightToFont();
  int FItemHeight = 16;
};

// Registers what the styled combo boxes publish of their look (Style aside).
template <class C>
void RegisterComboLook(TClassRegistrar<C>& r) {
  r.Prop("WordBreak", &C::WordBreak, &C::SetWordBreak, false);
  r.Prop("TitleDivider", &C::TitleDivider, &C::SetTitleDivider);
  r.Prop("SelectionStyle", &C::SelectionStyle, &C::SetSelectionStyle, kvstStyled);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
  r.Prop("ItemHeight", &C::ItemHeight, &C::SetItemHeight, 16);
  r.Event("OnDrawItem", &C::OnDrawItem);
  r.Event("OnGetDrawItemParams", &C::OnGetDrawItemParams);
}

class TkvComboBox : public TkvCustomComboBox {
  KV_CLASS(TkvComboBox, TkvCustomComboBox)
public:
  explicit TkvComboBox(TComponent* AOwner) : TkvCustomComboBox(AOwner) {}
};

class TkvColorBox : public TColorBox {
  KV_CLASS(TkvColorBox, TColorBox)
public:
  explicit TkvColorBox(TComponent* AOwner) : TColorBox(AOwner) {}

  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);

protected:
  void CNDrawItem(TMessage& Message) override;

private:
  TkvSelectionStyle FSelectionStyle = kvstStyled;
};

class TkvCustomComboBoxEx : public TCustomComboBoxEx {
  KV_CLASS(TkvCustomComboBoxEx, TCustomComboBoxEx)
public:
  explicit TkvCustomComboBoxEx(TComponent* AOwner) : TCustomComboBoxEx(AOwner) {}

  // How the style hook draws the selected item under a custom style.
  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);

private:
  TkvSelectionStyle FSelectionStyle = kvstStyled;
};

class TkvComboBoxEx : public TkvCustomComboBoxEx {
  KV_CLASS(TkvComboBoxEx, TkvCustomComboBoxEx)
public:
  explicit TkvComboBoxEx(TComponent* AOwner) : TkvCustomComboBoxEx(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
