/*
 * Implements the advanced item and the items control that the item controls build on. Each item
 * reaches its control through its collection's owner and asks it for its rectangle, visibility and
 * activity. Shared routines draw headers, captions, detail lines, selection marks and cells, and a
 * row layout finds the visible rows by halving and the offset that shows a row. The control keeps
 * FItemIndex and FSelectedItem in step across loading, removal and collection updates, turns keys,
 * clicks, drags and an auto-scroll timer into selection moves, and can act as a pop-up window that
 * is never activated. SelectItem only selects, repaints and scrolls; SetItemIndex adds the click
 * events, and alive guards stop the work wherever a handler may have destroyed the control.
 */
#include "kv/kvAdvancedControls/kvAdvancedItems.h"

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlow.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/controls/forms.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvAdvancedItem) {
  // Enabled defaults to true and ImageIndex to -1; Caption is registered without a default.
  r.Prop("Enabled", &TkvAdvancedItem::Enabled, &TkvAdvancedItem::SetEnabled, true);
  r.Prop("Caption", &TkvAdvancedItem::Caption, &TkvAdvancedItem::SetCaption);
  r.Prop("ImageIndex", &TkvAdvancedItem::ImageIndex, &TkvAdvancedItem::SetImageIndex, -1);
  r.Event("OnClick", &TkvAdvancedItem::OnClick);
}

// An item with an empty caption falls back to the inherited display name.
String TkvAdvancedItem::DisplayName() const { return FCaption.empty() ? inherited::DisplayName() : FCaption; }

TkvAdvancedItemsControl* TkvAdvancedItem::ItemsControl() const {
  // An item outside a collection, or whose collection's owner is not an items control, has no
  // control, so the methods below answer an empty rectangle or false.
  return Collection() ? dynamic_cast<TkvAdvancedItemsControl*>(Collection()->GetOwner()) : nullptr;
}

TRect TkvAdvancedItem::ItemRect() const {
  TkvAdvancedItemsControl* c = ItemsControl();
  return c ? c->ItemRect(Index()) : TRect();
}

bool TkvAdvancedItem::IsVisible() const {
  TkvAdvancedItemsControl* c = ItemsControl();
  return c && c->ItemVisible(Index());
}

bool TkvAdvancedItem::Active() const {
  TkvAdvancedItemsControl* c = ItemsControl();
  // The ItemIndex() >= 0 test keeps an index of -1 from ever matching.
  return c && c->ItemIndex() >= 0 && c->ItemIndex() == Index();
}

void TkvAdvancedItem::AssignItem(const TkvAdvancedItem* Source) {
  // Only the three stored fields are copied; OnClick and the item's place in its collection stay
  // as they are.
  FEnabled = Source->FEnabled;
  FCaption = Source->FCaption;
  FImageIndex = Source->FImageIndex;
}

KV_IMPLEMENT_CLASS(TkvAdvancedItemsControl) {
  r.Event("OnItemClick", &TkvAdvancedItemsControl::OnItemClick);
}

// ---- drawing routines -------------------------------------------------------------------------

TColor AdvancedItemTextColor(const TControl* Control, TkvBackgroundStyle Background, bool Enabled) {
  const TkvsCtrlState state = Enabled ? kvsNormal : kvsDisabled;
  // Under a custom style that colours the font, a colour background takes the edit text colour and
  // the other backgrounds take the check-box text colour; otherwise it is the font's colour, or
  // clGrayText for a disabled item.
  if (IsCustomStyle() && Control->StyleElements().Contains(seFont))
    return Background == kvbgsColor ? GetEditTextColor(state) : GetCheckBoxTextColor(state);
  return Enabled ? Control->Font()->Color() : clGrayText;
}

