// The native combo box window ("ComboBox") and the extended combo box ("ComboBoxEx32").
//
// The items live in the combo box's list (a "ComboLBox" window, platform/widgets/
// listboxwindow.cpp): a top-level pop-up that never activates for CBS_DROPDOWN and
// CBS_DROPDOWNLIST, a child under the edit for CBS_SIMPLE. The edit styles have an "Edit" child
// on the face. Both are announced to the combo box itself with WM_PARENTNOTIFY (the list first);
// the pop-up is announced by the combo box, since it is nobody's child. CB_ messages go on to the
// list; the list's requests (colours, measuring, drawing) come back here and go on to the
// parent with the combo box as their sender, so the parent's control sees them as its own.
//
// The face: the style's combo border and drop-down button (normal, hot, pressed while dropped
// down, disabled), or the classic sunken edge and button; the current item on it (drawn by the
// parent for the owner-drawn styles, with ODS_COMBOBOXEDIT and, while focused, ODS_SELECTED and
// ODS_FOCUS). Its height follows the font (or the parent's answer to WM_MEASUREITEM for item
// -1), and the window keeps that height in the drop-down styles.
//
// Dropping down (a press on the button, anywhere on a drop-down list, F4, Alt+Down,
// CB_SHOWDROPDOWN): CBN_DROPDOWN, then the list shows below the combo box (above it when there
// is no room) and takes the capture; the focus stays on the combo box. Keys and the wheel go on
// to the list. A pick (a release over an item, Enter) tells CBN_SELCHANGE when the selection
// changed, then CBN_CLOSEUP and CBN_SELENDOK; a press outside the list, Esc, the focus leaving
// or code tell CBN_CLOSEUP and CBN_SELENDCANCEL. Typing into the edit tells CBN_EDITUPDATE and
// CBN_EDITCHANGE.
//
// The extended combo box keeps an image, a selected image, an overlay (a number of the image
// list's overlays, drawn over the image), an indent and a data value with each item (CBEM_
// messages) and draws its items itself: the list's requests come to
// it as WM_DRAWITEM, which its owner may answer first (a style hook does).
#include <algorithm>
#include <vector>

#include "platform/graphics/framectl.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/itemwindow.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora::kvwgt {

namespace {
// The face sits this far inside the client on each side, so the face part of the window, Top(), is
// FFaceHeight + 6. Example: a 13-pixel font gives a face of 15 and a window 21 pixels high.
constexpr int kBorder = 3;      // from the window's edge to the face
// An indent of 2 moves an item 20 pixels right in the list. The face ignores the indent.
constexpr int kIndentStep = 10; // an extended item's indent unit

// The extras of an extended item. FExItems[i] belongs to list string i, and inserts and deletes
// keep the two in step.
struct TExItem {
  int Image = -1, SelectedImage = -1, Overlay = -1, Indent = 0;
  LPARAM Param = 0;
};

// The state of one combo box window. Handle receives its messages. It owns the list it creates and
// the thunk that routes the edit's messages here.
class TComboWindow : public TWidgetWindow {
public:
  // A first face height from the font. WM_CREATE measures again with the images or the parent's
  // answer.
  TComboWindow(HWND Wnd, const CREATESTRUCT*, bool Ex = false) : TWidgetWindow(Wnd), FEx(Ex) { FFaceHeight = FontHeight() + 2; }
  ~TComboWindow() override {
    if (FEditInstance) FreeObjectInstance(FEditInstance);
  }
  LRESULT Handle(UINT Msg, WPARAM WParam, LPARAM LParam);

private:
  // The low two style bits give the kind: 1 is CBS_SIMPLE, 2 CBS_DROPDOWN, 3 CBS_DROPDOWNLIST.
  DWORD Kind() const { return Style() & 3u; }
  bool Simple() const { return Kind() == CBS_SIMPLE; }
  bool ListStyle() const { return Kind() == CBS_DROPDOWNLIST; }
  // The extended box always draws its items itself, so the owner-draw bits are ignored for it.
  bool OwnerDraw() const { return !FEx && (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)); }
  // Checked against IsWindow on each call, so a list destroyed elsewhere reads as null and is
  // never sent to. Most code goes through List() and Edit() rather than the fields for this
  // reason.
  HWND List() {
    if (FList && !IsWindow(FList)) FList = nullptr;  // someone else took it away
    return FList;
  }
  HWND Edit() {
    if (FEdit && !IsWindow(FEdit)) FEdit = nullptr;
    return FEdit;
  }
  // Answers CB_ERR when there is no list, so forwarded CB_ queries fail as they would with no
  // items.
  LRESULT ToList(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) {
    HWND l = List();
    return l ? SendMessage(l, Msg, WParam, LParam) : CB_ERR;
  }
  // Zero items and no selection while there is no list.
  int Count() { return List() ? static_cast<int>(ToList(LB_GETCOUNT)) : 0; }
  int CurSel() { return List() ? static_cast<int>(ToList(LB_GETCURSEL)) : -1; }
  int ImageWidth() const;
  int ImageHeight() const;
  void Notify(WORD Code) { NotifyParentCommand(FWnd, Code); }

  // ---- layout ----
  int Top() const { return FFaceHeight + 2 * kBorder; }  // the face's part of the window
  // A button as wide as a vertical scroll bar, 2 pixels inside the face part; empty for the simple
  // style. Example: client 120 wide, a scroll bar 17 wide, Top() 21: the button is (101, 2, 118,
  // 19).
  TRect ButtonRect() const;
  TRect FaceRect() const;
  void Layout();
  void CreateChildren(const CREATESTRUCT* Cs);
  void MeasureFace();

  // ---- dropping down ----
  void DropDown(bool PressHeld);
  void CloseUp(bool Ok);
  void Pick(int Index);
  void SelectionChanged();
  void SetEditToSelection();

  // ---- focus and input ----
  bool Ours(HWND W) const { return W && (W == FWnd || W == FEdit || W == FList); }
  void FocusIn(HWND From);
  void FocusOut(HWND To);
  bool KeyDown(WORD Key, bool Alt);
  LRESULT EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void EditChanged();

  // ---- painting ----
  HBRUSH QueryColors(HDC DC, UINT Msg);
  void Paint(HDC DC);
  void PaintFace(HDC DC, const TRect& Face);
  // Forwards an item request of the list (or of a style hook) to the parent as ours.
  LRESULT ForwardDrawItem(DRAWITEMSTRUCT* Dis);
  LRESULT ForwardMeasureItem(MEASUREITEMSTRUCT* Mi);
  void DrawExItem(const DRAWITEMSTRUCT& Dis);
  void Redraw() { InvalidateRect(FWnd, nullptr, false); }

