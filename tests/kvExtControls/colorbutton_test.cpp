// The colour button: its items and swatches for every combination of entries and grids, the
// entry marked when the grid opens, choosing from the grid, "Automatic" and "More colors..."
// (the dialog answered by keys, cancelled, an external dialog freed elsewhere), change events,
// form descriptions, and sheets of the page's two colour buttons closed and open.
#include "controls/support.h"
#include "kv/kvExtControls/kvColorButton.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// An opaque pixel of a colour.
uint32_t Pixel(TColor C) {
  const TColor c = ColorToRGB(C);
  return 0xFF000000u | uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

class ColorButtonTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 400);
    form->Show();
    button = New<TkvColorButton>(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 120, 30);
    button->SetCaption("Colour");
    button->OnChangeColor = [this](TObject*) { ++changes; };
    Application->ProcessMessages();
  }
  TkvGalleryMenu* Menu() const { return button->ColorMenu(); }
  // Opens the grid with a press and release on the button, as a user does.
  void Open() {
    Click(button, 40, 15);
    Application->ProcessMessages();
    ASSERT_NE(Menu()->PopupWindow(), nullptr);
  }
  void ClickItem(int Index) {
    const TRect r = Menu()->Items()->Items(Index)->ItemRect;
    const TPoint p = At(Menu()->PopupWindow(), r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    Headless::MouseMove(p.X, p.Y);
    Headless::Click(p.X, p.Y);
    Application->ProcessMessages();
  }
  TForm* form = nullptr;
  TkvColorButton* button = nullptr;
  int changes = 0;
};

TEST_F(ColorButtonTest, ItemsAndSwatchesForEachSetting) {
  struct TCase {
    bool Auto, More;
    TkvColorGridType Grid;
    int Items, Swatches;
  };
  const TCase cases[] = {{true, true, kvgsExtended, 42, 41}, {false, false, kvgsSimple, 16, 17},
                         {true, false, kvgsSimple, 17, 17},  {false, true, kvgsExtended, 41, 41}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Auto << c.More << int(c.Grid));
    button->SetColorGridType(c.Grid);
    button->SetShowAutoColor(c.Auto);
    button->SetShowMoreColor(c.More);
    TkvGalleryMenuItems* items = Menu()->Items();
    EXPECT_EQ(items->Count(), c.Items);
    EXPECT_EQ(button->ColorImages()->Count(), c.Swatches);
    EXPECT_EQ(Menu()->ColumnsCount(), 8);
    EXPECT_EQ(button->GalleryMenu(), Menu());
    const std::vector<TColor>& palette = ColorGridPalette(c.Grid);
    const int first = c.Auto ? 1 : 0;
    for (size_t k = 0; k < palette.size(); ++k) {
      TkvGalleryMenuItem* item = items->Items(first + int(k));
      EXPECT_EQ(item->Color(), palette[k]);
      EXPECT_EQ(item->ImageIndex(), int(k) + 1);
      // Swatch k + 1 is filled with colour k.
      const TSurface& swatch = button->ColorImages()->ImagePixels(int(k) + 1);
      EXPECT_EQ(swatch.Row(6)[6], Pixel(palette[k])) << k;
    }
    if (c.Auto) {
      EXPECT_EQ(items->Items(0)->Caption(), "Automatic");
      EXPECT_TRUE(items->Items(0)->Button());
    }
    if (c.More) {
      EXPECT_EQ(items->Items(items->Count() - 1)->Caption(), "More colors...");
      EXPECT_EQ(items->Items(items->Count() - 1)->ImageIndex(), -1);
    }
  }
}

TEST_F(ColorButtonTest, OpeningMarksTheEntryOfTheColour) {
  struct TCase {
    bool Auto, More;
    TkvColorGridType Grid;
    TColor Value;
    int Marked;
  };
  const TCase cases[] = {
      {true, true, kvgsExtended, clBlack, 0},              // "Automatic" (its colour is black)
      {true, true, kvgsExtended, TColor(0x0000FFFF), 27},  // yellow, in the grid
      {true, true, kvgsExtended, RGB(1, 2, 3), 41},        // outside: "More colors..."
      {false, false, kvgsSimple, clFuchsia, 15},           // the last colour
      {false, false, kvgsSimple, RGB(1, 2, 3), -1},        // outside, no "More colors...": none
      {true, true, kvgsExtended, clBtnFace, 41},           // a system colour compared as RGB
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Marked);
    button->SetColorGridType(c.Grid);
    button->SetShowAutoColor(c.Auto);
    button->SetShowMoreColor(c.More);
    button->SetColorValue(c.Value);
    Open();
    EXPECT_EQ(Menu()->ItemIndex(), c.Marked);
    Headless::KeyPress(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_EQ(Menu()->PopupWindow(), nullptr);
    EXPECT_EQ(button->ColorValue(), c.Value) << "closing without a choice keeps the colour";
  }
}

TEST_F(ColorButtonTest, ChoosingFromTheGridAndAutomatic) {
  button->SetAutoColor(clRed);
  button->SetShowAutoColor(true);  // rebuilt with the new automatic colour
  Open();
  ClickItem(14);  // the 14th colour: $00FF0000
  EXPECT_EQ(Menu()->PopupWindow(), nullptr);
  EXPECT_EQ(button->ColorValue(), TColor(0x00FF0000));
  EXPECT_EQ(changes, 1);
  Open();
  EXPECT_EQ(Menu()->ItemIndex(), 14);
  ClickItem(0);
  EXPECT_EQ(button->ColorValue(), clRed);
  EXPECT_EQ(changes, 2);
  // The same colour again still reports.
  button->SetColorValue(clRed);
  EXPECT_EQ(changes, 3);
}

