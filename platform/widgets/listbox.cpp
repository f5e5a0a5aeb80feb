/*
 * Implements the framework list box over the native "ListBox" window class. It registers the
 * streamed properties with their defaults and turns the settings into window styles when the
 * window is created. While a handle exists, item, selection and geometry calls become messages to
 * that window. Without a handle, the accessors read and write the saved state: SavedIndex,
 * SavedTop and the saved selection. DestroyWnd fills that state through SaveItems, and CreateWnd
 * puts it back with RestoreItems after font, item height, extent and column width are set. Setters
 * whose value changes a window style recreate the window. Notifications come back as CN_ messages
 * routed by Dispatch.
 */
#include "platform/widgets/listbox.h"

#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// Each default given here matches the member initialiser in listbox.h, except ItemHeight, whose
// field lives in the base; Items has no default.
KV_IMPLEMENT_CLASS(TCustomListBox) {
  r.Prop("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  r.Prop("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle, lbStandard);
  r.Prop("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight, 16);
  r.Prop("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false);
  r.Prop("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false);
  r.Prop("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect, true);
  r.Prop("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns, 0);
  r.Prop("ScrollWidth", &TCustomListBox::ScrollWidth, &TCustomListBox::SetScrollWidth, 0);
  r.Prop("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle, bsSingle);
}

KV_IMPLEMENT_CLASS(TListBox) {}

// ---- TCustomListBox -------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomListControl(AOwner) {
  FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
  // Starting size of a new list box: 121 by 97 pixels at the origin.
  SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

// ---- the window ---------------------------------------------------------------------------------

DWORD TCustomListBox::ListStyle() const {
  // LBS_NOTIFY is needed for the window to send LBN_SELCHANGE and LBN_DBLCLK, which CNCommand
  // turns into Click and DblClick.
  DWORD s = DWORD{WS_VSCROLL} | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (FStyle == lbOwnerDrawFixed) s |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) s |= LBS_OWNERDRAWVARIABLE;
  if (FSorted) s |= LBS_SORT;
  if (FMultiSelect) s |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  // Columns scroll sideways, so the vertical bar is swapped for a horizontal one. Example: Columns
  // 3 with ScrollWidth 0 gives LBS_MULTICOLUMN | WS_HSCROLL and no WS_VSCROLL.
  if (FColumns > 0) s = (s & ~static_cast<DWORD>(WS_VSCROLL)) | LBS_MULTICOLUMN | WS_HSCROLL;
  // The window decides at creation whether it keeps a horizontal bar, so this bit only changes
  // through a recreate.
  if (FScrollWidth > 0) s |= WS_HSCROLL;
  return s;
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateNativeParams(Params, WC_LISTBOX, FBorderStyle);
  // The list styles are ORed onto what the base classes set, so they add bits and never clear
  // them.
  Params.Style |= ListStyle();
}

void TCustomListBox::CreateWnd() {
  inherited::CreateWnd();
  // Font, item height, extent and column width all go to the window before RestoreItems refills
  // it.
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // A standard list keeps the height the window derives from its font; ItemHeight asks the window
  // for it.
  if (FStyle != lbStandard) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
  SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth));
  UpdateColumnWidth();
  // The saved items, selection and indexes return last, once every setting is in place.
  RestoreItems(FHandle);
}

void TCustomListBox::DestroyWnd() {
  // Items are copied out before the base destroys the handle, so a recreate keeps them.
  SaveItems(FHandle);
  inherited::DestroyWnd();
}

void TCustomListBox::UpdateColumnWidth() {
  // Each column gets a whole share of the client width, at least 1 pixel: a client 200 wide with 3
  // columns gives 66. Nothing is sent without a handle or with Columns 0.
  if (FHandle && FColumns > 0) SendMessage(FHandle, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(1, ClientWidth() / FColumns)));
}

void TCustomListBox::BoundsChanged(const TRect& Old) {
  inherited::BoundsChanged(Old);
  // A new size changes the client width, so the column width is recomputed.
  UpdateColumnWidth();
}

void TCustomListBox::Loaded() {
  inherited::Loaded();
  // After streaming, Columns and the bounds are final, so the width is worked out once more.
  UpdateColumnWidth();
}

// ---- items and selection ------------------------------------------------------------------------

int TCustomListBox::ItemIndex() const {
  // Without a window the value kept in SavedIndex is returned. With MultiSelect the window reports
  // its caret, the focused item.
  if (!FHandle) return SavedIndex;
  return static_cast<int>(SendMessage(FHandle, FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL));
}

void TCustomListBox::SetItemIndex(int Value) {
  // -1 clears the selection; any other value must be a valid index, and CheckIndex raises before
  // anything changes.
  if (Value != -1) CheckIndex(Value);
  if (ItemIndex() == Value) return;
  if (!FHandle) {
    SavedIndex = Value;
    return;
  }
  if (FMultiSelect) {
    // With MultiSelect only the caret moves, and -1 leaves it where it is.
    if (Value >= 0) SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(Value));
  } else {
    // -1 is widened with its sign, so the window sees an invalid index and clears its single
    // selection.
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(static_cast<int64_t>(Value)));
  }
}

