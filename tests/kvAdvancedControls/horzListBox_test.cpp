// TkvHorzListBox: the scrolling range with the horizontal bar and the offset clamped at both ends,
// ScrollToItem to the left and to the right, only the cells in view painted, the keys (by cell and
// by page), right-to-left order, a click on a partly visible cell, a release outside the cells,
// a height change that keeps the offset, descriptions, and the page's list in the six looks.
#include "gridPage.h"
#include "platform/streaming/formreader.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

using namespace kalvora;
using namespace kvtest;

namespace {

class HorzListBoxTest : public AdvancedPageTest {
protected:
  void SetUp() override {
    AdvancedPageTest::SetUp();
    MakePage(100, 50);
    imageList1 = New<TImageList>(form);
    LoadGeneratedStrip(imageList1, "imagelist1_48.png", 48);
    list = New<TkvHorzListBox>(form);
    list->SetParent(form);
    MakePageHorzList(list, *pictures, imageList1);
    list->SetBounds(8, 8, 295, 100);
    form->Show();
    Application->ProcessMessages();
  }
  void Record() {
    list->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, list);
      log.push_back("OnItemClick");
    };
    for (int i = 0; i < list->Items()->Count(); ++i)
      list->Items()->Items(i)->OnClick = [this, i](TObject*) { log.push_back("Cell" + IntToStr(i) + ".OnClick"); };
  }
  void AddCells(int Count) {
    while (list->Items()->Count() < Count) list->Items()->Add()->SetCaption("More");
  }
  TImageList* imageList1 = nullptr;
  TkvHorzListBox* list = nullptr;
};

}  // namespace

// Seven cells of 80 in 291 pixels of content: three whole cells and part of a fourth; the bar
// shows and takes its height off the cells; the offset stops at both ends.
TEST_F(HorzListBoxTest, TheScrollRangeAndItsClampingAtBothEnds) {
  ASSERT_NE(list->HorzScrollBar(), nullptr);
  EXPECT_EQ(list->VertScrollBar(), nullptr);
  const int bar = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(list->ItemRect(0), TRect(2, 2, 82, 98 - bar)) << "a cell fills the height above the bar";
  EXPECT_EQ(list->ItemRect(3), TRect(242, 2, 322, 98 - bar));
  EXPECT_EQ(list->VisibleRange(), (std::pair<int, int>(0, 4)));
  int mn, mx, page, pos;
  list->GetScrollInfo(mn, mx, page, pos);
  EXPECT_EQ(mx, 7 * 80);
  EXPECT_EQ(page, 291);
  EXPECT_EQ(list->HorzScrollBar()->Max(), 560);
  EXPECT_EQ(list->HorzScrollBar()->SmallChange(), 80);
  list->Scroll(-40);
  EXPECT_EQ(list->ScrollOffset(), 0);
  list->Scroll(100000);
  EXPECT_EQ(list->ScrollOffset(), 560 - 291);
  EXPECT_EQ(list->ItemRect(6).Right, 293) << "the last cell meets the right edge";
  // The bar's own end (one pixel further) stops there too.
  list->HorzScrollBar()->SetPosition(list->HorzScrollBar()->Max());
  EXPECT_EQ(list->ScrollOffset(), 560 - 291);
  // Only the cells in view are painted.
  std::vector<int> painted;
  list->OnDrawItem = [&](TCanvas*, int Index, const TRect&) { painted.push_back(Index); };
  list->Repaint();
  EXPECT_EQ(painted, (std::vector<int>{3, 4, 5, 6}));
  // Fewer cells: the bar goes and the offset comes back to 0.
  while (list->Items()->Count() > 3) list->Items()->Delete(list->Items()->Count() - 1);
  EXPECT_EQ(list->HorzScrollBar(), nullptr);
  EXPECT_EQ(list->ScrollOffset(), 0);
  EXPECT_EQ(list->ItemRect(0).Bottom, 98);
}

