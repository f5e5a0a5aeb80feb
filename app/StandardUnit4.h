#pragma once
// The "ListBox, ComboBox" page: styled list, check list, colour and font list boxes, styled,
// extended, colour and font combo boxes, with options for the focus frames and the selection
// style.
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvExtControls/kvFontLists.h"
#include "kv/kvControls/kvListBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TStandardFrame4 : public TFrame {
  KV_CLASS(TStandardFrame4, TFrame)
public:
  explicit TStandardFrame4(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvComboBoxEx* kvComboBoxEx1 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvListBox* kvListBox1 = nullptr;
  TkvCheckListBox* kvCheckListBox1 = nullptr;
  TkvListBox* kvListBox2 = nullptr;
  TkvFontComboBox* kvFontComboBox1 = nullptr;
  TkvColorBox* kvColorBox1 = nullptr;
  TkvColorListBox* kvColorListBox1 = nullptr;
  TkvFontListBox* kvFontListBox1 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;

  // Published methods: the option controls' handlers.
  void kvCheckBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
};

}  // namespace kalvora
