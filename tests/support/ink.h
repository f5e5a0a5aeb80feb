#pragma once
// Antialiased text in the tests: a pixel of text drawn in one colour over a ground is the ground
// blended towards that colour by the glyph's coverage of the pixel. How many pixels the ink
// covers completely depends on the face and its hinting, so tests that ask "drawn in which
// colour" look at the blend, not for a pixel of the exact colour.
#include <cstdint>
#include <cstdlib>

namespace kalvora::kvtest {

// The coverage (0 ground .. 255 ink) by which Pixel is Ground blended towards Ink, the same in
// every channel within Tolerance; -1 when Pixel is no such blend (another colour, or darker or
// lighter than the ink). Colours are 0x..RRGGBB.
inline int InkCoverage(uint32_t Pixel, uint32_t Ground, uint32_t Ink, int Tolerance = 3) {
  const int shifts[3] = {16, 8, 0};
  int widest = 0, span = 0;
  for (int s : shifts) {
    const int d = int((Ink >> s) & 0xFF) - int((Ground >> s) & 0xFF);
    if (std::abs(d) > std::abs(span)) span = d, widest = s;
  }
  if (span == 0) return -1;
  const int a = (int((Pixel >> widest) & 0xFF) - int((Ground >> widest) & 0xFF)) * 255 / span;
  if (a < -Tolerance || a > 255 + Tolerance) return -1;
  for (int s : shifts) {
    const int g = int((Ground >> s) & 0xFF), i = int((Ink >> s) & 0xFF), p = int((Pixel >> s) & 0xFF);
    if (std::abs(g + a * (i - g) / 255 - p) > Tolerance) return -1;
  }
  return a < 0 ? 0 : a > 255 ? 255 : a;
}

}  // namespace kalvora::kvtest
