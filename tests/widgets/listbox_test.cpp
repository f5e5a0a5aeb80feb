// List box and check list box: owner-draw requests (one per row that shows, -1 for an empty
// focused list), measuring, selection by mouse and keys (single, multiple, extended with Shift
// and Ctrl), type-ahead, the wheel, the LB_ messages the library sends, columns, items kept
// across new windows, check states, and bad indexes.
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A list box that notes every draw request the window makes of it.
struct TDrawLog : TListBox {
  using TListBox::TListBox;
  // One CN_DRAWITEM as it arrived: the item ID as a signed int, its decoded state and its
  // rectangle.
  struct TRequest {
    int Index;
    TOwnerDrawState State;
    TRect Rect;
  };
  std::vector<TRequest> Requests;
  std::vector<int> Measured;
  // Notes draw and measure requests and then passes every message on to TListBox, so the list
  // still draws and measures as usual.
  void Dispatch(TMessage& M) override {
    if (M.Msg == CN_DRAWITEM) {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      // itemID is cast to int, so the focus-only request on an empty list shows up as -1.
      Requests.push_back({static_cast<int>(d->itemID), OwnerDrawStateOf(d->itemState), d->rcItem});
    }
    if (M.Msg == CN_MEASUREITEM) Measured.push_back(static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam)->itemID));
    TListBox::Dispatch(M);
  }
  std::vector<int> Indexes() const {
    std::vector<int> r;
    for (auto& q : Requests) r.push_back(q.Index);
    return r;
  }
  // Gives the state of the first request for Index, or an empty state if that item was never
  // drawn.
  TOwnerDrawState StateOf(int Index) const {
    for (auto& q : Requests)
      if (q.Index == Index) return q.State;
    return {};
  }
};

// The form is created and shown in SetUp. clicks and dblClicks count the OnClick and OnDblClick
// calls of lists made by Make.
struct ListBoxTest : WidgetTest {
  TForm* form = nullptr;
  int clicks = 0, dblClicks = 0;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 400);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  template <class L = TListBox>
  L* Make(int n, int w = 150, int h = 100) {
    auto* l = New<L>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, w, h);
    l->Items()->BeginUpdate();
    for (int i = 0; i < n; ++i) l->Items()->Add("Item " + IntToStr(i));
    l->Items()->EndUpdate();
    l->OnClick = [this](TObject*) { ++clicks; };
    l->OnDblClick = [this](TObject*) { ++dblClicks; };
    Application->ProcessMessages();
    return l;
  }
  // Repaints the whole list now.
  static void Repaint(TWinControl* c) {
    // Invalidates the whole client area with erase, then paints it at once, so the draw requests
    // are logged by the time this returns.
    InvalidateRect(c->Handle(), nullptr, true);
    UpdateWindow(c->Handle());
  }
  // Returns the selected indexes in ascending order.
  static std::vector<int> SelectedOf(TCustomListBox* l) {
    std::vector<int> r;
    for (int i = 0; i < l->Count(); ++i)
      if (l->Selected(i)) r.push_back(i);
    return r;
  }
  // Clicks the middle of an item's row with modifiers held.
  void ClickItem(TCustomListBox* l, int i, std::initializer_list<WORD> mods = {}) {
    // Holds each modifier down around the click, 40 pixels into the row and halfway down it, then
    // releases them in the same order.
    TRect r = l->ItemRect(i);
    for (WORD m : mods) Headless::KeyDown(m);
    Click(l, r.Left + 40, r.Top + r.Height() / 2);
    for (WORD m : mods) Headless::KeyUp(m);
  }
};

