#pragma once
// What the tests of the folder tree and the folder combo box share: the fixture with its
// temporary tree, a tree whose in-place edit the tests can end, and a node's child by its text.
#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "shell/shelltree.h"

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

}  // namespace kalvora::kvtest
