#pragma once

#include "platform/destructible/destructible_observer.h"
#include "platform/geometry/pixel_outline.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "util/color.h"
#include "util/vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace game {

namespace destructible_detail {
struct ShapePlane;
}  // namespace destructible_detail

/// How a stamp changes the pixels under its shape. Cut removes them; Heal
/// brings back the picture's own pixels; Subtract and SubtractInvertedRGB
/// remove them as Cut does.
enum class PaintMode { Cut, Heal, Subtract, SubtractInvertedRGB };

/// Alpha at or above which a pixel is solid (collides and holds pieces together).
inline constexpr int DESTRUCTIBLE_SOLID_ALPHA = 128;
/// Side of a chunk in pixels: the collider is rebuilt chunk by chunk.
inline constexpr int DESTRUCTIBLE_CHUNK_SIZE = 64;
/// A change this close (in pixels) to a chunk's border also counts as a change
/// of the chunk: its outline's chains look that far into the neighbour for
/// their ghost points.
inline constexpr int DESTRUCTIBLE_CHUNK_MARGIN = 9;

/// A platform's picture whose pixels can be removed. It keeps an alpha grid,
/// one cell per pixel of its own copy of the picture (the shape's pixels per
/// unit, 100 in this game), and writes every change into that picture's
/// texture, marking only the changed rectangle dirty. Observers (the
/// DestructibleCollider on the same object registers itself) are told which
/// chunks of solid cells changed; splitting (when set up) turns every island
/// of solid pixels but the largest into a copy of the object.
///
/// Pixel (x, y) counts from the bottom-left corner of the picture, X right,
/// Y up; the picture's texture rows run top-down as textures do.
///
/// Copies (Instantiate) copy the data and make their own Sprite and texture,
/// announced through the sprite-created handler so that the copy's renderer
/// shows the copy's pixels.
class DestructibleSprite final : public Component {
 public:
  GAME_COMPONENT_INLINE(DestructibleSprite)
  /// Called with the component whenever sprite() becomes a new Sprite object:
  /// after the first build and in every copy. A plain function of the
  /// component, so that copies carry it (it must not capture the original).
  using SpriteHandler = std::function<void(DestructibleSprite&)>;

  DestructibleSprite() = default;
  explicit DestructibleSprite(std::shared_ptr<Sprite> shape);
  DestructibleSprite(const DestructibleSprite& other);
  ~DestructibleSprite() override;

  /// Builds the data from the shape if there is none yet.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool runsFrameSteps() const override { return false; }

  // ---- set-up ----

  /// The picture the data is built from (shared, never written). Setting it
  /// rebuilds at once when the component is awake.
  const std::shared_ptr<Sprite>& shape() const { return shape_; }
  void SetShape(std::shared_ptr<Sprite> shape);
  /// The carved picture that renderers show: its own texture, changed in place
  /// by stamps, clear, rebuild, trim and optimise.
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSpriteCreatedHandler(SpriteHandler handler);

  /// Whether stamps split the sprite. After each change every island of solid
  /// pixels (4-connected) is found: islands of fewer than MIN_PIXELS pixels
  /// are removed, the largest stays here, and every other becomes a copy of
  /// this object (Instantiate, same parent and place, the object's name)
  /// holding only its island and the soft pixels at its edge, moving as that
  /// part of the body moved. A Rigidbody2D's manual mass is shared out by
  /// pixel count; automatic mass follows the pixels by itself.
  bool splits() const { return splits_; }
  int minSplitPixels() const { return minSplitPixels_; }
  void SetSplitting(bool split, int minPixels = 0);

  /// Chunk side in pixels, a multiple of 64. A chunk as large as the sprite
  /// rebuilds the whole outline after every change (benchmarks compare).
  int chunkSize() const { return chunkSize_; }
  void SetChunkSize(int pixels);

  // ---- platform-side operations ----

  /// Drops every damage: the alpha of every pixel returns to the picture's.
  void Clear();
  /// Makes the data again from the shape, at its full resolution.
  void Rebuild();
  /// Cuts the data and the picture to the box of pixels with any alpha,
  /// keeping them where they are in the world.
  void Trim();
  /// Halves the resolution of the data and of the picture; the picture keeps
  /// its size and place in the world.
  void Optimise();
  // ---- observers ----

  /// Tells OBSERVER of every change of the solid cells (after each stamp,
  /// slice or split, at most once each) until it is removed or this sprite is
  /// destroyed. Adding one twice adds it once. Copies start with no observers:
  /// the copies' own components register with them. Safe while observers are
  /// being told; an observer added then is told from the next change on.
  void AddObserver(DestructibleObserver& observer);
  void RemoveObserver(DestructibleObserver& observer);
  int observerCount() const;

