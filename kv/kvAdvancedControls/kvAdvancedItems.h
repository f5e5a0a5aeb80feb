#pragma once
// What the selectable item controls share (the advanced list box and its pop-up, and the grid
// and horizontal lists that follow its rules): TkvAdvancedItemsControl, the selection model over
// a control's items, and the drawing routines of the item rows.
//
// Selection. ItemIndex names the selected item, which is the one shown active. A press selects
// without events and arms dragging; a move while dragging (or, with MouseMoveChangeIndex, any
// move) selects the item under the mouse without events; a drag past the near or far edge of
// the view selects the next item every 50 ms (window timer 2); the release over an item runs
// the ItemIndex setter, which fires the item's OnClick, then OnItemClick, also for the item
// that was selected already. Headers and disabled items are never selected, by the mouse, the
// keys or ItemIndex. Keys move by item or by page; a page move stops at a group's edge.
//
// Pop-up windows. A pop-up item control (MakePopupWindow) is a top-level tool window that
// never takes activation or the focus: ShowPopup places it on the screen without activating
// it, and the control that opened it keeps the keyboard and hands the moves over.
#include <utility>
#include <vector>

#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "platform/core/collection.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

// Draws one item in place of the built-in drawing: the canvas, the item's index and its
// rectangle.
using TkvDrawAdvancedListItemEvent = TEvent<TCanvas*, int, const TRect&>;

// Stores a changed value in Field and repaints Control; false when the value was there already.
template <class T>
bool StoreAndRepaint(TkvCustomControl* Control, T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  Control->RePaintControl();
  return true;
}

// Points Field at another component (or none), moving Owner's free notification from the old one
// to the new one; false when it pointed there already.
template <class T>
bool StoreReference(TComponent* Owner, T*& Field, T* Value) {
  if (Field == Value) return false;
  if (Field) Field->RemoveFreeNotification(Owner);
  Field = Value;
  if (Value) Value->FreeNotification(Owner);
  return true;
}

// The auto-scroll timer of the item controls (a window timer of the control).
constexpr UINT_PTR kvAutoScrollTimerId = 2;
constexpr UINT kvAutoScrollIntervalMs = 50;

// The auto-scroll timer of a control (window timer 2, every 50 ms) with its mode: 1 moves
// towards the start, 2 towards the end. Starting a running timer only changes its mode.
class TkvAutoScrollTimer {
public:
  void Start(TWinControl* Control, int Mode);
  void Stop(TWinControl* Control);
  bool Running() const { return FRunning; }
  int Mode() const { return FMode; }

private:
  int FMode = 0;
  bool FRunning = false;
};

class TkvAdvancedItemsControl;

// What every item of the item controls has: a caption, an image, enabling, a click event and
// data for the application. Setters store a changed value and report the item changed (its
// control repaints).
class TkvAdvancedItem : public TCollectionItem {
  KV_CLASS(TkvAdvancedItem, TCollectionItem)
public:
  explicit TkvAdvancedItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  String DisplayName() const override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { Store(FEnabled, Value); }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { Store(FCaption, Value); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { Store(FImageIndex, Value); }

  // The control whose items these are (null for items of no control).
  TkvAdvancedItemsControl* ItemsControl() const;
  // The item's rectangle moved by the scroll offset; whether it shows; whether it is selected.
  TRect ItemRect() const;
  bool IsVisible() const;
  bool Active() const;

  // Fired when the item is chosen; Sender is its control.
  TNotifyEvent OnClick;
  void* Data = nullptr;

protected:
  // From another item: Enabled, Caption, ImageIndex (not OnClick, not Data).
  void AssignItem(const TkvAdvancedItem* Source);
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }

private:
  bool FEnabled = true;
  int FImageIndex = -1;
  String FCaption;
};

