/*
 * Draws classic 3-D edges and frame controls (push buttons, check boxes, radio buttons, scroll
 * arrows, size grips and caption buttons) in system colours straight onto a device context's
 * surface. All pixels go through TClassicPainter, which moves logical coordinates by the surface
 * origin and fills in copy mode. DrawEdge lays down up to two one-pixel borders and shrinks the
 * rectangle after each one. DrawFrameControl picks a helper from the type and the low bits of
 * state. Most helpers first draw a face with DrawButtonFace, which itself calls DrawEdge, and then
 * draw their glyph, once or twice through Glyph.
 */
#include "platform/graphics/framectl.h"

#include <algorithm>

#include "platform/graphics/primitives.h"
#include "platform/graphics/raster.h"

namespace kalvora {

namespace {
// Draws in logical coordinates with one-off colours.
class TClassicPainter {
public:
  // FOrigin is copied once here, so a change to the context's mapping after construction is not
  // seen by this painter.
  explicit TClassicPainter(HDC dc) : FDC(*dc), FOrigin(dc->LogicalToSurfaceOffset()) {}
  void Fill(const TRect& r, TColor color) {
    // Each call makes its own span painter, and ColorToOpaquePixel resolves system colours to
    // concrete pixels.
    TSpanPainter p(FDC, ColorToOpaquePixel(color), R2_COPYPEN);
    p.Rect(r.Offsetted(FOrigin.X, FOrigin.Y));
  }
  // The end coordinate is excluded. HLine(2, 5, 7, c) fills pixels 2, 3 and 4 of row 7, and VLine
  // works the same way on columns.
  void HLine(int x0, int x1, int y, TColor c) { Fill({x0, y, x1, y + 1}, c); }
  void VLine(int x, int y0, int y1, TColor c) { Fill({x, y0, x + 1, y1}, c); }
  void Pixel(int x, int y, TColor c) { Fill({x, y, x + 1, y + 1}, c); }
  // A checkerboard of two colours, aligned to device coordinates.
  void Dither(const TRect& r, TColor a, TColor b) {
    uint32_t pa = ColorToOpaquePixel(a), pb = ColorToOpaquePixel(b);
    // Adding the device offset ties the checker phase to each pixel's device position rather than
    // to the corner of r.
    TPoint dev = FDC.LogicalToDeviceOffset();
    TSpanPainter p0(FDC, pa, R2_COPYPEN), p1(FDC, pb, R2_COPYPEN);
    // The loop is limited to the clip bounds, so the parts of r outside the surface cost nothing.
    TRect vis = Visible().Intersect(r);
    for (int y = vis.Top; y < vis.Bottom; ++y)
      for (int x = vis.Left; x < vis.Right; ++x)
        (((x + dev.X + y + dev.Y) & 1) == 0 ? p0 : p1).Pixel(x + FOrigin.X, y + FOrigin.Y);
  }
  // The part of the surface that can be drawn, in logical coordinates.
  TRect Visible() { return FDC.Clip().Bounds.Offsetted(-FOrigin.X, -FOrigin.Y); }
  // One border: top-left colour on the left and top sides, bottom-right colour on the right
  // and bottom sides including the top-right and bottom-left corners.
  void Border(const TRect& r, unsigned sides, TColor tl, TColor br) {
    // An empty rectangle draws nothing, which also stops drawing once Shrink has collapsed r.
    if (r.IsEmpty()) return;
    if (sides & BF_LEFT) VLine(r.Left, r.Top, r.Bottom, tl);
    if (sides & BF_TOP) HLine(r.Left, r.Right, r.Top, tl);
    // Right and bottom are drawn after left and top, so they repaint the top-right and bottom-left
    // corners in br. For r = {0,0,4,4}, pixels (3,0) and (0,3) end up in br.
    if (sides & BF_RIGHT) VLine(r.Right - 1, r.Top, r.Bottom, br);
    if (sides & BF_BOTTOM) HLine(r.Left, r.Right, r.Bottom - 1, br);
  }

private:
  TDeviceContext& FDC;
  TPoint FOrigin;
};

// Shrinks r by one pixel on the chosen sides.
void Shrink(TRect& r, unsigned sides) {
  if (sides & BF_LEFT) ++r.Left;
  if (sides & BF_TOP) ++r.Top;
  if (sides & BF_RIGHT) --r.Right;
  if (sides & BF_BOTTOM) --r.Bottom;
}
}  // namespace

bool DrawEdge(HDC dc, TRect& rect, unsigned edge, unsigned flags) {
  // Edge bits above the four BDR bits are refused. The flags are not checked.
  if (!dc || (edge & ~0xFu) != 0) return false;
  TClassicPainter p(dc);
  TRect r = rect;
  // Only the four side bits reach Border and Shrink.
  unsigned sides = flags & BF_RECT;
  bool soft = flags & BF_SOFT;
  struct TPair {
    TColor TL, BR;
  };
  TPair outer{clNone, clNone}, inner{clNone, clNone};
  // BF_MONO is tested first, so it wins over BF_FLAT when both are set.
  if (flags & BF_MONO) {
    if (edge & BDR_OUTER) outer = {clWindowFrame, clWindowFrame};
    if (edge & BDR_INNER) inner = {clWindow, clWindow};
  } else if (flags & BF_FLAT) {
    if (edge & BDR_OUTER) outer = {clBtnShadow, clBtnShadow};
    if (edge & BDR_INNER) inner = {clBtnFace, clBtnFace};
  } else {
    // When both the raised and the sunken bit of a border are set, raised wins. For example,
    // BDR_OUTER (0x3) draws a raised outer border.
    if (edge & BDR_RAISEDOUTER) outer = {soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
    else if (edge & BDR_SUNKENOUTER) outer = {clBtnShadow, clBtnHighlight};
    if (edge & BDR_RAISEDINNER) inner = {soft ? cl3DLight : clBtnHighlight, clBtnShadow};
    else if (edge & BDR_SUNKENINNER) inner = {cl3DDkShadow, cl3DLight};
  }
  // The outer border sits on r's edge and the inner one a pixel further in. A border left at
  // clNone takes no space, so a lone inner border is drawn on the edge itself.
  for (const TPair& b : {outer, inner}) {
    if (b.TL == clNone) continue;
    p.Border(r, sides, b.TL, b.BR);
    Shrink(r, sides);
  }
  // r has already been shrunk past every border drawn, so the middle fill never covers a border.
  if (flags & BF_MIDDLE) p.Fill(r, (flags & (BF_FLAT | BF_MONO)) ? clWindow : clBtnFace);
  // With BF_ADJUST the caller gets the shrunk rectangle: EDGE_SUNKEN with BF_RECT on {0,0,10,10}
  // yields {2,2,8,8}.
  if (flags & BF_ADJUST) rect = r;
  return true;
}

namespace {
// The classic 7 x 7 check mark.
constexpr const char* kCheck[7] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};

// Each row is a NUL-terminated string. A '#' at column i of row j sets pixel (x + i, y + j), and
// any other character leaves that pixel untouched.
void DrawGlyphRows(TClassicPainter& p, int x, int y, const char* const* rows, int n, TColor c) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == '#') p.Pixel(x + i, y + j, c);
}

