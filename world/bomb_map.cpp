#include "world/bomb_map.h"

#include "core/game_manager.h"
#include "core/scene_object_tag.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/physic_component_base.h"
#include "platform/base/random.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "world/explode_component.h"

#include <algorithm>
#include <cmath>

namespace game {

GAME_COMPONENT_IMPL(BombMap)

BombMap::BombMap(const BombMap& other) = default;

void BombMap::OnCollisionEnter2D(const Collision2D& collision) {
  // Each test may restart the wait; the explosion keeps the position of the last one.
  if (_physicComponent) CheckExplode(_physicComponent->GetCurrentVelocity());
  CheckExplode(collision.relativeVelocity);
  if (collision.rigidbody) CheckExplode(collision.rigidbody->velocity());
  // A projectile sets the bomb off however slow it is.
  if (collision.collider && collision.gameObject().CompareTag(SceneObjectTag::Bullet)) ExplodeWithDelay();
}

void BombMap::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().CompareTag(SceneObjectTag::Bullet)) ExplodeWithDelay();
}

void BombMap::HandleEventResetDataLevel(const EventParam& param) {
  ObjectBase::HandleEventResetDataLevel(param);
  // Stopped before the handle is dropped; otherwise the waiting routine could still reach
  // Explode() after the reset.
  if (_explodeCO) StopCoroutine(_explodeCO);
  _explodeCO = {};
}

void BombMap::Enable(bool enable) {
  ObjectBase::Enable(enable);
  if (_physicComponent) _physicComponent->EnablePhysic(enable);
  // Hidden (in the pool, or gone off), it waits out of the simulation.
  if (_physicComponent) _physicComponent->EnableSimulation(enable);
  if (_renderer) _renderer->SetEnabled(enable);
}

void BombMap::Reset() {
  if (_physicComponent) _physicComponent->Reset();
  // Clears hasExploded; without it the next explosion would hide the bomb with no sound or blast.
  if (_explodeComponent) _explodeComponent->Reset();
  transform().SetLocalPosition(_startPos);
  transform().SetLocalEulerAngles(_startRot);
}

void BombMap::Init(Vector3 pos) {
  SetPosition(pos);
  // Read from the transform as it stands, so any turning must be done before Init().
  _startRot = transform().localEulerAngles();
  // The tag blasts look for when they set bombs off.
  gameObject().SetTag(SceneObjectTag::NonDestructibleObjects);
}

void BombMap::SetPosition(Vector3 pos) {
  transform().SetLocalPosition(pos);
  _startPos = pos;
}

void BombMap::ExplodeWithDelay() {
  // A second trigger 0.2 s after the first moves the explosion from 0.3 s to 0.5 s.
  if (_explodeCO) StopCoroutine(_explodeCO);
  // Taken before the hop, so the hop does not shift the explosion.
  const Vector3 p = transform().position();
  _explodeCO = StartCoroutine(ExplodeAfterDelay({p.x, p.y}));
}

void BombMap::Update() {
  if (!_picture) return;
  if (!_explodeCO) {
    if (_hopTime > 0.0f) _picture->SetLocalPosition(Vector3::zero());
    _hopTime = 0.0f;
    return;
  }
  // Up and down again over the wait, straight up on the screen however the ball has rolled.
  _hopTime += Time::deltaTime();
  const float s = std::clamp(_hopTime / EXPLODE_DELAY_SECONDS, 0.0f, 1.0f);
  const Vector3 at = transform().position();
  _picture->SetPosition({at.x, at.y + 4.0f * _hopHeight * s * (1.0f - s), at.z});
}

Routine BombMap::ExplodeAfterDelay(Vector2 explodePos) {
  // Mostly upwards, a little to either side.
  const float r = Random::Range(-0.5f, 0.5f);
  _cachedVector2 = {r, 1.0f};
  if (_physicComponent) _physicComponent->PushForce(_cachedVector2, HOP_FORCE);
  // Each setting-off starts the picture's hop again.
  _hopTime = 0.0f;
  co_await WaitForSeconds(EXPLODE_DELAY_SECONDS);
  _explodeCO = {};
  Explode(explodePos);
}

void BombMap::Explode(Vector2 explodePos) {
  const GameManager* gameManager = GameManager::instance();
  // Outside play the bomb stays shown and, its wait being over, needs a new trigger.
  if (!gameManager || !gameManager->isPlaying()) return;
  if (_fXComponent) _fXComponent->PlayExplodeFX();
  if (_explodeComponent) _explodeComponent->Explode(explodePos);
  Enable(false);
}

void BombMap::CheckExplode(Vector2 force) {
  // Tests each axis, not the length: with a limit of 6, {5, 5} does nothing though its length is
  // about 7.1, while {-6, 0} sets the bomb off.
  if (std::abs(force.x) >= _forceCanSuffer || std::abs(force.y) >= _forceCanSuffer) ExplodeWithDelay();
}

}  // namespace game
