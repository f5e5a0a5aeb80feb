// The edit family: the embedded buttons' settings and layout, clicks on press and release, the
// leave poll on the virtual clock, painting of background, buttons, bottom line and transparency;
// the numeric edit's character filter, number texts, range rewrites, formatting, focus loss,
// arrow keys, paste and currency display; form descriptions; and sheets of the page's edits.
#include <cmath>
#include <limits>
#include <memory>

#include "controls/support.h"
#include "kvControls/wallpapers_support.h"
#include "support/assets.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "kv/kvUtils/kvColors.h"
#include "platform/controls/menus.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Fixture for every edit test: each test gets a fresh green form at (100,100), 500 by 300, already
// shown, plus helpers to add edits, set a selection, press Control chords and read pixels from a
// capture of that form.
class EditTest : public ControlsTest {
protected:
  // Messages are processed after Show so the form's pending work is done before a test adds its
  // controls.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 300);
    form->SetColor(RGB(0, 128, 0));
    form->Show();
    Application->ProcessMessages();
  }
  // Creates an edit of type E owned by the form and parented to Parent, or to the form when Parent
  // is null. The default 184 by 26 matches the edits on the sheets. Messages are processed before
  // returning so layout read right after the call reflects the new bounds.
  template <class E = TkvEdit>
  E* Add(int X, int Y, int W = 184, int H = 26, TWinControl* Parent = nullptr) {
    E* e = New<E>(form);
    e->SetParent(Parent ? Parent : form);
    e->SetBounds(X, Y, W, H);
    Application->ProcessMessages();
    return e;
  }
  // The numeric edit, focused, with its text and selection.
  TkvNumericEdit* Numeric(TkvValueType Type, int Decimal = 2) {
    // The numeric edit always sits at (20,200), 177 by 21. Focus is set last, so keys sent through
    // Headless go to it.
    auto* n = Add<TkvNumericEdit>(20, 200, 177, 21);
    n->SetValueType(Type);
    n->SetDecimal(Decimal);
    n->SetFocus();
    return n;
  }
  // The start is set before the length, because the length is counted from the start.
  static void Select(TCustomEdit* E, int Start, int Length) {
    E->SetSelStart(Start);
    E->SetSelLength(Length);
  }
  // Presses the key while Control is held, as a user's chord would; the control character it
  // produces is what the numeric edit's filter sees.
  static void Ctrl(WORD Vk) {
    Headless::KeyDown(VK_CONTROL);
    Headless::KeyPress(Vk);
    Headless::KeyUp(VK_CONTROL);
  }
  using TShot = std::unique_ptr<TSurface>;
  // Reads one captured pixel at a client point of C. The capture begins at the form's origin,
  // which stays at (100,100) in every test, so 100 is subtracted from the screen point. The packed
  // value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 0x00FAF0C8, for
  // example, becomes RGB(250, 240, 200).
  static TColor Pixel(const TShot& S, const TControl* C, int X, int Y) {
    const TPoint p = C->ClientToScreen(TPoint(X, Y));
    const uint32_t v = S->Row(p.Y - 100)[p.X - 100];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Pending messages are processed first so every invalidated control has painted. A failed
  // capture is recorded by EXPECT_TRUE, and the surface is still returned.
  TShot Shot() {
    Application->ProcessMessages();
    auto s = std::make_unique<TSurface>();
    EXPECT_TRUE(Headless::CaptureWindow(form->Handle(), s.get(), true));
    return s;
  }
  TForm* form = nullptr;
};

// A form class of its own for the description test; that test creates one and reads the text's top
// object, declared as TEditsForm, into it.
class TEditsForm : public TForm {
  KV_CLASS(TEditsForm, TForm)
public:
  explicit TEditsForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TEditsForm) {}
}  // namespace

// ---- the embedded buttons ---------------------------------------------------------------------

TEST_F(EditTest, ButtonSettingsNotifyAsTheyShouldAndAssignCopiesEverything) {
  // A standalone button with no edit: its two events are counted directly. looks counts OnChange
  // and geometry counts OnVisibleChange.
  TkvEditButton b;
  int looks = 0, geometry = 0;
  b.OnChange = [&](TObject*) { ++looks; };
  b.OnVisibleChange = [&](TObject*) { ++geometry; };
  b.SetStyleKind(kvbsToolButton);
  b.SetEnabled(false);
  b.SetWidth(30);
  EXPECT_EQ(looks, 0) << "a hidden button's look changes nothing on screen";
  EXPECT_EQ(geometry, 0);
  // Both calls notify, although the second sets the same value.
  b.SetVisible(true);
  b.SetVisible(true);
  EXPECT_EQ(geometry, 2) << "Visible always re-lays the edit out";
  b.SetImageIndex(3);
  b.SetComboButton(true);
  b.SetShowEllipses(true);
  b.SetImageHotIndex(4);
  // These four setters, made while the button is visible, give three look notifications and no
  // geometry ones.
  EXPECT_EQ(looks, 3);
  struct TWidth {
    int Set, Expected;
  };
  // Width 30 was set earlier, while the button was hidden. Widths 10, 0 and -5 each leave it at
  // 30, while 11 and 40 are taken. Only those two real changes notify geometry, taking it from 2
  // to 4.
  for (const TWidth& w : {TWidth{10, 30}, TWidth{0, 30}, TWidth{-5, 30}, TWidth{11, 11}, TWidth{40, 40}}) {
    b.SetWidth(w.Set);
    EXPECT_EQ(b.Width(), w.Expected) << "width " << w.Set;
  }
  EXPECT_EQ(geometry, 4);

  auto* menu = New<TPopupMenu>(form);
  b.SetDropDownMenu(menu);
  TkvEditButton copy;
  int copyEvents = 0;
  copy.OnChange = copy.OnVisibleChange = [&](TObject*) { ++copyEvents; };
  // Assign copies every setting, the menu included, and raises neither event on the copy.
  copy.Assign(&b);
  EXPECT_EQ(copyEvents, 0);
  EXPECT_EQ(copy.StyleKind(), kvbsToolButton);
  EXPECT_TRUE(copy.ComboButton());
  EXPECT_FALSE(copy.Enabled());
  EXPECT_TRUE(copy.Visible());
  EXPECT_EQ(copy.Width(), 40);
  EXPECT_EQ(copy.ImageIndex(), 3);
  EXPECT_EQ(copy.ImageHotIndex(), 4);
  EXPECT_TRUE(copy.ShowEllipses());
  EXPECT_EQ(copy.DropDownMenu(), menu);
}

