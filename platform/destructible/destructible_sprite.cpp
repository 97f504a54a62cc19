#include "platform/destructible/destructible_sprite.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/destructible/destructible_collider.h"
#include "platform/base/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/affine2.h"
#include "util/quaternion.h"

namespace game {
namespace {

// Pixels of soft alpha this close to an island travel with it when it splits off.
constexpr int FRINGE = 2;
// A change this close to a chunk's border can change the chunk's outline
// (its chains' ghost points look that far into the neighbour).
constexpr int CHUNK_MARGIN = 9;

std::vector<DestructibleSprite*>& Registry() {
  static std::vector<DestructibleSprite*> registry;
  return registry;
}

}  // namespace

namespace destructible_detail {

// A shape's alpha with a transparent border two texels wide, so that the four
// taps of a bilinear sample never leave it, and for each row of sample bases
// the span where all four taps are opaque and the span outside which all are
// clear: most pixels of a stamp fall in one or the other and need no sample.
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

  void Load(const Texture2D& texture) {
    width = texture.width();
    height = texture.height();
    stride = width + 2 * BORDER;
    rows = height + 2 * BORDER;
    alpha.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* from = texture.Pixel(0, y) + 3;
      std::uint8_t* to =
          alpha.data() + static_cast<std::size_t>(y + BORDER) * static_cast<std::size_t>(stride) + BORDER;
      for (int x = 0; x < width; ++x) to[x] = from[static_cast<std::size_t>(x) * 4];
    }
    const auto r = static_cast<std::size_t>(rows);
    opaqueLo.assign(r, 1);
    opaqueHi.assign(r, 0);
    supportLo.assign(r, 1);
    supportHi.assign(r, 0);
    for (int iy = 0; iy + 1 < rows; ++iy) {
      const std::uint8_t* top = alpha.data() + static_cast<std::size_t>(iy) * static_cast<std::size_t>(stride);
      const std::uint8_t* bottom = top + stride;
      int runStart = -1, bestLo = 1, bestHi = 0;
      for (int ix = 0; ix + 1 < stride; ++ix) {
        const int lo = std::min(std::min(top[ix], top[ix + 1]), std::min(bottom[ix], bottom[ix + 1]));
        const int hi = std::max(std::max(top[ix], top[ix + 1]), std::max(bottom[ix], bottom[ix + 1]));
        if (hi > 0) {
          if (supportLo[static_cast<std::size_t>(iy)] > supportHi[static_cast<std::size_t>(iy)]) {
            supportLo[static_cast<std::size_t>(iy)] = ix;
          }
          supportHi[static_cast<std::size_t>(iy)] = ix;
        }
        // The longest opaque run; others are sampled, which is only slower.
        if (lo == 255) {
          if (runStart < 0) runStart = ix;
          if (ix - runStart > bestHi - bestLo) {
            bestLo = runStart;
            bestHi = ix;
          }
        } else {
          runStart = -1;
        }
      }
      opaqueLo[static_cast<std::size_t>(iy)] = bestLo;
      opaqueHi[static_cast<std::size_t>(iy)] = bestHi;
    }
  }

