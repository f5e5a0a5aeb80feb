// What the framework's own controls tell assistive technology (see
// platform/controls/accessible.h): edits and memos with their text, list boxes with their
// rows, tab and page controls with their tabs. Kept together, apart from the controls' paint
// and message code.
#include <algorithm>

#include "platform/widgets/checklistbox.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"

namespace kalvora {

// ---- edits ----------------------------------------------------------------------------------

void TCustomEdit::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  // Any non-zero password character gives the PasswordText role.
  Info.Role = FPasswordChar ? TAccRole::PasswordText : TAccRole::Text;
  // The caption of an edit is its text: the name comes from a label, else none.
  Info.Name.clear();
  // asSingleLine is added here; TCustomMemo::GetAccessible calls this and then swaps that bit for
  // asMultiLine.
  Info.States |= asFocusable | asSingleLine;
  Info.States |= FReadOnly ? asReadOnly : asEditable;
}

bool TCustomEdit::GetAccessibleText(TAccessibleText& Text) const {
  Text.Text = FPasswordChar ? String() : Caption();
  Text.Protected = FPasswordChar != 0;
  // A protected field reports one '*' per UTF-8 character of its text, never the text itself: a
  // 5-character password reads as "*****".
  if (Text.Protected) Text.Text = String(utf8::Length(Caption()), '*');
  Text.SelStart = SelStart();
  // Selection is a half-open range: SelStart 2 with SelLength 3 gives SelEnd 5. The caret is
  // always reported at that end, whichever way the selection was made.
  Text.SelEnd = Text.SelStart + SelLength();
  Text.Caret = Text.SelEnd;
  Text.Editable = !FReadOnly;
  return true;
}

bool TCustomEdit::SetAccessibleText(const String& Value) {
  // Returns false while the edit is read-only or disabled, so the caller knows the text is
  // unchanged.
  if (FReadOnly || !Enabled()) return false;
  SetText(Value);
  return true;
}

bool TCustomEdit::SetAccessibleTextSelection(int Start, int End) {
  // The length is counted in UTF-8 characters, the same unit as the offsets GetAccessibleText
  // reports.
  int len = static_cast<int>(utf8::Length(Caption()));
  // Both ends are clamped into 0 .. len and then ordered: Start 8 and End 3 on a 6-character text
  // select from 3 with length 3.
  Start = std::clamp(Start, 0, len);
  End = std::clamp(End, 0, len);
  SetSelStart(std::min(Start, End));
  SetSelLength(std::abs(End - Start));
  return true;
}

void TCustomMemo::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  // Every other state the edit set is kept; only the line bit changes.
  Info.States = (Info.States & ~asSingleLine) | asMultiLine;
}

// ---- list boxes -------------------------------------------------------------------------------

void TCustomListBox::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::List;
  Info.Name.clear();
  Info.States |= asFocusable;
  if (FMultiSelect) Info.States |= asMultiSelectable;
}

int TCustomListBox::AccessibleItemCount() const { return Count(); }

bool TCustomListBox::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  // An index out of range returns false and leaves Info unchanged.
  if (Index < 0 || Index >= Count()) return false;
  Info.Role = TAccRole::ListItem;
  Info.Name = Items()->Strings(Index);
  Info.States = asSelectable | asFocusable | asVisible;
  if (Enabled()) Info.States |= asEnabled;
  // A multi-select list reports each row's own selected flag; a single-select list marks only the
  // row at ItemIndex.
  if (FMultiSelect ? Selected(Index) : ItemIndex() == Index) Info.States |= asSelected;
  // The current row counts as focused only while the list itself has focus.
  if (ItemIndex() == Index && Focused()) Info.States |= asFocused;
  // Check list boxes share this code; the cast finds them, and only their rows get a check state
  // and the toggle action.
  if (auto* check = dynamic_cast<const TCheckListBox*>(this)) {
    Info.States |= asCheckable;
    if (check->Checked(Index)) Info.States |= asChecked;
    Info.Actions |= aaToggle;
  }
  Info.Actions |= aaActivate;
  Info.Bounds = ItemRect(Index);
  return true;
}

