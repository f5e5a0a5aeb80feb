/*
 * Implements a single-line password field that keeps its text as UTF-32 characters in FText and
 * draws every character as the same glyph: a round rectangle, a rectangle, a triangle or an image
 * from a list. Every edit ends in ReplaceText, which wipes the old buffer, keeps the caret and
 * selection inside the new text, repaints and fires Change; SetText and InsertText first pass
 * through CasedText so the character case applies. The caret position, the 1-based first visible
 * character FFVChar and the selection pair FSelStart/FSelLength are shared by the geometry, key,
 * mouse and paint code, and SetCaretPosition is where scrolling happens. Window text reads return
 * nothing, and temporary copies are overwritten with Wipe before release.
 */
#include "kv/kvControls/kvPasswordEdit.h"

#include <algorithm>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "platform/windows/input.h"

namespace kalvora {

// Registers each streamed property with its getter, setter and default value; the TabStop,
// ParentColor and Cursor defaults match what the constructor sets.
KV_IMPLEMENT_CLASS(TkvPasswordEdit) {
  using C = TkvPasswordEdit;
  r.Prop("AutoSelect", &C::AutoSelect, &C::SetAutoSelect, true);
  r.Prop("CharCase", &C::CharCase, &C::SetCharCase, ecNormal);
  r.Color("BottomLineColor", &C::BottomLineColor, &C::SetBottomLineColor, clBtnShadow);
  r.Prop("Transparent", &C::Transparent, &C::SetTransparent, false);
  r.Prop("HideSelection", &C::HideSelection, &C::SetHideSelection, true);
  r.Prop("BorderKind", &C::BorderKind, &C::SetBorderKind, kvcebFrame);
  r.Prop("PasswordCharImages", &C::PasswordCharImages, &C::SetPasswordCharImages);
  r.Prop("PasswordCharImageIndex", &C::PasswordCharImageIndex, &C::SetPasswordCharImageIndex, -1);
  r.Prop("PasswordCharSelectedImageIndex", &C::PasswordCharSelectedImageIndex,
         &C::SetPasswordCharSelectedImageIndex, -1);
  r.Prop("MaxLength", &C::MaxLength, &C::SetMaxLength, 0);
  r.Prop("PasswordKind", &C::PasswordKind, &C::SetPasswordKind, pkRoundRect);
  r.Prop("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false);
  r.Prop("Text", &C::Text, &C::SetText, String());
  r.Prop("TextAlignment", &C::TextAlignment, &C::SetTextAlignment, taLeftJustify);
  r.Event("OnChange", &C::OnChange);
  // Defaults of the base's settings that differ here.
  r.Prop("TabStop", &C::TabStop, &C::SetTabStop, true);
  r.Prop("ParentColor", &C::ParentColor, &C::SetParentColor, false);
  r.IdentProp("Cursor", &C::Cursor, &C::SetCursor, crIBeam, CursorIdents());
}

namespace {

// Overwrites the characters before the buffer is given back; the volatile writes keep the
// compiler from dropping them as dead stores.
void Wipe(std::u32string& S) {
  // The whole capacity is overwritten, not just size(), so characters left behind by earlier,
  // longer contents of the same buffer are cleared too.
  volatile char32_t* p = S.data();
  for (size_t i = 0; i < S.capacity(); ++i) p[i] = 0;
  S.clear();
}
void Wipe(std::string& S) {
  volatile char* p = S.data();
  for (size_t i = 0; i < S.capacity(); ++i) p[i] = 0;
  S.clear();
}

// Only U+0020 separates words for WordLeft, WordStartAt and WordRight; tabs and other blanks count
// as word characters.
bool IsSpace(char32_t C) { return C == U' '; }

// The text in the control's character case, as characters. The intermediate buffers are wiped.
std::u32string CasedText(const String& Value, TEditCharCase Case) {
  // Normal case or empty input needs no intermediate String, so there is nothing extra to wipe.
  if (Case == ecNormal || Value.empty()) return utf8::ToUtf32(Value);
  String cased = Case == ecUpperCase ? UpperCase(Value) : LowerCase(Value);
  std::u32string result = utf8::ToUtf32(cased);
  Wipe(cased);
  return result;
}

}  // namespace

TkvPasswordEdit::TkvPasswordEdit(TComponent* AOwner) : TkvCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  // csCaptureMouse keeps MouseMove arriving while a drag selection leaves the control.
  style.Include(csCaptureMouse);
  SetControlStyle(style);
  FTransparentBackground = false;
  SetParentColor(false);
  SetColor(clWindow);
  // 121 x 21 gives a 117 x 17 edit area and, with the round-rect kind and no images, a 10-pixel
  // cell.
  SetBounds(Left(), Top(), 121, 21);
  SetTabStop(true);
  SetCursor(crIBeam);
}

TkvPasswordEdit::~TkvPasswordEdit() {
  // The caret exists only between WMSetFocus and WMKillFocus, so it is destroyed only if still
  // held; the text is wiped before its buffer is freed.
  if (FCaretCreated) DestroyCaret();
  Wipe(FText);
}

// ---- properties -------------------------------------------------------------------------

void TkvPasswordEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // Reapplies the text through SetText so CasedText converts it; the change is one-way, since
  // FText keeps only the cased characters, so switching back to ecNormal does not restore the old
  // case.
  if (!FText.empty()) {
    String text = Text();
    SetText(text);
    Wipe(text);
  }
}

