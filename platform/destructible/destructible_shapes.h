#pragma once

#include "platform/render/texture.h"

#include <memory>

namespace game {

/// Stamp shapes that ship with the destructible-sprite kit: white pictures
/// whose alpha is the shape, made once on first use.
class DestructibleShapes {
 public:
  /// A disc, fully opaque to 80 % of its radius and fading to nothing at the rim.
  static const std::shared_ptr<Texture2D>& SoftCircle();
  /// A blast: a rough disc with spikes of uneven length, hard edged.
  static const std::shared_ptr<Texture2D>& JaggedBlast();
  /// A hard-edged disc touching the texture's sides.
  static const std::shared_ptr<Texture2D>& HardCircle();
};

}  // namespace game