// A triangle pointing in a scroll direction, centred in r.
void DrawTriangle(TClassicPainter& p, const TRect& r, unsigned dir, TColor c) {
  // The triangle has a quarter of the smaller side in rows, with at least one row. A 16 x 16
  // rectangle gives 4 rows of widths 1, 3, 5 and 7.
  int rows = std::max(1, std::min(r.Width(), r.Height()) / 4);
  TPoint ctr = r.CenterPoint();
  for (int k = 0; k < rows; ++k) {
    int half = k;  // row k (from the apex) is 2k + 1 wide
    switch (dir) {
      // Up and down cover the same rows and differ only in where the apex is. With rows = 4 and
      // ctr.Y = 8, up draws rows 6..9 with the apex on 6, and down draws rows 9..6 with the apex
      // on 9.
      case DFCS_SCROLLUP: p.HLine(ctr.X - half, ctr.X + half + 1, ctr.Y - rows / 2 + k, c); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX: p.HLine(ctr.X - half, ctr.X + half + 1, ctr.Y + (rows - 1) / 2 - k, c); break;
      case DFCS_SCROLLLEFT: p.VLine(ctr.X - rows / 2 + k, ctr.Y - half, ctr.Y + half + 1, c); break;
      case DFCS_SCROLLRIGHT: p.VLine(ctr.X + (rows - 1) / 2 - k, ctr.Y - half, ctr.Y + half + 1, c); break;
      // Any other direction draws nothing.
      default: break;
    }
  }
}

