#pragma once
// PNG pictures through libpng.
#include <memory>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/graphics/surface.h"

namespace kalvora {

struct TDecodedPng {
  std::shared_ptr<TSurface> Pixels;  // premultiplied
  bool HasAlpha = false;             // the file has an alpha channel or a transparent colour
};

// The largest picture the decoder takes: kMaxPngSide in either direction and kMaxPngPixels in
// all (1 GiB of pixels), the most a surface holds.
inline constexpr uint32_t kMaxPngSide = 32768;
inline constexpr uint64_t kMaxPngPixels = uint64_t{1} << 28;
// The largest picture file read from disk: the most pixels stored without compression, with
// room for the rest of the file.
inline constexpr size_t kMaxPngFileSize = size_t{5} << 28;

// What a PNG's header says, read without decoding or allocating anything.
struct TPngInfo {
  uint32_t Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0;
  bool Interlaced = false;
  uint64_t DataBytes = 0;  // compressed image data present (the IDAT chunks)
};
// Reads the signature and the header chunk and adds up the image data. Returns "" and fills
// Info, or the reason the data is refused: not PNG, a damaged header, a size of 0, or image data
// too short to hold the pixels the header claims (deflate packs at most 1032 bytes into one, so
// a 68-byte file cannot describe 16384 x 16384 pixels, and no decoder reserves memory for them).
String InspectPng(const void* data, size_t size, TPngInfo& Info);

// Raises EInvalidGraphic with the reason for data that is not a complete, valid PNG (bad
// signature, truncated, checksum errors, sizes over kMaxPngSide or kMaxPngPixels). Sizes are
// checked from the header before anything is allocated; the pixels are decoded straight into
// the result, whose memory is only touched as rows arrive.
TDecodedPng DecodePng(const void* data, size_t size);
// Writes 8-bit RGBA (RGB when opaque is set); premultiplied pixels are divided first.
std::vector<uint8_t> EncodePng(const TSurface& pixels, bool premultiplied, bool opaque);
bool IsPngData(const void* data, size_t size);

class TBitmap;

// A PNG picture. Transparent (set on loading when the file has alpha) draws with per-pixel
// alpha; otherwise the picture is drawn opaque.
class TPngImage : public TGraphic {
  KV_CLASS(TPngImage, TGraphic)
public:
  TPngImage();
  ~TPngImage() override;
  void Assign(const TPersistent* Source) override;

  bool Empty() const override { return FPixels->IsEmpty(); }
  int Width() const override { return FPixels->Width(); }
  int Height() const override { return FPixels->Height(); }
  void SetSize(int AWidth, int AHeight) override;
  const TSurface& Pixels() const { return *FPixels; }
  // Writable pixels: whether every pixel is opaque is worked out again at the next draw.
  TSurface& Pixels() {
    FCoverage = TCoverage::Unknown;
    return *FPixels;
  }

  void LoadFromMemory(const void* Data, size_t Size) override;
  std::vector<uint8_t> SaveToMemory() const override;
  void Draw(TCanvas* ACanvas, const TRect& Rect, uint8_t Opacity = 255) const override;

protected:
  void AssignTo(TPersistent* Dest) const override;

private:
  // Whether a picture with alpha has a pixel that is not opaque. A picture whose every pixel is
  // opaque draws as a copy: blending such a pixel gives the pixel itself, at a fraction of the
  // cost (wallpapers are the largest pictures a page draws).
  enum class TCoverage : uint8_t { Unknown, Opaque, Translucent };
  bool DrawsOpaque() const;

  std::shared_ptr<TSurface> FPixels;
  mutable TCoverage FCoverage = TCoverage::Unknown;
};

}  // namespace kalvora
