/*
 * Samples a stamp shape's alpha bilinearly at 32.32 fixed-point texel positions. Load copies a
 * texture's alpha into a bordered plane and records, for each row, where samples are surely opaque
 * or surely clear. Sample and Row use those intervals to skip blending, and Row hands what remains
 * to BlendRow. PlaneOf supplies planes from a small cache, so repeated stamps with one unchanged
 * texture load it once while its entry lasts.
 */
#include "platform/destructible/detail/destructible_sampling.h"

#include "platform/destructible/detail/destructible_kernels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace game::destructible_detail {

void ShapePlane::Load(const Texture2D& texture) {
  width = texture.width();
  height = texture.height();
  stride = width + 2 * BORDER;
  rows = height + 2 * BORDER;
  // The border stays at alpha 0, so samples at the shape's edge fade out and their neighbours
  // still lie in the plane.
  alpha.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = texture.Pixel(0, y) + 3;
    std::uint8_t* to = alpha.data() + static_cast<std::size_t>(y + BORDER) * static_cast<std::size_t>(stride) + BORDER;
    for (int x = 0; x < width; ++x) to[x] = from[static_cast<std::size_t>(x) * 4];
  }
  const auto r = static_cast<std::size_t>(rows);
  // Low 1 and high 0 mean an empty interval, which no index can fall in.
  opaqueLo.assign(r, 1);
  opaqueHi.assign(r, 0);
  supportLo.assign(r, 1);
  supportHi.assign(r, 0);
  // A base blends with the next row and column, so the last row can be no base; its intervals stay
  // empty and Sample answers 0 there.
  for (int iy = 0; iy + 1 < rows; ++iy) {
    const std::uint8_t* top = alpha.data() + static_cast<std::size_t>(iy) * static_cast<std::size_t>(stride);
    const std::uint8_t* bottom = top + stride;
    const auto row = static_cast<std::size_t>(iy);
    int runStart = -1, bestLo = 1, bestHi = 0;
    for (int ix = 0; ix + 1 < stride; ++ix) {
      // If all four texels are 255, every blend of them is 255; if all are 0, every blend is 0.
      // That is why both tests can stand in for sampling.
      const int lo = std::min(std::min(top[ix], top[ix + 1]), std::min(bottom[ix], bottom[ix + 1]));
      const int hi = std::max(std::max(top[ix], top[ix + 1]), std::max(bottom[ix], bottom[ix + 1]));
      if (hi > 0) {
        // Support runs from the first to the last base with any alpha; clear gaps between them are
        // simply sampled.
        if (supportLo[row] > supportHi[row]) supportLo[row] = ix;
        supportHi[row] = ix;
      }
      // The longest opaque run; others are sampled, which is only slower.
      if (lo == 255) {
        if (runStart < 0) runStart = ix;
        // The empty best counts as -1, so a run of a single base (0) already wins. Equal lengths
        // keep the first.
        if (ix - runStart > bestHi - bestLo) {
          bestLo = runStart;
          bestHi = ix;
        }
      } else {
        runStart = -1;
      }
    }
    opaqueLo[row] = bestLo;
    opaqueHi[row] = bestHi;
  }
}

// tx may lie far outside the shape, since the intervals turn it away before any texel is read. The
// row is indexed unchecked, so ty must fall within the bordered rows.
int ShapePlane::Sample(std::int64_t tx, std::int64_t ty) const {
  const int ix = static_cast<int>(tx >> 32) + BORDER;
  const int iy = static_cast<int>(ty >> 32) + BORDER;
  const auto row = static_cast<std::size_t>(iy);
  if (ix >= opaqueLo[row] && ix <= opaqueHi[row]) return 255;
  if (ix < supportLo[row] || ix > supportHi[row]) return 0;
  const int fx = static_cast<int>(tx >> 24) & 255;
  const int fy = static_cast<int>(ty >> 24) & 255;
  const std::uint8_t* p = alpha.data() + static_cast<std::ptrdiff_t>(iy) * stride + ix;
  const int upper = p[0] * (256 - fx) + p[1] * fx;
  const int lower = p[stride] * (256 - fx) + p[stride + 1] * fx;
  return (upper * (256 - fy) + lower * fy + 32768) >> 16;
}