// Draws a glyph normally, or embossed when inactive.
template <class F>
void Glyph(unsigned state, TColor color, F&& draw) {
  // The highlight copy is drawn first with off = 1. The shadow copy at off = 0 then covers it
  // except along its bottom-right edges, which gives the embossed look.
  if (state & DFCS_INACTIVE) {
    draw(1, clBtnHighlight);
    draw(0, clBtnShadow);
  } else {
    draw(0, color);
  }
}

// The face of a push button and its borders; returns the content rectangle.
TRect DrawButtonFace(HDC dc, TClassicPainter& p, const TRect& r, unsigned state) {
  TRect inner = r;
  // The tests run mono, flat, pushed, checked and then raised, and the first that matches decides.
  // Pushed together with checked therefore gets the pushed border and a plain face.
  if (state & DFCS_MONO) {
    p.Border(inner, BF_RECT, clWindowFrame, clWindowFrame);
    Shrink(inner, BF_RECT);
  } else if (state & DFCS_FLAT) {
    p.Border(inner, BF_RECT, clBtnShadow, clBtnShadow);
    Shrink(inner, BF_RECT);
  } else if (state & DFCS_PUSHED) {
    p.Border(inner, BF_RECT, cl3DDkShadow, cl3DDkShadow);
    Shrink(inner, BF_RECT);
    p.Border(inner, BF_RECT, clBtnShadow, clBtnShadow);
    Shrink(inner, BF_RECT);
  } else if (state & DFCS_CHECKED) {
    // BF_ADJUST makes DrawEdge shrink inner past its two borders.
    DrawEdge(dc, inner, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST);
  } else {
    DrawEdge(dc, inner, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST);
  }
  // A transparent button keeps its borders but leaves the face unpainted.
  if (state & DFCS_TRANSPARENT) return inner;
  if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED)) p.Dither(inner, clBtnHighlight, clBtnFace);
  else p.Fill(inner, clBtnFace);
  return inner;
}

