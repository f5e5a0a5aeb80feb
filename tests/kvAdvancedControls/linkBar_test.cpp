// TkvLinkBar: clicks on the press or the release, what fires nothing, headers never selected,
// scrolling an entry into view (and its header with it), the glow indent, the scroll range,
// a growing view, and the main window's link bar in the six looks.
#include <functional>

#include "controls/support.h"
#include "support/assets.h"
#include "kv/kvAdvancedControls/kvLinkBar.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/resources.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
using Log = std::vector<String>;

// Passes straight through to LoadGeneratedStrip with the file name and the glyph size.
void LoadList(TImageList* List, const char* File, int Size) { LoadGeneratedStrip(List, File, Size); }

// Fixture: a 201 by 400 link bar on a shown 600 by 500 form, with a log that Record fills in the
// order the events fire.
class LinkBarTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 600, 500);
    bar = New<TkvLinkBar>(form);
    bar->SetParent(form);
    // The later tests shrink or grow this height to make the vertical bar appear or go.
    bar->SetBounds(0, 0, 201, 400);
    form->Show();
    // Processing messages after Show lets the bar get its window before any test measures or
    // clicks it.
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The six-looks test switches the global style and the classic look; resetting both here keeps
    // the following tests on the system style, even when that test stops part way.
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    TStyleManager::SetClassicLook(false);
    ControlsTest::TearDown();
  }
  // The main window's items: four headers, eleven entries.
  void MainWindowItems() {
    struct TEntry {
      bool Header;
      const char* Caption;
      int Image;
    };
    // Headers carry image -1. Fifteen items in all: indexes 0, 7, 11 and 13 are headers, and 14 is
    // the last entry.
    const TEntry entries[] = {{true, "Standard controls", -1},
                              {false, "Button, Label", 0},
                              {false, "GroupBox, RadioGroup, CheckGroup", 1},
                              {false, "Panel, PageControl", 2},
                              {false, "ListBox, ComboBox", 3},
                              {false, "Edit, Memo", 4},
                              {false, "TreeView, ListView", 5},
                              {true, "Advanced controls", -1},
                              {false, "ListBox, HorzListBox, ComboBox", 6},
                              {false, "GridView, GridViewCombo, Gallery", 7},
                              {false, "ButtonsBar", 15},
                              {true, "Shell controls", -1},
                              {false, "ShellListView, ShellTreeView, ShellComboBox", 9},
                              {true, "About", -1},
                              {false, "Kalvora Info", 13}};
    // Clearing first means a test that already has items does not end up with them twice.
    bar->Items()->Clear();
    for (const TEntry& e : entries) {
      TkvLinkBarItem* item = bar->Items()->Add();
      item->SetHeader(e.Header);
      item->SetCaption(e.Caption);
      item->SetImageIndex(e.Image);
    }
  }
  void Record() {
    // Each event appends a tag with an index, so a test checks both which handlers ran and their
    // order, e.g. "item3" then "bar3".
    bar->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, bar);
      // ItemIndex is read while the event runs, so the tag shows the selection the bar already
      // holds when OnItemClick fires.
      log.push_back("bar" + IntToStr(bar->ItemIndex()));
    };
    // Handlers go only on the items that exist now, so Record must follow the filling.
    for (int i = 0; i < bar->Items()->Count(); ++i)
      bar->Items()->Items(i)->OnClick = [this, i](TObject* s) {
        EXPECT_EQ(s, bar) << "the sender is the bar";
        log.push_back("item" + IntToStr(i));
      };
  }
  // Screen point at the middle of an item: a rectangle (0, 20, 201, 50) in bar coordinates gives
  // (100, 35), which At turns into screen coordinates.
  TPoint Centre(int Index) {
    const TRect r = bar->ItemRect(Index);
    return At(bar, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
  TForm* form = nullptr;
  TkvLinkBar* bar = nullptr;
  Log log;
};
}  // namespace

TEST_F(LinkBarTest, ThePressOrTheReleaseClicksAsHoldSelectedItemSays) {
  MainWindowItems();
  Record();
  bar->SetHoldSelectedItem(true);
  const TPoint p = Centre(3);
  Headless::MouseMove(p.X, p.Y);
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  // With HoldSelectedItem true the press selects and fires, the item's OnClick before the bar's
  // OnItemClick.
  EXPECT_EQ(log, (Log{"item3", "bar3"})) << "on the press, the item first";
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(log.size(), 2u) << "the release does nothing more";
  EXPECT_EQ(bar->ItemIndex(), 3);
  EXPECT_TRUE(bar->IsItemShownActive(3));

  log.clear();
  // Turning hold off drops the selection to -1, as the next check asserts.
  bar->SetHoldSelectedItem(false);
  EXPECT_EQ(bar->ItemIndex(), -1);
  const TPoint q = Centre(5);
  Headless::MouseMove(q.X, q.Y);
  // Only a move, no press, has happened, yet ItemIndex changes.
  EXPECT_EQ(bar->ItemIndex(), 5) << "without holding, the selection follows the hot entry";
  Headless::MouseDown(VK_LBUTTON, q.X, q.Y);
  EXPECT_TRUE(log.empty());
  Headless::MouseUp(VK_LBUTTON, q.X, q.Y);
  EXPECT_EQ(log, (Log{"item5", "bar5"})) << "on the release";
}

