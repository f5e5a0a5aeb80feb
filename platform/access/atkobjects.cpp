// The ATK objects of controls and items: one GObject class per set of interfaces a control
// needs (component, action, text, editable text, value, selection), each answering from the
// controls' accessibility model at the moment it is asked.
#include <atk/atk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/access/internal.h"
#include "platform/controls/forms.h"
#include "platform/controls/wincontrol.h"

namespace kalvora::kvacc {

namespace {

// Class structure of every type registered here. It adds nothing to AtkObjectClass, and the types
// TypeFor derives leave class_init unset, so they inherit the slots ClassInit fills in the base
// type.
struct KvAccessibleClass {
  AtkObjectClass Parent;
};

// Every ATK interface function here receives the instance itself. One cast therefore serves the
// object, component, action, text, value and selection entry points alike.
KvAccessible* Self(gpointer p) { return reinterpret_cast<KvAccessible*>(p); }

// Maps each model role to the ATK role of the same name, except Text, which becomes
// ATK_ROLE_ENTRY.
AtkRole AtkRoleOf(TAccRole Role) {
  switch (Role) {
    case TAccRole::Unknown: return ATK_ROLE_UNKNOWN;
    case TAccRole::Application: return ATK_ROLE_APPLICATION;
    case TAccRole::Frame: return ATK_ROLE_FRAME;
    case TAccRole::Dialog: return ATK_ROLE_DIALOG;
    case TAccRole::Window: return ATK_ROLE_WINDOW;
    case TAccRole::Panel: return ATK_ROLE_PANEL;
    case TAccRole::Filler: return ATK_ROLE_FILLER;
    case TAccRole::Grouping: return ATK_ROLE_GROUPING;
    case TAccRole::Label: return ATK_ROLE_LABEL;
    case TAccRole::Image: return ATK_ROLE_IMAGE;
    case TAccRole::Separator: return ATK_ROLE_SEPARATOR;
    case TAccRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case TAccRole::ToggleButton: return ATK_ROLE_TOGGLE_BUTTON;
    case TAccRole::CheckBox: return ATK_ROLE_CHECK_BOX;
    case TAccRole::RadioButton: return ATK_ROLE_RADIO_BUTTON;
    case TAccRole::Text: return ATK_ROLE_ENTRY;
    case TAccRole::PasswordText: return ATK_ROLE_PASSWORD_TEXT;
    case TAccRole::SpinButton: return ATK_ROLE_SPIN_BUTTON;
    case TAccRole::ComboBox: return ATK_ROLE_COMBO_BOX;
    case TAccRole::List: return ATK_ROLE_LIST;
    case TAccRole::ListItem: return ATK_ROLE_LIST_ITEM;
    case TAccRole::Tree: return ATK_ROLE_TREE;
    case TAccRole::TreeItem: return ATK_ROLE_TREE_ITEM;
    case TAccRole::Table: return ATK_ROLE_TABLE;
    case TAccRole::TableCell: return ATK_ROLE_TABLE_CELL;
    case TAccRole::PageTabList: return ATK_ROLE_PAGE_TAB_LIST;
    case TAccRole::PageTab: return ATK_ROLE_PAGE_TAB;
    case TAccRole::ToolBar: return ATK_ROLE_TOOL_BAR;
    case TAccRole::Menu: return ATK_ROLE_MENU;
    case TAccRole::MenuItem: return ATK_ROLE_MENU_ITEM;
    case TAccRole::CheckMenuItem: return ATK_ROLE_CHECK_MENU_ITEM;
    case TAccRole::RadioMenuItem: return ATK_ROLE_RADIO_MENU_ITEM;
    case TAccRole::ProgressBar: return ATK_ROLE_PROGRESS_BAR;
    case TAccRole::ScrollBar: return ATK_ROLE_SCROLL_BAR;
    case TAccRole::Slider: return ATK_ROLE_SLIDER;
    case TAccRole::Link: return ATK_ROLE_LINK;
    case TAccRole::Header: return ATK_ROLE_HEADER;
    case TAccRole::ColumnHeader: return ATK_ROLE_COLUMN_HEADER;
    case TAccRole::StatusBar: return ATK_ROLE_STATUSBAR;
    case TAccRole::ColorChooser: return ATK_ROLE_COLOR_CHOOSER;
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return ATK_ROLE_UNKNOWN;
}

// The description of an object now, bounds on the screen.
TAccessibleInfo InfoOf(KvAccessible* a) {
  // Three kinds of object share KvAccessible: the application (Item == ItemApplication), a control
  // (Item == ItemControl) and an item of a control (Item >= 0, as GetParent tests).
  TAccessibleInfo info;
  // The application object has no control. Its name comes from ApplicationName, and its states are
  // fixed.
  if (a->Item == ItemApplication) {
    info.Role = TAccRole::Application;
    info.Name = ApplicationName();
    info.States = asEnabled | asVisible | asShowing;
    return info;
  }
  // An object whose control is gone answers a default-constructed description.
  if (!a->Control) return info;
  if (a->Item == ItemControl) return AccessibleInfoOf(a->Control);
  // When GetAccessibleItem refuses the index, info is returned as that call left it, without the
  // states and screen offset below.
  if (!a->Control->GetAccessibleItem(a->Item, info)) return info;
  // Item bounds arrive in client coordinates. An item counts as showing only when its control is
  // visible and the item overlaps the client area. For example, an item at (0, 200, 100, 218) in a
  // list with a 150-pixel-high client area is visible but not showing.
  TRect client = a->Control->ClientRect();
  bool showing = a->Control->IsVisibleInTree() && info.Bounds.IntersectsWith(client);
  // Every item is marked visible, whether or not it is scrolled into view.
  info.States |= asVisible;
  if (showing) info.States |= asShowing;
  // Adding the client origin's screen position gives screen bounds. For example, a client origin
  // at (300, 120) turns item bounds (0, 40, 100, 60) into (300, 160, 400, 180).
  TPoint o = a->Control->ClientToScreen(TPoint(0, 0));
  info.Bounds.Offset(o.X, o.Y);
  return info;
}

// Child controls come before items in the child numbering. This count is therefore the child index
// of item 0 (see RefChild, GetIndexInParent and ItemOfChild).
int ChildControlCount(TControl* Control) {
  std::vector<TControl*> kids;
  ChildControls(Control, kids);
  return static_cast<int>(kids.size());
}

// ---- AtkObject ----------------------------------------------------------------------------

const gchar* GetName(AtkObject* o) {
  // The name is recomputed on every call and stored in o->name, whose old string is freed first.
  // The returned pointer stays valid only until the next GetName on this object.
  TAccessibleInfo info = InfoOf(Self(o));
  g_free(o->name);
  o->name = g_strdup(info.Name.c_str());
  return o->name;
}

// Same caching as GetName, in the description field.
const gchar* GetDescription(AtkObject* o) {
  TAccessibleInfo info = InfoOf(Self(o));
  g_free(o->description);
  o->description = g_strdup(info.Description.c_str());
  return o->description;
}

// Items hang under their control, controls under their parent control, and parentless controls
// under the application object. The application and an object without a control have no parent. No
// reference is added, as get_parent expects.
AtkObject* GetParent(AtkObject* o) {
  KvAccessible* a = Self(o);
  if (a->Item == ItemApplication || !a->Control) return nullptr;
  if (a->Item >= 0) return ObjectOf(a->Control);
  if (TControl* p = a->Control->Parent()) return ObjectOf(p);
  return ApplicationObject();
}

// Must agree with RefChild: top-level controls for the application, child controls plus items for
// a control, and none for an item or an object without a control.
gint GetNChildren(AtkObject* o) {
  KvAccessible* a = Self(o);
  if (a->Item == ItemApplication) return static_cast<gint>(TopLevelControls().size());
  if (!a->Control || a->Item >= 0) return 0;
  return ChildControlCount(a->Control) + a->Control->AccessibleItemCount();
}

AtkObject* RefChild(AtkObject* o, gint i) {
  KvAccessible* a = Self(o);
  // Negative indices never name a child.
  if (i < 0) return nullptr;
  AtkObject* child = nullptr;
  if (a->Item == ItemApplication) {
    std::vector<TControl*> tops = TopLevelControls();
    if (i < static_cast<gint>(tops.size())) child = ObjectOf(tops[static_cast<size_t>(i)]);
  } else if (a->Control && a->Item == ItemControl) {
    std::vector<TControl*> kids;
    ChildControls(a->Control, kids);
    int n = static_cast<int>(kids.size());
    if (i < n) child = ObjectOf(kids[static_cast<size_t>(i)]);
    else if (i - n < a->Control->AccessibleItemCount()) child = ItemOf(a->Control, i - n);
  }
  return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

// Inverse of RefChild numbering. Item k sits after all child controls; for example, item 3 under a
// control with 2 child controls has index 5.
gint GetIndexInParent(AtkObject* o) {
  KvAccessible* a = Self(o);
  if (a->Item == ItemApplication || !a->Control) return -1;
  // For an item, a->Control is its owning control, so this counts that control's children.
  if (a->Item >= 0) return ChildControlCount(a->Control) + a->Item;
  std::vector<TControl*> kids;
  if (TControl* p = a->Control->Parent()) ChildControls(p, kids);
  else kids = TopLevelControls();
  for (size_t k = 0; k < kids.size(); ++k)
    if (kids[k] == a->Control) return static_cast<gint>(k);
  // Also -1 when the control is not among the children listed for its parent.
  return -1;
}

// Asks the model afresh on each call, so role changes show without any cached state.
AtkRole GetRole(AtkObject* o) { return AtkRoleOf(InfoOf(Self(o)).Role); }

// The table is walked in full, and every pair whose bit is set adds its state. asEnabled therefore
// yields both ENABLED and SENSITIVE.
const std::pair<TAccStates, AtkStateType> kStateMap[] = {
  {asEnabled, ATK_STATE_ENABLED}, {asEnabled, ATK_STATE_SENSITIVE}, {asFocusable, ATK_STATE_FOCUSABLE},
  {asFocused, ATK_STATE_FOCUSED}, {asCheckable, ATK_STATE_CHECKABLE}, {asChecked, ATK_STATE_CHECKED},
  {asPressed, ATK_STATE_PRESSED}, {asSelectable, ATK_STATE_SELECTABLE}, {asSelected, ATK_STATE_SELECTED},
  {asExpandable, ATK_STATE_EXPANDABLE}, {asExpanded, ATK_STATE_EXPANDED}, {asVisible, ATK_STATE_VISIBLE},
  {asShowing, ATK_STATE_SHOWING}, {asEditable, ATK_STATE_EDITABLE}, {asReadOnly, ATK_STATE_READ_ONLY},
  {asMultiLine, ATK_STATE_MULTI_LINE}, {asSingleLine, ATK_STATE_SINGLE_LINE},
  {asIndeterminate, ATK_STATE_INDETERMINATE}, {asMultiSelectable, ATK_STATE_MULTISELECTABLE},
  {asDefault, ATK_STATE_DEFAULT}, {asHorizontal, ATK_STATE_HORIZONTAL}, {asVertical, ATK_STATE_VERTICAL},
  {asActive, ATK_STATE_ACTIVE}, {asModal, ATK_STATE_MODAL}, {asHasPopup, ATK_STATE_HAS_POPUP},
};

// The returned set is new, and the caller owns it.
AtkStateSet* RefStateSet(AtkObject* o) {
  AtkStateSet* set = atk_state_set_new();
  KvAccessible* a = Self(o);
  // An object whose control is gone reports only DEFUNCT. The application object is exempt because
  // it never has a control.
  if (a->Item != ItemApplication && !a->Control) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  // States are recomputed from the model on every call; nothing is remembered between calls.
  TAccessibleInfo info = InfoOf(a);
  for (const auto& [bit, state] : kStateMap)
    if (info.States & bit) atk_state_set_add_state(set, state);
  // Item containers answer for their items themselves: the desktop bridge need not walk them.
  if (a->Item == ItemControl && a->Control->AccessibleItemCount() > 0)
    atk_state_set_add_state(set, ATK_STATE_MANAGES_DESCENDANTS);
  // A control without items never gets MANAGES_DESCENDANTS, and neither do items themselves.
  return set;
}

// Builds the GSList of g_malloc'ed AtkAttribute with g_strdup'ed strings that
// atk_attribute_set_free releases. Prepending makes the list run in reverse order of addition.
AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const std::string& value) {
  auto* attr = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attr->name = g_strdup(name);
  attr->value = g_strdup(value.c_str());
  return g_slist_prepend(set, attr);
}

// Every object carries the toolkit attribute. Controls (not items) add their class name, and any
// object with a positive Level adds it as decimal text, e.g. Level 2 gives "2".
AtkAttributeSet* GetAttributes(AtkObject* o) {
  KvAccessible* a = Self(o);
  AtkAttributeSet* set = AddAttribute(nullptr, "toolkit", "Kalvora");
  if (a->Control && a->Item == ItemControl) set = AddAttribute(set, "class", a->Control->ClassName());
  TAccessibleInfo info = InfoOf(a);
  if (info.Level > 0) set = AddAttribute(set, "level", std::to_string(info.Level));
  return set;
}

// Runs once, for BaseType. The subtypes registered by TypeFor inherit these slots through the
// copied parent class.
void ClassInit(gpointer klass, gpointer) {
  auto* c = static_cast<AtkObjectClass*>(klass);
  c->get_name = GetName;
  c->get_description = GetDescription;
  c->get_parent = GetParent;
  c->get_n_children = GetNChildren;
  c->ref_child = RefChild;
  c->get_index_in_parent = GetIndexInParent;
  c->get_role = GetRole;
  c->ref_state_set = RefStateSet;
  c->get_attributes = GetAttributes;
}

// Registers the base type on the first call and returns the cached id afterwards. Kv tests
// instances against this type, and every type TypeFor makes derives from it.
GType BaseType() {
  static GType type = 0;
  if (!type) {
    GTypeInfo info{};
    info.class_size = sizeof(KvAccessibleClass);
    info.class_init = ClassInit;
    info.instance_size = sizeof(KvAccessible);
    type = g_type_register_static(ATK_TYPE_OBJECT, "KalvoraAccessible", &info, GTypeFlags(0));
  }
  return type;
}

// ---- AtkComponent -------------------------------------------------------------------------

void GetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  // InfoOf gives screen coordinates. For ATK_XY_WINDOW they are shifted by the top-level control's
  // screen origin, so an item at (420, 310) in a window whose top-left is (400, 300) reports (20,
  // 10). Any other coordinate type is answered in screen coordinates.
  KvAccessible* a = Self(c);
  TRect r = InfoOf(a).Bounds;
  // The top-level control is found by walking Parent() until it is null.
  if (coords == ATK_XY_WINDOW && a->Control) {
    TControl* top = a->Control;
    while (top->Parent()) top = top->Parent();
    TRect tr = AccessibleInfoOf(top).Bounds;
    r.Offset(-tr.Left, -tr.Top);
  }
  // Each out pointer may be null and is then skipped.
  if (x) *x = r.Left;
  if (y) *y = r.Top;
  if (w) *w = r.Width();
  if (h) *h = r.Height();
}

// Returns TRUE once the request is queued. Defer runs the lambda later from the message loop, so
// the result does not say whether focus actually moved.
gboolean GrabFocus(AtkComponent* c) {
  KvAccessible* a = Self(c);
  if (!a->Control) return FALSE;
  // Only the item index is captured, and the control comes back as the lambda's argument, so the
  // deferred call holds nothing of this KvAccessible.
  int item = a->Item;
  Defer(a->Control, [item](TControl* ctl) {
    auto* w = dynamic_cast<TWinControl*>(ctl);
    // Only windowed controls that can take focus receive it. For an item, the item is also
    // selected.
    if (w && w->CanFocus()) w->SetFocus();
    if (item >= 0) ctl->SetAccessibleItemSelected(item, true);
  });
  return TRUE;
}

// Only a parentless control itself lies in the window layer; its items and all nested controls are
// widgets.
AtkLayer GetLayer(AtkComponent* c) {
  KvAccessible* a = Self(c);
  return a->Control && !a->Control->Parent() && a->Item == ItemControl ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

// Fills the component vtable for types whose mask includes ifComponent.
void ComponentInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkComponentIface*>(iface);
  i->get_extents = GetExtents;
  i->grab_focus = GrabFocus;
  i->get_layer = GetLayer;
}

// ---- AtkAction ----------------------------------------------------------------------------

TAccAction NthAction(KvAccessible* a, gint n) {
  // The n-th action is the n-th set bit of the action mask, counting from bit 0. Mask 0b1010 gives
  // bit 2 for n = 0 and bit 8 for n = 1. An n past the last set bit yields 0, which every caller
  // treats as no action.
  TAccActions actions = InfoOf(a).Actions;
  for (int k = 0; k < AccActionCount; ++k) {
    auto bit = static_cast<TAccAction>(1u << k);
    if (!(actions & bit)) continue;
    if (n-- == 0) return bit;
  }
  return static_cast<TAccAction>(0);
}

gint GetNActions(AtkAction* act) {
  TAccActions actions = InfoOf(Self(act)).Actions;
  // The count is the number of set bits, so indices 0..count-1 are the ones NthAction resolves.
  return __builtin_popcount(actions);
}

// Refuses an unknown index, an object without a control and a disabled object. Otherwise it queues
// the action for the message loop and reports TRUE before the action runs.
gboolean DoAction(AtkAction* act, gint n) {
  KvAccessible* a = Self(act);
  TAccAction which = NthAction(a, n);
  if (!which || !a->Control || !(InfoOf(a).States & asEnabled)) return FALSE;
  int item = a->Item;
  Defer(a->Control, [item, which](TControl* ctl) { ctl->DoAccessibleAction(item, which); });
  return TRUE;
}

// Null for an index past the last action.
const gchar* GetActionName(AtkAction* act, gint n) {
  TAccAction which = NthAction(Self(act), n);
  return which ? AccActionName(which) : nullptr;
}

const gchar* GetActionDescription(AtkAction* act, gint n) {
  TAccAction which = NthAction(Self(act), n);
  return which ? AccActionDescription(which) : nullptr;
}

// Fills the action vtable for types whose mask includes ifAction.
void ActionInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkActionIface*>(iface);
  i->get_n_actions = GetNActions;
  i->do_action = DoAction;
  i->get_name = GetActionName;
  i->get_description = GetActionDescription;
}

// ---- AtkText, AtkEditableText -------------------------------------------------------------

// What a control (not an item) answers to one of its getters (text, value).
template <class T>
T AskControl(gpointer p, bool (TControl::*Get)(T&) const) {
  // Items have no text or value of their own. For them, and for an object without a control, a
  // default-constructed T is returned. The getter's bool result is not consulted.
  T out;
  KvAccessible* a = Self(p);
  if (a->Control && a->Item == ItemControl) (a->Control->*Get)(out);
  return out;
}

TAccessibleText TextOf(gpointer p) { return AskControl(p, &TControl::GetAccessibleText); }

// What the text interface shows: a protected text as bullets.
std::u32string Shown(const TAccessibleText& t) {
  // A protected text shows one bullet per code point, so lengths and offsets match the real text;
  // a 6-character password reads as six U+2022.
  if (t.Protected) return std::u32string(utf8::Length(t.Text), U'\u2022');
  // ATK text offsets count characters, so the text is widened to UTF-32 and indexed per code
  // point.
  return utf8::ToUtf32(t.Text);
}

// An end of -1, or one beyond the length, means the end of the text, and start is clamped into [0,
// end]. For a 10-character text, (3, -1) returns characters 3..9 and (12, 5) returns an empty
// string. The result is a new g_malloc'ed string.
gchar* GetText(AtkText* text, gint start, gint end) {
  std::u32string s = Shown(TextOf(text));
  auto n = static_cast<gint>(s.size());
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, end);
  return g_strdup(utf8::FromUtf32(s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).c_str());
}

