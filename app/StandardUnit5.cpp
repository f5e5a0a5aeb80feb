/*
 * Supplies the edit and memo page's behaviour. Edits() gathers the seven plain, calculator and
 * numeric edits, and the border-kind and border options apply to that set. The transparency option
 * reaches the same seven edits plus the first memo, and the wallpaper option reaches only the
 * first memo. The password edits and the second memo are changed by none of these handlers.
 */
#include "app/StandardUnit5.h"

#include "app/DemoUnits.h"
#include "app/MainUnit.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TStandardFrame5) {
  using C = TStandardFrame5;
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvComboBox1", &C::kvComboBox1);
  r.Field("kvCheckBox1", &C::kvCheckBox1);
  r.Field("kvCheckBox2", &C::kvCheckBox2);
  r.Field("kvEdit1", &C::kvEdit1);
  r.Field("kvLabel2", &C::kvLabel2);
  r.Field("kvEdit2", &C::kvEdit2);
  r.Field("kvEdit3", &C::kvEdit3);
  r.Field("kvLabel14", &C::kvLabel14);
  r.Field("kvPasswordEdit1", &C::kvPasswordEdit1);
  r.Field("kvPasswordEdit2", &C::kvPasswordEdit2);
  r.Field("kvNumericEdit1", &C::kvNumericEdit1);
  r.Field("kvCalcEdit1", &C::kvCalcEdit1);
  r.Field("kvNumericEdit2", &C::kvNumericEdit2);
  r.Field("kvCalcEdit2", &C::kvCalcEdit2);
  r.Field("kvMemo1", &C::kvMemo1);
  r.Field("kvMemo2", &C::kvMemo2);
  r.Field("kvCheckBox3", &C::kvCheckBox3);
  r.Method("kvComboBox1Click", &C::kvComboBox1Click);
  r.Method("kvCheckBox1Click", &C::kvCheckBox1Click);
  r.Method("kvCheckBox2Click", &C::kvCheckBox2Click);
  r.Method("kvCheckBox3Click", &C::kvCheckBox3Click);
}

TStandardFrame5::TStandardFrame5(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("STANDARDUNIT5"));
}

// A new vector is built on each call from the fields as they are now. It holds seven pointers and
// leaves out the password edits and both memos.
std::vector<TkvCustomEdit*> TStandardFrame5::Edits() const {
  return {kvEdit1, kvEdit2, kvEdit3, kvCalcEdit1, kvCalcEdit2, kvNumericEdit1, kvNumericEdit2};
}

void TStandardFrame5::kvComboBox1Click(TObject*) {
  const int i = kvComboBox1->ItemIndex();
  // This keeps the item index inside the enum. -1, when nothing is chosen, or a value at or past
  // EnumCount returns without changing any edit.
  if (i < 0 || static_cast<size_t>(i) >= EnumCount<TkvEditBorderKind>()) return;
  for (TkvCustomEdit* e : Edits()) e->SetBorderKind(static_cast<TkvEditBorderKind>(i));
}

void TStandardFrame5::kvCheckBox1Click(TObject*) {
  // Checked gives a single-line border and unchecked none. The first memo is not in Edits(), so it
  // is set on its own below.
  const TBorderStyle style = kvCheckBox1->Checked() ? bsSingle : bsNone;
  for (TkvCustomEdit* e : Edits()) e->SetBorderStyle(style);
  kvMemo1->SetBorderStyle(style);
}

void TStandardFrame5::kvCheckBox2Click(TObject*) {
  const bool on = kvCheckBox2->Checked();
  // These are the same seven edits as Edits(), plus the first memo, set one by one. An edit added
  // to Edits() does not join this list by itself.
  kvEdit1->SetTransparent(on);
  kvEdit2->SetTransparent(on);
  kvEdit3->SetTransparent(on);
  kvMemo1->SetTransparent(on);
  kvCalcEdit1->SetTransparent(on);
  kvCalcEdit2->SetTransparent(on);
  kvNumericEdit1->SetTransparent(on);
  kvNumericEdit2->SetTransparent(on);
}

void TStandardFrame5::kvCheckBox3Click(TObject*) {
  if (kvCheckBox3->Checked()) {
    // The memo uses entry 1 of the main form's collection, and the collection is set before the
    // index that points into it.
    kvMemo1->SetWallpapers(MainForm->kvImageCollection1);
    kvMemo1->SetWallpaperIndex(1);
  } else {
    // The collection is removed and the index goes back to -1 together, so the index never refers
    // into a collection the memo no longer holds.
    kvMemo1->SetWallpapers(nullptr);
    kvMemo1->SetWallpaperIndex(-1);
  }
}

}  // namespace kalvora
