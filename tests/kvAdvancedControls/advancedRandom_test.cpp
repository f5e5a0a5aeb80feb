// The page's list and combo under random input with a fixed seed (moves, clicks, double clicks,
// drags, the wheel, keys, and handlers that remove and add rows): after every step the
// selections name selectable rows or nothing and the combo's pop-up shows exactly while it is
// dropped down; nothing raises; at the end nothing holds the mouse and no pop-up stays open.
#include <random>

#include "advancedPage.h"
#include "kv/kvControls/kvButtons.h"
#include "platform/windows/input.h"

using namespace kalvora;
using namespace kvtest;

namespace {
class AdvancedRandomTest : public AdvancedPageTest {
protected:
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(60, 40);
    list = New<TkvAdvancedListBox>(form);
    list->SetParent(form);
    MakePageList(list, *pictures);
    list->SetShowCheckBoxes(true);
    combo = New<TkvAdvancedComboBox>(form);
    combo->SetParent(form);
    MakePageCombo(combo, *pictures);
    button = New<TkvButton>(form);
    button->SetParent(form);
    button->SetBounds(300, 300, 80, 26);
    form->Show();
    Application->ProcessMessages();
    Application->OnException = [this](TObject*, const std::exception& E) {
      ++exceptions;
      ADD_FAILURE() << E.what();
    };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    AdvancedPageTest::TearDown();
  }
  int Pick(int N) { return std::uniform_int_distribution<int>(0, N - 1)(random); }
  TPoint RandomPoint() {
    TControl* targets[] = {list, combo, button, form};
    TControl* c = targets[Pick(4)];
    if (combo->IsPopupVisible() && Pick(2) == 0) c = combo->ListBox();
    return c->ClientToScreen(TPoint(Pick(c->Width() + 20) - 10, Pick(c->Height() + 20) - 10));
  }
  void Check(int Step) {
    auto fine = [](TkvAdvancedItemsControl* c) { return c->ItemIndex() == -1 || c->ItemSelectable(c->ItemIndex()); };
    ASSERT_TRUE(fine(list)) << Step;
    ASSERT_TRUE(fine(combo->ListBox())) << Step;
    ASSERT_EQ(combo->IsPopupVisible(), combo->DroppedDown()) << Step;
    ASSERT_EQ(combo->IsPopupVisible(), IsWindowVisible(combo->ListBox()->Handle())) << Step;
  }
  TkvAdvancedListBox* list = nullptr;
  TkvAdvancedComboBox* combo = nullptr;
  TkvButton* button = nullptr;
  std::mt19937 random{20240611u};
  int exceptions = 0;
};
}  // namespace

TEST_F(AdvancedRandomTest, ThousandsOfRandomStepsLeaveEverythingConsistent) {
  // Now and then a handler takes rows away or brings them back.
  auto churn = [this](TkvAdvancedListItems* Items) {
    if (Pick(15) != 0) return;
    if (Items->Count() > 2 && Pick(2) == 0) Items->Delete(Pick(Items->Count()));
    else MakePageList(list, *pictures);
  };
  list->OnItemClick = [&](TObject*) { churn(list->Items()); };
  list->OnItemCheckClick = [&](TObject*) { churn(list->Items()); };
  list->OnItemButtonClick = [&](TObject*) { churn(list->Items()); };
  combo->OnChange = [&](TObject*) {
    if (Pick(10) == 0) combo->Items()->Delete(combo->Items()->Count() - 1);
    if (combo->Items()->Count() < 3) MakePageCombo(combo, *pictures);
  };
  const WORD keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_SPACE, VK_RETURN, VK_ESCAPE, VK_TAB};
  TPoint last = RandomPoint();
  for (int step = 0; step < 3000; ++step) {
    Headless::AdvanceTime(static_cast<uint64_t>(1 + Pick(60)));
    const int kind = Pick(100);
    if (kind < 30) {
      last = RandomPoint();
      Headless::MouseMove(last.X, last.Y);
    } else if (kind < 50) {
      last = RandomPoint();
      Headless::Click(last.X, last.Y, Pick(6) == 0 ? VK_RBUTTON : VK_LBUTTON);
    } else if (kind < 55) {
      last = RandomPoint();
      Headless::DoubleClick(last.X, last.Y);
    } else if (kind < 65) {
      // A drag: press, a few moves (time passing), release.
      last = RandomPoint();
      Headless::MouseDown(VK_LBUTTON, last.X, last.Y);
      for (int m = Pick(4); m >= 0; --m) {
        last = RandomPoint();
        Headless::MouseMove(last.X, last.Y);
        Headless::AdvanceTime(static_cast<uint64_t>(Pick(120)));
      }
      Headless::MouseUp(VK_LBUTTON, last.X, last.Y);
    } else if (kind < 70) {
      Headless::Wheel(Pick(2) ? 120 : -120);
    } else if (kind < 75) {
      Headless::KeyDown(VK_MENU);
      Headless::KeyPress(Pick(2) ? VK_DOWN : VK_UP);
      Headless::KeyUp(VK_MENU);
    } else {
      Headless::KeyPress(keys[Pick(static_cast<int>(std::size(keys)))]);
    }
    Check(step);
    if (HasFatalFailure()) return;
  }
  Headless::MouseUp(VK_LBUTTON, last.X, last.Y);
  combo->SetFocus();
  Headless::KeyPress(VK_ESCAPE);
  Headless::AdvanceTime(1000);
  Application->ProcessMessages();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(list->ScrollTimerMode(), 0);
  EXPECT_EQ(exceptions, 0);
}