  // Alpha at a point in texel units, 32.32 fixed point, texel centres at whole numbers.
  int Sample(std::int64_t tx, std::int64_t ty) const {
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

  // Fills OUT[0..N) with the alpha at (tx + i * txStep, ty + i * tyStep).
  void Row(std::int64_t tx, std::int64_t txStep, std::int64_t ty, std::int64_t tyStep, int n, std::uint8_t* out) const {
    if (tyStep != 0) {
      for (int i = 0; i < n; ++i, tx += txStep, ty += tyStep) out[i] = static_cast<std::uint8_t>(Sample(tx, ty));
      return;
    }
    // Along a texel row (unturned stamps) the base moves monotonically, so the
    // row falls into at most five runs: clear, sampled, opaque, sampled, clear.
    const auto row = static_cast<std::size_t>((ty >> 32) + BORDER);
    const int oLo = opaqueLo[row], oHi = opaqueHi[row], sLo = supportLo[row], sHi = supportHi[row];
    const bool anyOpaque = oLo <= oHi;
    const auto baseOf = [&](int i) { return static_cast<int>((tx + txStep * i) >> 32) + BORDER; };
    // The run a base falls in; monotonic in the base.
    const auto runOf = [&](int ix) {
      if (ix < sLo) return 0;
      if (ix > sHi) return 4;
      if (!anyOpaque || ix < oLo) return 1;
      return ix <= oHi ? 2 : 3;
    };
    // With fy fixed along the row the two vertical taps blend first; the sum is
    // the same integer as blending across first, as no step rounds.
    const int fy = static_cast<int>(ty >> 24) & 255;
    const std::uint8_t* top = alpha.data() + static_cast<std::ptrdiff_t>(row) * stride;
    const std::uint8_t* bottom = top + stride;
    int i = 0;
    while (i < n) {
      const int run = runOf(baseOf(i));
      // The last pixel of this run: gallop, then halve.
      int good = i, bad = n;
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
      if (run == 1 || run == 3) {
        std::int64_t t = tx + txStep * i;
        for (int j = i; j < end; ++j, t += txStep) {
          const int ix = static_cast<int>(t >> 32) + BORDER;
          const int fx = static_cast<int>(t >> 24) & 255;
          const int left = top[ix] * (256 - fy) + bottom[ix] * fy;
          const int right = top[ix + 1] * (256 - fy) + bottom[ix + 1] * fy;
          out[j] = static_cast<std::uint8_t>((left * (256 - fx) + right * fx + 32768) >> 16);
        }
      } else {
        std::memset(out + i, run == 2 ? 255 : 0, static_cast<std::size_t>(end - i));
      }
      i = end;
    }
  }
};

// Loaded planes of recent shapes. An entry is used again only while its
// texture is alive and unchanged, which the weak handle and the version tell.
class PlaneCache {
 public:
  const ShapePlane* Get(const std::shared_ptr<const Texture2D>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    for (Entry& e : entries_) {
      if (e.raw == texture.get() && !e.texture.expired() && e.version == texture->version()) {
        e.used = ++clock_;
        return &e.plane;
      }
    }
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

}  // namespace destructible_detail

namespace {

using destructible_detail::ShapePlane;

// 32.32 fixed point, so that stepping along a row of 4000 pixels stays exact to far below a texel.
std::int64_t ToFixed64(float v) { return static_cast<std::int64_t>(static_cast<double>(v) * 4294967296.0); }

// Exact floor(v / 255) for every v up to 255 * 255 + 127.
inline unsigned Div255(unsigned v) { return (v + 1u + (v >> 8)) >> 8; }

// New alpha of N pixels from their strengths: no branches, so that the
// compiler can handle many pixels at once.
template <bool HEAL>
void ApplyStrengths(std::uint8_t* alpha, const std::uint8_t* original, const std::uint8_t* strength, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned a = alpha[i];
    const unsigned s = strength[i];
    if constexpr (HEAL) {
      const unsigned o = original[i];
      const unsigned gap = o > a ? o - a : 0u;
      alpha[i] = static_cast<std::uint8_t>(a + Div255(gap * s + 127u));
    } else {
      alpha[i] = static_cast<std::uint8_t>(a - Div255(a * s + 127u));
    }
  }
}

// The solid bits of COUNT pixels: bit i is set when alpha[i] >= 128.
std::uint64_t SolidMask(const std::uint8_t* alpha, int count) {
  std::uint64_t mask = 0;
  int i = 0;
#if defined(__SSE2__)
  // The solid threshold is the alpha's top bit, which movemask collects 16 at a time.
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << i;
  }
#endif
  for (; i < count; ++i) mask |= static_cast<std::uint64_t>(alpha[i] >> 7) << i;
  return mask;
}

// The X range of pixel centres (x + 0.5) where LO <= g0 + gx * (x + 0.5) <= HI.
void Clip(float g0, float gx, float lo, float hi, float& xa, float& xb) {
  if (std::fabs(gx) < 1e-12f) {
    if (g0 < lo || g0 > hi) {
      xa = 1.0f;
      xb = 0.0f;
    }
    return;
  }
  float a = (lo - g0) / gx;
  float b = (hi - g0) / gx;
  if (a > b) std::swap(a, b);
  xa = std::max(xa, a);
  xb = std::min(xb, b);
}

struct RowChange {
  int x0 = 1 << 30;
  int x1 = -1;
  int flip0 = 1 << 30;
  int flip1 = -1;
  int solidDelta = 0;
};

// After a row's alpha changed from BEFORE: the picture's row and the solid bits follow.
RowChange FinishRow(const std::uint8_t* before, std::uint8_t* alpha, std::uint8_t* texels, std::uint64_t* bits,
                    int xFirst, int n) {
  RowChange c;
  int i0 = 0;
  while (i0 < n && before[i0] == alpha[xFirst + i0]) ++i0;
  if (i0 == n) return c;
  int i1 = n - 1;
  while (before[i1] == alpha[xFirst + i1]) --i1;
  c.x0 = xFirst + i0;
  c.x1 = xFirst + i1;
  int x = c.x0;
#if defined(__SSE2__)
  // Four texels a step: widen four alpha bytes into the top byte of each texel.
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= c.x1 + 1; x += 4) {
    std::uint32_t four;
    std::memcpy(&four, alpha + x, 4);
    const __m128i a = _mm_unpacklo_epi16(zero, _mm_unpacklo_epi8(zero, _mm_cvtsi32_si128(static_cast<int>(four))));
    auto* at = reinterpret_cast<__m128i*>(texels + static_cast<std::size_t>(x) * 4);
    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), keep), a));
  }
#endif
  for (; x <= c.x1; ++x) texels[static_cast<std::size_t>(x) * 4 + 3] = alpha[x];
  for (int w = c.x0 >> 6; w <= c.x1 >> 6; ++w) {
    const int lo = std::max(c.x0, w * 64);
    const int hi = std::min(c.x1, w * 64 + 63);
    const int count = hi - lo + 1;
    const std::uint64_t span = (count == 64 ? ~0ull : ((1ull << count) - 1)) << (lo & 63);
    const std::uint64_t now = SolidMask(alpha + lo, count) << (lo & 63);
    const std::uint64_t old = bits[w];
    const std::uint64_t flips = (old ^ now) & span;
    if (!flips) continue;
    bits[w] = old ^ flips;
    c.solidDelta += std::popcount(now & flips) - std::popcount(old & flips);
    c.flip0 = std::min(c.flip0, w * 64 + std::countr_zero(flips));
    c.flip1 = std::max(c.flip1, w * 64 + 63 - std::countl_zero(flips));
  }
  return c;
}

}  // namespace

