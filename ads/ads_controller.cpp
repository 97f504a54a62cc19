/*
 * Takes a request for an ad, tries up to two networks in order and turns the outcome into a
 * delayed callback on the main thread. Each accepted request stores its callbacks and takes a new
 * number. Adapter reports and the controller's own refusals carry a request number through the
 * main-thread queue and a real-time wait, and are dropped if it is no longer current. Awake has to
 * run first, since it sets the queue, the main thread's id and the shared pointer that posted work
 * checks. Set-up then fills the active list, without which requests are refused.
 */
#include "ads/ads_controller.h"

#include "ads/ads_bridge.h"
#include "ads/app_back_checker.h"
#include "ads/audience_ads_manager.h"
#include "ads/base_ads.h"
#include "platform/base/log.h"
#include "platform/base/main_thread_queue.h"
#include "platform/scene/engine.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/device.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/game_sdk_settings.h"
#include "services/prefs/sdk_logs_prefs.h"
#include "services/prefs/sdk_prefs.h"

#include <algorithm>
#include <chrono>

namespace game {
namespace {

// The action is taken by value so that it lives in the coroutine frame during the wait; a
// reference to the caller's function could dangle by the time it is called.
Routine RunAfter(std::function<void()> action, float seconds) {
  co_await WaitForSeconds(seconds);
  action();
}

Routine RunWhen(std::function<void()> action, std::function<bool()> condition) {
  co_await WaitUntil(std::move(condition));
  action();
}

Routine RunAtEndOfFrame(std::function<void()> action) {
  co_await WaitForEndOfFrame();
  action();
}

// The deferral counts real time: a shown ad stops the game clock, and its outcome must not wait for it.
Routine RunAfterRealtime(std::function<void()> action, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  action();
}

// The request is made only after the wait, so the callbacks and request number of an earlier
// request stay current until then, and pacing is judged at the end of the delay.
Routine WaitThenRequest(AdsController* controller, std::function<void()> closed, InterstitialPositionType position,
                        float delay) {
  Log::Info("inter before wait " + std::to_string(delay) + " bool True");
  co_await WaitForSeconds(delay);
  Log::Info("inter after wait " + std::to_string(delay) + " bool True");
  controller->ShowInterstitial(std::move(closed), position);
}

DateTime Now() { return DateTime::FromTimePoint(GameClock::Get().Now(), DateTimeKind::Utc); }

// Negative when the clock was set back between the two times: from 12:00:10 to 12:00:00 gives -10.
// Both pacing checks rely on that sign.
double SecondsBetween(DateTime from, DateTime to) {
  return std::chrono::duration<double>(to.ToTimePoint() - from.ToTimePoint()).count();
}

// Stands in for a last-shown time: 86400 seconds ago satisfies an interval shorter than a day.
DateTime OneDayBefore(DateTime date) { return date.AddTicks(-DateTime::TICKS_PER_DAY); }

bool Online() { return Device::InternetReachability() != NetworkReachability::NotReachable; }

constexpr const char* NOT_SET_UP = "AdsController No ads network is set up yet";

}  // namespace

GAME_COMPONENT_IMPL(AdsController)

AdsController::AdsController(const AdsController& other)
    : Component(other),
      dataSettingId(other.dataSettingId),
      loadConfigMode(other.loadConfigMode),
      networkConfig(other.networkConfig),
      baseadsList(other.baseadsList),
      ShowBannerAfterInit(other.ShowBannerAfterInit) {}

void AdsController::Awake() {
  // The first controller claims the slot. On failure, expected receives the holder, so a repeated
  // Awake of the same object passes while a second controller destroys its object. That one
  // returns before queue_ and self_ are set, which leaves it unable to post or deliver anything.
  AdsController* expected = nullptr;
  if (!Instances.compare_exchange_strong(expected, this) && expected != this) {
    Destroy(&gameObject());
    return;
  }
  queue_ = &Engine::Current().mainThreadQueue();
  // OnMainThread compares against this id, so Awake itself has to run on the main thread.
  mainThread_ = std::this_thread::get_id();
  self_ = std::make_shared<std::atomic<AdsController*>>(this);
}

void AdsController::OnDestroy() {
  // A duplicate is destroyed too, and must neither shut down adapters nor clear the registration
  // of the controller in use.
  if (Instances.load() != this) return;
  // No adapter may report to the controller once it is gone.
  for (const auto* list : {&adsNetworkslList, &baseadsList}) {
    // Both lists are walked because set-up moves only the chosen adapters out of baseadsList; the
    // others are still there.
    for (const Ref<BaseAds>& adapter : *list) {
      if (BaseAds* ads = adapter.Get()) ads->ShutdownNetwork();
    }
  }
  // Posted work holds its own share of this atomic, so it can still load it after the controller
  // is freed, and then reads null.
  if (self_) self_->store(nullptr);
  Instances.store(nullptr);
}

void AdsController::OnApplicationPause(bool paused) {
  // Resuming leaves the flag set: it is used up later, by the interstitial check that lets an ad
  // through because of it.
  if (paused) returnFromPauseGame = true;
}

// Requests ----------------------------------------------------------------

void AdsController::ShowInterstitial(std::function<void()> interstitialClosedAction,
                                     InterstitialPositionType positionType) {
  // A copy is made before the original is moved, so both outcomes run the same action.
  std::function<void()> both = interstitialClosedAction;
  ShowInterstitial(std::move(both), std::move(interstitialClosedAction), positionType);
}

void AdsController::ShowInterstitial(std::function<void()> interstitialShowFailedAction,
                                     std::function<void()> interstitialClosedAction,
                                     InterstitialPositionType positionType) {
  const AppBackgroundState state = AppBackChecker::State.load();
  if (state != AppBackgroundState::None &&
      (positionType == InterstitialPositionType::ReturnHome || positionType == InterstitialPositionType::InGame ||
       positionType == InterstitialPositionType::AppBack)) {
    Log::Info("Show inter at " + std::string(NameOf(positionType)) + " but " +
              (state == AppBackgroundState::Ads ? "Ads" : "AdsShowing"));
    return;
  }
  Log::Info("Show Inter at " + std::string(NameOf(positionType)) + " adsList: " + std::to_string(ActiveCount()));
  currentInterPosition = positionType;
  // Callbacks of the other kind are cleared too, so that nothing of the earlier request is left to
  // run.
  onRewardedClosed = nullptr;
  onRewaredShowFailed = nullptr;
  onInterstitialClosed = std::move(interstitialClosedAction);
  onInterstitialShowFailed = std::move(interstitialShowFailedAction);
  // From here on, reports for older requests are dropped at delivery: once this becomes 5, a late
  // close for 4 no longer reaches a callback.
  ++request_;

  // Tested before CanShowInterstitial, which can use up the after-rewarded and return-from-pause
  // flags; with no network those flags are kept for a later request.
  if (ActiveCount() == 0) {
    // A refusal takes the same queue and 88 ms wait as a network's report, so the caller's
    // callback does not run inside its own request.
    RefuseInterstitial(NOT_SET_UP);
    return;
  }
  if (!CanShowInterstitial(positionType)) {
    RefuseInterstitial("AdsController Not met audience requirement " + std::string(NameOf(positionType)));
    return;
  }
  AdsAnalytics::Current().LogAdEvent(AdType::inter, AdRequestType::request, SOURCE);
  // True means the network took the request; the outcome then arrives through the listener
  // methods, and the second network is not asked.
  if (AskToShow(*Active(0), false)) return;
  AppBackChecker::State = AppBackgroundState::Ads;
  // A network with nothing to show is told to load for the sake of a later request, while this one
  // moves on to the second network.
  Active(0)->LoadInterstitial();
  if (ActiveCount() < 2) {
    RefuseInterstitial("AdsController Has only one ads networks and it is not available");
    return;
  }
  if (AskToShow(*Active(1), false)) return;
  Active(1)->LoadInterstitial();
  RefuseInterstitial("AdsController Seconds Ads not available");
}

void AdsController::ShowInterstitialWait(std::function<void()> interstitialClosedAction,
                                         InterstitialPositionType positionType, bool waitTrue, float timeDelay) {
  if (!waitTrue) {
    ShowInterstitial(std::move(interstitialClosedAction), positionType);
    return;
  }
  StartCoroutine(WaitThenRequest(this, std::move(interstitialClosedAction), positionType, timeDelay));
}

void AdsController::ShowRewardedVideo(std::function<void(bool)> rewardedClosedAction,
                                      RewardedPositionType rewardedPositionType) {
  // Callers of this form hear only of a close. A refusal or display failure runs the empty action,
  // so it passes without notice to them.
  ShowRewardedVideo([] {}, std::move(rewardedClosedAction), rewardedPositionType);
}

void AdsController::ShowRewardedVideo(std::function<void()> rewardedShowFailedAction,
                                      std::function<void(bool)> rewardedClosedAction,
                                      RewardedPositionType rewardedPositionType) {
  AppBackChecker::State = AppBackgroundState::Ads;
  Log::Info("Show reward at " + std::string(NameOf(rewardedPositionType)) +
            " adsList: " + std::to_string(ActiveCount()));
  currentRewardPosition = rewardedPositionType;
  onInterstitialClosed = nullptr;
  onInterstitialShowFailed = nullptr;
  onRewardedClosed = std::move(rewardedClosedAction);
  onRewaredShowFailed = std::move(rewardedShowFailedAction);
  ++request_;
  // Logged before the connection and network checks, so refused rewarded requests are counted as
  // well. An interstitial request is logged only once its checks have passed.
  AdsAnalytics::Current().LogAdEvent(AdType::videorewarded, AdRequestType::request, SOURCE);
  // The connection is the only condition here besides having a network: the pacing rules of
  // interstitials do not apply to a video the player asked for.
  if (!Online()) {
    Log::Error("Check internet connection!");
    RefuseRewarded("AdsController_Check internet connection!");
    return;
  }
  if (ActiveCount() == 0) {
    RefuseRewarded(NOT_SET_UP);
    return;
  }
  if (AskToShow(*Active(0), true)) return;
  Active(0)->LoadRewadedVideo();
  if (ActiveCount() < 2) {
    RefuseRewarded("AdsController_First Network No Ad");
    return;
  }
  if (AskToShow(*Active(1), true)) return;
  Active(1)->LoadRewadedVideo();
  RefuseRewarded("AdsController_Second Network No Ad");
}

bool AdsController::CanShowInterstitial(InterstitialPositionType positionType) {
  if (!Online()) {
    Log::Error("Check internet connection!");
    return false;
  }
  // In this mode the audience manager decides alone; the first-open delay and the intervals in
  // networkConfig are not consulted.
  if (loadConfigMode == GettingConfigMethod::SERVER_KELVARI)
    return AudienceAdsManager::Instance().CheckShowInterstitial(positionType);
  // The order matters: while the first-open delay still runs, ShouldShowInterstitial is not called
  // and its one-time flags are kept. Once it is called it may clear them, so asking twice can give
  // two different answers.
  return CanShowInterFromFirstOpen() && ShouldShowInterstitial();
}

bool AdsController::IsInterstitialAvailable() {
  // An empty list, as before set-up, answers false, and an adapter that no longer exists is passed
  // over.
  return std::any_of(adsNetworkslList.begin(), adsNetworkslList.end(),
                     [](const Ref<BaseAds>& ads) { return ads.Get() != nullptr && ads->IsInterstitialAvailable(); });
}

bool AdsController::IsRewardedVideoAvailable() {
  return std::any_of(adsNetworkslList.begin(), adsNetworkslList.end(),
                     [](const Ref<BaseAds>& ads) { return ads.Get() != nullptr && ads->IsRewardedVideoAvailable(); });
}

void AdsController::ShowBanner(bool visible) {
  for (const Ref<BaseAds>& ads : adsNetworkslList) {
    if (BaseAds* adapter = ads.Get()) adapter->ShowBanner(visible);
  }
}

void AdsController::TurnOffBanner() {
  // One loaded banner is enough to send the hide call to all active adapters.
  if (IsShowBanner()) ShowBanner(false);
}

bool AdsController::IsShowBanner() const {
  return std::any_of(adsNetworkslList.begin(), adsNetworkslList.end(),
                     [](const Ref<BaseAds>& ads) { return ads.Get() != nullptr && ads->isBannerLoaded; });
}

// Set-up --------------------------------------------------------------------

void AdsController::InitAllAdsNetwork() {
  if (dataSettingId) dataSettingId->ParseData();
  if (hasCallsdkInitialized) return;
  // Set before the work starts, so a call made during set-up stops here as well. A second pass
  // would append to the active list again and promote another leftover candidate.
  hasCallsdkInitialized = true;
  if (loadConfigMode == GettingConfigMethod::REMOTE_CONFIG) {
    std::string text = AdsRemoteSettings::GetString(RC_NETWORK_CONFIG, AdsNetworksConfig::DefaultJson());
    // Trims the text, which may be blank. For two spaces, "{}" and a newline, first is 2 and the
    // last kept index is 3, so 3 - 2 + 1 = 2 characters are kept. A blank text has no first
    // character and becomes empty.
    const auto first = text.find_first_not_of(" \t\r\n");
    text =
        first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.empty()) {
      Log::Info("Get networkConfig from remote null ");
      // Defaults replace whatever the scene had set, rather than leaving a mix of scene and remote
      // values.
      networkConfig = AdsNetworksConfig{};
    } else if (std::string error; AdsNetworksConfig::FromJson(text, networkConfig, error)) {
      Log::Info("Get networkConfig from remote: " + text);
    } else {
      Log::Info("Get networkConfig from remote fail " + error);
      // FromJson leaves its output alone on failure, so the scene's values would survive without
      // this reset.
      networkConfig = AdsNetworksConfig{};
    }
    GenerateAdsNetWorkOrders(networkConfig.adNetworks);
  } else {
    // The network names come through the callback, so in this mode the active list is built when
    // it is called, and networkConfig is left as it was.
    AudienceAdsManager::Instance().InitMediation(
        [this](std::vector<std::string> names) { GenerateAdsNetWorkOrders(names); });
  }
}

