// TkvGridView and TkvGridViewComboBox: the layout table (widths at and around multiples of the
// cell width, headers closing a row, one-cell-wide grids, the bar narrowing the grid), cell sizes
// of 0 refused, row and cell moves at row ends and across headers, ItemIndex on a header, the
// mouse's selection and events, painting and hit-testing only the cells that show, the combo's
// opening, accepting and cancelling, descriptions, and the page's grid and combo in the six looks.
#include "gridPage.h"
#include "platform/streaming/formreader.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {

class GridViewTest : public AdvancedPageTest {
protected:
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(100, 50);
    grid = New<TkvGridView>(form);
    grid->SetParent(form);
    form->Show();
    Application->ProcessMessages();
  }
  void Record() {
    grid->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, grid);
      log.push_back("OnItemClick");
    };
    for (int i = 0; i < grid->Items()->Count(); ++i)
      grid->Items()->Items(i)->OnClick = [this, i](TObject*) { log.push_back("Cell" + IntToStr(i) + ".OnClick"); };
  }
  TPoint Centre(int Index) {
    const TRect r = grid->ItemRect(Index);
    return At(grid, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
  TkvGridView* grid = nullptr;
};

}  // namespace

// Cells flow left to right and wrap at the width; a header closes the row it is on and takes a
// band as wide as the view; the content is one row past the last line.
TEST_F(GridViewTest, TheLayoutTable) {
  struct Case {
    int Width;                                   // control width (content: 4 less)
    std::initializer_list<const char*> Captions;  // '#' marks a header
    int Cols;
    int Index;
    TRect Rect;
    int Range;  // the content's extent (the bar's range before paging)
  };
  const Case cases[] = {
      // 30-pixel cells: content widths 89, 90, 91, 119, 120.
      {93, {"a", "b", "c", "d"}, 2, 2, TRect(2, 32, 32, 62), 60},
      {94, {"a", "b", "c", "d"}, 3, 2, TRect(62, 2, 92, 32), 60},
      {95, {"a", "b", "c", "d"}, 3, 3, TRect(2, 32, 32, 62), 60},
      {123, {"a", "b", "c", "d"}, 3, 3, TRect(2, 32, 32, 62), 60},
      {124, {"a", "b", "c", "d"}, 4, 3, TRect(92, 2, 122, 32), 30},
      // One cell wide: narrower than a cell, or exactly one.
      {20, {"a", "b", "c"}, 1, 2, TRect(2, 62, 32, 92), 90},
      {34, {"a", "b", "c"}, 1, 1, TRect(2, 32, 32, 62), 90},
      // A header closes the row of cell 3 and spans the view.
      {94, {"a", "b", "c", "d", "#h", "e"}, 3, 4, TRect(2, 62, 92, 82), 110},
      {94, {"a", "b", "c", "d", "#h", "e"}, 3, 5, TRect(2, 82, 32, 112), 110},
      // Two headers in a row leave an empty row between them; a first header starts at the top.
      {94, {"#a", "#b", "c"}, 3, 1, TRect(2, 52, 92, 72), 100},
      {94, {"#a", "#b", "c"}, 3, 2, TRect(2, 72, 32, 102), 100},
      // A header as the last item adds an empty row.
      {94, {"a", "#h"}, 3, 1, TRect(2, 32, 92, 52), 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    grid->SetBounds(0, 0, c.Width, 400);
    FillCells(grid->Items(), c.Captions);
    EXPECT_EQ(grid->ColCount(), c.Cols);
    EXPECT_EQ(grid->ItemRect(c.Index), c.Rect) << c.Index;
    int mn, mx, page, pos;
    grid->SetBounds(0, 0, c.Width, 4 + c.Range - 1);
    grid->GetScrollInfo(mn, mx, page, pos);
    // One pixel short of the content: a bar (which may narrow the grid and lengthen it).
    EXPECT_GE(mx, c.Range);
    EXPECT_NE(grid->VertScrollBar(), nullptr);
    grid->SetBounds(0, 0, c.Width, 4 + c.Range);
    grid->GetScrollInfo(mn, mx, page, pos);
    EXPECT_EQ(mx, 0) << "the content fits";
  }
}

// A 235-pixel grid of 75-pixel cells has 231 pixels of content and 3 columns; once the bar shows
// the narrower content has 2, the content grows, and the range follows it to the last row.
TEST_F(GridViewTest, TheBarNarrowsTheGridAndTheRangeIsAskedAgain) {
  grid->SetBounds(6, 8, 235, 225);
  grid->SetItemWidth(75);
  grid->SetItemHeight(75);
  grid->BeginUpdateItems();
  for (int i = 0; i < 10; ++i) grid->Items()->Add()->SetCaption("Cell" + IntToStr(i));
  grid->EndUpdateItems();
  ASSERT_NE(grid->VertScrollBar(), nullptr);
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  ASSERT_LT(231 - bar, 225) << "the bar takes the third column";
  EXPECT_EQ(grid->ColCount(), 2);
  int mn, mx, page, pos;
  grid->GetScrollInfo(mn, mx, page, pos);
  EXPECT_EQ(mx, 5 * 75);
  EXPECT_EQ(grid->VertScrollBar()->Max(), 5 * 75);
  grid->Scroll(100000);
  EXPECT_EQ(grid->ItemRect(9).Bottom, 225 - 2) << "the last row can be scrolled into view";
  grid->SetItemIndex(0);
  EXPECT_EQ(grid->ScrollOffset(), 0);
  grid->SetItemIndex(9);
  EXPECT_EQ(grid->ItemRect(9).Bottom, 223);
  // Six cells: in two columns they would need the bar, in three they fit without it, so it goes.
  for (int i = 9; i >= 6; --i) grid->Items()->Delete(i);
  EXPECT_EQ(grid->VertScrollBar(), nullptr);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->ScrollOffset(), 0);
}

