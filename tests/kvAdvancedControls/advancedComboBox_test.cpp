// TkvAdvancedComboBox: opening, moving, accepting and cancelling by mouse and by keys with the
// exact events of each (none on a cancel); the arrows committing once; where the pop-up opens;
// the pop-up never taking the focus or activation and closing on every path; releases over a
// header and beside the pop-up; auto-scroll of a drag; the closed face in each look; a combo
// freed while open; descriptions; the page's combo in the six looks.
#include <functional>

#include "advancedPage.h"
#include "kv/kvControls/kvButtons.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Page combo rows: header, row 1 (the combo's first), rows 2, 3, header, rows 4 to 7.
enum { cHeader1, cRow1, cRow2, cRow3, cHeader2, cRow4, cRow5, cRow6, cRow7, cCount };

class AdvancedComboBoxTest : public AdvancedPageTest {
protected:
  // The form is shown and pending messages processed before the combo takes the focus.
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(100, 50);
    combo = New<TkvAdvancedComboBox>(form);
    combo->SetParent(form);
    MakePageCombo(combo, *pictures);
    button = New<TkvButton>(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 80, 26);
    form->Show();
    Application->ProcessMessages();
    combo->SetFocus();
  }
  void Record() {
    // Every handler appends to log, so tests compare the exact sequence of events; OnClick also
    // checks its sender.
    combo->OnClick = [this](TObject* s) {
      EXPECT_EQ(s, combo);
      log.push_back("OnClick");
    };
    combo->OnChange = [this](TObject*) { log.push_back("OnChange"); };
    combo->OnCloseUp = [this](TObject*) { log.push_back("OnCloseUp"); };
    combo->OnDropDown = [this](TObject*) { log.push_back("OnDropDown"); };
    for (int i = 0; i < combo->Items()->Count(); ++i)
      combo->Items()->Items(i)->OnClick = [this, i](TObject*) { log.push_back("Row" + IntToStr(i) + ".OnClick"); };
  }
  TkvAdvancedPopupListBox* List() { return combo->ListBox(); }
  // A point of the open pop-up's row, on the screen.
  TPoint RowPoint(int Index) {
    const TRect r = List()->ItemRect(Index);
    // ItemRect is in the list's client coordinates; the point, 20 pixels in and half-way down, is
    // turned into screen coordinates for the Headless mouse calls.
    return List()->ClientToScreen(TPoint(r.Left + 20, r.Top + r.Height() / 2));
  }
  TPoint ComboPoint() { return At(combo, combo->Width() / 2, combo->Height() / 2); }
  void Open() {
    ClickAt(ComboPoint());
    // An ASSERT in this helper ends only the helper, so the test body carries on after a failed
    // open.
    ASSERT_TRUE(combo->IsPopupVisible());
  }
  TkvAdvancedComboBox* combo = nullptr;
  TkvButton* button = nullptr;
};
}  // namespace

TEST_F(AdvancedComboBoxTest, OpenMoveAndAcceptByMouse) {
  Record();
  Open();
  EXPECT_EQ(log, Log{"OnDropDown"});
  EXPECT_TRUE(combo->DroppedDown());
  EXPECT_EQ(List()->ItemIndex(), cRow1);
  // The rows follow the mouse without events; the face keeps the row of the opening.
  Headless::MouseMove(RowPoint(cRow3).X, RowPoint(cRow3).Y);
  EXPECT_EQ(combo->ItemIndex(), cRow3);
  EXPECT_EQ(combo->OldItemIndex(), cRow1);
  EXPECT_EQ(log, Log{"OnDropDown"});
  ClickAt(RowPoint(cRow2));
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), cRow2);
  // Accepting by mouse fires OnClick, OnChange and OnCloseUp in that order, and no row OnClick.
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnChange", "OnCloseUp"}));
  // Accepting the same row again: a click, no change.
  log.clear();
  Open();
  // The same row again: the click and close-up fire, but OnChange does not, since the index did
  // not change.
  ClickAt(RowPoint(cRow2));
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnCloseUp"}));
}

