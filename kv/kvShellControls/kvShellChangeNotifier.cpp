#include "kv/kvShellControls/kvShellChangeNotifier.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/controls/application.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomShellChangeNotifier) {}

KV_IMPLEMENT_CLASS(TkvShellChangeNotifier) {
  r.Prop("NotifyFilters", &TkvShellChangeNotifier::NotifyFilters, &TkvShellChangeNotifier::SetNotifyFilters,
         TkvNotifyFilters{nfFileNameChange, nfDirNameChange});
  r.Prop("Root", &TkvShellChangeNotifier::Root, &TkvShellChangeNotifier::SetRoot);
  r.Prop("WatchSubTree", &TkvShellChangeNotifier::WatchSubTree, &TkvShellChangeNotifier::SetWatchSubTree, true);
  r.Prop("OnChange", &TkvShellChangeNotifier::OnChange, &TkvShellChangeNotifier::SetOnChange);
}

uint32_t NotifyFilterFlags(TkvNotifyFilters Filters) {
  static constexpr uint32_t flags[] = {FILE_NOTIFY_CHANGE_FILE_NAME,  FILE_NOTIFY_CHANGE_DIR_NAME,
                                       FILE_NOTIFY_CHANGE_ATTRIBUTES, FILE_NOTIFY_CHANGE_SIZE,
                                       FILE_NOTIFY_CHANGE_LAST_WRITE, FILE_NOTIFY_CHANGE_SECURITY};
  uint32_t result = 0;
  for (int i = 0; i <= static_cast<int>(nfSecurityChange); ++i)
    if (Filters.Contains(static_cast<TkvNotifyFilter>(i))) result |= flags[i];
  return result;
}

// ---- TkvShellChangeThread ----

namespace {
std::atomic<int> GLiveThreads{0};
using TLock = std::lock_guard<std::recursive_mutex>;
}  // namespace

TkvShellChangeThread::TkvShellChangeThread(TkvChangeMethod ChangeEvent)
    : TThread(true), FChangeEvent(std::move(ChangeEvent)) {
  SetFreeOnTerminate(true);
  ++GLiveThreads;
}

TkvShellChangeThread::~TkvShellChangeThread() { --GLiveThreads; }

int TkvShellChangeThread::LiveCount() { return GLiveThreads.load(); }

void TkvShellChangeThread::SetDirectoryOptions(const String& Directory, bool WatchSubTree, uint32_t NotifyOptionFlags) {
  // The folder's own watch is made here, so that a change right after the options were given
  // is queued by the system even before the watcher looks; its subtree is the watcher's work.
  std::unique_ptr<TDirectoryWatch> watch;
  String error;
  if (!Directory.empty()) {
    try {
      watch = std::make_unique<TDirectoryWatch>(Directory, WatchSubTree, NotifyOptionFlags);
    } catch (const EChangeNotification& e) {
      error = e.what();
    }
  }
  TLock g(ShellLock());
  FDirectory = Directory;
  FWatchSubTree = WatchSubTree;
  FNotifyOptionFlags = NotifyOptionFlags;
  FNewWatch = std::move(watch);
  FWatchError = error;
  FWaitChanged = true;
  FWakeUp.Signal();
}

void TkvShellChangeThread::SetChangeEvent(const TkvChangeMethod& ChangeEvent) {
  TLock g(ShellLock());
  FChangeEvent = ChangeEvent;
}

void TkvShellChangeThread::Stop() {
  // All inside the lock: the watcher leaves its loop only through the lock (Stopping), so the
  // thread is alive until this returns, and no hand-over runs the old event afterwards.
  TLock g(ShellLock());
  FChangeEvent = nullptr;
  Terminate();
  FWakeUp.Signal();
  // A hand-over waiting for the user-interface thread is cancelled: the watcher goes on at once.
  RemoveQueuedEvents(this);
}

String TkvShellChangeThread::WatchError() const {
  TLock g(ShellLock());
  return FWatchError;
}

String TkvShellChangeThread::WatchedDirectory() const {
  TLock g(ShellLock());
  return FWatchedDirectory;
}

bool TkvShellChangeThread::Stopping() {
  TLock g(ShellLock());
  return Terminated();
}

void TkvShellChangeThread::TakeOptions() {
  std::unique_ptr<TDirectoryWatch> watch;
  {
    TLock g(ShellLock());
    if (!FWaitChanged) return;
    FWaitChanged = false;
    watch = std::move(FNewWatch);
  }
  FWatch = std::move(watch);  // the previous watch is closed here
  if (FWatch)
    FWatch->WatchSubFolders([this] {
      TLock g(ShellLock());
      return Terminated() || FWaitChanged;  // new options make this walk useless
    });
  TLock g(ShellLock());
  if (FWaitChanged) return;
  FWatchedDirectory = FWatch ? FWatch->Directory() : String();
  if (FWatch) FWatchError = FWatch->Error();
}

