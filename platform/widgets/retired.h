#pragma once
// Objects a control takes out while it handles a message (a node or item deleted inside one of its
// own events), freed once the outermost message it is handling is done
// (TCustomItemControl::MessagesDone), so that the code after the event may still look at them
// (internal to the widgets layer).
#include <vector>

namespace kalvora::kvwgt {

template <class T>
class TRetired {
public:
  TRetired() = default;
  TRetired(const TRetired&) = delete;
  TRetired& operator=(const TRetired&) = delete;
  ~TRetired() { FreeAll(); }

  // Frees Object now, or (Later: inside a message) when FreeAll comes.
  void Retire(T* Object, bool Later) {
    if (Later) FObjects.push_back(Object);
    else delete Object;
  }
  void FreeAll() {
    std::vector<T*> objects;
    objects.swap(FObjects);
    for (T* o : objects) delete o;
  }

private:
  std::vector<T*> FObjects;
};

}  // namespace kalvora::kvwgt
