// Reports events the way the game does, for tests that kill a reporting process:
//   outbox_feeder OUTBOX_FILE INTAKE_URL COUNT BATCH
// appends COUNT events {"n": 0..COUNT-1} to the outbox, prints "appended", then
// sends with batches of BATCH until the outbox is empty, prints "drained" and exits 0.
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: outbox_feeder OUTBOX_FILE INTAKE_URL COUNT BATCH\n", stderr);
    return 2;
  }
  game::EventOutbox outbox;
  if (!outbox.Open(argv[1])) return 1;
  const int count = std::atoi(argv[3]);
  for (int n = 0; n < count; ++n) {
    if (outbox.Append("analytics", "{\"n\":" + std::to_string(n) + "}").empty()) return 1;
  }
  std::printf("appended\n");
  std::fflush(stdout);
  game::OutboxSenderOptions options;
  options.intakeUrl = argv[2];
  options.batchSize = static_cast<std::size_t>(std::atoi(argv[4]));
  options.minBackoff = std::chrono::milliseconds(20);
  options.maxBackoff = std::chrono::milliseconds(200);
  game::OutboxSender sender(outbox, options);
  while (outbox.Count() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::printf("drained\n");
  return 0;
}