void AdsController::GenerateAdsNetWorkOrders(const std::vector<std::string>& names) {
  // Empty references go first because the loops below dereference each candidate without a test.
  std::erase_if(baseadsList, [](const Ref<BaseAds>& ads) { return ads.Get() == nullptr; });
  // Matches are marked here and moved afterwards, so the active order follows the candidates and
  // not the names. With candidates A, B, C and names C, A, the list becomes A, C.
  for (const Ref<BaseAds>& candidate : baseadsList) {
    for (const std::string& name : names) {
      if (candidate->ValidateNetwork(name)) {
        candidate->validated = true;
        break;
      }
    }
  }
  for (auto it = baseadsList.begin(); it != baseadsList.end();) {
    if ((*it)->validated) {
      adsNetworkslList.push_back(*it);
      // erase returns the element after the removed one, so the iterator is advanced by hand only
      // when nothing was removed.
      it = baseadsList.erase(it);
    } else {
      ++it;
    }
  }
  // The first candidate left unmatched is added behind the named ones as a last resort: in the
  // example above B follows, giving A, C, B. Further leftovers stay in baseadsList, unused by
  // requests.
  if (!baseadsList.empty()) {
    baseadsList.front()->validated = true;
    adsNetworkslList.push_back(baseadsList.front());
    baseadsList.erase(baseadsList.begin());
  } else if (adsNetworkslList.empty()) {
    // With no candidate at all, a plain BaseAds keeps the list from being empty, so that index 0
    // exists for requests and the banner.
    auto* empty = SceneObject::Create("emptyads", &transform())->AddComponent<BaseAds>();
    adsNetworkslList.emplace_back(empty);
  }
  // Initialised only once the list is complete: an adapter that reports from inside this call on
  // the main thread makes OnAllSdkInitalized walk the whole list at once.
  for (const Ref<BaseAds>& ads : adsNetworkslList) ads->InitAdsNetWork(this);
  if (adsNetworkslList.size() == 1) adsNetworkslList.front()->SetUniqueAds(true);
  Log::Info("InitAllAdsNetwork " + std::to_string(adsNetworkslList.size()));
}

