/*
 * Wraps a native tree-view window so that each TTreeNode object stands for one window item. The
 * item's lParam holds the node pointer, and NodeOf reads it back from any item handle. TTreeNode
 * and TTreeNodes query and change items only by sending messages to that window, which is created
 * on first need (parked in a hidden window if nothing above the tree has one yet). When the window
 * is recreated, DestroyWnd copies every item into FSaved and CreateWnd rebuilds them around the
 * same node objects. Nodes deleted by the window arrive as TVN_DELETEITEM, fire OnDeletion and are
 * retired, then freed once message handling is done.
 */
#include "platform/widgets/treeview.h"

#include <algorithm>

#include "platform/core/filer.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TTreeNode) {}
KV_IMPLEMENT_CLASS(TTreeNodes) {}

// Registers the tree's properties through their getter/setter pairs, plus its events; where a
// trailing value is given it matches the setting the control starts from, e.g. Indent 19 or
// ShowButtons true.
KV_IMPLEMENT_CLASS(TCustomTreeView) {
  r.Prop("Items", &TCustomTreeView::Items, &TCustomTreeView::SetItems);
  r.Prop("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages);
  r.Prop("StateImages", &TCustomTreeView::StateImages, &TCustomTreeView::SetStateImages);
  r.Prop("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent, 19);
  r.Prop("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons, true);
  r.Prop("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines, true);
  r.Prop("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot, true);
  r.Prop("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection, true);
  r.Prop("RowSelect", &TCustomTreeView::RowSelect, &TCustomTreeView::SetRowSelect, false);
  r.Prop("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly, false);
  r.Prop("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect, false);
  r.Prop("SortType", &TCustomTreeView::SortType, &TCustomTreeView::SetSortType, stNone);
  r.Prop("BorderStyle", &TCustomTreeView::BorderStyle, &TCustomTreeView::SetBorderStyle, bsSingle);
  r.Event("OnChanging", &TCustomTreeView::OnChanging);
  r.Event("OnChange", &TCustomTreeView::OnChange);
  r.Event("OnExpanding", &TCustomTreeView::OnExpanding);
  r.Event("OnExpanded", &TCustomTreeView::OnExpanded);
  r.Event("OnCollapsing", &TCustomTreeView::OnCollapsing);
  r.Event("OnCollapsed", &TCustomTreeView::OnCollapsed);
  r.Event("OnEditing", &TCustomTreeView::OnEditing);
  r.Event("OnEdited", &TCustomTreeView::OnEdited);
  r.Event("OnCancelEdit", &TCustomTreeView::OnCancelEdit);
  r.Event("OnDeletion", &TCustomTreeView::OnDeletion);
  r.Event("OnAddition", &TCustomTreeView::OnAddition);
  r.Event("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex);
  r.Event("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex);
  r.Event("OnCompare", &TCustomTreeView::OnCompare);
  r.Event("OnCustomDraw", &TCustomTreeView::OnCustomDraw);
  r.Event("OnCustomDrawItem", &TCustomTreeView::OnCustomDrawItem);
  r.Event("OnAdvancedCustomDraw", &TCustomTreeView::OnAdvancedCustomDraw);
  r.Event("OnAdvancedCustomDrawItem", &TCustomTreeView::OnAdvancedCustomDrawItem);
}

KV_IMPLEMENT_CLASS(TTreeView) {}

// ---- TTreeNode ------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() = default;

TCustomTreeView* TTreeNode::TreeView() const { return FOwner ? FOwner->Owner() : nullptr; }

// Every node query funnels through here: a node with no item, or a collection with no window,
// yields 0. Callers read 0 as "no item", "false" or "none".
LRESULT TTreeNode::Send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  HWND w = FItemId && FOwner ? FOwner->Window() : nullptr;
  return w ? SendMessage(w, Msg, WParam, LParam) : 0;
}

// stateMask 0xFFFF asks for every state bit, so StateIndex and OverlayIndex can pick their bits
// out of one read.
bool TTreeNode::GetItem(TVITEM& Item, UINT Mask) const {
  Item.mask = Mask;
  Item.hItem = FItemId;
  Item.stateMask = 0xFFFF;
  return Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&Item)) != 0;
}

void TTreeNode::SetItem(TVITEM& Item) {
  Item.hItem = FItemId;
  Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&Item));
}

// Returns empty both for a node without an item and when the window refuses the read.
String TTreeNode::Text() const {
  if (!FItemId) return {};
  // The window's text, whatever its length.
  String s(256, '\0');
  // Grows the buffer until the text fits with room to spare. For example, a 300-character label is
  // first cut to 255 characters in 256 bytes; 255+4 is not below 256, so the buffer becomes 1024;
  // then 300+4 < 1024 and the text is returned whole.
  for (;;) {
    TVITEM it;
    it.pszText = s.data();
    it.cchTextMax = static_cast<int>(s.size());
    if (!GetItem(it, TVIF_TEXT)) return {};
    size_t n = std::char_traits<char>::length(s.c_str());
    if (n + 4 < s.size()) {
      s.resize(n);
      return s;
    }
    s.assign(s.size() * 4, '\0');
  }
}

void TTreeNode::SetText(const String& Value) {
  // A local copy gives the window a writable buffer without touching the caller's string.
  String v = Value;
  TVITEM it;
  it.mask = TVIF_TEXT;
  it.pszText = v.data();
  SetItem(it);
}

// Shared by the image index getters. A failed read gives -1, the same value new nodes start with.
int TTreeNode::IntField(UINT Mask, int TVITEM::*Field) const {
  TVITEM it;
  return GetItem(it, Mask) ? it.*Field : -1;
}

void TTreeNode::SetIntField(UINT Mask, int TVITEM::*Field, int Value) {
  TVITEM it;
  it.mask = Mask;
  it.*Field = Value;
  SetItem(it);
}

int TTreeNode::ImageIndex() const { return IntField(TVIF_IMAGE, &TVITEM::iImage); }
void TTreeNode::SetImageIndex(int Value) { SetIntField(TVIF_IMAGE, &TVITEM::iImage, Value); }
int TTreeNode::SelectedIndex() const { return IntField(TVIF_SELECTEDIMAGE, &TVITEM::iSelectedImage); }
void TTreeNode::SetSelectedIndex(int Value) { SetIntField(TVIF_SELECTEDIMAGE, &TVITEM::iSelectedImage, Value); }
int TTreeNode::ExpandedImageIndex() const { return IntField(TVIF_EXPANDEDIMAGE, &TVITEM::iExpandedImage); }
void TTreeNode::SetExpandedImageIndex(int Value) { SetIntField(TVIF_EXPANDEDIMAGE, &TVITEM::iExpandedImage, Value); }

// The state image index lives in bits 12–15 of the item state, so it ranges over 0..15; 0 is also
// returned when the read fails.
int TTreeNode::StateIndex() const {
  TVITEM it;
  return GetItem(it, TVIF_STATE) ? static_cast<int>((it.state & TVIS_STATEIMAGEMASK) >> 12) : 0;
}

void TTreeNode::SetStateIndex(int Value) {
  TVITEM it;
  it.mask = TVIF_STATE;
  it.stateMask = TVIS_STATEIMAGEMASK;
  // Out-of-range values are clamped rather than rejected, e.g. 20 becomes 15 and is stored as 15
  // << 12.
  it.state = static_cast<UINT>(std::clamp(Value, 0, 15)) << 12;
  SetItem(it);
}

int TTreeNode::OverlayIndex() const {
  TVITEM it;
  // The overlay is kept as index+1 in bits 8–11, so a stored 0 means none and comes back as -1.
  return GetItem(it, TVIF_STATE) ? static_cast<int>((it.state & TVIS_OVERLAYMASK) >> 8) - 1 : -1;
}

void TTreeNode::SetOverlayIndex(int Value) {
  TVITEM it;
  it.mask = TVIF_STATE;
  it.stateMask = TVIS_OVERLAYMASK;
  // Any value outside 0..kOverlayCount-1, including -1, writes 0 and so removes the overlay.
  it.state = Value >= 0 && Value < kOverlayCount ? INDEXTOOVERLAYMASK(static_cast<UINT>(Value) + 1) : 0u;
  SetItem(it);
}

bool TTreeNode::HasChildren() const {
  TVITEM it;
  return GetItem(it, TVIF_CHILDREN) && it.cChildren != 0;
}

void TTreeNode::SetHasChildren(bool Value) {
  TVITEM it;
  it.mask = TVIF_CHILDREN;
  it.cChildren = Value ? 1 : 0;
  SetItem(it);
}

// Top-level nodes report 0 here, and nodes without an item also give 0.
int TTreeNode::Level() const { return FItemId ? static_cast<int>(Send(TVM_GETITEMLEVEL, 0, reinterpret_cast<LPARAM>(FItemId))) : 0; }

bool TTreeNode::Expanded() const { return FItemId && (Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItemId), TVIS_EXPANDED) != 0); }

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// Only the node at the window's caret counts as selected.
bool TTreeNode::Selected() const { return FItemId && Related(TVGN_CARET) == this; }

// Clearing selection only acts if this node is the selected one, so deselecting an unselected node
// leaves another node's selection alone.
void TTreeNode::SetSelected(bool Value) {
  TCustomTreeView* tv = TreeView();
  if (!tv || !FItemId) return;
  if (Value) tv->SetSelected(this);
  else if (Selected()) tv->SetSelected(nullptr);
}

// A node scrolled out or under a collapsed parent has no display rectangle, which DisplayRect
// returns as an empty rect.
bool TTreeNode::IsVisible() const { return DisplayRect(false).Height() > 0; }

// Maps the window's neighbour of this item back to its node; no neighbour, or no item, gives
// nullptr.
TTreeNode* TTreeNode::Related(WPARAM Code) const {
  if (!FOwner) return nullptr;
  auto h = reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, Code, reinterpret_cast<LPARAM>(FItemId)));
  return FOwner->GetNode(h);
}

TTreeNode* TTreeNode::Parent() const { return Related(TVGN_PARENT); }
TTreeNode* TTreeNode::GetFirstChild() const { return Related(TVGN_CHILD); }
TTreeNode* TTreeNode::getNextSibling() const { return Related(TVGN_NEXT); }
TTreeNode* TTreeNode::getPrevSibling() const { return Related(TVGN_PREVIOUS); }
TTreeNode* TTreeNode::GetNextVisible() const { return Related(TVGN_NEXTVISIBLE); }
TTreeNode* TTreeNode::GetPrevVisible() const { return Related(TVGN_PREVIOUSVISIBLE); }

// Goes by child count and index, so a node with no children returns nullptr.
TTreeNode* TTreeNode::GetLastChild() const {
  int n = Count();
  return n > 0 ? Item(n - 1) : nullptr;
}

int TTreeNode::Count() const {
  return FItemId ? std::max(0, static_cast<int>(Send(TVM_GETCHILDCOUNT, 0, reinterpret_cast<LPARAM>(FItemId)))) : 0;
}

// The index is checked against Count() before the window is asked for the child at that position.
TTreeNode* TTreeNode::Item(int Index) const {
  kvwgt::CheckListIndex(Index, Count());
  return FOwner->GetNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETCHILDBYINDEX, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(FItemId))));
}

