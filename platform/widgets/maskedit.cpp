/*
 * Implements the masked edit. ParseMask turns the mask string into a list of places, each an input
 * kind with a case mode or a literal character, and every other method works against that list
 * with one place per shown character. Text set from code goes through Format to take the
 * template's shape. While masked, typed characters, Delete, Backspace, paste, cut and clear are
 * rewritten into the shown text by TypeChars and ClearPlaces, which end in Put to set the text and
 * place the caret. GetText maps the shown text back, and IsMasked depends on FPlaces, so ParseMask
 * must run before any reformatting.
 */
#include "platform/widgets/maskedit.h"

#include "platform/widgets/edittext.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCustomMaskEdit) {
  r.Prop("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
}

KV_IMPLEMENT_CLASS(TMaskEdit) {}

namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLetter(char32_t c) { return kvwgt::CharClassOf(c) == kvwgt::ccWord && !IsDigit(c) && c != U'_'; }
bool Required(char32_t kind) { return kind == U'L' || kind == U'A' || kind == U'C' || kind == U'0'; }
}  // namespace

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// The save and blank settings are reset before each parse, so a mask without those fields does not
// keep the previous mask's values. Example: "(000) 000-0000;0;*" gives fields {"0","*"}: literals
// are left out of Text and '*' is the blank.
void TCustomMaskEdit::ParseMask() {
  FPlaces.clear();
  FSaveLiterals = true;
  FBlank = U'_';
  std::u32string m = utf8::ToUtf32(FEditMask);
  // The fields: the pattern, whether literals are kept, the blank (";" inside the pattern is
  // written "\;").
  std::u32string pattern;
  std::vector<std::u32string> fields;
  for (size_t i = 0; i < m.size(); ++i) {
    // An escape is recognised only in the pattern part and is kept with its backslash, so the
    // second loop still reads the pair as a literal; this is how "\;" stays out of the fields.
    if (m[i] == U'\\' && i + 1 < m.size() && fields.empty()) {
      pattern += m[i];
      pattern += m[++i];
    } else if (m[i] == U';') {
      fields.emplace_back();
    } else if (fields.empty()) {
      pattern += m[i];
    } else {
      fields.back() += m[i];
    }
  }
  if (!fields.empty() && fields[0] == U"0") FSaveLiterals = false;
  // The blank is taken only when it is a printable character; otherwise '_' stays.
  if (fields.size() > 1 && !fields[1].empty() && fields[1][0] >= 32) FBlank = fields[1][0];
  int caseMode = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char32_t c = pattern[i];
    TPlace p;
    switch (c) {
      case U'>':
        // A '>' directly followed by '<' resets the case mode to none and consumes both
        // characters.
        if (i + 1 < pattern.size() && pattern[i + 1] == U'<') {
          caseMode = 0;
          ++i;
        } else {
          caseMode = 1;
        }
        continue;
      case U'<': caseMode = -1; continue;
      case U'!': continue;  // leading blanks: the text is kept as typed here
      case U'\\':
        // A trailing backslash adds no place.
        if (i + 1 >= pattern.size()) continue;
        p.Literal = pattern[++i];
        break;
      case U'_': p.Literal = U' '; break;
      // The case mode is captured here, so a case mark affects only the places after it.
      case U'L': case U'l': case U'A': case U'a': case U'C': case U'c': case U'0': case U'9': case U'#':
        p.Kind = c;
        p.Case = caseMode;
        break;
      default: p.Literal = c; break;
    }
    FPlaces.push_back(p);
  }
  // A mask of literals only takes nothing: it is no mask.
  bool input = false;
  for (const TPlace& p : FPlaces) input = input || p.Kind;
  if (!input) FPlaces.clear();
}

void TCustomMaskEdit::SetEditMask(const String& Value) {
  if (FEditMask == Value) return;
  String plain = GetText();
  FEditMask = Value;
  ParseMask();
  // The plain text is read under the old mask before FEditMask changes, then reformatted under the
  // new one.
  SetText(IsMasked() ? Format(utf8::ToUtf32(plain)) : plain);
}

