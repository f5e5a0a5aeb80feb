#pragma once
// What the demonstration's units share: their compiled-in form descriptions and the project's
// home page.
#include <string_view>

#include "platform/core/enums.h"

namespace kalvora {

// The form description compiled in as the resource Name of type FORM.
std::string_view DemoFormText(const char* Name);

// The address "Home" and the about page's link open: the project's front page, which travels
// with the sources.
const char* DemoHomePage();
// Opens it with the desktop's opener; the result is not looked at (without an opener nothing
// happens).
void OpenHomePage();

// An option combo box's handler: the picked ItemIndex becomes the value of an enumeration
// property of Target. An index that names no value of the enumeration (none picked, or a list
// longer than the enumeration) changes nothing.
template <class Box, class T, class E>
void SetEnumFromItemIndex(const Box* Combo, T* Target, void (T::*Set)(E)) {
  const int i = Combo->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= EnumCount<E>()) return;
  (Target->*Set)(static_cast<E>(i));
}

}  // namespace kalvora
