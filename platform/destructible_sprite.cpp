/*
 * Wears down and restores a picture by painting on its alpha, and lets loose parts break off as
 * objects of their own. The state is a lattice of alpha bytes, a solid bit per cell, a count of
 * solid cells and a texture, which have to change together; lattice row 0 is the bottom, texture
 * row 0 the top. A stamp or slice becomes a Paint, ApplyPaint edits cells and marks chunks where
 * solidity flipped, Split turns cut-off islands into copies, and FlushDirty then hands the marked
 * chunks to the collider. Enabled sprites sit in a shared registry that StampAll and SliceAll
 * walk.
 */
#include "platform/destructible_sprite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/destructible_collider.h"
#include "platform/log.h"
#include "platform/rigidbody2d.h"
#include "platform/scene_object.h"
#include "platform/transform.h"
#include "util/quaternion.h"

namespace game {
namespace {

// Pixels of soft alpha this close to an island travel with it when it splits off.
constexpr int FRINGE = 2;
// A change this close to a chunk's border can change the chunk's outline
// (its chains' ghost points look that far into the neighbour).
constexpr int CHUNK_MARGIN = 9;

// Holds the enabled sprites, unowned. A sprite stores its own position in registryIndex_, so
// removal needs no search; it moves the last entry into the gap, so the order is not stable.
std::vector<DestructibleSprite*>& Registry() {
  static std::vector<DestructibleSprite*> registry;
  return registry;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Lattice coordinates of the data to world, as an affine map.
struct Affine2 {
  // World offsets of one cell step along lattice x and y; origin is the world position of lattice
  // (0, 0).
  Vector2 ex;
  Vector2 ey;
  Vector2 origin;
  Vector2 Apply(Vector2 p) const { return origin + ex * p.x + ey * p.y; }
  // The determinant is the signed world area of one cell: at 100 pixels per unit and no scaling it
  // is 0.0001. Invert divides by it, so this has to be checked first.
  bool Invertible() const { return std::fabs(Cross(ex, ey)) > 1e-12f; }
  Vector2 Invert(Vector2 w) const {
    const float det = Cross(ex, ey);
    const Vector2 d = w - origin;
    // Cramer's rule: with d = ex * p.x + ey * p.y, crossing d with ey leaves p.x * det, and
    // crossing ex with d leaves p.y * det.
    return {Cross(d, ey) / det, Cross(ex, d) / det};
  }
};

// Alpha of a shape texture, sampled between texel centres; transparent outside.
struct ShapeSampler {
  // Borrowed for the length of one paint; null means a solid box without sampling.
  const Texture2D* texture = nullptr;
  int width = 0;
  int height = 0;

  // Y counts texture rows from the top. Zero outside makes the taps at the border fade out over
  // the last half texel.
  int Alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return texture->Pixel(x, y)[3];
  }
  // U right, V up, both 0..1 over the texture.
  int Bilinear(float u, float v) const {
    // Texel centres lie at half positions, hence the shift: u = 0.5 over 4 texels gives 1.5,
    // midway between texels 1 and 2.
    const float tx = u * static_cast<float>(width) - 0.5f;
    const float ty = (1.0f - v) * static_cast<float>(height) - 0.5f;
    // The cast truncates towards zero, so adding 1 first makes it a floor from -1 upwards. For tx
    // = -0.5 this gives x0 = -1 and fx = 0.5; a plain cast would give 0 and a negative weight.
    // ApplyPaint's clipping keeps tx from going below about -1.
    const int x0 = static_cast<int>(tx + 1.0f) - 1;
    const int y0 = static_cast<int>(ty + 1.0f) - 1;
    const float fx = tx - static_cast<float>(x0);
    const float fy = ty - static_cast<float>(y0);
    const float top = static_cast<float>(Alpha(x0, y0)) * (1.0f - fx) + static_cast<float>(Alpha(x0 + 1, y0)) * fx;
    const float bottom =
        static_cast<float>(Alpha(x0, y0 + 1)) * (1.0f - fx) + static_cast<float>(Alpha(x0 + 1, y0 + 1)) * fx;
    return static_cast<int>(top * (1.0f - fy) + bottom * fy + 0.5f);
  }
  // The middle column only, along V: the profile across a slice.
  int Profile(float v) const {
    const float ty = (1.0f - v) * static_cast<float>(height) - 0.5f;
    const int y0 = static_cast<int>(ty + 1.0f) - 1;
    const float fy = ty - static_cast<float>(y0);
    // For an even width this is the column right of the middle, such as column 2 of 4.
    const int x = width / 2;
    return static_cast<int>(static_cast<float>(Alpha(x, y0)) * (1.0f - fy) + static_cast<float>(Alpha(x, y0 + 1)) * fy +
                            0.5f);
  }
};

// The X range of pixel centres (x + 0.5) where LO <= g0 + gx * (x + 0.5) <= HI.
void Clip(float g0, float gx, float lo, float hi, float& xa, float& xb) {
  // The value hardly changes along the row, so the row is either wholly inside or wholly outside.
  // Outside is reported as xa > xb; a later Clip can only raise xa and lower xb, so the range
  // stays empty.
  if (std::fabs(gx) < 1e-12f) {
    if (g0 < lo || g0 > hi) {
      xa = 1.0f;
      xb = 0.0f;
    }
    return;
  }
  // With g0 = 1, gx = -0.1 and limits 0 to 1 the crossings come out as 10 and 0; a falling slope
  // reverses them, so they are swapped before narrowing the range.
  float a = (lo - g0) / gx;
  float b = (hi - g0) / gx;
  if (a > b) std::swap(a, b);
  xa = std::max(xa, a);
  xb = std::min(xb, b);
}

}  // namespace

// A connected set of solid cells found by Split. The copy constructor reads it through copyIsland_
// to fill a piece, and RemoveIsland uses it to erase the same cells here.
struct DestructibleSprite::Island {
  // Solid cells x0 up to but not including x1 in lattice row y.
  struct Run {
    int y;
    int x0;
    int x1;
  };
  std::vector<Run> runs;
  // Sum of the run lengths. Soft pixels that travel along are not counted, which keeps it
  // comparable with solidCount_.
  int pixels = 0;
};

// One change described in world space, so that Stamp and Slice can share ApplyPaint.
struct DestructibleSprite::Paint {
  PaintMode mode = PaintMode::Cut;
  Vector2 center;
  // Unit axes of the painted box and its full size along them, in world units.
  Vector2 axisX{1.0f, 0.0f};
  Vector2 axisY{0.0f, 1.0f};
  // Both parts must be above zero or ApplyPaint does nothing.
  Vector2 size;
  const Texture2D* shape = nullptr;
  // Slices use the shape's middle column as a profile across the band.
  bool profile = false;
  float strength = 1.0f;
};

// Stores the shape only. The lattice and texture are made by Awake or SetShape.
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
  // Relies on the size and chunk size set in the initialiser list. The copy starts with no chunk
  // marked, whatever the other had pending.
  RefreshChunks();
  // Without a sprite the other is still a template, and this copy builds its data from shape_ in
  // Awake.
  if (!other.sprite_) return;
  const Texture2D& source = *other.sprite_->texture;
  std::shared_ptr<Texture2D> texture;
  if (const Island* island = other.copyIsland_) {
    // A piece keeps the full lattice size and pivot of the original, so its pixels stay in place
    // without moving the transform.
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
          // Solid cells are left out here: those of this island come with its own runs, and the
          // others belong to a neighbouring island.
          if (a > 0 && a < DESTRUCTIBLE_SOLID_ALPHA) take(x, y);
        }
      }
    }
    solidCount_ = island->pixels;
  } else {
    // Deep copies, so painting one sprite does not show on the other.
    texture = std::make_shared<Texture2D>(source);
    alpha_ = other.alpha_;
    bits_ = other.bits_;
    solidCount_ = other.solidCount_;
  }
  texture->MarkAllDirty();
  // Copying the Sprite first keeps its rect, pivot and scale; swapping the texture afterwards
  // separates the two pictures.
  sprite_ = std::make_shared<Sprite>(*other.sprite_);
  sprite_->texture = std::move(texture);
  // The object is still under construction here, so the handler has to wait for Awake.
  announcePending_ = true;
}

