// The paint pipeline of TkvCustomControl: what a transparent control shows of what lies behind
// it (the parent, nested transparent controls, windowless siblings), the cached parent image,
// the erase rules and bounds changes.
#include "basectl.h"
#include "kv/kvUtils/kvParentBackground.h"
#include "platform/graphics/dc.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/paint.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// The destructor returns the style manager to the system style, since some tests switch to
// "Glossy" or "TabletDark".
struct PipelineTest : BaseControlTest {
  ~PipelineTest() override { TStyleManager::SetStyle(TStyleManager::SystemStyleName); }

  // Creates a control of type T (TGlassProbe by default) owned by and parented on Parent. B is
  // read as left, top, right, bottom, so TRect(20, 30, 120, 65) gives a control at (20, 30) that
  // is 100 by 35.
  template <class T = TGlassProbe>
  static T* Add(TWinControl* Parent, const TRect& B) {
    T* c = New<T>(Parent);
    c->SetParent(Parent);
    c->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    return c;
  }
  // Adds csAcceptsControls to the style, so other controls can then be parented on a probe.
  static void AcceptControls(TControl* c) {
    TControlStyle s = c->ControlStyle();
    s.Include(csAcceptsControls);
    c->SetControlStyle(s);
  }
  // The pattern of the panel seen at a point of a control placed at (L, T) in it.
  static auto PanelAt(int L, int T, int Shift = 7) {
    // Maps a pixel (x, y) of the control to the panel's pattern pixel at (L + x, T + y). Shift
    // defaults to 7, the value the tests compare against until they change panel->Shift.
    return [=](int x, int y) { return PatternPixel(L + x, T + y, Shift); };
  }
};
}  // namespace

TEST_F(PipelineTest, TransparentControlShowsWhatLiesUnderItsBoundsAfterMovesAndSizes) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* g = Add(panel, TRect(20, 30, 120, 65));
  Application->ProcessMessages();
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(20, 30)));

  // The move itself recaptures and repaints: nothing else runs before the screen shows it.
  const int draws = g->Draws;
  // SetBounds paints on its own, with no pump: Draws rises by exactly one.
  g->SetBounds(150, 90, 100, 35);
  EXPECT_EQ(g->Draws, draws + 1);
  // GdiFlush pushes batched GDI output to the window before it is captured.
  GdiFlush();
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(150, 90)));

  g->SetBounds(150, 90, 60, 50);
  Application->ProcessMessages();
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(150, 90)));
  // The cached parent image is resized to the new 60 by 50 bounds.
  EXPECT_EQ(g->ParentBGBitmap()->Width(), 60);
  EXPECT_EQ(g->ParentBGBitmap()->Height(), 50);
}

TEST_F(PipelineTest, NestedTransparentControlsShowThePanelThroughBothInEveryLook) {
  // The same checks run under the system style and under a custom style.
  for (const char* style : {TStyleManager::SystemStyleName, "Glossy"}) {
    SCOPED_TRACE(style);
    TStyleManager::SetStyle(style);
    TForm* form = nullptr;
    TPatternPanel* panel = MakePatternForm(&form);
    TGlassProbe* middle = Add(panel, TRect(40, 50, 240, 170));
    middle->Frame = clRed;
    AcceptControls(middle);
    // Its left column lies on the middle control's frame.
    TGlassProbe* inner = Add(middle, TRect(0, 20, 100, 55));
    Application->ProcessMessages();
    auto expected = [&](int l, int t, TColor frame) {
      return [=](int x, int y) { return x == 0 ? PixelOf(frame) : PatternPixel(l + x, t + y, 7); };
    };
    // inner is at (0, 20) in middle, and middle is at (40, 50), so inner sees the pattern from
    // (40, 70). Its column 0 shows middle's red frame.
    EXPECT_TRUE(ShowsEverywhere(inner, expected(40, 70, clRed)));

    // Moving the container recaptures the inner control too, at once.
    middle->SetBounds(100, 10, 200, 120);
    GdiFlush();
    EXPECT_TRUE(ShowsEverywhere(inner, expected(100, 30, clRed)));

    // A changed look of the container reaches the inner control when it refreshes its children.
    middle->Frame = clLime;
    middle->RefreshChildrenBackground();
    GdiFlush();
    EXPECT_TRUE(ShowsEverywhere(inner, expected(100, 30, clLime)));
    Free(form);
    Forget(form);
  }
}

