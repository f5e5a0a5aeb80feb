#pragma once
// Styled tree and list views: the framework's tree view (TkvCustomTreeView / TkvTreeView) and list
// view (TkvCustomListView / TkvListView) keep their nodes and items, selection, editing, keys and
// scrolling; the library draws every node and item itself through the framework's custom-draw
// events, which the constructors take (OnAdvancedCustomDrawItem of the tree, OnCustomDrawItem of
// the list view).
//
// A node: the row in the ground colour, dotted lines to the parent and siblings (ShowLines), an
// expand button (ButtonStyle: a triangle or a boxed plus / minus, or images from ButtonImages), the
// node's image, and its text, selected in the styled selection (kvstStyled) or the highlight
// colours (kvstColor), drawn through a small bitmap of the label.
//
// An item: its ground, image, check box and caption in each of the four views, in report view the
// sub-item cells (OnDrawSubItem may draw a cell), the library's own grid lines (GridLines) and
// alternate row shading (AlternateRow). A selected item is drawn through a bitmap of its selection
// rectangle; with RowSelect its sub-items go into the same bitmap.
//
// DefaultDraw leaves the drawing to the native control while no custom style is active; a list
// view with DoubleBuffered, and one painted into a copy (csPaintCopy), is always drawn natively.
//
// When a descendant hands the native control an image list directly and leaves Images /
// SmallImages / LargeImages unassigned, the drawing takes the images from the native list.
//
// TkvListViewStyleHook refines the framework's list view hook under a custom style: the header
// sections with the style's header elements, and a horizontal thumb drag that moves the list by
// the pointer's own distance.
#include <memory>

#include "kv/kvControls/kvListBoxes.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgethooks.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvExpandButtonStyle, kvebsArrow, kvebsButton)

class TkvCustomTreeView : public TCustomTreeView {
  KV_CLASS(TkvCustomTreeView, TCustomTreeView)
public:
  explicit TkvCustomTreeView(TComponent* AOwner);

  TCustomImageList* ButtonImages() const { return FButtonImages; }
  void SetButtonImages(TCustomImageList* Value);
  int ButtonCollapseImageIndex() const { return FButtonCollapseImageIndex; }
  void SetButtonCollapseImageIndex(int Value);
  int ButtonExpandImageIndex() const { return FButtonExpandImageIndex; }
  void SetButtonExpandImageIndex(int Value);
  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  bool DefaultDraw() const { return FDefaultDraw; }
  void SetDefaultDraw(bool Value);
  TkvExpandButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TkvExpandButtonStyle Value);
  // Half the expand button's size as the last node was drawn: 5, or half the larger side of the
  // ButtonImages.
  int ButtonSize() const { return FButtonSize; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Draws one node (the handler of OnAdvancedCustomDrawItem).
  void DrawNode(TCustomTreeView* Sender, TTreeNode* Node, TCustomDrawState State, TCustomDrawStage Stage,
                bool& PaintImages, bool& DefaultDraw);

private:
  void LookChanged();
  // The lines and the expand button of Node in B (client coordinates); LineColor for both.
  void DrawLinesAndButton(TCanvas* C, TTreeNode* Node, const TRect& B, TColor LineColor, TColor Brush);
  void DrawNodeImage(TCanvas* C, TTreeNode* Node, const TRect& B);
  void ReadNativeImages();

  HIMAGELIST FThirdImages = nullptr;
  int FThirdImageWidth = 0, FThirdImageHeight = 0;
  int FThirdImagesCount = 0;
  int FButtonSize = 5;
  TCustomImageList* FButtonImages = nullptr;
  int FButtonCollapseImageIndex = 0;
  int FButtonExpandImageIndex = 1;
  TkvSelectionStyle FSelectionStyle = kvstStyled;
  bool FShowFocusRect = true;
  TkvExpandButtonStyle FButtonStyle = kvebsArrow;
  bool FDefaultDraw = false;
};

class TkvTreeView : public TkvCustomTreeView {
  KV_CLASS(TkvTreeView, TkvCustomTreeView)
public:
  explicit TkvTreeView(TComponent* AOwner) : TkvCustomTreeView(AOwner) {}
};

// Draws one report cell (SubItemIndex 0 is the first sub-item) into ADrawRect instead of the
// default image and text.
using TkvDrawSubItemEvent =
    TEvent<TCustomListView*, TListItem*, int, TCustomDrawState, TCanvas*, const TRect&>;

class TkvCustomListView : public TCustomListView {
  KV_CLASS(TkvCustomListView, TCustomListView)
public:
  explicit TkvCustomListView(TComponent* AOwner);

  bool DefaultDraw() const { return FDefaultDraw; }
  void SetDefaultDraw(bool Value);
  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  // Shades every second report row (the full width of the control).
  bool AlternateRow() const { return FAlternateRow; }
  void SetAlternateRow(bool Value);
  // The library's own grid lines in report view (the native ones stay off).
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);

  TkvDrawSubItemEvent OnDrawSubItem;

protected:
  // Draws one item (the handler of OnCustomDrawItem).
  void DrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw);

private:
  struct TItemPaint;
  void ReadNativeImages();
  void DrawCaption(TCanvas* C, TListItem* Item, TRect Label, bool Selected);
  // The cells of the sub-items, from column 1 on; Top and Bottom give the cells' vertical extent
  // and Dx moves them (into a selection bitmap); Fill paints each cell with the canvas's brush.
  void DrawSubItems(TCanvas* C, TListItem* Item, TCustomDrawState State, const TRect& Bounds, const TRect& Label,
                    int Dx, int Top, int Bottom, bool Fill);
  void DrawGridLines(TCanvas* C, TListItem* Item, const TRect& Bounds, TColor GridColor);

  bool FDefaultDraw = false;
  TkvSelectionStyle FSelectionStyle = kvstStyled;
  bool FShowFocusRect = true;
  HIMAGELIST FThirdImages = nullptr;
  int FThirdImageWidth = 0, FThirdImageHeight = 0, FThirdImagesCount = 0;
  bool FAlternateRow = false;
  bool FGridLines = false;
};

class TkvListView : public TkvCustomListView {
  KV_CLASS(TkvListView, TkvCustomListView)
public:
  explicit TkvListView(TComponent* AOwner) : TkvCustomListView(AOwner) {}
};

class TkvListViewStyleHook : public TListViewStyleHook {
  KV_CLASS(TkvListViewStyleHook, TListViewStyleHook)
public:
  explicit TkvListViewStyleHook(TObject* AControl) : TListViewStyleHook(AControl) {}

protected:
  void WndProc(TStyleHookMessage& Message) override;
  void DrawHeaderSection(HDC DC, const TRect& R, int Index, bool Pressed, bool RightPart) override;

private:
  // One step of a horizontal thumb drag; true when it was handled.
  bool DragHorzThumb();
  double FHorzScrollPos = 0;   // where the drag has brought the list (scroll units)
  double FAppliedPos = 0;      // the position last applied to the list
  int FPrevCursorX = 0;
  bool FDragging = false;
  bool FPressSeen = false;     // the drag began with a press on the bar that the hook saw
};

// Registers the list view hook for the library's list views (the unit does it at start-up).
void RegisterListViewStyleHooks();

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