void TkvPasswordEdit::SetBottomLineColor(TColor Value) {
  if (FBottomLineColor == Value) return;
  FBottomLineColor = Value;
  RePaintControl();
}

void TkvPasswordEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  FTransparentBackground = Value;
  CaptureParentBackground();
  RePaintControl();
}

void TkvPasswordEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RePaintControl();
}

void TkvPasswordEdit::SetBorderKind(TkvCustomEditBorderKind Value) {
  if (FBorderKind == Value) return;
  FBorderKind = Value;
  RePaintControl();
}

void TkvPasswordEdit::SetPasswordCharImages(TCustomImageList* Value) {
  if (FPasswordCharImages == Value) return;
  if (FPasswordCharImages) FPasswordCharImages->RemoveFreeNotification(this);
  FPasswordCharImages = Value;
  // The free notification lets Notification clear FPasswordCharImages when the list is destroyed;
  // the cell width follows the image width, so the caret and scroll position are recomputed.
  if (Value) Value->FreeNotification(this);
  SetCaretPosition(FCaretPosition);  // the cell width changed
  RePaintControl();
}

void TkvPasswordEdit::SetPasswordCharImageIndex(int Value) {
  if (FPasswordCharImageIndex == Value) return;
  FPasswordCharImageIndex = Value;
  // The index has no effect without an image list, so no repaint is needed then.
  if (FPasswordCharImages) RePaintControl();
}

void TkvPasswordEdit::SetPasswordKind(TkvPasswordKind Value) {
  if (FPasswordKind == Value) return;
  FPasswordKind = Value;
  SetCaretPosition(FCaretPosition);  // the cell width may have changed
  RePaintControl();
}

void TkvPasswordEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  RePaintControl();
}

void TkvPasswordEdit::SetTextAlignment(TAlignment Value) {
  if (FTextAlignment == Value) return;
  FTextAlignment = Value;
  // AlignmentOffset shifts every cell, so the caret has to move with them.
  PlaceCaret();
  RePaintControl();
}

void TkvPasswordEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPasswordCharImages) {
    FPasswordCharImages = nullptr;
    // No repaint while this control itself is being destroyed.
    if (!ComponentState().Contains(csDestroying)) RePaintControl();
  }
}

// ---- text ---------------------------------------------------------------------------------

String TkvPasswordEdit::Text() const { return utf8::FromUtf32(FText); }

// Every text from outside is converted to FCharCase before it is stored.
void TkvPasswordEdit::SetText(const String& Value) { ReplaceText(CasedText(Value, FCharCase)); }

void TkvPasswordEdit::ReplaceText(std::u32string Value) {
  // Compared before the wipe, so Change fires only when the characters really differ.
  const bool changed = Value != FText;
  Wipe(FText);
  FText = std::move(Value);
  // Caret and anchor stay inside the new text.
  const int length = TextLength();
  // The anchor is FCaretPosition + FSelLength; if either end falls outside the new text the
  // selection is dropped. Example: caret 5 with FSelLength -5 on a text cut to 3 characters: 5 > 3
  // drops it, then the caret is clamped to 3.
  if (FCaretPosition > length || FCaretPosition + FSelLength > length || FCaretPosition + FSelLength < 0)
    DropSelection();
  SetCaretPosition(std::min(FCaretPosition, length));
  RePaintControl();
  // Change comes last, once text, caret and paint agree, because OnChange may read or replace
  // them.
  if (changed) Change();
}