TEST_F(EditTest, TheEditRectangleLeavesRoomForTheButtons) {
  auto* e = Add(20, 20);
  struct TCase {
    bool Left, Right, Rtl, BottomLine;
  };
  // Every case sets both widths and both visibilities again, so none depends on the case before
  // it.
  const TCase cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                         {true, true, false, false},   {true, false, true, false},  {false, true, true, false},
                         {true, true, false, true},    {false, false, false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "left " << c.Left << " right " << c.Right << " rtl " << c.Rtl << " line "
                                    << c.BottomLine);
    // The border kind is set before the buttons so that the client rectangle the checks use
    // belongs to this case's border.
    e->SetBorderKind(c.BottomLine ? kvebBottomLine : kvebFrame);
    e->SetBiDiMode(c.Rtl ? bdRightToLeft : bdLeftToRight);
    e->LeftButton()->SetWidth(20);
    e->RightButton()->SetWidth(30);
    e->LeftButton()->SetVisible(c.Left);
    e->RightButton()->SetVisible(c.Right);
    Application->ProcessMessages();
    const TRect client = e->ClientRect();
    // The bottom line is the only non-client part; the frame takes two pixels each side.
    EXPECT_EQ(client.Height(), e->Height() - (c.BottomLine ? 1 : 4));
    TRect expected = client;
    // In right-to-left the right button leads and the left one trails, so the expectations swap
    // sides with the reading direction.
    TkvEditButton* leading = c.Rtl ? e->RightButton() : e->LeftButton();
    TkvEditButton* trailing = c.Rtl ? e->LeftButton() : e->RightButton();
    // With the frame the client area is 180 wide. A visible 20-wide leading button occupies
    // (0,0,20,bottom), and the text rectangle starts at 22, two pixels past it.
    if (leading->Visible()) {
      EXPECT_EQ(leading->ButtonRect, TRect(0, 0, leading->Width(), client.Bottom));
      expected.Left += leading->Width() + 2;
    }
    // A 30-wide trailing button occupies 150 to 180 of a 180-wide client area, and the text
    // rectangle ends at 148.
    if (trailing->Visible()) {
      EXPECT_EQ(trailing->ButtonRect, TRect(client.Right - trailing->Width(), 0, client.Right, client.Bottom));
      expected.Right -= trailing->Width() + 2;
    }
    // Under a bottom line with any button showing, the text rectangle moves down one pixel;
    // without buttons it keeps the client top.
    if (c.BottomLine && (c.Left || c.Right)) expected.Top += 1;
    TRect r;
    e->GetEditRect(r);
    EXPECT_EQ(r, expected);
    TRect sent;
    // EM_GETRECT asks the native edit for the formatting rectangle it really uses, which must
    // match the one the control computes.
    SendMessage(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&sent));
    EXPECT_EQ(sent, expected) << "the native edit keeps to the rectangle";
  }
}

