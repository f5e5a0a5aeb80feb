// TWinControl: the window (creation, destruction, recreation), the message procedure, the
// child lists, bounds and the reflected notifications. Alignment is in align.cpp, painting in
// winpaint.cpp, focus and keys in winfocus.cpp.
#include "platform/controls/wincontrol.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/internal.h"
#include "platform/controls/screen.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

using namespace kvctl;

// Registers the properties and events that streaming and the designer see. TabStop and
// ParentBackground are given a trailing false; TabOrder and Padding are given none.
KV_IMPLEMENT_CLASS(TWinControl) {
  r.Prop("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
  r.Prop("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
  r.Prop("Padding", &TWinControl::Padding, &TWinControl::SetPadding);
  r.Prop("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground, false);
  r.Event("OnKeyDown", &TWinControl::OnKeyDown);
  r.Event("OnKeyPress", &TWinControl::OnKeyPress);
  r.Event("OnKeyUp", &TWinControl::OnKeyUp);
  r.Event("OnEnter", &TWinControl::OnEnter);
  r.Event("OnExit", &TWinControl::OnExit);
}

namespace {
// Name of the window property that holds each window's TWinControl pointer. SetProp attaches it at
// creation and RemoveProp drops it on destruction. FindControl reads it to map a window back to
// its control.
constexpr const char* kControlProp = "KvControl";
// The control whose window CreateWindowEx is making; its first message attaches it.
thread_local TWinControl* GCreationControl = nullptr;
}  // namespace

// MakeObjectInstance binds MainWndProc to this object as a plain window procedure, and InitWndProc
// installs it on the new window. Padding changes are routed to PaddingChanged.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FPadding(std::make_unique<TPadding>()) {
  FObjectInstance = MakeObjectInstance(
      [this](HWND h, UINT m, WPARAM w, LPARAM l) { return MainWndProc(h, m, w, l); });
  FPadding->OnChange = TNotifyEvent(this, &TWinControl::PaddingChanged);
}

// Makes an ownerless control whose window lives inside a foreign window. Because FParent is null,
// SetParentWindow creates the window at once if the control is visible.
TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  auto* c = New<TWinControl>(nullptr);
  c->SetParentWindow(ParentWindow);
  return c;
}

// Runs while the derived class is still whole, so its handlers can answer the window's destruction
// messages. Only the destructor's fallback deals with a window left after this.
void TWinControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  // While every part of the control is alive, its window goes with full message handling.
  if (FHandle) DestroyHandle();
}

// Runs Destroying first, then drops focus, then frees the children, and only then takes the window
// down.
TWinControl::~TWinControl() {
  Destroying();
  // The focus leaves the control before it goes.
  if (TCustomForm* form = GetParentForm(this, false); form && form != static_cast<TControl*>(this))
    form->DefocusControl(this, true);
  // Children go first; each leaves our lists as it is freed.
  while (!FWinControls.empty() || !FControls.empty()) {
    // Windowed children go first, each taken from the back; the graphic children follow once
    // FWinControls is empty.
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    // Freeing a child normally reaches RemoveControl, which takes it out of the lists. ListRemove
    // only compares the pointer value, so it does nothing when the child has already left.
    Free(c);
    // A child that refused to leave (it cannot) would loop for ever: make sure it is gone.
    ListRemove(c);
  }
  // A window can still exist here only when BeforeDestruction did not run.
  if (FHandle) {
    // Deleted without Free: the derived parts are gone already, so the window is taken down
    // by the class's own procedure only.
    SetWindowLongPtr(FHandle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc ? FDefWndProc : &DefWindowProc));
    // The procedure is swapped and the property removed before DestroyWindow. Its messages then
    // never reach MainWndProc, and FindControl no longer finds this half-destroyed object.
    RemoveProp(FHandle, kControlProp);
    HWND h = FHandle;
    FHandle = nullptr;
    DestroyWindow(h);
  }
  // Freed last: from here on, no window routes messages to this instance.
  FreeObjectInstance(FObjectInstance);
}

