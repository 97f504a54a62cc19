/*
 * Simulates an ad SDK with a heap of timed tasks, a clock the caller moves and one worker thread
 * that delivers the events. Public calls change the per-unit slots under one mutex and schedule
 * tasks; the worker runs them once the clock reaches them and calls the subscribed receivers with
 * that mutex released. A full-screen ad goes from load to ready to shown, stays with the presenter
 * until it is closed, and then needs a new load. Banners share the loading path but are paid when
 * a loaded ad is visible. Stopping joins the worker before the ad on screen is withdrawn.
 */
#include "platform/ad_network/test_ad_network.h"

#include "platform/base/data_reader.h"
#include "platform/base/log.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace game {

std::string_view AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified:
      return "Unspecified";
    case AdErrorCode::NoFill:
      return "NoFill";
    case AdErrorCode::NoNetwork:
      return "NoNetwork";
    case AdErrorCode::InvalidConfiguration:
      return "InvalidConfiguration";
    case AdErrorCode::AdNotReady:
      return "AdNotReady";
    case AdErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case AdErrorCode::DisplayFailed:
      return "DisplayFailed";
  }
  // Reached only by a value outside the enumeration; the switch has no default.
  return "Unspecified";
}

bool TestAdNetworkSettings::Load(const std::string& path, TestAdNetworkSettings& out, std::string& error) {
  return DataReader::ReadFileInto(
      path, out,
      [](DataRecord& root, TestAdNetworkSettings& s) {
        const NumberLimits rate = NumberLimits::Between(0.0, 1.0);
        // A minute is already far longer than any SDK takes; more is a typing slip.
        const NumberLimits seconds = NumberLimits::Between(0.0, 60.0);
        root.Read("initializeSeconds", s.initializeSeconds, seconds);
        root.Read("loadSecondsMin", s.loadSecondsMin, seconds);
        root.Read("loadSecondsMax", s.loadSecondsMax, seconds);
        // Equal bounds pass and give a fixed load time. LoadDelayLocked needs the minimum not to
        // exceed the maximum, as its uniform distribution requires.
        if (root.ok() && s.loadSecondsMax < s.loadSecondsMin) root.Fail("loadSecondsMax", "is below loadSecondsMin");
        root.Read("interstitialFillRate", s.interstitialFillRate, rate);
        root.Read("rewardedFillRate", s.rewardedFillRate, rate);
        root.Read("bannerFillRate", s.bannerFillRate, rate);
        root.Read("displayFailureRate", s.displayFailureRate, rate);
        root.Read("rewardAfterHidden", s.rewardAfterHidden);
        const NumberLimits dollars = NumberLimits::Between(0.0, 10.0);
        root.Read("interstitialRevenue", s.interstitialRevenue, dollars);
        root.Read("rewardedRevenue", s.rewardedRevenue, dollars);
        root.Read("bannerRevenue", s.bannerRevenue, dollars);
        // Drops the default name first, so the file's networks replace it instead of joining it.
        s.networkNames.clear();
        root.Records(
            "networks",
            [&s](DataRecord& network, std::size_t) {
              std::string name;
              network.Read("name", name);
              s.networkNames.push_back(name);
            },
            1);
        root.Read("interstitialCloseSeconds", s.interstitialCloseSeconds, seconds);
        root.Read("rewardedSeconds", s.rewardedSeconds, NumberLimits::Above(0.0, 120.0));
        // Read as an int limited to 0 through 2^30, so the cast to the unsigned seed cannot wrap a
        // negative number.
        int seed = 1;
        root.Read("seed", seed, NumberLimits::Between(0, 1 << 30));
        s.seed = static_cast<std::uint64_t>(seed);
      },
      error);
}

