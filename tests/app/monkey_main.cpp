// kv_monkey [--events N] [--seed S]: random pointer, wheel and key input to the demonstration's
// main window on the headless back end, with a fixed seed, so that a failure repeats. The input
// comes from the message loop (a step every few virtual milliseconds), so it goes on inside
// the menus and other modal loops it opens. Between the random steps a tour visits every page
// of the link bar in every look (the five styles of the style menu and the classic look), so
// that even a short run covers them all. At the end it checks that nothing is left behind:
// no mouse capture, no pop-up open, no message hook installed, every page seen in every look;
// the window is then closed and freed (a sanitizer build reports any leak at exit). Exits 0
// when all is well.
//
// The driver never touches the real home folder: it makes a temporary home with a few files,
// points HOME and the XDG folders into it before anything starts, fences every change the shell
// makes to files into it (the shell page can browse the whole file system, but renames, pastes
// and moves to the trash anywhere else are refused), and removes it at the end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "app/MainUnit.h"
#include "platform/controls/application.h"
#include "platform/shell/fileops.h"
#include "platform/shell/shellexec.h"
#include "platform/themes/looks.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

using namespace kalvora;

namespace {
// A temporary home folder with a few files for the shell page, HOME and the XDG folders pointed
// into it for the life of the object, which removes the folder (and only it) at the end.
class TTemporaryHome {
public:
  TTemporaryHome() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv-monkey-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home folder in " + pattern);
    FRoot = pattern;
    const std::filesystem::path home = FRoot / "home";
    for (const char* d : {"Desktop/Projects", "Documents/Letters", "Music", ".config", ".cache", ".local/share",
                          ".local/state"})
      std::filesystem::create_directories(home / d);
    std::ofstream(home / "Desktop/Notes.txt") << "notes\n";
    std::ofstream(home / "Documents/Letters/To Ann.txt") << "Dear Ann\n";
    std::ofstream(home / "Documents/Budget.txt") << "42\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    SetFileChangeFence(home.string());
    FHome = home;
  }
  ~TTemporaryHome() {
    SetFileChangeFence(String());
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }
  TTemporaryHome(const TTemporaryHome&) = delete;
  TTemporaryHome& operator=(const TTemporaryHome&) = delete;
  const std::filesystem::path& Home() const { return FHome; }

private:
  std::filesystem::path FRoot, FHome;
};

class TMonkey {
public:
  TMonkey(int Events, unsigned Seed)
      : FLeft(Events), FTourEvery(std::max(1, Events / (2 * static_cast<int>(TourLength())))), FRandom(Seed) {}

