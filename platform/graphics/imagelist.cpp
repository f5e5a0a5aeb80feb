/*
 * Keeps image lists as shared blocks of equal-sized premultiplied 32-bit surfaces and draws them
 * through AlphaBlend in a normal, disabled, blended or mask look. TCustomImageList creates one
 * block and registers it in a process-wide map keyed by its address; the destructor removes it.
 * This lets the ImageList_* functions turn an HIMAGELIST back into data and refuse the handle of a
 * destroyed list. Adding cuts a bitmap into list-width pieces, applies a mask colour or mask
 * bitmap, and reduces pixels to on/off transparency unless the depth is cd32Bit. Every mutation
 * goes through Change, which BeginUpdate and EndUpdate fold into one notification.
 */
#include "platform/graphics/imagelist.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/blit.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster.h"

namespace kalvora {

struct TImageListData {
  int Width = 16, Height = 16;
  TColorDepth Depth = cdDeviceDependent;
  std::vector<std::shared_ptr<TSurface>> Images;
  // The slots are numbered from 0 here. The ImageList_* functions use overlay numbers from 1, and
  // the member functions pass TOverlay directly.
  std::array<int, kOverlayCount> Overlays = MakeNoOverlays();  // the image of each overlay, or -1
  static std::array<int, kOverlayCount> MakeNoOverlays() {
    std::array<int, kOverlayCount> none;
    none.fill(-1);
    return none;
  }
};

namespace {
// Live image list handles, so that a handle of a freed list is refused.
struct THandleRegistry {
  std::mutex Mutex;
  // weak_ptr entries let a block die with its list. A stale entry then locks to null.
  std::unordered_map<HIMAGELIST, std::weak_ptr<TImageListData>> Map;
};
THandleRegistry& Registry() {
  // The registry is never deleted, so list destructors that run during static destruction can
  // still use it.
  static THandleRegistry* r = new THandleRegistry();
  return *r;
}
// A handle is simply the block's address. It only becomes data again through DataOf.
HIMAGELIST HandleOf(const TImageListData* d) { return reinterpret_cast<HIMAGELIST>(const_cast<TImageListData*>(d)); }
std::shared_ptr<TImageListData> DataOf(HIMAGELIST h) {
  THandleRegistry& r = Registry();
  std::lock_guard lock(r.Mutex);
  auto it = r.Map.find(h);
  // The returned shared_ptr keeps the block alive for the whole of an ImageList_* call, even if
  // the list is destroyed meanwhile.
  return it == r.Map.end() ? nullptr : it->second.lock();
}

uint32_t Luma(uint32_t p) {
  // The weights 77 + 151 + 28 add up to 256, with rounding. White gives (256 * 255 + 128) >> 8 =
  // 255.
  return (77 * PixelRed(p) + 151 * PixelGreen(p) + 28 * PixelBlue(p) + 128) >> 8;
}

// Every pixel either opaque (its colour un-premultiplied) or transparent.
void ToMask(TSurface& s) {
  for (int y = 0; y < s.Height(); ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = row[x], a = PixelAlpha(p);
      // Alpha of 128 or more becomes fully opaque, with the colour divided back out of
      // premultiplication and capped at 255. For a = 128 and red = 64, the result is (16320 + 64)
      // / 128 = 128.
      if (a >= 128) {
        auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        row[x] = PixelARGB(255, div(PixelRed(p)), div(PixelGreen(p)), div(PixelBlue(p)));
      } else {
        row[x] = 0;
      }
    }
  }
}

enum class TLook { Normal, Disabled, Blend25, Blend50, Mask };

// Draws one image through AlphaBlend, after recolouring a copy for the looks that need it, and
// the overlay numbered overlay (1 .. 15, 0 none) over it in the same look.
bool DrawImage(const TImageListData& d, int index, HDC dc, int x, int y, TLook look, TColor bk, TColor blend, unsigned overlay = 0) {
  if (!dc || index < 0 || index >= static_cast<int>(d.Images.size())) return false;
  const TSurface& img = *d.Images[static_cast<size_t>(index)];
  // The background fills the full list cell before the image, and clNone or CLR_NONE leaves it
  // untouched.
  if (bk != clNone && bk != CLR_NONE) {
    TSpanPainter fill(*dc, ColorToOpaquePixel(bk), R2_COPYPEN);
    fill.Rect(dc->ToSurface(Bounds(x, y, d.Width, d.Height)));
  }
  // The normal look draws the stored surface itself; the other looks draw a recoloured copy.
  std::shared_ptr<TSurface> pixels = d.Images[static_cast<size_t>(index)];
  uint8_t alpha = 255;
  if (look != TLook::Normal) {
    pixels = std::make_shared<TSurface>(img.Width(), img.Height());
    // With no blend colour given, the blend uses clHighlight.
    uint32_t bp = ColorToOpaquePixel(blend == clNone || blend == CLR_DEFAULT ? clHighlight : blend);
    for (int yy = 0; yy < img.Height(); ++yy) {
      const uint32_t* s = img.Row(yy);
      uint32_t* o = pixels->Row(yy);
      for (int xx = 0; xx < img.Width(); ++xx) {
        uint32_t p = s[xx], a = PixelAlpha(p);
        switch (look) {
          case TLook::Disabled: {
            uint32_t g = Luma(p);
            o[xx] = PixelARGB(a, g, g, g);
            break;
          }
          // Both results are opaque, so the mask look paints the whole image area black or white.
          case TLook::Mask: o[xx] = a >= 128 ? 0xFF000000u : 0xFFFFFFFFu; break;
          default: {
            // Mix the colour with the blend colour (premultiplied by the pixel's alpha).
            uint32_t num = look == TLook::Blend50 ? 2 : 1;  // parts of blend out of 4
            // The blend channel is premultiplied by a so the result stays valid premultiplied. For
            // Blend50 with c = 200, b = 255 and a = 255, the result is (400 + 510 + 2) / 4 = 228.
            auto mix = [&](uint32_t c, uint32_t b) { return (c * (4 - num) + (b * a + 127) / 255 * num + 2) / 4; };
            o[xx] = PixelARGB(a, mix(PixelRed(p), PixelRed(bp)), mix(PixelGreen(p), PixelGreen(bp)),
                              mix(PixelBlue(p), PixelBlue(bp)));
            break;
          }
        }
      }
    }
    if (look == TLook::Disabled) alpha = 128;
  }
  // A temporary memory context and bitmap are made for each draw and deleted right after it.
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmapFromSurface(pixels);
  SelectObject(src, bmp);
  BLENDFUNCTION bf;
  bf.SourceConstantAlpha = alpha;
  bf.AlphaFormat = AC_SRC_ALPHA;
  bool ok = AlphaBlend(dc, x, y, img.Width(), img.Height(), src, 0, 0, img.Width(), img.Height(), bf);
  DeleteDC(src);
  DeleteObject(bmp);
  // The overlay is drawn only when the base image was drawn. It skips an overlay that points at
  // the image itself, refills no background, and passes no overlay on, so overlays never chain.
  if (ok && overlay >= 1 && overlay <= kOverlayCount) {
    int over = d.Overlays[overlay - 1];
    if (over >= 0 && over != index) DrawImage(d, over, dc, x, y, look, clNone, blend);
  }
  return ok;
}

// The overlay number sits in the ILD_OVERLAYMASK bits from bit 8 upwards.
unsigned OverlayOf(unsigned style) { return (style & ILD_OVERLAYMASK) >> 8; }

// The mask type beats the enabled flag, which beats the drawing style. dsSelected blends 50% and
// dsFocus blends 25%.
TLook LookFor(TDrawingStyle Style, TImageType Type, bool Enabled) {
  if (Type == itMask) return TLook::Mask;
  if (!Enabled) return TLook::Disabled;
  if (Style == dsSelected) return TLook::Blend50;
  if (Style == dsFocus) return TLook::Blend25;
  return TLook::Normal;
}

// The first matching flag wins, so ILD_MASK overrides every other look.
TLook LookOf(unsigned style) {
  if (style & ILD_MASK) return TLook::Mask;
  if (style & ILD_DISABLED) return TLook::Disabled;
  if (style & ILD_BLEND50) return TLook::Blend50;
  if (style & ILD_BLEND25) return TLook::Blend25;
  return TLook::Normal;
}
}  // namespace

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto d = DataOf(himl);
  // An unknown or freed handle reports zero images.
  return d ? static_cast<int>(d->Images.size()) : 0;
}

