// Checks the engine's HTTP client against a server that answers the paths below, the way the game
// uses it: answers through the main-thread queue, the status and body of an answer, a refused
// header, a time-out, and a blocking request from a worker thread. In a page (the browser build's
// web_http_check.html) the server is the page's own origin; natively, the address given.
//   GET  /echo          200, the body "METHOD <X-Check header> <body>", the header X-Answer: yes
//   POST /echo          the same
//   GET  /missing       404
//   GET  /slow          no answer for longer than the check's time-out
// Prints one line per case and "http check: N of M passed"; exits 0 only when all passed.
#include "platform/base/main_thread_queue.h"
#include "platform/scene/frame_loop.h"
#include "platform/system/http_client.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using game::HttpClient;
using game::HttpRequest;
using game::HttpResponse;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds SHORT_TIMEOUT{400};
// The slow answer must have ended well before this, as a time-out.
constexpr std::chrono::milliseconds SLOW_BOUND{3000};
constexpr std::chrono::seconds WHOLE_CHECK{60};

struct Case {
  std::string name;
  std::function<std::string(const HttpResponse&, std::chrono::milliseconds)> judge;
  std::string verdict;
  bool done = false;
};

// In a page the paths are the page's own, so the checks need no cross-origin answers.
std::string BaseAddress(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  (void)argc;
  (void)argv;
  return "";
#else
  return argc > 1 ? argv[1] : "http://127.0.0.1:8080";
#endif
}

std::string Expect(bool ok, const std::string& what, const HttpResponse& r) {
  if (ok) return {};
  return what + " (status " + std::to_string(r.status) + ", error \"" + r.error + "\", body \"" + r.body.substr(0, 80) +
         "\")";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string base = BaseAddress(argc, argv);
  auto queue = std::make_unique<game::MainThreadQueue>();
  auto client = std::make_unique<HttpClient>(*queue);
  auto cases = std::make_shared<std::vector<Case>>();
  const Clock::time_point started = Clock::now();
  // Set while a callback runs: answers must come only from the queue's step, never inside Send.
  auto inQueueStep = std::make_shared<bool>(false);

  auto start = [&](std::string name, HttpRequest request, auto judge) {
    const std::size_t index = cases->size();
    cases->push_back({std::move(name), judge, {}, false});
    const Clock::time_point sent = Clock::now();
    client->Send(std::move(request), [cases, index, sent, inQueueStep](const HttpResponse& response) {
      Case& c = (*cases)[index];
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
      c.verdict = *inQueueStep ? c.judge(response, took) : "answered outside the main-thread queue";
      c.done = true;
    });
  };

  start("GET with a header", {"GET", base + "/echo", {{"X-Check", "one two"}}, {}, SIZE_MAX},
        [](const HttpResponse& r, auto) {
          return Expect(r.Succeeded() && r.status == 200 && r.body == "GET one two " && r.Header("x-answer") == "yes",
                        "a 200 echoing the header, with the answer's header", r);
        });
  start("POST with a body", {"POST", base + "/echo", {{"Content-Type", "text/plain"}}, "payload", SIZE_MAX},
        [](const HttpResponse& r, auto) {
          return Expect(r.Succeeded() && r.body == "POST  payload", "a 200 echoing the body", r);
        });
  start("a missing page", {"GET", base + "/missing", {}, {}, SIZE_MAX}, [](const HttpResponse& r, auto) {
    return Expect(r.status == 404 && r.error.empty() && !r.Succeeded(), "an answered 404", r);
  });
  start("a header with a line break", {"GET", base + "/echo", {{"X-Check", "a\r\nX-Smuggled: 1"}}, {}, SIZE_MAX},
        [](const HttpResponse& r, auto) {
          return Expect(r.status == 0 && r.error.find("invalid request header") != std::string::npos,
                        "refused before it is sent", r);
        });
  start("a body over the limit", {"GET", base + "/echo", {{"X-Check", "long enough"}}, {}, 4},
        [](const HttpResponse& r, auto) {
          return Expect(r.status == 0 && r.body.empty() && r.error.find("larger than 4 bytes") != std::string::npos,
                        "a transport error naming the limit", r);
        });
  client->SetTimeout(SHORT_TIMEOUT);
  start("an answer slower than the time-out", {"GET", base + "/slow", {}, {}, SIZE_MAX},
        [](const HttpResponse& r, std::chrono::milliseconds took) {
          return Expect(r.status == 0 && !r.error.empty() && took < SLOW_BOUND,
                        "a transport error well before the answer (" + std::to_string(took.count()) + " ms)", r);
        });

  // A worker that waits on purpose, as the event sender does.
  const std::size_t blockingIndex = cases->size();
  cases->push_back({"a blocking request from a worker", nullptr, {}, false});
  std::thread worker([cases, blockingIndex, base, queue = queue.get()] {
    const HttpResponse r = HttpClient::SendBlocking({"GET", base + "/echo", {{"X-Check", "worker"}}, {}, SIZE_MAX},
                                                    std::chrono::seconds(10));
    const std::string verdict = Expect(r.Succeeded() && r.body == "GET worker ", "a 200 on the worker", r);
    queue->Post([cases, blockingIndex, verdict] {
      (*cases)[blockingIndex].verdict = verdict;
      (*cases)[blockingIndex].done = true;
    });
  });
  worker.detach();

  game::FrameLoop loop;
  loop.followsDisplay = false;
  loop.frame = [&] {
    *inQueueStep = true;
    queue->RunPending();
    *inQueueStep = false;
    bool all = true;
    for (const Case& c : *cases) all = all && c.done;
    if (all || Clock::now() - started > WHOLE_CHECK) return false;
#ifndef __EMSCRIPTEN__
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
#endif
    return true;
  };
  loop.finish = [&] {
    int passed = 0;
    for (const Case& c : *cases) {
      const std::string verdict = c.done ? c.verdict : "no answer";
      if (verdict.empty()) ++passed;
      std::printf("%s: %s\n", c.name.c_str(), verdict.empty() ? "ok" : ("FAILED, expected " + verdict).c_str());
    }
    std::printf("http check: %d of %zu passed\n", passed, cases->size());
    std::fflush(stdout);
    return passed == static_cast<int>(cases->size()) ? 0 : 1;
  };
  return game::RunFrameLoop(std::move(loop));
}