TEST_F(AdvancedComboBoxTest, DragFromTheComboIntoTheListAndRelease) {
  Record();
  Headless::AdvanceTime(1000);
  const TPoint c = ComboPoint();
  Headless::MouseMove(c.X, c.Y);
  // A press on the combo opens the pop-up at once; the button stays down for the drag.
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  ASSERT_TRUE(combo->IsPopupVisible());
  const TPoint r = RowPoint(cRow3);
  Headless::MouseMove(r.X, r.Y);
  EXPECT_EQ(List()->ItemIndex(), cRow3) << "the combo feeds the list while the button is held";
  Headless::MouseUp(VK_LBUTTON, r.X, r.Y);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), cRow3);
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnChange", "OnCloseUp"}));
  // The release must leave no mouse capture behind.
  EXPECT_EQ(GetCapture(), nullptr);

  // Released off the list: cancelled, without events.
  log.clear();
  Headless::AdvanceTime(1000);
  Headless::MouseMove(c.X, c.Y);
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  const TPoint row = RowPoint(cRow2);
  Headless::MouseMove(row.X, row.Y);
  EXPECT_EQ(List()->ItemIndex(), cRow2);
  const TPoint away = At(form, 560, 420);
  Headless::MouseMove(away.X, away.Y);
  // The release far off the list cancels: the index stays at cRow3 from the previous accept.
  Headless::MouseUp(VK_LBUTTON, away.X, away.Y);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), cRow3);
  EXPECT_EQ(log, Log{"OnDropDown"});
}

TEST_F(AdvancedComboBoxTest, AReleaseOverAHeaderOrBesideThePopUpAcceptsNothing) {
  // Disabling cRow2 lets one loop test both a header and a disabled row.
  combo->Items()->Items(cRow2)->SetEnabled(false);
  Record();
  Open();
  Headless::MouseMove(RowPoint(cRow3).X, RowPoint(cRow3).Y);
  // A click on the header or on a disabled row keeps the pop-up open with the row last shown.
  for (int row : {cHeader1, cRow2}) {
    ClickAt(RowPoint(row));
    // Neither click closes the pop-up, and the highlighted row stays cRow3.
    EXPECT_TRUE(combo->IsPopupVisible()) << row;
  }
  EXPECT_EQ(List()->ItemIndex(), cRow3);
  // The mouse back over the combo (above the pop-up) does not scroll it.
  Headless::MouseMove(ComboPoint().X, ComboPoint().Y);
  // 300 ms with the mouse above the pop-up would be enough to scroll it if the combo counted as a
  // drag edge.
  Headless::AdvanceTime(300);
  EXPECT_EQ(List()->ItemIndex(), cRow3);
  EXPECT_EQ(log, Log{"OnDropDown"});
  Headless::KeyPress(VK_ESCAPE);
  // Esc brings back cRow1, the row the pop-up was opened on.
  EXPECT_EQ(combo->ItemIndex(), cRow1);

  // A drag from the combo beside the pop-up, at a row's height, is outside it: it selects
  // nothing and does not count as having entered the list, so the release leaves the pop-up
  // open as a click on the combo does.
  log.clear();
  Headless::AdvanceTime(1000);
  const TPoint c = ComboPoint();
  Headless::MouseMove(c.X, c.Y);
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  TRect popup;
  GetWindowRect(List()->Handle(), &popup);
  // 30 pixels left of the pop-up at cRow3's height: inside the rows' vertical range but outside
  // the pop-up.
  const TPoint beside(popup.Left - 30, RowPoint(cRow3).Y);
  Headless::MouseMove(beside.X, beside.Y);
  EXPECT_EQ(List()->ItemIndex(), cRow1);
  Headless::MouseUp(VK_LBUTTON, beside.X, beside.Y);
  EXPECT_TRUE(combo->IsPopupVisible());
  // Once the drag has been in the list, a release beside it cancels.
  Headless::KeyPress(VK_ESCAPE);
  Headless::AdvanceTime(1000);
  Headless::MouseMove(c.X, c.Y);
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  Headless::MouseMove(RowPoint(cRow3).X, RowPoint(cRow3).Y);
  Headless::MouseMove(beside.X, beside.Y);
  EXPECT_EQ(List()->ItemIndex(), cRow3) << "beside the pop-up the row stays";
  Headless::MouseUp(VK_LBUTTON, beside.X, beside.Y);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), cRow1);
  // Two OnDropDown entries: the first drag's pop-up stayed open until Esc, the second drag
  // reopened it and its release cancelled without events.
  EXPECT_EQ(log, (Log{"OnDropDown", "OnDropDown"}));
}

