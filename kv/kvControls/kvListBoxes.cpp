/*
 * Implements the item drawing that styled list and combo boxes share, and the list box controls
 * built on it. A list control's CNDrawItem turns its settings into a TkvListItemLook and passes
 * the framework's DRAWITEMSTRUCT to DrawListBoxItem. DrawListBoxItem opens a TItemScope, then
 * draws the ground, the check box, the separator, the selection and the focus frame. Last it calls
 * a content callback, which for TkvListItemControl goes through DrawContent to OnDrawItem or
 * DrawItemContent. Each look setter ends in LookChanged, so any change of the look repaints the
 * control.
 */
#include "kv/kvControls/kvListBoxes.h"

#include <type_traits>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "kv/kvUtils/kvTypes.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/text.h"
#include "platform/windows/paint.h"

namespace kalvora {

namespace {

// Draws into one item: the device context's origin at the item's corner and its clip narrowed to
// the item, the canvas on that context with the control's font. Everything is given back at the
// end of the scope; the canvas only while the control still exists (an item event may free it).
class TItemScope {
public:
  TItemScope(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis)
      : FCanvas(Canvas), FDC(Dis.hDC), FAlive(Control->AliveGuard()) {
    const TRect& r = Dis.rcItem;
    // The DC state is saved before the clip and origin change, so that RestoreDC in the destructor
    // undoes both at once.
    FSaved = SaveDC(FDC);
    // The clip is set before the origin moves because IntersectClipRect takes logical coordinates,
    // and rcItem is still valid as given at this point.
    IntersectClipRect(FDC, r.Left, r.Top, r.Right, r.Bottom);
    OffsetViewportOrgEx(FDC, r.Left, r.Top, nullptr);
    Canvas->SetHandle(FDC);
    Canvas->SetFont(Control->Font());
    Canvas->Brush()->SetStyle(bsSolid);
  }
  // RestoreDC runs even when the control is gone, because the DC belongs to the draw request and
  // not to the control.
  ~TItemScope() {
    if (FAlive) FCanvas->SetHandle(nullptr);
    RestoreDC(FDC, FSaved);
  }
  TItemScope(const TItemScope&) = delete;
  TItemScope& operator=(const TItemScope&) = delete;
  // Becomes false once the control has been freed; DrawListBoxItem and DrawComboBoxItem return
  // this value.
  bool Alive() const { return static_cast<bool>(FAlive); }

private:
  TCanvas* FCanvas;
  HDC FDC;
  TAliveGuard FAlive;
  int FSaved = 0;
};

// odDisabled also arrives for a check list box item that is disabled, because CNDrawItem adds
// ODS_DISABLED to the item state.
bool Disabled(const TWinControl* Control, TOwnerDrawState State) { return !Control->Enabled() || State.Contains(odDisabled); }
bool StyledClient(const TWinControl* Control) { return IsCustomStyle() && Control->StyleElements().Contains(seClient); }

// The ground and text of an item before the selection is drawn.
void TakeItemColors(TWinControl* Control, TCanvas* Canvas, TOwnerDrawState State, TkvSelectionStyle Selection) {
  // The branches are tried in order: a selected item with kvstColor takes the highlight colours
  // even under a custom style. A selected item with kvstStyled takes the normal colours here, and
  // DrawSelection paints its selection later.
  TColor font = Control->Font()->Color(), brush = Control->Color();
  bool disabled = Disabled(Control, State);
  if (State.Contains(odSelected) && Selection == kvstColor) {
    font = GetStyleSystemColor(clHighlightText);
    brush = GetStyleSystemColor(clHighlight);
  } else if (StyledClient(Control)) {
    if (disabled) font = GetEditTextColor(kvsDisabled);
    else if (Control->StyleElements().Contains(seFont)) font = GetEditTextColor(kvsNormal);
    brush = GetEditBrushColor(kvsNormal);
  } else if (disabled) {
    font = IsCustomStyle() ? GetEditTextColor(kvsDisabled) : clGrayText;
  }
  Canvas->Font()->SetColor(font);
  Canvas->Brush()->SetColor(brush);
}

TRect ItemBounds(const DRAWITEMSTRUCT& Dis) { return TRect(0, 0, Dis.rcItem.Width(), Dis.rcItem.Height()); }
}  // namespace

// ---- shared item drawing ------------------------------------------------------------------------

bool DrawListBoxItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, const TkvListItemLook& Look,
                     const TkvItemContentProc& Content) {
  // Returns true without opening a scope, since the control has not been touched.
  if (Dis.rcItem.IsEmpty()) return true;
  TOwnerDrawState state = OwnerDrawStateOf(Dis.itemState);
  const int index = static_cast<int>(Dis.itemID);
  const bool rtl = Control->UseRightToLeftAlignment();
  // The draw request for an empty list (index -1) never counts as selected.
  const bool selected = state.Contains(odSelected) && index >= 0;
  TItemScope scope(Control, Canvas, Dis);
  TRect r = ItemBounds(Dis);
  const int w = r.Width(), h = r.Height();
  if (Look.CheckBox) {
    // The whole item, box area included, takes the ground first, because the later fill covers
    // only r.
    Canvas->Brush()->SetColor(StyledClient(Control) ? GetEditBrushColor(kvsNormal) : Control->Color());
    Canvas->FillRect(r);
    // The box is 15 pixels wide on the reading side, and the rest starts 2 pixels beyond it. For
    // example, with w = 200 and right to left, the box spans 183..198 and r.Right becomes 181.
    TRect box = rtl ? TRect(w - 17, 0, w - 2, h) : TRect(2, 0, 17, h);
    if (rtl) r.Right = w - 19;
    else r.Left = 19;
    bool enabled = Control->Enabled() && Look.CheckEnabled;
    if (index >= 0) DrawCheckBox(Canvas, box, enabled ? kvsNormal : kvsDisabled, Look.CheckState);
  }
  TakeItemColors(Control, Canvas, state, Look.SelectionStyle);
  Canvas->FillRect(r);
  if (Look.ShowLines && !selected) {
    Canvas->Pen()->SetColor(GetStyleSystemColor(Look.LineColor));
    Canvas->MoveTo(0, h - 1);
    // The separator runs along the item's last row across its full width, under the check box too.
    Canvas->LineTo(w, h - 1);
  }
  // The focus is shown only when the control itself has the focus, not just the item.
  const bool focusedItem = Control->Focused() && state.Contains(odFocused);
  if (selected && Look.SelectionStyle == kvstStyled) {
    Canvas->Font()->SetColor(GetSelectionTextColor());
    // Under a custom style, an unfocused item with no focus frame gets a plain highlight fill
    // instead of the styled selection.
    if (!IsCustomStyle() || state.Contains(odFocused) || Look.ShowFocusRect) {
      DrawSelection(Canvas, r, focusedItem);
    } else {
      Canvas->Brush()->SetColor(GetStyleSystemColor(clHighlight));
      Canvas->FillRect(r);
    }
  }
  // The themed selection of the native look shows the focus itself.
  const bool frameRule = Look.ShowFocusRect && !(Look.SelectionStyle == kvstStyled && ThemesOn() && !IsCustomStyle());
  // For index -1 the frame is drawn whatever frameRule says, so an empty focused list still shows
  // the focus.
  if (focusedItem && (frameRule || index < 0)) DrawFocusFrame(Canvas, r);
  // A clear brush keeps the content's text from painting over the ground or the selection.
  Canvas->Brush()->SetStyle(bsClear);
  if (index >= 0 && Content) Content(Canvas, r, state, index);
  return scope.Alive();
}

