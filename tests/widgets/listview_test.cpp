// List view: items with sub-items in the four views, the report's columns and header, owner data
// asked only for the rows that show (and found with wrap-around), selection by mouse and keys,
// check boxes, label editing committed and cancelled, custom drawing with the default-draw flag,
// sorting, scrolling in pixels, items deleted inside their own events, and bad indexes.
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

struct ListViewTest : WidgetTest {
  TForm* form = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 600, 450);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  TListView* Make(TViewStyle view, int n = 10, int w = 300, int h = 200) {
    auto* l = New<TListView>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, w, h);
    for (const char* c : {"Name", "Size", "Kind"}) {
      TListColumn* col = l->Columns()->Add();
      col->SetCaption(c);
      col->SetWidth(90);
    }
    l->Items()->BeginUpdate();
    for (int i = 0; i < n; ++i) {
      TListItem* it = l->Items()->Add();
      it->SetCaption("File " + IntToStr(i));
      it->SubItems()->Add(IntToStr(i * 10) + " KB");
      it->SubItems()->Add(i % 2 ? "Text" : "Picture");
    }
    l->Items()->EndUpdate();
    l->SetViewStyle(view);
    Application->ProcessMessages();
    return l;
  }
  static void ClickItem(TListView* l, int i, std::initializer_list<WORD> mods = {}) {
    TRect r = l->Items()->Item(i)->DisplayRect(drLabel);
    for (WORD m : mods) Headless::KeyDown(m);
    Click(l, r.Left + 4, r.Top + r.Height() / 2);
    for (WORD m : mods) Headless::KeyUp(m);
  }
  static std::vector<int> SelectedOf(TListView* l) {
    std::vector<int> r;
    for (int i = 0; i < l->Items()->Count(); ++i)
      if (l->Items()->Item(i)->Selected()) r.push_back(i);
    return r;
  }
};

TEST_F(ListViewTest, ReportRowsColumnsAndHeader) {
  TListView* l = Make(vsReport, 30);
  HWND header = reinterpret_cast<HWND>(SendMessage(l->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(IsWindowVisible(header));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
  TRect h;
  GetWindowRect(header, &h);
  TRect r0 = l->Items()->Item(0)->DisplayRect(drBounds), r1 = l->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ(r0.Top, h.Height()) << "the first row below the header";
  EXPECT_EQ(r1.Top, r0.Bottom);
  EXPECT_EQ(r0.Width(), 270) << "as wide as the columns";
  TRect label = l->Items()->Item(0)->DisplayRect(drLabel);
  EXPECT_EQ(label.Right, 90) << "the label fills the first column";
  EXPECT_EQ(l->GetItemAt(120, r1.Top + 2), l->RowSelect() ? l->Items()->Item(1) : nullptr) << "a sub-item is not the item";
  EXPECT_EQ(l->GetItemAt(label.Left + 2, r1.Top + 2), l->Items()->Item(1));
  // A click on a column header.
  std::vector<TListColumn*> clicked;
  l->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c); };
  TRect sec;
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sec));
  TPoint p(sec.Left + 20, sec.Top + 5);
  ClientToScreen(header, &p);
  Headless::Click(p.X, p.Y);
  EXPECT_EQ(clicked, std::vector<TListColumn*>{l->Columns()->Items(1)});
  // Column widths move the columns; a column set from code reaches the window.
  l->Columns()->Items(0)->SetWidth(120);
  EXPECT_EQ(l->Items()->Item(0)->DisplayRect(drLabel).Right, 120);
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETCOLUMNWIDTH, 0, 0), 120);
  // Scrolling: rows vertically, pixels horizontally.
  int rh = r1.Top - r0.Top;
  l->Scroll(0, 3 * rh + 2);
  EXPECT_EQ(l->TopItem(), l->Items()->Item(3));
  l->Scroll(10, 0);
  EXPECT_EQ(l->Items()->Item(3)->DisplayRect(drBounds).Left, -10);
  GetWindowRect(header, &h);
  TPoint origin = l->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(h.Left - origin.X, -10) << "the header scrolls with the columns";
  l->Scroll(1000, 0);
  EXPECT_EQ(l->Items()->Item(3)->DisplayRect(drBounds).Right, l->ClientWidth()) << "no further than the last column";
}

