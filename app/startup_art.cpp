/*
 * Gathers the pictures painted while a level session is built.
 */
#include "app/startup_art.h"

#include "app/level_session.h"
#include "platform/art/baked_art.h"

namespace game {

std::map<std::string, std::shared_ptr<const Texture2D>> PaintStartupArt() {
  // Must stand before the session, whose construction does the painting.
  const art::ArtRecorder recorder;
  const LevelSession session(0);
  if (!session.ready()) return {};
  return recorder.Pictures();
}

}  // namespace game
