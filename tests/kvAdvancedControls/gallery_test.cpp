// TkvGallery and its pop-up: page geometry at exact multiples and one past, paging to each end,
// bringing a cell's page, the pop-up laid over the gallery (its row cap, the work area),
// choosing there, keys, every way the pop-up closes (and that it never takes activation), a
// gallery freed while its pop-up is open or inside its own click, refused cell sizes, the
// description round trip, and the demonstration page's gallery in the six looks.
#include <memory>

#include "controls/support.h"
#include "support/assets.h"
#include "kv/kvAdvancedControls/kvGallery.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/controls/screen.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;
using namespace kvtest;

namespace {
using Log = std::vector<String>;

// Each test gets a 600 x 500 form holding a 100 x 100 panel at 400, 300 and a 273 x 79 gallery at
// 20, 20, so the panel lies well clear of the gallery and its pop-up. TearDown puts the system
// style and the non-classic look back, so a look applied by the sheet test does not carry into the
// tests after it.
class GalleryTest : public ControlsTest {
protected:
  // The form is shown and pending messages are processed before a test runs, so the windows exist
  // and have their sizes before any test measures or clicks them.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 600, 500);
    other = New<TkvPanel>(form);
    other->SetParent(form);
    // The panel is where the tests press, hover or move the pointer when they need a place outside
    // the gallery: it closes the pop-up and clears the hot cell.
    other->SetBounds(400, 300, 100, 100);
    gallery = New<TkvGallery>(form);
    gallery->SetParent(form);
    gallery->SetBounds(20, 20, 273, 79);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    TStyleManager::SetClassicLook(false);
    ControlsTest::TearDown();
  }
  // The demonstration page's gallery: nine items in 75 x 75 cells, three to a page.
  void PageItems(int Count = 9) {
    gallery->SetItemWidth(75);
    gallery->SetItemHeight(75);
    gallery->SetItemMargin(5);
    gallery->Items()->Clear();
    for (int i = 0; i < Count; ++i) {
      TkvGalleryItem* item = gallery->Items()->Add();
      item->SetCaption("Item" + IntToStr(i + 1));
      item->SetImageIndex(i);
    }
  }
  // Both handlers expect the gallery as their sender, so the log shows only the order: an item's
  // OnClick is followed by the gallery's OnItemClick, as in "item1", "gallery1". Only items that
  // exist when this runs get a handler, so it must be called after PageItems.
  void Record() {
    gallery->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, gallery);
      log.push_back("gallery" + IntToStr(gallery->ItemIndex()));
    };
    for (int i = 0; i < gallery->Items()->Count(); ++i)
      gallery->Items()->Items(i)->OnClick = [this, i](TObject* s) {
        EXPECT_EQ(s, gallery) << "the sender is the gallery";
        log.push_back("item" + IntToStr(i));
      };
  }
  // The cell's centre is taken in pop-up coordinates and mapped to the screen with At. The pointer
  // is moved there before the click. The pop-up must already be open, because PopupGallery() is
  // used without a check.
  void ClickPopupCell(int Index) {
    TkvPopupGallery* popup = gallery->PopupGallery();
    const TRect r = popup->CellRect(Index);
    const TPoint p = At(popup, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    Headless::MouseMove(p.X, p.Y);
    Headless::Click(p.X, p.Y);
  }
  // The gallery takes the focus before the pop-up opens. Because the ASSERT sits in a void helper,
  // a failure leaves only this helper, and the calling test goes on.
  void Open() {
    gallery->SetFocus();
    gallery->ShowPopup();
    Application->ProcessMessages();
    ASSERT_TRUE(gallery->PopupVisible());
  }
  TForm* form = nullptr;
  TkvPanel* other = nullptr;
  TkvGallery* gallery = nullptr;
  Log log;
};
}  // namespace

