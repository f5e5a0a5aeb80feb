// Painting: a form with windowed and windowless children, clipping and z-order of windowless
// children, csOpaque, erasing with Color, parent backgrounds, PaintTo and repainting.
#include "support.h"

#include <filesystem>

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/primitives.h"
#include "platform/graphics/surface.h"
#include "platform/windows/paint.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// A colour is turned into an opaque 0xAARRGGBB pixel. For example, clRed becomes R 255, G 0, B 0,
// which gives 0xFFFF0000.
uint32_t Px(TColor c) {
  TColor rgb = ColorToRGB(c);
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
         static_cast<uint32_t>(GetBValue(rgb));
}

// What the screen shows of a control's client area.
std::unique_ptr<TSurface> Shot(TWinControl* c) {
  // Pending messages are processed first so that queued paints reach the screen before the
  // capture.
  auto s = std::make_unique<TSurface>();
  Application->ProcessMessages();
  EXPECT_TRUE(Headless::CaptureWindow(c->Handle(), s.get(), true));
  return s;
}

// A windowless child that paints more than its bounds: the parent clips it.
class TOverpainter : public TGraphicControl {
public:
  // The probe fills 50 pixels beyond each of its edges. Any pixel outside its bounds that is not
  // the form's colour shows a failure of the parent's clipping.
  explicit TOverpainter(TComponent* AOwner) : TGraphicControl(AOwner) {}
  TColor Fill = clLime;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(TRect(-50, -50, Width() + 50, Height() + 50));
  }
};

// A windowed container that paints green over its erased (Color) background.
class TGreenBox : public TCustomControl {
public:
  // ParentColor is off, so the white Color is used for erasing. Paint then covers all of it in
  // green, and white only shows where Paint was skipped.
  explicit TGreenBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetParentColor(false);
    SetColor(clWhite);
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clGreen);
    Canvas()->FillRect(ClientRect());
  }
};
}  // namespace

// The form is 320×200. It holds an aligned panel at the top that is 40 pixels high, a label, a red
// windowed probe at (10, 100), a blue windowless probe overlapping it, and a button.
TEST_F(ControlsTest, FormWithWindowedAndWindowlessChildrenPaintsToPNG) {
  TForm* f = MakeForm(50, 50, 320, 200);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetAlign(alTop);
  panel->SetHeight(40);
  panel->SetCaption("Header panel");
  auto* label = new TLabel(f);
  label->SetParent(f);
  label->SetBounds(10, 60, 100, 17);
  label->SetCaption("A windowless label");
  auto* red = new TProbe(f);
  red->SetParent(f);
  red->SetBounds(10, 100, 60, 40);
  auto* blue = new TGraphicProbe(f);
  blue->SetParent(f);
  blue->SetBounds(40, 120, 80, 40);  // partly under the red windowed child
  auto* button = new TButton(f);
  button->SetParent(f);
  button->SetCaption("&Button");
  button->SetBounds(200, 150, 90, 28);
  f->Show();
  auto s = Shot(f);
  EXPECT_EQ(s->Row(190)[5], Px(clBtnFace)) << "the form's own background";
  EXPECT_EQ(s->Row(110)[20], Px(clRed)) << "windowed child";
  EXPECT_EQ(s->Row(150)[100], Px(clBlue)) << "windowless child";
  // The point (50, 125) lies in both probes. The windowed red probe wins even though the blue one
  // was created later.
  EXPECT_EQ(s->Row(125)[50], Px(clRed)) << "a windowed child covers the windowless one";
  EXPECT_EQ(s->Row(20)[0], Px(clBtnHighlight)) << "the panel's raised bevel";
  bool text = false;
  // The scan covers the label's bounds, x 10 to 109 and y 60 to 76. Any pixel that differs from
  // clBtnFace counts as caption text.
  for (int x = 10; x < 110; ++x)
    for (int y = 60; y < 77; ++y) text |= s->Row(y)[x] != Px(clBtnFace);
  EXPECT_TRUE(text) << "the label drew its caption";
  auto path = std::filesystem::path(KV_TEST_OUTPUT_DIR) / "controls_form_paint.png";
  TSurface whole;
  ASSERT_TRUE(Headless::CaptureWindow(f->Handle(), &whole));
  ASSERT_TRUE(Headless::SavePNG(whole, path.string()));
  // A file of more than 100 bytes shows that a real image was written, not an empty file.
  EXPECT_GT(std::filesystem::file_size(path), 100u);
}