TEST_F(HorzListBoxTest, ScrollToItemToTheRightAndToTheLeft) {
  list->ScrollToItem(4);
  EXPECT_EQ(list->ItemRect(4).Right, 293);
  EXPECT_EQ(list->ScrollOffset(), 400 + 2 - 293);
  list->ScrollToItem(3);
  EXPECT_EQ(list->ScrollOffset(), 109) << "a cell in view does not scroll";
  list->ScrollToItem(1);
  EXPECT_EQ(list->ItemRect(1).Left, 2);
  EXPECT_EQ(list->ScrollOffset(), 80);
  list->ScrollToItem(6);
  EXPECT_EQ(list->ScrollOffset(), 560 - 291);
  list->ScrollToItem(0);
  EXPECT_EQ(list->ScrollOffset(), 0);
  list->SetItemIndex(5);
  EXPECT_TRUE(list->ItemVisible(5));
  EXPECT_EQ(list->ItemRect(5).Right, 293);
  // Changing only the height keeps the offset.
  const int offset = list->ScrollOffset();
  list->SetBounds(8, 8, 295, 140);
  EXPECT_EQ(list->ScrollOffset(), offset);
  // Wider: the content comes back so that no gap stays at the right.
  list->SetBounds(8, 8, 500, 140);
  EXPECT_EQ(list->ScrollOffset(), 560 - 496);
}

// Left and Up go back, Right and Down on (the first cell when none is selected); Page Up and
// Page Down move by the cells that fit, to the farthest enabled one.
TEST_F(HorzListBoxTest, Keys) {
  AddCells(10);
  list->SetFocus();
  Record();
  struct Case {
    WORD Key;
    int To;
  };
  const Case cases[] = {{VK_LEFT, -1}, {VK_RIGHT, 0}, {VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_LEFT, 1}, {VK_UP, 0},
                        {VK_NEXT, 4}, {VK_NEXT, 8}, {VK_NEXT, 9}, {VK_PRIOR, 5}, {VK_PRIOR, 1}, {VK_PRIOR, 0}};
  for (const Case& c : cases) {
    Headless::KeyPress(c.Key);
    EXPECT_EQ(list->ItemIndex(), c.To) << c.Key;
  }
  EXPECT_EQ(log.size(), 2u * 11) << "each move fires the cell's OnClick and OnItemClick";
  list->Items()->Items(1)->SetEnabled(false);
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(list->ItemIndex(), 2) << "a disabled cell is passed over";
  list->SetItemIndex(1);
  EXPECT_EQ(list->ItemIndex(), 2) << "and refused";
}

TEST_F(HorzListBoxTest, RightToLeftTheCellsFlowFromTheRightEdge) {
  list->SetBiDiMode(bdRightToLeft);
  const TRect view = list->ItemsRect();
  EXPECT_EQ(list->ItemRect(0).Right, view.Right);
  EXPECT_EQ(list->ItemRect(1).Right, view.Right - 80);
  EXPECT_EQ(list->ItemAtPos(view.Right - 100, 30), 1);
  list->SetFocus();
  list->SetItemIndex(0);
  Headless::KeyPress(VK_LEFT);
  EXPECT_EQ(list->ItemIndex(), 1) << "Left goes on, towards the end";
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(list->ItemIndex(), 0);
  list->SetItemIndex(4);
  EXPECT_EQ(list->ItemRect(4).Left, view.Left) << "scrolled into view at the left edge";
  list->SetItemIndex(0);
  EXPECT_EQ(list->ItemRect(0).Right, view.Right);
}

TEST_F(HorzListBoxTest, AClickOnAPartlyVisibleCellSelectsItAndScrollsItIntoView) {
  Record();
  const TRect fourth = list->ItemRect(3);
  ASSERT_GT(fourth.Right, list->ItemsRect().Right);
  ClickAt(At(list, 270, 40));
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(list->ItemRect(3).Right, 293);
  EXPECT_EQ(log, (Log{"Cell3.OnClick", "OnItemClick"}));
  // A press on a cell and a release outside the cells: selected, no events.
  log.clear();
  Headless::AdvanceTime(1000);
  const TPoint p = At(list, 40, 40);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  const TPoint away = At(list, 40, 140);
  Headless::MouseMove(away.X, away.Y);
  Headless::MouseUp(VK_LBUTTON, away.X, away.Y);
  EXPECT_EQ(list->ItemIndex(), list->ItemAtPos(40, 40));
  EXPECT_EQ(log, Log{});
}

