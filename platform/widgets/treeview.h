#pragma once
// The framework's tree view: TCustomTreeView over the native tree view window
// (platform/widgets/widgetmsgs.h, class "SysTreeView32"), TTreeView publishes it, TTreeNodes
// holds its nodes and TTreeNode is one node.
//
// The nodes live in the window (each window item carries its TTreeNode); a tree without a parent
// keeps its window in a hidden parking window, and a window made again gets the same nodes back
// (TTreeNode pointers stay valid). The window's notifications become events: OnChanging (may
// refuse) and OnChange, OnExpanding / OnCollapsing (may refuse; OnExpanding may fill a node that
// says HasChildren but has none yet) and OnExpanded / OnCollapsed, OnEditing (may refuse) and
// OnEdited (may change the text) or OnCancelEdit, OnDeletion, and the custom-draw events, whose
// DefaultDraw set to false leaves a node's pixels to the handler (the window draws nothing of
// it). A node deleted while the control handles a message (in one of its own events, say) is
// taken out of the tree at once and freed when that message is done: code after the event may
// still ask it Deleting().
//
// Bad indexes (Items->Item(Count), Node->Item(-1)) raise EListError.
#include <memory>
#include <vector>

#include "platform/graphics/imagelist.h"
#include "platform/widgets/customdraw.h"
#include "platform/widgets/itemcontrol.h"
#include "platform/widgets/retired.h"

namespace kalvora {

class TCustomTreeView;
class TTreeNodes;
class TTreeNode;

using TTVCompare = int (*)(LPARAM Node1, LPARAM Node2, LPARAM Data);

class TTreeNode : public TPersistent {
  KV_CLASS(TTreeNode, TPersistent)
public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;
  void Assign(const TPersistent* Source) override;

  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  HTREEITEM ItemId() const { return FItemId; }
  // True once the node has left its tree (it is freed when the message at work is done).
  bool Deleting() const { return FDeleting; }

  String Text() const;
  void SetText(const String& Value);
  int ImageIndex() const;
  void SetImageIndex(int Value);
  int SelectedIndex() const;
  void SetSelectedIndex(int Value);
  int ExpandedImageIndex() const;
  void SetExpandedImageIndex(int Value);
  // The state image (1 and up; 0: none).
  int StateIndex() const;
  void SetStateIndex(int Value);
  // The overlay drawn over the node's image: a number of the image list's overlays (0 .. 14,
  // TCustomImageList::Overlay); -1 for none.
  int OverlayIndex() const;
  void SetOverlayIndex(int Value);
  // Shows a button even without children (they may be added in OnExpanding).
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  // 0 for a top-level node.
  int Level() const;
  bool Expanded() const;
  void SetExpanded(bool Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const { return Selected(); }
  bool IsVisible() const;

  int Count() const;
  TTreeNode* Item(int Index) const;
  // The place in the order of all nodes (depth first), and among the siblings.
  int AbsoluteIndex() const;
  int Index() const;
  TTreeNode* Parent() const;
  TTreeNode* GetFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  TTreeNode* GetNextVisible() const;
  TTreeNode* GetPrevVisible() const;
  // Depth first: the first child, else the next sibling, else an ancestor's next sibling.
  TTreeNode* GetNext() const;
  TTreeNode* GetPrev() const;
  bool IsFirstNode() const { return !Parent() && !getPrevSibling(); }

  void Delete();
  void DeleteChildren();
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  void MakeVisible();
  bool EditText();
  void EndEdit(bool Cancel);
  // The node's whole row, or (TextOnly) its label, in client coordinates; empty when it does not show.
  TRect DisplayRect(bool TextOnly) const;
  bool AlphaSort(bool Recurse = false);
  bool CustomSort(TTVCompare SortProc, LPARAM Data, bool Recurse = false);

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  LRESULT Send(UINT Msg, WPARAM WParam, LPARAM LParam) const;
  bool GetItem(TVITEM& Item, UINT Mask) const;
  void SetItem(TVITEM& Item);
  // An int member of the window's item (an image index); -1 without a window.
  int IntField(UINT Mask, int TVITEM::*Field) const;
  void SetIntField(UINT Mask, int TVITEM::*Field, int Value);
  TTreeNode* Related(WPARAM Code) const;

  TTreeNodes* FOwner;
  HTREEITEM FItemId = nullptr;
  void* FData = nullptr;
  bool FDeleting = false;
};

class TTreeNodes : public TPersistent {
  KV_CLASS(TTreeNodes, TPersistent)
public:
  explicit TTreeNodes(TCustomTreeView* AOwner);
  ~TTreeNodes() override;
  void Assign(const TPersistent* Source) override;
  // Form descriptions store the nodes with their levels, texts and images.
  void DefineProperties(TFiler& Filer) override;
  TPersistent* GetOwner() const override;

  TCustomTreeView* Owner() const { return FOwner; }
  int Count() const;
  // The node at a place in the order of all nodes (depth first).
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const;
  // The node of a window item (null for none).
  TTreeNode* GetNode(HTREEITEM ItemId) const;

