#pragma once
// Styled list boxes: the framework's list box, check list box and colour list box with the
// library's item look (TkvCustomListBox / TkvListBox, TkvCheckListBox, TkvColorListBox), and the
// item drawing every styled list and combo box shares.
//
// The framework keeps the items, the selection, the keys and the scrolling; these controls only
// answer its draw requests (CN_DRAWITEM). An item is drawn into its own rectangle with the
// origin moved to the rectangle's corner and the clip narrowed to it, so everything below works
// in item coordinates (0, 0, width, height). The window's back buffer is already off screen
// (platform/windows), so no bitmap per item is needed for a flicker-free paint.
//
// One item (DrawListBoxItem): the ground (the edit colours of a custom style, else Color; the
// highlight colours for a selected item with kvstColor), a separator line under unselected items
// (ShowLines, LineColor), the styled selection (kvstStyled) or the plain highlight, the focus
// frame, then the content: OnDrawItem when assigned, else DrawItemContent. The content is an
// image (the item's own index in Images while ImageIndex is -1, else ImageIndex for every item;
// OnGetDrawItemParams may pick another list, image and font for one item), an optional bold title
// (the text before the first TitleDivider) and the text, on one line or word-wrapped.
//
// A check list box draws its item's check box (unchecked, checked or grayed) in front; the colour
// list box draws a swatch and the colour's name.
#include <functional>

#include "platform/graphics/imagelist.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/colorlists.h"
#include "platform/widgets/combobox.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvSelectionStyle, kvstStyled, kvstColor)

// Replaces an item's default content; ARect is in item coordinates.
using TkvDrawItemEvent = TEvent<int, TOwnerDrawState, TCanvas*, const TRect&>;
// Picks the image list, the image and the canvas font of one item before its default content.
using TkvGetDrawItemParamsEvent = TEvent<int, TOwnerDrawState, TCanvas*, TCustomImageList*&, int&>;
// Draws one item's content into R (item coordinates).
using TkvItemContentProc = std::function<void(TCanvas* Canvas, const TRect& R, TOwnerDrawState State, int Index)>;

// How the item frame of a list box is drawn.
struct TkvListItemLook {
  TkvSelectionStyle SelectionStyle = kvstStyled;
  bool ShowFocusRect = true;
  bool ShowLines = false;
  TColor LineColor = clBtnFace;
  // A check list box's item: its check box (0 unchecked, 1 checked, 2 grayed), and whether the
  // item's box is enabled.
  bool CheckBox = false;
  int CheckState = 0;
  bool CheckEnabled = true;
};

// Answers a list box's draw request (index -1: an empty list with the focus, ground and focus
// frame). Nothing is drawn for an empty rectangle. Returns false when Content freed the control.
bool DrawListBoxItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, const TkvListItemLook& Look,
                     const TkvItemContentProc& Content);
// Answers a combo box's draw request (list items and the face); for index -1 with the focus a
// dotted frame only. Returns false when Content freed the control.
bool DrawComboBoxItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, TkvSelectionStyle SelectionStyle,
                      bool DroppedDown, const TkvItemContentProc& Content);
// A colour item's content: a framed swatch, then the colour's name.
void DrawColorSwatchContent(TCanvas* Canvas, const TRect& Rect, TColor Color, const String& Name, bool RightToLeft);
// Splits an item's text at the first Divider: the title before it, the rest after it (the divider
// itself dropped). False, with no title and the whole text, when Divider is empty or absent.
bool SplitItemTitle(const String& Text, const String& Divider, String* Title, String* Rest);
// Puts Value first in Items (moves it there when present, compared exactly); an empty value is
// ignored.
void AddMRUItemTo(TStrings* Items, const String& Value);

// The settings and the default content every styled item control shares, over one of the
// framework's list or combo boxes.
template <class Base>
class TkvItemControl : public Base {
public:
  explicit TkvItemControl(TComponent* AOwner) : Base(AOwner) {}