void TkvPasswordEdit::Change() {
  // OnChange may free the control; InsertText checks its own AliveGuard after SetText for that
  // case.
  TAliveGuard alive = AliveGuard();
  if (Enabled() && HandleAllocated()) PlaceCaret();
  if (OnChange) OnChange(this);
  (void)alive;
}

// FSelStart is the caret end of a selection and FSelStart + FSelLength its anchor, so a negative
// length means the anchor lies right of the caret: FSelStart 3 with FSelLength -2 gives 1. With no
// selection the caret is the start.
int TkvPasswordEdit::SelStart() const {
  if (FSelLength > 0) return FSelStart;
  if (FSelLength < 0) return FSelStart + FSelLength;
  return FCaretPosition;
}

String TkvPasswordEdit::SelText() const {
  const int start = SelStart(), length = SelLength();
  if (length == 0) return String();
  return utf8::FromUtf32(std::u32string_view(FText).substr(size_t(start), size_t(length)));
}

// ---- geometry -----------------------------------------------------------------------------

void TkvPasswordEdit::GetEditRect(TRect& Rect) const { Rect = TRect(2, 2, Width() - 2, Height() - 2); }

// Cell width of one glyph: the image width plus 2, else half the edit area's height plus 2 (3 for
// pkRect). For the default 21-pixel height the area is 17 high, so 17 / 2 + 2 = 10, or 11 for
// rectangles.
int TkvPasswordEdit::CharWidth() const {
  if (FPasswordCharImages) return FPasswordCharImages->Width() + 2;
  TRect e;
  GetEditRect(e);
  return e.Height() / 2 + (FPasswordKind == pkRect ? 3 : 2);
}

namespace {

// How far the glyphs are moved right so that a text narrower than the edit area sits by the
// alignment.
int AlignmentOffset(TAlignment Alignment, int Room) {
  // An overflowing text gets no shift, so the scroll position alone decides what shows. Example: 5
  // cells of 10 in a 117-pixel area leave 67, so centring shifts by 33 and right-justifying by 67.
  if (Room <= 0) return 0;
  if (Alignment == taRightJustify) return Room;
  if (Alignment == taCenter) return Room / 2;
  return 0;
}

}  // namespace

int TkvPasswordEdit::CharToX(int I) const {
  TRect e;
  GetEditRect(e);
  const int cw = CharWidth(), length = TextLength();
  int x = e.Left;
  if (I > 0) x += cw * (std::min(I, length) - FFVChar + 1);
  return x + AlignmentOffset(FTextAlignment, e.Width() - cw * length);
}

// Inverse of CharToX with truncating division, so a click anywhere in a cell maps to the position
// before it: X = 60 in the example above gives (60 - 33 - 2) / 10 = 2. An empty text returns
// FFVChar - 1 unclamped.
int TkvPasswordEdit::XToChar(int X) const {
  if (FText.empty()) return FFVChar - 1;
  TRect e;
  GetEditRect(e);
  const int cw = CharWidth(), length = TextLength();
  const int x = X - AlignmentOffset(FTextAlignment, e.Width() - cw * length);
  const int i = (x - e.Left) / std::max(cw, 1) + FFVChar - 1;
  return std::clamp(i, 0, length);
}

// The selection's span clipped to the edit area; false when none of it is visible, which lets Draw
// skip the highlight.
bool TkvPasswordEdit::GetSelRect(TRect& Rect) const {
  TRect e;
  GetEditRect(e);
  const int start = SelStart();
  const TRect sel(CharToX(start), e.Top, CharToX(start + SelLength()), e.Bottom);
  Rect = sel.Intersect(e);
  return !Rect.IsEmpty();
}

// ---- caret and selection -----------------------------------------------------------------