TEST_F(ListViewTest, FourViewsPlaceTheirItems) {
  TListView* l = Make(vsIcon, 12, 300, 250);
  for (TViewStyle v : {vsIcon, vsSmallIcon, vsList, vsReport}) {
    SCOPED_TRACE(EnumInfo<TViewStyle>().Name(v));
    l->SetViewStyle(v);
    Application->ProcessMessages();
    TRect a = l->Items()->Item(0)->DisplayRect(drBounds), b = l->Items()->Item(1)->DisplayRect(drBounds);
    if (v == vsIcon || v == vsSmallIcon) {
      EXPECT_EQ(b.Top, a.Top) << "side by side";
      EXPECT_EQ(b.Left, a.Right);
    } else {
      EXPECT_EQ(b.Left, a.Left) << "one under the other";
      EXPECT_EQ(b.Top, a.Bottom);
    }
    // Every item is found where it is drawn.
    for (int i = 0; i < 4; ++i) {
      TRect lab = l->Items()->Item(i)->DisplayRect(drLabel);
      EXPECT_EQ(l->GetItemAt(lab.Left + lab.Width() / 2, lab.Top + lab.Height() / 2), l->Items()->Item(i)) << i;
    }
    HWND header = reinterpret_cast<HWND>(SendMessage(l->Handle(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(IsWindowVisible(header), v == vsReport);
  }
  // The list view fills columns top to bottom.
  l->SetViewStyle(vsList);
  int rows = static_cast<int>(SendMessage(l->Handle(), LVM_GETCOUNTPERPAGE, 0, 0)) /
             std::max(1, l->ClientWidth() / static_cast<int>(SendMessage(l->Handle(), LVM_GETCOLUMNWIDTH, 0, 0)));
  ASSERT_GT(rows, 0);
  if (rows < 12) {
    TRect first = l->Items()->Item(0)->DisplayRect(drBounds), next = l->Items()->Item(rows)->DisplayRect(drBounds);
    EXPECT_EQ(next.Top, first.Top);
    EXPECT_EQ(next.Left, first.Right);
  }
}

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheRowsThatShow) {
  auto* l = New<TListView>(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 300, 200);
  l->SetViewStyle(vsReport);
  for (const char* c : {"Name", "Value"}) l->Columns()->Add()->SetCaption(c);
  l->SetOwnerData(true);
  std::vector<int> asked;
  std::vector<std::pair<int, int>> hints;
  l->OnData = [&](TObject*, TListItem* it) {
    asked.push_back(it->Index());
    it->SetCaption("Row " + IntToStr(it->Index()));
    it->SubItems()->Add(IntToStr(it->Index() * 2));
  };
  l->OnDataHint = [&](TObject*, int a, int b) { hints.emplace_back(a, b); };
  l->Items()->SetCount(1000000);
  Application->ProcessMessages();
  asked.clear();
  hints.clear();
  l->Scroll(0, 500000 * 17);
  InvalidateRect(l->Handle(), nullptr, true);
  UpdateWindow(l->Handle());
  std::vector<int> painted = asked;
  int top = l->TopItem()->Index();
  int fit = l->VisibleRowCount();
  ASSERT_GT(top, 100000);
  ASSERT_FALSE(painted.empty());
  EXPECT_LE(static_cast<int>(painted.size()), fit + 1) << "once per row that shows";
  for (int i : painted) {
    EXPECT_GE(i, top);
    EXPECT_LE(i, top + fit);
  }
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].first, top);
  EXPECT_EQ(l->Items()->Item(top)->Caption(), "Row " + IntToStr(top));
  EXPECT_EQ(l->Items()->Count(), 1000000);
  // Type-ahead asks OnDataFind with wrap-around.
  std::vector<int> starts;
  bool wrapped = false;
  l->OnDataFind = [&](TObject*, TItemFind kind, const String& s, const TPoint&, void*, int start, TSearchDirection, bool wrap,
                      int& index) {
    starts.push_back(start);
    wrapped = wrap;
    EXPECT_EQ(kind, ifPartialString);
    EXPECT_EQ(s, "r");
    index = 42;
  };
  l->SetItemIndex(999999);
  l->SetFocus();
  Headless::TypeText("r");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], 0) << "after the last item comes the first";
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(l->ItemIndex(), 42);
  EXPECT_EQ(l->Items()->Item(42)->Caption(), "Row 42");
  EXPECT_THROW(l->Items()->Add(), EInvalidOperation);
  EXPECT_THROW(l->Items()->Item(1000000), EListError);
}

