#include "services/game_services.h"

#include "ads/audience_ads_manager.h"
#include "ads/audience_manager.h"
#include "platform/base/service_locator.h"
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"
#include "platform/system/service_client.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/report_player_task.h"
#include "services/rest_client.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/service_server_support.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace game {
namespace {

using namespace std::chrono_literals;

// The audience pacing as a fresh run starts it.
void ResetAudience() {
  AudienceAdsManager& ads = AudienceAdsManager::Instance();
  ads.cacheInterstitialPositons.clear();
  ads.mediations.clear();
  ads.loadInterstialDataDone = false;
  ads.lastTimeWatchInterstitial = AudienceAdsManager::UNSET;
  ads.timeInit = AudienceAdsManager::UNSET;
}

// The game's side of the services as a run has it: the store, a headless frame loop, the service client on
// its queue (a short time-out, as a test cannot wait ten seconds), and the audience request wired to it.
class ServicesRig {
 public:
  explicit ServicesRig(const std::string& address) {
    // The last rig's engine took its instance down with it; this is a new run.
    Singleton<GameServices>::applicationIsQuitting = false;
    ServiceSettings settings;
    settings.serverAddress = address;
    settings.requestTimeout = 500ms;
    settings.connectTimeout = 300ms;
    client_ = std::make_unique<ServiceClient>(fixture_.engine.mainThreadQueue(), settings);
    provided_ = std::make_unique<ScopedService<ServiceClient>>(client_.get());
    KelvariPrefs::ForgetCachedPlayerId();
    AudienceManager::SetRequestSender(&RestClient::SendGetRequest);
    AudienceManager::ListenForPlayerIds();
    GameServices::SetOnPlayerRegistered([this] { ++registeredCalls; });
    ResetAudience();
    StartAgain();
  }
  ~ServicesRig() {
    GameServices::SetOnPlayerRegistered(nullptr);
    AudienceManager::SetRequestSender(nullptr);
    KelvariPrefs::SetPlayerIdListener(nullptr);
    KelvariPrefs::ForgetCachedPlayerId();
    GameServices::initialized = false;
    ResetAudience();
  }

  /// As the next start of the app finds it: nothing in memory, the store as it was left.
  void StartAgain() {
    GameServices::initialized = false;
    KelvariPrefs::ForgetCachedPlayerId();
    GameServices* services = GameServices::Instance();
    services->initializing = false;
    services->isReportingPlayer = false;
    services->isFirstOpen = false;
  }
  GameServices& services() { return *GameServices::Instance(); }

  /// Runs frames in real time until DONE or 10 s; answers the frames run.
  int FramesUntil(const std::function<bool()>& done) {
    int frames = 0;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < until) {
      fixture_.Frames(1);
      ++frames;
      std::this_thread::sleep_for(1ms);
    }
    return frames;
  }
  int RegistrationFrames() {
    return FramesUntil([this] { return !services().initializing && !services().isReportingPlayer; });
  }

  int registeredCalls = 0;

 private:
  testing::TempStore store_;
  testing::EngineFixture fixture_;
  std::unique_ptr<ServiceClient> client_;
  std::unique_ptr<ScopedService<ServiceClient>> provided_;
};

class GameServicesTest : public ::testing::Test {
 protected:
  testing::TempDir dir_{"game-services"};
  testing::ServiceServerProcess server_{dir_.path};
};

