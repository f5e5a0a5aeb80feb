/*
 * Draws one part of a control for one state (buttons, arrows, edit and group frames, header
 * sections, selections, backgrounds, tab panes, progress bars), picking per call between the
 * active custom style, the native themed look and the classic look. Each drawing function first
 * takes the canvas's device context and draws nothing without one. Themed paths turn the state
 * into a style element and draw it with DrawThemed. Classic paths use frame controls, DrawFrame3D
 * lines and TSolidPainter fills in system colours. The functions share no state, so they can be
 * called in any order.
 */
#include "kv/kvUtils/kvStyled.h"

#include <algorithm>
#include <cmath>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvElements.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvPaint.h"
#include "kv/kvUtils/kvStyledShared.h"
#include "platform/graphics/framectl.h"
#include "platform/graphics/primitives.h"

namespace kalvora {

namespace {
// Styled is the element used under a custom style and Native the one used in the native look. In
// the classic look only kvsPressed changes the picture, by adding DFCS_PUSHED.
void ArrowButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State, TThemedScrollBar Styled,
                 TThemedSpin Native, unsigned Classic) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (IsCustomStyle()) DrawThemed(dc, GetElementDetails(FourState(Styled, State)), Rect);
  else if (ThemesOn()) DrawThemed(dc, GetElementDetails(FourState(Native, State)), Rect);
  else DrawClassicControl(dc, Rect, DFC_SCROLL, Classic | (State == kvsPressed ? DFCS_PUSHED : 0u));
}

// R is taken by copy, so whatever DrawFrame3D does to its rectangle stays here and callers can
// pass a const rectangle.
void Frame(TCanvas* Canvas, TRect R, TColor TopLeft, TColor BottomRight) { DrawFrame3D(Canvas, R, TopLeft, BottomRight); }
}  // namespace

void DrawButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State, bool Focused) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  bool focusRect = Focused;
  if (ThemesOn()) {
    DrawThemed(dc, PushButtonDetails(State), Rect);
    // Under a custom style no focus rectangle is drawn; the native and classic looks draw it
    // whenever Focused is set.
    focusRect = Focused && StyleServices().IsSystemStyle();
  } else {
    DrawClassicControl(dc, Rect, DFC_BUTTON, DFCS_BUTTONPUSH | (State == kvsPressed ? DFCS_PUSHED : 0u));
  }
  // Inset by 3 on each side: for example (0, 0, 80, 24) becomes (3, 3, 77, 21).
  if (focusRect) DrawFocusRect(dc, Rect.Inflated(-3, -3));
}

void DrawToolButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  // In the classic look kvsNormal and kvsDisabled draw nothing, so the background shows through.
  if (ThemesOn()) DrawThemed(dc, ToolButtonDetails(State), Rect);
  else if (State == kvsPressed) Frame(Canvas, Rect, clBtnShadow, clBtnHighlight);
  else if (State == kvsHot || State == kvsFocused) Frame(Canvas, Rect, clBtnHighlight, clBtnShadow);
}

void DrawToolButtonFramed(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  if (!CanvasDC(Canvas)) return;
  if (ThemesOn()) {
    DrawToolButton(Canvas, Rect, State);
    return;
  }
  TRect inner = Rect;
  // The frame is drawn on inner, and the button then goes into the rectangle that call leaves.
  DrawFrame3D(Canvas, inner, clBtnFace, clBtnFace);
  DrawToolButton(Canvas, inner, State);
}

void DrawUpArrowButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  ArrowButton(Canvas, Rect, State, tsArrowBtnUpNormal, tsUpNormal, DFCS_SCROLLUP);
}

void DrawDownArrowButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  ArrowButton(Canvas, Rect, State, tsArrowBtnDownNormal, tsDownNormal, DFCS_SCROLLDOWN);
}

void DrawLeftArrowButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  // The native look has no left or right spin parts of its own, so it uses the horizontal spin
  // parts: down for left, up for right.
  ArrowButton(Canvas, Rect, State, tsArrowBtnLeftNormal, tsDownHorzNormal, DFCS_SCROLLLEFT);
}

void DrawRightArrowButton(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  ArrowButton(Canvas, Rect, State, tsArrowBtnRightNormal, tsUpHorzNormal, DFCS_SCROLLRIGHT);
}

void DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (ThemesOn()) {
    TThemedEdit e = State == kvsHot || State == kvsFocused ? teEditBorderNoScrollHot
                    : State == kvsPressed                  ? teEditBorderNoScrollFocused
                    : State == kvsDisabled                 ? teEditBorderNoScrollDisabled
                                                           : teEditBorderNoScrollNormal;
    DrawThemed(dc, GetElementDetails(e), Rect);
    return;
  }
  TRect r = Rect;
  // Both frames draw on the same r in turn. The second, darker pair uses the rectangle the first
  // one left, which gives the double sunken edge.
  DrawFrame3D(Canvas, r, clBtnShadow, clBtnHighlight);
  DrawFrame3D(Canvas, r, cl3DDkShadow, cl3DLight);
}

