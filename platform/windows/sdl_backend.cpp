// The SDL2 back end: real windows presenting through their window surfaces, pop-ups that
// never keep the keyboard focus, and the host's input, cursors, clipboard and wake-ups.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/surface.h"
#include "platform/windows/internal.h"
#include "platform/windows/sdl_x11.h"

namespace kalvora {

namespace kvwin {
namespace {
class TSdlBackend;

// Maps an SDL key to a Windows virtual-key code and sets *extended for the keys that get the
// extended flag: right Ctrl and Alt, both GUI keys, Apps, keypad Enter and divide, and the arrow
// and editing cluster. A return of 0 means the key has no mapping, and Handle then drops the
// event.
WORD VkFromKey(const SDL_Keysym& k, bool* extended) {
  *extended = false;
  SDL_Keycode c = k.sym;
  // SDL letter keycodes are the lowercase ASCII letters in order, and letter virtual keys are the
  // uppercase ones. For example SDLK_c gives 'A' + 2 = 'C'.
  if (c >= SDLK_a && c <= SDLK_z) return static_cast<WORD>('A' + (c - SDLK_a));
  if (c >= SDLK_0 && c <= SDLK_9) return static_cast<WORD>('0' + (c - SDLK_0));
  // Both F1 to F12 ranges are contiguous, so SDLK_F5 gives VK_F1 + 4.
  if (c >= SDLK_F1 && c <= SDLK_F12) return static_cast<WORD>(VK_F1 + (c - SDLK_F1));
  switch (c) {
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_APPLICATION: *extended = true; return VK_APPS;
    case SDLK_LSHIFT: return VK_SHIFT;
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: return VK_CONTROL;
    case SDLK_RCTRL: *extended = true; return VK_CONTROL;
    case SDLK_LALT: return VK_MENU;
    case SDLK_RALT: *extended = true; return VK_MENU;
    case SDLK_LGUI: *extended = true; return VK_LWIN;
    case SDLK_RGUI: *extended = true; return VK_RWIN;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_ENTER: *extended = true; return VK_RETURN;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: *extended = true; return VK_DIVIDE;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    default: break;
  }
  *extended = true;
  // Every key in this switch is extended, so the flag is set just before it and cleared again for
  // the fallbacks below.
  switch (c) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: break;
  }
  *extended = false;
  // SDLK_KP_1 to SDLK_KP_9 are contiguous, but SDLK_KP_0 comes after SDLK_KP_9, so it is matched
  // on its own.
  if (c >= SDLK_KP_1 && c <= SDLK_KP_9) return static_cast<WORD>(VK_NUMPAD1 + (c - SDLK_KP_1));
  if (c == SDLK_KP_0) return VK_NUMPAD0;
  // Letters of other layouts arrive through their scan code's place on a US keyboard.
  SDL_Scancode sc = k.scancode;
  // For example a key at SDL_SCANCODE_D whose keycode is not a Latin letter still gives 'A' + 3 =
  // 'D'.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<WORD>('A' + (sc - SDL_SCANCODE_A));
  return 0;
}

// Buttons beyond X2 return 0, and Handle drops their events.
WORD VkFromButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return VK_MBUTTON;
    case SDL_BUTTON_X1: return VK_XBUTTON1;
    case SDL_BUTTON_X2: return VK_XBUTTON2;
    default: return 0;
  }
}

