#pragma once

#include "ads/base_ads.h"

namespace game {

/// A named placeholder for the "googleadsmanager" ad network: it answers to its name and
/// otherwise keeps the base behaviour, so it never has an ad and never reports
/// its SDK as initialised.
class GoogleAdsInstances : public BaseAds {
 public:
  GAME_COMPONENT(GoogleAdsInstances)
  static constexpr const char* SOURCE = "googleadsmanager";

  std::string GetSource() override;
  /// Whether SOURCECODE, lower-cased, is "googleadsmanager".
  bool ValidateNetwork(const std::string& sourceCode) override;
};

}  // namespace game
