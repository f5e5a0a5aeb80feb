/*
 * Supplies the check-group page's behaviour: once the form text is read, its third check item
 * starts checked, and the check group's button clicks drive the group's own glow, animation and
 * focus frames.
 */
#include "app/StandardUnit2.h"

#include "app/DemoUnits.h"

namespace kalvora {

// Binds each field and handler to the name the form text uses, so these strings must match the
// names in "STANDARDUNIT2".
KV_IMPLEMENT_CLASS(TStandardFrame2) {
  r.Field("kvGroupBox1", &TStandardFrame2::kvGroupBox1);
  r.Field("kvButton1", &TStandardFrame2::kvButton1);
  r.Field("kvRadioGroup1", &TStandardFrame2::kvRadioGroup1);
  r.Field("kvCheckGroup1", &TStandardFrame2::kvCheckGroup1);
  r.Method("kvCheckGroup1ButtonClick", &TStandardFrame2::kvCheckGroup1ButtonClick);
}

TStandardFrame2::TStandardFrame2(TComponent* AOwner) : TFrame(AOwner) {
  InitComponent(DemoFormText("STANDARDUNIT2"));
}

void TStandardFrame2::Loaded() {
  // The inherited load runs first so the check group's items exist before item 2 is checked.
  inherited::Loaded();
  kvCheckGroup1->SetItemChecked(2, true);
}

void TStandardFrame2::kvCheckGroup1ButtonClick(TObject*) {
  switch (kvCheckGroup1->ItemIndex()) {
    case 0: {
      // One check drives both the glow and the animation, so the two stay on or off together.
      const bool on = kvCheckGroup1->ItemChecked(0);
      kvCheckGroup1->ButtonsGlowEffect()->SetEnabled(on);
      kvCheckGroup1->SetButtonsAnimation(on);
      break;
    }
    case 2: kvCheckGroup1->SetShowFocusRect(kvCheckGroup1->ItemChecked(2)); break;
    default: break;  // "CheckBox2" and "CheckBox4" only show their check
  }
}

}  // namespace kalvora