bool AdsController::CanShowInterFromFirstOpen() {
  // Once the delay has passed, the stored answer settles the matter for later runs too, whatever
  // the clock says then.
  if (SDKPrefs::GetBoolean(PREF_CAN_SHOW_INTER_FROM_FIST_OPEN, false)) return true;
  double seconds = SecondsBetween(SDKLogsPrefs::firstOpenTime(), Now());
  // A first-open time in the future means the clock was set back. Counting one second more than
  // the delay lets the player pass instead of waiting for the clock to catch up.
  if (seconds < 0.0) seconds = networkConfig.delayToFirstInter + 1;
  const bool passed = seconds > networkConfig.delayToFirstInter;
  SDKPrefs::SetBoolean(PREF_CAN_SHOW_INTER_FROM_FIST_OPEN, passed);
  return passed;
}

// Picks what to measure from: the last rewarded video if one was just watched, otherwise the last
// interstitial, unless a return from pause waives the interval. The comparison is strict: with an
// interval of 30, exactly 30 seconds is refused and 30.5 passes.
bool AdsController::ShouldShowInterstitial() {
  int interval = networkConfig.interInterval;
  const char* key = PREF_INTERSTITIAL_LAST_SHOWN;
  if (lastAdsShowingWasRewarded) {
    // Only the first check after a rewarded video measures from it.
    lastAdsShowingWasRewarded = false;
    interval = networkConfig.interDelayAfterRewarded;
    key = PREF_REWARDED_LAST_SHOWN;
  } else if (AudienceAdsManager::Instance().CheckCanShowPauseAds() && returnFromPauseGame) {
    returnFromPauseGame = false;
    return true;
  }
  const DateTime now = Now();
  // With no stored time, the default of a day ago lets the first interstitial through for
  // intervals under 86400 seconds.
  double seconds = SecondsBetween(SDKPrefs::GetDateTime(key, OneDayBefore(now)), now);
  if (seconds < 0.0) {
    // The clock went back: start the reckoning again from yesterday.
    SDKPrefs::SetDateTime(key, OneDayBefore(now));
    seconds = interval + 1;
  }
  return seconds > interval;
}

