/*
 * Supplies the panel and page-control page's behaviour: the form text builds the controls, and
 * each option control's handler reads its own state and writes one property of the page control, a
 * tab sheet or the panel. Wallpapers come from the main form's image collection, so the main form
 * must exist before the wallpaper option is used. Closing a page waits on a modal question.
 */
#include "app/StandardUnit3.h"

#include "app/DemoUnits.h"
#include "app/MainUnit.h"
#include "platform/controls/dialogs.h"

namespace kalvora {

// Every field and handler is bound by the name the form text uses. A handler left out here is not
// found when the form text names it.
KV_IMPLEMENT_CLASS(TStandardFrame3) {
  using C = TStandardFrame3;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvLabel3", &C::kvLabel3);
  r.Field("kvLabel4", &C::kvLabel4);
  r.Field("kvPageControl1", &C::kvPageControl1);
  r.Field("kvTabSheet1", &C::kvTabSheet1);
  r.Field("kvTabSheet2", &C::kvTabSheet2);
  r.Field("kvTabSheet3", &C::kvTabSheet3);
  r.Field("kvTabSheet4", &C::kvTabSheet4);
  r.Field("kvTabSheet5", &C::kvTabSheet5);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvComboBox2", &C::kvComboBox2);
  r.Field("kvComboBox3", &C::kvComboBox3);
  r.Field("kvMemo1", &C::kvMemo1);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Field("kvCheckBox4", &C::kvCheckBox4);
  r.Field("kvPanel1", &C::kvPanel1);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
  r.Method("kvCheckBox4Click", &C::kvCheckBox4Click);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvComboBox2Click", &C::kvComboBox2Click);
  r.Method("kvComboBox3Click", &C::kvComboBox3Click);
  r.Method("kvPageControl1Close", &C::kvPageControl1Close);
}

TStandardFrame3::TStandardFrame3(TComponent* AOwner) : TFrame(AOwner) {
  // The fields stay null until this call has read the form text and set them, so no handler can
  // run before it.
  InitComponent(DemoFormText("STANDARDUNIT3"));
}

void TStandardFrame3::kvCheckBox1Click(TObject*) { kvPageControl1->SetHideTabs(kvCheckBox1->Checked()); }

void TStandardFrame3::kvCheckBox2Click(TObject*) { kvPageControl1->SetHideBorder(kvCheckBox2->Checked()); }

void TStandardFrame3::kvCheckBox3Click(TObject*) { kvPanel1->SetShowCaption(kvCheckBox3->Checked()); }

void TStandardFrame3::kvCheckBox4Click(TObject*) {
  // The collection first, the index second, both ways.
  if (kvCheckBox4->Checked()) {
    // Index 0 points into the main form's collection, which is only set by the line above.
    kvPanel1->SetWallpapers(MainForm->kvImageCollection1);
    kvPanel1->SetWallpaperIndex(0);
  } else {
    kvPanel1->SetWallpapers(nullptr);
    kvPanel1->SetWallpaperIndex(-1);
  }
}

void TStandardFrame3::kvComboBox1Click(TObject*) {
  // The combo box's item index picks the panel kind through SetEnumFromItemIndex, so the items are
  // listed in the same order as the setter's values.
  SetEnumFromItemIndex(kvComboBox1, kvPanel1, &TkvPanel::SetStyleKind);
}

void TStandardFrame3::kvComboBox2Click(TObject*) {
  // This has the same scheme as the panel kind, but it only reaches the first tab sheet. The other
  // sheets keep the style they were read with.
  SetEnumFromItemIndex(kvComboBox2, kvTabSheet1, &TkvTabSheet::SetStyleKind);
}

void TStandardFrame3::kvComboBox3Click(TObject*) {
  SetEnumFromItemIndex(kvComboBox3, kvPanel1, &TkvPanel::SetBorderStyle);
}

void TStandardFrame3::kvPageControl1Close(TObject*, bool& AllowClose) {
  // Only Yes allows the close. No, or any other way out of the dialog, leaves AllowClose false and
  // the page stays.
  AllowClose = MessageDlg("Do you want to close this page?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

}  // namespace kalvora
