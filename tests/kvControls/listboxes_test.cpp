// The styled list and combo boxes: which image an item shows, titles split by the divider, empty
// item rectangles, the check list box's three states, the combo box's item height and the font,
// AddMRUItem, the registered defaults and form descriptions.
#include <memory>

#include "controls/support.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvCustomControl.h"
#include "kv/kvControls/kvListBoxes.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Distinct, saturated colours: image i of the test list is filled with kImageColors[i].
const TColor kImageColors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 0, 200), RGB(0, 160, 160)};

// Converts a TColor, red in the low byte, to the captured surface's opaque 0xAARRGGBB pixel by
// swapping red and blue. RGB(200, 0, 0) gives 0xFFC80000.
uint32_t Pixel(TColor c) {
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(c));
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Each test uses the native look with the system style and a shown 600 x 400 form. The form holds
// five 16 x 16 images, image i filled solid with kImageColors[i].
class ListBoxesTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    form = MakeForm(100, 100, 600, 400);
    form->Show();
    images = New<TImageList>(form);
    images->SetSize(16, 16);
    for (TColor c : kImageColors) {
      TBitmap b(16, 16);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect(0, 0, 16, 16));
      images->Add(&b, nullptr);
    }
  }
  // Lists are 161 x 128 with items "Item1".."ItemN". Messages are processed so the handle exists
  // and the first paint is done.
  template <class L = TkvListBox>
  L* AddList(int Count, int ItemHeight = 21) {
    auto* l = New<L>(form);
    l->SetParent(form);
    l->SetBounds(10, 10, 161, 128);
    l->SetItemHeight(ItemHeight);
    for (int i = 1; i <= Count; ++i) l->Items()->Add("Item" + IntToStr(i));
    Application->ProcessMessages();
    return l;
  }
  // Pending paints are flushed first, so the capture shows the current state.
  static std::unique_ptr<TSurface> Shot(TWinControl* c) {
    Application->ProcessMessages();
    auto s = std::make_unique<TSurface>();
    EXPECT_TRUE(Headless::CaptureWindow(c->Handle(), s.get(), true));
    return s;
  }
  // Pixels in rows [Top, Bottom) of the client area, left of x = 150, that are text-dark.
  static int InkRows(const TSurface& s, int Top, int Bottom, int Left) {
    int rows = 0;
    for (int y = Top; y < Bottom && y < s.Height(); ++y)
      for (int x = Left; x < 140 && x < s.Width(); ++x) {
        uint32_t v = s.Row(y)[x];
        // A pixel counts as ink when all three channels are below 100. The first one found counts
        // its row and ends that row's scan, so the result is a number of rows.
        if (((v >> 16) & 0xFF) < 100 && ((v >> 8) & 0xFF) < 100 && (v & 0xFF) < 100) {
          ++rows;
          break;
        }
      }
    return rows;
  }
  TForm* form = nullptr;
  TImageList* images = nullptr;
};

// The form type named by the root object of the description in the round-trip test.
class TListsForm : public TForm {
  KV_CLASS(TListsForm, TForm)
public:
  explicit TListsForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TListsForm) {}
}  // namespace

// ---- item content -------------------------------------------------------------------------------

