#pragma once

#include "ads/ads_types.h"
#include "core/singleton_data_asset.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

/// The per-player interstitial pacing of SERVER_KELVARI mode: which positions may
/// show an interstitial, how often, how long after start and after a rewarded
/// video, and which mediation to use. Until the makers' server answers, the
/// asset's values apply; nothing of it is saved. Main thread only.
class AudienceAdsManager : public SingletonDataAsset<AudienceAdsManager> {
 public:
  static constexpr const char* TYPE_NAME = "AudienceAdsManager";
  /// What a time field holds while unset.
  static constexpr double UNSET = -1.0;

  /// The pacing rule for an interstitial at POSITIONTYPE now.
  bool CheckShowInterstitial(InterstitialPositionType positionType);
  /// Whether the positions in force allow the return-from-pause interstitial.
  bool CheckCanShowPauseAds() const;
  /// Applies the server's interstitials array (its JSON text; empty or not an
  /// array counts as missing). Restarts the interstitial clock; a missing or
  /// empty array changes nothing else, and an element that does not read is
  /// logged and skipped. The scalar values of the last element win.
  void LoadInterstitialData(const std::string& listInsterstitialJson);
  /// Chooses the mediation and calls back with a list of exactly one source name.
  void InitMediation(const std::function<void(std::vector<std::string>)>& onCompleteCallBack);

  /// Positions allowed while the server has given none; set in the asset.
  std::vector<InterstitialPositionType> defaultInterstitialPositons;
  /// Positions the server allowed.
  std::vector<InterstitialPositionType> cacheInterstitialPositons;
  int timeInterval = 25;
  int timeIntervalInGame = 0;
  int firstDelay = 60;
  int timeReward = 20;
  /// Milliseconds since 1970-01-01 on the unbiased clock, UNSET until set.
  double lastTimeWatchInterstitial = UNSET;
  double lastTimeWatchReward = UNSET;
  double timeInit = UNSET;
  std::string defaultMediation = "ironsource";
  /// The server's mediation weights by source name; empty while it gave none.
  std::vector<std::pair<std::string, int>> mediations;
  bool loadInterstialDataDone = false;

 protected:
  void ReadAsset(DataRecord& root) override;

 private:
  friend class SingletonDataAsset<AudienceAdsManager>;
  AudienceAdsManager() = default;
};

}  // namespace game
