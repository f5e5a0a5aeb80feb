// Tree view: nodes and their relations, lazy children filled while opening, refused expansions
// and selections, a selection moved again from OnChange, label editing committed and cancelled,
// custom drawing with the default-draw flag, keys, rectangles, sorting, nodes deleted inside
// their own events, new windows and parking (a frame not yet placed included), counted rows,
// and bad indexes.
#include <functional>
#include <random>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/scrollbars.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

struct TreeTest : WidgetTest {
  TForm* form = nullptr;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 400);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  TTreeView* Make(int w = 220, int h = 200) {
    auto* t = New<TTreeView>(form);
    t->SetParent(form);
    t->SetBounds(10, 10, w, h);
    Application->ProcessMessages();
    return t;
  }
  // Root A (children A1, A2 (child A2a)), root B (child B1), root C.
  struct TNodes {
    TTreeNode *A, *A1, *A2, *A2a, *B, *B1, *C;
  };
  static TNodes Fill(TTreeView* t) {
    TNodes n;
    TTreeNodes* it = t->Items();
    n.A = it->Add(nullptr, "A");
    n.A1 = it->AddChild(n.A, "A1");
    n.A2 = it->AddChild(n.A, "A2");
    n.A2a = it->AddChild(n.A2, "A2a");
    n.B = it->Add(n.A, "B");
    n.B1 = it->AddChild(n.B, "B1");
    n.C = it->Add(nullptr, "C");
    return n;
  }
  static void ClickNode(TTreeView* t, TTreeNode* n, bool Double = false) {
    TRect r = n->DisplayRect(true);
    TPoint p = At(t, r.Left + 3, r.Top + r.Height() / 2);
    if (Double) Headless::DoubleClick(p.X, p.Y);
    else Headless::Click(p.X, p.Y);
  }
};

TEST_F(TreeTest, NodesAndTheirRelations) {
  TTreeView* t = Make();
  TNodes n = Fill(t);
  TTreeNodes* items = t->Items();
  EXPECT_EQ(items->Count(), 7);
  EXPECT_EQ(items->GetFirstNode(), n.A);
  // Depth first.
  std::vector<TTreeNode*> order{n.A, n.A1, n.A2, n.A2a, n.B, n.B1, n.C};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(items->Item(i), order[static_cast<size_t>(i)]);
    EXPECT_EQ(order[static_cast<size_t>(i)]->AbsoluteIndex(), i);
  }
  EXPECT_EQ(n.A2a->Level(), 2);
  EXPECT_EQ(n.A2a->Parent(), n.A2);
  EXPECT_EQ(n.A->Count(), 2);
  EXPECT_EQ(n.A->Item(1), n.A2);
  EXPECT_EQ(n.A1->getNextSibling(), n.A2);
  EXPECT_EQ(n.A2->getNextSibling(), nullptr);
  EXPECT_EQ(n.A->GetNext(), n.A1);
  EXPECT_EQ(n.A2a->GetNext(), n.B);
  EXPECT_TRUE(n.A->IsFirstNode());
  EXPECT_TRUE(n.A->HasChildren());
  EXPECT_FALSE(n.C->HasChildren());
  // Collapsed: the next visible node skips the children.
  EXPECT_EQ(n.A->GetNextVisible(), n.B);
  n.A->Expand(false);
  EXPECT_TRUE(n.A->Expanded());
  EXPECT_EQ(n.A->GetNextVisible(), n.A1);
  EXPECT_EQ(n.A2->GetNextVisible(), n.B) << "A2 itself is closed";
  EXPECT_FALSE(n.A2a->IsVisible());
  // Rectangles: the whole row and the label inside it, one row below the other.
  int h = static_cast<int>(SendMessage(t->Handle(), TVM_GETITEMHEIGHT, 0, 0));
  TRect row = n.A1->DisplayRect(false), label = n.A1->DisplayRect(true);
  EXPECT_EQ(row, TRect(0, h, t->ClientWidth(), 2 * h));
  EXPECT_EQ(label.Top, row.Top);
  EXPECT_GT(label.Left, t->Indent()) << "a level in and past the button column";
  EXPECT_EQ(t->GetNodeAt(label.Left + 2, label.Top + 2), n.A1);
  EXPECT_TRUE(n.A2a->DisplayRect(false).IsEmpty());
  // Deleting: a node with its children; the children of another.
  n.A2->Delete();
  EXPECT_EQ(items->Count(), 5);
  EXPECT_EQ(n.A->Count(), 1);
  n.B->DeleteChildren();
  EXPECT_FALSE(n.B->HasChildren());
  EXPECT_EQ(items->Count(), 4);
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
  EXPECT_EQ(items->GetFirstNode(), nullptr);
}