// ---- the window -----------------------------------------------------------------------------

LRESULT TWinControl::InitWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Every class that CreateWnd registers starts here. The thread-local is cleared straight away,
  // so a window created while this first message is handled is not attached to the same control.
  // The window is then subclassed to the object instance and handed the message. A window of the
  // class made without GCreationControl set keeps this procedure and gets DefWindowProc.
  TWinControl* c = GCreationControl;
  if (!c) return DefWindowProc(Wnd, Msg, WParam, LParam);
  GCreationControl = nullptr;
  c->FHandle = Wnd;
  if (c->FStyleHook) c->FStyleHook->SetHandle(Wnd);
  SetProp(Wnd, kControlProp, c);
  SetWindowLongPtr(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(c->FObjectInstance));
  return CallWindowProc(c->FObjectInstance, Wnd, Msg, WParam, LParam);
}

LRESULT TWinControl::MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  (void)Wnd;
  // The message is copied into a TMessage with Result 0, and the handlers fill in its Result.
  TMessage m{Msg, WParam, LParam, 0};
  // The handler may free the control. The guard tells whether this object still exists before any
  // field is touched afterwards.
  TAliveGuard alive = AliveGuard();
  TBusyScope busy(this);
  try {
    // FWindowProc is copied before the call, so a handler that replaces it does not destroy the
    // function that is running.
    if (FWindowProc) {
      TMessageMethod proc = FWindowProc;
      proc(m);
    } else {
      WndProc(m);
    }
  } catch (...) {
    HandleCurrentException(this);
  }
  // This covers the case where WMNCDestroy was bypassed, for example by a replaced FWindowProc.
  // The FHandle == Wnd check keeps a newer window from being detached when FHandle already points
  // to it.
  if (alive && Msg == WM_NCDESTROY && FHandle == Wnd) {
    RemoveProp(Wnd, kControlProp);
    FHandle = nullptr;
  }
  return m.Result;
}

// Creates the window on first use. A failed creation throws instead of returning null.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// The parent's window must exist first, because CreateParams takes WndParent from
// FParent->FHandle. Creating the parent also creates its visible children, this one included,
// which is why FHandle is tested again.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  // Params is reset, so overrides that call the inherited version start from these defaults and
  // then adjust them.
  Params = TCreateParams();
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // Containers clip their children's windows and take part in dialog keyboard navigation through
  // WS_EX_CONTROLPARENT.
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (FVisible) Params.Style |= WS_VISIBLE;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // A control under a TWinControl uses its parent's window; a top-level one uses FParentWindow,
  // which may be null. CreateWnd refuses a WS_CHILD style with no parent window.
  if (FParent) Params.WndParent = FParent->FHandle;
  else Params.WndParent = FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // DefWindowProc becomes FDefWndProc, the procedure that DefaultHandler finally calls.
  // InitWndProc only takes its place in the registered class.
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Each control class gets a window class named after it, so its class settings are kept apart
  // from other classes.
  Params.WinClassName = ClassName();
}