// An entry created at the index ItemIndex names is marked active, whether or not the bar holds
// its selection; added at the end or inserted.
TEST_F(LinkBarTest, AnEntryCreatedAtItemIndexIsMarkedActive) {
  // The same checks run with hold off and on, since marking an entry active must not depend on it.
  for (bool hold : {false, true}) {
    SCOPED_TRACE(hold);
    bar->Items()->Clear();
    bar->SetHoldSelectedItem(hold);
    bar->Items()->Add()->SetCaption("A");
    bar->SetItemIndex(2);  // past the items: stored without effect
    EXPECT_EQ(bar->ItemIndex(), 2);
    EXPECT_FALSE(bar->Items()->Items(0)->Active());
    bar->Items()->Add()->SetCaption("B");
    EXPECT_FALSE(bar->Items()->Items(1)->Active());
    // The third item lands at index 2, the stored ItemIndex, so it is created active while A and B
    // stay inactive.
    TkvLinkBarItem* c = bar->Items()->Add();
    EXPECT_TRUE(c->Active());
    EXPECT_TRUE(bar->IsItemShownActive(2));
    EXPECT_FALSE(bar->Items()->Items(0)->Active());
    // Inserted at the index.
    bar->Items()->Clear();
    bar->Items()->Add();
    bar->Items()->Add();
    // Index 3 is past both items; Insert(1) makes three items, and only the item then inserted at
    // position 3 is active.
    bar->SetItemIndex(3);
    TkvLinkBarItem* inserted = bar->Items()->Insert(1);
    EXPECT_FALSE(inserted->Active()) << "index 1";
    TkvLinkBarItem* atIndex = bar->Items()->Insert(3);
    EXPECT_EQ(atIndex->Index(), 3);
    EXPECT_TRUE(atIndex->Active());
  }
}