TEST_F(ListBoxTest, OneDrawRequestPerVisibleRowWithStates) {
  auto* l = Make<TDrawLog>(50, 150, 100);
  l->SetStyle(lbOwnerDrawFixed);
  l->SetItemHeight(16);
  Application->ProcessMessages();
  // For example, a 100-pixel client gives (100 + 15) / 16 = 7 rows.
  int rows = (l->ClientHeight() + 15) / 16;  // the last one shows in part
  l->SetItemIndex(2);
  l->SetTopIndex(1);
  l->SetFocus();
  Application->ProcessMessages();
  // The log is cleared after the setup, so only the repaint below is counted.
  l->Requests.clear();
  Repaint(l);
  std::vector<int> want;
  for (int i = 1; i < 1 + rows; ++i) want.push_back(i);
  EXPECT_EQ(l->Indexes(), want) << "each row that shows, once, top to bottom";
  EXPECT_TRUE(l->StateOf(2).Contains(odSelected));
  EXPECT_TRUE(l->StateOf(2).Contains(odFocused));
  EXPECT_FALSE(l->StateOf(3).Contains(odSelected));
  EXPECT_FALSE(l->StateOf(3).Contains(odFocused));
  // The first request is for item 1, but its rectangle is at the top of the client, because item 1
  // is the top index.
  EXPECT_EQ(l->Requests[0].Rect, TRect(0, 0, l->ClientWidth(), 16));
  // Disabled: every row says so.
  l->SetEnabled(false);
  Application->ProcessMessages();
  l->Requests.clear();
  Repaint(l);
  ASSERT_EQ(static_cast<int>(l->Requests.size()), rows);
  for (auto& q : l->Requests) EXPECT_TRUE(q.State.Contains(odDisabled));
  // A selection change repaints only the rows it touches.
  l->SetEnabled(true);
  Application->ProcessMessages();
  l->Requests.clear();
  // Only item 2, the old selection, and item 4, the new one, should be drawn. They are sorted
  // because the test does not check their order.
  l->SetItemIndex(4);
  Application->ProcessMessages();
  std::vector<int> touched = l->Indexes();
  std::sort(touched.begin(), touched.end());
  EXPECT_EQ(touched, (std::vector<int>{2, 4}));
}

TEST_F(ListBoxTest, EmptyFocusedListAsksOnceWithMinusOne) {
  auto* l = Make<TDrawLog>(0);
  l->SetStyle(lbOwnerDrawFixed);
  Application->ProcessMessages();
  l->Requests.clear();
  Repaint(l);
  // Without the focus, an empty list makes no draw request at all.
  EXPECT_TRUE(l->Requests.empty()) << "an empty list without the focus draws only its ground";
  l->SetFocus();
  Application->ProcessMessages();
  l->Requests.clear();
  Repaint(l);
  ASSERT_EQ(l->Requests.size(), 1u);
  EXPECT_EQ(l->Requests[0].Index, -1);
  EXPECT_TRUE(l->Requests[0].State.Contains(odFocused));
  // The -1 request is one item high.
  EXPECT_EQ(l->Requests[0].Rect.Height(), l->ItemHeight());
  // Once an item is there, no more -1.
  l->Items()->Add("one");
  Application->ProcessMessages();
  l->Requests.clear();
  Repaint(l);
  // After an item is added, the repaint asks only for item 0.
  EXPECT_EQ(l->Indexes(), std::vector<int>{0});
}

