// The shell combo box on a temporary tree (HOME and the XDG folders pointed into it): the
// entries of the desktop root and of a path root, the ancestor chain of a folder outside the
// list, unreadable folders, images, the links with the tree view and the list view (the three
// controls always show one folder), and the round trip through a form description.
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/streaming/formreader.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/paint.h"
#include "shell/shelltree.h"
#include "shellviews.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

namespace {
class TComboForm : public TForm {
  KV_CLASS(TComboForm, TForm)
public:
  explicit TComboForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TComboForm) {}

struct TEntry {
  String Caption;
  int Indent;
  bool operator==(const TEntry& O) const { return Caption == O.Caption && Indent == O.Indent; }
};
std::ostream& operator<<(std::ostream& S, const TEntry& E) { return S << "{" << E.Caption << ", " << E.Indent << "}"; }

class ShellComboBoxTest : public ShellViewsTest {
protected:
  TForm* TheForm() {
    if (!Form) {
      Form = MakeForm(50, 50, 900, 500);
      Form->Show();
    }
    return Form;
  }
  template <class T = TkvShellComboBox>
  T* MakeCombo(const TkvRoot& Root) {
    auto* c = New<T>(TheForm());
    c->SetParent(TheForm());
    c->SetBounds(0, 0, 300, 24);
    c->SetRoot(Root);
    Application->ProcessMessages();
    return c;
  }
  template <class T = TkvShellTreeView>
  T* MakeTree(const TkvRoot& Root) {
    auto* t = New<T>(TheForm());
    t->SetParent(TheForm());
    t->SetBounds(0, 30, 250, 400);
    t->SetRoot(Root);
    Application->ProcessMessages();
    return t;
  }
  TkvShellListView* MakeList(const TkvRoot& Root) {
    auto* v = New<TkvShellListView>(TheForm());
    v->SetParent(TheForm());
    v->SetBounds(260, 30, 400, 400);
    v->SetRoot(Root);
    Application->ProcessMessages();
    return v;
  }
  static std::vector<TEntry> Entries(TkvCustomShellComboBox* C) {
    std::vector<TEntry> out;
    for (int i = 0; i < C->ItemsEx()->Count(); ++i)
      out.push_back({C->ItemsEx()->Items(i)->Caption(), C->ItemsEx()->Items(i)->Indent()});
    return out;
  }
  static int IndexOf(TkvCustomShellComboBox* C, const String& Caption) {
    for (int i = 0; i < C->ItemsEx()->Count(); ++i)
      if (C->ItemsEx()->Items(i)->Caption() == Caption) return i;
    return -1;
  }
  static String Selected(TkvCustomShellComboBox* C) {
    return C->ItemIndex() >= 0 ? C->ItemsEx()->Items(C->ItemIndex())->Caption() : String("<none>");
  }
  // Chooses entry Index with the keys as a user does (the list closed): the combo box has the
  // focus and Down / Up move the selection one entry at a time.
  static void ChooseWithKeys(TkvCustomShellComboBox* C, int Index) {
    C->SetFocus();
    while (C->ItemIndex() != Index) {
      const int before = C->ItemIndex();
      Headless::KeyPress(C->ItemIndex() < Index ? VK_DOWN : VK_UP);
      Application->ProcessMessages();
      ASSERT_NE(C->ItemIndex(), before) << "the key moved nothing";
    }
  }
  static TTreeNode* Child(TTreeNode* Node, const String& Text) { return ChildNode(Node, Text); }
};
}  // namespace

TEST_F(ShellComboBoxTest, TheDesktopRootListsItsChildrenAndTheDrivesFoldersChildren) {
  auto* c = MakeCombo("rfDesktop");
  std::vector<TEntry> e = Entries(c);
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(e[0].Indent, 0) << "the desktop";
  EXPECT_EQ(Selected(c), e[0].Caption);
  // The desktop's own order: Home, Computer (with its children right below), Trash.
  const int home = IndexOf(c, "Home"), computer = IndexOf(c, "Computer"), trash = IndexOf(c, "Trash");
  ASSERT_TRUE(home > 0 && computer > home && trash > computer) << home << " " << computer << " " << trash;
  EXPECT_EQ(e[static_cast<size_t>(home)].Indent, 1);
  EXPECT_EQ(e[static_cast<size_t>(computer)].Indent, 1);
  EXPECT_EQ(e[static_cast<size_t>(computer) + 1], (TEntry{"File System", 2})) << "the drives folder's first child";
  for (int i = computer + 1; i < trash; ++i) EXPECT_EQ(e[static_cast<size_t>(i)].Indent, 2) << e[static_cast<size_t>(i)];
  for (int i = 0; i < c->ItemsEx()->Count(); ++i) EXPECT_GE(c->ItemsEx()->Items(i)->ImageIndex(), 0) << i;
  EXPECT_EQ(c->Path(), c->GetFolder(0)->PathName());
  // The drives folder's children come only under the desktop root spelled exactly: a path root
  // lists its own children only.
  c->SetRoot(Dir.string());
  EXPECT_EQ(Entries(c), (std::vector<TEntry>{{"tree", 0}, {"Alpha", 1}, {"sub2", 1}, {"sub10", 1}}));
  EXPECT_THROW(c->SetRoot("rfdesktop"), Exception) << "not a root name, not a path";
  EXPECT_EQ(c->Root(), Dir.string());
  EXPECT_EQ(Entries(c).size(), 4u) << "the previous root's entries stay";
}

