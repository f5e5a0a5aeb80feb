// The demonstration's pages as a user meets them in the main window: the options of the
// "Button, Label" and "ListBox, ComboBox" pages, the group box's caption check box, the check
// group's options, the about page's wallpaper showing through its panel and labels, its link;
// and the pages in every look, drawn to build/sheets/page<N>-<look>.png and about-<look>.png.
#include "app/AboutUnit.h"
#include "app/DemoUnits.h"
#include "app/StandardUnit1.h"
#include "app/StandardUnit2.h"
#include "app/StandardUnit3.h"
#include "app/StandardUnit4.h"
#include "app/StandardUnit5.h"
#include "app/StandardUnit6.h"
#include "app/mainwindow_support.h"
#include "platform/shell/shellexec.h"
#include "platform/themes/looks.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Fixture for the demonstration's pages on top of MainWindowTest, whose Pick and MainForm it uses:
// Show switches the main window to a page and hands back its frame, and Shot cuts one control's
// pixels out of a capture of the whole window, so a test can compare what the screen shows before
// and after a change.
class DemoPagesTest : public MainWindowTest {
protected:
  // Picks the entry and returns the frame the main form then shows, cast to P; the dynamic_cast
  // yields nullptr when that frame is not a P, which is why every test asserts the result before
  // use.
  template <class P>
  P* Show(int Entry) {
    Pick(Entry);

    return dynamic_cast<P*>(MainForm->CurrentFrame);
  }
  // The pixels of a control's part of the window as they are on the screen now.
  struct TPixels {
    // Width and Height are the control's size; P holds Width times Height pixels, row after row.
    int Width = 0, Height = 0;
    std::vector<uint32_t> P;
    // Row-major indexing: with Width 10, the pixel at (3, 2) is P[2 * 10 + 3], that is P[23]; the
    // size_t casts keep the product unsigned.
    uint32_t At(int X, int Y) const { return P[size_t(Y) * size_t(Width) + size_t(X)]; }
    // The defaulted comparison checks the size and every pixel, so two shots are equal only when
    // they match pixel for pixel.
    bool operator==(const TPixels&) const = default;
  };
  // Expects the control to lie inside the main window's client area, since its rows and columns
  // are read straight from the capture at the control's offset.
  static TPixels Shot(TControl* C) {
    TSurface window;
    // EXPECT rather than ASSERT: a failed capture is recorded but the copy below still runs.
    EXPECT_TRUE(Headless::CaptureWindow(MainForm->Handle(), &window, true));
    // Goes through screen coordinates because the control may sit deep inside nested parents; o is
    // its top-left corner in the main form's client coordinates, the offset used into the capture.
    const TPoint o = MainForm->ScreenToClient(C->ClientToScreen(TPoint(0, 0)));
    // P starts empty and is filled by the loop in the same row-major order that At reads.
    TPixels part{C->Width(), C->Height(), {}};
    for (int y = 0; y < C->Height(); ++y)
      for (int x = 0; x < C->Width(); ++x) part.P.push_back(window.Row(o.Y + y)[o.X + x]);
    return part;
  }
};

