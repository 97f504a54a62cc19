/*
 * Answers the service's HTTP requests with JSON, reading two operator files and a ServiceStore.
 * Each handler checks its request step by step, returns at the first fault through Refuse, and
 * otherwise ends in Answer. httplib runs handlers on its own worker threads, so they share only
 * the options, which stay unchanged after construction, and the store, which must take concurrent
 * calls. Bind must succeed before Run. Run and Stop agree through two atomic flags, so that a stop
 * from another thread also counts when it comes before Run.
 */
#include "tools/service_server/service_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace game::service {
namespace {

using nlohmann::json;

// The refusal texts in Intake spell out 64 for ids and sinks, so changing either limit means
// changing those texts too.
inline constexpr std::size_t MAX_ID_LENGTH = 64;
inline constexpr std::size_t MAX_SINK_LENGTH = 64;
// Counted in bytes of UTF-8, not characters: a text of two-byte letters may hold 128 of them.
inline constexpr std::size_t MAX_TEXT_FIELD = 256;
inline constexpr std::size_t MAX_READ_LIMIT = 10000;
// Positions are numbered from 0, so 11 is the highest one ValidAudience accepts.
inline constexpr int POSITION_COUNT = 12;
inline constexpr const char* PROBE_PAGE = "<!doctype html><title>ok</title><p>ok</p>\n";

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  Answer(res, status, json{{"error", reason}});
}

// Compares only the start, so that "application/json; charset=utf-8" passes as well.
bool IsJson(const httplib::Request& req) {
  const std::string type = req.get_header_value("Content-Type");
  return type.rfind("application/json", 0) == 0;
}

// A text field that may be absent or null; false when it is something else or too long.
bool OptionalText(const json& object, const char* key, std::string* out = nullptr) {
  // OUT is left untouched when the field is absent or null. Callers start with an empty string, so
  // absent, null and "" look the same to them.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string() || it->get_ref<const std::string&>().size() > MAX_TEXT_FIELD) return false;
  if (out) *out = it->get<std::string>();
  return true;
}

// Absent and null pass. A number written with a fraction, such as 2.0, is a float to the parser
// and is refused.
bool OptionalCount(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() || (it->is_number_integer() && it->get<std::int64_t>() >= 0);
}

// Compares plain ASCII ranges, so the result does not depend on the locale. Event ids may use
// capitals, sinks may not: "Ads" is a valid id but not a valid sink.
bool ValidToken(const std::string& text, std::size_t maxLength, bool upperAllowed) {
  if (text.empty() || text.size() > maxLength) return false;
  return std::all_of(text.begin(), text.end(), [upperAllowed](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
           (upperAllowed && c >= 'A' && c <= 'Z');
  });
}

// The whole text must be the number: "12a" and " 12" both fail. A missing query parameter arrives
// as an empty text and fails too.
bool ParseInt(const std::string& text, std::int64_t& out) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

bool ReadJsonFile(const std::string& path, json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + " cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parser exceptions off: broken JSON comes back as a discarded value,
  // which the next line tests for.
  out = json::parse(text.str(), nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    error = path + " is not a JSON object";
    return false;
  }
  return true;
}

// Checks one audience answer ({"interstitials": [...]}) field by field.
bool ValidAudience(const json& answer, const std::string& where, std::string& error) {
  // Looking up a key before the type check is fine, since find gives end() on anything that is not
  // an object.
  const auto list = answer.find("interstitials");
  if (!answer.is_object() || list == answer.end() || !list->is_array()) {
    error = where + " has no interstitials array";
    return false;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& element = (*list)[i];
    const std::string at = where + ".interstitials[" + std::to_string(i) + "]";
    // REQUIRED decides only whether the key may be absent. A key that is present must hold a whole
    // number of 0 or more, so null fails even for an optional one.
    const auto seconds = [&](const char* key, bool required) {
      const auto it = element.find(key);
      if (it == element.end()) return !required;
      return it->is_number_integer() && it->get<std::int64_t>() >= 0;
    };
    // The order matters: operator[] on a const object needs the key to exist, so contains has to
    // come first, and the type check has to come before get.
    if (!element.is_object() || !element.contains("positionId") || !element["positionId"].is_number_integer() ||
        element["positionId"].get<int>() < 0 || element["positionId"].get<int>() >= POSITION_COUNT) {
      error = at + ": positionId must be a position number from 0 to " + std::to_string(POSITION_COUNT - 1);
      return false;
    }
    for (const char* key : {"interval", "firstDelay", "rewardVideoInterval"}) {
      if (!seconds(key, true)) {
        error = at + ": " + key + " must be a whole number of seconds";
        return false;
      }
    }
    if (!seconds("intervalInGame", false)) {
      error = at + ": intervalInGame must be a whole number of seconds";
      return false;
    }
    const auto mediations = element.find("mediations");
    // An empty object passes, because all_of is true over nothing; a weight of 0 passes too.
    if (mediations == element.end() || !mediations->is_object() ||
        !std::all_of(mediations->begin(), mediations->end(),
                     [](const json& weight) { return weight.is_number_integer() && weight.get<int>() >= 0; })) {
      error = at + ": mediations must map each mediation to a whole weight";
      return false;
    }
  }
  return true;
}

}  // namespace