gint GetCharacterCount(AtkText* text) { return static_cast<gint>(Shown(TextOf(text)).size()); }
// The caret comes straight from the model, without clamping to the character count.
gint GetCaretOffset(AtkText* text) { return TextOf(text).Caret; }

// Answers 0 for any offset outside the text.
gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  std::u32string s = Shown(TextOf(text));
  return offset >= 0 && offset < static_cast<gint>(s.size()) ? s[static_cast<size_t>(offset)] : 0;
}

// A caret move is a collapsed selection at offset. Unlike actions, it runs at once rather than
// through Defer.
gboolean SetCaretOffset(AtkText* text, gint offset) {
  KvAccessible* a = Self(text);
  return a->Control && a->Control->SetAccessibleTextSelection(offset, offset);
}

// A text has at most one selection: the non-empty range between SelStart and SelEnd.
gint GetNSelections(AtkText* text) {
  TAccessibleText t = TextOf(text);
  return t.SelStart != t.SelEnd ? 1 : 0;
}

// Any n other than 0, or an empty selection, reports the caret as an empty range and returns null.
// The range is ordered, so SelStart 8 and SelEnd 3 report 3..8, and its text comes from GetText,
// which keeps a protected text hidden.
gchar* GetSelection(AtkText* text, gint n, gint* start, gint* end) {
  TAccessibleText t = TextOf(text);
  if (n != 0 || t.SelStart == t.SelEnd) {
    *start = *end = t.Caret;
    return nullptr;
  }
  *start = std::min(t.SelStart, t.SelEnd);
  *end = std::max(t.SelStart, t.SelEnd);
  return GetText(text, *start, *end);
}

