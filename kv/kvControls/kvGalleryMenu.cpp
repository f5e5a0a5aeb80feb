/*
 * Shows a drop-down grid of images, full-row buttons and headers and keeps the index of the chosen
 * item. PopupFromRect creates a top-level panel that lays the items out in ColumnsCount columns,
 * sizes itself, fits into the monitor's work area, takes the mouse capture and hooks the
 * application's messages. Keys, mouse moves and observed focus or activation changes move the hot
 * item or close the pop-up. Hide(true) hands over to CloseGallery, which releases the window and
 * raises the close, item-click and change events. After each event it checks through the alive
 * flag that the menu still exists.
 */
#include "kv/kvControls/kvGalleryMenu.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/controls/screen.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/text.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

// Registered defaults: Button and Header false, ImageIndex -1; Caption has no default.
KV_IMPLEMENT_CLASS(TkvGalleryMenuItem) {
  r.Prop("Button", &TkvGalleryMenuItem::Button, &TkvGalleryMenuItem::SetButton, false);
  r.Prop("Header", &TkvGalleryMenuItem::Header, &TkvGalleryMenuItem::SetHeader, false);
  r.Prop("Caption", &TkvGalleryMenuItem::Caption, &TkvGalleryMenuItem::SetCaption);
  r.Prop("ImageIndex", &TkvGalleryMenuItem::ImageIndex, &TkvGalleryMenuItem::SetImageIndex, -1);
  r.Event("OnClick", &TkvGalleryMenuItem::OnClick);
}

KV_IMPLEMENT_CLASS(TkvGalleryMenuItems) {}

// The defaults registered here (ItemIndex -1, HeaderHeight 25, ColumnsCount 1, ShowSelectedItem
// true) match the member initial values the setters below keep.
KV_IMPLEMENT_CLASS(TkvGalleryMenu) {
  r.Prop("Images", &TkvGalleryMenu::Images, &TkvGalleryMenu::SetImages);
  r.Prop("Items", &TkvGalleryMenu::Items, &TkvGalleryMenu::SetItems);
  r.Prop("HeaderStyle", &TkvGalleryMenu::HeaderStyle, &TkvGalleryMenu::SetHeaderStyle, kvmhsDefault);
  r.Prop("HeaderHeight", &TkvGalleryMenu::HeaderHeight, &TkvGalleryMenu::SetHeaderHeight, 25);
  r.Prop("ItemIndex", &TkvGalleryMenu::ItemIndex, &TkvGalleryMenu::SetItemIndex, -1);
  r.Prop("BackgroundStyle", &TkvGalleryMenu::BackgroundStyle, &TkvGalleryMenu::SetBackgroundStyle, kvgmPanel);
  r.Prop("ItemFont", &TkvGalleryMenu::ItemFont, &TkvGalleryMenu::SetItemFont);
  r.Prop("HeaderFont", &TkvGalleryMenu::HeaderFont, &TkvGalleryMenu::SetHeaderFont);
  r.Prop("ColumnsCount", &TkvGalleryMenu::ColumnsCount, &TkvGalleryMenu::SetColumnsCount, 1);
  r.Prop("ShowSelectedItem", &TkvGalleryMenu::ShowSelectedItem, &TkvGalleryMenu::SetShowSelectedItem, true);
  r.Event("OnItemClick", &TkvGalleryMenu::OnItemClick);
  r.Event("OnChange", &TkvGalleryMenu::OnChange);
  r.Event("OnMenuPopup", &TkvGalleryMenu::OnMenuPopup);
  r.Event("OnMenuClose", &TkvGalleryMenu::OnMenuClose);
}

KV_IMPLEMENT_CLASS(TkvGalleryMenuPopupWindow) {}

// ---- items ----------------------------------------------------------------------------------

