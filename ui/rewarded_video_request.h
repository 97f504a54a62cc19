#pragma once

#include <functional>
#include <string>

namespace game {

/// What the screens hear back from a rewarded video.
struct RewardedVideoCallbacks {
  /// No video could be shown.
  std::function<void()> failed;
  /// The video closed; REWARDED when it was watched to its reward.
  std::function<void(bool rewarded)> closed;
};

/// How a screen asks for a rewarded video at a named position ("UnlimitedAmmo", "FreeDollar", ...): the
/// screens sit below the ads, so whoever assembles the scene hands them this. A screen without one treats
/// every request as failed.
using RewardedVideoRequest = std::function<void(const std::string& position, RewardedVideoCallbacks callbacks)>;

/// The text every screen shows when a rewarded choice yields nothing.
inline constexpr const char* VIDEO_NOT_AVAILABLE = "Video not available";

/// Asks REQUEST for a rewarded video at POSITION; ONREWARDED runs only when it was watched to its reward.
/// Every other outcome (no request, no video, closed early) posts the toast VIDEO_NOT_AVAILABLE from SENDER
/// and grants nothing.
void AskRewardedVideo(const RewardedVideoRequest& request, const void* sender, const std::string& position,
                      std::function<void()> onRewarded);

}  // namespace game
