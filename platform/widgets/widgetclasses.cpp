// Registration of the native control classes and the notifications they send their parents.
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

void RegisterWidgetClasses() {
  struct TClass {
    const char* Name;
    WNDPROC Proc;
    UINT Style;
  };
  static const TClass classes[] = {
      {WC_EDIT, &kvwgt::EditWindowProc, CS_DBLCLKS},
      {UPDOWN_CLASS, &kvwgt::UpDownWindowProc, 0},
      {WC_TABCONTROL, &kvwgt::TabControlWindowProc, CS_DBLCLKS},
      {WC_HEADER, &kvwgt::HeaderWindowProc, CS_DBLCLKS},
  };
  for (const TClass& c : classes) {
    WNDCLASS existing;
    if (GetClassInfo(nullptr, c.Name, &existing)) continue;
    WNDCLASS wc;
    wc.style = c.Style;
    wc.lpfnWndProc = c.Proc;
    wc.cbWndExtra = kvwgt::kStateBytes;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = c.Name;
    RegisterClass(wc);
  }
}

void NotifyParentCommand(HWND Window, WORD Code) {
  HWND parent = GetParent(Window);
  if (!parent || !(GetWindowLongPtr(Window, GWL_STYLE) & WS_CHILD)) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(Window)), Code),
              reinterpret_cast<LPARAM>(Window));
}

LRESULT NotifyParent(HWND Window, UINT Code, NMHDR* Header) {
  HWND parent = GetParent(Window);
  if (!parent || !Header || !(GetWindowLongPtr(Window, GWL_STYLE) & WS_CHILD)) return 0;
  Header->hwndFrom = Window;
  Header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Window));
  Header->code = Code;
  return SendMessage(parent, WM_NOTIFY, Header->idFrom, reinterpret_cast<LPARAM>(Header));
}

}  // namespace kalvora
