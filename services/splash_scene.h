#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

#include <string>

namespace game {

class Slider;

/// The first scene's component: it fills the progress bar while the main scene loads behind it and lets
/// the main scene replace it once the load is all but done. The bar climbs to 0.7 in steps of 0.02 every
/// 0.05 s whatever the device, shows full while the load goes on, and the switch waits for the load to
/// reach 0.9.
class SplashScene : public Component {
 public:
  GAME_COMPONENT(SplashScene)
  /// Where the bar's climb starts, where it stops before the load starts, and its steps.
  static constexpr float START_COUNT = 0.05f;
  static constexpr float FAKE_PROGRESS_END = 0.7f;
  static constexpr float FAKE_PROGRESS_STEP = 0.02f;
  static constexpr float FAKE_PROGRESS_WAIT_SECONDS = 0.05f;
  /// The load's progress at which the scene is built and waits to be let in.
  static constexpr float LOADED_PROGRESS = 0.9f;

  /// The game runs at 60 frames a second from the first scene on.
  void Awake() override;
  void Start() override;

  /// Runs the loading routine (for a button; nothing calls it).
  void LoadScene();

  /// The switch is in progress.
  bool sceneLoading = false;
  std::string sceneMain = "PersistentScene";
  /// The splash scene's own name; not read.
  std::string sceneLoad = "Loading";
  /// The progress bar, 0 to 1; set with the scene.
  Ref<Slider> loadingSlider;

 private:
  static Routine LoadingSteps(Ref<SplashScene> self);
  void ShowProgress(float value);
};

}  // namespace game
