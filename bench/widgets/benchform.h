#pragma once
// What every widgets benchmark starts from: the headless back end chosen once for the whole
// program (it cannot change while windows exist) and a borderless form to put controls on.
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"

namespace kalvora::widgetsbench {

inline void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1920, 1080);
  Application->Initialize();
}

// A 640x480 borderless form at (50, 50), not yet shown.
inline TForm* MakeForm() {
  Setup();
  TForm* f = New<TForm>(nullptr);
  f->SetBorderStyle(bsNone);
  f->SetBounds(50, 50, 640, 480);
  f->Font()->SetName("DejaVu Sans");
  return f;
}

}  // namespace kalvora::widgetsbench
