#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "shooting/player/player_views.h"
#include "util/vector.h"

#include <vector>

namespace game {

class Camera;
class Enemy;
class EnemyManager;
class Player;
class RectTransform;
class Transform;

/// Frames each level with the main camera: centred between the leftmost and
/// rightmost of the player and the living enemies, moved along Z until both
/// keep a margin from the screen edges; then the opening move, the small
/// aiming moves and the slow-motion close-up when the player dies.
class ResposiveCamera : public Component, public PlayerCamera {
 public:
  GAME_COMPONENT(ResposiveCamera)

  /// The objects to frame, rebuilt at each level.
  std::vector<Ref<Transform>> transformObjNeedInCamView;
  Ref<EnemyManager> _enemyManager;
  /// Screen pixels kept free at the left and right edges.
  float paddingLeftRight = 100.0f;
  /// Markers at the screen positions of the extreme objects, on a screen-space
  /// canvas and anchored at its bottom-left corner, so their anchored X is in screen pixels.
  Ref<RectTransform> instanceObjectRectLeft;
  Ref<RectTransform> instanceObjectRectRight;
  Ref<RectTransform> instanceObjectRectTop;
  Ref<RectTransform> instanceObjectRectBottom;
  Ref<Enemy> cachedEnemy;
  Ref<Transform> minPosXTransform;
  Ref<Transform> maxPosXTransform;
  Ref<Transform> minPosYTransform;
  Ref<Transform> maxPosYTransform;
  Vector3 cachedVector3;
  Tween _moveCamTween;
  /// Frame each level (true) or open every level at this component's own position (false).
  bool activeResposive = true;
  float camPosZZoom = 0.0f;
  float camPosZNotZoom = 0.0f;
  Tween camZoomOutTween;
  Tween camZoomInTween;
  /// The closest camera Z allowed (the largest).
  float minCamZoomPosZ = 0.0f;
  /// The farthest camera Z allowed (the smallest).
  float maxCamZoomPosZ = 0.0f;
  /// Where the camera stands when a level starts, before it is framed.
  Vector3 standartCamPos;
  Sequence shakeCamSequence;
  float startRotZ = 0.0f;
  /// The framed position of the current level.
  Vector3 standartCamPosInLevel;
  Tween tweenCamZoomPlayerDie;

  /// Screen pixels per world unit of camera travel along Z at the edges of the
  /// frame, for the camera distances the levels are framed at.
  static constexpr float PIXELS_PER_Z_UNIT = 13.8f;

  void OnEnable() override;
  void OnDisable() override;

  /// Fourth step of the gameplay scene's initialisation: the list, and the
  /// camera's start rotation the shake returns to.
  void Init();
  /// Frames the current level from where the camera stands; also sets the aiming Z values.
  Vector3 CalculateCamStartPos();
  /// Plays the opening move to STARTCAMPOS, replacing a running one.
  void PlayCamZoom(Vector3 startCamPos);
  /// Puts the camera 15 units closer than STARTCAMPOS at once and builds the 1 s move back to it.
  Tween GetCamZoomOutLoadLevelTween(Vector3 startCamPos);
  /// Backs off a little while the player aims.
  void CamZoomOutMini() override;
  /// Returns to the framed Z once a shot is fired.
  void CamZoomInMini() override;
  /// A quick tilt, swing and return of the camera's roll.
  void ShakeCam();
  /// Closes in on the dead player at half speed, with the shake.
  void PlayCamFXPlayerDie();

  /// The game manager's main camera (the scene's main camera before the game manager has looked it up).
  static Camera* mainCamera();
  Transform* mainCamTransform() const;
  /// The game manager's player; null without a game manager.
  static Player* player();

  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventLoadLevel(const EventParam& param);
  void HandleEventPlayerDie(const EventParam& param);

 private:
  void PlaceMarkers();

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

/// Builds the four markers on a screen-space canvas of their own under CAMERA's object, anchored at the screen's
/// bottom-left corner, and sets them on CAMERA.
void AttachScreenMarkers(ResposiveCamera& camera);

}  // namespace game
