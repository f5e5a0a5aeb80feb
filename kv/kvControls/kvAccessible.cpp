// What the library's base controls tell assistive technology (see
// platform/controls/accessible.h): buttons and their actions, check boxes and radio buttons
// with their state, group boxes, labels and the controls they name, the numeric edit's value
// and the password edit's text, which never shows its characters.
#include <algorithm>
#include <cstdio>

#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvPasswordEdit.h"

namespace kalvora {

// ---- buttons --------------------------------------------------------------------------------

void TkvCustomButtonControl::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = FGroupIndex > 0 ? TAccRole::ToggleButton : TAccRole::PushButton;
  Info.Actions = aaPress;
  if (FDown) Info.States |= asPressed | asChecked;
  if (FGroupIndex > 0) Info.States |= asCheckable;
  if (MenuAssigned()) Info.States |= asHasPopup;
}

bool TkvCustomButtonControl::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item >= 0 || !(Action == aaPress || Action == aaToggle) || !Enabled()) return false;
  ButtonClick();
  return true;
}

void TkvCheckBox::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::CheckBox;
  Info.Actions = aaToggle;
  Info.States = (Info.States & ~(asPressed | asChecked)) | asCheckable;
  if (FState == cbChecked) Info.States |= asChecked;
  if (FState == cbGrayed) Info.States |= asIndeterminate;
}

void TkvRadioButton::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::RadioButton;
  Info.Actions = aaToggle;
  Info.States = (Info.States & ~(asPressed | asChecked)) | asCheckable;
  if (FChecked) Info.States |= asChecked;
}

// ---- containers and labels --------------------------------------------------------------------

void TkvGroupBox::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::Grouping;
}

void TkvLabel::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::Label;
  Info.States &= ~asFocusable;
}

TWinControl* TkvLabel::AccessibleLabelFor() const { return FFocusControl; }

// ---- edits ------------------------------------------------------------------------------------

bool TkvNumericEdit::GetAccessibleValue(TAccessibleValue& Value) const {
  Value.Value = FValue;
  Value.Minimum = FMinValue;
  Value.Maximum = FMaxValue;
  Value.Step = 1;
  Value.Text = Caption();
  return true;
}

bool TkvNumericEdit::SetAccessibleValue(double Value) {
  if (ReadOnly() || !Enabled()) return false;
  SetValue(Value);
  return true;
}

void TkvPasswordEdit::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::PasswordText;
  // Never the text itself, whatever the window holds.
  Info.Name.clear();
  Info.States |= asFocusable | asSingleLine;
  Info.States |= FReadOnly ? asReadOnly : asEditable;
}

bool TkvPasswordEdit::GetAccessibleText(TAccessibleText& Text) const {
  // The length only: the characters stay in the control.
  Text.Text = String(FText.size(), '*');
  Text.Protected = true;
  Text.Editable = !FReadOnly;
  Text.Caret = FCaretPosition;
  Text.SelStart = std::min(FCaretPosition, FCaretPosition + FSelLength);
  Text.SelEnd = std::max(FCaretPosition, FCaretPosition + FSelLength);
  return true;
}

bool TkvPasswordEdit::SetAccessibleText(const String& Value) {
  if (FReadOnly || !Enabled()) return false;
  SetText(Value);
  return true;
}

bool TkvPasswordEdit::SetAccessibleTextSelection(int Start, int End) {
  (void)Start;
  SetCaretPosition(End);
  return true;
}

}  // namespace kalvora