// The positions are set when a request is accepted, so they may name one that was then refused.
// Being static atomics, they can be read without a controller and from other threads.
std::string AdsController::getLogPositon(AdType adType) {
  if (adType == AdType::inter) return std::string(NameOf(currentInterPosition.load()));
  if (adType == AdType::videorewarded) return std::string(NameOf(currentRewardPosition.load()));
  return "others";
}

// Reports from the adapters (any thread) ---------------------------------------

void AdsController::OnInterstitialLoadFail(const std::string& source) { Log::Info("OnInterstitialLoadFail " + source); }

// Despite the name, this is the report that the ad was closed: it delivers the closed callback to
// the request whose ad was shown and starts the interval to the next one.
void AdsController::OnInterstitialSuccess(const std::string& source) {
  Log::Info("OnInterstitialSuccess " + source);
  AdsAnalytics::Current().SetUserProperty("last_ad_show", NameOf(currentInterPosition.load()));
  InvokeEventLater(Delivery::InterstitialClosed, false, shown_.load());
  RecordWatched(false);
}

void AdsController::OnInterstitialFail(const std::string& text) {
  Log::Info("OnInterstitialFail " + text);
  // Uses the atomic copy of the number, since request_ is a plain field for the main thread only
  // and this may run on a network's thread.
  InvokeEventLater(Delivery::InterstitialFailed, false, askedToShow_.load());
}

