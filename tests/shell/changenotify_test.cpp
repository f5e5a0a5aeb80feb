// Directory change notification: which changes each filter sees, subtree watches following
// folders as they come and go, lost events, the system's watch limit and the wake-up. The
// system queues an event before the call that made it returns, so a watch read right after an
// operation has seen it: these tests need no waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "platform/shell/changenotify.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p, const std::string& content = "x") { std::ofstream(p, std::ios::binary) << content; }

// Lets the first Allowed watches through, then answers as the system does at its limit.
std::atomic<int> GWatchesLeft{0};
// Each call to the real inotify_add_watch first uses up one of GWatchesLeft's allowed watches. The
// decrement comes after the test, so with Allowed = 2 the first two calls pass (2 then 1) and the
// third sees 0 and fails. ENOSPC is the error inotify_add_watch gives once max_user_watches is
// reached.
int LimitedAddWatch(int Fd, const char* Path, uint32_t Mask) {
  if (GWatchesLeft-- <= 0) {
    errno = ENOSPC;
    return -1;
  }
  return inotify_add_watch(Fd, Path, Mask);
}
// Puts LimitedAddWatch in place for one scope. The destructor hands nullptr back to
// SetAddWatchFunction on every way out of that scope, including a failed ASSERT.
struct TWatchLimit {
  explicit TWatchLimit(int Allowed) {
    GWatchesLeft = Allowed;
    SetAddWatchFunction(&LimitedAddWatch);
  }
  ~TWatchLimit() { SetAddWatchFunction(nullptr); }
};
}  // namespace

// Table-driven: each case pairs one filter with one operation and says whether that filter must
// report it. The "false" rows check that, for example, a write or a mkdir does not show up as a
// file-name change.
TEST(ChangeNotify, EachFilterSeesItsChangesAndNoOthers) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  struct TCase {
    const char* Name;
    uint32_t Filters;
    std::function<void(const fs::path&)> Action;
    bool Seen;
  };
  const auto create = [](const fs::path& d) { Touch(d / "new.txt"); };
  const auto write = [](const fs::path& d) { Touch(d / "old.txt", "more"); };
  const auto rename = [](const fs::path& d) { fs::rename(d / "old.txt", d / "renamed.txt"); };
  const auto remove = [](const fs::path& d) { fs::remove(d / "old.txt"); };
  const auto mkdir = [](const fs::path& d) { fs::create_directory(d / "newdir"); };
  const auto rmdir = [](const fs::path& d) { fs::remove(d / "olddir"); };
  const auto renameDir = [](const fs::path& d) { fs::rename(d / "olddir", d / "dir2"); };
  const auto chmodFile = [](const fs::path& d) { chmod((d / "old.txt").c_str(), 0600); };
  const std::vector<TCase> cases = {
      {"file name: create", FILE_NOTIFY_CHANGE_FILE_NAME, create, true},
      {"file name: rename", FILE_NOTIFY_CHANGE_FILE_NAME, rename, true},
      {"file name: delete", FILE_NOTIFY_CHANGE_FILE_NAME, remove, true},
      {"file name: write", FILE_NOTIFY_CHANGE_FILE_NAME, write, false},
      {"file name: mkdir", FILE_NOTIFY_CHANGE_FILE_NAME, mkdir, false},
      {"file name: chmod", FILE_NOTIFY_CHANGE_FILE_NAME, chmodFile, false},
      {"dir name: mkdir", FILE_NOTIFY_CHANGE_DIR_NAME, mkdir, true},
      {"dir name: rmdir", FILE_NOTIFY_CHANGE_DIR_NAME, rmdir, true},
      {"dir name: rename", FILE_NOTIFY_CHANGE_DIR_NAME, renameDir, true},
      {"dir name: create file", FILE_NOTIFY_CHANGE_DIR_NAME, create, false},
      {"attributes: chmod", FILE_NOTIFY_CHANGE_ATTRIBUTES, chmodFile, true},
      {"attributes: write", FILE_NOTIFY_CHANGE_ATTRIBUTES, write, false},
      {"security: chmod", FILE_NOTIFY_CHANGE_SECURITY, chmodFile, true},
      {"size: write", FILE_NOTIFY_CHANGE_SIZE, write, true},
      {"size: chmod", FILE_NOTIFY_CHANGE_SIZE, chmodFile, false},
      {"last write: write", FILE_NOTIFY_CHANGE_LAST_WRITE, write, true},
      {"last write: rename", FILE_NOTIFY_CHANGE_LAST_WRITE, rename, false},
  };
  for (const TCase& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir / "olddir");
    Touch(dir / "old.txt");
    TDirectoryWatch watch(dir.string(), false, c.Filters);
    EXPECT_FALSE(watch.ReadChanges()) << c.Name << ": nothing happened yet";
    c.Action(dir);
    EXPECT_EQ(watch.ReadChanges(), c.Seen) << c.Name;
    // ReadChanges consumes what is queued, so a second read with nothing new must be false.
    EXPECT_FALSE(watch.ReadChanges()) << c.Name << ": read once";
  }
}

