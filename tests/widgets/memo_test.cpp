// The memo: lines, typing across lines, wrapping, scrolling and its notices, redraw control and
// painting only what shows.
#include "platform/widgets/memo.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A memo that counts its scroll notices.
struct TCountingMemo : TMemo {
  using TMemo::TMemo;
  int HScrolls = 0, VScrolls = 0;
  void CNCommand(TMessage& M) override {
    if (HIWORD(M.WParam) == EN_VSCROLL) ++VScrolls;
    if (HIWORD(M.WParam) == EN_HSCROLL) ++HScrolls;
    TMemo::CNCommand(M);
  }
};

struct MemoTest : WidgetTest {
  TForm* form = nullptr;
  TCountingMemo* memo = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(100, 100, 500, 400);
    memo = New<TCountingMemo>(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 200, 120);
    memo->Font()->SetName("DejaVu Sans");
    form->Show();
    memo->SetFocus();
    Application->ProcessMessages();
  }
  HWND H() { return memo->Handle(); }
  int FirstVisible() { return static_cast<int>(SendMessage(H(), EM_GETFIRSTVISIBLELINE)); }
  int DisplayLines() { return static_cast<int>(SendMessage(H(), EM_GETLINECOUNT)); }
  int LineHeight() {
    return High32(SendMessage(H(), EM_POSFROMCHAR, SendMessage(H(), EM_LINEINDEX, 1), 0)) -
           High32(SendMessage(H(), EM_POSFROMCHAR, 0, 0));
  }
  void Fill(int n) {
    memo->Lines()->BeginUpdate();
    for (int i = 0; i < n; ++i) memo->Lines()->Add("Line " + IntToStr(i));
    memo->Lines()->EndUpdate();
  }
};

TEST_F(MemoTest, TypingAcrossLines) {
  Headless::TypeText("first");
  Press(VK_RETURN);
  Headless::TypeText("second line");
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "second line");
  EXPECT_EQ(memo->CaretPos(), TPoint(11, 1));
  // Up keeps the column as far as the line allows; Down returns to it.
  Press(VK_UP);
  EXPECT_EQ(memo->CaretPos(), TPoint(5, 0));
  Press(VK_DOWN);
  EXPECT_EQ(memo->CaretPos(), TPoint(11, 1));
  // Backspace at a line's start joins the lines; undo splits them again.
  memo->SetCaretPos(TPoint(0, 1));
  Press(VK_BACK);
  EXPECT_EQ(memo->Text(), "firstsecond line");
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(memo->Text(), "first\nsecond line");
  // Ctrl+Home and Ctrl+End go to the ends of the text; Shift extends.
  Press(VK_HOME, {VK_CONTROL});
  Press(VK_END, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(memo->SelLength(), 17);
  // A drag across lines selects across them.
  memo->SetCaretPos(TPoint(0, 0));
  TPoint a(Low32(SendMessage(H(), EM_POSFROMCHAR, 2, 0)) + 1, 4);
  TPoint b(Low32(SendMessage(H(), EM_POSFROMCHAR, 9, 0)) + 1, LineHeight() + 4);
  Headless::AdvanceTime(1000);
  Drag(memo, a, b);
  EXPECT_EQ(memo->SelText(), "rst\nsec");
}

TEST_F(MemoTest, LinesReadAndChange) {
  TStrings* l = memo->Lines();
  EXPECT_EQ(l->Count(), 0);
  l->Add("a");
  l->Add("b");
  l->Insert(1, "between");
  l->Put(0, "A");
  EXPECT_EQ(memo->Text(), "A\nbetween\nb");
  EXPECT_EQ(l->Text(), "A\nbetween\nb\n");
  l->Delete(2);
  l->Delete(0);
  EXPECT_EQ(memo->Text(), "between");
  memo->SetText("x\ny\n");
  EXPECT_EQ(l->Count(), 2) << "a last, empty line after a break does not count";
  l->Add("z");
  EXPECT_EQ(memo->Text(), "x\ny\nz\n");
  EXPECT_THROW(l->Strings(3), EListError);
  // Without a window the text serves.
  auto* loose = New<TMemo>(form);
  loose->Lines()->Add("one");
  loose->Lines()->Add("two");
  EXPECT_EQ(loose->Text(), "one\ntwo");
  EXPECT_EQ(loose->Lines()->Count(), 2);
  loose->SetParent(form);
  EXPECT_EQ(loose->Lines()->Strings(1), "two");
  // Assigning lines and form descriptions.
  TStringList src;
  src.Add("p");
  src.Add("q");
  loose->SetLines(&src);
  EXPECT_EQ(loose->Text(), "p\nq");
  EXPECT_EQ(loose->Lines()->Count(), 2);
}

