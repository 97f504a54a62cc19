#pragma once

#include "platform/base/object.h"
#include "platform/ui_toolkit/button.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

/// One of a screen's buttons and the handler of the screen that its click runs.
template <class Owner>
using ButtonBinding = std::pair<Ref<Button>*, void (Owner::*)()>;

/// Adds (ATTACH) or removes the click listeners of a screen's BINDINGS, keeping their ids in LISTENERS in
/// binding order (0 for a button that is not set). A click reaches OWNER only while it lives, so a button
/// that outlives its screen never calls into a destroyed one. Removing uses the ids attaching kept, so the
/// same table must be passed both times.
template <class Owner, std::size_t N>
void AttachButtonBindings(Owner& owner, const ButtonBinding<Owner> (&bindings)[N], bool attach,
                          std::vector<int>& listeners) {
  if (!attach) {
    for (std::size_t i = 0; i < listeners.size() && i < N; ++i) {
      if (Button* button = bindings[i].first->Get()) button->onClick.RemoveListener(listeners[i]);
    }
    listeners.clear();
    return;
  }
  listeners.clear();
  Ref<Owner> self(&owner);
  for (const auto& binding : bindings) {
    int id = 0;
    if (Button* button = binding.first->Get()) {
      id = button->onClick.AddListener([self, handler = binding.second] {
        if (Owner* target = self.Get()) (target->*handler)();
      });
    }
    listeners.push_back(id);
  }
}

}  // namespace game
