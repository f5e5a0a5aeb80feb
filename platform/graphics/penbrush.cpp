/*
 * Turns the canvas pen and brush properties into drawing-object handles, which are built lazily.
 * Each setter stores its value and calls Changed, which deletes the cached handle so the next
 * Handle call builds a new one from the current fields. Pen mode is the exception, because it is a
 * device-context setting rather than part of the pen. Handle also rebuilds when the colour is a
 * system colour and SystemColorsSerial has moved on since the handle was made, and the destructors
 * delete any handle still cached.
 */
#include "platform/graphics/penbrush.h"

#include "platform/graphics/bitmap.h"

namespace kalvora {

int PenModeToRop2(TPenMode mode) {
  // Listed in TPenMode order, so the enum value is the index: pmXor (14) gives R2_XORPEN. Any
  // value past the 16 entries falls back to R2_COPYPEN.
  static constexpr int kRop[] = {R2_BLACK,     R2_WHITE,      R2_NOP,        R2_NOT,         R2_COPYPEN,
                                 R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                                 R2_MERGEPEN,   R2_NOTMERGEPEN, R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,
                                 R2_NOTXORPEN};
  return mode < std::size(kRop) ? kRop[mode] : R2_COPYPEN;
}

// ---- TPen ----

KV_IMPLEMENT_CLASS(TPen) {
  r.Color("Color", &TPen::Color, &TPen::SetColor, clBlack);
  r.Prop("Mode", &TPen::Mode, &TPen::SetMode, pmCopy);
  r.Prop("Style", &TPen::Style, &TPen::SetStyle, psSolid);
  r.Prop("Width", &TPen::Width, &TPen::SetWidth, 1);
}

TPen::~TPen() {
  if (FHandle) DeleteObject(FHandle);
}

// Deleting frees only the handle; a device context that still has the old pen selected keeps its
// own reference and draws with it until something else is selected.
void TPen::Changed() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  inherited::Changed();
}

void TPen::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Clamped before the comparison, so setting 0 on a pen that is already 1 wide changes nothing
  // and sends no notification.
  if (Value < 1) Value = 1;
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  // The mode is a device-context setting, not part of the pen object.
  inherited::Changed();
}

HPEN TPen::Handle() const {
  // A system colour resolved before the look changed is resolved again.
  if (FHandle && IsSystemColor(FColor) && FHandleSerial != SystemColorsSerial()) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
  if (!FHandle) {
    FHandleSerial = SystemColorsSerial();
    // Indexed by TPenStyle, so psClear (5) gives PS_NULL.
    static constexpr int kStyle[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(kStyle[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

// ---- TBrush ----

KV_IMPLEMENT_CLASS(TBrush) {
  r.Color("Color", &TBrush::Color, &TBrush::SetColor, clWhite);
  r.Prop("Style", &TBrush::Style, &TBrush::SetStyle, bsSolid);
}

TBrush::~TBrush() {
  if (FHandle) DeleteObject(FHandle);
}

void TBrush::Changed() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  inherited::Changed();
}

void TBrush::Assign(const TPersistent* Source) {
  if (auto* b = dynamic_cast<const TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Copies the pattern pointer, so both brushes point at the same bitmap and neither owns it.
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // The same colour on a clear brush still goes through, because setting any colour must turn a
  // clear brush solid.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  if (Value == FBitmap) return;
  FBitmap = Value;
  Changed();
}

HBRUSH TBrush::Handle() const {
  // A system colour resolved before the look changed is resolved again.
  if (FHandle && IsSystemColor(FColor) && FHandleSerial != SystemColorsSerial()) {
    DeleteObject(FHandle);
    FHandle = nullptr;
  }
  if (!FHandle) {
    FHandleSerial = SystemColorsSerial();
    // A non-empty pattern bitmap takes priority over the style. Its pixels are copied when the
    // brush is made, so later edits to the bitmap appear only once a new handle is built.
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else if (FStyle == bsClear) {
      LOGBRUSH lb;
      lb.lbStyle = BS_NULL;
      FHandle = CreateBrushIndirect(lb);
    } else if (FStyle == bsSolid) {
      FHandle = CreateSolidBrush(ColorToRGB(FColor));
    } else {
      // Indexed by TBrushStyle. The two leading zeros stand for bsSolid and bsClear, which the
      // branches above handle, so bsCross (6) gives HS_CROSS.
      static constexpr int kHatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
      FHandle = CreateHatchBrush(kHatch[FStyle], ColorToRGB(FColor));
    }
  }
  return FHandle;
}

}  // namespace kalvora
