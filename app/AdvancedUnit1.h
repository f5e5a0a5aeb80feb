#pragma once
// The "ListBox, HorzListBox, ComboBox" page: the advanced list box with headers, titles,
// details, buttons and progress bars, the advanced combo box and the horizontal list box, with
// options for their selection, header and background styles, border, wallpaper and the list
// box's check boxes, lines and alternate rows.
#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"
#include "kv/kvAdvancedControls/kvAdvancedListBox.h"
#include "kv/kvAdvancedControls/kvHorzListBox.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TAdvancedFrame1 : public TFrame {
  KV_CLASS(TAdvancedFrame1, TFrame)
public:
  explicit TAdvancedFrame1(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvComboBox* kvComboBox3 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;
  TkvCheckBox* kvCheckBox4 = nullptr;
  TkvCheckBox* kvCheckBox7 = nullptr;
  TkvCheckBox* kvCheckBox5 = nullptr;
  TkvAdvancedListBox* kvAdvancedListBox1 = nullptr;
  TkvLabel* kvLabel4 = nullptr;
  TkvComboBox* kvComboBox4 = nullptr;
  TkvCheckBox* kvCheckBox6 = nullptr;
  TkvAdvancedComboBox* kvAdvancedComboBox1 = nullptr;
  TkvHorzListBox* kvHorzListBox1 = nullptr;
  TkvLabel* kvLabel5 = nullptr;
  TkvLabel* kvLabel6 = nullptr;

  // Published methods: the option controls' handlers.
  void kvComboBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
  void kvComboBox3Click(TObject* Sender);
  void kvComboBox4Click(TObject* Sender);
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);
  void kvCheckBox4Click(TObject* Sender);
  void kvCheckBox5Click(TObject* Sender);
  void kvCheckBox6Click(TObject* Sender);
  void kvCheckBox7Click(TObject* Sender);
};

}  // namespace kalvora