TEST_F(AdvancedComboBoxTest, KeysOpenMoveCommitAcceptAndCancel) {
  Record();
  struct TStep {
    const char* Keys;
    std::function<void()> Press;
    Log Events;
    int Index;
    bool Open;
  };
  // Holds Alt around a single key press.
  auto alt = [](WORD Key) {
    Headless::KeyDown(VK_MENU);
    Headless::KeyPress(Key);
    Headless::KeyUp(VK_MENU);
  };
  const TStep steps[] = {
      {"Down, closed", [] { Headless::KeyPress(VK_DOWN); }, {"Row2.OnClick", "OnClick", "OnChange"}, cRow2, false},
      {"Alt+Down", [&] { alt(VK_DOWN); }, {"OnDropDown"}, cRow2, true},
      {"Down, open: commits at once", [] { Headless::KeyPress(VK_DOWN); }, {"Row3.OnClick", "OnClick", "OnChange"},
       cRow3, true},
      {"Esc keeps the committed row", [] { Headless::KeyPress(VK_ESCAPE); }, {}, cRow3, false},
      {"Up, closed", [] { Headless::KeyPress(VK_UP); }, {"Row2.OnClick", "OnClick", "OnChange"}, cRow2, false},
      {"Alt+Down again", [&] { alt(VK_DOWN); }, {"OnDropDown"}, cRow2, true},
      {"Enter accepts", [] { Headless::KeyPress(VK_RETURN); }, {"OnClick", "OnCloseUp"}, cRow2, false},
      {"Page Down over the header", [] { Headless::KeyPress(VK_NEXT); }, {"Row5.OnClick", "OnClick", "OnChange"},
       cRow4, false},
      {"Alt+Right opens", [&] { alt(VK_RIGHT); }, {"OnDropDown"}, cRow4, true},
      {"Alt+Up closes without accepting", [&] { alt(VK_UP); }, {}, cRow4, false},
      {"Up over the header", [] { Headless::KeyPress(VK_UP); }, {"Row3.OnClick", "OnClick", "OnChange"}, cRow3, false},
  };
  for (const TStep& s : steps) {
    log.clear();
    s.Press();
    EXPECT_EQ(log, s.Events) << s.Keys;
    EXPECT_EQ(combo->ItemIndex(), s.Index) << s.Keys;
    EXPECT_EQ(combo->IsPopupVisible(), s.Open) << s.Keys;
  }
  // At the first row Up selects nothing and fires nothing.
  combo->SetItemIndex(cRow1);
  log.clear();
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(log, Log{});
  // The wheel commits while closed and only moves while open.
  Headless::MouseMove(ComboPoint().X, ComboPoint().Y);
  // -120 is one notch towards the user, moving one row down.
  Headless::Wheel(-120);
  EXPECT_EQ(log, (Log{"Row2.OnClick", "OnClick", "OnChange"}));
  alt(VK_DOWN);
  log.clear();
  // While open the wheel moves the list highlight only; Esc then returns to the committed cRow2.
  Headless::Wheel(-120);
  EXPECT_EQ(List()->ItemIndex(), cRow3);
  EXPECT_EQ(log, Log{});
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_EQ(combo->ItemIndex(), cRow2);
  EXPECT_EQ(log, Log{});
}

TEST_F(AdvancedComboBoxTest, TheItemIndexSetterFiresOnlyOnAChange) {
  Record();
  combo->SetItemIndex(cRow1);
  EXPECT_EQ(log, Log{}) << "unchanged";
  // A header and the index one past the last are refused without events.
  combo->SetItemIndex(cHeader2);
  combo->SetItemIndex(cCount);
  EXPECT_EQ(log, Log{}) << "refused";
  EXPECT_EQ(combo->ItemIndex(), cRow1);
  combo->SetItemIndex(cRow6);
  // cRow6 is Items index 7, hence "Row7.OnClick".
  EXPECT_EQ(log, (Log{"Row7.OnClick", "OnClick", "OnChange"}));
  log.clear();
  combo->SetItemIndex(-1);
  // -1 clears the selection and fires OnClick and OnChange but no row OnClick, as there is no row.
  EXPECT_EQ(log, (Log{"OnClick", "OnChange"}));
  EXPECT_EQ(combo->ItemIndex(), -1);
}