TEST_F(GridViewTest, CellSizesBelowOneAreRefused) {
  MakePageGrid(grid, *pictures);
  for (int v : {0, -1, -60}) {
    grid->SetItemWidth(v);
    grid->SetItemHeight(v);
  }
  EXPECT_EQ(grid->ItemWidth(), 60);
  EXPECT_EQ(grid->ItemHeight(), 60);
  grid->SetHeaderHeight(-1);
  EXPECT_EQ(grid->HeaderHeight(), 20);
  grid->SetHeaderHeight(0);
  EXPECT_EQ(grid->HeaderHeight(), 0) << "a header may have no band";
  grid->Repaint();
  grid->SetFocus();
  Headless::KeyPress(VK_NEXT);
  Headless::KeyPress(VK_DOWN);
  EXPECT_GE(grid->ItemIndex(), 0);
}

// Left and Right move by cell over headers; Up and Down by row, into the next group when a header
// lies on the way; a header is never selected.
TEST_F(GridViewTest, ArrowMovesAtRowEndsAndAcrossHeaders) {
  MakePageGrid(grid, *pictures);
  ASSERT_EQ(grid->ColCount(), 3);
  grid->SetFocus();
  struct Case {
    int From;
    WORD Key;
    int To;
  };
  const Case cases[] = {
      {gItem1, VK_RIGHT, gItem2}, {gItem3, VK_RIGHT, gItem4}, {gItem4, VK_LEFT, gItem3},
      {gItem10, VK_RIGHT, gItem10}, {gItem1, VK_LEFT, gItem1},
      {gItem1, VK_DOWN, gItem4}, {gItem2, VK_DOWN, gItem4}, {gItem4, VK_DOWN, gItem7},
      {gItem5, VK_DOWN, gItem8}, {gItem7, VK_DOWN, gItem8}, {gItem9, VK_DOWN, gItem10},
      {gItem10, VK_DOWN, gItem10},
      {gItem7, VK_UP, gItem4}, {gItem4, VK_UP, gItem3}, {gItem6, VK_UP, gItem3}, {gItem1, VK_UP, gItem1},
      {gItem8, VK_UP, gItem7},
      {gItem1, VK_NEXT, gItem4}, {gItem10, VK_PRIOR, gItem7},
  };
  for (const Case& c : cases) {
    grid->SetItemIndex(c.From);
    Headless::KeyPress(c.Key);
    EXPECT_EQ(grid->ItemIndex(), c.To) << "from " << c.From << " key " << c.Key;
  }
  // Nothing selected: Up does nothing, Down selects the first selectable cell.
  grid->SetItemIndex(-1);
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(grid->ItemIndex(), -1);
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(grid->ItemIndex(), gItem1);
  // A disabled cell is passed over.
  grid->Items()->Items(gItem2)->SetEnabled(false);
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(grid->ItemIndex(), gItem3);
  // Each move fires the cell's OnClick, then OnItemClick.
  Record();
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(log, (Log{"Cell" + IntToStr(gItem4) + ".OnClick", "OnItemClick"}));
}

