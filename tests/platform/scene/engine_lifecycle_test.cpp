#include "platform/scene/detail/engine_lifecycle.h"

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Game code creates, enables and destroys through SceneObject and Component; the engine's side of
// those calls is reachable only through the internal interface, so nothing can take a component
// out of the frame steps behind its owner's back.
template <typename E>
concept ExposesLifecycle = requires(E& engine, Component& component) {
  engine.SetComponentLive(component, true);
}
|| requires(E& engine, Component& component) { engine.OnComponentAttached(component); }
|| requires(E& engine, SceneObject& object) { engine.DestroyObjectNow(object); }
|| requires(E& engine, Component& component) { engine.DestroyComponentNow(component); }
|| requires(E& engine, SceneObject& object) { engine.DetachRoot(object); }
|| requires(E& engine, Object* object) { engine.QueueDestroy(object, 0.0f); };

static_assert(!ExposesLifecycle<Engine>);
static_assert(ExposesLifecycle<detail::EngineLifecycle>);

// Test engines nest (a test's inside a fixture's); the lifecycle calls go to the innermost.
TEST(EngineLifecycle, FollowsTheCurrentEngine) {
  testing::EngineFixture outer;
  EXPECT_EQ(&detail::CurrentLifecycle(), static_cast<detail::EngineLifecycle*>(&outer.engine));
  {
    Engine inner;
    EXPECT_EQ(&detail::CurrentLifecycle(), static_cast<detail::EngineLifecycle*>(&inner));
  }
  EXPECT_EQ(&detail::CurrentLifecycle(), static_cast<detail::EngineLifecycle*>(&outer.engine));
}

}  // namespace
}  // namespace game