TEST_F(ShellComboBoxTest, AFolderOutsideTheListInsertsItsAncestorChain) {
  auto* c = MakeCombo(Dir.string());
  c->SetPath((Dir / "sub10" / "deep" / "deeper").string());
  EXPECT_EQ(Entries(c), (std::vector<TEntry>{{"tree", 0}, {"Alpha", 1}, {"sub2", 1}, {"sub10", 1}, {"deep", 2}, {"deeper", 3}}));
  EXPECT_EQ(Selected(c), "deeper");
  EXPECT_EQ(c->Path(), (Dir / "sub10" / "deep" / "deeper").string());
  // Another folder rebuilds the list: the earlier chain goes.
  c->SetPath((Dir / "sub2").string());
  EXPECT_EQ(Entries(c).size(), 4u);
  EXPECT_EQ(Selected(c), "sub2");
  // Listed folders are selected without inserting; the root itself too.
  c->SetPath(Dir.string());
  EXPECT_EQ(c->ItemIndex(), 0);
  // A folder that shares no ancestor with the list leaves the root entry selected.
  c->SetPath(Tree.Data.string());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(Entries(c).size(), 4u);
  // A path that cannot be parsed raises and changes nothing.
  c->SetPath((Dir / "sub10").string());
  EXPECT_THROW(c->SetPath((Dir / "missing").string()), EInvalidPath);
  EXPECT_EQ(Selected(c), "sub10");
  // Folders[]: an index above the last entry gives the last entry's object.
  EXPECT_EQ(c->GetFolder(1000), c->GetFolder(c->ItemsEx()->Count() - 1));
  EXPECT_EQ(c->Folders(-1), nullptr);
}

TEST_F(ShellComboBoxTest, AnEmptyComboAndUnreadableFoldersNeverFail) {
  auto* empty = New<TkvShellComboBox>(nullptr);
  EXPECT_EQ(empty->ItemsEx()->Count(), 0);
  EXPECT_EQ(empty->GetFolder(0), nullptr) << "no entries";
  EXPECT_EQ(empty->GetFolder(5), nullptr);
  EXPECT_EQ(empty->Path(), "");
  Free(empty);
  fs::create_directories(Dir / "locked" / "inside");
  ASSERT_EQ(chmod((Dir / "locked").c_str(), 0), 0);
  auto* c = MakeCombo(Dir.string());
  EXPECT_EQ(IndexOf(c, "sub10"), 4) << "the folders beside the unreadable one are listed";
  EXPECT_EQ(IndexOf(c, "locked"), 2);
  // The unreadable folder as the root: its entry, no children, no failure.
  EXPECT_NO_THROW(c->SetRoot((Dir / "locked").string()));
  if (geteuid() != 0) {
    EXPECT_EQ(Entries(c), (std::vector<TEntry>{{"locked", 0}}));
  }
  chmod((Dir / "locked").c_str(), 0755);
}

TEST_F(ShellComboBoxTest, ImagesAndTheImageIndexEvent) {
  auto* c = MakeCombo(Dir.string());
  EXPECT_NE(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), 0) << "the system's small icons";
  std::vector<std::pair<int, int>> asked;
  c->OnGetImageIndex = [&](TObject* Sender, int Index, int& Image) {
    EXPECT_EQ(Sender, c);
    asked.emplace_back(Index, Image);
    Image = 1000 + Index;
  };
  c->SetPath((Dir / "sub10" / "deep").string());
  // Asked for the root's children only (not the root, not the inserted chain).
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].first, 1);
  EXPECT_EQ(asked[2].first, 3);
  EXPECT_EQ(c->ItemsEx()->Items(2)->ImageIndex(), 1002);
  EXPECT_EQ(c->ItemsEx()->Items(0)->ImageIndex(), asked[0].second) << "a folder's icon on the root too";
  EXPECT_EQ(c->ItemsEx()->Items(4)->ImageIndex(), asked[0].second);
  // Without shell images nobody is asked and no list is shown; the framework's list wins.
  asked.clear();
  c->SetUseShellImages(false);
  EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), 0);
  c->SetPath((Dir / "sub2").string());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(c->ItemsEx()->Items(1)->ImageIndex(), -1);
  auto* images = New<TImageList>(TheForm());
  c->SetImages(images);
  EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(images->Handle()));
  c->SetUseShellImages(true);
  EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(images->Handle()));
  Free(images);
  EXPECT_EQ(SendMessage(c->Handle(), CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(SystemImageList(false)))
      << "a freed image list gives the system's back";
}

