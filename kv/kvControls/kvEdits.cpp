/*
 * Implements an edit control with an optional button at each end, and a numeric edit built on it.
 * Each button keeps its own state and reports changes through two events: the edit answers them
 * with a repaint, or by recomputing the text rectangle and repainting. GetEditRect places the
 * buttons at the client edges and narrows the text area between them. The edit takes over
 * painting, hit testing and the non-client mouse messages: a hit on a button returns a button
 * code, a timer polls for the cursor leaving, and press and release fire the click events. The
 * numeric edit keeps a double value, filters keys and pastes so the text stays a number, clamps
 * the value into MinValue..MaxValue and writes the text back from it using the shared
 * FormatSettings separators.
 */
#include "kv/kvControls/kvEdits.h"

#include <cmath>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvLayout.h"
#include "kv/kvUtils/kvParentBackground.h"
#include "kv/kvUtils/kvStyled.h"
#include "kv/kvUtils/kvText.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

// Registers the button's published properties with their getters, setters and the values given
// alongside them; DropDownMenu is registered with no such value.
KV_IMPLEMENT_CLASS(TkvEditButton) {
  r.Prop("ComboButton", &TkvEditButton::ComboButton, &TkvEditButton::SetComboButton, false);
  r.Prop("Enabled", &TkvEditButton::Enabled, &TkvEditButton::SetEnabled, true);
  r.Prop("Visible", &TkvEditButton::Visible, &TkvEditButton::SetVisible, false);
  r.Prop("ShowEllipses", &TkvEditButton::ShowEllipses, &TkvEditButton::SetShowEllipses, false);
  r.Prop("StyleKind", &TkvEditButton::StyleKind, &TkvEditButton::SetStyleKind, kvbsPushButton);
  r.Prop("Width", &TkvEditButton::Width, &TkvEditButton::SetWidth, 18);
  r.Prop("ImageIndex", &TkvEditButton::ImageIndex, &TkvEditButton::SetImageIndex, -1);
  r.Prop("ImageHotIndex", &TkvEditButton::ImageHotIndex, &TkvEditButton::SetImageHotIndex, -1);
  r.Prop("ImagePressedIndex", &TkvEditButton::ImagePressedIndex, &TkvEditButton::SetImagePressedIndex, -1);
  r.Prop("DropDownMenu", &TkvEditButton::DropDownMenu, &TkvEditButton::SetDropDownMenu);
}

KV_IMPLEMENT_CLASS(TkvCustomEdit) {}

namespace {
// Shared property and event registration for TkvEdit and TkvNumericEdit, so both publish the same
// button, border and image properties.
template <class C>
void RegisterEdit(TClassRegistrar<C>& r) {
  r.Prop("LeftButton", &C::LeftButton, &C::SetLeftButton);
  r.Prop("RightButton", &C::RightButton, &C::SetRightButton);
  r.Prop("Transparent", &C::Transparent, &C::SetTransparent, false);
  r.Prop("BorderKind", &C::BorderKind, &C::SetBorderKind, kvebFrame);
  r.Color("BottomLineColor", &C::BottomLineColor, &C::SetBottomLineColor, clBtnShadow);
  r.Prop("ButtonImages", &C::ButtonImages, &C::SetButtonImages);
  r.Event("OnLeftButtonClick", &C::OnLeftButtonClick);
  r.Event("OnRightButtonClick", &C::OnRightButtonClick);
}
}  // namespace

KV_IMPLEMENT_CLASS(TkvEdit) { RegisterEdit(r); }

// The numeric edit adds its own numeric properties on top of the shared edit ones.
KV_IMPLEMENT_CLASS(TkvNumericEdit) {
  RegisterEdit(r);
  r.Prop("Increment", &TkvNumericEdit::Increment, &TkvNumericEdit::SetIncrement, 1.0);
  r.Prop("SupportUpDownKeys", &TkvNumericEdit::SupportUpDownKeys, &TkvNumericEdit::SetSupportUpDownKeys, false);
  r.Prop("Decimal", &TkvNumericEdit::Decimal, &TkvNumericEdit::SetDecimal, 2);
  r.Prop("ValueType", &TkvNumericEdit::ValueType, &TkvNumericEdit::SetValueType, kvvtInteger);
  r.Prop("MinValue", &TkvNumericEdit::MinValue, &TkvNumericEdit::SetMinValue, 0.0);
  r.Prop("MaxValue", &TkvNumericEdit::MaxValue, &TkvNumericEdit::SetMaxValue, 0.0);
  r.Prop("Value", &TkvNumericEdit::Value, &TkvNumericEdit::SetValue, 0.0);
  r.Prop("DisplayType", &TkvNumericEdit::DisplayType, &TkvNumericEdit::SetDisplayType, kvedtNumeric);
  // The value is stored; the text follows from it.
  r.Stored("Text", &TkvNumericEdit::IsTextStored);
}

// One function-local static shared by every numeric edit; its DecimalSeparator and
// ThousandSeparator drive all parsing and formatting below, so changing it changes how every
// numeric edit reads and writes text.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// ---- the embedded button --------------------------------------------------------------------

