// Colour routines: HSV conversion and the colours derived from it, mixing, pixels, and the
// style-dependent colours (system colour mapping, edit colours, caption colours by state).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kv/kvUtils/kvColors.h"
#include "support.h"

using namespace kalvora;

using kvutest::LookTest;

namespace {
// One table row that both tables use: the RGB bytes together with the V and S percentages and the
// hue H that belong to them. ColorToHsvTable takes the RGB as input, and HsvToRgbTable takes V, S
// and H as input.
struct HsvCase {
  uint8_t R, G, B;
  int V, S, H;
};
}  // namespace

// Hue is scaled to 0..359 rather than to degrees. For 10, 20, 30 blue is largest, so hue = (4 +
// (10 - 20) / 20) / 6 × 359 = 3.5 / 6 × 359 ≈ 209.4, which gives 209. V = 30 / 255 ≈ 11.8 % rounds
// to 12, and S = 20 / 30 ≈ 66.7 % rounds to 67.
TEST(HsvTest, ColorToHsvTable) {
  const HsvCase cases[] = {
      {255, 0, 0, 100, 100, 0},     {0, 255, 0, 100, 100, 120},  // 1/3 of 359 = 119.67
      {0, 0, 255, 100, 100, 239},   {255, 255, 0, 100, 100, 60},  // red wins a tie for max
      {255, 0, 255, 100, 100, 299},                                // negative hue wraps
      {10, 20, 30, 12, 67, 209},    {128, 128, 128, 50, 0, 0},  {0, 0, 0, 0, 0, 0},
      {200, 199, 199, 78, 0, 0},    // S = 0.5 rounds to even 0
      {200, 195, 195, 78, 2, 0},    // S = 2.5 rounds to even 2
  };
  for (const HsvCase& c : cases) {
    // The outputs start at -1, so an output the conversion never writes shows up as a failure
    // instead of passing by chance.
    int v = -1, s = -1, h = -1;
    ColorToHSV(c.R, c.G, c.B, v, s, h);
    // The bytes are printed as int because a uint8_t would print as a character.
    EXPECT_EQ(v, c.V) << int(c.R) << "," << int(c.G) << "," << int(c.B);
    EXPECT_EQ(s, c.S) << int(c.R) << "," << int(c.G) << "," << int(c.B);
    EXPECT_EQ(h, c.H) << int(c.R) << "," << int(c.G) << "," << int(c.B);
  }
}

// Here V, S and H are the input and R, G, B the expected bytes. 239 taken as degrees is 239 / 60 ≈
// 3.983, which lies in the sector where green falls towards blue, so green = 255 × (1 - 0.983) ≈
// 4.
TEST(HsvTest, HsvToRgbTable) {
  const HsvCase cases[] = {
      {255, 0, 0, 100, 100, 0},   {0, 255, 0, 100, 100, 120},
      {0, 4, 255, 100, 100, 239},  // hue 239 read as degrees lies just short of blue
      {128, 128, 128, 50, 0, 77},  // grey: 127.5 rounds to even 128, hue ignored
      {255, 128, 255, 100, 50, 300}, {0, 0, 0, 0, 100, 200},
  };
  for (const HsvCase& c : cases) {
    uint8_t r, g, b;
    HSVToRGB(c.V, c.S, c.H, r, g, b);
    EXPECT_EQ(int(r), c.R) << c.V << "," << c.S << "," << c.H;
    EXPECT_EQ(int(g), c.G) << c.V << "," << c.S << "," << c.H;
    EXPECT_EQ(int(b), c.B) << c.V << "," << c.S << "," << c.H;
  }
}

