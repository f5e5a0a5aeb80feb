/*
 * Tree and list views that paint their items themselves through custom-draw events wired in their
 * constructors, plus a style hook that draws list view header sections and takes over horizontal
 * thumb dragging. Each draw handler first decides whether to leave the item to the window, then
 * takes its colours from ViewColors and fills the item's ground. A selected label or row is
 * composed in a bitmap of its own through DrawSelectedGround and copied onto the canvas in one
 * BitBlt. Setters repaint only when a window exists. The hook's WndProc and DragHorzThumb share
 * FDragging, FPressSeen, FPrevCursorX and the two positions across successive messages of one
 * drag.
 */
#include "kv/kvControls/kvTreeViews.h"

#include <algorithm>
#include <cmath>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "kv/kvUtils/kvTypes.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/scrollbars.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TkvCustomTreeView) {}
// Publishes the tree view's look properties by getter and setter; the trailing value passed with
// each is the default given for it here.
KV_IMPLEMENT_CLASS(TkvTreeView) {
  r.Prop("ButtonImages", &TkvTreeView::ButtonImages, &TkvTreeView::SetButtonImages);
  r.Prop("ButtonCollapseImageIndex", &TkvTreeView::ButtonCollapseImageIndex, &TkvTreeView::SetButtonCollapseImageIndex, 0);
  r.Prop("ButtonExpandImageIndex", &TkvTreeView::ButtonExpandImageIndex, &TkvTreeView::SetButtonExpandImageIndex, 1);
  r.Prop("SelectionStyle", &TkvTreeView::SelectionStyle, &TkvTreeView::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &TkvTreeView::ShowFocusRect, &TkvTreeView::SetShowFocusRect, true);
  r.Prop("DefaultDraw", &TkvTreeView::DefaultDraw, &TkvTreeView::SetDefaultDraw, false);
  r.Prop("ButtonStyle", &TkvTreeView::ButtonStyle, &TkvTreeView::SetButtonStyle, kvebsArrow);
}
KV_IMPLEMENT_CLASS(TkvCustomListView) {}
KV_IMPLEMENT_CLASS(TkvListView) {
  r.Prop("SelectionStyle", &TkvListView::SelectionStyle, &TkvListView::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &TkvListView::ShowFocusRect, &TkvListView::SetShowFocusRect, true);
  r.Prop("AlternateRow", &TkvListView::AlternateRow, &TkvListView::SetAlternateRow, false);
  r.Prop("GridLines", &TkvListView::GridLines, &TkvListView::SetGridLines, false);
  r.Prop("DefaultDraw", &TkvListView::DefaultDraw, &TkvListView::SetDefaultDraw, false);
  // Publishes OnDrawSubItem; DrawSubItems calls it for each sub-item cell instead of drawing the
  // cell itself.
  r.Event("OnDrawSubItem", &TkvListView::OnDrawSubItem);
}
KV_IMPLEMENT_CLASS(TkvListViewStyleHook) {}

// The same hook class is registered for both the base and the concrete list view class, so the
// custom style engine hooks either one.
void RegisterListViewStyleHooks() {
  TCustomStyleEngine::RegisterStyleHook<TkvCustomListView, TkvListViewStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TkvListView, TkvListViewStyleHook>();
}

