/*
 * Splits form-description text into tokens with a one-token lookahead. The constructor scans the
 * first token, Peek shows it, and Next hands it over and scans the one after it, so a fault in the
 * following token is thrown by the Next call that moves onto it. Scan skips blanks and //
 * comments, records the token's line and column, and picks the token kind from its first
 * character. Errors carry the source name plus a line and column: either a token's start (ErrorAt,
 * Error) or the scanner's current position inside a token (ErrorHere).
 */
#include "platform/streaming/formlexer.h"

#include <cerrno>
#include <cstdlib>

#include "platform/core/exceptions.h"

namespace kalvora {

namespace {
// Names start with a letter or '_' and may go on with digits and dots, so "Font.Name" is one Ident
// token.
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '.'; }
// Returns the value of a hexadecimal digit in either case, or -1 when the character is not one;
// callers use the -1 to stop scanning digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

TFormLexer::TFormLexer(std::string_view text, String source) : FText(text), FSource(std::move(source)) { Scan(); }

// The comparison ignores case, so "END" matches "end".
bool TFormLexer::IsIdent(std::string_view word) const {
  return FCurrent.Kind == TFormToken::Ident && SameText(FCurrent.Text, word);
}

namespace {
String Place(const String& source, int line, int column) {
  return (source.empty() ? String() : source + ": ") + "line " + IntToStr(line) + ", column " + IntToStr(column) + ": ";
}
}  // namespace

void TFormLexer::ErrorAt(const TFormTokenValue& at, const String& message) const {
  throw EReadError(Place(FSource, at.Line, at.Column) + message);
}

void TFormLexer::Error(const String& message) const { ErrorAt(FCurrent, message); }

void TFormLexer::ErrorHere(const String& message) const { throw EReadError(Place(FSource, FLine, FCol) + message); }

// The current token is moved out before scanning, so the caller's copy stays intact while FCurrent
// is rebuilt.
TFormTokenValue TFormLexer::Next() {
  TFormTokenValue t = std::move(FCurrent);
  Scan();
  return t;
}

// Every byte up to ' ' counts as blank, including tabs and carriage returns, but only '\n' starts
// a new line and resets the column to 1. A // comment runs up to the newline, which the next pass
// of the loop then counts.
void TFormLexer::SkipBlanks() {
  while (FPos < FText.size()) {
    char c = FText[FPos];
    if (c == '\n') {
      ++FLine;
      FCol = 1;
      ++FPos;
    } else if (static_cast<unsigned char>(c) <= ' ') {
      ++FCol;
      ++FPos;
    } else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
      while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
    } else {
      break;
    }
  }
}

