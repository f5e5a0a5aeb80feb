/*
 * Builds the grid-view page from the ADVANCEDUNIT2 form description and wires its four option
 * combos and four check boxes to the grid view, the gallery and the grid view combo box. Combo
 * handlers turn ItemIndex into an enumeration value through SetEnumFromItemIndex, which does
 * nothing for -1 or for an index past the enumeration's end. Check-box handlers copy Checked into
 * the controls. The grid view combo box is reached twice for the selection style: once through the
 * setter for its drop-down grid and once through its own.
 */
#include "app/AdvancedUnit2.h"

#include "app/DemoUnits.h"
#include "app/MainUnit.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TAdvancedFrame2) {
  using C = TAdvancedFrame2;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvComboBox4", &C::kvComboBox4);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Field("kvGridView1", &C::kvGridView1);
  r.Field("kvGallery1", &C::kvGallery1);
  r.Field("kvGridViewComboBox1", &C::kvGridViewComboBox1);
  r.Field("kvLabel4", &C::kvLabel4);
  r.Field("kvComboBox3", &C::kvComboBox3);
  r.Field("kvCheckBox4", &C::kvCheckBox4);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
  r.Method("kvComboBox3Click", &C::kvComboBox3Click);
  r.Method("kvComboBox4Click", &C::kvComboBox4Click);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
  r.Method("kvCheckBox4Click", &C::kvCheckBox4Click);
}

TAdvancedFrame2::TAdvancedFrame2(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("ADVANCEDUNIT2"));
}

void TAdvancedFrame2::kvComboBox1Click(TObject*) {
  using Ctl = TkvAdvancedCustomControl;
  // Ctl names the class that declares the setter, so both the grid view and the gallery convert to
  // it. Picking index 1 sets value 1 on each.
  SetEnumFromItemIndex<TkvComboBox, Ctl>(kvComboBox1, kvGridView1, &Ctl::SetSelectionStyle);
  SetEnumFromItemIndex<TkvComboBox, Ctl>(kvComboBox1, kvGallery1, &Ctl::SetSelectionStyle);
  // The combo's drop-down grid gets the pick here, and the combo's own face gets it in the next
  // call.
  SetEnumFromItemIndex<TkvComboBox, TkvGridViewCustomComboBox>(kvComboBox1, kvGridViewComboBox1,
                                                               &TkvGridViewCustomComboBox::SetGridViewSelectionStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomCombo>(kvComboBox1, kvGridViewComboBox1,
                                                            &TkvAdvancedCustomCombo::SetSelectionStyle);
}

void TAdvancedFrame2::kvComboBox2Click(TObject*) {
  // Headers go only to the grid view and the combo's drop-down grid; the gallery is left out.
  SetEnumFromItemIndex<TkvComboBox, TkvGridView>(kvComboBox2, kvGridView1, &TkvGridView::SetHeaderStyle);
  SetEnumFromItemIndex<TkvComboBox, TkvGridViewCustomComboBox>(kvComboBox2, kvGridViewComboBox1,
                                                               &TkvGridViewCustomComboBox::SetGridViewHeaderStyle);
}

void TAdvancedFrame2::kvComboBox3Click(TObject*) {
  // The combo kind comes from kvComboBox3, while kvComboBox4 drives the background style.
  SetEnumFromItemIndex<TkvComboBox, TkvAdvancedCustomCombo>(kvComboBox3, kvGridViewComboBox1,
                                                            &TkvAdvancedCustomCombo::SetStyle);
}

void TAdvancedFrame2::kvComboBox4Click(TObject*) {
  using Ctl = TkvAdvancedCustomControl;
  // The background style reaches the grid view and the gallery but not the combo box.
  SetEnumFromItemIndex<TkvComboBox, Ctl>(kvComboBox4, kvGridView1, &Ctl::SetBackgroundStyle);
  SetEnumFromItemIndex<TkvComboBox, Ctl>(kvComboBox4, kvGallery1, &Ctl::SetBackgroundStyle);
}

void TAdvancedFrame2::kvCheckBox1Click(TObject*) {
  // Read once so all three controls get the same value.
  const bool on = kvCheckBox1->Checked();
  kvGridView1->SetShowFocusRect(on);
  kvGridViewComboBox1->SetShowFocusRect(on);
  kvGallery1->SetShowFocusRect(on);
}

void TAdvancedFrame2::kvCheckBox2Click(TObject*) {
  // Each control keeps its wallpaper index, so the picture it had comes back with the collection.
  TkvImageCollection* wallpapers = kvCheckBox2->Checked() ? MainForm->kvImageCollection1 : nullptr;
  kvGridView1->SetWallpapers(wallpapers);
  kvGallery1->SetWallpapers(wallpapers);
  // The combo passes the collection to its drop-down grid. Null removes wallpaper from all three
  // controls, and MainForm must already exist when this runs.
  kvGridViewComboBox1->SetGridViewWallpapers(wallpapers);
}

void TAdvancedFrame2::kvCheckBox3Click(TObject*) {
  // Single-line border when checked, none otherwise, for the grid view and the gallery only.
  const TkvBorderStyle style = kvCheckBox3->Checked() ? kvbsSingle : kvbsNone;
  kvGridView1->SetBorderStyle(style);
  kvGallery1->SetBorderStyle(style);
}

// Animation applies to the grid view combo box alone.
void TAdvancedFrame2::kvCheckBox4Click(TObject*) { kvGridViewComboBox1->SetAnimation(kvCheckBox4->Checked()); }

}  // namespace kalvora
