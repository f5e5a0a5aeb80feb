#pragma once
// The demonstration's main window in a test: made as the program makes it, shown, and freed
// after the test; stand-ins for the pages of entries 1 and 3 while the test runs, so that page
// switching is tested the same way whatever pages the program has.
#include <functional>
#include <optional>
#include <vector>

#include "app/MainUnit.h"
#include "controls/support.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

namespace kalvora {

namespace kvtest {

// A frame class registered under the page's class name of link-bar entry N (over the real page
// when the program has one), built from a description that refers to the main window's
// pictures by name, as the pages do. It counts what it made and freed, and can be told to fail.
template <int N>
class TPageStandIn : public TFrame {
public:
  explicit TPageStandIn(TComponent* AOwner) : TFrame(AOwner) {
    if (FailNext) {
      FailNext = false;
      throw EInvalidOperation("the page could not be built");
    }
    ++Made;
    InitComponent(Description());
  }
  ~TPageStandIn() override { ++Freed; }
  static const TClassInfo& StaticClass() {
    static const TClassInfo info(Name(), &TFrame::StaticClass(), TClassInfo::FactoryFor<TPageStandIn>(), nullptr);
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClass(); }
  static const char* Name() { return DemoPageClass(N); }
  static String Description() {
    return String("object Page: ") + Name() +
           "\n  object Glyph: TkvButton\n    Images = MainForm.ImageList1\n    ImageIndex = 2\n  end\nend\n";
  }
  static inline int Made = 0, Freed = 0;
  static inline bool FailNext = false;
};

// Registers the stand-in of entry N for its life and puts back what was registered before.
template <int N>
class TStandInScope {
public:
  TStandInScope() : FBefore(FindClass(TPageStandIn<N>::Name())) {
    TPageStandIn<N>::Made = TPageStandIn<N>::Freed = 0;
    TPageStandIn<N>::FailNext = false;
    RegisterClass(TPageStandIn<N>::StaticClass());
  }
  ~TStandInScope() {
    if (FBefore) RegisterClass(*FBefore);
  }
  TStandInScope(const TStandInScope&) = delete;
  TStandInScope& operator=(const TStandInScope&) = delete;

private:
  const TClassInfo* FBefore;
};

class MainWindowTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    page1.emplace();
    page3.emplace();
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    Application->CreateForm(MainForm);
    MainForm->SetPosition(poDesigned);
    MainForm->SetBounds(10, 10, MainForm->Width(), MainForm->Height());
    MainForm->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    Free(MainForm);
    MainForm = nullptr;
    page3.reset();
    page1.reset();
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    ControlsTest::TearDown();
  }
  // Clicks the link-bar entry as a user would.
  static void Pick(int Index) {
    TkvLinkBar* bar = MainForm->kvLinkBar1;
    const TRect shown = bar->ItemRect(Index);
    if (!bar->ItemVisible(Index) || shown.Top < 0 || shown.Bottom > bar->ClientHeight()) {
      // Scrolled into view first, as a user would.
      bar->ScrollToItem(Index);
      Application->ProcessMessages();
    }
    ASSERT_TRUE(bar->ItemVisible(Index)) << Index;
    const TRect r = bar->ItemRect(Index);
    Click(bar, r.Left + 30, r.Top + r.Height() / 2);
    Application->ProcessMessages();
  }
  // The window in every look (the style chosen through its own menu where it has one), drawn
  // to build/sheets/<Prefix>-<look>.png.
  static void SaveSheets(const String& Prefix) {
    for (const TLook& look : Looks()) {
      const std::vector<TDemoStyle>& styles = DemoStyles();
      for (size_t i = 0; i < styles.size(); ++i)
        if (SameText(styles[i].StyleName, look.StyleName)) MainForm->ChooseStyle(i);
      ApplyLook(look);
      Application->ProcessMessages();
      TSurface shot;
      ASSERT_TRUE(Headless::CaptureWindow(MainForm->Handle(), &shot));
      ASSERT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/" + Prefix + "-" + look.Key + ".png"));
    }
  }
  // The page fills the client area left by the header panel and the link bar.
  static void ExpectPageFillsClient() {
    TFrame* page = MainForm->CurrentFrame;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Parent(), MainForm);
    EXPECT_EQ(page->Align(), alClient);
    EXPECT_TRUE(page->Visible());
    const TRect client = MainForm->ClientRect();
    EXPECT_EQ(page->BoundsRect(),
              TRect(MainForm->kvLinkBar1->Width(), MainForm->kvPanel1->Height(), client.Right, client.Bottom));
  }
  std::optional<TStandInScope<1>> page1;
  std::optional<TStandInScope<3>> page3;
};

// A page of the window and its options, as a user meets them.
class PageOptionsTest : public MainWindowTest {
protected:
  template <class P>
  static P* Show(int Entry) {
    Pick(Entry);
    return dynamic_cast<P*>(MainForm->CurrentFrame);
  }
  // An option combo box and what its handler sets: each entry picked in turn shows up in every
  // target as that ordinal, an entry past the enumeration changes nothing, and the entry the
  // page started with (Start) brings the start back.
  struct TComboCase {
    TkvComboBox* Combo;
    std::function<void()> Handler;
    std::vector<std::function<int()>> Targets;
    int Start = 0;
  };
  static void ExpectComboDrives(const TComboCase& c) {
    SCOPED_TRACE(c.Combo->Name());
    ASSERT_EQ(c.Combo->ItemIndex(), c.Start);
    for (const auto& t : c.Targets) EXPECT_EQ(t(), c.Start) << "at the start";
    for (int i = c.Combo->Items()->Count() - 1; i >= 0; --i) {
      c.Combo->SetItemIndex(i);
      c.Handler();
      Application->ProcessMessages();
      for (const auto& t : c.Targets) EXPECT_EQ(t(), i);
    }
    c.Combo->Items()->Add("not a value");
    c.Combo->SetItemIndex(c.Combo->Items()->Count() - 1);
    c.Handler();
    for (const auto& t : c.Targets) EXPECT_EQ(t(), 0);
    c.Combo->Items()->Delete(c.Combo->Items()->Count() - 1);
    c.Combo->SetItemIndex(c.Start);
    c.Handler();
    Application->ProcessMessages();
    for (const auto& t : c.Targets) EXPECT_EQ(t(), c.Start) << "back at the start";
  }
  // An option check box clicked twice: every target follows its state.
  struct TCheckCase {
    TkvCheckBox* Box;
    std::vector<std::function<bool()>> Targets;
  };
  static void ExpectCheckDrives(const TCheckCase& c) {
    SCOPED_TRACE(c.Box->Caption());
    for (const auto& t : c.Targets) EXPECT_EQ(t(), c.Box->Checked()) << "at the start";
    for (int round = 0; round < 2; ++round) {
      Click(c.Box, 8, c.Box->Height() / 2);
      Application->ProcessMessages();
      for (const auto& t : c.Targets) EXPECT_EQ(t(), c.Box->Checked()) << round;
    }
  }
};

}  // namespace kvtest

}  // namespace kalvora
