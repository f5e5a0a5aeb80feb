// Tab and page controls: tab rectangles on the four sides, hit testing, the scroller of a
// single row (only on overflow, announced to the parents), rows, the veto, keys and pages.
#include <vector>

#include "platform/widgets/edit.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A page control that notes the children its window announces.
struct TWatchedPages : TPageControl {
  using TPageControl::TPageControl;
  // Class names of child windows whose creation the page control's window reported, in arrival
  // order.
  std::vector<String> Announced;
  void Dispatch(TMessage& M) override {
    // For WM_PARENTNOTIFY the low word of WParam names the event and, for WM_CREATE, LParam holds
    // the child's window handle.
    if (M.Msg == WM_PARENTNOTIFY && LOWORD(M.WParam) == WM_CREATE)
      Announced.push_back(GetClassName(reinterpret_cast<HWND>(M.LParam)));
    // Every message still reaches the base, so the watching leaves the control's behaviour as it
    // is.
    TPageControl::Dispatch(M);
  }
};

// Fixture: a shown 600 by 400 form whose font name is set before any tab control is made.
struct TabTest : WidgetTest {
  TForm* form = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 600, 400);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  // Makes a tab control at (10, 10), 300 by 200 by default, adds the captions and processes
  // pending messages before returning it.
  TTabControl* Tabs(std::initializer_list<const char*> captions, int w = 300, int h = 200) {
    auto* t = New<TTabControl>(form);
    t->SetParent(form);
    t->SetBounds(10, 10, w, h);
    for (const char* c : captions) t->Tabs()->Add(c);
    Application->ProcessMessages();
    return t;
  }
  // Looks for a child window of class UPDOWN_CLASS, compared without case; nullptr means no
  // scroller.
  HWND Scroller(TWinControl* c) {
    for (HWND h : GetChildWindows(c->Handle()))
      if (SameText(GetClassName(h), UPDOWN_CLASS)) return h;
    return nullptr;
  }
};

TEST_F(TabTest, TabRectanglesOnAllFourSides) {
  TTabControl* t = Tabs({"One", "Second tab", "3"});
  for (TTabPosition pos : {tpTop, tpBottom, tpLeft, tpRight}) {
    SCOPED_TRACE(EnumInfo<TTabPosition>().Name(pos));
    t->SetTabPosition(pos);
    TRect r0 = t->TabRect(0), r1 = t->TabRect(1), r2 = t->TabRect(2);
    TRect d = t->DisplayRect();
    int W = t->ClientWidth(), H = t->ClientHeight();
    bool vertical = pos == tpLeft || pos == tpRight;
    // Tabs follow each other from two pixels in, all as thick, longer for longer captions.
    if (vertical) {
      EXPECT_EQ(r0.Top, 2);
      EXPECT_EQ(r1.Top, r0.Bottom);
      EXPECT_EQ(r0.Width(), r1.Width());
      EXPECT_GT(r1.Height(), r0.Height());
      // "One" is longer than "3", so tab 0 is taller than tab 2 on a vertical side.
      EXPECT_GT(r0.Height(), r2.Height());
      if (pos == tpLeft) {
        EXPECT_EQ(r0.Left, 2);
        // The display area starts 4 pixels past the tabs' outer edge.
        EXPECT_EQ(d.Left, r0.Right + 4);
      } else {
        EXPECT_EQ(r0.Right, W - 2);
        EXPECT_EQ(d.Right, r0.Left - 4);
      }
      EXPECT_EQ(d.Top, 4);
      EXPECT_EQ(d.Bottom, H - 4);
    } else {
      EXPECT_EQ(r0.Left, 2) << "the first tab at x = 2";
      EXPECT_EQ(r1.Left, r0.Right);
      EXPECT_EQ(r0.Height(), r1.Height());
      EXPECT_GT(r1.Width(), r0.Width());
      if (pos == tpTop) {
        EXPECT_EQ(r0.Top, 2);
        EXPECT_EQ(d.Top, r0.Bottom + 4);
      } else {
        EXPECT_EQ(r0.Bottom, H - 2);
        EXPECT_EQ(d.Bottom, r0.Top - 4);
      }
      EXPECT_EQ(d.Left, 4);
      EXPECT_EQ(d.Right, W - 4);
    }
    // Every tab is found at its centre, nothing in the display area.
    for (int i = 0; i < 3; ++i) {
      TRect r = t->TabRect(i);
      EXPECT_EQ(t->IndexOfTabAt(r.Left + r.Width() / 2, r.Top + r.Height() / 2), i);
    }
    // Five pixels into the display area there is no tab, so -1.
    EXPECT_EQ(t->IndexOfTabAt(d.Left + 5, d.Top + 5), -1);
  }
  // Fixed sizes.
  t->SetTabPosition(tpTop);
  t->SetTabWidth(80);
  t->SetTabHeight(30);
  EXPECT_EQ(t->TabRect(0).Width(), 80);
  EXPECT_EQ(t->TabRect(2).Width(), 80);
  EXPECT_EQ(t->TabRect(1).Height(), 30);
  EXPECT_EQ(t->DisplayRect().Top, 2 + 30 + 4);
}

