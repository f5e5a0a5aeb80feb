/*
 * Lays out an edit's text on screen: display lines, the x of each character and the character at
 * an x, all measured through a memory context that holds the view's own copy of the font. With
 * wrapping on, each line keeps an ascending list of break columns, and their counts plus one go
 * into FCounts, which turns positions into display lines and back. TextChanged brings estimated
 * widths, breaks and counts up to date for the lines an edit replaced, while Reset rebuilds all of
 * them after a font, mask or wrap change. XOf, PosAt and WrapLine read cumulative widths from a
 * round-robin cache of four lines, and every text change drops that cache. Line widths are stored
 * as measured or as encoded estimates, so MaxWidth can rescan lazily.
 */
#include "platform/widgets/editview.h"

#include <algorithm>
#include <climits>

#include "platform/graphics/objects.h"
#include "platform/graphics/text.h"
#include "platform/widgets/widgetdraw.h"

namespace kalvora::kvwgt {

// FText is kept as a reference, so the text object must outlive the view. SetFont(nullptr) fills
// in the metrics and runs Reset, which makes the view usable as soon as it is constructed.
TEditView::TEditView(const TEditText& Text) : FText(Text) {
  FDC = CreateCompatibleDC(nullptr);
  SetFont(nullptr);
}

TEditView::~TEditView() {
  if (FDC) DeleteDC(FDC);
  if (FFont) DeleteObject(FFont);
}

void TEditView::SetFont(HFONT Font) {
  // A copy of our own: the caller may delete its handle whenever its font changes.
  HFONT copy = CopyFont(Font);
  // The copy is selected before the old font is deleted, so the context never holds a deleted
  // font.
  SelectObject(FDC, copy);
  if (FFont) DeleteObject(FFont);
  FFont = copy;
  TEXTMETRIC tm;
  GetTextMetrics(FDC, &tm);
  // Clamped to 1 so that callers dividing by line height or character width never divide by zero.
  FLineHeight = std::max(tm.tmHeight, 1);
  FAveChar = std::max(tm.tmAveCharWidth, 1);
  // The widest printable ASCII character bounds the width of plain lines, which are not
  // measured for wrapping when they cannot reach the width.
  FMaxChar = FAveChar;
  // Runs over ' ' to '~'. The bound 0x7F still fits a signed char, so the loop ends.
  for (char c = ' '; c < 0x7F; ++c) {
    TSize sz;
    GetTextExtentPoint32(FDC, std::string_view(&c, 1), &sz);
    FMaxChar = std::max(FMaxChar, sz.cx);
  }
  // Estimates, breaks and cached widths all depend on the metrics just read.
  Reset();
}

void TEditView::SetMask(char32_t PasswordChar) {
  if (FMask == PasswordChar) return;
  FMask = PasswordChar;
  Reset();
}

void TEditView::SetWrap(bool Wrap, int Width) {
  // Width only matters while wrapping. Keeping wrapping off returns early whatever Width is, and
  // the stored width is then not updated.
  if (FWrap == Wrap && (!Wrap || FWidth == Width)) return;
  FWrap = Wrap;
  FWidth = Width;
  Reset();
}

String TEditView::ShownLine(int Line) const {
  // Masked text shows one mask character per code point, so columns in the shown string match
  // columns in the text.
  if (!FMask) return FText.Line(Line);
  String one = utf8::Encode(FMask), out;
  int n = FText.LineLength(Line);
  out.reserve(one.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

const TEditView::TWidths& TEditView::Widths(int Line) {
  // Linear search over the few cached lines.
  for (const TWidths& w : FCache)
    if (w.Line == Line) return w;
  // On a miss the next slot in round-robin order is reused. The returned reference stays
  // meaningful only until a later miss takes that slot.
  TWidths& slot = FCache[FNextSlot];
  FNextSlot = (FNextSlot + 1) % FCache.size();
  slot.Line = Line;
  // With INT_MAX as the limit, every character gets a cumulative width, and W[i] is the width of
  // the first i + 1 characters.
  GetTextExtentExPoint(FDC, ShownLine(Line), INT_MAX, nullptr, &slot.W, nullptr);
  // One width per code point, whatever the layout thought of invalid or combining input.
  slot.W.resize(static_cast<size_t>(FText.LineLength(Line)), slot.W.empty() ? 0 : slot.W.back());
  // The real width of the line replaces its estimate in FLineWidth.
  SetMeasured(Line, slot.W.empty() ? 0 : slot.W.back());
  return slot;
}

// A stored value below zero encodes an estimate e as -e - 1, so an estimate of 0 (stored as -1)
// stays distinct from a measured 0. For example, -41 decodes to 40.
void TEditView::SetMeasured(int Line, int Width) {
  int& stored = FLineWidth[static_cast<size_t>(Line)];
  int before = stored >= 0 ? stored : -stored - 1;
  stored = Width;
  // A larger width raises FMax at once. Only a line that was the widest and then shrank leaves the
  // maximum unknown, so it marks a rescan.
  if (Width > FMax) FMax = Width;
  else if (before == FMax && Width < before) FMaxDirty = true;
}

int TEditView::MaxWidth() {
  // The full O(lines) rescan runs only when some change may have lowered the maximum.
  if (FMaxDirty) {
    FMax = 0;
    for (int w : FLineWidth) FMax = std::max(FMax, w >= 0 ? w : -w - 1);
    FMaxDirty = false;
  }
  return FMax;
}

// Fills FBreaks[Line] with ascending columns in code points. Each one starts a further display
// line, so a line has breaks.size() + 1 display lines.
void TEditView::WrapLine(int Line) {
  std::vector<int>& breaks = FBreaks[static_cast<size_t>(Line)];
  breaks.clear();
  int n = FText.LineLength(Line);
  // An empty line has no breaks and one display line.
  if (n == 0) return;
  // A plain line too short to reach the width is not measured.
  const String& raw = FText.Line(Line);
  // Plain means every shown character is ASCII: with a mask, only the mask character is checked.
  bool plain = FMask ? FMask < 0x80 : std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (plain) {
    int tabs = FMask ? 0 : static_cast<int>(std::count(raw.begin(), raw.end(), '\t'));
    // Upper bound: each non-tab character at the widest ASCII width and each tab at eight average
    // characters. Example: 20 characters, no tabs, FMaxChar 9 gives 180, which is at most a width
    // of 200, so the line is not measured. int64_t keeps long lines from overflowing.
    if (static_cast<int64_t>(n - tabs) * FMaxChar + static_cast<int64_t>(tabs) * 8 * FAveChar <= FWidth) return;
  }
  const TWidths& W = Widths(Line);
  String shown = ShownLine(Line);
  std::u32string chars = utf8::ToUtf32(shown);
  // Indices outside the line count as not blank.
  auto blank = [&](int i) { return i < static_cast<int>(chars.size()) && (chars[static_cast<size_t>(i)] == U' ' || chars[static_cast<size_t>(i)] == U'\t'); };
  int start = 0;
  while (start < n) {
    // Prefix(W, mid) - base is the width of characters start through mid - 1.
    int base = Prefix(W, start);
    // The most characters from start that fit (at least one).
    int fit = start + 1;
    {
      // Binary search over the non-decreasing cumulative widths. fit starts at start + 1, so even
      // a character wider than the width takes a display line and the loop always advances.
      int lo = start + 1, hi = n;
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (Prefix(W, mid) - base <= FWidth) {
          fit = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
    }
    // The rest of the line fits, so there are no more breaks.
    if (fit >= n) break;
    // Break after the last blank that fits; a word longer than the width breaks where it must.
    int at = fit;
    // If the character at fit is blank, the break goes right there. Otherwise the search steps
    // back to the start of the last word that begins after start. If there is none, at stays at
    // fit and the word is split.
    if (!blank(fit)) {
      // j stops above start, so at is always past start and every display line holds at least one
      // character.
      for (int j = fit; j > start; --j)
        if (blank(j - 1) && !blank(j)) {
          at = j;
          break;
        }
    }
    // Blanks at a break stay at the end of the line before it.
    while (at < n && blank(at)) ++at;
    // Only blanks remain, so they stay on this display line instead of forming an empty one.
    if (at >= n) break;
    breaks.push_back(at);
    start = at;
  }
}

void TEditView::RebuildCounts() {
  std::vector<int> counts(FBreaks.size());
  for (size_t i = 0; i < FBreaks.size(); ++i) counts[i] = static_cast<int>(FBreaks[i].size()) + 1;
  FCounts.Assign(std::move(counts));
}

// Dropped first because cached widths depend on font and mask.
void TEditView::Reset() {
  DropWidths();
  int lines = FText.LineCount();
  FLineWidth.assign(static_cast<size_t>(lines), 0);
  // Every line starts as the estimate length × average width, encoded as negative.
  for (int i = 0; i < lines; ++i) FLineWidth[static_cast<size_t>(i)] = -(FText.LineLength(i) * FAveChar) - 1;
  FMaxDirty = true;
  // FBreaks stays empty when not wrapping. Every reader checks FWrap before indexing it.
  FBreaks.assign(FWrap ? static_cast<size_t>(lines) : 0, {});
  if (FWrap) {
    for (int i = 0; i < lines; ++i) WrapLine(i);
    RebuildCounts();
  }
}

// FText already holds the new text when this runs, because the inserted lines' lengths are read
// from it. The cache is dropped because line numbers shift.
void TEditView::TextChanged(const TLineChange& Change) {
  DropWidths();
  auto first = static_cast<size_t>(Change.First);
  for (int i = 0; i < Change.Removed; ++i) {
    int w = FLineWidth[first + static_cast<size_t>(i)];
    // Removing a line as wide as the current maximum may lower it.
    if ((w >= 0 ? w : -w - 1) >= FMax) FMaxDirty = true;
  }
  // When as many lines come back as went, the slots are reused in place.
  if (Change.Removed != Change.Inserted) {
    FLineWidth.erase(FLineWidth.begin() + Change.First, FLineWidth.begin() + Change.First + Change.Removed);
    FLineWidth.insert(FLineWidth.begin() + Change.First, static_cast<size_t>(Change.Inserted), 0);
  }
  for (int i = 0; i < Change.Inserted; ++i) {
    int est = FText.LineLength(Change.First + i) * FAveChar;
    FLineWidth[first + static_cast<size_t>(i)] = -est - 1;
    // While the maximum is known, a new estimate can only raise it.
    if (!FMaxDirty && est > FMax) FMax = est;
  }
  if (!FWrap) return;
  if (Change.Removed != Change.Inserted) {
    FBreaks.erase(FBreaks.begin() + Change.First, FBreaks.begin() + Change.First + Change.Removed);
    FBreaks.insert(FBreaks.begin() + Change.First, static_cast<size_t>(Change.Inserted), {});
  }
  for (int i = 0; i < Change.Inserted; ++i) WrapLine(Change.First + i);
  // A changed line count splices the per-line counts. An equal count updates them one by one.
  if (Change.Removed != Change.Inserted) {
    std::vector<int> counts;
    for (int i = 0; i < Change.Inserted; ++i)
      counts.push_back(static_cast<int>(FBreaks[first + static_cast<size_t>(i)].size()) + 1);
    FCounts.Splice(Change.First, Change.Removed, counts);
  } else {
    for (int i = 0; i < Change.Inserted; ++i)
      FCounts.Set(Change.First + i, static_cast<int>(FBreaks[first + static_cast<size_t>(i)].size()) + 1);
  }
}

int TEditView::DisplayLineCount() const { return FWrap ? FCounts.Total() : FText.LineCount(); }

int TEditView::DisplayLineOf(int Pos, bool AtEnd) const {
  int line = FText.LineOf(Pos);
  if (!FWrap) return line;
  const std::vector<int>& b = FBreaks[static_cast<size_t>(line)];
  int col = Pos - FText.LineStart(line);
  // k is the number of breaks at or before col, which is the display line within the line.
  // Example: breaks {10, 20}, col 10 gives k = 1, the second display line; with AtEnd, k becomes
  // 0.
  auto k = static_cast<int>(std::upper_bound(b.begin(), b.end(), col) - b.begin());
  if (AtEnd && k > 0 && b[static_cast<size_t>(k - 1)] == col) --k;
  // FCounts.Sum(line) serves as the index of the line's first display line.
  return FCounts.Sum(line) + k;
}

int TEditView::LineOfDisplay(int DisplayLine) const {
  if (!FWrap) return std::clamp(DisplayLine, 0, FText.LineCount() - 1);
  // A negative display line is treated as the first one.
  return FCounts.Find(std::max(DisplayLine, 0));
}

int TEditView::DisplayStart(int DisplayLine) const {
  int line = LineOfDisplay(DisplayLine);
  int start = FText.LineStart(line);
  if (!FWrap) return start;
  // k is clamped, so a display line past this line's last maps to its last break.
  int k = std::clamp(DisplayLine - FCounts.Sum(line), 0, static_cast<int>(FBreaks[static_cast<size_t>(line)].size()));
  return start + (k == 0 ? 0 : FBreaks[static_cast<size_t>(line)][static_cast<size_t>(k - 1)]);
}

int TEditView::DisplayEnd(int DisplayLine) const {
  int line = LineOfDisplay(DisplayLine);
  int start = FText.LineStart(line);
  if (FWrap) {
    const std::vector<int>& b = FBreaks[static_cast<size_t>(line)];
    int k = DisplayLine - FCounts.Sum(line);
    // The last display line of a line has no break to end at, so it ends at the line's end.
    if (k >= 0 && k < static_cast<int>(b.size())) return start + b[static_cast<size_t>(k)];
  }
  return start + FText.LineLength(line);
}

String TEditView::Shown(int DisplayLine) const {
  int line = LineOfDisplay(DisplayLine);
  int start = FText.LineStart(line);
  int s = DisplayStart(DisplayLine) - start, e = DisplayEnd(DisplayLine) - start;
  if (FMask) {
    String one = utf8::Encode(FMask), out;
    for (int i = s; i < e; ++i) out += one;
    return out;
  }
  const String& l = FText.Line(line);
  // The whole line is returned without slicing.
  if (s == 0 && e == FText.LineLength(line)) return l;
  // Columns become byte offsets because String holds UTF-8.
  size_t bs = FText.ByteInLine(line, s), be = FText.ByteInLine(line, e);
  return l.substr(bs, be - bs);
}

int TEditView::XOf(int Pos, int DisplayLine) {
  int line = LineOfDisplay(DisplayLine);
  int start = FText.LineStart(line);
  int s = DisplayStart(DisplayLine) - start;
  // A position outside the display line is clamped into it, so anything before its start yields 0.
  int col = std::clamp(Pos - start, s, FText.LineLength(line));
  if (col == s) return 0;
  const TWidths& W = Widths(line);
  // The difference of cumulative widths makes x relative to the display line's start.
  return Prefix(W, col) - Prefix(W, s);
}

int TEditView::DisplayLineWidth(int DisplayLine) { return XOf(DisplayEnd(DisplayLine), DisplayLine); }

int TEditView::PosAt(int DisplayLine, int X) {
  int line = LineOfDisplay(DisplayLine);
  int start = FText.LineStart(line);
  int s = DisplayStart(DisplayLine) - start, e = DisplayEnd(DisplayLine) - start;
  // A point at or left of the start, or an empty display line, gives the line's start.
  if (X <= 0 || s == e) return start + s;
  const TWidths& W = Widths(line);
  int base = Prefix(W, s);
  // The first boundary at or past X, then whichever of it and the one before is nearer.
  int lo = s + 1, hi = e, first = e + 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (Prefix(W, mid) - base >= X) {
      first = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // No boundary reaches X, so the position goes after the last character.
  if (first > e) return start + e;
  int right = Prefix(W, first) - base, left = Prefix(W, first - 1) - base;
  // The nearer of the two boundaries wins, and a tie goes right. Example: left 10, right 20: X =
  // 14 gives 8 < 10, so first - 1; X = 15 gives 10 < 10 false, so first.
  return start + ((X - left) * 2 < (right - left) ? first - 1 : first);
}

}  // namespace kalvora::kvwgt
