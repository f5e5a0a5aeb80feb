/*
 * A pocket calculator behind a numeric edit. TkvCalcEngine keeps the display text and a small
 * state: FStatus (csFirst, csValid, csError), the pending operator, the operand, whether a number
 * has been entered, and a memory. It turns keys into text edits and arithmetic. TCalculatorPanel
 * lays out buttons whose clicks, like typed keys, end up as engine keys, and it mirrors the
 * engine's text into a display control through OnTextChange. TkvPopupCalculatorForm hosts a panel
 * under a right-aligned display in a non-activating top-level window. TkvCalcEdit drops that
 * window down below itself, routes typed keys into it while it is open, and on OK takes the
 * engine's number as its Value before closing it.
 */
#include "kv/kvExtControls/kvCalcEdit.h"

#include <cmath>
#include <limits>

#include "platform/controls/screen.h"
#include "platform/windows/input.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCalcButton) {}
KV_IMPLEMENT_CLASS(TCalculatorPanel) {}
KV_IMPLEMENT_CLASS(TkvPopupCalculatorForm) {}

KV_IMPLEMENT_CLASS(TkvCalcEdit) {
  using C = TkvCalcEdit;
  r.Prop("CalcButtonStyle", &C::CalcButtonStyle, &C::SetCalcButtonStyle, kvcbsPushButton);
  r.Prop("CalcBackgroundStyle", &C::CalcBackgroundStyle, &C::SetCalcBackgroundStyle, kvcbsPanel);
  r.Prop("CalcWallpapers", &C::CalcWallpapers, &C::SetCalcWallpapers);
  r.Prop("CalcWallpaperIndex", &C::CalcWallpaperIndex, &C::SetCalcWallpaperIndex, -1);
  r.Prop("CalcButtonAnimation", &C::CalcButtonAnimation, &C::SetCalcButtonAnimation, false);
  r.Prop("CalcFont", &C::CalcFont, &C::SetCalcFont);
  r.Prop("Precision", &C::Precision, &C::SetPrecision, 15);
  r.Prop("ValueType", &C::ValueType, &C::SetValueType, kvvtFloat);
}

// ---- the engine -------------------------------------------------------------------------------

namespace {

// Builds the current decimal separator as a UTF-8 string, so a multi-byte separator can be
// searched and replaced as a substring.
String SeparatorString() {
  String s;
  utf8::Append(s, FormatSettings().DecimalSeparator);
  return s;
}

// Replaces every occurrence of What in S.
String ReplaceAll(String S, const String& What, const String& With) {
  // An empty What would match at every position and never end the loop.
  if (What.empty()) return S;
  // The search resumes after the inserted text, so a With that contains What is not replaced
  // again; e.g. ("1.5.2", ".", ",") gives "1,5,2".
  for (size_t p = S.find(What); p != String::npos; p = S.find(What, p + With.size())) S.replace(p, What.size(), With);
  return S;
}

}  // namespace

TkvCalcEngine::TkvCalcEngine() {
  Beep = [] { MessageBeep(0); };
}

String TkvCalcEngine::FormatNumber(double Value, int Precision) {
  // -0 compares equal to 0 and lands here too.
  if (Value == 0) return "0";  // no "-0"
  // %G switches to exponent form once the exponent reaches the precision; e.g. 15000000 at
  // precision 2 gives "1.5E+07", which the block below turns into "1.5E7".
  String s = kalvora::Format("%.*G", std::clamp(Precision, 2, 17), Value);
  // "1.5E+07" → "1.5E7", "2E-05" → "2E-5".
  const size_t e = s.find('E');
  if (e != String::npos) {
    String mantissa = s.substr(0, e);
    String exponent = s.substr(e + 1);
    String sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      if (exponent[0] == '-') sign = "-";
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    s = mantissa + "E" + sign + exponent;
  }
  // Any '.' in the formatted text is shown as the settings' separator.
  return ReplaceAll(s, ".", SeparatorString());
}