int TCustomListBox::AccessibleCurrentItem() const { return ItemIndex(); }

bool TCustomListBox::SetAccessibleItemSelected(int Item, bool Selected) {
  if (Item < 0 || Item >= Count() || !Enabled()) return false;
  // In a single-select list, deselecting clears ItemIndex only when it is that row. Deselecting
  // any other row changes nothing but still returns true.
  if (FMultiSelect) SetSelected(Item, Selected);
  else if (Selected) SetItemIndex(Item);
  else if (ItemIndex() == Item) SetItemIndex(-1);
  return true;
}

bool TCustomListBox::DoAccessibleAction(int Item, TAccAction Action) {
  // A negative item stands for the control itself, which the base class handles.
  if (Item < 0) return inherited::DoAccessibleAction(Item, Action);
  if (Item >= Count() || !Enabled()) return false;
  if (Action == aaToggle) {
    // Toggling exists only for check list boxes; in a plain list box it returns false.
    auto* check = dynamic_cast<TCheckListBox*>(this);
    if (!check) return false;
    check->SetChecked(Item, !check->Checked(Item));
    return true;
  }
  if (Action != aaActivate) return false;
  // Activating selects the row and then calls Click, the same order a mouse pick takes.
  SetAccessibleItemSelected(Item, true);
  Click();
  return true;
}

// ---- tab and page controls --------------------------------------------------------------------

void TCustomTabControl::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::PageTabList;
  Info.Name.clear();
}

int TCustomTabControl::AccessibleItemCount() const { return FTabs->Count(); }

bool TCustomTabControl::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  if (Index < 0 || Index >= FTabs->Count()) return false;
  Info.Role = TAccRole::PageTab;
  // Accelerator characters are removed from the tab text so the name matches what is read on
  // screen.
  Info.Name = StripAccelChars(FTabs->Strings(Index));
  Info.States = asSelectable | asVisible;
  if (Enabled()) Info.States |= asEnabled;
  if (TabIndex() == Index) Info.States |= asSelected;
  Info.Actions = aaActivate;
  // TabRect is called through a non-const pointer, hence the cast.
  Info.Bounds = const_cast<TCustomTabControl*>(this)->TabRect(Index);
  return true;
}

int TCustomTabControl::AccessibleCurrentItem() const { return TabIndex(); }

bool TCustomTabControl::SetAccessibleItemSelected(int Item, bool Selected) {
  // Only selecting is supported. A request to deselect, an index out of range or a disabled
  // control returns false.
  if (!Selected || Item < 0 || Item >= FTabs->Count() || !Enabled()) return false;
  // A page control activates the page whose TabIndex equals Item instead of setting TabIndex
  // itself. If no page matches, nothing changes but true is still returned.
  if (auto* pages = dynamic_cast<TPageControl*>(this)) {
    for (int i = 0; i < pages->PageCount(); ++i)
      if (pages->Pages(i)->TabIndex() == Item) pages->SetActivePage(pages->Pages(i));
  } else {
    SetTabIndex(Item);
  }
  return true;
}

bool TCustomTabControl::DoAccessibleAction(int Item, TAccAction Action) {
  // The control itself, and every action other than activate, go to the base class.
  if (Item < 0 || Action != aaActivate) return inherited::DoAccessibleAction(Item, Action);
  return SetAccessibleItemSelected(Item, true);
}

// ---- combo boxes --------------------------------------------------------------------------------

void TCustomComboBox::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::ComboBox;
  // The caption is the text shown: the name comes from a label, else none.
  Info.Name.clear();
  // Always expandable with a popup; asExpanded is set only while the list is dropped down.
  Info.States |= asFocusable | asExpandable | asHasPopup;
  if (DroppedDown()) Info.States |= asExpanded;
  // Every style except csDropDownList has editable text.
  if (FStyle != csDropDownList) Info.States |= asEditable;
  // Assigned rather than combined, so any actions the base class set are replaced by expand alone.
  Info.Actions = aaExpand;
}