void TkvPasswordEdit::SetCaretPosition(int Value) {
  // FFVChar advances until the caret's cell fits, or jumps back when the caret lies left of it.
  // With cw 10, a 117-pixel area and the caret at 20 from FFVChar 1, it stops at FFVChar 10, since
  // 10 * (20 - 10 + 1) = 110 fits.
  const int length = TextLength();
  FCaretPosition = std::clamp(Value, 0, length);
  TRect e;
  GetEditRect(e);
  const int cw = CharWidth();
  if (FFVChar < FCaretPosition + 1) {
    while (cw * (FCaretPosition - FFVChar + 1) > e.Width() && FFVChar < length) ++FFVChar;
  } else {
    FFVChar = std::max(FCaretPosition, 1);
  }
  // A text that fits is shown whole, also after it became shorter while scrolled.
  if (cw * length <= e.Width()) FFVChar = 1;
  RePaintControl();
  // FSelStart follows the caret only without a selection, so callers set FSelLength before
  // calling, as MoveCaret and the double click do.
  if (FSelLength == 0) FSelStart = FCaretPosition;
  PlaceCaret();
}

void TkvPasswordEdit::PlaceCaret() {
  // Without focus there is no caret to move; WMSetFocus places it when focus arrives.
  if (!FCaretCreated || !Focused()) return;
  TRect e;
  GetEditRect(e);
  SetCaretPos(CharToX(FCaretPosition), e.Top);
}

void TkvPasswordEdit::DropSelection() {
  FSelLength = 0;
  FSelStart = FCaretPosition;
}

// With Extend the anchor FSelStart + FSelLength stays put while FSelStart moves to the new caret:
// caret 2 with no selection, Shift+Right gives FSelStart 3 and FSelLength -1. The clamped caret is
// used, so a move past either end changes the length only by the distance actually moved.
void TkvPasswordEdit::MoveCaret(int P, bool Extend) {
  const int old = FCaretPosition;
  if (!Extend) FSelLength = 0;
  SetCaretPosition(P);
  if (Extend) {
    FSelStart = FCaretPosition;
    FSelLength -= FCaretPosition - old;
  } else {
    FSelStart = FCaretPosition;
  }
  RePaintControl();
}

void TkvPasswordEdit::SelectAll() {
  SetCaretPosition(TextLength());
  // The anchor at 0, the caret at the end.
  FSelStart = FCaretPosition;
  FSelLength = -FCaretPosition;
  RePaintControl();
}

// Moves left over any spaces, then over one word, stopping after the space before it: in "ab cd",
// from 5 it returns 3 and from 3 it returns 0.
int TkvPasswordEdit::WordLeft(int P) const {
  int i = std::clamp(P, 0, TextLength());
  bool passedWord = false;
  while (i > 0) {
    const bool space = IsSpace(FText[size_t(i - 1)]);
    if (space && passedWord) break;
    if (!space) passedWord = true;
    --i;
  }
  return i;
}

// In "ab  cd", index 3 backs over the spaces to 1 and then over the word to 0; an empty text gives
// 0.
int TkvPasswordEdit::WordStartAt(int Index) const {
  const int length = TextLength();
  if (length == 0) return 0;
  int i = std::clamp(Index, 0, length - 1);
  while (i > 0 && IsSpace(FText[size_t(i)])) --i;
  while (i > 0 && !IsSpace(FText[size_t(i - 1)])) --i;
  return i;
}

int TkvPasswordEdit::WordRight(int P) const {
  const int length = TextLength();
  int i = std::clamp(P, 0, length);
  // Over the rest of the word and the spaces after it, to the start of the next word: also from
  // a word's end or from spaces (the caret then skips no word).
  bool gap = false;
  // The loop stops one short of the end, and the final step adds the last character when no gap
  // was crossed: in "ab cd", from 0 it stops at 3, the start of "cd"; from 3 it runs to 4 and
  // returns 5.
  while (i <= length - 2) {
    const bool space = IsSpace(FText[size_t(i)]);
    if (!space && gap) break;
    gap = space;
    ++i;
  }
  if (!gap) ++i;
  return std::min(i, length);
}

// ---- editing ------------------------------------------------------------------------------

