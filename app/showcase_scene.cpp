/*
 * Builds a self-running demo scene and keeps it moving. One director component is created first;
 * the world and interface builders then hand it the animator, dotted line and particle effect it
 * drives, and they may be called only once it exists. After that its per-frame update works from
 * the clock alone, replaying the cheer, the blast and the dot flow. Sounds go through two audio
 * sources on the director's object, one of them also used by the main button's click. World
 * objects are placed by reading heights from the generated ground outline, so the ground has to be
 * made before anything that stands on it.
 */
#include "app/showcase_scene.h"

#include "feedback/explosion_fx.h"
#include "feedback/sound_data_so.h"
#include "platform/art/art_kit.h"
#include "platform/art/figure_kit.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/base/log.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/system/haptics.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/slider.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

// Painted at about the pixels per unit the camera shows, so the art is drawn at its own size.
inline constexpr float PPU = 190.0f;
inline constexpr float GRAVITY = 9.81f;

const Color OUTLINE_DARK = Color::FromBytes(38, 44, 64);

// World ----------------------------------------------------------------------

SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, int order,
                          Transform* parent = nullptr) {
  // With no parent given, the local position set below is also the world position.
  SceneObject* object = SceneObject::Create(name, parent);
  object->transform().SetLocalPosition(position);
  auto* renderer = object->AddComponent<SpriteRenderer>(std::move(sprite));
  renderer->sortingOrder = order;
  return renderer;
}

/// The height of the ground's top at world X, read from its outline.
float SurfaceAt(const std::vector<Vector2>& outline, float x, Vector2 origin) {
  // Skips the first and last outline points: the segments tried run from point 1 to the last but
  // one, so an outline of fewer than four points has none and the result is the origin's height.
  for (std::size_t i = 2; i + 1 < outline.size(); ++i) {
    const Vector2 a = outline[i - 1] / PPU, b = outline[i] / PPU;
    const float ax = origin.x + a.x, bx = origin.x + b.x;
    // Only a segment running left to right can hold X; the first match wins. A vertical one has no
    // width to divide by, so its T is 0 and its first point's height is used.
    if (x >= ax && x <= bx) {
      const float t = bx > ax ? (x - ax) / (bx - ax) : 0.0f;
      // Outline pixels count downwards while world Y goes up, hence the subtraction. With the
      // origin at -0.55 and ends 19 and 38 pixels down (0.1 and 0.2 units), X halfway between them
      // gives -0.55 - 0.15 = -0.70.
      return origin.y - (a.y + (b.y - a.y) * t);
    }
  }
  return origin.y;
}

/// Points of a projectile's flight from START at VELOCITY, as the aim preview draws them.
std::vector<Vector3> Flight(Vector2 start, Vector2 velocity, int steps, float step) {
  std::vector<Vector3> points;
  // The first point is START itself and the last is at (steps - 1) * step seconds: 48 steps of
  // 0.025 end at 1.175 s, not 1.2.
  for (int i = 0; i < steps; ++i) {
    const float t = i * step;
    points.push_back({start.x + velocity.x * t, start.y + velocity.y * t - 0.5f * GRAVITY * t * t, 0});
  }
  return points;
}

// UI -------------------------------------------------------------------------

Text* AddText(Transform* parent, const std::string& content, Vector2 anchor, Vector2 position, Vector2 size,
              int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter) {
  RectTransform* rt = CreateUIElement("Text", parent, anchor, position, size);
  auto* text = rt->gameObject().AddComponent<Text>(content);
  art::StyleTitleText(*text, fontSize, OUTLINE_DARK);
  text->alignment = alignment;
  return text;
}

/// A raised button with an icon and, when given, a label beside it.
Button* AddButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size, Color base,
                  art::IconKind icon, const std::string& label = {}) {
  RectTransform* rt = CreateUIElement(name, parent, anchor, position, size);
  // The face is painted at most 260 pixels wide and, being sliced, is stretched to wider buttons:
  // the 470 wide one uses a 260 pixel picture. The height is painted in full.
  Image* face =
      art::AddSliced(*rt, art::ButtonFace(static_cast<int>(std::min(size.x, 260.0f)), static_cast<int>(size.y), base));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.92f;
  const float iconSize = size.y * 0.62f;
  // Alone, the icon sits in the middle; with a label it moves to the left end. For a 470 x 150
  // button that is -235 + 82.5 = -152.5 from the centre, with an icon 93 across.
  const float iconX = label.empty() ? 0.0f : -size.x * 0.5f + size.y * 0.55f;
  RectTransform* iconRt = CreateUIElement("Icon", rt, {0.5f, 0.5f}, {iconX, size.y * 0.045f}, {iconSize, iconSize});
  AddImage(*iconRt, art::MakeSprite(art::Icon(icon, static_cast<int>(iconSize)), 100.0f));
  if (!label.empty()) {
    // The label is shifted right and narrowed by one button height to leave the icon its room: at
    // 470 x 150 it is 320 wide, centred 45 right of the middle, in size 60.
    AddText(rt, label, {0.5f, 0.5f}, {size.y * 0.3f, size.y * 0.05f}, {size.x - size.y, size.y},
            static_cast<int>(size.y * 0.4f));
  }
  return button;
}

