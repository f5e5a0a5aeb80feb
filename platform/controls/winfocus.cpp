// Focus, tab order and keys of windowed controls.
//
// A key first reaches the focused control as a CN_ message (sent by the application loop
// before the key is translated): Tab, arrows, Enter and Esc become dialog keys of the form
// (CM_DIALOGKEY: navigation, default and cancel buttons) unless the control claims them
// through CM_WANTSPECIALKEY or its WM_GETDLGCODE answer; a character the control does not ask
// for (DLGC_WANTCHARS) is offered to the form's controls as an accelerator (CM_DIALOGCHAR).
// What nobody took arrives as WM_KEYDOWN / WM_CHAR / WM_KEYUP, through the form's KeyPreview
// and the control's key events, where setting the key (or character) to 0 eats it.
#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/windows/input.h"

namespace kalvora {

// ---- tab order ------------------------------------------------------------------------------

int TWinControl::TabOrder() const {
  // The position in the parent's FTabList is the tab order; -1 when there is no parent or the
  // control is not listed there. For example, the third entry reports 2.
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (ComponentState().Contains(csReading)) {
    // Siblings read later are not there yet; the order is applied once they are.
    FTabOrderPending = Value;
    return;
  }
  // Clearing the stored value means a later ApplyPendingTabOrders no longer places this control by
  // a value read from a form description.
  FTabOrderPending = -1;
  if (!FParent) return;
  auto& list = FParent->FTabList;
  int cur = TabOrder();
  if (cur < 0) return;
  int count = static_cast<int>(list.size());
  // A negative or too large Value puts the control last: with 4 entries, SetTabOrder(9) becomes 3.
  if (Value < 0 || Value >= count) Value = count - 1;
  if (Value == cur) return;
  // Value indexes the list after the erase. Moving B from 1 to 3 in [A,B,C,D] gives [A,C,D] and
  // then [A,C,D,B], so B ends at index 3.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TWinControl::ApplyPendingTabOrders() {
  bool any = std::any_of(FTabList.begin(), FTabList.end(), [](TWinControl* c) { return c->FTabOrderPending >= 0; });
  if (!any) return;
  // Stable: children without a stored order keep their relative place after those with one.
  std::vector<std::pair<int, TWinControl*>> keyed;
  for (size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* c = FTabList[i];
    // A child with a stored order uses it as its key. Any other child gets size+i, which sorts
    // after every stored order below size and keeps the children's current order. With 3 children
    // where A stored 2, B none and C stored 0, the keys 2, 4, 0 give C, A, B.
    keyed.push_back({c->FTabOrderPending >= 0 ? c->FTabOrderPending : static_cast<int>(FTabList.size() + i), c});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) FTabList[i] = keyed[i].second;
}

// The WS_TABSTOP window style follows the flag only while a window exists. CM_TABSTOPCHANGED is
// sent on every real change, with or without a window.
void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE, Value ? (st | WS_TABSTOP) : (st & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED);
}

// The list is depth first: each child comes just before its own descendants, so a container's
// contents follow the container in the tab order.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

// The search walks the flattened list circularly, starting after CurControl. An unknown or null
// CurControl starts at n-1 going forward or at 0 going back, so the first step lands on index 0 or
// n-1.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // Arriving back at CurControl ends the search, so CurControl itself is never returned. With
    // n=3 and the current control at 1 going forward, only indexes 2 and 0 are tried.
    if (c == CurControl) break;
    if ((!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops are ignored (arrow-style navigation), only direct children qualify; when they
  // are checked, controls at any depth do.
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next) next->SetFocus();
}

// Nothing is focused outside a form. The first tab-stop control in tab order is preferred, then
// any focusable one.
void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

// ---- focus ----------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  // Every control from this one up to the form, excluding the form, must be visible and enabled.
  // The form is then checked on its own; with no form the walk reaches the root.
  TCustomForm* form = GetParentForm(this);
  const TControl* stop = form;
  for (const TControl* c = this; c && c != stop; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  if (form) return form->Visible() && form->Enabled();
  return true;
}