void TkvPasswordEdit::InsertText(const String& AText) {
  if (FReadOnly) return;
  std::u32string insert = utf8::ToUtf32(AText);
  const int start = SelStart(), length = SelLength();
  const size_t newLength = FText.size() - size_t(length) + insert.size();
  // A MaxLength of 0 means no limit; an insertion that would exceed it is refused whole, not cut
  // down as in InsertAfter. Example: limit 8, 6 characters with 1 selected, pasting 4 gives 6 - 1
  // + 4 = 9, refused.
  if (FMaxLength > 0 && newLength > size_t(FMaxLength)) {
    Wipe(insert);
    DropSelection();
    RePaintControl();
    return;
  }
  std::u32string result;
  result.reserve(newLength);
  result.append(FText, 0, size_t(start));
  result.append(insert);
  result.append(FText, size_t(start + length), std::u32string::npos);
  // The caret goes after the inserted characters, counted before any case conversion.
  const int caret = start + static_cast<int>(insert.size());
  Wipe(insert);
  // Cleared before SetText so ReplaceText's range check sees no selection.
  FSelLength = 0;
  // Through the character case, as a text written from outside.
  String text = utf8::FromUtf32(result);
  Wipe(result);
  TAliveGuard alive = AliveGuard();
  SetText(text);
  Wipe(text);
  // OnChange inside SetText may have freed the control; then no member may be touched.
  if (!alive) return;
  DropSelection();
  SetCaretPosition(caret);
}

void TkvPasswordEdit::InsertChar(char32_t Ch) {
  String s = utf8::Encode(Ch);
  InsertText(s);
  Wipe(s);
}

void TkvPasswordEdit::ClearSelection() {
  if (FReadOnly || SelLength() == 0) return;
  const int start = SelStart(), length = SelLength();
  std::u32string result;
  result.reserve(FText.size() - size_t(length));
  result.append(FText, 0, size_t(start));
  result.append(FText, size_t(start + length), std::u32string::npos);
  // The caret and both selection fields are set to the cut point before ReplaceText, so its
  // clamping leaves the caret where the selection began.
  FSelLength = 0;
  FCaretPosition = start;
  FSelStart = start;
  ReplaceText(std::move(result));
}

// Position is a 0-based index clamped to the text, unlike DeleteFrom. Past MaxLength the inserted
// text is cut to fit rather than refused; with Selected the new characters end up selected, caret
// after them and anchor at Position.
void TkvPasswordEdit::InsertAfter(int Position, const String& S, bool Selected) {
  if (FReadOnly) return;
  const int length = TextLength();
  const int at = std::clamp(Position, 0, length);
  std::u32string insert = utf8::ToUtf32(S);
  if (FMaxLength > 0) {
    // A text already longer than the limit leaves no room, not a negative one.
    const size_t room = size_t(std::max(FMaxLength - length, 0));
    if (insert.size() > room) {
      // The dropped tail is zeroed before resize shrinks it.
      std::fill(insert.begin() + std::ptrdiff_t(room), insert.end(), U'\0');
      insert.resize(room);
    }
  }
  const int count = static_cast<int>(insert.size());
  std::u32string result;
  result.reserve(FText.size() + insert.size());
  result.append(FText, 0, size_t(at));
  result.append(insert);
  result.append(FText, size_t(at), std::u32string::npos);
  Wipe(insert);
  if (Selected) {
    FCaretPosition = at + count;
    FSelStart = FCaretPosition;
    FSelLength = -count;
  }
  ReplaceText(std::move(result));
  if (Selected) SetCaretPosition(at + count);
}

// Position is 1-based: DeleteFrom(3, 1, ...) removes index 2. The count is clamped to what
// remains, so an overlong length deletes to the end and a negative one deletes nothing.
void TkvPasswordEdit::DeleteFrom(int Position, int Length, bool MoveCaret) {
  if (FReadOnly) return;
  const int length = TextLength();
  const int from = std::clamp(Position - 1, 0, length);
  const int count = std::clamp(Length, 0, length - from);
  std::u32string result;
  result.reserve(FText.size() - size_t(count));
  result.append(FText, 0, size_t(from));
  result.append(FText, size_t(from + count), std::u32string::npos);
  if (MoveCaret) {
    FSelLength = 0;
    FCaretPosition = from;
    FSelStart = from;
  }
  ReplaceText(std::move(result));
}

void TkvPasswordEdit::Clear() { SetText(String()); }

void TkvPasswordEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  String text;
  if (!GetClipboardText(&text)) return;
  // A password is one line: a pasted line break ends it.
  const size_t end = text.find_first_of("\r\n");
  // The cut-off bytes are zeroed before the resize; InsertText may still refuse the rest if it is
  // over MaxLength.
  if (end != String::npos) std::fill(text.begin() + std::ptrdiff_t(end), text.end(), '\0'), text.resize(end);
  InsertText(text);
  Wipe(text);
}