TEST_F(ListBoxTest, VariableHeightsAreMeasuredPerItem) {
  auto* l = New<TDrawLog>(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 150, 100);
  l->SetStyle(lbOwnerDrawVariable);
  l->OnMeasureItem = [](TWinControl*, int i, int& h) { h = 10 + (i % 3) * 10; };  // 10, 20, 30, ...
  for (int i = 0; i < 20; ++i) l->Items()->Add("Row " + IntToStr(i));
  Application->ProcessMessages();
  std::vector<int> want;
  for (int i = 0; i < 20; ++i) want.push_back(i);
  // The style is set before any item is added, so each Add is measured once, in order.
  EXPECT_EQ(l->Measured, want) << "each item measured once, as it comes in";
  EXPECT_EQ(l->ItemRect(0), TRect(0, 0, l->ClientWidth(), 10));
  EXPECT_EQ(l->ItemRect(1), TRect(0, 10, l->ClientWidth(), 30));
  EXPECT_EQ(l->ItemRect(2), TRect(0, 30, l->ClientWidth(), 60));
  // LB_GETITEMHEIGHT for item 2 gives the 30 it was measured at.
  EXPECT_EQ(SendMessage(l->Handle(), LB_GETITEMHEIGHT, 2), 30);
  // Rows that show: 10 + 20 + 30 + 10 + 20 = 90 < 96 (client), the sixth starts at 90.
  l->Requests.clear();
  Repaint(l);
  EXPECT_EQ(l->Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // y = 35 falls within item 2, which spans 30 to 60.
  EXPECT_EQ(l->ItemAtPos(TPoint(5, 35), true), 2);
  // The last page is full: the top index stops where the rest fits.
  l->SetTopIndex(19);
  // SetTopIndex(19) is pulled back so the last page is full. With a 96-pixel client, items 15 to
  // 19 take 10 + 20 + 30 + 10 + 20 = 90, and item 14 would add 30 more, so top becomes 15.
  int top = l->TopIndex();
  int h = 0;
  for (int i = top; i < 20; ++i) h += l->ItemRect(i).Height();
  EXPECT_LE(h, l->ClientHeight());
  EXPECT_GT(h + l->ItemRect(top - 1).Height(), l->ClientHeight());
}

TEST_F(ListBoxTest, MeasureRequestsReachTheirOwnList) {
  // The request carries only the control's identifier: siblings must not get each other's.
  TDrawLog* lists[2];
  for (int k = 0; k < 2; ++k) {
    lists[k] = New<TDrawLog>(form);
    lists[k]->SetParent(form);
    lists[k]->SetBounds(10 + 160 * k, 10, 150, 100);
    lists[k]->SetStyle(lbOwnerDrawVariable);
    Application->ProcessMessages();
  }
  // Adds are interleaved across the two lists, so a request delivered to the wrong sibling would
  // show up in that sibling's log.
  lists[1]->Items()->Add("b0");
  lists[0]->Items()->Add("a0");
  lists[1]->Items()->Add("b1");
  EXPECT_EQ(lists[0]->Measured, std::vector<int>{0});
  EXPECT_EQ(lists[1]->Measured, (std::vector<int>{0, 1}));
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndCtrl) {
  auto* l = Make(30, 150, 200);
  l->SetMultiSelect(true);
  Application->ProcessMessages();
  ClickItem(l, 2);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{2});
  // Shift extends from the anchor, item 2, up to the clicked item 5.
  ClickItem(l, 5, {VK_SHIFT});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 3, 4, 5}));
  ClickItem(l, 8, {VK_CONTROL});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 3, 4, 5, 8}));
  // Ctrl+click toggles item 3 off and makes item 3 the new anchor.
  ClickItem(l, 3, {VK_CONTROL});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 4, 5, 8}));
  // Shift with Ctrl adds the range from the anchor (3) to 6.
  ClickItem(l, 6, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 3, 4, 5, 6, 8}));
  // A plain click selects one item again; Shift+Down extends; Ctrl+Down moves only the focus.
  ClickItem(l, 10);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{10});
  // Two Shift+Down presses extend from the anchor, item 10, to item 12.
  Press(VK_DOWN, {VK_SHIFT});
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{10, 11, 12}));
  Press(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(l->ItemIndex(), 13);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{10, 11, 12}));
  // Ctrl+Space selects the focused item 13 without clearing the others.
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{10, 11, 12, 13}));
  // A plain Up moves the focus from 13 to 12 and leaves only item 12 selected.
  Press(VK_UP);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{12});
  EXPECT_EQ(l->SelCount(), 1);
  EXPECT_GE(clicks, 9) << "every change by the user clicks";
  // A drag extends from the anchor.
  TRect a = l->ItemRect(1), b = l->ItemRect(4);
  // Dragging from item 1 to item 4 selects exactly 1 to 4.
  Drag(l, TPoint(30, a.Top + 3), TPoint(30, b.Top + 3));
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ListBoxTest, MultipleSelectionToggles) {
  auto* l = Make(10, 150, 200);
  l->SetMultiSelect(true);
  l->SetExtendedSelect(false);
  Application->ProcessMessages();
  ClickItem(l, 1);
  ClickItem(l, 3);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 3}));
  ClickItem(l, 1);
  EXPECT_EQ(SelectedOf(l), std::vector<int>{3});
  Press(VK_DOWN);  // moves the focus only (from 1, clicked last)
  EXPECT_EQ(SelectedOf(l), std::vector<int>{3});
  // Space toggles the focused item 2 on and leaves item 3 as it was.
  Press(VK_SPACE);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{2, 3}));
  l->SelectAll();
  EXPECT_EQ(l->SelCount(), 10);
  l->ClearSelection();
  EXPECT_EQ(l->SelCount(), 0);
}

