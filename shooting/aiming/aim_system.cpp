/*
 * Turns a pointer position into a body rotation and an impulse into a drawn flight path. Init must
 * run before GetAimRotation, which measures from the anchor it sets, and ChangeGun before a
 * prediction, which reads the current gun's projectile body. Both the trajectory and the
 * aim-assist line go through GetLinePos for their points and DrawCut for the visible part, so they
 * share its scratch state, and cachedInt describes whichever was drawn last.
 */
#include "shooting/aiming/aim_system.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "util/portable_math.h"

#include <cmath>
#include <numbers>

namespace game {

GAME_COMPONENT_IMPL(AimSystem)

namespace {

// Each predicted point spans this many physics sub-steps.
constexpr float SUB_STEPS_PER_POINT = 20.0f;

}  // namespace

void AimSystem::OnEnable() {
  subscriptions_.Register(this, EventID::EndLevel, &AimSystem::HideTrajectoryLine);
  subscriptions_.Register(this, EventID::PlayerReloadBullet, &AimSystem::HideTrajectoryLine);
}

void AimSystem::OnDisable() { subscriptions_.RemoveAll(); }

// The anchor is worked out here once, in pixels: a rate of 0.25 on a screen 1080 wide gives x =
// 270. After a change of screen size it keeps the old pixels until this runs again.
void AimSystem::Init() {
  rootPos = {rootPosScreenRate.x * static_cast<float>(Screen::width()),
             rootPosScreenRate.y * static_cast<float>(Screen::height())};
  if (rootUI) rootUI->SetAnchoredPosition(rootPos);
}

void AimSystem::Init(const GunInfo& gun) { ChangeGun(gun); }

void AimSystem::ChangeGun(const GunInfo& gun) {
  // Taken over whole even when the gun has no mesh or material, so the prediction follows the new
  // gun while the hands keep the old look.
  currentGun = gun;
  for (MeshRenderer* filter : {gunModelIdleFilter.Get(), gunModelAnimFilter.Get()}) {
    if (filter && gun.mesh) filter->mesh = gun.mesh;
  }
  for (MeshRenderer* renderer : {gunModelIdleRenderer.Get(), gunModelAnimRenderer.Get()}) {
    if (renderer && gun.material) renderer->material = gun.material;
  }
}

Vector3 AimSystem::GetAimRotation(Vector2 playerInput) const {
  const Vector2 d = rootPos - playerInput;
  float a = math::Atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
  // atan2 answers -180 for a negative zero Y; the angle is taken in (-180, 180].
  if (a <= -180.0f) a = 180.0f;
  // With the anchor at (200, 200), a pointer at (100, 100) gives 45 degrees unmirrored. One at
  // (300, 100) gives an angle of 135, returned as a Y turn of -180 with Z = 180 - 135 = 45, the
  // same tilt facing the other way.
  if (playerInput.x > rootPos.x) return {0.0f, -180.0f, a >= 180.0f ? a - 180.0f : 180.0f - a};
  return {0.0f, 0.0f, a};
}

void AimSystem::ShowTrajectoryLine(Vector2 muzzlePos, Vector2 force) {
  cachedVector3Arr = GetLinePos(muzzlePos, force, trajectotyLineLength);
  if (trajectoryLine) DrawCut(*trajectoryLine, muzzlePos, cachedVector3Arr);
}

void AimSystem::HideTrajectoryLine(const EventParam&) {
  if (trajectoryLine) trajectoryLine->SetPositionCount(0);
}

std::vector<Vector3> AimSystem::GetLinePos(Vector2 pos, Vector2 velocity, int steps) const {
  std::vector<Vector3> points(static_cast<std::size_t>(std::max(steps, 0)));
  // Zero or negative steps end here, as the first point is written unconditionally below.
  if (points.empty()) return points;
  float gravityScale = 1.0f;
  float drag = 0.0f;
  float mass = 1.0f;
  if (currentGun.bulletTemplate) {
    if (const auto* body = currentGun.bulletTemplate->gameObject().GetComponent<Rigidbody2D>()) {
      gravityScale = body->gravityScale();
      drag = body->drag();
      mass = body->mass();
    }
  }
  // Time covered by one point: a step of 0.02 s with 8 iterations gives 0.0025 * 20 = 0.05 s. The
  // 400 in the first move is SUB_STEPS_PER_POINT squared, so the two must change together.
  const float t = Physics2D::timeStep() / static_cast<float>(Physics2D::velocityIterations()) * SUB_STEPS_PER_POINT;
  const Vector2 g = Physics2D::gravity() * gravityScale * t * t;
  const float k = 1.0f - t * drag;
  // The first move carries the gravity of a single sub-step only.
  Vector2 move = (velocity * t / mass + g / 400.0f) * k;
  Vector2 point = pos + move;
  points[0] = Vector3(point);
  for (std::size_t i = 1; i < points.size(); ++i) {
    // The move is a displacement per point, not a velocity, which is why gravity was scaled by t
    // twice. Gravity is added before damping, in the same order as in the first move.
    move = (g + move) * k;
    point = point + move;
    points[i] = Vector3(point);
  }
  return points;
}

void AimSystem::ShowAimAssistLine() {
  if (!aimAssistLine || !_autoFocus) return;
  const int level = UserData::LevelNumber();
  // Levels count from 1 and the list from 0, so level 3 reads entry 2. On this and the other early
  // returns the line stays as it was.
  if (level < 1 || static_cast<std::size_t>(level) > _autoFocus->eulerAngleAimAssist.size()) return;
  GameManager* gameManager = GameManager::instance();
  Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  if (!player || !player->gunMuzzleTransform) return;
  aimAssistLine->gameObject().SetActive(true);
  const Vector2 direction = _autoFocus->eulerAngleAimAssist[static_cast<std::size_t>(level - 1)];
  const Vector3 muzzle = player->gunMuzzleTransform->position();
  DrawCut(*aimAssistLine, {muzzle.x, muzzle.y},
          GetLinePos(muzzle, direction * player->fireForce, trajectotyLineLength));
}

void AimSystem::HideAimAsisst() {
  // Switches the whole object off, unlike the trajectory line, which stays active and is emptied.
  if (aimAssistLine) aimAssistLine->gameObject().SetActive(false);
}

RectTransform* AimSystem::AimRoot() const { return rootUI.Get(); }

void AimSystem::DrawCut(LineRenderer& line, Vector2 start, const std::vector<Vector3>& points) {
  // The line leaves the muzzle, where the shot starts; a muzzle already in something shows no free path.
  cachedInt = 0;
  if (!Touches(Vector3(start))) {
    cachedInt = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (Touches(points[i])) {
        // The index of the first touching point is also the number of points before it: a touch at
        // index 4 keeps points 0 to 3, and the line gets five positions with the muzzle.
        cachedInt = static_cast<int>(i);
        break;
      }
    }
  }
  linePositions_.clear();
  // A line cut before its first predicted point would be the muzzle alone: nothing to show.
  if (cachedInt > 0) {
    linePositions_.emplace_back(start);
    linePositions_.insert(linePositions_.end(), points.begin(), points.begin() + cachedInt);
  }
  // Called with an empty list too, so that a blocked shot replaces the previous line.
  line.SetPositions(linePositions_);
}

bool AimSystem::Touches(Vector3 point) {
  cachedColliderAmount = Physics2D::OverlapCircleNonAlloc(point, LINE_HIT_RADIUS, cachedColliders);
  GameManager* gameManager = GameManager::instance();
  const Player* shooter = gameManager ? gameManager->_player.Get() : nullptr;
  for (int i = 0; i < cachedColliderAmount; ++i) {
    const Collider2D* found = cachedColliders[static_cast<std::size_t>(i)];
    // Without a player, whatever collider is found counts as a touch. With one, colliders under
    // the player's transform are passed over, as the muzzle sits among them and would otherwise
    // cut the line at once.
    if (!shooter || !found->transform().IsChildOf(shooter->transform())) return true;
  }
  return false;
}

}  // namespace game
