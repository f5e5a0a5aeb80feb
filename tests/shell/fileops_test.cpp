// Operations that must never lose a file: renames, the trash, pastes and opening, each followed
// by a check of every file the test made.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <functional>

#include "platform/controls/application.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/stdctrls.h"
#include "platform/shell/fileops.h"
#include "platform/shell/shellexec.h"
#include "platform/shell/shellverbs.h"
#include "platform/shell/trash.h"
#include "platform/windows/headless.h"
#include "platform/windows/input.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
// Each test gets a fresh TShellTree and the desktop folder. SetUp fails the test before it runs if
// the desktop folder cannot be had.
class ShellFileOps : public testing::Test {
protected:
  TShellTree tree;
  TComPtr<IShellFolder> desktop;
  void SetUp() override { ASSERT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK); }

  // Runs a verb on items of a folder, without any message box.
  HRESULT Verb(IShellFolder* f, const std::vector<PCItemIDList>& items, const char* verb) {
    // The context menu is built for all the given items at once. If it cannot be made, that
    // failure is returned instead of invoking anything.
    TComPtr<IContextMenu> menu;
    HRESULT hr = f->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), items.data(), IID_IContextMenu, nullptr,
                                  menu.PutVoid());
    if (FAILED(hr)) return hr;
    CMINVOKECOMMANDINFO ci;
    ci.lpVerb = verb;
    // The result of InvokeCommand is returned unchanged, so tests compare it with exact codes such
    // as E_ACCESSDENIED or SHELL_E_CLIPBOARD_EMPTY.
    ci.fMask = CMIC_MASK_FLAG_NO_UI;
    return menu->InvokeCommand(&ci);
  }
};

const std::vector<String>& HardNames() {
  static const std::vector<String> names = {"caf\xE9 latin1.txt", "with  two spaces.txt", "-rf", "line\nbreak.txt",
                                            String(251, 'n') + ".txt"};
  return names;
}
}  // namespace

TEST_F(ShellFileOps, RenameNeverReplacesAndRefusesBadNames) {
  const fs::path dir = tree.Home / "ren";
  tree.Write(dir / "a.txt", "A");
  tree.Write(dir / "b.txt", "B");
  fs::create_directories(dir / "empty-folder");
  TComPtr<IShellFolder> f = FolderOf(dir);
  TItemIdList a = ChildOf(f.Get(), "a.txt");
  PItemIDList out = nullptr;
  // Onto an existing file and onto an existing empty folder: refused, both intact.
  EXPECT_EQ(f->SetNameOf(nullptr, a.Get(), "b.txt", SHGDN_NORMAL, &out), HRESULT_FROM_ERRNO(EEXIST));
  // A refused rename leaves the out parameter null.
  EXPECT_EQ(out, nullptr);
  tree.ExpectNothingLost("rename onto a file");
  EXPECT_EQ(f->SetNameOf(nullptr, a.Get(), "empty-folder", SHGDN_NORMAL, &out), HRESULT_FROM_ERRNO(EEXIST));
  EXPECT_TRUE(fs::is_directory(dir / "empty-folder"));
  tree.ExpectNothingLost("rename onto a folder");
  // String("x\0y", 3) keeps the embedded NUL only because the length is given; the literal alone
  // would stop at it. Each bad name must give its own code, and ShellResultText must have text for
  // that code.
  struct TCase {
    String Name;
    HRESULT Result;
  } bad[] = {{"", SHELL_E_NAME_EMPTY},       {".", SHELL_E_NAME_DOTS},       {"..", SHELL_E_NAME_DOTS},
             {"x/y", SHELL_E_NAME_SLASH},    {"../b.txt", SHELL_E_NAME_SLASH}, {String("x\0y", 3), SHELL_E_NAME_NUL},
             {String(256, 'l'), SHELL_E_NAME_TOO_LONG}};
  for (const TCase& c : bad) {
    EXPECT_EQ(f->SetNameOf(nullptr, a.Get(), c.Name, SHGDN_NORMAL, &out), c.Result) << c.Name;
    EXPECT_FALSE(ShellResultText(c.Result).empty());
  }
  tree.ExpectNothingLost("refused names");
  // The unchanged name succeeds and changes nothing.
  ASSERT_EQ(f->SetNameOf(nullptr, a.Get(), "a.txt", SHGDN_NORMAL, &out), S_OK);
  // A successful SetNameOf hands back a new item even when the name is unchanged, so it is freed
  // here.
  ILFree(out);
  tree.ExpectNothingLost("the same name");
  // A real rename hands back the new item.
  ASSERT_EQ(f->SetNameOf(nullptr, a.Get(), "c.txt", SHGDN_NORMAL, &out), S_OK);
  // The new item is kept in a TItemIdList rather than freed, so its display name can be checked
  // below.
  TItemIdList renamed(out);
  // Moved records the move in the tree's ledger, so ExpectNothingLost looks for the content at the
  // new path.
  tree.Moved((dir / "a.txt").string(), (dir / "c.txt").string());
  tree.ExpectNothingLost("rename");
  STRRET s;
  f->GetDisplayNameOf(renamed.Get(), SHGDN_INFOLDER, &s);
  EXPECT_EQ(StrRetToString(&s, renamed.Get()), "c.txt");
}