int TCustomListBox::TopIndex() const {
  return FHandle ? static_cast<int>(SendMessage(FHandle, LB_GETTOPINDEX)) : SavedTop;
}

void TCustomListBox::SetTopIndex(int Value) {
  // Index 0 is accepted on an empty list; any other value must be a valid index.
  if (!(Value == 0 && Count() == 0)) CheckIndex(Value);
  if (!FHandle) {
    SavedTop = Value;
    return;
  }
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(Value));
}

int TCustomListBox::ItemHeight() const {
  // Only a standard list asks the window, since there the height follows the font.
  if (FStyle == lbStandard && FHandle) return static_cast<int>(SendMessage(FHandle, LB_GETITEMHEIGHT));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
  // Zero or negative heights are ignored without an error.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (FHandle && FStyle == lbOwnerDrawFixed) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FHandle) {
    RecreateWnd();
  } else if (Value) {
    SortSaved();
    SavedIndex = -1;
  }
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  // ExtendedSelect only changes the window style while MultiSelect is on (ListStyle); otherwise it
  // is just stored.
  if (FMultiSelect) RecreateWnd();
}

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(Value, 0);
  if (FColumns == Value) return;
  // Only crossing zero adds or removes LBS_MULTICOLUMN and so needs a new window. Example: 3 to 5
  // columns only updates the column width.
  bool recreate = (FColumns == 0) != (Value == 0);
  FColumns = Value;
  if (recreate) RecreateWnd();
  else UpdateColumnWidth();
}

void TCustomListBox::SetScrollWidth(int Value) {
  Value = std::max(Value, 0);
  if (FScrollWidth == Value) return;
  // As with Columns: only crossing zero toggles WS_HSCROLL; other changes just send the new
  // extent.
  bool recreate = (FScrollWidth == 0) != (Value == 0);
  FScrollWidth = Value;
  if (recreate) RecreateWnd();
  else SendToWindow(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Value));
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  // Every border style other than bsNone becomes bsSingle before the comparison.
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

int TCustomListBox::SelCount() const {
  // A single selection counts 1 when an item is selected, else 0.
  if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  if (!FHandle) return SavedSelCount();
  return static_cast<int>(SendMessage(FHandle, LB_GETSELCOUNT));
}

bool TCustomListBox::Selected(int Index) const { return Strings()->Selected(Index); }

void TCustomListBox::SetSelected(int Index, bool Value) { Strings()->SetSelected(Index, Value); }

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  // Index -1 in LB_SETSEL applies to every item in the window.
  if (FHandle) SendMessage(FHandle, LB_SETSEL, 1, -1);
  else SelectSaved(true);
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    // Without MultiSelect, clearing the selection means an ItemIndex of -1.
    SetItemIndex(-1);
    return;
  }
  if (FHandle) SendMessage(FHandle, LB_SETSEL, 0, -1);
  else SelectSaved(false);
}

void TCustomListBox::DeleteSelected() {
  Items()->BeginUpdate();
  // The loop runs from the end, so deleting an item does not shift the indexes still to be
  // checked.
  for (int i = Count() - 1; i >= 0; --i)
    if (Selected(i)) Items()->Delete(i);
  Items()->EndUpdate();
}

uint8_t TCustomListBox::ItemFlags(int Index) const { return Strings()->Flags(Index); }

void TCustomListBox::SetItemFlags(int Index, uint8_t Value) { Strings()->SetFlags(Index, Value); }

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  if (!FHandle) return -1;
  // The window answers with the item index in the low part and, in the high part, a flag set when
  // the point is past the items.
  LRESULT r = SendMessage(FHandle, LB_ITEMFROMPOINT, 0, PointToLParam(Pos));
  // On an empty list the low part is no item, so -1 is returned.
  if (Count() == 0) return -1;
  // With Existing, a point outside the items gives -1; otherwise the nearest item is returned.
  return Existing && High32(r) ? -1 : Low32(r);
}

TRect TCustomListBox::ItemRect(int Index) const {
  // Index 0 on an empty list gives the place of the first row.
  if (!(Index == 0 && Count() == 0)) CheckIndex(Index);
  TRect r;
  // Without a handle the default TRect is returned.
  if (FHandle) SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
  return r;
}

// ---- notifications ------------------------------------------------------------------------------

void TCustomListBox::CNCommand(TMessage& Message) {
  // The notification code sits in the high word of WParam.
  switch (HIWORD(Message.WParam)) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
  }
}

void TCustomListBox::CNCtlColor(TMessage& Message) {
  AnswerColors(Message, scListBox, scListBoxDisabled, sfListItemTextNormal, sfListItemTextDisabled);
}

// The CN_ messages handled here do not reach the base class; every other message goes on to it.
void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    case CN_CTLCOLORLISTBOX: CNCtlColor(Message); return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