int TTreeNode::AbsoluteIndex() const {
  return FItemId ? static_cast<int>(Send(TVM_GETITEMINDEX, 0, reinterpret_cast<LPARAM>(FItemId))) : -1;
}

int TTreeNode::Index() const {
  return FItemId ? std::max(0, static_cast<int>(Send(TVM_GETSIBLINGINDEX, 0, reinterpret_cast<LPARAM>(FItemId)))) : 0;
}

// Steps through the whole tree in the window's absolute order, one position on; a node without an
// item (index -1) has no next.
TTreeNode* TTreeNode::GetNext() const {
  int i = AbsoluteIndex();
  return i < 0 || !FOwner ? nullptr : FOwner->GetNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETITEMBYINDEX, static_cast<WPARAM>(i + 1), 0)));
}

TTreeNode* TTreeNode::GetPrev() const {
  int i = AbsoluteIndex();
  // Position 0 is the first node in the tree, so it has no previous one.
  return i <= 0 || !FOwner ? nullptr : FOwner->GetNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETITEMBYINDEX, static_cast<WPARAM>(i - 1), 0)));
}

// Only asks the window to delete the item; the node object is freed later, through TVN_DELETEITEM
// and NodeGone.
void TTreeNode::Delete() {
  if (FOwner) FOwner->Delete(this);
}

