/*
 * Tests LoadStyleData on text styles, which open with a kvstyle header, and on packed styles that
 * PackStyle builds from style text plus named picture files. RefusalOf turns any EStyleError into
 * its message, or returns "accepted", so each case can search for a phrase. The tests cover round
 * trips, foreign and damaged bytes, file names that leave the folder, error positions inside
 * packed text, picture decoding and fit, and the size limits of a packed style.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "fuzz/pngparts.h"
#include "platform/themes/stylefile.h"
#include "support.h"

using namespace kalvora;

namespace {
const char* kPictureStyle =
    "kvstyle 1\nname \"Pictured\"\npicture face \"art/face.png\"\n"
    "element Button.PushButton { picture face 3 3 3 3 }\n";

// The file's path must equal the one the style text names, or the picture cannot be resolved.
TStyleSource PicturedSource() {
  TStyleSource s;
  s.Text = kPictureStyle;
  s.Files.emplace_back("art/face.png", MakeTestPng(12, 10));
  return s;
}

String RefusalOf(const std::vector<uint8_t>& bytes) {
  try {
    LoadStyleData(bytes, "damaged.kvs");
  } catch (const EStyleError& e) {
    return e.Message();
  }
  return "accepted";
}

}  // namespace

TEST(StyleFile, PackedStyleRoundTripsWithItsPictures) {
  TStyleSource source = PicturedSource();
  std::vector<uint8_t> packed = PackStyle(source);
  EXPECT_TRUE(IsPackedStyle(packed));
  TStyleSource back = UnpackStyle(packed, "x.kvs");
  EXPECT_EQ(back.Text, source.Text);
  ASSERT_EQ(back.Files.size(), 1u);
  EXPECT_EQ(back.Files[0], source.Files[0]);

  TStyleData d = LoadStyleData(packed, "x.kvs");
  EXPECT_EQ(d.Name, "Pictured");
  ASSERT_EQ(d.Pictures.size(), 1u);
  EXPECT_EQ(d.Pictures[0].Width, 12);
  EXPECT_EQ(d.Pictures[0].Height, 10);
  // Row 5, column 3 of a 12-pixel-wide picture is index 5 * 12 + 3 = 63.
  EXPECT_EQ(d.Pictures[0].Pixels[5 * 12 + 3], 0xFFFF0000u);  // premultiplied ARGB: opaque red
  // The hot state has no look of its own here; it takes the one set for the whole PushButton part.
  const TElementLook* l = d.Look(GetElementDetails(tbPushButtonHot));
  EXPECT_EQ(l->Picture, 0);
  EXPECT_EQ(l->PictureMargins, (TInsets{3, 3, 3, 3}));
}

TEST(StyleFile, TextStylesLoadAndForeignFilesAreRefused) {
  // Blank lines and comments before the header are accepted.
  const String text = "\n// leading comment\nkvstyle 1\nname \"T\"\n";
  TStyleData d = LoadStyleData(std::vector<uint8_t>(text.begin(), text.end()), "t.kvstyle");
  EXPECT_EQ(d.Name, "T");
  const String foreign = "name \"T\"\n";
  // Text without the kvstyle header is refused, and so are a PNG and empty input.
  EXPECT_NE(RefusalOf(std::vector<uint8_t>(foreign.begin(), foreign.end())).find("not a style file"), String::npos);
  EXPECT_NE(RefusalOf(MakeTestPng(4, 4)).find("not a style file"), String::npos);
  EXPECT_NE(RefusalOf({}).find("not a style file"), String::npos);
}

TEST(StyleFile, DamagedPackedFilesAreRefusedClearly) {
  const std::vector<uint8_t> good = PackStyle(PicturedSource());
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Says;
  };
  std::vector<TCase> cases;
  // Cuts after 3, 8, 20 and 24 bytes, at half length, and one byte short; each cut must be
  // reported as truncation.
  for (size_t keep : {size_t{3}, size_t{8}, size_t{20}, size_t{24}, good.size() / 2, good.size() - 1})
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(keep)), "truncated"});
  {
    std::vector<uint8_t> b = good;
    // A single flipped bit in byte 2 must fail the signature check.
    b.at(2) ^= 0x20;
    cases.push_back({"bad signature", b, "not a style file"});
  }
  {
    std::vector<uint8_t> b = good;
    // The message quotes 7 back, so byte 8 is read as the format number, and 7 is beyond what this
    // program accepts.
    b.at(8) = 7;
    cases.push_back({"newer format", b, "newer program (format 7"});
  }
  {
    std::vector<uint8_t> b = good;
    // Corrupting a byte near the end must be reported as a damaged stream, not as truncation.
    b.at(b.size() - 10) ^= 0xFF;
    cases.push_back({"damaged stream", b, "damaged"});
  }
  {
    std::vector<uint8_t> b = good;
    b.resize(b.size() + 1);  // one zero byte more
    cases.push_back({"trailing byte", b, "bytes after its end"});
  }
  {
    std::vector<uint8_t> b = good;
    // A one-bit change at byte 20 must be caught by the checksum.
    b.at(20) ^= 1;
    cases.push_back({"checksum", b, "checksum mismatch"});
  }
  for (const TCase& c : cases) {
    String message = RefusalOf(c.Bytes);
    EXPECT_NE(message.find(c.Says), String::npos) << c.What << ": " << message;
    // rfind from position 0 tests for a prefix: every message must start with the name given to
    // LoadStyleData.
    EXPECT_EQ(message.rfind("damaged.kvs: ", 0), 0u) << message;
  }
}

TEST(StyleFile, RefusesContainersWhoseFilesLeaveTheirFolder) {
  TStyleSource s;
  s.Text = "kvstyle 1\nname \"T\"\n";
  // A path starting with .. would resolve outside the style's folder.
  s.Files.emplace_back("../escape.png", MakeTestPng(2, 2));
  std::vector<uint8_t> packed = PackStyle(s);
  EXPECT_NE(RefusalOf(packed).find("outside its folder"), String::npos);
}

TEST(StyleFile, ErrorsInsideAPackedStyleKeepTheirPlace) {
  TStyleSource s;
  // Column 9 is where Button.Knob starts, after the 8 characters of "element " on the style's
  // third line.
  s.Text = "kvstyle 1\nname \"T\"\nelement Button.Knob { fill #fff }\n";
  try {
    // The name given in place of a file name becomes the prefix of the message.
    LoadStyleData(PackStyle(s), "resource KNOB");
    FAIL();
  } catch (const EStyleError& e) {
    EXPECT_EQ(e.Line(), 3);
    EXPECT_EQ(e.Message().rfind("resource KNOB:3:9: unknown element 'Button.Knob'", 0), 0u) << e.Message();
  }
}

TEST(StyleFile, PicturesMustDecodeAndFitTheirMargins) {
  TStyleSource notPng = PicturedSource();
  notPng.Files[0].second = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_NE(RefusalOf(PackStyle(notPng)).find("not a PNG picture"), String::npos);

  TStyleSource truncated = PicturedSource();
  truncated.Files[0].second.resize(truncated.Files[0].second.size() / 2);
  EXPECT_NE(RefusalOf(PackStyle(truncated)).find("damaged or truncated"), String::npos);

  TStyleSource wide = PicturedSource();
  wide.Text = "kvstyle 1\nname \"P\"\npicture face \"art/face.png\"\n"
              "element Button.PushButton { picture face 6 3 7 3 }\n";
  // Left plus right margins make 6 + 7 = 13, more than the picture's width of 12.
  EXPECT_NE(RefusalOf(PackStyle(wide)).find("do not fit picture 'face' of 12 x 10"), String::npos);
}

// What a packed style may hold, refused with its reason before anything is decoded.
TEST(StyleFile, PackedStylesWithinLimits) {
  auto withFile = [](const String& name, std::vector<uint8_t> png) {
    TStyleSource s;
    s.Text = "kvstyle 1\nname \"P\"\npicture p \"p.png\"\n";
    s.Files.emplace_back(name, std::move(png));
    return PackStyle(s);
  };
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Says;
  };
  TStyleSource twice = PicturedSource();
  twice.Files.push_back(twice.Files[0]);
  TStyleSource crowded;
  crowded.Text = "kvstyle 1\nname \"P\"\n";
  // 65 pictures plus the text make 66 entries, one picture over the limit of 64.
  for (int i = 0; i < 65; ++i) crowded.Files.emplace_back("p" + IntToStr(i) + ".png", MakeTestPng(1, 1));
  TStyleSource four;
  four.Text = "kvstyle 1\nname \"P\"\n";
  for (int i = 0; i < 3; ++i) {
    four.Text += "picture p" + IntToStr(i) + " \"p" + IntToStr(i) + ".png\"\n";
    // Each 2048 x 2048 picture is within the size limit on its own, but three hold 3 x 4194304 =
    // 12582912 pixels, over the total of 8388608.
    four.Files.emplace_back("p" + IntToStr(i) + ".png", fuzz::PngFromParts(2048, 2048, fuzz::ZeroRows(2048, 2048)));
  }
  std::vector<uint8_t> claims = PackStyle(PicturedSource());
  claims[12] = 0xFF;  // the contents' size, far more than the compressed bytes can hold
  claims[13] = 0xFF;
  claims[14] = 0xFF;
  claims[15] = 0x03;
  // The positions in the expected messages come from the style text built above; for example 5:9
  // is the third picture line, which pushes the total over the limit.
  const TCase cases[] = {
      {"a NUL in a file name", withFile(String("p\0.png", 6), MakeTestPng(1, 1)),
       "the name of file 1 holds a control character: 'p\\x00.png'"},
      {"an escape in a file name", withFile("p\x1B.png", MakeTestPng(1, 1)), "holds a control character: 'p\\x1B.png'"},
      {"a file name that is not UTF-8", withFile("p\xFF.png", MakeTestPng(1, 1)), "is not UTF-8: 'p\\xFF.png'"},
      {"an empty part of a path", withFile("art//p.png", MakeTestPng(1, 1)), "outside its folder: 'art//p.png'"},
      {"a file given twice", PackStyle(twice), "it holds 'art/face.png' twice"},
      {"66 entries", PackStyle(crowded), "holds 66 entries; a style holds its text and at most 64 pictures (the limit)"},
      {"a picture of 20000 x 20000", withFile("p.png", fuzz::PngFromParts(20000, 20000, fuzz::ZeroRows(20000, 20000))),
       "damaged.kvs:3:9: picture 'p' (p.png): the picture is 20000 x 20000 pixels; a style picture is at most 2048 x 2048 (the limit)"},
      {"a picture claiming 2048 x 2048 over a few bytes", withFile("p.png", fuzz::PngFromParts(2048, 2048, fuzz::ZeroRows(4, 1))),
       "damaged or truncated (the image data"},
      {"three pictures of 2048 x 2048", PackStyle(four),
       "damaged.kvs:5:9: the style's pictures hold more than 8388608 pixels together (the limit)"},
      {"contents larger than their compressed bytes can hold", claims, "its contents cannot unpack to the size it gives"},
  };
  for (const TCase& c : cases) {
    String message = RefusalOf(c.Bytes);
    EXPECT_NE(message.find(c.Says), String::npos) << c.What << ": " << message;
  }
}