  int Run() {
    SelectWindowBackend("headless");
    Headless::SetScreenSize(1280, 800);
    Application->Initialize();
    // "Home" must not start a browser: the opener is only counted.
    SetShellLauncher([this](const std::vector<String>&, const String&) {
      ++FOpened;
      return intptr_t(SE_ERR_STARTED);
    });
    Application->OnException = [this](TObject*, const std::exception& E) {
      ++FExceptions;
      std::fprintf(stderr, "monkey: exception: %s\n", E.what());
    };
    const int hooks = Application->MessageHookCount();
    Application->CreateForm(MainForm);
    MainForm->Show();
    Application->ProcessMessages();
    Headless::Schedule(1, [this] { Step(); });
    while (!FFinished && !Application->Terminated()) Application->HandleMessage();
    Headless::AdvanceTime(1000);
    Application->ProcessMessages();

    int failures = 0;
    auto expect = [&](bool Ok, const char* What) {
      if (!Ok) {
        ++failures;
        std::fprintf(stderr, "monkey: %s\n", What);
      }
    };
    expect(!Application->Terminated(), "the main window was closed");
    expect(GetCapture() == nullptr && !Headless::MouseCaptured(), "the mouse capture was left held");
    expect(PopupsShown() == 0, "a pop-up was left open");
    expect(Application->MessageHookCount() == hooks, "a message hook was left installed");
    expect(FExceptions == 0, "exceptions were raised");
    // A run long enough for the tour to go round once has seen every page in every look.
    if (FSent >= FTourEvery * static_cast<int>(TourLength()))
      expect(FSeen.size() == TourLength(), "not every page was seen in every look");
    std::set<int> pages;
    std::set<size_t> looks;
    for (const auto& [entry, look] : FSeen) {
      pages.insert(entry);
      looks.insert(look);
    }
    std::printf("monkey: %d events, %d link-bar picks, %d style choices, %d home clicks; %zu of %zu pages in %zu of "
                "%zu looks (%zu pairs); %s\n",
                FSent, FPicks, FStyles, FOpened, pages.size(), DemoPages().size(), looks.size(), Looks().size(),
                FSeen.size(), failures ? "FAILED" : "all well");
    Free(MainForm);
    MainForm = nullptr;
    Application->ProcessMessages();
    SetShellLauncher(nullptr);
    return failures ? 1 : 0;
  }

private:
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }

  // The tour: every page of the link bar in every look, one pair at a time.
  static size_t TourLength() { return DemoPages().size() * Looks().size(); }
  // Shows the next pair of the tour, as the user would: the look through the style menu's
  // handler (and the system's theme switch for the classic look), the page through the link
  // bar. Only between other input: with no pop-up up and no button or key held.
  void TourStep() {
    if (PopupsShown() > 0 || GetCapture() || Headless::MouseCaptured()) return;
    for (WORD k : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU})
      if (GetAsyncKeyState(k) < 0) return;
    const size_t at = FTour++ % TourLength();
    const TDemoPage& page = DemoPages()[at / Looks().size()];
    const size_t lookIndex = at % Looks().size();
    const TLook& look = Looks()[lookIndex];
    const std::vector<TDemoStyle>& styles = DemoStyles();
    for (size_t i = 0; i < styles.size(); ++i)
      if (SameText(styles[i].StyleName, look.StyleName)) MainForm->ChooseStyle(i);
    ApplyLook(look);
    MainForm->kvLinkBar1->SetItemIndex(page.ItemIndex);
    if (MainForm->CurrentFrame && MainForm->CurrentFrame->ClassName() == page.ClassName)
      FSeen.insert({page.ItemIndex, lookIndex});
  }

  // A point in the window's client area, often on the parts that do something.
  TPoint RandomPoint() {
    TControl* targets[] = {MainForm->kvLinkBar1, MainForm->kvButton2, MainForm->kvButton1, MainForm->kvButton4,
                           MainForm->kvEdit1,    MainForm->kvPanel1,   MainForm};
    TControl* c = targets[Pick(7)];
    if (MainForm->CurrentFrame && Pick(3) == 0) c = MainForm->CurrentFrame;
    TPoint p = c->ClientToScreen(TPoint(Pick(std::max(c->Width(), 1)), Pick(std::max(c->Height(), 1))));
    // Never the window's frame and title bar (its close box would end the run).
    const TPoint o = MainForm->ClientToScreen(TPoint(0, 0));
    const TRect client(o.X, o.Y, o.X + MainForm->ClientWidth(), o.Y + MainForm->ClientHeight());
    if (!client.Contains(p) && Pick(8) != 0) p = client.CenterPoint();
    return p;
  }

  // After the last step: let go of everything (buttons up, menus closed), from inside whatever
  // loop is running, until no pop-up is left or the attempts run out.
  void Finish(int Attempts) {
    for (WORD b : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
      if (GetAsyncKeyState(b) < 0) Headless::MouseUp(b, FLast.X, FLast.Y);
    for (WORD k : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if (GetAsyncKeyState(k) < 0) Headless::KeyUp(k);
    Headless::KeyPress(VK_ESCAPE);
    if (PopupsShown() > 0 && Attempts > 0) Headless::Schedule(5, [this, Attempts] { Finish(Attempts - 1); });
    else FFinished = true;
  }

  static int PopupsShown() {
    int shown = 0;
    for (HWND w : GetTopLevelWindows())
      if (IsWindowVisible(w) && w != MainForm->Handle()) ++shown;
    return shown;
  }

  void Step() {
    if (FLeft <= 0) return;
    if (FLeft == 1) Headless::Schedule(50, [this] { Finish(10); });
    --FLeft;
    ++FSent;
    // A long run says how far it got, so a run stopped early still tells how many events ran.
    if (FSent % 100000 == 0) {
      std::printf("monkey: %d events so far, %d exceptions\n", FSent, FExceptions);
      std::fflush(stdout);
    }
    // The next step is due before this one runs: a step that opens a menu or another modal
    // loop returns only once that loop ends, and the steps go on inside it.
    if (FLeft > 0) Headless::Schedule(1 + static_cast<uint64_t>(Pick(40)), [this] { Step(); });
    if (FSent % FTourEvery == 0) {
      try {
        TourStep();
      } catch (const std::exception& E) {
        ++FExceptions;
        std::fprintf(stderr, "monkey: exception on the tour: %s\n", E.what());
      }
      return;
    }
    const int kind = Pick(100);
    if (kind < 35) {
      FLast = RandomPoint();
      Headless::MouseMove(FLast.X, FLast.Y);
    } else if (kind < 60) {
      FLast = RandomPoint();
      if (MainForm->kvLinkBar1->BoundsRect().Contains(MainForm->ScreenToClient(FLast))) ++FPicks;
      Headless::Click(FLast.X, FLast.Y, Pick(6) == 0 ? VK_RBUTTON : VK_LBUTTON);
    } else if (kind < 65) {
      FLast = RandomPoint();
      Headless::DoubleClick(FLast.X, FLast.Y);
    } else if (kind < 70) {
      // A press here, a release elsewhere.
      FLast = RandomPoint();
      Headless::MouseDown(VK_LBUTTON, FLast.X, FLast.Y);
      FLast = RandomPoint();
      Headless::MouseMove(FLast.X, FLast.Y);
      Headless::MouseUp(VK_LBUTTON, FLast.X, FLast.Y);
    } else if (kind < 77) {
      Headless::Wheel(Pick(2) ? WHEEL_DELTA : -WHEEL_DELTA, Pick(5) == 0);
    } else if (kind < 80) {
      // A style from the menu, by keyboard once the menu is up.
      ++FStyles;
      const int ups = 1 + Pick(5);
      Headless::Schedule(2, [ups] {
        for (int i = 0; i < ups; ++i) Headless::KeyPress(VK_UP);
        Headless::KeyPress(VK_RETURN);
      });
      const TPoint p = MainForm->kvButton2->ClientToScreen(TPoint(30, 30));
      FLast = p;
      Headless::Click(p.X, p.Y);
    } else if (kind < 92) {
      static const WORD keys[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,
                                  VK_DOWN, VK_HOME,   VK_END,    VK_BACK,  VK_DELETE, VK_PRIOR, VK_NEXT,
                                  VK_F10,  VK_APPS};
      const bool shift = Pick(6) == 0, ctrl = Pick(6) == 0;
      if (shift) Headless::KeyDown(VK_SHIFT);
      if (ctrl) Headless::KeyDown(VK_CONTROL);
      Headless::KeyPress(keys[Pick(16)]);
      if (ctrl) Headless::KeyUp(VK_CONTROL);
      if (shift) Headless::KeyUp(VK_SHIFT);
    } else {
      static const char* const texts[] = {"a", "Z", "7", "-", ".", " ", "\xC3\xA9", "\xE2\x82\xAC", "ab12"};
      Headless::TypeText(texts[Pick(9)]);
    }
  }

  int FLeft;
  const int FTourEvery;
  size_t FTour = 0;
  std::set<std::pair<int, size_t>> FSeen;  // (link-bar entry, look) pairs shown by the tour
  std::mt19937 FRandom;
  TPoint FLast;
  int FSent = 0, FPicks = 0, FStyles = 0, FOpened = 0, FExceptions = 0;
  bool FFinished = false;
};
}  // namespace

int main(int argc, char** argv) {
  int events = 3000;
  unsigned seed = 20261213;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--events") && i + 1 < argc) events = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else {
      std::fprintf(stderr, "usage: kv_monkey [--events N] [--seed S]\n");
      return 2;
    }
  }
  if (events <= 0) {
    std::fprintf(stderr, "kv_monkey: --events needs a number above 0\n");
    return 2;
  }
  try {
    // Before anything reads the environment.
    TTemporaryHome home;
    return TMonkey(events, seed).Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv_monkey: %s\n", e.what());
    return 1;
  }
}
