/*
 * Implements the check list box on top of the byte the list box keeps with each item: its low two
 * bits hold the check state (1 checked, 2 grayed, otherwise unchecked) and bit 0x04 marks a
 * disabled item. A click on the box column (Dispatch) and Space (KeyPress) both go through
 * ToggleClickCheck, which steps the state and then calls ClickCheck. CNDrawItem paints the box in
 * its own column and passes the rest of the row, narrowed, to the list box's own drawing.
 */
#include "platform/widgets/checklistbox.h"

#include "platform/graphics/dc.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCheckListBox) {
  r.Prop("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed, false);
  r.Event("OnClickCheck", &TCheckListBox::OnClickCheck);
}

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TCheckListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The boxes are drawn with the items: the list is owner-drawn whatever its Style.
  if (!(Params.Style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) Params.Style |= LBS_OWNERDRAWFIXED;
}

TCheckBoxState TCheckListBox::State(int Index) const {
  int s = ItemFlags(Index) & kStateMask;
  // Both 0 and the unused value 3 of the two state bits read as unchecked.
  return s == 1 ? cbChecked : s == 2 ? cbGrayed : cbUnchecked;
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
  uint8_t flags = ItemFlags(Index);
  // Only the two state bits are replaced and the disabled bit is kept; for example, flags 0x05
  // (disabled, checked) set to cbGrayed give 0x06. The flags are not written when nothing changes.
  uint8_t want = static_cast<uint8_t>((flags & ~kStateMask) | (Value == cbChecked ? 1 : Value == cbGrayed ? 2 : 0));
  if (want != flags) SetItemFlags(Index, want);
}

bool TCheckListBox::ItemEnabled(int Index) const { return !(ItemFlags(Index) & kDisabled); }

void TCheckListBox::SetItemEnabled(int Index, bool Value) {
  uint8_t flags = ItemFlags(Index);
  // Only kDisabled is set or cleared, so the check state survives disabling.
  uint8_t want = static_cast<uint8_t>(Value ? flags & ~kDisabled : flags | kDisabled);
  if (want != flags) SetItemFlags(Index, want);
}

void TCheckListBox::CheckAll(TCheckBoxState AState, bool AllowGrayed, bool AllowDisabled) {
  for (int i = 0; i < Count(); ++i) {
    // Skipped items keep their state; for example, CheckAll(cbChecked, false) leaves grayed items
    // grayed and checks the rest.
    if (!AllowDisabled && !ItemEnabled(i)) continue;
    if (!AllowGrayed && State(i) == cbGrayed) continue;
    SetState(i, AState);
  }
}

void TCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::ToggleClickCheck(int Index) {
  // An index of -1 (no selection), one out of range, or a disabled item changes nothing and raises
  // no event.
  if (Index < 0 || Index >= Count() || !ItemEnabled(Index)) return;
  TCheckBoxState next = cbChecked;
  switch (State(Index)) {
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate.
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
  }
  SetState(Index, next);
  ClickCheck();
}

void TCheckListBox::KeyPress(char32_t& Key) {
  inherited::KeyPress(Key);
  if (Key == U' ') {
    // OnClickCheck may destroy the control, so Key is cleared only when the control still lives.
    TAliveGuard alive = AliveGuard();
    ToggleClickCheck(ItemIndex());
    if (alive) Key = 0;
  }
}

void TCheckListBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
    TAliveGuard alive = AliveGuard();
    inherited::Dispatch(Message);  // selects, focuses
    // The list box's handling may have destroyed the control or its window, and then the click is
    // not examined further.
    if (!alive || !HandleAllocated()) return;
    TPoint p = MessagePoint(Message);
    int i = ItemAtPos(p, true);
    if (i < 0) return;
    TRect r = ItemRect(i);
    // The box is the first 17 pixels of the row, or the last 17 with right-to-left alignment; for
    // example, a row from 0 to 200 in right-to-left takes clicks at X >= 183. Single and double
    // clicks both toggle.
    bool onBox = UseRightToLeftAlignment() ? p.X >= r.Right - kCheckWidth : p.X < r.Left + kCheckWidth;
    if (onBox) ToggleClickCheck(i);
    return;
  }
  inherited::Dispatch(Message);
}

void TCheckListBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  int index = dis ? static_cast<int>(dis->itemID) : -1;
  // Requests without a valid item go to the base unchanged.
  if (!dis || index < 0 || index >= Count()) {
    inherited::CNDrawItem(Message);
    return;
  }
  // The box in its own column on the ground; the item (with its selection) beside it.
  bool rtl = UseRightToLeftAlignment();
  TRect box = dis->rcItem;
  if (rtl) box.Left = box.Right - kCheckWidth;
  else box.Right = box.Left + kCheckWidth;
  // The brush comes from the control's own colour answer for CN_CTLCOLORLISTBOX, returned in
  // Result, so the box column matches the list's ground.
  TMessage colors{CN_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dis->hDC), reinterpret_cast<LPARAM>(dis->hwndItem), 0};
  CNCtlColor(colors);
  FillRect(dis->hDC, box, reinterpret_cast<HBRUSH>(colors.Result));
  bool enabled = Enabled() && ItemEnabled(index);
  kvwgt::DrawCheckGlyph(dis->hDC, box, State(index), enabled);
  // A copy with the box column cut off, so the base draws the text and selection beside the box;
  // ODS_DISABLED greys a disabled item even inside an enabled list.
  DRAWITEMSTRUCT rest = *dis;
  if (rtl) rest.rcItem.Right -= kCheckWidth;
  else rest.rcItem.Left += kCheckWidth;
  if (!ItemEnabled(index)) rest.itemState |= ODS_DISABLED;
  TMessage m{Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(&rest), 0};
  inherited::CNDrawItem(m);
  // A Result of 1 reports that the item was drawn.
  Message.Result = 1;
}

}  // namespace kalvora
