/*
 * Runs the application's message loop and the services around it: message hooks, exception
 * reporting, deferred freeing, pointer tracking, hints and hidden utility windows. ProcessMessage
 * takes one message and, for pointer messages, first updates the control under the pointer; then
 * it offers the message to the hooks and OnMessage, cancels hints on presses and keys, routes keys
 * to controls as CN_ messages, and otherwise translates and dispatches it. After each message it
 * frees cached device contexts and released components. BusyStack is shared by TBusyScope and
 * FreeReleased: a released component waits while any busy component depends on it. EnsurePump
 * installs ProcessMessages once as the window layer's pump, and the hint timer runs on the
 * application's hidden window.
 */
#include "platform/controls/application.h"

#include <cstdio>

#include "platform/controls/actions.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/forms.h"
#include "platform/controls/hints.h"
#include "platform/controls/internal.h"
#include "platform/controls/screen.h"
#include "platform/controls/thread.h"
#include "platform/graphics/fontenum.h"
#include "platform/streaming/formreader.h"
#include "platform/windows/backend.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TApplication) {}

// Lives for the whole program, as the windows it serves do.
TApplication* Application = new TApplication(nullptr);

namespace {
// Timer id on the application's hidden window; WndProc treats a WM_TIMER with this WParam as the
// hint timer.
constexpr UINT_PTR kHintTimer = 1;

// Components whose handlers the framework runs at this moment, innermost last.
std::vector<TComponent*>& BusyStack() {
  // A function-local static, so the stack exists on first use whatever order globals are
  // initialised in; TBusyScope pushes and pops it.
  static std::vector<TComponent*> stack;
  return stack;
}

// True when freeing Pending would free (or pull the parent from under) Busy.
bool DependsOn(TComponent* Busy, TComponent* Pending) {
  // Walks the owner and parent chains up from Busy. Example: Busy is a button on a panel owned by
  // a form; Pending is that form, so the owner chain reaches it and the result is true.
  std::vector<TComponent*> todo{Busy};
  while (!todo.empty()) {
    TComponent* c = todo.back();
    todo.pop_back();
    if (!c) continue;
    if (c == Pending) return true;
    todo.push_back(c->Owner());
    if (auto* ctl = dynamic_cast<TControl*>(c)) todo.push_back(ctl->Parent());
  }
  return false;
}

// Non-client pointer messages count too, so a pointer over a window frame also updates the control
// under it.
bool IsMouseMessage(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_NCMOUSEMOVE || (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK); }
// Button downs and double clicks, client and non-client; IsHintMsg cancels the hint on any of
// them.
bool IsPress(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
         m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
         m == WM_NCMBUTTONDOWN;
}

// The pump the window layer runs for injected input: the application's own loop.
void EnsurePump() {
  // Every entry point calls this, so whichever runs first installs the pump and later calls return
  // at once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetMessagePump([] { Application->ProcessMessages(); });
}

// "Save|Saves the file" gives "Save"; without a bar the whole text is returned.
String ShortHint(const String& hint) {
  size_t bar = hint.find('|');
  return bar == String::npos ? hint : hint.substr(0, bar);
}
// "Save|Saves the file" gives "Saves the file"; without a bar the whole text is returned.
String LongHint(const String& hint) {
  size_t bar = hint.find('|');
  return bar == String::npos ? hint : hint.substr(bar + 1);
}

// The control whose hint shows for Control: the nearest one up the parents with ShowHint.
TControl* HintControlOf(TControl* Control) {
  // Null when no control up the chain has ShowHint.
  TControl* c = Control;
  while (c && !c->ShowHint()) c = c->Parent();
  return c;
}
}  // namespace

// ---- internal links ---------------------------------------------------------------------------

namespace kvctl {
void ControlDestroying(TControl* Control) {
  // Tolerates a null Application.
  if (Application) Application->ControlDestroying(Control);
}

void HandleCurrentException(TObject* Sender) {
  if (Application) Application->HandleException(Sender);
}

// The component is marked busy until the scope ends.
TBusyScope::TBusyScope(TComponent* Component) : FComponent(Component) { BusyStack().push_back(Component); }

TBusyScope::~TBusyScope() {
  auto& s = BusyStack();
  // Scopes end in reverse order; the search only guards against a missing entry.
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (*it == FComponent) {
      // std::next(it).base() is the forward iterator for the element the reverse iterator points
      // at.
      s.erase(std::next(it).base());
      break;
    }
  // Components whose release waited on this scope may be freeable now.
  if (Application && Application->PendingReleaseCount() > 0) Application->FreeReleased();
}

void UpdateMouseControl() {
  TPoint p;
  if (Application && GetCursorPos(&p)) Application->UpdateMouseControl(p);
}
}  // namespace kvctl