bool ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto d = DataOf(himl);
  if (!d || !cx || !cy) return false;
  *cx = d->Width;
  *cy = d->Height;
  return true;
}

bool ImageList_Draw(HIMAGELIST himl, int index, HDC dc, int x, int y, unsigned style) {
  auto d = DataOf(himl);
  // This draw never fills a background and uses the default blend colour.
  return d && DrawImage(*d, index, dc, x, y, LookOf(style), clNone, clNone, OverlayOf(style));
}

bool ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  auto d = DataOf(himl);
  // iImage = -1 clears the slot, and the index check uses the current image count.
  if (!d || iOverlay < 1 || iOverlay > kOverlayCount || iImage < -1 || iImage >= static_cast<int>(d->Images.size())) return false;
  d->Overlays[static_cast<size_t>(iOverlay - 1)] = iImage;
  return true;
}

bool ImageList_DrawEx(HIMAGELIST himl, int index, HDC dc, int x, int y, int, int, COLORREF rgbBk, COLORREF rgbFg,
                      unsigned style) {
  auto d = DataOf(himl);
  // ILD_TRANSPARENT suppresses the background, and rgbFg becomes the blend colour. The two size
  // arguments are ignored.
  TColor bk = (style & ILD_TRANSPARENT) ? clNone : rgbBk;
  return d && DrawImage(*d, index, dc, x, y, LookOf(style), bk, rgbFg, OverlayOf(style));
}