void AdsController::RefuseInterstitial(const std::string& text) {
  Log::Info("OnInterstitialFail " + text);
  // Uses request_ itself, because a refusal can come before a network was asked. If request 8 is
  // refused while askedToShow_ still holds 7, a refusal numbered 7 would be dropped and the caller
  // never told.
  InvokeEventLater(Delivery::InterstitialFailed, false, request_);
}

void AdsController::OnRewardedAdsLoadFail(const std::string& source) { Log::Info("OnRewardedAdsLoadFail " + source); }

void AdsController::OnRewardedAdsClose(const std::string& source, bool gotRewarded) {
  Log::Info("OnRewardedAdsClose " + source + " gotRewarded " + (gotRewarded ? "True" : "False"));
  AdsAnalytics::Current().SetUserProperty("last_ad_show", NameOf(currentRewardPosition.load()));
  InvokeEventLater(Delivery::RewardedClosed, gotRewarded, shown_.load());
  // Recorded even when no reward was earned, so a video closed early also puts off the next
  // interstitial.
  RecordWatched(true);
}

void AdsController::OnRewardedAdsFail(const std::string& text) {
  Log::Info("OnRewardedAdsFail " + text);
  InvokeEventLater(Delivery::RewardedFailed, false, askedToShow_.load());
}