TEST_F(TabTest, ScrollerOnlyOnOverflow) {
  auto* pc = New<TWatchedPages>(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 500, 150);
  for (int i = 0; i < 12; ++i) {
    auto* sheet = New<TTabSheet>(form);
    sheet->SetPageControl(pc);
    sheet->SetCaption("Page " + IntToStr(i));
  }
  Application->ProcessMessages();
  ASSERT_NE(Scroller(pc), nullptr) << "twelve tabs do not fit in 500 pixels";
  // A count of exactly 1 shows the scroller's creation was reported to the page control and not
  // repeated.
  EXPECT_EQ(std::count(pc->Announced.begin(), pc->Announced.end(), String(UPDOWN_CLASS)), 1) << "the scroller was announced once";
  // Its right button moves the strip: the first tab goes out of view.
  TRect s;
  GetWindowRect(Scroller(pc), &s);
  // Clicks 4 pixels inside the scroller's right edge, halfway down, on its right button.
  Headless::Click(s.Right - 4, s.Top + s.Height() / 2);
  EXPECT_LE(pc->TabRect(0).Left, 0);
  // One step along: tab 0 lies at or past the left edge and tab 1 takes the 2-pixel start.
  EXPECT_EQ(pc->TabRect(1).Left, 2);
  // A click on a visible tab still selects it.
  TRect r = pc->TabRect(3);
  Click(pc, r.Left + 5, r.Top + 5);
  EXPECT_EQ(pc->ActivePageIndex(), 3);
  // Room enough: the scroller goes and the strip starts at the first tab again.
  pc->SetWidth(1200);
  Application->ProcessMessages();
  EXPECT_EQ(Scroller(pc), nullptr);
  EXPECT_EQ(pc->TabRect(0).Left, 2);
  // Several rows never scroll.
  pc->SetWidth(300);
  pc->SetMultiLine(true);
  EXPECT_EQ(Scroller(pc), nullptr);
  EXPECT_GT(pc->RowCount(), 1);
  // The selected tab's row lies next to the pane.
  int paneTop = pc->DisplayRect().Top - 4;
  EXPECT_EQ(pc->TabRect(pc->TabIndex()).Bottom, paneTop);
  pc->SetActivePageIndex(0);
  // After selecting page 0 its row is moved next to the pane.
  EXPECT_EQ(pc->TabRect(0).Bottom, paneTop);
}

TEST_F(TabTest, AVetoedChangeKeepsTheTab) {
  TTabControl* t = Tabs({"A", "B", "C"});
  int changes = 0;
  bool allow = false;
  // The handler writes allow into the veto flag; while it is false, the click on tab 2 is refused
  // and no OnChange follows.
  t->OnChanging = TTabChangingEvent([&](TObject*, bool& a) { a = allow; });
  t->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  TRect r = t->TabRect(2);
  Click(t, r.Left + 3, r.Top + 3);
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_EQ(changes, 0);
  allow = true;
  Click(t, r.Left + 3, r.Top + 3);
  EXPECT_EQ(t->TabIndex(), 2);
  EXPECT_EQ(changes, 1);
  t->SetTabIndex(1);
  EXPECT_EQ(changes, 1) << "code changes raise no event";
}