TEST_F(GridViewTest, ItemIndexOnAHeaderOrADisabledCellIsRefused) {
  MakePageGrid(grid, *pictures);
  Record();
  grid->SetItemIndex(gHeader2);
  EXPECT_EQ(grid->ItemIndex(), gItem1);
  grid->Items()->Items(gItem5)->SetEnabled(false);
  grid->SetItemIndex(gItem5);
  grid->SetItemIndex(gCount);
  EXPECT_EQ(grid->ItemIndex(), gItem1);
  EXPECT_EQ(log, Log{});
  EXPECT_TRUE(grid->Items()->Items(gItem1)->Active());
  grid->SetItemIndex(-5);
  EXPECT_EQ(grid->ItemIndex(), -1);
  // A header made of the selected cell takes the selection with it.
  grid->SetItemIndex(gItem2);
  grid->Items()->Items(gItem2)->SetHeader(true);
  EXPECT_EQ(grid->ItemIndex(), -1);
}

TEST_F(GridViewTest, ThePressSelectsAndTheReleaseFiresTheEvents) {
  MakePageGrid(grid, *pictures);
  Record();
  Headless::AdvanceTime(1000);
  const TPoint p = Centre(gItem3);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(grid->ItemIndex(), gItem3);
  EXPECT_EQ(log, Log{}) << "the press fires nothing";
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(log, (Log{"Cell" + IntToStr(gItem3) + ".OnClick", "OnItemClick"}));
  // A header or the empty part of a row clicks nothing.
  log.clear();
  ClickAt(Centre(gHeader2));
  const TRect last = grid->ItemRect(gItem3);
  const TRect beside = grid->ItemRect(gItem6);
  ClickAt(At(grid, beside.Left + 10, beside.Bottom + 10));
  EXPECT_EQ(last.Right, beside.Right);
  EXPECT_EQ(grid->ItemIndex(), gItem3);
  EXPECT_EQ(log, Log{});
  // With MouseMoveChangeIndex hovering selects, without events.
  grid->SetMouseMoveChangeIndex(true);
  const TPoint q = Centre(gItem2);
  Headless::MouseMove(q.X, q.Y);
  EXPECT_EQ(grid->ItemIndex(), gItem2);
  EXPECT_EQ(log, Log{});
}