TEST_F(GalleryTest, PageGeometryAndPopupRowsAtExactMultiplesAndOnePast) {
  // 273 x 79 less the 2-pixel border and the 17-pixel strip: 252 x 75, three cells of 75.
  struct TCase {
    // Items is the item count and W, H the gallery's size. Rows and Cols describe one page,
    // PopupRows is the expected number of pop-up rows, and Paging tells whether the up-down and
    // the drop-down button are enabled.
    int Items, W, H, Rows, Cols, PopupRows;
    bool Paging;
  };
  // Pop-up rows are the items divided by three columns, rounded up: 4 gives 2, 6 gives 2, 7 gives
  // 3. In the 273 x 154 case, 154 - 4 = 150 holds two rows, so all six items fit on one page and
  // paging is off.
  const TCase cases[] = {
      {3, 273, 79, 1, 3, 1, false},   // exactly one page: no extra pop-up row
      {4, 273, 79, 1, 3, 2, true},    // one past
      {6, 273, 79, 1, 3, 2, true},    // an exact multiple
      {7, 273, 79, 1, 3, 3, true},
      {9, 273, 79, 1, 3, 3, true},    // 9 div 3 + 1 would have been 4; capped at 3 anyway
      {10, 273, 79, 1, 3, 3, true},   // capped
      {6, 273, 154, 2, 3, 2, false},  // two rows of three hold all six
      {1, 40, 40, 1, 1, 1, false},    // smaller than a cell: still one row and column
  };
  for (const TCase& c : cases) {
    PageItems(c.Items);
    gallery->SetBounds(20, 20, c.W, c.H);
    // The page layout is recomputed for the new bounds before the row, column and page counts are
    // read.
    gallery->CalcItemRects();
    EXPECT_EQ(gallery->RowCount(), c.Rows) << c.Items << " in " << c.W << "x" << c.H;
    EXPECT_EQ(gallery->ColCount(), c.Cols) << c.Items;
    EXPECT_EQ(gallery->ItemsInPage(), c.Rows * c.Cols) << c.Items;
    EXPECT_EQ(gallery->UpDown()->Enabled(), c.Paging) << c.Items;
    EXPECT_EQ(gallery->DownButton()->Enabled(), c.Paging) << c.Items;
    // A gallery narrower than one cell (the 40 x 40 case) is checked only for its page and never
    // opened.
    if (c.W < 75) continue;
    Open();
    // This always comes to 4, the pop-up's border allowance. The pop-up is never shorter than the
    // gallery: 4 items in 273 x 79 give max(2 * 75 + 4, 79) = 154, and 6 items in 273 x 154 give
    // max(154, 154) = 154.
    const int chrome = c.H - (c.H - 4);
    EXPECT_EQ(gallery->PopupGallery()->Height(), std::max(c.PopupRows * 75 + chrome, c.H)) << c.Items;
    // A scroll bar is expected only with more than nine items, that is, more than three rows of
    // three.
    EXPECT_EQ(gallery->PopupGallery()->VertScrollBar() != nullptr, c.Items > 9) << c.Items;
    gallery->HidePopup();
  }
}

