#pragma once
// The unit of the style layer (library kv_themes): its classes registered by name.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& ThemesUnit();
}  // namespace kalvora
