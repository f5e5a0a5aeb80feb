/*
 * Implements the inotify-based folder watch, an eventfd wake-up, and a poll that waits on both.
 * The constructor checks the filters, opens a nonblocking inotify instance and watches the root;
 * WatchSubFolders then walks the tree through AddTree. ReadChanges drains events in bounded reads.
 * It keeps FPaths (watch to folder) and FWatches (folder to watch) in step by adding, removing and
 * forgetting watches. After a queue overflow on a subtree watch it calls Restart, which swaps in a
 * fresh descriptor and rebuilds every watch. WaitForChangeOrWakeUp reads the watch's Handle on
 * each call, so it picks up a descriptor that Restart replaced.
 */
#include "platform/shell/changenotify.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

namespace kalvora {

namespace {
// Null means the real inotify_add_watch. It is loaded atomically on each call because
// SetAddWatchFunction may store it from any thread.
std::atomic<TAddWatchFunction> GAddWatch{nullptr};

int AddWatchCall(int Fd, const char* Path, uint32_t Mask) {
  TAddWatchFunction f = GAddWatch.load();
  return f ? f(Fd, Path, Mask) : inotify_add_watch(Fd, Path, Mask);
}

// Filter groups that each map onto one inotify event set: both name bits need the create, delete
// and move events; attribute and security need IN_ATTRIB; size and last-write need IN_MODIFY.
constexpr uint32_t kNameChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;
constexpr uint32_t kAttributeChanges = FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY;
constexpr uint32_t kWriteChanges = FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The event buffer, and how many of them one ReadChanges reads at most, so that a stream of
// changes that never pauses cannot keep it reading for ever.
constexpr size_t kBufferSize = 64 * 1024;
// At most 256 reads of 64 KiB each, about 16 MiB of events, per call.
constexpr int kMaxReadsPerCall = 256;

// A system limit's value as its /proc file says, for the message that names it.
String LimitText(const char* File) {
  // If the file cannot be read or holds no number, only its name is given; a value of 8192 gives
  // "/proc/sys/fs/inotify/max_user_watches is 8192".
  std::ifstream in(File);
  long long value = 0;
  if (in >> value) return String(File) + " is " + IntToStr(value);
  return String(File);
}

// Puts an errno from inotify_init1 or inotify_add_watch into words; the two limit errors add the
// limit as read at the moment of failure, and anything else falls back to strerror.
String Reason(int Err) {
  switch (Err) {
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "it is not a folder";
    case EACCES: return "access is denied";
    case ENOSPC:
      return "the system's limit of inotify watches is reached (" +
             LimitText("/proc/sys/fs/inotify/max_user_watches") + ")";
    case EMFILE:
      return "the system's limit of inotify instances is reached (" +
             LimitText("/proc/sys/fs/inotify/max_user_instances") + ")";
    default: return strerror(Err);
  }
}

String Failure(const String& Path, const String& Why) { return "Cannot watch \"" + Path + "\": " + Why; }

// Avoids a double slash under the root: Join("/", "usr") is "/usr" and Join("/a", "b") is "/a/b".
String Join(const String& Dir, const char* Name) { return Dir == "/" ? "/" + String(Name) : Dir + "/" + Name; }

// Keeps at least one character, so "/" stays "/" and "/a//" becomes "/a".
String WithoutTrailingSlashes(String Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

// True only for "." and ".."; a name such as "..x" is a real entry.
bool IsDot(const char* Name) { return Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0)); }
}  // namespace

void SetAddWatchFunction(TAddWatchFunction Function) { GAddWatch = Function; }

// ---- TDirectoryWatch ----

TDirectoryWatch::TDirectoryWatch(const String& Directory, bool WatchSubTree, uint32_t Filters)
    : FDirectory(WithoutTrailingSlashes(Directory)), FWatchSubTree(WatchSubTree), FFilters(Filters) {
  // All validation comes before inotify_init1, so these throws leave no descriptor open.
  if (Directory.empty() || Directory[0] != '/') throw EChangeNotification(Failure(Directory, "not an absolute path"));
  if (Filters == 0) throw EChangeNotification(Failure(Directory, "no kind of change is selected"));
  if (Filters & ~FILE_NOTIFY_CHANGE_ALL)
    throw EChangeNotification(Failure(Directory, Format("unknown filter bits 0x%x", Filters & ~FILE_NOTIFY_CHANGE_ALL)));
  // Nonblocking so that ReadChanges can read until EAGAIN without waiting.
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (FFd < 0) throw EChangeNotification(Failure(Directory, Reason(errno)));
  FRootWd = AddWatch(FDirectory, true);
  // AddWatch has already put the reason in FError. The descriptor is closed here because a
  // constructor that throws never runs its destructor.
  if (FRootWd < 0) {
    close(FFd);
    throw EChangeNotification(FError);
  }
  FBuffer.reset(new char[kBufferSize]);
}

TDirectoryWatch::~TDirectoryWatch() {
  if (FFd >= 0) close(FFd);
}