// The two overpainters cover (20–60, 20–60) and (40–80, 40–80). The point (50, 50) is in both, so
// it shows whichever child is on top.
TEST_F(ControlsTest, WindowlessChildrenPaintInZOrderClippedToTheirBounds) {
  TForm* f = MakeForm(0, 0, 200, 100);
  auto* below = new TOverpainter(f);
  below->SetParent(f);
  below->SetBounds(20, 20, 40, 40);
  auto* above = new TOverpainter(f);
  above->SetParent(f);
  above->SetBounds(40, 40, 40, 40);
  above->Fill = clFuchsia;
  f->Show();
  auto s = Shot(f);
  EXPECT_EQ(s->Row(10)[10], Px(clBtnFace)) << "nothing outside the children's bounds";
  EXPECT_EQ(s->Row(25)[25], Px(clLime));
  EXPECT_EQ(s->Row(50)[50], Px(clFuchsia)) << "the later child is on top";
  above->SendToBack();
  s = Shot(f);
  EXPECT_EQ(s->Row(50)[50], Px(clLime));
  above->BringToFront();
  s = Shot(f);
  EXPECT_EQ(s->Row(50)[50], Px(clFuchsia));
}

// Two empty paint boxes sit in a green box: one at x 10–40 marked csOpaque, one at x 100–130
// without it.
TEST_F(ControlsTest, OpaqueWindowlessChildrenAreNotPaintedUnder) {
  TForm* f = MakeForm(0, 0, 200, 100);
  auto* box = new TGreenBox(f);
  box->SetParent(f);
  box->SetBounds(0, 0, 200, 100);
  // Children that paint nothing: what shows in their bounds is the parent's doing.
  auto* opaque = new TPaintBox(f);
  opaque->SetParent(box);
  opaque->SetBounds(10, 10, 30, 30);
  opaque->SetControlStyle(opaque->ControlStyle() + csOpaque);
  auto* clear = new TPaintBox(f);
  clear->SetParent(box);
  clear->SetBounds(100, 10, 30, 30);
  f->Show();
  auto s = Shot(box);
  EXPECT_EQ(s->Row(20)[20], Px(clWhite)) << "only the erase (Color) under an opaque child";
  EXPECT_EQ(s->Row(20)[110], Px(clGreen)) << "the parent paints under other children";
  EXPECT_EQ(s->Row(60)[60], Px(clGreen));
}

// The plain child erases itself with its own yellow. The child with ParentBackground shows the
// green that the box painted.
TEST_F(ControlsTest, ErasingUsesColorAndParentBackgroundShowsTheParent) {
  TForm* f = MakeForm(0, 0, 200, 100);
  auto* box = new TGreenBox(f);
  box->SetParent(f);
  box->SetBounds(0, 0, 200, 100);
  auto* plain = New<TWinControl>(f);
  plain->SetParent(box);
  plain->SetBounds(10, 10, 40, 40);
  plain->SetColor(clYellow);
  auto* through = New<TWinControl>(f);
  through->SetParent(box);
  through->SetBounds(100, 10, 40, 40);
  through->SetParentBackground(true);
  f->Show();
  auto s = Shot(box);
  EXPECT_EQ(s->Row(20)[20], Px(clYellow));
  EXPECT_EQ(s->Row(20)[120], Px(clGreen)) << "the parent's painting shows through";
}

namespace {
// A control that notes what lies under it when its paint begins (the erase's doing), then
// covers all of itself.
class TGroundProbe : public TCustomControl {
public:
  // The yellow Color is what an erase leaves behind, so Ground equals yellow exactly when an erase
  // ran before Paint.
  explicit TGroundProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    SetParentColor(false);
    SetColor(clYellow);
  }
  // CLR_INVALID means Paint has not run yet.
  COLORREF Ground = CLR_INVALID;

protected:
  void Paint() override {
    Ground = GetPixel(Canvas()->Handle(), 5, 5);
    Canvas()->Brush()->SetColor(clNavy);
    Canvas()->FillRect(ClientRect());
  }
};
}  // namespace