TEST_F(GridViewTest, DraggingBelowMovesARowEvery50ms) {
  MakePageGrid(grid, *pictures);
  Headless::SetAutoAdvance(false);
  const TPoint p = Centre(gItem2);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  const TPoint below = At(grid, 100, grid->Height() + 20);
  Headless::MouseMove(below.X, below.Y);
  Headless::AdvanceTime(49);
  EXPECT_EQ(grid->ItemIndex(), gItem2);
  Headless::AdvanceTime(1);
  EXPECT_EQ(grid->ItemIndex(), gItem4) << "a row down, into the next group";
  Headless::AdvanceTime(50);
  EXPECT_EQ(grid->ItemIndex(), gItem7);
  EXPECT_TRUE(grid->ItemVisible(gItem7));
  Headless::MouseUp(VK_LBUTTON, below.X, below.Y);
  Headless::AdvanceTime(200);
  EXPECT_EQ(grid->ItemIndex(), gItem7);
  Headless::SetAutoAdvance(true);
}

// A grid of a million cells paints and hit-tests only the cells in view.
TEST_F(GridViewTest, OnlyTheCellsInViewArePaintedAndHitTested) {
  grid->SetBounds(0, 0, 200, 200);
  grid->BeginUpdateItems();
  for (int i = 0; i < 1000000; ++i) {
    TkvGridViewItem* item = grid->Items()->Add();
    if (i % 1000 == 0) item->SetHeader(true);
  }
  grid->EndUpdateItems();
  int painted = 0, lowest = INT32_MAX;
  grid->OnDrawItem = [&](TCanvas*, int Index, const TRect&) {
    ++painted;
    lowest = std::min(lowest, Index);
  };
  grid->Scroll(grid->MaxScrollOffset() / 2);
  painted = 0;
  grid->Repaint();
  const auto [first, last] = grid->VisibleRange();
  EXPECT_LE(last - first, 7 * 6 + 2);
  EXPECT_GT(painted, 0);
  EXPECT_LE(painted, last - first);
  EXPECT_GE(lowest, first);
  const TRect r = grid->ItemRect(first + 12);
  EXPECT_EQ(grid->ItemAtPos(r.Left + 1, r.Top + 1), first + 12);
  EXPECT_FALSE(grid->ItemVisible(first - 1));
  EXPECT_TRUE(grid->Items()->Items(first)->IsVisible());
}

TEST_F(GridViewTest, RightToLeftCellsFlowFromTheRightEdge) {
  MakePageGrid(grid, *pictures);
  grid->SetBiDiMode(bdRightToLeft);
  const TRect items = grid->ItemsRect();
  EXPECT_EQ(grid->ItemRect(gItem1).Right, items.Right);
  EXPECT_EQ(grid->ItemRect(gItem2).Right, items.Right - 60);
  grid->SetFocus();
  grid->SetItemIndex(gItem1);
  Headless::KeyPress(VK_LEFT);
  EXPECT_EQ(grid->ItemIndex(), gItem2) << "Left goes on along the row";
  EXPECT_EQ(grid->ItemAtPos(items.Right - 61, items.Top + 30), gItem2);
}

