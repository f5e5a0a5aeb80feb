// Form descriptions, read into a fresh form, laid out, shown and painted headlessly, freed.
#include <algorithm>

#include "fuzz/targets.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/streaming/formreader.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"

namespace kalvora::fuzz {

namespace {
// Forms larger than this are read and laid out but not shown: their back buffer alone would
// take more memory than a fuzzer allows (a screenshot refuses them the same way).
constexpr int kMaxShownSide = 2048;

void PrepareWindows() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1920, 1080);
  Application->Initialize();
}
}  // namespace

String RunFormDescription(std::span<const uint8_t> input) {
  PrepareWindows();
  String said;
  auto* form = New<TForm>(nullptr);
  try {
    ReadComponentFromText(form, std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), "input");
    if (form->Width() <= kMaxShownSide && form->Height() <= kMaxShownSide) {
      form->SetPosition(poDesigned);
      form->Show();
      Application->ProcessMessages();
    }
  } catch (const Exception& e) {
    said = e.Message();
  }
  Free(form);
  Application->ProcessMessages();  // deferred frees
  return said;
}

}  // namespace kalvora::fuzz
