#pragma once

#include "util/vector.h"

namespace game {

inline constexpr int REFERENCE_WIDTH = 1080;
inline constexpr int REFERENCE_HEIGHT = 1920;

/// The reference screen every frame is drawn at: 1080 x 1920 pixels, portrait,
/// origin bottom-left, Y up. Windows of any size show it letterboxed.
class Screen {
 public:
  static int width() { return REFERENCE_WIDTH; }
  static int height() { return REFERENCE_HEIGHT; }
  static float aspect() { return static_cast<float>(REFERENCE_WIDTH) / static_cast<float>(REFERENCE_HEIGHT); }
};

/// Where the reference screen sits inside a window: scaled uniformly to the
/// largest size that fits, centred, with bars on the two spare sides.
struct Letterbox {
  /// Window pixels per reference pixel.
  float scale = 1.0f;
  /// The shown area in window pixels, origin top-left as windows count.
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  /// The letterbox for a window of WIDTH x HEIGHT pixels (at least 1 x 1).
  static Letterbox ForWindow(int width, int height);
  /// A window pixel (origin top-left, Y down) as a reference-screen pixel
  /// (origin bottom-left, Y up); points on the bars fall outside 0..1080 x 0..1920.
  Vector2 WindowToScreen(Vector2 window) const;
  /// The inverse of WindowToScreen.
  Vector2 ScreenToWindow(Vector2 screen) const;
};

}  // namespace game
