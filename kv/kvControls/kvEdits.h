#pragma once
// The edit family: a single-line edit that keeps the framework's edit for typing, caret and
// selection but paints its own background, border and up to two embedded buttons inside its
// client area (TkvCustomEdit, TkvEdit), and a numeric edit with a character filter, a range and
// formatting rules (TkvNumericEdit).
//
// Painting: the native edit answers its colour query with the null brush and a transparent
// mode, so it paints only its text; the control paints, in the same paint, its background (a
// colour, or what lies behind it when Transparent) and its buttons first. The window's back
// buffer is presented once the paint is over, so the screen never sees a half-painted state.
//
// The text keeps to a formatting rectangle (EM_SETRECTNP), which the framework's single-line
// edit honours; the edit stays single-line, so Enter never breaks the text.
//
// The embedded buttons lie in the client area, full height, with a 2-pixel gap to the text;
// the text's formatting rectangle leaves them out. They answer hit-tests with codes of their
// own (kvEditLeftButtonHit, kvEditRightButtonHit), so presses on them arrive as non-client
// messages and never reach the text. A 200 ms poll notices the pointer gone.
#include <memory>

#include "kv/kvControls/kvButtons.h"
#include "platform/graphics/bitmap.h"
#include "platform/widgets/maskedit.h"

// KeyPress and KeyDown below are also X11 macro names.
#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvEditBorderKind, kvebFrame, kvebBottomLine)
KV_ENUM(TkvValueType, kvvtInteger, kvvtFloat)
KV_ENUM(TkvNumEditDisplayType, kvedtNumeric, kvedtCurrency)

// The hit-test codes of the embedded buttons, and the window timer of the leave poll.
constexpr LRESULT kvEditLeftButtonHit = 104;
constexpr LRESULT kvEditRightButtonHit = 105;
constexpr UINT_PTR kvEditLeaveTimerId = 0x4B76;  // not the native edit's own timers
constexpr UINT kvEditLeavePollMs = 200;

class TkvEditButton : public TPersistent {
  KV_CLASS(TkvEditButton, TPersistent)
public:
  TkvEditButton() = default;
  // From another edit button: every setting (including StyleKind and ComboButton), without an
  // event.
  void Assign(const TPersistent* Source) override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TkvButtonStyleKind StyleKind() const { return FStyleKind; }
  void SetStyleKind(TkvButtonStyleKind Value);
  // 11 pixels at least; smaller values are ignored.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int ImageHotIndex() const { return FImageHotIndex; }
  void SetImageHotIndex(int Value) { FImageHotIndex = Value; }
  int ImagePressedIndex() const { return FImagePressedIndex; }
  void SetImagePressedIndex(int Value) { FImagePressedIndex = Value; }
  bool ShowEllipses() const { return FShowEllipses; }
  void SetShowEllipses(bool Value);
  // Clicks on the press and draws a drop-down arrow (or its image).
  bool ComboButton() const { return FComboButton; }
  void SetComboButton(bool Value);
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value) { FDropDownMenu = Value; }

  TNotifyEvent OnChange;         // the look changed: the edit repaints
  TNotifyEvent OnVisibleChange;  // the geometry changed: the edit lays out again

  // Run-time state.
  bool DropDown = false;  // a drop-down of the button is open: it draws pressed
  TRect ButtonRect;       // client coordinates, from the edit's layout
  bool MouseIn = false;
  bool Down = false;

private:
  void LookChanged();
  bool FEnabled = true;
  bool FVisible = false;
  TkvButtonStyleKind FStyleKind = kvbsPushButton;
  int FWidth = 18;
  int FImageIndex = -1;
  int FImageHotIndex = -1;
  int FImagePressedIndex = -1;
  bool FShowEllipses = false;
  bool FComboButton = false;
  TPopupMenu* FDropDownMenu = nullptr;
};

class TkvCustomEdit : public TCustomMaskEdit {
  KV_CLASS(TkvCustomEdit, TCustomMaskEdit)
public:
  explicit TkvCustomEdit(TComponent* AOwner);
  ~TkvCustomEdit() override;

