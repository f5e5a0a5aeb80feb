/*
 * Builds an ownership tree: each component lists the components it owns, frees them when it is
 * destroyed, and keeps their names unique among siblings. Removal is broadcast through
 * Notification, which clears published fields that point at the leaving component and passes the
 * message down to every owned component. FreeNotification links components under different owners
 * so they hear of each other's removal too. FComponentsChanges counts list edits so a broadcast
 * can tell when its snapshot went stale.
 */
#include "platform/core/component.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/classes.h"
#include "platform/core/exceptions.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TComponent) {
  r.Prop("Name", &TComponent::Name, &TComponent::SetName);
  r.Prop("Tag", &TComponent::Tag, &TComponent::SetTag, intptr_t{0});
}

bool IsValidIdent(const String& s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  // ASCII letters and underscore may start a name and digits may follow: "_a1" passes, while "1a"
  // and "" fail.
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

TComponent::TComponent(TComponent* AOwner) {
  // The name is still empty here, so InsertComponent's uniqueness check finds nothing to reject.
  if (AOwner) AOwner->InsertComponent(this);
}

// Lets an owner announce a child's removal while the child is whole. The destructor repeats both
// calls, and their guards turn the repeats into no-ops.
void TComponent::BeforeDestruction() {
  Destroying();
  NotifyRemoval();
}

TComponent::~TComponent() {
  Destroying();
  NotifyRemoval();
  DestroyComponents();
  // Remove, not RemoveComponent, so the owner is not sent a second opRemove after NotifyRemoval.
  if (FOwner) FOwner->Remove(this);
}

void TComponent::NotifyRemoval() {
  if (FRemovalNotified) return;
  FRemovalNotified = true;
  // Components that asked to be told. Each removes itself from our list in its handler.
  while (!FFreeNotifies.empty()) {
    // Both links are dropped before the handler runs, so the handler's RemoveFreeNotification
    // finds nothing left to erase.
    TComponent* c = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& theirs = c->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    c->Notification(this, opRemove);
  }
  // The owner and everything it owns.
  if (FOwner) FOwner->Notification(this, opRemove);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // An unnamed component is never found, so any number of components may share the empty name.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  (void)CurName;
  // An empty new name is never checked, and a match on AComponent itself is allowed.
  if (AComponent && !NewName.empty() && !SameText(CurName, NewName)) {
    TComponent* existing = FindComponent(NewName);
    if (existing && existing != AComponent)
      throw EComponentError("A component named " + NewName + " already exists");
  }
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  // Without an owner, ValidateRename gets a null component and so rejects nothing; only siblings
  // must differ.
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) return;
  // The name is checked against the new owner before the old owner lets go, so a clash throws with
  // the component still where it was.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  ++FComponentsChanges;
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  // Components mostly leave last first: search from the end.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  // The counter rises even if the component was not listed, which makes a running broadcast
  // rebuild its member set.
  ++FComponentsChanges;
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Announce first, while the component is whole and still listed.
    c->BeforeDestruction();
    // A handler run by BeforeDestruction may already have taken c out of the list. Popping only
    // when c is still last avoids removing another component. Otherwise c's destructor leaves
    // whatever owner it then has.
    if (!FComponents.empty() && FComponents.back() == c) {
      FComponents.pop_back();
      ++FComponentsChanges;
      c->FOwner = nullptr;
    }
    delete c;
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) {
    RemoveFreeNotification(AComponent);
    // Published fields (a form's pointers to its components) forget the component.
    ClassType().ForEachField([&](const TFieldInfo& f) {
      // Fields holding the departing component are set to null rather than left pointing at a
      // freed object.
      if (f.Get(this) == AComponent) f.Set(this, nullptr);
    });
  }
  // Iterate over a copy: a handler may free components of ours. Those are skipped; the list of
  // members is looked at only once it has changed, so a removal costs linear time in the
  // number of components, not quadratic.
  std::vector<TComponent*> list = FComponents;
  uint64_t seen = FComponentsChanges;
  std::unordered_set<TComponent*> members;
  bool check = false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TComponent* c = *it;
    if (c == AComponent) continue;
    if (FComponentsChanges != seen) {
      members = std::unordered_set<TComponent*>(FComponents.begin(), FComponents.end());
      seen = FComponentsChanges;
      check = true;
    }
    if (check && !members.contains(c)) continue;
    c->Notification(AComponent, Operation);
  }
}

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) const {
  if (Root != this) return;
  for (TComponent* c : FComponents)
    if (!c->HasParent()) Proc(c);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Siblings under one owner already hear of each other's removal through the owner's broadcast.
  // Links are therefore stored only when this component is unowned or the two have different
  // owners, and each side lists the other at most once.
  if (FOwner == nullptr || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
      FFreeNotifies.push_back(AComponent);
    auto& theirs = AComponent->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  RemoveNotification(AComponent);
  if (AComponent) AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

void TComponent::SetComponentState(TComponentStateFlag Flag, bool On) {
  if (On) FComponentState.Include(Flag);
  else FComponentState.Exclude(Flag);
}

void TComponent::SetSubComponent(bool Value) {
  if (Value) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::BeginLoading() {
  FComponentState.Include(csLoading);
  FComponentState.Include(csReading);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::CancelLoading() {
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetComponentState(csDesigning, Value);
  // With SetChildren, the flag spreads through every level of owned components.
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  // Marks the whole owned subtree. The early return stops a second pass when the destructor
  // repeats the call.
  for (TComponent* c : FComponents) c->Destroying();
}

}  // namespace kalvora
