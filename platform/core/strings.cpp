/*
 * Implements the UTF-8 helpers and the framework's string functions. The utf8 routines treat any
 * byte that does not begin a complete sequence as a one-byte character, so index arithmetic always
 * advances on bad input, and Decode turns such a byte into U+FFFD. Case mapping and
 * case-insensitive comparison build on these helpers, while trimming, number parsing and
 * formatting work on bytes. Character indexes count code points; offsets count bytes.
 */
#include "platform/core/strings.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "platform/core/exceptions.h"

namespace kalvora {

namespace utf8 {

namespace {
inline bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// Returns 0 past the end. Example: 0xC3 then 0xA9 gives 2, while 0xC3 then 'A', or 0xC3 as the
// last byte, gives 1.
size_t CharBytes(std::string_view s, size_t offset) {
  if (offset >= s.size()) return 0;
  unsigned char c = static_cast<unsigned char>(s[offset]);
  // Lead bytes of 0xF8 and above and stray continuation bytes fall through to 1.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (offset + n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if (!IsCont(static_cast<unsigned char>(s[offset + i]))) return 1;
  return n;
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) ++n;
  return n;
}

// Stops at the end of s, so an index past the last character yields s.size().
size_t ByteOffset(std::string_view s, size_t index) {
  size_t i = 0;
  while (index > 0 && i < s.size()) {
    i += CharBytes(s, i);
    --index;
  }
  return i;
}

size_t PrevOffset(std::string_view s, size_t offset) {
  if (offset == 0) return 0;
  if (offset > s.size()) offset = s.size();
  // Step back over at most three continuation bytes, then check the lead byte covers offset.
  size_t start = offset - 1;
  // A sequence has at most four bytes, so the back scan stops at offset-4. Example: "aé" at offset
  // 3: start moves from 2 to 1, and 1+2 equals 3, so 1 is returned.
  size_t limit = offset >= 4 ? offset - 4 : 0;
  while (start > limit && IsCont(static_cast<unsigned char>(s[start]))) --start;
  if (start + CharBytes(s, start) == offset) return start;
  // When the lead byte's sequence does not end at offset, the last byte is a stray one and is
  // stepped over alone.
  return offset - 1;
}

char32_t Decode(std::string_view s, size_t offset) {
  size_t n = CharBytes(s, offset);
  if (n == 0) return 0;
  unsigned char c = static_cast<unsigned char>(s[offset]);
  if (n == 1) return c < 0x80 ? c : 0xFFFD;
  // 0x7F >> n keeps the lead byte's payload bits: five for n=2, four for n=3, three for n=4.
  char32_t cp = c & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[offset + i]) & 0x3F);
  return cp;
}

void Append(std::string& out, char32_t cp) {
  // Values above the Unicode range and surrogate code points are written as U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(char32_t cp) {
  std::string s;
  Append(s, cp);
  return s;
}

std::string Copy(std::string_view s, size_t index, size_t count) {
  size_t b = ByteOffset(s, index);
  // count is in characters and clamps at the end, and an index past the end gives an empty result.
  // Example: Copy("héllo", 1, 2) takes bytes 1 to 3, giving "él".
  size_t e = count == std::string::npos ? s.size() : b + ByteOffset(s.substr(b), count);
  return std::string(s.substr(b, e - b));
}

void Erase(std::string& s, size_t index, size_t count) {
  size_t b = ByteOffset(s, index);
  size_t e = count == std::string::npos ? s.size() : b + ByteOffset(std::string_view(s).substr(b), count);
  s.erase(b, e - b);
}

void Insert(std::string& s, size_t index, std::string_view what) {
  // An index past the end appends, because ByteOffset clamps to the size.
  s.insert(ByteOffset(s, index), what);
}

void PopBack(std::string& s) {
  if (!s.empty()) s.erase(PrevOffset(s, s.size()));
}

std::u32string ToUtf32(std::string_view s) {
  std::u32string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); i += CharBytes(s, i)) r += Decode(s, i);
  return r;
}

std::string FromUtf32(std::u32string_view s) {
  std::string r;
  r.reserve(s.size());
  for (char32_t c : s) Append(r, c);
  return r;
}

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = CharBytes(s, i);
    // Only a malformed byte yields a one-byte length at 0x80 or above.
    if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace utf8

namespace {
template <class F>
String MapChars(std::string_view s, F f) {
  String r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // ASCII is passed through without decoding; Upper and Lower map ASCII to ASCII, so the cast
      // back to char loses nothing.
      r += static_cast<char>(f(static_cast<wint_t>(c)));
      ++i;
    } else {
      size_t n = utf8::CharBytes(s, i);
      utf8::Append(r, static_cast<char32_t>(f(static_cast<wint_t>(utf8::Decode(s, i)))));
      i += n;
    }
  }
  return r;
}

