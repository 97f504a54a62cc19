#include "presentation/resposive_camera.h"

#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/player/player.h"

#include <algorithm>

namespace game {

GAME_COMPONENT_IMPL(ResposiveCamera)

namespace {

// The opening move starts this much closer than the framed position and backs off to it.
constexpr float OPENING_MOVE_OFFSET_Z = 15.0f;
constexpr float OPENING_MOVE_SECONDS = 1.0f;
// While aiming the camera backs off by this much, so the trajectory has room.
constexpr float AIMING_BACK_OFF_Z = 2.3f;
constexpr float AIMING_MOVE_SECONDS = 0.3f;
// Added to the framed Z, so the camera moves in towards the player.
constexpr float DEATH_CLOSE_UP_Z = 10.0f;
constexpr float DEATH_CLOSE_UP_SECONDS = 1.2f;
constexpr float DEATH_TIME_SCALE = 0.5f;

// Markers are optional, so a missing marker or target is skipped. The screen point can serve as
// the anchored position because the markers are anchored at the bottom-left corner.
void PlaceMarker(RectTransform* marker, const Camera& camera, Transform* target) {
  if (!marker || !target) return;
  const Vector3 screen = camera.WorldToScreenPoint(target->position());
  marker->SetAnchoredPosition({screen.x, screen.y});
}

}  // namespace

void ResposiveCamera::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &ResposiveCamera::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::LoadLevel, &ResposiveCamera::HandleEventLoadLevel);
  subscriptions_.Register(this, EventID::PlayerDie, &ResposiveCamera::HandleEventPlayerDie);
}

void ResposiveCamera::OnDisable() { subscriptions_.RemoveAll(); }

// The game manager's camera takes precedence; the scene's main camera is the fallback when it has
// none.
Camera* ResposiveCamera::mainCamera() {
  if (Camera* camera = GameManager::mainCamera()) return camera;
  return Camera::main();
}

Transform* ResposiveCamera::mainCamTransform() const {
  Camera* camera = mainCamera();
  return camera ? &camera->transform() : nullptr;
}

Player* ResposiveCamera::player() {
  GameManager* gameManager = GameManager::instance();
  return gameManager ? gameManager->_player.Get() : nullptr;
}

void ResposiveCamera::Init() {
  transformObjNeedInCamView.clear();
  // ShakeCam builds its angles on this roll, so it has to be read while the camera is at rest.
  if (Transform* camera = mainCamTransform()) startRotZ = camera->localEulerAngles().z;
}

