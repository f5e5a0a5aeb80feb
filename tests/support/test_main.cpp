// Entry point of every test program: pins the fonts before anything loads fontconfig.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  setenv("FONTCONFIG_FILE", KV_TEST_FONTCONFIG, 1);
  // Files a test writes (testing::TempDir() included) go into the build folder, one folder per
  // test program, never into a shared place such as /tmp where two runs at once would collide.
  std::filesystem::path output = std::filesystem::path(KV_TEST_OUTPUT_ROOT) / std::filesystem::path(argv[0]).filename();
  std::filesystem::create_directories(output);
  setenv("TEST_TMPDIR", (output.string() + "/").c_str(), 0);
  // Tests never open real windows unless they ask for the desktop back end themselves.
  setenv("KV_BACKEND", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