TEST_F(ShellFileOps, HardNamesRenameDeleteAndRestoreTheRightFiles) {
  const fs::path dir = tree.Home / "hard";
  for (const String& n : HardNames()) tree.Write(dir / n, "content of " + n);
  tree.Write(dir / "bystander.txt", "stays");
  TComPtr<IShellFolder> f = FolderOf(dir);
  for (const String& n : HardNames()) {
    // Rename to a new name and back.
    TItemIdList item = ChildOf(f.Get(), n);
    PItemIDList out = nullptr;
    // Each hard name is renamed to "renamed" and back. The ledger is updated after each step, so
    // every check knows where the content should be.
    ASSERT_EQ(f->SetNameOf(nullptr, item.Get(), "renamed", SHGDN_NORMAL, &out), S_OK) << n;
    TItemIdList moved(out);
    tree.Moved((dir / n).string(), (dir / "renamed").string());
    tree.ExpectNothingLost("rename of a hard name");
    ASSERT_EQ(f->SetNameOf(nullptr, moved.Get(), n, SHGDN_NORMAL, &out), S_OK) << n;
    ILFree(out);
    tree.Moved((dir / "renamed").string(), (dir / n).string());
    // Into the trash and back.
    TItemIdList again = ChildOf(f.Get(), n);
    ASSERT_EQ(Verb(f.Get(), {again.Get()}, "delete"), S_OK) << n;
    EXPECT_FALSE(fs::exists(dir / n));
    String trashed;
    // The name a file gets in the trash can differ from its own, so the trashed file is found by
    // its content. Each content string is unique per name.
    for (const auto& e : fs::directory_iterator(tree.TrashFiles()))
      if (TShellTree::Read(e.path()) == "content of " + n) trashed = e.path().string();
    ASSERT_FALSE(trashed.empty()) << n;
    tree.Moved((dir / n).string(), trashed);
    tree.ExpectNothingLost("delete of a hard name");
    const String trashName = fs::path(trashed).filename().string();
    ASSERT_EQ(RestoreFromTrash((tree.DataHome / "Trash").string(), trashName, nullptr), S_OK) << n;
    tree.Moved(trashed, (dir / n).string());
    tree.ExpectNothingLost("restore of a hard name");
    // A restore removes the file's .trashinfo.
    EXPECT_FALSE(fs::exists(tree.DataHome / "Trash/info" / (trashName + ".trashinfo")));
  }
}

