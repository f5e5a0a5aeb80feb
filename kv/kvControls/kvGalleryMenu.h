#pragma once
// The gallery menu: a non-visual component that drops down a grid of image cells, mixed with
// full-width captioned button rows and section headers, and reports the item the user picked.
//
// While it is open the menu owns one borderless pop-up window (TkvGalleryMenuPopupWindow, a
// panel) that lays the items out, paints them, tracks the mouse and takes the keyboard through
// an application message hook, without ever taking the focus: the form that opened it keeps
// its focus and its active caption. A new window is made at each opening and released at each
// closing, so the layout follows the items, the image list and ColumnsCount of the moment.
//
// The pop-up closes on a pick (mouse release on an item, Enter, Space: with item events), and
// without item events on Esc, a click outside it, a new opening, the menu's Hide or its
// destruction, and when the application moves on: another button or a system key in the
// loop's messages, and the owner's focus loss, a deactivation, a cancel-mode request or a move
// or size of a top-level window, which the window layer shows to it as they happen. The wheel
// does not close it: its messages are swallowed while it is open, as typed characters are.
#include <memory>

#include "kv/kvControls/kvPanels.h"
#include "platform/core/collection.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(TkvGalleryMenuBGStyle, kvgmPanel, kvgmToolBar, kvgmFormBackground)
KV_ENUM(TkvMenuHeaderStyle, kvmhsDefault, kvmhsBottomLine)

class TkvGalleryMenu;
class TkvGalleryMenuPopupWindow;

// One item: an image cell, a full-width button row (Button) or a section header (Header; an
// item with both flags is a header). Headers are never selected nor made hot by the mouse.
class TkvGalleryMenuItem : public TCollectionItem {
  KV_CLASS(TkvGalleryMenuItem, TCollectionItem)
public:
  explicit TkvGalleryMenuItem(TCollection* ACollection);
  // From another item: ImageIndex, Caption and Button (not Header, OnClick or Color).
  void Assign(const TPersistent* Source) override;
  String DisplayName() const override;

  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool Button() const { return FButton; }
  void SetButton(bool Value) { FButton = Value; }
  bool Header() const { return FHeader; }
  void SetHeader(bool Value) { FHeader = Value; }
  // A value kept for the menu's users (the colour button keeps each cell's colour here); the
  // menu never reads it.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }

  // The item's place in the pop-up's client area, written at every opening.
  TRect ItemRect;
  // Raised at a closing with events when this item is the selected one; Sender is the menu.
  TNotifyEvent OnClick;

private:
  int FImageIndex = -1;
  String FCaption;
  bool FButton = false;
  bool FHeader = false;
  TColor FColor = clNone;
};

class TkvGalleryMenuItems : public TCollectionOf<TkvGalleryMenuItem> {
  KV_CLASS(TkvGalleryMenuItems, TCollection)
public:
  explicit TkvGalleryMenuItems(TkvGalleryMenu* AMenu);
  TkvGalleryMenu* GalleryMenu() const { return FMenu; }
  void SetItems(int Index, const TkvGalleryMenuItem* Value) { TCollection::SetItems(Index, Value); }

private:
  TkvGalleryMenu* FMenu;
};