void DrawAdvancedHeader(TCanvas* Canvas, const TRect& Rect, const String& Caption, TkvAdvancedHeaderStyle Style,
                        const TFont* Font, bool UseStyleColor, bool RightToLeft) {
  // Everything is clipped to Rect, so the two-pixel lines and the text never draw outside the
  // header.
  WithClip(Canvas, Rect, false, [&] {
    TRect R = Rect;
    const bool styled = IsCustomStyle() && UseStyleColor;
    Canvas->Font()->Assign(Font);
    if (Style == kvahsDefault) {
      DrawHeaderSection(Canvas, R, kvsNormal);
      if (styled) Canvas->Font()->SetColor(GetHeaderTextColor(kvsNormal));
    } else {
      TColor line;
      if (styled) {
        line = MixColors(GetCheckBoxTextColor(kvsNormal), GetStyleSystemColor(clBtnFace));
        Canvas->Font()->SetColor(line);
      } else {
        line = MixColors(clWindowText, clBtnFace);
      }
      Canvas->Pen()->SetColor(line);
      // The bottom-line style draws a line two pixels thick on the last two rows, inset by 2
      // pixels at each end.
      for (int y : {R.Bottom - 1, R.Bottom - 2}) {
        Canvas->MoveTo(R.Left + 2, y);
        Canvas->LineTo(R.Right - 2, y);
      }
    }
    R.Left += 5;
    R.Right -= 5;
    Canvas->Brush()->SetStyle(bsClear);
    String text = Caption;
    if (Style == kvahsBottomLine) {
      TRect calc;
      Canvas->TextRect(calc, text, DT_CALCRECT | DT_SINGLELINE);
      // The text row is placed at the bottom with 6 pixels to spare: with a text height of 15 and
      // Bottom 40, Top becomes 19, and the text is centred between 19 and 40, just above the line.
      R.Top = R.Bottom - calc.Height() - 6;
    }
    Canvas->TextRect(R, text, BidiTextFlags(DT_VCENTER | DT_SINGLELINE, RightToLeft));
  });
}

void DrawItemTitleLine(TCanvas* Canvas, TRect& R, const String& Title, bool RightToLeft) {
  // The height of "Wq" covers both ascenders and descenders; R.Top then moves down by it, so the
  // next line starts below the title.
  const int height = Canvas->TextHeight("Wq");
  TRect line(R.Left, R.Top, R.Right, R.Top + height);
  String text = Title;
  Canvas->TextRect(line, text, BidiTextFlags(0, RightToLeft));
  R.Top += height;
}

void DrawItemDetailLine(TCanvas* Canvas, TRect& R, const String& Detail, int Indent, bool RightToLeft) {
  const int height = Canvas->TextHeight("Wq");
  // The detail sits 4 pixels above the bottom, and R.Bottom is raised to its top so later text
  // stays above it: with Bottom 60 and height 14 the line is 42..60 and R.Bottom becomes 42.
  TRect line(R.Left, R.Bottom - height - 4, R.Right, R.Bottom);
  // The image column lies on the reading side.
  if (RightToLeft) line.Right -= Indent;
  else line.Left += Indent;
  String text = Detail;
  Canvas->TextRect(line, text, BidiTextFlags(0, RightToLeft));
  R.Bottom = line.Top;
}