TEST_F(PipelineTest, WindowlessSiblingUnderTheControlShowsInItsBackground) {
  struct TCase {
    const char* Name;
    bool PatternParent;
    const char* Style;
  };
  for (const TCase& c : {TCase{"form", false, TStyleManager::SystemStyleName}, TCase{"panel", true, TStyleManager::SystemStyleName},
                         TCase{"panel, custom style", true, "Glossy"}}) {
    SCOPED_TRACE(c.Name);
    TStyleManager::SetStyle(c.Style);
    TForm* form = MakeForm();
    TWinControl* parent = form;
    // In the panel cases, a 400 by 300 pattern panel lies between the form and the controls.
    if (c.PatternParent) {
      auto* p = Add<TPatternPanel>(form, TRect(0, 0, 400, 300));
      parent = p;
    } else {
      form->SetColor(clYellow);
    }
    auto* label = New<TLabelProbe>(form);
    label->SetParent(parent);
    // The label covers x 20–60 and y 30–50, and g starts at (30, 35). Their overlap is x < 30 and
    // y < 15 in g's coordinates, the part the expected lambda paints blue.
    label->SetBounds(20, 30, 40, 20);
    auto* aside = New<TLabelProbe>(form);  // nowhere near the control: never painted for it
    aside->SetParent(parent);
    aside->SetBounds(300, 200, 40, 20);
    TGlassProbe* g = Add(parent, TRect(30, 35, 130, 70));
    form->Show();
    Application->ProcessMessages();
    // aside's paint count is recorded to show that g's paint does not reach it.
    const int asidePaints = aside->Paints;
    label->SawPaintCopy = false;
    // Invalidate followed by Update forces a paint at once, without the message loop.
    g->Invalidate();
    g->Update();
    GdiFlush();
    EXPECT_TRUE(label->SawPaintCopy) << "the sibling is painted as a copy";
    EXPECT_EQ(aside->Paints, asidePaints);
    EXPECT_TRUE(ShowsEverywhere(g, [&](int x, int y) {
      if (x < 30 && y < 15) return PixelOf(clBlue);
      return c.PatternParent ? PatternPixel(30 + x, 35 + y, 7) : PixelOf(clYellow);
    }));
    // After the capture, csPaintCopy is cleared again on the sibling and on the parent.
    EXPECT_FALSE(label->ControlState().Contains(csPaintCopy));
    EXPECT_FALSE(parent->ControlState().Contains(csPaintCopy));
    Free(form);
    Forget(form);
  }
}

TEST_F(PipelineTest, FrameWithParentBackgroundShowsTheWindowBackground) {
  for (bool parentBackground : {true, false}) {
    SCOPED_TRACE(parentBackground);
    TForm* form = MakeForm();
    auto* frame = New<TFrame>(form);
    frame->SetParent(form);
    frame->SetBounds(0, 0, 300, 200);
    // ParentColor is turned off, so yellow is the frame's own colour and not inherited.
    frame->SetParentColor(false);
    frame->SetColor(clYellow);
    frame->SetParentBackground(parentBackground);
    TGlassProbe* g = Add(frame, TRect(20, 20, 80, 50));
    form->Show();
    Application->ProcessMessages();
    // With csParentBackground the frame's part is the window background, else its erase.
    const uint32_t want = PixelOf(parentBackground ? clBtnFace : clYellow);
    EXPECT_TRUE(ShowsEverywhere(g, [&](int, int) { return want; }));
    Free(form);
    Forget(form);
  }
}