TEST_F(TreeTest, LazyChildrenAreFilledWhenTheNodeOpens) {
  TTreeView* t = Make();
  TTreeNode* folder = t->Items()->Add(nullptr, "Folder");
  TTreeNode* empty = t->Items()->Add(nullptr, "Empty folder");
  folder->SetHasChildren(true);
  empty->SetHasChildren(true);
  int filled = 0;
  std::vector<String> expanded;
  t->OnExpanding = [&](TObject*, TTreeNode* n, bool&) {
    if (n == folder && n->Count() == 0) {
      ++filled;
      for (const char* s : {"one", "two", "three"}) t->Items()->AddChild(n, s);
    }
  };
  t->OnExpanded = [&](TObject*, TTreeNode* n) { expanded.push_back(n->Text()); };
  EXPECT_EQ(folder->Count(), 0);
  EXPECT_TRUE(folder->HasChildren()) << "a button before there are children";
  // The button opens it (a click in the button column).
  TRect r = folder->DisplayRect(false);
  Click(t, t->Indent() / 2, r.Top + r.Height() / 2);
  EXPECT_TRUE(folder->Expanded());
  EXPECT_EQ(folder->Count(), 3);
  EXPECT_EQ(filled, 1);
  EXPECT_EQ(folder->GetNextVisible()->Text(), "one");
  // Closed and opened again: not filled twice.
  folder->Collapse(false);
  folder->Expand(false);
  EXPECT_EQ(filled, 1);
  // A lazy node that gets nothing loses its button and stays closed.
  empty->Expand(false);
  EXPECT_FALSE(empty->Expanded());
  EXPECT_FALSE(empty->HasChildren());
  EXPECT_EQ(expanded, (std::vector<String>{"Folder", "Folder"}));
  // A refused expansion, and a refused collapse.
  t->OnExpanding = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
  TTreeNode* other = t->Items()->Add(nullptr, "Other");
  t->Items()->AddChild(other, "child");
  other->Expand(false);
  EXPECT_FALSE(other->Expanded());
  t->OnCollapsing = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
  folder->Collapse(false);
  EXPECT_TRUE(folder->Expanded());
}

TEST_F(TreeTest, SelectionVetoAndReentrantChange) {
  TTreeView* t = Make();
  TNodes n = Fill(t);
  std::vector<String> changes;
  t->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : "-"); };
  t->SetFocus();
  ClickNode(t, n.B);
  EXPECT_EQ(t->Selected(), n.B);
  // Refused: the selection stays, nothing changes.
  t->OnChanging = [&](TObject*, TTreeNode* node, bool& allow) { allow = node != n.C; };
  ClickNode(t, n.C);
  EXPECT_EQ(t->Selected(), n.B);
  Press(VK_DOWN);
  EXPECT_EQ(t->Selected(), n.B) << "the keyboard is refused too";
  EXPECT_EQ(changes, std::vector<String>{"B"});
  // OnChange moves the selection on: the nested change runs through and the outer one reads nothing after it.
  t->OnChanging = nullptr;
  t->OnChange = [&](TObject*, TTreeNode* node) {
    changes.push_back(node->Text());
    if (node == n.A) t->SetSelected(n.C);
  };
  ClickNode(t, n.A);
  EXPECT_EQ(t->Selected(), n.C);
  EXPECT_EQ(changes, (std::vector<String>{"B", "A", "C"}));
  // A node deleted in its own selection change.
  t->OnChange = [&](TObject*, TTreeNode* node) {
    if (node == n.B) node->Delete();
  };
  ClickNode(t, n.B);
  EXPECT_EQ(t->Items()->Count(), 5);
  EXPECT_EQ(t->Selected(), nullptr);
  Application->ProcessMessages();
}

