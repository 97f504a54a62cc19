/*
 * Cuts simple polygons into convex pieces and thins out polylines and loops, with the area,
 * convexity and simplicity tests that go with them. DecomposeConvex works on a copy of its input:
 * it makes the winding counter-clockwise, clips triangles, merges them across shared edges and
 * writes to the output only at the end. The two simplifiers share one Douglas-Peucker routine that
 * marks points to keep; the callers mark the end points and then copy the marked ones in order.
 * Near-zero cross products count as straight throughout.
 */
#include "platform/geometry/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

namespace game::polygon {
namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive when the path a, b, c turns left at b: (0,0), (1,0), (1,1) gives 1, and the reverse
// order gives -1.
float Orient(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - b); }

// Points closer than this count as one, and turns smaller than this as straight.
constexpr float EPSILON = 1e-6f;

// Clamping t makes a point past either end measure to that end instead of to the infinite line.
// When a and b coincide the early return avoids dividing by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = ab.SqrMagnitude();
  if (len2 <= 0.0f) return (p - a).Magnitude();
  const float t = std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
  return (p - (a + ab * t)).Magnitude();
}

// Tests only the bounding box, so the caller must already know that p is in line with a and b, as
// SegmentsTouch does from a zero sign.
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
  return std::min(a.x, b.x) - EPSILON <= p.x && p.x <= std::max(a.x, b.x) + EPSILON &&
         std::min(a.y, b.y) - EPSILON <= p.y && p.y <= std::max(a.y, b.y) + EPSILON;
}

int Sign(float v) { return v > EPSILON ? 1 : (v < -EPSILON ? -1 : 0); }

bool SegmentsTouch(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const int o1 = Sign(Cross(b - a, c - a));
  const int o2 = Sign(Cross(b - a, d - a));
  const int o3 = Sign(Cross(d - c, a - c));
  const int o4 = Sign(Cross(d - c, b - c));
  // Each segment's ends lie on different sides of the other's line. A zero sign differs from both
  // 1 and -1, so an end resting on the other segment also counts here; the checks below handle the
  // collinear cases.
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && OnSegment(c, a, b)) return true;
  if (o2 == 0 && OnSegment(d, a, b)) return true;
  if (o3 == 0 && OnSegment(a, c, d)) return true;
  if (o4 == 0 && OnSegment(b, c, d)) return true;
  return false;
}

// Inside or on the border of the counter-clockwise triangle abc.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // The tolerance counts border points as inside, so a vertex lying on the cut edge also blocks an
  // ear.
  return Cross(b - a, p - a) >= -EPSILON && Cross(c - b, p - b) >= -EPSILON && Cross(a - c, p - c) >= -EPSILON;
}

// Marks only points strictly between first and last; the caller has to mark those two itself.
// Entries already set in keep are never cleared, so several ranges can share one array.
void DouglasPeucker(std::span<const Vector2> points, std::size_t first, std::size_t last, float tolerance,
                    std::vector<char>& keep) {
  // An explicit stack: long pixel outlines would recurse deeply.
  std::vector<std::pair<std::size_t, std::size_t>> stack{{first, last}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    if (b <= a + 1) continue;
    float worst = -1.0f;
    std::size_t index = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      // The modulo lets b equal points.size(), which stands for point 0 when a loop closes.
      const float d = SegmentDistance(points[i], points[a], points[b % points.size()]);
      if (d > worst) {
        worst = d;
        index = i;
      }
    }
    // With tolerance 0.5, the points (0,0), (1,0.2), (2,2), (3,0) keep (2,2), at distance 2. Then
    // (1,0.2) is about 0.57 from the new segment (0,0)-(2,2), so it is kept as well.
    if (worst > tolerance) {
      keep[index] = 1;
      stack.emplace_back(a, index);
      stack.emplace_back(index, b);
    }
  }
}

}  // namespace

std::span<const Vector2> ConvexPieces::Piece(int index) const {
  const auto i = static_cast<std::size_t>(index);
  const std::size_t begin = static_cast<std::size_t>(starts[i]);
  const std::size_t end = i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : points.size();
  return std::span<const Vector2>(points).subspan(begin, end - begin);
}

void ConvexPieces::Truncate(int count) {
  // Only a count below size() has an entry in starts to read the cut from. Points are cut first
  // because their new length comes from starts, which the next step shortens.
  if (count >= size()) return;
  points.resize(static_cast<std::size_t>(starts[static_cast<std::size_t>(count)]));
  starts.resize(static_cast<std::size_t>(count));
}