TEST_F(GalleryTest, PagingToEachEnd) {
  // Ten items, four to a page (two rows of two).
  PageItems(10);
  gallery->SetItemWidth(50);
  gallery->SetItemHeight(50);
  // The width is 4 for the border, 17 for the strip and two 50-pixel columns; 104 is 4 plus two
  // 50-pixel rows. That gives four items to a page.
  gallery->SetBounds(20, 20, 4 + 17 + 100, 104);
  gallery->CalcItemRects();
  ASSERT_EQ(gallery->ItemsInPage(), 4);
  std::vector<int> starts;
  // Each forward page adds four: 0, 4, 8. Start 8 already shows the last item, 9, so further pages
  // leave it there.
  for (int i = 0; i < 4; ++i) {
    gallery->ScrollPage(true);
    starts.push_back(gallery->StartIndex());
  }
  EXPECT_EQ(starts, (std::vector<int>{4, 8, 8, 8})) << "from 8 (8 + 3 past the last) nothing";
  EXPECT_TRUE(gallery->CellVisible(9));
  EXPECT_FALSE(gallery->CellVisible(7));
  // Index 10 equals the item count, so it has no cell and CellRect returns an empty rectangle.
  EXPECT_EQ(gallery->CellRect(10), TRect()) << "no cell past the items";
  starts.clear();
  for (int i = 0; i < 3; ++i) {
    gallery->ScrollPage(false);
    starts.push_back(gallery->StartIndex());
  }
  EXPECT_EQ(starts, (std::vector<int>{4, 0, 0}));

  // The up-down: its down arrow pages forward, its up arrow back, however often it is used.
  TUpDown* ud = gallery->UpDown();
  // A press 3 pixels inside the top or bottom edge lands on the up-down's up arrow or its down
  // arrow.
  auto clickArrow = [&](bool Up) {
    const TPoint p = At(ud, ud->Width() / 2, Up ? 3 : ud->Height() - 3);
    Headless::Click(p.X, p.Y);
  };
  // Twenty-five presses are far more than the two pages available; the start stops at 8, the last
  // page.
  for (int i = 0; i < 25; ++i) clickArrow(false);
  EXPECT_EQ(gallery->StartIndex(), 8);
  clickArrow(true);
  EXPECT_EQ(gallery->StartIndex(), 4);
  EXPECT_TRUE(gallery->Focused()) << "paging focuses the gallery";

  // The wheel: towards the user pages forward.
  Headless::Wheel(-120);
  EXPECT_EQ(gallery->StartIndex(), 8);
  Headless::Wheel(120);
  EXPECT_EQ(gallery->StartIndex(), 4);
}

TEST_F(GalleryTest, SelectingBringsTheCellsPageAndAGrowingGalleryPullsEarlierCellsIn) {
  PageItems(10);
  gallery->SetItemWidth(50);
  gallery->SetItemHeight(50);
  gallery->SetBounds(20, 20, 4 + 17 + 100, 104);
  Record();
  gallery->ScrollPage(true);
  gallery->ScrollPage(true);
  ASSERT_EQ(gallery->StartIndex(), 8);
  // Each selection outside the current page moves to the page that holds it: 0 goes to start 0, 9
  // to start 8, and 5 to start 4.
  gallery->SetItemIndex(0);
  EXPECT_EQ(gallery->StartIndex(), 0);
  gallery->SetItemIndex(9);
  EXPECT_EQ(gallery->StartIndex(), 8);
  gallery->SetItemIndex(5);
  EXPECT_EQ(gallery->StartIndex(), 4);
  // Each change made through SetItemIndex fires the item's OnClick before the gallery's
  // OnItemClick, just as a click does.
  EXPECT_EQ(log, (Log{"item0", "gallery0", "item9", "gallery9", "item5", "gallery5"}));
  log.clear();
  // Item 5 is already selected and 40 names no item, so neither call logs anything.
  gallery->SetItemIndex(5);
  gallery->SetItemIndex(40);  // names no item: nothing fires
  EXPECT_TRUE(log.empty()) << "an unchanged value does nothing";
  // A negative value clears the selection to -1 instead of being kept.
  gallery->SetItemIndex(-3);
  EXPECT_EQ(gallery->ItemIndex(), -1);

  // At the end (start 8 of 10) a page of six pulls items 4 .. 7 in.
  gallery->ScrollPage(true);
  ASSERT_EQ(gallery->StartIndex(), 8);
  // 150 pixels hold three 50-pixel columns, and with two rows that makes six to a page.
  gallery->SetBounds(20, 20, 4 + 17 + 150, 104);
  EXPECT_EQ(gallery->ItemsInPage(), 6);
  EXPECT_EQ(gallery->StartIndex(), 6);
  EXPECT_TRUE(gallery->CellVisible(9));
}