// Kept out of the header so that users of ServiceServer need neither httplib nor the JSON library.
struct ServiceServer::Impl {
  ServiceStore& store;
  ServiceServerOptions options;
  httplib::Server http;
  // Stays -1 until Bind succeeds; Bind reads any value of 0 or less as failure.
  int port = -1;
  // Never cleared: once a stop is asked for, a later Run returns without listening.
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> running{false};

  // The routes capture this, so the object must keep its address; ServiceServer holds it by
  // pointer and never replaces it.
  Impl(ServiceStore& s, ServiceServerOptions o) : store(s), options(std::move(o)) { Route(); }

  void Route() {
    http.set_payload_max_length(options.maxBodyBytes);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // httplib answers some faults itself (413, 404, 400 for a broken request); give each a reason.
    http.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
      // httplib calls this for error answers the handlers wrote as well. A filled body means
      // Refuse has already given the reason, so "no player 7" is not overwritten by "no such
      // path".
      if (!res.body.empty()) return;
      switch (res.status) {
        case 413:
          Refuse(res, 413, "the request body is larger than " + std::to_string(options.maxBodyBytes) + " bytes");
          break;
        case 404:
          Refuse(res, 404, "no such path");
          break;
        default:
          Refuse(res, res.status, "the request was refused (" + std::to_string(res.status) + ")");
      }
    });
    // Whatever a handler throws ends as a 500 with a fixed text; the exception's own message is
    // not passed to the client.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      Refuse(res, 500, "the server failed on this request");
    });
    http.Post("/v3/games/players", [this](const httplib::Request& req, httplib::Response& res) { Register(req, res); });
    http.Get("/v4/games/players/audiencewelfare",
             [this](const httplib::Request& req, httplib::Response& res) { Audience(req, res); });
    http.Get("/v1/remote-config", [this](const httplib::Request&, httplib::Response& res) { RemoteConfig(res); });
    http.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) { Intake(req, res); });
    http.Get("/v1/events", [this](const httplib::Request& req, httplib::Response& res) { ReadEvents(req, res); });
    http.Get("/v1/stats", [this](const httplib::Request&, httplib::Response& res) {
      const ServiceCounts counts = store.Counts();
      Answer(res, 200,
             json{{"players", counts.players},
                  {"registrations", counts.registrations},
                  {"events", counts.events},
                  {"duplicates", counts.duplicates}});
    });
    http.Get("/probe",
             [](const httplib::Request&, httplib::Response& res) { res.set_content(PROBE_PAGE, "text/html"); });
  }

  // The makers' endpoints know the app by its package identifier.
  static bool FromTheApp(const httplib::Request& req, httplib::Response& res) {
    // Writes the refusal itself, so a handler that gets false has only to return.
    if (!req.get_header_value("pn").empty()) return true;
    Refuse(res, 400, "the pn header (the app's package identifier) is missing");
    return false;
  }

  void Register(const httplib::Request& req, httplib::Response& res) {
    if (!FromTheApp(req, res)) return;
    if (!IsJson(req)) return Refuse(res, 415, "the body must be application/json");
    const json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return Refuse(res, 400, "the body is not a JSON object");
    std::string device;
    // The emptiness test covers an absent, null or "" identifier, all of which OptionalText lets
    // through. The store finds a returning device by this text, so it cannot be left out.
    if (!OptionalText(body, "dIdentifier", &device) || device.empty()) {
      return Refuse(res, 400, "dIdentifier must be the device's identifier as a text");
    }
    std::string name;
    if (!OptionalText(body, "name", &name)) return Refuse(res, 400, "name must be a text or null");
    // These fields are checked for type and length only; just the device and the name go on to the
    // store.
    for (const char* key : {"advertisingId", "dModel", "dName", "dOs", "dLanguage", "afid"}) {
      if (!OptionalText(body, key)) return Refuse(res, 400, std::string(key) + " must be a text or null");
    }
    for (const char* key : {"dCpuCount", "dMemory"}) {
      if (!OptionalCount(body, key)) return Refuse(res, 400, std::string(key) + " must be a whole number");
    }
    std::string error;
    // A client that gets the 503, or loses the answer, can send the same request again: the store
    // gives a known device its existing player.
    const std::optional<PlayerRecord> player = store.RegisterPlayer(device, name, error);
    if (!player) return Refuse(res, 503, "the player could not be stored: " + error);
    Answer(res, 200, json{{"playerId", player->playerId}, {"deviceId", player->deviceId}, {"name", player->name}});
  }

  void Audience(const httplib::Request& req, httplib::Response& res) {
    if (!FromTheApp(req, res)) return;
    std::int64_t playerId = 0;
    // ParseInt also refuses a missing parameter, so no separate check for its presence is needed.
    if (!ParseInt(req.get_param_value("playerId"), playerId) || playerId <= 0) {
      return Refuse(res, 400, "playerId must be a registered player's id");
    }
    if (!store.HasPlayer(playerId)) return Refuse(res, 404, "no player " + std::to_string(playerId));
    json file;
    std::string error;
    // Read anew for each request, so an edit takes effect without a restart. The common list must
    // be valid even when the player has a list of their own.
    if (!ReadJsonFile(options.audienceFile, file, error) || !ValidAudience(file, "audience", error)) {
      return Refuse(res, 500, "the audience data cannot be served: " + error);
    }
    // Copies only this key, so the table of other players' settings is not sent along.
    json answer = json{{"interstitials", file["interstitials"]}};
    if (const auto players = file.find("players"); players != file.end()) {
      const auto own = players->is_object() ? players->find(std::to_string(playerId)) : players->end();
      if (players->is_object() && own != players->end()) {
        if (!ValidAudience(*own, "audience.players." + std::to_string(playerId), error)) {
          return Refuse(res, 500, "the audience data cannot be served: " + error);
        }
        // The player's own list replaces the common one whole; nothing is merged. If the file has
        // twelve common entries and player 7 has one, player 7 gets one.
        answer = json{{"interstitials", (*own)["interstitials"]}};
      }
    }
    Answer(res, 200, answer);
  }

  void RemoteConfig(httplib::Response& res) {
    json file;
    std::string error;
    if (!ReadJsonFile(options.remoteConfigFile, file, error)) {
      return Refuse(res, 500, "the remote configuration cannot be served: " + error);
    }
    const auto ads = file.find("ads_config");
    // ads_config must be a string that itself holds a JSON object: "{\"a\":1}" passes, a nested
    // object does not. Broken text parses to a discarded value, which is not an object, so the
    // same test catches it.
    if (ads == file.end() || !ads->is_string() || !json::parse(ads->get<std::string>(), nullptr, false).is_object()) {
      return Refuse(res, 500, "the remote configuration cannot be served: ads_config must be a JSON object's text");
    }
    Answer(res, 200, file);
  }

  void Intake(const httplib::Request& req, httplib::Response& res) {
    if (!IsJson(req)) return Refuse(res, 415, "the body must be application/json");
    const json body = json::parse(req.body, nullptr, false);
    const auto list = body.is_object() ? body.find("events") : body.end();
    if (body.is_discarded() || !body.is_object() || list == body.end() || !list->is_array()) {
      return Refuse(res, 400, "the body must be {\"events\": [...]}");
    }
    // Limits the number of events, apart from the byte limit httplib applies to the body; both
    // answer 413.
    if (list->size() > options.maxBatchEvents) {
      return Refuse(res, 413, "a batch holds at most " + std::to_string(options.maxBatchEvents) + " events");
    }
    std::vector<IntakeEvent> valid;
    json accepted = json::array();
    json rejected = json::array();
    // A bad sink or payload rejects only its own event, while a bad id refuses the batch; nothing
    // is stored before the loop ends, so that refusal leaves no part behind. With events a, b and
    // c where b has the sink "Ads", a and c are stored and accepted, and b is listed as rejected
    // with its reason.
    for (const json& event : *list) {
      const auto id = event.is_object() ? event.find("id") : event.end();
      if (!event.is_object() || id == event.end() || !id->is_string() ||
          !ValidToken(id->get<std::string>(), MAX_ID_LENGTH, true)) {
        // Without a readable id the sender cannot be told which event this was.
        return Refuse(res, 400, "every event needs an id of 1 to 64 letters, digits, _, - and .");
      }
      const std::string eventId = id->get<std::string>();
      const auto sink = event.find("sink");
      const auto payload = event.find("payload");
      if (sink == event.end() || !sink->is_string() || !ValidToken(sink->get<std::string>(), MAX_SINK_LENGTH, false)) {
        rejected.push_back(json{{"id", eventId}, {"reason", "sink must be 1 to 64 of a-z, 0-9, _, - and ."}});
      } else if (payload == event.end() || !payload->is_object()) {
        rejected.push_back(json{{"id", eventId}, {"reason", "payload must be a JSON object"}});
      } else {
        valid.push_back({eventId, sink->get<std::string>(), payload->dump()});
        accepted.push_back(eventId);
      }
    }
    std::string error;
    // A batch with nothing valid skips the store and still gets a 200 with its rejections. An id
    // stored earlier counts as accepted, so a sender may repeat a batch after a 503 or a lost
    // answer without storing events twice.
    if (!valid.empty() && !store.StoreEvents(valid, error)) {
      return Refuse(res, 503, "the events could not be stored: " + error);
    }
    Answer(res, 200, json{{"accepted", accepted}, {"rejected", rejected}});
  }

  void ReadEvents(const httplib::Request& req, httplib::Response& res) {
    // AFTER is exclusive, so a reader pages by passing the last seq it got. With 41, 42 and 45
    // stored, after=40&limit=2 gives 41 and 42, and after=42 then gives 45.
    std::int64_t after = 0;
    std::int64_t limit = 1000;
    if (req.has_param("after") && (!ParseInt(req.get_param_value("after"), after) || after < 0)) {
      return Refuse(res, 400, "after must be a sequence number (0 or more)");
    }
    if (req.has_param("limit") && (!ParseInt(req.get_param_value("limit"), limit) || limit < 1 ||
                                   limit > static_cast<std::int64_t>(MAX_READ_LIMIT))) {
      return Refuse(res, 400, "limit must be from 1 to " + std::to_string(MAX_READ_LIMIT));
    }
    json events = json::array();
    // Without a sink parameter the text is empty, which the store takes as all sinks.
    for (const StoredEvent& e : store.ReadEvents(req.get_param_value("sink"), after, static_cast<std::size_t>(limit))) {
      // The payload is stored as text and parsed again here, so the reader gets it as a JSON
      // object and not as an escaped string.
      events.push_back(json{{"seq", e.seq},
                            {"id", e.id},
                            {"sink", e.sink},
                            {"payload", json::parse(e.payload, nullptr, false)},
                            {"receivedMs", e.receivedMs}});
    }
    Answer(res, 200, json{{"events", events}});
  }
};