TEST_F(ListBoxesTest, WhichImageAnItemShows) {
  auto* l = AddList(4);
  l->SetImages(images);
  // The image sits one pixel into the content: at (3, 2) of a 21-pixel item. Its bottom row lies
  // below the text's baseline.
  auto imageAt = [&](int Item) { return Shot(l)->Row(Item * 21 + 17)[10]; };
  // Precedence: the event's index beats ImageIndex, and ImageIndex beats the item's own index.
  // Each item is sampled at (10, 17) inside its 21-pixel row, within the image at (3, 2)..(19,
  // 18).
  struct TCase {
    int ImageIndex;
    int EventIndex;  // what OnGetDrawItemParams sets, -1: no event
    int Expected[4];
  } cases[] = {
      {-1, -1, {0, 1, 2, 3}},  // item i shows image i
      {3, -1, {3, 3, 3, 3}},   // one image for every item
      {3, 4, {4, 4, 4, 4}},    // the event wins over both
      {-1, 2, {2, 2, 2, 2}},
  };
  for (const TCase& c : cases) {
    l->SetImageIndex(c.ImageIndex);
    // The handler is cleared on every case, so a case without an event does not inherit the
    // previous one.
    l->OnGetDrawItemParams = nullptr;
    if (c.EventIndex >= 0) {
      const int e = c.EventIndex;
      l->OnGetDrawItemParams = [e](int, TOwnerDrawState, TCanvas*, TCustomImageList*&, int& Index) { Index = e; };
    }
    l->Invalidate();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(imageAt(i), Pixel(kImageColors[c.Expected[i]])) << "ImageIndex " << c.ImageIndex << ", item " << i;
  }
  // An index past the list draws nothing but keeps the text's place.
  l->OnGetDrawItemParams = nullptr;
  // Five images exist, so index 17 draws nothing and the sample shows the window colour.
  l->SetImageIndex(17);
  EXPECT_EQ(imageAt(0), Pixel(clWindow));
  // A list freed elsewhere is forgotten.
  Free(images);
  // The fixture's pointer is dropped too, since the list is gone.
  images = nullptr;
  EXPECT_EQ(l->Images(), nullptr);
  EXPECT_EQ(imageAt(1), Pixel(clWindow));
}

TEST_F(ListBoxesTest, TheEventMayPickAnotherImageList) {
  auto* l = AddList(2);
  auto* other = New<TImageList>(form);
  other->SetSize(16, 16);
  TBitmap b(16, 16);
  b.Canvas()->Brush()->SetColor(RGB(250, 200, 0));
  b.Canvas()->FillRect(TRect(0, 0, 16, 16));
  other->Add(&b, nullptr);
  // Only item 1 gets another list. Item 0 keeps the list's own Images, which is unset, so it shows
  // no image.
  l->OnGetDrawItemParams = [other](int Index, TOwnerDrawState, TCanvas*, TCustomImageList*& Images, int& Image) {
    if (Index == 1) {
      Images = other;
      Image = 0;
    }
  };
  l->Invalidate();
  auto s = Shot(l);
  EXPECT_EQ(s->Row(21 + 17)[10], Pixel(RGB(250, 200, 0)));
  EXPECT_EQ(s->Row(17)[10], Pixel(clWindow)) << "no list of its own: no image for item 0";
}

TEST_F(ListBoxesTest, TheDividerSplitsTheTitleOffTheText) {
  struct TCase {
    const char* Text;
    const char* Divider;
    bool Split;
    const char* Title;
    const char* Rest;
  } cases[] = {
      {"Title@Text", "@", true, "Title", "Text"},
      {"Title<->Text", "<->", true, "Title", "Text"},      // the whole divider goes
      {"A@B@C", "@", true, "A", "B@C"},                   // only the first occurrence splits
      {"@Text", "@", true, "", "Text"},
      {"Plain text", "@", false, "", "Plain text"},       // no divider: no title
      {"Title@Text", "", false, "", "Title@Text"},         // no divider set
  };
  for (const TCase& c : cases) {
    String title, rest;
    // SplitItemTitle splits at the first whole occurrence of the divider. It returns false and
    // leaves the text whole when the divider is absent or empty.
    EXPECT_EQ(SplitItemTitle(c.Text, c.Divider, &title, &rest), c.Split) << c.Text;
    EXPECT_EQ(title, c.Title) << c.Text;
    EXPECT_EQ(rest, c.Rest) << c.Text;
  }
  // Drawn: the title on top, the text below it; an item without the divider centred.
  auto* l = AddList(0, 60);
  l->SetBounds(10, 10, 193, 184);
  l->SetTitleDivider("@");
  l->Items()->Add("Title1@Item1");
  l->Items()->Add("Item2");
  auto s = Shot(l);
  const int th = 16;  // a line of the pinned 8-point font
  EXPECT_GT(InkRows(*s, 2, 2 + th, 4), 3) << "the bold title on top";
  EXPECT_GT(InkRows(*s, 2 + th, 60, 4), 3) << "the text below it";
  // The second item starts at y = 60. No ink in its top rows and ink at 80..102 show an undivided
  // item centred rather than set under a title line.
  EXPECT_EQ(InkRows(*s, 60 + 2, 60 + 14, 4), 0) << "an item without the divider has no title line";
  EXPECT_GT(InkRows(*s, 60 + 20, 60 + 42, 4), 3) << "its text in the middle";
}

