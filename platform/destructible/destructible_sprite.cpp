/*
 * Keeps a picture as a grid of alpha cells that can be cut and healed at run time, with the
 * texture, the solid bits and the solid count kept in step. Grid rows count from the bottom and
 * texture rows from the top, so texture access flips the row with height_ - 1 - y. Awake or
 * SetShape builds the grid from the shape; afterwards a stamp or slice becomes a Paint in world
 * space, which Carve applies, splits and flushes in that order. StampAll and SliceAll find their
 * sprites in a registry that OnEnable and OnDisable maintain.
 */
#include "platform/destructible/destructible_sprite.h"

#include "platform/base/log.h"
#include "platform/destructible/detail/destructible_grid.h"
#include "platform/destructible/detail/destructible_kernels.h"
#include "platform/destructible/detail/destructible_sampling.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/affine2.h"
#include "util/portable_math.h"
#include "util/quaternion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace game {
namespace {

using destructible_detail::FRINGE;
using destructible_detail::PlaneOf;
using destructible_detail::RowChange;
using destructible_detail::ShapePlane;

// The carving's per-row scratch (a stamp's strengths along the row and the row's alpha before it), kept between
// stamps. A row is at most its sprite's width, and every sprite built grows it to that, so that no blast ever
// allocates in the middle of its carving.
struct RowScratch {
  std::vector<std::uint8_t> strengths;
  std::vector<std::uint8_t> before;
};

// Both buffers grow together and never shrink, so testing the size of one is enough. Each thread
// has its own pair, which is why ApplyPaint asks again instead of relying on the growth done at
// build time.
RowScratch& ReserveRowScratch(int width) {
  static thread_local RowScratch scratch;
  const auto n = static_cast<std::size_t>(std::max(0, width));
  if (scratch.strengths.size() < n) {
    scratch.strengths.resize(n);
    scratch.before.resize(n);
  }
  return scratch;
}

// Holds the enabled sprites. A sprite's registryIndex_ is its position here, so whoever moves an
// entry must update that sprite's index too.
std::vector<DestructibleSprite*>& Registry() {
  static std::vector<DestructibleSprite*> registry;
  return registry;
}

// 32.32 fixed point, so that stepping along a row of 4000 pixels stays exact to far below a texel.
std::int64_t ToFixed64(float v) { return static_cast<std::int64_t>(static_cast<double>(v) * 4294967296.0); }

// The X range of pixel centres (x + 0.5) where LO <= g0 + gx * (x + 0.5) <= HI.
void Clip(float g0, float gx, float lo, float hi, float& xa, float& xb) {
  // The value hardly changes along the row, so the whole row is in or out, and dividing by gx
  // would blow up. The range 1..0 is empty and stays empty through a further Clip, which can only
  // narrow it.
  if (std::fabs(gx) < 1e-12f) {
    if (g0 < lo || g0 > hi) {
      xa = 1.0f;
      xb = 0.0f;
    }
    return;
  }
  float a = (lo - g0) / gx;
  float b = (hi - g0) / gx;
  // A falling value meets HI first. With g0 = 0.5, gx = -0.25 and the range 0..1, a is 2 and b is
  // -2; swapped they give -2..2.
  if (a > b) std::swap(a, b);
  xa = std::max(xa, a);
  xb = std::min(xb, b);
}

}  // namespace

// One stamp or slice described in world space, independent of any sprite, so the same Paint can be
// applied to many sprites that each map it into their own cells.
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

// Only stores the shape; the pixels are built later, in Awake or SetShape.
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
  // An original that was not built yet hands over its settings and shape only; the copy then
  // builds itself in its own Awake.
  if (!other.sprite_) return;
  const Texture2D& source = *other.sprite_->texture;
  std::shared_ptr<Texture2D> texture;
  // The piece keeps the full width and height of the original, so its cells, pivot and pixels per
  // unit mean the same as before and it stays exactly in place. Cells outside the island start at
  // alpha 0.
  if (const Island* island = other.copyIsland_) {
    texture = std::make_shared<Texture2D>(source.width(), source.height());
    alpha_.assign(other.alpha_.size(), 0);
    bits_.assign(other.bits_.size(), 0);
    // Copies one cell's alpha and its texel together, so that the grid and the picture agree; the
    // solid bit is left to the caller, because fringe cells have none.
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
        // Only partly transparent cells below the solid limit are taken. A solid cell this close
        // belongs to another island or is already copied by its own run, and taking it here would
        // give the piece pixels without their solid bits. Taking a soft cell twice is harmless, as
        // it writes the same values.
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
  // The Sprite is duplicated before its texture is swapped, so carving the copy leaves the
  // original's picture alone.
  sprite_ = std::make_shared<Sprite>(*other.sprite_);
  sprite_->texture = std::move(texture);
  // The handler receives the sprite itself, so it has to wait until construction is over; Awake
  // makes the call.
  announcePending_ = true;
}

