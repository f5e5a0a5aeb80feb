#include "platform/widgets/widgethooks.h"

#include "platform/graphics/objects.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/memo.h"
#include "platform/windows/input.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TMouseTrackControlStyleHook) {}
KV_IMPLEMENT_CLASS(TScrollingStyleHook) {}
KV_IMPLEMENT_CLASS(TScrollBarStyleHook) {}

namespace {
// The framework's own registrations: memos paint their bars, and scroll bars their face,
// through the style.
[[maybe_unused]] const bool kRegistered = [] {
  TCustomStyleEngine::RegisterStyleHook<TCustomMemo, TScrollingStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TCustomListBox, TScrollingStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TScrollBar, TScrollBarStyleHook>();
  return true;
}();
}  // namespace

// ---- TMouseTrackControlStyleHook ----------------------------------------------------------------

TMouseTrackControlStyleHook::TMouseTrackControlStyleHook(TObject* AControl)
    : TStyleHook(AControl), FControl(dynamic_cast<TWinControl*>(AControl)), FBrush(std::make_unique<TBrush>()) {
  UpdateColors();
}

TMouseTrackControlStyleHook::~TMouseTrackControlStyleHook() = default;

bool TMouseTrackControlStyleHook::StyleActive() const {
  return FControl && TStyleManager::IsCustomStyleActive() && FControl->StyleElements().Contains(seBorder);
}

void TMouseTrackControlStyleHook::UpdateColors() {
  if (!FControl) return;
  TCustomStyleServices& s = StyleServices();
  bool custom = TStyleManager::IsCustomStyleActive();
  bool enabled = FControl->Enabled();
  TColor brush = FControl->Color(), font = FControl->Font()->Color();
  if (custom && FControl->StyleElements().Contains(seClient)) brush = s.GetStyleColor(enabled ? scEdit : scEditDisabled);
  if (custom && FControl->StyleElements().Contains(seFont))
    font = s.GetStyleFontColor(enabled ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
  FBrush->SetColor(brush);
  FFontColor = font;
}

void TMouseTrackControlStyleHook::InvalidateNC() {
  if (Handle()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TMouseTrackControlStyleHook::WndProc(TStyleHookMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      if (!FMouseInControl && (Message.Msg != CM_MOUSEENTER || Message.LParam == 0)) {
        FMouseInControl = true;
        if (StyleActive()) MouseEnter();
      }
      break;
    case CM_MOUSELEAVE:
      if (FMouseInControl && Message.LParam == 0) {
        FMouseInControl = false;
        if (StyleActive()) MouseLeave();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FFocused = Message.Msg == WM_SETFOCUS;
      if (StyleActive()) InvalidateNC();
      break;
    case CM_ENABLEDCHANGED:
    case CM_STYLECHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: UpdateColors(); break;
    case WM_NCPAINT:
      if (OverridePaintNC && StyleActive() && Handle()) {
        HDC dc = GetWindowDC(Handle());
        PaintNC(dc);
        ReleaseDC(Handle(), dc);
        SetHandled(true);
      }
      break;
    default: break;
  }
}

// ---- TScrollingStyleHook -------------------------------------------------------------------------

bool TScrollingStyleHook::StyleActive() const {
  return Control() && StyleServices().Enabled() && Control()->StyleElements().Contains(seBorder);
}

void TScrollingStyleHook::SetHot(TScrollBarPart Vert, TScrollBarPart Horz) {
  if (Vert == FHotVert && Horz == FHotHorz) return;
  FHotVert = Vert;
  FHotHorz = Horz;
  InvalidateNC();
}

void TScrollingStyleHook::MouseLeave() { SetHot(sbpNone, sbpNone); }

void TScrollingStyleHook::PaintScrollBars() {
  if (HWND h = Handle()) PaintWindowScrollBars(h, FHotVert, FHotHorz);
}

void TScrollingStyleHook::WndProc(TStyleHookMessage& Message) {
  inherited::WndProc(Message);
  if (Handled() || !StyleActive()) return;
  switch (Message.Msg) {
    case WM_NCPAINT:
      // The control's own frame first, then the bars over the window layer's.
      CallDefaultProc(Message);
      PaintScrollBars();
      SetHandled(true);
      return;
    case WM_NCMOUSEMOVE: {
      HWND h = Handle();
      TPoint p = LParamToPoint(Message.LParam);
      TRect wr;
      GetWindowRect(h, &wr);
      p = p - wr.TopLeft();
      TScrollBarParts v, hz;
      TScrollBarPart hv = GetScrollBarParts(h, SB_VERT, &v) && v.Enabled ? ScrollBarPartAt(v, p) : sbpNone;
      TScrollBarPart hh = GetScrollBarParts(h, SB_HORZ, &hz) && hz.Enabled ? ScrollBarPartAt(hz, p) : sbpNone;
      if (hv != sbpNone || hh != sbpNone) {
        kvwgt::TrackMouseLeave(h, true);
      }
      SetHot(hv, hh);
      return;
    }
    case WM_NCMOUSELEAVE:
    case WM_MOUSEMOVE: SetHot(sbpNone, sbpNone); return;
    default: return;
  }
}

// ---- TScrollBarStyleHook --------------------------------------------------------------------------

bool TScrollBarStyleHook::HasBorder() const {
  return Control() && Control()->ControlStyle().Contains(csFramed);
}

void TScrollBarStyleHook::WndProc(TStyleHookMessage& Message) {
  inherited::WndProc(Message);
  auto* bar = dynamic_cast<TScrollBar*>(Control());
  if (Handled() || !bar || !StyleActive()) return;
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      SetHandled(true);
      return;
    case WM_PAINT: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      PAINTSTRUCT ps;
      if (!dc) dc = BeginPaint(Handle(), &ps);
      if (dc) bar->PaintBar(dc, HasBorder());
      if (!Message.WParam) EndPaint(Handle(), &ps);
      SetHandled(true);
      return;
    }
    default: return;
  }
}

}  // namespace kalvora
