// Every page of the demonstration from the keyboard: Tab reaches every control that takes the
// focus, in reading order; Escape closes every pop-up.
#include "access/access_support.h"

#include <algorithm>
#include <set>

#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPanels.h"

namespace kalvora::kvtest {
namespace {

// The page's controls that take the focus from Tab: shown, enabled, tab stops.
void Focusable(TWinControl* Root, std::vector<TWinControl*>& Out) {
  for (int i = 0; i < Root->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Root->Controls(i));
    if (!w || !w->Visible() || !w->Enabled()) continue;
    if (w->TabStop() && w->CanFocus()) Out.push_back(w);
    Focusable(w, Out);
  }
}

bool Contains(const TControl* Outer, const TControl* Inner) {
  for (const TControl* c = Inner; c; c = c->Parent())
    if (c == Outer) return true;
  return false;
}

// Reading order between two controls one Tab apart, compared as the children of their common
// container that hold them: B must not start higher than A unless it starts a column right of
// A (options laid out in columns read down each column), nor start in A's row on its left.
// Tops within a few pixels are one row (a check box beside a combo box).
::testing::AssertionResult ReadsAfter(const TControl* A, const TControl* B) {
  if (Contains(A, B) || Contains(B, A)) return ::testing::AssertionSuccess();
  const TControl* a = A;
  const TControl* b = B;
  while (!Contains(a->Parent(), B)) a = a->Parent();
  while (b->Parent() != a->Parent()) b = b->Parent();
  TRect ra = a->BoundsRect(), rb = b->BoundsRect();
  constexpr int RowTolerance = 10;
  bool above = rb.Top < ra.Top - RowTolerance && rb.Left < ra.Right;
  bool leftInRow = std::abs(rb.Top - ra.Top) <= RowTolerance && rb.Right <= ra.Left;
  if (above || leftInRow)
    return ::testing::AssertionFailure() << B->Name() << " (" << rb.Left << ", " << rb.Top << ") comes after "
                                         << A->Name() << " (" << ra.Left << ", " << ra.Top << ") but reads before it";
  return ::testing::AssertionSuccess();
}

TEST_F(AccessTest, TabReachesEveryControlOfEveryPageInReadingOrder) {
  int pages = 0;
  for (const TDemoPage& p : DemoPages()) {
    if (!FindClass(p.ClassName)) continue;
    SCOPED_TRACE(p.ClassName);
    MainForm->kvLinkBar1->SetItemIndex(p.ItemIndex);
    Settle();
    TFrame* page = MainForm->CurrentFrame;
    ASSERT_NE(page, nullptr);
    ++pages;
    std::vector<TWinControl*> all;
    Focusable(page, all);
    if (all.empty()) continue;
    std::vector<TWinControl*> tabList;
    page->GetTabOrderList(tabList);
    auto first = std::find_if(tabList.begin(), tabList.end(), [](TWinControl* c) { return c->TabStop() && c->CanFocus(); });
    ASSERT_NE(first, tabList.end());
    (*first)->SetFocus();
    Settle();
    std::vector<TWinControl*> visited;
    for (size_t k = 0; k < all.size(); ++k) {
      TWinControl* c = MainForm->ActiveControl();
      ASSERT_NE(c, nullptr);
      if (!visited.empty()) {
        EXPECT_TRUE(ReadsAfter(visited.back(), c));
      }
      visited.push_back(c);
      Headless::KeyPress(VK_TAB);
      Settle();
    }
    // One round visits each of them once, then leaves the page.
    EXPECT_EQ(std::set<TWinControl*>(visited.begin(), visited.end()), std::set<TWinControl*>(all.begin(), all.end()));
    EXPECT_FALSE(Contains(page, MainForm->ActiveControl()));
  }
  EXPECT_GE(pages, 10);
}

// The pages are picked from the keyboard: Tab reaches the link bar, Up and Down pick the entry
// before or after (headers skipped), Home and End the first and the last; the focus stays on
// the bar, and the page shown follows.
TEST_F(AccessTest, TheLinkBarPicksPagesFromTheKeyboard) {
  TkvLinkBar* bar = MainForm->kvLinkBar1;
  MainForm->kvEdit1->SetFocus();
  Settle();
  for (int i = 0; i < 3 && !bar->Focused(); ++i) {
    Headless::KeyPress(VK_TAB);
    Settle();
  }
  ASSERT_TRUE(bar->Focused()) << "Tab does not reach the link bar";
  auto pageOf = [&] { return String(MainForm->CurrentFrame ? MainForm->CurrentFrame->ClassName() : ""); };
  struct TStep {
    WORD Key;
    const char* Entry;
  };
  const TStep steps[] = {
    {VK_HOME, "Button, Label"},
    {VK_DOWN, "GroupBox, RadioGroup, CheckGroup"},
    {VK_UP, "Button, Label"},
    {VK_UP, "Button, Label"},  // the header above is skipped: nothing before
    {VK_END, "Kalvora Info"},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Entry);
    Headless::KeyPress(s.Key);
    Settle();
    ASSERT_GE(bar->ItemIndex(), 0);
    EXPECT_EQ(bar->Items()->Items(bar->ItemIndex())->Caption(), s.Entry);
    const char* cls = DemoPageClass(bar->ItemIndex());
    if (cls && FindClass(cls)) {
      EXPECT_EQ(pageOf(), cls);
    }
    EXPECT_TRUE(bar->Focused());
  }
  // Down across a header lands on the entry after it.
  for (int i = 0; i < bar->Items()->Count(); ++i)
    if (bar->Items()->Items(i)->Caption() == "TreeView, ListView") bar->SetItemIndex(i);
  Settle();
  Headless::KeyPress(VK_DOWN);
  Settle();
  EXPECT_EQ(bar->Items()->Items(bar->ItemIndex())->Caption(), "ListBox, HorzListBox, ComboBox");
}