// Observers are told first, while the grid and texture still exist. The registry part covers a
// sprite that is still listed when it is destroyed, and checks that the slot really holds this
// sprite before touching it.
DestructibleSprite::~DestructibleSprite() {
  Tell(Event::Destroyed);
  auto& registry = Registry();
  if (registryIndex_ >= 0 && registryIndex_ < static_cast<int>(registry.size()) &&
      registry[static_cast<std::size_t>(registryIndex_)] == this) {
    // The last entry fills the gap, so removal costs the same at any size but does not keep the
    // order. Of five sprites, removing number 1 moves number 4 into its place.
    registry[static_cast<std::size_t>(registryIndex_)] = registry.back();
    registry[static_cast<std::size_t>(registryIndex_)]->registryIndex_ = registryIndex_;
    registry.pop_back();
  }
}

// A sprite made from a shape is built here, and BuildFromShape announces it. A copy already has
// its pixels and only owes the announcement.
void DestructibleSprite::Awake() {
  if (!sprite_ && shape_) {
    BuildFromShape();
  } else if (announcePending_) {
    AnnounceSprite();
  }
}

void DestructibleSprite::OnEnable() {
  auto& registry = Registry();
  // Already listed: a second entry would make one blast reach the sprite twice.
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
  // This must come last: when this sprite is itself the last entry, the line that updates the
  // moved sprite's index writes to this one.
  registryIndex_ = -1;
}

// With a null shape a sprite that was already built keeps its present picture, since
// BuildFromShape returns before changing anything.
void DestructibleSprite::SetShape(std::shared_ptr<Sprite> shape) {
  shape_ = std::move(shape);
  // A template waits for its copies' Awake; a live sprite changes now.
  if (sprite_ || isActiveAndEnabled()) BuildFromShape();
}

// A handler set after the sprite was built is called at once, so it does not miss the creation.
void DestructibleSprite::SetSpriteCreatedHandler(SpriteHandler handler) {
  spriteCreated_ = std::move(handler);
  if (sprite_ && spriteCreated_) spriteCreated_(*this);
}

// Takes effect at the next carve; islands that already exist are not separated here. A negative
// minimum counts as 0.
void DestructibleSprite::SetSplitting(bool split, int minPixels) {
  splits_ = split;
  minSplitPixels_ = std::max(0, minPixels);
}

