/*
 * Wraps a native single-line edit window, keeping every setting in a field while no window exists
 * and handing them to each new window in CreateWnd; DestroyWnd reads the modified flag and
 * selection back so they survive RecreateWnd. Setters store the field first and then either send a
 * message through SendToWindow, which does nothing without a handle, or rebuild the style bits
 * through EditStyle and UpdateEditStyle. Dispatch cleans text set while windowless and routes the
 * reflected command and colour messages. Change runs from EN_CHANGE with a window and from
 * CMTextChanged without one, never while loading.
 */
#include "platform/widgets/edit.h"

#include "platform/graphics/dc.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/edittext.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// The last argument of each Prop is the default it is registered with; Caption is never stored
// because IsCaptionStored returns false, and whether Color is stored is left to IsColorStored.
KV_IMPLEMENT_CLASS(TCustomEdit) {
  r.Prop("Caption", &TCustomEdit::Caption, &TCustomEdit::SetCaption);
  r.Stored("Caption", &TCustomEdit::IsCaptionStored);
  r.Prop("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
  r.Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true);
  r.Prop("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, true);
  r.Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, bsSingle);
  r.Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal);
  r.Prop("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection, true);
  r.Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0);
  r.Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false);
  r.Prop("NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly, false);
  r.Prop("Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment, taLeftJustify);
  r.Prop("TextHint", &TCustomEdit::TextHint, &TCustomEdit::SetTextHint);
  r.Prop("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, 0);
  r.Prop("TabStop", &TCustomEdit::TabStop, &TCustomEdit::SetTabStop, true);
  r.Prop("ParentColor", &TCustomEdit::ParentColor, &TCustomEdit::SetParentColor, false);
  r.Color("Color", &TCustomEdit::Color, &TCustomEdit::SetColor, clWindow);
  r.Stored("Color", &TCustomEdit::IsColorStored);
  r.Event("OnChange", &TCustomEdit::OnChange);
}

KV_IMPLEMENT_CLASS(TEdit) {}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FBrush(std::make_unique<TBrush>()) {
  // csFixedHeight goes with CanAutoSize, which derives only the height; the setters below run with
  // no handle yet, so their window messages are no-ops and only the fields take effect.
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() = default;

LRESULT TCustomEdit::SendToWindow(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  // Without a window this yields 0, which is why CanUndo reports false and the clipboard and undo
  // calls do nothing then.
  return FHandle ? SendMessage(FHandle, Msg, WParam, LParam) : 0;
}

// ---- the window ---------------------------------------------------------------------------------

DWORD TCustomEdit::EditStyle() const {
  // ES_AUTOHSCROLL is always on so typing can continue past the visible width.
  DWORD s = ES_AUTOHSCROLL;
  static const DWORD aligns[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  // The table is indexed by the enum value of FAlignment, so its order must match the declaration
  // order of TAlignment.
  s |= aligns[FAlignment];
  if (FCharCase == ecUpperCase) s |= ES_UPPERCASE;
  else if (FCharCase == ecLowerCase) s |= ES_LOWERCASE;
  if (!FHideSelection) s |= ES_NOHIDESEL;
  if (FReadOnly) s |= ES_READONLY;
  if (FNumbersOnly) s |= ES_NUMBER;
  return s;
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  RegisterWidgetClasses();
  CreateSubClass(Params, WC_EDIT);
  Params.Style |= EditStyle();
  // bsNone drops the sunken edge, matching the six pixels CanAutoSize leaves out for it.
  if (FBorderStyle != bsNone) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWindowHandle(const TCreateParams& Params) {
  if (MultiLineWindow()) {
    inherited::CreateWindowHandle(Params);
    return;
  }
  // A descendant's ES_MULTILINE asks for the formatting rectangle, which a single-line edit
  // honours anyway: the window stays single-line.
  TCreateParams p = Params;
  p.Style &= ~static_cast<DWORD>(ES_MULTILINE);
  inherited::CreateWindowHandle(p);
}

void TCustomEdit::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // The settings are pushed after inherited::CreateWnd because only then is FHandle valid; with
  // FSelStart 2 and FSelLength 3 the selection is restored as EM_SETSEL(2, 5).
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  if (FPasswordChar) SendMessage(FHandle, EM_SETPASSWORDCHAR, FPasswordChar, 0);
  if (!FTextHint.empty()) SendMessage(FHandle, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
  SendMessage(FHandle, EM_SETMODIFY, FModified ? 1 : 0, 0);
  SendMessage(FHandle, EM_SETSEL, static_cast<WPARAM>(FSelStart), FSelStart + FSelLength);
}

void TCustomEdit::DestroyWnd() {
  // This must run before inherited::DestroyWnd, while the handle still answers; with a selection
  // from 4 to 1 the stored length becomes -3.
  FModified = SendMessage(FHandle, EM_GETMODIFY) != 0;
  int s = 0, e = 0;
  SendMessage(FHandle, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  FSelStart = s;
  FSelLength = e - s;
  inherited::DestroyWnd();
}

void TCustomEdit::UpdateEditStyle() {
  if (!FHandle) return;
  // The mask covers every bit EditStyle can set, so switching an option off clears its bit instead
  // of leaving the old one on the window.
  const DWORD mask = ES_LEFT | ES_CENTER | ES_RIGHT | ES_UPPERCASE | ES_LOWERCASE | ES_NOHIDESEL | ES_READONLY |
                     ES_NUMBER | ES_AUTOHSCROLL;
  LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
  LONG_PTR want = (st & ~static_cast<LONG_PTR>(mask)) | EditStyle();
  // The style is written only when it differs, so unchanged settings leave the window alone.
  if (want != st) SetWindowLongPtr(FHandle, GWL_STYLE, want);
}

bool TCustomEdit::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  // Only the height is computed, from the font on a screen context; with tmHeight 16 this gives 16
  // + 2 + 6 = 24 for bsSingle and 18 for bsNone.
  HDC dc = GetDC(nullptr);
  SelectObject(dc, Font()->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  ReleaseDC(nullptr, dc);
  // The text line, a pixel above and below it inside the formatting rectangle, and the
  // sunken edge (two pixels each side) with a pixel of air inside it.
  NewHeight = tm.tmHeight + 2 + (FBorderStyle != bsNone ? 6 : 0);
  return true;
}

void TCustomEdit::Loaded() {
  inherited::Loaded();
  // Font and border may have changed while loading, so the size is recomputed once loading is
  // done.
  AdjustSize();
}

// ---- settings ---------------------------------------------------------------------------------

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  // Every value other than bsNone is folded into bsSingle before comparing, so switching between
  // two framed styles does nothing.
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The client edge is only applied in CreateParams, so the window has to be recreated for the
  // frame to change.
  AdjustSize();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  UpdateEditStyle();
  // What is there already follows the new case too.
  if (Value == ecUpperCase) SetText(UpperCase(Text()));
  else if (Value == ecLowerCase) SetText(LowerCase(Text()));
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  UpdateEditStyle();
  Invalidate();
}

void TCustomEdit::SetMaxLength(int Value) {
  // Negative values clamp to 0, which means no limit.
  Value = std::max(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  SendToWindow(EM_LIMITTEXT, static_cast<WPARAM>(Value));
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // The window is told through EM_SETREADONLY, while EditStyle still carries ES_READONLY for
  // windows made later.
  SendToWindow(EM_SETREADONLY, Value ? 1 : 0);
}

void TCustomEdit::SetNumbersOnly(bool Value) {
  if (FNumbersOnly == Value) return;
  FNumbersOnly = Value;
  UpdateEditStyle();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  UpdateEditStyle();
  Invalidate();
}

void TCustomEdit::SetTextHint(const String& Value) {
  if (FTextHint == Value) return;
  FTextHint = Value;
  // The pointer is taken from the field, not from Value, so it refers to the stored string.
  SendToWindow(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
  // Values that are not characters fall back to '*': 0x0A, 0xD800 and 0x110000 all become '*',
  // while 0 stays and turns masking off.
  if (Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF) || (Value != 0 && Value < 32)) Value = U'*';
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  SendToWindow(EM_SETPASSWORDCHAR, Value);
}

// Without a window the flag comes from FModified, which DestroyWnd or SetModified last wrote.
bool TCustomEdit::Modified() const { return FHandle ? SendToWindow(EM_GETMODIFY) != 0 : FModified; }

void TCustomEdit::SetModified(bool Value) {
  // The field is set as well so a window created later starts with the same flag.
  FModified = Value;
  SendToWindow(EM_SETMODIFY, Value ? 1 : 0);
}

// ---- selection and editing ----------------------------------------------------------------------

int TCustomEdit::SelStart() const {
  if (!FHandle) return FSelStart;
  int s = 0;
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&s), 0);
  return s;
}

int TCustomEdit::SelLength() const {
  if (!FHandle) return FSelLength;
  int s = 0, e = 0;
  SendToWindow(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return e - s;
}

void TCustomEdit::SetSelStart(int Value) {
  // Positions are code points of the window text and are clamped to it: with 5 characters, 9
  // becomes 5; either path collapses the selection to a caret.
  int len = static_cast<int>(utf8::Length(WindowText()));
  Value = std::clamp(Value, 0, len);
  if (!FHandle) {
    FSelStart = Value;
    FSelLength = 0;
    return;
  }
  SendToWindow(EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TCustomEdit::SetSelLength(int Value) {
  int len = static_cast<int>(utf8::Length(WindowText()));
  int start = SelStart();
  // The end is clamped rather than the length: start 2, Value 10 and 5 characters give end 5 and
  // length 3; a negative Value selects toward the start.
  int end = std::clamp(start + Value, 0, len);
  if (!FHandle) {
    FSelLength = end - start;
    return;
  }
  SendToWindow(EM_SETSEL, static_cast<WPARAM>(start), end);
}

String TCustomEdit::SelText() const {
  String t = WindowText();
  int s = SelStart(), n = SelLength();
  // SelStart and SelLength count code points, so utf8::Copy is used rather than a byte substring.
  return utf8::Copy(t, static_cast<size_t>(s), static_cast<size_t>(n));
}

void TCustomEdit::SetSelText(const String& Value) {
  // A window is created if needed so the replacement is done by the native edit; WParam 1 makes
  // the replacement undoable.
  HandleNeeded();
  SendToWindow(EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() {
  // EM_SETSEL with 0 and -1 selects the whole text.
  if (FHandle) SendToWindow(EM_SETSEL, 0, -1);
  else {
    FSelStart = 0;
    FSelLength = static_cast<int>(utf8::Length(WindowText()));
  }
}

void TCustomEdit::ClearSelection() {
  if (FHandle) SendToWindow(WM_CLEAR);
}

void TCustomEdit::Clear() { SetText(String()); }
bool TCustomEdit::CanUndo() const { return SendToWindow(EM_CANUNDO) != 0; }
void TCustomEdit::Undo() { SendToWindow(EM_UNDO); }
void TCustomEdit::ClearUndo() { SendToWindow(EM_EMPTYUNDOBUFFER); }
void TCustomEdit::CopyToClipboard() { SendToWindow(WM_COPY); }
void TCustomEdit::CutToClipboard() { SendToWindow(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { SendToWindow(WM_PASTE); }

TRect TCustomEdit::EditRect() const {
  TRect r;
  // Without a window the default-constructed rectangle is returned.
  if (FHandle) SendToWindow(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

// ---- messages ---------------------------------------------------------------------------------

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
  // A multi-line descendant keeps its caret when focused instead of selecting everything.
  if (FAutoSelect && !MultiLineWindow()) SelectAll();
  inherited::DoEnter();
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT:
      if (!FHandle) {
        // Without a window the control keeps the text as the window would hold it.
        String clean = kvwgt::CleanEditText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "",
                                            MultiLineWindow());
        if (FCharCase == ecUpperCase) clean = UpperCase(clean);
        else if (FCharCase == ecLowerCase) clean = LowerCase(clean);
        // The cleaned string stays alive until inherited::Dispatch returns, and its result is
        // copied back to the caller's message.
        TMessage m{Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(clean.c_str()), 0};
        inherited::Dispatch(m);
        Message.Result = m.Result;
        return;
      }
      break;
    case CN_COMMAND: CNCommand(Message); return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); return;
    default: break;
  }
  inherited::Dispatch(Message);
}

void TCustomEdit::CNCommand(TMessage& Message) {
  // The notification code sits in the high word of WParam; changes made while loading raise no
  // event.
  if (HIWORD(Message.WParam) == EN_CHANGE && !ComponentState().Contains(csLoading)) Change();
}

void TCustomEdit::CNCtlColor(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  TColor text = Font()->Color(), back = Color();
  if (TStyleManager::IsCustomStyleActive()) {
    TCustomStyleServices& s = StyleServices();
    // Under a custom style the style's colours replace the font colour and Color only for the
    // elements listed in StyleElements.
    if (StyleElements().Contains(seFont)) text = s.GetStyleFontColor(Enabled() ? sfEditBoxTextNormal : sfEditBoxTextDisabled);
    if (StyleElements().Contains(seClient)) back = s.GetStyleColor(Enabled() ? scEdit : scEditDisabled);
  }
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  // The brush is a member so the returned handle stays valid after this returns; it is recoloured
  // on every query.
  FBrush->SetColor(back);
  Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

void TCustomEdit::CMTextChanged(TMessage& Message) {
  inherited::CMTextChanged(Message);
  // A window tells its changes itself (EN_CHANGE); without one this is the change.
  if (!FHandle && !ComponentState().Contains(csLoading)) Change();
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  // LParam 1 asks the window to redraw with the new font, and the height is recomputed because it
  // follows the font.
  SendToWindow(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  AdjustSize();
}

void TCustomEdit::CMEnabledChanged(TMessage& Message) {
  inherited::CMEnabledChanged(Message);
  // Repainting makes the window ask for its colours again, which differ between enabled and
  // disabled.
  Invalidate();
}

}  // namespace kalvora