// Every way of closing without accepting: the pop-up goes, the row of the opening comes back,
// nothing fires, and the pop-up never had the focus or activation.
TEST_F(AdvancedComboBoxTest, ThePopUpNeverTakesTheFocusAndClosesOnEveryPath) {
  // The label stands for a control that takes no focus when clicked.
  auto* label = New<TkvLabel>(form);
  label->SetParent(form);
  label->SetBounds(20, 400, 100, 20);
  label->SetCaption("Label");
  struct TPath {
    const char* Name;
    std::function<void()> Close;
    // Whether the combo must still have the focus after the pop-up closes.
    bool FocusStays;
  };
  const TPath paths[] = {
      {"Esc", [] { Headless::KeyPress(VK_ESCAPE); }, true},
      {"a press on the combo", [&] { ClickAt(ComboPoint()); }, true},
      {"a press on another control", [&] { ClickAt(At(button, 10, 10)); }, false},
      {"a press on a control that takes no focus", [&] { ClickAt(At(label, 5, 5)); }, true},
      {"a press on the form", [&] { ClickAt(At(form, 560, 100)); }, true},
      {"the focus moving", [&] { button->SetFocus(); }, false},
      {"a cancel-mode request", [&] { combo->Perform(CM_CANCELMODE, 0, 0); }, true},
      {"the window moving", [&] {
         form->SetBounds(form->Left() + 10, form->Top(), form->Width(), form->Height());
         Application->ProcessMessages();
       }, true},
      {"the window sizing", [&] {
         form->SetBounds(form->Left(), form->Top(), form->Width() + 10, form->Height());
         Application->ProcessMessages();
       }, true},
  };
  for (const TPath& p : paths) {
    // Each path starts from the same state: combo focused, fresh handlers, pop-up open on cRow1.
    combo->SetFocus();
    Record();
    Open();
    // The handle is kept so the visibility check after closing looks at the same pop-up window.
    HWND popup = List()->Handle();
    EXPECT_EQ(GetFocus(), combo->Handle()) << p.Name;
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << p.Name;
    // Hovering and a click on the pop-up's scroll bar take nothing either.
    Headless::MouseMove(RowPoint(cRow3).X, RowPoint(cRow3).Y);
    ASSERT_NE(List()->VertScrollBar(), nullptr);
    // Clicks near the bottom of the scroll bar, 5 pixels up from its end.
    ClickAt(List()->VertScrollBar()->ClientToScreen(TPoint(5, List()->VertScrollBar()->Height() - 5)));
    EXPECT_TRUE(combo->IsPopupVisible()) << p.Name << ": the bar is part of the pop-up";
    EXPECT_EQ(GetFocus(), combo->Handle()) << p.Name;
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << p.Name;
    log.clear();
    p.Close();
    EXPECT_FALSE(combo->IsPopupVisible()) << p.Name;
    EXPECT_FALSE(IsWindowVisible(popup)) << p.Name;
    EXPECT_FALSE(combo->DroppedDown()) << p.Name;
    // Hovering moved the index to cRow3, so cRow1 here proves the row of the opening came back.
    EXPECT_EQ(combo->ItemIndex(), cRow1) << p.Name;
    EXPECT_EQ(log, Log{}) << p.Name;
    EXPECT_EQ(combo->Focused(), p.FocusStays) << p.Name;
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << p.Name;
  }
}

