/*
 * Gives the combo box family its look under a custom style: it paints the border, the drop button
 * and the face item, and answers the colour messages for the children. WndProc follows the
 * children through their parent notifications. It records the edit and subclasses the drop-down
 * list through a thunk that routes the list's messages to ListProc. ListProc replaces the list's
 * frame and vertical scroll bar with styled drawing and runs the bar's mouse handling itself. That
 * handling covers arrows, paging and thumb dragging, with a window timer for auto-repeat. The
 * mouse handlers share the part states, the held flags, FMovePos and the timer code, and
 * ListBarGeometry recomputes the bar's rectangles from the live list each time it is asked. The Ex
 * hook adds drop tracking, a face with the item's image and caption, and item drawing for the
 * list.
 */
#include "kv/kvControls/kvComboBoxHooks.h"

#include "kv/kvControls/kvComboBoxes.h"

#include <algorithm>
#include <cmath>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvComboBoxStyleHook) {}
KV_IMPLEMENT_CLASS(TkvComboBoxExStyleHook) {}

// TkvColorBox shares the plain combo hook; both Ex classes get the Ex hook.
void RegisterComboBoxStyleHooks() {
  TCustomStyleEngine::RegisterStyleHook<TkvComboBox, TkvComboBoxStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvColorBox, TkvComboBoxStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvCustomComboBoxEx, TkvComboBoxExStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvComboBoxEx, TkvComboBoxExStyleHook>();
}

namespace {

// Rounds to nearest, halves to even.
int RoundEven(double V) { return static_cast<int>(std::nearbyint(V)); }

// The window's size with its origin at 0,0, the coordinates a window DC paints in.
TRect OuterRect(HWND Wnd) {
  TRect r;
  GetWindowRect(Wnd, &r);
  return TRect(0, 0, r.Width(), r.Height());
}

// A brush is made for each fill and deleted right after.
void FillWith(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, R, b);
  DeleteObject(b);
}

// Only these notifications can change which item the face shows or whether the list is open;
// WndProc lets the other command codes pass.
bool IsComboCommand(WORD Code) {
  return Code == CBN_SELCHANGE || Code == CBN_DROPDOWN || Code == CBN_CLOSEUP || Code == CBN_SELENDOK ||
         Code == CBN_SELENDCANCEL;
}
}  // namespace

// ---- TkvComboBoxStyleHook: the control ------------------------------------------------------------

TkvComboBoxStyleHook::TkvComboBoxStyleHook(TObject* AControl) : TMouseTrackControlStyleHook(AControl) {
  // The thunk carries this hook into ListProc. The destructor frees it only after the list has
  // been given its own procedure back.
  FListBoxInstance = MakeObjectInstance([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return ListProc(w, m, wp, lp); });
  UpdateColors();
}

TkvComboBoxStyleHook::~TkvComboBoxStyleHook() {
  // The order matters here: the timer is killed while the list handle is still known, the list
  // gets its procedure back, and only then is the thunk freed.
  StopListTimer();
  UnhookList();
  FreeObjectInstance(FListBoxInstance);
}

void TkvComboBoxStyleHook::UpdateColors() {
  TakeStyleColors(scComboBox, scComboBoxDisabled, sfComboBoxItemNormal, sfComboBoxItemDisabled);
}

TComboBoxStyle TkvComboBoxStyleHook::ComboStyle() const {
  if (auto* combo = dynamic_cast<TCustomComboBox*>(Control())) return combo->Style();
  // Without a TCustomComboBox the style is read from the window bits. The owner-draw flags are
  // tested first because they combine with the two low bits that hold the combo type, and a
  // missing handle gives 0, which is read as csSimple.
  DWORD s = Handle() ? static_cast<DWORD>(GetWindowLongPtr(Handle(), GWL_STYLE)) : 0;
  if (s & CBS_OWNERDRAWVARIABLE) return csOwnerDrawVariable;
  if (s & CBS_OWNERDRAWFIXED) return csOwnerDrawFixed;
  if ((s & 3u) == CBS_DROPDOWNLIST) return csDropDownList;
  if ((s & 3u) == CBS_DROPDOWN) return csDropDown;
  return csSimple;
}

// The button is one scroll-bar width minus one wide, inside a client shrunk by 2. For a client 120
// wide and a metric of 17 the client becomes 2..118 and the button 102..118. The min and max keep
// it inside a narrow client.
TRect TkvComboBoxStyleHook::ButtonRect() const {
  TRect c;
  GetClientRect(Handle(), &c);
  c.Inflate(-2, -2);
  int w = GetSystemMetrics(SM_CXVSCROLL) - 1;
  if (Control()->UseRightToLeftAlignment()) c.Right = std::min(c.Right, c.Left + w);
  else c.Left = std::max(c.Left, c.Right - w);
  return c;
}

// The text area is the client shrunk by 3 and ends one pixel before the button: 3..101 for the
// 120-pixel example.
TRect TkvComboBoxStyleHook::TextRect() const {
  TRect c;
  GetClientRect(Handle(), &c);
  c.Inflate(-3, -3);
  TRect b = ButtonRect();
  if (Control()->UseRightToLeftAlignment()) c.Left = b.Right + 1;
  else c.Right = b.Left - 1;
  return c;
}

void TkvComboBoxStyleHook::MouseEnter() {
  if (Handle()) InvalidateRect(Handle(), nullptr, false);
}

void TkvComboBoxStyleHook::MouseLeave() {
  if (!Handle()) return;
  // While the list is open FMouseOnButton is kept; otherwise it is cleared so the button repaints
  // without the hot look.
  if (!SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0)) FMouseOnButton = false;
  InvalidateRect(Handle(), nullptr, false);
}