// Only selection 0 exists; any other n fails.
gboolean SetSelection(AtkText* text, gint n, gint start, gint end) {
  KvAccessible* a = Self(text);
  return n == 0 && a->Control && a->Control->SetAccessibleTextSelection(start, end);
}

// Adding replaces the single selection rather than creating a second one.
gboolean AddSelection(AtkText* text, gint start, gint end) { return SetSelection(text, 0, start, end); }

// Removal collapses the selection onto the caret.
gboolean RemoveSelection(AtkText* text, gint n) {
  TAccessibleText t = TextOf(text);
  return SetSelection(text, n, t.Caret, t.Caret);
}

void TextInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkTextIface*>(iface);
  i->get_text = GetText;
  i->get_character_count = GetCharacterCount;
  i->get_caret_offset = GetCaretOffset;
  i->set_caret_offset = SetCaretOffset;
  i->get_character_at_offset = GetCharacterAtOffset;
  i->get_n_selections = GetNSelections;
  i->get_selection = GetSelection;
  i->set_selection = SetSelection;
  i->add_selection = AddSelection;
  i->remove_selection = RemoveSelection;
}

// Edits work on the real text, not on the bulleted one. The range is clamped as in GetText, the
// replacement is spliced in by code points, and the whole new text is set at once. For example,
// "hello" with (1, 3, "EY") becomes "hEYlo" with the caret at 3.
bool ReplaceText(gpointer p, gint start, gint end, const std::string& with) {
  KvAccessible* a = Self(p);
  TAccessibleText t = TextOf(p);
  // Fails for an object without a control and for a text the model reports as not editable.
  if (!a->Control || !t.Editable) return false;
  std::u32string s = utf8::ToUtf32(t.Text);
  auto n = static_cast<gint>(s.size());
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, end);
  std::u32string next = s.substr(0, static_cast<size_t>(start)) + utf8::ToUtf32(with) + s.substr(static_cast<size_t>(end));
  // When the control refuses the new text, caret and selection are left as they were.
  if (!a->Control->SetAccessibleText(utf8::FromUtf32(next))) return false;
  // The caret goes after the inserted part: start plus its code-point count.
  int caret = start + static_cast<int>(utf8::Length(with));
  a->Control->SetAccessibleTextSelection(caret, caret);
  return true;
}