// The second constructor argument is false: only the folder itself is watched.
TEST(ChangeNotify, OneFolderDoesNotSeeItsSubfolders) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir / "sub");
  TDirectoryWatch watch(dir.string() + "/", false, FILE_NOTIFY_CHANGE_FILE_NAME);
  EXPECT_EQ(watch.Directory(), dir.string()) << "a trailing slash is dropped";
  // WatchSubFolders leaves a one-folder watch at its single watch, so a file in sub goes unseen.
  watch.WatchSubFolders();  // nothing for a one-folder watch
  EXPECT_EQ(watch.WatchCount(), 1);
  Touch(dir / "sub/a.txt");
  EXPECT_FALSE(watch.ReadChanges());
  Touch(dir / "b.txt");
  EXPECT_TRUE(watch.ReadChanges());
}

// WatchCount is followed through every step: 4 after the walk (w, a, b, c), 5 with new, 7 with
// incoming and inner, 4 once a, b and c leave, 2 once incoming and inner are deleted.
TEST(ChangeNotify, ASubtreeFollowsFoldersAsTheyComeAndGo) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir / "a/b/c");
  fs::create_directories(tree.Root / "outside");
  symlink((tree.Root / "outside").c_str(), (dir / "link").c_str());
  TDirectoryWatch watch(dir.string(), true, FILE_NOTIFY_CHANGE_FILE_NAME);
  EXPECT_EQ(watch.WatchCount(), 1) << "the root only, until the subtree is walked";
  watch.WatchSubFolders();
  EXPECT_EQ(watch.WatchCount(), 4) << "w, a, b, c; links are not followed";
  EXPECT_FALSE(watch.ReadChanges()) << "the link was made before the watch";
  Touch(dir / "a/b/c/deep.txt");
  EXPECT_TRUE(watch.ReadChanges());
  Touch(tree.Root / "outside/x.txt");
  EXPECT_FALSE(watch.ReadChanges()) << "a folder reached through a link is not watched";

  // A folder made after the watch started is watched; it counts as a change only for the
  // filters (folder names are not among them) or for entries already in it.
  fs::create_directory(dir / "new");
  // Creating a folder under a file-name filter reports nothing, yet the folder gains a watch.
  EXPECT_FALSE(watch.ReadChanges());
  EXPECT_EQ(watch.WatchCount(), 5);
  Touch(dir / "new/n.txt");
  EXPECT_TRUE(watch.ReadChanges());
  // A folder that arrives with files in it (moved in) counts, and its folders are watched.
  fs::create_directories(tree.Root / "incoming/inner");
  Touch(tree.Root / "incoming/inner/i.txt");
  // A move into the tree brings in incoming and inner at once. Both get watches (5 + 2 = 7), and
  // the files already inside make the move count as a change.
  fs::rename(tree.Root / "incoming", dir / "incoming");
  EXPECT_TRUE(watch.ReadChanges()) << "the moved-in folder holds files";
  EXPECT_EQ(watch.WatchCount(), 7);
  Touch(dir / "incoming/inner/j.txt");
  EXPECT_TRUE(watch.ReadChanges());

  // A folder moved out of the tree loses its watches; one deleted too.
  fs::rename(dir / "a", tree.Root / "gone");
  // The result is ignored. This read is where the watch handles the move-out events and drops a, b
  // and c, so WatchCount is checked only after it.
  watch.ReadChanges();
  EXPECT_EQ(watch.WatchCount(), 4) << "a, b and c dropped";
  Touch(tree.Root / "gone/b/c/late.txt");
  EXPECT_FALSE(watch.ReadChanges()) << "a folder moved away is not watched any more";
  fs::remove_all(dir / "incoming");
  watch.ReadChanges();
  EXPECT_EQ(watch.WatchCount(), 2);
  // A folder renamed inside the tree is watched under its new name.
  fs::rename(dir / "new", dir / "renamed");
  watch.ReadChanges();
  EXPECT_EQ(watch.WatchCount(), 2);
  Touch(dir / "renamed/r.txt");
  EXPECT_TRUE(watch.ReadChanges());
  EXPECT_EQ(watch.Error(), "");
}

