/*
 * Builds the showcase window from the SHOWCASE form resource, fills its image lists from resources
 * and keeps the form in step with the chosen look. ApplyLook applies the look library-wide, marks
 * the matching look button down, updates the status label, retints the page wallpaper when the
 * button face is dark and recolours the border sample panels. FTile keeps the wallpaper as loaded,
 * so each tint starts from the original. The six look buttons match Looks() by index.
 */
#include "tools/showcase/showcaseform.h"

#include <algorithm>

#include "kv/kvUtils/kvColors.h"
#include "platform/graphics/png.h"
#include "platform/streaming/resources.h"
#include "platform/themes/stylemanager.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TShowcaseForm) {
  r.Field("Wallpapers", &TShowcaseForm::Wallpapers);
  r.Field("Glyphs16", &TShowcaseForm::Glyphs16);
  r.Field("Glyphs32", &TShowcaseForm::Glyphs32);
  r.Field("HeaderPanel", &TShowcaseForm::HeaderPanel);
  r.Field("StatusLabel", &TShowcaseForm::StatusLabel);
  r.Field("BordersBox", &TShowcaseForm::BordersBox);
  r.Field("LookNative", &TShowcaseForm::LookNative);
  r.Field("LookClassic", &TShowcaseForm::LookClassic);
  r.Field("LookGlossy", &TShowcaseForm::LookGlossy);
  r.Field("LookSapphire", &TShowcaseForm::LookSapphire);
  r.Field("LookAqua", &TShowcaseForm::LookAqua);
  r.Field("LookTablet", &TShowcaseForm::LookTablet);
  r.Method("LookButtonClick", &TShowcaseForm::LookButtonClick);
}

namespace {
constexpr int kPageTile = 2;  // the wallpaper the page panel tiles

// A weighted brightness from 0 to 255: white gives 255, and pure red 0xFF0000 gives 255*299/1000 =
// 76.
int Luma(uint32_t rgb) { return (((rgb >> 16) & 255) * 299 + ((rgb >> 8) & 255) * 587 + (rgb & 255) * 114) / 1000; }

// The tile's waves laid over Ground: every pixel keeps its difference from the tile's mean
// colour, at two thirds of its strength.
void TintTile(TSurface& Pixels, TColor Ground) {
  const int w = Pixels.Width(), h = Pixels.Height();
  if (w <= 0 || h <= 0) return;
  long sum[3] = {0, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) sum[c] += (Pixels.Row(y)[x] >> (16 - 8 * c)) & 255;
  const COLORREF g = ColorToRGB(Ground);
  const int ground[3] = {GetRValue(g), GetGValue(g), GetBValue(g)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Every output pixel is fully opaque, whatever alpha the tile had.
      uint32_t out = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const int mean = static_cast<int>(sum[c] / (static_cast<long>(w) * h));
        // Example: ground 40, pixel 200 and mean 170 give 40 + 30*2/3 = 60. Results are clamped to
        // 0..255.
        const int v = ground[c] + (static_cast<int>((Pixels.Row(y)[x] >> (16 - 8 * c)) & 255) - mean) * 2 / 3;
        out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (16 - 8 * c);
      }
      Pixels.Row(y)[x] = out;
    }
}

std::string_view ResourceText(const char* Name, const char* Type) {
  std::span<const uint8_t> bytes = ResourceBytes(Name, Type);
  // The view points at the resource's bytes and does not copy them.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void LoadStrip(TImageList* List, const char* Resource) {
  std::span<const uint8_t> bytes = ResourceBytes(Resource, RT_RCDATA);
  TBitmap strip;
  strip.LoadFromMemory(bytes.data(), bytes.size());
  List->Add(&strip, nullptr);
}
}  // namespace

TShowcaseForm::TShowcaseForm(TComponent* AOwner) : TForm(AOwner) {
  InitComponent(ResourceText("SHOWCASE", "FORM"));
  LoadPictures();
  ApplyLook(Looks().front());
}

void TShowcaseForm::LoadPictures() {
  static const char* const wallpapers[] = {"WALLPAPER0", "WALLPAPER1", "WALLPAPER2", "WALLPAPER3"};
  // Each wallpaper item takes its picture from the name at the same index, so the collection must
  // hold no more items than the four names.
  for (int i = 0; i < Wallpapers->Count(); ++i) {
    std::span<const uint8_t> bytes = ResourceBytes(wallpapers[i], RT_RCDATA);
    Wallpapers->Images()->Items(i)->Picture()->LoadFromMemory(bytes.data(), bytes.size());
  }
  // An untouched copy of the page tile, so retinting never builds on an earlier tint and a light
  // look can restore it.
  FTile = std::make_unique<TPicture>();
  FTile->Assign(Wallpapers->Images()->Items(kPageTile)->Picture());
  LoadStrip(Glyphs16, "GLYPHS16");
  LoadStrip(Glyphs32, "GLYPHS32");
}

std::vector<TLookButton*> TShowcaseForm::LookButtons() const {
  // The order must match Looks(): index i is the button for Looks()[i].
  return {LookNative, LookClassic, LookGlossy, LookSapphire, LookAqua, LookTablet};
}

void TShowcaseForm::LookButtonClick(TObject* Sender) {
  const std::vector<TLookButton*> buttons = LookButtons();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == Sender) ApplyLook(Looks()[i]);
}

void TShowcaseForm::ApplyLook(const TLook& Look) {
  // Choosing the current look again does nothing.
  if (FLook == &Look) return;
  kalvora::ApplyLook(Look);
  FLook = &Look;
  const std::vector<TLookButton*> buttons = LookButtons();
  // Only the button whose index matches this look is set down.
  for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetDown(&Looks()[i] == &Look);
  StatusLabel->SetCaption(String("Look: ") + Look.Title);
  UpdatePageTile();
  UpdateBorderSamples();
}

void TShowcaseForm::UpdateBorderSamples() {
  // Taken from the look now applied, so this has to run after kalvora::ApplyLook.
  const TColor sample = MixColors(clBtnHighlight, clBtnShadow);
  for (int i = 0; i < BordersBox->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TkvPanel*>(BordersBox->Controls(i))) panel->SetColor(sample);
}

void TShowcaseForm::UpdatePageTile() {
  const TColor face = static_cast<TColor>(ColorToRGB(clBtnFace));
  // A button face with luma below 128 counts as dark; for example, a face of 50,50,50 gives 50.
  const bool dark = Luma(ColorToOpaquePixel(face)) < 128;
  const TColor ground = dark ? face : clNone;
  // FTileGround is clNone for every light face, so switching between light looks, or between looks
  // with the same dark face, skips the work.
  if (ground == FTileGround) return;
  FTileGround = ground;
  TPicture* picture = Wallpapers->Images()->Items(kPageTile)->Picture();
  if (!dark) {
    // A light face restores the untinted original.
    picture->Assign(FTile.get());
    return;
  }
  TPngImage tinted;
  // The tile is copied into a PNG image so its pixels can be rewritten without touching FTile.
  tinted.Assign(FTile->Graphic());
  TintTile(tinted.Pixels(), face);
  picture->SetGraphic(&tinted);
}

}  // namespace kalvora
