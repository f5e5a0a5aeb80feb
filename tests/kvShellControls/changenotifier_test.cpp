// The shell change notifier on real files in a temporary folder: every change reaches OnChange
// on the user-interface thread, awaited through the message loop with a wall-clock bound (the
// watcher is a real thread and the system's events are real, so the virtual clock has no say).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kv/kvShellControls/kvShellControls.h"
#include "platform/controls/application.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
void Touch(const fs::path& p, const std::string& content = "x") { std::ofstream(p, std::ios::binary) << content; }

// Runs the message loop (and the threads' hand-overs) until Done or the bound.
template <class P>
bool Await(P Done, std::chrono::milliseconds Bound = std::chrono::seconds(20)) {
  const auto deadline = Clock::now() + Bound;
  while (!Done()) {
    if (Clock::now() > deadline) return false;
    CheckSynchronize(20);  // returns as soon as a hand-over arrives
    Application->ProcessMessages();
  }
  return true;
}

// A stand-in for a shell view: owns its notifier as a sub-component and refreshes on a change.
class TWatchingView : public TComponent {
public:
  TWatchingView() : TComponent(nullptr) {
    Notifier = new TkvShellChangeNotifier(this);
    Notifier->SetSubComponent(true);
    Notifier->SetWatchSubTree(false);
  }
  ~TWatchingView() override { ++Destroyed; }
  void Watch(const fs::path& Dir) {
    Notifier->SetRoot(Dir.string());
    Notifier->SetOnChange(TkvChangeMethod(this, &TWatchingView::Refresh));
  }
  void Refresh() {
    ++Refreshes;
    RanOnInterfaceThread = RanOnInterfaceThread && IsUIThread();
    if (OnRefresh) OnRefresh();
  }
  TkvShellChangeNotifier* Notifier;
  int Refreshes = 0;
  bool RanOnInterfaceThread = true;
  std::function<void()> OnRefresh;
  static inline int Destroyed = 0;
};

// Makes files in a folder on another thread, as another program would.
class TFileMaker {
public:
  TFileMaker(fs::path Dir, int Count, const char* Prefix = "f")
      : FThread([this, Dir = std::move(Dir), Count, Prefix] {
          const int dir = open(Dir.c_str(), O_RDONLY | O_DIRECTORY);
          for (int i = 0; i < Count && !FStop; ++i) {
            const int fd = openat(dir, (Prefix + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0) close(fd);
            ++FMade;
          }
          close(dir);
          FDone = true;
        }) {}
  ~TFileMaker() {
    FStop = true;
    FThread.join();
  }
  bool Done() const { return FDone; }
  int Made() const { return FMade; }

private:
  std::atomic<bool> FStop{false}, FDone{false};
  std::atomic<int> FMade{0};
  std::thread FThread;
};

class ChangeNotifierTest : public testing::Test {
protected:
  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override {
    // Every watcher thread has ended (they free themselves once their notifier let go).
    EXPECT_TRUE(Await([] { return TkvShellChangeThread::LiveCount() == 0; })) << "a watcher thread is left";
  }
  TShellTree Tree;
  fs::path Dir = Tree.Root / "watched";
};
}  // namespace

TEST_F(ChangeNotifierTest, DefaultsFlagsAndNoThreadWithoutAHandler) {
  TkvShellChangeNotifier n(nullptr);
  EXPECT_EQ(n.Root(), "") << "nothing is watched until a folder is given";
  EXPECT_TRUE(n.WatchSubTree());
  EXPECT_EQ(n.NotifyFilters(), (TkvNotifyFilters{nfFileNameChange, nfDirNameChange}));
  EXPECT_FALSE(n.Active());
  n.SetRoot(Dir.string());
  EXPECT_FALSE(n.Active()) << "no thread while OnChange is unassigned";
  struct TCase {
    TkvNotifyFilters Filters;
    uint32_t Flags;
  };
  for (const TCase& c : std::vector<TCase>{{{nfSecurityChange}, 256},
                                           {TkvNotifyFilters::All(), 287},
                                           {{nfFileNameChange, nfDirNameChange}, 3},
                                           {{nfWriteChange}, 16},
                                           {{}, 0}})
    EXPECT_EQ(NotifyFilterFlags(c.Filters), c.Flags);
  // A watcher on a quiet folder ends when its notifier goes.
  {
    TkvShellChangeNotifier quiet(nullptr);
    quiet.SetRoot(Dir.string());
    quiet.SetOnChange([] {});
    EXPECT_TRUE(quiet.Active());
    EXPECT_EQ(TkvShellChangeThread::LiveCount(), 1);
  }
  EXPECT_TRUE(Await([] { return TkvShellChangeThread::LiveCount() == 0; }));
  // Published with their defaults.
  const TClassInfo& cls = TkvShellChangeNotifier::StaticClass();
  for (const char* name : {"NotifyFilters", "Root", "WatchSubTree", "OnChange"})
    EXPECT_NE(cls.FindProperty(name), nullptr) << name;
}

