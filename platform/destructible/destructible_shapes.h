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

  /// How many blast masks there are.
  static constexpr int BLAST_MASK_COUNT = 3;
  /// Blast hole VARIANT (wrapped into 0..BLAST_MASK_COUNT-1): a round hole
  /// whose rim is ragged, each variant with its own rim, so that neighbouring
  /// holes do not look stamped from one die. All are painted on the first call.
  static const std::shared_ptr<Texture2D>& BlastMask(int variant);
};

}  // namespace game