TEST_F(TabTest, PagesAndKeyboardSwitching) {
  auto* pc = New<TPageControl>(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 400, 250);
  TTabSheet* pages[3];
  TEdit* edits[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = New<TTabSheet>(form);
    pages[i]->SetPageControl(pc);
    pages[i]->SetCaption("Sheet " + IntToStr(i));
    edits[i] = New<TEdit>(form);
    edits[i]->SetParent(pages[i]);
    edits[i]->SetBounds(10, 10, 100, 21);
  }
  int changes = 0;
  pc->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
  Application->ProcessMessages();
  EXPECT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->ActivePage(), pages[0]) << "the first page shows";
  EXPECT_TRUE(pages[0]->Visible());
  EXPECT_FALSE(pages[1]->Visible());
  EXPECT_EQ(pages[0]->BoundsRect(), pc->DisplayRect()) << "pages fill the display rectangle";
  edits[0]->SetFocus();
  Press(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  // Page 0 and its edit were hidden, and the focus moved to the page control.
  EXPECT_TRUE(pc->Focused()) << "the focus left the hidden page";
  // From page 1 two steps back: to page 0, then round to page 2; three changes in all.
  Press(VK_TAB, {VK_CONTROL, VK_SHIFT});
  Press(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(pc->ActivePage(), pages[2]) << "going round";
  EXPECT_EQ(changes, 3);
  // Arrows on the focused strip.
  pc->SetFocus();
  // Left on the focused strip goes from page 2 to page 1.
  Press(VK_LEFT);
  EXPECT_EQ(pc->ActivePage(), pages[1]);
  // A hidden tab: the others close up; the page keeps its place among the pages.
  pages[1]->SetTabVisible(false);
  EXPECT_EQ(pc->Tabs()->Count(), 2);
  EXPECT_EQ(pages[2]->TabIndex(), 1);
  EXPECT_EQ(pages[1]->TabIndex(), -1);
  EXPECT_EQ(pages[1]->PageIndex(), 1);
  pc->SetActivePage(pages[0]);
  // From page 0 the next tab is page 2's, since page 1 has none.
  Press(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(pc->ActivePage(), pages[2]) << "hidden tabs are skipped";
  // Freeing the active page shows another.
  Free(pages[2]);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_NE(pc->ActivePage(), nullptr);
}

TEST_F(TabTest, ButtonStylesMoveTheirFocusWithArrows) {
  TTabControl* t = Tabs({"Alpha", "Beta", "Gamma"});
  for (TTabStyle st : {tsButtons, tsFlatButtons}) {
    SCOPED_TRACE(EnumInfo<TTabStyle>().Name(st));
    t->SetStyle(st);
    t->SetTabIndex(0);
    // The gap between adjacent tabs is 5 pixels for buttons and 10 for flat buttons.
    EXPECT_EQ(t->TabRect(1).Left - t->TabRect(0).Right, st == tsButtons ? 5 : 10);
    t->SetFocus();
    Press(VK_RIGHT);
    // TCM_GETCURFOCUS gives the tab holding the keyboard focus, now 1, while the selection stays 0
    // until Space.
    EXPECT_EQ(SendMessage(t->Handle(), TCM_GETCURFOCUS), 1);
    EXPECT_EQ(t->TabIndex(), 0) << "the arrow only moves the focus";
    Press(VK_SPACE);
    EXPECT_EQ(t->TabIndex(), 1);
  }
}

TEST_F(TabTest, PublishedPropertiesReadAndWrite) {
  TTabControl* t = Tabs({"x", "y"});
  // Each property is written by name from text, then read back through its getter.
  SetPropText(t, "TabPosition", "tpBottom");
  SetPropText(t, "Style", "tsFlatButtons");
  SetPropText(t, "TabIndex", "1");
  EXPECT_EQ(t->TabPosition(), tpBottom);
  EXPECT_EQ(t->Style(), tsFlatButtons);
  EXPECT_EQ(t->TabIndex(), 1);
  // FindProperty returns nullptr for a name the class does not publish; the failing name is
  // streamed into the message.
  for (const char* name : {"Tabs", "MultiLine", "TabWidth", "TabHeight", "Images", "OnChanging", "OnChange"})
    EXPECT_NE(TTabControl::StaticClass().FindProperty(name), nullptr) << name;
  for (const char* name : {"ActivePage", "TabPosition"})
    EXPECT_NE(TPageControl::StaticClass().FindProperty(name), nullptr) << name;
  for (const char* name : {"TabVisible", "ImageIndex", "Caption"})
    EXPECT_NE(TTabSheet::StaticClass().FindProperty(name), nullptr) << name;
}

}  // namespace
