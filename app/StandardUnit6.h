#pragma once
// The "TreeView, ListView" page: a styled tree view and list view with options for the selection
// style, focus frames, the tree's buttons and lines, the list's view style, check boxes, grid
// lines, alternate rows and row selection.
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvTreeViews.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TStandardFrame6 : public TFrame {
  KV_CLASS(TStandardFrame6, TFrame)
public:
  explicit TStandardFrame6(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;
  TkvComboBox* kvComboBox3 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;
  TkvCheckBox* kvCheckBox4 = nullptr;
  TkvCheckBox* kvCheckBox5 = nullptr;
  TkvCheckBox* kvCheckBox6 = nullptr;
  TkvCheckBox* kvCheckBox7 = nullptr;
  TkvTreeView* kvTreeView1 = nullptr;
  TkvListView* kvListView1 = nullptr;

  // Published methods: the option controls' handlers.
  void kvComboBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
  void kvComboBox3Click(TObject* Sender);
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);
  void kvCheckBox4Click(TObject* Sender);
  void kvCheckBox5Click(TObject* Sender);
  void kvCheckBox6Click(TObject* Sender);
  void kvCheckBox7Click(TObject* Sender);
};

}  // namespace kalvora
