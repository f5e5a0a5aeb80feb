#pragma once
// The framework's native controls as windows: their class names, styles, messages,
// notifications and the structures that travel with them, with their traditional values.
//
// Each native control is a window class of its own (registered by RegisterWidgetClasses, which
// every framework wrapper calls before it makes its window): the edit ("Edit", single-line or
// ES_MULTILINE), the up-down ("msctls_updown32"), the tab control ("SysTabControl32"), the
// header ("SysHeader32"), the list box ("ListBox", and "ComboLBox" in a combo box), the combo
// box ("ComboBox"), the extended combo box ("ComboBoxEx32"), the tree view ("SysTreeView32") and
// the list view ("SysListView32"). They talk to their parent the traditional way: WM_COMMAND
// with EN_, LBN_ and CBN_ codes, WM_NOTIFY with TCN_, UDN_, HDN_, TVN_, LVN_ and NM_ codes,
// WM_DRAWITEM and WM_MEASUREITEM, WM_HSCROLL / WM_VSCROLL, and the WM_CTLCOLOR... colour
// queries; the parent's control hands those back to the control as CN_ messages. The framework
// classes (TCustomEdit, TUpDown, TCustomTabControl, THeaderControl, TCustomListBox,
// TCustomComboBox, TCustomTreeView, TCustomListView, ...) wrap these windows; descendants change
// their behaviour by handling the messages first.
//
// Positions in edits count code points (a line break counts one); 32-bit values travel whole
// in the 64-bit message parameters where the traditional packing into 16-bit halves would cut
// them (EM_CHARFROMPOS, EM_POSFROMCHAR, UDM_GETPOS32).
#include "platform/controls/messages.h"
#include "platform/core/geometry.h"
#include "platform/graphics/imagelist.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/messages.h"
#include "platform/windows/styles.h"
#include "platform/windows/wintypes.h"

namespace kalvora {

// ---- class names ------------------------------------------------------------------------------
inline constexpr const char* WC_EDIT = "Edit";
inline constexpr const char* UPDOWN_CLASS = "msctls_updown32";
inline constexpr const char* WC_TABCONTROL = "SysTabControl32";
inline constexpr const char* WC_HEADER = "SysHeader32";
inline constexpr const char* WC_LISTBOX = "ListBox";
inline constexpr const char* WC_COMBOLBOX = "ComboLBox";  // the list of a combo box
inline constexpr const char* WC_COMBOBOX = "ComboBox";
inline constexpr const char* WC_COMBOBOXEX = "ComboBoxEx32";
inline constexpr const char* WC_TREEVIEW = "SysTreeView32";
inline constexpr const char* WC_LISTVIEW = "SysListView32";

// Registers the native control classes (once; later calls do nothing).
void RegisterWidgetClasses();

// ---- edit -------------------------------------------------------------------------------------
enum : DWORD {
  ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020, ES_AUTOVSCROLL = 0x0040,
  ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100, ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800,
  ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000,
};

enum : UINT {
  EM_GETSEL = 0x00B0,          // wParam, lParam: int* start, end (may be null); returns MAKELONG(start, end)
  EM_SETSEL = 0x00B1,          // wParam: anchor, lParam: caret (-1: the end; anchor -1: deselect)
  EM_GETRECT = 0x00B2,         // lParam: TRect* of the formatting rectangle
  EM_SETRECT = 0x00B3,         // lParam: TRect* (null: the default); repaints
  EM_SETRECTNP = 0x00B4,       // the same without repainting
  EM_SCROLL = 0x00B5,          // wParam: SB_LINEUP ... SB_PAGEDOWN
  EM_LINESCROLL = 0x00B6,      // wParam: columns, lParam: lines
  EM_SCROLLCARET = 0x00B7,
  EM_GETMODIFY = 0x00B8,
  EM_SETMODIFY = 0x00B9,
  EM_GETLINECOUNT = 0x00BA,
  EM_LINEINDEX = 0x00BB,       // wParam: line (-1: the caret's); returns its first position or -1
  EM_LINELENGTH = 0x00C1,      // wParam: a position; returns the length of its line
  EM_REPLACESEL = 0x00C2,      // wParam: can undo, lParam: const char* (UTF-8)
  EM_GETLINE = 0x00C4,         // wParam: line, lParam: buffer whose first WORD is its size
  EM_LIMITTEXT = 0x00C5,       // wParam: code points (0: no limit)
  EM_SETLIMITTEXT = EM_LIMITTEXT,
  EM_CANUNDO = 0x00C6,
  EM_UNDO = 0x00C7,
  EM_LINEFROMCHAR = 0x00C9,    // wParam: position (-1: the caret's line)
  EM_SETPASSWORDCHAR = 0x00CC, // wParam: code point, 0 for none
  EM_EMPTYUNDOBUFFER = 0x00CD,
  EM_GETFIRSTVISIBLELINE = 0x00CE,
  EM_SETREADONLY = 0x00CF,
  EM_GETPASSWORDCHAR = 0x00D2,
  EM_SETMARGINS = 0x00D3,      // wParam: EC_ flags, lParam: MAKELONG(left, right)
  EM_GETMARGINS = 0x00D4,
  EM_GETLIMITTEXT = 0x00D5,
  EM_POSFROMCHAR = 0x00D6,     // wParam: position; returns x in the low and y in the high 32 bits
  EM_CHARFROMPOS = 0x00D7,     // lParam: point; returns the position low, its line high (32 bits each)
  EM_SETCUEBANNER = 0x1501,    // lParam: const char* shown while the edit is empty
  EM_GETCUEBANNER = 0x1502,    // lParam: String* receiving it
  EM_REDO = 0x1554,            // ours: steps forward again after EM_UNDO
  EM_CANREDO = 0x1555,
  // Ours: the lines of the text itself, whatever wrapping shows (the EM_ messages above count
  // display lines, as the platform's do).
  EM_GETTEXTLINECOUNT = 0x1560,
  EM_TEXTLINEINDEX = 0x1561,   // wParam: line; returns its first position or -1
  EM_GETTEXTLINE = 0x1562,     // wParam: line, lParam: String* receiving it; returns 1 or 0
};
// Packing of EM_POSFROMCHAR and EM_CHARFROMPOS answers.
constexpr LRESULT MakeLong32(int lo, int hi) {
  return static_cast<LRESULT>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo));
}
constexpr int Low32(LRESULT v) { return static_cast<int32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu); }
constexpr int High32(LRESULT v) { return static_cast<int32_t>(static_cast<uint64_t>(v) >> 32); }

