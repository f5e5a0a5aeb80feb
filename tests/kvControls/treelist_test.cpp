// The styled tree and list views: where the tree puts its expand buttons (ShowRoot, button
// images of 16 x 12, an image index outside the list), images from the native image list, native
// drawing (DefaultDraw, DoubleBuffered also under a custom style), alternate rows across the full
// width, sub-items inside and outside a selected row, more sub-items than columns, the library's
// grid lines, and the registered properties.
#include <memory>

#include "controls/support.h"
#include "kv/kvControls/kvControls.h"  // starts the unit, which registers the list view hook
#include "kv/kvControls/kvTreeViews.h"
#include "kv/kvUtils/kvColors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/stylehooks.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/scrollbars.h"

using namespace kalvora;
using namespace kvtest;

namespace {
uint32_t Pixel(TColor c) {
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(c));
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

const TColor kCollapse = RGB(220, 0, 0), kExpand = RGB(0, 0, 220);

TImageList* SolidImages(TComponent* Owner, int W, int H, std::initializer_list<TColor> Colors) {
  auto* images = New<TImageList>(Owner);
  images->SetSize(W, H);
  for (TColor c : Colors) {
    TBitmap b(W, H);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, W, H));
    images->Add(&b, nullptr);
  }
  return images;
}

class TreeListTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    form = MakeForm(100, 100, 600, 400);
    form->Show();
  }
  void TearDown() override {
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    ControlsTest::TearDown();
  }
  static std::unique_ptr<TSurface> Shot(TWinControl* c) {
    Application->ProcessMessages();
    auto s = std::make_unique<TSurface>();
    EXPECT_TRUE(Headless::CaptureWindow(c->Handle(), s.get(), true));
    return s;
  }
  // The first x in row y with the pixel p, or -1.
  static int FirstX(const TSurface& s, int y, uint32_t p) {
    for (int x = 0; x < s.Width(); ++x)
      if ((s.Row(y)[x] | 0xFF000000u) == p) return x;
    return -1;
  }
  static int Count(const TSurface& s, const TRect& r, uint32_t p) {
    int n = 0;
    for (int y = std::max(0, r.Top); y < std::min(r.Bottom, s.Height()); ++y)
      for (int x = std::max(0, r.Left); x < std::min(r.Right, s.Width()); ++x) n += (s.Row(y)[x] | 0xFF000000u) == p;
    return n;
  }

  // A tree: "A" with "A1" (expanded, with a child "A1a") and "A2", then "B".
  TkvTreeView* AddTree() {
    auto* tree = New<TkvTreeView>(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 171, 173);
    TTreeNode* a = tree->Items()->Add(nullptr, "A");
    TTreeNode* a1 = tree->Items()->AddChild(a, "A1");
    tree->Items()->AddChild(a1, "A1a");
    tree->Items()->AddChild(a, "A2");
    tree->Items()->Add(nullptr, "B");
    a->Expand(false);
    a1->Expand(false);
    Application->ProcessMessages();
    return tree;
  }

  // A report: columns of 100, 70 and 60 pixels, four items with two sub-items each.
  TkvListView* AddReport() {
    auto* list = New<TkvListView>(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 359, 173);
    list->SetViewStyle(vsReport);
    list->SetHideSelection(false);
    for (int w : {100, 70, 60}) list->Columns()->Add()->SetWidth(w);
    for (int i = 0; i < 4; ++i) {
      TListItem* item = list->Items()->Add();
      item->SetCaption("Item" + IntToStr(i + 1));
      item->SubItems()->Add("Sub" + IntToStr(i + 1) + "a");
      item->SubItems()->Add("Sub" + IntToStr(i + 1) + "b");
    }
    Application->ProcessMessages();
    return list;
  }

  TForm* form = nullptr;
};

// ---- tree ----------------------------------------------------------------------------------------