void DrawItemCaption(TCanvas* Canvas, TRect R, const String& Caption, int ImageIndex, TCustomImageList* Images,
                     bool Enabled, const TkvItemGlow& Glow, bool RightToLeft) {
  const TkvGlowEffect* g = Glow.Settings;
  const int layout = RightToLeft ? 1 : 0;
  // An image in range hands the whole drawing to the image-and-text routines, with 5 pixels
  // between image and text.
  if (Images && ImageIndex >= 0 && ImageIndex < Images->Count()) {
    if (g)
      DrawImageAndTextGlowLeft(Canvas, R, 0, 5, layout, Caption, ImageIndex, Images, Enabled, false, clNone,
                               g->Offset(), g->Color(), g->GlowSize(), g->Intensive(), Glow.Alpha, true, false,
                               RightToLeft);
    else
      DrawImageAndTextLeft(Canvas, R, 0, 5, layout, Caption, ImageIndex, Images, Enabled, false, clNone, false,
                           RightToLeft);
    return;
  }
  // Captions without an image stay in the column of those with one, on the reading side.
  if (Images) {
    if (RightToLeft) R.Right -= Images->Width() + 5;
    else R.Left += Images->Width() + 5;
  }
  // Nothing is drawn when the caption is empty or the image column left no width.
  if (Caption.empty() || R.Width() <= 0) return;
  String text = Caption;
  TRect calc(0, 0, R.Width(), 0);
  // The wrapped height is measured at R's width so the block can be centred vertically.
  Canvas->TextRect(calc, text, DT_CALCRECT | DT_WORDBREAK);
  const int height = calc.Height();
  // The top is never above R.Top: with R 0..40 and a text height of 60, 20 - 30 would give -10, so
  // the text starts at 0 and is clipped below.
  const int top = std::max(R.Top + R.Height() / 2 - height / 2, R.Top);
  TRect textRect(R.Left, top, R.Right - 2, top + height);
  if (g)
    DrawTextWithGlow(Canvas, textRect, Caption, DT_WORDBREAK, g->Offset(), g->Color(), g->GlowSize(), g->Intensive(),
                     Glow.Alpha, RightToLeft);
  else
    Canvas->TextRect(textRect, text, BidiTextFlags(DT_WORDBREAK, RightToLeft));
}

// Returns the colour the selected item's text should take: either the highlight fill's text colour
// or that of the styled selection.
TColor DrawItemSelectionMark(TCanvas* Canvas, const TRect& Rect, bool ColorFill, bool Focused) {
  if (ColorFill) {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(GetStyleSystemColor(clHighlight));
    Canvas->FillRect(Rect);
    return IsCustomStyle() ? GetSelectionTextColor() : clHighlightText;
  }
  DrawSelection(Canvas, Rect, Focused);
  return GetSelectionTextColor();
}

void DrawItemCell(TCanvas* Canvas, const TRect& R, int Margin, int Spacing, int Layout, const String& Caption,
                  int ImageIndex, TCustomImageList* Images, bool Enabled, const TkvItemGlow& Glow, bool RightToLeft) {
  // With glow settings the cell is drawn with a glow at Glow.Alpha; without them plainly, using
  // the same margin, spacing and layout.
  if (const TkvGlowEffect* g = Glow.Settings)
    DrawImageAndTextGlowLeft(Canvas, R, Margin, Spacing, Layout, Caption, ImageIndex, Images, Enabled, false, clNone,
                             g->Offset(), g->Color(), g->GlowSize(), g->Intensive(), Glow.Alpha, true, false,
                             RightToLeft);
  else
    DrawImageAndTextLeft(Canvas, R, Margin, Spacing, Layout, Caption, ImageIndex, Images, Enabled, false, clNone, false,
                         RightToLeft);
}

// ---- the row layout -----------------------------------------------------------------------------

std::pair<int, int> TkvRowLayout::Visible(int Offset) const {
  const int n = Count();
  // Returns the half-open range [first, last) of rows that meet the view moved by Offset. With
  // 20-pixel rows, a view of 0..50 and offset 30, the view is 30..80: row 1 is the first whose
  // bottom (40) lies beyond 30, and the walk stops at row 4, whose top is 80, giving {1, 4}.
  const int viewTop = FView.Top + Offset, viewBottom = FView.Bottom + Offset;
  const int first = FirstItemBeyond(n, viewTop, [&](int i) { return Bottom(i); });
  int last = first;
  while (last < n && Top(last) < viewBottom) ++last;
  return {first, last};
}

