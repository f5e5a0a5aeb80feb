// The namespace on a temporary tree: the desktop's items, names that are bytes, the file
// manager's order, attributes, parsing, special folders and paths.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/shell/fileops.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

namespace {
// Each test gets a fresh TShellTree and the desktop folder, which SetUp requires to succeed.
class ShellNamespace : public testing::Test {
protected:
  TShellTree tree;
  TComPtr<IShellFolder> desktop;
  void SetUp() override { ASSERT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK); }

  // Asks for an item's display name with the given flags and converts the STRRET, passing the item
  // along so that a result which refers to it can be read.
  String Name(IShellFolder* f, PCItemIDList item, SHGDNF flags) {
    STRRET s;
    EXPECT_EQ(f->GetDisplayNameOf(item, flags, &s), S_OK);
    return StrRetToString(&s, item);
  }
};

// The names the tests put into folders: bytes that are not UTF-8, spaces, a leading '-', a
// newline, and a name of the longest length a file system takes.
const std::vector<String>& HardNames() {
  // The last name is 251 n's plus ".txt", 255 bytes in all.
  static const std::vector<String> names = {"caf\xE9 latin1.txt", "with  two spaces.txt", "-rf",
                                            "line\nbreak.txt", String(251, 'n') + ".txt"};
  return names;
}
}  // namespace

TEST_F(ShellNamespace, TheDesktopHoldsHomeComputerTrashAndTheDesktopFolder) {
  tree.Write(tree.Home / "Desktop/notes.txt", "n");
  fs::create_directories(tree.Home / "Desktop/Projects");
  // Home, Computer and Trash come ahead of the Desktop folder's own contents, where the folder
  // Projects precedes the file.
  EXPECT_EQ(SortedNames(desktop.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<String>{"Home", "Computer", "Trash", "Projects", "notes.txt"}));
  // Only non-folders: the three places and Projects are folders, which leaves notes.txt.
  EXPECT_EQ(SortedNames(desktop.Get(), SHCONTF_NONFOLDERS), (std::vector<String>{"notes.txt"}));
  // A desktop folder set in user-dirs.dirs.
  fs::create_directories(tree.Home / "Schreibtisch");
  // $HOME in user-dirs.dirs is expanded, and from then on the desktop lists Schreibtisch instead
  // of Desktop.
  std::ofstream(tree.ConfigHome / "user-dirs.dirs") << "# user dirs\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
  tree.Write(tree.Home / "Schreibtisch/todo.txt", "t");
  EXPECT_EQ(SortedNames(desktop.Get(), SHCONTF_NONFOLDERS), (std::vector<String>{"todo.txt"}));
  STRRET s;
  TItemIdList empty(ILCreateEmpty());
  // The desktop's empty list parses to the desktop folder's path, which follows user-dirs.dirs.
  ASSERT_EQ(desktop->GetDisplayNameOf(empty.Get(), SHGDN_FORPARSING, &s), S_OK);
  EXPECT_EQ(StrRetToString(&s, empty.Get()), (tree.Home / "Schreibtisch").string());
}

TEST_F(ShellNamespace, NamesAreBytesThatShowReadablyAndParseExactly) {
  const fs::path dir = tree.Home / "hard";
  for (const String& n : HardNames()) tree.Write(dir / n, "content of " + n);
  TComPtr<IShellFolder> f = FolderOf(dir);
  // For each name, the shown name is valid UTF-8 with no newline, while both parsing forms give
  // back the exact bytes, relative and absolute.
  for (const String& n : HardNames()) {
    TItemIdList item = ChildOf(f.Get(), n);
    ASSERT_TRUE(item) << n;
    const String shown = Name(f.Get(), item.Get(), SHGDN_INFOLDER);
    EXPECT_TRUE(utf8::IsValid(shown)) << n;
    EXPECT_EQ(shown.find('\n'), String::npos) << "a newline shows as a replacement character";
    EXPECT_EQ(Name(f.Get(), item.Get(), SHGDN_INFOLDER | SHGDN_FORPARSING), n);
    EXPECT_EQ(Name(f.Get(), item.Get(), SHGDN_FORPARSING), (dir / n).string());
    // The path of the absolute list opens the same file.
    TItemIdList abs;
    // Given a second argument, FolderOf also fills abs with the folder's absolute list.
    FolderOf(dir, &abs);
    TItemIdList full(ILCombine(abs.Get(), item.Get()));
    String path;
    ASSERT_TRUE(SHGetPathFromIDList(full.Get(), &path));
    // Reading through the path shows that the bytes reach the file system unchanged.
    EXPECT_EQ(TShellTree::Read(path), "content of " + n);
  }
  // The lone byte E9 is not valid UTF-8 and is replaced by the UTF-8 bytes of the replacement
  // character.
  EXPECT_EQ(DisplayFileName("caf\xE9.txt"), "caf\xEF\xBF\xBD.txt");
  EXPECT_EQ(DisplayFileName("caf\xC3\xA9.txt"), "caf\xC3\xA9.txt") << "valid UTF-8 stays";
}

