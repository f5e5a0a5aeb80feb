// The shell list view on a fixed temporary tree in its four view styles (large icons, small
// icons, list, report with a sorted column), side by side, in the six looks:
// build/sheets/shelllist-<look>.png.
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "shellviews.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

TEST(ShellListSheet, TheFourViewStylesInTheSixLooks) {
  // Each capture is one kW by kH cell; the sheet holds four cells side by side, one per view
  // style, and kX, kY place the form where GrabScreen reads the screen.
  constexpr int kW = 330, kH = 220, kX = 40, kY = 40;
  TShellTree tree;
  const fs::path dir = tree.Home / "Sample";
  for (const char* d : {"Documents", "Music", "Pictures"}) fs::create_directories(dir / d);
  const struct {
    const char* Name;
    size_t Size;
  } files[] = {{"notes.txt", 940}, {"report.html", 12800}, {"photo.png", 2400000}, {"README", 120},
               {"song.mp3", 5300000}, {"archive.tar.gz", 880000}, {"main.c", 3100}};
  for (const auto& f : files) tree.Write(dir / f.Name, std::string(f.Size, 'x'));
  StampTimes(dir, 1700000000, 86400 + 3600, false);
  TForm* form = SheetForm(kX, kY, kW, kH);
  auto* view = New<TkvShellListView>(form);
  view->SetParent(form);
  view->SetBounds(8, 8, kW - 16, kH - 16);
  form->Show();
  view->SetRoot(dir.string());
  // Selecting and focusing an item makes the captures show the selection drawing in each look.
  view->SetItemIndex(4);
  view->SetFocus();
  Application->ProcessMessages();
  // Three folders plus seven files give the ten items.
  ASSERT_EQ(view->FolderCount(), 10);

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    TBitmap sheet(4 * kW, kH);
    int index = 0;
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
      view->SetViewStyle(style);
      // Row select and grid lines are on only for the report capture.
      view->SetRowSelect(style == vsReport);
      view->SetGridLines(style == vsReport);
      Application->ProcessMessages();
      // Copies the form's screen area into cell index of the sheet, from 0 for large icons to 3
      // for report.
      GrabScreen(sheet, index, kX, kY, kW, kH);
      ++index;
    }
    // Each look's pass then starts from large icons, as the first one did.
    view->SetViewStyle(vsIcon);
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/shelllist-" + look.Key + ".png");
  }
  // Puts back the system style so the last look does not outlast the test.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Free(form);
  Application->ProcessMessages();
}
