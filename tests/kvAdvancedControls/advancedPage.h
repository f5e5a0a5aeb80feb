#pragma once
// The list and the combo of the "ListBox, HorzListBox, ComboBox" page as the tests and sheets
// use them: the page's items (headers, titles, details, images, progress bars, the push button
// and the transparent button with its three images), on the main window's pictures.
#include "controls/support.h"
#include "kv/kvAdvancedControls/kvAdvancedComboBox.h"
#include "kv/kvAdvancedControls/kvAdvancedListBox.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/stylemanager.h"
#include "support/assets.h"

namespace kalvora::kvtest {

// ImageList2 (16 px), ImageList3 (32 px) and the wallpaper collection (index 1: the link bar's
// corner picture), owned by Owner.
struct TPagePictures {
  TImageList* ImageList2 = nullptr;
  TImageList* ImageList3 = nullptr;
  TkvImageCollection* Wallpapers = nullptr;
  explicit TPagePictures(TComponent* Owner) {
    ImageList2 = New<TImageList>(Owner);
    LoadGeneratedStrip(ImageList2, "imagelist2_16.png", 16);
    ImageList3 = New<TImageList>(Owner);
    LoadGeneratedStrip(ImageList3, "imagelist3_32.png", 32);
    Wallpapers = New<TkvImageCollection>(Owner);
    const struct {
      const char* File;
      TkvImageDrawStyle Style;
    } papers[] = {{"wallpaper0.png", idsCenter}, {"wallpaper1.png", idsBottomLeft}};
    for (const auto& p : papers) {
      auto* item = Wallpapers->Images()->Add();
      item->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/" + p.File);
      item->SetDrawStyle(p.Style);
    }
  }
};

using Log = std::vector<String>;

// A shown form with the main window's pictures; the native look comes back after each test.
class AdvancedPageTest : public ControlsTest {
protected:
  void MakePage(int Left, int Top) {
    form = MakeForm(Left, Top, 600, 450);
    pictures = std::make_unique<TPagePictures>(form);
  }
  void TearDown() override {
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    TStyleManager::SetClassicLook(false);
    ControlsTest::TearDown();
  }
  // A single click at a screen point (a pause first, so that two in a row make no double click).
  static void ClickAt(TPoint p) {
    Headless::AdvanceTime(1000);
    Headless::MouseMove(p.X, p.Y);
    Headless::Click(p.X, p.Y);
  }
  TForm* form = nullptr;
  std::unique_ptr<TPagePictures> pictures;
  Log log;
};

// A description may store ItemIndex before the rows it names (A); one that names a header reads
// as nothing selected (B).
template <class C>
void ExpectStoredIndexesRead(const String& ClassName) {
  auto* holder = New<TForm>(nullptr);
  const String rows = R"(
    Items = <
      item
        Caption = 'Header'
        Header = True
      end
      item
        Caption = 'Row'
      end>
)";
  ReadComponentFromText(holder, "object H: TForm\n  object A: " + ClassName + "\n    ItemIndex = 1" + rows +
                                    "  end\n  object B: " + ClassName + rows + "    ItemIndex = 0\n  end\nend\n");
  EXPECT_EQ(static_cast<C*>(holder->FindComponent("A"))->ItemIndex(), 1) << ClassName;
  EXPECT_EQ(static_cast<C*>(holder->FindComponent("B"))->ItemIndex(), -1) << ClassName;
  Free(holder);
}

// Indexes of the page list's rows.
enum TPageRow { rowHeader1, rowItem1, rowItem2, rowItem3, rowHeader2, rowItem4, rowItem5, rowItem6, rowItem7,
                rowHeader3, rowItem8, rowItem9, rowCount };

