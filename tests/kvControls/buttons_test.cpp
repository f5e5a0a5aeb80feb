// TkvButton: the state table, clicks by mouse and keyboard, drop-down and gallery menus with
// the split edge, grouping and Down, auto-repeat on the virtual clock, focus and accelerators,
// the layout offsets, the published defaults, a content change during the hover cross-fade,
// and buttons freed inside their own click or while their menu is open.
#include <functional>

#include "controls/support.h"
#include "support/assets.h"
#include "kv/kvControls/kvButtons.h"
#include "kv/kvUtils/kvBufferedAnimation.h"
#include "kv/kvUtils/kvColors.h"
#include "platform/controls/actions.h"
#include "platform/graphics/bitmap.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// A button whose run-time state a test may set directly.
class TStateButton : public TkvButton {
public:
  explicit TStateButton(TComponent* AOwner) : TkvButton(AOwner) {}
  // Writes the five run-time flags directly, without any mouse or keyboard handling, so
  // GetCtrlState can be checked for any combination of them.
  void Set(bool Down, bool Pressed, bool IsDown, bool MenuDroppedDown, bool MouseIn) {
    FDown = Down;
    FPressed = Pressed;
    FIsDown = IsDown;
    FMenuDroppedDown = MenuDroppedDown;
    FMouseIn = MouseIn;
  }
};

class ButtonTest : public ControlsTest {
protected:
  // Every test starts with a 500 x 300 form at 100, 100. It holds one 100 x 35 button at 20, 20
  // and is shown with its messages pumped, so the button has a handle and has been painted.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 300);
    button = Add(20, 20);
    form->Show();
    Application->ProcessMessages();
  }
  // Adds a button of class B owned by the form, placed under Parent or else the form. Every button
  // gets the same 100 x 35 size, so point (50, 17) lies near its centre and x = 300 lies outside
  // it in every test.
  template <class B = TkvButton>
  B* Add(int X, int Y, TWinControl* Parent = nullptr) {
    B* b = New<B>(form);
    b->SetParent(Parent ? Parent : form);
    b->SetBounds(X, Y, 100, 35);
    b->SetCaption("Button");
    return b;
  }
  // Counts the clicks of a button.
  static std::shared_ptr<int> CountClicks(TkvButton* B) {
    // The counter is shared with the handler lambda, so it stays valid however long the button
    // keeps OnClick. Tests read it and reset it through the pointer.
    auto n = std::make_shared<int>(0);
    B->OnClick = [n](TObject*) { ++*n; };
    return n;
  }
  static void Press(TControl* C, int X, int Y) {
    // The pointer moves to the point first, so the button sees the pointer inside before the
    // button-down arrives.
    const TPoint p = At(C, X, Y);
    Headless::MouseMove(p.X, p.Y);
    Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  }
  static void Release(TControl* C, int X, int Y) {
    // Moving before the release lets a release at an outside point be seen as outside the button.
    const TPoint p = At(C, X, Y);
    Headless::MouseMove(p.X, p.Y);
    Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  }
  TForm* form = nullptr;
  TkvButton* button = nullptr;
};
}  // namespace

TEST_F(ButtonTest, TheStateTable) {
  auto* b = Add<TStateButton>(20, 100);
  struct TCase {
    bool Down, Pressed, IsDown, Dropped, MouseIn, Focused, Enabled;
    TkvsCtrlState State;
  };
  // Each row maps one set of flags, focus and enabled state to a single expected state. After each
  // row every flag is set back to false, so no case leaks into the next.
  const TCase cases[] = {
      {true, false, false, false, false, false, false, kvsPressed},  // down wins, even disabled
      {false, true, true, false, true, false, false, kvsDisabled},
      {false, false, false, true, true, true, true, kvsFocused},     // split menu open, focused
      {false, true, false, true, true, false, true, kvsHot},         // split menu open
      {false, true, false, false, true, true, true, kvsPressed},     // held with the pointer in
      {false, true, false, false, false, false, true, kvsNormal},    // held, the pointer gone
      {false, false, true, false, false, true, true, kvsPressed},    // the keyboard holds it
      {false, false, false, false, true, true, true, kvsFocused},
      {false, false, false, false, true, false, true, kvsHot},
      {false, false, false, false, false, false, true, kvsNormal},
  };
  for (const TCase& c : cases) {
    b->SetEnabled(c.Enabled);
    // When a case wants the focus off, the focus goes to the fixture's button, so Focused reflects
    // the row and not the row before it.
    if (c.Focused) b->SetFocus();
    else button->SetFocus();
    b->Set(c.Down, c.Pressed, c.IsDown, c.Dropped, c.MouseIn);
    // &c - cases streams the row index, so a failure names its case.
    EXPECT_EQ(b->GetCtrlState(), c.State) << &c - cases;
    b->Set(false, false, false, false, false);
  }
  // Focus shows only for a button that takes the focus.
  b->SetEnabled(true);
  b->SetFocus();
  // The button keeps the focus here, so this shows that turning CanFocused off alone brings the
  // look back to normal.
  b->SetCanFocused(false);
  EXPECT_EQ(b->GetCtrlState(), kvsNormal);
}