namespace {

// True only when a custom style is active and the control's StyleElements leave its font, or below
// its client area, to the style.
bool StyledFont(const TControl* Control) { return IsCustomStyle() && Control->StyleElements().Contains(seFont); }
bool StyledClient(const TControl* Control) { return IsCustomStyle() && Control->StyleElements().Contains(seClient); }

// The text and ground colours of a view's items: the style's edit colours where the control's
// StyleElements ask for them, else its own; grey text while disabled.
struct TViewColors {
  TColor Font, Brush;
};
// Starts from the control's own font and colour. Example: a styled client without seFont takes the
// style's edit ground and the style's window text colour, so both text and ground come from the
// style.
TViewColors ViewColors(const TWinControl* Control) {
  TViewColors c{Control->Font()->Color(), Control->Color()};
  if (StyledFont(Control)) c.Font = GetEditTextColor(kvsNormal);
  if (StyledClient(Control)) {
    c.Brush = GetEditBrushColor(kvsNormal);
    if (!Control->StyleElements().Contains(seFont)) c.Font = GetStyleSystemColor(clWindowText);
  }
  // Tested last, so the disabled text colour wins over every choice above.
  if (!Control->Enabled()) c.Font = IsCustomStyle() ? GetEditTextColor(kvsDisabled) : clGrayText;
  return c;
}

// Sets a solid brush each time because earlier steps, DrawSelectedGround and DrawCaption among
// them, leave the brush clear.
void Fill(TCanvas* C, const TRect& R, TColor Color) {
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// Whether a focused item shows the dotted focus frame: the themed selection of the native look
// shows the focus itself.
bool FocusFrameRule(bool ShowFocusRect, TkvSelectionStyle Style) {
  // Example: ShowFocusRect on, kvstStyled, themes on, no custom style gives false; the same with
  // kvstColor, or with a custom style active, gives true.
  return ShowFocusRect && !(Style == kvstStyled && ThemesOn() && !IsCustomStyle());
}

// The ground of a selected item in a bitmap of its own (R covers it): the highlight colours, or
// the styled selection over the view's ground; then the focus frame. Leaves the text colour on
// the canvas's font and a clear brush.
void DrawSelectedGround(TCanvas* C, const TRect& R, TkvSelectionStyle Style, bool ShowFocusRect, bool ViewFocused,
                        bool ItemFocused, TColor Ground) {
  // Highlight colours for kvstColor, and also under a custom style when the view has no focus and
  // no focus frame is wanted; every other case lays the styled selection over the view's ground.
  if (Style == kvstColor || (!ViewFocused && !ShowFocusRect && IsCustomStyle())) {
    Fill(C, R, GetStyleSystemColor(clHighlight));
    C->Font()->SetColor(GetStyleSystemColor(clHighlightText));
  } else {
    Fill(C, R, Ground);
    C->Font()->SetColor(GetSelectionTextColor());
    DrawSelection(C, R, ViewFocused && ItemFocused);
  }
  // The frame needs both the view and this item focused, on top of FocusFrameRule.
  if (ViewFocused && ItemFocused && FocusFrameRule(ShowFocusRect, Style)) DrawFocusFrame(C, R);
  // The clear brush lets the caption drawn next keep the selection behind its letters.
  C->Brush()->SetStyle(bsClear);
}

// A native image list's icon size and count (zeros without one).
void ReadImageList(HIMAGELIST List, int& Width, int& Height, int& Count) {
  // Zeros first, so a missing list reads as no images of no size.
  Width = Height = Count = 0;
  if (!List) return;
  ImageList_GetIconSize(List, &Width, &Height);
  Count = ImageList_GetImageCount(List);
}

// Example: a list of 3 images accepts 0, 1 and 2; a null list or -1 is refused.
bool ValidIndex(const TCustomImageList* List, int Index) { return List && Index >= 0 && Index < List->Count(); }

}  // namespace

// ---- TkvCustomTreeView ---------------------------------------------------------------------------

TkvCustomTreeView::TkvCustomTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {
  // Every item paint of the native tree control goes through DrawNode from here on.
  OnAdvancedCustomDrawItem = TTVAdvancedCustomDrawItemEvent(this, &TkvCustomTreeView::DrawNode);
}

// Without a window there is nothing to repaint; the new look shows at the first paint.
void TkvCustomTreeView::LookChanged() {
  if (HandleAllocated()) Invalidate();
}

// The free notification moves from the old list to the new one, so Notification can clear the
// pointer if the list is freed first; the same value returns early and registers nothing twice.
void TkvCustomTreeView::SetButtonImages(TCustomImageList* Value) {
  if (FButtonImages == Value) return;
  if (FButtonImages) FButtonImages->RemoveFreeNotification(this);
  FButtonImages = Value;
  if (Value) Value->FreeNotification(this);
  LookChanged();
}

void TkvCustomTreeView::SetButtonCollapseImageIndex(int Value) {
  if (FButtonCollapseImageIndex == Value) return;
  FButtonCollapseImageIndex = Value;
  LookChanged();
}

void TkvCustomTreeView::SetButtonExpandImageIndex(int Value) {
  if (FButtonExpandImageIndex == Value) return;
  FButtonExpandImageIndex = Value;
  LookChanged();
}

void TkvCustomTreeView::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  LookChanged();
}

void TkvCustomTreeView::SetDefaultDraw(bool Value) {
  if (FDefaultDraw == Value) return;
  FDefaultDraw = Value;
  LookChanged();
}

void TkvCustomTreeView::SetButtonStyle(TkvExpandButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  LookChanged();
}

void TkvCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Dropping the pointer keeps DrawLinesAndButton from drawing with a freed image list.
  if (Operation == opRemove && AComponent == FButtonImages) {
    FButtonImages = nullptr;
    LookChanged();
  }
}