void TkvComboBoxStyleHook::PaintBorder(HDC DC) {
  TWinControl* c = Control();
  // Nothing is drawn by the hook unless a custom style is active.
  if (!TStyleManager::IsCustomStyleActive()) return;
  TCustomStyleServices& s = StyleServices();
  TRect client;
  GetClientRect(Handle(), &client);
  const TComboBoxStyle style = ComboStyle();
  const bool dropped = SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
  // The border tries disabled, focused, hot and normal in that order. The button tries disabled,
  // pressed while the list is open, hot over the button, then normal.
  TThemedComboBox border = !c->Enabled() ? tcBorderDisabled : Focused() ? tcBorderFocused : MouseInControl() ? tcBorderHot : tcBorderNormal;
  TThemedComboBox button = !c->Enabled() ? tcDropDownButtonDisabled
                           : dropped     ? tcDropDownButtonPressed
                           : FMouseOnButton ? tcDropDownButtonHot
                                            : tcDropDownButtonNormal;
  // What the control draws over stays out of the clip: the face's item, or the edit.
  if (HWND edit = FEditHandle) {
    // The edit's screen rectangle is moved into the combo's client coordinates by subtracting the
    // client origin, so the border drawing leaves the edit untouched.
    TRect er;
    GetWindowRect(edit, &er);
    TPoint o = TPoint(0, 0);
    ClientToScreen(Handle(), &o);
    er.Offset(-o.X, -o.Y);
    ExcludeClipRect(DC, er.Left, er.Top, er.Right, er.Bottom);
  } else if (SendMessage(Handle(), CB_GETCURSEL, 0, 0) >= 0) {
    TRect t = client.Inflated(-3, -3);
    TRect b = ButtonRect();
    if (c->UseRightToLeftAlignment()) t.Left = b.Right + 2;
    else t.Right = b.Left - 2;
    ExcludeClipRect(DC, t.Left, t.Top, t.Right, t.Bottom);
  }
  s.DrawElement(DC, s.GetElementDetails(border), client);
  // In the simple style, the band between the list's bottom and the control's client bottom is
  // filled with the button face colour. With a height of 100 and a list ending 10 pixels above the
  // control's bottom, rows 90..100 are filled. A list reaching the bottom or beyond gives an empty
  // rectangle.
  if (style == csSimple && FListHandle) {
    TRect list, own;
    GetWindowRect(FListHandle, &list);
    GetWindowRect(Handle(), &own);
    int h = client.Height();
    FillWith(DC, TRect(0, h + (list.Bottom - own.Bottom), client.Width(), h), s.GetSystemColor(clBtnFace));
  }
  // When the client is not styled and there is no edit, the inner area takes the control's own
  // colour.
  if (!c->StyleElements().Contains(seClient) && !FEditHandle) FillWith(DC, client.Inflated(-3, -3), c->Color());
  if (style != csSimple) s.DrawElement(DC, s.GetElementDetails(button), ButtonRect());
}

