/*
 * Builds the button page from the STANDARDUNIT1 form description and maps its options onto
 * kvButton1. For animation it also reaches four other button-based controls. The drop-down menu
 * and gallery menu check boxes uncheck each other, and each attaches its menu when checked and
 * passes null when unchecked.
 */
#include "app/StandardUnit1.h"

#include "app/DemoUnits.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TStandardFrame1) {
  using C = TStandardFrame1;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvButton1", &C::kvButton1);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Field("kvCheckBox4", &C::kvCheckBox4);
  r.Field("kvCheckBox5", &C::kvCheckBox5);
  r.Field("kvCheckBox8", &C::kvCheckBox8);
  r.Field("kvButton3", &C::kvButton3);
  r.Field("kvButton2", &C::kvButton2);
  r.Field("kvColorButton1", &C::kvColorButton1);
  r.Field("kvColorButton2", &C::kvColorButton2);
  r.Field("kvCheckBox6", &C::kvCheckBox6);
  r.Field("kvCheckBox7", &C::kvCheckBox7);
  r.Field("kvRadioButton1", &C::kvRadioButton1);
  r.Field("kvRadioButton2", &C::kvRadioButton2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("PopupMenu1", &C::PopupMenu1);
  r.Field("kvGalleryMenu1", &C::kvGalleryMenu1);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
  r.Method("kvCheckBox4Click", &C::kvCheckBox4Click);
  r.Method("kvCheckBox5Click", &C::kvCheckBox5Click);
  r.Method("kvCheckBox8Click", &C::kvCheckBox8Click);
}

TStandardFrame1::TStandardFrame1(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("STANDARDUNIT1"));
}

void TStandardFrame1::kvComboBox1Click(TObject*) {
  // Item n becomes style kind n; with nothing picked, or past the enumeration's end, the button
  // keeps its kind.
  SetEnumFromItemIndex(kvComboBox1, kvButton1, &TkvButton::SetStyleKind);
}

void TStandardFrame1::kvCheckBox1Click(TObject*) {
  // The drop-down menu and the gallery menu exclude each other.
  if (kvCheckBox1->Checked()) {
    // The popup menu is attached before the gallery box is unchecked.
    kvButton1->SetDropDownMenu(PopupMenu1);
    kvCheckBox8->SetChecked(false);
  } else {
    kvButton1->SetDropDownMenu(nullptr);
  }
}

void TStandardFrame1::kvCheckBox8Click(TObject*) {
  if (kvCheckBox8->Checked()) {
    kvButton1->SetGalleryMenu(kvGalleryMenu1);
    kvCheckBox1->SetChecked(false);
  } else {
    // Passing null detaches the gallery menu from the button.
    kvButton1->SetGalleryMenu(nullptr);
  }
}

void TStandardFrame1::kvCheckBox2Click(TObject*) { kvButton1->SetSplitButton(kvCheckBox2->Checked()); }

void TStandardFrame1::kvCheckBox3Click(TObject*) {
  // The flag only; it shows at the next hover.
  const bool on = kvCheckBox3->Checked();
  // The check box and the radio button share the TkvCustomButtonControl base with the buttons, so
  // one loop sets all five. kvButton1 through kvButton3, kvCheckBox7 and kvRadioButton2 all get
  // the same flag.
  for (TkvCustomButtonControl* c : std::initializer_list<TkvCustomButtonControl*>{
           kvButton1, kvButton2, kvButton3, kvCheckBox7, kvRadioButton2})
    c->SetAnimation(on);
}

// Glow is switched only on kvButton1.
void TStandardFrame1::kvCheckBox4Click(TObject*) { kvButton1->GlowEffect()->SetEnabled(kvCheckBox4->Checked()); }

// Checked lets kvButton1 take focus; unchecked stops it.
void TStandardFrame1::kvCheckBox5Click(TObject*) { kvButton1->SetCanFocused(kvCheckBox5->Checked()); }

}  // namespace kalvora
