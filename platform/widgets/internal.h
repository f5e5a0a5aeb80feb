#pragma once
// Internal links between the parts of the widgets layer. Not for users of the layer.
#include <string_view>

#include "platform/windows/input.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "platform/windows/wintypes.h"

namespace kalvora::kvwgt {

// The class procedures of the native controls (registered by RegisterWidgetClasses).
LRESULT EditWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT UpDownWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT TabControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT HeaderWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT ListBoxWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT ComboBoxWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT ComboBoxExWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT TreeViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT ListViewWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Between a combo box and its list (private messages of the two windows).
enum : UINT {
  kComboListPick = WM_USER + 0x300,     // list to combo: the user chose item wParam
  kComboListCancel = WM_USER + 0x301,   // list to combo: a press outside (lParam: screen point)
  kComboListDropped = WM_USER + 0x302,  // combo to list: shown (wParam 1; lParam 1: a press holds) or hidden
  kComboListHot = WM_USER + 0x303,      // combo to list: the hot item, or -1
};

// Raises EListError unless 0 <= Index < Limit (the item lists' index check).
void CheckListIndex(int Index, int Limit);

// Press-and-hold repetition of the arrows of scroll bars and up-downs: the first repeat after
// this delay, then at this interval (virtual clock in tests).
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatIntervalMs = 50;

// Where an up-down step of Delta from Pos lands: inside the range as it is, else round to the
// other end with Wrap, else at the end it passed.
int UpDownTarget(int Pos, int Delta, int Min, int Max, bool Wrap);

// Each native control keeps its state object in the first extra bytes of its window.
constexpr int kStateSlot = 0;
constexpr int kStateBytes = static_cast<int>(sizeof(void*));

// The class procedure of a native control whose state is a T: made at WM_NCCREATE from the
// window and its CREATESTRUCT, handling every message through T::Handle, freed at
// WM_NCDESTROY. A window destroyed while its own handler runs (a parent freeing the control
// inside a notification) keeps its state until that handler has returned, so the handler may
// still look at its members (IsWindow(FWnd)) after every message it sends.
template <class T>
struct TStateBox {
  T State;
  int Busy = 0;
  bool Gone = false;
  TStateBox(HWND Wnd, const CREATESTRUCT* Cs) : State(Wnd, Cs) {}
};
template <class T>
LRESULT StateWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* box = reinterpret_cast<TStateBox<T>*>(GetWindowLongPtr(Wnd, kStateSlot));
  if (Msg == WM_NCCREATE) {
    if (!box) SetWindowLongPtr(Wnd, kStateSlot, reinterpret_cast<LONG_PTR>(new TStateBox<T>(Wnd, reinterpret_cast<const CREATESTRUCT*>(LParam))));
    DefWindowProc(Wnd, Msg, WParam, LParam);
    return 1;
  }
  if (Msg == WM_NCDESTROY) {
    SetWindowLongPtr(Wnd, kStateSlot, 0);
    if (box && box->Busy > 0) box->Gone = true;
    else delete box;
    return DefWindowProc(Wnd, Msg, WParam, LParam);
  }
  if (!box) return DefWindowProc(Wnd, Msg, WParam, LParam);
  ++box->Busy;
  LRESULT r = 0;
  try {
    r = box->State.Handle(Msg, WParam, LParam);
  } catch (...) {
    if (--box->Busy == 0 && box->Gone) delete box;
    throw;
  }
  if (--box->Busy == 0 && box->Gone) delete box;
  return r;
}

// WM_PAINT of a native control: into the context the message carries, or between BeginPaint
// and EndPaint.
template <class F>
void PaintMessage(HWND Wnd, WPARAM WParam, F&& Paint) {
  if (WParam) {
    Paint(reinterpret_cast<HDC>(WParam));
    return;
  }
  PAINTSTRUCT ps;
  if (HDC dc = BeginPaint(Wnd, &ps)) Paint(dc);
  EndPaint(Wnd, &ps);
}

// Asks for WM_MOUSELEAVE (with NonClient: WM_NCMOUSELEAVE) when the pointer leaves the window.
inline void TrackMouseLeave(HWND Wnd, bool NonClient = false) {
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE | (NonClient ? TME_NONCLIENT : 0u);
  t.hwndTrack = Wnd;
  TrackMouseEvent(&t);
}

// A hidden window that holds the windows of item controls that have no parent yet (their items
// live in their windows), made on first use.
HWND ParkingWindow();

// Copies text into a caller's buffer of Room bytes, never cutting a character; with
// Terminate a NUL follows (and counts in Room). Returns the bytes copied.
size_t CopyTextOut(std::string_view Text, char* Buffer, size_t Room, bool Terminate);

}  // namespace kalvora::kvwgt
