/*
 * Converts between PNG bytes and 32-bit surfaces of premultiplied BGRA pixels through libpng, and
 * builds the TPngImage graphic on top of that. Decoding first checks the header and the amount of
 * image data with InspectPng, without allocating anything. It then allocates the surface, and
 * DecodeInto writes rows straight into it. Encoding copies the surface, undoes premultiplication
 * and streams the bytes into a vector. libpng reports failures by longjmp into the C-style
 * helpers, which leave the message in their state struct for the callers to raise as an exception.
 */
#include "platform/graphics/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/blit.h"
#include "platform/graphics/canvas.h"

namespace kalvora {

namespace {
uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         static_cast<uint32_t>(p[3]);
}

struct TReadState {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
  char Error[256];
};

// Stores the message in the state and jumps back to the setjmp in the helper; it never returns to
// libpng.
void OnError(png_structp png, png_const_charp message) {
  auto* st = static_cast<TReadState*>(png_get_error_ptr(png));
  std::snprintf(st->Error, sizeof st->Error, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t n) {
  auto* st = static_cast<TReadState*>(png_get_io_ptr(png));
  // Pos never passes Size, so the subtraction cannot wrap; a request past the end aborts the
  // decode.
  if (n > st->Size - st->Pos) png_error(png, "the data is truncated");
  std::memcpy(out, st->Data + st->Pos, n);
  st->Pos += n;
}

// Decodes into the rows of a surface of the header's size, as 32-bit BGRA (little-endian ARGB)
// pixels. C style on purpose: libpng reports errors with longjmp, which must not skip C++
// destructors, so everything that needs one lives in the caller.
bool DecodeInto(TReadState& st, TSurface& pixels, std::vector<png_bytep>& rows, bool& alpha) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnError, OnWarning);
  if (!png) {
    std::snprintf(st.Error, sizeof st.Error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(st.Error, sizeof st.Error, "out of memory");
    return false;
  }
  // Every later png_error lands here, with the message already stored by OnError.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &st, OnRead);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_read_info(png, info);
  // Checked again against the surface the caller sized from InspectPng, because rows holds only
  // Height pointers and each row only Width pixels.
  uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w != static_cast<uint32_t>(pixels.Width()) || h != static_cast<uint32_t>(pixels.Height()))
    png_error(png, "the header changed while reading");
  int colorType = png_get_color_type(png, info);
  // Read before the expansions below, which give every colour type an alpha byte and would hide
  // whether the file had one.
  alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Together these produce 8-bit B, G, R, A bytes for every colour type: palette, low bit depths
  // and tRNS are expanded, 16-bit samples are cut to 8 bits, grey is copied into three channels,
  // and a 0xFF alpha is added where the file has none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Protects the row pointers: each row must receive exactly Width * 4 bytes.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unsupported pixel layout");
  for (uint32_t y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.Row(static_cast<int>(y)));
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct TWriteState {
  std::vector<uint8_t>* Out;
  char Error[256];
};

void OnWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* st = static_cast<TWriteState*>(png_get_io_ptr(png));
  st->Out->insert(st->Out->end(), data, data + n);
}