// Covers a sprite destroyed while still registered; after OnDisable the index is -1 and this does
// nothing. Without it the registry would keep a dangling pointer.
DestructibleSprite::~DestructibleSprite() {
  auto& registry = Registry();
  if (registryIndex_ >= 0 && registryIndex_ < static_cast<int>(registry.size()) &&
      registry[static_cast<std::size_t>(registryIndex_)] == this) {
    registry[static_cast<std::size_t>(registryIndex_)] = registry.back();
    registry[static_cast<std::size_t>(registryIndex_)]->registryIndex_ = registryIndex_;
    registry.pop_back();
  }
}

// A template builds its picture here and announces it at the end of the build. A copy already has
// its picture and has only the announcement outstanding.
void DestructibleSprite::Awake() {
  if (!sprite_ && shape_) {
    BuildFromShape();
  } else if (announcePending_) {
    AnnounceSprite();
  }
}

void DestructibleSprite::OnEnable() {
  auto& registry = Registry();
  // A second entry would survive the removal of the first and be left behind in the registry.
  if (registryIndex_ >= 0) return;
  registryIndex_ = static_cast<int>(registry.size());
  registry.push_back(this);
}

void DestructibleSprite::OnDisable() {
  auto& registry = Registry();
  if (registryIndex_ < 0) return;
  const auto i = static_cast<std::size_t>(registryIndex_);
  // Leaving slot 1 of 4 moves entry 3 into slot 1, corrects its index and drops the end.
  registry[i] = registry.back();
  registry[i]->registryIndex_ = registryIndex_;
  registry.pop_back();
  // Has to come last: when this sprite is itself the last entry, the lines above write the old
  // index back into it.
  registryIndex_ = -1;
}

// A null shape, or one without pixels, leaves a live picture as it is, because BuildFromShape
// returns before touching the lattice.
void DestructibleSprite::SetShape(std::shared_ptr<Sprite> shape) {
  shape_ = std::move(shape);
  // A template waits for its copies' Awake; a live sprite changes now.
  if (sprite_ || isActiveAndEnabled()) BuildFromShape();
}

