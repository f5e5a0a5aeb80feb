#pragma once
// The framework's up-down (spin) control: TCustomUpDown over the native up-down window
// (class "msctls_updown32"), TUpDown publishing it.
//
// Two arrow buttons, stacked (vertical: up increases) or side by side (horizontal: right
// increases). A press steps at once by Increment and again while held, after a first delay, on
// the clock; each step first asks the parent (UDN_DELTAPOS, reflected as CN_NOTIFY: OnChanging
// and OnChangingEx may refuse it), then moves the position and tells the parent (WM_VSCROLL or
// WM_HSCROLL with SB_THUMBPOSITION, reflected as CN_VSCROLL / CN_HSCROLL: OnClick with the
// button that moved it). At a limit a step goes round to the other limit with Wrap, and
// otherwise does nothing (no notices). The release sends SB_ENDSCROLL. Positions are 32-bit
// (UDM_SETRANGE32, UDM_SETPOS32, UDM_GETPOS32).
#include "platform/controls/wincontrol.h"

namespace kalvora {

KV_ENUM(TUDOrientation, udHorizontal, udVertical)
KV_ENUM(TUDBtnType, btNext, btPrev)
KV_ENUM(TUpDownDirection, updNone, updUp, updDown)
using TUDClickEvent = TEvent<TObject*, TUDBtnType>;
using TUDChangingEvent = TEvent<TObject*, bool&>;
using TUDChangingEventEx = TEvent<TObject*, bool&, int, TUpDownDirection>;

class TCustomUpDown : public TWinControl {
  KV_CLASS(TCustomUpDown, TWinControl)
public:
  explicit TCustomUpDown(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  // Clamped into the range; changing it from code raises no event.
  int Position() const;
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);

  // btNext: the button that increases (up, or right); btPrev the other.
  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void Click(TUDBtnType Button);
  using TWinControl::Click;
  virtual bool CanChange(int NewValue, TUpDownDirection Direction);

private:
  void SendRange();

  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  TUDOrientation FOrientation = udVertical;
  bool FWrap = false;
  TUpDownDirection FPending = updNone;  // the step the window asked about
};

class TUpDown : public TCustomUpDown {
  KV_CLASS(TUpDown, TCustomUpDown)
public:
  explicit TUpDown(TComponent* AOwner) : TCustomUpDown(AOwner) {}
};

}  // namespace kalvora
