#pragma once
// The "ButtonsBar" page: the buttons bar with three sections of items, with options for its
// button, item and panel styles, the items' glow and whether the picked item stays shown.
#include "kv/kvAdvancedControls/kvButtonsBar.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TAdvancedFrame3 : public TFrame {
  KV_CLASS(TAdvancedFrame3, TFrame)
public:
  explicit TAdvancedFrame3(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvButtonsBar* kvButtonsBar1 = nullptr;
  TkvLabel* kvLabel1 = nullptr;
  TkvComboBox* kvComboBox1 = nullptr;
  TkvLabel* kvLabel2 = nullptr;
  TkvComboBox* kvComboBox2 = nullptr;
  TkvLabel* kvLabel3 = nullptr;
  TkvComboBox* kvComboBox3 = nullptr;
  TkvCheckBox* kvCheckBox1 = nullptr;
  TkvCheckBox* kvCheckBox2 = nullptr;

  // Published methods: the option controls' handlers.
  void kvCheckBox1Click(TObject* Sender);
  void kvCheckBox2Click(TObject* Sender);
  void kvComboBox1Click(TObject* Sender);
  void kvComboBox2Click(TObject* Sender);
  void kvComboBox3Click(TObject* Sender);

protected:
  // The bar opens with its first section already open, so it never "opens" one: with "Show
  // selected item" and "Select first item" on, the first item is picked here, once the bar has
  // made its item buttons, as opening a section would.
  void CreateHandle() override;

private:
  // With "Show selected item" checked, picks the bar's item again in its open section, so the
  // selection shows in the bar's new look (a restyle rebuilds the item buttons).
  void Reselect();
};

}  // namespace kalvora
