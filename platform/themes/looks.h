#pragma once
// The six looks a program can show: the native look, the classic 3-D look (the built-in style
// with style services off) and the four carried styles. Tools and tests name them by a short
// key (native, classic, glossy, sapphirekamri, aqualightslate, tabletdark).
#include <vector>

#include "platform/core/strings.h"

namespace kalvora {

struct TLook {
  const char* Key;        // for command lines and file names
  const char* Title;      // for people
  const char* StyleName;  // the style manager's display name
  bool Classic;           // style services off
};

// The six looks, native first.
const std::vector<TLook>& Looks();
// The look of a key or a title ("aqualightslate", "Aqua Light Slate"; case and spaces
// ignored), or null.
const TLook* FindLook(const String& Key);
// Activates the look's style and the classic switch.
void ApplyLook(const TLook& Look);
// The look now active (the native look while an unlisted style is active).
const TLook& ActiveLook();

}  // namespace kalvora