TEST_F(ListBoxesTest, AnEmptyItemRectangleDrawsNothingButIsAnswered) {
  auto* l = AddList(2);
  int drawn = 0;
  l->OnDrawItem = [&](int, TOwnerDrawState, TCanvas*, const TRect&) { ++drawn; };
  // Zero-width, zero-height and point rectangles are sent straight as CN_DRAWITEM. Each must be
  // answered with 1 without reaching OnDrawItem.
  for (TRect r : {TRect(0, 0, 0, 21), TRect(0, 0, 100, 0), TRect(5, 5, 5, 5)}) {
    // Each device context is released in the same iteration that takes it.
    HDC dc = GetDC(l->Handle());
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = 0;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_SELECTED | ODS_FOCUS;
    dis.hwndItem = l->Handle();
    dis.hDC = dc;
    dis.rcItem = r;
    EXPECT_EQ(l->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis)), 1);
    ReleaseDC(l->Handle(), dc);
  }
  EXPECT_EQ(drawn, 0);
  l->Invalidate();
  Application->ProcessMessages();
  // A normal repaint then draws both items through the event.
  EXPECT_EQ(drawn, 2) << "the rows that show are drawn by the event";
}

TEST_F(ListBoxesTest, OnDrawItemReplacesTheContentInItemCoordinates) {
  auto* l = AddList(3);
  std::vector<TRect> rects;
  l->OnDrawItem = [&](int, TOwnerDrawState, TCanvas* c, const TRect& r) {
    rects.push_back(r);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->FillRect(TRect(0, 0, 5, 5));
  };
  l->Invalidate();
  auto s = Shot(l);
  ASSERT_EQ(rects.size(), 3u);
  // Every item is given (0, 0, ClientWidth, 21), so the event's (0, 0, 5, 5) fill lands at the top
  // of its own row. For item 2 that is y = 42.
  for (const TRect& r : rects) EXPECT_EQ(r, TRect(0, 0, l->ClientWidth(), 21));
  EXPECT_EQ(s->Row(2 * 21 + 2)[2], Pixel(clRed)) << "the event draws into its own item";
}

TEST_F(ListBoxesTest, TheCheckListBoxDrawsEveryStateOfItsBoxes) {
  auto* l = AddList<TkvCheckListBox>(4);
  l->SetAllowGrayed(true);
  l->SetState(1, cbChecked);
  l->SetState(2, cbGrayed);
  l->SetItemEnabled(3, false);
  auto s = Shot(l);
  // The box column: x 2 .. 17 of each row.
  auto box = [&](int Item) {
    std::vector<uint32_t> px;
    for (int y = 3; y < 18; ++y)
      for (int x = 2; x < 17; ++x) px.push_back(s->Row(Item * 21 + y)[x]);
    return px;
  };
  EXPECT_NE(box(0), box(1)) << "checked differs from unchecked";
  EXPECT_NE(box(2), box(0)) << "a grayed item is not drawn unchecked";
  EXPECT_NE(box(2), box(1)) << "nor checked";
  EXPECT_NE(box(3), box(0)) << "a disabled item's box looks disabled";
}

