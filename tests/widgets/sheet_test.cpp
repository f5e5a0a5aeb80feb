// A sheet of the widgets in the six looks, for looking at: build/sheets/widgets-<look>.png.
#include <functional>

#include "platform/controls/stdctrls.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/header.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/updown.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Builds one form of widgets per look; TearDown restores the non-classic look and the system
// style, so tests that follow start from the defaults whichever look the loop ended on.
struct SheetTest : WidgetTest {
  TForm* form = nullptr;
  void TearDown() override {
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    WidgetTest::TearDown();
  }
  // Creates a C owned by form, parents it there and places it; form must already be set.
  template <class C>
  C* Add(int x, int y, int w, int h) {
    C* c = New<C>(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  void Caption(int x, int y, const char* text) {
    auto* l = Add<TLabel>(x, y, 200, 16);
    l->SetCaption(text);
  }
  void Build();
};

// Fills form, which the caller has just created; it shows the form, selects text in the first edit
// and processes messages, so the window is ready to capture on return.
void SheetTest::Build() {
  form->Font()->SetName("DejaVu Sans");
  form->Font()->SetSize(9);
  form->SetColor(clBtnFace);
  // Edits: focused with a selection, plain, hint, read-only, disabled, password, no frame.
  Caption(10, 8, "Edits");
  auto* focused = Add<TEdit>(10, 28, 180, 21);
  focused->SetText("Selected words here");
  auto* plain = Add<TEdit>(10, 56, 180, 21);
  plain->SetText("Plain text, unfocused");
  auto* hint = Add<TEdit>(10, 84, 180, 21);
  hint->SetTextHint("Type to search");
  auto* ro = Add<TEdit>(200, 28, 150, 21);
  ro->SetText("Read-only");
  ro->SetReadOnly(true);
  auto* off = Add<TEdit>(200, 56, 150, 21);
  off->SetText("Disabled");
  off->SetEnabled(false);
  auto* pw = Add<TEdit>(200, 84, 150, 21);
  pw->SetText("secret");
  // U+2022, a bullet, is shown for each character.
  pw->SetPasswordChar(U'\u2022');
  auto* right = Add<TEdit>(10, 112, 180, 21);
  right->SetText("Right-aligned");
  right->SetAlignment(taRightJustify);
  auto* bare = Add<TEdit>(200, 112, 150, 21);
  bare->SetText("No frame");
  bare->SetBorderStyle(bsNone);

  // Memos: wrapped with a vertical bar, scrolled; unwrapped with both bars.
  Caption(370, 8, "Memos");
  auto* memo = Add<TMemo>(370, 28, 170, 105);
  memo->SetScrollBars(ssVertical);
  for (int i = 1; i <= 12; ++i) memo->Lines()->Add("Line " + IntToStr(i) + (i == 2 ? " wraps onto the next row of the memo" : ""));
  auto* both = Add<TMemo>(550, 28, 160, 105);
  both->SetScrollBars(ssBoth);
  both->SetWordWrap(false);
  both->Lines()->Add("A line wider than the memo shows");
  both->Lines()->Add("Second");
  both->Lines()->Add("Third, right-aligned memo? no");

  // Scroll bars: horizontal with a page, vertical, disabled, without a frame.
  Caption(10, 150, "Scroll bars");
  auto* h = Add<TScrollBar>(10, 170, 250, 17);
  h->SetPageSize(20);
  h->SetPosition(30);
  auto* hoff = Add<TScrollBar>(10, 195, 250, 17);
  hoff->SetEnabled(false);
  auto* unframed = Add<TScrollBar>(10, 220, 250, 17);
  // ControlStyle is read as a whole set, csFramed removed and the set written back.
  TControlStyle st = unframed->ControlStyle();
  st.Exclude(csFramed);
  unframed->SetControlStyle(st);
  unframed->SetPosition(70);
  auto* v = Add<TScrollBar>(270, 150, 17, 120);
  v->SetKind(sbVertical);
  // SetKind swaps width and height, as the scroll bar test shows, so the bounds are set again to
  // keep 17 by 120.
  v->SetBounds(270, 150, 17, 120);
  v->SetPosition(50);

  // Up-downs: vertical, horizontal, disabled.
  Caption(300, 150, "Up-downs");
  Add<TUpDown>(300, 170, 17, 34);
  auto* hud = Add<TUpDown>(325, 170, 34, 17);
  hud->SetOrientation(udHorizontal);
  // The bounds are set again after the orientation, keeping the box 34 wide and 17 high.
  hud->SetBounds(325, 170, 34, 17);
  auto* udoff = Add<TUpDown>(370, 170, 17, 34);
  udoff->SetEnabled(false);

  // Tabs and pages: a page control with a page of controls, tabs at the bottom, left and
  // right, buttons and flat buttons, and a row too long for its control (with its scroller).
  Caption(420, 150, "Tabs");
  auto* pages = Add<TPageControl>(420, 170, 290, 150);
  for (const char* c : {"General", "Details", "More"}) {
    // Sheets are owned by the form and join the page control through SetPageControl; three
    // captions give three pages.
    auto* sheet = New<TTabSheet>(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(c);
  }
  auto* onPage = New<TEdit>(form);
  // Parented to the first sheet so it appears on that page.
  onPage->SetParent(pages->Pages(0));
  onPage->SetBounds(8, 8, 150, 21);
  onPage->SetText("On the first page");
  // Adds a tab control with the given captions, side and style, and selects the second tab so the
  // selected tab is not the first.
  auto tabs = [&](int x, int y, int tw, int th, TTabPosition pos, TTabStyle ts, std::initializer_list<const char*> caps) {
    auto* t = Add<TTabControl>(x, y, tw, th);
    for (const char* c : caps) t->Tabs()->Add(c);
    t->SetTabPosition(pos);
    t->SetStyle(ts);
    t->SetTabIndex(1);
    return t;
  };
  tabs(10, 290, 200, 90, tpBottom, tsTabs, {"Bottom", "Second", "Third"});
  tabs(220, 290, 90, 140, tpLeft, tsTabs, {"Left", "Side"});
  tabs(320, 290, 90, 140, tpRight, tsTabs, {"Right", "Side"});
  tabs(10, 390, 200, 45, tpTop, tsButtons, {"Buttons", "Two", "Three"});
  tabs(10, 440, 200, 45, tpTop, tsFlatButtons, {"Flat", "Two", "Three"});
  // Five captions in 290 pixels overflow the single row, bringing the scroller.
  tabs(420, 330, 290, 80, tpTop, tsTabs, {"A long row", "of tabs", "that does not", "fit", "at all"});
  auto* rows = tabs(420, 420, 290, 95, tpTop, tsTabs, {"Rows", "of tabs", "in several", "lines", "here", "and", "there"});
  rows->SetMultiLine(true);

  // A header with three sections, one right-aligned.
  auto* header = Add<THeaderControl>(220, 450, 190, 20);
  // Align is set to alNone and the bounds set again, so the header keeps this place.
  header->SetAlign(alNone);
  header->SetBounds(220, 450, 190, 20);
  for (const char* t : {"Name", "Size", "Type"}) {
    THeaderSection* sec = header->Sections()->Add();
    sec->SetText(t);
    sec->SetWidth(60);
  }
  // Sections are numbered from 0, so the Size section is right-aligned.
  header->Sections()->Items(1)->SetAlignment(taRightJustify);

  form->Show();
  focused->SetFocus();
  // Selects characters 9 to 13, the word "words".
  focused->SetSelStart(9);
  focused->SetSelLength(5);
  Application->ProcessMessages();
}

TEST_F(SheetTest, WidgetsInEveryLook) {
  // For each look: classic flag, style, a new form, build, capture, save as widgets-<File>.png
  // under KV_SHEETS_DIR, then free.
  for (const TLook& look : kLooks) {
    SCOPED_TRACE(look.File);
    TStyleManager::SetClassicLook(look.Classic);
    // A null Style in kLooks stands for the system style.
    TStyleManager::SetStyle(look.Style ? look.Style : TStyleManager::SystemStyleName);
    form = MakeForm(20, 20, 720, 520);
    Build();
    TSurface shot;
    // ASSERT stops the loop at the first failed capture; a failed save is only recorded.
    ASSERT_TRUE(Headless::CaptureWindow(form->Handle(), &shot, true));
    EXPECT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/widgets-" + look.File + ".png"));
    Free(form);
    Forget(form);
    // Cleared so no freed form is left in the fixture.
    form = nullptr;
  }
}

}  // namespace
