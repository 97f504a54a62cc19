#pragma once

#include "platform/geometry/polygon_decomposition.h"
#include "util/vector.h"

#include <cstdint>
#include <span>

namespace game {

/// A read-only view of solid cells stored as bits: bit (x & 63) of word
/// words[y * wordsPerRow + x / 64] is cell (x, y). Row y = 0 is the bottom.
struct SolidBits {
  const std::uint64_t* words = nullptr;
  int width = 0;
  int height = 0;
  int wordsPerRow = 0;

  bool Solid(int x, int y) const {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(width) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(height)) {
      return false;
    }
    return ((words[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow) +
                   static_cast<std::size_t>(x >> 6)] >>
             (x & 63)) &
            1u) != 0;
  }
};

/// Cells x0 <= x < x1, y0 <= y < y1.
struct CellBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

/// Receives outline pieces in lattice coordinates (cell corners; cell (x, y)
/// spans x..x+1, y..y+1).
class OutlineSink {
 public:
  virtual void AddLoop(std::span<const Vector2> points) = 0;
  virtual void AddChain(std::span<const Vector2> points, Vector2 ghostBefore, Vector2 ghostAfter) = 0;

 protected:
  ~OutlineSink() = default;
};

/// Traces the outline of the solid cells piece by piece. Every boundary edge
/// whose solid cell lies in OWNED is emitted exactly once: as a closed loop
/// where the outline stays within OWNED, else as open chains that end where
/// the outline crosses the box's border, with ghost points taken from the
/// outline beyond. Solid cells are on the left of the point order, so outer
/// outlines run counter-clockwise and holes clockwise. Solid cells touching
/// only at a corner are separate (4-connected). Points are simplified within
/// TOLERANCE cells; chain ends stay exactly on the border, so the chains of
/// neighbouring boxes meet.
void TraceOutline(const SolidBits& bits, CellBox owned, float tolerance, OutlineSink& sink);

/// Convex pieces of at most MAX_VERTICES points (counter-clockwise, lattice
/// coordinates) covering the solid cells of WINDOW, within TOLERANCE cells at
/// the outline and exactly along the window's border. Appended to OUT.
void DecomposeSolid(const SolidBits& bits, CellBox window, float tolerance, int maxVertices,
                    polygon::ConvexPieces& out);

}  // namespace game