enum : WPARAM { EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002, EC_USEFONTINFO = 0xFFFF };

// Edit notifications (HIWORD of WM_COMMAND's wParam; lParam is the edit's window).
enum : WORD {
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
  EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602,
};

// ---- up-down ----------------------------------------------------------------------------------
enum : DWORD {
  UDS_WRAP = 0x0001, UDS_SETBUDDYINT = 0x0002, UDS_ALIGNRIGHT = 0x0004, UDS_ALIGNLEFT = 0x0008,
  UDS_AUTOBUDDY = 0x0010, UDS_ARROWKEYS = 0x0020, UDS_HORZ = 0x0040, UDS_NOTHOUSANDS = 0x0080,
  UDS_HOTTRACK = 0x0100,
};
enum : UINT {
  UDM_SETRANGE = WM_USER + 101,   // lParam: MAKELONG(max, min), 16-bit
  UDM_GETRANGE = WM_USER + 102,
  UDM_SETPOS = WM_USER + 103,
  UDM_GETPOS = WM_USER + 104,
  UDM_SETBUDDY = WM_USER + 105,   // wParam: HWND
  UDM_GETBUDDY = WM_USER + 106,
  UDM_SETACCEL = WM_USER + 107,   // wParam: count, lParam: const UDACCEL*
  UDM_GETACCEL = WM_USER + 108,
  UDM_SETBASE = WM_USER + 109,
  UDM_GETBASE = WM_USER + 110,
  UDM_SETRANGE32 = WM_USER + 111, // wParam: min, lParam: max
  UDM_GETRANGE32 = WM_USER + 112, // wParam, lParam: int* min, max
  UDM_SETPOS32 = WM_USER + 113,   // lParam: position; returns the previous one
  UDM_GETPOS32 = WM_USER + 114,   // lParam: bool* error (may be null)
};
struct UDACCEL {
  UINT nSec = 0;   // seconds held before this step applies
  UINT nInc = 1;   // step
};

// ---- notifications through WM_NOTIFY ------------------------------------------------------------
enum : UINT {
  UDN_DELTAPOS = static_cast<UINT>(-722),
  TCN_KEYDOWN = static_cast<UINT>(-550),
  TCN_SELCHANGE = static_cast<UINT>(-551),
  TCN_SELCHANGING = static_cast<UINT>(-552),  // answer true to keep the selection
  TCN_FOCUSCHANGE = static_cast<UINT>(-554),
  HDN_ITEMCHANGING = static_cast<UINT>(-320), // answer true to refuse
  HDN_ITEMCHANGED = static_cast<UINT>(-321),
  HDN_ITEMCLICK = static_cast<UINT>(-322),
  HDN_DIVIDERDBLCLICK = static_cast<UINT>(-325),
  HDN_BEGINTRACK = static_cast<UINT>(-326),   // answer true to refuse
  HDN_ENDTRACK = static_cast<UINT>(-327),
  HDN_TRACK = static_cast<UINT>(-328),
};

// UDN_DELTAPOS: the up-down is about to move by iDelta from iPos; answer true to refuse.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

// ---- tab control ------------------------------------------------------------------------------
enum : DWORD {
  TCS_SCROLLOPPOSITE = 0x0001, TCS_BOTTOM = 0x0002, TCS_RIGHT = 0x0002, TCS_MULTISELECT = 0x0004,
  TCS_FLATBUTTONS = 0x0008, TCS_FORCEICONLEFT = 0x0010, TCS_FORCELABELLEFT = 0x0020,
  TCS_HOTTRACK = 0x0040, TCS_VERTICAL = 0x0080, TCS_TABS = 0x0000, TCS_BUTTONS = 0x0100,
  TCS_SINGLELINE = 0x0000, TCS_MULTILINE = 0x0200, TCS_RIGHTJUSTIFY = 0x0000,
  TCS_FIXEDWIDTH = 0x0400, TCS_RAGGEDRIGHT = 0x0800, TCS_FOCUSONBUTTONDOWN = 0x1000,
  TCS_OWNERDRAWFIXED = 0x2000, TCS_TOOLTIPS = 0x4000, TCS_FOCUSNEVER = 0x8000,
};
enum : UINT {
  TCM_FIRST = 0x1300,
  TCM_GETIMAGELIST = TCM_FIRST + 2,
  TCM_SETIMAGELIST = TCM_FIRST + 3,   // lParam: HIMAGELIST
  TCM_GETITEMCOUNT = TCM_FIRST + 4,
  TCM_DELETEITEM = TCM_FIRST + 8,
  TCM_DELETEALLITEMS = TCM_FIRST + 9,
  TCM_GETITEMRECT = TCM_FIRST + 10,   // wParam: index, lParam: TRect*
  TCM_GETCURSEL = TCM_FIRST + 11,
  TCM_SETCURSEL = TCM_FIRST + 12,     // no notification; returns the previous selection
  TCM_HITTEST = TCM_FIRST + 13,       // lParam: TCHITTESTINFO*; returns the index or -1
  TCM_ADJUSTRECT = TCM_FIRST + 40,    // wParam: true (display to window) or false, lParam: TRect*
  TCM_SETITEMSIZE = TCM_FIRST + 41,   // lParam: MAKELONG(width, height); returns the old size
  TCM_SETPADDING = TCM_FIRST + 43,    // lParam: MAKELONG(cx, cy)
  TCM_GETROWCOUNT = TCM_FIRST + 44,
  TCM_GETCURFOCUS = TCM_FIRST + 47,
  TCM_SETCURFOCUS = TCM_FIRST + 48,
  TCM_SETMINTABWIDTH = TCM_FIRST + 49,
  TCM_GETITEM = TCM_FIRST + 60,       // wParam: index, lParam: TCITEM*
  TCM_SETITEM = TCM_FIRST + 61,
  TCM_INSERTITEM = TCM_FIRST + 62,    // wParam: index; returns the new index or -1
};
enum : UINT { TCIF_TEXT = 0x0001, TCIF_IMAGE = 0x0002, TCIF_RTLREADING = 0x0004, TCIF_PARAM = 0x0008, TCIF_STATE = 0x0010 };
enum : DWORD { TCIS_BUTTONPRESSED = 0x0001, TCIS_HIGHLIGHTED = 0x0002 };
struct TCITEM {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  char* pszText = nullptr;  // UTF-8; TCM_GETITEM copies into it (cchTextMax bytes)
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};
enum : UINT { TCHT_NOWHERE = 0x0001, TCHT_ONITEMICON = 0x0002, TCHT_ONITEMLABEL = 0x0004, TCHT_ONITEM = 0x0006 };
struct TCHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
};