bool DrawComboBoxItem(TWinControl* Control, TCanvas* Canvas, const DRAWITEMSTRUCT& Dis, TkvSelectionStyle SelectionStyle,
                      bool DroppedDown, const TkvItemContentProc& Content) {
  if (Dis.rcItem.IsEmpty()) return true;
  TOwnerDrawState state = OwnerDrawStateOf(Dis.itemState);
  const int index = static_cast<int>(Dis.itemID);
  // Index -1 without the focus draws nothing.
  if (index < 0 && !state.Contains(odFocused)) return true;
  TItemScope scope(Control, Canvas, Dis);
  TRect r = ItemBounds(Dis);
  if (index < 0) {
    // An empty combo box with the focus.
    bool styledFont = IsCustomStyle() && Control->StyleElements().Contains(seFont);
    DrawDottedFrame(Canvas, r, styledFont ? GetStyleSystemColor(clWindowText) : Control->Font()->Color());
    return true;
  }
  TakeItemColors(Control, Canvas, state, SelectionStyle);
  Canvas->FillRect(r);
  if (state.Contains(odSelected) && SelectionStyle == kvstStyled) {
    Canvas->Font()->SetColor(GetSelectionTextColor());
    // While the list is dropped down, the selection does not draw the focus.
    DrawSelection(Canvas, r, state.Contains(odFocused) && !DroppedDown);
  }
  Canvas->Brush()->SetStyle(bsClear);
  if (Content) Content(Canvas, r, state, index);
  return scope.Alive();
}