  TkvEditButton* LeftButton() const { return FLeftButton.get(); }
  void SetLeftButton(TkvEditButton* Value) { FLeftButton->Assign(Value); }
  TkvEditButton* RightButton() const { return FRightButton.get(); }
  void SetRightButton(TkvEditButton* Value) { FRightButton->Assign(Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TkvEditBorderKind BorderKind() const { return FBorderKind; }
  void SetBorderKind(TkvEditBorderKind Value);
  TColor BottomLineColor() const { return FBottomLineColor; }
  void SetBottomLineColor(TColor Value);
  TCustomImageList* ButtonImages() const { return FButtonImages; }
  void SetButtonImages(TCustomImageList* Value);

  // The rectangle left to the text (client coordinates); places the visible buttons.
  virtual void GetEditRect(TRect& Rect);
  // Sends the text's rectangle to the window.
  void UpdateEditRect();
  // The colour the text took at the last colour query (also the arrows', ellipses' and line's).
  TColor TextColor() const { return FTextColor; }

  TNotifyEvent OnLeftButtonClick;
  TNotifyEvent OnRightButtonClick;

protected:
  // A descendant may draw the text itself while the edit is not focused; true when it did.
  virtual bool PaintCustomText(HDC DC) {
    (void)DC;
    return false;
  }
  void CreateWnd() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void CNCtlColor(TMessage& Message) override;
  void Change() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;

  // The background and the buttons into DC (client coordinates).
  void PaintBackground(HDC DC);
  void DrawButton(TCanvas* ACanvas, TkvEditButton* Button);

  TColor FTextColor = clWindowText;
  std::unique_ptr<TkvEditButton> FLeftButton;
  std::unique_ptr<TkvEditButton> FRightButton;
  bool FMouseIn = false;
  bool FTransparent = false;
  std::unique_ptr<TBitmap> ParentBGBuffer;
  TkvEditBorderKind FBorderKind = kvebFrame;
  TColor FBottomLineColor = clBtnShadow;
  TCustomImageList* FButtonImages = nullptr;

private:
  bool OwnFrame() const;
  void PaintFrame();
  void WMPaintComposed(TMessage& Message);
  // The mouse and the buttons.
  LRESULT HitTest(TPoint Screen);
  void LeavePoll();
  void PressButton(TkvEditButton* Button, bool Left, bool Double);
  void ReleaseButton(TkvEditButton* Button, bool Left);
  void ButtonLookChanged(TObject* Sender);
  void ButtonGeometryChanged(TObject* Sender);
};

class TkvEdit : public TkvCustomEdit {
  KV_CLASS(TkvEdit, TkvCustomEdit)
public:
  explicit TkvEdit(TComponent* AOwner) : TkvCustomEdit(AOwner) {}
};

class TkvNumericEdit : public TkvCustomEdit {
  KV_CLASS(TkvNumericEdit, TkvCustomEdit)
public:
  // Accessibility (platform/controls/accessible.h).
  bool GetAccessibleValue(TAccessibleValue& Value) const override;
  bool SetAccessibleValue(double Value) override;
  explicit TkvNumericEdit(TComponent* AOwner);

  TkvNumEditDisplayType DisplayType() const { return FDisplayType; }
  // Currency display forces two decimals.
  void SetDisplayType(TkvNumEditDisplayType Value);
  // The bounds and the value are numbers: infinities and NaN raise EInvalidArgument.
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value);
  double Value() const { return FValue; }
  // Clamps into the range and writes the formatted value as the text (one OnChange).
  void SetValue(double Value);
  int Decimal() const { return FDecimal; }
  void SetDecimal(int Value) { FDecimal = static_cast<uint8_t>(std::clamp(Value, 0, 15)); }
  TkvValueType ValueType() const { return FValueType; }
  void SetValueType(TkvValueType Value) { FValueType = Value; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  bool SupportUpDownKeys() const { return FSupportUpDownKeys; }
  void SetSupportUpDownKeys(bool Value) { FSupportUpDownKeys = Value; }

  // The text is a number of the value type: digits, at most one leading '-', for floats at
  // most one decimal separator, at least one digit, and (for integers) no more than fits.
  bool IsNumText(const String& AText) const;
  // Whether a typed character may go into the text as it stands now.
  bool IsAcceptedChar(char32_t Key) const;
  // The value clamped into MinValue..MaxValue (no range when they are equal).
  double CheckRange(double X) const;
  // The value as the edit writes it.
  String FormatValue(double X) const;
  // The currency display: grouped thousands, two decimals.
  String CurrencyText() const;
  // The value is stored in form descriptions; the text follows from it.
  bool IsTextStored() const { return false; }

protected:
  bool PaintCustomText(HDC DC) override;
  void Change() override;
  void KeyPress(char32_t& Key) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void DoExit() override;
  void Dispatch(TMessage& Message) override;

private:
  // Parses the text as the value type; false when it is no number of it.
  bool ParseText(const String& AText, double& Out) const;
  void WriteText(const String& AText);

  TkvNumEditDisplayType FDisplayType = kvedtNumeric;
  bool StopCheck = false;
  bool FromEdit = false;
  double FMinValue = 0;
  double FMaxValue = 0;
  double FValue = 0;
  uint8_t FDecimal = 2;
  TkvValueType FValueType = kvvtInteger;
  double FIncrement = 1.0;
  bool FSupportUpDownKeys = false;
};

// Fills an edit's client area (client coordinates of Canvas): with Color, or when Transparent with
// what lies behind the control, through Buffer (made and sized to the client area as needed).
void PaintEditGround(TWinControl* Control, TCanvas* Canvas, TColor Color, bool Transparent, std::unique_ptr<TBitmap>& Buffer);

// The number formatting the edits use: the decimal and thousands separators of the program
// (a full stop and a comma unless set).
struct TFormatSettings {
  char32_t DecimalSeparator = U'.';
  char32_t ThousandSeparator = U',';
  // Removed from pasted numbers.
  String CurrencyString = "$";
};
TFormatSettings& FormatSettings();

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
