/*
 * Implements radio and check groups: a group box holds one button per string in Items, in
 * FButtons. The buttons add themselves to that list in their constructors and remove themselves in
 * their destructors. A change to Items goes through ItemsChanged to UpdateButtons, which matches
 * the button count and captions, and then to ArrangeButtons, which fills the columns top to
 * bottom. Button clicks reach GroupButtonClicked, which sets FItemIndex and raises CM_CHANGED and
 * then OnButtonClick. FUpdating mutes that path while the group changes buttons itself. While
 * loading, building and layout wait for Loaded.
 */
#include "kv/kvControls/kvGroups.h"

#include <algorithm>

#include "platform/controls/application.h"

namespace kalvora {

namespace {
// The published properties that both concrete groups share; ItemIndex exists only on the radio
// group.
template <class C>
void RegisterGroup(TClassRegistrar<C>& r) {
  r.Prop("Columns", &C::Columns, &C::SetColumns, 1);
  r.Prop("Items", &C::Items, &C::SetItems);
  r.Prop("ButtonsImages", &C::ButtonsImages, &C::SetButtonsImages);
  r.Prop("ButtonsGlowEffect", &C::ButtonsGlowEffect, &C::SetButtonsGlowEffect);
  r.Prop("ButtonsAnimation", &C::ButtonsAnimation, &C::SetButtonsAnimation, false);
  r.Prop("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true);
  r.Event("OnButtonClick", &C::OnButtonClick);
}

bool Loading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }
}  // namespace

KV_IMPLEMENT_CLASS(TkvGroupButton) {}
KV_IMPLEMENT_CLASS(TkvCheckGroupButton) {}
KV_IMPLEMENT_CLASS(TkvCustomButtonGroup) {}
KV_IMPLEMENT_CLASS(TkvCustomRadioGroup) {}
KV_IMPLEMENT_CLASS(TkvRadioGroup) {
  RegisterGroup(r);
  r.Prop("ItemIndex", &TkvRadioGroup::ItemIndex, &TkvRadioGroup::SetItemIndex, -1);
}
KV_IMPLEMENT_CLASS(TkvCustomCheckGroup) {}
KV_IMPLEMENT_CLASS(TkvCheckGroup) { RegisterGroup(r); }

// ---- the buttons a group makes ----------------------------------------------------------

namespace {
// What both button classes do when a group makes them.
void JoinGroup(TkvCustomButtonControl* Button, TkvCustomButtonGroup* Group) {
  // The button joins FButtons first. It stays hidden until ArrangeButtons gives it bounds and
  // shows it, and its OnClick is replaced so that clicks report to the group.
  Group->ButtonCreated(Button);
  Button->SetVisible(false);
  Button->SetEnabled(Group->Enabled());
  Button->SetParentShowHint(false);
  Button->OnClick = TNotifyEvent(Group, &TkvCustomButtonGroup::GroupButtonClicked);
  Button->SetParent(Group);
  Button->SetCanFocused(true);
  Button->SetMargin(0);
}

// A key a button got: the group's key events see it too; Space and Backspace change nothing
// when the group does not allow it.
bool DropKey(TkvCustomButtonGroup* Group, char32_t Key) {
  // Example: when the group forbids changes, Space and Backspace are cleared after the button's
  // and the group's handlers have seen them; other keys pass unchanged.
  return (Key == U' ' || Key == U'\b') && Group && !Group->AllowsChange();
}
}  // namespace

TkvGroupButton::TkvGroupButton(TkvCustomButtonGroup* AGroup) : TkvRadioButton(AGroup), FGroup(AGroup) {
  JoinGroup(this, AGroup);
}

TkvGroupButton::~TkvGroupButton() {
  // FGroup is tested because the button may outlive the group's reference to it.
  if (FGroup) FGroup->ButtonGone(this);
}

void TkvGroupButton::KeyDown(WORD& Key, TShiftState Shift) {
  // Inherited key handling can run user code that destroys this button, so the group is reached
  // only while the guard reports the button alive.
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  if (alive && FGroup) FGroup->ButtonKeyDown(Key, Shift);
}

void TkvGroupButton::KeyPress(char32_t& Key) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyPress(Key);
  if (alive && FGroup) FGroup->ButtonKeyPress(Key);
  if (alive && DropKey(FGroup, Key)) Key = 0;
}

