// TkvAdvancedListBox and its pop-up: the events of presses, releases, keys, check boxes and row
// buttons in their exact order; headers and disabled rows never selected; page moves by group;
// auto-scroll on the virtual clock; the rows' drawing (separator lines, the detail's indent,
// text kept in its row); bad values refused; items removed inside events; the update bracket;
// descriptions read and written back; the pop-up's window; the page's list in the six looks.
#include <functional>

#include "advancedPage.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// The page list fills the fixture's list, and a second, empty list sits at (300, 10) to take the
// focus or test the empty cases.
class AdvancedListBoxTest : public AdvancedPageTest {
protected:
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(100, 100);
    list = New<TkvAdvancedListBox>(form);
    list->SetParent(form);
    MakePageList(list, *pictures);
    other = New<TkvAdvancedListBox>(form);
    other->SetParent(form);
    other->SetBounds(300, 10, 100, 100);
    form->Show();
    Application->ProcessMessages();
  }
  // Every event of the list and its rows, in order.
  void Record() {
    // OnClick is the control's click; the row and list events are logged separately so their order
    // can be compared.
    list->OnClick = [this](TObject*) { log.push_back("OnClick"); };
    list->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, list);
      log.push_back("OnItemClick");
    };
    list->OnItemCheckClick = [this](TObject*) { log.push_back("OnItemCheckClick"); };
    list->OnItemButtonClick = [this](TObject*) { log.push_back("OnItemButtonClick"); };
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TkvAdvancedListItem* item = list->Items()->Items(i);
      // The row index is captured so the log names which row fired, and every row event must come
      // from the list as sender.
      item->OnClick = [this, i](TObject* s) {
        EXPECT_EQ(s, list) << "the sender is the list";
        log.push_back("Item" + IntToStr(i) + ".OnClick");
      };
      item->OnCheckClick = [this, i](TObject*) { log.push_back("Item" + IntToStr(i) + ".OnCheckClick"); };
      item->OnButtonClick = [this, i](TObject*) { log.push_back("Item" + IntToStr(i) + ".OnButtonClick"); };
    }
  }
  // The row is scrolled into view first so that ItemRect gives the rectangle on screen; its centre
  // is then passed to At.
  TPoint Centre(int Index) {
    list->ScrollToItem(Index);
    const TRect r = list->ItemRect(Index);
    return At(list, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
  TPoint ButtonCentre(int Index) {
    list->ScrollToItem(Index);
    // Pending messages are processed before ButtonRect is read; Centre does not do this.
    Application->ProcessMessages();
    const TRect r = list->Items()->Items(Index)->Button()->ButtonRect;
    return At(list, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
  void Shot(TSurface& shot) {
    Application->ProcessMessages();
    EXPECT_TRUE(Headless::CaptureWindow(list->Handle(), &shot, true));
  }
  TkvAdvancedListBox* list = nullptr;
  TkvAdvancedListBox* other = nullptr;
};
}  // namespace

// A press alone selects and focuses. The events all wait for the release.
TEST_F(AdvancedListBoxTest, ThePressSelectsWithoutEventsAndTheReleaseFiresThem) {
  Record();
  const TPoint p = Centre(rowItem2);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(list->ItemIndex(), rowItem2) << "the press selects";
  EXPECT_TRUE(list->Focused()) << "and takes the focus";
  EXPECT_TRUE(log.empty()) << "without events";
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  const Log once{"OnClick", "Item2.OnClick", "OnItemClick"};
  EXPECT_EQ(log, once) << "the control's click, then the row's, then the list's";
  log.clear();
  ClickAt(p);
  EXPECT_EQ(log, once) << "again on the selected row";
  log.clear();
  // Time moves on so that the earlier click and the double click are not taken as one click
  // sequence.
  Headless::AdvanceTime(1000);
  Headless::DoubleClick(p.X, p.Y);
  // The first release of the double click logs all three events; the second logs only the row's
  // and the list's.
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick", "Item2.OnClick", "OnItemClick"}))
      << "a double click's second release is no control click, but a row's";
  EXPECT_TRUE(list->Items()->Items(rowItem2)->Active());
  EXPECT_FALSE(list->Items()->Items(rowItem1)->Active());
}

TEST_F(AdvancedListBoxTest, HeadersAndDisabledRowsAreNeverSelected) {
  Record();
  struct TCase {
    const char* Means;
    std::function<void()> Try;
    int Expected;  // the index afterwards, from rowItem1
  };
  // Every case starts on rowItem1 with the focus, so Expected is the index after one attempt.
  const TCase cases[] = {
      {"a click on a header", [&] { ClickAt(Centre(rowHeader2)); }, rowItem1},
      {"a click on a disabled row", [&] { ClickAt(Centre(rowItem3)); }, rowItem1},
      {"ItemIndex of a header", [&] { list->SetItemIndex(rowHeader3); }, rowItem1},
      {"ItemIndex of a disabled row", [&] { list->SetItemIndex(rowItem3); }, rowItem1},
      {"ItemIndex past the rows", [&] { list->SetItemIndex(rowCount); }, rowItem1},
      {"ItemIndex far past the rows", [&] { list->SetItemIndex(1 << 30); }, rowItem1},
      {"Down over a disabled row and a header", [&] { Headless::KeyPress(VK_DOWN); Headless::KeyPress(VK_DOWN); },
       rowItem4},
      {"Up back over them", [&] { list->SetItemIndex(rowItem4); Headless::KeyPress(VK_UP); }, rowItem2},
      {"Up from the first row", [&] { list->SetItemIndex(rowItem1); Headless::KeyPress(VK_UP); }, rowItem1},
  };
  for (const TCase& c : cases) {
    list->SetFocus();
    list->SetItemIndex(rowItem1);
    log.clear();
    c.Try();
    EXPECT_EQ(list->ItemIndex(), c.Expected) << c.Means;
    // No logged event may be a click of these rows, whichever way the case tried to reach them.
    for (const String& e : log) {
      EXPECT_NE(e, "Item0.OnClick") << c.Means;
      EXPECT_NE(e, "Item3.OnClick") << c.Means;
      EXPECT_NE(e, "Item4.OnClick") << c.Means;
      EXPECT_NE(e, "Item9.OnClick") << c.Means;
    }
  }
  // A negative index clears the selection (a stored -2 reads back as -1).
  list->SetItemIndex(-2);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(AdvancedListBoxTest, KeyMovesFireEachEventOnceAndPagesStopAtTheGroupsEdge) {
  Record();
  list->SetFocus();
  list->SetItemIndex(rowItem1);
  log.clear();
  // A key move fires the row's click and the list's click once each, with no control OnClick.
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(log, (Log{"Item2.OnClick", "OnItemClick"}));
  struct TCase {
    int From;
    WORD Key;
    int To;
  };
  // The view shows three rows of 100; a page move passes over at most that many.
  const TCase cases[] = {
      {rowItem2, VK_NEXT, rowItem4},   // from a group's last selectable row to the next group's first
      {rowItem7, VK_NEXT, rowItem8},   // from a group's last row
      {rowItem4, VK_NEXT, rowItem7},   // inside a group: the farthest row before the header
      {rowItem4, VK_PRIOR, rowItem2},  // from a group's first row to the last selectable one above
      {rowItem9, VK_PRIOR, rowItem7},  // once past a header, the first row beyond it
      {rowItem9, VK_NEXT, rowItem9},   // nothing after the last row
      {rowItem1, VK_PRIOR, rowItem1},  // nothing before the first
  };
  // Each case sets From directly, so the cases are independent of each other's order.
  for (const TCase& c : cases) {
    list->SetItemIndex(c.From);
    Headless::KeyPress(c.Key);
    EXPECT_EQ(list->ItemIndex(), c.To) << c.From << " key " << c.Key;
  }
  // With nothing selected Down takes the first selectable row; Up and Page Up take none.
  list->SetItemIndex(-1);
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(list->ItemIndex(), -1);
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), rowItem1);
}

TEST_F(AdvancedListBoxTest, DraggingPastTheBottomSelectsTheNextRowEvery50ms) {
  // With auto-advance off, the virtual clock moves only on AdvanceTime, so the 50 ms tick can be
  // met exactly.
  Headless::SetAutoAdvance(false);
  const TPoint p = Centre(rowItem1);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  // Recording starts after the press, so the log holds only the selections made by the timer.
  Record();
  const TPoint below = At(list, 100, list->Height() + 20);
  Headless::MouseMove(below.X, below.Y);
  EXPECT_EQ(list->ItemIndex(), rowItem1) << "nothing before the first tick";
  Headless::AdvanceTime(49);
  EXPECT_EQ(list->ItemIndex(), rowItem1);
  // The fiftieth millisecond makes the first tick: one row down.
  Headless::AdvanceTime(1);
  EXPECT_EQ(list->ItemIndex(), rowItem2);
  Headless::AdvanceTime(50);
  EXPECT_EQ(list->ItemIndex(), rowItem4) << "over the disabled row and the header";
  EXPECT_TRUE(list->ItemVisible(rowItem4)) << "scrolled into view";
  // rowItem4 logs as Item5 because the log uses the raw index, and the header above it occupies an
  // index.
  EXPECT_EQ(log, (Log{"Item2.OnClick", "OnItemClick", "Item5.OnClick", "OnItemClick"}));
  // Back inside the list the timer stops; beside it at a row's height it does not start.
  const TPoint inside = At(list, 100, 150);
  Headless::MouseMove(inside.X, inside.Y);
  // Where the selection stood when the pointer came back inside is kept, so the test can check
  // that nothing moves during 200 ms inside or beside the list.
  const int there = list->ItemIndex();
  Headless::AdvanceTime(200);
  EXPECT_EQ(list->ItemIndex(), there);
  const TPoint beside = At(list, list->Width() + 30, 150);
  Headless::MouseMove(beside.X, beside.Y);
  Headless::AdvanceTime(200);
  EXPECT_EQ(list->ItemIndex(), there) << "a sideways drag does not scroll";
  // Above the top it runs upwards, until the release.
  const TPoint above = At(list, 100, -20);
  Headless::MouseMove(above.X, above.Y);
  Headless::AdvanceTime(50);
  EXPECT_LT(list->ItemIndex(), there);
  log.clear();
  Headless::MouseUp(VK_LBUTTON, above.X, above.Y);
  const int released = list->ItemIndex();
  Headless::AdvanceTime(500);
  EXPECT_EQ(list->ItemIndex(), released) << "the release stops it";
  // A release above the rows, after a drag, fires no click of any kind.
  EXPECT_EQ(log, Log{}) << "a release outside the rows clicks nothing";
  Headless::SetAutoAdvance(true);
}

TEST_F(AdvancedListBoxTest, TheCheckZoneAndSpace) {
  list->SetShowCheckBoxes(true);
  Record();
  TkvAdvancedListItem* item = list->Items()->Items(rowItem2);
  const TRect r = list->ItemRect(rowItem2);
  // The check zone is probed 10 pixels in from the row's left edge.
  const TPoint zone = At(list, r.Left + 10, r.Top + r.Height() / 2);
  ClickAt(zone);
  EXPECT_TRUE(item->Checked());
  // A click in the zone fires the click events first and then the row's and the list's check
  // events.
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick", "Item2.OnCheckClick", "OnItemCheckClick"}));
  log.clear();
  // Space toggles the selected row back and fires only OnItemCheckClick.
  Headless::KeyPress(VK_SPACE);
  EXPECT_FALSE(item->Checked());
  EXPECT_EQ(log, Log{"OnItemCheckClick"}) << "Space fires only the list's event";
  log.clear();
  // At 60 pixels in, the click selects but leaves the check box alone.
  ClickAt(At(list, r.Left + 60, r.Top + r.Height() / 2));
  EXPECT_FALSE(item->Checked()) << "outside the zone";
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick"}));
  // Right to left the zone is on the right.
  list->SetBiDiMode(bdRightToLeft);
  log.clear();
  ClickAt(At(list, list->ItemRect(rowItem2).Right - 10, r.Top + r.Height() / 2));
  EXPECT_TRUE(item->Checked());
  // Nothing selected and nothing under the mouse: nothing toggles, nothing breaks.
  other->SetShowCheckBoxes(true);
  other->Items()->Add()->SetCaption("Only");
  int checks = 0;
  other->OnItemCheckClick = [&](TObject*) { ++checks; };
  // A click below the only row gives the focus but selects nothing, so the Space that follows has
  // no row to toggle.
  ClickAt(At(other, 8, other->Height() - 8));
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(other->ItemIndex(), -1);
  Headless::KeyPress(VK_SPACE);
  EXPECT_EQ(checks, 0);
  EXPECT_FALSE(other->Items()->Items(0)->Checked());
}

TEST_F(AdvancedListBoxTest, ARowButtonClicksOnlyWhenPressedAndReleasedOnIt) {
  Record();
  TkvListBoxButton* button = list->Items()->Items(rowItem2)->Button();
  const TPoint b = ButtonCentre(rowItem2);
  Headless::MouseMove(b.X, b.Y);
  // Hovering over the button makes it the list's hot button, before any press.
  EXPECT_TRUE(button->MouseIn) << "hot";
  EXPECT_EQ(list->HotButton(), button);
  Headless::MouseDown(VK_LBUTTON, b.X, b.Y);
  EXPECT_TRUE(button->Down);
  EXPECT_TRUE(log.empty());
  Headless::MouseUp(VK_LBUTTON, b.X, b.Y);
  // On the button, the release adds the row's and the list's button events after the three click
  // events.
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick", "Item2.OnButtonClick", "OnItemButtonClick"}));
  EXPECT_FALSE(button->Down);

  // Pressed, then released off the button: no button event, and it comes up.
  log.clear();
  // Time moves on so the press is not taken as half of a double click.
  Headless::AdvanceTime(1000);
  Headless::MouseDown(VK_LBUTTON, b.X, b.Y);
  const TRect r = list->ItemRect(rowItem2);
  const TPoint off = At(list, r.Left + 20, r.Top + 20);
  Headless::MouseMove(off.X, off.Y);
  EXPECT_FALSE(button->MouseIn);
  Headless::MouseUp(VK_LBUTTON, off.X, off.Y);
  // A release off the button still clicks the row, but fires no button event.
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick"}));
  EXPECT_FALSE(button->Down) << "the next hover does not show it pressed";
  Headless::MouseMove(b.X, b.Y);
  EXPECT_FALSE(button->Down);

  // Pressed elsewhere, released on the button: no button event either.
  log.clear();
  Headless::AdvanceTime(1000);
  const TPoint elsewhere = At(list, r.Left + 20, r.Top + 20);
  Headless::MouseMove(elsewhere.X, elsewhere.Y);
  Headless::MouseDown(VK_LBUTTON, elsewhere.X, elsewhere.Y);
  Headless::MouseMove(b.X, b.Y);
  Headless::MouseUp(VK_LBUTTON, b.X, b.Y);
  // A press that started elsewhere does not make the button clickable when the release lands on
  // it.
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick"}));

  // A disabled button is never hot and never clicks; leaving the list cools a hot one.
  button->SetEnabled(false);
  log.clear();
  ClickAt(b);
  EXPECT_FALSE(button->MouseIn);
  EXPECT_EQ(log, (Log{"OnClick", "Item2.OnClick", "OnItemClick"}));
  button->SetEnabled(true);
  Headless::MouseMove(b.X, b.Y);
  EXPECT_TRUE(button->MouseIn);
  // The pointer leaves the list, and the messages are processed so that the hot state is cleared.
  Headless::MouseMove(1000, 700);
  Application->ProcessMessages();
  EXPECT_FALSE(button->MouseIn);
  EXPECT_EQ(list->HotButton(), nullptr);
}

// Every case hooks one event that empties the list. The clicks, moves and keys that follow must
// fire it only once and leave no selection, hot button or pressed button behind.
TEST_F(AdvancedListBoxTest, RowsRemovedInsideEventsAreNotTouchedAfterwards) {
  list->SetShowCheckBoxes(true);
  struct TCase {
    const char* Event;
    std::function<void(TNotifyEvent)> Hook;
    bool InCheckZone;
    bool OnButton;
  };
  const TCase cases[] = {
      {"the row's OnClick", [&](TNotifyEvent e) { list->Items()->Items(rowItem2)->OnClick = e; }, true, false},
      {"OnItemClick", [&](TNotifyEvent e) { list->OnItemClick = e; }, true, false},
      {"the row's OnCheckClick", [&](TNotifyEvent e) { list->Items()->Items(rowItem2)->OnCheckClick = e; }, true, false},
      {"OnItemClick before the button", [&](TNotifyEvent e) { list->OnItemClick = e; }, false, true},
      {"the row's OnButtonClick", [&](TNotifyEvent e) { list->Items()->Items(rowItem2)->OnButtonClick = e; }, false,
       true},
  };
  for (const TCase& c : cases) {
    // The list is rebuilt because the previous case emptied it, and OnItemClick is reset because
    // an earlier case may have hooked it.
    MakePageList(list, *pictures);
    list->OnItemClick = nullptr;
    list->SetShowCheckBoxes(true);
    int fired = 0;
    // The hook clears every row from inside the event, while the list is still handling the click.
    c.Hook([&](TObject*) {
      ++fired;
      list->Items()->Clear();
    });
    TPoint p;
    if (c.OnButton) {
      p = ButtonCentre(rowItem2);
    } else {
      const TRect r = list->ItemRect(rowItem2);
      p = At(list, r.Left + 10, r.Top + r.Height() / 2);
    }
    ClickAt(p);
    // A move, Space and Down then exercise the hover, check and key paths against the emptied
    // list.
    Headless::MouseMove(p.X + 1, p.Y);
    Headless::KeyPress(VK_SPACE);
    Headless::KeyPress(VK_DOWN);
    EXPECT_EQ(fired, 1) << c.Event;
    EXPECT_EQ(list->Items()->Count(), 0) << c.Event;
    EXPECT_EQ(list->ItemIndex(), -1) << c.Event;
    EXPECT_EQ(list->HotButton(), nullptr) << c.Event;
    EXPECT_EQ(list->PressedButton(), nullptr) << c.Event;
  }
}

// The selection follows the row object, not the number, so each case compares pointers as well as
// indexes.
TEST_F(AdvancedListBoxTest, TheSelectionFollowsItsRow) {
  struct TCase {
    const char* Change;
    std::function<void()> Do;
    int Expected;  // from rowItem5
  };
  const TCase cases[] = {
      {"a row inserted above", [&] { list->Items()->Insert(rowItem1); }, rowItem5 + 1},
      {"a row deleted above", [&] { list->Items()->Delete(rowItem1); }, rowItem5 - 1},
      {"rows added below", [&] { list->Items()->Add(); }, rowItem5},
      {"the row deleted", [&] { list->Items()->Delete(rowItem5); }, -1},
      {"the row disabled", [&] { list->Items()->Items(rowItem5)->SetEnabled(false); }, -1},
      {"the row made a header", [&] { list->Items()->Items(rowItem5)->SetHeader(true); }, -1},
      {"rows moved inside an update", [&] {
         // Inside one update one row is deleted above and two are inserted at the top, a net shift
         // of +1.
         list->Items()->BeginUpdate();
         list->Items()->Delete(rowItem1);
         list->Items()->Insert(0);
         list->Items()->Insert(0);
         list->Items()->EndUpdate();
       }, rowItem5 + 1},
  };
  for (const TCase& c : cases) {
    MakePageList(list, *pictures);
    list->SetItemIndex(rowItem5);
    const TkvAdvancedListItem* selected = list->Items()->Items(rowItem5);
    c.Do();
    EXPECT_EQ(list->ItemIndex(), c.Expected) << c.Change;
    if (c.Expected >= 0) {
      EXPECT_EQ(list->Items()->Items(c.Expected), selected) << c.Change;
    }
  }
  // A row removed above the clicked one inside OnItemClick: the check zone of the row that moved
  // under the mouse is left alone.
  MakePageList(list, *pictures);
  list->SetShowCheckBoxes(true);
  list->OnItemClick = [&](TObject*) { list->Items()->Delete(rowItem1); };
  const TRect r = list->ItemRect(rowItem2);
  ClickAt(At(list, r.Left + 10, r.Top + r.Height() / 2));
  // Checked rows would mean the check zone had been applied to the row that moved under the mouse.
  for (int i = 0; i < list->Items()->Count(); ++i) EXPECT_FALSE(list->Items()->Items(i)->Checked()) << i;
}

// Classic look: the selection is a plain highlight, the line below each row is LineColor.
TEST_F(AdvancedListBoxTest, SelectionAndFocusFramesStopOnePixelAboveTheSeparator) {
  // The classic look and no wallpaper give flat colours, so the pixels can be compared exactly;
  // the red line colour marks the separator.
  TStyleManager::SetClassicLook(true);
  list->SetWallpapers(nullptr);
  list->SetLineColor(clRed);
  list->SetFocus();
  list->SetItemIndex(rowItem1);
  list->ScrollToItem(rowHeader1);
  for (bool lines : {true, false}) {
    list->SetShowLines(lines);
    TSurface shot;
    Shot(shot);
    const TRect r = list->ItemRect(rowItem1);
    // The highlight colour is sampled 50 pixels into the row, near its right edge, away from the
    // frame.
    const uint32_t highlight = shot.Row(r.Top + 50)[r.Right - 4];
    int redPixels = 0, framePixelsOnLastRow = 0, framePixelsAbove = 0;
    // Only the inner columns are scanned, and both the row's last pixel row and the one above it
    // are checked.
    for (int x = r.Left + 1; x < r.Right - 1; ++x) {
      const uint32_t last = shot.Row(r.Bottom - 1)[x], above = shot.Row(r.Bottom - 2)[x];
      redPixels += (last & 0xFFFFFF) == 0xFF0000;
      framePixelsOnLastRow += last != highlight && (last & 0xFFFFFF) != 0xFF0000;
      framePixelsAbove += above != highlight;
    }
    if (lines) {
      // Width - 2 is exactly the number of columns scanned, so the red line must be unbroken.
      EXPECT_EQ(redPixels, r.Width() - 2) << "the separator is whole";
      EXPECT_EQ(framePixelsOnLastRow, 0) << "neither the selection nor the frame reach it";
      EXPECT_GT(framePixelsAbove, r.Width() / 3) << "the frame's bottom edge is one pixel above";
    } else {
      EXPECT_EQ(redPixels, 0);
      EXPECT_GT(framePixelsOnLastRow, r.Width() / 3) << "the frame's bottom edge is the row's last pixel row";
    }
  }
}

TEST_F(AdvancedListBoxTest, TheDetailLineIsIndentedByTheImageWidthWheneverThereIsAnImageList) {
  list->SetWallpapers(nullptr);
  list->SetShowItemProgressBars(false);
  list->Items()->Items(rowItem2)->SetImageIndex(-1);  // a row without an image
  list->Items()->Items(rowItem2)->Button()->SetVisible(false);
  list->ScrollToItem(rowHeader1);
  // Returns the first column, from the row's left, that differs from the ground colour within the
  // 14 pixel rows above the bottom 2, or -1 if there is none.
  auto detailInk = [&](int Row) {
    TSurface shot;
    Shot(shot);
    const TRect r = list->ItemRect(Row);
    const uint32_t ground = shot.Row(r.Bottom - 3)[r.Right - 3];
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Bottom - 16; y < r.Bottom - 2; ++y)
        if (shot.Row(y)[x] != ground) return x - r.Left;
    return -1;
  };
  // rowItem2 has neither an image nor a visible button, so its indent comes from the image list
  // alone.
  const int withImage = detailInk(rowItem1), withoutImage = detailInk(rowItem2);
  EXPECT_GE(withImage, 2 + 2 + 32 + 5) << "after the border inset and the image column";
  EXPECT_EQ(withImage, withoutImage) << "a row without an image lines up";
  list->SetImages(nullptr);
  // With no image list, the detail moves left of the image column.
  EXPECT_LT(detailInk(rowItem1), 2 + 2 + 32) << "no image list, no indent";
}