using namespace kvctl;

// ---- utility windows --------------------------------------------------------------------------

namespace {
constexpr const char* kUtilClass = "TUtilityWindow";
constexpr const char* kUtilProp = "KvUtilityProc";
}  // namespace

// Registers the class once, creates a zero-size pop-up tool window, and replaces its window
// procedure with a generated one that calls Method. Exceptions from Method are reported through
// HandleCurrentException and do not leave the window procedure.
HWND AllocateHWnd(std::function<void(TMessage&)> Method) {
  EnsurePump();
  WNDCLASS existing;
  if (!GetClassInfo(nullptr, kUtilClass, &existing)) {
    WNDCLASS wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = kUtilClass;
    RegisterClass(wc);
  }
  HWND h = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kUtilClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          nullptr, nullptr);
  // Failure to create the window is raised as EOutOfResources with the system's error text.
  if (!h) throw EOutOfResources("Cannot create a utility window: " + SysErrorMessage(GetLastError()));
  WNDPROC proc = MakeObjectInstance([method = std::move(Method)](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    TMessage msg{m, wp, lp, 0};
    try {
      method(msg);
    } catch (...) {
      HandleCurrentException(nullptr);
    }
    (void)w;
    return msg.Result;
  });
  // Kept as a window property so DeallocateHWnd can find and free the generated procedure.
  SetProp(h, kUtilProp, reinterpret_cast<void*>(proc));
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return h;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd || !IsWindow(Wnd)) return;
  auto proc = reinterpret_cast<WNDPROC>(RemoveProp(Wnd, kUtilProp));
  // DefWindowProc handles the messages sent during DestroyWindow, so the generated procedure is
  // unused by the time it is freed.
  SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc));
  DestroyWindow(Wnd);
  if (proc) FreeObjectInstance(proc);
}

// ---- TApplication -------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  if (FHandle) DeallocateHWnd(FHandle);
}

void TApplication::Initialize() {
  EnsurePump();
  Handle();
}

HWND TApplication::Handle() {
  // Created on first use; the procedure forwards to WndProc.
  if (!FHandle) FHandle = AllocateHWnd([this](TMessage& m) { WndProc(m); });
  return FHandle;
}

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Runs the pending thread hand-overs.
    case CM_SYNCHRONIZE: CheckSynchronize(); return;
    case WM_TIMER:
      if (Message.WParam == kHintTimer) {
        HintTimerExpired();
        return;
      }
      break;
    default: break;
  }
  // Every other message, including foreign timers, gets the default handling.
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TApplication::FormCreated(TCustomForm* Form) {
  EnsurePump();
  // The first form created becomes the main form.
  if (!FMainForm) FMainForm = Form;
  RegisterGlobalRoot(Form);
}

void TApplication::Run() {
  EnsurePump();
  StartAccessibility();
  // A Terminate before Run leaves the main form hidden and skips the loop.
  if (FMainForm && FShowMainForm && !FTerminated) FMainForm->Show();
  while (!FTerminated) HandleMessage();
  // The application's forms go with the loop.
  DestroyComponents();
  // Reset so Run can be called again.
  FTerminated = false;
}

void TApplication::Terminate() {
  FTerminated = true;
  // The posted WM_QUIT also ends a WaitMessage in Idle; ProcessMessage sets FTerminated again when
  // it arrives.
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  EnsurePump();
  MSG m;
  while (true) {
    if (ProcessMessage(m)) continue;
    // Routing input may post messages (WM_MOUSELEAVE) during a call that found nothing to
    // hand out: look once more before calling the queue empty.
    if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) break;
  }
  // Released components are freed once the queue is empty.
  FreeReleased();
}

void TApplication::HandleMessage() {
  EnsurePump();
  MSG m;
  // Idle (and the wait inside it) happens only when no message was waiting.
  if (!ProcessMessage(m)) Idle();
}

