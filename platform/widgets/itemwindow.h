#pragma once
// What the native windows of the widgets share (internal to the widgets layer).
//
// TWidgetWindow is the common ground of every native widget window: its handle, its own copy
// of the font, its style and client area. TItemWindow adds what the item windows (list box,
// tree view, list view) do alike: the redraw switch and the focus, the answers to painting,
// font, redraw, enabling and dialog-code messages, scroll-bar codes, the wheel, type-ahead,
// the custom-draw requests around each item, and label editing started by a slow second click.
#include <string_view>

#include "platform/core/geometry.h"
#include "platform/core/strings.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/gditypes.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/penbrush.h"
#include "platform/graphics/objects.h"
#include "platform/widgets/labeledit.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "platform/windows/wintypes.h"

namespace kalvora::kvwgt {

class TWidgetWindow {
public:
  explicit TWidgetWindow(HWND Wnd);
  virtual ~TWidgetWindow();
  TWidgetWindow(const TWidgetWindow&) = delete;
  TWidgetWindow& operator=(const TWidgetWindow&) = delete;

protected:
  DWORD Style() const;
  TRect Client() const;
  // The height of a line of the window's font, and a text's width in it.
  int FontHeight() const;
  int TextWidth(std::string_view Text) const;
  // WM_SETFONT: the window keeps its own copy (the sender may delete its handle).
  void TakeFont(HFONT Font);

  HWND FWnd;
  HFONT FFont;
};

// Lines per notch of the wheel (the system's setting, at least one).
int WheelLines();

// Where a scroll bar code (SB_LINEUP ... SB_THUMBTRACK) moves a position: by Line, by Page, to
// 0 or Max, or to the bar's tracking position. False for codes that do not move it.
bool ScrollCodeTarget(HWND Wnd, int Bar, WORD Code, int Line, int Page, int Max, int& Pos);

// Type-ahead: characters typed within a second of each other search on from the first.
struct TTypeAhead {
  String Search;
  DWORD Tick = 0;
  // Adds a character; true when it starts a new search.
  bool Add(char32_t C);
};

class TItemWindow : public TWidgetWindow {
public:
  explicit TItemWindow(HWND Wnd);

protected:
  // The messages every item window answers alike (painting, the font, redraw, enabling, the
  // focus, dialog codes, the edit timer); false for any other.
  bool HandleCommon(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result);
  virtual void Paint(HDC DC) = 0;
  virtual void UpdateScrollBars() = 0;
  // After WM_SETFONT took the new font (Repaint: its lParam).
  virtual void FontChanged(bool Repaint) { (void)Repaint; }
  // After the focus came or went (FFocused): the default repaints and tells the parent with
  // NM_SETFOCUS or NM_KILLFOCUS.
  virtual void FocusChanged();
  void Redraw(bool Erase = true) {
    if (FRedraw) InvalidateRect(FWnd, nullptr, Erase);
  }
  // The colours set with the window's messages (TVM_SETBKCOLOR, LVM_SETTEXTCOLOR, ...), or the
  // window colours while none is set.
  COLORREF GroundColor() const { return FBack != CLR_NONE ? FBack : GetSysColor(COLOR_WINDOW); }
  COLORREF InkColor() const { return FTextColor != CLR_NONE ? FTextColor : GetSysColor(COLOR_WINDOWTEXT); }
  // Starts painting the client area: the context saved (the state to restore is returned),
  // the window's font in it and the ground filled.
  int BeginItemPaint(HDC DC);

  // One item's custom drawing around its default painting: with AskEach the parent is asked
  // before (it may change Text, Back and the font, or skip the default) and, when it wants,
  // after. Ask(Stage, Text, Back) sends the request; Default paints the item with the answer.
  // False when the window went or Changed says the items changed meanwhile (a paint stops).
  template <class A, class C, class D>
  bool DrawItemAsked(HDC DC, bool AskEach, COLORREF Text, COLORREF Back, A&& Ask, C&& Changed, D&& Default);

  // Label editing. A slow second click on the selected label calls EditLater; EditNow comes
  // after the double-click time unless a double click called CancelEditLater.
  void EditLater(intptr_t Item);
  void CancelEditLater();
  virtual void EditNow(intptr_t Item) { (void)Item; }
  virtual void EndEdit(bool Cancel) { (void)Cancel; }

  bool FFocused = false;
  bool FRedraw = true;
  bool FUpdatingBars = false;
  TLabelEditor FEditor;
  TTypeAhead FTypeAhead;
  COLORREF FBack = CLR_NONE, FTextColor = CLR_NONE;

private:
  intptr_t FPendingEdit = -1;
};

template <class A, class C, class D>
bool TItemWindow::DrawItemAsked(HDC DC, bool AskEach, COLORREF Text, COLORREF Back, A&& Ask, C&& Changed, D&& Default) {
  LRESULT answer = CDRF_DODEFAULT;
  if (AskEach) {
    int saved = SaveDC(DC);
    answer = Ask(static_cast<DWORD>(CDDS_ITEMPREPAINT), &Text, &Back);
    if (!IsWindow(FWnd)) return false;
    // The font the handler chose stays for the item; the rest of the context comes back.
    HGDIOBJ font = GetCurrentObject(DC, OBJ_FONT);
    RestoreDC(DC, saved);
    if (Changed()) return false;
    if ((answer & CDRF_NEWFONT) && GetObjectType(font)) SelectObject(DC, font);
  }
  if (!(answer & CDRF_SKIPDEFAULT)) Default(Text, Back, answer);
  if (!IsWindow(FWnd)) return false;
  if (answer & CDRF_NOTIFYPOSTPAINT) {
    Ask(static_cast<DWORD>(CDDS_ITEMPOSTPAINT), nullptr, nullptr);
    if (!IsWindow(FWnd)) return false;
  }
  return true;
}

// Fills a custom-draw request of any of the item windows (NMTVCUSTOMDRAW, NMLVCUSTOMDRAW) and
// sends it; the colours come back through Text and Back.
template <class N>
LRESULT SendCustomDraw(HWND Wnd, N& Cd, DWORD Stage, HDC DC, const TRect& R, ULONG_PTR ItemId, UINT State, LPARAM Param,
                       COLORREF* Text, COLORREF* Back) {
  Cd.nmcd.dwDrawStage = Stage;
  Cd.nmcd.hdc = DC;
  Cd.nmcd.rc = R;
  Cd.nmcd.dwItemSpec = ItemId;
  Cd.nmcd.uItemState = State;
  Cd.nmcd.lItemlParam = Param;
  Cd.clrText = Text ? *Text : 0;
  Cd.clrTextBk = Back ? *Back : 0;
  LRESULT r = NotifyParent(Wnd, NM_CUSTOMDRAW, &Cd.nmcd.hdr);
  if (Text) *Text = Cd.clrText;
  if (Back) *Back = Cd.clrTextBk;
  return r;
}

}  // namespace kalvora::kvwgt
