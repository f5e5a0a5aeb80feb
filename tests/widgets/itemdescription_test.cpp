// Form descriptions hold the item widgets: every registered default is what a new control has,
// and a description with the settings and stored items of each reads, writes and reads back to
// the same text.
#include "platform/streaming/formreader.h"
#include "platform/widgets/checklistbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A form class whose name matches the root of the description, "object ItemsForm: TItemsForm".
class TItemsForm : public TForm {
  KV_CLASS(TItemsForm, TForm)
public:
  explicit TItemsForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TItemsForm) {}

struct ItemDescriptionTest : WidgetTest {};

// Makes a fresh control of class C and, for each property with a registered default except events,
// checks that the fresh value's ordinal equals the default; SCOPED_TRACE names the class and
// property in a failure.
template <class C>
void ExpectDefaults(TComponent* Owner) {
  C* fresh = New<C>(Owner);
  for (const TPropInfo* p : C::StaticClass().Properties()) {
    if (!p->Default || p->Kind == tkMethod) continue;
    SCOPED_TRACE(C::StaticClass().Name() + "." + p->Name);
    EXPECT_EQ(GetPropValue(fresh, p->Name).Ordinal, *p->Default);
  }
  Free(fresh);
}

TEST_F(ItemDescriptionTest, RegisteredDefaultsAreTheConstructorsOwn) {
  TForm* f = MakeForm();
  ExpectDefaults<TListBox>(f);
  ExpectDefaults<TCheckListBox>(f);
  ExpectDefaults<TComboBox>(f);
  ExpectDefaults<TComboBoxEx>(f);
  ExpectDefaults<TTreeView>(f);
  ExpectDefaults<TListView>(f);
}

TEST_F(ItemDescriptionTest, SettingsAndItemsReadWriteAndReadBack) {
  // Each tree node reads as (level, text, three image indexes, state index): a node at level 2
  // after one at level 1 becomes its child, so Reports hangs under Documents; each list item reads
  // as (caption, image index, two more numbers, its sub-items, their images).
  const char* text = R"(object ItemsForm: TItemsForm
  Left = 0
  Top = 0
  ClientWidth = 500
  ClientHeight = 400
  object Fruit: TListBox
    Left = 8
    Top = 8
    Items.Strings = (
      'Pear'
      'apple'
      'Fig')
    Style = lbOwnerDrawFixed
    ItemHeight = 20
    Sorted = True
    MultiSelect = True
    Columns = 2
  end
  object Tasks: TCheckListBox
    Left = 8
    Top = 120
    Items.Strings = (
      'Write'
      'Test')
    AllowGrayed = True
  end
  object Choice: TComboBox
    Left = 200
    Top = 8
    Style = csDropDownList
    Items.Strings = (
      'Red'
      'Green'
      'Blue')
    ItemIndex = 2
    DropDownCount = 5
    AutoComplete = False
  end
  object Places: TComboBoxEx
    Left = 200
    Top = 40
    ItemsEx = <
      item
        Caption = 'Desktop'
        ImageIndex = 0
      end
      item
        Caption = 'Reports'
        ImageIndex = 2
        SelectedImageIndex = 3
        Indent = 1
      end>
    ItemIndex = 1
    Style = csExDropDownList
  end
  object Folders: TTreeView
    Left = 8
    Top = 200
    Items.Nodes = (
      (0 'Desktop' 0 1 -1 0)
      (1 'Documents' 2 3 4 0)
      (2 'Reports' 2 3 -1 1)
      (1 'Pictures' 5 5 -1 0)
      (0 'Network' 6 6 -1 0))
    ShowLines = False
    Indent = 12
  end
  object Files: TListView
    Left = 200
    Top = 200
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Caption = 'Size'
        Alignment = taRightJustify
      end>
    Items.ItemData = (
      ('notes.txt' 1 -1 0 ('4 KB' 'Text') (-1 2))
      ('photo.png' 2 -1 0 ('2 MB') (3)))
    ViewStyle = vsReport
    RowSelect = True
    Checkboxes = True
  end
end
)";
  auto* f = New<TItemsForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* fruit = static_cast<TListBox*>(f->FindComponent("Fruit"));
  // Sorted = True reorders the items ignoring case: "apple" < "Fig" < "Pear", where a plain byte
  // order would put "apple" last.
  EXPECT_EQ(fruit->Items()->CommaText(), "apple,Fig,Pear");
  EXPECT_EQ(fruit->Columns(), 2);
  auto* choice = static_cast<TComboBox*>(f->FindComponent("Choice"));
  EXPECT_EQ(choice->ItemIndex(), 2) << "an index read before its items is applied once they are there";
  EXPECT_EQ(choice->Text(), "Blue");
  auto* places = static_cast<TComboBoxEx*>(f->FindComponent("Places"));
  ASSERT_EQ(places->ItemsEx()->Count(), 2);
  EXPECT_EQ(places->ItemsEx()->Items(1)->Indent(), 1);
  EXPECT_EQ(places->ItemIndex(), 1);
  auto* folders = static_cast<TTreeView*>(f->FindComponent("Folders"));
  ASSERT_EQ(folders->Items()->Count(), 5);
  TTreeNode* reports = folders->Items()->Item(2);
  EXPECT_EQ(reports->Text(), "Reports");
  EXPECT_EQ(reports->Level(), 2);
  EXPECT_EQ(reports->Parent()->Text(), "Documents");
  EXPECT_EQ(reports->StateIndex(), 1);
  // The fifth field of the Documents tuple, 4, is its expanded image.
  EXPECT_EQ(folders->Items()->Item(1)->ExpandedImageIndex(), 4);
  EXPECT_EQ(folders->Items()->Item(4)->Level(), 0);
  auto* files = static_cast<TListView*>(f->FindComponent("Files"));
  ASSERT_EQ(files->Items()->Count(), 2);
  // CommaText quotes "4 KB" because it holds a space.
  EXPECT_EQ(files->Items()->Item(0)->SubItems()->CommaText(), "\"4 KB\",Text");
  // Sub-item images (-1 2) give sub-item 1 the image 2.
  EXPECT_EQ(files->Items()->Item(0)->SubItemImages(1), 2);
  EXPECT_EQ(files->Items()->Item(1)->ImageIndex(), 2);
  EXPECT_EQ(files->Columns()->Items(1)->Alignment(), taRightJustify);
  const String written = WriteComponentToText(f);
  // The ComboBoxEx captions must not appear a second time as a plain Items.Strings list.
  EXPECT_EQ(written.find("Items.Strings = (\n      'Desktop'"), String::npos) << "extended captions are stored once, as ItemsEx";
  auto* again = New<TItemsForm>(nullptr);
  ReadComponentFromText(again, written);
  // The text written after reading a written text is the same as the first, so a save and load
  // loses nothing.
  EXPECT_EQ(WriteComponentToText(again), written);
  // Showing the read form makes its handles; the combo must still select item 1 and show its
  // caption.
  again->Show();
  Application->ProcessMessages();
  auto* shown = static_cast<TComboBoxEx*>(again->FindComponent("Places"));
  EXPECT_EQ(shown->ItemIndex(), 1);
  EXPECT_EQ(shown->Text(), "Reports");
  Free(again);
  Free(f);
}

}  // namespace