struct DestructibleSprite::Island {
  struct Run {
    int y;
    int x0;
    int x1;
  };
  std::vector<Run> runs;
  int pixels = 0;
};

struct DestructibleSprite::Paint {
  PaintMode mode = PaintMode::Cut;
  Vector2 center;
  // Unit axes of the painted box and its full size along them, in world units.
  Vector2 axisX{1.0f, 0.0f};
  Vector2 axisY{0.0f, 1.0f};
  Vector2 size;
  // The shape's alpha, or null for a solid box.
  const ShapePlane* plane = nullptr;
  // Slices use the shape's middle column as a profile across the band.
  bool profile = false;
  float strength = 1.0f;
};

DestructibleSprite::DestructibleSprite(std::shared_ptr<Sprite> shape) : shape_(std::move(shape)) {}

// A copy gets its own data, texture and Sprite. While the original splits, the
// copy takes only the island it is made for.
DestructibleSprite::DestructibleSprite(const DestructibleSprite& other)
    : Component(other),
      shape_(other.shape_),
      spriteCreated_(other.spriteCreated_),
      splits_(other.splits_),
      minSplitPixels_(other.minSplitPixels_),
      chunkSize_(other.chunkSize_),
      width_(other.width_),
      height_(other.height_),
      pixelsPerUnit_(other.pixelsPerUnit_),
      pivotPixels_(other.pivotPixels_),
      original_(other.original_),
      wordsPerRow_(other.wordsPerRow_) {
  RefreshChunks();
  if (!other.sprite_) return;
  const Texture2D& source = *other.sprite_->texture;
  std::shared_ptr<Texture2D> texture;
  if (const Island* island = other.copyIsland_) {
    texture = std::make_shared<Texture2D>(source.width(), source.height());
    alpha_.assign(other.alpha_.size(), 0);
    bits_.assign(other.bits_.size(), 0);
    auto take = [&](int x, int y) {
      const std::size_t c = Cell(x, y);
      alpha_[c] = other.alpha_[c];
      std::memcpy(texture->Pixel(x, height_ - 1 - y), source.Pixel(x, height_ - 1 - y), 4);
    };
    for (const Island::Run& r : island->runs) {
      for (int x = r.x0; x < r.x1; ++x) {
        take(x, r.y);
        SetSolidBit(x, r.y, true);
      }
      // The soft edge next to the island goes with it.
      for (int y = std::max(0, r.y - FRINGE); y <= std::min(height_ - 1, r.y + FRINGE); ++y) {
        for (int x = std::max(0, r.x0 - FRINGE); x < std::min(width_, r.x1 + FRINGE); ++x) {
          const int a = other.alpha_[Cell(x, y)];
          if (a > 0 && a < DESTRUCTIBLE_SOLID_ALPHA) take(x, y);
        }
      }
    }
    solidCount_ = island->pixels;
  } else {
    texture = std::make_shared<Texture2D>(source);
    alpha_ = other.alpha_;
    bits_ = other.bits_;
    solidCount_ = other.solidCount_;
  }
  texture->MarkAllDirty();
  sprite_ = std::make_shared<Sprite>(*other.sprite_);
  sprite_->texture = std::move(texture);
  announcePending_ = true;
}

DestructibleSprite::~DestructibleSprite() {
  auto& registry = Registry();
  if (registryIndex_ >= 0 && registryIndex_ < static_cast<int>(registry.size()) &&
      registry[static_cast<std::size_t>(registryIndex_)] == this) {
    registry[static_cast<std::size_t>(registryIndex_)] = registry.back();
    registry[static_cast<std::size_t>(registryIndex_)]->registryIndex_ = registryIndex_;
    registry.pop_back();
  }
}

void DestructibleSprite::Awake() {
  if (!sprite_ && shape_) {
    BuildFromShape();
  } else if (announcePending_) {
    AnnounceSprite();
  }
}

void DestructibleSprite::OnEnable() {
  auto& registry = Registry();
  if (registryIndex_ >= 0) return;
  registryIndex_ = static_cast<int>(registry.size());
  registry.push_back(this);
}

void DestructibleSprite::OnDisable() {
  auto& registry = Registry();
  if (registryIndex_ < 0) return;
  const auto i = static_cast<std::size_t>(registryIndex_);
  registry[i] = registry.back();
  registry[i]->registryIndex_ = registryIndex_;
  registry.pop_back();
  registryIndex_ = -1;
}

void DestructibleSprite::SetShape(std::shared_ptr<Sprite> shape) {
  shape_ = std::move(shape);
  // A template waits for its copies' Awake; a live sprite changes now.
  if (sprite_ || isActiveAndEnabled()) BuildFromShape();
}

void DestructibleSprite::SetSpriteCreatedHandler(SpriteHandler handler) {
  spriteCreated_ = std::move(handler);
  if (sprite_ && spriteCreated_) spriteCreated_(*this);
}

void DestructibleSprite::SetSplitting(bool split, int minPixels) {
  splits_ = split;
  minSplitPixels_ = std::max(0, minPixels);
}

void DestructibleSprite::SetChunkSize(int pixels) {
  const int size = std::max(64, (pixels + 63) / 64 * 64);
  if (size == chunkSize_) return;
  chunkSize_ = size;
  RefreshChunks();
  FlushDirty(true);
}

void DestructibleSprite::AnnounceSprite() {
  announcePending_ = false;
  if (spriteCreated_) spriteCreated_(*this);
}