void TTreeNode::DeleteChildren() {
  // From the last: each deletion leaves the earlier children where they are.
  while (TTreeNode* c = GetLastChild()) c->Delete();
}

// Expands this node before its children, so a recursive walk reaches children that exist once this
// node is open.
void TTreeNode::Expand(bool Recurse) {
  Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItemId));
  if (!Recurse) return;
  for (TTreeNode* c = GetFirstChild(); c; c = c->getNextSibling()) c->Expand(true);
}

// Collapses the deepest nodes first, and this node last.
void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode* c = GetFirstChild(); c; c = c->getNextSibling()) c->Collapse(true);
  Send(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
}

void TTreeNode::MakeVisible() { Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId)); }

// Nonzero when the window started an in-place edit; an item without id gives false.
bool TTreeNode::EditText() { return Send(TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(FItemId)) != 0; }

// Ends whatever edit the window has open, not only one on this node; Cancel drops the typed text.
void TTreeNode::EndEdit(bool Cancel) { Send(TVM_ENDEDITLABELNOW, Cancel ? 1 : 0, 0); }

// Also returns an empty rect when the item is not in view, which is what IsVisible relies on.
TRect TTreeNode::DisplayRect(bool TextOnly) const {
  TRect r;
  HWND w = FItemId && FOwner ? FOwner->Window() : nullptr;
  if (!w || !TreeView_GetItemRect(w, FItemId, &r, TextOnly)) return {};
  return r;
}

namespace {
// Two nodes in the order the tree's OnCompare gives (Data: the tree).
int CompareByEvent(LPARAM A, LPARAM B, LPARAM Data) {
  // The sort hands over each item's lParam, which is its node pointer. r starts at 0, so a handler
  // that leaves it alone makes the two nodes equal.
  auto* view = reinterpret_cast<TCustomTreeView*>(Data);
  int r = 0;
  view->OnCompare(view, reinterpret_cast<TTreeNode*>(A), reinterpret_cast<TTreeNode*>(B), 0, r);
  return r;
}
}  // namespace

bool TTreeNode::AlphaSort(bool Recurse) {
  // Through OnCompare, as the tree's own sort does.
  TCustomTreeView* tv = TreeView();
  // Without an OnCompare handler the window sorts this node's children by text.
  if (tv && tv->OnCompare) return CustomSort(CompareByEvent, reinterpret_cast<LPARAM>(tv), Recurse);
  return Send(TVM_SORTCHILDREN, Recurse ? 1 : 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

// Sorts this node's children with SortProc, which receives the two nodes' pointers and Data;
// Recurse sorts their descendants too.
bool TTreeNode::CustomSort(TTVCompare SortProc, LPARAM Data, bool Recurse) {
  TVSORTCB cb;
  cb.hParent = FItemId;
  cb.lpfnCompare = SortProc;
  cb.lParam = Data;
  return Send(TVM_SORTCHILDRENCB, Recurse ? 1 : 0, reinterpret_cast<LPARAM>(&cb)) != 0;
}

// Copies the item attributes through the setters, so the target must already have an item for them
// to take effect. FData is copied directly.
void TTreeNode::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TTreeNode*>(Source)) {
    SetText(s->Text());
    SetImageIndex(s->ImageIndex());
    SetSelectedIndex(s->SelectedIndex());
    SetExpandedImageIndex(s->ExpandedImageIndex());
    SetStateIndex(s->StateIndex());
    SetOverlayIndex(s->OverlayIndex());
    SetHasChildren(s->HasChildren());
    FData = s->FData;
    return;
  }
  inherited::Assign(Source);
}

// ---- TTreeNodes -------------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}

TTreeNodes::~TTreeNodes() = default;

TPersistent* TTreeNodes::GetOwner() const { return FOwner; }

// Count and every other query may therefore create the window as a side effect.
HWND TTreeNodes::Window() const {
  // The nodes live in the window: it is made when they are first needed (parked while no window
  // above the tree exists yet).
  if (!FOwner->HandleAllocated()) FOwner->NodeWindowNeeded();
  return FOwner->HandleAllocated() ? FOwner->Handle() : nullptr;
}

int TTreeNodes::Count() const {
  // Without a window the nodes exist only as saved entries, so their number is the saved count.
  if (!FOwner->HandleAllocated()) return static_cast<int>(FOwner->FSaved.size());
  return static_cast<int>(SendMessage(FOwner->Handle(), TVM_GETCOUNT, 0, 0));
}

// Null handles map to nullptr without a message to the window.
TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const { return ItemId ? FOwner->NodeOf(ItemId) : nullptr; }