int TCustomComboBox::AccessibleItemCount() const { return Count(); }

bool TCustomComboBox::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  if (Index < 0 || Index >= Count()) return false;
  Info.Role = TAccRole::ListItem;
  Info.Name = Items()->Strings(Index);
  Info.States = asSelectable | asVisible;
  if (Enabled()) Info.States |= asEnabled;
  if (ItemIndex() == Index) Info.States |= asSelected;
  Info.Actions = aaActivate;
  return true;
}

int TCustomComboBox::AccessibleCurrentItem() const { return ItemIndex(); }

bool TCustomComboBox::SetAccessibleItemSelected(int Item, bool Selected) {
  if (Item < 0 || Item >= Count() || !Enabled()) return false;
  if (Selected) SetItemIndex(Item);
  else if (ItemIndex() == Item) SetItemIndex(-1);
  return true;
}

bool TCustomComboBox::DoAccessibleAction(int Item, TAccAction Action) {
  // A disabled combo box refuses everything, including expanding itself.
  if (!Enabled()) return false;
  if (Item < 0) {
    if (Action != aaExpand) return false;
    // Expand toggles: an open list is closed.
    SetDroppedDown(!DroppedDown());
    return true;
  }
  if (Action != aaActivate || !SetAccessibleItemSelected(Item, true)) return false;
  // As a pick from the list would: the change is announced.
  Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
  return true;
}

// ---- tree views: the nodes that show (their parents expanded), in order, with their depth -----

namespace {
// Walks the visible order from the first root: Index 0 is that root, and each step follows
// GetNextVisible. When the walk runs out first, the result is null; with 2 visible nodes, Index 2
// gives null.
TTreeNode* VisibleNode(const TTreeNodes* Nodes, int Index) {
  TTreeNode* n = Nodes->GetFirstNode();
  for (; n && Index > 0; --Index) n = n->GetNextVisible();
  return Index == 0 ? n : nullptr;
}
}  // namespace

void TCustomTreeView::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::Tree;
  Info.Name.clear();
  Info.States |= asFocusable;
}

int TCustomTreeView::AccessibleItemCount() const {
  int n = 0;
  // Counts by walking every visible node, so each call costs time in proportion to the number of
  // visible nodes.
  for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNextVisible()) ++n;
  return n;
}

bool TCustomTreeView::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  TTreeNode* node = Index >= 0 ? VisibleNode(Items(), Index) : nullptr;
  if (!node) return false;
  Info.Role = TAccRole::TreeItem;
  Info.Name = node->Text();
  // Levels are reported from 1: a root node, at Level 0, reports 1.
  Info.Level = node->Level() + 1;
  Info.States = asSelectable | asVisible;
  if (Enabled()) Info.States |= asEnabled;
  if (node->Selected()) Info.States |= asSelected;
  Info.Actions = aaActivate;
  // Only nodes with children are expandable and offer the expand action.
  if (node->HasChildren()) {
    Info.States |= asExpandable;
    if (node->Expanded()) Info.States |= asExpanded;
    Info.Actions |= aaExpand;
  }
  Info.Bounds = node->DisplayRect(false);
  return true;
}

// The selected node's place is found by walking the visible order. A selected node under a
// collapsed parent is never reached and gives -1.
int TCustomTreeView::AccessibleCurrentItem() const {
  TTreeNode* sel = Selected();
  if (!sel) return -1;
  int i = 0;
  for (TTreeNode* n = Items()->GetFirstNode(); n; n = n->GetNextVisible(), ++i)
    if (n == sel) return i;
  return -1;
}

