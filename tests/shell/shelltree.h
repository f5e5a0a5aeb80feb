#pragma once
// A temporary desktop for shell tests: a tree under the test program's output folder with its
// own home, XDG folders, MIME database and icon theme, pointed to by HOME and the XDG variables
// while a test runs (the real home folder is never read or written). A ledger of the files a
// test made checks after every operation that no file's content was lost: each original is in
// place, in the trash, or at the name it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

#include "platform/graphics/png.h"
#include "platform/shell/icontheme.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/xdg.h"

namespace kalvora {

class TShellTree {
public:
  TShellTree() {
    static std::atomic<int> serial{0};
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    String name = info ? String(info->name()) : String("tree");
    Root = std::filesystem::path(KV_TEST_OUTPUT_DIR) /
           ("t" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" + name.substr(0, 40));
    std::filesystem::remove_all(Root);
    Home = Root / "home";
    DataHome = Home / ".local/share";
    ConfigHome = Home / ".config";
    Data = Root / "data";
    for (const auto& d : {Home, DataHome, ConfigHome, Data / "mime/text", Data / "icons", Home / "Desktop"})
      std::filesystem::create_directories(d);
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME", "LC_ALL",
                          "LANGUAGE", "LANG", "LC_MESSAGES"}) {
      const char* old = getenv(v);
      Saved[v] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome.c_str(), 1);
    setenv("XDG_DATA_DIRS", Data.c_str(), 1);
    setenv("XDG_CACHE_HOME", (Home / ".cache").c_str(), 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("LANGUAGE");
    unsetenv("LANG");
    unsetenv("LC_MESSAGES");
    WriteMimeDatabase();
    WriteIconThemes();
    SetIconThemeName(String());
  }
  ~TShellTree() {
    for (const auto& [k, v] : Saved) {
      if (v)
        setenv(k.c_str(), v->c_str(), 1);
      else
        unsetenv(k.c_str());
    }
    SetIconThemeName(String());
    // Folders a test made unreadable are opened again before they go.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             Root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(Root, ec);
  }

  // Writes a file with its content and records it in the ledger.
  String Write(const std::filesystem::path& Path, const std::string& Content, bool Track = true) {
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Content;
    if (Track) Ledger[Path.string()] = Content;
    return Path.string();
  }
  // The ledger follows an operation: Path's file is now at To.
  void Moved(const String& From, const String& To) {
    auto it = Ledger.find(From);
    ASSERT_NE(it, Ledger.end()) << From;
    const std::string content = it->second;
    Ledger.erase(it);
    Ledger[To] = content;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every file of the ledger is where the ledger says, with its content.
  void ExpectNothingLost(const char* After) const {
    for (const auto& [path, content] : Ledger) {
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << After << ": " << path << " is gone";
      EXPECT_EQ(Read(path), content) << After << ": " << path << " changed";
    }
  }
  String TrashFiles() const { return (DataHome / "Trash/files").string(); }

  // A solid square PNG of Size pixels in a colour.
  static void WritePng(const std::filesystem::path& p, int Size, uint32_t Argb) {
    TSurface s(Size, Size);
    s.Fill(Argb);
    std::vector<uint8_t> png = EncodePng(s, true, false);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                              static_cast<std::streamsize>(png.size()));
  }