TEST_F(ShellFileOps, TheTrashKeepsInfoFilesAndRestoresWithoutOverwriting) {
  const fs::path dir = tree.Home / "docs";
  const String report = tree.Write(dir / "report.txt", "first");
  String trashDir, name;
  // Besides the result, MoveToTrash reports the trash folder used and the file's name inside it.
  // ReadTrashInfo returns an empty string on success.
  ASSERT_EQ(MoveToTrash(report, &trashDir, &name), S_OK);
  EXPECT_EQ(trashDir, (tree.DataHome / "Trash").string());
  EXPECT_EQ(name, "report.txt");
  tree.Moved(report, tree.TrashFiles() + "/report.txt");
  tree.ExpectNothingLost("delete");
  TTrashInfo info;
  ASSERT_EQ(ReadTrashInfo(trashDir, name, &info), "");
  EXPECT_EQ(info.Path, report);
  EXPECT_NE(info.DeletionDate, 0);
  // A second file of the same name gets the next trash name.
  tree.Write(dir / "report.txt", "second");
  String second;
  ASSERT_EQ(MoveToTrash(report, nullptr, &second), S_OK);
  // A repeated name gets a number before the extension: report.txt, then report.2.txt.
  EXPECT_EQ(second, "report.2.txt");
  tree.Moved(report, tree.TrashFiles() + "/report.2.txt");
  // An info file that someone else holds is never taken over.
  std::ofstream(tree.DataHome / "Trash/info/report.3.txt.trashinfo") << "[Trash Info]\nPath=/elsewhere\n";
  tree.Write(dir / "report.txt", "third");
  String third;
  ASSERT_EQ(MoveToTrash(report, nullptr, &third), S_OK);
  EXPECT_EQ(third, "report.4.txt");
  tree.Moved(report, tree.TrashFiles() + "/report.4.txt");
  tree.ExpectNothingLost("three deletes");
  // The trash folder lists them under their original names; restore is offered, delete is not.
  TItemIdList trashList;
  ASSERT_EQ(SHParseDisplayName("trash:///", trashList.Put()), S_OK);
  TComPtr<IShellFolder> trash;
  ASSERT_EQ(desktop->BindToObject(trashList.Get(), nullptr, IID_IShellFolder, trash.PutVoid()), S_OK);
  // The trash folder lists items under their original names, so all three read report.txt.
  EXPECT_EQ(SortedNames(trash.Get(), SHCONTF_NONFOLDERS),
            (std::vector<String>{"report.txt", "report.txt", "report.txt"}));
  TComPtr<IEnumIDList> e;
  ASSERT_EQ(trash->EnumObjects(nullptr, SHCONTF_NONFOLDERS, e.Put()), S_OK);
  std::vector<TItemIdList> items;
  for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK;) items.emplace_back(p);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(Verb(trash.Get(), {items[0].Get()}, "delete"), E_ACCESSDENIED) << "the trash never unlinks";
  tree.ExpectNothingLost("delete in the trash");
  SHELLDETAILS d;
  TComPtr<IShellFolder2> trash2 = trash.As<IShellFolder2>();
  ASSERT_TRUE(trash2);
  // Column 4 of the trash folder's details is the original location.
  ASSERT_EQ(trash2->GetDetailsOf(nullptr, 4, &d), S_OK);
  EXPECT_EQ(StrRetToString(&d.str, nullptr), "Original Location");
  // Restore: the first goes back; the others find the place taken and stay in the trash.
  int restored = 0, refused = 0;
  // All three items share one original path. The first restore takes it, and the other two get
  // EEXIST and stay in the trash, so nothing is overwritten.
  for (const TItemIdList& it : items) {
    const HRESULT hr = Verb(trash.Get(), {it.Get()}, "restore");
    (hr == S_OK ? restored : refused)++;
    if (hr != S_OK) {
      EXPECT_EQ(hr, HRESULT_FROM_ERRNO(EEXIST));
    }
  }
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(refused, 2);
  // Which one came back is whichever was listed first: find it by content.
  const std::string back = TShellTree::Read(report);
  for (const char* n : {"report.txt", "report.2.txt", "report.4.txt"}) {
    const String p = tree.TrashFiles() + "/" + n;
    if (tree.Ledger.count(p) && tree.Ledger[p] == back) tree.Moved(p, report);
  }
  tree.ExpectNothingLost("restores");
  // The trash refuses what is already in it.
  EXPECT_EQ(MoveToTrash(tree.TrashFiles() + "/report.2.txt", nullptr, nullptr), SHELL_E_IN_TRASH);
}

