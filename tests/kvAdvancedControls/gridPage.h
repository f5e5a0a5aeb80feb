#pragma once
// The cell controls of the "GridView, GridViewCombo, Gallery" page (the grid and the grid view
// combo) and of the "ListBox, HorzListBox, ComboBox" page (the horizontal list), as the tests and
// sheets use them, on the main window's pictures.
#include <functional>

#include "advancedPage.h"
#include "kv/kvAdvancedControls/kvGridView.h"
#include "kv/kvAdvancedControls/kvHorzListBox.h"
#include "platform/themes/looks.h"

namespace kalvora::kvtest {

// Items of the page's grid: header, Item1..3, header, Item4..7, header, Item8..10.
enum TPageCell { gHeader1, gItem1, gItem2, gItem3, gHeader2, gItem4, gItem5, gItem6, gItem7, gHeader3, gItem8,
                 gItem9, gItem10, gCount };

// Fills a grid's items: captions in order, a header where the caption starts with '#' (the
// rest is its caption), images numbered from 0 over the cells.
inline void FillCells(TkvGridViewItems* Items, std::initializer_list<const char*> Captions) {
  Items->Clear();
  int image = 0;
  for (const char* c : Captions) {
    TkvGridViewItem* item = Items->Add();
    if (c[0] == '#') {
      item->SetHeader(true);
      item->SetCaption(c + 1);
    } else {
      item->SetCaption(c);
      item->SetImageIndex(image++);
    }
  }
}

// The page's grid: 235 x 225, single border, wallpaper 1, cells 60 x 60 under headers of 20,
// glyph on top, Item1 selected.
inline void MakePageGrid(TkvGridView* Grid, const TPagePictures& Pictures) {
  Grid->SetBounds(6, 88, 235, 225);
  Grid->SetWallpapers(Pictures.Wallpapers);
  Grid->SetWallpaperIndex(1);
  Grid->SetImages(Pictures.ImageList3);
  Grid->SetItemWidth(60);
  Grid->SetItemHeight(60);
  Grid->SetHeaderHeight(20);
  Grid->SetItemLayout(blGlyphTop);
  FillCells(Grid->Items(), {"#TkvGridView", "Item1", "Item2", "Item3", "#Header #2", "Item4", "Item5", "Item6",
                            "Item7", "#Header #3", "Item8", "Item9", "Item10"});
  Grid->SetItemIndex(gItem1);
}

// The page's grid view combo: 161 x 41, kvcbCombo, Item1 selected; its grid 220 x 180 with cells
// of 60 under headers of 20 on wallpaper 1.
inline void MakePageGridCombo(TkvGridViewComboBox* Combo, const TPagePictures& Pictures) {
  Combo->SetBounds(256, 192, 161, 41);
  Combo->SetImages(Pictures.ImageList3);
  FillCells(Combo->Items(), {"#Header #1", "Item1", "Item2", "Item3", "#Header #2", "Item4", "Item5", "Item6", "Item7"});
  Combo->SetItemIndex(1);
  Combo->SetGridViewWidth(220);
  Combo->SetGridViewHeight(180);
  Combo->SetGridViewItemWidth(60);
  Combo->SetGridViewItemHeight(60);
  Combo->SetGridViewHeaderHeight(20);
  Combo->SetGridViewWallpapers(Pictures.Wallpapers);
  Combo->SetGridViewWallpaperIndex(1);
}

// The page's horizontal list: 295 x 100, single border, wallpaper 0, seven cells of 80 with the
// glyph on top ("TkvHorzListBox", "Item2" .. "Item7", images 0 to 6 of the 48-pixel list).
inline void MakePageHorzList(TkvHorzListBox* List, const TPagePictures& Pictures, TCustomImageList* ImageList1) {
  List->SetBounds(280, 254, 295, 100);
  List->SetWallpapers(Pictures.Wallpapers);
  List->SetWallpaperIndex(0);
  List->SetImages(ImageList1);
  List->SetItemLayout(blGlyphTop);
  List->SetItemWidth(80);
  List->Items()->Clear();
  for (int i = 1; i <= 7; ++i) {
    TkvHorzItem* item = List->Items()->Add();
    item->SetCaption(i == 1 ? String("TkvHorzListBox") : "Item" + IntToStr(i));
    item->SetImageIndex(i - 1);
  }
}

// The six looks in turn: Show runs once the look is applied, the form's top-left W x H is taken
// from the screen into a sheet of three by two, and Done runs after each; the sheet goes to
// build/sheets/Name.png.
inline void SaveSixLooksSheet(TForm* Form, int W, int H, const String& Name, const std::function<void()>& Show,
                              const std::function<void()>& Done = {}) {
  TBitmap sheet(3 * W, 2 * H);
  for (size_t l = 0; l < Looks().size(); ++l) {
    ApplyLook(Looks()[l]);
    Application->ProcessMessages();
    Show();
    Application->ProcessMessages();
    TSurface screen;
    ASSERT_TRUE(Headless::CaptureScreen(&screen));
    const TPoint origin = Form->ClientToScreen(TPoint(0, 0));
    const int col = static_cast<int>(l % 3), row = static_cast<int>(l / 3);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) sheet.ScanLine(row * H + y)[col * W + x] = screen.Row(origin.Y + y)[origin.X + x] | 0xFF000000u;
    if (Done) Done();
  }
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/" + Name + ".png");
}

}  // namespace kalvora::kvtest
