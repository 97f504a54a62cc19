#pragma once

#include "core/singleton_data_asset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// Asks the makers' server for the per-player audience data that paces ads
/// and hands the answer to AudienceAdsManager. Main thread only.
class AudienceManager : public SingletonDataAsset<AudienceManager> {
 public:
  static constexpr const char* TYPE_NAME = "AudienceManager";
  static constexpr const char* API_AUDIENCE = "/v4/games/players/audiencewelfare";

  using QueryParams = std::vector<std::pair<std::string, std::string>>;
  using OnRequestFinished =
      std::function<void(std::int64_t statusCode, const std::string& message, const std::string& responseStr)>;
  /// How a GET reaches the makers' server: the REST client, which sits above
  /// the ads and is handed over here by the app at start-up.
  using RequestSender =
      std::function<void(const std::string& path, const QueryParams& queryParams, OnRequestFinished onRequestFinished)>;
  /// Null for none: requests are then only counted.
  static void SetRequestSender(RequestSender sender);

  /// Asks the server for the stored player's audience data (nothing while no id is stored).
  void LoadAudienceDataFromServer();
  /// The server's answer: only status 200 goes on to LoadAudienceData.
  void OnRequestAudienceDataFromServerFinish(std::int64_t statusCode, const std::string& message,
                                             const std::string& responseStr);
  /// Applies an answer's text; one that does not parse is logged and changes nothing.
  void LoadAudienceData(const std::string& json);
  /// Has every player id stored from now on ask for that player's audience
  /// data; called once at start-up, again is harmless.
  static void ListenForPlayerIds();
  /// Times the data was asked for since the run began.
  int requestCount() const { return requestCount_; }

 protected:
  void ReadAsset(DataRecord& root) override;

 private:
  friend class SingletonDataAsset<AudienceManager>;
  AudienceManager() = default;

  int requestCount_ = 0;
};

}  // namespace game