// Every drop-down of the pages opens from the keyboard and Escape closes it, the focus staying
// on its control; the opening and the closing are told as the expanded state.
TEST_F(AccessTest, EveryPopupOpensFromTheKeyboardAndEscapeClosesIt) {
  struct TCase {
    const char* Page;
    const char* Control;
    WORD Key;  // pressed with Alt
  };
  const TCase cases[] = {
    {"ListBox, ComboBox", "kvComboBox1", VK_DOWN},
    {"ListBox, ComboBox", "kvColorBox1", VK_DOWN},
    {"ListBox, ComboBox", "kvFontComboBox1", VK_DOWN},
    {"Edit, Memo", "kvComboBox1", VK_DOWN},
    {"Edit, Memo", "kvCalcEdit1", VK_DOWN},
    {"ListBox, HorzListBox, ComboBox", "kvAdvancedComboBox1", VK_DOWN},
    {"GridView, GridViewCombo, Gallery", "kvGridViewComboBox1", VK_DOWN},
    {"GridView, GridViewCombo, Gallery", "kvGallery1", VK_DOWN},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Page) + " / " + c.Control);
    ShowPage(c.Page);
    auto* control = dynamic_cast<TWinControl*>(MainForm->CurrentFrame->FindComponent(c.Control));
    ASSERT_NE(control, nullptr);
    control->SetFocus();
    Settle();
    AtkObject* o = AccessibleObject(control);
    ASSERT_TRUE(Has(o, ATK_STATE_EXPANDABLE));
    ASSERT_FALSE(Has(o, ATK_STATE_EXPANDED));
    Signals.clear();
    Headless::KeyDown(VK_MENU);
    Headless::KeyPress(c.Key);
    Headless::KeyUp(VK_MENU);
    Settle();
    EXPECT_TRUE(Has(o, ATK_STATE_EXPANDED)) << "did not open";
    EXPECT_TRUE(Saw(o, "state-change::expanded", true));
    Headless::KeyPress(VK_ESCAPE);
    Settle();
    EXPECT_FALSE(Has(o, ATK_STATE_EXPANDED)) << "Escape left it open";
    EXPECT_TRUE(Saw(o, "state-change::expanded", false));
    EXPECT_TRUE(control->Focused() || Contains(control, FindControl(GetFocus())));
    EXPECT_EQ(MainForm->CurrentFrame->ClassName(), DemoPageClass(MainForm->kvLinkBar1->ItemIndex()));
  }
}

}  // namespace
}  // namespace kalvora::kvtest