void AdsController::RefuseRewarded(const std::string& text) {
  Log::Info("OnRewardedAdsFail " + text);
  InvokeEventLater(Delivery::RewardedFailed, false, request_);
}

bool AdsController::AskToShow(BaseAds& ads, bool rewarded) {
  // A display failure may come from the network's thread before the show call returns: it is this request's.
  // A close cannot (the ad has not been seen yet), so one reported during the call, such as the adapter's
  // pending report of the video before, stays with the request it belongs to.
  askedToShow_ = request_;
  const bool asked = rewarded ? ads.ShowRewadedVideo() : ads.ShowInterstitial();
  // Set only after the call returns true. If request 6 was shown last and its close arrives while
  // 7 is asking, the close still carries 6 and cannot grant the reward of 7.
  if (asked) shown_ = request_;
  return asked;
}

void AdsController::OnBannerLoadFail(const std::string&) {
  OnMainThread([this] {
    // Only the first failure moves the banner to the second network; exchange makes later ones
    // return. The count is tested first, so a failure with a single network does not use up that
    // one chance.
    if (ActiveCount() < 2 || recallBanner.exchange(true)) return;
    if (BaseAds* second = Active(1)) CallBanner(second->GetSource());
  });
}

void AdsController::OnAllSdkInitalized(const std::string&) {
  OnMainThread([this] {
    if (adsNetworkslList.empty()) return;
    for (const Ref<BaseAds>& ads : adsNetworkslList) {
      // Each adapter's report repeats this test, and the banner starts only when none is left
      // uninitialised. With two adapters, the first report normally finds the other not ready and
      // stops here.
      if (ads.Get() == nullptr || !ads->sdkInitialized) return;
    }
    CallBanner(Active(0)->GetSource());
  });
}

// Starts the banner on the first active adapter that recognises the source, and does nothing if
// none does.
void AdsController::CallBanner(const std::string& source) {
  for (const Ref<BaseAds>& ads : adsNetworkslList) {
    if (ads.Get() != nullptr && ads->ValidateNetwork(source)) {
      ads->InitBanner(ShowBannerAfterInit);
      return;
    }
  }
}

// Timed helpers -----------------------------------------------------------------