  std::filesystem::path Root, Home, DataHome, ConfigHome, Data;
  std::map<String, std::string> Ledger;

private:
  void WriteMimeDatabase() {
    std::ofstream(Data / "mime/globs2") << "# test database\n"
                                           "50:text/plain:*.txt\n"
                                           "50:text/x-log:*.log\n"
                                           "50:image/png:*.png\n"
                                           "50:application/gzip:*.gz\n"
                                           "50:application/x-compressed-tar:*.tar.gz\n"
                                           "50:text/x-readme:README\n"
                                           "50:text/x-makefile:[Mm]akefile\n"
                                           "50:text/x-csrc:*.c:cs\n"
                                           "50:text/x-c++src:*.C:cs\n";
    std::ofstream(Data / "mime/generic-icons") << "text/x-log:text-x-generic\n";
    std::ofstream(Data / "mime/aliases") << "text/x-plain text/plain\n";
    std::ofstream(Data / "mime/text/plain.xml")
        << "<?xml version=\"1.0\"?>\n<mime-type xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\" "
           "type=\"text/plain\">\n  <!-- <comment>not this</comment> -->\n  <comment>plain text document</comment>\n"
           "  <comment xml:lang=\"de\">Einfaches Textdokument</comment>\n  <comment xml:lang=\"fr\">document "
           "texte brut &amp; simple</comment>\n</mime-type>\n";
    std::filesystem::create_directories(Data / "mime/inode");
    std::ofstream(Data / "mime/inode/directory.xml") << "<mime-type type=\"inode/directory\"><comment>folder</comment>"
                                                        "</mime-type>";
  }
  void WriteIconThemes() {
    const auto icons = Data / "icons";
    std::filesystem::create_directories(icons / "TestTheme");
    std::ofstream(icons / "TestTheme/index.theme") << "[Icon Theme]\nName=TestTheme\nInherits=hicolor\n"
                                                      "Directories=16x16/mimetypes,32x32/mimetypes,24x24/places\n\n"
                                                      "[16x16/mimetypes]\nSize=16\nType=Fixed\n\n"
                                                      "[32x32/mimetypes]\nSize=32\nType=Fixed\n\n"
                                                      "[24x24/places]\nSize=24\nType=Fixed\n";
    WritePng(icons / "TestTheme/16x16/mimetypes/text-plain.png", 16, 0xFF2040C0);
    WritePng(icons / "TestTheme/32x32/mimetypes/text-plain.png", 32, 0xFF2040C0);
    WritePng(icons / "TestTheme/16x16/mimetypes/text-x-generic.png", 16, 0xFF808080);
    WritePng(icons / "TestTheme/24x24/places/folder.png", 24, 0xFFE0B040);
    std::filesystem::create_directories(icons / "hicolor");
    std::ofstream(icons / "hicolor/index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                                    "[48x48/apps]\nSize=48\nType=Threshold\n";
    WritePng(icons / "hicolor/48x48/apps/user-home.png", 48, 0xFF40A040);
    std::filesystem::create_directories(ConfigHome / "gtk-3.0");
    std::ofstream(ConfigHome / "gtk-3.0/settings.ini") << "[Settings]\ngtk-icon-theme-name = TestTheme\n";
  }
  std::map<std::string, std::optional<std::string>> Saved;
};

// The folder of a path (and its absolute list).
inline TComPtr<IShellFolder> FolderOf(const std::filesystem::path& Path, TItemIdList* Abs = nullptr) {
  TComPtr<IShellFolder> desktop, f;
  SHGetDesktopFolder(desktop.Put());
  TItemIdList l;
  EXPECT_EQ(SHParseDisplayName(Path.string(), l.Put()), S_OK) << Path;
  EXPECT_EQ(desktop->BindToObject(l.Get(), nullptr, IID_IShellFolder, f.PutVoid()), S_OK) << Path;
  if (Abs) *Abs = std::move(l);
  return f;
}

// The relative list of a folder's item by its exact name (hidden items included).
inline TItemIdList ChildOf(IShellFolder* Folder, const String& Name) {
  TComPtr<IEnumIDList> e;
  EXPECT_EQ(Folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, e.Put()), S_OK);
  for (PItemIDList p; e && e->Next(1, &p, nullptr) == S_OK;) {
    TItemIdList item(p);
    STRRET s;
    Folder->GetDisplayNameOf(item.Get(), SHGDN_INFOLDER | SHGDN_FORPARSING, &s);
    if (StrRetToString(&s, item.Get()) == Name) return item;
  }
  ADD_FAILURE() << "no item " << Name;
  return TItemIdList();
}

// The display names of a folder's items in the namespace's order.
inline std::vector<String> SortedNames(IShellFolder* Folder, SHCONTF Flags) {
  TComPtr<IEnumIDList> e;
  std::vector<TItemIdList> items;
  if (FAILED(Folder->EnumObjects(nullptr, Flags, e.Put()))) return {};
  for (PItemIDList p; e->Next(1, &p, nullptr) == S_OK;) items.emplace_back(p);
  std::sort(items.begin(), items.end(), [&](const TItemIdList& a, const TItemIdList& b) {
    return ShortFromResult(Folder->CompareIDs(0, a.Get(), b.Get())) < 0;
  });
  std::vector<String> names;
  for (const TItemIdList& i : items) {
    STRRET s;
    Folder->GetDisplayNameOf(i.Get(), SHGDN_INFOLDER, &s);
    names.push_back(StrRetToString(&s, i.Get()));
  }
  return names;
}

}  // namespace kalvora