namespace {

constexpr std::size_t SDK_KEY_LENGTH = 86;
constexpr std::size_t AD_UNIT_ID_LENGTH = 16;

// Checks only length and alphabet; a key of the right form is accepted whatever it says.
bool IsSdkKey(std::string_view key) {
  return key.size() == SDK_KEY_LENGTH && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

// Upper-case hex is refused: "0123456789abcdef" passes and "0123456789ABCDEF" does not.
bool IsAdUnitId(std::string_view id) {
  return id.size() == AD_UNIT_ID_LENGTH &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The article is part of the text because Show builds the log sentence around it, as in "shows an
// interstitial ad from".
const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "an interstitial";
    case AdFormat::Rewarded:
      return "a rewarded";
    case AdFormat::Banner:
      return "a banner";
  }
  return "ad";
}

}  // namespace

// State shared by the calling threads and the worker, guarded by `mutex`. Where both locks are
// needed, dispatchMutex is taken before `mutex`; the opposite order could deadlock with the
// worker, which holds dispatchMutex while its tasks take `mutex`.
struct TestAdNetwork::Impl {
  // Load moves Empty to Loading, and FinishLoad moves that to Ready or back to Empty. Showing is
  // for full-screen ads only: a banner on screen stays Ready, with its visibility kept in a
  // separate flag.
  enum class SlotState { Empty, Loading, Ready, Showing };
  struct Slot {
    SlotState state = SlotState::Empty;
    /// Counts this unit's loads, so a load's end finds out whether it is still the current one.
    std::uint64_t request = 0;
    // Written when a load fills and not cleared when the ad is used up.
    std::string network;
    // The banner's own.
    bool created = false;
    // Records that the banner was asked to be shown, even while no ad is loaded for it.
    bool visible = false;
  };
  // Due is an absolute time on the network's clock, and order is the sequence number that breaks
  // ties.
  struct Task {
    double due = 0.0;
    std::uint64_t order = 0;
    std::function<void()> run;
  };

  explicit Impl(TestAdNetworkSettings s) : settings(std::move(s)) {
    // FinishLoad picks a network modulo the size of this list, so an empty one would divide by
    // zero.
    if (settings.networkNames.empty()) settings.networkNames.push_back("Test Network");
    // One stream per format: each format's draws come in its own order of requests, whatever the
    // thread timing does to the order across formats, so a seeded run fills the same way every time.
    for (std::size_t i = 0; i < randoms.size(); ++i) randoms[i].seed(settings.seed * 1000003u + i);
    // Started last, because WorkerLoop uses the locks, the heap and the flags at once.
    worker = std::thread([this] { WorkerLoop(); });
  }