// The face item is drawn by the control itself: a WM_DRAWITEM marked as the edit part, selected
// and focused when the control has the focus, is sent to the combo's own window.
void TkvComboBoxStyleHook::DrawItem(HDC DC, const TRect& Rect, int Index, bool Focused) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(Handle()));
  dis.itemID = static_cast<UINT>(Index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ODS_COMBOBOXEDIT | (Focused ? ODS_SELECTED | ODS_FOCUS : 0u);
  dis.hwndItem = Handle();
  dis.hDC = DC;
  dis.rcItem = Rect;
  SendMessage(Handle(), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void TkvComboBoxStyleHook::Paint(HDC DC) {
  // The border runs between SaveDC and RestoreDC, so its clip exclusions do not limit the item
  // drawn next.
  int saved = SaveDC(DC);
  PaintBorder(DC);
  RestoreDC(DC, saved);
  // The simple style and a combo with an edit show their text themselves.
  if (ComboStyle() == csSimple || FEditHandle) return;
  TRect t = TextRect();
  const bool dropped = SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
  // While the list is open, the face shows FTempItemIndex, the selection recorded at the last
  // SELCHANGE or DROPDOWN, not the current selection.
  int index = dropped ? FTempItemIndex : static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
  HWND h = Handle();
  saved = SaveDC(DC);
  IntersectClipRect(DC, t.Left, t.Top, t.Right, t.Bottom);
  DrawItem(DC, t, index, Focused());
  // The item's drawing runs the control's handlers, which may destroy the window; the DC is
  // restored only when the window still exists.
  if (IsWindow(h)) RestoreDC(DC, saved);
}

void TkvComboBoxStyleHook::TakeChildren() {
  // Only for a window whose list was made before the hook saw it announced.
  if (!Handle() || FListHandle) return;
  COMBOBOXINFO info;
  if (!SendMessage(Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return;
  if (!FListHandle && info.hwndList) HookList(info.hwndList);
  if (!FEditHandle) FEditHandle = info.hwndItem;
}

void TkvComboBoxStyleHook::WndProc(TStyleHookMessage& Message) {
  // The children are followed whatever the style, so the list is ours as soon as it exists.
  switch (Message.Msg) {
    // For create and destroy, the low word of WParam names the event and LParam is the child.
    // Class names are compared without case, and only the first list and the first edit are taken.
    case WM_PARENTNOTIFY: {
      auto child = reinterpret_cast<HWND>(Message.LParam);
      if (!child) break;
      if (LOWORD(Message.WParam) == WM_CREATE) {
        String cls = GetClassName(child);
        if (SameText(cls, WC_COMBOLBOX)) {
          if (!FListHandle) HookList(child);
        } else if (!FEditHandle && SameText(cls, WC_EDIT)) {
          FEditHandle = child;
        }
      } else if (LOWORD(Message.WParam) == WM_DESTROY) {
        if (child == FListHandle) UnhookList();
        if (child == FEditHandle) FEditHandle = nullptr;
      }
      break;
    }
    // The hook drops the list and the edit before the combo's window is gone, so no later message
    // reaches a stale handle.
    case WM_NCDESTROY:
      StopListTimer();
      UnhookList();
      FEditHandle = nullptr;
      break;
    case CM_STYLECHANGED:
      // The list's frame and bar follow the style: its frame is measured again.
      if (FListHandle && IsWindow(FListHandle))
        SetWindowPos(FListHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    default: break;
  }
  // The child tracking above runs whatever the style. The styled handling below runs only when the
  // inherited procedure left the message unhandled, the style is active and a handle exists.
  inherited::WndProc(Message);
  if (Handled() || !StyleActive() || !Handle()) return;
  switch (Message.Msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    // The brush is the control's colour, or the style's combo colour (the disabled edit colour
    // when disabled) when the client is styled. The returned handle of the hook's brush paints the
    // child's background.
    case CN_CTLCOLORSTATIC: {
      TWinControl* c = Control();
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      TColor brush = c->Color();
      if (c->StyleElements().Contains(seClient)) brush = StyleServices().GetStyleColor(c->Enabled() ? scComboBox : scEditDisabled);
      Brush()->SetColor(brush);
      SetTextColor(dc, ColorToRGB(FontColor()));
      SetBkColor(dc, ColorToRGB(brush));
      Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
      SetHandled(true);
      return;
    }
    case WM_SETFOCUS:
    // A focus change only repaints, since the border reads Focused() when it is drawn.
    case WM_KILLFOCUS: InvalidateRect(Handle(), nullptr, false); return;
    case WM_MOUSEMOVE: {
      // The default procedure runs first and may destroy the window. After it, only a change of
      // FMouseOnButton invalidates the button's rectangle.
      CallDefaultProc(Message);
      if (!Handle()) return;
      bool on = ButtonRect().Contains(LParamToPoint(Message.LParam));
      if (on != FMouseOnButton) {
        FMouseOnButton = on;
        TRect b = ButtonRect();
        InvalidateRect(Handle(), &b, false);
      }
      SetHandled(true);
      return;
    }
    case WM_COMMAND:
    case CN_COMMAND: {
      WORD code = HIWORD(Message.WParam);
      // A recorded selection is what Paint shows while the list is open. Every combo command also
      // ends list auto-repeat, clears the button's hot look and repaints.
      if (!IsComboCommand(code)) return;
      if (code == CBN_SELCHANGE || code == CBN_DROPDOWN) FTempItemIndex = static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
      StopListTimer();
      FMouseOnButton = false;
      InvalidateRect(Handle(), nullptr, false);
      return;
    }
    case WM_ERASEBKGND:
      // Erasing is suppressed because Paint covers the whole client; an erase first would flicker.
      Message.Result = 1;
      SetHandled(true);
      return;
    case WM_PAINT: {
      // TakeChildren catches a list made before the hook saw it announced. A non-zero WParam is a
      // DC handed in by the caller; otherwise BeginPaint and EndPaint pair, and EndPaint runs only
      // if the window survived the paint.
      TakeChildren();
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      PAINTSTRUCT ps;
      HWND h = Handle();
      if (!dc) dc = BeginPaint(h, &ps);
      if (dc) Paint(dc);
      if (!Message.WParam && IsWindow(h)) EndPaint(h, &ps);
      SetHandled(true);
      return;
    }
    default: return;
  }
}

// ---- the drop-down list -------------------------------------------------------------------------

void TkvComboBoxStyleHook::HookList(HWND List) {
  // A different list already hooked is unhooked first. The list's own procedure is saved for
  // CallListProc and for restoring.
  if (!List || !IsWindow(List)) return;
  if (FListHandle && FListHandle != List) UnhookList();
  FListHandle = List;
  FDefListBoxProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(List, GWL_WNDPROC));
  // With the thunk in place, the frame change that follows makes the list send WM_NCCALCSIZE,
  // which ListProc answers through CalcListClient.
  SetWindowLongPtr(List, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FListBoxInstance));
  // Its frame is ours from now on.
  SetWindowPos(List, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TkvComboBoxStyleHook::UnhookList() {
  HWND list = FListHandle;
  if (list && IsWindow(list)) {
    StopListTimer();
    // Only a list that still runs our procedure gets its own back.
    if (GetWindowLongPtr(list, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(FListBoxInstance))
      SetWindowLongPtr(list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FDefListBoxProc));
  }
  // Every bar state is reset, so a list hooked later starts with normal parts and nothing held.
  FListHandle = nullptr;
  FDefListBoxProc = nullptr;
  FListBoxTimerCode = 0;
  FDownInScrollArea = FListBoxUpBtnDown = FListBoxDownBtnDown = FListBoxTrackUpDown = FListBoxTrackDownDown = false;
  FVSliderState = tsThumbBtnVertNormal;
  FVUpState = tsArrowBtnUpNormal;
  FVDownState = tsArrowBtnDownNormal;
}

// The call needs FDefListBoxProc; ListProc only gets here after checking it.
LRESULT TkvComboBoxStyleHook::CallListProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return CallWindowProc(FDefListBoxProc, FListHandle, Msg, WParam, LParam);
}

bool TkvComboBoxStyleHook::ListActive() const { return FListHandle && StyleActive(); }

bool TkvComboBoxStyleHook::HasVScroll() const {
  return FListHandle && (GetWindowLongPtr(FListHandle, GWL_STYLE) & WS_VSCROLL);
}

int TkvComboBoxStyleHook::ListTop() const { return static_cast<int>(SendMessage(FListHandle, LB_GETTOPINDEX, 0, 0)); }

int TkvComboBoxStyleHook::ListCount() const { return static_cast<int>(SendMessage(FListHandle, LB_GETCOUNT, 0, 0)); }

// The count of whole items the client shows: a client 100 high with 16-pixel items gives 6. An
// item height of zero or less gives 0.
int TkvComboBoxStyleHook::PageItems() const {
  TRect c;
  GetClientRect(FListHandle, &c);
  int ih = static_cast<int>(SendMessage(FListHandle, LB_GETITEMHEIGHT, 0, 0));
  return ih > 0 ? c.Height() / ih : 0;
}

// The bar's rectangles are in coordinates of the list's outer window rectangle, frame included, so
// client points from mouse messages are moved there.
TPoint TkvComboBoxStyleHook::ListWindowPoint(TPoint ClientPoint) const {
  TRect outer;
  GetWindowRect(FListHandle, &outer);
  TPoint p = ClientPoint;
  ClientToScreen(FListHandle, &p);
  // The bar's geometry is in the outer rectangle's coordinates (mirrored itself right to left).
  return TPoint(p.X - outer.Left, p.Y - outer.Top);
}

// Everything is recomputed from the live list on each call. The call also stores FInvsibleCount
// and FSliderSize, which thumb dragging reads afterwards.
TkvComboBoxStyleHook::TListBarGeometry TkvComboBoxStyleHook::ListBarGeometry() {
  TListBarGeometry g;
  if (!FListHandle) return g;
  const bool rtl = Control()->UseRightToLeftAlignment();
  const TRect outer = OuterRect(FListHandle);
  if (HasVScroll()) {
    g.ScrollArea = outer;
    // ScrollArea is the hit area for presses on the bar: a full-height strip at the trailing edge,
    // one scroll-bar height wide (plus one in left-to-right). It stays empty without a vertical
    // bar.
    if (rtl) g.ScrollArea.Right = g.ScrollArea.Left + GetSystemMetrics(SM_CYVSCROLL);
    else g.ScrollArea.Left = g.ScrollArea.Right - (GetSystemMetrics(SM_CYVSCROLL) + 1);
  }
  // For an outer rectangle of 150 by 200 and a metric of 17, s becomes 1..149 by 1..199, then
  // 2..150 by 2..200, then 133..150 wide. Since 200 > 30 it ends at 132..149 by 1..199.
  TRect s = outer.Inflated(-1, -1);
  s.Offset(1, 1);
  if (rtl) s.Right = s.Left + GetSystemMetrics(SM_CXVSCROLL);
  else s.Left = s.Right - GetSystemMetrics(SM_CXVSCROLL);
  if (outer.Height() > 30) s.Offset(-1, -1);
  g.ScrollRect = s;
  // Each arrow is one thumb height tall, at the top and the bottom of the bar. A bar of zero width
  // leaves both arrows empty, and the track lies between them.
  if (s.Width() > 0) {
    const int a = GetSystemMetrics(SM_CYVTHUMB);
    g.UpArrow = TRect(s.Left, s.Top, s.Right, s.Top + a);
    g.DownArrow = TRect(s.Left, s.Bottom - a, s.Right, s.Bottom);
  }
  g.Track = TRect(s.Left, g.UpArrow.Bottom, s.Right, g.DownArrow.Top);
  // The thumb: where the top index lies in the items, as long as the share of the items that
  // shows, never shorter than kvComboListMinThumb. Sums over the items are computed in closed
  // form from the height of the first item, so a list of a million items costs the same.
  TRect thumb = g.Track;
  int L = thumb.Height();
  const int N = ListCount();
  const int T = std::clamp(ListTop(), 0, std::max(0, N - 1));
  // The product is taken in 64 bits. Only a positive item count and track length position a thumb;
  // otherwise the thumb stays the whole track.
  if (static_cast<int64_t>(N) * L > 0) {
    // The top sits T/N of the way down the track: with N 100, T 20 and L 160 it is 32 pixels below
    // the up arrow.
    thumb.Top += RoundEven(static_cast<double>(T) / N * L);
    const int H = outer.Height();
    const int IH = std::max(1, static_cast<int>(SendMessage(FListHandle, LB_GETITEMHEIGHT, 0, 0)));
    // The thumb is V/S of the track, S being the items' total height plus one and V the height of
    // the items shown from T on. With IH 16 and H 200 in a drop-down list, the threshold is 198,
    // wanted is 13, V is 208 and S is 1601. The thumb for L 160 is then 21 pixels, and
    // FInvsibleCount is 100 - 12 = 88.
    const double S = 1.0 + static_cast<double>(N) * IH;
    const int firstOver = std::max(0, (H - 1) / IH);  // the first i with 1 + (i + 1) * IH > H
    // FInvsibleCount, the items beyond the first window's height, is what a thumb drag maps its
    // travel onto.
    FInvsibleCount = firstOver < N ? N - firstOver : 0;
    const int threshold = ComboStyle() == csSimple ? H - 4 : H - 2;
    const int wanted = threshold <= IH ? 1 : (threshold + IH - 1) / IH;  // items until V >= threshold
    const int taken = std::min(wanted, N - T);
    const double V = static_cast<double>(taken) * IH;
    // reachedLast: the items counted from T include the last item.
    const bool reachedLast = T + taken - 1 >= N - 1;
    thumb.Bottom = thumb.Top + RoundEven(V / S * L);
    // A thumb shorter than kvComboListMinThumb makes the track it is placed along shorter by the
    // missing pixels plus one. The top is placed again along it, and the thumb gets exactly
    // kvComboListMinThumb pixels.
    if (thumb.Height() < kvComboListMinThumb) {
      L += thumb.Height() - (kvComboListMinThumb + 1);
      thumb.Top = g.UpArrow.Bottom + RoundEven(static_cast<double>(T) / N * L);
      thumb.Bottom = thumb.Top + kvComboListMinThumb;
    }
    // When the last item is shown, the thumb keeps its length and is moved flush against the down
    // arrow, so rounding cannot leave a gap or an overlap at the end.
    if (reachedLast && thumb.Bottom != g.DownArrow.Top) {
      int h = thumb.Height();
      thumb.Bottom = g.DownArrow.Top;
      thumb.Top = thumb.Bottom - h;
    }
  }
  g.Thumb = thumb;
  FSliderSize = thumb.Height();
  // The track above and below the thumb are the paging areas; both stay empty when the thumb is
  // empty.
  if (thumb.Height() > 0) {
    g.TrackAbove = TRect(g.Track.Left, g.Track.Top, g.Track.Right, thumb.Top);
    g.TrackBelow = TRect(g.Track.Left, thumb.Bottom, g.Track.Right, g.Track.Bottom);
  }
  return g;
}

// With a rectangle of 0..150 by 0..200 in left-to-right reading and a scroll-bar width of 17, the
// client becomes 1..132 by 1..199. The final clamps keep a tiny rectangle from inverting.
void TkvComboBoxStyleHook::CalcListClient(TRect& Rect) {
  // One pixel of frame on every side; the trailing side also gives the scroll bar its room.
  const bool rtl = Control()->UseRightToLeftAlignment();
  const int trailing = HasVScroll() ? GetSystemMetrics(SM_CXVSCROLL) + 1 : 1;
  Rect.Top += 1;
  Rect.Bottom -= 1;
  if (rtl) {
    Rect.Right -= 1;
    Rect.Left += trailing;
  } else {
    Rect.Left += 1;
    Rect.Right -= trailing;
  }
  if (Rect.Right < Rect.Left) Rect.Right = Rect.Left;
  if (Rect.Bottom < Rect.Top) Rect.Bottom = Rect.Top;
}

// The bar is drawn in the outer rectangle's coordinates: the track across the whole ScrollRect,
// then the thumb and the arrows over it in their current part states.
void TkvComboBoxStyleHook::PaintListScrollBar(HDC DC) {
  if (!HasVScroll() || !TStyleManager::IsCustomStyleActive()) return;
  TListBarGeometry g = ListBarGeometry();
  if (g.ScrollRect.Width() <= 0) return;
  TCustomStyleServices& s = StyleServices();
  if (g.ScrollRect.Height() > 0) s.DrawElement(DC, s.GetElementDetails(tsUpperTrackVertNormal), g.ScrollRect);
  if (g.Thumb.Height() > 0) s.DrawElement(DC, s.GetElementDetails(FVSliderState), g.Thumb);
  s.DrawElement(DC, s.GetElementDetails(FVUpState), g.UpArrow);
  s.DrawElement(DC, s.GetElementDetails(FVDownState), g.DownArrow);
}

// With the client clipped out, the fill over the whole outer rectangle colours only the frame ring
// and the bar's strip, and the bar is drawn over the strip afterwards. For WM_PRINT the excluded
// area is the outer rectangle shrunk by 2 instead.
void TkvComboBoxStyleHook::PaintListFrame(HDC DC, bool PrintOffset) {
  TRect outer = OuterRect(FListHandle);
  if (outer.Width() < 5000 && outer.Height() < 5000) {
    int saved = SaveDC(DC);
    TRect client(0, 0, outer.Width(), outer.Height());
    CalcListClient(client);
    if (PrintOffset) client = outer.Inflated(-2, -2);
    ExcludeClipRect(DC, client.Left, client.Top, client.Right, client.Bottom);
    FillWith(DC, outer, StyleServices().GetSystemColor(clWindowFrame));
    RestoreDC(DC, saved);
  }
  PaintListScrollBar(DC);
}

// Only the bar is repainted, through the list's window DC, leaving the items alone.
void TkvComboBoxStyleHook::RedrawListScrollBar() {
  if (!FListHandle || !StyleActive()) return;
  HDC dc = GetWindowDC(FListHandle);
  if (!dc) return;
  PaintListScrollBar(dc);
  ReleaseDC(FListHandle, dc);
}

// Redraw is switched off while the top index changes, then the list is invalidated once and the
// bar redrawn. A negative top becomes 0.
void TkvComboBoxStyleHook::SetListTop(int Top) {
  HWND list = FListHandle;
  SendMessage(list, WM_SETREDRAW, 0, 0);
  SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, Top)), 0);
  SendMessage(list, WM_SETREDRAW, 1, 0);
  RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  RedrawListScrollBar();
}

// The result tells whether any part changed, so callers redraw only then.
bool TkvComboBoxStyleHook::ResetParts() {
  bool changed = FVSliderState != tsThumbBtnVertNormal || FVUpState != tsArrowBtnUpNormal || FVDownState != tsArrowBtnDownNormal;
  FVSliderState = tsThumbBtnVertNormal;
  FVUpState = tsArrowBtnUpNormal;
  FVDownState = tsArrowBtnDownNormal;
  return changed;
}

// Codes 1 to 4 (up arrow, down arrow, page up, page down) wait the first delay. A press on the up
// arrow starts code 1, and its first tick switches to code 5, which then steps every
// kvComboListRepeatMs.
void TkvComboBoxStyleHook::StartListTimer(int Code) {
  StopListTimer();
  if (!FListHandle) return;
  FListBoxTimerCode = Code;
  SetTimer(FListHandle, kvComboListTimerId, Code <= 4 ? kvComboListFirstDelayMs : kvComboListRepeatMs, nullptr);
}

// A code of -1 marks that no timer runs; a timer is killed only while a positive code is active.
void TkvComboBoxStyleHook::StopListTimer() {
  if (FListBoxTimerCode > 0 && FListHandle && IsWindow(FListHandle)) KillTimer(FListHandle, kvComboListTimerId);
  FListBoxTimerCode = -1;
}

// The press itself already scrolled in ListButtonDown, so the first tick only switches to the
// repeating code.
void TkvComboBoxStyleHook::ListTimer() {
  const int code = FListBoxTimerCode;
  if (code >= 1 && code <= 4) {
    StartListTimer(code + 4);
    return;
  }
  // A page is at least one item, so paging always makes progress.
  const int step = std::max(1, PageItems() - 1);
  // With 6 whole items showing, a page moves the top by 5.
  switch (code) {
    case 5: SetListTop(ListTop() - 1); break;
    case 6: SetListTop(ListTop() + 1); break;
    case 7: {
      TRect thumb = ListBarGeometry().Thumb;
      // Page-up repeats until the thumb reaches the pointer: it stops once FMovePos lies on the
      // thumb or below the thumb's bottom.
      if (thumb.Contains(FMovePos) || thumb.Bottom <= FMovePos.Y) StopListTimer();
      else SetListTop(ListTop() - step);
      break;
    }
    case 8: {
      TRect thumb = ListBarGeometry().Thumb;
      // Page-down stops once FMovePos lies on the thumb or above its top.
      if (thumb.Contains(FMovePos) || thumb.Top > FMovePos.Y) StopListTimer();
      else SetListTop(ListTop() + step);
      break;
    }
    default: StopListTimer(); break;
  }
}

// The first part containing the press wins, in the order track above, track below, thumb, down
// arrow, up arrow. A track or arrow press scrolls once at once and starts its timer. A thumb press
// records where in the thumb it landed, for the drag.
void TkvComboBoxStyleHook::ListButtonDown(TPoint P) {
  FDownPos = P;
  TListBarGeometry g = ListBarGeometry();
  const int step = std::max(1, PageItems() - 1);
  if (g.TrackAbove.Contains(P)) {
    FListBoxTrackUpDown = true;
    SetListTop(ListTop() - step);
    StartListTimer(3);
  } else if (g.TrackBelow.Contains(P)) {
    FListBoxTrackDownDown = true;
    SetListTop(ListTop() + step);
    StartListTimer(4);
  } else if (g.Thumb.Contains(P)) {
    FVSliderState = tsThumbBtnVertPressed;
    FDownSliderPos = FDownPos.Y - g.Thumb.Top;
    RedrawListScrollBar();
  } else if (g.DownArrow.Contains(P)) {
    FListBoxDownBtnDown = true;
    FVDownState = tsArrowBtnDownPressed;
    SetListTop(ListTop() + 1);
    StartListTimer(2);
  } else if (g.UpArrow.Contains(P)) {
    FListBoxUpBtnDown = true;
    FVUpState = tsArrowBtnUpPressed;
    SetListTop(ListTop() - 1);
    StartListTimer(1);
  }
  if (FListHandle) FOldIdx = ListTop();
}

void TkvComboBoxStyleHook::ListMouseMove(TPoint P) {
  FMovePos = P;
  TListBarGeometry g = ListBarGeometry();
  // The drag maps the thumb's travel onto the hidden items. With 120 pixels of free travel and
  // FInvsibleCount 88, a thumb top 60 pixels below the up arrow gives top 44. The result is
  // clamped to the items, and the list scrolls only on a change.
  if (FVSliderState == tsThumbBtnVertPressed) {
    const int free = g.ScrollRect.Height() - g.UpArrow.Height() - g.DownArrow.Height() - g.Thumb.Height();
    if (free > 0) {
      int top = RoundEven(static_cast<double>(FMovePos.Y - FDownSliderPos - g.UpArrow.Bottom) / free * FInvsibleCount);
      top = std::clamp(top, 0, std::max(0, ListCount() - 1));
      if (top != ListTop()) SetListTop(top);
    }
    return;
  }
  // While an arrow is held, leaving it pauses the repeat. Coming back restarts it with the
  // repeating code, so there is no first delay.
  if (FListBoxUpBtnDown) {
    bool on = g.UpArrow.Contains(P);
    if (!on && FVUpState == tsArrowBtnUpPressed) {
      FVUpState = tsArrowBtnUpNormal;
      StopListTimer();
      RedrawListScrollBar();
    } else if (on && FVUpState == tsArrowBtnUpNormal) {
      FVUpState = tsArrowBtnUpPressed;
      StartListTimer(5);
      RedrawListScrollBar();
    }
    return;
  }
  if (FListBoxDownBtnDown) {
    bool on = g.DownArrow.Contains(P);
    if (!on && FVDownState == tsArrowBtnDownPressed) {
      FVDownState = tsArrowBtnDownNormal;
      StopListTimer();
      RedrawListScrollBar();
    } else if (on && FVDownState == tsArrowBtnDownNormal) {
      FVDownState = tsArrowBtnDownPressed;
      StartListTimer(6);
      RedrawListScrollBar();
    }
    return;
  }
  if (FListBoxTrackUpDown || FListBoxTrackDownDown) return;  // paging follows FMovePos on the clock
  // Hot tracking: the first part whose state changes.
  auto track = [&](TThemedScrollBar& state, const TRect& r, TThemedScrollBar normal, TThemedScrollBar hot) {
    bool on = r.Contains(P);
    if (on && state == normal) state = hot;
    else if (!on && state == hot) state = normal;
    else return false;
    return true;
  };
  if (track(FVSliderState, g.Thumb, tsThumbBtnVertNormal, tsThumbBtnVertHot) ||
      track(FVUpState, g.UpArrow, tsArrowBtnUpNormal, tsArrowBtnUpHot) ||
      track(FVDownState, g.DownArrow, tsArrowBtnDownNormal, tsArrowBtnDownHot))
    RedrawListScrollBar();
}

// All held flags are cleared first. The simple style gives back the capture it took at the press,
// and each part becomes hot only where the release lies.
bool TkvComboBoxStyleHook::ListButtonUp(TPoint P) {
  const bool fromBar = FDownInScrollArea;
  FDownInScrollArea = false;
  FListBoxUpBtnDown = FListBoxDownBtnDown = FListBoxTrackUpDown = FListBoxTrackDownDown = false;
  TListBarGeometry g = ListBarGeometry();
  if (ComboStyle() == csSimple && fromBar && GetCapture() == FListHandle) ReleaseCapture();
  FVSliderState = g.Thumb.Contains(P) ? tsThumbBtnVertHot : tsThumbBtnVertNormal;
  FVUpState = g.UpArrow.Contains(P) ? tsArrowBtnUpHot : tsArrowBtnUpNormal;
  FVDownState = g.DownArrow.Contains(P) ? tsArrowBtnDownHot : tsArrowBtnDownNormal;
  RedrawListScrollBar();
  StopListTimer();
  // A release that ends a press on the bar (a thumb drag that ended over the items) picks nothing.
  return fromBar || g.ScrollArea.Contains(P);
}

// Messages for another window, or arriving with no saved procedure, go to DefWindowProc. On
// WM_NCDESTROY the hook forgets the list before handing the message to the saved procedure.
LRESULT TkvComboBoxStyleHook::ListProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Wnd != FListHandle || !FDefListBoxProc) return DefWindowProc(Wnd, Msg, WParam, LParam);
  if (Msg == WM_NCDESTROY) {
    WNDPROC own = FDefListBoxProc;
    StopListTimer();
    FListHandle = nullptr;
    FDefListBoxProc = nullptr;
    return CallWindowProc(own, Wnd, Msg, WParam, LParam);
  }
  if (!StyleActive()) return CallListProc(Msg, WParam, LParam);
  switch (Msg) {
    // With WParam set, the first rectangle is the proposed window rectangle and becomes the
    // client; the second is set to the same rectangle. Without it, LParam is a single rectangle.
    case WM_NCCALCSIZE: {
      if (!LParam) return 0;
      if (WParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(LParam);
        TRect r = p->rgrc[0];
        CalcListClient(r);
        p->rgrc[0] = r;
        p->rgrc[1] = r;
      } else {
        CalcListClient(*reinterpret_cast<TRect*>(LParam));
      }
      return 0;
    }
    // The frame and bar are painted here in place of the default handling, so the system's own
    // frame and bar never show.
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Wnd);
      if (dc) {
        PaintListFrame(dc, false);
        ReleaseDC(Wnd, dc);
      }
      return 0;
    }
    default: break;
  }
  if (!HasVScroll()) return CallListProc(Msg, WParam, LParam);
  const bool simple = ComboStyle() == csSimple;
  switch (Msg) {
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
    // The system bar's own nonclient handling is kept out, since the hook runs the bar.
    case WM_UPDATEUISTATE: return 0;
    // The simple style reports the whole list as client, so presses on the bar arrive as client
    // messages. A drop-down keeps the default hit test, and its nonclient press is turned into a
    // client one below.
    case WM_NCHITTEST: return simple ? LRESULT{HTCLIENT} : CallListProc(Msg, WParam, LParam);
    case WM_NCLBUTTONDOWN: {
      if (!simple) SetCapture(Wnd);
      TPoint p = LParamToPoint(LParam);
      ScreenToClient(Wnd, &p);
      // The screen point becomes a client point and re-enters as WM_LBUTTONDOWN, so both kinds of
      // press take one path.
      return ListProc(Wnd, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p));
    }
    // A double click on an arrow steps once; the screen point is moved into outer-rectangle
    // coordinates first.
    case WM_NCLBUTTONDBLCLK: {
      TPoint p = LParamToPoint(LParam);
      TRect outer;
      GetWindowRect(Wnd, &outer);
      p = TPoint(p.X - outer.Left, p.Y - outer.Top);
      TListBarGeometry g = ListBarGeometry();
      if (g.ScrollArea.Contains(p)) {
        if (g.UpArrow.Contains(p)) SetListTop(ListTop() - 1);
        else if (g.DownArrow.Contains(p)) SetListTop(ListTop() + 1);
      }
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case LB_SETTOPINDEX: {
      // Keys and top-index changes move the list, so the bar is repainted after the default
      // handling.
      LRESULT r = CallListProc(Msg, WParam, LParam);
      RedrawListScrollBar();
      return r;
    }
    case WM_TIMER:
      if (WParam == kvComboListTimerId) {
        ListTimer();
        return 0;
      }
      return CallListProc(Msg, WParam, LParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p = ListWindowPoint(LParamToPoint(LParam));
      TListBarGeometry g = ListBarGeometry();
      // A press on the bar is handled here and never reaches the list. A press elsewhere resets
      // the parts and goes to the list, which selects.
      if (g.ScrollArea.Contains(p)) {
        FDownInScrollArea = true;
        if (simple) SetCapture(Wnd);
        ListButtonDown(p);
        return 0;
      }
      if (ResetParts()) RedrawListScrollBar();
      FOldIdx = ListTop();
      return CallListProc(Msg, WParam, LParam);
    }
    case WM_MOUSEMOVE: {
      TPoint p = ListWindowPoint(LParamToPoint(LParam));
      TListBarGeometry g = ListBarGeometry();
      const bool held = FVSliderState == tsThumbBtnVertPressed || FListBoxUpBtnDown || FListBoxDownBtnDown ||
                        FListBoxTrackUpDown || FListBoxTrackDownDown;
      // With nothing held and the pointer off the bar, the move belongs to the list, and any hot
      // part is reset first.
      if (!held && !g.ScrollArea.Contains(p)) {
        FMovePos = p;
        if (FVSliderState != tsThumbBtnVertNormal || FVUpState != tsArrowBtnUpNormal || FVDownState != tsArrowBtnDownNormal) {
          StopListTimer();
          ResetParts();
          RedrawListScrollBar();
        }
        return CallListProc(Msg, WParam, LParam);
      }
      ListMouseMove(p);
      return 0;
    }
    case WM_LBUTTONUP: {
      TPoint p = ListWindowPoint(LParamToPoint(LParam));
      // The release is kept from the list when it ends a press on the bar or falls on the bar.
      if (ListButtonUp(p)) return 0;
      return CallListProc(Msg, WParam, LParam);
    }
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: nothing stays held.
      if (reinterpret_cast<HWND>(LParam) != Wnd && (FDownInScrollArea || FListBoxTimerCode > 0)) {
        FDownInScrollArea = FListBoxUpBtnDown = FListBoxDownBtnDown = FListBoxTrackUpDown = FListBoxTrackDownDown = false;
        StopListTimer();
        if (ResetParts()) RedrawListScrollBar();
      }
      return CallListProc(Msg, WParam, LParam);
    case WM_MOUSEWHEEL:
      // Each wheel message moves one item, whatever the delta's size: a negative delta moves down.
      SetListTop(ListTop() + (GET_WHEEL_DELTA_WPARAM(WParam) < 0 ? 1 : -1));
      return 0;
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
      // The hot parts are reset on leaving only in the simple style.
      if (simple && ResetParts()) RedrawListScrollBar();
      return CallListProc(Msg, WParam, LParam);
    case WM_PRINT: {
      LRESULT r = CallListProc(Msg, WParam, LParam);
      // After the default print, the frame and bar are drawn into the given DC when the nonclient
      // area is asked for.
      if ((LParam & PRF_NONCLIENT) && WParam) PaintListFrame(reinterpret_cast<HDC>(WParam), true);
      return r;
    }
    default: return CallListProc(Msg, WParam, LParam);
  }
}

