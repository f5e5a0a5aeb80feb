#pragma once
// Internal links between the parts of the widgets layer. Not for users of the layer.
#include "platform/windows/wintypes.h"

namespace kalvora::kvwgt {

// The class procedures of the native controls (registered by RegisterWidgetClasses).
LRESULT EditWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT UpDownWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT TabControlWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
LRESULT HeaderWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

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

}  // namespace kalvora::kvwgt
