// Style files, text or packed.
#include <vector>

#include "fuzz/targets.h"
#include "platform/themes/elementrender.h"
#include "platform/themes/standardlook.h"
#include "platform/themes/stylefile.h"

namespace kalvora::fuzz {

String RunStyleFile(std::span<const uint8_t> input) {
  static const TStyleData standard = MakeStandardStyle(DefaultSystemColors());
  TStyleData style;
  try {
    style = LoadStyleData(input, "input");
  } catch (const Exception& e) {
    return e.Message();
  }
  // Draw what the style changed, small: borders, radii, gradients, glyphs and nine-slice
  // pictures with the values the file gave.
  std::vector<uint32_t> pixels(24 * 17);
  for (size_t slot = 0; slot < style.Looks.size(); ++slot) {
    if (slot < standard.Looks.size() && style.Looks[slot] == standard.Looks[slot]) continue;
    RenderElementLook(style.Looks[slot], style.Pictures, pixels.data(), 24, 17, 24);
  }
  return {};
}

}  // namespace kalvora::fuzz