  // Scheduling ------------------------------------------------------------
  // Caller holds `mutex`.
  void ScheduleLocked(double delay, std::function<void()> run) {
    // A negative delay counts as zero. At clock 10.0 a delay of 0.6 is due at 10.6, and the task
    // runs after the first advance to that time or beyond.
    tasks.push_back({clock + std::max(0.0, delay), nextOrder++, std::move(run)});
    std::push_heap(tasks.begin(), tasks.end(), Later);
    // Needed even without a clock move: outside lockstep a task with no delay is due immediately.
    wake.notify_one();
  }
  void Schedule(double delay, std::function<void()> run) {
    std::lock_guard lock(mutex);
    ScheduleLocked(delay, std::move(run));
  }
  // Reversed comparison, since the standard heap functions keep the largest element in front and
  // the earliest task is wanted there. Tasks (due 2.0, order 5), (2.0, 3) and (1.5, 9) run as 9,
  // 3, 5.
  static bool Later(const Task& a, const Task& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
  // In lockstep only what was asked for before the last AdvanceTo runs, so an event asked for during a
  // frame (a show's displayed event) reaches the game in the next frame, never in the middle of this one.
  bool DueLocked() const {
    // Looking at the front alone is enough in lockstep too. A task not yet released was scheduled
    // after the last advance, so it is due no earlier than the clock and loses ties to older
    // tasks; it cannot hide a released one that is due.
    return !tasks.empty() && tasks.front().due <= clock && (!lockstep || tasks.front().order < released);
  }

  void WorkerLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
      // There is no timed wait, because time passes only when AdvanceTo moves the clock and wakes
      // the worker.
      wake.wait(lock, [this] { return stopping || DueLocked(); });
      if (stopping) return;
      std::pop_heap(tasks.begin(), tasks.end(), Later);
      Task task = std::move(tasks.back());
      tasks.pop_back();
      // The task has left the heap but is not delivered yet; without this flag WaitIdle could
      // return in the middle of an event.
      running = true;
      lock.unlock();
      {
        // Held while events go out, so Unsubscribe can wait for a delivery to end.
        std::lock_guard delivering(dispatchMutex);
        task.run();
      }
      lock.lock();
      running = false;
      // Waiters are woken only when nothing further is due, so a chain of due tasks is finished
      // first.
      if (!DueLocked()) idle.notify_all();
    }
  }

  // Events: called on the worker, inside a task.
  template <class Call>
  void Emit(AdFormat format, Call call) {
    // The list is copied so receivers run without `mutex` and may call back into the network, for
    // instance to load the next ad from a failure event.
    std::vector<AdSdkEvents*> receivers;
    {
      std::lock_guard lock(mutex);
      auto it = subscribers.find(format);
      if (it != subscribers.end()) receivers = it->second;
    }
    for (AdSdkEvents* receiver : receivers) call(*receiver);
  }

  std::map<std::string, Slot>& SlotsOf(AdFormat format) { return slots[static_cast<int>(format)]; }
  const std::map<std::string, Slot>& SlotsOf(AdFormat format) const { return slots[static_cast<int>(format)]; }

  float FillRate(AdFormat format) const {
    switch (format) {
      case AdFormat::Interstitial:
        return settings.interstitialFillRate;
      case AdFormat::Rewarded:
        return settings.rewardedFillRate;
      case AdFormat::Banner:
        return settings.bannerFillRate;
    }
    return 0.0f;
  }
  double Revenue(AdFormat format) const {
    switch (format) {
      case AdFormat::Interstitial:
        return settings.interstitialRevenue;
      case AdFormat::Rewarded:
        return settings.rewardedRevenue;
      case AdFormat::Banner:
        return settings.bannerRevenue;
    }
    return 0.0;
  }
  // Caller holds `mutex`.
  bool Draw(AdFormat format, float rate) {
    // The draw lies in [0, 1), so a rate of 0 never succeeds and 1 stands for certainty. At 0.9 a
    // draw of 0.85 succeeds and 0.95 does not.
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(randoms[static_cast<std::size_t>(format)]) < rate;
  }
  // Uses the same random stream as the format's fill and display draws, so adding or removing a
  // draw shifts the later outcomes of a seeded run.
  double LoadDelayLocked(AdFormat format) {
    return std::uniform_real_distribution<double>(settings.loadSecondsMin,
                                                  settings.loadSecondsMax)(randoms[static_cast<std::size_t>(format)]);
  }

  // Revenue starts at zero and the placement stays empty; callers that report a paid impression
  // fill in the revenue themselves.
  AdInfo InfoOf(const std::string& unit, const std::string& network) const { return {unit, network, 0.0, ""}; }

  void Load(AdFormat format, const std::string& unit) {
    std::unique_lock lock(mutex);
    // Recorded before any check, so refused and redundant requests are listed too.
    loadTimes[static_cast<int>(format)].push_back(clock);
    if (!IsAdUnitId(unit) || !keyAccepted) {
      // Even an immediate refusal goes through the worker, so the caller never gets the event from
      // inside its own Load call.
      ScheduleLocked(0.0, [this, format, unit] {
        Emit(format, [&](AdSdkEvents& r) { r.OnAdLoadFailed(format, unit, AdErrorCode::InvalidConfiguration); });
      });
      return;
    }
    Slot& slot = SlotsOf(format)[unit];
    // A load while one is under way or an ad waits is no new request, as with a real SDK.
    if (slot.state != SlotState::Empty) return;
    slot.state = SlotState::Loading;
    const std::uint64_t request = ++slot.request;
    const double delay = LoadDelayLocked(format);
    ScheduleLocked(delay, [this, format, unit, request] { FinishLoad(format, unit, request); });
  }

  // Runs on the worker when the load time is over. Whether the load fills is decided here, not
  // when it was requested.
  void FinishLoad(AdFormat format, const std::string& unit, std::uint64_t request) {
    bool filled = false;
    std::string network;
    {
      std::lock_guard lock(mutex);
      Slot& slot = SlotsOf(format)[unit];
      // Superseded (the SDK shut down or the unit was reset): its answer belongs to nobody.
      if (slot.request != request || slot.state != SlotState::Loading) return;
      filled = Draw(format, FillRate(format));
      if (filled) {
        // The turn is shared by all formats and moves on only when a load fills. With two networks
        // A and B, successive fills get A, B, A.
        network = settings.networkNames[nextNetwork++ % settings.networkNames.size()];
        slot.network = network;
        slot.state = SlotState::Ready;
      } else {
        slot.state = SlotState::Empty;
      }
    }
    if (filled) {
      Emit(format, [&](AdSdkEvents& r) { r.OnAdLoaded(format, InfoOf(unit, network)); });
      // Covers a banner shown while it was still loading, which could not be paid at that moment.
      if (format == AdFormat::Banner) PayBannerIfSeen(unit);
    } else {
      Emit(format, [&](AdSdkEvents& r) { r.OnAdLoadFailed(format, unit, AdErrorCode::NoFill); });
    }
  }

  bool Ready(AdFormat format, const std::string& unit) const {
    std::lock_guard lock(mutex);
    // Uses find so that asking about an unknown unit does not create a slot for it.
    auto it = SlotsOf(format).find(unit);
    return it != SlotsOf(format).end() && it->second.state == SlotState::Ready;
  }

  // Decides and reserves the screen under the lock, then presents after releasing it. Failures are
  // reported by event only.
  void Show(AdFormat format, const std::string& unit) {
    TestAdImpression impression;
    {
      std::lock_guard lock(mutex);
      Slot& slot = SlotsOf(format)[unit];
      AdErrorCode failure = AdErrorCode::Unspecified;
      // Readiness is tested first, so showing a unit that is already on screen gives AdNotReady.
      // FullscreenAdAlreadyShowing needs a second unit that is ready, and that unit keeps its ad.
      if (slot.state != SlotState::Ready) {
        failure = AdErrorCode::AdNotReady;
      } else if (shown.id != 0) {
        failure = AdErrorCode::FullscreenAdAlreadyShowing;
      } else if (presenter == nullptr || Draw(format, settings.displayFailureRate)) {
        // The ad is used up by the failed attempt, as a real one is.
        slot.state = SlotState::Empty;
        failure = AdErrorCode::DisplayFailed;
      }
      if (failure != AdErrorCode::Unspecified) {
        const AdInfo info = InfoOf(unit, slot.network);
        ScheduleLocked(0.0, [this, format, info, failure] {
          Emit(format, [&](AdSdkEvents& r) { r.OnAdDisplayFailed(format, info, failure); });
        });
        return;
      }
      slot.state = SlotState::Showing;
      impression = {nextImpression++, format, unit, slot.network};
      shown = impression;
      AdInfo paid = InfoOf(unit, slot.network);
      paid.revenue = Revenue(format);
      // Both events share one task, so the display is reported before the revenue and no other
      // task comes between them.
      ScheduleLocked(0.0, [this, format, paid] {
        Emit(format, [&](AdSdkEvents& r) { r.OnAdDisplayed(format, paid); });
        Emit(format, [&](AdSdkEvents& r) { r.OnAdRevenuePaid(format, paid); });
      });
    }
    Log::Info(std::string("test ad network shows ") + FormatName(format) + " ad from " + impression.networkName);
    // Outside the lock because `mutex` is not recursive: a presenter that called CloseAd or
    // ShownImpression from here would otherwise block forever.
    presenter->Present(impression);
  }

  void Close(std::uint64_t id, bool watchedToEnd) {
    std::lock_guard lock(mutex);
    // Zero needs its own test, since the empty record also has id 0 and would match when no ad is
    // on screen.
    if (id == 0 || shown.id != id) {
      Log::Warning("test ad network: a close for an ad that is no longer on screen is ignored");
      return;
    }
    // Copied before the record is cleared, as the slot lookup and both events still need its
    // fields.
    const TestAdImpression closing = shown;
    shown = {};
    Slot& slot = SlotsOf(closing.format)[closing.adUnitId];
    slot.state = SlotState::Empty;
    const AdInfo info = InfoOf(closing.adUnitId, closing.networkName);
    const AdFormat format = closing.format;
    const bool rewarded = format == AdFormat::Rewarded && watchedToEnd;
    auto reward = [this, info] { Emit(AdFormat::Rewarded, [&](AdSdkEvents& r) { r.OnAdReceivedReward(info); }); };
    auto hidden = [this, format, info] { Emit(format, [&](AdSdkEvents& r) { r.OnAdHidden(format, info); }); };
    // Both tasks have the same due time, so the order of scheduling decides the order of delivery.
    // By default the reward is queued first; with rewardAfterHidden set, the hidden event goes
    // ahead of it.
    if (rewarded && !settings.rewardAfterHidden) ScheduleLocked(0.0, reward);
    ScheduleLocked(0.0, hidden);
    if (rewarded && settings.rewardAfterHidden) ScheduleLocked(0.0, reward);
  }

  // Worker: the banner pays for each ad the viewer gets to see.
  void PayBannerIfSeen(const std::string& unit) {
    AdInfo paid;
    {
      std::lock_guard lock(mutex);
      Slot& slot = SlotsOf(AdFormat::Banner)[unit];
      // Checked again when the task runs, because the banner may have been hidden after ShowBanner
      // scheduled it.
      if (!slot.visible || slot.state != SlotState::Ready) return;
      paid = InfoOf(unit, slot.network);
      paid.revenue = settings.bannerRevenue;
    }
    Emit(AdFormat::Banner, [&](AdSdkEvents& r) { r.OnAdRevenuePaid(AdFormat::Banner, paid); });
  }

  // A second call returns at once, which lets the destructor follow an explicit Shutdown. It must
  // not be called from an event handler: that runs on the worker, and a thread cannot join itself.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      if (stopped) return;
      stopped = true;
      stopping = true;
      tasks.clear();
      wake.notify_all();
      // Releases callers blocked in WaitIdle or in a lockstep advance, whose conditions also
      // accept stopping.
      idle.notify_all();
    }
    // Joined without the lock, since the worker must take `mutex` again to see the flag and leave
    // its loop.
    if (worker.joinable()) worker.join();
    TestAdImpression withdrawn;
    {
      std::lock_guard lock(mutex);
      withdrawn = shown;
      shown = {};
    }
    if (withdrawn.id != 0 && presenter) presenter->Withdraw(withdrawn.id);
  }

  TestAdNetworkSettings settings;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  // Recursive so that a receiver may unsubscribe from within its own event, when the worker
  // already holds this lock.
  std::recursive_mutex dispatchMutex;
  std::vector<Task> tasks;
  std::uint64_t nextOrder = 0;
  // In seconds; it starts at zero and only AdvanceTo changes it.
  double clock = 0.0;
  bool running = false;
  bool lockstep = false;
  /// In lockstep, the tasks ordered below this may run.
  std::uint64_t released = 0;
  bool stopping = false;
  bool stopped = false;
  std::array<std::mt19937_64, 3> randoms;
  // False until SetSdkKey gets a key of the right form; until then every load fails with
  // InvalidConfiguration.
  bool keyAccepted = false;
  bool initializing = false;
  bool initialized = false;
  std::string userId;
  std::map<AdFormat, std::vector<AdSdkEvents*>> subscribers;
  std::vector<AdSdkEvents*> initReceivers;
  // Indexed by the value of AdFormat, as are loadTimes and randoms, so a fourth format needs all
  // three enlarged.
  std::map<std::string, Slot> slots[3];
  std::vector<double> loadTimes[3];
  std::size_t nextNetwork = 0;
  // Starts at 1 because id 0 means that no ad is on screen.
  std::uint64_t nextImpression = 1;
  TestAdImpression shown;
  TestAdPresenter* presenter = nullptr;
  std::thread worker;
};