void AdsController::StartAction(std::function<void()> action, float timeDelay) {
  // The lambda is mutable so that the captured action can be moved into the routine; in a const
  // lambda the move would quietly become a copy.
  OnMainThread([this, action = std::move(action), timeDelay]() mutable {
    StartCoroutine(RunAfter(std::move(action), timeDelay));
  });
}

void AdsController::StartAction(std::function<void()> action, std::function<bool()> condition) {
  OnMainThread([this, action = std::move(action), condition = std::move(condition)]() mutable {
    StartCoroutine(RunWhen(std::move(action), std::move(condition)));
  });
}

void AdsController::StartActionAtEndOfFrame(std::function<void()> action) {
  OnMainThread([this, action = std::move(action)]() mutable { StartCoroutine(RunAtEndOfFrame(std::move(action))); });
}

// Delivery ------------------------------------------------------------------------

void AdsController::InvokeEventLater(Delivery kind, bool gotRewarded, std::uint64_t request) {
  // Both are null before Awake and in a rejected duplicate, which therefore deliver nothing.
  if (!queue_ || !self_) return;
  std::shared_ptr<std::atomic<AdsController*>> self = self_;
  queue_->Post([self, kind, gotRewarded, request] {
    // Checked here and again after the wait, since the controller may be destroyed while the
    // report is queued or during the 88 ms.
    AdsController* controller = self->load();
    if (!controller) return;
    controller->StartCoroutine(RunAfterRealtime(
        [self, kind, gotRewarded, request] {
          AdsController* c = self->load();
          if (!c) return;
          // A request made meanwhile replaced the callbacks: they are not this report's to answer.
          if (request != c->request_) {
            Log::Info("an ad report for a request no longer current is dropped");
            return;
          }
          switch (kind) {
            case Delivery::InterstitialClosed:
              // Calling an empty std::function throws, and a caller may have passed none.
              if (c->onInterstitialClosed) c->onInterstitialClosed();
              break;
            case Delivery::InterstitialFailed:
              if (c->onInterstitialShowFailed) c->onInterstitialShowFailed();
              break;
            case Delivery::RewardedClosed:
              if (c->onRewardedClosed) c->onRewardedClosed(gotRewarded);
              break;
            case Delivery::RewardedFailed:
              if (c->onRewaredShowFailed) c->onRewaredShowFailed();
              break;
          }
        },
        CALLBACK_DELAY_SECONDS));
  });
}

void AdsController::OnMainThread(std::function<void()> action) {
  if (std::this_thread::get_id() == mainThread_) {
    action();
    return;
  }
  if (!queue_ || !self_) return;
  std::shared_ptr<std::atomic<AdsController*>> self = self_;
  queue_->Post([self, action = std::move(action)] {
    // The action runs only while the controller exists, which is what allows the callers to
    // capture a bare this.
    if (self->load()) action();
  });
}

// The settings store is the main thread's: the time is written there, on the next pass at the latest, before the
// caller's callback runs.
void AdsController::RecordWatched(bool rewarded) {
  OnMainThread([this, rewarded] {
    // Each mode's pacing reads its own store: a saved date for the intervals here, or milliseconds
    // held by the audience manager.
    if (loadConfigMode == GettingConfigMethod::REMOTE_CONFIG) {
      SDKPrefs::SetDateTime(rewarded ? PREF_REWARDED_LAST_SHOWN : PREF_INTERSTITIAL_LAST_SHOWN, Now());
    } else {
      const double now = static_cast<double>(GameClock::Get().NowMilliseconds());
      AudienceAdsManager& audience = AudienceAdsManager::Instance();
      (rewarded ? audience.lastTimeWatchReward : audience.lastTimeWatchInterstitial) = now;
    }
    // Makes the next ShouldShowInterstitial measure from this video with interDelayAfterRewarded;
    // that check clears it.
    if (rewarded) lastAdsShowingWasRewarded = true;
  });
}

BaseAds* AdsController::Active(std::size_t index) const {
  return index < adsNetworkslList.size() ? adsNetworkslList[index].Get() : nullptr;
}

}  // namespace game