// Read anew on each call, so a list set on the window later is seen; without one, size and count
// stay zero.
void TkvCustomTreeView::ReadNativeImages() {
  FThirdImages = reinterpret_cast<HIMAGELIST>(SendMessage(Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  ReadImageList(FThirdImages, FThirdImageWidth, FThirdImageHeight, FThirdImagesCount);
}

void TkvCustomTreeView::DrawNode(TCustomTreeView*, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                                 bool&, bool& DefaultDraw) {
  // Only without a custom style may DefaultDraw hand the node back to the window; under a custom
  // style the view always draws itself.
  if (FDefaultDraw && !IsCustomStyle()) {
    DefaultDraw = true;
    return;
  }
  // DefaultDraw is false for every stage, so the window draws nothing of its own for this node.
  DefaultDraw = false;
  // The node is drawn once, before the window would draw it; the later stages have nothing to add.
  if (Stage != cdPrePaint || !Node || !HandleAllocated()) return;
  TRect R;
  // The full row rectangle (false asks for the whole item, not just the label).
  if (!TreeView_GetItemRect(Handle(), Node->ItemId(), &R, false) || R.IsEmpty()) return;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // Example: with the horizontal scroll at 30, the row is drawn 30 pixels further left.
  if (GetScrollInfo(Handle(), SB_HORZ, &si)) R.Offset(-si.nPos, 0);

  TCanvas* C = Canvas();
  const TViewColors colors = ViewColors(this);
  C->SetFont(Font());
  C->Font()->SetColor(colors.Font);
  const TColor lineColor = MixColors(colors.Font, colors.Brush);
  Fill(C, R, colors.Brush);
  const bool selected = State.Contains(cdsSelected);

  TRect B = R;
  B.Left += (Node->Level() - (ShowRoot() ? 0 : 1)) * Indent();
  // Must run before the next line, which reads the FButtonSize this call sets.
  DrawLinesAndButton(C, Node, B, lineColor, colors.Brush);
  // DrawNodeImage subtracts FButtonSize again, so the image starts one indent right of the line
  // column.
  B.Left += Indent() + FButtonSize;
  DrawNodeImage(C, Node, B);

  TRect T;
  // This time only the label area (true), whose left edge the window sets; its width is then taken
  // from the text plus 2 pixels.
  if (!TreeView_GetItemRect(Handle(), Node->ItemId(), &T, true)) return;
  const String text = Node->Text();
  T.Right = T.Left + C->TextWidth(text) + 2;
  if (T.Width() < 1) return;
  T.Top += 1;
  T.Bottom -= 1;
  const bool rtl = UseRightToLeftReading();
  // An unselected label is drawn straight onto the row ground filled above.
  if (!selected) {
    C->Brush()->SetStyle(bsClear);
    DrawSingleLineText(C, text, TRect(T.Left + 1, T.Top, T.Right, T.Bottom), rtl);
    return;
  }
  if (T.Height() < 1) return;
  // The selected label goes through a bitmap of its own: selection, focus frame, text.
  TBitmap label(T.Width(), T.Height());
  TCanvas* L = label.Canvas();
  L->SetFont(Font());
  const TRect lr(0, 0, T.Width(), T.Height());
  DrawSelectedGround(L, lr, FSelectionStyle, FShowFocusRect, Focused(), State.Contains(cdsFocused), colors.Brush);
  DrawSingleLineText(L, text, TRect(1, 0, lr.Right, lr.Bottom), rtl);
  BitBlt(C->Handle(), T.Left, T.Top, T.Width(), T.Height(), L->Handle(), 0, 0, SRCCOPY);
}

void TkvCustomTreeView::DrawLinesAndButton(TCanvas* C, TTreeNode* Node, const TRect& B, TColor LineColor, TColor Brush) {
  // FButtonSize is half the button: 16-by-16 images give 8, drawn buttons 5.
  FButtonSize = FButtonImages ? std::max(FButtonImages->Width(), FButtonImages->Height()) / 2 : 5;
  const int S = FButtonSize, indent = Indent();
  const int L = B.Left, Tp = B.Top, Bt = B.Bottom;
  // X is the middle of the indent column and Y the row's middle; example: Left 0, Indent 19, Top
  // 0, Bottom 17 give X 9 and Y 8.
  const int X = L + indent / 2, Y = Tp + (Bt - Tp) / 2;
  // Example: Bottom 17 and Y 8 give 11, odd, so even is false; it picks between two one-pixel
  // offsets of the lines below.
  const bool even = (Bt - Y + 2) % 2 == 0;
  // HasChildren counts a node marked as having children before any are added.
  const bool children = Node->HasChildren() || Node->Count() > 0;
  if (ShowLines()) {
    // With a button in the column the horizontal line starts at the button's right edge instead of
    // the centre.
    if (children && ShowRoot()) DrawDottedLine(C, X + S - 1, Y, L + indent + S - 5, Y, LineColor);
    else DrawDottedLine(C, even ? X - 1 : X, Y, L + indent, Y, LineColor);
    // Every node but the very first draws the upper half of its vertical line.
    if (Node != Items()->GetFirstNode()) DrawDottedLine(C, X - 1, Tp, X - 1, Y - 1, LineColor);
    TTreeNode* next = Node->GetNextVisible();
    // The line continues below the middle when the node has a later sibling or the next visible
    // node is on the same level.
    if ((next && next->Level() == Node->Level()) || Node->getNextSibling()) {
      if (even) DrawDottedLine(C, X - 1, Y, X - 1, Bt + 1, LineColor);
      else DrawDottedLine(C, X - 1, Y + 1, X - 1, Bt, LineColor);
    }
  }
  if (children && ShowButtons()) {
    const bool expanded = Node->Expanded();
    if (!FButtonImages) {
      // Example: X 9 and S 5 give a 4..13 button box and a 4..14 arrow box; the button box is one
      // pixel narrower and shorter.
      const TRect box = FButtonStyle == kvebsButton ? TRect(X - S, Y - S, X + S - 1, Y + S - 1) : TRect(X - S, Y - S, X + S, Y + S);
      Fill(C, box, Brush);
      if (FButtonStyle == kvebsButton) {
        DrawTreeButton(C, box, expanded, LineColor);
      } else {
        const TColor text = GetStyleSystemColor(clBtnText);
        const TColor outline = MixColors(text, MixColors(text, GetStyleSystemColor(clBtnFace)));
        // A collapsed arrow uses the line colour mixed with the window colour, an expanded one the
        // line colour itself.
        const TColor color = expanded ? LineColor : MixColors(LineColor, GetStyleSystemColor(clWindow));
        DrawTreeArrow(C, box, color, outline, expanded ? 2 : 1);
      }
    } else {
      // An index outside the image list draws no button.
      const int index = expanded ? FButtonExpandImageIndex : FButtonCollapseImageIndex;
      if (ValidIndex(FButtonImages, index)) FButtonImages->Draw(C, X - S, Y - S, index, true);
    }
  }
  if (ShowLines()) {
    // Each ancestor that has a later sibling gets a vertical line one indent further left per
    // level, joining that sibling's row.
    int x = X;
    for (TTreeNode* p = Node->Parent(); p; p = p->Parent()) {
      x -= indent;
      if (p->getNextSibling()) DrawDottedLine(C, x - 1, Tp, x - 1, Bt - 1, LineColor);
    }
  }
}

void TkvCustomTreeView::DrawNodeImage(TCanvas* C, TTreeNode* Node, const TRect& B) {
  int index = Node->ImageIndex();
  const int x = B.Left - FButtonSize;
  if (TCustomImageList* images = Images()) {
    // The selected image applies when valid, and an expanded node's valid expanded image overrides
    // it.
    if (Node->Selected() && ValidIndex(images, Node->SelectedIndex())) index = Node->SelectedIndex();
    if (Node->Expanded() && ValidIndex(images, Node->ExpandedImageIndex())) index = Node->ExpandedImageIndex();
    DrawItemImage(C, images, index, x, B.Top + (B.Height() - images->Height()) / 2, Node->OverlayIndex());
    return;
  }
  // Without a component image list the window's own list is read on each node.
  ReadNativeImages();
  if (FThirdImages && index < FThirdImagesCount)
    DrawItemImage(C->Handle(), FThirdImages, index, x, B.Top + (B.Height() - FThirdImageHeight) / 2, Node->OverlayIndex());
}

// ---- TkvCustomListView ---------------------------------------------------------------------------

TkvCustomListView::TkvCustomListView(TComponent* AOwner) : TCustomListView(AOwner) {
  // Every item paint of the native list control goes through DrawItem from here on.
  OnCustomDrawItem = TLVCustomDrawItemEvent(this, &TkvCustomListView::DrawItem);
}

void TkvCustomListView::SetDefaultDraw(bool Value) {
  if (FDefaultDraw == Value) return;
  FDefaultDraw = Value;
  if (HandleAllocated()) Invalidate();
}

void TkvCustomListView::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  if (HandleAllocated()) Invalidate();
}

void TkvCustomListView::SetAlternateRow(bool Value) {
  if (FAlternateRow == Value) return;
  FAlternateRow = Value;
  // Alternate rows and grid lines only show in report view, so other views skip the repaint.
  if (ViewStyle() == vsReport && HandleAllocated()) Invalidate();
}

void TkvCustomListView::SetGridLines(bool Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  if (ViewStyle() == vsReport && HandleAllocated()) Invalidate();
}

void TkvCustomListView::ReadNativeImages() {
  FThirdImages = reinterpret_cast<HIMAGELIST>(
      SendMessage(Handle(), LVM_GETIMAGELIST, ViewStyle() == vsIcon ? LVSIL_NORMAL : LVSIL_SMALL, 0));
  ReadImageList(FThirdImages, FThirdImageWidth, FThirdImageHeight, FThirdImagesCount);
}

void TkvCustomListView::DrawCaption(TCanvas* C, TListItem* Item, TRect Label, bool Selected) {
  const TViewStyle view = ViewStyle();
  const String& caption = Item->Caption();
  C->Brush()->SetStyle(bsClear);
  if (view == vsReport) {
    Label.Left += 3;
    // The selected case has this pixel taken off already before its caption rectangle is passed
    // in.
    if (FGridLines && !Selected) Label.Bottom -= 1;
    DrawTextFit(C, caption, Label);
  } else if (view == vsIcon && IconOptions()->WrapText()) {
    Label.Right -= 4;
    // A selected caption may break inside long words; an unselected one is shortened instead.
    DrawWrappedTextCentered(C, caption, Label, Selected);
  } else {
    // In list view the label of a selected item is used at full width; otherwise 2 pixels are kept
    // back.
    const int width = Selected && view == vsList ? Label.Width() : Label.Width() - 2;
    Label.Left += 2;
    DrawSingleLineText(C, TrimTextToWidth(C, caption, width), Label, UseRightToLeftReading());
  }
}

// Dx shifts every cell left or right, which lets the same code draw into the selection bitmap; Top
// and Bottom give the cells' height; with Fill each cell is painted with the current brush first.
void TkvCustomListView::DrawSubItems(TCanvas* C, TListItem* Item, TCustomDrawState State, const TRect& Bounds,
                                     const TRect& Label, int Dx, int Top, int Bottom, bool Fill) {
  const int columns = Columns()->Count();
  // Only the sub-items that have a column of their own show.
  const int count = std::min(Item->SubItems()->Count(), columns - 1);
  if (count <= 0) return;
  // Keeps images level with the label in either target: drawn into the bitmap with Top 0 and
  // Bounds.Top 40, dy is -40, so a label at 40 puts images at 0.
  const int dy = Top - Bounds.Top;
  int x = Bounds.Left + Dx + Columns()->Items(0)->Width();
  // OnDrawSubItem may free the view or delete the item; the guard tells, after each call, whether
  // drawing may go on.
  TAliveGuard alive = AliveGuard();
  for (int i = 0; i < count; ++i) {
    const TListColumn* column = Columns()->Items(i + 1);
    const int w = column->Width();
    TRect cell(x, Top, x + w, Bottom);
    x += w;
    if (Fill) {
      C->Brush()->SetStyle(bsSolid);
      C->FillRect(cell);
    }
    cell.Left += 3;
    cell.Right -= 3;
    if (FGridLines) cell.Bottom -= 1;
    if (OnDrawSubItem) {
      OnDrawSubItem(this, Item, i, State, C, cell);
      // Stops at once rather than touch a freed view or a deleted item.
      if (!alive || Item->Deleting()) return;
      continue;
    }
    if (TCustomImageList* images = SmallImages()) {
      const int image = Item->SubItemImages(i);
      if (ValidIndex(images, image)) {
        images->Draw(C, cell.Left, Label.Top + dy, image, true);
        cell.Left += images->Width() + 3;
      }
    }
    C->Brush()->SetStyle(bsClear);
    DrawAlignedText(C, TrimTextToWidth(C, Item->SubItems()->Strings(i), cell.Width()), cell, column->Alignment());
  }
}

// Each column's right edge gets a vertical line one pixel inside it, and the row a bottom line out
// to the client width.
void TkvCustomListView::DrawGridLines(TCanvas* C, TListItem* Item, const TRect& Bounds, TColor GridColor) {
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(GridColor);
  int x = Bounds.Left;
  for (int i = 0; i < Columns()->Count(); ++i) {
    x += Columns()->Items(i)->Width();
    C->MoveTo(x - 1, Bounds.Top);
    C->LineTo(x - 1, Bounds.Bottom);
  }
  C->MoveTo(Bounds.Left, Bounds.Bottom - 1);
  C->LineTo(ClientWidth(), Bounds.Bottom - 1);
  // Only the first item draws the line above itself, as no row above draws it.
  if (Item->Index() == 0) {
    C->MoveTo(Bounds.Left, Bounds.Top - 1);
    C->LineTo(ClientWidth(), Bounds.Top - 1);
  }
}

void TkvCustomListView::DrawItem(TCustomListView*, TListItem* Item, TCustomDrawState State, bool& DefaultDraw) {
  // The window draws the item when double buffering is on, when DefaultDraw is set without a
  // custom style, or during a paint copy.
  if (DoubleBuffered() || (FDefaultDraw && !IsCustomStyle()) || ControlState().Contains(csPaintCopy)) {
    DefaultDraw = true;
    return;
  }
  DefaultDraw = false;
  if (!Item || !HandleAllocated()) return;
  TCanvas* C = Canvas();
  const TViewColors colors = ViewColors(this);
  C->SetFont(Font());
  C->Font()->SetColor(colors.Font);
  const TColor back = colors.Brush, altBack = ShadeColor(back);
  // The grid colour is the text colour mixed three times with the ground.
  const TColor gridColor = MixColors(MixColors(MixColors(colors.Font, back), back), back);
  // Native lists are read only when neither component image list is set; otherwise the pointer is
  // cleared so the image drawing below uses the component lists.
  if (!SmallImages() && !LargeImages()) ReadNativeImages();
  else FThirdImages = nullptr;

  const TViewStyle view = ViewStyle();
  const bool report = view == vsReport;
  TRect label = Item->DisplayRect(drLabel);
  // The list view label is cut to the caption's width plus 2.
  if (view == vsList) label.Right = label.Left + C->TextWidth(Item->Caption()) + 2;
  TRect icon = Item->DisplayRect(drIcon);
  const TRect bounds = Item->DisplayRect(drBounds);
  if (view == vsIcon) label.Offset(2, 0);
  TCustomImageList* images = view == vsIcon ? LargeImages() : SmallImages();
  Fill(C, bounds, back);
  TRect sel = label;
  if (view == vsList) {
    // An empty caption still gets a 16-pixel wider selection, so a selected blank item shows.
    sel = TRect(label.Left, label.Top, label.Right + 4 + (Item->Caption().empty() ? 16 : 0), label.Bottom);
  } else if (view != vsIcon) {
    // Report and small views select from the label's left to the select bounds' right, leaving the
    // icon out.
    sel = Item->DisplayRect(drSelectBounds);
    sel.Left = label.Left;
  }
  const bool alternate = report && FAlternateRow;
  // Example: with AlternateRow in report view, items 1, 3 and 5 take the shaded ground.
  const TColor rowBack = alternate && Item->Index() % 2 == 1 ? altBack : back;
  const int width = ClientWidth();
  bool rowInBitmap = false;
  TAliveGuard alive = AliveGuard();

  if (State.Contains(cdsSelected) && sel.Width() > 0) {
    if (report && FGridLines) sel.Bottom -= 1;
    // The whole row to the client width gets its alternate ground before the selection covers part
    // of it.
    if (alternate) Fill(C, TRect(bounds.Left, bounds.Top, width, bounds.Bottom), rowBack);
    if (sel.Height() > 0) {
      TBitmap bitmap(sel.Width(), sel.Height());
      TCanvas* S = bitmap.Canvas();
      S->SetFont(Font());
      const TRect sr(0, 0, sel.Width(), sel.Height());
      DrawSelectedGround(S, sr, FSelectionStyle, FShowFocusRect, Focused(), State.Contains(cdsFocused), back);
      TRect caption = label;
      // The caption moves into the bitmap's own coordinates, which start at sel's top left.
      caption.Offset(-sel.Left, -sel.Top);
      if (report && FGridLines) caption.Bottom -= 1;
      DrawCaption(S, Item, caption, true);
      if (report && RowSelect()) {
        rowInBitmap = true;
        // With RowSelect the sub-items go into the same bitmap, shifted by -sel.Left and without
        // fill, so the selection ground stays behind them.
        DrawSubItems(S, Item, State, bounds, label, -sel.Left, 0, sr.Bottom, false);
        // Returns before BitBlt touches a canvas that may be gone.
        if (!alive || Item->Deleting()) return;
      }
      BitBlt(C->Handle(), sel.Left, sel.Top, sel.Width(), sel.Height(), S->Handle(), 0, 0, SRCCOPY);
    }
  } else {
    TRect row = bounds;
    row.Bottom -= 1;
    if (alternate) row.Right = width;
    Fill(C, row, rowBack);
    DrawCaption(C, Item, label, false);
  }
  // The ground behind the image and the check box below is the row's ground.
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(rowBack);

  // Large icons make room for the check box on their left; the other views already have the
  // box's room in front of the icon.
  if (Checkboxes() && view == vsIcon) icon.Offset(7, 0);
  int imageX = -1;
  const int index = Item->ImageIndex();
  if (FThirdImages) {
    // Icon view centres the image: icon.Left 10, icon width 48, image width 32 give x 18.
    const int x = view == vsIcon ? icon.Left + icon.Width() / 2 - FThirdImageWidth / 2 : icon.Left;
    const int y = view == vsIcon ? icon.Top + 2 : icon.Top;
    // The native image's cell is filled first, so it is drawn on the row ground.
    Fill(C, TRect(x, y, x + FThirdImageWidth, y + FThirdImageHeight), rowBack);
    if (index < FThirdImagesCount) DrawItemImage(C->Handle(), FThirdImages, index, x, y, Item->OverlayIndex());
    imageX = x;
  } else if (ValidIndex(images, index)) {
    const int x = view == vsIcon ? icon.Left + icon.Width() / 2 - images->Width() / 2 : icon.Left;
    DrawItemImage(C, images, index, x, view == vsIcon ? icon.Top + 2 : icon.Top, Item->OverlayIndex());
    imageX = x;
  }
  // Outside icon view the box sits in the 15 pixels left of the icon; in icon view left of the
  // image, or above the label, centred, when no image was drawn.
  if (Checkboxes()) {
    TRect box;
    if (view != vsIcon) {
      box = TRect(icon.Left - 15, bounds.Top, icon.Left - 1, bounds.Bottom);
    } else if (imageX >= 0) {
      icon.Left = imageX;
      box = TRect(imageX - 16, icon.Top, imageX - 3, icon.Bottom);
    } else {
      const int cx = bounds.Left + bounds.Width() / 2;
      box = TRect(cx - 8, bounds.Top, cx + 8, label.Top);
    }
    if (report) box.Offset(-1, 0);
    DrawCheckBox(C, box, kvsNormal, Item->Checked() ? 1 : 0);
  }
  // Sub-items already drawn into the selection bitmap are not drawn again.
  if (report && !rowInBitmap) {
    C->Brush()->SetColor(rowBack);
    C->Font()->SetColor(colors.Font);
    DrawSubItems(C, Item, State, bounds, label, 0, bounds.Top, bounds.Bottom, true);
    if (!alive || Item->Deleting()) return;
  }
  // Drawn last, so the lines lie over every cell.
  if (report && FGridLines && Columns()->Count() > 0) DrawGridLines(C, Item, bounds, gridColor);
}

// ---- TkvListViewStyleHook ------------------------------------------------------------------------

void TkvListViewStyleHook::DrawHeaderSection(HDC DC, const TRect& R, int Index, bool Pressed, bool RightPart) {
  // The section ground comes from the style element; only the left part of a real section also
  // gets its image and text, read from the header window.
  TCustomStyleServices& s = StyleServices();
  // The right part never shows pressed.
  const bool pressed = Pressed && !RightPart;
  s.DrawElement(DC, s.GetElementDetails(pressed ? thHeaderItemPressed : thHeaderItemNormal), R);
  HWND header = HeaderHandle();
  if (RightPart || Index < 0 || !header) return;
  char buffer[256] = {};
  HDITEM item;
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
  item.pszText = buffer;
  item.cchTextMax = sizeof(buffer);
  if (!SendMessage(header, HDM_GETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item))) return;
  TRect t = R.Inflated(-2, -2);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessage(header, HDM_GETIMAGELIST, 0, 0));
  int iw = 0, ih = 0;
  // The image is drawn only when the header has a list, the section's format asks for an image and
  // the icon size can be read; text then starts 5 pixels after it, else 4 pixels in.
  if (images && (item.fmt & HDF_IMAGE) && ImageList_GetIconSize(images, &iw, &ih)) {
    ImageList_Draw(images, item.iImage, DC, t.Left, t.Top, ILD_TRANSPARENT);
    t.Left += iw + 5;
  } else {
    t.Left += 4;
  }
  SetTextColor(DC, ColorToRGB(s.GetStyleFontColor(pressed ? sfHeaderSectionTextPressed : sfHeaderSectionTextNormal)));
  SetBkMode(DC, TRANSPARENT);
  // The header's own font is used for the text.
  SelectObject(DC, reinterpret_cast<HFONT>(SendMessage(header, WM_GETFONT, 0, 0)));
  DrawText(DC, buffer, t, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

// Moves the list by the pointer's own travel rather than by the window's rounded thumb position;
// returns false to leave the message to the window.
bool TkvListViewStyleHook::DragHorzThumb() {
  auto* list = dynamic_cast<TkvCustomListView*>(Control());
  HWND h = Handle();
  if (!list || !h || !HorzThumbPressed()) return false;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  TScrollBarParts parts;
  if (!GetScrollInfo(h, SB_HORZ, &si) || !GetScrollBarParts(h, SB_HORZ, &parts)) return false;
  // The track runs between the two arrow buttons.
  const int track = parts.LineDown.Left - parts.LineUp.Right;
  // A bar too short to have a track leaves the drag to the window.
  if (track <= 0) return false;
  TPoint cursor;
  GetCursorPos(&cursor);
  if (!FDragging) {
    // The first step of a drag: from the position before it and the point where it was pressed.
    FDragging = true;
    FHorzScrollPos = FAppliedPos = si.nPos;
    // Without a press seen on the horizontal bar, the drag is measured from where the pointer is
    // now.
    if (!FPressSeen) FPrevCursorX = cursor.X;
  }
  const int maxPos = ScrollBarMaxUserPos(si.nMin, si.nMax, static_cast<int>(si.nPage));
  // Example: a 200-pixel track, range 0..1000, pointer moved 10 pixels: the position grows by 50.
  // The double keeps fractions between steps.
  FHorzScrollPos += static_cast<double>(cursor.X - FPrevCursorX) / track * (si.nMax - si.nMin);
  FHorzScrollPos = std::clamp(FHorzScrollPos, static_cast<double>(si.nMin), static_cast<double>(maxPos));
  FPrevCursorX = cursor.X;
  const double d = FHorzScrollPos - FAppliedPos;
  // The list view's horizontal positions are pixels in every view, so the distance scrolls as it is.
  const bool report = list->ViewStyle() == vsReport;
  // Example: d 0.6 scrolls nothing in report view but rounds to 1 and scrolls in the others.
  if (report ? std::fabs(d) >= 1 : std::nearbyint(d) != 0) {
    SendMessage(h, LVM_SCROLL, static_cast<WPARAM>(static_cast<int>(std::nearbyint(d))), 0);
    // The applied position records where the list was sent, so the next step scrolls only the new
    // distance.
    FAppliedPos = FHorzScrollPos;
  }
  // Repaints the non-client area so the styled bar shows the thumb at the new place.
  InvalidateNC();
  return true;
}

void TkvListViewStyleHook::WndProc(TStyleHookMessage& Message) {
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
      // Where a drag may start: the list follows the pointer's own distance from here.
      FDragging = false;
      // Only a press on the horizontal bar arms a drag and records the pointer's x from LParam.
      FPressSeen = Message.WParam == HTHSCROLL;
      if (FPressSeen) FPrevCursorX = LParamToPoint(Message.LParam).X;
      break;
    case WM_HSCROLL: {
      const unsigned code = LOWORD(Message.WParam);
      // Thumb tracking is taken over only while the hook's style is active and a custom style is
      // in use.
      if (code == SB_THUMBTRACK && StyleActive() && IsCustomStyle() && DragHorzThumb()) {
        Message.Result = 0;
        SetHandled(true);
        return;
      }
      if (code == SB_THUMBPOSITION && FDragging) {
        // The drag has placed the list already; the window's own jump would undo its fraction.
        Message.Result = 0;
        SetHandled(true);
        return;
      }
      // The end of a scroll clears both flags, so the next drag starts fresh.
      if (code == SB_ENDSCROLL) FDragging = FPressSeen = false;
      break;
    }
    default: break;
  }
  inherited::WndProc(Message);
}

}  // namespace kalvora