TEST_F(TreeListTest, ButtonImagesOf16By12GiveButtonSize8AndShowRootFalseMovesOneIndentLeft) {
  TkvTreeView* tree = AddTree();
  tree->SetButtonImages(SolidImages(form, 16, 12, {kCollapse, kExpand}));
  tree->SetShowLines(false);
  TTreeNode* a1 = tree->Items()->Item(1);
  const TRect row = a1->DisplayRect(false);
  const int y = row.Top + row.Height() / 2;  // the button's middle row
  auto withRoot = Shot(tree);
  EXPECT_EQ(tree->ButtonSize(), 8);
  // Level 1 with ShowRoot: X = Indent + Indent / 2 = 28, the image at X - 8.
  EXPECT_EQ(FirstX(*withRoot, y, Pixel(kExpand)), 20);
  // 12 rows high, from Y - 8.
  EXPECT_EQ((withRoot->Row(y - 8)[20] | 0xFF000000u), Pixel(kExpand));
  EXPECT_NE((withRoot->Row(y + 4)[20] | 0xFF000000u), Pixel(kExpand));

  tree->SetShowRoot(false);
  auto noRoot = Shot(tree);
  EXPECT_EQ(FirstX(*noRoot, a1->DisplayRect(false).Top + row.Height() / 2, Pixel(kExpand)), 20 - tree->Indent());
}

TEST_F(TreeListTest, AnExpandImageIndexOutsideTheListDrawsNoButton) {
  TkvTreeView* tree = AddTree();
  tree->SetButtonImages(SolidImages(form, 16, 12, {kCollapse, kExpand}));
  tree->Items()->Item(0)->Collapse(false);  // "A" collapsed: its collapse image shows
  tree->Items()->Item(0)->Expand(false);
  tree->SetButtonExpandImageIndex(2);
  auto s = Shot(tree);
  EXPECT_EQ(Count(*s, TRect(0, 0, s->Width(), s->Height()), Pixel(kExpand)), 0);
  tree->SetButtonExpandImageIndex(-1);
  s = Shot(tree);
  EXPECT_EQ(Count(*s, TRect(0, 0, s->Width(), s->Height()), Pixel(kExpand)), 0);
  tree->SetButtonExpandImageIndex(1);
  tree->Items()->Item(0)->Collapse(false);
  s = Shot(tree);
  EXPECT_GT(Count(*s, TRect(0, 0, s->Width(), s->Height()), Pixel(kCollapse)), 0);
}

TEST_F(TreeListTest, TheTreeDrawsImagesOfTheNativeListWhenImagesIsNotAssigned) {
  TkvTreeView* tree = AddTree();
  TImageList* native = SolidImages(form, 16, 16, {RGB(0, 170, 0)});
  // As a descendant does: the list goes to the window directly, Images stays unassigned.
  SendMessage(tree->Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(native->Handle()));
  for (int i = 0; i < tree->Items()->Count(); ++i) tree->Items()->Item(i)->SetImageIndex(0);
  auto s = Shot(tree);
  const TRect row = tree->Items()->Item(0)->DisplayRect(false);
  // Top level with ShowRoot: the image at Indent.
  EXPECT_EQ(FirstX(*s, row.Top + row.Height() / 2, Pixel(RGB(0, 170, 0))), tree->Indent());
}

TEST_F(TreeListTest, DefaultDrawLeavesTheNodesToTheWindowOnlyWithoutACustomStyle) {
  TkvTreeView* tree = AddTree();
  tree->SetSelectionStyle(kvstColor);
  tree->Items()->Item(0)->SetSelected(true);
  const TRect label = tree->Items()->Item(0)->DisplayRect(true);
  auto own = Shot(tree);
  const uint32_t highlight = Pixel(clHighlight);
  EXPECT_GT(Count(*own, label, highlight), 0);
  tree->SetDefaultDraw(true);
  auto native = Shot(tree);
  // The window's own selection is no kvstColor label of the exact label's size: the pictures differ.
  bool same = true;
  for (int y = 0; y < own->Height() && same; ++y)
    for (int x = 0; x < own->Width(); ++x)
      if (own->Row(y)[x] != native->Row(y)[x]) {
        same = false;
        break;
      }
  EXPECT_FALSE(same);
  ApplyLook(*FindLook("tabletdark"));
  auto styled = Shot(tree);
  EXPECT_GT(Count(*styled, label, Pixel(GetStyleSystemColor(clHighlight))), 0);
}

// ---- list view -----------------------------------------------------------------------------------

TEST_F(TreeListTest, AlternateRowsShadeOddItemsAcrossTheFullWidth) {
  TkvListView* list = AddReport();
  list->SetAlternateRow(true);
  auto s = Shot(list);
  const int x = list->ClientWidth() - 2;  // right of every column
  const TRect r0 = list->Items()->Item(0)->DisplayRect(drBounds), r1 = list->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ((s->Row(r0.Top + 2)[x] | 0xFF000000u), Pixel(clWindow));
  EXPECT_EQ((s->Row(r1.Top + 2)[x] | 0xFF000000u), Pixel(ShadeColor(clWindow)));
  EXPECT_NE(Pixel(ShadeColor(clWindow)), Pixel(clWindow));
  // Under the column of a sub-item too.
  EXPECT_EQ((s->Row(r1.Top + 2)[205] | 0xFF000000u), Pixel(ShadeColor(clWindow)));
}

