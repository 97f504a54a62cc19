#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/color.h"
#include "util/vector.h"

#include <vector>

namespace game {

class Text;

/// A styling pass over every label of the loaded scenes, run by hand while
/// building a screen: one face, white letters and the same outline, except
/// for the labels listed in textsIgnoreStyle. The game has one typeface
/// (DejaVu); the face chosen here is its bold or regular cut.
class ValidateText : public Component {
 public:
  GAME_COMPONENT(ValidateText)

  /// Styles every label (active or not) not in textsIgnoreStyle and counts them in validateCount.
  void ValidateAllUIText();

  /// The bold cut of the face rather than the regular one.
  bool font = true;
  Color outlineColor = Color::black();
  /// Outline distance in pixels; the wider of the two is used.
  Vector2 outlineSize{3.0f, 3.0f};
  std::vector<Ref<Text>> textsIgnoreStyle;
  int validateCount = 0;
};

}  // namespace game