// Margins are measured from where the camera stands now, so the result depends on the position at
// the time of the call. Without a camera or a player it returns standartCamPos and leaves the
// stored depths as they were.
Vector3 ResposiveCamera::CalculateCamStartPos() {
  Camera* camera = mainCamera();
  Player* framedPlayer = player();
  if (!camera || !framedPlayer) return standartCamPos;
  Transform& camTransform = camera->transform();

  transformObjNeedInCamView.clear();
  transformObjNeedInCamView.push_back(&framedPlayer->transform());
  if (_enemyManager) {
    for (const Ref<Enemy>& enemy : _enemyManager->enemyList) {
      cachedEnemy = enemy;
      if (!cachedEnemy || !cachedEnemy->isActive) continue;
      Ref<Transform> candidate = &cachedEnemy->transform();
      if (std::find(transformObjNeedInCamView.begin(), transformObjNeedInCamView.end(), candidate) ==
          transformObjNeedInCamView.end()) {
        transformObjNeedInCamView.push_back(candidate);
      }
    }
  }

  // The player seeds all four extremes, so the comparisons below have a valid object from the
  // start. With no active enemies the player remains all four.
  minPosXTransform = maxPosXTransform = minPosYTransform = maxPosYTransform = &framedPlayer->transform();
  for (const Ref<Transform>& framed : transformObjNeedInCamView) {
    const Vector3 at = framed->position();
    // Ties go to the later object.
    if (at.x <= minPosXTransform->position().x) minPosXTransform = framed;
    if (at.x >= maxPosXTransform->position().x) maxPosXTransform = framed;
    if (at.y <= minPosYTransform->position().y) minPosYTransform = framed;
    if (at.y >= maxPosYTransform->position().y) maxPosYTransform = framed;
  }
  // This must come before the margins are worked out, as leftX and rightX are read back from the
  // markers.
  PlaceMarkers();

  // Only the horizontal extremes decide: the tighter side's spare margin, turned into travel along Z.
  const float leftX = instanceObjectRectLeft ? instanceObjectRectLeft->anchoredPosition().x
                                             : camera->WorldToScreenPoint(minPosXTransform->position()).x;
  const float rightX = instanceObjectRectRight ? instanceObjectRectRight->anchoredPosition().x
                                               : camera->WorldToScreenPoint(maxPosXTransform->position()).x;
  // Example: on a screen 1920 wide with padding 100, a left object at 300 has 200 pixels to spare
  // and a right one at 1700 has 120, so the right side decides. A negative gap means an object is
  // inside the padding or off screen, and the camera backs off.
  const float gapLeft = (leftX - paddingLeftRight) / PIXELS_PER_Z_UNIT;
  const float gapRight = (static_cast<float>(Screen::width()) - rightX - paddingLeftRight) / PIXELS_PER_Z_UNIT;
  const Vector3 current = camTransform.position();
  float z = current.z + std::min(gapLeft, gapRight);
  // Halfway between the outermost objects: -2 and 6 give 2.
  const float x = (minPosXTransform->position().x + maxPosXTransform->position().x) / 2.0f;
  const float y = current.y;
  // Least zoomed-out is the nearest position, so minCamZoomPosZ is the upper limit of Z and
  // maxCamZoomPosZ the lower one.
  if (z > minCamZoomPosZ) z = minCamZoomPosZ;
  if (z < maxCamZoomPosZ) z = maxCamZoomPosZ;

  standartCamPosInLevel = {x, y, z};
  // A framed Z of -20 gives -22.3 for aiming, and camPosZNotZoom keeps -20 for the way back.
  camPosZZoom = z - AIMING_BACK_OFF_Z;
  camPosZNotZoom = z;
  return standartCamPosInLevel;
}

// Screen positions change whenever the camera moves, so this runs during framing and again when
// the opening move ends.
void ResposiveCamera::PlaceMarkers() {
  Camera* camera = mainCamera();
  if (!camera) return;
  PlaceMarker(instanceObjectRectLeft.Get(), *camera, minPosXTransform.Get());
  PlaceMarker(instanceObjectRectRight.Get(), *camera, maxPosXTransform.Get());
  PlaceMarker(instanceObjectRectBottom.Get(), *camera, minPosYTransform.Get());
  PlaceMarker(instanceObjectRectTop.Get(), *camera, maxPosYTransform.Get());
}

void ResposiveCamera::PlayCamZoom(Vector3 startCamPos) {
  // The earlier move is stopped first, so two tweens do not pull the camera to different
  // positions.
  _moveCamTween.Kill();
  _moveCamTween = GetCamZoomOutLoadLevelTween(startCamPos);
}

Tween ResposiveCamera::GetCamZoomOutLoadLevelTween(Vector3 startCamPos) {
  Transform* camera = mainCamTransform();
  if (!camera) return {};
  // The camera jumps to the near end at once: a target Z of -20 starts at -5. The tween then takes
  // it back to the target.
  camera->SetPosition({startCamPos.x, startCamPos.y, startCamPos.z + OPENING_MOVE_OFFSET_Z});
  // The callback runs later, when this component may be gone, so it holds a Ref and checks it.
  Ref<ResposiveCamera> self = this;
  return Tweens::DOMove(*camera, startCamPos, OPENING_MOVE_SECONDS).SetLink(self).OnComplete([self] {
    if (self) self->PlaceMarkers();
  });
}

void ResposiveCamera::CamZoomOutMini() {
  Transform* camera = mainCamTransform();
  if (!camera) return;
  camZoomOutTween.Kill();
  // Only Z is moved, so the horizontal centring from the framing is kept. The depth is the one
  // stored by the last CalculateCamStartPos.
  camZoomOutTween = Tweens::DOMoveZ(*camera, camPosZZoom, AIMING_MOVE_SECONDS);
}

void ResposiveCamera::CamZoomInMini() {
  Transform* camera = mainCamTransform();
  if (!camera) return;
  camZoomInTween.Kill();
  camZoomInTween = Tweens::DOMoveZ(*camera, camPosZNotZoom, AIMING_MOVE_SECONDS);
}