void DrawCheckBox(HDC dc, TClassicPainter& p, const TRect& r, unsigned state) {
  TRect well = r;
  // Flat and mono boxes get one shadow ring; the others get the two-pixel sunken edge.
  if (state & (DFCS_FLAT | DFCS_MONO)) {
    p.Border(well, BF_RECT, clBtnShadow, clBtnShadow);
    Shrink(well, BF_RECT);
  } else {
    DrawEdge(dc, well, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  // A box counts as indeterminate only when it is both 3-state and checked.
  bool indeterminate = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  if (!(state & DFCS_TRANSPARENT)) {
    if (indeterminate) p.Dither(well, clBtnHighlight, clBtnFace);
    else p.Fill(well, (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow);
  }
  if (state & DFCS_CHECKED) {
    TColor mark = (indeterminate || (state & DFCS_INACTIVE)) ? clBtnShadow : clWindowText;
    // This centres the 7 x 7 mark in the well. A 9-pixel-wide well puts it one pixel in from the
    // left.
    int x = well.Left + (well.Width() - 7) / 2, y = well.Top + (well.Height() - 7) / 2;
    DrawGlyphRows(p, x, y, kCheck, 7, mark);
  }
}

// Pixels of the ellipse inscribed in an n x n box, as row intervals.
struct TDisc {
  // Rows[y] is the half-open span [first, second) of the row.
  std::vector<std::pair<int, int>> Rows;
  // Rows outside the disc, and rows whose span is empty, contain no pixel.
  bool In(int x, int y) const {
    return y >= 0 && y < static_cast<int>(Rows.size()) && x >= Rows[static_cast<size_t>(y)].first &&
           x < Rows[static_cast<size_t>(y)].second;
  }
  // The pixels whose four neighbours are all in the disc.
  TDisc Interior() const {
    TDisc d;
    int n = static_cast<int>(Rows.size());
    for (int y = 0; y < n; ++y) {
      // The first and last rows have no neighbour above or below, so they are always empty.
      if (y == 0 || y == n - 1) {
        d.Rows.push_back({0, 0});
        continue;
      }
      auto [a, b] = Rows[static_cast<size_t>(y)];
      auto [ua, ub] = Rows[static_cast<size_t>(y - 1)];
      auto [da, db] = Rows[static_cast<size_t>(y + 1)];
      // This keeps the pixels that are neither end of their row and that also lie inside the rows
      // above and below. If max >= min the row becomes empty.
      d.Rows.push_back({std::max({a + 1, ua, da}), std::min({b - 1, ub, db})});
    }
    return d;
  }
};

TDisc MakeDisc(int n) {
  TDisc d;
  for (int j = 0; j < n; ++j) d.Rows.push_back(EllipseRowSpan(n, n, j));
  return d;
}

void DrawRadio(TClassicPainter& p, const TRect& r, unsigned state) {
  // The radio button is drawn in the largest square centred in r.
  int n = std::min(r.Width(), r.Height());
  if (n <= 0) return;
  int ox = r.Left + (r.Width() - n) / 2, oy = r.Top + (r.Height() - n) / 2;
  // Ring 1 (the outer border), ring 2 (the next), then the well.
  TDisc disc = MakeDisc(n), inner = disc.Interior(), well2 = inner.Interior();
  bool flat = state & (DFCS_FLAT | DFCS_MONO);
  TColor well = (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow;
  // The visible area is moved into box coordinates, so only pixels that can show are tested.
  TRect vis = p.Visible().Offsetted(-ox, -oy).Intersect(TRect(0, 0, n, n));
  for (int y = vis.Top; y < vis.Bottom; ++y)
    for (int x = vis.Left; x < vis.Right; ++x) {
      if (!disc.In(x, y)) continue;
      // Pixels above the anti-diagonal count as top-left. With n = 12, (3,5) sums to 8 < 11 and is
      // top-left, while (8,5) is not.
      bool topLeft = x + y < n - 1;
      TColor c;
      // A flat outer ring is shadow all round, and a flat second ring takes the well colour, so
      // the well looks one ring larger.
      if (!inner.In(x, y)) c = flat ? clBtnShadow : (topLeft ? clBtnShadow : clBtnHighlight);
      else if (!well2.In(x, y)) c = flat ? well : (topLeft ? cl3DDkShadow : cl3DLight);
      else if (state & DFCS_TRANSPARENT) continue;
      else c = well;
      p.Pixel(ox + x, oy + y, c);
    }
  if (state & DFCS_CHECKED) {
    // The dot is n / 3 across (at least 2) and is given the same parity as n, so (n - d) / 2 is
    // exact. With n = 13, d = 4 becomes 5 at offset 4.
    int d = std::max(2, n / 3);
    d += (n - d) % 2;  // keep the dot centred
    TDisc dot = MakeDisc(d);
    int dx = ox + (n - d) / 2, dy = oy + (n - d) / 2;
    TColor c = (state & DFCS_INACTIVE) ? clBtnShadow : clWindowText;
    for (int y = 0; y < d; ++y) {
      auto [a, b] = dot.Rows[static_cast<size_t>(y)];
      if (a < b) p.HLine(dx + a, dx + b, dy + y, c);
    }
  }
}

void DrawSizeGrip(TClassicPainter& p, const TRect& r, unsigned state) {
  if (!(state & DFCS_TRANSPARENT)) p.Fill(r, clBtnFace);
  // Three groups of diagonal strokes in the bottom-right corner: light, dark, dark.
  int size = std::min({r.Width(), r.Height(), 64});
  // Groups start at d = 2, 6, 10 and so on while d + 2 < size, so a 16-pixel size gets three
  // groups.
  for (int d = 2; d + 2 < size; d += 4) {
    TColor colors[3] = {clBtnHighlight, clBtnShadow, clBtnShadow};
    for (int k = 0; k < 3; ++k) {
      int len = d + k;
      // Each stroke runs from (Right - len, Bottom - 1) up and right to (Right - 1, Bottom - len).
      for (int i = 0; i < len; ++i) p.Pixel(r.Right - len + i, r.Bottom - 1 - i, colors[k]);
    }
  }
}

void DrawCaptionGlyph(TClassicPainter& p, const TRect& c, unsigned kind, int off, TColor color) {
  // The glyph box is the smaller side minus 4, at least 4, rounded down to even. A 14 x 12 caption
  // gives s = 8, and 13 x 13 gives 9, rounded to 8.
  int s = std::max(4, std::min(c.Width(), c.Height()) - 4);
  s -= (s % 2 == 0) ? 0 : 1;
  int x = c.Left + (c.Width() - s) / 2 + off, y = c.Top + (c.Height() - s) / 2 + off;
  switch (kind) {
    case DFCS_CAPTIONCLOSE:
      // Two strokes, two pixels wide, run from opposite top corners and cross in the middle.
      for (int i = 0; i < s; ++i) {
        p.HLine(x + i, x + i + 2, y + i, color);
        p.HLine(x + s - 2 - i, x + s - i, y + i, color);
      }
      break;
    case DFCS_CAPTIONMIN: p.Fill({x + 1, y + s - 2, x + s - 2, y + s}, color); break;
    case DFCS_CAPTIONMAX:
      p.Fill({x, y, x + s, y + 2}, color);
      p.VLine(x, y, y + s, color);
      p.VLine(x + s - 1, y, y + s, color);
      p.HLine(x, x + s, y + s - 1, color);
      break;
    case DFCS_CAPTIONRESTORE: {
      // Two windows two-thirds of s in size are drawn, one at the top right and one at the bottom
      // left. The second is drawn over the first.
      int h = s * 2 / 3;
      for (int k : {0, 1}) {
        int bx = x + (k == 0 ? s - h : 0), by = y + (k == 0 ? 0 : s - h);
        p.Fill({bx, by, bx + h, by + 2}, color);
        p.VLine(bx, by, by + h, color);
        p.VLine(bx + h - 1, by, by + h, color);
        p.HLine(bx, bx + h, by + h - 1, color);
      }
      break;
    }
    default: break;
  }
}
}  // namespace

bool DrawFrameControl(HDC dc, TRect& r, unsigned type, unsigned state) {
  // An empty rectangle or no context draws nothing. Types with no case below, such as DFC_MENU,
  // return false.
  if (!dc || r.IsEmpty()) return false;
  TClassicPainter p(dc);
  switch (type) {
    case DFC_BUTTON: {
      unsigned kind = state & 0x1F;
      // The push bit is tested before the radio bit. Kinds made only of DFCS_BUTTONRADIOIMAGE or
      // DFCS_BUTTONRADIOMASK bits fall through to false.
      if (kind & DFCS_BUTTONPUSH) {
        TRect content = DrawButtonFace(dc, p, r, state);
        // Only push buttons honour DFCS_ADJUSTRECT.
        if (state & DFCS_ADJUSTRECT) r = content;
        return true;
      }
      if (kind & DFCS_BUTTONRADIO) {
        DrawRadio(p, r, state);
        return true;
      }
      if (kind == DFCS_BUTTONCHECK || kind == DFCS_BUTTON3STATE) {
        DrawCheckBox(dc, p, r, state);
        return true;
      }
      return false;
    }
    case DFC_SCROLL: {
      unsigned kind = state & 0xF;
      if (kind == DFCS_SCROLLSIZEGRIP) {
        DrawSizeGrip(p, r, state);
        return true;
      }
      // Kinds 4, 6, 7 and 9 to 15 are refused.
      if (kind > DFCS_SCROLLRIGHT && kind != DFCS_SCROLLCOMBOBOX) return false;
      // Clearing these bits keeps a scroll face from being dithered and leaves r unchanged. A
      // pushed arrow gets the single shadow border of a flat face.
      unsigned face = state & ~(DFCS_CHECKED | DFCS_ADJUSTRECT);
      if (face & DFCS_PUSHED) face = (face & ~DFCS_PUSHED) | DFCS_FLAT;  // flat and pressed in
      DrawButtonFace(dc, p, r, face);
      // The triangle is centred on the whole of r, not on the content rectangle, and moves one
      // pixel down and right when pushed.
      int shift = (state & DFCS_PUSHED) ? 1 : 0;
      Glyph(state, clBtnText, [&](int off, TColor c) {
        DrawTriangle(p, r.Offsetted(shift + off, shift + off), kind, c);
      });
      return true;
    }
    case DFC_CAPTION: {
      unsigned kind = state & 0xF;
      // Only the four caption kinds 0 to 3 are drawn. The checked bit is dropped, but pushed still
      // sinks the face.
      if (kind > DFCS_CAPTIONRESTORE) return false;
      TRect content = DrawButtonFace(dc, p, r, state & ~DFCS_CHECKED);
      int shift = (state & DFCS_PUSHED) ? 1 : 0;
      Glyph(state, clBtnText, [&](int off, TColor c) { DrawCaptionGlyph(p, content, kind, shift + off, c); });
      return true;
    }
    default: return false;
  }
}

}  // namespace kalvora