TestAdNetwork::TestAdNetwork(TestAdNetworkSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

// The worker has to be joined here, since destroying a joinable std::thread terminates the
// program.
TestAdNetwork::~TestAdNetwork() { impl_->Stop(); }

void TestAdNetwork::SetSdkKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  // Each call replaces the verdict, so a malformed key also revokes an earlier good one.
  impl_->keyAccepted = IsSdkKey(key);
  // The key itself is a secret: only whether it has the right form is told.
  if (!impl_->keyAccepted) Log::Error("test ad network: the SDK key does not have the form of a key; no ad will load");
}

void TestAdNetwork::SetUserId(std::string_view userId) {
  std::lock_guard lock(impl_->mutex);
  impl_->userId = std::string(userId);
}

void TestAdNetwork::InitializeSdk() {
  std::lock_guard lock(impl_->mutex);
  // Repeated calls are ignored both while initialising and afterwards, so the event is sent once.
  if (impl_->initializing || impl_->initialized) return;
  impl_->initializing = true;
  impl_->ScheduleLocked(impl_->settings.initializeSeconds, [this] {
    std::vector<AdSdkEvents*> receivers;
    {
      std::lock_guard inner(impl_->mutex);
      impl_->initialized = true;
      // Read when the event fires, so receivers subscribed during the delay are included. The
      // initialised flag is already set when they are called.
      receivers = impl_->initReceivers;
    }
    for (AdSdkEvents* receiver : receivers) receiver->OnSdkInitialized();
  });
}

