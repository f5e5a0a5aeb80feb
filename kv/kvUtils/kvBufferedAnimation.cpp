/*
 * Binds the optional buffered-animation entry points into one shared table when the unit starts
 * and clears them when it ends. BufferedAnimationApi hands out that table read-only.
 */
#include "kv/kvUtils/kvBufferedAnimation.h"

namespace kalvora {

namespace {
// The table is a function-local static, built on the first call, so it exists by the time GUnit's
// constructor binds into it. Since it is finished before GUnit is, it is destroyed after GUnit,
// and ~TUnitLifetime still finds it.
TkvBufferedAnimationApi& Api() {
  static TkvBufferedAnimationApi api;
  return api;
}

template <class F>
void Bind(F& Slot, const char* Name) {
  Slot = reinterpret_cast<F>(GetThemeProcAddress(Name));
}

// The unit's start-up and end.
struct TUnitLifetime {
  TUnitLifetime() { LoadBufferedAnimation(); }
  ~TUnitLifetime() { UnloadBufferedAnimation(); }
} GUnit;
}  // namespace

const TkvBufferedAnimationApi& BufferedAnimationApi() { return Api(); }

void LoadBufferedAnimation() {
  TkvBufferedAnimationApi& a = Api();
  Bind(a.Begin, "BeginBufferedAnimation");
  Bind(a.End, "EndBufferedAnimation");
  Bind(a.Render, "BufferedPaintRenderAnimation");
  Bind(a.StopAll, "BufferedPaintStopAllAnimations");
}

// A default-constructed table resets every slot to nullptr.
void UnloadBufferedAnimation() { Api() = TkvBufferedAnimationApi(); }

// Only Begin decides availability; the other slots are not checked.
bool IsAnimationAvailable() { return Api().Begin != nullptr; }

}  // namespace kalvora