// The items of an item control (Control has RePaintControl and ItemsChanged(Layout, Repaint)):
// setting, adding, inserting, deleting and clearing end with a repaint of the control; a change
// of one item repaints it and updates its bar (and lays the items out again when the item's kind
// changed: Changed(true) reports the whole collection); additions and removals lay them out
// again, and the update that follows (now, or at the end of the collection's update bracket)
// repaints.
template <class Item, class Control>
class TkvControlItems : public TCollectionOf<Item> {
public:
  explicit TkvControlItems(Control* AControl) : TCollectionOf<Item>(AControl), FControl(AControl) {}
  void SetItems(int Index, const Item* Value) {
    TCollection::SetItems(Index, Value);
    FControl->RePaintControl();
  }
  Item* Add() {
    Item* item = TCollectionOf<Item>::Add();
    FControl->RePaintControl();
    return item;
  }
  Item* Insert(int Index) {
    Item* item = TCollectionOf<Item>::Insert(Index);
    FControl->RePaintControl();
    return item;
  }
  void Delete(int Index) {
    TCollection::Delete(Index);
    FControl->RePaintControl();
  }
  void Clear() {
    TCollection::Clear();
    FControl->RePaintControl();
  }

protected:
  void Update(TCollectionItem* AItem) override {
    TCollectionOf<Item>::Update(AItem);
    FControl->ItemsChanged(AItem == nullptr, true);
  }
  void Notify(TCollectionItem* AItem, TCollectionNotification Action) override {
    TCollectionOf<Item>::Notify(AItem, Action);
    if (Action != cnAdded) FControl->ItemRemoving(AItem);
    FControl->ItemsChanged(true, false);
  }
  Control* FControl;
};

// The moves of the keyboard and of auto-scrolling.
enum class TkvItemMove { Prev, Next, PageUp, PageDown, RowUp, RowDown };

// The text colour of an entry: with a custom style colouring fonts, the style's edit text (on a
// colour background) or check-box text (on the form's or the parent's); otherwise the control's
// font colour, grey for a disabled entry.
TColor AdvancedItemTextColor(const TControl* Control, TkvBackgroundStyle Background, bool Enabled);

// A header row in Rect, clipped to it: a header section (kvahsDefault) or two lines along its
// bottom (kvahsBottomLine), and the caption on one line in Font. With UseStyleColor and a custom
// style the caption (and the lines) take the style's colours.
void DrawAdvancedHeader(TCanvas* Canvas, const TRect& Rect, const String& Caption, TkvAdvancedHeaderStyle Style,
                        const TFont* Font, bool UseStyleColor, bool RightToLeft);

// The glow of an item's caption and image (DrawItemCaption): null for none.
struct TkvItemGlow {
  const TkvGlowEffect* Settings = nullptr;
  uint8_t Alpha = 255;
};

// Row parts, in the canvas's font and colour, each inside R:
// the title on one line at the top of R (R.Top moves below it);
void DrawItemTitleLine(TCanvas* Canvas, TRect& R, const String& Title, bool RightToLeft);
// the detail on one line at the bottom of R, Indent pixels in from the reading side (R.Bottom
// moves above it);
void DrawItemDetailLine(TCanvas* Canvas, TRect& R, const String& Detail, int Indent, bool RightToLeft);
// the caption beside the image (glyph on the reading side, 5 pixels apart), or, without a
// drawable image, word-wrapped and centred vertically in the text column (which starts after
// the image column whenever there is an image list).
void DrawItemCaption(TCanvas* Canvas, TRect R, const String& Caption, int ImageIndex, TCustomImageList* Images,
                     bool Enabled, const TkvItemGlow& Glow, bool RightToLeft);

// The selection mark of an item in Rect: a colour fill with ColorFill, the style's selection
// otherwise; returns the colour of the item's text on it.
TColor DrawItemSelectionMark(TCanvas* Canvas, const TRect& Rect, bool ColorFill, bool Focused);

// The image and caption of a cell in R, laid out by Margin (-1 centres them), Spacing and Layout
// (a TButtonLayout); with Glow, a glowing caption and image.
void DrawItemCell(TCanvas* Canvas, const TRect& R, int Margin, int Spacing, int Layout, const String& Caption,
                  int ImageIndex, TCustomImageList* Images, bool Enabled, const TkvItemGlow& Glow, bool RightToLeft);