void TkvPasswordEdit::ShowCaret() {
  // Shown only while focused and never at design time.
  if (FCaretCreated && Focused() && !ComponentState().Contains(csDesigning)) kalvora::ShowCaret(Handle());
}

void TkvPasswordEdit::HideCaret() {
  if (FCaretCreated) kalvora::HideCaret(Handle());
}

// ---- messages, keys and the mouse ---------------------------------------------------------

void TkvPasswordEdit::Loaded() {
  inherited::Loaded();
  // Caret and scroll position are recomputed once all streamed properties are in place.
  SetCaretPosition(FCaretPosition);
}

void TkvPasswordEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT: {
      // The text is taken over; the window keeps none of it.
      const char* t = reinterpret_cast<const char*>(Message.LParam);
      DropSelection();
      SetText(t ? String(t) : String());
      Message.Result = 1;
      return;
    }
    // Reads of the window text always yield an empty string and length 0, so these messages never
    // hand out the password.
    case WM_GETTEXT:
      if (Message.LParam && Message.WParam > 0) reinterpret_cast<char*>(Message.LParam)[0] = '\0';
      Message.Result = 0;
      return;
    case WM_GETTEXTLENGTH: Message.Result = 0; return;
    case CM_CURSORCHANGED:
      // The cursor returns to the I-beam whenever it is reset to the default.
      if (Cursor() == crDefault) SetCursor(crIBeam);
      break;
    default: break;
  }
  inherited::Dispatch(Message);
}

// Arrows and characters reach KeyDown and KeyPress instead of dialog navigation; Tab is not
// requested, so it still moves the focus.
void TkvPasswordEdit::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TkvPasswordEdit::WMSetFocus(TMessage& Message) {
  inherited::WMSetFocus(Message);
  TRect e;
  GetEditRect(e);
  // A 1-pixel-wide caret as tall as the edit area (Height - 4).
  FCaretCreated = CreateCaret(Handle(), nullptr, 1, Height() - 4);
  PlaceCaret();
  ShowCaret();
  // Each focus starts with the caret at the beginning; AutoSelect then selects everything with the
  // caret at the end.
  MoveCaret(0, false);
  if (FAutoSelect) SelectAll();
  RePaintControl();
}

void TkvPasswordEdit::WMKillFocus(TMessage& Message) {
  if (FCaretCreated) {
    DestroyCaret();
    FCaretCreated = false;
  }
  // A drag in progress ends with the focus.
  FLMouseSelecting = false;
  inherited::WMKillFocus(Message);
  RePaintControl();
}

void TkvPasswordEdit::CMMouseEnter(TMessage& Message) {
  inherited::CMMouseEnter(Message);
  FMouseIn = true;
  // The frame looks hot for hover or focus alike, so only an unfocused control changes.
  if (!Focused()) RePaintControl();
}

void TkvPasswordEdit::CMMouseLeave(TMessage& Message) {
  inherited::CMMouseLeave(Message);
  FMouseIn = false;
  if (!Focused()) RePaintControl();
}

void TkvPasswordEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Setting Key to 0 below marks a key as handled.
  inherited::KeyDown(Key, Shift);
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_BACK:
    case VK_DELETE: {
      // Read-only leaves Key untouched, so other handlers still see it.
      if (FReadOnly) break;
      // With a selection both keys remove it; otherwise Delete removes the character after the
      // caret and Backspace the one before it, moving the caret back.
      if (SelLength() > 0) {
        ClearSelection();
      } else if (Key == VK_DELETE) {
        if (FCaretPosition < TextLength()) DeleteFrom(FCaretPosition + 1, 1, false);
      } else if (FCaretPosition > 0) {
        DeleteFrom(FCaretPosition, 1, true);
      }
      Key = 0;
      break;
    }
    case VK_END: MoveCaret(TextLength(), shift); Key = 0; break;
    case VK_HOME: MoveCaret(0, shift); Key = 0; break;
    // Ctrl moves by words; Shift extends the selection from its anchor.
    case VK_LEFT: MoveCaret(ctrl ? WordLeft(FCaretPosition) : FCaretPosition - 1, shift); Key = 0; break;
    case VK_RIGHT: MoveCaret(ctrl ? WordRight(FCaretPosition) : FCaretPosition + 1, shift); Key = 0; break;
    // Shift+Insert and Ctrl+V paste; other modifier combinations fall through.
    case VK_INSERT:
      if (shift && !ctrl && !alt) {
        PasteFromClipboard();
        Key = 0;
      }
      break;
    case 'V':
      if (ctrl && !shift && !alt) {
        PasteFromClipboard();
        Key = 0;
      }
      break;
    default: break;
  }
}