void TkvShellChangeThread::HandOver() {
  Synchronize([this] {
    // On the user-interface thread, while this thread waits: the event of the moment.
    TkvChangeMethod event;
    {
      TLock g(ShellLock());
      event = FChangeEvent;
    }
    if (!event) return;
    try {
      event();
    } catch (...) {
      // A failing handler is reported like any other; the watcher goes on.
      Application->HandleException(nullptr);
    }
  });
}

void TkvShellChangeThread::Execute() {
  using Clock = std::chrono::steady_clock;
  bool pending = false;
  Clock::time_point nextCall = Clock::now();
  while (!Stopping()) {
    try {
      int timeout = -1;
      if (pending) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextCall - Clock::now()).count();
        timeout = left > 0 ? static_cast<int>(left) : 0;
      }
      switch (WaitForChangeOrWakeUp(FWatch.get(), FWakeUp, timeout)) {
        case TChangeWait::WakeUp:
          FWakeUp.Reset();
          TakeOptions();
          break;
        case TChangeWait::Change:
          if (FWatch->ReadChanges()) pending = true;
          {
            TLock g(ShellLock());
            if (!FWaitChanged) FWatchError = FWatch->Error();
          }
          break;
        case TChangeWait::TimedOut:
          break;
        case TChangeWait::Failed: {
          const bool hadWatch = FWatch != nullptr;
          FWatch.reset();
          {
            TLock g(ShellLock());
            FWatchError = "Cannot watch \"" + FDirectory + "\": waiting for changes failed";
            FWatchedDirectory.clear();
          }
          // Nothing but the wake-up to wait on, and even that failed: try again in a while
          // rather than spinning.
          if (!hadWatch) std::this_thread::sleep_for(std::chrono::milliseconds(kChangeCoalesceMs));
          break;
        }
      }
      if (pending && Clock::now() >= nextCall && !Terminated()) {
        pending = false;
        HandOver();
        nextCall = Clock::now() + std::chrono::milliseconds(kChangeCoalesceMs);
      }
    } catch (...) {
      // The thread never ends on its own (the notifier still points at it): it drops the watch
      // and waits for new options or the end.
      String reason = "an unknown error";
      try {
        throw;
      } catch (const std::exception& e) {
        reason = e.what();
      } catch (...) {
      }
      FWatch.reset();
      TLock g(ShellLock());
      FWatchError = reason;
      FWatchedDirectory.clear();
    }
  }
}

// ---- TkvCustomShellChangeNotifier ----

TkvCustomShellChangeNotifier::TkvCustomShellChangeNotifier(TComponent* AOwner)
    : TComponent(AOwner), FFilters{nfFileNameChange, nfDirNameChange} {}

TkvCustomShellChangeNotifier::~TkvCustomShellChangeNotifier() {
  if (FThread) {
    TkvShellChangeThread* thread = FThread;
    FThread = nullptr;
    thread->Stop();
  }
}

void TkvCustomShellChangeNotifier::Loaded() {
  inherited::Loaded();
  if (!FThread) StartChangeThread();
}

void TkvCustomShellChangeNotifier::SetNotifyFilters(TkvNotifyFilters Value) {
  // No test for an unchanged value: giving the same options again makes the watch again (a
  // folder that could not be watched may be there now).
  FFilters = Value;
  UpdateThreadOptions();
}

void TkvCustomShellChangeNotifier::SetWatchSubTree(bool Value) {
  FWatchSubTree = Value;
  UpdateThreadOptions();
}

void TkvCustomShellChangeNotifier::SetRoot(const TkvRoot& Value) {
  // Exact: "/data/A" and "/data/a" are different folders.
  if (Value == FRoot) return;
  FRoot = Value;
  UpdateThreadOptions();
}

void TkvCustomShellChangeNotifier::SetOnChange(const TkvChangeMethod& Value) {
  FOnChange = Value;
  if (FThread)
    FThread->SetChangeEvent(Value);
  else
    StartChangeThread();
}

String TkvCustomShellChangeNotifier::WatchError() const { return FThread ? FThread->WatchError() : String(); }

String TkvCustomShellChangeNotifier::WatchedDirectory() const {
  return FThread ? FThread->WatchedDirectory() : String();
}

void TkvCustomShellChangeNotifier::UpdateThreadOptions() {
  if (FThread) FThread->SetDirectoryOptions(FRoot, FWatchSubTree, NotifyFilterFlags(FFilters));
}

void TkvCustomShellChangeNotifier::StartChangeThread() {
  if (!FOnChange || ComponentState().Contains(csLoading)) return;
  auto* thread = new TkvShellChangeThread(FOnChange);
  try {
    thread->SetDirectoryOptions(FRoot, FWatchSubTree, NotifyFilterFlags(FFilters));
    thread->Start();
  } catch (...) {
    delete thread;
    throw;
  }
  FThread = thread;
}

TkvShellChangeNotifier* NewFolderWatch(TComponent* Owner, const String& Path, const TkvChangeMethod& OnChange) {
  auto* n = new TkvShellChangeNotifier(Owner);
  n->SetSubComponent(true);
  n->SetWatchSubTree(false);
  n->SetRoot(Path);
  n->SetOnChange(OnChange);
  return n;
}

}  // namespace kalvora
