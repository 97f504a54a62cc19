/*
 * Turns game and ad happenings into named events and user properties. Those for AnalyticsPlatform
 * pass through SendOrHold, which queues them until SetFirebaseInitialized(true) sends the queue in
 * order; events for AttributionService go out at once. Work that reads or writes stored values
 * first passes through OnStoreThread, which moves it to the main thread. That move depends on
 * InstallForAds having been called on the main thread, since it records the thread and the queue
 * and also connects the ads' reports.
 */
#include "analytics/game_analytics.h"

#include "ads/ads_bridge.h"
#include "ads/ads_controller.h"
#include "analytics/analytics_remote_settings.h"
#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/base/main_thread_queue.h"
#include "platform/base/number_text.h"
#include "platform/base/service_locator.h"
#include "platform/system/attribution_service.h"
#include "platform/system/device.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_prefs.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace game {
namespace {

constexpr const char* ROAS_TOTAL_KEY = "roas_ad_word_by_threshold";
constexpr const char* KPI_THRESHOLD = "kpi_threshold";
constexpr double KPI_THRESHOLD_DEFAULT = 1e-5;
constexpr const char* CHECKING_LEVEL_AMOUNT = "checking_level_amount";
constexpr double CHECKING_LEVEL_AMOUNT_DEFAULT = 50.0;

// The held calls and the ready flag, together: a call is either held or sent after every held one.
std::mutex heldMutex;
// Read and written under heldMutex alone, like the list below.
bool ready = false;
// Built at first use, so calls made during static initialisation find a list. Callers must hold
// heldMutex.
std::vector<std::function<void()>>& Held() {
  static std::vector<std::function<void()>> held;
  return held;
}

// The settings store is the main thread's: what reads or writes it from an ad SDK's thread goes there.
std::atomic<MainThreadQueue*> mainQueue{nullptr};
std::thread::id mainThread;

void OnStoreThread(std::function<void()> work) {
  MainThreadQueue* queue = mainQueue.load();
  // Work already on the main thread runs at once, as does all work before a queue is installed.
  // Posted work runs after the caller has returned, so callers capture strings by value and not as
  // views.
  if (queue && std::this_thread::get_id() != mainThread) {
    queue->Post(std::move(work));
    return;
  }
  work();
}

// Runs SEND now when the service is ready, else holds it.
void SendOrHold(std::function<void()> send) {
  {
    // The lock covers the choice and the queueing but not the sending, so a slow platform call
    // does not block other threads here.
    const std::lock_guard lock(heldMutex);
    if (!ready) {
      Held().push_back(std::move(send));
      return;
    }
  }
  send();
}

void SendEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  // The platform is looked up when the event is sent, not when it is logged; with none registered
  // the event is dropped.
  if (AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>()) platform->LogEvent(name, parameters);
}

AnalyticsParameter Int(const char* name, std::int64_t value) { return {name, value}; }
AnalyticsParameter Text(const char* name, std::string_view value) { return {name, std::string(value)}; }

void LevelEvent(const char* eventName, int level) { GameAnalytics::LogEventFirebase(eventName, {Int("level", level)}); }

std::string Decimal(double value) { return ShortestText(value); }

// Level 12 with "first_pass" gives "stage_12_first_pass", which FirstTimeEvent uses both as the
// event's name and as the key of its stored mark.
std::string StageKey(int level, const char* what) { return "stage_" + std::to_string(level) + "_" + what; }

// The first-start or first-pass event of LEVEL, once per level below the remote limit.
void FirstTimeEvent(int level, const char* what, std::vector<AnalyticsParameter> parameters) {
  // The remote number is cut to a whole one, so 50.9 counts as 50. With the default of 50, level
  // 49 can still report and level 50 cannot.
  const auto limit = static_cast<std::int64_t>(
      AnalyticsRemoteSettings::GetDouble(CHECKING_LEVEL_AMOUNT, CHECKING_LEVEL_AMOUNT_DEFAULT));
  if (level >= limit) return;
  const std::string key = StageKey(level, what);
  if (SDKPrefs::GetInt(key, 0) == 1) return;
  // Marked before the event is logged, so an event that is merely held already counts as reported
  // and is not repeated.
  SDKPrefs::SetInt(key, 1);
  GameAnalytics::LogEventFirebase(key, std::move(parameters));
}