TkvGalleryMenuItem::TkvGalleryMenuItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Copies only ImageIndex, Caption and Button from another gallery item; Header and OnClick keep
// their current values.
void TkvGalleryMenuItem::Assign(const TPersistent* Source) {
  if (auto* item = dynamic_cast<const TkvGalleryMenuItem*>(Source)) {
    FImageIndex = item->FImageIndex;
    FCaption = item->FCaption;
    FButton = item->FButton;
    return;
  }
  inherited::Assign(Source);
}

// An item without a caption shows the collection's default name.
String TkvGalleryMenuItem::DisplayName() const { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

TkvGalleryMenuItems::TkvGalleryMenuItems(TkvGalleryMenu* AMenu) : TCollectionOf<TkvGalleryMenuItem>(AMenu), FMenu(AMenu) {}

// ---- the menu -------------------------------------------------------------------------------

TkvGalleryMenu::TkvGalleryMenu(TComponent* AOwner)
    : TComponent(AOwner),
      FItems(std::make_unique<TkvGalleryMenuItems>(this)),
      FItemFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()) {}

// The flag is cleared first so that any guard taken by a handler further up the stack sees the
// menu gone; the pop-up is detached before Abandon so nothing reaches it through the menu, and it
// is closed without CloseGallery, so no event runs.
TkvGalleryMenu::~TkvGalleryMenu() {
  *FAlive = false;
  // An open pop-up goes without any event; it is one of the menu's components, freed with it.
  if (FPopupWindow) {
    TkvGalleryMenuPopupWindow* popup = FPopupWindow;
    FPopupWindow = nullptr;
    popup->Abandon();
  }
}

// The free notification moves with the pointer, so that freeing the old list no longer clears the
// new one.
void TkvGalleryMenu::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
}

// Clears the image list or the pop-up pointer when that component is freed, so no dangling pointer
// stays behind.
void TkvGalleryMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPopupWindow) FPopupWindow = nullptr;
}

// Outside loading, an index past the last item or one that names a header is ignored. Any negative
// value is stored as is, so -5 is kept. Example: with 3 items, 3 fails the n - 1 test and is
// dropped.
void TkvGalleryMenu::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  const int old = FItemIndex;
  const bool loading = ComponentState().Contains(csLoading);
  // While loading the items may not have been read yet: Loaded checks the stored value.
  if (!loading) {
    const int n = FItems->Count();
    if (Value > n - 1 || (Value >= 0 && FItems->Items(Value)->Header())) return;
  }
  FItemIndex = Value;
  if (FItemIndex != old && !loading) RaiseChange();
}

// Runs after all properties are read, so the item count is final here.
void TkvGalleryMenu::Loaded() {
  inherited::Loaded();
  // A stored index that names no selectable item selects nothing.
  const int n = FItems->Count();
  if (FItemIndex > n - 1 || (FItemIndex >= 0 && FItems->Items(FItemIndex)->Header())) FItemIndex = -1;
}

// OnInternalChange runs first; if its handler frees the menu, OnChange is skipped.
void TkvGalleryMenu::RaiseChange() {
  TAliveGuard alive(FAlive);
  OnInternalChange(this);
  if (alive) OnChange(this);
}

// Values outside 1..50 are ignored and the old count stays.
void TkvGalleryMenu::SetColumnsCount(int Value) {
  if (Value >= 1 && Value <= 50) FColumnsCount = Value;
}

TkvGalleryMenuItem* TkvGalleryMenu::SelectedItem() const {
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Items(FItemIndex) : nullptr;
}

void TkvGalleryMenu::Popup(int X, int Y) { PopupFromRect(TRect(X, Y, X, Y)); }