void TFormLexer::Scan() {
  SkipBlanks();
  // Resetting first makes an exhausted text yield an End token placed after the last blank.
  FCurrent = TFormTokenValue();
  FCurrent.Line = FLine;
  FCurrent.Column = FCol;
  if (FPos >= FText.size()) return;
  auto advance = [&](size_t n) {
    FPos += n;
    FCol += static_cast<int>(n);
  };
  char c = FText[FPos];
  if (IsIdentStart(c)) {
    size_t b = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) advance(1);
    FCurrent.Kind = TFormToken::Ident;
    FCurrent.Text = String(FText.substr(b, FPos - b));
    if (FCurrent.Text.back() == '.') ErrorAt(FCurrent, "a name cannot end with '.'");
    return;
  }
  // A '-' or '$' also starts a number; "-$10" is the negative hexadecimal form and yields -16.
  if ((c >= '0' && c <= '9') || c == '-' || c == '$') {
    size_t b = FPos;
    if (c == '-') advance(1);
    if (FPos < FText.size() && FText[FPos] == '$') {
      advance(1);
      size_t hb = FPos;
      while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) advance(1);
      if (FPos == hb) ErrorHere("hexadecimal digits expected after '$'");
      uint64_t v = 0;
      // The digit count is checked before accumulating, so v cannot wrap: sixteen digits fill
      // exactly 64 bits.
      if (FPos - hb > 16) ErrorAt(FCurrent, "hexadecimal number too large");
      for (size_t i = hb; i < FPos; ++i) v = v * 16 + static_cast<uint64_t>(HexDigit(FText[i]));
      FCurrent.Kind = TFormToken::Integer;
      // Sixteen hexadecimal digits are the 64 bits of a two's-complement number ($FFFFFFFFFFFFFFFF
      // is -1), and a '-' negates them the same way, so -$8000000000000000 is the smallest
      // value. Negating in unsigned arithmetic keeps that defined for every input.
      FCurrent.Integer = static_cast<int64_t>(c == '-' ? uint64_t{0} - v : v);
      return;
    }
    // Any '.', 'e' or 'E' marks a float, and a sign is taken only right after the exponent letter,
    // so "1.5e-3" is one token. A run such as "1.2.3" is consumed whole and then judged by
    // TryStrToFloat.
    bool isFloat = false;
    while (FPos < FText.size()) {
      char d = FText[FPos];
      if (d >= '0' && d <= '9') advance(1);
      else if (d == '.' || d == 'e' || d == 'E') {
        isFloat = true;
        advance(1);
        if ((d == 'e' || d == 'E') && FPos < FText.size() && (FText[FPos] == '-' || FText[FPos] == '+')) advance(1);
      } else break;
    }
    String num(FText.substr(b, FPos - b));
    if (num == "-") ErrorAt(FCurrent, "a number expected after '-'");
    if (isFloat) {
      double v;
      if (!TryStrToFloat(num, v)) ErrorAt(FCurrent, "'" + num + "' is not a valid number");
      FCurrent.Kind = TFormToken::Float;
      FCurrent.Float = v;
    } else {
      // errno must be cleared because strtoll only sets it on failure; "99999999999999999999"
      // gives ERANGE and is refused rather than clamped.
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(num.c_str(), &end, 10);
      if (errno == ERANGE || *end) ErrorAt(FCurrent, "'" + num + "' is not a valid integer");
      FCurrent.Kind = TFormToken::Integer;
      FCurrent.Integer = v;
    }
    return;
  }
  // Pieces with no blanks between them join into one token: 'a'#13#10'b' yields "a\r\nb".
  if (c == '\'' || c == '#') {
    // Pieces: 'quoted' (with '' for a quote) and #code, adjacent or joined by '+'.
    String s;
    while (true) {
      if (FPos < FText.size() && FText[FPos] == '\'') {
        advance(1);
        while (true) {
          // A quoted piece may not span lines; joining pieces across lines needs '+'.
          if (FPos >= FText.size() || FText[FPos] == '\n') ErrorHere("unterminated string");
          if (FText[FPos] == '\'') {
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              s += '\'';
              advance(2);
              continue;
            }
            advance(1);
            break;
          }
          s += FText[FPos];
          advance(1);
        }
      } else if (FPos < FText.size() && FText[FPos] == '#') {
        advance(1);
        size_t db = FPos;
        while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') advance(1);
        if (FPos == db) ErrorHere("character code expected after '#'");
        // All digits are taken, so a very long run saturates strtol and is then refused by the
        // range check; 0x10FFFF is the highest Unicode code point.
        long code = std::strtol(String(FText.substr(db, FPos - db)).c_str(), nullptr, 10);
        if (code < 0 || code > 0x10FFFF) ErrorHere("character code out of range");
        utf8::Append(s, static_cast<char32_t>(code));
      } else {
        // A '+' after blanks joins the next piece.
        size_t savePos = FPos;
        int saveLine = FLine, saveCol = FCol;
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '+') {
          advance(1);
          SkipBlanks();
          if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
          ErrorHere("a string expected after '+'");
        }
        // Without a '+', the position goes back to the end of the piece, so blanks end the string:
        // ('one' 'two') gives two String tokens while 'one' + 'two' gives one.
        FPos = savePos;
        FLine = saveLine;
        FCol = saveCol;
        break;
      }
    }
    // Quoted bytes are copied raw, so this check covers them as well as the encoded #code pieces.
    if (!utf8::IsValid(s)) ErrorAt(FCurrent, "a string that is not UTF-8");
    FCurrent.Kind = TFormToken::String;
    FCurrent.Text = std::move(s);
    return;
  }
  if (c == '{') {
    advance(1);
    std::vector<uint8_t> bytes;
    // Hex digits are read in pairs, with blanks and newlines allowed anywhere between them: "{89
    // 50\n4E}" gives bytes 0x89, 0x50, 0x4E. hi holds the pending high nibble, or -1 when there is
    // none.
    int hi = -1;
    while (true) {
      if (FPos >= FText.size()) ErrorHere("unterminated binary data");
      char d = FText[FPos];
      if (d == '}') {
        advance(1);
        break;
      }
      if (d == '\n') {
        ++FLine;
        FCol = 1;
        ++FPos;
        continue;
      }
      if (static_cast<unsigned char>(d) <= ' ') {
        advance(1);
        continue;
      }
      int v = HexDigit(d);
      if (v < 0) ErrorHere("invalid character in binary data");
      if (hi < 0) hi = v;
      else {
        bytes.push_back(static_cast<uint8_t>(hi * 16 + v));
        hi = -1;
      }
      advance(1);
    }
    if (hi >= 0) ErrorAt(FCurrent, "binary data has an odd number of digits");
    FCurrent.Kind = TFormToken::Binary;
    FCurrent.Binary = std::move(bytes);
    return;
  }
  // Each of these characters is a one-character Symbol token.
  static const String symbols = "=:[](),<>+";
  if (symbols.find(c) != String::npos) {
    FCurrent.Kind = TFormToken::Symbol;
    FCurrent.Text = String(1, c);
    advance(1);
    return;
  }
  ErrorHere(String("unexpected character '") + c + "'");
}

}  // namespace kalvora