  // ---- extended items ----
  LRESULT InsertExItem(const COMBOBOXEXITEM* Item);
  LRESULT SetExItem(const COMBOBOXEXITEM* Item);
  LRESULT GetExItem(COMBOBOXEXITEM* Item);
  void UpdateExHeights();

  bool FEx = false;
  HWND FList = nullptr, FEdit = nullptr;
  WNDPROC FEditProc = nullptr, FEditInstance = nullptr;
  int FFaceHeight = 15;
  int FMinVisible = 8;
  int FDroppedWidth = 0;
  bool FDropped = false;
  bool FFocused = false;
  bool FHot = false, FHotButton = false;
  bool FSettingEdit = false;  // the edit's text is being set from the selection
  bool FExtendedUI = false;
  std::vector<TExItem> FExItems;
  HIMAGELIST FImages = nullptr;
  DWORD FExStyle = 0;
};


int TComboWindow::ImageWidth() const {
  int w = 0, h = 0;
  return FImages && ImageList_GetIconSize(FImages, &w, &h) ? w : 0;
}

int TComboWindow::ImageHeight() const {
  int w = 0, h = 0;
  return FImages && ImageList_GetIconSize(FImages, &w, &h) ? h : 0;
}

// ---- layout -------------------------------------------------------------------------------------

TRect TComboWindow::ButtonRect() const {
  if (Simple()) return {};
  TRect c = Client();
  int bw = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(c.Right - 2 - bw, c.Top + 2, c.Right - 2, std::min(c.Bottom, Top()) - 2);
}

// The face lies inside the border and ends a pixel left of the button. With the numbers above: (3,
// 3, 100, 18).
TRect TComboWindow::FaceRect() const {
  TRect c = Client();
  TRect f(c.Left + kBorder, c.Top + kBorder, c.Right - kBorder, std::min(c.Bottom, Top()) - kBorder);
  if (!Simple()) f.Right = ButtonRect().Left - 1;
  return f;
}