void DestructibleSprite::SetSpriteCreatedHandler(SpriteHandler handler) {
  spriteCreated_ = std::move(handler);
  // A handler that arrives after the sprite was made is called at once, so it does not miss it.
  if (sprite_ && spriteCreated_) spriteCreated_(*this);
}

// Takes effect at the next paint that flips a solid cell; nothing is split here. A minimum of 0
// keeps even the smallest piece.
void DestructibleSprite::SetSplitting(bool split, int minPixels) {
  splits_ = split;
  minSplitPixels_ = std::max(0, minPixels);
}

void DestructibleSprite::SetChunkSize(int pixels) {
  // Rounds up to a multiple of 64, at least 64: 65 becomes 128 and 0 becomes 64. Chunk borders
  // therefore fall on the word borders of bits_.
  const int size = std::max(64, (pixels + 63) / 64 * 64);
  if (size == chunkSize_) return;
  chunkSize_ = size;
  // Old chunk numbers mean different boxes under the new size, so the marks are dropped first and
  // the collider is then rebuilt as a whole.
  RefreshChunks();
  FlushDirty(true);
}

void DestructibleSprite::AnnounceSprite() {
  // Cleared before the call, so a handler that leads back into Awake causes no second
  // announcement.
  announcePending_ = false;
  if (spriteCreated_) spriteCreated_(*this);
}

// Wipes alpha, original alpha, bits and count, so callers must save what they still need
// beforehand and refill all four. The sprite's texture is not touched and has to be replaced to
// match.
void DestructibleSprite::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  alpha_.assign(cells, 0);
  original_.assign(cells, 0);
  // Rows start on a fresh word: a width of 65 takes two words, and the spare bits stay zero, which
  // Split relies on to end runs at the right edge.
  wordsPerRow_ = (width_ + 63) / 64;
  bits_.assign(static_cast<std::size_t>(height_) * static_cast<std::size_t>(wordsPerRow_), 0);
  solidCount_ = 0;
  RefreshChunks();
}

void DestructibleSprite::RefreshChunks() {
  // Rounds up, so a width of 130 with chunks of 64 gives three columns, the last one 2 cells wide.
  // An empty lattice has no chunks.
  chunkColumns_ = (width_ + chunkSize_ - 1) / chunkSize_;
  chunkRows_ = (height_ + chunkSize_ - 1) / chunkSize_;
  chunkDirty_.assign(static_cast<std::size_t>(chunkColumns_) * static_cast<std::size_t>(chunkRows_), 0);
  dirtyChunks_.clear();
}

// Changes the bit alone; the caller keeps alpha and solidCount_ in step and X and Y in range. X =
// 70 lands in word 1, bit 6.
void DestructibleSprite::SetSolidBit(int x, int y, bool solid) {
  std::uint64_t& word =
      bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) + static_cast<std::size_t>(x >> 6)];
  const std::uint64_t bit = 1ull << (x & 63);
  word = solid ? (word | bit) : (word & ~bit);
}

// Turns a lattice row into a texture row: with height 10, row 0 is texture row 9. Needs a sprite
// whose texture matches the lattice.
std::uint8_t* DestructibleSprite::PixelOf(int x, int y) const { return sprite_->texture->Pixel(x, height_ - 1 - y); }

// Expects the lattice size, pixelsPerUnit_ and pivotPixels_ to be up to date, since the sprite's
// rect, scale and pivot are derived from them. The Sprite object itself stays the same.
void DestructibleSprite::ReplaceTexture(std::shared_ptr<Texture2D> texture) {
  texture->MarkAllDirty();
  sprite_->texture = std::move(texture);
  sprite_->rect = {0, 0, width_, height_};
  sprite_->pixelsPerUnit = pixelsPerUnit_;
  // The sprite stores its pivot as a fraction of the size: 32 pixels of 64 becomes 0.5. An empty
  // lattice would divide by zero and gets the middle instead.
  sprite_->pivot = {width_ > 0 ? pivotPixels_.x / static_cast<float>(width_) : 0.5f,
                    height_ > 0 ? pivotPixels_.y / static_cast<float>(height_) : 0.5f};
}

void DestructibleSprite::BuildFromShape() {
  if (!shape_ || !shape_->texture) return;
  const Texture2D& source = *shape_->texture;
  PixelRect rect = shape_->rect;
  // A rect reaching past the texture is cut to it. The position is clamped first because the room
  // left for width and height depends on it.
  rect.x = std::clamp(rect.x, 0, source.width());
  rect.y = std::clamp(rect.y, 0, source.height());
  rect.width = std::clamp(rect.width, 0, source.width() - rect.x);
  rect.height = std::clamp(rect.height, 0, source.height() - rect.y);
  if (rect.empty()) {
    Log::Warning("destructible sprite " + name() + ": its shape has no pixels");
    return;
  }
  // Only after the checks above, so a failed build keeps the old picture.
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
    // Copies whole RGBA rows, top row first, while y below counts from the bottom.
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
  // The untouched alpha is the ceiling for healing and the source for Clear.
  original_ = alpha_;
  if (fresh) {
    sprite_ = std::make_shared<Sprite>();
    sprite_->name = shape_->name;
  }
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
  // Comes last, so the handler sees a finished picture and a rebuilt collider. Later builds reuse
  // the Sprite and do not announce it again.
  if (fresh) AnnounceSprite();
}

