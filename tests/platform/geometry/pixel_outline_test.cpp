/*
 * Draws bit-packed cell grids, runs the outline tracer and the convex decomposer over them, and
 * checks the results against answers computed cell by cell. Patterns supplies the grids and Chunks
 * cuts them into windows that are processed one at a time. The outline test turns traced polylines
 * back into unit edges, gathers them over all windows and compares them with BoundaryEdges. The
 * window decomposition test samples one point per cell and adds up areas, and a last test feeds
 * hand-written polygons straight to the decomposer.
 */
#include "platform/geometry/pixel_outline.h"

#include "platform/geometry/polygon_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace game {
namespace {

// A grid of solid cells that tests draw into.
struct Grid {
  int width;
  int height;
  // Rows start on a fresh word: a grid 150 cells wide takes (150 + 63) / 64 = 3 words per row and
  // leaves the top 42 bits of the third unused.
  int wordsPerRow;
  std::vector<std::uint64_t> words;

  Grid(int w, int h)
      : width(w), height(h), wordsPerRow((w + 63) / 64), words(static_cast<std::size_t>(h * wordsPerRow), 0) {}
  // Cells outside the grid are ignored instead of written out of bounds. Cell x is bit x % 64 of
  // word x / 64 in its row, so x = 70 is bit 6 of word 1.
  void Set(int x, int y, bool solid) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint64_t& word =
        words[static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow) + static_cast<std::size_t>(x / 64)];
    const std::uint64_t bit = 1ull << (x % 64);
    word = solid ? word | bit : word & ~bit;
  }
  // The view points into words, so the grid has to outlive it.
  SolidBits bits() const { return {words.data(), width, height, wordsPerRow}; }
  void Disc(float cx, float cy, float r, bool solid) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        // A cell counts when its centre lies in or on the circle. Passing false carves cells away,
        // so where discs and fills overlap the later draw wins.
        if (dx * dx + dy * dy <= r * r) Set(x, y, solid);
      }
    }
  }
};

// Blobs, holes, islands, diagonal contacts and thin lines, drawn the same every run.
std::vector<std::pair<std::string, Grid>> Patterns() {
  std::vector<std::pair<std::string, Grid>> out;
  {
    Grid g(150, 130);
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 150; ++x) g.Set(x, y, true);
    }
    g.Disc(40, 90, 30, false);   // crater across chunk borders
    g.Disc(100, 40, 12, false);  // hole inside
    g.Disc(70, 64, 10, false);   // hole on a chunk corner
    g.Disc(120, 110, 8, true);   // floating island
    out.emplace_back("ground with craters, holes and an island", std::move(g));
  }
  {
    Grid g(130, 70);
    for (int y = 10; y < 60; ++y) {
      // Blocks of 3 x 3 cells alternate and meet at their corners, where the tracer has to choose
      // between two ways on. Columns past 90 are solid and give the pattern a plain side.
      for (int x = 10; x < 120; ++x) g.Set(x, y, ((x / 3 + y / 3) % 2) == 0 || x > 90);
    }
    out.emplace_back("checkerboard of cells touching at corners", std::move(g));
  }
  {
    Grid g(100, 100);
    std::uint32_t seed = 12345u;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The top four bits run from 0 to 15, so about 9 cells in 16 come out solid. Unsigned
        // overflow in the line above wraps by definition, which keeps the noise the same on every
        // platform.
        g.Set(x, y, (seed >> 28) < 9);
      }
    }
    for (int x = 0; x < 100; ++x) g.Set(x, 50, true);  // a thin line through it
    out.emplace_back("noise", std::move(g));
  }
  {
    Grid g(64, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) g.Set(x, y, true);
    }
    out.emplace_back("full chunk", std::move(g));
  }
  return out;
}

using UnitEdge = std::tuple<int, int, int>;  // start x, start y, direction 0=E 1=N 2=W 3=S

// The reference answer, found without following any outline. Each edge runs so that its solid cell
// lies on the left: a lone cell at (0, 0) gives (0,0) east, (1,0) north, (1,1) west and (0,1)
// south.
std::set<UnitEdge> BoundaryEdges(const SolidBits& b) {
  std::set<UnitEdge> edges;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!b.Solid(x, y)) continue;
      // At the grid's rim these lookups go one cell outside, to -1 or to the width or height, so
      // the result rests on Solid accepting such coordinates.
      if (!b.Solid(x, y - 1)) edges.insert({x, y, 0});
      if (!b.Solid(x + 1, y)) edges.insert({x + 1, y, 1});
      if (!b.Solid(x, y + 1)) edges.insert({x + 1, y + 1, 2});
      if (!b.Solid(x - 1, y)) edges.insert({x, y + 1, 3});
    }
  }
  return edges;
}

