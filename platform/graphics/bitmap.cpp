/*
 * Implements change notification and file loading and saving for TGraphic, and TBitmap, a picture
 * whose 32-bit ARGB pixels live in a shared TSurface from which an HBITMAP handle is made once, at
 * construction. The setters update their state and then call Changed, which fires OnChange. Moving
 * into or out of afPremultiplied rewrites every pixel through PremultiplySurface and
 * UnpremultiplySurface. Loading decodes the whole PNG first, then TakePixels copies it into the
 * same surface object rather than replacing it. Draw selects that handle, or a premultiplied
 * temporary, into a memory DC and hands it to TransparentBlt or AlphaBlend.
 */
#include "platform/graphics/bitmap.h"

#include <cstring>
#include <fstream>

#include "platform/graphics/blit.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/png.h"

namespace kalvora {

// ---- TGraphic ----

KV_IMPLEMENT_CLASS(TGraphic) {
  r.Prop("Transparent", &TGraphic::Transparent, &TGraphic::SetTransparent, false);
  r.Event("OnChange", &TGraphic::OnChange);
}

// Every setter in this file reaches OnChange through here, and only after its own fields are
// updated.
void TGraphic::Changed() { OnChange(this); }

void TGraphic::SetTransparent(bool Value) {
  // Assigning the current value returns early, so OnChange fires only on a real change.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// Opening with ios::ate puts the position at the end, so tellg gives the size up front and an
// oversized file is refused before anything is read. An empty file yields an empty vector.
std::vector<uint8_t> ReadFileBytes(const String& FileName, size_t MaxSize) {
  std::ifstream in(FileName, std::ios::binary | std::ios::ate);
  if (!in) throw EReadError("Cannot open file \"" + FileName + "\"");
  // tellg gives -1 for streams without a position; the early size check is then skipped and only
  // the block loop enforces MaxSize.
  std::streamoff size = in.tellg();
  if (size >= 0 && static_cast<uint64_t>(size) > MaxSize)
    throw EReadError("File \"" + FileName + "\" is larger than " + IntToStr(static_cast<int64_t>(MaxSize)) + " bytes (the limit)");
  in.seekg(0);
  std::vector<uint8_t> data;
  if (size > 0) data.reserve(static_cast<size_t>(size));
  // Read in blocks, so a file that grows meanwhile (or a device) still stops at the limit.
  char block[65536];
  // read returns false on the final partial block, but gcount is still above zero, so that tail is
  // appended. The loop ends once a read delivers nothing.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    data.insert(data.end(), block, block + in.gcount());
    if (data.size() > MaxSize)
      throw EReadError("File \"" + FileName + "\" is larger than " + IntToStr(static_cast<int64_t>(MaxSize)) + " bytes (the limit)");
  }
  // Failing at end of file is expected here; only bad(), a real read error, is reported.
  if (in.bad()) throw EReadError("Cannot read file \"" + FileName + "\"");
  return data;
}

// trunc replaces any existing content; an empty Data leaves a zero-length file.
void WriteFileBytes(const String& FileName, const std::vector<uint8_t>& Data) {
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EWriteError("Cannot create file \"" + FileName + "\"");
  out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  out.flush();
  // Flushing before the state check makes buffered write failures surface here as EWriteError.
  if (!out) throw EWriteError("Cannot write file \"" + FileName + "\"");
}

void TGraphic::LoadFromFile(const String& FileName) {
  // The whole file is read into memory, capped at kMaxPngFileSize, before the format-specific
  // LoadFromMemory sees it.
  std::vector<uint8_t> data = ReadFileBytes(FileName, kMaxPngFileSize);
  LoadFromMemory(data.data(), data.size());
}

void TGraphic::SaveToFile(const String& FileName) const { WriteFileBytes(FileName, SaveToMemory()); }

// ---- pixel helpers ----

void PremultiplySurface(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = row[x], a = PixelAlpha(p);
      if (a == 255) continue;
      // Rounded c*a/255 without a division. For c=255 and a=128, t=32768, and (32768+128)>>8 =
      // 128. For a=0 every channel becomes 0. Opaque pixels are skipped because they would come
      // out unchanged.
      auto mul = [a](uint32_t c) { uint32_t t = c * a + 128; return (t + (t >> 8)) >> 8; };
      row[x] = PixelARGB(a, mul(PixelRed(p)), mul(PixelGreen(p)), mul(PixelBlue(p)));
    }
  }
  // The pixels were written directly through Row, so the surface is marked changed for Cairo.
  s.MarkDirtyForCairo();
}

