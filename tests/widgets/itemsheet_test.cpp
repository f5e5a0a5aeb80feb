// Sheets of the item widgets in the six looks, for looking at: build/sheets/lists-<look>.png
// (list boxes, check list boxes, combo boxes).
#include <functional>

#include "platform/controls/stdctrls.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A fixture that builds a fresh form for each look, places controls on it, and saves a picture of
// its client area.
struct ItemSheetTest : WidgetTest {
  TForm* form = nullptr;
  // The look and style go back to the system defaults, so a later test does not inherit the last
  // look this loop set.
  void TearDown() override {
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    WidgetTest::TearDown();
  }
  template <class C>
  C* Add(int x, int y, int w, int h) {
    C* c = New<C>(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    return c;
  }
  // A 220 by 16 label whose top-left corner is at x, y.
  void Caption(int x, int y, const char* text) {
    auto* l = Add<TLabel>(x, y, 220, 16);
    l->SetCaption(text);
  }
  // Builds the sheet in every look and writes build/sheets/<name>-<look>.png: what the screen
  // shows of the form's client area (pop-ups over it included).
  void Sheets(const char* Name, int W, int H, const std::function<void()>& Build, const std::function<void()>& Shown = {}) {
    // Each look gives a file suffix, a classic flag and a style. A null style means the system
    // style.
    for (const TLook& look : kLooks) {
      SCOPED_TRACE(look.File);
      TStyleManager::SetClassicLook(look.Classic);
      TStyleManager::SetStyle(look.Style ? look.Style : TStyleManager::SystemStyleName);
      // A new form for each look, so Build creates its controls under the style that is current.
      form = MakeForm(20, 20, W, H);
      form->Font()->SetName("DejaVu Sans");
      form->Font()->SetSize(9);
      form->SetColor(clBtnFace);
      Build();
      // Show, then process messages, so the form is painted before Shown runs. Shown can then act
      // on what is on screen, such as dropping a list down.
      form->Show();
      Application->ProcessMessages();
      if (Shown) Shown();
      // A second pass, so anything Shown changed is painted before the capture.
      Application->ProcessMessages();
      TSurface screen, shot;
      // The whole screen is captured, so pop-ups that lie over the form show in the picture.
      ASSERT_TRUE(Headless::CaptureScreen(&screen));
      TPoint origin = form->ClientToScreen(TPoint(0, 0));
      // The picture takes the client size. Each row is copied from the screen row at origin.Y + y,
      // starting at column origin.X.
      shot.SetSize(form->ClientWidth(), form->ClientHeight());
      for (int y = 0; y < shot.Height(); ++y)
        std::copy_n(screen.Row(origin.Y + y) + origin.X, shot.Width(), shot.Row(y));
      // For example, Name "lists" with a look file "x" writes KV_SHEETS_DIR/lists-x.png.
      EXPECT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/" + Name + "-" + look.File + ".png"));
      Free(form);
      // form goes back to null after Free and Forget, so nothing refers to the freed form while
      // the next look is built.
      Forget(form);
      form = nullptr;
    }
  }
  // The name cycles through 16 entries: Fruit(17) is "Banana".
  static const char* Fruit(int i) {
    static const char* names[] = {"Apple", "Banana", "Cherry", "Date", "Elderberry", "Fig", "Grape", "Honeydew",
                                  "Kiwi", "Lemon", "Mango", "Nectarine", "Orange", "Papaya", "Quince", "Raspberry"};
    return names[i % 16];
  }
};

TEST_F(ItemSheetTest, ListsInEveryLook) {
  Sheets("lists", 760, 420, [&] {
    Caption(10, 8, "List box (focused, selection)");
    auto* plain = Add<TListBox>(10, 28, 170, 140);
    for (int i = 0; i < 16; ++i) plain->Items()->Add(Fruit(i));
    // Item 3 ("Date") is selected.
    plain->SetItemIndex(3);

    Caption(190, 8, "Extended multi-select");
    auto* multi = Add<TListBox>(190, 28, 170, 140);
    multi->SetMultiSelect(true);
    for (int i = 0; i < 16; ++i) multi->Items()->Add(Fruit(i));
    // Selects items 1, 2, 3 and 6, to show a selection that has a gap in it.
    for (int i : {1, 2, 3, 6}) multi->SetSelected(i, true);

    Caption(370, 8, "Owner-drawn, variable");
    auto* drawn = Add<TListBox>(370, 28, 170, 140);
    drawn->SetStyle(lbOwnerDrawVariable);
    // Odd rows are 28 pixels high and even rows 18, so the rows alternate in height.
    drawn->OnMeasureItem = [](TWinControl*, int i, int& h) { h = i % 2 ? 28 : 18; };
    // Fills the row with the current brush, then draws a square swatch inset 3 pixels with side
    // r.Height() - 6, then the text just past it. On a 28-pixel row the swatch is 22 by 22 at
    // r.Left + 3 and the text starts at r.Left + 30.
    drawn->OnDrawItem = [drawn](TWinControl*, int i, const TRect& r, TOwnerDrawState st) {
      TCanvas* c = drawn->Canvas();
      c->FillRect(r);
      static const TColor swatches[] = {clRed, clGreen, clBlue, clYellow, clFuchsia, clAqua};
      // The font colour is saved here and set again after the swatch, before the text is drawn.
      TColor text = c->Font()->Color();
      c->Brush()->SetColor(swatches[i % 6]);
      c->FillRect(TRect(r.Left + 3, r.Top + 3, r.Left + 3 + r.Height() - 6, r.Bottom - 3));
      // With a clear brush the text goes over the filled row without painting its own background.
      c->Brush()->SetStyle(bsClear);
      c->Font()->SetColor(text);
      // Centres the text vertically: a 28-pixel row with text 14 pixels high puts the text at
      // r.Top + 7.
      c->TextOut(r.Left + r.Height() + 2, r.Top + (r.Height() - c->TextHeight("Wq")) / 2, drawn->Items()->Strings(i));
      (void)st;
    };
    for (int i = 0; i < 10; ++i) drawn->Items()->Add(Fruit(i));
    drawn->SetItemIndex(1);

    Caption(550, 8, "Disabled");
    auto* off = Add<TListBox>(550, 28, 170, 140);
    for (int i = 0; i < 5; ++i) off->Items()->Add(Fruit(i));
    off->SetItemIndex(1);
    off->SetEnabled(false);

    Caption(10, 180, "Check list box (grayed, disabled item)");
    auto* checks = Add<TCheckListBox>(10, 200, 260, 140);
    for (int i = 0; i < 8; ++i) checks->Items()->Add(Fruit(i));
    checks->SetChecked(0, true);
    checks->SetState(1, cbGrayed);
    checks->SetChecked(3, true);
    // Item 4 is disabled and also checked, so the sheet shows how a checked item looks when
    // disabled.
    checks->SetItemEnabled(4, false);
    checks->SetChecked(4, true);
    checks->SetItemIndex(2);

    Caption(280, 180, "Three columns");
    auto* columns = Add<TListBox>(280, 200, 300, 100);
    // Sixteen items in three columns, with item 6 selected.
    columns->SetColumns(3);
    for (int i = 0; i < 16; ++i) columns->Items()->Add(Fruit(i));
    columns->SetItemIndex(6);

    Caption(590, 180, "Empty, owner-drawn");
    auto* empty = Add<TListBox>(590, 200, 150, 60);
    // An owner-drawn list with no items shows how an empty owner-drawn box looks.
    empty->SetStyle(lbOwnerDrawFixed);
    // The form is shown inside Build so that the focus can go to the plain list before the
    // capture.
    form->Show();
    plain->SetFocus();
  });
}

TEST_F(ItemSheetTest, CombosInEveryLook) {
  // Holds the open extended combo so that the Shown step can drop it down after the first paint.
  TCustomComboBox* open = nullptr;
  Sheets(
      "combos", 620, 330,
      [&] {
        // Puts a caption at y and the combo 20 pixels below it, with 12 fruits and item 2
        // ("Cherry") selected.
        auto combo = [&](int x, int y, TComboBoxStyle st, const char* caption) {
          Caption(x, y, caption);
          auto* c = Add<TComboBox>(x, y + 20, 180, 21);
          c->SetStyle(st);
          for (int i = 0; i < 12; ++i) c->Items()->Add(Fruit(i));
          c->SetItemIndex(2);
          return c;
        };
        auto* focused = combo(10, 8, csDropDown, "Drop-down (focused)");
        combo(200, 8, csDropDownList, "Drop-down list");
        auto* drawn = combo(390, 8, csOwnerDrawFixed, "Owner-drawn");
        // Each item gets a 10-pixel swatch, teal on odd items and maroon on even ones, with the
        // text at r.Left + 16.
        drawn->OnDrawItem = [drawn](TWinControl*, int i, const TRect& r, TOwnerDrawState) {
          TCanvas* c = drawn->Canvas();
          c->FillRect(r);
          TColor text = c->Font()->Color();
          c->Brush()->SetColor(i % 2 ? clTeal : clMaroon);
          c->FillRect(TRect(r.Left + 2, r.Top + 3, r.Left + 12, r.Bottom - 3));
          c->Brush()->SetStyle(bsClear);
          c->Font()->SetColor(text);
          c->TextOut(r.Left + 16, r.Top + 1, drawn->Items()->Strings(i));
        };
        auto* off = combo(10, 64, csDropDownList, "Disabled");
        off->SetEnabled(false);
        auto* empty = combo(200, 64, csDropDown, "Edit, no selection");
        // Clearing the selection first means the edit shows only the typed text.
        empty->SetItemIndex(-1);
        empty->SetText("Typed text");
        Caption(10, 120, "Simple");
        auto* simple = Add<TComboBox>(10, 140, 180, 150);
        simple->SetStyle(csSimple);
        for (int i = 0; i < 12; ++i) simple->Items()->Add(Fruit(i));
        simple->SetItemIndex(3);
        Caption(200, 120, "Extended");
        TCustomImageList* images = SolidImages(form, 16, {0xC0392B, 0x2E86C1, 0x28B463, 0xF1C40F});
        auto* ex = Add<TComboBoxEx>(200, 140, 180, 21);
        ex->SetImages(images);
        ex->ItemsEx()->AddItem("Desktop", 0, 0);
        ex->ItemsEx()->AddItem("Documents", 1, 1, -1, 1);
        ex->SetItemIndex(1);
        Caption(390, 64, "Extended, dropped down");
        auto* exOpen = Add<TComboBoxEx>(390, 84, 180, 21);
        exOpen->SetStyle(csExDropDownList);
        exOpen->SetImages(images);
        const char* names[] = {"Desktop", "Computer", "Disk", "Projects", "Reports", "Music", "Pictures"};
        const int indents[] = {0, 1, 2, 3, 4, 3, 3};
        // The first number cycles the image through 0 to 3, the second is 3 for every item, and
        // the fifth takes the indent from indents: Desktop 0 up to Reports 4, then 3 for Music and
        // Pictures.
        for (int i = 0; i < 7; ++i) exOpen->ItemsEx()->AddItem(names[i], i % 4, 3, -1, indents[i]);
        // Reports, the most deeply indented item, is selected.
        exOpen->SetItemIndex(4);
        open = exOpen;
        form->Show();
        focused->SetFocus();
      },
      [&] {
        // Runs after the form is painted, so the drop-down opens over a finished sheet.
        open->SetDroppedDown(true);
        // The pointer over another item: it shows hot.
        TRect r;
        // Asks the drop-down list for the rectangle of item 2. The pointer goes 20 pixels right
        // and 3 down from its corner, turned into screen coordinates.
        SendMessage(open->ListHandle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        TPoint p(r.Left + 20, r.Top + 3);
        ClientToScreen(open->ListHandle(), &p);
        Headless::MouseMove(p.X, p.Y);
      });
}

TEST_F(ItemSheetTest, TreesInEveryLook) {
  Sheets("trees", 700, 300, [&] {
    TCustomImageList* images = SolidImages(form, 16, {0xC0392B, 0x2E86C1, 0x28B463, 0xF1C40F});
    // Builds the same tree in each view and returns the Reports node, which each view then
    // selects.
    auto fill = [&](TTreeView* t) {
      TTreeNodes* it = t->Items();
      TTreeNode* desk = it->Add(nullptr, "Desktop");
      TTreeNode* docs = it->AddChild(desk, "Documents");
      it->AddChild(docs, "Letters");
      TTreeNode* reports = it->AddChild(docs, "Reports");
      it->AddChild(reports, "2023");
      it->AddChild(reports, "2024");
      TTreeNode* pics = it->AddChild(desk, "Pictures");
      // Pictures is marked as having children although none are added, so it can show as
      // expandable.
      pics->SetHasChildren(true);
      it->Add(nullptr, "Network");
      TTreeNode* trash = it->Add(nullptr, "Recycle bin");
      it->AddChild(trash, "old.txt");
      // The image index cycles 0, 1, 2 in the order the items were added. Every item shows image 3
      // when selected.
      for (int i = 0; i < it->Count(); ++i) {
        it->Item(i)->SetImageIndex(i % 3);
        it->Item(i)->SetSelectedIndex(3);
      }
      // Desktop, Documents and Reports are each expanded, so Reports and its two children show.
      desk->Expand(false);
      docs->Expand(false);
      reports->Expand(false);
      return reports;
    };
    Caption(10, 8, "Lines, buttons, images (focused)");
    auto* a = Add<TTreeView>(10, 28, 220, 220);
    a->SetImages(images);
    TTreeNode* sel = fill(a);
    a->SetSelected(sel);
    Caption(240, 8, "No lines, no root, selection kept");
    auto* b = Add<TTreeView>(240, 28, 220, 220);
    b->SetShowLines(false);
    b->SetShowRoot(false);
    b->SetHideSelection(false);
    // Without a root, the top-level items have no lines or buttons of their own.
    b->SetSelected(fill(b));
    Caption(470, 8, "Disabled, row select");
    auto* c = Add<TTreeView>(470, 28, 220, 220);
    c->SetRowSelect(true);
    c->SetImages(images);
    c->SetSelected(fill(c));
    c->SetEnabled(false);
    form->Show();
    a->SetFocus();
  });
}

TEST_F(ItemSheetTest, ListViewsInEveryLook) {
  Sheets("listviews", 760, 520, [&] {
    TCustomImageList* small = SolidImages(form, 16, {0xC0392B, 0x2E86C1, 0x28B463, 0xF1C40F});
    TCustomImageList* large = SolidImages(form, 32, {0xC0392B, 0x2E86C1, 0x28B463, 0xF1C40F});
    // Builds a captioned list view with both image lists, the columns Name, Size and Kind, and 14
    // items. The view style is set last, and item 1 is selected.
    auto make = [&](int x, int y, int w, int h, TViewStyle view, const char* caption) {
      Caption(x, y, caption);
      auto* l = Add<TListView>(x, y + 20, w, h);
      l->SetSmallImages(small);
      l->SetLargeImages(large);
      for (const char* c : {"Name", "Size", "Kind"}) {
        TListColumn* col = l->Columns()->Add();
        col->SetCaption(c);
        // Only "Name" starts with 'N', so it is 110 wide and the others are 70.
        col->SetWidth(c[0] == 'N' ? 110 : 70);
      }
      // The Size column is right-aligned.
      l->Columns()->Items(1)->SetAlignment(taRightJustify);
      for (int i = 0; i < 14; ++i) {
        TListItem* it = l->Items()->Add();
        // Item 2 gets a longer caption, to show how a long name is laid out.
        it->SetCaption(Fruit(i) + String(i == 2 ? " with a longer name" : ""));
        it->SetImageIndex(i % 4);
        // Sizes are (i + 1) * 37: "37 KB" for item 0 and "518 KB" for item 13.
        it->SubItems()->Add(IntToStr((i + 1) * 37) + " KB");
        it->SubItems()->Add(i % 2 ? "Document" : "Picture");
      }
      // The view style is set only after all items and sub-items are in place.
      l->SetViewStyle(view);
      l->Items()->Item(1)->SetSelected(true);
      return l;
    };
    auto* icons = make(10, 8, 360, 230, vsIcon, "Icons (focused)");
    make(390, 8, 360, 230, vsSmallIcon, "Small icons");
    auto* list = make(10, 268, 360, 110, vsList, "List, selection kept");
    list->SetHideSelection(false);
    auto* report = make(390, 268, 360, 230, vsReport, "Report: check boxes, grid lines, row select");
    report->SetCheckboxes(true);
    report->SetGridLines(true);
    report->SetRowSelect(true);
    report->SetHideSelection(false);
    // Items 0 and 3 are checked.
    report->Items()->Item(0)->SetChecked(true);
    report->Items()->Item(3)->SetChecked(true);
    auto* off = make(10, 400, 360, 100, vsReport, "Report, disabled");
    off->SetEnabled(false);
    form->Show();
    icons->SetFocus();
  });
}

}  // namespace