TEST_F(ListViewTest, SelectionByMouseAndKeys) {
  TListView* l = Make(vsReport, 20, 400);
  l->SetMultiSelect(true);
  std::vector<String> selected;
  l->OnSelectItem = [&](TObject*, TListItem* it, bool on) { selected.push_back((on ? "+" : "-") + it->Caption()); };
  ClickItem(l, 2);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{2});
  ClickItem(l, 5, {VK_SHIFT});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 3, 4, 5}));
  ClickItem(l, 3, {VK_CONTROL});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(l->ItemFocused(), l->Items()->Item(3));
  Press(VK_DOWN);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{4});
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{4, 5}));
  Press(VK_END);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{19});
  EXPECT_FALSE(l->Items()->Item(19)->DisplayRect(drBounds).IsEmpty());
  EXPECT_EQ(l->Selected(), l->Items()->Item(19));
  EXPECT_EQ(selected.front(), "+File 2");
  // A click on empty space clears; single selection keeps one.
  Click(l, 350, 100);
  EXPECT_TRUE(SelectedOf(l).empty());
  l->SetMultiSelect(false);
  ClickItem(l, 1);
  ClickItem(l, 3, {VK_SHIFT});
  EXPECT_EQ(SelectedOf(l), std::vector<int>{3});
  EXPECT_EQ(l->SelCount(), 1);
  // A refused change: item 6 never becomes selected (the others' changes are their own).
  l->OnChanging = [&](TObject*, TListItem* it, TItemChange, bool& allow) { allow = it->Index() != 6; };
  ClickItem(l, 6);
  EXPECT_FALSE(l->Items()->Item(6)->Selected());
  Press(VK_DOWN);
  EXPECT_FALSE(l->Items()->Item(6)->Selected());
}

TEST_F(ListViewTest, CheckBoxes) {
  TListView* l = Make(vsReport, 5);
  l->SetCheckboxes(true);
  std::vector<String> checked;
  l->OnItemChecked = [&](TObject*, TListItem* it) { checked.push_back(it->Caption() + (it->Checked() ? "=1" : "=0")); };
  Application->ProcessMessages();
  TRect icon = l->Items()->Item(1)->DisplayRect(drIcon);
  Click(l, icon.Left - 8, icon.Top + icon.Height() / 2);
  EXPECT_TRUE(l->Items()->Item(1)->Checked());
  l->SetFocus();
  l->SetItemIndex(1);
  Press(VK_SPACE);
  EXPECT_FALSE(l->Items()->Item(1)->Checked());
  l->Items()->Item(3)->SetChecked(true);
  EXPECT_EQ(checked, (std::vector<String>{"File 1=1", "File 1=0", "File 3=1"}));
  // The checks outlive a new window.
  l->SetBorderStyle(bsNone);
  EXPECT_TRUE(l->Items()->Item(3)->Checked());
  EXPECT_FALSE(l->Items()->Item(1)->Checked());
}

TEST_F(ListViewTest, LabelEditingCommittedAndCancelled) {
  TListView* l = Make(vsReport, 5);
  std::vector<String> edited;
  l->OnEdited = [&](TObject*, TListItem*, String& s) {
    edited.push_back(s);
    s += "!";
  };
  l->SetFocus();
  l->SetItemIndex(2);
  Press(VK_F2);
  ASSERT_TRUE(l->IsEditing());
  Headless::TypeText("Renamed");
  Press(VK_RETURN);
  EXPECT_FALSE(l->IsEditing());
  EXPECT_EQ(l->Items()->Item(2)->Caption(), "Renamed!");
  EXPECT_EQ(GetFocus(), l->Handle());
  Press(VK_F2);
  Headless::TypeText("nope");
  Press(VK_ESCAPE);
  EXPECT_EQ(l->Items()->Item(2)->Caption(), "Renamed!");
  EXPECT_EQ(edited, std::vector<String>{"Renamed"});
  // A slow second click on the selected label edits; an item deleted when its edit ends is left alone.
  l->OnEdited = [&](TObject*, TListItem* it, String&) { it->Delete(); };
  ClickItem(l, 1);
  Headless::AdvanceTime(GetDoubleClickTime() + 10);
  ClickItem(l, 1);
  Headless::AdvanceTime(GetDoubleClickTime() + 10);
  ASSERT_TRUE(l->IsEditing());
  Headless::TypeText("x");
  Press(VK_RETURN);
  EXPECT_EQ(l->Items()->Count(), 4);
  Application->ProcessMessages();
  // Read-only lists do not edit.
  l->SetReadOnly(true);
  EXPECT_FALSE(l->Items()->Item(0)->EditCaption());
}