  // Not owned; forgotten when freed elsewhere.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The image of every item; -1: item i shows image i.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool WordBreak() const { return FWordBreak; }
  void SetWordBreak(bool Value);
  // Separates an item's bold title from its text (empty: no titles).
  const String& TitleDivider() const { return FTitleDivider; }
  void SetTitleDivider(const String& Value);
  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);
  void AddMRUItem(const String& Value) { AddMRUItemTo(this->Items(), Value); }

  TkvDrawItemEvent OnDrawItem;
  TkvGetDrawItemParamsEvent OnGetDrawItemParams;

  // The default content of one item (item coordinates).
  virtual void DrawItemContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState, int AIndex);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Repaints after a change of the look (the drop-down list too).
  void LookChanged();
  // OnDrawItem, else DrawItemContent.
  void DrawContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState, int AIndex);

private:
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  bool FWordBreak = false;
  String FTitleDivider;
  TkvSelectionStyle FSelectionStyle = kvstStyled;
};

extern template class TkvItemControl<TCustomListBox>;
extern template class TkvItemControl<TCheckListBox>;
extern template class TkvItemControl<TCustomComboBox>;

// The list boxes' own settings: lines and the focus frame; owner-drawn fixed from the start.
template <class Base>
class TkvListItemControl : public TkvItemControl<Base> {
public:
  explicit TkvListItemControl(TComponent* AOwner);

  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  // Mapped through the style.
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }

protected:
  void CNDrawItem(TMessage& Message) override;

private:
  bool FShowLines = false;
  TColor FLineColor = clBtnFace;
  bool FShowFocusRect = true;
};

extern template class TkvListItemControl<TCustomListBox>;
extern template class TkvListItemControl<TCheckListBox>;

// Registers what the styled list boxes publish of their look.
template <class C>
void RegisterListLook(TClassRegistrar<C>& r) {
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
  r.Prop("WordBreak", &C::WordBreak, &C::SetWordBreak, false);
  r.Prop("TitleDivider", &C::TitleDivider, &C::SetTitleDivider);
  r.Color("LineColor", &C::LineColor, &C::SetLineColor, clBtnFace);
  r.Prop("ShowLines", &C::ShowLines, &C::SetShowLines, false);
  r.Prop("SelectionStyle", &C::SelectionStyle, &C::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true);
  r.Prop("Style", &C::Style, &C::SetStyle, lbOwnerDrawFixed);
  // After Items, so that a description selects among the items it gave.
  r.Prop("ItemIndex", &C::ItemIndex, &C::SetItemIndex, -1);
  r.Event("OnDrawItem", &C::OnDrawItem);
  r.Event("OnGetDrawItemParams", &C::OnGetDrawItemParams);
}

class TkvCustomListBox : public TkvListItemControl<TCustomListBox> {
  KV_CLASS(TkvCustomListBox, TkvListItemControl<TCustomListBox>)
public:
  explicit TkvCustomListBox(TComponent* AOwner) : TkvListItemControl<TCustomListBox>(AOwner) {}
};

class TkvListBox : public TkvCustomListBox {
  KV_CLASS(TkvListBox, TkvCustomListBox)
public:
  explicit TkvListBox(TComponent* AOwner) : TkvCustomListBox(AOwner) {}
};

class TkvCheckListBox : public TkvListItemControl<TCheckListBox> {
  KV_CLASS(TkvCheckListBox, TkvListItemControl<TCheckListBox>)
public:
  explicit TkvCheckListBox(TComponent* AOwner) : TkvListItemControl<TCheckListBox>(AOwner) {}
};

class TkvColorListBox : public TColorListBox {
  KV_CLASS(TkvColorListBox, TColorListBox)
public:
  explicit TkvColorListBox(TComponent* AOwner) : TColorListBox(AOwner) {}

  TkvSelectionStyle SelectionStyle() const { return FSelectionStyle; }
  void SetSelectionStyle(TkvSelectionStyle Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }

protected:
  void CNDrawItem(TMessage& Message) override;

private:
  TkvSelectionStyle FSelectionStyle = kvstStyled;
  bool FShowFocusRect = true;
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
