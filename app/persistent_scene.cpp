#include "app/persistent_scene.h"

#include "ads/audience_manager.h"
#include "analytics/screen_analytics.h"
#include "app/assembly/ads_assembly.h"
#include "app/assembly/game_initializer.h"
#include "app/assembly/gun_data_so.h"
#include "app/assembly/human_templates.h"
#include "app/assembly/map_templates.h"
#include "app/assembly/popups_assembly.h"
#include "app/assembly/services_assembly.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "characters/human_rig.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "feedback/audio_manager.h"
#include "feedback/sound_data_so.h"
#include "platform/art/art_kit.h"
#include "platform/art/baked_art.h"
#include "platform/art/painter.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/service_client.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "presentation/back_ground_manager.h"
#include "presentation/fx_manager.h"
#include "presentation/resposive_camera.h"
#include "presentation/sky_backdrops.h"
#include "presentation/update_bg_material_as_real_time.h"
#include "services/prefs/game_sdk_settings.h"
#include "services/rest_client.h"
#include "services/services_init.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/aiming/one_shot_sign.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "shooting/player/player_resources_controller.h"
#include "shooting/projectiles/bullet_manager.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/guns/end_level_gun_row.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/guns/try_out_panel.h"
#include "ui/new_limited_offer_panel.h"
#include "ui/out_of_bullet_popup.h"
#include "ui/popup_base.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"
#include "ui/tutorial_look.h"
#include "ui/ui_manager.h"
#include "util/portable_math.h"
#include "util/quaternion.h"
#include "world/ground_shapes.h"
#include "world/map_object_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr const char* SCENE_VALUES_FILE = "scene.json";
// Pixels of the reference screen: an area reaching this far off it is a typing slip.
constexpr double SCREEN_LIMIT = 100000.0;
// The characters are painted the same way on every run.
constexpr std::uint64_t HUMAN_ART_SEED = 7;

// The gun manager's values set with the scene: its catalogue and the spread and burst patterns.
struct GunManagerValues {
  std::string gundata;
  int maxBulletPerShotGunShoot = 0;
  float differrence = 0.0f;
  std::vector<float> differenceRanges;
  int maxBulletPerBurstShoot = 0;
  float delayPerBulletBurst = 0.0f;
};

void ReadGunManagerValues(DataRecord& root, GunManagerValues& values) {
  root.Object("GunManager", [&values](DataRecord& guns) {
    guns.Read("gundata", values.gundata);
    // More projectiles than this per trigger pull is a typing slip, not a gun.
    guns.Read("maxBulletPerShotGunShoot", values.maxBulletPerShotGunShoot, NumberLimits::Between(1, 12));
    guns.Read("differrence", values.differrence, NumberLimits::Between(-1.0, 1.0));
    guns.Read("differenceRanges", values.differenceRanges, NumberLimits::Between(-1.0, 1.0));
    if (guns.ok() && values.differenceRanges.size() < static_cast<std::size_t>(values.maxBulletPerShotGunShoot))
      guns.Fail("differenceRanges", "holds " + std::to_string(values.differenceRanges.size()) +
                                        " offsets but every one of the " +
                                        std::to_string(values.maxBulletPerShotGunShoot) + " pellets needs one");
    guns.Read("maxBulletPerBurstShoot", values.maxBulletPerBurstShoot, NumberLimits::Between(1, 12));
    guns.Read("delayPerBulletBurst", values.delayPerBulletBurst, NumberLimits::Between(0.0, 2.0));
  });
}

void SetUpGunManager(GunManager& gunManager, const GunManagerValues& values, std::shared_ptr<const GunDataSO> guns,
                     BulletManager* bulletManager, Player* player) {
  gunManager.gundata = std::move(guns);
  gunManager._bulletManager = bulletManager;
  gunManager._player = player;
  gunManager.maxBulletPerShotGunShoot = values.maxBulletPerShotGunShoot;
  gunManager.differrence = values.differrence;
  gunManager.differenceRanges = values.differenceRanges;
  gunManager.maxBulletPerBurstShoot = values.maxBulletPerBurstShoot;
  gunManager.delayPerBulletBurst = values.delayPerBulletBurst;
}

// The looks of a dotted predicted-flight line.
struct LineLook {
  float startWidth = 0.0f;
  float endWidth = 0.0f;
  float dotSpacing = 0.0f;
  Vector3 color;
  float startAlpha = 0.0f;
  float endAlpha = 0.0f;
};

// The player's aiming values set with the scene.
struct AimValues {
  float fireForce = 0.0f;
  int maxBullet = 0;
  Vector2 rootPosScreenRate;
  int trajectotyLineLength = 0;
  LineLook trajectoryLine;
  LineLook aimAssistLine;
  std::vector<Vector3> autoFocusLocalEulerAngle;
  std::vector<Vector2> eulerAngleAimAssist;
  Vector3 oneShotOriginScale;
  Vector3 oneShotColor;
  float oneShotFadeAlpha = 0.0f;
};

// The values set with the scene.
// The coin rewards of a won level, set with the scene.
struct RewardValues {
  int coinsPerKillOneEnemy = 0;
  int coinsPerMultyKill = 0;
  int coinsPerBulletKillAll = 0;
  int coinsPerLevel = 0;
};

