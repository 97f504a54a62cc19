/*
 * Gives player and aiming tests a headless gameplay scene, a hand-built gun and a log of player
 * events. PlayerWorld creates the objects, connects their references, initializes them and then
 * runs one frame; the scene owns the objects and the fixture keeps plain pointers. Tests usually
 * go on with StartPlaying, steer through the scripted pointer and read the barrel, lines or log
 * afterwards. HandBuiltGun also serves tests without a player, since it needs only a scene to
 * create its template in.
 */
#pragma once

#include "app/assembly/human_templates.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "characters/human_rig.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "core/user_data.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/aiming/one_shot_sign.h"
#include "shooting/guns/gun_info.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/support/physics_test_support.h"
#include "tests/support/ui_test_support.h"
#include "ui/game_play_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::testing {

/// A projectile template of MASS, GRAVITYSCALE and DRAG, and a gun record that fires it, built by hand.
inline GunInfo HandBuiltGun(float mass = 1.0f, float gravityScale = 1.0f, float drag = 0.0f) {
  SceneObject* bullet = SceneObject::CreateTemplate("TestBullet");
  auto* body = bullet->AddComponent<Rigidbody2D>();
  body->SetMass(mass);
  body->SetGravityScale(gravityScale);
  body->SetDrag(drag);
  GunInfo gun;
  gun.gunName = "TestGun";
  gun.type = GunType::Grenade;
  // The record only points at this component of the template object, so a copied record fires the
  // same template.
  gun.bulletTemplate = bullet->AddComponent<BulletBaseD2D>();
  return gun;
}

/// The events the player posts, in order, by name; PlayerAiming carries its argument.
class PlayerEventLog {
 public:
  // Every callback binds this object's address, so the log has to stay where it was built; that is
  // why copying is deleted and the destructor unregisters.
  PlayerEventLog() {
    for (const Entry& e : Entries())
      EventDispatcherExtension::RegisterListener(this, e.id, EventCallback::Bind(this, e.handler));
  }
  ~PlayerEventLog() {
    for (const Entry& e : Entries())
      EventDispatcherExtension::RemoveListener(this, e.id, EventCallback::Bind(this, e.handler));
  }
  PlayerEventLog(const PlayerEventLog&) = delete;
  PlayerEventLog& operator=(const PlayerEventLog&) = delete;

  std::vector<std::string> names;

 private:
  struct Entry {
    EventID id;
    void (PlayerEventLog::*handler)(const EventParam&);
  };
  // Registration and removal both walk this one table, so an event added here is also
  // unsubscribed.
  static std::vector<Entry> Entries() {
    return {{EventID::OutOfBullet, &PlayerEventLog::OnOutOfBullet},
            {EventID::PlayerShot, &PlayerEventLog::OnPlayerShot},
            {EventID::PlayerAiming, &PlayerEventLog::OnPlayerAiming},
            {EventID::PlayerDie, &PlayerEventLog::OnPlayerDie}};
  }
  void OnOutOfBullet(const EventParam&) { names.emplace_back("OutOfBullet"); }
  void OnPlayerShot(const EventParam&) { names.emplace_back("PlayerShot"); }
  void OnPlayerDie(const EventParam&) { names.emplace_back("PlayerDie"); }
  void OnPlayerAiming(const EventParam& param) {
    // A missing argument, or one that is not a bool, is logged as false.
    const bool* aiming = std::any_cast<bool>(&param);
    names.emplace_back(aiming && *aiming ? "PlayerAiming(true)" : "PlayerAiming(false)");
  }
};

/// The preset body rotation of level N in the fixture: distinct per level, never what a pointer would give.
inline Vector3 PresetFor(int levelNumber) { return {0.0f, 0.0f, 10.0f + 3.0f * static_cast<float>(levelNumber)}; }

/// A headless gameplay scene without gravity holding what the player's aiming needs: a camera, a game manager
/// over twelve copies of one level (stored level number LEVELNUMBER), the gameplay screen, the player with its
/// aim system, preset aims, one-shot marker and projectile pool, a hand-built gun and one enemy far to the right.
class PlayerWorld : public PhysicsFixture {
 public:
  /// The aim anchor, screen pixels.
  static constexpr Vector2 ANCHOR{540.0f, 960.0f};