/// Drives the showcase: the player cheers every other few seconds, the
/// explosion goes off again, the trajectory's dots flow.
class ShowcaseDirector : public Component {
 public:
  GAME_COMPONENT_INLINE(ShowcaseDirector)

  void Update() override {
    const float t = Time::time();
    // Wrapping at one dot spacing makes the flow seamless, since a shift by a whole spacing looks
    // the same as none. At 0.6 units per second and a spacing of 0.26 it wraps about every 0.43 s.
    if (LineRenderer* line = trajectory.Get()) line->dotOffset = std::fmod(t * 0.6f, line->dotSpacing);
    // Whole three-second spans since the start. Acting only when the number changes fires each
    // trigger once, not every frame, and a long frame that skips a span does not replay it. Odd
    // spans cheer, so the first cheer comes at 3 s and the return to idle at 6 s.
    const int phase = static_cast<int>(t / 3.0f);
    if (phase != lastPhase_) {
      lastPhase_ = phase;
      if (Animator* animator = player.Get()) animator->SetTrigger(phase % 2 == 1 ? "victory" : "idle");
      if (phase % 2 == 1) Play(voice, "WinSound");
    }
    // The added second shifts the rhythm: after the blast of the first update, the next ones fall
    // at 1.5, 4 and 6.5 s, mostly apart from the cheers.
    const int blast = static_cast<int>((t + 1.0f) / 2.5f);
    if (blast != lastBlast_) {
      lastBlast_ = blast;
      if (ParticleSystem* flash = explosion.Get()) {
        std::vector<ParticleSystem*> systems;
        flash->gameObject().GetComponentsInChildren(systems);
        for (ParticleSystem* s : systems) {
          // Stopping first makes a system that is still running start over with the new blast.
          s->Stop();
          s->Play();
        }
      }
      Play(blastVoice, "BulletExplode");
      Haptics::Vibrate(90);
    }
  }

  void Play(const Ref<AudioSource>& source, const char* clip) {
    // Does nothing without a sound bank or a live source, so the showcase still runs silently when
    // the sounds could not be loaded.
    if (!sounds || !source) return;
    // Each source holds one clip at a time. The cheer and the button click share one source and
    // replace each other's clip; the blast has its own so that it does not replace theirs.
    source->clip = sounds->Get(clip);
    source->Play();
  }

  std::shared_ptr<SoundBank> sounds;
  Ref<AudioSource> voice;
  Ref<AudioSource> blastVoice;

  Ref<Animator> player;
  Ref<LineRenderer> trajectory;
  Ref<ParticleSystem> explosion;

 private:
  // Starts at 0, the number of the first span, so nothing is triggered during the first three
  // seconds.
  int lastPhase_ = 0;
  // Starts at -1, a number no span has, so the very first update already sets off a blast.
  int lastBlast_ = -1;
};

