// The change notifier's latency: from a file's creation in a watched folder to the notifier's
// event on the user-interface thread (the watcher thread wakes, reads the change and hands it
// over synchronously; the user-interface thread runs the hand-over as its loop does), beside
// BM_InotifyThreadLatency, a bare inotify descriptor polled by a plain thread that wakes the
// main thread through a condition variable. Each sample is one isolated change (the changes are
// spaced by more than the notifier's coalescing period, which the timing leaves out); the
// counters give the median and the 99th percentile in microseconds.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "bench.h"
#include "tempdesktop.h"
#include "kv/kvShellControls/kvShellChangeNotifier.h"
#include "platform/controls/application.h"
#include "platform/windows/headless.h"

using namespace kalvora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int kSamples = 100;

// A temporary folder with HOME and the XDG folders pointed into it, removed at the end, and
// the headless window back end.
struct TLatencyTree {
  kvbench::TTempDesktop Desktop{"kv-notifier-bench"};
  fs::path Root = Desktop.Root;
  TLatencyTree() {
    // The hand-overs arrive at the application's hidden window: no desktop needed.
    static const bool headless = (SelectWindowBackend("headless"), true);
    (void)headless;
  }
  fs::path Fresh(const char* Name) const {
    fs::path p = Root / Name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
  }
};

void MakeFile(const fs::path& Dir, int I) {
  const int fd = open((Dir / ("f" + std::to_string(I))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) close(fd);
}

void Pace() { std::this_thread::sleep_for(std::chrono::milliseconds(kChangeCoalesceMs + 10)); }

void Report(benchmark::State& state, std::vector<double> us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_NotifierLatency(benchmark::State& state) {
  TLatencyTree tree;
  const fs::path dir = tree.Fresh("watched");
  std::atomic<int> seen{0};
  Clock::time_point at;
  TkvShellChangeNotifier notifier(nullptr);
  notifier.SetWatchSubTree(false);
  notifier.SetRoot(dir.string());
  notifier.SetOnChange([&] {
    at = Clock::now();
    ++seen;
  });
  while (notifier.WatchedDirectory() != dir.string()) CheckSynchronize(10);
  std::vector<double> us;
  int i = 0;
  for (auto _ : state) {
    Pace();
    const int before = seen;
    const auto start = Clock::now();
    MakeFile(dir, i++);
    // The user-interface thread as its loop runs: it sleeps until a hand-over arrives.
    const auto deadline = start + std::chrono::seconds(5);
    while (seen == before && Clock::now() < deadline) {
      CheckSynchronize(50);
      Application->ProcessMessages();
    }
    if (seen == before) {
      state.SkipWithError("no event");
      break;
    }
    const double s = std::chrono::duration<double>(at - start).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  Report(state, us);
}
BENCHMARK(BM_NotifierLatency)->Iterations(kSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_NotifierLatency, BM_InotifyThreadLatency);

void BM_InotifyThreadLatency(benchmark::State& state) {
  TLatencyTree tree;
  const fs::path dir = tree.Fresh("bare");
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(fd, dir.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  std::mutex m;
  std::condition_variable cv;
  int seen = 0;
  Clock::time_point at;
  std::atomic<bool> stop{false};
  std::thread watcher([&] {
    alignas(inotify_event) char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (!stop) {
      if (poll(&p, 1, 50) <= 0) continue;
      while (read(fd, buf, sizeof buf) > 0) {
      }
      std::lock_guard<std::mutex> g(m);
      at = Clock::now();
      ++seen;
      cv.notify_all();
    }
  });
  std::vector<double> us;
  int i = 0;
  for (auto _ : state) {
    Pace();
    std::unique_lock<std::mutex> lk(m);
    const int before = seen;
    lk.unlock();
    const auto start = Clock::now();
    MakeFile(dir, i++);
    lk.lock();
    if (!cv.wait_for(lk, std::chrono::seconds(5), [&] { return seen != before; })) {
      state.SkipWithError("no event");
      break;
    }
    const double s = std::chrono::duration<double>(at - start).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  stop = true;
  watcher.join();
  close(fd);
  Report(state, us);
}
BENCHMARK(BM_InotifyThreadLatency)->Iterations(kSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace
