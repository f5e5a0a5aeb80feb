/*
 * Tests StyleServices().DrawParentBackground, which paints into a DC whatever a window's parent
 * shows behind that window. The fixture creates a 200 x 200 parent and a 30 x 30 child at (40,
 * 40), and draws onto a 30 x 30 surface. The parent procedures paint through erase and
 * print-client messages. The child counts any paint-related message it receives, which lets the
 * tests show it was not painted again. The cases cover the shifted picture, a parent that only
 * erases, clipping to bounds, the only-if-transparent switch, and calls that have nothing to draw.
 */
#include <gtest/gtest.h>

#include "platform/graphics/objects.h"
#include "platform/graphics/surface.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/window.h"

using namespace kalvora;

namespace {
constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
// Reset by every fixture. Counts the print-client, erase and paint messages that reach the child.
int gChildPaints = 0;

// The parent erases to red and paints a blue square at (50, 50)-(60, 60) of its client area;
// a print-client request erases first when its flags ask for it.
LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Both handled messages carry the device context in wp.
  HDC dc = reinterpret_cast<HDC>(wp);
  if (msg == WM_ERASEBKGND) {
    HBRUSH red = CreateSolidBrush(clRed);
    FillRect(dc, TRect(0, 0, 200, 200), red);
    DeleteObject(red);
    return 1;
  }
  if (msg == WM_PRINTCLIENT) {
    // The erase runs before the square, so the blue stays on top of the red.
    if (lp & PRF_ERASEBKGND) ParentProc(h, WM_ERASEBKGND, wp, 0);
    HBRUSH blue = CreateSolidBrush(clBlue);
    FillRect(dc, TRect(50, 50, 60, 60), blue);
    DeleteObject(blue);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}
// A parent that only erases (to red): the default procedure answers the print-client request.
LRESULT ErasingParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The test then expects red even at the parent's (50, 50), which shows that the default answer
  // draws only the erased background.
  if (msg == WM_PRINTCLIENT) return DefWindowProc(h, msg, wp, lp);
  if (msg == WM_ERASEBKGND) return ParentProc(h, msg, wp, lp);
  return DefWindowProc(h, msg, wp, lp);
}
LRESULT ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PRINTCLIENT || msg == WM_ERASEBKGND || msg == WM_PAINT) ++gChildPaints;
  return DefWindowProc(h, msg, wp, lp);
}

class ParentBackgroundTest : public testing::Test {
protected:
  ParentBackgroundTest() : surface(30, 30), dc(CreateSurfaceDC(&surface)) {
    // The static initialiser registers the window classes once per process, although the fixture
    // is rebuilt for every test.
    static bool registered = [] {
      WNDCLASS parent;
      parent.lpfnWndProc = ParentProc;
      parent.lpszClassName = "ParentBackgroundParent";
      RegisterClass(parent);
      WNDCLASS erasing;
      erasing.lpfnWndProc = ErasingParentProc;
      erasing.lpszClassName = "ParentBackgroundErasing";
      RegisterClass(erasing);
      WNDCLASS child;
      child.lpfnWndProc = ChildProc;
      child.lpszClassName = "ParentBackgroundChild";
      RegisterClass(child);
      return true;
    }();
    (void)registered;
    parent = CreateWindowEx(0, "ParentBackgroundParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    // With the child at (40, 40), the parent's square (50, 50)-(60, 60) lands on surface pixels
    // (10, 10)-(20, 20).
    child = CreateWindowEx(0, "ParentBackgroundChild", "", WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, parent, nullptr, nullptr, nullptr);
    gChildPaints = 0;
  }
  ~ParentBackgroundTest() override {
    DestroyWindow(parent);
    DeleteDC(dc);
  }
  // Reads the packed ARGB value of the surface at (x, y).
  uint32_t At(int x, int y) const { return surface.Row(y)[x]; }
  TSurface surface;
  HDC dc;
  HWND parent = nullptr, child = nullptr;
};
}  // namespace

TEST_F(ParentBackgroundTest, PaintsWhatTheParentShowsBehindTheWindow) {
  ASSERT_TRUE(child);
  EXPECT_TRUE(StyleServices().DrawParentBackground(child, dc, nullptr, false));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(10, 10), kBlue);  // the parent's (50, 50)
  EXPECT_EQ(At(19, 19), kBlue);
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(gChildPaints, 0);  // the window itself is not painted again
  // Whatever offset the call used to place the parent's picture, the viewport origin must
  // afterwards be back where it started.
  TPoint org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org, TPoint(0, 0));
}

TEST_F(ParentBackgroundTest, AParentWithoutAPrintClientHandlerShowsItsErasedBackground) {
  HWND erasing = CreateWindowEx(0, "ParentBackgroundErasing", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
  HWND inner = CreateWindowEx(0, "ParentBackgroundChild", "", WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, erasing,
                              nullptr, nullptr, nullptr);
  EXPECT_TRUE(StyleServices().DrawParentBackground(inner, dc, nullptr, false));
  EXPECT_EQ(At(0, 0), kRed);
  // Without its own print-client handler the parent paints no square, so the parent's (50, 50)
  // shows red.
  EXPECT_EQ(At(10, 10), kRed);
  DestroyWindow(erasing);
}

TEST_F(ParentBackgroundTest, KeepsToTheBoundsGiven) {
  // Bounds are in the child's coordinates. Only columns 0 to 14 may change, so (16, 12) and (20,
  // 25) keep the surface's initial zero.
  TRect bounds(0, 0, 15, 30);
  EXPECT_TRUE(StyleServices().DrawParentBackground(child, dc, nullptr, false, &bounds));
  EXPECT_EQ(At(12, 12), kBlue);
  EXPECT_EQ(At(16, 12), 0u);
  EXPECT_EQ(At(20, 25), 0u);
}

TEST_F(ParentBackgroundTest, OnlyIfTransparentSkipsOpaqueElements) {
  // When the fourth argument is true, the parent is drawn only behind an element that is
  // transparent.
  TThemedElementDetails opaque = GetElementDetails(tgCellSelected);  // a square solid fill
  EXPECT_FALSE(StyleServices().IsElementTransparent(opaque));
  EXPECT_TRUE(StyleServices().DrawParentBackground(child, dc, &opaque, true));
  // Still zero: nothing was painted behind the opaque element, yet the call returned true.
  EXPECT_EQ(At(0, 0), 0u);
  TThemedElementDetails rounded = GetElementDetails(tbPushButtonNormal);
  EXPECT_TRUE(StyleServices().IsElementTransparent(rounded));
  EXPECT_TRUE(StyleServices().DrawParentBackground(child, dc, &rounded, true));
  EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(ParentBackgroundTest, TopLevelWindowsHaveNothingBehindThem) {
  // A top-level window has no parent, and a null DC or a null window gives nothing to draw, so
  // each call returns false.
  EXPECT_FALSE(StyleServices().DrawParentBackground(parent, dc, nullptr, false));
  EXPECT_FALSE(StyleServices().DrawParentBackground(child, nullptr, nullptr, false));
  EXPECT_FALSE(StyleServices().DrawParentBackground(nullptr, dc, nullptr, false));
}