// Accepted: a percent-escaped space, CRLF line ends, a comment line and a relative path. Refused:
// the wrong group, a missing Path, a truncated escape, an escaped NUL, a path climbing out with
// .., a repeated group, and text one byte over kMaxTrashInfoSize.
TEST_F(ShellFileOps, TrashInfoFilesAreReadStrictly) {
  struct TCase {
    const char* Text;
    bool Ok;
    const char* Path;
  } cases[] = {
      {"[Trash Info]\nPath=/home/u/a%20b.txt\nDeletionDate=2024-03-05T14:07:00\n", true, "/home/u/a b.txt"},
      {"# comment\r\n[Trash Info]\r\nPath=rel/x\r\n", true, "rel/x"},
      {"[Other]\nPath=/x\n", false, ""},
      {"[Trash Info]\nDeletionDate=2024-03-05T14:07:00\n", false, ""},
      {"[Trash Info]\nPath=/a%2\n", false, ""},
      {"[Trash Info]\nPath=/a%00b\n", false, ""},
      {"[Trash Info]\nPath=/a/../../etc/passwd\n", false, ""},
      {"[Trash Info]\nPath=/x\n[Trash Info]\nPath=/y\n", false, ""},
  };
  for (const TCase& c : cases) {
    TTrashInfo info;
    const String err = ParseTrashInfo(c.Text, &info);
    EXPECT_EQ(err.empty(), c.Ok) << c.Text << " -> " << err;
    if (c.Ok) {
      EXPECT_EQ(info.Path, c.Path);
    }
  }
  TTrashInfo info;
  EXPECT_NE(ParseTrashInfo(std::string(kMaxTrashInfoSize + 1, 'x'), &info), "");
}

// dst already holds a.txt and "a (copy).txt", so the first paste must pick "a (copy 2).txt". The
// folder is copied whole, with its link copied as a link to "inner.txt", not as the file it points
// to.
TEST_F(ShellFileOps, PasteCopiesUnderFreeNamesAndNeverOverwrites) {
  const fs::path src = tree.Home / "src", dst = tree.Home / "dst";
  const String a = tree.Write(src / "a.txt", "alpha");
  tree.Write(src / "folder/inner.txt", "inner");
  tree.Write(src / "folder/deep/more.txt", "more");
  fs::create_symlink("inner.txt", src / "folder/link");
  tree.Write(dst / "a.txt", "existing");
  tree.Write(dst / "a (copy).txt", "existing copy");
  ASSERT_TRUE(SetClipboardFiles({a, (src / "folder").string()}));
  TComPtr<IShellFolder> home = FolderOf(tree.Home);
  TItemIdList target = ChildOf(home.Get(), "dst");
  ASSERT_EQ(Verb(home.Get(), {target.Get()}, "paste"), S_OK);
  EXPECT_EQ(TShellTree::Read(dst / "a (copy 2).txt"), "alpha");
  EXPECT_EQ(TShellTree::Read(dst / "folder/inner.txt"), "inner");
  EXPECT_EQ(TShellTree::Read(dst / "folder/deep/more.txt"), "more");
  EXPECT_EQ(fs::read_symlink(dst / "folder/link"), "inner.txt");
  tree.ExpectNothingLost("paste");
  // Again: every name is taken now, so each copy gets the next free one.
  ASSERT_EQ(Verb(home.Get(), {target.Get()}, "paste"), S_OK);
  EXPECT_EQ(TShellTree::Read(dst / "a (copy 3).txt"), "alpha");
  EXPECT_EQ(TShellTree::Read(dst / "folder (copy)/inner.txt"), "inner");
  tree.ExpectNothingLost("second paste");
  // Into the folder it came from, and a folder into itself.
  String made;
  // Copying into the folder the file already sits in gives the first free copy name.
  ASSERT_EQ(CopyIntoFolder(a, src.string(), &made), S_OK);
  EXPECT_EQ(made, (src / "a (copy).txt").string());
  // Copying a folder into one of its own subfolders is refused, and nothing is created there.
  EXPECT_EQ(CopyIntoFolder((src / "folder").string(), (src / "folder/deep").string(), nullptr), SHELL_E_INTO_ITSELF);
  EXPECT_FALSE(fs::exists(src / "folder/deep/folder"));
  tree.ExpectNothingLost("copies");
  struct {
    const char* Name;
    int N;
    bool Folder;
    const char* Want;
  } names[] = {{"a.txt", 1, false, "a (copy).txt"},        {"a.txt", 2, false, "a (copy 2).txt"},
               {".bashrc", 1, false, ".bashrc (copy)"},     {"archive.tar.gz", 1, false, "archive.tar (copy).gz"},
               {"dir.d", 1, true, "dir.d (copy)"},          {"noext", 3, false, "noext (copy 3)"}};
  // The copy suffix goes before the last extension only. A name starting with a dot and a folder's
  // name are not split. N = 1 gives "(copy)", and larger N gives "(copy N)".
  for (const auto& n : names) EXPECT_EQ(CopyName(n.Name, n.N, n.Folder), n.Want);
  // The clipboard's text as other programs leave it.
  std::vector<String> paths;
  // A leading line that is not a file URI, such as "copy", is skipped. CRLF is accepted and %20
  // decodes to a space. Text without any file URI gives false.
  EXPECT_TRUE(ParseUriList("copy\nfile:///tmp/a%20b\r\nfile:///tmp/c\n", &paths));
  EXPECT_EQ(paths, (std::vector<String>{"/tmp/a b", "/tmp/c"}));
  EXPECT_FALSE(ParseUriList("just some text", &paths));
  EmptyClipboard();
  EXPECT_EQ(Verb(home.Get(), {target.Get()}, "paste"), SHELL_E_CLIPBOARD_EMPTY);
}

