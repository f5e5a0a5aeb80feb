// The shell list view on a temporary tree (HOME and the XDG folders pointed into it): the items
// and their order, the view styles and columns, sorting by each column both ways, the mask,
// renaming in place, the keys, refreshing after changes on disk, roots and paths, links, and the
// round trip through a form description.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/controls/thread.h"
#include "platform/streaming/formreader.h"
#include "platform/widgets/widgetmsgs.h"
#include "shell/shelltree.h"

using namespace kalvora;
using namespace kvtest;
namespace fs = std::filesystem;

namespace {
// Form class of its own for the form description round trip, registered by KV_IMPLEMENT_CLASS so
// the description's top object can name it.
class TShellViewForm : public TForm {
  KV_CLASS(TShellViewForm, TForm)
public:
  explicit TShellViewForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TShellViewForm) {}

// A control that answers the link protocol and records the calls.
class TLinkProbe : public TWinControl, public TkvShellViewLink {
public:
  explicit TLinkProbe(TComponent* AOwner) : TWinControl(AOwner) {}
  void LinkSetRoot(const TkvRoot& Root) override { Calls.push_back("root " + Root); }
  // Turns the id list back into a path so the recorded call reads as "sync" plus the folder and
  // can be compared as a string.
  void LinkSyncToIdList(PItemIDList List) override {
    String path;
    SHGetPathFromIDList(List, &path);
    Calls.push_back("sync " + path);
  }
  // A null view is recorded as "no view", so unlinking shows up in Calls.
  void LinkSetListView(TkvCustomShellListView* View) override { Calls.push_back(View ? "view" : "no view"); }
  void LinkRefreshSelected() override { Calls.push_back("refresh"); }
  // Every link call in the order received; tests clear it between steps.
  std::vector<String> Calls;
};

// Sets both access and modification time to T seconds; AT_SYMLINK_NOFOLLOW stamps a link itself
// rather than its target, and a failure fails the test with the path.
void SetTime(const fs::path& P, time_t T) {
  struct timespec ts[2] = {{T, 0}, {T, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, P.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << P;
}

class ShellListViewTest : public ControlsTest {
protected:
  TShellTree Tree;
  fs::path Dir;
  // Builds the folder so that name, size and date orders differ: sub2 and sub10 test digits by
  // value, file9 and file10 do the same among files, and b.log and file9.txt tie on 300 bytes.
  void SetUp() override {
    ControlsTest::SetUp();
    Dir = Tree.Home / "list";
    fs::create_directories(Dir / "sub2");
    fs::create_directories(Dir / "sub10");
    Tree.Write(Dir / "file9.txt", std::string(300, 'a'));
    Tree.Write(Dir / "file10.txt", std::string(20, 'b'));
    Tree.Write(Dir / "b.log", std::string(300, 'c'));
    Tree.Write(Dir / "README", std::string(5, 'd'));
    Tree.Write(Dir / "Zeta.png", std::string(1000, 'e'));
    // These times give the date order Zeta.png, file9.txt, b.log, file10.txt, README, unlike both
    // the name and the size order.
    SetTime(Dir / "file9.txt", 1000000);
    SetTime(Dir / "file10.txt", 3000000);
    SetTime(Dir / "b.log", 2000000);
    SetTime(Dir / "README", 4000000);
    SetTime(Dir / "Zeta.png", 500000);
  }
  void TearDown() override {
    // The rename test installs a handler that captures a local vector by reference; clearing it
    // here keeps later exceptions from reaching a finished frame.
    Application->OnException = nullptr;
    ControlsTest::TearDown();
  }
  // Report view by default, so the four folder columns exist; the root is set after the form is
  // shown, and messages are processed before the view is returned.
  TkvShellListView* MakeView(const fs::path& Root, TViewStyle Style = vsReport) {
    TForm* f = MakeForm(100, 100, 600, 400);
    auto* v = New<TkvShellListView>(f);
    v->SetParent(f);
    v->SetBounds(0, 0, 600, 400);
    v->SetViewStyle(Style);
    f->Show();
    v->SetRoot(Root.string());
    Application->ProcessMessages();
    return v;
  }
  // Captions in display order, one per item.
  static std::vector<String> Names(TkvShellListView* V) {
    std::vector<String> out;
    for (int i = 0; i < V->Items()->Count(); ++i) out.push_back(V->Items()->Item(i)->Caption());
    return out;
  }
  static void Press(WORD Key) { Headless::KeyPress(Key); }
};
}  // namespace

TEST_F(ShellListViewTest, ListsTheFolderInItsOrderInEveryViewStyle) {
  TkvShellListView* v = MakeView(Dir);
  // For example 2 < 10 puts sub2 ahead of sub10 and file9.txt ahead of file10.txt, while b, f, R,
  // Z put README before Zeta.png with no regard to case.
  const std::vector<String> expected{"sub2", "sub10", "b.log", "file9.txt", "file10.txt", "README", "Zeta.png"};
  EXPECT_EQ(Names(v), expected) << "folders first, digits by value, letters without case; no extension listed";
  EXPECT_EQ(v->Path(), Dir.string());
  // Two folders plus five files make seven; index 7 is one past the end and -1 is before the
  // start, and both give null.
  EXPECT_EQ(v->FolderCount(), 7);
  EXPECT_EQ(v->Folders(7), nullptr);
  EXPECT_EQ(v->GetFolder(-1), nullptr);
  ASSERT_EQ(v->Columns()->Count(), 4);
  EXPECT_EQ(v->Columns()->Items(0)->Caption(), "Name");
  EXPECT_EQ(v->Columns()->Items(1)->Caption(), "Size");
  EXPECT_EQ(v->Columns()->Items(1)->Alignment(), taRightJustify);
  // Item 3 is file9.txt; its first sub item is the Size column.
  EXPECT_EQ(v->Items()->Item(3)->SubItems()->Strings(0), "300 bytes");
  EXPECT_EQ(v->Items()->Item(0)->SubItems()->Strings(0), "") << "no size for folders";
  EXPECT_GE(v->Items()->Item(0)->ImageIndex(), 0);
  for (TViewStyle s : {vsIcon, vsSmallIcon, vsList, vsReport}) {
    v->SetViewStyle(s);
    Application->ProcessMessages();
    EXPECT_EQ(Names(v), expected) << int(s);
    EXPECT_GE(v->Items()->Item(4)->ImageIndex(), 0) << int(s);
    // Item 4 is file10.txt; only report view fills the three sub items for the columns after Name.
    EXPECT_EQ(v->Items()->Item(4)->SubItems()->Count(), s == vsReport ? 3 : 0) << int(s);
  }
  // Back in report view the columns are the folder's again.
  EXPECT_EQ(v->Columns()->Count(), 4);
  // Sorted off keeps the enumeration's order, which holds the same items.
  v->SetSorted(false);
  // Unsorted order is not fixed, so both lists are sorted before comparing and only the set of
  // names is checked.
  std::vector<String> raw = Names(v);
  std::sort(raw.begin(), raw.end());
  std::vector<String> sortedExpected = expected;
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(raw, sortedExpected);
}

TEST_F(ShellListViewTest, SortsByEveryColumnBothWaysWithFoldersFirst) {
  // Ties: a second file of the same size and time as file9.txt, ordered by name.
  Tree.Write(Dir / "file8.txt", std::string(300, 'x'));
  // Same size and time as file9.txt, so in the size and date orders the two tie and file8.txt must
  // come first by name.
  SetTime(Dir / "file8.txt", 1000000);
  TkvShellListView* v = MakeView(Dir);
  struct Case {
    int Column;
    std::vector<String> Ascending;
  } cases[] = {
      {0, {"sub2", "sub10", "b.log", "file8.txt", "file9.txt", "file10.txt", "README", "Zeta.png"}},
      {1, {"sub2", "sub10", "README", "file10.txt", "b.log", "file8.txt", "file9.txt", "Zeta.png"}},
      {3, {"sub2", "sub10", "Zeta.png", "file8.txt", "file9.txt", "b.log", "file10.txt", "README"}},
  };
  for (const Case& c : cases) {
    // A second call on the same column turns the order to descending, as checked below; the guard
    // on the next line undoes the case where this first call already did that.
    v->SortByColumn(c.Column);
    if (v->SortDescending()) v->SortByColumn(c.Column);  // the name column was the basic order
    EXPECT_FALSE(v->SortDescending());
    EXPECT_EQ(Names(v), c.Ascending) << "column " << c.Column;
    // Descending reverses everything, folders included: for column 0 the list runs from Zeta.png
    // down to sub2.
    v->SortByColumn(c.Column);
    EXPECT_TRUE(v->SortDescending());
    std::vector<String> reversed(c.Ascending.rbegin(), c.Ascending.rend());
    EXPECT_EQ(Names(v), reversed) << "column " << c.Column << " descending: the whole order reversed";
  }
  // The type column: folders first, then the type texts in order, ties by name.
  v->SortByColumn(2);
  EXPECT_EQ(v->SortColumn(), 2);
  std::vector<String> types;
  // Index 2 skips the two folders; sub item 1 is the type column, lowered so the check ignores
  // case.
  for (int i = 2; i < v->Items()->Count(); ++i) types.push_back(LowerCase(v->Items()->Item(i)->SubItems()->Strings(1)));
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
  EXPECT_EQ(Names(v)[0], "sub2");
  // A header click sorts like the call.
  NMLISTVIEW nm{};
  nm.hdr.code = LVN_COLUMNCLICK;
  nm.hdr.hwndFrom = v->Handle();
  nm.iItem = -1;
  nm.iSubItem = 1;
  v->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(v->SortColumn(), 1);
  EXPECT_EQ(Names(v), cases[1].Ascending);
  // A refresh keeps the column's order.
  v->Refresh();
  EXPECT_EQ(Names(v), cases[1].Ascending);
}

TEST_F(ShellListViewTest, OnlyTheNameColumnSortsWithFewerThanFourColumns) {
  TkvShellListView* v = MakeView(Dir);
  // Leaves three columns; the view then refuses to sort any but Name, so SortColumn stays at its
  // default -1.
  v->Columns()->Delete(3);
  v->SortByColumn(1);
  EXPECT_EQ(v->SortColumn(), -1);
  v->SortByColumn(0);
  EXPECT_EQ(v->SortColumn(), 0);
}

TEST_F(ShellListViewTest, MasksAndTheAddFolderEvent) {
  TkvShellListView* v = MakeView(Dir);
  struct Case {
    const char* Mask;
    std::vector<String> Names;
  } cases[] = {
      {"*.txt;*.log", {"sub2", "sub10", "b.log", "file9.txt", "file10.txt"}},
      {"*.TXT|README", {"sub2", "sub10", "file9.txt", "file10.txt", "README"}},
      {"*", {"sub2", "sub10", "b.log", "file9.txt", "file10.txt", "README", "Zeta.png"}},
      {"*.*|*.*", {"sub2", "sub10", "b.log", "file9.txt", "file10.txt", "README", "Zeta.png"}},
      {"file?.*", {"sub2", "sub10", "file9.txt"}},
      {"", {"sub2", "sub10"}},
  };
  // Pieces split at ';' or '|' and match without regard to case, so "*.TXT" takes both .txt files;
  // "*.*" also takes README, which has no dot; "?" stands for one character, so file10.txt misses
  // "file?.*"; an empty mask keeps only the folders, which no mask filters.
  for (const Case& c : cases) {
    v->SetMask(c.Mask);
    EXPECT_EQ(Names(v), c.Names) << c.Mask;
  }
  v->SetMask("*");
  // The handler vetoes b.log by clearing CanAdd; it acts on the next read of the folder, here the
  // Refresh.
  v->OnAddFolder = [](TObject*, TkvShellFolder* F, bool& CanAdd) {
    if (F->DisplayName() == "b.log") CanAdd = false;
  };
  v->Refresh();
  EXPECT_EQ(Names(v), (std::vector<String>{"sub2", "sub10", "file9.txt", "file10.txt", "README", "Zeta.png"}));
  v->OnAddFolder = nullptr;
  v->SetObjectTypes(TkvShellObjectTypes{otNonFolders});
  // Files only: the five files and neither folder.
  EXPECT_EQ(v->FolderCount(), 5);
  // A star also spans dots, so "a.b.c" ends in ".c", while "abc" has no dot to match.
  EXPECT_TRUE(MatchesMaskPiece("a.b.c", "*.c"));
  EXPECT_FALSE(MatchesMaskPiece("abc", "*.c"));
  EXPECT_TRUE(MatchesMaskPiece("noext", "*.*"));
}

TEST_F(ShellListViewTest, RenamesInPlaceRefusesATakenNameAndCancels) {
  TkvShellListView* v = MakeView(Dir);
  std::vector<String> errors;
  // Failures are collected as messages instead of being shown, so the refused rename can be
  // checked by its text.
  Application->OnException = [&](TObject*, const std::exception& E) { errors.push_back(E.what()); };
  v->SetFocus();
  v->SetItemIndex(3);  // file9.txt
  Press(VK_F2);
  ASSERT_TRUE(v->IsEditing());
  Headless::TypeText("nine.txt");
  Press(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_TRUE(fs::exists(Dir / "nine.txt"));
  EXPECT_FALSE(fs::exists(Dir / "file9.txt"));
  // Records the move in the tree's ledger so ExpectNothingLost accepts nine.txt in place of
  // file9.txt.
  Tree.Moved((Dir / "file9.txt").string(), (Dir / "nine.txt").string());
  // Sorted afresh, nine.txt would move to index 4 after file10.txt; it stays at 3, so a rename
  // does not re-sort.
  EXPECT_EQ(v->Items()->Item(3)->Caption(), "nine.txt") << "the item shows its new name in place";
  EXPECT_TRUE(errors.empty());
  // Onto a taken name: refused with the message, nothing lost.
  Press(VK_F2);
  Headless::TypeText("b.log");
  Press(VK_RETURN);
  Application->ProcessMessages();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Rename to b.log failed", 0), 0u) << errors[0];
  EXPECT_EQ(v->Items()->Item(3)->Caption(), "nine.txt");
  Tree.ExpectNothingLost("refused rename");
  // Cancelled: nothing changes.
  Press(VK_F2);
  Headless::TypeText("other.txt");
  Press(VK_ESCAPE);
  EXPECT_TRUE(fs::exists(Dir / "nine.txt"));
  EXPECT_FALSE(fs::exists(Dir / "other.txt"));
  // Backspace while editing edits the text and does not go up.
  Press(VK_F2);
  Press(VK_BACK);
  EXPECT_TRUE(v->IsEditing());
  EXPECT_EQ(v->Path(), Dir.string());
  Press(VK_ESCAPE);
  // The "rename" verb starts the edit and is handled.
  bool handled = false;
  // The verb is given in capitals and still matches.
  v->ExecuteCommand("RENAME", handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(v->IsEditing());
  Press(VK_ESCAPE);
  Tree.ExpectNothingLost("renames");
}

TEST_F(ShellListViewTest, OddNamesAreShownAndRenamed) {
  const fs::path odd = Tree.Home / "odd";
  // One name holds a byte that is not valid UTF-8 and the other a newline; both must still be
  // listed and be renamed by their real names on disk.
  Tree.Write(odd / "bad\xff.txt", "bad");
  Tree.Write(odd / "new\nline.txt", "nl");
  TkvShellListView* v = MakeView(odd);
  std::vector<String> names = Names(v);
  ASSERT_EQ(names.size(), 2u);
  // Both the bad byte and the newline show as the same three-byte replacement sequence.
  EXPECT_EQ(names[0], "bad\xEF\xBF\xBD.txt");
  EXPECT_EQ(names[1], "new\xEF\xBF\xBDline.txt");
  v->SetFocus();
  for (int i = 0; i < 2; ++i) {
    v->SetItemIndex(i);
    Press(VK_F2);
    ASSERT_TRUE(v->IsEditing());
    Headless::TypeText(i == 0 ? "good.txt" : "plain.txt");
    Press(VK_RETURN);
  }
  // The contents show which file each rename reached.
  EXPECT_EQ(Tree.Read(odd / "good.txt"), "bad");
  EXPECT_EQ(Tree.Read(odd / "plain.txt"), "nl");
  Tree.Moved((odd / "bad\xff.txt").string(), (odd / "good.txt").string());
  Tree.Moved((odd / "new\nline.txt").string(), (odd / "plain.txt").string());
  Tree.ExpectNothingLost("odd renames");
  // The selected files are their exact paths.
  v->Refresh();
  v->SetMultiSelect(true);
  v->SelectAll();
  TStringList files;
  v->GetSelectedFiles(&files);
  ASSERT_EQ(files.Count(), 2);
  // good.txt sorts before plain.txt, and the path is the name as renamed on disk.
  EXPECT_EQ(files.Get(0), (odd / "good.txt").string());
}

TEST_F(ShellListViewTest, EnterOpensAFolderBackspaceGoesUpAndF5Refreshes) {
  TkvShellListView* v = MakeView(Dir);
  int changes = 0;
  // Counts path changes: one per navigation, none for Enter on a file.
  v->OnPathChanged = [&](TObject*) { ++changes; };
  Tree.Write(Dir / "sub10/inner.txt", "i");
  v->SetFocus();
  // Index 1 is sub10.
  v->SetItemIndex(1);
  Press(VK_RETURN);
  EXPECT_EQ(v->Path(), (Dir / "sub10").string());
  EXPECT_EQ(Names(v), std::vector<String>{"inner.txt"});
  EXPECT_EQ(changes, 1);
  // Enter on a file does not navigate.
  v->SetItemIndex(0);
  Press(VK_RETURN);
  EXPECT_EQ(v->Path(), (Dir / "sub10").string());
  Press(VK_BACK);
  EXPECT_EQ(v->Path(), Dir.string());
  EXPECT_EQ(changes, 2);
  // F5 reads the folder again.
  Tree.Write(Dir / "added.txt", "a");
  Press(VK_F5);
  // added.txt sorts right after the two folders, ahead of b.log.
  EXPECT_EQ(Names(v)[2], "added.txt");
  // Without AutoNavigate the keys do nothing.
  v->SetAutoNavigate(false);
  Press(VK_BACK);
  EXPECT_EQ(v->Path(), Dir.string());
  // Back at the desktop stays there.
  v->SetRoot("rfDesktop");
  const String desktop = v->Path();
  v->Back();
  EXPECT_EQ(v->Path(), desktop);
}

TEST_F(ShellListViewTest, RefreshShowsChangesOnDiskAndKeepsSelectionFocusAndScroll) {
  // Two hundred files, many1000.dat to many1199.dat, make the list long enough to scroll.
  for (int i = 0; i < 200; ++i) Tree.Write(Dir / ("many" + std::to_string(1000 + i) + ".dat"), "m");
  TkvShellListView* v = MakeView(Dir);
  v->SetMultiSelect(true);
  // 207 items: two folders, five files and the two hundred.
  const int count = v->FolderCount();
  // Looked up by name every time, because the refresh below shifts indexes.
  auto indexOf = [&](const String& name) {
    for (int i = 0; i < v->FolderCount(); ++i)
      if (v->Folders(i)->DisplayName() == name) return i;
    return -1;
  };
  // Scroll well down and select two items and focus a third.
  v->Scroll(0, v->Items()->Item(100)->DisplayRect(drBounds).Top - v->Items()->Item(0)->DisplayRect(drBounds).Top);
  Application->ProcessMessages();
  const int top = v->TopItem()->Index();
  ASSERT_GT(top, 50);
  const String topName = v->Folders(top)->DisplayName();
  v->Items()->Item(indexOf("many1100.dat"))->SetSelected(true);
  v->Items()->Item(indexOf("many1120.dat"))->SetSelected(true);
  v->Items()->Item(indexOf("many1130.dat"))->SetFocused(true);
  TkvShellFolder* kept = v->Folders(indexOf("many1100.dat"));
  EXPECT_EQ(v->Items()->Item(indexOf("file9.txt"))->SubItems()->Strings(0), "300 bytes");
  // On disk: a file made before them, one renamed, one deleted, one grown.
  Tree.Write(Dir / "aaa.dat", "new");
  Tree.Write(Dir / "file9.txt", std::string(400, 'a'));
  // The rename happens on disk behind the view's back; Tree.Moved keeps the ledger in step.
  ASSERT_EQ(rename((Dir / "b.log").c_str(), (Dir / "c.log").c_str()), 0);
  Tree.Moved((Dir / "b.log").string(), (Dir / "c.log").string());
  fs::remove(Dir / "README");
  v->Refresh();
  Application->ProcessMessages();
  // One added and one removed, the rename counting once: still 207.
  EXPECT_EQ(v->FolderCount(), count);
  EXPECT_GE(indexOf("aaa.dat"), 0);
  EXPECT_GE(indexOf("c.log"), 0);
  EXPECT_EQ(indexOf("b.log"), -1);
  EXPECT_EQ(indexOf("README"), -1);
  EXPECT_EQ(v->Folders(indexOf("many1100.dat")), kept) << "an item still there keeps its object";
  EXPECT_EQ(kept->Parent(), v->RootFolder());
  EXPECT_EQ(kept->PathName(), (Dir / "many1100.dat").string());
  EXPECT_EQ(v->Items()->Item(indexOf("file9.txt"))->SubItems()->Strings(0), "400 bytes") << "details read again";
  EXPECT_EQ(v->SelCount(), 2);
  EXPECT_TRUE(v->Items()->Item(indexOf("many1100.dat"))->Selected());
  EXPECT_TRUE(v->Items()->Item(indexOf("many1120.dat"))->Selected());
  ASSERT_NE(v->ItemFocused(), nullptr);
  EXPECT_EQ(v->ItemFocused()->Index(), indexOf("many1130.dat"));
  EXPECT_EQ(v->Folders(v->TopItem()->Index())->DisplayName(), topName) << "the scroll position stays on its item";
  // A selected item that went: the selection is what remains.
  v->ClearSelection();
  v->Items()->Item(indexOf("c.log"))->SetSelected(true);
  fs::remove(Dir / "c.log");
  Tree.Ledger.erase((Dir / "c.log").string());
  v->Refresh();
  EXPECT_EQ(v->SelCount(), 0);
}

TEST_F(ShellListViewTest, RootsPathsAndNoRoot) {
  // Two folders whose names differ only in case, which a case-sensitive file system keeps apart.
  fs::create_directories(Tree.Home / "Data/A");
  fs::create_directories(Tree.Home / "Data/a");
  Tree.Write(Tree.Home / "Data/A/upper.txt", "u");
  Tree.Write(Tree.Home / "Data/a/lower.txt", "l");
  TkvShellListView* v = MakeView(Tree.Home / "Data/A");
  EXPECT_EQ(Names(v), std::vector<String>{"upper.txt"});
  v->SetRoot((Tree.Home / "Data/a").string());
  EXPECT_EQ(Names(v), std::vector<String>{"lower.txt"}) << "a root differing only in letter case is another folder";
  // A bad root raises and keeps the previous one, still shown.
  const String bad = (Tree.Home / "missing").string();
  // A missing folder raises, and Root and the items stay on Data/a.
  EXPECT_THROW(v->SetRoot(bad), Exception);
  EXPECT_EQ(v->Root(), (Tree.Home / "Data/a").string());
  EXPECT_EQ(Names(v), std::vector<String>{"lower.txt"});
  // rfInternet is a named root the view refuses.
  EXPECT_THROW(v->SetRoot("rfInternet"), Exception);
  // Paths.
  v->SetPath(Dir.string());
  EXPECT_EQ(v->Path(), Dir.string());
  try {
    v->SetPath(bad);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidPath& e) {
    // The message quotes the path that failed.
    EXPECT_EQ(String(e.what()), "Error setting path: \"" + bad + "\"");
  }
  EXPECT_EQ(v->Path(), Dir.string());
  // Named roots.
  v->SetRoot("rfDesktop");
  EXPECT_GE(v->FolderCount(), 3);
  // The desktop root holds at least three items, the first being Home.
  EXPECT_EQ(v->Items()->Item(0)->Caption(), "Home");
  // A view without a window or root: nothing to refresh, no path.
  auto* bare = New<TkvShellListView>(nullptr);
  EXPECT_EQ(bare->Path(), "");
  bare->Refresh();
  bare->Back();
  EXPECT_EQ(bare->SelectedFolder(), nullptr);
  EXPECT_EQ(bare->GetSelectedFile(), "");
  Free(bare);
}

TEST_F(ShellListViewTest, LinksGetTheRootAndFollowNavigation) {
  TkvShellListView* v = MakeView(Dir);
  auto* tree = New<TLinkProbe>(v->Owner());
  auto* combo = New<TLinkProbe>(v->Owner());
  // Linking the tree sends it the list's root and then the list itself, as the first two calls.
  v->SetShellTreeView(tree);
  v->SetShellComboBox(combo);
  EXPECT_EQ(tree->Calls, (std::vector<String>{"root " + Dir.string(), "view"}));
  tree->Calls.clear();
  combo->Calls.clear();
  // A path change on the list reaches both partners as a sync with the new folder.
  v->SetPath((Dir / "sub2").string());
  EXPECT_EQ(tree->Calls, std::vector<String>{"sync " + (Dir / "sub2").string()});
  EXPECT_EQ(combo->Calls, std::vector<String>{"sync " + (Dir / "sub2").string()});
  tree->Calls.clear();
  combo->Calls.clear();
  v->SetRoot(Dir.string());
  EXPECT_EQ(combo->Calls, std::vector<String>{"root " + Dir.string()}) << "the new root reaches the combo box too";
  // A partner's own navigation reaches the list.
  PItemIDList sub10 = nullptr;
  // The id list made here belongs to the test, which frees it once the view has synced.
  ASSERT_EQ(SHParseDisplayName((Dir / "sub10").string(), &sub10), S_OK);
  v->SyncToIdList(sub10);
  FreeItemIdList(sub10);
  EXPECT_EQ(v->Path(), (Dir / "sub10").string());
  // Unlinking tells the partner; a freed partner is forgotten.
  tree->Calls.clear();
  v->SetShellTreeView(nullptr);
  EXPECT_EQ(tree->Calls, std::vector<String>{"no view"});
  // Freeing the combo box clears the view's link to it.
  Free(combo);
  EXPECT_EQ(v->ShellComboBox(), nullptr);
  // A control that is not a shell view is refused.
  auto* plain = New<TProbe>(v->Owner());
  EXPECT_THROW(v->SetShellTreeView(plain), EInvalidOperation);
  EXPECT_EQ(v->ShellTreeView(), nullptr);
}

TEST_F(ShellListViewTest, DefaultsAndFormDescriptionRoundTrip) {
  ExpectDefaultsMatchRegistry<TkvShellListView>();
  auto* fresh = New<TkvShellListView>(nullptr);
  EXPECT_EQ(fresh->Root(), "rfDesktop");
  // The default mask lists every file, names without a dot included, as the mask test shows.
  EXPECT_EQ(fresh->Mask(), "*.*|*.*");
  EXPECT_TRUE(fresh->OwnerData());
  EXPECT_FALSE(fresh->HideSelection());
  EXPECT_EQ(fresh->SortColumn(), -1);
  Free(fresh);
  // The description sets non-default properties only; Root points at the test folder and
  // ObjectTypes asks for files plus hidden ones.
  const String text = "object ShellViewForm: TShellViewForm\n"
                      "  Left = 0\n  Top = 0\n  Width = 500\n  Height = 300\n"
                      "  object List: TkvShellListView\n"
                      "    Left = 8\n    Top = 8\n    Width = 400\n    Height = 250\n"
                      "    ViewStyle = vsReport\n"
                      "    AutoContextMenus = False\n"
                      "    AutoNavigate = False\n"
                      "    ObjectTypes = [otNonFolders, otHidden]\n"
                      "    Root = '" + Dir.string() + "'\n"
                      "    Sorted = False\n"
                      "    SelectionStyle = kvstColor\n"
                      "    AlternateRow = True\n"
                      "  end\n"
                      "end\n";
  auto* f = New<TShellViewForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* list = static_cast<TkvShellListView*>(f->FindComponent("List"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Root(), Dir.string());
  EXPECT_FALSE(list->AutoContextMenus());
  EXPECT_FALSE(list->AutoNavigate());
  EXPECT_FALSE(list->Sorted());
  EXPECT_EQ(list->ObjectTypes(), (TkvShellObjectTypes{otNonFolders, otHidden}));
  EXPECT_EQ(list->SelectionStyle(), kvstColor);
  // Dir holds five files and no hidden entries, so five items.
  EXPECT_EQ(list->FolderCount(), 5) << "files only";
  EXPECT_EQ(list->Columns()->Count(), 4);
  const String written = WriteComponentToText(f);
  // The columns come from the folder, so the written text must not carry them.
  EXPECT_EQ(written.find("Columns"), String::npos) << "the folder's columns are not stored\n" << written;
  EXPECT_NE(written.find("Root = '" + Dir.string() + "'"), String::npos) << written;
  auto* again = New<TShellViewForm>(nullptr);
  ReadComponentFromText(again, written);
  // Reading the written text and writing again must give the same text.
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

TEST_F(ShellListViewTest, TypeAheadFindsTheNextNameWithThePrefix) {
  TkvShellListView* v = MakeView(Dir);
  NMLVFINDITEM fi{};
  fi.hdr.code = LVN_ODFINDITEM;
  fi.hdr.hwndFrom = v->Handle();
  // LVFI_PARTIAL finds a name beginning with the text in any case, so "FILE" matches file9.txt and
  // file10.txt; LVFI_WRAP goes back to index 0 after the last item.
  fi.lvfi.flags = LVFI_PARTIAL | LVFI_WRAP;
  fi.lvfi.psz = "FILE";
  fi.iStart = 4;  // after file9.txt: file10.txt
  EXPECT_EQ(v->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&fi)), 4);
  fi.iStart = 5;  // wraps round to file9.txt
  EXPECT_EQ(v->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&fi)), 3);
  // Without wrap, a search from 5 finds no match among README and Zeta.png.
  fi.lvfi.flags = LVFI_PARTIAL;
  EXPECT_EQ(v->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&fi)), -1) << "no wrap";
  fi.lvfi.psz = "nothing";
  fi.lvfi.flags = LVFI_PARTIAL | LVFI_WRAP;
  fi.iStart = 0;
  EXPECT_EQ(v->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&fi)), -1);
}