void UnpremultiplySurface(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = row[x], a = PixelAlpha(p);
      if (a == 255) continue;
      // A fully transparent pixel has lost its colour, so it becomes all zero.
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      // Rounded c*255/a, clamped because a channel larger than its alpha would exceed 255. For
      // a=128 and c=64, (16320+64)/128 = 128.
      auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      row[x] = PixelARGB(a, div(PixelRed(p)), div(PixelGreen(p)), div(PixelBlue(p)));
    }
  }
  s.MarkDirtyForCairo();
}

// ---- TBitmap ----

KV_IMPLEMENT_CLASS(TBitmap) {
  r.Prop("PixelFormat", &TBitmap::PixelFormat, &TBitmap::SetPixelFormat, pfDevice);
  r.Prop("AlphaFormat", &TBitmap::AlphaFormat, &TBitmap::SetAlphaFormat, afIgnored);
  r.Color("TransparentColor", &TBitmap::TransparentColor, &TBitmap::SetTransparentColor, clDefault);
  r.Prop("TransparentMode", &TBitmap::TransparentMode, &TBitmap::SetTransparentMode, tmAuto);
  r.Prop("Width", &TBitmap::Width, &TBitmap::SetWidth, 0);
  r.Prop("Height", &TBitmap::Height, &TBitmap::SetHeight, 0);
}

// The handle is created from this surface object, which the bitmap keeps for its whole life.
TBitmap::TBitmap() : FSurface(std::make_shared<TSurface>()) { FHandle = CreateBitmapFromSurface(FSurface); }

TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas, which was built on this bitmap, is released before the handle is deleted.
  FCanvas.reset();
  DeleteObject(FHandle);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  // Zero sizes are allowed and give an empty bitmap; negative sizes throw before anything changes.
  if (AWidth < 0 || AHeight < 0)
    throw EInvalidGraphicOperation("Invalid bitmap size " + std::to_string(AWidth) + " x " + std::to_string(AHeight));
  if (AWidth == Width() && AHeight == Height()) return;
  FSurface->Resize(AWidth, AHeight);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  // The format is validated before any pixel or field changes.
  if (Value != pfDevice && Value != pf24bit && Value != pf32bit)
    throw EInvalidGraphicOperation("Unsupported pixel format: " + EnumInfo<TPixelFormat>().Name(Value));
  // This runs before FAlphaFormat is reset, so premultiplied pixels are divided back to straight
  // colour when leaving pf32bit.
  if (Value != pf32bit && FAlphaFormat == afPremultiplied) UnpremultiplySurface(*FSurface);
  FPixelFormat = Value;
  if (Value != pf32bit) FAlphaFormat = afIgnored;
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  // The pixel format is not checked here. Only transitions into or out of afPremultiplied touch
  // pixels; for example, afDefined to afIgnored leaves them as they are.
  if (Value == afPremultiplied) PremultiplySurface(*FSurface);
  else if (FAlphaFormat == afPremultiplied) UnpremultiplySurface(*FSurface);
  FAlphaFormat = Value;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  // tmFixed with clDefault falls through to the automatic choice, the bottom-left pixel; an empty
  // bitmap then gives clDefault.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  // Auto: the bottom-left pixel.
  uint32_t p = FSurface->Row(Height() - 1)[0];
  return RGB(static_cast<int>(PixelRed(p)), static_cast<int>(PixelGreen(p)), static_cast<int>(PixelBlue(p)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // The mode is implied by the value: clDefault means tmAuto and any other colour means tmFixed.
  // The call returns early only when both the colour and that mode already match.
  if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed)) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  // Because switching to tmAuto clears the fixed colour, a later switch back to tmFixed still
  // yields the bottom-left pixel until a colour is set again.
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed();
}

uint32_t* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= Height()) throw EInvalidGraphicOperation("Scan line index out of range: " + std::to_string(Row));
  return FSurface->Row(Row);
}

// Reuses the bounds check of the non-const overload, which only reads.
const uint32_t* TBitmap::ScanLine(int Row) const { return const_cast<TBitmap*>(this)->ScanLine(Row); }

