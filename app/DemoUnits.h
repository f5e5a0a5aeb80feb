#pragma once
// What the demonstration's units share: their compiled-in form descriptions and the project's
// home page.
#include <string_view>

namespace kalvora {

// The form description compiled in as the resource Name of type FORM.
std::string_view DemoFormText(const char* Name);

// The address "Home" and the about page's link open: the project's front page, which travels
// with the sources.
const char* DemoHomePage();
// Opens it with the desktop's opener; the result is not looked at (without an opener nothing
// happens).
void OpenHomePage();

}  // namespace kalvora
