/*
 * Computes where copies of a wallpaper picture go and draws them. ImagePlacements turns a draw
 * style, the picture size, the target and the visible clip into a list of rectangles, with TPlacer
 * tiling only the copies that meet the visible area. Each TkvImageCollectionItem owns its picture
 * and one cached scaled bitmap, dropped when the picture changes; each item change goes through
 * Changed to TkvImageCollectionItems::Update, which bumps the collection's version and raises
 * OnChange. TkvImageCollection::Draw clips the device context to the target, asks for the
 * placements within the resulting clip box and draws each, using the cached scaled copy for
 * stretched ones.
 */
#include "kv/kvImageCollection/kvImageCollection.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics/blit.h"

namespace kalvora {

// The defaults match the field initializers (tile, no offsets).
KV_IMPLEMENT_CLASS(TkvImageCollectionItem) {
  r.Prop("Picture", &TkvImageCollectionItem::Picture, &TkvImageCollectionItem::SetPicture);
  r.Prop("DrawStyle", &TkvImageCollectionItem::DrawStyle, &TkvImageCollectionItem::SetDrawStyle, idsTile);
  r.Prop("TileOffsetX", &TkvImageCollectionItem::TileOffsetX, &TkvImageCollectionItem::SetTileOffsetX, 0);
  r.Prop("TileOffsetY", &TkvImageCollectionItem::TileOffsetY, &TkvImageCollectionItem::SetTileOffsetY, 0);
}

KV_IMPLEMENT_CLASS(TkvImageCollectionItems) {}

KV_IMPLEMENT_CLASS(TkvImageCollection) {
  // The setter copies the given items into the collection's own Items object.
  r.Prop("Images", &TkvImageCollection::Images, &TkvImageCollection::SetImages);
  r.Event("OnChange", &TkvImageCollection::OnChange);
}

// ---- placement ----

namespace {
// Division rounding toward minus infinity for a positive b: FloorDiv(-7, 2) is -4 where C++ gives
// -3; the visible span may lie left of or above the origin.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The indices 0..Last of the copies at Origin + i * Step, each Length long, that meet the span
// [Low, High). Empty (First > Last) when none does.
struct TIndexRange {
  int64_t First, Last;
};
TIndexRange VisibleCopies(int64_t Origin, int64_t Step, int64_t Last, int64_t Length, int64_t Low, int64_t High) {
  // Copy i meets the span when Origin + i*Step + Length > Low and Origin + i*Step < High.
  int64_t first = FloorDiv(Low - Length - Origin, Step) + 1;
  // The last copy starting before High is ceil((High - Origin) / Step) - 1, written as a negated
  // floor; in the same example -(-5) - 1 = 4, so copies at 20, 30 and 40 meet [25, 45).
  int64_t last = -FloorDiv(-(High - Origin), Step) - 1;
  // Clamped to the copies the tiling has; an empty range runs the loops zero times.
  return {std::max<int64_t>(first, 0), std::min(last, Last)};
}

class TPlacer {
public:
  TPlacer(int w, int h, const TRect& target, int offsetX, int offsetY, const TRect& visible)
      : FW(w), FH(h), FR(target), FStepX(int64_t{w} + offsetX), FStepY(int64_t{h} + offsetY), FVisible(visible) {}

  std::vector<TkvImagePlacement> Result;

  void At(int64_t x, int64_t y) { Add(x, y, x + FW, y + FH, false); }
  void Stretch(int64_t l, int64_t t, int64_t r, int64_t b) { Add(l, t, r, b, true); }

  // Copies of a band along one axis: Place(i) for each visible index of the row (Horizontal)
  // or column of tiles.
  template <class F>
  void TileX(F Place) {
    // A step of 0 or less would never advance, so nothing is tiled.
    if (FStepX <= 0) return;
    // Example: width 25 and step 10 give Last 2, so copies at 0, 10 and 20, the last cut off by
    // the clip.
    TIndexRange r = VisibleCopies(FR.Left, FStepX, FR.Width() / FStepX, FW, FVisible.Left, FVisible.Right);
    for (int64_t i = r.First; i <= r.Last; ++i) Place(FR.Left + i * FStepX);
  }
  template <class F>
  void TileY(F Place) {
    if (FStepY <= 0) return;
    TIndexRange r = VisibleCopies(FR.Top, FStepY, FR.Height() / FStepY, FH, FVisible.Top, FVisible.Bottom);
    for (int64_t j = r.First; j <= r.Last; ++j) Place(FR.Top + j * FStepY);
  }