// A null value empties the text; the range (0, -1) spans the whole existing text.
void SetTextContents(AtkEditableText* text, const gchar* value) { ReplaceText(text, 0, -1, value ? value : ""); }

// A length of -1 means value is NUL-terminated; otherwise length is a byte count. On success
// *position advances by the inserted character count, so inserting "ab" at 4 leaves 6.
void InsertText(AtkEditableText* text, const gchar* value, gint length, gint* position) {
  if (!value || !position) return;
  std::string s = length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(length));
  if (ReplaceText(text, *position, *position, s)) *position += static_cast<gint>(utf8::Length(s));
}

// Deletes characters start..end-1; an end of -1 deletes to the end.
void DeleteText(AtkEditableText* text, gint start, gint end) { ReplaceText(text, start, end, ""); }

void EditableTextInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkEditableTextIface*>(iface);
  i->set_text_contents = SetTextContents;
  i->insert_text = InsertText;
  i->delete_text = DeleteText;
}

// ---- AtkValue -----------------------------------------------------------------------------

TAccessibleValue ValueOf(gpointer p) { return AskControl(p, &TControl::GetAccessibleValue); }

// g_value_init expects out to be unset (zero-filled), as ATK passes it.
void SetDouble(GValue* out, double v) {
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, v);
}

