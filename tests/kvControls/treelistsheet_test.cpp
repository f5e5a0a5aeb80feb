// The "TreeView, ListView" page's tree and list view, built as the page lays them out, with the
// list view in each of its four view styles (build/sheets/treelist-<look>.png, four panels side
// by side: icons, small icons, list, report with grid lines, alternate rows and row select), and
// the "Edit, Memo" page's memos without and with the tiled wallpaper, a transparent one over a
// wallpapered panel and a disabled one (build/sheets/memos-<look>.png), in the six looks.
#include <memory>

#include "controls/support.h"
#include "kv/kvControls/kvControls.h"  // starts the unit, which registers the list view hook
#include "kv/kvControls/kvMemo.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvTreeViews.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "support/assets.h"
#include "support/sheets.h"

using namespace kalvora;
using namespace kvtest;

namespace {
template <class C>
C* Put(TWinControl* Parent, TComponent* Owner, int X, int Y, int W, int H) {
  C* c = New<C>(Owner);
  c->SetParent(Parent);
  c->SetBounds(X, Y, W, H);
  return c;
}

// Lets the form settle and copies the screen's (X, Y, W, H) into panel Index of Sheet.
void Panel(TBitmap& Sheet, int Index, int X, int Y, int W, int H) {
  Application->ProcessMessages();
  GrabScreen(Sheet, Index, X, Y, W, H);
}

void RestoreNativeLook() {
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}
}  // namespace

TEST(TreeListSheet, ThePageInEveryViewStyleInTheSixLooks) {
  constexpr int kW = 597, kH = 300, kX = 40, kY = 40;
  TForm* form = SheetForm(kX, kY, kW, kH);
  auto* list1 = New<TImageList>(form);
  LoadGeneratedStrip(list1, "imagelist1_48.png", 48);
  auto* list2 = New<TImageList>(form);
  LoadGeneratedStrip(list2, "imagelist2_16.png", 16);

  auto* tree = Put<TkvTreeView>(form, form, 17, 108, 171, 173);
  tree->SetHideSelection(false);
  tree->SetImages(list2);
  TTreeNode* root = tree->Items()->Add(nullptr, "Node1");
  for (int i = 1; i <= 3; ++i) {
    TTreeNode* child = tree->Items()->AddChild(root, "Node1." + IntToStr(i));
    child->SetImageIndex(i);
    if (i == 2)
      for (int k = 1; k <= 2; ++k) tree->Items()->AddChild(child, "Node1.2." + IntToStr(k))->SetImageIndex(4 + k);
  }
  TTreeNode* node2 = tree->Items()->Add(nullptr, "Node2");
  tree->Items()->AddChild(node2, "Node2.1");
  tree->Items()->Add(nullptr, "Node3");
  root->SetImageIndex(0);
  root->Expand(false);
  root->Item(1)->Expand(false);
  root->Item(0)->SetSelected(true);
  // Below the tree, the same tree with boxed buttons and the colour selection.
  auto* boxed = Put<TkvTreeView>(form, form, 17, 8, 171, 95);
  boxed->Items()->Assign(tree->Items());
  boxed->SetButtonStyle(kvebsButton);
  boxed->SetSelectionStyle(kvstColor);
  boxed->SetHideSelection(false);
  boxed->FullExpand();
  if (boxed->Items()->Count() > 2) boxed->Items()->Item(2)->SetSelected(true);

  auto* view = Put<TkvListView>(form, form, 194, 108, 359, 173);
  view->SetCheckboxes(true);
  view->SetHideSelection(false);
  view->SetLargeImages(list1);
  view->SetSmallImages(list2);
  const int widths[] = {100, 70, 80};
  for (int i = 0; i < 3; ++i) {
    TListColumn* c = view->Columns()->Add();
    c->SetCaption("Column" + IntToStr(i + 1));
    c->SetWidth(widths[i]);
  }
  for (int i = 0; i < 6; ++i) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(i == 5 ? "Item with a long caption" : "Item" + IntToStr(i + 1));
    item->SetImageIndex(i);
    item->SubItems()->Add("Sub" + IntToStr(i + 1));
    item->SubItems()->Add(IntToStr((i + 1) * 125) + " KB");
    item->SetSubItemImages(0, (i + 2) % 8);
    item->SetChecked(i % 2 == 0);
  }
  view->Columns()->Items(2)->SetAlignment(taRightJustify);
  view->Items()->Item(1)->SetSelected(true);
  form->Show();
  view->SetFocus();
  Application->ProcessMessages();

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    TBitmap sheet(4 * kW, kH);
    int index = 0;
    for (TViewStyle style : {vsIcon, vsSmallIcon, vsList, vsReport}) {
      view->SetViewStyle(style);
      const bool report = style == vsReport;
      view->SetGridLines(report);
      view->SetAlternateRow(report);
      view->SetRowSelect(report);
      Panel(sheet, index++, kX, kY, kW, kH);
    }
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/treelist-" + look.Key + ".png");
  }
  RestoreNativeLook();
  Free(form);
  Application->ProcessMessages();
}

TEST(TreeListSheet, TheMemosInTheSixLooks) {
  constexpr int kW = 620, kH = 150, kX = 40, kY = 40;
  TForm* form = SheetForm(kX, kY, kW, kH);
  auto* wallpapers = New<TkvImageCollection>(form);
  wallpapers->Images()->Add()->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/wallpaper2.png");

  auto* plain = Put<TkvMemo>(form, form, 10, 20, 140, 113);
  plain->SetScrollBars(ssBoth);
  plain->Lines()->Add("kvMemo1");
  auto* papered = Put<TkvMemo>(form, form, 160, 20, 140, 113);
  papered->SetScrollBars(ssBoth);
  papered->Lines()->Add("kvMemo2 with Wallpaper ");
  papered->Lines()->Add("with Tile draw style.");
  for (int i = 3; i <= 12; ++i) papered->Lines()->Add("Line " + IntToStr(i));
  papered->SetWallpapers(wallpapers);
  papered->SetWallpaperIndex(0);
  SendMessage(papered->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);  // scrolled: the wallpaper stays
  auto* panel = Put<TkvPanel>(form, form, 310, 10, 150, 133);
  panel->SetWallpapers(wallpapers);
  panel->SetWallpaperIndex(0);
  auto* transparent = Put<TkvMemo>(panel, form, 5, 10, 140, 113);
  transparent->SetTransparent(true);
  transparent->Lines()->Add("A transparent memo");
  transparent->Lines()->Add("over a panel");
  auto* disabled = Put<TkvMemo>(form, form, 470, 20, 140, 113);
  for (int i = 1; i <= 10; ++i) disabled->Lines()->Add("Disabled line " + IntToStr(i));
  disabled->SetEnabled(false);
  form->Show();
  SendMessage(disabled->Handle(), WM_VSCROLL, SB_TOP, 0);
  SendMessage(plain->Handle(), WM_VSCROLL, SB_TOP, 0);
  papered->SetFocus();
  Application->ProcessMessages();

  for (const TLook& look : Looks()) {
    ApplyLook(look);
    TBitmap sheet(kW, kH);
    Panel(sheet, 0, kX, kY, kW, kH);
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/memos-" + look.Key + ".png");
  }
  RestoreNativeLook();
  Free(form);
  Application->ProcessMessages();
}