void DestructibleSprite::Clear() {
  if (!sprite_ || width_ == 0) return;
  // Works at the current lattice size, so after Trim or Optimise it brings back the trimmed or
  // halved alpha, not the full shape.
  alpha_ = original_;
  std::fill(bits_.begin(), bits_.end(), 0);
  // Counted again from zero below, together with the bits.
  solidCount_ = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t a = alpha_[Cell(x, y)];
      PixelOf(x, y)[3] = a;
      if (a >= DESTRUCTIBLE_SOLID_ALPHA) {
        SetSolidBit(x, y, true);
        ++solidCount_;
      }
    }
  }
  sprite_->texture->MarkAllDirty();
  FlushDirty(true);
}

// Unlike Clear, reads the shape again and so also undoes Trim and Optimise.
void DestructibleSprite::Rebuild() { BuildFromShape(); }

void DestructibleSprite::Trim() {
  if (!sprite_ || width_ == 0) return;
  // The box starts inside out, so the first visible pixel sets all four sides; x1 still at -1
  // afterwards means there was none.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Soft pixels count as well, otherwise the smooth edge would be cut off.
      if (alpha_[Cell(x, y)] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) {
    // Makes both sizes below come out as 0.
    x0 = y0 = 0;
    x1 = y1 = -1;
  }
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  if (w == width_ && h == height_) return;
  // Resize clears these arrays, so the old content has to be saved first.
  const std::vector<std::uint8_t> alpha = alpha_;
  const std::vector<std::uint8_t> original = original_;
  const std::shared_ptr<Texture2D> old = sprite_->texture;
  const int oldWidth = width_;
  const int oldHeight = height_;
  Resize(w, h);
  // An empty lattice still gets a texture of one pixel.
  auto texture = std::make_shared<Texture2D>(std::max(1, w), std::max(1, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t from =
          static_cast<std::size_t>(y + y0) * static_cast<std::size_t>(oldWidth) + static_cast<std::size_t>(x + x0);
      alpha_[Cell(x, y)] = alpha[from];
      // Original alpha outside the box is dropped, so healing cannot bring those cells back;
      // Rebuild can.
      original_[Cell(x, y)] = original[from];
      // The two textures differ in height, so each needs its own flip. With old height 10, y0 = 2
      // and new height 5, new row 0 reads texture row 7 and writes row 4.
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
  // Rounds up, so the last column of an odd width survives: 5 becomes 3.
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
          // At an odd edge a block holds only two pixels or one; count follows, so the average is
          // not darkened by missing ones.
          if (sx >= oldWidth || sy >= oldHeight) continue;
          const std::size_t from = static_cast<std::size_t>(sy) * static_cast<std::size_t>(oldWidth) +
                                   static_cast<std::size_t>(sx);
          const std::uint8_t* p = old->Pixel(sx, oldHeight - 1 - sy);
          ++count;
          a += alpha[from];
          o += original[from];
          for (int c = 0; c < 3; ++c) {
            // Weighting keeps the colour of clear pixels out of the edge: red 200 at alpha 255
            // beside red 0 at alpha 0 stays 200, where a plain average gives 100.
            rgb[c] += p[c] * alpha[from];
            plain[c] += p[c];
          }
        }
      }
      // Adding half the count rounds to nearest: a sum of 510 over 4 gives 128.
      const auto cellAlpha = static_cast<std::uint8_t>((a + count / 2) / count);
      alpha_[Cell(x, y)] = cellAlpha;
      original_[Cell(x, y)] = static_cast<std::uint8_t>((o + count / 2) / count);
      std::uint8_t* q = texture->Pixel(x, h - 1 - y);
      // A wholly clear block has no weights to divide by. Its plain average keeps a colour, which
      // shows again if the block is healed.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>(a > 0 ? rgb[c] / a : plain[c] / count);
      q[3] = cellAlpha;
      if (cellAlpha >= DESTRUCTIBLE_SOLID_ALPHA) {
        SetSolidBit(x, y, true);
        ++solidCount_;
      }
    }
  }
  // Half as many pixels at half the density keep the size in the world: 100 pixels at 100 per unit
  // and 50 at 50 both span 1 unit.
  pixelsPerUnit_ *= 0.5f;
  pivotPixels_ *= 0.5f;
  ReplaceTexture(std::move(texture));
  FlushDirty(true);
}

void DestructibleSprite::EnableCollider(bool enable) {
  if (auto* collider = GetComponent<DestructibleCollider>()) collider->SetEnabled(enable);
}

// Also false when there is no collider at all.
bool DestructibleSprite::colliderEnabled() const {
  const auto* collider = GetComponent<DestructibleCollider>();
  return collider && collider->enabled();
}

int DestructibleSprite::AlphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return alpha_[Cell(x, y)];
}

// A view into bits_, not a copy: painting shows through it, and a Resize may leave its pointer
// dangling.
SolidBits DestructibleSprite::solidBits() const { return {bits_.data(), width_, height_, wordsPerRow_}; }