TEST_F(TreeTest, LabelEditingCommittedAndCancelled) {
  TTreeView* t = Make();
  TNodes n = Fill(t);
  std::vector<String> edited;
  int cancelled = 0;
  t->OnEdited = [&](TObject*, TTreeNode*, String& s) {
    edited.push_back(s);
    if (s == "shout") s = "SHOUT";
  };
  t->OnCancelEdit = [&](TObject*, TTreeNode*) { ++cancelled; };
  t->SetFocus();
  t->SetSelected(n.B);
  Press(VK_F2);
  ASSERT_TRUE(t->IsEditing());
  HWND edit = reinterpret_cast<HWND>(SendMessage(t->Handle(), TVM_GETEDITCONTROL, 0, 0));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetWindowText(edit), "B");
  Headless::TypeText("Bee");
  Press(VK_RETURN);
  EXPECT_FALSE(t->IsEditing());
  EXPECT_EQ(n.B->Text(), "Bee");
  EXPECT_EQ(GetFocus(), t->Handle());
  // Esc cancels: the text stays.
  Press(VK_F2);
  Headless::TypeText("zzz");
  Press(VK_ESCAPE);
  EXPECT_EQ(n.B->Text(), "Bee");
  EXPECT_EQ(cancelled, 1);
  // The handler may change the text; a slow second click on the selected label edits too.
  ClickNode(t, n.C);
  Headless::AdvanceTime(GetDoubleClickTime() + 10);
  ClickNode(t, n.C);
  EXPECT_FALSE(t->IsEditing()) << "not before the double-click time has passed";
  Headless::AdvanceTime(GetDoubleClickTime() + 10);
  ASSERT_TRUE(t->IsEditing());
  Headless::TypeText("shout");
  Press(VK_RETURN);
  EXPECT_EQ(n.C->Text(), "SHOUT");
  EXPECT_EQ(edited, (std::vector<String>{"Bee", "shout"}));
  // Refused by OnEditing; read-only trees do not edit.
  t->OnEditing = [](TObject*, TTreeNode*, bool& allow) { allow = false; };
  EXPECT_FALSE(n.A->EditText());
  t->OnEditing = nullptr;
  t->SetReadOnly(true);
  EXPECT_FALSE(n.A->EditText());
  t->SetReadOnly(false);
  // A node deleted when its edit ends is not touched again.
  t->OnEdited = [&](TObject*, TTreeNode* node, String&) { node->Delete(); };
  n.A->Expand(false);
  ASSERT_TRUE(n.A1->EditText());
  Headless::TypeText("gone");
  Press(VK_RETURN);
  EXPECT_EQ(n.A->Count(), 1);
  Application->ProcessMessages();
}

TEST_F(TreeTest, CustomDrawWithTheDefaultDrawFlag) {
  TTreeView* t = Make();
  TNodes n = Fill(t);
  n.A->Expand(false);
  std::vector<TTreeNode*> drawn;
  // Every node drawn by the handler alone: a solid colour over its row.
  t->OnAdvancedCustomDrawItem = [&](TCustomTreeView*, TTreeNode* node, TCustomDrawState, TCustomDrawStage stage, bool&,
                                    bool& defaultDraw) {
    if (stage != cdPrePaint) return;
    drawn.push_back(node);
    defaultDraw = node == n.C;  // C is left to the window
    if (!defaultDraw) {
      t->Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00));
      t->Canvas()->FillRect(node->DisplayRect(false));
    }
  };
  InvalidateRect(t->Handle(), nullptr, true);
  UpdateWindow(t->Handle());
  EXPECT_EQ(drawn, (std::vector<TTreeNode*>{n.A, n.A1, n.A2, n.B, n.C})) << "each row that shows, once";
  TShot s = Shot(t);
  TRect a = n.A->DisplayRect(false), c = n.C->DisplayRect(true);
  EXPECT_EQ(s.At(a.Right - 5 + 2, a.Top + 3 + 2), 0x00FF00u) << "the handler's pixels";
  int ink = 0;
  for (int x = c.Left; x < c.Right; ++x) ink += s.At(x + 2, c.Top + c.Height() / 2 + 2) != 0x00FF00u;
  EXPECT_GT(ink, 0) << "the window drew C";
  // A node deleted while it is drawn ends the paint; the next one shows the new tree.
  t->OnAdvancedCustomDrawItem = [&](TCustomTreeView*, TTreeNode* node, TCustomDrawState, TCustomDrawStage stage, bool&, bool&) {
    if (stage == cdPrePaint && node == n.A2) node->Delete();
  };
  InvalidateRect(t->Handle(), nullptr, true);
  UpdateWindow(t->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(t->Items()->Count(), 5);
}

