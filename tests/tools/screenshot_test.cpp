// The screenshot tool, run as a program.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;

// Code stays -1 when the tool cannot be started or does not exit normally.
struct Result {
  int Code = -1;
  std::string Out;
};

Result RunTool(const std::string& args) {
  Result r;
  // Standard error is merged into the captured output so the tests can look for the tool's error
  // messages.
  std::string cmd = std::string(KV_SCREENSHOT) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.Out += buf;
  int status = pclose(p);
  // pclose returns the wait status, which is decoded here into the tool's exit code.
  r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file in this test program's output folder.
std::string Out(const std::string& name) { return (fs::path(KV_TEST_OUTPUT_DIR) / name).string(); }

// Width and height of a PNG file, or (0, 0).
std::pair<int, int> PngSize(const fs::path& file) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  // Uses libpng's simplified API to read only the header, and frees the image only after a
  // successful start.
  if (!png_image_begin_read_from_file(&img, file.c_str())) return {0, 0};
  std::pair<int, int> s{static_cast<int>(img.width), static_cast<int>(img.height)};
  png_image_free(&img);
  return s;
}
}  // namespace

TEST(Screenshot, ListsAndRendersRegisteredFormsAndDescriptions) {
  Result list = RunTool("--list");
  EXPECT_EQ(list.Code, 0);
  // The trailing newline makes the match end at the full class name.
  EXPECT_NE(list.Out.find("TControlsSampleForm\n"), std::string::npos) << list.Out;
  EXPECT_NE(list.Out.find("TLayoutSampleForm\n"), std::string::npos);
  fs::path dir = fs::path(KV_TEST_OUTPUT_DIR) / "screenshot";
  fs::create_directories(dir);
  Result byName = RunTool("--form TLayoutSampleForm --out " + (dir / "layout.png").string() + " --width 300 --height 200");
  EXPECT_EQ(byName.Code, 0) << byName.Out;
  auto size = PngSize(dir / "layout.png");
  // --width and --height set the client area, while the saved picture is the whole window, so it
  // comes out somewhat larger.
  EXPECT_GT(size.first, 300) << "the whole window: client area and frame";
  EXPECT_LT(size.first, 330);
  EXPECT_GT(size.second, 200);
  // With BorderStyle bsNone the window has no frame, so the picture is exactly the 120 x 80 client
  // size.
  std::ofstream(dir / "form.txt") << "object Described: TForm\n  BorderStyle = bsNone\n  ClientWidth = 120\n"
                                     "  ClientHeight = 80\n  object P: TPanel\n    Align = alClient\n  end\nend\n";
  Result byFile = RunTool("--dfm " + (dir / "form.txt").string() + " --out " + (dir / "form.png").string());
  EXPECT_EQ(byFile.Code, 0) << byFile.Out;
  EXPECT_EQ(PngSize(dir / "form.png"), std::make_pair(120, 80));
}

// The demonstration's window with a page in a look, and a description that uses the library's
// controls (the tool links every module).
TEST(Screenshot, RendersTheDemonstrationAndLibraryControls) {
  fs::path dir = fs::temp_directory_path() / "kv_screenshot_demo_test";
  fs::create_directories(dir);
  // Each look renders page 5 of the demonstration; only the size is checked, since the window with
  // its frame exceeds 778 x 527.
  for (const char* look : {"native", "classic", "tabletdark"}) {
    const fs::path out = dir / (std::string("page5-") + look + ".png");
    Result r = RunTool("--page 5 --look " + std::string(look) + " --out " + out.string());
    EXPECT_EQ(r.Code, 0) << r.Out;
    const auto size = PngSize(out);
    EXPECT_GT(size.first, 778) << "the window with its frame";
    EXPECT_GT(size.second, 527);
  }
  std::ofstream(dir / "kv.txt") << "object F: TForm\n  ClientWidth = 200\n  ClientHeight = 90\n"
                                   "  object B: TkvButton\n    Caption = 'OK'\n  end\n"
                                   "  object L: TkvLinkBar\n    Align = alRight\n  end\nend\n";
  Result r = RunTool("--dfm " + (dir / "kv.txt").string() + " --look glossy --out " + (dir / "kv.png").string());
  EXPECT_EQ(r.Code, 0) << r.Out;
  // The 200 x 90 client area with the frame gives 208 x 121, which is 8 wider and 31 taller.
  EXPECT_EQ(PngSize(dir / "kv.png"), std::make_pair(208, 121)) << "200 x 90 inside the window's frame";
}