// IDC_SIZE and IDC_SIZEALL share one shape, and every id not listed, including the arrow, falls
// back to the arrow.
SDL_SystemCursor SdlCursor(int id) {
  switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZE:
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// One SDL window presents one window (hwnd_). It registers with the backend when created and
// unregisters when destroyed, so SDL events can be routed to it by window id.
class TSdlHost : public THostWindow {
public:
  TSdlHost(TSdlBackend* backend, const THostParams& p);
  ~TSdlHost() override;
  void SetBounds(const TRect& r) override {
    if (!win_) return;
    // Only the parts that changed are sent to SDL. The size is kept at least 1 for SDL, while
    // bounds_ keeps the requested rectangle.
    if (r.TopLeft() != bounds_.TopLeft()) SDL_SetWindowPosition(win_, r.Left, r.Top);
    if (r.Size() != bounds_.Size()) SDL_SetWindowSize(win_, std::max(r.Width(), 1), std::max(r.Height(), 1));
    bounds_ = r;
  }
  void Show(bool show, bool activate) override;
  void SetTitle(const String& t) override {
    if (win_) SDL_SetWindowTitle(win_, t.c_str());
  }
  void SetTopMost(bool t) override {
    if (win_) SDL_SetWindowAlwaysOnTop(win_, t ? SDL_TRUE : SDL_FALSE);
  }
  // Raise does nothing here; Activate and Show raise the window instead.
  void Raise() override {}
  void Activate() override {
    // Pop-ups never take the keyboard, in line with TakeFocusOnPress.
    if (!win_ || popup_) return;
    SDL_RaiseWindow(win_);
    // Without a window manager nobody hands out the focus on request: take it.
    if (SDL_GetWindowFlags(win_) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(win_);
  }
  void Present(const TSurface& buffer, TPoint origin, const TRegion& dirty, const TRect& caret, bool grey) override;
  bool Grab(TSurface* out) override;
  void* NativeHandle() const override { return win_; }

  // The host's idea of where the window is, kept in step with the window manager's moves.
  void NoteMoved(TPoint p) { bounds_ = Bounds(p.X, p.Y, bounds_.Width(), bounds_.Height()); }
  // The position is kept, and only the size taken from a resize event changes.
  void NoteResized(TSize s) { bounds_ = Bounds(bounds_.Left, bounds_.Top, s.cx, s.cy); }
  void HandFocusToOwner();

  SDL_Window* Window() const { return win_; }
  HWND Hwnd() const { return hwnd_; }
  HWND Owner() const { return owner_; }
  bool Popup() const { return popup_; }
  TRect HostBounds() const { return bounds_; }

private:
  // This pointer is not owned, and the backend has to outlive every host it creates.
  TSdlBackend* backend_;
  SDL_Window* win_ = nullptr;
  HWND hwnd_;
  // Handle of the owner window; HandFocusToOwner resolves it through the backend.
  HWND owner_;
  bool popup_;
  // Screen rectangle as last set or as reported by window events.
  TRect bounds_;
};

// Holds the SDL video and event subsystems for its lifetime. It turns SDL events into
// TBackendEvents calls with screen coordinates, and it routes window events through a map from SDL
// window id to host.
class TSdlBackend : public TWindowBackend {
public:
  TSdlBackend() {
    // These hints are set before the subsystems start: a software window surface, clicks that
    // activate a window are delivered too, no minimizing on focus loss, and no SDL signal
    // handlers.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw EOutOfResources(String("cannot start the desktop back end: ") + SDL_GetError());
    // A private event type whose only use is Wake.
    wakeEvent_ = SDL_RegisterEvents(1);
    // Text input stays on for the backend's whole life, so typing produces SDL_TEXTINPUT events.
    SDL_StartTextInput();
    ReadMonitors();
  }
  ~TSdlBackend() override {
    // Cursors are freed before the video subsystem quits.
    for (auto& c : cursors_)
      if (c.second) SDL_FreeCursor(c.second);
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  const char* Name() const override { return "sdl"; }
  uint64_t Now() override { return SDL_GetTicks64(); }

  // The whole queue is drained before focus loss is judged. That way a focus move between two of
  // our own windows within one batch is not reported as the program losing activation.
  void PumpEvents() override {
    SDL_Event e;
    bool focusLost = false;
    while (SDL_PollEvent(&e)) Handle(e, &focusLost);
    if (focusLost) {
      // Focus moved between our own windows (a pop-up showing) or left the program.
      SDL_Window* f = SDL_GetKeyboardFocus();
      if (!f || !HostOfWindow(f)) TBackendEvents::AppDeactivated();
    }
  }

  void Wait(int64_t timeoutMs) override {
    if (timeoutMs == 0) return;
    // A negative timeout waits without limit (-1). A positive one is capped at 2^30 ms to fit an
    // int, so 5,000,000,000 becomes 1,073,741,824.
    int t = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, 1 << 30));
    // Passing no event pointer waits without removing the event, and the next PumpEvents reads it.
    SDL_WaitEventTimeout(nullptr, t);
  }

  // wakePending_ is set here and cleared when Handle dequeues the event. Any number of Wake calls
  // before the next pump therefore push one event in all.
  void Wake() override {
    // One pending wake-up event is enough.
    if (wakePending_.exchange(true)) return;
    SDL_Event e;
    // The event is zeroed so that every field other than the type is defined.
    std::memset(&e, 0, sizeof e);
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

  // Returns a copy of the list ReadMonitors last built.
  std::vector<TMonitorSpec> Monitors() override { return monitors_; }
  TPoint CursorPos() override {
    int x = 0, y = 0;
    // Global state gives screen coordinates rather than coordinates relative to a window.
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
  }
  void SetCursorPos(TPoint p) override { SDL_WarpMouseGlobal(p.X, p.Y); }
  std::unique_ptr<THostWindow> CreateHost(const THostParams& p) override { return std::make_unique<TSdlHost>(this, p); }

  // Id 0 hides the pointer. Other ids are cached, each created once. A creation that failed stays
  // null in the cache and is tried again on the next call.
  void SetCursorShape(int id) override {
    if (id == 0) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Cursor*& c = cursors_[id];
    if (!c) c = SDL_CreateSystemCursor(SdlCursor(id));
    if (c) SDL_SetCursor(c);
  }
  void SetMouseCapture(bool capture) override { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }
  bool SetClipboardText(const String& t) override { return SDL_SetClipboardText(t.c_str()) == 0; }
  // Returns false when the clipboard holds no text, when fetching it fails, or when it is empty.
  // SDL's copy is freed after being copied into *t.
  bool GetClipboardText(String* t) override {
    if (!SDL_HasClipboardText()) return false;
    char* s = SDL_GetClipboardText();
    if (!s) return false;
    *t = s;
    SDL_free(s);
    return !t->empty();
  }
  void Beep() override {}
  void SetTextInputRect(const TRect& r) override {
    // Passes SDL the area that text input uses, for placing the input method's windows.
    SDL_Rect rect{r.Left, r.Top, r.Width(), r.Height()};
    SDL_SetTextInputRect(&rect);
  }
  bool HostDrawsFrames() const override { return true; }
  // Flushes the X connection through whichever registered host the map yields first that runs on
  // X11. With no such host it does nothing.
  void Sync() override {
    for (auto& h : hosts_)
      if (X11Available(h.second->Window())) {
        X11Sync(h.second->Window());
        return;
      }
  }

  // Keyed by SDL window id, so the host's window has to exist already; the constructor registers
  // only after creating it.
  void Register(TSdlHost* h) { hosts_[SDL_GetWindowID(h->Window())] = h; }
  // Searches by pointer rather than by id.
  void Unregister(TSdlHost* h) {
    for (auto it = hosts_.begin(); it != hosts_.end(); ++it)
      if (it->second == h) {
        hosts_.erase(it);
        return;
      }
  }
  TSdlHost* HostOfId(Uint32 id) {
    auto it = hosts_.find(id);
    return it == hosts_.end() ? nullptr : it->second;
  }
  TSdlHost* HostOfWindow(SDL_Window* w) { return w ? HostOfId(SDL_GetWindowID(w)) : nullptr; }
  // A press in a window that has lost the keyboard (a pop-up that closed took it along, and
  // without a window manager nobody hands it back) takes it again. Pop-ups never take it.
  void TakeFocusOnPress(Uint32 WindowId) {
    SDL_Window* w = SDL_GetWindowFromID(WindowId);
    TSdlHost* h = HostOfId(WindowId);
    if (!w || !h || h->Popup()) return;
    const Uint32 flags = SDL_GetWindowFlags(w);
    if ((flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_INPUT_FOCUS)) SDL_SetWindowInputFocus(w);
  }
  TSdlHost* HostOfHwnd(HWND h) {
    for (auto& p : hosts_)
      if (p.second->Hwnd() == h) return p.second;
    return nullptr;
  }

private:
  // Reads each display's full and usable bounds. The usable area falls back to the full one when
  // it can't be read, or when it is empty once clipped to the display. With no displays a single
  // 1024×768 monitor is assumed.
  void ReadMonitors() {
    monitors_.clear();
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect b, u;
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
      TRect bounds = Bounds(b.x, b.y, b.w, b.h);
      TRect work = Bounds(u.x, u.y, u.w, u.h).Intersect(bounds);
      monitors_.push_back({bounds, work.IsEmpty() ? bounds : work});
    }
    if (monitors_.empty()) monitors_.push_back({TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 768)});
  }

  // SDL reports positions relative to the window, so the window's screen position is added. An
  // event whose window id has no host falls back to the global cursor position.
  TPoint ScreenPoint(Uint32 windowId, int x, int y) {
    TSdlHost* h = HostOfId(windowId);
    if (!h) return CursorPos();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(h->Window(), &wx, &wy);
    return {wx + x, wy + y};
  }

  void Handle(const SDL_Event& e, bool* focusLost) {
    // The wake type is registered at run time and so can't be a switch case; it is checked first.
    if (e.type == wakeEvent_) {
      wakePending_ = false;
      return;
    }
    switch (e.type) {
      case SDL_MOUSEMOTION:
        TBackendEvents::MouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Focus is taken before the press is delivered, so the window holds the keyboard while the
        // press is handled.
        if (e.type == SDL_MOUSEBUTTONDOWN) TakeFocusOnPress(e.button.windowID);
        if (WORD vk = VkFromButton(e.button.button))
          TBackendEvents::MouseButton(vk, e.type == SDL_MOUSEBUTTONDOWN, ScreenPoint(e.button.windowID, e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        // Flipped wheels are negated, and one notch becomes WHEEL_DELTA. Example: preciseY 0.5
        // gives lround(0.5 * 120) = 60. The position comes from the cursor, not from the event.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        int dy = static_cast<int>(std::lround(e.wheel.preciseY * WHEEL_DELTA * sign));
        int dx = static_cast<int>(std::lround(e.wheel.preciseX * WHEEL_DELTA * sign));
        TPoint p = CursorPos();
        // Vertical and horizontal movement are reported separately, and zero amounts are skipped.
        if (dy) TBackendEvents::MouseWheel(dy, false, p);
        if (dx) TBackendEvents::MouseWheel(dx, true, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool ext;
        WORD vk = VkFromKey(e.key.keysym, &ext);
        if (!vk) break;
        String text;
        if (e.type == SDL_KEYDOWN) {
          // The text a key types follows it as the next event.
          SDL_Event next;
          // Only the event at the head of the queue is peeked. It is removed only if it is text
          // input, so that text travels with its key-down instead of arriving later through Text.
          if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            text = next.text.text;
          }
        }
        // The SDL scancode is cut to its low byte for the scan code field.
        TBackendEvents::Key(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0, static_cast<WORD>(e.key.keysym.scancode & 0xFF),
                            ext, text, true);
        break;
      }
      // Reached by text that no key-down took above, such as a committed composition: the
      // composition is cleared first, then the text is delivered.
      case SDL_TEXTINPUT:
        TBackendEvents::Composition({}, 0);  // committed
        TBackendEvents::Text(e.text.text);
        break;
      case SDL_TEXTEDITING: TBackendEvents::Composition(e.edit.text, e.edit.start); break;
      case SDL_WINDOWEVENT: HandleWindow(e.window, focusLost); break;
      // Any display event rebuilds the whole monitor list.
      case SDL_DISPLAYEVENT: ReadMonitors(); break;
      default: break;
    }
  }

  // Events for windows without a registered host are ignored.
  void HandleWindow(const SDL_WindowEvent& e, bool* focusLost) {
    TSdlHost* h = HostOfId(e.windowID);
    if (!h) return;
    HWND hwnd = h->Hwnd();
    switch (e.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        // Exposure always covers the whole window, sized from the host's last known bounds.
        TBackendEvents::HostExposed(hwnd, TRect(0, 0, h->HostBounds().Width(), h->HostBounds().Height()));
        break;
      case SDL_WINDOWEVENT_MOVED:
        // bounds_ is updated before the move is reported, so anything asking the host during the
        // report sees the new position.
        h->NoteMoved({e.data1, e.data2});
        TBackendEvents::HostMoved(hwnd, {e.data1, e.data2});
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        h->NoteResized({e.data1, e.data2});
        TBackendEvents::HostResized(hwnd, {e.data1, e.data2});
        // A new window surface: everything is presented again.
        if (HostOfId(e.windowID))
          TBackendEvents::HostExposed(hwnd, TRect(0, 0, e.data1, e.data2));
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (h->Popup()) h->HandFocusToOwner();
        else TBackendEvents::HostActivated(hwnd);
        break;
      // Only recorded here; PumpEvents decides after the batch whether the program lost
      // activation.
      case SDL_WINDOWEVENT_FOCUS_LOST: *focusLost = true; break;
      // Only forwarded, so the window is not destroyed here.
      case SDL_WINDOWEVENT_CLOSE: TBackendEvents::HostCloseRequested(hwnd); break;
      case SDL_WINDOWEVENT_LEAVE:
        // The pointer left our window: tell the windows where it is now.
        TBackendEvents::MouseMove(CursorPos());
        break;
      default: break;
    }
  }

  Uint32 wakeEvent_ = 0;
  // Atomic because Wake and Handle both touch it.
  std::atomic<bool> wakePending_{false};
  std::vector<TMonitorSpec> monitors_;
  std::unordered_map<Uint32, TSdlHost*> hosts_;
  std::unordered_map<int, SDL_Cursor*> cursors_;
};

TSdlHost::TSdlHost(TSdlBackend* backend, const THostParams& p)
    : backend_(backend), hwnd_(p.Window), owner_(p.Owner), popup_(p.Popup), bounds_(p.Bounds) {
  // Windows start hidden and are shown through Show. Pop-ups are borderless, left off the taskbar
  // and never resizable.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (p.Popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
  else if (!p.Decorated) flags |= SDL_WINDOW_BORDERLESS;
  if (p.ToolWindow) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (p.TopMost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (p.Resizable && !p.Popup) flags |= SDL_WINDOW_RESIZABLE;
  // Width and height are kept at least 1 for SDL.
  win_ = SDL_CreateWindow(p.Title.c_str(), p.Bounds.Left, p.Bounds.Top, std::max(p.Bounds.Width(), 1),
                          std::max(p.Bounds.Height(), 1), flags);
  if (!win_) throw EOutOfResources(String("cannot create a window: ") + SDL_GetError());
  // Registered only once the window exists, since Register reads its id.
  backend_->Register(this);
}

TSdlHost::~TSdlHost() {
  // Unregistered before the window is destroyed, so no lookup finds a host whose window is gone.
  backend_->Unregister(this);
  if (win_) SDL_DestroyWindow(win_);
}

void TSdlHost::HandFocusToOwner() {
  // Focus goes to the owner only when the owner has a host and is shown; otherwise nothing
  // changes.
  TSdlHost* o = owner_ ? backend_->HostOfHwnd(owner_) : nullptr;
  if (o && o->Window() && (SDL_GetWindowFlags(o->Window()) & SDL_WINDOW_SHOWN)) SDL_SetWindowInputFocus(o->Window());
}

void TSdlHost::Show(bool show, bool activate) {
  if (!win_) return;
  if (!show) {
    // Hiding ignores activate.
    SDL_HideWindow(win_);
    return;
  }
  SDL_ShowWindow(win_);
  if (popup_) {
    // A bare X server gives the focus to a window as it appears; the owner keeps it.
    HandFocusToOwner();
  } else if (activate) {
    SDL_RaiseWindow(win_);
  }
}

// The flag is set before any check, so the variable is read at most once per process. The value
// must be a whole decimal number from 0 to 1023; "7x" is rejected because end stops at 'x'.
void ReportFirstFrame() {
  // KV_FIRST_FRAME_FD=n: one byte to descriptor n once the first frame has reached the screen,
  // then the descriptor is closed (start-up measurements wait for it).
  static bool reported = false;
  if (reported) return;
  reported = true;
  const char* fd = getenv("KV_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  char* end = nullptr;
  const long n = std::strtol(fd, &end, 10);
  if (*end || n < 0 || n > 1023) return;
  const char byte = 1;
  if (write(static_cast<int>(n), &byte, 1) < 0) {
  }
  close(static_cast<int>(n));
}

// Copies the dirty part of buffer, offset by origin, into the window surface and updates just
// those areas on screen. The caret is inverted in the surface only, so buffer is left as it was.
void TSdlHost::Present(const TSurface& buffer, TPoint origin, const TRegion& dirty, const TRect& caret, bool grey) {
  SDL_Surface* s = SDL_GetWindowSurface(win_);
  if (!s) return;
  // When the surface uses the same 32-bit XRGB layout as the buffer, rows are copied as they are;
  // otherwise SDL converts them from ARGB8888.
  bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000 && s->format->Gmask == 0x0000FF00 &&
                s->format->Bmask == 0x000000FF;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  TRect surfaceRect(0, 0, s->w, s->h);
  std::vector<SDL_Rect> rects;
  rects.reserve(dirty.Rects().size());
  for (const TRect& d : dirty.Rects()) {
    // Each dirty rectangle is clipped to the surface, moved into buffer space, clipped to the
    // buffer, and moved back. Example: origin (100,50), dirty (0,0,200,100), a 250×120 buffer: src
    // is (100,50,250,120), so r is (0,0,150,70).
    TRect r = d.Intersect(surfaceRect);
    TRect src = r.Offsetted(origin.X, origin.Y).Intersect(buffer.BoundsRect());
    r = src.Offsetted(-origin.X, -origin.Y);
    if (r.IsEmpty()) continue;
    auto* dstBase = static_cast<uint8_t*>(s->pixels);
    if (direct) {
      for (int y = r.Top; y < r.Bottom; ++y)
        std::memcpy(dstBase + static_cast<ptrdiff_t>(y) * s->pitch + r.Left * 4, buffer.Row(y + origin.Y) + r.Left + origin.X,
                    static_cast<size_t>(r.Width()) * 4);
    } else {
      SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, buffer.Row(r.Top + origin.Y) + r.Left + origin.X,
                        buffer.Stride() * 4, s->format->format,
                        dstBase + static_cast<ptrdiff_t>(r.Top) * s->pitch + r.Left * s->format->BytesPerPixel, s->pitch);
    }
    TRect c = caret.Intersect(r);
    // Inverting the caret needs 4-byte pixels, so on other surfaces it is not drawn.
    if (!c.IsEmpty() && s->format->BytesPerPixel == 4) InvertRect(static_cast<uint32_t*>(s->pixels), s->pitch / 4, c, grey);
    rects.push_back({r.Left, r.Top, r.Width(), r.Height()});
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (rects.empty()) return;
  // Past 16 rectangles, a single update of the dirty region's bounds clipped to the surface
  // replaces them.
  if (rects.size() > 16) {
    // Many small pieces cost more as separate updates than one covering rectangle.
    TRect b = dirty.Bounds().Intersect(surfaceRect);
    rects.assign(1, {b.Left, b.Top, b.Width(), b.Height()});
  }
  SDL_UpdateWindowSurfaceRects(win_, rects.data(), static_cast<int>(rects.size()));
  ReportFirstFrame();
}

// On X11 the image is read back from the server; otherwise from the window surface, which must
// have 4-byte pixels.
bool TSdlHost::Grab(TSurface* out) {
  if (!win_) return false;
  if (X11Available(win_)) return X11GrabWindow(win_, out);
  // Other video drivers (the dummy one): the window surface is what the screen holds.
  SDL_Surface* s = SDL_GetWindowSurface(win_);
  if (!s || s->format->BytesPerPixel != 4) return false;
  out->SetSize(s->w, s->h);
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    uint32_t* dst = out->Row(y);
    // The low 24 bits are copied and alpha is forced to opaque.
    for (int x = 0; x < s->w; ++x) dst[x] = 0xFF000000u | (src[x] & 0x00FFFFFFu);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}
}  // namespace

std::unique_ptr<TWindowBackend> CreateSdlBackend() { return std::make_unique<TSdlBackend>(); }
}  // namespace kvwin

}  // namespace kalvora