TEST_F(ListBoxesTest, TheComboItemHeightFollowsTheFontOnlyInTheDropDownStyle) {
  auto* c = New<TkvComboBox>(form);
  c->SetParent(form);
  c->SetBounds(10, 200, 161, 27);
  c->SetStyle(csOwnerDrawFixed);
  c->SetItemHeight(21);
  for (int i = 1; i <= 10; ++i) c->Items()->Add("Item" + IntToStr(i));
  Application->ProcessMessages();
  c->Font()->SetSize(16);
  // With csOwnerDrawFixed the item height is set explicitly, and the control face is that height
  // plus 6 = 27.
  EXPECT_EQ(c->ItemHeight(), 21) << "owner-drawn: the font leaves the height alone";
  EXPECT_EQ(c->Height(), 21 + 6) << "the face is an item high";
  c->SetStyle(csDropDown);
  // In the drop-down style, the height becomes the text height of "Wq" plus 2 in the current font,
  // whether set by the style or by a later font change.
  const int h16 = MeasureCanvas(c)->TextHeight("Wq") + 2;
  EXPECT_EQ(c->ItemHeight(), h16) << "setting the style fits the height to the font";
  c->Font()->SetSize(8);
  const int h8 = MeasureCanvas(c)->TextHeight("Wq") + 2;
  EXPECT_LT(h8, h16);
  EXPECT_EQ(c->ItemHeight(), h8) << "and so does a change of the font";
  // Every item is measured: the height first, then OnMeasureItem.
  c->OnMeasureItem = [](TWinControl*, int Index, int& Height) {
    if (Index == 2) Height = 40;
  };
  c->SetStyle(csDropDownList);
  Application->ProcessMessages();
  HWND list = c->ListHandle();
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 2, 0), 40);
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 1, 0), c->ItemHeight());
}

TEST_F(ListBoxesTest, AddMRUItemPutsTheValueFirst) {
  auto* l = AddList(3);
  auto items = [&] { return l->Items()->CommaText(); };
  l->AddMRUItem("Item1");
  EXPECT_EQ(items(), "Item1,Item2,Item3") << "already first: unchanged";
  l->AddMRUItem("");
  EXPECT_EQ(items(), "Item1,Item2,Item3") << "an empty value is ignored";
  l->AddMRUItem("Item3");
  // An existing value is removed and reinserted at the front, keeping the order of the others.
  EXPECT_EQ(items(), "Item3,Item1,Item2") << "present: moved to the front";
  l->AddMRUItem("New");
  EXPECT_EQ(items(), "New,Item3,Item1,Item2") << "new: inserted at the front, nothing trimmed";
  l->AddMRUItem("item1");
  // "item1" differs from "Item1" only in case, yet is added as new. The list grows to five.
  EXPECT_EQ(items(), "item1,New,Item3,Item1,Item2") << "compared exactly";
  auto* c = New<TkvComboBox>(form);
  c->Items()->Add("a");
  c->AddMRUItem("b");
  EXPECT_EQ(c->Items()->CommaText(), "b,a");
}

TEST_F(ListBoxesTest, TheEmptyFocusedListShowsItsFocusFrame) {
  auto* l = AddList(0);
  l->SetShowFocusRect(true);
  l->SetSelectionStyle(kvstColor);  // the frame rule holds in the native look
  l->SetFocus();
  auto s = Shot(l);
  int frame = 0;
  // Only the first 40 pixels of row 0 are scanned. More than 10 not in the window colour show a
  // frame drawn with no items.
  for (int x = 0; x < 40; ++x)
    if (s->Row(0)[x] != Pixel(clWindow)) ++frame;
  EXPECT_GT(frame, 10) << "a dotted frame along the first row";
}

// ---- settings -------------------------------------------------------------------------------------

TEST_F(ListBoxesTest, ConstructorsAgreeWithTheRegisteredDefaults) {
  ExpectDefaultsMatchRegistry<TkvListBox>();
  ExpectDefaultsMatchRegistry<TkvCheckListBox>();
  ExpectDefaultsMatchRegistry<TkvComboBox>();
  ExpectDefaultsMatchRegistry<TkvColorListBox>();
  ExpectDefaultsMatchRegistry<TkvColorBox>();
  ExpectDefaultsMatchRegistry<TkvComboBoxEx>();
}