// ---- TCustomImageList ----

KV_IMPLEMENT_CLASS(TCustomImageList) {}
KV_IMPLEMENT_CLASS(TImageList) {
  r.Prop("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy, 4);
  r.Color("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor, clNone);
  r.Color("BkColor", &TImageList::BkColor, &TImageList::SetBkColor, clNone);
  r.Prop("ColorDepth", &TImageList::ColorDepth, &TImageList::SetColorDepth, cdDeviceDependent);
  r.Prop("DrawingStyle", &TImageList::DrawingStyle, &TImageList::SetDrawingStyle, dsNormal);
  r.Prop("Height", &TImageList::Height, &TImageList::SetHeight, 16);
  r.Prop("ImageType", &TImageList::ImageType, &TImageList::SetImageType, itImage);
  r.Prop("Masked", &TImageList::Masked, &TImageList::SetMasked, true);
  r.Prop("Width", &TImageList::Width, &TImageList::SetWidth, 16);
  r.Event("OnChange", &TImageList::OnChange);
}

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FData(std::make_shared<TImageListData>()) {
  THandleRegistry& r = Registry();
  std::lock_guard lock(r.Mutex);
  // The handle is valid as soon as the list is constructed.
  r.Map[HandleOf(FData.get())] = FData;
}

TCustomImageList::~TCustomImageList() {
  THandleRegistry& r = Registry();
  std::lock_guard lock(r.Mutex);
  r.Map.erase(HandleOf(FData.get()));
}

HIMAGELIST TCustomImageList::Handle() const { return HandleOf(FData.get()); }

void TCustomImageList::Change() {
  // During an update, changes are only recorded, and one OnChange fires at the final EndUpdate.
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  OnChange(this);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

void TCustomImageList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

int TCustomImageList::Width() const { return FData->Width; }
int TCustomImageList::Height() const { return FData->Height; }
int TCustomImageList::Count() const { return static_cast<int>(FData->Images.size()); }
TColorDepth TCustomImageList::ColorDepth() const { return FData->Depth; }

void TCustomImageList::SetWidth(int Value) { SetSize(Value, FData->Height); }
void TCustomImageList::SetHeight(int Value) { SetSize(FData->Width, Value); }

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // Sizes below 1 throw, and the same size does nothing. A new size discards every image and
  // clears every overlay.
  if (AWidth < 1 || AHeight < 1)
    throw EInvalidArgument("Invalid image list size " + std::to_string(AWidth) + " x " + std::to_string(AHeight));
  if (AWidth == FData->Width && AHeight == FData->Height) return;
  FData->Width = AWidth;
  FData->Height = AHeight;
  FData->Images.clear();
  FData->Overlays.fill(-1);
  Change();
}

void TCustomImageList::SetColorDepth(TColorDepth Value) {
  if (Value == FData->Depth) return;
  FData->Depth = Value;
  // Moving to any depth other than cd32Bit reduces the stored images to on/off alpha for good.
  // Going back to cd32Bit does not restore their edges.
  if (Value != cd32Bit)
    for (auto& img : FData->Images) ToMask(*img);
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == FBlendColor) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

void TCustomImageList::SetAllocBy(int Value) {
  // Values below 1 are raised to 1, and no OnChange is raised.
  if (Value < 1) Value = 1;
  if (Value == FAllocBy) return;
  FAllocBy = Value;
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("Invalid image index " + std::to_string(Index));
}

int TCustomImageList::AddImages(TBitmap* Image, TBitmap* Mask, bool useMaskColor, TColor MaskColor, int replaceAt) {
  // An empty bitmap returns -1 and changes nothing. A 48-wide bitmap in a 16-wide list gives 3
  // images, and a 40-wide one gives 2, with its last 8 columns dropped.
  if (!Image || Image->Empty()) return -1;
  const int w = FData->Width, h = FData->Height;
  const int pieces = std::max(1, Image->Width() / w);
  uint32_t key = 0;
  if (useMaskColor) {
    TColor c = MaskColor == clDefault ? Image->TransparentColor() : MaskColor;
    // clDefault takes the bitmap's own transparent colour. Only the low 24 colour bits are
    // compared, so the alpha byte is ignored.
    key = ColorToOpaquePixel(c) & 0xFFFFFF;
  }
  const TSurface& src = Image->Surface();
  // The bitmap's own alpha is kept only when neither a mask colour nor a mask bitmap is given.
  // Otherwise every kept pixel is forced opaque.
  bool srcAlpha = Image->HasAlpha() && !useMaskColor && !Mask;
  std::vector<std::shared_ptr<TSurface>> made;
  for (int k = 0; k < pieces; ++k) {
    auto img = std::make_shared<TSurface>(w, h);
    for (int y = 0; y < std::min(h, src.Height()); ++y) {
      const uint32_t* s = src.Row(y) + k * w;
      // Piece k reads source columns k * w onwards. Rows and columns beyond the source are left as
      // the new surface was made.
      int n = std::min(w, src.Width() - k * w);
      uint32_t* o = img->Row(y);
      for (int x = 0; x < n; ++x) {
        uint32_t p = s[x];
        bool transparent = false;
        if (useMaskColor) transparent = (p & 0xFFFFFF) == key;
        else if (Mask && y < Mask->Height() && k * w + x < Mask->Width())
          transparent = Luma(Mask->Surface().Row(y)[k * w + x]) >= 128;
        if (transparent) o[x] = 0;
        else if (srcAlpha) o[x] = p;
        else o[x] = p | 0xFF000000u;
      }
    }
    // afDefined alpha is straight, so it is premultiplied here to match the stored format.
    if (srcAlpha && Image->AlphaFormat() == afDefined) PremultiplySurface(*img);
    if (FData->Depth != cd32Bit) ToMask(*img);
    made.push_back(img);
  }
  int first;
  // When replacing, only the first piece is used. The index is checked by Replace, not here.
  if (replaceAt >= 0) {
    first = replaceAt;
    FData->Images[static_cast<size_t>(replaceAt)] = made.front();
  } else {
    first = Count();
    FData->Images.insert(FData->Images.end(), made.begin(), made.end());
  }
  Change();
  return first;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) { return AddImages(Image, Mask, false, clNone, -1); }

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) { return AddImages(Image, nullptr, true, MaskColor, -1); }

int TCustomImageList::AddPixels(const TSurface& Pixels) {
  // The size must match exactly. Rows are copied at 4 bytes per pixel, so the list does not share
  // the caller's surface.
  if (Pixels.Width() != FData->Width || Pixels.Height() != FData->Height)
    throw EInvalidArgument("Image size does not match the image list");
  auto img = std::make_shared<TSurface>(Pixels.Width(), Pixels.Height());
  for (int y = 0; y < Pixels.Height(); ++y)
    std::memcpy(img->Row(y), Pixels.Row(y), static_cast<size_t>(Pixels.Width()) * 4);
  if (FData->Depth != cd32Bit) ToMask(*img);
  FData->Images.push_back(img);
  Change();
  return Count() - 1;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  AddImages(Image, Mask, false, clNone, Index);
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FData->Images.erase(FData->Images.begin() + Index);
  // The overlays stay on their images: the deleted one's goes, those after it move down.
  for (int& o : FData->Overlays) {
    if (o == Index) o = -1;
    else if (o > Index) --o;
  }
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  auto img = FData->Images[static_cast<size_t>(CurIndex)];
  FData->Images.erase(FData->Images.begin() + CurIndex);
  FData->Images.insert(FData->Images.begin() + NewIndex, img);
  // For example, moving image 1 to 3 shifts images 2 and 3 down, so overlays 1, 2 and 3 become 3,
  // 1 and 2.
  for (int& o : FData->Overlays) {
    if (o == CurIndex) o = NewIndex;
    else if (CurIndex < NewIndex && o > CurIndex && o <= NewIndex) --o;
    else if (NewIndex < CurIndex && o >= NewIndex && o < CurIndex) ++o;
  }
  Change();
}

void TCustomImageList::Clear() {
  // Clearing an empty list raises no OnChange.
  if (FData->Images.empty()) return;
  FData->Images.clear();
  FData->Overlays.fill(-1);
  Change();
}

const TSurface& TCustomImageList::ImagePixels(int Index) const {
  CheckIndex(Index);
  // The reference points into the list's own surface, so it is only good while the list keeps that
  // image.
  return *FData->Images[static_cast<size_t>(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  HDC dc = Canvas->Handle();
  if (!dc) return;
  // The background colour applies only to dsNormal.
  TColor bk = ADrawingStyle == dsNormal ? FBkColor : clNone;
  DrawImage(*FData, Index, dc, X, Y, LookFor(ADrawingStyle, AImageType, Enabled), bk, FBlendColor);
}

bool TCustomImageList::Overlay(int ImageIndex, TOverlay Overlay) {
  if (ImageIndex < 0 || ImageIndex >= Count() || Overlay >= kOverlayCount) return false;
  // Setting the same image again succeeds without raising OnChange.
  if (FData->Overlays[Overlay] == ImageIndex) return true;
  FData->Overlays[Overlay] = ImageIndex;
  Change();
  return true;
}

int TCustomImageList::OverlayImage(TOverlay Overlay) const { return Overlay < kOverlayCount ? FData->Overlays[Overlay] : -1; }

void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex, TOverlay Overlay, bool Enabled) {
  if (!Canvas || ImageIndex < 0 || ImageIndex >= Count() || !Canvas->Handle()) return;
  DrawImage(*FData, ImageIndex, Canvas->Handle(), X, Y, LookFor(FDrawingStyle, FImageType, Enabled),
            FDrawingStyle == dsNormal ? FBkColor : clNone, FBlendColor, Overlay < kOverlayCount ? Overlay + 1u : 0u);
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  // The image receives the stored pixels as premultiplied 32-bit data.
  Image->TakePixels(FData->Images[static_cast<size_t>(Index)], pf32bit, afPremultiplied);
  return true;
}

void TCustomImageList::Assign(const TPersistent* Source) {
  // Surfaces are copied deeply so the two lists never share pixels. Each list keeps its own data
  // block, and so its own handle.
  if (auto* l = dynamic_cast<const TCustomImageList*>(Source)) {
    if (l == this) return;
    FData->Width = l->FData->Width;
    FData->Height = l->FData->Height;
    FData->Depth = l->FData->Depth;
    FData->Images.clear();
    for (const auto& img : l->FData->Images) {
      auto copy = std::make_shared<TSurface>(img->Width(), img->Height());
      for (int y = 0; y < img->Height(); ++y)
        std::memcpy(copy->Row(y), img->Row(y), static_cast<size_t>(img->Width()) * 4);
      FData->Images.push_back(copy);
    }
    FData->Overlays = l->FData->Overlays;
    FMasked = l->FMasked;
    FBkColor = l->FBkColor;
    FBlendColor = l->FBlendColor;
    FDrawingStyle = l->FDrawingStyle;
    FImageType = l->FImageType;
    FAllocBy = l->FAllocBy;
    Change();
    return;
  }
  inherited::Assign(Source);
}

}  // namespace kalvora