void OnWriteError(png_structp png, png_const_charp message) {
  auto* st = static_cast<TWriteState*>(png_get_error_ptr(png));
  std::snprintf(st->Error, sizeof st->Error, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void OnFlush(png_structp) {}

bool EncodeInto(TWriteState& st, const std::vector<png_bytep>& rows, uint32_t w, uint32_t h, bool opaque) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, OnWriteError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &st, OnWrite, OnFlush);
  png_set_IHDR(png, info, w, h, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The surface bytes are in B, G, R, A order, so libpng swaps them back to RGB order on writing.
  png_set_bgr(png);
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool IsPngData(const void* data, size_t size) {
  return data && size >= 8 && png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) == 0;
}

String InspectPng(const void* data, size_t size, TPngInfo& info) {
  if (!IsPngData(data, size)) return "not PNG data";
  const auto* b = static_cast<const uint8_t*>(data);
  // The IHDR chunk must come first. Its length field at offset 8 must say 13 and its type sits at
  // 12; width, height, depth, colour type and interlace flag follow at 16, 20, 24, 25 and 28, and
  // 29 bytes cover all of them.
  if (size < 8 + 8 + 13 || BigEndian32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return "the header is missing or damaged";
  info = TPngInfo();
  info.Width = BigEndian32(b + 16);
  info.Height = BigEndian32(b + 20);
  info.BitDepth = b[24];
  info.ColorType = b[25];
  info.Interlaced = b[28] != 0;
  if (info.Width == 0 || info.Height == 0 || info.Width > 0x7FFFFFFF || info.Height > 0x7FFFFFFF)
    return "the header gives a size of " + IntToStr(info.Width) + " x " + IntToStr(info.Height);
  int channels = 0;
  switch (info.ColorType) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: return "unknown colour type " + IntToStr(info.ColorType);
  }
  if (info.BitDepth != 1 && info.BitDepth != 2 && info.BitDepth != 4 && info.BitDepth != 8 && info.BitDepth != 16)
    return "bit depth " + IntToStr(info.BitDepth);
  // The image data chunks, as far as the data goes (a truncated file is the decoder's to report).
  for (size_t pos = 8; pos + 8 <= size;) {
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum; the step below
    // skips all four.
    uint64_t length = BigEndian32(b + pos);
    if (length > 0x7FFFFFFF) return "a chunk is damaged";
    const uint8_t* type = b + pos + 4;
    // Counts only the bytes actually present, so a truncated last chunk adds what is there and
    // then ends the loop.
    uint64_t present = std::min<uint64_t>(length, size - pos - 8);
    if (std::memcmp(type, "IDAT", 4) == 0) info.DataBytes += present;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    pos += 8 + present + 4;
    if (present < length) break;
  }
  // Every row holds at least its pixels' bits; deflate packs at most 1032 bytes into one.
  uint64_t rowBytes = (uint64_t{info.Width} * static_cast<uint64_t>(channels * info.BitDepth) + 7) / 8;
  // Example: 1000 x 1000 RGB at 8 bits gives 3000 bytes per row and 3,000,000 in all. That needs
  // at least 2906 IDAT bytes, because 2905 * 1032 + 1032 = 2,998,992 falls short. The added 1032
  // lets any image of up to 1032 raw bytes pass.
  uint64_t leastRaw = rowBytes * info.Height;
  if (info.DataBytes * 1032 + 1032 < leastRaw)
    return "the image data (" + IntToStr(static_cast<int64_t>(info.DataBytes)) + " bytes) is too short for " +
           IntToStr(info.Width) + " x " + IntToStr(info.Height) + " pixels: the file is truncated or damaged";
  return String();
}

TDecodedPng DecodePng(const void* data, size_t size) {
  TPngInfo info;
  String why = InspectPng(data, size, info);
  if (!why.empty()) throw EInvalidGraphic("Invalid PNG image: " + why);
  // The product is taken in 64 bits: 32768 x 32768 passes the side check, but at 2^30 pixels it is
  // four times kMaxPngPixels and is refused.
  if (info.Width > kMaxPngSide || info.Height > kMaxPngSide ||
      uint64_t{info.Width} * info.Height > kMaxPngPixels)
    throw EInvalidGraphic("Invalid PNG image: " + IntToStr(info.Width) + " x " + IntToStr(info.Height) +
                          " pixels is larger than the limit of " + IntToStr(kMaxPngSide) + " x " +
                          IntToStr(kMaxPngSide) + " and " + IntToStr(static_cast<int64_t>(kMaxPngPixels)) + " pixels");
  TDecodedPng out;
  try {
    out.Pixels = std::make_shared<TSurface>(static_cast<int>(info.Width), static_cast<int>(info.Height));
  } catch (const EOutOfResources& e) {
    throw EInvalidGraphic(std::string("Invalid PNG image: ") + e.what());
  }
  TReadState st{static_cast<const uint8_t*>(data), size, 0, {}};
  std::vector<png_bytep> rows(info.Height);
  bool alpha = false;
  if (!DecodeInto(st, *out.Pixels, rows, alpha)) throw EInvalidGraphic(std::string("Invalid PNG image: ") + st.Error);
  out.HasAlpha = alpha;
  // Files without alpha already have 0xFF in every alpha byte from the filler, so only files with
  // alpha need premultiplying.
  if (alpha) PremultiplySurface(*out.Pixels);
  return out;
}

std::vector<uint8_t> EncodePng(const TSurface& pixels, bool premultiplied, bool opaque) {
  if (pixels.IsEmpty()) throw EInvalidGraphicOperation("Cannot save an empty image as PNG");
  TSurface copy(pixels.Width(), pixels.Height());
  for (int y = 0; y < pixels.Height(); ++y)
    std::memcpy(copy.Row(y), pixels.Row(y), static_cast<size_t>(pixels.Width()) * 4);
  // Works on a copy, so dividing out premultiplication leaves the caller's pixels alone; an opaque
  // save drops the alpha byte, so there is nothing to divide.
  if (premultiplied && !opaque) UnpremultiplySurface(copy);
  std::vector<png_bytep> rows(static_cast<size_t>(copy.Height()));
  for (int y = 0; y < copy.Height(); ++y) rows[static_cast<size_t>(y)] = reinterpret_cast<png_bytep>(copy.Row(y));
  std::vector<uint8_t> out;
  TWriteState st{&out, {}};
  if (!EncodeInto(st, rows, static_cast<uint32_t>(copy.Width()), static_cast<uint32_t>(copy.Height()), opaque))
    throw EInvalidGraphicOperation(std::string("Cannot write PNG image: ") + st.Error);
  return out;
}

// ---- TPngImage ----

KV_IMPLEMENT_CLASS(TPngImage) {}

TPngImage::TPngImage() : FPixels(std::make_shared<TSurface>()) {}
TPngImage::~TPngImage() = default;

void TPngImage::SetSize(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0) throw EInvalidGraphicOperation("Invalid image size");
  if (AWidth == Width() && AHeight == Height()) return;
  FPixels->Resize(AWidth, AHeight);
  FCoverage = TCoverage::Unknown;
  Changed();
}

