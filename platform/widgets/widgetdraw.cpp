/*
 * Shared drawing helpers for the native controls: font copies and heights, item image flags, check
 * glyphs, and theme elements and text turned for tab strips on other edges. DrawTurnedElement
 * draws the element upright into an off-screen 32-bit bitmap, moves each pixel into a second
 * bitmap, then alpha-blends that onto the target. DrawTurnedText takes the other route and draws
 * with a rotated copy of the current font. Every helper that selects an object into a DC selects
 * the old one back, and deletes the GDI objects it created, except CopyFont, whose new font
 * belongs to the caller.
 */
#include "platform/widgets/widgetdraw.h"

#include <algorithm>
#include <string_view>

#include "platform/graphics/blit.h"
#include "platform/graphics/framectl.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/objects.h"
#include "platform/graphics/surface.h"
#include "platform/graphics/text.h"
#include "platform/themes/styleservices.h"
#include "platform/windows/paint.h"

namespace kalvora::kvwgt {

HFONT CopyFont(HFONT Font) {
  LOGFONT lf;
  // A null handle, or one that GetObject cannot describe with a full LOGFONT (a stale handle),
  // falls back to the description of the default GUI font.
  if (!Font || GetObject(Font, sizeof(lf), &lf) != static_cast<int>(sizeof(lf)))
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  return CreateFontIndirect(lf);
}

unsigned ItemImageFlags(bool Enabled, int Overlay) {
  // Overlay numbers are stored one higher because an overlay mask of 0 means no overlay, so
  // Overlay 0 becomes INDEXTOOVERLAYMASK(1); an Overlay of -1 or kOverlayCount and above gives no
  // overlay bits.
  unsigned overlay = Overlay >= 0 && Overlay < kOverlayCount ? INDEXTOOVERLAYMASK(static_cast<unsigned>(Overlay) + 1) : 0u;
  return (Enabled ? ILD_NORMAL : ILD_DISABLED) | overlay;
}

int FontHeight(HFONT Font) {
  // Measured on the screen DC, and the screen's previous font is selected back before the DC is
  // released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

void DrawTurnedElement(HDC DC, const TThemedElementDetails& Details, const TRect& R, TTurn Turn) {
  if (Turn == turnNone) {
    StyleServices().DrawElement(DC, Details, R);
    return;
  }
  if (R.IsEmpty()) return;
  bool quarter = Turn == turnLeft || Turn == turnRight;
  // A quarter turn swaps the sides: a 20 x 60 target for a strip on the left gets the element
  // drawn upright at 60 x 20, and then turned into 20 x 60.
  int w = quarter ? R.Height() : R.Width(), h = quarter ? R.Width() : R.Height();
  // Upright into a clear bitmap, then every pixel to its turned place in a second one.
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP upright = CreateBitmap32(w, h);
  HGDIOBJ oldSrc = SelectObject(src, upright);
  StyleServices().DrawElement(src, Details, TRect(0, 0, w, h));
  HBITMAP turned = CreateBitmap32(R.Width(), R.Height());
  TSurface* a = GetBitmapSurface(upright);
  TSurface* b = GetBitmapSurface(turned);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = a->Row(y);
    for (int x = 0; x < w; ++x) {
      switch (Turn) {
        // A flip only reverses the order of the rows: upright row 0 becomes the bottom row, and
        // columns stay where they are.
        case turnFlip: b->Row(h - 1 - y)[x] = row[x]; break;
        // The top edge of the upright element becomes the left edge (turned counter-clockwise).
        case turnLeft: b->Row(w - 1 - x)[y] = row[x]; break;
        // Turned clockwise: upright pixel (x, y) goes to row x, column h-1-y, so the upright top
        // edge becomes the right edge.
        case turnRight: b->Row(x)[h - 1 - y] = row[x]; break;
        default: break;
      }
    }
  }
  HDC dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldDst = SelectObject(dst, turned);
  BLENDFUNCTION bf;
  bf.SourceConstantAlpha = 255;
  bf.AlphaFormat = AC_SRC_ALPHA;
  // Per-pixel alpha is used so the parts the element leaves clear keep whatever is already painted
  // under R.
  AlphaBlend(DC, R.Left, R.Top, R.Width(), R.Height(), dst, 0, 0, R.Width(), R.Height(), bf);
  SelectObject(dst, oldDst);
  SelectObject(src, oldSrc);
  DeleteDC(dst);
  DeleteDC(src);
  DeleteObject(turned);
  DeleteObject(upright);
}

void DrawCheckGlyph(HDC DC, const TRect& R, TCheckBoxState State, bool Enabled, bool Hot) {
  TRect box = Bounds(R.Left + (R.Width() - kCheckGlyphSize) / 2, R.Top + (R.Height() - kCheckGlyphSize) / 2, kCheckGlyphSize,
                     kCheckGlyphSize);
  TCustomStyleServices& style = StyleServices();
  if (style.Enabled()) {
    static const TThemedButton first[] = {tbCheckBoxUncheckedNormal, tbCheckBoxCheckedNormal, tbCheckBoxMixedNormal};
    // Each state has Normal, Hot, Pressed and Disabled in that order.
    int offset = !Enabled ? 3 : Hot ? 1 : 0;
    auto details = static_cast<TThemedButton>(static_cast<int>(first[State]) + offset);
    style.DrawElement(DC, style.GetElementDetails(details), box);
    return;
  }
  unsigned flags = DFCS_BUTTONCHECK | (State == cbChecked ? DFCS_CHECKED : 0u) | (Enabled ? 0u : DFCS_INACTIVE);
  // Grayed replaces the flags entirely with a checked three-state box, keeping only the inactive
  // bit.
  if (State == cbGrayed) flags = DFCS_BUTTON3STATE | DFCS_CHECKED | (Enabled ? 0u : DFCS_INACTIVE);
  DrawFrameControl(DC, box, DFC_BUTTON, flags);
}

void DrawTurnedText(HDC DC, std::string_view Text, const TRect& R, TTurn Turn) {
  if (Turn != turnLeft && Turn != turnRight) {
    TRect r = R;
    DrawText(DC, Text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    return;
  }
  // A font turned a quarter: its line starts at the bottom (reading upwards) or the top.
  LOGFONT lf;
  GetObject(GetCurrentObject(DC, OBJ_FONT), sizeof(lf), &lf);
  lf.lfEscapement = lf.lfOrientation = Turn == turnLeft ? 900 : 2700;
  HFONT turned = CreateFontIndirect(lf);
  HGDIOBJ old = SelectObject(DC, turned);
  TSize sz;
  GetTextExtentPoint32(DC, Text, &sz);
  int cx = R.Left + R.Width() / 2, cy = R.Top + R.Height() / 2;
  unsigned align = SetTextAlign(DC, TA_LEFT | TA_TOP);
  // With top-left alignment, the start point is moved by half the text's extent so the turned line
  // is centred on R. For turnLeft the line starts at the bottom and runs up; for turnRight it
  // starts at the top and runs down.
  if (Turn == turnLeft) TextOut(DC, cx - sz.cy / 2, cy + sz.cx / 2, Text);
  else TextOut(DC, cx + sz.cy / 2, cy - sz.cx / 2, Text);
  SetTextAlign(DC, align);
  SelectObject(DC, old);
  DeleteObject(turned);
}

}  // namespace kalvora::kvwgt
