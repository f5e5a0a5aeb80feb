/*
 * Supplies the list and combo box page's behaviour. One check box switches the focus frames of the
 * three plain and check list boxes. One combo box's item index is turned into a selection style
 * and given to all nine list and combo controls, so they always show the same style.
 */
#include "app/StandardUnit4.h"

#include "app/DemoUnits.h"

namespace kalvora {

// The strings must match the names in the form text "STANDARDUNIT4".
KV_IMPLEMENT_CLASS(TStandardFrame4) {
  using C = TStandardFrame4;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvComboBoxEx1", &C::kvComboBoxEx1);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvListBox1", &C::kvListBox1);
  r.Field("kvCheckListBox1", &C::kvCheckListBox1);
  r.Field("kvListBox2", &C::kvListBox2);
  r.Field("kvFontComboBox1", &C::kvFontComboBox1);
  r.Field("kvColorBox1", &C::kvColorBox1);
  r.Field("kvColorListBox1", &C::kvColorListBox1);
  r.Field("kvFontListBox1", &C::kvFontListBox1);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
}

TStandardFrame4::TStandardFrame4(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("STANDARDUNIT4"));
}

void TStandardFrame4::kvCheckBox1Click(TObject*) {
  // The flags only; the frames change at the lists' next repaint.
  const bool on = kvCheckBox1->Checked();
  kvListBox1->SetShowFocusRect(on);
  kvCheckListBox1->SetShowFocusRect(on);
  kvListBox2->SetShowFocusRect(on);
}

void TStandardFrame4::kvComboBox2Click(TObject*) {
  const int i = kvComboBox2->ItemIndex();
  // Nothing selected gives -1, and an index past the enum's last value is also rejected. For
  // example, with 3 styles, i = 3 returns without a change. The size_t cast comes after the
  // negative test, so -1 cannot wrap into a large value.
  if (i < 0 || static_cast<size_t>(i) >= EnumCount<TkvSelectionStyle>()) return;
  const auto style = static_cast<TkvSelectionStyle>(i);
  // Each control gets the same style in turn. A control added to the page only follows the option
  // if it is added to this list.
  kvComboBox1->SetSelectionStyle(style);
  kvListBox1->SetSelectionStyle(style);
  kvCheckListBox1->SetSelectionStyle(style);
  kvListBox2->SetSelectionStyle(style);
  kvComboBoxEx1->SetSelectionStyle(style);
  kvColorListBox1->SetSelectionStyle(style);
  kvColorBox1->SetSelectionStyle(style);
  kvFontListBox1->SetSelectionStyle(style);
  kvFontComboBox1->SetSelectionStyle(style);
}

}  // namespace kalvora