int TkvRowLayout::OffsetShowing(int Index, int Offset, bool FirstIsHeader) const {
  // An index out of range leaves the offset unchanged.
  if (Index < 0 || Index >= Count()) return Offset;
  // A row at or above the view's top is aligned to the top, except row 1 under a header row 0,
  // which scrolls to 0 so the header shows as well.
  if (Top(Index) - Offset <= FView.Top) return (Index == 1 && FirstIsHeader) ? 0 : Top(Index) - FView.Top;
  // A row reaching past the bottom is aligned to the bottom: with 20-pixel rows, a view of 0..50
  // and offset 0, row 3 (60..80) gives 80 - 50 = 30.
  if (Bottom(Index) - Offset >= FView.Bottom) return Bottom(Index) - FView.Bottom;
  return Offset;
}

// ---- the items control ------------------------------------------------------------------------

TkvAdvancedItemsControl::TkvAdvancedItemsControl(TComponent* AOwner) : TkvAdvancedScrollingControl(AOwner) {
  // The control takes part in tab navigation so that it can receive keys.
  SetTabStop(true);
}

TkvAdvancedItemsControl::~TkvAdvancedItemsControl() = default;

bool TkvAdvancedItemsControl::ItemSelectable(int Index) const {
  // Headers, disabled items and indexes out of range are never selectable.
  return Index >= 0 && Index < ItemCount() && !ItemIsHeader(Index) && ItemEnabled(Index);
}

TRect TkvAdvancedItemsControl::ItemsRect() {
  VisibleRange();  // the layout is made current
  return FItemsRect;
}

int TkvAdvancedItemsControl::ItemAtPos(int X, int Y) {
  // Only the rows of the visible range are tested; disabled items and points outside the items
  // area give -1, while headers are returned and callers test them.
  if (ItemCount() == 0) return -1;
  const auto [first, last] = VisibleRange();
  if (!FItemsRect.Contains(TPoint(X, Y))) return -1;
  for (int i = first; i < last; ++i)
    if (ItemRect(i).Contains(TPoint(X, Y)) && ItemEnabled(i)) return i;
  return -1;
}

void TkvAdvancedItemsControl::SelectItem(int Index) {
  // A negative index clears the selection without any test; any other index must be selectable, or
  // the call does nothing.
  if (Index < 0) {
    FItemIndex = -1;
    FSelectedItem = nullptr;
    RePaintControl();
    return;
  }
  if (!ItemSelectable(Index)) return;
  FItemIndex = Index;
  // The object is kept beside the index so ItemsUpdated can find the selection again after rows
  // move.
  FSelectedItem = ItemObject(Index);
  TAliveGuard alive = AliveGuard();
  RePaintControl();
  // The repaint may destroy the control, so the scroll runs only if it is still alive; no click
  // event fires here.
  if (alive) ScrollToItem(Index);
}

void TkvAdvancedItemsControl::SetItemIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    // The items may come after the index in a description; Loaded checks it.
    FItemIndex = Value < 0 ? -1 : Value;
    return;
  }
  if (Value < 0) {
    SelectItem(-1);
    return;
  }
  // A header, a disabled item or an index past the items is refused.
  if (!ItemSelectable(Value)) return;
  TAliveGuard alive = AliveGuard();
  SelectItem(Value);
  // Events are fired only outside design time, and the alive guard is checked after each step
  // because a handler may free the control; choosing the current index again still fires them.
  if (!alive || ComponentState().Contains(csDesigning)) return;
  DoItemClick(Value);
  if (alive) OnItemClick(this);
}

void TkvAdvancedItemsControl::Loaded() {
  inherited::Loaded();
  // A stored index that names no selectable item selects nothing.
  if (!ItemSelectable(FItemIndex)) {
    FItemIndex = -1;
    FSelectedItem = nullptr;
  } else {
    FSelectedItem = ItemObject(FItemIndex);
    // A valid stored index also brings its item into view.
    ScrollToItem(FItemIndex);
  }
}

void TkvAdvancedItemsControl::ItemRemoving(TCollectionItem* Item) {
  // Removing the selected item clears the selection; the hover index is always reset because the
  // later indexes shift.
  if (Item == FSelectedItem) {
    FSelectedItem = nullptr;
    FItemIndex = -1;
  }
  FMouseActive = -1;
}

