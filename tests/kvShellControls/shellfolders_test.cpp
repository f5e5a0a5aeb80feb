// The shell folder model: list helpers, TkvShellFolder, roots, names, details, verbs and the
// context menu, on a temporary tree.
#include <gtest/gtest.h>

#include "kv/kvShellControls/kvShellControls.h"
#include "platform/controls/forms.h"
#include "platform/shell/shellexec.h"
#include "platform/windows/headless.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
// Builds an item id list by hand. Each item is a two-byte size that counts itself (payload length
// plus 2, written into the low byte only), then the payload bytes, and a two-byte zero ends the
// list. For {"a", "bb", "ccc"} that is 3 + 4 + 5 + 2 = 14 bytes. A payload must stay below 254
// bytes, or the size byte wraps.
PItemIDList Raw(const std::vector<std::string>& payloads) {
  std::string bytes;
  for (const std::string& p : payloads) {
    bytes += static_cast<char>(p.size() + 2);
    bytes += '\0';
    bytes += p;
  }
  // The zero terminator; without it the list helpers would read past the buffer.
  bytes += std::string(2, '\0');
  // The caller owns the copy and frees it with FreeItemIdList.
  PItemIDList l = AllocItemIdList(static_cast<int>(bytes.size()));
  memcpy(l, bytes.data(), bytes.size());
  return l;
}
// Gives the absolute list of a path. A failed parse is reported through the expectation, and
// whatever pointer the call left is still returned.
PItemIDList Parse(const fs::path& p) {
  PItemIDList l = nullptr;
  EXPECT_EQ(SHParseDisplayName(p.string(), &l), S_OK) << p;
  return l;
}
// The object of an item below a parent object, as the views make them.
TkvShellFolder* ChildObject(TkvShellFolder* parent, const String& name) {
  // Parses the name relative to the parent's folder interface, then binds a sub-folder interface
  // from the relative list. For a file that interface stays null, as the tests below check.
  PItemIDList rel = nullptr;
  EXPECT_EQ(parent->FIShellFolder->ParseDisplayName(nullptr, nullptr, name, nullptr, &rel, nullptr), S_OK) << name;
  TComPtr<IShellFolder> sf;
  BindSubFolder(parent->FIShellFolder.Get(), rel, nullptr, sf);
  auto* child = new TkvShellFolder(parent, sf.Get(), rel);
  // The relative list is freed here, yet the tests go on using the child's FPIDL, and the block
  // count check at the end of the next test passes.
  FreeItemIdList(rel);
  return child;
}
}  // namespace

TEST(ShellModel, ListHelpersEdgeCases) {
  EXPECT_EQ(ItemIdListSize(nullptr), 0);
  // A list of just the two-byte terminator has size 2 and no items.
  PItemIDList empty = AllocItemIdList(2);
  EXPECT_EQ(ItemIdListSize(empty), 2);
  EXPECT_EQ(ItemIdCount(empty), 0);
  PItemIDList three = Raw({"a", "bb", "ccc"});
  // Joining onto null yields a byte-for-byte copy of the second list.
  PItemIDList joined = JoinItemIdLists(nullptr, three);
  EXPECT_EQ(ItemIdListSize(joined), ItemIdListSize(three));
  EXPECT_EQ(memcmp(joined, three, static_cast<size_t>(ItemIdListSize(three))), 0) << "joining nil clones";
  // The ancestors of a three-item list are its proper prefixes, root first, so they hold 0, 1 and
  // 2 items.
  TList* ancestors = BuildAncestorList(three);
  ASSERT_EQ(ancestors->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemIdCount(static_cast<PItemIDList>(ancestors->Items(i))), i);
  EXPECT_EQ(ItemIdCount(three), 3) << "the input is not changed";
  FreeAncestorList(ancestors);
  // A list with no items has no ancestors, so an empty TList comes back.
  TList* none = BuildAncestorList(empty);
  EXPECT_EQ(none->Count(), 0);
  FreeAncestorList(none);
  // Freeing a null ancestor list and removing the last item of a null list both return quietly.
  FreeAncestorList(nullptr);
  PItemIDList last = CloneLastItemId(three);
  EXPECT_EQ(ItemIdCount(last), 1);
  // The last item "ccc" takes 3 + 2 bytes, plus the 2-byte terminator: 7.
  EXPECT_EQ(ItemIdListSize(last), 5 + 2);
  RemoveLastItemId(nullptr);
  // Joined holds the three items of "three"; dropping the last one leaves 2.
  RemoveLastItemId(joined);
  EXPECT_EQ(ItemIdCount(joined), 2);
  // A terminator-only list has no next item.
  EXPECT_EQ(NextItemId(empty), nullptr);
  // A fresh list is zero-filled, so any allocation already reads as an empty list.
  const auto* zero = reinterpret_cast<const uint8_t*>(AllocItemIdList(16));
  EXPECT_EQ(std::count(zero, zero + 16, 0), 16) << "zero-filled";
  FreeItemIdList(reinterpret_cast<PItemIDList>(const_cast<uint8_t*>(zero)));
  for (PItemIDList l : {empty, three, joined, last}) FreeItemIdList(l);
}