bool TestAdNetwork::IsInitialized() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->initialized;
}

void TestAdNetwork::SubscribeInitialized(AdSdkEvents* receiver) {
  std::lock_guard lock(impl_->mutex);
  impl_->initReceivers.push_back(receiver);
}

void TestAdNetwork::Subscribe(AdFormat format, AdSdkEvents* receiver) {
  std::lock_guard lock(impl_->mutex);
  auto& list = impl_->subscribers[format];
  // A receiver already listed is not added again and gets each event of the format once.
  if (std::find(list.begin(), list.end(), receiver) == list.end()) list.push_back(receiver);
}

void TestAdNetwork::Unsubscribe(AdSdkEvents* receiver) {
  // Waits for the task being delivered to end. The worker may have copied the receiver list
  // already, so erasing the entry alone would not make it safe to destroy the receiver.
  std::lock_guard delivering(impl_->dispatchMutex);
  std::lock_guard lock(impl_->mutex);
  std::erase(impl_->initReceivers, receiver);
  for (auto& [format, list] : impl_->subscribers) std::erase(list, receiver);
}

void TestAdNetwork::LoadInterstitial(const std::string& adUnitId) { impl_->Load(AdFormat::Interstitial, adUnitId); }
bool TestAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
  return impl_->Ready(AdFormat::Interstitial, adUnitId);
}
void TestAdNetwork::ShowInterstitial(const std::string& adUnitId) { impl_->Show(AdFormat::Interstitial, adUnitId); }
void TestAdNetwork::LoadRewardedAd(const std::string& adUnitId) { impl_->Load(AdFormat::Rewarded, adUnitId); }
bool TestAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  return impl_->Ready(AdFormat::Rewarded, adUnitId);
}
void TestAdNetwork::ShowRewardedAd(const std::string& adUnitId) { impl_->Show(AdFormat::Rewarded, adUnitId); }