void TkvAdvancedItemsControl::ItemsUpdated() {
  // While a description is read the index may come before its items (Loaded checks it).
  if (ComponentState().Contains(csLoading)) return;
  const int n = ItemCount();
  if (FMouseActive >= n) FMouseActive = -1;
  if (!FSelectedItem) {
    FItemIndex = -1;
    return;
  }
  // Rows added after the selected one leave it in place; anything else looks it up once.
  if (FItemIndex < 0 || FItemIndex >= n || ItemObject(FItemIndex) != FSelectedItem) FItemIndex = FSelectedItem->Index();
  if (!ItemSelectable(FItemIndex)) {
    FItemIndex = -1;
    FSelectedItem = nullptr;
  }
}

// ---- moves ----------------------------------------------------------------------------------------

int TkvAdvancedItemsControl::Farthest(int From, int To, int Step) {
  // Once a header has been passed the first selectable item beyond it is the target (a page move
  // stops at the group's edge); otherwise the farthest selectable item met.
  int target = -1;
  bool passedHeader = false;
  // The walk ends only on reaching To or on returning, so To must lie from From in the direction
  // of Step. With a header at 4, From 6, To 1 and Step -1: 6 and 5 are met (target 5), 4 is
  // passed, and 3 is returned.
  for (int i = From;; i += Step) {
    if (ItemIsHeader(i)) {
      passedHeader = true;
    } else if (ItemEnabled(i)) {
      if (passedHeader) return i;
      target = i;
    }
    if (i == To) break;
  }
  return target;
}

int TkvAdvancedItemsControl::MoveTarget(TkvItemMove Move) {
  const int n = ItemCount();
  if (n == 0) return -1;
  // An index past the items counts as no selection.
  const int index = FItemIndex < n ? FItemIndex : -1;
  switch (Move) {
    case TkvItemMove::Prev:
    case TkvItemMove::RowUp:
      // With no selection, Prev and RowUp find nothing, while Next and RowDown start from item 0.
      if (index < 0) return -1;
      for (int i = index - 1; i >= 0; --i)
        if (ItemSelectable(i)) return i;
      return -1;
    case TkvItemMove::Next:
    case TkvItemMove::RowDown:
      for (int i = index + 1; i < n; ++i)
        if (ItemSelectable(i)) return i;
      return -1;
    case TkvItemMove::PageUp: {
      if (index < 1) return -1;
      const int page = std::max(PageItemCount(), 1);
      // With index 3 and a page of 5, the walk runs from 2 down to max(0, -3) = 0.
      return Farthest(index - 1, std::max(0, index - 1 - page), -1);
    }
    case TkvItemMove::PageDown: {
      const int start = index + 1;
      if (start >= n) return -1;
      const int page = std::max(PageItemCount(), 1);
      // The sum is taken in 64 bits so a very large PageItemCount cannot overflow before it is
      // clamped to the last item.
      return Farthest(start, static_cast<int>(std::min<int64_t>(n - 1, int64_t(start) + page)), 1);
    }
  }
  return -1;
}

bool TkvAdvancedItemsControl::KeyMove(WORD Key, TkvItemMove& Move) const {
  // Left and right act as up and down; other keys return false and leave Move unset.
  switch (Key) {
    case VK_PRIOR: Move = TkvItemMove::PageUp; return true;
    case VK_NEXT: Move = TkvItemMove::PageDown; return true;
    case VK_LEFT:
    case VK_UP: Move = TkvItemMove::Prev; return true;
    case VK_RIGHT:
    case VK_DOWN: Move = TkvItemMove::Next; return true;
    default: return false;
  }
}

void TkvAdvancedItemsControl::MoveSelection(TkvItemMove Move) {
  const int target = MoveTarget(Move);
  // With no target the selection stays; a move goes through SetItemIndex, so keyboard moves fire
  // the click events too.
  if (target >= 0) SetItemIndex(target);
}

