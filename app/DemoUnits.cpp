#include "app/DemoUnits.h"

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
