// The shell page as a user meets it in the main window, on a fixed temporary home folder (HOME
// and the XDG folders pointed into it, the same files on every machine): it opens on the
// desktop of the person running the program, the folder combo box, the folder tree and the file
// list follow each other, the view-style option changes the list's view style and back, and the
// page in every look, drawn to build/sheets/page12-<look>.png.
#include "app/ShellUnit.h"
#include "app/mainwindow_support.h"
#include "shell/shelltree.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

namespace {

class ShellPageTest : public PageOptionsTest {
protected:
  void SetUp() override {
    // The home folder the page shows, made before the window.
    Tree.Write(Tree.Home / "Desktop" / "Notes.txt", "notes");
    Tree.Write(Tree.Home / "Desktop" / "Report.log", "report");
    fs::create_directories(Tree.Home / "Desktop" / "Projects");
    Tree.Write(Tree.Home / "Documents" / "Letters" / "To Ann.txt", "Dear Ann");
    Tree.Write(Tree.Home / "Documents" / "Budget.txt", "42");
    fs::create_directories(Tree.Home / "Music");
    PageOptionsTest::SetUp();
  }
  void TearDown() override {
    PageOptionsTest::TearDown();
    Tree.ExpectNothingLost("the page was shown");
  }
  // Shows the page from the link bar and names its shell controls.
  void ShowShellPage() {
    page = Show<TShellFrame>(12);
    ASSERT_NE(page, nullptr);
    combo = page->kvShellComboBox1;
    tree = page->kvShellTreeView1;
    list = page->kvShellListView1;
  }
  // The caption of the combo box's chosen entry.
  static String Chosen(const TkvShellComboBox* Combo) {
    return Combo->ItemIndex() >= 0 ? Combo->ItemsEx()->Items(Combo->ItemIndex())->Caption() : String();
  }
  // The captions the list shows, in its order.
  static std::vector<String> Shown(const TkvShellListView* List) {
    std::vector<String> out;
    for (int i = 0; i < List->FolderCount(); ++i) out.push_back(List->GetFolder(i)->DisplayName());
    return out;
  }
  static bool Has(const std::vector<String>& Names, const String& Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
  }
  TShellTree Tree;
  TShellFrame* page = nullptr;
  TkvShellComboBox* combo = nullptr;
  TkvShellTreeView* tree = nullptr;
  TkvShellListView* list = nullptr;
};

// The page opens on the desktop root of the person running the program, with the controls set
// and linked as stored.
TEST_F(ShellPageTest, OpensOnTheDesktopLinked) {
  ASSERT_NO_FATAL_FAILURE(ShowShellPage());

  EXPECT_EQ(combo->BoundsRect().TopLeft(), TPoint(24, 22));
  EXPECT_EQ(combo->Width(), 201);
  EXPECT_EQ(tree->BoundsRect(), Bounds(24, 58, 201, 193));
  EXPECT_EQ(list->BoundsRect(), Bounds(231, 58, 306, 193));
  EXPECT_EQ(page->kvComboBox10->BoundsRect(), Bounds(298, 21, 94, 23));

  // The folder combo box: the desktop, shell images, 15 rows dropped down.
  EXPECT_EQ(combo->Root(), "rfDesktop");
  EXPECT_TRUE(combo->UseShellImages());
  EXPECT_EQ(combo->DropDownCount(), 15);
  // The folder tree: folders only, shell images, no watching, right-click selects, no lines,
  // no root lines, arrow buttons.
  EXPECT_EQ(tree->Root(), "rfDesktop");
  EXPECT_EQ(tree->ObjectTypes(), TkvShellObjectTypes{otFolders});
  EXPECT_TRUE(tree->UseShellImages());
  EXPECT_FALSE(tree->AutoRefresh());
  EXPECT_TRUE(tree->RightClickSelect());
  EXPECT_FALSE(tree->ShowLines());
  EXPECT_FALSE(tree->ShowRoot());
  EXPECT_EQ(tree->ButtonStyle(), kvebsArrow);
  // The file list: folders and files, sorted, renames allowed, a list.
  EXPECT_EQ(list->Root(), "rfDesktop");
  EXPECT_EQ(list->ObjectTypes(), (TkvShellObjectTypes{otFolders, otNonFolders}));
  EXPECT_TRUE(list->Sorted());
  EXPECT_FALSE(list->ReadOnly());
  EXPECT_EQ(list->ViewStyle(), vsList);
  // The view-style option starts at the list's view style.
  EXPECT_EQ(page->kvComboBox10->ItemIndex(), 2);
  EXPECT_EQ(page->kvComboBox10->Items()->Get(2), "vsList");
  // Linked both ways.
  EXPECT_EQ(tree->ShellListView(), list);
  EXPECT_EQ(list->ShellTreeView(), tree);
  EXPECT_EQ(tree->ShellComboBox(), combo);
  EXPECT_EQ(combo->ShellTreeView(), tree);

  // The desktop of the home folder the program runs with: its places and its own files.
  TTreeNode* root = tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Desktop");
  EXPECT_TRUE(root->Selected());
  EXPECT_TRUE(root->Expanded()) << "the desktop's folders are shown";
  std::vector<String> folders;
  for (TTreeNode* n = root->GetFirstChild(); n; n = n->getNextSibling()) folders.push_back(n->Text());
  EXPECT_EQ(folders, (std::vector<String>{"Home", "Computer", "Trash", "Projects"}));
  EXPECT_NE(SendMessage(tree->Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0) << "the nodes show the system's icons";
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(Chosen(combo), "Desktop");
  const std::vector<String> shown = Shown(list);
  for (const char* name : {"Home", "Projects", "Notes.txt", "Report.log"}) EXPECT_TRUE(Has(shown, name)) << name;
  EXPECT_FALSE(Has(shown, "Documents")) << "the home folder's own folders are inside Home";
}

// A folder chosen in one of the three shows in the other two.
TEST_F(ShellPageTest, TheThreeFollowEachOther) {
  ASSERT_NO_FATAL_FAILURE(ShowShellPage());

  const fs::path documents = Tree.Home / "Documents";
  tree->SetPath(documents.string());
  Application->ProcessMessages();
  EXPECT_EQ(tree->Path(), documents.string());
  EXPECT_EQ(list->Path(), documents.string());
  EXPECT_EQ(Shown(list), (std::vector<String>{"Letters", "Budget.txt"}));
  EXPECT_EQ(combo->Path(), documents.string());
  EXPECT_EQ(Chosen(combo), "Documents");

  // The user opens "Letters" in the list with the keyboard.
  list->SetFocus();
  list->SetItemIndex(0);
  Headless::KeyPress(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(list->Path(), (documents / "Letters").string());
  EXPECT_EQ(Shown(list), std::vector<String>{"To Ann.txt"});
  EXPECT_EQ(tree->Path(), (documents / "Letters").string());
  EXPECT_EQ(combo->Path(), (documents / "Letters").string());

  // The user chooses the desktop's "Projects" in the combo box with the keys, one entry at a
  // time (each choice moves the views and rebuilds the entries around the chosen folder).
  auto indexOf = [this](const String& Caption) {
    for (int i = 0; i < combo->ItemsEx()->Count(); ++i)
      if (combo->ItemsEx()->Items(i)->Caption() == Caption) return i;
    return -1;
  };
  combo->SetFocus();
  for (int presses = 0; presses < 20 && combo->ItemIndex() != indexOf("Projects"); ++presses) {
    ASSERT_GE(indexOf("Projects"), 0);
    Headless::KeyPress(combo->ItemIndex() < indexOf("Projects") ? VK_DOWN : VK_UP);
    Application->ProcessMessages();
  }
  EXPECT_EQ(Chosen(combo), "Projects");
  const fs::path projectsPath = Tree.Home / "Desktop" / "Projects";
  EXPECT_EQ(tree->Path(), projectsPath.string());
  EXPECT_EQ(list->Path(), projectsPath.string());
  EXPECT_TRUE(Shown(list).empty());
}

// "View style:": each entry sets the list's view style, and back to the list.
TEST_F(ShellPageTest, ViewStyleOption) {
  ASSERT_NO_FATAL_FAILURE(ShowShellPage());
  ExpectComboDrives({page->kvComboBox10,
                     [this] { page->kvComboBox10Click(page->kvComboBox10); },
                     {[this] { return int(list->ViewStyle()); }},
                     2});
  EXPECT_TRUE(Has(Shown(list), "Notes.txt")) << "the folder shown stays";
}

// The page in the five styles and the classic look, on the fixed home folder.
TEST_F(ShellPageTest, SheetsInEveryLook) {
  ASSERT_NO_FATAL_FAILURE(ShowShellPage());
  SaveSheets("page12");
}

}  // namespace
