/*
 * Runs the outbox through its public calls against a file in a temporary folder. Append stores a
 * payload under a sink and answers an id, Peek reads the oldest events without taking them out,
 * and Remove deletes by id. The cases cover reopening, the size limit, refused input, a file that
 * cannot be used, and threads that append while another one empties the outbox.
 */
#include "platform/system/event_outbox.h"

#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace game {
namespace {

using namespace std::chrono_literals;

// Keeps the order of the events, so comparing two lists checks the order as well as the members.
std::vector<std::string> Ids(const std::vector<OutboxEvent>& events) {
  std::vector<std::string> ids;
  for (const OutboxEvent& e : events) ids.push_back(e.id);
  return ids;
}

// Payload(3) gives {"n":3}. Different numbers give different texts, which the threaded test needs
// to tell its events apart.
std::string Payload(int n) { return R"({"n":)" + std::to_string(n) + "}"; }

TEST(EventOutboxTest, EventsOutliveTheProcessUntilAcknowledged) {
  testing::TempDir dir("outbox");
  const std::string path = (dir.path / "events.sqlite").string();
  std::vector<std::string> ids;
  {
    EventOutbox outbox;
    ASSERT_TRUE(outbox.Open(path));
    // Odd n goes to "attribution", so batch[1] below must carry that sink.
    for (int n = 0; n < 5; ++n) ids.push_back(outbox.Append(n % 2 ? "attribution" : "analytics", Payload(n)));
  }
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 5u);
  EventOutbox reopened;
  ASSERT_TRUE(reopened.Open(path));
  EXPECT_EQ(reopened.Count(), 5u);
  // Taking a batch removes nothing; only the acknowledged ones go.
  const std::vector<OutboxEvent> batch = reopened.Peek(3);
  ASSERT_EQ(Ids(batch), std::vector<std::string>(ids.begin(), ids.begin() + 3));
  EXPECT_EQ(batch[1].sink, "attribution");
  EXPECT_EQ(batch[1].payload, Payload(1));
  EXPECT_EQ(reopened.Peek(3).size(), 3u);
  // An unknown id is passed over and not counted: three ids go in, two events go out, and the
  // other three keep their order.
  EXPECT_EQ(reopened.Remove({ids[0], ids[2], "not-an-id"}), 2u);
  EXPECT_EQ(Ids(reopened.Peek(10)), (std::vector<std::string>{ids[1], ids[3], ids[4]}));
  EXPECT_EQ(reopened.Count(), 3u);
}

TEST(EventOutboxTest, AFullOutboxDropsTheOldestWithOneWarning) {
  testing::TempDir dir("outbox");
  EventOutbox outbox;
  // The second argument is the limit: seven appends into room for three drop the first four and
  // leave ids 4, 5 and 6.
  ASSERT_TRUE(outbox.Open((dir.path / "events.sqlite").string(), 3));
  testing::LogCapture log;
  std::vector<std::string> ids;
  for (int n = 0; n < 7; ++n) ids.push_back(outbox.Append("analytics", Payload(n)));
  EXPECT_EQ(Ids(outbox.Peek(10)), (std::vector<std::string>{ids[4], ids[5], ids[6]}));
  EXPECT_EQ(outbox.Dropped(), 4u);
  EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(EventOutboxTest, BadEventsAreRefusedAndNothingStoredIsLost) {
  struct Case {
    const char* sink;
    std::string payload;
  };
  // The first three cases break the sink, the others the payload: no JSON, no object, cut short,
  // too long. In the last one the value alone fills MAX_PAYLOAD_BYTES, so the ten characters
  // around it push it over the limit.
  const Case cases[] = {
      {"", Payload(1)},
      {"Analytics", Payload(1)},
      {"analytics/x", Payload(1)},
      {"analytics", "not json"},
      {"analytics", "[1, 2]"},
      {"analytics", R"({"truncated": )"},
      {"analytics", R"({"big":")" + std::string(EventOutbox::MAX_PAYLOAD_BYTES, 'x') + "\"}"},
  };
  testing::TempDir dir("outbox");
  EventOutbox outbox;
  ASSERT_TRUE(outbox.Open((dir.path / "events.sqlite").string()));
  const std::string kept = outbox.Append("analytics", Payload(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sink) + " " + c.payload.substr(0, 40));
    // A new capture for each case, so that every refusal must log exactly one error of its own.
    testing::LogCapture log;
    EXPECT_EQ(outbox.Append(c.sink, c.payload), "");
    EXPECT_EQ(log.errors.size(), 1u);
  }
  EXPECT_EQ(Ids(outbox.Peek(10)), std::vector<std::string>{kept});
}

TEST(EventOutboxTest, AnUnusableFileIsLeftAloneAndEventsAreKeptInMemory) {
  testing::TempDir dir("outbox");
  const std::filesystem::path path = dir.path / "events.sqlite";
  {
    std::ofstream garbage(path);
    garbage << "this is not a database, and it is somebody's file";
  }
  testing::LogCapture log;
  EventOutbox outbox;
  EXPECT_FALSE(outbox.Open(path.string()));
  EXPECT_TRUE(outbox.IsInMemory());
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_NE(outbox.Append("analytics", Payload(1)), "");
  EXPECT_EQ(outbox.Count(), 1u);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "this is not a database, and it is somebody's file");
}

TEST(EventOutboxTest, ThreadsAppendWhileAnotherTakesAndRemoves) {
  testing::TempDir dir("outbox");
  EventOutbox outbox;
  ASSERT_TRUE(outbox.Open((dir.path / "events.sqlite").string()));
  constexpr int THREADS = 4;
  constexpr int EACH = 100;
  std::set<std::string> taken;
  std::atomic<bool> appending{true};
  std::thread taker([&] {
    // Checking the count as well as the flag makes the taker stay until the events left by the
    // last writer are gone too.
    while (appending.load() || outbox.Count() > 0) {
      const std::vector<OutboxEvent> batch = outbox.Peek(16);
      if (batch.empty()) {
        outbox.WaitForAppend(5ms);
        continue;
      }
      for (const OutboxEvent& e : batch) taken.insert(e.payload);
      outbox.Remove(Ids(batch));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < THREADS; ++t) {
    writers.emplace_back([&outbox, t] {
      // Each writer has its own range of numbers: writer 2 appends 200 to 299, so the four
      // together make 400 distinct payloads.
      for (int n = 0; n < EACH; ++n) EXPECT_NE(outbox.Append("analytics", Payload(t * EACH + n)), "");
    });
  }
  for (std::thread& w : writers) w.join();
  // The flag is cleared only after the writers have joined and before the interrupt, so a taker
  // that wakes sees that no more will come. Its join must precede the reading of the unlocked set.
  appending.store(false);
  outbox.Interrupt();
  taker.join();
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(THREADS * EACH));
  EXPECT_EQ(outbox.Count(), 0u);
}

}  // namespace
}  // namespace game