void DestructibleSprite::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  alpha_.assign(cells, 0);
  original_.assign(cells, 0);
  wordsPerRow_ = (width_ + 63) / 64;
  bits_.assign(static_cast<std::size_t>(height_) * static_cast<std::size_t>(wordsPerRow_), 0);
  solidCount_ = 0;
  RefreshChunks();
}

void DestructibleSprite::RefreshChunks() {
  chunkColumns_ = (width_ + chunkSize_ - 1) / chunkSize_;
  chunkRows_ = (height_ + chunkSize_ - 1) / chunkSize_;
  chunkDirty_.assign(static_cast<std::size_t>(chunkColumns_) * static_cast<std::size_t>(chunkRows_), 0);
  dirtyChunks_.clear();
}

void DestructibleSprite::SetSolidBit(int x, int y, bool solid) {
  std::uint64_t& word =
      bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) + static_cast<std::size_t>(x >> 6)];
  const std::uint64_t bit = 1ull << (x & 63);
  word = solid ? (word | bit) : (word & ~bit);
}

std::uint8_t* DestructibleSprite::PixelOf(int x, int y) const { return sprite_->texture->Pixel(x, height_ - 1 - y); }

void DestructibleSprite::ReplaceTexture(std::shared_ptr<Texture2D> texture) {
  texture->MarkAllDirty();
  sprite_->texture = std::move(texture);
  sprite_->rect = {0, 0, width_, height_};
  sprite_->pixelsPerUnit = pixelsPerUnit_;
  sprite_->pivot = {width_ > 0 ? pivotPixels_.x / static_cast<float>(width_) : 0.5f,
                    height_ > 0 ? pivotPixels_.y / static_cast<float>(height_) : 0.5f};
}

void DestructibleSprite::BuildFromShape() {
  if (!shape_ || !shape_->texture) return;
  const Texture2D& source = *shape_->texture;
  PixelRect rect = shape_->rect;
  rect.x = std::clamp(rect.x, 0, source.width());
  rect.y = std::clamp(rect.y, 0, source.height());
  rect.width = std::clamp(rect.width, 0, source.width() - rect.x);
  rect.height = std::clamp(rect.height, 0, source.height() - rect.y);
  if (rect.empty()) {
    Log::Warning("destructible sprite " + name() + ": its shape has no pixels");
    return;
  }
  Resize(rect.width, rect.height);
  pixelsPerUnit_ = shape_->pixelsPerUnit > 0.0f ? shape_->pixelsPerUnit : 100.0f;
  pivotPixels_ = {shape_->pivot.x * static_cast<float>(width_), shape_->pivot.y * static_cast<float>(height_)};

  // Reuse the texture when it fits, so renderers keep the object they know.
  const bool fresh = !sprite_;
  std::shared_ptr<Texture2D> texture;
  if (sprite_ && sprite_->texture && sprite_->texture->width() == width_ && sprite_->texture->height() == height_) {
    texture = sprite_->texture;
  } else {
    texture = std::make_shared<Texture2D>(width_, height_);
  }
  for (int row = 0; row < height_; ++row) {
    std::memcpy(texture->Pixel(0, row), source.Pixel(rect.x, rect.y + row), static_cast<std::size_t>(width_) * 4);
    const int y = height_ - 1 - row;
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t a = texture->Pixel(x, row)[3];
      alpha_[Cell(x, y)] = a;
      if (a >= DESTRUCTIBLE_SOLID_ALPHA) {
        SetSolidBit(x, y, true);
        ++solidCount_;
      }
    }
  }
  original_ = alpha_;
  if (fresh) {
    sprite_ = std::make_shared<Sprite>();
    sprite_->name = shape_->name;
  }
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
  if (fresh) AnnounceSprite();
}

void DestructibleSprite::Clear() {
  if (!sprite_ || width_ == 0) return;
  alpha_ = original_;
  solidCount_ = 0;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = alpha_.data() + Cell(0, y);
    std::uint8_t* texels = PixelOf(0, y);
    for (int x = 0; x < width_; ++x) texels[static_cast<std::size_t>(x) * 4 + 3] = row[x];
    std::uint64_t* words = bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_);
    for (int w = 0; w < wordsPerRow_; ++w) {
      const int count = std::min(64, width_ - w * 64);
      words[w] = SolidMask(row + static_cast<std::ptrdiff_t>(w) * 64, count);
      solidCount_ += std::popcount(words[w]);
    }
  }
  sprite_->texture->MarkAllDirty();
  FlushDirty(true);
}

void DestructibleSprite::Rebuild() { BuildFromShape(); }

void DestructibleSprite::Trim() {
  if (!sprite_ || width_ == 0) return;
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (alpha_[Cell(x, y)] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) {
    x0 = y0 = 0;
    x1 = y1 = -1;
  }
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  if (w == width_ && h == height_) return;
  const std::vector<std::uint8_t> alpha = alpha_;
  const std::vector<std::uint8_t> original = original_;
  const std::shared_ptr<Texture2D> old = sprite_->texture;
  const int oldWidth = width_;
  const int oldHeight = height_;
  Resize(w, h);
  auto texture = std::make_shared<Texture2D>(std::max(1, w), std::max(1, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t from =
          static_cast<std::size_t>(y + y0) * static_cast<std::size_t>(oldWidth) + static_cast<std::size_t>(x + x0);
      alpha_[Cell(x, y)] = alpha[from];
      original_[Cell(x, y)] = original[from];
      std::memcpy(texture->Pixel(x, h - 1 - y), old->Pixel(x + x0, oldHeight - 1 - (y + y0)), 4);
      if (alpha[from] >= DESTRUCTIBLE_SOLID_ALPHA) {
        SetSolidBit(x, y, true);
        ++solidCount_;
      }
    }
  }
  // The same pixels stay at the same place: the pivot moves with the cut.
  pivotPixels_ -= Vector2{static_cast<float>(std::max(0, x0)), static_cast<float>(std::max(0, y0))};
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
}