// The notifier's watcher is a real thread and the system's events are real: the changes are
// awaited through the message loop with a wall-clock bound.
TEST_F(ShellListViewTest, AutoRefreshShowsFilesMadeRenamedAndDeletedOnDisk) {
  TkvShellListView* v = MakeView(Dir);
  // With AutoRefresh on, the view must update with no Refresh call.
  v->SetAutoRefresh(true);
  auto has = [&](const String& name) {
    for (int i = 0; i < v->FolderCount(); ++i)
      if (v->Folders(i)->DisplayName() == name) return true;
    return false;
  };
  // Polls for at most 20 seconds, running calls queued for the main thread for up to 20 ms and
  // then pending messages; it returns false at the deadline instead of hanging.
  auto await = [&](auto Done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      CheckSynchronize(20);
      Application->ProcessMessages();
    }
    return true;
  };
  Tree.Write(Dir / "made.txt", "m");
  EXPECT_TRUE(await([&] { return has("made.txt"); }));
  ASSERT_EQ(rename((Dir / "made.txt").c_str(), (Dir / "renamed.txt").c_str()), 0);
  // A rename must both add the new name and drop the old one.
  EXPECT_TRUE(await([&] { return has("renamed.txt") && !has("made.txt"); }));
  fs::remove(Dir / "renamed.txt");
  EXPECT_TRUE(await([&] { return !has("renamed.txt"); }));
  // A file made in a subfolder does not concern the list.
  Tree.Write(Dir / "sub2/deep.txt", "d");
  v->SetAutoRefresh(false);
  EXPECT_FALSE(v->AutoRefresh());
}
