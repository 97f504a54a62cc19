#include "platform/geometry/pixel_outline.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace game {
namespace {

// Directions of outline edges: east, north, west, south. The solid cell is on
// the left of every edge.
constexpr int DX[4] = {1, 0, -1, 0};
constexpr int DY[4] = {0, 1, 0, -1};
// Cells on the left and on the right of an edge, relative to its start point.
constexpr int LEFT_X[4] = {0, -1, -1, 0};
constexpr int LEFT_Y[4] = {0, 0, -1, -1};
constexpr int RIGHT_X[4] = {0, 0, -1, -1};
constexpr int RIGHT_Y[4] = {-1, 0, 0, -1};
// How far past a chain's end the ghost point is taken, in edges: far enough
// to follow the outline's direction rather than a single pixel step.
constexpr int GHOST_EDGES = 8;
// Windows split around holes at most this deep before falling back to rectangles.
constexpr int MAX_SPLIT_DEPTH = 16;

struct Edge {
  int x = 0;
  int y = 0;
  int d = 0;
  bool operator==(const Edge&) const = default;
};

// For the four cells around a point (bit 0 south-west, 1 south-east, 2
// north-east, 3 north-west) and the direction of the edge leaving it, the
// direction of the edge arriving there (-1 when none does). Worked out once
// by trying every predecessor with the same turning rule the walker uses.
struct PrevLookup {
  int direction[16][4];
};

const PrevLookup& PrevTable() {
  static const PrevLookup table = [] {
    PrevLookup t{};
    for (int config = 0; config < 16; ++config) {
      // The point is (1, 1); its cells are (0,0), (1,0), (1,1), (0,1).
      auto solid = [config](int x, int y) {
        if (x == 0 && y == 0) return (config & 1) != 0;
        if (x == 1 && y == 0) return (config & 2) != 0;
        if (x == 1 && y == 1) return (config & 4) != 0;
        if (x == 0 && y == 1) return (config & 8) != 0;
        return false;
      };
      auto boundary = [&](Edge e) {
        return solid(e.x + LEFT_X[e.d], e.y + LEFT_Y[e.d]) && !solid(e.x + RIGHT_X[e.d], e.y + RIGHT_Y[e.d]);
      };
      auto next = [&](Edge e) {
        const int wx = e.x + DX[e.d];
        const int wy = e.y + DY[e.d];
        if (!solid(wx + LEFT_X[e.d], wy + LEFT_Y[e.d])) return Edge{wx, wy, (e.d + 1) & 3};
        if (solid(wx + RIGHT_X[e.d], wy + RIGHT_Y[e.d])) return Edge{wx, wy, (e.d + 3) & 3};
        return Edge{wx, wy, e.d};
      };
      for (int d = 0; d < 4; ++d) {
        t.direction[config][d] = -1;
        const Edge e{1, 1, d};
        for (const int dp : {d, (d + 3) & 3, (d + 1) & 3}) {
          const Edge p{1 - DX[dp], 1 - DY[dp], dp};
          if (boundary(p) && next(p) == e) t.direction[config][d] = dp;
        }
      }
    }
    return t;
  }();
  return table;
}

// The whole grid: cells outside it are empty.
struct FullGrid {
  const SolidBits& bits;
  bool Solid(int x, int y) const { return bits.Solid(x, y); }
  std::uint64_t Word(int wx, int y) const {
    if (y < 0 || y >= bits.height || wx < 0 || wx >= bits.wordsPerRow) return 0;
    return bits
        .words[static_cast<std::size_t>(y) * static_cast<std::size_t>(bits.wordsPerRow) + static_cast<std::size_t>(wx)];
  }
};

// Only the cells of a window: the grid seen through it, empty around it.
struct WindowGrid {
  const SolidBits& bits;
  CellBox window;
  bool Solid(int x, int y) const { return window.Contains(x, y) && bits.Solid(x, y); }
  std::uint64_t Word(int wx, int y) const {
    if (y < window.y0 || y >= window.y1) return 0;
    return FullGrid{bits}.Word(wx, y) & ColumnMask(wx, window.x0, window.x1);
  }
  static std::uint64_t ColumnMask(int wx, int x0, int x1) {
    const int lo = std::max(0, x0 - wx * 64);
    const int hi = std::min(64, x1 - wx * 64);
    if (hi <= lo) return 0;
    const std::uint64_t upper = hi == 64 ? ~0ull : ((1ull << hi) - 1);
    return upper & ~((1ull << lo) - 1);
  }
};

std::uint64_t OwnedMask(int wx, const CellBox& box) { return WindowGrid::ColumnMask(wx, box.x0, box.x1); }

template <class Grid>
class Walker {
 public:
  Walker(const Grid& grid, CellBox owned) : grid_(grid), owned_(owned) {
    rowWords_ = (owned.width() + 63) / 64;
    // One buffer per thread and kind of grid, kept between calls as chunks are
    // traced one after another: a walker is done before the next is made.
    static thread_local std::vector<std::uint64_t> buffer;
    buffer.assign(static_cast<std::size_t>(4) * static_cast<std::size_t>(std::max(0, owned.height())) *
                      static_cast<std::size_t>(rowWords_),
                  0);
    visited_ = &buffer;
  }