TTreeNode* TTreeNodes::Item(int Index) const {
  kvwgt::CheckListIndex(Index, Count());
  return GetNode(reinterpret_cast<HTREEITEM>(SendMessage(Window(), TVM_GETITEMBYINDEX, static_cast<WPARAM>(Index), 0)));
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  if (Count() == 0) return nullptr;
  // The empty check comes first so that an empty collection does not ask the window for a root.
  return GetNode(reinterpret_cast<HTREEITEM>(SendMessage(Window(), TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

// Builds the node first, and the unique_ptr frees it if either check throws. The window keeps the
// raw pointer in lParam, and the pointer is released only once the item exists. With stText or
// stBoth sorting, After is ignored and the window places the item by text. Image indices start at
// -1, and OnAddition fires once the node has its item id.
TTreeNode* TTreeNodes::InsertNode(HTREEITEM Parent, HTREEITEM After, const String& S, void* Ptr) {
  HWND w = Window();
  if (!w) throw EInvalidOperation("The tree view has no window for its nodes");
  auto node = std::make_unique<TTreeNode>(this);
  node->FData = Ptr;
  String text = S;
  TVINSERTSTRUCT is;
  is.hParent = Parent ? Parent : TVI_ROOT;
  is.hInsertAfter = After;
  if (FOwner->FSortType == stText || FOwner->FSortType == stBoth) is.hInsertAfter = TVI_SORT;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  is.item.pszText = text.data();
  is.item.lParam = reinterpret_cast<LPARAM>(node.get());
  is.item.iImage = -1;
  is.item.iSelectedImage = -1;
  auto id = reinterpret_cast<HTREEITEM>(SendMessage(w, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  if (!id) throw EInvalidOperation("The node could not be inserted");
  node->FItemId = id;
  TTreeNode* n = node.release();
  if (FOwner->OnAddition) FOwner->OnAddition(FOwner, n);
  return n;
}

// Adds at the end of Sibling's level: under its parent, or at root level when Sibling is top level
// or null.
TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  HTREEITEM parent = Sibling ? (Sibling->Parent() ? Sibling->Parent()->FItemId : nullptr) : nullptr;
  return InsertNode(parent, TVI_LAST, S, Ptr);
}

// Like AddObject, but puts the node first among Sibling's siblings.
TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  HTREEITEM parent = Sibling ? (Sibling->Parent() ? Sibling->Parent()->FItemId : nullptr) : nullptr;
  return InsertNode(parent, TVI_FIRST, S, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent ? Parent->FItemId : nullptr, TVI_LAST, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) {
  return InsertNode(Parent ? Parent->FItemId : nullptr, TVI_FIRST, S, nullptr);
}

// Puts the new node before Sibling by inserting it after Sibling's previous sibling, or first when
// there is none. A null Sibling adds at the end of the root level.
TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return Add(nullptr, S);
  TTreeNode* prev = Sibling->getPrevSibling();
  TTreeNode* parent = Sibling->Parent();
  return InsertNode(parent ? parent->FItemId : nullptr, prev ? prev->FItemId : TVI_FIRST, S, nullptr);
}

// Ignores nodes of another collection and nodes without an item; the node object itself is freed
// through the deletion notification.
void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this || !Node->FItemId) return;
  SendMessage(Window(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->FItemId));
}

void TTreeNodes::Clear() {
  // Returns early when there is neither a window nor saved nodes, so clearing a fresh tree does
  // not create its window. Otherwise deleting TVI_ROOT removes every item.
  if (!FOwner->HandleAllocated() && FOwner->FSaved.empty()) return;
  SendMessage(Window(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TTreeNodes::BeginUpdate() { FOwner->BeginItemsUpdate(); }

void TTreeNodes::EndUpdate() { FOwner->EndItemsUpdate(); }

// Trims parents to the source node's level, so its last entry is the copy of the node's parent.
// For levels 0, 1, 1, 0 the stack goes [A], [A,B], [A,C], [D], which puts B and C under A.
void TTreeNodes::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TTreeNodes*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  TItemsUpdateScope update(this);
  Clear();
  // Depth first, each node under the copy of its parent.
  std::vector<TTreeNode*> parents;
  for (int i = 0; i < s->Count(); ++i) {
    TTreeNode* from = s->Item(i);
    int level = from->Level();
    parents.resize(static_cast<size_t>(level));
    TTreeNode* n = AddChild(parents.empty() ? nullptr : parents.back(), from->Text());
    n->Assign(from);
    parents.push_back(n);
  }
}

// Streams nodes depth first as one list per node. The third argument tells the filer whether there
// is anything to write, which is only when the tree has nodes.
void TTreeNodes::DefineProperties(TFiler& Filer) {
  Filer.DefineProperty(
      "Nodes",
      [this](TReader& r) {
        TItemsUpdateScope update(this);
        Clear();
        std::vector<TTreeNode*> parents;
        r.ReadListBegin();
        while (!r.EndOfList()) {
          // (level 'text' image selected expanded state [overlay])
          r.ReadListBegin();
          int level = static_cast<int>(r.ReadInteger());
          // A node may be at most one level deeper than the node before it, since its parent must
          // already be on the stack.
          if (level < 0 || level > static_cast<int>(parents.size())) r.Error("A node's level does not follow its parent's");
          String text = r.ReadString();
          int image = static_cast<int>(r.ReadInteger());
          int selected = static_cast<int>(r.ReadInteger());
          int expanded = static_cast<int>(r.ReadInteger());
          int state = static_cast<int>(r.ReadInteger());
          // The overlay entry is optional, because the writer leaves it out for nodes without an
          // overlay.
          int overlay = r.EndOfList() ? -1 : static_cast<int>(r.ReadInteger());
          r.ReadListEnd();
          parents.resize(static_cast<size_t>(level));
          TTreeNode* n = AddChild(parents.empty() ? nullptr : parents.back(), text);
          n->SetImageIndex(image);
          n->SetSelectedIndex(selected);
          n->SetExpandedImageIndex(expanded);
          n->SetStateIndex(state);
          if (overlay >= 0) n->SetOverlayIndex(overlay);
          parents.push_back(n);
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int i = 0; i < Count(); ++i) {
          TTreeNode* n = Item(i);
          w.WriteListBegin();
          w.WriteInteger(n->Level());
          w.WriteString(n->Text());
          w.WriteInteger(n->ImageIndex());
          w.WriteInteger(n->SelectedIndex());
          w.WriteInteger(n->ExpandedImageIndex());
          w.WriteInteger(n->StateIndex());
          // Writes the overlay only when one is set, which keeps the record at six values
          // otherwise.
          if (n->OverlayIndex() >= 0) w.WriteInteger(n->OverlayIndex());
          w.WriteListEnd();
        }
        w.WriteListEnd();
      },
      Count() > 0);
}

// ---- TCustomTreeView --------------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TCustomItemControl(AOwner), FNodes(std::make_unique<TTreeNodes>(this)) {
  // The constructor starts with a 121×97 box and the collection bound to this control.
  FControlStyle = {csCaptureMouse, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, 97);
  CountMessages();
}

// Setting FDestroying before the inherited teardown makes any DestroyWnd from here on free the
// nodes instead of saving them for a new window.
void TCustomTreeView::BeforeDestruction() {
  FDestroying = true;
  inherited::BeforeDestruction();
}

// After the window is gone, the nodes that only live as saved entries are deleted here, and then
// any retired nodes not yet freed.
TCustomTreeView::~TCustomTreeView() {
  FDestroying = true;
  if (HandleAllocated()) DestroyHandle();
  for (const TSavedNode& s : FSaved) delete s.Node;
  FSaved.clear();
  FRetired.FreeAll();
}

// Reads the node pointer back from the item's lParam. It gives nullptr when there is no window,
// the item is unknown, or the lParam was cleared during teardown.
TTreeNode* TCustomTreeView::NodeOf(HTREEITEM Item) const {
  if (!Item || !FHandle) return nullptr;
  TVITEM it;
  it.mask = TVIF_PARAM;
  it.hItem = Item;
  if (!SendMessage(FHandle, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

// Two styles are inverted from their properties: HideSelection false sets TVS_SHOWSELALWAYS, and
// ReadOnly false sets TVS_EDITLABELS.
DWORD TCustomTreeView::TreeStyle() const {
  DWORD s = 0;
  if (FShowButtons) s |= TVS_HASBUTTONS;
  if (FShowLines) s |= TVS_HASLINES;
  if (FShowRoot) s |= TVS_LINESATROOT;
  if (!FHideSelection) s |= TVS_SHOWSELALWAYS;
  if (FRowSelect) s |= TVS_FULLROWSELECT;
  if (!FReadOnly) s |= TVS_EDITLABELS;
  return s;
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  CreateNativeParams(Params, WC_TREEVIEW, FBorderStyle);
  Params.Style |= TreeStyle();
  // Without a window above it (no parent yet, or parents that have none and cannot make one, as a
  // frame not yet placed) the nodes still need their window: it waits in the parking window.
  if (!WindowAbove()) Params.WndParent = kvwgt::ParkingWindow();
}

// Walks up the parents. The first one with a handle answers yes. Otherwise the topmost parent
// answers yes only if it has a ParentWindow or is a form, which can make its own window. With no
// parent at all, the tree's own ParentWindow decides.
bool TCustomTreeView::WindowAbove() const {
  for (const TWinControl* p = Parent(); p; p = p->Parent()) {
    if (p->HandleAllocated()) return true;
    if (!p->Parent()) return p->ParentWindow() || dynamic_cast<const TCustomForm*>(p);
  }
  return ParentWindow() != nullptr;
}

// With a window above, the usual handle path is used; otherwise CreateHandle makes the window
// directly, and CreateParams parks it.
void TCustomTreeView::NodeWindowNeeded() {
  if (WindowAbove()) HandleNeeded();
  else CreateHandle();
}

void TCustomTreeView::JoinParentWindow() {
  // A window parked while no window above it existed goes into its parent's once there is one.
  if (!FHandle || !Parent() || !Parent()->HandleAllocated() || GetParent(FHandle) == Parent()->Handle()) return;
  kalvora::SetParent(FHandle, Parent()->Handle());
  // The position is restored at the top of the sibling order, since the window was placed while it
  // was parked.
  SetWindowPos(FHandle, HWND_TOP, Left(), Top(), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomTreeView::CreateHandle() {
  // A parked window is reused by moving it into the parent, so its items survive instead of being
  // rebuilt.
  if (FHandle) JoinParentWindow();
  else inherited::CreateHandle();
}

void TCustomTreeView::UpdateShowing() {
  JoinParentWindow();
  inherited::UpdateShowing();
}

// Replaces only the six bits TreeStyle controls in the live window and keeps every other style
// bit.
void TCustomTreeView::UpdateTreeStyle() {
  if (!FHandle) return;
  const DWORD mask = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT | TVS_EDITLABELS;
  LONG_PTR st = GetWindowLongPtr(FHandle, GWL_STYLE);
  SetWindowLongPtr(FHandle, GWL_STYLE, (st & ~static_cast<LONG_PTR>(mask)) | TreeStyle());
  Invalidate();
}

// Sends the back and text colours the item colour scheme resolves to, as RGB values.
void TCustomTreeView::UpdateColors() {
  if (!FHandle) return;
  TColor back, text;
  ItemColors(false, scTreeView, scTreeView, sfTreeItemTextNormal, sfTreeItemTextNormal, back, text);
  SendMessage(FHandle, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(static_cast<uint32_t>(ColorToRGB(back))));
  SendMessage(FHandle, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(static_cast<uint32_t>(ColorToRGB(text))));
}

// Applies font, indent, image lists and colours to the new window first. It then refills the
// window from FSaved, if the previous window left nodes behind.
void TCustomTreeView::CreateWnd() {
  inherited::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
  if (FImages) SendMessage(FHandle, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
  if (FStateImages) SendMessage(FHandle, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  UpdateColors();
  if (FSaved.empty()) return;
  // The nodes of the window that went, the same node objects, in their order.
  std::vector<TSavedNode> saved = std::move(FSaved);
  FSaved.clear();
  SendMessage(FHandle, WM_SETREDRAW, 0, 0);
  std::vector<HTREEITEM> parents;
  std::vector<HTREEITEM> expanded;
  for (TSavedNode& s : saved) {
    // Cuts the parent stack to the saved level, but never grows it. A level deeper than one below
    // the previous node therefore attaches to the deepest parent available.
    parents.resize(static_cast<size_t>(std::min<int>(s.Level, static_cast<int>(parents.size()))));
    TVINSERTSTRUCT is;
    is.hParent = parents.empty() ? TVI_ROOT : parents.back();
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_EXPANDEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
    is.item.pszText = s.Text.data();
    is.item.iImage = s.Image;
    is.item.iSelectedImage = s.SelImage;
    is.item.iExpandedImage = s.ExpImage;
    // Expanded and selected are cleared on insert. Expansion is set only after all children exist,
    // and selection is set through TVM_SELECTITEM once drawing resumes.
    is.item.state = s.State & ~static_cast<UINT>(TVIS_EXPANDED | TVIS_SELECTED);
    is.item.stateMask = 0xFFFF;
    is.item.cChildren = s.Children;
    is.item.lParam = reinterpret_cast<LPARAM>(s.Node);
    s.Node->FItemId = reinterpret_cast<HTREEITEM>(SendMessage(FHandle, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
    if (s.State & TVIS_EXPANDED) expanded.push_back(s.Node->FItemId);
    parents.push_back(s.Node->FItemId);
  }
  for (HTREEITEM h : expanded) {
    TVITEM it;
    it.mask = TVIF_STATE;
    it.hItem = h;
    it.stateMask = TVIS_EXPANDED;
    it.state = TVIS_EXPANDED;
    SendMessage(FHandle, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  SendMessage(FHandle, WM_SETREDRAW, 1, 0);
  // Saved selection and top item are restored last and then cleared, so Selected() and TopItem()
  // read the window again.
  if (FSavedSelected) SendMessage(FHandle, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(FSavedSelected->FItemId));
  if (FSavedTop) SendMessage(FHandle, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(FSavedTop->FItemId));
  FSavedSelected = FSavedTop = nullptr;
}

void TCustomTreeView::DestroyWnd() {
  FSaved.clear();
  // When the control itself goes, the nodes are collected and their lParams cleared first. The
  // TVN_DELETEITEM notifications sent while the window dies then carry no node and fire no
  // OnDeletion. The objects are deleted after the window is gone.
  if (FDestroying) {
    // The control goes: its nodes are freed with the window, without events.
    int n = static_cast<int>(SendMessage(FHandle, TVM_GETCOUNT, 0, 0));
    std::vector<TTreeNode*> nodes;
    nodes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      auto h = reinterpret_cast<HTREEITEM>(SendMessage(FHandle, TVM_GETITEMBYINDEX, static_cast<WPARAM>(i), 0));
      if (TTreeNode* node = NodeOf(h)) nodes.push_back(node);
    }
    for (TTreeNode* node : nodes) {
      TVITEM it;
      it.mask = TVIF_PARAM;
      it.hItem = node->FItemId;
      it.lParam = 0;
      SendMessage(FHandle, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
      node->FItemId = nullptr;
      node->FDeleting = true;
    }
    inherited::DestroyWnd();
    for (TTreeNode* node : nodes) delete node;
    FRetired.FreeAll();
    return;
  }
  {
    // The nodes wait for the next window, depth first with their levels.
    FSavedSelected = Selected();
    FSavedTop = TopItem();
    int n = static_cast<int>(SendMessage(FHandle, TVM_GETCOUNT, 0, 0));
    FSaved.reserve(static_cast<size_t>(n));
    char buffer[4096];
    for (int i = 0; i < n; ++i) {
      auto h = reinterpret_cast<HTREEITEM>(SendMessage(FHandle, TVM_GETITEMBYINDEX, static_cast<WPARAM>(i), 0));
      TVITEM it;
      it.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_EXPANDEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
      it.hItem = h;
      it.pszText = buffer;
      it.cchTextMax = sizeof(buffer);
      it.stateMask = 0xFFFF;
      SendMessage(FHandle, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
      auto* node = reinterpret_cast<TTreeNode*>(it.lParam);
      // The node's own Text() is used because it grows past the 4096-byte buffer; the buffer text
      // is used only for an item with no node.
      String text = node ? node->Text() : String(buffer);
      FSaved.push_back({static_cast<int>(SendMessage(FHandle, TVM_GETITEMLEVEL, 0, reinterpret_cast<LPARAM>(h))), text,
                        it.iImage, it.iSelectedImage, it.iExpandedImage, it.state, it.cChildren, node});
    }
    // The window's items go without telling: their nodes live on.
    for (TSavedNode& s : FSaved) {
      TVITEM it;
      it.mask = TVIF_PARAM;
      it.hItem = s.Node->FItemId;
      it.lParam = 0;
      SendMessage(FHandle, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
      s.Node->FItemId = nullptr;
    }
  }
  inherited::DestroyWnd();
}

// Called after OnDeletion. The FDeleting flag makes a second notification for the same node a
// no-op. The node is not freed at once, because code further up the stack may still hold it; it is
// retired, and InMessage() tells the list whether a message is in progress.
void TCustomTreeView::NodeGone(TTreeNode* Node) {
  if (!Node || Node->FDeleting) return;
  Node->FDeleting = true;
  Node->FItemId = nullptr;
  FRetired.Retire(Node, InMessage());
}

// Nodes deleted while a message is at work are freed when the outermost one is done.
void TCustomTreeView::MessagesDone(UINT) { FRetired.FreeAll(); }

// ---- settings -----------------------------------------------------------------------------------

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  // The window is told only when the list actually changed; a null list detaches the images.
  if (ChangeImages(FImages, Value)) SendToWindow(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(HandleOf(Value)));
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  if (ChangeImages(FStateImages, Value)) SendToWindow(TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(HandleOf(Value)));
}

// Drops an image list that is being removed, so the window stops using its handle.
void TCustomTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

int TCustomTreeView::Indent() const { return FIndent; }

// Negative indents are stored as 0, and the window gets the new value only if one exists.
void TCustomTreeView::SetIndent(int Value) {
  Value = std::max(Value, 0);
  if (FIndent == Value) return;
  FIndent = Value;
  if (FHandle) SendMessage(FHandle, TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

void TCustomTreeView::SetShowButtons(bool Value) {
  if (FShowButtons == Value) return;
  FShowButtons = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetShowLines(bool Value) {
  if (FShowLines == Value) return;
  FShowLines = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetShowRoot(bool Value) {
  if (FShowRoot == Value) return;
  FShowRoot = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateTreeStyle();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // Switching to any sort type other than stNone sorts the whole tree at once if the window
  // exists; switching to stNone leaves the current order.
  if (Value != stNone && FHandle) AlphaSort(true);
}

void TCustomTreeView::SetBorderStyle(TBorderStyle Value) {
  // Every style other than bsNone becomes bsSingle. The change recreates the window, and the nodes
  // survive it through DestroyWnd and CreateWnd.
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

TTreeNode* TCustomTreeView::Selected() const {
  // With no window, the selection saved by DestroyWnd stands in.
  if (!FHandle) return FSavedSelected;
  return NodeOf(reinterpret_cast<HTREEITEM>(SendMessage(FHandle, TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

// Nodes of another tree and nodes without an item are ignored. A null Value clears the selection;
// Handle() creates the window if it does not exist.
void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (Value && (Value->FOwner != FNodes.get() || !Value->FItemId)) return;
  SendMessage(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->FItemId : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
  if (!FHandle) return FSavedTop;
  return NodeOf(reinterpret_cast<HTREEITEM>(SendMessage(FHandle, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

// Scrolls so Value is the first visible node; null and foreign nodes are ignored.
void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (!Value || Value->FOwner != FNodes.get() || !Value->FItemId) return;
  SendMessage(Handle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->FItemId));
}

TTreeNode* TCustomTreeView::GetNodeAt(int X, int Y) const {
  if (!FHandle) return nullptr;
  TVHITTESTINFO info;
  info.pt = TPoint(X, Y);
  SendMessage(FHandle, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  // Hits on the item's button, indent, label or the space right of it all count; anything else
  // gives nullptr.
  return info.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT) ? NodeOf(info.hItem) : nullptr;
}

bool TCustomTreeView::IsEditing() const { return FHandle && SendMessage(FHandle, TVM_GETEDITCONTROL, 0, 0) != 0; }

// Brackets the walk in an update so the window is not redrawn for each of the top-level nodes
// expanded.
void TCustomTreeView::FullExpand() {
  FNodes->BeginUpdate();
  for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Expand(true);
  FNodes->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
  FNodes->BeginUpdate();
  for (TTreeNode* n = FNodes->GetFirstNode(); n; n = n->getNextSibling()) n->Collapse(true);
  FNodes->EndUpdate();
}

bool TCustomTreeView::AlphaSort(bool Recurse) {
  // Matches TTreeNode::AlphaSort, but applies to the top-level nodes and, with Recurse, the whole
  // tree.
  if (OnCompare) return CustomSort(CompareByEvent, reinterpret_cast<LPARAM>(this), Recurse);
  return SendMessage(Handle(), TVM_SORTCHILDREN, Recurse ? 1 : 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0;
}

bool TCustomTreeView::CustomSort(TTVCompare SortProc, LPARAM Data, bool Recurse) {
  TVSORTCB cb;
  cb.hParent = TVI_ROOT;
  cb.lpfnCompare = SortProc;
  cb.lParam = Data;
  return SendMessage(Handle(), TVM_SORTCHILDRENCB, Recurse ? 1 : 0, reinterpret_cast<LPARAM>(&cb)) != 0;
}

// ---- events -------------------------------------------------------------------------------------

bool TCustomTreeView::CanChange(TTreeNode* Node) { return Allowed(OnChanging, true, Node); }

void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange) OnChange(this, Node);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) { return Allowed(OnExpanding, true, Node); }

void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* Node) { return Allowed(OnCollapsing, true, Node); }

void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}

// Editing is allowed by default only when ReadOnly is off, and OnEditing may change that.
bool TCustomTreeView::CanEdit(TTreeNode* Node) { return Allowed(OnEditing, !FReadOnly, Node); }

// The guard detects whether a handler destroyed the tree.
void TCustomTreeView::Edit(TTreeNode* Node, const String& Text, bool Cancelled) {
  TAliveGuard alive = AliveGuard();
  if (Cancelled) {
    if (OnCancelEdit) OnCancelEdit(this, Node);
    return;
  }
  // A local copy lets OnEdited change the text before it is applied.
  String s = Text;
  if (OnEdited) OnEdited(this, Node, s);
  // The handler may have deleted the node (or the tree): only a node still there takes the text.
  if (alive && Node && !Node->Deleting()) Node->SetText(s);
}

void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion) OnDeletion(this, Node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, Node);
}

// Stages that are not item stages go to the shared control handler. It is told whether item
// notifications are needed, which is the case when any item draw or image-index handler is set.
LRESULT TCustomTreeView::CustomDraw(NMTVCUSTOMDRAW& Draw) {
  NMCUSTOMDRAW& cd = Draw.nmcd;
  TCustomDrawCanvas alive(this, FCanvas.get(), cd.hdc);
  if (!(cd.dwDrawStage & CDDS_ITEM))
    return ControlCustomDraw(this, cd, alive, OnCustomDraw, OnAdvancedCustomDraw,
                             OnCustomDrawItem || OnAdvancedCustomDrawItem || OnGetImageIndex || OnGetSelectedIndex);
  TTreeNode* node = NodeOf(reinterpret_cast<HTREEITEM>(cd.dwItemSpec));
  if (!node) return CDRF_DODEFAULT;
  TCustomDrawStage stage = CustomDrawStageOf(cd.dwDrawStage);
  TCustomDrawState state = CustomDrawStateOf(cd.uItemState);
  bool defaultDraw = true, paintImages = true;
  // After-paint item stages only run the advanced handler; its flags are not read back.
  if (stage != cdPrePaint) {
    if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, node, state, stage, paintImages, defaultDraw);
    return CDRF_DODEFAULT;
  }
  // Image-index events run before painting. A handler may delete the node or the tree, so each
  // later step checks again and skips the default drawing if either has gone.
  GetImageIndex(node);
  if (alive && !node->Deleting()) GetSelectedIndex(node);
  if (!alive || node->Deleting()) return CDRF_SKIPDEFAULT;
  alive.TakeColors(Draw.clrText, Draw.clrTextBk, Color());
  if (OnCustomDrawItem) OnCustomDrawItem(this, node, state, defaultDraw);
  if (alive && !node->Deleting() && OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, node, state, stage, paintImages, defaultDraw);
  if (!alive || node->Deleting()) return CDRF_SKIPDEFAULT;
  // Post-paint notification is asked for only when an advanced item handler exists to receive it.
  LRESULT result = OnAdvancedCustomDrawItem ? CDRF_NOTIFYPOSTPAINT : CDRF_DODEFAULT;
  // A handler that turned off default drawing has painted the item itself, so the window skips it.
  if (!defaultDraw) return result | CDRF_SKIPDEFAULT;
  // The handler's colours and font draw the node.
  alive.GiveColors(Draw.clrText, Draw.clrTextBk);
  alive.WindowFont();
  return result | CDRF_NEWFONT;
}

// Turns the window's notifications into the tree's events. A Result of 1 stops selection changes,
// expansion and label editing.
void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  if (!hdr) return;
  auto* tv = reinterpret_cast<NMTREEVIEW*>(hdr);
  auto nodeNew = [&] { return reinterpret_cast<TTreeNode*>(tv->itemNew.lParam); };
  switch (hdr->code) {
    case TVN_SELCHANGING: Message.Result = CanChange(nodeNew()) ? 0 : 1; return;
    case TVN_SELCHANGED: Change(nodeNew()); return;
    case TVN_ITEMEXPANDING: {
      TTreeNode* n = nodeNew();
      bool allow = tv->action == TVE_EXPAND ? CanExpand(n) : CanCollapse(n);
      Message.Result = allow ? 0 : 1;
      return;
    }
    case TVN_ITEMEXPANDED:
      if (tv->action == TVE_EXPAND) Expand(nodeNew());
      else Collapse(nodeNew());
      return;
    // Items with cleared lParam carry no node and are skipped, which is how teardown keeps
    // OnDeletion quiet. NodeGone is skipped if the handler destroyed the tree.
    case TVN_DELETEITEM: {
      auto* n = reinterpret_cast<TTreeNode*>(tv->itemOld.lParam);
      if (!n) return;
      TAliveGuard alive = AliveGuard();
      Delete(n);
      if (alive) NodeGone(n);
      return;
    }
    case TVN_BEGINLABELEDIT: {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
      Message.Result = CanEdit(reinterpret_cast<TTreeNode*>(di->item.lParam)) ? 0 : 1;
      return;
    }
    case TVN_ENDLABELEDIT: {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
      // A null pszText means the edit was cancelled; the empty string only keeps Edit's argument
      // valid.
      Edit(reinterpret_cast<TTreeNode*>(di->item.lParam), di->item.pszText ? di->item.pszText : "", !di->item.pszText);
      // A Result of 0 tells the window not to set the text itself.
      Message.Result = 0;  // the text, if any, is set already
      return;
    }
    case NM_CUSTOMDRAW: Message.Result = CustomDraw(*reinterpret_cast<NMTVCUSTOMDRAW*>(hdr)); return;
    case NM_RCLICK:
      if (FRightClickSelect) {
        TPoint p;
        GetCursorPos(&p);
        // The cursor is read in screen coordinates and converted, because the notification carries
        // no point.
        if (TTreeNode* n = GetNodeAt(ScreenToClient(p).X, ScreenToClient(p).Y)) SetSelected(n);
      }
      return;
    case NM_DBLCLK: DblClick(); return;
    case NM_CLICK: Click(); return;
    default: return;
  }
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  // CN_NOTIFY is taken here rather than passed up, so tree notifications reach CNNotify.
  if (Message.Msg == CN_NOTIFY) CNNotify(Message);
  else inherited::Dispatch(Message);
}

}  // namespace kalvora