// The three steps take 0.21 seconds together. Their angles count from startRotZ, not from the
// current roll, so repeated shakes do not add up to a lasting tilt.
void ResposiveCamera::ShakeCam() {
  Transform* camera = mainCamTransform();
  if (!camera) return;
  shakeCamSequence.Kill(true);
  // Each step starts from the roll it finds; the engine reads rolls in [0, 360), so the last step runs from
  // 354 up to 360: a tilt, a swing the other way and back to the start orientation.
  shakeCamSequence = Tweens::NewSequence()
                         .Append(Tweens::DOLocalRotateZ(*camera, startRotZ + 10.0f, 0.04f))
                         .Append(Tweens::DOLocalRotateZ(*camera, startRotZ - 6.0f, 0.07f))
                         .Append(Tweens::DOLocalRotateZ(*camera, startRotZ + 360.0f, 0.1f));
}

void ResposiveCamera::PlayCamFXPlayerDie() {
  Transform* camera = mainCamTransform();
  Player* dead = player();
  if (!camera || !dead) return;
  // An earlier close-up is finished before the new one is made, so its return to normal speed does
  // not cut into the new slow motion.
  tweenCamZoomPlayerDie.Complete();
  // Read once: the camera heads for the place where the player fell and does not follow later
  // movement.
  const Vector3 at = dead->transform().position();
  // The slow motion belongs to the close-up: however the move ends, normal speed comes back.
  tweenCamZoomPlayerDie =
      Tweens::DOMove(*camera, {at.x, at.y, standartCamPosInLevel.z + DEATH_CLOSE_UP_Z}, DEATH_CLOSE_UP_SECONDS)
          .OnStart([] { Time::SetTimeScale(DEATH_TIME_SCALE); })
          .OnComplete([] { Time::SetTimeScale(1.0f); })
          .OnKill([] { Time::SetTimeScale(1.0f); });
  // The shake turns the camera while the close-up moves it, so the two can run side by side.
  ShakeCam();
}

void ResposiveCamera::HandleEventResetDataLevel(const EventParam&) {
  if (tweenCamZoomPlayerDie.IsActive()) tweenCamZoomPlayerDie.Complete();
  if (shakeCamSequence.IsActive()) shakeCamSequence.Complete();
  // The last level's moves stop where they are: the next level frames itself from the camera's start place.
  _moveCamTween.Kill();
  camZoomOutTween.Kill();
  camZoomInTween.Kill();
  if (Transform* camera = mainCamTransform()) {
    camera->SetPosition(standartCamPos);
    // A finished shake ends a whole turn round, which is not quite the roll it started from in floating point:
    // the start roll itself, so that the next level's framing reads the very same camera.
    const Vector3 euler = camera->localEulerAngles();
    camera->SetLocalEulerAngles({euler.x, euler.y, startRotZ});
  }
}

void ResposiveCamera::HandleEventLoadLevel(const EventParam&) {
  // With activeResposive off, this component's own object marks the camera position, and the
  // stored depths are not updated.
  PlayCamZoom(activeResposive ? CalculateCamStartPos() : transform().position());
}

void ResposiveCamera::HandleEventPlayerDie(const EventParam&) { PlayCamFXPlayerDie(); }

// Builds one canvas with four markers and hands them to the camera. From then on
// CalculateCamStartPos takes its left and right edges from the markers instead of projecting the
// objects itself.
void AttachScreenMarkers(ResposiveCamera& camera) {
  SceneObject* canvasObject = SceneObject::Create("CameraMarkers");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  auto marker = [canvasObject](const char* name) {
    auto* rect = SceneObject::Create(name, &canvasObject->transform())->AddComponent<RectTransform>();
    // Anchored at the bottom-left corner of a canvas at the reference size: anchored X is screen pixels.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetSizeDelta({10.0f, 10.0f});
    return rect;
  };
  camera.instanceObjectRectLeft = marker("ObjectRectLeft");
  camera.instanceObjectRectRight = marker("ObjectRectRight");
  camera.instanceObjectRectTop = marker("ObjectRectTop");
  camera.instanceObjectRectBottom = marker("ObjectRectBottom");
}

}  // namespace game