// An open pop-up is closed first without item events. OnMenuPopup may free the menu or open the
// gallery itself, and both cases end the call.
void TkvGalleryMenu::PopupFromRect(const TRect& R) {
  TAliveGuard alive(FAlive);
  if (FPopupWindow) FPopupWindow->Hide(false);
  if (!alive) return;
  OnMenuPopup(this);
  if (!alive || FPopupWindow) return;  // the handler opened it already
  // Without images there is nothing to show; without items there is no layout.
  if (!FImages || FImages->Count() == 0 || FItems->Count() == 0) return;
  // Remembered so CloseGallery can tell whether the index changed while the pop-up was open.
  FOldItemIndex = FItemIndex;
  FPopupWindow = new TkvGalleryMenuPopupWindow(this);
  FPopupWindow->Show(R);
}

void TkvGalleryMenu::Hide() {
  if (FPopupWindow) FPopupWindow->Hide(false);
}

void TkvGalleryMenu::CloseGallery(bool ProcessEvents) {
  if (!FPopupWindow) return;
  // The window may still be running the handler that closed it: it is released, not freed, and
  // no longer the menu's, so that a menu freed by one of the events below leaves it alone.
  TkvGalleryMenuPopupWindow* popup = FPopupWindow;
  FPopupWindow = nullptr;
  RemoveComponent(popup);
  Application->ReleaseComponent(popup);

  // The events run in a fixed order: OnInternalMenuClose, OnMenuClose, then, with ProcessEvents,
  // the item's OnClick, OnItemClick and a change. The alive flag is checked after each one.
  TAliveGuard alive(FAlive);
  OnInternalMenuClose(this);
  if (!alive) return;
  OnMenuClose(this);
  if (!alive || !ProcessEvents) return;
  // Only an index that names an item raises item events (a stored -5 names none).
  TkvGalleryMenuItem* item = SelectedItem();
  if (!item) return;
  item->OnClick(this);
  if (!alive) return;
  OnItemClick(this);
  if (!alive) return;
  // Compared with the index at opening, not with the one before the last SetItemIndex.
  if (FItemIndex != FOldItemIndex) RaiseChange();
}

// ---- the pop-up window --------------------------------------------------------------------

TkvGalleryMenuPopupWindow::TkvGalleryMenuPopupWindow(TkvGalleryMenu* AMenu) : TkvPanel(AMenu), FMenu(AMenu) {
  // Created hidden; Show makes it visible. BackgroundStyle kvgmPanel keeps the panel's default
  // style kind.
  FVisible = false;
  TControlStyle s = ControlStyle();
  s.Include(csNoDesignVisible);
  s.Include(csReplicatable);
  SetControlStyle(s);
  switch (AMenu->BackgroundStyle()) {
    case kvgmToolBar: SetStyleKind(kvpsToolBar); break;
    case kvgmFormBackground: SetStyleKind(kvpsFormBackground); break;
    default: break;
  }
  SetBorderStyle(kvpbsFlat);
}

// Drops the hook, the observer and the capture, so no callback reaches a freed window.
TkvGalleryMenuPopupWindow::~TkvGalleryMenuPopupWindow() { LetGo(); }

// With no parent window the pop-up is top-level; CS_SAVEBITS keeps what lies under it, and
// CS_DROPSHADOW adds a shadow.
void TkvGalleryMenuPopupWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A top-level tool window with no task-bar button, never activated.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

// Each cell is the image size plus 10 pixels each way, and R is the grid's right edge. Example:
// 16x16 images and 3 columns give CW 26 and R 80. Cells then sit at x 2, 28 and 54; after the
// third, x is 80, 80 + 26 > 80, so the next row starts at y 29 (a 1-pixel gap).
void TkvGalleryMenuPopupWindow::ArrangeItems() {
  TCustomImageList* images = FMenu->Images();
  const int IW = images ? images->Width() : 0, IH = images ? images->Height() : 0;
  const int CW = IW + 10, CH = IH + 10;
  const int R = 2 + FMenu->ColumnsCount() * CW;
  const int headerHeight = FMenu->HeaderHeight();
  int x = 2, y = 2;
  TkvGalleryMenuItems* items = FMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TkvGalleryMenuItem* item = items->Items(i);
    if (item->Header() || item->Button()) {
      // A header or a button row always starts a row of its own.
      if (x != 2) y += CH + 1;
      const int h = item->Header() ? headerHeight : CH;
      item->ItemRect = TRect(2, y, R, y + h);
      y += h + 1;
      x = 2;
    } else {
      item->ItemRect = TRect(x, y, x + CW, y + CH);
      x += CW;
      if (x + CW > R) {
        x = 2;
        y += CH + 1;
      }
    }
  }
}

