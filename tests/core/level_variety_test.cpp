#include "core/level_info.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace game {
namespace {

// Two records closer than this (world units, summed over everything that differs) are one level twice: a copy with
// a plank moved or a bomb added is no new puzzle. The closest two levels of the catalogue of thirty lie 10 apart.
constexpr float ALIKE_BELOW = 4.0f;
// A ground of another shape changes the whole level on its own.
constexpr float OTHER_GROUND = ALIKE_BELOW;
// An object one record has and the other lacks.
constexpr float OBJECT_MORE_OR_LESS = 2.0f;
// Enemies of different kinds at the same place.
constexpr float OTHER_ENEMY_KIND = 1.0f;

// One object of a layout: where it stands from the ground's centre, and its size (zero for enemies, bombs and the
// player); for enemies, the kind.
struct Placed {
  Vector2 at;
  Vector2 size;
  int kind = 0;
};

float Apart(const Placed& a, const Placed& b) {
  return (a.at - b.at).Magnitude() + std::fabs(a.size.x - b.size.x) + std::fabs(a.size.y - b.size.y) +
         (a.kind != b.kind ? OTHER_ENEMY_KIND : 0.0f);
}

// How far two sets of objects of one kind are apart: the closest pairs matched first, each object left over
// counted whole. Order in the record does not matter.
float SetsApart(const std::vector<Placed>& a, const std::vector<Placed>& b) {
  std::vector<std::tuple<float, std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) pairs.emplace_back(Apart(a[i], b[j]), i, j);
  }
  std::sort(pairs.begin(), pairs.end());
  std::vector<bool> usedA(a.size()), usedB(b.size());
  float sum = 0.0f;
  for (const auto& [d, i, j] : pairs) {
    if (usedA[i] || usedB[j]) continue;
    usedA[i] = usedB[j] = true;
    sum += d;
  }
  const auto counts = static_cast<float>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  return sum + counts * OBJECT_MORE_OR_LESS;
}

// The objects of each kind of LEVEL, from its ground's centre, so that a whole level moved is the same layout.
std::vector<std::vector<Placed>> Layout(const LevelInfo& level) {
  const Vector2 origin = level.groundInfo.centerPos;
  const auto platforms = [&](const std::vector<MapObjectInfo>& objects) {
    std::vector<Placed> out;
    for (const MapObjectInfo& o : objects) out.push_back({o.centerPos - origin, o.size, 0});
    return out;
  };
  std::vector<Placed> enemies;
  for (const EnemyInfo& e : level.enemies) enemies.push_back({e.pos - origin, {}, static_cast<int>(e.type)});
  std::vector<Placed> bombs;
  for (const Vector2& b : level.bombMapPositions) bombs.push_back({b - origin, {}, 0});
  return {platforms(level.woods),
          platforms(level.stones),
          platforms(level.roundStones),
          enemies,
          bombs,
          {{level.playerPos - origin, {}, 0}}};
}

// How much two records differ in layout: the ground's shape, and every object's place, size and kind.
float LayoutDistance(const LevelInfo& a, const LevelInfo& b) {
  float d = a.groundInfo.groundSpriteShape != b.groundInfo.groundSpriteShape ? OTHER_GROUND : 0.0f;
  const auto layoutA = Layout(a);
  const auto layoutB = Layout(b);
  for (std::size_t kind = 0; kind < layoutA.size(); ++kind) d += SetsApart(layoutA[kind], layoutB[kind]);
  return d;
}

// Every pair of LEVELS too alike, named by level number and catalogue index.
std::vector<std::string> AlikePairs(const std::vector<LevelInfo>& levels) {
  std::vector<std::string> alike;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    for (std::size_t j = i + 1; j < levels.size(); ++j) {
      const float d = LayoutDistance(levels[i], levels[j]);
      if (d >= ALIKE_BELOW) continue;
      char line[160];
      std::snprintf(line, sizeof line, "levels %zu and %zu (catalogue indices %zu and %zu) differ by only %.2f", i + 1,
                    j + 1, i, j, static_cast<double>(d));
      alike.emplace_back(line);
    }
  }
  return alike;
}

std::vector<LevelInfo> Catalogue() {
  LevelInfoSO catalogue;
  std::string error;
  EXPECT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  return catalogue.levelInfos;
}

// No two levels of the catalogue are one layout twice.
TEST(LevelVariety, NoTwoLevelsAreAlike) {
  const std::vector<LevelInfo> levels = Catalogue();
  ASSERT_GE(levels.size(), 2u);
  for (const std::string& pair : AlikePairs(levels)) ADD_FAILURE() << pair;
}

// A copy of a level with one object nudged, added at the end of the catalogue, is found and named with the level
// it copies; so are copies that moved the whole level, listed its objects in another order or added one bomb.
TEST(LevelVariety, ACopyWithASmallChangeIsNamedWithItsOriginal) {
  const std::vector<LevelInfo> levels = Catalogue();
  // A level with every kind of thing to nudge.
  const auto original = std::find_if(levels.begin(), levels.end(), [](const LevelInfo& l) {
    return l.woods.size() >= 2 && !l.enemies.empty() && !l.bombMapPositions.empty();
  });
  ASSERT_NE(original, levels.end());
  const std::size_t index = static_cast<std::size_t>(original - levels.begin());

  struct Change {
    const char* name;
    void (*apply)(LevelInfo&);
  };
  const Change changes[] = {
      {"a plank nudged", [](LevelInfo& l) { l.woods[0].centerPos.x += 0.5f; }},
      {"an enemy nudged", [](LevelInfo& l) { l.enemies[0].pos.y += 0.3f; }},
      {"the whole level moved, planks listed the other way round",
       [](LevelInfo& l) {
         const Vector2 by{1.5f, -0.5f};
         l.groundInfo.centerPos = l.groundInfo.centerPos + by;
         for (MapObjectInfo& o : l.woods) o.centerPos = o.centerPos + by;
         for (MapObjectInfo& o : l.stones) o.centerPos = o.centerPos + by;
         for (MapObjectInfo& o : l.roundStones) o.centerPos = o.centerPos + by;
         for (EnemyInfo& e : l.enemies) e.pos = e.pos + by;
         for (Vector2& b : l.bombMapPositions) b = b + by;
         l.playerPos = l.playerPos + by;
         std::reverse(l.woods.begin(), l.woods.end());
       }},
      {"a bomb added",
       [](LevelInfo& l) {
         l.bombMapPositions.push_back(l.bombMapPositions.front() + Vector2{1, 0});
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::vector<LevelInfo> withCopy = levels;
    LevelInfo copy = *original;
    change.apply(copy);
    copy.levelID = static_cast<int>(withCopy.size());
    withCopy.push_back(copy);
    const std::vector<std::string> alike = AlikePairs(withCopy);
    ASSERT_EQ(alike.size(), 1u);
    const std::string expected = "levels " + std::to_string(index + 1) + " and " + std::to_string(withCopy.size());
    EXPECT_EQ(alike[0].rfind(expected, 0), 0u) << alike[0];
  }
  // Another ground under the same objects is another level.
  LevelInfo reground = *original;
  reground.groundInfo.groundSpriteShape =
      reground.groundInfo.groundSpriteShape == "ground_flat" ? "ground_hill" : "ground_flat";
  EXPECT_GE(LayoutDistance(*original, reground), ALIKE_BELOW);
}

}  // namespace
}  // namespace game