TEST_F(ButtonTest, ClicksOnAReleaseInsideOnly) {
  auto clicks = CountClicks(button);
  Press(button, 50, 17);
  EXPECT_TRUE(button->Pressed());
  EXPECT_EQ(button->GetCtrlState(), kvsPressed);
  Release(button, 50, 17);
  EXPECT_EQ(*clicks, 1);
  Press(button, 50, 17);
  // x = 300 is past the 100-pixel width, so the pointer is outside while the button still holds
  // the mouse.
  Headless::MouseMove(At(button, 300, 17).X, At(button, 300, 17).Y);
  EXPECT_NE(button->GetCtrlState(), kvsPressed) << "the pointer left: not pressed any more";
  Release(button, 300, 17);
  EXPECT_EQ(*clicks, 1) << "a release outside does not click";
  EXPECT_TRUE(button->Focused()) << "the press focused the button";
}

TEST_F(ButtonTest, KeyboardClicksWithSpaceAndEnter) {
  auto clicks = CountClicks(button);
  button->SetFocus();
  Headless::KeyDown(VK_SPACE);
  EXPECT_TRUE(button->IsDown());
  EXPECT_EQ(button->GetCtrlState(), kvsPressed);
  EXPECT_EQ(*clicks, 0);
  Headless::KeyUp(VK_SPACE);
  EXPECT_EQ(*clicks, 1);
  // Enter clicks on the key press itself, whereas Space clicked only on its release.
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(*clicks, 2);
  EXPECT_FALSE(button->IsDown()) << "Enter clicks without a pressed look";
  // A latched button ignores Space; a button that takes no focus ignores both keys.
  button->SetDown(true);
  *clicks = 0;
  Headless::KeyPress(VK_SPACE);
  EXPECT_EQ(*clicks, 0);
  button->SetDown(false);
  // Turning CanFocused off also clears TabStop, which the next line checks.
  button->SetCanFocused(false);
  EXPECT_FALSE(button->TabStop());
  Headless::KeyPress(VK_SPACE);
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(*clicks, 0);
  // A new button takes the focus, so the press below would have to take the focus from it to focus
  // this button.
  Add(20, 100)->SetFocus();
  Press(button, 50, 17);
  Release(button, 50, 17);
  EXPECT_FALSE(button->Focused()) << "a press does not focus a button that takes no focus";
}

