#pragma once

#include "ads/ads_types.h"
#include "platform/system/analytics_platform.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class MainThreadQueue;

/// The states a level report tells.
// Named as the reports and the services name them.
// NOLINTBEGIN(readability-identifier-naming)
enum class GAMEPLAY_STATE { WIN = 0, LOSE = 1, START_LEVEL = 2, SKIP = 3 };
// NOLINTEND(readability-identifier-naming)

/// Every report the game makes, to two services: the analytics service (events with typed parameters, user
/// properties, a user id) and the attribution service (events with text parameters, a customer user id),
/// the ones provided with Services. Analytics calls made before the service is ready are held in the order
/// they were made and sent once it is; attribution events never wait. The ad revenue is added up and
/// reported each time its total passes the remote "kpi_threshold".
///
/// Any thread may call it: the main thread and the ad SDK's event threads do.
class GameAnalytics {
 public:
  /// False at start; set once by the start-up.
  static bool isFirebaseInitialized();
  /// True sends every held call, in order, on this thread, then forgets them; false does nothing else.
  static void SetFirebaseInitialized(bool value);

  // Transport.
  static void LogEventFirebase(std::string_view eventName, std::vector<AnalyticsParameter> parameters);
  static void LogEventAppsFlyer(std::string_view eventName, const std::map<std::string, std::string>& parameters);
  static void LogFirebaseUserProperty(std::string_view userProperty, std::string_view value);
  static void LogFirebaseDirectly(std::string_view name);
  /// Both user ids become the stored player id in decimal; UID is not used.
  static void SetUserID(std::string_view uid);

  // Ads.
  static void LogAdEvent(AdType adType, AdRequestType adRequestType, std::string_view source);
  static void LogAdRevenue(std::string_view adId, std::string_view sourcrMediation, std::string_view adNetwork,
                           AdType adType, int impression, double adRevenue, std::string_view placement,
                           std::string_view country, std::string_view currency);
  static void LogRoasAd(double ad_revenue, std::string_view currency);

  // Levels. TIMEPROGRESS is the seconds played, as text with four decimals; PARAM is not used.
  static void LogGamePlayData(int level, GAMEPLAY_STATE gameState, std::string_view param = {},
                              std::string_view timeProgress = {});
  static void LogFail(int level, int loseCount);
  static void LogBackGamePlay(int currentLevel);
  static void LogLevelUp(int Level);

  // Screens and aids.
  static void LogRateUs5Stars();
  static void LogRateUsShow();
  static void LogTutorialBegin();
  static void LogTutorialComplete();
  static void LogRewarded(RewardedPositionType type);
  static void LogEventButton(std::string_view nameScreen, std::string_view nameButton);
  static void LogUseInfinityAmmo(int level);
  static void LogGetFreeCoins(int level);
  static void LogUseReloadIngame(int level);
  static void LogUseReloadOutOfShot(int level);
  static void LogUseSkip(int level);
  static void LogTryAgain(int level);
  static void LogOpenShop(int level);
  static void LogBuyInShop(int level, std::string_view itemName);
  static void LogBuyInEndLevelPanel(int level, std::string_view itemName);
  static void LogUseTryOut(int level, std::string_view itemName);
  static void LogGetLimitedOffer(int level, std::string_view itemName);
  static void LogUse1BulletToWin(int level);
  static void LogUse2BulletToWin(int level);
  static void LogUse3BulletToWin(int level);
  static void LogBulletsNeedToWin(int level, int bulletAmount);
  static void LogFirstAppVersion();

  /// Makes the ads report through this façade, and names the main thread (the caller's) and its QUEUE, where
  /// the reports that read or write the settings store go when they come from another thread. Main thread.
  static void InstallForAds(MainThreadQueue* queue);
  /// Not ready and nothing held: as at the start of a run.
  static void Reset();
};

}  // namespace game