TEST_F(ShellComboBoxTest, TheThreeLinkedControlsAlwaysShowOneFolder) {
  auto* c = MakeCombo(Dir.string());
  auto* t = MakeTree(Dir.string());
  auto* list = MakeList(Dir.string());
  c->SetShellTreeView(t);
  c->SetShellListView(list);
  EXPECT_EQ(t->ShellComboBox(), c);
  EXPECT_EQ(list->ShellComboBox(), c);
  t->SetShellListView(list);
  const String sub10 = (Dir / "sub10").string(), deep = (Dir / "sub10" / "deep").string(),
               deeper = (Dir / "sub10" / "deep" / "deeper").string();
  auto expectAll = [&](const String& Path, const char* What) {
    EXPECT_EQ(c->Path(), Path) << What;
    EXPECT_EQ(t->Path(), Path) << What;
    EXPECT_EQ(list->Path(), Path) << What;
  };
  // Chosen in the combo box with the keys.
  ChooseWithKeys(c, IndexOf(c, "sub10"));
  expectAll(sub10, "chosen in the combo box");
  // Chosen in the tree: the combo box inserts the chain below sub10.
  TTreeNode* sub10Node = Child(t->Items()->GetFirstNode(), "sub10");
  sub10Node->Expand(false);
  t->SetSelected(Child(sub10Node, "deep"));
  expectAll(deep, "chosen in the tree");
  EXPECT_EQ(Entries(c)[static_cast<size_t>(c->ItemIndex())], (TEntry{"deep", 2}));
  // Navigated in the list.
  list->SetPath(deeper);
  expectAll(deeper, "navigated in the list");
  EXPECT_EQ(Selected(c), "deeper");
  // Set by code on the combo box.
  c->SetPath((Dir / "Alpha").string());
  expectAll((Dir / "Alpha").string(), "the combo box's Path");
  // A new root on one reaches the other two.
  c->SetRoot(sub10);
  EXPECT_EQ(t->Root(), sub10);
  EXPECT_EQ(list->Root(), sub10);
  EXPECT_EQ(Entries(c), (std::vector<TEntry>{{"sub10", 0}, {"deep", 1}}));
  list->SetRoot(Dir.string());
  EXPECT_EQ(c->Root(), Dir.string());
  EXPECT_EQ(t->Root(), Dir.string());
  // Unlinking from either side; a freed partner is forgotten.
  t->SetShellComboBox(nullptr);
  EXPECT_EQ(c->ShellTreeView(), nullptr);
  c->SetShellTreeView(t);
  EXPECT_EQ(t->ShellComboBox(), c);
  c->SetShellListView(nullptr);
  EXPECT_EQ(list->ShellComboBox(), nullptr);
  list->SetShellComboBox(c);
  EXPECT_EQ(c->ShellListView(), list);
  Free(t);
  EXPECT_EQ(c->ShellTreeView(), nullptr);
  Free(c);
  EXPECT_EQ(list->ShellComboBox(), nullptr);
}

