#pragma once
// The font families installed for a device, as the font database tells them: each family once,
// with what a font list filters by (outline or bitmap, fixed pitch, the character set it covers).
//
// The screen's families come from fontconfig (the first family name of each font; a family with
// several files is listed once and is an outline family when any of its files is). The printer
// has no font list of its own on this platform: its families are empty, and asking for them
// never fails.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/strings.h"

namespace kalvora {

// Font type bits and character sets, as font lists store them.
constexpr uint32_t RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4;
constexpr uint8_t ANSI_CHARSET = 0, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;

struct TFontFamilyInfo {
  String Name;
  // RASTER_FONTTYPE for bitmap families, TRUETYPE_FONTTYPE for outline (TrueType, OpenType)
  // families.
  uint32_t FontType = 0;
  bool FixedPitch = false;
  // ANSI_CHARSET when the family covers the Latin letters, SYMBOL_CHARSET when it covers none
  // of them (a symbol or picture font).
  uint8_t CharSet = ANSI_CHARSET;
};

// The screen's families in the font database's order; read once and shared until
// FontFamiliesChanged.
std::shared_ptr<const std::vector<TFontFamilyInfo>> ScreenFontFamilies();
// The printer's families: none here.
std::vector<TFontFamilyInfo> PrinterFontFamilies();
// The installed fonts changed (WM_FONTCHANGE): the font database looks at its folders again and
// the next ScreenFontFamilies reads the families anew.
void FontFamiliesChanged();

}  // namespace kalvora
