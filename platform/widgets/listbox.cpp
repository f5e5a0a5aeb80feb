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
  r.Prop("TabStop", &TCustomListBox::TabStop, &TCustomListBox::SetTabStop, true);
  r.Prop("ParentColor", &TCustomListBox::ParentColor, &TCustomListBox::SetParentColor, false);
  r.Color("Color", &TCustomListBox::Color, &TCustomListBox::SetColor, clWindow);
  r.Stored("Color", &TCustomListBox::IsColorStored);
  r.Event("OnDrawItem", &TCustomListBox::OnDrawItem);
  r.Event("OnMeasureItem", &TCustomListBox::OnMeasureItem);
}

KV_IMPLEMENT_CLASS(TListBox) {}

// ---- TCustomListBox -------------------------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<kvwgt::TListStrings>(static_cast<kvwgt::TListItemsOwner*>(this))),
      FCanvas(std::make_unique<TControlCanvas>()),
      FBrush(std::make_unique<TBrush>()) {
  FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
  FCanvas->SetControl(this);
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

LRESULT TCustomListBox::SendToWindow(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  return FHandle ? SendMessage(FHandle, Msg, WParam, LParam) : 0;
}

void TCustomListBox::CheckIndex(int Index) const {
  kvwgt::CheckListIndex(Index, Count());
}

// ---- the window ---------------------------------------------------------------------------------

DWORD TCustomListBox::ListStyle() const {
  DWORD s = DWORD{WS_VSCROLL} | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  if (FStyle == lbOwnerDrawFixed) s |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) s |= LBS_OWNERDRAWVARIABLE;
  if (FSorted) s |= LBS_SORT;
  if (FMultiSelect) s |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FColumns > 0) s = (s & ~static_cast<DWORD>(WS_VSCROLL)) | LBS_MULTICOLUMN | WS_HSCROLL;
  if (FScrollWidth > 0) s |= WS_HSCROLL;
  return s;
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  RegisterWidgetClasses();
  CreateSubClass(Params, WC_LISTBOX);
  Params.Style |= ListStyle();
  if (FBorderStyle != bsNone) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  if (FStyle != lbStandard) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
  SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth));
  UpdateColumnWidth();
  RestoreItems(FHandle);
}

void TCustomListBox::DestroyWnd() {
  SaveItems(FHandle);
  inherited::DestroyWnd();
}

void TCustomListBox::UpdateColumnWidth() {
  if (FHandle && FColumns > 0) SendMessage(FHandle, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(1, ClientWidth() / FColumns)));
}

void TCustomListBox::BoundsChanged(const TRect& Old) {
  inherited::BoundsChanged(Old);
  UpdateColumnWidth();
}

void TCustomListBox::Loaded() {
  inherited::Loaded();
  UpdateColumnWidth();
}

// ---- items and selection ------------------------------------------------------------------------

void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

int TCustomListBox::Count() const { return FItems->Count(); }

int TCustomListBox::ItemIndex() const {
  if (!FHandle) return SavedIndex;
  return static_cast<int>(SendMessage(FHandle, FMultiSelect ? LB_GETCARETINDEX : LB_GETCURSEL));
}

void TCustomListBox::SetItemIndex(int Value) {
  if (Value != -1) CheckIndex(Value);
  if (ItemIndex() == Value) return;
  if (!FHandle) {
    SavedIndex = Value;
    return;
  }
  if (FMultiSelect) {
    if (Value >= 0) SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(Value));
  } else {
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(static_cast<int64_t>(Value)));
  }
}

int TCustomListBox::TopIndex() const {
  return FHandle ? static_cast<int>(SendMessage(FHandle, LB_GETTOPINDEX)) : SavedTop;
}

void TCustomListBox::SetTopIndex(int Value) {
  if (!(Value == 0 && Count() == 0)) CheckIndex(Value);
  if (!FHandle) {
    SavedTop = Value;
    return;
  }
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(Value));
}

int TCustomListBox::ItemHeight() const {
  if (FStyle == lbStandard && FHandle) return static_cast<int>(SendMessage(FHandle, LB_GETITEMHEIGHT));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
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
  if (FMultiSelect) RecreateWnd();
}