void TkvPasswordEdit::KeyPress(char32_t& Key) {
  inherited::KeyPress(Key);
  // A character message may carry any number: surrogates and values past U+10FFFF are no
  // characters and type nothing.
  const bool codePoint = Key <= 0x10FFFF && !(Key >= 0xD800 && Key <= 0xDFFF);
  if (!codePoint) {
    Key = 0;
    return;
  }
  // Control characters below space and DEL are left alone; printable ones are typed unless
  // read-only.
  if (Key >= 32 && Key != 127 && !FReadOnly) {
    InsertChar(Key);
    Key = 0;
  }
}

void TkvPasswordEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble)) {
    // A double click selects the word under the pointer and the spaces after it (on spaces:
    // the word before them).
    FLMouseSelecting = false;
    const int start = WordStartAt(XToChar(X));
    const int end = WordRight(start);
    // Cleared before SetCaretPosition so FSelStart follows the caret, then the anchor is set at
    // the word start: clicking "c" in "ab cd" gives caret 5 and FSelLength -2.
    FSelLength = 0;
    SetCaretPosition(end);
    FSelStart = FCaretPosition;
    FSelLength = start - FCaretPosition;
    RePaintControl();
    return;
  }
  FLMouseSelecting = true;
  // Focus comes first because WMSetFocus moves the caret to 0 or selects all; the click position
  // then overrides that.
  if (CanFocus() && !Focused()) SetFocus();
  MoveCaret(XToChar(X), false);
}

void TkvPasswordEdit::MouseMove(TShiftState Shift, int X, int Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FLMouseSelecting) return;
  TRect e;
  GetEditRect(e);
  int p = XToChar(X);
  // Past the right edge one more character is taken, so dragging outward keeps scrolling forward
  // one cell per move.
  if (X > e.Right) ++p;
  if (p != FCaretPosition) MoveCaret(p, true);
}

void TkvPasswordEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FLMouseSelecting = false;
  inherited::MouseUp(Button, Shift, X, Y);
}

// ---- painting -----------------------------------------------------------------------------

bool TkvPasswordEdit::ImagesUsable() const {
  // Only the normal index is checked here; DrawGlyph checks the selected one and falls back to the
  // normal one.
  return FPasswordCharImages && FPasswordCharImageIndex >= 0 && FPasswordCharImageIndex < FPasswordCharImages->Count();
}

void TkvPasswordEdit::DrawGlyph(TCanvas* ACanvas, const TRect& Cell, bool Selected) {
  if (ImagesUsable()) {
    int index = FPasswordCharImageIndex;
    if (Selected && FPasswordCharSelectedImageIndex >= 0 && FPasswordCharSelectedImageIndex < FPasswordCharImages->Count())
      index = FPasswordCharSelectedImageIndex;
    // The image is centred in the cell but never starts left of or above it when it is larger.
    const int x = std::max(Cell.Left + (Cell.Width() - FPasswordCharImages->Width()) / 2, Cell.Left);
    const int y = std::max(Cell.Top + (Cell.Height() - FPasswordCharImages->Height()) / 2, Cell.Top);
    FPasswordCharImages->Draw(ACanvas, x, y, index, Enabled());
    return;
  }
  const bool custom = IsCustomStyle();
  TColor color;
  // Disabled wins over selected; otherwise the font colour is used unless a custom style styles
  // the font, where a transparent field takes the check box text colour.
  if (!Enabled()) color = custom ? GetEditTextColor(kvsDisabled) : clGrayText;
  else if (Selected) color = clHighlightText;
  else if (!custom || !StyleElements().Contains(seFont)) color = Font()->Color();
  else color = FTransparent ? GetCheckBoxTextColor(kvsNormal) : GetEditTextColor(kvsNormal);

  TRect g = Cell;
  // 2 pixels off each side, and vertically (width - height) / 2 - 2: a 10 x 17 cell gives (10 -
  // 17) / 2 - 2 = -5, so the glyph is 6 wide and 7 high.
  g.Inflate(-2, (Cell.Width() - Cell.Height()) / 2 - 2);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(color);
  ACanvas->Pen()->SetColor(color);
  switch (FPasswordKind) {
    case pkRoundRect:
      ACanvas->RoundRect(g.Left, g.Top + 1, g.Right, g.Bottom, g.Width() / 2, g.Width());
      break;
    case pkRect: ACanvas->FillRect(g); break;
    case pkTriangle: {
      // An odd width gives the apex a middle column.
      TRect t(0, 0, g.Width() + (g.Width() % 2 == 0 ? 1 : 0), g.Height());
      t = CenterRect(t, Cell);
      ACanvas->Polygon({TPoint(t.Left + t.Width() / 2 + 1, t.Top), TPoint(t.Right, t.Bottom), TPoint(t.Left, t.Bottom)});
      break;
    }
  }
}

