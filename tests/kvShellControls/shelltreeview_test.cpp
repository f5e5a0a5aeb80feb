// The shell tree view on a temporary tree (HOME and the XDG folders pointed into it): one root
// node, children on first expansion in the folder's order, names and icons, unreadable folders,
// the links with the list view both ways, refresh, rename in place, roots and paths (a path of
// more than 100 levels), and the round trip through a form description.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/controls/thread.h"
#include "platform/shell/shellexec.h"
#include "platform/streaming/formreader.h"
#include "shell/shelltree.h"
#include "shellviews.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

namespace {
class TTreeForm : public TForm {
  KV_CLASS(TTreeForm, TForm)
public:
  explicit TTreeForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TTreeForm) {}

class ShellTreeViewTest : public ShellViewsTest {
protected:
  template <class T = TkvShellTreeView>
  T* MakeTree(const fs::path& Root) {
    if (!Form) {
      Form = MakeForm(100, 100, 700, 400);
      Form->Show();
    }
    auto* t = New<T>(Form);
    t->SetParent(Form);
    t->SetBounds(0, 0, 250, 400);
    t->SetRoot(Root.string());
    Application->ProcessMessages();
    return t;
  }
  TkvShellListView* MakeList() {
    auto* v = New<TkvShellListView>(Form);
    v->SetParent(Form);
    v->SetBounds(260, 0, 400, 400);
    Application->ProcessMessages();
    return v;
  }
  static std::vector<String> Children(TTreeNode* Node) {
    std::vector<String> out;
    for (int i = 0; i < Node->Count(); ++i) out.push_back(Node->Item(i)->Text());
    return out;
  }
  static TTreeNode* Child(TTreeNode* Node, const String& Text) { return ChildNode(Node, Text); }
};
}  // namespace

TEST_F(ShellTreeViewTest, OneRootNodeChildrenOnFirstExpansionInTheFolderOrder) {
  auto* t = MakeTree(Dir);
  ASSERT_EQ(t->Items()->GetFirstNode()->getNextSibling(), nullptr) << "one top-level node";
  TTreeNode* root = t->Items()->GetFirstNode();
  EXPECT_EQ(root->Text(), "tree");
  EXPECT_TRUE(root->Expanded()) << "the root node is expanded when it is built";
  EXPECT_EQ(Children(root), (std::vector<String>{"Alpha", "sub2", "sub10"})) << "folders only, digits by value";
  EXPECT_GE(root->ImageIndex(), 0);
  TTreeNode* sub10 = Child(root, "sub10");
  TTreeNode* sub2 = Child(root, "sub2");
  ASSERT_TRUE(sub10 && sub2);
  EXPECT_GE(sub10->ImageIndex(), 0);
  EXPECT_TRUE(sub10->HasChildren());
  EXPECT_EQ(sub10->Count(), 0) << "not enumerated before its first expansion";
  EXPECT_FALSE(sub2->HasChildren()) << "only a file inside: no button with folders only";
  sub10->Expand(false);
  EXPECT_EQ(Children(sub10), std::vector<String>{"deep"});
  EXPECT_EQ(t->GetFolder(0), t->RootFolder() ? t->GetFolder(0) : nullptr);
  EXPECT_EQ(t->GetFolder(t->Items()->Count()), nullptr);
  EXPECT_EQ(t->GetFolder(-1), nullptr);
  // Files too: the folder with a file gets a button; files follow the folders.
  t->SetObjectTypes({otFolders, otNonFolders});
  root = t->Items()->GetFirstNode();
  EXPECT_EQ(Children(root), (std::vector<String>{"Alpha", "sub2", "sub10", "file.txt"}));
  EXPECT_TRUE(Child(root, "sub2")->HasChildren());
  // OnAddFolder may refuse a child.
  t->OnAddFolder = [](TObject*, TkvShellFolder* F, bool& CanAdd) { CanAdd = F->DisplayName() != "Alpha"; };
  t->SetObjectTypes({otFolders});
  EXPECT_EQ(Children(t->Items()->GetFirstNode()), (std::vector<String>{"sub2", "sub10"}));
}

