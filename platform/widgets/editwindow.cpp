// The native edit window ("Edit"): text entry, caret, selection by keys and mouse, the
// clipboard, undo, scrolling, the formatting rectangle, the EM_ messages, painting and the
// context menu. Single-line unless created with ES_MULTILINE.
//
// It paints only inside WM_PAINT (or into a context given with WM_PAINT / WM_PRINTCLIENT):
// changes invalidate what they touched. The caret is the window layer's, drawn over the
// presented pixels, so painting never has to take it away. Colours come from the parent's
// answer to WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC while read-only or disabled): its brush fills
// the background (the null brush: no background at all) and its text colour and background
// mode draw the text.
#include <algorithm>
#include <memory>

#include "platform/controls/menus.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/editview.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

namespace {
// Timer identifier and period for scrolling while a drag selection is held outside the text.
constexpr UINT_PTR kDragTimer = 1;
constexpr UINT kDragTimerMs = 50;
constexpr int kDefaultMargin = 2;
// Beyond this many undo steps, the oldest is dropped.
constexpr size_t kUndoDepth = 1000;
// The limit used when EM_LIMITTEXT gets 0, and the cap for larger values.
constexpr int kNoLimit = 0x7FFFFFFE;
// Posted to itself: place the caret once a burst of changes is over (placing it measures the
// caret's line).
constexpr UINT kPlaceCaret = WM_USER + 1990;

// The kind decides whether a new step merges into the previous one: consecutive typing, backspaces
// or forward deletes become a single undo step.
enum TUndoKind { ukTyping, ukBackspace, ukDelete, ukOther };
// At code point Start, Removed was replaced by Inserted. Undo puts Removed back, and redo puts
// Inserted back.
struct TUndoStep {
  int Start = 0;
  String Removed;
  String Inserted;
  TUndoKind Kind = ukOther;
};

// Menu commands of the context menu.
enum : UINT { cmdUndo = 1, cmdCut, cmdCopy, cmdPaste, cmdDelete, cmdSelectAll };

// GetKeyState sets the high bit, which makes the value negative, while the key is down.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }
// Positions, lengths and the limit are all counted in code points, not bytes.
int CodePoints(std::string_view s) { return static_cast<int>(utf8::Length(s)); }

// Per-window state: the text, its layout, the selection as an anchor and caret pair, the scroll
// offsets, the formatting rectangle, and the undo and redo stacks.
class TEditWindow {
public:
  TEditWindow(HWND Wnd, const CREATESTRUCT* Create);
  // The drag timer is stopped in case the window goes away mid-drag.
  ~TEditWindow() { KillTimer(FWnd, kDragTimer); }
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
  bool Multi() const { return FText.MultiLine(); }
  bool ReadOnly() const { return Style() & ES_READONLY; }
  bool Enabled() const { return IsWindowEnabled(FWnd); }
  // The anchor and caret may lie in either order. The selection is the range between them.
  int SelStart() const { return std::min(FAnchor, FCaret); }
  int SelEnd() const { return std::max(FAnchor, FCaret); }
  bool HasSel() const { return FAnchor != FCaret; }
  // At least 1, so a rectangle shorter than one line still counts as showing a line.
  int VisibleLines() const { return std::max(1, FRect.Height() / FView.LineHeight()); }
  // Passing FCaretAtEnd reports a caret at a wrap break on the line it is drawn on.
  int CaretLine() const { return FView.DisplayLineOf(FCaret, FCaretAtEnd); }

  // ---- geometry ----
  TRect DefaultRect() const;
  void SetFormattingRect(const TRect* R, bool Redraw);
  void Relayout();
  int AlignOffset(int DisplayLine);
  TPoint PointOf(int Pos, bool AtEnd);
  int PosAtPoint(TPoint P, bool* AtEnd);
  void UpdateCaret();
  void PlaceCaret();
  int CompositionWidth(std::string_view Text) const {
    TSize sz;
    GetTextExtentPoint32(FView.MeasureDC(), Text, &sz);
    return sz.cx;
  }
  void CompositionChanged();
  void PaintComposition(HDC DC, HBRUSH Brush, COLORREF Text);
  void UpdateScrollBars();
  bool EnsureVisible(int Pos, bool AtEnd);
  void ScrollTo(int TopLine, int ScrollX, bool Notify = true);
  void InvalidateFrom(int Pos, bool ToEnd);
  void InvalidateRange(int A, int B);

  // ---- editing ----
  bool Replace(std::string_view Text, TUndoKind Kind, bool CanUndo, bool UserInput);
  void Apply(int Start, int End, const String& Clean, int NewAnchor, int NewCaret);
  void SetSelection(int Anchor, int Caret, bool AtEnd = false);
  void MoveCaret(int Pos, bool Extend, bool AtEnd = false);
  void DeleteBack(bool Word);
  void DeleteForward(bool Word);
  bool Undo();
  bool Redo();
  void Copy();
  void Cut();
  void Paste();
  void Changed();
  void SetText(const char* Text);

  // ---- input ----
  void KeyDownMsg(WORD Key);
  void CharMsg(char32_t C);
  void MouseDown(TPoint P, bool Double);
  void MouseMove(TPoint P);
  void MouseUp();
  void DragTick();
  void ContextMenu(LPARAM ScreenPoint);
  void VScroll(WORD Code);
  void HScroll(WORD Code);

  // ---- painting ----
  HBRUSH QueryColors(HDC DC);
  void Paint(HDC DC);
  void PaintFrame();
  void FrameChanged() { RedrawWindow(FWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN); }

