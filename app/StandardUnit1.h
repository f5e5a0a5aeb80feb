#pragma once
// The "Button, Label" page: labels with glow, a button with title, image and multi-line text
// whose kind, split area, focusability, glow, animation and menus the option controls switch,
// a link button, colour buttons, check boxes and radio buttons.
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvExtControls/kvColorButton.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvGalleryMenu.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

namespace kalvora {

class TStandardFrame1 : public TFrame {
  KV_CLASS(TStandardFrame1, TFrame)
public:
  explicit TStandardFrame1(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvButton* kvButton1 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;
  TkvCheckBox* kvCheckBox4 = nullptr;
  TkvCheckBox* kvCheckBox5 = nullptr;
  TkvCheckBox* kvCheckBox8 = nullptr;
  TkvButton* kvButton3 = nullptr;
  TkvButton* kvButton2 = nullptr;
  TkvColorButton* kvColorButton1 = nullptr;
  TkvColorButton* kvColorButton2 = nullptr;
  TkvCheckBox* kvCheckBox6 = nullptr;
  TkvCheckBox* kvCheckBox7 = nullptr;
  TkvRadioButton* kvRadioButton1 = nullptr;
  TkvRadioButton* kvRadioButton2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TkvGalleryMenu* kvGalleryMenu1 = nullptr;

  // Published methods: the option controls' handlers.
  void kvComboBox1Click(TObject* Sender);
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);
  void kvCheckBox4Click(TObject* Sender);
  void kvCheckBox5Click(TObject* Sender);
  void kvCheckBox8Click(TObject* Sender);
};

}  // namespace kalvora