// The width is R plus 2, leaving a 2-pixel margin on each side (3 columns of 16-pixel images give
// 82). The height spans the first item's top to the last item's bottom plus 4.
void TkvGalleryMenuPopupWindow::AdjustPopupSize() {
  ArrangeItems();
  TCustomImageList* images = FMenu->Images();
  TkvGalleryMenuItems* items = FMenu->Items();
  const int w = FMenu->ColumnsCount() * ((images ? images->Width() : 0) + 10) + 4;
  const int h = items->Count() > 0 ? items->Items(items->Count() - 1)->ItemRect.Bottom - items->Items(0)->ItemRect.Top + 4 : 4;
  SetBounds(Left(), Top(), w, h);
}

// Uses the work area of the monitor holding the active form, or else the visible main form, or
// else the screen's. If the pop-up overflows the bottom it is placed above the anchor: with the
// work area ending at 1000, a height of 300 and an anchor top of 780, Y becomes 480. Then the
// right, left and top edges are clamped, in that order.
void TkvGalleryMenuPopupWindow::FitToWorkArea(const TRect& PopupRect, int& X, int& Y) const {
  TRect work = Screen->WorkAreaRect();
  TCustomForm* form = Screen->ActiveForm();
  if (!form) {
    form = Application->MainForm();
    if (form && !form->Visible()) form = nullptr;
  }
  if (form && form->HandleAllocated())
    if (TMonitor* m = Screen->MonitorFromWindow(form->Handle())) work = m->WorkareaRect();
  const int w = Width(), h = Height();
  if (Y + h > work.Bottom) Y = PopupRect.Top - h;
  if (X + w > work.Right) X = work.Right - w;
  if (X < work.Left) X = work.Left;
  if (Y < work.Top) Y = work.Top;
}

