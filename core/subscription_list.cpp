/*
 * Replays the recorded pairs as removals, then empties the list, so a second call removes nothing.
 */
#include "core/subscription_list.h"

namespace game {

void SubscriptionList::RemoveAll() {
  for (const Entry& entry : entries_) EventDispatcherExtension::RemoveListener(this, entry.eventID, entry.callback);
  entries_.clear();
}

}  // namespace game
