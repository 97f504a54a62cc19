/*
 * Starts the service server as a process of its own and checks over HTTP what it answers, stores
 * and refuses. A test begins with its own directory and a running server, sends requests through
 * the fixture's helpers, and compares the answers with the server's counters and event listing.
 * Directory and server are the state a test shares: where the server is stopped and started again
 * the directory stays, so what was stored must still be there.
 */
#include "tests/support/service_server_support.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace game {
namespace {

using nlohmann::json;

class ServiceServerTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test sends requests to a server
  // that did not start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  httplib::Result Post(const std::string& path, const std::string& body,
                       const httplib::Headers& headers = {{"pn", "com.kelvari.physicsshooter"}},
                       const char* type = "application/json") {
    return Client().Post(path.c_str(), headers, body, type);
  }
  httplib::Result Get(const std::string& path,
                      const httplib::Headers& headers = {{"pn", "com.kelvari.physicsshooter"}}) {
    return Client().Get(path.c_str(), headers);
  }
  std::int64_t Register(const std::string& device) {
    const auto answer = Post("/v3/games/players", json{{"dIdentifier", device}, {"name", nullptr}}.dump());
    EXPECT_TRUE(answer && answer->status == 200);
    // Gives -1 when there is no answer or no playerId in it. The check above is an EXPECT because
    // gtest's ASSERT macros return no value and cannot stand in a function that returns one.
    return answer ? json::parse(answer->body).value("playerId", std::int64_t{-1}) : -1;
  }
  // Builds a new client for each request and reads the port at that moment, so a request after a
  // restart goes to the server now running. The five-second read timeout turns a hanging server
  // into a failed request instead of a stuck test.
  httplib::Client Client() {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(5, 0);
    return client;
  }

  // Must stay above server_: members are built in order of declaration and destroyed in reverse,
  // so the path exists when the server is given it, and the server goes before its directory.
  testing::TempDir dir_{"service-server"};
  testing::ServiceServerProcess server_{dir_.path};
};

struct BadRequest {
  const char* name;
  const char* method;
  const char* path;
  std::string body;
  bool withPackage;
  const char* type;
  int status;
  const char* reason;  // a word of the error text
};

TEST_F(ServiceServerTest, BadRequestsGetA4xxWithAReason) {
  // The oversized body is 2 << 20 = 2097152 letters x, which is not JSON either: status 413
  // instead of 400 shows that the size is judged before the content.
  const BadRequest cases[] = {
      {"no package header", "POST", "/v3/games/players", R"({"dIdentifier":"a"})", false, "application/json", 400,
       "pn"},
      {"not JSON", "POST", "/v3/games/players", "dIdentifier=a", true, "text/plain", 415, "application/json"},
      {"broken JSON", "POST", "/v3/games/players", R"({"dIdentifier":)", true, "application/json", 400, "JSON"},
      {"no device", "POST", "/v3/games/players", R"({"name":"x"})", true, "application/json", 400, "dIdentifier"},
      {"empty device", "POST", "/v3/games/players", R"({"dIdentifier":""})", true, "application/json", 400,
       "dIdentifier"},
      {"name a number", "POST", "/v3/games/players", R"({"dIdentifier":"a","name":5})", true, "application/json", 400,
       "name"},
      {"negative memory", "POST", "/v3/games/players", R"({"dIdentifier":"a","dMemory":-1})", true, "application/json",
       400, "dMemory"},
      {"no player id", "GET", "/v4/games/players/audiencewelfare", "", true, "", 400, "playerId"},
      {"player id not a number", "GET", "/v4/games/players/audiencewelfare?playerId=1x", "", true, "", 400, "playerId"},
      {"unknown player", "GET", "/v4/games/players/audiencewelfare?playerId=999", "", true, "", 404, "999"},
      {"no events array", "POST", "/v1/events", R"({"event":[]})", true, "application/json", 400, "events"},
      {"event without id", "POST", "/v1/events", R"({"events":[{"sink":"analytics","payload":{}}]})", true,
       "application/json", 400, "id"},
      {"oversized body", "POST", "/v1/events", std::string(2 << 20, 'x'), true, "application/json", 413, "larger"},
      {"bad read limit", "GET", "/v1/events?limit=0", "", true, "", 400, "limit"},
      {"unknown path", "GET", "/v2/anything", "", true, "", 404, "no such path"},
  };
  for (const BadRequest& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers headers;
    if (c.withPackage) headers.emplace("pn", "com.kelvari.physicsshooter");
    // The headers are passed even when empty, because leaving them out would bring back the
    // helpers' default package header.
    const auto answer = std::string(c.method) == "GET" ? Get(c.path, headers) : Post(c.path, c.body, headers, c.type);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status) << answer->body;
    const json error = json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(error.is_object() && error.contains("error")) << answer->body;
    EXPECT_NE(error["error"].get<std::string>().find(c.reason), std::string::npos) << answer->body;
  }
  // Some rows carry a usable device and are wrong elsewhere, such as the one with memory -1, so a
  // server that stored the player before checking the rest would show up here.
  EXPECT_EQ(server_.Stats()["players"], 0) << "a refused registration made a player";
}

