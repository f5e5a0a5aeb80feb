// The MIME database and the icon theme: matching, descriptions, icon names, limits, and icons
// cached by name so that a second folder of the same types reads no file.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/shell/fileops.h"
#include "platform/shell/mimedb.h"
#include "shell/shelltree.h"

using namespace kalvora;
namespace fs = std::filesystem;

TEST(ShellMime, GlobsMatchLiteralsBeforeSuffixesBeforeOtherPatterns) {
  // The temporary tree is set up before the shared database and icon lookup are fetched, which
  // read from its folders.
  TShellTree tree;
  auto db = SharedMimeDatabase();
  struct TCase {
    const char* Name;
    const char* Type;
  } cases[] = {{"notes.txt", "text/plain"},          {"NOTES.TXT", "text/plain"},
               {"a.tar.gz", "application/x-compressed-tar"}, {"a.gz", "application/gzip"},
               {"README", "text/x-readme"},          {"readme", "text/x-readme"},
               {"Makefile", "text/x-makefile"},      {"makefile", "text/x-makefile"},
               {"main.c", "text/x-csrc"},            {"main.C", "text/x-c++src"},
               {"noext", "application/octet-stream"}, {"", "application/octet-stream"}};
  // NOTES.TXT matches like notes.txt, but main.C gets a different type from main.c, so some
  // patterns match by case. a.tar.gz takes the longer suffix's type ahead of a.gz's. A name with
  // no match, the empty one included, falls back to application/octet-stream.
  for (const TCase& c : cases) EXPECT_EQ(db->TypeForName(c.Name), c.Type) << c.Name;
  // An alias maps to its canonical type, and Description looks through the same alias; a type the
  // database does not know is described by its own name.
  EXPECT_EQ(db->Unalias("text/x-plain"), "text/plain");
  EXPECT_EQ(db->Description("text/plain"), "plain text document");
  EXPECT_EQ(db->Description("text/x-plain"), "plain text document") << "through the alias";
  EXPECT_EQ(db->Description("text/x-unknown"), "text/x-unknown");
  EXPECT_EQ(db->IconNames("text/x-log"), (std::vector<String>{"text-x-log", "text-x-generic", "text-x-generic"}));
  // With the second argument true, the directory type comes back even though the name has a .txt
  // suffix.
  EXPECT_EQ(MimeTypeOfFile("x.txt", true), "inode/directory");
}

TEST(ShellMime, DescriptionsFollowTheUsersLanguage) {
  // Three comments: one with no language, one for de, and one for fr in single quotes that uses
  // entity and numeric character references.
  const std::string xml = "<mime-type><comment>plain text document</comment>"
                          "<comment xml:lang=\"de\">Einfaches Textdokument</comment>"
                          "<comment xml:lang='fr'>document &amp; texte &#233;&#x00E9;</comment></mime-type>";
  String err;
  // With de_DE and de asked for, the de comment is chosen over the unlabeled one.
  EXPECT_EQ(TMimeDatabase::ParseComment(xml, {"de_DE", "de"}, &err), "Einfaches Textdokument");
  // &amp; becomes a plain &, and the decimal and the hex reference both decode to the same two
  // UTF-8 bytes.
  EXPECT_EQ(TMimeDatabase::ParseComment(xml, {"fr"}, &err), "document & texte \xC3\xA9\xC3\xA9");
  // No comment is in pt_BR or pt, so the unlabeled comment is the fallback.
  EXPECT_EQ(TMimeDatabase::ParseComment(xml, {"pt_BR", "pt"}, &err), "plain text document");
  // An unknown entity fails the whole comment to an empty string rather than keeping its raw text.
  EXPECT_EQ(TMimeDatabase::ParseComment("<comment>bad &bogus; entity</comment>", {}, &err), "");
  // Input one byte over kMaxMimeTypeFileSize is refused, and the reason is left in err.
  EXPECT_EQ(TMimeDatabase::ParseComment(std::string(kMaxMimeTypeFileSize + 1, ' '), {}, &err), "");
  EXPECT_FALSE(err.empty());
}

