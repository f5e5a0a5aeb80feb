#pragma once
// Directory change notification over inotify(7): a watch of one folder, or of a folder and
// every folder below it, that tells a waiting thread that something it cares about changed.
//
// A watch answers "something changed" and nothing more: no names, no queue the caller has to
// drain. Changes that arrive together count once. A lost-event notice of the kernel (its queue
// overflowed) counts as a change, never as nothing, and a subtree watch then walks the tree
// again, so folders made meanwhile are watched too.
//
// The filter bits are the platform's flag word of the change-notification filters:
//
// | bit | change | inotify events |
// |---|---|---|
// | FILE_NOTIFY_CHANGE_FILE_NAME | a file (or link) created, deleted, renamed | IN_CREATE, IN_DELETE, IN_MOVED_FROM, IN_MOVED_TO |
// | FILE_NOTIFY_CHANGE_DIR_NAME | the same for a folder | the same, with IN_ISDIR |
// | FILE_NOTIFY_CHANGE_ATTRIBUTES | rights, owner, times, links, extended attributes | IN_ATTRIB |
// | FILE_NOTIFY_CHANGE_SIZE | contents written or truncated | IN_MODIFY |
// | FILE_NOTIFY_CHANGE_LAST_WRITE | contents written or truncated | IN_MODIFY |
// | FILE_NOTIFY_CHANGE_SECURITY | rights and owner | IN_ATTRIB |
//
// Linux tells a change of size from any other write only by looking, so size and last-write
// changes are both every write; rights and owner are attributes like the others. The watched
// folder itself deleted, moved or unmounted is always a change.
//
// A subtree watch adds a watch for every folder below the root (links are not followed) and,
// as folders appear, for them too; folders that go (deleted, or moved out of the tree) lose
// theirs. A folder that appears with entries already in it counts as a change of those
// entries: they may have been made before its watch existed.
//
// The system limits: every watched folder takes one of the user's inotify watches
// (/proc/sys/fs/inotify/max_user_watches) and every watch object one inotify instance
// (/proc/sys/fs/inotify/max_user_instances). Reaching either gives an error that names it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/core/exceptions.h"
#include "platform/core/strings.h"

namespace kalvora {

constexpr uint32_t FILE_NOTIFY_CHANGE_FILE_NAME = 0x001;
constexpr uint32_t FILE_NOTIFY_CHANGE_DIR_NAME = 0x002;
constexpr uint32_t FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004;
constexpr uint32_t FILE_NOTIFY_CHANGE_SIZE = 0x008;
constexpr uint32_t FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010;
constexpr uint32_t FILE_NOTIFY_CHANGE_SECURITY = 0x100;
constexpr uint32_t FILE_NOTIFY_CHANGE_ALL = 0x11F;

// A folder that cannot be watched: the message names the folder and the reason.
KV_DECLARE_EXCEPTION(EChangeNotification, Exception);

class TDirectoryWatch {
public:
  // Starts watching Directory (an absolute path of a folder; a link to a folder is followed)
  // for the changes of Filters. With WatchSubTree only the root is watched on return:
  // WatchSubFolders adds the rest. Raises EChangeNotification when the folder cannot be
  // watched (missing, not a folder, no access, a relative path, no filter, a system limit).
  TDirectoryWatch(const String& Directory, bool WatchSubTree, uint32_t Filters);
  ~TDirectoryWatch();
  TDirectoryWatch(const TDirectoryWatch&) = delete;
  TDirectoryWatch& operator=(const TDirectoryWatch&) = delete;

  // A subtree watch: watches every folder below the root. Cancelled() is asked between
  // folders, and a true answer stops the walk (what is watched so far stays). A folder that
  // cannot be watched is skipped and named by Error().
  void WatchSubFolders(const std::function<bool()>& Cancelled = {});
  // Reads what has arrived, without waiting, and keeps the subtree's watches up to date. True
  // when a change of the filters (or a lost-event notice) was among it.
  bool ReadChanges();

  // The descriptor to wait on (readable when something arrived); it changes when a lost-event
  // notice makes a subtree watch start again.
  int Handle() const { return FFd; }
  const String& Directory() const { return FDirectory; }
  // The folders watched now (the root included; 0 once the root is gone).
  int WatchCount() const { return static_cast<int>(FPaths.size()); }
  // Why part of the tree is not watched (a folder skipped, the root gone); "" when all is.
  const String& Error() const { return FError; }
  // Lost-event notices seen.
  int Overflows() const { return FOverflows; }

private:
  // Adds a watch for Path; -1 when it cannot (FError then says why, unless it is simply gone).
  int AddWatch(const String& Path, bool IsRoot);
  // Adds watches for the folders below Path; true when an entry of the filters was met.
  bool AddTree(const String& Path, const std::function<bool()>& Cancelled);
  void RemoveTree(const String& Path);
  void Forget(int Wd);
  void Restart();
  uint32_t Mask() const;

  String FDirectory;
  bool FWatchSubTree;
  uint32_t FFilters;
  int FFd = -1;
  int FRootWd = -1;
  std::unordered_map<int, String> FPaths;  // watch -> folder
  std::map<String, int> FWatches;          // folder -> watch (sorted: a subtree is a range)
  String FError;
  int FOverflows = 0;
  std::unique_ptr<char[]> FBuffer;
};

// A wake-up a waiting thread also listens to (an eventfd). Signal from any thread; the waiter
// Resets it once woken.
class TWakeUp {
public:
  TWakeUp();
  ~TWakeUp();
  TWakeUp(const TWakeUp&) = delete;
  TWakeUp& operator=(const TWakeUp&) = delete;
  void Signal();
  void Reset();
  int Handle() const { return FFd; }

private:
  int FFd = -1;
};

enum class TChangeWait { Change, WakeUp, TimedOut, Failed };
// Waits until Watch has something to read (a null Watch: the wake-up alone), WakeUp is
// signalled, or TimeoutMs milliseconds passed (negative: no limit). A signalled wake-up is
// answered first.
TChangeWait WaitForChangeOrWakeUp(const TDirectoryWatch* Watch, const TWakeUp& WakeUp, int TimeoutMs);

// For tests: replaces inotify_add_watch (null restores it), so that the system's watch limit
// can be met on purpose.
using TAddWatchFunction = int (*)(int Fd, const char* Path, uint32_t Mask);
void SetAddWatchFunction(TAddWatchFunction Function);

}  // namespace kalvora
