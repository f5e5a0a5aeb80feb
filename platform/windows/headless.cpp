// The headless back end: virtual screens, a virtual clock, hosts that keep what is presented
// in memory, input injection and capture to bitmaps and PNG files.
#include "platform/windows/headless.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/graphics/png.h"
#include "platform/graphics/surface.h"
#include "platform/windows/internal.h"

namespace kalvora {

namespace kvwin {
namespace {
class THeadlessBackend;

// Copies srcRect of src to dst at dstAt, clipped to both surfaces.
void CopyRect(TSurface& dst, TPoint dstAt, const TSurface& src, const TRect& srcRect) {
  // The source rectangle is clipped first, and the destination moves by however much was cut from
  // its top-left. That result is clipped to the destination, and the source start moves by what
  // that second cut removed. Example: srcRect (-10,0)-(50,20) on a 40x40 source, copied to (0,0),
  // gives s = (0,0)-(40,20) and d = (10,0). Each row copies 4 bytes per pixel.
  TRect s = srcRect.Intersect(src.BoundsRect());
  if (s.IsEmpty()) return;
  TPoint d = dstAt + (s.TopLeft() - srcRect.TopLeft());
  TRect dr = Bounds(d.X, d.Y, s.Width(), s.Height()).Intersect(dst.BoundsRect());
  if (dr.IsEmpty()) return;
  int sx = s.Left + (dr.Left - d.X), sy = s.Top + (dr.Top - d.Y);
  for (int i = 0; i < dr.Height(); ++i)
    std::memcpy(dst.Row(dr.Top + i) + dr.Left, src.Row(sy + i) + sx, static_cast<size_t>(dr.Width()) * 4);
}

// What the screen shows of one top-level window: a surface as large as its presented part.
class THeadlessHost : public THostWindow {
public:
  // The front surface starts opaque black at the host's size; a negative size becomes zero.
  explicit THeadlessHost(const THostParams& p) : bounds_(p.Bounds), title_(p.Title), topMost_(p.TopMost) {
    front_.SetSize(std::max(bounds_.Width(), 0), std::max(bounds_.Height(), 0));
    front_.Fill(0xFF000000u);
  }
  void SetBounds(const TRect& r) override {
    // A resize copies the old pixels into a new black surface and then back into the resized
    // front_, so the top-left overlap survives. A pure move keeps every pixel.
    if (r.Size() != bounds_.Size()) {
      // The host keeps what fits, as a window surface would until it is presented again.
      TSurface grown(std::max(r.Width(), 0), std::max(r.Height(), 0));
      grown.Fill(0xFF000000u);
      CopyRect(grown, {0, 0}, front_, front_.BoundsRect());
      front_.SetSize(grown.Width(), grown.Height());
      CopyRect(front_, {0, 0}, grown, grown.BoundsRect());
    }
    bounds_ = r;
  }
  void Show(bool show, bool) override { shown_ = show; }
  void SetTitle(const String& t) override { title_ = t; }
  void SetTopMost(bool t) override { topMost_ = t; }
  void Raise() override {}
  void Activate() override {}
  // origin is where the host's area starts within the window buffer. Each dirty rectangle is
  // copied from there, and the part of the caret inside it is inverted, so the caret appears in
  // captures. The present count and the dirty bounds are what Headless::PresentCount and
  // LastPresentBounds read back.
  void Present(const TSurface& buffer, TPoint origin, const TRegion& dirty, const TRect& caret, bool grey) override {
    for (const TRect& r : dirty.Rects()) {
      CopyRect(front_, r.TopLeft(), buffer, r.Offsetted(origin.X, origin.Y));
      TRect c = caret.Intersect(r).Intersect(front_.BoundsRect());
      if (!c.IsEmpty()) InvertRect(front_.Pixels(), front_.Stride(), c, grey);
    }
    ++presents_;
    lastBounds_ = dirty.Bounds();
  }