TEST(ShellMime, ReadersRefuseTooMuchAndKeepNothingOfARefusedFile) {
  TMimeDatabase db;
  // AddGlobs2 returns an empty string on success and an error message otherwise; the second
  // argument names the folder the lines come from.
  EXPECT_EQ(db.AddGlobs2("50:text/plain:*.txt\n", "a"), "");
  // The pattern alone is kMaxMimeLineSize characters, so with its weight and type prefix the line
  // is over the limit.
  const String longLine = "50:text/x-long:*." + std::string(kMaxMimeLineSize, 'x') + "\n";
  // The valid first line comes before the long one, yet the refusal discards it too.
  EXPECT_NE(db.AddGlobs2("50:text/x-other:*.other\n" + longLine, "b"), "");
  EXPECT_EQ(db.TypeForName("x.other"), "application/octet-stream") << "a refused file adds nothing";
  // An earlier folder's pattern wins over a later folder's.
  EXPECT_EQ(db.AddGlobs2("80:text/x-later:*.txt\n", "c"), "");
  // Despite its higher weight of 80, the later folder's *.txt pattern loses to folder a's, which
  // was added first.
  EXPECT_EQ(db.TypeForName("x.txt"), "text/plain");
  // Malformed lines are skipped, not fatal.
  EXPECT_EQ(db.AddGlobs2("junk\n:::\n50:nota type:*.q\n101:a/b:*.w\n50:a/b:*.ok\n", "d"), "");
  // The "nota type" line and the weight-101 line are rejected, while the well-formed *.ok line
  // after them is still added.
  EXPECT_EQ(db.TypeForName("f.ok"), "a/b");
  EXPECT_EQ(db.TypeForName("f.q"), "application/octet-stream");
}

TEST(ShellIcons, TheThemeChainFindsIconsBySizeAndInheritance) {
  TShellTree tree;
  auto lookup = SharedIconLookup();
  // The chain is the theme named in settings.ini, followed by hicolor, searched in that order.
  EXPECT_EQ(lookup->Chain(), (std::vector<String>{"TestTheme", "hicolor"})) << "settings.ini names the theme";
  const String icons = (tree.Data / "icons").string();
  EXPECT_EQ(lookup->Find("text-plain", 16), icons + "/TestTheme/16x16/mimetypes/text-plain.png");
  EXPECT_EQ(lookup->Find("text-plain", 32), icons + "/TestTheme/32x32/mimetypes/text-plain.png");
  EXPECT_EQ(lookup->Find("text-plain", 22), icons + "/TestTheme/16x16/mimetypes/text-plain.png")
      << "the closest size (16 is 6 away, 32 is 10)";
  // A 16 px request can return the 24x24 file when that is the size the theme has, and it is
  // scaled on load below.
  EXPECT_EQ(lookup->Find("folder", 16), icons + "/TestTheme/24x24/places/folder.png");
  // user-home comes from hicolor, the second link of the chain, at 48x48 for a 32 px request.
  EXPECT_EQ(lookup->Find("user-home", 32), icons + "/hicolor/48x48/apps/user-home.png") << "from hicolor";
  EXPECT_EQ(lookup->Find("no-such-icon", 16), "");
  // A name with a path separator and ".." is refused, so a lookup cannot leave the icon folders.
  EXPECT_EQ(lookup->Find("../escape", 16), "");
  // The 24 px file is scaled to the requested 16 px on load.
  auto px = LoadIconFile(lookup->Find("folder", 16), 16);
  ASSERT_TRUE(px);
  EXPECT_EQ(px->Width(), 16);
  EXPECT_EQ(px->Row(8)[8], 0xFFE0B040u) << "scaled from 24 px";
}

