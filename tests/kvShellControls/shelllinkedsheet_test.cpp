// The folder combo box, the folder tree and the file list linked, on a fixed temporary tree, in
// the six looks: build/sheets/shell-linked-<look>.png. Left: the three showing one folder two
// levels below the root (links marked with the link badge); right: the combo box's list
// dropped down over them.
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

// Each look gives a sheet two panels wide: left the linked controls, right the same with the combo
// box dropped down.
TEST(ShellLinkedSheet, TheThreeLinkedControlsInTheSixLooks) {
  // kX and kY place the borderless form on the screen; grab copies exactly that rectangle.
  constexpr int kW = 440, kH = 280, kX = 40, kY = 40;
  TShellTree tree;
  const fs::path dir = tree.Home / "Projects";
  for (const char* d : {"Alpha/Designs/Icons", "Alpha/Designs/Sketches", "Alpha/Notes", "Beta", "Gamma"})
    fs::create_directories(dir / d);
  for (const char* f : {"icon16.png", "icon32.png", "readme.txt", "logo.svg"})
    tree.Write(dir / "Alpha/Designs" / f, std::string(1200, 'x'));
  // Links carry the link badge in all three.
  fs::create_directory_symlink(dir / "Beta", dir / "Shortcut");
  fs::create_symlink(dir / "Alpha/Designs/logo.svg", dir / "Alpha/Designs/logo-link.svg");
  // Every entry gets the same fixed time, and AT_SYMLINK_NOFOLLOW sets the links' own times, so
  // date columns look the same on every run.
  time_t t = 1700000000;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, e.path().c_str(), ts, AT_SYMLINK_NOFOLLOW);
  }
  Headless::SetScreenSize(1024, 768);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(kX, kY, kW, kH);
  form->Font()->SetName("Tahoma");
  form->Font()->SetSize(8);
  auto* combo = New<TkvShellComboBox>(form);
  combo->SetParent(form);
  combo->SetBounds(8, 8, kW - 16, 24);
  auto* folders = New<TkvShellTreeView>(form);
  folders->SetParent(form);
  folders->SetBounds(8, 40, 170, kH - 48);
  auto* files = New<TkvShellListView>(form);
  files->SetParent(form);
  files->SetBounds(186, 40, kW - 194, kH - 48);
  form->Show();
  // The root is set before the links and the path. Setting the path on the combo box carries it to
  // the tree and the list, as the assertions check.
  combo->SetRoot(dir.string());
  combo->SetShellTreeView(folders);
  combo->SetShellListView(files);
  folders->SetShellListView(files);
  combo->SetPath((dir / "Alpha" / "Designs").string());
  files->SetItemIndex(1);
  combo->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(folders->Path(), (dir / "Alpha" / "Designs").string());
  ASSERT_EQ(files->Path(), folders->Path());
  ASSERT_EQ(combo->ItemsEx()->Count(), 6);

  auto grab = [&](TBitmap& Sheet, int Index) {
    TSurface screen;
    ASSERT_TRUE(Headless::CaptureScreen(&screen));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Sheet.ScanLine(y)[Index * kW + x] = screen.Row(kY + y)[kX + x] | 0xFF000000u;
  };
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    TBitmap sheet(2 * kW, kH);
    grab(sheet, 0);
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    grab(sheet, 1);
    // The list is closed again so that the next look starts with the closed layout.
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/shell-linked-" + look.Key + ".png");
  }
  // The style is put back to the system default after the last look.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Free(form);
  Application->ProcessMessages();
}