TEST_F(EditTest, AComboButtonClicksOnPressAPlainOneOnReleaseInside) {
  auto* e = Add(20, 20);
  // A second edit takes the focus first, so the test can see the press move focus onto e.
  auto* other = Add(20, 80);
  e->LeftButton()->SetVisible(true);
  e->RightButton()->SetVisible(true);
  e->RightButton()->SetComboButton(true);
  int left = 0, right = 0;
  e->OnLeftButtonClick = [&](TObject* S) {
    EXPECT_EQ(S, e);
    ++left;
  };
  e->OnRightButtonClick = [&](TObject*) { ++right; };
  other->SetFocus();
  // Button rectangles are in e's client coordinates; At turns them into screen points for
  // Headless.
  const TRect lr = e->LeftButton()->ButtonRect, rr = e->RightButton()->ButtonRect;
  const TPoint lc = lr.CenterPoint(), rc = rr.CenterPoint();

  // Hovering first gives the button its MouseIn state before the press.
  Move(e, rc.X, rc.Y);
  EXPECT_TRUE(e->RightButton()->MouseIn);
  Headless::MouseDown(VK_LBUTTON, At(e, rc.X, rc.Y).X, At(e, rc.X, rc.Y).Y);
  EXPECT_EQ(right, 1) << "a combo button clicks on the press";
  EXPECT_TRUE(e->RightButton()->Down);
  EXPECT_TRUE(e->Focused()) << "a press focuses the edit";
  Headless::MouseUp(VK_LBUTTON, At(e, rc.X, rc.Y).X, At(e, rc.X, rc.Y).Y);
  EXPECT_EQ(right, 1) << "and never on the release";
  EXPECT_FALSE(e->RightButton()->Down);

  // The left button is plain, so its press alone counts nothing.
  Move(e, lc.X, lc.Y);
  Headless::MouseDown(VK_LBUTTON, At(e, lc.X, lc.Y).X, At(e, lc.X, lc.Y).Y);
  EXPECT_EQ(left, 0);
  Headless::MouseUp(VK_LBUTTON, At(e, lc.X, lc.Y).X, At(e, lc.X, lc.Y).Y);
  EXPECT_EQ(left, 1) << "a plain button clicks on the release inside";

  // Pressed, then moved onto the text: the press is cancelled and the release clicks nothing.
  Headless::MouseDown(VK_LBUTTON, At(e, lc.X, lc.Y).X, At(e, lc.X, lc.Y).Y);
  // The point (90,10) lies over the text, clear of both buttons; leaving the button clears both
  // its hot and pressed states.
  Move(e, 90, 10);
  EXPECT_FALSE(e->LeftButton()->MouseIn);
  EXPECT_FALSE(e->LeftButton()->Down);
  // Coming back over the button before the release does not revive the cancelled press.
  Move(e, lc.X, lc.Y);
  Headless::MouseUp(VK_LBUTTON, At(e, lc.X, lc.Y).X, At(e, lc.X, lc.Y).Y);
  EXPECT_EQ(left, 1);

  // A disabled button takes no press; a hidden one is no button at all.
  e->LeftButton()->SetEnabled(false);
  // The disabled button gets neither a click nor the hot state.
  Click(e, lc.X, lc.Y);
  EXPECT_EQ(left, 1);
  EXPECT_FALSE(e->LeftButton()->MouseIn);
  e->LeftButton()->SetEnabled(true);
  e->LeftButton()->SetVisible(false);
  // With the left button hidden, (5,10) is in the text area, so the click reaches no button.
  Click(e, 5, 10);
  EXPECT_EQ(left, 1);
}

TEST_F(EditTest, ADoubleClickOnlyPressesAndAMenuOpensUnderTheEdit) {
  auto* e = Add(20, 20);
  e->RightButton()->SetVisible(true);
  int clicks = 0;
  e->OnRightButtonClick = [&](TObject*) { ++clicks; };
  const TPoint rc = e->RightButton()->ButtonRect.CenterPoint();
  const TPoint p = At(e, rc.X, rc.Y);
  Headless::MouseMove(p.X, p.Y);
  // The first click of the pair counts once, on its release.
  Headless::Click(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);  // the second press of a double click
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(e->RightButton()->Down);
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(clicks, 2) << "the release after the double click clicks as any release";

  auto* menu = New<TPopupMenu>(form);
  auto* item = New<TMenuItem>(form);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  e->RightButton()->SetDropDownMenu(menu);
  int opened = 0;
  // The menu's OnPopup runs while it is shown, so the button's Down state is checked there.
  menu->OnPopup = [&](TObject*) {
    ++opened;
    EXPECT_TRUE(e->RightButton()->Down) << "pressed while the menu is open";
  };
  // Escape is scheduled before the press so the menu that the press opens gets closed and the test
  // can go on.
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  Headless::MouseDown(VK_LBUTTON, p.X + 1, p.Y);
  Headless::MouseUp(VK_LBUTTON, p.X + 1, p.Y);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(e->RightButton()->Down) << "released once the menu returned";
  EXPECT_EQ(clicks, 2) << "the release that closed the menu clicks nothing";
  // Freeing the menu while the button still holds it must clear the button's reference.
  Free(menu);
  EXPECT_EQ(e->RightButton()->DropDownMenu(), nullptr) << "a freed menu is forgotten";
}

TEST_F(EditTest, TheLeavePollNoticesThePointerGoneWithin200ms) {
  auto* e = Add(20, 20);
  e->RightButton()->SetVisible(true);
  // With auto advance off, the virtual clock moves only through AdvanceTime, so the test chooses
  // exactly when the poll may run.
  Headless::SetAutoAdvance(false);
  const TPoint rc = e->RightButton()->ButtonRect.CenterPoint();
  Move(e, rc.X, rc.Y);
  ASSERT_TRUE(e->RightButton()->MouseIn);
  // Off the edit, onto the form: the edit sees no hit test any more, only its poll notices.
  Move(form, 400, 250);
  Headless::AdvanceTime(150);
  Application->ProcessMessages();
  EXPECT_TRUE(e->RightButton()->MouseIn) << "not before the poll";
  // 150 plus 60 makes 210 ms, past the 200 ms within which the poll must have run.
  Headless::AdvanceTime(60);
  Application->ProcessMessages();
  EXPECT_FALSE(e->RightButton()->MouseIn);
  // The poll stopped: back on the button it starts again.
  Move(e, rc.X, rc.Y);
  EXPECT_TRUE(e->RightButton()->MouseIn);
  // A full second of polls with the pointer still over the button leaves it hot.
  Headless::AdvanceTime(1000);
  Application->ProcessMessages();
  EXPECT_TRUE(e->RightButton()->MouseIn) << "the poll leaves a button that still has the pointer";
  // Auto advance is restored so later tests see the clock move on its own again.
  Headless::SetAutoAdvance(true);
}

TEST_F(EditTest, ButtonImagesAndMenusFreedElsewhereAreForgotten) {
  auto* e = Add(20, 20);
  auto* images = New<TImageList>(form);
  images->SetSize(16, 16);
  // A blank 16 by 16 bitmap gives the list an entry at index 0 for the button to name.
  TBitmap b(16, 16);
  images->Add(&b, nullptr);
  e->SetButtonImages(images);
  e->RightButton()->SetImageIndex(0);
  e->RightButton()->SetVisible(true);
  Free(images);
  EXPECT_EQ(e->ButtonImages(), nullptr);
  // The capture itself is the check: painting a button whose image index is still 0 after its list
  // was freed must not fail.
  Shot();  // paints without the images
}