void DestructibleSprite::Optimise() {
  if (!sprite_ || (width_ < 2 && height_ < 2)) return;
  const int w = (width_ + 1) / 2;
  const int h = (height_ + 1) / 2;
  const std::vector<std::uint8_t> alpha = alpha_;
  const std::vector<std::uint8_t> original = original_;
  const std::shared_ptr<Texture2D> old = sprite_->texture;
  const int oldWidth = width_;
  const int oldHeight = height_;
  Resize(w, h);
  auto texture = std::make_shared<Texture2D>(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The average of the (up to) four pixels this one stands for; colour weighted by alpha.
      int count = 0, a = 0, o = 0;
      int rgb[3] = {0, 0, 0};
      int plain[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx;
          const int sy = 2 * y + dy;
          if (sx >= oldWidth || sy >= oldHeight) continue;
          const std::size_t from =
              static_cast<std::size_t>(sy) * static_cast<std::size_t>(oldWidth) + static_cast<std::size_t>(sx);
          const std::uint8_t* p = old->Pixel(sx, oldHeight - 1 - sy);
          ++count;
          a += alpha[from];
          o += original[from];
          for (int c = 0; c < 3; ++c) {
            rgb[c] += p[c] * alpha[from];
            plain[c] += p[c];
          }
        }
      }
      const auto cellAlpha = static_cast<std::uint8_t>((a + count / 2) / count);
      alpha_[Cell(x, y)] = cellAlpha;
      original_[Cell(x, y)] = static_cast<std::uint8_t>((o + count / 2) / count);
      std::uint8_t* q = texture->Pixel(x, h - 1 - y);
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(a > 0 ? rgb[c] / a : plain[c] / count);
      q[3] = cellAlpha;
      if (cellAlpha >= DESTRUCTIBLE_SOLID_ALPHA) {
        SetSolidBit(x, y, true);
        ++solidCount_;
      }
    }
  }
  pixelsPerUnit_ *= 0.5f;
  pivotPixels_ *= 0.5f;
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
}

void DestructibleSprite::EnableCollider(bool enable) {
  if (auto* collider = GetComponent<DestructibleCollider>()) collider->SetEnabled(enable);
}

bool DestructibleSprite::colliderEnabled() const {
  const auto* collider = GetComponent<DestructibleCollider>();
  return collider && collider->enabled();
}

int DestructibleSprite::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return alpha_[Cell(x, y)];
}

SolidBits DestructibleSprite::solidBits() const { return {bits_.data(), width_, height_, wordsPerRow_}; }

Vector2 DestructibleSprite::LatticeToLocal(Vector2 lattice) const { return (lattice - pivotPixels_) / pixelsPerUnit_; }

Vector2 DestructibleSprite::LatticeToWorld(Vector2 lattice) const {
  return transform().TransformPoint(LatticeToLocal(lattice));
}

Vector2 DestructibleSprite::WorldToLattice(Vector2 world) const {
  const Vector2 local = transform().InverseTransformPoint(world);
  return local * pixelsPerUnit_ + pivotPixels_;
}

CellBox DestructibleSprite::ChunkBox(int chunk) const {
  const int cx = chunk % std::max(1, chunkColumns_);
  const int cy = chunk / std::max(1, chunkColumns_);
  return {cx * chunkSize_, cy * chunkSize_, std::min(width_, (cx + 1) * chunkSize_),
          std::min(height_, (cy + 1) * chunkSize_)};
}

void DestructibleSprite::MarkChunksAround(int y, int x0, int x1) {
  const int cx0 = std::max(0, (x0 - CHUNK_MARGIN) / chunkSize_);
  const int cx1 = std::min(chunkColumns_ - 1, (x1 + CHUNK_MARGIN) / chunkSize_);
  const int cy0 = std::max(0, (y - CHUNK_MARGIN) / chunkSize_);
  const int cy1 = std::min(chunkRows_ - 1, (y + CHUNK_MARGIN) / chunkSize_);
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int index = cy * chunkColumns_ + cx;
      if (chunkDirty_[static_cast<std::size_t>(index)]) continue;
      chunkDirty_[static_cast<std::size_t>(index)] = 1;
      dirtyChunks_.push_back(index);
    }
  }
}

void DestructibleSprite::FlushDirty(bool all) {
  auto* collider = GetComponent<DestructibleCollider>();
  if (all) {
    std::fill(chunkDirty_.begin(), chunkDirty_.end(), 0);
    dirtyChunks_.clear();
    if (collider) collider->RebuildAll();
    return;
  }
  if (dirtyChunks_.empty()) return;
  // Row by row, so that shapes are made in the same order whatever touched them.
  std::sort(dirtyChunks_.begin(), dirtyChunks_.end());
  if (collider) collider->RebuildChunks(dirtyChunks_);
  for (int i : dirtyChunks_) chunkDirty_[static_cast<std::size_t>(i)] = 0;
  dirtyChunks_.clear();
}

