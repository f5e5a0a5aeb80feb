/*
 * Builds the list-box page from the ADVANCEDUNIT1 form description and turns each option control's
 * state into property changes on the page's three showcase controls. The registration block binds
 * the description's field and handler names to members, so the handlers run only on controls the
 * reader has already filled in. Each combo handler passes its ItemIndex through
 * SetEnumFromItemIndex, which ignores -1 and any index past the enumeration's end. Each check-box
 * handler copies its Checked state to one or more controls. The advanced combo box often takes one
 * option twice: once for itself and once for its drop-down list.
 */
#include "app/AdvancedUnit1.h"

#include "app/DemoUnits.h"
#include "app/MainUnit.h"

namespace kalvora {

// The strings are matched against the names in the form description, so renaming a member or
// handler means renaming it in the description too.
KV_IMPLEMENT_CLASS(TAdvancedFrame1) {
  using C = TAdvancedFrame1;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvComboBox3", &C::kvComboBox3);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Field("kvCheckBox4", &C::kvCheckBox4);
  r.Field("kvCheckBox7", &C::kvCheckBox7);
  r.Field("kvCheckBox5", &C::kvCheckBox5);
  r.Field("kvAdvancedListBox1", &C::kvAdvancedListBox1);
  r.Field("kvLabel4", &C::kvLabel4);
  r.Field("kvComboBox4", &C::kvComboBox4);
  r.Field("kvCheckBox6", &C::kvCheckBox6);
  r.Field("kvAdvancedComboBox1", &C::kvAdvancedComboBox1);
  r.Field("kvHorzListBox1", &C::kvHorzListBox1);
  r.Field("kvLabel5", &C::kvLabel5);
  r.Field("kvLabel6", &C::kvLabel6);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
  r.Method("kvComboBox3Click", &C::kvComboBox3Click);
  r.Method("kvComboBox4Click", &C::kvComboBox4Click);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
  r.Method("kvCheckBox4Click", &C::kvCheckBox4Click);
  r.Method("kvCheckBox5Click", &C::kvCheckBox5Click);
  r.Method("kvCheckBox6Click", &C::kvCheckBox6Click);
  r.Method("kvCheckBox7Click", &C::kvCheckBox7Click);
}

TAdvancedFrame1::TAdvancedFrame1(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("ADVANCEDUNIT1"));
}

void TAdvancedFrame1::kvComboBox1Click(TObject*) {
  // Naming T explicitly lets the derived control pointer convert to the class the setter's member
  // pointer names. Without it, T would be deduced from both arguments and could disagree. The same
  // pick, say index 2, becomes value 2 of each control's selection-style enumeration.
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomControl>(kvComboBox1, kvAdvancedListBox1, &TkvAdvancedListBox::SetSelectionStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomControl>(kvComboBox1, kvHorzListBox1, &TkvHorzListBox::SetSelectionStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomCombo>(kvComboBox1, kvAdvancedComboBox1, &TkvAdvancedComboBox::SetSelectionStyle);
  // The combo box takes the same pick a second time for its drop-down list box, through the setter
  // of a different base class.
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomComboBox>(kvComboBox1, kvAdvancedComboBox1, &TkvAdvancedComboBox::SetListBoxSelectionStyle);
}

void TAdvancedFrame1::kvComboBox2Click(TObject*) {
  // T is deduced here because the pointer and the setter name the same class. Only the list box
  // and the combo's list take the header style; the horizontal list box is left alone.
  SetEnumFromItemIndex(kvComboBox2, kvAdvancedListBox1, &TkvAdvancedListBox::SetHeaderStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomComboBox>(kvComboBox2, kvAdvancedComboBox1, &TkvAdvancedComboBox::SetListBoxHeaderStyle);
}

void TAdvancedFrame1::kvComboBox3Click(TObject*) {
  // The background style goes to both list boxes but not to the combo box.
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomControl>(kvComboBox3, kvAdvancedListBox1, &TkvAdvancedListBox::SetBackgroundStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomControl>(kvComboBox3, kvHorzListBox1, &TkvHorzListBox::SetBackgroundStyle);
}

void TAdvancedFrame1::kvComboBox4Click(TObject*) {
  // kvComboBox4 sets only the combo box's kind.
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomCombo>(kvComboBox4, kvAdvancedComboBox1, &TkvAdvancedComboBox::SetStyle);
}

// Check boxes are drawn only in the advanced list box.
void TAdvancedFrame1::kvCheckBox1Click(TObject*) { kvAdvancedListBox1->SetShowCheckBoxes(kvCheckBox1->Checked()); }

void TAdvancedFrame1::kvCheckBox2Click(TObject*) {
  kvAdvancedListBox1->SetShowFocusRect(kvCheckBox2->Checked());
  kvHorzListBox1->SetShowFocusRect(kvCheckBox2->Checked());
}

void TAdvancedFrame1::kvCheckBox3Click(TObject*) { kvAdvancedListBox1->SetAlternateRow(kvCheckBox3->Checked()); }

void TAdvancedFrame1::kvCheckBox4Click(TObject*) {
  // Checked gives a single-line border, unchecked none; the combo box's border is not touched.
  const TkvBorderStyle style = kvCheckBox4->Checked() ? kvbsSingle : kvbsNone;
  kvAdvancedListBox1->SetBorderStyle(style);
  kvHorzListBox1->SetBorderStyle(style);
}

void TAdvancedFrame1::kvCheckBox5Click(TObject*) { kvAdvancedListBox1->SetShowLines(kvCheckBox5->Checked()); }

void TAdvancedFrame1::kvCheckBox6Click(TObject*) { kvAdvancedComboBox1->SetAnimation(kvCheckBox6->Checked()); }

void TAdvancedFrame1::kvCheckBox7Click(TObject*) {
  // Each control keeps its wallpaper index, so the picture it had comes back with the collection.
  TkvImageCollection* wallpapers = kvCheckBox7->Checked() ? MainForm->kvImageCollection1 : nullptr;
  // A null collection turns wallpaper off in all three controls. Reading MainForm makes this
  // handler depend on the main window having been made before the page.
  kvHorzListBox1->SetWallpapers(wallpapers);
  kvAdvancedListBox1->SetWallpapers(wallpapers);
  // The combo box hands the collection on to its drop-down list box only.
  kvAdvancedComboBox1->SetListBoxWallpapers(wallpapers);
}

}  // namespace kalvora