TEST_F(GameServicesTest, AFirstStartRegistersOnceAndASecondStartDoesNot) {
  ASSERT_TRUE(server_.Start());
  ServicesRig rig(server_.Address());
  const int asked = AudienceManager::Instance().requestCount();
  rig.services().Initialize();
  rig.services().Initialize();  // while the registration is in flight: nothing more
  EXPECT_TRUE(rig.services().IsInitializing());
  rig.RegistrationFrames();

  EXPECT_TRUE(GameServices::IsInitialized());
  EXPECT_TRUE(rig.services().isFirstOpen);
  const std::int32_t playerId = KelvariPrefs::PlayerId();
  EXPECT_GT(playerId, 0);
  EXPECT_FALSE(KelvariPrefs::DeviceId().empty());
  EXPECT_EQ(KelvariPrefs::PlayerName(), "Player" + std::to_string(playerId));
  EXPECT_EQ(rig.registeredCalls, 1);
  // Storing the id asked for the audience once, and the server's pacing is in force.
  EXPECT_EQ(AudienceManager::Instance().requestCount(), asked + 1);
  rig.FramesUntil([] { return AudienceAdsManager::Instance().loadInterstialDataDone; });
  EXPECT_TRUE(AudienceAdsManager::Instance().loadInterstialDataDone);
  EXPECT_FALSE(AudienceAdsManager::Instance().cacheInterstitialPositons.empty());
  EXPECT_EQ(server_.Stats()["registrations"], 1);

  rig.StartAgain();
  ResetAudience();
  rig.services().Initialize();
  EXPECT_TRUE(GameServices::IsInitialized()) << "a stored player id starts the services at once";
  EXPECT_FALSE(rig.services().isFirstOpen);
  EXPECT_EQ(AudienceManager::Instance().requestCount(), asked + 2);
  rig.FramesUntil([] { return AudienceAdsManager::Instance().loadInterstialDataDone; });
  EXPECT_TRUE(AudienceAdsManager::Instance().loadInterstialDataDone);
  EXPECT_EQ(KelvariPrefs::PlayerId(), playerId);
  EXPECT_EQ(server_.Stats()["registrations"], 1) << "a second start registered again";
  EXPECT_EQ(rig.registeredCalls, 1);
}

TEST_F(GameServicesTest, TheRegistrationBodyCarriesTheDeviceInTheServersOrder) {
  const nlohmann::json body = nlohmann::json::parse(ReportPlayerTask::BuildBody(std::nullopt));
  std::vector<std::string> keys;
  const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(ReportPlayerTask::BuildBody("ad-1"));
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"advertisingId", "name", "dModel", "dName", "dIdentifier", "dOs",
                                            "dCpuCount", "dMemory", "dLanguage", "afid"}));
  EXPECT_TRUE(body["advertisingId"].is_null());
  EXPECT_TRUE(body["dCpuCount"].is_number_integer());
  EXPECT_EQ(body["afid"], "default");
}

// What a server can do wrong while the game plays on.
enum class Fault { Down, Stall, ServerError, MalformedJson, TruncatedJson, HugeBody, CutMidAnswer };

