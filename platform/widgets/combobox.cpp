/*
 * Wraps the native combo box control. Settings live in fields while there is no window and are
 * applied in CreateWnd. Changes to style, character case, owner-drawn item height, or sorting
 * while the window exists recreate the window. DestroyWnd saves the items and selection, and
 * ItemsToWindow restores them, with FSavedItemIndex holding the index both without a window and
 * while loading. The list and edit child handles are tracked through WM_PARENTNOTIFY and checked
 * again with IsWindow. Reflected CN_COMMAND notifications become Click, Select, Change, DropDown
 * and CloseUp.
 */
#include "platform/widgets/combobox.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCustomComboBox) {
  r.Prop("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, csDropDown);
  r.Prop("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
  r.Prop("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1);
  r.Prop("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText);
  r.Prop("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false);
  r.Prop("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8);
  r.Prop("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight, 16);
  r.Prop("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0);
  r.Prop("CharCase", &TCustomComboBox::CharCase, &TCustomComboBox::SetCharCase, ecNormal);
  r.Prop("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete, true);
  r.Prop("AutoDropDown", &TCustomComboBox::AutoDropDown, &TCustomComboBox::SetAutoDropDown, false);
  r.Event("OnChange", &TCustomComboBox::OnChange);
  r.Event("OnSelect", &TCustomComboBox::OnSelect);
  r.Event("OnDropDown", &TCustomComboBox::OnDropDown);
  r.Event("OnCloseUp", &TCustomComboBox::OnCloseUp);
}

KV_IMPLEMENT_CLASS(TComboBox) {}

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner) {
  FControlStyle = {csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() = default;

HWND TCustomComboBox::ListHandle() const {
  // A handle whose window no longer exists is forgotten, so callers get null rather than a dead
  // handle.
  if (FListHandle && !IsWindow(FListHandle)) FListHandle = nullptr;
  return FListHandle;
}

HWND TCustomComboBox::EditHandle() const {
  if (FEditHandle && !IsWindow(FEditHandle)) FEditHandle = nullptr;
  return FEditHandle;
}

// ---- the window ---------------------------------------------------------------------------------

DWORD TCustomComboBox::ComboStyle() const {
  // The array is indexed by FStyle's value, so its entries follow the order of TComboBoxStyle.
  static const DWORD kinds[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
  // CBS_HASSTRINGS makes even owner-drawn styles keep their strings, so the items can be read back
  // from the window.
  DWORD s = kinds[FStyle] | CBS_AUTOHSCROLL | CBS_HASSTRINGS;
  if (FSorted) s |= CBS_SORT;
  if (FCharCase == ecUpperCase) s |= CBS_UPPERCASE;
  else if (FCharCase == ecLowerCase) s |= CBS_LOWERCASE;
  return s;
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateNativeParams(Params, WC_COMBOBOX, bsNone);
  Params.Style |= ComboStyle();
}

void TCustomComboBox::CreateWnd() {
  // The text is read before the window exists; it is put back only in an edit style and when no
  // item is selected, since a selection already sets the face.
  String text = Text();  // kept by the control until now
  inherited::CreateWnd();
  // The children were announced while the window was made; ask again to be sure.
  COMBOBOXINFO info;
  // When the query succeeds, its handles replace those learned from WM_PARENTNOTIFY.
  if (SendMessage(FHandle, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) {
    FListHandle = info.hwndList;
    FEditHandle = info.hwndItem;
  }
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
  if (FMaxLength > 0) SendMessage(FHandle, CB_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  // Only the fixed owner-drawn style takes one height here; the other styles ignore FItemHeight.
  if (FStyle == csOwnerDrawFixed) SendMessage(FHandle, CB_SETITEMHEIGHT, 0, FItemHeight);
  ItemsToWindow();
  if (EditStyle() && !text.empty() && ItemIndex() < 0) SetWindowText(FHandle, text);
}

void TCustomComboBox::DestroyWnd() {
  // The index and items are saved while the window still exists, and the text is stored in the
  // control so that GetText can answer without a window.
  ItemsFromWindow();
  SetTextDirect(Text());
  inherited::DestroyWnd();
  FListHandle = FEditHandle = nullptr;
}

void TCustomComboBox::ItemsToWindow() {
  RestoreItems(ListHandle());
  // The saved index is applied only if it is in range, then reset to -1, since ItemIndex reads the
  // window from now on.
  if (FSavedItemIndex >= 0 && FSavedItemIndex < Count()) SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FSavedItemIndex), 0);
  FSavedItemIndex = -1;
}

void TCustomComboBox::ItemsFromWindow() {
  FSavedItemIndex = ItemIndex();
  SaveItems(ListHandle());
}

void TCustomComboBox::ItemsChanged(bool Cleared) {
  // The face shows the selected item; a cleared list leaves the edit empty too.
  if (Cleared && EditStyle()) SetText({});
  Invalidate();
}

void TCustomComboBox::Loaded() {
  inherited::Loaded();
  // An index read before its items: applied now, when it names one.
  int i = FSavedItemIndex;
  FSavedItemIndex = -1;
  if (i >= 0 && i < Count()) SetItemIndex(i);
}

String TCustomComboBox::GetText() const {
  // Without a window in a non-edit style, the face is the selected item's string, or empty when
  // none is selected.
  if (FHandle || EditStyle()) return inherited::GetText();
  int i = ItemIndex();
  return i >= 0 && i < Count() ? Items()->Strings(i) : String();
}

// ---- settings -----------------------------------------------------------------------------------

int TCustomComboBox::ItemIndex() const {
  // Without a window the saved index is the selection; with one, CB_GETCURSEL gives -1 when
  // nothing is selected.
  if (!FHandle) return FSavedItemIndex;
  return static_cast<int>(SendMessage(FHandle, CB_GETCURSEL));
}

void TCustomComboBox::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    // The value is kept unchecked, and Loaded applies it once the items are read.
    FSavedItemIndex = Value;  // the items may come later
    return;
  }
  // -1 clears the selection; any other value must name an item, or CheckIndex raises.
  if (Value != -1) CheckIndex(Value);
  if (!FHandle) {
    FSavedItemIndex = Value;
    if (EditStyle()) SetTextDirect(Value >= 0 ? Items()->Strings(Value) : String());
    return;
  }
  if (ItemIndex() == Value) return;
  // CB_SETCURSEL raises no CBN_SELCHANGE, so setting ItemIndex fires neither OnSelect nor
  // OnChange.
  SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int64_t>(Value)), 0);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Without a window the saved items are sorted in place; turning sorting off keeps their current
  // order.
  if (FHandle) RecreateWnd();
  else if (Value) SortSaved();
}

void TCustomComboBox::SetDropDownCount(int Value) {
  // Values below 1 count as 1.
  Value = std::max(Value, 1);
  if (FDropDownCount == Value) return;
  FDropDownCount = Value;
  SendToWindow(CB_SETMINVISIBLE, static_cast<WPARAM>(Value));
}

bool TCustomComboBox::DroppedDown() const { return FHandle && SendMessage(FHandle, CB_GETDROPPEDSTATE) != 0; }

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (DroppedDown() == Value) return;
  SendMessage(Handle(), CB_SHOWDROPDOWN, Value ? 1 : 0, 0);
}

int TCustomComboBox::ItemHeight() const {
  // The window's own height is reported for non-owner-drawn styles; owner-drawn styles report the
  // stored value.
  if (FHandle && (FStyle == csDropDown || FStyle == csSimple || FStyle == csDropDownList))
    return static_cast<int>(SendMessage(FHandle, CB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomComboBox::SetItemHeight(int Value) {
  // Zero and negative heights are ignored.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int Value) {
  // 0 means no limit, and CreateWnd sends a limit only when it is above 0.
  Value = std::max(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  SendToWindow(CB_LIMITTEXT, static_cast<WPARAM>(Value));
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

int TCustomComboBox::SelStart() const {
  int s = 0, e = 0;
  // Without a window, both ends are 0.
  if (FHandle) SendMessage(FHandle, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return s;
}

int TCustomComboBox::SelLength() const {
  int s = 0, e = 0;
  if (FHandle) SendMessage(FHandle, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  return e - s;
}

void TCustomComboBox::SetSelStart(int Value) {
  // Start and end are equal, so this places the caret with nothing selected.
  if (HWND e = EditHandle()) SendMessage(e, EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

void TCustomComboBox::SetSelLength(int Value) {
  if (HWND e = EditHandle()) {
    int s = SelStart();
    // A negative length counts as 0.
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(s), s + std::max(Value, 0));
  }
}

void TCustomComboBox::SelectAll() {
  if (HWND e = EditHandle()) SendMessage(e, EM_SETSEL, 0, -1);
}

// ---- events -------------------------------------------------------------------------------------

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::KeyPress(char32_t& Key) {
  inherited::KeyPress(Key);
  // Control characters and DEL neither drop the list down nor complete.
  if (Key < 32 || Key == 127 || !FHandle) return;
  if (FAutoDropDown && !DroppedDown()) {
    TAliveGuard alive = AliveGuard();
    SetDroppedDown(true);
    if (!alive) return;
  }
  if (!FAutoComplete || !EditStyle()) return;
  // The text as the key would leave it, completed with the rest of the first item it begins
  // (only when typing at the end).
  String text = Text();
  int start = SelStart(), length = SelLength();
  size_t count = utf8::Length(text);
  // Completion applies only when the caret or selection reaches the end; for example, with 5
  // characters, start 3 and length 2 go on, but start 2 and length 0 stop here.
  if (static_cast<size_t>(start + length) < count) return;
  // The selected part is replaced by the key, as typing would do.
  String typed = utf8::Copy(text, 0, static_cast<size_t>(start)) + utf8::Encode(Key);
  // With -1, CB_FINDSTRING searches from the first item for one beginning with the typed text,
  // ignoring case.
  int found = static_cast<int>(SendMessage(FHandle, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str())));
  if (found < 0) return;
  String item = Items()->Strings(found);
  size_t typedLength = utf8::Length(typed);
  TAliveGuard alive = AliveGuard();
  bool changed = found != ItemIndex();
  SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  // What the user typed stays as typed; the completion is selected, so typing goes on over it.
  SetText(typed + utf8::Copy(item, typedLength));
  if (!alive) return;
  if (HWND e = EditHandle()) SendMessage(e, EM_SETSEL, typedLength, static_cast<LPARAM>(utf8::Length(item)));
  // Key is cleared because the text already holds the typed character.
  Key = 0;
  if (changed) {
    // Click and Select fire only when the completion moved the selection; each handler may destroy
    // the control, hence the checks.
    Click();
    if (!alive) return;
    Select();
  }
}

// ---- notifications ------------------------------------------------------------------------------

void TCustomComboBox::CNCommand(TMessage& Message) {
  switch (HIWORD(Message.WParam)) {
    case CBN_SELCHANGE: {
      // Click may destroy the control, so Select runs only if it still lives.
      TAliveGuard alive = AliveGuard();
      Click();
      if (alive) Select();
      break;
    }
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    case CBN_SETFOCUS:
      // The edit took the focus itself (a click into it): the form learns the combo box has it.
      if (TCustomForm* form = GetParentForm(this, false); form && form->ActiveControl() != this) form->SetFocusedControl(this);
      break;
    default: break;
  }
}

void TCustomComboBox::CNCtlColor(TMessage& Message) {
  // The style colours for the normal and disabled states answer the colour requests of the list,
  // edit and static parts.
  AnswerColors(Message, scComboBox, scComboBoxDisabled, sfComboBoxItemNormal, sfComboBoxItemDisabled);
}

void TCustomComboBox::UpdateColors() {
  Invalidate();
  // The list and edit are separate windows, so invalidating the combo box alone leaves them
  // unpainted.
  if (HWND l = ListHandle()) InvalidateRect(l, nullptr, true);
  if (HWND e = EditHandle()) InvalidateRect(e, nullptr, true);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); return;
    case WM_PARENTNOTIFY: {
      // The window announces its list and its edit as they come and go.
      auto child = reinterpret_cast<HWND>(Message.LParam);
      if (LOWORD(Message.WParam) == WM_CREATE && child) {
        String cls = GetClassName(child);
        // Class names are compared ignoring case, and the matching child handle replaces the
        // stored one.
        if (SameText(cls, WC_COMBOLBOX)) FListHandle = child;
        else if (SameText(cls, WC_EDIT)) FEditHandle = child;
      } else if (LOWORD(Message.WParam) == WM_DESTROY) {
        // A destroyed child is forgotten only when it is the one stored.
        if (child == FListHandle) FListHandle = nullptr;
        if (child == FEditHandle) FEditHandle = nullptr;
      }
      break;
    }
    case CM_WANTSPECIALKEY:
      // Enter and Esc close an open list rather than pressing the form's buttons.
      if ((Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) && DroppedDown()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_NCDESTROY:
      // The base handles destruction first; the child handles are then cleared, since they go with
      // the window.
      inherited::Dispatch(Message);
      FListHandle = FEditHandle = nullptr;
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
