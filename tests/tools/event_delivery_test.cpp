/*
 * Tests that events kept in an outbox on disk reach a real server process exactly once, through an
 * outage and through a killed sender. Each test fills an outbox, lets a sender post to the
 * server's intake address, and then reads the stored events back over HTTP. Comparing the numbers
 * carried in the payloads shows both lost events and repeated ones.
 */
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"
#include "tests/support/service_server_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>

namespace game {
namespace {

using namespace std::chrono_literals;

// How many times the server stored each event's number, read back through its read endpoint.
std::map<int, int> StoredNumbers(const testing::ServiceServerProcess& server) {
  std::map<int, int> times;
  std::int64_t after = 0;
  // Pages through the events, using the last seq seen as the cursor. With full pages of 1000, 3000
  // events take three pages and an empty fourth, which ends the loop. A failed request also ends
  // it, returning what was counted so far.
  for (;;) {
    const nlohmann::json page = server.GetJson("/v1/events?limit=1000&after=" + std::to_string(after));
    if (!page.is_object() || page["events"].empty()) return times;
    for (const auto& event : page["events"]) {
      ++times[event["payload"]["n"].get<int>()];
      after = event["seq"].get<std::int64_t>();
    }
  }
}

template <class Done>
bool WaitFor(Done done, std::chrono::seconds limit = 20s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
  // Asks again after the deadline, so a condition met during the last sleep still counts.
  return done();
}

TEST(EventDelivery, EventsWaitWhileTheServerIsDownAndArriveOnceWhenItIsBack) {
  testing::TempDir dir("delivery");
  // The sender is pointed at the port before anything listens there.
  testing::ServiceServerProcess server(dir.path, testing::FreePort());
  EventOutbox outbox;
  ASSERT_TRUE(outbox.Open((dir.path / "events.sqlite").string()));
  OutboxSenderOptions options;
  options.intakeUrl = server.Address() + "/v1/events";
  options.batchSize = 7;
  // Short waits between attempts keep the three failures, and the delivery after the restart, well
  // within WaitFor's 20 s.
  options.minBackoff = 20ms;
  options.maxBackoff = 100ms;
  // Declared after the outbox it works on, so it is destroyed first.
  OutboxSender sender(outbox, options);
  // Multiples of 3 go to "attribution" (14 of the 40), the rest to "analytics".
  for (int n = 0; n < 40; ++n) outbox.Append(n % 3 ? "analytics" : "attribution", R"({"n":)" + std::to_string(n) + "}");
  ASSERT_TRUE(WaitFor([&] { return sender.consecutiveFailures() >= 3; })) << "the sender never tried";
  EXPECT_EQ(outbox.Count(), 40u);

  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(WaitFor([&] { return outbox.Count() == 0; }));
  const std::map<int, int> stored = StoredNumbers(server);
  // The size reveals a lost event, the loop below a repeated one.
  ASSERT_EQ(stored.size(), 40u);
  for (const auto& [n, times] : stored) EXPECT_EQ(times, 1) << "event " << n;
  EXPECT_EQ(sender.consecutiveFailures(), 0);
}

// A process that reports events is killed outright in the middle of sending
// them; started again, it sends what is left. The server ends with every
// event exactly once, whatever was in flight at the kill.
TEST(EventDelivery, AKilledSenderLosesNothingAndTheServerCountsEachOnce) {
  testing::TempDir dir("delivery");
  testing::ServiceServerProcess server(dir.path);
  ASSERT_TRUE(server.Start());
  const std::string outbox = (dir.path / "events.sqlite").string();
  const std::string intake = server.Address() + "/v1/events";
  constexpr int EVENTS = 3000;
  {
    testing::Program feeder(OUTBOX_FEEDER_EXE_PATH, {outbox, intake, std::to_string(EVENTS), "10"},
                            dir.path / "feeder-1.log");
    ASSERT_TRUE(WaitFor([&] { return server.Stats().value("events", 0) >= 200; })) << feeder.Output();
    kill(feeder.pid(), SIGKILL);
    // Wait gives 128 plus the signal, here 137; a feeder that had ended by itself would give its
    // own exit code instead.
    EXPECT_EQ(feeder.Wait(5), 128 + SIGKILL);
  }
  const int storedAtKill = server.Stats().value("events", 0);
  EXPECT_LT(storedAtKill, EVENTS) << "the feeder was done before the kill; nothing was tested";

  testing::Program again(OUTBOX_FEEDER_EXE_PATH, {outbox, intake, "0", "10"}, dir.path / "feeder-2.log");
  // Wait answers -1 after 60 s, so 0 means the feeder ended by itself in time.
  ASSERT_EQ(again.Wait(60), 0) << again.Output();
  EXPECT_NE(again.Output().find("drained"), std::string::npos);
  const std::map<int, int> stored = StoredNumbers(server);
  EXPECT_EQ(stored.size(), static_cast<std::size_t>(EVENTS));
  for (const auto& [n, times] : stored) ASSERT_EQ(times, 1) << "event " << n;
  EXPECT_EQ(server.Stats()["events"], EVENTS);
}

}  // namespace
}  // namespace game