void ShapePlane::Row(std::int64_t tx, std::int64_t txStep, std::int64_t ty, std::int64_t tyStep, int n,
                     std::uint8_t* out) const {
  // A turned stamp changes texel row along the way, so no single pair of intervals holds for all
  // its pixels.
  if (tyStep != 0) {
    for (int i = 0; i < n; ++i, tx += txStep, ty += tyStep) out[i] = static_cast<std::uint8_t>(Sample(tx, ty));
    return;
  }
  // Along a texel row (unturned stamps) the base moves monotonically, so the
  // row falls into at most five runs: clear, sampled, opaque, sampled, clear.
  const auto row = static_cast<std::size_t>((ty >> 32) + BORDER);
  const int oLo = opaqueLo[row], oHi = opaqueHi[row], sLo = supportLo[row], sHi = supportHi[row];
  const bool anyOpaque = oLo <= oHi;
  // Computed from the start of the row, so that any pixel can be probed without stepping through
  // those before it.
  const auto baseOf = [&](int i) { return static_cast<int>((tx + txStep * i) >> 32) + BORDER; };
  // The run a base falls in; monotonic in the base.
  const auto runOf = [&](int ix) {
    if (ix < sLo) return 0;
    if (ix > sHi) return 4;
    if (!anyOpaque || ix < oLo) return 1;
    return ix <= oHi ? 2 : 3;
  };
  const int fy = static_cast<int>(ty >> 24) & 255;
  // The kernel indexes from the first texel of the shape, not of the border.
  const std::uint8_t* top = alpha.data() + static_cast<std::ptrdiff_t>(row) * stride + BORDER;
  const std::uint8_t* bottom = top + stride;
  int i = 0;
  while (i < n) {
    const int run = runOf(baseOf(i));
    // The last pixel of this run: gallop, then halve.
    int good = i, bad = n;
    // For a run of 10 from pixel 0 the gallop accepts 1, 3 and 7 and fails at 15; halving then
    // narrows to 9, so end is 10. Because runs are monotonic, a match at the probe covers all
    // pixels before it. If no probe fails, bad stays n, which is never probed.
    for (int step = 1; good + step < n; step *= 2) {
      if (runOf(baseOf(good + step)) != run) {
        bad = good + step;
        break;
      }
      good += step;
    }
    while (bad - good > 1) {
      const int mid = (good + bad) / 2;
      if (runOf(baseOf(mid)) == run) {
        good = mid;
      } else {
        bad = mid;
      }
    }
    const int end = good + 1;
    // Only these runs read texels, and their bases lie within the support, where the right-hand
    // neighbour exists.
    if (run == 1 || run == 3) {
      BlendRow(top, bottom, fy, tx + txStep * i, txStep, end - i, out + i);
    } else {
      std::memset(out + i, run == 2 ? 255 : 0, static_cast<std::size_t>(end - i));
    }
    i = end;
  }
}

namespace {

// Loaded planes of recent shapes. An entry is used again only while its
// texture is alive and unchanged, which the weak handle and the version tell.
class PlaneCache {
 public:
  // Answers null for a missing or empty texture. The plane belongs to the cache, and a later call
  // may load another shape into it, so the pointer should not be kept.
  const ShapePlane* Get(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    for (Entry& e : entries_) {
      // The address alone is not enough, as a new texture may be created where a dead one was.
      if (e.raw == texture.get() && !e.texture.expired() && e.version == texture->version()) {
        e.used = ++clock_;
        return &e.plane;
      }
    }
    // Replaces the entry used longest ago; entries never used have 0 and are taken first.
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.used < b.used; });
    oldest->raw = texture.get();
    oldest->texture = texture;
    oldest->version = texture->version();
    oldest->used = ++clock_;
    oldest->plane.Load(*texture);
    return &oldest->plane;
  }

 private:
  // The weak handle lets a texture die while its plane is still cached.
  struct Entry {
    const Texture2D* raw = nullptr;
    std::weak_ptr<const Texture2D> texture;
    std::uint64_t version = 0;
    std::uint64_t used = 0;
    ShapePlane plane;
  };
  std::array<Entry, 8> entries_;
  std::uint64_t clock_ = 0;
};

}  // namespace

// Each thread has its own cache, so no lock is needed, but a plane must not be used after the
// thread that asked for it has ended.
const ShapePlane* PlaneOf(const std::shared_ptr<const Texture2D>& shape) {
  static thread_local PlaneCache cache;
  return cache.Get(shape);
}

}  // namespace game::destructible_detail
