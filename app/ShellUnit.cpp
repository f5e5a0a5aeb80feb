/*
 * Builds the shell page from the SHELLUNIT form description and applies the view-style combo's
 * pick to the file list.
 */
#include "app/ShellUnit.h"

#include "app/DemoUnits.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TShellFrame) {
  using C = TShellFrame;
  r.Field("kvShellComboBox1", &C::kvShellComboBox1);
  r.Field("kvLabel1", &C::kvLabel1);
  r.Field("kvComboBox10", &C::kvComboBox10);
  r.Field("kvShellTreeView1", &C::kvShellTreeView1);
  r.Field("kvShellListView1", &C::kvShellListView1);
  r.Method("kvComboBox10Click", &C::kvComboBox10Click);
}

TShellFrame::TShellFrame(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("SHELLUNIT"));
}

void TShellFrame::kvComboBox10Click(TObject*) {
  // The cast names the setter's class so T deduces once. An index outside the view-style
  // enumeration changes nothing.
  SetEnumFromItemIndex(kvComboBox10, static_cast<TkvCustomShellListView*>(kvShellListView1),
                       &TkvCustomShellListView::SetViewStyle);
}

}  // namespace kalvora
