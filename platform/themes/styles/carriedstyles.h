#pragma once
// The four styles the programs carry (library kv_styles): "Glossy", "Sapphire Kamri", "Aqua
// Light Slate" and "Tablet Dark" as STYLE resources, which the style manager finds by name.
// Including this header starts the unit, so a program that includes it and links the library
// has the styles whatever the linker keeps.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& StylesUnit();
}  // namespace kalvora

KV_USES_UNIT(StylesUnit)
