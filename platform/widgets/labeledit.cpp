/*
 * Edits a label in a child edit window placed over it. Start creates the edit, points its window
 * procedure at EditProc, selects all of its text and gives it the focus. Enter and Escape end the
 * edit through the callback, with Escape meaning cancel. Losing the focus posts the end message to
 * the owner instead. Finish takes the text and destroys the edit.
 */
#include "platform/widgets/labeledit.h"

#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

TLabelEditor::TLabelEditor(HWND Owner, UINT EndMessage, TEndProc OnEnd)
    : FOwner(Owner), FEndMessage(EndMessage), FOnEnd(std::move(OnEnd)) {}

TLabelEditor::~TLabelEditor() {
  // The edit gets its own procedure back before the instance it calls is freed.
  if (FEdit && IsWindow(FEdit)) SetWindowLongPtr(FEdit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FEditProc));
  if (FInstance) FreeObjectInstance(FInstance);
}

HWND TLabelEditor::Start(const TRect& R, const String& Text, HFONT Font) {
  FEdit = CreateWindowEx(0, WC_EDIT, Text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, R.Left, R.Top, R.Width(),
                         R.Height(), FOwner, nullptr, nullptr, nullptr);
  if (!FEdit) return nullptr;
  SendMessage(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(Font), 0);
  FEditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(FEdit, GWL_WNDPROC));
  // The instance is made once and serves every later edit.
  if (!FInstance) FInstance = MakeObjectInstance([this](HWND h, UINT m, WPARAM w, LPARAM l) { return EditProc(h, m, w, l); });
  SetWindowLongPtr(FEdit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FInstance));
  SendMessage(FEdit, EM_SETSEL, 0, -1);
  SetFocus(FEdit);
  return FEdit;
}

String TLabelEditor::Finish() {
  if (!FEdit) return {};
  HWND edit = FEdit;
  // Cleared before DestroyWindow, so the end message posted by the kill-focus during destruction
  // finds FocusLost false.
  FEdit = nullptr;
  String text = GetWindowText(edit);
  bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && IsWindow(FOwner)) SetFocus(FOwner);
  return text;
}

bool TLabelEditor::FocusLost() const { return FEdit && GetFocus() != FEdit; }

LRESULT TLabelEditor::EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  WNDPROC proc = FEditProc;
  switch (Msg) {
    // Wanting all keys keeps a dialog from taking Enter and Escape for itself.
    case WM_GETDLGCODE: return CallWindowProc(proc, Wnd, Msg, WParam, LParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (WParam == VK_RETURN || WParam == VK_ESCAPE) {
        FOnEnd(WParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters those two keys produce are kept from the edit, since their key-downs
      // already ended it.
      if (WParam == '\r' || WParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS:
      CallWindowProc(proc, Wnd, Msg, WParam, LParam);
      // Posted rather than ended here, so the end comes only after the focus change is done.
      PostMessage(FOwner, FEndMessage, 0, 0);
      return 0;
    default: break;
  }
  return CallWindowProc(proc, Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