// The launcher is replaced by one that records each argument vector and reports SE_ERR_STARTED.
// Every hard name, "-rf" and the line break included, must reach xdg-open as one separate
// argument.
TEST_F(ShellFileOps, OpenRunsTheOpenerWithAnArgumentVector) {
  std::vector<std::vector<String>> calls;
  TShellLauncher old = SetShellLauncher([&](const std::vector<String>& argv, const String&) {
    calls.push_back(argv);
    return static_cast<intptr_t>(SE_ERR_STARTED);
  });
  const fs::path dir = tree.Home / "open";
  for (const String& n : HardNames()) tree.Write(dir / n, "x");
  TComPtr<IShellFolder> f = FolderOf(dir);
  for (const String& n : HardNames()) {
    TItemIdList item = ChildOf(f.Get(), n);
    ASSERT_EQ(Verb(f.Get(), {item.Get()}, "open"), S_OK) << n;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::vector<String>{"xdg-open", (dir / n).string()})) << n;
  }
  // Through ShellExecuteEx with an item list, and for a folder that has no path.
  TItemIdList abs;
  // SEE_MASK_INVOKEIDLIST makes ShellExecuteEx use lpIDList, here an item parsed from an absolute
  // path.
  ASSERT_EQ(SHParseDisplayName((dir / "-rf").string(), abs.Put()), S_OK);
  SHELLEXECUTEINFO sei;
  sei.fMask = SEE_MASK_INVOKEIDLIST;
  sei.lpIDList = abs.Get();
  EXPECT_TRUE(ShellExecuteEx(&sei));
  EXPECT_EQ(calls.back(), (std::vector<String>{"xdg-open", (dir / "-rf").string()}));
  TItemIdList trash;
  ASSERT_EQ(SHParseDisplayName("trash:///", trash.Put()), S_OK);
  sei.lpIDList = trash.Get();
  // The trash has no file path, so its URI is what gets passed to the opener.
  EXPECT_TRUE(ShellExecuteEx(&sei));
  EXPECT_EQ(calls.back(), (std::vector<String>{"xdg-open", "trash:///"}));
  // The earlier launcher is put back, so later tests open files normally.
  SetShellLauncher(old);
  tree.ExpectNothingLost("open");
}