bool TApplication::RunHooks(MSG& Msg) {
  // A copy: hooks may install and remove hooks.
  std::vector<THook> hooks = FHooks;
  bool exclusive = false;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    // A hook removed by an earlier hook in this pass is skipped, matched by id in the live list.
    bool still = std::any_of(FHooks.begin(), FHooks.end(), [&](const THook& h) { return h.Id == it->Id; });
    if (!still) continue;
    bool swallowed = false;
    Guarded(this, [&] { swallowed = it->Hook(Msg); });
    if (swallowed) return true;
    // An exclusive hook that did not swallow the message still stops the older hooks and OnMessage
    // from seeing it.
    if (it->Exclusive) {
      exclusive = true;
      break;
    }
  }
  if (!exclusive && OnMessage) {
    bool handled = false;
    Guarded(this, [&] { OnMessage(Msg, handled); });
    if (handled) return true;
  }
  return false;
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  // WM_QUIT is consumed here; the loop in Run sees FTerminated and stops.
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool leave = Msg.message == WM_MOUSELEAVE || Msg.message == WM_NCMOUSELEAVE;
  if (IsMouseMessage(Msg.message) || leave) {
    if (leave) {
      // Tracking is forgotten only when the leave matches the tracked window and kind, so the next
      // pointer update tracks again.
      if (Msg.hwnd == FTrackedWindow && (Msg.message == WM_NCMOUSELEAVE) == FTrackedNonClient)
        FTrackedWindow = nullptr;
      TPoint p;
      // The current cursor position decides which control is now under the pointer.
      GetCursorPos(&p);
      UpdateMouseControl(p);
    } else {
      UpdateMouseControl(Msg.pt);
    }
  }
  // A handled key skips TranslateMessage, so no WM_CHAR follows it.
  if (!RunHooks(Msg)) {
    IsHintMsg(Msg);
    if (!IsKeyMsg(Msg)) {
      TranslateMessage(&Msg);
      DispatchMessage(&Msg);
    }
  }
  // Device contexts and released components are freed after every message.
  TControlCanvas::FreeDeviceContexts();
  FreeReleased();
  return true;
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  // Windows inside a control that are not controls themselves send the key to that control.
  // A pop-up is inside nothing (its GetParent is its owner's form), so a native pop-up holding
  // the capture (a combo box's drop-down list) leaves the key to the window it was sent to.
  auto controlOf = [](HWND w) {
    while (w && !FindControl(w)) w = (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr;
    return w;
  };
  // A control holding the capture receives keys before the window the message was sent to.
  HWND wnd = controlOf(GetCapture());
  if (!wnd) wnd = controlOf(Msg.hwnd);
  if (!wnd) return false;
  // A non-zero answer to the CN_ message means the control handled the key.
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

void TApplication::Idle() {
  // OnIdle may set this false to keep the application from waiting.
  bool done = true;
  Guarded(this, [&] {
    if (OnIdle) OnIdle(this, done);
  });
  // Actions refresh their state while the application waits.
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (!f->Visible()) continue;
      std::vector<TControl*> todo{f};
      while (!todo.empty()) {
        TControl* c = todo.back();
        todo.pop_back();
        if (c->ActionLink()) Guarded(c, [&] { c->InitiateAction(); });
        if (auto* w = dynamic_cast<TWinControl*>(c))
          for (int k = 0; k < w->ControlCount(); ++k) todo.push_back(w->Controls(k));
      }
      // Handlers may free forms; the loop stops when the index passes the shortened list.
      if (i >= Screen->FormCount()) break;
    }
  TControlCanvas::FreeDeviceContexts();
  FreeReleased();
  CheckSynchronize();
  // Waits for a message only when OnIdle allowed it and the application is not terminating.
  if (done && !FTerminated) {
    // The accessibility bridge reports what changed and listens to its bus while we wait.
    TAccessibilityBridge* bridge = AccessibilityBridge();
    if (bridge) bridge->BeforeWait();
    WaitMessage();
    if (bridge) bridge->AfterWait();
  }
}

// ---- hooks ---------------------------------------------------------------------------------

int TApplication::AddMessageHook(TMessageHook Hook, bool Exclusive) {
  if (!Hook) throw EInvalidArgument("AddMessageHook: no hook");
  // Ids start at 1 and are never reused.
  int id = FNextHookId++;
  FHooks.push_back({id, std::move(Hook), Exclusive});
  return id;
}

void TApplication::RemoveMessageHook(int Id) {
  // An unknown id removes nothing.
  FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), [&](const THook& h) { return h.Id == Id; }), FHooks.end());
}

// ---- exceptions ----------------------------------------------------------------------------

void TApplication::HandleException(TObject* Sender) {
  // Outside a catch there is no current exception and nothing is reported.
  if (!std::current_exception()) return;
  try {
    // Rethrowing lets the catch clauses tell std::exception from other types.
    throw;
  } catch (const std::exception& e) {
    if (OnException) {
      try {
        OnException(Sender, e);
      } catch (...) {
        // An exception thrown by OnException is written to stderr and not passed on.
        std::fprintf(stderr, "Exception in the exception handler\n");
      }
    } else {
      ShowException(e);
    }
  } catch (...) {
    // Non-standard exceptions are reported as a runtime_error with a fixed text.
    std::runtime_error e("Unknown exception");
    if (OnException) {
      try {
        OnException(Sender, e);
      } catch (...) {
      }
    } else {
      ShowException(e);
    }
  }
}

