/*
 * Runs the sender against a real HTTP server on a loopback port. The test appends events to the
 * outbox, the sender posts them in batches, and the handler records what arrived and answers with
 * the ids it accepts, after which the events leave the outbox. The fixture can make the intake
 * fail a number of times or acknowledge nothing, and the tests then look at the outbox, the
 * sender's counters and the handler's records.
 */
#include "platform/system/outbox_sender.h"

#include "platform/system/event_outbox.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace game {
namespace {

using namespace std::chrono_literals;

// An intake that acknowledges every event it reads, after FAILFIRST answers of 500.
class SenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
      // fetch_sub answers the value before the subtraction: starting at 3, three requests see 3, 2
      // and 1 and fail, and the fourth sees 0 and goes on.
      if (failFirst_.fetch_sub(1) > 0) {
        res.status = 500;
        return;
      }
      const nlohmann::json batch = nlohmann::json::parse(req.body);
      nlohmann::json accepted = nlohmann::json::array();
      // The handler runs on a server thread while the test reads the same records, so both sides
      // take this mutex. Requests answered with 500 return earlier and are not counted as batches.
      std::lock_guard lock(mutex_);
      ++batches_;
      if (ackNothing_) {
        res.set_content(R"({"accepted": []})", "application/json");
        return;
      }
      for (const auto& event : batch["events"]) {
        // Counting per event number, not just noting it, is what reveals an event sent twice.
        ++received_[event["payload"]["n"].get<int>()];
        accepted.push_back(event["id"]);
      }
      res.set_content(nlohmann::json{{"accepted", accepted}}.dump(), "application/json");
    });
    // Binding happens before the thread starts, so the port is known when Options builds the URL.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to one second (500 times 2 ms) for the server to accept requests.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(outbox_.Open((dir_.path / "events.sqlite").string()));
  }
  void TearDown() override {
    // The stop makes listen_after_bind return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  OutboxSenderOptions Options() const {
    OutboxSenderOptions options;
    options.intakeUrl = "http://127.0.0.1:" + std::to_string(port_) + "/v1/events";
    options.batchSize = 8;
    options.minBackoff = 20ms;
    options.maxBackoff = 80ms;
    // Generous, so that a loaded machine's slow answer is not taken for a lost one and sent again.
    options.requestTimeout = 10s;
    return options;
  }
  // Ends as soon as the outbox is empty; the long limit is only for a loaded machine.
  bool WaitUntilEmpty() {
    // The limit is 6000 times 5 ms, about 30 seconds.
    for (int i = 0; i < 6000 && outbox_.Count() > 0; ++i) std::this_thread::sleep_for(5ms);
    return outbox_.Count() == 0;
  }

  // Declared before outbox_, so it is destroyed after it and the outbox is gone before its folder
  // object.
  testing::TempDir dir_{"sender"};
  EventOutbox outbox_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Atomic because the handler changes it before it takes the mutex.
  std::atomic<int> failFirst_{0};
  std::mutex mutex_;
  std::map<int, int> received_;
  int batches_ = 0;
  bool ackNothing_ = false;
};

TEST_F(SenderTest, EventsGoInBatchesAndEachArrivesOnce) {
  // All events are stored before the sender exists, so it finds a full backlog.
  for (int n = 0; n < 30; ++n) outbox_.Append("analytics", R"({"n":)" + std::to_string(n) + "}");
  OutboxSender sender(outbox_, Options());
  ASSERT_TRUE(WaitUntilEmpty());
  std::lock_guard lock(mutex_);
  ASSERT_EQ(received_.size(), 30u);
  for (const auto& [n, times] : received_) EXPECT_EQ(times, 1) << "event " << n;
  EXPECT_GE(batches_, 4);  // 30 events in batches of at most 8
  EXPECT_EQ(sender.acknowledged(), 30u);
}

TEST_F(SenderTest, FailedAnswersKeepTheEventsUntilTheIntakeTakesThem) {
  failFirst_ = 3;
  outbox_.Append("analytics", R"({"n":1})");
  OutboxSender sender(outbox_, Options());
  ASSERT_TRUE(WaitUntilEmpty());
  // The three failures must not linger: a successful answer sets the run of failures back to zero.
  EXPECT_EQ(sender.consecutiveFailures(), 0);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(received_[1], 1);
}

TEST_F(SenderTest, AnAnswerThatSettlesNothingWaitsLikeAFailure) {
  {
    std::lock_guard lock(mutex_);
    ackNothing_ = true;
  }
  outbox_.Append("analytics", R"({"n":1})");
  OutboxSender sender(outbox_, Options());
  std::this_thread::sleep_for(300ms);
  // The intake answers 200 here, yet an empty accepted list has to count as a failure and leave
  // the event stored.
  EXPECT_GE(sender.consecutiveFailures(), 2);
  EXPECT_EQ(outbox_.Count(), 1u);
  std::lock_guard lock(mutex_);
  // Backing off from 20 ms to 80 ms leaves room for a dozen tries, not the thousands of a busy loop.
  EXPECT_LT(batches_, 20);
}

TEST_F(SenderTest, WithoutAnAddressNothingIsSent) {
  outbox_.Append("analytics", R"({"n":1})");
  OutboxSenderOptions options = Options();
  options.intakeUrl.clear();
  OutboxSender sender(outbox_, options);
  EXPECT_FALSE(sender.IsSending());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(outbox_.Count(), 1u);
}

TEST_F(SenderTest, StoppingWhileTheIntakeStallsIsQuickAndKeepsTheBatch) {
  server_.Post("/v1/stall", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(5s);
    res.status = 500;
  });
  outbox_.Append("analytics", R"({"n":1})");
  OutboxSenderOptions options = Options();
  options.intakeUrl = "http://127.0.0.1:" + std::to_string(port_) + "/v1/stall";
  // Longer than the 5 s stall, so a quick end can only come from the sender being stopped, not
  // from its time-out.
  options.requestTimeout = 30s;
  const auto start = std::chrono::steady_clock::now();
  {
    OutboxSender sender(outbox_, options);
    // Gives the sender time to get its request under way; the end of the block then destroys it in
    // the middle of the wait.
    std::this_thread::sleep_for(100ms);
  }
  // Waiting for the stalled answer would take the full 5 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(outbox_.Count(), 1u);
}

}  // namespace
}  // namespace game
