/*
 * Implements the style services over one style description. Each query looks up the element
 * state's look in the shared TStyleData and answers from it, or substitutes classic values when
 * the built-in style has the classic look on. Drawing goes through the element cache built from
 * the same data at construction, which requires one look per catalogue slot. The classic switch is
 * one process-wide flag, read from KV_CLASSIC on first use and changed by SetClassicLookActive.
 * Enabled reads it on every call, so switching it needs no new services.
 */
#include "platform/themes/styleservices.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/classes.h"
#include "platform/themes/classiclook.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

namespace {
bool ClassicFromEnvironment() {
  // Accepts exactly "1", or "true", "yes" and "on" in any letter case; an unset variable or any
  // other value leaves the classic look off.
  const char* v = std::getenv("KV_CLASSIC");
  return v && (std::strcmp(v, "1") == 0 || SameText(v, "true") || SameText(v, "yes") || SameText(v, "on"));
}
bool& ClassicFlag() {
  // A function-local static: the environment is read once, on the first call of either accessor,
  // and later writes change this same flag.
  static bool classic = ClassicFromEnvironment();
  return classic;
}
}  // namespace

bool ClassicLookActive() { return ClassicFlag(); }
void SetClassicLookActive(bool on) { ClassicFlag() = on; }

KV_IMPLEMENT_CLASS(TCustomStyleServices) {}

TCustomStyleServices::TCustomStyleServices(std::shared_ptr<const TStyleData> data, bool systemStyle)
    : FData(std::move(data)), FSystemStyle(systemStyle), FCache(std::make_unique<TElementCache>(FData)) {
  // Runs after the member initialisers, so the cache was already made from FData. Refuses a null
  // description, and any description whose look count differs from the catalogue's slot count.
  if (!FData || FData->Looks.size() != static_cast<size_t>(ElementCatalog::SlotCount()))
    throw EInvalidArgument("a style needs a look for every element state");
}

TCustomStyleServices::~TCustomStyleServices() = default;

bool TCustomStyleServices::Enabled() const { return !FSystemStyle || !ClassicLookActive(); }

const TElementLook* TCustomStyleServices::LookOf(const TThemedElementDetails& d) const { return FData->Look(d); }

bool TCustomStyleServices::DrawElement(HDC DC, const TThemedElementDetails& Details, const TRect& R, const TRect* ClipRect) {
  int slot = ElementCatalog::SlotOf(Details);
  if (!DC || slot < 0) return false;
  // Stays 0 without ClipRect, so RestoreDC runs only when the DC was saved here.
  int saved = 0;
  if (ClipRect) {
    saved = SaveDC(DC);
    IntersectClipRect(DC, ClipRect->Left, ClipRect->Top, ClipRect->Right, ClipRect->Bottom);
  }
  // The classic drawing works from the details, not the slot, and does not use the cache.
  if (Enabled()) FCache->Draw(DC, slot, R);
  else DrawClassicElement(DC, Details, R);
  if (saved) RestoreDC(DC, saved);
  return true;
}

bool TCustomStyleServices::GetElementSize(HDC, const TThemedElementDetails& Details, TElementSize ElementSize,
                                          TSize& Size) const {
  const TElementLook* l = LookOf(Details);
  // esStretch never has a natural size, and a look with a side of zero or less only stretches.
  if (!l || ElementSize == esStretch || l->Size.cx <= 0 || l->Size.cy <= 0) return false;
  // The classic frame controls are 13 pixels square, whatever the built-in look says.
  if (!Enabled() && Details.Element == teButton && (Details.Part == 2 || Details.Part == 3)) Size = {13, 13};
  else Size = l->Size;
  return true;
}

bool TCustomStyleServices::GetElementSize(HDC DC, const TThemedElementDetails& Details, const TRect&,
                                          TElementSize ElementSize, TSize& Size) const {
  return GetElementSize(DC, Details, ElementSize, Size);
}

bool TCustomStyleServices::GetElementContentRect(HDC, const TThemedElementDetails& Details, const TRect& BoundingRect,
                                                 TRect& ContentRect) const {
  const TElementLook* l = LookOf(Details);
  if (!l) return false;
  // The classic content is the bounds shrunk by 2 pixels on each side: (0,0,100,20) gives
  // (2,2,98,18).
  ContentRect = Enabled() ? l->Content.Apply(BoundingRect) : BoundingRect.Inflated(-2, -2);
  return true;
}

