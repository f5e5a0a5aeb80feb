#pragma once
// The "Kalvora Info" page: the program's name and version and a link to the home page, on a
// transparent panel over a wallpaper.
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/forms.h"

namespace kalvora {

class TAboutFrame : public TFrame {
  KV_CLASS(TAboutFrame, TFrame)
public:
  explicit TAboutFrame(TComponent* AOwner);

  // Published fields, set by the form reader.
  TkvPanel* kvPanel4 = nullptr;
  TkvLabel* kvLabel28 = nullptr;
  TkvLabel* kvLabel29 = nullptr;
  TkvLabel* kvLabel31 = nullptr;
  TkvButton* kvButton9 = nullptr;
  TkvLabel* kvLabel30 = nullptr;

  // Published method: the link's OnClick opens the home page.
  void kvButton9Click(TObject* Sender);
};

}  // namespace kalvora