TEST(ShellModel, ObjectsKeepTheirListsLevelsAndParents) {
  TShellTree tree;
  tree.Write(tree.Home / "a/b/c.txt", "c");
  // The shell allocation count is taken before the inner scope, so every object there is destroyed
  // before the comparison at the end.
  const size_t blocks = ShellAllocatedBlocks();
  {
    TkvRoot root = (tree.Home / "a").string();
    // With no old object passed, the top object's parent is the shared desktop object and its
    // level is 0. Each ChildObject step below adds one level.
    std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
    EXPECT_EQ(top->FParent, DesktopShellFolder());
    EXPECT_EQ(top->FLevel, 0);
    std::unique_ptr<TkvShellFolder> b(ChildObject(top.get(), "b"));
    std::unique_ptr<TkvShellFolder> c(ChildObject(b.get(), "c.txt"));
    EXPECT_EQ(b->FLevel, 1);
    EXPECT_EQ(c->FLevel, 2);
    EXPECT_EQ(c->DisplayName(), "c.txt");
    EXPECT_EQ(c->PathName(), (tree.Home / "a/b/c.txt").string());
    EXPECT_EQ(c->FullObjectName(), c->PathName());
    EXPECT_TRUE(b->IsFolder());
    EXPECT_FALSE(c->IsFolder());
    EXPECT_EQ(c->FIShellFolder.Get(), nullptr) << "a file has no folder interface";
    // A child's full list must equal its parent's full list joined with its own relative list.
    PItemIDList expect = JoinItemIdLists(b->FFullPIDL, c->FPIDL);
    EXPECT_TRUE(SameItemIdLists(expect, c->FFullPIDL));
    FreeItemIdList(expect);
    EXPECT_TRUE(c->Capabilities().Contains(fcCanRename));
    EXPECT_TRUE(c->Properties().Contains(fpFileSystem));
    EXPECT_FALSE(c->Properties().Contains(fpIsLink));
    // With no parent folder, ItemDisplayName returns a fixed text instead of failing.
    EXPECT_EQ(ItemDisplayName(nullptr, c->FPIDL, SHGDN_NORMAL), "parentfolder = nil");
  }
  EXPECT_EQ(ShellAllocatedBlocks(), blocks) << "every list freed";
}

TEST(ShellModel, RenameKeepsTheFullListConsistentAndRefusesReplacing) {
  TShellTree tree;
  tree.Write(tree.Home / "r/sub/one.txt", "1");
  tree.Write(tree.Home / "r/sub/two.txt", "2");
  TkvRoot root = (tree.Home / "r").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> sub(ChildObject(top.get(), "sub"));
  std::unique_ptr<TkvShellFolder> one(ChildObject(sub.get(), "one.txt"));
  ASSERT_TRUE(one->Rename("uno.txt"));
  // Tells the tree helper where the file now is, so ExpectNothingLost does not report it as
  // missing.
  tree.Moved((tree.Home / "r/sub/one.txt").string(), (tree.Home / "r/sub/uno.txt").string());
  PItemIDList expect = JoinItemIdLists(sub->FFullPIDL, one->FPIDL);
  EXPECT_TRUE(SameItemIdLists(expect, one->FFullPIDL));
  FreeItemIdList(expect);
  EXPECT_EQ(one->PathName(), (tree.Home / "r/sub/uno.txt").string());
  tree.ExpectNothingLost("rename");
  // Onto another file's name: refused with the message, both files intact, the lists kept.
  PItemIDList before = CloneItemIdList(one->FFullPIDL);
  try {
    one->Rename("two.txt");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    const String msg = e.Message();
    // The first line of the message names the target; a later part carries the reason.
    EXPECT_EQ(msg.substr(0, msg.find('\n')), "Rename to two.txt failed");
    EXPECT_NE(msg.find("already exists"), String::npos) << msg;
  }
  EXPECT_TRUE(SameItemIdLists(before, one->FFullPIDL));
  FreeItemIdList(before);
  tree.ExpectNothingLost("refused rename");
  // Empty, dot, dot-dot and names containing a slash each throw.
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_THROW(one->Rename(bad), Exception) << bad;
  EXPECT_TRUE(one->Rename("uno.txt")) << "the unchanged name is a rename that does nothing";
  tree.ExpectNothingLost("bad names");
  // An object made from an absolute list with the desktop as parent renames too.
  PItemIDList abs = Parse(tree.Home / "r/sub/two.txt");
  std::unique_ptr<TkvShellFolder> direct(FolderFromItemIdList(abs));
  FreeItemIdList(abs);
  ASSERT_TRUE(direct->Rename("dos.txt"));
  tree.Moved((tree.Home / "r/sub/two.txt").string(), (tree.Home / "r/sub/dos.txt").string());
  EXPECT_EQ(direct->PathName(), (tree.Home / "r/sub/dos.txt").string());
  tree.ExpectNothingLost("rename from the desktop");
}