TEST_F(TreeListTest, ADoubleBufferedListViewIsDrawnNativelyAlsoUnderACustomStyle) {
  TkvListView* list = AddReport();
  list->SetAlternateRow(true);
  ApplyLook(*FindLook("tabletdark"));
  const int x = list->ClientWidth() - 2;
  const int y0 = list->Items()->Item(0)->DisplayRect(drBounds).Top + 2;
  const int y1 = list->Items()->Item(1)->DisplayRect(drBounds).Top + 2;
  auto own = Shot(list);
  EXPECT_NE(own->Row(y0)[x], own->Row(y1)[x]) << "the library's alternate rows";
  list->SetDoubleBuffered(true);
  auto native = Shot(list);
  EXPECT_EQ(native->Row(y0)[x], native->Row(y1)[x]) << "the window's own rows";
  list->SetDoubleBuffered(false);
  list->SetDefaultDraw(true);  // no effect under a custom style
  auto still = Shot(list);
  EXPECT_NE(still->Row(y0)[x], still->Row(y1)[x]);
}

TEST_F(TreeListTest, SubItemsOfASelectedRowGoIntoTheSelectionOnlyWithRowSelect) {
  struct Case {
    bool RowSelect;
    TColor CellGround;
  };
  for (const Case& c : {Case{true, clHighlight}, Case{false, clWindow}}) {
    SCOPED_TRACE(c.RowSelect ? "RowSelect" : "no RowSelect");
    TkvListView* list = AddReport();
    list->SetSelectionStyle(kvstColor);
    list->SetRowSelect(c.RowSelect);
    list->Items()->Item(0)->SetSelected(true);
    auto s = Shot(list);
    const TRect b = list->Items()->Item(0)->DisplayRect(drBounds);
    // A blank spot at the right end of the first sub-item's cell, and the cell's text.
    EXPECT_EQ((s->Row(b.Top + 2)[100 + 70 - 2] | 0xFF000000u), Pixel(c.CellGround));
    const TRect cell(103, b.Top, 167, b.Bottom);
    const int ground = Count(*s, cell, Pixel(c.CellGround));
    EXPECT_LT(ground, cell.Width() * cell.Height()) << "the sub-item's text is drawn";
    Free(list);
  }
}

TEST_F(TreeListTest, SubItemsBeyondTheColumnsAreNotDrawn) {
  TkvListView* list = AddReport();
  list->Columns()->Delete(2);
  for (int i = 0; i < 4; ++i) list->Items()->Item(0)->SubItems()->Add("Extra" + IntToStr(i));
  auto s = Shot(list);
  const TRect b = list->Items()->Item(0)->DisplayRect(drBounds);
  // Two columns: nothing right of x = 170 but the ground.
  const TRect beyond(171, b.Top, list->ClientWidth(), b.Bottom - 1);
  EXPECT_EQ(Count(*s, beyond, Pixel(clWindow)), beyond.Width() * beyond.Height());
}

TEST_F(TreeListTest, TheLibrarysGridLinesFollowTheColumnsAndRows) {
  TkvListView* list = AddReport();
  list->SetGridLines(true);
  EXPECT_FALSE(list->TCustomListView::GridLines()) << "the native grid lines stay off";
  auto s = Shot(list);
  const TColor font = clWindowText, back = clWindow;
  const uint32_t grid = Pixel(MixColors(MixColors(MixColors(font, back), back), back));
  const TRect b = list->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ((s->Row(b.Top + 3)[99] | 0xFF000000u), grid);   // column 0's right edge
  EXPECT_EQ((s->Row(b.Top + 3)[169] | 0xFF000000u), grid);  // column 1's
  EXPECT_EQ((s->Row(b.Bottom - 1)[300] | 0xFF000000u), grid);  // under the row, to the right edge
}