// Rows one under the other, each of its own height (headers and items differ): their tops
// without scrolling, made again only when they went stale.
class TkvRowLayout {
public:
  void Invalidate() { FValid = false; }
  // Whether the rows are current for a view: they depend only on its top (a bar appearing
  // narrows the view without moving a row), so a view that kept its top is taken over as is.
  bool Current(const TRect& View) {
    if (!FValid || View.Top != FView.Top) return false;
    FView = View;
    return true;
  }
  // Lays Count rows out from View.Top: headers (IsHeader(i)) HeaderHeight high, other rows
  // RowHeight; the alternate shading starts again under each header.
  template <class HeaderTest>
  void Build(const TRect& View, int Count, int HeaderHeight, int RowHeight, HeaderTest IsHeader) {
    FView = View;
    FTops.resize(static_cast<size_t>(Count) + 1);
    FAlternate.assign(static_cast<size_t>(Count), 0);
    int y = View.Top;
    bool alternate = false;
    for (int i = 0; i < Count; ++i) {
      FTops[static_cast<size_t>(i)] = y;
      if (IsHeader(i)) {
        y += HeaderHeight;
        alternate = false;
      } else {
        y += RowHeight;
        FAlternate[static_cast<size_t>(i)] = alternate;
        alternate = !alternate;
      }
    }
    FTops[static_cast<size_t>(Count)] = y;
    FValid = true;
  }
  int Count() const { return FTops.empty() ? 0 : static_cast<int>(FTops.size()) - 1; }
  int Top(int Index) const { return FTops[static_cast<size_t>(Index)]; }
  int Bottom(int Index) const { return FTops[static_cast<size_t>(Index) + 1]; }
  // The bottom of the last row (the view's top when there are none).
  int End() const { return FTops.empty() ? FView.Top : FTops.back(); }
  bool Alternate(int Index) const { return FAlternate[static_cast<size_t>(Index)] != 0; }
  // The rows that overlap the view scrolled by Offset: first and one past the last.
  std::pair<int, int> Visible(int Offset) const;
  // The offset that brings row Index into view from Offset: its top to the view's top when it
  // starts at or above it (0 for row 1 under a header at row 0, so that the header shows), its
  // bottom to the view's bottom when it ends at or below it; Offset when neither.
  int OffsetShowing(int Index, int Offset, bool FirstIsHeader) const;

private:
  std::vector<int> FTops;
  std::vector<uint8_t> FAlternate;
  TRect FView;
  bool FValid = false;
};

