/*
 * Builds a board of posed figures and leaves a PreviewDirector component to bring it to life.
 * BuildHumanRigPreviewScene lays out camera, sky, shelves, figures and ground, and hands the
 * director references to whatever must change later. The director's Update then goes by game time:
 * it starts the poses, repeats the muzzle flash, cuts the ground and, from 0.3 seconds on, passes
 * the waiting enemies to GoLimp once. The cuts come before the drop, so the ragdolls meet ground
 * that is already hollowed.
 */
#include "app/human_rig_preview_scene.h"

#include "characters/human_rig.h"
#include "platform/art/art_kit.h"
#include "platform/art/figure_kit.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

#include <string>
#include <vector>

namespace game {
namespace {

// Pixels to one world unit for the shelves and the ground: a width of 5.8 units is painted as 1102
// pixels.
inline constexpr float PPU = 190.0f;
inline constexpr float CELL = 1.1f;

struct Posed {
  Ref<Animator> animator;
  std::string state;
  /// States played once are started again this often, seconds.
  float every = 0.0f;
  // Game time of the next start. It begins at 0, so the first Update plays the state at once; with
  // a repeat time of 0 it then moves to 1e9, far beyond a normal run.
  float next = 0.0f;
};

/// What a death does to the bodies: the standing body static without its
/// collider, the ragdoll shown and limp with a small random kick, and the blood.
void GoLimp(SceneObject& human, RandomSource& random) {
  human.GetComponent<Animator>()->SetEnabled(false);
  human.transform().Find("NormalRender")->gameObject().SetActive(false);
  human.transform().Find("AnimAndRagdollRender")->gameObject().SetActive(true);
  human.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
  human.GetComponent<Collider2D>()->SetEnabled(false);
  // Each part needs a body and a collider at its path under the ragdoll; only the joint is
  // optional. The body turns Dynamic before the kick because a static one would not answer to a
  // force.
  for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
    Transform* part = human.transform().Find(std::string("AnimAndRagdollRender/") +
                                             art::JointedFigurePath(static_cast<art::FigurePart>(i)));
    auto* body = part->gameObject().GetComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Dynamic);
    part->gameObject().GetComponent<Collider2D>()->SetEnabled(true);
    if (auto* joint = part->gameObject().GetComponent<HingeJoint2D>()) joint->SetEnabled(true);
    body->AddForce({random.Range(-0.4f, 0.4f), random.Range(-0.4f, 0.4f)}, ForceMode2D::Impulse);
  }
  human.transform().Find("FxBlood")->gameObject().GetComponent<ParticleSystem>()->Play();
}

class PreviewDirector : public Component {
 public:
  GAME_COMPONENT_INLINE(PreviewDirector)

  void Update() override {
    const float now = Time::time();
    for (Posed& posed : posed_) {
      Animator* animator = posed.animator.Get();
      if (!animator) continue;
      if (posed.next <= now) {
        animator->Play(posed.state);
        // Counted from now, not from the old due time: a 1.6 second pose due at 1.6 but reached at
        // 1.7 is next due at 3.3, so a long frame causes no burst of restarts.
        posed.next = posed.every > 0.0f ? now + posed.every : 1e9f;
      }
    }
    if (now >= nextShot_) {
      for (const Ref<ParticleSystem>& ref : muzzles) {
        if (ParticleSystem* flash = ref.Get()) {
          flash->Stop();
          flash->Play();
        }
      }
      nextShot_ = now + 0.7f;
    }
    // Both cuts centre near the block's top edge, about y -3.6 (-4.4 plus half of 1.6), so they
    // hollow it from the surface down. The flag is set only once the ground is found.
    if (DestructibleSprite* carved = ground.Get(); carved && !carvedGround_) {
      // Carved once the scene runs: the kit builds its pixels when the ground wakes.
      carvedGround_ = true;
      carved->Stamp(PaintMode::Cut, {-0.9f, -3.65f}, {1.6f, 1.1f}, 0.0f, DestructibleShapes::SoftCircle());
      carved->Stamp(PaintMode::Cut, {1.5f, -3.7f}, {1.0f, 0.8f}, 0.0f, DestructibleShapes::SoftCircle());
    }
    if (!dropped_ && now >= 0.3f) {
      dropped_ = true;
      // One fixed seed for the three figures: the kicks differ from part to part yet repeat from
      // run to run, as long as figures and parts are visited in the same order.
      RandomSource random(11);
      for (const Ref<SceneObject>& ref : falling) {
        if (SceneObject* human = ref.Get()) GoLimp(*human, random);
      }
    }
  }

