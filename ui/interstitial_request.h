#pragma once

#include <functional>
#include <string>

namespace game {

/// How a screen asks for an interstitial at a named position ("X_Setting", "X_Rate", "NoThank_Offer", ...) after
/// one of its choices: the screens sit below the ads, so whoever assembles the scene hands them this. CLOSED runs
/// once, whether an ad was shown or the pacing left it out; a screen without a request goes on as if none was
/// shown.
using InterstitialRequest = std::function<void(const std::string& position, std::function<void()> closed)>;

}  // namespace game
