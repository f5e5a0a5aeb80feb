// The advanced pages as a user meets them in the main window: every option changes exactly what
// its handler names and back, the pages' stored samples, and the pages in every look, drawn to
// build/sheets/page<N>-<look>.png.
#include "app/AdvancedUnit1.h"
#include "app/AdvancedUnit2.h"
#include "app/AdvancedUnit3.h"
#include "app/mainwindow_support.h"
#include "platform/themes/looks.h"

using namespace kalvora;
using namespace kvtest;

namespace {

using AdvancedPagesTest = PageOptionsTest;

// "ListBox, HorzListBox, ComboBox": the stored samples and every option.
TEST_F(AdvancedPagesTest, ListBoxPageOptions) {
  auto* page = Show<TAdvancedFrame1>(8);
  ASSERT_NE(page, nullptr);
  TkvAdvancedListBox* list = page->kvAdvancedListBox1;
  TkvHorzListBox* horz = page->kvHorzListBox1;
  TkvAdvancedComboBox* combo = page->kvAdvancedComboBox1;

  // The samples as stored.
  ASSERT_EQ(list->Items()->Count(), 12);
  EXPECT_TRUE(list->Items()->Items(0)->Header());
  EXPECT_EQ(list->Items()->Items(0)->Caption(), "Header #1");
  EXPECT_EQ(list->Items()->Items(1)->Caption(), "TkvAdvancedListBox with a lot of advanced features");
  EXPECT_EQ(list->Items()->Items(1)->ProgressBar()->Value(), 30);
  EXPECT_EQ(list->Items()->Items(2)->Button()->Caption(), "Text");
  EXPECT_EQ(list->Items()->Items(2)->Button()->Width(), 70);
  EXPECT_FALSE(list->Items()->Items(3)->Enabled());
  EXPECT_EQ(list->Items()->Items(6)->Button()->StyleKind(), kvlbsTransparent);
  EXPECT_EQ(list->Items()->Items(6)->Button()->ImagePressedIndex(), 14);
  EXPECT_EQ(list->Items()->Items(11)->Detail(), "Detail9");
  EXPECT_EQ(list->Images(), MainForm->ImageList3);
  EXPECT_EQ(list->ButtonImages(), MainForm->ImageList2);
  EXPECT_TRUE(list->SelectionGlow()->Enabled());
  ASSERT_EQ(combo->Items()->Count(), 9);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->DropDownCount(), 3);
  EXPECT_FALSE(combo->ShowItemDetail());
  ASSERT_EQ(horz->Items()->Count(), 7);
  EXPECT_EQ(horz->Items()->Items(0)->Caption(), "TkvHorzListBox");
  EXPECT_EQ(horz->Images(), MainForm->ImageList1);
  EXPECT_EQ(horz->ItemIndex(), -1);

  const TComboCase combos[] = {
      {page->kvComboBox1, [page] { page->kvComboBox1Click(page->kvComboBox1); },
       {[list] { return int(list->SelectionStyle()); }, [horz] { return int(horz->SelectionStyle()); },
        [combo] { return int(combo->SelectionStyle()); }, [combo] { return int(combo->ListBoxSelectionStyle()); }}},
      {page->kvComboBox2, [page] { page->kvComboBox2Click(page->kvComboBox2); },
       {[list] { return int(list->HeaderStyle()); }, [combo] { return int(combo->ListBoxHeaderStyle()); }}},
      {page->kvComboBox3, [page] { page->kvComboBox3Click(page->kvComboBox3); },
       {[list] { return int(list->BackgroundStyle()); }, [horz] { return int(horz->BackgroundStyle()); }}},
      {page->kvComboBox4, [page] { page->kvComboBox4Click(page->kvComboBox4); },
       {[combo] { return int(combo->Style()); }}},
  };
  for (const TComboCase& c : combos) ExpectComboDrives(c);

  const TCheckCase checks[] = {
      {page->kvCheckBox1, {[list] { return list->ShowCheckBoxes(); }}},
      {page->kvCheckBox2, {[list] { return list->ShowFocusRect(); }, [horz] { return horz->ShowFocusRect(); }}},
      {page->kvCheckBox3, {[list] { return list->AlternateRow(); }}},
      {page->kvCheckBox4,
       {[list] { return list->BorderStyle() == kvbsSingle; }, [horz] { return horz->BorderStyle() == kvbsSingle; }}},
      {page->kvCheckBox5, {[list] { return list->ShowLines(); }}},
      {page->kvCheckBox6, {[combo] { return combo->Animation(); }}},
      {page->kvCheckBox7,
       {[list] { return list->Wallpapers() == MainForm->kvImageCollection1; },
        [horz] { return horz->Wallpapers() == MainForm->kvImageCollection1; },
        [combo] { return combo->ListBoxWallpapers() == MainForm->kvImageCollection1; }}},
  };
  for (const TCheckCase& c : checks) ExpectCheckDrives(c);