Vector2 DestructibleSprite::LatticeToLocal(Vector2 lattice) const {
  // Whole numbers are cell corners, so the centre of cell x is x + 0.5. With the pivot at 32 and
  // 100 pixels per unit, 132 maps to 1.0.
  return (lattice - pivotPixels_) / pixelsPerUnit_;
}

Vector2 DestructibleSprite::LatticeToWorld(Vector2 lattice) const {
  return transform().TransformPoint(LatticeToLocal(lattice));
}

Vector2 DestructibleSprite::WorldToLattice(Vector2 world) const {
  const Vector2 local = transform().InverseTransformPoint(world);
  return local * pixelsPerUnit_ + pivotPixels_;
}

// Chunks are numbered row by row from the bottom left: with 3 columns, chunk 4 is column 1, row 1.
// The far sides are exclusive and cut to the lattice, and max(1, ...) avoids dividing by zero on
// an empty one.
CellBox DestructibleSprite::ChunkBox(int chunk) const {
  const int cx = chunk % std::max(1, chunkColumns_);
  const int cy = chunk / std::max(1, chunkColumns_);
  return {cx * chunkSize_, cy * chunkSize_, std::min(width_, (cx + 1) * chunkSize_),
          std::min(height_, (cy + 1) * chunkSize_)};
}

// X0 and X1 are both inclusive. With chunks of 64, a flip at x = 70 reaches from 61 to 79 and so
// marks columns 0 and 1.
void DestructibleSprite::MarkChunksAround(int y, int x0, int x1) {
  const int cx0 = std::max(0, (x0 - CHUNK_MARGIN) / chunkSize_);
  const int cx1 = std::min(chunkColumns_ - 1, (x1 + CHUNK_MARGIN) / chunkSize_);
  const int cy0 = std::max(0, (y - CHUNK_MARGIN) / chunkSize_);
  const int cy1 = std::min(chunkRows_ - 1, (y + CHUNK_MARGIN) / chunkSize_);
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int index = cy * chunkColumns_ + cx;
      // The flag keeps a chunk from being listed twice.
      if (chunkDirty_[static_cast<std::size_t>(index)]) continue;
      chunkDirty_[static_cast<std::size_t>(index)] = 1;
      dirtyChunks_.push_back(index);
    }
  }
}

void DestructibleSprite::FlushDirty(bool all) {
  auto* collider = GetComponent<DestructibleCollider>();
  if (all) {
    // A full rebuild covers the pending chunks, so their marks go as well.
    std::fill(chunkDirty_.begin(), chunkDirty_.end(), 0);
    dirtyChunks_.clear();
    if (collider) collider->RebuildAll();
    return;
  }
  if (dirtyChunks_.empty()) return;
  // Row by row, so that shapes are made in the same order whatever touched them.
  std::sort(dirtyChunks_.begin(), dirtyChunks_.end());
  if (collider) collider->RebuildChunks(dirtyChunks_);
  // Resets only the listed flags, so the cost follows the size of the change. The list must last
  // until here, as the collider reads it above.
  for (int i : dirtyChunks_) chunkDirty_[static_cast<std::size_t>(i)] = 0;
  dirtyChunks_.clear();
}

