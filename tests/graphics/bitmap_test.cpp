// TBitmap formats, PNG reading and writing, TPicture.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fuzz/pngparts.h"
#include "pixels.h"
#include "platform/graphics/picture.h"

using namespace kalvora;

using kvtest::At;

// Switching to premultiplied scales each colour byte by alpha/255. For example, at alpha 0x80,
// 0xFF becomes 0x80 and 0x80 becomes 0x40. Alpha 0 clears the colour, alpha 0xFF leaves it as it
// is, and alpha 1 turns each 0xFF into 0x01.
TEST(BitmapTest, AlphaFormatSwitchMultipliesAndDivides) {
  struct Case {
    uint32_t straight, premultiplied;
  };
  for (Case c : {Case{0x80FF8000u, 0x80804000u}, Case{0x00FFFFFFu, 0x00000000u}, Case{0xFF123456u, 0xFF123456u},
                 Case{0x01FFFFFFu, 0x01010101u}}) {
    TBitmap b(1, 1);
    b.SetPixelFormat(pf32bit);
    b.ScanLine(0)[0] = c.straight;
    b.SetAlphaFormat(afPremultiplied);
    EXPECT_EQ(b.ScanLine(0)[0], c.premultiplied) << std::hex << c.straight;
    b.SetAlphaFormat(afPremultiplied);  // unchanged: no second multiply
    EXPECT_EQ(b.ScanLine(0)[0], c.premultiplied);
  }
  TBitmap b(1, 1);
  b.SetPixelFormat(pf32bit);
  b.SetAlphaFormat(afPremultiplied);
  b.ScanLine(0)[0] = 0x80804000u;
  // Leaving premultiplied divides by alpha/255 again: 0x80 goes back to 0xFF and 0x40 rounds to
  // 0x80.
  b.SetAlphaFormat(afIgnored);
  EXPECT_EQ(b.ScanLine(0)[0], 0x80FF8000u) << "leaving premultiplied divides again";
}

