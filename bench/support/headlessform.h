#pragma once
// What a control benchmark builds its scene on: a fresh headless window system (shut down and
// chosen again, so scenes of one program do not share windows) and a borderless form at the
// top-left corner, not yet shown, freed with the object; and a paint of a window now.
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/paint.h"

namespace kvbench {

class THeadlessForm {
public:
  THeadlessForm(int Width, int Height, int ScreenWidth = 1280, int ScreenHeight = 800) {
    using namespace kalvora;
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(ScreenWidth, ScreenHeight);
    Application->Initialize();
    Form = New<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, Width, Height);
  }
  ~THeadlessForm() {
    kalvora::Free(Form);
    kalvora::Application->ProcessMessages();
  }
  THeadlessForm(const THeadlessForm&) = delete;
  THeadlessForm& operator=(const THeadlessForm&) = delete;

  kalvora::TForm* Form;
};

// Invalidates the whole window and paints it at once.
inline void PaintNow(kalvora::TWinControl* Control) {
  kalvora::InvalidateRect(Control->Handle(), nullptr, false);
  kalvora::UpdateWindow(Control->Handle());
}

}  // namespace kvbench