class TkvGalleryMenu : public TComponent {
  KV_CLASS(TkvGalleryMenu, TComponent)
public:
  explicit TkvGalleryMenu(TComponent* AOwner);
  ~TkvGalleryMenu() override;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TkvGalleryMenuItems* Items() const { return FItems.get(); }
  void SetItems(TkvGalleryMenuItems* Value) { FItems->Assign(Value); }
  TkvMenuHeaderStyle HeaderStyle() const { return FHeaderStyle; }
  void SetHeaderStyle(TkvMenuHeaderStyle Value) { FHeaderStyle = Value; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value) { FHeaderHeight = Value; }
  // The selected item. A header, or an index past the last item, is refused (the value stays);
  // a negative value empties the selection. A change raises OnInternalChange, then OnChange
  // (not while loading).
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  TkvGalleryMenuBGStyle BackgroundStyle() const { return FBackgroundStyle; }
  void SetBackgroundStyle(TkvGalleryMenuBGStyle Value) { FBackgroundStyle = Value; }
  TFont* ItemFont() const { return FItemFont.get(); }
  void SetItemFont(TFont* Value) { FItemFont->Assign(Value); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  // Image cells per row, 1 to 50; other values are ignored.
  int ColumnsCount() const { return FColumnsCount; }
  void SetColumnsCount(int Value);
  bool ShowSelectedItem() const { return FShowSelectedItem; }
  void SetShowSelectedItem(bool Value) { FShowSelectedItem = Value; }

  // The item at ItemIndex, or none.
  TkvGalleryMenuItem* SelectedItem() const;
  // The open pop-up window, or none.
  TkvGalleryMenuPopupWindow* PopupWindow() const { return FPopupWindow; }

  // Opens below the point (PopupFromRect with an empty rectangle there).
  void Popup(int X, int Y);
  // Opens below R (above it when there is no room below), inside the work area. Returns at once;
  // the menu stays open until one of its closings. Without images or items nothing opens (only
  // OnMenuPopup is raised).
  void PopupFromRect(const TRect& R);
  // Closes an open pop-up without item events.
  void Hide();
  // The pop-up closed: releases it and raises the close notifications, then, with
  // ProcessEvents and a selected item, the item's OnClick, OnItemClick and, when the selection
  // differs from the one at the opening, OnInternalChange and OnChange. Called by the pop-up.
  void CloseGallery(bool ProcessEvents);

  TNotifyEvent OnItemClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnMenuPopup;
  TNotifyEvent OnMenuClose;
  // The same notifications for the drop-down button that shows this menu.
  TNotifyEvent OnInternalChange;
  TNotifyEvent OnInternalMenuClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

private:
  void RaiseChange();

  TkvGalleryMenuBGStyle FBackgroundStyle = kvgmPanel;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TkvGalleryMenuItems> FItems;
  int FItemIndex = -1;
  int FColumnsCount = 1;
  TkvGalleryMenuPopupWindow* FPopupWindow = nullptr;
  bool FShowSelectedItem = true;
  int FOldItemIndex = -1;
  std::unique_ptr<TFont> FItemFont;
  std::unique_ptr<TFont> FHeaderFont;
  int FHeaderHeight = 25;
  TkvMenuHeaderStyle FHeaderStyle = kvmhsDefault;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TkvGalleryMenuPopupWindow : public TkvPanel {
  KV_CLASS(TkvGalleryMenuPopupWindow, TkvPanel)
public:
  explicit TkvGalleryMenuPopupWindow(TkvGalleryMenu* AMenu);
  ~TkvGalleryMenuPopupWindow() override;

  // Sizes and places the window below PopupRect (or above), shows it topmost without
  // activating it, hooks the application's messages and captures the mouse.
  void Show(const TRect& PopupRect);
  // Hides the window, gives back the message hook and the capture, and has the menu close
  // (with or without item events).
  void Hide(bool AProcessEvents);
  // Takes the window down without any event (the menu is being destroyed).
  void Abandon();

  TkvGalleryMenu* GalleryMenu() const { return FMenu; }
  // The hot item (mouse or keyboard), -1 for none.
  int MouseInItem() const { return FMouseInItem; }
  // The first item that is not a header whose rectangle holds P (client coordinates; right and
  // bottom edges excluded), else -1.
  int ItemAtPoint(TPoint P) const;
  // Lays the items out (ItemRect of each) and sizes the window to them.
  void ArrangeItems();
  void AdjustPopupSize();
  // Moves a window of the current size at (X, Y) below PopupRect into the work area.
  void FitToWorkArea(const TRect& PopupRect, int& X, int& Y) const;
  // The keyboard as the hook hands it over.
  void HandleKey(WORD Key);

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  bool AppMessageHook(MSG& Msg);
  void HookAppMessages();
  void UnhookAppMessages();
  // The hot-item moves; each repaints when it changed the hot item.
  void SetHot(int Index);
  void MoveHotUp();
  void MoveHotDown();
  void MoveHotLeft();
  void MoveHotRight();
  void TrackHotItem(TPoint P);
  void DrawItems(TCanvas* ACanvas, int HotItem, int SelectedItem);
  void DrawImageItem(TCanvas* ACanvas, TkvGalleryMenuItem* Item, TkvsCtrlState State);
  void DrawButtonItem(TCanvas* ACanvas, TkvGalleryMenuItem* Item, TkvsCtrlState State);
  void DrawMenuHeader(TCanvas* ACanvas, TkvGalleryMenuItem* Item);
  // Gives back the hook, the observer and the capture.
  void LetGo();

  TkvGalleryMenu* FMenu;
  int FMouseInItem = -1;
  int FOldMouseInItem = -1;
  bool FDown = false;
  bool FItemDown = false;
  bool FOpen = false;
  int FHookId = 0;      // the application message hook while open
  int FObserverId = 0;  // the window-message observer while open
  HWND FOwnerWindow = nullptr;  // the top-level window that had the focus at the opening
  TPoint FLastMouse;            // where the last mouse move was (client coordinates)
  bool FMouseSeen = false;
};

// Posted to an open pop-up to close it without item events: the observer that notices the
// owner's focus loss, a deactivation or a move runs inside that change and only takes note.
constexpr UINT CM_GALLERYMENUCLOSE = WM_USER + 261;

}  // namespace kalvora