// The first OnDrawItem paints are flushed and reset. The four setters below are expected to cause
// no paint, so each must leave the list unchanged when given that value. Turning ShowLines on then
// repaints both items.
TEST_F(ListBoxesTest, SettersRepaintOnlyOnAChange) {
  auto* l = AddList(2);
  int paints = 0;
  l->OnDrawItem = [&](int, TOwnerDrawState, TCanvas*, const TRect&) { ++paints; };
  Application->ProcessMessages();
  paints = 0;
  l->SetShowLines(false);
  l->SetTitleDivider("");
  l->SetLineColor(clBtnFace);
  l->SetSelectionStyle(kvstStyled);
  Application->ProcessMessages();
  EXPECT_EQ(paints, 0);
  l->SetShowLines(true);
  Application->ProcessMessages();
  EXPECT_EQ(paints, 2);
}

TEST_F(ListBoxesTest, ListsAndCombosRoundTripThroughFormDescriptions) {
  const String text = R"(object ListsForm: TListsForm
  Left = 0
  Top = 0
  Width = 600
  Height = 400
  object Images: TImageList
  end
  object List: TkvListBox
    Left = 368
    Top = 97
    Width = 193
    Height = 184
    ItemHeight = 60
    Items.Strings = (
      'Title1@Item1 - Use TitleDivider property to select title from item text'
      'Title2@Item2')
    Images = Images
    WordBreak = True
    TitleDivider = '@'
    ShowLines = True
    LineColor = clRed
    SelectionStyle = kvstColor
    ShowFocusRect = False
  end
  object Checks: TkvCheckListBox
    Left = 192
    Top = 97
    Width = 161
    Height = 128
    ItemHeight = 21
    Items.Strings = (
      'Item1')
  end
  object Combo: TkvComboBox
    Left = 14
    Top = 64
    Width = 161
    Height = 27
    Style = csOwnerDrawFixed
    ItemHeight = 21
    ItemIndex = 0
    Items.Strings = (
      'Item1'
      'Item2')
    Images = Images
    ImageIndex = 2
  end
  object Colors: TkvColorListBox
    Left = 192
    Top = 287
    Width = 161
    Height = 114
    SelectionStyle = kvstColor
  end
  object ColorBox: TkvColorBox
    Left = 14
    Top = 248
    Width = 161
    Height = 22
  end
  object Ex: TkvComboBoxEx
    Left = 192
    Top = 64
    Width = 161
    Height = 22
    Style = csExDropDownList
    SelectionStyle = kvstColor
  end
end
)";
  auto* f = New<TListsForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* list = static_cast<TkvListBox*>(f->FindComponent("List"));
  EXPECT_EQ(list->TitleDivider(), "@");
  EXPECT_TRUE(list->WordBreak());
  EXPECT_EQ(list->LineColor(), clRed);
  EXPECT_EQ(list->SelectionStyle(), kvstColor);
  EXPECT_FALSE(list->ShowFocusRect());
  EXPECT_EQ(list->Images(), f->FindComponent("Images"));
  EXPECT_EQ(list->Count(), 2);
  auto* combo = static_cast<TkvComboBox*>(f->FindComponent("Combo"));
  EXPECT_EQ(combo->ItemHeight(), 21);
  EXPECT_EQ(combo->ImageIndex(), 2);
  EXPECT_EQ(combo->ItemIndex(), 0);
  auto* colors = static_cast<TkvColorListBox*>(f->FindComponent("Colors"));
  // 16 + 4 + 30 = 50 colours, listed from clBlack at 0, with clRed at index 9.
  EXPECT_EQ(colors->Count(), 16 + 4 + 30) << "standard, extended and system colours";
  EXPECT_EQ(colors->Colors(0), clBlack);
  EXPECT_EQ(colors->ColorNames(9), "clRed");
  const String written = WriteComponentToText(f);
  // The colour items are not written, so the list is built again on reading rather than restored
  // from the text.
  EXPECT_EQ(written.find("'clRed'"), String::npos) << "colour lists are made, not stored";
  auto* again = New<TListsForm>(nullptr);
  ReadComponentFromText(again, written);
  // Reading the written text and writing it again gives identical text, so every property listed
  // survives the round trip.
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}
