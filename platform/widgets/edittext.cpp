#include "platform/widgets/edittext.h"

#include <algorithm>
#include <cstring>

namespace kalvora::kvwgt {

// ---- TPrefixSums ------------------------------------------------------------------------------

void TPrefixSums::Assign(std::vector<int> Values) {
  FValues = std::move(Values);
  size_t n = FValues.size();
  FTree.assign(n + 1, 0);
  for (size_t i = 1; i <= n; ++i) {
    FTree[i] += FValues[i - 1];
    size_t parent = i + (i & (~i + 1));
    if (parent <= n) FTree[parent] += FTree[i];
  }
  FHighBit = 1;
  while (FHighBit * 2 <= static_cast<int>(n)) FHighBit *= 2;
}

void TPrefixSums::Set(int Index, int Value) {
  int delta = Value - FValues[static_cast<size_t>(Index)];
  if (delta == 0) return;
  FValues[static_cast<size_t>(Index)] = Value;
  for (size_t i = static_cast<size_t>(Index) + 1; i < FTree.size(); i += i & (~i + 1)) FTree[i] += delta;
}

void TPrefixSums::Splice(int Index, int Count, const std::vector<int>& Values) {
  if (Index + Count != Size()) {
    std::vector<int> v = FValues;
    v.erase(v.begin() + Index, v.begin() + Index + Count);
    v.insert(v.begin() + Index, Values.begin(), Values.end());
    Assign(std::move(v));
    return;
  }
  // Only the end changes: drop the tail and append, each node summing the range below it.
  FValues.resize(static_cast<size_t>(Index));
  FTree.resize(static_cast<size_t>(Index) + 1);
  for (int v : Values) {
    FValues.push_back(v);
    size_t i = FValues.size();
    size_t low = i & (~i + 1);
    FTree.push_back(v + Sum(static_cast<int>(i) - 1) - Sum(static_cast<int>(i - low)));
  }
  FHighBit = 1;
  while (FHighBit * 2 <= Size()) FHighBit *= 2;
}

int TPrefixSums::Sum(int Count) const {
  int s = 0;
  for (size_t i = static_cast<size_t>(std::clamp(Count, 0, Size())); i > 0; i -= i & (~i + 1)) s += FTree[i];
  return s;
}

int TPrefixSums::Find(int Pos) const {
  // Binary lifting: the largest index whose prefix sum stays <= Pos.
  int n = Size();
  if (n == 0) return 0;
  int at = 0, rest = Pos;
  for (int step = FHighBit; step > 0; step /= 2) {
    int next = at + step;
    if (next <= n && FTree[static_cast<size_t>(next)] <= rest) {
      at = next;
      rest -= FTree[static_cast<size_t>(next)];
    }
  }
  return std::min(at, n - 1);
}

// ---- TEditText --------------------------------------------------------------------------------

TEditText::TEditText(bool MultiLine) : FMultiLine(MultiLine), FLines(1) { Rebuild(); }

void TEditText::Rebuild() {
  std::vector<int> v;
  v.reserve(FLines.size());
  for (const String& l : FLines) v.push_back(static_cast<int>(utf8::Length(l)) + 1);
  FStarts.Assign(std::move(v));
}

int TEditText::LineOf(int Pos) const {
  // Line i covers [Sum(i), Sum(i + 1) - 1]: its end (the break) belongs to it.
  return Pos <= 0 ? 0 : FStarts.Find(Pos);
}

size_t TEditText::ByteInLine(int Line, int Column) const {
  return utf8::ByteOffset(FLines[static_cast<size_t>(Line)], static_cast<size_t>(std::max(Column, 0)));
}

String TEditText::Text() const {
  size_t bytes = 0;
  for (const String& l : FLines) bytes += l.size() + 1;
  String out;
  out.reserve(bytes);
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (i) out += '\n';
    out += FLines[i];
  }
  return out;
}

String TEditText::Range(int Start, int End) const {
  Start = std::clamp(Start, 0, Length());
  End = std::clamp(End, Start, Length());
  if (Start == End) return {};
  int ls = LineOf(Start), le = LineOf(End);
  size_t bs = ByteInLine(ls, Start - LineStart(ls));
  size_t be = ByteInLine(le, End - LineStart(le));
  if (ls == le) return FLines[static_cast<size_t>(ls)].substr(bs, be - bs);
  String out = FLines[static_cast<size_t>(ls)].substr(bs);
  for (int l = ls + 1; l < le; ++l) {
    out += '\n';
    out += FLines[static_cast<size_t>(l)];
  }
  out += '\n';
  out += FLines[static_cast<size_t>(le)].substr(0, be);
  return out;
}

char32_t TEditText::At(int Pos) const {
  if (Pos < 0 || Pos >= Length()) return 0;
  int l = LineOf(Pos);
  int col = Pos - LineStart(l);
  if (col >= LineLength(l)) return U'\n';
  return utf8::Decode(FLines[static_cast<size_t>(l)], ByteInLine(l, col));
}

