/*
 * Paints a memo's background, and the text of a disabled memo, inside the control's own WM_PAINT
 * handling, and leaves the native memo to draw only its enabled text on top. Dispatch sends
 * WM_PAINT to PaintComposed. PaintComposed sets FStopDraw, so that the erase request raised by
 * BeginPaint and any nested WM_PAINT skip the composed path. It paints the background, then either
 * passes the same context to the inherited WM_PAINT or draws the disabled lines itself. CNCtlColor
 * answers with the null brush so the native text lands on that background. The setters and
 * Notification only store state and invalidate.
 */
#include "kv/kvControls/kvMemo.h"

#include <algorithm>

#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvTypes.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/text.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// Registers the three published properties; WallpaperIndex defaults to -1 and Transparent to
// false.
KV_IMPLEMENT_CLASS(TkvMemo) {
  r.Prop("Wallpapers", &TkvMemo::Wallpapers, &TkvMemo::SetWallpapers);
  r.Prop("WallpaperIndex", &TkvMemo::WallpaperIndex, &TkvMemo::SetWallpaperIndex, -1);
  r.Prop("Transparent", &TkvMemo::Transparent, &TkvMemo::SetTransparent, false);
}

namespace {
// A canvas on a context for one paint, given back on every way out.
struct TCanvasOn {
  TCanvas Canvas;
  explicit TCanvasOn(HDC DC) { Canvas.SetHandle(DC); }
  ~TCanvasOn() { Canvas.SetHandle(nullptr); }
  TCanvasOn(const TCanvasOn&) = delete;
  TCanvasOn& operator=(const TCanvasOn&) = delete;
};
}  // namespace

TkvMemo::TkvMemo(TComponent* AOwner) : TMemo(AOwner) {}

TkvMemo::~TkvMemo() = default;

// Moves the free notification from the old collection to the new one, so Notification can clear
// the pointer when the collection is destroyed.
void TkvMemo::SetWallpapers(TkvImageCollection* Value) {
  if (FWallpapers == Value) return;
  if (FWallpapers) FWallpapers->RemoveFreeNotification(this);
  FWallpapers = Value;
  if (Value) Value->FreeNotification(this);
  if (HandleAllocated()) Invalidate();
}

void TkvMemo::SetWallpaperIndex(int Value) {
  if (FWallpaperIndex == Value) return;
  FWallpaperIndex = Value;
  if (HandleAllocated()) Invalidate();
}

void TkvMemo::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Only a transparent memo keeps a bitmap for what lies behind it, which PaintBackground passes
  // to PaintEditGround on every paint.
  if (Value) ParentBGBuffer = std::make_unique<TBitmap>();
  else ParentBGBuffer.reset();
  if (HandleAllocated()) Invalidate();
}

void TkvMemo::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The pointer is cleared when the collection is destroyed, so HasWallpaper stops reaching it.
  if (Operation == opRemove && AComponent == FWallpapers) {
    FWallpapers = nullptr;
    if (HandleAllocated()) Invalidate();
  }
}

void TkvMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The control paints what lies behind it itself, and a new size repaints only what changed.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_TRANSPARENT);
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TkvMemo::CNCtlColor(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  SetBkMode(dc, TRANSPARENT);
  // The style's window-text colour applies only while the style governs fonts and a custom style
  // is active; otherwise the font's own colour is used.
  const TColor text = StyleElements().Contains(seFont) && IsCustomStyle() ? GetStyleSystemColor(clWindowText) : Font()->Color();
  SetTextColor(dc, ColorToRGB(text));
  // The native memo paints no background: the control has painted its own.
  Message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

bool TkvMemo::HasWallpaper() const {
  // With 3 images, indices 0 to 2 draw; -1 or 3 draw nothing.
  return FWallpapers && FWallpaperIndex >= 0 && FWallpaperIndex < FWallpapers->Count();
}

void TkvMemo::PaintBackground(HDC DC) {
  TCanvasOn on(DC);
  const TColor color = StyleElements().Contains(seClient) && IsCustomStyle() ? GetStyleSystemColor(clWindow) : Color();
  // The wallpaper goes over the ground across the whole client rectangle, whatever the scroll
  // position.
  PaintEditGround(this, &on.Canvas, color, FTransparent, ParentBGBuffer);
  if (HasWallpaper()) FWallpapers->Draw(&on.Canvas, ClientRect(), FWallpaperIndex);
}

int TkvMemo::DisabledLineCount() {
  if (!HandleAllocated()) return 0;
  // A 1x1 bitmap lends a canvas carrying the memo's font, only so the line height can be measured.
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(Font());
  const int lineHeight = measure.Canvas()->TextHeight("Wq");
  // A zero height would divide by zero; one line is assumed instead.
  const int fit = lineHeight > 0 ? ClientHeight() / lineHeight : 1;
  const int first = static_cast<int>(SendMessage(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  const int lines = static_cast<int>(SendMessage(Handle(), EM_GETLINECOUNT, 0, 0));
  // Example: ClientHeight 100 and line height 16 give fit 6; with first 10 and 12 lines, min(5, 2)
  // is 2. A first line past the last gives a negative value, which is clamped to 0.
  return std::clamp(std::min(fit - 1, lines - first), 0, std::max(0, lines));
}

void TkvMemo::PaintDisabledText(HDC DC) {
  TCanvasOn on(DC);
  TCanvas& c = on.Canvas;
  c.SetFont(Font());
  c.Font()->SetColor(StyleElements().Contains(seFont) && IsCustomStyle() ? GetEditTextColor(kvsDisabled) : clGrayText);
  c.Brush()->SetStyle(bsClear);
  const int lineHeight = c.TextHeight("Wq");
  const int first = static_cast<int>(SendMessage(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  const int count = DisabledLineCount();
  // The text starts one pixel in from every edge, and three more on the left.
  TRect area = ClientRect().Inflated(-1, -1);
  area.Left += 3;
  const unsigned align = Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : DT_LEFT;
  // The longest display line that can show is far shorter than this.
  std::string buffer(4096, '\0');
  for (int i = 0; i < count; ++i) {
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size() - 1);
    const auto n = static_cast<size_t>(SendMessage(Handle(), EM_GETLINE, static_cast<WPARAM>(first + i), reinterpret_cast<LPARAM>(buffer.data())));
    TRect line(area.Left, area.Top + i * lineHeight, area.Right, area.Top + (i + 1) * lineHeight);
    // The copy length is capped at the buffer size whatever the reply.
    String text(buffer.data(), std::min(n, buffer.size()));
    c.TextRect(line, text, DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS | align);
  }
}

void TkvMemo::PaintComposed(TMessage& Message) {
  // The inherited paint can destroy the control; the guard tells the later steps whether it still
  // exists.
  TAliveGuard alive = AliveGuard();
  // Set before BeginPaint, whose erase request belongs to this paint.
  FStopDraw = true;
  struct TDone {
    TkvMemo* Memo;
    TAliveGuard& Alive;
    // Clears the flag on every way out, but only while the control still exists.
    ~TDone() {
      if (Alive) Memo->FStopDraw = false;
    }
  } done{this, alive};
  HDC given = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  // A nonzero WParam carries a context to paint into; without one, BeginPaint provides it and
  // validates the window.
  HDC dc = given ? given : BeginPaint(Handle(), &ps);
  if (!dc) return;
  PaintBackground(dc);
  if (Enabled()) {
    // The inherited handler draws the native text into dc. Erase requests it raises are answered
    // in Dispatch without invalidating, because FStopDraw is still set.
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    inherited::Dispatch(paint);
  } else {
    PaintDisabledText(dc);
  }
  // If the control went during the inherited paint, its handle is no longer touched.
  if (!alive) return;
  if (!given) EndPaint(Handle(), &ps);
  Message.Result = 0;
}

void TkvMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // The composed paint draws the background with the text; a request outside one asks for it.
      if (!FStopDraw) Invalidate();
      // Result 1 reports the background as erased, so the system does not erase it.
      Message.Result = 1;
      return;
    case WM_PAINT:
      // While a composed paint runs, a nested WM_PAINT falls through to the inherited handler.
      if (HandleAllocated() && !FStopDraw) {
        PaintComposed(Message);
        return;
      }
      break;
    case WM_MOUSEWHEEL: {
      // One line a notch, whatever the native memo would do.
      const auto delta = static_cast<int16_t>(HIWORD(Message.WParam));
      // A negative delta (wheel turned towards the user) scrolls down, and so does zero; a
      // positive delta scrolls up.
      SendMessage(Handle(), WM_VSCROLL, delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
      Message.Result = 0;
      return;
    }
    case WM_CHECKPARENTBG:
      // Only a transparent memo shows what is behind it, so only it repaints when asked.
      if (FTransparent) Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