// For controls that wrap a registered system class: the native class's settings, including its
// window procedure, replace the control's. That procedure ends up as FDefWndProc. lpszClassName is
// cleared because registration uses WinClassName. An unregistered native class throws.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  WNDCLASS native;
  if (!GetClassInfo(nullptr, ControlClassName, &native))
    throw EInvalidOperation("Window class " + String(ControlClassName) + " is not registered");
  WNDCLASS keep = Params.WindowClass;
  Params.WindowClass = native;
  Params.WindowClass.lpszClassName = nullptr;
  // The control's own choices of cursor and background stay.
  if (keep.hCursor) Params.WindowClass.hCursor = keep.hCursor;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // Throwing here avoids creating a child window with no parent, which the system would refuse.
  if ((p.Style & WS_CHILD) && !p.WndParent)
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  FDefWndProc = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : &DefWindowProc;
  WNDCLASS existing;
  // A class already registered with a different procedure, for example one left by another
  // registration under the same name, is replaced so that every window of it starts in
  // InitWndProc. If RegisterClass fails, this is tolerated as long as the class exists by then.
  bool registered = GetClassInfo(nullptr, p.WinClassName.c_str(), &existing);
  if (!registered || existing.lpfnWndProc != &TWinControl::InitWndProc) {
    if (registered) UnregisterClass(p.WinClassName.c_str());
    WNDCLASS wc = p.WindowClass;
    wc.lpfnWndProc = &TWinControl::InitWndProc;
    wc.lpszClassName = p.WinClassName.c_str();
    if (!RegisterClass(wc) && !GetClassInfo(nullptr, p.WinClassName.c_str(), &existing))
      throw EOutOfResources("Cannot register the window class " + p.WinClassName + ": " + SysErrorMessage(GetLastError()));
  }
  if (!FStyleHookMade) {
    // The class is final by now: its hook (or its nearest ancestor's) is made once, before the
    // window, so that it sees the window's creation too (a native control announcing the
    // children it makes with WM_PARENTNOTIFY while it is being created).
    FStyleHookMade = true;
    FStyleHook = TCustomStyleEngine::CreateStyleHook(this);
    // The hook is optional. Its default procedure enters past the hook, so passing a message on
    // does not loop back into HandleMessage.
    if (FStyleHook)
      FStyleHook->SetDefaultProc([this](TStyleHookMessage& m) {
        TMessage tm{m.Msg, m.WParam, m.LParam, 0};
        WndProcPastHook(tm);
        m.Result = tm.Result;
      });
  }
  // The hook gets the handle again after creation, because InitWndProc only set it if the first
  // message arrived.
  CreateWindowHandle(p);
  if (!FHandle)
    throw EOutOfResources("Error creating the window of '" + Name() + "': " + SysErrorMessage(GetLastError()));
  if (FStyleHook) FStyleHook->SetHandle(FHandle);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Child windows get an identifier of their own, so that a parent finds the child a
  // WM_MEASUREITEM (which carries only the identifier) comes from.
  static LONG_PTR nextId = 0x1000;
  HMENU id = nullptr;
  if (Params.Style & WS_CHILD) {
    id = reinterpret_cast<HMENU>(nextId);
    nextId = nextId >= 0x7FFFFFFF ? 0x1000 : nextId + 1;
  }
  // InitWndProc takes the control from here during CreateWindowEx. It is also cleared afterwards
  // for the case where no message arrived.
  GCreationControl = this;
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                          Params.Y, Params.Width, Params.Height, Params.WndParent, id, nullptr, Params.Param);
  GCreationControl = nullptr;
  if (h && !FHandle) {
    // The window came into being without a message to us (cannot happen with our class).
    FHandle = h;
    SetProp(h, kControlProp, this);
    SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FObjectInstance));
  }
  // On failure FHandle stays null, and CreateWnd turns that into an exception.
  if (!h) FHandle = nullptr;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  // csCreating is set only while CreateWnd runs, and it is cleared on both the normal path and the
  // exception path.
  FControlState.Include(csCreating);
  try {
    CreateWnd();
  } catch (...) {
    FControlState.Exclude(csCreating);
    throw;
  }
  FControlState.Exclude(csCreating);
  if (FParent) {
    // The window is placed behind the nearest later sibling that already has one, so later entries
    // in FWinControls stay on top, as ControlAtPos assumes. Example: the list is [A, B, C] and
    // only C has a window; A goes behind C. With no such sibling the window goes to the top.
    HWND above = FParent->PrecedingWindow(this);
    SetWindowPos(FHandle, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The window may have come out another size than asked (minimum sizes).
  TMessage m{WM_WINDOWPOSCHANGED, 0, 0, 0};
  // The synthetic message has LParam 0, so WMWindowPosChanged skips the default handling and only
  // reads back the real rectangle.
  WMWindowPosChanged(m);
  // A snapshot is used because creating a child can change the list. A child that was moved to
  // another parent in the meantime is skipped.
  std::vector<TWinControl*> kids = FWinControls;
  for (TWinControl* c : kids)
    if (c->FVisible && c->FParent == this) c->CreateHandle();
}

HWND TWinControl::PrecedingWindow(const TWinControl* Control) const {
  // Returns null when Control is not a windowed child, or when no later sibling has a window.
  auto it = std::find(FWinControls.begin(), FWinControls.end(), Control);
  if (it == FWinControls.end()) return nullptr;
  for (++it; it != FWinControls.end(); ++it)
    if ((*it)->FHandle) return (*it)->FHandle;
  return nullptr;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  FControlState.Include(csDestroyingHandle);
  // Children go first. This way each child's DestroyWnd saves its text, instead of the child
  // window disappearing with the parent's.
  std::vector<TWinControl*> kids = FWinControls;
  for (TWinControl* c : kids) c->DestroyHandle();
  DestroyWnd();
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() {
  // The window's text may have been changed by the window itself (native edits).
  FText = GetWindowText(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  if (!h) return;
  DestroyWindow(h);
  // WM_NCDESTROY normally clears FHandle through MainWndProc. The comparison finishes the job when
  // that did not happen, without touching a handle created in the meantime.
  if (FHandle == h) {
    RemoveProp(h, kControlProp);
    FHandle = nullptr;
  }
}

// Without a window nothing is recreated, since the next creation reads the current settings
// anyway. The request goes through Perform, so CMRecreateWnd can be overridden.
void TWinControl::RecreateWnd() {
  FClientInsetsValid = false;
  if (FHandle) Perform(CM_RECREATEWND);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // The focused control (this one or one inside) gets the focus back in its new window.
  HWND focus = GetFocus();
  // The focused window is mapped back to a control only when it is this window or lies inside it.
  TWinControl* focused = focus && FHandle && (focus == FHandle || IsChild(FHandle, focus)) ? FindControl(focus) : nullptr;
  // Without a focused control, the guard watches this control instead; it is only read when
  // focused is set.
  TAliveGuard focusedAlive = focused ? focused->AliveGuard() : AliveGuard();
  FControlState.Include(csRecreating);
  TCustomForm* form = GetParentForm(this);
  if (form) form->FRecreating = true;
  // csRecreating and the form's FRecreating mark the destruction as temporary for the code it
  // runs.
  DestroyHandle();
  FControlState.Exclude(csRecreating);
  // Creates the window again if the control is visible and its parent has a window. An invisible
  // control stays without one.
  UpdateShowing();
  if (focused && focusedAlive && focused->HandleAllocated()) kalvora::SetFocus(focused->Handle());
  if (form) form->FRecreating = false;
}

// The value is always stored, but while FParent is set it has no effect on the window. Null
// destroys the window; a new value reparents an existing window, or creates one for a visible
// control.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  FParentWindow = Value;
  if (FParent) return;
  if (FHandle) {
    if (Value) kalvora::SetParent(FHandle, Value);
    else DestroyHandle();
  } else if (Value && FVisible) {
    CreateHandle();
  }
}

bool TWinControl::Showing() const { return FHandle && IsWindowVisible(FHandle); }

bool TWinControl::IsVisibleInTree() const {
  if (!TControl::IsVisibleInTree()) return false;
  // A top-level control passes regardless of its window. A child with a window also needs that
  // window to be visible.
  return !FHandle || IsWindowVisible(FHandle) || !FParent;
}

void TWinControl::UpdateShowing() {
  // Under a parent control, the parent's window must exist; a top-level control needs
  // FParentWindow.
  bool parentHasWindow = FParent ? FParent->FHandle != nullptr : FParentWindow != nullptr;
  if (FVisible && parentHasWindow && !FHandle) {
    CreateHandle();
    return;
  }
  if (!FHandle) return;
  // The window's WS_VISIBLE flag is brought in line with FVisible. Example: FVisible is false and
  // the window is shown; focus leaves, SWP_HIDEWINDOW runs, and CM_SHOWINGCHANGED follows.
  bool shown = (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown == FVisible) return;
  if (!FVisible) {
    if (TCustomForm* form = GetParentForm(this, false); form && form != static_cast<TControl*>(this))
      form->DefocusControl(this, false);
  }
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (FVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  Perform(CM_SHOWINGCHANGED);
}

// Left empty for derived classes. It runs after every visibility change that UpdateShowing makes
// to an existing window.
void TWinControl::CMShowingChanged(TMessage&) {}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  (void)Message;
  UpdateShowing();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  // Focus is moved away before the window is disabled.
  if (!FEnabled)
    if (TCustomForm* form = GetParentForm(this, false); form && form != static_cast<TControl*>(this))
      form->DefocusControl(this, false);
  if (FHandle) EnableWindow(FHandle, FEnabled);
  inherited::CMEnabledChanged(Message);
}

void TWinControl::SetEnabled(bool Value) { inherited::SetEnabled(Value); }

// ---- messages -------------------------------------------------------------------------------

void TWinControl::WndProc(TMessage& Message) {
  // The style hook sees each message first. If it handles one, its result is returned and no other
  // handling runs.
  if (FStyleHook) {
    TStyleHookMessage m{Message.Msg, Message.WParam, Message.LParam, Message.Result};
    if (FStyleHook->HandleMessage(m)) {
      Message.Result = m.Result;
      return;
    }
  }
  WndProcPastHook(Message);
}

void TWinControl::WndProcPastHook(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this, false);
      // A form that refuses the focus change stops the message, so WMSetFocus and the default
      // handling never run.
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Mouse messages over a child found by IsControlMouseMsg go to that child instead of this
      // control's own handling.
      if (IsControlMouseMsg(Message)) {
        // Unanswered, the window's default handling still runs (it makes WM_CONTEXTMENU).
        if (Message.Result == 0 && FHandle) DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_CANCELMODE:
      // A graphic child holding the capture for this window is told to cancel as well.
      if (TControl* c = GetCaptureControl(); c && c != this && c->Parent() == this) c->Perform(WM_CANCELMODE);
      break;
    default: break;
  }
  inherited::WndProc(Message);
}

// While this window has the capture, the capturing child of this control gets the message even
// outside its bounds. Otherwise the child that ControlAtPos finds under the point gets it.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  TPoint p = MessagePoint(Message);
  if (FHandle && GetCapture() == FHandle) {
    TControl* c = GetCaptureControl();
    if (c && c != this && c->Parent() == this) control = c;
  } else {
    control = ControlAtPos(p, false);
  }
  if (!control) return false;
  // The point is made relative to the child. Example: a click at (50,30) over a child at Left 40,
  // Top 20 arrives as (10,10).
  TPoint local = p - TPoint(control->Left(), control->Top());
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(local));
  return true;
}