TLineChange TEditText::Replace(int Start, int End, std::string_view Clean) {
  Start = std::clamp(Start, 0, Length());
  End = std::clamp(End, Start, Length());
  int ls = LineOf(Start), le = LineOf(End);
  const String& first = FLines[static_cast<size_t>(ls)];
  const String& last = FLines[static_cast<size_t>(le)];
  String prefix = first.substr(0, ByteInLine(ls, Start - LineStart(ls)));
  String suffix = last.substr(ByteInLine(le, End - LineStart(le)));

  std::vector<String> pieces;
  size_t from = 0;
  for (;;) {
    size_t nl = FMultiLine ? Clean.find('\n', from) : std::string_view::npos;
    if (nl == std::string_view::npos) {
      pieces.emplace_back(Clean.substr(from));
      break;
    }
    pieces.emplace_back(Clean.substr(from, nl - from));
    from = nl + 1;
  }
  pieces.front().insert(0, prefix);
  pieces.back() += suffix;

  TLineChange change{ls, le - ls + 1, static_cast<int>(pieces.size())};
  if (change.Removed == change.Inserted) {
    for (int i = 0; i < change.Inserted; ++i) {
      size_t at = static_cast<size_t>(ls + i);
      FLines[at] = std::move(pieces[static_cast<size_t>(i)]);
      FStarts.Set(ls + i, static_cast<int>(utf8::Length(FLines[at])) + 1);
    }
    return change;
  }
  std::vector<int> lengths;
  lengths.reserve(pieces.size());
  for (const String& p : pieces) lengths.push_back(static_cast<int>(utf8::Length(p)) + 1);
  auto it = FLines.erase(FLines.begin() + ls, FLines.begin() + le + 1);
  FLines.insert(it, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
  FStarts.Splice(ls, change.Removed, lengths);
  return change;
}

// ---- words ------------------------------------------------------------------------------------

TCharClass CharClassOf(char32_t C) {
  if (C == U'\n' || C == 0) return ccBreak;
  if (C == U' ' || C == U'\t' || C == 0xA0 || C == 0x3000 || (C >= 0x2000 && C <= 0x200B)) return ccBlank;
  if ((C >= U'0' && C <= U'9') || (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z') || C == U'_') return ccWord;
  if (C < 0x80) return ccPunct;
  // General punctuation and symbols outside the letters of the scripts; everything else is a
  // letter of some script.
  if ((C >= 0x2010 && C <= 0x206F) || (C >= 0x3001 && C <= 0x3003) || (C >= 0xFF01 && C <= 0xFF0F) || C == 0xA1 ||
      C == 0xBF || C == 0xAB || C == 0xBB || C == 0xB7)
    return ccPunct;
  return ccWord;
}

int TEditText::WordRight(int Pos) const {
  int n = Length();
  if (Pos >= n) return n;
  TCharClass c = CharClassOf(At(Pos));
  if (c == ccBreak) {
    ++Pos;  // the line end is a stop; then past the blanks that start the next line
  } else if (c != ccBlank) {
    while (Pos < n && CharClassOf(At(Pos)) == c) ++Pos;
  }
  while (Pos < n && CharClassOf(At(Pos)) == ccBlank) ++Pos;
  return Pos;
}

int TEditText::WordLeft(int Pos) const {
  if (Pos <= 0) return 0;
  while (Pos > 0 && CharClassOf(At(Pos - 1)) == ccBlank) --Pos;
  if (Pos == 0) return 0;
  TCharClass c = CharClassOf(At(Pos - 1));
  if (c == ccBreak) return Pos - 1;  // from a line's start to the end of the line before
  while (Pos > 0 && CharClassOf(At(Pos - 1)) == c) --Pos;
  return Pos;
}

std::pair<int, int> TEditText::WordAt(int Pos) const {
  int n = Length();
  Pos = std::clamp(Pos, 0, n);
  // At the end of a word (or of the text) the word before counts.
  if (Pos > 0 && (Pos == n || CharClassOf(At(Pos)) == ccBreak ||
                  (CharClassOf(At(Pos)) == ccBlank && CharClassOf(At(Pos - 1)) == ccWord)))
    --Pos;
  TCharClass c = CharClassOf(At(Pos));
  if (c == ccBreak) return {Pos, Pos};
  int s = Pos, e = Pos;
  while (s > 0 && CharClassOf(At(s - 1)) == c) --s;
  while (e < n && CharClassOf(At(e)) == c) ++e;
  // A word takes the blanks after it, as a double click selects them too.
  if (c == ccWord)
    while (e < n && CharClassOf(At(e)) == ccBlank) ++e;
  return {s, e};
}

// ---- cleaning ---------------------------------------------------------------------------------

namespace {
// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t ValidSequence(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not text.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}
}  // namespace

bool IsCleanEditText(std::string_view Text, bool MultiLine) {
  // Plain characters (0x20 .. 0x7E) eight at a time without a branch; the last few padded with
  // blanks. Only text holding anything else is looked at character by character.
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull, kBlanks = kOnes * 0x20;
  uint64_t flags = 0;
  size_t i = 0;
  for (; i + 8 <= Text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, Text.data() + i, 8);
    flags |= ((w - kBlanks) & ~w) | ((w + kOnes) | w);  // a byte under 0x20, a byte over 0x7E
  }
  if (i < Text.size()) {
    uint64_t w = kBlanks;
    std::memcpy(&w, Text.data() + i, Text.size() - i);
    flags |= ((w - kBlanks) & ~w) | ((w + kOnes) | w);
  }
  if (!(flags & kHighs)) return true;
  for (i = 0; i < Text.size();) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if ((c >= 0x20 && c < 0x7F) || c == '\t' || (c == '\n' && MultiLine)) {
      ++i;
      continue;
    }
    size_t n = c < 0x80 ? 0 : ValidSequence(Text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

String CleanEditText(std::string_view Text, bool MultiLine) {
  if (IsCleanEditText(Text, MultiLine)) return String(Text);
  String out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c == '\r' || c == '\n') {
      out += MultiLine ? '\n' : ' ';
      i += (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      if (c == '\t') out += '\t';
      ++i;
      continue;
    }
    size_t n = ValidSequence(Text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD in place of each byte that is not part of a character
      ++i;
      continue;
    }
    out.append(Text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace kalvora::kvwgt