// ---- header -------------------------------------------------------------------------------------
enum : DWORD {
  HDS_HORZ = 0x0000, HDS_BUTTONS = 0x0002, HDS_HOTTRACK = 0x0004, HDS_HIDDEN = 0x0008,
  HDS_DRAGDROP = 0x0040, HDS_FULLDRAG = 0x0080, HDS_NOSIZING = 0x0800,
};
enum : UINT {
  HDM_FIRST = 0x1200,
  HDM_GETITEMCOUNT = HDM_FIRST + 0,
  HDM_DELETEITEM = HDM_FIRST + 2,
  HDM_LAYOUT = HDM_FIRST + 5,         // lParam: HDLAYOUT*
  HDM_HITTEST = HDM_FIRST + 6,        // lParam: HDHITTESTINFO*; returns the index or -1
  HDM_GETITEMRECT = HDM_FIRST + 7,    // wParam: index, lParam: TRect*
  HDM_SETIMAGELIST = HDM_FIRST + 8,   // lParam: HIMAGELIST; returns the previous one
  HDM_GETIMAGELIST = HDM_FIRST + 9,
  HDM_INSERTITEM = HDM_FIRST + 10,    // wParam: index, lParam: const HDITEM*
  HDM_GETITEM = HDM_FIRST + 11,       // wParam: index, lParam: HDITEM*
  HDM_SETITEM = HDM_FIRST + 12,
  HDM_INSERTITEMW = HDM_INSERTITEM,
  HDM_GETITEMW = HDM_GETITEM,
  HDM_SETITEMW = HDM_SETITEM,
  HDM_ORDERTOINDEX = HDM_FIRST + 15,
};
enum : UINT {
  HDI_WIDTH = 0x0001, HDI_HEIGHT = HDI_WIDTH, HDI_TEXT = 0x0002, HDI_FORMAT = 0x0004,
  HDI_LPARAM = 0x0008, HDI_IMAGE = 0x0020, HDI_ORDER = 0x0080,
};
enum : int {
  HDF_LEFT = 0x0000, HDF_RIGHT = 0x0001, HDF_CENTER = 0x0002, HDF_JUSTIFYMASK = 0x0003,
  HDF_RTLREADING = 0x0004, HDF_IMAGE = 0x0800, HDF_BITMAP_ON_RIGHT = 0x1000, HDF_STRING = 0x4000,
  HDF_OWNERDRAW = 0x8000,
};
struct HDITEM {
  UINT mask = 0;
  int cxy = 0;
  char* pszText = nullptr;  // UTF-8; HDM_GETITEM copies into it (cchTextMax bytes)
  int cchTextMax = 0;
  int fmt = 0;
  LPARAM lParam = 0;
  int iImage = -1;
  int iOrder = -1;
};
struct HDLAYOUT {
  TRect* prc = nullptr;     // in: the parent's area; out: what is left under the header
  WINDOWPOS* pwpos = nullptr;  // out: where the header goes
};
enum : UINT { HHT_NOWHERE = 0x0001, HHT_ONHEADER = 0x0002, HHT_ONDIVIDER = 0x0004, HHT_TOLEFT = 0x0800, HHT_TORIGHT = 0x0400 };
struct HDHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  int iItem = -1;
};
// HDN_ notifications: the section and, for changes, what changes.
struct NMHEADER {
  NMHDR hdr;
  int iItem = -1;
  int iButton = 0;
  HDITEM* pitem = nullptr;
};

// ---- list box ----------------------------------------------------------------------------------
// Items are strings with a data value each (and, ours, a byte of flags the owner keeps with the
// item: the check list box's check state and enabling). Indexes, counts and positions are 32-bit
// and travel whole; LB_ITEMFROMPOINT answers the index in the low and the outside flag in the
// high 32 bits (Low32, High32).
enum : DWORD {
  LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_NOREDRAW = 0x0004, LBS_MULTIPLESEL = 0x0008,
  LBS_OWNERDRAWFIXED = 0x0010, LBS_OWNERDRAWVARIABLE = 0x0020, LBS_HASSTRINGS = 0x0040,
  LBS_USETABSTOPS = 0x0080, LBS_NOINTEGRALHEIGHT = 0x0100, LBS_MULTICOLUMN = 0x0200,
  LBS_WANTKEYBOARDINPUT = 0x0400, LBS_EXTENDEDSEL = 0x0800, LBS_DISABLENOSCROLL = 0x1000,
  LBS_NOSEL = 0x4000, LBS_COMBOBOX = 0x8000,
  LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER,
};
enum : UINT {
  LB_ADDSTRING = 0x0180,         // lParam: const char*; returns the index (sorted: where it went)
  LB_INSERTSTRING = 0x0181,      // wParam: index (-1: the end), lParam: const char*
  LB_DELETESTRING = 0x0182,      // returns the count left or LB_ERR
  LB_SELITEMRANGEEX = 0x0183,    // wParam: first, lParam: last (last < first: deselect)
  LB_RESETCONTENT = 0x0184,
  LB_SETSEL = 0x0185,            // wParam: select, lParam: index (-1: all)
  LB_SETCURSEL = 0x0186,         // wParam: index (-1: none); scrolls it into view
  LB_GETSEL = 0x0187,
  LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189,           // wParam: index, lParam: String* receiving it
  LB_GETTEXTLEN = 0x018A,        // bytes of UTF-8
  LB_GETCOUNT = 0x018B,
  LB_SELECTSTRING = 0x018C,      // wParam: start after (-1: from the top), lParam: prefix
  LB_GETTOPINDEX = 0x018E,
  LB_FINDSTRING = 0x018F,        // wParam: start after, lParam: prefix (case-insensitive)
  LB_GETSELCOUNT = 0x0190,
  LB_GETSELITEMS = 0x0191,       // wParam: room, lParam: int*; returns the indexes written
  LB_GETHORIZONTALEXTENT = 0x0193,
  LB_SETHORIZONTALEXTENT = 0x0194,
  LB_SETCOLUMNWIDTH = 0x0195,
  LB_SETTOPINDEX = 0x0197,       // clamped so that the last page stays full
  LB_GETITEMRECT = 0x0198,       // wParam: index, lParam: TRect*
  LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A,       // wParam: index, lParam: data
  LB_SELITEMRANGE = 0x019B,      // wParam: select, lParam: MAKELPARAM(first, last)
  LB_SETANCHORINDEX = 0x019C,
  LB_GETANCHORINDEX = 0x019D,
  LB_SETCARETINDEX = 0x019E,     // wParam: index, lParam: only partly visible will do
  LB_GETCARETINDEX = 0x019F,
  LB_SETITEMHEIGHT = 0x01A0,     // wParam: index (variable heights), lParam: height (1..32767)
  LB_GETITEMHEIGHT = 0x01A1,
  LB_FINDSTRINGEXACT = 0x01A2,   // wParam: start after, lParam: text (case-insensitive)
  LB_INITSTORAGE = 0x01A8,       // wParam: items to come; reserves room
  LB_ITEMFROMPOINT = 0x01A9,     // lParam: client point; index low, outside (1) high 32 bits
  LB_GETLISTBOXINFO = 0x01B2,    // items per column
  // Ours.
  LB_GETITEMFLAGS = 0x01C0,      // wParam: index; the owner's byte of the item, or LB_ERR
  LB_SETITEMFLAGS = 0x01C1,      // wParam: index, lParam: the byte; repaints the item
};
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;
// List box notifications (WM_COMMAND, with LBS_NOTIFY).
enum : WORD {
  LBN_ERRSPACE = static_cast<WORD>(-2), LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3,
  LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5,
};

