/*
 * Answers the two look questions from the style manager and style services.
 */
#include "kv/kvUtils/kvTypes.h"

#include "platform/themes/stylemanager.h"

namespace kalvora {

bool IsCustomStyle() { return TStyleManager::IsCustomStyleActive(); }

bool ThemesOn() { return StyleServices().Enabled(); }

}  // namespace kalvora
