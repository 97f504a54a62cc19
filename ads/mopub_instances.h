#pragma once

#include "ads/base_ads.h"

namespace game {

/// A named placeholder for the "mopub" ad network: it answers to its name and
/// otherwise keeps the base behaviour, so it never has an ad and never reports
/// its SDK as initialised.
class MopubInstances : public BaseAds {
 public:
  GAME_COMPONENT(MopubInstances)
  static constexpr const char* SOURCE = "mopub";

  std::string GetSource() override;
  /// Whether SOURCECODE, lower-cased, is "mopub".
  bool ValidateNetwork(const std::string& sourceCode) override;
};

}  // namespace game