// Page 1: each option changes what its handler names and back; the two menus exclude each
// other; the options start as the demonstrated button is.
TEST_F(DemoPagesTest, ButtonPageOptions) {
  page1.reset();  // the real page instead of the stand-in
  Pick(2);
  auto* page = Show<TStandardFrame1>(1);
  ASSERT_NE(page, nullptr);
  TkvButton* b = page->kvButton1;
  // Initial option states match the button.
  EXPECT_EQ(page->kvComboBox1->ItemIndex(), int(b->StyleKind()));
  EXPECT_EQ(page->kvCheckBox2->Checked(), b->SplitButton());
  EXPECT_EQ(page->kvCheckBox5->Checked(), b->CanFocused());
  EXPECT_EQ(page->kvCheckBox4->Checked(), b->GlowEffect()->Enabled());
  EXPECT_EQ(page->kvCheckBox3->Checked(), b->Animation());
  EXPECT_EQ(page->kvCheckBox1->Checked(), b->DropDownMenu() != nullptr);
  EXPECT_EQ(page->kvCheckBox8->Checked(), b->GalleryMenu() != nullptr);
  EXPECT_EQ(page->kvGalleryMenu1->ItemIndex(), 2);
  // The two colour buttons' menus hold 42 and 16 entries.
  EXPECT_EQ(page->kvColorButton1->ColorMenu()->Items()->Count(), 42);
  EXPECT_EQ(page->kvColorButton2->ColorMenu()->Items()->Count(), 16);

  // The kind follows the combo box, for every entry, and an index past the kinds changes nothing.
  for (int i = 0; i < page->kvComboBox1->Items()->Count(); ++i) {
    // The click handler is called directly with the combo box as sender, after setting the index,
    // as a user's choice would.
    page->kvComboBox1->SetItemIndex(i);
    page->kvComboBox1Click(page->kvComboBox1);
    EXPECT_EQ(int(b->StyleKind()), i);
  }
  // An entry past the kinds: the loop left the last kind chosen and this entry leaves it there,
  // which is why the expected kind below is kvbsDropDownButton, the last one.
  page->kvComboBox1->Items()->Add("not a kind");
  page->kvComboBox1->SetItemIndex(page->kvComboBox1->Items()->Count() - 1);
  page->kvComboBox1Click(page->kvComboBox1);
  EXPECT_EQ(b->StyleKind(), kvbsDropDownButton);
  // Puts the first kind back so the option clicks that follow run against it.
  page->kvComboBox1->SetItemIndex(0);
  page->kvComboBox1Click(page->kvComboBox1);

  // Pairs an option check box with a getter for what that option controls.
  struct TCase {
    TkvCheckBox* Box;
    std::function<bool()> Target;
  };
  const TCase cases[] = {
      {page->kvCheckBox2, [b] { return b->SplitButton(); }},
      {page->kvCheckBox5, [b] { return b->CanFocused(); }},
      {page->kvCheckBox4, [b] { return b->GlowEffect()->Enabled(); }},
      {page->kvCheckBox3, [page] {
         // The animation option must reach all five controls its handler names, so the getter is
         // true only when every one animates.
         return page->kvButton1->Animation() && page->kvButton2->Animation() && page->kvButton3->Animation() &&
                page->kvCheckBox7->Animation() && page->kvRadioButton2->Animation();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Box->Caption());
    // Two rounds check and then uncheck each box, leaving it as it started for the next case.
    for (int round = 0; round < 2; ++round) {
      // Clicks 8 pixels in from the left at half height, where the box's check mark is drawn.
      Click(c.Box, 8, c.Box->Height() / 2);
      // Lets the click's messages reach the handler before the state is read.
      Application->ProcessMessages();
      EXPECT_EQ(c.Target(), c.Box->Checked());
    }
  }
  EXPECT_FALSE(page->kvRadioButton1->Animation()) << "only the buttons the handler names";

  // The drop-down menu and the gallery menu exclude each other.
  Click(page->kvCheckBox8, 8, 12);
  // Checking the gallery option gives the button the gallery menu.
  EXPECT_EQ(b->GalleryMenu(), page->kvGalleryMenu1);
  // Checking the drop-down option sets the popup menu and unchecks the gallery option, whose
  // handler then removes the gallery menu.
  Click(page->kvCheckBox1, 8, 12);
  EXPECT_EQ(b->DropDownMenu(), page->PopupMenu1);
  EXPECT_FALSE(page->kvCheckBox8->Checked());
  EXPECT_EQ(b->GalleryMenu(), nullptr) << "unchecking the gallery option removed it";
  Click(page->kvCheckBox8, 8, 12);
  EXPECT_EQ(b->GalleryMenu(), page->kvGalleryMenu1);
  // The same the other way round: the gallery option unchecks the drop-down option and clears the
  // drop-down menu.
  EXPECT_FALSE(page->kvCheckBox1->Checked());
  EXPECT_EQ(b->DropDownMenu(), nullptr);
  // Unchecking the last checked option leaves the button with neither menu.
  Click(page->kvCheckBox8, 8, 12);
  EXPECT_EQ(b->GalleryMenu(), nullptr);
  EXPECT_EQ(b->DropDownMenu(), nullptr);
}

// Page 4: the focus frames of the three lists and the selection style of the nine controls.
TEST_F(DemoPagesTest, ListPageOptions) {
  auto* page = Show<TStandardFrame4>(4);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->kvListBox1->ItemIndex(), 0);
  EXPECT_EQ(page->kvComboBox1->ItemIndex(), 0);
  EXPECT_EQ(page->kvListBox2->Items()->Count(), 10);
  EXPECT_EQ(page->kvComboBoxEx1->ItemsEx()->Count(), 5);
  // The font list box starts on "DejaVu Serif" and the font combo box lists TrueType fonts only.
  EXPECT_EQ(page->kvFontListBox1->FontName(), "DejaVu Serif");
  EXPECT_TRUE(page->kvFontComboBox1->TrueTypeOnly());
  EXPECT_TRUE(page->kvCheckBox1->Checked());
  // Reads the three lists' focus-frame flags in a fixed order, so one comparison checks all three.
  auto frames = [page] {
    return std::vector<bool>{page->kvListBox1->ShowFocusRect(), page->kvCheckListBox1->ShowFocusRect(),
                             page->kvListBox2->ShowFocusRect()};
  };
  EXPECT_EQ(frames(), std::vector<bool>(3, true));
  // One click turns all three frames off, a second click turns them back on.
  Click(page->kvCheckBox1, 8, 12);
  EXPECT_EQ(frames(), std::vector<bool>(3, false));
  Click(page->kvCheckBox1, 8, 12);
  EXPECT_EQ(frames(), std::vector<bool>(3, true));

  // The nine controls whose selection style the second combo box drives, in a fixed order.
  auto styles = [page] {
    return std::vector<int>{page->kvComboBox1->SelectionStyle(),     page->kvListBox1->SelectionStyle(),
                            page->kvCheckListBox1->SelectionStyle(), page->kvListBox2->SelectionStyle(),
                            page->kvComboBoxEx1->SelectionStyle(),   page->kvColorListBox1->SelectionStyle(),
                            page->kvColorBox1->SelectionStyle(),     page->kvFontListBox1->SelectionStyle(),
                            page->kvFontComboBox1->SelectionStyle()};
  };
  EXPECT_EQ(page->kvComboBox2->ItemIndex(), 0);
  // Index 0 matches kvstStyled: the loop below ends on index 0 and expects every style to be 0.
  EXPECT_EQ(styles(), std::vector<int>(9, kvstStyled));
  // Index 1 sets every style to 1, index 0 puts them back, so the page ends as it started.
  for (int i : {1, 0}) {
    page->kvComboBox2->SetItemIndex(i);
    page->kvComboBox2Click(page->kvComboBox2);
    EXPECT_EQ(styles(), std::vector<int>(9, i));
  }
  // Index -1 means no entry chosen; the handler leaves all nine styles at kvstStyled.
  page->kvComboBox2->SetItemIndex(-1);
  page->kvComboBox2Click(page->kvComboBox2);
  EXPECT_EQ(styles(), std::vector<int>(9, kvstStyled)) << "no pick changes nothing";
}

