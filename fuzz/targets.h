#pragma once
// The readers as a program meets them, one entry point per kind of file. The libFuzzer programs
// (KV_FUZZ=ON), the replay of the kept inputs (CTest, every build) and the measured check of the
// hostile files all run inputs through these.
//
// Each entry point takes any bytes and answers what the reader said: "" when the input was
// taken (and used: laid out and painted, drawn, decoded), otherwise the message of the error it
// refused the input with. Refusals are the project's exceptions (kalvora::Exception); anything
// else a reader raises, and any crash, is a fault and escapes.
#include <cstdint>
#include <span>

#include "platform/core/strings.h"

namespace kalvora::fuzz {

// Style files, text or packed: read, then every look that differs from the built-in style drawn.
String RunStyleFile(std::span<const uint8_t> input);
// Form descriptions: read into a fresh TForm, laid out, shown and painted headlessly, freed.
String RunFormDescription(std::span<const uint8_t> input);
// PNG pictures through every decoder: the general one (as data, as TPngImage, TBitmap and
// TPicture) and the style pictures' one.
String RunPng(std::span<const uint8_t> input);
// The image collection's stored data (a description of a TkvImageCollection with its pictures):
// read, then every item drawn by its draw style into a small and a large rectangle.
String RunImageCollection(std::span<const uint8_t> input);
// The numeric edit's input path: a script of typed characters, pastes, selections, keys, focus
// changes, ranges and values; the value must follow the text after every change.
String RunNumericEdit(std::span<const uint8_t> input);
// The calculator's key engine: keys, memory, OK and pastes in any order; the display stays a
// number, "Error" or empty.
String RunCalcEngine(std::span<const uint8_t> input);
// The shell layer's readers of files a user can write: the MIME database's files and a type's
// XML description, an icon theme's index.theme, a trash info file.
String RunMimeDatabase(std::span<const uint8_t> input);
String RunIconThemeIndex(std::span<const uint8_t> input);
String RunTrashInfo(std::span<const uint8_t> input);

struct TTarget {
  const char* Name;  // "style", "form", "png", "imagecollection", "numericedit", "calcengine",
                     // "mimedb", "icontheme", "trashinfo"
  String (*Run)(std::span<const uint8_t> input);
};
std::span<const TTarget> Targets();
const TTarget* FindTarget(std::string_view name);

// Prepares the process once before the first input: the headless back end, the test fonts.
void PrepareProcess();

}  // namespace kalvora::fuzz