// ---- TkvComboBoxExStyleHook -------------------------------------------------------------------------

bool TkvComboBoxExStyleHook::StyledSelection() const {
  auto* ex = dynamic_cast<TkvCustomComboBoxEx*>(Control());
  return ex && ex->SelectionStyle() == kvstStyled;
}

// The selection at drop time and the open state are recorded before the base hook runs. Paint
// reads them, because the base hook's FTempItemIndex is kept only for the plain face drawing.
void TkvComboBoxExStyleHook::WndProc(TStyleHookMessage& Message) {
  if ((Message.Msg == WM_COMMAND || Message.Msg == CN_COMMAND) && Handle()) {
    WORD code = HIWORD(Message.WParam);
    if (code == CBN_DROPDOWN) {
      FTempItemIndex = static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
      FDroppedDown = true;
    } else if (code == CBN_CLOSEUP) {
      FDroppedDown = false;
    }
  }
  inherited::WndProc(Message);
}

void TkvComboBoxExStyleHook::Paint(HDC DC) {
  auto* ex = dynamic_cast<TCustomComboBoxEx*>(Control());
  TRect client;
  GetClientRect(Handle(), &client);
  // Nothing is drawn without a TCustomComboBoxEx, with an empty client, or without a custom style.
  if (!ex || client.IsEmpty() || !TStyleManager::IsCustomStyleActive()) return;
  TCustomStyleServices& s = StyleServices();
  const bool simple = ex->Style() == csExSimple;
  TThemedComboBox border = !ex->Enabled() ? tcBorderDisabled : Focused() ? tcBorderFocused : MouseInControl() ? tcBorderHot : tcBorderNormal;
  s.DrawElement(DC, s.GetElementDetails(border), client);
  TRect button = ButtonRect();
  TRect t = client.Inflated(-3, -3);
  if (!button.IsEmpty()) t.Right = button.Left - 1;
  if (!ex->StyleElements().Contains(seClient)) FillWith(DC, t, ex->Color());
  if (!simple) {
    TThemedComboBox state = !ex->Enabled() ? tcDropDownButtonDisabled
                            : DroppedDown() ? tcDropDownButtonPressed
                            : MouseOnButton() ? tcDropDownButtonHot
                                              : tcDropDownButtonNormal;
    s.DrawElement(DC, s.GetElementDetails(state), button);
  }
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.SetFont(ex->Font());
  if (ex->StyleElements().Contains(seFont))
    canvas.Font()->SetColor(s.GetStyleFontColor(ex->Enabled() ? sfComboBoxItemNormal : sfComboBoxItemDisabled));
  const int index = FDroppedDown ? FTempItemIndex : static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
  const bool shown = index >= 0 && index < ex->ItemsEx()->Count();
  // Only the drop-down list style paints a selection on the face. Focused with an item shown, it
  // gets the highlight (styled or system). Focused without an item, it gets a focus frame;
  // unfocused, it gets the hook's brush colour.
  if (ex->Style() == csExDropDownList) {
    if (Focused() && shown) {
      if (StyledSelection()) {
        DrawSelection(&canvas, t, false);
        canvas.Font()->SetColor(GetSelectionTextColor());
      } else {
        FillWith(DC, t, GetStyleSystemColor(clHighlight));
        canvas.Font()->SetColor(GetStyleSystemColor(clHighlightText));
      }
    } else if (Focused()) {
      DrawFocusFrame(&canvas, t);
    } else {
      FillWith(DC, t, Brush()->Color());
    }
  }
  if (!simple) {
    TCustomImageList* images = ex->Images();
    auto native = reinterpret_cast<HIMAGELIST>(SendMessage(Handle(), CBEM_GETIMAGELIST, 0, 0));
    int iw = 0, ih = 0;
    TComboExItem* item = shown ? ex->ItemsEx()->Items(index) : nullptr;
    // The image comes from the component's Images, else from the native list when the index is
    // within its count; otherwise the caption just starts 5 pixels in. With 16-pixel images the
    // caption starts at 26.
    if (images && item) {
      DrawItemImage(&canvas, images, item->ImageIndex(), 5, t.Top + (t.Height() - images->Height()) / 2,
                    item->OverlayImageIndex(), ex->Enabled());
      t.Left = 5 + images->Width() + 5;
    } else if (native && item && ImageList_GetIconSize(native, &iw, &ih) && item->ImageIndex() >= 0 &&
               item->ImageIndex() < ImageList_GetImageCount(native)) {
      DrawItemImage(DC, native, item->ImageIndex(), 5, t.Top + (t.Height() - ih) / 2, item->OverlayImageIndex());
      t.Left = 5 + iw + 5;
    } else {
      t.Left += 5;
    }
    if (shown) {
      canvas.Brush()->SetStyle(bsClear);
      DrawSingleLineText(&canvas, ex->ItemsEx()->Items(index)->Caption(), t, ex->UseRightToLeftAlignment());
    }
  }
  // The borrowed DC is detached before the canvas goes out of scope.
  canvas.SetHandle(nullptr);
}

