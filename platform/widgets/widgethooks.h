#pragma once
// The style-hook bases for windowed controls, on top of TStyleHook (platform/themes/stylehooks.h):
//
//  - TMouseTrackControlStyleHook: the hooked control, whether the pointer is over it and
//    whether it has the focus, the brush and font colours a style gives it, the mouse
//    enter / leave notifications, and painting hooks for its frame. Active while a custom
//    style is active and seBorder is in the control's StyleElements.
//  - TScrollingStyleHook: paints a window's own scroll bars (WS_VSCROLL, WS_HSCROLL) with the
//    style's scroll-bar elements, with hot and pressed parts, after the control's own
//    non-client painting. Active while style services are on (the native look and every custom
//    style; the classic look keeps the window layer's bars). Registered for TCustomMemo and
//    TCustomListBox.
//  - TScrollBarStyleHook: paints a TScrollBar under a custom style, framed when HasBorder says
//    so (by default while the bar has csFramed). Registered for TScrollBar.
//  - TComboBoxExStyleHook: paints an extended combo box under a custom style: the closed control
//    (Paint: the style's combo border and drop-down button, the current item's image and text)
//    and the items of its drop-down list (DrawListItem, answering the list's WM_DRAWITEM before
//    the window draws them), and answers the colour queries of its edit and list with the
//    style's combo colours. The library's extended combo hook builds on it.
//  - TListViewStyleHook: a scrolling hook for list views that also paints the report's header
//    under a custom style, section by section (DrawHeaderSection, once more for the area right of
//    the last section), by taking over the header window's painting while the style is active.
//    Registered for TCustomListView; the library's list view hook builds on it. Tree views get the
//    scrolling hook.
//
// A hook sees each message before its control; it marks what it has fully handled
// (SetHandled) and may run the control's own handling first (CallDefaultProc).
#include <memory>

#include "platform/controls/wincontrol.h"
#include "platform/graphics/penbrush.h"
#include "platform/themes/styledata.h"
#include "platform/themes/stylehooks.h"
#include "platform/widgets/scrollbar.h"

namespace kalvora {

class TMouseTrackControlStyleHook : public TStyleHook {
  KV_CLASS(TMouseTrackControlStyleHook, TStyleHook)
public:
  explicit TMouseTrackControlStyleHook(TObject* AControl);
  ~TMouseTrackControlStyleHook() override;