// Checks and unchecks an option check box with the mouse, checking Target after each click.
template <class F>
void ToggleTwice(TkvCheckBox* Box, F Target) {
  SCOPED_TRACE(Box->Caption());
  for (int round = 0; round < 2; ++round) {
    // Compares with the state before the click rather than a fixed value, so the helper works
    // whichever way the box starts.
    const bool was = Box->Checked();
    // Headless::Click takes screen coordinates, so the point 8 pixels in at half height is
    // converted from the box's own.
    const TPoint at = Box->ClientToScreen(TPoint(8, Box->Height() / 2));
    Headless::Click(at.X, at.Y);
    Application->ProcessMessages();
    EXPECT_NE(Box->Checked(), was);
    // The caller's check gets the new state and makes its own expectations.
    Target(Box->Checked());
  }
}

// Page 3: the page control's options, the panel's, and the close confirmation.
TEST_F(DemoPagesTest, PanelPageOptionsAndTheCloseConfirmation) {
  page3.reset();  // the real page instead of the stand-in
  auto* page = Show<TStandardFrame3>(3);
  ASSERT_NE(page, nullptr);
  TkvPageControl* pc = page->kvPageControl1;
  TkvPanel* panel = page->kvPanel1;
  // The page control starts on the first sheet, and the memo sits on the second.
  EXPECT_EQ(pc->ActivePage(), page->kvTabSheet1);
  EXPECT_EQ(page->kvMemo1->Parent(), page->kvTabSheet2);
  EXPECT_TRUE(page->kvMemo1->Transparent());
  EXPECT_EQ(page->kvComboBox1->ItemIndex(), int(panel->StyleKind()));
  EXPECT_EQ(page->kvComboBox3->ItemIndex(), int(panel->BorderStyle()));
  EXPECT_EQ(page->kvCheckBox3->Checked(), panel->ShowCaption());
  ToggleTwice(page->kvCheckBox1, [pc](bool On) { EXPECT_EQ(pc->HideTabs(), On); });
  ToggleTwice(page->kvCheckBox2, [pc](bool On) { EXPECT_EQ(pc->HideBorder(), On); });
  ToggleTwice(page->kvCheckBox3, [panel](bool On) { EXPECT_EQ(panel->ShowCaption(), On); });
  ToggleTwice(page->kvCheckBox4, [panel](bool On) {
    // Checked, the panel takes the main form's image collection at index 0; unchecked, no
    // collection and index -1.
    EXPECT_EQ(panel->Wallpapers(), On ? MainForm->kvImageCollection1 : nullptr);
    EXPECT_EQ(panel->WallpaperIndex(), On ? 0 : -1);
  });
  // Every border-style entry is tried; each index equals the border style as an int.
  for (int i = 0; i < page->kvComboBox3->Items()->Count(); ++i) {
    page->kvComboBox3->SetItemIndex(i);
    page->kvComboBox3Click(page->kvComboBox3);
    EXPECT_EQ(int(panel->BorderStyle()), i);
  }
  // Index 3 then 0 drive both the panel's and the first tab sheet's style kind, ending back on 0.
  for (int i : {3, 0}) {
    page->kvComboBox1->SetItemIndex(i);
    page->kvComboBox1Click(page->kvComboBox1);
    EXPECT_EQ(int(panel->StyleKind()), i);
    page->kvComboBox2->SetItemIndex(i);
    page->kvComboBox2Click(page->kvComboBox2);
    EXPECT_EQ(int(page->kvTabSheet1->StyleKind()), i);
  }
  // Closing a page asks; No keeps it, Yes closes it.
  const int pages = pc->PageCount();
  // The answer is scheduled 10 before ClosePage is called, so the key arrives while the question
  // is showing.
  Headless::Schedule(10, [] { Headless::KeyPress('N'); });
  pc->ClosePage(page->kvTabSheet4);
  Application->ProcessMessages();
  EXPECT_TRUE(page->kvTabSheet4->TabVisible()) << "No keeps the tab";
  Headless::Schedule(10, [] { Headless::KeyPress('Y'); });
  pc->ClosePage(page->kvTabSheet4);
  Application->ProcessMessages();
  EXPECT_FALSE(page->kvTabSheet4->TabVisible());
  EXPECT_EQ(pc->PageCount(), pages) << "FreeOnClose is off: the page stays, without its tab";
}

