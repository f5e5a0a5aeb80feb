/*
 * Places a glyph and its caption inside a rectangle and draws them, and draws images from image
 * lists. CalcGlyphLayout turns sizes into positions. LayoutImageAndText measures the glyph and the
 * wrapped text and passes them to CalcGlyphLayout. DrawImageAndTextWith draws the result, using
 * caller-supplied painters when given, and adds an optional colour bar and focus frame. The two
 * DrawImageAndText wrappers only choose the text alignment. The rest are small rectangle helpers
 * for centring and hit testing.
 */
#include "kv/kvUtils/kvLayout.h"

#include "kv/kvUtils/kvBitmaps.h"
#include "kv/kvUtils/kvGlyphs.h"
#include "kv/kvUtils/kvPaint.h"
#include "kv/kvUtils/kvText.h"
#include "platform/graphics/bitmap.h"

namespace kalvora {

namespace {
// Three rows of Color under Above, across its width.
void ColorBar(TCanvas* Canvas, const TRect& Above, TColor Color) {
  TSolidPainter p(Canvas, Color);
  // The bar sits below Above.Bottom, outside the glyph or text rectangle it marks.
  p.Fill({Above.Left, Above.Bottom, Above.Right, Above.Bottom + 3});
}

}  // namespace

void CalcGlyphLayout(int Layout, const TRect& Rect, int GlyphWidth, int GlyphHeight, int TextWidth, int TextHeight,
                     int Spacing, int Margin, int& TextX, int& TextY, int& GlyphX, int& GlyphY) {
  // Any other layout leaves all four outputs as the caller set them. Layout 0 puts the glyph left
  // of the text, 1 right of it, 2 above and 3 below.
  if (Layout < 0 || Layout > 3) return;
  if (GlyphWidth == 0) Spacing = 0;
  TPoint c = Rect.CenterPoint();
  // This is half the combined extent along the layout axis; only the centred case (Margin -1) uses
  // it.
  int halfW = (GlyphWidth + TextWidth + Spacing) / 2;
  int halfH = (GlyphHeight + TextHeight + Spacing) / 2;
  auto centredX = [&](int w) { return c.X - w / 2; };
  auto centredY = [&](int h) { return c.Y - h / 2; };
  bool across = Layout == 0 || Layout == 1;
  if (across) {
    GlyphY = centredY(GlyphHeight);
    TextY = centredY(TextHeight);
  } else {
    GlyphX = centredX(GlyphWidth);
    TextX = centredX(TextWidth);
  }
  // Centred case, worked for a rectangle from 0 to 100 (c.X = 50) with glyph 16, text 40 and
  // spacing 4. halfW = 30, so GlyphX = 20 and TextX = 50 + 30 - 40 = 40, which is 20 + 16 + 4.
  if (Margin == -1) {
    switch (Layout) {
      case 0: GlyphX = c.X - halfW; TextX = c.X + halfW - TextWidth; break;
      case 1: TextX = c.X - halfW; GlyphX = c.X + halfW - GlyphWidth; break;
      case 2: GlyphY = c.Y - halfH; TextY = c.Y + halfH - TextHeight; break;
      default: TextY = c.Y - halfH; GlyphY = c.Y + halfH - GlyphHeight; break;
    }
  } else {
    switch (Layout) {
      // With Margin 2 the same sizes give GlyphX = 2 and TextX = 2 + 16 + 4 = 22.
      case 0: GlyphX = Rect.Left + Margin; TextX = GlyphX + GlyphWidth + Spacing; break;
      case 1: GlyphX = Rect.Right - GlyphWidth - Margin; TextX = GlyphX - Spacing - TextWidth; break;
      case 2: GlyphY = Rect.Top + Margin; TextY = GlyphY + GlyphHeight + Spacing; break;
      default: GlyphY = Rect.Bottom - GlyphHeight - Margin; TextY = GlyphY - Spacing - TextHeight; break;
    }
  }
}

TkvContentLayout LayoutImageAndText(TCanvas* Canvas, const TRect& Rect, int Margin, int Spacing, int Layout,
                                    const String& Text, int ImageIndex, TCustomImageList* Images, unsigned TextAlign) {
  TkvContentLayout out;
  // A glyph counts only when the index is within the list, so a bad index lays out text alone with
  // no spacing.
  out.HasGlyph = Images && ImageIndex >= 0 && ImageIndex < Images->Count();
  const TSize glyph = out.HasGlyph ? TSize(Images->Width(), Images->Height()) : TSize();
  if (!out.HasGlyph) Spacing = 0;
  out.Flags = TextAlign | DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS;
  TSize text;
  if (!Text.empty()) {
    const bool across = Layout == 0 || Layout == 1;
    // For side-by-side layouts the text wraps in the width left after the glyph and the gap.
    const int width = Rect.Width() - (across ? glyph.cx + Spacing : 0);
    text = MeasureText(Canvas, Text, width, DT_WORDBREAK | DT_EXPANDTABS | TextAlign);
  } else {
    // With no text, the text size stays zero and no gap is reserved.
    Spacing = 0;
  }
  // These start values are what is kept when Layout is outside 0 .. 3.
  int textX = Rect.Left, textY = Rect.Top, glyphX = Rect.Left, glyphY = Rect.Top;
  CalcGlyphLayout(Layout, Rect, glyph.cx, glyph.cy, text.cx, text.cy, Spacing, Margin, textX, textY, glyphX, glyphY);
  out.Text = Bounds(textX, textY, text.cx, text.cy);
  out.Glyph = Bounds(glyphX, glyphY, glyph.cx, glyph.cy);
  return out;
}

void DrawImageAndTextWith(TCanvas* Canvas, const TRect& Rect, int Margin, int Spacing, int Layout, const String& Text,
                          int ImageIndex, TCustomImageList* Images, bool Enabled, bool ShowColorBar,
                          TColor ColorBarColor, bool DrawFocus, bool RightToLeft, unsigned TextAlign,
                          const TkvContentPainters& Painters) {
  if (!Canvas) return;
  const TkvContentLayout layout =
      LayoutImageAndText(Canvas, Rect, Margin, Spacing, Layout, Text, ImageIndex, Images, TextAlign);
  const bool hasGlyph = layout.HasGlyph;
  const unsigned flags = layout.Flags;
  const int glyphX = layout.Glyph.Left, glyphY = layout.Glyph.Top;
  const TSize glyph(layout.Glyph.Width(), layout.Glyph.Height());

  // The clear brush stops the text from painting a background over the control.
  Canvas->Brush()->SetStyle(bsClear);
  const TRect textRect = layout.Text;
  if (!Text.empty()) {
    if (Painters.DrawCaption) {
      Painters.DrawCaption(textRect, flags);
    } else {
      TRect r = textRect;
      String s = Text;
      Canvas->TextRect(r, s, BidiTextFlags(flags, RightToLeft));
    }
    // The focus frame goes two pixels around the text; it goes around the glyph only when there is
    // no text.
    if (DrawFocus) DrawFocusFrame(Canvas, textRect.Inflated(2, 2));
  }

  if (hasGlyph) {
    if (Painters.DrawGlyph) Painters.DrawGlyph(glyphX, glyphY);
    else if (Enabled) Images->Draw(Canvas, glyphX, glyphY, ImageIndex, true);
    else DrawImageBlended(Canvas, glyphX, glyphY, Images, ImageIndex, 80);
    TRect glyphRect = Bounds(glyphX, glyphY, glyph.cx, glyph.cy);
    if (ShowColorBar) ColorBar(Canvas, glyphRect, ColorBarColor);
    // The glyph's own rectangle is rebuilt here so that the bar and the frame follow the glyph
    // rather than the text.
    if (DrawFocus && Text.empty()) DrawFocusFrame(Canvas, glyphRect.Inflated(2, 2));
  } else if (ShowColorBar) {
    // With neither glyph nor text, the bar becomes a block inset 4 pixels left, top and bottom and
    // 2 pixels right.
    if (!Text.empty()) ColorBar(Canvas, textRect, ColorBarColor);
    else TSolidPainter(Canvas, ColorBarColor).Fill({Rect.Left + 4, Rect.Top + 4, Rect.Right - 2, Rect.Bottom - 4});
  }
}

void DrawImageAndText(TCanvas* Canvas, const TRect& Rect, int Margin, int Spacing, int Layout, const String& Text,
                      int ImageIndex, TCustomImageList* Images, bool Enabled, bool ShowColorBar, TColor ColorBarColor,
                      bool DrawFocus, bool RightToLeft) {
  DrawImageAndTextWith(Canvas, Rect, Margin, Spacing, Layout, Text, ImageIndex, Images, Enabled, ShowColorBar,
                       ColorBarColor, DrawFocus, RightToLeft, DT_CENTER, {});
}

void DrawImageAndTextLeft(TCanvas* Canvas, const TRect& Rect, int Margin, int Spacing, int Layout, const String& Text,
                          int ImageIndex, TCustomImageList* Images, bool Enabled, bool ShowColorBar,
                          TColor ColorBarColor, bool DrawFocus, bool RightToLeft) {
  DrawImageAndTextWith(Canvas, Rect, Margin, Spacing, Layout, Text, ImageIndex, Images, Enabled, ShowColorBar,
                       ColorBarColor, DrawFocus, RightToLeft, DT_LEFT, {});
}

void DrawItemImage(TCanvas* Canvas, TCustomImageList* Images, int Index, int X, int Y, int Overlay, bool Enabled) {
  if (!Canvas || !Images || Index < 0 || Index >= Images->Count()) return;
  if (Overlay >= 0 && Overlay < kOverlayCount) Images->DrawOverlay(Canvas, X, Y, Index, static_cast<TOverlay>(Overlay), Enabled);
  else Images->Draw(Canvas, X, Y, Index, Enabled);
}

void DrawItemImage(HDC DC, HIMAGELIST List, int Index, int X, int Y, int Overlay, bool Enabled) {
  if (!DC || !List || Index < 0 || Index >= ImageList_GetImageCount(List)) return;
  unsigned flags = Enabled ? ILD_TRANSPARENT : ILD_TRANSPARENT | ILD_DISABLED;
  // Overlay masks count from 1, with 0 meaning no overlay, so overlay index n is passed as n + 1.
  if (Overlay >= 0 && Overlay < kOverlayCount) flags |= INDEXTOOVERLAYMASK(static_cast<unsigned>(Overlay) + 1);
  ImageList_DrawEx(List, Index, DC, X, Y, 0, 0, CLR_NONE, CLR_NONE, flags);
}

void DrawImageBlended(TCanvas* Canvas, int X, int Y, TCustomImageList* Images, int Index, uint8_t Alpha) {
  if (!Canvas || !Images || Index < 0 || Index >= Images->Count()) return;
  TBitmap image;
  if (!Images->GetBitmap(Index, &image)) return;
  if (Images->ColorDepth() != cd32Bit) {
    // Without an alpha channel the first pixel's colour is the transparent one: every other
    // pixel is copied opaque. Pixels the mask made transparent stay transparent.
    TSurface& s = image.Surface();
    // The colour of the top-left pixel is taken as the transparent key, so the image must have at
    // least one pixel.
    uint32_t transparent = s.Row(0)[0];
    for (int y = 0; y < s.Height(); ++y) {
      uint32_t* row = s.Row(y);
      for (int x = 0; x < s.Width(); ++x)
        row[x] = (row[x] == transparent || PixelAlpha(row[x]) == 0) ? 0u : row[x] | 0xFF000000u;
    }
  }
  // Alpha scales the whole image; disabled glyphs in DrawImageBlended's caller above use 80.
  AlphaBlendBitmap(&image, Canvas, X, Y, Alpha);
}

TRect CenterRect(const TRect& Src, const TRect& Bounds) {
  // Integer halving: a 10 x 10 Src at the origin in a 25 x 25 Bounds at the origin moves to (7, 7,
  // 17, 17).
  return Src.Offsetted(Bounds.Left + (Bounds.Width() - Src.Width()) / 2 - Src.Left,
                       Bounds.Top + (Bounds.Height() - Src.Height()) / 2 - Src.Top);
}

TRect CenterRectVert(const TRect& Src, const TRect& Bounds) {
  return Src.Offsetted(Bounds.Left - Src.Left, Bounds.Top + (Bounds.Height() - Src.Height()) / 2 - Src.Top);
}

bool PointInRect(const TRect& Rect, const TPoint& Point) {
  // Right and Bottom count as inside here, so the point (Right, Bottom) returns true.
  return Point.X >= Rect.Left && Point.X <= Rect.Right && Point.Y >= Rect.Top && Point.Y <= Rect.Bottom;
}

bool RectOverlapsVert(const TRect& ItemRect, const TRect& ViewRect) {
  // The probe points use columns just inside the view's edges, so only the rows of ItemRect.Top or
  // ItemRect.Bottom decide the result.
  return ViewRect.Contains(TPoint(ViewRect.Left + 1, ItemRect.Top)) ||
         ViewRect.Contains(TPoint(ViewRect.Right - 1, ItemRect.Bottom));
}

}  // namespace kalvora