  void Pose(Animator* animator, std::string state, float every) {
    posed_.push_back({animator, std::move(state), every, 0.0f});
  }

  std::vector<Ref<ParticleSystem>> muzzles;
  std::vector<Ref<SceneObject>> falling;
  Ref<DestructibleSprite> ground;

 private:
  bool carvedGround_ = false;
  std::vector<Posed> posed_;
  float nextShot_ = 0.2f;
  bool dropped_ = false;
};

void AddSprite(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, int order) {
  SceneObject* object = SceneObject::Create(name);
  object->transform().SetLocalPosition(position);
  object->AddComponent<SpriteRenderer>(std::move(sprite))->sortingOrder = order;
}

/// A strip of grassy ground whose top is at Y, with a collider so figures stand on it.
void AddShelf(float y, std::uint64_t seed) {
  const int width = static_cast<int>(5.8f * PPU), height = static_cast<int>(0.55f * PPU);
  SceneObject* shelf = SceneObject::Create("Shelf");
  const float margin = 18.0f / PPU;
  shelf->transform().SetPosition({0, y + margin - 0.275f});
  shelf->AddComponent<SpriteRenderer>(art::MakeSprite(art::DirtGroundBlock(width, height, seed, 18.0f), PPU))
      ->sortingOrder = 2;
  // Taking 1.6 margins off the height and moving the box down by 0.8 keeps its lower edge level
  // with the picture's and lowers only the upper one, by about 0.15 units.
  auto* box = shelf->AddComponent<BoxCollider2D>(Vector2{5.8f, 0.55f - margin * 1.6f});
  box->SetOffset({0, -margin * 0.8f});
}

}  // namespace