// Page 5: the border kind, the border, transparency and the memo's wallpaper.
TEST_F(DemoPagesTest, EditPageOptions) {
  auto* page = Show<TStandardFrame5>(5);
  ASSERT_NE(page, nullptr);
  // The password edit starts with 8 characters and the calculator edit with the value 100000.
  EXPECT_EQ(page->kvPasswordEdit1->TextLength(), 8);
  EXPECT_EQ(page->kvCalcEdit2->Value(), 100000);
  // The edits the page's handlers drive, read once and checked together below.
  const std::vector<TkvCustomEdit*> edits = page->Edits();
  for (int i : {1, 0}) {
    page->kvComboBox1->SetItemIndex(i);
    page->kvComboBox1Click(page->kvComboBox1);
    // The edit's name in the message tells which of them failed.
    for (TkvCustomEdit* e : edits) EXPECT_EQ(int(e->BorderKind()), i) << e->Name();
  }
  ToggleTwice(page->kvCheckBox1, [&](bool On) {
    // Checked gives bsSingle, unchecked bsNone, for the edits and the first memo alike.
    for (TkvCustomEdit* e : edits) EXPECT_EQ(e->BorderStyle(), On ? bsSingle : bsNone) << e->Name();
    EXPECT_EQ(page->kvMemo1->BorderStyle(), On ? bsSingle : bsNone);
  });
  ToggleTwice(page->kvCheckBox2, [&](bool On) {
    for (TkvCustomEdit* e : edits) EXPECT_EQ(e->Transparent(), On) << e->Name();
    EXPECT_EQ(page->kvMemo1->Transparent(), On);
    EXPECT_FALSE(page->kvMemo2->Transparent()) << "only the controls the handler names";
  });
  ToggleTwice(page->kvCheckBox3, [&](bool On) {
    EXPECT_EQ(page->kvMemo1->Wallpapers(), On ? MainForm->kvImageCollection1 : nullptr);
    // The memo uses picture 1 of the collection, where the panel page uses picture 0.
    EXPECT_EQ(page->kvMemo1->WallpaperIndex(), On ? 1 : -1);
  });
}