void TkvComboBoxExStyleHook::DrawListItem(const DRAWITEMSTRUCT& Dis) {
  auto* ex = dynamic_cast<TCustomComboBoxEx*>(Control());
  const int index = static_cast<int>(Dis.itemID);
  // An index outside the items or an empty item rectangle draws nothing.
  if (!ex || index < 0 || index >= ex->ItemsEx()->Count() || Dis.rcItem.IsEmpty()) return;
  TCustomStyleServices& s = StyleServices();
  TComboExItem* item = ex->ItemsEx()->Items(index);
  const bool selected = Dis.itemState & ODS_SELECTED;
  const bool styled = StyledSelection();
  const int w = Dis.rcItem.Width(), h = Dis.rcItem.Height();
  int saved = SaveDC(Dis.hDC);
  IntersectClipRect(Dis.hDC, Dis.rcItem.Left, Dis.rcItem.Top, Dis.rcItem.Right, Dis.rcItem.Bottom);
  // The DC is clipped to the item and its origin moved to the item's corner, so everything below
  // draws in 0..w by 0..h. RestoreDC undoes both.
  OffsetViewportOrgEx(Dis.hDC, Dis.rcItem.Left, Dis.rcItem.Top, nullptr);
  TCanvas canvas;
  canvas.SetHandle(Dis.hDC);
  canvas.SetFont(ex->Font());
  const TRect r(0, 0, w, h);
  TColor brush = GetStyleSystemColor(clHighlight), font = GetStyleSystemColor(clHighlightText);
  // A selected item without styled selection keeps the system highlight colours. Otherwise the
  // background is the style's or the control's colour. The font is the control's when fonts are
  // unstyled, the style's item colour when unselected, and the highlight text when selected under
  // styled fonts.
  if (!selected || styled) {
    brush = ex->StyleElements().Contains(seClient) ? s.GetStyleColor(scComboBox) : ex->Color();
    if (!ex->StyleElements().Contains(seFont)) font = ex->Font()->Color();
    else if (!selected) font = s.GetStyleFontColor(sfComboBoxItemNormal);
  }
  canvas.Brush()->SetColor(brush);
  canvas.FillRect(r);
  if (selected && styled) DrawSelection(&canvas, r, false);
  canvas.Font()->SetColor(font);
  // Each indent level adds 10 pixels to the base 5: an indent of 2 starts at 25.
  int x = item->Indent() < 1 ? 5 : item->Indent() * 10 + 5;
  int iw = 0, ih = 0;
  auto native = reinterpret_cast<HIMAGELIST>(SendMessage(Handle(), CBEM_GETIMAGELIST, 0, 0));
  // With component Images assigned, the caption moves past an image's width even when the item's
  // ImageIndex draws nothing.
  if (TCustomImageList* images = ex->Images()) {
    DrawItemImage(&canvas, images, item->ImageIndex(), x, std::max(0, (h - images->Height()) / 2), item->OverlayImageIndex(),
                  ex->Enabled());
    x += images->Width() + 5;
  } else if (native && ImageList_GetIconSize(native, &iw, &ih) && item->ImageIndex() >= 0 &&
             item->ImageIndex() < ImageList_GetImageCount(native)) {
    DrawItemImage(Dis.hDC, native, item->ImageIndex(), x, std::max(0, (h - ih) / 2), item->OverlayImageIndex());
    x += iw + 5;
  }
  canvas.Brush()->SetStyle(bsClear);
  DrawSingleLineText(&canvas, item->Caption(), TRect(x, 0, w, h), ex->UseRightToLeftAlignment());
  canvas.SetHandle(nullptr);
  RestoreDC(Dis.hDC, saved);
}

}  // namespace kalvora
