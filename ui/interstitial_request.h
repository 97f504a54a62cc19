#pragma once

#include <functional>
#include <string>

namespace game {

/// How a screen asks for an interstitial at a named position ("X_Shop", "NoThank_TryOut", ...): the screens
/// sit below the ads, so whoever assembles the scene hands them this. DONE runs once, whether an ad was shown
/// or not. A screen without one asks for nothing and goes on at once.
using InterstitialRequest = std::function<void(const std::string& position, std::function<void()> done)>;

}  // namespace game
