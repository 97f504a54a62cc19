/*
 * Hands out the current engine as its lifecycle interface only.
 */
#include "platform/scene/detail/engine_lifecycle.h"

#include "platform/scene/engine.h"

namespace game::detail {

EngineLifecycle& CurrentLifecycle() { return Engine::Current(); }

}  // namespace game::detail
