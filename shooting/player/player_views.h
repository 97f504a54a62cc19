#pragma once

#include "core/interface_ref.h"
#include "platform/scene/routine.h"
#include "util/vector.h"

namespace game {

// What the player and its coin reward ask of the screens and the camera drawn over them. Those
// live in the folders above shooting/, so the player knows them only through these interfaces,
// which they implement; the assembly hands them over, and the gameplay screen registers itself.

/// The gameplay screen as the player reads it: where a press may start play or aim, and the gun
/// buttons it locks once a shot is fired.
class PlayerScreen {
 public:
  /// The gameplay screen that woke, or null.
  static PlayerScreen* Current() { return screen_.Get(); }
  /// Called by the screen as it wakes.
  template <class C>
  static void Register(C& screen) {
    screen_ = &screen;
  }

  /// Whether the pointer lies inside the tap-to-play area.
  virtual bool MouseOnEnterLevelRange() const = 0;
  /// True unless the pointer lies on a control, so a press on one neither aims nor fires.
  virtual bool IsMouseNotOnUIElements() const = 0;
  /// True on the home face.
  virtual bool isShowing() const = 0;
  /// The gun-shop button's state.
  virtual void EnableSelectGunButton(bool enable) = 0;

 protected:
  ~PlayerScreen() = default;

 private:
  static inline InterfaceRef<PlayerScreen> screen_;
};

/// The camera's aiming moves.
class PlayerCamera {
 public:
  /// Moves out as a press begins.
  virtual void CamZoomOutMini() = 0;
  /// Moves back in as a shot is fired.
  virtual void CamZoomInMini() = 0;

 protected:
  ~PlayerCamera() = default;
};

/// The coin effects: the fly-in and the counter's count-up.
class CoinEffects {
 public:
  /// Flies the coin images from STARTPOS (reference-screen pixels) to the counter.
  virtual void AnimateCoins(Vector2 startPos) = 0;
  /// The count-up, started by the caller on its own component.
  virtual Routine CoinsRun(int increaseAmount, float totalDelay) = 0;

 protected:
  ~CoinEffects() = default;
};

/// The panel that shows a won level's coins.
class LevelCoinsPanel {
 public:
  /// The coins the level just won earned.
  virtual void SetUpSummaryWinLevel(int coinsGetInLevel) = 0;

 protected:
  ~LevelCoinsPanel() = default;
};

}  // namespace game