TEST_F(ShellComboBoxTest, ChoosingInTheDroppedDownListMovesTheLinkedViews) {
  auto* c = MakeCombo(Dir.string());
  auto* t = MakeTree(Dir.string());
  auto* list = MakeList(Dir.string());
  c->SetShellTreeView(t);
  c->SetShellListView(list);
  int changes = 0, clicks = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  c->OnClick = [&](TObject*) { ++clicks; };
  c->SetFocus();
  c->SetDroppedDown(true);
  HWND drop = c->ListHandle();
  ASSERT_NE(drop, nullptr);
  UpdateWindow(drop);
  TRect r;
  SendMessage(drop, LB_GETITEMRECT, static_cast<WPARAM>(IndexOf(c, "sub2")), reinterpret_cast<LPARAM>(&r));
  TPoint at(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  ClientToScreen(drop, &at);
  Headless::Click(at.X, at.Y);
  Application->ProcessMessages();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(Selected(c), "sub2");
  EXPECT_EQ(t->Path(), (Dir / "sub2").string());
  EXPECT_EQ(list->Path(), (Dir / "sub2").string());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  // Code moves raise no events.
  c->SetPath(Dir.string());
  EXPECT_EQ(changes, 1);
}

TEST_F(ShellComboBoxTest, AFolderDeletedOnDiskWhileShownInAllThree) {
  auto* c = MakeCombo(Dir.string());
  auto* t = MakeTree(Dir.string());
  auto* list = MakeList(Dir.string());
  c->SetShellTreeView(t);
  c->SetShellListView(list);
  t->SetShellListView(list);
  c->SetPath((Dir / "sub10" / "deep").string());
  ASSERT_EQ(t->Path(), (Dir / "sub10" / "deep").string());
  fs::remove_all(Dir / "sub10");
  // The tree's refresh drops it and moves the others to the refreshed folder.
  t->Refresh(t->Items()->GetFirstNode());
  EXPECT_EQ(Child(t->Items()->GetFirstNode(), "sub10"), nullptr);
  EXPECT_EQ(t->Path(), Dir.string());
  EXPECT_EQ(list->Path(), Dir.string());
  EXPECT_EQ(c->Path(), Dir.string());
  EXPECT_EQ(IndexOf(c, "sub10"), -1) << "the rebuilt list has no entry of the deleted folder";
  // Choosing an entry whose folder has gone since the list was built: the three go to the
  // nearest folder that is still there.
  c->SetPath((Dir / "Alpha").string());
  ASSERT_EQ(IndexOf(c, "sub2"), c->ItemIndex() + 1);
  fs::remove_all(Dir / "sub2");
  c->SetFocus();
  EXPECT_NO_THROW(Headless::KeyPress(VK_DOWN));
  Application->ProcessMessages();
  EXPECT_EQ(c->Path(), Dir.string());
  EXPECT_EQ(t->Path(), Dir.string());
  EXPECT_EQ(list->Path(), Dir.string());
  EXPECT_EQ(IndexOf(c, "sub2"), -1);
  EXPECT_TRUE(fs::is_directory(Dir / "Alpha"));
}

TEST_F(ShellComboBoxTest, RenamingATreeNodeRenamesTheFolderAndKeepsTheLinkedViewsInStep) {
  auto* c = MakeCombo(Dir.string());
  auto* t = MakeTree<TEditableTree>(Dir.string());
  auto* list = MakeList(Dir.string());
  c->SetShellTreeView(t);
  c->SetShellListView(list);
  t->SetShellListView(list);
  c->SetPath((Dir / "sub10" / "deep").string());
  TTreeNode* deep = t->Selected();
  ASSERT_TRUE(deep && deep->Text() == "deep");
  t->EndEdit(deep, "renamed");
  EXPECT_TRUE(fs::is_directory(Dir / "sub10" / "renamed" / "deeper"));
  EXPECT_FALSE(fs::exists(Dir / "sub10" / "deep"));
  const String renamed = (Dir / "sub10" / "renamed").string();
  EXPECT_EQ(t->Path(), renamed);
  EXPECT_EQ(list->Path(), renamed);
  EXPECT_EQ(c->Path(), renamed);
  EXPECT_EQ(Selected(c), "renamed");
  // A listed entry renamed in the tree shows its new name in the combo box.
  TTreeNode* alpha = Child(t->Items()->GetFirstNode(), "Alpha");
  t->SetSelected(alpha);
  t->EndEdit(alpha, "Beta");
  EXPECT_EQ(IndexOf(c, "Alpha"), -1);
  EXPECT_EQ(Selected(c), "Beta");
  EXPECT_EQ(list->Path(), (Dir / "Beta").string());
}

TEST_F(ShellComboBoxTest, DefaultsAndFormDescriptionRoundTrip) {
  ExpectDefaultsMatchRegistry<TkvShellComboBox>();
  auto* fresh = New<TkvShellComboBox>(nullptr);
  EXPECT_EQ(fresh->Root(), "rfDesktop");
  EXPECT_EQ(fresh->ObjectTypes(), TkvShellObjectTypes{otFolders});
  EXPECT_EQ(fresh->Style(), csExDropDownList);
  EXPECT_EQ(fresh->DropDownCount(), 15);
  EXPECT_TRUE(fresh->UseShellImages());
  Free(fresh);
  const String text = "object ComboForm: TComboForm\n"
                      "  Left = 0\n  Top = 0\n  Width = 700\n  Height = 300\n"
                      "  object Combo: TkvShellComboBox\n"
                      "    Left = 8\n    Top = 8\n    Width = 200\n    Height = 24\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "    ShellTreeView = Tree\n"
                      "    ShellListView = List\n"
                      "    UseShellImages = False\n"
                      "  end\n"
                      "  object Tree: TkvShellTreeView\n"
                      "    Left = 8\n    Top = 40\n    Width = 200\n    Height = 250\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "  end\n"
                      "  object List: TkvShellListView\n"
                      "    Left = 220\n    Top = 40\n    Width = 300\n    Height = 250\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "  end\n"
                      "end\n";
  auto* f = New<TComboForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* combo = static_cast<TkvShellComboBox*>(f->FindComponent("Combo"));
  auto* tree = static_cast<TkvShellTreeView*>(f->FindComponent("Tree"));
  auto* list = static_cast<TkvShellListView*>(f->FindComponent("List"));
  ASSERT_TRUE(combo && tree && list);
  EXPECT_EQ(combo->Root(), Dir.string());
  EXPECT_FALSE(combo->UseShellImages());
  EXPECT_EQ(combo->ShellTreeView(), tree);
  EXPECT_EQ(combo->ShellListView(), list);
  EXPECT_EQ(tree->ShellComboBox(), combo);
  EXPECT_EQ(list->ShellComboBox(), combo);
  EXPECT_EQ(Entries(combo), (std::vector<TEntry>{{"tree", 0}, {"Alpha", 1}, {"sub2", 1}, {"sub10", 1}}));
  const String written = WriteComponentToText(f);
  EXPECT_EQ(written.find("ItemsEx"), String::npos) << "the entries are not stored\n" << written;
  EXPECT_EQ(written.find("DropDownCount"), String::npos) << written;
  auto* again = New<TComboForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

TEST_F(ShellComboBoxTest, LinksCarryTheLinkBadgeInAllThreeViews) {
  fs::create_directory_symlink(Dir / "sub2", Dir / "link");  // no subfolders: no button, like Alpha
  fs::create_symlink(Dir / "file.txt", Dir / "file-link.txt");
  auto* c = MakeCombo(Dir.string());
  auto* t = MakeTree(Dir.string());
  auto* list = MakeList(Dir.string());
  // Entries and nodes: the link to a folder is listed as a folder, with the badge.
  const int link = IndexOf(c, "link");
  ASSERT_GT(link, 0);
  EXPECT_EQ(c->ItemsEx()->Items(link)->OverlayImageIndex(), kShellLinkOverlay);
  EXPECT_EQ(c->ItemsEx()->Items(IndexOf(c, "Alpha"))->OverlayImageIndex(), -1);
  TTreeNode* root = t->Items()->GetFirstNode();
  TTreeNode* linkNode = Child(root, "link");
  TTreeNode* alpha = Child(root, "Alpha");
  ASSERT_TRUE(linkNode && alpha);
  EXPECT_EQ(linkNode->OverlayIndex(), kShellLinkOverlay);
  EXPECT_EQ(alpha->OverlayIndex(), -1);
  // Rows of the file list: the file link has it, the file does not.
  std::map<String, int> overlays;
  for (int i = 0; i < list->FolderCount(); ++i) overlays[list->Items()->Item(i)->Caption()] = list->Items()->Item(i)->OverlayIndex();
  EXPECT_EQ(overlays["file-link.txt"], kShellLinkOverlay);
  EXPECT_EQ(overlays["file.txt"], -1);
  EXPECT_EQ(overlays["link"], kShellLinkOverlay);
  // Drawn: the link's icon differs from a plain folder's in its lower left corner only.
  const TRect a = alpha->DisplayRect(true), l = linkNode->DisplayRect(true);
  ASSERT_EQ(a.Left, l.Left);
  UpdateWindow(t->Handle());
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(t->Handle(), &s, true));
  int lowerLeft = 0, upperRight = 0;
  for (int dy = 0; dy < a.Height(); ++dy)
    for (int x = 0; x < a.Left; ++x) {
      if ((s.Row(a.Top + dy)[x] & 0xFFFFFF) == (s.Row(l.Top + dy)[x] & 0xFFFFFF)) continue;
      (dy >= a.Height() / 2 ? lowerLeft : upperRight)++;
    }
  EXPECT_GT(lowerLeft, 10) << "the badge";
  EXPECT_EQ(upperRight, 0);
  // Without shell images there is no badge.
  c->SetUseShellImages(false);
  c->SetRoot((Dir / "sub2").string());
  c->SetRoot(Dir.string());
  EXPECT_EQ(c->ItemsEx()->Items(IndexOf(c, "link"))->OverlayImageIndex(), -1);
}