void BuildWorld(ShowcaseDirector& director) {
  SceneObject* cameraObject = SceneObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition({0, 0.7f, -8.6f});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 60.0f;

  // The sky sits far behind the level, so it moves less than the level when the camera does.
  const float skyDepth = 14.0f;
  // The distance is measured from the camera, which stands at -8.6, to the sky at 14, so 22.6 in
  // all. The picture is made 5 percent taller than the view there; moving the camera in depth
  // means changing the 8.6 here too.
  const float skyHeight = 2.0f * camera->VisibleHalfHeight(8.6f + skyDepth) * 1.05f;
  AddSprite("Sky", art::MakeSprite(art::SkyBackdrop(1080, 1920, 3, 0.6f), 1920.0f / skyHeight), {0, 1.4f, skyDepth},
            -100);

  // Ground: 7 x 5 units of dirt with a rolling grassy top.
  std::vector<Vector2> outline;
  const int groundWidth = static_cast<int>(7.0f * PPU), groundHeight = static_cast<int>(5.0f * PPU);
  // Fills the outline, in pixels from the picture's top left corner, that the height lookups below
  // read.
  auto ground = art::DirtGroundBlock(groundWidth, groundHeight, 21, 18.0f, &outline);
  const Vector2 groundTopLeft{-3.5f, -0.55f};
  // The pivot is the picture's top left corner, so the sprite's position is the same origin the
  // outline's points are measured from. Another pivot would leave everything placed by height off
  // the ground.
  AddSprite("Ground", art::MakeSprite(ground, PPU, {0, 1}), groundTopLeft, 0);
  auto surface = [&](float x) { return SurfaceAt(outline, x, groundTopLeft); };

  // A stone with a wooden plank across it, and a boulder.
  const float stoneX = 1.55f;
  // Sunk 0.06 into the ground so that no gap shows under the flat base where the surface rolls.
  const float stoneBase = surface(stoneX) - 0.06f;
  AddSprite(
      "Stone",
      art::MakeSprite(art::StoneBlock(static_cast<int>(0.95f * PPU), static_cast<int>(0.8f * PPU), 8), PPU, {0.5f, 0}),
      {stoneX, stoneBase}, 5);
  // The stone is 0.8 high and pivots at its base, so this is its top, less an overlap of 0.04. A
  // change to the stone's height has to be made in both places.
  const float plankY = stoneBase + 0.8f - 0.04f;
  SpriteRenderer* plank = AddSprite(
      "Plank",
      art::MakeSprite(art::WoodPlank(static_cast<int>(2.1f * PPU), static_cast<int>(0.28f * PPU), 4), PPU, {0.5f, 0}),
      {stoneX + 0.15f, plankY}, 6);
  plank->transform().SetLocalEulerAngles({0, 0, 2.0f});
  const float boulderX = -0.55f;
  AddSprite("Boulder", art::MakeSprite(art::StoneRound(static_cast<int>(0.6f * PPU), 5), PPU, {0.5f, 0.08f}),
            {boulderX, surface(boulderX)}, 5);

  // The player on the left, an enemy on the plank.
  const float playerX = -2.05f;
  SceneObject* player = art::BuildFigure("Player", art::FigureStyle::Player(), nullptr, 10, 1, PPU);
  player->transform().SetPosition({playerX, surface(playerX) - 0.02f});
  director.player = player->GetComponent<Animator>();
  SceneObject* enemy = art::BuildFigure("Enemy", art::FigureStyle::Enemy(0), nullptr, 10, 2, PPU);
  // The plank also pivots at its bottom edge, so its thickness of 0.28 is added to reach its upper
  // side.
  enemy->transform().SetPosition({stoneX + 0.35f, plankY + 0.28f - 0.02f});
  // A negative X scale mirrors the figure, turning it the opposite way from the player.
  enemy->transform().SetLocalScale({-1, 1, 1});
  SceneObject* guard = art::BuildFigure("Guard", art::FigureStyle::Enemy(1), nullptr, 10, 3, PPU);
  guard->transform().SetPosition({0.45f, surface(0.45f) - 0.02f});
  guard->transform().SetLocalScale({-1, 1, 1});

  // A floating island of the same ground, its grass only on the upward faces, with a lookout on it.
  const std::vector<Vector2> island = {{8, 30},    {60, 16},   {140, 22},  {230, 12},  {330, 20},
                                       {392, 34},  {400, 62},  {372, 96},  {318, 120}, {270, 168},
                                       {220, 214}, {176, 196}, {130, 150}, {70, 118},  {20, 80}};
  std::vector<Vector2> islandPixels;
  // The points are drawn at 160 pixels per unit; scaling them to 190 keeps the island's size in
  // units, and the 14 pixels leave room above. The point (230, 12) becomes about (273, 28).
  for (const Vector2& p : island) islandPixels.push_back(p * (PPU / 160.0f) + Vector2{0, 14});
  const int islandWidth = static_cast<int>(410 * PPU / 160.0f), islandHeight = static_cast<int>(240 * PPU / 160.0f);
  const Vector2 islandTopLeft{0.12f, 2.6f};
  AddSprite("Island", art::MakeSprite(art::DirtGround(islandPixels, islandWidth, islandHeight, 33), PPU, {0, 1}),
            islandTopLeft, 0);
  const float lookoutX = islandTopLeft.x + 1.25f;
  SceneObject* lookout = art::BuildFigure("Lookout", art::FigureStyle::Enemy(2), nullptr, 10, 4, PPU);
  // The height is worked by hand, not looked up: 1.25 units along is 200 in the drawn points,
  // where the top is about 18 down. With the 14 pixel shift that is 35.4 pixels, or 0.19 units
  // below the island's top. Reshaping or shifting the island means adjusting this.
  lookout->transform().SetPosition({lookoutX, islandTopLeft.y - (14 + 18 * PPU / 160.0f) / PPU + 0.01f});
  lookout->transform().SetLocalScale({-1, 1, 1});

  // A bomb by the stone, waiting for a spark.
  const float bombX = 0.95f;
  AddSprite("Bomb", art::MakeSprite(art::Bomb(static_cast<int>(0.42f * PPU), 6), PPU, {0.5f, 0.02f}),
            {bombX, surface(bombX) - 0.02f}, 7);

  // The predicted flight from the player's hand, dotted and fading.
  SceneObject* lineObject = SceneObject::Create("Trajectory");
  auto* line = lineObject->AddComponent<LineRenderer>();
  const Vector2 muzzle{playerX + 0.3f, surface(playerX) + 0.85f};
  // These values rise for about 0.57 s to some 1.6 units above the start and end 4 units to the
  // right, slightly below the starting height.
  line->SetPositions(Flight(muzzle, {3.4f, 5.6f}, 48, 0.025f));
  line->style = LineRenderer::Style::Dotted;
  line->startWidth = 0.13f;
  line->endWidth = 0.06f;
  line->dotSpacing = 0.26f;
  line->startColor = Color(1, 1, 1, 0.95f);
  line->endColor = Color(1, 1, 1, 0.25f);
  // Above the other orders set here for the ground, stone, plank and bomb, so the dots are drawn
  // over them.
  line->sortingOrder = 40;
  director.trajectory = line;

  director.explosion = BuildExplosionFX(nullptr);
  director.explosion->transform().SetPosition({boulderX + 0.2f, surface(boulderX) + 0.4f, 0});
}