bool TCustomMaskEdit::Accepts(const TPlace& P, char32_t& C) const {
  bool ok = false;
  switch (P.Kind) {
    case U'L': case U'l': ok = IsLetter(C); break;
    case U'A': case U'a': ok = IsLetter(C) || IsDigit(C); break;
    case U'C': case U'c': ok = C >= 32; break;
    case U'0': case U'9': ok = IsDigit(C); break;
    case U'#': ok = IsDigit(C) || C == U'+' || C == U'-'; break;
    default: break;
  }
  // The case change goes through UTF-8, and the first code point of the result replaces C.
  if (ok && P.Case) C = utf8::ToUtf32(P.Case > 0 ? UpperCase(utf8::Encode(C)) : LowerCase(utf8::Encode(C)))[0];
  return ok;
}

String TCustomMaskEdit::Format(const std::u32string& Chars) const {
  // Each input place takes the next character (or shows the blank when it does not fit it);
  // a literal place takes its own character when that comes next.
  std::u32string shown;
  size_t k = 0;
  for (const TPlace& p : FPlaces) {
    if (!p.Kind) {
      // Example: places "(", 0, 0, 0, ")" with Chars "12". '(' does not match '1', so k stays at
      // 0. The digits fill two places, the third shows the blank, and the result is "(12_)".
      if (k < Chars.size() && Chars[k] == p.Literal) ++k;
      shown += p.Literal;
      continue;
    }
    char32_t c = k < Chars.size() ? Chars[k++] : FBlank;
    // A refused character is still consumed, so it is dropped rather than tried at the next place.
    shown += (c != FBlank && Accepts(p, c)) ? c : FBlank;
  }
  return utf8::FromUtf32(shown);
}

String TCustomMaskEdit::GetText() const {
  String shown = inherited::GetText();
  if (!IsMasked()) return shown;
  std::u32string s = utf8::ToUtf32(shown), out;
  // Shown characters map one to one onto places, and the loop stops early when the shown text is
  // shorter.
  for (size_t i = 0; i < FPlaces.size() && i < s.size(); ++i) {
    if (!FPlaces[i].Kind && !FSaveLiterals) continue;
    out += (FPlaces[i].Kind && s[i] == FBlank) ? U' ' : s[i];
  }
  return utf8::FromUtf32(out);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  std::u32string s = utf8::ToUtf32(EditText());
  // Only the upper-case L, A and C and the digit 0 are required. Positions in the message count
  // from 1.
  for (size_t i = 0; i < FPlaces.size(); ++i)
    if (Required(FPlaces[i].Kind) && (i >= s.size() || s[i] == FBlank))
      throw EMaskError("Invalid input value: the mask '" + FEditMask + "' needs a character at position " +
                       IntToStr(static_cast<int64_t>(i + 1)));
}

int TCustomMaskEdit::NextPlace(int From) const {
  for (int i = std::max(From, 0); i < static_cast<int>(FPlaces.size()); ++i)
    if (FPlaces[static_cast<size_t>(i)].Kind) return i;
  return -1;
}

int TCustomMaskEdit::PrevPlace(int Before) const {
  // Before is clamped to the place count, so a caret past the end searches back from the last
  // place.
  for (int i = std::min(Before, static_cast<int>(FPlaces.size())) - 1; i >= 0; --i)
    if (FPlaces[static_cast<size_t>(i)].Kind) return i;
  return -1;
}

void TCustomMaskEdit::Put(std::u32string Shown, int Caret) {
  SetText(utf8::FromUtf32(Shown));
  int at = NextPlace(Caret);
  // When no input place follows, the caret goes past the last place.
  if (at < 0) at = static_cast<int>(FPlaces.size());
  SendToWindow(EM_SETSEL, static_cast<WPARAM>(at), at);
}

