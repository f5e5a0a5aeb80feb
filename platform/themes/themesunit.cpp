// The classes of kv_themes, listed so that the registry has them whatever the linker keeps.
#include "platform/themes/themesunit.h"

#include "platform/graphics/graphicsunit.h"
#include "platform/themes/stylehooks.h"
#include "platform/themes/styleservices.h"

namespace kalvora {

const TUnit& ThemesUnit() {
  static const TUnit unit("kv_themes", {&GraphicsUnit()},
                          UnitClasses<TCustomStyleServices, TStyleHook>());
  return unit;
}

}  // namespace kalvora