// Each getter builds a fresh TAccessibleValue, so every call asks the control again. Items and
// objects without a control answer the defaults.
void GetCurrentValue(AtkValue* v, GValue* out) { SetDouble(out, ValueOf(v).Value); }
void GetMaximumValue(AtkValue* v, GValue* out) { SetDouble(out, ValueOf(v).Maximum); }
void GetMinimumValue(AtkValue* v, GValue* out) { SetDouble(out, ValueOf(v).Minimum); }
void GetMinimumIncrement(AtkValue* v, GValue* out) { SetDouble(out, ValueOf(v).Step); }

// Only a double GValue is accepted; any other type fails without conversion.
gboolean SetCurrentValue(AtkValue* v, const GValue* value) {
  KvAccessible* a = Self(v);
  if (!a->Control || !G_VALUE_HOLDS_DOUBLE(value)) return FALSE;
  return a->Control->SetAccessibleValue(g_value_get_double(value));
}

// The text is a new string the caller frees, and each out pointer may be null.
void GetValueAndText(AtkValue* v, gdouble* value, gchar** text) {
  TAccessibleValue val = ValueOf(v);
  if (value) *value = val.Value;
  if (text) *text = g_strdup(val.Text.c_str());
}

// The new range has no description, and the caller owns it.
AtkRange* GetRange(AtkValue* v) {
  TAccessibleValue val = ValueOf(v);
  return atk_range_new(val.Minimum, val.Maximum, nullptr);
}

