#pragma once
// Units: the start-up of each library, reached from the library's header so that it runs
// whatever the linker does.
//
// A class registers itself by name from a static initialiser in its own source file
// (KV_IMPLEMENT_CLASS). That alone leaves registration to the linker: under --as-needed a
// shared library whose symbols a program never names is dropped from the program, and a
// static archive contributes only the object files something references; a class that a
// program names only in a form description would then be missing ("Class TkvPanel not
// found"). So each library that implements classes has a unit: one function that lists every
// class of the library, registers them, and starts the units the library stands on first.
//
//   // kv/kvControls/kvControlsUnit.cpp: the one place a new control's class is listed
//   const TUnit& kvControlsUnit() {
//     static const TUnit unit("kvControls", {&kvUtilsUnit(), &kvImageCollectionUnit()},
//                             UnitClasses<TkvCustomControl, TkvPanel, TkvGroupBox, TkvLabel>());
//     return unit;
//   }
//
// The library's umbrella header (kv/kvControls/kvControls.h) declares the function and starts
// the unit with KV_USES_UNIT. Every program that includes the header therefore calls the
// function before main: the reference keeps the library in the program under --as-needed, and
// pulls every listed class's object file out of a static archive. Inside the libraries
// themselves (compiled with KV_BUILDING_KALVORA) KV_USES_UNIT does nothing: a library would
// otherwise start units from its own static initialisers, before the objects they register
// are initialised in a static link.
#include <initializer_list>
#include <vector>

#include "platform/core/classes.h"

namespace kalvora {

class TUnit {
public:
  using TStartUp = void (*)();
  // Starts every unit of `Uses` (already done by calling their functions to get them), then
  // registers `Classes` and runs `StartUp` (other registrations: resources, style hooks).
  TUnit(const char* Library, std::initializer_list<const TUnit*> Uses,
        std::vector<const TClassInfo*> Classes, TStartUp StartUp = nullptr);
  TUnit(const TUnit&) = delete;
  TUnit& operator=(const TUnit&) = delete;

  // The library's target name ("kvControls", "kv_widgets"); its file is lib<Library>.so or .a.
  const char* Library() const { return FLibrary; }
  const std::vector<const TUnit*>& Uses() const { return FUses; }
  const std::vector<const TClassInfo*>& Classes() const { return FClasses; }

private:
  const char* FLibrary;
  std::vector<const TUnit*> FUses;
  std::vector<const TClassInfo*> FClasses;
};

// The class information of each listed class: UnitClasses<TkvPanel, TkvLabel>().
template <class... C>
std::vector<const TClassInfo*> UnitClasses() {
  return {&C::StaticClass()...};
}

// Every unit started so far, each after the units it uses.
std::vector<const TUnit*> StartedUnits();

}  // namespace kalvora

// In a library's umbrella header, after the declaration of its unit function: every
// translation unit of a program that includes the header starts the unit while the program
// starts (the first start does the work; the rest return the same unit).
#ifdef KV_BUILDING_KALVORA
#define KV_USES_UNIT(UnitFunction)
#else
#define KV_USES_UNIT(UnitFunction)                                                          \
  namespace kalvora::detail {                                                               \
  [[maybe_unused]] static const ::kalvora::TUnit& UnitFunction##Started = ::kalvora::UnitFunction(); \
  }
#endif