// The effects manager's values set with the scene.
struct EffectValues {
  int maxCoinsImage = 0;
  float delayPerFXWin = 0.0f;
  int winConffetiCount = 0;
};

struct SceneValues {
  std::string levelCatalogue;
  Rect enterLevelArea;
  float toastDuration = 0.0f;
  std::string soundData;
  int maxAudioSourceAmount = 0;
  float woodStoneVolume = 0.0f;
  bool activeResposive = true;
  Vector3 standartCamPos;
  float minCamZoomPosZ = 0.0f;
  float maxCamZoomPosZ = 0.0f;
  float paddingLeftRight = 0.0f;
  float fieldOfView = 0.0f;
  int backdropCount = 0;
  float backdropDepth = 0.0f;
  std::array<Vector3, 4> backdropTints;
  GunManagerValues gunManager;
  AimValues aim;
  RewardValues rewards;
  EffectValues effects;
  int tryOutAppearAmountInSession = 0;
  AdsValues ads;
  PopupValues popups;
  ServicesValues services;
};

// Levels that fire along a preset when the press does not move, and levels with the aim-assist line.
constexpr std::size_t PRESET_AIM_LEVELS = 10;
constexpr std::size_t AIM_ASSIST_LEVELS = 3;

void ReadLineLook(DataRecord& record, const char* field, LineLook& look) {
  record.Object(field, [&look](DataRecord& line) {
    line.Read("startWidth", look.startWidth, NumberLimits::Above(0.0, 2.0));
    line.Read("endWidth", look.endWidth, NumberLimits::Above(0.0, 2.0));
    line.Read("dotSpacing", look.dotSpacing, NumberLimits::Above(0.0, 5.0));
    line.Read("color", look.color, NumberLimits::Between(0.0, 1.0));
    line.Read("startAlpha", look.startAlpha, NumberLimits::Between(0.0, 1.0));
    line.Read("endAlpha", look.endAlpha, NumberLimits::Between(0.0, 1.0));
  });
}

void ReadAimValues(DataRecord& root, AimValues& aim) {
  root.Object("Player", [&aim](DataRecord& player) {
    player.Read("fireForce", aim.fireForce, NumberLimits::Above(0.0, 10000.0));
    // The out-of-ammunition popup takes 3 as a full load.
    player.Read("maxBullet", aim.maxBullet, NumberLimits::Between(1, 3));
  });
  root.Object("AimSystem", [&aim](DataRecord& system) {
    system.Read("rootPosScreenRate", aim.rootPosScreenRate, NumberLimits::Between(0.0, 1.0));
    system.Read("trajectotyLineLength", aim.trajectotyLineLength, NumberLimits::Between(1, 200));
    ReadLineLook(system, "trajectoryLine", aim.trajectoryLine);
    ReadLineLook(system, "aimAssistLine", aim.aimAssistLine);
  });
  root.Object("AimAutoFocus", [&aim](DataRecord& focus) {
    focus.Records(
        "autoFocusLocalEulerAngle",
        [&aim](DataRecord& level, std::size_t) {
          Vector3 euler;
          level.Read("euler", euler, NumberLimits::Between(-360.0, 360.0));
          aim.autoFocusLocalEulerAngle.push_back(euler);
        },
        PRESET_AIM_LEVELS);
    focus.Read("eulerAngleAimAssist", aim.eulerAngleAimAssist, NumberLimits::Between(-1.0, 1.0));
    if (aim.eulerAngleAimAssist.size() < AIM_ASSIST_LEVELS)
      focus.Fail("eulerAngleAimAssist", "needs a direction for each of the first 3 levels");
  });
  root.Object("OneShotSign", [&aim](DataRecord& sign) {
    sign.Read("originScale", aim.oneShotOriginScale, NumberLimits::Above(0.0, 10.0));
    sign.Read("color", aim.oneShotColor, NumberLimits::Between(0.0, 1.0));
    sign.Read("fadeAlpha", aim.oneShotFadeAlpha, NumberLimits::Between(0.0, 1.0));
  });
}

// Tints of the backdrop by time of day, in the order the backdrop uses them.
constexpr std::array<const char*, 4> BACKDROP_TINT_FIELDS = {"tintMorning", "tintLunch", "tintAfternoon", "tintNight"};