TEST_F(ButtonTest, DownFromCodeClicksOnceAndUpClicksNothing) {
  auto clicks = CountClicks(button);
  // Setting Down from code fires OnClick once, as a user's click would.
  button->SetDown(true);
  EXPECT_EQ(*clicks, 1);
  EXPECT_EQ(button->GetCtrlState(), kvsPressed);
  Press(button, 50, 17);
  Release(button, 50, 17);
  EXPECT_EQ(*clicks, 1) << "a down button does not click on a release";
  button->SetDown(false);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonTest, GroupsLatchPerParent) {
  auto* panel = New<TkvPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(0, 150, 500, 100);
  // The three grouped buttons share the form as parent. The fourth sits on the panel with the same
  // group index, which shows that groups are formed per parent.
  TkvButton* b[3] = {Add(20, 70), Add(130, 70), Add(240, 70)};
  TkvButton* elsewhere = Add(20, 10, panel);
  std::shared_ptr<int> clicks[3];
  for (int i = 0; i < 3; ++i) {
    b[i]->SetGroupIndex(1);
    clicks[i] = CountClicks(b[i]);
  }
  elsewhere->SetGroupIndex(1);
  elsewhere->SetDown(true);
  auto clickAndRelease = [&](TkvButton* B) {
    Press(B, 50, 17);
    Release(B, 50, 17);
  };
  clickAndRelease(b[0]);
  clickAndRelease(b[1]);
  EXPECT_FALSE(b[0]->Down());
  EXPECT_TRUE(b[1]->Down());
  // b[0] clicked once when it went down; going up because b[1] latched adds no click.
  EXPECT_EQ(*clicks[0], 1) << "released by its group without a click";
  EXPECT_EQ(*clicks[1], 1);
  EXPECT_TRUE(elsewhere->Down()) << "another parent, another group";
  clickAndRelease(b[1]);
  EXPECT_TRUE(b[1]->Down()) << "pressed again without AllowAllUp: nothing";
  EXPECT_EQ(*clicks[1], 1);
  for (TkvButton* x : b) x->SetAllowAllUp(true);
  clickAndRelease(b[1]);
  EXPECT_FALSE(b[1]->Down()) << "with AllowAllUp the release puts it up";
  EXPECT_EQ(*clicks[1], 2) << "and clicks once";
  // The keyboard: Space on an all-up group button clicks once going down and once going up.
  b[2]->SetFocus();
  // With AllowAllUp set, each Space press toggles Down and clicks, so the count goes to 1 and then
  // to 2.
  Headless::KeyPress(VK_SPACE);
  EXPECT_TRUE(b[2]->Down());
  EXPECT_EQ(*clicks[2], 1);
  Headless::KeyPress(VK_SPACE);
  EXPECT_FALSE(b[2]->Down());
  EXPECT_EQ(*clicks[2], 2);
  // A grouped button without a parent has no group to update.
  auto* loose = New<TkvButton>(form);
  loose->SetGroupIndex(1);
  loose->SetDown(true);
  EXPECT_TRUE(loose->Down());
}