TEST_F(ShellNamespace, TheOrderIsAFileManagersFoldersFirstDigitsByValueTiesByBytes) {
  const fs::path dir = tree.Home / "order";
  for (const char* n : {"file10", "file2", "File1", "b", "B", "a10b", "a9b", "file02"}) tree.Write(dir / n, n);
  fs::create_directories(dir / "zeta");
  fs::create_directories(dir / "Alpha");
  TComPtr<IShellFolder> f = FolderOf(dir);
  // The folders Alpha and zeta lead. Then a9b precedes a10b because 9 < 10 by value, and B
  // precedes b as bytes break the case tie. File1, file02, file2 and file10 order by number, with
  // file02 before file2 when the values are equal.
  EXPECT_EQ(SortedNames(f.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<String>{"Alpha", "zeta", "a9b", "a10b", "B", "b", "File1", "file02", "file2", "file10"}));
  struct TCase {
    const char *A, *B;
    int Sign;
  } cases[] = {{"file2", "file10", -1}, {"x", "X", 1}, {"abc", "ABD", -1}, {"a", "a", 0}, {"a01", "a1", -1},
               {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 1}, {"z\xE9", "z\xE8", 1}};
  // x against X gives 1 because case is ignored first and bytes decide the tie. a01 precedes a1
  // when the equal values fall back to bytes. The accented pair ties when case is folded, then C3
  // A9 sorts after C3 89. The invalid bytes E9 and E8 compare raw.
  for (const TCase& c : cases) {
    const int r = CompareFileNames(c.A, c.B);
    // (r > 0) - (r < 0) reduces any result to -1, 0 or 1 before it is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    const int back = CompareFileNames(c.B, c.A);
    EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << "antisymmetric";
  }
}

TEST_F(ShellNamespace, ComparisonsOfAbsoluteListsAreExact) {
  fs::create_directories(tree.Home / "data/A");
  fs::create_directories(tree.Home / "data/a");
  TItemIdList upper, lower, upper2;
  ASSERT_EQ(SHParseDisplayName((tree.Home / "data/A").string(), upper.Put()), S_OK);
  ASSERT_EQ(SHParseDisplayName((tree.Home / "data/a").string(), lower.Put()), S_OK);
  // "." and ".." are taken lexically; a trailing "/" changes nothing.
  ASSERT_EQ(SHParseDisplayName((tree.Home / "data/./x/../A/").string(), upper2.Put()), S_OK);
  // A and a are different folders here, so comparing absolute lists is case-sensitive, unlike the
  // display order.
  EXPECT_NE(ShortFromResult(desktop->CompareIDs(0, upper.Get(), lower.Get())), 0);
  // x/.. cancels lexically, so upper2 equals upper even though x does not exist.
  EXPECT_EQ(ShortFromResult(desktop->CompareIDs(0, upper.Get(), upper2.Get())), 0);
  // A list and its parent: the shorter first.
  TItemIdList parent(ILClone(upper.Get()));
  ILRemoveLastID(parent.Get());
  // The parent is a prefix of upper, and a prefix compares as less.
  EXPECT_LT(ShortFromResult(desktop->CompareIDs(0, parent.Get(), upper.Get())), 0);
}

