// TkvCheckBox, TkvRadioButton, TkvRadioGroup and TkvCheckGroup: the three-state cycle, one click
// per change, radio siblings released silently per parent, the focused glow, the glyph's place,
// the groups' column layout, clamps, removals and settings copied to the buttons.
#include <functional>

#include "controls/support.h"
#include "kv/kvControls/kvGroups.h"
#include "kv/kvUtils/kvColors.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// Fixture with a shown 600 x 400 form at (100, 100), helpers that add 120 x 24 toggles and count
// their OnClick events.
class ToggleTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 600, 400);
    form->Show();
    Application->ProcessMessages();
  }
  template <class T>
  T* Add(int X, int Y, TWinControl* Parent = nullptr, const char* Caption = "Option") {
    // Owned by the form, so the fixture frees it; the parent defaults to the form when none is
    // given.
    T* t = New<T>(form);
    t->SetParent(Parent ? Parent : form);
    t->SetBounds(X, Y, 120, 24);
    t->SetCaption(Caption);
    return t;
  }
  // Replaces any OnClick already set. The counter sits in a shared_ptr so the handler and the test
  // read the same int.
  static std::shared_ptr<int> CountClicks(TControl* C) {
    auto n = std::make_shared<int>(0);
    C->OnClick = [n](TObject*) { ++*n; };
    return n;
  }
  // x = 30 lies right of the 18-pixel glyph of a left-to-right toggle, so the click lands on the
  // caption, at half the height.
  void ClickOn(TControl* C) { Click(C, 30, C->Height() / 2); }
  TForm* form = nullptr;
};
}  // namespace

TEST_F(ToggleTest, ThreeStateCycleWithOneEventEachStep) {
  auto* box = Add<TkvCheckBox>(10, 10);
  box->SetAllowGrayed(true);
  auto clicks = CountClicks(box);
  // With AllowGrayed an unchecked box goes grayed, checked, unchecked, with one OnClick per step:
  // 1, 2, 3.
  const TCheckBoxState expected[] = {cbGrayed, cbChecked, cbUnchecked};
  for (int i = 0; i < 3; ++i) {
    ClickOn(box);
    EXPECT_EQ(box->State(), expected[i]) << i;
    EXPECT_EQ(*clicks, i + 1);
  }
  // Without AllowGrayed a grayed box set in code becomes checked at the next click.
  box->SetAllowGrayed(false);
  // Setting the state in code already fires a click, but the count is no longer checked here.
  box->SetState(cbGrayed);
  ClickOn(box);
  EXPECT_EQ(box->State(), cbChecked);
  // Space toggles on its release, Enter at once.
  box->SetFocus();
  // Pressing Space alone changes nothing; the box still shows the checked state of the previous
  // click.
  Headless::KeyDown(VK_SPACE);
  EXPECT_EQ(box->State(), cbChecked);
  Headless::KeyUp(VK_SPACE);
  EXPECT_EQ(box->State(), cbUnchecked);
  // Enter toggles back from unchecked to checked with no separate release.
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(box->State(), cbChecked);
}

TEST_F(ToggleTest, AChangeInCodeFiresExactlyOneClick) {
  auto* box = Add<TkvCheckBox>(10, 10);
  auto* radio = Add<TkvRadioButton>(10, 40);
  auto boxClicks = CountClicks(box);
  auto radioClicks = CountClicks(radio);
  box->SetChecked(true);
  EXPECT_EQ(*boxClicks, 1);
  EXPECT_EQ(box->State(), cbChecked) << "the click does not change the state again";
  box->SetChecked(true);
  EXPECT_EQ(*boxClicks, 1) << "an unchanged value fires nothing";
  // Grayed differs from checked, so this change fires the second click.
  box->SetState(cbGrayed);
  EXPECT_EQ(*boxClicks, 2);
  radio->SetChecked(true);
  radio->SetChecked(false);
  EXPECT_EQ(*radioClicks, 2) << "unchecking in code clicks too";
  EXPECT_FALSE(radio->Checked());
  // Clicking a checked radio button clicks and leaves it checked.
  radio->SetChecked(true);
  ClickOn(radio);
  EXPECT_TRUE(radio->Checked());
  // Four clicks: SetChecked(true) and SetChecked(false) give 2, SetChecked(true) a third, and the
  // click on the already checked button a fourth.
  EXPECT_EQ(*radioClicks, 4);
}

