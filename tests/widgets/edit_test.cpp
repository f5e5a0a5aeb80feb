// The single-line edit through injected input: typing, selection by keys and mouse, word
// moves, the clipboard, undo, the limit, change notices, bad input, the formatting rectangle,
// colours and painting.
#include "platform/graphics/bitmap.h"
#include "platform/graphics/objects.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// The edit is 200 by 21 at 10,10, focused, with OnChange counting into changes.
struct EditTest : WidgetTest {
  TForm* form = nullptr;
  TEdit* edit = nullptr;
  int changes = 0;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm();
    edit = New<TEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, 21);
    edit->Font()->SetName("DejaVu Sans");
    edit->OnChange = TNotifyEvent([this](TObject*) { ++changes; });
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    // Setup itself may raise change notices, so the count starts from zero here.
    changes = 0;
  }
  // x of the boundary before character Pos (client coordinates).
  int XOf(int Pos) { return Low32(SendMessage(edit->Handle(), EM_POSFROMCHAR, static_cast<WPARAM>(Pos), 0)); }
  // A y in the middle of the client area, so clicks land on the one text line.
  int Middle() { return edit->ClientHeight() / 2; }
};

// "Hello, world" has 12 characters, each giving one notice; the backspace then makes 13.
TEST_F(EditTest, TypingGivesOneChangePerCharacter) {
  Headless::TypeText("Hello, world");
  EXPECT_EQ(edit->Text(), "Hello, world");
  EXPECT_EQ(changes, 12);
  EXPECT_EQ(edit->SelStart(), 12);
  EXPECT_TRUE(edit->Modified());
  Press(VK_BACK);
  EXPECT_EQ(edit->Text(), "Hello, worl");
  EXPECT_EQ(changes, 13);
  Headless::Char("é€😀");  // characters of an input method, several bytes each
  EXPECT_EQ(edit->Text(), "Hello, worlé€😀");
  // Left moves before the emoji and Backspace deletes the character before the caret; SelStart 12
  // then counts characters, "Hello, worl" being 11 plus the é.
  Press(VK_LEFT);
  Press(VK_BACK);  // removes the euro sign whole
  EXPECT_EQ(edit->Text(), "Hello, worlé😀");
  EXPECT_EQ(edit->SelStart(), 12);
}