TEST_F(PipelineTest, RePaintControlReusesTheCachedImageAndNeverRepaintsTheParent) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* g = Add(panel, TRect(20, 30, 120, 65));
  Application->ProcessMessages();
  const int panelDraws = panel->Draws, draws = g->Draws;

  panel->Shift = 99;  // what lies behind changes without telling the control
  // RePaintControl redraws from the cached image, so it still shows the pattern with Shift 7.
  g->RePaintControl();
  GdiFlush();
  EXPECT_EQ(panel->Draws, panelDraws) << "neither painted nor captured";
  EXPECT_EQ(g->Draws, draws + 1);
  // Both flags are clear after the repaint.
  EXPECT_FALSE(g->StopEraseBackground());
  EXPECT_FALSE(g->ForcePaint());
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(20, 30, 7)));

  // WM_CHECKPARENTBG captures afresh, as does any paint the system asks for.
  SendMessage(g->Handle(), WM_CHECKPARENTBG, 0, 0);
  GdiFlush();
  EXPECT_EQ(panel->Draws, panelDraws + 1) << "one capture";
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(20, 30, 99)));
  panel->Shift = 5;
  // A paint through the message loop captures again, this time with Shift 5.
  g->Invalidate();
  Application->ProcessMessages();
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(20, 30, 5)));

  // A paint of part of the control composes and shows only that part.
  panel->Shift = 6;
  // In control coordinates the part covers x 10–29 and y 5–19.
  const TRect part(10, 5, 30, 20);
  // false asks for no erase. Only the part is repainted, and the rest keeps the Shift 5 picture.
  InvalidateRect(g->Handle(), &part, false);
  g->Update();
  GdiFlush();
  EXPECT_TRUE(ShowsEverywhere(g, [&](int x, int y) { return PatternPixel(20 + x, 30 + y, part.Contains({x, y}) ? 6 : 5); }));
}

// A repaint on request reuses the cached image only when no paint the system asked for is still
// waiting: after a switch of the look, a setter that repaints before the loop runs must not
// show the old look behind the control.
TEST_F(PipelineTest, ARepaintBeforeAPendingSystemPaintCapturesAgain) {
  TForm* form = MakeForm();
  TGlassProbe* g = Add(form, TRect(30, 35, 130, 70));
  form->Show();
  Application->ProcessMessages();
  // The look changes, and the setter-style repaint runs before the loop has handled the system's
  // paint.
  TStyleManager::SetStyle("TabletDark");
  g->RePaintControl();
  Application->ProcessMessages();
  TSurface shot;
  ASSERT_TRUE(Headless::CaptureWindow(form->Handle(), &shot, true));
  // The pixel at (5, 5) of the form, taken after the switch, serves as the new form colour that g
  // must show everywhere.
  const uint32_t formColour = shot.Row(5)[5];
  EXPECT_TRUE(ShowsEverywhere(g, [&](int, int) { return formColour; }));
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

TEST_F(PipelineTest, EraseRequestsFromOutsideAPaintDrawTheControlUnlessSuppressed) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* g = Add(panel, TRect(20, 30, 60, 40));
  // Red frame and yellow own colour, so the outcomes can be told apart: control drawn, nothing
  // drawn, or default erase.
  g->Frame = clRed;
  g->SetParentColor(false);
  g->SetColor(clYellow);
  Application->ProcessMessages();
  enum TWant { Control, Nothing, DefaultErase };
  struct TCase {
    const char* Name;
    // Setup is called with true before the message and false after, so each case leaves the probe
    // as it found it.
    void (*Setup)(TGlassProbe*, bool);
    TWant Want;
  };
  const TCase cases[] = {
      {"from outside", [](TGlassProbe*, bool) {}, Control},
      {"no drawing on the background", [](TGlassProbe* p, bool on) { p->SetDrawOnBackground(!on); }, Nothing},
      {"while moved or sized", [](TGlassProbe* p, bool on) { p->SetForcePaint(on); }, Nothing},
      {"inside its own paint", [](TGlassProbe* p, bool on) { p->SetFromWMPaint(on); }, Nothing},
      {"painted as a copy",
       [](TGlassProbe* p, bool on) {
         TControlState s = p->ControlState();
         if (on) s.Include(csPaintCopy);
         else s.Exclude(csPaintCopy);
         p->SetControlState(s);
       },
       DefaultErase},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A blue bitmap, so any pixel the erase leaves untouched stays blue.
    TBitmap target(40, 20);
    target.Canvas()->Brush()->SetColor(clBlue);
    target.Canvas()->FillRect(TRect(0, 0, 40, 20));
    c.Setup(g, true);
    // WM_ERASEBKGND with the bitmap's DC as wParam. Every case must return 1.
    const LRESULT r = g->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(target.Canvas()->Handle()), 0);
    c.Setup(g, false);
    EXPECT_EQ(r, 1);
    // Alpha is forced on to compare with PixelOf. Pixel (0, 0) lies on the frame and (5, 5) inside
    // it.
    const uint32_t inside = target.ScanLine(5)[5] | 0xFF000000u, corner = target.ScanLine(0)[0] | 0xFF000000u;
    switch (c.Want) {
      case Control:
        EXPECT_EQ(corner, PixelOf(clRed));
        // Pixel (5, 5) of a control at (20, 30) shows the pattern at (25, 35).
        EXPECT_EQ(inside, PatternPixel(25, 35, 7));
        break;
      case Nothing:
        EXPECT_EQ(corner, PixelOf(clBlue));
        EXPECT_EQ(inside, PixelOf(clBlue));
        break;
      case DefaultErase:
        EXPECT_EQ(corner, PixelOf(clYellow));
        EXPECT_EQ(inside, PixelOf(clYellow));
        break;
    }
  }
}

