#pragma once
// What the sheet tests share: their form on a known screen and the copy of a screen area into
// one panel of a sheet.
#include <gtest/gtest.h>

#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
#include "platform/windows/headless.h"

namespace kalvora::kvtest {

// A sheet's form on a 1024 x 768 screen: without a frame at (X, Y), W x H, in Tahoma 8; not
// shown yet. The test frees it.
inline TForm* SheetForm(int X, int Y, int W, int H) {
  Headless::SetScreenSize(1024, 768);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(X, Y, W, H);
  form->Font()->SetName("Tahoma");
  form->Font()->SetSize(8);
  return form;
}

// Copies the screen's W x H area at (X, Y) into panel Index (W wide) of Sheet.
inline void GrabScreen(TBitmap& Sheet, int Index, int X, int Y, int W, int H) {
  TSurface screen;
  ASSERT_TRUE(Headless::CaptureScreen(&screen));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Sheet.ScanLine(y)[Index * W + x] = screen.Row(Y + y)[X + x] | 0xFF000000u;
}

}  // namespace kalvora::kvtest
