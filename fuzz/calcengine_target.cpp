// The calculator's key engine: any sequence of keys, memory buttons, OK, pastes, precisions
// and decimal separators. After every step the display is a number (as the display writes
// numbers), "Error" (only in the error state) or empty, the number it shows is finite, and in
// the error state only 'C' brings it back.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"
#include "kv/kvExtControls/kvCalcEdit.h"

namespace kalvora::fuzz {

namespace {

[[noreturn]] void Fault(const char* What, const TkvCalcEngine& E) {
  std::fprintf(stderr, "calculator: %s (text '%s', state %d)\n", What, E.Text().c_str(), int(E.State()));
  std::abort();
}

void Check(const TkvCalcEngine& E) {
  const String& text = E.Text();
  if (E.State() == csError) {
    if (text != "Error") Fault("the error state shows no error", E);
    return;
  }
  if (text == "Error") Fault("an error outside the error state", E);
  if (text.empty()) return;
  double v;
  if (!TkvCalcEngine::ParseNumber(text, v, true)) Fault("the display is no number", E);
  if (!std::isfinite(E.DisplayNumber())) Fault("the display is not finite", E);
}

// The keys a user can give: those of the buttons and the keyboard, and any other byte.
char32_t KeyOf(uint8_t B) {
  static const char32_t keys[] = U"0123456789.,+-*/%=QR_C\b\r\x1b\x03\x16qrc";
  const size_t n = sizeof keys / sizeof keys[0] - 1;
  return B < 200 ? keys[B % n] : char32_t(B);
}

}  // namespace

String RunCalcEngine(std::span<const uint8_t> input) {
  TkvCalcEngine e;
  e.Beep = nullptr;
  size_t pos = 0;
  auto byte = [&]() -> uint8_t { return pos < input.size() ? input[pos++] : 0; };
  while (pos < input.size()) {
    const uint8_t op = byte();
    const bool wasError = e.State() == csError;
    switch (op % 16) {
      case 0: e.MemoryAdd(); break;
      case 1: e.MemoryStore(); break;
      case 2: e.MemoryRecall(); break;
      case 3: e.MemoryClear(); break;
      case 4: e.Ok(); break;
      case 5: {
        // A pasted text of up to 16 bytes.
        const size_t n = std::min<size_t>(byte() % 17, input.size() - std::min(pos, input.size()));
        e.Paste(String(reinterpret_cast<const char*>(input.data() + pos), n));
        pos += n;
        break;
      }
      case 6: e.SetPrecision(byte() % 20); break;
      case 7: FormatSettings().DecimalSeparator = byte() % 2 ? U',' : U'.'; break;
      default: {
        const char32_t key = KeyOf(byte());
        e.ProcessKey(key);
        if (wasError && key != U'C' && key != U'c' && e.State() != csError) Fault("a key other than C left the error", e);
        break;
      }
    }
    Check(e);
  }
  FormatSettings() = TFormatSettings();
  return String();
}

}  // namespace kalvora::fuzz