// What the ads report, through the façade.
class AdsReports final : public AdsAnalytics {
 public:
  void LogAdEvent(AdType adType, AdRequestType requestType, std::string_view source) override {
    GameAnalytics::LogAdEvent(adType, requestType, source);
  }
  void LogAdRevenue(std::string_view adUnitId, std::string_view source, std::string_view networkName, AdType adType,
                    int impression, double revenue, std::string_view placement, std::string_view country,
                    std::string_view currency) override {
    GameAnalytics::LogAdRevenue(adUnitId, source, networkName, adType, impression, revenue, placement, country,
                                currency);
  }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    GameAnalytics::LogFirebaseUserProperty(name, value);
  }
};

}  // namespace

// Stays false while the held calls are being sent, and turns true once the list is empty.
bool GameAnalytics::isFirebaseInitialized() {
  const std::lock_guard lock(heldMutex);
  return ready;
}

void GameAnalytics::SetFirebaseInitialized(bool value) {
  // False is ignored: it does not take readiness back, which is left to Reset.
  if (!value) return;
  std::unique_lock lock(heldMutex);
  if (ready) return;
  // Calls made while the held ones are sent are held behind them, so the order holds to the last.
  while (!Held().empty()) {
    std::vector<std::function<void()>> batch;
    // Swapping empties the shared list under the lock and lets the batch run without it. A held
    // call that logs again would otherwise lock a mutex its own thread already holds; now it joins
    // the list and goes out in the next round.
    batch.swap(Held());
    lock.unlock();
    for (const auto& send : batch) send();
    lock.lock();
  }
  // Set under the same lock that found the list empty, so no call can be queued in between and
  // left behind.
  ready = true;
}

void GameAnalytics::LogEventFirebase(std::string_view eventName, std::vector<AnalyticsParameter> parameters) {
  // The name is copied because the closure may run long after the caller's view has ended.
  SendOrHold([name = std::string(eventName), parameters = std::move(parameters)] { SendEvent(name, parameters); });
}

void GameAnalytics::LogEventAppsFlyer(std::string_view eventName,
                                      const std::map<std::string, std::string>& parameters) {
  // Not held back by the ready flag: the event is sent now, or dropped when there is no
  // attribution service.
  if (AttributionService* attribution = Services::Find<AttributionService>())
    attribution->SendEvent(eventName, parameters);
}

void GameAnalytics::LogFirebaseUserProperty(std::string_view userProperty, std::string_view value) {
  SendOrHold([name = std::string(userProperty), value = std::string(value)] {
    if (AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>()) platform->SetUserProperty(name, value);
  });
}

void GameAnalytics::LogFirebaseDirectly(std::string_view name) { LogEventFirebase(name, {}); }

// The argument is ignored; the ID comes from the stored player ID. Two steps follow each other:
// the read on the main thread, then the wait for readiness, which here delays the attribution
// service's ID as well.
void GameAnalytics::SetUserID(std::string_view /*uid*/) {
  OnStoreThread([] {
    const std::string id = std::to_string(KelvariPrefs::PlayerId());
    SendOrHold([id] {
      if (AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>()) platform->SetUserId(id);
      if (AttributionService* attribution = Services::Find<AttributionService>()) attribution->SetCustomerUserId(id);
    });
  });
}

void GameAnalytics::LogAdEvent(AdType adType, AdRequestType adRequestType, std::string_view source) {
  // The source appears in this log line but not among the event's parameters.
  Log::Info("LogAdEvent " + std::string(NameOf(adType)) + "_" + std::string(NameOf(adRequestType)) + " from " +
            std::string(source));
  const bool online = Device::InternetReachability() != NetworkReachability::NotReachable;
  LogEventFirebase(
      "ads_info",
      {Text("ad_request_type", std::string(NameOf(adType)) + "_" + std::string(NameOf(adRequestType))),
       Text("position", AdsController::getLogPositon(adType)), Text("internet_enable", online ? "True" : "False")});
}

// Sends the single impression, then adds its amount to the running total. The impression count is
// not sent.
void GameAnalytics::LogAdRevenue(std::string_view adId, std::string_view sourcrMediation, std::string_view adNetwork,
                                 AdType adType, int /*impression*/, double adRevenue, std::string_view placement,
                                 std::string_view country, std::string_view currency) {
  LogEventFirebase(
      "ads_impression",
      {Text("ad_id", adId), Text("mediation", sourcrMediation), Text("ad_network", adNetwork),
       Text("ad_type", NameOf(adType)), AnalyticsParameter{"ad_revenue", adRevenue}, Text("placement", placement),
       Text("country", country), Text("currency", currency), Text("position", AdsController::getLogPositon(adType))});
  LogRoasAd(adRevenue, currency);
}

