// Start-up of the demonstration program to its first frame on the screen (the main window with
// its first page), beside the least program that shows a window with one line of text
// (kv_minimal_sdl), in the same run. Each iteration starts the program afresh and waits for
// the byte it writes once the first frame is presented (KV_FIRST_FRAME_FD), then ends it. Needs
// an X display: run the benchmark under xvfb-run.
//
// And the main window's full repaint in each look, beside a copy of the window's frame, and
// each look's repaint interleaved with the native look's in the same run, with each of the
// eleven pages; and, where Qt 5 Widgets is installed, a page's repaint beside the same page
// rebuilt with Qt's widgets. The program runs on a temporary home folder (HOME and the XDG
// folders pointed into it, a few files on its desktop), so the shell page shows the same folder
// everywhere and the real home folder is never read.
//
// Accessibility: the start-up with no accessibility bus beside the start-up with the bridge
// turned off (KV_ACCESSIBILITY=0), interleaved; and a page switch with the bridge on (its
// objects made for the whole window, as the desktop bridge's cache makes them, and walked
// again after each switch) beside the same switch with no bridge, interleaved.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include <atk/atk.h>

#include "app/MainUnit.h"
#include "platform/access/access.h"
#include "bench.h"
#include "qtpeer.h"
#include "tempdesktop.h"
#include "kv/kvAdvancedControls/kvLinkBar.h"
#include "platform/controls/application.h"
#include "platform/graphics/bitmap.h"
#include "platform/themes/looks.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/widgets/itemcontrol.h"
#include "platform/windows/paint.h"

extern char** environ;

using namespace kalvora;

