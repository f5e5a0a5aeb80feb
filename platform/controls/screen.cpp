/*
 * Holds the application's picture of the screen: monitor records, the registered forms with the
 * active form and control, and the application-wide cursor with any custom cursor shapes. Every
 * monitor query first calls UpdateMonitors, so the monitor list follows the system without any
 * event. The MonitorFrom* methods get a system handle and map it back to a record through
 * FindMonitor. Forms drive the form list and the active form and control; each change of the
 * active form or control fires its notify event.
 */
#include "platform/controls/screen.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TScreen) {}

// Lives for the whole program: forms register with it as long as any exists.
TScreen* Screen = new TScreen(nullptr);

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

// Rebuilds the records only when the enumerated handles differ in count or order, for example
// cached [A,B] against [B,A]; the rebuild renumbers FNum from 0 and frees the old records, so
// TMonitor pointers from earlier calls go stale then.
void TScreen::UpdateMonitors() const {
  std::vector<HMONITOR> handles = EnumDisplayMonitors();
  bool same = handles.size() == FMonitors.size();
  for (size_t i = 0; same && i < handles.size(); ++i) same = FMonitors[i]->FHandle == handles[i];
  if (!same) {
    FMonitors.clear();
    for (size_t i = 0; i < handles.size(); ++i) {
      auto m = std::make_unique<TMonitor>();
      m->FHandle = handles[i];
      m->FNum = static_cast<int>(i);
      FMonitors.push_back(std::move(m));
    }
  }
  // Rectangles and the primary flag are refreshed on every call, even for kept records, so
  // resolution and taskbar changes show up; when GetMonitorInfo fails a record keeps its previous
  // values.
  for (auto& m : FMonitors) {
    MONITORINFO info;
    if (GetMonitorInfo(m->FHandle, &info)) {
      m->FBounds = info.rcMonitor;
      m->FWork = info.rcWork;
      m->FPrimary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    }
  }
}

int TScreen::MonitorCount() const {
  UpdateMonitors();
  return static_cast<int>(FMonitors.size());
}

TMonitor* TScreen::Monitors(int Index) const {
  UpdateMonitors();
  if (Index < 0 || Index >= static_cast<int>(FMonitors.size()))
    throw EListError("Monitor index out of bounds (" + IntToStr(Index) + ")");
  return FMonitors[static_cast<size_t>(Index)].get();
}

// Falls back to the first monitor when none is flagged primary; it gives nullptr only when no
// monitor was enumerated.
TMonitor* TScreen::PrimaryMonitor() const {
  UpdateMonitors();
  for (auto& m : FMonitors)
    if (m->FPrimary) return m.get();
  return FMonitors.empty() ? nullptr : FMonitors.front().get();
}

// A handle not in the list, such as the null one that mdNull can give, yields nullptr.
TMonitor* TScreen::FindMonitor(HMONITOR Handle) const {
  UpdateMonitors();
  for (auto& m : FMonitors)
    if (m->FHandle == Handle) return m.get();
  return nullptr;
}

namespace {
// Any value other than mdNull and mdPrimary, mdNearest included, maps to the nearest monitor.
DWORD DefaultFlag(TMonitorDefaultTo d) {
  switch (d) {
    case mdNull: return MONITOR_DEFAULTTONULL;
    case mdPrimary: return MONITOR_DEFAULTTOPRIMARY;
    default: return MONITOR_DEFAULTTONEAREST;
  }
}
}  // namespace

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default) const {
  // The kalvora:: qualifier reaches the free function, because an unqualified call here would
  // resolve to this member and recurse.
  return FindMonitor(kalvora::MonitorFromWindow(Handle, DefaultFlag(Default)));
}
TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo Default) const {
  return FindMonitor(kalvora::MonitorFromPoint(Point, DefaultFlag(Default)));
}
TMonitor* TScreen::MonitorFromRect(const TRect& Rect, TMonitorDefaultTo Default) const {
  return FindMonitor(kalvora::MonitorFromRect(Rect, DefaultFlag(Default)));
}

// The system metric is used only when no monitor record exists.
int TScreen::Width() const {
  TMonitor* m = PrimaryMonitor();
  return m ? m->Width() : GetSystemMetrics(SM_CXSCREEN);
}

int TScreen::Height() const {
  TMonitor* m = PrimaryMonitor();
  return m ? m->Height() : GetSystemMetrics(SM_CYSCREEN);
}

// The virtual screen's origin is negative when a monitor lies left of or above the primary one.
TRect TScreen::DesktopRect() const {
  return Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TRect TScreen::WorkAreaRect() const {
  TRect r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r);
  return r;
}

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("Form index out of bounds (" + IntToStr(Index) + ")");
  return FForms[static_cast<size_t>(Index)];
}

void TScreen::AddForm(TCustomForm* Form) {
  // A form already listed is not added twice, so the list keeps the order of first registration.
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

// Going through SetActiveForm fires OnActiveFormChange and clears the active control with its
// event; the check below clears, without an event, an active control of this form while another
// form was active.
void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  if (FActiveForm == Form) SetActiveForm(nullptr);
  if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

// FActiveForm is set before the active control changes, so OnActiveControlChange handlers already
// see the new form.
void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  FActiveForm = Form;
  SetActiveControl(Form ? Form->ActiveControl() : nullptr);
  OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  OnActiveControlChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (Value != crDefault) {
    kalvora::SetCursor(Cursors(Value));
    return;
  }
  // Back to the controls' own cursors: ask the window under the pointer.
  TPoint p;
  GetCursorPos(&p);
  if (HWND h = WindowFromPoint(p)) {
    // The hit-test result goes in the low word and WM_MOUSEMOVE in the high word of WM_SETCURSOR,
    // as the system sends it on a mouse move, so the window sets the cursor of the part under the
    // pointer.
    LRESULT hit = SendMessage(h, WM_NCHITTEST, 0, PointToLParam(p));
    SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<unsigned>(hit), WM_MOUSEMOVE));
  }
}

// Custom shapes are looked up first; crNone gives a null handle, which hides the cursor, and any
// number the switch does not name gets the arrow.
HCURSOR TScreen::Cursors(TCursor Index) const {
  auto custom = FCustomCursors.find(Index);
  if (custom != FCustomCursors.end()) return custom->second;
  int id = IDC_ARROW;
  switch (Index) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: id = IDC_ARROW; break;
  }
  return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  if (Index <= 0 && Index >= crSizeAll) throw EInvalidArgument("Cursor numbers up to 0 belong to the built-in cursors");
  // A null Handle removes the entry, so Cursors falls back to the system shape for that number.
  if (Handle) FCustomCursors[Index] = Handle;
  else FCustomCursors.erase(Index);
}

}  // namespace kalvora