void DestructibleSprite::SetChunkSize(int pixels) {
  // Rounds up to a multiple of 64, and at least 64: 100 becomes 128 and 0 becomes 64. The solid
  // bits are stored 64 cells a word, so chunk borders fall on word borders.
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

// Needs sprite_ and the final width_, height_, pivotPixels_ and pixelsPerUnit_, so callers set
// those first. The Sprite's pivot is a fraction of the size: pixel 32 of 128 gives 0.25. A picture
// trimmed to nothing gets 0.5, which avoids dividing by zero.
void DestructibleSprite::ReplaceTexture(std::shared_ptr<Texture2D> texture) {
  texture->MarkAllDirty();
  sprite_->texture = std::move(texture);
  sprite_->rect = {0, 0, width_, height_};
  sprite_->pixelsPerUnit = pixelsPerUnit_;
  sprite_->pivot = {width_ > 0 ? pivotPixels_.x / static_cast<float>(width_) : 0.5f,
                    height_ > 0 ? pivotPixels_.y / static_cast<float>(height_) : 0.5f};
}

// Starts over from the shape's own pixels, which drops earlier carving. The same Sprite object is
// kept on later builds, so whoever holds it sees the new picture.
void DestructibleSprite::BuildFromShape() {
  if (!shape_ || !shape_->texture) return;
  const Texture2D& source = *shape_->texture;
  PixelRect rect = shape_->rect;
  rect.x = std::clamp(rect.x, 0, source.width());
  rect.y = std::clamp(rect.y, 0, source.height());
  // The position is clamped before the size, so the size can be limited to what is left of the
  // texture: x = 100 and width 64 in a texture 128 wide leave a width of 28.
  rect.width = std::clamp(rect.width, 0, source.width() - rect.x);
  rect.height = std::clamp(rect.height, 0, source.height() - rect.y);
  // Leaves before Resize, so a sprite that was already built keeps its picture.
  if (rect.empty()) {
    Log::Warning("destructible sprite " + name() + ": its shape has no pixels");
    return;
  }
  // The loop below only sets solid bits and adds to solidCount_, so it counts on Resize having
  // brought both back to zero.
  Resize(rect.width, rect.height);
  ReserveRowScratch(width_);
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
    // Row by row, because the rectangle may be narrower than the source texture; a texel is four
    // bytes.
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
  // The uncarved alpha, which Clear restores and healing reads.
  original_ = alpha_;
  if (fresh) {
    sprite_ = std::make_shared<Sprite>();
    sprite_->name = shape_->name;
  }
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
  // Announced last, when the texture, bits and chunks are complete, and only for a newly made
  // Sprite.
  if (fresh) AnnounceSprite();
}

// Undoes the carving by restoring alpha alone; colours, size and pivot stay. It therefore works
// within the present grid: after Trim or Optimise it restores the trimmed or halved original,
// whereas Rebuild goes back to the shape.
void DestructibleSprite::Clear() {
  if (!sprite_ || width_ == 0) return;
  alpha_ = original_;
  solidCount_ = 0;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* row = alpha_.data() + Cell(0, y);
    std::uint8_t* texels = PixelOf(0, y);
    destructible_detail::CopyAlphaToTexels(row, texels, width_);
    std::uint64_t* words = bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_);
    for (int w = 0; w < wordsPerRow_; ++w) {
      // The last word of a row may be partly used: a width of 100 gives 64 cells and then 36.
      const int count = std::min(64, width_ - w * 64);
      words[w] = destructible_detail::SolidMask(row + static_cast<std::ptrdiff_t>(w) * 64, count);
      solidCount_ += std::popcount(words[w]);
    }
  }
  sprite_->texture->MarkAllDirty();
  FlushDirty(true);
}

void DestructibleSprite::Rebuild() { BuildFromShape(); }

// Cuts the grid down to the cells with any alpha left, soft edges included. The original alpha is
// cut as well, so neither healing nor Clear can bring back what lay outside. Removing 20 empty
// columns on the left moves pivot pixel 50 to 30.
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
  // Nothing is left: these bounds make w and h 0. The texture still gets one pixel, while the
  // Sprite's rectangle is empty.
  if (x1 < 0) {
    x0 = y0 = 0;
    x1 = y1 = -1;
  }
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  if (w == width_ && h == height_) return;
  // Resize remakes the arrays for the new width, so the old contents are copied out first and
  // indexed with oldWidth.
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

// Halves the resolution in place. Halving pixelsPerUnit_ and the pivot along with it keeps the
// size and position in the world. Odd sizes round up, so 5 columns become 3. Solid cells are
// decided anew from the averaged alpha, so thin solid parts can disappear.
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
          // At an odd edge fewer than four source pixels exist; count holds how many were really
          // added.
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
      // Adding half the count rounds to nearest: two opaque and two empty pixels give (510 + 2) /
      // 4 = 128.
      const auto cellAlpha = static_cast<std::uint8_t>((a + count / 2) / count);
      alpha_[Cell(x, y)] = cellAlpha;
      original_[Cell(x, y)] = static_cast<std::uint8_t>((o + count / 2) / count);
      std::uint8_t* q = texture->Pixel(x, h - 1 - y);
      // Weighting by alpha keeps the colour of invisible pixels out: one opaque pixel with red 200
      // beside three transparent ones with red 0 stays 200, where a plain average gives 50. With
      // no alpha at all the plain average is used, as dividing by a would fail.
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

