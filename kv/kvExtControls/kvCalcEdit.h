#pragma once
// The calculator edit: a numeric edit whose right embedded button drops down a pocket
// calculator.
//
// TkvCalcEngine is the calculator itself, without windows: the displayed text, a pending
// operator with its left operand, a memory and an error state, driven by keys. It keeps the
// display a number, "Error" or (never for long) empty: every result that is not a finite
// number is an error, pasted texts that are no numbers reset the display to "0", and an
// exponent text is never edited into something that does not parse.
//
// TCalculatorPanel lays out 28 TCalcButtons around an engine; keys typed into it click the
// button they name, so keys and clicks take one path. TkvPopupCalculatorForm is the top-level,
// never activated window holding a display and the panel. TkvCalcEdit drops it down under
// itself, routes the keys typed into the edit to it while it is open, and takes the result
// into Value on OK.
#include <functional>

#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPanels.h"

// KeyPress and KeyDown below are also X11 macro names.
#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvCalcBtnKind, cbNone, cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9, cbSgn,
        cbDcm, cbDiv, cbMul, cbSub, cbAdd, cbSqr, cbPcnt, cbRev, cbEql, cbBck, cbClr, cbMP, cbMS, cbMR, cbMC, cbOk,
        cbCancel)
KV_ENUM(TkvCalcState, csFirst, csValid, csError)
KV_ENUM(TkvCalcButtonStyle, kvcbsPushButton, kvcbsToolButton)
KV_ENUM(TkvCalcBackgroundStyle, kvcbsPanel, kvcbsFormBackground)

// The calculator's keys: digits, '.' (or ',' or the decimal separator), the operators
// + - * / % = and Enter (#13), 'Q' (square root), 'R' (reciprocal), '_' (sign), Backspace (#8),
// 'C' and Esc (#27) (clear), Ctrl+C (#3) and Ctrl+V (#22).
class TkvCalcEngine {
public:
  TkvCalcEngine();

  const String& Text() const { return FText; }
  TkvCalcState State() const { return FStatus; }
  void SetState(TkvCalcState Value) { FStatus = Value; }
  char32_t Operator() const { return FOperator; }
  void SetOperator(char32_t Value) { FOperator = Value; }
  double Operand() const { return FOperand; }
  double Memory() const { return FMemory; }
  void SetMemory(double Value) { FMemory = Value; }
  // Significant digits shown and typed (below 2 act as 2).
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = std::clamp(Value, 0, 255); }
  bool BeepOnError = true;

  // The display as a number: 0 in the error state.
  double DisplayNumber() const;
  // Shows Value in general notation, ending an error state (an infinity or NaN is an error).
  void SetDisplayNumber(double Value);

  void ProcessKey(char32_t Key);
  void Clear();
  // The memory keys; each acts only outside the error state.
  void MemoryAdd();
  void MemoryStore();
  void MemoryRecall();
  void MemoryClear();
  // '=' and a normalised display; false (and a beep) in the error state.
  bool Ok();
  // A text from the clipboard: the currency string removed and trimmed; no number gives "0".
  // Ignored in the error state.
  void Paste(const String& Clip);

  // Notifications, all optional.
  std::function<void()> OnError, OnResult, OnTextChange, OnDisplayChange, OnMemoryChange;
  // May inspect or replace each key before it is interpreted.
  std::function<void(char32_t&)> OnCalcKey;
  // The sound of a refused key (MessageBeep unless replaced).
  std::function<void()> Beep;

  // The text of a number as the display shows it, and a text read as a number (with the
  // decimal separator of the settings, or with AnySeparator also a full stop or a comma).
  static String FormatNumber(double Value, int Precision);
  static bool ParseNumber(const String& Text, double& Out, bool AnySeparator = false);

private:
  void SetText(const String& Value);
  void ShowError();
  void StartNumber();
  void RefusedKey();
  bool Usable() const { return FStatus == csFirst || FStatus == csValid; }
  int Digits() const { return std::max(FPrecision, 2); }

  String FText = "0";
  TkvCalcState FStatus = csFirst;
  char32_t FOperator = 0;
  double FOperand = 0;
  double FMemory = 0;
  int FPrecision = 15;
  // A number was typed, recalled or computed since the last operator: the next operator
  // applies the pending one to it.
  bool FOperandReady = false;
};

class TCalcButton : public TkvButton {
  KV_CLASS(TCalcButton, TkvButton)
public:
  explicit TCalcButton(TComponent* AOwner) : TkvButton(AOwner) {}
  // A button of Kind: not focusable, its Tag its position in the key map (-1 for the memory,
  // OK and Cancel buttons).
  static TCalcButton* CreateKind(TComponent* AOwner, TkvCalcBtnKind AKind);
  TkvCalcBtnKind Kind() const { return FKind; }

private:
  TkvCalcBtnKind FKind = cbNone;
};

class TCalculatorPanel : public TkvPanel {
  KV_CLASS(TCalculatorPanel, TkvPanel)
public:
  explicit TCalculatorPanel(TComponent* AOwner);
  // A panel with its 28 buttons and memory label laid out.
  static TCalculatorPanel* CreateLayout(TComponent* AOwner);