// A control that paints every pixel itself (csOpaque) is not erased before its own paint, even
// when the whole window is repainted with erasing; a copy of it (PaintTo) still is, and so is a
// control without the promise.
TEST_F(ControlsTest, OpaqueWindowedControlsAreNotErasedBeforeTheirOwnPaint) {
  struct Case {
    bool Opaque, Copy, Erased;
  };
  // The four cases cover each mix of csOpaque and painting by copy. Only the opaque control
  // repainted on screen skips its erase.
  for (Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}, Case{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << "opaque " << c.Opaque << " copy " << c.Copy);
    TForm* f = MakeForm(0, 0, 200, 100);
    auto* probe = new TGroundProbe(f);
    if (c.Opaque) probe->SetControlStyle(probe->ControlStyle() + csOpaque);
    probe->SetParent(f);
    probe->SetBounds(10, 10, 60, 40);
    f->Show();
    Application->ProcessMessages();
    if (c.Copy) {
      TBitmap bmp(60, 40);
      bmp.Canvas()->Brush()->SetColor(clWhite);
      bmp.Canvas()->FillRect(TRect(0, 0, 60, 40));
      // The bitmap is white beforehand, so a yellow Ground can only come from an erase done during
      // PaintTo.
      probe->PaintTo(bmp.Canvas()->Handle(), 0, 0);
      EXPECT_EQ(probe->Ground == ColorToRGB(clYellow), c.Erased);
    } else {
      RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      EXPECT_EQ(probe->Ground == ColorToRGB(clYellow), c.Erased);
      EXPECT_EQ(Shot(probe)->Row(5)[5], Px(clNavy));
    }
    f->Hide();
  }
}

// The box is 120×80 and is copied into a black 140×100 bitmap at (10, 5).
TEST_F(ControlsTest, PaintToPaintsOwnContentAndWindowlessChildrenOnly) {
  TForm* f = MakeForm(0, 0, 200, 100);
  auto* box = new TGreenBox(f);
  box->SetParent(f);
  box->SetBounds(0, 0, 120, 80);
  auto* windowless = new TGraphicProbe(f);
  windowless->SetParent(box);
  windowless->SetBounds(10, 10, 30, 30);
  auto* windowed = new TProbe(f);
  windowed->SetParent(box);
  windowed->SetBounds(60, 10, 30, 30);
  f->Show();
  int windowedPaints = windowed->Paints;
  TBitmap bmp(140, 100);
  bmp.Canvas()->Brush()->SetColor(clBlack);
  bmp.Canvas()->FillRect(TRect(0, 0, 140, 100));
  box->PaintTo(bmp.Canvas()->Handle(), 10, 5);
  // The alpha byte is forced on, so the bitmap's pixels compare with Px whatever alpha they were
  // stored with.
  auto at = [&](int x, int y) { return bmp.Surface().Row(y)[x] | 0xFF000000u; };
  // Bitmap point (25, 20) is box point (15, 15), which lies inside the windowless probe at (10,
  // 10).
  EXPECT_EQ(at(25, 20), Px(clBlue)) << "windowless child at its place, offset by (10, 5)";
  // Bitmap point (75, 20) is box point (65, 15), inside the windowed child. The copy shows the
  // box's green there, and the child's Paints count stays unchanged.
  EXPECT_EQ(at(75, 20), Px(clGreen)) << "no windowed child: the parent's own content there";
  // Bitmap point (135, 20) is box point x 125, past the box's width of 120, so the black stays.
  EXPECT_EQ(at(135, 20), Px(clBlack)) << "clipped to the control";
  EXPECT_EQ(windowed->Paints, windowedPaints);
  EXPECT_TRUE(windowless->SawPaintCopy);
  // csPaintCopy is set only while the copy runs, and SawPaintCopy saw it then. Afterwards neither
  // control keeps the flag.
  EXPECT_FALSE(windowless->ControlState().Contains(csPaintCopy));
  EXPECT_FALSE(box->ControlState().Contains(csPaintCopy));
}

// Invalidate only marks the controls, and the paint happens on the next message processing.
// Repaint paints at once, for windowed and windowless controls alike.
TEST_F(ControlsTest, RepaintPaintsAtOnceInvalidateWaitsForTheLoop) {
  TForm* f = MakeForm();
  auto* probe = new TProbe(f);
  probe->SetParent(f);
  auto* graphic = new TGraphicProbe(f);
  graphic->SetParent(f);
  graphic->SetLeft(100);
  f->Show();
  Application->ProcessMessages();
  int wp = probe->Paints, gp = graphic->Paints;
  probe->Invalidate();
  graphic->Invalidate();
  EXPECT_EQ(probe->Paints, wp);
  EXPECT_EQ(graphic->Paints, gp);
  Application->ProcessMessages();
  EXPECT_EQ(probe->Paints, wp + 1);
  EXPECT_EQ(graphic->Paints, gp + 1);
  probe->Repaint();
  graphic->Repaint();
  EXPECT_EQ(probe->Paints, wp + 2);
  EXPECT_EQ(graphic->Paints, gp + 2);
}
