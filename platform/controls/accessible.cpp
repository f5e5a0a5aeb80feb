// The accessibility model's base answers: what every control tells assistive technology unless
// its class knows better, the installed bridge, and the helpers the bridge and tests share.
#include "platform/controls/accessible.h"

#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/wincontrol.h"
#include "platform/windows/input.h"
#include "platform/windows/window.h"

namespace kalvora {

namespace {
TAccessibilityBridge* GBridge = nullptr;
TAccessibilityStarter GStarter = nullptr;
bool GStarted = false;
}  // namespace

TAccessibilityBridge* AccessibilityBridge() { return GBridge; }
void SetAccessibilityBridge(TAccessibilityBridge* Bridge) { GBridge = Bridge; }
void SetAccessibilityStarter(TAccessibilityStarter Starter) { GStarter = Starter; }

void StartAccessibility() {
  if (GStarted || !GStarter) return;
  GStarted = true;
  if (TAccessibilityBridge* b = GStarter()) GBridge = b;
}

const char* AccRoleName(TAccRole Role) {
  static const char* const names[] = {
    "unknown", "application", "frame", "dialog", "window", "panel", "filler", "grouping", "label",
    "image", "separator", "push button", "toggle button", "check box", "radio button", "text",
    "password text", "spin button", "combo box", "list", "list item", "tree", "tree item",
    "table", "table cell", "page tab list", "page tab", "tool bar", "menu", "menu item",
    "check menu item", "radio menu item", "progress bar", "scroll bar", "slider", "link",
    "header", "column header", "status bar", "color chooser",
  };
  auto i = static_cast<size_t>(Role);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "unknown";
}

const char* AccActionName(TAccAction Action) {
  switch (Action) {
    case aaPress: return "press";
    case aaToggle: return "toggle";
    case aaExpand: return "expand or collapse";
    case aaActivate: return "activate";
  }
  return "";
}

const char* AccActionDescription(TAccAction Action) {
  switch (Action) {
    case aaPress: return "Presses the button";
    case aaToggle: return "Changes the state";
    case aaExpand: return "Opens or closes the element";
    case aaActivate: return "Does what a click on the item does";
  }
  return "";
}

String StripAccelChars(const String& Caption) {
  String out;
  out.reserve(Caption.size());
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += Caption[i];
  }
  return out;
}

void TControl::GetAccessible(TAccessibleInfo& Info) const {
  const auto* win = dynamic_cast<const TWinControl*>(this);
  if (dynamic_cast<const TCustomForm*>(this)) Info.Role = TAccRole::Frame;
  else if (win) Info.Role = TAccRole::Panel;
  else Info.Role = TAccRole::Label;
  Info.Name = StripAccelChars(Caption());
  Info.Description = Hint();
  bool enabled = true;
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Enabled()) enabled = false;
  if (enabled) Info.States |= asEnabled;
  if (Visible()) Info.States |= asVisible;
  if (win && win->TabStop()) Info.States |= asFocusable;
}

bool TControl::DoAccessibleAction(int Item, TAccAction Action) {
  TAccessibleInfo info;
  GetAccessible(info);
  if (Item >= 0 || Action != aaPress || !(info.Actions & aaPress)) return false;
  if (!(info.States & asEnabled)) return false;
  Click();
  return true;
}

void TButton::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::PushButton;
  Info.Actions = aaPress;
}

void TLabel::GetAccessible(TAccessibleInfo& Info) const {
  inherited::GetAccessible(Info);
  Info.Role = TAccRole::Label;
}

TWinControl* TLabel::AccessibleLabelFor() const { return FFocusControl; }

namespace {
// The label naming Target among the controls under Root.
const TControl* FindNamingLabel(const TWinControl* Root, const TControl* Target) {
  std::vector<const TWinControl*> todo{Root};
  while (!todo.empty()) {
    const TWinControl* w = todo.back();
    todo.pop_back();
    for (int i = 0; i < w->ControlCount(); ++i) {
      const TControl* c = w->Controls(i);
      if (c->AccessibleLabelFor() == Target) return c;
      if (auto* cw = dynamic_cast<const TWinControl*>(c)) todo.push_back(cw);
    }
  }
  return nullptr;
}
}  // namespace

String AccessibleNameOf(const TControl* Control) {
  TAccessibleInfo info;
  Control->GetAccessible(info);
  if (!info.Name.empty()) return info.Name;
  const TWinControl* root = GetParentForm(Control);
  if (!root) return info.Name;
  if (const TControl* label = FindNamingLabel(root, Control)) return StripAccelChars(label->Caption());
  return info.Name;
}

TAccessibleInfo AccessibleInfoOf(const TControl* Control) {
  TAccessibleInfo info;
  Control->GetAccessible(info);
  if (info.Name.empty()) info.Name = AccessibleNameOf(Control);
  // A control shown on its own, outside any form, is a pop-up window.
  if (!Control->Parent() && info.Role == TAccRole::Panel) info.Role = TAccRole::Window;
  if (Control->IsVisibleInTree()) info.States |= asShowing;
  // Asking for the handle makes nothing: only controls that have their window are asked.
  auto* win = const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(Control));
  if (win && win->Focused()) info.States |= asFocused | asFocusable;
  if (dynamic_cast<const TCustomForm*>(Control) && win && win->HandleAllocated() && GetActiveWindow() == win->Handle())
    info.States |= asActive;
  if (Control->Parent()) {
    info.Bounds = Control->Parent()->ClientToScreen(Control->BoundsRect());
  } else if (win && win->HandleAllocated()) {
    TRect r;
    GetWindowRect(win->Handle(), &r);
    info.Bounds = r;
  } else {
    info.Bounds = Control->BoundsRect();
  }
  return info;
}

}  // namespace kalvora
