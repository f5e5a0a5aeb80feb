/*
 * Supplies the tree view and list view page's behaviour. The constructor gives the frame a parent
 * window before reading the form text, so the tree's stored nodes can be loaded. After that, each
 * option control's handler writes one property of the tree, the list, or both. The first combo box
 * and the focus-frame check box act on both views. The button images come from the main form's
 * image list, so the main form must exist when that option is used.
 */
#include "app/StandardUnit6.h"

#include "app/DemoUnits.h"
#include "app/MainUnit.h"

namespace kalvora {

// Every field and handler is bound by the name the form text "STANDARDUNIT6" uses.
KV_IMPLEMENT_CLASS(TStandardFrame6) {
  using C = TStandardFrame6;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Field("kvComboBox3", &C::kvComboBox3);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Field("kvCheckBox4", &C::kvCheckBox4);
  r.Field("kvCheckBox5", &C::kvCheckBox5);
  r.Field("kvCheckBox6", &C::kvCheckBox6);
  r.Field("kvCheckBox7", &C::kvCheckBox7);
  r.Field("kvTreeView1", &C::kvTreeView1);
  r.Field("kvListView1", &C::kvListView1);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
  r.Method("kvComboBox3Click", &C::kvComboBox3Click);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
  r.Method("kvCheckBox4Click", &C::kvCheckBox4Click);
  r.Method("kvCheckBox5Click", &C::kvCheckBox5Click);
  r.Method("kvCheckBox6Click", &C::kvCheckBox6Click);
  r.Method("kvCheckBox7Click", &C::kvCheckBox7Click);
}

TStandardFrame6::TStandardFrame6(TComponent* AOwner) : TFrame(AOwner) {
  // The tree's stored nodes live in its window, which needs a window above it while the page
  // is read: the page joins its owner's window first (the main window places it afterwards).
  if (auto* w = dynamic_cast<TWinControl*>(AOwner)) SetParent(w);
  // When the owner is not a windowed control, no parent is set before reading, and the tree's
  // nodes then have no window above them.
  InitComponent(DemoFormText("STANDARDUNIT6"));
}

void TStandardFrame6::kvComboBox1Click(TObject*) {
  // The casts name the class that declares each setter, matching the member pointer passed beside
  // it. The same item index sets the selection style of both views.
  SetEnumFromItemIndex(kvComboBox1, static_cast<TkvCustomTreeView*>(kvTreeView1), &TkvCustomTreeView::SetSelectionStyle);
  SetEnumFromItemIndex(kvComboBox1, static_cast<TkvCustomListView*>(kvListView1), &TkvCustomListView::SetSelectionStyle);
}

void TStandardFrame6::kvComboBox2Click(TObject*) {
  // Only the tree has button styles, so the list view is not touched here.
  SetEnumFromItemIndex(kvComboBox2, static_cast<TkvCustomTreeView*>(kvTreeView1), &TkvCustomTreeView::SetButtonStyle);
}

void TStandardFrame6::kvComboBox3Click(TObject*) {
  // The view style setter belongs to the platform's list view class, not the styled one, so the
  // cast goes to that base.
  SetEnumFromItemIndex(kvComboBox3, static_cast<TCustomListView*>(kvListView1), &TCustomListView::SetViewStyle);
}

void TStandardFrame6::kvCheckBox1Click(TObject*) {
  // The flags only; the frames change at the next repaint.
  kvTreeView1->SetShowFocusRect(kvCheckBox1->Checked());
  // Both views follow the same check box, so their focus frames stay in step.
  kvListView1->SetShowFocusRect(kvCheckBox1->Checked());
}

void TStandardFrame6::kvCheckBox2Click(TObject*) { kvTreeView1->SetShowLines(kvCheckBox2->Checked()); }

void TStandardFrame6::kvCheckBox3Click(TObject*) {
  if (kvCheckBox3->Checked()) {
    // The image list is set first, then the collapse and expand indices 11 and 12 point into it.
    kvTreeView1->SetButtonImages(MainForm->ImageList2);
    kvTreeView1->SetButtonCollapseImageIndex(11);
    kvTreeView1->SetButtonExpandImageIndex(12);
  } else {
    // The list is cleared and both indices go back to -1 together, so neither index is left
    // pointing into a removed list.
    kvTreeView1->SetButtonImages(nullptr);
    kvTreeView1->SetButtonCollapseImageIndex(-1);
    kvTreeView1->SetButtonExpandImageIndex(-1);
  }
}

// This and the next three handlers each copy one check box's state straight into one list-view
// property.
void TStandardFrame6::kvCheckBox4Click(TObject*) { kvListView1->SetCheckboxes(kvCheckBox4->Checked()); }

void TStandardFrame6::kvCheckBox5Click(TObject*) { kvListView1->SetGridLines(kvCheckBox5->Checked()); }

void TStandardFrame6::kvCheckBox6Click(TObject*) { kvListView1->SetAlternateRow(kvCheckBox6->Checked()); }

void TStandardFrame6::kvCheckBox7Click(TObject*) { kvListView1->SetRowSelect(kvCheckBox7->Checked()); }

}  // namespace kalvora