  bool IsBoundary(Edge e) const {
    return grid_.Solid(e.x + LEFT_X[e.d], e.y + LEFT_Y[e.d]) && !grid_.Solid(e.x + RIGHT_X[e.d], e.y + RIGHT_Y[e.d]);
  }

  // The outline turns left when the cell ahead on the left is empty, right
  // when the cell ahead on the right is solid (so diagonal cells stay apart).
  Edge Next(Edge e) const {
    const int wx = e.x + DX[e.d];
    const int wy = e.y + DY[e.d];
    if (!grid_.Solid(wx + LEFT_X[e.d], wy + LEFT_Y[e.d])) return {wx, wy, (e.d + 1) & 3};
    if (grid_.Solid(wx + RIGHT_X[e.d], wy + RIGHT_Y[e.d])) return {wx, wy, (e.d + 3) & 3};
    return {wx, wy, e.d};
  }

  // The edge before E: fixed by the four cells around E's start point, so it is looked up.
  Edge Prev(Edge e) const {
    const int config = (grid_.Solid(e.x - 1, e.y - 1) ? 1 : 0) | (grid_.Solid(e.x, e.y - 1) ? 2 : 0) |
                       (grid_.Solid(e.x, e.y) ? 4 : 0) | (grid_.Solid(e.x - 1, e.y) ? 8 : 0);
    const int dp = PrevTable().direction[config][e.d];
    if (dp < 0) return e;
    return {e.x - DX[dp], e.y - DY[dp], dp};
  }

  bool Owned(Edge e) const { return owned_.Contains(e.x + LEFT_X[e.d], e.y + LEFT_Y[e.d]); }

  bool Visited(Edge e) const {
    const auto [index, bit] = Slot(e);
    return ((*visited_)[index] >> bit) & 1u;
  }
  void MarkVisited(Edge e) {
    const auto [index, bit] = Slot(e);
    (*visited_)[index] |= 1ull << bit;
  }

  // Calls VISIT(edge) for every boundary edge owned by the box, row by row.
  template <class Visit>
  void ForEachBoundaryEdge(Visit&& visit) const {
    const int w0 = owned_.x0 >> 6;
    const int w1 = (owned_.x1 - 1) >> 6;
    for (int y = owned_.y0; y < owned_.y1; ++y) {
      for (int wx = w0; wx <= w1; ++wx) {
        const std::uint64_t raw = grid_.Word(wx, y);
        const std::uint64_t solid = raw & OwnedMask(wx, owned_);
        if (!solid) continue;
        const std::uint64_t below = grid_.Word(wx, y - 1);
        const std::uint64_t above = grid_.Word(wx, y + 1);
        const std::uint64_t west = (raw << 1) | (grid_.Word(wx - 1, y) >> 63);
        const std::uint64_t east = (raw >> 1) | (grid_.Word(wx + 1, y) << 63);
        // Bottom sides run east, right sides north, top sides west, left sides south.
        const std::uint64_t sides[4] = {solid & ~below, solid & ~east, solid & ~above, solid & ~west};
        for (int d = 0; d < 4; ++d) {
          for (std::uint64_t m = sides[d]; m; m &= m - 1) {
            const int x = wx * 64 + std::countr_zero(m);
            // Start points of the four sides of cell (x, y).
            static constexpr int SX[4] = {0, 1, 1, 0};
            static constexpr int SY[4] = {0, 0, 1, 1};
            visit(Edge{x + SX[d], y + SY[d], d});
          }
        }
      }
    }
  }

