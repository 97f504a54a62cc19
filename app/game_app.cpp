#include "app/game_app.h"

namespace game {

int RunGame(int /*argc*/, char** /*argv*/) { return 0; }

}  // namespace game