void TestAdNetwork::CreateBanner(const std::string& adUnitId) {
  {
    // The inner scope ends the lock before Load, which takes the same non-recursive mutex.
    std::lock_guard lock(impl_->mutex);
    Impl::Slot& slot = impl_->SlotsOf(AdFormat::Banner)[adUnitId];
    if (slot.created) return;
    slot.created = true;
  }
  impl_->Load(AdFormat::Banner, adUnitId);
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
  bool load = false;
  bool pay = false;
  {
    std::lock_guard lock(impl_->mutex);
    Impl::Slot& slot = impl_->SlotsOf(AdFormat::Banner)[adUnitId];
    // A unit that CreateBanner has not seen is ignored, so creation must come first.
    if (!slot.created) return;
    // Only the change from hidden to visible pays here. If the ad is still loading, neither flag
    // is set and FinishLoad pays when it fills.
    pay = !slot.visible && slot.state == Impl::SlotState::Ready;
    slot.visible = true;
    load = slot.state == Impl::SlotState::Empty;
    if (pay) impl_->ScheduleLocked(0.0, [this, adUnitId] { impl_->PayBannerIfSeen(adUnitId); });
  }
  if (load) impl_->Load(AdFormat::Banner, adUnitId);
}

void TestAdNetwork::HideBanner(const std::string& adUnitId) {
  std::lock_guard lock(impl_->mutex);
  // Only visibility changes; a loaded ad stays in its slot and can be shown again without a new
  // load.
  impl_->SlotsOf(AdFormat::Banner)[adUnitId].visible = false;
}

