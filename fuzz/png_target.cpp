// PNG pictures through every decoder.
#include "fuzz/targets.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/png.h"
#include "platform/themes/styleparser.h"

namespace kalvora::fuzz {

// The same bytes go through five decoders, each in its own try, so a throw in one still lets the
// rest run. The answer is the first message any of them gave, or "" when all took the file.
String RunPng(std::span<const uint8_t> input) {
  String said;
  auto note = [&](const Exception& e) {
    if (said.empty()) said = e.Message();
  };
  try {
    TDecodedPng png = DecodePng(input.data(), input.size());
    (void)png;
  } catch (const Exception& e) {
    note(e);
  }
  try {
    TPngImage image;
    image.LoadFromMemory(input.data(), input.size());
    if (!image.Empty()) {
      TBitmap copy;
      copy.Assign(&image);  // through the bitmap's pixels
    }
  } catch (const Exception& e) {
    note(e);
  }
  try {
    TBitmap bitmap;
    bitmap.LoadFromMemory(input.data(), input.size());
  } catch (const Exception& e) {
    note(e);
  }
  try {
    TPicture picture;
    picture.LoadFromMemory(input.data(), input.size());
  } catch (const Exception& e) {
    note(e);
  }
  try {
    // This decoder takes its own copy of the bytes as a vector.
    TStylePicture pic = DecodeStylePicture("input", std::vector<uint8_t>(input.begin(), input.end()));
    (void)pic;
  } catch (const Exception& e) {
    note(e);
  }
  return said;
}

}  // namespace kalvora::fuzz