TEST_F(ShellNamespace, AttributesComeFromTheFileSystem) {
  const fs::path dir = tree.Home / "attrs";
  tree.Write(dir / "plain.txt", "p");
  tree.Write(dir / ".hidden", "h");
  tree.Write(dir / "locked.txt", "l");
  // With mode 0444, everyone may read and no one may write.
  chmod((dir / "locked.txt").c_str(), 0444);
  fs::create_directories(dir / "sub/inner");
  fs::create_directories(dir / "empty");
  tree.Write(dir / "empty/only-a-file", "f");
  // link-to-sub is relative to its own folder; loop-a and loop-b point at each other, so resolving
  // either never ends.
  fs::create_symlink("sub", dir / "link-to-sub");
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  TComPtr<IShellFolder> f = FolderOf(dir);
  // ask seeds the in/out attribute mask; the checks for subfolders below pass SFGAO_HASSUBFOLDER
  // in it explicitly.
  auto attrs = [&](const char* name, SFGAOF ask = 0) {
    TItemIdList item = ChildOf(f.Get(), name);
    PCItemIDList one = item.Get();
    SFGAOF a = ask;
    EXPECT_EQ(f->GetAttributesOf(1, &one, &a), S_OK) << name;
    return a;
  };
  const SFGAOF plain = attrs("plain.txt");
  EXPECT_TRUE(plain & SFGAO_FILESYSTEM);
  EXPECT_FALSE(plain & SFGAO_FOLDER);
  EXPECT_TRUE(plain & SFGAO_CANRENAME);
  EXPECT_TRUE(plain & SFGAO_CANDELETE);
  EXPECT_TRUE(attrs(".hidden") & SFGAO_HIDDEN);
  // Read-only by access rights: root may write anything.
  EXPECT_EQ((attrs("locked.txt") & SFGAO_READONLY) != 0, geteuid() != 0);
  EXPECT_TRUE(attrs("link-to-sub") & SFGAO_LINK);
  EXPECT_TRUE(attrs("link-to-sub") & SFGAO_FOLDER) << "a link to a folder is a folder";
  const SFGAOF loop = attrs("loop-a");
  EXPECT_TRUE(loop & SFGAO_LINK);
  EXPECT_FALSE(loop & SFGAO_FOLDER) << "a link loop is a broken link, never followed";
  EXPECT_TRUE(attrs("sub", SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER);
  // empty holds only a file, so it is a folder without subfolders.
  EXPECT_FALSE(attrs("empty", SFGAO_HASSUBFOLDER) & SFGAO_HASSUBFOLDER);
  // The empty list, asked of the desktop, is the desktop itself: a folder with folders in it
  // (a view rooted at the desktop shows them); below another folder it names nothing.
  {
    TComPtr<IShellFolder> desktop;
    ASSERT_EQ(SHGetDesktopFolder(desktop.Put()), S_OK);
    TItemIdList empty(ILCreateEmpty());
    PCItemIDList one = empty.Get();
    SFGAOF a = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
    ASSERT_EQ(desktop->GetAttributesOf(1, &one, &a), S_OK);
    EXPECT_EQ(a & (SFGAO_FOLDER | SFGAO_HASSUBFOLDER), SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
    a = SFGAO_FOLDER;
    // Below an ordinary folder, the empty list names nothing and is rejected.
    EXPECT_EQ(f->GetAttributesOf(1, &one, &a), E_INVALIDARG);
  }
  // Hidden items are listed only when asked for.
  const auto visible = SortedNames(f.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
  EXPECT_EQ(std::count(visible.begin(), visible.end(), ".hidden"), 0);
  const auto all = SortedNames(f.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
  EXPECT_EQ(std::count(all.begin(), all.end(), ".hidden"), 1);
  // The loop is enumerated without hanging, and binding to it fails.
  TItemIdList loopItem = ChildOf(f.Get(), "loop-a");
  TComPtr<IShellFolder> none;
  EXPECT_TRUE(FAILED(f->BindToObject(loopItem.Get(), nullptr, IID_IShellFolder, none.PutVoid())));
}

TEST_F(ShellNamespace, AnUnreadableFolderFailsToEnumerateAndEnumerationSurvivesRemovals) {
  const fs::path dir = tree.Home / "closed";
  tree.Write(dir / "secret.txt", "s");
  TComPtr<IShellFolder> f = FolderOf(dir);
  // Mode 0 removes all access; f was bound before this, so only the enumeration meets the denial.
  chmod(dir.c_str(), 0);
  // Root reads every folder: the check runs as an ordinary user in a child process.
  const pid_t pid = fork();
  if (pid == 0) {
    // If dropping root fails, the child exits with 3, which the parent counts as a failure like
    // any status other than 0.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    TComPtr<IEnumIDList> e;
    const HRESULT hr = f->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, e.Put());
    // The child passes only when the result is EACCES and no enumerator was handed back.
    _exit(hr == HRESULT_FROM_ERRNO(EACCES) && !e ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  chmod(dir.c_str(), 0755);
  // Files removed while the folder is being enumerated are left out, without an error.
  const fs::path many = tree.Home / "many";
  for (int i = 0; i < 50; ++i) tree.Write(many / ("f" + std::to_string(i)), "x", false);
  TComPtr<IShellFolder> m = FolderOf(many);
  TComPtr<IEnumIDList> e;
  ASSERT_EQ(m->EnumObjects(nullptr, SHCONTF_NONFOLDERS, e.Put()), S_OK);
  PItemIDList first = nullptr;
  ASSERT_EQ(e->Next(1, &first, nullptr), S_OK);
  ILFree(first);
  // After one item has been taken, the 25 even-numbered files are removed.
  for (int i = 0; i < 50; i += 2) fs::remove(many / ("f" + std::to_string(i)));
  int rest = 0;
  for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK; ++rest) ILFree(p);
  // Of the 49 items left, the odd files not yet returned, at least 24, must still come, and at
  // most all 49 if none of the removals is seen.
  EXPECT_GE(rest, 24);
  EXPECT_LE(rest, 49);
}

TEST_F(ShellNamespace, ParsingNamesAndSpecialFolders) {
  fs::create_directories(tree.Home / "Documents");
  fs::create_directories(tree.Home / "Templates");
  std::ofstream(tree.ConfigHome / "user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_TEMPLATES_DIR=\"$HOME/Templates\"\n";
  struct TCase {
    int Csidl;
    String Path;  // "" for folders without one
    HRESULT Result;
  } cases[] = {
      {CSIDL_DESKTOP, (tree.Home / "Desktop").string(), S_OK},
      {CSIDL_PERSONAL, (tree.Home / "Documents").string(), S_OK},
      {CSIDL_TEMPLATES, (tree.Home / "Templates").string(), S_OK},
      {CSIDL_DESKTOPDIRECTORY, (tree.Home / "Desktop").string(), S_OK},
      {CSIDL_APPDATA, tree.DataHome.string(), S_OK},
      {CSIDL_DRIVES, "", S_OK},
      {CSIDL_BITBUCKET, "", S_OK},
      {CSIDL_NETWORK, "", S_OK},
      {CSIDL_FONTS, "", HRESULT_FROM_ERRNO(ENOENT)},
      {CSIDL_CONTROLS, "", E_FAIL},
      {CSIDL_INTERNET, "", E_FAIL},
      {12345, "", E_INVALIDARG},
  };
  // A failing case skips the path check; for the others, a path exists exactly when one is
  // expected.
  for (const TCase& c : cases) {
    TItemIdList l;
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, c.Csidl, l.Put()), c.Result) << c.Csidl;
    if (FAILED(c.Result)) continue;
    String path;
    // Computer, Trash and Network succeed as locations but have no path, so the call returns false
    // and path stays empty.
    EXPECT_EQ(SHGetPathFromIDList(l.Get(), &path), !c.Path.empty()) << c.Csidl;
    EXPECT_EQ(path, c.Path) << c.Csidl;
  }
  // Names that parse to the same place.
  tree.Write(tree.Home / "a b/c%d.txt", "x");
  TItemIdList viaPath, viaTilde, viaUri, viaRelative;
  ASSERT_EQ(SHParseDisplayName((tree.Home / "a b/c%d.txt").string(), viaPath.Put()), S_OK);
  ASSERT_EQ(SHParseDisplayName("~/a b/c%d.txt", viaTilde.Put()), S_OK);
  // The literal % in c%d.txt must itself be encoded along with the space, or the URI would decode
  // it to something else.
  ASSERT_EQ(SHParseDisplayName("file://" + PercentEncodePath((tree.Home / "a b/c%d.txt").string()), viaUri.Put()), S_OK);
  for (PCItemIDList l : {viaTilde.Get(), viaUri.Get()})
    EXPECT_EQ(ShortFromResult(desktop->CompareIDs(0, viaPath.Get(), l)), 0);
  TComPtr<IShellFolder> home = FolderOf(tree.Home);
  // A folder's own parser accepts a relative path with a slash and yields one item per component:
  // "a b", then "c%d.txt".
  ASSERT_EQ(home->ParseDisplayName(nullptr, nullptr, "a b/c%d.txt", nullptr, viaRelative.Put(), nullptr), S_OK);
  EXPECT_EQ(ILCount(viaRelative.Get()), 2u);
  TItemIdList bad;
  EXPECT_TRUE(FAILED(SHParseDisplayName((tree.Home / "missing").string(), bad.Put())));
  EXPECT_TRUE(FAILED(SHParseDisplayName("C:\\", bad.Put()))) << "no drive letters here";
  // A failed parse leaves the output list null.
  EXPECT_EQ(bad.Get(), nullptr);
  // Virtual folders parse by their addresses and have no path.
  TItemIdList trash;
  ASSERT_EQ(SHParseDisplayName("trash:///", trash.Put()), S_OK);
  String none;
  EXPECT_FALSE(SHGetPathFromIDList(trash.Get(), &none));
  EXPECT_EQ(Name(desktop.Get(), trash.Get(), SHGDN_NORMAL), "Trash");
  EXPECT_EQ(Name(desktop.Get(), trash.Get(), SHGDN_FORPARSING), "trash:///");
}

TEST_F(ShellNamespace, ComputerListsTheRootAndTheVolumesAUserSees) {
  const fs::path table = tree.Root / "mountinfo";
  // The lines use the mountinfo layout: the mount point is the fifth field, its options follow,
  // and after "-" come the file system type and the source.
  std::ofstream(table) << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                          "23 22 0:5 / /proc rw - proc proc rw\n"
                          "24 22 8:17 / /media/user/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
                          "25 22 8:33 / /mnt/backup ro - ext4 /dev/sdc1 ro\n"
                          "garbage line\n";
  const std::vector<TMountEntry> m = ParseMountInfo(TShellTree::Read(table));
  // The garbage line is dropped, which leaves four entries.
  ASSERT_EQ(m.size(), 4u);
  // \040 in the mount point is the octal escape for a space.
  EXPECT_EQ(m[2].MountPoint, "/media/user/USB STICK") << "octal escapes decoded";
  EXPECT_TRUE(m[0].UserVisible && !m[0].Removable);
  EXPECT_FALSE(m[1].UserVisible) << "pseudo file systems are not volumes";
  EXPECT_TRUE(m[2].UserVisible && m[2].Removable);
  // ro in the mount options marks the volume read-only.
  EXPECT_TRUE(m[3].UserVisible && m[3].ReadOnly && !m[3].Removable);
  // The Computer folder reads this table until it is reset with an empty string at the end of the
  // test.
  SetMountInfoFile(table.string());
  TItemIdList computer;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Put()), S_OK);
  TComPtr<IShellFolder> c;
  ASSERT_EQ(desktop->BindToObject(computer.Get(), nullptr, IID_IShellFolder, c.PutVoid()), S_OK);
  // The volumes that do not exist on this machine are left out; the root is always there.
  const auto names = SortedNames(c.Get(), SHCONTF_FOLDERS);
  ASSERT_FALSE(names.empty());
  // The root, shown as File System, comes first.
  EXPECT_EQ(names[0], "File System");
  SetMountInfoFile(String());
}