// IN_DELETE_SELF and IN_MOVE_SELF report the watched folder itself going. IN_EXCL_UNLINK drops
// events from entries already unlinked. IN_ONLYDIR makes a non-folder fail with ENOTDIR. For
// example, FILE_NOTIFY_CHANGE_SIZE alone without a subtree adds only IN_MODIFY to these.
uint32_t TDirectoryWatch::Mask() const {
  uint32_t m = IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK | IN_ONLYDIR;
  // A subtree watch needs the name events to follow its folders whatever the filters.
  if ((FFilters & kNameChanges) || FWatchSubTree) m |= kNameEvents;
  if (FFilters & kAttributeChanges) m |= IN_ATTRIB;
  if (FFilters & kWriteChanges) m |= IN_MODIFY;
  return m;
}

int TDirectoryWatch::AddWatch(const String& Path, bool IsRoot) {
  // The root may be a link to a folder; folders below are never entered through links.
  const int wd = AddWatchCall(FFd, Path.c_str(), Mask() | (IsRoot ? 0 : IN_DONT_FOLLOW));
  if (wd < 0) {
    const int err = errno;
    // A folder below that went (or was replaced) meanwhile is simply not there to watch.
    if (IsRoot || (err != ENOENT && err != ENOTDIR)) FError = Failure(Path, Reason(err));
    return -1;
  }
  auto known = FPaths.find(wd);
  // inotify hands back the descriptor it already has for the same inode, so a folder met again
  // under a second path is refused there. Returning -1 keeps AddTree from walking it twice; FError
  // is left untouched.
  if (known != FPaths.end() && known->second != Path) return -1;  // the same folder again (a bind mount)
  FPaths[wd] = Path;
  FWatches[Path] = wd;
  return wd;
}

// Walks depth-first with an explicit stack rather than recursion. A folder is pushed only once its
// watch was added, so the walk follows the watches. Each folder is opened O_NOFOLLOW, so one
// replaced by a link meanwhile is skipped.
bool TDirectoryWatch::AddTree(const String& Path, const std::function<bool()>& Cancelled) {
  bool entries = false;
  std::vector<String> todo{Path};
  while (!todo.empty()) {
    // Checked once per folder taken from the stack, not per entry.
    if (Cancelled && Cancelled()) break;
    const String dir = std::move(todo.back());
    todo.pop_back();
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    DIR* d = fdopendir(fd);
    if (!d) {
      close(fd);
      continue;
    }
    while (dirent* e = readdir(d)) {
      if (IsDot(e->d_name)) continue;
      bool isDir = e->d_type == DT_DIR;
      // Some file systems leave d_type unset; fstatat without following links then decides.
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        isDir = fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      // With any non-name filter every entry counts. With FILE_NOTIFY_CHANGE_DIR_NAME alone, a
      // plain file does not count (0 & ~kNameChanges, and the FILE_NAME bit is clear), but a
      // subfolder does.
      if ((FFilters & ~kNameChanges) || (FFilters & (isDir ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME)))
        entries = true;
      if (!isDir) continue;
      const String child = Join(dir, e->d_name);
      if (AddWatch(child, false) >= 0) todo.push_back(child);
    }
    closedir(d);
  }
  return entries;
}

void TDirectoryWatch::WatchSubFolders(const std::function<bool()>& Cancelled) {
  if (FWatchSubTree && FRootWd >= 0) AddTree(FDirectory, Cancelled);
}

// Starts at the first key not less than Path and removes entries while they are Path itself or
// begin with Path plus "/", stopping at the first key that is neither.
void TDirectoryWatch::RemoveTree(const String& Path) {
  const String below = Path + "/";
  for (auto it = FWatches.lower_bound(Path); it != FWatches.end();) {
    if (it->first != Path && it->first.compare(0, below.size(), below) != 0) break;
    inotify_rm_watch(FFd, it->second);
    // Once the descriptor leaves FPaths, the IN_IGNORED that the kernel queues for this removal is
    // dropped by ReadChanges' lookup.
    FPaths.erase(it->second);
    it = FWatches.erase(it);
  }
}

// Runs on IN_IGNORED, when the kernel has already dropped the watch, so only the maps are cleared.
void TDirectoryWatch::Forget(int Wd) {
  auto it = FPaths.find(Wd);
  if (it == FPaths.end()) return;
  auto w = FWatches.find(it->second);
  // The path may have been watched again under a newer descriptor; that entry must survive.
  if (w != FWatches.end() && w->second == Wd) FWatches.erase(w);
  FPaths.erase(it);
  if (Wd == FRootWd) {
    FRootWd = -1;
    FError = Failure(FDirectory, "the folder is gone");
  }
}

// The maps are cleared because their descriptors belong to the instance being closed.
void TDirectoryWatch::Restart() {
  // Events were lost, among them perhaps folders made or gone: start again from the root.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    FError = Failure(FDirectory, Reason(errno));
    return;
  }
  // The new instance is made before the old one closes, so if inotify_init1 fails above, the old
  // watches keep running with FError set.
  close(FFd);
  FFd = fd;
  FPaths.clear();
  FWatches.clear();
  FError.clear();
  FRootWd = AddWatch(FDirectory, true);
  if (FRootWd >= 0) AddTree(FDirectory, {});
}