  // Example: left 0, width 100 and a picture 30 wide give 50 - 15 = 35.
  int CenterX() const { return FR.Left + FR.Width() / 2 - FW / 2; }
  int CenterY() const { return FR.Top + FR.Height() / 2 - FH / 2; }

private:
  void Add(int64_t l, int64_t t, int64_t r, int64_t b, bool stretched) {
    // Copies lying wholly outside the visible area are dropped.
    if (r <= FVisible.Left || l >= FVisible.Right || b <= FVisible.Top || t >= FVisible.Bottom) return;
    // Rectangles without area are dropped too.
    if (r <= l || b <= t) return;
    Result.push_back({TRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)),
                      stretched});
  }

  int FW, FH;
  TRect FR;
  int64_t FStepX, FStepY;
  TRect FVisible;
};
}  // namespace

std::vector<TkvImagePlacement> ImagePlacements(TkvImageDrawStyle Style, int w, int h, const TRect& ARect,
                                               int TileOffsetX, int TileOffsetY, const TRect& Visible) {
  // A picture or target without area places nothing.
  if (w <= 0 || h <= 0 || ARect.IsEmpty()) return {};
  TPlacer p(w, h, ARect, TileOffsetX, TileOffsetY, Visible);
  const TRect& R = ARect;
  switch (Style) {
    case idsTile:
      // Rows outer, columns inner: copies come top row first, each row left to right.
      p.TileY([&](int64_t y) { p.TileX([&](int64_t x) { p.At(x, y); }); });
      break;
    case idsStretch: p.Stretch(R.Left, R.Top, R.Right, R.Bottom); break;
    case idsCenter: p.At(p.CenterX(), p.CenterY()); break;
    case idsTopLeft: p.At(R.Left, R.Top); break;
    case idsTopRight: p.At(R.Right - w, R.Top); break;
    case idsBottomLeft: p.At(R.Left, R.Bottom - h); break;
    case idsBottomRight: p.At(R.Right - w, R.Bottom - h); break;
    case idsTopTile: p.TileX([&](int64_t x) { p.At(x, R.Top); }); break;
    case idsLeftTile: p.TileY([&](int64_t y) { p.At(R.Left, y); }); break;
    case idsRightTile: p.TileY([&](int64_t y) { p.At(R.Right - w, y); }); break;
    case idsBottomTile: p.TileX([&](int64_t x) { p.At(x, R.Bottom - h); }); break;
    // Edge stretches keep the picture's size across the band and stretch it along the whole edge.
    case idsTopStretch: p.Stretch(R.Left, R.Top, R.Right, R.Top + h); break;
    case idsLeftStretch: p.Stretch(R.Left, R.Top, R.Left + w, R.Bottom); break;
    case idsRightStretch: p.Stretch(R.Right - w, R.Top, R.Right, R.Bottom); break;
    case idsBottomStretch: p.Stretch(R.Left, R.Bottom - h, R.Right, R.Bottom); break;
    case idsHorzStretchTile: p.TileX([&](int64_t x) { p.Stretch(x, R.Top, x + w, R.Bottom); }); break;
    case idsVertStretchTile: p.TileY([&](int64_t y) { p.Stretch(R.Left, y, R.Right, y + h); }); break;
    case idsHorzCenterStretch: {
      // Integer halves: a target 11 high and a picture 4 high give top + 5 - 2 = top + 3.
      int top = R.Top + R.Height() / 2 - h / 2;
      p.Stretch(R.Left, top, R.Right, top + h);
      break;
    }
    case idsVertCenterStretch: {
      int left = R.Left + R.Width() / 2 - w / 2;
      p.Stretch(left, R.Top, left + w, R.Bottom);
      break;
    }
    case idsLeftCenter: p.At(R.Left, p.CenterY()); break;
    case idsTopCenter: p.At(p.CenterX(), R.Top); break;
    case idsRightCenter: p.At(R.Right - w, p.CenterY()); break;
    case idsBottomCenter: p.At(p.CenterX(), R.Bottom - h); break;
  }
  return std::move(p.Result);
}

// ---- TkvImageCollectionItem ----

