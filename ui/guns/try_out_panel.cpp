/*
 * Runs the try-out offer from a level load to the player's answer. Each LoadLevel event starts a
 * coroutine that waits for other popups to close, checks whether an offer is due, fills the cards
 * and shows the panel. The answer comes back either through the no-thanks button or through the
 * action stored in a card, and both hide the panel. Init has to run first: cachedAppearAmount is 0
 * until then, and at 0 no offer opens.
 */
#include "ui/guns/try_out_panel.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "shooting/guns/gun_manager.h"
#include "ui/common_functions.h"
#include "ui/guns/try_out_button.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(TryOutPanel)

namespace {

// Game seconds after the level load before the offer looks whether it is due.
constexpr float VALIDATE_DELAY_SECONDS = 0.01f;
constexpr const char* UNLIMITED_AMMO_NAME = "unlimited_ammo_try_out";
// Told apart from every other draw of the run's seed.
constexpr std::uint64_t CHOICES_STREAM = 0x7e57;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

void SetShown(const Ref<TryOutButton>& button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

}  // namespace

void TryOutPanel::OnEnable() {
  PopupBase::OnEnable();
  subscriptions_.Register(this, EventID::LoadLevel, &TryOutPanel::HandleEventLoadLevel);
  if (noThanksText) {
    Ref<TryOutPanel> self(this);
    // The listener's number is kept so that OnDisable takes off exactly this one; enabling the
    // panel again then does not make one tap count twice.
    noThanksListener_ = noThanksText->onClick.AddListener([self] {
      if (self) self->NoThanksButtonOnClick();
    });
  }
}

void TryOutPanel::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
  if (noThanksText) noThanksText->onClick.RemoveListener(noThanksListener_);
}

void TryOutPanel::Init() {
  cachedAppearAmount = appearAmountInSession;
  choices_.InitState(Random::Source().seed());
  choices_.InitStream(CHOICES_STREAM);
}

void TryOutPanel::HandleEventLoadLevel(const EventParam&) {
  // A level built again before the last check ended checks once, for the level now loaded.
  if (validating_) StopCoroutine(validating_);
  validating_ = StartCoroutine(ShowPopupWithValidate(this));
}

Routine TryOutPanel::ShowPopupWithValidate(Ref<TryOutPanel> self) {
  co_await WaitForSeconds(VALIDATE_DELAY_SECONDS);
  // Never over another popup: the end panel that built this level may still be fading out.
  co_await WaitUntil([] {
    const GameManager* gameManager = GameManager::instance();
    return !gameManager || !gameManager->hasPopupShowing();
  });
  // The panel may have been destroyed during either wait, so nothing of it is touched before this
  // test.
  if (!self) co_return;
  // Cleared before the conditions are tested, so that the next load does not try to stop a routine
  // that has already ended.
  self->validating_ = {};
  const std::int32_t levelNumber = UserData::LevelNumber();
  // Levels 3, 5 and 7 pass; 1, 2 and 4 do not. The number was read after the waits, so it is the
  // one current when the popup would open.
  if (!self->opensOnItsOwn || levelNumber % 2 == 0 || levelNumber <= 1 || self->cachedAppearAmount <= 0) co_return;
  self->EnableChildObjects(true);
  self->SetupInfoToShow();
  self->ShowPopup();
  if (self->nothanksCanvasGroup) CommonFunctions::DelayShowNoThanks(*self->nothanksCanvasGroup);
}

void TryOutPanel::ShowPopup() {
  if (isShowing()) return;
  ShowWithDelayedFade(FADE_IN_DELAY_SECONDS);
}

void TryOutPanel::SetupInfoToShow() {
  gunInfoListToShow.clear();
  if (GunManager* guns = gunManager.Get()) {
    // A copy, because the picks below erase from it and the gun manager's own list must stay
    // whole.
    if (const std::vector<GunInfo>* locked = guns->GetLockGunList()) gunInfoListToShow = *locked;
  }
  if (tryOutButtonList.empty()) {
    Log::Warning("try-out offer: no offer buttons");
    return;
  }
  const Ref<TryOutButton> first = tryOutButtonList[0];
  // With a single card in the scene this is an empty Ref, which SetShown and the loop below both
  // skip.
  const Ref<TryOutButton> second = tryOutButtonList.size() > 1 ? tryOutButtonList[1] : Ref<TryOutButton>();
  if (gunInfoListToShow.empty()) {
    if (first) {
      first->rewardedVideos = rewardedVideos;
      first->reports = reports;
      Ref<TryOutPanel> self(this);
      first->Init(
          -1, unlimitedAmmoSprite, false,
          [self] {
            if (self) self->CallbackEventButtonOnClick();
          },
          UNLIMITED_AMMO_NAME);
    }
    SetShown(second, false);
    return;
  }
  // Brings back a second card that an earlier offer hid.
  for (const Ref<TryOutButton>& button : tryOutButtonList) SetShown(button, true);
  if (gunInfoListToShow.size() == 1) {
    SetShown(second, false);
    cachedGunInfo = gunInfoListToShow.front();
    if (first) Offer(*first, cachedGunInfo);
    gunInfoListToShow.clear();
    return;
  }
  // Two different guns: each pick leaves the list before the next is drawn.
  for (const Ref<TryOutButton>& button : {first, second}) {
    // At least two guns are left here, so neither draw meets an empty list. With five guns and a
    // first pick of 3, the gun at 3 is erased, the one at 4 moves down to 3, and the second draw
    // is among four.
    const auto pick = static_cast<std::size_t>(choices_.Range(0, static_cast<int>(gunInfoListToShow.size())));
    cachedGunInfo = gunInfoListToShow[pick];
    gunInfoListToShow.erase(gunInfoListToShow.begin() + static_cast<std::ptrdiff_t>(pick));
    if (button) Offer(*button, cachedGunInfo);
  }
}

void TryOutPanel::Offer(TryOutButton& button, const GunInfo& gun) {
  button.rewardedVideos = rewardedVideos;
  button.reports = reports;
  Ref<TryOutPanel> self(this);
  button.Init(
      gun.gunID, gun.icon, true,
      [self] {
        if (self) self->CallbackEventButtonOnClick();
      },
      gun.gunName);
}

void TryOutPanel::NoThanksButtonOnClick() {
  // A second tap while the offer fades out is not a second decline.
  if (!isShowing()) return;
  HidePopup();
  --cachedAppearAmount;
  PlayButtonClick();
  // The callback is empty because nothing in the panel waits for the ad to end.
  if (interstitials) interstitials("NoThank_TryOut", [] {});
}

void TryOutPanel::CallbackEventButtonOnClick() {
  HidePopup();
  PlayButtonClick();
}

}  // namespace game