// Puts the edit over the face, after the image when the extended box shows one. The simple style's
// list fills the client below the face.
void TComboWindow::Layout() {
  TRect face = FaceRect();
  if (HWND e = Edit()) {
    TRect r = face;
    if (FEx && FImages && !(FExStyle & CBES_EX_NOEDITIMAGE)) r.Left += ImageWidth() + 4;
    // The text sits a pixel in, vertically in the middle of the face.
    int h = FontHeight();
    // Centres the edit on the face at the font's height. Example: a face from 3 to 18 (15 high)
    // and a 13-pixel font give an edit from 4 to 17.
    r.Top += std::max(0, (face.Height() - h) / 2);
    r.Bottom = std::min(face.Bottom, r.Top + h);
    r.Left += 1;
    SetWindowPos(e, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Simple())
    if (HWND l = List()) {
      TRect c = Client();
      SetWindowPos(l, nullptr, 0, Top(), c.Width(), std::max(0, c.Height() - Top()), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The extended box makes room for its images. The owner-drawn styles ask the parent for item -1,
// with the computed height as the default.
void TComboWindow::MeasureFace() {
  int h = FontHeight() + 2;
  if (FEx) h = std::max(h, ImageHeight() + 2);
  if (OwnerDraw()) {
    MEASUREITEMSTRUCT mi;
    mi.CtlType = ODT_COMBOBOX;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
    mi.itemID = static_cast<UINT>(-1);
    mi.itemHeight = static_cast<UINT>(h);
    SendMessage(GetParent(FWnd), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    // The parent may destroy the window while it answers. The answer is then clamped to 1 ..
    // 32767.
    if (!IsWindow(FWnd)) return;
    h = std::clamp(static_cast<int>(mi.itemHeight), 1, 32767);
  }
  FFaceHeight = h;
}

void TComboWindow::CreateChildren(const CREATESTRUCT* Cs) {
  DWORD st = Style();
  // The list's styles follow the combo box's. The extended box always uses a fixed owner-drawn
  // list, so its items come back here as WM_DRAWITEM. The width comes from the create data (100
  // without it); the height 50 is replaced when the list drops down or is laid out.
  DWORD ls = DWORD{WS_VSCROLL} | LBS_NOTIFY | LBS_COMBOBOX | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  if (st & CBS_SORT) ls |= LBS_SORT;
  if (FEx || (st & CBS_OWNERDRAWFIXED)) ls |= LBS_OWNERDRAWFIXED;
  if (!FEx && (st & CBS_OWNERDRAWVARIABLE)) ls |= LBS_OWNERDRAWVARIABLE;
  if (st & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
  int w = Cs ? Cs->cx : 100;
  if (Simple()) {
    // A child under the face: the window layer announces it.
    FList = CreateWindowEx(WS_EX_CLIENTEDGE, WC_COMBOLBOX, "", WS_CHILD | WS_VISIBLE | ls, 0, Top(), w, 50, FWnd, nullptr,
                           nullptr, nullptr);
  } else {
    // A pop-up of its own that never activates; nobody's child, so announced here.
    FList = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, WC_COMBOLBOX, "", WS_POPUP | WS_BORDER | ls, 0,
                           0, w, 50, FWnd, nullptr, nullptr, nullptr);
    // The combo box sends the announcement to itself, so the control can take the list's handle as
    // it does for a child.
    if (FList && IsWindow(FWnd))
      SendMessage(FWnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 0), reinterpret_cast<LPARAM>(FList));
  }
  // Code run during creation can destroy the window, so each step stops once it has gone.
  if (!IsWindow(FWnd)) return;
  if (List()) SendMessage(FList, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
  // Every style but the drop-down list gets an edit. The case and scroll bits of the combo box
  // become the edit's own styles.
  if (!ListStyle()) {
    DWORD es = WS_CHILD | WS_VISIBLE;
    if (st & CBS_AUTOHSCROLL) es |= ES_AUTOHSCROLL;
    if (st & CBS_UPPERCASE) es |= ES_UPPERCASE;
    if (st & CBS_LOWERCASE) es |= ES_LOWERCASE;
    FEdit = CreateWindowEx(0, WC_EDIT, "", es, 0, 0, 10, 10, FWnd, nullptr, nullptr, nullptr);
    if (!IsWindow(FWnd)) return;
    if (Edit()) {
      SendMessage(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), 0);
      // Keys typed into the edit go through the combo box first.
      FEditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(FEdit, GWL_WNDPROC));
      // The thunk routes the edit's messages to EditProc, with this object, in place of the saved
      // original procedure.
      FEditInstance = MakeObjectInstance([this](HWND h, UINT m, WPARAM wp, LPARAM lp) { return EditProc(h, m, wp, lp); });
      SetWindowLongPtr(FEdit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FEditInstance));
    }
  }
}

// ---- dropping down ------------------------------------------------------------------------------

void TComboWindow::DropDown(bool PressHeld) {
  // CBN_DROPDOWN goes out before anything is measured, so the parent can fill the list first. Its
  // handler may destroy the window or drop the list itself, so everything is checked again.
  if (FDropped || Simple() || !List()) return;
  Notify(CBN_DROPDOWN);  // the parent may fill the list now
  if (!IsWindow(FWnd) || !List() || FDropped) return;
  // As many rows as DropDownCount allows, as wide as the combo box (or the dropped width).
  int n = std::clamp(Count(), 1, std::max(1, FMinVisible));
  int h = 0;
  for (int i = 0; i < n; ++i) {
    // Each row's height is asked separately, since the variable owner-drawn style has its own
    // height per item. A zero or failed answer counts as the font's height.
    int ih = static_cast<int>(ToList(LB_GETITEMHEIGHT, static_cast<WPARAM>(Count() > 0 ? i : 0)));
    h += ih > 0 ? ih : FontHeight();
  }
  TRect outer;
  GetWindowRect(FWnd, &outer);
  // At least as wide as the combo box's outer rectangle.
  int w = std::max(outer.Width(), FDroppedWidth);
  h += 2;  // the border
  TRect work;
  MONITORINFO mi;
  if (GetMonitorInfo(MonitorFromRect(outer, MONITOR_DEFAULTTONEAREST), &mi)) work = mi.rcWork;
  else SystemParametersInfo(SPI_GETWORKAREA, 0, &work);
  // Goes below the combo box, and above only when below overflows the work area and above fits.
  // Example: outer 700 .. 721, list 130 high, work area bottom 768: 851 overflows and 570 fits, so
  // the list goes at 570.
  int y = outer.Bottom;
  if (y + h > work.Bottom && outer.Top - h >= work.Top) y = outer.Top - h;
  // Keeps the right edge inside the work area when it can. A list wider than the work area starts
  // at its left edge.
  int x = std::clamp(outer.Left, work.Left, std::max(work.Left, work.Right - w));
  // Set before the list shows, so messages that arrive while it shows already see the box dropped.
  // The list is told whether the mouse press that opened it is still held.
  FDropped = true;
  SendMessage(FList, kComboListDropped, 1, PressHeld ? 1 : 0);
  SetWindowPos(FList, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (!IsWindow(FWnd)) return;
  // The list takes the capture, so mouse input goes to it while it shows; the focus stays here.
  if (List()) SetCapture(FList);
  Redraw();
}

// The flag is cleared first, so a nested call returns at once. The capture is released only if the
// list still holds it. CBN_CLOSEUP comes before CBN_SELENDOK or CBN_SELENDCANCEL, and the second
// is skipped if a handler destroyed the window.
void TComboWindow::CloseUp(bool Ok) {
  if (!FDropped) return;
  FDropped = false;
  if (List()) {
    SendMessage(FList, kComboListDropped, 0, 0);
    if (GetCapture() == FList) ReleaseCapture();
    SetWindowPos(FList, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!IsWindow(FWnd)) return;
  Redraw();
  Notify(CBN_CLOSEUP);
  if (!IsWindow(FWnd)) return;
  Notify(Ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

// The selection changes, and CBN_SELCHANGE goes out, only for a valid index that differs from the
// current one. Picking the current item only closes, with CBN_CLOSEUP and CBN_SELENDOK.
void TComboWindow::Pick(int Index) {
  if (Index >= 0 && Index < Count() && Index != CurSel()) {
    ToList(LB_SETCURSEL, static_cast<WPARAM>(Index));
    SelectionChanged();
    if (!IsWindow(FWnd)) return;
  }
  CloseUp(true);
}

// The edit takes the current item's text, or none. FSettingEdit makes EditChanged ignore the
// EN_CHANGE this causes, so the selection is not looked up again and no CBN_EDITCHANGE goes out.
// The whole text is left selected.
void TComboWindow::SetEditToSelection() {
  HWND e = Edit();
  if (!e) return;
  String text;
  int sel = CurSel();
  if (sel >= 0) ToList(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(&text));
  FSettingEdit = true;
  SetWindowText(e, text);
  FSettingEdit = false;
  if (IsWindow(e)) SendMessage(e, EM_SETSEL, 0, -1);
}

// The edit and the face are up to date before the parent hears of the change.
void TComboWindow::SelectionChanged() {
  SetEditToSelection();
  Redraw();
  Notify(CBN_SELCHANGE);
}

// ---- focus and input ----------------------------------------------------------------------------

void TComboWindow::FocusIn(HWND From) {
  if (Ours(From) || FFocused) return;
  FFocused = true;
  Redraw();
  if (HWND e = Edit()) SendMessage(e, EM_SETSEL, 0, -1);
  Notify(CBN_SETFOCUS);
}

// Leaving closes the list as a cancel and collapses the edit's selection before CBN_KILLFOCUS.
void TComboWindow::FocusOut(HWND To) {
  if (Ours(To) || !FFocused) return;
  FFocused = false;
  CloseUp(false);
  if (!IsWindow(FWnd)) return;
  if (HWND e = Edit()) SendMessage(e, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  Redraw();
  Notify(CBN_KILLFOCUS);
}

// F4 (without Alt) and Alt+Up or Alt+Down open or close the list; a close this way counts as a
// pick. A true result means the key was used here.
bool TComboWindow::KeyDown(WORD Key, bool Alt) {
  if ((Key == VK_F4 && !Alt) || (Alt && (Key == VK_DOWN || Key == VK_UP))) {
    if (FDropped) CloseUp(true);
    else DropDown(false);
    return true;
  }
  if (FDropped) {
    switch (Key) {
      case VK_RETURN: {
        // Enter picks the list's hot item, or only closes when there is none.
        int hot = static_cast<int>(ToList(kComboListHot));
        if (hot >= 0) Pick(hot);
        else CloseUp(true);
        return true;
      }
      case VK_ESCAPE: CloseUp(false); return true;
      default: break;
    }
  }
  // The arrows and page keys move the selection even while the list is closed; the list reports
  // the change back as LBN_SELCHANGE. Home and End stay with the edit unless the list is down or
  // there is no edit.
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      // Closed too: the selection moves (the list tells of it).
      ToList(WM_KEYDOWN, Key);
      return true;
    case VK_HOME:
    case VK_END:
      if (!Edit() || FDropped) {
        ToList(WM_KEYDOWN, Key);
        return true;
      }
      return false;
    default: return false;
  }
}

// Keys go through the combo box first, so its control sees them; Handle passes the ones it does
// not use straight to the edit's original procedure, not back here. For the focus messages the
// original procedure runs first, then the combo box's focus bookkeeping with the other window.
LRESULT TComboWindow::EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // Through the combo box (its control sees the key), which hands it back when it is the edit's.
      return SendMessage(FWnd, Msg, WParam, LParam);
    case WM_MOUSEWHEEL: return SendMessage(FWnd, Msg, WParam, LParam);
    case WM_SETFOCUS: {
      LRESULT r = CallWindowProc(FEditProc, Wnd, Msg, WParam, LParam);
      FocusIn(reinterpret_cast<HWND>(WParam));
      return r;
    }
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProc(FEditProc, Wnd, Msg, WParam, LParam);
      if (IsWindow(FWnd)) FocusOut(reinterpret_cast<HWND>(WParam));
      return r;
    }
    // While the list is down the edit asks for every key, so a dialog does not take Enter or Esc.
    case WM_GETDLGCODE: return CallWindowProc(FEditProc, Wnd, Msg, WParam, LParam) | (FDropped ? LRESULT{DLGC_WANTALLKEYS} : 0);
    default: return CallWindowProc(FEditProc, Wnd, Msg, WParam, LParam);
  }
}

// The selection follows the typed text: an exact match selects that item, and empty or unmatched
// text selects none. While the list is down and there is no exact match, the list scrolls to the
// first item the text begins. Example: items "Apple" and "Apricot", typed "Ap": no selection, top
// index 0.
void TComboWindow::EditChanged() {
  if (FSettingEdit) return;
  // The selection follows the text: the item it names, else none.
  String text = GetWindowText(FEdit);
  int found = text.empty() ? -1 : static_cast<int>(ToList(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
  if (found != CurSel()) {
    ToList(LB_SETCURSEL, static_cast<WPARAM>(static_cast<int64_t>(found < 0 ? -1 : found)));
    if (FDropped && found < 0) {
      int prefix = static_cast<int>(ToList(LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
      if (prefix >= 0) ToList(LB_SETTOPINDEX, static_cast<WPARAM>(prefix));
    }
  }
  // CBN_EDITUPDATE, then CBN_EDITCHANGE unless a handler destroyed the window.
  Notify(CBN_EDITUPDATE);
  if (IsWindow(FWnd)) Notify(CBN_EDITCHANGE);
}

// ---- painting -----------------------------------------------------------------------------------

HBRUSH TComboWindow::QueryColors(HDC DC, UINT Msg) {
  bool enabled = IsWindowEnabled(FWnd);
  SetTextColor(DC, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(DC, GetSysColor(COLOR_WINDOW));
  auto b = reinterpret_cast<HBRUSH>(SendMessage(GetParent(FWnd), Msg, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(FWnd)));
  return b ? b : GetSysColorBrush(COLOR_WINDOW);
}

// Works on a copy so the list's own structure stays as it was. The parent sees the combo box's
// type, ID and window.
LRESULT TComboWindow::ForwardDrawItem(DRAWITEMSTRUCT* Dis) {
  DRAWITEMSTRUCT d = *Dis;
  d.CtlType = ODT_COMBOBOX;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
  d.hwndItem = FWnd;
  return SendMessage(GetParent(FWnd), WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// The extended box sets its fixed height itself, and the plain styles the font's height. Only the
// owner-drawn styles ask the parent, whose height is copied back.
LRESULT TComboWindow::ForwardMeasureItem(MEASUREITEMSTRUCT* Mi) {
  if (FEx) {
    Mi->itemHeight = static_cast<UINT>(std::max(FontHeight() + 2, ImageHeight() + 2));
    return 1;
  }
  if (!OwnerDraw()) {
    Mi->itemHeight = static_cast<UINT>(FontHeight());
    return 1;
  }
  MEASUREITEMSTRUCT m = *Mi;
  m.CtlType = ODT_COMBOBOX;
  m.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
  LRESULT r = SendMessage(GetParent(FWnd), WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  Mi->itemHeight = m.itemHeight;
  return r;
}

// Draws on the ground from the parent's colours. An index with no item, such as -1 for the face
// with no selection, gets only the focus rectangle. Example: images 16 wide and indent 2 put the
// image at left + 22 and the text at left + 42.
void TComboWindow::DrawExItem(const DRAWITEMSTRUCT& Dis) {
  // An item of the extended combo box: its indent (not on the face), its image, its text.
  int index = static_cast<int>(Dis.itemID);
  HDC dc = Dis.hDC;
  bool face = Dis.itemState & ODS_COMBOBOXEDIT;
  bool selected = Dis.itemState & ODS_SELECTED;
  HBRUSH ground = QueryColors(dc, WM_CTLCOLORLISTBOX);
  TRect r = Dis.rcItem;
  FillRect(dc, r, ground);
  if (index < 0 || index >= static_cast<int>(FExItems.size())) {
    if (Dis.itemState & ODS_FOCUS) DrawFocusRect(dc, r);
    return;
  }
  const TExItem& it = FExItems[static_cast<size_t>(index)];
  int x = r.Left + 2 + (face ? 0 : std::max(0, it.Indent) * kIndentStep);
  if (FImages) {
    // The selected image is used only while the item is selected and the item has one.
    int image = selected && it.SelectedImage >= 0 ? it.SelectedImage : it.Image;
    int iw = ImageWidth(), ih = ImageHeight();
    if (image >= 0 && image < ImageList_GetImageCount(FImages))
      ImageList_Draw(FImages, image, dc, x, r.Top + (r.Height() - ih) / 2, ItemImageFlags(IsWindowEnabled(FWnd), it.Overlay));
    x += iw + 4;
  }
  String text;
  ToList(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text));
  TSize sz;
  SelectObject(dc, FFont);
  GetTextExtentPoint32(dc, text, &sz);
  // The highlight covers only the text's width plus 4, not the whole row.
  TRect t(x, r.Top, std::min(r.Right, x + sz.cx + 4), r.Bottom);
  if (selected) {
    FillRect(dc, t, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  SetBkMode(dc, TRANSPARENT);
  TRect tt = t;
  tt.Left += 2;
  DrawText(dc, text, tt, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (Dis.itemState & ODS_FOCUS) DrawFocusRect(dc, t);
}

void TComboWindow::PaintFace(HDC DC, const TRect& Face) {
  // Builds the face's drawing request for the current item (-1 for none). The focus look
  // (ODS_SELECTED, ODS_FOCUS) applies only while focused, closed and without an edit. Drawing is
  // clipped to the face.
  int sel = CurSel();
  bool focusLook = FFocused && !FDropped && !Edit();
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(FWnd));
  dis.itemID = static_cast<UINT>(sel);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ODS_COMBOBOXEDIT | (focusLook ? ODS_SELECTED | ODS_FOCUS : 0u) | (IsWindowEnabled(FWnd) ? 0u : ODS_DISABLED);
  dis.hwndItem = FWnd;
  dis.hDC = DC;
  dis.rcItem = Face;
  dis.itemData = sel >= 0 ? static_cast<ULONG_PTR>(ToList(LB_GETITEMDATA, static_cast<WPARAM>(sel))) : 0;
  int saved = SaveDC(DC);
  IntersectClipRect(DC, Face.Left, Face.Top, Face.Right, Face.Bottom);
  if (FEx) {
    // The face of an extended combo box: its owner may draw it (a style hook), else it is ours.
    if (!SendMessage(FWnd, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))) DrawExItem(dis);
  } else if (OwnerDraw()) {
    SendMessage(GetParent(FWnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    HBRUSH ground = QueryColors(DC, WM_CTLCOLORLISTBOX);
    if (focusLook) {
      FillRect(DC, Face, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      FillRect(DC, Face, ground);
    }
    if (sel >= 0) {
      String text;
      ToList(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(&text));
      SelectObject(DC, FFont);
      SetBkMode(DC, TRANSPARENT);
      TRect t = Face;
      t.Left += 2;
      DrawText(DC, text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (focusLook) DrawFocusRect(DC, Face);
  }
  // The parent's drawing may have destroyed the window, so the DC is restored only if it still
  // exists.
  if (IsWindow(FWnd)) RestoreDC(DC, saved);
}

void TComboWindow::Paint(HDC DC) {
  int saved = SaveDC(DC);
  TRect c = Client();
  TRect top(c.Left, c.Top, c.Right, std::min(c.Bottom, Top()));
  bool enabled = IsWindowEnabled(FWnd);
  TCustomStyleServices& style = StyleServices();
  // The ground comes from the parent's edit colours when there is an edit, and from its list
  // colours otherwise.
  HBRUSH ground = QueryColors(DC, Edit() ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  // With styles on, the border shows disabled, focused, hot or normal, and the button also shows
  // pressed while dropped. Without styles, a classic sunken edge and frame button are drawn.
  if (style.Enabled()) {
    TThemedComboBox border = !enabled ? tcBorderDisabled : FFocused ? tcBorderFocused : FHot ? tcBorderHot : tcBorderNormal;
    FillRect(DC, top, ground);
    style.DrawElement(DC, style.GetElementDetails(border), top);
    if (!Simple()) {
      TThemedComboBox button = !enabled ? tcDropDownButtonDisabled
                               : FDropped ? tcDropDownButtonPressed
                               : FHotButton ? tcDropDownButtonHot
                                            : tcDropDownButtonNormal;
      style.DrawElement(DC, style.GetElementDetails(button), ButtonRect());
    }
  } else {
    TRect edge = top;
    DrawEdge(DC, edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(DC, edge, ground);
    if (!Simple()) {
      TRect b = ButtonRect();
      DrawFrameControl(DC, b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (FDropped ? DFCS_PUSHED | DFCS_FLAT : 0u) | (enabled ? 0u : DFCS_INACTIVE));
    }
  }
  TRect face = FaceRect();
  // Without an edit the face shows the item. With one, the extended box draws the item's image
  // left of the edit, where Layout left room.
  if (!Edit()) {
    PaintFace(DC, face);
  } else if (FEx && FImages && !(FExStyle & CBES_EX_NOEDITIMAGE)) {
    // The image of the current item left of the edit.
    int sel = CurSel();
    if (sel >= 0 && sel < static_cast<int>(FExItems.size())) {
      const TExItem& it = FExItems[static_cast<size_t>(sel)];
      if (it.Image >= 0 && it.Image < ImageList_GetImageCount(FImages))
        ImageList_Draw(FImages, it.Image, DC, face.Left + 1, face.Top + (face.Height() - ImageHeight()) / 2, ItemImageFlags(enabled, it.Overlay));
    }
  }
  if (IsWindow(FWnd)) RestoreDC(DC, saved);
}

// ---- extended items -----------------------------------------------------------------------------

void TComboWindow::UpdateExHeights() {
  // One height for every item and the face: the larger of font + 2 and image + 2. Example: a
  // 13-pixel font and 16-pixel images give 18, and a window 24 high.
  int h = std::max(FontHeight() + 2, ImageHeight() + 2);
  ToList(LB_SETITEMHEIGHT, 0, h);
  FFaceHeight = h;
  SetWindowPos(FWnd, nullptr, 0, 0, Client().Width(), Top(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
  Redraw();
}

// An index below 0 or beyond the count appends. The extras go in first; if the list refuses the
// string, they are removed again, so FExItems stays in step. The result is the list's index.
LRESULT TComboWindow::InsertExItem(const COMBOBOXEXITEM* Item) {
  if (!Item || !List()) return -1;
  int at = Item->iItem < 0 || Item->iItem > Count() ? Count() : Item->iItem;
  String text = (Item->mask & CBEIF_TEXT) && Item->pszText ? Item->pszText : "";
  TExItem ex;
  if (Item->mask & CBEIF_IMAGE) ex.Image = Item->iImage;
  if (Item->mask & CBEIF_SELECTEDIMAGE) ex.SelectedImage = Item->iSelectedImage;
  if (Item->mask & CBEIF_OVERLAY) ex.Overlay = Item->iOverlay;
  if (Item->mask & CBEIF_INDENT) ex.Indent = Item->iIndent;
  if (Item->mask & CBEIF_LPARAM) ex.Param = Item->lParam;
  FExItems.insert(FExItems.begin() + at, ex);
  auto r = static_cast<int>(ToList(LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str())));
  if (r < 0) {
    FExItems.erase(FExItems.begin() + at);
    return -1;
  }
  return r;
}

// Only the fields named in the mask change.
LRESULT TComboWindow::SetExItem(const COMBOBOXEXITEM* Item) {
  if (!Item || Item->iItem < 0 || Item->iItem >= static_cast<int>(FExItems.size())) return 0;
  int i = Item->iItem;
  TExItem& ex = FExItems[static_cast<size_t>(i)];
  if (Item->mask & CBEIF_IMAGE) ex.Image = Item->iImage;
  if (Item->mask & CBEIF_SELECTEDIMAGE) ex.SelectedImage = Item->iSelectedImage;
  if (Item->mask & CBEIF_OVERLAY) ex.Overlay = Item->iOverlay;
  if (Item->mask & CBEIF_INDENT) ex.Indent = Item->iIndent;
  if (Item->mask & CBEIF_LPARAM) ex.Param = Item->lParam;
  // A new text means deleting and inserting the list string. The item's data and its selection are
  // carried over, and a selected item's text also goes to the edit.
  if (Item->mask & CBEIF_TEXT) {
    // A new text: the list item again, with its data and the selection where it was.
    String text = Item->pszText ? Item->pszText : "";
    LRESULT data = ToList(LB_GETITEMDATA, static_cast<WPARAM>(i));
    bool wasSel = CurSel() == i;
    ToList(LB_DELETESTRING, static_cast<WPARAM>(i));
    ToList(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
    ToList(LB_SETITEMDATA, static_cast<WPARAM>(i), data);
    if (wasSel) {
      ToList(LB_SETCURSEL, static_cast<WPARAM>(i));
      SetEditToSelection();
    }
  }
  if (List()) InvalidateRect(FList, nullptr, false);
  Redraw();
  return 1;
}

LRESULT TComboWindow::GetExItem(COMBOBOXEXITEM* Item) {
  if (!Item) return 0;
  // An index below 0 means the current selection. The text is copied out truncated to cchTextMax.
  int i = Item->iItem < 0 ? CurSel() : Item->iItem;
  if (i < 0 || i >= static_cast<int>(FExItems.size())) return 0;
  const TExItem& ex = FExItems[static_cast<size_t>(i)];
  if ((Item->mask & CBEIF_TEXT) && Item->pszText && Item->cchTextMax > 0) {
    String text;
    ToList(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&text));
    CopyTextOut(text, Item->pszText, static_cast<size_t>(Item->cchTextMax), true);
  }
  if (Item->mask & CBEIF_IMAGE) Item->iImage = ex.Image;
  if (Item->mask & CBEIF_SELECTEDIMAGE) Item->iSelectedImage = ex.SelectedImage;
  if (Item->mask & CBEIF_OVERLAY) Item->iOverlay = ex.Overlay;
  if (Item->mask & CBEIF_INDENT) Item->iIndent = ex.Indent;
  if (Item->mask & CBEIF_LPARAM) Item->lParam = ex.Param;
  return 1;
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT TComboWindow::Handle(UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(LParam);
      // The face is measured before the children are made, because the simple style's list is
      // placed at Top(). A result of -1 ends the creation.
      MeasureFace();
      if (!IsWindow(FWnd)) return -1;
      CreateChildren(cs);
      if (!IsWindow(FWnd)) return -1;
      // The drop-down styles start as high as their face part.
      if (!Simple()) SetWindowPos(FWnd, nullptr, 0, 0, cs ? cs->cx : Client().Width(), Top(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_DESTROY:
      // Only a list that is not a child is destroyed here. It is announced as it was made, so the
      // control clears ListHandle, and the field is cleared before DestroyWindow, so List()
      // already reads null.
      FDropped = false;
      if (FList && IsWindow(FList) && !(GetWindowLongPtr(FList, GWL_STYLE) & WS_CHILD)) {
        // The pop-up goes with the combo box; it is announced as it was made.
        HWND l = FList;
        SendMessage(FWnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 0), reinterpret_cast<LPARAM>(l));
        FList = nullptr;
        DestroyWindow(l);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(LParam);
      // The drop-down styles are as high as their face.
      if (wp && !Simple() && !(wp->flags & SWP_NOSIZE)) wp->cy = Top();
      return 0;
    }
    case WM_SIZE:
      Layout();
      Redraw();
      return 0;
    case WM_PAINT: PaintMessage(FWnd, WParam, [this](HDC dc) { Paint(dc); }); return 0;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(WParam)); return 0;
    // Nothing is erased; Paint fills the face part itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      TakeFont(reinterpret_cast<HFONT>(WParam));
      if (List()) SendMessage(FList, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), LParam);
      if (Edit()) SendMessage(FEdit, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), LParam);
      // The owner-drawn styles keep their heights, which come from the parent; the others measure
      // again from the new font.
      if (FEx) {
        UpdateExHeights();
      } else if (!OwnerDraw()) {
        FFaceHeight = FontHeight() + 2;
        if (!Simple()) SetWindowPos(FWnd, nullptr, 0, 0, Client().Width(), Top(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
      }
      Redraw();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
    case WM_ENABLE:
      if (Edit()) EnableWindow(FEdit, WParam != 0);
      // Disabling closes the list as a cancel.
      if (!WParam) CloseUp(false);
      Redraw();
      return 0;
    case WM_SETFOCUS:
      if (HWND e = Edit()) {
        // The edit's WM_SETFOCUS then runs FocusIn through EditProc.
        SetFocus(e);  // the edit takes the keys; its focus is the combo box's
        return 0;
      }
      FocusIn(reinterpret_cast<HWND>(WParam));
      return 0;
    case WM_KILLFOCUS: FocusOut(reinterpret_cast<HWND>(WParam)); return 0;
    // The arrows and characters are always wanted, and every key while the list is down.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (FDropped ? LRESULT{DLGC_WANTALLKEYS} : 0);
    case WM_CANCELMODE: CloseUp(false); return 0;
    case WM_MOUSEMOVE: {
      bool onButton = ButtonRect().Contains(LParamToPoint(LParam));
      // Repaints only when the hot state or the button's part of it changes. TrackMouseLeave makes
      // WM_MOUSELEAVE arrive to clear it.
      if (!FHot || onButton != FHotButton) {
        FHot = true;
        FHotButton = onButton;
        TrackMouseLeave(FWnd);
        Redraw();
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      FHot = FHotButton = false;
      Redraw();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p = LParamToPoint(LParam);
      HWND e = Edit();
      // A click first takes the focus (to the edit if there is one). A click while dropped closes
      // as a cancel. A drop-down list opens from anywhere on it, the other styles only from the
      // button, with the press counted as held.
      if (GetFocus() != FWnd && GetFocus() != e) {
        SetFocus(e ? e : FWnd);
        if (!IsWindow(FWnd)) return 0;
      }
      if (FDropped) CloseUp(false);
      else if (ListStyle() || ButtonRect().Contains(p)) DropDown(true);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (KeyDown(static_cast<WORD>(WParam), Msg == WM_SYSKEYDOWN)) return 0;
      // Keys not used here go to the edit's original procedure. Without an edit, system keys go to
      // DefWindowProc.
      if (HWND e = Edit()) return CallWindowProc(FEditProc, e, Msg, WParam, LParam);
      return Msg == WM_SYSKEYDOWN ? DefWindowProc(FWnd, Msg, WParam, LParam) : 0;
    case WM_KEYUP:
      if (HWND e = Edit()) return CallWindowProc(FEditProc, e, Msg, WParam, LParam);
      return 0;
    case WM_CHAR:
      // Enter and Esc were already handled by their WM_KEYDOWN while the list was down, so their
      // characters are dropped.
      if (FDropped && (WParam == '\r' || WParam == 0x1B)) return 0;
      if (HWND e = Edit()) return CallWindowProc(FEditProc, e, Msg, WParam, LParam);
      // Without an edit, printable characters go to the list, which searches its items by them.
      if (WParam >= 32) ToList(WM_CHAR, WParam, LParam);  // type-ahead in the list
      return 0;
    case WM_MOUSEWHEEL:
      // Dropped, the wheel scrolls the list. Closed and focused, it moves the selection one step,
      // as Up (for a positive delta) or Down would.
      if (FDropped) ToList(Msg, WParam, LParam);
      else if (!Simple() && FFocused) ToList(WM_KEYDOWN, GET_WHEEL_DELTA_WPARAM(WParam) > 0 ? VK_UP : VK_DOWN);
      return 0;
    case WM_COMMAND: {
      auto from = reinterpret_cast<HWND>(LParam);
      WORD code = HIWORD(WParam);
      // Only the list's and the edit's notifications are used; anything else is ignored.
      if (from && from == FList) {
        if (code == LBN_SELCHANGE) SelectionChanged();
        else if (code == LBN_DBLCLK) Notify(CBN_DBLCLK);
      } else if (from && from == FEdit) {
        if (code == EN_CHANGE) EditChanged();
      }
      return 0;
    }
    // The list reports a pick or a dismissal, which close the box as a pick or as a cancel.
    case kComboListPick: Pick(static_cast<int>(WParam)); return 0;
    case kComboListCancel: CloseUp(false); return 0;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The children's colours are the combo box's: the parent is asked as for the combo box.
      return SendMessage(GetParent(FWnd), Msg, WParam, reinterpret_cast<LPARAM>(FWnd));
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(LParam);
      if (!dis) return 0;
      // The extended box draws requests from its list or its own face; requests for the other
      // styles go to the parent as the combo box's.
      if (FEx) {
        // Nobody answered the list's request before it came here: draw it.
        if (dis->hwndItem == FList || dis->hwndItem == FWnd) DrawExItem(*dis);
        return 1;
      }
      return ForwardDrawItem(dis);
    }
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
      return mi ? ForwardMeasureItem(mi) : 0;
    }
    case WM_SETTEXT:
      // With an edit, the text goes to it. Without one, the text selects the item that matches it
      // exactly, or clears the selection; the result is 1 only when an item matched.
      if (HWND e = Edit()) return SendMessage(e, Msg, WParam, LParam);
      {
        const char* s = reinterpret_cast<const char*>(LParam);
        int i = static_cast<int>(ToList(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s ? s : "")));
        ToList(LB_SETCURSEL, static_cast<WPARAM>(static_cast<int64_t>(i)));
        Redraw();
        return i >= 0 ? 1 : 0;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // Without an edit, the text is the selected item's, or empty.
      if (HWND e = Edit()) return SendMessage(e, Msg, WParam, LParam);
      String text;
      int sel = CurSel();
      if (sel >= 0) ToList(LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(&text));
      if (Msg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      return static_cast<LRESULT>(CopyTextOut(text, reinterpret_cast<char*>(LParam), WParam, true));
    }

    // ---- CB_ messages: mostly the list's ----
    case CB_ADDSTRING: return ToList(LB_ADDSTRING, WParam, LParam);
    case CB_INSERTSTRING: return ToList(LB_INSERTSTRING, WParam, LParam);
    case CB_DELETESTRING: {
      int i = static_cast<int>(static_cast<int64_t>(WParam));
      LRESULT r = ToList(LB_DELETESTRING, WParam);
      // The extras are removed only when the list accepted the delete and the index lies among
      // them.
      if (r >= 0 && i < static_cast<int>(FExItems.size())) FExItems.erase(FExItems.begin() + i);
      Redraw();
      return r;
    }
    case CB_RESETCONTENT:
      ToList(LB_RESETCONTENT);
      FExItems.clear();
      if (HWND e = Edit()) {
        // The edit is emptied without EditChanged running.
        FSettingEdit = true;
        SetWindowText(e, "");
        FSettingEdit = false;
      }
      Redraw();
      return CB_OKAY;
    case CB_GETCOUNT: return ToList(LB_GETCOUNT);
    case CB_GETCURSEL: return ToList(LB_GETCURSEL);
    case CB_SETCURSEL: {
      LRESULT r = ToList(LB_SETCURSEL, WParam);
      // Code that sets the selection updates the edit and the face but sends no CBN_SELCHANGE.
      SetEditToSelection();
      Redraw();
      return r;
    }
    case CB_GETLBTEXT: return ToList(LB_GETTEXT, WParam, LParam);
    case CB_GETLBTEXTLEN: return ToList(LB_GETTEXTLEN, WParam);
    case CB_FINDSTRING: return ToList(LB_FINDSTRING, WParam, LParam);
    case CB_FINDSTRINGEXACT: return ToList(LB_FINDSTRINGEXACT, WParam, LParam);
    case CB_SELECTSTRING: {
      LRESULT r = ToList(LB_SELECTSTRING, WParam, LParam);
      if (r >= 0) {
        SetEditToSelection();
        Redraw();
      }
      return r;
    }
    case CB_GETITEMDATA: return ToList(LB_GETITEMDATA, WParam);
    case CB_SETITEMDATA: return ToList(LB_SETITEMDATA, WParam, LParam);
    case CB_GETTOPINDEX: return ToList(LB_GETTOPINDEX);
    case CB_SETTOPINDEX: return ToList(LB_SETTOPINDEX, WParam);
    case CB_INITSTORAGE: return ToList(LB_INITSTORAGE, WParam, LParam);
    case CB_GETITEMHEIGHT:
      // Index -1 is the face.
      if (static_cast<int>(static_cast<int64_t>(WParam)) == -1) return FFaceHeight;
      return ToList(LB_GETITEMHEIGHT, WParam);
    case CB_SETITEMHEIGHT: {
      int h = static_cast<int>(LParam);
      // Heights outside 1 .. 32767 are refused. A new face height also resizes the drop-down
      // styles to it.
      if (h < 1 || h > 32767) return CB_ERR;
      if (static_cast<int>(static_cast<int64_t>(WParam)) == -1) {
        FFaceHeight = h;
        if (!Simple()) SetWindowPos(FWnd, nullptr, 0, 0, Client().Width(), Top(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        Redraw();
        return CB_OKAY;
      }
      return ToList(LB_SETITEMHEIGHT, WParam, LParam);
    }
    case CB_SHOWDROPDOWN:
      if (WParam) DropDown(false);
      else CloseUp(false);
      return 1;
    case CB_GETDROPPEDSTATE: return FDropped ? 1 : 0;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* r = reinterpret_cast<TRect*>(LParam);
      if (!r) return 0;
      if (List() && FDropped) GetWindowRect(FList, r);
      else GetWindowRect(FWnd, r);
      return 1;
    }
    case CB_SETMINVISIBLE:
      // At least one row; smaller values are refused and change nothing.
      if (static_cast<int>(WParam) < 1) return 0;
      FMinVisible = static_cast<int>(WParam);
      return 1;
    case CB_GETMINVISIBLE: return FMinVisible;
    case CB_GETDROPPEDWIDTH: return FDroppedWidth > 0 ? FDroppedWidth : Client().Width();
    // Zero means the list takes the combo box's width.
    case CB_SETDROPPEDWIDTH: FDroppedWidth = std::max(0, static_cast<int>(WParam)); return FDroppedWidth;
    case CB_SETEXTENDEDUI: FExtendedUI = WParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return FExtendedUI ? 1 : 0;
    case CB_LIMITTEXT: return Edit() ? SendMessage(FEdit, EM_LIMITTEXT, WParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return Edit() ? SendMessage(FEdit, EM_GETSEL, WParam, LParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!Edit()) return CB_ERR;
      // Both halves are sign-extended, so 0xFFFF stays -1 when passed to EM_SETSEL.
      SendMessage(FEdit, EM_SETSEL, static_cast<WPARAM>(static_cast<int16_t>(LOWORD(LParam))),
                  static_cast<int16_t>(HIWORD(LParam)));
      return 1;
    case CB_GETCOMBOBOXINFO: {
      auto* info = reinterpret_cast<COMBOBOXINFO*>(LParam);
      if (!info) return 0;
      info->rcItem = FaceRect();
      info->rcButton = ButtonRect();
      info->stateButton = Simple() ? STATE_SYSTEM_INVISIBLE : FDropped ? STATE_SYSTEM_PRESSED : 0u;
      info->hwndCombo = FWnd;
      info->hwndItem = Edit();
      info->hwndList = List();
      return 1;
    }

    // ---- the extended combo box ----
    case CBEM_INSERTITEM: return FEx ? InsertExItem(reinterpret_cast<const COMBOBOXEXITEM*>(LParam)) : -1;
    case CBEM_SETITEM: return FEx ? SetExItem(reinterpret_cast<const COMBOBOXEXITEM*>(LParam)) : 0;
    case CBEM_GETITEM: return FEx ? GetExItem(reinterpret_cast<COMBOBOXEXITEM*>(LParam)) : 0;
    case CBEM_SETIMAGELIST: {
      if (!FEx) return 0;
      HIMAGELIST old = FImages;
      FImages = reinterpret_cast<HIMAGELIST>(LParam);
      // A new image list changes the heights. The old list's handle is returned.
      UpdateExHeights();
      return reinterpret_cast<LRESULT>(old);
    }
    case CBEM_GETIMAGELIST: return reinterpret_cast<LRESULT>(FImages);
    case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LRESULT>(FWnd);
    case CBEM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(Edit());
    case CBEM_SETEXTENDEDSTYLE: {
      DWORD old = FExStyle;
      // A wParam of 0 masks every bit, so lParam replaces the whole style. Otherwise only the
      // masked bits change: wParam CBES_EX_NOEDITIMAGE with lParam 0 clears that one flag.
      DWORD mask = WParam ? static_cast<DWORD>(WParam) : ~0u;
      FExStyle = (FExStyle & ~mask) | (static_cast<DWORD>(LParam) & mask);
      Layout();
      Redraw();
      return old;
    }
    case CBEM_GETEXTENDEDSTYLE: return FExStyle;
    default: return DefWindowProc(FWnd, Msg, WParam, LParam);
  }
}
}  // namespace

// Each "ComboBox" window gets its own TComboWindow through StateWindowProc.
LRESULT ComboBoxWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TComboWindow>(Wnd, Msg, WParam, LParam);
}

namespace {
// Differs from the plain window only in creating its state with the extended flag set.
class TComboExWindow : public TComboWindow {
public:
  TComboExWindow(HWND Wnd, const CREATESTRUCT* Cs) : TComboWindow(Wnd, Cs, true) {}
};
}  // namespace

LRESULT ComboBoxExWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  return StateWindowProc<TComboExWindow>(Wnd, Msg, WParam, LParam);
}

}  // namespace kalvora::kvwgt
