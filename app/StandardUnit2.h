#pragma once
// The "GroupBox, RadioGroup, CheckGroup" page: a group box whose caption check box enables the
// button inside it, a radio group, and a check group whose items switch its own buttons' glow
// and animation ("Glow effect") and focus frames ("ShowFocusRect").
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvGroups.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"
#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TStandardFrame2 : public TFrame {
  KV_CLASS(TStandardFrame2, TFrame)
public:
  explicit TStandardFrame2(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvGroupBox* kvGroupBox1 = nullptr;
  TkvButton* kvButton1 = nullptr;
  TkvRadioGroup* kvRadioGroup1 = nullptr;
  TkvCheckGroup* kvCheckGroup1 = nullptr;

  // Published method: the check group's OnButtonClick.
  void kvCheckGroup1ButtonClick(TObject* Sender);

protected:
  // Once read, "ShowFocusRect" starts checked (which turns the focus frames on).
  void Loaded() override;
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