TEST_F(ToggleTest, RadioSiblingsAreReleasedSilentlyPerParent) {
  auto* panel = New<TkvPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(300, 0, 280, 200);
  TkvRadioButton* r[3] = {Add<TkvRadioButton>(10, 10), Add<TkvRadioButton>(10, 40), Add<TkvRadioButton>(10, 70)};
  // The only radio button on the panel; the three above share the form as parent.
  auto* elsewhere = Add<TkvRadioButton>(10, 10, panel);
  std::shared_ptr<int> clicks[3];
  for (int i = 0; i < 3; ++i) clicks[i] = CountClicks(r[i]);
  // Checked first, so the clicks on the form's radio buttons below show they leave another
  // parent's button alone.
  elsewhere->SetChecked(true);
  ClickOn(r[0]);
  ClickOn(r[2]);
  EXPECT_FALSE(r[0]->Checked());
  EXPECT_TRUE(r[2]->Checked());
  // r[0]'s single click is its own; being released by r[2] added none.
  EXPECT_EQ(*clicks[0], 1) << "released without a click of its own";
  EXPECT_EQ(*clicks[2], 1);
  EXPECT_TRUE(elsewhere->Checked()) << "another parent";
}

TEST_F(ToggleTest, FocusGlowsAsFocusedAtRestAndHotUnderThePointer) {
  auto* box = Add<TkvCheckBox>(10, 10);
  box->GlowEffect()->SetEnabled(true);
  // Glow is enabled for the focused and hot states only, each with its own colour.
  box->GlowEffect()->SetStates(TkvsCtrlStates{kvsFocused, kvsHot});
  box->GlowEffect()->SetFocusedColor(clRed);
  box->GlowEffect()->SetHotColor(clBlue);
  TColor color;
  uint8_t alpha, size;
  // Before focus, the normal state asks for no glow.
  EXPECT_FALSE(box->GetGlowParams(kvsNormal, color, alpha, size)) << "not focused: no glow at rest";
  box->SetFocus();
  EXPECT_EQ(box->GetCtrlState(), kvsNormal) << "the focus has no state of its own";
  // Once focused, the normal state takes the focused colour, red.
  ASSERT_TRUE(box->GetGlowParams(kvsNormal, color, alpha, size));
  EXPECT_EQ(color, clRed);
  // The hot state uses its own colour, blue, even while focused.
  ASSERT_TRUE(box->GetGlowParams(kvsHot, color, alpha, size));
  EXPECT_EQ(color, clBlue);
}

TEST_F(ToggleTest, TheGlyphSitsAtTheReadingStart) {
  auto* box = Add<TkvCheckBox>(10, 10);
  // The glyph is 18 pixels wide at the left of the 120 x 24 box.
  EXPECT_EQ(box->GlyphRect(), TRect(0, 1, 18, 24));
  box->SetBiDiMode(bdRightToLeft);
  // Mirrored to 120 - 18 = 102 when reading right to left.
  EXPECT_EQ(box->GlyphRect(), TRect(102, 1, 120, 24));
  // What is painted follows: in the right-to-left box the left 18 pixels show no glyph.
  box->SetCaption("");
  Application->ProcessMessages();
  TSurface shot;
  ASSERT_TRUE(Headless::CaptureWindow(box->Handle(), &shot, true));
  int leftInk = 0, rightInk = 0;
  // The ground colour is sampled at x = 60 in row 0, between the two strips.
  const uint32_t ground = shot.Row(0)[60];
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < 18; ++x) {
      leftInk += shot.Row(y)[x] != ground;
      rightInk += shot.Row(y)[102 + x] != ground;
    }
  EXPECT_EQ(leftInk, 0);
  // More than 20 differing pixels count as a glyph drawn in the right strip.
  EXPECT_GT(rightInk, 20);
}