TEST_F(TreeTest, KeysScrollAndTopItem) {
  TTreeView* t = Make(200, 100);
  TTreeNode* root = t->Items()->Add(nullptr, "root");
  for (int i = 0; i < 30; ++i) t->Items()->AddChild(root, "child " + IntToStr(i));
  TTreeNode* last = t->Items()->Add(nullptr, "last");
  t->SetFocus();
  t->SetSelected(root);
  Press(VK_ADD);
  EXPECT_TRUE(root->Expanded());
  Press(VK_SUBTRACT);
  EXPECT_FALSE(root->Expanded());
  Press(VK_RIGHT);
  EXPECT_TRUE(root->Expanded());
  Press(VK_RIGHT);
  EXPECT_EQ(t->Selected(), root->Item(0));
  Press(VK_LEFT);
  EXPECT_EQ(t->Selected(), root);
  Press(VK_END);
  EXPECT_EQ(t->Selected(), last);
  EXPECT_NE(t->TopItem(), root) << "scrolled to show the last node";
  EXPECT_FALSE(last->DisplayRect(false).IsEmpty());
  Press(VK_HOME);
  EXPECT_EQ(t->Selected(), root);
  EXPECT_EQ(t->TopItem(), root);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(t->Selected(), root->Item(1));
  // Type-ahead and the top item set from code.
  Headless::TypeText("child 2");
  EXPECT_EQ(t->Selected(), root->Item(2));
  t->SetTopItem(root->Item(10));
  EXPECT_EQ(t->TopItem(), root->Item(10));
  EXPECT_EQ(root->Item(10)->DisplayRect(false).Top, 0);
  Move(t, 50, 20);
  Headless::Wheel(-WHEEL_DELTA);
  EXPECT_EQ(t->TopItem(), root->Item(13));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(t->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nPos, 14);
  EXPECT_EQ(si.nMax, 31);
}

TEST_F(TreeTest, SortingNodes) {
  TTreeView* t = Make();
  for (const char* s : {"pear", "Apple", "fig"}) t->Items()->Add(nullptr, s);
  TTreeNode* fig = t->Items()->Item(2);
  for (const char* s : {"z", "b"}) t->Items()->AddChild(fig, s);
  t->AlphaSort(true);
  EXPECT_EQ(t->Items()->Item(0)->Text(), "Apple");
  EXPECT_EQ(t->Items()->Item(1), fig);
  EXPECT_EQ(fig->Item(0)->Text(), "b");
  t->OnCompare = [](TObject*, TTreeNode* a, TTreeNode* b, int, int& r) { r = -CompareText(a->Text(), b->Text()); };
  t->AlphaSort(false);
  EXPECT_EQ(t->Items()->GetFirstNode()->Text(), "pear");
  EXPECT_EQ(fig->Item(0)->Text(), "b") << "not recursive";
}

