#pragma once
// A single-line password field drawn wholly by the library: it keeps its own text, caret,
// selection and horizontal scroll position and shows every character as the same glyph (a
// rounded rectangle, a square, a triangle, or a picture from an image list). All glyphs have
// the same width, so positions and pixels convert by cell arithmetic.
//
// Selection model: the selection lies between the caret and an anchor. FSelStart is the caret
// position whenever there is a selection, and FSelLength is the signed distance from the caret
// to the anchor (positive: the anchor lies right of the caret). Without a selection FSelLength
// is 0 and FSelStart is the caret.
//
// The text is a secret: there is no copy or cut, the window text stays empty (a text set
// through the window is taken over and not kept there), and every buffer that held the text is
// overwritten before it is released, when the text changes and when the control is freed.
#include <string>

#include "kv/kvControls/kvCustomControl.h"
#include "platform/core/alignment.h"
#include "platform/graphics/imagelist.h"
#include "platform/widgets/edit.h"

// KeyPress and KeyDown below are also X11 macro names.
#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvPasswordKind, pkRoundRect, pkRect, pkTriangle)
KV_ENUM(TkvCustomEditBorderKind, kvcebFrame, kvcebBottomLine, kvcebNone)

class TkvPasswordEdit : public TkvCustomControl {
  KV_CLASS(TkvPasswordEdit, TkvCustomControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool GetAccessibleText(TAccessibleText& Text) const override;
  bool SetAccessibleText(const String& Value) override;
  bool SetAccessibleTextSelection(int Start, int End) override;
  explicit TkvPasswordEdit(TComponent* AOwner);
  ~TkvPasswordEdit() override;

  // Published properties.
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  TColor BottomLineColor() const { return FBottomLineColor; }
  void SetBottomLineColor(TColor Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  TkvCustomEditBorderKind BorderKind() const { return FBorderKind; }
  void SetBorderKind(TkvCustomEditBorderKind Value);
  TCustomImageList* PasswordCharImages() const { return FPasswordCharImages; }
  void SetPasswordCharImages(TCustomImageList* Value);
  int PasswordCharImageIndex() const { return FPasswordCharImageIndex; }
  void SetPasswordCharImageIndex(int Value);
  int PasswordCharSelectedImageIndex() const { return FPasswordCharSelectedImageIndex; }
  void SetPasswordCharSelectedImageIndex(int Value) { FPasswordCharSelectedImageIndex = Value; }
  // 0: unlimited. A smaller limit leaves a longer text as it is.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value < 0 ? 0 : Value; }
  TkvPasswordKind PasswordKind() const { return FPasswordKind; }
  void SetPasswordKind(TkvPasswordKind Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The text as UTF-8; written through the character case, with one OnChange per change.
  String Text() const;
  void SetText(const String& Value);
  TAlignment TextAlignment() const { return FTextAlignment; }
  void SetTextAlignment(TAlignment Value);
  TNotifyEvent OnChange;

  // The selection (see the model above) and the caret, in characters.
  int SelStart() const;
  int SelLength() const { return FSelLength < 0 ? -FSelLength : FSelLength; }
  String SelText() const;
  int CaretPosition() const { return FCaretPosition; }
  // Moves the caret (limited to 0 .. length), scrolls it into view and repaints; the selection
  // start follows when nothing is selected.
  void SetCaretPosition(int Value);
  int TextLength() const { return static_cast<int>(FText.size()); }
  // The first character shown (1-based).
  int FirstVisibleChar() const { return FFVChar; }

  // Cell arithmetic: the width of one glyph; the x of the left edge of the cell of character
  // position I; the caret position of a client x.
  int CharWidth() const;
  int CharToX(int I) const;
  int XToChar(int X) const;
  // Word moves: the start of the word left of P, and the start of the next word (or the end).
  int WordLeft(int P) const;
  int WordRight(int P) const;
  // The start of the word the character at Index belongs to; on spaces, of the word before them.
  int WordStartAt(int Index) const;

  // Editing; each does nothing while ReadOnly (SelectAll and Clear aside).
  void PasteFromClipboard();
  void ClearSelection();
  void SelectAll();
  // Replaces the selection with AText at SelStart; refused (only the selection dropped) when
  // MaxLength would be exceeded.
  void InsertText(const String& AText);
  void InsertChar(char32_t Ch);
  // Inserts S after character Position (cut to the room MaxLength leaves); with Selected the
  // inserted characters become the selection, the caret at their end.
  void InsertAfter(int Position, const String& S, bool Selected);
  // Removes Length characters from character Position (1-based); with MoveCaret the caret goes
  // to Position - 1 and the selection is dropped.
  void DeleteFrom(int Position, int Length, bool MoveCaret);
  void Clear();
  virtual void ShowCaret();
  virtual void HideCaret();

protected:
  // The area of the glyphs: the client area less two pixels all round.
  virtual void GetEditRect(TRect& Rect) const;
  // The selection's rectangle within the edit area; false when it is empty.
  virtual bool GetSelRect(TRect& Rect) const;
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;

  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool ImagesUsable() const;
  // Replaces the text (the old buffer is wiped), keeps caret and selection inside it, repaints
  // and, when it differs, runs the change notification.
  void ReplaceText(std::u32string Value);
  void Change();
  // Moves the caret to P; with Extend the selection grows or shrinks with it, otherwise it is
  // dropped.
  void MoveCaret(int P, bool Extend);
  void DropSelection();
  void PlaceCaret();
  void DrawGlyph(TCanvas* ACanvas, const TRect& Cell, bool Selected);

  TCustomImageList* FPasswordCharImages = nullptr;
  int FPasswordCharImageIndex = -1;
  int FPasswordCharSelectedImageIndex = -1;
  TColor FBottomLineColor = clBtnShadow;
  bool FTransparent = false;
  TkvCustomEditBorderKind FBorderKind = kvcebFrame;
  bool FMouseIn = false;
  std::u32string FText;
  bool FLMouseSelecting = false;
  int FCaretPosition = 0;
  int FSelStart = 0;
  int FSelLength = 0;
  int FFVChar = 1;
  bool FAutoSelect = true;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FReadOnly = false;
  TkvPasswordKind FPasswordKind = pkRoundRect;
  TAlignment FTextAlignment = taLeftJustify;
  bool FCaretCreated = false;
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
