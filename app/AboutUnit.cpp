/*
 * Builds the about page from its ABOUTUNIT form description, registering its six controls and one
 * handler by name, and opens the project's home page when the link button kvButton9 is clicked.
 */
#include "app/AboutUnit.h"

#include "app/DemoUnits.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TAboutFrame) {
  r.Field("kvPanel4", &TAboutFrame::kvPanel4);
  r.Field("kvLabel28", &TAboutFrame::kvLabel28);
  r.Field("kvLabel29", &TAboutFrame::kvLabel29);
  r.Field("kvLabel31", &TAboutFrame::kvLabel31);
  r.Field("kvButton9", &TAboutFrame::kvButton9);
  r.Field("kvLabel30", &TAboutFrame::kvLabel30);
  r.Method("kvButton9Click", &TAboutFrame::kvButton9Click);
}

TAboutFrame::TAboutFrame(TComponent* AOwner) : TFrame(AOwner) { InitComponent(DemoFormText("ABOUTUNIT")); }

void TAboutFrame::kvButton9Click(TObject*) { OpenHomePage(); }

}  // namespace kalvora