namespace {
// Made before any benchmark runs (and before the programs it starts inherit the environment).
const kvbench::TTempDesktop& Home() {
  static const kvbench::TTempDesktop home("kv-app-bench");
  static const bool filled = [] {
    kvbench::TTempDesktop::MakeFiles(home.Root / "Desktop", 6);
    std::filesystem::create_directories(home.Root / "Desktop/Projects");
    return true;
  }();
  (void)filled;
  return home;
}
[[maybe_unused]] const bool kHomeReady = (Home(), true);

// Starts Program with a pipe on descriptor 3 and returns the seconds until a byte arrives.
// Extra: environment entries added ("NAME=value"); Drop: names left out of the environment.
double SecondsToFirstFrame(benchmark::State& state, const char* Program, const std::vector<String>& Extra = {},
                           const std::vector<String>& Drop = {}) {
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return 0;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end goes first: it may be descriptor 3 itself.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<String> env;
  for (char** e = environ; *e; ++e) {
    String entry = *e;
    bool dropped = false;
    for (const String& d : Drop) dropped = dropped || entry.rfind(d + "=", 0) == 0;
    if (!dropped) env.push_back(entry);
  }
  env.emplace_back("KV_FIRST_FRAME_FD=3");
  env.insert(env.end(), Extra.begin(), Extra.end());
  std::vector<char*> envp;
  for (String& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(Program), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, Program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    state.SkipWithError("the program could not be started");
    return 0;
  }
  pollfd p{fds[0], POLLIN, 0};
  char byte = 0;
  const bool framed = poll(&p, 1, 10000) == 1 && read(fds[0], &byte, 1) == 1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(fds[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!framed) state.SkipWithError("no first frame within 10 s");
  return seconds;
}

void StartUp(benchmark::State& state, const char* Program) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(SecondsToFirstFrame(state, Program));
}

struct TMainWindow {
  explicit TMainWindow(const TLook& Look) {
    ShutdownWindowSystem();
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    Application->CreateForm(MainForm);
    SelectLook(Look);
    MainForm->Show();
    Application->ProcessMessages();
  }
  // The style menu's choice of the look (the classic look is the native style's).
  static void SelectLook(const TLook& Look) {
    const std::vector<TDemoStyle>& styles = DemoStyles();
    for (size_t i = 0; i < styles.size(); ++i)
      if (SameText(styles[i].StyleName, Look.StyleName)) MainForm->ChooseStyle(i);
    ApplyLook(Look);
    Application->ProcessMessages();
  }
  ~TMainWindow() {
    ApplyLook(Looks().front());
    Free(MainForm);
    MainForm = nullptr;
    Application->ProcessMessages();
  }
  // Shows the page of a link-bar entry as a click on it would.
  void ShowPage(int Entry) const {
    MainForm->kvLinkBar1->SetItemIndex(Entry);
    MainForm->kvLinkBar1ItemClick(MainForm->kvLinkBar1);
    Application->ProcessMessages();
  }
  void FullRepaint() const {
    RedrawWindow(MainForm->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application->ProcessMessages();
  }
};
}  // namespace

static void BM_StartUpMinimalProgram(benchmark::State& state) { StartUp(state, KV_MINIMAL_PROGRAM); }
static void BM_StartUpDemonstration(benchmark::State& state) { StartUp(state, KV_DEMO_PROGRAM); }
BENCHMARK(BM_StartUpMinimalProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartUpDemonstration)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
KV_BASELINE(BM_StartUpDemonstration, BM_StartUpMinimalProgram);

// Start-up with no accessibility bus (no session bus, no bus address: the check finds nothing)
// against the same program with the bridge turned off, alternating in each iteration (and which
// of the pair starts first) so that both see the same load. The time is the start-up with the
// check; "vs_off" the ratio of the medians, which a start-up slowed by another build's burst
// moves less than the means.
static void BM_StartUpNoAccessibilityBus(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return;
  }
  const std::vector<String> drop{"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "KV_ACCESSIBILITY"};
  std::vector<double> on, off;
  for (auto _ : state) {
    if (on.size() % 2 == 0) off.push_back(SecondsToFirstFrame(state, KV_DEMO_PROGRAM, {"KV_ACCESSIBILITY=0"}, drop));
    on.push_back(SecondsToFirstFrame(state, KV_DEMO_PROGRAM, {}, drop));
    if (on.size() % 2 == 0) off.push_back(SecondsToFirstFrame(state, KV_DEMO_PROGRAM, {"KV_ACCESSIBILITY=0"}, drop));
    state.SetIterationTime(on.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["vs_off"] = median(off) > 0 ? median(on) / median(off) : 0;
}
BENCHMARK(BM_StartUpNoAccessibilityBus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

namespace {
// What a client (the desktop bridge's cache) reads of every object of the window.
int WalkAccessibleTree(AtkObject* Root) {
  std::vector<AtkObject*> todo{Root};
  for (size_t k = 0; k < todo.size(); ++k) {
    AtkObject* o = todo[k];
    benchmark::DoNotOptimize(atk_object_get_name(o));
    benchmark::DoNotOptimize(atk_object_get_role(o));
    g_object_unref(atk_object_ref_state_set(o));
    AtkStateSet* set = atk_object_ref_state_set(o);
    const bool manages = atk_state_set_contains_state(set, ATK_STATE_MANAGES_DESCENDANTS);
    g_object_unref(set);
    if (manages) continue;
    const int n = atk_object_get_n_accessible_children(o);
    for (int i = 0; i < n; ++i)
      if (AtkObject* c = atk_object_ref_accessible_child(o, i)) {
        todo.push_back(c);
        g_object_unref(c);
      }
  }
  return static_cast<int>(todo.size());
}
}  // namespace

// Switching between two pages ("Button, Label" and "Edit, Memo"), with the bridge on (events
// compared and sent, the new page's objects made and read) against no bridge, in alternating
// rounds on the same window. The time is the switch with the bridge; "vs_off" its ratio.
static void BM_PageSwitchAccessible(benchmark::State& state) {
  TMainWindow w(Looks().front());
  constexpr int kRound = 10;
  double on = 0, off = 0;
  int objects = 0;
  auto round = [&](bool bridge) {
    if (bridge) {
      InstallAccessibilityBridge(false);
      objects = WalkAccessibleTree(AccessibleObject(MainForm));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) {
      w.ShowPage(i % 2 ? 1 : 5);
      if (bridge) {
        FlushAccessibility();
        objects = std::max(objects, WalkAccessibleTree(AccessibleObject(MainForm)));
      }
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRound;
    if (bridge) RemoveAccessibilityBridge();
    return t;
  };
  for (auto _ : state) {
    off += round(false);
    const double t = round(true);
    on += t;
    state.SetIterationTime(t);
  }
  state.counters["vs_off"] = off > 0 ? on / off : 0;
  state.counters["objects"] = objects;
}
BENCHMARK(BM_PageSwitchAccessible)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

static void BM_MainWindowFrameCopy(benchmark::State& state) {
  TBitmap from, to;
  from.SetSize(786, 558);
  to.SetSize(786, 558);
  for (auto _ : state) {
    BitBlt(to.Canvas()->Handle(), 0, 0, 786, 558, from.Canvas()->Handle(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
static void BM_MainWindowFullRepaint(benchmark::State& state) {
  const TLook& look = Looks()[static_cast<size_t>(state.range(0))];
  state.SetLabel(look.Key);
  TMainWindow w(look);
  w.FullRepaint();  // warm
  for (auto _ : state) w.FullRepaint();
}
// The window with a page of the program (link-bar entry range(0)) in look range(1).
static void BM_PageFullRepaint(benchmark::State& state) {
  const TLook& look = Looks()[static_cast<size_t>(state.range(1))];
  state.SetLabel(String("entry ") + IntToStr(state.range(0)) + " " + look.Key);
  TMainWindow w(look);
  w.ShowPage(static_cast<int>(state.range(0)));
  w.FullRepaint();  // warm
  for (auto _ : state) w.FullRepaint();
}
// A look's full repaint against the native look's, interleaved: rounds of repaints in the
// native look and in look range(1) alternate on the same window showing entry range(0), so
// both see the same load of the machine. The time is the look's; the counter "vs_native" is
// its ratio to the native look's time over the same rounds.
static void BM_LookVsNativeRepaint(benchmark::State& state) {
  const TLook& native = Looks().front();
  const TLook& look = Looks()[static_cast<size_t>(state.range(1))];
  state.SetLabel(String("entry ") + IntToStr(state.range(0)) + " " + look.Key);
  TMainWindow w(native);
  w.ShowPage(static_cast<int>(state.range(0)));
  constexpr int kRound = 20;
  double nativeSeconds = 0, lookSeconds = 0;
  auto round = [&](const TLook& l) {
    TMainWindow::SelectLook(l);
    w.FullRepaint();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) w.FullRepaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRound;
  };
  for (auto _ : state) {
    nativeSeconds += round(native);
    const double t = round(look);
    lookSeconds += t;
    state.SetIterationTime(t);
  }
  state.counters["vs_native"] = nativeSeconds > 0 ? lookSeconds / nativeSeconds : 0;
}

#ifdef KV_HAVE_QT_PEER
namespace {
using kvbench::TPeerControl;
using kvbench::TPeerKind;

bool NameHas(const String& Name, const char* Fragment) { return Name.find(Fragment) != String::npos; }

// The kind of peer widget that stands for a control, by what the control is.
TPeerKind PeerKindOf(const TControl* c) {
  const String name = c->ClassName();
  if (NameHas(name, "CheckListBox") || NameHas(name, "ListBox") || NameHas(name, "LinkBar")) return TPeerKind::ListBox;
  if (NameHas(name, "ComboBox") || NameHas(name, "ColorBox")) return TPeerKind::ComboBox;
  if (NameHas(name, "CheckBox")) return TPeerKind::CheckBox;
  if (NameHas(name, "RadioButton")) return TPeerKind::RadioButton;
  if (NameHas(name, "GroupBox") || NameHas(name, "RadioGroup") || NameHas(name, "CheckGroup")) return TPeerKind::GroupBox;
  if (NameHas(name, "Button")) return TPeerKind::Button;
  if (NameHas(name, "Label")) return TPeerKind::Label;
  if (NameHas(name, "Memo")) return TPeerKind::Memo;
  if (NameHas(name, "Edit")) return TPeerKind::Edit;
  return dynamic_cast<const TWinControl*>(c) ? TPeerKind::Container : TPeerKind::Label;
}

// Describes the visible controls under Parent, nested as they are: containers and group boxes
// hold their children, every other control stands for itself (its inner parts are its own).
void DescribeChildren(const TWinControl* Parent, int ParentIndex, std::vector<TPeerControl>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    const TControl* c = Parent->Controls(i);
    if (!c->Visible() || c->Width() <= 0 || c->Height() <= 0) continue;
    TPeerControl d;
    d.Kind = PeerKindOf(c);
    d.Parent = ParentIndex;
    d.Left = c->Left();
    d.Top = c->Top();
    d.Width = c->Width();
    d.Height = c->Height();
    d.Text = c->Caption();
    if (auto* list = dynamic_cast<const TCustomListControl*>(c))
      for (int k = 0; k < list->Items()->Count(); ++k) d.Items.push_back(list->Items()->Strings(k));
    if (auto* bar = dynamic_cast<const TkvLinkBar*>(c))
      for (int k = 0; k < bar->Items()->Count(); ++k) d.Items.push_back(bar->Items()->Items(k)->Caption());
    Out.push_back(d);
    const int index = static_cast<int>(Out.size()) - 1;
    auto* win = dynamic_cast<const TWinControl*>(c);
    if (win && (d.Kind == TPeerKind::Container || d.Kind == TPeerKind::GroupBox)) DescribeChildren(win, index, Out);
  }
}

// The main window showing entry range(0) in the native look, and its Qt peer.
struct TPagePair {
  TMainWindow Ours{Looks().front()};
  std::unique_ptr<kvbench::TQtPeerWindow> Peer;
  explicit TPagePair(int Entry) {
    Ours.ShowPage(Entry);
    std::vector<TPeerControl> controls;
    DescribeChildren(MainForm, -1, controls);
    Peer = std::make_unique<kvbench::TQtPeerWindow>(MainForm->ClientWidth(), MainForm->ClientHeight(), controls);
  }
};
}  // namespace

// The page of entry range(0) rebuilt with Qt's widgets (same window size, a widget for each
// visible control at its bounds with its text and items), repainted in full.
static void BM_QtPeerFullRepaint(benchmark::State& state) {
  TPagePair pair(static_cast<int>(state.range(0)));
  state.SetLabel(String("entry ") + IntToStr(state.range(0)) + " " + IntToStr(pair.Peer->WidgetCount()) + " widgets");
  pair.Peer->FullRepaint();  // warm
  for (auto _ : state) pair.Peer->FullRepaint();
}
// Our page against its Qt peer, interleaved as the looks are: the time is ours, "vs_qt" is
// ours over the peer's over the same rounds.
static void BM_PageVsQtPeer(benchmark::State& state) {
  TPagePair pair(static_cast<int>(state.range(0)));
  state.SetLabel(String("entry ") + IntToStr(state.range(0)));
  constexpr int kRound = 20;
  auto timed = [](auto&& repaint) {
    repaint();  // warm
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRound; ++i) repaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRound;
  };
  double ours = 0, peer = 0;
  for (auto _ : state) {
    peer += timed([&] { pair.Peer->FullRepaint(); });
    const double t = timed([&] { pair.Ours.FullRepaint(); });
    ours += t;
    state.SetIterationTime(t);
  }
  state.counters["vs_qt"] = peer > 0 ? ours / peer : 0;
}
// Entries 1 and 4: the "Button, Label" and "ListBox, ComboBox" pages.
BENCHMARK(BM_QtPeerFullRepaint)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageVsQtPeer)->Arg(1)->Arg(4)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(BM_MainWindowFrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainWindowFullRepaint)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
// The link-bar entries of the eleven pages.
static const std::vector<int64_t> kPageEntries = {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14};
BENCHMARK(BM_PageFullRepaint)->ArgsProduct({kPageEntries, {0, 1, 2, 3, 4, 5}})->Unit(benchmark::kMicrosecond);
KV_BASELINE(BM_MainWindowFullRepaint, BM_MainWindowFrameCopy);
KV_BASELINE(BM_PageFullRepaint, BM_MainWindowFrameCopy);
BENCHMARK(BM_LookVsNativeRepaint)
    ->ArgsProduct({kPageEntries, {1, 2, 3, 4, 5}})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