TEST(ShellModel, ArchivesShownAsFoldersCountAsFiles) {
  TShellTree tree;
  fs::create_directories(tree.Home / "z/Archive.Zip/inner");
  fs::create_directories(tree.Home / "z/plain");
  TkvRoot root = (tree.Home / "z").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> zip(ChildObject(top.get(), "Archive.Zip"));
  std::unique_ptr<TkvShellFolder> plain(ChildObject(top.get(), "plain"));
  // A directory whose name ends in .Zip is reported as no folder, while SubFolders still sees its
  // "inner" directory. "plain" has no subdirectories, so its SubFolders is false.
  EXPECT_FALSE(zip->IsFolder());
  EXPECT_TRUE(zip->SubFolders()) << "SubFolders is unaffected";
  EXPECT_TRUE(plain->IsFolder());
  EXPECT_FALSE(plain->SubFolders());
}

TEST(ShellModel, RootsResolveByExactNameOrPath) {
  TShellTree tree;
  fs::create_directories(tree.Home / "Documents");
  // Points the documents directory at Home/Documents, so "rfPersonal" resolves there.
  std::ofstream(tree.ConfigHome / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  TkvRoot root = "rfPersonal";
  std::unique_ptr<TkvShellFolder> docs(FolderFromRoot(nullptr, root, "rfDesktop"));
  EXPECT_EQ(docs->PathName(), (tree.Home / "Documents").string());
  TkvRoot desktop = "rfDesktop";
  // The old object is handed over and freed by the call. The third argument is the root name that
  // is put back into the TkvRoot when resolving fails.
  TkvShellFolder* d = FolderFromRoot(docs.release(), desktop, "rfPersonal");  // frees the old one
  std::unique_ptr<TkvShellFolder> keep(d);
  // The desktop's full list has no items.
  EXPECT_EQ(ItemIdCount(d->FFullPIDL), 0);
  struct TCase {
    const char* Root;
    const char* Message;
  } bad[] = {{"rfdesktop", "Error setting path: \"rfdesktop\""},
             {"C:", "Error setting path: \"C:\\\""},
             {"rfControlPanel", "Error setting path: \"rfControlPanel\""},
             {"/no/such/folder", "Error setting path: \"/no/such/folder\""},
             {"", "Error setting path: \"\""}};
  for (const TCase& c : bad) {
    TkvRoot r = c.Root;
    try {
      // The delete only runs if no exception came, and then the loop records a failure.
      delete FolderFromRoot(nullptr, r, "rfDesktop");
      ADD_FAILURE() << c.Root;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    // TkvRoot is passed by reference and reset to the third argument whenever resolving fails.
    EXPECT_EQ(r, "rfDesktop") << "the previous root is back";
  }
  // Paths that differ only in letter case are different folders.
  fs::create_directories(tree.Home / "data/A");
  fs::create_directories(tree.Home / "data/a");
  // Two directories that differ only in letter case must give different lists.
  PItemIDList upper = Parse(tree.Home / "data/A"), lower = Parse(tree.Home / "data/a");
  EXPECT_FALSE(SameItemIdLists(upper, lower));
  EXPECT_TRUE(SameItemIdLists(upper, upper));
  FreeItemIdList(upper);
  FreeItemIdList(lower);
}

TEST(ShellModel, StrRetAndDisplayNames) {
  STRRET s;
  s.uType = STRRET_CSTR;
  strcpy(s.cStr, "?1?23abc");
  // For a C string, each question mark before a digit is dropped: "?1?23abc" becomes "123abc".
  EXPECT_EQ(StrRetToText(nullptr, s), "123abc");
  strcpy(s.cStr, "?abc");
  EXPECT_EQ(StrRetToText(nullptr, s), "?abc") << "a letter after the question mark keeps it";
  STRRET w;
  w.uType = STRRET_WSTR;
  // Six bytes fit "?1 x?" and its terminating zero.
  w.pOleStr = static_cast<char*>(CoTaskMemAlloc(6));
  strcpy(w.pOleStr, "?1 x?");
  EXPECT_EQ(StrRetToText(nullptr, w), "?1 x?") << "file names are kept exactly";
  // The wide string is freed by StrRetToText and its pointer set to null.
  EXPECT_EQ(w.pOleStr, nullptr);
  // A file named so shows so.
  TShellTree tree;
  tree.Write(tree.Home / "q/?1 report?.txt", "q");
  TkvRoot root = (tree.Home / "q").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> f(ChildObject(top.get(), "?1 report?.txt"));
  EXPECT_EQ(f->DisplayName(), "?1 report?.txt");
}

TEST(ShellModel, ARelativeListIsNeverReadAsOneOfTheDesktopsItems) {
  TShellTree tree;
  fs::create_directories(tree.Home / "Desktop/shared/inside");
  tree.Write(tree.Home / "docs/shared", "a file with a desktop folder's name");
  TkvRoot root = (tree.Home / "docs").string();
  std::unique_ptr<TkvShellFolder> docs(FolderFromRoot(nullptr, root, "rfDesktop"));
  // The name is parsed and bound against "docs", so the file named "shared" must not pick up the
  // desktop's folder of that name.
  std::unique_ptr<TkvShellFolder> file(ChildObject(docs.get(), "shared"));
  EXPECT_EQ(file->FIShellFolder.Get(), nullptr) << "the file binds to nothing, not to the desktop's folder";
  EXPECT_FALSE(file->IsFolder());
}

TEST(ShellModel, ColumnDetailsLoadOnceAndRaiseWhenMissing) {
  TShellTree tree;
  tree.Write(tree.Home / "d/notes.txt", std::string(940, 'x'));
  TkvRoot root = (tree.Home / "d").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> notes(ChildObject(top.get(), "notes.txt"));
  try {
    // Reading a column before LoadColumnDetails throws, with the item's name in the message.
    notes->GetDetails(1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "notes.txt: Missing call to LoadColumnDetails");
  }
  ASSERT_NE(top->ResolveDetailInterface(), nullptr);
  EXPECT_NE(top->ShellDetails(), nullptr);
  // Loads three texts through the top folder's detail interface: column 1 is the size with its
  // unit, column 2 the type name.
  notes->LoadColumnDetails(top.get(), nullptr, 3);
  EXPECT_EQ(notes->DetailCount(), 3);
  EXPECT_EQ(notes->GetDetails(1), "940 bytes");
  EXPECT_EQ(notes->GetDetails(2), "plain text document");
  // Setting an index past the loaded texts extends the list.
  notes->SetDetails(4, "appended");
  EXPECT_EQ(notes->GetDetails(4), "appended");
  notes->SetDetails(1, "replaced");
  EXPECT_EQ(notes->GetDetails(1), "replaced");
  // Loading again for a count no larger than what is already there keeps the texts, so the
  // replaced value survives.
  notes->LoadColumnDetails(top.get(), nullptr, 3);
  EXPECT_EQ(notes->GetDetails(1), "replaced") << "nothing reloads while enough texts are there";
  // Without a detail interface: the file system's own status, and EInvalidPath when it is gone.
  TkvShellFolder bare(nullptr, nullptr, top->FFullPIDL);
  std::unique_ptr<TkvShellFolder> again(ChildObject(top.get(), "notes.txt"));
  again->LoadColumnDetails(&bare, nullptr, 4);
  EXPECT_EQ(again->GetDetails(1), "940");
  EXPECT_EQ(again->GetDetails(2), ".txt");
  std::unique_ptr<TkvShellFolder> third(ChildObject(top.get(), "notes.txt"));
  // Once the file is gone, the fallback throws EInvalidPath with the name and an error code.
  fs::remove(tree.Home / "d/notes.txt");
  try {
    third->LoadColumnDetails(&bare, nullptr, 4);
    ADD_FAILURE();
  } catch (const EInvalidPath& e) {
    EXPECT_EQ(e.Message(), "Unable to retrieve folder details for \"notes.txt\". Error code $2");
  }
}

TEST(ShellModel, VerbsAndTheContextMenuReachTheView) {
  TShellTree tree;
  tree.Write(tree.Home / "v/keep.txt", "keep");
  const String doomed = tree.Write(tree.Home / "v/doomed.txt", "doomed");
  TkvRoot root = (tree.Home / "v").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> item(ChildObject(top.get(), "doomed.txt"));
  // The delete verb moves the file into the trash, which tree.Moved records.
  InvokeShellVerb(item.get(), "delete");
  tree.Moved(doomed, tree.TrashFiles() + "/doomed.txt");
  tree.ExpectNothingLost("delete verb");
  // A null item is accepted.
  InvokeShellVerb(nullptr, "delete");
  // Opening runs the opener with the path as one argument.
  std::vector<String> argv;
  // The fake launcher records argv and returns SE_ERR_STARTED as a started process. The previous
  // launcher comes back and is restored at the end; EXPECT failures do not abort, so the restore
  // still runs.
  TShellLauncher old = SetShellLauncher([&](const std::vector<String>& a, const String&) {
    argv = a;
    return static_cast<intptr_t>(SE_ERR_STARTED);
  });
  std::unique_ptr<TkvShellFolder> keep(ChildObject(top.get(), "keep.txt"));
  EXPECT_TRUE(keep->ExecuteDefault());
  // The opener gets the path as one argument, so spaces in it would not split it.
  EXPECT_EQ(argv, (std::vector<String>{"xdg-open", (tree.Home / "v/keep.txt").string()}));
  SetShellLauncher(old);
}

namespace {
// A control that takes part in context-menu commands.
class TVerbControl : public TWinControl, public IShellCommandVerb {
public:
  using TWinControl::TWinControl;
  // Logs every verb before the shell runs it; only "rename" is marked handled, so the shell skips
  // that verb and runs the others itself.
  void ExecuteCommand(const String& Verb, bool& Handled) override {
    Log.push_back("execute " + Verb);
    Handled = Verb == "rename";
  }
  // Logs the end of a verb with its outcome, so a test can check both calls and their order.
  void CommandCompleted(const String& Verb, bool Succeeded) override {
    Log.push_back("completed " + Verb + (Succeeded ? " ok" : " failed"));
  }
  std::vector<String> Log;
};
}  // namespace

TEST(ShellModel, TheContextMenuAsksTheViewBeforeAndAfterAVerb) {
  TShellTree tree;
  tree.Write(tree.Home / "m/file.txt", "f");
  TkvRoot root = (tree.Home / "m").string();
  std::unique_ptr<TkvShellFolder> top(FolderFromRoot(nullptr, root, "rfDesktop"));
  std::unique_ptr<TkvShellFolder> item(ChildObject(top.get(), "file.txt"));
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(10, 10, 300, 200);
  // The form owns the view and frees it.
  auto* view = new TVerbControl(form.get());
  view->SetParent(form.get());
  view->SetBounds(0, 0, 200, 100);
  form->Show();
  bool tracked = false;
  // "Re&name": its accelerator chooses it; the view handles it and the shell does nothing.
  Headless::Schedule(10, [&] {
    tracked = ShellContextMenu2() != nullptr;
    Headless::KeyPress('N');
  });
  ShowShellContextMenu(view, item.get(), 5, 5);
  EXPECT_TRUE(tracked) << "the menu's second interface is kept while it is tracked";
  // The second interface is released once the menu closes.
  EXPECT_EQ(ShellContextMenu2(), nullptr);
  EXPECT_EQ(view->Log, (std::vector<String>{"execute rename", "completed rename ok"}));
  // The view handled the rename, so the file keeps its name.
  EXPECT_TRUE(fs::exists(tree.Home / "m/file.txt"));
  // Escape chooses nothing: the view is not asked.
  view->Log.clear();
  Headless::Schedule(10, [] { Headless::KeyPress(VK_ESCAPE); });
  ShowShellContextMenu(view, item.get(), 5, 5);
  EXPECT_TRUE(view->Log.empty());
  // No key is scheduled here, so a null item must return without tracking a menu.
  ShowShellContextMenu(view, nullptr, 5, 5);
}