void DrawColorSwatchContent(TCanvas* Canvas, const TRect& Rect, TColor Color, const String& Name, bool RightToLeft) {
  // The inset totals 2 pixels on the left and right, 1 on top and 2 at the bottom. For example,
  // Rect (0,0,100,18) gives r = (2,1,98,16), h = 14 and swatch (2,2,16,16), and the name starts at
  // x = 21.
  TRect r = Rect.Inflated(-1, -1);
  r.Left += 1;
  r.Right -= 1;
  r.Bottom -= 1;
  const int h = r.Bottom - r.Top - 1;
  if (h <= 0) return;
  TRect swatch(r.Left, r.Top + 1, r.Left + h, r.Bottom);
  TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(swatch);
  TRect frame = swatch;
  TColor line = Canvas->Font()->Color();
  // The frame takes the font colour, which DrawListBoxItem has already set to the item's text
  // colour (the selection text when selected).
  DrawFrame3D(Canvas, frame, line, line);
  Canvas->Brush()->SetStyle(style);
  r.Left = swatch.Right + 5;
  Canvas->Brush()->SetStyle(bsClear);
  DrawSingleLineText(Canvas, Name, r, RightToLeft);
}

bool SplitItemTitle(const String& Text, const String& Divider, String* Title, String* Rest) {
  // An empty divider is treated as absent, because find of an empty string matches at 0 and would
  // yield an empty title. For example, "Name|Value" with "|" gives the title "Name" and the rest
  // "Value".
  const size_t at = Divider.empty() ? String::npos : Text.find(Divider);
  if (at == String::npos) {
    *Title = String();
    *Rest = Text;
    return false;
  }
  *Title = Text.substr(0, at);
  *Rest = Text.substr(at + Divider.size());
  return true;
}

void AddMRUItemTo(TStrings* Items, const String& Value) {
  if (Value.empty()) return;
  // Only the first exact match is moved, and one already at index 0 stays put.
  for (int i = 0, n = Items->Count(); i < n; ++i)
    if (Items->Strings(i) == Value) {
      if (i > 0) Items->Move(i, 0);
      return;
    }
  Items->Insert(0, Value);
}

// ---- TkvItemControl -----------------------------------------------------------------------------

template <class Base>
void TkvItemControl<Base>::LookChanged() {
  this->Invalidate();
  if constexpr (std::is_base_of_v<TCustomComboBox, Base>) {
    // A combo box's drop-down list is its own window and needs its own repaint; false means no
    // erase.
    if (HWND list = this->ListHandle()) InvalidateRect(list, nullptr, false);
  }
}

template <class Base>
void TkvItemControl<Base>::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  // The free notification moves with the pointer, so Notification can clear FImages when the list
  // is freed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  LookChanged();
}

template <class Base>
void TkvItemControl<Base>::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  LookChanged();
}

template <class Base>
void TkvItemControl<Base>::SetWordBreak(bool Value) {
  if (FWordBreak == Value) return;
  FWordBreak = Value;
  LookChanged();
}

