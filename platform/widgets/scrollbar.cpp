/*
 * A scroll bar control that the framework draws itself, and helpers shared with windows whose
 * native bars it paints: finding the part under a point, giving a part's rectangle, and drawing
 * parts in their styled states. TScrollBar keeps Min, Max, PageSize and Position, and SetParams
 * checks and commits range and position together. The Min, Max and Position setters go through
 * SetParams except while loading, where Loaded checks once at the end. Mouse input runs Press,
 * then Track on each move while pressed, then Release, and a repeat timer steps a held arrow or
 * track piece. Steps and keys go through DoScroll, which lets OnScroll adjust a position before it
 * is set.
 */
#include "platform/widgets/scrollbar.h"

#include <algorithm>

#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

// Min, Max and Position are only stored while loading, so the order they arrive in matters only
// once Loaded checks them.
KV_IMPLEMENT_CLASS(TScrollBar) {
  r.Prop("Kind", &TScrollBar::Kind, &TScrollBar::SetKind, sbHorizontal);
  r.Prop("Max", &TScrollBar::Max, &TScrollBar::SetMax, 100);
  r.Prop("Min", &TScrollBar::Min, &TScrollBar::SetMin, 0);
  r.Prop("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize, 0);
  r.Prop("Position", &TScrollBar::Position, &TScrollBar::SetPosition, 0);
  r.Prop("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1);
  r.Prop("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1);
  r.Prop("TabStop", &TScrollBar::TabStop, &TScrollBar::SetTabStop, true);
  r.Prop("ParentColor", &TScrollBar::ParentColor, &TScrollBar::SetParentColor, false);
  r.Color("Color", &TScrollBar::Color, &TScrollBar::SetColor, clBtnFace);
  r.Stored("Color", &TScrollBar::IsColorStored);
  r.Event("OnChange", &TScrollBar::OnChange);
  r.Event("OnScroll", &TScrollBar::OnScroll);
}

namespace {
// Id of the timer that repeats a held arrow or track piece: first after kRepeatDelayMs, then every
// kRepeatIntervalMs.
constexpr UINT_PTR kRepeatTimer = 1;
}  // namespace

// ---- parts and drawing --------------------------------------------------------------------------

TScrollBarPart ScrollBarPartAt(const TScrollBarParts& Parts, TPoint P) {
  // Arrows are tested first, then the thumb, then the track pieces, so where rectangles overlap
  // the earlier part wins; a point in none gives sbpNone.
  if (Parts.LineUp.Contains(P)) return sbpLineUp;
  if (Parts.LineDown.Contains(P)) return sbpLineDown;
  if (Parts.Thumb.Contains(P)) return sbpThumb;
  if (Parts.PageUp.Contains(P)) return sbpPageUp;
  if (Parts.PageDown.Contains(P)) return sbpPageDown;
  return sbpNone;
}

// sbpNone, or any other value not listed, gives an empty rectangle.
TRect ScrollBarPartRect(const TScrollBarParts& Parts, TScrollBarPart Part) {
  switch (Part) {
    case sbpLineUp: return Parts.LineUp;
    case sbpLineDown: return Parts.LineDown;
    case sbpPageUp: return Parts.PageUp;
    case sbpPageDown: return Parts.PageDown;
    case sbpThumb: return Parts.Thumb;
    default: return {};
  }
}

// Paints a window's native bars in its non-client area through a window DC, each with its hot part
// and the part reported pressed.
void PaintWindowScrollBars(HWND Wnd, TScrollBarPart HotVert, TScrollBarPart HotHorz) {
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  TScrollBarParts v, hz;
  bool hasV = GetScrollBarParts(Wnd, SB_VERT, &v), hasH = GetScrollBarParts(Wnd, SB_HORZ, &hz);
  if (hasV) DrawScrollBarParts(dc, v, true, HotVert, static_cast<TScrollBarPart>(v.Pressed));
  if (hasH) DrawScrollBarParts(dc, hz, false, HotHorz, static_cast<TScrollBarPart>(hz.Pressed));
  if (hasV && hasH) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(StyleServices().GetSystemColor(clBtnFace)));
    // The square where both bars meet takes the vertical bar's columns and the horizontal bar's
    // rows.
    FillRect(dc, TRect(v.Bar.Left, hz.Bar.Top, v.Bar.Right, hz.Bar.Bottom), b);
    DeleteObject(b);
  }
  ReleaseDC(Wnd, dc);
}

void DrawScrollBarParts(HDC DC, const TScrollBarParts& Parts, bool Vertical, TScrollBarPart Hot,
                        TScrollBarPart Pressed) {
  TCustomStyleServices& style = StyleServices();
  // The bar's ground first, so that whatever lay there before never shows between the parts.
  HBRUSH ground = CreateSolidBrush(ColorToRGB(style.GetSystemColor(clScrollBar)));
  FillRect(DC, Parts.Bar, ground);
  DeleteObject(ground);
  // Each part's states follow its first in the catalogue: normal, hot, pressed, disabled.
  auto draw = [&](TThemedScrollBar first, TScrollBarPart part, const TRect& r) {
    if (r.IsEmpty()) return;
    // A disabled bar draws every part at offset 3; otherwise the pressed part gets 2, the hot part
    // 1 and the rest 0. For example, a hot thumb on an enabled vertical bar draws
    // tsThumbBtnVertNormal + 1.
    int state = !Parts.Enabled ? 3 : Pressed == part ? 2 : Hot == part ? 1 : 0;
    style.DrawElement(DC, style.GetElementDetails(static_cast<TThemedScrollBar>(first + state)), r);
  };
  // PageUp, the track before the thumb, uses the lower track elements and PageDown the upper ones;
  // the arrows are drawn after the track and thumb.
  draw(Vertical ? tsLowerTrackVertNormal : tsLowerTrackHorzNormal, sbpPageUp, Parts.PageUp);
  draw(Vertical ? tsUpperTrackVertNormal : tsUpperTrackHorzNormal, sbpPageDown, Parts.PageDown);
  draw(Vertical ? tsThumbBtnVertNormal : tsThumbBtnHorzNormal, sbpThumb, Parts.Thumb);
  draw(Vertical ? tsArrowBtnUpNormal : tsArrowBtnLeftNormal, sbpLineUp, Parts.LineUp);
  draw(Vertical ? tsArrowBtnDownNormal : tsArrowBtnRightNormal, sbpLineDown, Parts.LineDown);
}

// ---- TScrollBar -------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csFramed, csDoubleClicks, csOpaque};
  // The height is the system's horizontal bar height, matching the default horizontal kind.
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // A bar turned on its side keeps its length and thickness.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Redraw();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The range is checked before anything changes, so a throw leaves the bar as it was.
  if (AMin > AMax)
    throw EInvalidOperation("Scroll bar range " + IntToStr(AMin) + ".." + IntToStr(AMax) +
                            " is not valid: Min must not be above Max");
  bool range = AMin != FMin || AMax != FMax;
  FMin = AMin;
  FMax = AMax;
  // Width counts Min..Max inclusive in 64 bits, so Min INT_MIN with Max INT_MAX gives 2^32 without
  // overflow. A page above it is cut down: Min 0, Max 9 and PageSize 20 leave 10.
  int64_t width = static_cast<int64_t>(FMax) - FMin + 1;
  if (FPageSize > width) FPageSize = static_cast<int>(width);
  // Position 150 with Min 0 and Max 100 becomes 100. Any change of range or position redraws, but
  // only a moved position fires OnChange.
  int pos = std::clamp(APosition, FMin, FMax);
  bool moved = pos != FPosition;
  FPosition = pos;
  if (range || moved) Redraw();
  if (moved) Change();
}

