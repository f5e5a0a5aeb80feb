#pragma once
// The shell change notifier: a non-visual component that watches one folder (optionally with
// the folders below it) and calls OnChange on the user-interface thread when something in it
// changed. The shell views make one as a sub-component when their AutoRefresh is on and point
// its event at their refresh.
//
// A watcher thread (TkvShellChangeThread) waits on the folder's change notification
// (platform/shell/changenotify.h) and a wake-up, and hands every change to the user-interface
// thread synchronously (TThread::Synchronize): it waits until the handler has run, so a handler
// may touch controls. Changes that arrive while the handler runs, or within
// kChangeCoalesceMs of its end, make one more call afterwards: a burst of changes gives a
// bounded number of calls, and the last call comes after the last change.
//
// Lifetime: the thread frees itself, but only after the notifier has let go of it. The
// notifier's destruction empties the thread's event, asks it to end and wakes it, all inside
// the unit's lock; the thread leaves its loop only through that lock, so the notifier never
// points at a freed thread, and a hand-over already queued finds no event and calls nothing.
// A handler may destroy the notifier that called it (a view rebuilding itself does).
#include "kv/kvShellControls/kvShellFolders.h"
#include "platform/controls/thread.h"
#include "platform/shell/changenotify.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvNotifyFilter, nfFileNameChange, nfDirNameChange, nfAttributeChange, nfSizeChange, nfWriteChange,
        nfSecurityChange)
using TkvNotifyFilters = TSet<TkvNotifyFilter>;
// The platform's flag word of a set of filters: members 0 to 4 are bits 0 to 4, member 5 is
// bit 8 (FILE_NOTIFY_CHANGE_FILE_NAME ... FILE_NOTIFY_CHANGE_SECURITY).
uint32_t NotifyFilterFlags(TkvNotifyFilters Filters);

// The parameterless method a change calls on the user-interface thread.
using TkvChangeMethod = TEvent<>;

// After a call of the handler, further changes wait this long so that they come as one call.
constexpr int kChangeCoalesceMs = 100;

class TkvShellChangeThread : public TThread {
public:
  // Made suspended and freeing itself when it ends; the caller gives the options and starts it.
  explicit TkvShellChangeThread(TkvChangeMethod ChangeEvent);
  ~TkvShellChangeThread() override;

  // From the user-interface thread: the folder, subtree flag and filter flags to watch. The
  // folder's own watch is made at once (so changes from now on are not missed); the thread
  // takes it at its next wake-up and adds the subtree's folders. "" watches nothing.
  void SetDirectoryOptions(const String& Directory, bool WatchSubTree, uint32_t NotifyOptionFlags);
  // From the user-interface thread: the method run per change (replaced inside the lock).
  void SetChangeEvent(const TkvChangeMethod& ChangeEvent);
  // From the user-interface thread: empties the event, terminates and wakes the thread. The
  // caller must forget the thread afterwards: it frees itself.
  void Stop();
  // Why the folder is not (wholly) watched now; "" while it is, or when no folder is given.
  String WatchError() const;
  // The folder the thread watches now ("" before it took the options, or when none).
  String WatchedDirectory() const;
  // Watcher threads alive in the process (tests wait for 0).
  static int LiveCount();

protected:
  void Execute() override;

private:
  bool Stopping();
  void TakeOptions();
  void HandOver();

  TWakeUp FWakeUp;                          // the wake-up the user-interface thread signals
  std::unique_ptr<TDirectoryWatch> FWatch;  // the watcher's own; nil when nothing is watched
  // Shared with the user-interface thread, inside the unit's lock (ShellLock).
  TkvChangeMethod FChangeEvent;
  String FDirectory;
  bool FWatchSubTree = false;
  uint32_t FNotifyOptionFlags = 0;
  bool FWaitChanged = false;
  std::unique_ptr<TDirectoryWatch> FNewWatch;  // made by SetDirectoryOptions, taken by the watcher
  String FWatchError;
  String FWatchedDirectory;
};

class TkvCustomShellChangeNotifier : public TComponent {
  KV_CLASS(TkvCustomShellChangeNotifier, TComponent)
public:
  explicit TkvCustomShellChangeNotifier(TComponent* AOwner);
  ~TkvCustomShellChangeNotifier() override;
  void Loaded() override;

  TkvNotifyFilters NotifyFilters() const { return FFilters; }
  void SetNotifyFilters(TkvNotifyFilters Value);
  bool WatchSubTree() const { return FWatchSubTree; }
  void SetWatchSubTree(bool Value);
  // The folder watched: an absolute path; "" (the default) watches nothing.
  const TkvRoot& Root() const { return FRoot; }
  void SetRoot(const TkvRoot& Value);
  const TkvChangeMethod& OnChange() const { return FOnChange; }
  void SetOnChange(const TkvChangeMethod& Value);

  // Why Root is not (wholly) watched now (missing folder, no access, a system limit reached,
  // the folder gone); "" while it is or before a watcher runs.
  String WatchError() const;
  // The folder the watcher watches now: Root once the watcher has taken it ("" before, or
  // when Root cannot be watched).
  String WatchedDirectory() const;
  // True while a watcher thread runs for this notifier.
  bool Active() const { return FThread != nullptr; }

protected:
  void UpdateThreadOptions();
  void StartChangeThread();

  TkvNotifyFilters FFilters;
  bool FWatchSubTree = true;
  TkvRoot FRoot;
  TkvShellChangeThread* FThread = nullptr;  // frees itself; forgotten before it is told to end
  TkvChangeMethod FOnChange;
};

class TkvShellChangeNotifier : public TkvCustomShellChangeNotifier {
  KV_CLASS(TkvShellChangeNotifier, TkvCustomShellChangeNotifier)
public:
  using TkvCustomShellChangeNotifier::TkvCustomShellChangeNotifier;
};

// A notifier owned by Owner as a sub-component, watching Path alone (not the folders below it)
// and calling OnChange on the user-interface thread: what a shell view refreshes itself with.
TkvShellChangeNotifier* NewFolderWatch(TComponent* Owner, const String& Path, const TkvChangeMethod& OnChange);

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
