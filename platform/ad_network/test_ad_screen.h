#pragma once

#include "platform/ad_network/test_ad_network.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace game {

class Image;
class RectTransform;
class SceneObject;
class Text;

/// Draws the test-ad network's ads over the game and moves the network's clock
/// on each frame. The ads are the game's own pictures, each marked "TEST AD":
///
/// - interstitial: covers the screen; its close button appears after the
///   network's interstitialCloseSeconds, counted down in its place until then;
/// - rewarded video: covers the screen with a countdown of rewardedSeconds; the
///   reward is earned when it reaches 0, and closing before that forfeits it;
/// - banner: a strip BANNER_HEIGHT_PIXELS high across the bottom centre.
///
/// While a full-screen ad is up the game is paused (time scale 0), the app
/// counts as sent to the background (as a real ad's own window sends it),
/// every sound is muted and the game's pointer is covered; all comes back
/// when it closes. The countdowns run on real time. One per scene; main thread.
class TestAdScreen : public Component, public TestAdPresenter {
 public:
  GAME_COMPONENT(TestAdScreen)
  TestAdScreen() = default;
  /// A copy draws for the same network but holds no pictures of its own yet.
  TestAdScreen(const TestAdScreen& other);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Present(const TestAdImpression& impression) override;
  void Withdraw(std::uint64_t impressionId) override;

  /// Closes the ad on screen as the close button does. Tools and tests.
  void PressClose();
  /// Seconds the ad on screen has been up, in real time.
  float shownSeconds() const { return shownSeconds_; }
  bool covering() const { return impression_.id != 0; }
  /// The root of what it draws over the game (a canvas of its own), once it has started; null before.
  const SceneObject* canvas() const { return canvas_.Get(); }

  /// The network drawn for; not owned, it outlives the scene. Set before the first frame.
  TestAdNetwork* network = nullptr;

 private:
  void BuildCover();
  void BuildBanner();
  void Uncover();
  bool CloseShown() const;

  TestAdImpression impression_;
  float shownSeconds_ = 0.0f;
  float savedTimeScale_ = 1.0f;
  bool pressOnClose_ = false;
  /// The ad closed; the game's pointer is covered until the closing touch is over.
  bool liftCover_ = false;
  Ref<SceneObject> canvas_;
  Ref<SceneObject> cover_;
  Ref<SceneObject> banner_;
  Ref<Text> bannerNetwork_;
  Ref<Text> countdown_;
  Ref<Text> status_;
  Ref<Image> progress_;
  Ref<SceneObject> closeButton_;
  Ref<SceneObject> closeWait_;
};

}  // namespace game