TEST_F(ListBoxTest, KeyboardTypeAheadAndWheel) {
  auto* l = New<TListBox>(form);
  l->SetParent(form);
  l->SetBounds(10, 10, 150, 100);
  for (const char* s : {"Apple", "Banana", "Blueberry", "Brown rice", "Cherry", "Date", "Elder", "Fig", "Grape",
                        "Guava", "Kiwi", "Lemon", "Lime", "Mango", "Melon", "Nut", "Olive", "Peach", "Pear", "Plum"})
    l->Items()->Add(s);
  l->OnClick = [this](TObject*) { ++clicks; };
  Application->ProcessMessages();
  l->SetFocus();
  // The list starts with nothing selected, so the first Down lands on item 0.
  Press(VK_DOWN);
  EXPECT_EQ(l->ItemIndex(), 0) << "the first arrow selects the first item";
  Press(VK_END);
  EXPECT_EQ(l->ItemIndex(), 19);
  // With 20 items and page = ClientHeight / ItemHeight full rows, showing item 19 means a top
  // index of 20 - page.
  EXPECT_EQ(l->TopIndex(), 20 - l->ClientHeight() / l->ItemHeight()) << "scrolled to show it";
  Press(VK_HOME);
  EXPECT_EQ(l->ItemIndex(), 0);
  EXPECT_EQ(l->TopIndex(), 0);
  int page = l->ClientHeight() / l->ItemHeight();
  Press(VK_NEXT);
  // Page Down from item 0 goes to the last row that is fully shown, page - 1.
  EXPECT_EQ(l->ItemIndex(), page - 1);
  Press(VK_PRIOR);
  EXPECT_EQ(l->ItemIndex(), 0);
  // Down, End, Home, Page Down and Page Up each moved the selection, so each one clicked.
  EXPECT_EQ(clicks, 5);
  // Letters typed together search by prefix; the same letter again steps on; a pause starts anew.
  Headless::TypeText("b");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Banana");
  // "b" and then "r" typed close together search for "br", which skips Blueberry.
  Headless::TypeText("r");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Brown rice");
  // Advancing the clock by 1.5 seconds ends the search, so the next letter starts a new one.
  Headless::AdvanceTime(1500);
  Headless::TypeText("p");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Peach");
  Headless::TypeText("p");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Pear");
  Headless::TypeText("p");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Plum");
  Headless::TypeText("p");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Peach") << "wraps round";
  Headless::AdvanceTime(1500);
  // The three letters typed together match "Lime" and pass over "Lemon".
  Headless::TypeText("lim");
  EXPECT_EQ(l->Items()->Strings(l->ItemIndex()), "Lime");
  // The wheel scrolls three rows a notch without selecting.
  int sel = l->ItemIndex();
  l->SetTopIndex(0);
  // The pointer goes over the list first, so the wheel reaches it.
  Move(l, 20, 20);
  Headless::Wheel(-WHEEL_DELTA);
  EXPECT_EQ(l->TopIndex(), 3);
  // One notch gave 3. Two more notches add 6, giving 9. Ten notches up are cut off at 0.
  Headless::Wheel(-2 * WHEEL_DELTA);
  EXPECT_EQ(l->TopIndex(), 9);
  Headless::Wheel(10 * WHEEL_DELTA);
  EXPECT_EQ(l->TopIndex(), 0);
  EXPECT_EQ(l->ItemIndex(), sel);
}