// Maps message numbers to this class's handlers; everything else goes to TControl's Dispatch.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_PRINTCLIENT: WMPrintClient(Message); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_FONTCHANGE:
      // The installed fonts changed: every control below hears it (a font list refills).
      DefaultHandler(Message);
      {
        // By handle: a window a handler destroyed meanwhile is refused, not touched.
        std::vector<HWND> children;
        for (int i = 0; i < ControlCount(); ++i)
          if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && w->HandleAllocated()) children.push_back(w->Handle());
        for (HWND h : children) SendMessage(h, WM_FONTCHANGE, Message.WParam, Message.LParam);
      }
      // After the children have been told, Result is set to 0.
      Message.Result = 0;
      return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_NCHITTEST:
      // A descendant may answer first (parts of its client area that act as non-client).
      DefaultHandler(Message);
      // A point that would fall through to the parent is claimed as client area when a child
      // control lies there, so the click reaches this window and can be forwarded.
      if (Message.Result == HTTRANSPARENT && ControlAtPos(ScreenToClient(MessagePoint(Message)), false))
        Message.Result = HTCLIENT;
      return;
    // In these notifications, LParam is the sending child window; they are reflected to its
    // control as CN_BASE plus the message.
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: ReflectToChild(Message, reinterpret_cast<HWND>(Message.LParam)); return;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
      ReflectToChild(Message, hdr ? hdr->hwndFrom : nullptr);
      return;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // Menu items have no window, so owner-draw menu messages go to default handling.
      ReflectToChild(Message, dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr);
      return;
    }
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(Message.LParam);
      ReflectToChild(Message, d ? d->hwndItem : nullptr);
      return;
    }
    case WM_COMPAREITEM: {
      auto* d = reinterpret_cast<const COMPAREITEMSTRUCT*>(Message.LParam);
      ReflectToChild(Message, d ? d->hwndItem : nullptr);
      return;
    }
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
      // Only the identifier arrives, so the child is found through the identifier that
      // CreateWindowHandle gave it.
      HWND child = (mi && mi->CtlType != ODT_MENU && FHandle) ? GetDlgItem(FHandle, static_cast<int>(mi->CtlID)) : nullptr;
      ReflectToChild(Message, child);
      return;
    }
    // Reflected notifications and key messages, which arrive at the child as CN_ messages.
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_RECREATEWND: CMRecreateWnd(Message); return;
    case CM_SHOWHINTCHANGED: NotifyControls(CM_PARENTSHOWHINTCHANGED); return;
    default: inherited::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    // FText is updated even when a window exists, so the text is kept when the window is later
    // destroyed. Without a window, WM_SETTEXT reports success (1).
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(Message.LParam);
      FText = t ? t : "";
      if (!FHandle) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (!FHandle) {
        TControl::DefaultHandler(Message);
        return;
      }
      break;
    default: break;
  }
  // With a window, everything ends in FDefWndProc, which is the class's original procedure or the
  // native control's procedure.
  if (FHandle) Message.Result = CallWindowProc(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
  else TControl::DefaultHandler(Message);
}