// Lattice coordinates count pixels from the picture's bottom left corner, with cell x centred at x
// + 0.5. With the pivot at (64, 64) and 100 pixels per unit, lattice (164, 64) is local (1, 0).
Vector2 DestructibleSprite::LatticeToLocal(Vector2 lattice) const { return (lattice - pivotPixels_) / pixelsPerUnit_; }

Vector2 DestructibleSprite::LatticeToWorld(Vector2 lattice) const {
  return transform().TransformPoint(LatticeToLocal(lattice));
}

Vector2 DestructibleSprite::WorldToLattice(Vector2 world) const {
  const Vector2 local = transform().InverseTransformPoint(world);
  return local * pixelsPerUnit_ + pivotPixels_;
}

// Paints into the cells and returns whether any of them changed. It updates the alpha, texture,
// solid bits and count and marks the chunks, but splitting and telling observers are left to
// Carve. Each row of cells is clipped to the painted box, given its strengths, changed, and then
// compared with its former alpha.
bool DestructibleSprite::ApplyPaint(const Paint& paint) {
  if (!sprite_ || width_ == 0 || height_ == 0) return false;
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(paint.size.x > 0.0f) || !(paint.size.y > 0.0f) || !(paint.strength > 0.0f)) return false;
  const Affine2 toWorld{LatticeToWorld({1.0f, 0.0f}) - LatticeToWorld({0.0f, 0.0f}),
                        LatticeToWorld({0.0f, 1.0f}) - LatticeToWorld({0.0f, 0.0f}), LatticeToWorld({0.0f, 0.0f})};
  // A sprite scaled flat has no inverse, which the row search below needs.
  if (!toWorld.Invertible()) return false;

  // Shape coordinates u, v (0..1 across the painted box) are affine in lattice coordinates.
  const Vector2 rel = toWorld.origin - paint.center;
  // The change of u for one cell step. For an unrotated sprite at 100 pixels per unit and a box 2
  // units wide it is 0.01 / 2 = 0.005, so 200 cells cross the box.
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

  // The mapping is affine, so the lowest and highest row the box reaches lie at its corners.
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
  // A row counts when its centre lies inside. For a reach of 2.3 to 5.4 the rows are 2 to 4, with
  // centres 2.5 to 4.5.
  const int rowFirst = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
  const int rowLast = std::min(height_ - 1, static_cast<int>(std::floor(maxY - 0.5f)));
  if (rowFirst > rowLast) return false;

  const int strength = static_cast<int>(std::lround(std::clamp(paint.strength, 0.0f, 1.0f) * 255.0f));
  const bool heal = paint.mode == PaintMode::Heal;
  // Grown when the sprite was built; only a stamp on another thread than the builder's grows it here.
  RowScratch& scratch = ReserveRowScratch(width_);
  std::vector<std::uint8_t>& strengths = scratch.strengths;
  std::vector<std::uint8_t>& before = scratch.before;
  int dirtyX0 = width_, dirtyX1 = -1, dirtyY0 = height_, dirtyY1 = -1;
  for (int y = rowFirst; y <= rowLast; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float ur = u0 + uY * yc;
    const float vr = v0 + vY * yc;
    // Starts unbounded and is narrowed by u and then by v, which gives a rotated box its own span
    // in each row.
    float xa = -1e30f, xb = 1e30f;
    Clip(ur, uX, uLo, uHi, xa, xb);
    Clip(vr, vX, vLo, vHi, xa, xb);
    if (xa > xb) continue;
    const int xFirst = std::max(0, static_cast<int>(std::ceil(xa - 0.5f)));
    const int xLast = std::min(width_ - 1, static_cast<int>(std::floor(xb - 0.5f)));
    const int n = xLast - xFirst + 1;
    if (n <= 0) continue;
    std::uint8_t* alphaRow = alpha_.data() + Cell(0, y);
    // Texel coordinates along the row: tx = txr + dtx * (x + 0.5), likewise ty.
    const float txr = ur * tw - 0.5f, dtx = uX * tw;
    // Texture rows run downwards while v runs upwards, hence 1 - vr and the negated step. The half
    // texel is taken off because texel centres lie at half positions.
    const float tyr = (1.0f - vr) * th - 0.5f, dty = -vX * th;
    std::uint8_t* k = strengths.data();
    if (!textured) {
      std::memset(k, strength, static_cast<std::size_t>(n));
    } else {
      // At pixel x: t = base + step * x.
      const std::int64_t tyStep = ToFixed64(dty);
      const std::int64_t ty = ToFixed64(tyr + dty * (static_cast<float>(xFirst) + 0.5f));
      if (paint.profile) {
        // A slice stays on one column with step 0, so its strength varies across the thickness and
        // not along its length.
        const std::int64_t column = static_cast<std::int64_t>(plane->width / 2) << 32;
        plane->Row(column, 0, ty, tyStep, n, k);
      } else {
        const std::int64_t txStep = ToFixed64(dtx);
        const std::int64_t tx = ToFixed64(txr + dtx * (static_cast<float>(xFirst) + 0.5f));
        plane->Row(tx, txStep, ty, tyStep, n, k);
      }
      // The solid box above was already filled with the strength; a textured row holds the bare
      // shape alpha and still needs scaling.
      if (strength != 255) destructible_detail::ScaleRow(k, static_cast<unsigned>(strength), n);
    }
    // Cutting and healing work in place, so the old alpha has to be saved for FinishRow to compare
    // against.
    std::memcpy(before.data(), alphaRow + xFirst, static_cast<std::size_t>(n));
    if (heal) {
      destructible_detail::HealRow(alphaRow + xFirst, original_.data() + Cell(xFirst, y), k, n);
    } else {
      destructible_detail::CutRow(alphaRow + xFirst, k, n);
    }
    const RowChange change = destructible_detail::FinishRow(
        before.data(), alphaRow, sprite_->texture->Pixel(0, height_ - 1 - y),
        bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_), xFirst, n);
    if (change.x1 < 0) continue;
    solidCount_ += change.solidDelta;
    // Chunks are marked only where cells turned solid or empty. A change in softness alone still
    // needs the texture update, but leaves the outline as it was.
    if (change.flip1 >= 0) MarkChunksAround(y, change.flip0, change.flip1);
    dirtyX0 = std::min(dirtyX0, change.x0);
    dirtyX1 = std::max(dirtyX1, change.x1);
    dirtyY0 = std::min(dirtyY0, y);
    dirtyY1 = std::max(dirtyY1, y);
  }
  if (dirtyX1 < 0) return false;
  // The highest changed grid row is the topmost texture row: with height 128, rows 10 to 19 become
  // texture rows 108 to 117.
  sprite_->texture->MarkDirty({dirtyX0, height_ - 1 - dirtyY1, dirtyX1 - dirtyX0 + 1, dirtyY1 - dirtyY0 + 1});
  return true;
}