  // Returns a copy of the front surface and always succeeds.
  bool Grab(TSurface* out) override {
    out->SetSize(front_.Width(), front_.Height());
    CopyRect(*out, {0, 0}, front_, front_.BoundsRect());
    return true;
  }
  void* NativeHandle() const override { return nullptr; }

  const TSurface& Front() const { return front_; }
  const TRect& Bounds() const { return bounds_; }
  bool Shown() const { return shown_; }
  int Presents() const { return presents_; }
  TRect LastBounds() const { return lastBounds_; }

private:
  TRect bounds_;
  String title_;
  bool topMost_;
  bool shown_ = false;
  TSurface front_;
  int presents_ = 0;
  TRect lastBounds_;
};

// Back end with no real display: virtual monitors, a clock that moves only when told to or while
// waiting, an in-memory cursor and clipboard, and counters for beeps and the cursor shape that
// Headless reads.
class THeadlessBackend : public TWindowBackend {
public:
  // By default there is one 1920x1080 monitor whose work area is 40 pixels shorter.
  THeadlessBackend() { SetScreen(1920, 1080); }
  const char* Name() const override { return "headless"; }
  uint64_t Now() override { return now_.load(); }
  void PumpEvents() override {}
  // A pending Wake makes Wait return at once and is consumed. With a non-negative timeout and
  // auto-advance on, the clock jumps by the timeout instead of sleeping, so timers fall due at
  // once. Otherwise Wait blocks until Wake, whatever the timeout.
  void Wait(int64_t timeoutMs) override {
    std::unique_lock<std::mutex> lock(lock_);
    if (woken_) {
      woken_ = false;
      return;
    }
    if (timeoutMs >= 0 && autoAdvance_) {
      // Idle time passes at once on the virtual clock.
      now_ += static_cast<uint64_t>(timeoutMs);
      return;
    }
    cv_.wait(lock, [&] { return woken_; });
    woken_ = false;
  }
  void Wake() override {
    std::lock_guard<std::mutex> lock(lock_);
    woken_ = true;
    cv_.notify_all();
  }
  // Returns a copy taken under the lock, so callers can use it while another thread replaces the
  // list.
  std::vector<TMonitorSpec> Monitors() override {
    std::lock_guard<std::mutex> lock(lock_);
    return monitors_;
  }
  TPoint CursorPos() override { return cursor_; }
  void SetCursorPos(TPoint p) override { cursor_ = p; }
  std::unique_ptr<THostWindow> CreateHost(const THostParams& p) override { return std::make_unique<THeadlessHost>(p); }
  void SetCursorShape(int id) override { shape_ = id; }
  void SetMouseCapture(bool c) override { captured_ = c; }
  bool SetClipboardText(const String& t) override {
    clip_ = t;
    return true;
  }
  // An empty clipboard is reported as a failure rather than as empty text.
  bool GetClipboardText(String* t) override {
    if (clip_.empty()) return false;
    *t = clip_;
    return true;
  }
  void Beep() override { ++beeps_; }
  bool HostDrawsFrames() const override { return false; }
  void Sync() override {}

  // The work area leaves 40 pixels at the bottom but stays at least 1 pixel tall, so even a tiny
  // screen passes SetMonitors' checks.
  void SetScreen(int w, int h) {
    if (w <= 0 || h <= 0) throw EInvalidArgument("a screen needs a positive size");
    SetMonitors({{TRect(0, 0, w, h), TRect(0, 0, w, std::max(h - 40, 1))}});
  }
  // Every monitor is checked before the list is replaced, so an invalid list throws and leaves the
  // old one in place.
  void SetMonitors(const std::vector<TMonitorSpec>& m) {
    if (m.empty()) throw EInvalidArgument("at least one monitor is needed");
    for (const TMonitorSpec& s : m)
      if (s.Bounds.IsEmpty() || !s.Bounds.Contains(s.WorkArea))
        throw EInvalidArgument("a monitor needs a non-empty area holding its work area");
    std::lock_guard<std::mutex> lock(lock_);
    monitors_ = m;
  }
  void Advance(uint64_t ms) { now_ += ms; }
  void SetNow(uint64_t t) { now_ = t; }

