#pragma once
// Shared fixture of the widget tests: the controls tests' clean headless application, plus
// keys with modifiers and a look at what a window shows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "controls/support.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/surface.h"
#include "platform/windows/headless.h"
#include "platform/windows/input.h"

namespace kalvora {

namespace kvtest {

class WidgetTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    EmptyClipboard();
  }
  // Presses Key with the modifiers (VK_SHIFT, VK_CONTROL, VK_MENU) held.
  static void Press(WORD Key, std::initializer_list<WORD> Modifiers = {}) {
    for (WORD m : Modifiers) Headless::KeyDown(m);
    Headless::KeyPress(Key);
    for (auto it = std::rbegin(Modifiers); it != std::rend(Modifiers); ++it) Headless::KeyUp(*it);
  }
  static void Drag(const TControl* c, TPoint From, TPoint To) {
    TPoint a = At(c, From.X, From.Y), b = At(c, To.X, To.Y);
    Headless::MouseMove(a.X, a.Y);
    Headless::MouseDown(VK_LBUTTON, a.X, a.Y);
    Headless::MouseMove(b.X, b.Y);
    Headless::MouseUp(VK_LBUTTON, b.X, b.Y);
  }
  // What the screen shows of a control's client area.
  struct TShot {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF; }
    bool operator==(const TShot&) const = default;
    // Pixels that differ from a colour (0xRRGGBB).
    int CountNot(uint32_t rgb) const {
      int n = 0;
      for (uint32_t p : Pixels) n += (p & 0xFFFFFF) != rgb;
      return n;
    }
  };
  static TShot Shot(TWinControl* c) {
    TSurface s;
    Headless::CaptureWindow(c->Handle(), &s, true);
    TShot shot;
    shot.Width = s.Width();
    shot.Height = s.Height();
    for (int y = 0; y < s.Height(); ++y) shot.Pixels.insert(shot.Pixels.end(), s.Row(y), s.Row(y) + s.Width());
    return shot;
  }
  // An image list of solid squares, one per colour (0xRRGGBB), opaque.
  static TCustomImageList* SolidImages(TComponent* Owner, int Size, std::initializer_list<uint32_t> Colors) {
    auto* images = New<TImageList>(Owner);
    images->SetSize(Size, Size);
    for (uint32_t c : Colors) {
      TSurface s(Size, Size);
      for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) s.Row(y)[x] = 0xFF000000u | c;
      images->AddPixels(s);
    }
    return images;
  }
  static String Clipboard() {
    String s;
    GetClipboardText(&s);
    return s;
  }
};

// The six looks the sheets show: the native and classic looks and the four carried styles.
struct TLook {
  const char* File;
  const char* Style;  // null: the built-in style
  bool Classic;
};
inline constexpr TLook kLooks[] = {
    {"native", nullptr, false},          {"classic", nullptr, true},
    {"glossy", "Glossy", false},         {"sapphirekamri", "Sapphire Kamri", false},
    {"aqualightslate", "Aqua Light Slate", false}, {"tabletdark", "TabletDark", false},
};

}  // namespace kvtest

}  // namespace kalvora