void TkvEditButton::Assign(const TPersistent* Source) {
  // Copies every setting of another button, including the drop-down menu pointer, so both buttons
  // then refer to the same menu. The hover, pressed and rectangle state is not copied, and no
  // change event is raised, so the owner does not repaint because of the copy.
  if (auto* b = dynamic_cast<const TkvEditButton*>(Source)) {
    FEnabled = b->FEnabled;
    FVisible = b->FVisible;
    FImageIndex = b->FImageIndex;
    FImageHotIndex = b->FImageHotIndex;
    FImagePressedIndex = b->FImagePressedIndex;
    FShowEllipses = b->FShowEllipses;
    FWidth = b->FWidth;
    FDropDownMenu = b->FDropDownMenu;
    // The look and the behaviour of the button too: a copy that loses them is another button.
    FStyleKind = b->FStyleKind;
    FComboButton = b->FComboButton;
    return;
  }
  // Any other source goes to the base class.
  inherited::Assign(Source);
}

// Only a visible button triggers a repaint; a hidden one changes silently and shows its new look
// once it is made visible.
void TkvEditButton::LookChanged() {
  if (FVisible) OnChange(this);
}

void TkvEditButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // A disabled button is neither hot nor pressed.
  if (!Value) MouseIn = Down = false;
  LookChanged();
}

void TkvEditButton::SetVisible(bool Value) {
  // No equality check: every call raises OnVisibleChange, which makes the owner recompute the text
  // rectangle.
  FVisible = Value;
  OnVisibleChange(this);
}

void TkvEditButton::SetStyleKind(TkvButtonStyleKind Value) {
  if (FStyleKind == Value) return;
  FStyleKind = Value;
  LookChanged();
}

void TkvEditButton::SetWidth(int Value) {
  // Widths of 10 or less are ignored, so SetWidth(8) keeps the old width. A width change on a
  // visible button is a geometry change, not just a look change.
  if (Value == FWidth || Value <= 10) return;
  FWidth = Value;
  if (FVisible) OnVisibleChange(this);
}

void TkvEditButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  LookChanged();
}

void TkvEditButton::SetShowEllipses(bool Value) {
  if (FShowEllipses == Value) return;
  FShowEllipses = Value;
  LookChanged();
}

void TkvEditButton::SetComboButton(bool Value) {
  if (FComboButton == Value) return;
  FComboButton = Value;
  LookChanged();
}

// ---- TkvCustomEdit --------------------------------------------------------------------------

TkvCustomEdit::TkvCustomEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner),
      FLeftButton(std::make_unique<TkvEditButton>()),
      FRightButton(std::make_unique<TkvEditButton>()) {
  // csOverrideStylePaint is added so the control's own painting in Dispatch is used under custom
  // styles.
  TControlStyle s = ControlStyle();
  s.Include(csOverrideStylePaint);
  SetControlStyle(s);
  // Look changes of either button only repaint; visibility and width changes also move the text
  // rectangle.
  for (TkvEditButton* b : {FLeftButton.get(), FRightButton.get()}) {
    b->OnChange = TNotifyEvent(this, &TkvCustomEdit::ButtonLookChanged);
    b->OnVisibleChange = TNotifyEvent(this, &TkvCustomEdit::ButtonGeometryChanged);
  }
}

TkvCustomEdit::~TkvCustomEdit() {
  // Stops the leave-polling timer that HitTest may have started on this window.
  if (HandleAllocated()) KillTimer(FHandle, kvEditLeaveTimerId);
}

void TkvCustomEdit::ButtonLookChanged(TObject*) {
  // During loading, properties arrive one by one; the repaint and layout are left to Loaded.
  if (!ComponentState().Contains(csLoading)) Invalidate();
}

void TkvCustomEdit::ButtonGeometryChanged(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  UpdateEditRect();
  Invalidate();
}

void TkvCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Dropping the cached parent-background bitmap frees it; PaintEditGround creates a new one if
  // transparency is turned on again.
  if (!Value) ParentBGBuffer.reset();
  Invalidate();
}

void TkvCustomEdit::SetBorderKind(TkvEditBorderKind Value) {
  if (FBorderKind == Value) return;
  FBorderKind = Value;
  // The non-client size changes.
  if (HandleAllocated()) RecreateWnd();
}

void TkvCustomEdit::SetBottomLineColor(TColor Value) {
  if (FBottomLineColor == Value) return;
  FBottomLineColor = Value;
  // The bottom line is drawn in the non-client area, so the frame must be invalidated as well as
  // the client.
  if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TkvCustomEdit::SetButtonImages(TCustomImageList* Value) {
  if (FButtonImages == Value) return;
  // Free notification is moved to the new image list so that Notification can clear the pointer if
  // the list is destroyed.
  if (FButtonImages) FButtonImages->RemoveFreeNotification(this);
  FButtonImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TkvCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FButtonImages) {
    FButtonImages = nullptr;
    // No repaint while the edit itself is being destroyed.
    if (!ComponentState().Contains(csDestroying)) Invalidate();
  }
  // A drop-down menu that is being destroyed is detached from whichever button refers to it.
  for (TkvEditButton* b : {FLeftButton.get(), FRightButton.get()})
    if (b && AComponent == b->DropDownMenu()) b->SetDropDownMenu(nullptr);
}

void TkvCustomEdit::CreateWnd() {
  inherited::CreateWnd();
  // The native edit's formatting rectangle only exists once a handle does, so it is set again on
  // every window creation, after loading and on every resize.
  UpdateEditRect();
}

void TkvCustomEdit::Loaded() {
  inherited::Loaded();
  UpdateEditRect();
}

void TkvCustomEdit::Resize() {
  inherited::Resize();
  UpdateEditRect();
}

