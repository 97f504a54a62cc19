/*
 * Shows one gun on a button and turns a press into an event. Init stores the gun, then sets the
 * lock state and the tint from it; a change of the coin total runs only the tint again. The button
 * never buys or equips: it posts itself, and GunButtonManager reads the gun and the list it
 * belongs to from it.
 */
#include "ui/guns/gun_button.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/text.h"

#include <cstddef>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(GunButton)

void GunButton::OnEnable() {
  subscriptions_.Register(this, EventID::IncreaseCoins, &GunButton::HandleEventIncreaseCoins);
  if (_button) {
    // The listener captures a Ref and tests it before the call, instead of relying on a bare this.
    Ref<GunButton> self(this);
    clickListener_ = _button->onClick.AddListener([self] {
      if (self) self->GunButtonOnClick();
    });
  }
}

void GunButton::OnDisable() {
  subscriptions_.RemoveAll();
  // Pairs with the listener added in OnEnable; left attached, it would make one press post twice
  // after the button is enabled again.
  if (_button) _button->onClick.RemoveListener(clickListener_);
}

void GunButton::Init(const GunInfo& gunInfo, bool isLock, bool isButtonOfShop, int gunNameFontSize) {
  gunInfo_ = gunInfo;
  if (icon) icon->sprite = gunInfo.icon;
  if (priceText) priceText->text = std::to_string(gunInfo.price);
  if (nameText) {
    nameText->text = gunInfo.gunName;
    nameText->fontSize = gunNameFontSize;
  }
  isButtonOfShop_ = isButtonOfShop;
  SetLockState(isLock);
  // Comes after gunInfo_ is set, since the tint is worked out from the stored price and gun ID.
  CheckCanBuyGun();
}

void GunButton::SetLockState(bool isLock) {
  if (priceCanvasGroup) priceCanvasGroup->alpha = isLock ? 1.0f : 0.0f;
  if (nameText) nameText->SetEnabled(!isLock);
  isLock_ = isLock;
}

void GunButton::SetSelectedState(bool selected) {
  if (backgroundSelected) backgroundSelected->SetEnabled(selected);
}

bool GunButton::canBuy() const { return UserData::CoinsNumber() >= gunInfo_.price; }

void GunButton::CheckCanBuyGun() {
  if (!gunIconImage) return;
  // The store, not the button's own state, says whether the gun is owned: a purchase elsewhere counts at once.
  const std::vector<std::int32_t> lockState = UserData::GunsLockState();
  const auto id = static_cast<std::size_t>(gunInfo_.gunID);
  // The sign is tested before the index is used, because a negative ID turns into a huge size_t.
  // An ID past the end of the list counts as not owned.
  const bool owned = gunInfo_.gunID >= 0 && id < lockState.size() && lockState[id] == 1;
  gunIconImage->color = owned || canBuy() ? Color::white() : cantBuyColor;
}

void GunButton::GunButtonOnClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
  EventDispatcherExtension::PostEvent(this, EventID::GunButtonOnClick, Ref<GunButton>(this));
}

void GunButton::HandleEventIncreaseCoins(const EventParam&) { CheckCanBuyGun(); }

}  // namespace game
