#pragma once
// What the tests of the folder tree and the folder combo box share: a tree whose in-place edit
// the tests can end, and a node's child by its text.
#include "kv/kvShellControls/kvShellControls.h"

namespace kalvora::kvtest {

// Opens the end of in-place editing to the tests.
class TEditableTree : public TkvShellTreeView {
public:
  explicit TEditableTree(TComponent* AOwner) : TkvShellTreeView(AOwner) {}
  void EndEdit(TTreeNode* Node, const String& Text) { Edit(Node, Text, false); }
};

// The child of Node with Text; nil.
inline TTreeNode* ChildNode(TTreeNode* Node, const String& Text) {
  for (int i = 0; Node && i < Node->Count(); ++i)
    if (Node->Item(i)->Text() == Text) return Node->Item(i);
  return nullptr;
}

}  // namespace kalvora::kvtest