void TkvAdvancedItemsControl::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  TkvItemMove move;
  // The inherited call may destroy the control, so the move runs only if it is still alive.
  if (alive && KeyMove(Key, move)) MoveSelection(move);
}

// ---- the auto-scroll timer ----------------------------------------------------------------------

void TkvAutoScrollTimer::Start(TWinControl* Control, int Mode) {
  // A running timer only changes direction, without being restarted.
  if (FRunning) {
    FMode = Mode;
    return;
  }
  if (!Control->HandleAllocated()) return;
  FMode = Mode;
  // The timer counts as running only if SetTimer succeeded; without a window handle nothing
  // starts.
  FRunning = SetTimer(Control->Handle(), kvAutoScrollTimerId, kvAutoScrollIntervalMs) != 0;
}

void TkvAutoScrollTimer::Stop(TWinControl* Control) {
  if (!FRunning) return;
  FRunning = false;
  FMode = 0;
  // The mode returns to 0, and KillTimer is called only while the handle still exists.
  if (Control->HandleAllocated()) KillTimer(Control->Handle(), kvAutoScrollTimerId);
}

void TkvAdvancedItemsControl::DestroyWnd() {
  // The timer belongs to the window handle, so it is stopped before the window goes.
  StopScrollTimer();
  inherited::DestroyWnd();
}

// ---- mouse ---------------------------------------------------------------------------------------

void TkvAdvancedItemsControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  const int i = ItemAtPos(X, Y);
  // Presses on headers or on empty space neither select nor start a drag.
  if (i < 0 || ItemIsHeader(i)) return;
  SelectItem(i);
  if (!alive) return;
  // FMouseDown arms drag selection and FMouseActive records the pressed item before PressItemPart
  // handles the part under the pointer.
  FMouseDown = true;
  FMouseActive = i;
  PressItemPart(i, X, Y);
}

void TkvAdvancedItemsControl::MouseMove(TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseMove(Shift, X, Y);
  if (!alive) return;
  int i = -1;
  const TRect items = ItemsRect();
  if (ItemCount() > 0 && items.Contains(TPoint(X, Y))) {
    StopScrollTimer();
    i = ItemAtPos(X, Y);
    // Inside the items area the item under the pointer is selected while dragging, or on mere
    // hover when FMouseMoveChangeIndex is set; repeats on the same item are skipped.
    if (i >= 0 && !ItemIsHeader(i) && i != FMouseActive && (FMouseDown || FMouseMoveChangeIndex)) {
      SelectItem(i);
      if (!alive) return;
      FMouseActive = i;
    }
  } else if (FMouseDown) {
    // Past the near or the far edge of the view the selection runs on; beside the view it stops.
    const bool horz = ScrollsHorizontally();
    const int pos = horz ? X : Y, nearEdge = horz ? items.Left : items.Top, farEdge = horz ? items.Right : items.Bottom;
    // Mode 1 runs towards the near edge and mode 2 towards the far one; AutoScrollMove turns the
    // mode into a move on each tick.
    if (pos < nearEdge) StartScrollTimer(1);
    else if (pos >= farEdge) StartScrollTimer(2);
    else StopScrollTimer();
  }
  // Outside the items area i stays -1, so TrackItemPart sees no item.
  TrackItemPart(i, X, Y);
}

void TkvAdvancedItemsControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAliveGuard alive = AliveGuard();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive) return;
  // The drag ends and the timer stops before any events run.
  FMouseDown = false;
  StopScrollTimer();
  int i = ItemAtPos(X, Y);
  TCollectionItem* item = i >= 0 ? ItemObject(i) : nullptr;
  // Every click of an item fires its events, also on the selected one.
  if (Button == mbLeft && i >= 0 && !ItemIsHeader(i)) {
    SetItemIndex(i);
    if (!alive) return;
  }
  // The events may have removed or moved the item: its parts answer only where it still is.
  if (i >= ItemCount() || (i >= 0 && ItemObject(i) != item)) i = -1;
  ReleaseItemPart(Button, i, X, Y);
}

