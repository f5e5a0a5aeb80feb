#pragma once
// The combo box style hooks: how the styled combo boxes look and behave under a custom style.
//
// TkvComboBoxStyleHook (TkvComboBox, TkvColorBox) paints the closed control (the style's border
// and drop-down button, and the current item, drawn by the control itself through a WM_DRAWITEM
// request on its face) and takes over the drop-down list window: the list's own procedure is
// replaced by the hook's while the list exists, and the hook gives the list a one-pixel frame in
// the style's window-frame colour and a scroll bar of its own, drawn with the style's elements,
// with hot and pressed parts, paging on the track, dragging the thumb and repeating arrows (the
// first repeat after 300 ms, then every 50 ms, on the window layer's clock). The thumb is at least
// 8 pixels long, so a list of many items keeps a thumb that can be grabbed.
//
// The hook acts only while a custom style is active and seBorder is in the control's
// StyleElements; otherwise the list keeps its own frame and bars. The list and edit windows are
// taken from the combo box's announcements (WM_PARENTNOTIFY) and forgotten when they go, so a
// window made again (RecreateWnd) is taken over again.
//
// TkvComboBoxExStyleHook (TkvCustomComboBoxEx, TkvComboBoxEx) paints an extended combo box's
// closed face and its list items with the styled selection, and keeps showing the item that was
// current when the list opened until it closes.
#include "kv/kvControls/kvComboBoxes.h"
#include "platform/themes/elements.h"
#include "platform/widgets/widgethooks.h"

namespace kalvora {

// The window timer the hook runs on the drop-down list (not the list's own auto-scroll timer).
constexpr UINT_PTR kvComboListTimerId = 0x4B4C;
constexpr UINT kvComboListFirstDelayMs = 300;
constexpr UINT kvComboListRepeatMs = 50;
// The shortest thumb the list's scroll bar draws.
constexpr int kvComboListMinThumb = 8;

class TkvComboBoxStyleHook : public TMouseTrackControlStyleHook {
  KV_CLASS(TkvComboBoxStyleHook, TMouseTrackControlStyleHook)
public:
  explicit TkvComboBoxStyleHook(TObject* AControl);
  ~TkvComboBoxStyleHook() override;

  // The geometry of the list's scroll bar, relative to the list window's outer rectangle.
  struct TListBarGeometry {
    TRect ScrollArea, ScrollRect, UpArrow, DownArrow, Track, Thumb, TrackAbove, TrackBelow;
  };
  TListBarGeometry ListBarGeometry();
  HWND ListHandle() const { return FListHandle; }
  HWND EditHandle() const { return FEditHandle; }
  TThemedScrollBar ThumbState() const { return FVSliderState; }
  TThemedScrollBar UpState() const { return FVUpState; }
  TThemedScrollBar DownState() const { return FVDownState; }
  // The auto-repeat code running on the list (0 or -1: none; 1..4 waiting, 5..8 repeating).
  int ListTimerCode() const { return FListBoxTimerCode; }
  bool MouseOnButton() const { return FMouseOnButton; }

protected:
  void WndProc(TStyleHookMessage& Message) override;
  void UpdateColors() override;
  void MouseEnter() override;
  void MouseLeave() override;
  // The control's combo style (from the window's style bits for a control that is no combo box).
  TComboBoxStyle ComboStyle() const;
  TRect ButtonRect() const;
  TRect TextRect() const;
  void PaintBorder(HDC DC);
  void Paint(HDC DC);
  // Asks the control to draw an item on the face (WM_DRAWITEM to the combo box).
  void DrawItem(HDC DC, const TRect& Rect, int Index, bool Focused);

private:
  // The list window.
  void TakeChildren();
  void HookList(HWND List);
  void UnhookList();
  LRESULT ListProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT CallListProc(UINT Msg, WPARAM WParam, LPARAM LParam);
  bool ListActive() const;
  TPoint ListWindowPoint(TPoint ClientPoint) const;
  bool HasVScroll() const;
  void CalcListClient(TRect& Rect);
  void PaintListFrame(HDC DC, bool PrintOffset);
  void PaintListScrollBar(HDC DC);
  void RedrawListScrollBar();
  void SetListTop(int Top);
  int ListTop() const;
  int ListCount() const;
  int PageItems() const;
  void ListButtonDown(TPoint P);
  void ListMouseMove(TPoint P);
  // Returns true when the release belongs to the scroll bar.
  bool ListButtonUp(TPoint P);
  void ListTimer();
  void StartListTimer(int Code);
  void StopListTimer();
  bool ResetParts();

  TPoint FDownPos;
  TPoint FMovePos;
  int FDownSliderPos = 0;
  int FOldIdx = 0;
  int FInvsibleCount = 0;
  int FSliderSize = 0;
  TThemedScrollBar FVSliderState = tsThumbBtnVertNormal;
  TThemedScrollBar FVUpState = tsArrowBtnUpNormal;
  TThemedScrollBar FVDownState = tsArrowBtnDownNormal;
  bool FMouseOnButton = false;
  HWND FListHandle = nullptr;
  HWND FEditHandle = nullptr;
  WNDPROC FListBoxInstance = nullptr;
  WNDPROC FDefListBoxProc = nullptr;
  int FListBoxTimerCode = 0;
  bool FListBoxUpBtnDown = false;
  bool FListBoxDownBtnDown = false;
  bool FListBoxTrackUpDown = false;
  bool FListBoxTrackDownDown = false;
  bool FDownInScrollArea = false;  // the press that is held began on the scroll bar
  int FTempItemIndex = -1;
};

class TkvComboBoxExStyleHook : public TComboBoxExStyleHook {
  KV_CLASS(TkvComboBoxExStyleHook, TComboBoxExStyleHook)
public:
  explicit TkvComboBoxExStyleHook(TObject* AControl) : TComboBoxExStyleHook(AControl) {}
  bool DroppedDownSeen() const { return FDroppedDown; }
  int TempItemIndex() const { return FTempItemIndex; }

protected:
  void WndProc(TStyleHookMessage& Message) override;
  void Paint(HDC DC) override;
  void DrawListItem(const DRAWITEMSTRUCT& Dis) override;

private:
  // The extended combo box's styled selection applies (a TkvCustomComboBoxEx with kvstStyled).
  bool StyledSelection() const;
  bool FDroppedDown = false;
  int FTempItemIndex = -1;
};

// Registers the hooks for the unit's combo boxes (TkvComboBox, TkvColorBox and the extended
// combo boxes); the unit's start-up calls it once. (The font combo box's is registered by the
// extended controls' unit.)
void RegisterComboBoxStyleHooks();

}  // namespace kalvora