// ---- combo box ---------------------------------------------------------------------------------
// A combo box holds its items in its list (a "ComboLBox" window: a top-level pop-up that never
// activates for the drop-down styles, a child for CBS_SIMPLE) and, in the edit styles, an "Edit"
// child. Both are announced to the combo box with WM_PARENTNOTIFY (WM_CREATE, the list first)
// when they are made and (WM_DESTROY) before they go; CB_GETCOMBOBOXINFO names them.
enum : DWORD {
  CBS_SIMPLE = 0x0001, CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003,
  CBS_OWNERDRAWFIXED = 0x0010, CBS_OWNERDRAWVARIABLE = 0x0020, CBS_AUTOHSCROLL = 0x0040,
  CBS_OEMCONVERT = 0x0080, CBS_SORT = 0x0100, CBS_HASSTRINGS = 0x0200, CBS_NOINTEGRALHEIGHT = 0x0400,
  CBS_DISABLENOSCROLL = 0x0800, CBS_UPPERCASE = 0x2000, CBS_LOWERCASE = 0x4000,
};
enum : UINT {
  CB_GETEDITSEL = 0x0140,        // wParam, lParam: int* start, end
  CB_LIMITTEXT = 0x0141,
  CB_SETEDITSEL = 0x0142,        // lParam: MAKELPARAM(start, end)
  CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144,
  CB_GETCOUNT = 0x0146,
  CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148,         // wParam: index, lParam: String*
  CB_GETLBTEXTLEN = 0x0149,
  CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B,
  CB_FINDSTRING = 0x014C,
  CB_SELECTSTRING = 0x014D,
  CB_SETCURSEL = 0x014E,         // no notification
  CB_SHOWDROPDOWN = 0x014F,      // wParam: show
  CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151,
  CB_GETDROPPEDCONTROLRECT = 0x0152,  // lParam: TRect* (screen)
  CB_SETITEMHEIGHT = 0x0153,     // wParam: -1 the face, else an item (variable) or all
  CB_GETITEMHEIGHT = 0x0154,
  CB_SETEXTENDEDUI = 0x0155,
  CB_GETEXTENDEDUI = 0x0156,
  CB_GETDROPPEDSTATE = 0x0157,
  CB_FINDSTRINGEXACT = 0x0158,
  CB_GETTOPINDEX = 0x015B,
  CB_SETTOPINDEX = 0x015C,
  CB_GETDROPPEDWIDTH = 0x015F,
  CB_SETDROPPEDWIDTH = 0x0160,
  CB_INITSTORAGE = 0x0161,
  CB_GETCOMBOBOXINFO = 0x0164,   // lParam: COMBOBOXINFO*
  CB_SETMINVISIBLE = 0x1701,     // the items the drop-down list shows at most
  CB_GETMINVISIBLE = 0x1702,
};
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
enum : WORD {
  CBN_ERRSPACE = static_cast<WORD>(-1), CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3,
  CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5, CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8,
  CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10,
};
enum : DWORD { STATE_SYSTEM_PRESSED = 0x0008, STATE_SYSTEM_INVISIBLE = 0x8000 };
struct COMBOBOXINFO {
  TRect rcItem;                // the face (the edit's place), client coordinates
  TRect rcButton;              // the drop-down button (empty for CBS_SIMPLE)
  DWORD stateButton = 0;       // STATE_SYSTEM_PRESSED while dropped down, INVISIBLE without
  HWND hwndCombo = nullptr;
  HWND hwndItem = nullptr;     // the edit (null in the list styles)
  HWND hwndList = nullptr;
};