TEST_F(ToggleTest, GroupLaysFiveItemsInTwoColumnsColumnMajor) {
  auto* group = New<TkvRadioGroup>(form);
  group->SetParent(form);
  group->SetCaption("Group");
  // Client area: the caption band and 3 pixels, then 5 more: R is 200 pixels wide.
  group->SetBounds(10, 10, 216, 160);
  group->SetColumns(2);
  for (const char* s : {"One", "Two", "Three", "Four", "Five"}) group->Items()->Add(s);
  Application->ProcessMessages();
  ASSERT_EQ(group->ButtonCount(), 5);
  TRect r(0, 0, group->Width(), group->Height());
  group->AdjustClientRect(r);
  r.Inflate(-5, -5);
  ASSERT_EQ(r.Width(), 200);
  // Five items in two columns need three rows, so each row is a third of R's height.
  const int height = r.Height() / 3;
  for (int i = 0; i < 5; ++i) {
    TControl* b = group->Buttons(i);
    EXPECT_EQ(b->Width(), 98) << i;
    // Column-major: item i sits in column i / 3 and row i % 3. For i = 4: column 1, row 1, so Left
    // = 98 + R.Left + 1 and Top = height + R.Top.
    EXPECT_EQ(b->Left(), (i / 3) * 98 + r.Left + 1) << i;
    EXPECT_EQ(b->Top(), (i % 3) * height + r.Top) << i;
    EXPECT_TRUE(b->Visible());
  }
  // Right to left, the columns are mirrored inside the buttons' area, never outside it.
  group->SetBiDiMode(bdRightToLeft);
  // Arranged again explicitly after the BiDi change before the positions are read.
  group->ArrangeButtons();
  for (int i = 0; i < 5; ++i) {
    TControl* b = group->Buttons(i);
    EXPECT_GE(b->Left(), r.Left) << i;
    EXPECT_LE(b->Left() + b->Width(), r.Right) << i;
  }
  // Buttons(0) heads the first column and Buttons(3) the second, so in right-to-left the first is
  // further right.
  EXPECT_GT(group->Buttons(0)->Left(), group->Buttons(3)->Left()) << "the first column on the right";
}

TEST_F(ToggleTest, ClampsAndRemovals) {
  auto* group = New<TkvRadioGroup>(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 200, 150);
  for (int v : {0, -4}) {
    // Zero and negative column counts clamp to 1.
    group->SetColumns(v);
    EXPECT_EQ(group->Columns(), 1);
  }
  group->SetColumns(40);
  // Counts above 16 clamp to 16.
  EXPECT_EQ(group->Columns(), 16);
  group->SetColumns(1);
  for (const char* s : {"A", "B", "C"}) group->Items()->Add(s);
  // An index past three items selects the last one, index 2, and checks its button.
  group->SetItemIndex(10);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_TRUE(static_cast<TkvRadioButton*>(group->Buttons(2))->Checked());
  group->Items()->Delete(2);  // the selected last item
  // Deleting the selected last item moves the selection to the new last item, 1.
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(group->ButtonCount(), 2);
  auto* checks = New<TkvCheckGroup>(form);
  checks->SetParent(form);
  checks->Items()->Add("X");
  // Indices outside the check group's items read as unchecked; setting them at -1 and 5 is
  // accepted and leaves item 0 unaffected.
  EXPECT_FALSE(checks->ItemChecked(-1));
  checks->SetItemChecked(-1, true);
  checks->SetItemChecked(5, true);
  checks->SetItemChecked(0, true);
  EXPECT_TRUE(checks->ItemChecked(0));
}

TEST_F(ToggleTest, ProgrammaticAndUserChangesReportOnce) {
  auto* group = New<TkvRadioGroup>(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 200, 150);
  for (const char* s : {"A", "B", "C"}) group->Items()->Add(s);
  Application->ProcessMessages();
  std::vector<int> reports;
  // Each report records ItemIndex at the moment of the event, so it shows whether the index was
  // already updated.
  group->OnButtonClick = [&](TObject*) { reports.push_back(group->ItemIndex()); };
  group->SetItemIndex(1);
  group->SetItemIndex(2);
  EXPECT_EQ(reports, (std::vector<int>{1, 2})) << "one report per change, for the new item";
  // A user click gives the third report, already showing the new index 0, and releases the button
  // of item 2.
  ClickOn(group->Buttons(0));
  EXPECT_EQ(reports.back(), 0);
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_FALSE(static_cast<TkvRadioButton*>(group->Buttons(2))->Checked());
  EXPECT_EQ(reports.size(), 3u);
  // The check group reports its last clicked item.
  auto* checks = New<TkvCheckGroup>(form);
  checks->SetParent(form);
  checks->SetBounds(220, 10, 200, 150);
  for (const char* s : {"X", "Y"}) checks->Items()->Add(s);
  int checkReports = 0;
  checks->OnButtonClick = [&](TObject*) { ++checkReports; };
  // Clicking item 1 of the check group makes it the ItemIndex, checks it and reports once.
  ClickOn(checks->Buttons(1));
  EXPECT_EQ(checks->ItemIndex(), 1);
  EXPECT_TRUE(checks->ItemChecked(1));
  EXPECT_EQ(checkReports, 1);
}

