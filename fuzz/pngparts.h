#pragma once
// PNG files made from their parts, true or not: for tests of the decoders and for hostile files.
#include <cstdint>
#include <span>
#include <vector>

namespace kalvora::fuzz {

// A PNG file from its parts: the header says width x height (true or not) of the given bit depth
// and colour type, followed by one image data chunk holding `idat`.
std::vector<uint8_t> PngFromParts(uint32_t width, uint32_t height, std::span<const uint8_t> idat, uint8_t bitDepth = 8,
                                  uint8_t colorType = 6);
// The zlib stream of a width x height picture of zeros (each row a filter byte and its pixels),
// made in time and memory proportional to its own size, however many pixels it holds.
std::vector<uint8_t> ZeroRows(uint32_t width, uint32_t height, uint32_t bytesPerPixel = 4);

}  // namespace kalvora::fuzz