void GameAnalytics::LogRoasAd(double ad_revenue, std::string_view currency) {
  // Read, add and write stay together in one piece of work on the main thread, so two payments
  // from an SDK's thread cannot both start from the same stored total.
  OnStoreThread([ad_revenue, currency = std::string(currency)] {
    // With nothing stored yet the total starts from "0".
    const std::string stored = SDKPrefs::GetString(ROAS_TOTAL_KEY, "0");
    const std::optional<double> parsed = ParseDoubleText(stored);
    if (!parsed) {
      // The stored total stays as it was, for whoever can read it.
      Log::Error("LogRoasAd: the stored revenue total \"" + stored + "\" is not a number");
      return;
    }
    double total = *parsed + ad_revenue;
    const double threshold = AnalyticsRemoteSettings::GetDouble(KPI_THRESHOLD, KPI_THRESHOLD_DEFAULT);
    Log::Info("Total Revenue " + Decimal(total) + " kpi " + Decimal(threshold));
    // With the default threshold of 0.00001, a stored 0.000006 plus 0.000003 gives 0.000009 and is
    // only saved. A further 0.000004 makes 0.000013, which is reported whole, and the total starts
    // again from zero. A total equal to the threshold is not reported.
    if (threshold < total) {
      LogEventFirebase("ad_impression_tarvolin",
                       {AnalyticsParameter{"ad_revenue", total}, Text("ad_currency", currency)});
      LogEventAppsFlyer("ad_impression_tarvolin", {{"ad_revenue", Decimal(total)}, {"ad_currency", currency}});
      total = 0.0;
    }
    // Saved on both paths: the grown total, or zero after a report.
    SDKPrefs::SetString(ROAS_TOTAL_KEY, Decimal(total));
  });
}

void GameAnalytics::LogGamePlayData(int level, GAMEPLAY_STATE gameState, std::string_view /*param*/,
                                    std::string_view timeProgress) {
  // The whole switch runs on the main thread because FirstTimeEvent reads and writes stored marks.
  OnStoreThread([level, gameState, timeProgress = std::string(timeProgress)] {
    switch (gameState) {
      case GAMEPLAY_STATE::START_LEVEL:
        FirstTimeEvent(level, "first_start", {});
        LevelEvent("stage_start", level);
        break;
      case GAMEPLAY_STATE::WIN:
        // Win and Skip share the "first_pass" mark, so a level that was skipped first and won
        // later sends this event once, with "Skip".
        FirstTimeEvent(level, "first_pass", {Text("type_pass", "Win")});
        LogEventFirebase("stage_end",
                         {Text("type_pass", "Win"), Int("level", level), Text("time_progress", timeProgress)});
        LogEventAppsFlyer("af_level_achieved", {{"af_level", std::to_string(level)}});
        LogFirebaseUserProperty("last_level_play", std::to_string(level));
        break;
      case GAMEPLAY_STATE::LOSE:
        // A loss leaves the first-pass mark alone, so a later win can still report it.
        LogEventFirebase("stage_end",
                         {Text("type_pass", "Lose"), Int("level", level), Text("time_progress", timeProgress)});
        break;
      case GAMEPLAY_STATE::SKIP:
        FirstTimeEvent(level, "first_pass", {Text("type_pass", "Skip")});
        LogEventFirebase("stage_end", {Text("type_pass", "Skip"), Int("level", level)});
        break;
    }
  });
}

void GameAnalytics::LogFail(int level, int loseCount) {
  // The level is part of the event's name: level 7 gives "stage_7_fail_before_first_pass". Whether
  // the level was passed before is not checked here, so that is for the caller to know.
  LogEventFirebase(StageKey(level, "fail_before_first_pass"), {Int("fail_time(s)", loseCount)});
}

void GameAnalytics::LogBackGamePlay(int currentLevel) { LevelEvent("back_to_menu", currentLevel); }
void GameAnalytics::LogLevelUp(int Level) { LevelEvent("level_up", Level); }
void GameAnalytics::LogRateUs5Stars() { LogEventFirebase("rate_us_5star", {}); }
void GameAnalytics::LogRateUsShow() { LogEventFirebase("rate_us_show", {}); }
void GameAnalytics::LogTutorialBegin() { LogEventFirebase("tutorial_begin", {}); }

