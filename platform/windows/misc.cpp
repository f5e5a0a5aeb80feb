// Cursors, the caret, the clipboard and the beep.
#include <algorithm>

#include "platform/windows/internal.h"

namespace kalvora {

// A cursor handle is the address of one entry of this kind; Id holds the IDC_ constant that the
// entry was built with.
struct HCURSOR__ {
  int Id;
};

namespace kvwin {
namespace {
// Handles handed out here are addresses of entries in this table, and IsStandardCursor accepts no
// other pointer. A handle is therefore valid exactly when it points into this array.
HCURSOR__ gCursors[] = {{IDC_ARROW}, {IDC_IBEAM}, {IDC_WAIT}, {IDC_CROSS}, {IDC_UPARROW},
                        {IDC_SIZE}, {IDC_ICON}, {IDC_SIZENWSE}, {IDC_SIZENESW}, {IDC_SIZEWE},
                        {IDC_SIZENS}, {IDC_SIZEALL}, {IDC_NO}, {IDC_HAND}, {IDC_APPSTARTING},
                        {IDC_HELP}};

// Compares addresses, not Ids: a pointer to some other HCURSOR__ that has a matching Id is still
// rejected.
bool IsStandardCursor(HCURSOR c) {
  for (auto& k : gCursors)
    if (&k == c) return true;
  return false;
}

// Shown means the caret has a window and no outstanding hides. BlinkOn is tracked separately, so a
// shown caret can still be in its off phase.
bool CaretShown(const TCaret& c) { return c.Hwnd && c.HideCount == 0; }

void RestartBlink();

// BlinkTimer is zeroed first so that the RestartBlink call below passes 0, not the id of the timer
// now firing. Each tick flips the phase, marks the caret's place dirty and arms the next tick, so
// blinking continues only while the caret stays shown.
void BlinkTick() {
  TWindowSystem& s = Sys();
  s.Caret.BlinkTimer = 0;
  if (!CaretShown(s.Caret)) return;
  s.Caret.BlinkOn = !s.Caret.BlinkOn;
  CaretChanged();
  RestartBlink();
}

// The old timer is always killed before a new one may be armed, so at most one blink timer is
// pending. With a blink time of 500, a shown caret gets AddSystemTimer(500, BlinkTick). With
// INFINITE no timer is armed and the caret keeps its current phase.
void RestartBlink() {
  TWindowSystem& s = Sys();
  KillSystemTimer(s.Caret.BlinkTimer);
  s.Caret.BlinkTimer = 0;
  if (CaretShown(s.Caret) && s.CaretBlinkTime != INFINITE) s.Caret.BlinkTimer = AddSystemTimer(s.CaretBlinkTime, BlinkTick);
}

// A visible change of the caret: it shows at once in its on phase, and the old place is
// presented again.
void CaretMoved() {
  TWindowSystem& s = Sys();
  // Forcing the on phase before restarting the timer means a move never leaves the caret invisible
  // until the next tick.
  s.Caret.BlinkOn = true;
  RestartBlink();
  CaretChanged();
}
}  // namespace

// Linear search by Id. An id missing from the table gives nullptr, which LoadCursor reports as
// ERROR_INVALID_PARAMETER.
HCURSOR StandardCursor(int id) {
  for (auto& k : gCursors)
    if (k.Id == id) return &k;
  return nullptr;
}

void ApplyCursor() {
  TWindowSystem& s = Sys();
  // Shape 0 is passed while CursorCount is negative or no cursor is set; otherwise the IDC_ id of
  // the current entry is passed.
  BE().SetCursorShape(s.CursorCount >= 0 && s.Cursor ? s.Cursor->Id : 0);
}

// Reports the caret only in its on phase, and only when its window lies under top, is visible up
// its chain and has Redraw set. For a client at (10,20)-(110,70), a caret at (98,5) sized 4x16
// gives (108,25)-(112,41), clipped to (108,25)-(110,41).
bool CaretRectInTop(TWnd* top, TRect* rect, bool* grey) {
  TWindowSystem& s = Sys();
  const TCaret& c = s.Caret;
  if (!CaretShown(c) || !c.BlinkOn) return false;
  TWnd* w = FromHandle(c.Hwnd);
  if (!w || TopOf(w) != top || !IsVisibleChain(w) || !w->Redraw) return false;
  TRect client = ClientRectInTop(w);
  TRect r = Bounds(client.Left + c.Pos.X, client.Top + c.Pos.Y, c.Width, c.Height).Intersect(client);
  // A caret lying wholly outside the client area, for example at negative coordinates, leaves
  // nothing to draw.
  if (r.IsEmpty()) return false;
  *rect = r;
  *grey = c.Grey;
  return true;
}

// Unlike DestroyCaret, this resets the caret without calling CaretChanged first.
void CaretWindowGone(TWnd* w) {
  TWindowSystem& s = Sys();
  if (s.Caret.Hwnd == w->Handle) {
    KillSystemTimer(s.Caret.BlinkTimer);
    s.Caret = TCaret();
  }
}

// Takes one hide reference for the length of a paint. Only the 0-to-1 step marks the old place
// dirty, so a caret that is already hidden causes no extra present.
void CaretPaintBegin(TWnd* w) {
  TWindowSystem& s = Sys();
  if (s.Caret.Hwnd != w->Handle) return;
  ++s.Caret.HideCount;
  if (s.Caret.HideCount == 1) CaretChanged();
}

// The HideCount==0 guard keeps an unmatched end from underflowing. When the count returns to 0,
// the caret reappears in its on phase with a fresh blink timer.
void CaretPaintEnd(TWnd* w) {
  TWindowSystem& s = Sys();
  if (s.Caret.Hwnd != w->Handle || s.Caret.HideCount == 0) return;
  --s.Caret.HideCount;
  if (s.Caret.HideCount == 0) CaretMoved();
}

}  // namespace kvwin

using namespace kvwin;

// Only cursors from the built-in table are available; any non-null instance is refused with
// ERROR_NOT_SUPPORTED.
HCURSOR LoadCursor(HINSTANCE instance, int id) {
  if (instance) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  HCURSOR c = StandardCursor(id);
  if (!c) SetLastError(ERROR_INVALID_PARAMETER);
  return c;
}

// A handle not from the table leaves the cursor unchanged and returns the current one, not null.
// Setting the same handle again skips ApplyCursor.
HCURSOR SetCursor(HCURSOR cursor) {
  TWindowSystem& s = Sys();
  if (cursor && !IsStandardCursor(cursor)) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return s.Cursor;
  }
  HCURSOR old = s.Cursor;
  if (old == cursor) return old;
  s.Cursor = cursor;
  ApplyCursor();
  return old;
}

