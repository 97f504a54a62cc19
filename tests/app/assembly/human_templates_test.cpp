/*
 * Builds the player and enemy templates from authored values and checks their guns. One test turns
 * the player's body and reads the barrel and muzzle transforms, which must follow it; the other
 * looks for the player's two gun models and counts the painted guns still shown on each kind of
 * human.
 */
#include "app/assembly/human_templates.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "tests/characters/characters_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace game {
namespace {

// The angle of a direction in the plane, degrees.
float AngleOf(Vector3 direction) { return std::atan2(direction.y, direction.x) * 180.0f / 3.14159265f; }

TEST(PlayerTemplate, TheAimedBodyTurnsTheBarrelAndTheMuzzleLeadsItsShots) {
  testing::PhysicsFixture f;
  const HumanTemplateValues values = testing::AuthoredHumanValues();
  auto* player = Instantiate(*BuildPlayerTemplate(values, 3))->GetComponent<Player>();
  // Stops the test here if a transform is unset, since each one is dereferenced below.
  ASSERT_TRUE(player->bodyTransform && player->gunBarrelTransform && player->gunMuzzleTransform &&
              player->neckTransform);
  for (const float z : {-30.0f, 0.0f, 25.0f, 70.0f}) {
    SCOPED_TRACE(z);
    player->bodyTransform->SetLocalEulerAngles({0.0f, 0.0f, z});
    // The standing torso under the body is upright while the template is not animated.
    EXPECT_NEAR(AngleOf(player->gunBarrelTransform->right()), z, 1e-3f);
    // The dot product measures how far the muzzle lies along the barrel's own direction, so a
    // muzzle behind the body would give a negative number.
    const Vector3 ahead = player->gunMuzzleTransform->position() - player->bodyTransform->position();
    EXPECT_GT(Vector3::Dot(ahead, player->gunBarrelTransform->right()), 0.5f) << "the muzzle is at arm's length";
  }
  // Half a turn about y takes right from (1, 0, 0) to (-1, 0, 0). AngleOf would sit on its jump
  // between 180 and -180 there, so x is compared instead.
  player->bodyTransform->SetLocalEulerAngles({0.0f, -180.0f, 0.0f});
  EXPECT_NEAR(player->gunBarrelTransform->right().x, -1.0f, 1e-4f) << "mirrored, it fires to the left";
}

TEST(PlayerTemplate, TwoGunModelsReplaceThePaintedPistolWhichTheEnemiesKeep) {
  testing::PhysicsFixture f;
  const HumanTemplateValues values = testing::AuthoredHumanValues();
  SceneObject* player = BuildPlayerTemplate(values, 3);
  for (const char* name : {PLAYER_GUN_MODEL_IDLE, PLAYER_GUN_MODEL_ANIM}) {
    SCOPED_TRACE(name);
    const MeshRenderer* model = FindPlayerGunModel(*player, name);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->mesh && model->material && model->material->mainTexture);
  }
  // A sprite adds one only if its object is named "Gun" and it is enabled, so a painted gun that
  // is present but disabled counts as hidden.
  const auto paintedGuns = [](const SceneObject& human) {
    std::vector<SpriteRenderer*> sprites;
    human.GetComponentsInChildren(sprites, true);
    int shown = 0;
    for (const SpriteRenderer* sprite : sprites) shown += sprite->gameObject().name() == "Gun" && sprite->enabled();
    return shown;
  };
  EXPECT_EQ(paintedGuns(*player), 0);
  EXPECT_EQ(paintedGuns(*BuildEnemyTemplate(values, 0, 3)), 1);
}

}  // namespace
}  // namespace game
