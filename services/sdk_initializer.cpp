/*
 * Brings up the outside services at the start of a run and handles their answers. Start begins the
 * Firebase dependency check, then a routine runs the queued steps one at a time with a pause after
 * each, and finally the session is counted. Answers that arrive on other threads go through the
 * shared Link, which moves the work to the main thread and drops it when the component is gone.
 * The attribution callbacks use the same path before they touch the stored preferences.
 */
#include "services/sdk_initializer.h"

#include "ads/ads_controller.h"
#include "analytics/game_analytics.h"
#include "platform/base/log.h"
#include "platform/base/main_thread_queue.h"
#include "platform/base/service_locator.h"
#include "platform/scene/engine.h"
#include "platform/system/analytics_platform.h"
#include "services/prefs/date_time.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/game_sdk_settings.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_logs_prefs.h"
#include "services/prefs/sdk_prefs.h"
#include "services/remote_config_manager.h"

namespace game {
namespace {

constexpr const char* HAS_SENT_CONVERSION_DATA = "has_sent_conversionData";
constexpr const char* HAS_SENT_FACEBOOK_DEEPLINK = "has_sent_facebook_deeplink";

// One text parameter per entry that has a value, each logged with LABEL.
std::vector<AnalyticsParameter> TextParameters(const std::map<std::string, std::optional<std::string>>& data,
                                               const char* label) {
  std::vector<AnalyticsParameter> parameters;
  for (const auto& [key, value] : data) {
    // A key without a value is left out, but a value that is present and empty is still sent.
    if (key.empty() || !value) continue;
    Log::Info(std::string(label) + " " + key + " " + *value);
    parameters.push_back({key, *value});
  }
  return parameters;
}

}  // namespace

GAME_COMPONENT_IMPL(SDKInitializer)

SDKInitializer::SDKInitializer(const SDKInitializer& other)
    : Component(other),
      getConversionData(other.getConversionData),
      adsController(other.adsController),
      startGameServices(other.startGameServices) {}

void SDKInitializer::Start() {
  // Made before InitializeFirebase, whose callbacks copy link_; a copy taken earlier would be null
  // and their Post calls would fail.
  link_ = std::make_shared<Link>();
  link_->self = this;
  link_->queue = &Engine::Current().mainThreadQueue();
  InitializeFirebase();
  // Cleared first, so that the list holds each step once even if Start runs again. The lambdas may
  // capture this because StartUpSteps checks that the component is alive before it calls one.
  sdkInitDic.clear();
  sdkInitDic.emplace_back(ThirdPartySDK::APPSFLYER, [this] { InitializeAppsFlyers(); });
  sdkInitDic.emplace_back(ThirdPartySDK::KELVARI_SERVICES, [this] {
    if (startGameServices) startGameServices();
  });
  sdkInitDic.emplace_back(ThirdPartySDK::KELVARI_ADS_SERVICES, [this] {
    if (AdsController* ads = adsController.Get()) ads->InitAllAdsNetwork();
  });
  StartCoroutine(StartUpSteps(Ref<SDKInitializer>(this)));
}

void SDKInitializer::OnDestroy() {
  // The attribution service holds this as a raw listener pointer, so it is taken back before the
  // component goes.
  if (AttributionService* attribution = Services::Find<AttributionService>()) attribution->RemoveListener(this);
  if (!link_) return;
  // Under the lock, a Post on another thread either has finished queueing or finds the pointers
  // null. A null link_ means Start never ran.
  const std::lock_guard lock(link_->mutex);
  link_->self = nullptr;
  link_->queue = nullptr;
}

void SDKInitializer::Link::Post(std::function<void(SDKInitializer&)> action) {
  const std::lock_guard lock(mutex);
  if (!self || !queue) return;
  // Run later on the main thread, where the component is looked up again: it may have gone by then.
  queue->Post([link = self->link_, action = std::move(action)] {
    SDKInitializer* initializer = nullptr;
    {
      const std::lock_guard again(link->mutex);
      initializer = link->self;
    }
    // Called after the lock is released, so an action may itself use Post without blocking on the
    // mutex.
    if (initializer) action(*initializer);
  });
}

// With the three steps of Start, they run at FIRST_STEP_DELAY and then one and two STEP_INTERVALs
// later, and the session is counted after the third interval. The component is looked up again
// after each wait, and the routine ends quietly if it has gone.
Routine SDKInitializer::StartUpSteps(Ref<SDKInitializer> self) {
  co_await WaitForSeconds(FIRST_STEP_DELAY);
  for (std::size_t i = 0;; ++i) {
    SDKInitializer* initializer = self.Get();
    if (!initializer) co_return;
    if (i >= initializer->sdkInitDic.size()) break;
    // A copy: a step may change what the list holds.
    const std::function<void()> step = initializer->sdkInitDic[i].second;
    // The step may have changed the list or the component, so initializer is not used after this
    // call; the next round fetches it again and compares i with the current size.
    step();
    co_await WaitForSeconds(STEP_INTERVAL);
  }
  if (SDKInitializer* initializer = self.Get()) initializer->SetupSessionTimeCount();
}

void SDKInitializer::InitializeAppsFlyers() {
  Log::Info("AppsFlyer Init");
  AttributionService* attribution = Services::Find<AttributionService>();
  if (!attribution) {
    Log::Warning("AppsFlyer: no attribution service on this device");
    return;
  }
  attribution->SetIsDebug(false);
  // The lambda keeps the raw service pointer, so the service must live as long as the id may be
  // asked for.
  KelvariPrefs::SetAppsFlyerIdSource([attribution] { return attribution->DeviceId(); });
  // Without getConversionData no listener is passed, and the on... methods below are then not
  // called through this registration.
  attribution->Start(GameSDKSettings::appsflyerKey, GameSDKSettings::appleAppId, getConversionData ? this : nullptr);
  isAFinitialized = true;
}

void SDKInitializer::InitializeFirebase() {
  Log::Info("Firebase: InitializeFirebase");
  AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>();
  if (!platform) {
    // A run without outside services at all (the solver, a test's scene): nothing to check or wait for.
    Log::Info("Firebase: no analytics family on this device; reports are held and remote settings keep their defaults");
    return;
  }
  // The answers come on the family's threads; its components are set up on the main thread, where the
  // settings store and the network client live.
  platform->CheckDependencies([platform, link = link_](DependencyStatus status) {
    if (status == DependencyStatus::Available) {
      link->Post([](SDKInitializer& self) { self.InitializeFirebaseComponents(); });
      return;
    }
    // One repair is tried and then one more check. If that fails too, InitializeFirebaseComponents
    // is not run and the ready flags set there keep their values.
    platform->FixDependencies([platform, link] {
      platform->CheckDependencies([link](DependencyStatus again) {
        if (again != DependencyStatus::Available) {
          Log::Error(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(again));
          return;
        }
        link->Post([](SDKInitializer& self) {
          self.InitializeFirebaseComponents();
          Log::Info("Firebase: Initialize Success");
        });
      });
    });
  });
}

void SDKInitializer::InitializeFirebaseComponents() {
  AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>();
  if (!platform) return;
  isFirebaseInitialized = true;
  GameAnalytics::SetFirebaseInitialized(true);
  // From here remote reads are answered by the service and no longer by the callers' fallbacks,
  // even while the fetch started below is still running.
  RemoteConfigManager::SetFirebaseInitialized(true);
  platform->DefaultApp();
  RemoteConfigManager::InitializeRemoteConfig();
  // The handlers registered here capture nothing, so they stay valid after this component is gone;
  // the token handler looks its service up at each call.
  platform->OnDynamicLinkReceived([](const std::string& url) {
    Log::Info("DynamicLinks_DynamicLinkReceived " + url);
    if (url.find("utm_source") != std::string::npos) Log::Info("This user from source " + url);
  });
  platform->OnTokenReceived([](const std::string& token) {
    if (AttributionService* attribution = Services::Find<AttributionService>()) attribution->SetUninstallToken(token);
  });
  platform->OnMessageReceived([](const std::string&) {});
}

void SDKInitializer::SetupSessionTimeCount() {
  const std::int32_t session = SDKLogsPrefs::SessionID() + 1;
  SDKLogsPrefs::SetSessionID(session);
  // Both times are taken in UTC, so a change of time zone or daylight saving does not shift the
  // day count.
  const DateTime now = DateTime::FromTimePoint(GameClock::Get().Now(), DateTimeKind::Utc);
  if (SDKLogsPrefs::firstOpen()) {
    SDKLogsPrefs::SetFirstOpen(false);
    // Stored before the subtraction below reads it, so the first run counts as day 0.
    SDKLogsPrefs::SetFirstOpenTime(now);
    GameAnalytics::LogEventAppsFlyer("af_complete_registration", {});
    GameAnalytics::LogFirstAppVersion();
  } else {
    GameAnalytics::LogEventAppsFlyer("af_login", {{"session_id", std::to_string(session)}});
  }
  // Counts full 24-hour spans and not calendar dates: 23 hours after the first open is still day
  // 0, and 25 hours after it is day 1.
  const auto days =
      static_cast<std::int32_t>((now.ticks - SDKLogsPrefs::firstOpenTime().ticks) / DateTime::TICKS_PER_DAY);
  // Adds one for a session on a new day, however many days were skipped: going from day 1 to day 3
  // raises EngageDay by 1. The comparison must come before SetDayFromInstall, which would make
  // both sides equal.
  if (days != SDKLogsPrefs::DayFromInstall()) SDKLogsPrefs::SetEngageDay(SDKLogsPrefs::EngageDay() + 1);
  SDKLogsPrefs::SetDayFromInstall(days);
  // Session 7 on day 3 with an EngageDay of 2 is reported as "ss7:dfi3:d2".
  GameAnalytics::LogFirebaseUserProperty("session_id", "ss" + std::to_string(session) + ":dfi" + std::to_string(days) +
                                                           ":d" + std::to_string(SDKLogsPrefs::EngageDay()));
}

void SDKInitializer::onConversionDataSuccess(const std::string& conversionData) {
  if (AttributionService* attribution = Services::Find<AttributionService>())
    attribution->HandleLog("didReceiveConversionData", conversionData);
  // Parsed on the calling thread; just the finished map crosses to the main thread, where the
  // settings store may be used. Before Start there is no link and the data is only logged.
  auto data = AttributionService::ParseCallbackData(conversionData);
  if (link_) link_->Post([data = std::move(data)](SDKInitializer& self) { self.HandleConversionData(data); });
}

void SDKInitializer::onConversionDataFail(const std::string& error) {
  if (AttributionService* attribution = Services::Find<AttributionService>())
    attribution->HandleLog("didReceiveConversionDataWithError", error);
}

void SDKInitializer::onAppOpenAttribution(const std::string& attributionData) {
  if (AttributionService* attribution = Services::Find<AttributionService>())
    attribution->HandleLog("onAppOpenAttribution", attributionData);
  auto data = AttributionService::ParseCallbackData(attributionData);
  if (link_) link_->Post([data = std::move(data)](SDKInitializer& self) { self.HandleAttributionData(data); });
}

void SDKInitializer::onAppOpenAttributionFailure(const std::string& error) {
  if (AttributionService* attribution = Services::Find<AttributionService>())
    attribution->HandleLog("onAppOpenAttributionFailure", error);
}

void SDKInitializer::HandleConversionData(const std::map<std::string, std::optional<std::string>>& conversionData) {
  std::vector<AnalyticsParameter> parameters = TextParameters(conversionData, "conversionData");
  Log::Info("AppsFlyers send_conversion_data ");
  GameAnalytics::LogEventFirebase("appsflyer_conversion_data", std::move(parameters));
  // The event above goes out for every conversion answer, but the source is stored once: a later
  // answer does not replace it.
  if (checkGetSourceDone()) return;
  const auto campaign = conversionData.find(CAMPAIGN_SOURCE);
  if (campaign == conversionData.end() || !campaign->second) return;
  // A campaign value alone marks the source as found. An answer without one returns above
  // unmarked, so a later answer can still supply it.
  SDKPrefs::SetInt(HAS_SENT_CONVERSION_DATA, 1);
  KelvariPrefs::SetCampaignSource(*campaign->second);
  GameAnalytics::LogFirebaseUserProperty("trafic_source", *campaign->second);
  const auto media = conversionData.find(MEDIA_SOURCE);
  if (media == conversionData.end() || !media->second) return;
  KelvariPrefs::SetNetworkSource(*media->second);
  GameAnalytics::LogFirebaseUserProperty("network_source", *media->second);
}

// Only reports an event; unlike conversion data, it leaves the stored campaign and network sources
// as they are.
void SDKInitializer::HandleAttributionData(const std::map<std::string, std::optional<std::string>>& attributionData) {
  GameAnalytics::LogEventFirebase("appsflyer_attribution_data", TextParameters(attributionData, "attributionData"));
}

// An absent key reads as 0 and so as not obtained; the read stores nothing.
bool SDKInitializer::isObtainedDeeplinkAF() { return SDKPrefs::GetInt(HAS_SENT_CONVERSION_DATA, 0) == 1; }
bool SDKInitializer::isObtainedDeeplinkFB() { return SDKPrefs::GetInt(HAS_SENT_FACEBOOK_DEEPLINK, 0) == 1; }
bool SDKInitializer::checkGetSourceDone() { return isObtainedDeeplinkAF() || isObtainedDeeplinkFB(); }

}  // namespace game