HCURSOR GetCursor() { return Sys().Cursor; }

// Returns 0 for null and for handles not from the table.
int CursorId(HCURSOR cursor) { return cursor && IsStandardCursor(cursor) ? cursor->Id : 0; }

// A counter, not a flag: two hides from 0 give -2, and the shape stays 0 until two shows bring the
// count back to 0.
int ShowCursor(bool show) {
  TWindowSystem& s = Sys();
  s.CursorCount += show ? 1 : -1;
  ApplyCursor();
  return s.CursorCount;
}

// Any existing caret is destroyed first, which also repaints its old place. The bitmap pointer is
// only compared with the value 1, which selects a grey caret; CaretRectInTop later passes that
// grey flag on to presenting.
bool CreateCaret(HWND hwnd, void* bitmap, int width, int height) {
  RequireUIThread("CreateCaret");
  TWindowSystem& s = Sys();
  TWnd* w = CheckHandle(hwnd);
  if (!w) return false;
  if (width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  DestroyCaret();
  TCaret& c = s.Caret;
  c.Hwnd = hwnd;
  // Size 0 takes the width of a window border, as a thin text caret.
  c.Width = width ? width : GetSystemMetrics(SM_CXBORDER);
  c.Height = height ? height : GetSystemMetrics(SM_CYBORDER);
  c.Grey = reinterpret_cast<uintptr_t>(bitmap) == 1;
  c.Pos = {0, 0};
  c.HideCount = 1;  // created hidden
  c.BlinkOn = true;
  return true;
}

// Returns false when there is no caret. CaretChanged must run before the reset, because it finds
// the dirty place from the caret's window and position, both of which TCaret() clears.
bool DestroyCaret() {
  RequireUIThread("DestroyCaret");
  TWindowSystem& s = Sys();
  if (!s.Caret.Hwnd) return false;
  // Its place is presented again, now with only the window's own pixels.
  CaretChanged();
  KillSystemTimer(s.Caret.BlinkTimer);
  s.Caret = TCaret();
  return true;
}

// The old place is marked dirty before Pos changes. The new place is marked only through
// CaretMoved when the caret is shown, so a hidden caret just records the position.
bool SetCaretPos(int x, int y) {
  RequireUIThread("SetCaretPos");
  TWindowSystem& s = Sys();
  if (!s.Caret.Hwnd) return false;
  if (s.Caret.Pos == TPoint(x, y)) return true;
  CaretChanged();
  s.Caret.Pos = {x, y};
  if (CaretShown(s.Caret)) CaretMoved();
  return true;
}

bool GetCaretPos(TPoint* point) {
  TWindowSystem& s = Sys();
  if (!s.Caret.Hwnd || !point) return false;
  *point = s.Caret.Pos;
  return true;
}

// A null hwnd means whichever window owns the caret; the hwnd of any other window is refused.
bool ShowCaret(HWND hwnd) {
  RequireUIThread("ShowCaret");
  TWindowSystem& s = Sys();
  TCaret& c = s.Caret;
  if (!c.Hwnd || (hwnd && hwnd != c.Hwnd)) return false;
  // The count never goes below zero: showing a shown caret does nothing.
  if (c.HideCount == 0) return true;
  if (--c.HideCount == 0) CaretMoved();
  return true;
}

// Only the first hide stops the blink timer and repaints. Every later hide just counts, and each
// one needs its own ShowCaret.
bool HideCaret(HWND hwnd) {
  RequireUIThread("HideCaret");
  TWindowSystem& s = Sys();
  TCaret& c = s.Caret;
  if (!c.Hwnd || (hwnd && hwnd != c.Hwnd)) return false;
  ++c.HideCount;
  if (c.HideCount == 1) {
    KillSystemTimer(c.BlinkTimer);
    c.BlinkTimer = 0;
    CaretChanged();
  }
  return true;
}

UINT GetCaretBlinkTime() { return Sys().CaretBlinkTime; }

// Zero is refused. A shown caret restarts in its on phase, so the new period takes effect at once
// rather than after the pending tick.
bool SetCaretBlinkTime(UINT ms) {
  TWindowSystem& s = Sys();
  if (ms == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  s.CaretBlinkTime = ms;
  if (CaretShown(s.Caret)) CaretMoved();
  return true;
}

// Rect is in client coordinates of the caret's window. HideCount reads 0 when there is no caret,
// and Drawn is true only when the caret is shown and in its on phase.
TCaretState GetCaretState() {
  TWindowSystem& s = Sys();
  TCaretState st;
  const TCaret& c = s.Caret;
  st.Window = c.Hwnd;
  st.Rect = Bounds(c.Pos.X, c.Pos.Y, c.Width, c.Height);
  st.HideCount = c.Hwnd ? c.HideCount : 0;
  st.Drawn = CaretShown(c) && c.BlinkOn;
  return st;
}

// ---- clipboard ----------------------------------------------------------------------------
bool SetClipboardText(const String& text) {
  TWindowSystem& s = Sys();
  if (!utf8::IsValid(text)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  s.ClipText = text;
  s.ClipHasText = true;
  s.ClipFiles.clear();
  s.ClipHasFiles = false;
  ++s.ClipSequence;
  BE().SetClipboardText(text);
  return true;
}

bool GetClipboardText(String* text) {
  TWindowSystem& s = Sys();
  if (!text) return false;
  // The host's clipboard wins: another program may have copied since.
  String host;
  // If the host read fails, the cached text stands. If it succeeds with different text, the cache
  // is replaced, the file list dropped and the sequence bumped, so a mere read can change
  // GetClipboardSequenceNumber.
  if (BE().GetClipboardText(&host)) {
    if (!s.ClipHasText || host != s.ClipText) {
      s.ClipText = host;
      s.ClipHasText = true;
      s.ClipHasFiles = false;
      s.ClipFiles.clear();
      ++s.ClipSequence;
    }
  }
  if (!s.ClipHasText) return false;
  *text = s.ClipText;
  return true;
}

// Paths are joined with "\n" and no trailing newline, so {"a","b"} gives "a\nb". An empty list
// still counts as text, with the empty string as its value.
bool SetClipboardFiles(const std::vector<String>& paths) {
  TWindowSystem& s = Sys();
  s.ClipFiles = paths;
  s.ClipHasFiles = true;
  // Programs that read only text get the paths one per line.
  String text;
  for (const String& p : paths) {
    if (!text.empty()) text += "\n";
    text += p;
  }
  s.ClipText = text;
  s.ClipHasText = true;
  ++s.ClipSequence;
  BE().SetClipboardText(text);
  return true;
}

// The file list is kept only while the host text still equals the text written with it. If the
// host read fails, the list is kept.
bool GetClipboardFiles(std::vector<String>* paths) {
  TWindowSystem& s = Sys();
  if (!paths) return false;
  String host;
  if (BE().GetClipboardText(&host) && host != s.ClipText) {
    // Someone else wrote the clipboard since: our file list is gone.
    s.ClipHasFiles = false;
    s.ClipFiles.clear();
  }
  if (!s.ClipHasFiles) return false;
  *paths = s.ClipFiles;
  return true;
}

// Availability is answered by actually reading, so asking can refresh the cache and bump the
// sequence number just as GetClipboardText does. Every other format is reported unavailable.
bool IsClipboardFormatAvailable(UINT format) {
  TWindowSystem& s = Sys();
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT: {
      String t;
      return GetClipboardText(&t);
    }
    case CF_HDROP: {
      std::vector<String> f;
      return GetClipboardFiles(&f);
    }
    default: (void)s; return false;
  }
}

// Clears both kinds, bumps the sequence and writes an empty string through BE().SetClipboardText.
bool EmptyClipboard() {
  TWindowSystem& s = Sys();
  s.ClipText.clear();
  s.ClipFiles.clear();
  s.ClipHasText = s.ClipHasFiles = false;
  ++s.ClipSequence;
  BE().SetClipboardText(String());
  return true;
}

DWORD GetClipboardSequenceNumber() { return Sys().ClipSequence; }

// The beep type argument is ignored.
bool MessageBeep(UINT) {
  BE().Beep();
  return true;
}

}  // namespace kalvora
