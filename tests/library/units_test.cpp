// The units (platform/core/unit.h): each library lists every class it implements, and the
// umbrella headers start them, so a program's linker cannot leave a class unregistered.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "kv/kvAdvancedControls/kvAdvancedControls.h"
#include "kv/kvControls/kvControls.h"
#include "kv/kvExtControls/kvExtControls.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "kv/kvUtils/kvUtils.h"
#include "platform/framework.h"
#include "platform/streaming/resources.h"
#include "platform/themes/styles/carriedstyles.h"

using namespace kalvora;

namespace {
// The library a piece of data lives in ("kvControls" for .../libkvControls.so.0.1), or "" for
// the program itself.
std::string LibraryOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return std::string();
  std::string file = std::filesystem::path(info.dli_fname).filename().string();
  if (file.rfind("lib", 0) != 0) return std::string();
  size_t so = file.find(".so");
  if (so == std::string::npos) return std::string();
  return file.substr(3, so - 3);
}

std::map<std::string, const TUnit*> UnitsByLibrary() {
  std::map<std::string, const TUnit*> units;
  for (const TUnit* u : StartedUnits()) units[u->Library()] = u;
  return units;
}
}  // namespace

TEST(Units, TheUmbrellaHeadersStartEveryUnitAfterTheUnitsItUses) {
  std::vector<const TUnit*> started = StartedUnits();
  std::vector<std::string> names;
  for (const TUnit* u : started) names.push_back(u->Library());
  for (const char* lib : {"kv_core", "kv_graphics", "kv_themes", "kv_controls", "kv_widgets", "kv_styles", "kvUtils",
                          "kvImageCollection", "kvControls", "kvAdvancedControls", "kvExtControls",
                          "kvShellControls"})
    EXPECT_NE(std::find(names.begin(), names.end(), lib), names.end()) << lib << " was not started";
  for (size_t i = 0; i < started.size(); ++i)
    for (const TUnit* used : started[i]->Uses()) {
      auto at = std::find(started.begin(), started.end(), used);
      EXPECT_LT(at - started.begin(), static_cast<std::ptrdiff_t>(i))
          << started[i]->Library() << " started before " << used->Library();
    }
  // Starting a unit again is the same unit, started once.
  EXPECT_EQ(&kvControlsUnit(), &kvControlsUnit());
  EXPECT_EQ(StartedUnits().size(), started.size());
  // The carried styles' unit registers their resources.
  for (const char* style : {"GLOSSY", "SAPPHIREKAMRI", "AQUALIGHTSLATE", "TABLETDARK"})
    EXPECT_NE(FindResource(style, RT_STYLE), nullptr) << style;
}

// A class a library implements but its unit does not list would be registered only while the
// linker happens to keep its object file: the guard for every control added later.
TEST(Units, EveryClassOfEveryLibraryIsListedInItsUnit) {
  std::map<std::string, const TUnit*> units = UnitsByLibrary();
  std::map<const TUnit*, std::set<const TClassInfo*>> listed;
  for (const auto& [name, unit] : units) listed[unit].insert(unit->Classes().begin(), unit->Classes().end());
  int checked = 0;
  for (const TClassInfo* cls : RegisteredClasses()) {
    std::string lib = LibraryOf(cls);
    if (lib.empty()) continue;  // the test program's own classes
    ++checked;
    auto unit = units.find(lib);
    if (unit == units.end()) {
      ADD_FAILURE() << "library " << lib << " implements " << cls->Name()
                    << " but has no unit (platform/core/unit.h)";
      continue;
    }
    EXPECT_TRUE(listed[unit->second].count(cls))
        << cls->Name() << " is not listed in the unit of " << lib << " (its *Unit.cpp / *unit.cpp)";
  }
  EXPECT_GT(checked, 100);
  // And every listed class is the library's own.
  for (const auto& [name, unit] : units)
    for (const TClassInfo* cls : unit->Classes()) EXPECT_EQ(LibraryOf(cls), name) << cls->Name();
}

// The screenshot tool's sample description holds every component a form of the library may
// hold, so `screenshot --dfm tools/screenshot/library.kvform` shows the whole library.
TEST(Units, TheLibrarySampleDescriptionHoldsEveryLibraryComponent) {
  std::ifstream f(KV_LIBRARY_SAMPLE);
  ASSERT_TRUE(f) << KV_LIBRARY_SAMPLE;
  std::stringstream text;
  text << f.rdbuf();
  // Parts other controls make for themselves, not placed on forms.
  const std::set<std::string> parts = {"TkvGalleryMenuPopupWindow", "TkvScrollBar",   "TkvGroupButton",
                                       "TkvCheckGroupButton",       "TCalcButton",    "TCalculatorPanel",
                                       "TkvPopupCalculatorForm",
                                       "TkvPopupGallery",           "TkvGalleryDropDownButton",
                                       "TkvSectionButton",          "TkvSectionItem",
                                       "TkvAdvancedPopupListBox",   "TkvPopupGridView"};
  for (const TUnit* unit : StartedUnits()) {
    if (std::string(unit->Library()).rfind("kv", 0) != 0 || unit->Library()[2] == '_') continue;
    for (const TClassInfo* cls : unit->Classes()) {
      const std::string name = cls->Name();
      // The TkvCustom... classes hold behaviour that the plain classes publish.
      if (!cls->Factory() || !cls->InheritsFrom(TComponent::StaticClass()) || parts.count(name) ||
          name.find("Custom") != std::string::npos || name.find("Scrolling") != std::string::npos)
        continue;
      EXPECT_NE(text.str().find(": " + name + "\n"), std::string::npos)
          << name << " is missing from " << KV_LIBRARY_SAMPLE;
    }
  }
}