// Returns true only if some pixel's alpha changed. It neither splits nor flushes; Stamp and Slice
// do so afterwards.
bool DestructibleSprite::ApplyPaint(const Paint& paint) {
  if (!sprite_ || width_ == 0 || height_ == 0) return false;
  // Written as negated comparisons so that NaN is rejected too.
  if (!(paint.size.x > 0.0f) || !(paint.size.y > 0.0f) || !(paint.strength > 0.0f)) return false;
  // Three transformed points give the whole map, so the loops below need no transform call per
  // pixel.
  const Affine2 toWorld{LatticeToWorld({1.0f, 0.0f}) - LatticeToWorld({0.0f, 0.0f}),
                        LatticeToWorld({0.0f, 1.0f}) - LatticeToWorld({0.0f, 0.0f}), LatticeToWorld({0.0f, 0.0f})};
  // A transform scaled to zero has no inverse, and the division in Invert would fail.
  if (!toWorld.Invertible()) return false;

  // Shape coordinates u, v (0..1 across the painted box) are affine in lattice coordinates.
  const Vector2 rel = toWorld.origin - paint.center;
  // At 100 pixels per unit a cell is 0.01 wide, so a box 2 units wide gives 0.005 per cell and 200
  // cells span u from 0 to 1.
  const float uX = Vector2::Dot(toWorld.ex, paint.axisX) / paint.size.x;
  const float uY = Vector2::Dot(toWorld.ey, paint.axisX) / paint.size.x;
  // The centre of the box is u = 0.5, hence the offset.
  const float u0 = Vector2::Dot(rel, paint.axisX) / paint.size.x + 0.5f;
  const float vX = Vector2::Dot(toWorld.ex, paint.axisY) / paint.size.y;
  const float vY = Vector2::Dot(toWorld.ey, paint.axisY) / paint.size.y;
  const float v0 = Vector2::Dot(rel, paint.axisY) / paint.size.y + 0.5f;

  ShapeSampler sampler;
  if (paint.shape && paint.shape->width() > 0 && paint.shape->height() > 0) {
    sampler = {paint.shape, paint.shape->width(), paint.shape->height()};
  }
  const bool textured = sampler.texture != nullptr;
  // Bilinear sampling reaches half a texel past the texture's edge.
  const float mu = textured && !paint.profile ? 0.5f / static_cast<float>(sampler.width) : 0.0f;
  const float mv = textured ? 0.5f / static_cast<float>(sampler.height) : 0.0f;
  // A shape 4 texels wide is sampled from u = -0.125 to 1.125, where its edge fades out. A slice
  // has no margin along its length, so its ends are cut hard.
  const float uLo = -mu, uHi = 1.0f + mu, vLo = -mv, vHi = 1.0f + mv;

  // An affine map turns the box into a parallelogram, whose highest and lowest points are corners,
  // so four points give the row range.
  float minY = 1e30f, maxY = -1e30f;
  for (const float cu : {uLo, uHi}) {
    for (const float cv : {vLo, vHi}) {
      const Vector2 world = paint.center + paint.axisX * ((cu - 0.5f) * paint.size.x) +
                            paint.axisY * ((cv - 0.5f) * paint.size.y);
      const float y = toWorld.Invert(world).y;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  // A row takes part if its centre lies inside: a range of 2.3 to 5.2 gives rows 2 to 4, with
  // centres 2.5 to 4.5.
  const int rowFirst = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
  const int rowLast = std::min(height_ - 1, static_cast<int>(std::floor(maxY - 0.5f)));
  if (rowFirst > rowLast) return false;

  const int strength = static_cast<int>(std::clamp(paint.strength, 0.0f, 1.0f) * 255.0f + 0.5f);
  const bool heal = paint.mode == PaintMode::Heal;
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
    // Flips of solidity are tracked apart from plain alpha changes, because only flips alter the
    // outline and need collider work.
    int flipX0 = width_, flipX1 = -1;
    bool rowChanged = false;
    std::uint8_t* alphaRow = alpha_.data() + Cell(0, y);
    const std::uint8_t* originalRow = original_.data() + Cell(0, y);
    std::uint8_t* texels = sprite_->texture->Pixel(0, height_ - 1 - y);
    for (int x = xFirst; x <= xLast; ++x) {
      const float xc = static_cast<float>(x) + 0.5f;
      int s = 255;
      if (textured) {
        const float v = vr + vX * xc;
        s = paint.profile ? sampler.Profile(v) : sampler.Bilinear(ur + uX * xc, v);
      }
      // Adding 127 rounds the division by 255: a sample of 200 at strength 128 gives 100.
      s = (s * strength + 127) / 255;
      if (s == 0) continue;
      const int a = alphaRow[x];
      int next = a;
      if (heal) {
        const int o = originalRow[x];
        // Moves part of the way back: from 50 towards 250 with s = 128 adds 100, giving 150. At s
        // = 255 it lands exactly on the original, and never above it.
        if (o > a) next = a + ((o - a) * s + 127) / 255;
      } else {
        // Takes away a share of what is left: 200 with s = 128 becomes 100, and s = 255 clears the
        // pixel. Where a * s is below 128 the loss rounds to zero and nothing changes.
        next = a - (a * s + 127) / 255;
      }
      if (next == a) continue;
      alphaRow[x] = static_cast<std::uint8_t>(next);
      texels[static_cast<std::size_t>(x) * 4 + 3] = static_cast<std::uint8_t>(next);
      rowChanged = true;
      dirtyX0 = std::min(dirtyX0, x);
      dirtyX1 = std::max(dirtyX1, x);
      const bool was = a >= DESTRUCTIBLE_SOLID_ALPHA;
      const bool now = next >= DESTRUCTIBLE_SOLID_ALPHA;
      // Bits and count move only when alpha crosses the threshold, which keeps solidCount_ equal
      // to the number of set bits.
      if (was != now) {
        SetSolidBit(x, y, now);
        solidCount_ += now ? 1 : -1;
        flipX0 = std::min(flipX0, x);
        flipX1 = std::max(flipX1, x);
      }
    }
    // One call covers the span from the first to the last flip in the row; a chunk in between may
    // be rebuilt without need, but none is missed.
    if (flipX1 >= 0) MarkChunksAround(y, flipX0, flipX1);
    if (rowChanged) {
      dirtyY0 = std::min(dirtyY0, y);
      dirtyY1 = std::max(dirtyY1, y);
    }
  }
  if (dirtyX1 < 0) return false;
  // The highest lattice row is the first texture row: with height 10, rows 2 to 5 become texture
  // rows 4 to 7.
  sprite_->texture->MarkDirty({dirtyX0, height_ - 1 - dirtyY1, dirtyX1 - dirtyX0 + 1, dirtyY1 - dirtyY0 + 1});
  return true;
}

bool DestructibleSprite::Stamp(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                               const Texture2D* shape, Color color) {
  Paint paint;
  paint.mode = mode;
  paint.center = center;
  const float a = angleDegrees * DEG2RAD;
  paint.axisX = {std::cos(a), std::sin(a)};
  paint.axisY = {-std::sin(a), std::cos(a)};
  // A negative size paints the same box as a positive one; it does not mirror the shape.
  paint.size = {std::fabs(size.x), std::fabs(size.y)};
  paint.shape = shape;
  // The colour's alpha is the strength; its red, green and blue are not used.
  paint.strength = color.a;
  if (!ApplyPaint(paint)) return false;
  // Islands can only change when a solid cell flipped, and then some chunk is marked. Splitting
  // comes before the flush so that cells it removes are part of the same collider update.
  if (splits_ && !dirtyChunks_.empty()) Split();
  FlushDirty(false);
  return true;
}

bool DestructibleSprite::Slice(PaintMode mode, Vector2 start, Vector2 end, float thickness, const Texture2D* shape,
                               Color color) {
  const Vector2 along = end - start;
  const float length = along.Magnitude();
  // A slice without length has no direction, and the division below would fail; NaN is refused
  // too.
  if (!(length > 1e-6f)) return false;
  Paint paint;
  paint.mode = mode;
  paint.center = (start + end) * 0.5f;
  paint.axisX = along / length;
  // The slice direction turned a quarter to the left, so the top of the shape lies on the left
  // side of the stroke.
  paint.axisY = {-paint.axisX.y, paint.axisX.x};
  paint.size = {length, std::fabs(thickness)};
  paint.shape = shape;
  paint.profile = true;
  paint.strength = color.a;
  if (!ApplyPaint(paint)) return false;
  if (splits_ && !dirtyChunks_.empty()) Split();
  FlushDirty(false);
  return true;
}

namespace {

// The world box of a sprite's picture and of a painted box, for a quick miss test.
struct Box {
  // Starts inside out, so the first point added sets all four sides.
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
    // Bit n of the mask admits layer n, so layer 3 needs the value 8. The cast keeps the shift
    // free of sign bits.
    if (((static_cast<unsigned>(layerMask) >> s->gameObject().layer()) & 1u) == 0) continue;
    // All four corners are needed because the sprite may be turned.
    Box box;
    box.Add(s->LatticeToWorld({0.0f, 0.0f}));
    box.Add(s->LatticeToWorld({static_cast<float>(s->width()), 0.0f}));
    box.Add(s->LatticeToWorld({0.0f, static_cast<float>(s->height())}));
    box.Add(s->LatticeToWorld({static_cast<float>(s->width()), static_cast<float>(s->height())}));
    if (!box.Overlaps(area)) continue;
    // Counts sprites whose pixels changed; a sprite can pass the box test and still be missed by
    // the paint.
    if (fn(*s)) ++changed;
  }
  return changed;
}

}  // namespace