TEST_F(TreeTest, NodesOutliveNewWindowsAndParking) {
  auto* t = New<TTreeView>(form);  // no parent: the nodes wait in a parked window
  TNodes n = Fill(t);
  n.A->Expand(false);
  EXPECT_EQ(t->Items()->Count(), 7);
  t->SetParent(form);
  t->SetBounds(10, 10, 200, 200);
  Application->ProcessMessages();
  EXPECT_TRUE(IsChild(form->Handle(), t->Handle()));
  EXPECT_EQ(t->Items()->Item(1), n.A1);
  t->SetSelected(n.A2);
  // A new window: the same node objects, opened and selected as before.
  t->SetBorderStyle(bsNone);
  EXPECT_EQ(t->Items()->Count(), 7);
  EXPECT_EQ(t->Items()->Item(2), n.A2);
  EXPECT_TRUE(n.A->Expanded());
  EXPECT_EQ(t->Selected(), n.A2);
  EXPECT_EQ(n.A2a->Parent(), n.A2);
  EXPECT_EQ(n.A2->Text(), "A2");
}

// A parked tree (no window above it yet, as while its frame is read) still hears its window:
// a lazy node is filled when it opens and a selection change is announced.
TEST_F(TreeTest, AParkedTreeAnswersItsWindow) {
  auto* t = New<TTreeView>(form);
  std::vector<String> heard;
  t->OnExpanding = [&](TObject*, TTreeNode* n, bool&) {
    heard.push_back("expanding " + n->Text());
    if (n->Count() == 0) t->Items()->AddChild(n, "filled");
  };
  t->OnChange = [&](TObject*, TTreeNode* n) { heard.push_back("change " + (n ? n->Text() : String("-"))); };
  TTreeNode* root = t->Items()->Add(nullptr, "root");
  root->SetHasChildren(true);
  root->Expand(false);
  EXPECT_TRUE(root->Expanded());
  ASSERT_EQ(root->Count(), 1);
  t->SetSelected(root->Item(0));
  EXPECT_EQ(heard, (std::vector<String>{"expanding root", "change filled"}));
  EXPECT_FALSE(t->Parent());
}

TEST_F(TreeTest, BadIndexesRaiseListErrors) {
  TTreeView* t = Make();
  TNodes n = Fill(t);
  EXPECT_THROW(t->Items()->Item(7), EListError);
  EXPECT_THROW(t->Items()->Item(-1), EListError);
  EXPECT_THROW(n.A->Item(2), EListError);
  EXPECT_THROW(n.C->Item(0), EListError);
  EXPECT_EQ(t->Items()->Count(), 7);
  // A node of another tree is refused.
  TTreeView* other = Make();
  TTreeNode* foreign = other->Items()->Add(nullptr, "x");
  t->SetSelected(foreign);
  EXPECT_EQ(t->Selected(), nullptr);
  t->Items()->Delete(foreign);
  EXPECT_EQ(other->Items()->Count(), 1);
}

class TNodesFrame : public TFrame {
  KV_CLASS(TNodesFrame, TFrame)
public:
  explicit TNodesFrame(TComponent* AOwner) : TFrame(AOwner) {}
};
KV_IMPLEMENT_CLASS(TNodesFrame) {}

// A frame read before it is placed (no window above the tree can be made yet) keeps the tree's
// stored nodes; placed, the tree's window joins the frame's with the same nodes.
TEST_F(TreeTest, AFrameNotYetPlacedKeepsItsTreesStoredNodes) {
  const char* text = R"(object NodesFrame: TNodesFrame
  Width = 300
  Height = 200
  object Folders: TTreeView
    Left = 8
    Top = 8
    Width = 200
    Height = 150
    Items.Nodes = (
      (0 'Desktop' 0 0 -1 0)
      (1 'Documents' 1 1 -1 0)
      (0 'Network' 2 2 -1 0))
  end
end
)";
  auto* frame = New<TNodesFrame>(form);
  frame->InitComponent(text);
  auto* tree = static_cast<TTreeView*>(frame->FindComponent("Folders"));
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->Items()->Count(), 3);
  TTreeNode* docs = tree->Items()->Item(1);
  EXPECT_EQ(docs->Text(), "Documents");
  EXPECT_EQ(docs->Parent(), tree->Items()->GetFirstNode());
  EXPECT_FALSE(frame->HandleAllocated()) << "the frame waits for its place";
  docs->Parent()->Expand(false);
  frame->SetParent(form);
  Application->ProcessMessages();
  ASSERT_TRUE(tree->HandleAllocated());
  EXPECT_EQ(GetParent(tree->Handle()), frame->Handle());
  EXPECT_TRUE(IsWindowVisible(tree->Handle()));
  EXPECT_EQ(tree->Items()->Item(1), docs) << "the same node objects";
  EXPECT_EQ(tree->GetNodeAt(docs->DisplayRect(true).Left + 2, docs->DisplayRect(true).Top + 2), docs);
  // A hidden tree joins when it shows.
  auto* later = New<TTreeView>(form);
  later->SetVisible(false);
  auto* frame2 = New<TNodesFrame>(form);
  later->SetParent(frame2);
  later->Items()->Add(nullptr, "Waiting");
  frame2->SetParent(form);
  later->SetVisible(true);
  EXPECT_EQ(GetParent(later->Handle()), frame2->Handle());
  EXPECT_EQ(later->Items()->GetFirstNode()->Text(), "Waiting");
}