TEST_F(PipelineTest, SetBoundsSuppressesErasePaintingOfTheControlAndItsLibraryChildren) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* box = Add(panel, TRect(10, 10, 200, 150));
  AcceptControls(box);
  TGlassProbe* child = Add(box, TRect(5, 5, 50, 30));
  Application->ProcessMessages();
  // The child records ForcePaint at each refresh. Only the refreshes caused by the move are kept.
  child->ForcePaintSeen.clear();
  box->SetBounds(30, 20, 220, 160);
  ASSERT_FALSE(child->ForcePaintSeen.empty()) << "the move refreshed the children";
  // Each refresh during the move saw ForcePaint set, and both flags are clear once SetBounds
  // returns.
  for (bool seen : child->ForcePaintSeen) EXPECT_TRUE(seen);
  EXPECT_FALSE(child->ForcePaint());
  EXPECT_FALSE(box->ForcePaint());
  // Only one refresh for a move that also sizes.
  EXPECT_EQ(child->ForcePaintSeen.size(), 1u);
  GdiFlush();
  // The box is now at (30, 20) and the child at (5, 5) in it, so the child sees the pattern from
  // (35, 25).
  EXPECT_TRUE(ShowsEverywhere(child, PanelAt(35, 25)));
}

TEST_F(PipelineTest, RefreshingChildrenRepaintsThemWithoutRunningQueuedMessages) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* box = Add(panel, TRect(10, 10, 200, 150));
  AcceptControls(box);
  // A plain probe with a window, placed inside the transparent box.
  auto* plain = Add<TProbe>(box, TRect(5, 5, 50, 30));
  Application->ProcessMessages();
  const int paints = plain->Paints;
  plain->Invalidate();
  PostMessage(plain->Handle(), WM_USER + 7, 0, 0);  // stands for a queued click
  // Refreshing the box runs the child's pending paint at once.
  SendMessage(box->Handle(), WM_CHECKPARENTBG, 0, 0);
  EXPECT_EQ(plain->Paints, paints + 1) << "the pending paint ran at once";
  box->SetBounds(20, 20, 210, 160);
  auto heard = [&] { return std::count(plain->Messages.begin(), plain->Messages.end(), WM_USER + 7); };
  // The posted message was not delivered, so neither the refresh nor the move pumped messages.
  EXPECT_EQ(heard(), 0) << "no message was pumped";
  Application->ProcessMessages();
  EXPECT_EQ(heard(), 1);
}

TEST_F(PipelineTest, TheParentsImageLeavesOutWindowedChildrenAndTheControlItself) {
  TPatternPanel* panel = MakePatternForm();
  auto* below = Add<TProbe>(panel, TRect(10, 10, 80, 60));  // a window under the control
  TGlassProbe* g = Add(panel, TRect(40, 20, 140, 55));
  Application->ProcessMessages();
  const int draws = g->Draws;
  const int belowPaints = below->Paints;
  SendMessage(g->Handle(), WM_CHECKPARENTBG, 0, 0);
  // Exactly one draw, the repaint. The capture of the panel did not draw g into its own image.
  EXPECT_EQ(g->Draws, draws + 1) << "the capture did not paint the control into itself";
  // The capture did not paint the window below either.
  EXPECT_EQ(below->Paints, belowPaints);
  GdiFlush();
  EXPECT_TRUE(ShowsEverywhere(g, PanelAt(40, 20)));
}