TEST_F(ChangeNotifierTest, CreateWriteRenameAndDeleteEachReachTheInterfaceThread) {
  Touch(Dir / "old.txt");
  TWatchingView view;
  view.Notifier->SetNotifyFilters({nfFileNameChange, nfDirNameChange, nfWriteChange});
  view.Watch(Dir);
  EXPECT_TRUE(view.Notifier->Active());
  EXPECT_EQ(view.Notifier->WatchError(), "");
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"create", [&] { Touch(Dir / "new.txt"); }},
      {"write", [&] { std::ofstream(Dir / "old.txt", std::ios::app) << "more"; }},
      {"rename", [&] { fs::rename(Dir / "new.txt", Dir / "renamed.txt"); }},
      {"delete", [&] { fs::remove(Dir / "renamed.txt"); }},
      {"make a folder", [&] { fs::create_directory(Dir / "sub"); }},
  };
  for (const auto& [name, step] : steps) {
    const int before = view.Refreshes;
    step();
    EXPECT_TRUE(Await([&] { return view.Refreshes > before; })) << name;
  }
  EXPECT_TRUE(view.RanOnInterfaceThread);
}

TEST_F(ChangeNotifierTest, ASubtreeWatchSeesAFolderMadeAfterItStarted) {
  TWatchingView view;
  view.Notifier->SetNotifyFilters({nfFileNameChange});  // folder names are not a change here
  view.Notifier->SetWatchSubTree(true);
  view.Watch(Dir);
  fs::create_directories(Dir / "later/deeper");
  Touch(Dir / "later/deeper/file.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes > 0; }));
  // And once the watcher took the new folders, a change there on its own.
  EXPECT_TRUE(Await([&] { return PendingSynchronizeCount() == 0; }));
  const int before = view.Refreshes;
  Touch(Dir / "later/deeper/second.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes > before; }));
  // A one-folder watch does not see it.
  TWatchingView flat;
  flat.Watch(Dir);
  Touch(Dir / "later/third.txt");
  Touch(Dir / "top.txt");
  EXPECT_TRUE(Await([&] { return flat.Refreshes > 0; }));
}

TEST_F(ChangeNotifierTest, ChangingTheWatchedFolder) {
  const fs::path other = Tree.Root / "Watched";  // another folder: names differ in case only
  fs::create_directories(other);
  TWatchingView view;
  view.Watch(Dir);
  view.Notifier->SetRoot(other.string());
  EXPECT_EQ(view.Notifier->Root(), other.string()) << "letter case makes another folder";
  // A change right after the new root was given is not missed: its watch is made at once.
  Touch(other / "a.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 1; }));
  // Once the watcher took the new folder, the old one is not watched any more.
  ASSERT_TRUE(Await([&] { return view.Notifier->WatchedDirectory() == other.string(); }));
  Touch(Dir / "old-folder.txt");
  Touch(other / "b.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 2; }));
  EXPECT_EQ(PendingSynchronizeCount(), 0);
  // The same path again changes nothing.
  view.Notifier->SetRoot(other.string());
  // A folder that cannot be watched is named, and watching starts again when the root is
  // given a folder that can.
  const String missing = (Tree.Root / "missing").string();
  view.Notifier->SetRoot(missing);
  EXPECT_EQ(view.Notifier->WatchError(), "Cannot watch \"" + missing + "\": the folder does not exist");
  view.Notifier->SetRoot(Dir.string());
  EXPECT_EQ(view.Notifier->WatchError(), "");
  const int before = view.Refreshes;
  Touch(other / "not-watched.txt");
  Touch(Dir / "b.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes > before; }));
  EXPECT_EQ(TkvShellChangeThread::LiveCount(), 1) << "one thread all along";
}

TEST_F(ChangeNotifierTest, TheSystemsWatchLimitIsNamedInTheError) {
  static std::atomic<int> left;
  left = 1;  // the root's watch only
  SetAddWatchFunction([](int Fd, const char* Path, uint32_t Mask) {
    if (left-- <= 0) {
      errno = ENOSPC;
      return -1;
    }
    return inotify_add_watch(Fd, Path, Mask);
  });
  fs::create_directories(Dir / "sub");
  TWatchingView view;
  view.Notifier->SetWatchSubTree(true);
  view.Watch(Dir);
  EXPECT_TRUE(Await([&] { return !view.Notifier->WatchError().empty(); }));
  SetAddWatchFunction(nullptr);
  EXPECT_NE(view.Notifier->WatchError().find("/proc/sys/fs/inotify/max_user_watches"), String::npos)
      << view.Notifier->WatchError();
  Touch(Dir / "still.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes > 0; })) << "the root is watched all the same";
}

TEST_F(ChangeNotifierTest, ABurstOf10000FilesGivesFewEventsAndTheLastRefreshShowsThemAll) {
  TWatchingView view;
  int shown = -1;
  // The refresh a file list does: the folder's items through the namespace.
  view.OnRefresh = [&] {
    TComPtr<IShellFolder> folder = FolderOf(Dir);
    TComPtr<IEnumIDList> e;
    int n = 0;
    if (folder && SUCCEEDED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, e.Put())))
      for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK; ++n) ILFree(p);
    shown = n;
  };
  view.Watch(Dir);
  const auto start = Clock::now();
  TFileMaker maker(Dir, 10000);
  ASSERT_TRUE(Await([&] { return maker.Done() && shown == 10000; }, std::chrono::seconds(120)))
      << "made " << maker.Made() << ", the last refresh showed " << shown;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  RecordProperty("refreshes", view.Refreshes);
  RecordProperty("elapsed_ms", static_cast<int>(elapsed));
  // One call per coalescing period at most, plus the first and the last.
  EXPECT_LE(view.Refreshes, 2 + elapsed / kChangeCoalesceMs) << elapsed << " ms";
  EXPECT_LT(view.Refreshes, 500);
  // Nothing more is on its way.
  EXPECT_EQ(PendingSynchronizeCount(), 0);
}

TEST_F(ChangeNotifierTest, ChangesWhileTheHandlerRunsComeAsOneMoreCall) {
  TWatchingView view;
  std::vector<int> shown;
  view.OnRefresh = [&] {
    // A slow handler: three more changes happen while it runs, then it lists the folder.
    if (view.Refreshes == 1)
      for (const char* name : {"b.txt", "c.txt", "d.txt"}) Touch(Dir / name);
    shown.push_back(static_cast<int>(std::distance(fs::directory_iterator(Dir), fs::directory_iterator())));
  };
  view.Watch(Dir);
  Touch(Dir / "a.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 2; }));
  EXPECT_EQ(shown, (std::vector<int>{4, 4}));
  EXPECT_EQ(PendingSynchronizeCount(), 0);
}

TEST_F(ChangeNotifierTest, DestroyingTheNotifierWhileABurstArrives) {
  TWatchingView::Destroyed = 0;
  auto* view = new TWatchingView;
  bool gone = false;
  int afterDestruction = 0;
  view->OnRefresh = [&] { afterDestruction += gone; };
  view->Watch(Dir);
  TFileMaker maker(Dir, 3000);
  ASSERT_TRUE(Await([&] { return view->Refreshes > 0; }));
  delete view;
  gone = true;
  EXPECT_EQ(TWatchingView::Destroyed, 1);
  EXPECT_TRUE(Await([&] { return maker.Done(); }));
  EXPECT_TRUE(Await([] { return TkvShellChangeThread::LiveCount() == 0; }));
  EXPECT_EQ(afterDestruction, 0);
}

TEST_F(ChangeNotifierTest, AHandOverQueuedBeforeDestructionNeverReachesTheDestroyedView) {
  auto* view = new TWatchingView;
  bool gone = false;
  int reachedDestroyed = 0;
  view->OnRefresh = [&] { reachedDestroyed += gone; };
  view->Watch(Dir);
  Touch(Dir / "a.txt");
  // The watcher has handed the change over and waits; the view goes before the loop runs it.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (PendingSynchronizeCount() == 0 && Clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(PendingSynchronizeCount(), 1);
  EXPECT_EQ(view->Refreshes, 0);
  delete view;
  gone = true;
  EXPECT_TRUE(Await([] { return TkvShellChangeThread::LiveCount() == 0; }));
  EXPECT_EQ(reachedDestroyed, 0);
}

TEST_F(ChangeNotifierTest, AHandlerMayDestroyItsOwnNotifierAndMakeANewOne) {
  // What a view does when a refresh rebuilds it: the notifier that called is freed inside its
  // own hand-over and a new one watches from then on.
  TWatchingView view;
  view.OnRefresh = [&] {
    if (view.Refreshes != 1) return;
    delete view.Notifier;
    view.Notifier = new TkvShellChangeNotifier(&view);
    view.Notifier->SetWatchSubTree(false);
    view.Watch(Dir);
  };
  view.Watch(Dir);
  Touch(Dir / "a.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 1; }));
  EXPECT_TRUE(Await([] { return TkvShellChangeThread::LiveCount() == 1; })) << "the first thread ended";
  Touch(Dir / "b.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 2; }));
}

TEST_F(ChangeNotifierTest, TheEventReplacedWhileChangesArrive) {
  TWatchingView view;
  int first = 0, second = 0;
  view.Watch(Dir);
  TFileMaker maker(Dir, 2000);
  bool useFirst = true;
  // Every call swaps the handler, on the user-interface thread, while the watcher hands over.
  std::function<void()> swap = [&] {
    useFirst = !useFirst;
    if (useFirst)
      view.Notifier->SetOnChange([&] { ++first; swap(); });
    else
      view.Notifier->SetOnChange([&] { ++second; swap(); });
  };
  swap();
  EXPECT_TRUE(Await([&] { return maker.Done() && first > 0 && second > 0; }));
  EXPECT_EQ(view.Refreshes, 0) << "the first handler was replaced before any change";
}

TEST_F(ChangeNotifierTest, AFailingHandlerIsReportedAndTheWatcherGoesOn) {
  TWatchingView view;
  std::vector<String> reported;
  TExceptionEvent saved = Application->OnException;
  Application->OnException = [&](TObject*, const std::exception& e) { reported.push_back(e.what()); };
  view.OnRefresh = [&] {
    if (view.Refreshes == 1) throw Exception("refresh failed");
  };
  view.Watch(Dir);
  Touch(Dir / "a.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 1; }));
  EXPECT_TRUE(Await([&] { return PendingSynchronizeCount() == 0; }));
  Touch(Dir / "b.txt");
  EXPECT_TRUE(Await([&] { return view.Refreshes == 2; }));
  Application->OnException = saved;
  EXPECT_EQ(reported, (std::vector<String>{"refresh failed"}));
}

TEST_F(ChangeNotifierTest, LoadedFromADescriptionTheThreadStartsAfterLoading) {
  TkvShellChangeNotifier n(nullptr);
  int calls = 0;
  n.BeginLoading();
  n.SetOnChange([&] { ++calls; });
  EXPECT_FALSE(n.Active()) << "not while loading";
  n.SetRoot(Dir.string());
  n.Loaded();
  EXPECT_TRUE(n.Active());
  Touch(Dir / "a.txt");
  EXPECT_TRUE(Await([&] { return calls > 0; }));
}