TEST_F(ShellFileOps, TheContextMenuOffersTheVerbsTheItemsAllow) {
  const fs::path dir = tree.Home / "menu";
  tree.Write(dir / "file.txt", "f");
  fs::create_directories(dir / "folder");
  TComPtr<IShellFolder> f = FolderOf(dir);
  // QueryContextMenu is given 1 as the first command id, so each menu id minus 1 is the offset
  // GetCommandString takes. Ids 0 and -1 are skipped. The code part of the returned HRESULT must
  // exceed every offset used.
  auto verbsOf = [&](IShellFolder* folder, const std::vector<PCItemIDList>& items, UINT flags) {
    TComPtr<IContextMenu> menu;
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), items.data(), IID_IContextMenu, nullptr,
                                    menu.PutVoid()),
              S_OK);
    HMENU h = CreatePopupMenu();
    const HRESULT hr = menu->QueryContextMenu(h, 0, 1, 32767, flags);
    EXPECT_TRUE(SUCCEEDED(hr));
    std::vector<String> verbs;
    for (int i = 0; i < GetMenuItemCount(h); ++i) {
      const UINT id = GetMenuItemID(h, i);
      if (id == 0 || id == static_cast<UINT>(-1)) continue;
      char verb[256];
      EXPECT_EQ(menu->GetCommandString(id - 1, GCS_VERBA, nullptr, verb, sizeof verb), S_OK);
      verbs.push_back(verb);
      EXPECT_LT(id - 1, HRESULT_CODE(hr));
    }
    DestroyMenu(h);
    return verbs;
  };
  TItemIdList file = ChildOf(f.Get(), "file.txt"), folder = ChildOf(f.Get(), "folder");
  // Rename is offered only with CMF_CANRENAME and a single item. Paste is offered only for a
  // folder. A mixed selection keeps only the verbs every item allows.
  EXPECT_EQ(verbsOf(f.Get(), {file.Get()}, CMF_EXPLORE | CMF_CANRENAME),
            (std::vector<String>{"open", "copy", "delete", "rename", "properties"}));
  EXPECT_EQ(verbsOf(f.Get(), {folder.Get()}, CMF_EXPLORE),
            (std::vector<String>{"open", "copy", "paste", "delete", "properties"}));
  EXPECT_EQ(verbsOf(f.Get(), {file.Get(), folder.Get()}, CMF_EXPLORE | CMF_CANRENAME),
            (std::vector<String>{"open", "copy", "delete", "properties"}));
  // Copy puts the paths on the clipboard.
  ASSERT_EQ(Verb(f.Get(), {file.Get(), folder.Get()}, "copy"), S_OK);
  std::vector<String> clip;
  ASSERT_TRUE(GetClipboardFileList(&clip));
  EXPECT_EQ(clip, (std::vector<String>{(dir / "file.txt").string(), (dir / "folder").string()}));
  // An unknown verb gives E_INVALIDARG. Rename through the menu gives E_NOTIMPL.
  EXPECT_EQ(Verb(f.Get(), {file.Get()}, "no-such-verb"), E_INVALIDARG);
  EXPECT_EQ(Verb(f.Get(), {file.Get()}, "rename"), E_NOTIMPL) << "the view edits names in place";
}

// The properties verb shows its form while Verb is still running. The scheduled callback therefore
// checks the labels while the form is up, then presses Enter to close it so Verb can return. shown
// proves the callback ran.
TEST_F(ShellFileOps, ThePropertiesDialogShowsWhatTheItemIs) {
  const fs::path dir = tree.Home / "props";
  tree.Write(dir / "notes.txt", std::string(1500, 'x'));
  chmod((dir / "notes.txt").c_str(), 0640);
  TComPtr<IShellFolder> f = FolderOf(dir);
  TItemIdList item = ChildOf(f.Get(), "notes.txt");
  bool shown = false;
  Headless::Schedule(10, [&] {
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    ASSERT_NE(form, nullptr);
    auto text = [&](const char* name) {
      auto* l = dynamic_cast<TLabel*>(form->FindComponent(name));
      return l ? l->Caption() : String("(missing)");
    };
    EXPECT_EQ(text("NameValue"), "notes.txt");
    EXPECT_EQ(text("TypeValue"), "plain text document");
    EXPECT_EQ(text("LocationValue"), dir.string());
    // 1500 bytes shows as 1500 / 1000 = 1.5 kB, alongside the exact byte count.
    EXPECT_EQ(text("SizeValue"), "1.5 kB (1500 bytes)");
    // Mode 0640 shown as rwx letters. Only the first nine characters are compared.
    EXPECT_EQ(text("PermissionsValue").substr(0, 9), "rw-r-----");
    TSurface shot;
    if (Headless::CaptureWindow(form->Handle(), &shot))
      Headless::SavePNG(shot, (fs::path(KV_TEST_OUTPUT_DIR) / "shell_properties.png").string());
    shown = true;
    Headless::KeyPress(VK_RETURN);
  });
  ASSERT_EQ(Verb(f.Get(), {item.Get()}, "properties"), S_OK);
  EXPECT_TRUE(shown);
}

