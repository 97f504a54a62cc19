/*
 * Runs the HTTP client against real servers on the loopback address, with the test thread playing
 * the game's main loop. A request is started on the client, the answer arrives as a completion in
 * the main-thread queue, and the callback runs when the test pumps that queue. The server handlers
 * run on other threads, so what they record is guarded by a mutex or is atomic. Separate tests
 * cover refusal of an untrusted certificate and the encoding of query strings, which needs no
 * server.
 */
#include "platform/system/http_client.h"

#include "platform/base/main_thread_queue.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

using namespace std::chrono_literals;

// A port that nothing listens on: bound by the kernel's choice, then released.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed structure leaves the port at 0, which asks the kernel to choose a free one;
  // getsockname then reads back the choice.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "no free port to bind";
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  // The port is stored in network byte order and has to be converted before it goes into a URL.
  return ntohs(address.sin_port);
}

// A loopback server, a queue and a client; Pump plays the frame loop.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Custom-Header", "abc");
      res.set_content("hello body", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1s);
      res.set_content("finally", "text/plain");
    });
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on a server thread while the test body reads the same fields, so both
      // sides take mutex_.
      std::lock_guard lock(mutex_);
      receivedBody_ = req.body;
      receivedHeaders_.clear();
      for (const auto& [name, value] : req.headers) receivedHeaders_[name] = value;
      ++requestsSeen_;
      res.status = 201;
      res.set_content("stored", "text/plain");
    });
    // Binding happens before the thread starts, so the port is known here and Url can use it.
    // Listening then continues on the same socket.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    serverThread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 500 times 2 ms, about a second, for the server thread to come up. Stopping a
    // server that has not begun to run could leave the join in TearDown waiting.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(server_.is_running());
    client_ = std::make_unique<HttpClient>(queue_);
  }

  void TearDown() override {
    // The client goes first, while the server can still answer what is in flight. The server must
    // be stopped before the join, because listen_after_bind returns only then.
    client_.reset();
    server_.stop();
    serverThread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Runs frames (queue, then a short sleep) until DONE; answers the number of
  // frames it took. The deadline only keeps a broken client from hanging the suite.
  int PumpUntil(const std::function<bool()>& done) {
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      queue_.RunPending();
      ++frames;
      std::this_thread::sleep_for(2ms);
    }
    return frames;
  }

  HttpResponse GetAndWait(const std::string& url, const HttpFields& headers = {}) {
    std::optional<HttpResponse> response;
    client_->Get(url, headers, [&](const HttpResponse& r) { response = r; });
    PumpUntil([&] { return response.has_value(); });
    // Status -1 marks a wait that ran out, which keeps it apart from status 0, the client's own
    // sign of a transport failure.
    return response.value_or(HttpResponse{-1, "", {}, "no completion"});
  }

  httplib::Server server_;
  std::thread serverThread_;
  int port_ = 0;
  // Declared before client_, which holds on to it, so the queue is still there when the client is
  // destroyed.
  MainThreadQueue queue_;
  std::unique_ptr<HttpClient> client_;
  std::mutex mutex_;
  std::string receivedBody_;
  std::map<std::string, std::string> receivedHeaders_;
  int requestsSeen_ = 0;
};

TEST_F(HttpClientTest, GetAnswersStatusBodyAndHeaders) {
  struct Case {
    const char* path;
    int status;
    const char* body;
  };
  for (const Case& c : {Case{"/hello", 200, "hello body"}, Case{"/missing", 404, "no such thing"}}) {
    SCOPED_TRACE(c.path);
    const HttpResponse response = GetAndWait(Url(c.path));
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.Succeeded(), c.status == 200);
  }
  const HttpResponse response = GetAndWait(Url("/hello"));
  // The name as the server wrote it, and found whatever case the caller uses.
  bool asSent = false;
  for (const auto& [name, value] : response.headers) asSent = asSent || (name == "X-Custom-Header" && value == "abc");
  EXPECT_TRUE(asSent);
  EXPECT_EQ(response.Header("x-custom-header"), "abc");
  EXPECT_EQ(response.Header("CONTENT-TYPE"), "text/plain");
  EXPECT_EQ(response.Header("X-Absent"), "");
}

TEST_F(HttpClientTest, PostDeliversBodyAndHeaders) {
  std::optional<HttpResponse> response;
  // The JSON text is 28 bytes and the padding 5000, so the server must receive 5028 bytes
  // unchanged, trailing spaces included.
  const std::string body = R"({"name":"player","coins":12})" + std::string(5000, ' ');
  client_->Post(Url("/echo"), {{"Content-Type", "application/json"}, {"pn", "com.kelvari.physicsshooter"}, {"p", "1"}},
                body, [&](const HttpResponse& r) { response = r; });
  PumpUntil([&] { return response.has_value(); });
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 201);
  EXPECT_EQ(response->body, "stored");
  std::lock_guard lock(mutex_);
  EXPECT_EQ(receivedBody_, body);
  // The map compares names exactly, so this also requires the name to arrive spelled as it was
  // given. A header that did not arrive reads as an empty string and fails the comparison.
  EXPECT_EQ(receivedHeaders_["Content-Type"], "application/json");
  EXPECT_EQ(receivedHeaders_["pn"], "com.kelvari.physicsshooter");
  EXPECT_EQ(receivedHeaders_["p"], "1");
}