// A window's own text wins, since native controls can change it themselves.
String TWinControl::GetText() const { return FHandle ? GetWindowText(FHandle) : FText; }

void TWinControl::CMTextChanged(TMessage& Message) { inherited::CMTextChanged(Message); }

void TWinControl::ReflectToChild(TMessage& Message, HWND Child) {
  TWinControl* c = Child ? FindControl(Child) : nullptr;
  // A notification whose window belongs to no other control, including this control's own window,
  // goes to default handling. Otherwise the child's answer is returned.
  if (c && c != this) {
    Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  // LParam is 0 only in the synthetic call from CreateHandle.
  if (Message.LParam) DefaultHandler(Message);
  if (!FHandle) return;
  TRect r;
  if (!GetWindowRect(FHandle, &r)) return;
  // For a child window, the screen rectangle is mapped into the parent's client coordinates.
  // Example: screen rectangle (110,220)-(210,250) with the parent client origin at (100,200) gives
  // Left 10, Top 20, Width 100, Height 30.
  if (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) {
    if (HWND parent = GetParent(FHandle)) MapWindowRect(nullptr, parent, &r);
  }
  // BoundsChanged runs only when the bounds really differ, and it receives the old rectangle.
  if (r == BoundsRect()) return;
  TRect old = BoundsRect();
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  BoundsChanged(old);
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  // Default handling runs first, and only then is the window detached from the control and the
  // style hook.
  DefaultHandler(Message);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  if (FStyleHook) FStyleHook->SetHandle(nullptr);
}

void TWinControl::WMCaptureChanged(TMessage& Message) {
  CaptureLost(this);
  DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  HWND cursorWnd = reinterpret_cast<HWND>(Message.WParam);
  int hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(Message.LParam)));
  // Only the client area of this window is decided here. A cursor set on Screen overrides the
  // controls; otherwise the child under the mouse wins over this control when it has a cursor of
  // its own.
  if (cursorWnd == FHandle && hit == HTCLIENT) {
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cursor = (c && c->Cursor() != crDefault) ? c->Cursor() : Cursor();
    }
    if (cursor != crDefault && Screen) {
      kalvora::SetCursor(Screen->Cursors(cursor));
      // Result 1 stops further cursor setting. With crDefault, or with no Screen, the default
      // handling runs.
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// ---- children -------------------------------------------------------------------------------

TControl* TWinControl::Controls(int Index) const {
  // Graphic children come first, then windowed ones. Example: with 2 graphic and 3 windowed
  // children, index 3 is FWinControls[1]. Any index outside 0 to ControlCount()-1 throws.
  int n = static_cast<int>(FControls.size());
  if (Index < 0 || Index >= ControlCount()) throw EListError("Control index out of bounds (" + IntToStr(Index) + ")");
  return Index < n ? FControls[static_cast<size_t>(Index)] : FWinControls[static_cast<size_t>(Index - n)];
}

void TWinControl::ListInsert(TControl* AControl) {
  // Windowed children are appended to both the z-order list and the tab list; the last one is the
  // topmost.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
}

void TWinControl::ListRemove(TControl* AControl) {
  // Every occurrence of the control is removed from all three lists. A control that is not present
  // changes nothing.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), AControl), FWinControls.end());
  FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
}

void TWinControl::InsertControl(TControl* AControl) {
  // Inserting an existing child, or null, does nothing. A control with another parent leaves that
  // parent first.
  if (!AControl || AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  ListInsert(AControl);
  // FParent is set before the CM_PARENT messages, so the child can read this parent's properties
  // while handling them.
  AControl->FParent = this;
  // The child follows the parent's font, colour, hints and reading order unless it has its own.
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  AControl->Perform(CM_PARENTBIDIMODECHANGED);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // An existing child window is kept: it is moved into this window when this control has one,
    // and destroyed otherwise. A visible child without a window gets one when this control has a
    // window.
    if (w->FHandle) {
      if (FHandle) {
        kalvora::SetParent(w->FHandle, FHandle);
        SetWindowPos(w->FHandle, nullptr, w->FLeft, w->FTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        w->DestroyHandle();
      }
    } else if (FHandle && w->FVisible) {
      w->CreateHandle();
    }
  } else {
    AControl->Invalidate();
  }
  AControl->UpdateAnchorRules();
  if (AControl->Align() != alNone) AControl->RequestAlign();
  else if (AutoSize()) AdjustSize();
  // WParam is the child and LParam is 1 for an insertion; RemoveControl sends 0.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // While this parent is being destroyed, the change notice, repainting and realignment are
  // skipped.
  bool destroying = ComponentState().Contains(csDestroying);
  if (!destroying) Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (TCustomForm* form = GetParentForm(this, false)) form->DefocusControl(AControl, true);
  if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // A child that is being destroyed itself keeps its window here.
    if (w->FHandle && !w->ComponentState().Contains(csDestroying)) w->DestroyHandle();
  } else if (!destroying) {
    AControl->Invalidate();
  }
  ListRemove(AControl);
  // The lists and FParent are cleared after all the code above has run with the child still
  // attached.
  AControl->FParent = nullptr;
  if (!destroying && AControl->Align() != alNone) Realign();
}

bool TWinControl::ContainsControl(const TControl* Control) const {
  // Walks up the parent chain; the control itself counts as contained.
  for (const TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) const {
  // A child counts as hit only when it is visible, enabled (unless AllowDisabled is set), contains
  // Pos, and answers a non-zero CM_HITTEST for the point relative to itself.
  auto hits = [&](TControl* c) {
    if (!c->Visible() || !(c->Enabled() || AllowDisabled)) return false;
    TRect b = c->BoundsRect();
    if (!b.Contains(Pos)) return false;
    return c->Perform(CM_HITTEST, 0, PointToLParam(Pos - b.TopLeft())) != 0;
  };
  // Windowed children are searched before graphic ones, each from the topmost backward, so a
  // windowed child wins where the two overlap.
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hits(*it)) {
        TWinControl* w = *it;
        if (AllLevels) {
          // With AllLevels, the search goes down through the windowed child, converting the point
          // through screen coordinates. The child itself is returned when nothing deeper is found.
          TPoint local = w->ScreenToClient(ClientToScreen(Pos));
          if (TControl* deeper = w->ControlAtPos(local, AllowDisabled, true, true)) return deeper;
        }
        return w;
      }
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hits(*it)) return *it;
  return nullptr;
}