// Both routines change V by a percentage of V itself. Grey 128 has V = 50, and lighter by 50 gives
// 50 + 25 = 75, so 255 × 0.75 ≈ 191. RGB(40, 40, 40) has V = 16, which ShadeColor lightens by 25
// to 16 + 4 = 20, giving 51.
TEST(HsvTest, LighterDarkerAndShade) {
  EXPECT_EQ(LighterColor(clBlack, 50), clBlack);  // V = 0 stays 0
  EXPECT_EQ(LighterColor(RGB(128, 128, 128), 50), RGB(191, 191, 191));
  EXPECT_EQ(LighterColor(RGB(128, 128, 128), 200), clWhite);  // capped at V = 100
  EXPECT_EQ(LighterColor(clWhite, 30), clWhite);
  // White has V = 100; less 10 % that is 90, and 255 × 0.9 = 229.5 gives 230.
  EXPECT_EQ(DarkerColor(clWhite, 10), RGB(230, 230, 230));
  EXPECT_EQ(DarkerColor(RGB(128, 128, 128), 25), RGB(94, 94, 94));  // 50 * 25 / 100 rounds to 13
  EXPECT_EQ(DarkerColor(clWhite, 150), clBlack);                    // floored at V = 0
  EXPECT_EQ(ShadeColor(clWhite), DarkerColor(clWhite, 10));
  EXPECT_EQ(ShadeColor(RGB(40, 40, 40)), LighterColor(RGB(40, 40, 40), 25));
  EXPECT_EQ(ShadeColor(RGB(40, 40, 40)), RGB(51, 51, 51));
  // System colours are resolved first.
  EXPECT_EQ(DarkerColor(clBtnFace, 10), DarkerColor(ColorToRGB(clBtnFace), 10));
}

// Mixing averages each channel and rounds down: (255 + 0) / 2 = 127, (10 + 3) / 2 = 6, (21 + 0) /
// 2 = 10. ColorToPixel puts alpha in the top byte, above red, green and blue.
TEST(HsvTest, MixAndPixel) {
  EXPECT_EQ(MixColors(clWhite, clBlack), RGB(127, 127, 127));
  EXPECT_EQ(MixColors(RGB(10, 21, 255), RGB(3, 0, 254)), RGB(6, 10, 254));
  EXPECT_EQ(MixColors(clBtnFace, clBtnFace), ColorToRGB(clBtnFace));
  EXPECT_EQ(ColorToPixel(RGB(1, 2, 3), 0x80), 0x80010203u);
  EXPECT_EQ(ColorToPixel(clRed, 0), 0x00FF0000u);  // alpha does not scale the channels
  EXPECT_EQ(ColorToPixel(clBtnFace, 255), kvutest::Px(clBtnFace));
}

