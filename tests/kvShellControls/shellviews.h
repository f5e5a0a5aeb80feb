#pragma once
// What the shell view tests share: the fixture with its temporary tree, a tree whose in-place
// edit the tests can end, a node's child by its text, and the fixed file times of the sheet
// tests (their form and screen grabs are support/sheets.h).
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "shell/shelltree.h"
#include "support/sheets.h"

namespace kalvora::kvtest {

// Opens the end of in-place editing to the tests.
class TEditableTree : public TkvShellTreeView {
public:
  explicit TEditableTree(TComponent* AOwner) : TkvShellTreeView(AOwner) {}
  void EndEdit(TTreeNode* Node, const String& Text) { Edit(Node, Text, false); }
};

// A temporary tree (HOME and the XDG folders pointed into it) with the folder Dir ("tree"):
// sub10/deep/deeper, sub2 (a file only), Alpha and file.txt. Form is the tests' shown form, made
// by the first control a test makes.
class ShellViewsTest : public ControlsTest {
protected:
  TShellTree Tree;
  std::filesystem::path Dir;
  TForm* Form = nullptr;
  void SetUp() override {
    ControlsTest::SetUp();
    Dir = Tree.Home / "tree";
    std::filesystem::create_directories(Dir / "sub10" / "deep" / "deeper");
    std::filesystem::create_directories(Dir / "sub2");
    std::filesystem::create_directories(Dir / "Alpha");
    Tree.Write(Dir / "file.txt", "x");
    Tree.Write(Dir / "sub2" / "only-a-file.txt", "y");
  }
  void TearDown() override {
    Application->OnException = nullptr;
    ControlsTest::TearDown();
  }
};

// The child of Node with Text; nil.
inline TTreeNode* ChildNode(TTreeNode* Node, const String& Text) {
  for (int i = 0; Node && i < Node->Count(); ++i)
    if (Node->Item(i)->Text() == Text) return Node->Item(i);
  return nullptr;
}

// Gives the entries of Folder (Recursive: everything below it) fixed times: Start, each next
// entry Step seconds later, so the sheets show the same dates every run.
inline void StampTimes(const std::filesystem::path& Folder, time_t Start, time_t Step, bool Recursive) {
  time_t t = Start;
  auto stamp = [&](const std::filesystem::path& Path) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    utimensat(AT_FDCWD, Path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
    t += Step;
  };
  if (Recursive)
    for (const auto& e : std::filesystem::recursive_directory_iterator(Folder)) stamp(e.path());
  else
    for (const auto& e : std::filesystem::directory_iterator(Folder)) stamp(e.path());
}

}  // namespace kalvora::kvtest