void ReadSceneValues(DataRecord& root, SceneValues& values) {
  root.Object("GameManager",
              [&values](DataRecord& gameManager) { gameManager.Read("dataLevel", values.levelCatalogue); });
  root.Object("GamePlayUI", [&values](DataRecord& ui) {
    ui.Read("enterLevelArea", values.enterLevelArea, NumberLimits::Between(-SCREEN_LIMIT, SCREEN_LIMIT));
    // Long enough to read a short line; past a few seconds it covers the next thing to say.
    ui.Read("toastDuration", values.toastDuration, NumberLimits::Between(0.5, 10.0));
  });
  root.Object("AudioManager", [&values](DataRecord& audio) {
    audio.Read("soundData", values.soundData);
    // Each source is a mixer channel; more than this many at once is noise, not a mix.
    audio.Read("maxAudioSourceAmount", values.maxAudioSourceAmount, NumberLimits::Between(1, 32));
    audio.Read("woodStoneVolume", values.woodStoneVolume, NumberLimits::Between(0.0, 1.0));
  });
  root.Object("ResposiveCamera", [&values](DataRecord& camera) {
    camera.Read("activeResposive", values.activeResposive);
    // The camera looks at the level plane from in front of it: every Z is negative.
    camera.Read("standartCamPos", values.standartCamPos, NumberLimits::Between(-1000.0, 1000.0));
    camera.Read("minCamZoomPosZ", values.minCamZoomPosZ, NumberLimits::Between(-1000.0, -1.0));
    camera.Read("maxCamZoomPosZ", values.maxCamZoomPosZ, NumberLimits::Between(-1000.0, -1.0));
    camera.Read("paddingLeftRight", values.paddingLeftRight, NumberLimits::Between(0.0, 500.0));
    camera.Read("fieldOfView", values.fieldOfView, NumberLimits::Between(5.0, 120.0));
    if (values.maxCamZoomPosZ > values.minCamZoomPosZ)
      camera.Fail("maxCamZoomPosZ", "is closer than minCamZoomPosZ; the farthest Z must be the smaller one");
  });
  root.Object("BackGroundManager", [&values](DataRecord& background) {
    background.Read("backdropCount", values.backdropCount, NumberLimits::Between(1, 8));
    background.Read("backdropDepth", values.backdropDepth, NumberLimits::Between(1.0, 500.0));
  });
  root.Object("UpdateBgMaterialAsRealTime", [&values](DataRecord& tint) {
    for (std::size_t i = 0; i < BACKDROP_TINT_FIELDS.size(); ++i)
      tint.Read(BACKDROP_TINT_FIELDS[i], values.backdropTints[i], NumberLimits::Between(0.0, 1.0));
  });
  ReadGunManagerValues(root, values.gunManager);
  ReadAimValues(root, values.aim);
  root.Object("PlayerResourcesController", [&values](DataRecord& resources) {
    // A reward of thousands per level would make every gun free after a few levels.
    const NumberLimits coins = NumberLimits::Between(0, 1000);
    resources.Read("coinsPerKillOneEnemy", values.rewards.coinsPerKillOneEnemy, coins);
    resources.Read("coinsPerMultyKill", values.rewards.coinsPerMultyKill, coins);
    resources.Read("coinsPerBulletKillAll", values.rewards.coinsPerBulletKillAll, coins);
    resources.Read("coinsPerLevel", values.rewards.coinsPerLevel, coins);
  });
  root.Object("FXManager", [&values](DataRecord& fx) {
    // Every image is drawn each frame of a flight: a few dozen read as a shower, hundreds as noise.
    fx.Read("maxCoinsImage", values.effects.maxCoinsImage, NumberLimits::Between(0, 60));
    fx.Read("delayPerFXWin", values.effects.delayPerFXWin, NumberLimits::Between(0.0, 5.0));
    fx.Read("winConffetiCount", values.effects.winConffetiCount, NumberLimits::Between(0, 12));
  });
  root.Object("TryOutPanel", [&values](DataRecord& tryOut) {
    // The declines a run allows before the offer stops for it; past a few dozen it never stops.
    tryOut.Read("appearAmountInSession", values.tryOutAppearAmountInSession, NumberLimits::Between(0, 100));
  });
  ReadAdsValues(root, values.ads);
  ReadPopupValues(root, values.popups);
  ReadServicesValues(root, values.services);
}

template <class T>
T* CreateWith(const char* name, Transform* parent = nullptr) {
  return SceneObject::Create(name, parent)->AddComponent<T>();
}

// The sun with its halo, apart from the sky so that the time of day can fade it.
std::shared_ptr<Texture2D> SunPicture(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float half = static_cast<float>(size) / 2.0f;
  const Vector2 centre{half, half};
  const float radius = half / 3.0f;
  painter.Fill(Shape::Circle(centre, half), [&](Vector2 p, float) {
    const float t = std::min(1.0f, Vector2::Distance(p, centre) / half);
    return Color(1.0f, 0.98f, 0.85f, 0.4f * (1.0f - t) * (1.0f - t));
  });
  painter.FillGradient(Shape::Circle(centre, radius), centre - Vector2{0, radius}, Color::FromBytes(255, 250, 214),
                       centre + Vector2{0, radius}, Color::FromBytes(255, 228, 140));
  return texture;
}

