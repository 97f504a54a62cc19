#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "shooting/player/player_views.h"
#include "util/vector.h"

#include <queue>
#include <vector>

namespace game {

class Image;
class ParticleSystem;
class Transform;

/// The screen-level effects: the coin fly-in (coin images that scatter and
/// then fly to the coin counter), the coin count-up published as
/// IncreaseCoins events, and the win confetti when the last enemy dies while
/// the player lives. The coin images are made once and recycled; a fly-in
/// that finds no free image skips it rather than making one.
class FXManager : public Component, public CoinEffects {
 public:
  GAME_COMPONENT(FXManager)

  void OnEnable() override;
  void OnDisable() override;

  /// Builds the coin image pool, as InitCoinsImageQueue.
  void Init();
  /// Makes maxCoinsImage inactive copies of the coin template under
  /// coinsUIContainer and queues them; second step of the gameplay scene's
  /// initialisation. Without a template the pool stays empty.
  void InitCoinsImageQueue();
  /// Flies every free coin image from STARTPOS (reference-screen pixels):
  /// each scatters by up to 100 pixels, then falls into coinsTargetTransform
  /// and returns to the pool.
  void AnimateCoins(Vector2 startPos) override;
  /// The count-up, started by the caller on its own component: for TOTALDELAY
  /// seconds of game time it posts IncreaseCoins every frame with the shown
  /// total running from (stored total - INCREASEAMOUNT) towards the stored
  /// total, then posts the stored total itself. A negative amount counts down.
  Routine CoinsRun(int increaseAmount, float totalDelay) override;
  /// Stops the running confetti; with ENABLE starts every effect of
  /// winConffetis in order, delayPerFXWin seconds apart, else stops them all.
  void EnableFXWin(bool enable);

  /// Where flying coins end (the coin counter).
  Ref<Transform> coinsTargetTransform;
  /// The free coin images.
  std::queue<Ref<Image>> coinImageQueue;
  /// An inactive coin image with its RectTransform, copied into the pool.
  Ref<Image> coinsUIImageTemplate;
  /// Coin images made by InitCoinsImageQueue: the rounds of one fly-in.
  int coinImageCount = 0;
  int maxCoinsImage = 10;
  /// Parent of the coin images: an element of a screen-space canvas.
  Ref<Transform> coinsUIContainer;
  /// The confetti effects in the order they start; each is played with the systems below it.
  std::vector<Ref<ParticleSystem>> winConffetis;
  /// Seconds of game time between two confetti effects.
  float delayPerFXWin = 0.2f;
  /// The running confetti sequence; empty when none runs.
  RoutineHandle fxWinCo;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventAllEnemiesDie(const EventParam& param);
  static Routine FXWinSteps(Ref<FXManager> self);
  /// Ends every fly-in at once: each image hidden and back in the queue, in the order they were made.
  void RecallCoinImages();

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
  /// Every coin image InitCoinsImageQueue made, in the order it made them.
  std::vector<Ref<Image>> coinImages_;
  /// Where a coin image is placed when it is made (its anchored position, pixels).
  Vector2 coinImageRestPos_;
};

}  // namespace game
