#pragma once

#include "ads/base_ads.h"

namespace game {

/// A named placeholder for the "ironsource" ad network: it answers to its name and
/// otherwise keeps the base behaviour, so it never has an ad and never reports
/// its SDK as initialised.
class IronSourceIntances : public BaseAds {
 public:
  GAME_COMPONENT(IronSourceIntances)
  static constexpr const char* SOURCE = "ironsource";

  std::string GetSource() override;
  /// Whether SOURCECODE, lower-cased, is "ironsource".
  bool ValidateNetwork(const std::string& sourceCode) override;
};

}  // namespace game