TEST_F(ShellTreeViewTest, AnUnreadableFolderGetsNoChildrenAndLoadingGoesOn) {
  fs::create_directories(Dir / "locked" / "inside");
  ASSERT_EQ(chmod((Dir / "locked").c_str(), 0), 0);
  auto* t = MakeTree(Dir);
  TTreeNode* root = t->Items()->GetFirstNode();
  TTreeNode* locked = Child(root, "locked");
  ASSERT_NE(locked, nullptr);
  EXPECT_NO_THROW(locked->Expand(false));
  if (geteuid() != 0) {
    EXPECT_EQ(locked->Count(), 0);
  }
  EXPECT_NO_THROW(t->Refresh(locked));
  EXPECT_EQ(Children(root).size(), 4u) << "the other folders are there";
  chmod((Dir / "locked").c_str(), 0755);
}

TEST_F(ShellTreeViewTest, RootsAndPaths) {
  auto* t = MakeTree(Dir);
  EXPECT_EQ(t->Path(), "") << "nothing selected";
  EXPECT_NO_THROW(t->RefreshSelected()) << "refresh with no selection";
  t->SetPath((Dir / "sub10" / "deep").string());
  EXPECT_EQ(t->Path(), (Dir / "sub10" / "deep").string());
  EXPECT_TRUE(Child(t->Items()->GetFirstNode(), "sub10")->Expanded());
  EXPECT_THROW(t->SetPath((Dir / "missing").string()), EInvalidPath);
  EXPECT_EQ(t->Path(), (Dir / "sub10" / "deep").string()) << "the tree is unchanged";
  t->SetPath(Tree.Home.string());
  EXPECT_EQ(t->Selected(), nullptr) << "a path outside the root selects nothing";
  // A bad root raises and keeps the old tree; the letter case of a path counts.
  EXPECT_THROW(t->SetRoot((Dir / "missing").string()), Exception);
  EXPECT_EQ(t->Root(), Dir.string());
  EXPECT_EQ(Children(t->Items()->GetFirstNode()).size(), 3u);
  fs::create_directories(Tree.Home / "TREE");
  t->SetRoot((Tree.Home / "TREE").string());
  EXPECT_EQ(t->Items()->GetFirstNode()->Text(), "TREE");
  EXPECT_EQ(t->Items()->GetFirstNode()->Count(), 0);
}

TEST_F(ShellTreeViewTest, APathOfMoreThanAHundredLevelsAndFourKilobytes) {
  // Made level by level: the whole path is longer than the system's path limit.
  const std::string piece(48, 'p');
  int dir = open(Dir.c_str(), O_DIRECTORY | O_RDONLY);
  ASSERT_GE(dir, 0);
  std::string path = Dir.string();
  int addressable = 0;  // the levels whose path fits the system's path limit
  for (int i = 0; i < 101; ++i) {
    const std::string name = piece + std::to_string(i);
    ASSERT_EQ(mkdirat(dir, name.c_str(), 0755), 0) << i;
    int next = openat(dir, name.c_str(), O_DIRECTORY | O_RDONLY);
    close(dir);
    ASSERT_GE(next, 0);
    dir = next;
    path += "/" + name;
    if (path.size() < PATH_MAX) ++addressable;
  }
  close(dir);
  ASSERT_GT(path.size(), 4096u);
  auto* t = MakeTree(Dir);
  TTreeNode* n = Child(t->Items()->GetFirstNode(), piece + "0");
  ASSERT_NE(n, nullptr);
  int levels = 0;
  for (; n && levels < 101; ++levels) {
    n->Expand(false);
    n = n->Count() ? n->Item(0) : nullptr;
  }
  // Every level the namespace can address is shown; below that a node has no children and
  // nothing fails.
  EXPECT_GE(levels, addressable);
  EXPECT_NO_THROW(t->Refresh(t->Items()->GetFirstNode()));
  try {
    t->SetPath(path);
    EXPECT_EQ(t->Path(), path);
  } catch (const EInvalidPath&) {
    // A path the namespace cannot parse is refused clearly; the tree stays usable.
    EXPECT_NE(t->Items()->GetFirstNode(), nullptr);
  }
}

