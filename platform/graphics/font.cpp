/*
 * Holds a font's properties and turns them into a drawing object made only when needed. Each
 * setter returns early when the value is unchanged; otherwise it stores the value and calls
 * Changed, which frees the cached object and raises OnChange. Colour is the exception: it raises
 * OnChange but keeps the object. Handle builds the object from LogFont on first use, and SetHandle
 * reads an existing object's properties back. Size and Height convert through MulDiv at 96 pixels
 * per inch.
 */
#include "platform/graphics/font.h"

#include <cmath>
#include <cstring>

#include "platform/graphics/textfont.h"

namespace kalvora {

// The text engine (fonts resolved through Pango, laid-out text and its cache) is internal to
// this layer.
using namespace textengine;

KV_IMPLEMENT_CLASS(TGraphicsObject) { r.Event("OnChange", &TGraphicsObject::OnChange); }

void TGraphicsObject::Changed() { OnChange(this); }

namespace {
// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  // Adding |c| to 2|p| before dividing by 2|c| rounds the magnitude half up. The sign is then put
  // back from the signs of p and c.
  long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}
}  // namespace

KV_IMPLEMENT_CLASS(TFont) {
  // Height's default of -11 and Size's default of 8 describe the same font, so both defaults
  // agree.
  r.Prop("Charset", &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET);
  r.Color("Color", &TFont::Color, &TFont::SetColor, clWindowText);
  r.Prop("Height", &TFont::Height, &TFont::SetHeight, -11);
  r.Prop("Name", &TFont::Name, &TFont::SetName);
  r.Prop("Orientation", &TFont::Orientation, &TFont::SetOrientation, 0);
  r.Prop("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault);
  r.Prop("Size", &TFont::Size, &TFont::SetSize, 8);
  r.Prop("Style", &TFont::Style, &TFont::SetStyle);
  r.Prop("Quality", &TFont::Quality, &TFont::SetQuality, fqDefault);
}

TFont::TFont() = default;

TFont::~TFont() { FreeHandle(); }

void TFont::FreeHandle() const {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// The handle is freed before listeners run, so a listener that asks for Handle gets an object
// built from the new properties.
void TFont::Changed() {
  FreeHandle();
  inherited::Changed();
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* f = dynamic_cast<const TFont*>(Source)) {
    // Assigning a font to itself changes nothing and announces nothing.
    if (f == this) return;
    // Like every setter, an assignment that changes nothing announces nothing (a control
    // given a parent with the same font does not measure itself again).
    if (FName == f->FName && FHeight == f->FHeight && FStyle == f->FStyle && FColor == f->FColor &&
        FOrientation == f->FOrientation && FPitch == f->FPitch && FCharset == f->FCharset && FQuality == f->FQuality)
      return;
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FOrientation = f->FOrientation;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    FQuality = f->FQuality;
    Changed();
    return;
  }
  // Sources that are not fonts go to the base class Assign.
  inherited::Assign(Source);
}

void TFont::SetName(const TFontName& Value) {
  if (Value == FName || Value.empty()) return;  // a font always has a family
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// Example: height -11 gives p = -792 and q = (1584 + 96) / 192 = 8, so the size is 8.
int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

// Going through SetHeight means a size that rounds to the current height raises no OnChange.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // The colour is not part of the drawing object: keep the handle.
  inherited::Changed();
}

void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Changed();
}

LOGFONT TFont::LogFont() const {
  LOGFONT lf;
  // Escapement and orientation both come from FOrientation, and bold is the only style that sets
  // the weight.
  lf.lfHeight = FHeight;
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic);
  lf.lfUnderline = FStyle.Contains(fsUnderline);
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
  lf.lfCharSet = FCharset;
  lf.lfQuality = FQuality == fqNonAntialiased ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  // A name longer than LF_FACESIZE - 1 characters is cut short.
  std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
  return lf;
}

HFONT TFont::Handle() const {
  // Handle is const yet builds the object lazily, because FHandle is mutable.
  if (!FHandle) FHandle = CreateFontIndirect(LogFont());
  return FHandle;
}

void TFont::SetHandle(HFONT Value) {
  LOGFONT lf;
  // Nothing changes unless GetObject fills a whole LOGFONT.
  if (GetObject(Value, sizeof lf, &lf) != sizeof lf) return;
  // An empty face name keeps the current family.
  FName = lf.lfFaceName[0] ? String(lf.lfFaceName) : FName;
  FHeight = lf.lfHeight;
  FOrientation = lf.lfEscapement;
  TFontStyles st;
  // Any weight from FW_SEMIBOLD up reads as bold, although LogFont writes FW_BOLD.
  if (lf.lfWeight >= FW_SEMIBOLD) st.Include(fsBold);
  if (lf.lfItalic) st.Include(fsItalic);
  if (lf.lfUnderline) st.Include(fsUnderline);
  if (lf.lfStrikeOut) st.Include(fsStrikeOut);
  FStyle = st;
  // The low two bits hold the pitch.
  uint8_t pitch = lf.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  FCharset = lf.lfCharSet;
  // Changed runs even when nothing differs, and it frees this font's own object, not Value.
  Changed();
}

String TFont::ResolvedName() const {
  LOGFONT lf = LogFont();
  // The pitch is passed so that a missing family is replaced by one of the same kind.
  return ResolveFontFamily(FName, lf.lfPitchAndFamily);
}

}  // namespace kalvora