// The size loses its sign, so a mirrored size paints the same box unmirrored. Positive angles turn
// counterclockwise: 90 degrees points axisX along (0, 1). Of the colour only the alpha matters, as
// the strength.
DestructibleSprite::Paint DestructibleSprite::StampPaint(PaintMode mode, Vector2 center, Vector2 size,
                                                         float angleDegrees, const ShapePlane* plane, Color color) {
  Paint paint;
  paint.mode = mode;
  paint.center = center;
  const float a = angleDegrees * DEG2RAD;
  paint.axisX = {math::Cos(a), math::Sin(a)};
  paint.axisY = {-math::Sin(a), math::Cos(a)};
  paint.size = {std::fabs(size.x), std::fabs(size.y)};
  paint.plane = plane;
  paint.strength = color.a;
  return paint;
}

// Turns the slice into a box with its X axis along the cut: from (0, 0) to (4, 0) with thickness
// 0.5 it is centred at (2, 0) and sized 4 by 0.5. A slice of practically no length returns before
// a size is set, and the size tests of SliceAll and ApplyPaint turn it away.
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

// Splitting comes before the flush, so that islands are separated by the time the changes are
// passed on. It is skipped when no chunk is marked, since then no cell changed between solid and
// empty.
bool DestructibleSprite::Carve(const Paint& paint) {
  if (!ApplyPaint(paint)) return false;
  if (splits_ && !dirtyChunks_.empty()) Split();
  FlushDirty(false);
  return true;
}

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
  // Starts inside out, so the first Add sets all four sides and a box without points overlaps
  // nothing. Boxes that merely touch count as overlapping.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vector2 p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool Overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The upright box around a possibly rotated one, so it may be too large but does not miss. A 2 by
