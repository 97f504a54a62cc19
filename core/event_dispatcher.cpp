/*
 * Keeps a list of callbacks for each event and runs them on a post. The extension functions drop
 * their first argument and pass the rest to the one EventDispatcher instance, so their callers
 * share its map. Removal finds a callback through EventCallback's equality, so a freshly built one
 * matches.
 */
#include "core/event_dispatcher.h"

#include <iterator>
#include <utility>

namespace game {

bool EventCallback::operator==(const EventCallback& other) const {
  // Two absent callbacks are equal, an absent and a present one are not; past this line both
  // targets can be dereferenced.
  if (!target_ || !other.target_) return !target_ && !other.target_;
  return target_ == other.target_ || target_->Equals(*other.target_);
}

void EventDispatcher::OnCreated() { listeners_.clear(); }

void EventDispatcher::RegisterListener(EventID eventID, const EventCallback& callback) {
  if (eventID == EventID::None || !callback) return;
  listeners_[eventID].push_back(callback);
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
  if (eventID == EventID::None || !callback) return;
  const auto entry = listeners_.find(eventID);
  if (entry == listeners_.end()) return;
  std::vector<EventCallback>& list = entry->second;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == callback) {
      // A reverse iterator's base() lies one past its element, hence the extra step: for a match
      // at index 2 of 3, it.base() is the end and next(it).base() is index 2.
      list.erase(std::next(it).base());
      return;
    }
  }
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
  const auto entry = listeners_.find(eventID);
  if (entry == listeners_.end()) return;
  if (entry->second.empty()) {
    listeners_.erase(entry);
    return;
  }
  // The list of this moment: callbacks may register or remove (and so move
  // the stored vector) while this post runs.
  const std::vector<EventCallback> current = entry->second;
  // A callback removed by an earlier one in this loop still runs from the copy, so its receiver
  // must live until the post ends.
  for (const EventCallback& callback : current) callback(param);
}

void EventDispatcher::ClearAllListener() { listeners_.clear(); }

void EventDispatcherExtension::RegisterListener(const void*, EventID eventID, const EventCallback& callback) {
  EventDispatcher::Instance().RegisterListener(eventID, callback);
}

void EventDispatcherExtension::RemoveListener(const void*, EventID eventID, const EventCallback& callback) {
  EventDispatcher::Instance().RemoveListener(eventID, callback);
}

void EventDispatcherExtension::PostEvent(const void*, EventID eventID, const EventParam& param) {
  EventDispatcher::Instance().PostEvent(eventID, param);
}

void EventDispatcherExtension::PostEvent(const void*, EventID eventID) {
  EventDispatcher::Instance().PostEvent(eventID, EventParam{});
}

}  // namespace game
