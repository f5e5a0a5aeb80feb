/*
 * Implements TCanvas, which draws on a device context through the kalvora drawing functions and
 * selects its pen, brush and font only when they are needed. Each drawing method first calls a
 * Require* helper. That helper goes through RequireHandle, which creates the context when a
 * subclass provides one and forces reselection after a restore or a system colour change, and then
 * selects only the objects whose valid flag is false. A change to the pen, brush or font clears
 * the matching flag through ObjectChanged. DeselectHandles puts the context's original objects
 * back before the context is switched or released. Each drawing call is bracketed by OnChanging
 * and OnChange, and TBitmapCanvas supplies its own memory context with the bitmap selected.
 */
#include "platform/graphics/canvas.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/blit.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"

namespace kalvora {

// The property setters copy into the owned objects with Assign instead of replacing them, so the
// OnChange wiring made in the constructor survives a SetPen, SetBrush or SetFont.
KV_IMPLEMENT_CLASS(TCanvas) {
  r.Prop("Pen", &TCanvas::Pen, &TCanvas::SetPen);
  r.Prop("Brush", &TCanvas::Brush, &TCanvas::SetBrush);
  r.Prop("Font", &TCanvas::Font, &TCanvas::SetFont);
  r.Event("OnChange", &TCanvas::OnChange);
  r.Event("OnChanging", &TCanvas::OnChanging);
}
KV_IMPLEMENT_CLASS(TBitmapCanvas) {}

// Bit i of the set picks kFlags[i], so the table must stay in the enum's declaration order:
// tfCenter has ordinal 2 and yields DT_CENTER. An empty set gives 0.
unsigned TextFormatToFlags(TTextFormat f) {
  static constexpr unsigned kFlags[] = {
      DT_BOTTOM, DT_CALCRECT, DT_CENTER, DT_EDITCONTROL, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_EXPANDTABS,
      DT_EXTERNALLEADING, DT_LEFT, DT_MODIFYSTRING, DT_NOCLIP, DT_NOPREFIX, DT_RIGHT, DT_RTLREADING,
      DT_SINGLELINE, DT_TOP, DT_VCENTER, DT_WORDBREAK, DT_HIDEPREFIX, DT_NOFULLWIDTHCHARBREAK, DT_PREFIXONLY,
      DT_WORD_ELLIPSIS};
  unsigned flags = 0;
  for (size_t i = 0; i < std::size(kFlags); ++i)
    if (f.Contains(static_cast<TTextFormats_>(i))) flags |= kFlags[i];
  return flags;
}

TCanvas::TCanvas()
    : FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()), FFont(std::make_unique<TFont>()) {
  // Routing the objects' OnChange to ObjectChanged is what makes a property change take effect at
  // the next drawing call, not at once.
  TNotifyEvent changed(this, &TCanvas::ObjectChanged);
  FPen->OnChange = changed;
  FBrush->OnChange = changed;
  FFont->OnChange = changed;
}

// Detaching restores the context's original objects while the owned pen, brush and font still
// exist, because members are destroyed after this body runs.
TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::ObjectChanged(TObject* Sender) {
  // Only the changed object's flag is cleared, so the next Require* call reselects just that
  // object. Other senders are ignored.
  if (Sender == FPen.get()) FPenValid = false;
  else if (Sender == FBrush.get()) FBrushValid = false;
  else if (Sender == FFont.get()) FFontValid = false;
}

HDC TCanvas::Handle() { return RequireHandle(); }

void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  // This must run while FHandle still names the old context, or the saved originals would be
  // selected into the new one.
  DeselectHandles();
  FHandle = Value;
  // The count is read from the new context so that earlier SaveDC/RestoreDC use on it is not taken
  // as a loss of this canvas's selections. A null Value gives 0.
  FRestoreCount = GetDCRestoreCount(Value);
}

void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldPen) SelectObject(FHandle, FOldPen);
    if (FOldBrush) SelectObject(FHandle, FOldBrush);
    if (FOldFont) SelectObject(FHandle, FOldFont);
  }
  FOldPen = FOldBrush = FOldFont = nullptr;
  FPenValid = FBrushValid = FFontValid = false;
}

