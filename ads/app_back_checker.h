#pragma once

#include <atomic>

namespace game {

/// Why the app last left the foreground.
enum class AppBackgroundState {
  None = 0,
  /// Reserved; nothing sets it.
  AdsShowing = 1,
  /// An ad was asked for, so the next trip to the background belongs to the ad.
  Ads = 3,
};

/// The return-from-background rules. For now it holds only the state the ads
/// controller shares with them; the interstitial on return comes with them.
class AppBackChecker {
 public:
  /// None at start. Written by the ads controller on the main thread and by the
  /// return-from-background reset, whose delay may end on another thread.
  static inline std::atomic<AppBackgroundState> State{AppBackgroundState::None};
};

}  // namespace game