  // "Show border" off leaves both lists without a border; on again returns both to a single one.
  Click(page->kvCheckBox4, 8, 12);
  EXPECT_EQ(list->BorderStyle(), kvbsNone);
  EXPECT_EQ(horz->BorderStyle(), kvbsNone);
  Click(page->kvCheckBox4, 8, 12);
  EXPECT_EQ(list->BorderStyle(), kvbsSingle);
  EXPECT_EQ(horz->BorderStyle(), kvbsSingle);

  // Without the wallpaper nothing is drawn from the collection; with it back each control shows
  // the picture it had.
  Click(page->kvCheckBox7, 8, 12);
  EXPECT_FALSE(list->Wallpapers() || horz->Wallpapers() || combo->ListBoxWallpapers());
  Click(page->kvCheckBox7, 8, 12);
  EXPECT_EQ(list->WallpaperIndex(), 1);
  EXPECT_EQ(horz->WallpaperIndex(), 0);
  EXPECT_EQ(combo->ListBoxWallpaperIndex(), 1);
}

// "GridView, GridViewCombo, Gallery": the stored samples and every option.
TEST_F(AdvancedPagesTest, GridViewPageOptions) {
  auto* page = Show<TAdvancedFrame2>(9);
  ASSERT_NE(page, nullptr);
  TkvGridView* grid = page->kvGridView1;
  TkvGallery* gallery = page->kvGallery1;
  TkvGridViewComboBox* combo = page->kvGridViewComboBox1;

  ASSERT_EQ(grid->Items()->Count(), 13);
  EXPECT_EQ(grid->Items()->Items(0)->Caption(), "TkvGridView");
  EXPECT_TRUE(grid->Items()->Items(4)->Header());
  EXPECT_EQ(grid->Items()->Items(12)->Caption(), "Item10");
  EXPECT_EQ(grid->Items()->Items(12)->ImageIndex(), 9);
  EXPECT_EQ(grid->ItemIndex(), 1);
  EXPECT_EQ(grid->ItemWidth(), 60);
  ASSERT_EQ(gallery->Items()->Count(), 9);
  EXPECT_EQ(gallery->ItemIndex(), 0);
  EXPECT_EQ(gallery->ItemMargin(), 5);
  EXPECT_TRUE(gallery->SelectionGlow()->Enabled());
  ASSERT_EQ(combo->Items()->Count(), 9);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->GridViewWidth(), 220);
  EXPECT_EQ(combo->GridViewHeight(), 180);

  const TComboCase combos[] = {
      {page->kvComboBox1, [page] { page->kvComboBox1Click(page->kvComboBox1); },
       {[grid] { return int(grid->SelectionStyle()); }, [gallery] { return int(gallery->SelectionStyle()); },
        [combo] { return int(combo->GridViewSelectionStyle()); }, [combo] { return int(combo->SelectionStyle()); }}},
      {page->kvComboBox2, [page] { page->kvComboBox2Click(page->kvComboBox2); },
       {[grid] { return int(grid->HeaderStyle()); }, [combo] { return int(combo->GridViewHeaderStyle()); }}},
      {page->kvComboBox3, [page] { page->kvComboBox3Click(page->kvComboBox3); },
       {[combo] { return int(combo->Style()); }}},
      {page->kvComboBox4, [page] { page->kvComboBox4Click(page->kvComboBox4); },
       {[grid] { return int(grid->BackgroundStyle()); }, [gallery] { return int(gallery->BackgroundStyle()); }}},
  };
  for (const TComboCase& c : combos) ExpectComboDrives(c);

  const TCheckCase checks[] = {
      {page->kvCheckBox1,
       {[grid] { return grid->ShowFocusRect(); }, [combo] { return combo->ShowFocusRect(); },
        [gallery] { return gallery->ShowFocusRect(); }}},
      {page->kvCheckBox2,
       {[grid] { return grid->Wallpapers() == MainForm->kvImageCollection1; },
        [gallery] { return gallery->Wallpapers() == MainForm->kvImageCollection1; },
        [combo] { return combo->GridViewWallpapers() == MainForm->kvImageCollection1; }}},
      {page->kvCheckBox3,
       {[grid] { return grid->BorderStyle() == kvbsSingle; },
        [gallery] { return gallery->BorderStyle() == kvbsSingle; }}},
      {page->kvCheckBox4, {[combo] { return combo->Animation(); }}},
  };
  for (const TCheckCase& c : checks) ExpectCheckDrives(c);

  // Without the wallpaper nothing comes from the collection; with it back each control shows the
  // picture it had.
  Click(page->kvCheckBox2, 8, 12);
  EXPECT_FALSE(grid->Wallpapers() || gallery->Wallpapers() || combo->GridViewWallpapers());
  Click(page->kvCheckBox2, 8, 12);
  EXPECT_EQ(grid->WallpaperIndex(), 1);
  EXPECT_EQ(gallery->WallpaperIndex(), 1);
  EXPECT_EQ(combo->GridViewWallpaperIndex(), 1);
}