 private:
  std::pair<std::size_t, int> Slot(Edge e) const {
    const int cx = e.x + LEFT_X[e.d] - owned_.x0;
    const int cy = e.y + LEFT_Y[e.d] - owned_.y0;
    const std::size_t row =
        (static_cast<std::size_t>(e.d) * static_cast<std::size_t>(owned_.height()) + static_cast<std::size_t>(cy)) *
        static_cast<std::size_t>(rowWords_);
    return {row + static_cast<std::size_t>(cx >> 6), cx & 63};
  }

  const Grid& grid_;
  CellBox owned_;
  int rowWords_ = 0;
  std::vector<std::uint64_t>* visited_ = nullptr;
};

Vector2 StartOf(Edge e) { return {static_cast<float>(e.x), static_cast<float>(e.y)}; }
Vector2 EndOf(Edge e) { return {static_cast<float>(e.x + DX[e.d]), static_cast<float>(e.y + DY[e.d])}; }

// Follows a closed outline from START, collecting its corners; marks its edges.
template <class Grid>
void TraceLoop(Walker<Grid>& walker, Edge start, std::vector<Vector2>& corners) {
  corners.clear();
  Edge e = start;
  do {
    walker.MarkVisited(e);
    const Edge next = walker.Next(e);
    if (next.d != e.d) corners.push_back(EndOf(e));
    e = next;
  } while (!(e == start));
}

// Extends an open piece that starts at FIRST back to where its outline enters
// the walker's box: marks the edges walked, moves FIRST there and puts their
// corners and the new start before POINTS (whose first point is FIRST's start).
// Every edge has one predecessor, and one walked already would have led to
// FIRST, so the walk back meets only new edges.
template <class Grid>
void PrependBack(Walker<Grid>& walker, Edge& first, std::vector<Vector2>& points, std::vector<Vector2>& back) {
  back.clear();
  Edge cur = first;
  for (;;) {
    const Edge prev = walker.Prev(cur);
    if (prev == cur || prev == first || !walker.Owned(prev) || walker.Visited(prev)) break;
    walker.MarkVisited(prev);
    if (prev.d != cur.d) back.push_back(EndOf(prev));
    cur = prev;
  }
  if (cur == first) return;
  back.push_back(StartOf(cur));
  first = cur;
  std::reverse(back.begin(), back.end());
  back.insert(back.end(), points.begin() + 1, points.end());
  points.swap(back);
}

struct Scratch {
  std::vector<Vector2> raw;
  std::vector<Vector2> simplified;
};

}  // namespace

