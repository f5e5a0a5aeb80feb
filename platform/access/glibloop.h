#pragma once
// Runs GLib's default main context (where the desktop's ATK bridge keeps its bus connection)
// inside the framework's message loop. Before the loop waits, the context is prepared and its
// descriptors are handed to a helper thread, which polls them and posts a message to wake the
// loop when one is ready (or the context's timeout passes); after the wait the loop takes the
// poll's result back and dispatches on its own thread, where every callback must run.
#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/windows/wintypes.h"

namespace kalvora::kvacc {

class TGLibLoop {
public:
  // Wake: the window the helper posts to.
  explicit TGLibLoop(HWND Wake);
  ~TGLibLoop();
  TGLibLoop(const TGLibLoop&) = delete;
  TGLibLoop& operator=(const TGLibLoop&) = delete;

  void BeforeWait();
  void AfterWait();

private:
  void Poller();

  HWND FWake;
  GMainContext* FContext;
  int FInterrupt = -1;  // an eventfd that ends the helper's poll early
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::vector<GPollFD> FFds;
  gint FPriority = 0;
  gint FTimeout = -1;
  bool FActive = false;   // the context is acquired and prepared, the helper polls
  bool FPolling = false;  // the helper has work
  bool FDone = false;     // the helper's poll returned
  bool FQuit = false;
};

}  // namespace kalvora::kvacc
