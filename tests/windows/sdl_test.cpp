// The SDL back end with real windows: the dummy video driver always, an X server when the
// test runs under xvfb-run (KV_SDL_DISPLAY set). Waiting for the display server is done with
// round trips (Sync), never by sleeping.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <thread>

#include "fixture.h"
#include "platform/graphics/dc.h"

using namespace kalvora;

// Switches the window system to the SDL back end before each test: the X11 driver when
// KV_SDL_DISPLAY is set, the dummy driver otherwise.
class SdlTest : public WindowTest {
protected:
  void SetUp() override {
    UseThisFixture();
    // Tests compare SDL keyboard focus only when this is set.
    x11_ = std::getenv("KV_SDL_DISPLAY") != nullptr;
    if (x11_) {
      // Asking for X11 without a DISPLAY skips the test instead of failing it.
      if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
      // SDL reads SDL_VIDEODRIVER when its video starts, so it is set before the back end is
      // selected below.
      setenv("SDL_VIDEODRIVER", "x11", 1);
    } else {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    // The current window system is shut down before the switch, and the classes are registered
    // again on the new back end afterwards.
    ShutdownWindowSystem();
    try {
      SelectWindowBackend("sdl");
    } catch (const EOutOfResources& e) {
      // A back end that cannot get its resources skips the test rather than failing it.
      GTEST_SKIP() << e.what();
    }
    RegisterClasses();
  }
  void TearDown() override {
    WindowTest::TearDown();
    // The variable is cleared after the base teardown so that later fixtures do not inherit the
    // driver choice.
    unsetenv("SDL_VIDEODRIVER");
  }
  // Lets the display server catch up: a round trip, then the events it produced.
  void Settle() {
    // Each round is a round trip and then a pump. Repeating it lets events produced by one pump's
    // work be flushed by the next round trip.
    for (int i = 0; i < 3; ++i) {
      WindowBackend().Sync();
      Pump();
    }
  }
  // Forces alpha to 0xFF, so grabbed pixels compare equal to Opaque colours whatever alpha the
  // screen returned.
  static uint32_t At(const TSurface& s, int x, int y) { return s.Row(y)[x] | 0xFF000000u; }

  bool x11_ = false;
};

TEST_F(SdlTest, AWindowShowsThePixelsThatWerePainted) {
  ASSERT_EQ(WindowBackendName(), "sdl");
  struct TCase {
    const char* Name;
    DWORD Style;
  };
  for (TCase c : {TCase{"pop-up, presented whole", WS_POPUP | WS_VISIBLE},
                  TCase{"framed by the host, client presented", WS_OVERLAPPEDWINDOW | WS_VISIBLE}}) {
    SCOPED_TRACE(c.Name);
    HWND h = CreateTop(TRect(40, 40, 240, 190), c.Style);
    On(h, WM_PAINT, [](HWND hh, UINT, WPARAM, LPARAM) -> LRESULT {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hh, &ps);
      HBRUSH red = CreateSolidBrush(clRed), blue = CreateSolidBrush(clBlue);
      TRect r;
      GetClientRect(hh, &r);
      FillRect(dc, r, red);
      FillRect(dc, TRect(10, 10, 30, 30), blue);
      EndPaint(hh, &ps);
      DeleteObject(red);
      DeleteObject(blue);
      return 0;
    });
    InvalidateRect(h, nullptr, true);
    Settle();
    TRect client;
    GetClientRect(h, &client);
    TSurface grab;
    ASSERT_TRUE(GrabWindowFromScreen(h, &grab));
    // The grab has the client's size even for the host-framed window, so only the client area is
    // compared.
    ASSERT_EQ(grab.Width(), client.Width());
    ASSERT_EQ(grab.Height(), client.Height());
    EXPECT_EQ(At(grab, 5, 5), Opaque(clRed));
    EXPECT_EQ(At(grab, 15, 15), Opaque(clBlue));
    // A red bottom-right corner shows that the whole client fill reached the screen.
    EXPECT_EQ(At(grab, client.Width() - 1, client.Height() - 1), Opaque(clRed));
    // A later change reaches the screen as a dirty rectangle of its own.
    HDC dc = GetDC(h);
    HBRUSH green = CreateSolidBrush(clLime);
    // This is drawn through GetDC outside WM_PAINT, and only Settle brings it to the screen.
    FillRect(dc, TRect(50, 50, 150, 70), green);
    DeleteObject(green);
    ReleaseDC(h, dc);
    Settle();
    ASSERT_TRUE(GrabWindowFromScreen(h, &grab));
    EXPECT_EQ(At(grab, 60, 60), Opaque(clLime));
    // The blue square is still there, so the change did not repaint the rest of the window.
    EXPECT_EQ(At(grab, 15, 15), Opaque(clBlue));
    DestroyWindow(h);
  }
}

TEST_F(SdlTest, AShownPopupDoesNotTakeTheKeyboardFocus) {
  HWND form = CreateTop(TRect(50, 50, 450, 350), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND edit = CreateChild(form, TRect(10, 10, 200, 30));
  SetFocus(edit);
  Settle();
  auto* formWin = static_cast<SDL_Window*>(GetHostNativeWindow(form));
  ASSERT_NE(formWin, nullptr);
  // With the dummy driver, SDL keyboard focus is not compared.
  if (x11_) {
    EXPECT_EQ(SDL_GetKeyboardFocus(), formWin);
  }

  HWND popup = Create(WS_POPUP | WS_CLIPCHILDREN, TRect(60, 360, 260, 460), form, WS_EX_TOOLWINDOW);
  // The popup is created hidden, then shown top-most with SWP_NOACTIVATE, so the form keeps both
  // its activation and its focus.
  SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
  Settle();
  auto* popupWin = static_cast<SDL_Window*>(GetHostNativeWindow(popup));
  ASSERT_NE(popupWin, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(popupWin) & SDL_WINDOW_POPUP_MENU);
  EXPECT_TRUE(SDL_GetWindowFlags(popupWin) & SDL_WINDOW_SHOWN);
  EXPECT_NE(SDL_GetKeyboardFocus(), popupWin);
  if (x11_) {
    EXPECT_EQ(SDL_GetKeyboardFocus(), formWin);
  }
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(Count(form, WM_ACTIVATE), 1);  // only its own activation when it was shown
  EXPECT_EQ(Count(edit, WM_KILLFOCUS), 0);
}

TEST_F(SdlTest, PostMessageFromAnotherThreadWakesTheLoop) {
  HWND h = CreateTop(TRect(0, 0, 50, 50));
  Settle();
  std::thread worker([h] { PostMessage(h, WM_USER + 3, 7, 0); });
  MSG m;
  while (true) {
    // This loop ends only when the message posted from the worker arrives, so GetMessage blocked
    // here must be woken by a post from another thread.
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    if (m.message == WM_USER + 3) break;
    DispatchMessage(&m);
  }
  // The join comes after the loop because the post may happen before or after GetMessage starts
  // waiting.
  worker.join();
  EXPECT_EQ(m.wParam, 7u);
}
