/*
 * Hands each report to the registered ServiceOutbox, or keeps it in a bounded in-memory list when
 * none is registered.
 */
#include "platform/system/service_outbox.h"

#include "platform/base/service_locator.h"

#include <deque>

namespace game {
namespace {

// Held around every use of Kept(), whose reference carries no lock of its own.
std::mutex keptMutex;
std::deque<ServiceReport>& Kept() {
  static std::deque<ServiceReport> kept;
  return kept;
}

}  // namespace

void ServiceOutbox::Send(ServiceReport report) {
  if (ServiceOutbox* outbox = Services::Find<ServiceOutbox>()) {
    outbox->Enqueue(std::move(report));
    return;
  }
  const std::lock_guard lock(keptMutex);
  Kept().push_back(std::move(report));
  // Bounded like a real outbox: the oldest go first.
  while (Kept().size() > MAX_KEPT) Kept().pop_front();
}

std::vector<ServiceReport> ServiceOutbox::KeptLocally() {
  const std::lock_guard lock(keptMutex);
  // Copied under the lock, oldest first.
  return {Kept().begin(), Kept().end()};
}

void ServiceOutbox::ClearKeptLocally() {
  const std::lock_guard lock(keptMutex);
  Kept().clear();
}

}  // namespace game
