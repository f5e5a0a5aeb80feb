// TkvGalleryMenu: the layout to the pixel, the setters' refusals, opening inside the work area,
// the keyboard and the mouse, every closing path with its events in order, the application's
// message hooks given back (also by pop-ups closed out of order), no key or character reaching
// the owner while open, the owner keeping focus and activation, and a menu freed inside its
// own events.
#include <functional>

#include "controls/support.h"
#include "support/assets.h"
#include "kv/kvControls/kvGalleryMenu.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
using Log = std::vector<String>;

// The generated 16-pixel glyphs.
void LoadGlyphs(TImageList* List) { LoadGeneratedStrip(List, "imagelist2_16.png", 16); }

class GalleryMenuTest : public ControlsTest {
protected:
  // The form is shown and the edit is focused, with messages processed, before any test runs, so
  // the focus and activation checks later start from the edit holding the focus.
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 400, 300);
    edit = new TProbe(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 24);
    edit->SetTabStop(true);
    other = new TProbe(form);
    other->SetParent(form);
    other->SetBounds(10, 200, 100, 24);
    other->SetTabStop(true);
    // The image list and the menu are owned by the form and go with it; only objects made without
    // an owner are freed by the tests themselves.
    images = New<TImageList>(form);
    LoadGlyphs(images);
    menu = New<TkvGalleryMenu>(form);
    menu->SetImages(images);
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
  }
  // The example of the layout: header, four images, header, three images in four columns.
  void MakeExampleItems() {
    menu->SetColumnsCount(4);
    menu->Items()->Clear();
    for (int i = 0; i < 10; ++i) {
      TkvGalleryMenuItem* item = menu->Items()->Add();
      item->SetImageIndex(i);
      // Items 0 and 5 are headers, so with four columns items 1 to 4 fill the first row and items
      // 6 to 9 the second.
      item->SetHeader(i == 0 || i == 5);
      item->SetCaption(i == 0 ? "First" : i == 5 ? "Second" : "");
    }
  }
  // Each event appends its name to log. The per-item handlers are set only on the items that exist
  // at the time of the call, so this must run after the items are made.
  void Record() {
    menu->OnMenuPopup = [this](TObject*) { log.push_back("popup"); };
    menu->OnMenuClose = [this](TObject*) { log.push_back("close"); };
    menu->OnInternalMenuClose = [this](TObject*) { log.push_back("internalclose"); };
    menu->OnChange = [this](TObject*) { log.push_back("change"); };
    menu->OnInternalChange = [this](TObject*) { log.push_back("internalchange"); };
    menu->OnItemClick = [this](TObject* s) {
      EXPECT_EQ(s, menu);
      log.push_back("itemclick");
    };
    for (int i = 0; i < menu->Items()->Count(); ++i)
      menu->Items()->Items(i)->OnClick = [this, i](TObject* s) {
        EXPECT_EQ(s, menu) << "the sender is the menu";
        log.push_back("item" + IntToStr(i));
      };
  }
  TkvGalleryMenuPopupWindow* Popup() const { return menu->PopupWindow(); }
  void Open(int X = 150, int Y = 150) { menu->Popup(X, Y); }
  // Screen centre of an item of the open pop-up.
  TPoint Centre(int Index) const {
    const TRect r = menu->Items()->Items(Index)->ItemRect;
    return At(Popup(), r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  }
  void ClickItem(int Index) {
    const TPoint p = Centre(Index);
    // The pointer is moved before the click, as a real mouse would do, so the item is already
    // under the pointer when the button goes down.
    Headless::MouseMove(p.X, p.Y);
    Headless::Click(p.X, p.Y);
  }

  TForm* form = nullptr;
  TProbe* edit = nullptr;
  TProbe* other = nullptr;
  TImageList* images = nullptr;
  TkvGalleryMenu* menu = nullptr;
  Log log;
};
}  // namespace