namespace kalvora::kvtest {
namespace {

// Arrows move inside groups (the focus goes to the next button of a radio or check group) and
// inside item controls (the selection moves, and the selected item tells it).
TEST_F(AccessTest, ArrowsMoveInGroupsAndItemControls) {
  ShowPage("GroupBox, RadioGroup, CheckGroup");
  for (const char* group : {"kvRadioGroup1", "kvCheckGroup1"}) {
    SCOPED_TRACE(group);
    auto* g = dynamic_cast<TWinControl*>(MainForm->CurrentFrame->FindComponent(group));
    ASSERT_NE(g, nullptr);
    std::vector<TWinControl*> buttons;
    Focusable(g, buttons);
    ASSERT_GE(buttons.size(), 2u);
    buttons[0]->SetFocus();
    Settle();
    Headless::KeyPress(VK_DOWN);
    Settle();
    EXPECT_TRUE(buttons[1]->Focused());
    EXPECT_TRUE(Has(AccessibleObject(buttons[1]), ATK_STATE_FOCUSED));
    Headless::KeyPress(VK_UP);
    Settle();
    EXPECT_TRUE(buttons[0]->Focused());
  }
  struct TCase {
    const char* Page;
    const char* Control;
  };
  const TCase lists[] = {
    {"ListBox, ComboBox", "kvListBox1"},
    {"TreeView, ListView", "kvTreeView1"},
    {"ListBox, HorzListBox, ComboBox", "kvAdvancedListBox1"},
  };
  for (const TCase& c : lists) {
    SCOPED_TRACE(c.Control);
    ShowPage(c.Page);
    auto* control = dynamic_cast<TWinControl*>(MainForm->CurrentFrame->FindComponent(c.Control));
    ASSERT_NE(control, nullptr);
    AtkObject* o = AccessibleObject(control);
    // The first item that can be selected (headers cannot).
    std::vector<AtkObject*> kids = Children(o);
    auto pick = std::find_if(kids.begin(), kids.end(), [](AtkObject* k) { return Has(k, ATK_STATE_SELECTABLE); });
    ASSERT_NE(pick, kids.end());
    ASSERT_TRUE(atk_selection_add_selection(ATK_SELECTION(o), static_cast<int>(pick - kids.begin())));
    control->SetFocus();
    Settle();
    AtkObject* first = atk_selection_ref_selection(ATK_SELECTION(o), 0);
    ASSERT_NE(first, nullptr);
    Signals.clear();
    Headless::KeyPress(VK_DOWN);
    Settle();
    AtkObject* now = atk_selection_ref_selection(ATK_SELECTION(o), 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(atk_object_get_index_in_parent(now), atk_object_get_index_in_parent(first) + 1);
    EXPECT_TRUE(Saw(now, "state-change::selected", true));
    EXPECT_TRUE(control->Focused());
    g_object_unref(first);
    g_object_unref(now);
  }
}

TEST_F(AccessTest, ALabelNamesTheControlItFocuses) {
  auto* form = MakeForm();
  auto* edit = new TkvEdit(form);
  edit->SetParent(form);
  edit->SetBounds(100, 10, 120, 24);
  auto* label = new TkvLabel(form);
  label->SetParent(form);
  label->SetCaption("&Surname:");
  label->SetFocusControl(edit);
  form->Show();
  Settle();
  AtkObject* o = AccessibleObject(edit);
  EXPECT_EQ(NameOf(o), "Surname:");
  EXPECT_EQ(atk_object_get_role(AccessibleObject(label)), ATK_ROLE_LABEL);
  // The edit's text never becomes its name; the label's caption follows.
  edit->SetText("Smith");
  Signals.clear();
  label->SetCaption("Family name:");
  Settle();
  EXPECT_EQ(NameOf(o), "Family name:");
  EXPECT_TRUE(Saw(AccessibleObject(label), "property-change::accessible-name", false));
}

}  // namespace
}  // namespace kalvora::kvtest
