#pragma once

#include <span>

namespace game {

class DestructibleSprite;

/// Told by a DestructibleSprite when its solid cells change, so that whatever
/// follows them (the collider) can update only what changed. An observer
/// registers itself with AddObserver and removes itself before it goes; the
/// sprite tells it when the sprite goes first. Observers may add or remove
/// observers (themselves included) while being told.
class DestructibleObserver {
 public:
  /// The solid cells of the listed chunks changed, or changed within
  /// DESTRUCTIBLE_CHUNK_MARGIN pixels of them. Sorted, each chunk once.
  virtual void OnChunksChanged(DestructibleSprite& sprite, std::span<const int> chunks) = 0;
  /// Every cell may have changed, and the size and the chunking with them.
  virtual void OnRebuilt(DestructibleSprite& sprite) = 0;
  /// The sprite is being destroyed: it tells nothing more and must not be used.
  virtual void OnSpriteDestroyed(DestructibleSprite& sprite) = 0;

 protected:
  ~DestructibleObserver() = default;
};

}  // namespace game
