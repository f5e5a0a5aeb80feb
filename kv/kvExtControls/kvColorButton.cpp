/*
 * Implements the colour button: it registers its published settings, builds the gallery menu's
 * items with a matching swatch image list from the chosen palette, marks the current colour when
 * the menu opens, and turns a picked item into ColorValue. UpdateItems is the one rebuild path,
 * called from the constructor, Loaded and the two Show setters. It fixes the item order that
 * ItemOfColor and ItemClick rely on: an optional "Automatic" first, then the palette, then an
 * optional "More colors..." last. Drawing leaves face, focus frame and arrow to the button core,
 * with the style kind mapped by FaceKind.
 */
#include "kv/kvExtControls/kvColorButton.h"

#include "kv/kvUtils/kvColors.h"
#include "platform/graphics/bitmap.h"

namespace kalvora {

// Each default given here equals the field's initial value in the class.
KV_IMPLEMENT_CLASS(TkvColorButton) {
  using C = TkvColorButton;
  r.Color("ColorValue", &C::ColorValue, &C::SetColorValue, clBlack);
  r.Color("AutoColor", &C::AutoColor, &C::SetAutoColor, clBlack);
  r.Prop("ShowAutoColor", &C::ShowAutoColor, &C::SetShowAutoColor, true);
  r.Prop("ShowMoreColor", &C::ShowMoreColor, &C::SetShowMoreColor, true);
  r.Prop("ColorDialog", &C::ColorDialog, &C::SetColorDialog);
  r.Prop("MenuFont", &C::MenuFont, &C::SetMenuFont);
  r.Prop("MoreCaption", &C::MoreCaption, &C::SetMoreCaption, String("More colors..."));
  r.Prop("AutoCaption", &C::AutoCaption, &C::SetAutoCaption, String("Automatic"));
  r.Prop("StyleKind", &C::StyleKind, &C::SetStyleKind, kvclbPushButton);
  r.Prop("MenuBGStyle", &C::MenuBGStyle, &C::SetMenuBGStyle, kvgmPanel);
  r.Prop("ColorGridType", &C::ColorGridType, &C::SetColorGridType, kvgsExtended);
  r.Event("OnChangeColor", &C::OnChangeColor);
  // The button core's settings this button shows.
  RegisterButtonCoreLook(r);
  r.Prop("SplitButton", &C::SplitButton, &C::SetSplitButton, false);
  r.Prop("Margin", &C::Margin, &C::SetMargin, -1);
}

// Both palettes are built once, on the first call; any type other than kvgsSimple yields the
// 40-entry extended grid.
const std::vector<TColor>& ColorGridPalette(TkvColorGridType Type) {
  static const std::vector<TColor> extended = {
      TColor(0x00000000), TColor(0x00003399), TColor(0x00003333), TColor(0x00003300), TColor(0x00663300),
      TColor(0x00800000), TColor(0x00353333), TColor(0x00333333), TColor(0x00000080), TColor(0x000066FF),
      TColor(0x00008080), TColor(0x00008000), TColor(0x00808000), TColor(0x00FF0000), TColor(0x00996666),
      TColor(0x00808080), TColor(0x000000FF), TColor(0x000099FF), TColor(0x0000CC99), TColor(0x00669933),
      TColor(0x00CCCC33), TColor(0x00FF6633), TColor(0x00800080), TColor(0x00999999), TColor(0x00FF00FF),
      TColor(0x0000CCFF), TColor(0x0000FFFF), TColor(0x0000FF00), TColor(0x00FFFF00), TColor(0x00FFCC00),
      TColor(0x00663399), TColor(0x00C0C0C0), TColor(0x00CC99FF), TColor(0x0099CCFF), TColor(0x0099FFFF),
      TColor(0x00CCFFCC), TColor(0x00FFFFCC), TColor(0x00FFCC99), TColor(0x00FF99CC), TColor(0x00FFFFFF)};
  static const std::vector<TColor> simple = {clBlack, clGray,  clMaroon, clOlive,  clGreen, clNavy,
                                             clTeal,  clPurple, clWhite, clSilver, clRed,   clYellow,
                                             clLime,  clAqua,   clBlue,  clFuchsia};
  return Type == kvgsSimple ? simple : extended;
}

namespace {

// Used for the image list's cells and for the bitmap each swatch is painted on, so the two always
// agree.
constexpr int kSwatchSize = 12;

// While this holds, the setters neither raise OnChangeColor nor rebuild the items; Loaded rebuilds
// once at the end.
bool Designing(const TComponent* C) {
  const TComponentState s = C->ComponentState();
  return s.Contains(csDesigning) || s.Contains(csLoading);
}

// The button kind whose face, focus frame and arrow area a colour button kind shares.
TkvButtonStyleKind FaceKind(TkvColorButtonStyleKind Kind) {
  // kvclbPushButton and any unlisted kind fall to the default push-button face.
  switch (Kind) {
    case kvclbToolButton: return kvbsToolButton;
    case kvclbPushButtonTransparent: return kvbsPushButtonTransparent;
    case kvclbToolButtonTransparent: return kvbsToolButtonTransparent;
    case kvclbTransparent: return kvbsTransparent;
    default: return kvbsPushButton;
  }
}

}  // namespace

// The image list and menu are owned by the button and created before UpdateItems, which returns
// early if either is missing.
TkvColorButton::TkvColorButton(TComponent* AOwner) : TkvCustomButtonControl(AOwner) {
  FColorImages = New<TImageList>(this);
  FColorImages->SetSize(kSwatchSize, kSwatchSize);
  FColorMenu = New<TkvGalleryMenu>(this);
  FColorMenu->SetImages(FColorImages);
  FColorMenu->OnItemClick = [this](TObject* Sender) { ItemClick(Sender); };
  FColorMenu->OnMenuPopup = [this](TObject* Sender) { MenuPopup(Sender); };
  UpdateItems();
}

// The gallery is detached from the button core before the menu it points at is freed.
TkvColorButton::~TkvColorButton() {
  SetGalleryMenu(nullptr);
  if (FColorImages) FColorImages->Clear();
  Free(FColorImages);
  Free(FColorMenu);
}

// There is no equality check, so even rewriting the same colour repaints.
void TkvColorButton::SetColorValue(TColor Value) {
  FColorValue = Value;
  RePaintControl();
  if (!Designing(this) && OnChangeColor) OnChangeColor(this);
}

void TkvColorButton::SetShowAutoColor(bool Value) {
  FShowAutoColor = Value;
  if (!Designing(this)) UpdateItems();
}

void TkvColorButton::SetShowMoreColor(bool Value) {
  FShowMoreColor = Value;
  if (!Designing(this)) UpdateItems();
}

void TkvColorButton::CloseOpenGrid() {
  // An open grid was laid out for the items about to change: it closes (without a pick) and
  // the button's pressed look ends with it.
  if (FColorMenu && FColorMenu->PopupWindow()) FColorMenu->Hide();
}

// Free notification on the new dialog lets Notification clear the pointer if that dialog is
// destroyed first; the old dialog's notification is removed so it no longer reports to this
// button.
void TkvColorButton::SetColorDialog(TColorDialog* Value) {
  if (FColorDialog == Value) return;
  if (FColorDialog) FColorDialog->RemoveFreeNotification(this);
  FColorDialog = Value;
  if (Value) Value->FreeNotification(this);
}

void TkvColorButton::SetStyleKind(TkvColorButtonStyleKind Value) {
  if (FStyleKind == Value) return;
  FStyleKind = Value;
  RePaintControl();
}

// The owned menu and image list are cleared here too, which is why UpdateItems tests both before
// use.
void TkvColorButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FColorDialog) FColorDialog = nullptr;
  if (AComponent == FColorMenu) FColorMenu = nullptr;
  if (AComponent == FColorImages) FColorImages = nullptr;
}