template <class Base>
void TkvItemControl<Base>::SetTitleDivider(const String& Value) {
  if (FTitleDivider == Value) return;
  FTitleDivider = Value;
  LookChanged();
}

template <class Base>
void TkvItemControl<Base>::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  LookChanged();
}

template <class Base>
void TkvItemControl<Base>::Notification(TComponent* AComponent, TOperation Operation) {
  Base::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    // No repaint while the control is itself being destroyed.
    if (!this->ComponentState().Contains(csDestroying)) LookChanged();
  }
}

template <class Base>
void TkvItemControl<Base>::DrawContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState, int AIndex) {
  // OnDrawItem replaces the whole default content, so OnGetDrawItemParams is not fired either.
  if (OnDrawItem) OnDrawItem(AIndex, AState, ACanvas, ARect);
  else DrawItemContent(ACanvas, ARect, AState, AIndex);
}

template <class Base>
void TkvItemControl<Base>::DrawItemContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState, int AIndex) {
  if (AIndex < 0 || AIndex >= this->Items()->Count()) return;
  TCustomImageList* images = FImages;
  int imageIndex = -1;
  if (OnGetDrawItemParams) {
    // The handler may free the control, and then nothing more may be drawn.
    TAliveGuard alive = this->AliveGuard();
    OnGetDrawItemParams(AIndex, AState, ACanvas, images, imageIndex);
    if (!alive) return;
  }
  const bool rtl = this->UseRightToLeftAlignment();
  TRect r = ARect.Inflated(-1, -1);
  r.Left += 1;
  r.Right -= 1;
  r.Bottom -= 1;
  if (images) {
    const int iw = images->Width(), ih = images->Height();
    const int x = rtl ? r.Right - iw - 1 : r.Left + 1;
    const int y = r.Top + r.Height() / 2 - ih / 2;
    // The image is chosen in order: the event's choice, else ImageIndex, else the item's own
    // index. For example, with ImageIndex -1, item 3 shows image 3, and only if the list holds at
    // least 4 images.
    if (imageIndex == -1) imageIndex = FImageIndex;
    if (imageIndex == -1) imageIndex = AIndex;
    if (imageIndex >= 0 && imageIndex < images->Count()) images->Draw(ACanvas, x, y, imageIndex, true);
    // Text begins 5 pixels past the image on the reading side.
    if (rtl) r.Right -= iw + 5;
    else r.Left += iw + 5;
  }
  String title, text;
  if (SplitItemTitle(this->Items()->Strings(AIndex), FTitleDivider, &title, &text)) {
    TFontStyles style = ACanvas->Font()->Style();
    ACanvas->Font()->SetStyle(style + fsBold);
    // The title line is one text height tall ("Wq" covers ascender and descender) and sits 2
    // pixels below the top. The text follows under it, indented 2 pixels.
    TRect t(r.Left, r.Top + 2, r.Right, r.Top + 2 + ACanvas->TextHeight("Wq"));
    DrawSingleLineText(ACanvas, title, t, rtl);
    ACanvas->Font()->SetStyle(style);
    r.Top = t.Bottom;
    r.Left += 2;
  }
  if (!FWordBreak) {
    DrawSingleLineText(ACanvas, text, r, rtl);
    return;
  }
  if (text.empty() || r.Width() <= 0) return;
  // Measuring with the width limit gives the wrapped block's real width and height, so it can be
  // placed as a block.
  TSize size = MeasureText(ACanvas, text, r.Width(), DT_WORDBREAK | DT_VCENTER);
  // The wrapped block sits on the reading side: at the left, or right to left at the right.
  const int top = r.Top + r.Height() / 2 - size.cy / 2;
  const int left = rtl ? r.Right - size.cx : r.Left;
  TRect block(left, top, left + size.cx, top + size.cy);
  ACanvas->TextRect(block, text, BidiTextFlags(DT_WORDBREAK | DT_VCENTER, rtl));
}