TEST(ShellIcons, IndexFileReaderRefusesWhatItCannotHold) {
  TIconThemeIndex index;
  // Inherits entries are trimmed of spaces and ../x is dropped. Of the four directories, ../up and
  // /abs point outside the theme and are dropped, leaving 16 and s.
  EXPECT_EQ(ParseIconThemeIndex("[Icon Theme]\nName=T\nInherits=a, b ,../x\nDirectories=16,../up,/abs,s\n"
                                "[16]\nSize=16\nType=Fixed\n[s]\nSize=8\nMinSize=8\nMaxSize=512\nType=Scalable\n"
                                "[../up]\nSize=16\n[/abs]\nSize=16\n",
                                &index),
            "");
  EXPECT_EQ(index.Inherits, (std::vector<String>{"a", "b"}));
  ASSERT_EQ(index.Directories.size(), 2u) << "directories outside the theme are dropped";
  // Directories[1] is s, Scalable from 8 to 512, so a size of 256 fits.
  EXPECT_TRUE(index.Directories[1].MatchesSize(256));
  // A key that comes before any group header makes the file an error.
  EXPECT_NE(ParseIconThemeIndex("Name=no group\n", &index), "");
  // kMaxIconThemeIndexSize + 1 newlines exceed the size limit before any content is parsed.
  EXPECT_NE(ParseIconThemeIndex(std::string(kMaxIconThemeIndexSize + 1, '\n'), &index), "");
  std::string many = "[Icon Theme]\nDirectories=";
  // i runs up to and including kMaxIconThemeDirectories, one directory more than the limit allows.
  for (size_t i = 0; i <= kMaxIconThemeDirectories; ++i) many += "d" + std::to_string(i) + ",";
  EXPECT_NE(ParseIconThemeIndex(many + "\n", &index), "");
}

TEST(ShellIcons, ASecondFolderOfTheSameTypesReadsNoIconFile) {
  TShellTree tree;
  // Both folders get the same five names, so their types and the icon names for those types are
  // identical.
  for (const char* folder : {"one", "two"})
    for (const char* n : {"a.txt", "b.log", "c.png", "d.unknown", "e.tar.gz"}) tree.Write(tree.Home / folder / n, n);
  fs::create_directories(tree.Home / "one/sub");
  fs::create_directories(tree.Home / "two/sub");
  // Lists one folder through the desktop: it parses the path, binds to the folder, enumerates
  // files and folders, and maps each display name to its small system icon index.
  auto iconsOf = [&](const char* folder) {
    TComPtr<IShellFolder> desktop;
    SHGetDesktopFolder(desktop.Put());
    TItemIdList abs;
    EXPECT_EQ(SHParseDisplayName((tree.Home / folder).string(), abs.Put()), S_OK);
    TComPtr<IShellFolder> f;
    EXPECT_EQ(desktop->BindToObject(abs.Get(), nullptr, IID_IShellFolder, f.PutVoid()), S_OK);
    TComPtr<IEnumIDList> e;
    EXPECT_EQ(f->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, e.Put()), S_OK);
    std::map<String, int> out;
    // Items from Next are relative to the folder; combining them with abs gives the absolute list
    // that SHGFI_PIDL expects.
    for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK;) {
      TItemIdList item(p);
      TItemIdList full(ILCombine(abs.Get(), item.Get()));
      SHFILEINFO info;
      const uintptr_t list =
          SHGetFileInfo(full.Get(), 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
      // With SHGFI_SYSICONINDEX the return value is the small system image list itself.
      EXPECT_EQ(list, reinterpret_cast<uintptr_t>(SystemImageList(false)));
      out[info.szDisplayName] = info.iIcon;
    }
    return out;
  };
  const auto first = iconsOf("one");
  // The counters bracket only the second listing, so reads made to fill caches during the first
  // listing are not counted.
  const TShellFileReads before = ShellFileReads();
  const auto second = iconsOf("two");
  const TShellFileReads after = ShellFileReads();
  EXPECT_EQ(after.IconTheme, before.IconTheme) << "icons are cached by name";
  EXPECT_EQ(after.MimeDatabase, before.MimeDatabase);
  // The same types give the same indexes, so the images are shared by icon name rather than added
  // once per file.
  EXPECT_EQ(first, second);
  // The theme's own icon for text, its generic icon for logs, our glyphs where the theme has none.
  EXPECT_NE(first.at("a.txt"), first.at("b.log"));
  EXPECT_EQ(first.at("c.png"), first.at("d.unknown")) << "neither has a theme icon: the document glyph";
  EXPECT_NE(first.at("sub"), first.at("a.txt"));
  TCustomImageList* small = SystemImages(false);
  TCustomImageList* large = SystemImages(true);
  // Each index is added to both sizes together, so the two lists stay the same length.
  EXPECT_EQ(small->Count(), large->Count()) << "one index in both lists";
  // The pixel is checked at the centre of each size: 8 of 16 px and 16 of 32 px.
  EXPECT_EQ(small->ImagePixels(first.at("a.txt")).Row(8)[8], 0xFF2040C0u);
  EXPECT_EQ(large->ImagePixels(first.at("a.txt")).Row(16)[16], 0xFF2040C0u);
}