void DrawHeaderSection(TCanvas* Canvas, const TRect& Rect, TkvsCtrlState State) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (ThemesOn()) {
    TThemedGrid g = State == kvsPressed                      ? tgFixedCellPressed
                    : State == kvsHot || State == kvsFocused ? tgFixedCellHot
                                                             : tgFixedCellNormal;
    DrawThemed(dc, GetElementDetails(g), Rect);
    return;
  }
  // The face is filled first so that the frame lines drawn next sit on top of it.
  TSolidPainter(dc, clBtnFace).Fill(Rect);
  if (State == kvsPressed) Frame(Canvas, Rect, clBtnShadow, clBtnHighlight);
  else Frame(Canvas, Rect, clBtnHighlight, clBtnShadow);
}

void DrawSelection(TCanvas* Canvas, const TRect& Rect, bool Focused) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (!ThemesOn()) {
    TSolidPainter(dc, clHighlight).Fill(Rect);
    return;
  }
  // The theme call is wrapped in SaveDC and RestoreDC, so any device-context state it changes is
  // undone.
  int saved = SaveDC(dc);
  if (Focused && !IsCustomStyle()) DrawThemed(dc, GetElementDetails(tmcGridCellBackgroundSelectedHot), Rect);
  else DrawThemed(dc, GetElementDetails(tgCellSelected), Rect);
  RestoreDC(dc, saved);
}

void DrawGroupFrame(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (ThemesOn()) {
    DrawThemed(dc, GetElementDetails(tbGroupBoxNormal), Rect);
    return;
  }
  // Etched look: for Rect (0, 0, 100, 50) the highlight frame covers (1, 1, 100, 50) and the
  // shadow frame, drawn after it, covers (0, 0, 99, 49).
  Frame(Canvas, {Rect.Left + 1, Rect.Top + 1, Rect.Right, Rect.Bottom}, clBtnHighlight, clBtnHighlight);
  Frame(Canvas, {Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1}, clBtnShadow, clBtnShadow);
}

void DrawPopupFrame(TCanvas* Canvas, const TRect& Rect) {
  if (!CanvasDC(Canvas)) return;
  TRect r = Rect;
  // Colours come through GetStyleSystemColor, so under a custom style the frame follows that
  // style's palette.
  TColor shadow = GetStyleSystemColor(clBtnShadow), window = GetStyleSystemColor(clWindow);
  DrawFrame3D(Canvas, r, shadow, shadow);
  DrawFrame3D(Canvas, r, window, window);
}

void DrawToolBarBackground(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (ThemesOn()) DrawThemed(dc, GetElementDetails(teToolBar, 0, 0), Rect);
  else TSolidPainter(dc, clBtnFace).Fill(Rect);
}

void DrawFormBackground(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  // Only a custom style gets a themed window background; the native look falls back to a clBtnFace
  // fill, like the classic look.
  if (IsCustomStyle()) DrawThemed(dc, GetElementDetails(teWindow, 0, 0), Rect);
  else TSolidPainter(dc, clBtnFace).Fill(Rect);
}

void DrawTabPane(TCanvas* Canvas, const TRect& Rect) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  if (ThemesOn()) {
    DrawThemed(dc, GetElementDetails(ttPane), Rect);
    return;
  }
  TSolidPainter(dc, clBtnFace).Fill(Rect);
  TRect r = Rect;
  DrawFrame3D(Canvas, r, clBtnHighlight, cl3DDkShadow);
  DrawFrame3D(Canvas, r, cl3DLight, clBtnShadow);
}

TRect ProgressFillRect(const TRect& Rect, int Min, int Max, int Position) {
  float fraction = 0;
  // The values are widened to double before subtracting, so a large Max - Min cannot overflow int.
  // When Position is below Min or Max equals Min, the fraction stays 0.
  if (Max != Min && Position >= Min)
    fraction = static_cast<float>(static_cast<double>(Position) - Min) / static_cast<float>(static_cast<double>(Max) - Min);
  // Kept within the bar: a position beyond Max, or Max below Min, must not overrun it.
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // Two pixels are left for the border. For Rect (0, 0, 102, 20), Min 0, Max 100 and Position 25:
  // 100 * 0.25 = 25, so the filled rectangle is (1, 1, 26, 19). A rectangle narrower than 2 gives
  // width 0.
  int width = std::max(0, static_cast<int>(std::nearbyint(static_cast<float>(Rect.Width() - 2) * fraction)));
  TRect filled = Rect.Inflated(-1, -1);
  filled.Right = filled.Left + width;
  return filled;
}

void DrawProgressBar(TCanvas* Canvas, const TRect& Rect, int Min, int Max, int Position) {
  HDC dc = CanvasDC(Canvas);
  if (!dc) return;
  TRect filled = ProgressFillRect(Rect, Min, Max, Position);
  // The pen, brush and raster operation chosen below are undone by the RestoreDC at the end.
  int saved = SaveDC(dc);
  if (ThemesOn()) {
    DrawThemed(dc, GetElementDetails(tpBar), Rect);
    // An empty chunk is skipped, so the theme is never asked to draw a zero-width part.
    if (filled.Width() > 0) DrawThemed(dc, GetElementDetails(tpChunk), filled);
  } else {
    // Classic look: a box outlined with a clBtnShadow pen and filled with white, then the filled
    // part painted in clGreen inside it.
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, ColorToRGB(clBtnShadow));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SetROP2(dc, R2_COPYPEN);
    Rectangle(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    TSolidPainter(dc, clGreen).Fill(filled);
  }
  RestoreDC(dc, saved);
}

}  // namespace kalvora