TEST_F(ButtonTest, DropDownMenuOpensOnTheSplitEdgeAndNoClickFollows) {
  auto* menu = New<TPopupMenu>(form);
  auto* item = New<TMenuItem>(form);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  button->SetDropDownMenu(menu);
  button->SetSplitButton(true);
  auto clicks = CountClicks(button);
  int opened = 0;
  // These checks run inside the menu loop. A split button marks only its arrow as dropped and
  // looks focused, while a plain menu button keeps the pressed look.
  menu->OnPopup = [&](TObject*) {
    ++opened;
    EXPECT_EQ(button->MenuDroppedDown(), button->SplitButton()) << "only the arrow area drops down";
    EXPECT_TRUE(button->MenuTracking());
    EXPECT_EQ(button->GetCtrlState(), button->SplitButton() ? kvsFocused : kvsPressed);
  };
  // The arrow area starts at x = W - 19, edges included.
  for (int x : {100 - 19, 99}) {
    // The menu loop blocks inside the press, so Escape is scheduled 10 ms ahead on the virtual
    // clock to close the menu and let the press return.
    Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
    Press(button, x, 17);
    Release(button, x, 17);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(*clicks, 0) << "no click after a drop-down";
  // Once Escape has closed the menu, neither the dropped nor the tracking flag stays set.
  EXPECT_FALSE(button->MenuDroppedDown());
  EXPECT_FALSE(button->MenuTracking());
  // x = 80 is one column left of the arrow area, so this is a plain press and it clicks.
  Press(button, 100 - 20, 17);
  Release(button, 100 - 20, 17);
  EXPECT_EQ(opened, 2) << "left of the edge: a plain press";
  EXPECT_EQ(*clicks, 1);

  // Not split: every press opens; Enter opens, then clicks once the menu closed.
  button->SetSplitButton(false);
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  // Without the split area a press at any point opens the menu, and no click follows it.
  Press(button, 20, 17);
  Release(button, 20, 17);
  EXPECT_EQ(opened, 3);
  EXPECT_EQ(*clicks, 1);
  button->SetFocus();
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  // Enter opens the menu and clicks after Escape closes it, which takes the count from 1 to 2.
  Headless::KeyPress(VK_RETURN);
  EXPECT_EQ(opened, 4);
  EXPECT_EQ(*clicks, 2);
  // The arrow keys open it too, and belong to the button.
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  // Down opens the menu too, and the focus stays on the button afterwards.
  Headless::KeyPress(VK_DOWN);
  EXPECT_EQ(opened, 5);
  EXPECT_TRUE(button->Focused());
}

TEST_F(ButtonTest, GalleryMenuShowsTheChosenItemAndEndsThePressedLookOnClose) {
  TImageList* images = New<TImageList>(form);
  images->SetSize(16, 16);
  TBitmap strip(64, 16);
  // One 64 x 16 strip cut into 16 x 16 images gives four images, one for each item index 0 to 3.
  images->Add(&strip, nullptr);
  auto* gallery = New<TkvGalleryMenu>(form);
  gallery->SetImages(images);
  for (int i = 0; i < 4; ++i) {
    TkvGalleryMenuItem* it = gallery->Items()->Add();
    it->SetImageIndex(i);
    it->SetCaption("Item " + IntToStr(i));
  }
  button->SetGalleryMenu(gallery);
  button->SetUseGalleryMenuCaption(true);
  auto clicks = CountClicks(button);
  Press(button, 50, 17);
  // The gallery opens on the press itself, not on the release.
  ASSERT_NE(gallery->PopupWindow(), nullptr);
  EXPECT_TRUE(button->MenuTracking());
  EXPECT_EQ(button->GetCtrlState(), kvsPressed);
  // The opening press's release lands in the pop-up (it holds the mouse) over no item.
  Release(button, 50, 17);
  ASSERT_NE(gallery->PopupWindow(), nullptr);
  Headless::KeyPress(VK_RIGHT);
  Headless::KeyPress(VK_RETURN);
  // Choosing by keyboard closes the pop-up. It must leave the button with no tracking, pressed or
  // down state and no click.
  EXPECT_EQ(gallery->PopupWindow(), nullptr);
  EXPECT_EQ(gallery->ItemIndex(), 0);
  EXPECT_FALSE(button->MenuTracking()) << "the close notification ends the pressed look";
  EXPECT_FALSE(button->Pressed());
  EXPECT_FALSE(button->IsDown());
  EXPECT_EQ(*clicks, 0);

  // Another button taking the menu leaves the first one's slots alone; freeing the first while
  // the gallery is open closes it without calling into a freed button.
  Press(button, 50, 17);
  ASSERT_NE(gallery->PopupWindow(), nullptr);
  // Only the button-up is sent, with no move, so the pop-up is still open when the button is
  // freed.
  Headless::MouseUp(VK_LBUTTON, At(button, 50, 17).X, At(button, 50, 17).Y);
  Free(button);
  // The pointer is cleared so the fixture never touches the freed button again.
  button = nullptr;
  EXPECT_EQ(gallery->PopupWindow(), nullptr);
  EXPECT_FALSE(gallery->OnInternalMenuClose);

  // A gallery that cannot open (no items) leaves no menu state behind.
  auto* b2 = Add(20, 100);
  // With no items the gallery cannot open, so the press must not start tracking or leave the
  // button held down.
  gallery->Items()->Clear();
  b2->SetGalleryMenu(gallery);
  Press(b2, 50, 17);
  Release(b2, 50, 17);
  EXPECT_FALSE(b2->MenuTracking());
  EXPECT_FALSE(b2->IsDown());
}

TEST_F(ButtonTest, RepeatAt600MsThenEvery100AndNeverUnseen) {
  // Timing runs on the headless virtual clock: the first repeat comes at 600 ms and then one every
  // 100 ms. So 1000 ms after the press gives 1 + 4 = 5 clicks, and the release adds a sixth.
  button->SetRepeatClick(true);
  auto clicks = CountClicks(button);
  Press(button, 50, 17);
  const uint64_t t0 = Headless::Now();
  Headless::AdvanceTime(599);
  EXPECT_EQ(*clicks, 0);
  Headless::AdvanceTime(1);
  EXPECT_EQ(*clicks, 1) << "the first repeated click at 600 ms";
  Headless::AdvanceTime(400);  // 1000 ms after the press
  EXPECT_EQ(Headless::Now() - t0, 1000u);
  EXPECT_EQ(*clicks, 5);
  Release(button, 50, 17);
  EXPECT_EQ(*clicks, 6) << "n + 1: the release clicks too";
  Headless::AdvanceTime(1000);
  EXPECT_EQ(*clicks, 6) << "no repeat after the release";

  // The pointer leaving stops it, coming back starts it again from the first delay.
  *clicks = 0;
  Press(button, 50, 17);
  // The pointer leaves at 550 ms, before the first repeat, and stays out for 500 ms, which gives
  // no click. Its return restarts the full 600 ms delay.
  Headless::AdvanceTime(550);
  Headless::MouseMove(At(button, 300, 17).X, At(button, 300, 17).Y);
  Headless::AdvanceTime(500);
  EXPECT_EQ(*clicks, 0);
  Headless::MouseMove(At(button, 50, 17).X, At(button, 50, 17).Y);
  Headless::AdvanceTime(599);
  EXPECT_EQ(*clicks, 0);
  Headless::AdvanceTime(1);
  EXPECT_EQ(*clicks, 1);
  Release(button, 50, 17);

  // Never while down, nor after a drop-down menu.
  *clicks = 0;
  // SetDown(true) clicks by itself, so the count is reset again just after it.
  button->SetDown(true);
  *clicks = 0;
  Press(button, 50, 17);
  Headless::AdvanceTime(1000);
  Release(button, 50, 17);
  EXPECT_EQ(*clicks, 0);
  // A down button never starts the repeat timer, even when it is held for 1000 ms.
  EXPECT_FALSE(button->RepeatTimerRunning());
  button->SetDown(false);
  auto* menu = New<TPopupMenu>(form);
  auto* item = New<TMenuItem>(form);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  button->SetDropDownMenu(menu);
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  Press(button, 20, 17);
  // A press that opens the drop-down menu does not start the repeat timer.
  EXPECT_FALSE(button->RepeatTimerRunning());
  Headless::AdvanceTime(1000);
  Release(button, 20, 17);
  EXPECT_EQ(*clicks, 0);
}

// A button held by Space that loses the focus drops its pressed look without a click, and its
// auto-repeat stops; the key-downs a held Space repeats are no new presses.
TEST_F(ButtonTest, SpaceHeldThenTheFocusLeaves) {
  auto* other = Add(20, 100);
  button->SetRepeatClick(true);
  auto clicks = CountClicks(button);
  button->SetFocus();
  Headless::KeyDown(VK_SPACE);
  // Holding Space for 650 ms passes the 600 ms first repeat, which gives exactly one click.
  Headless::AdvanceTime(650);
  EXPECT_EQ(*clicks, 1) << "the first repeated click";
  // Clicking the other button takes the focus away. That must release the held button without a
  // click and stop its timer.
  Press(other, 50, 17);
  Release(other, 50, 17);
  ASSERT_TRUE(other->Focused());
  EXPECT_FALSE(button->IsDown());
  EXPECT_NE(button->GetCtrlState(), kvsPressed);
  EXPECT_FALSE(button->RepeatTimerRunning());
  Headless::AdvanceTime(2000);
  EXPECT_EQ(*clicks, 1) << "no click at the focus loss nor after it";
  // Releasing Space after the focus has left produces no click.
  Headless::KeyUp(VK_SPACE);
  EXPECT_EQ(*clicks, 1);

  // A grouped button that may go all up, held down by Space: down once, and it stays down.
  auto* grouped = Add(130, 100);
  grouped->SetGroupIndex(2);
  grouped->SetAllowAllUp(true);
  auto groupClicks = CountClicks(grouped);
  grouped->SetFocus();
  // Three key-downs without a key-up act like the keyboard's own repeat; only the first one counts
  // as a press.
  for (int i = 0; i < 3; ++i) Headless::KeyDown(VK_SPACE);
  Headless::KeyUp(VK_SPACE);
  EXPECT_TRUE(grouped->Down());
  EXPECT_EQ(*groupClicks, 1);
  // A plain button held by Space clicks once at the release, whatever the repeats.
  *clicks = 0;
  // With the repeat turned off, a held Space gives one click, and it comes at the key-up.
  button->SetRepeatClick(false);
  button->SetFocus();
  for (int i = 0; i < 3; ++i) Headless::KeyDown(VK_SPACE);
  Headless::KeyUp(VK_SPACE);
  EXPECT_EQ(*clicks, 1);
}

// The click executes the action without naming a component for it.
TEST_F(ButtonTest, AClickExecutesTheActionWithoutAComponent) {
  auto* action = New<TAction>(form);
  int executed = 0;
  TComponent* component = form;
  action->OnExecute = [&](TObject*) {
    ++executed;
    // Stores the component the action reports while it runs; the test expects null.
    component = action->ActionComponent();
  };
  button->SetAction(action);
  Press(button, 50, 17);
  Release(button, 50, 17);
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(component, nullptr);
}

TEST_F(ButtonTest, AnAcceleratorFocusesWithoutClicking) {
  auto* second = Add(20, 100);
  second->SetCaption("&Second");
  auto clicks = CountClicks(second);
  button->SetFocus();
  // Typing S matches the accelerator marked by & in "&Second", so the focus moves to that button
  // without a click.
  Headless::KeyPress('S', "s");
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(*clicks, 0);
}

TEST_F(ButtonTest, FreedInsideItsOwnClick) {
  // Each of the three buttons frees itself inside its own click: one through a mouse release, one
  // through Enter, one through SetDown. The test passes if nothing runs on a freed button
  // afterwards.
  auto* doomed = Add(20, 100);
  doomed->SetRepeatClick(true);
  doomed->OnClick = [&](TObject*) { Free(doomed); };
  Press(doomed, 50, 17);
  Release(doomed, 50, 17);
  auto* keyed = Add(20, 150);
  keyed->OnClick = [&](TObject*) { Free(keyed); };
  keyed->SetFocus();
  Headless::KeyPress(VK_RETURN);
  auto* coded = Add(20, 200);
  coded->OnClick = [&](TObject*) { Free(coded); };
  coded->SetDown(true);
  // Pumping messages lets any queued work for the freed buttons run before the test ends.
  Application->ProcessMessages();
  SUCCEED();
}

TEST_F(ButtonTest, LayoutOffsetsForTitleArrowAndGlow) {
  TBitmap scratch(1, 1);
  TCanvas* c = scratch.Canvas();
  struct TCase {
    bool Title, Menu, Split;
    int Glow;
    int TitleRight, ContentRight, Shrink;
  };
  auto* menu = New<TPopupMenu>(form);
  // Each row gives title, menu, split and glow size, then the expected title right edge, content
  // right edge and extra left inset. For the 100-pixel button the plain content spans 3 to 97. A
  // menu pulls its right edge to 83 and a split area to 80, and glow size 7 insets both sides by
  // 3, giving 6 and 94.
  const TCase cases[] = {
      {true, false, false, 0, 95, 97, 0},  {true, true, false, 0, 80, 83, 0},
      {false, true, true, 0, 0, 80, 0},    {false, false, false, 7, 0, 94, 3},
      {false, false, false, 0, 0, 97, 0},
  };
  for (const TCase& k : cases) {
    button->SetTitle(k.Title ? "Title" : "");
    button->SetDropDownMenu(k.Menu ? menu : nullptr);
    button->SetSplitButton(k.Split);
    button->GlowEffect()->SetEnabled(k.Glow > 0);
    button->GlowEffect()->SetGlowSize(static_cast<uint8_t>(k.Glow));
    if (k.Title) {
      EXPECT_EQ(button->TitleRect(c).Right, k.TitleRight);
    }
    const TRect content = button->ContentRect(c);
    EXPECT_EQ(content.Right, k.ContentRight) << k.Menu << k.Split << k.Glow;
    EXPECT_EQ(content.Left, 3 + k.Shrink);
    if (k.Title) {
      // With a title, the content starts below one text line measured on the scratch canvas, plus
      // the 3-pixel margin.
      EXPECT_EQ(content.Top, 3 + c->TextHeight("Wq"));
    }
  }
}

TEST_F(ButtonTest, StateImagesFallBack) {
  // With only ImageIndex set, every state uses it. A hot index then stands in for pressed and
  // focused until they get their own, while normal and disabled keep ImageIndex throughout.
  button->SetImageIndex(1);
  EXPECT_EQ(button->GetStateImageIndex(kvsPressed), 1);
  button->SetHotImageIndex(2);
  EXPECT_EQ(button->GetStateImageIndex(kvsHot), 2);
  EXPECT_EQ(button->GetStateImageIndex(kvsPressed), 2) << "pressed falls back to hot";
  EXPECT_EQ(button->GetStateImageIndex(kvsFocused), 2);
  button->SetPressedImageIndex(3);
  button->SetFocusedImageIndex(4);
  EXPECT_EQ(button->GetStateImageIndex(kvsPressed), 3);
  EXPECT_EQ(button->GetStateImageIndex(kvsFocused), 4);
  EXPECT_EQ(button->GetStateImageIndex(kvsNormal), 1);
  EXPECT_EQ(button->GetStateImageIndex(kvsDisabled), 1);
}

TEST_F(ButtonTest, AnActionClicksAndLendsItsImage) {
  auto* list = New<TActionList>(form);
  auto* images = New<TImageList>(form);
  images->SetSize(16, 16);
  TBitmap strip(48, 16);
  images->Add(&strip, nullptr);
  list->SetImages(images);
  auto* action = New<TAction>(form);
  action->SetActionList(list);
  action->SetImageIndex(2);
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  button->SetAction(action);
  // Linking the action lends the images of its action list and its image index to the button.
  EXPECT_EQ(button->Images(), images);
  EXPECT_EQ(button->ImageIndex(), 2);
  Press(button, 50, 17);
  Release(button, 50, 17);
  EXPECT_EQ(executed, 1);
  // Its own OnClick, when it is another routine, runs instead.
  auto clicks = CountClicks(button);
  Press(button, 50, 17);
  Release(button, 50, 17);
  EXPECT_EQ(*clicks, 1);
  EXPECT_EQ(executed, 1);
}

TEST_F(ButtonTest, ConstructorAgreesWithTheRegisteredDefaults) {
  // The button is created with no owner, so it is freed explicitly at the end.
  auto* b = New<TkvButton>(nullptr);
  // Every writable property that has a registered default must read that value on a fresh button;
  // properties without a default are skipped.
  for (const TPropInfo* p : TkvButton::StaticClass().Properties()) {
    if (!p->Default || p->ReadOnly()) continue;
    EXPECT_EQ(GetPropValue(b, p->Name).Ordinal, *p->Default) << p->Name;
  }
  EXPECT_EQ(b->Width(), 100);
  EXPECT_EQ(b->Height(), 35);
  EXPECT_TRUE(b->TabStop());
  EXPECT_TRUE(b->TitleFont()->Style().Contains(fsBold));
  EXPECT_EQ(GetPropText(b, "StyleKind"), "kvbsPushButton");
  EXPECT_EQ(GetPropText(b, "Layout"), "blGlyphLeft");
  Free(b);
}

// A change during the 150 ms hover fade shows at once and after the fade.
TEST_F(ButtonTest, AContentChangeDuringTheHoverFadeShowsAtOnce) {
  ASSERT_TRUE(IsAnimationAvailable());
  button->SetAnimation(true);
  button->SetStyleKind(kvbsToolButton);
  // Counts the captured pixels whose low byte is below 100, as a measure of how much dark caption
  // text is shown.
  auto shown = [&] {
    TSurface s;
    EXPECT_TRUE(Headless::CaptureWindow(button->Handle(), &s, true));
    int dark = 0;  // caption pixels
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) dark += (s.Row(y)[x] & 0xFF) < 100;
    return dark;
  };
  // t0 marks the start of the hover, so the later wait ends at 200 ms, after the 150 ms fade.
  const uint64_t t0 = Headless::Now();
  Headless::MouseMove(At(button, 50, 17).X, At(button, 50, 17).Y);
  Headless::AdvanceTime(50);
  const int before = shown();
  button->SetCaption("A much longer caption");
  const int now = shown();
  EXPECT_GT(now, before + 20) << "the new caption shows at once";
  Headless::AdvanceTime(t0 + 200 - Headless::Now());
  EXPECT_EQ(shown(), now);
  Headless::AdvanceTime(1000);
  EXPECT_EQ(shown(), now);
}