// When the watched folder itself is removed, that is reported as a change, every watch is gone and
// Error names the cause.
TEST(ChangeNotify, TheWatchedFolderGoneIsAChange) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir);
  TDirectoryWatch watch(dir.string(), false, FILE_NOTIFY_CHANGE_FILE_NAME);
  fs::remove(dir);
  EXPECT_TRUE(watch.ReadChanges());
  EXPECT_EQ(watch.WatchCount(), 0);
  EXPECT_EQ(watch.Error(), "Cannot watch \"" + dir.string() + "\": the folder is gone");
}

// The constructor throws EChangeNotification with a message built from the quoted folder and a
// reason. Bad paths, missing folders, plain files, an empty filter and bits outside the known
// filters are each refused.
TEST(ChangeNotify, FoldersThatCannotBeWatchedGiveTheReason) {
  TShellTree tree;
  Touch(tree.Root / "file.txt");
  struct TCase {
    String Directory;
    uint32_t Filters;
    String Message;
  };
  const String missing = (tree.Root / "missing").string(), file = (tree.Root / "file.txt").string();
  const std::vector<TCase> cases = {
      {"", FILE_NOTIFY_CHANGE_FILE_NAME, "Cannot watch \"\": not an absolute path"},
      {"relative/dir", FILE_NOTIFY_CHANGE_FILE_NAME, "Cannot watch \"relative/dir\": not an absolute path"},
      {missing, FILE_NOTIFY_CHANGE_FILE_NAME, "Cannot watch \"" + missing + "\": the folder does not exist"},
      {file, FILE_NOTIFY_CHANGE_FILE_NAME, "Cannot watch \"" + file + "\": it is not a folder"},
      {tree.Root.string(), 0, "Cannot watch \"" + tree.Root.string() + "\": no kind of change is selected"},
      {tree.Root.string(), 0x200, "Cannot watch \"" + tree.Root.string() + "\": unknown filter bits 0x200"},
  };
  // If construction succeeds, ADD_FAILURE records it. Otherwise the exact text of the exception is
  // compared.
  for (const TCase& c : cases) {
    try {
      TDirectoryWatch watch(c.Directory, false, c.Filters);
      ADD_FAILURE() << c.Directory << " was watched";
    } catch (const EChangeNotification& e) {
      EXPECT_EQ(String(e.what()), c.Message);
    }
  }
}

