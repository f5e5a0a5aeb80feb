#pragma once
// Unit kvUtils: the stateless drawing routines every control of the library paints with, in
// the look of the moment (custom style, native look or classic). The umbrella header of the
// unit: it includes the unit's public headers and starts the unit (platform/core/unit.h).
#include "kv/kvUtils/kvBitmaps.h"
#include "kv/kvUtils/kvBufferedAnimation.h"
#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvElements.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvPaint.h"
#include "kv/kvUtils/kvParentBackground.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "kv/kvUtils/kvTypes.h"
#include "platform/core/unit.h"

namespace kalvora {
// The unit's start-up (platform/core/unit.h), which this header runs in every program.
const TUnit& kvUtilsUnit();
}  // namespace kalvora

KV_USES_UNIT(kvUtilsUnit)
