#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace game {

class EventOutbox;

/// How the sender drains the outbox.
struct OutboxSenderOptions {
  /// The intake's address (ServiceClient::Url of ServiceSettings::EVENTS_PATH); empty: nothing is sent.
  std::string intakeUrl;
  /// Most events in one request.
  std::size_t batchSize = 100;
  /// Wait after the first failure; each further failure doubles it, up to maxBackoff.
  std::chrono::milliseconds minBackoff{1000};
  std::chrono::milliseconds maxBackoff{60000};
  /// How long an empty outbox is left before it is looked at again (appends wake it sooner).
  std::chrono::milliseconds idleWait{5000};
  std::chrono::milliseconds requestTimeout{10000};
  std::chrono::milliseconds connectTimeout{5000};
  /// An acknowledgement larger than this is a fault.
  std::size_t maxAnswerBytes = std::size_t{1} << 20;
};

/// Sends the outbox's events to the intake in batches from a thread of its
/// own, never the main thread. A batch is POSTed as
/// {"events": [{"id", "sink", "payload"}, ...]}; the intake answers 200 with
/// {"accepted": [ids], "rejected": [{"id", "reason"}]}, and exactly the
/// events it names leave the outbox (a rejected one with a warning line, as
/// sending it again could never succeed). Any other outcome (no connection, a
/// time-out, another status, an answer that does not read) keeps the batch
/// and waits before trying again, doubling the wait with each failure in a
/// row; a 413 halves the batch first. The intake counts an id once, so a
/// batch sent again after a lost answer or a kill is counted once.
class OutboxSender {
 public:
  /// Starts sending at once when OPTIONS has an intake address. OUTBOX must outlive the sender.
  OutboxSender(EventOutbox& outbox, OutboxSenderOptions options);
  /// Stops the thread; a request in flight is abandoned within milliseconds
  /// and its events stay in the outbox.
  ~OutboxSender();
  OutboxSender(const OutboxSender&) = delete;
  OutboxSender& operator=(const OutboxSender&) = delete;

  bool IsSending() const;
  /// Events the intake has accepted or rejected since start.
  std::uint64_t acknowledged() const;
  /// Requests in a row that failed; 0 after a success.
  int consecutiveFailures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
