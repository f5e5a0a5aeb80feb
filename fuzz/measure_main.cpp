// kv_readers_measure [--time-limit S] [--memory-limit MB]: runs each hostile file (hostile.h)
// through its reader in a process of its own and checks the answer, the time the reader took and
// the most memory the process held (getrusage of the child). Prints a table; fails when an
// answer is not the expected one or a bound is passed. The bounds are generous for a loaded
// machine; the targets (0.5 s, 100 MB) and the measured times are in the report and in
// bench/readers.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/hostile.h"
#include "fuzz/targets.h"

using namespace kalvora;

namespace {
struct TOutcome {
  bool Finished = false;
  double Seconds = 0;  // the reader's own time, making the file aside
  long MaxRssKb = 0;
  String Said;
};

// Runs input `index` in a child process.
TOutcome Measure(const fuzz::THostileInput& input) {
  TOutcome out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    std::vector<uint8_t> bytes = input.Make();
    const fuzz::TTarget* target = fuzz::FindTarget(input.Target);
    auto start = std::chrono::steady_clock::now();
    String said = target->Run(bytes);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    String message = std::to_string(seconds) + "\n" + said;
    ssize_t written = write(pipeFds[1], message.data(), message.size());
    _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(pipeFds[1]);
  String message;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return out;
  out.MaxRssKb = usage.ru_maxrss;
  out.Finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  size_t newline = message.find('\n');
  if (!out.Finished || newline == String::npos) return out;
  out.Seconds = std::atof(message.substr(0, newline).c_str());
  out.Said = message.substr(newline + 1);
  return out;
}
}  // namespace

int main(int argc, char** argv) {
#ifdef KV_MEASURE_SANITIZED
  double timeLimit = 60;    // seconds
  long memoryLimit = 2048;  // MB: the sanitizers' shadow memory and quarantine count too
#else
  double timeLimit = 5;
  long memoryLimit = 100;
#endif
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--time-limit") == 0) timeLimit = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--memory-limit") == 0) memoryLimit = std::atol(argv[i + 1]);
  }
  fuzz::PrepareProcess();
  int failures = 0;
  std::printf("%-52s %9s %9s  answer\n", "file", "seconds", "max MB");
  for (const fuzz::THostileInput& input : fuzz::HostileInputs()) {
    TOutcome o = Measure(input);
    double mb = static_cast<double>(o.MaxRssKb) / 1024;
    std::printf("%-52s %9.3f %9.1f  %s\n", input.Name.c_str(), o.Seconds, mb,
                o.Finished ? (o.Said.empty() ? "taken" : o.Said.c_str()) : "THE READER DID NOT FINISH");
    bool right = o.Finished && (input.Says.empty() ? o.Said.empty() : o.Said.find(input.Says) != String::npos);
    if (!right) std::printf("  expected: %s\n", input.Says.empty() ? "taken" : input.Says.c_str());
    if (o.Seconds > timeLimit) std::printf("  took more than %.1f s\n", timeLimit);
    if (mb > static_cast<double>(memoryLimit)) std::printf("  held more than %ld MB\n", memoryLimit);
    failures += !right || o.Seconds > timeLimit || mb > static_cast<double>(memoryLimit);
  }
  std::printf("%s\n", failures ? "FAILED" : "all answered within the bounds");
  return failures ? 1 : 0;
}
