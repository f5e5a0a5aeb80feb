/*
 * Base classes for framework controls that wrap native item windows. TCustomItemControl creates
 * the subclassed native window, forwards font and redraw changes to it by message, picks item
 * colours from the active style, and can count nested messages to call MessagesDone once the
 * outermost returns. TCustomListControl adds owner drawing: CN_MEASUREITEM asks MeasureItem for
 * heights, and CN_DRAWITEM draws through DrawItem or OnDrawItem after colours are set up by
 * CNCtlColor and AnswerColors.
 */
#include "platform/widgets/itemcontrol.h"

#include <algorithm>

#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCustomListControl) {
  r.Event("OnDrawItem", &TCustomListControl::OnDrawItem);
  r.Event("OnMeasureItem", &TCustomListControl::OnMeasureItem);
}

// The defaults registered here match the values the constructor sets. Color's storage is decided
// by IsColorStored.
KV_IMPLEMENT_CLASS(TCustomItemControl) {
  r.Prop("TabStop", &TCustomItemControl::TabStop, &TCustomItemControl::SetTabStop, true);
  r.Prop("ParentColor", &TCustomItemControl::ParentColor, &TCustomItemControl::SetParentColor, false);
  r.Color("Color", &TCustomItemControl::Color, &TCustomItemControl::SetColor, clWindow);
  r.Stored("Color", &TCustomItemControl::IsColorStored);
}

TCustomItemControl::TCustomItemControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomItemControl::~TCustomItemControl() = default;

void TCustomItemControl::CreateNativeParams(TCreateParams& Params, const char* ClassName, TBorderStyle Border) {
  // The widget classes are registered before subclassing, so the class named by ClassName exists
  // when the window is made.
  RegisterWidgetClasses();
  CreateSubClass(Params, ClassName);
  if (Border != bsNone) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

LRESULT TCustomItemControl::SendToWindow(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  // Before the window exists (or after it is gone) messages are dropped and 0 is returned.
  return FHandle ? SendMessage(FHandle, Msg, WParam, LParam) : 0;
}

void TCustomItemControl::CheckItemIndex(int Index, int Count) { kvwgt::CheckListIndex(Index, Count); }

// Moves the free notification from the old image list to the new one, so the control hears when a
// list it uses is freed. Returns false, doing nothing, when the value is unchanged.
bool TCustomItemControl::ChangeImages(TCustomImageList*& Slot, TCustomImageList* Value) {
  if (Slot == Value) return false;
  if (Slot) Slot->RemoveFreeNotification(this);
  Slot = Value;
  if (Value) Value->FreeNotification(this);
  return true;
}

void TCustomItemControl::ItemColors(bool Disabled, TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text,
                                    TStyleFont TextDisabled, TColor& Ground, TColor& Ink) const {
  bool enabled = !Disabled;
  Ink = enabled ? Font()->Color() : clGrayText;
  Ground = Color();
  // With a custom style active, the style's font and client colours replace the defaults only
  // where StyleElements includes seFont and seClient respectively.
  if (TStyleManager::IsCustomStyleActive()) {
    TCustomStyleServices& s = StyleServices();
    if (StyleElements().Contains(seFont)) Ink = s.GetStyleFontColor(enabled ? Text : TextDisabled);
    if (StyleElements().Contains(seClient)) Ground = s.GetStyleColor(enabled ? Back : BackDisabled);
  }
}

void TCustomItemControl::UpdateColors() { Invalidate(); }

void TCustomItemControl::CMFontChanged(TMessage& Message) {
  inherited::CMFontChanged(Message);
  // The native window gets the new font handle with the redraw flag set.
  SendToWindow(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
  UpdateColors();
}

void TCustomItemControl::BeginItemsUpdate() {
  // Updates nest: Begin, Begin, End, End turns redraw off at the first Begin and back on at the
  // last End. An End without a matching Begin is ignored.
  if (FItemsUpdate++ == 0) SendToWindow(WM_SETREDRAW, 0, 0);
}

void TCustomItemControl::EndItemsUpdate() {
  if (FItemsUpdate > 0 && --FItemsUpdate == 0) SendToWindow(WM_SETREDRAW, 1, 0);
}

void TCustomItemControl::WndProc(TMessage& Message) {
  if (!FCountsMessages) {
    inherited::WndProc(Message);
    return;
  }
  ++FMessageDepth;
  // The guard reports whether the control survived the message. If the control was freed during
  // the message, the counter and MessagesDone are not touched.
  TAliveGuard alive = AliveGuard();
  try {
    inherited::WndProc(Message);
  } catch (...) {
    // The outermost message also ends in MessagesDone when a handler throws, before the exception
    // goes on.
    if (alive && --FMessageDepth == 0) MessagesDone(Message.Msg);
    throw;
  }
  if (alive && --FMessageDepth == 0) MessagesDone(Message.Msg);
}

void TCustomItemControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
    case CM_STYLECHANGED:
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      // Colour, style and enabled changes alter the colours ItemColors gives, so the control is
      // repainted after the inherited handling.
      UpdateColors();
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---- TCustomListControl --------------------------------------------------------------------------

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TCustomItemControl(AOwner),
      FItems(std::make_unique<kvwgt::TListStrings>(static_cast<kvwgt::TListItemsOwner*>(this))),
      FBrush(std::make_unique<TBrush>()) {}

TCustomListControl::~TCustomListControl() = default;

void TCustomListControl::MeasureItem(int Index, int& Height) {
  // Without a handler the height passed in is kept.
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListControl::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  // An index outside the items, such as -1, gets only the background.
  if (Index >= 0 && Index < Count()) {
    TRect r = Rect;
    r.Left += 2;
    String text = FItems->Strings(Index);
    FCanvas->TextRect(r, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextBiDiModeFlags(0));
  }
}

void TCustomListControl::CNMeasureItem(TMessage& Message) {
  auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  if (!mi) return;
  int h = FItemHeight;
  if (MeasuresItem(static_cast<int>(mi->itemID))) MeasureItem(static_cast<int>(mi->itemID), h);
  // Heights below 1 become 1, so a handler that sets 0 still yields one-pixel items.
  mi->itemHeight = static_cast<UINT>(std::max(h, 1));
  Message.Result = 1;
}

void TCustomListControl::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  // Colours are first answered as for the native list, so the DC's text colour and FBrush match
  // the control's state. The text colour is then read back from the DC.
  TMessage colors{CN_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dis->hDC), reinterpret_cast<LPARAM>(FHandle), 0};
  CNCtlColor(colors);
  TColor text = GetTextColor(dis->hDC);
  if (DrawOwnerItem(this, FCanvas.get(), *dis, FBrush->Color(), text,
                    [this](int Index, const TRect& R, TOwnerDrawState State) { DrawItem(Index, R, State); }))
    Message.Result = 1;
}

void TCustomListControl::AnswerColors(TMessage& Message, TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text,
                                      TStyleFont TextDisabled) {
  TColor ground, ink;
  ItemColors(!Enabled(), Back, BackDisabled, Text, TextDisabled, ground, ink);
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(dc, ink);
  SetBkColor(dc, ground);
  FBrush->SetColor(ground);
  // FBrush belongs to the control, so the returned handle stays valid after the message returns.
  // It is recoloured on each call.
  Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
}

}  // namespace kalvora