TEST_F(EditTest, ShiftSelectionAndWordMoves) {
  Headless::TypeText("one two,three  four");
  Press(VK_HOME);
  EXPECT_EQ(edit->SelStart(), 0);
  Press(VK_RIGHT, {VK_SHIFT});
  Press(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(edit->SelText(), "on");
  // From the "on" selection, Ctrl+Shift+Right extends to position 4, the start of "two", so the
  // blank is included.
  Press(VK_RIGHT, {VK_CONTROL, VK_SHIFT});  // to the start of the next word
  EXPECT_EQ(edit->SelText(), "one ");
  // Word moves stop at word starts, punctuation being a word of its own.
  struct {
    WORD key;
    int at;
  } const moves[] = {{VK_RIGHT, 8}, {VK_RIGHT, 15}, {VK_RIGHT, 19}, {VK_RIGHT, 19}, {VK_LEFT, 15},
                     {VK_LEFT, 8}, {VK_LEFT, 7}, {VK_LEFT, 4}, {VK_LEFT, 0}};
  Press(VK_HOME);
  Press(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(edit->SelStart(), 4);
  Press(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(edit->SelStart(), 7) << "the comma";
  // In "one two,three  four" the word starts are 0, 4, 7 (the comma), 8 and 15, with the end at
  // 19; Ctrl+Right at 19 stays put, and Ctrl+Left goes back through each start.
  for (auto m : moves) {
    Press(m.key, {VK_CONTROL});
    EXPECT_EQ(edit->SelStart(), m.at);
  }
  // A selection collapses to its side on a plain arrow; typing replaces it.
  Press(VK_END, {VK_SHIFT});
  EXPECT_EQ(edit->SelLength(), 19);
  // The last word move left the caret at 0, so Shift+End selected all 19 characters from there and
  // a plain Left collapses to 0.
  Press(VK_LEFT);
  EXPECT_EQ(edit->SelLength(), 0);
  EXPECT_EQ(edit->SelStart(), 0);
  Press(VK_END, {VK_SHIFT});
  Headless::TypeText("X");
  EXPECT_EQ(edit->Text(), "X");
}

TEST_F(EditTest, MouseSelection) {
  edit->SetText("alpha beta gamma");
  Application->ProcessMessages();
  int y = Middle();
  // Clicking one pixel past the boundary before character 6 puts the caret at 6, the start of
  // "beta".
  Click(edit, XOf(6) + 1, y);
  EXPECT_EQ(edit->SelStart(), 6);
  EXPECT_EQ(edit->SelLength(), 0);
  Headless::AdvanceTime(1000);  // not a double click
  // Dragging from boundary 6 to boundary 10 selects characters 6 to 9, which is "beta".
  Drag(edit, {XOf(6) + 1, y}, {XOf(10) + 1, y});
  EXPECT_EQ(edit->SelText(), "beta");
  // Shift and a click extend from the anchor.
  Headless::KeyDown(VK_SHIFT);
  // Shift and a click at boundary 16, the end, extend from the anchor at 6, giving 10 characters,
  // "beta gamma".
  Click(edit, XOf(16) + 1, y);
  Headless::KeyUp(VK_SHIFT);
  Headless::AdvanceTime(1000);
  EXPECT_EQ(edit->SelStart(), 6);
  EXPECT_EQ(edit->SelLength(), 10);
  // A double click selects the word with its blank.
  TPoint p = At(edit, XOf(2), y);
  Headless::DoubleClick(p.X, p.Y);
  EXPECT_EQ(edit->SelText(), "alpha ");
  // The double click must leave no mouse capture behind.
  EXPECT_FALSE(Headless::MouseCaptured());
}

// The auto-scroll is driven by a timer, so with the pointer held outside the selection only grows
// as simulated time advances; 83 is the 80 x's plus "END".
TEST_F(EditTest, DragAutoScrollsOnTheClock) {
  edit->SetText(String(80, 'x') + "END");
  Application->ProcessMessages();
  Press(VK_HOME);
  TPoint in = At(edit, 20, Middle()), out = At(edit, edit->ClientWidth() + 30, Middle());
  Headless::MouseDown(VK_LBUTTON, in.X, in.Y);
  Headless::MouseMove(out.X, out.Y);
  int before = edit->SelLength();
  Headless::AdvanceTime(2000);
  EXPECT_GT(edit->SelLength(), before);
  EXPECT_EQ(edit->SelStart() + edit->SelLength(), 83) << "the drag scrolled to the end";
  Headless::MouseUp(VK_LBUTTON, out.X, out.Y);
  // For a single-line edit this message gives the first visible character, so a value above 0
  // means the view moved.
  EXPECT_GT(SendMessage(edit->Handle(), EM_GETFIRSTVISIBLELINE), 0) << "the view scrolled";
}

TEST_F(EditTest, ClipboardRoundTrip) {
  Headless::TypeText("copy me");
  Press(VK_HOME);
  // From Home, Ctrl+Shift+Right selects "copy ", the word with its blank.
  Press(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
  Press('C', {VK_CONTROL});
  EXPECT_EQ(Clipboard(), "copy ");
  // Copying changes nothing, so the count is still 7 from the typing.
  EXPECT_EQ(changes, 7);
  Press(VK_END);
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "copy mecopy ");
  EXPECT_EQ(changes, 8) << "one notice for the paste";
  Press(VK_HOME, {VK_SHIFT});
  Press('X', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(Clipboard(), "copy mecopy ");
  // Another program's text arrives through the same clipboard.
  SetClipboardText("from elsewhere");
  // Shift+Insert pastes just as Ctrl+V does.
  Press(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(edit->Text(), "from elsewhere");
  // A password never reaches the clipboard.
  edit->SetPasswordChar(U'*');
  // With a password character set, copy and cut are both refused, so the clipboard keeps the
  // earlier text and the edit keeps its own.
  edit->SelectAll();
  Press('C', {VK_CONTROL});
  Press('X', {VK_CONTROL});
  EXPECT_EQ(Clipboard(), "from elsewhere");
  EXPECT_EQ(edit->Text(), "from elsewhere");
}

TEST_F(EditTest, UndoAndRedo) {
  Headless::TypeText("abc def");
  Press(VK_BACK);
  Press(VK_BACK);
  EXPECT_EQ(edit->Text(), "abc d");
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "abc def") << "the backspaces come back together";
  EXPECT_EQ(edit->SelText(), "ef") << "and selected";
  // The second undo removes all seven typed characters at once.
  Press('Z', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "") << "the typing goes as one step";
  // Nothing is left to undo, yet Ctrl+Y below still redoes the typing.
  EXPECT_FALSE(edit->CanUndo());
  Press('Y', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "abc def");
  edit->SelectAll();
  SetClipboardText("pasted");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "pasted");
  int before = changes;
  // An undo called from code raises exactly one change notice.
  edit->Undo();
  EXPECT_EQ(edit->Text(), "abc def");
  EXPECT_EQ(changes, before + 1);
  edit->SetText("code");
  EXPECT_FALSE(edit->CanUndo()) << "setting the text starts afresh";
}

// "abcdefg" has 7 characters; 5 fit, and the 2 refused ones give 5 notices and 2 beeps.
TEST_F(EditTest, MaxLengthStopsTypingAndCutsPastes) {
  edit->SetMaxLength(5);
  int beeps = Headless::BeepCount();
  Headless::TypeText("abcdefg");
  EXPECT_EQ(edit->Text(), "abcde");
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(Headless::BeepCount(), beeps + 2);
  // Three backspaces leave "ab", room for 3 characters, so the paste keeps "12€", counting the
  // euro sign as one character.
  Press(VK_BACK);
  Press(VK_BACK);
  Press(VK_BACK);
  changes = 0;
  SetClipboardText("12€45678");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "ab12€") << "cut at a whole character";
  // The whole cut paste raises a single notice.
  EXPECT_EQ(changes, 1);
  // Replacing a selection makes room for what replaces it.
  edit->SelectAll();
  Headless::TypeText("z");
  EXPECT_EQ(edit->Text(), "z");
  // Code is not limited.
  edit->SetText("longer than five");
  EXPECT_EQ(edit->Text(), "longer than five");
}

// Setting text equal to the current text, or replacing a selection by the same text, raises no
// notice.
TEST_F(EditTest, ExactlyOneChangeNoticePerChange) {
  edit->SetText("same");
  EXPECT_EQ(changes, 1);
  edit->SetText("same");
  EXPECT_EQ(changes, 1) << "unchanged text: no notice";
  edit->SelectAll();
  edit->SetSelText("same");
  EXPECT_EQ(changes, 1) << "replacing by the same text is no change";
  edit->SelectAll();
  edit->SetSelText("other");
  EXPECT_EQ(changes, 2);
  // A read-only edit refuses typing, Backspace and paste, so the count stays at 2.
  edit->SetReadOnly(true);
  Headless::TypeText("x");
  Press(VK_BACK);
  Press('V', {VK_CONTROL});
  EXPECT_EQ(changes, 2) << "a read-only edit refuses input";
  EXPECT_EQ(edit->Text(), "other");
  // Without a window the text change is the notice.
  auto* loose = New<TEdit>(form);
  int looseChanges = 0;
  loose->OnChange = TNotifyEvent([&](TObject*) { ++looseChanges; });
  loose->SetText("a");
  loose->SetText("a");
  EXPECT_EQ(looseChanges, 1);
  // Getting a window keeps the text and adds no notice: the count goes from 1 only to 2, after
  // "b".
  loose->SetParent(form);
  EXPECT_EQ(loose->Text(), "a");
  loose->SetText("b");
  EXPECT_EQ(looseChanges, 2);
}

// Each case goes in through SetText, through replacing the whole selection, and through a paste,
// and must give the same output every way.
TEST_F(EditTest, BadInputIsCleanedOrRefused) {
  struct {
    const char* in;
    const char* out;
  } const cases[] = {
      {"one\r\ntwo\nthree\rfour", "one two three four"},  // breaks flattened
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                // invalid byte replaced
      {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},           // truncated sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"bell\x07 nul", "bell nul"},                      // control characters go
      {"tab\there", "tab\there"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in);
    edit->SetText(c.in);
    EXPECT_EQ(edit->Text(), c.out);
    edit->SelectAll();
    edit->SetSelText(c.in);
    EXPECT_EQ(edit->Text(), c.out);
    EXPECT_TRUE(utf8::IsValid(edit->Text()));
    // The clipboard itself holds only valid text.
    edit->SelectAll();
    // SetClipboardText may refuse an input, and then the paste part of that case is skipped.
    if (SetClipboardText(c.in)) {
      Press('V', {VK_CONTROL});
      EXPECT_EQ(edit->Text(), c.out);
    }
  }
  // Enter and Tab type nothing into a single-line edit.
  edit->SetText("");
  // Typed line breaks add nothing to a single-line edit.
  Headless::Char("\r");
  Headless::Char("\n");
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditTest, CaseNumbersAndReadOnly) {
  edit->SetCharCase(ecUpperCase);
  Headless::TypeText("mixed Case");
  EXPECT_EQ(edit->Text(), "MIXED CASE");
  edit->SetCharCase(ecLowerCase);
  EXPECT_EQ(edit->Text(), "mixed case") << "the text follows a new case";
  edit->SetCharCase(ecNormal);
  edit->SetText("");
  edit->SetNumbersOnly(true);
  int beeps = Headless::BeepCount();
  // Only the 'a' is refused, with one beep.
  Headless::TypeText("1a2");
  EXPECT_EQ(edit->Text(), "12");
  EXPECT_EQ(Headless::BeepCount(), beeps + 1);
  SetClipboardText("34x");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "12") << "a paste with other characters is refused";
  SetClipboardText("34");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->Text(), "1234");
}