// The current separator is turned into '.' first, and with AnySeparator ',' as well. For example
// "-1,5E3" with AnySeparator passes as "-1.5E3", while ".5" and "5." pass. "E5" fails because its
// mantissa has no digit, and "1E" fails because its exponent has none.
bool TkvCalcEngine::ParseNumber(const String& Text, double& Out, bool AnySeparator) {
  // [-]digits[sep digits][E[+|-]digits], with a digit in the mantissa; nothing else (no
  // names of infinities, no hexadecimal).
  String t = ReplaceAll(Trim(Text), SeparatorString(), ".");
  if (AnySeparator) t = ReplaceAll(t, ",", ".");
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  int digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int exponentDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double v;
  // A text that is valid in form but out of range, such as "1E999", is refused through the
  // finiteness check, and Out is then left untouched.
  if (!TryStrToFloat(t, v) || !std::isfinite(v)) return false;
  Out = v;
  return true;
}

void TkvCalcEngine::SetText(const String& Value) {
  // An equal text is not stored again, so OnTextChange fires only on a real change.
  if (Value == FText) return;
  FText = Value;
  if (OnTextChange) OnTextChange();
}

double TkvCalcEngine::DisplayNumber() const {
  if (FStatus == csError) return 0;
  // The display's own separator may be one the settings no longer name.
  double v = 0;
  // AnySeparator is set, so text typed with ',' still reads back after the separator setting
  // changes. Text that does not parse counts as 0.
  return ParseNumber(FText, v, true) ? v : 0;
}

void TkvCalcEngine::SetDisplayNumber(double Value) {
  if (!std::isfinite(Value)) {
    ShowError();
    return;
  }
  // Below the smallest normal number a result underflows to 0 (its text would not read back).
  if (std::fabs(Value) < std::numeric_limits<double>::min()) Value = 0;
  // A number shown ends an error.
  if (FStatus == csError) FStatus = csFirst;
  // The text is rounded to Digits() significant digits. OnDisplayChange fires only when the text
  // actually differs.
  const String s = FormatNumber(Value, Digits());
  if (s != FText) {
    SetText(s);
    if (OnDisplayChange) OnDisplayChange();
  }
}

void TkvCalcEngine::ShowError() {
  FStatus = csError;
  // Clearing FOperandReady keeps a following operator key from computing with the 0 that the error
  // leaves.
  FOperandReady = false;
  SetText("Error");
  if (BeepOnError && Beep) Beep();
  if (OnError) OnError();
}

void TkvCalcEngine::RefusedKey() {
  if (BeepOnError && Beep) Beep();
}

void TkvCalcEngine::StartNumber() {
  // Only right after a result or an operator does a typed key replace the display with "0". In
  // csValid it keeps adding to the number being typed.
  if (FStatus != csFirst) return;
  FStatus = csValid;
  SetText("0");
}

void TkvCalcEngine::Clear() {
  FStatus = csFirst;
  FOperandReady = false;
  SetDisplayNumber(0);
  // With '=' as the operator, the next operator key only records itself and computes nothing.
  FOperator = U'=';
}

