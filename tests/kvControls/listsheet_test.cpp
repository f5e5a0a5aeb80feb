// The lists and combos of the "ListBox, ComboBox" page, built as the page lays them out, in the
// six looks: closed, then with the owner-drawn combo box's, the extended combo box's and the
// colour box's list open (build/sheets/listscombos-<look>.png, four panels side by side).
#include <memory>

#include "controls/support.h"
#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvControls.h"  // starts the unit, which registers the combo hooks
#include "kv/kvControls/kvListBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "support/sheets.h"

using namespace kalvora;
using namespace kvtest;

namespace {
// Loads one image strip from the assets directory into an image list owned by Owner; the cell size
// is set before the strip is added, so the list takes the strip as Size-by-Size images.
TImageList* LoadImages(TComponent* Owner, const char* File, int Size) {
  auto* images = New<TImageList>(Owner);
  TBitmap strip;
  strip.LoadFromFile(String(KV_ASSETS_DIR) + "/" + File);
  images->SetSize(Size, Size);
  images->SetColorDepth(cd32Bit);
  images->Add(&strip, nullptr);
  return images;
}

// Creates a control owned by Form, parents it to Form so it is shown there, then places it at the
// given bounds.
template <class C>
C* Put(TForm* Form, int X, int Y, int W, int H) {
  C* c = New<C>(Form);
  c->SetParent(Form);
  c->SetBounds(X, Y, W, H);
  return c;
}
}  // namespace

TEST(ListComboSheet, ThePageInTheSixLooks) {
  // kX and kY place the form on screen, and GrabScreen reuses them so each panel copies exactly
  // the form's kW by kH area.
  constexpr int kW = 591, kH = 431, kX = 40, kY = 40;
  TForm* form = SheetForm(kX, kY, kW, kH);
  TImageList* list2 = LoadImages(form, "imagelist2_16.png", 16);
  TImageList* list3 = LoadImages(form, "imagelist3_32.png", 32);

  auto* label1 = Put<TkvLabel>(form, 11, 8, 245, 54);
  label1->SetWordWrap(true);
  label1->SetCaption("TkvListBox, TkvComboBox, TkvCheckListBox, TkvComboBoxEx inherited from standard controls, but have additional features!");
  auto* label2 = Put<TkvLabel>(form, 262, 9, 300, 54);
  label2->SetWordWrap(true);
  label2->SetCaption("You can  use OnGetDrawItemParams event to adjust item font and image for each  item! ");
  auto* combo1 = Put<TkvComboBox>(form, 14, 64, 161, 27);
  combo1->SetStyle(csOwnerDrawFixed);
  combo1->SetItemHeight(21);
  combo1->SetImages(list2);
  auto* ex = Put<TkvComboBoxEx>(form, 192, 64, 161, 22);
  ex->SetStyle(csExDropDownList);
  ex->SetImages(list2);
  // Indent levels for the five items of the extended combo box: items 2 and 3 sit one level in,
  // items 4 and 5 two levels in.
  const int indents[] = {0, 1, 1, 2, 2};
  // The last argument takes the item's indent from the table above.
  for (int i = 0; i < 5; ++i) ex->ItemsEx()->AddItem("Item" + IntToStr(i + 1), i, -1, -1, indents[i]);
  ex->SetItemIndex(0);
  auto* focusRect = Put<TkvCheckBox>(form, 379, 64, 120, 17);
  focusRect->SetCaption("ShowFocusRect");
  focusRect->SetChecked(true);
  auto* list1 = Put<TkvListBox>(form, 14, 97, 161, 128);
  list1->SetItemHeight(21);
  list1->SetImages(list2);
  auto* checks = Put<TkvCheckListBox>(form, 192, 97, 161, 128);
  checks->SetItemHeight(21);
  // The same ten captions fill the owner-drawn combo box, the image list box and the check list
  // box.
  for (int i = 1; i <= 10; ++i) {
    const String item = "Item" + IntToStr(i);
    combo1->Items()->Add(item);
    list1->Items()->Add(item);
    checks->Items()->Add(item);
  }
  combo1->SetItemIndex(0);
  list1->SetItemIndex(0);
  // Indexes 1, 2 and 3 then show the checked, grayed and disabled item states in turn.
  checks->SetAllowGrayed(true);
  checks->SetState(1, cbChecked);
  checks->SetState(2, cbGrayed);
  checks->SetItemEnabled(3, false);
  auto* titles = Put<TkvListBox>(form, 368, 97, 193, 184);
  // Text before the "@" is the item's title; the 60-pixel rows with word break leave the long
  // first item room to wrap.
  titles->SetTitleDivider("@");
  titles->SetWordBreak(true);
  titles->SetShowLines(true);
  titles->SetItemHeight(60);
  titles->SetImages(list3);
  titles->Items()->Add("Title1@Item1 - Use TitleDivider property to select title from item text");
  for (int i = 2; i <= 10; ++i) titles->Items()->Add("Title" + IntToStr(i) + "@Item" + IntToStr(i));
  titles->SetItemIndex(1);
  auto* colorBox = Put<TkvColorBox>(form, 14, 248, 161, 22);
  colorBox->SetSelected(clRed);
  auto* colors = Put<TkvColorListBox>(form, 192, 287, 161, 114);
  colors->SetSelected(clNavy);
  auto* selection = Put<TkvComboBox>(form, 14, 323, 94, 23);
  selection->SetStyle(csOwnerDrawFixed);
  selection->SetItemHeight(17);
  selection->Items()->Add("kvstStyled");
  selection->Items()->Add("kvstColor");
  selection->SetItemIndex(0);
  // Focus goes to list1 and messages are pumped, so the form is painted with a focused list before
  // the first capture.
  form->Show();
  list1->SetFocus();
  Application->ProcessMessages();

  // Each look gets its own bitmap four panels wide. panel(Index) pumps messages so the last change
  // is painted, then copies the form's screen area into slot Index.
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    TBitmap sheet(4 * kW, kH);
    auto panel = [&](int Index) {
      Application->ProcessMessages();
      GrabScreen(sheet, Index, kX, kY, kW, kH);
    };
    panel(0);
    // Each dropper takes focus before it opens, and each list closes before the next one opens, so
    // every panel shows at most one open list.
    combo1->SetFocus();
    combo1->SetDroppedDown(true);
    panel(1);
    combo1->SetDroppedDown(false);
    ex->SetFocus();
    ex->SetDroppedDown(true);
    panel(2);
    ex->SetDroppedDown(false);
    colorBox->SetFocus();
    colorBox->SetDroppedDown(true);
    panel(3);
    colorBox->SetDroppedDown(false);
    // Focus returns to list1, so the next look starts from the same state as panel 0.
    list1->SetFocus();
    sheet.SaveToFile(String(KV_SHEETS_DIR) + "/listscombos-" + look.Key + ".png");
  }
  // Puts the system style back, so tests that run later do not inherit the last look.
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
  Free(form);
  Application->ProcessMessages();
}
