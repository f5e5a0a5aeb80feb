/*
 * Holds the fixed table of looks and translates between it and the style manager's state. FindLook
 * matches a key or title ignoring case and spaces, ApplyLook sets the style and the classic
 * switch, and ActiveLook maps the current style name and switch back to a table entry.
 */
#include "platform/themes/looks.h"

#include "platform/themes/stylemanager.h"

namespace kalvora {

const std::vector<TLook>& Looks() {
  // Built once on first use, so the returned reference and FindLook's pointers stay valid; native
  // and classic differ only in the Classic flag.
  static const std::vector<TLook> looks = {
      {"native", "Native", TStyleManager::SystemStyleName, false},
      {"classic", "Classic", TStyleManager::SystemStyleName, true},
      {"glossy", "Glossy", "Glossy", false},
      {"sapphirekamri", "Sapphire Kamri", "Sapphire Kamri", false},
      {"aqualightslate", "Aqua Light Slate", "Aqua Light Slate", false},
      {"tabletdark", "Tablet Dark", "TabletDark", false},
  };
  return looks;
}

namespace {
String Squeezed(const String& S) {
  String out;
  for (char c : LowerCase(S))
    if (c != ' ') out += c;
  return out;
}
}  // namespace

const TLook* FindLook(const String& Key) {
  const String key = Squeezed(Key);
  for (const TLook& look : Looks())
    if (key == look.Key || key == Squeezed(look.Title)) return &look;
  return nullptr;
}

void ApplyLook(const TLook& Look) {
  // The classic switch first when leaving it, last when entering it: one repaint in the
  // target look either way.
  if (!Look.Classic) TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(Look.StyleName);
  if (Look.Classic) TStyleManager::SetClassicLook(true);
}

const TLook& ActiveLook() {
  const String name = TStyleManager::ActiveStyle() ? TStyleManager::ActiveStyle()->Name() : String();
  for (const TLook& look : Looks())
    if (look.Classic == TStyleManager::ClassicLook() && SameText(name, look.StyleName)) return look;
  return Looks().front();
}

}  // namespace kalvora