void GameAnalytics::LogTutorialComplete() {
  LogEventFirebase("tutorial_complete", {});
  // Sent at once, so it can go out while the event above is still held.
  LogEventAppsFlyer("af_tutorial_completion", {});
}

void GameAnalytics::LogRewarded(RewardedPositionType type) {
  LogEventFirebase("reward_view", {Text("type", NameOf(type))});
}

void GameAnalytics::LogEventButton(std::string_view nameScreen, std::string_view nameButton) {
  // A screen "Home" and a button "Play" are reported as "Home_Play".
  LogEventFirebase("button_click", {Text("button_pos", std::string(nameScreen) + "_" + std::string(nameButton))});
}

void GameAnalytics::LogUseInfinityAmmo(int level) { LevelEvent("user_use_unlimited_ammo", level); }

void GameAnalytics::LogGetFreeCoins(int level) {
  OnStoreThread([level] {
    // The coins are read when this work runs, so a call from another thread reports the balance at
    // that moment and not at the call.
    LogEventFirebase("user_get_free_coins", {Int("level", level), Int("current_coins", UserData::CoinsNumber())});
  });
}

void GameAnalytics::LogUseReloadIngame(int level) { LevelEvent("user_use_reload_ingame", level); }
void GameAnalytics::LogUseReloadOutOfShot(int level) { LevelEvent("user_use_reload_out_of_shot", level); }
void GameAnalytics::LogUseSkip(int level) { LevelEvent("user_use_skip", level); }
void GameAnalytics::LogTryAgain(int level) { LevelEvent("user_try_again", level); }

void GameAnalytics::LogOpenShop(int level) {
  OnStoreThread([level] {
    LogEventFirebase("user_open_shop", {Int("level", level), Int("current_coins", UserData::CoinsNumber())});
  });
}

void GameAnalytics::LogBuyInShop(int level, std::string_view itemName) {
  // The item's name is copied into the closure, since the view may be gone before posted work
  // runs.
  OnStoreThread([level, item = std::string(itemName)] {
    LogEventFirebase("user_buy_in_shop",
                     {Int("level", level), Int("current_coins", UserData::CoinsNumber()), Text("item_buy", item)});
  });
}

void GameAnalytics::LogBuyInEndLevelPanel(int level, std::string_view itemName) {
  OnStoreThread([level, item = std::string(itemName)] {
    LogEventFirebase("user_buy_in_end_level_panel",
                     {Int("level", level), Int("current_coins", UserData::CoinsNumber()), Text("item_buy", item)});
  });
}

void GameAnalytics::LogUseTryOut(int level, std::string_view itemName) {
  // Reads nothing stored, so it needs no move to the main thread.
  LogEventFirebase("user_use_try_out", {Int("level", level), Text("item_try", itemName)});
}

void GameAnalytics::LogGetLimitedOffer(int level, std::string_view itemName) {
  LogEventFirebase("user_get_limited_offer", {Int("level", level), Text("item_get", itemName)});
}

void GameAnalytics::LogUse1BulletToWin(int level) { LevelEvent("user_used_1_bullet_to_win", level); }
void GameAnalytics::LogUse2BulletToWin(int level) { LevelEvent("user_used_2_bullet_to_win", level); }
void GameAnalytics::LogUse3BulletToWin(int level) { LevelEvent("user_used_3_bullet_to_win", level); }

void GameAnalytics::LogBulletsNeedToWin(int level, int bulletAmount) {
  LogEventFirebase("user_bullets_used_amount", {Int("level", level), Int("bullets_used_amount", bulletAmount)});
}

// The value is the version running at the time of the call; no earlier one is looked up.
void GameAnalytics::LogFirstAppVersion() { LogFirebaseUserProperty("first_app_version", Device::AppVersion()); }

void GameAnalytics::InstallForAds(MainThreadQueue* queue) {
  // Static, so the pointer given to AdsAnalytics stays valid after this method returns.
  static AdsReports reports;
  mainThread = std::this_thread::get_id();
  // Stored after mainThread: OnStoreThread loads the queue first, so a thread that sees a queue
  // also sees the thread ID to compare with.
  mainQueue.store(queue);
  AdsAnalytics::SetCurrent(&reports);
}

void GameAnalytics::Reset() {
  const std::lock_guard lock(heldMutex);
  ready = false;
  // Held calls are discarded unsent. The installed queue and the ads' reports stay in place, and
  // new calls are held until the next SetFirebaseInitialized(true).
  Held().clear();
}

}  // namespace game