int DestructibleSprite::StampAll(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                                 const Texture2D* shape, Color color, int layerMask) {
  const float a = angleDegrees * DEG2RAD;
  // Used only to skip distant sprites; Stamp works out the exact area again in each sprite's own
  // lattice.
  const Box area = PaintBox(center, {std::cos(a), std::sin(a)}, {-std::sin(a), std::cos(a)},
                            {std::fabs(size.x), std::fabs(size.y)});
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) {
    return s.Stamp(mode, center, size, angleDegrees, shape, color);
  });
}

int DestructibleSprite::SliceAll(PaintMode mode, Vector2 start, Vector2 end, float thickness, const Texture2D* shape,
                                 Color color, int layerMask) {
  const Vector2 along = end - start;
  const float length = along.Magnitude();
  // The same limit as in Slice, needed here before dividing by the length.
  if (!(length > 1e-6f)) return 0;
  const Vector2 axisX = along / length;
  const Box area = PaintBox((start + end) * 0.5f, axisX, {-axisX.y, axisX.x}, {length, std::fabs(thickness)});
  return ForEachSprite(layerMask, area, [&](DestructibleSprite& s) {
    return s.Slice(mode, start, end, thickness, shape, color);
  });
}

// Finds islands of connected solid cells, gives the cut-off ones objects of their own and erases
// them here; the largest stays in this object. RemoveIsland marks chunks on the way, so the caller
// has to flush afterwards.
void DestructibleSprite::Split() {
  // Runs of solid cells per row, joined into islands where they overlap the row below.
  struct Run {
    int y, x0, x1;
  };
  std::vector<Run> runs;
  // Runs of row y lie from rowStart[y] up to rowStart[y + 1]; the extra entry closes the last row.
  std::vector<std::size_t> rowStart(static_cast<std::size_t>(height_) + 1, 0);
  for (int y = 0; y < height_; ++y) {
    rowStart[static_cast<std::size_t>(y)] = runs.size();
    // Start of the unfinished run, or -1. It lives outside the word loop so that a run crossing a
    // word border stays in one piece.
    int open = -1;
    for (int wx = 0; wx < wordsPerRow_; ++wx) {
      std::uint64_t word = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) +
                                 static_cast<std::size_t>(wx)];
      int bit = 0;
      while (bit < 64) {
        if (open < 0) {
          // Jumps over clear bits in one step. The loop condition keeps the shift below 64, as a
          // shift by 64 would be undefined.
          const std::uint64_t rest = word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          open = wx * 64 + bit;
        } else {
          // Finds the end of the run: with bits 2 to 4 set, open is 2, three set bits follow and
          // the run is 2 to 5, end excluded. Zero means the rest of the word is solid and the run
          // goes on in the next word.
          const std::uint64_t rest = ~word >> bit;
          if (!rest) break;
          bit += std::countr_zero(rest);
          runs.push_back({y, open, wx * 64 + bit});
          open = -1;
        }
      }
    }
    // Reached when the solid cells touch the right edge and the width fills its last word, so no
    // clear bit ended the run.
    if (open >= 0) runs.push_back({y, open, width_});
  }
  rowStart[static_cast<std::size_t>(height_)] = runs.size();

  std::vector<std::size_t> parent(runs.size());
  // A union-find forest in which each run starts as its own root.
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (int y = 1; y < height_; ++y) {
    std::size_t a = rowStart[static_cast<std::size_t>(y - 1)];
    const std::size_t aEnd = rowStart[static_cast<std::size_t>(y)];
    std::size_t b = aEnd;
    const std::size_t bEnd = rowStart[static_cast<std::size_t>(y + 1)];
    while (a < aEnd && b < bEnd) {
      // Strict comparisons on half-open ranges: runs 0 to 3 and 3 to 5 touch only at a corner and
      // are not joined.
      if (runs[a].x0 < runs[b].x1 && runs[b].x0 < runs[a].x1) {
        const std::size_t ra = find(a);
        const std::size_t rb = find(b);
        // The lower index becomes the root, so the result does not depend on the order of joins.
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
      }
      // Moves past the run that ends first, as the other may still overlap the next one.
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
  // With no solid cell left there is nothing to split; soft leftovers stay in the picture.
  if (islands.empty()) return;
  std::size_t largest = 0;
  for (std::size_t i = 1; i < islands.size(); ++i) {
    // On a tie the earlier island wins, which keeps the choice repeatable.
    if (islands[i].pixels > islands[largest].pixels) largest = i;
  }
  // If even the largest island is too small it is erased as well, leaving no solid cells. That is
  // why a single island only ends the work when it is big enough.
  const bool keepLargest = islands[largest].pixels >= minSplitPixels_;
  if (islands.size() == 1 && keepLargest) return;

  Rigidbody2D* body = GetComponent<Rigidbody2D>();
  // Taken before any removal lowers solidCount_, since the shares of mass refer to the whole.
  const int total = solidCount_;
  const bool shareMass = body && !body->useAutoMass() && total > 0;
  const float mass = body ? body->mass() : 0.0f;
  for (std::size_t i = 0; i < islands.size(); ++i) {
    // Islands below the minimum get no object and simply vanish in the removal below.
    if (i == largest || islands[i].pixels < minSplitPixels_) continue;
    // Tells the copy constructor, which runs inside Instantiate, to take this island alone. Reset
    // right after, because other copies must be complete and the pointer refers to a local list.
    copyIsland_ = &islands[i];
    SceneObject* copy = Instantiate(gameObject(), transform().parent());
    copyIsland_ = nullptr;
    copy->SetName(gameObject().name());
    if (auto* piece = copy->GetComponent<Rigidbody2D>(); piece && body) {
      // With mass 10 and 1000 solid cells, a piece of 250 gets 2.5. The share of islands too small
      // to survive is lost.
      if (shareMass) piece->SetMass(mass * static_cast<float>(islands[i].pixels) / static_cast<float>(total));
      // A piece moves as its part of the platform did, turning included.
      piece->SetVelocity(body->GetPointVelocity(piece->worldCenterOfMass()));
      piece->SetAngularVelocity(body->angularVelocity());
    }
  }
  // Removal waits until all copies exist, because they read their alpha from this object and a
  // soft pixel near two islands goes to both.
  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (i != largest || !keepLargest) RemoveIsland(islands[i]);
  }
  if (shareMass && keepLargest) body->SetMass(mass * static_cast<float>(islands[largest].pixels) / static_cast<float>(total));
}

