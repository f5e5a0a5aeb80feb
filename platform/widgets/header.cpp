/*
 * Wraps the native header control as a component whose columns are THeaderSection items held in a
 * THeaderSections collection. Section setters store values and call Changed. The collection's
 * Update forwards to THeaderControl::UpdateSections, which copies every section into the native
 * item list once a handle exists. Style flags reach the window through CreateParams at creation
 * and through UpdateStyle afterwards. Native notifications arrive in Dispatch as CN_NOTIFY and
 * CN_DRAWITEM, where widths are clamped to each section's limits and turned into click, track,
 * resize and draw events.
 */
#include "platform/widgets/header.h"

#include <algorithm>

#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(THeaderSection) {
  r.Prop("Text", &THeaderSection::Text, &THeaderSection::SetText);
  r.Prop("Width", &THeaderSection::Width, &THeaderSection::SetWidth, 50);
  r.Prop("MinWidth", &THeaderSection::MinWidth, &THeaderSection::SetMinWidth, 0);
  r.Prop("MaxWidth", &THeaderSection::MaxWidth, &THeaderSection::SetMaxWidth, 10000);
  r.Prop("Alignment", &THeaderSection::Alignment, &THeaderSection::SetAlignment, taLeftJustify);
  r.Prop("ImageIndex", &THeaderSection::ImageIndex, &THeaderSection::SetImageIndex, -1);
  r.Prop("AllowClick", &THeaderSection::AllowClick, &THeaderSection::SetAllowClick, true);
  r.Prop("Style", &THeaderSection::Style, &THeaderSection::SetStyle, hsText);
}

KV_IMPLEMENT_CLASS(THeaderSections) {}

KV_IMPLEMENT_CLASS(THeaderControl) {
  r.Prop("Sections", &THeaderControl::Sections, &THeaderControl::SetSections);
  r.Prop("Images", &THeaderControl::Images, &THeaderControl::SetImages);
  r.Prop("Style", &THeaderControl::Style, &THeaderControl::SetStyle, hsButtons);
  r.Prop("HotTrack", &THeaderControl::HotTrack, &THeaderControl::SetHotTrack, false);
  r.Prop("FullDrag", &THeaderControl::FullDrag, &THeaderControl::SetFullDrag, true);
  r.Prop("NoSizing", &THeaderControl::NoSizing, &THeaderControl::SetNoSizing, false);
  r.Prop("Align", &THeaderControl::Align, &THeaderControl::SetAlign, alTop);
  r.Prop("Anchors", &THeaderControl::Anchors, &THeaderControl::SetAnchors, AnchorAlign[alTop]);
  r.Event("OnSectionClick", &THeaderControl::OnSectionClick);
  r.Event("OnSectionResize", &THeaderControl::OnSectionResize);
  r.Event("OnSectionTrack", &THeaderControl::OnSectionTrack);
  r.Event("OnDrawSection", &THeaderControl::OnDrawSection);
}

// ---- THeaderSection -----------------------------------------------------------------------------

THeaderSection::THeaderSection(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Fields are copied directly rather than through the setters, so no clamping is applied, and there
// is a single Changed(false) at the end.
void THeaderSection::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const THeaderSection*>(Source)) {
    FText = s->FText;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    FWidth = s->FWidth;
    FAlignment = s->FAlignment;
    FImageIndex = s->FImageIndex;
    FAllowClick = s->FAllowClick;
    FStyle = s->FStyle;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

void THeaderSection::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void THeaderSection::SetWidth(int Value) {
  // The upper bound is max(Min, Max), so the range passed to std::clamp is never inverted. With
  // Min 20 and Max 100, 150 becomes 100 and 5 becomes 20.
  Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(true);  // the sections after it move
}

void THeaderSection::SetMinWidth(int Value) {
  // A negative minimum is stored as 0.
  Value = std::max(Value, 0);
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  // Raising the minimum above the maximum pulls the maximum up with it. SetWidth then re-clamps
  // the current width, so a width of 30 becomes 40 after the minimum is set to 40.
  if (FMaxWidth < Value) FMaxWidth = Value;
  SetWidth(FWidth);
}

void THeaderSection::SetMaxWidth(int Value) {
  // The maximum cannot drop below the minimum. The current width is re-clamped to the new range.
  Value = std::max(Value, FMinWidth);
  if (FMaxWidth == Value) return;
  FMaxWidth = Value;
  SetWidth(FWidth);
}

void THeaderSection::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed(false);
}