// Page 6: the tree's and the list view's options.
TEST_F(DemoPagesTest, TreeListPageOptions) {
  auto* page = Show<TStandardFrame6>(6);
  ASSERT_NE(page, nullptr);
  TkvTreeView* tree = page->kvTreeView1;
  TkvListView* list = page->kvListView1;
  // The tree starts with more than five items, the list with exactly five.
  EXPECT_GT(tree->Items()->Count(), 5);
  EXPECT_EQ(list->Items()->Count(), 5);
  EXPECT_EQ(page->kvCheckBox4->Checked(), list->Checkboxes());
  EXPECT_EQ(page->kvCheckBox2->Checked(), tree->ShowLines());
  EXPECT_EQ(page->kvComboBox3->ItemIndex(), int(list->ViewStyle()));
  // Index 1 then 0: the first combo box sets both views' selection style, the second the tree's
  // button style.
  for (int i : {1, 0}) {
    page->kvComboBox1->SetItemIndex(i);
    page->kvComboBox1Click(page->kvComboBox1);
    EXPECT_EQ(int(tree->SelectionStyle()), i);
    EXPECT_EQ(int(list->SelectionStyle()), i);
    page->kvComboBox2->SetItemIndex(i);
    page->kvComboBox2Click(page->kvComboBox2);
    EXPECT_EQ(int(tree->ButtonStyle()), i);
  }
  // Every view style from 3 down to 0, each index equal to the style as an int.
  for (int i : {3, 2, 1, 0}) {
    page->kvComboBox3->SetItemIndex(i);
    page->kvComboBox3Click(page->kvComboBox3);
    EXPECT_EQ(int(list->ViewStyle()), i);
  }
  ToggleTwice(page->kvCheckBox1, [&](bool On) {
    EXPECT_EQ(tree->ShowFocusRect(), On);
    EXPECT_EQ(list->ShowFocusRect(), On);
  });
  ToggleTwice(page->kvCheckBox2, [&](bool On) { EXPECT_EQ(tree->ShowLines(), On); });
  ToggleTwice(page->kvCheckBox3, [&](bool On) {
    // Checked, the tree draws its buttons from the main form's ImageList2, 11 when collapsed and
    // 12 when expanded; unchecked, no list and -1 for both.
    EXPECT_EQ(tree->ButtonImages(), On ? MainForm->ImageList2 : nullptr);
    EXPECT_EQ(tree->ButtonCollapseImageIndex(), On ? 11 : -1);
    EXPECT_EQ(tree->ButtonExpandImageIndex(), On ? 12 : -1);
  });
  ToggleTwice(page->kvCheckBox4, [&](bool On) { EXPECT_EQ(list->Checkboxes(), On); });
  ToggleTwice(page->kvCheckBox5, [&](bool On) { EXPECT_EQ(list->GridLines(), On); });
  ToggleTwice(page->kvCheckBox6, [&](bool On) { EXPECT_EQ(list->AlternateRow(), On); });
  ToggleTwice(page->kvCheckBox7, [&](bool On) { EXPECT_EQ(list->RowSelect(), On); });
}

