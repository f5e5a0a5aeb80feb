// Opening with the desktop's opener: the opener gets the name as one argument whatever it
// holds (no shell reads it), a name that looks like an option is made a path, verbs and
// parameters the opener cannot take are refused, and a missing opener is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/shell/shellexec.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
// A folder with a fake opener that writes its arguments, one per line, into a named pipe; the
// folder is the only one on PATH while a test runs. Reading the pipe waits for the opener
// without any timing.
class ShellExecTest : public testing::Test {
protected:
  void SetUp() override {
    dir = fs::path(KV_TEST_TMP) / ("opener-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    log = dir / "args.txt";
    const fs::path opener = dir / "xdg-open";
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string() << "'\n";
    chmod(opener.c_str(), 0755);
    const char* path = getenv("PATH");
    oldPath = path ? path : "";
    setenv("PATH", dir.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
  }
  // The opener's arguments (opening the pipe waits until the opener opens it too).
  std::vector<String> Arguments() {
    std::ifstream in(log);
    std::vector<String> out;
    for (String line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  fs::path dir, log;
  String oldPath;
};
}  // namespace

TEST_F(ShellExecTest, TheNameReachesTheOpenerAsOneArgument) {
  const String name = "/tmp/a b; echo $(touch pwned) `id` 'q' \"dq\" | & > x";
  EXPECT_GT(ShellExecute(nullptr, "open", name, String(), String(), 1), 32);
  EXPECT_EQ(Arguments(), std::vector<String>{name});
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(ShellExecTest, ANameLikeAnOptionBecomesAPath) {
  EXPECT_GT(ShellExecute(nullptr, "", "--help", String(), String(), 1), 32);
  EXPECT_EQ(Arguments(), std::vector<String>{"./--help"});
}

TEST_F(ShellExecTest, WhatTheOpenerCannotDoIsRefused) {
  struct TCase {
    const char* Verb;
    const char* File;
    const char* Parameters;
    intptr_t Result;
  };
  const TCase cases[] = {{"print", "/tmp/x", "", SE_ERR_NOASSOC},
                         {"open", "/tmp/x", "--new-window", SE_ERR_NOASSOC},
                         {"open", "", "", SE_ERR_FNF}};
  for (const TCase& c : cases)
    EXPECT_EQ(ShellExecute(nullptr, c.Verb, c.File, c.Parameters, String(), 1), c.Result) << c.Verb;
}

TEST_F(ShellExecTest, AMissingOpenerIsReported) {
  fs::remove(dir / "xdg-open");
  EXPECT_EQ(ShellExecute(nullptr, "open", "https://example.org/", String(), String(), 1), SE_ERR_FNF);
}