ServiceServer::ServiceServer(ServiceStore& store, ServiceServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {}

ServiceServer::~ServiceServer() { Stop(); }

// Separate from Run so that the caller learns of a failure, and of the port the system chose,
// before serving begins. When binding fails, port stays at or below 0, and the error names the
// port asked for.
bool ServiceServer::Bind(std::string& error) {
  const std::string& host = impl_->options.host;
  if (impl_->options.port == 0) {
    impl_->port = impl_->http.bind_to_any_port(host);
  } else if (impl_->http.bind_to_port(host, impl_->options.port)) {
    impl_->port = impl_->options.port;
  }
  if (impl_->port <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(impl_->options.port);
    return false;
  }
  return true;
}

int ServiceServer::port() const { return impl_->port; }

void ServiceServer::Run() {
  // Set before stopRequested is read, while Stop sets stopRequested before it reads running.
  // Whichever thread comes first, either Run sees the request and does not listen, or Stop sees
  // running and waits for the listener. Swapping the two lines in either method would let a stop
  // go unnoticed.
  impl_->running.store(true);
  if (!impl_->stopRequested.load()) impl_->http.listen_after_bind();
  impl_->running.store(false);
}

// Does not wait for Run to return; the caller has to join its thread. The loop makes at most 2000
// waits of at least 1 ms, about two seconds, so Stop cannot hang on a listener that never comes
// up.
void ServiceServer::Stop() {
  impl_->stopRequested.store(true);
  // A stop that lands while Run is between its check and listening would be
  // lost by the library; it is repeated until the loop is seen running or gone.
  for (int i = 0; i < 2000 && impl_->running.load(); ++i) {
    if (impl_->http.is_running()) {
      impl_->http.stop();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_->http.stop();
}

}  // namespace game::service
