#pragma once
// The generated pictures the control tests draw with, and the sheets they write. KV_ASSETS_DIR
// and KV_SHEETS_DIR come from the test program's build.
#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/windows/headless.h"

namespace kalvora::kvtest {

// Fills List with the Size x Size images of a generated strip (File in the assets folder).
inline void LoadGeneratedStrip(TImageList* List, const char* File, int Size) {
  TBitmap strip;
  strip.LoadFromFile(String(KV_ASSETS_DIR) + "/" + File);
  List->SetSize(Size, Size);
  List->SetColorDepth(cd32Bit);
  List->Add(&strip, nullptr);
}

#ifdef KV_SHEETS_DIR
// What the screen shows of a window's client area, written opaque to build/sheets/Name.png.
inline void SaveClientSheet(HWND Window, const String& Name) {
  TSurface shot;
  ASSERT_TRUE(Headless::CaptureWindow(Window, &shot, true));
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) shot.Row(y)[x] |= 0xFF000000u;
  ASSERT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/" + Name + ".png"));
}
#endif

}  // namespace kalvora::kvtest
