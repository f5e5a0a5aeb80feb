#include "app/DemoUnits.h"

// The units of the library modules the pages use start with the program (their classes, the
// style hooks of the combo boxes and list views, the font combo box's among them).
#include "kv/kvAdvancedControls/kvAdvancedControls.h"
#include "kv/kvExtControls/kvExtControls.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/shell/shellexec.h"
#include "platform/streaming/resources.h"
#include "platform/windows/styles.h"

namespace kalvora {

std::string_view DemoFormText(const char* Name) {
  std::span<const uint8_t> bytes = ResourceBytes(Name, "FORM");
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const char* DemoHomePage() { return KV_DEMO_HOME_PAGE; }

void OpenHomePage() { ShellExecute(nullptr, "open", DemoHomePage(), String(), String(), SW_SHOWNORMAL); }

}  // namespace kalvora