void TkvColorButton::Loaded() {
  inherited::Loaded();
  UpdateItems();
}

void TkvColorButton::UpdateItems() {
  if (!FColorMenu || !FColorImages) return;
  // The grid closes first because its cells belong to the items about to be cleared.
  CloseOpenGrid();
  SetGalleryMenu(FColorMenu);
  SetDropDownMenu(nullptr);
  FColorImages->Clear();
  TkvGalleryMenuItems* items = FColorMenu->Items();
  items->BeginUpdate();
  items->Clear();
  // Eight columns: the extended palette fills five rows and the simple one fills two.
  FColorMenu->SetColumnsCount(8);
  if (FShowAutoColor) {
    TkvGalleryMenuItem* item = items->Add();
    item->SetImageIndex(0);
    item->SetColor(FAutoColor);
    item->SetCaption(FAutoCaption);
    item->SetButton(true);
  }
  const std::vector<TColor>& palette = ColorGridPalette(FColorGridType);
  for (size_t k = 0; k < palette.size(); ++k) {
    TkvGalleryMenuItem* item = items->Add();
    // Palette colour k takes image k+1, after slot 0 for "Automatic" or its placeholder.
    item->SetImageIndex(static_cast<int>(k) + 1);
    item->SetColor(palette[k]);
  }
  // One swatch per item so far, after a black one standing for a missing "Automatic", so that
  // swatch k is colour k.
  FColorImages->SetSize(kSwatchSize, kSwatchSize);
  FColorImages->BeginUpdate();
  TBitmap swatch(kSwatchSize, kSwatchSize);
  auto addSwatch = [&](TColor Color) {
    swatch.Canvas()->Brush()->SetStyle(bsSolid);
    swatch.Canvas()->Brush()->SetColor(Color);
    swatch.Canvas()->FillRect(TRect(0, 0, kSwatchSize, kSwatchSize));
    FColorImages->Add(&swatch, nullptr);
  };
  // Example: with "Automatic" hidden and the simple grid, a black placeholder takes swatch 0 and
  // colours 0 to 15 take swatches 1 to 16; with it shown, the loop alone adds swatches 0 to 16.
  if (!FShowAutoColor) addSwatch(clBlack);
  for (int i = 0; i < items->Count(); ++i) addSwatch(items->Items(i)->Color());
  FColorImages->EndUpdate();
  // "More colors..." is added only after the swatch loop, so it gets no swatch and uses image -1.
  if (FShowMoreColor) {
    TkvGalleryMenuItem* item = items->Add();
    item->SetImageIndex(-1);
    item->SetCaption(FMoreCaption);
    item->SetButton(true);
  }
  items->EndUpdate();
  FColorMenu->SetItemIndex(0);
}

