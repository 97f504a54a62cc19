#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "shooting/guns/gun_info.h"
#include "util/vector.h"

#include <array>
#include <vector>

namespace game {

class AimAutoFocus;
class Collider2D;
class LineRenderer;
class MeshRenderer;
class RectTransform;
class Transform;

/// The aim anchor on the screen, the body rotation a pointer gives around it (a slingshot: the aim points from
/// the pointer towards the anchor), the predicted flight of the current gun's projectile, the aim-assist line of
/// the first levels and the gun models in the character's hands. Main thread only.
class AimSystem : public Component {
 public:
  GAME_COMPONENT(AimSystem)

  /// Overlap queries along the predicted path look this far (world units) around each point.
  static constexpr float LINE_HIT_RADIUS = 0.1f;

  /// Hides the predicted path on EndLevel and PlayerReloadBullet.
  void OnEnable() override;
  void OnDisable() override;

  /// Sixth step of the gameplay scene's initialisation: the anchor from rootPosScreenRate, with its marker
  /// moved there.
  void Init();
  /// As ChangeGun.
  void Init(const GunInfo& gun);
  /// GUN's projectile drives the prediction; both gun models take its mesh and material (a gun without a model
  /// leaves the one in the hands).
  void ChangeGun(const GunInfo& gun);
  /// Euler angles (degrees) of the body for a pointer at PLAYERINPUT (screen pixels); mirrored about Y when the
  /// pointer lies right of the anchor.
  Vector3 GetAimRotation(Vector2 playerInput) const;
  /// Draws the predicted path for the impulse FORCE from MUZZLEPOS, where the shot starts, through the predicted
  /// points, cut before the first point that touches a collider other than the shooter's own (a shot passes
  /// through those).
  void ShowTrajectoryLine(Vector2 muzzlePos, Vector2 force);
  void HideTrajectoryLine(const EventParam& param = {});
  /// STEPS world points of the current projectile's flight from POS for the impulse VELOCITY, each spanning
  /// twenty physics sub-steps.
  std::vector<Vector3> GetLinePos(Vector2 pos, Vector2 velocity, int steps) const;
  /// The level's preset flight from the player's muzzle (levels that have one).
  void ShowAimAssistLine();
  void HideAimAsisst();

  /// The marker at the anchor.
  RectTransform* AimRoot() const;

  /// The aim anchor, screen pixels.
  Vector2 rootPos;
  /// On a screen-space canvas, anchored at its bottom-left corner, so its anchored position is in pixels.
  Ref<RectTransform> rootUI;
  Ref<LineRenderer> trajectoryLine;
  Ref<MeshRenderer> gunModelIdleRenderer;
  Ref<MeshRenderer> gunModelAnimRenderer;
  /// The mesh holders of the two models; the engine's mesh renderer holds its mesh itself, so these are the
  /// renderers again.
  Ref<MeshRenderer> gunModelIdleFilter;
  Ref<MeshRenderer> gunModelAnimFilter;
  /// Set with the scene; not read.
  Ref<Transform> bodyTransform;
  /// The anchor as fractions of the screen width and height; set with the scene.
  Vector2 rootPosScreenRate;
  /// Number of predicted points.
  int trajectotyLineLength = 30;
  Vector2 cachedVector2;
  Vector3 cachedVector3;
  float cachedFloat = 0.0f;
  GunInfo currentGun;
  Ref<LineRenderer> aimAssistLine;
  Ref<AimAutoFocus> _autoFocus;
  /// Predicted points drawn of the last line (the muzzle it starts from is not counted).
  int cachedInt = 0;
  /// The last predicted points.
  std::vector<Vector3> cachedVector3Arr = std::vector<Vector3>(1);
  /// Colliders found by the last overlap query.
  int cachedColliderAmount = 0;
  /// The overlap queries' result buffer, reused by every query: room for the shooter's own colliders, which
  /// the queries pass over, and one more.
  std::array<Collider2D*, 8> cachedColliders{};

 private:
  /// Gives LINE the muzzle START and the POINTS, cut before the first that touches a collider.
  void DrawCut(LineRenderer& line, Vector2 start, const std::vector<Vector3>& points);
  /// Whether a collider other than the shooter's own lies within LINE_HIT_RADIUS of POINT.
  bool Touches(Vector3 point);

  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
  // The drawn line's points, reused.
  std::vector<Vector3> linePositions_;
};

}  // namespace game