TEST_F(GridViewTest, DescriptionsReadAndWriteBackIdentically) {
  MakePageGrid(grid, *pictures);
  grid->SetName("Grid");
  pictures->ImageList2->SetName("ImageList2");
  pictures->ImageList3->SetName("ImageList3");
  pictures->Wallpapers->SetName("Wallpapers");
  form->SetName("Holder");
  grid->SetHeaderStyle(kvahsBottomLine);
  grid->SetItemMargin(4);
  grid->Items()->Items(gItem2)->SetEnabled(false);
  const String written = WriteComponentToText(form);
  for (const char* part : {"ItemIndex = 1", "ItemWidth = 60", "ItemHeight = 60", "Header = True",
                           "HeaderStyle = kvahsBottomLine", "ItemMargin = 4", "Images = ImageList3", "Enabled = False"})
    EXPECT_NE(written.find(part), String::npos) << part;
  auto* copy = New<TForm>(nullptr);
  ReadComponentFromText(copy, written);
  auto* read = static_cast<TkvGridView*>(copy->FindComponent("Grid"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ItemIndex(), gItem1);
  EXPECT_EQ(read->Items()->Count(), gCount);
  EXPECT_EQ(WriteComponentToText(copy), written);
  Free(copy);
  ExpectStoredIndexesRead<TkvGridView>("TkvGridView");
  ExpectDefaultsMatchRegistry<TkvGridView>();
  auto* fresh = New<TkvGridView>(nullptr);
  EXPECT_EQ(fresh->Width(), 150);
  EXPECT_EQ(fresh->Height(), 150);
  EXPECT_TRUE(fresh->HeaderFont()->Style().Contains(fsBold));
  TkvGridViewItem* a = fresh->Items()->Add();
  a->SetHeader(true);
  a->SetCaption("A");
  a->SetImageIndex(3);
  a->SetEnabled(false);
  TkvGridViewItem* b = fresh->Items()->Add();
  b->Assign(a);
  EXPECT_TRUE(b->Header());
  EXPECT_EQ(b->Caption(), "A");
  EXPECT_EQ(b->ImageIndex(), 3);
  EXPECT_FALSE(b->Enabled());
  Free(fresh);
}

// ---- the grid view combo ------------------------------------------------------------------------

namespace {
// Combo cells: header, Item1..3, header, Item4..7.
enum { kHeader1, kItem1, kItem2, kItem3, kHeader2, kItem4, kItem5, kItem6, kItem7, kCount };

class GridViewComboTest : public AdvancedPageTest {
protected:
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(100, 50);
    combo = New<TkvGridViewComboBox>(form);
    combo->SetParent(form);
    MakePageGridCombo(combo, *pictures);
    form->Show();
    Application->ProcessMessages();
    combo->SetFocus();
  }
  void Record() {
    combo->OnClick = [this](TObject*) { log.push_back("OnClick"); };
    combo->OnChange = [this](TObject*) { log.push_back("OnChange"); };
    combo->OnCloseUp = [this](TObject*) { log.push_back("OnCloseUp"); };
    combo->OnDropDown = [this](TObject*) { log.push_back("OnDropDown"); };
    for (int i = 0; i < combo->Items()->Count(); ++i)
      combo->Items()->Items(i)->OnClick = [this, i](TObject*) { log.push_back("Cell" + IntToStr(i) + ".OnClick"); };
  }
  TkvPopupGridView* Grid() { return combo->GridView(); }
  TPoint CellPoint(int Index) {
    const TRect r = Grid()->ItemRect(Index);
    return Grid()->ClientToScreen(TPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2));
  }
  TPoint ComboPoint() { return At(combo, combo->Width() / 2, combo->Height() / 2); }
  void Open() {
    ClickAt(ComboPoint());
    ASSERT_TRUE(combo->IsPopupVisible());
  }
  TkvGridViewComboBox* combo = nullptr;
};
}  // namespace

TEST_F(GridViewComboTest, OpenAcceptAndCancelFireTheAdvancedCombosEvents) {
  Record();
  Open();
  EXPECT_EQ(log, Log{"OnDropDown"});
  EXPECT_EQ(Grid()->Width(), 220);
  EXPECT_EQ(Grid()->Height(), 180);
  EXPECT_EQ(Grid()->ColCount(), 3);
  // Right-aligned below the combo.
  EXPECT_EQ(Grid()->Left() + Grid()->Width(), At(combo, combo->Width(), 0).X);
  EXPECT_EQ(Grid()->Top(), At(combo, 0, combo->Height()).Y);
  // Cells follow the mouse without events; a click accepts.
  Headless::MouseMove(CellPoint(kItem3).X, CellPoint(kItem3).Y);
  EXPECT_EQ(combo->ItemIndex(), kItem3);
  EXPECT_EQ(combo->OldItemIndex(), kItem1);
  EXPECT_EQ(log, Log{"OnDropDown"});
  ClickAt(CellPoint(kItem3));
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), kItem3);
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnChange", "OnCloseUp"}));
  // A click on a header keeps the pop-up open; Escape cancels without events.
  log.clear();
  Open();
  ClickAt(CellPoint(kHeader2));
  EXPECT_TRUE(combo->IsPopupVisible());
  Headless::MouseMove(CellPoint(kItem5).X, CellPoint(kItem5).Y);
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), kItem3);
  EXPECT_EQ(log, Log{"OnDropDown"});
  // Enter accepts the cell under the mouse.
  log.clear();
  Open();
  Headless::MouseMove(CellPoint(kItem2).X, CellPoint(kItem2).Y);
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(combo->ItemIndex(), kItem2);
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnChange", "OnCloseUp"}));
}