TEST_F(ListBoxTest, MessagesTheLibrarySends) {
  auto* l = Make(40, 150, 100);
  HWND h = l->Handle();
  // The item height from the message must match ItemHeight, and it has to be above zero for the
  // divisions below.
  int ih = static_cast<int>(SendMessage(h, LB_GETITEMHEIGHT));
  ASSERT_GT(ih, 0);
  EXPECT_EQ(ih, l->ItemHeight());
  EXPECT_EQ(SendMessage(h, LB_GETCOUNT), 40);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX), 0);
  SendMessage(h, LB_SETTOPINDEX, 10);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX), 10);
  // fit is the number of full rows that show.
  int fit = l->ClientHeight() / ih;
  SendMessage(h, LB_SETTOPINDEX, 39);
  EXPECT_EQ(SendMessage(h, LB_GETTOPINDEX), 40 - fit) << "the last page stays full";
  // Index 40 is past the last item, so the request fails with LB_ERR.
  EXPECT_EQ(SendMessage(h, LB_SETTOPINDEX, 40), LB_ERR);
  TRect r;
  // Item 40 - fit + 1 is the second visible row, so its rectangle spans ih to 2 * ih.
  ASSERT_EQ(SendMessage(h, LB_GETITEMRECT, 40 - fit + 1, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r, TRect(0, ih, l->ClientWidth(), 2 * ih));
  EXPECT_EQ(SendMessage(h, LB_GETITEMRECT, 40, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // The low 32 bits hold the nearest item. The high 32 bits are 0 for a point inside the client
  // and 1 for one outside it.
  LRESULT hit = SendMessage(h, LB_ITEMFROMPOINT, 0, PointToLParam(TPoint(5, ih + 2)));
  EXPECT_EQ(Low32(hit), 40 - fit + 1);
  EXPECT_EQ(High32(hit), 0);
  SendMessage(h, LB_SETTOPINDEX, 0);
  hit = SendMessage(h, LB_ITEMFROMPOINT, 0, PointToLParam(TPoint(5, -4)));
  EXPECT_EQ(High32(hit), 1) << "a point outside says so";
  // Code tells nobody; the user does.
  SendMessage(h, LB_SETCURSEL, 5);
  EXPECT_EQ(clicks, 0);
  ClickItem(l, 6);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SendMessage(h, LB_GETCURSEL), 6);
  TRect six = l->ItemRect(6);
  // Two clicks at the same screen point make one double click.
  TPoint p = At(l, 20, six.Top + 2);
  Headless::Click(p.X, p.Y);
  Headless::Click(p.X, p.Y);
  EXPECT_EQ(dblClicks, 1);
}

TEST_F(ListBoxTest, ColumnsFlowDownThenAcross) {
  auto* l = Make(30, 300, 100);
  l->SetColumns(3);
  Application->ProcessMessages();
  // rows is the number of full rows in each column, and cw is a third of the client width.
  int ih = l->ItemHeight(), rows = l->ClientHeight() / ih, cw = l->ClientWidth() / 3;
  EXPECT_EQ(l->ItemRect(0), TRect(0, 0, cw, ih));
  // Item rows is the first item of the second column, at its top.
  EXPECT_EQ(l->ItemRect(rows), TRect(cw, 0, 2 * cw, ih));
  EXPECT_EQ(l->ItemRect(rows + 1).Top, ih);
  EXPECT_EQ(l->ItemAtPos(TPoint(cw + 5, ih + 2), true), rows + 1);
  l->SetFocus();
  l->SetItemIndex(1);
  // Right moves one whole column across, from item 1 to item 1 + rows.
  Press(VK_RIGHT);
  EXPECT_EQ(l->ItemIndex(), 1 + rows);
  Press(VK_END);
  EXPECT_EQ(l->ItemIndex(), 29);
  EXPECT_GT(l->TopIndex(), 0);
  EXPECT_EQ(l->TopIndex() % rows, 0) << "scrolled by whole columns";
}

TEST_F(ListBoxTest, ItemsObjectsAndSelectionSurviveNewWindows) {
  auto* l = New<TListBox>(form);
  // Filled before it has a window.
  TObject tag;
  l->Items()->AddObject("Zulu", &tag);
  l->Items()->Add("alpha");
  l->Items()->Add("Mike");
  l->SetItemIndex(2);
  l->SetParent(form);
  l->SetBounds(10, 10, 150, 100);
  Application->ProcessMessages();
  ASSERT_TRUE(l->HandleAllocated());
  EXPECT_EQ(l->Items()->Objects(0), &tag);
  EXPECT_EQ(l->ItemIndex(), 2);
  // The tag follows "Zulu" to index 2.
  l->SetSorted(true);  // a new window, sorted without case
  EXPECT_EQ(l->Items()->CommaText(), "alpha,Mike,Zulu");
  EXPECT_EQ(l->Items()->Objects(2), &tag);
  l->Items()->Add("bravo");
  EXPECT_EQ(l->Items()->CommaText(), "alpha,bravo,Mike,Zulu");
  // The search ignores case, so "MIKE" finds "Mike".
  EXPECT_EQ(l->Items()->IndexOf("MIKE"), 2);
  l->SetMultiSelect(true);
  l->SetSelected(1, true);
  l->SetSelected(3, true);
  // The selection on bravo (1) and Zulu (3) survives the change of style.
  l->SetStyle(lbOwnerDrawFixed);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{1, 3}));
  EXPECT_EQ(l->Items()->Objects(3), &tag);
  l->Items()->Strings(0);
  // Zulu moves to the front with its object and its selection, so the selected items become 0
  // (Zulu) and 2 (bravo).
  l->Items()->Move(3, 0);
  EXPECT_EQ(l->Items()->CommaText(), "Zulu,alpha,bravo,Mike");
  EXPECT_EQ(l->Items()->Objects(0), &tag);
  EXPECT_EQ(SelectedOf(l), (std::vector<int>{0, 2}));
}