// ---- extended combo box ------------------------------------------------------------------------
// A combo box whose items carry an image, a selected image, an overlay, an indent and a data
// value; it draws its items (in the list and on the face) itself, unless its owner answers the
// list's WM_DRAWITEM first (a style hook does). The CB_ messages work on it too.
enum : DWORD {
  CBES_EX_NOEDITIMAGE = 0x0001, CBES_EX_NOEDITIMAGEINDENT = 0x0002, CBES_EX_PATHWORDBREAKPROC = 0x0004,
  CBES_EX_NOSIZELIMIT = 0x0008, CBES_EX_CASESENSITIVE = 0x0010,
};
enum : UINT {
  CBEM_INSERTITEM = WM_USER + 11,    // lParam: const COMBOBOXEXITEM* (iItem: where, -1 the end)
  CBEM_SETIMAGELIST = WM_USER + 2,   // lParam: HIMAGELIST; returns the previous one
  CBEM_GETIMAGELIST = WM_USER + 3,
  CBEM_GETITEM = WM_USER + 13,       // lParam: COMBOBOXEXITEM* (iItem: which, -1 the face's)
  CBEM_SETITEM = WM_USER + 12,
  CBEM_DELETEITEM = CB_DELETESTRING,
  CBEM_GETCOMBOCONTROL = WM_USER + 6,
  CBEM_GETEDITCONTROL = WM_USER + 7,
  CBEM_SETEXTENDEDSTYLE = WM_USER + 14,  // wParam: mask (0: all), lParam: styles
  CBEM_GETEXTENDEDSTYLE = WM_USER + 9,
};
enum : UINT {
  CBEIF_TEXT = 0x0001, CBEIF_IMAGE = 0x0002, CBEIF_SELECTEDIMAGE = 0x0004, CBEIF_OVERLAY = 0x0008,
  CBEIF_INDENT = 0x0010, CBEIF_LPARAM = 0x0020,
};
struct COMBOBOXEXITEM {
  UINT mask = 0;
  int iItem = -1;
  char* pszText = nullptr;   // UTF-8; CBEM_GETITEM copies into it (cchTextMax bytes)
  int cchTextMax = 0;
  int iImage = -1;
  int iSelectedImage = -1;
  int iOverlay = -1;
  int iIndent = 0;           // in steps of 10 pixels
  LPARAM lParam = 0;
};
enum : UINT { CBEN_DELETEITEM = static_cast<UINT>(-802), CBEN_INSERTITEM = static_cast<UINT>(-801) };
struct NMCOMBOBOXEX {
  NMHDR hdr;
  COMBOBOXEXITEM ceItem;
};

// ---- custom draw (tree view, list view) -------------------------------------------------------
// NM_CUSTOMDRAW through WM_NOTIFY: the control asks before painting (CDDS_PREPAINT) and, when the
// answer asks for it (CDRF_NOTIFYITEMDRAW), before each item it paints (CDDS_ITEMPREPAINT; the
// answer CDRF_SKIPDEFAULT leaves the item to the parent, CDRF_NEWFONT takes the context's font
// and the colours the parent put into the structure) and, with CDRF_NOTIFYPOSTPAINT, after it.
enum : UINT {
  NM_FIRST = 0, NM_CLICK = static_cast<UINT>(-2), NM_DBLCLK = static_cast<UINT>(-3), NM_RETURN = static_cast<UINT>(-4),
  NM_RCLICK = static_cast<UINT>(-5), NM_RDBLCLK = static_cast<UINT>(-6), NM_SETFOCUS = static_cast<UINT>(-7),
  NM_KILLFOCUS = static_cast<UINT>(-8), NM_CUSTOMDRAW = static_cast<UINT>(-12),
};
enum : DWORD {
  CDDS_PREPAINT = 0x0001, CDDS_POSTPAINT = 0x0002, CDDS_PREERASE = 0x0003, CDDS_POSTERASE = 0x0004,
  CDDS_ITEM = 0x00010000, CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT, CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT,
  CDDS_SUBITEM = 0x00020000,
};
enum : LRESULT {
  CDRF_DODEFAULT = 0x0000, CDRF_NEWFONT = 0x0002, CDRF_SKIPDEFAULT = 0x0004, CDRF_NOTIFYPOSTPAINT = 0x0010,
  CDRF_NOTIFYITEMDRAW = 0x0020, CDRF_NOTIFYSUBITEMDRAW = 0x0020, CDRF_NOTIFYPOSTERASE = 0x0040,
};
enum : UINT {
  CDIS_SELECTED = 0x0001, CDIS_GRAYED = 0x0002, CDIS_DISABLED = 0x0004, CDIS_CHECKED = 0x0008, CDIS_FOCUS = 0x0010,
  CDIS_DEFAULT = 0x0020, CDIS_HOT = 0x0040, CDIS_MARKED = 0x0080, CDIS_INDETERMINATE = 0x0100,
};
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  TRect rc;
  ULONG_PTR dwItemSpec = 0;  // the item: an HTREEITEM, a list view index
  UINT uItemState = 0;
  LPARAM lItemlParam = 0;
};

// ---- tree view ----------------------------------------------------------------------------------
// Items are HTREEITEM handles that stay valid until the item is deleted (a deleted item's handle
// is refused, never followed). Rows are one item height apart; the window scrolls by rows
// vertically and by pixels horizontally; painting and hit testing walk only the rows that show.
struct TTreeItemHandle;
using HTREEITEM = TTreeItemHandle*;
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));