TEST_F(PipelineTest, EmptyAndOpaqueControlsCaptureNothing) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* g = Add(panel, TRect(20, 30, 120, 65));
  Application->ProcessMessages();
  ASSERT_FALSE(g->ParentBGBitmap()->Empty());

  // Once opaque, a capture empties the cached image.
  g->SetTransparent(false);
  g->CaptureParentBackground();
  EXPECT_TRUE(g->ParentBGBitmap()->Empty()) << "an opaque control drops its image";

  g->SetTransparent(true);
  // Zero width: neither a capture nor a repaint draws anything.
  g->SetBounds(20, 30, 0, 35);
  Application->ProcessMessages();
  const int panelDraws = panel->Draws, draws = g->Draws;
  g->CaptureParentBackground();
  g->RePaintControl();
  Application->ProcessMessages();
  EXPECT_EQ(panel->Draws, panelDraws);
  EXPECT_EQ(g->Draws, draws) << "a zero-sized control paints nothing";

  PaintParentBackground(nullptr, nullptr);  // nothing to paint: no harm
  // A control with no parent. The test expects the fresh bitmap's first pixel to stay 0.
  TGlassProbe orphan(nullptr);
  TBitmap b(10, 10);
  PaintParentBackground(&orphan, b.Canvas());
  EXPECT_EQ(b.ScanLine(0)[0], 0u);
}

TEST_F(PipelineTest, CaptureFailureStillClearsMarksAndRestoresTheContext) {
  TForm* form = MakeForm();
  auto* label = New<TLabelProbe>(form);
  label->SetParent(form);
  label->SetBounds(20, 30, 40, 20);
  TGlassProbe* g = Add(form, TRect(30, 35, 130, 70));
  form->Show();
  Application->ProcessMessages();
  TBitmap b(100, 35);
  HDC dc = b.Canvas()->Handle();
  // SaveDC returns the level it saved, and RestoreDC puts the DC back. A later SaveDC returns the
  // same level only if the capture restored every state it saved.
  const int level = SaveDC(dc);
  RestoreDC(dc, level);
  // The label throws from its paint, so the capture fails partway.
  label->Throw = true;
  EXPECT_THROW(PaintParentBackground(g, b.Canvas()), EInvalidOperation);
  EXPECT_FALSE(label->ControlState().Contains(csPaintCopy));
  EXPECT_FALSE(form->ControlState().Contains(csPaintCopy));
  TPoint org;
  GetViewportOrgEx(dc, &org);
  // The viewport origin moved for the capture is back at (0, 0).
  EXPECT_EQ(org, TPoint(0, 0));
  EXPECT_EQ(SaveDC(dc), level) << "every saved state was restored";
  label->Throw = false;
}

TEST_F(PipelineTest, DisabledControlsPaintTheirDisabledState) {
  TPatternPanel* panel = MakePatternForm();
  TGlassProbe* g = Add(panel, TRect(20, 30, 120, 65));
  Application->ProcessMessages();
  // States records the state passed to each draw. It is cleared so only the draws from SetEnabled
  // count.
  g->States.clear();
  g->SetEnabled(false);
  ASSERT_FALSE(g->States.empty()) << "enabling repaints at once";
  EXPECT_EQ(g->States.back(), kvsDisabled);
  EXPECT_EQ(g->GetCtrlState(), kvsDisabled);
  g->SetEnabled(true);
  EXPECT_EQ(g->States.back(), kvsNormal);
}

TEST_F(PipelineTest, RightToLeftMeansTheFullRightToLeftMode) {
  TGlassProbe g(nullptr);
  const std::pair<TBiDiMode, bool> cases[] = {{bdLeftToRight, false},
                                              {bdRightToLeft, true},
                                              {bdRightToLeftNoAlign, false},
                                              {bdRightToLeftReadingOnly, false}};
  // Only bdRightToLeft counts as right-to-left. The two partial modes do not.
  for (auto [mode, rtl] : cases) {
    g.SetBiDiMode(mode);
    EXPECT_EQ(g.IsRightToLeft(), rtl) << static_cast<int>(mode);
  }
}
