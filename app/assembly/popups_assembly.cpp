#include "app/assembly/popups_assembly.h"

#include "app/assembly/ads_assembly.h"
#include "app/assembly/bullet_templates.h"
#include "platform/base/data_reader.h"
#include "services/prefs/game_sdk_settings.h"
#include "shooting/guns/gun_manager.h"
#include "ui/new_limited_offer_panel.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"

namespace game {

void ReadPopupValues(DataRecord& root, PopupValues& values) {
  root.Object("SettingPopup", [&values](DataRecord& settings) {
    ReadHexColor(settings, "turnOnColor", values.turnOnColor);
    ReadHexColor(settings, "turnOffColor", values.turnOffColor);
  });
  root.Object("RatePopup", [&values](DataRecord& rate) {
    // Asking more than a few times in one sitting only annoys.
    rate.Read("appearAmountInSession", values.rateAppearAmountInSession, NumberLimits::Between(0, 10));
  });
  root.Object("NewLimitedOfferPanel", [&values](DataRecord& offer) {
    offer.Read("appearCountInSession", values.offerAppearCountInSession, NumberLimits::Between(0, 10));
    // Seconds of the day: more than a day apart would never offer twice, nor once after midnight.
    offer.Read("delayInterval", values.offerDelayInterval, NumberLimits::Between(0.0, 86400.0));
  });
}

PopupScreens BuildSettingsAndRating(const PopupValues& values, const SDKDataAssets& sdkSettings) {
  PopupScreens screens;
  screens.ratePopup = BuildRatePopup();
  screens.ratePopup->appearAmountInSession = values.rateAppearAmountInSession;
  screens.ratePopup->interstitials = AskInterstitials();

  screens.settingPopup = BuildSettingPopup();
  screens.settingPopup->turnOnColor = values.turnOnColor;
  screens.settingPopup->turnOffColor = values.turnOffColor;
  screens.settingPopup->termOfUseUrl = sdkSettings.termOfUseUrl;
  screens.settingPopup->policyUrl = sdkSettings.policyUrl;
  screens.settingPopup->ratePopup = screens.ratePopup;
  screens.settingPopup->interstitials = AskInterstitials();
  // The switches were drawn as the popup woke, in the look's colours: drawn again in the scene's.
  screens.settingPopup->UpdateUI();
  return screens;
}

NewLimitedOfferPanel* BuildLimitedOffer(const PopupValues& values, GunManager& gunManager) {
  NewLimitedOfferPanel* offer = BuildNewLimitedOfferPanel();
  offer->appearCountInSession = values.offerAppearCountInSession;
  offer->delayInterval = values.offerDelayInterval;
  offer->gunManager = &gunManager;
  offer->rewardedVideos = AskRewardedVideos();
  offer->interstitials = AskInterstitials();
  return offer;
}

}  // namespace game
