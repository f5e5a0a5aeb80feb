// The numeric edit's input path: typed characters, pasted text, the selection, arrow and editing
// keys, focus changes, ranges and values set from code, in any order. The input is a script of
// steps; the text must stay UTF-8, and after every step in which the user's typing, pasting or
// cutting changed the text, the value must follow it (a number text clamped into the range).
// Where the control writes the text itself (a value set from code, the arrow keys, leaving the
// edit) the text shows the value rounded, and the value keeps its precision.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fuzz/targets.h"
#include "kv/kvControls/kvEdits.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/windows/headless.h"
#include "platform/windows/input.h"

namespace kalvora::fuzz {

namespace {
// Reads the script: each step is an opcode byte and its operands.
class TScript {
public:
  explicit TScript(std::span<const uint8_t> Input) : FInput(Input) {}
  bool AtEnd() const { return FPos >= FInput.size(); }
  uint8_t Byte() { return AtEnd() ? 0 : FInput[FPos++]; }
  // A short piece of text: a length byte, then that many bytes (any bytes, not always UTF-8).
  String Text() {
    const size_t n = std::min<size_t>(Byte() % 24, FInput.size() - std::min(FPos, FInput.size()));
    String s(reinterpret_cast<const char*>(FInput.data() + FPos), n);
    FPos += n;
    return s;
  }
  double Number() {
    // Mostly small figures, sometimes any bit pattern (infinities, NaN, huge values).
    const uint8_t kind = Byte();
    if (kind < 200) return (static_cast<int>(Byte()) - 128) * (kind % 2 ? 0.25 : 10.0);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

private:
  std::span<const uint8_t> FInput;
  size_t FPos = 0;
};

struct TWindow {
  TForm* Form = nullptr;
  TkvNumericEdit* Edit = nullptr;
  TkvEdit* Other = nullptr;  // takes the focus away
};

TWindow& Window() {
  static TWindow w;
  if (!w.Form) {
    SelectWindowBackend("headless");
    Headless::SetScreenSize(800, 600);
    Headless::SetAutoPump(true);
    Headless::SetAutoAdvance(true);
    Application->Initialize();
    w.Form = New<TForm>(nullptr);
    w.Form->SetBounds(10, 10, 300, 120);
    w.Edit = New<TkvNumericEdit>(w.Form);
    w.Edit->SetParent(w.Form);
    w.Edit->SetBounds(10, 10, 200, 24);
    w.Other = New<TkvEdit>(w.Form);
    w.Other->SetParent(w.Form);
    w.Other->SetBounds(10, 50, 200, 24);
    w.Form->Show();
    Application->ProcessMessages();
  }
  return w;
}

[[noreturn]] void Fault(const char* What, const String& Text, double Value) {
  std::fprintf(stderr, "numeric edit: %s (text '%s', value %.17g)\n", What, Text.c_str(), Value);
  std::abort();
}

// What must hold after the text changed.
void Check(TkvNumericEdit* E, bool RangeSinceText) {
  const String text = E->Text();
  const double value = E->Value();
  // A text the control rewrote shows the value as it formats it (an integer edit rounds).
  if (text == E->FormatValue(value)) return;
  if (E->IsNumText(text) && !RangeSinceText) {
    // A number the value type holds sets the value, clamped; one it cannot hold leaves it.
    String plain = text;
    for (char& c : plain)
      if (c == ',') c = '.';
    char* end = nullptr;
    const double parsed = std::strtod(plain.c_str(), &end);
    if (std::isfinite(parsed) && (E->ValueType() == kvvtFloat || std::fabs(parsed) < 1e15) &&
        E->CheckRange(parsed) != value && E->CheckRange(value) == value)
      Fault("the value does not follow the text", text, value);
  }
}
}  // namespace

String RunNumericEdit(std::span<const uint8_t> input) {
  TWindow& w = Window();
  TkvNumericEdit* e = w.Edit;
  // A fresh start for every input.
  e->SetMinValue(0);
  e->SetMaxValue(0);
  e->SetValueType(kvvtInteger);
  e->SetDecimal(2);
  e->SetReadOnly(false);
  e->SetSupportUpDownKeys(true);
  e->SetValue(0);
  e->SetFocus();
  FormatSettings() = TFormatSettings();
  TScript script(input);
  bool rangeSinceText = false;
  for (int steps = 0; steps < 64 && !script.AtEnd(); ++steps) {
    const String before = e->Text();
    bool typed = false;  // the user's typing, pasting or cutting may have changed the text
    switch (script.Byte() % 12) {
      case 0: e->SetValueType(script.Byte() % 2 ? kvvtFloat : kvvtInteger); break;
      case 1: e->SetDecimal(script.Byte() % 20); break;
      case 2:
        Headless::TypeText(script.Text());
        typed = true;
        break;
      case 3: {
        const String clip = script.Text();
        SetClipboardText(clip);
        Headless::KeyDown(VK_CONTROL);
        Headless::KeyPress('V');
        Headless::KeyUp(VK_CONTROL);
        typed = true;
        break;
      }
      case 4: {
        const int length = static_cast<int>(utf8::Length(e->Text()));
        e->SetSelStart(script.Byte() % (length + 2));
        e->SetSelLength(script.Byte() % (length + 2));
        break;
      }
      case 5: {
        static const WORD keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_BACK, VK_DELETE, VK_HOME, VK_END};
        const WORD key = keys[script.Byte() % 8];
        Headless::KeyPress(key);
        typed = key != VK_UP && key != VK_DOWN;
        break;
      }
      case 6: {
        // Ctrl+X, Ctrl+C, Ctrl+Z, Ctrl+A.
        static const WORD keys[] = {'X', 'C', 'Z', 'A'};
        Headless::KeyDown(VK_CONTROL);
        Headless::KeyPress(keys[script.Byte() % 4]);
        Headless::KeyUp(VK_CONTROL);
        typed = true;
        break;
      }
      // Bounds and values from code: what is no number is refused with an error.
      case 7:
        rangeSinceText = true;
        try {
          e->SetMinValue(script.Number());
        } catch (const EInvalidArgument&) {
        }
        break;
      case 8:
        rangeSinceText = true;
        try {
          e->SetMaxValue(script.Number());
        } catch (const EInvalidArgument&) {
        }
        break;
      case 9:
        try {
          e->SetValue(script.Number());
        } catch (const EInvalidArgument&) {
        }
        break;
      case 10:
        if (script.Byte() % 2) w.Other->SetFocus();
        else e->SetFocus();
        break;
      case 11: {
        const bool comma = script.Byte() % 2;
        FormatSettings().DecimalSeparator = comma ? U',' : U'.';
        FormatSettings().ThousandSeparator = comma ? U'.' : U',';
        break;
      }
    }
    Application->ProcessMessages();
    if (!utf8::IsValid(e->Text())) Fault("the text is not UTF-8", e->Text(), e->Value());
    if (e->Text() != before) {
      if (typed) Check(e, rangeSinceText);
      rangeSinceText = false;
    }
  }
  FormatSettings() = TFormatSettings();
  return String();
}

}  // namespace kalvora::fuzz