// The size comes first because FitToWorkArea places the pop-up by its Width and Height.
void TkvGalleryMenuPopupWindow::Show(const TRect& PopupRect) {
  AdjustPopupSize();
  int x = PopupRect.Left, y = PopupRect.Bottom;
  FitToWorkArea(PopupRect, x, y);
  HandleNeeded();
  SetBounds(x, y, Width(), Height());
  // HWND_TOPMOST with SWP_NOACTIVATE shows the pop-up above the other windows without taking the
  // focus from the window it opened over.
  SetWindowPos(FHandle, HWND_TOPMOST, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  FVisible = true;
  FOpen = true;
  RePaintControl();
  // Hooks go in after FOpen is set, since their handlers ignore everything while FOpen is false;
  // the capture brings presses outside the pop-up here.
  HookAppMessages();
  SetCapture(FHandle);
}

// Each step checks its own state, so Hide, Abandon and the destructor may all call it in turn.
void TkvGalleryMenuPopupWindow::LetGo() {
  UnhookAppMessages();
  if (FObserverId) {
    RemoveWindowMessageObserver(FObserverId);
    FObserverId = 0;
  }
  if (HandleAllocated() && GetCapture() == FHandle) ReleaseCapture();
}

// FOpen is cleared first, so a Hide re-entered from a hook, the posted close message or a menu
// event returns at once. CloseGallery releases this window, and no member is touched after it.
void TkvGalleryMenuPopupWindow::Hide(bool AProcessEvents) {
  if (!FOpen) return;
  FOpen = false;
  if (HandleAllocated())
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FVisible = false;
  LetGo();
  FMenu->CloseGallery(AProcessEvents);
}

// Like Hide, but without CloseGallery, so no menu event runs; the menu's destructor uses it.
void TkvGalleryMenuPopupWindow::Abandon() {
  FOpen = false;
  if (HandleAllocated())
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FVisible = false;
  LetGo();
}

// ---- the application's messages ---------------------------------------------------------------

void TkvGalleryMenuPopupWindow::HookAppMessages() {
  // An exclusive hook: the handlers installed before it (and OnMessage) see nothing while the
  // pop-up is open. Hooks are kept by number, so pop-ups may close in any order.
  if (!FHookId) FHookId = Application->AddMessageHook([this](MSG& Msg) { return AppMessageHook(Msg); }, true);
  // What the loop never takes from the queue, because it is sent: a focus loss, a
  // deactivation, a cancel-mode request, a move or size of the window the pop-up opened over.
  HWND focus = GetFocus();
  // The root window of the focused or active window; only its moves and sizes close the pop-up.
  FOwnerWindow = GetAncestor(focus ? focus : GetActiveWindow(), GA_ROOT);
  if (!FObserverId)
    FObserverId = AddWindowMessageObserver([this](HWND Wnd, UINT Msg, WPARAM WParam, LPARAM) {
      // Messages to the pop-up itself never close it.
      if (!FOpen || Wnd == FHandle) return;
      bool close = false;
      switch (Msg) {
        case WM_KILLFOCUS:
        case WM_CANCELMODE: close = true; break;
        case WM_ACTIVATE: close = LOWORD(WParam) == WA_INACTIVE; break;
        case WM_ACTIVATEAPP: close = WParam == 0; break;
        case WM_MOVE:
        case WM_SIZE: close = Wnd == FOwnerWindow; break;
        default: break;
      }
      // Posted rather than closed here, because the observer runs while another window handles its
      // message; Dispatch turns the message into Hide(false).
      if (close) PostMessage(FHandle, CM_GALLERYMENUCLOSE, 0, 0);
    });
}

void TkvGalleryMenuPopupWindow::UnhookAppMessages() {
  if (!FHookId) return;
  Application->RemoveMessageHook(FHookId);
  FHookId = 0;
}

// Returning true consumes the message. Rewriting it to WM_NULL keeps any later handling from
// acting on it.
bool TkvGalleryMenuPopupWindow::AppMessageHook(MSG& Msg) {
  if (!FOpen) return false;
  switch (Msg.message) {
    case WM_KEYDOWN:
      // The key belongs to the pop-up; no control sees it, nor the character it would type.
      Msg.message = WM_NULL;
      HandleKey(static_cast<WORD>(Msg.wParam));
      return true;
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      Msg.message = WM_NULL;
      return true;
    // Any of these, including a right or middle press, closes without item events. The left press
    // is left to Dispatch, which receives it through the capture.
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
    case WM_MOUSEACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_PARENTNOTIFY:
      Hide(false);
      return false;  // the message itself goes on
    default: return false;
  }
}

// ---- keyboard -------------------------------------------------------------------------------

void TkvGalleryMenuPopupWindow::HandleKey(WORD Key) {
  // With no hot item, Enter and Space still close with events, so the current selection's item
  // events run.
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      if (FMouseInItem != -1) FMenu->SetItemIndex(FMouseInItem);
      Hide(true);
      break;
    case VK_ESCAPE: Hide(false); break;
    case VK_LEFT: MoveHotLeft(); break;
    case VK_UP: MoveHotUp(); break;
    case VK_RIGHT: MoveHotRight(); break;
    case VK_DOWN: MoveHotDown(); break;
    default: break;
  }
}

// Repaints only on a real change. FOldMouseInItem is left alone, so the mouse tracking still
// compares with the last item the mouse made hot.
void TkvGalleryMenuPopupWindow::SetHot(int Index) {
  if (Index == FMouseInItem) return;
  FMouseInItem = Index;
  RePaintControl();
}

