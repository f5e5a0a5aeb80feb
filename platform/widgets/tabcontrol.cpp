/*
 * Implements the tab control over the native tab window, plus the page control and its sheets. The
 * caption list FTabs is the source: every edit reaches TabsChanged, and UpdateTabs copies
 * captions, images and the selection into the window. Style setters store a field and rewrite only
 * the tab bits of the live window. The user's tab changes arrive as CN_NOTIFY and pass through
 * CanChange and Change. TPageControl keeps FPages and FActivePage; sheets join and leave through
 * SetParent, and every page change rebuilds Tabs in PagesChanged with each sheet stored as its
 * tab's object.
 */
#include "platform/widgets/tabcontrol.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/graphics/canvas.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

// The trailing values match what the constructor and the field initialisers set (tsTabs, tpTop,
// sizes 0, TabStop true, Color clBtnFace); whether Color is stored is decided by IsColorStored.
KV_IMPLEMENT_CLASS(TCustomTabControl) {
  r.Prop("Images", &TCustomTabControl::Images, &TCustomTabControl::SetImages);
  r.Prop("MultiLine", &TCustomTabControl::MultiLine, &TCustomTabControl::SetMultiLine, false);
  r.Prop("RaggedRight", &TCustomTabControl::RaggedRight, &TCustomTabControl::SetRaggedRight, false);
  r.Prop("ScrollOpposite", &TCustomTabControl::ScrollOpposite, &TCustomTabControl::SetScrollOpposite, false);
  r.Prop("HotTrack", &TCustomTabControl::HotTrack, &TCustomTabControl::SetHotTrack, false);
  r.Prop("OwnerDraw", &TCustomTabControl::OwnerDraw, &TCustomTabControl::SetOwnerDraw, false);
  r.Prop("Style", &TCustomTabControl::Style, &TCustomTabControl::SetStyle, tsTabs);
  r.Prop("TabPosition", &TCustomTabControl::TabPosition, &TCustomTabControl::SetTabPosition, tpTop);
  r.Prop("TabWidth", &TCustomTabControl::TabWidth, &TCustomTabControl::SetTabWidth, 0);
  r.Prop("TabHeight", &TCustomTabControl::TabHeight, &TCustomTabControl::SetTabHeight, 0);
  r.Prop("TabStop", &TCustomTabControl::TabStop, &TCustomTabControl::SetTabStop, true);
  r.Prop("ParentColor", &TCustomTabControl::ParentColor, &TCustomTabControl::SetParentColor, false);
  r.Color("Color", &TCustomTabControl::Color, &TCustomTabControl::SetColor, clBtnFace);
  r.Stored("Color", &TCustomTabControl::IsColorStored);
  r.Event("OnChange", &TCustomTabControl::OnChange);
  r.Event("OnChanging", &TCustomTabControl::OnChanging);
  r.Event("OnDrawTab", &TCustomTabControl::OnDrawTab);
  r.Event("OnGetImageIndex", &TCustomTabControl::OnGetImageIndex);
}