TEST_F(DemoPagesTest, TheGroupBoxCheckBoxEnablesTheButtonInside) {
  auto* page = Show<TStandardFrame2>(2);
  ASSERT_NE(page, nullptr);
  TkvGroupBox* box = page->kvGroupBox1;
  EXPECT_EQ(page->kvButton1->Parent(), box);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(page->kvButton1->Enabled());
  // Clicks 6 pixels into the caption at half its height, where the group box draws its check box.
  const TRect cap = box->CaptionRect();
  // Starting from checked, four clicks alternate unchecked, checked, unchecked, checked, and the
  // button inside follows each.
  for (bool want : {false, true, false, true}) {
    Click(box, cap.Left + 6, cap.Top + cap.Height() / 2);
    Application->ProcessMessages();
    EXPECT_EQ(box->Checked(), want);
    EXPECT_EQ(page->kvButton1->Enabled(), want);
  }
  // A disabled button takes no click.
  int clicks = 0;
  page->kvButton1->OnClick = [&](TObject*) { ++clicks; };
  // The box is checked after the loop: this click unchecks it, so the button is disabled and the
  // click on it is not counted; the next pair enables it and counts one.
  Click(box, cap.Left + 6, cap.Top + cap.Height() / 2);
  Click(page->kvButton1, 50, 17);
  EXPECT_EQ(clicks, 0);
  Click(box, cap.Left + 6, cap.Top + cap.Height() / 2);
  Click(page->kvButton1, 50, 17);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DemoPagesTest, ShowFocusRectStartsCheckedAndDrivesTheFocusFrames) {
  auto* page = Show<TStandardFrame2>(2);
  ASSERT_NE(page, nullptr);
  TkvCheckGroup* group = page->kvCheckGroup1;
  // Four items, the third of which (index 2) is checked at load.
  ASSERT_EQ(group->ButtonCount(), 4);
  EXPECT_TRUE(group->ItemChecked(2));
  EXPECT_TRUE(group->ShowFocusRect()) << "checking the item at load turned the frames on";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(group->Buttons(i)->ShowFocusRect()) << i;

  // What a focused button shows with and without its focus frame.
  TkvCustomButtonControl* second = group->Buttons(1);
  // The second button is focused with the frames on; its pixels are the reference for a shown
  // focus frame.
  second->SetFocus();
  Application->ProcessMessages();
  const TPixels framed = Shot(second);

  TkvCustomButtonControl* option = group->Buttons(2);
  // The first click unchecks the option (want false), the second checks it again.
  for (bool want : {false, true}) {
    Click(option, 30, option->Height() / 2);
    Application->ProcessMessages();
    EXPECT_EQ(group->ItemChecked(2), want);
    EXPECT_EQ(group->ShowFocusRect(), want);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(group->Buttons(i)->ShowFocusRect(), want) << i;
    // Focus goes back to the second button after the click, so it is compared in the same focused
    // state as the reference.
    second->SetFocus();
    Application->ProcessMessages();
    // The shot equals the reference only when the frame is shown again.
    EXPECT_EQ(Shot(second) == framed, want) << "the focus frame is " << (want ? "shown" : "hidden");
  }
}

