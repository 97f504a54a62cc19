/*
 * Finds the main camera and converts between screen and world points for a perspective view along
 * the camera's local +Z. The conversions share coordinates from -1 to 1 across the screen, scaled
 * by the half extents of the view at depth 1.
 */
#include "platform/render/camera.h"

#include "platform/render/screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "util/portable_math.h"
#include "util/quaternion.h"

#include <cmath>

namespace game {
namespace {

struct MainCameraCache {
  Engine* engine = nullptr;
  Ref<Camera> camera;
};

bool IsMainCandidate(const Camera* camera) { return camera && camera->isActiveAndEnabled(); }

}  // namespace

Camera* Camera::main() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return nullptr;
  // Looked up by walking the scenes, so the answer is only cached while the
  // camera found stays a tagged, live camera of the same engine.
  static MainCameraCache cache;
  if (cache.engine == engine) {
    Camera* cached = cache.camera.Get();
    // Checked again on each call, because a cached camera may since have been disabled or lost its
    // tag.
    if (IsMainCandidate(cached) && cached->CompareTag("MainCamera")) return cached;
  }
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  engine->ForEachObject([&](SceneObject& object) {
    if (tagged) return;
    auto* camera = object.GetComponent<Camera>();
    if (!IsMainCandidate(camera)) return;
    if (object.CompareTag("MainCamera")) tagged = camera;
    if (!any) any = camera;
  });
  cache.engine = engine;
  // An untagged fallback is not cached, so each call walks the scenes until a tagged camera turns
  // up.
  cache.camera = tagged;
  return tagged ? tagged : any;
}

float Camera::aspect() const { return Screen::aspect(); }

// fieldOfView is the full vertical angle in degrees: 90 at depth 10 gives a half height of 10.
float Camera::VisibleHalfHeight(float depth) const { return depth * math::Tan(fieldOfView * 0.5f * DEG2RAD); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = transform();
  const Vector3 local = t.rotation().Inverse() * (world - t.position());
  const float halfH = VisibleHalfHeight(1.0f);
  const float halfW = halfH * aspect();
  // Points at or behind the eye have no projection; keep them finite.
  const float depth = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
  const float ndcX = local.x / (depth * halfW);
  const float ndcY = local.y / (depth * halfH);
  // The centre, 0, lands on half the screen size, and Y grows upwards. Z is the unclamped depth,
  // negative for points behind the camera.
  return {(ndcX + 1.0f) * 0.5f * Screen::width(), (ndcY + 1.0f) * 0.5f * Screen::height(), local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Transform& t = transform();
  const float halfH = VisibleHalfHeight(1.0f);
  const float halfW = halfH * aspect();
  const float ndcX = screen.x / Screen::width() * 2.0f - 1.0f;
  const float ndcY = screen.y / Screen::height() * 2.0f - 1.0f;
  // screen.z is depth along the view axis, not distance from the eye, matching the Z that
  // WorldToScreenPoint returns.
  const Vector3 local{ndcX * halfW * screen.z, ndcY * halfH * screen.z, screen.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPointOnPlane(Vector2 screen) const {
  const Transform& t = transform();
  const float halfH = VisibleHalfHeight(1.0f);
  const float halfW = halfH * aspect();
  const float ndcX = screen.x / Screen::width() * 2.0f - 1.0f;
  const float ndcY = screen.y / Screen::height() * 2.0f - 1.0f;
  const Vector3 direction = t.rotation() * Vector3{ndcX * halfW, ndcY * halfH, 1.0f};
  const Vector3 eye = t.position();
  // A ray parallel to the plane z = 0 never meets it, so the eye's own position is returned.
  if (std::fabs(direction.z) < 1e-9f) return eye;
  // Solves eye.z + along * direction.z = 0: an eye at z = -10 looking along +Z gives 10. A
  // negative result means the plane lies behind the camera.
  const float along = -eye.z / direction.z;
  Vector3 hit = eye + direction * along;
  hit.z = 0.0f;
  return hit;
}

}  // namespace game