TEST_F(GalleryMenuTest, TheLayoutExampleToThePixel) {
  MakeExampleItems();
  Open();
  ASSERT_NE(Popup(), nullptr);
  // A 2-pixel border, a header 25 pixels high (2 to 27), a gap of 1 pixel, then 26-pixel cells
  // side by side: row one from 28 to 54, the second header from 55 to 80, row two from 81 to 107.
  // Four cells make the width 2 + 4 * 26 = 106.
  const TRect expected[] = {{2, 2, 106, 27},   {2, 28, 28, 54},  {28, 28, 54, 54},  {54, 28, 80, 54},
                            {80, 28, 106, 54}, {2, 55, 106, 80}, {2, 81, 28, 107},  {28, 81, 54, 107},
                            {54, 81, 80, 107}};
  // Nine items in the example; the tenth here is one more cell in the last row.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(menu->Items()->Items(i)->ItemRect, expected[i]) << i;
  EXPECT_EQ(menu->Items()->Items(9)->ItemRect, TRect(80, 81, 106, 107));
  // 106 plus the right border of 2 gives 108; 107 plus 2 gives a height of 109.
  EXPECT_EQ(Popup()->Width(), 108);
  EXPECT_EQ(Popup()->Height(), 109);
  menu->Hide();

  // A button row starts a row of its own, full width, one cell high.
  menu->Items()->Items(7)->SetButton(true);
  // Item 7 becomes its own row at 108 = 107 + 1, 26 pixels high, and item 8 starts a new row in
  // the first column at 135 = 134 + 1.
  Open();
  EXPECT_EQ(menu->Items()->Items(6)->ItemRect, TRect(2, 81, 28, 107));
  EXPECT_EQ(menu->Items()->Items(7)->ItemRect, TRect(2, 108, 106, 134));
  EXPECT_EQ(menu->Items()->Items(8)->ItemRect, TRect(2, 135, 28, 161));
  EXPECT_EQ(Popup()->Width(), 108) << "the width does not depend on the items";
  menu->Hide();
}

TEST_F(GalleryMenuTest, SettersRefuseWhatNamesNoSelectableItem) {
  MakeExampleItems();
  Record();
  // 0 and 51 are refused and the count stays 4, while 50 is kept.
  for (int v : {0, 51, -3}) menu->SetColumnsCount(v);
  EXPECT_EQ(menu->ColumnsCount(), 4);
  menu->SetColumnsCount(50);
  EXPECT_EQ(menu->ColumnsCount(), 50);

  // The refusals leave the index at -1 and announce nothing, so the log stays empty.
  menu->SetItemIndex(0);   // a header
  menu->SetItemIndex(10);  // the count
  menu->SetItemIndex(99);
  EXPECT_EQ(menu->ItemIndex(), -1);
  EXPECT_TRUE(log.empty());
  menu->SetItemIndex(3);
  // An accepted index is announced with the internal event before the public one.
  EXPECT_EQ(log, (Log{"internalchange", "change"}));
  log.clear();
  // -1 is accepted as "no selection" and announced in the same order.
  menu->SetItemIndex(-1);
  EXPECT_EQ(log, (Log{"internalchange", "change"}));
  EXPECT_EQ(menu->SelectedItem(), nullptr);
  menu->SetItemIndex(-2);  // stored as given; it names nothing
  EXPECT_EQ(menu->ItemIndex(), -2);
  EXPECT_EQ(menu->SelectedItem(), nullptr);
}

namespace {
// A registered form class, so the reader can create the root named in "object MenuForm:
// TMenuForm"; it registers no properties of its own.
class TMenuForm : public TForm {
  KV_CLASS(TMenuForm, TForm)
public:
  explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TMenuForm) {}
}  // namespace

