#pragma once
// The button family: TkvCustomButtonControl, the clickable core every self-drawn button shares,
// and TkvButton, which draws it in twelve kinds.
//
// The core holds focusability, the image and its layout, auto-repeat, a drop-down menu or a
// gallery menu (optionally as a split button whose right 19 pixels open it), latching buttons
// in groups, the per-state glow, and the mouse and keyboard state machine that ends in
// ButtonClick (the action or OnClick). Its look follows GetCtrlState: latched down, disabled,
// the split area's menu open, pressed (pointer in and button held, or the keyboard or a menu
// holding it down), focused, hot, normal.
//
// A drop-down menu is modal: it opens and closes inside the press, and no click follows. A
// gallery menu opens and returns at once; its close notification ends the pressed look.
// Auto-repeat clicks 500 ms after the press and then every RepeatClickInterval; a release,
// the pointer leaving, a menu or a latched button stop it, so nothing repeats unseen.
#include <memory>

#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvGalleryMenu.h"
#include "kv/kvControls/kvGlowEffect.h"
#include "platform/controls/menus.h"
#include "platform/controls/timer.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(TkvButtonStyleKind, kvbsPushButton, kvbsToolButton, kvbsPushButtonTransparent, kvbsToolButtonTransparent,
        kvbsTransparent, kvbsLink, kvbsHeaderSection, kvbsUpSpinButton, kvbsDownSpinButton, kvbsLeftSpinButton,
        kvbsRightSpinButton, kvbsDropDownButton)

// The width of a split button's arrow area at its right edge.
constexpr int kvSplitAreaWidth = 19;
// The first delay of auto-repeat.
constexpr UINT kvRepeatFirstDelayMs = 500;

class TkvCustomButtonControl : public TkvCustomActiveControl {
  KV_CLASS(TkvCustomButtonControl, TkvCustomActiveControl)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  bool DoAccessibleAction(int Item, TAccAction Action) override;
  explicit TkvCustomButtonControl(TComponent* AOwner);
  ~TkvCustomButtonControl() override;