// A click on a group's button runs the group's change notification (CM_CHANGED), then
// OnButtonClick.
TEST_F(ToggleTest, AGroupTellsItsChangeBeforeOnButtonClick) {
  auto* radio = New<TkvRadioGroup>(form);
  radio->SetParent(form);
  radio->SetBounds(10, 10, 200, 150);
  auto* checks = New<TkvCheckGroup>(form);
  checks->SetParent(form);
  checks->SetBounds(220, 10, 200, 150);
  for (const char* s : {"A", "B"}) {
    radio->Items()->Add(s);
    checks->Items()->Add(s);
  }
  Application->ProcessMessages();
  // Both group kinds are driven through their common base to run the same checks.
  for (TkvCustomButtonGroup* group : {static_cast<TkvCustomButtonGroup*>(radio), static_cast<TkvCustomButtonGroup*>(checks)}) {
    std::vector<String> log;
    const TMessageMethod old = group->WindowProc();
    // The wrapper logs CM_CHANGED and checks that its LParam carries the group itself.
    group->SetWindowProc([&, old](TMessage& M) {
      if (M.Msg == CM_CHANGED) {
        log.push_back("changed");
        EXPECT_EQ(M.LParam, reinterpret_cast<LPARAM>(group));
      }
      old(M);
    });
    group->OnButtonClick = [&](TObject*) { log.push_back("click"); };
    ClickOn(group->Buttons(1));
    EXPECT_EQ(log, (std::vector<String>{"changed", "click"})) << group->ClassName();
    // Restores the original procedure, because the wrapper refers to this iteration's log, which
    // ends with the loop body.
    group->SetWindowProc(old);
  }
}

TEST_F(ToggleTest, SettingsReachTheButtons) {
  auto* images = New<TImageList>(form);
  images->SetSize(16, 16);
  auto* radio = New<TkvRadioGroup>(form);
  auto* checks = New<TkvCheckGroup>(form);
  for (TkvCustomButtonGroup* g : {static_cast<TkvCustomButtonGroup*>(radio), static_cast<TkvCustomButtonGroup*>(checks)}) {
    g->SetParent(form);
    g->SetBounds(10, 10, 200, 150);
    g->SetButtonsImages(images);
    g->SetButtonsAnimation(true);
    g->ButtonsGlowEffect()->SetEnabled(true);
    for (const char* s : {"A", "B"}) g->Items()->Add(s);
    // A button made by a later change of the items must still receive every setting applied
    // earlier.
    g->Items()->Add("C");  // made by a later change of the items
    for (int i = 0; i < 3; ++i) {
      TkvCustomButtonControl* b = g->Buttons(i);
      EXPECT_EQ(b->Images(), images);
      // Each button's image index equals its position in the group.
      EXPECT_EQ(b->ImageIndex(), i);
      EXPECT_TRUE(b->Animation());
      EXPECT_TRUE(b->GlowEffect()->Enabled());
      EXPECT_EQ(b->Spacing(), 5);
    }
    g->SetShowFocusRect(false);
  }
  // The radio group has not yet passed the new ShowFocusRect to its buttons.
  EXPECT_TRUE(radio->Buttons(0)->ShowFocusRect()) << "the radio group's applies at the next rebuild";
  EXPECT_FALSE(checks->Buttons(0)->ShowFocusRect()) << "the check group's at once";
  // Adding an item rebuilds the radio group's buttons, which now take the setting.
  radio->Items()->Add("D");
  EXPECT_FALSE(radio->Buttons(0)->ShowFocusRect());
  // Disabling a group disables its buttons.
  checks->SetEnabled(false);
  EXPECT_FALSE(checks->Buttons(1)->Enabled());
}

namespace {
// A bare form subclass whose class name the description below uses; KV_CLASS and
// KV_IMPLEMENT_CLASS supply its class information.
class TGroupForm : public TForm {
  KV_CLASS(TGroupForm, TForm)
public:
  explicit TGroupForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TGroupForm) {}
}  // namespace

// A description keeps the items but not the buttons; an ItemIndex past the items, stored
// before them, selects the last one.
TEST_F(ToggleTest, GroupsFromADescription) {
  // Made with no owner, so it is freed explicitly at the end.
  auto* f = New<TGroupForm>(nullptr);
  ReadComponentFromText(f, R"(object GroupForm: TGroupForm
  object Group: TkvRadioGroup
    Left = 10
    Top = 10
    Width = 200
    Height = 150
    ItemIndex = 7
    Columns = 2
    Items.Strings = (
      'One'
      'Two'
      'Three')
  end
end
)");
  auto* g = static_cast<TkvRadioGroup*>(f->FindComponent("Group"));
  ASSERT_NE(g, nullptr);
  // Three buttons are rebuilt from the three items, and ItemIndex 7, read before the items, ends
  // up at the last item, 2.
  EXPECT_EQ(g->ButtonCount(), 3);
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_TRUE(static_cast<TkvRadioButton*>(g->Buttons(2))->Checked());
  const String text = WriteComponentToText(f);
  // The written text keeps the items but contains no button objects.
  EXPECT_EQ(text.find("TkvGroupButton"), String::npos) << "buttons are not written";
  EXPECT_NE(text.find("'Three'"), String::npos);
  Free(f);
}

