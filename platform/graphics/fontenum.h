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
// The installed fonts changed (WM_FONTCHANGE): the next ScreenFontFamilies reads the families
// anew, after the font database is read again when its folders or files changed.
void FontFamiliesChanged();

// Whether the fonts installed changed since the font database was read (fontconfig's
// up-to-date check of its files and folders); when they did, the database is read again (with
// the configurations added below) and true is answered, so that the caller can tell the
// windows (the application sends WM_FONTCHANGE when it is activated).
bool InstalledFontsChanged();
// Reads the font database again now, from the configuration the environment names
// (FONTCONFIG_FILE), with the configurations added below.
void ReloadFontDatabase();

// Adds a fontconfig configuration (the text of a fonts.conf file, such as an alias giving a
// family that may be missing a substitute) to the font database of the process; it stays in
// force when the database is read again. Fonts made afterwards resolve their families anew.
// The framework adds one of its own: its default face, Tahoma, falls back to DejaVu Sans
// Condensed, whose widths are close to Tahoma's, where Tahoma itself is not installed.
void AddFontConfiguration(const String& Xml);

}  // namespace kalvora
