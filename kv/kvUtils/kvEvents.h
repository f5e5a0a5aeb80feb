#pragma once
// Running a handler that may free the object it is stored in.
#include <utility>

#include "platform/core/events.h"

namespace kalvora {

// Calls an event from a copy of it. For a handler stored in an object the handler itself may
// free (an item's OnClick that deletes the item, or frees the control that owns it): the copy
// keeps the handler, and whatever it captured, alive until it returns.
template <class... Args, class... A>
void CallDetached(const TEvent<Args...>& Event, A&&... args) {
  const TEvent<Args...> copy = Event;
  copy(std::forward<A>(args)...);
}

}  // namespace kalvora