TEST_F(TreeListTest, ListViewsDrawEveryViewStyleWithImagesAndCheckBoxes) {
  TkvListView* list = AddReport();
  list->SetCheckboxes(true);
  list->SetSmallImages(SolidImages(form, 16, 16, {RGB(0, 170, 0)}));
  list->SetLargeImages(SolidImages(form, 32, 32, {RGB(0, 170, 0)}));
  for (int i = 0; i < list->Items()->Count(); ++i) list->Items()->Item(i)->SetImageIndex(0);
  for (TViewStyle v : {vsIcon, vsSmallIcon, vsList, vsReport}) {
    SCOPED_TRACE(static_cast<int>(v));
    list->SetViewStyle(v);
    list->Items()->Item(1)->SetSelected(true);
    auto s = Shot(list);
    const TRect icon = list->Items()->Item(0)->DisplayRect(drIcon);
    EXPECT_GT(Count(*s, icon.Inflated(20, 4), Pixel(RGB(0, 170, 0))), 0);
  }
}

// ---- properties ------------------------------------------------------------------------------------

TEST_F(TreeListTest, PublishedPropertiesHaveTheirDefaults) {
  ExpectDefaultsMatchRegistry<TkvTreeView>();
  ExpectDefaultsMatchRegistry<TkvListView>();
  auto* tree = New<TkvTreeView>(form);
  auto* list = New<TkvListView>(form);
  EXPECT_EQ(GetPropText(tree, "ButtonStyle"), "kvebsArrow");
  EXPECT_EQ(GetPropText(tree, "ButtonExpandImageIndex"), "1");
  SetPropText(tree, "ButtonStyle", "kvebsButton");
  EXPECT_EQ(tree->ButtonStyle(), kvebsButton);
  SetPropText(list, "GridLines", "True");
  EXPECT_TRUE(list->GridLines());
  EXPECT_FALSE(list->TCustomListView::GridLines());
  SetPropText(list, "AlternateRow", "True");
  EXPECT_TRUE(list->AlternateRow());
}

TEST_F(TreeListTest, TheListViewHookIsRegisteredForTheLibrarysListViews) {
  TkvListView* list = AddReport();
  ApplyLook(*FindLook("tabletdark"));
  Application->ProcessMessages();
  EXPECT_NE(dynamic_cast<TkvListViewStyleHook*>(list->StyleHook()), nullptr);
}

}  // namespace

namespace {
// ---- the list view hook's thumb drag -----------------------------------------------------------

TEST_F(TreeListTest, UnderACustomStyleTheHorizontalThumbMovesTheListByThePointersDistance) {
  TkvListView* list = AddReport();
  for (int i = 0; i < 3; ++i) list->Columns()->Items(i)->SetWidth(300);
  ApplyLook(*FindLook("tabletdark"));
  Application->ProcessMessages();
  HWND h = list->Handle();
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &si));
  ASSERT_EQ(si.nPos, 0);
  TScrollBarParts parts;
  ASSERT_TRUE(GetScrollBarParts(h, SB_HORZ, &parts));
  const int track = parts.LineDown.Left - parts.LineUp.Right;
  ASSERT_GT(track, 0);
  TRect wr;
  GetWindowRect(h, &wr);
  const TPoint grab(wr.Left + parts.Thumb.Left + parts.Thumb.Width() / 2, wr.Top + parts.Thumb.Top + parts.Thumb.Height() / 2);
  Headless::MouseMove(grab.X, grab.Y);
  Headless::MouseDown(VK_LBUTTON, grab.X, grab.Y);
  Headless::MouseMove(grab.X + 10, grab.Y);
  Headless::MouseMove(grab.X + 25, grab.Y);
  Application->ProcessMessages();
  // 25 pixels of the track's width move the list by that share of the whole range.
  const double expected = 25.0 / track * (si.nMax - si.nMin);
  EXPECT_NEAR(GetScrollPos(h, SB_HORZ), expected, 1.0);
  Headless::MouseUp(VK_LBUTTON, grab.X + 25, grab.Y);
  Application->ProcessMessages();
  EXPECT_NEAR(GetScrollPos(h, SB_HORZ), expected, 1.0) << "the release keeps the place";
  // Back past the start: clamped at 0.
  GetScrollBarParts(h, SB_HORZ, &parts);
  const TPoint again(wr.Left + parts.Thumb.Left + 2, grab.Y);
  Headless::MouseDown(VK_LBUTTON, again.X, again.Y);
  Headless::MouseMove(again.X - 200, again.Y);
  Headless::MouseUp(VK_LBUTTON, again.X - 200, again.Y);
  Application->ProcessMessages();
  EXPECT_EQ(GetScrollPos(h, SB_HORZ), 0);
}
}  // namespace
