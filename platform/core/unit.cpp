#include "platform/core/unit.h"

#include <mutex>

namespace kalvora {

namespace {
struct TStarted {
  std::mutex Lock;
  std::vector<const TUnit*> Units;
};
TStarted& Started() {
  static TStarted s;
  return s;
}
}  // namespace

TUnit::TUnit(const char* Library, std::initializer_list<const TUnit*> Uses,
             std::vector<const TClassInfo*> Classes, TStartUp StartUp)
    : FLibrary(Library), FUses(Uses), FClasses(std::move(Classes)) {
  // Registering again what a static initialiser registered already is harmless: the registry
  // maps the name to the same class information.
  for (const TClassInfo* c : FClasses) RegisterClass(*c);
  if (StartUp) StartUp();
  TStarted& s = Started();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Units.push_back(this);
}

std::vector<const TUnit*> StartedUnits() {
  TStarted& s = Started();
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Units;
}

}  // namespace kalvora