// Starts from the whole client area and, when a button is visible, cuts it out of the edge plus a
// 2-pixel gap. For example, with a 120-pixel client and two 18-pixel buttons, the leading button
// gets 0..18, the trailing one 102..120, and the text 20..100. In right-to-left mode the right
// button leads.
void TkvCustomEdit::GetEditRect(TRect& Rect) {
  Rect = ClientRect();
  // With both buttons hidden the rectangles are not reset; DrawButton and HitTest check Visible
  // first, so those stale rectangles are never used.
  if (!FLeftButton->Visible() && !FRightButton->Visible()) return;
  FLeftButton->ButtonRect = TRect();
  FRightButton->ButtonRect = TRect();
  const bool rtl = BiDiMode() == bdRightToLeft;
  TkvEditButton* leading = rtl ? FRightButton.get() : FLeftButton.get();
  TkvEditButton* trailing = rtl ? FLeftButton.get() : FRightButton.get();
  if (leading->Visible()) {
    leading->ButtonRect = TRect(Rect.Left, Rect.Top, Rect.Left + leading->Width(), Rect.Bottom);
    Rect.Left += leading->Width() + 2;
  }
  if (trailing->Visible()) {
    trailing->ButtonRect = TRect(Rect.Right - trailing->Width(), Rect.Top, Rect.Right, Rect.Bottom);
    Rect.Right -= trailing->Width() + 2;
  }
  // Leaves a row at the top when only the bottom line is drawn as the border.
  if (BorderStyle() == bsSingle && FBorderKind == kvebBottomLine) Rect.Top += 1;
}

