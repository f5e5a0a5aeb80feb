#pragma once
// Objects a control takes out while it handles a message (a node or item deleted inside one of its
// own events), freed once the outermost message it is handling is done, so that the code after
// the event may still look at them (internal to the widgets layer).
#include <vector>

namespace kalvora::kvwgt {

template <class T>
class TRetired {
public:
  TRetired() = default;
  TRetired(const TRetired&) = delete;
  TRetired& operator=(const TRetired&) = delete;
  ~TRetired() { FreeAll(); }

  // Around each message the control handles.
  void Enter() { ++FDepth; }
  void Leave() {
    if (FDepth > 0 && --FDepth == 0) FreeAll();
  }
  // Frees Object now, or (inside a message) when the outermost one is done.
  void Retire(T* Object) {
    if (FDepth > 0) FObjects.push_back(Object);
    else delete Object;
  }
  void FreeAll() {
    std::vector<T*> objects;
    objects.swap(FObjects);
    for (T* o : objects) delete o;
  }

private:
  int FDepth = 0;
  std::vector<T*> FObjects;
};

}  // namespace kalvora::kvwgt