TEST_F(LinkBarTest, HeadersDisabledEntriesAndEmptySpaceFireNothing) {
  MainWindowItems();
  // 410 pixels of items leave room below them, so the point at y 440 hits no item.
  bar->SetBounds(0, 0, 201, 450);  // room below the last entry
  bar->Items()->Items(4)->SetEnabled(false);
  Record();
  bar->SetHoldSelectedItem(true);
  // Index 0 is a header, 4 is disabled and the third point is empty space; none of them may log or
  // select.
  for (const TPoint p : {Centre(0), Centre(4), At(bar, 100, 440)}) {
    Headless::MouseMove(p.X, p.Y);
    Headless::Click(p.X, p.Y);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(bar->ItemIndex(), -1);
  // From code, a header selects nothing either; an index past the items fires nothing.
  bar->SetItemIndex(7);
  EXPECT_EQ(bar->ItemIndex(), -1);
  // 40 is past the fifteen items.
  bar->SetItemIndex(40);
  EXPECT_TRUE(log.empty());
  // Setting the same index twice logs twice: nothing skips a selection equal to the current one.
  bar->SetItemIndex(2);
  bar->SetItemIndex(2);
  EXPECT_EQ(log, (Log{"item2", "bar2", "item2", "bar2"})) << "the same index fires again";
}

TEST_F(LinkBarTest, SelectingTheFirstEntryShowsItsHeader) {
  MainWindowItems();
  bar->SetHoldSelectedItem(true);
  // 100 pixels show only part of the 410, so Scroll(200) can move the offset.
  bar->SetBounds(0, 0, 201, 100);
  bar->Scroll(200);
  ASSERT_GT(bar->ScrollOffset(), 0);
  // Entry 1 sits under header 0; offset 0 means the header is brought into view with it.
  bar->SetItemIndex(1);
  EXPECT_EQ(bar->ScrollOffset(), 0) << "the header above entry 1 shows";
  // Index 14 is the last entry, scrolled so that its bottom edge meets the content rectangle's.
  bar->SetItemIndex(14);
  const TRect last = bar->ItemRect(14);
  TRect content;
  bar->GetContentRect(content);
  EXPECT_EQ(last.Bottom, content.Bottom) << "the entry's bottom meets the view's";
}

TEST_F(LinkBarTest, TheGlowIndent) {
  MainWindowItems();
  struct TCase {
    int GlowSize;
    int Indent;
  };
  // Glow size against the indent of an entry from a header: 7 gives 2, 5 and 3 give 0, 10 gives 5,
  // i.e. the size minus 5, never below 0.
  for (const TCase& c : {TCase{7, 2}, TCase{5, 0}, TCase{3, 0}, TCase{10, 5}}) {
    bar->SelectionGlow()->SetGlowSize(static_cast<uint8_t>(c.GlowSize));
    EXPECT_EQ(bar->ItemRect(1).Left - bar->ItemRect(0).Left, c.Indent) << c.GlowSize;
  }
  // With the glow off the indent is 0 whatever the glow size.
  bar->SelectionGlow()->SetEnabled(false);
  EXPECT_EQ(bar->ItemRect(1).Left, bar->ItemRect(0).Left);
}

TEST_F(LinkBarTest, TheRangeStopsAtTheLastEntryAndAGrowingViewPullsTheContentDown) {
  MainWindowItems();
  bar->SetBounds(0, 0, 201, 150);
  // Four headers of 20 and eleven entries of 30: 410 pixels in a 146-pixel view.
  ASSERT_NE(bar->VertScrollBar(), nullptr);
  TScrollBar* sb = bar->VertScrollBar();
  // Max is 410, beyond the largest offset 410 - 146 = 264, and the offset stops at 264.
  sb->SetPosition(sb->Max());
  TRect content;
  bar->GetContentRect(content);
  EXPECT_EQ(bar->ItemRect(14).Bottom, content.Bottom) << "never past the bottom";
  EXPECT_EQ(bar->ScrollOffset(), 410 - 146);
  // At 300 high (296 of content) the offset drops to 114, so no gap opens below the last entry.
  bar->SetBounds(0, 0, 201, 300);
  bar->GetContentRect(content);
  EXPECT_EQ(bar->ItemRect(14).Bottom, content.Bottom) << "no gap below the last entry";
  EXPECT_EQ(bar->ScrollOffset(), 410 - 296);
  // At 500 all 410 pixels fit: offset 0 and no bar.
  bar->SetBounds(0, 0, 201, 500);
  EXPECT_EQ(bar->ScrollOffset(), 0);
  EXPECT_EQ(bar->VertScrollBar(), nullptr);
}

TEST_F(LinkBarTest, ContentFilledBeforeTheWindowExistsGetsItsBar) {
  // The bar moves to a form not yet shown, so items and ItemIndex are set with no window; once the
  // window exists the bar must still get Max 410.
  auto* later = MakeForm(100, 100, 300, 300);
  bar->SetParent(later);  // no window now
  MainWindowItems();
  bar->SetItemIndex(1);
  ASSERT_FALSE(bar->HandleAllocated());
  later->Show();
  Application->ProcessMessages();
  ASSERT_NE(bar->VertScrollBar(), nullptr);
  EXPECT_EQ(bar->VertScrollBar()->Max(), 410);
}

TEST_F(LinkBarTest, RightToLeftPutsImagesAndTheIndentOnTheRight) {
  MainWindowItems();
  auto* images = New<TImageList>(form);
  LoadList(images, "imagelist2_16.png", 16);
  bar->SetImages(images);
  // Entry 2 has no image, to check that its image column stays on the right as well.
  bar->Items()->Items(2)->SetImageIndex(-1);  // an entry without an image
  bar->SetBiDiMode(bdRightToLeft);
  Application->ProcessMessages();
  TSurface shot;
  ASSERT_TRUE(Headless::CaptureWindow(bar->Handle(), &shot, true));
  // Counts the pixels in columns From to To of an item's rows that differ from the background,
  // sampled one row below the item's top at its middle.
  auto ink = [&](int Index, int From, int To) {
    const TRect r = bar->ItemRect(Index);
    const uint32_t ground = shot.Row(r.Top + 1)[r.Left + r.Width() / 2];
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = From; x < To; ++x) n += shot.Row(y)[x] != ground;
    return n;
  };
  const TRect r = bar->ItemRect(1);
  // In right-to-left mode the image lies 5 to 30 pixels from the right edge; more than 20
  // differing pixels there means it is drawn.
  EXPECT_GT(ink(1, r.Right - 30, r.Right - 5), 20) << "the image at the right";
  // The same columns of entry 2 must show only background, though the entry keeps the column.
  EXPECT_EQ(ink(2, r.Right - 28, r.Right - 5), 0) << "the empty image column at the right too";
}

