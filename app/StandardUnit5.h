#pragma once
// The "Edit, Memo" page: edits with embedded buttons, password edits, numeric and calculator
// edits and memos, with options for the border kind, the border, transparency and a memo's
// wallpaper.
#include "kv/kvExtControls/kvCalcEdit.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvMemo.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvPasswordEdit.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TStandardFrame5 : public TFrame {
  KV_CLASS(TStandardFrame5, TFrame)
public:
  explicit TStandardFrame5(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvEdit* kvEdit1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvEdit* kvEdit2 = nullptr;
  TkvEdit* kvEdit3 = nullptr;
  TkvLabel* kvLabel14 = nullptr;
  TkvPasswordEdit* kvPasswordEdit1 = nullptr;
  TkvPasswordEdit* kvPasswordEdit2 = nullptr;
  TkvNumericEdit* kvNumericEdit1 = nullptr;
  TkvCalcEdit* kvCalcEdit1 = nullptr;
  TkvNumericEdit* kvNumericEdit2 = nullptr;
  TkvCalcEdit* kvCalcEdit2 = nullptr;
  TkvMemo* kvMemo1 = nullptr;
  TkvMemo* kvMemo2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;

  // Published methods: the option controls' handlers.
  void kvComboBox1Click(TObject* Sender);
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);

  // The edits the border options reach, in the handlers' order.
  std::vector<TkvCustomEdit*> Edits() const;
};

}  // namespace kalvora