gdouble GetIncrement(AtkValue* v) { return ValueOf(v).Step; }

// Unlike SetCurrentValue, this setter reports no result.
void SetValue(AtkValue* v, gdouble value) {
  KvAccessible* a = Self(v);
  if (a->Control) a->Control->SetAccessibleValue(value);
}

void ValueInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkValueIface*>(iface);
  i->get_current_value = GetCurrentValue;
  i->get_maximum_value = GetMaximumValue;
  i->get_minimum_value = GetMinimumValue;
  i->get_minimum_increment = GetMinimumIncrement;
  i->set_current_value = SetCurrentValue;
  i->get_value_and_text = GetValueAndText;
  i->get_range = GetRange;
  i->get_increment = GetIncrement;
  i->set_value = SetValue;
}

// ---- AtkSelection (items of lists, trees, tabs) -------------------------------------------

// Child index -> item index (-1: a child control, not an item).
int ItemOfChild(KvAccessible* a, gint i) {
  // Undoes RefChild's numbering. With 2 child controls and 5 items, child 4 is item 2, while
  // children 0..1 and 7 upward give -1.
  int k = i - ChildControlCount(a->Control);
  return k >= 0 && k < a->Control->AccessibleItemCount() ? k : -1;
}

// Scans every item and keeps those whose states include asSelected, in item order. Each call costs
// one model query per item.
std::vector<int> SelectedItems(KvAccessible* a) {
  std::vector<int> out;
  if (!a->Control) return out;
  int n = a->Control->AccessibleItemCount();
  for (int k = 0; k < n; ++k) {
    TAccessibleInfo info;
    if (a->Control->GetAccessibleItem(k, info) && (info.States & asSelected)) out.push_back(k);
  }
  return out;
}