float TwiceSignedArea(std::span<const Vector2> points) {
  float area = 0.0f;
  const std::size_t n = points.size();
  // The modulo adds the closing edge. The unit square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1 +
  // 0 = 2, twice its area.
  for (std::size_t i = 0; i < n; ++i) area += Cross(points[i], points[(i + 1) % n]);
  return area;
}

bool IsConvex(std::span<const Vector2> points) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  // Multiplying each turn by the winding lets one test serve both directions; straight corners
  // pass.
  const float orientation = TwiceSignedArea(points) >= 0.0f ? 1.0f : -1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (Orient(points[i], points[(i + 1) % n], points[(i + 2) % n]) * orientation < -EPSILON) return false;
  }
  return true;
}

bool IsSimple(std::span<const Vector2> points) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % n];
    if ((b - a).SqrMagnitude() <= EPSILON * EPSILON) return false;
    for (std::size_t j = i + 1; j < n; ++j) {
      // Edge n - 1 ends at point 0, where edge 0 starts, so those two are neighbours as well.
      const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      const Vector2 c = points[j];
      const Vector2 d = points[(j + 1) % n];
      if (neighbours) {
        // Neighbours share one point; they may not fold back over each other.
        const Vector2 shared = j == i + 1 ? b : a;
        // u and v are the far ends of the two edges that meet at the shared point. Going u,
        // shared, v with no turn but a negative dot product means the path doubles back on itself.
        const Vector2 u = j == i + 1 ? a : b;
        const Vector2 v = j == i + 1 ? d : c;
        if (Sign(Cross(shared - u, v - shared)) == 0 && Vector2::Dot(shared - u, v - shared) < 0.0f) return false;
        continue;
      }
      if (SegmentsTouch(a, b, c, d)) return false;
    }
  }
  return true;
}