// The page's advanced list box: 248 x 308, headers of 20, rows of 100 with titles, details and
// progress bars, lines, the glow of the selection, row 2's push button and row 6's transparent
// button.
inline void MakePageList(TkvAdvancedListBox* List, const TPagePictures& Pictures) {
  List->SetBounds(12, 67, 248, 308);
  List->SetWallpapers(Pictures.Wallpapers);
  List->SetWallpaperIndex(1);
  List->SelectionGlow()->SetEnabled(true);
  List->SelectionGlow()->SetColor(clHighlight);
  List->SelectionGlow()->SetGlowSize(7);
  List->SetImages(Pictures.ImageList3);
  List->SetButtonImages(Pictures.ImageList2);
  List->SetShowItemDetails(true);
  List->SetShowItemProgressBars(true);
  List->SetItemProgressBarHeight(15);
  List->SetItemHeight(100);
  List->SetHeaderHeight(20);
  List->SetShowLines(true);
  List->SetLineColor(clBtnFace);
  TkvAdvancedListItems* items = List->Items();
  items->Clear();
  auto header = [&](const char* Caption) {
    TkvAdvancedListItem* h = items->Add();
    h->SetHeader(true);
    h->SetCaption(Caption);
  };
  auto row = [&](int Number, const char* Caption, int Progress) {
    TkvAdvancedListItem* r = items->Add();
    r->SetCaption(Caption);
    r->SetTitle("Title" + IntToStr(Number));
    r->SetDetail("Detail" + IntToStr(Number));
    r->SetImageIndex(Number - 1);
    r->ProgressBar()->SetValue(Progress);
    return r;
  };
  header("Header #1");
  row(1, "TkvAdvancedListBox with a lot of advanced features", 30);
  TkvAdvancedListItem* second = row(2, "Item2", 70);
  second->Button()->SetCaption("Text");
  second->Button()->SetImageIndex(0);
  second->Button()->SetWidth(70);
  second->Button()->SetVisible(true);
  row(3, "Item3 - Disabled", 50)->SetEnabled(false);
  header("Header #2");
  row(4, "Item4", 0);
  TkvAdvancedListItem* fifth = row(5, "Item5", 10);
  fifth->Button()->SetStyleKind(kvlbsTransparent);
  fifth->Button()->SetWidth(18);
  fifth->Button()->SetHeight(18);
  fifth->Button()->SetImageIndex(13);
  fifth->Button()->SetImageHotIndex(13);
  fifth->Button()->SetImagePressedIndex(14);
  fifth->Button()->SetVisible(true);
  row(6, "Item6", 0);
  row(7, "Item7", 0);
  header("Header #3");
  row(8, "Item8", 0);
  row(9, "Item9", 0);
}

// The page's advanced combo box: 215 x 64, kvcbCombo, the title, image and text of row 1 shown;
// its list 200 high with rows of 60 on the wallpaper.
inline void MakePageCombo(TkvAdvancedComboBox* Combo, const TPagePictures& Pictures) {
  Combo->SetBounds(280, 178, 215, 64);
  Combo->SetImages(Pictures.ImageList3);
  TkvAdvancedListItems* items = Combo->Items();
  items->Clear();
  TkvAdvancedListItem* h = items->Add();
  h->SetHeader(true);
  h->SetCaption("Header #1");
  h->SetTitle("Title");
  TkvAdvancedListItem* first = items->Add();
  first->SetCaption("TkvAdvancedComboBox");
  first->SetTitle("Title1");
  first->SetImageIndex(0);
  for (int i = 2; i <= 7; ++i) {
    if (i == 4) {
      TkvAdvancedListItem* h2 = items->Add();
      h2->SetHeader(true);
      h2->SetCaption("Header #2");
    }
    TkvAdvancedListItem* r = items->Add();
    r->SetCaption("Item" + IntToStr(i));
    r->SetTitle("Title" + IntToStr(i));
    r->SetImageIndex(i - 1);
  }
  Combo->SetItemIndex(1);
  Combo->SetDropDownCount(3);
  Combo->SetListBoxWallpapers(Pictures.Wallpapers);
  Combo->SetListBoxWallpaperIndex(1);
  Combo->SetListBoxLineColor(clBtnShadow);
  Combo->SetListBoxHeight(200);
  Combo->SetListBoxItemHeight(60);
  Combo->SetListBoxHeaderHeight(20);
}

}  // namespace kalvora::kvtest