// The sky rides with the camera far behind the level, so every frame and every zoom shows it whole.
void BuildBackdrop(Camera& camera, const SceneValues& values) {
  SceneObject* sky = SceneObject::Create("Backdrop", &camera.transform());
  sky->transform().SetLocalPosition({0.0f, 0.0f, values.backdropDepth});
  const float height = 2.0f * camera.VisibleHalfHeight(values.backdropDepth) * 1.05f;
  const float pixelsPerUnit = static_cast<float>(SKY_BACKDROP_HEIGHT) / height;
  auto* skyRenderer = sky->AddComponent<SpriteRenderer>();
  skyRenderer->sortingOrder = -100;
  auto* backgrounds = sky->AddComponent<BackGroundManager>();
  for (int i = 0; i < values.backdropCount; ++i) {
    backgrounds->bgSprites.push_back(art::MakeSprite(SkyBackdropPicture(i), pixelsPerUnit));
  }
  backgrounds->backgroundImage = skyRenderer;
  skyRenderer->sprite = backgrounds->bgSprites.front();

  SceneObject* sun = SceneObject::Create("Sun", &sky->transform());
  // High on the right, where the painted skies leave room for it.
  const float width = height * static_cast<float>(SKY_BACKDROP_WIDTH) / static_cast<float>(SKY_BACKDROP_HEIGHT);
  sun->transform().SetLocalPosition({width * 0.3f, height * 0.3f, -0.1f});
  constexpr int SUN_PIXELS = 256;
  auto* sunRenderer = sun->AddComponent<SpriteRenderer>(
      art::MakeSprite(art::Baked(art::ArtKey("Sun").Add(SUN_PIXELS), [] { return SunPicture(SUN_PIXELS); }),
                      static_cast<float>(SUN_PIXELS) / (width * 0.42f)));
  sunRenderer->sortingOrder = -99;
  // Faded in by the time of day.
  sunRenderer->color.a = 0.0f;

  auto* tint = sky->AddComponent<UpdateBgMaterialAsRealTime>();
  tint->_renderer = skyRenderer;
  tint->sunSprite = sunRenderer;
  for (std::size_t i = 0; i < tint->materialBgRealtimes.size(); ++i) {
    const Vector3 rgb = values.backdropTints[i];
    tint->materialBgRealtimes[i] = {static_cast<ColorPoint>(i), Color(rgb.x, rgb.y, rgb.z)};
  }
}

LineRenderer* BuildFlightLine(const char* name, const LineLook& look, int sortingOrder) {
  auto* line = SceneObject::Create(name)->AddComponent<LineRenderer>();
  line->style = LineRenderer::Style::Dotted;
  line->startWidth = look.startWidth;
  line->endWidth = look.endWidth;
  line->dotSpacing = look.dotSpacing;
  line->startColor = Color(look.color.x, look.color.y, look.color.z, look.startAlpha);
  line->endColor = Color(look.color.x, look.color.y, look.color.z, look.endAlpha);
  line->sortingOrder = sortingOrder;
  line->SetPositionCount(0);
  return line;
}

// The aim anchor: a soft white ring with a dot, the centre the drag pulls away from.
std::shared_ptr<Texture2D> AimAnchorPicture(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float half = static_cast<float>(size) / 2.0f;
  const Vector2 centre{half, half};
  painter.Fill(Shape::Circle(centre, half - 2.0f), Color(1.0f, 1.0f, 1.0f, 0.16f));
  painter.Fill(Shape::Ring(centre, half * 0.82f, half * 0.14f), Color(1.0f, 1.0f, 1.0f, 0.85f));
  painter.Fill(Shape::Circle(centre, half * 0.2f), Color(1.0f, 1.0f, 1.0f, 0.9f));
  painter.Stroke(Shape::Circle(centre, half * 0.2f), half * 0.05f, Color(0.15f, 0.2f, 0.3f, 0.6f));
  return texture;
}

