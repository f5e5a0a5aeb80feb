#pragma once
// The unit of the control layer (library kv_controls): its classes registered by name.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& ControlsUnit();
}  // namespace kalvora