bool DestructibleSprite::ApplyPaint(const Paint& paint) {
  if (!sprite_ || width_ == 0 || height_ == 0) return false;
  if (!(paint.size.x > 0.0f) || !(paint.size.y > 0.0f) || !(paint.strength > 0.0f)) return false;
  const Affine2 toWorld{LatticeToWorld({1.0f, 0.0f}) - LatticeToWorld({0.0f, 0.0f}),
                        LatticeToWorld({0.0f, 1.0f}) - LatticeToWorld({0.0f, 0.0f}), LatticeToWorld({0.0f, 0.0f})};
  if (!toWorld.Invertible()) return false;

  // Shape coordinates u, v (0..1 across the painted box) are affine in lattice coordinates.
  const Vector2 rel = toWorld.origin - paint.center;
  const float uX = Vector2::Dot(toWorld.ex, paint.axisX) / paint.size.x;
  const float uY = Vector2::Dot(toWorld.ey, paint.axisX) / paint.size.x;
  const float u0 = Vector2::Dot(rel, paint.axisX) / paint.size.x + 0.5f;
  const float vX = Vector2::Dot(toWorld.ex, paint.axisY) / paint.size.y;
  const float vY = Vector2::Dot(toWorld.ey, paint.axisY) / paint.size.y;
  const float v0 = Vector2::Dot(rel, paint.axisY) / paint.size.y + 0.5f;

  const ShapePlane* plane = paint.plane;
  const bool textured = plane != nullptr;
  // Bilinear sampling reaches half a texel past the texture's edge.
  const float mu = textured && !paint.profile ? 0.5f / static_cast<float>(plane->width) : 0.0f;
  const float mv = textured ? 0.5f / static_cast<float>(plane->height) : 0.0f;
  const float uLo = -mu, uHi = 1.0f + mu, vLo = -mv, vHi = 1.0f + mv;
  const float tw = textured ? static_cast<float>(plane->width) : 0.0f;
  const float th = textured ? static_cast<float>(plane->height) : 0.0f;

  float minY = 1e30f, maxY = -1e30f;
  for (const float cu : {uLo, uHi}) {
    for (const float cv : {vLo, vHi}) {
      const Vector2 world =
          paint.center + paint.axisX * ((cu - 0.5f) * paint.size.x) + paint.axisY * ((cv - 0.5f) * paint.size.y);
      const float y = toWorld.Invert(world).y;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  const int rowFirst = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
  const int rowLast = std::min(height_ - 1, static_cast<int>(std::floor(maxY - 0.5f)));
  if (rowFirst > rowLast) return false;

  const int strength = static_cast<int>(std::lround(std::clamp(paint.strength, 0.0f, 1.0f) * 255.0f));
  const bool heal = paint.mode == PaintMode::Heal;
  // Per-row scratch, kept between stamps.
  static thread_local std::vector<std::uint8_t> strengths;
  static thread_local std::vector<std::uint8_t> before;
  int dirtyX0 = width_, dirtyX1 = -1, dirtyY0 = height_, dirtyY1 = -1;
  for (int y = rowFirst; y <= rowLast; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float ur = u0 + uY * yc;
    const float vr = v0 + vY * yc;
    float xa = -1e30f, xb = 1e30f;
    Clip(ur, uX, uLo, uHi, xa, xb);
    Clip(vr, vX, vLo, vHi, xa, xb);
    if (xa > xb) continue;
    const int xFirst = std::max(0, static_cast<int>(std::ceil(xa - 0.5f)));
    const int xLast = std::min(width_ - 1, static_cast<int>(std::floor(xb - 0.5f)));
    const int n = xLast - xFirst + 1;
    if (n <= 0) continue;
    if (strengths.size() < static_cast<std::size_t>(n)) {
      strengths.resize(static_cast<std::size_t>(n));
      before.resize(static_cast<std::size_t>(n));
    }
    std::uint8_t* alphaRow = alpha_.data() + Cell(0, y);
    // Texel coordinates along the row: tx = txr + dtx * (x + 0.5), likewise ty.
    const float txr = ur * tw - 0.5f, dtx = uX * tw;
    const float tyr = (1.0f - vr) * th - 0.5f, dty = -vX * th;
    std::uint8_t* k = strengths.data();
    if (!textured) {
      std::memset(k, strength, static_cast<std::size_t>(n));
    } else {
      // At pixel x: t = base + step * x.
      const std::int64_t tyStep = ToFixed64(dty);
      const std::int64_t ty = ToFixed64(tyr + dty * (static_cast<float>(xFirst) + 0.5f));
      if (paint.profile) {
        const std::int64_t column = static_cast<std::int64_t>(plane->width / 2) << 32;
        plane->Row(column, 0, ty, tyStep, n, k);
      } else {
        const std::int64_t txStep = ToFixed64(dtx);
        const std::int64_t tx = ToFixed64(txr + dtx * (static_cast<float>(xFirst) + 0.5f));
        plane->Row(tx, txStep, ty, tyStep, n, k);
      }
      if (strength != 255) {
        for (int i = 0; i < n; ++i)
          k[i] = static_cast<std::uint8_t>(Div255(k[i] * static_cast<unsigned>(strength) + 127u));
      }
    }
    std::memcpy(before.data(), alphaRow + xFirst, static_cast<std::size_t>(n));
    if (heal) {
      ApplyStrengths<true>(alphaRow + xFirst, original_.data() + Cell(xFirst, y), k, n);
    } else {
      ApplyStrengths<false>(alphaRow + xFirst, nullptr, k, n);
    }
    const RowChange change =
        FinishRow(before.data(), alphaRow, sprite_->texture->Pixel(0, height_ - 1 - y),
                  bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_), xFirst, n);
    if (change.x1 < 0) continue;
    solidCount_ += change.solidDelta;
    if (change.flip1 >= 0) MarkChunksAround(y, change.flip0, change.flip1);
    dirtyX0 = std::min(dirtyX0, change.x0);
    dirtyX1 = std::max(dirtyX1, change.x1);
    dirtyY0 = std::min(dirtyY0, y);
    dirtyY1 = std::max(dirtyY1, y);
  }
  if (dirtyX1 < 0) return false;
  sprite_->texture->MarkDirty({dirtyX0, height_ - 1 - dirtyY1, dirtyX1 - dirtyX0 + 1, dirtyY1 - dirtyY0 + 1});
  return true;
}

DestructibleSprite::Paint DestructibleSprite::StampPaint(PaintMode mode, Vector2 center, Vector2 size,
                                                         float angleDegrees, const ShapePlane* plane, Color color) {
  Paint paint;
  paint.mode = mode;
  paint.center = center;
  const float a = angleDegrees * DEG2RAD;
  paint.axisX = {std::cos(a), std::sin(a)};
  paint.axisY = {-std::sin(a), std::cos(a)};
  paint.size = {std::fabs(size.x), std::fabs(size.y)};
  paint.plane = plane;
  paint.strength = color.a;
  return paint;
}

DestructibleSprite::Paint DestructibleSprite::SlicePaint(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                                                         const ShapePlane* plane, Color color) {
  Paint paint;
  const Vector2 along = end - start;
  const float length = along.Magnitude();
  if (!(length > 1e-6f)) return paint;
  paint.mode = mode;
  paint.center = (start + end) * 0.5f;
  paint.axisX = along / length;
  paint.axisY = {-paint.axisX.y, paint.axisX.x};
  paint.size = {length, std::fabs(thickness)};
  paint.plane = plane;
  paint.profile = true;
  paint.strength = color.a;
  return paint;
}

bool DestructibleSprite::Carve(const Paint& paint) {
  if (!ApplyPaint(paint)) return false;
  if (splits_ && !dirtyChunks_.empty()) Split();
  FlushDirty(false);
  return true;
}

namespace {

// The shape's alpha plane, or null (a solid box) without a usable shape.
const ShapePlane* PlaneOf(const std::shared_ptr<const Texture2D>& shape) {
  static thread_local destructible_detail::PlaneCache cache;
  return cache.Get(shape);
}

}  // namespace

bool DestructibleSprite::Stamp(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                               const std::shared_ptr<const Texture2D>& shape, Color color) {
  return Carve(StampPaint(mode, center, size, angleDegrees, PlaneOf(shape), color));
}

bool DestructibleSprite::Slice(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                               const std::shared_ptr<const Texture2D>& shape, Color color) {
  return Carve(SlicePaint(mode, start, end, thickness, PlaneOf(shape), color));
}

namespace {

// The world box of a sprite's picture and of a painted box, for a quick miss test.
struct Box {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vector2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool Overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

Box PaintBox(Vector2 center, Vector2 axisX, Vector2 axisY, Vector2 size) {
  Box box;
  for (const float sx : {-0.5f, 0.5f}) {
    for (const float sy : {-0.5f, 0.5f}) box.Add(center + axisX * (sx * size.x) + axisY * (sy * size.y));
  }
  // Soft shapes reach a little past their box.
  const float pad = 0.02f * std::max(size.x, size.y);
  box.x0 -= pad;
  box.y0 -= pad;
  box.x1 += pad;
  box.y1 += pad;
  return box;
}

template <class Fn>
int ForEachSprite(int layerMask, const Box& area, Fn&& fn) {
  // A copy: splitting adds sprites, which this change must not reach again.
  const std::vector<DestructibleSprite*> sprites = Registry();
  int changed = 0;
  for (DestructibleSprite* s : sprites) {
    if (!s->isActiveAndEnabled() || s->width() == 0) continue;
    if (((static_cast<unsigned>(layerMask) >> s->gameObject().layer()) & 1u) == 0) continue;
    Box box;
    box.Add(s->LatticeToWorld({0.0f, 0.0f}));
    box.Add(s->LatticeToWorld({static_cast<float>(s->width()), 0.0f}));
    box.Add(s->LatticeToWorld({0.0f, static_cast<float>(s->height())}));
    box.Add(s->LatticeToWorld({static_cast<float>(s->width()), static_cast<float>(s->height())}));
    if (!box.Overlaps(area)) continue;
    if (fn(*s)) ++changed;
  }
  return changed;
}

}  // namespace

int DestructibleSprite::StampAll(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                                 const std::shared_ptr<const Texture2D>& shape, Color color, int layerMask) {
  const Paint paint = StampPaint(mode, center, size, angleDegrees, PlaneOf(shape), color);
  const Box area = PaintBox(paint.center, paint.axisX, paint.axisY, paint.size);
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) { return s.Carve(paint); });
}

