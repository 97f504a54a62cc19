#include "presentation/fx_manager.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/ui_tweens.h"
#include "shooting/player/player.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>
namespace game {

GAME_COMPONENT_IMPL(FXManager)

namespace {

// The scatter of a coin before it flies home, pixels either way.
constexpr int SCATTER_MIN = -100;
constexpr int SCATTER_MAX = 99;
constexpr float SCATTER_SECONDS = 0.5f;
constexpr float HOMING_SECONDS = 0.25f;
// Each coin's flight is stretched by its own factor, so the coins arrive one after another.
constexpr float SLOWEST_FLIGHT = 1.7f;

// An effect is played with every system below it: one confetti effect throws several colours.
void PlayEffect(ParticleSystem& effect) {
  std::vector<ParticleSystem*> systems;
  effect.gameObject().GetComponentsInChildren(systems);
  for (ParticleSystem* system : systems) system->Play();
}

void StopEffect(ParticleSystem& effect) {
  std::vector<ParticleSystem*> systems;
  effect.gameObject().GetComponentsInChildren(systems, true);
  // A new level starts clean: the confetti goes at once, not as it falls.
  for (ParticleSystem* system : systems) system->Stop(true);
}

Vector3 TargetPosition(const Transform& target) {
  // The target may sit in a panel that has not been drawn yet: its layout is brought up to date first.
  if (const auto* rect = dynamic_cast<const RectTransform*>(&target)) rect->RefreshLayoutChain();
  return target.position();
}

}  // namespace

void FXManager::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &FXManager::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::AllEnemiesDie, &FXManager::HandleEventAllEnemiesDie);
}

void FXManager::OnDisable() { subscriptions_.RemoveAll(); }

void FXManager::Init() { InitCoinsImageQueue(); }

void FXManager::InitCoinsImageQueue() {
  coinImageQueue = {};
  coinImages_.clear();
  if (coinsUIImageTemplate) {
    for (int i = 0; i < maxCoinsImage; ++i) {
      Image* image = Instantiate(*coinsUIImageTemplate, coinsUIContainer.Get());
      image->gameObject().SetActive(false);
      coinImageQueue.emplace(image);
      coinImages_.emplace_back(image);
    }
    // Read after the copies are made: reading a layout settles it.
    if (const RectTransform* rect = coinsUIImageTemplate->rectTransform()) coinImageRestPos_ = rect->anchoredPosition();
  }
  coinImageCount = static_cast<int>(coinImageQueue.size());
}

void FXManager::AnimateCoins(Vector2 startPos) {
  const Vector3 target = coinsTargetTransform ? TargetPosition(*coinsTargetTransform) : Vector3{};
  Ref<FXManager> self(this);
  for (int round = 0; round < coinImageCount; ++round) {
    // More fly-ins at once than images: the extra coins are not shown rather than made.
    if (coinImageQueue.empty()) continue;
    const float r = Random::Range(1.0f, SLOWEST_FLIGHT);
    Ref<Image> image = coinImageQueue.front();
    coinImageQueue.pop();
    RectTransform* rect = image ? image->rectTransform() : nullptr;
    if (!rect) continue;
    image->gameObject().SetActive(true);
    // A fresh copy has no layout yet, and a move is folded into the layout only once there is one.
    rect->RefreshLayoutChain();
    rect->SetPosition({startPos.x, startPos.y, 0.0f});
    const auto dx = static_cast<float>(Random::Range(SCATTER_MIN, SCATTER_MAX + 1));
    const auto dy = static_cast<float>(Random::Range(SCATTER_MIN, SCATTER_MAX + 1));
    Tweens::NewSequence()
        .Append(UiTweens::DOAnchorPos(*rect, {dx, dy}, r * SCATTER_SECONDS).SetRelative())
        .Append(Tweens::DOMove(*rect, target, r * HOMING_SECONDS).SetEase(Ease::InQuad).OnComplete([self, image] {
          if (!image) return;
          image->gameObject().SetActive(false);
          if (self) self->coinImageQueue.push(image);
        }));
  }
}

Routine FXManager::CoinsRun(int increaseAmount, float totalDelay) {
  // The caller has stored the new total already: the display starts from the old one.
  // Wide: a total held at the largest count must not wrap round on the way.
  const std::int64_t start = static_cast<std::int64_t>(UserData::CoinsNumber()) - increaseAmount;
  float elapsed = 0.0f;
  while (elapsed < totalDelay) {
    const std::int64_t step = static_cast<std::int64_t>(elapsed / totalDelay * static_cast<float>(increaseAmount));
    const int shown = static_cast<int>(std::clamp<std::int64_t>(start + step, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
    EventDispatcherExtension::PostEvent(nullptr, EventID::IncreaseCoins, shown);
    elapsed += Time::deltaTime();
    co_await WaitForEndOfFrame();
  }
  // Read again: a count-up that overlapped this one may have stored more since.
  EventDispatcherExtension::PostEvent(nullptr, EventID::IncreaseCoins, static_cast<int>(UserData::CoinsNumber()));
}

void FXManager::EnableFXWin(bool enable) {
  if (fxWinCo) {
    StopCoroutine(fxWinCo);
    fxWinCo = {};
  }
  if (enable) {
    fxWinCo = StartCoroutine(FXWinSteps(this));
    return;
  }
  for (const Ref<ParticleSystem>& effect : winConffetis) {
    if (effect) StopEffect(*effect);
  }
}

Routine FXManager::FXWinSteps(Ref<FXManager> self) {
  for (std::size_t i = 0; self && i < self->winConffetis.size(); ++i) {
    if (ParticleSystem* effect = self->winConffetis[i].Get()) PlayEffect(*effect);
    co_await WaitForSeconds(self->delayPerFXWin);
  }
  if (self) self->fxWinCo = {};
}

void FXManager::HandleEventResetDataLevel(const EventParam& /*param*/) {
  EnableFXWin(false);
  // Coins still flying from the last level's reward land at once: the images return in the order they were made,
  // not in the order their flights would have ended, so the next level's fly-in takes them as the first one did.
  RecallCoinImages();
}

void FXManager::RecallCoinImages() {
  coinImageQueue = {};
  for (const Ref<Image>& image : coinImages_) {
    if (!image) continue;
    if (RectTransform* rect = image->rectTransform()) {
      Tweens::Kill(static_cast<const Transform*>(rect));
      Tweens::Kill(rect);
      // Laid out where it was made, as a new copy is: the next flight then starts from the very same numbers.
      rect->SetAnchoredPosition(coinImageRestPos_);
    }
    image->gameObject().SetActive(false);
    coinImageQueue.push(image);
  }
}

void FXManager::HandleEventAllEnemiesDie(const EventParam& /*param*/) {
  // The last enemy may fall with the player already dead: that level is lost and earns no cheer.
  const GameManager* gameManager = GameManager::instance();
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  if (player && player->isDie) return;
  EnableFXWin(true);
}

}  // namespace game
