// The classes of kv_core, listed so that the registry has them whatever the linker keeps.
#include "platform/core/coreunit.h"

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/lists.h"

namespace kalvora {

const TUnit& CoreUnit() {
  static const TUnit unit("kv_core", {},
                          UnitClasses<TPersistent, TComponent, TCollectionItem, TCollection, TStrings, TStringList>());
  return unit;
}

}  // namespace kalvora
