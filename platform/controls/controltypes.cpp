/*
 * Registers the streamable properties of the margin, padding and size-limit objects, names the
 * cursor and modal-result constants for form descriptions, and turns message flags or the live
 * keyboard into shift states. Each single-side setter of TMargins and each setter of
 * TSizeConstraints goes through one private helper that normalises the value, returns early when
 * nothing changes, and otherwise calls OnChange, so an owner hears of each real change once.
 * TPadding reuses TMargins entirely and differs only in its zero default.
 */
#include "platform/controls/controltypes.h"

#include <algorithm>

#include "platform/windows/input.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TMargins) {
  // The last argument is the default, the same 3 the TMargins constructor gives each side.
  r.Prop("Left", &TMargins::Left, &TMargins::SetLeft, 3);
  r.Prop("Top", &TMargins::Top, &TMargins::SetTop, 3);
  r.Prop("Right", &TMargins::Right, &TMargins::SetRight, 3);
  r.Prop("Bottom", &TMargins::Bottom, &TMargins::SetBottom, 3);
  // Margins may be negative, so each side's range runs from -kMaxCoord to kMaxCoord.
  for (const char* side : {"Left", "Top", "Right", "Bottom"}) r.Range(side, -kMaxCoord, kMaxCoord);
}

KV_IMPLEMENT_CLASS(TPadding) {
  // The default of 0 matches the value TPadding passes to the TMargins constructor.
  r.Prop("Left", &TPadding::Left, &TPadding::SetLeft, 0);
  r.Prop("Top", &TPadding::Top, &TPadding::SetTop, 0);
  r.Prop("Right", &TPadding::Right, &TPadding::SetRight, 0);
  r.Prop("Bottom", &TPadding::Bottom, &TPadding::SetBottom, 0);
  for (const char* side : {"Left", "Top", "Right", "Bottom"}) r.Range(side, -kMaxCoord, kMaxCoord);
}

KV_IMPLEMENT_CLASS(TSizeConstraints) {
  r.Prop("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
  r.Prop("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0);
  r.Prop("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0);
  r.Prop("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0);
  // Unlike margins, limits cannot be negative; 0 is the "no limit" value the setters and Constrain
  // test for.
  for (const char* limit : {"MinWidth", "MinHeight", "MaxWidth", "MaxHeight"}) r.Range(limit, 0, kMaxCoord);
}

const TIdentMap& CursorIdents() {
  // A function-local static, so the table is built once, on the first call.
  static const TIdentMap map = {
      {crDefault, "crDefault"},   {crNone, "crNone"},         {crArrow, "crArrow"},
      {crCross, "crCross"},       {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},     {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},   {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},     {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"}, {crNo, "crNo"},
      {crAppStart, "crAppStart"}, {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"},
  };
  return map;
}

const TIdentMap& ModalResultIdents() {
  static const TIdentMap map = {
      {mrNone, "mrNone"},   {mrOk, "mrOk"},         {mrCancel, "mrCancel"},   {mrAbort, "mrAbort"},
      {mrRetry, "mrRetry"}, {mrIgnore, "mrIgnore"}, {mrYes, "mrYes"},         {mrNo, "mrNo"},
      {mrClose, "mrClose"}, {mrHelp, "mrHelp"},     {mrTryAgain, "mrTryAgain"}, {mrContinue, "mrContinue"},
      {mrAll, "mrAll"},     {mrNoToAll, "mrNoToAll"}, {mrYesToAll, "mrYesToAll"},
  };
  return map;
}

// Buttons and Shift/Ctrl come from the message's MK_ flags, but Alt has no MK_ flag, so it is read
// from the keyboard at the time of the call (a negative GetKeyState means the key is down).
TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Shift and Ctrl are read from the current keyboard, while Alt is taken from the key message's own
// data.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (KeyData & KF_ALTDOWN) s.Include(ssAlt);
  return s;
}

// With no flags to read, every modifier and mouse button is taken from GetKeyState.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

// ---- TMargins ----
void TMargins::Assign(const TPersistent* Source) {
  // TPadding derives from TMargins, so either can be the source; going through SetBounds raises
  // OnChange only once, and only when some side differs. Other sources fall through to the
  // inherited Assign.
  if (auto* m = dynamic_cast<const TMargins*>(Source)) {
    SetBounds(m->FLeft, m->FTop, m->FRight, m->FBottom);
    return;
  }
  inherited::Assign(Source);
}

void TMargins::SetSide(int& side, int Value) {
  // The value is normalised before the comparison, so an input that clamps to the current value
  // counts as no change.
  Value = ClampCoord(Value);
  if (side == Value) return;
  side = Value;
  OnChange(this);
}

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  ALeft = ClampCoord(ALeft);
  ATop = ClampCoord(ATop);
  ARight = ClampCoord(ARight);
  ABottom = ClampCoord(ABottom);
  // All four sides are compared first, so a SetBounds call sends at most one notification, however
  // many sides change.
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  OnChange(this);
}

// ---- TSizeConstraints ----
void TSizeConstraints::Assign(const TPersistent* Source) {
  // The fields are copied directly, with no clamping and no min/max adjustment, and OnChange fires
  // even when the values were already equal.
  if (auto* c = dynamic_cast<const TSizeConstraints*>(Source)) {
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    OnChange(this);
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::Set(int& field, int Value) {
  Value = ClampExtent(Value);
  if (field == Value) return;
  field = Value;
  // The limits stay consistent: a minimum raised above its maximum raises the maximum, a
  // maximum lowered below its minimum lowers the minimum.
  if (&field == &FMinWidth && FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  // Example: with MaxWidth 100, setting MinWidth to 150 raises MaxWidth to 150; then setting
  // MaxWidth to 80 lowers MinWidth to 80. When the maximum is 0 (no limit), the minimum is left
  // alone.
  if (&field == &FMaxWidth && FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  if (&field == &FMinHeight && FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  if (&field == &FMaxHeight && FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  OnChange(this);
}

void TSizeConstraints::SetMinWidth(int Value) { Set(FMinWidth, Value); }
void TSizeConstraints::SetMinHeight(int Value) { Set(FMinHeight, Value); }
void TSizeConstraints::SetMaxWidth(int Value) { Set(FMaxWidth, Value); }
void TSizeConstraints::SetMaxHeight(int Value) { Set(FMaxHeight, Value); }

// The maximum is applied before the minimum, so the minimum wins any conflict. Example: with
// MaxWidth 300, a width of 500 becomes 300; with MinWidth 50, a width of 20 becomes 50; a MaxWidth
// of 0 leaves the width as it is.
void TSizeConstraints::Constrain(int& Width, int& Height) const {
  if (FMaxWidth > 0) Width = std::min(Width, FMaxWidth);
  if (FMaxHeight > 0) Height = std::min(Height, FMaxHeight);
  Width = std::max(Width, FMinWidth);
  Height = std::max(Height, FMinHeight);
}

}  // namespace kalvora