void TCustomListBox::SetColumns(int Value) {
  Value = std::max(Value, 0);
  if (FColumns == Value) return;
  bool recreate = (FColumns == 0) != (Value == 0);
  FColumns = Value;
  if (recreate) RecreateWnd();
  else UpdateColumnWidth();
}

void TCustomListBox::SetScrollWidth(int Value) {
  Value = std::max(Value, 0);
  if (FScrollWidth == Value) return;
  bool recreate = (FScrollWidth == 0) != (Value == 0);
  FScrollWidth = Value;
  if (recreate) RecreateWnd();
  else SendToWindow(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Value));
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

int TCustomListBox::SelCount() const {
  if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  if (!FHandle) return SavedSelCount();
  return static_cast<int>(SendMessage(FHandle, LB_GETSELCOUNT));
}

bool TCustomListBox::Selected(int Index) const { return FItems->Selected(Index); }

void TCustomListBox::SetSelected(int Index, bool Value) { FItems->SetSelected(Index, Value); }

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  if (FHandle) SendMessage(FHandle, LB_SETSEL, 1, -1);
  else SelectSaved(true);
}

void TCustomListBox::ClearSelection() {
  if (!FMultiSelect) {
    SetItemIndex(-1);
    return;
  }
  if (FHandle) SendMessage(FHandle, LB_SETSEL, 0, -1);
  else SelectSaved(false);
}

void TCustomListBox::DeleteSelected() {
  FItems->BeginUpdate();
  for (int i = Count() - 1; i >= 0; --i)
    if (Selected(i)) FItems->Delete(i);
  FItems->EndUpdate();
}

void TCustomListBox::Clear() { FItems->Clear(); }

void TCustomListBox::AddItem(const String& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }

uint8_t TCustomListBox::ItemFlags(int Index) const { return FItems->Flags(Index); }

void TCustomListBox::SetItemFlags(int Index, uint8_t Value) { FItems->SetFlags(Index, Value); }

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  if (!FHandle) return -1;
  LRESULT r = SendMessage(FHandle, LB_ITEMFROMPOINT, 0, PointToLParam(Pos));
  if (Count() == 0) return -1;
  return Existing && High32(r) ? -1 : Low32(r);
}

TRect TCustomListBox::ItemRect(int Index) const {
  if (!(Index == 0 && Count() == 0)) CheckIndex(Index);
  TRect r;
  if (FHandle) SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
  return r;
}

// ---- drawing and notifications ------------------------------------------------------------------

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index < Count()) {
    TRect r = Rect;
    r.Left += 2;
    String text = FItems->Strings(Index);
    FCanvas->TextRect(r, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextBiDiModeFlags(0));
  }
}

void TCustomListBox::CNMeasureItem(TMessage& Message) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mi) return;
  int h = FItemHeight;
  if (FStyle == lbOwnerDrawVariable && static_cast<int>(mi->itemID) >= 0) MeasureItem(static_cast<int>(mi->itemID), h);
  mi->itemHeight = static_cast<UINT>(std::max(h, 1));
  Message.Result = 1;
}

void TCustomListBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  TMessage colors{CN_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dis->hDC), reinterpret_cast<LPARAM>(FHandle), 0};
  CNCtlColor(colors);
  TColor text = GetTextColor(dis->hDC);
  if (DrawOwnerItem(this, FCanvas.get(), *dis, FBrush->Color(), text,
                    [this](int Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); }))
    Message.Result = 1;
}

void TCustomListBox::CNCommand(TMessage& Message) {
  switch (HIWORD(Message.WParam)) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: break;
  }
}

void TCustomListBox::CNCtlColor(TMessage& Message) {
  Message.Result = AnswerItemColors(this, reinterpret_cast<HDC>(Message.WParam), FBrush.get(), scListBox, scListBoxDisabled, sfListItemTextNormal, sfListItemTextDisabled);
}

void TCustomListBox::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  SendToWindow(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND: CNCommand(Message); return;
    case CN_DRAWITEM: CNDrawItem(Message); return;
    case CN_MEASUREITEM: CNMeasureItem(Message); return;
    case CN_CTLCOLORLISTBOX: CNCtlColor(Message); return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
