#include "app/persistent_scene.h"
#include "app/simulated_scene.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "core/level_info_so.h"
#include "platform/render/camera.h"
#include "platform/render/render_geometry.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/find.h"
#include "platform/scene/scene_object.h"
#include "shooting/player/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace game {
namespace {

// The screens a level must read on: a 9:16 phone and a tall 9:21 one, in window pixels.
struct PhoneScreen {
  const char* name;
  int width;
  int height;
};
constexpr PhoneScreen PHONES[] = {{"1080x1920", 1080, 1920}, {"540x1260", 540, 1260}};

// What a player calls clearly on screen: the whole drawn figure, not just its middle, at least this share of the
// picture's width away from each of its edges (65 pixels of a 1080-pixel-wide picture, 32 on a 540-pixel-wide
// phone). The camera keeps the figures' middles 100 pixels in from the sides, so a figure drawn wide of that
// shows at once.
constexpr float MARGIN_SHARE = 0.06f;

// The screen rectangle a figure's drawing covers.
struct ScreenBox : GeometrySink {
  float left = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  float bottom = std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::lowest();
  void AddTriangles(const std::shared_ptr<Texture2D>&, std::span<const RenderVertex> vertices,
                    std::span<const int>) override {
    for (const RenderVertex& v : vertices) {
      left = std::min(left, v.position.x);
      right = std::max(right, v.position.x);
      bottom = std::min(bottom, v.position.y);
      top = std::max(top, v.position.y);
    }
  }
  bool empty() const { return left > right; }
};

// Where the drawn figure of OBJECT lies on the reference screen, seen through CAMERA.
ScreenBox DrawnBox(const SceneObject& object, const Camera& camera) {
  ScreenBox box;
  std::vector<Renderer*> renderers;
  object.GetComponentsInChildren(renderers);
  for (const Renderer* renderer : renderers) {
    if (renderer->isActiveAndEnabled()) renderer->BuildGeometry(camera, box);
  }
  return box;
}

// How far BOX keeps from the nearest edge of the picture a window of PHONE shows, as a share of the picture's
// width there; negative when it reaches past an edge. The picture is the reference screen scaled to fit the
// window, so on a tall phone it is framed as on the reference one, with bars above and below.
float ClearanceOnPhone(const ScreenBox& box, const PhoneScreen& phone) {
  const Letterbox shown = Letterbox::ForWindow(phone.width, phone.height);
  const float nearest = std::min({box.left, static_cast<float>(Screen::width()) - box.right, box.bottom,
                                  static_cast<float>(Screen::height()) - box.top});
  return nearest * shown.scale / shown.width;
}

// Each level opens with the player and every enemy clearly in view, on a 9:16 and on a 9:21 phone: the camera
// frames them as the level loads, and a figure cut by the screen's edge is a level the player cannot read.
TEST(LevelFraming, EveryLevelShowsThePlayerAndEveryEnemyWithAMargin) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(ReadPersistentSceneCatalogue(catalogue, error)) << error;
  ASSERT_FALSE(catalogue.levelInfos.empty());
  SimulatedScene scene;
  ASSERT_TRUE(scene.ready());
  for (int level = 0; level < static_cast<int>(catalogue.levelInfos.size()); ++level) {
    SCOPED_TRACE("level " + std::to_string(level) + " (catalogue index)");
    SimulationSettings settings;
    // As the level's first picture: the opening move of the camera has ended, nobody has touched the screen.
    settings.tailSeconds = 1.5f;
    scene.Begin(level, settings);
    scene.PlayOn({}, settings);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    std::vector<std::pair<std::string, const SceneObject*>> figures;
    if (const auto* player = FindObjectOfType<Player>()) figures.emplace_back("the player", &player->gameObject());
    const auto* enemies = FindObjectOfType<EnemyManager>();
    ASSERT_NE(enemies, nullptr);
    int index = 0;
    for (const Ref<Enemy>& enemy : enemies->enemyList) {
      if (enemy && enemy->isActive) {
        figures.emplace_back("enemy " + std::to_string(index), &enemy->gameObject());
      }
      ++index;
    }
    ASSERT_EQ(figures.size(), catalogue.levelInfos[static_cast<std::size_t>(level)].enemies.size() + 1)
        << "the player and every enemy of the record take part";
    for (const auto& [name, object] : figures) {
      const ScreenBox box = DrawnBox(*object, *camera);
      ASSERT_FALSE(box.empty()) << name << " is not drawn";
      for (const PhoneScreen& phone : PHONES) {
        EXPECT_GE(ClearanceOnPhone(box, phone), MARGIN_SHARE)
            << name << " on a " << phone.name
            << " screen (share of the picture's width from its nearest edge): drawn over x " << box.left << " to "
            << box.right << ", y " << box.bottom << " to " << box.top << " of the 1080 x 1920 picture";
      }
    }
  }
}

}  // namespace
}  // namespace game