TEST_F(GalleryTest, MouseSelectsOnTheReleaseAndTracksTheHotCell) {
  PageItems();
  Record();
  const TRect r = gallery->CellRect(1);
  // Hovering 10 pixels inside cell 1 sets both the gallery's hot index and the item's MouseIn
  // flag.
  Move(gallery, r.Left + 10, r.Top + 10);
  EXPECT_EQ(gallery->HotItem(), 1);
  EXPECT_TRUE(gallery->Items()->Items(1)->MouseIn());
  const TPoint p = At(gallery, r.Left + 10, r.Top + 10);
  // The press alone selects and focuses the gallery; the item and gallery events wait for the
  // release.
  Headless::MouseDown(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(gallery->ItemIndex(), 1) << "the press selects";
  EXPECT_TRUE(log.empty()) << "without events";
  EXPECT_TRUE(gallery->Focused()) << "and takes the focus";
  Headless::MouseUp(VK_LBUTTON, p.X, p.Y);
  EXPECT_EQ(log, (Log{"item1", "gallery1"}));
  // Moving onto the panel leaves the gallery, and the hot index goes back to -1.
  Move(other, 5, 5);
  EXPECT_EQ(gallery->HotItem(), -1);
}

TEST_F(GalleryTest, ThePopupLiesOverTheGalleryInsideTheWorkArea) {
  PageItems();
  gallery->SetItemIndex(0);
  Open();
  TkvPopupGallery* popup = gallery->PopupGallery();
  // The pop-up's client origin lies on the gallery's on screen. Nine items in three columns make
  // three rows: 3 * 75 + 4 = 229.
  EXPECT_EQ(popup->ClientToScreen(TPoint(0, 0)), gallery->ClientToScreen(TPoint(0, 0)));
  EXPECT_EQ(popup->Width(), gallery->Width());
  EXPECT_EQ(popup->Height(), 3 * 75 + 4) << "three rows and the border";
  EXPECT_EQ(popup->ColCount(), 3);
  EXPECT_EQ(popup->ItemIndex(), 0);
  // The selected item is marked active in the pop-up, and item 8 is visible because all three rows
  // fit.
  EXPECT_TRUE(gallery->Items()->Items(0)->PopupActive());
  EXPECT_TRUE(gallery->Items()->Items(8)->PopupIsVisible());
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the pop-up never takes activation";
  gallery->HidePopup();

  // Near the bottom of the screen the pop-up moves up to stay inside the work area.
  gallery->SetPopupMaxRowCount(2);
  form->SetBounds(100, 768 - 120, 600, 120);
  Application->ProcessMessages();
  Open();
  const TRect work = Screen->MonitorFromWindow(gallery->Handle())->WorkareaRect();
  EXPECT_EQ(popup->Height(), 2 * 75 + 4) << "the row cap";
  EXPECT_EQ(popup->ClientToScreen(TPoint(0, popup->Height())).Y, work.Bottom);
  // Three rows in a view of two need a scroll bar whose range is 3 * 75 = 225.
  ASSERT_NE(popup->VertScrollBar(), nullptr) << "three rows in a view of two";
  EXPECT_EQ(popup->VertScrollBar()->Max(), 3 * 75);
}

TEST_F(GalleryTest, ChoosingInThePopupSelectsAndBringsTheCellsPage) {
  PageItems();
  gallery->SetItemIndex(0);
  Record();
  Open();
  // Clicking cell 7 closes the pop-up and commits the choice. The gallery moves to the page of 7,
  // which starts at 6 = 7 div 3 * 3, fires the item and gallery events, and keeps the focus.
  ClickPopupCell(7);
  EXPECT_FALSE(gallery->PopupVisible());
  EXPECT_EQ(gallery->ItemIndex(), 7);
  EXPECT_EQ(gallery->StartIndex(), 6) << "the page of cell 7";
  EXPECT_EQ(log, (Log{"item7", "gallery7"}));
  EXPECT_TRUE(gallery->Focused());

  // Keys go to the open pop-up: Escape leaves the selection, Enter commits a changed one only.
  log.clear();
  Open();
  // Arrow keys move only the pop-up's own index, from 7 to 6. The gallery's index does not change
  // until a commit.
  Headless::KeyPress(VK_LEFT);
  EXPECT_EQ(gallery->PopupGallery()->ItemIndex(), 6);
  EXPECT_EQ(gallery->ItemIndex(), 7) << "the gallery waits for the commit";
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_FALSE(gallery->PopupVisible());
  EXPECT_EQ(gallery->ItemIndex(), 7);
  Open();
  // The reopened pop-up starts at the gallery's index, 7. Enter on it commits nothing new, so no
  // event fires.
  Headless::KeyPress(VK_RETURN);
  EXPECT_FALSE(gallery->PopupVisible());
  EXPECT_TRUE(log.empty()) << "the same cell: nothing fires";
  Open();
  // With three columns, two Up presses go 7, 4, 1. The offset stays 0 because all three rows fit.
  // Space commits item 1, whose page starts at 0.
  Headless::KeyPress(VK_UP);
  Headless::KeyPress(VK_UP);
  EXPECT_EQ(gallery->PopupGallery()->ItemIndex(), 1);
  EXPECT_EQ(gallery->PopupGallery()->ScrollOffset(), 0);
  Headless::KeyPress(VK_SPACE);
  EXPECT_EQ(log, (Log{"item1", "gallery1"}));
  EXPECT_EQ(gallery->StartIndex(), 0);
}

TEST_F(GalleryTest, GalleryKeysMoveByCellAndRowAndAltOpens) {
  PageItems();
  gallery->SetItemIndex(0);
  gallery->SetFocus();
  struct TStep {
    WORD Key;
    int Index, Start;
  };
  // With three to a page, Right goes 0, 1, 2, then 3, which is off the page, so the start becomes
  // 3. Down adds a row: 3 becomes 6, start 6. Down from 6 has no 9 to go to and stops at 8, the
  // last item. Up from 8 goes to 5, start 3. PageDown (VK_NEXT) turns the page to 6 but leaves the
  // selection at 4.
  const TStep steps[] = {{VK_RIGHT, 1, 0}, {VK_RIGHT, 2, 0}, {VK_RIGHT, 3, 3}, {VK_DOWN, 6, 6},
                         {VK_DOWN, 8, 6},  {VK_UP, 5, 3},    {VK_LEFT, 4, 3},  {VK_NEXT, 4, 6}};
  for (const TStep& s : steps) {
    Headless::KeyPress(s.Key);
    EXPECT_EQ(gallery->ItemIndex(), s.Index) << s.Key;
    EXPECT_EQ(gallery->StartIndex(), s.Start) << s.Key;
  }
  // The selection (4) is off the page (6 .. 8): left goes to the page's last cell, right to its
  // first.
  Headless::KeyPress(VK_LEFT);
  EXPECT_EQ(gallery->ItemIndex(), 8);
  Headless::KeyPress(VK_PRIOR);
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(gallery->ItemIndex(), 3);
  // Alt is held around the Down press with separate key-down and key-up calls, so the press
  // arrives as Alt+Down.
  Headless::KeyDown(VK_MENU);
  Headless::KeyPress(VK_DOWN);
  Headless::KeyUp(VK_MENU);
  EXPECT_TRUE(gallery->PopupVisible()) << "Alt+Down opens the pop-up";
  gallery->HidePopup();
}

TEST_F(GalleryTest, ThePopupClosesOnAPressElsewhereFocusLossAndAFormMove) {
  PageItems();
  Open();
  // Pressing its scroll bar or a cell's neighbourhood keeps it; a press elsewhere on the form
  // closes it (cancel mode from that control).
  Click(other, 10, 10);
  EXPECT_FALSE(gallery->PopupVisible());

  Open();
  // CM_CANCELMODE whose LPARAM names the gallery or its pop-up leaves the pop-up open; one with a
  // zero LPARAM closes it.
  gallery->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(gallery));
  gallery->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(gallery->PopupGallery()));
  EXPECT_TRUE(gallery->PopupVisible()) << "its own presses keep it";
  gallery->Perform(CM_CANCELMODE, 0, 0);
  EXPECT_FALSE(gallery->PopupVisible()) << "no sender closes it";

  Open();
  // A second gallery serves only as another control that can take the focus away.
  auto* edit = New<TkvGallery>(form);
  edit->SetParent(form);
  edit->SetBounds(300, 200, 100, 60);
  edit->SetFocus();
  EXPECT_FALSE(gallery->PopupVisible()) << "the focus went";

  Open();
  // Moving the form 20 pixels to the right is enough to close the pop-up.
  form->SetBounds(120, 100, 600, 500);
  Application->ProcessMessages();
  EXPECT_FALSE(gallery->PopupVisible()) << "the form moved";

  // Clicking the drop-down button focuses the gallery and opens it.
  edit->SetFocus();
  // The drop-down button both focuses the gallery and opens the pop-up, and the form stays the
  // active window.
  TkvGalleryDropDownButton* b = gallery->DownButton();
  Click(b, b->Width() / 2, b->Height() / 2);
  EXPECT_TRUE(gallery->PopupVisible());
  EXPECT_TRUE(gallery->Focused());
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  gallery->HidePopup();
}

