#pragma once
// The unit of the graphics layer (library kv_graphics): its classes registered by name.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& GraphicsUnit();
}  // namespace kalvora