// A drag past the right edge selects the next cell every 50 ms, past the left edge the previous
// one (right to left, the other way round); a drag above or below does not scroll; the wheel
// moves the bar by a cell.
TEST_F(HorzListBoxTest, DraggingPastTheEdgesAndTheWheel) {
  Headless::SetAutoAdvance(false);
  const TPoint p = At(list, 40, 40);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  ASSERT_EQ(list->ItemIndex(), 0);
  const TPoint right = At(list, list->Width() + 20, 40);
  Headless::MouseMove(right.X, right.Y);
  Headless::AdvanceTime(100);
  EXPECT_EQ(list->ItemIndex(), 2);
  const TPoint under = At(list, 100, list->Height() + 20);
  Headless::MouseMove(under.X, under.Y);
  Headless::AdvanceTime(100);
  EXPECT_EQ(list->ItemIndex(), 2) << "below the cells nothing runs";
  const TPoint left = At(list, -20, 40);
  Headless::MouseMove(left.X, left.Y);
  Headless::AdvanceTime(50);
  EXPECT_EQ(list->ItemIndex(), 1);
  Headless::MouseUp(VK_LBUTTON, left.X, left.Y);
  list->SetBiDiMode(bdRightToLeft);
  Headless::MouseMove(p.X, p.Y);
  const int start = list->ItemAtPos(40, 40);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  Headless::MouseMove(left.X, left.Y);
  Headless::AdvanceTime(50);
  EXPECT_EQ(list->ItemIndex(), start + 1) << "right to left, the left edge is the end";
  Headless::MouseUp(VK_LBUTTON, left.X, left.Y);
  Headless::SetAutoAdvance(true);
  list->SetBiDiMode(bdLeftToRight);
  list->Scroll(0);
  const TPoint mid = At(list, 100, 40);
  Headless::MouseMove(mid.X, mid.Y);
  Headless::Wheel(-120);
  EXPECT_EQ(list->ScrollOffset(), 80);
  Headless::Wheel(120);
  EXPECT_EQ(list->ScrollOffset(), 0);
}

TEST_F(HorzListBoxTest, CellWidthsBelowOneAreRefused) {
  for (int v : {0, -1, -80}) list->SetItemWidth(v);
  EXPECT_EQ(list->ItemWidth(), 80);
  list->SetFocus();
  Headless::KeyPress(VK_NEXT);
  list->Repaint();
  EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(HorzListBoxTest, DescriptionsReadAndWriteBackIdentically) {
  list->SetName("List");
  imageList1->SetName("ImageList1");
  pictures->ImageList2->SetName("ImageList2");
  pictures->ImageList3->SetName("ImageList3");
  pictures->Wallpapers->SetName("Wallpapers");
  form->SetName("Holder");
  list->SetShowGlow(true);
  list->SetItemIndex(5);
  list->Items()->Items(2)->SetEnabled(false);
  const String written = WriteComponentToText(form);
  for (const char* part : {"ItemWidth = 80", "ItemIndex = 5", "ShowGlow = True", "Images = ImageList1",
                           "Caption = 'TkvHorzListBox'", "Enabled = False", "WallpaperIndex = 0"})
    EXPECT_NE(written.find(part), String::npos) << part;
  auto* copy = New<TForm>(nullptr);
  ReadComponentFromText(copy, written);
  auto* read = static_cast<TkvHorzListBox*>(copy->FindComponent("List"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->ItemIndex(), 5);
  EXPECT_TRUE(read->ItemVisible(5)) << "a stored selection is scrolled into view";
  EXPECT_GT(read->ScrollOffset(), 0);
  EXPECT_EQ(read->Items()->Count(), 7);
  EXPECT_EQ(WriteComponentToText(copy), written);
  Free(copy);
  ExpectDefaultsMatchRegistry<TkvHorzListBox>();
  auto* fresh = New<TkvHorzListBox>(nullptr);
  EXPECT_EQ(fresh->Width(), 250);
  EXPECT_EQ(fresh->Height(), 100);
  EXPECT_EQ(fresh->ItemWidth(), 70);
  EXPECT_TRUE(fresh->TabStop());
  Free(fresh);
}

// The page's list (nothing selected) and the same list focused with Item2 selected in each
// selection style, in the six looks: build/sheets/horzlistbox.png.
TEST_F(HorzListBoxTest, ThePagesListInTheSixLooks) {
  const int W = 320, H = 440;
  form->SetBounds(0, 0, W, H);
  form->SetColor(clBtnFace);
  std::vector<TkvHorzListBox*> lists{list};
  for (int s = 0; s < 3; ++s) {
    auto* l = New<TkvHorzListBox>(form);
    l->SetParent(form);
    MakePageHorzList(l, *pictures, imageList1);
    l->SetBounds(8, 116 + s * 108, 295, 100);
    l->SetSelectionStyle(static_cast<TkvAdvancedSelectionStyle>(s));
    l->SetItemIndex(1);
    lists.push_back(l);
  }
  lists[1]->SetBackgroundStyle(kvbgsFormBackground);
  lists[2]->SetWallpapers(nullptr);
  SaveSixLooksSheet(form, W, H, "horzlistbox", [&] { lists[2]->SetFocus(); });
}