  // ---- data ----

  int width() const { return width_; }
  int height() const { return height_; }
  /// Data pixels per local unit (halved by each Optimise).
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Alpha 0..255 of pixel (x, y); 0 outside.
  int AlphaAt(int x, int y) const;
  bool IsSolid(int x, int y) const { return AlphaAt(x, y) >= DESTRUCTIBLE_SOLID_ALPHA; }
  int solidPixelCount() const { return solidCount_; }
  /// The solid cells, for the collider and tests.
  SolidBits solidBits() const;
  /// A point of the pixel lattice (pixel (x, y) spans x..x+1, y..y+1) in the object's local space and in the world.
  Vector2 LatticeToLocal(Vector2 lattice) const;
  Vector2 LatticeToWorld(Vector2 lattice) const;
  Vector2 WorldToLattice(Vector2 world) const;

  int chunkColumns() const { return chunkColumns_; }
  int chunkRows() const { return chunkRows_; }
  int chunkCount() const { return chunkColumns_ * chunkRows_; }
  CellBox ChunkBox(int chunk) const;

  // ---- carving ----

  /// Paints SHAPE (its alpha; null for a solid rectangle) scaled to SIZE
  /// world units, turned by ANGLE degrees and centred on CENTER, with
  /// strength COLOR.a. Answers whether any pixel changed. The shape's
  /// sampling data is kept between calls while the texture lives unchanged.
  bool Stamp(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
             const std::shared_ptr<const Texture2D>& shape, Color color = Color::white());
  /// Paints a straight band from START to END, THICKNESS world units across;
  /// the shape's middle column gives the profile across the band (null: hard edges).
  bool Slice(PaintMode mode, Vector2 start, Vector2 end, float thickness, const std::shared_ptr<const Texture2D>& shape,
             Color color = Color::white());

  /// Stamp into every enabled destructible sprite whose object's layer is in
  /// LAYER_MASK; answers how many changed.
  static int StampAll(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                      const std::shared_ptr<const Texture2D>& shape, Color color = Color::white(),
                      int layerMask = ALL_LAYERS);
  /// Slice through every enabled destructible sprite on a layer in LAYER_MASK.
  static int SliceAll(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                      const std::shared_ptr<const Texture2D>& shape, Color color = Color::white(),
                      int layerMask = ALL_LAYERS);

 private:
  struct Island;
  struct Paint;

  static Paint StampPaint(PaintMode mode, Vector2 center, Vector2 size, float angleDegrees,
                          const destructible_detail::ShapePlane* plane, Color color);
  static Paint SlicePaint(PaintMode mode, Vector2 start, Vector2 end, float thickness,
                          const destructible_detail::ShapePlane* plane, Color color);
  bool Carve(const Paint& paint);
  void BuildFromShape();
  void Resize(int width, int height);
  void RefreshChunks();
  void AnnounceSprite();
  enum class Event { ChunksChanged, Rebuilt, Destroyed };
  void Tell(Event event);
  bool ApplyPaint(const Paint& paint);
  void MarkChunksAround(int y, int x0, int x1);
  void Split();
  void RemoveIsland(const Island& island);
  void FlushDirty(bool all);
  void ReplaceTexture(std::shared_ptr<Texture2D> texture);
  std::uint8_t* PixelOf(int x, int y) const;
  std::size_t Cell(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  void SetSolidBit(int x, int y, bool solid);

  std::shared_ptr<Sprite> shape_;
  std::shared_ptr<Sprite> sprite_;
  SpriteHandler spriteCreated_;
  bool splits_ = false;
  int minSplitPixels_ = 0;
  int chunkSize_ = DESTRUCTIBLE_CHUNK_SIZE;

  int width_ = 0;
  int height_ = 0;
  float pixelsPerUnit_ = 100.0f;
  // The pivot in pixels from the bottom-left corner.
  Vector2 pivotPixels_;
  std::vector<std::uint8_t> alpha_;
  // The picture's alpha as built, which Heal and Clear return to.
  std::vector<std::uint8_t> original_;
  std::vector<std::uint64_t> bits_;
  int wordsPerRow_ = 0;
  int solidCount_ = 0;

  int chunkColumns_ = 0;
  int chunkRows_ = 0;
  std::vector<std::uint8_t> chunkDirty_;
  std::vector<int> dirtyChunks_;
  bool announcePending_ = false;
  // While splitting: the island a copy made now keeps (read by the copy constructor).
  const Island* copyIsland_ = nullptr;
  int registryIndex_ = -1;
  // Removed observers leave a null while they are being told, swept afterwards.
  std::vector<DestructibleObserver*> observers_;
  int telling_ = 0;
};

}  // namespace game