void TkvCalcEngine::ProcessKey(char32_t Key) {
  // Upper-casing first lets 'c', 'q' and 'r' act like 'C', 'Q' and 'R'. In the error state every
  // key except 'C' becomes 0, and 0 matches nothing below.
  if (Key >= U'a' && Key <= U'z') Key = Key - U'a' + U'A';
  if (FStatus == csError && Key != U'C') Key = 0;
  // The handler gets the key by reference and may replace it before it is processed.
  if (OnCalcKey) OnCalcKey(Key);
  const char32_t separator = FormatSettings().DecimalSeparator;
  const String sep = SeparatorString();
  // This is taken before any change, so backspace sees whether the text had an exponent.
  const bool exponent = FText.find('E') != String::npos;

  if (Key == U',' || Key == U'.' || Key == separator) {
    StartNumber();
    // One separator (also when the settings changed since it was typed), and none in an
    // exponent: the text would no longer be a number.
    if (FText.find_first_of(".,E") == String::npos && FText.find(sep) == String::npos) SetText(FText + sep);
    FOperandReady = true;
    return;
  }
  switch (Key) {
    // These control characters are Ctrl+C (3), Ctrl+V (22) and backspace (8).
    case 3: SetClipboardText(FText); return;
    case 22: {
      String clip;
      if (GetClipboardText(&clip)) Paste(clip);
      return;
    }
    case 8:
      StartNumber();
      // A single character, a lone "-7", or any text with an exponent goes back to "0". Otherwise
      // one character is dropped, e.g. "123" becomes "12".
      if (utf8::Length(FText) == 1 || (utf8::Length(FText) == 2 && FText[0] == '-') || exponent) {
        SetText("0");
      } else {
        String shorter = FText;
        utf8::PopBack(shorter);
        SetText(shorter);
      }
      FOperandReady = true;
      return;
    case 13:
    case U'%':
    case U'*':
    case U'+':
    case U'-':
    case U'/':
    case U'=': {
      // The pending operator is applied only when a number was entered since the last operator, so
      // pressing '+' twice just replaces the operator. Trace 2 + 3 =: after '+', FOperand is 2;
      // after '3', the text is "3" in csValid; '=' shows 5 and stores FOperand 5.
      if (FStatus == csValid || (FStatus == csFirst && FOperandReady)) {
        FStatus = csFirst;
        double v = DisplayNumber();
        // With + or -, '%' takes a percentage of the operand: 200 + 10 % gives v = 20 and shows
        // 220. With * or /, it scales: 200 * 10 % multiplies by 0.1 and shows 20.
        if (Key == U'%') {
          if (FOperator == U'*' || FOperator == U'/') v = v / 100;
          else if (FOperator == U'+' || FOperator == U'-') v = FOperand * v / 100;
        }
        switch (FOperator) {
          case U'*': SetDisplayNumber(FOperand * v); break;
          case U'+': SetDisplayNumber(FOperand + v); break;
          case U'-': SetDisplayNumber(FOperand - v); break;
          case U'/':
            if (v == 0) ShowError();
            else SetDisplayNumber(FOperand / v);
            break;
          // For '=', Enter and '%' as the pending operator, the display is left as it is.
          default: break;
        }
        // An error result still finishes the step: the operator and the operand (0 in the
        // error state) are recorded and '=', '%' and Enter report their result after the error.
      }
      FOperandReady = false;
      FOperator = Key;
      FOperand = DisplayNumber();
      if ((Key == 13 || Key == U'%' || Key == U'=') && OnResult) OnResult();
      return;
    }
    case 27:
    case U'C': Clear(); return;
    case U'Q':
    case U'R': {
      // Usable() decides whether the key applies at all. FOperandReady is set afterwards, so a
      // following operator applies the result.
      if (!Usable()) return;
      FStatus = csFirst;
      const double v = DisplayNumber();
      if (Key == U'Q') {
        if (v < 0) ShowError();
        else SetDisplayNumber(std::sqrt(v));
      } else {
        if (v == 0) ShowError();
        else SetDisplayNumber(1 / v);
      }
      if (FStatus != csError) FOperandReady = true;
      return;
    }
    // This goes through SetDisplayNumber, so negating "0" still shows "0".
    case U'_': SetDisplayNumber(-DisplayNumber()); return;
    default: break;
  }
  if (Key >= U'0' && Key <= U'9') {
    StartNumber();
    FOperandReady = true;
    // A lone "0" is replaced by the first digit rather than prefixed to it. A text with an
    // exponent takes no more digits and makes no beep.
    const String base = FText == "0" ? String() : FText;
    if (base.find('E') != String::npos) return;
    // The separator counts toward the limit and a minus sign does not. For example, with Digits()
    // at 3, "1,2" already has length 3 and the next digit is refused with a beep.
    const size_t limit = size_t(Digits()) + (base.find('-') != String::npos ? 1 : 0);
    if (utf8::Length(base) < limit) SetText(base + static_cast<char>(Key));
    else RefusedKey();
  }
}

