/*
 * Carries one offer card from being filled to being taken. Init stores what is offered and puts
 * ButtonOnClick on the button; a press then reaches Complete either directly or by way of a
 * rewarded video, depending on the level number at that moment. Complete hands control back to the
 * panel before it gives out the gun or the ammunition.
 */
#include "ui/guns/try_out_button.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/text.h"
#include "ui/game_play_ui.h"

#include <utility>

namespace game {

GAME_COMPONENT_IMPL(TryOutButton)

namespace {

// The first offer, on this level number, needs no video.
constexpr int FREE_OFFER_LEVEL = 3;
constexpr const char* NO_VIDEO_TOAST = "Video not available";

void ToastNoVideo() { EventDispatcherExtension::PostEvent(nullptr, EventID::ShowToast, std::string(NO_VIDEO_TOAST)); }

}  // namespace

void TryOutButton::Init(int offeredGunID, std::shared_ptr<Sprite> icon, bool tryGun,
                        std::function<void()> defaultAction, std::string suggestedName) {
  gunID = offeredGunID;
  isTryGun = tryGun;
  itemSuggestedName = std::move(suggestedName);
  if (iconImage) iconImage->sprite = std::move(icon);
  onclickCallBack = std::move(defaultAction);
  if (button) {
    // A button reused for another offer must not still run the last one's handler.
    button->onClick.RemoveAllListeners();
    // The handler holds a Ref and tests it, so a press does nothing once this component is gone.
    Ref<TryOutButton> self(this);
    button->onClick.AddListener([self] {
      if (self) self->ButtonOnClick();
    });
  }
  if (freeText) freeText->gameObject().SetActive(isTryGun);
  if (videoIcon) videoIcon->gameObject().SetActive(UserData::LevelNumber() != FREE_OFFER_LEVEL);
}

void TryOutButton::ButtonOnClick() {
  if (UserData::LevelNumber() == FREE_OFFER_LEVEL) {
    Complete();
    return;
  }
  if (!rewardedVideos) {
    ToastNoVideo();
    return;
  }
  Ref<TryOutButton> self(this);
  rewardedVideos("TryOutGun", {[] { ToastNoVideo(); },
                               [self](bool rewarded) {
                                 // A video closed early gives nothing. Complete has not run, so
                                 // neither has the action that hides the panel.
                                 if (!rewarded) {
                                   ToastNoVideo();
                                   return;
                                 }
                                 if (self) self->Complete();
                               }});
}

void TryOutButton::Complete() {
  if (onclickCallBack) onclickCallBack();
  if (reports) reports->LogUseTryOut(UserData::LevelNumber(), itemSuggestedName);
  if (isTryGun) {
    // The panel pairs gunID -1 with isTryGun false, so -1 is not posted here as a gun.
    EventDispatcherExtension::PostEvent(this, EventID::TryGun, gunID);
  } else if (GamePlayUI* screen = GamePlayUI::instance()) {
    screen->SetUnlimitedAmmoState();
  }
}

}  // namespace game
