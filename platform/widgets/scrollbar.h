#pragma once
// The framework's scroll bar control (TScrollBar) and the drawing of scroll bars through the
// style, which the control, its style hook and the hook that paints windows' own scroll bars
// share.
//
// Values: Min <= Position <= Max with a 32-bit range; SetParams with Min > Max raises
// EInvalidOperation and changes nothing; positions outside the range are clamped. The user
// reaches Max - PageSize + 1 at most (the thumb's last place): arrows and keys step by
// SmallChange, the track and Page Up / Page Down by LargeChange, the thumb follows the pointer.
// OnScroll tells each user step (with the scroll code; the handler may change the position it
// is about to take), OnChange every change of Position, also by code. Held arrows and track
// repeat after a first delay, the track only until the thumb reaches the pointer.
//
// A bar with csFramed in its control style gets a one-pixel frame; TkvScrollBar-like
// descendants remove it.
#include "platform/controls/wincontrol.h"
#include "platform/windows/scrollbars.h"

namespace kalvora {

KV_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
KV_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll)
using TScrollEvent = TEvent<TObject*, TScrollCode, int&>;

// A part of a scroll bar, for hot and pressed looks.
KV_ENUM(TScrollBarPart, sbpNone, sbpLineUp, sbpLineDown, sbpPageUp, sbpPageDown, sbpThumb)
TScrollBarPart ScrollBarPartAt(const TScrollBarParts& Parts, TPoint P);
TRect ScrollBarPartRect(const TScrollBarParts& Parts, TScrollBarPart Part);

// Draws a bar's arrows, track and thumb with the active style's elements (the classic look's
// frame controls while style services are off).
void DrawScrollBarParts(HDC DC, const TScrollBarParts& Parts, bool Vertical, TScrollBarPart Hot,
                        TScrollBarPart Pressed);
// Draws a window's own scroll bars (and the box where they meet) that way, over what the window
// layer drew, with the parts that are hot; held parts show pressed.
void PaintWindowScrollBars(HWND Wnd, TScrollBarPart HotVert = sbpNone, TScrollBarPart HotHorz = sbpNone);

class TScrollBar : public TWinControl {
  KV_CLASS(TScrollBar, TWinControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool GetAccessibleValue(TAccessibleValue& Value) const override;
  bool SetAccessibleValue(double Value) override;
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = std::max(Value, 1); }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = std::max(Value, 1); }
  // Sets the range and position together; raises EInvalidOperation when AMin > AMax.
  void SetParams(int APosition, int AMin, int AMax);

  // The parts of the bar in client coordinates, and which of them is hot or held.
  TScrollBarParts Parts() const;
  TScrollBarPart HotPart() const { return FHot; }
  TScrollBarPart PressedPart() const { return FPressedDown ? FPressed : sbpNone; }
  // Paints the bar (framed or not) into DC: what the control and its style hook draw.
  void PaintBar(HDC DC, bool Framed);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

protected:
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);
  void PaintWindow(HDC DC) override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void Loaded() override;

private:
  bool Framed() const { return FControlStyle.Contains(csFramed); }
  int UserMax() const { return ScrollBarMaxUserPos(FMin, FMax, FPageSize); }
  // A user's step: OnScroll may change the position, which is then taken.
  void DoScroll(TScrollCode Code, int Pos);
  void Step(TScrollBarPart Part);
  void Press(TPoint P);
  void Track(TPoint P);
  void Release();
  void SetHot(TScrollBarPart Part);
  void Redraw();

  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0;
  int FSmallChange = 1, FLargeChange = 1;
  TScrollBarPart FHot = sbpNone;
  TScrollBarPart FPressed = sbpNone;
  bool FPressedDown = false;  // the pointer is over the pressed part
  TPoint FLast;               // the pointer while pressed
  int FGrab = 0;              // where the thumb was taken, from its start
};

}  // namespace kalvora
