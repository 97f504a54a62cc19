#include "services/splash_scene.h"

#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui_toolkit/slider.h"

#include <memory>

namespace game {

GAME_COMPONENT_IMPL(SplashScene)

void SplashScene::Awake() {
  // Nothing is loaded before the first scene that a second one could free, so only the rate is set here.
  Application::SetTargetFrameRate(60);
}

void SplashScene::Start() { LoadScene(); }

void SplashScene::LoadScene() { StartCoroutine(LoadingSteps(Ref<SplashScene>(this))); }

void SplashScene::ShowProgress(float value) {
  if (Slider* slider = loadingSlider.Get()) slider->SetValue(value);
}

Routine SplashScene::LoadingSteps(Ref<SplashScene> self) {
  SplashScene* splash = self.Get();
  if (!splash) co_return;
  splash->sceneLoading = true;
  splash->ShowProgress(0.0f);
  float count = START_COUNT;
  // The same climb on every device, so a fast one still shows the splash for a moment.
  while (count < FAKE_PROGRESS_END) {
    count += FAKE_PROGRESS_STEP;
    if (SplashScene* live = self.Get()) live->ShowProgress(count);
    co_await WaitForSeconds(FAKE_PROGRESS_WAIT_SECONDS);
  }
  splash = self.Get();
  if (!splash) co_return;
  const std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(splash->sceneMain, true);
  if (!load) co_return;
  while (load->progress() < LOADED_PROGRESS) {
    if (count < 1.0f) {
      count = 1.0f;
      if (SplashScene* live = self.Get()) live->ShowProgress(count);
    }
    co_await NextFrame();
  }
  load->SetAllowSceneActivation(true);
  co_await WaitForSeconds(1.0f);
  // Only reached when the splash outlives the switch (kept across loads); otherwise it ends with its scene.
  if (SplashScene* live = self.Get()) live->sceneLoading = false;
}

}  // namespace game