gint GetSelectionCount(AtkSelection* s) { return static_cast<gint>(SelectedItems(Self(s)).size()); }

// i is a position in the selection, not a child index. With items 1 and 4 selected, i = 1 refers
// to item 4. The result is a new reference.
AtkObject* RefSelection(AtkSelection* s, gint i) {
  KvAccessible* a = Self(s);
  std::vector<int> sel = SelectedItems(a);
  if (i < 0 || i >= static_cast<gint>(sel.size())) return nullptr;
  AtkObject* o = ItemOf(a->Control, sel[static_cast<size_t>(i)]);
  return o ? static_cast<AtkObject*>(g_object_ref(o)) : nullptr;
}

// Here i is a child index, so child controls are never reported as selected.
gboolean IsChildSelected(AtkSelection* s, gint i) {
  KvAccessible* a = Self(s);
  if (!a->Control) return FALSE;
  int item = ItemOfChild(a, i);
  TAccessibleInfo info;
  return item >= 0 && a->Control->GetAccessibleItem(item, info) && (info.States & asSelected);
}

// i is a child index, as in IsChildSelected, and only that one item is passed to the control.
gboolean AddSelectionItem(AtkSelection* s, gint i) {
  KvAccessible* a = Self(s);
  if (!a->Control) return FALSE;
  int item = ItemOfChild(a, i);
  return item >= 0 && a->Control->SetAccessibleItemSelected(item, true);
}

// i is a position in the selection, as in RefSelection. Without a control the list is empty, so
// the bounds test fails first.
gboolean RemoveSelectionItem(AtkSelection* s, gint i) {
  KvAccessible* a = Self(s);
  std::vector<int> sel = SelectedItems(a);
  if (i < 0 || i >= static_cast<gint>(sel.size())) return FALSE;
  return a->Control->SetAccessibleItemSelected(sel[static_cast<size_t>(i)], false);
}

// Every selected item is deselected even after a failure, because the call is evaluated before ok.
// The result is FALSE if any deselection failed.
gboolean ClearSelection(AtkSelection* s) {
  KvAccessible* a = Self(s);
  bool ok = true;
  for (int k : SelectedItems(a)) ok = a->Control->SetAccessibleItemSelected(k, false) && ok;
  return ok;
}

void SelectionInit(gpointer iface, gpointer) {
  auto* i = static_cast<AtkSelectionIface*>(iface);
  i->get_selection_count = GetSelectionCount;
  i->ref_selection = RefSelection;
  i->is_child_selected = IsChildSelected;
  i->add_selection = AddSelectionItem;
  i->remove_selection = RemoveSelectionItem;
  i->clear_selection = ClearSelection;
}

// The union of the six interface bits. Any mask ANDed with it is at most this value, which sizes
// the cache in TypeFor.
constexpr unsigned kAllInterfaces = ifComponent | ifAction | ifText | ifEditableText | ifValue | ifSelection;