  explicit PlayerWorld(int levelNumber = 12) {
    world.SetGravity(Vector2::zero());
    UserData::SetLevelNumber(levelNumber);
    // No level of the catalogue has this id; they run from 0 to 11.
    UserData::SetCurrentLevelID(-1);
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0.0f, 0.0f, -30.0f});
    cameraObject->AddComponent<Camera>()->fieldOfView = 30.0f;

    auto catalogue = std::make_shared<LevelInfoSO>();
    // The levels differ only in their id, so whichever one is loaded, player, one-shot marker and
    // enemy stand at the same places.
    for (int i = 0; i < 12; ++i) {
      LevelInfo level;
      level.levelID = i;
      level.playerPos = {-3.0f, 0.0f};
      level.oneShotPos = {2.5f, 0.5f, 0.0f};
      level.enemies.push_back({EnemyType::Normal, {30.0f, 0.0f}});
      catalogue->levelInfos.push_back(level);
    }

    ui = SceneObject::Create("GamePlayUI")->AddComponent<GamePlayUI>();
    ui->enterLevelArea = {0.0f, 0.0f, 1080.0f, 1920.0f};

    player = Instantiate(*BuildPlayerTemplate(values, 3))->GetComponent<Player>();
    aim = SceneObject::Create("AimSystem")->AddComponent<AimSystem>();
    // Init turns these fractions back into pixels: 540 / 1080 and 960 / 1920 are both 0.5, the
    // middle of the screen.
    aim->rootPosScreenRate = {ANCHOR.x / 1080.0f, ANCHOR.y / 1920.0f};
    trajectory = SceneObject::Create("Trajectory")->AddComponent<LineRenderer>();
    aim->trajectoryLine = trajectory;
    assist = SceneObject::Create("AimAssist")->AddComponent<LineRenderer>();
    assist->gameObject().SetActive(false);
    aim->aimAssistLine = assist;
    focus = SceneObject::Create("AimAutoFocus")->AddComponent<AimAutoFocus>();
    // Entry 0 belongs to level 1 with a turn of 13 degrees, entry 9 to level 10 with 40. The
    // default level number 12 lies beyond the presets, so a test that wants one must pass a number
    // from 1 to 10.
    for (int level = 1; level <= 10; ++level) {
      focus->autoFocusLocalEulerAngle.push_back(PresetFor(level));
      focus->eulerAngleAimAssist.push_back({0.8f, 0.6f});
    }
    aim->_autoFocus = focus;
    SceneObject* signObject = SceneObject::Create("OneShotSign");
    sign = signObject->AddComponent<OneShotSign>();
    sign->_renderer = signObject->AddComponent<SpriteRenderer>();
    signObject->SetActive(false);
    bullets = SceneObject::Create("BulletManager")->AddComponent<BulletManager>();

    // All references are set before the Init calls below and before the first frame, so no
    // component starts with a half-connected scene.
    player->_aimSystem = aim;
    player->_bulletManager = bullets;
    player->autoFocus = focus;
    player->oneShotTargetSign = sign;
    player->fireForce = 10.0f;
    player->maxBullet = 3;
    enemyManager = SceneObject::Create("EnemyManager")->AddComponent<EnemyManager>();
    // Template and container have to be in place before the enemy manager's Init two lines down.
    enemyManager->enemyTemplate = BuildEnemyTemplate(values, 0, 3)->GetComponent<Enemy>();
    enemyManager->enemyContainer = &SceneObject::Create("Enemies")->transform();
    enemyManager->Init();
    aim->Init();
    player->Init();
    player->ChangeGun(gun);

    // Created last, when the player and enemy manager it is given are already initialized.
    gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
    gameManager->dataLevel = std::move(catalogue);
    gameManager->_player = player;
    gameManager->_enemyManager = enemyManager;
    engine.SetInputSource(&pointer);
    engine.SetTweens(&tweens);
    Frames(1);
  }
  // The pointer and tweens are members of this class and die before the base fixture with its
  // engine, so the engine must let go of both here.
  ~PlayerWorld() {
    engine.SetInputSource(nullptr);
    engine.SetTweens(nullptr);
  }
  PlayerWorld(const PlayerWorld&) = delete;
  PlayerWorld& operator=(const PlayerWorld&) = delete;

  /// Past the settling delay and the delayed calls of the last level load.
  void Settle() { Frames(FramesFor(1.2)); }
  /// Settled, playing, the play face shown.
  void StartPlaying() {
    // Waits out the level load first, so that its delayed calls do not land in the middle of play.
    Settle();
    gameManager->EnterLevel();
    Frames(1);
  }
  /// One frame each: press at FROM, hold at TO, release at TO.
  void PressDragRelease(Vector2 from, Vector2 to) {
    pointer.Press(from);
    pointer.Move(to);
    pointer.Release(to);
    Frames(3);
  }
  // Takes the barrel's world right axis without its depth and rescales it to length 1, so it can
  // be compared directly with a 2D direction.
  Vector2 BarrelDirection() const {
    const Vector3 right = player->gunBarrelTransform->right();
    return Vector2{right.x, right.y}.Normalized();
  }

  TweenSystem tweens;
  TempStore store;
  // Loaded in the member initializer because the constructor body already builds the player and
  // enemy templates from it. A failed load is reported with EXPECT, as ASSERT cannot be used in a
  // function that returns a value.
  HumanTemplateValues values = [] {
    HumanTemplateValues v;
    std::string error;
    EXPECT_TRUE(HumanTemplateValues::Load(v, error)) << error;
    return v;
  }();
  // Creates its template in the scene, which works here because the base fixture is built before
  // any member.
  GunInfo gun = HandBuiltGun();
  ScriptedPointer pointer;
  GamePlayUI* ui = nullptr;
  Player* player = nullptr;
  AimSystem* aim = nullptr;
  LineRenderer* trajectory = nullptr;
  LineRenderer* assist = nullptr;
  AimAutoFocus* focus = nullptr;
  OneShotSign* sign = nullptr;
  BulletManager* bullets = nullptr;
  EnemyManager* enemyManager = nullptr;
  GameManager* gameManager = nullptr;
};

}  // namespace game::testing
