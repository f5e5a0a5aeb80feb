// Extended combo box: items with caption, image, selected image, overlay, indent and data kept
// in step with the window (item by item, or once after EndUpdate), Items through ItemsEx, the
// images' height, and the indent and image as drawn in the dropped list.
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Each test gets a shown form with the DejaVu Sans font, so the item heights and drawn positions
// measured below come from a known font.
struct ComboExTest : WidgetTest {
  TForm* form = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 400);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  // The messages are pumped before returning so the window exists by the time a test sends
  // messages to it directly.
  TComboBoxEx* Make() {
    auto* c = New<TComboBoxEx>(form);
    c->SetParent(form);
    c->SetBounds(20, 20, 200, 21);
    Application->ProcessMessages();
    return c;
  }
  // Reads item i back from the window itself with CBEM_GETITEM, asking for every field the tests
  // compare, so the checks see what the window holds rather than what ItemsEx keeps; the caption
  // is copied out only when text is given.
  static COMBOBOXEXITEM WindowItem(TComboBoxEx* c, int i, String* text = nullptr) {
    char buffer[256] = {};
    COMBOBOXEXITEM it;
    it.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
    it.iItem = i;
    it.pszText = buffer;
    // sizeof on the char array gives the 256-character room of buffer.
    it.cchTextMax = sizeof(buffer);
    // A failed read shows as a test failure here, and the struct is then returned with whatever
    // the window filled in.
    EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)), 1);
    if (text) *text = buffer;
    return it;
  }
};

TEST_F(ComboExTest, ItemsCarryTheirSettingsToTheWindow) {
  auto* c = Make();
  int data = 7;
  // AddItem takes the caption, image, selected image, overlay, indent and optional data; the
  // address of data becomes item 0's lParam, checked below against the window's copy.
  c->ItemsEx()->AddItem("Desktop", 0, 1, -1, 0, &data);
  c->ItemsEx()->AddItem("Documents", 2, 3, 4, 1);
  c->ItemsEx()->AddItem("Reports", 2, 3, -1, 2);
  ASSERT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 3);
  String text;
  COMBOBOXEXITEM w = WindowItem(c, 1, &text);
  EXPECT_EQ(text, "Documents");
  EXPECT_EQ(w.iImage, 2);
  EXPECT_EQ(w.iSelectedImage, 3);
  EXPECT_EQ(w.iOverlay, 4);
  EXPECT_EQ(w.iIndent, 1);
  EXPECT_EQ(WindowItem(c, 0).lParam, reinterpret_cast<LPARAM>(&data));
  // A change of one item reaches the window.
  c->ItemsEx()->Items(2)->SetCaption("Old reports");
  c->ItemsEx()->Items(2)->SetIndent(3);
  // Both setters ran with no update bracket open, so each one has already reached the window.
  WindowItem(c, 2, &text);
  EXPECT_EQ(text, "Old reports");
  EXPECT_EQ(WindowItem(c, 2).iIndent, 3);
  // Items go through ItemsEx.
  EXPECT_EQ(c->Items()->CommaText(), "Desktop,Documents,\"Old reports\"");
  // The caption with a blank came back quoted by CommaText above; an Add through Items shows up as
  // a new ItemsEx item with that caption.
  c->Items()->Add("Music");
  EXPECT_EQ(c->ItemsEx()->Count(), 4);
  EXPECT_EQ(c->ItemsEx()->Items(3)->Caption(), "Music");
  // Deleting through Items removes the window's item as well, so what was item 1 is now item 0.
  c->Items()->Delete(0);
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 3);
  WindowItem(c, 0, &text);
  EXPECT_EQ(text, "Documents");
  c->SetItemIndex(1);
  EXPECT_EQ(c->Text(), "Old reports");
  // After the delete three items are left, so index 3 is one past the end.
  EXPECT_THROW(c->ItemsEx()->Items(3), EListError);
  EXPECT_THROW(c->Items()->Strings(-1), EListError);
  c->ItemsEx()->Clear();
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ComboExTest, AnUpdateBracketReachesTheWindowOnce) {
  auto* c = Make();
  // Inside the bracket the 1000 AddItem calls only change ItemsEx; the window count stays 0 until
  // EndUpdate sends them over.
  c->ItemsEx()->BeginUpdate();
  for (int i = 0; i < 1000; ++i) c->ItemsEx()->AddItem("Item " + IntToStr(i), i % 3, -1, -1, i % 4);
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 0) << "nothing yet";
  c->ItemsEx()->EndUpdate();
  ASSERT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 1000);
  String text;
  // Item 998 was added with indent 998 % 4, which is 2, and the caption "Item 998".
  EXPECT_EQ(WindowItem(c, 998, &text).iIndent, 998 % 4);
  EXPECT_EQ(text, "Item 998");
  // The items outlive a new window.
  c->SetItemIndex(5);
  // A style change makes a new window; the 1000 items, index 5 and its text must all come across
  // to it.
  c->SetStyle(csExDropDownList);
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETCOUNT, 0, 0), 1000);
  EXPECT_EQ(c->ItemIndex(), 5);
  EXPECT_EQ(c->Text(), "Item 5");
}

TEST_F(ComboExTest, ImagesAndIndentsAsDrawn) {
  auto* c = Make();
  c->SetStyle(csExDropDownList);
  TCustomImageList* images = SolidImages(form, 20, {0xFF0000, 0x00FF00});
  c->SetImages(images);
  c->ItemsEx()->AddItem("Root", 0, 1, -1, 0);
  c->ItemsEx()->AddItem("Child", 0, 1, -1, 2);
  Application->ProcessMessages();
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETITEMHEIGHT, 0, 0), 22) << "the image sets the height";
  // The control is its item height plus 6, so 28 pixels here.
  EXPECT_EQ(c->Height(), 22 + 6);
  c->SetItemIndex(0);
  c->SetDroppedDown(true);
  HWND list = c->ListHandle();
  UpdateWindow(list);
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(list, &s, true));
  // Scans the middle row of list row `row` from the left and returns the first x whose colour,
  // with the top byte masked off, is either image colour, or -1 when none is found.
  auto firstRed = [&](int row) {
    TRect r;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    int y = r.Top + r.Height() / 2;
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = s.Row(y)[x] & 0xFFFFFF;
      if (p == 0xFF0000 || p == 0x00FF00) return x;
    }
    return -1;
  };
  // Root has indent 0, so its image starts at x 2; Child has indent 2, and each indent step adds
  // 10 pixels, giving 22.
  EXPECT_EQ(firstRed(0), 2);
  EXPECT_EQ(firstRed(1), 2 + 2 * 10) << "two steps of indent";
  // The selected item shows its selected image (green).
  TRect r0;
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
  // Item 0 is selected, so the pixel at x 2 of its middle row must be the second colour, its
  // selected image.
  EXPECT_EQ(s.Row(r0.Top + r0.Height() / 2)[2] & 0xFFFFFF, 0x00FF00u);
  c->SetDroppedDown(false);
  // An image list freed elsewhere is forgotten.
  Free(images);
  // After the free, both the control's property and the window's image list must be empty.
  EXPECT_EQ(c->Images(), nullptr);
  EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), 0);
}

}  // namespace