struct Collect final : OutlineSink {
  struct Piece {
    std::vector<Vector2> points;
    bool loop;
    Vector2 ghostBefore, ghostAfter;
  };
  std::vector<Piece> pieces;
  // The points are copied, so a piece stays valid whatever becomes of the span after the call.
  void AddLoop(std::span<const Vector2> p) override { pieces.push_back({{p.begin(), p.end()}, true, {}, {}}); }
  void AddChain(std::span<const Vector2> p, Vector2 before, Vector2 after) override {
    pieces.push_back({{p.begin(), p.end()}, false, before, after});
  }
};

// Unit edges of an axis-aligned polyline, or false if a segment is not axis-aligned.
bool AddUnitEdges(Vector2 a, Vector2 b, std::multiset<UnitEdge>& out) {
  const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y);
  const int bx = static_cast<int>(b.x), by = static_cast<int>(b.y);
  if (ax != bx && ay != by) return false;
  const int dx = (bx > ax) - (bx < ax);
  const int dy = (by > ay) - (by < ay);
  const int d = dx > 0 ? 0 : dy > 0 ? 1 : dx < 0 ? 2 : 3;
  // The end point is left out because the next segment starts there; otherwise corners would be
  // counted twice. From (1,1) to (1,4) this adds the north edges starting at y = 1, 2 and 3. A
  // segment of no length adds nothing.
  for (int x = ax, y = ay; x != bx || y != by; x += dx, y += dy) out.insert({x, y, d});
  return true;
}

// Boxes are half-open and clipped to the grid. A 150 x 130 grid cut at 64 gives nine, the last
// covering x 128 to 150 and y 128 to 130; a size beyond the grid gives one box around it all.
std::vector<CellBox> Chunks(const SolidBits& b, int size) {
  std::vector<CellBox> boxes;
  for (int y = 0; y < b.height; y += size) {
    for (int x = 0; x < b.width; x += size) {
      boxes.push_back({x, y, std::min(b.width, x + size), std::min(b.height, y + size)});
    }
  }
  return boxes;
}

float DistanceToPolyline(Vector2 p, const std::vector<Vector2>& line, bool closed) {
  float best = 1e30f;
  const std::size_t n = line.size();
  // The limit is added to i and not taken from n, since n - 1 would wrap for an empty line. A
  // closed line has one more segment, from the last point back to the first.
  for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
    const Vector2 a = line[i];
    const Vector2 b = line[(i + 1) % n];
    const Vector2 ab = b - a;
    // Clamping keeps the nearest point on the segment, and t = 0 avoids dividing by zero when both
    // ends coincide.
    const float t = ab.SqrMagnitude() > 0 ? std::clamp(Vector2::Dot(p - a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f) : 0;
    best = std::min(best, (p - (a + ab * t)).Magnitude());
  }
  return best;
}

TEST(PixelOutline, ChunkOutlinesTogetherTraceEveryBoundaryEdgeOnceWithSolidOnTheLeft) {
  for (const auto& [name, grid] : Patterns()) {
    for (const int chunk : {64, 1 << 12}) {
      SCOPED_TRACE(name + ", chunks of " + std::to_string(chunk));
      const SolidBits bits = grid.bits();
      std::multiset<UnitEdge> traced;
      for (const CellBox& box : Chunks(bits, chunk)) {
        Collect raw;
        TraceOutline(bits, box, -1.0f, raw);
        Collect simplified;
        TraceOutline(bits, box, 1.0f, simplified);
        // Pieces are compared by index below, so both tolerances must yield the same pieces in the
        // same order.
        ASSERT_EQ(raw.pieces.size(), simplified.pieces.size());
        for (std::size_t i = 0; i < raw.pieces.size(); ++i) {
          const auto& piece = raw.pieces[i];
          const std::size_t n = piece.points.size();
          for (std::size_t k = 0; k + (piece.loop ? 0 : 1) < n; ++k) {
            ASSERT_TRUE(AddUnitEdges(piece.points[k], piece.points[(k + 1) % n], traced));
          }
          if (!piece.loop) {
            // Chains start and end on the box's border, where the next box's chain takes over.
            for (const Vector2 end : {piece.points.front(), piece.points.back()}) {
              const bool onBorder = end.x == static_cast<float>(box.x0) || end.x == static_cast<float>(box.x1) ||
                                    end.y == static_cast<float>(box.y0) || end.y == static_cast<float>(box.y1);
              EXPECT_TRUE(onBorder);
            }
            // A ghost equal to the end point would say nothing about which way the outline goes on
            // beyond the box.
            EXPECT_NE(piece.ghostBefore, piece.points.front());
            EXPECT_NE(piece.ghostAfter, piece.points.back());
          }
          // Simplified: same ends, every corner within the tolerance.
          const auto& simple = simplified.pieces[i];
          ASSERT_EQ(simple.loop, piece.loop);
          if (!piece.loop) {
            EXPECT_EQ(simple.points.front(), piece.points.front());
            EXPECT_EQ(simple.points.back(), piece.points.back());
          }
          for (Vector2 p : piece.points) EXPECT_LE(DistanceToPolyline(p, simple.points, piece.loop), 1.0f + 1e-4f);
        }
      }
      const std::set<UnitEdge> expected = BoundaryEdges(bits);
      // The multiset's size exposes an edge traced twice, even by two different boxes; the set
      // comparison below exposes missing, extra or reversed edges.
      EXPECT_EQ(traced.size(), expected.size()) << "no edge twice";
      EXPECT_EQ(std::set<UnitEdge>(traced.begin(), traced.end()), expected);
    }
  }
}

