#include "shooting/projectiles/bullet_laser_d2d.h"

#include "core/game_manager.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "shooting/guns/gun_art.h"
#include "shooting/player/player.h"

#include <algorithm>
#include <array>

namespace game {

GAME_COMPONENT_IMPL(BulletLaserD2D)

namespace {

// Above the ground, the platforms and the characters it cuts past.
constexpr int BEAM_SORTING_ORDER = 22;
// The glow is wider than the band it cuts, the core a bright thread along its middle.
constexpr float GLOW_WIDTH_PER_THICKNESS = 1.8f;
constexpr float CORE_WIDTH_PER_THICKNESS = 0.45f;

Color Faded(Color color, float alpha) {
  color.a *= alpha;
  return color;
}

LineRenderer* MakeBand(Transform& parent, const char* name, int order) {
  static const std::shared_ptr<Texture2D> profile = PaintBeamProfile();
  auto* line = SceneObject::Create(name, &parent)->AddComponent<LineRenderer>();
  line->useWorldSpace = true;
  line->texture = profile;
  line->sortingOrder = order;
  return line;
}

}  // namespace

void BulletLaserD2D::Fire(Vector2 direction, float force) {
  const Vector2 from = muzzlePos();
  const Vector2 to = direction.Normalized() * force;
  DestructibleSprite::SliceAll(PaintMode::Cut, from, to, thickness, shape, Color::white(), ALL_LAYERS);
  // The projectile stays awake until the level is reset, but nothing of it stays in the world: the aim line and
  // the blasts would find its collider at the muzzle, and its body would fall from there.
  if (_physicComponent) _physicComponent->EnablePhysic(false);
  ShowBeam(from, to);
}

void BulletLaserD2D::ShowBeam(Vector2 from, Vector2 to) {
  if (!beam) {
    beam = SceneObject::Create("Beam", &transform());
    beamGlow = MakeBand(beam->transform(), "Glow", BEAM_SORTING_ORDER);
    beamCore = MakeBand(beam->transform(), "Core", BEAM_SORTING_ORDER + 1);
  }
  const std::array<Vector3, 2> points = {Vector3(from), Vector3(to)};
  for (LineRenderer* band : {beamGlow.Get(), beamCore.Get()}) band->SetPositions(points);
  beamGlow->startWidth = beamGlow->endWidth = thickness * GLOW_WIDTH_PER_THICKNESS;
  beamCore->startWidth = beamCore->endWidth = thickness * CORE_WIDTH_PER_THICKNESS;
  beam->SetActive(true);
  beamAge = 0.0f;
  Update();
}

void BulletLaserD2D::Update() {
  if (!beam || !beam->activeSelf() || !beamGlow || !beamCore) return;
  const float left = 1.0f - std::clamp(beamAge / BEAM_FADE_SECONDS, 0.0f, 1.0f);
  beamAge += Time::deltaTime();
  if (left <= 0.0f) {
    beam->SetActive(false);
    // The emitter's spark stays at the muzzle the shot came from; it goes out with the beam.
    if (_rendererObject) _rendererObject->SetActive(false);
    return;
  }
  // The beam thins towards its far end and fades as a whole, quickly at first.
  const float alpha = left * left;
  beamGlow->startColor = Faded(beamColor, 0.8f * alpha);
  beamGlow->endColor = Faded(beamColor, 0.45f * alpha);
  beamCore->startColor = Faded(beamCoreColor, alpha);
  beamCore->endColor = Faded(beamCoreColor, 0.7f * alpha);
}

Vector2 BulletLaserD2D::muzzlePos() const {
  const GameManager* gameManager = GameManager::instance();
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  const Transform* muzzle = player ? player->gunMuzzleTransform.Get() : nullptr;
  const Vector3 at = muzzle ? muzzle->position() : transform().position();
  return Vector2{at.x, at.y};
}

}  // namespace game