// The aim anchor's marker on a screen-space canvas of its own, anchored at the bottom-left corner so its anchored
// position is in screen pixels.
RectTransform* BuildAimAnchor() {
  constexpr int ANCHOR_PIXELS = 96;
  SceneObject* canvasObject = SceneObject::Create("AimCanvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = -1;
  SceneObject* marker = SceneObject::Create("AimRoot", &canvasObject->transform());
  auto* rect = marker->AddComponent<RectTransform>();
  rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rect->SetSizeDelta({static_cast<float>(ANCHOR_PIXELS), static_cast<float>(ANCHOR_PIXELS)});
  auto* image = marker->AddComponent<Image>();
  image->sprite = art::MakeSprite(
      art::Baked(art::ArtKey("AimAnchor").Add(ANCHOR_PIXELS), [] { return AimAnchorPicture(ANCHOR_PIXELS); }));
  // Presses pass through it to the play area.
  image->raycastTarget = false;
  return rect;
}

// The player's aiming parts: the aim system with its anchor, lines and gun models, the preset aims and the
// one-shot marker, wired to PLAYER.
AimSystem* BuildPlayerAim(Player& player, const AimValues& aim) {
  // Over the level and the characters, under the effects.
  constexpr int LINE_SORTING_ORDER = 40;
  constexpr int SIGN_PIXELS = 128;
  constexpr float SIGN_WORLD_SIZE = 0.55f;
  SceneObject& playerObject = player.gameObject();
  auto* aimSystem = SceneObject::Create("AimSystem", &playerObject.transform())->AddComponent<AimSystem>();
  aimSystem->rootPosScreenRate = aim.rootPosScreenRate;
  aimSystem->trajectotyLineLength = aim.trajectotyLineLength;
  aimSystem->rootUI = BuildAimAnchor();
  aimSystem->trajectoryLine = BuildFlightLine("TrajectoryLine", aim.trajectoryLine, LINE_SORTING_ORDER);
  LineRenderer* assist = BuildFlightLine("AimAssistLine", aim.aimAssistLine, LINE_SORTING_ORDER - 1);
  assist->gameObject().SetActive(false);
  aimSystem->aimAssistLine = assist;
  MeshRenderer* idle = FindPlayerGunModel(playerObject, PLAYER_GUN_MODEL_IDLE);
  MeshRenderer* anim = FindPlayerGunModel(playerObject, PLAYER_GUN_MODEL_ANIM);
  aimSystem->gunModelIdleRenderer = idle;
  aimSystem->gunModelIdleFilter = idle;
  aimSystem->gunModelAnimRenderer = anim;
  aimSystem->gunModelAnimFilter = anim;
  aimSystem->bodyTransform = player.bodyTransform;

  auto* autoFocus = SceneObject::Create("AimAutoFocus", &playerObject.transform())->AddComponent<AimAutoFocus>();
  autoFocus->autoFocusLocalEulerAngle = aim.autoFocusLocalEulerAngle;
  autoFocus->eulerAngleAimAssist = aim.eulerAngleAimAssist;
  aimSystem->_autoFocus = autoFocus;

  SceneObject* signObject = SceneObject::Create("OneShotSign");
  auto* signRenderer = signObject->AddComponent<SpriteRenderer>(art::MakeSprite(
      art::Baked(art::ArtKey("OneShotTarget").Add(SIGN_PIXELS), [] { return OneShotTargetPicture(SIGN_PIXELS); }),
      static_cast<float>(SIGN_PIXELS) / SIGN_WORLD_SIZE));
  signRenderer->sortingOrder = ONE_SHOT_SIGN_SORTING_ORDER;
  auto* sign = signObject->AddComponent<OneShotSign>();
  sign->_renderer = signRenderer;
  sign->originScale = aim.oneShotOriginScale;
  sign->originColor = Color::white();
  sign->fadeColor = Color(aim.oneShotColor.x, aim.oneShotColor.y, aim.oneShotColor.z, aim.oneShotFadeAlpha);
  signObject->SetActive(false);

  player.fireForce = aim.fireForce;
  player.maxBullet = aim.maxBullet;
  player._aimSystem = aimSystem;
  player.autoFocus = autoFocus;
  player.oneShotTargetSign = sign;
  return aimSystem;
}

// The coin images fly over every screen, the end-of-level panel included.
constexpr int COINS_CANVAS_SORTING_ORDER = 30;
constexpr float COIN_IMAGE_PIXELS = 96.0f;
// The confetti hangs this far in front of the camera, inside its near view, so it is never hidden by the level.
constexpr float CONFETTI_DEPTH = 8.0f;
// In front of every world renderer: the blasts sort at 32.
constexpr int CONFETTI_SORTING_ORDER = 40;

// A paper strip and a round dot, white so that each system tints its own colours.
std::shared_ptr<Sprite> ConfettiPiece(bool strip) {
  constexpr int SIZE = 64;
  auto texture = std::make_shared<Texture2D>(SIZE, SIZE);
  Painter painter(*texture);
  const Shape shape = strip ? Shape::RoundedRect({10, 22}, {54, 42}, 4) : Shape::Circle({32, 32}, 14);
  // Lit along one edge, like paper catching the light as it turns.
  painter.FillGradient(shape, {32, 20}, Color::white(), {32, 44}, Color(0.78f, 0.78f, 0.82f, 1.0f));
  return art::MakeSprite(texture, 100.0f);
}

struct ConfettiColours {
  Color from;
  Color to;
};

ParticleSystem* AddConfettiSystem(SceneObject& object, const std::shared_ptr<Sprite>& piece,
                                  const ConfettiColours& colours, std::uint64_t seed) {
  auto* confetti = object.AddComponent<ParticleSystem>();
  confetti->playOnAwake = false;
  confetti->looping = true;
  // A fresh handful every cycle keeps the celebration going until the panel covers it.
  confetti->duration = 2.4f;
  confetti->bursts = {{0.0f, 22}};
  confetti->rateOverTime = 4.0f;
  confetti->shape = ParticleSystem::Shape::Cone;
  confetti->shapeAngle = 65.0f;
  confetti->shapeRadius = 0.3f;
  confetti->startSpeed = ParticleSystem::MinMax::Between(0.8f, 2.6f);
  confetti->startLifetime = ParticleSystem::MinMax::Between(3.2f, 4.6f);
  confetti->startSize = ParticleSystem::MinMax::Between(0.07f, 0.11f);
  confetti->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  confetti->rotationSpeed = ParticleSystem::MinMax::Between(-420.0f, 420.0f);
  confetti->startColor = colours.from;
  confetti->startColorMax = colours.to;
  confetti->randomizeColor = true;
  // Light paper: it falls slowly and the air holds it back.
  confetti->gravityModifier = 0.06f;
  confetti->drag = 0.9f;
  confetti->endColorMultiplier = Color(1, 1, 1, 0);
  confetti->maxParticles = 200;
  confetti->sprite = piece;
  confetti->randomSeed = seed;
  confetti->sortingOrder = CONFETTI_SORTING_ORDER;
  return confetti;
}

// A row of confetti emitters just above the top edge of the view, aiming down into it, each of three colours.
std::vector<Ref<ParticleSystem>> BuildWinConfetti(const Camera& camera, int count) {
  const std::array<ConfettiColours, 6> palette = {{
      {Color::FromBytes(255, 64, 88), Color::FromBytes(255, 140, 190)},
      {Color::FromBytes(255, 206, 40), Color::FromBytes(255, 140, 30)},
      {Color::FromBytes(40, 150, 255), Color::FromBytes(90, 230, 255)},
      {Color::FromBytes(70, 210, 90), Color::FromBytes(190, 250, 80)},
      {Color::FromBytes(170, 80, 255), Color::FromBytes(255, 90, 230)},
      {Color::FromBytes(255, 255, 255), Color::FromBytes(255, 236, 170)},
  }};
  const std::shared_ptr<Sprite> strip = ConfettiPiece(true);
  const std::shared_ptr<Sprite> dot = ConfettiPiece(false);
  const float halfHeight = math::Tan(camera.fieldOfView * 0.5f * DEG2RAD) * CONFETTI_DEPTH;
  const float halfWidth = halfHeight * static_cast<float>(REFERENCE_WIDTH) / static_cast<float>(REFERENCE_HEIGHT);
  SceneObject* row = SceneObject::Create("WinConfetti", &camera.transform());
  std::vector<Ref<ParticleSystem>> effects;
  for (int i = 0; i < count; ++i) {
    SceneObject* emitter = SceneObject::Create("Confetti " + std::to_string(i), &row->transform());
    // Spread over the width, the outer ones a little inside the edges.
    const float x =
        count > 1 ? halfWidth * 0.85f * (2.0f * static_cast<float>(i) / static_cast<float>(count - 1) - 1.0f) : 0.0f;
    emitter->transform().SetLocalPosition({x, halfHeight * 1.05f, CONFETTI_DEPTH});
    // Cones open along the emitter's up axis: turned over, they throw down into the view.
    emitter->transform().SetLocalEulerAngles({0.0f, 0.0f, 180.0f});
    const std::uint64_t seed = 101 + static_cast<std::uint64_t>(i) * 7;
    const std::size_t first = static_cast<std::size_t>(i) * 2;
    effects.emplace_back(AddConfettiSystem(*emitter, strip, palette[first % palette.size()], seed));
    SceneObject* second = SceneObject::Create("Strips", &emitter->transform());
    AddConfettiSystem(*second, strip, palette[(first + 1) % palette.size()], seed + 1);
    SceneObject* dots = SceneObject::Create("Dots", &emitter->transform());
    AddConfettiSystem(*dots, dot, palette[(first + 3) % palette.size()], seed + 2);
  }
  return effects;
}

// The coin images fly on a canvas of their own, over the panel whose coin pill they fly to.
void SetUpEffects(FXManager& fxManager, const EffectValues& values, const Camera& camera,
                  const EndLevelPanel& endLevelPanel) {
  SceneObject* canvasObject = SceneObject::Create("CoinsCanvas");
  auto* container = canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>()->sortingOrder = COINS_CANVAS_SORTING_ORDER;
  fxManager.coinsUIContainer = container;

  SceneObject* coinTemplate = SceneObject::CreateTemplate("CoinImage");
  coinTemplate->AddComponent<RectTransform>()->SetSizeDelta({COIN_IMAGE_PIXELS, COIN_IMAGE_PIXELS});
  auto* coinImage = coinTemplate->AddComponent<Image>();
  coinImage->sprite = art::MakeSprite(art::Icon(art::IconKind::Coin, static_cast<int>(COIN_IMAGE_PIXELS)), 100.0f);
  coinImage->raycastTarget = false;
  fxManager.coinsUIImageTemplate = coinImage;
  fxManager.maxCoinsImage = values.maxCoinsImage;

  // The coins land on the coin of the panel's pill, which the panel shows as soon as the reward is paid.
  if (const Text* coinsText = endLevelPanel.coinsTextInLevel.Get()) {
    Transform* pill = coinsText->transform().parent();
    Transform* coinIcon = pill ? pill->Find("CoinIcon") : nullptr;
    fxManager.coinsTargetTransform = coinIcon ? coinIcon : pill;
  }
  fxManager.winConffetis = BuildWinConfetti(camera, values.winConffetiCount);
  fxManager.delayPerFXWin = values.delayPerFXWin;
}

}  // namespace