TEST_F(GalleryTest, AGalleryFreedWhileItsPopupIsOpenOrInsideItsClick) {
  PageItems();
  Open();
  // The pop-up's window handle is kept as a plain HWND, so its existence can still be checked with
  // IsWindow after the gallery is freed.
  HWND popup = gallery->PopupGallery()->Handle();
  Free(gallery);
  gallery = nullptr;
  EXPECT_FALSE(IsWindow(popup)) << "the pop-up goes with it";
  Application->ProcessMessages();  // a posted close finds nothing
  // The key, the wheel and the move reach nothing that belongs to the freed gallery; the test
  // passes if none of them fails.
  Headless::KeyPress(VK_RETURN);
  Headless::Wheel(-120);
  Headless::MouseMove(300, 300);

  gallery = New<TkvGallery>(form);
  gallery->SetParent(form);
  gallery->SetBounds(20, 20, 273, 79);
  PageItems();
  // This OnItemClick frees the gallery that raised it. Clicking pop-up cell 4 runs it, and the
  // null pointer afterwards shows it ran.
  gallery->OnItemClick = [this](TObject*) {
    Free(gallery);
    gallery = nullptr;
  };
  Open();
  TkvPopupGallery* p = gallery->PopupGallery();
  const TRect r = p->CellRect(4);
  const TPoint at = At(p, r.Left + 5, r.Top + 5);
  Headless::MouseMove(at.X, at.Y);
  Headless::Click(at.X, at.Y);
  EXPECT_EQ(gallery, nullptr);
  Application->ProcessMessages();
}