void TCanvas::Refresh() { DeselectHandles(); }

HDC TCanvas::RequireHandle() {
  // CreateHandle does nothing in TCanvas, so a plain canvas without a set handle stays null here
  // and every drawing method becomes a no-op.
  if (!FHandle) CreateHandle();
  // Code that saved and restored the context around its own drawing took the canvas's
  // objects out with the restore: select them again before the next use.
  if (FHandle && GetDCRestoreCount(FHandle) != FRestoreCount) {
    FRestoreCount = GetDCRestoreCount(FHandle);
    FPenValid = FBrushValid = FFontValid = false;
  }
  // The look changed since the objects were selected: system colours resolve differently now.
  if (FColorsSerial != SystemColorsSerial()) {
    FColorsSerial = SystemColorsSerial();
    FPenValid = FBrushValid = FFontValid = false;
  }
  return FHandle;
}

HDC TCanvas::RequirePen() {
  HDC dc = RequireHandle();
  if (dc && !FPenValid) {
    HGDIOBJ old = SelectObject(dc, FPen->Handle());
    // Only the first selection's result is kept. Later reselections return the canvas's own
    // previous object, and keeping that would make DeselectHandles restore the wrong one.
    if (!FOldPen) FOldPen = old;
    SetROP2(dc, PenModeToRop2(FPen->Mode()));
    FPenValid = true;
  }
  return dc;
}

HDC TCanvas::RequireBrush() {
  HDC dc = RequireHandle();
  if (dc && !FBrushValid) {
    HGDIOBJ old = SelectObject(dc, FBrush->Handle());
    if (!FOldBrush) FOldBrush = old;
    SetBkColor(dc, ColorToRGB(FBrush->Color()));
    SetBkMode(dc, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
    FBrushValid = true;
  }
  return dc;
}

HDC TCanvas::RequireFont() {
  HDC dc = RequireHandle();
  if (dc && !FFontValid) {
    HGDIOBJ old = SelectObject(dc, FFont->Handle());
    if (!FOldFont) FOldFont = old;
    SetTextColor(dc, ColorToRGB(FFont->Color()));
    FFontValid = true;
  }
  return dc;
}

HDC TCanvas::RequireAll() {
  // All three helpers return the same context, so only the last result is needed.
  RequirePen();
  RequireBrush();
  return RequireFont();
}

TPoint TCanvas::PenPos() {
  TPoint p;
  // Without a context a default TPoint is returned.
  if (HDC dc = RequireHandle()) GetCurrentPositionEx(dc, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  TRect r;
  if (HDC dc = RequireHandle()) GetClipBox(dc, &r);
  return r;
}

TColor TCanvas::Pixels(int X, int Y) {
  HDC dc = RequireHandle();
  return dc ? GetPixel(dc, X, Y) : clNone;
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  if (HDC dc = RequireHandle()) {
    Changing();
    SetPixel(dc, X, Y, ColorToRGB(Value));
    Changed();
  }
}

void TCanvas::MoveTo(int X, int Y) {
  if (HDC dc = RequireHandle()) MoveToEx(dc, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  if (HDC dc = RequirePen()) {
    Changing();
    kalvora::LineTo(dc, X, Y);
    Changed();
  }
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (HDC dc = RequirePen()) {
    Changing();
    kalvora::Polyline(dc, Points.data(), static_cast<int>(Points.size()));
    Changed();
  }
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  // The pen outlines and the brush fills, so both are selected. The handle comes from the brush
  // call, which returns the same context as the pen call.
  RequirePen();
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::Polygon(dc, Points.data(), static_cast<int>(Points.size()));
    Changed();
  }
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  RequirePen();
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::Rectangle(dc, X1, Y1, X2, Y2);
    Changed();
  }
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  RequirePen();
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::RoundRect(dc, X1, Y1, X2, Y2, X3, Y3);
    Changed();
  }
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  RequirePen();
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::Ellipse(dc, X1, Y1, X2, Y2);
    Changed();
  }
}

