#pragma once

#include "platform/base/service_locator.h"
#include "platform/system/event_outbox.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::testing {

/// One report the local services appended to the outbox.
struct ServiceReportRow {
  std::string sink;
  std::string kind;
  std::string name;
  /// In the order the reporter gave them.
  nlohmann::ordered_json values;
};

/// Every report in OUTBOX, oldest first.
inline std::vector<ServiceReportRow> ReportsIn(const EventOutbox& outbox) {
  std::vector<ServiceReportRow> rows;
  for (const OutboxEvent& e : outbox.Peek(EventOutbox::DEFAULT_CAPACITY)) {
    const nlohmann::ordered_json payload = nlohmann::ordered_json::parse(e.payload, nullptr, false);
    if (!payload.is_object()) continue;
    rows.push_back({e.sink, payload.value("kind", ""), payload.value("name", ""),
                    payload.value("values", nlohmann::ordered_json())});
  }
  return rows;
}

/// The names of the reports of KIND for SINK, in order, each as "name" or "name=value" for user properties.
inline std::vector<std::string> NamesIn(const EventOutbox& outbox, const std::string& sink, const std::string& kind) {
  std::vector<std::string> names;
  for (const ServiceReportRow& row : ReportsIn(outbox)) {
    if (row.sink != sink || row.kind != kind) continue;
    names.push_back(kind == "user_property" ? row.name + "=" + row.values.value("value", "") : row.name);
  }
  return names;
}

/// An outbox in memory, provided as the one in force while it lives.
class MemoryOutbox {
 public:
  MemoryOutbox() : provided_(&outbox_) { outbox_.Open(":memory:"); }
  EventOutbox& outbox() { return outbox_; }
  std::vector<ServiceReportRow> Reports() const { return ReportsIn(outbox_); }
  std::vector<std::string> Names(const std::string& sink, const std::string& kind = "event") const {
    return NamesIn(outbox_, sink, kind);
  }

 private:
  EventOutbox outbox_;
  ScopedService<EventOutbox> provided_;
};

}  // namespace game::testing