TEST_F(ColorButtonTest, MoreColorsAsksTheDialog) {
  const std::vector<TColor>& pal = ColorDialogPalette();
  button->SetColorValue(pal[9]);
  changes = 0;
  Open();
  // The dialog opens on the button's colour; Right and Enter choose the next swatch.
  Headless::Schedule(10, [] {
    Headless::KeyPress(VK_RIGHT);
    Headless::KeyPress(VK_RETURN);
  });
  ClickItem(41);
  EXPECT_EQ(button->ColorValue(), pal[10]);
  EXPECT_EQ(changes, 1);
  // Cancelled: nothing changes.
  Open();
  Headless::Schedule(10, [] {
    Headless::KeyPress(VK_LEFT);
    Headless::KeyPress(VK_ESCAPE);
  });
  ClickItem(41);
  EXPECT_EQ(button->ColorValue(), pal[10]);
  EXPECT_EQ(changes, 1);

  // An external dialog is used, and forgotten when freed elsewhere.
  auto* dialog = New<TColorDialog>(form);
  int shown = 0;
  dialog->OnShow = [&](TObject*) { ++shown; };
  button->SetColorDialog(dialog);
  Open();
  Headless::Schedule(10, [] { Headless::KeyPress(VK_RETURN); });
  ClickItem(41);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(changes, 2) << "OK with the colour unchanged still sets it";
  Free(dialog);
  EXPECT_EQ(button->ColorDialog(), nullptr);
  Open();
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  ClickItem(41);
  EXPECT_EQ(shown, 1);
}

// Switching the "Automatic" or "More colors..." entry while the grid is open closes the grid:
// its cells were laid out for the old items.
TEST_F(ColorButtonTest, SwitchingAnEntryWhileOpenClosesTheGrid) {
  for (int which = 0; which < 2; ++which) {
    Open();
    // "More colors..." first, so that the last cell is a colour afterwards.
    if (which == 0) button->SetShowMoreColor(false);
    else button->SetShowAutoColor(false);
    Application->ProcessMessages();
    EXPECT_EQ(Menu()->PopupWindow(), nullptr) << which;
    EXPECT_FALSE(button->MenuTracking());
    EXPECT_NE(button->GetCtrlState(), kvsPressed);
    // Opened again, every cell picks its colour.
    Open();
    ClickItem(Menu()->Items()->Count() - 1);
    EXPECT_EQ(Menu()->PopupWindow(), nullptr);
  }
  EXPECT_EQ(button->ColorValue(), TColor(0x00FFFFFF)) << "the last colour of the grid";
}

TEST_F(ColorButtonTest, FromADescriptionTheItemsFollowTheStoredSettings) {
  auto* root = New<TForm>(nullptr);
  int events = 0;
  ReadComponentFromText(root, R"(object Holder: TForm
  object Colours: TkvColorButton
    Left = 8
    Top = 8
    Width = 120
    Height = 30
    Caption = 'Text'
    ColorValue = clRed
    ShowAutoColor = False
    ShowMoreColor = False
    ColorGridType = kvgsSimple
    StyleKind = kvclbToolButton
    MenuBGStyle = kvgmToolBar
    SplitButton = True
  end
end
)");
  auto* b = static_cast<TkvColorButton*>(root->FindComponent("Colours"));
  ASSERT_NE(b, nullptr);
  b->OnChangeColor = [&](TObject*) { ++events; };
  EXPECT_EQ(b->ColorValue(), clRed);
  EXPECT_EQ(b->ColorMenu()->Items()->Count(), 16);
  EXPECT_EQ(b->ColorImages()->Count(), 17);
  EXPECT_EQ(b->StyleKind(), kvclbToolButton);
  EXPECT_TRUE(b->SplitButton());
  EXPECT_EQ(events, 0);
  const String written = WriteComponentToText(root);
  EXPECT_EQ(written.find("object TkvGalleryMenu"), String::npos) << "the button's own menu is not stored";
  EXPECT_EQ(written.find("Items"), String::npos);
  Free(root);
  ExpectDefaultsMatchRegistry<TkvColorButton>();
}

// The page's two colour buttons (a push button and a split tool button with an image), closed
// and open, in the six looks.
TEST_F(ColorButtonTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 420, 380);
  button->SetBounds(24, 24, 120, 30);
  button->SetColorValue(TColor(0x000066FF));
  auto* tool = New<TkvColorButton>(form);
  tool->SetParent(form);
  tool->SetBounds(170, 24, 120, 30);
  tool->SetCaption("Tool");
  tool->SetStyleKind(kvclbToolButton);
  tool->SetSplitButton(true);
  tool->SetColorGridType(kvgsSimple);
  tool->SetColorValue(clTeal);
  Application->ProcessMessages();
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    Open();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureScreen(&shot));
    TSurface part(420, 380);
    for (int y = 0; y < 380; ++y)
      for (int x = 0; x < 420; ++x) part.Row(y)[x] = shot.Row(100 + y)[100 + x];
    ASSERT_TRUE(Headless::SavePNG(part, String(KV_SHEETS_DIR) + "/colorbutton-" + look.Key + ".png"));
    Headless::KeyPress(VK_ESCAPE);
    Application->ProcessMessages();
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

}  // namespace