  // After the last sibling of Sibling (at the top level for null), before Sibling (Insert), first.
  TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // Nested; the window does not redraw meanwhile.
  void BeginUpdate();
  void EndUpdate();

private:
  friend class TCustomTreeView;
  friend class TTreeNode;
  TTreeNode* InsertNode(HTREEITEM Parent, HTREEITEM After, const String& S, void* Ptr);
  HWND Window() const;

  TCustomTreeView* FOwner;
};

using TTVChangingEvent = TEvent<TObject*, TTreeNode*, bool&>;
using TTVChangedEvent = TEvent<TObject*, TTreeNode*>;
using TTVExpandingEvent = TEvent<TObject*, TTreeNode*, bool&>;
using TTVCollapsingEvent = TEvent<TObject*, TTreeNode*, bool&>;
using TTVExpandedEvent = TEvent<TObject*, TTreeNode*>;
using TTVEditingEvent = TEvent<TObject*, TTreeNode*, bool&>;
using TTVEditedEvent = TEvent<TObject*, TTreeNode*, String&>;
using TTVCompareEvent = TEvent<TObject*, TTreeNode*, TTreeNode*, int, int&>;
using TTVCustomDrawEvent = TEvent<TCustomTreeView*, const TRect&, bool&>;
using TTVCustomDrawItemEvent = TEvent<TCustomTreeView*, TTreeNode*, TCustomDrawState, bool&>;
using TTVAdvancedCustomDrawEvent = TEvent<TCustomTreeView*, const TRect&, TCustomDrawStage, bool&>;
using TTVAdvancedCustomDrawItemEvent = TEvent<TCustomTreeView*, TTreeNode*, TCustomDrawState, TCustomDrawStage, bool&, bool&>;

class TCustomTreeView : public TCustomItemControl {
  KV_CLASS(TCustomTreeView, TCustomItemControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;
  void BeforeDestruction() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  void SetItems(TTreeNodes* Value) { FNodes->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  int Indent() const;
  void SetIndent(int Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  // No label editing.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // A right click selects the node under the pointer.
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Value);
  // The first node that shows.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  TTreeNode* GetNodeAt(int X, int Y) const;
  bool IsEditing() const;
  void FullExpand();
  void FullCollapse();
  // Sorts the top-level nodes (and below them with Recurse): by OnCompare when it is assigned,
  // else by text.
  bool AlphaSort(bool Recurse = true);
  bool CustomSort(TTVCompare SortProc, LPARAM Data, bool Recurse = true);

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVChangedEvent OnCancelEdit;
  TTVExpandedEvent OnDeletion;
  TTVExpandedEvent OnAddition;
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;
  TTVCompareEvent OnCompare;
  TTVCustomDrawEvent OnCustomDraw;
  TTVCustomDrawItemEvent OnCustomDrawItem;
  TTVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
  TTVAdvancedCustomDrawItemEvent OnAdvancedCustomDrawItem;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void CreateHandle() override;
  void UpdateShowing() override;
  void MessagesDone(UINT Msg) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void CNNotify(TMessage& Message);
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  virtual void Edit(TTreeNode* Node, const String& Text, bool Cancelled);
  virtual void Delete(TTreeNode* Node);
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);
  // The custom-draw answers; the defaults run the events.
  virtual LRESULT CustomDraw(NMTVCUSTOMDRAW& Draw);
  // Window styles from the settings.
  DWORD TreeStyle() const;
  void UpdateTreeStyle();
  void UpdateColors() override;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  // A node the window no longer has: freed at once, or when the message at work is done.
  void NodeGone(TTreeNode* Node);
  // Whether a window above the tree exists or can be made (a parent has one, or the topmost is
  // a form or has a window of its own to go in).
  bool WindowAbove() const;
  // The window for the nodes: the ordinary way, or parked when there is no window above.
  void NodeWindowNeeded();
  // A parked window goes into its parent's window once that exists.
  void JoinParentWindow();
  // A node of the window's, from a window item handle (checked) or an item's lParam.
  TTreeNode* NodeOf(HTREEITEM Item) const;
  // Nodes kept while the window is made again.
  struct TSavedNode {
    int Level;
    String Text;
    int Image, SelImage, ExpImage;
    UINT State;
    int Children;
    TTreeNode* Node;
  };

  std::unique_ptr<TTreeNodes> FNodes;
  std::vector<TSavedNode> FSaved;
  TTreeNode* FSavedSelected = nullptr;
  TTreeNode* FSavedTop = nullptr;
  kvwgt::TRetired<TTreeNode> FRetired;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  int FIndent = 19;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FHideSelection = true, FRowSelect = false;
  bool FReadOnly = false, FRightClickSelect = false;
  TSortType FSortType = stNone;
  TBorderStyle FBorderStyle = bsSingle;
  bool FDestroying = false;
};

class TTreeView : public TCustomTreeView {
  KV_CLASS(TTreeView, TCustomTreeView)
public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

}  // namespace kalvora
