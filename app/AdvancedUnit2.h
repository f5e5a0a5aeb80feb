#pragma once
// The "GridView, GridViewCombo, Gallery" page: the grid view with its headers, the gallery and
// the grid view combo box, with options for their selection, header and background styles,
// focus frame, wallpaper, border and the combo's kind and animation.
#include "kv/kvAdvancedControls/kvGallery.h"
#include "kv/kvAdvancedControls/kvGridView.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TAdvancedFrame2 : public TFrame {
  KV_CLASS(TAdvancedFrame2, TFrame)
public:
  explicit TAdvancedFrame2(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvComboBox* kvComboBox4 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;
  TkvGridView* kvGridView1 = nullptr;
  TkvGallery* kvGallery1 = nullptr;
  TkvGridViewComboBox* kvGridViewComboBox1 = nullptr;
  TkvLabel* kvLabel4 = nullptr;
  TkvComboBox* kvComboBox3 = nullptr;
  TkvCheckBox* kvCheckBox4 = nullptr;

  // Published methods: the option controls' handlers.
  void kvComboBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
  void kvComboBox3Click(TObject* Sender);
  void kvComboBox4Click(TObject* Sender);
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);
  void kvCheckBox4Click(TObject* Sender);
};

}  // namespace kalvora