TControl* TWinControl::FindChildControl(const String& ControlName) const {
  // Only direct children are searched. The match ignores case, and the first match in Controls
  // order is returned.
  for (int i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  std::vector<TControl*> kids;
  kids.reserve(static_cast<size_t>(ControlCount()));
  for (int i = 0; i < ControlCount(); ++i) kids.push_back(Controls(i));
  // The snapshot and the guard let a handler remove children, or free this control, without
  // breaking the loop.
  TAliveGuard alive = AliveGuard();
  for (TControl* c : kids) {
    if (!alive) return;
    if (!ContainsControl(c) || c->Parent() != this) continue;
    Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam);
    // The first non-zero answer stops the broadcast and stays in Message.Result.
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  // A snapshot is used, so a handler can add or remove children; children moved to another parent
  // in the meantime are skipped.
  std::vector<TControl*> kids;
  for (int i = 0; i < ControlCount(); ++i) kids.push_back(Controls(i));
  for (TControl* c : kids)
    if (c->Parent() == this) c->Perform(Msg);
}

void TWinControl::SetParent(TWinControl* AParent) { inherited::SetParent(AParent); }

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) const {
  std::vector<TControl*> kids;
  for (int i = 0; i < ControlCount(); ++i) kids.push_back(Controls(i));
  // Only children owned by Root are reported, in Controls order, with graphic children first.
  for (TControl* c : kids)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
}