void TkvCalcEngine::MemoryAdd() {
  if (!Usable()) return;
  FStatus = csFirst;
  const double m = FMemory + DisplayNumber();
  // An overflowing sum shows an error and leaves the memory as it was.
  if (!std::isfinite(m)) {
    ShowError();
    return;
  }
  FMemory = m;
  if (OnMemoryChange) OnMemoryChange();
}

void TkvCalcEngine::MemoryStore() {
  if (!Usable()) return;
  FStatus = csFirst;
  FMemory = DisplayNumber();
  if (OnMemoryChange) OnMemoryChange();
}

void TkvCalcEngine::MemoryRecall() {
  if (!Usable()) return;
  FStatus = csFirst;
  SetDisplayNumber(FMemory);
  // The recalled number is an operand, and the next digit starts a new one.
  FOperandReady = true;
}

void TkvCalcEngine::MemoryClear() {
  // This has no Usable() check, so it also works in the error state.
  FMemory = 0;
  if (OnMemoryChange) OnMemoryChange();
}

// In the error state the key is refused. Otherwise '=' applies the pending operator, and writing
// the number back reformats the text; e.g. a trailing separator "12," becomes "12".
bool TkvCalcEngine::Ok() {
  if (FStatus == csError) {
    RefusedKey();
    return false;
  }
  ProcessKey(U'=');
  if (FStatus == csError) return false;
  SetDisplayNumber(DisplayNumber());
  return true;
}

void TkvCalcEngine::Paste(const String& Clip) {
  if (FStatus == csError) return;  // as every key but 'C'
  // The currency symbol is stripped first. Parsing without AnySeparator accepts '.' or the current
  // separator. Unparsable clip text shows "0" and leaves FOperandReady unchanged.
  const String text = Trim(ReplaceAll(Clip, FormatSettings().CurrencyString, ""));
  double v;
  if (ParseNumber(text, v)) {
    SetDisplayNumber(v);
    FOperandReady = true;
  } else {
    SetText("0");
  }
}

// ---- buttons and panel --------------------------------------------------------------------

namespace {

// Pixel positions inside the panel before CreateLayout shifts them 5 pixels right.
struct TButtonPlace {
  int X, Y;
  const char* Caption;
};

// Where each kind sits (cbNum0 first) and what it shows.
const TButtonPlace kPlaces[] = {
    {38, 120, "0"},    {38, 92, "1"},     {71, 92, "2"},     {104, 92, "3"},   {38, 64, "4"},  {71, 64, "5"},
    {104, 64, "6"},    {38, 36, "7"},     {71, 36, "8"},     {104, 36, "9"},   {71, 120, "+/-"}, {104, 120, ","},
    {137, 36, "/"},    {137, 64, "*"},    {137, 92, "-"},    {137, 120, "+"},  {170, 36, "sqrt"}, {170, 64, "%"},
    {170, 92, "1/x"},  {170, 120, "="},   {104, 6, "<<"},    {154, 6, "C"},    {5, 120, "MP"}, {5, 92, "MS"},
    {5, 64, "MR"},     {5, 36, "MC"},     {38, 6, "OK"},     {71, 6, "X"}};

// The keys in button order: position P is the key of the button whose Tag is P.
const char32_t kKeyMap[] = U"0123456789_./*-+Q%R=\bC";

}  // namespace

// Kinds from cbNum0 to cbClr get Tag kind-1, which indexes kKeyMap. Every other kind gets -1 and
// is handled by its Kind in ButtonKindClick. The buttons take no focus.
TCalcButton* TCalcButton::CreateKind(TComponent* AOwner, TkvCalcBtnKind AKind) {
  auto* b = New<TCalcButton>(AOwner);
  TControlStyle style = b->ControlStyle();
  style.Include(csReplicatable);
  b->SetControlStyle(style);
  b->SetCanFocused(false);
  b->FKind = AKind;
  b->SetTag(AKind >= cbNum0 && AKind <= cbClr ? static_cast<int>(AKind) - 1 : -1);
  return b;
}