TEST_F(HttpClientTest, HeaderWithALineBreakIsRefusedUnsent) {
  std::optional<HttpResponse> response;
  // Sent as it stands, the value would end its own header line and begin a second header,
  // X-Injected. The refusal has to come through the callback like any other failure, with status 0
  // and a message.
  client_->Post(Url("/echo"), {{"X-Name", "a\r\nX-Injected: 1"}}, "x", [&](const HttpResponse& r) { response = r; });
  PumpUntil([&] { return response.has_value(); });
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 0);
  EXPECT_FALSE(response->error.empty());
  std::lock_guard lock(mutex_);
  EXPECT_EQ(requestsSeen_, 0);
}

TEST_F(HttpClientTest, TransportFailureHasStatusZeroAndCurlsMessage) {
  const HttpResponse response = GetAndWait("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/hello");
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.error.empty());
  EXPECT_EQ(response.body, "");
  EXPECT_FALSE(response.Succeeded());
}

TEST_F(HttpClientTest, SlowAnswerDoesNotHoldUpTheFrameLoop) {
  std::optional<HttpResponse> response;
  std::thread::id callbackThread;
  client_->Get(Url("/slow"), {}, [&](const HttpResponse& r) {
    response = r;
    callbackThread = std::this_thread::get_id();
  });
  // A request that blocked the caller would finish within a frame or so. A second at 2 ms a frame
  // allows at most about 500 frames, so the limit of 50 below leaves a loaded machine plenty of
  // room.
  const int frames = PumpUntil([&] { return response.has_value(); });
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body, "finally");
  // The server sleeps a second; at 2 ms a frame the loop runs on the whole time.
  EXPECT_GT(frames, 50);
  EXPECT_EQ(callbackThread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, NoCallbackAfterTheClientIsDestroyed) {
  bool called = false;
  // One completion already waiting in the queue, one transfer still in flight.
  client_->Get(Url("/hello"), {}, [&](const HttpResponse&) { called = true; });
  client_->Get(Url("/slow"), {}, [&](const HttpResponse&) { called = true; });
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (queue_.PendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  // Exactly one: the completion of /hello is waiting, unrun, while /slow is still asleep on the
  // server. Had both arrived, the in-flight case would go untested.
  ASSERT_EQ(queue_.PendingCount(), 1u);
  // The queue outlives the client and still holds its completion, so the client has to make that
  // completion harmless, as well as drop the running transfer.
  client_.reset();
  queue_.RunPending();
  // Gives a transfer that was not properly cancelled a moment to post its completion before the
  // queue is run once more.
  std::this_thread::sleep_for(50ms);
  queue_.RunPending();
  EXPECT_FALSE(called);
}

TEST(HttpClientTlsTest, SelfSignedCertificateIsRefused) {
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/http-tls-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string cert = (dir / "cert.pem").string();
  const std::string key = (dir / "key.pem").string();
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  // GTEST_SKIP returns from the test at once, so the folder has to be removed before it.
  if (std::system(command.c_str()) != 0) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "no openssl command to make a test certificate";
  }
  httplib::SSLServer server(cert.c_str(), key.c_str());
  // Incremented on a server thread and read on the test thread. It must stay 0, which shows that
  // the handshake failed before any request was sent.
  std::atomic<int> served{0};
  server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
    ++served;
    res.set_content("secret", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serverThread([&] { server.listen_after_bind(); });
  for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(2ms);

  MainThreadQueue queue;
  std::optional<HttpResponse> response;
  {
    // The inner scope destroys the client before the server stops and before the captured response
    // is examined, so no callback can write to it later.
    HttpClient client(queue);
    client.Get("https://127.0.0.1:" + std::to_string(port) + "/hello", {},
               [&](const HttpResponse& r) { response = r; });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!response && std::chrono::steady_clock::now() < deadline) {
      queue.RunPending();
      std::this_thread::sleep_for(2ms);
    }
  }
  server.stop();
  serverThread.join();
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 0);
  // Status 0 alone would also fit a refused connection; the word in the message ties the failure
  // to the certificate check.
  EXPECT_NE(response->error.find("certificate"), std::string::npos) << response->error;
  EXPECT_EQ(response->body, "");
  EXPECT_EQ(served.load(), 0) << "an unverified peer must never get the request";
}

TEST(HttpClientQueryTest, PercentEncodesKeysAndValuesAsUtf8) {
  struct Case {
    HttpFields fields;
    const char* query;
  };
  // Text is encoded byte by byte, so é, the two bytes C3 A9, becomes %C3%A9. A space becomes %20
  // and a plus %2B, so the two cannot be confused. The literals are split after the hex escapes
  // because a following a or b would be read as another hex digit.
  const Case cases[] = {
      {{{"playerId", "42"}}, "playerId=42"},
      {{{"name", "a b"}}, "name=a%20b"},
      {{{"q", "x&y=z"}}, "q=x%26y%3Dz"},
      {{{"city",
         "Montr\xC3\xA9"
         "al"},
        {"word",
         "\xC3\xBC"
         "ber"}},
       "city=Montr%C3%A9al&word=%C3%BCber"},
      {{{"path", "/v4/games"}}, "path=%2Fv4%2Fgames"},
      {{{"key with space", "-._~"}}, "key%20with%20space=-._~"},
      {{{"plus", "1+1"}, {"empty", ""}}, "plus=1%2B1&empty="},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(HttpClient::BuildQuery(c.fields), c.query);
  }
}

}  // namespace
}  // namespace game