// ---- messages ------------------------------------------------------------------------------------

void TkvAdvancedItemsControl::WMSetFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMSetFocus(Message);
  if (alive) RePaintControl();
}

void TkvAdvancedItemsControl::WMKillFocus(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  inherited::WMKillFocus(Message);
  if (alive) RePaintControl();
}

void TkvAdvancedItemsControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The press takes the focus first (a pop-up never takes it); a control that could not
      // take it ignores the press.
      if (!FPopupWindow && !ComponentState().Contains(csDesigning) && !Focused()) {
        TAliveGuard alive = AliveGuard();
        FClicksDisabled = true;
        if (CanFocus()) SetFocus();
        if (!alive) return;
        FClicksDisabled = false;
        if (!Focused()) return;
      }
      break;
    case CN_COMMAND:
      if (FClicksDisabled) return;
      break;
    // Arrow keys go to KeyDown instead of moving the dialog's focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_MOUSEACTIVATE:
      if (FPopupWindow) {
        // A pop-up is never activated, so the window that has the focus keeps it.
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    case WM_TIMER:
      if (Message.WParam == kvAutoScrollTimerId) {
        // Only this control's timer ID is taken; a tick that arrives after Stop does nothing.
        if (FScrollTimer.Running()) MoveSelection(AutoScrollMove(FScrollTimer.Mode()));
        return;
      }
      break;
    case CM_MOUSELEAVE: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (!alive) return;
      // Leaving the control clears the hover index before MouseLeft runs.
      FMouseActive = -1;
      MouseLeft();
      return;
    }
    default: break;
  }
  inherited::Dispatch(Message);
}

// ---- pop-up windows ------------------------------------------------------------------------------

void TkvAdvancedItemsControl::MakePopupWindow() {
  // CreateParams reads FPopupWindow, so this must run before the window is created; the control
  // starts hidden and is not shown at design time.
  FPopupWindow = true;
  FVisible = false;
  TControlStyle s = ControlStyle();
  s.Include(csNoDesignVisible);
  SetControlStyle(s);
}

void TkvAdvancedItemsControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (!FPopupWindow) return;
  // A top-level tool window without a task-bar button, never activated.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  // WndParent nullptr makes the window top-level; CS_SAVEBITS and CS_DROPSHADOW are added to the
  // window class style.
  Params.ExStyle = WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void TkvAdvancedItemsControl::GetContentRect(TRect& Rect) const {
  inherited::GetContentRect(Rect);
  // A pop-up always has its frame.
  if (FPopupWindow && FBorderStyle == kvbsNone) Rect.Inflate(-2, -2);
}

void TkvAdvancedItemsControl::AdjustClientRect(TRect& Rect) const {
  inherited::AdjustClientRect(Rect);
  if (FPopupWindow && FBorderStyle == kvbsNone) Rect.Inflate(-2, -2);
}

void TkvAdvancedItemsControl::DrawBorder(TCanvas* ACanvas, const TRect& Rect) {
  if (FPopupWindow) DrawPopupFrame(ACanvas, Rect);
  else inherited::DrawBorder(ACanvas, Rect);
}

void TkvAdvancedItemsControl::ShowPopup(TPoint Origin) {
  FMouseActive = -1;
  FMouseDown = false;
  // The handle must exist before SetWindowPos; HWND_TOPMOST keeps the pop-up above other windows,
  // and SWP_NOACTIVATE leaves the focus where it is.
  HandleNeeded();
  SetBounds(Origin.X, Origin.Y, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, Origin.X, Origin.Y, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
  FVisible = true;
  RePaintControl();
}

void TkvAdvancedItemsControl::HidePopup() {
  FMouseActive = -1;
  FMouseDown = false;
  StopScrollTimer();
  // Without a handle there is nothing to hide, but FVisible is still cleared.
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  FVisible = false;
}

}  // namespace kalvora