// The engine's plain callbacks are relayed as the panel's events, with the panel as sender.
TCalculatorPanel::TCalculatorPanel(TComponent* AOwner) : TkvPanel(AOwner) {
  FEngine.OnTextChange = [this] { DoTextChange(); };
  FEngine.OnDisplayChange = [this] {
    if (OnDisplayChange) OnDisplayChange(this);
  };
  FEngine.OnError = [this] {
    if (OnError) OnError(this);
  };
  FEngine.OnResult = [this] {
    if (OnResult) OnResult(this);
  };
  FEngine.OnMemoryChange = [this] { UpdateMemoryLabel(); };
  FEngine.OnCalcKey = [this](char32_t& Key) {
    if (OnCalcKey) OnCalcKey(this, Key);
  };
}

TCalculatorPanel* TCalculatorPanel::CreateLayout(TComponent* AOwner) {
  auto* panel = New<TCalculatorPanel>(AOwner);
  panel->SetBounds(0, 0, 215, 150);
  panel->SetShowCaption(false);
  panel->SetBorderStyle(kvpbsNone);
  for (int k = cbNum0; k <= cbCancel; ++k) {
    const auto kind = static_cast<TkvCalcBtnKind>(k);
    const TButtonPlace& place = kPlaces[k - cbNum0];
    TCalcButton* b = TCalcButton::CreateKind(panel, kind);
    b->SetParent(panel);
    // The back and clear buttons are 46 pixels wide, all others 30.
    b->SetBounds(place.X + 5, place.Y, kind == cbBck || kind == cbClr ? 46 : 30, 23);
    b->SetCaption(place.Caption);
    b->OnClick = [panel](TObject* Sender) { panel->ButtonKindClick(Sender); };
  }
  panel->FMemoryLabel = New<TkvLabel>(panel);
  panel->FMemoryLabel->SetParent(panel);
  panel->FMemoryLabel->SetBounds(15, 8, 12, 16);
  panel->FMemoryLabel->SetCaption("");
  return panel;
}

// A linear search over the children that returns nullptr when no button has that kind.
TCalcButton* TCalculatorPanel::Button(TkvCalcBtnKind Kind) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TCalcButton*>(Controls(i)); b && b->Kind() == Kind) return b;
  return nullptr;
}

// A free notification lets Notification clear FControl if the display control is destroyed first.
void TCalculatorPanel::SetDisplayControl(TControl* Value) {
  if (FControl == Value) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCalculatorPanel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
  if (Operation == opRemove && AComponent == FMemoryLabel) FMemoryLabel = nullptr;
}

void TCalculatorPanel::DoTextChange() {
  if (FControl) FControl->SetCaption(FEngine.Text());
  if (OnTextChange) OnTextChange(this);
}

void TCalculatorPanel::UpdateMemoryLabel() {
  // Shows "M" whenever the memory is not 0.
  if (FMemoryLabel) FMemoryLabel->SetCaption(FEngine.Memory() != 0 ? "M" : "");
}

void TCalculatorPanel::ButtonKindClick(TObject* Sender) {
  auto* b = dynamic_cast<TCalcButton*>(Sender);
  if (!b) return;
  switch (b->Kind()) {
    case cbMP: FEngine.MemoryAdd(); return;
    case cbMS: FEngine.MemoryStore(); return;
    case cbMR: FEngine.MemoryRecall(); return;
    case cbMC: FEngine.MemoryClear(); return;
    case cbOk: {
      // Ok() can fire OnResult and text changes, whose handlers may destroy the panel. OnOk is
      // raised only if it still exists.
      TAliveGuard alive = AliveGuard();
      if (FEngine.Ok() && alive && OnOk) OnOk(this);
      return;
    }
    case cbCancel:
      if (OnCancel) OnCancel(this);
      return;
    // The decimal button always sends the current separator, whatever its caption.
    case cbDcm: ProcessKey(FormatSettings().DecimalSeparator); return;
    default:
      if (b->Tag() >= 0 && b->Tag() < 22) ProcessKey(kKeyMap[b->Tag()]);
      return;
  }
}