bool DecomposeConvex(std::span<const Vector2> polygon, int maxVertices, ConvexPieces& out) {
  maxVertices = std::max(3, maxVertices);
  std::vector<Vector2> v(polygon.begin(), polygon.end());
  // The ear test below takes a left turn as a convex corner, which holds only for
  // counter-clockwise order.
  if (TwiceSignedArea(v) < 0.0f) std::reverse(v.begin(), v.end());
  // Straight and repeated points make zero-area ears; drop them first.
  for (bool changed = true; changed && v.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
      const std::size_t n = v.size();
      const Vector2 a = v[(i + n - 1) % n];
      const Vector2 b = v[i];
      const Vector2 c = v[(i + 1) % n];
      // Drops b when it repeats a or lies straight on the way to c, such as (1,0) between (0,0)
      // and (2,0). A spike that turns back has a negative dot product and stays.
      if ((b - a).SqrMagnitude() <= EPSILON * EPSILON ||
          (std::fabs(Orient(a, b, c)) <= EPSILON && Vector2::Dot(b - a, c - b) >= 0.0f)) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // Looks at the same index again, which now holds the next point. At index 0 the unsigned
        // value wraps around and the loop's increment brings it back to 0.
        --i;
      }
    }
  }
  if (v.size() < 3) return false;

  // Ear clipping into triangles of indices into v.
  std::vector<int> ring(v.size());
  for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  std::vector<std::vector<int>> polys;
  std::size_t k = 0;
  std::size_t misses = 0;
  while (ring.size() > 3) {
    const std::size_t m = ring.size();
    // After a clip k already refers to the following point, and it may be one past the end if the
    // last entry was erased.
    k %= m;
    const int ia = ring[(k + m - 1) % m];
    const int ib = ring[k];
    const int ic = ring[(k + 1) % m];
    const Vector2 a = v[static_cast<std::size_t>(ia)];
    const Vector2 b = v[static_cast<std::size_t>(ib)];
    const Vector2 c = v[static_cast<std::size_t>(ic)];
    bool ear = Orient(a, b, c) > EPSILON;
    if (ear) {
      for (std::size_t j = 0; j < m && ear; ++j) {
        const int ip = ring[j];
        if (ip == ia || ip == ib || ip == ic) continue;
        const Vector2 p = v[static_cast<std::size_t>(ip)];
        // A different index at the same position as a corner does not block the ear.
        if (p == a || p == b || p == c) continue;
        if (InTriangle(p, a, b, c)) ear = false;
      }
    }
    if (ear) {
      polys.push_back({ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
      misses = 0;
      continue;
    }
    // Every corner has been tried since the last change to the ring, so going round again would
    // find nothing new.
    if (++misses > m) {
      // No ear left: a straight point may remain between clipped ears.
      bool dropped = false;
      for (std::size_t j = 0; j < m; ++j) {
        const Vector2 pa = v[static_cast<std::size_t>(ring[(j + m - 1) % m])];
        const Vector2 pb = v[static_cast<std::size_t>(ring[j])];
        const Vector2 pc = v[static_cast<std::size_t>(ring[(j + 1) % m])];
        // The point goes without adding a triangle, since the one it forms has practically no
        // area.
        if (std::fabs(Orient(pa, pb, pc)) <= EPSILON) {
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(j));
          dropped = true;
          break;
        }
      }
      if (!dropped) return false;
      misses = 0;
      continue;
    }
    ++k;
  }
  // Three points remain; if they are in line they add no piece.
  if (Orient(v[static_cast<std::size_t>(ring[0])], v[static_cast<std::size_t>(ring[1])],
             v[static_cast<std::size_t>(ring[2])]) > EPSILON) {
    polys.push_back({ring[0], ring[1], ring[2]});
  }

  // Merge pieces across shared edges while the union stays convex and small.
  auto convexAt = [&](const std::vector<int>& p, std::size_t i) {
    const std::size_t n = p.size();
    return Orient(v[static_cast<std::size_t>(p[(i + n - 1) % n])], v[static_cast<std::size_t>(p[i])],
                  v[static_cast<std::size_t>(p[(i + 1) % n])]) >= -EPSILON;
  };
  // Each merge erases a piece and ends the inner loops, because the erase invalidates q. The
  // search then starts over, and it ends since the number of pieces shrinks every time.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < polys.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < polys.size() && !merged; ++j) {
        std::vector<int>& p = polys[i];
        const std::vector<int>& q = polys[j];
        // The union counts the two shared points once: two triangles give 3 + 3 - 2 = 4.
        if (static_cast<int>(p.size() + q.size()) - 2 > maxVertices) continue;
        // A shared edge runs u->w in p and w->u in q.
        for (std::size_t a = 0; a < p.size() && !merged; ++a) {
          const int u = p[a];
          const int w = p[(a + 1) % p.size()];
          const auto it = std::find(q.begin(), q.end(), w);
          if (it == q.end()) continue;
          const std::size_t b = static_cast<std::size_t>(it - q.begin());
          // Both pieces run counter-clockwise, so a common edge must appear in opposite
          // directions.
          if (q[(b + 1) % q.size()] != u) continue;
          std::vector<int> joined;
          // For p = {0, 1, 2} and q = {0, 2, 3} the shared edge is u = 2, w = 0: p gives 0, 1, 2,
          // then q adds 3.
          for (std::size_t t = 0; t < p.size(); ++t) {
            joined.push_back(p[(a + 1 + t) % p.size()]);
          }
          // joined = w ... u (all of p); continue with q after u up to before w.
          for (std::size_t t = 2; t < q.size(); ++t) joined.push_back(q[(b + t) % q.size()]);
          bool convex = true;
          for (std::size_t t = 0; t < joined.size() && convex; ++t) convex = convexAt(joined, t);
          if (!convex) continue;
          p = std::move(joined);
          polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }

  for (const auto& p : polys) {
    // The start is taken before the piece's points are added, so pieces already in out keep their
    // ranges.
    out.starts.push_back(static_cast<int>(out.points.size()));
    for (int i : p) out.points.push_back(v[static_cast<std::size_t>(i)]);
  }
  return true;
}

void SimplifyPolyline(std::span<const Vector2> points, float tolerance, std::vector<Vector2>& out) {
  out.clear();
  if (points.size() <= 2) {
    out.assign(points.begin(), points.end());
    return;
  }
  std::vector<char> keep(points.size(), 0);
  keep.front() = 1;
  keep.back() = 1;
  DouglasPeucker(points, 0, points.size() - 1, tolerance, keep);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) out.push_back(points[i]);
  }
}

void SimplifyLoop(std::span<const Vector2> points, float tolerance, std::vector<Vector2>& out) {
  out.clear();
  const std::size_t n = points.size();
  if (n <= 3) {
    out.assign(points.begin(), points.end());
    return;
  }
  // Anchor on the first point and the point farthest from it; simplify both halves.
  std::size_t far = 0;
  float best = -1.0f;
  // Starting best below zero guarantees that some point other than 0 is chosen, even if all points
  // coincide.
  for (std::size_t i = 1; i < n; ++i) {
    const float d = (points[i] - points[0]).SqrMagnitude();
    if (d > best) {
      best = d;
      far = i;
    }
  }
  std::vector<char> keep(n, 0);
  keep[0] = 1;
  keep[far] = 1;
  DouglasPeucker(points, 0, far, tolerance, keep);
  // The second half wraps to the first point: index n stands for point 0.
  DouglasPeucker(points, far, n, tolerance, keep);
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) out.push_back(points[i]);
  }
}

}  // namespace game::polygon
