#pragma once
// The "ShellListView, ShellTreeView, ShellComboBox" page: a folder tree, a file list and the
// folder combo box over the desktop of the person running the program, linked both ways so that
// a folder chosen in one shows in the others, with an option for the file list's view style.
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvShellControls/kvShellComboBox.h"
#include "kv/kvShellControls/kvShellTreeView.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TShellFrame : public TFrame {
  KV_CLASS(TShellFrame, TFrame)
public:
  explicit TShellFrame(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvShellComboBox* kvShellComboBox1 = nullptr;
  TkvLabel* kvLabel1 = nullptr;
  TkvComboBox* kvComboBox10 = nullptr;
  TkvShellTreeView* kvShellTreeView1 = nullptr;
  TkvShellListView* kvShellListView1 = nullptr;

  // Published method: the view-style option's handler.
  void kvComboBox10Click(TObject* Sender);
};

}  // namespace kalvora
