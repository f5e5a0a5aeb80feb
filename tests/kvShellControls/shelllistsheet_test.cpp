// The shell list view on a fixed temporary tree in its four view styles (large icons, small
// icons, list, report with a sorted column), side by side, in the six looks:
// build/sheets/shelllist-<look>.png.
#include <fcntl.h>
#include <sys/stat.h>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

TEST(ShellListSheet, TheFourViewStylesInTheSixLooks) {
  constexpr int kW = 330, kH = 220, kX = 40, kY = 40;
  TShellTree tree;
  const fs::path dir = tree.Home / "Sample";
  for (const char* d : {"Documents", "Music", "Pictures"}) fs::create_directories(dir / d);
  const struct {
    const char* Name;
    size_t Size;
  } files[] = {{"notes.txt", 940}, {"report.html", 12800}, {"photo.png", 2400000}, {"README", 120},
               {"song.mp3", 5300000}, {"archive.tar.gz", 880000}, {"main.c", 3100}};
  time_t t = 1700000000;
  for (const auto& f : files) tree.Write(dir / f.Name, std::string(f.Size, 'x'));
  for (const auto& e : fs::directory_iterator(dir)) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, e.path().c_str(), ts, AT_SYMLINK_NOFOLLOW);
    t += 86400 + 3600;
  }
  Headless::SetScreenSize(1024, 768);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(kX, kY, kW, kH);
  form->Font()->SetName("Tahoma");
  form->Font()->SetSize(8);
  auto* view = New<TkvShellListView>(form);
  view->SetParent(form);
  view->SetBounds(8, 8, kW - 16, kH - 16);
  form->Show();
  view->SetRoot(dir.string());
  view->SetItemIndex(4);
  view->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(view->FolderCount(), 10);

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    TBitmap sheet(4 * kW, kH);
    int index = 0;
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
      view->SetViewStyle(style);
      view->SetRowSelect(style == vsReport);
      view->SetGridLines(style == vsReport);
      Application->ProcessMessages();
      TSurface screen;
      ASSERT_TRUE(Headless::CaptureScreen(&screen));
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) sheet.ScanLine(y)[index * kW + x] = screen.Row(kY + y)[kX + x] | 0xFF000000u;
      ++index;
    }
    view->SetViewStyle(vsIcon);
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/shelllist-" + look.Key + ".png");
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Free(form);
  Application->ProcessMessages();
}