// 2 box turned 45 degrees is about 2.83 wide, plus 0.04 on each side.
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

// Copies of the registry for ForEachSprite, one a level of nesting (a carve's handlers may carve again), kept
// from call to call so that a blast's carving allocates nothing once they have grown.
struct RegistryCopies {
  static constexpr std::size_t KEPT = 4;
  std::array<std::vector<DestructibleSprite*>, KEPT> copies;
  // Shared by all levels of nesting, because ordering is finished before the first sprite is
  // carved.
  std::vector<DestructibleSprite*> ordered;
  std::size_t depth = 0;
};

// The registry holds the sprites in the order they were last switched on, which depends on everything that ran
// before (a pooled platform reused from an earlier level stands before the new level's ground). Carving each
// sprite rebuilds its shapes in the physics world, and the order of those rebuilds decides the order of the
// contacts that follow, so a change reaches the sprites in the order of the loaded scenes' hierarchy: a level
// then plays the same after any history. Enabled sprites outside that hierarchy follow in the registry's order.
void OrderByHierarchy(std::vector<DestructibleSprite*>& sprites, std::vector<DestructibleSprite*>& ordered) {
  const Engine* engine = Engine::CurrentOrNull();
  if (sprites.size() < 2 || !engine) return;
  ordered.clear();
  engine->ForEachObject([&](SceneObject& o) {
    DestructibleSprite* s = o.GetComponent<DestructibleSprite>();
    // The hierarchy also holds disabled sprites; requiring membership in the registry's copy
    // leaves them out.
    if (s && std::find(sprites.begin(), sprites.end(), s) != sprites.end()) ordered.push_back(s);
  });
  for (DestructibleSprite* s : sprites) {
    if (std::find(ordered.begin(), ordered.end(), s) == ordered.end()) ordered.push_back(s);
  }
  sprites.swap(ordered);
}

// Calls FN for each enabled, non-empty sprite on a layer in the mask whose picture may meet AREA,
// and returns how many calls answered true.
template <class Fn>
int ForEachSprite(int layerMask, const Box& area, Fn&& fn) {
  // A copy: splitting adds sprites, which this change must not reach again.
  static thread_local RegistryCopies kept;
  // Used beyond the kept levels. Nested calls need separate lists, since an inner call would
  // otherwise overwrite the one an outer loop is walking.
  std::vector<DestructibleSprite*> deeper;
  std::vector<DestructibleSprite*>& sprites = kept.depth < RegistryCopies::KEPT ? kept.copies[kept.depth] : deeper;
  sprites.assign(Registry().begin(), Registry().end());
  OrderByHierarchy(sprites, kept.ordered);
  ++kept.depth;
  // Lowers the depth on every way out, exceptions included, so the next call finds its own level
  // again.
  struct Leave {
    std::size_t& depth;
    ~Leave() { --depth; }
  } leave{kept.depth};
  int changed = 0;
  for (DestructibleSprite* s : sprites) {
    // Tested when the sprite's turn comes and not when the list is made, because handlers run for
    // an earlier sprite may have switched this one off.
    if (!s->isActiveAndEnabled() || s->width() == 0) continue;
    // One bit per layer: layer 3 is reached when the mask contains 8.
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

// The Paint is built once and shared; the box test is only a quick refusal, and Carve decides
// whether a sprite really changed. Returns the number of sprites that did.
int DestructibleSprite::StampAll(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                                 const std::shared_ptr<const Texture2D>& shape, Color color, int layerMask) {
  const Paint paint = StampPaint(mode, center, size, angleDegrees, PlaneOf(shape), color);
  const Box area = PaintBox(paint.center, paint.axisX, paint.axisY, paint.size);
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) { return s.Carve(paint); });
}

int DestructibleSprite::SliceAll(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                                 const std::shared_ptr<const Texture2D>& shape, Color color, int layerMask) {
  const Paint paint = SlicePaint(mode, start, end, thickness, PlaneOf(shape), color);
  // A slice too short to have a direction is dropped before any sprite is looked at.
  if (!(paint.size.x > 0.0f)) return 0;
  const Box area = PaintBox(paint.center, paint.axisX, paint.axisY, paint.size);
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) { return s.Carve(paint); });
}

}  // namespace game