namespace {
// Out-of-range indexes count as no header, so callers need no bounds check.
bool IsHeaderAt(TkvGalleryMenuItems* Items, int I) { return I >= 0 && I < Items->Count() && Items->Items(I)->Header(); }
}  // namespace

// The first moves (to the last item, or to the first one that is not a header) look no further;
// every other move skips headers and finds nothing rather than run past either end.
void TkvGalleryMenuPopupWindow::MoveHotRight() {
  TkvGalleryMenuItems* items = FMenu->Items();
  const int n = items->Count(), c = FMouseInItem;
  // From no hot item or from the last one, it wraps to the first item, skipping only a header at
  // index 0. Example: 5 items with item 4 hot gives item 0, or item 1 if item 0 is a header.
  if (c == -1 || c >= n - 1) {
    const int first = IsHeaderAt(items, 0) ? 1 : 0;
    if (first < n) SetHot(first);
    return;
  }
  for (int i = c + 1; i < n; ++i)
    if (!items->Items(i)->Header()) return SetHot(i);
}

void TkvGalleryMenuPopupWindow::MoveHotLeft() {
  TkvGalleryMenuItems* items = FMenu->Items();
  const int n = items->Count(), c = FMouseInItem;
  // From no hot item, from the first, or from item 1 after a leading header, it jumps to index n -
  // 1 without checking for a header. With no items that is -1.
  if (c == -1 || c == 0 || (IsHeaderAt(items, 0) && n > 1 && c == 1)) {
    SetHot(n - 1);
    return;
  }
  // std::min keeps the loop in range when the hot index lies past the last item.
  for (int i = std::min(c, n) - 1; i >= 0; --i)
    if (!items->Items(i)->Header()) return SetHot(i);
}

void TkvGalleryMenuPopupWindow::MoveHotDown() {
  TkvGalleryMenuItems* items = FMenu->Items();
  const int n = items->Count(), c = FMouseInItem;
  if (c == -1 || c >= n) {
    const int first = IsHeaderAt(items, 0) ? 1 : 0;
    if (first < n) SetHot(first);
    return;
  }
  // Looks for the next item in a lower row with the same left edge, or a full-row button. Example:
  // from the cell at Left 28 in the top row, it takes the first cell at Left 28 below, and stays
  // put if none is found.
  const TRect from = items->Items(c)->ItemRect;
  for (int i = c + 1; i < n; ++i) {
    TkvGalleryMenuItem* item = items->Items(i);
    if (item->Header() || item->ItemRect.Top <= from.Top) continue;
    if (item->Button() || item->ItemRect.Left == from.Left) return SetHot(i);
  }
}

void TkvGalleryMenuPopupWindow::MoveHotUp() {
  TkvGalleryMenuItems* items = FMenu->Items();
  const int n = items->Count(), c = FMouseInItem;
  if (c == -1 || c >= n) {
    SetHot(n - 1);
    return;
  }
  // Mirrors MoveHotDown, scanning backwards for a higher row.
  const TRect from = items->Items(c)->ItemRect;
  for (int i = c - 1; i >= 0; --i) {
    TkvGalleryMenuItem* item = items->Items(i);
    if (item->Header() || item->ItemRect.Top >= from.Top) continue;
    if (item->Button() || item->ItemRect.Left == from.Left) return SetHot(i);
  }
}

// ---- mouse --------------------------------------------------------------------------------

int TkvGalleryMenuPopupWindow::ItemAtPoint(TPoint P) const {
  // Headers are never hit; the first containing rectangle wins, and -1 means a gap or outside.
  TkvGalleryMenuItems* items = FMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TkvGalleryMenuItem* item = items->Items(i);
    if (!item->Header() && item->ItemRect.Contains(P)) return i;
  }
  return -1;
}