bool TCustomTreeView::SetAccessibleItemSelected(int Item, bool Selected) {
  TTreeNode* node = Item >= 0 ? VisibleNode(Items(), Item) : nullptr;
  if (!node || !Enabled()) return false;
  if (Selected) SetSelected(node);
  else if (node->Selected()) SetSelected(nullptr);
  return true;
}

bool TCustomTreeView::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item < 0) return inherited::DoAccessibleAction(Item, Action);
  TTreeNode* node = VisibleNode(Items(), Item);
  if (!node || !Enabled()) return false;
  // Expand on a node without children falls through to the activate test and so returns false.
  if (Action == aaExpand && node->HasChildren()) {
    node->SetExpanded(!node->Expanded());
    return true;
  }
  return Action == aaActivate && SetAccessibleItemSelected(Item, true);
}

// ---- list views -----------------------------------------------------------------------------------

void TCustomListView::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::List;
  Info.Name.clear();
  Info.States |= asFocusable;
  if (FMultiSelect) Info.States |= asMultiSelectable;
}

int TCustomListView::AccessibleItemCount() const { return Items()->Count(); }

bool TCustomListView::GetAccessibleItem(int Index, TAccessibleInfo& Info) const {
  if (Index < 0 || Index >= Items()->Count()) return false;
  TListItem* item = Items()->Item(Index);
  Info.Role = TAccRole::ListItem;
  Info.Name = item->Caption();
  Info.States = asSelectable | asVisible;
  if (Enabled()) Info.States |= asEnabled;
  if (item->Selected()) Info.States |= asSelected;
  Info.Actions = aaActivate;
  if (FCheckboxes) {
    Info.States |= asCheckable;
    if (item->Checked()) Info.States |= asChecked;
    Info.Actions |= aaToggle;
  }
  Info.Bounds = item->DisplayRect(drBounds);
  return true;
}

int TCustomListView::AccessibleCurrentItem() const {
  TListItem* sel = Selected();
  return sel ? sel->Index() : -1;
}

bool TCustomListView::SetAccessibleItemSelected(int Item, bool Selected) {
  if (Item < 0 || Item >= Items()->Count() || !Enabled()) return false;
  TListItem* item = Items()->Item(Item);
  // A single-select list view first deselects every other selected item, so at most this one stays
  // selected.
  if (Selected && !FMultiSelect)
    for (int i = 0; i < Items()->Count(); ++i)
      if (i != Item && Items()->Item(i)->Selected()) Items()->Item(i)->SetSelected(false);
  item->SetSelected(Selected);
  return true;
}

bool TCustomListView::DoAccessibleAction(int Item, TAccAction Action) {
  if (Item < 0) return inherited::DoAccessibleAction(Item, Action);
  if (Item >= Items()->Count() || !Enabled()) return false;
  // Toggle works only while check boxes are on; otherwise it falls through to the activate test
  // and returns false.
  if (Action == aaToggle && FCheckboxes) {
    TListItem* item = Items()->Item(Item);
    item->SetChecked(!item->Checked());
    return true;
  }
  return Action == aaActivate && SetAccessibleItemSelected(Item, true);
}

// ---- scroll bars ----------------------------------------------------------------------------------

void TScrollBar::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::ScrollBar;
  Info.Name.clear();
  Info.States |= FKind == sbHorizontal ? asHorizontal : asVertical;
}

bool TScrollBar::GetAccessibleValue(TAccessibleValue& Value) const {
  Value.Value = FPosition;
  Value.Minimum = FMin;
  Value.Maximum = FMax;
  // The step is always 1, and the text is the position in decimal.
  Value.Step = 1;
  Value.Text = IntToStr(FPosition);
  return true;
}

bool TScrollBar::SetAccessibleValue(double Value) {
  if (!Enabled()) return false;
  // The cast truncates towards zero: 4.9 becomes 4 and -0.5 becomes 0.
  SetPosition(static_cast<int>(Value));
  return true;
}

}  // namespace kalvora