TEST(ShellDetails, ColumnsShowNameSizeTypeAndModified) {
  TShellTree tree;
  tree.Write(tree.Home / "cols/notes.txt", std::string(940, 'x'));
  tree.Write(tree.Home / "cols/big.txt", std::string(1234567, 'x'));
  fs::create_directories(tree.Home / "cols/folder");
  struct timespec times[2] = {{0, UTIME_OMIT}, {1709647620, 0}};  // 2024-03-05 14:07 UTC
  utimensat(AT_FDCWD, (tree.Home / "cols/notes.txt").c_str(), times, 0);
  // With TZ set to UTC, the Modified column prints the set timestamp without a local offset.
  setenv("TZ", "UTC", 1);
  tzset();
  TComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.Put());
  TItemIdList abs;
  ASSERT_EQ(SHParseDisplayName((tree.Home / "cols").string(), abs.Put()), S_OK);
  TComPtr<IShellFolder2> f;
  ASSERT_EQ(desktop->BindToObject(abs.Get(), nullptr, IID_IShellFolder2, f.PutVoid()), S_OK);
  std::vector<String> captions;
  SHELLDETAILS d;
  // Captions are read with a null item until GetDetailsOf fails, so the number of columns is
  // whatever the folder offers.
  for (UINT c = 0; f->GetDetailsOf(nullptr, c, &d) == S_OK; ++c) {
    captions.push_back(StrRetToString(&d.str, nullptr));
    SHCOLSTATEF state = 0;
    EXPECT_EQ(f->GetDefaultColumnState(c, &state), S_OK);
    // Every column that the folder offers must be on by default.
    EXPECT_TRUE(state & SHCOLSTATE_ONBYDEFAULT);
  }
  EXPECT_EQ(captions, (std::vector<String>{"Name", "Size", "Type", "Modified"}));
  auto row = [&](const char* name) {
    TItemIdList item;
    EXPECT_EQ(f->ParseDisplayName(nullptr, nullptr, name, nullptr, item.Put(), nullptr), S_OK);
    std::vector<String> texts;
    // Reads the four columns in the same order as the captions.
    for (UINT c = 0; c < 4; ++c) {
      EXPECT_EQ(f->GetDetailsOf(item.Get(), c, &d), S_OK);
      texts.push_back(StrRetToString(&d.str, item.Get()));
    }
    return texts;
  };
  EXPECT_EQ(row("notes.txt"), (std::vector<String>{"notes.txt", "940 bytes", "plain text document", "2024-03-05 14:07"}));
  // 1234567 bytes is 1.234567 MB, which one decimal shows as 1.2 MB.
  EXPECT_EQ(row("big.txt")[1], "1.2 MB");
  EXPECT_EQ(row("folder")[1], "") << "no size for folders";
  EXPECT_EQ(row("folder")[2], "folder");
  unsetenv("TZ");
  tzset();
  EXPECT_EQ(FormatFileSize(1), "1 byte");
  EXPECT_EQ(FormatFileSize(999), "999 bytes");
  // 1000 bytes already reaches kB, so the units step by 1000, not 1024.
  EXPECT_EQ(FormatFileSize(1000), "1.0 kB");
  // 999960 bytes is 999.96 kB, which rounds to 1000.0 kB and so moves up a unit to 1.0 MB.
  EXPECT_EQ(FormatFileSize(999960), "1.0 MB");
  // Sorting by a column: typed keys, folders first, ties by name.
  TItemIdList a, b, dir;
  f->ParseDisplayName(nullptr, nullptr, "notes.txt", nullptr, a.Put(), nullptr);
  f->ParseDisplayName(nullptr, nullptr, "big.txt", nullptr, b.Put(), nullptr);
  f->ParseDisplayName(nullptr, nullptr, "folder", nullptr, dir.Put(), nullptr);
  // The first argument of CompareIDs picks the column, and ShortFromResult takes the signed result
  // out of the HRESULT.
  EXPECT_LT(ShortFromResult(f->CompareIDs(1, a.Get(), b.Get())), 0) << "940 bytes before 1.2 MB";
  EXPECT_GT(ShortFromResult(f->CompareIDs(0, a.Get(), b.Get())), 0) << "by name: big before notes";
  EXPECT_LT(ShortFromResult(f->CompareIDs(1, dir.Get(), a.Get())), 0) << "folders first";
}