bool TCustomStyleServices::GetElementColor(const TThemedElementDetails& Details, TElementColor ElementColor,
                                           TColor& Color) const {
  const TElementLook* l = LookOf(Details);
  if (!l) return false;
  switch (ElementColor) {
    case ecTextColor:
      if (!l->Text) return false;
      Color = *l->Text;
      return true;
    case ecFillColor: {
      // A solid or gradient fill yields one representative colour; a fully transparent one counts
      // as no fill colour.
      std::optional<TStyleRGBA> c = l->Fill.Representative();
      if (!c || c->A == 0) return false;
      Color = c->ToColor();
      return true;
    }
    case ecBorderColor:
      if (!l->Border.Visible()) return false;
      Color = l->Border.ToColor();
      return true;
    case ecGlyphColor:
      if (l->Glyph == sgNone || !l->GlyphColor.Visible()) return false;
      Color = l->GlyphColor.ToColor();
      return true;
  }
  return false;
}

TColor TCustomStyleServices::GetSystemColor(TColor Color) const {
  // The built-in style keeps the platform's own system colours, and RGB colours and the
  // clNone/clDefault markers pass through.
  if (FSystemStyle || !IsSystemColor(Color) || Color == clNone || Color == clDefault) return Color;
  // The low 24 bits index SystemColors.Colors; an index at or past COLOR_COUNT comes back
  // unchanged.
  auto index = static_cast<uint32_t>(Color) & 0xFFFFFFu;
  if (index >= COLOR_COUNT) return Color;
  return FData->SystemColors.Colors[index];
}

TColor TCustomStyleServices::GetStyleColor(TStyleColor Color) const {
  // An index outside the style's table raises instead of giving a default colour.
  if (static_cast<size_t>(Color) >= FData->Colors.size()) throw EInvalidArgument("unknown style colour " + IntToStr(Color));
  return FData->Colors[Color];
}

TColor TCustomStyleServices::GetStyleFontColor(TStyleFont Font) const {
  if (static_cast<size_t>(Font) >= FData->Fonts.size()) throw EInvalidArgument("unknown style font colour " + IntToStr(Font));
  return FData->Fonts[Font];
}

bool TCustomStyleServices::IsElementTransparent(const TThemedElementDetails& Details) const {
  const TElementLook* l = LookOf(Details);
  if (!l) return false;
  // In the classic look every button part except part 1 counts as transparent, whatever the style
  // data says.
  if (!Enabled()) return Details.Element == teButton && Details.Part != 1;  // classic glyphs and frames
  std::optional<TStyleRGBA> fill = l->Fill.Representative();
  // A solid fill is opaque only at alpha 255, and a gradient only when all its stops are (a
  // gradient without stops passes). No fill is never opaque.
  bool opaqueFill = l->Fill.Kind == pkSolid ? fill && fill->A == 255
                    : l->Fill.Kind != pkNone && std::all_of(l->Fill.Stops.begin(), l->Fill.Stops.end(),
                                                            [](const TGradientStop& s) { return s.Color.A == 255; });
  return l->Picture >= 0 || !opaqueFill || l->Radius > 0 || l->Shadow.Visible() || l->Margin != TInsets{} ||
         (l->Border.Visible() && l->Border.A != 255);
}

bool TCustomStyleServices::DrawParentBackground(HWND Handle, HDC DC, const TThemedElementDetails* Details,
                                                bool OnlyIfTransparent, const TRect* Bounds) const {
  if (!DC || !IsWindow(Handle)) return false;
  HWND parent = GetAncestor(Handle, GA_PARENT);
  // A top-level window, whose parent is the desktop, has nothing of a parent to paint behind it.
  if (!parent || parent == GetDesktopWindow()) return false;
  // Returns true without painting, because there was nothing to show through.
  if (OnlyIfTransparent && Details && !IsElementTransparent(*Details)) return true;
  TPoint origin;  // the control's client origin in the parent's client coordinates
  MapWindowPoints(Handle, parent, &origin, 1);
  int saved = SaveDC(DC);
  // The clip is set before the viewport moves, so Bounds stays in Handle's client coordinates.
  if (Bounds) IntersectClipRect(DC, Bounds->Left, Bounds->Top, Bounds->Right, Bounds->Bottom);
  // With the control at (30,40) in its parent, the parent's drawing at (30,40) lands at (0,0) in
  // DC.
  OffsetViewportOrgEx(DC, -origin.X, -origin.Y, nullptr);
  // One print-client request that erases and paints: a parent that paints its whole look in
  // its paint need not draw it twice (once for the erase, once for the content).
  SendMessage(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_ERASEBKGND | PRF_CLIENT);
  RestoreDC(DC, saved);
  return true;
}

// The active style is dereferenced unchecked, so the manager must already have one.
TCustomStyleServices& StyleServices() { return *TStyleManager::ActiveStyle(); }

}  // namespace kalvora