TEST_F(EditTest, AutoSelectOnEntryAndHideSelection) {
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 50, 100, 21);
  edit->SetText("select me");
  other->SetFocus();
  // Shift+Tab from other moves the focus back to edit; with AutoSelect on, entering selects all
  // the text.
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelText(), "select me");
  // With AutoSelect off, the caret set at 2 stays collapsed on entry.
  edit->SetAutoSelect(false);
  other->SetFocus();
  edit->SetSelStart(2);
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditTest, FormattingRectangleStaysSingleLine) {
  // A descendant that asks for ES_MULTILINE and sets its own formatting rectangle.
  struct TRectEdit : TEdit {
    using TEdit::TEdit;
    void CreateParams(TCreateParams& P) override {
      TEdit::CreateParams(P);
      // ES_MULTILINE is added on top of the edit's own style, yet the checks below expect one
      // line: Enter types nothing, a pasted break becomes a blank, and the line count stays 1.
      P.Style |= ES_MULTILINE;
    }
  };
  auto* e = New<TRectEdit>(form);
  e->SetParent(form);
  e->SetBounds(10, 60, 200, 24);
  TRect r(30, 3, 150, 20);
  // EM_SETRECTNP sets the formatting rectangle without a repaint; EditRect must report it as set,
  // and text must start at its left edge, x 30.
  SendMessage(e->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(e->EditRect(), r);
  e->SetFocus();
  Headless::TypeText("left");
  Press(VK_RETURN);
  Headless::TypeText("right");
  EXPECT_EQ(e->Text(), "leftright");
  SetClipboardText("a\nb");
  Press('V', {VK_CONTROL});
  EXPECT_EQ(e->Text(), "leftrighta b");
  EXPECT_EQ(Low32(SendMessage(e->Handle(), EM_POSFROMCHAR, 0, 0)), 30) << "text starts at the rectangle";
  EXPECT_EQ(SendMessage(e->Handle(), EM_GETLINECOUNT), 1);
}

TEST_F(EditTest, NonClientSizeIsADescendantsToChoose) {
  // A descendant that keeps only a line at the bottom for its frame.
  struct TBottomLineEdit : TEdit {
    using TEdit::TEdit;
    void Dispatch(TMessage& M) override {
      // When WParam is nonzero the descendant takes one pixel off the client bottom and returns
      // without the base handling, so the client is the full 200 wide and one pixel less than the
      // height.
      if (M.Msg == WM_NCCALCSIZE && M.WParam) {
        reinterpret_cast<NCCALCSIZE_PARAMS*>(M.LParam)->rgrc[0].Bottom -= 1;
        M.Result = 0;
        return;
      }
      TEdit::Dispatch(M);
    }
  };
  auto* e = New<TBottomLineEdit>(form);
  e->SetParent(form);
  e->SetBounds(10, 60, 200, 24);
  EXPECT_EQ(e->ClientWidth(), 200);
  EXPECT_EQ(e->ClientHeight(), e->Height() - 1);
  e->SetText("still an edit");
  EXPECT_EQ(e->Text(), "still an edit");
}

TEST_F(EditTest, PaintsIntoAGivenContextWithTheAnsweredColours) {
  // A descendant that paints its own background: the edit only adds text and selection.
  struct TClearEdit : TEdit {
    using TEdit::TEdit;
    // Answers with a transparent background, black text and the null brush, so the edit draws no
    // background.
    void CNCtlColor(TMessage& M) override {
      HDC dc = reinterpret_cast<HDC>(M.WParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, clBlack);
      M.Result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
  };
  auto* e = New<TClearEdit>(form);
  e->SetParent(form);
  e->SetBounds(10, 60, 200, 21);
  e->Font()->SetName("DejaVu Sans");
  e->SetText("Wide text");
  TBitmap bmp(e->ClientWidth(), e->ClientHeight());
  bmp.Canvas()->Brush()->SetColor(clLime);
  bmp.Canvas()->FillRect(TRect(0, 0, bmp.Width(), bmp.Height()));
  // WM_PAINT with a device context in WParam paints into the bitmap, which was filled lime
  // beforehand.
  e->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bmp.Canvas()->Handle()), 0);
  int lime = 0, dark = 0;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) {
      // A pixel counts as dark when both its lowest byte and its second byte are below 0x60.
      uint32_t p = bmp.ScanLine(y)[x] & 0xFFFFFF;
      if (p == 0x00FF00) ++lime;
      else if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60) ++dark;
    }
  // More than three quarters of the pixels must still be lime, and over 20 dark ones show the
  // text.
  EXPECT_GT(lime, bmp.Width() * bmp.Height() * 3 / 4) << "no background of its own";
  EXPECT_GT(dark, 20) << "the text";
}

