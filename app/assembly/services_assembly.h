#pragma once

namespace game {

class AdsController;
class DataRecord;

/// The values set with the main scene for the services and checks around the game.
struct ServicesValues {
  /// The start-up listens to the attribution service's conversion data.
  bool getConversionData = true;
  /// The interstitial on return from the background is on.
  bool hasInterAppBack = true;
  /// Seconds of play without a touch before the idle popup shows.
  float intervalShow = 60.0f;
};

/// Reads the "SDKInitializer", "AppBackChecker" and "ScreenSleepChecker" objects of the scene values.
void ReadServicesValues(DataRecord& root, ServicesValues& values);

/// Starts the run's reports afresh (nothing held, the remote service not ready), makes the ads report and
/// read remote settings through the analytics and the remote configuration, and builds the start-up
/// sequence (which sets ADS up), the gameplay tracking, the return-from-background check and the
/// connectivity and idle popups.
void BuildServices(const ServicesValues& values, AdsController* ads);

}  // namespace game
