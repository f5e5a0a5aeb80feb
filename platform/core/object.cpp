/*
 * Provides the root class info and TPersistent's default assignment, error and name-path logic.
 * Assign works by double dispatch: it asks Source to AssignTo this object, and the base AssignTo
 * throws.
 */
#include "platform/core/object.h"

#include "platform/core/classes.h"
#include "platform/core/exceptions.h"

namespace kalvora {

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info("TObject", nullptr, nullptr, nullptr);
  return info;
}

const TClassInfo& TObject::ClassType() const { return StaticClass(); }
const String& TObject::ClassName() const { return ClassType().Name(); }
bool TObject::InheritsFrom(const TClassInfo& cls) const { return ClassType().InheritsFrom(cls); }

void Free(TObject* object) {
  // Null is ignored, so FreeAndNil on a cleared pointer is harmless.
  if (!object) return;
  object->BeforeDestruction();
  delete object;
}

KV_IMPLEMENT_CLASS(TPersistent) {}

void TPersistent::Assign(const TPersistent* Source) {
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
  String from = Source ? Source->ClassName() : String("nil");
  throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

String TPersistent::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (owner) {
    String s = owner->GetNamePath();
    // An owner whose path is empty yields just this class name, with no leading dot.
    return s.empty() ? ClassName() : s + "." + ClassName();
  }
  return ClassName();
}

}  // namespace kalvora