// Case mapping of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, independent of the
// process locale (which the framework never changes).
wint_t Upper(wint_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  // Example: 0xE9 becomes 0xC9, while 0xF7 is left as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // In these ranges the capital is the even member of each pair, so 0x101 becomes 0x100.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~1u;
  // Here the capital is the odd member, so 0x13A becomes 0x139 and odd values stay.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : c - 1;
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  // This block sits 0x50 above its capitals, so 0x450 becomes 0x400.
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}
wint_t Lower(wint_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}
}  // namespace

String UpperCase(std::string_view s) { return MapChars(s, Upper); }
String LowerCase(std::string_view s) { return MapChars(s, Lower); }

int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Plain ASCII compares byte by byte; only other characters are decoded and mapped.
    const unsigned char ba = static_cast<unsigned char>(a[i]), bb = static_cast<unsigned char>(b[j]);
    // The fast path folds A-Z exactly as Lower does, so it agrees with the decoding path.
    if (ba < 0x80 && bb < 0x80) {
      const int la = ba >= 'A' && ba <= 'Z' ? ba + 32 : ba, lb = bb >= 'A' && bb <= 'Z' ? bb + 32 : bb;
      if (la != lb) return la < lb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    wint_t ca = Lower(static_cast<wint_t>(utf8::Decode(a, i)));
    wint_t cb = Lower(static_cast<wint_t>(utf8::Decode(b, j)));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Each side steps by its own width, since equal characters can have different encodings, such
    // as a stray byte and a real U+FFFD.
    i += utf8::CharBytes(a, i);
    j += utf8::CharBytes(b, j);
  }
  // When one string is a prefix of the other, the longer one sorts after it: "ab" against "abc"
  // gives -1.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameText(std::string_view a, std::string_view b) { return a == b || CompareText(a, b) == 0; }

String Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return String(s.substr(b, e - b));
}

bool StartsText(std::string_view prefix, std::string_view s) {
  if (prefix.size() > s.size()) return false;
  return SameText(prefix, s.substr(0, prefix.size()));
}

String IntToStr(int64_t value) { return std::to_string(value); }

String IntToHex(uint64_t value, int digits) {
  char buf[32];
  // digits is a minimum width: IntToHex(255, 4) gives "00FF", and larger values are not cut.
  std::snprintf(buf, sizeof buf, "%0*llX", digits, static_cast<unsigned long long>(value));
  return buf;
}

namespace {
bool ParseInt(std::string_view text, int64_t& value) {
  String s = Trim(text);
  if (s.empty()) return false;
  const char* p = s.c_str();
  bool neg = false;
  // One leading sign is allowed, then an optional '$' or 0x prefix selects base 16.
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  int base = 10;
  if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (*p == 0) return false;
  uint64_t v = 0;
  for (; *p; ++p) {
    int d;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    else return false;
    // The check runs before multiplying, rejecting any input where v*base+d would pass UINT64_MAX.
    if (v > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  if (neg) {
    if (v > static_cast<uint64_t>(INT64_MAX) + 1) return false;
    // 2^63 is the one magnitude with no positive int64 form, so "-9223372036854775808" is handled
    // separately and gives INT64_MIN.
    value = v == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v);
  } else {
    // Hexadecimal literals may use the full 64 bits (colours written as $FF000000 and the like).
    if (base == 10 && v > static_cast<uint64_t>(INT64_MAX)) return false;
    value = static_cast<int64_t>(v);
  }
  return true;
}
}  // namespace

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!ParseInt(s, v)) throw EConvertError("'" + String(s) + "' is not a valid integer value");
  return v;
}

bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  // The 64-bit result must fit in 32 bits, so "$FFFFFFFF" (4294967295) fails here.
  if (!ParseInt(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + String(s) + "' is not a valid integer value");
  return v;
}

bool TryStrToFloat(std::string_view text, double& value) {
  String s = Trim(text);
  if (s.empty()) return false;
  char* end = nullptr;
  // errno is cleared first so an ERANGE left by earlier code cannot reject a good value.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The whole trimmed text must be consumed, and results that strtod flags with ERANGE are
  // refused, as are infinities and NaNs.
  if (end == s.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + String(s) + "' is not a valid floating point value");
  return v;
}

String FloatToStr(double value) {
  char buf[64];
  // Fifteen significant digits: 1.0/3 gives "0.333333333333333", and 0.1 gives "0.1".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::vector<String> SplitString(std::string_view s, char separator) {
  std::vector<String> parts;
  size_t start = 0;
  // Reaching i == size closes the last part, so "a,,b" gives "a", "", "b" and "a," gives "a", "".
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separator) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

String Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf consumes its va_list, so the measuring pass uses a copy and args stays
  // fresh for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  String r;
  // A count of zero, or a negative count from a format error, leaves the result empty.
  if (n > 0) {
    r.resize(static_cast<size_t>(n));
    // size()+1 lets vsnprintf write its terminator into the string's own trailing null.
    std::vsnprintf(r.data(), r.size() + 1, format, args);
  }
  va_end(args);
  return r;
}

}  // namespace kalvora