// An item's OnClick that frees the gallery or deletes the items: the handler, and what it
// captured, lives until it returns. The handler reads only statics, and a token only it holds
// tells whether it was freed while running.
TEST_F(GalleryTest, AnItemsClickThatFreesTheGalleryOrItsItems) {
  // The cases' actions are plain function pointers with no captures, so they reach the gallery and
  // the token only through these statics.
  static TkvGallery* target = nullptr;
  static std::weak_ptr<int> token;
  static bool heldWhileRunning = false;
  struct TCase {
    const char* name;
    void (*act)();
    bool byMouse;
  };
  const TCase cases[] = {
      {"frees the gallery", [] { Free(target); target = nullptr; }, false},
      {"clears the items", [] { target->Items()->Clear(); }, false},
      {"clears the items (mouse)", [] { target->Items()->Clear(); }, true},
      {"frees the gallery (mouse)", [] { Free(target); target = nullptr; }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that freed the gallery leaves the pointer null, so the next case builds a new one at
    // the same bounds.
    if (!gallery) {
      gallery = New<TkvGallery>(form);
      gallery->SetParent(form);
      gallery->SetBounds(20, 20, 273, 79);
    }
    PageItems();
    Application->ProcessMessages();
    target = gallery;
    heldWhileRunning = false;
    // The handler captures this shared pointer by value. After held.reset() the handler's copy is
    // the only owner, so the token expires exactly when the stored handler is destroyed.
    auto held = std::make_shared<int>(0);
    token = held;
    void (*act)() = c.act;
    gallery->Items()->Items(1)->OnClick = [held, act](TObject*) {
      act();
      // The token is read after the action, so an unexpired token shows that the handler outlived
      // its own gallery or item.
      heldWhileRunning = !token.expired();
    };
    held.reset();
    int itemClicks = 0;
    gallery->OnItemClick = [&itemClicks](TObject*) { ++itemClicks; };
    if (c.byMouse) {
      const TRect r = gallery->CellRect(1);
      const TPoint p = At(gallery, r.Left + 10, r.Top + 10);
      Headless::MouseMove(p.X, p.Y);
      Headless::Click(p.X, p.Y);
    } else {
      // A programmatic selection and a mouse click take different paths to the same item OnClick,
      // so both are covered.
      gallery->SetItemIndex(1);
    }
    EXPECT_TRUE(heldWhileRunning) << "the handler was freed while it ran";
    // The free actions null the target, so the pointer becomes null after a free and stays the
    // same gallery after a clear.
    gallery = target;
    if (gallery) {
      EXPECT_EQ(gallery->Items()->Count(), 0);
      EXPECT_EQ(itemClicks, 1) << "the gallery's OnItemClick still follows";
      gallery->Invalidate();
    } else {
      EXPECT_EQ(itemClicks, 0) << "nothing follows a freed gallery";
    }
    Application->ProcessMessages();
    // Once pending messages have run, the stored handler and its copy of the pointer are gone.
    EXPECT_TRUE(token.expired()) << "the copy goes once the handler returns";
  }
}

TEST_F(GalleryTest, CellSizesBelowOneAreRefusedAndEmptyGalleriesAreSafe) {
  // Both 0 and -5 are refused, so the width and height stay at 45.
  for (int v : {0, -5}) {
    gallery->SetItemWidth(v);
    gallery->SetItemHeight(v);
  }
  EXPECT_EQ(gallery->ItemWidth(), 45);
  EXPECT_EQ(gallery->ItemHeight(), 45);
  // With no items the page count is 0 and paging stays disabled, however many 45-pixel cells would
  // fit.
  gallery->CalcItemRects();
  EXPECT_EQ(gallery->ItemsInPage(), 0);
  EXPECT_FALSE(gallery->UpDown()->Enabled());
  // Each of these calls must cope with an empty list. ShowPopup opens nothing.
  gallery->ScrollPage(true);
  gallery->ScrollToItem(3);
  gallery->ShowPopup();
  EXPECT_FALSE(gallery->PopupVisible()) << "nothing to list";
  gallery->SetFocus();
  // No key can select anything while there are no items, so the index stays -1.
  for (WORD k : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_NEXT}) Headless::KeyPress(k);
  EXPECT_EQ(gallery->ItemIndex(), -1);
  Click(gallery, 30, 30);
  gallery->Repaint();
}