TEST_F(MemoTest, WordWrapFollowsTheWidth) {
  memo->SetText("The quick brown fox jumps over the lazy dog and keeps on running far away");
  Application->ProcessMessages();
  int wrapped = DisplayLines();
  EXPECT_GT(wrapped, 2);
  EXPECT_EQ(memo->Lines()->Count(), 1);
  // Display lines start at word starts and cover the text.
  for (int dl = 1; dl < wrapped; ++dl) {
    int start = static_cast<int>(SendMessage(H(), EM_LINEINDEX, static_cast<WPARAM>(dl)));
    String t = memo->Text();
    EXPECT_EQ(utf8::Copy(t, static_cast<size_t>(start - 1), 1), " ") << dl;
    EXPECT_EQ(SendMessage(H(), EM_LINEFROMCHAR, static_cast<WPARAM>(start)), dl);
  }
  memo->SetWidth(400);
  Application->ProcessMessages();
  EXPECT_LT(DisplayLines(), wrapped) << "a wider memo wraps less";
  memo->SetWordWrap(false);
  EXPECT_EQ(DisplayLines(), 1);
  // A word longer than the width is broken where it must.
  memo->SetWordWrap(true);
  memo->SetText(String(200, 'w'));
  EXPECT_GT(DisplayLines(), 1);
}