TEST(BitmapTest, SizesFormatsAndScanLines) {
  TBitmap b(3, 2);
  b.ScanLine(1)[2] = 0xFF00FF00u;
  // Growing keeps the overlapping pixels and fills the new area with zero.
  b.SetSize(4, 4);
  EXPECT_EQ(b.ScanLine(1)[2], 0xFF00FF00u) << "the shared part is kept";
  EXPECT_EQ(b.ScanLine(3)[3], 0u);
  // Only rows 0 to Height-1 can be reached; any other row throws.
  EXPECT_THROW(b.ScanLine(4), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  EXPECT_THROW(b.SetPixelFormat(pf8bit), EInvalidGraphicOperation);
  EXPECT_THROW(b.SetSize(-1, 2), EInvalidGraphicOperation);
  int changes = 0;
  b.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  // Setting the same size fires no change, but the format change does.
  b.SetSize(4, 4);
  EXPECT_EQ(changes, 0);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(b.HasAlpha());
  EXPECT_EQ(GetPropText(&b, "PixelFormat"), "pf24bit");
  EXPECT_EQ(GetPropText(&b, "Width"), "4");
}

TEST(BitmapTest, TransparentBitmapLeavesOutItsBottomLeftColour) {
  TBitmap sprite(2, 2);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(TRect(0, 0, 2, 2));
  sprite.Canvas()->SetPixels(1, 0, clBlue);
  sprite.SetTransparent(true);
  // The bottom-left pixel (0,1) is still fuchsia, because the blue pixel was set at (1,0) in the
  // top row.
  EXPECT_EQ(sprite.TransparentColor(), clFuchsia);
  TBitmap back(2, 2);
  back.Canvas()->Brush()->SetColor(clWhite);
  back.Canvas()->FillRect(TRect(0, 0, 2, 2));
  back.Canvas()->Draw(0, 0, &sprite);
  // The fuchsia pixels are skipped, so the white shows through, and the blue pixel is drawn.
  EXPECT_EQ(At(back.Surface(), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(At(back.Surface(), 1, 0), 0xFF0000FFu);
  // Naming a colour switches the mode to tmFixed. After that, blue is skipped and fuchsia is
  // drawn.
  sprite.SetTransparentColor(clBlue);
  EXPECT_EQ(sprite.TransparentMode(), tmFixed);
  back.Canvas()->FillRect(TRect(0, 0, 2, 2));
  back.Canvas()->Draw(0, 0, &sprite);
  EXPECT_EQ(At(back.Surface(), 0, 0), 0xFFFF00FFu);
  EXPECT_EQ(At(back.Surface(), 1, 0), 0xFFFFFFFFu);
}

namespace {
// A 5 x 3 premultiplied picture with every alpha class: opaque, translucent, clear.
TBitmap* MakeAlphaBitmap(TBitmap& b) {
  b.SetSize(5, 3);
  b.SetPixelFormat(pf32bit);
  const uint32_t straight[] = {0xFFFF0000u, 0x80FF8000u, 0x00000000u, 0x40102030u, 0xFF00FFFFu};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) b.ScanLine(y)[x] = straight[(x + y) % 5];
  b.SetAlphaFormat(afPremultiplied);
  return &b;
}

// Copies Width pixels from each row in order, so two surfaces can be compared pixel by pixel.
std::vector<uint32_t> PixelsOf(const TSurface& s) {
  std::vector<uint32_t> v;
  for (int y = 0; y < s.Height(); ++y) v.insert(v.end(), s.Row(y), s.Row(y) + s.Width());
  return v;
}
}  // namespace

TEST(PngTest, RoundTripKeepsPixelsAndAlpha) {
  TBitmap b;
  MakeAlphaBitmap(b);
  TPngImage png;
  png.Assign(&b);
  // The source holds translucent and clear pixels, so the PNG keeps its alpha.
  EXPECT_TRUE(png.Transparent());
  std::vector<uint8_t> data = png.SaveToMemory();
  ASSERT_TRUE(IsPngData(data.data(), data.size()));
  TPngImage back;
  back.LoadFromMemory(data.data(), data.size());
  EXPECT_TRUE(back.Transparent());
  // After saving and loading, the pixels equal the premultiplied source exactly, including the
  // clear and translucent ones.
  EXPECT_EQ(PixelsOf(back.Pixels()), PixelsOf(b.Surface()));

  // Through a file and a picture, into a bitmap.
  std::string path = testing::TempDir() + "/kv_png_roundtrip.png";
  png.SaveToFile(path);
  TPicture pic;
  pic.LoadFromFile(path);
  ASSERT_NE(dynamic_cast<TPngImage*>(pic.Graphic()), nullptr);
  EXPECT_EQ(pic.Width(), 5);
  TBitmap copy;
  copy.Assign(pic.Graphic());
  // Copying into a bitmap keeps the premultiplied format, and the pixels match too.
  EXPECT_EQ(copy.AlphaFormat(), afPremultiplied);
  EXPECT_EQ(PixelsOf(copy.Surface()), PixelsOf(b.Surface()));
  std::remove(path.c_str());
}

TEST(PngTest, OpaqueBitmapSavesWithoutAlpha) {
  TBitmap b(2, 2);
  b.Canvas()->Brush()->SetColor(clTeal);
  b.Canvas()->FillRect(TRect(0, 0, 2, 2));
  // A bitmap saves as PNG data that TPngImage can load. No pixel here is translucent, so no alpha
  // is saved.
  std::vector<uint8_t> data = b.SaveToMemory();
  TPngImage png;
  png.LoadFromMemory(data.data(), data.size());
  EXPECT_FALSE(png.Transparent());
  EXPECT_EQ(At(png.Pixels(), 1, 1), ColorToOpaquePixel(clTeal));
}

TEST(PngTest, CorruptOrTruncatedDataRaisesAndLeavesThePictureAlone) {
  TBitmap b;
  MakeAlphaBitmap(b);
  std::vector<uint8_t> good = b.SaveToMemory();
  TPicture pic;
  pic.LoadFromMemory(good.data(), good.size());
  std::vector<uint32_t> before = PixelsOf(static_cast<TPngImage*>(pic.Graphic())->Pixels());
  const TGraphic* graphic = pic.Graphic();

  // Four bad inputs: the first half of the data, one byte flipped near the end, the 8-byte PNG
  // signature alone, and the signature of another format.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
  std::vector<uint8_t> corrupt = good;
  corrupt[corrupt.size() - 20] ^= 0x5A;  // inside the image data: a checksum error
  std::vector<uint8_t> header(good.begin(), good.begin() + 8);
  std::vector<uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  for (const auto* bad : {&truncated, &corrupt, &header, &garbage}) {
    try {
      pic.LoadFromMemory(bad->data(), bad->size());
      ADD_FAILURE() << "accepted bad data of " << bad->size() << " bytes";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find("PNG"), std::string::npos) << e.what();
    }
    // A failed load must keep the same graphic object with the same pixels.
    EXPECT_EQ(pic.Graphic(), graphic);
    EXPECT_EQ(PixelsOf(static_cast<TPngImage*>(pic.Graphic())->Pixels()), before);
  }
  // A missing file raises EReadError rather than EInvalidGraphic.
  EXPECT_THROW(pic.LoadFromFile(testing::TempDir() + "/no-such-file.png"), EReadError);
  TBitmap empty;
  // A bitmap with no size cannot be saved.
  EXPECT_THROW(empty.SaveToMemory(), EInvalidGraphicOperation);
}

// A header that claims more than the file holds, or more than the decoder takes, is refused
// before any pixel is decoded or any memory reserved for the pixels.
TEST(PngTest, SizesAreJudgedFromTheHeaderBeforeDecoding) {
  using fuzz::PngFromParts;
  using fuzz::ZeroRows;
  std::vector<uint8_t> noHeader = PngFromParts(1, 1, ZeroRows(1, 1));
  // The 25 bytes after the 8-byte signature are the header chunk: 4 bytes of length, 4 of type, 13
  // of data and 4 of checksum.
  noHeader.erase(noHeader.begin() + 8, noHeader.begin() + 8 + 25);
  struct Case {
    const char* what;
    std::vector<uint8_t> png;
    const char* says;
  } cases[] = {
      {"16384 x 16384 claimed over 18 bytes of data", PngFromParts(16384, 16384, ZeroRows(10, 1)),
       "Invalid PNG image: the image data (18 bytes) is too short for 16384 x 16384 pixels"},
      {"40000 x 1, all its data there", PngFromParts(40000, 1, ZeroRows(40000, 1)),
       "Invalid PNG image: 40000 x 1 pixels is larger than the limit of 32768 x 32768 and 268435456 pixels"},
      {"20000 x 20000, all its data there", PngFromParts(20000, 20000, ZeroRows(20000, 20000)),
       "20000 x 20000 pixels is larger than the limit"},
      {"a width of 0", PngFromParts(0, 5, ZeroRows(1, 5)), "the header gives a size of 0 x 5"},
      {"colour type 5", PngFromParts(2, 2, ZeroRows(2, 2), 8, 5), "unknown colour type 5"},
      {"bit depth 7", PngFromParts(2, 2, ZeroRows(2, 2), 7, 6), "bit depth 7"},
      {"no header chunk", noHeader, "the header is missing or damaged"},
  };
  // The peak memory is measured around the whole loop. Decoding the 16384 x 16384 case at 4 bytes
  // a pixel would reserve 1 GiB, far above the 64 MiB (64 * 1024 kilobytes) allowed.
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  TPngImage png;
  // A good 3 x 2 image is loaded first, so each case can check that a failed load leaves the width
  // at 3.
  std::vector<uint8_t> good = PngFromParts(3, 2, ZeroRows(3, 2));
  png.LoadFromMemory(good.data(), good.size());
  // The 20000 x 20000 case is 400000000 pixels, over the pixel-count limit even though each side
  // is below 32768.
  for (const Case& c : cases) {
    try {
      png.LoadFromMemory(c.png.data(), c.png.size());
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(png.Width(), 3) << c.what << ": the picture stays as it was";
    // The standalone decoder must refuse the same data.
    EXPECT_THROW(DecodePng(c.png.data(), c.png.size()), EInvalidGraphic) << c.what;
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // ru_maxrss is a peak, so any single large allocation during the loop would show here.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}

TEST(PngTest, AFileLargerThanAnyPictureIsRefusedBeforeItIsRead) {
  std::string path = testing::TempDir() + "kv_huge.png";
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(std::filesystem::path(path), kMaxPngFileSize + 1);  // sparse: no disk used
  TPicture pic;
  try {
    pic.LoadFromFile(path);
    ADD_FAILURE() << "accepted";
  } catch (const EReadError& e) {
    // The size check comes from the file system, so the whole file is never read.
    EXPECT_NE(std::string(e.what()).find("is larger than 1342177280 bytes (the limit)"), std::string::npos) << e.what();
  }
  // The refused file leaves the picture with no graphic.
  EXPECT_EQ(pic.Graphic(), nullptr);
  std::filesystem::remove(path);
}

TEST(PngTest, AWholePictureOfAnySizeWithinTheLimitsDecodes) {
  std::vector<uint8_t> data = fuzz::PngFromParts(4097, 3, fuzz::ZeroRows(4097, 3));
  TDecodedPng png = DecodePng(data.data(), data.size());
  EXPECT_EQ(png.Pixels->Width(), 4097);
  EXPECT_EQ(png.Pixels->Height(), 3);
  EXPECT_TRUE(png.HasAlpha);
  // This is the last pixel of the last row, index 4096 in a row of 4097.
  EXPECT_EQ(png.Pixels->Row(2)[4096], 0u);
  TPngInfo info;
  // An empty string means InspectPng accepted the data and filled in info.
  EXPECT_EQ(InspectPng(data.data(), data.size(), info), "");
  EXPECT_EQ(info.Width, 4097u);
  // DataBytes equals the size of the row data passed to PngFromParts.
  EXPECT_EQ(info.DataBytes, fuzz::ZeroRows(4097, 3).size());
}

TEST(PictureTest, BitmapReplacesOtherGraphicsAndAssignCopies) {
  TPicture pic;
  int changes = 0;
  pic.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  // Bitmap() creates a bitmap when there is none and returns the same one on later calls.
  TBitmap* bmp = pic.Bitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(pic.Bitmap(), bmp) << "already a bitmap";
  bmp->SetSize(3, 3);
  EXPECT_EQ(pic.Height(), 3);
  EXPECT_EQ(changes, 2) << "the new bitmap and its resize";
  TPicture other;
  other.Assign(&pic);
  // Assign gives the other picture its own copy of the graphic, not a shared one.
  EXPECT_NE(other.Graphic(), pic.Graphic());
  EXPECT_EQ(other.Width(), 3);
  // Assigning nullptr clears the picture.
  other.Assign(nullptr);
  EXPECT_EQ(other.Graphic(), nullptr);
}

// A picture with alpha whose every pixel is opaque is drawn as a copy; a pixel made translucent
// afterwards through Pixels() must be blended again, not copied with a stale verdict.
TEST(PngTest, PixelsMadeTranslucentAfterAnOpaqueDrawAreBlended) {
  TBitmap source(3, 2);
  source.SetPixelFormat(pf32bit);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.ScanLine(y)[x] = 0xFF000000u | static_cast<uint32_t>(0x102030 * (x + 3 * y + 1));
  source.SetAlphaFormat(afPremultiplied);
  TPngImage png;
  png.Assign(&source);
  ASSERT_TRUE(png.Transparent());
  TBitmap target(3, 2);
  auto drawOnWhite = [&] {
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 3, 2));
    png.Draw(target.Canvas(), TRect(0, 0, 3, 2));
  };
  drawOnWhite();
  // The first draw of all-opaque pixels copies them unchanged.
  EXPECT_EQ(PixelsOf(target.Surface()), PixelsOf(png.Pixels()));
  png.Pixels().Row(0)[0] = 0x80400000u;  // half covered, premultiplied
  drawOnWhite();
  // Blending over white gives red 0x40 + 255*(255-128)/255 = 0x40 + 127 = 0xBF, and green and blue
  // 0 + 127 = 0x7F.
  EXPECT_EQ(target.Surface().Row(0)[0], 0xFFBF7F7Fu);
  // A pixel that was not changed is still copied exactly.
  EXPECT_EQ(target.Surface().Row(1)[2], png.Pixels().Row(1)[2]);
}
