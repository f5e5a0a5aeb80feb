#pragma once
// The unit of the object model (library kv_core): its classes registered by name.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& CoreUnit();
}  // namespace kalvora