TEST_F(EditTest, NeverDrawsOutsidePaint) {
  edit->SetText("abc");
  auto* other = New<TEdit>(form);  // the focus elsewhere: no caret in the picture
  other->SetParent(form);
  other->SetBounds(10, 50, 100, 21);
  other->SetFocus();
  Application->ProcessMessages();
  TShot before = Shot(edit);
  // With automatic pumping off, the WM_CHAR can only invalidate; GdiFlush makes sure any drawing
  // it did would show in the shot.
  Headless::SetAutoPump(false);
  SendMessage(edit->Handle(), WM_CHAR, 'x', 0);
  GdiFlush();
  TShot during = Shot(edit);
  Headless::SetAutoPump(true);
  Application->ProcessMessages();
  TShot after = Shot(edit);
  EXPECT_EQ(edit->Text(), "xabc");
  EXPECT_TRUE(before == during) << "typing only invalidates";
  EXPECT_FALSE(before == after) << "the paint shows it";
}

TEST_F(EditTest, TextHintShowsWhileEmptyAndUnfocused) {
  edit->SetTextHint("Search");
  form->SetFocus();
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 50, 100, 21);
  other->SetFocus();
  Application->ProcessMessages();
  // Counts the pixels of the edit's picture that are not white.
  auto inked = [&] { return Shot(edit).CountNot(0xFFFFFF); };
  // Empty and unfocused, the hint shows as more than 40 inked pixels.
  EXPECT_GT(inked(), 40);
  edit->SetFocus();
  Application->ProcessMessages();
  EXPECT_LT(inked(), 20) << "only the caret";
}