void TraceOutline(const SolidBits& bits, CellBox owned, float tolerance, OutlineSink& sink) {
  owned.x0 = std::max(owned.x0, 0);
  owned.y0 = std::max(owned.y0, 0);
  owned.x1 = std::min(owned.x1, bits.width);
  owned.y1 = std::min(owned.y1, bits.height);
  if (owned.empty()) return;
  const FullGrid grid{bits};
  Walker<FullGrid> walker(grid, owned);

  // Where the row scan first meets an outline, the piece is traced whole: a
  // loop from the edge met, an open one forward from there to where it leaves
  // the box and then back to where it enters. Tracing only forward would
  // start a new piece at nearly every edge of sides that run against the
  // scan, each to be joined to the one before.
  struct Piece {
    Edge first;
    Edge last;
    std::vector<Vector2> points;
    bool closed = false;
  };
  static thread_local std::vector<Piece> pieces;
  static thread_local Scratch s;
  std::size_t count = 0;
  walker.ForEachBoundaryEdge([&](Edge e) {
    if (walker.Visited(e)) return;
    if (pieces.size() <= count) pieces.emplace_back();
    Piece& piece = pieces[count++];
    piece.first = e;
    piece.closed = false;
    piece.points.clear();
    piece.points.push_back(StartOf(e));
    Edge cur = e;
    for (;;) {
      walker.MarkVisited(cur);
      const Edge next = walker.Next(cur);
      const bool corner = next.d != cur.d;
      if (next == piece.first) {
        // Round to the start: the start counts once, and only as a corner.
        piece.points.erase(piece.points.begin());
        if (corner) piece.points.push_back(EndOf(cur));
        piece.closed = true;
        break;
      }
      // A walked edge cannot follow a new one; stopping there keeps a fault from walking for ever.
      if (!walker.Owned(next) || walker.Visited(next)) {
        piece.points.push_back(EndOf(cur));
        piece.last = cur;
        PrependBack(walker, piece.first, piece.points, s.raw);
        break;
      }
      if (corner) piece.points.push_back(EndOf(cur));
      cur = next;
    }
  });

  for (std::size_t i = 0; i < count; ++i) {
    Piece& piece = pieces[i];
    if (piece.closed) {
      if (piece.points.size() < 3) continue;
      polygon::SimplifyLoop(piece.points, tolerance, s.simplified);
      sink.AddLoop(s.simplified.size() >= 3 ? s.simplified : piece.points);
      continue;
    }
    const std::vector<Vector2>& points = piece.points;
    // A short outline can lead back to the chain's own end; keep the last point that differs.
    const Vector2 head = points.front();
    const Vector2 tail = points.back();
    Vector2 ghostBefore = StartOf(walker.Prev(piece.first));
    Vector2 ghostAfter = EndOf(walker.Next(piece.last));
    Edge before = piece.first;
    Edge after = piece.last;
    for (int k = 0; k < GHOST_EDGES; ++k) {
      before = walker.Prev(before);
      after = walker.Next(after);
      if (StartOf(before) != head) ghostBefore = StartOf(before);
      if (EndOf(after) != tail) ghostAfter = EndOf(after);
    }
    polygon::SimplifyPolyline(points, tolerance, s.simplified);
    sink.AddChain(s.simplified, ghostBefore, ghostAfter);
  }
}

