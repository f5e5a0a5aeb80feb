// GLib's main context inside the framework's loop (see glibloop.h).
#include "platform/access/glibloop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/windows/messageloop.h"
#include "platform/windows/messages.h"

namespace kalvora::kvacc {

TGLibLoop::TGLibLoop(HWND Wake) : FWake(Wake), FContext(g_main_context_default()) {
  // The eventfd is non-blocking, so the drain in AfterWait never blocks when nothing was written.
  FInterrupt = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // The helper starts at once and sleeps until BeforeWait hands it descriptors.
  FThread = std::thread([this] { Poller(); });
}

TGLibLoop::~TGLibLoop() {
  // Any pending poll is finished and the context released before the helper is told to quit. The
  // eventfd write ends a poll that is still running.
  AfterWait();
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FQuit = true;
  }
  FChanged.notify_all();
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(FInterrupt, &one, sizeof one);
  FThread.join();
  close(FInterrupt);
}

void TGLibLoop::BeforeWait() {
  // This skips a second prepare while one is already handed to the helper.
  if (FActive) return;
  // What is ready now runs now (a bounded number of rounds: a busy source cannot hold the loop).
  for (int i = 0; i < 16 && g_main_context_iteration(FContext, FALSE); ++i) {
  }
  // If another thread owns the context, nothing is polled this turn.
  if (!g_main_context_acquire(FContext)) return;
  g_main_context_prepare(FContext, &FPriority);
  std::vector<GPollFD> fds(8);
  gint n;
  // The query returns the count it needs. When that exceeds the buffer, the buffer grows and the
  // query is repeated.
  while ((n = g_main_context_query(FContext, FPriority, &FTimeout, fds.data(), static_cast<gint>(fds.size()))) >
         static_cast<gint>(fds.size()))
    fds.resize(static_cast<size_t>(n));
  fds.resize(static_cast<size_t>(n));
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FFds = std::move(fds);
    FDone = false;
    FPolling = true;
  }
  FActive = true;
  FChanged.notify_all();
}

void TGLibLoop::AfterWait() {
  if (!FActive) return;
  FActive = false;
  uint64_t one = 1;
  // This ends the helper's poll if it is still waiting, then blocks until the result is back.
  [[maybe_unused]] ssize_t w = write(FInterrupt, &one, sizeof one);
  std::vector<GPollFD> fds;
  {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return FDone; });
    FPolling = false;
    fds = FFds;
  }
  uint64_t drained;
  // The eventfd counter is reset so the next poll does not return at once.
  [[maybe_unused]] ssize_t r = read(FInterrupt, &drained, sizeof drained);
  if (g_main_context_check(FContext, FPriority, fds.data(), static_cast<gint>(fds.size())))
    g_main_context_dispatch(FContext);
  g_main_context_release(FContext);
}

void TGLibLoop::Poller() {
  std::unique_lock<std::mutex> lock(FMutex);
  while (true) {
    // The helper sleeps until it is told to quit or is given a poll that has not yet finished.
    FChanged.wait(lock, [this] { return FQuit || (FPolling && !FDone); });
    if (FQuit) return;
    std::vector<pollfd> p;
    p.reserve(FFds.size() + 1);
    for (const GPollFD& f : FFds) p.push_back({f.fd, static_cast<short>(f.events), 0});
    // The eventfd goes last, so p.back() tells whether the poll ended through AfterWait or the
    // destructor.
    p.push_back({FInterrupt, POLLIN, 0});
    // A timeout of -1 from GLib makes poll wait without limit.
    int timeout = FTimeout;
    lock.unlock();
    int ready = poll(p.data(), p.size(), timeout);
    lock.lock();
    bool interrupted = p.back().revents != 0;
    // Events are copied only when poll reported ready descriptors. On a timeout or an error every
    // revents is zero.
    for (size_t k = 0; k < FFds.size(); ++k) FFds[k].revents = static_cast<gushort>(ready > 0 ? p[k].revents : 0);
    FDone = true;
    FChanged.notify_all();
    // The loop still waits: wake it so that it dispatches.
    if (!interrupted) PostMessage(FWake, WM_NULL, 0, 0);
  }
}

}  // namespace kalvora::kvacc