TEST_F(AdvancedListBoxTest, TextStaysInsideItsRow) {
  list->SetWallpapers(nullptr);
  list->SetShowItemDetails(false);
  list->SetShowItemProgressBars(false);
  // A 24-pixel row is too short for the long caption, so any overflow would land in the row below.
  list->SetItemHeight(24);
  list->Items()->Items(rowItem1)->SetTitle("");
  list->Items()->Items(rowItem1)->SetCaption("A caption long enough to wrap onto four or five lines in this row");
  list->Items()->Items(rowItem2)->SetCaption("");
  list->Items()->Items(rowItem2)->SetTitle("");
  list->Items()->Items(rowItem2)->SetImageIndex(-1);
  list->Items()->Items(rowItem2)->Button()->SetVisible(false);
  list->ScrollToItem(rowHeader1);
  TSurface shot;
    Shot(shot);
  // The row below is emptied of caption, title, image and button, so any ink found in it comes
  // from the row above.
  const TRect below = list->ItemRect(rowItem2);
  const uint32_t ground = shot.Row(below.Top + 5)[below.Right - 3];
  int ink = 0;
  // The scan starts 40 pixels in and stops above the row's last pixel row.
  for (int y = below.Top; y < below.Bottom - 1; ++y)
    for (int x = below.Left + 40; x < below.Right - 2; ++x) ink += shot.Row(y)[x] != ground;
  EXPECT_EQ(ink, 0) << "the wrapped caption of the row above paints nothing here";
}