// Erases the cells that a piece takes over, soft edge included, and keeps bits, count, texture and
// chunk marks in step.
void DestructibleSprite::RemoveIsland(const Island& island) {
  int x0 = width_, x1 = -1, y0 = height_, y1 = -1;
  // Also widens the box of changed pixels that is reported to the texture at the end.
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
    // Only the run's own cells count as solid; the soft ones cleared below were never in
    // solidCount_.
    solidCount_ -= r.x1 - r.x0;
    for (int y = std::max(0, r.y - FRINGE); y <= std::min(height_ - 1, r.y + FRINGE); ++y) {
      for (int x = std::max(0, r.x0 - FRINGE); x < std::min(width_, r.x1 + FRINGE); ++x) {
        const int a = alpha_[Cell(x, y)];
        // Solid cells this close belong to another island and must stay.
        if (a > 0 && a < DESTRUCTIBLE_SOLID_ALPHA) clear(x, y);
      }
    }
    // MarkChunksAround takes an inclusive end, while the run's end is exclusive.
    MarkChunksAround(r.y, r.x0, r.x1 - 1);
  }
  if (x1 >= 0) sprite_->texture->MarkDirty({x0, height_ - 1 - y1, x1 - x0 + 1, y1 - y0 + 1});
}

}  // namespace game