enum : DWORD {
  TVS_HASBUTTONS = 0x0001, TVS_HASLINES = 0x0002, TVS_LINESATROOT = 0x0004, TVS_EDITLABELS = 0x0008,
  TVS_DISABLEDRAGDROP = 0x0010, TVS_SHOWSELALWAYS = 0x0020, TVS_RTLREADING = 0x0040, TVS_NOTOOLTIPS = 0x0080,
  TVS_CHECKBOXES = 0x0100, TVS_TRACKSELECT = 0x0200, TVS_SINGLEEXPAND = 0x0400, TVS_INFOTIP = 0x0800,
  TVS_FULLROWSELECT = 0x1000, TVS_NOSCROLL = 0x2000, TVS_NONEVENHEIGHT = 0x4000, TVS_NOHSCROLL = 0x8000,
};
enum : UINT {
  TV_FIRST = 0x1100,
  TVM_DELETEITEM = TV_FIRST + 1,       // lParam: item (TVI_ROOT: all)
  TVM_EXPAND = TV_FIRST + 2,           // wParam: TVE_, lParam: item
  TVM_GETITEMRECT = TV_FIRST + 4,      // wParam: text only, lParam: TRect* whose first field holds the item
  TVM_GETCOUNT = TV_FIRST + 5,
  TVM_GETINDENT = TV_FIRST + 6,
  TVM_SETINDENT = TV_FIRST + 7,
  TVM_GETIMAGELIST = TV_FIRST + 8,     // wParam: TVSIL_
  TVM_SETIMAGELIST = TV_FIRST + 9,     // wParam: TVSIL_, lParam: HIMAGELIST; returns the previous
  TVM_GETNEXTITEM = TV_FIRST + 10,     // wParam: TVGN_, lParam: item
  TVM_SELECTITEM = TV_FIRST + 11,      // wParam: TVGN_CARET / TVGN_FIRSTVISIBLE / TVGN_DROPHILITE
  TVM_GETEDITCONTROL = TV_FIRST + 15,
  TVM_GETVISIBLECOUNT = TV_FIRST + 16,
  TVM_HITTEST = TV_FIRST + 17,         // lParam: TVHITTESTINFO*
  TVM_SORTCHILDREN = TV_FIRST + 19,    // wParam: recurse, lParam: parent
  TVM_ENSUREVISIBLE = TV_FIRST + 20,
  TVM_SORTCHILDRENCB = TV_FIRST + 21,  // wParam: recurse, lParam: TVSORTCB*
  TVM_ENDEDITLABELNOW = TV_FIRST + 22, // wParam: cancel
  TVM_SETITEMHEIGHT = TV_FIRST + 27,
  TVM_GETITEMHEIGHT = TV_FIRST + 28,
  TVM_SETBKCOLOR = TV_FIRST + 29,
  TVM_SETTEXTCOLOR = TV_FIRST + 30,
  TVM_GETBKCOLOR = TV_FIRST + 31,
  TVM_GETTEXTCOLOR = TV_FIRST + 32,
  TVM_GETITEMSTATE = TV_FIRST + 39,    // wParam: item, lParam: mask
  TVM_INSERTITEM = TV_FIRST + 50,      // lParam: const TVINSERTSTRUCT*; returns the item or null
  TVM_GETITEM = TV_FIRST + 62,         // lParam: TVITEM* (hItem set)
  TVM_SETITEM = TV_FIRST + 63,
  TVM_EDITLABEL = TV_FIRST + 65,       // lParam: item; returns the edit
  // Ours: an item's place in the order of all items (depth first), and the item at a place.
  TVM_GETITEMINDEX = TV_FIRST + 200,   // lParam: item; returns its index or -1
  TVM_GETITEMBYINDEX = TV_FIRST + 201, // wParam: index; returns the item or null
  TVM_GETITEMLEVEL = TV_FIRST + 202,   // lParam: item; 0 for top-level items, -1 for none
  // Ours: an item's children by their place among them, and its place among its siblings.
  TVM_GETCHILDCOUNT = TV_FIRST + 203,  // lParam: item (null: the top level); returns the count or -1
  TVM_GETCHILDBYINDEX = TV_FIRST + 204,// wParam: index, lParam: item (null: the top level); the child or null
  TVM_GETSIBLINGINDEX = TV_FIRST + 205,// lParam: item; its place among its siblings or -1
};
enum : WPARAM { TVSIL_NORMAL = 0, TVSIL_STATE = 2 };
enum : WPARAM {
  TVGN_ROOT = 0x0000, TVGN_NEXT = 0x0001, TVGN_PREVIOUS = 0x0002, TVGN_PARENT = 0x0003, TVGN_CHILD = 0x0004,
  TVGN_FIRSTVISIBLE = 0x0005, TVGN_NEXTVISIBLE = 0x0006, TVGN_PREVIOUSVISIBLE = 0x0007, TVGN_DROPHILITE = 0x0008,
  TVGN_CARET = 0x0009, TVGN_LASTVISIBLE = 0x000A,
};
enum : WPARAM { TVE_COLLAPSE = 0x0001, TVE_EXPAND = 0x0002, TVE_TOGGLE = 0x0003, TVE_COLLAPSERESET = 0x8000 };
enum : UINT {
  TVIF_TEXT = 0x0001, TVIF_IMAGE = 0x0002, TVIF_PARAM = 0x0004, TVIF_STATE = 0x0008, TVIF_HANDLE = 0x0010,
  TVIF_SELECTEDIMAGE = 0x0020, TVIF_CHILDREN = 0x0040, TVIF_EXPANDEDIMAGE = 0x0200,
};
enum : UINT {
  TVIS_SELECTED = 0x0002, TVIS_CUT = 0x0004, TVIS_DROPHILITED = 0x0008, TVIS_BOLD = 0x0010,
  TVIS_EXPANDED = 0x0020, TVIS_EXPANDEDONCE = 0x0040, TVIS_OVERLAYMASK = 0x0F00, TVIS_STATEIMAGEMASK = 0xF000,
};
constexpr int I_CHILDRENCALLBACK = -1;
struct TVITEM {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;   // UTF-8; TVM_GETITEM copies into it (cchTextMax bytes)
  int cchTextMax = 0;
  int iImage = -1;
  int iSelectedImage = -1;
  int cChildren = 0;         // 1: show a button even without children (they may come when it opens)
  LPARAM lParam = 0;
  int iExpandedImage = -1;
};
struct TVINSERTSTRUCT {
  HTREEITEM hParent = nullptr;      // null or TVI_ROOT: a top-level item
  HTREEITEM hInsertAfter = nullptr; // an item, TVI_FIRST, TVI_LAST or TVI_SORT
  TVITEM item;
};
enum : UINT {
  TVHT_NOWHERE = 0x0001, TVHT_ONITEMICON = 0x0002, TVHT_ONITEMLABEL = 0x0004, TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010, TVHT_ONITEMRIGHT = 0x0020, TVHT_ONITEMSTATEICON = 0x0040,
  TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
  TVHT_ABOVE = 0x0100, TVHT_BELOW = 0x0200, TVHT_TORIGHT = 0x0400, TVHT_TOLEFT = 0x0800,
};
struct TVHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  HTREEITEM hItem = nullptr;
};
// Sorting with a comparison of the items' lParam values (negative: the first goes first).
using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
struct TVSORTCB {
  HTREEITEM hParent = nullptr;
  PFNTVCOMPARE lpfnCompare = nullptr;
  LPARAM lParam = 0;
};
enum : UINT {
  TVN_KEYDOWN = static_cast<UINT>(-412),
  TVN_SELCHANGING = static_cast<UINT>(-450),   // answer true to keep the selection
  TVN_SELCHANGED = static_cast<UINT>(-451),
  TVN_GETDISPINFO = static_cast<UINT>(-452),
  TVN_ITEMEXPANDING = static_cast<UINT>(-454), // answer true to refuse
  TVN_ITEMEXPANDED = static_cast<UINT>(-455),
  TVN_DELETEITEM = static_cast<UINT>(-458),
  TVN_BEGINLABELEDIT = static_cast<UINT>(-459),  // answer true to refuse
  TVN_ENDLABELEDIT = static_cast<UINT>(-460),    // item.pszText null: cancelled; answer true to accept
};
enum : UINT { TVC_UNKNOWN = 0, TVC_BYMOUSE = 1, TVC_BYKEYBOARD = 2 };
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;  // TVC_ for selections, TVE_ for expansions
  TVITEM itemOld;
  TVITEM itemNew;
  TPoint ptDrag;
};
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};
// An item's rectangle: the whole row, or (TextOnly) its label; false for an item that does not show.
inline bool TreeView_GetItemRect(HWND Tree, HTREEITEM Item, TRect* Rect, bool TextOnly) {
  if (!Rect) return false;
  *reinterpret_cast<HTREEITEM*>(Rect) = Item;
  return SendMessage(Tree, TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(Rect)) != 0;
}
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iLevel = 0;
};

