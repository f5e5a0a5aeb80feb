#pragma once
// The unit of the framework's own controls (library kv_widgets): its classes registered by name.
#include "platform/core/unit.h"

namespace kalvora {
const TUnit& WidgetsUnit();
}  // namespace kalvora