void TkvGroupButton::Dispatch(TMessage& Message) {
  // Space would change the button: not when the group forbids changes.
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && Message.WParam == VK_SPACE && FGroup &&
      !FGroup->AllowsChange())
    return;
  inherited::Dispatch(Message);
}

TkvCheckGroupButton::TkvCheckGroupButton(TkvCustomButtonGroup* AGroup) : TkvCheckBox(AGroup), FGroup(AGroup) {
  JoinGroup(this, AGroup);
}

TkvCheckGroupButton::~TkvCheckGroupButton() {
  if (FGroup) FGroup->ButtonGone(this);
}

void TkvCheckGroupButton::KeyDown(WORD& Key, TShiftState Shift) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyDown(Key, Shift);
  if (alive && FGroup) FGroup->ButtonKeyDown(Key, Shift);
}

void TkvCheckGroupButton::KeyPress(char32_t& Key) {
  TAliveGuard alive = AliveGuard();
  inherited::KeyPress(Key);
  if (alive && FGroup) FGroup->ButtonKeyPress(Key);
  if (alive && DropKey(FGroup, Key)) Key = 0;
}

void TkvCheckGroupButton::Dispatch(TMessage& Message) {
  if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) && Message.WParam == VK_SPACE && FGroup &&
      !FGroup->AllowsChange())
    return;
  inherited::Dispatch(Message);
}

// ---- what both groups share -------------------------------------------------------------

TkvCustomButtonGroup::TkvCustomButtonGroup(TComponent* AOwner)
    : TkvGroupBox(AOwner),
      FItems(std::make_unique<TStringList>()),
      FButtonsGlowEffect(std::make_unique<TkvButtonGlowEffect>()) {
  // Editing Items rebuilds the buttons through ItemsChanged, and editing the shared glow re-copies
  // it to every button.
  FItems->OnChange = TNotifyEvent(this, &TkvCustomButtonGroup::ItemsChanged);
  FButtonsGlowEffect->OnChange = TNotifyEvent(this, &TkvCustomButtonGroup::ButtonsGlowChanged);
}

TkvCustomButtonGroup::~TkvCustomButtonGroup() {
  // FUpdating mutes GroupButtonClicked while the buttons are freed, and OnChange is cleared so
  // that later changes to the list no longer call back into this group.
  FUpdating = true;
  AdjustButtonCount(0);
  FItems->OnChange = nullptr;
}

TkvCustomButtonControl* TkvCustomButtonGroup::Buttons(int Index) const {
  // Indexes outside 0 to ButtonCount()-1 throw rather than return null.
  if (Index < 0 || Index >= ButtonCount()) throw EListError("list index out of bounds (" + IntToStr(Index) + ")");
  return FButtons[static_cast<size_t>(Index)];
}

void TkvCustomButtonGroup::ButtonCreated(TkvCustomButtonControl* Button) { FButtons.push_back(Button); }

void TkvCustomButtonGroup::ButtonGone(TkvCustomButtonControl* Button) {
  // The erase-remove idiom drops every entry equal to Button and leaves a missing button as a
  // no-op.
  FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), Button), FButtons.end());
}

// The buttons are not reported as children, so streaming writes none of them; they are rebuilt
// from Items instead.
void TkvCustomButtonGroup::GetChildren(const TGetChildProc&, TComponent*) const {}

void TkvCustomButtonGroup::SetColumns(int Value) {
  // Example: 0 becomes 1 and 20 becomes 16; an unchanged result neither re-lays nor repaints.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TkvCustomButtonGroup::SetButtonsImages(TCustomImageList* Value) {
  if (FButtonsImages == Value) return;
  // The free notification follows the current list only, so Notification can clear FButtonsImages
  // if that list is destroyed.
  if (FButtonsImages) FButtonsImages->RemoveFreeNotification(this);
  FButtonsImages = Value;
  if (Value) Value->FreeNotification(this);
  for (TkvCustomButtonControl* b : FButtons) b->SetImages(Value);
}

void TkvCustomButtonGroup::SetButtonsAnimation(bool Value) {
  if (FButtonsAnimation == Value) return;
  FButtonsAnimation = Value;
  for (TkvCustomButtonControl* b : FButtons) b->SetAnimation(Value);
}