// ---- list view ------------------------------------------------------------------------------------
// Items by index, each with a text, an image, an indent, a state (LVIS_), a data value and the
// texts (and images) of its sub-items; or, with LVS_OWNERDATA, only a count: the parent tells an
// item's text and image when the window needs them (LVN_GETDISPINFO), which it does only for the
// items it paints (LVN_ODCACHEHINT first), and finds items for type-ahead (LVN_ODFINDITEM). Four
// views: large icons in a grid, small icons in rows, a list in columns, and the report with a
// header (a "SysHeader32" child) over columns of sub-items. Positions and scrolling are in pixels
// (the report scrolls by whole rows vertically); painting and hit testing look only at the items
// in view.
enum : DWORD {
  LVS_ICON = 0x0000, LVS_REPORT = 0x0001, LVS_SMALLICON = 0x0002, LVS_LIST = 0x0003, LVS_TYPEMASK = 0x0003,
  LVS_SINGLESEL = 0x0004, LVS_SHOWSELALWAYS = 0x0008, LVS_SORTASCENDING = 0x0010, LVS_SORTDESCENDING = 0x0020,
  LVS_SHAREIMAGELISTS = 0x0040, LVS_NOLABELWRAP = 0x0080, LVS_AUTOARRANGE = 0x0100, LVS_EDITLABELS = 0x0200,
  LVS_OWNERDATA = 0x1000, LVS_NOSCROLL = 0x2000, LVS_NOCOLUMNHEADER = 0x4000, LVS_NOSORTHEADER = 0x8000,
};
enum : DWORD {
  LVS_EX_GRIDLINES = 0x0001, LVS_EX_SUBITEMIMAGES = 0x0002, LVS_EX_CHECKBOXES = 0x0004, LVS_EX_TRACKSELECT = 0x0008,
  LVS_EX_FULLROWSELECT = 0x0020, LVS_EX_DOUBLEBUFFER = 0x00010000,
};
enum : UINT {
  LVM_FIRST = 0x1000,
  LVM_GETBKCOLOR = LVM_FIRST + 0,
  LVM_SETBKCOLOR = LVM_FIRST + 1,
  LVM_GETIMAGELIST = LVM_FIRST + 2,       // wParam: LVSIL_
  LVM_SETIMAGELIST = LVM_FIRST + 3,       // wParam: LVSIL_, lParam: HIMAGELIST; returns the previous
  LVM_GETITEMCOUNT = LVM_FIRST + 4,
  LVM_DELETEITEM = LVM_FIRST + 8,
  LVM_DELETEALLITEMS = LVM_FIRST + 9,
  LVM_GETNEXTITEM = LVM_FIRST + 12,       // wParam: start (-1: from the first), lParam: LVNI_
  LVM_GETITEMRECT = LVM_FIRST + 14,       // wParam: index, lParam: TRect* whose Left holds the LVIR_ code
  LVM_GETITEMPOSITION = LVM_FIRST + 16,   // lParam: TPoint*
  LVM_HITTEST = LVM_FIRST + 18,           // lParam: LVHITTESTINFO*; returns the index or -1
  LVM_ENSUREVISIBLE = LVM_FIRST + 19,     // wParam: index
  LVM_SCROLL = LVM_FIRST + 20,            // wParam: dx, lParam: dy (pixels; the report rounds to rows)
  LVM_REDRAWITEMS = LVM_FIRST + 21,       // wParam: first, lParam: last
  LVM_ARRANGE = LVM_FIRST + 22,
  LVM_GETEDITCONTROL = LVM_FIRST + 24,
  LVM_DELETECOLUMN = LVM_FIRST + 28,
  LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
  LVM_SETCOLUMNWIDTH = LVM_FIRST + 30,    // wParam: column (the list view's only column: 0), lParam: width
  LVM_GETHEADER = LVM_FIRST + 31,
  LVM_GETVIEWRECT = LVM_FIRST + 34,
  LVM_GETTEXTCOLOR = LVM_FIRST + 35,
  LVM_SETTEXTCOLOR = LVM_FIRST + 36,
  LVM_GETTEXTBKCOLOR = LVM_FIRST + 37,
  LVM_SETTEXTBKCOLOR = LVM_FIRST + 38,
  LVM_GETTOPINDEX = LVM_FIRST + 39,
  LVM_GETCOUNTPERPAGE = LVM_FIRST + 40,
  LVM_GETORIGIN = LVM_FIRST + 41,         // lParam: TPoint*
  LVM_UPDATE = LVM_FIRST + 42,
  LVM_SETITEMSTATE = LVM_FIRST + 43,      // wParam: index (-1: all), lParam: const LVITEM* (state, stateMask)
  LVM_GETITEMSTATE = LVM_FIRST + 44,      // wParam: index, lParam: mask
  LVM_SETITEMCOUNT = LVM_FIRST + 47,
  LVM_SORTITEMS = LVM_FIRST + 48,         // wParam: data, lParam: PFNLVCOMPARE over the items' lParam
  LVM_GETSELECTEDCOUNT = LVM_FIRST + 50,
  LVM_GETITEMSPACING = LVM_FIRST + 51,    // wParam: small; returns MAKELONG(cx, cy)
  LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,  // wParam: mask (0: all), lParam: styles
  LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,
  LVM_GETSUBITEMRECT = LVM_FIRST + 56,    // wParam: index, lParam: TRect* (Top: sub-item, Left: LVIR_)
  LVM_SUBITEMHITTEST = LVM_FIRST + 57,
  LVM_GETITEM = LVM_FIRST + 75,           // lParam: LVITEM*
  LVM_SETITEM = LVM_FIRST + 76,
  LVM_INSERTITEM = LVM_FIRST + 77,        // lParam: const LVITEM*; returns the index or -1
  LVM_FINDITEM = LVM_FIRST + 83,          // wParam: start after (-1), lParam: const LVFINDINFO*
  LVM_GETSTRINGWIDTH = LVM_FIRST + 87,    // lParam: const char*
  LVM_GETCOLUMN = LVM_FIRST + 95,
  LVM_SETCOLUMN = LVM_FIRST + 96,
  LVM_INSERTCOLUMN = LVM_FIRST + 97,      // wParam: index, lParam: const LVCOLUMN*
  LVM_GETITEMTEXT = LVM_FIRST + 115,      // wParam: index, lParam: LVITEM* (iSubItem, pszText, cchTextMax)
  LVM_SETITEMTEXT = LVM_FIRST + 116,
  LVM_EDITLABEL = LVM_FIRST + 118,        // wParam: index (-1: end the edit); returns the edit
};
enum : WPARAM { LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2 };
enum : UINT { LVIF_TEXT = 0x0001, LVIF_IMAGE = 0x0002, LVIF_PARAM = 0x0004, LVIF_STATE = 0x0008, LVIF_INDENT = 0x0010 };
enum : UINT {
  LVIS_FOCUSED = 0x0001, LVIS_SELECTED = 0x0002, LVIS_CUT = 0x0004, LVIS_DROPHILITED = 0x0008,
  LVIS_OVERLAYMASK = 0x0F00, LVIS_STATEIMAGEMASK = 0xF000,
};
// The check box of an item (LVS_EX_CHECKBOXES) is its state image: 1 unchecked, 2 checked.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
enum : LPARAM {
  LVNI_ALL = 0x0000, LVNI_FOCUSED = 0x0001, LVNI_SELECTED = 0x0002, LVNI_CUT = 0x0004, LVNI_DROPHILITED = 0x0008,
  LVNI_ABOVE = 0x0100, LVNI_BELOW = 0x0200, LVNI_TOLEFT = 0x0400, LVNI_TORIGHT = 0x0800,
};
enum : int { LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3 };
struct LVITEM {
  UINT mask = 0;
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  char* pszText = nullptr;  // UTF-8; LVM_GETITEM copies into it (cchTextMax bytes)
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
  int iIndent = 0;
};
enum : int { LVCFMT_LEFT = 0x0000, LVCFMT_RIGHT = 0x0001, LVCFMT_CENTER = 0x0002, LVCFMT_JUSTIFYMASK = 0x0003, LVCFMT_IMAGE = 0x0800 };
enum : UINT { LVCF_FMT = 0x0001, LVCF_WIDTH = 0x0002, LVCF_TEXT = 0x0004, LVCF_SUBITEM = 0x0008, LVCF_IMAGE = 0x0010 };
struct LVCOLUMN {
  UINT mask = 0;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
  char* pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
  int iImage = -1;
  int iOrder = 0;
};
enum : UINT {
  LVHT_NOWHERE = 0x0001, LVHT_ONITEMICON = 0x0002, LVHT_ONITEMLABEL = 0x0004, LVHT_ONITEMSTATEICON = 0x0008,
  LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON,
  LVHT_ABOVE = 0x0100, LVHT_BELOW = 0x0200, LVHT_TORIGHT = 0x0400, LVHT_TOLEFT = 0x0800,
};
struct LVHITTESTINFO {
  TPoint pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};