// -1 here matches FSavedIndex's initial value, the selection a control has before any tab exists.
KV_IMPLEMENT_CLASS(TTabControl) {
  r.Prop("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
  r.Prop("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex, -1);
}

// ---- TCustomTabControl --------------------------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  FControlStyle = {csAcceptsControls, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
  // Routing the list's OnChange here is what keeps the window in step with every edit of the
  // captions, from code or from SetTabs.
  FTabs->OnChange = TNotifyEvent(this, &TCustomTabControl::TabsChanged);
}

TCustomTabControl::~TCustomTabControl() {
  // Detaches the handler before the FTabs member is destroyed after this body, so the list can no
  // longer call TabsChanged on this object.
  if (FTabs) FTabs->OnChange = nullptr;
}

// Each setting maps to TCS_ bits. For example tpRight gives TCS_BOTTOM | TCS_VERTICAL |
// TCS_MULTILINE, so side positions are always multi-line whatever MultiLine says. A TabWidth above
// 0 turns on fixed-width tabs.
DWORD TCustomTabControl::TabStyle() const {
  DWORD s = 0;
  if (FMultiLine) s |= TCS_MULTILINE;
  if (FRaggedRight) s |= TCS_RAGGEDRIGHT;
  if (FScrollOpposite) s |= TCS_SCROLLOPPOSITE;
  if (FHotTrack) s |= TCS_HOTTRACK;
  if (FOwnerDraw) s |= TCS_OWNERDRAWFIXED;
  if (FTabWidth > 0) s |= TCS_FIXEDWIDTH;
  if (FStyle == tsButtons) s |= TCS_BUTTONS;
  if (FStyle == tsFlatButtons) s |= TCS_BUTTONS | TCS_FLATBUTTONS;
  if (FTabPosition == tpBottom || FTabPosition == tpRight) s |= TCS_BOTTOM;
  if (FTabPosition == tpLeft || FTabPosition == tpRight) s |= TCS_VERTICAL | TCS_MULTILINE;
  return s;
}

// The window is a subclass of the native WC_TABCONTROL class. WS_CLIPCHILDREN keeps the tab
// window's own painting out of the areas of its child pages.
void TCustomTabControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  RegisterWidgetClasses();
  CreateSubClass(Params, WC_TABCONTROL);
  Params.Style |= WS_CLIPCHILDREN | TabStyle();
}

// A new window starts without font, item size, image list or items, so all four are pushed here.
// The same happens after every recreation.
void TCustomTabControl::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<unsigned>(FTabWidth), static_cast<unsigned>(FTabHeight)));
  UpdateTabImages();
  UpdateTabs();
}

// Without a window this does nothing, because CreateParams reads TabStyle at creation. Otherwise
// only the masked tab bits are replaced, and the other style bits stay. Realign follows because
// the display rectangle can move, for instance when the tabs go to the bottom.
void TCustomTabControl::UpdateTabStyle() {
  if (!FHandle) return;
  const DWORD mask = TCS_MULTILINE | TCS_RAGGEDRIGHT | TCS_SCROLLOPPOSITE | TCS_HOTTRACK | TCS_OWNERDRAWFIXED |
                     TCS_FIXEDWIDTH | TCS_BUTTONS | TCS_FLATBUTTONS | TCS_BOTTOM | TCS_VERTICAL;
  LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
  SetWindowLongPtr(FHandle, GWL_STYLE, (st & ~static_cast<LONG_PTR>(mask)) | TabStyle());
  Realign();
  Invalidate();
}

void TCustomTabControl::UpdateTabImages() {
  if (FHandle) SendMessage(FHandle, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(FImages ? FImages->Handle() : nullptr));
}

