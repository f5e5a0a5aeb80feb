/*
 * Builds the buttons-bar page from the ADVANCEDUNIT3 form description and keeps the bar's picked
 * item visible across option changes. Every handler applies its option to the bar and then calls
 * Reselect, which picks the current item again only while "Show selected item" is checked.
 * CreateHandle picks the first item of the open section once the bar's window exists, and only if
 * no item is picked yet.
 */
#include "app/AdvancedUnit3.h"

#include "app/DemoUnits.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TAdvancedFrame3) {
  using C = TAdvancedFrame3;
  r.Field("kvButtonsBar1", &C::kvButtonsBar1);
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvComboBox3", &C::kvComboBox3);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
  r.Method("kvComboBox3Click", &C::kvComboBox3Click);
}

TAdvancedFrame3::TAdvancedFrame3(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("ADVANCEDUNIT3"));
}

void TAdvancedFrame3::CreateHandle() {
  // The base call comes first. If the bar's window was not made along with it, the HandleAllocated
  // test skips the pick.
  inherited::CreateHandle();
  // The bar may be null if the description lacks it, so it is checked before use.
  TkvButtonsBar* bar = kvButtonsBar1;
  // Only while nothing is picked: a window made again keeps the user's pick.
  if (bar && bar->HandleAllocated() && bar->ShowSelectedItem() && bar->SelectFirstItem() && bar->GetItemIndex() < 0)
    bar->SetItemIndex(bar->SectionIndex(), 0);
}

void TAdvancedFrame3::Reselect() {
  if (!kvCheckBox2->Checked()) return;
  // Setting the index the bar already holds marks that item again on its rebuilt buttons.
  kvButtonsBar1->SetItemIndex(kvButtonsBar1->SectionIndex(), kvButtonsBar1->GetItemIndex());
}

void TAdvancedFrame3::kvCheckBox1Click(TObject*) {
  kvButtonsBar1->ItemGlowEffect()->SetEnabled(kvCheckBox1->Checked());
  Reselect();
}

void TAdvancedFrame3::kvCheckBox2Click(TObject*) {
  const bool on = kvCheckBox2->Checked();
  kvButtonsBar1->SetShowSelectedItem(on);
  kvButtonsBar1->SetSelectFirstItem(on);
  // UpdateItems runs before Reselect, so the pick lands on the updated items rather than the old
  // ones.
  kvButtonsBar1->UpdateItems();
  Reselect();
}

void TAdvancedFrame3::kvComboBox1Click(TObject*) {
  SetEnumFromItemIndex(kvComboBox1, kvButtonsBar1, &TkvButtonsBar::SetButtonStyle);
  Reselect();
}

void TAdvancedFrame3::kvComboBox2Click(TObject*) {
  SetEnumFromItemIndex(kvComboBox2, kvButtonsBar1, &TkvButtonsBar::SetItemStyle);
  Reselect();
}

void TAdvancedFrame3::kvComboBox3Click(TObject*) {
  SetEnumFromItemIndex(kvComboBox3, kvButtonsBar1, &TkvButtonsBar::SetItemPanelStyle);
  Reselect();
}

}  // namespace kalvora
