/*
 * Checks the service settings and the client that sends HTTP requests with them. The settings
 * tests cover which addresses are accepted, how a file is loaded and where the probe page lies.
 * The client tests show that an answer reaches its callback only when the MainThreadQueue is run,
 * whether the client is offline, the server answers or the request times out. Pump runs the queue
 * the way a frame loop would, and a loopback server plays the other side.
 */
#include "platform/system/service_client.h"

#include "platform/base/main_thread_queue.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace game {
namespace {

using namespace std::chrono_literals;

// One address and the verdict CheckAddress must give on it.
struct AddressCase {
  const char* address;
  bool accepted;
  const char* normalised;  // when accepted
};

TEST(ServiceSettingsTest, AddressesAreHttpsOrLoopbackHttp) {
  const AddressCase cases[] = {
      {"https://services.example.com", true, "https://services.example.com"},
      {"https://services.example.com:8443/game/", true, "https://services.example.com:8443/game"},
      {"http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
      {"http://localhost:9/", true, "http://localhost:9"},
      {"http://[::1]:8080", true, "http://[::1]:8080"},
      {"HTTP://LOCALHOST:1", true, "HTTP://LOCALHOST:1"},
      // Answers that carry the player's id never cross a network unprotected.
      {"http://services.example.com", false, ""},
      {"http://127.0.0.1.example.com", false, ""},
      {"ftp://127.0.0.1", false, ""},
      {"services.example.com", false, ""},
      {"https://", false, ""},
      {"https://user@services.example.com", false, ""},
      {"https://services.example.com/?debug=1", false, ""},
      {"https://services.example.com/#top", false, ""},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.address);
    std::string normalised;
    std::string error;
    EXPECT_EQ(ServiceSettings::CheckAddress(c.address, normalised, error), c.accepted) << error;
    if (c.accepted) {
      EXPECT_EQ(normalised, c.normalised);
    } else {
      // The error has to quote the refused address, so that whoever reads it can find the bad
      // setting.
      EXPECT_NE(error.find(c.address), std::string::npos) << error;
    }
  }
}

TEST(ServiceSettingsTest, FileIsReadWholeOrNotAtAll) {
  struct FileCase {
    const char* text;
    bool ok;
    const char* expect;  // the server address read, or a word of the error
  };
  // A missing server address is fine and reads as empty. A bad address, a time-out of zero and an
  // unknown key each refuse the whole file, and the error must name the key at fault.
  const FileCase cases[] = {
      {R"({"requestTimeoutSeconds": 2.5, "connectTimeoutSeconds": 1})", true, ""},
      {R"({"serverAddress": "http://127.0.0.1:7/", "requestTimeoutSeconds": 2.5, "connectTimeoutSeconds": 1})", true,
       "http://127.0.0.1:7"},
      {R"({"serverAddress": "http://example.com", "requestTimeoutSeconds": 2.5, "connectTimeoutSeconds": 1})", false,
       "serverAddress"},
      {R"({"requestTimeoutSeconds": 0, "connectTimeoutSeconds": 1})", false, "requestTimeoutSeconds"},
      {R"({"requestTimeoutSeconds": 1, "connectTimeoutSeconds": 1, "retry": true})", false, "retry"},
  };
  testing::TempDir dir("service-settings");
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir.path / "services.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. Each case overwrites the file of the one before.
    std::ofstream(path) << c.text;
    ServiceSettings settings;
    // A marker value: a refused file must leave it in place, and an accepted file without an
    // address must replace it with an empty one.
    settings.serverAddress = "untouched";
    std::string error;
    ASSERT_EQ(ServiceSettings::Load(path, settings, error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(settings.serverAddress, c.expect);
      // Both accepted cases hold the same time-outs, so these checks need no column in the table:
      // 2.5 seconds becomes 2500 ms.
      EXPECT_EQ(settings.requestTimeout, 2500ms);
      EXPECT_EQ(settings.connectTimeout, 1000ms);
    } else {
      EXPECT_EQ(settings.serverAddress, "untouched");
      EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
  }
}

// Without any address there is no probe page; a server address gives its own "/probe"; an explicit
// probe address wins over both and is used as written, trailing slash included.
TEST(ServiceSettingsTest, ProbePageDefaultsToTheServersOwn) {
  ServiceSettings settings;
  EXPECT_EQ(settings.ProbeUrl(), "");
  settings.serverAddress = "https://services.example.com";
  EXPECT_EQ(settings.ProbeUrl(), "https://services.example.com/probe");
  settings.probeAddress = "https://www.example.org/";
  EXPECT_EQ(settings.ProbeUrl(), "https://www.example.org/");
}

// Plays the frame loop: drains the queue once per "frame" until DONE or five seconds pass.
template <class Done>
int Pump(MainThreadQueue& queue, Done done) {
  int frames = 0;
  // A limit on the wait, so that a callback that never comes fails the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!done() && std::chrono::steady_clock::now() < until) {
    // Callbacks run inside this call, on the test's own thread, so the condition can read what
    // they set without a lock.
    queue.RunPending();
    ++frames;
    std::this_thread::sleep_for(1ms);
  }
  return frames;
}

TEST(ServiceClientTest, OfflineRequestsFailAtOnceThroughTheQueue) {
  MainThreadQueue queue;
  // Default settings hold no server address, which is what makes this client offline.
  ServiceClient client(queue, ServiceSettings{});
  EXPECT_FALSE(client.IsOnline());
  EXPECT_EQ(client.Url("/v1/events"), "");
  std::optional<HttpResponse> answer;
  client.Send("GET", "/probe", {}, {}, {}, [&](const HttpResponse& r) { answer = r; });
  // Never inside the call: a caller's state must be settled before its callback runs.
  EXPECT_FALSE(answer.has_value());
  // The failure was queued by Send and is delivered only here.
  queue.RunPending();
  ASSERT_TRUE(answer.has_value());
  // Status 0 stands for no HTTP answer at all; the reason is in the error text.
  EXPECT_EQ(answer->status, 0);
  EXPECT_EQ(answer->error, ServiceClient::OFFLINE_ERROR);
}

TEST(ServiceClientTest, NoCallbackRunsAfterTheClientIsGone) {
  MainThreadQueue queue;
  bool called = false;
  {
    ServiceClient client(queue, ServiceSettings{});
    // The offline answer is waiting in the queue when the client is destroyed at the end of this
    // block. The queue outlives the client, so running it afterwards shows whether the callback
    // was dropped.
    client.Send("GET", "/probe", {}, {}, {}, [&](const HttpResponse&) { called = true; });
  }
  queue.RunPending();
  EXPECT_FALSE(called);
}

// A loopback server whose "/stall" answers only after the test is over.
class ServiceClientServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(3s);
      res.set_content("late", "text/plain");
    });
    server_.Put("/v1/thing", [](const httplib::Request& req, httplib::Response& res) {
      // Echoes the method, the decoded query value and the body, so that one string shows whether
      // all three arrived intact.
      res.set_content(req.method + " " + req.get_param_value("name") + " " + req.body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to one second for the listening thread, so that a test's first request does not
    // come too early.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  ServiceSettings Settings() const {
    ServiceSettings settings;
    settings.serverAddress = "http://127.0.0.1:" + std::to_string(port_);
    // Far below the 3 s of the stalled route, so the time-out is sure to come first.
    settings.requestTimeout = 300ms;
    settings.connectTimeout = 300ms;
    return settings;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(ServiceClientServerTest, PathQueryAndBodyReachTheServer) {
  MainThreadQueue queue;
  ServiceClient client(queue, Settings());
  std::optional<HttpResponse> answer;
  // The space and the ampersand must be escaped in the URL. Sent as it is, the ampersand would end
  // the value, and the server would read only "a b".
  client.Send("PUT", "/v1/thing", {{"name", "a b&c"}}, {{"Content-Type", "text/plain"}}, "payload",
              [&](const HttpResponse& r) { answer = r; });
  Pump(queue, [&] { return answer.has_value(); });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200) << answer->error;
  EXPECT_EQ(answer->body, "PUT a b&c payload");
}

TEST_F(ServiceClientServerTest, AStalledServerIsEndedByTheTimeOutWhileFramesRun) {
  MainThreadQueue queue;
  ServiceClient client(queue, Settings());
  std::optional<HttpResponse> answer;
  // Taken before Send, so that time spent inside that call counts towards the limit as well.
  const auto start = std::chrono::steady_clock::now();
  client.Send("GET", "/stall", {}, {}, {}, [&](const HttpResponse& r) { answer = r; });
  const int frames = Pump(queue, [&] { return answer.has_value(); });
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 0);
  EXPECT_FALSE(answer->error.empty());
  // Two seconds lies between the 300 ms time-out and the 3 s stall: slow machines get some slack,
  // but waiting for the late answer still fails.
  EXPECT_LT(waited, 2s) << "the 300 ms time-out did not end the request";
  // A frame sleeps about 1 ms, so 300 ms leaves room for many more than ten. A request that
  // blocked this thread would leave next to none.
  EXPECT_GT(frames, 10) << "frames stopped while the request waited";
}

}  // namespace
}  // namespace game