// Each event record is an inotify_event header followed by len name bytes, so at advances by both.
// An EINTR is retried but still counts toward kMaxReadsPerCall.
bool TDirectoryWatch::ReadChanges() {
  bool changed = false, restart = false;
  for (int reads = 0; reads < kMaxReadsPerCall; ++reads) {
    const ssize_t n = read(FFd, FBuffer.get(), kBufferSize);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(FBuffer.get() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // An overflow carries no watch of its own, so it is handled before the FPaths lookup. A
      // watch of one folder only reports the change, because its single watch is still valid.
      if (e->mask & IN_Q_OVERFLOW) {
        ++FOverflows;
        changed = true;
        restart = restart || FWatchSubTree;
        continue;
      }
      auto it = FPaths.find(e->wd);
      if (it == FPaths.end()) continue;  // a watch given up meanwhile
      if (e->mask & IN_IGNORED) {
        // A subfolder dropped by the kernel needs no report of its own: its parent's delete or
        // move event covers it.
        changed = changed || e->wd == FRootWd;
        Forget(e->wd);
        continue;
      }
      if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // Only the root's own events, or any unmount, count. The IN_IGNORED that follows does the
        // cleanup through Forget.
        changed = changed || e->wd == FRootWd || (e->mask & IN_UNMOUNT);
        continue;
      }
      if (e->len == 0 || e->name[0] == 0) continue;  // the folder's own attributes or contents
      const bool isDir = e->mask & IN_ISDIR;
      if (e->mask & kNameEvents) {
        // A folder made or moved in gets a watch and then a walk; a folder deleted or moved out
        // loses its whole subtree of watches.
        if (isDir && FWatchSubTree) {
          const String child = Join(it->second, e->name);
          if (e->mask & (IN_DELETE | IN_MOVED_FROM)) {
            RemoveTree(child);
          } else if (AddWatch(child, false) >= 0 && AddTree(child, {})) {
            changed = true;  // entries made before the folder's watch existed
          }
        }
        // With FILE_NOTIFY_CHANGE_FILE_NAME alone, an empty new folder is watched but not
        // reported; one that already holds a file is reported through AddTree above.
        if (FFilters & (isDir ? FILE_NOTIFY_CHANGE_DIR_NAME : FILE_NOTIFY_CHANGE_FILE_NAME)) changed = true;
      } else if (e->mask & IN_ATTRIB) {
        if (FFilters & kAttributeChanges) changed = true;
      } else if (e->mask & IN_MODIFY) {
        if (FFilters & kWriteChanges) changed = true;
      }
    }
  }
  // Runs after the loop, so events already read from the old descriptor are handled first.
  if (restart) Restart();
  return changed;
}

// ---- TWakeUp ----

TWakeUp::TWakeUp() {
  // The counter starts at 0. Being nonblocking, Reset on an unsignalled wake-up returns at once
  // with EAGAIN.
  FFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FFd < 0) throw EChangeNotification(String("Cannot make a wake-up: ") + strerror(errno));
}

TWakeUp::~TWakeUp() { close(FFd); }

// Adds 1 to the counter; the descriptor stays readable while the counter is nonzero.
void TWakeUp::Signal() {
  const uint64_t one = 1;
  // A full counter (EAGAIN) is signalled already.
  while (write(FFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// One read returns the counter and zeroes it, however many Signals came before.
void TWakeUp::Reset() {
  uint64_t value;
  while (read(FFd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

TChangeWait WaitForChangeOrWakeUp(const TDirectoryWatch* Watch, const TWakeUp& WakeUp, int TimeoutMs) {
  using Clock = std::chrono::steady_clock;
  // The deadline is fixed once, so a retry after EINTR waits only for what is left. For example,
  // 100 ms, interrupted after 30 ms, polls again with about 70. Any negative TimeoutMs is passed
  // to poll unchanged and means no limit.
  const auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs < 0 ? 0 : TimeoutMs);
  pollfd fds[2] = {{WakeUp.Handle(), POLLIN, 0}, {Watch ? Watch->Handle() : -1, POLLIN, 0}};
  for (;;) {
    int timeout = TimeoutMs;
    if (TimeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    // With a null Watch only the first entry is polled, so its placeholder -1 is never looked at.
    const int r = poll(fds, Watch ? 2 : 1, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return TChangeWait::Failed;
    }
    if (r == 0) return TChangeWait::TimedOut;
    // The wake-up is tested before errors and changes, so a signal wins when both are ready.
    if (fds[0].revents & POLLIN) return TChangeWait::WakeUp;
    if ((fds[0].revents | fds[1].revents) & (POLLERR | POLLNVAL)) return TChangeWait::Failed;
    if (fds[1].revents & POLLIN) return TChangeWait::Change;
  }
}

}  // namespace kalvora