void TkvCustomEdit::UpdateEditRect() {
  if (!HandleAllocated()) return;
  TRect r;
  GetEditRect(r);
  // EM_SETRECTNP sets the native edit's formatting rectangle without redrawing it; the caller
  // repaints.
  SendMessage(FHandle, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// Answers the native edit's colour request. FTextColor is also the colour DrawButton uses for
// arrows and ellipses, so it is recomputed here on every request.
void TkvCustomEdit::CNCtlColor(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const TkvsCtrlState state = Enabled() ? kvsNormal : kvsDisabled;
  FTextColor = FTransparent ? GetCheckBoxTextColor(state) : GetEditTextColor(state);
  SetBkMode(dc, TRANSPARENT);
  TColor text;
  // The style's text colour is used only when fonts are styled under a custom style; otherwise the
  // font colour is used, or gray text when the edit is disabled.
  if (StyleElements().Contains(seFont) && IsCustomStyle()) {
    text = FTextColor;
  } else {
    FTextColor = Enabled() ? Font()->Color() : clGrayText;
    text = FTextColor;
  }
  SetTextColor(dc, ColorToRGB(text));
  // The native edit paints no background: the control has painted its own.
  Message.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

void TkvCustomEdit::Change() {
  // A change handler may destroy the control, so the repaint only happens if it is still alive.
  TAliveGuard alive = AliveGuard();
  inherited::Change();
  if (alive) Invalidate();
}

// ---- painting -------------------------------------------------------------------------------

void PaintEditGround(TWinControl* Control, TCanvas* Canvas, TColor Color, bool Transparent, std::unique_ptr<TBitmap>& Buffer) {
  // An empty client area paints nothing.
  const int W = Control->ClientWidth(), H = Control->ClientHeight();
  if (W <= 0 || H <= 0) return;
  if (Transparent) {
    // The bitmap is created on first use and kept between paints, resized only when the client
    // size changes. The parent background is rendered into it and copied to the target in one
    // blit.
    if (!Buffer) Buffer = std::make_unique<TBitmap>();
    if (Buffer->Width() != W || Buffer->Height() != H) Buffer->SetSize(W, H);
    PaintParentBackground(Control, Buffer->Canvas());
    BitBlt(Canvas->Handle(), 0, 0, W, H, Buffer->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else {
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(TRect(0, 0, W, H));
  }
}

// Paints the ground and both buttons into the DC that the native text is drawn over later in the
// same paint.
void TkvCustomEdit::PaintBackground(HDC DC) {
  if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
  TCanvas canvas;
  canvas.SetHandle(DC);
  // Detaches the canvas from the borrowed DC on every exit, so the canvas no longer refers to the
  // DC after this method returns.
  struct TDetach {
    TCanvas& Canvas;
    ~TDetach() { Canvas.SetHandle(nullptr); }
  } detach{canvas};
  PaintEditGround(this, &canvas,
                  StyleElements().Contains(seClient) && IsCustomStyle() ? GetEditBrushColor(kvsNormal) : Color(),
                  FTransparent, ParentBGBuffer);
  DrawButton(&canvas, FLeftButton.get());
  DrawButton(&canvas, FRightButton.get());
}

// Draws one button into its rectangle. The state is chosen in this order: pressed (Down or an open
// drop-down) wins over hot, and hot wins over disabled.
void TkvCustomEdit::DrawButton(TCanvas* ACanvas, TkvEditButton* Button) {
  if (!Button->Visible() || Button->ButtonRect.IsEmpty()) return;
  const TRect& R = Button->ButtonRect;
  TkvsCtrlState state = kvsNormal;
  if (Button->Down || Button->DropDown) state = kvsPressed;
  else if (Button->MouseIn) state = kvsHot;
  else if (!Button->Enabled()) state = kvsDisabled;
  // An image is greyed if either the edit or the button is disabled, while the painted state above
  // reflects only the button.
  const bool enabled = Enabled() && Button->Enabled();
  const int count = FButtonImages ? FButtonImages->Count() : 0;
  auto valid = [&](int Index) { return Index >= 0 && Index < count; };
  const bool image = valid(Button->ImageIndex());
  const bool custom = IsCustomStyle(), themes = StyleServices().Enabled();

  // A combo button without an image is drawn as an arrow: a bare arrow on a transparent or
  // bottom-line edit, a themed arrow one pixel lower in the normal state without a custom style,
  // and otherwise a full drop-down button.
  if (Button->ComboButton() && !image) {
    if (FTransparent || FBorderKind == kvebBottomLine) {
      DrawArrow(ACanvas, R, Button->Enabled() ? FTextColor : MixColors(FTextColor, GetStyleSystemColor(clBtnFace)), 4);
    } else if (state == kvsNormal && themes && !custom) {
      DrawArrow(ACanvas, R.Offsetted(0, 1), enabled ? clWindowText : clGrayText, 4);
    } else {
      DrawDropDownButton(ACanvas, R, state, false, false);
    }
    return;
  }

  // The face of the kind, and the colour its ellipses take.
  TColor ellipses = clNone;
  // The transparent kinds draw a face only while hot or pressed; in the normal and disabled states
  // the ellipses use the check-box text colour, which suits a bare background.
  const bool bare = state == kvsNormal || state == kvsDisabled;
  switch (Button->StyleKind()) {
    case kvbsPushButton:
      kalvora::DrawButton(ACanvas, R, state, false);
      ellipses = GetButtonTextColor(state);
      break;
    case kvbsToolButton:
      DrawToolButton(ACanvas, R, state);
      ellipses = GetToolButtonTextColor(state);
      break;
    case kvbsPushButtonTransparent:
      if (!bare) kalvora::DrawButton(ACanvas, R, state, false);
      ellipses = bare ? GetCheckBoxTextColor(state) : GetButtonTextColor(state);
      break;
    case kvbsToolButtonTransparent:
      if (!bare) DrawToolButton(ACanvas, R, state);
      ellipses = bare ? GetCheckBoxTextColor(state) : GetToolButtonTextColor(state);
      break;
    case kvbsTransparent:
    case kvbsLink: ellipses = GetCheckBoxTextColor(state); break;
    case kvbsHeaderSection:
      DrawHeaderSection(ACanvas, R, state);
      ellipses = GetHeaderTextColor(state);
      break;
    case kvbsUpSpinButton: DrawUpArrowButton(ACanvas, R, state); break;
    case kvbsDownSpinButton: DrawDownArrowButton(ACanvas, R, state); break;
    case kvbsLeftSpinButton: DrawLeftArrowButton(ACanvas, R, state); break;
    case kvbsRightSpinButton: DrawRightArrowButton(ACanvas, R, state); break;
    case kvbsDropDownButton: DrawDropDownButton(ACanvas, R, state, false, false); break;
  }
  // The spin and drop-down kinds set no ellipses colour, so they never show ellipses.
  if (Button->ShowEllipses() && ellipses != clNone) {
    const TkvButtonStyleKind k = Button->StyleKind();
    // Where the button has no visible face of its own, the ellipses take the edit's text colour so
    // they match the text.
    if (k == kvbsTransparent ||
        (state == kvsNormal && (k == kvbsPushButtonTransparent || k == kvbsToolButtonTransparent)) ||
        (!custom && themes && (k == kvbsToolButton || k == kvbsToolButtonTransparent)))
      ellipses = FTextColor;
    ACanvas->Font()->Assign(Font());
    ACanvas->Font()->SetColor(ellipses);
    ACanvas->Brush()->SetStyle(bsClear);
    DrawAlignedText(ACanvas, "...", R, taCenter);
  }
  // Images are drawn only when ImageIndex is valid in the current list; the hot and pressed
  // indexes are each used only when valid too.
  if (!image) return;
  int index = Button->ImageIndex();
  // The pressed image needs the cursor still over the button; a button held down while the cursor
  // is away shows the normal image.
  if (Button->Down && Button->MouseIn && valid(Button->ImagePressedIndex())) index = Button->ImagePressedIndex();
  else if (Button->MouseIn && valid(Button->ImageHotIndex())) index = Button->ImageHotIndex();
  // Centres the image, but never left of or above the rectangle when the image is larger than the
  // button.
  const int x = std::max(R.Left + R.Width() / 2 - FButtonImages->Width() / 2, R.Left);
  const int y = std::max(R.Top + R.Height() / 2 - FButtonImages->Height() / 2, R.Top);
  // Disabled images are drawn blended at 80. When the pressed image is the same as the normal one,
  // blending at 200 still makes the press visible.
  if (!enabled) DrawImageBlended(ACanvas, x, y, FButtonImages, index, 80);
  else if (Button->Down && Button->MouseIn && Button->ImagePressedIndex() == Button->ImageIndex())
    DrawImageBlended(ACanvas, x, y, FButtonImages, index, 200);
  else FButtonImages->Draw(ACanvas, x, y, index, true);
}

// Uses the DC passed in WParam if there is one, otherwise begins a paint of its own; EndPaint is
// only called for a paint begun here.
void TkvCustomEdit::WMPaintComposed(TMessage& Message) {
  HDC given = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  HDC dc = given ? given : BeginPaint(FHandle, &ps);
  if (!dc) return;
  TAliveGuard alive = AliveGuard();
  // The background and the buttons first, then the text over them in the same paint.
  PaintBackground(dc);
  // While the edit is unfocused, a subclass may draw the text itself; when it is focused, or
  // PaintCustomText declines, the native edit paints its text into the same DC through a WM_PAINT
  // that carries that DC.
  if (alive && (Focused() || !PaintCustomText(dc))) {
    TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    if (alive) inherited::Dispatch(paint);
  }
  if (!given && alive) EndPaint(FHandle, &ps);
  Message.Result = 0;
}

// The frame is drawn by the control only for a single border, and then either under a styled
// border or with the bottom-line kind.
bool TkvCustomEdit::OwnFrame() const {
  if (BorderStyle() != bsSingle) return false;
  return (StyleElements().Contains(seBorder) && IsCustomStyle()) || FBorderKind == kvebBottomLine;
}

void TkvCustomEdit::PaintFrame() {
  // The window DC covers the whole window, including the non-client area, so coordinates start at
  // the outer corner.
  HDC dc = GetWindowDC(FHandle);
  if (!dc) return;
  const int W = Width(), H = Height();
  TCanvas canvas;
  canvas.SetHandle(dc);
  if (FBorderKind == kvebBottomLine) {
    TColor line = FBottomLineColor;
    // Under a styled border the line colour is derived from the button face colour mixed twice
    // toward the text colour, replacing BottomLineColor.
    if (StyleElements().Contains(seBorder) && IsCustomStyle()) {
      const TColor face = GetStyleSystemColor(clBtnFace);
      line = MixColors(face, MixColors(face, GetCheckBoxTextColor(kvsNormal)));
    }
    canvas.Pen()->SetColor(line);
    canvas.MoveTo(0, H - 1);
    canvas.LineTo(W, H - 1);
  } else {
    // The edit frame is drawn over the whole window through WithClip, using the rectangle inset by
    // two pixels.
    WithClip(&canvas, TRect(2, 2, W - 2, H - 2), true, [&] { DrawEditFrame(&canvas, TRect(0, 0, W, H), kvsNormal); });
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(FHandle, dc);
}

// ---- the mouse over the buttons -------------------------------------------------------------

LRESULT TkvCustomEdit::HitTest(TPoint Screen) {
  // The first hit test after the cursor arrives starts the leave timer; LeavePoll stops it again.
  if (!FMouseIn) {
    FMouseIn = true;
    SetTimer(FHandle, kvEditLeaveTimerId, kvEditLeavePollMs);
  }
  const TPoint p = ScreenToClient(Screen);
  const struct {
    TkvEditButton* Button;
    LRESULT Code;
  } buttons[] = {{FLeftButton.get(), kvEditLeftButtonHit}, {FRightButton.get(), kvEditRightButtonHit}};
  // Over a visible button the button's hit code is returned even when the button is disabled; only
  // an enabled button becomes hot.
  for (const auto& b : buttons)
    if (b.Button->Visible() && b.Button->ButtonRect.Contains(p)) {
      if (b.Button->Enabled() && !b.Button->MouseIn) {
        b.Button->MouseIn = true;
        Invalidate();
      }
      return b.Code;
    }
  // Outside both buttons, hover is cleared. A button with a drop-down menu keeps Down, so it stays
  // pressed while its menu is open.
  for (const auto& b : buttons)
    if (b.Button->Visible() && b.Button->Enabled() && b.Button->MouseIn) {
      b.Button->MouseIn = false;
      if (!b.Button->DropDownMenu()) b.Button->Down = false;
      Invalidate();
    }
  // -1 tells Dispatch to let the base class answer the hit test.
  return -1;  // the framework answers
}

void TkvCustomEdit::LeavePoll() {
  TPoint p;
  // Polling continues while the cursor is over this window; once it leaves, the timer stops and
  // all hover state is cleared.
  if (GetCursorPos(&p) && WindowFromPoint(p) == FHandle) return;
  KillTimer(FHandle, kvEditLeaveTimerId);
  FMouseIn = false;
  bool changed = false;
  for (TkvEditButton* b : {FLeftButton.get(), FRightButton.get()})
    if (b->Visible() && b->MouseIn) {
      b->MouseIn = false;
      if (!b->DropDownMenu()) b->Down = false;
      changed = true;
    }
  if (changed) Invalidate();
}

// Marks the button pressed and takes focus. Focusing can run handlers that destroy the control,
// hence the alive checks after each outside call.
void TkvCustomEdit::PressButton(TkvEditButton* Button, bool Left, bool Double) {
  TAliveGuard alive = AliveGuard();
  Button->Down = true;
  if (!Focused() && CanFocus()) SetFocus();
  if (!alive) return;
  Invalidate();
  // The second click of a double-click only repaints, so no click event fires for it.
  if (Double) return;
  // A combo button fires its click on press; other buttons fire on release in ReleaseButton.
  if (Button->ComboButton()) {
    (Left ? OnLeftButtonClick : OnRightButtonClick)(this);
    if (!alive) return;
  }
  if (TPopupMenu* menu = Button->DropDownMenu()) {
    // The menu opens at the bottom-left corner of the control in screen coordinates. Down is
    // cleared once Popup returns.
    const TPoint p = ClientToScreen(TPoint(0, Height()));
    menu->Popup(p.X, p.Y);
    if (!alive) return;
    Button->Down = false;
    Invalidate();
  }
}

void TkvCustomEdit::ReleaseButton(TkvEditButton* Button, bool Left) {
  // A release without a matching press, such as one after the cursor left and cleared Down, does
  // nothing.
  if (!Button->Down) return;
  Button->Down = false;
  Invalidate();
  if (!Button->ComboButton()) (Left ? OnLeftButtonClick : OnRightButtonClick)(this);
}

void TkvCustomEdit::Dispatch(TMessage& Message) {
  const bool designing = ComponentState().Contains(csDesigning);
  // Maps the hit code in WParam to its button, but only a visible, enabled button outside design
  // time; anything else goes to the base class.
  auto buttonOf = [&](WPARAM Code) -> TkvEditButton* {
    TkvEditButton* b = Code == static_cast<WPARAM>(kvEditLeftButtonHit)    ? FLeftButton.get()
                       : Code == static_cast<WPARAM>(kvEditRightButtonHit) ? FRightButton.get()
                                                                           : nullptr;
    return b && b->Visible() && b->Enabled() && !designing ? b : nullptr;
  };
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      // WParam chooses which layout LParam points to: NCCALCSIZE_PARAMS when nonzero, a plain
      // rectangle when zero.
      if (Message.LParam && BorderStyle() == bsSingle && FBorderKind == kvebBottomLine) {
        // Only the bottom line is non-client.
        if (Message.WParam) reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0].Bottom -= 1;
        else reinterpret_cast<TRect*>(Message.LParam)->Bottom -= 1;
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      // When the control owns the frame, the native frame is never drawn.
      if (OwnFrame()) {
        PaintFrame();
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCHITTEST:
      // Hit testing for buttons is skipped at design time and when both buttons are hidden.
      if (!designing && (FLeftButton->Visible() || FRightButton->Visible())) {
        const LRESULT code = HitTest(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
        if (code != -1) {
          Message.Result = code;
          return;
        }
      }
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (TkvEditButton* b = buttonOf(Message.WParam)) {
        PressButton(b, b == FLeftButton.get(), Message.Msg == WM_NCLBUTTONDBLCLK);
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCLBUTTONUP:
      if (TkvEditButton* b = buttonOf(Message.WParam)) {
        ReleaseButton(b, b == FLeftButton.get());
        Message.Result = 0;
        return;
      }
      break;
    case WM_TIMER:
      // Other timers go to the base class.
      if (Message.WParam == kvEditLeaveTimerId) {
        LeavePoll();
        return;
      }
      break;
    case WM_ERASEBKGND:
      // The paint draws the background (with the buttons) and the text together.
      Message.Result = 1;
      return;
    case WM_PAINT:
      // Without a handle the message goes to the base class unchanged.
      if (HandleAllocated()) {
        WMPaintComposed(Message);
        return;
      }
      break;
    // The message is consumed even when the edit is opaque.
    case WM_CHECKPARENTBG:
      // What lies behind changed: a transparent edit shows it at the next paint.
      if (FTransparent) Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ---- TkvNumericEdit -------------------------------------------------------------------------

namespace {
// The largest magnitude an integer value keeps exactly.
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// The decimal separator is a single code point in the settings; this gives it as UTF-8 text for
// searching and replacing in strings.
String SeparatorText() {
  String s;
  utf8::Append(s, FormatSettings().DecimalSeparator);
  return s;
}
}  // namespace

TkvNumericEdit::TkvNumericEdit(TComponent* AOwner) : TkvCustomEdit(AOwner) {
  // StopCheck keeps Change from parsing the initial "0" back into the value. The default size is
  // 120 by 20.
  StopCheck = true;
  SetText("0");
  StopCheck = false;
  SetBounds(Left(), Top(), 120, 20);
}

namespace {
double CheckedNumber(double Value, const char* What) {
  // NaN and infinities are refused with EInvalidArgument before they can reach the value or the
  // range.
  if (!std::isfinite(Value)) throw EInvalidArgument(String("TkvNumericEdit: ") + What + " must be a finite number");
  return Value;
}
}  // namespace

// Only the bound is stored; the current Value is not clamped again here.
void TkvNumericEdit::SetMinValue(double Value) { FMinValue = CheckedNumber(Value, "MinValue"); }

void TkvNumericEdit::SetMaxValue(double Value) { FMaxValue = CheckedNumber(Value, "MaxValue"); }

void TkvNumericEdit::SetDisplayType(TkvNumEditDisplayType Value) {
  FDisplayType = Value;
  // Currency always shows two decimals, matching the "%.2f" in CurrencyText.
  if (Value == kvedtCurrency) FDecimal = 2;
  Invalidate();
}

double TkvNumericEdit::CheckRange(double X) const {
  // Equal bounds, such as the default 0 and 0, mean no range. Swapped bounds still work: with Min
  // 10 and Max 0, values are clamped into 0..10.
  if (FMinValue == FMaxValue) return X;
  return std::clamp(X, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

// Accepts only text that IsNumText approves, then replaces each separator with a full stop for
// TryStrToFloat. For example, "1,5" with a comma separator is parsed as 1.5.
bool TkvNumericEdit::ParseText(const String& AText, double& Out) const {
  if (!IsNumText(AText)) return false;
  // The separator of the settings becomes the full stop the parser reads.
  String plain;
  const String sep = SeparatorText();
  for (size_t i = 0; i < AText.size();) {
    if (AText.compare(i, sep.size(), sep) == 0) {
      plain += '.';
      i += sep.size();
    } else {
      plain += AText[i++];
    }
  }
  double v;
  if (!TryStrToFloat(plain, v) || !std::isfinite(v)) return false;
  // An integer beyond 2^53 would not be kept exactly, so it is refused.
  if (FValueType == kvvtInteger && std::fabs(v) > kMaxExactInteger) return false;
  Out = v;
  return true;
}

// Checks the form only: an optional leading minus, digits, and for floats at most one separator
// that is not the first item. "-1.5" passes; ".5", "-" and "-." fail. For integers the separator
// is not recognised, so any separator in the text fails.
bool TkvNumericEdit::IsNumText(const String& AText) const {
  if (AText.empty() || AText == "-") return false;
  const String sep = SeparatorText();
  int digits = 0, minus = 0, seps = 0;
  size_t i = 0;
  int position = 0;
  while (i < AText.size()) {
    if (FValueType == kvvtFloat && AText.compare(i, sep.size(), sep) == 0) {
      if (position == 0) return false;  // not first
      ++seps;
      i += sep.size();
    } else {
      const char c = AText[i++];
      if (c == '-') {
        if (position != 0) return false;  // only first
        ++minus;
      } else if (c >= '0' && c <= '9') {
        ++digits;
      } else {
        return false;
      }
    }
    ++position;
  }
  // A number has a digit ("-" and "-." are none), and an integer no more digits than it keeps.
  if (digits == 0 || minus > 1 || seps > 1) return false;
  // Fifteen digits always stay below 2^53, so an integer that passes here also passes the
  // magnitude check in ParseText.
  if (FValueType == kvvtInteger && digits > 15) return false;
  return true;
}

// Decides whether a typed character may enter the edit. Control characters pass except Enter (13);
// digits and the minus sign pass, and the separator passes only for floats.
bool TkvNumericEdit::IsAcceptedChar(char32_t Key) const {
  const char32_t sep = FormatSettings().DecimalSeparator;
  const bool control = Key < 32;
  const bool inSet = (Key >= U'0' && Key <= U'9') || Key == U'-' || (FValueType == kvvtFloat && Key == sep);
  if (!inSet && !(control && Key != 13)) return false;
  const String text = Text();
  // A second separator is refused.
  if (Key == sep && FValueType == kvvtFloat && text.find(SeparatorText()) != String::npos) return false;
  // A minus is allowed only at the caret position 0, and without a selection only if the text has
  // no minus yet.
  if (Key == U'-') {
    if (SelStart() != 0) return false;
    if (SelLength() == 0 && text.find('-') != String::npos) return false;
    if (SelLength() == 0 && !text.empty() && text[0] == '-') return false;
  }
  // A read-only edit refuses printable keys and Backspace but still lets other control keys
  // through.
  if (ReadOnly() && (Key >= 32 || Key == 8 || Key == U'.')) return false;
  // Past a full set of decimals only control keys (Backspace, Ctrl+C, Ctrl+V, Ctrl+X) go on.
  if (!control && Key != sep) {
    // Counts the characters after the separator. For example, with Decimal 2 and the text "3.14",
    // sepPos is 1 and after is 2, so a digit typed after the separator is refused while one typed
    // before it is allowed.
    const size_t p = FValueType == kvvtFloat ? text.find(SeparatorText()) : String::npos;
    if (p != String::npos && SelLength() == 0) {
      const int sepPos = static_cast<int>(utf8::Length(std::string_view(text).substr(0, p)));
      const int after = static_cast<int>(utf8::Length(text)) - sepPos - 1;
      if (SelStart() > sepPos && after >= FDecimal) return false;
    }
    // A digit in front of the sign, or one that makes the number larger than the value type
    // keeps, is refused too.
    if (Key >= U'0' && Key <= U'9') {
      const int start = SelStart(), len = SelLength();
      // Builds the text as it would be after the key replaces the selection, and tests that
      // result.
      const String rest = utf8::Copy(text, start + len);
      if (!rest.empty() && rest[0] == '-') return false;
      // The key is a digit here, so the narrowing to char keeps it exactly.
      const String next = utf8::Copy(text, 0, start) + static_cast<char>(Key) + rest;
      double v;
      if (IsNumText(next) && !ParseText(next, v)) return false;
      if (FValueType == kvvtInteger && !IsNumText(next)) return false;
    }
  }
  return true;
}

// Floats are written with Decimal digits and the settings separator, for example 3.14159 with
// Decimal 2 gives "3.14".
String TkvNumericEdit::FormatValue(double X) const {
  String s;
  if (FValueType == kvvtFloat) {
    s = kalvora::Format("%.*f", static_cast<int>(FDecimal), X);
    if (FormatSettings().DecimalSeparator != U'.') {
      const size_t p = s.find('.');
      if (p != String::npos) s.replace(p, 1, SeparatorText());
    }
  } else {
    // Rounded half to even (the current rounding mode); no conversion to a machine integer, so
    // a value beyond one is written as it is.
    s = kalvora::Format("%.0f", std::nearbyint(X));
    // Rounding -0.4 gives "-0", which is written as "0".
    if (s == "-0") s = "0";
  }
  return s;
}

String TkvNumericEdit::CurrencyText() const {
  // Groups the whole part of the value rounded to cents with the thousands separator. For example,
  // -1234567.891 gives "-1234567.89", whole part "1234567", separators inserted before the digits
  // at indexes 1 and 4, giving "-1,234,567.89" with a comma and a full stop as the separators.
  const String fixed = kalvora::Format("%.2f", FValue);  // [-]digits.dd
  const bool negative = !fixed.empty() && fixed[0] == '-';
  const size_t dot = fixed.find('.');
  const String whole = fixed.substr(negative ? 1 : 0, dot - (negative ? 1 : 0));
  String grouped;
  String thousands;
  utf8::Append(thousands, FormatSettings().ThousandSeparator);
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += thousands;
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + SeparatorText() + fixed.substr(dot + 1);
}

// Sets the text with StopCheck raised, so Change does not parse it back over FValue. The flag is
// lowered again even if SetText throws, provided the control still exists.
void TkvNumericEdit::WriteText(const String& AText) {
  StopCheck = true;
  TAliveGuard alive = AliveGuard();
  try {
    SetText(AText);
  } catch (...) {
    if (alive) StopCheck = false;
    throw;
  }
  if (alive) StopCheck = false;
}

void TkvNumericEdit::SetValue(double Value) {
  // The value is clamped, except during loading, where the raw value is kept because MinValue and
  // MaxValue may only be read after it.
  FValue = CheckRange(CheckedNumber(Value, "Value"));
  if (ComponentState().Contains(csLoading)) {
    FValue = Value;  // the range may be read after the value
  }
  WriteText(FormatValue(FValue));
}

void TkvNumericEdit::Change() {
  // FromEdit is raised only while Change rewrites the text itself; that inner change returns
  // early, so the base Change and the OnChange it raises run once, for the outer call.
  if (FromEdit) return;
  // Parses typed text into FValue, clamped to the range. Text that does not parse leaves FValue as
  // it was.
  if (!StopCheck) {
    double v;
    if (ParseText(Text(), v)) {
      const double c = CheckRange(v);
      if (c != FValue) FValue = c;
      // Rewrites the text when clamping pulled the value back, or when its sign cannot fit the
      // range. For example, with a range of 0..100, typing "150" becomes "100"; with a range of
      // 5..10, "-3" becomes "5".
      const bool rewrite = (c < 0 && v < 0 && c > v) || (!(c < 0 && v < 0) && c < v) || (FMinValue > 0 && v < 0) ||
                           (FMaxValue < 0 && v > 0);
      if (rewrite) {
        FromEdit = true;
        TAliveGuard alive = AliveGuard();
        try {
          SetText(FormatValue(FValue));
        } catch (...) {
          if (alive) FromEdit = false;
          throw;
        }
        if (!alive) return;
        FromEdit = false;
      }
    }
  }
  inherited::Change();
}

void TkvNumericEdit::KeyPress(char32_t& Key) {
  if (!IsAcceptedChar(Key)) {
    Key = 0;
    // A refused key is turned into 0 before the base class sees it, and a beep is played.
    MessageBeep(0);
  }
  inherited::KeyPress(Key);
}

void TkvNumericEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  // With SupportUpDownKeys set, the arrow keys step the value by Increment through SetValue, so
  // the result is clamped and the text rewritten.
  if (!alive || !FSupportUpDownKeys) return;
  if (Key == VK_UP) SetValue(FValue + FIncrement);
  else if (Key == VK_DOWN) SetValue(FValue - FIncrement);
}

void TkvNumericEdit::DoExit() {
  TAliveGuard alive = AliveGuard();
  inherited::DoExit();
  if (!alive) return;
  // On leaving, the text is rewritten from the value. For floats the value then takes the rounded
  // number the text shows, for example 3.14159 becomes 3.14 with Decimal 2, and OnChange reports
  // that change.
  WriteText(FormatValue(FValue));
  if (!alive || FValueType != kvvtFloat) return;
  // The value as the text shows it (rounded to Decimal digits).
  double shown;
  if (ParseText(Text(), shown) && shown != FValue) {
    FValue = shown;
    OnChange(this);
  }
}

void TkvNumericEdit::Dispatch(TMessage& Message) {
  // Builds the text as it would be after the paste replaces the selection. An unreadable clipboard
  // counts as empty, and an empty result or a lone "-" is allowed.
  if (Message.Msg == WM_PASTE && HandleAllocated()) {
    // A paste that would leave something other than a number in the edit is refused.
    String clip;
    if (!GetClipboardText(&clip)) clip.clear();
    const String text = Text();
    const int start = SelStart(), len = SelLength();
    const String next = utf8::Copy(text, 0, start) + clip + utf8::Copy(text, start + len, utf8::Length(text));
    double v;
    if (!next.empty() && next != "-" && !ParseText(next, v)) {
      MessageBeep(0);
      Message.Result = 0;
      return;
    }
  }
  inherited::Dispatch(Message);
}

bool TkvNumericEdit::PaintCustomText(HDC DC) {
  // Only the currency display draws its own text; it is right-aligned and vertically centred in
  // the edit rectangle. Returning true keeps the native edit from painting while unfocused, so the
  // grouped text is only seen when the edit does not have focus.
  if (FDisplayType != kvedtCurrency) return inherited::PaintCustomText(DC);
  TRect r;
  GetEditRect(r);
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Font()->Assign(Font());
  const bool styled = StyleElements().Contains(seFont) && IsCustomStyle();
  // The font colour is replaced only when the edit is disabled or fonts are styled; otherwise the
  // font's own colour stays.
  if (!Enabled()) canvas.Font()->SetColor(styled ? GetEditTextColor(kvsDisabled) : clGrayText);
  else if (styled) canvas.Font()->SetColor(GetEditTextColor(kvsNormal));
  canvas.Brush()->SetStyle(bsClear);
  String text = CurrencyText();
  canvas.TextRect(r, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  canvas.SetHandle(nullptr);
  return true;
}

}  // namespace kalvora
