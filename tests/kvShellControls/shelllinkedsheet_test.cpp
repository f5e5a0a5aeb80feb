// The folder combo box, the folder tree and the file list linked, on a fixed temporary tree, in
// the six looks: build/sheets/shell-linked-<look>.png. Left: the three showing one folder two
// levels below the root (links marked with the link badge); right: the combo box's list
// dropped down over them.
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "shellviews.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

TEST(ShellLinkedSheet, TheThreeLinkedControlsInTheSixLooks) {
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
  StampTimes(dir, 1700000000, 0, true);
  TForm* form = SheetForm(kX, kY, kW, kH);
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

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    TBitmap sheet(2 * kW, kH);
    GrabScreen(sheet, 0, kX, kY, kW, kH);
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    GrabScreen(sheet, 1, kX, kY, kW, kH);
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/shell-linked-" + look.Key + ".png");
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Free(form);
  Application->ProcessMessages();
}