template class TkvItemControl<TCustomListBox>;
template class TkvItemControl<TCheckListBox>;
template class TkvItemControl<TCustomComboBox>;

// ---- TkvListItemControl -------------------------------------------------------------------------

template <class Base>
TkvListItemControl<Base>::TkvListItemControl(TComponent* AOwner) : TkvItemControl<Base>(AOwner) {
  // Owner-drawn fixed makes the framework send the draw requests that CNDrawItem answers.
  this->SetStyle(lbOwnerDrawFixed);
}

template <class Base>
void TkvListItemControl<Base>::SetShowLines(bool Value) {
  if (FShowLines == Value) return;
  FShowLines = Value;
  this->LookChanged();
}

template <class Base>
void TkvListItemControl<Base>::SetLineColor(TColor Value) {
  if (FLineColor == Value) return;
  FLineColor = Value;
  this->LookChanged();
}

template <class Base>
void TkvListItemControl<Base>::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  Message.Result = 1;  // answered, also when nothing shows
  TkvListItemLook look;
  look.SelectionStyle = this->SelectionStyle();
  look.ShowFocusRect = FShowFocusRect;
  look.ShowLines = FShowLines;
  look.LineColor = FLineColor;
  const int index = static_cast<int>(dis->itemID);
  if constexpr (std::is_base_of_v<TCheckListBox, Base>) {
    look.CheckBox = true;
    // Rows outside Count keep the look's defaults: unchecked and enabled.
    if (index >= 0 && index < this->Count()) {
      TCheckBoxState s = this->State(index);
      look.CheckState = s == cbChecked ? 1 : s == cbGrayed ? 2 : 0;
      look.CheckEnabled = this->ItemEnabled(index);
    }
  }
  // A copy is drawn so ODS_DISABLED can be added without changing the framework's structure.
  // Disabled then greys the text of a disabled item.
  DRAWITEMSTRUCT d = *dis;
  if constexpr (std::is_base_of_v<TCheckListBox, Base>) {
    if (!look.CheckEnabled) d.itemState |= ODS_DISABLED;
  }
  DrawListBoxItem(this, this->Canvas(), d, look, [this](TCanvas* c, const TRect& r, TOwnerDrawState s, int i) {
    this->DrawContent(c, r, s, i);
  });
}

template class TkvListItemControl<TCustomListBox>;
template class TkvListItemControl<TCheckListBox>;

KV_IMPLEMENT_CLASS(TkvCustomListBox) {}
// TkvCustomListBox publishes nothing of its look; TkvListBox and TkvCheckListBox publish the whole
// set.
KV_IMPLEMENT_CLASS(TkvListBox) { RegisterListLook(r); }
KV_IMPLEMENT_CLASS(TkvCheckListBox) { RegisterListLook(r); }

// ---- TkvColorListBox ------------------------------------------------------------------------------

KV_IMPLEMENT_CLASS(TkvColorListBox) {
  // The colour list box publishes only these two settings; it has no images, titles or lines.
  r.Prop("SelectionStyle", &TkvColorListBox::SelectionStyle, &TkvColorListBox::SetSelectionStyle, kvstStyled);
  r.Prop("ShowFocusRect", &TkvColorListBox::ShowFocusRect, &TkvColorListBox::SetShowFocusRect, true);
}

void TkvColorListBox::SetSelectionStyle(TkvSelectionStyle Value) {
  if (FSelectionStyle == Value) return;
  FSelectionStyle = Value;
  Invalidate();
}

void TkvColorListBox::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
  if (!dis) return;
  Message.Result = 1;
  TkvListItemLook look;
  look.SelectionStyle = FSelectionStyle;
  look.ShowFocusRect = FShowFocusRect;
  DrawListBoxItem(this, Canvas(), *dis, look, [this](TCanvas* c, const TRect& r, TOwnerDrawState, int i) {
    // The guard skips rows past Count, and the item state does not change the swatch.
    if (i < Count()) DrawColorSwatchContent(c, r, Colors(i), ColorNames(i), UseRightToLeftAlignment());
  });
}

}  // namespace kalvora