TEST_F(GalleryTest, RegisteredDefaultsAndTheDescriptionRoundTrip) {
  ExpectDefaultsMatchRegistry<TkvGallery>();
  auto* g = New<TkvGallery>(nullptr);
  // A gallery made without an owner gets 250 x 100 and the glow selection.
  EXPECT_EQ(g->Width(), 250);
  EXPECT_EQ(g->Height(), 100);
  EXPECT_TRUE(g->SelectionGlow()->Enabled());
  Free(g);

  // Items and a selection on a later page: read back, the stored selection's page shows.
  const String text = R"(object GalleryForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Gallery1: TkvGallery
    Left = 8
    Top = 8
    Width = 273
    Height = 79
    ItemWidth = 75
    ItemHeight = 75
    ItemMargin = 5
    ItemIndex = 7
    PopupMaxRowCount = 2
    SelectionStyle = kvastGlow
    Items = <
      item
        Caption = 'Item1'
        ImageIndex = 0
      end
      item
        Caption = 'Item2'
        ImageIndex = 1
      end
      item
        Caption = 'Item3'
      end
      item
        Caption = 'Item4'
      end
      item
        Caption = 'Item5'
      end
      item
        Caption = 'Item6'
      end
      item
        Caption = 'Item7'
      end
      item
        Caption = 'Item8'
        ImageIndex = 7
      end>
  end
end
)";
  // ItemIndex 7 with three to a page puts the loaded gallery on the page that starts at 6.
  auto* f = New<TForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* copy = static_cast<TkvGallery*>(f->FindComponent("Gallery1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Items()->Count(), 8);
  EXPECT_EQ(copy->Items()->Items(7)->Caption(), "Item8");
  EXPECT_EQ(copy->Items()->Items(7)->ImageIndex(), 7);
  EXPECT_EQ(copy->ItemWidth(), 75);
  EXPECT_EQ(copy->ItemMargin(), 5);
  EXPECT_EQ(copy->PopupMaxRowCount(), 2);
  EXPECT_EQ(copy->SelectionStyle(), kvastGlow);
  EXPECT_EQ(copy->ItemIndex(), 7);
  EXPECT_EQ(copy->StartIndex(), 6) << "the stored selection's page";
  // The strip is 17 pixels wide at the right edge inside the 2-pixel border, so its rectangle is
  // 254, 2, 271, 77.
  EXPECT_EQ(copy->ScrollPanel()->BoundsRect(), TRect(273 - 2 - 17, 2, 273 - 2, 79 - 2)) << "the strip at the right edge";
  EXPECT_TRUE(copy->UpDown()->Enabled());
  // The writer's output is compared with its own output after a second read, not with the
  // hand-written text.
  const String written = WriteComponentToText(f);
  auto* again = New<TForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

// The "GridView, GridViewCombo, Gallery" page's gallery (nine items, 75 x 75 cells, margin 5,
// the glow selection, wallpaper 1) closed and with its pop-up open, in the six looks:
// build/sheets/gallery.png.
TEST_F(GalleryTest, ThePagesGalleryAndItsPopupInTheSixLooks) {
  auto* images = New<TImageList>(form);
  LoadGeneratedStrip(images, "imagelist1_48.png", 48);
  auto* wallpapers = New<TkvImageCollection>(form);
  // Two wallpapers drawn at the bottom-left; only the one at index 1 is used.
  for (const char* file : {"wallpaper0.png", "wallpaper1.png"}) {
    auto* paper = wallpapers->Images()->Add();
    TPicture picture;
    picture.LoadFromFile(String(KV_ASSETS_DIR) + "/" + file);
    paper->SetPicture(&picture);
    paper->SetDrawStyle(idsBottomLeft);
  }
  form->SetColor(clBtnFace);
  PageItems();
  gallery->SetImages(images);
  gallery->SetWallpapers(wallpapers);
  gallery->SetWallpaperIndex(1);
  gallery->SetSelectionStyle(kvastGlow);
  gallery->SetItemIndex(0);
  const std::vector<TLook>& looks = Looks();
  // Each look gets a 293-pixel column. Its height holds the 79-pixel closed gallery and the
  // 229-pixel three-row pop-up, with 20-pixel gaps.
  const int cw = 273 + 20, ch = 79 + 20 + 229 + 20;
  TBitmap sheet(6 * cw, ch);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(TRect(0, 0, 6 * cw, ch));
  // Each captured pixel is ORed with 0xFF000000 to make its alpha opaque in the sheet.
  auto put = [&](const TSurface& shot, int X, int Y) {
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) sheet.ScanLine(Y + y)[X + x] = shot.Row(y)[x] | 0xFF000000u;
  };
  for (size_t l = 0; l < looks.size(); ++l) {
    ApplyLook(looks[l]);
    // Each look starts with the pop-up closed and the gallery focused, so the closed shot shows
    // the focused state.
    gallery->HidePopup();
    gallery->SetFocus();
    Application->ProcessMessages();
    TSurface closed;
    ASSERT_TRUE(Headless::CaptureWindow(gallery->Handle(), &closed, true));
    // The closed shot goes at y = 10 and the open one below it at 79 + 30 = 109.
    put(closed, static_cast<int>(l) * cw + 10, 10);
    Open();
    const TRect r = gallery->PopupGallery()->CellRect(4);
    // Hovering cell 4 makes it the hot cell in the open pop-up's shot.
    Move(gallery->PopupGallery(), r.Left + 5, r.Top + 5);  // a hot cell
    Application->ProcessMessages();
    TSurface open;
    ASSERT_TRUE(Headless::CaptureWindow(gallery->PopupGallery()->Handle(), &open, true));
    put(open, static_cast<int>(l) * cw + 10, 79 + 30);
    // The pointer moves off to the panel before the next look is applied.
    Move(other, 5, 5);
  }
  gallery->HidePopup();
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/gallery.png");
}