TEST_F(ListBoxTest, BadIndexesRaiseListErrors) {
  auto* l = Make(3);
  auto* c = Make<TCheckListBox>(3);
  auto* offline = New<TListBox>(form);  // no window
  offline->Items()->Add("only");
  // The same checks run on a list with a window and on one without.
  for (TCustomListBox* box : {static_cast<TCustomListBox*>(l), static_cast<TCustomListBox*>(offline)}) {
    int n = box->Count();
    EXPECT_THROW(box->Items()->Strings(-1), EListError);
    EXPECT_THROW(box->Items()->Strings(n), EListError);
    EXPECT_THROW(box->Items()->Objects(n), EListError);
    EXPECT_THROW(box->Items()->Delete(n), EListError);
    // Inserting at n appends, so n + 1 is the first index that is out of range.
    EXPECT_THROW(box->Items()->Insert(n + 1, "x"), EListError);
    EXPECT_THROW(box->Items()->Put(-1, "x"), EListError);
    EXPECT_THROW(box->Selected(n), EListError);
    EXPECT_THROW(box->SetSelected(-1, true), EListError);
    EXPECT_THROW(box->SetTopIndex(n), EListError);
    EXPECT_THROW(box->SetTopIndex(-1), EListError);
    EXPECT_THROW(box->SetItemIndex(n), EListError);
    // -1 means no selection and is allowed, so -2 is the first index that fails.
    EXPECT_THROW(box->SetItemIndex(-2), EListError);
    EXPECT_THROW(box->ItemRect(n), EListError);
    EXPECT_EQ(box->Count(), n) << "nothing changed";
  }
  EXPECT_THROW(c->Checked(3), EListError);
  EXPECT_THROW(c->SetState(-1, cbChecked), EListError);
  EXPECT_THROW(c->SetItemEnabled(3, false), EListError);
  // An empty list accepts a top index of 0 and an item index of -1.
  auto* empty = Make(0);
  EXPECT_NO_THROW(empty->SetTopIndex(0));
  EXPECT_NO_THROW(empty->SetItemIndex(-1));
}