namespace {
class TSheetButton : public TkvButton {
public:
  explicit TSheetButton(TComponent* AOwner) : TkvButton(AOwner) {}
  using TkvButton::PaintStateTo;
};

}  // namespace

// Every kind in every state, and variants with a title, menus, a split area and glow, in each
// of the six looks (build/sheets/buttons-<look>.png); and the hover fade of one button frame
// by frame (build/sheets/buttons-fade.png).
TEST_F(ButtonTest, SheetsOfEveryKindAndState) {
  TImageList* glyphs = New<TImageList>(form);
  LoadGeneratedStrip(glyphs, "imagelist2_16.png", 16);
  auto* menu = New<TPopupMenu>(form);
  auto* b = Add<TSheetButton>(300, 200);
  b->SetImages(glyphs);
  b->SetImageIndex(3);
  struct TRow {
    TkvButtonStyleKind Kind;
    const char* Variant;
  };
  std::vector<TRow> rows;
  // One row per button kind, then five variants. The link-glow variant uses the link kind and the
  // others the push-button kind.
  for (int k = 0; k < static_cast<int>(EnumCount<TkvButtonStyleKind>()); ++k) rows.push_back({TkvButtonStyleKind(k), ""});
  for (const char* v : {"title", "menu", "split", "glow", "link glow"}) rows.push_back({v == String("link glow") ? kvbsLink : kvbsPushButton, v});
  const TkvsCtrlState states[] = {kvsNormal, kvsHot, kvsPressed, kvsFocused, kvsDisabled};
  // Each cell is 116 x 52, inside a 4-pixel sheet margin, with 8 more pixels of inset within the
  // cell; there are five columns, one per state.
  constexpr int CW = 116, CH = 52;
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    TBitmap sheet(5 * CW + 8, static_cast<int>(rows.size()) * CH + 8);
    sheet.Canvas()->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
    sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
    for (size_t r = 0; r < rows.size(); ++r) {
      const String v = rows[r].Variant;
      b->SetStyleKind(rows[r].Kind);
      b->SetTitle(v == "title" ? "Title" : "");
      b->SetHeight(v == "title" ? 48 : 35);
      b->SetDropDownMenu(v == "menu" || v == "split" ? menu : nullptr);
      b->SetSplitButton(v == "split");
      b->GlowEffect()->SetEnabled(v == "glow" || v == "link glow");
      for (int s = 0; s < 5; ++s) {
        // Only the focused column gives the focus to the sheet button, so the other states are
        // painted without focus.
        if (states[s] == kvsFocused) b->SetFocus();
        else button->SetFocus();
        Application->ProcessMessages();
        HDC dc = sheet.Canvas()->Handle();
        // Moving the viewport origin to the cell lets PaintStateTo draw at its usual coordinates.
        // SaveDC and RestoreDC undo the shift before the next cell.
        const int saved = SaveDC(dc);
        SetViewportOrgEx(dc, 4 + s * CW + 8, 4 + static_cast<int>(r) * CH + 8, nullptr);
        b->PaintStateTo(dc, states[s], false);
        RestoreDC(dc, saved);
      }
    }
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/buttons-" + look.Key + ".png");
  }
  // Puts back the default look and the system style, so later tests start from them.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