class TkvAdvancedItemsControl : public TkvAdvancedScrollingControl {
  KV_CLASS(TkvAdvancedItemsControl, TkvAdvancedScrollingControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TkvAdvancedItemsControl(TComponent* AOwner);
  ~TkvAdvancedItemsControl() override;

  // ---- the items, as each control keeps them ----
  virtual int ItemCount() const = 0;
  virtual bool ItemIsHeader(int Index) const {
    (void)Index;
    return false;
  }
  virtual bool ItemEnabled(int Index) const = 0;
  // The collection item at an index of the items.
  virtual TCollectionItem* ItemObject(int Index) const = 0;
  // An item selection may land on: inside the items, enabled and no header.
  bool ItemSelectable(int Index) const;
  // The item's rectangle moved by the scroll offset, from the current layout; empty outside the
  // items.
  virtual TRect ItemRect(int Index) = 0;
  // The items that overlap the view (first, one past the last), from the current layout.
  virtual std::pair<int, int> VisibleRange() = 0;
  // The item overlaps the view.
  virtual bool ItemVisible(int Index) {
    const auto [first, last] = VisibleRange();
    return Index >= first && Index < last;
  }
  // The item whose rectangle holds the point (headers too, not a disabled item), -1 for none;
  // a point outside the items rectangle names none.
  int ItemAtPos(int X, int Y);
  // The items rectangle of the current layout.
  TRect ItemsRect();

  // ---- selection ----
  int ItemIndex() const { return FItemIndex; }
  // A negative value clears the selection. A header, a disabled item or an index past the
  // items are refused (nothing changes). Otherwise the item is selected, the control repaints,
  // scrolls it into view and (not while loading or designing) fires the item's OnClick, then
  // OnItemClick, also when the index was selected already.
  void SetItemIndex(int Value);
  // Selects a selectable item (or clears with a negative index) without events.
  void SelectItem(int Index);
  bool MouseMoveChangeIndex() const { return FMouseMoveChangeIndex; }
  void SetMouseMoveChangeIndex(bool Value) { FMouseMoveChangeIndex = Value; }

  // The item a move selects, -1 when it selects none.
  virtual int MoveTarget(TkvItemMove Move);
  // The move of a key (arrows, Page Up, Page Down); false for other keys.
  virtual bool KeyMove(WORD Key, TkvItemMove& Move) const;
  // The move of the auto-scroll timer: Mode 1 towards the start, 2 towards the end.
  virtual TkvItemMove AutoScrollMove(int Mode) const { return Mode == 1 ? TkvItemMove::Prev : TkvItemMove::Next; }
  // Runs a move through the ItemIndex setter (events fire); nothing when it selects none.
  void MoveSelection(TkvItemMove Move);
  void SelectPrevItem() { MoveSelection(TkvItemMove::Prev); }
  void SelectNextItem() { MoveSelection(TkvItemMove::Next); }
  void SelectPageUp() { MoveSelection(TkvItemMove::PageUp); }
  void SelectPageDown() { MoveSelection(TkvItemMove::PageDown); }

  // The auto-scroll timer (window timer 2, 50 ms): Mode 1 moves towards the start, 2 towards the
  // end. Starting a running timer only changes its mode.
  void StartScrollTimer(int Mode) { FScrollTimer.Start(this, Mode); }
  void StopScrollTimer() { FScrollTimer.Stop(this); }
  int ScrollTimerMode() const { return FScrollTimer.Mode(); }

  // ---- pop-up windows ----
  bool IsPopupWindow() const { return FPopupWindow; }
  bool PopupShowing() const { return FPopupWindow && FVisible; }
  // Moves the pop-up's window to Origin (screen coordinates) at its size and shows it on top
  // without activating it.
  void ShowPopup(TPoint Origin);
  // Hides the pop-up's window without activating anything.
  void HidePopup();

  TNotifyEvent OnItemClick;

  // Internal, from the items: an item is about to leave (the selection and the mouse's marks
  // on it go).
  virtual void ItemRemoving(TCollectionItem* Item);

  void GetContentRect(TRect& Rect) const override;
  void AdjustClientRect(TRect& Rect) const override;

protected:
  // The item's own OnClick (Sender: this control).
  virtual void DoItemClick(int Index) = 0;
  // Items a page move passes over: the view's extent over an item's.
  virtual int PageItemCount() = 0;
  // Parts of an item that answer the mouse (the list's row buttons and check boxes): a left
  // press on item Index, a move over item Index (-1 when over none), a release (Index: the
  // item under the mouse, -1 for none) after the selection's own events.
  virtual void PressItemPart(int Index, int X, int Y) {
    (void)Index, (void)X, (void)Y;
  }
  virtual void TrackItemPart(int Index, int X, int Y) {
    (void)Index, (void)X, (void)Y;
  }
  virtual void ReleaseItemPart(TMouseButton Button, int Index, int X, int Y) {
    (void)Button, (void)Index, (void)X, (void)Y;
  }
  // The mouse left the control.
  virtual void MouseLeft() {}

  // Makes this control a pop-up window (called by the pop-up classes' constructors).
  void MakePopupWindow();

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void DestroyWnd() override;
  void DrawBorder(TCanvas* ACanvas, const TRect& Rect) override;
  void Loaded() override;

  // After the items changed: the selection follows its item to its new index, and is dropped
  // when the item went or can no longer be selected (it became a header or disabled).
  void ItemsUpdated();

  TRect FItemsRect;
  int FItemIndex = -1;
  TCollectionItem* FSelectedItem = nullptr;  // the item at FItemIndex
  int FMouseActive = -1;
  bool FMouseDown = false;

private:
  int Farthest(int From, int To, int Step);

  bool FMouseMoveChangeIndex = false;
  TkvAutoScrollTimer FScrollTimer;
  bool FClicksDisabled = false;
  bool FPopupWindow = false;
};

}  // namespace kalvora