TEST_F(DemoPagesTest, GlowEffectSwitchesGlowAndAnimationAndTheOtherItemsNothingElse) {
  auto* page = Show<TStandardFrame2>(2);
  ASSERT_NE(page, nullptr);
  TkvCheckGroup* group = page->kvCheckGroup1;
  TkvRadioGroup* radio = page->kvRadioGroup1;
  // Six flags of the check group, radio group and group box, then glow and animation of each
  // button, as ints: with four buttons, 6 + 8 = 14 values.
  auto state = [&] {
    std::vector<int> s{group->ButtonsGlowEffect()->Enabled(), group->ButtonsAnimation(), group->ShowFocusRect(),
                       radio->ButtonsGlowEffect()->Enabled(), radio->ItemIndex(), page->kvGroupBox1->Checked()};
    for (int i = 0; i < group->ButtonCount(); ++i) {
      s.push_back(group->Buttons(i)->GlowEffect()->Enabled());
      s.push_back(group->Buttons(i)->Animation());
    }
    return s;
  };
  const std::vector<int> start = state();
  // At start only the focus frames and the group box are on and the radio group's index is 0.
  EXPECT_EQ(start, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));

  // "CheckBox2" and "CheckBox4" only check and uncheck themselves.
  for (int item : {1, 3, 1, 3}) {
    const bool was = group->ItemChecked(item);
    Click(group->Buttons(item), 30, group->Buttons(item)->Height() / 2);
    Application->ProcessMessages();
    EXPECT_NE(group->ItemChecked(item), was) << item;
    EXPECT_EQ(state(), start) << item;
  }

  // Item 0 is the glow option.
  TkvCustomButtonControl* glow = group->Buttons(0);
  Click(glow, 30, glow->Height() / 2);
  Application->ProcessMessages();
  EXPECT_TRUE(group->ItemChecked(0));
  EXPECT_TRUE(group->ButtonsGlowEffect()->Enabled());
  EXPECT_TRUE(group->ButtonsAnimation());
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(group->Buttons(i)->GlowEffect()->Enabled()) << i;
    EXPECT_TRUE(group->Buttons(i)->Animation()) << i;
  }
  EXPECT_FALSE(radio->ButtonsGlowEffect()->Enabled()) << "the radio group keeps its own";

  Click(glow, 30, glow->Height() / 2);
  Application->ProcessMessages();
  EXPECT_EQ(state(), start) << "unchecking turns both off again";
}

