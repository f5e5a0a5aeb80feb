#pragma once
// The text of the framework's edit window: lines of UTF-8 text addressed by character
// positions, with the rules for cleaning text that comes in and for moving by words.
//
// Positions count code points over the whole text; a line break counts as one position, so
// position LineStart(i) + LineLength(i) is the end of line i and the next line starts one
// later. A single-line text has exactly one line. Line starts are prefix sums kept in a
// Fenwick tree, so finding a line is logarithmic and a change inside one line costs what the
// line costs, also with 100,000 lines.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/strings.h"

namespace kalvora::kvwgt {

// Sums of a list of counts, changed and searched in logarithmic time.
class TPrefixSums {
public:
  void Assign(std::vector<int> Values);
  int Size() const { return static_cast<int>(FValues.size()); }
  int Value(int Index) const { return FValues[static_cast<size_t>(Index)]; }
  void Set(int Index, int Value);
  // Replaces Count values from Index with Values: a change at the end (appending lines) costs
  // a logarithm per value, one elsewhere rebuilds.
  void Splice(int Index, int Count, const std::vector<int>& Values);
  // Sum of the first Count values.
  int Sum(int Count) const;
  int Total() const { return Sum(Size()); }
  // The index i with Sum(i) <= Pos < Sum(i + 1); the last index for Pos >= Total().
  int Find(int Pos) const;

private:
  std::vector<int> FValues;
  std::vector<int> FTree;  // Fenwick tree, 1-based
  int FHighBit = 0;
};

// What a replacement did to the lines: lines [First, First + Removed) of the old text became
// lines [First, First + Inserted) of the new one.
struct TLineChange {
  int First = 0;
  int Removed = 0;
  int Inserted = 0;
};

class TEditText {
public:
  explicit TEditText(bool MultiLine = false);

  bool MultiLine() const { return FMultiLine; }
  // Code points, line breaks counting one each.
  int Length() const { return FStarts.Total() - 1; }
  int LineCount() const { return static_cast<int>(FLines.size()); }
  const String& Line(int Index) const { return FLines[static_cast<size_t>(Index)]; }
  int LineLength(int Index) const { return FStarts.Value(Index) - 1; }
  int LineStart(int Index) const { return FStarts.Sum(Index); }
  // The line holding Pos (a position at the end of a line belongs to that line).
  int LineOf(int Pos) const;
  // The whole text, lines joined with line feeds.
  String Text() const;
  // The text between two positions (line breaks as line feeds).
  String Range(int Start, int End) const;
  // The character at Pos: '\n' at the end of a line that another follows, 0 at the end.
  char32_t At(int Pos) const;
  // Byte offset of a position inside its line.
  size_t ByteInLine(int Line, int Column) const;

  // Replaces [Start, End) with Clean (text that CleanEditText made; line feeds are breaks).
  TLineChange Replace(int Start, int End, std::string_view Clean);
  void SetText(std::string_view Clean) { Replace(0, Length(), Clean); }

  // Word moves: the start of the word left of Pos, and the start of the next word right of it
  // (line ends are stops of their own).
  int WordLeft(int Pos) const;
  int WordRight(int Pos) const;
  // The word (or run of blanks or punctuation) at Pos, for double clicks.
  std::pair<int, int> WordAt(int Pos) const;

private:
  void Rebuild();

  bool FMultiLine;
  std::vector<String> FLines;
  TPrefixSums FStarts;  // per line: its length plus one for the break after it
};

// Text as an edit may hold it: invalid UTF-8 bytes become U+FFFD, NUL and control characters
// other than tab go, and line breaks (CR LF, CR, LF) become one line feed, or, for a
// single-line edit, one space each.
String CleanEditText(std::string_view Text, bool MultiLine);
// Whether CleanEditText would leave Text as it is (one pass, nothing copied).
bool IsCleanEditText(std::string_view Text, bool MultiLine);

// The classes of characters word moves step over.
enum TCharClass : uint8_t { ccBlank, ccWord, ccPunct, ccBreak };
TCharClass CharClassOf(char32_t C);

}  // namespace kalvora::kvwgt
