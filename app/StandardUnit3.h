#pragma once
// The "Panel, PageControl" page: a page control with close buttons, styled and wallpapered
// sheets (one holding a transparent memo), and a panel whose kind, border, caption and
// wallpaper the options switch.
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvMemo.h"
#include "kv/kvControls/kvPageControl.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TStandardFrame3 : public TFrame {
  KV_CLASS(TStandardFrame3, TFrame)
public:
  explicit TStandardFrame3(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvLabel* kvLabel1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvLabel* kvLabel4 = nullptr;
  TkvPageControl* kvPageControl1 = nullptr;
  TkvTabSheet* kvTabSheet1 = nullptr;
  TkvTabSheet* kvTabSheet2 = nullptr;
  TkvTabSheet* kvTabSheet3 = nullptr;
  TkvTabSheet* kvTabSheet4 = nullptr;
  TkvTabSheet* kvTabSheet5 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;
  TkvComboBox* kvComboBox3 = nullptr;
  TkvMemo* kvMemo1 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;
  TkvCheckBox* kvCheckBox3 = nullptr;
  TkvCheckBox* kvCheckBox4 = nullptr;
  TkvPanel* kvPanel1 = nullptr;

  // Published methods: the option controls' handlers and the close request.
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvCheckBox3Click(TObject* Sender);
  void kvCheckBox4Click(TObject* Sender);
  void kvComboBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
  void kvComboBox3Click(TObject* Sender);
  // Asks "Do you want to close this page?"; the page closes only on Yes.
  void kvPageControl1Close(TObject* Sender, bool& AllowClose);
};

}  // namespace kalvora
