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
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

// What keeps a level of the scene's catalogue from opening with the player and every enemy clearly in view, on a
// 9:16 and on a 9:21 phone, one line each, naming the level and the figure: the camera frames them as the level
// loads, and a figure cut by the screen's edge is a level the player cannot read.
std::vector<std::string> FramingFaults() {
  std::vector<std::string> faults;
  LevelInfoSO catalogue;
  std::string error;
  if (!ReadPersistentSceneCatalogue(catalogue, error)) return {error};
  SimulatedScene scene;
  if (!scene.ready()) return {"no headless display"};
  for (int level = 0; level < static_cast<int>(catalogue.levelInfos.size()); ++level) {
    const std::string where = "level " + std::to_string(level + 1) + " (catalogue index " + std::to_string(level) + ")";
    SimulationSettings settings;
    // As the level's first picture: the opening move of the camera has ended, nobody has touched the screen.
    settings.tailSeconds = 1.5f;
    scene.Begin(level, settings);
    scene.PlayOn({}, settings);
    const Camera* camera = Camera::main();
    const auto* enemies = FindObjectOfType<EnemyManager>();
    const auto* player = FindObjectOfType<Player>();
    if (!camera || !enemies || !player) return {where + ": the scene has no camera, player or enemies"};
    std::vector<std::pair<std::string, const SceneObject*>> figures{{"the player", &player->gameObject()}};
    for (const Ref<Enemy>& enemy : enemies->enemyList) {
      if (!enemy || !enemy->isActive) continue;
      const Vector3 at = enemy->transform().position();
      figures.emplace_back("the enemy at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")",
                           &enemy->gameObject());
    }
    if (figures.size() != catalogue.levelInfos[static_cast<std::size_t>(level)].enemies.size() + 1) {
      faults.push_back(where + ": not every enemy of the record takes part");
    }
    for (const auto& [name, object] : figures) {
      const ScreenBox box = DrawnBox(*object, *camera);
      if (box.empty()) {
        faults.push_back(where + ": " + name + " is not drawn");
        continue;
      }
      for (const PhoneScreen& phone : PHONES) {
        const float clearance = ClearanceOnPhone(box, phone);
        if (clearance >= MARGIN_SHARE) continue;
        faults.push_back(where + ": " + name + " on a " + phone.name + " phone is " +
                         std::to_string(clearance * 100.0f) +
                         "% of the picture's width from its nearest edge; drawn over x " + std::to_string(box.left) +
                         " to " + std::to_string(box.right) + ", y " + std::to_string(box.bottom) + " to " +
                         std::to_string(box.top) + " of the 1080 x 1920 picture");
      }
    }
  }
  return faults;
}

TEST(LevelFraming, EveryLevelShowsThePlayerAndEveryEnemyWithAMargin) {
  for (const std::string& fault : FramingFaults()) ADD_FAILURE() << fault;
}

// A level spread wider than the camera can frame (its enemy moved far to the right) is named, with what of it
// falls outside: the camera centres between the two, and the player is cut off at the left.
TEST(LevelFraming, ALevelTooWideToFrameIsNamedWithWhatFallsOutside) {
  LevelInfoSO shipped;
  std::string error;
  ASSERT_TRUE(ReadPersistentSceneCatalogue(shipped, error)) << error;
  LevelInfoSO catalogue;
  catalogue.levelInfos = {shipped.levelInfos.front()};
  LevelInfo& level = catalogue.levelInfos.front();
  ASSERT_FALSE(level.enemies.empty());
  level.enemies.front().pos.x += 25.0f;
  testing::TempDir dir("framing-out-of-view");
  const std::string file = (dir.path / "levels.json").string();
  std::ofstream(file) << catalogue.ToJson();
  SetLevelCatalogueFile(file);
  const std::vector<std::string> faults = FramingFaults();
  SetLevelCatalogueFile("");
  ASSERT_FALSE(faults.empty());
  for (const std::string& fault : faults) EXPECT_EQ(fault.rfind("level 1 (catalogue index 0): ", 0), 0u) << fault;
  for (const char* phone : {"1080x1920", "540x1260"}) {
    const std::string cut = std::string("the player on a ") + phone + " phone";
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
      return f.find(cut) != std::string::npos;
    })) << cut;
  }
}

}  // namespace
}  // namespace game
