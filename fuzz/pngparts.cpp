#include "fuzz/pngparts.h"

#include <zlib.h>

namespace kalvora::fuzz {

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void Chunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}
}  // namespace

std::vector<uint8_t> PngFromParts(uint32_t width, uint32_t height, std::span<const uint8_t> idat, uint8_t bitDepth,
                                  uint8_t colorType) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, width);
  Put32(header, height);
  header.insert(header.end(), {bitDepth, colorType, 0, 0, 0});
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", idat);
  Chunk(png, "IEND", {});
  return png;
}

std::vector<uint8_t> ZeroRows(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
  // After a full flush deflate starts afresh, so every row of zeros compresses to the same
  // bytes: compress the first two, repeat the second, and finish with the checksum of all.
  std::vector<uint8_t> row(1 + size_t{width} * bytesPerPixel, 0), out, unit;
  z_stream z{};
  deflateInit(&z, 9);
  auto run = [&](std::vector<uint8_t>& to, int flush, bool withRow) {
    z.next_in = withRow ? row.data() : nullptr;
    z.avail_in = withRow ? static_cast<uInt>(row.size()) : 0;
    uint8_t buffer[4096];
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      to.insert(to.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
  };
  run(out, Z_FULL_FLUSH, true);
  if (height > 1) run(unit, Z_FULL_FLUSH, true);
  for (uint32_t i = 1; i < height; ++i) out.insert(out.end(), unit.begin(), unit.end());
  std::vector<uint8_t> tail;
  run(tail, Z_FINISH, false);
  deflateEnd(&z);
  tail.resize(tail.size() - 4);  // the checksum of two rows: replace it with that of all of them
  out.insert(out.end(), tail.begin(), tail.end());
  uint64_t n = uint64_t{row.size()} * height;  // Adler-32 of n zeros: a stays 1, b adds it n times
  Put32(out, static_cast<uint32_t>(((n % 65521) << 16) | 1));
  return out;
}

}  // namespace kalvora::fuzz