// Needs a counter-clockwise piece: the point must not lie right of any edge. Points on an edge
// count as inside, so a sample on a shared edge would belong to two pieces.
bool InsideConvex(std::span<const Vector2> piece, Vector2 p) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const Vector2 a = piece[i];
    const Vector2 b = piece[(i + 1) % piece.size()];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0.0f) return false;
  }
  return true;
}

TEST(PixelOutline, ConvexPiecesCoverExactlyTheSolidCellsOfEachWindow) {
  for (const auto& [name, grid] : Patterns()) {
    SCOPED_TRACE(name);
    const SolidBits bits = grid.bits();
    for (const CellBox& box : Chunks(bits, 64)) {
      polygon::ConvexPieces pieces;
      DecomposeSolid(bits, box, 0.0f, 8, pieces);
      float area = 0.0f;
      for (int i = 0; i < pieces.size(); ++i) {
        const auto piece = pieces.Piece(i);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(polygon::IsConvex(piece));
        area += polygon::TwiceSignedArea(piece) * 0.5f;
      }
      int solid = 0;
      int misplaced = 0;
      for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
          // Off-centre, so the sample never lies on a diagonal between lattice points.
          const Vector2 p{static_cast<float>(x) + 0.513f, static_cast<float>(y) + 0.507f};
          int covering = 0;
          for (int i = 0; i < pieces.size(); ++i) covering += InsideConvex(pieces.Piece(i), p) ? 1 : 0;
          const bool isSolid = bits.Solid(x, y);
          solid += isSolid ? 1 : 0;
          // A solid cell needs exactly one covering piece and an empty cell none, so gaps and
          // overlaps both count as misplaced.
          if (covering != (isSolid ? 1 : 0)) ++misplaced;
        }
      }
      EXPECT_EQ(misplaced, 0) << "window at " << box.x0 << "," << box.y0;
      // A cell has area 1, so the total must equal the number of solid cells. This catches slivers
      // that miss the sample points.
      EXPECT_NEAR(area, static_cast<float>(solid), 1e-2f);

      // Simplified pieces stay convex and small and keep the area within the tolerance band.
      polygon::ConvexPieces rough;
      DecomposeSolid(bits, box, 1.0f, 8, rough);
      float roughArea = 0.0f;
      for (int i = 0; i < rough.size(); ++i) {
        EXPECT_LE(rough.Piece(i).size(), 8u);
        EXPECT_TRUE(polygon::IsConvex(rough.Piece(i)));
        roughArea += polygon::TwiceSignedArea(rough.Piece(i)) * 0.5f;
      }
      // A full window of 4096 cells may be off by 0.15 * 4096 + 8 = 622.4. The flat 8 leaves room
      // in windows with few solid cells.
      EXPECT_NEAR(roughArea, static_cast<float>(solid), 0.15f * static_cast<float>(solid) + 8.0f);
    }
  }
}

TEST(PolygonDecomposition, ConcavePolygonsBecomeConvexPiecesOfTheSameArea) {
  const std::vector<std::vector<Vector2>> shapes = {
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},                  // L
      {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},  // U
      {{0, 0}, {2, 1}, {4, 0}, {3, 2}, {4, 4}, {2, 3}, {0, 4}, {1, 2}},  // star
      {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {0, 3}},  // staircase
  };
  for (const auto& shape : shapes) {
    for (const bool clockwise : {false, true}) {
      std::vector<Vector2> input = shape;
      // Reversing turns the winding round, yet the pieces must still come out counter-clockwise.
      if (clockwise) std::reverse(input.begin(), input.end());
      polygon::ConvexPieces pieces;
      ASSERT_TRUE(polygon::DecomposeConvex(input, 8, pieces));
      float area = 0.0f;
      for (int i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(polygon::IsConvex(pieces.Piece(i)));
        EXPECT_GT(polygon::TwiceSignedArea(pieces.Piece(i)), 0.0f) << "counter-clockwise";
        area += polygon::TwiceSignedArea(pieces.Piece(i));
      }
      // Both sides are twice the area: the L covers 7 units, so its pieces must add up to 14.
      EXPECT_NEAR(area, std::fabs(polygon::TwiceSignedArea(shape)), 1e-4f);
    }
  }
  polygon::ConvexPieces none;
  // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1).
  const std::vector<Vector2> bowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  EXPECT_FALSE(polygon::IsSimple(bowtie));
}

}  // namespace
}  // namespace game