// The key is normalised to the kKeyMap form: separators to '.', Enter to '=', Escape to 'C',
// letters upper-cased. Then the button whose Tag is that position is clicked, so a typed '+'
// (position 15) acts like a click on the button tagged 15. With no such button, the original key
// goes to ProcessKey.
void TCalculatorPanel::CalcKeyPress(TObject*, char32_t& Key) {
  const char32_t original = Key;
  char32_t k = Key;
  if (k == U',' || k == U'.' || k == FormatSettings().DecimalSeparator) k = U'.';
  else if (k == 13) k = U'=';
  else if (k == 27) k = U'C';
  else if (k >= U'a' && k <= U'z') k = k - U'a' + U'A';
  for (int p = 0; p < 22; ++p) {
    if (kKeyMap[p] != k) continue;
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* b = dynamic_cast<TkvButton*>(Controls(i)); b && b->Tag() == p) {
        b->ButtonClick();
        return;
      }
  }
  ProcessKey(original);
}

// ---- the pop-up -----------------------------------------------------------------------------

TkvPopupCalculatorForm::TkvPopupCalculatorForm(TComponent* AOwner) : TkvPanel(AOwner) {
  FVisible = false;
  TControlStyle s = ControlStyle();
  s.Include(csNoDesignVisible);
  s.Include(csReplicatable);
  SetControlStyle(s);
  SetBorderStyle(kvpbsFlat);
  SetShowCaption(false);
  FDisplayLabel = New<TkvPanel>(this);
  FDisplayLabel->SetParent(this);
  FDisplayLabel->SetAlign(alTop);
  FDisplayLabel->SetHeight(25);
  FDisplayLabel->SetStyleKind(kvpsEdit);
  FDisplayLabel->SetAlignment(taRightJustify);
  FDisplayLabel->SetShowCaption(true);
  FDisplayLabel->SetCaption("0");
  FCalcPanel = TCalculatorPanel::CreateLayout(this);
  // Below the display: aligned to the top after it.
  FCalcPanel->SetTop(FDisplayLabel->Height());
  FCalcPanel->SetParent(this);
  FCalcPanel->SetAlign(alTop);
  FCalcPanel->SetDisplayControl(FDisplayLabel);
  FCalcPanel->OnOk = [this](TObject* Sender) { CalcOk(Sender); };
  FCalcPanel->OnCancel = [this](TObject* Sender) { CalcCancel(Sender); };
  // The height is the panel plus the display plus 2.
  SetBounds(0, 0, 220, FCalcPanel->Height() + FDisplayLabel->Height() + 2);
}

TkvPopupCalculatorForm::~TkvPopupCalculatorForm() = default;

void TkvPopupCalculatorForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A top-level tool window with no task-bar button, never activated.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  // Under right-to-left BiDiMode the window also reads right to left, with its scroll bar on the
  // left.
  if (BiDiMode() == bdRightToLeft) Params.ExStyle |= WS_EX_RTLREADING | WS_EX_RIGHT | WS_EX_LEFTSCROLLBAR;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TkvPopupCalculatorForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    // Clicks on the calculator do not activate its window, so the window holding the edit stays
    // active.
    Message.Result = MA_NOACTIVATE;
    return;
  }
  inherited::Dispatch(Message);
}

