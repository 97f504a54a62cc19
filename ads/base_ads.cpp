/*
 * Supplies the do-nothing behaviour that a network adapter inherits and overrides where it has
 * something to do. InitAdsNetWork comes first, since it stores the listener and resets the state
 * flags.
 */
#include "ads/base_ads.h"

#include "platform/base/log.h"

namespace game {

GAME_COMPONENT_IMPL(BaseAds)

void BaseAds::ResetParams() {
  // The list is kept by hand: a new state flag stays set across InitAdsNetWork unless it is added
  // here.
  for (AdFlag* flag :
       {&sdkInitialized, &isShownBanner, &isBannerLoaded, &loadBannerCalled, &isInterstitialInitialized,
        &isRewardedVideoInitialized, &isInterstitialLoaded, &isRewardedVideoLoaded, &isInterstitialLoading,
        &isRewardedvideoLoading, &isShowInterstitial, &isShowRewardedVideo, &gotRewarded}) {
    *flag = false;
  }
}

bool BaseAds::IsInterstitialAvailable() { return isInterstitialLoaded; }
bool BaseAds::IsRewardedVideoAvailable() { return isRewardedVideoLoaded; }

void BaseAds::InitAdsNetWork(IAdsListener* listener) {
  adsListener = listener;
  ResetParams();
  // Cleared here because ResetParams leaves it alone; validated is left as it was.
  isUniqueBaseAds = false;
}

void BaseAds::InitBanner(bool) {}
void BaseAds::InitInterstitial() {}
void BaseAds::InitRewadedVideo() {}
void BaseAds::LoadRewadedVideo() {}
void BaseAds::LoadInterstitial() {}
// False tells the caller that no SDK was asked to show.
bool BaseAds::ShowRewadedVideo() { return false; }
bool BaseAds::ShowInterstitial() { return false; }
void BaseAds::ShowBanner(bool) {}
void BaseAds::OnInterstitialLoaded() {}
void BaseAds::OnInterstitialLoadFail() {}
std::string BaseAds::GetSource() { return "BaseAds"; }
bool BaseAds::ValidateNetwork(const std::string&) { return false; }

void BaseAds::SetUniqueAds(bool unique) {
  Log::Info(GetSource() + " is unique ads " + (unique ? "True" : "False"));
  isUniqueBaseAds = unique;
}

}  // namespace game