// With no watches allowed, the root itself cannot be watched, so the constructor throws and the
// message names the system setting. With two allowed, the root and one of a and b get watches. The
// other failure is only recorded in Error, and the root still reports changes.
TEST(ChangeNotify, TheSystemsWatchLimitIsNamed) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  {
    // Scoped so that its destructor runs before the second limit is installed below.
    TWatchLimit limit(0);
    try {
      TDirectoryWatch watch(dir.string(), true, FILE_NOTIFY_CHANGE_FILE_NAME);
      ADD_FAILURE() << "watched beyond the limit";
    } catch (const EChangeNotification& e) {
      EXPECT_NE(String(e.what()).find("limit of inotify watches is reached (/proc/sys/fs/inotify/max_user_watches is "),
                String::npos)
          << e.what();
    }
  }
  // Within a subtree: the root and one folder fit; the other is named, the rest still works.
  TWatchLimit limit(2);
  TDirectoryWatch watch(dir.string(), true, FILE_NOTIFY_CHANGE_FILE_NAME);
  watch.WatchSubFolders();
  EXPECT_EQ(watch.WatchCount(), 2);
  EXPECT_NE(watch.Error().find("max_user_watches"), String::npos) << watch.Error();
  Touch(dir / "root.txt");
  EXPECT_TRUE(watch.ReadChanges());
}

// Skipped when max_queued_events cannot be read or is above 65536, so the loop stays short.
// Creating queued + 10 files fills the queue past its limit while nothing is read.
TEST(ChangeNotify, LostEventsCountAsAChangeAndASubtreeStartsAgain) {
  std::ifstream in("/proc/sys/fs/inotify/max_queued_events");
  long queued = 0;
  if (!(in >> queued) || queued > 65536) GTEST_SKIP() << "the system queues too many events to fill here";
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir);
  TDirectoryWatch one(dir.string(), false, FILE_NOTIFY_CHANGE_DIR_NAME);
  TDirectoryWatch subtree(dir.string(), true, FILE_NOTIFY_CHANGE_FILE_NAME);
  subtree.WatchSubFolders();
  // More events than the queue holds, none read: a folder made among them is lost too.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (long i = 0; i < queued + 10; ++i) {
    // O_EXCL with a new name each time means every call creates a file, so each iteration produces
    // a creation event.
    const int fd = openat(dirFd, ("f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  close(dirFd);
  // This folder is made after the queue has overflowed, so its own event is lost. Only the
  // subtree's walk after the loss can find it.
  fs::create_directory(dir / "late");
  // The one-folder watch filters on folder names only, but a loss of events counts as a change
  // whatever the filter.
  EXPECT_TRUE(one.ReadChanges()) << "only file names changed, but events were lost";
  EXPECT_EQ(one.Overflows(), 1);
  EXPECT_TRUE(subtree.ReadChanges());
  EXPECT_EQ(subtree.Overflows(), 1);
  // The count is 2: the root and late.
  EXPECT_EQ(subtree.WatchCount(), 2) << "the walk after the loss found the folder made meanwhile";
  Touch(dir / "late/x.txt");
  EXPECT_TRUE(subtree.ReadChanges());
}

// A timeout of 0 returns at once and -1 waits without limit. A null watch waits only for the
// wake-up.
TEST(ChangeNotify, TheWaitEndsOnAChangeOrTheWakeUp) {
  TShellTree tree;
  const fs::path dir = tree.Root / "w";
  fs::create_directories(dir);
  TDirectoryWatch watch(dir.string(), false, FILE_NOTIFY_CHANGE_FILE_NAME);
  TWakeUp wake;
  EXPECT_EQ(WaitForChangeOrWakeUp(&watch, wake, 0), TChangeWait::TimedOut);
  EXPECT_EQ(WaitForChangeOrWakeUp(nullptr, wake, 0), TChangeWait::TimedOut);
  Touch(dir / "a.txt");
  EXPECT_EQ(WaitForChangeOrWakeUp(&watch, wake, -1), TChangeWait::Change);
  wake.Signal();
  // With both a change and a signal pending, the wake-up is reported first. It stays signalled
  // until Reset.
  EXPECT_EQ(WaitForChangeOrWakeUp(&watch, wake, -1), TChangeWait::WakeUp) << "the wake-up is answered first";
  wake.Reset();
  EXPECT_TRUE(watch.ReadChanges());
  EXPECT_EQ(WaitForChangeOrWakeUp(&watch, wake, 0), TChangeWait::TimedOut);
  // From another thread, while this one waits without a time limit.
  std::thread other([&] { wake.Signal(); });
  EXPECT_EQ(WaitForChangeOrWakeUp(nullptr, wake, -1), TChangeWait::WakeUp);
  other.join();
}