void TScrollBar::SetMin(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FMin = Value;  // checked once loading is done: Max may come later
    return;
  }
  SetParams(FPosition, Value, FMax);
}

void TScrollBar::SetMax(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FMax = Value;
    return;
  }
  SetParams(FPosition, FMin, Value);
}

void TScrollBar::SetPosition(int Value) {
  if (ComponentState().Contains(csLoading)) {
    FPosition = Value;
    return;
  }
  SetParams(Value, FMin, FMax);
}

// Clamped to 0..width: -5 becomes 0, and 200 with Min 0 and Max 100 becomes 101.
void TScrollBar::SetPageSize(int Value) {
  int64_t width = static_cast<int64_t>(FMax) - FMin + 1;
  Value = static_cast<int>(std::clamp<int64_t>(Value, 0, width));
  if (FPageSize == Value) return;
  FPageSize = Value;
  Redraw();
}

void TScrollBar::Loaded() {
  inherited::Loaded();
  int pos = FPosition;
  // std::min and std::max keep clamp's bounds ordered even when the loaded Min is above Max;
  // SetParams then throws for that range.
  FPosition = std::clamp(pos, std::min(FMin, FMax), std::max(FMin, FMax));
  // FPosition already holds the clamped value, so SetParams finds no movement and fires no
  // OnChange for loading. For example, Position 150 with Max 100 first becomes 100, and SetParams
  // clamps 150 to the same 100.
  SetParams(pos, FMin, FMax);
  // The stored page is passed again so that it is clamped against the final range.
  SetPageSize(FPageSize);
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::DoScroll(TScrollCode Code, int Pos) {
  // Every code but scEndScroll clamps into Min..UserMax(); scEndScroll always reports the current
  // position.
  if (Code != scEndScroll) Pos = std::clamp(Pos, FMin, UserMax());
  else Pos = FPosition;
  TAliveGuard alive = AliveGuard();
  Scroll(Code, Pos);
  // OnScroll may change Pos. The result goes through SetPosition, which clamps it again, only if
  // the handler did not free the bar.
  if (alive) SetPosition(Pos);
}

TScrollBarParts TScrollBar::Parts() const {
  TRect r = ClientRect();
  if (Framed()) r.Inflate(-1, -1);
  // Enabled needs a non-empty range and a page that does not cover all of it: Min 0 and Max 100
  // stay enabled with PageSize 100 but not with 101.
  bool enabled = Enabled() && FMax > FMin && (FPageSize == 0 || FPageSize <= static_cast<int64_t>(FMax) - FMin);
  return CalcScrollBarParts(r, FKind == sbVertical, FMin, FMax, FPageSize, FPosition, enabled);
}

void TScrollBar::PaintBar(HDC DC, bool Framed) {
  TRect client = ClientRect();
  TScrollBarParts p = Parts();
  // When asked to paint with a different frame setting than the control's own, the parts are laid
  // out again for that rectangle, keeping the enabled state already found.
  if (Framed != this->Framed()) {
    TRect r = client;
    if (Framed) r.Inflate(-1, -1);
    p = CalcScrollBarParts(r, FKind == sbVertical, FMin, FMax, FPageSize, FPosition, p.Enabled);
  }
  if (Framed) {
    TColor frame = TStyleManager::IsCustomStyleActive() ? StyleServices().GetStyleColor(scBorder) : clBtnShadow;
    HBRUSH b = CreateSolidBrush(ColorToRGB(frame));
    FrameRect(DC, client, b);
    DeleteObject(b);
  }
  DrawScrollBarParts(DC, p, FKind == sbVertical, FHot, PressedPart());
}

void TScrollBar::PaintWindow(HDC DC) { PaintBar(DC, Framed()); }

void TScrollBar::Redraw() {
  // Before a window exists nothing is invalidated; the first paint draws from the fields.
  if (HandleAllocated()) InvalidateRect(FHandle, nullptr, false);
}

void TScrollBar::SetHot(TScrollBarPart Part) {
  if (FHot == Part) return;
  FHot = Part;
  Redraw();
}

// ---- input ------------------------------------------------------------------------------------

void TScrollBar::Step(TScrollBarPart Part) {
  switch (Part) {
    // Line steps move by SmallChange and page steps by LargeChange, and DoScroll clamps the
    // result. For example, Position 3 with SmallChange 5 asks for -2, which becomes 0 when Min is
    // 0.
    case sbpLineUp: DoScroll(scLineUp, FPosition - FSmallChange); break;
    case sbpLineDown: DoScroll(scLineDown, FPosition + FSmallChange); break;
    case sbpPageUp: DoScroll(scPageUp, FPosition - FLargeChange); break;
    case sbpPageDown: DoScroll(scPageDown, FPosition + FLargeChange); break;
    default: break;
  }
}

void TScrollBar::Press(TPoint P) {
  TScrollBarParts parts = Parts();
  // A disabled bar, or a point outside every part, ignores the press.
  if (!parts.Enabled) return;
  TScrollBarPart part = ScrollBarPartAt(parts, P);
  if (part == sbpNone) return;
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
  // Capture keeps the moves and the button-up coming to the bar after the pointer leaves it.
  SetCapture(Handle());
  FPressed = part;
  FPressedDown = true;
  FLast = P;
  bool vertical = FKind == sbVertical;
  // FGrab is the pointer's offset into the thumb, so that Track keeps the same point of the thumb
  // under the pointer. It is stored for every part but read only while the thumb is held.
  FGrab = vertical ? P.Y - parts.Thumb.Top : P.X - parts.Thumb.Left;
  Redraw();
  // A thumb press moves nothing until dragged. Other parts step once now and start the repeat
  // timer, unless the step freed the bar or ended the press.
  if (part == sbpThumb) return;
  TAliveGuard alive = AliveGuard();
  Step(part);
  if (alive && FPressed != sbpNone) SetTimer(FHandle, kRepeatTimer, kvwgt::kRepeatDelayMs);
}

void TScrollBar::Track(TPoint P) {
  FLast = P;
  TScrollBarParts parts = Parts();
  if (FPressed == sbpThumb) {
    bool vertical = FKind == sbVertical;
    int trackStart = vertical ? parts.LineUp.Bottom : parts.LineUp.Right;
    int trackLen = (vertical ? parts.LineDown.Top : parts.LineDown.Left) - trackStart;
    int thumb = vertical ? parts.Thumb.Height() : parts.Thumb.Width();
    int free = trackLen - thumb;
    // With no room for the thumb to travel, dragging changes nothing.
    if (free <= 0) return;
    // The thumb's free travel maps linearly onto Min..UserMax(), rounded to nearest. For example,
    // with the track at 17..117, a thumb of 20 and free travel 80, a pointer at 57 with FGrab 0
    // gives 40. With Min 0 and span 100 that is (40*100+40)/80 = 50.
    int at = std::clamp((vertical ? P.Y : P.X) - FGrab - trackStart, 0, free);
    int64_t span = static_cast<int64_t>(UserMax()) - FMin;
    int pos = FMin + static_cast<int>((at * span + free / 2) / free);
    if (pos != FPosition) DoScroll(scTrack, pos);
    return;
  }
  // Held elsewhere: the part is down while the pointer is over it.
  bool down = ScrollBarPartRect(parts, FPressed).Contains(P);
  if (down != FPressedDown) {
    FPressedDown = down;
    Redraw();
  }
}

void TScrollBar::Release() {
  if (FPressed == sbpNone) return;
  TScrollBarPart part = FPressed;
  // The press is cleared before any handler runs, so a nested Release finds nothing pressed and
  // returns.
  FPressed = sbpNone;
  FPressedDown = false;
  if (FHandle) KillTimer(FHandle, kRepeatTimer);
  if (GetCapture() == FHandle) ReleaseCapture();
  Redraw();
  TAliveGuard alive = AliveGuard();
  // A thumb drag reports scPosition at its final place. Every release then ends with scEndScroll,
  // unless the bar was freed.
  if (part == sbpThumb) DoScroll(scPosition, FPosition);
  if (alive) DoScroll(scEndScroll, FPosition);
}

void TScrollBar::KeyDown(WORD& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  bool vertical = FKind == sbVertical;
  switch (Key) {
    case VK_UP:
    case VK_LEFT:
      // Arrows act only along the bar: Up and Down do nothing on a horizontal bar, and Left and
      // Right do nothing on a vertical one.
      if ((Key == VK_UP) == vertical) Step(sbpLineUp);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      if ((Key == VK_DOWN) == vertical) Step(sbpLineDown);
      break;
    case VK_PRIOR: Step(sbpPageUp); break;
    case VK_NEXT: Step(sbpPageDown); break;
    // Home and End jump to the ends of the range the user can reach.
    case VK_HOME: DoScroll(scTop, FMin); break;
    case VK_END: DoScroll(scBottom, UserMax()); break;
    default: return;
  }
}

void TScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    // A double click presses again, so fast clicks each take a step.
    case WM_LBUTTONDBLCLK:
      Press(MessagePoint(Message));
      break;
    case WM_MOUSEMOVE:
      if (FPressed != sbpNone) Track(MessagePoint(Message));
      else SetHot(Parts().Enabled ? ScrollBarPartAt(Parts(), MessagePoint(Message)) : sbpNone);
      break;
    case WM_LBUTTONUP: Release(); break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Losing capture to another window, or a cancel-mode, ends the press as if the button had
      // come up. A capture change that names this bar itself is ignored.
      if (reinterpret_cast<HWND>(Message.LParam) != FHandle || Message.Msg == WM_CANCELMODE) Release();
      break;
    case CM_MOUSELEAVE: SetHot(sbpNone); break;
    case WM_TIMER:
      if (Message.WParam == kRepeatTimer) {
        KillTimer(FHandle, kRepeatTimer);
        // A held track stops once the thumb has come to the pointer.
        if (FPressedDown && ScrollBarPartRect(Parts(), FPressed).Contains(FLast)) {
          TAliveGuard alive = AliveGuard();
          Step(FPressed);
          if (!alive) return;
          // Track again, since the thumb moved and the held piece may no longer lie under the
          // pointer.
          Track(FLast);
        }
        // The timer is set again at the repeat interval while an arrow or track piece stays held,
        // even with the pointer off it, so stepping resumes when the pointer comes back.
        if (FPressed != sbpNone && FPressed != sbpThumb) SetTimer(FHandle, kRepeatTimer, kvwgt::kRepeatIntervalMs);
        return;
      }
      break;
    case WM_ERASEBKGND: Message.Result = 1; return;  // the bar covers all of itself
    // Arrow keys reach KeyDown instead of moving the focus in a dialog.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    // Parts reads Enabled, so the bar is drawn again in its new state.
    case CM_ENABLEDCHANGED: Redraw(); break;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