void THeaderSection::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void THeaderSection::SetStyle(THeaderSectionStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed(false);
}

// Sums the widths of the sections before this one in collection order. With widths 50 and 80, the
// third section starts at 130. A section without a collection starts at 0.
int THeaderSection::Left() const {
  int x = 0;
  if (auto* c = Collection())
    for (int i = 0; i < Index(); ++i) x += static_cast<THeaderSection*>(c->Items(i))->FWidth;
  return x;
}

// ---- THeaderSections ------------------------------------------------------------------------------

THeaderSections::THeaderSections(THeaderControl* Header) : TCollectionOf<THeaderSection>(Header), FHeader(Header) {}

// Any item change rebuilds every native item, whichever item changed.
void THeaderSections::Update(TCollectionItem*) { FHeader->UpdateSections(); }

// ---- THeaderControl -------------------------------------------------------------------------------

THeaderControl::THeaderControl(TComponent* AOwner)
    : TWinControl(AOwner), FSections(std::make_unique<THeaderSections>(this)) {
  // The defaults are double-click support and opaque painting, a 250x17 size, and top alignment.
  FControlStyle = {csDoubleClicks, csOpaque};
  SetBounds(0, 0, 250, 17);
  SetAlign(alTop);
}

THeaderControl::~THeaderControl() = default;

void THeaderControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  RegisterWidgetClasses();
  CreateSubClass(Params, WC_HEADER);
  if (FStyle == hsButtons) Params.Style |= HDS_BUTTONS;
  if (FHotTrack) Params.Style |= HDS_HOTTRACK;
  if (FFullDrag) Params.Style |= HDS_FULLDRAG;
  if (FNoSizing) Params.Style |= HDS_NOSIZING;
}

// The image list is attached before UpdateSections, so items flagged HDF_IMAGE already have a list
// to draw from.
void THeaderControl::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages ? FImages->Handle() : nullptr));
  UpdateSections();
}

void THeaderControl::UpdateStyle() {
  if (!FHandle) return;
  // The four managed bits are cleared first so that a flag turned off is removed. The current
  // flags are then OR'd back in. Without a handle nothing happens, because CreateParams applies
  // the flags later.
  LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE) & ~static_cast<LONG_PTR>(HDS_BUTTONS | HDS_HOTTRACK | HDS_FULLDRAG | HDS_NOSIZING);
  if (FStyle == hsButtons) st |= HDS_BUTTONS;
  if (FHotTrack) st |= HDS_HOTTRACK;
  if (FFullDrag) st |= HDS_FULLDRAG;
  if (FNoSizing) st |= HDS_NOSIZING;
  SetWindowLongPtr(FHandle, GWL_STYLE, st);
  Invalidate();
}

void THeaderControl::UpdateSections() {
  if (!FHandle) return;
  // The first `had` native items are updated in place and later indices are inserted. Surplus
  // items are deleted from the end backwards so the remaining indices stay valid: with had 5 and 3
  // sections, items 0 to 2 are set and then 4 and 3 are deleted.
  int had = static_cast<int>(SendMessage(FHandle, HDM_GETITEMCOUNT));
  // FAlignment is used directly as an index into this table.
  static const int aligns[] = {HDF_LEFT, HDF_RIGHT, HDF_CENTER};
  for (int i = 0; i < FSections->Count(); ++i) {
    THeaderSection* s = FSections->Items(i);
    // The text is copied into a local so pszText points at a writable buffer that lives through
    // SendMessage.
    String text = s->FText;
    HDITEM item;
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE | HDI_LPARAM;
    item.pszText = text.data();
    item.cxy = s->FWidth;
    // HDF_IMAGE is set only when an image list is assigned and the section's index is nonnegative.
    item.fmt = aligns[s->FAlignment] | (s->FStyle == hsOwnerDraw ? HDF_OWNERDRAW : HDF_STRING) |
               (FImages && s->FImageIndex >= 0 ? HDF_IMAGE : 0);
    item.iImage = s->FImageIndex;
    item.lParam = reinterpret_cast<LPARAM>(s);
    SendMessage(FHandle, i < had ? HDM_SETITEM : HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  for (int i = had - 1; i >= FSections->Count(); --i) SendMessage(FHandle, HDM_DELETEITEM, static_cast<WPARAM>(i));
}

// The incoming collection's contents are copied with Assign. The control keeps its own collection.
void THeaderControl::SetSections(THeaderSections* Value) { FSections->Assign(Value); }

// Registering for free notification lets Notification clear FImages when the list is destroyed.
// UpdateSections recomputes each section's HDF_IMAGE flag for the new list.
void THeaderControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  if (FHandle) SendMessage(FHandle, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
  UpdateSections();
}

void THeaderControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // When the image list goes away, the pointer is cleared, the list is detached from the native
  // control and the sections are rebuilt without image flags.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    if (FHandle) SendMessage(FHandle, HDM_SETIMAGELIST, 0, 0);
    UpdateSections();
  }
}