TEST_F(ShellTreeViewTest, LinkedWithTheListViewBothWays) {
  auto* t = MakeTree(Dir);
  auto* list = MakeList();
  list->SetRoot(Dir.string());
  t->SetShellListView(list);
  EXPECT_EQ(list->ShellTreeView(), t);
  EXPECT_EQ(t->ShellListView(), list);
  // The tree's choice moves the list.
  t->SetPath((Dir / "sub10").string());
  EXPECT_EQ(list->Path(), (Dir / "sub10").string());
  t->SetSelected(Child(t->Items()->GetFirstNode(), "Alpha"));
  EXPECT_EQ(list->Path(), (Dir / "Alpha").string());
  // The list's navigation moves the tree, expanding the way down.
  list->SetPath((Dir / "sub10" / "deep" / "deeper").string());
  EXPECT_EQ(t->Path(), (Dir / "sub10" / "deep" / "deeper").string());
  // A new root on either side reaches the other.
  list->SetRoot((Dir / "sub10").string());
  EXPECT_EQ(t->Root(), (Dir / "sub10").string());
  EXPECT_EQ(t->Items()->GetFirstNode()->Text(), "sub10");
  t->SetRoot(Dir.string());
  EXPECT_EQ(list->Root(), Dir.string());
  // A folder deleted on disk while shown: the refresh drops it, nothing breaks.
  t->SetPath((Dir / "sub2").string());
  fs::remove_all(Dir / "sub2");
  t->Refresh(t->Items()->GetFirstNode());
  EXPECT_EQ(Child(t->Items()->GetFirstNode(), "sub2"), nullptr);
  EXPECT_EQ(t->Selected(), t->Items()->GetFirstNode()) << "the selection moves to the refreshed node";
  EXPECT_EQ(list->Path(), Dir.string()) << "and the list follows";
  // Unlinking from either side; a freed partner is forgotten.
  t->SetShellListView(nullptr);
  EXPECT_EQ(list->ShellTreeView(), nullptr);
  list->SetShellTreeView(t);
  EXPECT_EQ(t->ShellListView(), list);
  Free(list);
  EXPECT_EQ(t->ShellListView(), nullptr);
  auto* plain = New<TProbe>(Form);
  EXPECT_THROW(t->SetShellComboBox(plain), EInvalidOperation);
}

TEST_F(ShellTreeViewTest, RefreshKeepsExpandedSelectedAndShowsChanges) {
  auto* t = MakeTree(Dir);
  t->SetPath((Dir / "sub10" / "deep").string());
  TTreeNode* root = t->Items()->GetFirstNode();
  fs::create_directories(Dir / "beta");
  fs::remove_all(Dir / "Alpha");
  t->Refresh(root);
  root = t->Items()->GetFirstNode();
  EXPECT_EQ(Children(root), (std::vector<String>{"beta", "sub2", "sub10"}));
  EXPECT_TRUE(Child(root, "sub10")->Expanded()) << "expanded folders stay expanded";
  EXPECT_EQ(t->Path(), (Dir / "sub10" / "deep").string()) << "the selection stays";
  // Refreshing a node leaves its siblings alone.
  TTreeNode* sub10 = Child(root, "sub10");
  fs::create_directories(Dir / "gamma");
  t->Refresh(sub10);
  EXPECT_EQ(Child(root, "gamma"), nullptr);
  EXPECT_EQ(Children(sub10), std::vector<String>{"deep"});
}