  TkvCalcEngine& Engine() { return FEngine; }
  const String& Text() const { return FEngine.Text(); }
  double DisplayNumber() const { return FEngine.DisplayNumber(); }
  void SetDisplayNumber(double Value) { FEngine.SetDisplayNumber(Value); }
  TkvLabel* MemoryLabel() const { return FMemoryLabel; }
  TCalcButton* Button(TkvCalcBtnKind Kind) const;
  // The control whose text mirrors the display.
  TControl* DisplayControl() const { return FControl; }
  void SetDisplayControl(TControl* Value);
  bool ButtonAnimation() const { return FButtonAnimation; }
  void SetButtonAnimation(bool Value) { FButtonAnimation = Value; }

  // A typed key: clicks the button it names, or goes to the engine as it is.
  void CalcKeyPress(TObject* Sender, char32_t& Key);
  void ProcessKey(char32_t Key) { FEngine.ProcessKey(Key); }
  void Copy() { ProcessKey(3); }
  void Paste() { ProcessKey(22); }
  void UpdateMemoryLabel();

  TNotifyEvent OnError, OnOk, OnCancel, OnResult, OnTextChange, OnDisplayChange;
  TKeyPressEvent OnCalcKey;

protected:
  virtual void DoTextChange();
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void ButtonKindClick(TObject* Sender);

  TkvCalcEngine FEngine;
  TkvLabel* FMemoryLabel = nullptr;
  TControl* FControl = nullptr;
  bool FButtonAnimation = false;
};

class TkvCalcEdit;

class TkvPopupCalculatorForm : public TkvPanel {
  KV_CLASS(TkvPopupCalculatorForm, TkvPanel)
public:
  explicit TkvPopupCalculatorForm(TComponent* AOwner);
  ~TkvPopupCalculatorForm() override;

  TkvCalcEdit* CalcEdit = nullptr;
  TCalculatorPanel* CalcPanel() const { return FCalcPanel; }
  TkvPanel* DisplayLabel() const { return FDisplayLabel; }
  bool IsOpen() const { return FOpen; }
  // Shows the window at a screen point without sizing or activating it.
  void Show(int X, int Y);
  void Hide();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

private:
  void CalcOk(TObject* Sender);
  void CalcCancel(TObject* Sender);

  TCalculatorPanel* FCalcPanel = nullptr;
  TkvPanel* FDisplayLabel = nullptr;
  bool FOpen = false;
};

class TkvCalcEdit : public TkvNumericEdit {
  KV_CLASS(TkvCalcEdit, TkvNumericEdit)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int Item, TAccAction Action) override;
  explicit TkvCalcEdit(TComponent* AOwner);
  ~TkvCalcEdit() override;

  TkvCalcButtonStyle CalcButtonStyle() const { return FCalcButtonStyle; }
  void SetCalcButtonStyle(TkvCalcButtonStyle Value) { FCalcButtonStyle = Value; }
  TkvCalcBackgroundStyle CalcBackgroundStyle() const { return FCalcBackgroundStyle; }
  void SetCalcBackgroundStyle(TkvCalcBackgroundStyle Value) { FCalcBackgroundStyle = Value; }
  TkvImageCollection* CalcWallpapers() const { return FCalcWallpapers; }
  void SetCalcWallpapers(TkvImageCollection* Value);
  int CalcWallpaperIndex() const { return FCalcWallpaperIndex; }
  void SetCalcWallpaperIndex(int Value) { FCalcWallpaperIndex = Value; }
  bool CalcButtonAnimation() const { return FCalcButtonAnimation; }
  void SetCalcButtonAnimation(bool Value) { FCalcButtonAnimation = Value; }
  // The pop-up's font: its display, buttons and memory label.
  TFont* CalcFont() const { return FCalc->Font(); }
  void SetCalcFont(TFont* Value) { FCalc->Font()->Assign(Value); }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = static_cast<uint8_t>(std::clamp(Value, 0, 255)); }
  // An integer value type rounds Increment (one that rounds to 0 becomes 1).
  void SetValueType(TkvValueType Value);

  TkvPopupCalculatorForm* Calculator() const { return FCalc; }
  bool CalculatorOpen() const { return FCalc && FCalc->IsOpen(); }
  // The right button's click: drops the calculator down, or closes it.
  void ButtonClick(TObject* Sender);
  void DropDownCalculator();
  void CloseCalculator();

protected:
  void KeyPress(char32_t& Key) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void DoExit() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  double FMemory = 0;
  uint8_t FPrecision = 15;
  TkvPopupCalculatorForm* FCalc = nullptr;
  bool FCalcButtonAnimation = false;
  TkvCalcBackgroundStyle FCalcBackgroundStyle = kvcbsPanel;
  TkvImageCollection* FCalcWallpapers = nullptr;
  int FCalcWallpaperIndex = -1;
  TkvCalcButtonStyle FCalcButtonStyle = kvcbsPushButton;
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