// The wanted selection is FSavedIndex if it is in range. Otherwise it is the first tab, or -1 with
// no tabs; for example, a saved 5 with 3 tabs selects 0.
void TCustomTabControl::UpdateTabs() {
  if (!FHandle) return;
  int sel = FSavedIndex;
  if (sel < 0 || sel >= FTabs->Count()) sel = FTabs->Count() > 0 ? 0 : -1;
  // Tab by tab, so the strip never passes through a state it does not end in (a scroller
  // would come and go).
  int had = static_cast<int>(SendMessage(FHandle, TCM_GETITEMCOUNT));
  for (int i = 0; i < FTabs->Count(); ++i) {
    String text = FTabs->Strings(i);
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = text.data();
    item.iImage = GetImageIndex(i);
    item.lParam = reinterpret_cast<LPARAM>(FTabs->Objects(i));
    // Existing items are overwritten and only the extra ones are inserted. lParam carries the
    // list's object, which TPageControl reads back as the tab's sheet. The pointer from
    // text.data() is only needed while SendMessage runs.
    SendMessage(FHandle, i < had ? TCM_SETITEM : TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // Surplus items are deleted from the end backwards, so the indexes still to delete stay valid.
  // With 5 items and 3 captions, this deletes 4 and then 3.
  for (int i = had - 1; i >= FTabs->Count(); --i) SendMessage(FHandle, TCM_DELETEITEM, static_cast<WPARAM>(i));
  SendMessage(FHandle, TCM_SETCURSEL, static_cast<WPARAM>(sel));
  Realign();
}

// Only the index is kept, not the caption. If it falls out of range, UpdateTabs moves the
// selection to the first tab.
void TCustomTabControl::TabsChanged(TObject*) {
  // Keep the selected caption selected where it can be.
  if (FHandle) FSavedIndex = static_cast<int>(SendMessage(FHandle, TCM_GETCURSEL));
  UpdateTabs();
}

void TCustomTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

// While there is a window, the window's own selection is the truth; FSavedIndex only stands in
// when there is none.
int TCustomTabControl::TabIndex() const {
  return FHandle ? static_cast<int>(SendMessage(FHandle, TCM_GETCURSEL)) : FSavedIndex;
}

// Out-of-range values become -1: 7 with 3 tabs selects nothing. UpdateTabs instead falls back to
// tab 0. No OnChanging or OnChange is raised here.
void TCustomTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs->Count()) Value = -1;
  FSavedIndex = Value;
  if (FHandle) SendMessage(FHandle, TCM_SETCURSEL, static_cast<WPARAM>(Value));
}

// FreeNotification makes the image list's removal reach Notification, which clears FImages. The
// old list is unsubscribed first. UpdateTabs runs again so GetImageIndex is asked for every tab
// with the new list.
void TCustomTabControl::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateTabImages();
  UpdateTabs();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Clears the window's image list as well, so the window keeps no handle of the list that is
  // going away.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateTabImages();
  }
}

// Each style setter below ignores an unchanged value; otherwise it stores the value and applies it
// to a live window through UpdateTabStyle.
void TCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetScrollOpposite(bool Value) {
  if (FScrollOpposite == Value) return;
  FScrollOpposite = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  UpdateTabStyle();
}

void TCustomTabControl::SetTabWidth(int Value) {
  // Clamped because MAKELPARAM packs width and height into 16 bits each: 40000 becomes 32767 and
  // -5 becomes 0. The width also switches TCS_FIXEDWIDTH, hence UpdateTabStyle; the height below
  // only needs Realign.
  Value = std::clamp(Value, 0, 0x7FFF);
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  if (FHandle) SendMessage(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<unsigned>(FTabWidth), static_cast<unsigned>(FTabHeight)));
  UpdateTabStyle();
}

void TCustomTabControl::SetTabHeight(int Value) {
  Value = std::clamp(Value, 0, 0x7FFF);
  if (FTabHeight == Value) return;
  FTabHeight = Value;
  if (FHandle) SendMessage(FHandle, TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<unsigned>(FTabWidth), static_cast<unsigned>(FTabHeight)));
  Realign();
}

TRect TCustomTabControl::DisplayRect() {
  TRect r = ClientRect();
  // TCM_ADJUSTRECT with wParam 0 shrinks the window rectangle to the area below, above or beside
  // the tabs.
  SendMessage(Handle(), TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

TRect TCustomTabControl::TabRect(int Index) {
  TRect r;
  // An index the window does not know yields an empty rectangle.
  if (!SendMessage(Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r))) return {};
  return r;
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) {
  TCHITTESTINFO info;
  info.pt = TPoint(X, Y);
  // The window answers -1 when no tab is at the point.
  return static_cast<int>(SendMessage(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
}

int TCustomTabControl::RowCount() { return static_cast<int>(SendMessage(Handle(), TCM_GETROWCOUNT)); }

void TCustomTabControl::ScrollTabs(int Delta) {
  HWND h = Handle();
  TRect r;
  int first = 0;
  // The first tab shown is the first whose rectangle starts inside the control.
  for (int i = 0; i < FTabs->Count(); ++i)
    if (SendMessage(h, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) && r.Left > 0) {
      first = i;
      break;
    }
  // For example, with the first shown tab 3 and Delta -2 this scrolls to tab 1. The target is kept
  // between 0 and the last tab, and goes to the window as a thumb position.
  int to = std::clamp(first + Delta, 0, std::max(FTabs->Count() - 1, 0));
  SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<unsigned>(to)), 0);
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) const {
  // With a window, the incoming rectangle is replaced by the display area; without one, only the
  // inherited adjustment applies.
  if (FHandle) {
    Rect = ClientRect();
    SendMessage(FHandle, TCM_ADJUSTRECT, 0, reinterpret_cast<LPARAM>(&Rect));
  }
  inherited::AdjustClientRect(Rect);
}

bool TCustomTabControl::CanChange() {
  // The handler vetoes by setting allow to false; without a handler the change is always allowed.
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab) OnDrawTab(this, TabIndex, Rect, Active);
}

