// Every control, windowed or not, in a tree or on its own, hears each switch of the look once
// and repaints.
#include <map>

#include "basectl.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// Fixture that counts, per control, how many CM_STYLECHANGED messages reach it; heard[c] starts at
// 0 through std::map's operator[].
struct StyleChangeTest : BaseControlTest {
  std::map<TControl*, int> heard;
  // Wraps the control's current window procedure so that every message still reaches it after the
  // count. Calling this twice on one control would count each message twice.
  void Listen(TControl* c) {
    TMessageMethod previous = c->WindowProc();
    c->SetWindowProc([this, c, previous](TMessage& m) {
      if (m.Msg == CM_STYLECHANGED) ++heard[c];
      previous(m);
    });
  }
  // Puts back the native look and the system style, so a failing test leaves neither the custom
  // style nor the classic look behind for later tests.
  ~StyleChangeTest() override {
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  }
};
}  // namespace

TEST_F(StyleChangeTest, EveryControlHearsEachSwitchOnceAndRepaints) {
  TForm* form = MakeForm();
  auto* panel = New<TPatternPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 300, 200);
  auto* glass = New<TGlassProbe>(form);
  glass->SetParent(panel);
  glass->SetBounds(10, 10, 100, 40);
  auto* label = New<TLabelProbe>(form);
  label->SetParent(panel);
  label->SetBounds(10, 60, 40, 20);
  auto* nested = New<TLabelProbe>(form);
  nested->SetParent(glass);
  nested->SetBounds(2, 2, 10, 10);
  // A probe on the stack with no owner and no parent, so it is only reachable through the style
  // manager's own announcement.
  TGlassProbe loose(nullptr);  // a control on no form
  form->Show();
  // Lets the shown form's pending messages run before any listener is installed.
  Application->ProcessMessages();
  const std::vector<TControl*> all = {form, panel, glass, label, nested, &loose};
  for (TControl* c : all) Listen(c);

  auto expectEach = [&](int n, const char* what) {
    for (TControl* c : all) EXPECT_EQ(heard[c], n) << what << ": " << c->ClassName();
  };
  // The first switch must reach all six controls, windowed or not, exactly once.
  TStyleManager::SetStyle("Glossy");
  expectEach(1, "custom style");
  // The counters are read after the switch and compared after the queue runs, so the increases
  // must come from painting done while pumping messages.
  const int panelDraws = panel->Draws, glassDraws = glass->Draws, labelPaints = label->Paints;
  Application->ProcessMessages();
  EXPECT_GT(panel->Draws, panelDraws);
  EXPECT_GT(glass->Draws, glassDraws);
  EXPECT_GT(label->Paints, labelPaints);

  // Setting the style that is already active announces nothing, so every count stays at 1.
  TStyleManager::SetStyle("Glossy");
  expectEach(1, "the active style again changes nothing");
  // Each real switch adds exactly one: native style gives 2, then the classic look gives 3.
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  expectEach(2, "back to the native look");
  TStyleManager::SetClassicLook(true);
  expectEach(3, "classic look");
  // Replaces the wrappers, which capture this fixture and its map, before the form and its
  // children are freed.
  for (TControl* c : all) c->SetWindowProc(nullptr);
}

TEST_F(StyleChangeTest, ControlsFreedOrCreatedDuringTheAnnouncementAreSafe) {
  auto* a = New<TGlassProbe>(nullptr);
  auto* b = New<TGlassProbe>(nullptr);
  // The guards turn false when their control is freed, so the lambdas and the cleanup can test
  // whether a pointer is still usable.
  TAliveGuard aAlive = a->AliveGuard(), bAlive = b->AliveGuard();
  std::vector<TGlassProbe*> created;
  int heardTotal = 0;
  // Whichever hears first frees the other and creates a new control.
  for (TGlassProbe* c : {a, b}) {
    // Each wrapper counts the announcement, frees the other probe if it is still alive, and
    // creates a new probe while the announcement is running.
    TMessageMethod previous = c->WindowProc();
    c->SetWindowProc([&, c, previous](TMessage& m) {
      if (m.Msg == CM_STYLECHANGED) {
        ++heardTotal;
        if (c == a && bAlive) Free(b);
        if (c == b && aAlive) Free(a);
        created.push_back(New<TGlassProbe>(nullptr));
      }
      previous(m);
    });
  }
  TStyleManager::SetStyle("Glossy");
  // Exactly one hears: the first frees the other before its turn, and the probes created during
  // the announcement are not told of it.
  EXPECT_EQ(heardTotal, 1) << "the freed control heard nothing, the new one needs nothing";
  // Exactly one of the two survives, whichever heard first.
  EXPECT_NE(static_cast<bool>(aAlive), static_cast<bool>(bAlive));
  if (aAlive) Free(a);
  if (bAlive) Free(b);
  for (TGlassProbe* c : created) Free(c);
}