void TCanvas::FillRect(const TRect& R) {
  if (HDC dc = RequireBrush()) {
    Changing();
    // The fill names the brush handle explicitly; RequireBrush here supplies the context and its
    // brush state.
    kalvora::FillRect(dc, R, FBrush->Handle());
    Changed();
  }
}

void TCanvas::FrameRect(const TRect& R) {
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::FrameRect(dc, R, FBrush->Handle());
    Changed();
  }
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (HDC dc = RequireBrush()) {
    Changing();
    kalvora::DrawFocusRect(dc, R);
    Changed();
  }
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  // The brush supplies the background colour and mode behind the glyphs, and the font supplies the
  // face and text colour.
  RequireBrush();
  if (HDC dc = RequireFont()) {
    Changing();
    kalvora::ExtTextOut(dc, X, Y, 0, nullptr, Text);
    // The text is measured with the font just selected. For example, text 40 pixels wide drawn at
    // (10, 5) leaves the position at (50, 5).
    MoveToEx(dc, X + TextWidth(Text), Y, nullptr);
    Changed();
  }
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  RequireBrush();
  if (HDC dc = RequireFont()) {
    Changing();
    // ETO_CLIPPED keeps the glyphs inside R. ETO_OPAQUE is added only for a non-clear brush, so a
    // clear brush leaves R's background untouched.
    unsigned options = ETO_CLIPPED | (FBrush->Style() != bsClear ? ETO_OPAQUE : 0u);
    kalvora::ExtTextOut(dc, X, Y, options, &R, Text);
    Changed();
  }
}

void TCanvas::TextRect(TRect& R, String& Text, TTextFormat Format) { TextRect(R, Text, TextFormatToFlags(Format)); }

void TCanvas::TextRect(TRect& R, String& Text, unsigned Flags) {
  RequireBrush();
  if (HDC dc = RequireFont()) {
    Changing();
    kalvora::DrawText(dc, Text, R, Flags);
    Changed();
  }
}

TSize TCanvas::TextExtent(const String& Text) {
  TSize s;
  if (HDC dc = RequireFont()) GetTextExtentPoint32(dc, Text, &s);
  return s;
}

void TCanvas::Draw(int X, int Y, const TGraphic* Graphic, uint8_t Opacity) {
  // A null or empty graphic, or a canvas without a context, draws nothing and raises no events.
  // The graphic draws itself back through this canvas into bounds of its own size.
  if (!Graphic || Graphic->Empty() || !RequireHandle()) return;
  Changing();
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()), Opacity);
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty() || !RequireHandle()) return;
  Changing();
  // Stretched drawing always uses full opacity.
  Graphic->Draw(this, R, 255);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  HDC src = Canvas->Handle();
  HDC dst = RequireBrush();
  if (!src || !dst) return;
  Changing();
  // Both contexts are obtained before the change events, so a canvas lacking either context raises
  // no events.
  StretchBlt(dst, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), src, Source.Left, Source.Top, Source.Width(),
             Source.Height(), FCopyMode);
  Changed();
}

void TCanvas::Lock() {
  // The mutex is recursive, so one thread may nest Lock calls. FLockCount counts the nesting, and
  // each Lock needs its own Unlock.
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  // The count rises only when the lock was actually taken.
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

// ---- TBitmapCanvas ----

TBitmapCanvas::~TBitmapCanvas() {
  // Detaching here restores the original objects into FOwnDC before it is deleted. The base
  // destructor's SetHandle(nullptr) then finds the handle already null and returns at once.
  SetHandle(nullptr);
  if (FOwnDC) DeleteDC(FOwnDC);
}

void TBitmapCanvas::CreateHandle() {
  // The memory context is made once and keeps the bitmap handle current at that time selected.
  // Later calls after a detach reattach the same context.
  if (!FOwnDC) {
    FOwnDC = CreateCompatibleDC(nullptr);
    SelectObject(FOwnDC, FBitmap->Handle());
  }
  SetHandle(FOwnDC);
}

}  // namespace kalvora