void TkvPopupCalculatorForm::Show(int X, int Y) {
  // A window handle is needed for SetWindowPos. SWP_NOSIZE keeps the size that SetBounds gave.
  HandleNeeded();
  SetBounds(X, Y, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, X, Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  FVisible = true;
  FOpen = true;
  RePaintControl();
}

void TkvPopupCalculatorForm::Hide() {
  // FOpen makes repeated calls do nothing.
  if (!FOpen) return;
  FOpen = false;
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FVisible = false;
}

void TkvPopupCalculatorForm::CalcOk(TObject*) {
  if (CalcEdit) {
    // SetValue may run handlers that destroy the edit, so it is closed only if it still exists.
    TAliveGuard alive = CalcEdit->AliveGuard();
    CalcEdit->SetValue(FCalcPanel->DisplayNumber());
    if (alive) CalcEdit->CloseCalculator();
  }
}

void TkvPopupCalculatorForm::CalcCancel(TObject*) {
  // Without an edit, the pop-up simply hides itself.
  if (CalcEdit) CalcEdit->CloseCalculator();
  else Hide();
}

// ---- the edit -------------------------------------------------------------------------------

TkvCalcEdit::TkvCalcEdit(TComponent* AOwner) : TkvNumericEdit(AOwner) {
  TkvNumericEdit::SetValueType(kvvtFloat);
  RightButton()->SetVisible(true);
  RightButton()->SetShowEllipses(true);
  OnRightButtonClick = [this](TObject* Sender) { ButtonClick(Sender); };
  // The pop-up is owned by the edit and points back to it through CalcEdit.
  FCalc = New<TkvPopupCalculatorForm>(this);
  FCalc->CalcEdit = this;
  SetBounds(Left(), Top(), 120, 20);
}

TkvCalcEdit::~TkvCalcEdit() {
  if (FCalc) {
    // The back pointer is cleared before freeing, so the pop-up's OK and cancel handling cannot
    // reach the edit being destroyed.
    FCalc->CalcEdit = nullptr;
    Free(FCalc);
  }
}

void TkvCalcEdit::SetValueType(TkvValueType Value) {
  TkvNumericEdit::SetValueType(Value);
  if (Value == kvvtInteger) {
    // An integer edit needs a whole increment of at least 1: 2.6 becomes 3, and 0.4 rounds to 0
    // and becomes 1.
    double rounded = std::round(Increment());
    if (rounded == 0) rounded = 1;
    SetIncrement(rounded);
  }
}

void TkvCalcEdit::SetCalcWallpapers(TkvImageCollection* Value) {
  if (FCalcWallpapers == Value) return;
  if (FCalcWallpapers) FCalcWallpapers->RemoveFreeNotification(this);
  FCalcWallpapers = Value;
  // The free notification lets Notification clear the pointer if the collection is destroyed.
  if (Value) Value->FreeNotification(this);
}

void TkvCalcEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FCalcWallpapers) {
    FCalcWallpapers = nullptr;
    // The panel received the collection at drop-down, so it loses it as well.
    if (FCalc && FCalc->CalcPanel()) FCalc->CalcPanel()->SetWallpapers(nullptr);
  }
  if (AComponent == FCalc) FCalc = nullptr;
}

void TkvCalcEdit::ButtonClick(TObject*) {
  if (!FCalc) return;
  if (FCalc->IsOpen()) CloseCalculator();
  else DropDownCalculator();
}