void TWinControl::Loaded() {
  inherited::Loaded();
  // The parent applies its pending tab orders once this child has finished loading; then the
  // children are aligned.
  if (FParent) FParent->ApplyPendingTabOrders();
  Realign();
}

// ---- component messages ---------------------------------------------------------------------

void TWinControl::CMFontChanged(TMessage& Message) {
  // Children are told through CM_PARENT messages, so those that follow the parent's setting can
  // update.
  inherited::CMFontChanged(Message);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message) {
  inherited::CMColorChanged(Message);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  inherited::CMBiDiModeChanged(Message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMStyleChanged(TMessage& Message) {
  // CM_STYLECHANGED itself is passed down unchanged to the direct children.
  inherited::CMStyleChanged(Message);
  NotifyControls(CM_STYLECHANGED);
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  // The setting is stored only as the csParentBackground style flag, and the control is repainted.
  if (Value) FControlStyle.Include(csParentBackground);
  else FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

// ---- lookup ---------------------------------------------------------------------------------

TWinControl* FindControl(HWND Handle) {
  // A null handle, or one that is no longer a window, gives null. Otherwise the result is the
  // pointer stored under kControlProp.
  if (!Handle || !IsWindow(Handle)) return nullptr;
  return static_cast<TWinControl*>(GetProp(Handle, kControlProp));
}

TWinControl* FindWinControlAtPoint(TPoint ScreenPos) {
  // Walks from the window under the point up through its parents, so an inner window that belongs
  // to no control leads to the control that contains it.
  for (HWND h = WindowFromPoint(ScreenPos); h; h = GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

TControl* FindControlAtPoint(TPoint ScreenPos, bool AllowDisabled) {
  TWinControl* w = FindWinControlAtPoint(ScreenPos);
  if (!w) return nullptr;
  // The child under the point is returned when there is one, otherwise the windowed control
  // itself.
  if (TControl* c = w->ControlAtPos(w->ScreenToClient(ScreenPos), AllowDisabled)) return c;
  return w;
}

}  // namespace kalvora
