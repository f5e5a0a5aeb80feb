#pragma once
// Where an edit's text goes on the screen: display lines (a line split at word boundaries when
// wrapping), the x position of every character and the character at a point.
//
// Cost follows what is asked for. Without wrapping a display line is a line; with wrapping the
// number of display lines of each line is kept in prefix sums, so finding a display line is
// logarithmic and a change re-wraps only the lines it touched. A line is measured (one text
// layout) when it is shown, hit or wrapped; short plain lines that cannot reach the width are
// not measured to be wrapped. Widths of a few recently used lines are kept.
#include <array>
#include <vector>

#include "platform/graphics/dc.h"
#include "platform/graphics/gditypes.h"
#include "platform/widgets/edittext.h"

namespace kalvora::kvwgt {

class TEditView {
public:
  explicit TEditView(const TEditText& Text);
  ~TEditView();
  TEditView(const TEditView&) = delete;
  TEditView& operator=(const TEditView&) = delete;

  // The font (the view keeps a copy of it; null: the default GUI font).
  void SetFont(HFONT Font);
  HFONT Font() const { return FFont; }
  // Text shown as this character repeated (0: the text itself).
  void SetMask(char32_t PasswordChar);
  char32_t Mask() const { return FMask; }
  // Wrapping at Width pixels (off: lines are as long as they are).
  void SetWrap(bool Wrap, int Width);
  bool Wrap() const { return FWrap; }
  int LineHeight() const { return FLineHeight; }
  int AveCharWidth() const { return FAveChar; }
  // A context with the font selected, for measuring.
  HDC MeasureDC() const { return FDC; }

  // The text changed: lines [Change.First, + Removed) became [Change.First, + Inserted).
  void TextChanged(const TLineChange& Change);
  // Everything changed (font, mask, width, text replaced wholesale).
  void Reset();

  int DisplayLineCount() const;
  // The display line of a position. A position where a wrapped line breaks is the start of
  // the next display line unless AtEnd asks for the end of the one before (a caret placed at
  // the end of a wrapped display line).
  int DisplayLineOf(int Pos, bool AtEnd = false) const;
  int LineOfDisplay(int DisplayLine) const;
  // First position of a display line and the position after its last character.
  int DisplayStart(int DisplayLine) const;
  int DisplayEnd(int DisplayLine) const;
  // What a display line shows (the mask applied).
  String Shown(int DisplayLine) const;

  // x of a position within its display line (0 at the line's start).
  int XOf(int Pos, int DisplayLine);
  int DisplayLineWidth(int DisplayLine);
  // The position nearest to x within a display line.
  int PosAt(int DisplayLine, int X);
  // The widest line in pixels (lines never measured count as estimated from their length).
  int MaxWidth();

private:
  struct TWidths {
    int Line = -1;
    std::vector<int> W;  // W[i]: width of the first i + 1 characters
  };
  // Width of the first Count characters of a line.
  int Prefix(const TWidths& W, int Count) const { return Count <= 0 ? 0 : W.W[static_cast<size_t>(Count - 1)]; }
  const TWidths& Widths(int Line);
  String ShownLine(int Line) const;
  void WrapLine(int Line);
  void RebuildCounts();
  void DropWidths() {
    for (TWidths& w : FCache) w.Line = -1;
  }
  void SetMeasured(int Line, int Width);

  const TEditText& FText;
  HDC FDC = nullptr;
  HFONT FFont = nullptr;
  char32_t FMask = 0;
  bool FWrap = false;
  int FWidth = 0;
  int FLineHeight = 0;
  int FAveChar = 0;
  int FMaxChar = 0;  // the widest printable ASCII character

  std::vector<std::vector<int>> FBreaks;  // wrapping: columns where further display lines start
  TPrefixSums FCounts;                    // wrapping: display lines per line
  std::vector<int> FLineWidth;            // >= 0 measured, < 0: -(estimate) - 1
  bool FMaxDirty = true;
  int FMax = 0;
  std::array<TWidths, 4> FCache;
  size_t FNextSlot = 0;
};

}  // namespace kalvora::kvwgt
