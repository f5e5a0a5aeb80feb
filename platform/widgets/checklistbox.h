#pragma once
// The framework's check list box: a list box (always owner-drawn) with a check box in front of
// each item. An item is unchecked, checked or grayed; a click on its box, or Space on the
// focused item, steps it on (unchecked, grayed when AllowGrayed, checked) and raises
// OnClickCheck. Items can be disabled (ItemEnabled): their box does not react and they are drawn
// disabled. The state of an item travels with it (sorting, moving, a new window) as the byte the
// list keeps with each item.
#include "platform/widgets/listbox.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TCheckListBox : public TCustomListBox {
  KV_CLASS(TCheckListBox, TCustomListBox)
public:
  explicit TCheckListBox(TComponent* AOwner);

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // Checked reads true only for cbChecked; setting it gives cbChecked or cbUnchecked.
  bool Checked(int Index) const { return State(Index) == cbChecked; }
  void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int Index) const;
  void SetState(int Index, TCheckBoxState Value);
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  void CheckAll(TCheckBoxState AState, bool AllowGrayed = true, bool AllowDisabled = true);
  // The width the check box takes at the start of each row.
  int CheckWidth() const { return kCheckWidth; }

  TNotifyEvent OnClickCheck;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;
  void CNDrawItem(TMessage& Message) override;
  virtual void ClickCheck();
  // Steps an enabled item's state on as a click does, and raises ClickCheck.
  void ToggleClickCheck(int Index);

private:
  static constexpr int kCheckWidth = 17;
  static constexpr uint8_t kStateMask = 0x03;
  static constexpr uint8_t kDisabled = 0x04;
  bool FAllowGrayed = false;
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
