#pragma once

#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/event_param.h"

#include <vector>

namespace game {

/// What one component listens to on the bus, written once: each Register in the component's
/// OnEnable registers a handler and records it, and RemoveAll in its OnDisable removes every
/// recorded one, in the order they were registered. A subclass registers into its base's list,
/// so the base's OnDisable removes the subclass's handlers too.
class SubscriptionList {
 public:
  SubscriptionList() = default;
  /// A copy of a component has registered nothing yet: its list starts empty, and the handlers
  /// of the original stay the original's to remove.
  SubscriptionList(const SubscriptionList& /*other*/) {}
  SubscriptionList& operator=(const SubscriptionList&) = delete;
  ~SubscriptionList() = default;

  /// Registers HANDLER of RECEIVER for EVENTID and records it.
  template <class R, class T>
  void Register(R* receiver, EventID eventID, void (T::*handler)(const EventParam&)) {
    const EventCallback callback = EventCallback::Bind<T>(receiver, handler);
    EventDispatcherExtension::RegisterListener(receiver, eventID, callback);
    entries_.push_back({eventID, callback});
  }
  /// Removes every recorded handler from the bus and forgets them.
  void RemoveAll();
  /// Handlers registered and not yet removed.
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    EventID eventID;
    EventCallback callback;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