// A description may store ItemIndex before the items or past them: nothing is raised while
// loading, and an index that names no selectable item selects nothing.
TEST_F(GalleryMenuTest, ItemIndexReadFromADescription) {
  // The items are a header at 0 and cells at 1 and 2. The stored 2 names a cell and is kept; 0
  // (the header) and 7 (past the count) read -1; -5 is kept as given, like -2 in the setter test.
  struct TCase {
    int Stored;
    int Expected;
  };
  for (const TCase& c : {TCase{2, 2}, TCase{0, -1}, TCase{7, -1}, TCase{-5, -5}}) {
    auto* f = New<TMenuForm>(nullptr);
    // ItemIndex comes before Items in the text, so the index is read while the menu still has no
    // items.
    const String text = "object MenuForm: TMenuForm\n  object Menu: TkvGalleryMenu\n    ItemIndex = " +
                        IntToStr(c.Stored) +
                        "\n    Items = <\n      item\n        Header = True\n        Caption = 'Head'\n      end\n"
                        "      item\n        ImageIndex = 1\n      end\n      item\n        ImageIndex = 2\n      end>\n"
                        "  end\nend\n";
    ReadComponentFromText(f, text);
    auto* m = static_cast<TkvGalleryMenu*>(f->FindComponent("Menu"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ItemIndex(), c.Expected) << c.Stored;
    EXPECT_EQ(m->Items()->Count(), 3);
    // The form was made without an owner, so it is freed here.
    Free(f);
  }
}

TEST_F(GalleryMenuTest, WithoutImagesOrItemsNothingOpens) {
  Record();
  menu->Items()->Clear();
  Open();
  EXPECT_EQ(Popup(), nullptr);
  // The popup event fires for the request even though no pop-up is made.
  EXPECT_EQ(log, (Log{"popup"})) << "only the request is announced";
  log.clear();
  menu->Items()->Add()->SetImageIndex(0);
  // An item alone is not enough: without an image list nothing opens either.
  menu->SetImages(nullptr);
  Open();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(log, (Log{"popup"}));
  // A freed image list is forgotten.
  menu->SetImages(images);
  Free(images);
  // The fixture pointer is cleared so nothing in the test uses the freed list.
  images = nullptr;
  EXPECT_EQ(menu->Images(), nullptr);
}

TEST_F(GalleryMenuTest, OpensInsideTheWorkArea) {
  MakeExampleItems();
  // 1024 x 768 screen, work area down to 728.
  menu->PopupFromRect(TRect(200, 300, 260, 320));
  // The pop-up is 108 by 109: placed under the rectangle's bottom 320 at its left 200, it spans
  // 200..308 and 320..429.
  EXPECT_EQ(Popup()->BoundsRect(), TRect(200, 320, 308, 429)) << "below the rectangle";
  menu->Hide();
  // Below would reach 700 + 109 = 809, past the work area's 728, so the pop-up's bottom is put at
  // the rectangle's top, 680.
  menu->PopupFromRect(TRect(200, 680, 260, 700));
  EXPECT_EQ(Popup()->Top() + Popup()->Height(), 680) << "above the rectangle near the bottom";
  menu->Hide();
  // At 990 the right edge would be 1098, so the pop-up is moved left until its right edge is 1024.
  menu->PopupFromRect(TRect(990, 300, 1000, 320));
  EXPECT_EQ(Popup()->Left() + Popup()->Width(), 1024) << "shifted left near the right edge";
  menu->Hide();
}

TEST_F(GalleryMenuTest, KeyboardMovesAndWrapsAround) {
  MakeExampleItems();
  Open();
  struct TStep {
    WORD Key;
    int Hot;
  };
  // Items: 0 header, 1..4 cells (row 1), 5 header, 6..9 cells (row 2).
  const TStep steps[] = {
      {VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_DOWN, 7}, {VK_DOWN, 7},  // no row below
      {VK_UP, 2},    {VK_LEFT, 1},  {VK_LEFT, 9},                // wraps to the last item
      {VK_RIGHT, 1},                                             // from the last: the first selectable
      {VK_UP, 1},                                                // no row above
  };
  // Trace: nothing is hot at the opening, Right makes 1 hot, Right 2, Down goes to the same column
  // in the next row (7, skipping header 5). Down again stays, Up comes back to 2, Left to 1, Left
  // from the first wraps to 9. Right from 9 wraps to 1, and Up from row one stays.
  for (const TStep& s : steps) {
    Headless::KeyPress(s.Key);
    EXPECT_EQ(Popup()->MouseInItem(), s.Hot) << "key " << s.Key;
  }
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(GalleryMenuTest, KeyboardMovesWithFewItemsStayInside) {
  struct TCase {
    std::vector<bool> Headers;
  };
  // A lone header, a lone cell, and a header followed by a cell: each key pressed twice must leave
  // MouseInItem inside -1..Count-1, and Enter closes the pop-up in each case.
  for (const TCase& c : {TCase{{true}}, TCase{{false}}, TCase{{true, false}}}) {
    menu->Items()->Clear();
    for (bool h : c.Headers) menu->Items()->Add()->SetHeader(h);
    for (WORD key : {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
      Open();
      ASSERT_NE(Popup(), nullptr);
      Headless::KeyPress(key);
      Headless::KeyPress(key);
      EXPECT_GE(Popup()->MouseInItem(), -1);
      EXPECT_LT(Popup()->MouseInItem(), menu->Items()->Count());
      Headless::KeyPress(VK_RETURN);
      EXPECT_EQ(Popup(), nullptr);
    }
  }
}

TEST_F(GalleryMenuTest, EventsInTheirOrderForEachWayOfClosing) {
  MakeExampleItems();
  // The selection is set before Record so that this change is not logged.
  menu->SetItemIndex(2);
  Record();
  struct TCase {
    const char* Name;
    std::function<void()> Close;
    Log Expected;
  };
  // The cases share the menu's selection and run in this order: the first leaves item 3 selected,
  // which is why the second and third cases pick item 3 without change events.
  const TCase cases[] = {
      {"a new item picked with the mouse",
       [&] { ClickItem(3); },
       {"popup", "internalchange", "change", "internalclose", "close", "item3", "itemclick", "internalchange",
        "change"}},
      {"the selected item picked again", [&] { ClickItem(3); }, {"popup", "internalclose", "close", "item3", "itemclick"}},
      {"Enter with no hot item", [&] { Headless::KeyPress(VK_RETURN); },
       {"popup", "internalclose", "close", "item3", "itemclick"}},
      {"Space on a hot item",
       [&] {
         // Right makes item 1 hot from nothing hot, and Space picks it.
         Headless::KeyPress(VK_RIGHT);
         Headless::KeyPress(VK_SPACE);
       },
       {"popup", "internalchange", "change", "internalclose", "close", "item1", "itemclick", "internalchange",
        "change"}},
      {"Esc", [&] { Headless::KeyPress(VK_ESCAPE); }, {"popup", "internalclose", "close"}},
      {"a click outside", [&] { Click(other, 5, 5); }, {"popup", "internalclose", "close"}},
      {"a right click outside", [&] { Headless::Click(600, 600, VK_RBUTTON); }, {"popup", "internalclose", "close"}},
      {"the menu's Hide", [&] { menu->Hide(); }, {"popup", "internalclose", "close"}},
      {"the owner losing the focus",
       [&] {
         // The focus moves to other, so each later case gives it back to the edit before opening.
         other->SetFocus();
         Application->ProcessMessages();
       },
       {"popup", "internalclose", "close"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    log.clear();
    edit->SetFocus();
    // The pointer is parked far from the pop-up, because an item under the pointer at the opening
    // would be hot and Enter would pick it instead of the selected item.
    Headless::MouseMove(1020, 760);  // no item under the pointer at the opening
    Open();
    ASSERT_NE(Popup(), nullptr);
    c.Close();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(log, c.Expected);
    // Every way of closing must release the mouse capture.
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is given back";
  }
  // A new opening closes the open pop-up first, without item events.
  log.clear();
  Open();
  // The second Open closes the first pop-up with the close events only, then announces its own
  // opening.
  Open();
  EXPECT_EQ(log, (Log{"popup", "internalclose", "close", "popup"}));
  ASSERT_NE(Popup(), nullptr);
  menu->Hide();
}

TEST_F(GalleryMenuTest, ReleasingOverAHeaderOrAGapKeepsThePopupOpen) {
  MakeExampleItems();
  // Four cells in a row of five leave the fifth column empty: 2 + 4 * 26 = 106 to 132.
  menu->SetColumnsCount(5);  // row one has a free place after four cells
  Record();
  Open();
  ClickItem(0);
  ASSERT_NE(Popup(), nullptr) << "a header";
  const TRect gap(106, 28, 132, 54);  // the fifth column of the first row holds no cell
  const TPoint p = At(Popup(), gap.Left + 5, gap.Top + 5);
  Headless::Click(p.X, p.Y);
  ASSERT_NE(Popup(), nullptr) << "the gap";
  // Releasing over a header or a gap does not close the pop-up, and it keeps the mouse capture.
  EXPECT_EQ(GetCapture(), Popup()->Handle()) << "the pop-up keeps the mouse";
  EXPECT_EQ(log, (Log{"popup"}));
  // An item still closes the pop-up after the two ignored clicks.
  ClickItem(2);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(GalleryMenuTest, KeysCharactersAndTheWheelNeverReachTheOwner) {
  MakeExampleItems();
  int appMessages = 0;
  // The handler counts every message the application hands to OnMessage.
  Application->OnMessage = [&](MSG&, bool&) { ++appMessages; };
  Open();
  // Both counters are cleared after the opening, so only the key, the character and the wheel are
  // counted.
  edit->Messages.clear();
  appMessages = 0;
  Headless::KeyPress('A', "a");
  Headless::Char("b");
  Headless::Wheel(-120);
  for (UINT m : edit->Messages) EXPECT_TRUE(m != WM_KEYDOWN && m != WM_CHAR && m != WM_MOUSEWHEEL) << m;
  EXPECT_EQ(appMessages, 0) << "the application's own handler waits until the pop-up closes";
  EXPECT_NE(Popup(), nullptr);
  menu->Hide();
  // Once the pop-up has closed, the same key reaches OnMessage again.
  Headless::KeyPress('A', "a");
  EXPECT_GT(appMessages, 0);
  // The handler is removed because Application outlives the test.
  Application->OnMessage = nullptr;
}

TEST_F(GalleryMenuTest, TheOwnerKeepsFocusAndActivationWhileOpen) {
  MakeExampleItems();
  Open();
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_TRUE(edit->Focused());
  // A header click keeps the pop-up open, so the focus and activation are checked after both a
  // mouse click and a key.
  ClickItem(0);  // a header: the pop-up stays
  Headless::KeyPress(VK_RIGHT);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_TRUE(edit->Focused());
  EXPECT_TRUE(IsWindowVisible(Popup()->Handle()));
  // A pop-up tool window: the form stays active and the edit keeps the focus.
  EXPECT_EQ(GetWindowLong(Popup()->Handle(), GWL_STYLE) & (WS_POPUP | WS_CLIPCHILDREN), WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(GetWindowLong(Popup()->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
  menu->Hide();
}

TEST_F(GalleryMenuTest, HooksComeBackOnEveryPathAlsoOutOfOrder) {
  MakeExampleItems();
  // The count is taken first, so the checks below compare against it rather than assume zero
  // hooks.
  const int before = Application->MessageHookCount();
  auto* second = New<TkvGalleryMenu>(form);
  second->SetImages(images);
  second->Items()->Assign(menu->Items());
  Open(150, 150);
  second->Popup(400, 150);
  // Each open pop-up adds one message hook.
  EXPECT_EQ(Application->MessageHookCount(), before + 2);
  menu->Hide();  // the older one first
  EXPECT_EQ(Application->MessageHookCount(), before + 1);
  ASSERT_NE(second->PopupWindow(), nullptr);
  // Right from nothing hot makes the first selectable item hot; in the second menu that is item 0.
  Headless::KeyPress(VK_RIGHT);
  // (An assigned item keeps no Header flag: the second menu's first item is a cell.)
  EXPECT_EQ(second->PopupWindow()->MouseInItem(), 0) << "the remaining hook still takes the keys";
  Headless::KeyPress(VK_ESCAPE);
  EXPECT_EQ(second->PopupWindow(), nullptr);
  EXPECT_EQ(Application->MessageHookCount(), before);

  // Freed while open: no event, the hook and the capture given back.
  Record();
  Open();
  log.clear();
  // Freeing the open menu fires no close events, removes its hook and releases the capture.
  Free(menu);
  // The fixture pointer is cleared so nothing later touches the freed menu.
  menu = nullptr;
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Application->MessageHookCount(), before);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GalleryMenuTest, AMenuFreedInsideItsOwnItemClick) {
  MakeExampleItems();
  bool freed = false;
  // The handler frees the menu that raised it; the test passes if this does not crash and the
  // capture is released.
  menu->OnItemClick = [&](TObject*) {
    Free(menu);
    menu = nullptr;
    freed = true;
  };
  Open();
  const TPoint p = Centre(3);
  Headless::MouseMove(p.X, p.Y);
  Headless::Click(p.X, p.Y);
  // Messages posted during the click are handled after the menu is gone.
  Application->ProcessMessages();
  EXPECT_TRUE(freed);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GalleryMenuTest, MouseTracksTheHotItemAndPaintsIt) {
  MakeExampleItems();
  menu->SetItemIndex(2);
  Open();
  // Captures the pop-up and samples a pixel 2 pixels inside the cell's top-left corner, away from
  // the glyph.
  auto shown = [&](int Index) {
    TSurface s;
    EXPECT_TRUE(Headless::CaptureWindow(Popup()->Handle(), &s));
    const TRect r = menu->Items()->Items(Index)->ItemRect;
    return s.Row(r.Top + 2)[r.Left + 2];  // inside the cell, outside the glyph
  };
  // Item 4 is a plain cell and item 2 the selected one.
  const uint32_t normal = shown(4), selected = shown(2);
  EXPECT_NE(normal, selected) << "the selected item paints pressed";
  const TPoint p = Centre(4);
  Headless::MouseMove(p.X, p.Y);
  EXPECT_EQ(Popup()->MouseInItem(), 4);
  EXPECT_NE(shown(4), normal) << "the hot item paints hot";
  menu->Hide();
  menu->SetShowSelectedItem(false);
  Open();
  EXPECT_EQ(shown(2), normal) << "without ShowSelectedItem the selection paints like the others";
  menu->Hide();
}

TEST_F(GalleryMenuTest, RegisteredDefaultsAgreeWithANewMenu) {
  auto* m = New<TkvGalleryMenu>(nullptr);
  // Each writable published property with a registered default must have that default as its value
  // in a new menu, so default values are not written to descriptions.
  for (const TPropInfo* p : TkvGalleryMenu::StaticClass().Properties()) {
    if (!p->Default || p->ReadOnly()) continue;
    EXPECT_EQ(GetPropValue(m, p->Name).Ordinal, *p->Default) << p->Name;
  }
  // The header height of 25 matches the headers laid out in the pixel test.
  EXPECT_EQ(GetPropText(m, "HeaderHeight"), "25");
  EXPECT_EQ(GetPropText(m, "BackgroundStyle"), "kvgmPanel");
  EXPECT_EQ(GetPropText(m, "HeaderStyle"), "kvmhsDefault");
  m->Items()->Add();
  EXPECT_EQ(GetPropText(m->Items()->Items(0), "ImageIndex"), "-1");
  // Assigning an item copies the image, the caption and the button flag only.
  TkvGalleryMenuItem* a = m->Items()->Add();
  a->SetImageIndex(4);
  a->SetCaption("A");
  a->SetButton(true);
  a->SetHeader(true);
  a->SetColor(clRed);
  TkvGalleryMenuItem* b = m->Items()->Items(0);
  // Header stays false and Color stays clNone, b's own values, because Assign does not copy them.
  b->Assign(a);
  EXPECT_EQ(b->ImageIndex(), 4);
  EXPECT_EQ(b->Caption(), "A");
  EXPECT_TRUE(b->Button());
  EXPECT_FALSE(b->Header());
  EXPECT_EQ(b->Color(), clNone);
  Free(m);
}

// The pop-up in the six looks, with both header styles, button rows, a hot and a selected
// cell, each background style once, side by side in build/sheets/gallerymenu.png.
TEST_F(GalleryMenuTest, SheetInTheSixLooks) {
  struct TLook {
    const char* Style;
    bool Classic;
  };
  const TLook looks[] = {{TStyleManager::SystemStyleName, false}, {TStyleManager::SystemStyleName, true},
                         {"Glossy", false}, {"Sapphire Kamri", false}, {"Aqua Light Slate", false},
                         {"TabletDark", false}};
  // Five columns: seven cells make two rows, and the button items each start a row of their own.
  menu->SetColumnsCount(5);
  menu->Items()->Clear();
  auto add = [&](int Image, bool Header, bool Button, const char* Caption) {
    TkvGalleryMenuItem* item = menu->Items()->Add();
    item->SetImageIndex(Image);
    item->SetHeader(Header);
    item->SetButton(Button);
    item->SetCaption(Caption);
  };
  add(-1, true, false, "Shapes");
  for (int i = 0; i < 7; ++i) add(i, false, false, "");
  add(-1, true, false, "Commands");
  add(8, false, true, "More shapes...");
  add(9, false, true, "Clear");
  menu->SetItemIndex(3);
  // Six columns of looks, 150 pixels wide, and three rows of background styles, 200 pixels high.
  TBitmap sheet(6 * 150, 3 * 200);
  sheet.Canvas()->Brush()->SetColor(RGB(250, 250, 250));
  sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
  const TkvGalleryMenuBGStyle backgrounds[] = {kvgmPanel, kvgmToolBar, kvgmFormBackground};
  for (size_t l = 0; l < std::size(looks); ++l) {
    TStyleManager::SetStyle(looks[l].Style);
    TStyleManager::SetClassicLook(looks[l].Classic);
    for (int b = 0; b < 3; ++b) {
      menu->SetBackgroundStyle(backgrounds[b]);
      // Only the second row uses the bottom-line header style, so both header styles appear.
      menu->SetHeaderStyle(b == 1 ? kvmhsBottomLine : kvmhsDefault);
      Open();
      ASSERT_NE(Popup(), nullptr);
      // Item 5 is the fifth image cell; it is made hot, while item 3 is selected.
      const TPoint hot = Centre(5);
      Headless::MouseMove(hot.X, hot.Y);
      TSurface shot;
      ASSERT_TRUE(Headless::CaptureWindow(Popup()->Handle(), &shot));
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
          sheet.ScanLine(b * 200 + 10 + y)[static_cast<int>(l) * 150 + 10 + x] = shot.Row(y)[x] | 0xFF000000u;
      menu->Hide();
      // The pointer is parked away so the next opening starts with no hot item.
      Headless::MouseMove(1020, 760);
    }
  }
  // The system style and the non-classic look are put back for the tests that follow.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/gallerymenu.png");
}