TEST_F(ShellTreeViewTest, RenamesInPlaceAndKeepsTheListInStep) {
  auto* t = MakeTree<TEditableTree>(Dir);
  auto* list = MakeList();
  t->SetShellListView(list);
  t->SetPath((Dir / "sub10").string());
  TTreeNode* sub10 = t->Selected();
  ASSERT_NE(sub10, nullptr);
  t->EndEdit(sub10, "renamed");
  EXPECT_TRUE(fs::is_directory(Dir / "renamed"));
  EXPECT_FALSE(fs::exists(Dir / "sub10"));
  EXPECT_EQ(t->Selected()->Text(), "renamed");
  EXPECT_EQ(t->Path(), (Dir / "renamed").string());
  EXPECT_EQ(list->Path(), (Dir / "renamed").string());
  EXPECT_EQ(Children(t->Selected()), std::vector<String>{"deep"}) << "children under the new name";
  // A taken name is refused and the node keeps its text; nothing is replaced.
  TTreeNode* sub2 = Child(t->Items()->GetFirstNode(), "sub2");
  EXPECT_THROW(t->EndEdit(sub2, "Alpha"), Exception);
  EXPECT_EQ(sub2->Text(), "sub2");
  EXPECT_TRUE(fs::exists(Dir / "sub2" / "only-a-file.txt"));
}

TEST_F(ShellTreeViewTest, DefaultsAndFormDescriptionRoundTrip) {
  ExpectDefaultsMatchRegistry<TkvShellTreeView>();
  auto* fresh = New<TkvShellTreeView>(nullptr);
  EXPECT_EQ(fresh->Root(), "rfDesktop");
  EXPECT_EQ(fresh->ObjectTypes(), TkvShellObjectTypes{otFolders});
  EXPECT_FALSE(fresh->ShowRoot());
  EXPECT_TRUE(fresh->RightClickSelect());
  EXPECT_TRUE(fresh->UseShellImages());
  Free(fresh);
  const String text = "object TreeForm: TTreeForm\n"
                      "  Left = 0\n  Top = 0\n  Width = 600\n  Height = 300\n"
                      "  object Tree: TkvShellTreeView\n"
                      "    Left = 8\n    Top = 8\n    Width = 200\n    Height = 250\n"
                      "    AutoContextMenus = False\n"
                      "    ObjectTypes = [otFolders, otNonFolders]\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "    SelectionStyle = kvstColor\n"
                      "    ShellListView = List\n"
                      "  end\n"
                      "  object List: TkvShellListView\n"
                      "    Left = 220\n    Top = 8\n    Width = 300\n    Height = 250\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "  end\n"
                      "end\n";
  auto* f = New<TTreeForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* tree = static_cast<TkvShellTreeView*>(f->FindComponent("Tree"));
  auto* list = static_cast<TkvShellListView*>(f->FindComponent("List"));
  ASSERT_TRUE(tree && list);
  EXPECT_EQ(tree->Root(), Dir.string());
  EXPECT_FALSE(tree->AutoContextMenus());
  EXPECT_EQ(tree->ObjectTypes(), (TkvShellObjectTypes{otFolders, otNonFolders}));
  EXPECT_EQ(tree->ShellListView(), list);
  EXPECT_EQ(list->ShellTreeView(), tree);
  EXPECT_EQ(Children(tree->Items()->GetFirstNode()), (std::vector<String>{"Alpha", "sub2", "sub10", "file.txt"}));
  const String written = WriteComponentToText(f);
  EXPECT_EQ(written.find("Items.Data"), String::npos) << "the nodes are not stored\n" << written;
  auto* again = New<TTreeForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

TEST_F(ShellTreeViewTest, AutoRefreshShowsFoldersMadeAndDeletedInTheSelectedFolder) {
  auto* t = MakeTree(Dir);
  t->SetPath(Dir.string());
  t->SetAutoRefresh(true);
  TTreeNode* root = t->Items()->GetFirstNode();
  auto await = [&](auto Done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      CheckSynchronize(20);
      Application->ProcessMessages();
    }
    return true;
  };
  fs::create_directories(Dir / "made");
  EXPECT_TRUE(await([&] { return Child(t->Items()->GetFirstNode(), "made") != nullptr; }));
  fs::remove_all(Dir / "Alpha");
  EXPECT_TRUE(await([&] { return Child(t->Items()->GetFirstNode(), "Alpha") == nullptr; }));
  EXPECT_EQ(t->Items()->GetFirstNode(), root);
  t->SetAutoRefresh(false);
  EXPECT_FALSE(t->AutoRefresh());
}

