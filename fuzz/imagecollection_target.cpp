// The image collection's stored data.
#include "fuzz/targets.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"

namespace kalvora::fuzz {

String RunImageCollection(std::span<const uint8_t> input) {
  TkvImageCollection collection(nullptr);
  try {
    ReadComponentFromText(&collection, std::string_view(reinterpret_cast<const char*>(input.data()), input.size()),
                          "input");
  } catch (const Exception& e) {
    return e.Message();
  }
  // Every item in a small rectangle, and in a large one of which only a corner is painted.
  TBitmap target;
  target.SetSize(64, 48);
  for (int i = 0; i < collection.Count(); ++i) {
    collection.Draw(target.Canvas(), TRect(3, 2, 61, 45), i);
    collection.Draw(target.Canvas(), TRect(-kMaxCoord, -kMaxCoord, kMaxCoord, kMaxCoord), i);
  }
  return {};
}

}  // namespace kalvora::fuzz