// The sample description that holds every library control (tools/screenshot/library.kvform;
// library_units_tests checks that it does) renders in every look; the pictures go to
// build/sheets/library-<look>.png.
TEST(Screenshot, RendersEveryLibraryControlFromTheSampleDescription) {
  fs::create_directories(KV_SHEETS_DIR);
  for (const char* look : {"native", "classic", "glossy", "sapphirekamri", "aqualightslate", "tabletdark"}) {
    const fs::path out = fs::path(KV_SHEETS_DIR) / (std::string("library-") + look + ".png");
    Result r = RunTool("--dfm " + std::string(KV_LIBRARY_SAMPLE) + " --look " + look + " --out " + out.string());
    EXPECT_EQ(r.Code, 0) << look << "\n" << r.Out;
    // The frame adds the same 8 x 31 to the 1160 x 620 client area in every look.
    EXPECT_EQ(PngSize(out), std::make_pair(1168, 651)) << look << ": 1160 x 620 inside the window's frame";
  }
}

TEST(Screenshot, RefusesBadArgumentsAndNamesTheProblem) {
  struct Case {
    std::string args;
    int code;
    const char* message;
  } cases[] = {
      {"", 2, "give one of --form, --dfm and --page"},
      {"--form TLayoutSampleForm", 2, "--out is missing"},
      {"--form TLayoutSampleForm --dfm x.txt --out x.png", 2, "give one of --form, --dfm and --page"},
      {"--page 1 --form TLayoutSampleForm --out x.png", 2, "give one of --form, --dfm and --page"},
      {"--page -1 --out x.png", 2, "--page needs a link-bar entry"},
      {"--page 1 --out x.png --look purple", 2, "--look needs one of the looks below"},
      {"--form TLayoutSampleForm --out x.png --width 0", 2, "--width needs a size"},
      {"--frobnicate", 2, "unknown argument '--frobnicate'"},
      {"--form TNoSuchForm --out " + Out("x.png"), 1, "there is no class TNoSuchForm"},
      {"--form TPanel --out " + Out("x.png"), 1, "TPanel is not a form class"},
      {"--dfm /nonexistent/form.txt --out " + Out("x.png"), 1, "cannot read /nonexistent/form.txt"},
      {"--form TLayoutSampleForm --out /nonexistent/dir/x.png", 1, "cannot write"},
  };
  for (const Case& c : cases) {
    Result r = RunTool(c.args);
    EXPECT_EQ(r.Code, c.code) << c.args << "\n" << r.Out;
    EXPECT_NE(r.Out.find(c.message), std::string::npos) << c.args << "\n" << r.Out;
  }
}

// Descriptions that are too large in some way are refused with the file, the place and the
// limit, and no picture is written.
TEST(Screenshot, RefusesOversizedDescriptionsNamingFileAndPlace) {
  fs::path dir = fs::path(KV_TEST_OUTPUT_DIR) / "screenshot";
  fs::create_directories(dir);
  std::string deep = "object F: TForm\n";
  for (int i = 0; i < 300; ++i) deep += "object P" + std::to_string(i) + ": TPanel\n";
  for (int i = 0; i <= 300; ++i) deep += "end\n";
  struct Case {
    const char* file;
    std::string text;
    const char* message;
  } cases[] = {
      {"wide.txt", "object F: TForm\n  ClientWidth = 2147483647\nend\n",
       "wide.txt: line 2, column 3: Value 2147483647 is out of range for property 'ClientWidth' (0..1048576)"},
      {"panel.txt", "object F: TForm\n  object P: TPanel\n    Width = 2147483647\n  end\nend\n",
       "panel.txt: line 3, column 5: Value 2147483647 is out of range for property 'Width' (0..1048576)"},
      {"left.txt", "object F: TForm\n  Left = -$8000000000000000\nend\n",
       "left.txt: line 2, column 3: Value -9223372036854775808 is out of range for property 'Left'"},
      {"deep.txt", deep, "deep.txt: line 257, column 1: components and collections nest more than 256 deep (the limit)"},
      {"big.txt", "object F: TForm\n  ClientWidth = 20000\n  ClientHeight = 2000\nend\n",
       "a screenshot is at most 10000 x 10000"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / c.file) << c.text;
    // Removing refused.png first makes the existence check concern this run alone; the hexadecimal
    // -$8000000000000000 is reported as its decimal value.
    fs::remove(dir / "refused.png");
    Result r = RunTool("--dfm " + (dir / c.file).string() + " --out " + (dir / "refused.png").string());
    EXPECT_EQ(r.Code, 1) << c.file << "\n" << r.Out;
    EXPECT_NE(r.Out.find(c.message), std::string::npos) << c.file << "\n" << r.Out;
    EXPECT_FALSE(fs::exists(dir / "refused.png")) << c.file;
  }
}
