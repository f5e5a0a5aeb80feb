// Registration of the native control classes, the notifications they send their parents, and
// what they share.
#include <algorithm>

#include "platform/controls/messages.h"
#include "platform/controls/wincontrol.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

// Each class is registered only if GetClassInfo does not already find its name, so a second call
// registers nothing new. Every class gets kStateBytes of per-window extra bytes and the arrow
// cursor.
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
      {WC_LISTBOX, &kvwgt::ListBoxWindowProc, CS_DBLCLKS},
      {WC_COMBOLBOX, &kvwgt::ListBoxWindowProc, CS_DBLCLKS | CS_SAVEBITS},
      {WC_COMBOBOX, &kvwgt::ComboBoxWindowProc, CS_DBLCLKS},
      {WC_COMBOBOXEX, &kvwgt::ComboBoxExWindowProc, CS_DBLCLKS},
      {WC_TREEVIEW, &kvwgt::TreeViewWindowProc, CS_DBLCLKS},
      {WC_LISTVIEW, &kvwgt::ListViewWindowProc, CS_DBLCLKS},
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

namespace {
// The parking window stands in for the parent a parked control will have: the notifications and
// commands it sends reach the control reflected, as its parent would reflect them (a tree filled
// while its page is read asks whether its root may open, and must get an answer).
LRESULT ParkingWindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The sender comes from the NMHDR for WM_NOTIFY and from LParam for WM_COMMAND. Any other
  // message has no sender and gets default handling.
  HWND from = nullptr;
  if (Msg == WM_NOTIFY) {
    if (const auto* hdr = reinterpret_cast<const NMHDR*>(LParam)) from = hdr->hwndFrom;
  } else if (Msg == WM_COMMAND) {
    from = reinterpret_cast<HWND>(LParam);
  }
  // A sender that is a framework control gets the message back as CN_BASE + Msg, the reflected
  // form its real parent would send it.
  if (TWinControl* c = from ? FindControl(from) : nullptr) return c->Perform(CN_BASE + Msg, WParam, LParam);
  return DefWindowProc(Window, Msg, WParam, LParam);
}
}  // namespace

HWND kvwgt::ParkingWindow() {
  static HWND parking = nullptr;
  // The window is made on first use, and made again if it has been destroyed.
  if (parking && IsWindow(parking)) return parking;
  static const char* kClass = "KvWidgetsParking";
  WNDCLASS existing;
  if (!GetClassInfo(nullptr, kClass, &existing)) {
    WNDCLASS wc;
    wc.lpfnWndProc = &ParkingWindowProc;
    wc.lpszClassName = kClass;
    RegisterClass(wc);
  }
  // A zero-size popup tool window with no owner, which does not take activation when shown.
  parking = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  return parking;
}

size_t kvwgt::CopyTextOut(std::string_view Text, char* Buffer, size_t Room, bool Terminate) {
  // With Terminate there must be room for the terminator, so Room 0 copies nothing and returns 0.
  if (!Buffer || Room < (Terminate ? 1u : 0u)) return 0;
  size_t n = std::min(Text.size(), Terminate ? Room - 1 : Room);
  while (n > 0 && n < Text.size() && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80) --n;
  std::copy_n(Text.data(), n, Buffer);
  if (Terminate) Buffer[n] = '\0';
  // Returns the number of bytes copied, not counting the terminator.
  return n;
}

void NotifyParentCommand(HWND Window, WORD Code) {
  HWND parent = GetParent(Window);
  // Only a child window with a parent sends the command; otherwise nothing is sent.
  if (!parent || !(GetWindowLongPtr(Window, GWL_STYLE) & WS_CHILD)) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID(Window)), Code),
              reinterpret_cast<LPARAM>(Window));
}

// Fills the sender's handle, its control ID and the code into the caller's header before sending.
// Returns the parent's reply, or 0 when nothing was sent.
LRESULT NotifyParent(HWND Window, UINT Code, NMHDR* Header) {
  HWND parent = GetParent(Window);
  if (!parent || !Header || !(GetWindowLongPtr(Window, GWL_STYLE) & WS_CHILD)) return 0;
  Header->hwndFrom = Window;
  Header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Window));
  Header->code = Code;
  return SendMessage(parent, WM_NOTIFY, Header->idFrom, reinterpret_cast<LPARAM>(Header));
}

}  // namespace kalvora