// Compares the system focus with the existing window and never creates one, so a control without a
// window reports false.
bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Inside a form, focus is routed through the form's FocusControl. Only a form itself, or a
  // control with no form, sets the window focus directly. Handle() makes the window if it is
  // missing.
  if (TCustomForm* form = GetParentForm(this); form && form != static_cast<TControl*>(this)) {
    form->FocusControl(this);
    return;
  }
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  kalvora::SetFocus(Handle());
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---- keys -----------------------------------------------------------------------------------

bool TWinControl::DoKeyDown(TMessage& Message) {
  // Handlers may destroy the control, so each step checks the guard. A dead control reports the
  // key as eaten, which keeps callers from touching it again.
  TAliveGuard alive = AliveGuard();
  TCustomForm* form = GetParentForm(this);
  if (form && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  if (!alive) return true;
  WORD key = static_cast<WORD>(Message.WParam);
  // With csNoStdEvents, KeyDown and OnKeyDown never run and the key always goes on to the default
  // handling.
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    if (!alive) return true;
    // The handler's replacement key is written back so the default handling sees it; a key of 0
    // eats it instead.
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

// Same sequence as DoKeyDown, for a character: the form's KeyPreview first, then KeyPress. A
// character set to 0 is eaten.
bool TWinControl::DoKeyPress(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  TCustomForm* form = GetParentForm(this);
  if (form && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!alive) return true;
  char32_t ch = static_cast<char32_t>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyPress(ch);
    if (!alive) return true;
    Message.WParam = ch;
    if (ch == 0) return true;
  }
  return false;
}

// Same sequence as DoKeyDown for key release, through the form's KeyPreview and then KeyUp.
bool TWinControl::DoKeyUp(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  TCustomForm* form = GetParentForm(this);
  if (form && form != static_cast<TControl*>(this) && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  if (!alive) return true;
  WORD key = static_cast<WORD>(Message.WParam);
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    if (!alive) return true;
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// The window-class default runs only when no one ate the key and the control still exists.
void TWinControl::WMKeyDown(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  if (!DoKeyDown(Message) && alive) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  if (!DoKeyUp(Message) && alive) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  if (!DoKeyPress(Message) && alive) DefaultHandler(Message);
}

bool TWinControl::IsMenuKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  return form && form->IsShortCut(Message);
}

// Result 1 marks the key as handled, so every early return stops it. Only the final reset to 0
// lets it go on to become WM_KEYDOWN.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  TAliveGuard alive = AliveGuard();
  if (IsMenuKey(Message) || !alive) return;
  if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0 || !alive) return;
  LRESULT mask = 0;
  // The mask picks the WM_GETDLGCODE bit by which the control keeps the key. Enter, Execute, Esc
  // and Cancel need DLGC_WANTALLKEYS; other keys get no mask and are never dialog keys.
  switch (Message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // The key goes to the form as CM_DIALOGKEY only when both CM_WANTSPECIALKEY and the dialog code
  // decline it. For example, Tab in a control without DLGC_WANTTAB reaches the form, and the key
  // stops there if the form handles it.
  if (mask && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 && alive &&
      (Perform(WM_GETDLGCODE) & mask) == 0 && alive) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// Key releases always pass on untouched.
void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

// A character is offered as an accelerator only when the control's dialog code lacks
// DLGC_WANTCHARS. If the form takes it, Result stays 1 and it never becomes WM_CHAR.
void TWinControl::CNChar(TMessage& Message) {
  Message.Result = 1;
  TAliveGuard alive = AliveGuard();
  if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 && alive) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// A system key is stopped only when it is a shortcut of the form's menus.
void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = IsMenuKey(Message) ? 1 : 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  Message.Result = 0;
  // Alt+Space is never offered to the controls; it passes on with Result 0.
  if (Message.WParam == VK_SPACE) return;
  // Alt+letter: an accelerator of the form's controls.
  if (TCustomForm* form = GetParentForm(this)) Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

// Dialog keys and characters reach every child through Broadcast, which is how the form hands them
// down to its controls.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

}  // namespace kalvora