void TApplication::ShowException(const std::exception& E) {
  String text = E.what();
  // "Disk full" becomes "Disk full."; an empty text stays empty.
  if (!text.empty() && text.back() != '.') text += ".";
  if (WindowBackendName() == "headless") {
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  try {
    // The caption is the title, or "Error" without one; a failing box falls back to stderr.
    MessageBox(text, FTitle.empty() ? String("Error") : FTitle, MB_OK | MB_ICONSTOP);
  } catch (...) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

int TApplication::MessageBox(const String& Text, const String& Caption, UINT Flags) {
  return kalvora::MessageBox(Text, Caption, Flags);
}

// ---- deferred destruction ----------------------------------------------------------------------

void TApplication::ReleaseComponent(TComponent* AComponent) {
  // Null, the application itself and components already pending are ignored.
  if (!AComponent || AComponent == this) return;
  if (std::find(FPendingFree.begin(), FPendingFree.end(), AComponent) != FPendingFree.end()) return;
  FPendingFree.push_back(AComponent);
  // Notification then drops the entry if the component is freed by someone else first.
  AComponent->FreeNotification(this);
}

void TApplication::FreeReleased() {
  // Freeing can end busy scopes that call FreeReleased again; the flag keeps that inner call from
  // running.
  if (FFreeing) return;
  FFreeing = true;
  bool freed = true;
  // The scan restarts after each free, since freeing may remove entries through Notification and
  // end busy scopes.
  while (freed) {
    freed = false;
    for (size_t i = 0; i < FPendingFree.size(); ++i) {
      TComponent* c = FPendingFree[i];
      bool busy = std::any_of(BusyStack().begin(), BusyStack().end(), [&](TComponent* b) { return DependsOn(b, c); });
      if (busy) continue;
      FPendingFree.erase(FPendingFree.begin() + static_cast<std::ptrdiff_t>(i));
      // The entry is already out of the list, so no removal notice is needed for it.
      c->RemoveFreeNotification(this);
      try {
        Free(c);
      } catch (...) {
        // An exception while freeing is reported with the component as sender and the loop goes
        // on.
        HandleException(c);
      }
      freed = true;
      break;
    }
  }
  FFreeing = false;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A freed main form is forgotten.
  if (AComponent == FMainForm) FMainForm = nullptr;
  FPendingFree.erase(std::remove(FPendingFree.begin(), FPendingFree.end(), AComponent), FPendingFree.end());
}

void TApplication::ControlDestroying(TControl* Control) {
  // Clears every reference to the dying control; a hint belonging to it is cancelled.
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    CancelHint();
  }
  FPendingFree.erase(std::remove(FPendingFree.begin(), FPendingFree.end(), Control), FPendingFree.end());
}

// ---- actions -------------------------------------------------------------------------------

bool TApplication::ExecuteAction(TBasicAction* Action) {
  (void)Action;
  // The application handles no actions itself.
  return false;
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  (void)Action;
  return false;
}

// ---- pointer tracking and hints -------------------------------------------------------------

void TApplication::UpdateMouseControl(TPoint ScreenPos) {
  TControl* now = FindControlAtPoint(ScreenPos, true);
  if (now != FMouseControl) {
    TControl* old = FMouseControl;
    FMouseControl = now;
    // The old control hears the leave before the new one hears the enter.
    if (old) Guarded(old, [&] { old->Perform(CM_MOUSELEAVE); });
    // A leave handler may have freed the new control (ControlDestroying cleared it then).
    if (now && FMouseControl == now) Guarded(now, [&] { now->Perform(CM_MOUSEENTER); });
    TControl* hintControl = FMouseControl ? HintControlOf(FMouseControl) : nullptr;
    SetHint(hintControl ? LongHint(hintControl->Hint()) : String());
    if (hintControl != FHintControl) {
      bool wasShowing = FHintShowing;
      CancelHint();
      FHintControl = hintControl;
      if (FHintControl && FShowHint && !FHintControl->Hint().empty())
        StartHintTimer(wasShowing ? 50 : FHintPause, false);
    }
  }
  // A leave notification when the pointer leaves our windows. Over a window's frame the
  // client-area leave would be due at once (and again on every re-track), so the frame is
  // tracked as the non-client part it is.
  HWND under = WindowFromPoint(ScreenPos);
  if (under && FindControl(under)) {
    // Any hit-test result other than HTCLIENT means the pointer is over the frame.
    bool nonClient = SendMessage(under, WM_NCHITTEST, 0, PointToLParam(ScreenPos)) != HTCLIENT;
    if (under != FTrackedWindow || nonClient != FTrackedNonClient) {
      TRACKMOUSEEVENT t;
      t.dwFlags = TME_LEAVE | (nonClient ? static_cast<DWORD>(TME_NONCLIENT) : 0u);
      t.hwndTrack = under;
      // Only a successful track is recorded, so a failed one is tried again on the next update.
      if (TrackMouseEvent(&t)) {
        FTrackedWindow = under;
        FTrackedNonClient = nonClient;
      }
    }
  }
  // The hint hides once the pointer leaves the hint control's cursor rectangle.
  if (FHintShowing && FHintControl) {
    TPoint local = FHintControl->ScreenToClient(ScreenPos);
    if (!FHintCursorRect.Contains(local)) CancelHint();
  }
}

void TApplication::CheckInstalledFonts() {
  if (!InstalledFontsChanged() || !Screen) return;
  // The forms are copied first, since a WM_FONTCHANGE handler may free forms.
  std::vector<TCustomForm*> forms;
  for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
  for (TCustomForm* f : forms) {
    // A form freed by another's handler is gone from the screen's list.
    bool listed = false;
    for (int i = 0; i < Screen->FormCount() && !listed; ++i) listed = Screen->Forms(i) == f;
    if (listed && f->HandleAllocated()) SendMessage(f->Handle(), WM_FONTCHANGE, 0, 0);
  }
}

void TApplication::IsHintMsg(const MSG& Msg) {
  // Nothing to cancel when no hint shows or waits.
  if (!FHintShowing && !FHintTimer) return;
  UINT m = Msg.message;
  if (IsPress(m) || m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_MOUSEWHEEL || m == WM_ACTIVATE ||
      m == WM_ACTIVATEAPP)
    CancelHint();
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Guarded(this, [&] { OnHint(this); });
}

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::StartHintTimer(int Delay, bool Showing) {
  (void)Showing;
  StopHintTimer();
  // At least 1 ms; reusing the same id replaces a running timer.
  FHintTimer = SetTimer(Handle(), kHintTimer, static_cast<UINT>(std::max(Delay, 1)));
}

void TApplication::StopHintTimer() {
  if (FHintTimer && FHandle) KillTimer(FHandle, kHintTimer);
  FHintTimer = 0;
}

void TApplication::HintTimerExpired() {
  StopHintTimer();
  // Expiring while a hint shows is the hide timeout.
  if (FHintShowing) {
    CancelHint();
    return;
  }
  TPoint p;
  GetCursorPos(&p);
  ActivateHint(p);
}

void TApplication::ActivateHint(TPoint CursorPos) {
  TControl* control = FHintControl ? FHintControl : (FMouseControl ? HintControlOf(FMouseControl) : nullptr);
  if (!control || !FShowHint || control->Hint().empty()) return;
  FHintControl = control;
  THintInfo info;
  info.HintControl = control;
  // Places the hint below the cursor: with a 32-pixel cursor, 32 / 2 + 4 = 20 pixels down; 20 also
  // when the metric is not positive.
  info.HintPos = CursorPos + TPoint(0, GetSystemMetrics(SM_CYCURSOR) > 0 ? GetSystemMetrics(SM_CYCURSOR) / 2 + 4 : 20);
  info.HintMaxWidth = Screen ? Screen->Width() : 800;
  info.HintColor = FHintColor;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = ShortHint(control->Hint());
  TAliveGuard alive = control->AliveGuard();
  // A zero answer allows the hint; the control may edit info meanwhile.
  bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  // The CM_HINTSHOW handler may have freed the control.
  if (!alive) return;
  if (OnShowHint) Guarded(this, [&] { OnShowHint(info.HintStr, canShow, info); });
  if (!canShow || info.HintStr.empty()) return;
  // The hint window is created on first use and kept.
  if (!FHintWindow) FHintWindow = std::make_unique<THintWindow>(nullptr);
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  r.Offset(info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintShowing = true;
  FHintCursorRect = info.CursorRect;
  // With a hide timeout, the next expiry of the hint timer hides the hint.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, true);
}

void TApplication::CancelHint() {
  StopHintTimer();
  // The hint window's handle is released only while a hint shows.
  if (FHintShowing && FHintWindow) FHintWindow->ReleaseHandle();
  FHintShowing = false;
}

}  // namespace kalvora
