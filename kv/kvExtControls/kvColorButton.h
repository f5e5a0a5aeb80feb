#pragma once
// A button that holds a colour (ColorValue), shows it as a bar with its caption and image, and
// opens a grid of swatches in its own gallery menu: an optional "Automatic" entry, 40 (extended)
// or 16 (simple) colours in eight columns, and an optional "More colors..." entry that asks the
// colour dialog. Press, keys, split area and the gallery's opening are the button core's.
#include <memory>

#include "kv/kvControls/kvButtons.h"
#include "platform/controls/dialogs.h"

namespace kalvora {

KV_ENUM(TkvColorButtonStyleKind, kvclbPushButton, kvclbToolButton, kvclbPushButtonTransparent,
        kvclbToolButtonTransparent, kvclbTransparent)
KV_ENUM(TkvColorGridType, kvgsExtended, kvgsSimple)

// The palettes of the two grids, in item order.
const std::vector<TColor>& ColorGridPalette(TkvColorGridType Type);

class TkvColorButton : public TkvCustomButtonControl {
  KV_CLASS(TkvColorButton, TkvCustomButtonControl)
public:
  explicit TkvColorButton(TComponent* AOwner);
  ~TkvColorButton() override;

  // Every write repaints and raises OnChangeColor (also with the same colour), except while
  // loading or designing.
  TColor ColorValue() const { return FColorValue; }
  void SetColorValue(TColor Value);
  // The colour of "Automatic"; used at the next rebuild of the items.
  TColor AutoColor() const { return FAutoColor; }
  void SetAutoColor(TColor Value) { FAutoColor = Value; }
  bool ShowAutoColor() const { return FShowAutoColor; }
  void SetShowAutoColor(bool Value);
  bool ShowMoreColor() const { return FShowMoreColor; }
  void SetShowMoreColor(bool Value);
  // A dialog of the program's for "More colors..."; without one a dialog is made for each use.
  TColorDialog* ColorDialog() const { return FColorDialog; }
  void SetColorDialog(TColorDialog* Value);
  TFont* MenuFont() const { return FColorMenu->ItemFont(); }
  void SetMenuFont(TFont* Value) { FColorMenu->SetItemFont(Value); }
  const String& MoreCaption() const { return FMoreCaption; }
  void SetMoreCaption(const String& Value) { FMoreCaption = Value; }
  const String& AutoCaption() const { return FAutoCaption; }
  void SetAutoCaption(const String& Value) { FAutoCaption = Value; }
  TkvColorButtonStyleKind StyleKind() const { return FStyleKind; }
  void SetStyleKind(TkvColorButtonStyleKind Value);
  TkvGalleryMenuBGStyle MenuBGStyle() const { return FMenuBGStyle; }
  void SetMenuBGStyle(TkvGalleryMenuBGStyle Value) { FMenuBGStyle = Value; }
  TkvColorGridType ColorGridType() const { return FColorGridType; }
  void SetColorGridType(TkvColorGridType Value) { FColorGridType = Value; }
  TNotifyEvent OnChangeColor;

  // The button's own menu and swatches (read only: the button rebuilds them).
  TkvGalleryMenu* ColorMenu() const { return FColorMenu; }
  TCustomImageList* ColorImages() const { return FColorImages; }
  // Rebuilds the items from the settings; the button's gallery becomes its own menu again.
  void UpdateItems();
  // Closes the grid when it is open (its cells belong to the items before a rebuild).
  void CloseOpenGrid();

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void MenuPopup(TObject* Sender);
  void ItemClick(TObject* Sender);
  // The item a colour marks when the menu opens (-1: none).
  int ItemOfColor(TColor Value) const;

  TkvColorGridType FColorGridType = kvgsExtended;
  TkvGalleryMenuBGStyle FMenuBGStyle = kvgmPanel;
  TkvColorButtonStyleKind FStyleKind = kvclbPushButton;
  TkvGalleryMenu* FColorMenu = nullptr;
  TCustomImageList* FColorImages = nullptr;
  TColor FAutoColor = clBlack;
  TColor FColorValue = clBlack;
  bool FShowAutoColor = true;
  bool FShowMoreColor = true;
  TColorDialog* FColorDialog = nullptr;
  String FMoreCaption = "More colors...";
  String FAutoCaption = "Automatic";
};

}  // namespace kalvora