TEST_F(ServiceServerTest, ADeviceIsOnePlayerAndGetsItsAudienceData) {
  const std::int64_t first = Register("device-a");
  EXPECT_EQ(Register("device-a"), first) << "a repeated registration made a second player";
  const std::int64_t second = Register("device-b");
  EXPECT_NE(second, first);
  const auto answer = Get("/v4/games/players/audiencewelfare?playerId=" + std::to_string(first));
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200) << answer->body;
  const json audience = json::parse(answer->body);
  ASSERT_TRUE(audience["interstitials"].is_array());
  EXPECT_FALSE(audience["interstitials"].empty());
  EXPECT_TRUE(audience["interstitials"][0]["mediations"].is_object());
  // Device-a registers twice and device-b once: three registrations, but two players.
  EXPECT_EQ(server_.Stats()["players"], 2);
  EXPECT_EQ(server_.Stats()["registrations"], 3);
}

TEST_F(ServiceServerTest, TheOperatorsAudienceFileIsReadAtEveryRequest) {
  const std::int64_t player = Register("device-a");
  const std::string path = "/v4/games/players/audiencewelfare?playerId=" + std::to_string(player);
  // The file is named while the server is down, for the next Start. The player registered before
  // the stop has to survive it, as the request path keeps using that id.
  ASSERT_EQ(server_.Stop(), 0);
  server_.audienceFile = (dir_.path / "audience.json").string();
  // The id becomes the key under players, "1" for player 1. The general list is empty, so position
  // 9 can come from that entry alone. The temporary stream closes the file at the end of the
  // statement, before the server starts.
  std::ofstream(server_.audienceFile) << R"({"interstitials": [], "players": {")" << player
                                      << R"(": {"interstitials": [{"positionId": 9, "interval": 5, "firstDelay": 1,
      "rewardVideoInterval": 2, "mediations": {"maxapplovin": 1}}]}}})";
  ASSERT_TRUE(server_.Start());
  auto answer = Get(path);
  ASSERT_TRUE(answer);
  EXPECT_EQ(json::parse(answer->body)["interstitials"][0]["positionId"], 9) << "the player's own pacing";
  // An edit that breaks the file is answered with the reason, not with half the data.
  std::ofstream(server_.audienceFile) << R"({"interstitials": [{"positionId": 40}]})";
  // There was no restart since the edit, so the running server must have read the file again.
  answer = Get(path);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 500);
  EXPECT_NE(answer->body.find("positionId"), std::string::npos) << answer->body;
}

TEST_F(ServiceServerTest, IntakeStoresEachIdOnceAndSaysWhatItRejected) {
  const std::string batch = json{{"events",
                                  {{{"id", "e1"}, {"sink", "analytics"}, {"payload", {{"n", 1}}}},
                                   {{"id", "e2"}, {"sink", "attribution"}, {"payload", {{"n", 2}}}},
                                   {{"id", "e3"}, {"sink", "Not A Sink"}, {"payload", {{"n", 3}}}},
                                   {{"id", "e4"}, {"sink", "analytics"}, {"payload", "text"}}}}}
                                .dump();
  // The second delivery must get the same answer as the first: e1 and e2 are accepted although
  // already stored, so a sender that missed the first answer can still drop them.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first delivery" : "the same batch again");
    const auto answer = Post("/v1/events", batch);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    const json ack = json::parse(answer->body);
    EXPECT_EQ(ack["accepted"], json({"e1", "e2"}));
    ASSERT_EQ(ack["rejected"].size(), 2u);
    EXPECT_EQ(ack["rejected"][0]["id"], "e3");
    EXPECT_EQ(ack["rejected"][1]["id"], "e4");
  }
  const json stats = server_.Stats();
  EXPECT_EQ(stats["events"], 2);
  // The first round stores two ids and the second meets them again; e3 and e4, rejected both
  // times, count in neither number.
  EXPECT_EQ(stats["duplicates"], 2);
  const json attribution = server_.GetJson("/v1/events?sink=attribution");
  ASSERT_EQ(attribution["events"].size(), 1u);
  EXPECT_EQ(attribution["events"][0]["payload"]["n"], 2);
  // The listing starts behind the given number, so e2 itself is not returned, and e1 was stored
  // before it.
  const json after = server_.GetJson("/v1/events?after=" + std::to_string(attribution["events"][0]["seq"].get<int>()));
  EXPECT_TRUE(after["events"].empty());
}

TEST_F(ServiceServerTest, ServesTheRemoteConfigurationAndTheProbePage) {
  const json config = server_.GetJson("/v1/remote-config");
  ASSERT_TRUE(config.is_object());
  ASSERT_TRUE(config["ads_config"].is_string());
  EXPECT_TRUE(json::parse(config["ads_config"].get<std::string>()).is_object());
  EXPECT_TRUE(config.contains("kpi_threshold"));
  // With empty headers, the probe page must answer without the package header.
  const auto probe = Get("/probe", {});
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->status, 200);
  EXPECT_EQ(probe->get_header_value("Content-Type"), "text/html");
}

TEST_F(ServiceServerTest, ListensOnLoopbackStopsCleanlyOnSigtermAndKeepsWhatItStored) {
  EXPECT_NE(server_.Output().find("listening on http://127.0.0.1:"), std::string::npos) << server_.Output();
  const std::int64_t player = Register("device-a");
  ASSERT_EQ(Post("/v1/events", R"({"events":[{"id":"k1","sink":"analytics","payload":{}}]})")->status, 200);
  EXPECT_EQ(server_.Stop(), 0) << server_.Output();
  EXPECT_NE(server_.Output().find("stopped"), std::string::npos) << server_.Output();
  ASSERT_TRUE(server_.Start());
  // A new process on the same directory must give the device its earlier id and still count event
  // k1.
  EXPECT_EQ(Register("device-a"), player);
  EXPECT_EQ(server_.Stats()["events"], 1);
}

}  // namespace
}  // namespace game
