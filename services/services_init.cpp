/*
 * Passes the scene's start on to the GameServices singleton, and does nothing when no instance
 * exists.
 */
#include "services/services_init.h"

#include "services/game_services.h"

namespace game {

void ServicesInit::Start() {
  if (GameServices* services = GameServices::Instance()) services->Initialize();
}

}  // namespace game