TCanvas* TBitmap::Canvas() {
  // The canvas is created on first use and owned by the bitmap.
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::TakePixels(std::shared_ptr<TSurface> Pixels, TPixelFormat Format, TAlphaFormat Alpha) {
  // Resizing to zero first discards the old pixels. The surface object itself is kept, so the
  // handle and any SharedSurface holders see the new picture. Rows are copied one at a time,
  // Width*4 bytes each.
  FSurface->Resize(0, 0);
  FSurface->Resize(Pixels->Width(), Pixels->Height());
  for (int y = 0; y < Pixels->Height(); ++y)
    std::memcpy(FSurface->Row(y), Pixels->Row(y), static_cast<size_t>(Pixels->Width()) * 4u);
  FSurface->MarkDirtyForCairo();
  FPixelFormat = Format;
  FAlphaFormat = Alpha;
  Changed();
}

void TBitmap::Assign(const TPersistent* Source) {
  // Settings are copied before TakePixels, which sets the formats again and fires Changed once.
  // Assigning a bitmap to itself does nothing.
  if (auto* b = dynamic_cast<const TBitmap*>(Source)) {
    if (b == this) return;
    FPixelFormat = b->FPixelFormat;
    FAlphaFormat = b->FAlphaFormat;
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    TakePixels(b->FSurface, b->FPixelFormat, b->FAlphaFormat);
    return;
  }
  // A null source empties the bitmap but keeps its formats and transparency settings.
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::LoadFromMemory(const void* Data, size_t Size) {
  // Bitmaps read PNG data; decoding finishes before anything changes.
  TDecodedPng png = DecodePng(Data, Size);
  TakePixels(png.Pixels, pf32bit, afPremultiplied);
}

std::vector<uint8_t> TBitmap::SaveToMemory() const {
  // The flags passed are whether the stored pixels are premultiplied and whether the bitmap has no
  // alpha.
  return EncodePng(*FSurface, HasAlpha() && FAlphaFormat == afPremultiplied, !HasAlpha());
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R, uint8_t Opacity) const {
  // A null canvas, an empty bitmap, an empty rectangle or a canvas without a handle draws nothing
  // and reports nothing. Otherwise the whole bitmap is scaled to R.
  if (!ACanvas || Empty() || R.IsEmpty()) return;
  HDC dst = ACanvas->Handle();
  if (!dst) return;
  HDC src = CreateCompatibleDC(nullptr);
  std::shared_ptr<TSurface> pixels = FSurface;
  std::unique_ptr<TSurface> premultiplied;
  // Straight alpha is multiplied on a temporary copy because the blend composites with pixman
  // OVER, which works on premultiplied pixels; the bitmap's own pixels are left unchanged.
  if (FPixelFormat == pf32bit && FAlphaFormat == afDefined) {
    // Straight alpha: blend a premultiplied copy.
    premultiplied = std::make_unique<TSurface>(Width(), Height());
    for (int y = 0; y < Height(); ++y)
      std::memcpy(premultiplied->Row(y), FSurface->Row(y), static_cast<size_t>(Width()) * 4u);
    PremultiplySurface(*premultiplied);
  }
  // The temporary handle owns the premultiplied copy through a shared pointer and is deleted after
  // the blit.
  HBITMAP tmp = premultiplied ? CreateBitmapFromSurface(std::shared_ptr<TSurface>(std::move(premultiplied))) : nullptr;
  SelectObject(src, tmp ? tmp : FHandle);
  // The colour key applies only when alpha takes no part in drawing, and this path ignores
  // Opacity.
  if (FTransparent && !HasAlpha()) {
    TransparentBlt(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, Width(), Height(), TransparentColor());
  } else {
    BLENDFUNCTION bf;
    bf.SourceConstantAlpha = Opacity;
    // Without AC_SRC_ALPHA, AlphaBlend reads every source pixel as opaque, so only Opacity blends.
    bf.AlphaFormat = HasAlpha() ? AC_SRC_ALPHA : 0;
    AlphaBlend(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, Width(), Height(), bf);
  }
  // The DC is deleted before the temporary bitmap selected into it.
  DeleteDC(src);
  if (tmp) DeleteObject(tmp);
}

}  // namespace kalvora