void TestAdNetwork::SetPresenter(TestAdPresenter* presenter) {
  std::lock_guard lock(impl_->mutex);
  impl_->presenter = presenter;
}

void TestAdNetwork::AdvanceTo(double seconds) {
  std::unique_lock lock(impl_->mutex);
  if (seconds <= impl_->clock) return;
  impl_->clock = seconds;
  // Releases what has been scheduled so far. If the next order is 12, task 11 may run in this
  // frame, while an event numbered 12 that a handler then schedules waits for the next advance,
  // even with no delay.
  impl_->released = impl_->nextOrder;
  if (!impl_->DueLocked()) return;
  impl_->wake.notify_one();
  if (impl_->lockstep)
    impl_->idle.wait(lock, [this] { return impl_->stopping || (!impl_->running && !impl_->DueLocked()); });
}

void TestAdNetwork::SetLockstep(bool lockstep) {
  std::lock_guard lock(impl_->mutex);
  impl_->lockstep = lockstep;
}

double TestAdNetwork::now() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->clock;
}

void TestAdNetwork::WaitIdle() {
  std::unique_lock lock(impl_->mutex);
  impl_->idle.wait(lock, [this] { return impl_->stopping || (!impl_->running && !impl_->DueLocked()); });
}

void TestAdNetwork::CloseAd(std::uint64_t impressionId, bool watchedToEnd) { impl_->Close(impressionId, watchedToEnd); }

void TestAdNetwork::Shutdown() { impl_->Stop(); }

std::string TestAdNetwork::VisibleBannerNetwork() const {
  std::lock_guard lock(impl_->mutex);
  // With several visible banners, the first by unit id is reported, because the map is sorted by
  // that id.
  for (const auto& [unit, slot] : impl_->SlotsOf(AdFormat::Banner)) {
    if (slot.created && slot.visible && slot.state == Impl::SlotState::Ready) return slot.network;
  }
  return {};
}

TestAdImpression TestAdNetwork::ShownImpression() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->shown;
}

// Needs no lock, as the settings do not change after construction; the reference lasts as long as
// the network.
const TestAdNetworkSettings& TestAdNetwork::settings() const { return impl_->settings; }

std::vector<double> TestAdNetwork::LoadRequestTimes(AdFormat format) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->loadTimes[static_cast<int>(format)];
}

std::string TestAdNetwork::userId() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->userId;
}

}  // namespace game
