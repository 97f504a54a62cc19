/*
 * Builds the loading screen in code: a camera, then a canvas holding a painted sky, a turning glow
 * behind the gun and bullet icons, the title and a progress bar. The bar is put together by a
 * helper that returns its slider, which is handed to the splash component on the canvas root.
 * Nothing here sets the slider's value; this code only lays the screen out and connects the parts.
 */
#include "app/loading_scene.h"

#include "platform/art/art_kit.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/slider.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "services/splash_scene.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/ui_look.h"

namespace game {
namespace {

constexpr float BAR_WIDTH = 760.0f;
// Keep this a whole number: it sizes the bar as a float but is cut to an int for the painted
// pills, so 64.5 would paint them only 64 high.
constexpr float BAR_HEIGHT = 64.0f;
// Painted at half the reference size: a sky is soft enough to stretch.
constexpr int SKY_WIDTH = 540;
constexpr int SKY_HEIGHT = 960;
constexpr std::uint64_t SKY_SEED = 11;

// The track, the fill the slider stretches to its value, and the knob riding at its end.
Slider* BuildProgressBar(Transform* parent) {
  using namespace ui_look;
  RectTransform* bar = Element("LoadingSlider", parent, {0.5f, 0.0f}, {0, 300}, {BAR_WIDTH, BAR_HEIGHT});
  // The pill is painted 200 wide and sliced, so it reaches the bar's 760 by stretching its middle
  // while the round ends keep their shape.
  art::AddSliced(*bar, art::Pill(200, static_cast<int>(BAR_HEIGHT), Color::FromBytes(40, 48, 72, 220),
                                 Color::FromBytes(64, 74, 104, 220), INK))
      ->raycastTarget = false;
  RectTransform* area = Stretched("FillArea", bar);
  RectTransform* fill = Stretched("Fill", area);
  art::AddSliced(*fill, art::Pill(200, static_cast<int>(BAR_HEIGHT), Color::FromBytes(255, 226, 92),
                                  Color::FromBytes(250, 160, 40), INK))
      ->raycastTarget = false;
  auto* slider = bar->gameObject().AddComponent<Slider>();
  slider->fillRect = fill;
  // The bar shows progress; a touch must not drag it.
  slider->interactable = false;
  return slider;
}

}  // namespace

void BuildLoadingScene(Scene&) {
  using namespace ui_look;
  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();

  SceneObject* root = SceneObject::Create("Splash");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  RectTransform* screen = Stretched("Screen", &root->transform());
  AddImage(*screen, art::MakeSprite(art::SkyBackdrop(SKY_WIDTH, SKY_HEIGHT, SKY_SEED, 0.72f), 100.0f))->raycastTarget =
      false;

  // Has the same anchor and offset as the gun icon below, so the rays turn around the gun; move
  // both together.
  RectTransform* glow = Element("Glow", screen, {0.5f, 0.5f}, {0, 80}, {900, 900});
  AddImage(*glow, art::MakeSprite(art::Sunburst(450, 16, Color::FromBytes(255, 236, 150, 255)), 100.0f))
      ->raycastTarget = false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 16.0f;
  AddIcon(screen, "Gun", art::IconKind::Gun, {0.5f, 0.5f}, {0, 80}, 460);
  AddIcon(screen, "Bullet", art::IconKind::Bullet, {0.5f, 0.5f}, {250, -150}, 170);

  AddText(screen, "PHYSICS", {0.5f, 1.0f}, {0, -330}, {900, 180}, 150, GOLD);
  AddText(screen, "SHOOTER", {0.5f, 1.0f}, {0, -500}, {900, 180}, 150, Color::FromBytes(255, 120, 80));
  // Hangs from the bottom edge like the bar, 100 units above the bar's offset of 300, so the two
  // stay together when the screen height changes.
  AddText(screen, "LOADING...", {0.5f, 0.0f}, {0, 400}, {600, 90}, 56);

  auto* splash = root->AddComponent<SplashScene>();
  splash->loadingSlider = BuildProgressBar(screen);
}

}  // namespace game