TEST_F(LinkBarTest, FillingInsideTheBracketPaintsOnce) {
  // Two brackets are open, the collection's and the bar's own; the scroll bar waits for the bar's
  // bracket to close.
  bar->BeginUpdateItems();
  bar->Items()->BeginUpdate();
  for (int i = 0; i < 20000; ++i) bar->Items()->Add()->SetCaption("Entry");
  bar->Items()->EndUpdate();
  EXPECT_EQ(bar->VertScrollBar(), nullptr) << "the bar waits for the end";
  bar->EndUpdateItems();
  ASSERT_NE(bar->VertScrollBar(), nullptr);
  // 20000 entries of 30 pixels give Max 600000.
  EXPECT_EQ(bar->VertScrollBar()->Max(), 20000 * 30);
  bar->SetItemIndex(10000);
  EXPECT_TRUE(bar->ItemVisible(10000));
  // A point 5 pixels below the item's top maps back to the item, checking ItemAtPos against
  // ItemRect far down the range.
  EXPECT_EQ(bar->ItemAtPos(100, bar->ItemRect(10000).Top + 5), 10000);
}

TEST_F(LinkBarTest, RegisteredDefaultsAgreeWithANewBar) {
  auto* b = New<TkvLinkBar>(nullptr);
  // Each property with a registered default that is not read-only must read back that default, as
  // an ordinal, on a new bar.
  for (const TPropInfo* p : TkvLinkBar::StaticClass().Properties()) {
    if (!p->Default || p->ReadOnly()) continue;
    EXPECT_EQ(GetPropValue(b, p->Name).Ordinal, *p->Default) << p->Name;
  }
  EXPECT_EQ(b->Width(), 150);
  EXPECT_EQ(b->Height(), 150);
  EXPECT_TRUE(b->HeaderFont()->Style().Contains(fsBold));
  Free(b);
}

// The main window's link bar (four headers, eleven entries, the 16-pixel glyphs, the
// wallpaper in the bottom-left corner) in the six looks: build/sheets/linkbar.png.
TEST_F(LinkBarTest, TheMainWindowsLinkBarInTheSixLooks) {
  MainWindowItems();
  auto* images = New<TImageList>(form);
  LoadList(images, "imagelist2_16.png", 16);
  auto* wallpapers = New<TkvImageCollection>(form);
  auto* paper = wallpapers->Images()->Add();
  TPicture picture;
  picture.LoadFromFile(String(KV_ASSETS_DIR) + "/wallpaper1.png");
  paper->SetPicture(&picture);
  paper->SetDrawStyle(idsBottomLeft);
  // 527 - 89 = 438 pixels high.
  bar->SetBounds(0, 0, 201, 527 - 89);
  bar->SetBorderStyle(kvbsNone);
  bar->SetWallpapers(wallpapers);
  bar->SetWallpaperIndex(0);
  bar->SetUseHandPointCursor(true);
  bar->SetHeaderStyle(kvahsBottomLine);
  bar->HeaderFont()->SetName("Tahoma");
  bar->HeaderFont()->SetSize(8);
  bar->SetShowTextUnderLine(true);
  bar->SetHoldSelectedItem(true);
  bar->SetSpacing(7);
  bar->SetItemHeight(35);
  bar->SetHeaderHeight(20);
  bar->SetImages(images);
  bar->SetItemIndex(1);
  // The pointer rests over entry 5, so every capture shows a hot entry besides the selected entry
  // 1.
  const TPoint hot = Centre(5);
  Headless::MouseMove(hot.X, hot.Y);
  struct TLook {
    const char* Style;
    bool Classic;
  };
  const TLook looks[] = {{TStyleManager::SystemStyleName, false}, {TStyleManager::SystemStyleName, true},
                         {"Glossy", false}, {"Sapphire Kamri", false}, {"Aqua Light Slate", false},
                         {"TabletDark", false}};
  // Each look gets a 211-pixel column (the 201-pixel bar plus 5 on each side) and the sheet 20
  // pixels of height beyond the bar's 438.
  TBitmap sheet(6 * 211, 527 - 89 + 20);
  for (size_t l = 0; l < std::size(looks); ++l) {
    TStyleManager::SetStyle(looks[l].Style);
    TStyleManager::SetClassicLook(looks[l].Classic);
    Application->ProcessMessages();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureWindow(bar->Handle(), &shot, true));
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x)
        sheet.ScanLine(10 + y)[static_cast<int>(l) * 211 + 5 + x] = shot.Row(y)[x] | 0xFF000000u;
  }
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/linkbar.png");
}