TEST_F(AdvancedComboBoxTest, ThePopUpOpensBelowRightAlignedOrAboveWithoutRoom) {
  // A zero height lets the pop-up's height come from DropDownCount and the row height.
  combo->SetListBoxHeight(0);
  struct TCase {
    int FormTop;
    int ListBoxWidth;
    bool Above;
  };
  // A zero ListBoxWidth means the combo's own width; a form at top 560 with height 450 leaves no
  // room below, so the pop-up opens above.
  for (const TCase& c : {TCase{50, 0, false}, TCase{50, 300, false}, TCase{560, 0, true}}) {
    form->SetBounds(100, c.FormTop, 600, 450);
    combo->SetListBoxWidth(c.ListBoxWidth);
    combo->SetFocus();
    Open();
    TRect r, face;
    GetWindowRect(List()->Handle(), &r);
    GetWindowRect(combo->Handle(), &face);
    EXPECT_EQ(r.Right, face.Right) << "right-aligned";
    EXPECT_EQ(r.Width(), c.ListBoxWidth ? c.ListBoxWidth : face.Width());
    // Three rows of 60 plus 4 pixels of frame: 184.
    EXPECT_EQ(r.Height(), 3 * 60 + 4) << "DropDownCount 3 with rows of 60 and the frame";
    if (c.Above) EXPECT_EQ(r.Bottom, face.Top) << "above: no room below in the work area";
    else EXPECT_EQ(r.Top, face.Bottom);
    Headless::KeyPress(VK_ESCAPE);
  }
  // Fewer rows than DropDownCount: only the rows there are.
  combo->Items()->Clear();
  combo->Items()->Add()->SetCaption("One");
  combo->SetFocus();
  Open();
  // One row: 60 + 4 = 64.
  EXPECT_EQ(List()->Height(), 60 + 4);
  Headless::KeyPress(VK_ESCAPE);
  // Without rows it never opens.
  combo->Items()->Clear();
  // Record is called again so handlers are installed for the now empty combo.
  Record();
  ClickAt(ComboPoint());
  EXPECT_FALSE(combo->IsPopupVisible());
  combo->DropDown();
  EXPECT_FALSE(combo->IsPopupVisible());
}

TEST_F(AdvancedComboBoxTest, ADragPastTheBottomScrollsTheListWithoutEvents) {
  // Time is advanced here only by the explicit AdvanceTime calls; automatic advance is turned back
  // on at the end.
  Headless::SetAutoAdvance(false);
  Record();
  const TPoint c = ComboPoint();
  Headless::MouseMove(c.X, c.Y);
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  ASSERT_NE(List()->VertScrollBar(), nullptr);
  Headless::MouseMove(RowPoint(cRow1).X, RowPoint(cRow1).Y);
  TRect popup;
  GetWindowRect(List()->Handle(), &popup);
  // A point 20 pixels below the pop-up, still held by the drag that entered the list.
  const TPoint below(RowPoint(cRow1).X, popup.Bottom + 20);
  Headless::MouseMove(below.X, below.Y);
  Headless::AdvanceTime(50);
  // After 50 ms the list has scrolled one row down, from cRow1 to cRow2.
  EXPECT_EQ(List()->ItemIndex(), cRow2);
  Headless::AdvanceTime(100);
  // After 100 ms more it has moved two further rows, cRow3 then cRow4, skipping the header, and
  // scrolled cRow4 into view.
  EXPECT_EQ(List()->ItemIndex(), cRow4) << "over the header";
  EXPECT_TRUE(List()->ItemVisible(cRow4));
  EXPECT_EQ(log, Log{"OnDropDown"}) << "moves inside the pop-up fire nothing";
  Headless::MouseUp(VK_LBUTTON, below.X, below.Y);
  EXPECT_FALSE(combo->IsPopupVisible());
  // Releasing below the pop-up cancels, so the committed row stays cRow1.
  EXPECT_EQ(combo->ItemIndex(), cRow1);
  Headless::AdvanceTime(200);
  // Another 200 ms changes nothing, so the scroll timer ended with the drag.
  EXPECT_EQ(combo->ItemIndex(), cRow1) << "the timer stopped";
  EXPECT_EQ(log, Log{"OnDropDown"});
  Headless::SetAutoAdvance(true);
}