namespace {

struct LoopInfo {
  std::size_t begin = 0;
  std::size_t end = 0;
  float twiceArea = 0.0f;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool pinched = false;
  Vector2 pinch;
};

// Rectangles of equal row runs stacked upwards: exact, and the last resort.
void RectangleCover(const SolidBits& bits, CellBox window, polygon::ConvexPieces& out) {
  struct Open {
    int a, b, y0;
  };
  std::vector<Open> open;
  std::vector<Open> next;
  auto emit = [&](const Open& r, int y1) {
    out.starts.push_back(static_cast<int>(out.points.size()));
    const float a = static_cast<float>(r.a);
    const float b = static_cast<float>(r.b);
    out.points.push_back({a, static_cast<float>(r.y0)});
    out.points.push_back({b, static_cast<float>(r.y0)});
    out.points.push_back({b, static_cast<float>(y1)});
    out.points.push_back({a, static_cast<float>(y1)});
  };
  for (int y = window.y0; y <= window.y1; ++y) {
    next.clear();
    int x = window.x0;
    while (y < window.y1 && x < window.x1) {
      while (x < window.x1 && !bits.Solid(x, y)) ++x;
      if (x >= window.x1) break;
      const int a = x;
      while (x < window.x1 && bits.Solid(x, y)) ++x;
      auto it = std::find_if(open.begin(), open.end(), [&](const Open& r) { return r.a == a && r.b == x; });
      if (it != open.end()) {
        next.push_back(*it);
        open.erase(it);
      } else {
        next.push_back({a, x, y});
      }
    }
    for (const Open& r : open) emit(r, y);
    open.swap(next);
  }
}

void Decompose(const SolidBits& bits, CellBox window, float tolerance, int maxVertices, int depth,
               polygon::ConvexPieces& out) {
  if (window.empty()) return;
  const WindowGrid grid{bits, window};
  Walker<WindowGrid> walker(grid, window);
  std::vector<Vector2> points;
  std::vector<LoopInfo> loops;
  std::vector<Vector2> corners;
  walker.ForEachBoundaryEdge([&](Edge e) {
    if (walker.Visited(e)) return;
    TraceLoop(walker, e, corners);
    LoopInfo info;
    info.begin = points.size();
    info.twiceArea = polygon::TwiceSignedArea(corners);
    info.minX = info.maxX = static_cast<int>(corners.front().x);
    info.minY = info.maxY = static_cast<int>(corners.front().y);
    for (Vector2 p : corners) {
      info.minX = std::min(info.minX, static_cast<int>(p.x));
      info.maxX = std::max(info.maxX, static_cast<int>(p.x));
      info.minY = std::min(info.minY, static_cast<int>(p.y));
      info.maxY = std::max(info.maxY, static_cast<int>(p.y));
    }
    // A loop through the same corner twice touches itself where two cells meet diagonally.
    std::vector<std::int64_t> keys;
    keys.reserve(corners.size());
    for (Vector2 p : corners) keys.push_back(static_cast<std::int64_t>(p.x) * 65536 + static_cast<std::int64_t>(p.y));
    std::sort(keys.begin(), keys.end());
    const auto dup = std::adjacent_find(keys.begin(), keys.end());
    if (dup != keys.end()) {
      info.pinched = true;
      const std::int64_t px = *dup / 65536;
      const std::int64_t py = *dup % 65536;
      info.pinch = {static_cast<float>(px), static_cast<float>(py)};
    }
    points.insert(points.end(), corners.begin(), corners.end());
    info.end = points.size();
    loops.push_back(info);
  });
  if (loops.empty()) return;

  // Holes and pinches cannot be cut into convex pieces in one go: split the
  // window through them so that each half sees them open to its border.
  for (const LoopInfo& l : loops) {
    const bool hole = l.twiceArea < 0.0f;
    if (!hole && !l.pinched) continue;
    if (depth >= MAX_SPLIT_DEPTH) {
      RectangleCover(bits, window, out);
      return;
    }
    int splitX = -1;
    int splitY = -1;
    if (hole) {
      if (l.maxX - l.minX >= l.maxY - l.minY) {
        splitX = (l.minX + l.maxX) / 2;
      } else {
        splitY = (l.minY + l.maxY) / 2;
      }
    } else {
      const int px = static_cast<int>(l.pinch.x);
      const int py = static_cast<int>(l.pinch.y);
      if (px > window.x0 && px < window.x1) {
        splitX = px;
      } else {
        splitY = py;
      }
    }
    if (splitX > window.x0 && splitX < window.x1) {
      Decompose(bits, {window.x0, window.y0, splitX, window.y1}, tolerance, maxVertices, depth + 1, out);
      Decompose(bits, {splitX, window.y0, window.x1, window.y1}, tolerance, maxVertices, depth + 1, out);
    } else if (splitY > window.y0 && splitY < window.y1) {
      Decompose(bits, {window.x0, window.y0, window.x1, splitY}, tolerance, maxVertices, depth + 1, out);
      Decompose(bits, {window.x0, splitY, window.x1, window.y1}, tolerance, maxVertices, depth + 1, out);
    } else {
      RectangleCover(bits, window, out);
    }
    return;
  }

  const int before = out.size();
  std::vector<Vector2> simplified;
  for (const LoopInfo& l : loops) {
    const std::span<const Vector2> loop(points.data() + l.begin, l.end - l.begin);
    polygon::SimplifyLoop(loop, tolerance, simplified);
    const bool usable =
        simplified.size() >= 3 && polygon::TwiceSignedArea(simplified) > 0.0f && polygon::IsSimple(simplified);
    if (usable && polygon::DecomposeConvex(simplified, maxVertices, out)) continue;
    if (polygon::DecomposeConvex(loop, maxVertices, out)) continue;
    out.Truncate(before);
    RectangleCover(bits, window, out);
    return;
  }
}

}  // namespace

void DecomposeSolid(const SolidBits& bits, CellBox window, float tolerance, int maxVertices,
                    polygon::ConvexPieces& out) {
  window.x0 = std::max(window.x0, 0);
  window.y0 = std::max(window.y0, 0);
  window.x1 = std::min(window.x1, bits.width);
  window.y1 = std::min(window.y1, bits.height);
  Decompose(bits, window, tolerance, maxVertices, 0, out);
}

}  // namespace game