namespace {
// Pictures that leave some pixels of their rectangle uncovered or partly covered.
bool HasAlphaGraphic(const TGraphic* g) {
  // Bitmaps count as not opaque when they carry alpha or a transparent colour; other graphics
  // answer only through Transparent.
  if (auto* b = dynamic_cast<const TBitmap*>(g)) return b->HasAlpha() || b->Transparent();
  return g->Transparent();
}
}  // namespace

TkvImageCollectionItem::TkvImageCollectionItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FPicture(std::make_unique<TPicture>()) {
  // Every change of the picture, Assign included, arrives through PictureChanged.
  FPicture->OnChange = TNotifyEvent(this, &TkvImageCollectionItem::PictureChanged);
}

TkvImageCollectionItem::~TkvImageCollectionItem() = default;

void TkvImageCollectionItem::PictureChanged(TObject*) {
  // The scaled copy is stale once the picture changes; Changed then reaches the collection's
  // Update.
  FScaled.reset();
  Changed(false);
}

const TBitmap* TkvImageCollectionItem::Scaled(int Width, int Height) const {
  const TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty() || Width <= 0 || Height <= 0) return nullptr;
  // One scaled size is kept; a request for another rebuilds it. FScaled is mutable so the const
  // drawing path can fill it.
  if (!FScaled || FScaled->Width() != Width || FScaled->Height() != Height) {
    auto b = std::make_unique<TBitmap>();
    // 32-bit premultiplied so a picture with alpha keeps its partial transparency when drawn.
    b->SetPixelFormat(pf32bit);
    b->SetAlphaFormat(afPremultiplied);
    b->SetSize(Width, Height);
    // HALFTONE filters while scaling instead of dropping pixels.
    SetStretchBltMode(b->Canvas()->Handle(), HALFTONE);
    b->Canvas()->StretchDraw(TRect(0, 0, Width, Height), g);
    // An opaque picture scales to opaque pixels: drawn as a plain copy, not blended.
    if (!HasAlphaGraphic(g)) b->SetAlphaFormat(afIgnored);
    FScaled = std::move(b);
  }
  return FScaled.get();
}

void TkvImageCollectionItem::Assign(const TPersistent* Source) {
  if (auto* item = dynamic_cast<const TkvImageCollectionItem*>(Source)) {
    if (item == this) return;
    // The fields are written directly, not through the setters, so they raise no notifications of
    // their own.
    FDrawStyle = item->FDrawStyle;
    FTileOffsetX = item->FTileOffsetX;
    FTileOffsetY = item->FTileOffsetY;
    FPicture->Assign(item->FPicture.get());  // reports the change of the item once
    return;
  }
  inherited::Assign(Source);
}

// The change arrives through PictureChanged.
void TkvImageCollectionItem::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TkvImageCollectionItem::SetDrawStyle(TkvImageDrawStyle Value) {
  if (Value == FDrawStyle) return;
  FDrawStyle = Value;
  // Changed(false) reaches the collection's Update, raising OnChange.
  Changed(false);
}

void TkvImageCollectionItem::SetTileOffsetX(int Value) {
  if (Value == FTileOffsetX) return;
  FTileOffsetX = Value;
  Changed(false);
}

void TkvImageCollectionItem::SetTileOffsetY(int Value) {
  if (Value == FTileOffsetY) return;
  FTileOffsetY = Value;
  Changed(false);
}

bool TkvImageCollectionItem::NeedFullUpdate() const {
  // These styles are anchored at the top-left corner and only add copies when the target grows
  // right or down; every other style moves or rescales what was drawn.
  switch (FDrawStyle) {
    case idsTile:
    case idsTopLeft:
    case idsTopTile:
    case idsLeftTile: return false;
    default: return true;
  }
}

bool TkvImageCollectionItem::Transparent() const {
  // Only PNG pictures can answer true; other formats give false whatever their pixels.
  auto* png = dynamic_cast<const TPngImage*>(FPicture->Graphic());
  return png && png->Transparent();
}

bool TkvImageCollectionItem::CoversTarget() const {
  const TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty() || HasAlphaGraphic(g)) return false;
  // A stretched opaque picture fills the whole target.
  if (FDrawStyle == idsStretch) return true;
  // Tiles without gaps: each step at most the picture's size, and still positive.
  return FDrawStyle == idsTile && FTileOffsetX <= 0 && FTileOffsetY <= 0 && g->Width() + FTileOffsetX > 0 &&
         g->Height() + FTileOffsetY > 0;
}