// A volume other than the home folder's: a folder on the memory file system (the one place
// outside the build folder a test writes to: a second file system is the point; the folder is
// named after the process and removed whatever happens) that a mount table of the test's own
// names as a mount point. Its files go to its own trash, never to the home trash, and come back
// from there.
TEST_F(ShellFileOps, FilesOfAnotherVolumeGoToThatVolumesTrash) {
  // Skipped unless /dev/shm and the data home folder are on different devices.
  struct stat shm, home;
  if (stat("/dev/shm", &shm) != 0 || stat(tree.DataHome.c_str(), &home) != 0 || shm.st_dev == home.st_dev)
    GTEST_SKIP() << "no second file system to test with";
  const fs::path volume = fs::path("/dev/shm") / ("kv-shell-volume-" + std::to_string(getpid()));
  // Clears anything left under the same process-id name before the test starts.
  fs::remove_all(volume);
  fs::create_directories(volume);
  // The destructor runs however the test ends. It clears the mount table override and removes the
  // folder with the error_code overload, so nothing is thrown from the destructor.
  struct TCleanUp {
    fs::path Volume;
    ~TCleanUp() {
      SetMountInfoFile(String());
      std::error_code ec;
      fs::remove_all(Volume, ec);
    }
  } cleanUp{volume};
  // Two lines in mountinfo format. The second makes the volume folder a vfat mount point with
  // /dev/shm's device numbers, so files under it belong to that mount.
  const fs::path table = tree.Root / "mountinfo";
  std::ofstream(table) << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                       << "40 22 " << major(shm.st_dev) << ":" << minor(shm.st_dev) << " / " << volume.string()
                       << " rw - vfat /dev/sdb1 rw\n";
  SetMountInfoFile(table.string());
  const String file = tree.Write(volume / "dir/report.txt", "on the volume");
  {
    // A file system of removable media: its items say so.
    TComPtr<IShellFolder> dir = FolderOf(volume / "dir");
    TItemIdList item = ChildOf(dir.Get(), "report.txt");
    PCItemIDList one = item.Get();
    SFGAOF a = 0;
    ASSERT_EQ(dir->GetAttributesOf(1, &one, &a), S_OK);
    EXPECT_TRUE(a & SFGAO_REMOVABLE);
  }
  String trashDir, name;
  ASSERT_EQ(MoveToTrash(file, &trashDir, &name), S_OK);
  // A volume without a usable shared trash gets its own $top/.Trash-<uid>.
  EXPECT_EQ(trashDir, (volume / (".Trash-" + std::to_string(getuid()))).string());
  tree.Moved(file, trashDir + "/files/" + name);
  tree.ExpectNothingLost("delete on a volume");
  EXPECT_FALSE(fs::exists(tree.TrashFiles() + "/report.txt")) << "nothing crosses volumes";
  TTrashInfo info;
  ASSERT_EQ(ReadTrashInfo(trashDir, name, &info), "");
  EXPECT_EQ(info.Path, "dir/report.txt") << "relative to the volume's top folder";
  // Removing dir first shows that a restore creates the missing parent folder again.
  fs::remove_all(volume / "dir");  // the original folder is gone: restoring makes it again
  ASSERT_EQ(RestoreFromTrash(trashDir, name, nullptr), S_OK);
  tree.Moved(trashDir + "/files/" + name, file);
  tree.ExpectNothingLost("restore on a volume");
  // A shared $top/.Trash with the sticky bit is used; one without it, or a link, is not.
  fs::create_directories(volume / ".Trash");
  // Mode 01777 sets the sticky bit, so $top/.Trash/<uid> is used.
  chmod((volume / ".Trash").c_str(), 01777);
  ASSERT_EQ(MoveToTrash(file, &trashDir, &name), S_OK);
  EXPECT_EQ(trashDir, (volume / ".Trash" / std::to_string(getuid())).string());
  tree.Moved(file, trashDir + "/files/" + name);
  // With the sticky bit gone, the shared folder is passed over and .Trash-<uid> is used again.
  chmod((volume / ".Trash").c_str(), 0777);
  tree.Write(volume / "second.txt", "second");
  ASSERT_EQ(MoveToTrash((volume / "second.txt").string(), &trashDir, &name), S_OK);
  EXPECT_EQ(trashDir, (volume / (".Trash-" + std::to_string(getuid()))).string());
  tree.Moved((volume / "second.txt").string(), trashDir + "/files/" + name);
  tree.ExpectNothingLost("shared trash");
}

