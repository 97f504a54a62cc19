/*
 * Runs a coroutine that asks the connectivity probe, waits, and asks again. Each answer goes
 * through HandleAnswer, which records it and shows or hides the popup. The loop ends when the
 * component is gone or when there is no probe.
 */
#include "services/internet_connection_checking.h"

#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/connectivity_probe.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"

namespace game {

GAME_COMPONENT_IMPL(InternetConnectionChecking)

void InternetConnectionChecking::Start() { Async::Run(CheckLoop(Ref<InternetConnectionChecking>(this))); }

Routine InternetConnectionChecking::CheckLoop(Ref<InternetConnectionChecking> self) {
  for (;;) {
    // Resolved anew each round, because the component may have been destroyed during the wait
    // below.
    InternetConnectionChecking* checker = self.Get();
    if (!checker) co_return;
    // Answers are handled as they come: a slow check overlapping the next one is decided by whichever ends last.
    const bool started = checker->SendRequest2([self](bool answer) {
      // The answer can come after the component is gone, so the callback holds the Ref, not a bare
      // pointer.
      if (InternetConnectionChecking* live = self.Get()) live->HandleAnswer(answer);
    });
    if (!started) {
      Log::Info("InternetConnectionChecking: no connectivity probe on this device; the connection is not checked");
      co_return;
    }
    co_await WaitForSeconds(CHECK_INTERVAL_SECONDS);
  }
}

bool InternetConnectionChecking::SendRequest2(std::function<void(bool)> action) {
  ConnectivityProbe* probe = Services::Find<ConnectivityProbe>();
  if (!probe) return false;
  probe->Check(std::move(action));
  return true;
}

void InternetConnectionChecking::ShowPopupWithValidate() {
  if (UserData::LevelNumber() > LAST_OFFLINE_LEVEL) ShowPopup();
}

void InternetConnectionChecking::HandleAnswer(bool answer) {
  _connected = answer;
  if (answer) {
    // Hides at every level number, so a popup raised through ShowPopupWithValidate goes too.
    HidePopup();
  } else if (UserData::LevelNumber() > LAST_OFFLINE_LEVEL) {
    ShowPopup();
  }
}

}  // namespace game