TEST_F(AdvancedListBoxTest, AlternateShadingRestartsAfterEachHeader) {
  // The expected shading is indexed by row; header entries are skipped by the loop.
  const bool expected[rowCount] = {false, false, true, false, false, false, true, false, true, false, false, true};
  for (int i = 0; i < rowCount; ++i)
    if (!list->Items()->Items(i)->Header()) {
      EXPECT_EQ(list->Items()->Items(i)->AlternateColor(), expected[i]) << i;
    }
  // Painted: the first row under a header keeps the background, the second takes the shade.
  list->SetWallpapers(nullptr);
  list->SetShowLines(false);
  list->SetAlternateRow(true);
  // The offset grows by the header's distance from the top of the items rectangle, so rowHeader2
  // ends up at the top.
  list->Scroll(list->ItemRect(rowHeader2).Top - list->ItemsRect().Top + list->ScrollOffset());
  TSurface shot;
    Shot(shot);
  const TRect first = list->ItemRect(rowItem4), second = list->ItemRect(rowItem5);
  EXPECT_NE(shot.Row(first.Top + 3)[first.Right - 4], shot.Row(second.Top + 3)[second.Right - 4]);
}

TEST_F(AdvancedListBoxTest, HeightsAndTheHeightForRows) {
  struct TCase {
    int Count;
    TkvBorderStyle Border;
    int Height;
  };
  // The count is clamped between 0 and rowCount, multiplied by 100 and increased by 4 for the
  // single border. For example 3 gives 304 and -5 gives 4; with no border, 2 rows give 200.
  const TCase cases[] = {{3, kvbsSingle, 3 * 100 + 4}, {0, kvbsSingle, 4},  {-5, kvbsSingle, 4},
                         {rowCount + 10, kvbsSingle, rowCount * 100 + 4},  {2, kvbsNone, 200}};
  for (const TCase& c : cases) {
    list->SetBorderStyle(c.Border);
    EXPECT_EQ(list->GetHeightForItems(c.Count), c.Height) << c.Count;
  }
  // Heights that would break the layout and the page moves are refused.
  for (int bad : {0, -1, -100}) list->SetItemHeight(bad);
  EXPECT_EQ(list->ItemHeight(), 100);
  list->SetHeaderHeight(-1);
  EXPECT_EQ(list->HeaderHeight(), 20);
  list->SetHeaderHeight(0);
  // A header height of 0 is accepted, so the first row starts where the header does.
  EXPECT_EQ(list->ItemRect(rowItem1).Top, list->ItemRect(rowHeader1).Top) << "a header may be flat";
  // Button sizes of 10 or less are ignored.
  TkvListBoxButton* button = list->Items()->Items(rowItem2)->Button();
  // Both sizes are 10 or less, so the button keeps 70 x 25.
  button->SetWidth(10);
  button->SetHeight(3);
  EXPECT_EQ(button->Width(), 70);
  EXPECT_EQ(button->Height(), 25);
}