// "ButtonsBar": the stored sections, every option, and the picked item shown again after each
// change while "Show selected item" is checked, and never while it is not.
TEST_F(AdvancedPagesTest, ButtonsBarPageOptions) {
  auto* page = Show<TAdvancedFrame3>(10);
  ASSERT_NE(page, nullptr);
  TkvButtonsBar* bar = page->kvButtonsBar1;
  ASSERT_EQ(bar->Sections()->Count(), 3);
  EXPECT_EQ(bar->Sections()->Items(0)->Caption(), "Section #1");
  EXPECT_EQ(bar->Sections()->Items(0)->Items()->Count(), 7);
  EXPECT_EQ(bar->Sections()->Items(1)->Items()->Count(), 5);
  EXPECT_EQ(bar->Sections()->Items(1)->Items()->Items(0)->ImageIndex(), 7);
  EXPECT_EQ(bar->Sections()->Items(1)->Items()->Items(0)->Layout(), blGlyphLeft);
  EXPECT_EQ(bar->Sections()->Items(2)->Items()->Items(2)->ImageIndex(), 14);
  EXPECT_EQ(bar->Align(), alNone);
  EXPECT_EQ(bar->BoundsRect(), Bounds(24, 24, 169, 353));
  EXPECT_FALSE(bar->ItemGlowEffect()->Enabled());
  EXPECT_EQ(bar->ItemGlowEffect()->States(), (TkvsCtrlStates{kvsHot, kvsPressed}));
  EXPECT_TRUE(bar->ShowSelectedItem());
  EXPECT_TRUE(bar->SelectFirstItem());

  // The items shown down: none or the one picked.
  auto down = [bar] {
    std::vector<int> d;
    for (TkvSectionItem* item : bar->SectionItems())
      if (item->Down()) d.push_back(item->ItemIndex());
    return d;
  };
  // The page opens with the first section open and its first item picked, as opening a section
  // with "Show selected item" does.
  EXPECT_EQ(bar->SectionIndex(), 0);
  EXPECT_EQ(bar->GetItemIndex(), 0);
  EXPECT_EQ(down(), std::vector<int>{0});

  // The user picks the third item of the first section.
  ASSERT_GE(bar->SectionItems().size(), 3u);
  TkvSectionItem* third = bar->SectionItems()[2];
  Click(third, third->Width() / 2, third->Height() / 2);
  Application->ProcessMessages();
  ASSERT_EQ(bar->GetItemIndex(), 2);
  EXPECT_EQ(down(), std::vector<int>{2});

  const TComboCase combos[] = {
      {page->kvComboBox1, [page] { page->kvComboBox1Click(page->kvComboBox1); },
       {[bar] { return int(bar->ButtonStyle()); }}},
      {page->kvComboBox2, [page] { page->kvComboBox2Click(page->kvComboBox2); },
       {[bar] { return int(bar->ItemStyle()); }}},
      {page->kvComboBox3, [page] { page->kvComboBox3Click(page->kvComboBox3); },
       {[bar] { return int(bar->ItemPanelStyle()); }}},
  };
  for (const TComboCase& c : combos) {
    ExpectComboDrives(c);
    EXPECT_EQ(bar->SectionIndex(), 0);
    EXPECT_EQ(down(), std::vector<int>{2}) << c.Combo->Name() << ": the pick is shown in the new look";
  }
  ExpectCheckDrives({page->kvCheckBox1, {[bar] { return bar->ItemGlowEffect()->Enabled(); }}});
  EXPECT_EQ(down(), std::vector<int>{2});

  // "Show selected item" off: no item stays down, and a change of item style selects none.
  Click(page->kvCheckBox2, 8, 12);
  EXPECT_FALSE(bar->ShowSelectedItem());
  EXPECT_FALSE(bar->SelectFirstItem());
  EXPECT_EQ(down(), std::vector<int>{});
  for (int style : {1, 2, 0}) {
    page->kvComboBox2->SetItemIndex(style);
    page->kvComboBox2Click(page->kvComboBox2);
    Application->ProcessMessages();
    EXPECT_EQ(int(bar->ItemStyle()), style);
    EXPECT_EQ(down(), std::vector<int>{}) << style;
  }
  Click(page->kvCheckBox1, 8, 12);
  EXPECT_TRUE(bar->ItemGlowEffect()->Enabled());
  EXPECT_EQ(down(), std::vector<int>{}) << "the glow option re-selects only with the pick shown";
  Click(page->kvCheckBox1, 8, 12);

  // On again: both fields come back and the pick is shown again.
  Click(page->kvCheckBox2, 8, 12);
  EXPECT_TRUE(bar->ShowSelectedItem());
  EXPECT_TRUE(bar->SelectFirstItem());
  EXPECT_EQ(down(), std::vector<int>{bar->GetItemIndex()});
  EXPECT_GE(bar->GetItemIndex(), 0);
}

// The advanced pages in the five styles and the classic look.
TEST_F(AdvancedPagesTest, SheetsInEveryLook) {
  for (int entry : {8, 9, 10}) {
    Pick(entry);
    ASSERT_NE(MainForm->CurrentFrame, nullptr) << entry;
    SaveSheets("page" + IntToStr(entry));
  }
}

}  // namespace