TEST_F(DemoPagesTest, TheAboutPageShowsTheWallpaperThroughItsPanelAndLabels) {
  // Entry 14 shows the about page.
  auto* page = Show<TAboutFrame>(14);
  ASSERT_NE(page, nullptr);
  TkvPanel* panel = page->kvPanel4;
  EXPECT_EQ(panel->StyleKind(), kvpsTransparent);
  // ASSERT, because the pixel checks below need the wallpaper.
  ASSERT_TRUE(panel->HasWallpaper());
  EXPECT_EQ(page->kvLabel28->Caption(), "Kalvora VCL - Demo");
  EXPECT_EQ(page->kvLabel29->Caption(), "Version 1.15");

  // Below the picture (it is 338 pixels high, the panel 350) the panel shows the page behind it:
  // the same pixels as just left of the panel.
  const TPixels withPanel = Shot(page);
  // The panel's top-left in its parent's coordinates, used to index the page's pixels as the panel
  // sits on the page.
  const TPoint p = panel->BoundsRect().TopLeft();
  // The ten rows from 340 to 349 lie between the picture's bottom (338) and the panel's (350); a
  // column 100 pixels inside the panel must match one 5 pixels left of it.
  for (int y = p.Y + 340; y < p.Y + 350; ++y) EXPECT_EQ(withPanel.At(p.X + 100, y), withPanel.At(p.X - 5, y)) << y;

  // Each label shows the picture around its letters: without the label the same pixels are there
  // except where the letters are, and the picture is not a flat colour there.
  for (TkvLabel* label : {page->kvLabel28, page->kvLabel29, page->kvLabel31, page->kvLabel30}) {
    SCOPED_TRACE(label->Caption());
    EXPECT_FALSE(label->GlowEffect()->Enabled());
    const TPixels shown = Shot(label);
    // The label is hidden and shown again, each followed by ProcessMessages so the shot sees the
    // repainted window.
    label->SetVisible(false);
    Application->ProcessMessages();
    const TPixels bare = Shot(label);
    label->SetVisible(true);
    Application->ProcessMessages();
    // same counts pixels alike with and without the label; colours counts pixels of the bare shot
    // that differ from its first.
    int same = 0, colours = 0;
    for (size_t i = 0; i < bare.P.size(); ++i) {
      same += shown.P[i] == bare.P[i];
      colours += bare.P[i] != bare.P[0];
    }
    const int all = int(bare.P.size());
    // Over half unchanged means the label lets the picture through; fewer than all means it draws
    // text; any differing colour means the picture is not flat there.
    EXPECT_GT(same, all / 2) << "the label is see-through";
    EXPECT_LT(same, all) << "the label draws its text";
    EXPECT_GT(colours, 0) << "the label sits on the picture";
  }
}

TEST_F(DemoPagesTest, TheAboutLinkOpensTheHomePage) {
  auto* page = Show<TAboutFrame>(14);
  ASSERT_NE(page, nullptr);
  std::vector<std::vector<String>> opened;
  // Swaps in a recorder that notes each command line and reports SE_ERR_STARTED; SetShellLauncher
  // returns the launcher it replaced.
  TShellLauncher old = SetShellLauncher([&](const std::vector<String>& Argv, const String&) {
    opened.push_back(Argv);
    return intptr_t(SE_ERR_STARTED);
  });
  TkvButton* link = page->kvButton9;
  EXPECT_EQ(link->StyleKind(), kvbsLink);
  EXPECT_EQ(link->Cursor(), crHandPoint);
  Click(link, link->Width() / 2, link->Height() / 2);
  Application->ProcessMessages();
  // The old launcher is restored before the ASSERT below, which would otherwise return early and
  // leave the recorder in place.
  SetShellLauncher(old);
  ASSERT_EQ(opened.size(), 1u);
  // Exactly one command: xdg-open with the demo's home page.
  EXPECT_EQ(opened[0], (std::vector<String>{"xdg-open", DemoHomePage()}));
  EXPECT_FALSE(link->Focused()) << "the link does not take the focus";
  EXPECT_EQ(MainForm->CurrentFrame, page);
}

// Both pages in the five styles and the classic look.
TEST_F(DemoPagesTest, SheetsInEveryLook) {
  page1.reset();  // the real page instead of the stand-in
  Pick(4);
  ASSERT_NE(MainForm->CurrentFrame, nullptr);
  // Saves the current page under the name in every look, as page4-<look>.png.
  SaveSheets("page4");
  Pick(1);
  ASSERT_NE(MainForm->CurrentFrame, nullptr);
  SaveSheets("page1");
  page3.reset();
  for (int entry : {3, 5, 6}) {
    Pick(entry);
    ASSERT_NE(MainForm->CurrentFrame, nullptr) << entry;
    // Names come from the entry number: entry 5 gives "page5".
    SaveSheets("page" + IntToStr(entry));
  }
  Pick(2);
  ASSERT_NE(MainForm->CurrentFrame, nullptr);
  SaveSheets("page2");
  Pick(14);
  ASSERT_NE(MainForm->CurrentFrame, nullptr);
  SaveSheets("about");
}

}  // namespace
