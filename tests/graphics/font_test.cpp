// TFont, TPen and TBrush: properties, change notification, handles, resolution.
#include <gtest/gtest.h>

#include "platform/graphics/font.h"
#include "platform/graphics/fontenum.h"
#include "platform/graphics/penbrush.h"
#include "platform/graphics/text.h"

using namespace kalvora;

TEST(FontTest, MissingFamiliesFallBackToAnInstalledFamilyOfTheSameKind) {
  struct Case {
    const char* name;
    TFontPitch pitch;
    const char* resolved;
  };
  // The test fonts are the DejaVu families. Tahoma, missing, takes the substitute the framework
  // configures for it (its widths are close to Tahoma's); the others the family of their kind.
  for (Case c : {Case{"Tahoma", fpDefault, "DejaVu Sans Condensed"}, Case{"Courier New", fpDefault, "DejaVu Sans Mono"},
                 Case{"Some Missing Face", fpFixed, "DejaVu Sans Mono"}, Case{"Times New Roman", fpDefault, "DejaVu Serif"},
                 Case{"DejaVu Serif", fpDefault, "DejaVu Serif"}}) {
    // ResolvedName gives the installed family that is used for the requested name and pitch. A
    // missing name with fixed pitch resolves to the monospaced family.
    TFont f;
    f.SetName(c.name);
    f.SetPitch(c.pitch);
    EXPECT_EQ(f.ResolvedName(), c.resolved) << c.name;
  }
  // A default TFont selected into a DC reports the substitute of its default name as the face.
  TFont f;
  TSurface s(1, 1);
  HDC dc = CreateSurfaceDC(&s);
  SelectObject(dc, f.Handle());
  EXPECT_EQ(GetTextFace(dc), "DejaVu Sans Condensed") << "the default face, Tahoma";
  DeleteDC(dc);
}

// A configuration a program adds: its alias names the family a missing one falls back to (the
// first installed one it names); one naming nothing installed leaves the family of the kind.
TEST(FontTest, AddedConfigurationsGiveMissingFamiliesTheirSubstitute) {
  // The XML follows the fontconfig schema. For the first alias, No Such Face is skipped and DejaVu
  // Serif is the first accepted family that is installed.
  AddFontConfiguration(R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>Kalvora Test Serif</family>
    <accept><family>No Such Face</family><family>DejaVu Serif</family></accept></alias>
  <alias binding="same"><family>Kalvora Test Nothing</family><accept><family>No Such Face</family></accept></alias>
</fontconfig>)");
  TFont f;
  f.SetName("Kalvora Test Serif");
  EXPECT_EQ(f.ResolvedName(), "DejaVu Serif");
  // An alias whose accepted families are all missing falls back to the default-pitch family,
  // DejaVu Sans.
  f.SetName("Kalvora Test Nothing");
  EXPECT_EQ(f.ResolvedName(), "DejaVu Sans");
  // The configuration stays in force when the font database is read again.
  ReloadFontDatabase();
  // A fresh font after the reload still gets both the added alias and the built-in Tahoma
  // substitute.
  TFont g;
  g.SetName("Kalvora Test Serif");
  EXPECT_EQ(g.ResolvedName(), "DejaVu Serif");
  g.SetName("Tahoma");
  EXPECT_EQ(g.ResolvedName(), "DejaVu Sans Condensed");
}

TEST(FontTest, SizeAndHeightAt96Dpi) {
  struct Case {
    int size, height;
  };
  // At 96 dpi, height = -round(size x 96 / 72). For 8 pt: 10.67 rounds to -11. For 10 pt: 13.33
  // rounds to -13. For 1 pt: 1.33 rounds to -1. SetHeight maps each height back to the same size.
  for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{1, -1}}) {
    TFont f;
    f.SetSize(c.size);
    EXPECT_EQ(f.Height(), c.height) << c.size;
    f.SetHeight(c.height);
    EXPECT_EQ(f.Size(), c.size) << c.height;
  }
  // A new font is Tahoma, 8 pt, height -11.
  TFont f;
  EXPECT_EQ(f.Name(), "Tahoma");
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
}

TEST(FontTest, HeightSignSelectsEmOrCellHeight) {
  TSurface s(1, 1);
  HDC dc = CreateSurfaceDC(&s);
  TFont em, cell;
  em.SetHeight(-20);
  cell.SetHeight(20);
  TEXTMETRIC a, b;
  SelectObject(dc, em.Handle());
  GetTextMetrics(dc, &a);
  SelectObject(dc, cell.Handle());
  GetTextMetrics(dc, &b);
  // A negative height fixes the em height, so cell height minus internal leading is 20. A positive
  // height fixes the whole cell, which comes out between 18 and 20.
  EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 20) << "negative: the em height";
  EXPECT_LE(b.tmHeight, 20) << "positive: the cell height";
  EXPECT_GE(b.tmHeight, 18);
  DeleteDC(dc);
}

