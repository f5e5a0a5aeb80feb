#pragma once
// The reader of the style text format (docs/styles.md). It checks the whole text and raises
// EStyleError with the place of the first fault it finds: syntax first (unknown statements,
// elements, states and properties are syntax here), then meaning (colours, pictures, ranges).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/themes/stylelexer.h"
#include "platform/themes/styledata.h"

namespace kalvora {

// The text format version this program reads and writes.
inline constexpr int kStyleTextVersion = 1;

// What a style may hold. Reading refuses more with an EStyleError naming the limit and the
// place, before it decodes or builds anything more; see docs/limits.md.
inline constexpr size_t kMaxStyleTextSize = size_t{1} << 20;  // bytes of style text
// Colours inside colours: functions in functions, palette and system colours defined by other
// colours, counted together along the deepest path.
inline constexpr int kMaxStyleColorDepth = 64;
inline constexpr int kMaxGradientStops = 32;
inline constexpr int kMaxStylePictures = 64;
inline constexpr int kMaxStylePictureSide = 2048;                   // pixels, either direction
inline constexpr int64_t kMaxStylePicturePixels = int64_t{8} << 20;  // all pictures together

// Gives the bytes of a file a style names (its pictures), or raises EStyleError / EReadError
// when it cannot. `name` is as written in the style: a relative path with '/' separators.
using TStyleFileReader = std::function<std::vector<uint8_t>(const String& name)>;

// "" when a file name a style gives (a picture's, as written in the text or held in a packed
// style) is a relative path inside the style's folder: UTF-8, at most kMaxStyleFileName bytes,
// parts separated by '/', none of them empty, "." or "..", no '\' and no control character.
// Otherwise what is wrong with it.
inline constexpr size_t kMaxStyleFileName = 255;
inline constexpr const char* kOutsideStyleFolder = "must be a relative path inside the style's folder";
String StyleFileNameProblem(std::string_view name);
// The name with control characters and bytes that are not UTF-8 written as \xNN, for messages.
String PrintableName(std::string_view name);

// Reads a style. `source` names it in error messages ("glossy.kvstyle", "resource GLOSSY").
// Without a file reader a style that names a picture is refused.
TStyleData ParseStyle(std::string_view text, const String& source, const TStyleFileReader& files = {});

// Decodes a PNG picture into premultiplied ARGB32; raises EReadError when the bytes are not a
// PNG picture or its header gives more than kMaxStylePictureSide in either direction (checked
// before anything is decoded).
TStylePicture DecodeStylePicture(const String& name, const std::vector<uint8_t>& png);

}  // namespace kalvora
