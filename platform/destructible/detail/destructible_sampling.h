#pragma once

#include "platform/render/texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game::destructible_detail {

/// A shape's alpha with a transparent border two texels wide, so that the four
/// taps of a bilinear sample never leave it, and for each row of sample bases
/// the span where all four taps are opaque and the span outside which all are
/// clear: most pixels of a stamp fall in one or the other and need no sample.
struct ShapePlane {
  static constexpr int BORDER = 2;

  int width = 0;
  int height = 0;
  int stride = 0;
  int rows = 0;
  std::vector<std::uint8_t> alpha;
  // Per base row iy (bordered): bases ix in [opaqueLo, opaqueHi] read only
  // opaque taps; bases outside [supportLo, supportHi] read only clear ones.
  std::vector<int> opaqueLo, opaqueHi, supportLo, supportHi;

  void Load(const Texture2D& texture);
  /// Alpha at a point in texel units, 32.32 fixed point, texel centres at whole numbers.
  int Sample(std::int64_t tx, std::int64_t ty) const;
  /// Fills OUT[0..N) with the alpha at (tx + i * txStep, ty + i * tyStep).
  void Row(std::int64_t tx, std::int64_t txStep, std::int64_t ty, std::int64_t tyStep, int n, std::uint8_t* out) const;
};

/// The loaded plane of SHAPE, or null (a solid box) without a usable shape.
/// Planes of recent shapes are kept (per thread) while their textures live
/// unchanged.
const ShapePlane* PlaneOf(const std::shared_ptr<const Texture2D>& shape);

}  // namespace game::destructible_detail
