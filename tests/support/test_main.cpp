// Entry point of every test program: pins the fonts before anything loads fontconfig, and gives
// the program a home folder of its own.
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
  // Tests never read or change the real home folder: HOME and the XDG folders point into the
  // program's output folder (tests of the shell point them at a tree of their own, and back).
  const std::filesystem::path home = output / "home";
  for (const char* d : {"Desktop", ".config", ".cache", ".local/share", ".local/state"})
    std::filesystem::create_directories(home / d);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
  // Tests never open real windows unless they ask for the desktop back end themselves.
  setenv("KV_BACKEND", "headless", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