void THeaderControl::SetStyle(THeaderStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  UpdateStyle();
}

void THeaderControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  UpdateStyle();
}

void THeaderControl::SetFullDrag(bool Value) {
  if (FFullDrag == Value) return;
  FFullDrag = Value;
  UpdateStyle();
}

void THeaderControl::SetNoSizing(bool Value) {
  if (FNoSizing == Value) return;
  FNoSizing = Value;
  UpdateStyle();
}

// Returns null for any index outside the collection, such as -1.
THeaderSection* THeaderControl::SectionOf(int Index) const {
  return Index >= 0 && Index < FSections->Count() ? FSections->Items(Index) : nullptr;
}

void THeaderControl::SectionClick(THeaderSection* Section) {
  if (OnSectionClick) OnSectionClick(this, Section);
}

void THeaderControl::SectionResize(THeaderSection* Section) {
  if (OnSectionResize) OnSectionResize(this, Section);
}

// Width is passed by reference so a handler can adjust it.
void THeaderControl::SectionTrack(THeaderSection* Section, int& Width, TSectionTrackState State) {
  if (OnSectionTrack) OnSectionTrack(this, Section, Width, State);
}

void THeaderControl::DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed) {
  if (OnDrawSection) OnDrawSection(this, Section, Rect, Pressed);
}

void THeaderControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* nm = reinterpret_cast<NMHEADER*>(Message.LParam);
      // Notifications with no matching section fall through to the inherited handler.
      THeaderSection* s = nm ? SectionOf(nm->iItem) : nullptr;
      if (!s) break;
      // Uses the same bounds as SetWidth.
      auto clamp = [&](int w) { return std::clamp(w, s->FMinWidth, std::max(s->FMinWidth, s->FMaxWidth)); };
      switch (nm->hdr.code) {
        case HDN_ITEMCLICK:
          // The message is consumed even when clicks are not allowed.
          if (s->FAllowClick) SectionClick(s);
          return;
        case HDN_BEGINTRACK: {
          // The handler sees the stored width, and any change it makes is discarded. A result of 0
          // lets tracking begin.
          int w = s->FWidth;
          SectionTrack(s, w, tsTrackBegin);
          Message.Result = 0;
          return;
        }
        case HDN_TRACK:
          if (nm->pitem) {
            // The dragged width is clamped, passed to the handler, clamped again and written back.
            // With Min 20 and Max 100, a drag to 130 gives 100, and a handler reply of 10 becomes
            // 20.
            int w = clamp(nm->pitem->cxy);
            SectionTrack(s, w, tsTrackMove);
            nm->pitem->cxy = clamp(w);
          }
          return;
        case HDN_ITEMCHANGING:
          // Width changes are clamped before the control applies them. A result of 0 allows the
          // change.
          if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) nm->pitem->cxy = clamp(nm->pitem->cxy);
          Message.Result = 0;
          return;
        case HDN_ITEMCHANGED:
          // FWidth is written directly, without Changed, so the native item is not rebuilt in
          // response to its own change. The resize event fires only when the width really differs.
          if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->pitem->cxy != s->FWidth) {
            s->FWidth = nm->pitem->cxy;
            SectionResize(s);
          }
          return;
        case HDN_ENDTRACK: {
          // Reports the width stored by HDN_ITEMCHANGED as the final width.
          int w = s->FWidth;
          SectionTrack(s, w, tsTrackEnd);
          return;
        }
        default: break;
      }
      break;
    }
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // itemID selects the section, and ODS_SELECTED becomes Pressed. The result is 1 even when no
      // section matches.
      if (THeaderSection* s = dis ? SectionOf(static_cast<int>(dis->itemID)) : nullptr)
        DrawSection(s, dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
      Message.Result = 1;
      return;
    }
    case CM_FONTCHANGED:
      // The inherited handling runs first. The font is then resent with the redraw flag set.
      inherited::Dispatch(Message);
      if (FHandle) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