TEST_F(EditTest, InputMethodCompositionShowsInPlaceUntilCommitted) {
  Headless::TypeText("ab");
  Application->ProcessMessages();
  TShot before = Shot(edit);
  // The second argument puts the composition cursor after the first character, which
  // GetImeComposition must report as 1.
  Headless::Compose("\xE3\x81\xAB\xE3\x81\xBB", 1);  // two kana being composed, cursor after the first
  String text;
  int cursor = 0;
  EXPECT_TRUE(GetImeComposition(&text, &cursor));
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(edit->Text(), "ab") << "nothing is typed before the commit";
  TShot composing = Shot(edit);
  EXPECT_FALSE(composing == before) << "the composition shows at the caret";
  Headless::Compose("");
  Headless::Char("\xE6\x97\xA5");  // the committed character
  EXPECT_EQ(edit->Text(), "ab\xE6\x97\xA5");
  EXPECT_FALSE(GetImeComposition(nullptr, nullptr));
  // Two notices from the typed "ab" and one from the committed character; the composition itself
  // raised none.
  EXPECT_EQ(changes, 3);
}

TEST_F(EditTest, ContextMenuCommands) {
  Headless::TypeText("menu text");
  TPoint p = At(edit, 20, Middle());
  // The key is scheduled 10 time units ahead, while the context menu opened by the right click is
  // up, and picks the menu command by its letter.
  Headless::Schedule(10, [] { Headless::KeyPress('A'); });  // Select All
  Headless::Click(p.X, p.Y, VK_RBUTTON);
  EXPECT_EQ(edit->SelText(), "menu text");
  Headless::Schedule(10, [] { Headless::KeyPress('T'); });  // Cut
  Headless::Click(p.X, p.Y, VK_RBUTTON);
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(Clipboard(), "menu text");
  Headless::Schedule(10, [] { Headless::KeyPress('U'); });  // Undo
  Headless::Click(p.X, p.Y, VK_RBUTTON);
  EXPECT_EQ(edit->Text(), "menu text");
}