TEST_F(GridViewComboTest, KeysMoveByCellAndByRowAndCommit) {
  Record();
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), kItem4) << "a row down, across the header";
  EXPECT_EQ(log, (Log{"Cell" + IntToStr(kItem4) + ".OnClick", "OnClick", "OnChange"}));
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(combo->ItemIndex(), kItem5);
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(combo->ItemIndex(), kItem3) << "a row up, into the group above";
  Headless::KeyPress(VK_LEFT);
  EXPECT_EQ(combo->ItemIndex(), kItem2);
  // Alt+Down opens; the arrows commit while open; Alt+Up closes.
  Headless::KeyDown(VK_MENU);
  Headless::KeyPress(VK_DOWN);
  Headless::KeyUp(VK_MENU);
  ASSERT_TRUE(combo->IsPopupVisible());
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), kItem4);
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), kItem4) << "Escape keeps a committed move";
  // The wheel moves a row down while closed.
  Headless::MouseMove(ComboPoint().X, ComboPoint().Y);
  Headless::Wheel(-120);
  EXPECT_EQ(combo->ItemIndex(), kItem7);
  Headless::Wheel(120);
  EXPECT_EQ(combo->ItemIndex(), kItem4);
}

// A drag from the combo into the pop-up feeds it; past the pop-up's bottom the selection runs on
// a row every 50 ms without events; the release over a cell accepts it.
TEST_F(GridViewComboTest, DragIntoThePopUpAutoScrollsByRowAndAcceptsOnRelease) {
  Record();
  Headless::SetAutoAdvance(false);
  const TPoint c = ComboPoint();
  Headless::MouseMove(c.X, c.Y);
  Headless::MouseDown(VK_LBUTTON, c.X, c.Y);
  ASSERT_TRUE(combo->IsPopupVisible());
  ASSERT_NE(Grid()->VertScrollBar(), nullptr);
  const TPoint cell = CellPoint(kItem2);
  Headless::MouseMove(cell.X, cell.Y);
  EXPECT_EQ(Grid()->ItemIndex(), kItem2);
  const TPoint below = Grid()->ClientToScreen(TPoint(60, Grid()->Height() + 15));
  Headless::MouseMove(below.X, below.Y);
  Headless::AdvanceTime(50);
  EXPECT_EQ(Grid()->ItemIndex(), kItem4) << "a row down, into the next group";
  Headless::AdvanceTime(50);
  EXPECT_EQ(Grid()->ItemIndex(), kItem7);
  EXPECT_EQ(log, Log{"OnDropDown"});
  const TPoint back = CellPoint(kItem6);
  Headless::MouseMove(back.X, back.Y);
  Headless::MouseUp(VK_LBUTTON, back.X, back.Y);
  EXPECT_FALSE(combo->IsPopupVisible());
  EXPECT_EQ(combo->ItemIndex(), kItem6);
  EXPECT_EQ(log, (Log{"OnDropDown", "OnClick", "OnChange", "OnCloseUp"}));
  Headless::SetAutoAdvance(true);
}