TEST_F(ListViewTest, CustomDrawWithTheDefaultDrawFlag) {
  TListView* l = Make(vsReport, 6);
  std::vector<int> drawn;
  l->OnCustomDrawItem = [&](TCustomListView*, TListItem* it, TCustomDrawState, bool& defaultDraw) {
    drawn.push_back(it->Index());
    if (it->Index() == 1) {
      defaultDraw = false;
      l->Canvas()->Brush()->SetColor(static_cast<TColor>(0x0000FF));
      l->Canvas()->FillRect(it->DisplayRect(drBounds));
    }
  };
  std::vector<int> cells;
  l->OnCustomDrawSubItem = [&](TCustomListView*, TListItem* it, int sub, TCustomDrawState, bool& defaultDraw) {
    if (it->Index() == 0) cells.push_back(sub);
    defaultDraw = sub != 2;
  };
  InvalidateRect(l->Handle(), nullptr, true);
  UpdateWindow(l->Handle());
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(cells, (std::vector<int>{1, 2}));
  TShot s = Shot(l);
  TRect b1 = l->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ(s.At(b1.Left + 30 + 2, b1.Top + 3 + 2), 0xFF0000u) << "the handler's own pixels (blue)";
  // A deletion while drawing ends the paint; the list stays sound.
  TListItem* victim = l->Items()->Item(2);
  l->OnCustomDrawItem = [&](TCustomListView*, TListItem* it, TCustomDrawState, bool&) {
    if (it == victim) it->Delete();
  };
  InvalidateRect(l->Handle(), nullptr, true);
  UpdateWindow(l->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(l->Items()->Count(), 5);
}

TEST_F(ListViewTest, SortingAndItemsWithoutAWindow) {
  auto* l = New<TListView>(form);  // no window yet: the items wait in the control
  for (const char* c : {"pear", "Apple", "fig"}) l->Items()->Add()->SetCaption(c);
  l->Items()->Item(0)->SetSelected(true);
  l->AlphaSort();
  EXPECT_EQ(l->Items()->Item(0)->Caption(), "Apple");
  EXPECT_EQ(l->Items()->Item(1)->Caption(), "fig");
  l->SetParent(form);
  l->SetBounds(10, 10, 200, 150);
  l->SetViewStyle(vsList);
  Application->ProcessMessages();
  EXPECT_EQ(SendMessage(l->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(l->Selected(), l->Items()->Item(2)) << "pear, selected before the window";
  l->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& r) { r = -CompareText(a->Caption(), b->Caption()); };
  l->AlphaSort();
  EXPECT_EQ(l->Items()->Item(0)->Caption(), "pear");
  EXPECT_EQ(l->Selected(), l->Items()->Item(0)) << "the selection follows its item";
  EXPECT_EQ(l->Items()->IndexOf(l->Items()->Item(2)), 2);
}

TEST_F(ListViewTest, BadIndexesRaiseListErrors) {
  TListView* l = Make(vsReport, 3);
  EXPECT_THROW(l->Items()->Item(3), EListError);
  EXPECT_THROW(l->Items()->Item(-1), EListError);
  EXPECT_THROW(l->Items()->Delete(3), EListError);
  EXPECT_THROW(l->Items()->Insert(5), EListError);
  EXPECT_THROW(l->Items()->Item(0)->SubItemImages(2), EListError);
  EXPECT_THROW(l->Items()->Item(0)->SetSubItemImages(-1, 0), EListError);
  EXPECT_THROW(l->SetItemIndex(3), EListError);
  EXPECT_EQ(l->Items()->Count(), 3);
  // A deletion inside the selection event.
  l->OnSelectItem = [&](TObject*, TListItem* it, bool on) {
    if (on) it->Delete();
  };
  ClickItem(l, 1);
  EXPECT_EQ(l->Items()->Count(), 2);
  Application->ProcessMessages();
}

}  // namespace