// With a fence set, the shell changes files only inside it: every change outside (and through a
// link that leads outside) is refused and leaves the files as they were; inside, all works.
TEST_F(ShellFileOps, AFenceKeepsEveryChangeInside) {
  // The fence is the home folder, its trash included.
  const fs::path inside = tree.Home;
  const fs::path outside = tree.Root / "elsewhere";
  tree.Write(inside / "in.txt", "in");
  tree.Write(outside / "out.txt", "out");
  tree.Write(outside / "other.txt", "other");
  fs::create_directories(inside / "sub");
  // door sits inside the fence but leads outside. Changes reached through it must be refused like
  // direct ones.
  fs::create_symlink(outside, inside / "door");
  SetFileChangeFence(inside.string());
  // Clears the fence on every way out of the test, so other tests run without it.
  struct TFenceReset {
    ~TFenceReset() { SetFileChangeFence(String()); }
  } reset;

  const String in = inside.string(), out = outside.string();
  struct TCase {
    const char* What;
    std::function<HRESULT()> Change;
  };
  // All eight must give E_ACCESSDENIED and leave the files as they were. A move or a copy is
  // refused if either end is outside the fence.
  const TCase refused[] = {
      {"rename outside", [&] { return RenameNoReplace(out, "out.txt", "renamed.txt"); }},
      {"rename through a link", [&] { return RenameNoReplace(in + "/door", "out.txt", "renamed.txt"); }},
      {"move out", [&] { return MoveNoReplace(in + "/in.txt", out + "/in.txt"); }},
      {"move in", [&] { return MoveNoReplace(out + "/out.txt", in + "/out.txt"); }},
      {"paste outside", [&] { return CopyIntoFolder(in + "/in.txt", out, nullptr); }},
      {"paste from outside", [&] { return CopyIntoFolder(out + "/out.txt", in, nullptr); }},
      {"trash outside", [&] { return MoveToTrash(out + "/other.txt", nullptr, nullptr); }},
      {"trash through a link", [&] { return MoveToTrash(in + "/door/other.txt", nullptr, nullptr); }},
  };
  for (const TCase& c : refused) EXPECT_EQ(c.Change(), E_ACCESSDENIED) << c.What;
  EXPECT_FALSE(FileChangeAllowed(out));
  // A sibling whose name only begins with the fence path is outside it, so the check compares
  // whole path components: /x/home-not is not inside /x/home.
  EXPECT_FALSE(FileChangeAllowed(in + "-not"));
  tree.ExpectNothingLost("changes refused by the fence");
  EXPECT_FALSE(fs::exists(inside / "out.txt"));
  EXPECT_FALSE(fs::exists(outside / "in.txt"));

  // Inside: a rename, a paste and a move to the trash go through.
  EXPECT_TRUE(FileChangeAllowed(in + "/sub"));
  EXPECT_EQ(RenameNoReplace(in, "in.txt", "in2.txt"), S_OK);
  tree.Moved((inside / "in.txt").string(), (inside / "in2.txt").string());
  String copy;
  // sub has no in2.txt, so the copy keeps the name.
  EXPECT_EQ(CopyIntoFolder(in + "/in2.txt", in + "/sub", &copy), S_OK);
  EXPECT_EQ(copy, in + "/sub/in2.txt");
  String trash, name;
  // The copy was never entered in the ledger, so trashing it leaves every recorded file where the
  // ledger expects it.
  ASSERT_EQ(MoveToTrash(in + "/sub/in2.txt", &trash, &name), S_OK);
  tree.ExpectNothingLost("changes inside the fence");

  // Without the fence the outside may change again.
  SetFileChangeFence(String());
  EXPECT_TRUE(FileChangeAllowed(out));
}