TEST_F(ButtonTest, SheetOfTheHoverFadeFrameByFrame) {
  ASSERT_TRUE(IsAnimationAvailable());
  button->SetAnimation(true);
  button->SetStyleKind(kvbsToolButton);
  const int frames = 11;
  TBitmap strip(frames * 104, 39);
  const uint64_t t0 = Headless::Now();
  Headless::MouseMove(At(button, 50, 17).X, At(button, 50, 17).Y);
  for (int f = 0; f < frames; ++f) {
    // Frame f is captured f x 15 ms after the hover starts, so the 11 frames span 0 to 150 ms.
    Headless::AdvanceTime(t0 + static_cast<uint64_t>(f) * 15 - Headless::Now());
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureWindow(button->Handle(), &shot, true));
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) strip.ScanLine(2 + y)[f * 104 + 2 + x] = shot.Row(y)[x] | 0xFF000000u;
  }
  strip.SaveToFile(String(KV_SHEETS_DIR) + "/buttons-fade.png");
  // The frames change monotonically from the normal to the hot look.
  auto at = [&](int f) { return static_cast<int>(strip.ScanLine(2 + 17)[f * 104 + 2 + 10] & 0xFF); };
  // Each frame must lie at least as far from frame 0 as the frame before it, with one unit of
  // slack for rounding.
  for (int f = 1; f < frames; ++f) EXPECT_GE(std::abs(at(f) - at(0)), std::abs(at(f - 1) - at(0)) - 1) << f;
  // The first and last frames must differ, so the sampled pixel really changed during the fade.
  EXPECT_NE(at(0), at(frames - 1));
}
