#pragma once
// The framework's single-line edit: TCustomEdit holds the behaviour over the native edit
// window (platform/widgets/widgetmsgs.h, class "Edit"), TEdit publishes it.
//
// The native window does the typing, caret, selection, clipboard, undo and painting; the
// control keeps its settings while no window exists and hands them to every new window, and
// turns the window's notifications into events: EN_CHANGE (reflected as CN_COMMAND) into
// Change / OnChange, exactly once per change of the text, whether a user or code made it, and
// never when the text stayed the same. The colour query (CN_CTLCOLOREDIT, CN_CTLCOLORSTATIC)
// is answered with the font colour and Color, or the custom style's edit colours; a descendant
// that answers with the null brush and a transparent background mode gets its text painted
// over whatever it drew itself.
//
// An edit stays single-line: a descendant may add ES_MULTILINE to its window style to have
// its formatting rectangle honoured (EM_SETRECTNP), which the edit honours anyway, and the edit
// keeps refusing line breaks (pasted ones become blanks).
#include <memory>

#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/penbrush.h"

namespace kalvora {

KV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
// An edit's frame: bsSingle (a sunken edge, drawn by the style) or bsNone.
using TBorderStyle = TFormBorderStyle;

class TCustomEdit : public TWinControl {
  KV_CLASS(TCustomEdit, TWinControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool GetAccessibleText(TAccessibleText& Text) const override;
  bool SetAccessibleText(const String& Value) override;
  bool SetAccessibleTextSelection(int Start, int End) override;
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // The most characters (code points) a user can type or paste; 0: no limit. Code may set a
  // longer Text.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Shown in grey while the edit is empty and not focused.
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& Value);
  // Every character shown as this one (0: the text itself); the clipboard gets nothing then.
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  bool Modified() const;
  void SetModified(bool Value);

  // The selection in code points.
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  // Replaces the selection (one change notice when it changes anything).
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void Clear();

  bool CanUndo() const;
  void Undo();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // The formatting rectangle of the window (client coordinates; empty without a window).
  TRect EditRect() const;

  bool IsCaptionStored() const { return false; }

  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void Loaded() override;
  void DoEnter() override;
  // Raises OnChange; runs once for each change of the text.
  virtual void Change();
  // Whether the window keeps several lines (the memo).
  virtual bool MultiLineWindow() const { return false; }
  // Window styles from the settings (ES_ alignment, case, selection, read-only, numbers).
  virtual DWORD EditStyle() const;
  virtual void CNCommand(TMessage& Message);
  // Answers the colour query of the window: text and background colours into the context,
  // the brush as the result.
  virtual void CNCtlColor(TMessage& Message);
  void CMTextChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  // Puts the style bits of the settings on the window.
  void UpdateEditStyle();
  // Sends a message to the window when there is one.
  LRESULT SendToWindow(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;
  // The text as the window holds it (positions count in it), whatever Text makes of it.
  String WindowText() const { return inherited::GetText(); }

private:
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FNumbersOnly = false;
  TAlignment FAlignment = taLeftJustify;
  String FTextHint;
  char32_t FPasswordChar = 0;
  bool FModified = false;
  int FSelStart = 0, FSelLength = 0;  // kept while no window exists
  std::unique_ptr<TBrush> FBrush;
};

class TEdit : public TCustomEdit {
  KV_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

}  // namespace kalvora