int DestructibleSprite::SliceAll(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                                 const std::shared_ptr<const Texture2D>& shape, Color color, int layerMask) {
  const Paint paint = SlicePaint(mode, start, end, thickness, PlaneOf(shape), color);
  if (!(paint.size.x > 0.0f)) return 0;
  const Box area = PaintBox(paint.center, paint.axisX, paint.axisY, paint.size);
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) { return s.Carve(paint); });
}

void DestructibleSprite::Split() {
  // Runs of solid cells per row, joined into islands where they overlap the row below.
  struct Run {
    int y, x0, x1;
  };
  std::vector<Run> runs;
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(height_) + 1, 0);
  for (int y = 0; y < height_; ++y) {
    rowStart[static_cast<std::size_t>(y)] = runs.size();
    int open = -1;
    for (int wx = 0; wx < wordsPerRow_; ++wx) {
      std::uint64_t word =
          bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) + static_cast<std::size_t>(wx)];
      int bit = 0;
      while (bit < 64) {
        if (open < 0) {
          const std::uint64_t rest = word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          open = wx * 64 + bit;
        } else {
          const std::uint64_t rest = ~word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          runs.push_back({y, open, wx * 64 + bit});
          open = -1;
        }
      }
    }
    if (open >= 0) runs.push_back({y, open, width_});
  }
  rowStart[static_cast<std::size_t>(height_)] = runs.size();

  std::vector<std::size_t> parent(runs.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (int y = 1; y < height_; ++y) {
    std::size_t a = rowStart[static_cast<std::size_t>(y - 1)];
    const std::size_t aEnd = rowStart[static_cast<std::size_t>(y)];
    std::size_t b = aEnd;
    const std::size_t bEnd = rowStart[static_cast<std::size_t>(y) + 1];
    while (a < aEnd && b < bEnd) {
      if (runs[a].x0 < runs[b].x1 && runs[b].x0 < runs[a].x1) {
        const std::size_t ra = find(a);
        const std::size_t rb = find(b);
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
      }
      if (runs[a].x1 < runs[b].x1) {
        ++a;
      } else {
        ++b;
      }
    }
  }

  // Islands in the order of their lowest, leftmost run, so every run of the same stamp splits alike.
  std::vector<Island> islands;
  std::vector<int> islandOf(runs.size(), -1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t root = find(i);
    if (islandOf[root] < 0) {
      islandOf[root] = static_cast<int>(islands.size());
      islands.emplace_back();
    }
    Island& island = islands[static_cast<std::size_t>(islandOf[root])];
    island.runs.push_back({runs[i].y, runs[i].x0, runs[i].x1});
    island.pixels += runs[i].x1 - runs[i].x0;
  }
  if (islands.empty()) return;
  std::size_t largest = 0;
  for (std::size_t i = 1; i < islands.size(); ++i) {
    if (islands[i].pixels > islands[largest].pixels) largest = i;
  }
  const bool keepLargest = islands[largest].pixels >= minSplitPixels_;
  if (islands.size() == 1 && keepLargest) return;

  Rigidbody2D* body = GetComponent<Rigidbody2D>();
  const int total = solidCount_;
  const bool shareMass = body && !body->useAutoMass() && total > 0;
  const float mass = body ? body->mass() : 0.0f;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (i == largest || islands[i].pixels < minSplitPixels_) continue;
    copyIsland_ = &islands[i];
    SceneObject* copy = Instantiate(gameObject(), transform().parent());
    copyIsland_ = nullptr;
    copy->SetName(gameObject().name());
    if (auto* piece = copy->GetComponent<Rigidbody2D>(); piece && body) {
      if (shareMass) piece->SetMass(mass * static_cast<float>(islands[i].pixels) / static_cast<float>(total));
      // A piece moves as its part of the platform did, turning included.
      piece->SetVelocity(body->GetPointVelocity(piece->worldCenterOfMass()));
      piece->SetAngularVelocity(body->angularVelocity());
    }
  }
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (i != largest || !keepLargest) RemoveIsland(islands[i]);
  }
  if (shareMass && keepLargest)
    body->SetMass(mass * static_cast<float>(islands[largest].pixels) / static_cast<float>(total));
}

void DestructibleSprite::RemoveIsland(const Island& island) {
  int x0 = width_, x1 = -1, y0 = height_, y1 = -1;
  auto clear = [&](int x, int y) {
    alpha_[Cell(x, y)] = 0;
    PixelOf(x, y)[3] = 0;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  };
  for (const Island::Run& r : island.runs) {
    for (int x = r.x0; x < r.x1; ++x) {
      clear(x, r.y);
      SetSolidBit(x, r.y, false);
    }
    solidCount_ -= r.x1 - r.x0;
    for (int y = std::max(0, r.y - FRINGE); y <= std::min(height_ - 1, r.y + FRINGE); ++y) {
      for (int x = std::max(0, r.x0 - FRINGE); x < std::min(width_, r.x1 + FRINGE); ++x) {
        const int a = alpha_[Cell(x, y)];
        if (a > 0 && a < DESTRUCTIBLE_SOLID_ALPHA) clear(x, y);
      }
    }
    MarkChunksAround(r.y, r.x0, r.x1 - 1);
  }
  if (x1 >= 0) sprite_->texture->MarkDirty({x0, height_ - 1 - y1, x1 - x0 + 1, y1 - y0 + 1});
}

}  // namespace game