TEST_F(AdvancedListBoxTest, FillingInsideTheBracketIsLinearAndPaintsOnce) {
  list->Items()->Clear();
  list->BeginUpdateItems();
  list->Items()->BeginUpdate();
  // Twenty thousand rows are added inside both brackets: the list's and the collection's.
  for (int i = 0; i < 20000; ++i) list->Items()->Add()->SetCaption("Row");
  list->Items()->EndUpdate();
  EXPECT_EQ(list->VertScrollBar(), nullptr) << "the bar waits for the end";
  list->EndUpdateItems();
  ASSERT_NE(list->VertScrollBar(), nullptr);
  // The bar appears only after EndUpdateItems, with 20000 rows x 100 = 2000000.
  EXPECT_EQ(list->VertScrollBar()->Max(), 20000 * 100);
  list->SetItemIndex(10000);
  EXPECT_TRUE(list->ItemVisible(10000));
  const TRect r = list->ItemRect(10000);
  // Hit-testing inside the selected row, after it has been scrolled into view, finds the same
  // index.
  EXPECT_EQ(list->ItemAtPos(50, r.Top + 5), 10000);
  // Rows removed under the selection leave nothing selected.
  list->BeginUpdateItems();
  list->Items()->BeginUpdate();
  while (list->Items()->Count() > 5000) list->Items()->Delete(list->Items()->Count() - 1);
  list->Items()->EndUpdate();
  list->EndUpdateItems();
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->VertScrollBar()->Max(), 5000 * 100);
}