TEST_F(ListBoxTest, CheckStatesWithGrayed) {
  auto* c = Make<TCheckListBox>(6, 150, 120);
  int checks = 0;
  c->OnClickCheck = [&](TObject*) { ++checks; };
  TRect r0 = c->ItemRect(0);
  // Clicks 8 pixels into the row, which is on the check box.
  auto clickBox = [&](int i) {
    TRect r = c->ItemRect(i);
    Click(c, r.Left + 8, r.Top + r.Height() / 2);
  };
  clickBox(0);
  EXPECT_EQ(c->State(0), cbChecked);
  EXPECT_TRUE(c->Checked(0));
  clickBox(0);
  EXPECT_EQ(c->State(0), cbUnchecked);
  // A click on the text selects without checking.
  Click(c, r0.Left + 60, r0.Top + 3);
  EXPECT_EQ(c->State(0), cbUnchecked);
  EXPECT_EQ(c->ItemIndex(), 0);
  // With grayed allowed, each click steps from unchecked to grayed, then to checked, then back to
  // unchecked.
  c->SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  for (int k = 0; k < 3; ++k) {
    clickBox(1);
    seen.push_back(c->State(1));
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
  EXPECT_FALSE(c->Checked(1));
  // Space steps the focused item.
  c->SetItemIndex(2);
  // Item 2 starts unchecked, so with grayed allowed, Space makes it grayed.
  Press(VK_SPACE);
  EXPECT_EQ(c->State(2), cbGrayed);
  // A disabled item keeps its state.
  c->SetItemEnabled(3, false);
  clickBox(3);
  EXPECT_EQ(c->State(3), cbUnchecked);
  // Two clicks on item 0, three on item 1 and the Space press make 6. The click on the text and
  // the click on the disabled item add none.
  EXPECT_EQ(checks, 6);
  // States travel with their items: moved, sorted into a new window.
  c->SetState(5, cbGrayed);
  c->Items()->Strings(5);
  // Renamed to "A first" so that sorting brings it to index 0 while it stays grayed.
  c->Items()->Put(5, "A first");
  c->SetSorted(true);
  EXPECT_EQ(c->Items()->Strings(0), "A first");
  EXPECT_EQ(c->State(0), cbGrayed);
  // "Item 3" is looked up by name because sorting may have moved it. It must still be disabled.
  int moved = c->Items()->IndexOf("Item 3");
  EXPECT_FALSE(c->ItemEnabled(moved));
  c->CheckAll(cbChecked, false, false);
  EXPECT_EQ(c->State(0), cbGrayed) << "grayed ones left alone";
  EXPECT_EQ(c->State(moved), cbUnchecked) << "disabled ones left alone";
  // "Item 4" is neither grayed nor disabled, so CheckAll checks it.
  EXPECT_TRUE(c->Checked(c->Items()->IndexOf("Item 4")));
}

TEST_F(ListBoxTest, CheckListBoxDrawsBoxesBesideItems) {
  auto* c = Make<TCheckListBox>(3, 150, 80);
  std::vector<TRect> rects;
  // Records the rectangle that each draw request is given.
  c->OnDrawItem = [&](TWinControl*, int, const TRect& r, TOwnerDrawState) { rects.push_back(r); };
  c->SetChecked(1, true);
  Application->ProcessMessages();
  rects.clear();
  Repaint(c);
  ASSERT_EQ(rects.size(), 3u);
  // Three items, three rectangles, each starting after the check box width.
  EXPECT_EQ(rects[0].Left, c->CheckWidth()) << "the item's content starts after its box";
  // The checked box shows a mark where the unchecked one shows none.
  TShot s = Shot(c);
  auto boxInk = [&](int i) {
    // Counts the pixels in columns 5 to 12 of the item's box area that differ from a sample at x =
    // 4 on the row's middle line. Every sample is shifted by 2 in both directions.
    TRect r = c->ItemRect(i);
    int n = 0;
    for (int y = r.Top + 3; y < r.Bottom - 3; ++y)
      for (int x = 5; x < 13; ++x) n += s.At(x + 2, y + 2) != s.At(4, r.Top + r.Height() / 2 + 2);
    return n;
  };
  EXPECT_GT(boxInk(1), boxInk(0));
}

}  // namespace