TEST_F(ToggleTest, RegisteredDefaultsAgreeWithNewControls) {
  auto check = [](TObject* o, const TClassInfo& cls) {
    for (const TPropInfo* p : cls.Properties()) {
      // Only properties with a registered default and write access are compared.
      if (!p->Default || p->ReadOnly()) continue;
      EXPECT_EQ(GetPropValue(o, p->Name).Ordinal, *p->Default) << cls.Name() << "." << p->Name;
    }
  };
  // Fresh controls with no owner, each freed after its check.
  TComponent* objects[] = {New<TkvCheckBox>(nullptr), New<TkvRadioButton>(nullptr), New<TkvRadioGroup>(nullptr),
                           New<TkvCheckGroup>(nullptr)};
  for (TComponent* o : objects) {
    check(o, o->ClassType());
    Free(o);
  }
}

// Check boxes and radio buttons in every state, grayed and checked, with and without glow, and
// the two groups, in the six looks: build/sheets/toggles-<look>.png.
TEST_F(ToggleTest, SheetsInTheSixLooks) {
  // Subclasses that only lift PaintStateTo to public so the sheet can paint each state directly.
  class TSheetBox : public TkvCheckBox {
  public:
    explicit TSheetBox(TComponent* AOwner) : TkvCheckBox(AOwner) {}
    using TkvCheckBox::PaintStateTo;
  };
  class TSheetRadio : public TkvRadioButton {
  public:
    explicit TSheetRadio(TComponent* AOwner) : TkvRadioButton(AOwner) {}
    using TkvRadioButton::PaintStateTo;
  };
  auto* box = Add<TSheetBox>(10, 300);
  auto* radio = Add<TSheetRadio>(140, 300);
  auto* group = New<TkvRadioGroup>(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 270, 120);
  group->SetCaption("Radio group");
  group->SetColumns(2);
  auto* checks = New<TkvCheckGroup>(form);
  checks->SetParent(form);
  checks->SetBounds(300, 10, 270, 120);
  checks->SetCaption("Check group");
  for (const char* s : {"First", "Second", "Third", "Fourth", "Fifth"}) {
    group->Items()->Add(s);
    checks->Items()->Add(s);
  }
  group->SetItemIndex(1);
  checks->SetItemChecked(0, true);
  checks->SetItemChecked(3, true);
  const TkvsCtrlState states[] = {kvsNormal, kvsHot, kvsPressed, kvsDisabled};
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    // Twelve rows of 28 pixels: rows 0–5 hold check boxes (two glow settings by three states) and
    // rows 6–11 radio buttons, plus 150 pixels for the captured groups.
    TBitmap sheet(600, 12 * 28 + 150);
    sheet.Canvas()->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
    sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
    HDC dc = sheet.Canvas()->Handle();
    int row = 0;
    for (bool glow : {false, true}) {
      box->GlowEffect()->SetEnabled(glow);
      radio->GlowEffect()->SetEnabled(glow);
      for (TCheckBoxState cs : {cbUnchecked, cbChecked, cbGrayed}) {
        // AllowGrayed is set before SetState so cbGrayed is accepted.
        box->SetAllowGrayed(true);
        box->SetState(cs);
        radio->SetChecked(cs == cbChecked);
        for (int s = 0; s < 4; ++s) {
          // Each cell is painted with its own viewport origin, 140 pixels per control state;
          // SaveDC and RestoreDC undo the shift before the next cell.
          const int saved = SaveDC(dc);
          SetViewportOrgEx(dc, 8 + s * 140, 8 + row * 28, nullptr);
          box->PaintStateTo(dc, states[s], false);
          SetViewportOrgEx(dc, 8 + s * 140, 8 + (row + 6) * 28, nullptr);
          // Radio buttons have no grayed state, so their grayed rows stay empty.
          if (cs != cbGrayed) radio->PaintStateTo(dc, states[s], false);
          RestoreDC(dc, saved);
        }
        ++row;
      }
    }
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureWindow(form->Handle(), &shot, true));
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 570; ++x) sheet.ScanLine(12 * 28 + 20 + y)[10 + x] = shot.Row(10 + y)[10 + x] | 0xFF000000u;
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/toggles-" + look.Key + ".png");
  }
  // Returns to the native look and system style after the last look.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}
