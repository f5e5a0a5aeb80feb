// A library container whose own look changes: a caption that is not shown changes nothing, and
// transparent children over the container show its new look at once (they are told to capture
// it again), whatever the setter that changed it.
#include <functional>

#include "basectl.h"
#include "kv/kvControls/kvPanels.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// A panel that counts its paints.
class TCountingPanel : public TkvPanel {
public:
  explicit TCountingPanel(TComponent* AOwner) : TkvPanel(AOwner) {}
  int Draws = 0;

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override {
    ++Draws;
    TkvPanel::Draw(ACanvas, ACtrlState);
  }
};

struct ContainerLookTest : BaseControlTest {
  // Every pixel of a control as the screen shows it.
  static void Shot(TWinControl* c, TSurface& out) {
    Application->ProcessMessages();
    ASSERT_TRUE(Headless::CaptureWindow(c->Handle(), &out, true));
  }
};
}  // namespace

TEST_F(ContainerLookTest, ACaptionThatIsNotShownRepaintsNothing) {
  TPatternPanel* back = MakePatternForm();
  auto* panel = New<TCountingPanel>(back);
  panel->SetParent(back);
  panel->SetBounds(20, 20, 200, 60);
  panel->SetStyleKind(kvpsTransparent);
  Application->ProcessMessages();

  panel->Draws = back->Draws = 0;
  panel->SetCaption("Not shown");
  Application->ProcessMessages();
  EXPECT_EQ(panel->Draws, 0);
  EXPECT_EQ(back->Draws, 0) << "nor does the transparent panel capture its parent again";
  panel->CaptionGlowEffect()->SetEnabled(true);
  Application->ProcessMessages();
  EXPECT_EQ(panel->Draws, 0);

  panel->SetShowCaption(true);
  panel->Draws = back->Draws = 0;
  panel->SetCaption("Shown");
  Application->ProcessMessages();
  EXPECT_EQ(panel->Draws, 1);
  EXPECT_EQ(back->Draws, 0) << "a repaint on request reuses the captured image";
}

TEST_F(ContainerLookTest, TransparentChildrenShowEveryChangeOfTheContainersLook) {
  TPatternPanel* back = MakePatternForm();
  auto* panel = New<TkvPanel>(back);
  panel->SetParent(back);
  panel->SetBounds(20, 20, 240, 80);
  panel->SetBorderStyle(kvpbsRaisedBevel);
  panel->SetShowCaption(true);
  panel->SetAlignment(taLeftJustify);
  panel->SetCaption("Caption under glass");
  // A transparent child over the frame and the caption: it must look exactly like the panel.
  TGlassProbe* glass = New<TGlassProbe>(panel);
  glass->SetParent(panel);
  glass->SetBounds(0, 0, 120, 60);
  Application->ProcessMessages();

  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  const TCase cases[] = {
      {"light border colour", [&] { panel->SetLightBorderColor(clRed); }},
      {"shadow border colour", [&] { panel->SetShadowBorderColor(clBlue); }},
      {"caption", [&] { panel->SetCaption("Another caption"); }},
      {"alignment", [&] { panel->SetAlignment(taCenter); }},
      {"caption glow", [&] { panel->CaptionGlowEffect()->SetEnabled(true); }},
      {"colour", [&] { panel->SetColor(clYellow); }},
      {"border style", [&] { panel->SetBorderStyle(kvpbsFlat); }},
      {"caption hidden", [&] { panel->SetShowCaption(false); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    TSurface withGlass, bare;
    Shot(panel, withGlass);
    glass->SetVisible(false);
    Shot(panel, bare);
    glass->SetVisible(true);
    int stale = 0;
    for (int y = 0; y < glass->Height(); ++y)
      for (int x = 0; x < glass->Width(); ++x) stale += withGlass.Row(y)[x] != bare.Row(y)[x];
    EXPECT_EQ(stale, 0) << "pixels of the old look under the transparent child";
  }
}

TEST_F(ContainerLookTest, GroupBoxChangesReachItsTransparentChildren) {
  TPatternPanel* back = MakePatternForm();
  auto* box = New<TkvGroupBox>(back);
  box->SetParent(back);
  box->SetBounds(20, 20, 240, 120);
  box->SetCaption("Group");
  TGlassProbe* glass = New<TGlassProbe>(box);
  glass->SetParent(box);
  // Children sit below the caption band; this one is moved over the caption on purpose.
  Application->ProcessMessages();
  glass->SetBounds(0, 0, 150, 40);
  Application->ProcessMessages();
  const std::function<void()> changes[] = {
      [&] { box->SetShowCheckBox(true); },
      [&] { box->SetChecked(true); },
      [&] { box->SetAlignment(taRightJustify); },
      [&] { box->SetCaption("Renamed group"); },
  };
  int step = 0;
  for (const auto& change : changes) {
    SCOPED_TRACE(step++);
    change();
    TSurface withGlass, bare;
    Shot(box, withGlass);
    glass->SetVisible(false);
    Shot(box, bare);
    glass->SetVisible(true);
    int stale = 0;
    for (int y = 0; y < glass->Height(); ++y)
      for (int x = glass->Left(); x < glass->Left() + glass->Width(); ++x)
        stale += withGlass.Row(glass->Top() + y)[x] != bare.Row(glass->Top() + y)[x];
    EXPECT_EQ(stale, 0);
  }
}