// Rows counted in the tree window agree with a walk of the open nodes through random changes:
// the row of every node that shows, the node at every row, and the scroll range.
TEST_F(TreeTest, CountedRowsAgreeWithTheOpenNodes) {
  TTreeView* t = Make(220, 100);
  std::mt19937 rng(17);
  std::vector<TTreeNode*> nodes;
  HWND h = t->Handle();
  int ih = static_cast<int>(SendMessage(h, TVM_GETITEMHEIGHT, 0, 0));
  for (int round = 0; round < 400; ++round) {
    unsigned op = rng() % 10;
    if (op < 5 || nodes.empty()) {
      TTreeNode* parent = nodes.empty() || rng() % 4 == 0 ? nullptr : nodes[rng() % nodes.size()];
      TTreeNode* n = rng() % 3 == 0 && parent ? t->Items()->AddChildFirst(parent, "n") : t->Items()->AddChild(parent, "n");
      nodes.push_back(n);
    } else if (op < 8) {
      TTreeNode* n = nodes[rng() % nodes.size()];
      if (n->Expanded()) n->Collapse(false);
      else n->Expand(false);
    } else {
      TTreeNode* n = nodes[rng() % nodes.size()];
      std::vector<TTreeNode*> gone;
      for (TTreeNode* k : nodes) {
        bool inside = false;
        for (TTreeNode* p = k; p && !inside; p = p->Parent()) inside = p == n;
        if (inside) gone.push_back(k);
      }
      n->Delete();
      for (TTreeNode* g : gone) nodes.erase(std::find(nodes.begin(), nodes.end(), g));
    }
    if (round % 20) continue;
    // The walk: top-level nodes and, below every open node, its children.
    std::vector<TTreeNode*> rows;
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
      for (; n; n = n->getNextSibling()) {
        rows.push_back(n);
        if (n->Expanded()) walk(n->GetFirstChild());
      }
    };
    walk(t->Items()->GetFirstNode());
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(h, SB_VERT, &si);
    ASSERT_EQ(si.nMax + 1, std::max<int>(1, static_cast<int>(rows.size()))) << "round " << round;
    t->SetTopItem(rows.empty() ? nullptr : rows.front());
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i % 5 == 0) t->SetTopItem(rows[i]);  // scrolled along, so every row gets into view
      int top = t->TopItem() ? static_cast<int>(std::find(rows.begin(), rows.end(), t->TopItem()) - rows.begin()) : 0;
      ASSERT_EQ(rows[i]->DisplayRect(false).Top, (static_cast<int>(i) - top) * ih) << "round " << round << " row " << i;
      if (static_cast<int>(i) - top < 100 / ih) {
        ASSERT_EQ(t->GetNodeAt(40, (static_cast<int>(i) - top) * ih + 2), rows[i]) << "round " << round << " row " << i;
      }
      ASSERT_EQ(rows[i]->GetNextVisible(), i + 1 < rows.size() ? rows[i + 1] : nullptr);
    }
  }
}

}  // namespace