std::shared_ptr<Texture2D> OneShotTargetPicture(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float half = static_cast<float>(size) / 2.0f;
  const Vector2 centre{half, half};
  const Color red = Color::FromBytes(232, 58, 48);
  painter.Shadow(Shape::Circle(centre, half * 0.86f), {0.0f, -half * 0.04f}, half * 0.1f, Color(0, 0, 0, 0.35f));
  painter.Fill(Shape::Circle(centre, half * 0.86f), Color::white());
  painter.Fill(Shape::Circle(centre, half * 0.72f), red);
  painter.Fill(Shape::Circle(centre, half * 0.5f), Color::white());
  painter.Fill(Shape::Circle(centre, half * 0.28f), red);
  painter.Stroke(Shape::Circle(centre, half * 0.86f), half * 0.04f, Color::FromBytes(120, 20, 16));
  return texture;
}

namespace {

// The catalogue a run plays in place of the scene's own; empty for the scene's.
std::string& CatalogueFileOverride() {
  static std::string path;
  return path;
}

std::string CataloguePath(const SceneValues& values) {
  const std::string& chosen = CatalogueFileOverride();
  return chosen.empty() ? DataFolder::PathOf(values.levelCatalogue) : chosen;
}

}  // namespace

void SetLevelCatalogueFile(std::string path) { CatalogueFileOverride() = std::move(path); }

const std::string& LevelCatalogueFile() { return CatalogueFileOverride(); }

bool ReadPersistentSceneCatalogue(LevelInfoSO& out, std::string& error) {
  SceneValues values;
  return DataReader::ReadFileInto(DataFolder::PathOf(SCENE_VALUES_FILE), values, ReadSceneValues, error) &&
         LevelInfoSO::LoadFile(CataloguePath(values), out, error);
}

