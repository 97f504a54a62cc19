#include "platform/system/outbox_sender.h"

#include "platform/base/log.h"
#include "platform/system/event_outbox.h"
#include "platform/system/http_client.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace game {
namespace {

// What one acknowledgement named, or nothing when it does not read as one.
struct Acknowledgement {
  std::vector<std::string> accepted;
  std::vector<std::pair<std::string, std::string>> rejected;
};

bool ReadAcknowledgement(const std::string& body, Acknowledgement& out) {
  const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (!answer.is_object()) return false;
  const auto accepted = answer.find("accepted");
  if (accepted == answer.end() || !accepted->is_array()) return false;
  for (const auto& id : *accepted) {
    if (!id.is_string()) return false;
    out.accepted.push_back(id.get<std::string>());
  }
  if (const auto rejected = answer.find("rejected"); rejected != answer.end()) {
    if (!rejected->is_array()) return false;
    for (const auto& entry : *rejected) {
      if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string()) return false;
      const auto reason = entry.find("reason");
      out.rejected.emplace_back(entry["id"].get<std::string>(),
                                reason != entry.end() && reason->is_string() ? reason->get<std::string>() : "");
    }
  }
  return true;
}

std::string BatchBody(const std::vector<OutboxEvent>& events) {
  // Payloads were checked as JSON objects when appended; they go in as they are.
  std::string body = "{\"events\":[";
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) body += ',';
    body += "{\"id\":" + nlohmann::json(events[i].id).dump() + ",\"sink\":" + nlohmann::json(events[i].sink).dump() +
            ",\"payload\":" + events[i].payload + "}";
  }
  body += "]}";
  return body;
}

}  // namespace

struct OutboxSender::Impl {
  EventOutbox& outbox;
  OutboxSenderOptions options;
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> acknowledged{0};
  std::atomic<int> failures{0};
  std::mt19937 jitter{std::random_device{}()};
  std::thread worker;

  Impl(EventOutbox& o, OutboxSenderOptions opts) : outbox(o), options(std::move(opts)) {
    options.batchSize = std::max<std::size_t>(1, options.batchSize);
  }

  void Run() {
    std::size_t batchSize = options.batchSize;
    while (!stopping.load()) {
      const std::vector<OutboxEvent> batch = outbox.Peek(batchSize);
      if (batch.empty()) {
        Sleep(options.idleWait, true);
        continue;
      }
      const HttpResponse answer = HttpClient::SendBlocking(
          {"POST", options.intakeUrl, {{"Content-Type", "application/json"}}, BatchBody(batch), options.maxAnswerBytes},
          options.requestTimeout, options.connectTimeout, &stopping);
      if (stopping.load()) break;
      Acknowledgement ack;
      // An answer that settles none of the batch would have the same batch sent
      // again at once, for ever: it counts as a failure and waits like one.
      if (answer.error.empty() && answer.status == 200 && ReadAcknowledgement(answer.body, ack) && Settle(ack) > 0) {
        failures.store(0);
        batchSize = options.batchSize;
        continue;
      }
      if (answer.error.empty() && answer.status == 413 && batchSize > 1) {
        batchSize = std::max<std::size_t>(1, batchSize / 2);
        continue;
      }
      const int failed = failures.fetch_add(1) + 1;
      const std::string why = !answer.error.empty()  ? answer.error
                              : answer.status != 200 ? "status " + std::to_string(answer.status)
                                                     : "an answer that acknowledges none of the batch";
      if (failed == 1) Log::Warning("Events could not be delivered (" + why + "); they stay queued and are retried");
      Backoff(failed);
    }
  }

  // Removes what the intake acknowledged; answers how many events left the outbox.
  std::size_t Settle(const Acknowledgement& ack) {
    std::vector<std::string> gone = ack.accepted;
    for (const auto& [id, reason] : ack.rejected) {
      Log::Warning("The intake rejected event " + id + " (" + reason + "); it is dropped");
      gone.push_back(id);
    }
    const std::size_t removed = outbox.Remove(gone);
    acknowledged.fetch_add(removed);
    return removed;
  }

  // Waits min * 2^(failed-1), capped, with a fifth either way so that many
  // installations coming back together do not all retry at the same moment.
  void Backoff(int failed) {
    const double base = static_cast<double>(options.minBackoff.count()) * std::pow(2.0, std::min(failed - 1, 30));
    const double capped = std::min(base, static_cast<double>(options.maxBackoff.count()));
    const double wait = capped * std::uniform_real_distribution<double>(0.8, 1.2)(jitter);
    Sleep(std::chrono::milliseconds(static_cast<long long>(wait)), false);
  }

  // Sleeps for DURATION in short slices, so that a stop is seen at once even
  // when it lands just before a wait; an append ends the sleep when UNTILAPPEND.
  void Sleep(std::chrono::milliseconds duration, bool untilAppend) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (!stopping.load()) {
      const auto left = until - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) return;
      const auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(200)));
      if (outbox.WaitForAppend(slice) && untilAppend) return;
    }
  }
};

OutboxSender::OutboxSender(EventOutbox& outbox, OutboxSenderOptions options)
    : impl_(std::make_unique<Impl>(outbox, std::move(options))) {
  if (impl_->options.intakeUrl.empty()) return;
  impl_->worker = std::thread([this] { impl_->Run(); });
}

OutboxSender::~OutboxSender() {
  impl_->stopping.store(true);
  impl_->outbox.Interrupt();
  if (impl_->worker.joinable()) impl_->worker.join();
}

bool OutboxSender::IsSending() const { return impl_->worker.joinable(); }

std::uint64_t OutboxSender::acknowledged() const { return impl_->acknowledged.load(); }

int OutboxSender::consecutiveFailures() const { return impl_->failures.load(); }

}  // namespace game