void TkvPasswordEdit::Draw(TCanvas* ACanvas, TkvsCtrlState) {
  const TRect r(0, 0, Width(), Height());
  TRect inside = r;
  const bool custom = IsCustomStyle();
  if (FBorderKind == kvcebFrame) {
    inside.Inflate(-2, -2);
    // An opaque field's frame corners, which the frame may leave open, show the parent's colour.
    if (!FTransparent && Parent()) {
      ACanvas->Brush()->SetStyle(bsSolid);
      ACanvas->Brush()->SetColor(GetStyleSystemColor(Parent()->Color()));
      ACanvas->FillRect(r);
    }
    WithClip(ACanvas, inside, true, [&] {
      DrawEditFrame(ACanvas, r, FMouseIn || Focused() ? kvsHot : kvsNormal);
    });
  }
  if (!FTransparent) {
    ACanvas->Brush()->SetStyle(bsSolid);
    // A custom style that styles the client area supplies the fill; otherwise Color is used.
    ACanvas->Brush()->SetColor(custom && StyleElements().Contains(seClient) ? GetEditBrushColor(kvsNormal) : Color());
    ACanvas->FillRect(FBorderKind == kvcebFrame ? inside : r);
  }
  if (FBorderKind == kvcebBottomLine) {
    TColor line = FBottomLineColor;
    // Under a custom style that styles borders, the line colour comes from the style's button face
    // and text colours and BottomLineColor is ignored.
    if (custom && StyleElements().Contains(seBorder)) {
      const TColor face = GetStyleSystemColor(clBtnFace);
      line = MixColors(face, MixColors(face, GetCheckBoxTextColor(kvsNormal)));
    }
    ACanvas->Pen()->SetColor(line);
    ACanvas->MoveTo(0, Height() - 1);
    ACanvas->LineTo(Width(), Height() - 1);
  }

  TRect e;
  GetEditRect(e);
  const int cw = CharWidth();
  // Cell k shows character FFVChar - 1 + k, laid out from the aligned left edge.
  const int left = CharToX(0);
  // Only the cells that fit in the edit area are drawn; the hidden ones are never visited.
  for (int k = 0; k <= TextLength() - FFVChar; ++k) {
    const TRect cell(left + k * cw, e.Top, left + (k + 1) * cw, e.Bottom);
    // The first cell that crosses the right edge ends the row, so a partly visible glyph is never
    // drawn.
    if (cell.Right > e.Right) break;
    DrawGlyph(ACanvas, cell, false);
  }

  TRect sel;
  // The highlight shows while focused, or always when HideSelection is off.
  if ((Focused() || !FHideSelection) && GetSelRect(sel)) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(clHighlight);
    ACanvas->FillRect(sel);
    // Selected glyphs are redrawn from the first visible selected character, starting at the
    // clipped selection's left edge and stopping where the clipped selection ends.
    const int first = std::max(SelStart(), FFVChar - 1);
    const int last = SelStart() + SelLength();
    for (int i = first, k = 0; i < last; ++i, ++k) {
      const TRect cell(sel.Left + k * cw, e.Top, sel.Left + (k + 1) * cw, e.Bottom);
      if (cell.Right > sel.Right) break;
      DrawGlyph(ACanvas, cell, true);
    }
  }
}

}  // namespace kalvora