void BuildPersistentScene(Scene&) {
  SceneValues values;
  HumanTemplateValues humanValues;
  auto catalogue = std::make_shared<LevelInfoSO>();
  auto sounds = std::make_shared<SoundDataSO>();
  MapObjectValues mapObjectValues;
  auto guns = std::make_shared<GunDataSO>();
  auto sdkSettings = std::make_shared<SDKDataAssets>();
  std::string error;
  // A level whose ground names no shape could not be built: refuse the catalogue before anything starts.
  if (!DataReader::ReadFileInto(DataFolder::PathOf(SCENE_VALUES_FILE), values, ReadSceneValues, error) ||
      !LevelInfoSO::LoadFile(CataloguePath(values), *catalogue, error) ||
      !SoundDataSO::Load(DataFolder::PathOf(values.soundData), *sounds, error) ||
      !HumanTemplateValues::Load(humanValues, error) || !GroundShapes::Load(error) ||
      !GroundShapes::CheckCatalogue(*catalogue, CataloguePath(values), error) ||
      !MapObjectValues::Load(mapObjectValues, error) ||
      !SDKDataAssets::Load(DataFolder::PathOf(values.ads.dataSettingId), *sdkSettings, error) ||
      // Last: the catalogue builds the projectile templates, and nothing may be built before every check passed.
      !LoadGunCatalogue(DataFolder::PathOf(values.gunManager.gundata), *guns, error)) {
    Log::Error("the game cannot start: " + error);
    Engine::Current().RequestQuit(1);
    return;
  }
  // Every ground picture is read now (all at once), not in the middle of the first level of its shape.
  if (const auto& shapes = GroundShapes::All(); !shapes.empty()) GroundShapes::GroundSprite(shapes.front().name);
  // Ad pacing follows the player id from the first scene on, before the services may store one.
  AudienceManager::ListenForPlayerIds();
  AudienceManager::SetRequestSender(&RestClient::SendGetRequest);
  // With a service server to talk to, the makers' services start with the scene: the player is registered once
  // and the audience pacing is asked for. Offline they stay off, and nothing of them is stored.
  if (const ServiceClient* services = Services::Find<ServiceClient>(); services && services->IsOnline()) {
    SceneObject::Create("ServicesInit")->AddComponent<ServicesInit>();
  }

  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition(values.standartCamPos);
  auto* cameraView = camera->AddComponent<Camera>();
  cameraView->fieldOfView = values.fieldOfView;
  auto* responsiveCamera = camera->AddComponent<ResposiveCamera>();
  responsiveCamera->activeResposive = values.activeResposive;
  responsiveCamera->standartCamPos = values.standartCamPos;
  responsiveCamera->minCamZoomPosZ = values.minCamZoomPosZ;
  responsiveCamera->maxCamZoomPosZ = values.maxCamZoomPosZ;
  responsiveCamera->paddingLeftRight = values.paddingLeftRight;
  AttachScreenMarkers(*responsiveCamera);
  BuildBackdrop(*cameraView, values);

  auto* gameManager = CreateWith<GameManager>("GameManager");
  auto* initializer = CreateWith<GameInitializer>("GameInitializer");
  auto* fxManager = CreateWith<FXManager>("FXManager");
  auto* audioManager = CreateWith<AudioManager>("AudioManager");
  audioManager->soundData = std::move(sounds);
  audioManager->maxAudioSourceAmount = values.maxAudioSourceAmount;
  audioManager->woodStoneVolume = values.woodStoneVolume;

  SceneObject* playerObject = Instantiate(*BuildPlayerTemplate(humanValues, HUMAN_ART_SEED));
  playerObject->SetName("Player");
  auto* player = playerObject->GetComponent<Player>();
  AimSystem* aimSystem = BuildPlayerAim(*player, values.aim);

  auto* bulletManager = CreateWith<BulletManager>("BulletManager");
  auto* gunManager = CreateWith<GunManager>("GunManager");
  SetUpGunManager(*gunManager, values.gunManager, std::move(guns), bulletManager, player);
  player->_bulletManager = bulletManager;
  player->_gunManager = gunManager;
  player->resposiveCamera = responsiveCamera;
  auto* resources = CreateWith<PlayerResourcesController>("PlayerResourcesController");
  resources->_bulletManager = bulletManager;
  resources->_fXManager = fxManager;
  resources->coinsPerKillOneEnemy = values.rewards.coinsPerKillOneEnemy;
  resources->coinsPerMultyKill = values.rewards.coinsPerMultyKill;
  resources->coinsPerBulletKillAll = values.rewards.coinsPerBulletKillAll;
  resources->coinsPerLevel = values.rewards.coinsPerLevel;
  auto* enemyManager = CreateWith<EnemyManager>("EnemyManager");
  enemyManager->enemyTemplate = BuildEnemyTemplate(humanValues, 0, HUMAN_ART_SEED)->GetComponent<Enemy>();
  enemyManager->enemyContainer = &SceneObject::Create("Enemies")->transform();
  auto* mapObjectManager = CreateWith<MapObjectManager>("MapObjectManager");
  SetUpMapObjectManager(*mapObjectManager, mapObjectValues);

  SceneObject* ui = SceneObject::Create("UI");
  auto* uiManager = ui->AddComponent<UIManager>();
  // The gameplay screen and the panel are screens of their own: canvases drawn over the game.
  GamePlayUI* gamePlayUI = BuildGamePlayUI(values.enterLevelArea, values.aim.maxBullet);
  EndLevelPanel* endLevelPanel = BuildEndLevelPanel();
  OutOfBulletPopup* outOfBulletPopup = BuildOutOfBulletPopup(*gamePlayUI);
  outOfBulletPopup->_enemyManager = enemyManager;
  gamePlayUI->_endLevelPanel = endLevelPanel;
  gamePlayUI->_toastDuration = values.toastDuration;
  uiManager->gamePlayUI = gamePlayUI;
  const PopupScreens popups = BuildSettingsAndRating(values.popups, *sdkSettings);
  // The settings open from the home face and from the end of a level.
  gamePlayUI->settingPopup = popups.settingPopup;
  endLevelPanel->settingPopup = popups.settingPopup;
  uiManager->ratePopup = popups.ratePopup;
  // The first-level hand points where the aiming anchor will be once the aim system has placed it.
  BuildTutorial(*gamePlayUI, aimSystem->rootUI.Get(),
                {values.aim.rootPosScreenRate.x * static_cast<float>(Screen::width()),
                 values.aim.rootPosScreenRate.y * static_cast<float>(Screen::height())});
  if (Transform* dot = gamePlayUI->selectGunButton ? gamePlayUI->selectGunButton->transform().Find("RedDot") : nullptr)
    gunManager->reddot = dot->gameObject().GetComponent<Image>();
  // The gun shop, opened from the gameplay screen, also fills the end panel's row of guns.
  GunButtonManager* gunShop = BuildGunShop();
  gunShop->_gunManager = gunManager;
  gunShop->interstitials = AskInterstitials();
  gunManager->_gunButtonManager = gunShop;
  gamePlayUI->_gunButtonManager = gunShop;
  gamePlayUI->rewardedVideos = AskRewardedVideos();
  endLevelPanel->gunButtonManager = gunShop;
  if (SceneObject* elements = endLevelPanel->allElementContainer.Get())
    BuildEndLevelGunRow(elements->transform(), *gunShop);
  TryOutPanel* tryOutPanel = BuildTryOutPanel();
  tryOutPanel->gunManager = gunManager;
  tryOutPanel->appearAmountInSession = values.tryOutAppearAmountInSession;
  tryOutPanel->rewardedVideos = AskRewardedVideos();
  tryOutPanel->interstitials = AskInterstitials();
  uiManager->tryOutPanel = tryOutPanel;
  uiManager->newLimitedOfferPanel = BuildLimitedOffer(values.popups, *gunManager);
  resources->_endLevelPanel = endLevelPanel;
  SetUpEffects(*fxManager, values.effects, *cameraView, *endLevelPanel);

  gameManager->dataLevel = std::move(catalogue);
  gameManager->_endLevelPanel = endLevelPanel;
  gameManager->_enemyManager = enemyManager;
  responsiveCamera->_enemyManager = enemyManager;
  gameManager->_mapObjectManager = mapObjectManager;
  gameManager->_player = player;
  gameManager->gameInitializer = initializer;

  initializer->fxManager = fxManager;
  initializer->resposiveCamera = responsiveCamera;
  initializer->aimSystem = aimSystem;
  initializer->bulletManager = bulletManager;
  initializer->enemyManager = enemyManager;
  initializer->player = player;
  initializer->gunManager = gunManager;
  initializer->mapObjectManager = mapObjectManager;
  initializer->uiManager = uiManager;

  // The keys in force from the start: the attribution service starts before the ads copy them again.
  sdkSettings->ParseData();
  // Every rewarded video and interstitial of the screens goes through the ads controller.
  AdsController* ads = BuildAds(values.ads, std::move(sdkSettings));
  endLevelPanel->rewardedVideos = AskRewardedVideos();
  endLevelPanel->interstitials = AskInterstitials();
  outOfBulletPopup->rewardedVideos = AskRewardedVideos();
  BuildServices(values.services, ads);
  // The screens' shows, purchases and offers taken are analytics events.
  ScreenReports& reports = ScreenAnalytics::Instance();
  popups.ratePopup->reports = &reports;
  gunShop->reports = &reports;
  tryOutPanel->reports = &reports;
  if (NewLimitedOfferPanel* offer = uiManager->newLimitedOfferPanel.Get()) offer->reports = &reports;
  LogClicks(gamePlayUI->settingsButton.Get(), "GamePlay", "Settings");
  LogClicks(gamePlayUI->selectGunButton.Get(), "GamePlay", "Shop");
  LogClicks(gamePlayUI->unlimitedAmmoButton.Get(), "GamePlay", "UnlimitedAmmo");
  LogClicks(gamePlayUI->freeCoinsButton.Get(), "GamePlay", "FreeCoins");
  LogClicks(endLevelPanel->continueButton.Get(), "EndLevel", "Continue");
  LogClicks(endLevelPanel->tryAgainButton.Get(), "EndLevel", "TryAgain");
}

void KeepSelfOpeningPopupsClosed() {
  for (PopupBase* popup : FindObjectsOfType<PopupBase>(true)) popup->opensOnItsOwn = false;
}

}  // namespace game
