// The game binary played headless against the real service server: a new user's first start, a second start, and
// the faults a phone's network brings, each checked against the same play offline.
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"
#include "tests/support/service_server_support.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Program;
using testing::ServiceServerProcess;
using testing::TempDir;

// A new user's first level: the tap that starts it, one bazooka shot at the bombs in front of the enemy, and the
// win about 4 s later.
const char* const WIN_LEVEL_ONE =
    "wait 0.5\n"
    "tap 540 900\n"
    "wait 1\n"
    "press 540 900\n"
    "move 420 1000\n"
    "wait 0.2\n"
    "move 311 1262\n"
    "wait 0.3\n"
    "release\n"
    "wait 4.5\n"
    "quit\n";

// The game's warning when the intake cannot be reached; it is said once per spell of failures.
const char* const DELIVERY_FAULT = "Events could not be delivered";

// The events a start sends as the level is played, in the order it makes them, each once.
const std::vector<std::string> LEVEL_ONE_EVENTS = {"stage_1_first_start", "stage_start", "stage_1_first_pass",
                                                   "stage_end"};

struct GameRun {
  int exitCode = -1;
  std::string output;
  std::string state;
};

struct StoredEvent {
  std::string sink;
  std::string name;
};

template <class Done>
bool WaitFor(Done done, std::chrono::seconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  return done();
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// What stands in front of the service server on a bad network: it passes requests on, answers 500, or holds
// them unanswered, as the test switches it.
class FaultyFront {
 public:
  enum class Mode { Pass, Fail, Stall };

  explicit FaultyFront(int backPort) : backPort_(backPort) {
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
      ++requests;
      if (mode.load() == Mode::Stall) {
        // Held well past the client's time-out, unless the test lets it go.
        for (int i = 0; i < 3000 && mode.load() == Mode::Stall && !stopping_.load(); ++i)
          std::this_thread::sleep_for(10ms);
        response.status = 503;
        return;
      }
      if (mode.load() == Mode::Fail) {
        response.status = 500;
        response.set_content("server error", "text/plain");
        return;
      }
      httplib::Client back("127.0.0.1", backPort_);
      const std::string target = request.target.empty() ? request.path : request.target;
      const httplib::Result answer = request.method == "POST" ? back.Post(target, request.headers, request.body,
                                                                          request.get_header_value("Content-Type"))
                                                              : back.Get(target, request.headers);
      if (!answer) {
        response.status = 502;
        return;
      }
      response.status = answer->status;
      response.set_content(answer->body, answer->get_header_value("Content-Type"));
    };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    WaitFor([this] { return server_.is_running(); }, 5s);
  }
  ~FaultyFront() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  FaultyFront(const FaultyFront&) = delete;
  FaultyFront& operator=(const FaultyFront&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::atomic<Mode> mode{Mode::Pass};
  std::atomic<int> requests{0};

 private:
  int backPort_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  httplib::Server server_;
  std::thread thread_;
};

class ServiceServerScenario : public ::testing::Test {
 protected:
  ServiceServerScenario() : dir_("server-scenario"), server_(dir_.path, testing::FreePort()) {
    // The operator's remote configuration with one value changed, which the game logs as it takes it.
    std::ifstream in(server_.remoteConfigFile);
    std::stringstream text;
    text << in.rdbuf();
    std::string config = text.str();
    const std::string from = R"("kpi_threshold": 1e-05)";
    const std::size_t at = config.find(from);
    EXPECT_NE(at, std::string::npos) << "the remote configuration no longer holds the revenue threshold";
    if (at != std::string::npos) config.replace(at, from.size(), R"("kpi_threshold": 2e-05)");
    server_.remoteConfigFile = (dir_.path / "remote_config.json").string();
    std::ofstream(server_.remoteConfigFile) << config;
    std::ofstream(dir_.path / "win.txt") << WIN_LEVEL_ONE;
  }

  // One start of the game on USER's folder, against ADDRESS (offline when empty).
  GameRun Play(const std::string& user, const std::string& address) {
    std::vector<std::string> args = {"--headless", "--fixed-dt",
                                     "--seed",     "1",
                                     "--scene",    "PersistentScene",
                                     "--script",   (dir_.path / "win.txt").string(),
                                     "--user-dir", (dir_.path / user).string()};
    if (!address.empty()) args.insert(args.end(), {"--services", address});
    Program game(GAME_EXE_PATH, args, dir_.path / (user + "-" + std::to_string(++runs_) + ".log"));
    GameRun run;
    run.exitCode = game.Wait(120);
    run.output = game.Output();
    std::smatch found;
    if (std::regex_search(run.output, found, std::regex("run ended after \\d+ frames, state (\\d+)"))) {
      run.state = found[1];
    }
    return run;
  }

  // Sends what USER's start left queued, as its next start would, once the server is there.
  void DeliverHeld(const std::string& user) {
    EventOutbox outbox;
    ASSERT_TRUE(outbox.Open((dir_.path / user / "events.sqlite").string()));
    OutboxSenderOptions options;
    options.intakeUrl = server_.Address() + "/v1/events";
    options.minBackoff = 20ms;
    options.maxBackoff = 100ms;
    OutboxSender sender(outbox, options);
    ASSERT_TRUE(WaitFor([&] { return outbox.Count() == 0; })) << outbox.Count() << " events never left";
  }

  // Every event the server holds, in the order it took them; each id must be there once.
  std::vector<StoredEvent> Stored() const {
    std::vector<StoredEvent> events;
    std::set<std::string> ids;
    std::int64_t after = 0;
    for (;;) {
      const nlohmann::json page = server_.GetJson("/v1/events?limit=1000&after=" + std::to_string(after));
      if (!page.is_object() || page["events"].empty()) return events;
      for (const auto& event : page["events"]) {
        EXPECT_TRUE(ids.insert(event["id"].get<std::string>()).second) << "event " << event["id"] << " twice";
        events.push_back({event["sink"], event["payload"]["name"]});
        after = event["seq"].get<std::int64_t>();
      }
    }
  }

  static std::vector<std::string> Names(const std::vector<StoredEvent>& events, const std::set<std::string>& among) {
    std::vector<std::string> names;
    for (const StoredEvent& event : events) {
      if (among.count(event.name) != 0) names.push_back(event.name);
    }
    return names;
  }

  // The state a start of a new user ends in with no server at all.
  std::string OfflineState() {
    const GameRun offline = Play("offline", "");
    EXPECT_EQ(offline.exitCode, 0) << offline.output;
    EXPECT_NE(offline.output.find("end-of-level panel: LEVEL 1 won"), std::string::npos) << offline.output;
    EXPECT_FALSE(offline.state.empty());
    return offline.state;
  }

  TempDir dir_;
  ServiceServerProcess server_;
  int runs_ = 0;
};

TEST_F(ServiceServerScenario, AFirstStartRegistersOnceTakesTheRemoteValuesAndItsEventsArriveOnceInOrder) {
  ASSERT_TRUE(server_.Start());
  const GameRun first = Play("user", server_.Address());
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("end-of-level panel: LEVEL 1 won"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("kpi 2e-05"), std::string::npos)
      << "the server's revenue threshold never reached the game:\n"
      << first.output;
  DeliverHeld("user");
  EXPECT_EQ(server_.Stats()["registrations"], 1);
  const std::set<std::string> level(LEVEL_ONE_EVENTS.begin(), LEVEL_ONE_EVENTS.end());
  const std::vector<StoredEvent> afterFirst = Stored();
  EXPECT_EQ(Names(afterFirst, level), LEVEL_ONE_EVENTS);
  EXPECT_EQ(Names(afterFirst, {"af_complete_registration"}).size(), 1u);
  EXPECT_EQ(Names(afterFirst, {"af_login"}).size(), 0u);

  // The same device again: it knows its player, so it logs in rather than registering, and plays level 2.
  const GameRun second = Play("user", server_.Address());
  ASSERT_EQ(second.exitCode, 0) << second.output;
  DeliverHeld("user");
  EXPECT_EQ(server_.Stats()["registrations"], 1) << "the second start registered again";
  const std::vector<StoredEvent> all = Stored();
  ASSERT_GE(all.size(), afterFirst.size());
  const std::vector<StoredEvent> secondOnly(all.begin() + static_cast<std::ptrdiff_t>(afterFirst.size()), all.end());
  EXPECT_EQ(Names(secondOnly, {"stage_2_first_start", "stage_start"}),
            (std::vector<std::string>{"stage_2_first_start", "stage_start"}));
  EXPECT_EQ(Names(secondOnly, {"af_complete_registration"}).size(), 0u);
  EXPECT_EQ(Names(secondOnly, {"af_login"}).size(), 1u);
  EXPECT_EQ(Names(secondOnly, level), (std::vector<std::string>{"stage_start"}));
}

TEST_F(ServiceServerScenario, TheNetworkNeverChangesPlay) {
  ASSERT_TRUE(server_.Start());
  const GameRun online = Play("user", server_.Address());
  ASSERT_EQ(online.exitCode, 0) << online.output;
  EXPECT_NE(online.output.find("PlayerID"), std::string::npos) << "the run never reached the server";
  EXPECT_EQ(online.state, OfflineState());
}

struct NetworkFault {
  const char* name;
  FaultyFront::Mode mode;
  // Whether the fault is over before the run ends, so that its warning must show; a stall outlives the run.
  bool warned;
  friend void PrintTo(const NetworkFault& fault, std::ostream* out) { *out << fault.name; }
};

class ServiceServerFault : public ServiceServerScenario, public ::testing::WithParamInterface<NetworkFault> {};

TEST_P(ServiceServerFault, PlayIsAsOfflineOneLineTellsOfItAndTheHeldEventsArriveOnce) {
  const NetworkFault& fault = GetParam();
  // The server is down for the whole first start and started after it.
  const bool down = std::string(fault.name) == "ServerDown";
  if (!down) {
    ASSERT_TRUE(server_.Start());
  }
  FaultyFront front(server_.port());
  front.mode = fault.mode;
  const GameRun run = Play("user", down ? server_.Address() : front.Address());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.state, OfflineState());
  if (!down) {
    EXPECT_GT(front.requests.load(), 0) << "the game never tried the server";
  }
  const std::size_t warnings = Occurrences(run.output, DELIVERY_FAULT);
  if (fault.warned) {
    EXPECT_EQ(warnings, 1u) << run.output;
  } else {
    EXPECT_LE(warnings, 1u) << run.output;
  }

  if (down) {
    ASSERT_TRUE(server_.Start());
  }
  front.mode = FaultyFront::Mode::Pass;
  DeliverHeld("user");
  const std::set<std::string> level(LEVEL_ONE_EVENTS.begin(), LEVEL_ONE_EVENTS.end());
  EXPECT_EQ(Names(Stored(), level), LEVEL_ONE_EVENTS);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServiceServerFault,
                         ::testing::Values(NetworkFault{"ServerDown", FaultyFront::Mode::Pass, true},
                                           NetworkFault{"ServerErrors", FaultyFront::Mode::Fail, true},
                                           NetworkFault{"ServerStalls", FaultyFront::Mode::Stall, false}),
                         [](const ::testing::TestParamInfo<NetworkFault>& info) { return info.param.name; });

}  // namespace
}  // namespace game