  // The clock starts at 10000 ms. It is atomic because Now reads it without taking the lock.
  std::atomic<uint64_t> now_{10000};
  // Wait reads autoAdvance_ and AfterInput reads autoPump_.
  bool autoAdvance_ = true;
  bool autoPump_ = true;
  int shape_ = IDC_ARROW;
  int beeps_ = 0;
  bool captured_ = false;

private:
  std::mutex lock_;
  std::condition_variable cv_;
  bool woken_ = false;
  std::vector<TMonitorSpec> monitors_;
  TPoint cursor_;
  String clip_;
};

// Every Headless entry point goes through here, so using one with another back end throws instead
// of casting to the wrong type.
THeadlessBackend& HB() {
  auto* b = dynamic_cast<THeadlessBackend*>(&BE());
  if (!b) throw EInvalidOperation("the headless back end is not in use");
  return *b;
}

// Resolves any window, child or top-level, to its top-level window's headless host. It gives null
// for an invalid handle, for a top-level window without Top data, or for a host of another type.
THeadlessHost* HostOf(HWND hwnd) {
  TWnd* w = FromHandle(hwnd);
  if (!w) return nullptr;
  TWnd* top = TopOf(w);
  return top->Top ? dynamic_cast<THeadlessHost*>(top->Top->Host.get()) : nullptr;
}

// With auto-pump on, each injected event has been fully handled by the time the call returns.
void AfterInput() {
  if (HB().autoPump_) ProcessPendingMessages();
}

struct TKeyOfChar {
  WORD Vk = 0;
  bool Shift = false;
};

// Maps a character to its key on a US layout and whether Shift is needed; letters use their
// upper-case code. Example: '?' gives VK_OEM_2 with Shift, and '%' gives '5' with Shift. Anything
// else returns Vk 0, which TypeText sends as text alone.
TKeyOfChar KeyForChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return {static_cast<WORD>(c - 32), false};
  if (c >= 'A' && c <= 'Z') return {static_cast<WORD>(c), true};
  if (c >= '0' && c <= '9') return {static_cast<WORD>(c), false};
  if (c == ' ') return {VK_SPACE, false};
  static const char shiftedDigits[] = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (static_cast<char32_t>(shiftedDigits[i]) == c) return {static_cast<WORD>('0' + i), true};
  struct P { WORD vk; char plain, shifted; };
  static const P oem[] = {{VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                          {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                          {VK_OEM_3, '`', '~'}, {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'},
                          {VK_OEM_6, ']', '}'}, {VK_OEM_7, '\'', '"'}};
  for (const P& p : oem) {
    if (static_cast<char32_t>(p.plain) == c) return {p.vk, false};
    if (static_cast<char32_t>(p.shifted) == c) return {p.vk, true};
  }
  return {};
}
}  // namespace

std::unique_ptr<TWindowBackend> CreateHeadlessBackend() { return std::make_unique<THeadlessBackend>(); }
}  // namespace kvwin

using namespace kvwin;

void Headless::SetScreenSize(int width, int height) { HB().SetScreen(width, height); }
void Headless::SetScreens(const std::vector<TMonitorSpec>& monitors) { HB().SetMonitors(monitors); }
uint64_t Headless::Now() { return HB().Now(); }

// The target is fixed first, then the clock steps to each due time in order, so every timer runs
// with Now equal to its own due time. Messages are pumped before the loop, at each stop and at the
// end. Example: with timers at +5 and +12, AdvanceTime(10) stops at +5, pumps, then ends at +10,
// and the +12 timer stays pending.
void Headless::AdvanceTime(uint64_t ms) {
  RequireUIThread("Headless::AdvanceTime");
  THeadlessBackend& b = HB();
  uint64_t target = b.Now() + ms;
  ProcessPendingMessages();
  // Stop at every due time on the way so each timer runs at its own moment.
  while (true) {
    uint64_t due;
    // The loop ends when no timer is due or the next one falls after the target.
    if (!NextDueTime(&due, b.Now()) || due > target) break;
    b.SetNow(due);
    ProcessPendingMessages();
  }
  // The clock moves only forward here, even if a timer step has already passed the target.
  if (b.Now() < target) b.SetNow(target);
  ProcessPendingMessages();
}

void Headless::SetAutoAdvance(bool on) { HB().autoAdvance_ = on; }

// HB() is called only for its check that the headless back end is in use. fn is queued as a system
// timer with the given delay.
void Headless::Schedule(uint64_t delayMs, std::function<void()> fn) {
  RequireUIThread("Headless::Schedule");
  HB();
  if (!fn) throw EInvalidArgument("Headless::Schedule: nothing to run");
  AddSystemTimer(delayMs, std::move(fn));
}

void Headless::SetAutoPump(bool on) { HB().autoPump_ = on; }

// The virtual cursor moves first, so code that reads the cursor position while handling the event
// sees the new point.
void Headless::MouseMove(int x, int y) {
  RequireUIThread("Headless::MouseMove");
  HB().SetCursorPos({x, y});
  TBackendEvents::MouseMove({x, y});
  AfterInput();
}

void Headless::MouseDown(WORD vk, int x, int y) {
  RequireUIThread("Headless::MouseDown");
  HB().SetCursorPos({x, y});
  TBackendEvents::MouseButton(vk, true, {x, y});
  AfterInput();
}

void Headless::MouseUp(WORD vk, int x, int y) {
  RequireUIThread("Headless::MouseUp");
  HB().SetCursorPos({x, y});
  TBackendEvents::MouseButton(vk, false, {x, y});
  AfterInput();
}

// A press and a release at the same point, each pumped on its own when auto-pump is on.
void Headless::Click(int x, int y, WORD vk) {
  MouseDown(vk, x, y);
  MouseUp(vk, x, y);
}

// The clock does not advance between the two clicks.
void Headless::DoubleClick(int x, int y, WORD vk) {
  Click(x, y, vk);
  Click(x, y, vk);
}

// The wheel event goes to the current virtual cursor position, so a MouseMove beforehand decides
// where it lands.
void Headless::Wheel(int delta, bool horizontal) {
  RequireUIThread("Headless::Wheel");
  TBackendEvents::MouseWheel(delta, horizontal, HB().CursorPos());
  AfterInput();
}

void Headless::KeyDown(WORD vk, const String& text) {
  RequireUIThread("Headless::KeyDown");
  HB();
  // A key that GetAsyncKeyState reports as already down is sent as a repeat.
  bool repeat = (GetAsyncKeyState(vk) & 0x8000) != 0;
  TBackendEvents::Key(vk, true, repeat, 0, false, text, false);
  AfterInput();
}

void Headless::KeyUp(WORD vk) {
  RequireUIThread("Headless::KeyUp");
  HB();
  TBackendEvents::Key(vk, false, false, 0, false, String(), false);
  AfterInput();
}

void Headless::DeactivateApp() {
  RequireUIThread("Headless::DeactivateApp");
  HB();
  TBackendEvents::AppDeactivated();
  AfterInput();
}

void Headless::ActivateApp(HWND window) {
  RequireUIThread("Headless::ActivateApp");
  HB();
  TBackendEvents::HostActivated(window);
  AfterInput();
}

void Headless::KeyPress(WORD vk, const String& text) {
  KeyDown(vk, text);
  KeyUp(vk);
}

void Headless::Char(const String& text) {
  RequireUIThread("Headless::Char");
  HB();
  TBackendEvents::Text(text);
  AfterInput();
}

void Headless::Compose(const String& text, int cursor) {
  RequireUIThread("Headless::Compose");
  HB();
  // A negative cursor puts the caret after the whole composition, counted in characters rather
  // than bytes.
  TBackendEvents::Composition(text, cursor < 0 ? static_cast<int>(utf8::Length(text)) : cursor);
  AfterInput();
}

// Each UTF-8 character becomes one key press, wrapped in Shift down and up when it needs Shift and
// Shift is not already held. Characters with no key are sent as text alone.
void Headless::TypeText(const String& text) {
  for (size_t o = 0; o < text.size(); o += utf8::CharBytes(text, o)) {
    char32_t c = utf8::Decode(text, o);
    String one = utf8::Encode(c);
    TKeyOfChar k = KeyForChar(c);
    if (!k.Vk) {
      Char(one);
      continue;
    }
    bool shiftHeld = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    if (k.Shift && !shiftHeld) KeyDown(VK_SHIFT);
    KeyPress(k.Vk, one);
    if (k.Shift && !shiftHeld) KeyUp(VK_SHIFT);
  }
}

bool Headless::CaptureWindow(HWND hwnd, TSurface* out, bool clientOnly) {
  RequireUIThread("Headless::CaptureWindow");
  HB();
  if (!out) return false;
  // Pending drawing is presented first, so the capture shows the latest painting.
  PresentAll();
  TWnd* w = FromHandle(hwnd);
  THeadlessHost* host = HostOf(hwnd);
  if (!w || !host || !host->Shown()) return false;
  TWnd* top = TopOf(w);
  // The area in top-level coordinates is shifted by HostArea into host-surface coordinates. Parts
  // outside the host's surface stay black.
  TRect area = clientOnly ? ClientRectInTop(w) : WindowRectInTop(w);
  TRect inHost = area.Offsetted(-top->Top->HostArea.Left, -top->Top->HostArea.Top);
  out->SetSize(area.Width(), area.Height());
  out->Fill(0xFF000000u);
  CopyRect(*out, {0, 0}, host->Front(), inHost);
  return true;
}

bool Headless::CaptureScreen(TSurface* out) {
  RequireUIThread("Headless::CaptureScreen");
  THeadlessBackend& b = HB();
  if (!out) return false;
  PresentAll();
  // Only the first monitor is captured. Windows are drawn from the back of the z-order list to the
  // front, so front windows cover the ones behind them.
  TRect screen = b.Monitors().front().Bounds;
  out->SetSize(screen.Width(), screen.Height());
  out->Fill(0xFF000000u);
  auto& tops = Sys().TopLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    TWnd* t = *it;
    if (!t->Top) continue;
    auto* host = dynamic_cast<THeadlessHost*>(t->Top->Host.get());
    if (!host || !host->Shown()) continue;
    TPoint at = host->Bounds().TopLeft() - screen.TopLeft();
    CopyRect(*out, at, host->Front(), host->Front().BoundsRect());
  }
  return true;
}

// An empty surface, or any failure to open, write or close the file, gives false.
bool Headless::SavePNG(const TSurface& surface, const String& path) {
  if (surface.IsEmpty()) return false;
  std::vector<uint8_t> bytes = EncodePng(surface, true, false);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked as well, since buffered data can still fail to be written at that point.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

int Headless::CursorShape() { return HB().shape_; }
int Headless::BeepCount() { return HB().beeps_; }
bool Headless::MouseCaptured() { return HB().captured_; }

// A window without a headless host reports zero.
int Headless::PresentCount(HWND window) {
  THeadlessHost* h = HostOf(window);
  return h ? h->Presents() : 0;
}

TRect Headless::LastPresentBounds(HWND window) {
  THeadlessHost* h = HostOf(window);
  return h ? h->LastBounds() : TRect();
}

}  // namespace kalvora