// One GType per interface combination, registered on first request and cached under its mask. Bits
// outside the six are dropped first. For example, ifText | ifEditableText gets its own subtype of
// BaseType, named after the mask's decimal value.
GType TypeFor(unsigned interfaces) {
  static GType types[kAllInterfaces + 1] = {};
  interfaces &= kAllInterfaces;
  if (types[interfaces]) return types[interfaces];
  char name[48];
  std::snprintf(name, sizeof name, "KalvoraAccessible%u", interfaces);
  GTypeInfo info{};
  info.class_size = sizeof(KvAccessibleClass);
  info.instance_size = sizeof(KvAccessible);
  GType t = g_type_register_static(BaseType(), name, &info, GTypeFlags(0));
  // Each interface is attached only when its bit is set, with the init function that fills its
  // vtable.
  auto add = [&](unsigned bit, GType iface, GInterfaceInitFunc init) {
    if (!(interfaces & bit)) return;
    GInterfaceInfo ii{init, nullptr, nullptr};
    g_type_add_interface_static(t, iface, &ii);
  };
  add(ifComponent, ATK_TYPE_COMPONENT, ComponentInit);
  add(ifAction, ATK_TYPE_ACTION, ActionInit);
  add(ifText, ATK_TYPE_TEXT, TextInit);
  add(ifEditableText, ATK_TYPE_EDITABLE_TEXT, EditableTextInit);
  add(ifValue, ATK_TYPE_VALUE, ValueInit);
  add(ifSelection, ATK_TYPE_SELECTION, SelectionInit);
  types[interfaces] = t;
  return t;
}

// ---- AtkUtil: the toolkit's hooks -----------------------------------------------------------

struct TListener {
  // The signal id and hook id that g_signal_remove_emission_hook needs to undo one listener.
  guint Signal;
  gulong Hook;
};
// Maps listener ids handed to ATK to their hooks; created on first use.
std::map<guint, TListener>& Listeners() {
  static std::map<guint, TListener> listeners;
  return listeners;
}

// "Toolkit:Type:signal" -> an emission hook on that signal of that type.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  // An event type such as "ATK:AtkObject:state-change" is split into at most four parts. The
  // second part names a GType and the third a signal of it, and a fourth is not used. A missing
  // part, unknown type or unknown signal returns 0.
  gchar** parts = g_strsplit(eventType ? eventType : "", ":", 4);
  guint id = 0;
  if (parts[0] && parts[1] && parts[2]) {
    GType type = g_type_from_name(parts[1]);
    guint signal = type ? g_signal_lookup(parts[2], type) : 0;
    if (signal) {
      // Ids start at 1 and only grow, so 0 stays free for failure.
      static guint next = 1;
      gulong hook = g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr);
      id = next++;
      Listeners()[id] = {signal, hook};
    }
  }
  // The split array is freed on every path, including the failed ones.
  g_strfreev(parts);
  return id;
}

// Unknown or already removed ids are ignored.
void RemoveGlobalEventListener(guint id) {
  auto it = Listeners().find(id);
  if (it == Listeners().end()) return;
  g_signal_remove_emission_hook(it->second.Signal, it->second.Hook);
  Listeners().erase(it);
}

// The application object is the root of the accessible tree.
AtkObject* GetRoot() { return ApplicationObject(); }
const gchar* GetToolkitName() { return "Kalvora"; }
const gchar* GetToolkitVersion() { return "0.1"; }

}  // namespace

// Null for a null pointer and for any object not derived from BaseType, so callers can pass
// foreign ATK objects. Every object NewAccessible makes passes.
KvAccessible* Kv(AtkObject* Object) {
  return Object && G_TYPE_CHECK_INSTANCE_TYPE(Object, BaseType()) ? Self(Object) : nullptr;
}

// Interfaces picks the cached type from TypeFor, so objects with equal masks share one class.
// Control and Item are set before atk_object_initialize, so every getter sees them from the start.
// The caller receives the reference g_object_new returns.
AtkObject* NewAccessible(TControl* Control, int Item, unsigned Interfaces) {
  auto* o = static_cast<AtkObject*>(g_object_new(TypeFor(Interfaces), nullptr));
  KvAccessible* a = Self(o);
  a->Control = Control;
  a->Item = Item;
  atk_object_initialize(o, nullptr);
  return o;
}

// Referencing a class forces its registration and initialisation. The full-mask type thereby
// brings in all six interface types before the bridge needs them, and each reference is dropped
// straight away.
void EnsureInterfaceTypes() {
  g_type_class_unref(g_type_class_ref(TypeFor(kAllInterfaces)));
  g_type_class_unref(g_type_class_ref(ATK_TYPE_OBJECT));
}

// Points ATK's util class at this toolkit's hooks, so the desktop bridge finds the root, toolkit
// name and event listeners here. The class reference taken is never released.
void InstallAtkUtil() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->add_global_event_listener = AddGlobalEventListener;
  util->remove_global_event_listener = RemoveGlobalEventListener;
  util->get_root = GetRoot;
  util->get_toolkit_name = GetToolkitName;
  util->get_toolkit_version = GetToolkitVersion;
}

}  // namespace kalvora::kvacc