TEST_F(AdvancedComboBoxTest, TheClosedFaceShowsTheSelectedRowInEachStyle) {
  for (int s = 0; s <= static_cast<int>(kvcbTransparentBottomLine); ++s) {
    combo->SetStyle(static_cast<TkvAdvancedComboStyle>(s));
    // Only the plain combo style has an opaque background.
    EXPECT_EQ(combo->TransparentBackground(), s != kvcbCombo) << s;
    auto face = [&](int Index) {
      combo->SetItemIndex(Index);
      Application->ProcessMessages();
      TSurface shot;
      EXPECT_TRUE(Headless::CaptureWindow(combo->Handle(), &shot, true));
      std::vector<uint32_t> area;
      // Only the item area is compared, so the frame and button do not hide a face that did not
      // change.
      const TRect r = combo->CBItem.R;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) area.push_back(shot.Row(y)[x]);
      return area;
    };
    EXPECT_NE(face(cRow1), face(cRow3)) << "style " << s;
    EXPECT_NE(face(cRow3), face(-1)) << "style " << s;
    // What is drawn is the selected row (the row of the opening while open).
    int shown = -2;
    // The hook records which row the face draws, checked against the index just set.
    combo->OnDrawItem = [&](TCanvas*, int Index, const TRect&) { shown = Index; };
    combo->SetItemIndex(cRow2);
    combo->RePaintControl();
    EXPECT_EQ(shown, cRow2) << s;
    combo->OnDrawItem = nullptr;
  }
  combo->SetStyle(kvcbCombo);
  EXPECT_FALSE(combo->TransparentBackground());
  // The item area: inside the frame, before the button; one more pixel in for the button looks.
  combo->RePaintControl();
  EXPECT_EQ(combo->CBItem.R.Left, 2);
  // The item area ends one pixel before the button; the button is one pixel wider than a vertical
  // scroll bar.
  EXPECT_EQ(combo->CBItem.R.Right, combo->Button.R.Left - 1);
  EXPECT_EQ(combo->Button.R.Width(), GetSystemMetrics(SM_CXVSCROLL) + 1);
  combo->SetBiDiMode(bdRightToLeft);
  combo->RePaintControl();
  // Right-to-left puts the button on the left and the item area one pixel past its right edge.
  EXPECT_EQ(combo->CBItem.R.Left, combo->Button.R.Right + 1) << "the button on the left";
}

TEST_F(AdvancedComboBoxTest, AComboFreedWhileOpenLeavesNoPopUpHookOrCapture) {
  for (bool dragging : {false, true}) {
    auto* c = New<TkvAdvancedComboBox>(form);
    c->SetParent(form);
    MakePageCombo(c, *pictures);
    c->SetBounds(300, 20, 200, 40);
    Application->ProcessMessages();
    Headless::AdvanceTime(1000);
    const TPoint p = At(c, 100, 20);
    Headless::MouseMove(p.X, p.Y);
    Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
    // Without the drag the button is released, so only the dragging case holds the capture when
    // the combo is freed.
    if (!dragging) Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
    ASSERT_TRUE(c->IsPopupVisible());
    HWND popup = c->ListBox()->Handle();
    EXPECT_EQ(GetCapture() != nullptr, dragging);
    Free(c);
    Application->ProcessMessages();
    // Freeing the combo must destroy its pop-up window and release the capture.
    EXPECT_FALSE(IsWindow(popup)) << dragging;
    EXPECT_EQ(GetCapture(), nullptr) << dragging;
    if (dragging) Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
    // The window moving afterwards reaches no dead combo.
    form->SetBounds(form->Left() + 1, form->Top(), form->Width(), form->Height());
    Application->ProcessMessages();
  }
  // A combo freed in its own OnCloseUp and OnDropDown.
  combo->OnCloseUp = [&](TObject*) { Free(combo); combo = nullptr; };
  Open();
  ClickAt(RowPoint(cRow2));
  EXPECT_EQ(combo, nullptr);
  auto* again = New<TkvAdvancedComboBox>(form);
  again->SetParent(form);
  MakePageCombo(again, *pictures);
  // Freed as it opens: the click must not go on to use the combo.
  again->OnDropDown = [&](TObject*) { Free(again); again = nullptr; };
  Application->ProcessMessages();
  ClickAt(At(again, 100, 30));
  EXPECT_EQ(again, nullptr);
}