TEST(ShellIcons, GlyphsStandInWhereTheThemeHasNoIcon) {
  TShellTree tree;
  SetIconThemeName("NoSuchTheme");  // hicolor alone, which has only user-home here
  fs::create_directories(tree.Home / "g/folder");
  tree.Write(tree.Home / "g/file.bin", "x");
  std::vector<int> indexes;
  // Parses a path, asks for its system icon index with any extra flags, and records the index.
  auto add = [&](const String& path, UINT extra = 0) {
    TItemIdList abs;
    ASSERT_EQ(SHParseDisplayName(path, abs.Put()), S_OK) << path;
    SHFILEINFO info;
    SHGetFileInfo(abs.Get(), 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX | extra);
    indexes.push_back(info.iIcon);
  };
  add((tree.Home / "g/file.bin").string());
  add((tree.Home / "g/folder").string());
  // SHGFI_OPENICON asks for the open-folder picture, which must differ from the closed one.
  add((tree.Home / "g/folder").string(), SHGFI_OPENICON);
  add(tree.Home.string());
  add("computer:///");
  add("trash:///");
  add("/");
  add("network:///");
  add("printers:///");
  TItemIdList desktop(ILCreateEmpty());
  SHFILEINFO info;
  // The empty list is the desktop itself, so it adds a tenth place to the distinct set.
  SHGetFileInfo(desktop.Get(), 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX);
  indexes.push_back(info.iIcon);
  std::set<int> distinct(indexes.begin(), indexes.end());
  EXPECT_EQ(distinct.size(), indexes.size()) << "each place has its own picture";
  // file.bin has no theme icon here, so it takes the generic document glyph.
  EXPECT_EQ(indexes[0], 0) << "the generic document is index 0";
  // The strip of both sizes, to look at.
  for (bool large : {false, true}) {
    TCustomImageList* list = SystemImages(large);
    const int size = large ? 32 : 16;
    TSurface strip(size * static_cast<int>(indexes.size()), size);
    strip.Fill(0xFFFFFFFF);
    for (size_t i = 0; i < indexes.size(); ++i) {
      const TSurface& px = list->ImagePixels(indexes[i]);
      ASSERT_EQ(px.Width(), size);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          // Each channel has 255*(255-a)/255, rounded, added to it: with a = 255 the channel is
          // left as it is, and with a = 0 and zero channels the pixel turns white.
          const uint32_t s = px.Row(y)[x], a = s >> 24;
          uint32_t out = 0xFF000000u;
          for (int sh = 0; sh < 24; sh += 8)
            out |= (((s >> sh) & 255) + (255 * (255 - a) + 127) / 255) << sh;
          strip.Row(y)[static_cast<int>(i) * size + x] = out;
        }
    }
    // The strips are written to KV_TEST_OUTPUT_DIR only to be looked at; nothing compares them.
    std::vector<uint8_t> png = EncodePng(strip, false, true);
    fs::create_directories(KV_TEST_OUTPUT_DIR);
    std::ofstream(fs::path(KV_TEST_OUTPUT_DIR) / (large ? "shell-icons-32.png" : "shell-icons-16.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
}
