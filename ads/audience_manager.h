#pragma once

#include "core/singleton_data_asset.h"

namespace game {

/// Asks the makers' server for the per-player audience data that paces ads.
/// For now it only remembers that fresh data is wanted: the request to the
/// server and the answer's use come with the ad pacing work.
class AudienceManager : public SingletonDataAsset<AudienceManager> {
 public:
  static constexpr const char* TYPE_NAME = "AudienceManager";

  /// Marks the current player's audience data as wanted.
  void LoadAudienceDataFromServer();
  /// Has every player id stored from now on ask for that player's audience
  /// data; called once at start-up, again is harmless.
  static void ListenForPlayerIds();
  /// Requests asked for since the run began and not yet sent.
  int pendingRequests() const { return pendingRequests_; }

 protected:
  void ReadAsset(DataRecord& root) override;

 private:
  friend class SingletonDataAsset<AudienceManager>;
  AudienceManager() = default;

  int pendingRequests_ = 0;
};

}  // namespace game