void TkvCalcEdit::DropDownCalculator() {
  if (!FCalc || FCalc->IsOpen()) return;
  TCalculatorPanel* panel = FCalc->CalcPanel();
  // The appearance properties are applied anew at each drop-down, so changes made while the
  // calculator is closed take effect the next time it opens.
  panel->SetWallpapers(FCalcWallpapers);
  panel->SetWallpaperIndex(FCalcWallpaperIndex);
  const TkvPanelStyleKind kind = FCalcBackgroundStyle == kvcbsFormBackground ? kvpsFormBackground : kvpsPanel;
  panel->SetStyleKind(kind);
  FCalc->SetStyleKind(kind);
  FCalc->DisplayLabel()->Font()->Assign(CalcFont());
  for (int i = 0; i < panel->ControlCount(); ++i) {
    if (auto* b = dynamic_cast<TkvButton*>(panel->Controls(i))) {
      b->SetStyleKind(FCalcButtonStyle == kvcbsToolButton ? kvbsToolButtonTransparent : kvbsPushButton);
      b->Font()->Assign(CalcFont());
      b->SetAnimation(FCalcButtonAnimation);
    }
  }
  if (panel->MemoryLabel()) panel->MemoryLabel()->Font()->Assign(CalcFont());
  // The calculator's memory starts empty at every drop-down.
  TkvCalcEngine& engine = panel->Engine();
  engine.SetMemory(FMemory);
  panel->UpdateMemoryLabel();
  // The precision is raised to at least 2. Error beeps are turned off for the pop-up.
  engine.SetPrecision(std::max<int>(FPrecision, 2));
  engine.BeepOnError = false;
  // A non-zero value starts as a finished result: the next digit begins a new number, and an
  // operator uses the value as its operand. For a zero value the engine keeps its previous state.
  if (Value() != 0) {
    engine.SetDisplayNumber(Value());
    engine.SetState(csFirst);
    engine.SetOperator(U'=');
  }
  const int w = 220, h = panel->Height() + FCalc->DisplayLabel()->Height() + 2;
  FCalc->SetBounds(FCalc->Left(), FCalc->Top(), w, h);
  // The edit's outer corner (its frame included), not its client origin.
  TRect outer;
  GetWindowRect(Handle(), &outer);
  const TPoint p = outer.TopLeft();
  int y = p.Y + Height();
  // The calculator drops below the edit, or opens above it when it would pass the screen's bottom.
  // Horizontally it is pulled back inside the screen; e.g. with a 1024-pixel-wide screen and the
  // edit at x 900, it is placed at 804.
  if (y + h > Screen->Height()) y = p.Y - h;
  int x = p.X;
  if (x + w > Screen->Width()) x = Screen->Width() - w;
  if (x < 0) x = 0;
  FCalc->Show(x, y);
}

void TkvCalcEdit::CloseCalculator() {
  if (FCalc && FCalc->IsOpen()) FCalc->Hide();
}

void TkvCalcEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Setting Key to 0 keeps the inherited edit from also acting on the keys handled here.
  if (Key == VK_ESCAPE && CalculatorOpen()) {
    CloseCalculator();
    Key = 0;
    return;
  }
  // Alt+Down opens the calculator from the keyboard, as a combo box opens its list.
  if (Key == VK_DOWN && Shift.Contains(ssAlt) && !CalculatorOpen() && !ReadOnly()) {
    DropDownCalculator();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TkvCalcEdit::KeyPress(char32_t& Key) {
  // Escape is left to KeyDown, which closes the calculator. Every other key goes to the panel and
  // is zeroed, so the edit's own text does not change.
  if (CalculatorOpen() && Key != 27) {
    // While the calculator is open, what is typed goes to it; Enter is its OK.
    TCalculatorPanel* panel = FCalc->CalcPanel();
    if (Key == 13) {
      if (TCalcButton* ok = panel->Button(cbOk)) ok->ButtonClick();
    } else {
      panel->CalcKeyPress(panel, Key);
    }
    Key = 0;
    return;
  }
  inherited::KeyPress(Key);
}

void TkvCalcEdit::DoExit() {
  // Closing first means the pop-up never stays open after the focus has left the edit.
  CloseCalculator();
  // The text is left as typed (the numeric edit would write the value again).
  TkvCustomEdit::DoExit();
}

void TkvCalcEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_CANCELMODE && CalculatorOpen()) {
    // A press elsewhere closes the calculator; one on the calculator itself does not.
    auto* from = reinterpret_cast<TControl*>(Message.LParam);
    bool inside = false;
    for (TControl* c = from; c; c = c->Parent())
      if (c == FCalc) inside = true;
    if (!inside) CloseCalculator();
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