  // The button takes the keyboard focus; TabStop follows.
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool RepeatClick() const { return FRepeatClick; }
  void SetRepeatClick(bool Value) { FRepeatClick = Value; }
  int RepeatClickInterval() const { return FRepeatClickInterval; }
  void SetRepeatClickInterval(int Value) { FRepeatClickInterval = Value; }
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TkvGalleryMenu* GalleryMenu() const { return FGalleryMenu; }
  void SetGalleryMenu(TkvGalleryMenu* Value);
  bool SplitButton() const { return FSplitButton; }
  void SetSplitButton(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  TkvButtonGlowEffect* GlowEffect() const { return FGlowEffect.get(); }
  void SetGlowEffect(TkvButtonGlowEffect* Value) { FGlowEffect->Assign(Value); }
  bool ImageGlow() const { return FImageGlow; }
  void SetImageGlow(bool Value);
  bool Animation() const { return FAnimation; }
  void SetAnimation(bool Value) { FAnimation = Value; }
  // Latched down. Going down puts the group's other buttons up and clicks (not while loading).
  bool Down() const { return FDown; }
  void SetDown(bool Value);

  // Run-time state, read by descendants and tests.
  bool Pressed() const { return FPressed; }
  bool IsDown() const { return FIsDown; }
  bool MenuDroppedDown() const { return FMenuDroppedDown; }
  bool MenuTracking() const { return FMenuTracking; }
  bool RepeatTimerRunning() const { return FRepeatClickTimer != nullptr; }

  TkvsCtrlState GetCtrlState() override;
  // Whether the glow is drawn in State, and with which colour, opacity and size.
  virtual bool GetGlowParams(TkvsCtrlState State, TColor& AColor, uint8_t& AAlphaValue, uint8_t& AGlowSize);
  // Clicks: the action or OnClick (nothing while designing or loading).
  virtual void ButtonClick();

protected:
  // After a grouped button went down; empty here.
  virtual void UpdateGroup() {}
  // After an accelerator focused the button; empty in the family.
  virtual void DoDialogCharFocus() {}

  void DoDropDownMenu(bool InArrow);
  void DoDropDownGallery(bool InArrow);
  void PopupDropDownMenu();
  void StartRepeatClick();
  void StopRepeatClick();
  // The press lies in the split area (right 19 pixels, edges included).
  bool InSplitArea(int X, int Y) const;
  // The flags a closed menu leaves behind are cleared, the button repaints.
  void MenuClosed();
  bool MenuAssigned() const { return FDropDownMenu || FGalleryMenu; }

  // Shared steps of painting a captioned button face (TkvButton and the buttons drawn like it).
  // The background of an opaque button, then the face of Kind for State, clipped off the arrow
  // area while the menu is open; returns the colour the caption takes. ToolFramed: the
  // transparent tool kind draws the framed tool face.
  TColor PaintButtonFace(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind, bool ToolFramed);
  // The focus frame where Kind shows one (PushFrameInAnyState: the transparent push kind frames
  // in every state, as the push kind does), then the arrow area when a menu is assigned, its
  // arrow in the canvas font's colour unless the open menu's pressed face gives another.
  void PaintButtonFocusAndArrow(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind,
                                bool PushFrameInAnyState);
  // The rectangle the image and caption are laid out in, below TitleHeight pixels of title and
  // left of the arrow area, inside the glow's room.
  TRect ButtonContentRect(int TitleHeight) const;
  // Image and caption in Rect by the layout, with the glow when it is on in State, and a colour
  // bar when ColorBar.
  void DrawButtonContent(TCanvas* ACanvas, const TRect& Rect, TkvsCtrlState State, const String& Text,
                         TCustomImageList* AImages, int Index, bool ColorBar, TColor ColorBarColor);

  void DoMouseEnter() override;
  void DoMouseLeave() override;
  bool AnimationAllowed() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMDialogChar(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;

  bool FCanFocused = true;
  int FMargin = -1;
  int FSpacing = 1;
  TButtonLayout FLayout = blGlyphLeft;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  bool FRepeatClick = false;
  int FRepeatClickInterval = 100;
  std::unique_ptr<TTimer> FRepeatClickTimer;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FSplitButton = false;
  bool FShowFocusRect = true;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FMustDoUp = false;
  // Space went down on the button and has not come up: the keys its auto-repeat sends are no
  // new presses, and a focus loss abandons the press.
  bool FSpaceHeld = false;
  std::unique_ptr<TkvButtonGlowEffect> FGlowEffect;
  bool FImageGlow = true;
  TkvGalleryMenu* FGalleryMenu = nullptr;
  bool FDown = false;
  bool FPressed = false;
  bool FIsDown = false;
  bool FMenuDroppedDown = false;
  bool FMenuTracking = false;

private:
  void GlowChanged(TObject* Sender);
  void RepeatFirstDelay(TObject* Sender);
  void RepeatTick(TObject* Sender);
  void GalleryChanged(TObject* Sender);
  void GalleryClosed(TObject* Sender);
  // The keyboard's part of the state machine (Space and Enter), true when it took the key.
  bool KeyPressed(WORD Key);
  bool KeyReleased(WORD Key);
  TColor DrawFace(TCanvas* ACanvas, const TRect& R, TkvsCtrlState State, TkvButtonStyleKind Kind, bool ToolFramed,
                  bool SplitWithMenu);
  void DrawArrowArea(TCanvas* ACanvas, TkvsCtrlState State, TkvButtonStyleKind Kind, TColor& ArrowColor);
};

// Registers what buttons built on the core publish of it: animation, focus, the image and its
// layout, and the glow.
template <class C>
void RegisterButtonCoreLook(TClassRegistrar<C>& r) {
  r.Prop("Animation", &C::Animation, &C::SetAnimation, false);
  r.Prop("CanFocused", &C::CanFocused, &C::SetCanFocused, true);
  r.Prop("TabStop", &C::TabStop, &C::SetTabStop, true);
  r.Prop("Spacing", &C::Spacing, &C::SetSpacing, 1);
  r.Prop("Layout", &C::Layout, &C::SetLayout, blGlyphLeft);
  r.Prop("Images", &C::Images, &C::SetImages);
  r.Prop("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1);
  r.Prop("GlowEffect", &C::GlowEffect, &C::SetGlowEffect);
  r.Prop("ImageGlow", &C::ImageGlow, &C::SetImageGlow, true);
  r.Prop("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true);
}

class TkvButton : public TkvCustomButtonControl {
  KV_CLASS(TkvButton, TkvCustomButtonControl)
public:
  explicit TkvButton(TComponent* AOwner);
  ~TkvButton() override;

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  TFont* TitleFont() const { return FTitleFont.get(); }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  int HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(int Value) { FHotImageIndex = Value; }
  int FocusedImageIndex() const { return FFocusedImageIndex; }
  void SetFocusedImageIndex(int Value) { FFocusedImageIndex = Value; }
  int PressedImageIndex() const { return FPressedImageIndex; }
  void SetPressedImageIndex(int Value) { FPressedImageIndex = Value; }
  TkvButtonStyleKind StyleKind() const { return FStyleKind; }
  void SetStyleKind(TkvButtonStyleKind Value);
  bool UseGalleryMenuImage() const { return FUseGalleryMenuImage; }
  void SetUseGalleryMenuImage(bool Value);
  bool UseGalleryMenuCaption() const { return FUseGalleryMenuCaption; }
  void SetUseGalleryMenuCaption(bool Value);

  // The image of a state: hot, pressed and focused have their own (pressed and focused fall
  // back to the hot one), every state falls back to ImageIndex.
  int GetStateImageIndex(TkvsCtrlState State) const;

  // The rectangles the paint uses, for a state: the title's (empty without a title) and the
  // content's (the glyph and caption are laid out in it).
  TRect TitleRect(TCanvas* ACanvas) const;
  TRect ContentRect(TCanvas* ACanvas) const;

protected:
  void UpdateGroup() override;
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  void Dispatch(TMessage& Message) override;

private:
  void TitleFontChanged(TObject* Sender);
  int TitleHeight(TCanvas* ACanvas) const;

  String FTitle;
  std::unique_ptr<TFont> FTitleFont;
  int FHotImageIndex = -1;
  int FFocusedImageIndex = -1;
  int FPressedImageIndex = -1;
  TkvButtonStyleKind FStyleKind = kvbsPushButton;
  bool FUseGalleryMenuImage = false;
  bool FUseGalleryMenuCaption = false;
};

}  // namespace kalvora