void TkvCustomButtonGroup::ButtonsGlowChanged(TObject*) {
  for (TkvCustomButtonControl* b : FButtons) {
    // Each button gets a full copy of the group's glow, not a shared reference, and is repainted
    // at once.
    b->GlowEffect()->Assign(FButtonsGlowEffect.get());
    b->RePaintControl();
  }
}

void TkvCustomButtonGroup::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FButtonsImages) FButtonsImages = nullptr;
}

void TkvCustomButtonGroup::GroupButtonClicked(TObject* Sender) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
  // A Sender that is not one of the buttons yields -1.
  FItemIndex = it == FButtons.end() ? -1 : static_cast<int>(it - FButtons.begin());
  // The framework's change notification first (CM_CHANGED, the group as its LParam), then the
  // group's own event.
  TAliveGuard alive = AliveGuard();
  // Handlers of CM_CHANGED may destroy the group, so OnButtonClick is raised only if it survived.
  Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this));
  if (alive) OnButtonClick(this);
}

void TkvCustomButtonGroup::ItemsChanged(TObject*) {
  if (!Loading(this)) UpdateButtons();
}

void TkvCustomButtonGroup::AdjustButtonCount(int Count) {
  while (ButtonCount() < Count) CreateButton();
  while (ButtonCount() > Count) Free(FButtons.back());  // the button leaves the list itself
  // Settings are reapplied to every button, not just new ones. ImageIndex equals position, so
  // button i shows image i.
  for (int i = 0; i < ButtonCount(); ++i) {
    TkvCustomButtonControl* b = FButtons[static_cast<size_t>(i)];
    b->SetImageIndex(i);
    b->SetSpacing(5);
    b->SetAnimation(FButtonsAnimation);
    b->SetShowFocusRect(FShowFocusRect);
    b->SetImages(FButtonsImages);
    b->GlowEffect()->Assign(FButtonsGlowEffect.get());
  }
}

void TkvCustomButtonGroup::UpdateButtons() {
  AdjustButtonCount(FItems->Count());
  // Captions are copied by position, so button i shows Items[i].
  for (int i = 0; i < ButtonCount(); ++i) FButtons[static_cast<size_t>(i)]->SetCaption(FItems->Get(i));
  Invalidate();
  // ArrangeButtons performs the same loading test itself.
  if (!Loading(this)) ArrangeButtons();
}

void TkvCustomButtonGroup::Loaded() {
  inherited::Loaded();
  // ItemsChanged skipped the rebuild during loading, so the buttons are built here.
  UpdateButtons();
  ArrangeButtons();
}

void TkvCustomButtonGroup::Resize() {
  inherited::Resize();
  ArrangeButtons();
}

void TkvCustomButtonGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (!alive) return;
      // Enabled is pushed to the buttons only after the inherited handling, and only if the group
      // survived it.
      for (TkvCustomButtonControl* b : FButtons) b->SetEnabled(Enabled());
      return;
    }
    case CM_FONTCHANGED: {
      TAliveGuard alive = AliveGuard();
      inherited::Dispatch(Message);
      if (alive) ArrangeButtons();
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

void TkvCustomButtonGroup::ArrangeButtons() {
  if (FButtons.empty() || Loading(this)) return;
  // The buttons' area is the client area less 5 pixels on each side. Example: 7 buttons in 3
  // columns give 3 rows, and button 4 sits in column 1, row 1. An inner width of 300 gives buttons
  // 98 wide.
  TRect R(0, 0, Width(), Height());
  AdjustClientRect(R);
  R.Inflate(-5, -5);
  const int n = ButtonCount();
  const int rows = (n + FColumns - 1) / FColumns;
  const int buttonWidth = R.Width() / FColumns - 2;
  const int buttonHeight = R.Height() / rows;
  for (int i = 0; i < n; ++i) {
    TkvCustomButtonControl* b = FButtons[static_cast<size_t>(i)];
    b->SetBiDiMode(BiDiMode());
    const int column = i / rows;
    int x = column * buttonWidth + R.Left + 1;
    // Mirrored inside the buttons' area (not inside a rectangle at the origin, which would move
    // the last column out of the group).
    if (b->UseRightToLeftAlignment()) x = R.Left + R.Right - x - buttonWidth;
    const int y = (i % rows) * buttonHeight + R.Top;
    b->SetBounds(x, y, buttonWidth, buttonHeight);
    b->SetVisible(true);
  }
}

// ---- radio group --------------------------------------------------------------------------

TkvCustomButtonControl* TkvCustomRadioGroup::CreateButton() { return new TkvGroupButton(this); }

void TkvCustomRadioGroup::ItemsChanged(TObject* Sender) {
  // The index is clamped before the base rebuilds the buttons. Example: index 4 with the items cut
  // to 3 becomes 2; with all items removed it becomes -1.
  if (!Loading(this) && FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  inherited::ItemsChanged(Sender);
}

void TkvCustomRadioGroup::UpdateButtons() {
  inherited::UpdateButtons();
  // The rebuild does not check any button, so the selected one is checked again here. FUpdating
  // keeps that from counting as a click and is reset on a throw too, if the group is still alive.
  if (FItemIndex < 0 || FItemIndex >= ButtonCount()) return;
  FUpdating = true;
  TAliveGuard alive = AliveGuard();
  try {
    static_cast<TkvRadioButton*>(FButtons[static_cast<size_t>(FItemIndex)])->SetChecked(true);
  } catch (...) {
    if (alive) FUpdating = false;
    throw;
  }
  if (alive) FUpdating = false;
}

void TkvCustomRadioGroup::Loaded() {
  // An index read from a description names an item or nothing.
  FItemIndex = std::clamp(FItemIndex, -1, FItems->Count() - 1);
  inherited::Loaded();
}

void TkvCustomRadioGroup::SetItemIndex(int Value) {
  // During loading the raw value is kept and checked later in Loaded, because the buttons do not
  // exist yet.
  if (Loading(this)) {
    FItemIndex = Value;
    return;
  }
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (Value == FItemIndex) return;
  TAliveGuard alive = AliveGuard();
  {
    // The two buttons change silently; the change is reported once below.
    FUpdating = true;
    // TDone clears FUpdating on every way out of the block, the early return and exceptions
    // included, unless the group has been destroyed.
    struct TDone {
      TkvCustomRadioGroup* Group;
      TAliveGuard& Alive;
      ~TDone() {
        if (Alive) Group->FUpdating = false;
      }
    } done{this, alive};
    if (FItemIndex >= 0 && FItemIndex < ButtonCount())
      static_cast<TkvRadioButton*>(FButtons[static_cast<size_t>(FItemIndex)])->SetChecked(false);
    // Unchecking the old button can run code that destroys the group, so nothing more is touched
    // in that case.
    if (!alive) return;
    FItemIndex = Value;
    if (Value >= 0) static_cast<TkvRadioButton*>(FButtons[static_cast<size_t>(Value)])->SetChecked(true);
  }
  // The change is reported once, through the same path as a click. Setting -1 only unchecks and
  // raises no event.
  if (alive && Value >= 0) GroupButtonClicked(FButtons[static_cast<size_t>(Value)]);
}

// ---- check group --------------------------------------------------------------------------

TkvCustomButtonControl* TkvCustomCheckGroup::CreateButton() { return new TkvCheckGroupButton(this); }

bool TkvCustomCheckGroup::ItemChecked(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) return false;
  // An out-of-range index reads as unchecked rather than throwing.
  return static_cast<TkvCheckBox*>(FButtons[static_cast<size_t>(Index)])->Checked();
}

void TkvCustomCheckGroup::SetItemChecked(int Index, bool Value) {
  // While the group loads its buttons are built at its end; a check state given before that
  // (by the loading form's own Loaded, which runs first) builds them now.
  if (Loading(this) && ButtonCount() < FItems->Count()) UpdateButtons();
  if (Index < 0 || Index >= ButtonCount()) return;
  static_cast<TkvCheckBox*>(FButtons[static_cast<size_t>(Index)])->SetChecked(Value);
}

void TkvCustomCheckGroup::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // The new value also reaches existing buttons; AdjustButtonCount applies it to buttons made
  // later.
  for (TkvCustomButtonControl* b : FButtons) b->SetShowFocusRect(Value);
}

}  // namespace kalvora