void TPngImage::LoadFromMemory(const void* Data, size_t Size) {
  TDecodedPng png = DecodePng(Data, Size);  // raises before anything changes
  FPixels = png.Pixels;
  FTransparent = png.HasAlpha;
  FCoverage = TCoverage::Unknown;
  Changed();
}

// Saved as RGB when the image was loaded without alpha, otherwise as RGBA after premultiplication
// is divided out.
std::vector<uint8_t> TPngImage::SaveToMemory() const { return EncodePng(*FPixels, true, !FTransparent); }

void TPngImage::Draw(TCanvas* ACanvas, const TRect& R, uint8_t Opacity) const {
  if (!ACanvas || Empty() || R.IsEmpty()) return;
  HDC dst = ACanvas->Handle();
  if (!dst) return;
  HDC src = CreateCompatibleDC(nullptr);
  // Wraps the shared surface in a temporary bitmap handle on a scratch device context; both are
  // freed after the blend, the device context first.
  HBITMAP bmp = CreateBitmapFromSurface(FPixels);
  SelectObject(src, bmp);
  BLENDFUNCTION bf;
  bf.SourceConstantAlpha = Opacity;
  // Uses per-pixel alpha only when the image is transparent and at least one pixel is not fully
  // opaque; otherwise only the constant Opacity applies.
  bf.AlphaFormat = FTransparent && !DrawsOpaque() ? AC_SRC_ALPHA : 0;
  AlphaBlend(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, Width(), Height(), bf);
  DeleteDC(src);
  DeleteObject(bmp);
}

bool TPngImage::DrawsOpaque() const {
  if (FCoverage == TCoverage::Unknown) {
    FCoverage = TCoverage::Opaque;
    for (int y = 0; y < Height() && FCoverage == TCoverage::Opaque; ++y) {
      const uint32_t* row = FPixels->Row(y);
      // Starting from 0xFF000000 and ANDing in every pixel keeps only the alpha bits the row has
      // in common, so the top byte stays 0xFF only when every pixel in the row has alpha 255. The
      // scan stops at the first row that fails, and an empty image counts as opaque.
      uint32_t all = 0xFF000000u;
      for (int x = 0; x < Width(); ++x) all &= row[x];
      if ((all >> 24) != 0xFFu) FCoverage = TCoverage::Translucent;
    }
  }
  return FCoverage == TCoverage::Opaque;
}

void TPngImage::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TPngImage*>(Source)) {
    if (p == this) return;
    // A deep copy, so later writes through Pixels() on either image do not show in the other.
    auto copy = std::make_shared<TSurface>(p->Width(), p->Height());
    for (int y = 0; y < p->Height(); ++y)
      std::memcpy(copy->Row(y), p->FPixels->Row(y), static_cast<size_t>(p->Width()) * 4);
    FPixels = copy;
    FTransparent = p->FTransparent;
    FCoverage = p->FCoverage;
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    auto copy = std::make_shared<TSurface>(b->Width(), b->Height());
    for (int y = 0; y < b->Height(); ++y) {
      uint32_t* row = copy->Row(y);
      std::memcpy(row, b->Surface().Row(y), static_cast<size_t>(b->Width()) * 4);
      // Without alpha, the top byte is forced to 255 so the pixels count as opaque.
      if (!b->HasAlpha())
        for (int x = 0; x < b->Width(); ++x) row[x] |= 0xFF000000u;
    }
    // Straight alpha is premultiplied to match this class's pixels; other alpha formats are copied
    // unchanged.
    if (b->HasAlpha() && b->AlphaFormat() == afDefined) PremultiplySurface(*copy);
    FPixels = copy;
    FTransparent = b->HasAlpha();
    FCoverage = TCoverage::Unknown;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPngImage::AssignTo(TPersistent* Dest) const {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    // Passes the same shared surface, marked premultiplied when the image is transparent and as
    // ignoring alpha otherwise.
    b->TakePixels(FPixels, pf32bit, FTransparent ? afPremultiplied : afIgnored);
    return;
  }
  inherited::AssignTo(Dest);
}

}  // namespace kalvora
