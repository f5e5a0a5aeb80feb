// Unit kvUtils: the drawing routines have no classes to register; the unit starts the
// framework's units the routines draw with and binds the buffered-animation entry points.
#include "kv/kvUtils/kvUtils.h"

#include "platform/controls/controlsunit.h"

namespace kalvora {

const TUnit& kvUtilsUnit() {
  static const TUnit unit("kvUtils", {&ControlsUnit()}, {}, &LoadBufferedAnimation);
  return unit;
}

}  // namespace kalvora