  TWinControl* Control() const { return FControl; }
  bool MouseInControl() const { return FMouseInControl; }
  bool Focused() const { return FFocused; }
  // The colours a style gives the control (see UpdateColors).
  TBrush* Brush() const { return FBrush.get(); }
  TColor FontColor() const { return FFontColor; }

protected:
  void WndProc(TStyleHookMessage& Message) override;
  // Whether the hook acts on messages now.
  virtual bool StyleActive() const;
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The colours from the style: an edit's by default (brush scEdit / scEditDisabled with
  // seClient, font sfEditBoxTextNormal / Disabled with seFont; the control's own otherwise).
  virtual void UpdateColors();
  // Paints the non-client frame into a window context when OverridePaintNC is set (the
  // control's own frame painting does not run then).
  virtual void PaintNC(HDC DC) { (void)DC; }
  bool OverridePaintNC = false;
  // Repaints the frame.
  void InvalidateNC();
  void SetFontColor(TColor Value) { FFontColor = Value; }
  // Takes the brush and font colours from the style (Back / Text, or the disabled ones while the
  // control is disabled) where the control's StyleElements ask for them (seClient, seFont), else
  // the control's own Color and font colour.
  void TakeStyleColors(TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text, TStyleFont TextDisabled);

private:
  TWinControl* FControl;
  bool FMouseInControl = false;
  bool FFocused = false;
  std::unique_ptr<TBrush> FBrush;
  TColor FFontColor = clWindowText;
};

class TScrollingStyleHook : public TMouseTrackControlStyleHook {
  KV_CLASS(TScrollingStyleHook, TMouseTrackControlStyleHook)
public:
  explicit TScrollingStyleHook(TObject* AControl) : TMouseTrackControlStyleHook(AControl) {}
  // The part of a bar (SB_VERT, SB_HORZ) under the pointer.
  TScrollBarPart HotPart(int Bar) const { return Bar == SB_VERT ? FHotVert : FHotHorz; }

protected:
  void WndProc(TStyleHookMessage& Message) override;
  bool StyleActive() const override;
  void MouseLeave() override;
  // Paints both bars and the box between them into the window's context.
  virtual void PaintScrollBars();

private:
  void SetHot(TScrollBarPart Vert, TScrollBarPart Horz);
  TScrollBarPart FHotVert = sbpNone, FHotHorz = sbpNone;
};

class TScrollBarStyleHook : public TMouseTrackControlStyleHook {
  KV_CLASS(TScrollBarStyleHook, TMouseTrackControlStyleHook)
public:
  explicit TScrollBarStyleHook(TObject* AControl) : TMouseTrackControlStyleHook(AControl) {}

protected:
  void WndProc(TStyleHookMessage& Message) override;
  // Whether the bar gets its frame (the bar's csFramed by default).
  virtual bool HasBorder() const;
};

class TComboBoxExStyleHook : public TMouseTrackControlStyleHook {
  KV_CLASS(TComboBoxExStyleHook, TMouseTrackControlStyleHook)
public:
  explicit TComboBoxExStyleHook(TObject* AControl);

protected:
  void WndProc(TStyleHookMessage& Message) override;
  // The style's combo colours (scComboBox / scComboBoxDisabled, sfComboBoxItemNormal /
  // sfComboBoxItemDisabled) where the control's StyleElements ask for them.
  void UpdateColors() override;
  void MouseEnter() override;
  void MouseLeave() override;
  // The drop-down button (client coordinates); empty for the simple style.
  TRect ButtonRect() const;
  // The face inside the border, left of the button.
  TRect ItemRect() const;
  bool MouseOnButton() const { return FMouseOnButton; }
  bool DroppedDown() const;
  // The list and edit windows of the control (null when it has none).
  HWND ListHandle() const;
  HWND EditHandle() const;
  // Paints the closed control into DC.
  virtual void Paint(HDC DC);
  // Draws one item of the drop-down list as the list asks for it.
  virtual void DrawListItem(const DRAWITEMSTRUCT& Dis);
  // Draws an item's image and caption into R (x from R.Left), selected or not.
  void DrawItemContent(HDC DC, int Index, const TRect& R, bool Selected, bool Indent);

private:
  bool FMouseOnButton = false;
};

class TListViewStyleHook : public TScrollingStyleHook {
  KV_CLASS(TListViewStyleHook, TScrollingStyleHook)
public:
  explicit TListViewStyleHook(TObject* AControl);
  ~TListViewStyleHook() override;

protected:
  void WndProc(TStyleHookMessage& Message) override;
  bool StyleActive() const override;
  // The list view's header window (null while there is none).
  HWND HeaderHandle() const;
  // The section held down by the pointer, or -1.
  int PressedSection() const { return FPressed; }
  // Whether the pointer holds the thumb of the list's horizontal scroll bar.
  bool HorzThumbPressed() const;
  // Draws one section of the header (Index, in display order), or with RightPart the area right
  // of the last section (Index -1): the style's header element, the section's image and caption.
  virtual void DrawHeaderSection(HDC DC, const TRect& R, int Index, bool Pressed, bool RightPart);
  // Paints the whole header into DC.
  void PaintHeader(HDC DC);

private:
  void HookHeader();
  void UnhookHeader();
  LRESULT HeaderProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  HWND FHeader = nullptr;
  WNDPROC FHeaderProc = nullptr, FHeaderInstance = nullptr;
  int FPressed = -1;
};

}  // namespace kalvora