void TkvGalleryMenuPopupWindow::TrackHotItem(TPoint P) {
  // Repaints only when the item under the pointer differs from the last one tracked.
  FMouseInItem = ItemAtPoint(P);
  if (FMouseInItem == FOldMouseInItem) return;
  FOldMouseInItem = FMouseInItem;
  RePaintControl();
}

void TkvGalleryMenuPopupWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive || !FOpen) return;
  // A move that did not move the pointer (the window layer reports one when windows change
  // under a resting pointer) leaves the item the keyboard made hot.
  const TPoint p(X, Y);
  // The first move is always tracked, since FLastMouse has no meaning before it.
  if (FMouseSeen && p == FLastMouse) return;
  FMouseSeen = true;
  FLastMouse = p;
  TrackHotItem(p);
}

void TkvGalleryMenuPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || !FOpen) return;
  FDown = true;
  // Records whether the press landed on an item; DrawItems uses it to show the hot item pressed
  // and to drop the pressed look from the selection.
  FItemDown = ItemAtPoint(TPoint(X, Y)) != -1;
  RePaintControl();
}

void TkvGalleryMenuPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || !FOpen) return;
  const int i = ItemAtPoint(TPoint(X, Y));
  // SetItemIndex may raise OnChange, which can free the menu or close the pop-up, hence the check
  // before Hide.
  if (FDown && i != -1) {
    FMenu->SetItemIndex(i);
    if (alive && FOpen) Hide(true);
    return;
  }
  // Released over a header, a gap or outside: the pop-up stays open and keeps the mouse.
  if (GetCapture() == FHandle) ReleaseCapture();
  SetCapture(FHandle);
}

void TkvGalleryMenuPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Painting covers the whole client area, so erasing is skipped; MA_NOACTIVATE keeps activation
    // with the window the pop-up opened over.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    case CM_MOUSEENTER: return;
    case CM_MOUSELEAVE:
      // Both indexes are cleared, so the next move repaints the item under the pointer.
      FMouseInItem = -1;
      FOldMouseInItem = -1;
      if (FOpen) RePaintControl();
      return;
    case CM_GALLERYMENUCLOSE: Hide(false); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      // The pop-up holds the capture: a left press anywhere outside it arrives here and closes.
      TPoint p;
      if (alive && FOpen && GetCursorPos(&p) && WindowFromPoint(p) != FHandle) Hide(false);
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

// ---- painting -------------------------------------------------------------------------------

void TkvGalleryMenuPopupWindow::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  // The panel's background comes first; the frame is drawn only for the toolbar style. The
  // selection is shown only when ShowSelectedItem is set.
  inherited::Draw(ACanvas, ACtrlState);
  if (FMenu->BackgroundStyle() == kvgmToolBar) DrawPopupFrame(ACanvas, TRect(0, 0, Width(), Height()));
  DrawItems(ACanvas, FMouseInItem, FMenu->ShowSelectedItem() ? FMenu->ItemIndex() : -1);
}

void TkvGalleryMenuPopupWindow::DrawItems(TCanvas* ACanvas, int HotItem, int SelectedItem) {
  TkvGalleryMenuItems* items = FMenu->Items();
  HDC dc = ACanvas->Handle();
  for (int i = 0; i < items->Count(); ++i) {
    TkvGalleryMenuItem* item = items->Items(i);
    // Each item gets its own saved state, so the font, brush and pen one item sets never leak into
    // the next.
    const int saved = SaveDC(dc);
    if (item->Header()) {
      DrawMenuHeader(ACanvas, item);
    } else {
      TkvsCtrlState state = kvsNormal;
      // During a press the selection loses its pressed look and the hot item takes it. Otherwise
      // the selection draws pressed and the hot item draws hot.
      if (i == SelectedItem && !FItemDown) state = kvsPressed;
      else if (i == HotItem) state = FItemDown ? kvsPressed : kvsHot;
      if (item->Button()) DrawButtonItem(ACanvas, item, state);
      else DrawImageItem(ACanvas, item, state);
    }
    RestoreDC(dc, saved);
  }
}