enum : UINT { LVFI_PARAM = 0x0001, LVFI_STRING = 0x0002, LVFI_PARTIAL = 0x0008, LVFI_WRAP = 0x0020, LVFI_NEARESTXY = 0x0040 };
struct LVFINDINFO {
  UINT flags = 0;
  const char* psz = nullptr;
  LPARAM lParam = 0;
  TPoint pt;
  UINT vkDirection = 0;
};
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
enum : UINT {
  LVN_ITEMCHANGING = static_cast<UINT>(-100),   // answer true to refuse
  LVN_ITEMCHANGED = static_cast<UINT>(-101),
  LVN_INSERTITEM = static_cast<UINT>(-102),
  LVN_DELETEITEM = static_cast<UINT>(-103),
  LVN_DELETEALLITEMS = static_cast<UINT>(-104),
  LVN_COLUMNCLICK = static_cast<UINT>(-108),
  LVN_ODCACHEHINT = static_cast<UINT>(-113),
  LVN_ITEMACTIVATE = static_cast<UINT>(-114),
  LVN_ODSTATECHANGED = static_cast<UINT>(-115),
  LVN_KEYDOWN = static_cast<UINT>(-155),
  LVN_BEGINLABELEDIT = static_cast<UINT>(-175),  // answer true to refuse
  LVN_ENDLABELEDIT = static_cast<UINT>(-176),    // item.pszText null: cancelled; answer true to accept
  LVN_GETDISPINFO = static_cast<UINT>(-177),
  LVN_ODFINDITEM = static_cast<UINT>(-179),      // answer the index found, or -1
};
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  TPoint ptAction;
  LPARAM lParam = 0;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};
struct NMLVFINDITEM {
  NMHDR hdr;
  int iStart = 0;
  LVFINDINFO lvfi;
};
struct NMLVCACHEHINT {
  NMHDR hdr;
  int iFrom = 0;
  int iTo = 0;
};
struct NMLVODSTATECHANGE {
  NMHDR hdr;
  int iFrom = 0;
  int iTo = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iSubItem = 0;
};
// An item's rectangle (LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS) in client coordinates.
inline bool ListView_GetItemRect(HWND List, int Index, TRect* Rect, int Code) {
  if (!Rect) return false;
  *Rect = TRect(Code, 0, 0, 0);
  return SendMessage(List, LVM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(Rect)) != 0;
}

// ---- helpers for the native controls ------------------------------------------------------------
// WM_COMMAND to the window's parent with its identifier and a notification code.
void NotifyParentCommand(HWND Window, WORD Code);
// WM_NOTIFY to the window's parent; Header's hwndFrom, idFrom and code are filled in.
LRESULT NotifyParent(HWND Window, UINT Code, NMHDR* Header);

}  // namespace kalvora