TEST_F(GridViewComboTest, ThePopUpOpensAboveWithoutRoomBelow) {
  form->SetBounds(100, 560, 600, 180);
  combo->SetBounds(256, 100, 161, 41);
  combo->SetFocus();
  Open();
  TRect r, face;
  GetWindowRect(Grid()->Handle(), &r);
  GetWindowRect(combo->Handle(), &face);
  EXPECT_EQ(r.Bottom, face.Top);
  EXPECT_EQ(r.Right, face.Right);
  EXPECT_EQ(r.Height(), 180);
  ClickAt(CellPoint(kItem2));
  EXPECT_EQ(combo->ItemIndex(), kItem2);
}

TEST_F(GridViewComboTest, AZeroWidthOpensAsWideAsTheCombo) {
  combo->SetGridViewWidth(0);
  Open();
  EXPECT_EQ(Grid()->Width(), combo->Width());
  Headless::KeyPress(VK_ESCAPE);
  combo->Items()->Clear();
  ClickAt(ComboPoint());
  EXPECT_FALSE(combo->IsPopupVisible()) << "an empty combo never opens";
}

TEST_F(GridViewComboTest, DescriptionsReadAndWriteBackIdentically) {
  combo->SetName("Combo");
  pictures->ImageList2->SetName("ImageList2");
  pictures->ImageList3->SetName("ImageList3");
  pictures->Wallpapers->SetName("Wallpapers");
  form->SetName("Holder");
  combo->SetStyle(kvcbPushButton);
  combo->SetGridViewHeaderStyle(kvahsBottomLine);
  const String written = WriteComponentToText(form);
  for (const char* part : {"Style = kvcbPushButton", "ItemIndex = 1", "GridViewWidth = 220", "GridViewHeight = 180",
                           "GridViewItemWidth = 60", "GridViewWallpapers = Wallpapers", "GridViewWallpaperIndex = 1",
                           "GridViewHeaderStyle = kvahsBottomLine", "Images = ImageList3"})
    EXPECT_NE(written.find(part), String::npos) << part;
  EXPECT_EQ(written.find("TkvPopupGridView"), String::npos) << "the combo's own grid is not stored";
  auto* copy = New<TForm>(nullptr);
  ReadComponentFromText(copy, written);
  auto* read = static_cast<TkvGridViewComboBox*>(copy->FindComponent("Combo"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ItemIndex(), kItem1);
  EXPECT_EQ(read->Items()->Count(), kCount);
  EXPECT_EQ(WriteComponentToText(copy), written);
  Free(copy);
  ExpectDefaultsMatchRegistry<TkvGridViewComboBox>();
  auto* fresh = New<TkvGridViewComboBox>(nullptr);
  EXPECT_EQ(fresh->Width(), 120);
  EXPECT_EQ(fresh->Height(), 41);
  EXPECT_TRUE(fresh->TabStop());
  EXPECT_TRUE(fresh->GridView()->MouseMoveChangeIndex());
  EXPECT_EQ(fresh->GridView()->Width(), 200);
  Free(fresh);
}

// The page's grid (Item1 selected, focused) and its grid view combo closed and open, in the six
// looks: build/sheets/gridview.png.
TEST_F(GridViewComboTest, ThePagesGridAndComboInTheSixLooks) {
  const int W = 480, H = 330;
  form->SetBounds(0, 0, W, H);
  form->SetColor(clBtnFace);
  auto* grid = New<TkvGridView>(form);
  grid->SetParent(form);
  MakePageGrid(grid, *pictures);
  grid->SetBounds(6, 8, 235, 225);
  auto* closed = New<TkvGridViewComboBox>(form);
  closed->SetParent(form);
  MakePageGridCombo(closed, *pictures);
  closed->SetBounds(6, 250, 161, 41);
  combo->SetBounds(256, 8, 161, 41);
  SaveSixLooksSheet(
      form, W, H, "gridview",
      [&] {
        combo->SetFocus();
        Open();
        Headless::MouseMove(CellPoint(kItem5).X, CellPoint(kItem5).Y);
      },
      [] { Headless::KeyPress(VK_ESCAPE); });
}
