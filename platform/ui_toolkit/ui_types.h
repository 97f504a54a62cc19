#pragma once

namespace game {

/// Where content sits inside a rectangle (text, grid cells).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Horizontal placement of TextAnchor: 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
/// Vertical placement of TextAnchor: 0 bottom, 0.5 middle, 1 top.
inline float VerticalFraction(TextAnchor anchor) {
  // The anchors run in rows of three, top row first.
  const int row = static_cast<int>(anchor) / 3;
  return 1.0f - static_cast<float>(row) * 0.5f;
}

/// Inner margins in pixels.
struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

}  // namespace game