  HWND FWnd;
  TEditText FText;
  // FView holds a reference to FText, so FText must be declared, and thus constructed, first.
  TEditView FView;
  // Both are code point positions clamped to [0, text length].
  int FAnchor = 0, FCaret = 0;
  bool FCaretAtEnd = false;  // the caret sits at the end of a wrapped display line
  int FGoalX = -1;           // x kept by vertical moves
  // Checked only for typing and pasting. EM_REPLACESEL and WM_SETTEXT ignore it.
  int FLimit = kNoLimit;
  bool FModified = false;
  TRect FRect;
  bool FRectSet = false;
  int FMarginLeft = kDefaultMargin, FMarginRight = kDefaultMargin;
  int FTopLine = 0;
  int FScrollX = 0;
  String FCue;
  String FComposition;  // what an input method is composing, shown at the caret
  int FCompCursor = 0;
  std::vector<TUndoStep> FUndo, FRedo;
  bool FFocused = false;
  bool FCaretPending = false;
  bool FHot = false;
  bool FSelecting = false;
  bool FWordSelect = false;
  // The word range of the double-click that started a word selection, kept as the fixed end while
  // dragging.
  std::pair<int, int> FWordAnchor;
};

// The mask is set before any text arrives, so measuring sees the masked text. The initial text is
// cleaned and case-converted like typed text, but it records no undo step and sends no EN_CHANGE.
TEditWindow::TEditWindow(HWND Wnd, const CREATESTRUCT* Create)
    : FWnd(Wnd), FText((Create->style & ES_MULTILINE) != 0), FView(FText) {
  if (Create->style & ES_PASSWORD) FView.SetMask(U'*');
  FRect = DefaultRect();
  FView.SetWrap(Multi() && !(Create->style & (static_cast<DWORD>(WS_HSCROLL) | ES_AUTOHSCROLL)), FRect.Width());
  if (Create->lpszName && *Create->lpszName) {
    String clean = CleanEditText(Create->lpszName, Multi());
    if (Create->style & ES_UPPERCASE) clean = UpperCase(clean);
    else if (Create->style & ES_LOWERCASE) clean = LowerCase(clean);
    FView.TextChanged(FText.Replace(0, 0, clean));
  }
}

// ---- geometry ---------------------------------------------------------------------------------

TRect TEditWindow::DefaultRect() const {
  TRect c;
  GetClientRect(FWnd, &c);
  // Margins at the sides and one pixel at the top and bottom.
  TRect r(c.Left + FMarginLeft, c.Top + 1, c.Right - FMarginRight, c.Bottom - 1);
  // Clamped so the width and height are never negative.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TEditWindow::SetFormattingRect(const TRect* R, bool Redraw) {
  // A null rectangle brings back the default one computed from margins and client size.
  FRectSet = R != nullptr;
  FRect = R ? *R : DefaultRect();
  FRect.Right = std::max(FRect.Right, FRect.Left);
  FRect.Bottom = std::max(FRect.Bottom, FRect.Top);
  Relayout();
  if (Redraw) InvalidateRect(FWnd, nullptr, true);
}

void TEditWindow::Relayout() {
  DWORD st = Style();
  // Wrapping needs a multi-line edit with no horizontal scrolling, and its width follows the
  // rectangle. SetWrap does nothing when neither has changed.
  FView.SetWrap(Multi() && !(st & (static_cast<DWORD>(WS_HSCROLL) | ES_AUTOHSCROLL)), FRect.Width());
  // First the offsets are clamped to the new layout without notices, then the caret is brought
  // into view, which notifies if it scrolls.
  ScrollTo(FTopLine, FScrollX, false);
  EnsureVisible(FCaret, FCaretAtEnd);
  UpdateScrollBars();
  UpdateCaret();
}

int TEditWindow::AlignOffset(int DisplayLine) {
  DWORD align = Style() & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  // The minus one keeps the line's end a pixel inside the rectangle, where the one-pixel caret
  // still shows.
  int room = FRect.Width() - FView.DisplayLineWidth(DisplayLine) - 1;
  // A line at least as wide as the rectangle is drawn left-aligned.
  if (room <= 0) return 0;
  return (align & ES_CENTER) ? room / 2 : room;
}

TPoint TEditWindow::PointOf(int Pos, bool AtEnd) {
  int dl = FView.DisplayLineOf(Pos, AtEnd);
  // Rectangle left, plus alignment, minus horizontal scroll, plus x within the display line.
  int x = FRect.Left + AlignOffset(dl) - FScrollX + FView.XOf(Pos, dl);
  int y = FRect.Top + (dl - FTopLine) * FView.LineHeight();
  return {x, y};
}

int TEditWindow::PosAtPoint(TPoint P, bool* AtEnd) {
  int lh = FView.LineHeight();
  int rel = P.Y - FRect.Top;
  // Rounds toward minus infinity for points above the rectangle. Example: lh 16, rel -1 gives (-1
  // - 16 + 1) / 16 = -1, where plain division would give 0.
  int dl = FTopLine + (rel < 0 ? (rel - lh + 1) / lh : rel / lh);
  dl = std::clamp(dl, 0, FView.DisplayLineCount() - 1);
  int pos = FView.PosAt(dl, P.X - FRect.Left - AlignOffset(dl) + FScrollX);
  // True only when the position is a wrap break, whose plain display line is the next one. A click
  // right of a wrapped display line then keeps the caret on it.
  if (AtEnd) *AtEnd = pos == FView.DisplayEnd(dl) && pos > FView.DisplayStart(dl) && FView.DisplayLineOf(pos) != dl;
  return pos;
}

void TEditWindow::UpdateCaret() {
  // Placing is deferred to one posted kPlaceCaret per burst of changes, and FCaretPending blocks
  // further posts. If posting fails, the caret is placed now.
  if (!FFocused || FCaretPending) return;
  FCaretPending = PostMessage(FWnd, kPlaceCaret, 0, 0);
  if (!FCaretPending) PlaceCaret();
}

void TEditWindow::PlaceCaret() {
  FCaretPending = false;
  if (!FFocused) return;
  TPoint p = PointOf(FCaret, FCaretAtEnd);
  // Inside a composition the caret stands at the input method's cursor within the composed text.
  if (!FComposition.empty()) p.X += CompositionWidth(utf8::Copy(FComposition, 0, static_cast<size_t>(FCompCursor)));
  SetImeCompositionRect(FWnd, TRect(p.X, p.Y, p.X + 1, p.Y + FView.LineHeight()));
  // Half a line may stick out at the bottom and one pixel at the left, and the caret still counts
  // as shown.
  bool inside = p.X >= FRect.Left - 1 && p.X <= FRect.Right && p.Y >= FRect.Top && p.Y + FView.LineHeight() <= FRect.Bottom + FView.LineHeight() / 2;
  // A caret outside the text is moved far off-screen instead of being hidden.
  if (!inside) p = TPoint(-30000, -30000);
  SetCaretPos(p.X, p.Y);
}

void TEditWindow::UpdateScrollBars() {
  DWORD st = Style();
  // Scroll bars are only managed for multi-line edits.
  if (!Multi()) return;
  if (st & WS_VSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range runs 0 to count - 1 with a page of visible lines, so the thumb's last position
    // matches ScrollTo's last full page.
    si.nMax = FView.DisplayLineCount() - 1;
    si.nPage = static_cast<UINT>(VisibleLines());
    si.nPos = FTopLine;
    SetScrollInfo(FWnd, SB_VERT, &si, true);
  }
  if (st & WS_HSCROLL) {
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // Plus one matches ScrollTo's widest + 1, leaving room for the caret after the widest line.
    si.nMax = FView.MaxWidth() + 1;
    si.nPage = static_cast<UINT>(std::max(FRect.Width(), 1));
    si.nPos = FScrollX;
    SetScrollInfo(FWnd, SB_HORZ, &si, true);
  }
}

void TEditWindow::ScrollTo(int TopLine, int ScrollX, bool Notify) {
  // The top line can go no further than where the last page is full.
  int maxTop = Multi() ? std::max(0, FView.DisplayLineCount() - VisibleLines()) : 0;
  TopLine = std::clamp(TopLine, 0, maxTop);
  // Wrapped text never scrolls sideways. A single-line edit uses its only display line's width.
  int widest = Multi() ? (FView.Wrap() ? 0 : FView.MaxWidth()) : FView.DisplayLineWidth(0);
  // Example: widest 300 in a 200-pixel rectangle allows offsets up to 101.
  int maxX = std::max(0, widest + 1 - FRect.Width());
  ScrollX = std::clamp(ScrollX, 0, maxX);
  bool v = TopLine != FTopLine, h = ScrollX != FScrollX;
  if (!v && !h) return;
  FTopLine = TopLine;
  FScrollX = ScrollX;
  // The whole rectangle is repainted instead of moving pixels.
  InvalidateRect(FWnd, &FRect, false);
  if (Notify) {
    UpdateScrollBars();
    UpdateCaret();
    if (h) NotifyParentCommand(FWnd, EN_HSCROLL);
    // The EN_HSCROLL handler may destroy the window, so EN_VSCROLL goes out only if it still
    // exists.
    if (v && IsWindow(FWnd)) NotifyParentCommand(FWnd, EN_VSCROLL);
  }
}

bool TEditWindow::EnsureVisible(int Pos, bool AtEnd) {
  int dl = FView.DisplayLineOf(Pos, AtEnd);
  int top = FTopLine;
  if (Multi()) {
    // The view scrolls only as far as needed to bring the line to the top or bottom edge.
    if (dl < top) top = dl;
    else if (dl >= top + VisibleLines()) top = dl - VisibleLines() + 1;
  }
  int sx = FScrollX;
  if (!(Multi() && FView.Wrap())) {
    // Scroll a quarter of the width beyond the caret, so typing does not scroll at every key.
    int x = AlignOffset(dl) + FView.XOf(Pos, dl);
    // Example: w 200, sx 200, x 450: x ≥ 400, so sx = 450 - 200 + 1 + 50 = 301, leaving the caret
    // 149 pixels in. Going left, x 120 gives sx = max(0, 120 - 50) = 70.
    int w = FRect.Width();
    if (x < sx) sx = std::max(0, x - w / 4);
    else if (x >= sx + w) sx = x - w + 1 + w / 4;
  }
  if (top == FTopLine && sx == FScrollX) return false;
  ScrollTo(top, sx);
  return true;
}

void TEditWindow::InvalidateRange(int A, int B) {
  if (A > B) std::swap(A, B);
  // Covers from A's first display line to B's inclusive, clipped to the rectangle.
  int first = FView.DisplayLineOf(A), last = FView.DisplayLineOf(B);
  int lh = FView.LineHeight();
  TRect r(FRect.Left, FRect.Top + (first - FTopLine) * lh, FRect.Right, FRect.Top + (last - FTopLine + 1) * lh);
  r = r.Intersect(FRect);
  if (!r.IsEmpty()) InvalidateRect(FWnd, &r, false);
}

void TEditWindow::InvalidateFrom(int Pos, bool ToEnd) {
  // Invalidates the position's display line, or with ToEnd everything from it down to the
  // rectangle's bottom.
  int first = FView.DisplayLineOf(Pos);
  TRect r(FRect.Left, FRect.Top + (first - FTopLine) * FView.LineHeight(), FRect.Right,
          ToEnd ? FRect.Bottom : FRect.Top + (first - FTopLine + 1) * FView.LineHeight());
  r = r.Intersect(FRect);
  if (!r.IsEmpty()) InvalidateRect(FWnd, &r, false);
}

// ---- editing ----------------------------------------------------------------------------------

void TEditWindow::Changed() {
  // Called after the text and view are updated, so the parent's EN_CHANGE handler reads the new
  // text.
  FModified = true;
  NotifyParentCommand(FWnd, EN_CHANGE);
}

void TEditWindow::Apply(int Start, int End, const String& Clean, int NewAnchor, int NewCaret) {
  int linesBefore = FView.DisplayLineCount();
  // The old selection's lines are invalidated before the replacement, while the layout still
  // matches them.
  InvalidateRange(SelStart(), SelEnd());
  TLineChange change = FText.Replace(Start, End, Clean);
  FView.TextChanged(change);
  FAnchor = std::clamp(NewAnchor, 0, FText.Length());
  FCaret = std::clamp(NewCaret, 0, FText.Length());
  FCaretAtEnd = false;
  FGoalX = -1;
  // When the number of display lines changes, every line below the edit moves.
  bool moreLines = FView.DisplayLineCount() != linesBefore;
  // Single-line and aligned edits repaint to the end because characters shift across the whole
  // line.
  InvalidateFrom(std::min(Start, SelStart()), moreLines || (Style() & (ES_CENTER | ES_RIGHT)) || !Multi());
  if (!Multi() || (Style() & (ES_CENTER | ES_RIGHT))) InvalidateRect(FWnd, &FRect, false);
  // The view may scroll back when the text got shorter.
  ScrollTo(FTopLine, FScrollX);
  // After an edit the caret sits at its position's plain display line, never at the end of the one
  // before.
  EnsureVisible(FCaret, false);
  UpdateScrollBars();
  UpdateCaret();
}

// Replaces the selection with Text. UserInput applies the ES_NUMBER check and the limit. Returns
// true only when the text changed.
bool TEditWindow::Replace(std::string_view Text, TUndoKind Kind, bool CanUndo, bool UserInput) {
  String clean = CleanEditText(Text, Multi());
  DWORD st = Style();
  if (st & ES_UPPERCASE) clean = UpperCase(clean);
  else if (st & ES_LOWERCASE) clean = LowerCase(clean);
  // Only user input is rejected for non-digits, so EM_REPLACESEL can put anything in.
  if (UserInput && (st & ES_NUMBER) &&
      !std::all_of(clean.begin(), clean.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    MessageBeep(MB_OK);
    return false;
  }
  int s = SelStart(), e = SelEnd();
  if (UserInput) {
    // Typing and pasting stop at the limit: what does not fit is cut off at a character.
    int room = FLimit - (FText.Length() - (e - s));
    int len = CodePoints(clean);
    if (len > std::max(room, 0)) {
      clean = utf8::Copy(clean, 0, static_cast<size_t>(std::max(room, 0)));
      MessageBeep(MB_OK);
      NotifyParentCommand(FWnd, EN_MAXTEXT);
      // The EN_MAXTEXT handler may have destroyed the window.
      if (!IsWindow(FWnd)) return false;
      // Nothing is left to insert and nothing selected to remove.
      if (clean.empty() && s == e) return false;
    }
  }
  String removed = FText.Range(s, e);
  if (removed == clean) {
    // Nothing changes: the caret goes after the text, as after any replacement.
    SetSelection(s + CodePoints(clean), s + CodePoints(clean));
    return false;
  }
  // Any new edit drops the redo history.
  if (CanUndo) {
    FRedo.clear();
    TUndoStep* last = FUndo.empty() ? nullptr : &FUndo.back();
    // Typing merges only when it removes nothing and continues right where the last typing ended.
    // Example: "a" at 5, then "b" at 6, become one step inserting "ab" at 5.
    bool merge = last && Kind == ukTyping && last->Kind == ukTyping && removed.empty() &&
                 last->Start + CodePoints(last->Inserted) == s;
    if (merge) {
      last->Inserted += clean;
    } else {
      FUndo.push_back({s, removed, clean, Kind});
      // The oldest step goes first when the stack passes kUndoDepth.
      if (FUndo.size() > kUndoDepth) FUndo.erase(FUndo.begin());
    }
  } else {
    // An edit that cannot be undone clears both stacks, because their positions no longer match
    // the text.
    FUndo.clear();
    FRedo.clear();
  }
  int end = s + CodePoints(clean);
  Apply(s, e, clean, end, end);
  Changed();
  return true;
}

void TEditWindow::SetSelection(int Anchor, int Caret, bool AtEnd) {
  int n = FText.Length();
  Anchor = std::clamp(Anchor, 0, n);
  Caret = std::clamp(Caret, 0, n);
  // Even with no change, the caret is scrolled into view and placed again.
  if (Anchor == FAnchor && Caret == FCaret && AtEnd == FCaretAtEnd) {
    EnsureVisible(FCaret, FCaretAtEnd);
    UpdateCaret();
    return;
  }
  // Only the lines whose highlight changes are painted again.
  if (HasSel() || Anchor != Caret) {
    // Repaints the span of the old and new selections. Nothing is invalidated when neither has a
    // selection.
    InvalidateRange(std::min({SelStart(), Anchor, Caret}), std::max({SelEnd(), Anchor, Caret}));
  }
  FAnchor = Anchor;
  FCaret = Caret;
  // AtEnd is kept only when the caret really sits at a wrap break.
  FCaretAtEnd = AtEnd && FView.DisplayLineOf(Caret, true) != FView.DisplayLineOf(Caret);
  EnsureVisible(FCaret, FCaretAtEnd);
  UpdateCaret();
}

// Extending moves only the caret and keeps the anchor.
void TEditWindow::MoveCaret(int Pos, bool Extend, bool AtEnd) { SetSelection(Extend ? FAnchor : Pos, Pos, AtEnd); }

void TEditWindow::DeleteBack(bool Word) {
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  if (!HasSel()) {
    if (FCaret == 0) return;
    // With no selection, the anchor goes one character or one word back, and the span up to the
    // caret is deleted.
    int from = Word ? FText.WordLeft(FCaret) : FCaret - 1;
    FAnchor = from;
  }
  int s = SelStart(), e = SelEnd();
  String removed = FText.Range(s, e);
  FRedo.clear();
  TUndoStep* last = FUndo.empty() ? nullptr : &FUndo.back();
  // A one-character backspace ending where the last one began is merged: its text is prepended and
  // Start moves left. Example: removing "c" at 5 and then "b" at 4 gives one step removing "bc" at
  // 4.
  if (last && last->Kind == ukBackspace && last->Inserted.empty() && last->Start == e && e - s == 1) {
    last->Removed.insert(0, removed);
    last->Start = s;
  } else {
    // Word and selection deletions are ukOther and never merge.
    FUndo.push_back({s, removed, {}, e - s == 1 ? ukBackspace : ukOther});
  }
  // Removal skips Replace, so the limit and ES_NUMBER never block it.
  Apply(s, e, {}, s, s);
  Changed();
}

void TEditWindow::DeleteForward(bool Word) {
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  if (!HasSel()) {
    if (FCaret >= FText.Length()) return;
    FAnchor = Word ? FText.WordRight(FCaret) : FCaret + 1;
  }
  int s = SelStart(), e = SelEnd();
  String removed = FText.Range(s, e);
  FRedo.clear();
  TUndoStep* last = FUndo.empty() ? nullptr : &FUndo.back();
  // Forward deletes keep the same start while the caret stays put, so each removed character is
  // appended.
  if (last && last->Kind == ukDelete && last->Inserted.empty() && last->Start == s && e - s == 1) {
    last->Removed += removed;
  } else {
    FUndo.push_back({s, removed, {}, e - s == 1 ? ukDelete : ukOther});
  }
  Apply(s, e, {}, s, s);
  Changed();
}

bool TEditWindow::Undo() {
  if (FUndo.empty()) return false;
  TUndoStep step = std::move(FUndo.back());
  FUndo.pop_back();
  // Undo puts Removed back in place of Inserted and selects the restored text.
  int len = CodePoints(step.Inserted);
  // The restored text comes back selected.
  Apply(step.Start, step.Start + len, step.Removed, step.Start, step.Start + CodePoints(step.Removed));
  FRedo.push_back(std::move(step));
  Changed();
  return true;
}

bool TEditWindow::Redo() {
  if (FRedo.empty()) return false;
  TUndoStep step = std::move(FRedo.back());
  FRedo.pop_back();
  // Redo puts Inserted back and leaves the caret after it, with nothing selected.
  int end = step.Start + CodePoints(step.Inserted);
  Apply(step.Start, step.Start + CodePoints(step.Removed), step.Inserted, end, end);
  FUndo.push_back(std::move(step));
  Changed();
  return true;
}

void TEditWindow::Copy() {
  // A password never leaves the edit.
  if (!HasSel() || FView.Mask()) return;
  SetClipboardText(FText.Range(SelStart(), SelEnd()));
}

void TEditWindow::Cut() {
  if (!HasSel() || FView.Mask() || ReadOnly()) return;
  Copy();
  // The delete goes through DeleteForward, so a cut can be undone.
  DeleteForward(false);
}

void TEditWindow::Paste() {
  if (ReadOnly()) return;
  String text;
  if (!GetClipboardText(&text) || text.empty()) return;
  // Pasting is user input, so ES_NUMBER, case and the limit apply.
  Replace(text, ukOther, true, true);
}

void TEditWindow::SetText(const char* Text) {
  String clean = CleanEditText(Text ? Text : "", Multi());
  DWORD st = Style();
  if (st & ES_UPPERCASE) clean = UpperCase(clean);
  else if (st & ES_LOWERCASE) clean = LowerCase(clean);
  FUndo.clear();
  FRedo.clear();
  FModified = false;
  // Undo, redo and the modified flag are cleared even when the text is unchanged.
  if (clean == FText.Text()) return;  // nothing changes: no change notice
  FText.SetText(clean);
  // The whole layout is rebuilt, and the selection and scroll go back to the start.
  FView.Reset();
  FAnchor = FCaret = 0;
  FCaretAtEnd = false;
  FTopLine = 0;
  FScrollX = 0;
  InvalidateRect(FWnd, &FRect, false);
  UpdateScrollBars();
  UpdateCaret();
  // Sent directly instead of through Changed, so the modified flag stays false after setting text.
  NotifyParentCommand(FWnd, EN_CHANGE);
}

// ---- keys -------------------------------------------------------------------------------------

void TEditWindow::KeyDownMsg(WORD Key) {
  // The modifier keys are read as they are while the key message is handled.
  bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  auto horizontal = [&](bool right) {
    // Without Shift, an arrow collapses the selection to the side it points to.
    if (HasSel() && !shift) {
      MoveCaret(right ? SelEnd() : SelStart(), false);
      return;
    }
    int to = right ? (ctrl ? FText.WordRight(FCaret) : std::min(FCaret + 1, FText.Length()))
                   : (ctrl ? FText.WordLeft(FCaret) : std::max(FCaret - 1, 0));
    MoveCaret(to, shift);
  };
  auto vertical = [&](int lines) {
    int dl = CaretLine();
    // The goal x is taken once per run of vertical moves and includes alignment, so the caret
    // keeps its screen column across lines of different widths.
    if (FGoalX < 0) FGoalX = FView.XOf(FCaret, dl) + AlignOffset(dl);
    int goal = FGoalX;
    int target = std::clamp(dl + lines, 0, FView.DisplayLineCount() - 1);
    // Moving up from the first display line goes to the text's start, and down from the last goes
    // to its end.
    int pos = target == dl && lines < 0 ? 0 : target == dl && lines > 0 ? FText.Length()
              : FView.PosAt(target, goal - AlignOffset(target));
    // Landing on a wrap break keeps the caret at the end of the target line.
    bool atEnd = pos == FView.DisplayEnd(target) && FView.DisplayLineOf(pos) != target;
    // Page moves scroll the view by as many lines as the caret moved.
    if (std::abs(lines) > 1) ScrollTo(FTopLine + (target - dl), FScrollX);
    MoveCaret(pos, shift, atEnd);
    FGoalX = goal;
  };
  switch (Key) {
    case VK_LEFT: horizontal(false); FGoalX = -1; break;
    case VK_RIGHT: horizontal(true); FGoalX = -1; break;
    case VK_UP:
      if (Multi()) vertical(-1);
      else horizontal(false);
      break;
    case VK_DOWN:
      if (Multi()) vertical(1);
      else horizontal(true);
      break;
    case VK_PRIOR:
      if (Multi()) vertical(-VisibleLines());
      break;
    case VK_NEXT:
      if (Multi()) vertical(VisibleLines());
      break;
    case VK_HOME: {
      int dl = CaretLine();
      // Home goes to the display line's start, or with Ctrl or in a single-line edit to the text's
      // start.
      MoveCaret(ctrl || !Multi() ? 0 : FView.DisplayStart(dl), shift);
      FGoalX = -1;
      break;
    }
    case VK_END: {
      int dl = CaretLine();
      int end = ctrl || !Multi() ? FText.Length() : FView.DisplayEnd(dl);
      // End on a wrapped line lands on its break, and AtEnd keeps the caret on that line.
      MoveCaret(end, shift, !ctrl && Multi() && FView.DisplayLineOf(end) != dl);
      FGoalX = -1;
      break;
    }
    case VK_DELETE:
      // Shift+Delete cuts and Ctrl+Insert copies, both through window messages like the clipboard
      // characters.
      if (shift) SendMessage(FWnd, WM_CUT, 0, 0);
      else DeleteForward(ctrl);
      break;
    case VK_INSERT:
      if (ctrl) SendMessage(FWnd, WM_COPY, 0, 0);
      else if (shift) SendMessage(FWnd, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

void TEditWindow::CharMsg(char32_t C) {
  switch (C) {
    // Ctrl+letter combinations arrive as control characters.
    case 1: SetSelection(0, FText.Length()); return;       // Ctrl+A
    // The clipboard keys go through the window's messages, so a control over the edit sees
    // (and may refuse or reshape) what the keyboard cuts, copies and pastes.
    case 3: SendMessage(FWnd, WM_COPY, 0, 0); return;       // Ctrl+C
    case 22: SendMessage(FWnd, WM_PASTE, 0, 0); return;     // Ctrl+V
    case 24: SendMessage(FWnd, WM_CUT, 0, 0); return;       // Ctrl+X
    case 26: if (!ReadOnly()) Undo(); return;               // Ctrl+Z
    case 25: if (!ReadOnly()) Redo(); return;               // Ctrl+Y
    // Backspace.
    case 8: DeleteBack(false); return;
    case 127: DeleteBack(true); return;                     // Ctrl+Backspace
    case '\r':
    case '\n':
      if (!Multi()) return;
      // Enter arrives as a carriage return and is stored as a line feed.
      C = U'\n';
      break;
    case '\t':
      if (!Multi()) return;
      break;
    default:
      // Every other control character is ignored.
      if (C < 32) return;
      break;
  }
  if (ReadOnly()) {
    MessageBeep(MB_OK);
    return;
  }
  if ((Style() & ES_NUMBER) && !(C >= U'0' && C <= U'9')) {
    MessageBeep(MB_OK);
    return;
  }
  String s = C == U'\n' ? String("\n") : utf8::Encode(C);
  // A full edit with nothing selected refuses at once. With a selection, Replace trims the text to
  // the room that is left.
  if (!HasSel() && FText.Length() >= FLimit) {
    MessageBeep(MB_OK);
    NotifyParentCommand(FWnd, EN_MAXTEXT);
    return;
  }
  // ukTyping lets consecutive characters merge into one undo step.
  Replace(s, ukTyping, true, true);
}

// ---- mouse ------------------------------------------------------------------------------------

void TEditWindow::MouseDown(TPoint P, bool Double) {
  // Focus comes first, and its handlers may destroy the window.
  if (!FFocused) {
    SetFocus(FWnd);
    if (!IsWindow(FWnd)) return;
  }
  bool atEnd = false;
  int pos = PosAtPoint(P, &atEnd);
  FGoalX = -1;
  if (Double) {
    FWordAnchor = FText.WordAt(pos);
    FWordSelect = true;
    SetSelection(FWordAnchor.first, FWordAnchor.second);
  } else {
    FWordSelect = false;
    // Shift+click extends from the existing anchor.
    MoveCaret(pos, KeyDown(VK_SHIFT), atEnd);
  }
  FSelecting = true;
  // Capture keeps mouse moves coming while the pointer is outside the window.
  SetCapture(FWnd);
}

void TEditWindow::MouseMove(TPoint P) {
  if (!FSelecting) {
    // Hot tracking only matters for the themed border of a client-edge window.
    if (!FHot && (GetWindowLongPtr(FWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
      FHot = true;
      // The leave notice clears FHot and redraws the frame.
      TrackMouseLeave(FWnd);
      FrameChanged();
    }
    return;
  }
  bool atEnd = false;
  int pos = PosAtPoint(P, &atEnd);
  if (FWordSelect) {
    std::pair<int, int> w = FText.WordAt(pos);
    // Dragging before the first word anchors at that word's end and selects back to the start of
    // the word under the pointer. Otherwise the selection runs from the word's start to the
    // further of the two ends.
    if (pos < FWordAnchor.first) SetSelection(FWordAnchor.second, w.first);
    else SetSelection(FWordAnchor.first, std::max(w.second, FWordAnchor.second));
  } else {
    MoveCaret(pos, true, atEnd);
  }
  // Outside the text the view scrolls on its own while the button is held.
  bool outside = !FRect.Contains(P);
  // Setting the timer again with the same identifier only restarts it.
  if (outside) SetTimer(FWnd, kDragTimer, kDragTimerMs);
  else KillTimer(FWnd, kDragTimer);
}

// Each tick moves the pointer just beyond the rectangle toward the cursor and selects there.
// EnsureVisible then scrolls the view one step.
void TEditWindow::DragTick() {
  if (!FSelecting) {
    KillTimer(FWnd, kDragTimer);
    return;
  }
  TPoint p;
  GetCursorPos(&p);
  ScreenToClient(FWnd, &p);
  // Above the text the point goes one line above the top. Below, it goes to the line after the
  // last whole visible one. A single-line edit keeps Y inside.
  int lh = FView.LineHeight();
  // One line or a few characters further towards the pointer per tick.
  if (p.Y < FRect.Top && Multi()) p.Y = FRect.Top - lh;
  else if (p.Y >= FRect.Bottom && Multi()) p.Y = FRect.Top + VisibleLines() * lh;
  else p.Y = std::clamp(p.Y, FRect.Top, FRect.Bottom - 1);
  // Beyond the left or right edge the point goes two average characters past it.
  if (p.X < FRect.Left) p.X = FRect.Left - 2 * FView.AveCharWidth();
  else if (p.X >= FRect.Right) p.X = FRect.Right + 2 * FView.AveCharWidth();
  bool atEnd = false;
  int pos = PosAtPoint(p, &atEnd);
  MoveCaret(pos, true, atEnd);
}

void TEditWindow::MouseUp() {
  if (!FSelecting) return;
  FSelecting = false;
  KillTimer(FWnd, kDragTimer);
  // Capture is released only if this window still holds it.
  if (GetCapture() == FWnd) ReleaseCapture();
}

// ---- scrolling --------------------------------------------------------------------------------

void TEditWindow::VScroll(WORD Code) {
  int top = FTopLine, page = VisibleLines();
  switch (Code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    // The line count overshoots, and ScrollTo clamps it to the last full page.
    case SB_BOTTOM: top = FView.DisplayLineCount(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(FWnd, SB_VERT, &si)) top = si.nTrackPos;
      break;
    }
    default: return;
  }
  // ScrollTo clamps the line and sends the scroll notices.
  ScrollTo(top, FScrollX);
}

void TEditWindow::HScroll(WORD Code) {
  // One step is an average character width.
  int x = FScrollX, step = FView.AveCharWidth();
  switch (Code) {
    case SB_LINELEFT: x -= step; break;
    case SB_LINERIGHT: x += step; break;
    case SB_PAGELEFT: x -= FRect.Width(); break;
    case SB_PAGERIGHT: x += FRect.Width(); break;
    case SB_LEFT: x = 0; break;
    // ScrollTo clamps this to the largest offset that still shows the widest line.
    case SB_RIGHT: x = FView.MaxWidth(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(FWnd, SB_HORZ, &si)) x = si.nTrackPos;
      break;
    }
    default: return;
  }
  ScrollTo(FTopLine, x);
}

// ---- context menu -----------------------------------------------------------------------------

void TEditWindow::ContextMenu(LPARAM ScreenPoint) {
  TPoint p;
  // -1 means the menu was asked for from the keyboard, so it opens just below the caret.
  if (ScreenPoint == -1) {
    p = PointOf(FCaret, FCaretAtEnd);
    p.Y += FView.LineHeight();
    ClientToScreen(FWnd, &p);
  } else {
    p = LParamToPoint(ScreenPoint);
  }
  bool ro = ReadOnly(), pw = FView.Mask() != 0, sel = HasSel();
  HMENU m = CreatePopupMenu();
  // Commands that don't apply are shown grayed.
  auto item = [&](UINT id, const char* text, bool on) { AppendMenu(m, on ? MF_STRING : MF_STRING | MF_GRAYED, id, text); };
  item(cmdUndo, "&Undo", !ro && !FUndo.empty());
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  item(cmdCut, "Cu&t", sel && !ro && !pw);
  item(cmdCopy, "&Copy", sel && !pw);
  item(cmdPaste, "&Paste", !ro && IsClipboardFormatAvailable(CF_TEXT));
  item(cmdDelete, "&Delete", sel && !ro);
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  // Grayed when the text is empty or already wholly selected.
  item(cmdSelectAll, "Select &All", FText.Length() > 0 && !(SelStart() == 0 && SelEnd() == FText.Length()));
  // TPM_RETURNCMD returns the chosen command instead of posting it. A cancelled menu returns 0,
  // which matches no command.
  UINT_PTR cmd = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.X, p.Y, 0, FWnd, nullptr);
  DestroyMenu(m);
  // The window may be destroyed while the menu runs.
  if (!IsWindow(FWnd)) return;
  switch (cmd) {
    case cmdUndo: Undo(); break;
    case cmdCut: Cut(); break;
    case cmdCopy: Copy(); break;
    case cmdPaste: Paste(); break;
    case cmdDelete: DeleteForward(false); break;
    case cmdSelectAll: SetSelection(0, FText.Length()); break;
    default: break;
  }
}

// ---- input method ------------------------------------------------------------------------------

void TEditWindow::CompositionChanged() {
  String text;
  int cursor = 0;
  GetImeComposition(&text, &cursor);
  // An unfocused or read-only edit shows no composition.
  if (!FFocused || ReadOnly()) text.clear();
  if (text == FComposition && cursor == FCompCursor) return;
  // The caret's display line is invalidated both before and after, so the area of the old
  // composition is cleared and the new one is drawn.
  InvalidateFrom(FCaret, false);
  // Cleaned as single-line text, so the composition never holds a line break.
  FComposition = CleanEditText(text, false);
  FCompCursor = cursor;
  InvalidateFrom(FCaret, false);
  UpdateCaret();
}

void TEditWindow::PaintComposition(HDC DC, HBRUSH Brush, COLORREF Text) {
  // In place at the caret, over the text, underlined, until the input method commits it.
  TPoint p = PointOf(FCaret, FCaretAtEnd);
  int w = CompositionWidth(FComposition), lh = FView.LineHeight();
  TRect r(p.X, p.Y, p.X + w, p.Y + lh);
  // A null brush leaves the background unpainted.
  if (Brush) FillRect(DC, r, Brush);
  SetTextColor(DC, Text);
  SetBkMode(DC, TRANSPARENT);
  TextOut(DC, p.X, p.Y, FComposition);
  HBRUSH line = CreateSolidBrush(ColorToRGB(Text));
  // A one-pixel underline in the text colour.
  FillRect(DC, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), line);
  DeleteObject(line);
}

// ---- painting ---------------------------------------------------------------------------------

HBRUSH TEditWindow::QueryColors(HDC DC) {
  UINT msg = (ReadOnly() || !Enabled()) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  HWND parent = GetParent(FWnd);
  LRESULT r = 0;
  // Only a child asks its parent. A zero answer falls back to the default colours.
  if (parent && (GetWindowLongPtr(FWnd, GWL_STYLE) & WS_CHILD))
    r = SendMessage(parent, msg, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(FWnd));
  if (!r) r = DefWindowProc(FWnd, msg, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(FWnd));
  return reinterpret_cast<HBRUSH>(r);
}

void TEditWindow::Paint(HDC DC) {
  // Colours, font and clipping are restored before returning.
  int saved = SaveDC(DC);
  HBRUSH brush = QueryColors(DC);
  // The parent's colour handler may destroy the window.
  if (!IsWindow(FWnd)) return;
  TRect client;
  GetClientRect(FWnd, &client);
  TRect clip;
  GetClipBox(DC, &clip);
  // Only the part of the client area that needs painting is filled.
  TRect area = client.Intersect(clip);
  if (brush) FillRect(DC, area, brush);
  bool enabled = Enabled();
  // The parent's text colour stays in the context unless the edit is disabled.
  COLORREF text = enabled ? GetTextColor(DC) : static_cast<COLORREF>(clGrayText);
  SetTextColor(DC, text);
  SelectObject(DC, FView.Font());
  // Text is clipped to the formatting rectangle.
  IntersectClipRect(DC, FRect.Left, FRect.Top, FRect.Right, FRect.Bottom);
  int lh = FView.LineHeight();
  // Without focus the selection is shown only with ES_NOHIDESEL.
  bool showSel = HasSel() && (FFocused || (Style() & ES_NOHIDESEL));
  int ss = SelStart(), se = SelEnd();
  // The cue banner shows only while the text is empty and the edit is unfocused.
  if (FText.Length() == 0 && !FCue.empty() && !FFocused) {
    SetTextColor(DC, clGrayText);
    int x = FRect.Left;
    TSize sz;
    GetTextExtentPoint32(DC, FCue, &sz);
    DWORD align = Style() & (ES_CENTER | ES_RIGHT);
    if (align & ES_CENTER) x += std::max(0, (FRect.Width() - sz.cx) / 2);
    else if (align & ES_RIGHT) x += std::max(0, FRect.Width() - sz.cx - 1);
    SetBkMode(DC, TRANSPARENT);
    TextOut(DC, x, FRect.Top, FCue);
    RestoreDC(DC, saved);
    return;
  }
  int count = FView.DisplayLineCount();
  // The first display line the clip box reaches, never above the top line.
  int first = std::max(FTopLine + (area.Top - FRect.Top) / lh, FTopLine);
  // Only whole lines show (a single line always does).
  int last = std::min({count - 1, FTopLine + (std::min(area.Bottom, FRect.Bottom) - FRect.Top + lh - 1) / lh,
                       FTopLine + VisibleLines() - 1});
  for (int dl = first; dl <= last; ++dl) {
    int y = FRect.Top + (dl - FTopLine) * lh;
    int x0 = FRect.Left + AlignOffset(dl) - FScrollX;
    String shown = FView.Shown(dl);
    // Each line is drawn in normal colours first. The highlight is then filled over it, and the
    // line is drawn again inside it in highlight colours.
    if (!shown.empty()) TextOut(DC, x0, y, shown);
    if (!showSel) continue;
    int ds = FView.DisplayStart(dl), de = FView.DisplayEnd(dl);
    int a = std::max(ss, ds), b = std::min(se, de);
    // A selected line break shows as a blank's width of highlight.
    bool breakSelected = se > de && ss <= de && FText.At(de) == U'\n';
    // Skipped when this line holds no selected character and no selected line break.
    if (a > b || (a == b && !breakSelected)) continue;
    int xa = x0 + FView.XOf(a, dl), xb = x0 + FView.XOf(b, dl);
    // Example: an average width of 8 gives max(4, 3) = 4 pixels.
    if (breakSelected) xb += std::max(FView.AveCharWidth() / 2, 3);
    TRect hl(xa, y, xb, y + lh);
    FillRect(DC, hl, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The whole line is drawn again, clipped to the highlight, so only the selected glyphs take
    // the highlight colour.
    if (b > a) {
      int inner = SaveDC(DC);
      IntersectClipRect(DC, hl.Left, hl.Top, hl.Right, hl.Bottom);
      SetTextColor(DC, clHighlightText);
      SetBkMode(DC, TRANSPARENT);
      TextOut(DC, x0, y, shown);
      RestoreDC(DC, inner);
    }
  }
  // Drawn last so the composition covers the text under it.
  if (FFocused && !FComposition.empty()) PaintComposition(DC, brush, text);
  RestoreDC(DC, saved);
}

void TEditWindow::PaintFrame() {
  // The default frame is drawn first. A themed client edge is drawn over it.
  DefWindowProc(FWnd, WM_NCPAINT, 1, 0);
  if (!(GetWindowLongPtr(FWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) || !StyleServices().Enabled()) return;
  HDC dc = GetWindowDC(FWnd);
  if (!dc) return;
  TRect wr;
  GetWindowRect(FWnd, &wr);
  wr.Offset(-wr.Left, -wr.Top);
  // The 2-pixel border is all that is drawn. The inside stays untouched.
  TRect inner = wr.Inflated(-2, -2);
  ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  // Disabled comes before focused, focused before hot, and hot before normal.
  TThemedEdit state = !Enabled() ? teEditBorderNoScrollDisabled
                      : FFocused ? teEditBorderNoScrollFocused
                      : FHot     ? teEditBorderNoScrollHot
                                 : teEditBorderNoScrollNormal;
  StyleServices().DrawElement(dc, StyleServices().GetElementDetails(state), wr);
  ReleaseDC(FWnd, dc);
}

// ---- messages ---------------------------------------------------------------------------------

LRESULT TEditWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    // All state is built in the constructor.
    case WM_CREATE: return 0;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION: CompositionChanged(); return 0;
    case kPlaceCaret: PlaceCaret(); return 0;
    case WM_SETTEXT:
      SetText(reinterpret_cast<const char*>(LParam));
      return 1;
    case WM_GETTEXT:
      return static_cast<LRESULT>(CopyTextOut(FText.Text(), reinterpret_cast<char*>(LParam), WParam, true));
    case WM_GETTEXTLENGTH: {
      size_t bytes = 0;
      // Lines plus one byte per line break. Example: "ab" and "cd" give 2 + 2 + 1 = 5.
      for (int i = 0; i < FText.LineCount(); ++i) bytes += FText.Line(i).size() + (i ? 1 : 0);
      return static_cast<LRESULT>(bytes);
    }
    case WM_SETFONT:
      FView.SetFont(reinterpret_cast<HFONT>(WParam));
      if (FFocused) {
        // The caret is recreated at the new line height.
        CreateCaret(FWnd, nullptr, 1, FView.LineHeight());
        ShowCaret(FWnd);
      }
      Relayout();
      // A nonzero LParam asks for a redraw.
      if (LParam) InvalidateRect(FWnd, nullptr, true);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FView.Font());
    case WM_SIZE:
      SetFormattingRect(nullptr, false);  // a new size brings the default rectangle back
      InvalidateRect(FWnd, nullptr, true);
      return 0;
    case WM_STYLECHANGED:
      Relayout();
      InvalidateRect(FWnd, nullptr, true);
      return 0;
    case WM_ENABLE:
      InvalidateRect(FWnd, nullptr, true);
      FrameChanged();
      return 0;
    case WM_SETFOCUS:
      FFocused = true;
      CreateCaret(FWnd, nullptr, 1, FView.LineHeight());
      // Placed at once, not deferred, because the caret was just created.
      PlaceCaret();
      ShowCaret(FWnd);
      // A selection hidden while unfocused becomes visible again.
      if (HasSel()) InvalidateRange(SelStart(), SelEnd());
      FrameChanged();
      NotifyParentCommand(FWnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      FFocused = false;
      // An unfinished composition is dropped.
      FComposition.clear();
      // Losing focus ends any drag selection.
      MouseUp();
      DestroyCaret();
      if (HasSel()) InvalidateRange(SelStart(), SelEnd());
      // The cue banner shows again.
      if (FText.Length() == 0 && !FCue.empty()) InvalidateRect(FWnd, &FRect, false);
      FrameChanged();
      NotifyParentCommand(FWnd, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // A multi-line edit also takes Enter and Tab inside dialogs.
      if (Multi()) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN: KeyDownMsg(static_cast<WORD>(WParam)); return 0;
    case WM_CHAR: CharMsg(static_cast<char32_t>(WParam)); return 0;
    case WM_LBUTTONDOWN: MouseDown(LParamToPoint(LParam), false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(LParamToPoint(LParam), true); return 0;
    case WM_MOUSEMOVE: MouseMove(LParamToPoint(LParam)); return 0;
    case WM_LBUTTONUP: MouseUp(); return 0;
    case WM_RBUTTONDOWN:
      // Right-click only focuses. The menu comes with WM_CONTEXTMENU.
      if (!FFocused) SetFocus(FWnd);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture taken by another window ends the drag without releasing it.
      if (reinterpret_cast<HWND>(LParam) != FWnd) {
        FSelecting = false;
        KillTimer(FWnd, kDragTimer);
      }
      return 0;
    case WM_CANCELMODE: MouseUp(); return 0;
    case WM_MOUSELEAVE:
      FHot = false;
      FrameChanged();
      return 0;
    case WM_TIMER:
      if (WParam == kDragTimer) DragTick();
      return 0;
    case WM_MOUSEWHEEL:
      // A single-line edit leaves the wheel to the default handling.
      if (!Multi()) return DefWindowProc(FWnd, Msg, WParam, LParam);
      {
        UINT lines = 3;
        SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines);
        int delta = GET_WHEEL_DELTA_WPARAM(WParam);
        // Example: a delta of 120 with 3 lines per notch scrolls 3 lines. A delta of 40 gives 0,
        // which becomes 1, so small wheel steps still move a line.
        int steps = delta / WHEEL_DELTA * static_cast<int>(lines);
        if (steps == 0) steps = delta > 0 ? 1 : -1;
        // A positive delta scrolls toward the top.
        ScrollTo(FTopLine - steps, FScrollX);
      }
      return 0;
    case WM_VSCROLL: VScroll(LOWORD(WParam)); return 0;
    case WM_HSCROLL: HScroll(LOWORD(WParam)); return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(WParam) == FWnd && static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam))) == HTCLIENT) {
        HWND parent = GetParent(FWnd);
        // Over the client area the parent gets the first say on the cursor.
        if (parent && SendMessage(parent, WM_SETCURSOR, WParam, LParam)) return 1;
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return 1;
      }
      return DefWindowProc(FWnd, Msg, WParam, LParam);
    case WM_CONTEXTMENU: ContextMenu(LParam); return 0;
    case WM_NCPAINT: PaintFrame(); return 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(WParam);
      HBRUSH brush = QueryColors(dc);
      TRect c;
      GetClientRect(FWnd, &c);
      if (brush) FillRect(dc, c, brush);
      // Returns 1 so the background counts as erased, even when a null brush left it alone.
      return 1;
    }
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    case WM_PRINTCLIENT:
      // The background is erased through this window's own erase handling before painting.
      if (LParam & PRF_ERASEBKGND) Handle(WM_ERASEBKGND, WParam, 0);
      Paint(reinterpret_cast<HDC>(WParam));
      return 0;
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR:
      // Clear deletes only a selection, never a character at the caret.
      if (HasSel()) DeleteForward(false);
      return 0;
    case WM_UNDO:
    case EM_UNDO: return Undo() ? 1 : 0;
    case EM_REDO: return Redo() ? 1 : 0;
    case EM_CANUNDO: return FUndo.empty() ? 0 : 1;
    case EM_CANREDO: return FRedo.empty() ? 0 : 1;
    case EM_EMPTYUNDOBUFFER:
      FUndo.clear();
      FRedo.clear();
      return 0;
    case EM_GETSEL:
      if (WParam) *reinterpret_cast<int*>(WParam) = SelStart();
      if (LParam) *reinterpret_cast<int*>(LParam) = SelEnd();
      // The pointers get full positions. The return value packs both into 16-bit halves, capped at
      // 0xFFFF.
      return MAKELRESULT(static_cast<unsigned>(std::min(SelStart(), 0xFFFF)), static_cast<unsigned>(std::min(SelEnd(), 0xFFFF)));
    case EM_SETSEL: {
      int a = static_cast<int>(static_cast<intptr_t>(WParam)), c = static_cast<int>(LParam);
      // A start of -1 collapses the selection to the caret.
      if (a == -1) {
        SetSelection(FCaret, FCaret);
        return 0;
      }
      // A negative end means the text's end, so (0, -1) selects everything.
      if (c < 0) c = FText.Length();
      SetSelection(a, c);
      return 0;
    }
    case EM_REPLACESEL:
      // WParam says whether the replacement can be undone. It is not user input, so ES_NUMBER and
      // the limit don't apply.
      Replace(LParam ? reinterpret_cast<const char*>(LParam) : "", ukOther, WParam != 0, false);
      return 0;
    case EM_LIMITTEXT:
      // 0 means no limit, and larger values are capped at kNoLimit.
      FLimit = WParam == 0 ? kNoLimit : static_cast<int>(std::min<WPARAM>(WParam, kNoLimit));
      return 0;
    case EM_GETLIMITTEXT: return FLimit;
    case EM_SETREADONLY: {
      LONG_PTR st = GetWindowLongPtr(FWnd, GWL_STYLE);
      // Colours follow the new style through QueryColors at the next paint.
      SetWindowLongPtr(FWnd, GWL_STYLE, WParam ? (st | ES_READONLY) : (st & ~static_cast<LONG_PTR>(ES_READONLY)));
      InvalidateRect(FWnd, nullptr, true);
      return 1;
    }
    case EM_SETPASSWORDCHAR:
      // Only single-line edits take a password character.
      if (Multi()) return 0;
      FView.SetMask(static_cast<char32_t>(WParam));
      // Masked text measures differently, so the layout is redone.
      Relayout();
      InvalidateRect(FWnd, nullptr, true);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<LRESULT>(FView.Mask());
    case EM_GETMODIFY: return FModified ? 1 : 0;
    case EM_SETMODIFY: FModified = WParam != 0; return 0;
    case EM_GETRECT:
      if (LParam) *reinterpret_cast<TRect*>(LParam) = FRect;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      SetFormattingRect(reinterpret_cast<const TRect*>(LParam), Msg == EM_SETRECT);
      return 0;
    case EM_SETMARGINS: {
      // The halves are sign-extended, and negative margins are clamped to 0 below.
      int l = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(LParam))), r = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(LParam)));
      // EC_USEFONTINFO includes both margin bits, so both margins become the default.
      if (WParam == EC_USEFONTINFO) l = r = kDefaultMargin;
      if (WParam & EC_LEFTMARGIN) FMarginLeft = std::max(0, l);
      if (WParam & EC_RIGHTMARGIN) FMarginRight = std::max(0, r);
      // Margins work through the default rectangle, which replaces any rectangle set with
      // EM_SETRECT.
      SetFormattingRect(nullptr, true);
      return 0;
    }
    case EM_GETMARGINS: return MAKELRESULT(static_cast<unsigned>(FMarginLeft), static_cast<unsigned>(FMarginRight));
    // Counts display lines, so a wrapped line counts several times.
    case EM_GETLINECOUNT: return Multi() ? FView.DisplayLineCount() : 1;
    case EM_GETFIRSTVISIBLELINE:
      if (Multi()) return FTopLine;
      // A single-line edit returns the first visible character at the current scroll.
      return FView.PosAt(0, FScrollX);
    case EM_LINEINDEX: {
      int line = static_cast<int>(static_cast<intptr_t>(WParam));
      // A negative line means the caret's display line.
      if (line < 0) line = CaretLine();
      if (line >= FView.DisplayLineCount()) return -1;
      return FView.DisplayStart(line);
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(static_cast<intptr_t>(WParam));
      // Positions past the end count as the end.
      return pos < 0 ? CaretLine() : FView.DisplayLineOf(std::min(pos, FText.Length()));
    }
    case EM_LINELENGTH: {
      int pos = static_cast<int>(static_cast<intptr_t>(WParam));
      int dl = pos < 0 ? CaretLine() : FView.DisplayLineOf(std::min(pos, FText.Length()));
      // The length, in code points, of the display line holding the position.
      return FView.DisplayEnd(dl) - FView.DisplayStart(dl);
    }
    case EM_GETLINE: {
      int line = static_cast<int>(WParam);
      char* buf = reinterpret_cast<char*>(LParam);
      if (!buf || line < 0 || line >= FView.DisplayLineCount()) return 0;
      // The caller passes the buffer's size in its first WORD.
      size_t room = *reinterpret_cast<const WORD*>(buf);
      // A masked edit hands out an empty line.
      String s = FView.Mask() ? String() : FText.Range(FView.DisplayStart(line), FView.DisplayEnd(line));
      return static_cast<LRESULT>(CopyTextOut(s, buf, room, false));
    }
    case EM_SCROLL: {
      int before = FTopLine;
      VScroll(static_cast<WORD>(WParam));
      // The low word holds the lines scrolled and the high word is 1.
      return MAKELRESULT(static_cast<unsigned>(FTopLine - before), 1);
    }
    case EM_LINESCROLL:
      // WParam counts characters, converted to pixels by the average width.
      if (Multi()) ScrollTo(FTopLine + static_cast<int>(LParam), FScrollX + static_cast<int>(static_cast<intptr_t>(WParam)) * FView.AveCharWidth());
      return 1;
    case EM_SCROLLCARET: EnsureVisible(FCaret, FCaretAtEnd); return 1;
    case EM_POSFROMCHAR: {
      // The position is clamped into the text and placed at its plain display line.
      TPoint p = PointOf(std::clamp(static_cast<int>(WParam), 0, FText.Length()), false);
      return MakeLong32(p.X, p.Y);
    }
    case EM_CHARFROMPOS: {
      int pos = PosAtPoint(LParamToPoint(LParam), nullptr);
      // Packs the position with its display line.
      return MakeLong32(pos, FView.DisplayLineOf(pos));
    }
    // This and the next two messages work on text lines, not display lines.
    case EM_GETTEXTLINECOUNT: return FText.LineCount();
    case EM_TEXTLINEINDEX: {
      int line = static_cast<int>(static_cast<intptr_t>(WParam));
      return line >= 0 && line < FText.LineCount() ? FText.LineStart(line) : -1;
    }
    case EM_GETTEXTLINE: {
      int line = static_cast<int>(static_cast<intptr_t>(WParam));
      // LParam must point to a String.
      if (!LParam || line < 0 || line >= FText.LineCount()) return 0;
      *reinterpret_cast<String*>(LParam) = FText.Line(line);
      return 1;
    }
    case EM_SETCUEBANNER:
      // The cue banner is cleaned as a single line.
      FCue = LParam ? CleanEditText(reinterpret_cast<const char*>(LParam), false) : String();
      if (FText.Length() == 0) InvalidateRect(FWnd, &FRect, false);
      return 1;
    case EM_GETCUEBANNER:
      if (LParam) *reinterpret_cast<String*>(LParam) = FCue;
      return 1;
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}

}  // namespace

LRESULT EditWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TEditWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