TEST_F(EditTest, RecreatingTheWindowKeepsTextAndSelection) {
  Headless::TypeText("kept");
  edit->SetSelStart(1);
  edit->SetSelLength(2);
  // A border style change makes a new window, and the text, the selection and Modified must all
  // carry over to it.
  edit->SetBorderStyle(bsNone);
  EXPECT_EQ(edit->Text(), "kept");
  EXPECT_EQ(edit->SelText(), "ep");
  EXPECT_TRUE(edit->Modified());
  EXPECT_LT(edit->Height(), 21) << "no frame: a smaller automatic height";
}

TEST_F(EditTest, PublishedDefaults) {
  auto* fresh = New<TEdit>(form);
  for (const TPropInfo* p : TEdit::StaticClass().Properties()) {
    // Unlike ExpectDefaults, method properties are not skipped here.
    if (!p->Default) continue;
    SCOPED_TRACE(p->Name);
    EXPECT_EQ(GetPropValue(fresh, p->Name).Ordinal, *p->Default);
  }
  for (const char* name : {"Text", "MaxLength", "PasswordChar", "TextHint", "CharCase", "NumbersOnly", "OnChange"})
    EXPECT_NE(TEdit::StaticClass().FindProperty(name), nullptr) << name;
  // CharCase is set before Text, so "abc" is stored as "ABC".
  SetPropText(fresh, "CharCase", "ecUpperCase");
  SetPropText(fresh, "Text", "abc");
  EXPECT_EQ(fresh->Text(), "ABC");
}

}  // namespace