void BuildInterface(ShowcaseDirector& director) {
  SceneObject* canvasObject = SceneObject::Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = &canvasObject->transform();

  // HUD: level badge, coins, settings.
  const art::SlicedArt hudPill = art::Pill(120, 84, Color::FromBytes(40, 52, 92, 235),
                                           Color::FromBytes(26, 34, 66, 235), Color::FromBytes(18, 22, 40));
  RectTransform* level = CreateUIElement("Level", canvas, {0.5f, 1}, {0, -120}, {330, 96});
  art::AddSliced(*level, hudPill);
  AddText(level, "LEVEL 7", {0.5f, 0.5f}, {0, 2}, {320, 90}, 50);

  RectTransform* coins = CreateUIElement("Coins", canvas, {0, 1}, {190, -120}, {300, 84});
  art::AddSliced(*coins, hudPill);
  AddImage(*CreateUIElement("CoinIcon", coins, {0, 0.5f}, {30, 2}, {104, 104}),
           art::MakeSprite(art::Icon(art::IconKind::Coin, 104), 100.0f));
  AddText(coins, "1,250", {0.5f, 0.5f}, {34, 0}, {220, 80}, 44);

  AddButton("Settings", canvas, {1, 1}, {-110, -120}, {128, 128}, Color::FromBytes(66, 150, 240),
            art::IconKind::Settings);

  // The panel at the bottom.
  RectTransform* panel = CreateUIElement("Panel", canvas, {0.5f, 0}, {0, 330}, {980, 560});
  art::AddSliced(*panel, art::Panel(200, 200, 44, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 220, 170),
                                    Color::FromBytes(120, 70, 36)));
  RectTransform* ribbon = CreateUIElement("Ribbon", panel, {0.5f, 1}, {0, -8}, {560, 110});
  art::AddSliced(*ribbon, art::ButtonFace(220, 110, Color::FromBytes(236, 86, 72)));
  AddText(ribbon, "READY?", {0.5f, 0.5f}, {0, 10}, {540, 100}, 60);

  // Power slider.
  AddText(panel, "POWER", {0, 1}, {170, -175}, {220, 60}, 40, TextAnchor::MiddleLeft)->color =
      Color::FromBytes(255, 210, 90);
  RectTransform* sliderRt = CreateUIElement("Slider", panel, {0.5f, 1}, {110, -175}, {540, 52});
  art::AddSliced(*sliderRt, art::Pill(160, 52, Color::FromBytes(96, 72, 56), Color::FromBytes(132, 100, 78),
                                      Color::FromBytes(74, 44, 24)));
  auto* slider = sliderRt->gameObject().AddComponent<Slider>();
  RectTransform* fill = CreateUIElement("Fill", sliderRt, {0, 0}, {0, 0}, {0, 0});
  // The fill takes its size from its anchors: with no extra size it covers 70 percent of the
  // track, 378 of 540. The knob's anchor and the slider's value repeat the same 0.7 and should
  // change with it.
  fill->SetAnchors({0, 0}, {0.7f, 1});
  fill->SetSizeDelta({0, 0});
  art::AddSliced(*fill, art::Pill(160, 52, Color::FromBytes(140, 230, 90), Color::FromBytes(70, 170, 50),
                                  Color::FromBytes(40, 90, 28)));
  RectTransform* knob = CreateUIElement("Knob", sliderRt, {0.7f, 0.5f}, {0, 4}, {92, 92});
  AddImage(*knob, art::MakeSprite(art::Knob(92, Color::FromBytes(255, 200, 60)), 100.0f));
  slider->fillRect = fill;
  slider->handleRect = knob;
  // Set after the fill and knob are attached, and without notifying, as this is the starting state
  // and not a player's change.
  slider->SetValueWithoutNotify(0.7f);

  // The main button and the round ones beside it.
  Button* play = AddButton("Play", panel, {0.5f, 0}, {0, 250}, {470, 150}, Color::FromBytes(96, 200, 70),
                           art::IconKind::Play, "PLAY");
  // The listener keeps a checked reference in place of a bare pointer, so a click after the
  // director is gone does nothing.
  Ref<ShowcaseDirector> directorRef(director);
  play->onClick.AddListener([directorRef] {
    if (ShowcaseDirector* d = directorRef.Get()) d->Play(d->voice, "ButtonClick");
  });
  AddButton("Retry", panel, {0, 0}, {150, 110}, {130, 130}, Color::FromBytes(66, 150, 240), art::IconKind::Retry);
  AddButton("Home", panel, {0, 0}, {300, 110}, {130, 130}, Color::FromBytes(66, 150, 240), art::IconKind::Home);
  AddButton("Sound", panel, {1, 0}, {-300, 110}, {130, 130}, Color::FromBytes(66, 150, 240), art::IconKind::SoundOn);
  // Skipping needs an ad watched: shown faded and not yet usable.
  RectTransform* skipGroup = CreateUIElement("SkipGroup", panel, {1, 0}, {-150, 110}, {130, 130});
  auto* group = skipGroup->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0.45f;
  // Set on the group and not on the button, so the one setting covers the button and its badge
  // alike, as does the fade.
  group->interactable = false;
  AddButton("Skip", skipGroup, {0.5f, 0.5f}, {0, 0}, {130, 130}, Color::FromBytes(250, 170, 40), art::IconKind::Skip);
  AddImage(*CreateUIElement("Ad", skipGroup, {1, 1}, {-14, -14}, {64, 64}),
           art::MakeSprite(art::Icon(art::IconKind::Video, 64), 100.0f));

  // A hint in the middle of the play area.
  RectTransform* hint = CreateUIElement("Hint", canvas, {0.5f, 1}, {0, -290}, {760, 90});
  auto* hintGroup = hint->gameObject().AddComponent<CanvasGroup>();
  hintGroup->alpha = 0.85f;
  // Lets presses and drags pass through the hint to what lies beneath it.
  hintGroup->blocksRaycasts = false;
  AddText(hint, "Drag anywhere to aim", {0.5f, 0.5f}, {0, 0}, {760, 90}, 48);
}

}  // namespace

void BuildShowcaseScene(Scene& /*scene*/) {
  SceneObject* directorObject = SceneObject::Create("Showcase");
  auto* director = directorObject->AddComponent<ShowcaseDirector>();
  std::string error;
  SoundDataSO table;
  // A failed load is logged and the scene is still built.
  if (!SoundDataSO::Load(SoundDataSO::DefaultPath(), table, error, &director->sounds)) Log::Error(error);
  director->voice = directorObject->AddComponent<AudioSource>();
  director->blastVoice = directorObject->AddComponent<AudioSource>();
  // Both builders need the director: the world stores its moving parts in it, and the interface's
  // main button plays through its audio source.
  BuildWorld(*director);
  BuildInterface(*director);
}

}  // namespace game