// Colours are compared after ColorToRGB, and the first match wins. A colour present in both
// "Automatic" and the palette therefore marks "Automatic". With "More colors..." shown, a colour
// found nowhere marks that last item instead of -1.
int TkvColorButton::ItemOfColor(TColor Value) const {
  TkvGalleryMenuItems* items = FColorMenu->Items();
  // The trailing "More colors..." item has no colour of its own and is kept out of the search.
  const int colours = items->Count() - (FShowMoreColor ? 1 : 0);
  const TColor rgb = ColorToRGB(Value);
  for (int i = 0; i < colours; ++i)
    if (ColorToRGB(items->Items(i)->Color()) == rgb) return i;
  return FShowMoreColor ? items->Count() - 1 : -1;
}

void TkvColorButton::MenuPopup(TObject*) {
  FColorMenu->SetBackgroundStyle(FMenuBGStyle);
  FColorMenu->SetItemIndex(ItemOfColor(FColorValue));
}

void TkvColorButton::ItemClick(TObject*) {
  if (!FColorMenu) return;
  const int index = FColorMenu->ItemIndex();
  TkvGalleryMenuItems* items = FColorMenu->Items();
  if (index < 0 || index >= items->Count()) return;
  // The last item opens the dialog only while "More colors..." is shown; otherwise the last item
  // is an ordinary palette colour.
  if (FShowMoreColor && index == items->Count() - 1) {
    // The dialog runs modally and the button may be destroyed meanwhile; the colour is set only if
    // the button is still alive and a colour was chosen.
    TAliveGuard alive = AliveGuard();
    // A dialog made here is owned by this pointer and freed on return; the program's own dialog is
    // only borrowed.
    std::unique_ptr<TColorDialog, void (*)(TColorDialog*)> own(nullptr, [](TColorDialog* d) { Free(d); });
    TColorDialog* dialog = FColorDialog;
    if (!dialog) {
      own.reset(New<TColorDialog>(nullptr));
      dialog = own.get();
    }
    dialog->SetColor(FColorValue);
    const bool chosen = dialog->Execute();
    if (alive && chosen) SetColorValue(dialog->Color());
    return;
  }
  SetColorValue(items->Items(index)->Color());
}

void TkvColorButton::Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) {
  const TkvButtonStyleKind kind = FaceKind(FStyleKind);
  // The face painter returns the text colour, which the caption font then takes on.
  const TColor textColor = PaintButtonFace(ACanvas, ACtrlState, kind, false);
  const TRect content = ButtonContentRect(0);
  TakeCaptionFont(ACanvas, this, ACtrlState, textColor, true);
  PaintButtonFocusAndArrow(ACanvas, ACtrlState, kind, true);
  DrawButtonContent(ACanvas, content, ACtrlState, Caption(), FImages, FImageIndex, true, FColorValue);
}

}  // namespace kalvora