void BuildHumanRigPreviewScene(Scene& /*scene*/) {
  SceneObject* cameraObject = SceneObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0.0f, -8.6f});
  cameraObject->AddComponent<Camera>()->fieldOfView = 60.0f;
  // The sky at z 14 is 22.6 units from the camera, where a 60 degree view spans about 26.1 units;
  // at 1920 / 28 pixels to the unit the picture is 28 tall and covers that.
  AddSprite("Sky", art::MakeSprite(art::SkyBackdrop(1080, 1920, 3, 0.7f), 1920.0f / 28.0f), {0, 0, 14.0f}, -100);

  HumanTemplateValues values;
  std::string error;
  // The rigs are built from these values, so a failed load leaves a scene of camera and sky, with
  // the reason in the log.
  if (!HumanTemplateValues::Load(values, error)) {
    Log::Error(error);
    return;
  }
  auto* director = SceneObject::Create("Preview")->AddComponent<PreviewDirector>();
  std::vector<HumanRig> enemies;
  for (int variant = 0; variant < 3; ++variant) {
    enemies.push_back(
        BuildHumanRig("Enemy", HumanLook::Enemy, variant, values, 20 + static_cast<std::uint64_t>(variant)));
  }
  const HumanRig player = BuildHumanRig("Player", HumanLook::Player, 0, values, 1);

  // Instantiate copies the rig's root, so one rig serves several places. A negative x scale
  // mirrors the figure.
  auto place = [&](const HumanRig& rig, Vector2 at, bool faceLeft) {
    SceneObject* human = Instantiate(*rig.root);
    human->transform().SetPosition(at);
    if (faceLeft) human->transform().SetLocalScale({-1, 1, 1});
    return human;
  };
  // Rows of poses, each on its own shelf: the player's, then the enemies'.
  const std::vector<std::pair<std::string, float>> playerStates = {
      {"idle", 0}, {"happy_idle", 1.6f}, {"dancing_win", 0}, {"Dodge Ducking", 1.4f}, {"Victory", 0}};
  const std::vector<std::pair<std::string, float>> enemyStates = {
      {"idle", 0}, {"happy_idle", 1.6f}, {"dancing_win", 0}, {"Dodge Ducking", 1.4f}, {"Cheer", 0}};
  const float rowY[3] = {3.1f, 1.25f, -0.6f};
  AddShelf(rowY[0], 3);
  AddShelf(rowY[1], 4);
  AddShelf(rowY[2], 5);
  for (int i = 0; i < 5; ++i) {
    // Centres five columns on x 0: i = 0 gives -2.2 and i = 4 gives 2.2, inside the shelf's 2.9 to
    // either side. The last two enemies repeat variants 0 and 1.
    const float x = (static_cast<float>(i) - 2.0f) * CELL;
    SceneObject* p = place(player, {x, rowY[0]}, false);
    director->Pose(p->GetComponent<Animator>(), playerStates[static_cast<std::size_t>(i)].first,
                   playerStates[static_cast<std::size_t>(i)].second);
    SceneObject* e = place(enemies[static_cast<std::size_t>(i % 3)], {x, rowY[1]}, true);
    director->Pose(e->GetComponent<Animator>(), enemyStates[static_cast<std::size_t>(i)].first,
                   enemyStates[static_cast<std::size_t>(i)].second);
  }
  // The other celebrations, and the player firing at them.
  SceneObject* shooter = place(player, {-2.0f * CELL, rowY[2]}, false);
  director->Pose(shooter->GetComponent<Animator>(), "idle", 0);
  // The path follows the rig's hierarchy name by name, so a part renamed there must be renamed
  // here.
  director->muzzles.push_back(shooter->transform()
                                  .Find("NormalRender/Body/Torso/ArmFront/Forearm/Gun/FxGunfire")
                                  ->gameObject()
                                  .GetComponent<ParticleSystem>());
  const char* wins[3] = {"Fist Pump", "Dance", "Cheer"};
  for (int i = 0; i < 3; ++i) {
    // Columns -0.55, 0.55 and 1.65, right of the shooter at -2.2 and turned left to face it.
    SceneObject* e =
        place(enemies[static_cast<std::size_t>(i)], {(static_cast<float>(i) - 0.5f) * CELL, rowY[2]}, true);
    director->Pose(e->GetComponent<Animator>(), wins[i], 0);
  }

  // Carved ground at the bottom, and three enemies falling onto it as ragdolls.
  const int groundWidth = static_cast<int>(5.8f * PPU), groundHeight = static_cast<int>(1.6f * PPU);
  SceneObject* ground = SceneObject::Create("Ground");
  ground->transform().SetPosition({0, -4.4f});
  const std::shared_ptr<Sprite> groundSprite =
      art::MakeSprite(art::DirtGroundBlock(groundWidth, groundHeight, 9, 18.0f), PPU);
  // The kit carves its own copy of the picture; the renderer shows that one.
  auto* renderer = ground->AddComponent<SpriteRenderer>(groundSprite);
  renderer->sortingOrder = 2;
  auto* sprite = ground->AddComponent<DestructibleSprite>();
  // Registered before SetShape, so that the first picture the kit makes also reaches the renderer.
  sprite->SetSpriteCreatedHandler([](DestructibleSprite& carved) {
    if (auto* r = carved.gameObject().GetComponent<SpriteRenderer>()) r->sprite = carved.sprite();
  });
  sprite->SetShape(groundSprite);
  ground->AddComponent<DestructibleCollider>();
  director->ground = sprite;
  // About 1.1 to 1.3 units above the block's top at -3.6. These figures get no Pose entry, so the
  // director plays no state on bodies that have gone limp.
  const Vector2 drops[3] = {{-1.5f, -2.5f}, {0.2f, -2.3f}, {1.6f, -2.45f}};
  for (int i = 0; i < 3; ++i) {
    director->falling.push_back(place(enemies[static_cast<std::size_t>(i)], drops[i], i != 1));
  }
}

}  // namespace game
