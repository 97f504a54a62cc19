#pragma once

#include "app/assembly/map_templates.h"
#include "core/event_dispatcher.h"
#include "platform/art/art_kit.h"
#include "platform/base/data_folder.h"
#include "platform/render/sprite.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "tests/support/physics_test_support.h"

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

/// A small ground picture of NAME: a painted block WIDTH x HEIGHT pixels at
/// 100 pixels per unit, pivot in the middle, as the ground shapes come.
inline std::shared_ptr<Sprite> FixtureGroundSprite(const std::string& name, int width, int height) {
  const std::vector<Vector2> outline{{0.0f, 12.0f},
                                     {static_cast<float>(width), 12.0f},
                                     {static_cast<float>(width), static_cast<float>(height)},
                                     {0.0f, static_cast<float>(height)}};
  return Sprite::FromTexture(art::DirtGround(outline, width, height, 3), 100.0f, {0.5f, 0.5f}, name);
}

/// A headless world with the map object templates built from the default values.
struct WorldFixture : PhysicsFixture {
  MapObjectValues values;

  /// Every object of the scene named NAME, active or not.
  int CountNamed(const std::string& name) const {
    int count = 0;
    engine.ForEachObject([&](SceneObject& o) { count += o.name() == name ? 1 : 0; }, true);
    return count;
  }
  /// What the game manager does before each build, and the frame in which
  /// the objects it destroyed go.
  void ResetLevel() {
    EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
    Frames(1);
  }
};

}  // namespace game::testing