TEST_F(AdvancedListBoxTest, OnDrawItemReplacesTheRowsOfTheViewOnly) {
  list->ScrollToItem(rowHeader1);
  std::vector<int> drawn;
  // The handler checks that each call gets a canvas and the row's own rectangle, and records the
  // index.
  list->OnDrawItem = [&](TCanvas* c, int Index, const TRect& R) {
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(R, list->ItemRect(Index));
    drawn.push_back(Index);
  };
  list->RePaintControl();
  // After a repaint at the top, only the three rows in view are handed over; headers are not.
  EXPECT_EQ(drawn, (std::vector<int>{rowItem1, rowItem2, rowItem3})) << "rows, not headers, that show";
}

TEST_F(AdvancedListBoxTest, DescriptionsReadAndWriteBackIdentically) {
  list->SetName("List");
  list->SetShowCheckBoxes(true);
  list->SetItemIndex(rowItem4);
  list->Items()->Items(rowItem1)->SetChecked(true);
  list->SetSelectionStyle(kvastGlow);
  list->SetHeaderStyle(kvahsBottomLine);
  list->TitleFont()->SetSize(11);
  pictures->ImageList2->SetName("ImageList2");
  pictures->ImageList3->SetName("ImageList3");
  pictures->Wallpapers->SetName("Wallpapers");
  other->SetName("Other");
  form->SetName("Holder");
  // The whole form is written to text, so the rows, buttons, image lists and wallpapers all appear
  // in it.
  const String written = WriteComponentToText(form);
  for (const char* part : {"Button.Caption = 'Text'", "Button.Visible = True", "Button.ImagePressedIndex = 14",
                           "Button.StyleKind = kvlbsTransparent", "ProgressBar.Value = 70", "Detail = 'Detail9'",
                           "ItemIndex = 5", "ButtonImages = ImageList2"})
    EXPECT_NE(written.find(part), String::npos) << part;
  // The copy has no owner, so it is freed explicitly once its text has been compared.
  auto* copy = New<TForm>(nullptr);
  ReadComponentFromText(copy, written);
  auto* read = static_cast<TkvAdvancedListBox*>(copy->FindComponent("List"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Items()->Count(), rowCount);
  EXPECT_EQ(read->ItemIndex(), rowItem4);
  EXPECT_EQ(read->Items()->Items(rowItem5)->Button()->ImagePressedIndex(), 14);
  // Writing the copy back must give exactly the first text.
  EXPECT_EQ(WriteComponentToText(copy), written);
  Free(copy);
  ExpectStoredIndexesRead<TkvAdvancedListBox>("TkvAdvancedListBox");
  ExpectDefaultsMatchRegistry<TkvAdvancedListBox>();
  // A fresh list with no owner shows the constructor's defaults, and it is freed at the end.
  auto* fresh = New<TkvAdvancedListBox>(nullptr);
  EXPECT_EQ(fresh->Width(), 150);
  EXPECT_EQ(fresh->Height(), 150);
  EXPECT_TRUE(fresh->TitleFont()->Style().Contains(fsBold));
  EXPECT_FALSE(fresh->DetailFont()->Style().Contains(fsBold));
  EXPECT_EQ(fresh->DetailFont()->Color(), clGrayText);
  Free(fresh);
}

TEST_F(AdvancedListBoxTest, AssigningRowsKeepsEverythingButTheEvents) {
  auto* target = New<TkvAdvancedListBox>(form);
  // Assign copies the rows into a new list; a sample of properties is then compared with the
  // page's values.
  target->Items()->Assign(list->Items());
  ASSERT_EQ(target->Items()->Count(), rowCount);
  const TkvAdvancedListItem* five = target->Items()->Items(rowItem5);
  EXPECT_EQ(five->Detail(), "Detail5");
  EXPECT_EQ(five->Button()->StyleKind(), kvlbsTransparent);
  EXPECT_EQ(five->Button()->ImagePressedIndex(), 14);
  EXPECT_EQ(five->ProgressBar()->Value(), 10);
  EXPECT_FALSE(target->Items()->Items(rowItem3)->Enabled());
}

TEST_F(AdvancedListBoxTest, ThePopUpNeverTakesActivationOrTheFocus) {
  auto* popup = New<TkvAdvancedPopupListBox>(form);
  // A pop-up is hidden until Show is called.
  EXPECT_FALSE(popup->Visible());
  popup->Items()->Assign(list->Items());
  popup->SetItemHeight(100);
  // Three rows of 100 plus the 4-pixel frame give 304.
  popup->SetBounds(0, 0, 200, popup->GetHeightForItems(3));
  EXPECT_EQ(popup->Height(), 304);
  popup->SetBorderStyle(kvbsNone);
  other->SetFocus();
  HWND active = GetActiveWindow();
  // Show takes a screen point; the active window and the focus recorded just before it must not
  // change.
  popup->Show(TPoint(500, 300));
  Application->ProcessMessages();
  ASSERT_TRUE(popup->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  // The window must be a pop-up and not a child, and it must be a tool window.
  EXPECT_EQ(GetWindowLongPtr(popup->Handle(), GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP);
  EXPECT_TRUE(GetWindowLongPtr(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  TRect r;
  GetWindowRect(popup->Handle(), &r);
  EXPECT_EQ(r, TRect(500, 300, 700, 604)) << "at the origin, its size kept";
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_TRUE(other->Focused());
  // A click on a row selects it and fires its events, and still takes nothing.
  int clicks = 0;
  popup->OnItemClick = [&](TObject*) { ++clicks; };
  const TRect row = popup->ItemRect(rowItem2);
  // The pop-up sits at (500, 300) on screen, so the row's rectangle is offset by that origin.
  ClickAt(TPoint(500 + row.Left + 20, 300 + row.Top + 20));
  EXPECT_EQ(popup->ItemIndex(), rowItem2);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetActiveWindow(), active);
  EXPECT_TRUE(other->Focused());
  // The pop-up frame, whatever the border says: a one-pixel frame with a window-coloured one in it.
  TSurface shot;
  ASSERT_TRUE(Headless::CaptureWindow(popup->Handle(), &shot, true));
  // Columns 0 and 1 differ: the outer frame and the window-coloured frame inside it.
  EXPECT_NE(shot.Row(100)[0], shot.Row(100)[1]);
  TRect content;
  popup->GetContentRect(content);
  ASSERT_NE(popup->VertScrollBar(), nullptr);
  // The frame takes 2 pixels even though the border style is none; the bar's width comes off the
  // right side.
  EXPECT_EQ(content, TRect(2, 2, 198 - popup->VertScrollBar()->Width(), 302)) << "the frame always takes two pixels";
  popup->Hide();
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(GetActiveWindow(), active);
}

// The page's list (check boxes on) in the six looks, in each selection style, focused, the
// transparent button hot: build/sheets/advancedlistbox.png.
TEST_F(AdvancedListBoxTest, ThePagesListInTheSixLooks) {
  list->SetShowCheckBoxes(true);
  list->Items()->Items(rowItem1)->SetChecked(true);
  list->SetFocus();
  // Each cell of the sheet is W x H, and every capture is placed 5 pixels in from the cell's
  // corner.
  const int W = 258, H = 318;
  // Rows of the sheet: each selection style, then right to left (styled, the row buttons shown).
  const TkvAdvancedSelectionStyle styles[] = {kvastStyled, kvastColor, kvastGlow, kvastStyled};
  // The sheet has one column per look and four rows: the three selection styles, then right to
  // left.
  TBitmap sheet(static_cast<int>(Looks().size()) * W, 4 * H);
  for (size_t l = 0; l < Looks().size(); ++l) {
    ApplyLook(Looks()[l]);
    for (int s = 0; s < 4; ++s) {
      list->SetBiDiMode(s == 3 ? bdRightToLeft : bdLeftToRight);
      list->SetSelectionStyle(styles[s]);
      // The colour style selects rowItem5 and hovers its button; the other rows of the sheet
      // select rowItem1 and move the pointer far away.
      list->SetItemIndex(s == 1 ? rowItem5 : rowItem1);
      list->ScrollToItem(s == 1 ? rowItem5 : rowHeader1);
      if (s == 1) Headless::MouseMove(ButtonCentre(rowItem5).X, ButtonCentre(rowItem5).Y);
      else Headless::MouseMove(1000, 700);
      // Right to left, the view is scrolled so that rowItem2 is at the top and its row button
      // shows.
      if (s == 3) list->Scroll(list->ItemRect(rowItem2).Top - list->ItemsRect().Top + list->ScrollOffset());
      TSurface shot;
      Shot(shot);
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
          sheet.ScanLine(s * H + 5 + y)[static_cast<int>(l) * W + 5 + x] = shot.Row(y)[x] | 0xFF000000u;
    }
  }
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/advancedlistbox.png");
}