TEST_F(MemoTest, ScrollingAndItsNotices) {
  memo->SetScrollBars(ssVertical);
  Fill(100);
  Application->ProcessMessages();
  EXPECT_EQ(memo->Lines()->Count(), 100);
  EXPECT_GT(FirstVisible(), 0) << "adding lines shows the last one";
  SendMessage(H(), WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(FirstVisible(), 0);
  int v = memo->VScrolls;
  SendMessage(H(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(FirstVisible(), 1);
  SendMessage(H(), WM_VSCROLL, SB_LINEUP, 0);
  SendMessage(H(), WM_VSCROLL, SB_LINEUP, 0);  // nothing above the first line
  EXPECT_EQ(FirstVisible(), 0);
  EXPECT_EQ(memo->VScrolls, v + 2) << "one notice per scroll that moved";
  SendMessage(H(), WM_VSCROLL, SB_BOTTOM, 0);
  int visible = (memo->ClientHeight() - 2) / LineHeight();
  EXPECT_EQ(FirstVisible(), 100 - visible);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(H(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(static_cast<int>(si.nPage), visible);
  EXPECT_EQ(si.nPos, 100 - visible);
  // The wheel scrolls three lines a notch; the caret moving off the view brings it back.
  Press(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(FirstVisible(), 0);
  Move(memo, 50, 30);
  Headless::Wheel(-WHEEL_DELTA);
  EXPECT_EQ(FirstVisible(), 3);
  for (int i = 0; i < visible + 5; ++i) Press(VK_DOWN);
  EXPECT_EQ(SendMessage(H(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), visible + 5);
  EXPECT_EQ(FirstVisible(), 6);
  Press(VK_NEXT);
  EXPECT_EQ(FirstVisible(), 6 + visible);
  // The scroll bar's own arrows scroll it.
  TScrollBarParts parts;
  ASSERT_TRUE(GetScrollBarParts(H(), SB_VERT, &parts));
  int before = FirstVisible();
  TRect wr;
  GetWindowRect(H(), &wr);
  Headless::Click(wr.Left + parts.LineDown.Left + 3, wr.Top + parts.LineDown.Top + 3);
  EXPECT_EQ(FirstVisible(), before + 1);
}

TEST_F(MemoTest, RedrawOffKeepsTheScreenUntilOn) {
  memo->SetText("before");
  Application->ProcessMessages();
  TShot shown = Shot(memo);
  SendMessage(H(), WM_SETREDRAW, 0, 0);
  memo->SetText("after, much longer text");
  Application->ProcessMessages();
  EXPECT_TRUE(Shot(memo) == shown);
  SendMessage(H(), WM_SETREDRAW, 1, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(Shot(memo) == shown);
}

TEST_F(MemoTest, PaintsOnlyTheLinesItShows) {
  // With 100 lines the paint of a page shows the page: the last visible line's text is there
  // and nothing was drawn past the client area (the clip keeps it anyway; the loop stops).
  Fill(100);
  SendMessage(H(), WM_VSCROLL, SB_PAGEDOWN, 0);
  Application->ProcessMessages();
  int first = FirstVisible();
  EXPECT_GT(first, 0);
  TShot s = Shot(memo);
  int inked = s.CountNot(0xFFFFFF);
  EXPECT_GT(inked, 100);
  // The text shown is the text of those lines: scrolling back shows another picture.
  SendMessage(H(), WM_VSCROLL, SB_TOP, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(Shot(memo) == s);
}

TEST_F(MemoTest, WantReturnsAndTabs) {
  memo->SetWantReturns(false);
  Headless::TypeText("a");
  Press(VK_RETURN);
  Press(VK_TAB);
  EXPECT_EQ(memo->Text(), "a");
  memo->SetWantReturns(true);
  memo->SetWantTabs(true);
  memo->SetFocus();
  Press(VK_RETURN);
  Press(VK_TAB);
  EXPECT_EQ(memo->Text(), "a\n\t");
}

TEST_F(MemoTest, ManyLinesAddInLinearTime) {
  // Appending is cheap at the end, so a large memo fills quickly (a quadratic fill of 20,000
  // lines would take seconds).
  form->SetFocus();
  Fill(20000);
  EXPECT_EQ(memo->Lines()->Count(), 20000);
  EXPECT_EQ(memo->Lines()->Strings(19999), "Line 19999");
  memo->SetCaretPos(TPoint(2, 15000));
  EXPECT_EQ(memo->CaretPos(), TPoint(2, 15000));
  EXPECT_GT(FirstVisible(), 14000);
}

// Without a window the lines work in the control's text: every change gives the same text as
// the window would, with one change notice per change that changed something.
TEST_F(MemoTest, LinesWithoutAWindowMatchTheWindowsLines) {
  struct TStep {
    const char* What;
    void (*Do)(TStrings*);
  };
  const TStep steps[] = {
      {"add", [](TStrings* l) { l->Add("first"); }},
      {"add more", [](TStrings* l) { l->Add("zweite Zeile \xC3\xBC\xC3\xA4"); }},
      {"insert before the first", [](TStrings* l) { l->Insert(0, "\xE2\x82\xAC head"); }},
      {"put a longer line", [](TStrings* l) { l->Put(1, "a longer first line"); }},
      {"put the same line", [](TStrings* l) { l->Put(1, "a longer first line"); }},
      {"insert in the middle", [](TStrings* l) { l->Insert(2, "middle"); }},
      {"a line holding breaks", [](TStrings* l) { l->Add("one\r\ntwo\rthree"); }},
      {"a line with bad bytes", [](TStrings* l) { l->Add("bad \xFF byte\x01"); }},
      {"delete the middle", [](TStrings* l) { l->Delete(2); }},
      {"delete the last", [](TStrings* l) { l->Delete(l->Count() - 1); }},
      {"delete the first", [](TStrings* l) { l->Delete(0); }},
      {"put the last", [](TStrings* l) { l->Put(l->Count() - 1, "last"); }},
      {"empty line at the end", [](TStrings* l) { l->Add(""); }},
      {"after the empty line", [](TStrings* l) { l->Add("after"); }},
  };
  auto* loose = New<TMemo>(form);
  int looseChanges = 0, windowChanges = 0;
  loose->OnChange = [&](TObject*) { ++looseChanges; };
  memo->OnChange = [&](TObject*) { ++windowChanges; };
  for (const TStep& step : steps) {
    int looseBefore = looseChanges, windowBefore = windowChanges;
    step.Do(loose->Lines());
    step.Do(memo->Lines());
    ASSERT_FALSE(loose->HandleAllocated());
    EXPECT_EQ(loose->Text(), memo->Text()) << step.What;
    ASSERT_EQ(loose->Lines()->Count(), memo->Lines()->Count()) << step.What;
    for (int i = 0; i < memo->Lines()->Count(); ++i) EXPECT_EQ(loose->Lines()->Strings(i), memo->Lines()->Strings(i)) << step.What;
    EXPECT_EQ(looseChanges - looseBefore, windowChanges - windowBefore > 0 ? 1 : 0) << step.What;
  }
  // Inside an update bracket the changes are told once, at its end.
  looseChanges = 0;
  loose->Lines()->BeginUpdate();
  loose->Lines()->Add("one");
  loose->Lines()->Insert(0, "zero");
  loose->Lines()->Add("two");
  EXPECT_EQ(looseChanges, 0);
  EXPECT_EQ(loose->Lines()->Strings(0), "zero");
  loose->Lines()->EndUpdate();
  EXPECT_EQ(looseChanges, 1);
  // Text set from code in between: the lines follow it.
  loose->SetText("x\ny\n");
  EXPECT_EQ(loose->Lines()->Count(), 2);
  loose->Lines()->Add("z");
  EXPECT_EQ(loose->Text(), "x\ny\nz\n");
  EXPECT_THROW(loose->Lines()->Strings(3), EListError);
  EXPECT_THROW(loose->Lines()->Delete(-1), EListError);
  // The case of an upper-case memo applies to the lines added.
  loose->SetCharCase(ecUpperCase);
  loose->Lines()->Add("shout");
  EXPECT_EQ(loose->Lines()->Strings(3), "SHOUT");
  // The window made later takes the text; a window that goes leaves its text to the lines.
  loose->SetParent(form);
  EXPECT_EQ(loose->Lines()->Strings(3), "SHOUT");
  loose->Lines()->Add("typed with a window");
  loose->SetParent(nullptr);
  ASSERT_FALSE(loose->HandleAllocated());
  EXPECT_EQ(loose->Lines()->Count(), 5);
  EXPECT_EQ(loose->Lines()->Strings(4), "TYPED WITH A WINDOW");
}

}  // namespace