int TCustomTabControl::GetImageIndex(int TabIndex) {
  int index = TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

bool TCustomTabControl::SelectNextTab(bool GoForward) {
  int count = FTabs->Count();
  if (count == 0) return false;
  int cur = TabIndex();
  // Adding count - 1 steps back one place modulo count: with 4 tabs, going back from tab 0 gives
  // 3. With no selection, the first tab is chosen.
  int next = cur < 0 ? 0 : (cur + (GoForward ? 1 : count - 1)) % count;
  // True is still returned after a veto or with a single tab, so the key is consumed. Only an
  // empty list returns false and lets the key go on to inherited handling.
  if (next == cur || !CanChange()) return true;
  SetTabIndex(next);
  Change();
  return true;
}

void TCustomTabControl::CMDialogKey(TMessage& Message) {
  // Ctrl+Tab and Ctrl+Shift+Tab switch tabs while the focus is anywhere inside.
  if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && FHandle) {
    HWND focus = GetFocus();
    // A negative GetKeyState means the key is down; Shift not down means forward.
    if (focus && (focus == FHandle || IsChild(FHandle, focus)) && SelectNextTab(GetKeyState(VK_SHIFT) >= 0)) {
      Message.Result = 1;
      return;
    }
  }
  inherited::CMDialogKey(Message);
}

void TCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
      // A nonzero result keeps the native window from changing the tab, which is how OnChanging
      // vetoes.
      if (hdr && hdr->code == TCN_SELCHANGING) {
        Message.Result = CanChange() ? 0 : 1;
        return;
      }
      // FSavedIndex is updated before Change, so handlers and a later recreation see the new tab.
      if (hdr && hdr->code == TCN_SELCHANGE) {
        FSavedIndex = TabIndex();
        Change();
        return;
      }
      break;
    }
    // Owner-drawn tabs go to DrawTab with the selected state taken from the item state.
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      if (dis) DrawTab(static_cast<int>(dis->itemID), dis->rcItem, (dis->itemState & ODS_SELECTED) != 0);
      Message.Result = 1;
      return;
    }
    case WM_DESTROY:
      // Saved so that the next window, through UpdateTabs, reopens on the same tab.
      FSavedIndex = TabIndex();
      break;
    case CM_FONTCHANGED:
      // The inherited handling runs first so that Font() is the new font. The 1 asks the window to
      // redraw, and Realign follows because the tab height can change with the font.
      inherited::Dispatch(Message);
      if (FHandle) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      Realign();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ---- TTabSheet ----------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TTabSheet) {
  r.Prop("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, -1);
  r.Prop("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
  r.Prop("Align", &TTabSheet::Align, &TTabSheet::SetAlign, alClient);
  r.Prop("Anchors", &TTabSheet::Anchors, &TTabSheet::SetAnchors, AnchorAlign[alClient]);
  r.Prop("ParentBackground", &TTabSheet::ParentBackground, &TTabSheet::SetParentBackground, true);
  r.Prop("Visible", &TTabSheet::Visible, &TTabSheet::SetVisible, false);
  r.Stored("Visible", &TTabSheet::IsVisibleStored);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  // A sheet stays hidden until its page control shows it, and fills its parent's display area.
  FControlStyle = {csAcceptsControls, csOpaque, csParentBackground};
  SetVisible(false);
  SetAlign(alClient);
}

TTabSheet::~TTabSheet() {
  // Leaves the page control, so FPages keeps no pointer to a destroyed sheet.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

void TTabSheet::SetParent(TWinControl* AParent) {
  auto* pc = dynamic_cast<TPageControl*>(AParent);
  // Leaves the old page control before reparenting and joins the new one after. The FPageControl
  // != pc checks keep a repeated SetParent with the same control from inserting the sheet twice.
  if (FPageControl && FPageControl != pc) FPageControl->RemovePage(this);
  inherited::SetParent(AParent);
  if (pc && FPageControl != pc) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& pages = FPageControl->FPages;
  // FPageControl is set only while the sheet is in FPages (InsertPage and RemovePage change both),
  // so the search finds it.
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

int TTabSheet::TabIndex() const {
  // Counts the sheets before this one that show a tab. With A shown, B hidden and C shown, C's tab
  // index is 1.
  if (!FPageControl || !FTabVisible) return -1;
  int n = 0;
  for (TTabSheet* p : FPageControl->FPages) {
    if (p == this) return n;
    if (p->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  // Visibility, image and caption all feed the tab list, so each change rebuilds it.
  if (FPageControl) FPageControl->PagesChanged();
}

void TTabSheet::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->PagesChanged();
}

void TTabSheet::CMTextChanged(TMessage& Message) {
  inherited::CMTextChanged(Message);
  if (FPageControl) FPageControl->PagesChanged();
}

// ---- TPageControl ---------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TPageControl) {
  r.Prop("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);  // pages only, placed by the control
}

TPageControl::~TPageControl() {
  // The pages go with the control; they need not tell it.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  // Unlike SetActivePageIndex, which turns an out-of-range index into no page, this throws.
  if (Index < 0 || Index >= PageCount()) throw EListError("Page index out of bounds (" + IntToStr(Index) + ")");
  return FPages[static_cast<size_t>(Index)];
}

int TPageControl::ActivePageIndex() const {
  auto it = std::find(FPages.begin(), FPages.end(), FActivePage);
  return it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

void TPageControl::InsertPage(TTabSheet* Page) {
  // New sheets go last. The first one becomes active unless the form is loading; Loaded chooses
  // then. Every other sheet is hidden.
  FPages.push_back(Page);
  Page->FPageControl = this;
  if (!FActivePage && !ComponentState().Contains(csLoading)) ShowPage(Page);
  else if (Page != FActivePage) Page->SetVisible(false);
  PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  // The successor is found before the erase, because FindNextPage needs the sheet's position. With
  // A, B, C and B active, C is shown; with C active, the search wraps to A.
  TTabSheet* next = Page == FActivePage ? FindNextPage(Page, true, true) : FActivePage;
  FPages.erase(it);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    FActivePage = nullptr;
    // FindNextPage can return the sheet itself when it is the only one with a tab; then no page is
    // shown.
    if (next != Page) ShowPage(next);
  }
  if (!ComponentState().Contains(csDestroying)) PagesChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  FPages.erase(it);
  // Clamped after the erase, so any index past the end appends: moving to 10 among 3 sheets puts
  // the sheet last.
  Index = std::clamp(Index, 0, PageCount());
  FPages.insert(FPages.begin() + Index, Page);
  PagesChanged();
}

void TPageControl::PagesChanged() {
  if (ComponentState().Contains(csDestroying)) return;
  TStrings* tabs = Tabs();
  tabs->BeginUpdate();
  tabs->Clear();
  for (TTabSheet* p : FPages)
    if (p->FTabVisible) tabs->AddObject(p->Caption(), p);
  tabs->EndUpdate();
  // After the tabs went into the window, which keeps its own selection meanwhile: the active
  // page's tab is the selected one.
  FSavedIndex = FActivePage ? FActivePage->TabIndex() : -1;
  SetTabIndex(FSavedIndex);
}

void TPageControl::ShowPage(TTabSheet* Page) {
  if (Page == FActivePage) return;
  TTabSheet* old = FActivePage;
  // The focus inside the page that goes comes to the control itself.
  TCustomForm* form = GetParentForm(this);
  bool hadFocus = old && form && form->ActiveControl() && old->ContainsControl(form->ActiveControl());
  FActivePage = Page;
  if (Page) {
    // The new page is shown before the old one is hidden, and focus moves to the control while the
    // old page is still visible.
    Page->BringToFront();
    Page->SetVisible(true);
  }
  if (hadFocus && CanFocus()) SetFocus();
  if (old && old != Page) old->SetVisible(false);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // A sheet belonging to another control is ignored. nullptr hides the active page and clears the
  // selection; no event is raised.
  if (Value && Value->FPageControl != this) return;
  ShowPage(Value);
  SetTabIndex(Value ? Value->TabIndex() : -1);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto it = std::find(FPages.begin(), FPages.end(), CurPage);
  // An unknown CurPage, nullptr included, starts so that the first page tested is 0 going forward,
  // or the last page going back.
  int start = it == FPages.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - FPages.begin());
  int i = start;
  // Each page is visited once with CurPage itself last, so CurPage is returned when it is the only
  // match. With 3 pages and CurPage at 2 going forward, page 0 is tested first.
  for (int k = 0; k < n; ++k) {
    i = (i + (GoForward ? 1 : n - 1)) % n;
    TTabSheet* p = FPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || p->FTabVisible) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  if (!page || page == FActivePage || !CanChange()) return;
  SetActivePage(page);
  // Only the inherited OnChange is raised; this class's Change would look the page up from the tab
  // again, and SetActivePage has already shown it.
  inherited::Change();
}

bool TPageControl::SelectNextTab(bool GoForward) {
  SelectNextPage(GoForward, true);
  // Unlike the base version, this always consumes Ctrl+Tab, even with no pages.
  return true;
}

void TPageControl::Change() {
  int tab = TabIndex();
  // The selected tab's object is its sheet (see PagesChanged); an index outside the list shows
  // nothing new.
  TTabSheet* page = tab >= 0 && tab < Tabs()->Count() ? static_cast<TTabSheet*>(Tabs()->Objects(tab)) : nullptr;
  if (page) ShowPage(page);
  inherited::Change();
}

int TPageControl::GetImageIndex(int TabIndex) {
  // The sheet's ImageIndex is the default, and the handler may still replace it.
  int index = -1;
  if (TabIndex >= 0 && TabIndex < Tabs()->Count())
    if (auto* page = static_cast<TTabSheet*>(Tabs()->Objects(TabIndex))) index = page->FImageIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, index);
  return index;
}

void TPageControl::Loaded() {
  inherited::Loaded();
  // During loading InsertPage chose no page, so the first sheet with a visible tab is shown here,
  // and then the tabs are rebuilt.
  if (!FActivePage) {
    for (TTabSheet* p : FPages)
      if (p->FTabVisible) {
        ShowPage(p);
        break;
      }
  }
  PagesChanged();
}

void TPageControl::CreateWnd() {
  inherited::CreateWnd();
  // The inherited CreateWnd selected by FSavedIndex; this makes the active page's tab the selected
  // one.
  SetTabIndex(FActivePage ? FActivePage->TabIndex() : -1);
}

void TPageControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) const {
  // The pages in their order, then anything else.
  for (TTabSheet* p : FPages)
    if (p->Owner() == Root) Proc(p);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root && std::find(FPages.begin(), FPages.end(), c) == FPages.end()) Proc(c);
  }
}

}  // namespace kalvora