namespace {
// A style with a distinct caption colour for every state the colour family asks about.
const char* kCaptionStyle = R"(kvstyle 1
name "Caption Test"
colors { scEdit #112233; scEditDisabled #445566 }
fonts { sfEditBoxTextNormal #010203; sfEditBoxTextDisabled #040506 }
system { clBtnFace #336699 }
element Button.PushButton {
  Normal { text #000001 }
  Hot { text #000002 }
  Pressed { text #000003 }
  Disabled { text #000004 }
  Defaulted { text #000005 }
}
element ToolBar.Button {
  Normal { text #000011 }
  Hot { text #000012 }
  Pressed { text #000013 }
  Disabled { text #000014 }
}
element Button.CheckBox {
  UncheckedNormal { text #000021 }
  UncheckedHot { text #000022 }
  UncheckedPressed { text #000023 }
  UncheckedDisabled { text #000024 }
}
element Button.GroupBox {
  Normal { text #000031 }
  Disabled { text #000034 }
}
element Grid.FixedCell {
  Normal { text #000041 }
  Hot { text #000042 }
  Pressed { text #000043 }
}
element Grid.Cell {
  Selected { text #000045 }
}
element Tab.TabItem {
  Normal { text #000051 }
  Hot { text #000052 }
  Selected { text #000053 }
  Disabled { text #000054 }
}
)";

class StyleColorTest : public LookTest {
protected:
  void UseCaptionStyle() {
    // The style is loaded only when no style of that name is registered yet, so every test can
    // call this without loading it twice.
    if (!TStyleManager::Style("Caption Test"))
      TStyleManager::LoadFromBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kCaptionStyle),
                                                            std::strlen(kCaptionStyle)),
                                   "caption");
    TStyleManager::SetStyle("Caption Test");
  }
};

using TTextColorFn = std::function<TColor(TkvsCtrlState)>;
struct FamilyCase {
  const char* Name;
  TTextColorFn Fn;
  // Blue channel of the style's colour per state: normal, hot, pressed, focused, disabled.
  int Expected[5];
};
// The blue channel tags each colour: its high digit names the family and its low digit the state
// (1 normal, 2 hot, 3 pressed, 4 disabled, 5 defaulted). States a family has no element for show
// its fallback. A focused tool button or check box takes hot, and a focused button takes
// defaulted. A group box uses normal for all but disabled, a header uses normal when focused or
// disabled, and a tab uses normal when pressed and selected when focused.
const FamilyCase kFamily[] = {
    {"Button", GetButtonTextColor, {0x01, 0x02, 0x03, 0x05, 0x04}},
    {"ToolButton", GetToolButtonTextColor, {0x11, 0x12, 0x13, 0x12, 0x14}},
    {"CheckBox", GetCheckBoxTextColor, {0x21, 0x22, 0x23, 0x22, 0x24}},
    {"GroupBox", GetGroupBoxTextColor, {0x31, 0x31, 0x31, 0x31, 0x34}},
    {"Header", GetHeaderTextColor, {0x41, 0x42, 0x43, 0x41, 0x41}},
    {"Tab", GetTabTextColor, {0x51, 0x52, 0x51, 0x53, 0x54}},
};
}  // namespace

// The loop casts 0..4 to TkvsCtrlState, so the columns of Expected must follow the enum's order of
// these five states.
TEST_F(StyleColorTest, CaptionColoursFollowTheStyleElementOfEachState) {
  UseCaptionStyle();
  for (const FamilyCase& f : kFamily)
    for (int s = 0; s < 5; ++s)
      EXPECT_EQ(f.Fn(static_cast<TkvsCtrlState>(s)), RGB(0, 0, f.Expected[s])) << f.Name << " state " << s;
}

// Under both the native and the classic look every family gives clBtnText, or clGrayText when
// disabled. The test ends with the classic look still on.
TEST_F(StyleColorTest, WithoutACustomStyleCaptionsAreButtonTextOrGrey) {
  for (bool classic : {false, true}) {
    TStyleManager::SetClassicLook(classic);
    for (const FamilyCase& f : kFamily)
      for (int s = 0; s < 5; ++s)
        EXPECT_EQ(f.Fn(static_cast<TkvsCtrlState>(s)), s == kvsDisabled ? clGrayText : clBtnText) << f.Name;
  }
}

TEST_F(StyleColorTest, SystemEditAndSelectionColours) {
  // Native and classic: system colours pass through unchanged.
  EXPECT_EQ(GetStyleSystemColor(clBtnFace), clBtnFace);
  // Without a custom style the edit colours are the system window colours.
  EXPECT_EQ(GetEditBrushColor(kvsNormal), clWindow);
  EXPECT_EQ(GetEditTextColor(kvsNormal), clWindowText);
  EXPECT_EQ(GetEditTextColor(kvsDisabled), clGrayText);
  EXPECT_EQ(GetEditTextColor(kvsFocused), clWindowText);
  TColor nativeSelection;
  // The native selection text colour is whatever the current style gives the text of a selected
  // grid cell.
  ASSERT_TRUE(StyleServices().GetElementColor(GetElementDetails(tgCellSelected), ecTextColor, nativeSelection));
  EXPECT_EQ(GetSelectionTextColor(), nativeSelection);
  TStyleManager::SetClassicLook(true);
  EXPECT_EQ(GetSelectionTextColor(), clHighlightText);

  // The classic look is switched off again before the custom style is made current.
  TStyleManager::SetClassicLook(false);
  UseCaptionStyle();
  // Colours listed in the style's system section are remapped; others, such as clRed, pass
  // through.
  EXPECT_EQ(GetStyleSystemColor(clBtnFace), RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(GetStyleSystemColor(clRed), clRed);
  EXPECT_EQ(GetEditBrushColor(kvsNormal), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(GetEditBrushColor(kvsHot), RGB(0x44, 0x55, 0x66));  // any state but normal
  // Edit text comes from the style's font colours. A focused edit takes the sfEditBoxTextDisabled
  // colour, not the normal one.
  EXPECT_EQ(GetEditTextColor(kvsNormal), RGB(1, 2, 3));
  EXPECT_EQ(GetEditTextColor(kvsFocused), RGB(4, 5, 6));
  // Selection text comes from the style's Grid.Cell Selected element, #000045.
  EXPECT_EQ(GetSelectionTextColor(), RGB(0, 0, 0x45));
}