struct FaultCase {
  const char* name;
  Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A loopback server that registers players and takes events when healthy, and
// otherwise answers both paths with its fault. "Down" listens nowhere until healed.
class FaultyServer {
 public:
  // A server that is down at first needs its port known before it listens; the others take any free one.
  explicit FaultyServer(Fault fault) : fault_(fault), port_(fault == Fault::Down ? testing::FreePort() : 0) {
    const auto faulty = [this](httplib::Response& res) {
      if (healed_.load()) return false;
      switch (fault_) {
        case Fault::Down:
          return false;
        case Fault::Stall: {
          // Thirty seconds, unless the test ends first.
          std::unique_lock lock(mutex_);
          released_.wait_for(lock, 30s, [this] { return release_; });
          res.status = 500;
          return true;
        }
        case Fault::ServerError:
          res.status = 500;
          res.set_content("{\"error\":\"internal\"}", "application/json");
          return true;
        case Fault::MalformedJson:
          res.set_content("<html>surprise</html>", "application/json");
          return true;
        case Fault::TruncatedJson:
          res.set_content(R"({"playerId": 7, "deviceId": "d)", "application/json");
          return true;
        case Fault::HugeBody:
          res.set_content(std::string(std::size_t{10} << 20, ' ') + R"({"playerId":7,"deviceId":"d","name":"n"})",
                          "application/json");
          return true;
        case Fault::CutMidAnswer:
          // Promises 1000 bytes, sends 20, and drops the connection.
          res.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(R"({"playerId": 7, "de)", 20);
            return false;
          });
          return true;
      }
      return false;
    };
    server_.Post("/v3/games/players", [faulty](const httplib::Request&, httplib::Response& res) {
      if (faulty(res)) return;
      res.set_content(R"({"playerId": 7, "deviceId": "dev-7", "name": "Player7"})", "application/json");
    });
    server_.Get("/v4/games/players/audiencewelfare", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"interstitials": []})", "application/json");
    });
    server_.Post("/v1/events", [this, faulty](const httplib::Request& req, httplib::Response& res) {
      if (faulty(res)) return;
      nlohmann::json accepted = nlohmann::json::array();
      const nlohmann::json batch = nlohmann::json::parse(req.body);
      std::lock_guard lock(mutex_);
      for (const auto& event : batch["events"]) {
        if (ids_.insert(event["id"].get<std::string>()).second) ++received_[event["payload"]["n"].get<int>()];
        accepted.push_back(event["id"]);
      }
      res.set_content(nlohmann::json{{"accepted", accepted}}.dump(), "application/json");
    });
    if (fault_ != Fault::Down) Listen();
  }
  ~FaultyServer() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  /// From now on every request is answered well; a server that was down starts listening.
  void Heal() {
    healed_.store(true);
    if (fault_ == Fault::Down) Listen();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::map<int, int> Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Listen() {
    if (port_ == 0) {
      port_ = server_.bind_to_any_port("127.0.0.1");
    } else {
      ASSERT_TRUE(server_.bind_to_port("127.0.0.1", port_));
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }

  Fault fault_;
  int port_;
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> healed_{false};
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  std::set<std::string> ids_;
  std::map<int, int> received_;
};

class ServerFaults : public ::testing::TestWithParam<FaultCase> {};

// While the server misbehaves the game keeps its frames, the registration ends
// (the time-out ends a stall) with nothing stored, and the reports stay queued;
// once the server is well again the next start registers and every report
// arrives exactly once.
TEST_P(ServerFaults, TheGamePlaysOnAndRecoversWhenTheServerDoes) {
  FaultyServer server(GetParam().fault);
  testing::TempDir dir("server-faults");
  EventOutbox outbox;
  ASSERT_TRUE(outbox.Open((dir.path / "events.sqlite").string()));
  for (int n = 0; n < 12; ++n) outbox.Append("analytics", R"({"n":)" + std::to_string(n) + "}");
  OutboxSenderOptions senderOptions;
  senderOptions.intakeUrl = server.Address() + ServiceSettings::EVENTS_PATH;
  senderOptions.batchSize = 5;
  senderOptions.minBackoff = 20ms;
  senderOptions.maxBackoff = 100ms;
  senderOptions.requestTimeout = 500ms;
  senderOptions.connectTimeout = 300ms;
  OutboxSender sender(outbox, senderOptions);
  {
    ServicesRig rig(server.Address());
    rig.services().Initialize();
    // The call only starts the request: its outcome comes in a later frame.
    EXPECT_TRUE(rig.services().isReportingPlayer);
    const int frames = rig.RegistrationFrames();
    if (GetParam().fault == Fault::Stall) {
      EXPECT_GT(frames, 20) << "the frames stopped while the request stalled";
    }
    EXPECT_FALSE(rig.services().IsInitializing()) << "the registration never ended";
    EXPECT_FALSE(rig.services().isReportingPlayer);
    EXPECT_FALSE(GameServices::IsInitialized());
    EXPECT_EQ(KelvariPrefs::PlayerId(), -1);
    EXPECT_EQ(KelvariPrefs::DeviceId(), "");
    EXPECT_EQ(outbox.Count(), 12u);

    server.Heal();
    rig.StartAgain();
    rig.services().Initialize();
    rig.RegistrationFrames();
    EXPECT_TRUE(GameServices::IsInitialized());
    EXPECT_EQ(KelvariPrefs::PlayerId(), 7);
  }
  for (int i = 0; i < 2000 && outbox.Count() > 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(outbox.Count(), 0u);
  const std::map<int, int> received = server.Received();
  EXPECT_EQ(received.size(), 12u);
  for (const auto& [n, times] : received) EXPECT_EQ(times, 1) << "event " << n;
}

INSTANTIATE_TEST_SUITE_P(WhileTheClientRuns, ServerFaults,
                         ::testing::Values(FaultCase{"ServerDown", Fault::Down}, FaultCase{"Stall30s", Fault::Stall},
                                           FaultCase{"Status500", Fault::ServerError},
                                           FaultCase{"MalformedJson", Fault::MalformedJson},
                                           FaultCase{"TruncatedJson", Fault::TruncatedJson},
                                           FaultCase{"TenMegabyteBody", Fault::HugeBody},
                                           FaultCase{"ConnectionCutMidAnswer", Fault::CutMidAnswer}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