TEST_F(ShellTreeViewTest, ExpandMyComputerSelectsAndExpandsTheDrivesFolder) {
  auto* desktop = MakeTree("rfDesktop");
  EXPECT_GT(desktop->Items()->GetFirstNode()->Count(), 0) << "the desktop root shows its children";
  desktop->ExpandMyComputer();
  ASSERT_NE(desktop->Selected(), nullptr);
  EXPECT_EQ(desktop->Selected()->Text(), "Computer");
  EXPECT_TRUE(desktop->Selected()->Expanded());
  ASSERT_GT(desktop->Selected()->Count(), 0);
  EXPECT_EQ(desktop->Selected()->Item(0)->Text(), "File System");
  EXPECT_FALSE(desktop->Selected()->Item(0)->Expanded()) << "one level, not recursively";
  // A root that does not hold the drives folder: nothing selected, nothing fails.
  auto* t = MakeTree(Dir);
  EXPECT_NO_THROW(t->ExpandMyComputer());
  EXPECT_EQ(t->Selected(), nullptr);
}

TEST_F(ShellTreeViewTest, TheContextMenuOfARightClickedNode) {
  auto* t = MakeTree(Dir);
  auto* list = MakeList();
  t->SetShellListView(list);
  std::vector<String> opened;
  TShellLauncher old = SetShellLauncher([&](const std::vector<String>& Argv, const String&) -> intptr_t {
    opened.push_back(Argv.back());
    return SE_ERR_FNF;  // the opener fails
  });
  const fs::path cwd = fs::current_path();
  // Then Enter closes the message box a failed verb shows, when one is asked for.
  auto rightClickAndPress = [&](const String& Node, WORD Key, bool CloseMessage = false) {
    TTreeNode* n = Child(t->Items()->GetFirstNode(), Node);
    ASSERT_NE(n, nullptr) << Node;
    const TRect r = n->DisplayRect(true);
    Headless::Schedule(10, [Key, CloseMessage] {
      if (CloseMessage) Headless::Schedule(10, [] { Headless::KeyPress(VK_RETURN); });
      Headless::KeyPress(Key);
    });
    const TPoint p = At(t, r.Left + 4, r.Top + r.Height() / 2);
    Headless::MouseDown(VK_RBUTTON, p.X, p.Y);
    Headless::MouseUp(VK_RBUTTON, p.X, p.Y);
    Application->ProcessMessages();
  };
  // A right click selects the node (the list follows) and shows its menu; "Open" runs the
  // opener with the full path, and its failure never changes the process's current folder.
  rightClickAndPress("sub2", 'O', true);
  EXPECT_EQ(t->Path(), (Dir / "sub2").string());
  EXPECT_EQ(list->Path(), (Dir / "sub2").string());
  EXPECT_EQ(opened, std::vector<String>{(Dir / "sub2").string()});
  EXPECT_EQ(fs::current_path(), cwd);
  // "Move to Trash": the folder goes to the trash and its node goes; the list follows the tree.
  rightClickAndPress("Alpha", 'T');
  EXPECT_FALSE(fs::exists(Dir / "Alpha"));
  EXPECT_TRUE(fs::exists(Tree.DataHome / "Trash" / "files" / "Alpha"));
  EXPECT_EQ(Child(t->Items()->GetFirstNode(), "Alpha"), nullptr);
  // Without AutoContextMenus nothing is shown: the key goes to the tree, not to a menu.
  t->SetAutoContextMenus(false);
  opened.clear();
  rightClickAndPress("sub10", VK_ESCAPE);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(t->Path(), (Dir / "sub10").string()) << "the right click still selects";
  SetShellLauncher(old);
}