void TCustomMaskEdit::ClearPlaces(int From, int To) {
  std::u32string s = utf8::ToUtf32(EditText());
  for (int i = From; i < To && i < static_cast<int>(s.size()); ++i)
    if (FPlaces[static_cast<size_t>(i)].Kind) s[static_cast<size_t>(i)] = FBlank;
  Put(s, From);
}

void TCustomMaskEdit::TypeChars(const std::u32string& Chars) {
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  int caret = SelStart();
  if (SelLength() > 0) {
    int from = caret;
    ClearPlaces(from, from + SelLength());
    // ClearPlaces has already written the text, so s below is read after the selection was
    // blanked.
    caret = from;
  }
  std::u32string s = utf8::ToUtf32(EditText());
  for (char32_t c : Chars) {
    int p = NextPlace(caret);
    // A literal typed where it stands is stepped over.
    if (p > caret && !FPlaces[static_cast<size_t>(caret)].Kind && FPlaces[static_cast<size_t>(caret)].Literal == c) {
      ++caret;
      continue;
    }
    if (p < 0 || !Accepts(FPlaces[static_cast<size_t>(p)], c)) {
      MessageBeep(MB_OK);
      // The first refused character stops the rest with one beep. Characters already placed are
      // kept, because Put still runs.
      break;
    }
    s[static_cast<size_t>(p)] = c;
    caret = p + 1;
  }
  Put(s, caret);
}

void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0) return;
  if (Key == VK_DELETE && !Shift.Contains(ssShift)) {
    if (ReadOnly()) return;
    int s = SelStart(), n = SelLength();
    int p = n > 0 ? s : NextPlace(s);
    if (p >= 0) ClearPlaces(p, n > 0 ? s + n : p + 1);
    SendToWindow(EM_SETSEL, static_cast<WPARAM>(s), s);
    // Key is zeroed so the inherited edit does not also delete characters and shift the template.
    Key = 0;
  }
}

void TCustomMaskEdit::KeyPress(char32_t& Key) {
  inherited::KeyPress(Key);
  if (!IsMasked() || Key == 0) return;
  // Codes 8, 22, 24, 26 and 25 are Backspace, Ctrl+V, Ctrl+X, Ctrl+Z and Ctrl+Y.
  if (Key == 8) {
    if (ReadOnly()) return;
    int s = SelStart(), n = SelLength();
    if (n > 0) {
      ClearPlaces(s, s + n);
    } else if (int p = PrevPlace(s); p >= 0) {
      ClearPlaces(p, p + 1);
      SendToWindow(EM_SETSEL, static_cast<WPARAM>(p), p);
    }
    Key = 0;
  } else if (Key == 22) {
    Perform(WM_PASTE);
    Key = 0;
  } else if (Key == 24) {
    Perform(WM_CUT);
    Key = 0;
  } else if (Key == 26 || Key == 25) {
    Key = 0;  // a masked edit has nothing to undo
  } else if (Key >= 32) {
    TypeChars(std::u32string(1, Key));
    Key = 0;
  }
}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  if (IsMasked()) {
    switch (Message.Msg) {
      case WM_SETTEXT: {
        // Text from code (or typed over the template) takes the template's shape.
        String shown = Format(utf8::ToUtf32(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : ""));
        // The local string shown lives until the inherited dispatch returns, so the pointer passed
        // in stays valid.
        TMessage m{Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(shown.c_str()), 0};
        inherited::Dispatch(m);
        Message.Result = m.Result;
        return;
      }
      case WM_PASTE: {
        String clip;
        // The pasted text is typed in place by place, so it stops at the first character a place
        // refuses.
        if (GetClipboardText(&clip)) TypeChars(utf8::ToUtf32(kvwgt::CleanEditText(clip, false)));
        return;
      }
      case WM_CUT:
      case WM_CLEAR: {
        int s = SelStart(), n = SelLength();
        if (n <= 0 || ReadOnly()) return;
        // With a password character the selection is not copied, but it is still cleared.
        if (Message.Msg == WM_CUT && !PasswordChar()) SetClipboardText(SelText());
        ClearPlaces(s, s + n);
        return;
      }
      default: break;
    }
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