TEST_F(AdvancedComboBoxTest, DescriptionsReadAndWriteBackIdentically) {
  // Names let the written text refer to the button, image lists and wallpapers by name.
  combo->SetName("Combo");
  button->SetName("Button");
  pictures->ImageList2->SetName("ImageList2");
  pictures->ImageList3->SetName("ImageList3");
  pictures->Wallpapers->SetName("Wallpapers");
  form->SetName("Holder");
  combo->SetStyle(kvcbToolButtonTransparent);
  combo->SetListBoxShowLines(true);
  combo->SetShowItemDetail(true);
  combo->TitleFont()->SetSize(10);
  // The stored text must contain each listed property value, and reading it back and writing again
  // must give identical text.
  const String written = WriteComponentToText(form);
  for (const char* part : {"Style = kvcbToolButtonTransparent", "ItemIndex = 1", "DropDownCount = 3",
                           "ListBoxHeight = 200", "ListBoxItemHeight = 60", "ListBoxWallpapers = Wallpapers",
                           "ListBoxLineColor = clBtnShadow", "ListBoxShowLines = True", "Images = ImageList3"})
    EXPECT_NE(written.find(part), String::npos) << part;
  // The combo's own pop-up list is not written.
  EXPECT_EQ(written.find("TkvAdvancedPopupListBox"), String::npos) << "the combo's own list is not stored";
  auto* copy = New<TForm>(nullptr);
  ReadComponentFromText(copy, written);
  auto* read = static_cast<TkvAdvancedComboBox*>(copy->FindComponent("Combo"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ItemIndex(), cRow1);
  EXPECT_EQ(read->Items()->Count(), cCount);
  EXPECT_EQ(WriteComponentToText(copy), written);
  Free(copy);
  ExpectStoredIndexesRead<TkvAdvancedComboBox>("TkvAdvancedComboBox");
  ExpectDefaultsMatchRegistry<TkvAdvancedComboBox>();
  auto* fresh = New<TkvAdvancedComboBox>(nullptr);
  // A new combo is 120x41, follows the mouse in its list and has the selection glow off.
  EXPECT_EQ(fresh->Width(), 120);
  EXPECT_EQ(fresh->Height(), 41);
  EXPECT_TRUE(fresh->ListBox()->MouseMoveChangeIndex());
  EXPECT_FALSE(fresh->SelectionGlow()->Enabled());
  Free(fresh);
}

// The page's combo closed in each of the seven looks and open, in the six looks:
// build/sheets/advancedcombobox.png.
TEST_F(AdvancedComboBoxTest, ThePagesComboInTheSixLooks) {
  form->SetBounds(0, 0, 480, 520);
  form->SetColor(clBtnFace);
  combo->SetBounds(250, 8, 215, 64);
  std::vector<TkvAdvancedComboBox*> closed;
  for (int s = 0; s <= static_cast<int>(kvcbTransparentBottomLine); ++s) {
    auto* c = New<TkvAdvancedComboBox>(form);
    c->SetParent(form);
    MakePageCombo(c, *pictures);
    // The closed combos are stacked 72 pixels apart: 64 high with an 8-pixel gap.
    c->SetBounds(8, 8 + s * 72, 215, 64);
    c->SetStyle(static_cast<TkvAdvancedComboStyle>(s));
    closed.push_back(c);
  }
  const int W = 480, H = 520;
  // The sheet is a 3x2 grid of form-sized shots, one per look.
  TBitmap sheet(3 * W, 2 * H);
  for (size_t l = 0; l < Looks().size(); ++l) {
    ApplyLook(Looks()[l]);
    Application->ProcessMessages();
    combo->SetFocus();
    Open();
    Headless::MouseMove(RowPoint(cRow2).X, RowPoint(cRow2).Y);
    Application->ProcessMessages();
    TSurface screen;
    ASSERT_TRUE(Headless::CaptureScreen(&screen));
    const TPoint origin = form->ClientToScreen(TPoint(0, 0));
    // Look l goes to column l % 3 and row l / 3; look 4, for example, lands at offset (480, 520).
    const int col = static_cast<int>(l % 3), row = static_cast<int>(l / 3);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) sheet.ScanLine(row * H + y)[col * W + x] = screen.Row(origin.Y + y)[origin.X + x] | 0xFF000000u;
    Headless::KeyPress(VK_ESCAPE);
  }
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/advancedcombobox.png");
}
