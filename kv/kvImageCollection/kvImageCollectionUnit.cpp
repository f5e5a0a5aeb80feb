// Unit kvImageCollection: its classes, listed so that the registry has them whatever the linker
// keeps.
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/graphics/graphicsunit.h"

namespace kalvora {

const TUnit& kvImageCollectionUnit() {
  static const TUnit unit("kvImageCollection", {&GraphicsUnit()},
                          UnitClasses<TkvImageCollectionItem, TkvImageCollectionItems, TkvImageCollection>());
  return unit;
}

}  // namespace kalvora
