#pragma once
// What the shell view tests share: the fixture with its temporary tree, a tree whose in-place
// edit the tests can end, a node's child by its text, and the sheet tests' form, file times and
// screen grabs.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "controls/support.h"
#include "kv/kvShellControls/kvShellControls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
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

// The sheet tests' form on a 1024 x 768 screen: without a frame at (X, Y), W x H, in Tahoma 8;
// not shown yet. The test frees it.
inline TForm* MakeSheetForm(int X, int Y, int W, int H) {
  Headless::SetScreenSize(1024, 768);
  Application->Initialize();
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(X, Y, W, H);
  form->Font()->SetName("Tahoma");
  form->Font()->SetSize(8);
  return form;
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

// Copies the screen's W x H area at (X, Y) into column Index (W wide) of Sheet.
inline void GrabScreen(TBitmap& Sheet, int Index, int X, int Y, int W, int H) {
  TSurface screen;
  ASSERT_TRUE(Headless::CaptureScreen(&screen));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Sheet.ScanLine(y)[Index * W + x] = screen.Row(Y + y)[X + x] | 0xFF000000u;
}

}  // namespace kalvora::kvtest