void TkvGalleryMenuPopupWindow::DrawImageItem(TCanvas* ACanvas, TkvGalleryMenuItem* Item, TkvsCtrlState State) {
  const TRect& r = Item->ItemRect;
  if (State == kvsHot || State == kvsPressed) DrawToolButton(ACanvas, r, State);
  TCustomImageList* images = FMenu->Images();
  if (!images) return;
  // Centres the image in the cell: a 26-pixel cell and a 16-pixel image give x = Left + 13 - 8 =
  // Left + 5.
  const int x = r.Left + r.Width() / 2 - images->Width() / 2;
  const int y = r.Top + r.Height() / 2 - images->Height() / 2;
  images->Draw(ACanvas, x, y, Item->ImageIndex(), true);
}

void TkvGalleryMenuPopupWindow::DrawButtonItem(TCanvas* ACanvas, TkvGalleryMenuItem* Item, TkvsCtrlState State) {
  TRect r = Item->ItemRect;
  TColor text = GetStyleSystemColor(clBtnText);
  // The text colour follows the tool button's state only while the button is hot or pressed.
  if (State == kvsHot || State == kvsPressed) {
    text = GetToolButtonTextColor(State);
    DrawToolButton(ACanvas, r, State);
  }
  ACanvas->Font()->Assign(FMenu->ItemFont());
  ACanvas->Font()->SetColor(text);
  ACanvas->Brush()->SetStyle(bsClear);
  r.Inflate(-2, -2);
  DrawImageAndText(ACanvas, r, -1, 5, 0, Item->Caption(), Item->ImageIndex(), FMenu->Images(), true, false, clNone,
                   false, false);
}

void TkvGalleryMenuPopupWindow::DrawMenuHeader(TCanvas* ACanvas, TkvGalleryMenuItem* Item) {
  const TRect& R = Item->ItemRect;
  TRect text;
  // Two lines in a colour mixed from text and face, inset 2 pixels, form the underline. The
  // caption is measured so that it sits 6 pixels above the bottom edge.
  if (FMenu->HeaderStyle() == kvmhsBottomLine) {
    ACanvas->Font()->Assign(FMenu->HeaderFont());
    TColor line;
    if (IsCustomStyle()) {
      line = MixColors(GetStyleSystemColor(clBtnText), GetStyleSystemColor(clBtnFace));
      ACanvas->Font()->SetColor(line);
    } else {
      line = MixColors(clBtnText, clBtnFace);
    }
    HDC dc = ACanvas->Handle();
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, ColorToRGB(line));
    for (int y : {R.Bottom - 1, R.Bottom - 2}) {
      MoveToEx(dc, R.Left + 2, y, nullptr);
      LineTo(dc, R.Right - 2, y);
    }
    RestoreDC(dc, saved);
    TRect calc;
    String caption = Item->Caption();
    ACanvas->TextRect(calc, caption, DT_CALCRECT | DT_SINGLELINE);
    text = TRect(R.Left + 5, R.Bottom - calc.Height() - 6, R.Right - 5, R.Bottom);
  } else {
    // Otherwise a header-section background fills the row, and the caption is centred vertically
    // across it.
    DrawHeaderSection(ACanvas, R, kvsNormal);
    ACanvas->Font()->Assign(FMenu->HeaderFont());
    ACanvas->Font()->SetColor(GetHeaderTextColor(kvsNormal));
    text = TRect(R.Left + 5, R.Top, R.Right - 5, R.Bottom);
  }
  ACanvas->Brush()->SetStyle(bsClear);
  String caption = Item->Caption();
  // BidiTextFlags mirrors the alignment when the window reads right to left.
  ACanvas->TextRect(text, caption, BidiTextFlags(DT_SINGLELINE | DT_VCENTER, BiDiMode() == bdRightToLeft));
}

}  // namespace kalvora
