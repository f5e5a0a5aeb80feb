// Items as objects of their own: list rows, tree nodes, list-view items, tabs, the advanced
// item controls' entries and grid cells; their roles, names and states, the selection
// interface of their containers and the events of a changed selection.
#include "access/access_support.h"

namespace kalvora::kvtest {
namespace {

struct TItemCase {
  const char* Page;
  const char* Control;
  AtkRole Role;
  AtkRole ItemRole;
};

TEST_F(AccessTest, ItemsAreObjectsAndTheirContainersSelect) {
  const TItemCase cases[] = {
    {"ListBox, ComboBox", "kvListBox1", ATK_ROLE_LIST, ATK_ROLE_LIST_ITEM},
    {"ListBox, ComboBox", "kvCheckListBox1", ATK_ROLE_LIST, ATK_ROLE_LIST_ITEM},
    {"ListBox, ComboBox", "kvComboBox1", ATK_ROLE_COMBO_BOX, ATK_ROLE_LIST_ITEM},
    {"TreeView, ListView", "kvTreeView1", ATK_ROLE_TREE, ATK_ROLE_TREE_ITEM},
    {"TreeView, ListView", "kvListView1", ATK_ROLE_LIST, ATK_ROLE_LIST_ITEM},
    {"Panel, PageControl", "kvPageControl1", ATK_ROLE_PAGE_TAB_LIST, ATK_ROLE_PAGE_TAB},
    {"ListBox, HorzListBox, ComboBox", "kvAdvancedListBox1", ATK_ROLE_LIST, ATK_ROLE_LIST_ITEM},
    {"ListBox, HorzListBox, ComboBox", "kvHorzListBox1", ATK_ROLE_LIST, ATK_ROLE_LIST_ITEM},
    {"GridView, GridViewCombo, Gallery", "kvGridView1", ATK_ROLE_TABLE, ATK_ROLE_TABLE_CELL},
  };
  for (const TItemCase& c : cases) {
    SCOPED_TRACE(c.Control);
    ShowPage(c.Page);
    auto* control = dynamic_cast<TControl*>(MainForm->CurrentFrame->FindComponent(c.Control));
    ASSERT_NE(control, nullptr);
    AtkObject* o = AccessibleObject(control);
    EXPECT_EQ(atk_object_get_role(o), c.Role);
    EXPECT_TRUE(Has(o, ATK_STATE_MANAGES_DESCENDANTS));
    ASSERT_TRUE(ATK_IS_SELECTION(o));
    // The items follow the container's child controls (an edit, scroll bars).
    std::vector<AtkObject*> kids = Children(o);
    std::vector<int> items;
    for (size_t i = 0; i < kids.size(); ++i)
      if (atk_object_get_role(kids[i]) == c.ItemRole && Has(kids[i], ATK_STATE_SELECTABLE)) items.push_back(static_cast<int>(i));
    ASSERT_GE(items.size(), 2u);
    for (int i : items) EXPECT_FALSE(NameOf(kids[static_cast<size_t>(i)]).empty()) << i;
    // Selecting through the container selects the item, tells it, and the container names it.
    int pick = items[1];
    AtkObject* item = kids[static_cast<size_t>(pick)];
    Signals.clear();
    ASSERT_TRUE(atk_selection_add_selection(ATK_SELECTION(o), pick));
    Settle();
    EXPECT_TRUE(atk_selection_is_child_selected(ATK_SELECTION(o), pick));
    EXPECT_TRUE(Has(item, ATK_STATE_SELECTED));
    ASSERT_GE(atk_selection_get_selection_count(ATK_SELECTION(o)), 1);
    AtkObject* sel = atk_selection_ref_selection(ATK_SELECTION(o), 0);
    EXPECT_EQ(sel, item);
    if (sel) g_object_unref(sel);
    EXPECT_TRUE(Saw(item, "state-change::selected", true));
    // Bounds of an item lie on the screen near its control.
    int x, y, w, h;
    atk_component_get_extents(ATK_COMPONENT(item), &x, &y, &w, &h, ATK_XY_SCREEN);
    TPoint origin = control->ClientToScreen(TPoint(0, 0));
    EXPECT_GE(x + w, origin.X);
    EXPECT_GE(y + h, origin.Y);
  }
}

TEST_F(AccessTest, TreeNodesExpandThroughTheirActionAndShowTheirDepth) {
  ShowPage("TreeView, ListView");
  auto* tree = dynamic_cast<TControl*>(MainForm->CurrentFrame->FindComponent("kvTreeView1"));
  ASSERT_NE(tree, nullptr);
  AtkObject* o = AccessibleObject(tree);
  AtkObject* parent = nullptr;
  for (AtkObject* k : Children(o))
    if (Has(k, ATK_STATE_EXPANDABLE)) {
      parent = k;
      break;
    }
  ASSERT_NE(parent, nullptr);
  g_object_ref(parent);
  int before = atk_object_get_n_accessible_children(o);
  bool was = Has(parent, ATK_STATE_EXPANDED);
  EXPECT_TRUE(DoAction(parent, "expand or collapse"));
  int after = atk_object_get_n_accessible_children(o);
  EXPECT_NE(after, before);
  EXPECT_TRUE(was ? after < before : after > before);
  // Rows are known by their place: after the change the objects of the old rows are defunct.
  EXPECT_TRUE(Has(parent, ATK_STATE_DEFUNCT));
  g_object_unref(parent);
  bool deeper = false;
  for (AtkObject* k : Children(o)) {
    AtkAttributeSet* attrs = atk_object_get_attributes(k);
    for (GSList* a = attrs; a; a = a->next) {
      auto* attr = static_cast<AtkAttribute*>(a->data);
      if (std::string(attr->name) == "level" && std::string(attr->value) != "1") deeper = true;
    }
    atk_attribute_set_free(attrs);
  }
  EXPECT_TRUE(deeper || was);
}

}  // namespace
}  // namespace kalvora::kvtest
