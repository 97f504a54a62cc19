#include "platform/destructible/destructible_shapes.h"

#include "util/portable_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace game {
namespace {

constexpr int SHAPE_SIZE = 128;

// A white texture whose alpha is COVERAGE(distance from the centre / radius,
// angle), averaged over 4x4 samples a pixel so the edge is smooth. A shape
// known to be solid within SOLIDWITHIN and empty beyond EMPTYBEYOND (of the
// radius) is only asked about the ring between: the masks are made at start,
// and the angle and the rim's harmonics are most of their cost.
std::shared_ptr<Texture2D> Make(const std::function<float(float, float)>& coverage, float solidWithin = -1.0f,
                                float emptyBeyond = std::numeric_limits<float>::infinity()) {
  auto texture = std::make_shared<Texture2D>(SHAPE_SIZE, SHAPE_SIZE);
  const float half = SHAPE_SIZE * 0.5f;
  for (int y = 0; y < SHAPE_SIZE; ++y) {
    for (int x = 0; x < SHAPE_SIZE; ++x) {
      float sum = 0.0f;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float px = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - half) / half;
          const float py = (half - static_cast<float>(y) - (static_cast<float>(sy) + 0.5f) / 4.0f) / half;
          const float r = std::sqrt(px * px + py * py);
          if (r < solidWithin) {
            sum += 1.0f;
          } else if (!(r > emptyBeyond)) {
            sum += coverage(r, math::Atan2(py, px));
          }
        }
      }
      std::uint8_t* p = texture->Pixel(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum / 16.0f, 0.0f, 1.0f) * 255.0f));
    }
  }
  return texture;
}

}  // namespace

const std::shared_ptr<Texture2D>& DestructibleShapes::SoftCircle() {
  static const std::shared_ptr<Texture2D> shape = Make([](float r, float) {
    if (r <= 0.8f) return 1.0f;
    // A smoothstep over the outer fifth: r = 0.9 gives t = 0.5 and alpha 0.5, r = 0.95 gives t =
    // 0.25 and about 0.16. Past the rim the clamp holds t at 0.
    const float t = std::clamp((1.0f - r) / 0.2f, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
  });
  return shape;
}

const std::shared_ptr<Texture2D>& DestructibleShapes::JaggedBlast() {
  static const std::shared_ptr<Texture2D> shape = Make([](float r, float angle) {
    // Fixed harmonics and eleven spikes: the same blast every run.
    float edge = 0.72f + 0.06f * math::Sin(3.0f * angle + 0.4f) + 0.04f * math::Sin(7.0f * angle + 1.3f);
    const float spikes = 0.5f + 0.5f * math::Cos(11.0f * angle);
    edge += 0.2f * math::Pow(spikes, 6.0f) * (0.6f + 0.4f * math::Sin(5.0f * angle + 2.0f));
    edge = std::min(edge, 1.0f);
    return r <= edge ? 1.0f : 0.0f;
  });
  return shape;
}

const std::shared_ptr<Texture2D>& DestructibleShapes::HardCircle() {
  static const std::shared_ptr<Texture2D> shape = Make([](float r, float) { return r <= 1.0f ? 1.0f : 0.0f; });
  return shape;
}

const std::shared_ptr<Texture2D>& DestructibleShapes::BlastMask(int variant) {
  // Fixed harmonics per variant: the same masks every run. The rim stays
  // between 0.78 and 1.0 of the radius, so every hole is about as big as asked.
  struct Rim {
    int a, b, c;
    float phase;
  };
  static constexpr std::array<Rim, BLAST_MASK_COUNT> RIMS{{{5, 9, 17, 0.3f}, {4, 11, 19, 1.7f}, {6, 13, 23, 2.9f}}};
  // The rim's reach, with room for the rounding of its sum: no sample nearer is outside, none farther inside.
  constexpr float RIM_INNERMOST = 0.89f - 0.05f - 0.035f - 0.025f - 0.01f;
  constexpr float RIM_OUTERMOST = 0.89f + 0.05f + 0.035f + 0.025f + 0.01f;
  static const std::array<std::shared_ptr<Texture2D>, BLAST_MASK_COUNT> masks = [] {
    std::array<std::shared_ptr<Texture2D>, BLAST_MASK_COUNT> made;
    for (std::size_t i = 0; i < made.size(); ++i) {
      const Rim rim = RIMS[i];
      made[i] = Make(
          [rim](float r, float angle) {
            const float edge = 0.89f + 0.05f * math::Sin(static_cast<float>(rim.a) * angle + rim.phase) +
                               0.035f * math::Sin(static_cast<float>(rim.b) * angle + 2.0f * rim.phase) +
                               0.025f * math::Sin(static_cast<float>(rim.c) * angle + 3.0f * rim.phase);
            return r <= edge ? 1.0f : 0.0f;
          },
          RIM_INNERMOST, RIM_OUTERMOST);
    }
    return made;
  }();
  const int wrapped = ((variant % BLAST_MASK_COUNT) + BLAST_MASK_COUNT) % BLAST_MASK_COUNT;
  return masks[static_cast<std::size_t>(wrapped)];
}

}  // namespace game