// ---- painting ---------------------------------------------------------------------------------

TEST_F(EditTest, BackgroundButtonsAndTextReachTheScreenInOnePaint) {
  auto* e = Add(20, 20);
  e->SetColor(RGB(250, 240, 200));
  e->SetText("Wide text");
  e->RightButton()->SetVisible(true);
  e->RightButton()->SetWidth(30);
  TShot s = Shot();
  const TRect br = e->RightButton()->ButtonRect;
  // The two-pixel gap before the button's left edge, one row down, shows the edit's own
  // background.
  EXPECT_EQ(Pixel(s, e, br.Left - 1, 1), RGB(250, 240, 200)) << "the gap beside the button is background";
  EXPECT_NE(Pixel(s, e, br.Left + 1, br.Top + 1), RGB(250, 240, 200)) << "the button's face";
  // The text is drawn over the background: some pixel of its rectangle is darker.
  TRect r;
  e->GetEditRect(r);
  // The background's red is 250, so any pixel of the text rectangle with red under 100 is ink from
  // the text; more than 20 such pixels show the text was drawn.
  int dark = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (GetRValue(Pixel(s, e, x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(e->TextColor(), e->Font()->Color());

  // Disabling switches the text colour from the font's colour to clGrayText.
  e->SetEnabled(false);
  s = Shot();
  EXPECT_EQ(e->TextColor(), clGrayText);
}

TEST_F(EditTest, TheBottomLineAndTheTransparentBackground) {
  // The panel covers the whole form and carries the wallpaper that the transparent edit must show
  // through.
  auto* panel = New<TkvPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 500, 300);
  auto* wallpapers = New<TkvImageCollection>(form);
  wallpapers->Images()->Add()->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/wallpaper0.png");
  panel->SetWallpapers(wallpapers);
  panel->SetWallpaperIndex(0);
  auto* e = Add(20, 20, 184, 26, panel);
  e->SetBorderKind(kvebBottomLine);
  e->SetBottomLineColor(RGB(255, 0, 255));
  e->SetTransparent(true);
  // With empty text, every sampled pixel below can come only from the background.
  e->SetText("");
  TShot s = Shot();
  // Row ClientHeight is the first row below the client area, which is the bottom line. Columns 0,
  // 90 and 183 span the edit's full 184-pixel width.
  for (int x : {0, 90, 183}) EXPECT_EQ(Pixel(s, e, x, e->ClientHeight()), RGB(255, 0, 255)) << x;
  // Over the wallpaper: the edit shows what lies behind it.
  e->Hide();
  // The same area captured with the edit hidden gives the reference image of what lies behind it.
  TShot behind = Shot();
  e->Show();
  s = Shot();
  int same = 0, total = 0;
  // The grid samples rows 2, 5 and so on up to 17 (six rows) and columns 2, 9 and so on up to 177
  // (26 columns): 156 points, all of which must match.
  for (int y = 2; y < 20; y += 3)
    for (int x = 2; x < 180; x += 7, ++total)
      if (Pixel(s, e, x, y) == Pixel(behind, e, x, y)) ++same;
  EXPECT_EQ(same, total);
  EXPECT_EQ(e->TextColor(), e->Font()->Color());

  // Back to the frame: the window is made again with the frame's non-client edge.
  e->SetBorderKind(kvebFrame);
  Application->ProcessMessages();
  // The frame takes four pixels of the height, as against one for the bottom line.
  EXPECT_EQ(e->ClientHeight(), e->Height() - 4);
}

// ---- the numeric edit: characters and texts ---------------------------------------------------

TEST_F(EditTest, TheAcceptedCharacterTable) {
  auto* n = Numeric(kvvtInteger);
  struct TCase {
    TkvValueType Type;
    const char* Text;
    int SelStart, SelLength;
    char32_t Key;
    bool ReadOnly, Accepted;
  };
  // Keys 3, 22 and 24 are the control characters that Ctrl+C, Ctrl+V and Ctrl+X produce. In the
  // table, read-only refuses everything but copying, including backspace, and a float with two
  // decimals refuses a third digit after the separator.
  const TCase cases[] = {
      {kvvtInteger, "123", 3, 0, U'4', false, true},
      {kvvtInteger, "123", 3, 0, U'.', false, false},   // not in the set of an integer
      {kvvtInteger, "123", 1, 0, U'-', false, false},   // sign inside the text
      {kvvtInteger, "123", 0, 3, U'-', false, true},    // replacing a leading selection
      {kvvtInteger, "123", 0, 0, U'-', false, true},    // before the number
      {kvvtInteger, "-12", 0, 0, U'-', false, false},   // a second sign
      {kvvtInteger, "-12", 0, 0, U'5', false, false},   // a digit before the sign
      {kvvtInteger, "123", 3, 0, U'a', false, false},
      {kvvtInteger, "123", 3, 0, U'\r', false, false},
      {kvvtInteger, "123", 3, 0, U'\b', false, true},
      {kvvtInteger, "123", 3, 0, U'\u0663', false, false},  // a digit of another script
      {kvvtInteger, "123", 3, 0, U'4', true, false},        // read-only
      {kvvtInteger, "123", 3, 0, U'\b', true, false},
      {kvvtInteger, "123", 3, 0, 3, true, true},            // Ctrl+C still copies
      {kvvtInteger, "999999999999999", 15, 0, U'9', false, false},  // more than the type keeps
      {kvvtInteger, "99999999999999", 14, 0, U'9', false, true},
      {kvvtFloat, "1.25", 4, 0, U'3', false, false},  // past the decimals
      {kvvtFloat, "1.25", 0, 0, U'3', false, true},   // before the separator
      {kvvtFloat, "1.25", 4, 0, 3, false, true},      // Ctrl+C past the decimals
      {kvvtFloat, "1.25", 4, 0, 22, false, true},     // Ctrl+V
      {kvvtFloat, "1.25", 4, 0, 24, false, true},     // Ctrl+X
      {kvvtFloat, "1.25", 4, 0, U'\b', false, true},
      {kvvtFloat, "1.25", 4, 0, U'.', false, false},  // a second separator
      {kvvtFloat, "1.2", 3, 0, U'5', false, true},
      {kvvtFloat, "1.25", 2, 2, U'7', false, true},   // replacing decimals
      {kvvtFloat, "12", 2, 0, U'.', false, true},
      {kvvtFloat, "12", 2, 0, U',', false, false},    // not this program's separator
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " [" << c.SelStart << "," << c.SelLength << "] key "
                                    << static_cast<uint32_t>(c.Key) << (c.ReadOnly ? " read-only" : ""));
    // Type, read-only state, text and selection are all reset for each case, because the filter
    // judges the key against all four.
    n->SetValueType(c.Type);
    n->SetReadOnly(c.ReadOnly);
    n->SetText(c.Text);
    Select(n, c.SelStart, c.SelLength);
    EXPECT_EQ(n->IsAcceptedChar(c.Key), c.Accepted);
  }
  // Read-only is cleared so the typing below is not refused for that reason.
  n->SetReadOnly(false);

  // Typed: a refused character leaves the text as it was.
  n->SetValueType(kvvtInteger);
  n->SetText("123");
  Select(n, 3, 0);
  // Of "4a.5", the letter and the separator are refused for an integer, so only 4 and 5 reach the
  // text.
  Headless::TypeText("4a.5");
  EXPECT_EQ(n->Text(), "12345");
  EXPECT_EQ(n->Value(), 12345);
}

TEST_F(EditTest, NumberTextsAndWhatTheyLeaveInTheValue) {
  auto* n = Numeric(kvvtFloat);
  struct TCase {
    TkvValueType Type;
    const char* Text;
    bool Number;
  };
  // By these cases a number text is an optional leading minus followed by at least one digit, then
  // for a float an optional separator and digits. A trailing separator ("1.") counts, but a
  // leading one, an exponent, a space or a second sign does not. An integer may have up to fifteen
  // digits.
  const TCase cases[] = {
      {kvvtFloat, "", false},      {kvvtFloat, "-", false},    {kvvtFloat, "-.", false},
      {kvvtFloat, ".", false},     {kvvtFloat, ".5", false},   {kvvtFloat, "1.", true},
      {kvvtFloat, "-0.5", true},   {kvvtFloat, "1.2.3", false}, {kvvtFloat, "--1", false},
      {kvvtFloat, "1-", false},    {kvvtFloat, "12a", false},  {kvvtFloat, "1e5", false},
      {kvvtFloat, " 1", false},    {kvvtInteger, "1.5", false}, {kvvtInteger, "-42", true},
      {kvvtInteger, "123456789012345", true}, {kvvtInteger, "1234567890123456", false},
  };
  for (const TCase& c : cases) {
    n->SetValueType(c.Type);
    EXPECT_EQ(n->IsNumText(c.Text), c.Number) << "'" << c.Text << "'";
  }
  // Not numbers: the value stays; a number too large for a double is no number either.
  n->SetValueType(kvvtFloat);
  n->SetValue(7.5);
  // String(400, '9') stands for about 10 to the power 400, beyond the largest double, so it is
  // refused like the incomplete texts, and 7.5 survives each of them.
  for (const String& text : {String("-"), String("-."), String(), String(400, '9')}) {
    n->SetText(text);
    EXPECT_EQ(n->Value(), 7.5) << "'" << text << "'";
  }
  // The next focus loss writes the value back.
  n->SetText("-");
  // Focus is cleared and then given to a new edit, so the numeric edit loses it. It writes its
  // kept value back as "7.50", with the two decimals set by Numeric.
  form->SetFocusedControl(nullptr);
  Add(20, 100)->SetFocus();
  EXPECT_EQ(n->Text(), "7.50");
}

TEST_F(EditTest, TheRangeRewritesOnlyWhatCannotBeTypedOnFrom) {
  auto* n = Numeric(kvvtInteger);
  int changes = 0;
  n->OnChange = [&](TObject*) { ++changes; };
  struct TCase {
    double Min, Max;
    const char* Typed;
    const char* Text;
    double Value;
  };
  // The value is clamped to the range at once, but the text is rewritten only when no further
  // typing could bring it into range. For example, with -20 to -10, "-2" can still become "-20",
  // so it stays while the value reads -10. "-25" can only grow away from the range and becomes
  // "-20". A minus sign under a positive range, or a digit first under a negative one, is
  // rewritten at once.
  const TCase cases[] = {
      {10, 20, "25", "20", 20},     // over the top: rewritten
      {10, 20, "5", "5", 10},       // under the bottom: may still grow into the range
      {10, 20, "15", "15", 15},
      {0, 0, "987654", "987654", 987654},  // no range
      {-20, -10, "-2", "-2", -10},  // on its way to the range
      {-20, -10, "-25", "-20", -20},
      {5, 20, "-3", "5", 5},        // a sign the range never allows
      {-20, -5, "3", "-5", -5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    n->SetMinValue(c.Min);
    n->SetMaxValue(c.Max);
    n->SetText("");
    changes = 0;
    Headless::TypeText(c.Typed);
    EXPECT_EQ(n->Text(), c.Text);
    EXPECT_EQ(n->Value(), c.Value);
    // Typing "25" under 10 to 20 still counts two changes: one for "2" and one for the rewrite to
    // "20".
    EXPECT_EQ(changes, static_cast<int>(strlen(c.Typed))) << "one change per typed character";
  }
}

TEST_F(EditTest, SettingTheValueFormatsItAndClampsIt) {
  auto* n = Numeric(kvvtInteger);
  int changes = 0;
  n->OnChange = [&](TObject*) { ++changes; };
  struct TCase {
    TkvValueType Type;
    int Decimal;
    double Min, Max, Set;
    const char* Text;
    double Value;
  };
  // The text rounds half to even at the shown decimals, while the value keeps what was set unless
  // the range clamps it. For example, 12 against a maximum of 9 becomes value 9 and text "9.00".
  const TCase cases[] = {
      {kvvtInteger, 2, 0, 0, 2.5, "2", 2.5},  // half to even; the value keeps its fraction
      {kvvtInteger, 2, 0, 0, 3.5, "4", 3.5},
      {kvvtInteger, 2, 0, 0, -2.5, "-2", -2.5},
      {kvvtFloat, 4, 0, 0, 3.14159265, "3.1416", 3.14159265},
      {kvvtFloat, 0, 0, 0, 2.5, "2", 2.5},
      {kvvtFloat, 2, 1, 9, 12, "9.00", 9},
      {kvvtInteger, 2, 1, 9, -4, "1", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Set);
    n->SetValueType(c.Type);
    n->SetDecimal(c.Decimal);
    n->SetMinValue(c.Min);
    n->SetMaxValue(c.Max);
    n->SetText("");
    changes = 0;
    n->SetValue(c.Set);
    EXPECT_EQ(n->Text(), c.Text);
    EXPECT_EQ(n->Value(), c.Value);
    // Each SetValue raises exactly one change, even when the value is clamped.
    EXPECT_EQ(changes, 1);
  }
  // Currency display forces two decimals, replacing the 5 just set.
  n->SetDecimal(5);
  n->SetDisplayType(kvedtCurrency);
  EXPECT_EQ(n->Decimal(), 2);

  // No number: refused, nothing changes. Beyond any machine integer: written as it is.
  n->SetMinValue(0);
  n->SetMaxValue(0);
  n->SetValueType(kvvtInteger);
  n->SetValue(7);
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and both infinities are refused by all three setters with EInvalidArgument, leaving value
  // and text as they were.
  for (double bad : {std::nan(""), inf, -inf}) {
    EXPECT_THROW(n->SetValue(bad), EInvalidArgument);
    EXPECT_THROW(n->SetMinValue(bad), EInvalidArgument);
    EXPECT_THROW(n->SetMaxValue(bad), EInvalidArgument);
  }
  EXPECT_EQ(n->Value(), 7);
  EXPECT_EQ(n->Text(), "7");
  // -1e20 lies beyond the 64-bit integer range, yet the text is written out in full digits.
  n->SetValue(-1e20);
  EXPECT_EQ(n->Text(), "-100000000000000000000");
  // With no range, -0.25 rounds to zero and the text shows "0", without a minus sign.
  n->SetValue(-0.25);
  EXPECT_EQ(n->Text(), "0");
}

TEST_F(EditTest, FocusLossRoundsTheValueToTheDecimalsShown) {
  auto* n = Numeric(kvvtFloat);
  // Text set from code keeps its third decimal, because the character filter applies only to
  // typing.
  n->SetText("1.256");  // from code: the filter does not apply
  EXPECT_DOUBLE_EQ(n->Value(), 1.256);
  int changes = 0;
  n->OnChange = [&](TObject*) { ++changes; };
  // Focusing another edit makes the numeric edit lose focus, which rounds the text to "1.26" and
  // the value to match.
  Add(20, 100)->SetFocus();
  EXPECT_EQ(n->Text(), "1.26");
  EXPECT_DOUBLE_EQ(n->Value(), 1.26);
  EXPECT_EQ(changes, 2) << "the rewritten text and the rounded value";
}

TEST_F(EditTest, ArrowKeysStepTheValueWithinTheRange) {
  auto* n = Numeric(kvvtFloat, 1);
  // The range is -1 to 1, the value starts at 0 and each step is 0.5.
  n->SetIncrement(0.5);
  n->SetMaxValue(1);
  n->SetMinValue(-1);
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(n->Value(), 0) << "off by default";
  n->SetSupportUpDownKeys(true);
  // Five presses give 0.5, 1 and then three steps held at the maximum of 1; with one decimal the
  // text reads "1.0".
  for (int i = 0; i < 5; ++i) Headless::KeyPress(VK_UP);
  EXPECT_EQ(n->Value(), 1);
  EXPECT_EQ(n->Text(), "1.0");
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(n->Value(), 0.5);
}

TEST_F(EditTest, PasteKeepsTheTextANumber) {
  auto* n = Numeric(kvvtFloat);
  n->SetText("12");
  struct TCase {
    const char* Clip;
    int SelStart, SelLength;
    const char* Text;
  };
  // A paste is kept only if the whole resulting text is a number; otherwise nothing of it is
  // inserted. "-" at position 1 would make "1-2" and is refused. An empty clip replacing
  // everything would leave no number, so "12" stays. "1.1" at position 1 gives "11.12", which is
  // allowed.
  const TCase cases[] = {
      {"abc", 2, 0, "12"},     {"3.5", 2, 0, "123.5"}, {"-", 0, 0, "-12"}, {"-", 1, 0, "12"},
      {"1.1", 1, 0, "11.12"},  {"5.5.", 2, 0, "12"},   {"7", 0, 2, "7"},       {"", 0, 2, "12"},   {"1e9", 2, 0, "12"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Clip);
    n->SetText("12");
    Select(n, c.SelStart, c.SelLength);
    SetClipboardText(c.Clip);
    Ctrl('V');
    EXPECT_EQ(n->Text(), c.Text);
  }
  // Shift+Insert and the edit's own paste take the same way.
  n->SetText("12");
  Select(n, 2, 0);
  SetClipboardText("x");
  // Both Shift+Insert and the paste method are tried with "x"; neither may insert it.
  Headless::KeyDown(VK_SHIFT);
  Headless::KeyPress(VK_INSERT);
  Headless::KeyUp(VK_SHIFT);
  n->PasteFromClipboard();
  EXPECT_EQ(n->Text(), "12");
  // Cutting past a full set of decimals still works.
  n->SetText("1.25");
  // Cutting "25" leaves "1.", which is still a number text, and puts "25" on the clipboard.
  Select(n, 2, 2);
  Ctrl('X');
  EXPECT_EQ(n->Text(), "1.");
  String clip;
  ASSERT_TRUE(GetClipboardText(&clip));
  EXPECT_EQ(clip, "25");
}

TEST_F(EditTest, CurrencyIsShownGroupedWhileUnfocused) {
  auto* n = Numeric(kvvtFloat);
  n->SetDisplayType(kvedtCurrency);
  struct TCase {
    double Value;
    const char* Shown;
  };
  // The currency text groups thousands and always shows two decimals, rounding 1234567.891 to
  // "1,234,567.89".
  const TCase cases[] = {{1234567.891, "1,234,567.89"}, {0, "0.00"},           {999, "999.00"},
                         {-1234.5, "-1,234.50"},        {100000, "100,000.00"}, {0.5, "0.50"}};
  for (const TCase& c : cases) {
    n->SetValue(c.Value);
    EXPECT_EQ(n->CurrencyText(), c.Shown);
  }
  // With the separators swapped, the grouped figure uses them, while the edit's own text has no
  // grouping and uses the program's decimal separator.
  FormatSettings().DecimalSeparator = U',';
  FormatSettings().ThousandSeparator = U'.';
  n->SetValue(1234567.891);
  EXPECT_EQ(n->CurrencyText(), "1.234.567,89");
  EXPECT_EQ(n->Text(), "1234567,89");
  n->SetText("2,5");
  EXPECT_EQ(n->Value(), 2.5) << "the program's separator is read";
  // The settings are reset so later tests see the default separators again.
  FormatSettings() = TFormatSettings();

  // Unfocused, the grouped figure replaces the text on screen; focused, the text is back.
  n->SetValue(1234567.891);
  auto* other = Add(20, 100);
  // Finds the first column of the edit's client area that holds a pixel with red under 100, that
  // is, where ink begins, or -1 if there is none. Columns are scanned from the left, so the first
  // column found is the leftmost.
  auto inkColumns = [&](const TShot& S) {
    int first = -1;
    for (int x = 0; x < n->ClientWidth(); ++x)
      for (int y = 0; y < n->ClientHeight(); ++y)
        if (GetRValue(Pixel(S, n, x, y)) < 100 && first < 0) first = x;
    return first;
  };
  // The focused capture is taken while the numeric edit still holds focus from Numeric.
  const int focusedStart = inkColumns(Shot());
  other->SetFocus();
  const int unfocusedStart = inkColumns(Shot());
  EXPECT_LT(focusedStart, 10) << "the text starts at the left";
  EXPECT_GT(unfocusedStart, 40) << "the figure is right-aligned";
}

// ---- form descriptions ------------------------------------------------------------------------

TEST_F(EditTest, ConstructorsAgreeWithTheRegisteredDefaults) {
  ExpectDefaultsMatchRegistry<TkvEdit>();
  ExpectDefaultsMatchRegistry<TkvNumericEdit>();
}

TEST_F(EditTest, EditsRoundTripThroughFormDescriptions) {
  const String text = R"(object EditsForm: TEditsForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Menu: TPopupMenu
  end
  object Images: TImageList
  end
  object Edit: TkvEdit
    Left = 8
    Top = 8
    Width = 184
    Height = 26
    Text = 'kvEdit3'
    Transparent = True
    BorderKind = kvebBottomLine
    BottomLineColor = clRed
    ButtonImages = Images
    LeftButton.Visible = True
    LeftButton.ImageIndex = 2
    RightButton.Visible = True
    RightButton.StyleKind = kvbsToolButtonTransparent
    RightButton.ComboButton = True
    RightButton.ShowEllipses = True
    RightButton.Width = 24
    RightButton.DropDownMenu = Menu
  end
  object Number: TkvNumericEdit
    Left = 8
    Top = 40
    Width = 177
    Height = 21
    Decimal = 4
    ValueType = kvvtFloat
    MinValue = -5
    MaxValue = 50
    Value = 12.5
    Increment = 0.25
    SupportUpDownKeys = True
    DisplayType = kvedtNumeric
  end
end
)";
  // The form has no owner, so it is freed explicitly at the end, as is the second one.
  auto* f = New<TEditsForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* edit = static_cast<TkvEdit*>(f->FindComponent("Edit"));
  auto* number = static_cast<TkvNumericEdit*>(f->FindComponent("Number"));
  EXPECT_EQ(edit->Text(), "kvEdit3");
  EXPECT_TRUE(edit->Transparent());
  EXPECT_EQ(edit->BorderKind(), kvebBottomLine);
  EXPECT_EQ(edit->BottomLineColor(), clRed);
  EXPECT_EQ(edit->ButtonImages(), f->FindComponent("Images"));
  EXPECT_TRUE(edit->LeftButton()->Visible());
  EXPECT_EQ(edit->RightButton()->StyleKind(), kvbsToolButtonTransparent);
  EXPECT_EQ(edit->RightButton()->Width(), 24);
  EXPECT_EQ(edit->RightButton()->DropDownMenu(), f->FindComponent("Menu"));
  EXPECT_EQ(number->Value(), 12.5);
  // Decimal 4 formats the stored value 12.5 as "12.5000".
  EXPECT_EQ(number->Text(), "12.5000");
  EXPECT_EQ(number->Increment(), 0.25);
  const String written = WriteComponentToText(f);
  // The value is written rather than the text, so reading the description does not have to parse a
  // formatted text.
  EXPECT_EQ(written.find("Text = '12.5000'"), String::npos) << "the numeric edit stores its value, not its text";
  auto* again = New<TEditsForm>(nullptr);
  ReadComponentFromText(again, written);
  // Writing, reading and writing again must give the same text, so nothing is lost or added on the
  // way round.
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

// ---- sheets -----------------------------------------------------------------------------------

// The edits of the edit page in the six looks, the bottom-line border, a hot and a pressed
// button, and the transparent edits over a wallpaper: build/sheets/edits-<look>.png.
TEST_F(EditTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 640, 330);
  form->SetParentColor(false);
  form->SetColor(clBtnFace);
  auto* images = New<TImageList>(form);
  LoadGeneratedStrip(images, "imagelist2_16.png", 16);
  auto* e1 = Add(24, 48);
  e1->SetText("kvEdit1");
  auto* e2 = Add(24, 96);
  e2->SetText("kvEdit2");
  e2->RightButton()->SetVisible(true);
  e2->RightButton()->SetShowEllipses(true);
  auto* e3 = Add(222, 96);
  e3->SetText("kvEdit3");
  e3->SetButtonImages(images);
  e3->LeftButton()->SetVisible(true);
  e3->LeftButton()->SetImageIndex(0);
  e3->RightButton()->SetVisible(true);
  e3->RightButton()->SetImageIndex(1);
  e3->RightButton()->SetStyleKind(kvbsTransparent);
  auto* n1 = Add<TkvNumericEdit>(24, 204, 177, 21);
  n1->SetValueType(kvvtFloat);
  n1->SetDecimal(4);
  n1->SetValue(3.14159);
  auto* n2 = Add<TkvNumericEdit>(24, 238, 177, 21);
  n2->SetValueType(kvvtFloat);
  n2->SetDisplayType(kvedtCurrency);
  n2->SetValue(1234567.891);
  auto* line = Add(222, 48);
  line->SetText("Bottom line");
  line->SetBorderKind(kvebBottomLine);
  line->RightButton()->SetVisible(true);
  line->RightButton()->SetComboButton(true);
  auto* hot = Add(222, 150);
  hot->SetText("Hot and pressed");
  hot->LeftButton()->SetVisible(true);
  hot->LeftButton()->SetStyleKind(kvbsToolButton);
  hot->LeftButton()->SetShowEllipses(true);
  hot->RightButton()->SetVisible(true);
  hot->RightButton()->SetStyleKind(kvbsDropDownButton);
  auto* disabled = Add(222, 204, 184, 21);
  disabled->SetText("Disabled");
  disabled->RightButton()->SetVisible(true);
  disabled->RightButton()->SetShowEllipses(true);
  disabled->SetEnabled(false);
  // Transparent, over a wallpaper.
  auto* panel = WallpaperPanel(form, TRect(420, 10, 630, 310));
  auto* t1 = Add(10, 40, 184, 26, panel);
  t1->SetText("Transparent");
  t1->SetTransparent(true);
  t1->RightButton()->SetVisible(true);
  t1->RightButton()->SetShowEllipses(true);
  t1->RightButton()->SetStyleKind(kvbsPushButtonTransparent);
  auto* t2 = Add(10, 100, 184, 26, panel);
  t2->SetText("Transparent line");
  t2->SetTransparent(true);
  t2->SetBorderKind(kvebBottomLine);
  t2->RightButton()->SetVisible(true);
  t2->RightButton()->SetComboButton(true);
  auto* t3 = Add<TkvNumericEdit>(10, 160, 184, 21, panel);
  t3->SetTransparent(true);
  t3->SetValue(42);
  // e1 takes focus so that the unfocused numeric edits show their display texts on the sheets.
  e1->SetFocus();

  // Every look is applied before its sheet is saved. The hot and pressed states are then set
  // directly, since no real pointer is over the button, and repainted before the capture.
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    hot->LeftButton()->MouseIn = true;
    hot->RightButton()->Down = true;
    hot->Invalidate();
    Application->ProcessMessages();
    SaveClientSheet(form->Handle(), String("edits-") + look.Key);
  }
  // The forced states are cleared, and the default style is restored, so later tests start from
  // the normal look.
  hot->LeftButton()->MouseIn = false;
  hot->RightButton()->Down = false;
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}
