/*
 * Converts colours between RGB and integer HSV, and builds lighter, darker, shaded and mixed
 * colours by moving V. The style-aware getters ask the active custom style, or the themes, for a
 * colour and fall back to a system colour. Every caption getter runs through StyleTextColor, which
 * starts from a state default and takes the style's element text colour only when the style
 * supplies one.
 */
#include "kv/kvUtils/kvColors.h"

#include <algorithm>
#include <cmath>

#include "kv/kvUtils/kvElements.h"
#include "platform/themes/stylemanager.h"

namespace kalvora {

namespace {
// Round to nearest, ties to even (the current rounding mode is never changed here).
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Rounds, then clamps to 0..255: 127.5 becomes 128 (the tie goes to the even value), and 300
// becomes 255.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(RoundEven(v), 0, 255)); }

// a * b / c rounded to nearest, halves away from zero.
int MulDivRound(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  // Adding |c| before dividing by 2|c| rounds a half up. For MulDivRound(50, 25, 100): (2500 +
  // 100) / 200 = 13, so 12.5 becomes 13. The sign is restored afterwards from p and c.
  long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// Converts, lets `change` move V, converts back.
template <class F>
TColor WithValue(TColor Color, F change) {
  TColor c = ColorToRGB(Color);
  int v, s, h;
  ColorToHSV(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
             static_cast<uint8_t>(GetBValue(c)), v, s, h);
  // Only V changes and it is clamped; S and H are kept. Example: V 90 made 20 % lighter is 90 + 18
  // = 108, which becomes 100.
  v = std::clamp(change(v), 0, 100);
  uint8_t r, g, b;
  HSVToRGB(v, s, h, r, g, b);
  return RGB(r, g, b);
}

TColor StyleTextColor(const TThemedElementDetails& details, TkvsCtrlState state) {
  // The state default is chosen first and stays when there is no custom style or the style has no
  // text colour for the element.
  TColor result = state == kvsDisabled ? clGrayText : clBtnText;
  if (IsCustomStyle()) {
    TColor c;
    if (StyleServices().GetElementColor(details, ecTextColor, c)) result = c;
  }
  return result;
}
}  // namespace

void ColorToHSV(uint8_t R, uint8_t G, uint8_t B, int& V, int& S, int& H) {
  int mx = std::max({R, G, B}), mn = std::min({R, G, B});
  // Example: R 255, G 128, B 0 gives V 100, delta 255 and S 100. Red is the maximum, so h =
  // 128/255 ≈ 0.502, divided by 6 ≈ 0.0837, and H = round(0.0837*359) = 30.
  V = RoundEven(mx / 255.0 * 100.0);
  if (mx == mn) {
    S = 0;
    H = 0;
    return;
  }
  double delta = mx - mn;
  S = RoundEven(delta / mx * 100.0);
  double h;
  if (mx == R) h = (G - B) / delta;
  else if (mx == G) h = 2 + (B - R) / delta;
  else h = 4 + (R - G) / delta;
  h /= 6;
  // A negative value, when red is the maximum and B exceeds G, wraps around to the far side of the
  // wheel.
  if (h < 0) h += 1;
  H = RoundEven(h * 359.0);
}

void HSVToRGB(int V, int S, int H, uint8_t& R, uint8_t& G, uint8_t& B) {
  double s = S / 100.0, v = V * 255.0 / 100.0;
  if (s == 0) {
    R = G = B = Byte(v);
    return;
  }
  // H/60 splits the wheel into sectors: i is the sector and r the position within it. Example: H
  // 30, S 100, V 100 gives v 255, i 0, r 0.5, p 0, t 127.5, so the result is (255, 128, 0).
  double f = H / 60.0;
  double i = std::floor(f), r = f - i;
  double p = v * (1 - s), q = v * (1 - s * r), t = v * (1 - s * (1 - r));
  double rgb[3];
  switch (static_cast<int>(i)) {
    case 0: rgb[0] = v; rgb[1] = t; rgb[2] = p; break;
    case 1: rgb[0] = q; rgb[1] = v; rgb[2] = p; break;
    case 2: rgb[0] = p; rgb[1] = v; rgb[2] = t; break;
    case 3: rgb[0] = p; rgb[1] = q; rgb[2] = v; break;
    case 4: rgb[0] = t; rgb[1] = p; rgb[2] = v; break;
    // The default branch takes sector 5 and any sector outside 0..4, such as H 360 (sector 6) or a
    // negative H.
    default: rgb[0] = v; rgb[1] = p; rgb[2] = q; break;
  }
  R = Byte(rgb[0]);
  G = Byte(rgb[1]);
  B = Byte(rgb[2]);
}

TColor LighterColor(TColor Color, int Percent) {
  return WithValue(Color, [&](int v) { return v + MulDivRound(v, Percent, 100); });
}

TColor DarkerColor(TColor Color, int Percent) {
  return WithValue(Color, [&](int v) { return v - MulDivRound(v, Percent, 100); });
}

TColor ShadeColor(TColor Color) {
  TColor c = ColorToRGB(Color);
  int v, s, h;
  ColorToHSV(static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
             static_cast<uint8_t>(GetBValue(c)), v, s, h);
  // The resolved colour c is passed on, so a system colour is not looked up again.
  return v >= 50 ? DarkerColor(c, 10) : LighterColor(c, 25);
}

TColor MixColors(TColor Color1, TColor Color2) {
  TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
  // Each channel is averaged with truncation: 255 and 0 give 127.
  return RGB((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
             (GetBValue(a) + GetBValue(b)) >> 1);
}

TColor GetStyleSystemColor(TColor Color) {
  return IsCustomStyle() ? StyleServices().GetSystemColor(Color) : Color;
}

TColor GetEditBrushColor(TkvsCtrlState State) {
  if (!IsCustomStyle()) return clWindow;
  // Any state other than kvsNormal, including kvsHot, takes the disabled-edit colour.
  return StyleServices().GetStyleColor(State == kvsNormal ? scEdit : scEditDisabled);
}

TColor GetEditTextColor(TkvsCtrlState State) {
  // With a custom style only kvsNormal gets the normal text colour; without one, only kvsDisabled
  // gets clGrayText.
  if (IsCustomStyle())
    return StyleServices().GetStyleFontColor(State == kvsNormal ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
  return State == kvsDisabled ? clGrayText : clWindowText;
}

TColor GetSelectionTextColor() {
  TColor c;
  // The element colour is used only when themes are on and the style supplies it; otherwise the
  // result is clHighlightText.
  if (ThemesOn() && StyleServices().GetElementColor(GetElementDetails(tgCellSelected), ecTextColor, c)) return c;
  return clHighlightText;
}

uint32_t ColorToPixel(TColor Color, uint8_t Alpha) {
  // ColorToRGB keeps red in the low byte, and the shifts move each channel to its pixel position:
  // RGB(255, 0, 0) with alpha 255 becomes 0xFFFF0000.
  TColor c = ColorToRGB(Color);
  return (static_cast<uint32_t>(Alpha) << 24) | (static_cast<uint32_t>(GetRValue(c)) << 16) |
         (static_cast<uint32_t>(GetGValue(c)) << 8) | static_cast<uint32_t>(GetBValue(c));
}

TColor GetButtonTextColor(TkvsCtrlState State) { return StyleTextColor(PushButtonDetails(State), State); }

TColor GetToolButtonTextColor(TkvsCtrlState State) { return StyleTextColor(ToolButtonDetails(State), State); }

TColor GetCheckBoxTextColor(TkvsCtrlState State) {
  // The caption colour is taken from the unchecked check box element in that state.
  return StyleTextColor(CheckBoxDetails(State, 0), State);
}

TColor GetGroupBoxTextColor(TkvsCtrlState State) {
  return StyleTextColor(GetElementDetails(State == kvsDisabled ? tbGroupBoxDisabled : tbGroupBoxNormal), State);
}

TColor GetHeaderTextColor(TkvsCtrlState State) {
  // Only hot and pressed have their own header element; focused and disabled use the normal one,
  // and disabled still starts from clGrayText.
  TThemedGrid g = State == kvsHot ? tgFixedCellHot : State == kvsPressed ? tgFixedCellPressed : tgFixedCellNormal;
  return StyleTextColor(GetElementDetails(g), State);
}

TColor GetTabTextColor(TkvsCtrlState State) {
  // kvsFocused maps to the selected tab.
  TThemedTab t = State == kvsHot        ? ttTabItemHot
                 : State == kvsFocused  ? ttTabItemSelected
                 : State == kvsDisabled ? ttTabItemDisabled
                                        : ttTabItemNormal;
  return StyleTextColor(GetElementDetails(t), State);
}

}  // namespace kalvora
