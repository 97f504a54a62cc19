#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/color.h"

#include <array>

namespace game {

class SpriteRenderer;

/// The times of day the backdrop is tinted for.
enum class ColorPoint { Morning = 0, Lunch = 1, Afternoon = 2, Night = 3 };

/// One time of day's look of the backdrop. The backdrop is a sprite, so its
/// material is the tint its pictures are multiplied by.
struct GradientColorPoint {
  /// Names the entry for authors; the entries are used by position.
  ColorPoint point = ColorPoint::Morning;
  Color material = Color::white();
};

/// Tints the world backdrop by the local hour and fades the sun to match,
/// once when the scene starts: a game running past an hour keeps its tint.
class UpdateBgMaterialAsRealTime : public Component {
 public:
  GAME_COMPONENT(UpdateBgMaterialAsRealTime)

  // Set with the scene.
  Ref<SpriteRenderer> _renderer;
  /// Morning, midday, afternoon and night, in that order.
  std::array<GradientColorPoint, 4> materialBgRealtimes;
  Ref<SpriteRenderer> sunSprite;

  static constexpr float SUN_FADE_SECONDS = 0.5f;

  /// The entry of materialBgRealtimes and the sun's alpha for HOUR (0-23).
  struct Look {
    int entry;
    float sunAlpha;
  };
  static Look LookAt(int hour);

  void Start() override;
  /// Sets the backdrop's tint for the current hour and fades the sun to its alpha.
  void UpdateMaterial();
};

}  // namespace game