// ---- TkvImageCollectionItems ----

TkvImageCollectionItems::TkvImageCollectionItems(TkvImageCollection* AImageCollection)
    : TCollectionOf<TkvImageCollectionItem>(AImageCollection), FImageCollection(AImageCollection) {}

void TkvImageCollectionItems::Update(TCollectionItem* Item) {
  // The version is bumped before OnChange runs, so a handler comparing Version sees the new count;
  // FImageCollection is null once the collection's destructor has run.
  if (FImageCollection) ++FImageCollection->FVersion;
  inherited::Update(Item);
  if (FImageCollection) FImageCollection->OnChange(FImageCollection);
}

// ---- TkvImageCollection ----

TkvImageCollection::TkvImageCollection(TComponent* AOwner)
    : TComponent(AOwner), FImages(std::make_unique<TkvImageCollectionItems>(this)) {}

TkvImageCollection::~TkvImageCollection() {
  // Items announce their changes to the collection while they are freed; it is going away.
  FImages->FImageCollection = nullptr;
}

void TkvImageCollection::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TkvImageCollection*>(Source)) {
    FImages->Assign(c->FImages.get());
    return;
  }
  inherited::Assign(Source);
}

void TkvImageCollection::SetImages(TkvImageCollectionItems* Value) { FImages->Assign(Value); }

namespace {
// The largest scaled copy a wallpaper keeps (16 M pixels, 64 MB).
constexpr int64_t kMaxScaledPixels = int64_t{1} << 24;

// Restores a device context to the state saved on construction, on every way out.
class TSavedDC {
public:
  // SaveDC returns 0 when it fails; the destructor then restores nothing.
  explicit TSavedDC(HDC dc) : FDC(dc), FLevel(SaveDC(dc)) {}
  ~TSavedDC() {
    if (FLevel > 0) RestoreDC(FDC, FLevel);
  }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

private:
  HDC FDC;
  int FLevel;
};
}  // namespace

void TkvImageCollection::Draw(TCanvas* ACanvas, const TRect& ARect, int AIndex) const {
  // These checks run before the device context is touched, so a bad index or an empty target
  // leaves it unchanged.
  if (!ACanvas || AIndex < 0 || AIndex >= Count() || ARect.IsEmpty()) return;
  const TkvImageCollectionItem* item = FImages->Items(AIndex);
  const TGraphic* graphic = item->Picture()->Graphic();
  if (!graphic || graphic->Empty()) return;
  HDC dc = ACanvas->Handle();
  if (!dc) return;
  // Saved before clipping: the destructor takes back the clip and the stretch mode on every
  // return.
  TSavedDC saved(dc);
  IntersectClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  TRect visible;
  // The clip box is the target within the canvas's existing clip, so only copies that can be
  // painted are placed.
  GetClipBox(dc, &visible);
  if (visible.IsEmpty()) return;
  for (const TkvImagePlacement& p : ImagePlacements(item->DrawStyle(), graphic->Width(), graphic->Height(), ARect,
                                                    item->TileOffsetX(), item->TileOffsetY(), visible)) {
    // Stretched copies are filtered, and the scaled picture is kept for the next paint (every
    // copy of a style has the same size). Pictures too large to keep are stretched directly.
    const bool scale = p.Stretched && p.Rect.Size() != TSize(graphic->Width(), graphic->Height());
    // Example: a 4000 by 5000 copy is 20 M pixels, above the limit, so it is stretched directly on
    // each paint instead of cached.
    if (scale && int64_t{p.Rect.Width()} * p.Rect.Height() <= kMaxScaledPixels) {
      ACanvas->Draw(p.Rect.Left, p.Rect.Top, item->Scaled(p.Rect.Width(), p.Rect.Height()));
    } else if (scale) {
      SetStretchBltMode(dc, HALFTONE);  // the saved state takes the mode back
      ACanvas->StretchDraw(p.Rect, graphic);
    } else {
      // Unstretched copies, and stretched ones already at the picture's size, are drawn as they
      // are.
      ACanvas->Draw(p.Rect.Left, p.Rect.Top, graphic);
    }
  }
}

}  // namespace kalvora