TEST(FontTest, ChangesNotifyOnceAndRenewTheHandleButNotForColour) {
  TFont f;
  int changes = 0;
  f.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  HFONT h1 = f.Handle();
  // Setting a value equal to the current one fires no OnChange and keeps the handle.
  f.SetName("Tahoma");  // unchanged
  f.SetSize(8);         // unchanged
  EXPECT_EQ(changes, 0);
  // A real change fires OnChange once and destroys the old handle, so its object type reads 0.
  f.SetStyle({fsBold});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetObjectType(h1), 0) << "the old handle is gone";
  HFONT h2 = f.Handle();
  // The colour change fires OnChange but keeps the handle, because colour is not stored in the
  // font object.
  f.SetColor(clRed);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(f.Handle(), h2) << "the colour is not part of the font object";
  // An empty family name leaves the previous name in place.
  f.SetName("");
  EXPECT_EQ(f.Name(), "Tahoma") << "an empty family is refused";
  LOGFONT lf;
  GetObject(f.Handle(), sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(FontTest, AssignCopiesEverythingAndSetHandleReadsAFont) {
  TFont a, b;
  a.SetName("DejaVu Serif");
  a.SetSize(12);
  a.SetStyle({fsItalic, fsUnderline});
  a.SetColor(clBlue);
  a.SetOrientation(450);
  int changes = 0;
  b.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  // Assign copies name, height, style, colour and orientation, and fires OnChange once for the
  // whole copy.
  b.Assign(&a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Name(), "DejaVu Serif");
  EXPECT_EQ(b.Height(), a.Height());
  EXPECT_EQ(b.Style(), a.Style());
  EXPECT_EQ(b.Color(), clBlue);
  EXPECT_EQ(b.Orientation(), 450);
  TFont c;
  // SetHandle reads name, style and orientation back from the font object. Colour is not part of
  // that object.
  c.SetHandle(a.Handle());
  EXPECT_EQ(c.Name(), "DejaVu Serif");
  EXPECT_EQ(c.Style(), a.Style());
  EXPECT_EQ(c.Orientation(), 450);
}

TEST(FontTest, PublishedProperties) {
  TFont f;
  SetPropText(&f, "Name", "DejaVu Sans Mono");
  SetPropText(&f, "Style", "[fsBold, fsStrikeOut]");
  SetPropText(&f, "Color", "clRed");
  // Height -16 at 96 dpi is 16 x 72 / 96 = 12 points, which the Size property reports.
  SetPropText(&f, "Height", "-16");
  EXPECT_EQ(f.Name(), "DejaVu Sans Mono");
  EXPECT_EQ(f.Style(), TFontStyles({fsBold, fsStrikeOut}));
  EXPECT_EQ(f.Color(), clRed);
  EXPECT_EQ(GetPropText(&f, "Size"), "12");
  EXPECT_EQ(GetPropText(&f, "Pitch"), "fpDefault");
  TPen pen;
  SetPropText(&pen, "Style", "psDot");
  // The pmXor pen mode maps to the R2_XORPEN raster operation.
  SetPropText(&pen, "Mode", "pmXor");
  EXPECT_EQ(pen.Style(), psDot);
  EXPECT_EQ(PenModeToRop2(pen.Mode()), R2_XORPEN);
  EXPECT_EQ(GetPropText(&pen, "Width"), "1");
  TBrush brush;
  SetPropText(&brush, "Style", "bsClear");
  EXPECT_EQ(GetPropText(&brush, "Color"), "clWhite");
  // An enumeration name that the Style property does not know raises EPropertyError.
  EXPECT_THROW(SetPropText(&brush, "Style", "bsPlaid"), EPropertyError);
}

TEST(PenBrushTest, HandlesFollowTheProperties) {
  TPen pen;
  // Widths below 1 are stored as 1.
  pen.SetWidth(0);
  EXPECT_EQ(pen.Width(), 1) << "widths below 1 are 1";
  pen.SetColor(clBtnShadow);
  // psClear produces a PS_NULL pen. The LOGPEN holds the system colour resolved to RGB.
  pen.SetStyle(psClear);
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen.Handle(), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<unsigned>(PS_NULL));
  EXPECT_EQ(lp.lopnColor, ColorToRGB(clBtnShadow)) << "system colours resolved";
  TBrush brush;
  brush.SetStyle(bsClear);
  LOGBRUSH lb;
  GetObject(brush.Handle(), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<unsigned>(BS_NULL));
  // Giving a clear brush a colour switches it to bsSolid and renews the handle.
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsSolid) << "a colour makes a clear brush solid";
  GetObject(brush.Handle(), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<unsigned>(BS_SOLID));
  EXPECT_EQ(lb.lbColor, clRed);
  // A hatch style puts the matching HS_ value in lbHatch.
  brush.SetStyle(bsDiagCross);
  GetObject(brush.Handle(), sizeof lb, &lb);
  EXPECT_EQ(lb.lbHatch, static_cast<uintptr_t>(HS_DIAGCROSS));
}
