#pragma once

#include "app/level_simulation.h"

#include <string>
#include <vector>

namespace game {

/// A plan that wins a level, with what the search learnt about it.
struct LevelSolution {
  /// Catalogue index of the level.
  int level = 0;
  /// The gun fired; the starting gun is 0.
  int gunID = 0;
  std::vector<PlannedShot> shots;
  /// Share of single-shot angles over the swept range that win: how easy the level is.
  float difficulty = 0.0f;
  /// Share of the plans with one shot moved within half a degree that still win.
  float forgiveness = 0.0f;
};

/// The proven solutions of the level catalogue, kept beside it.
struct LevelSolutions {
  std::vector<LevelSolution> solutions;

  /// Reads the file at PATH; false with ERROR naming the file, record and field.
  static bool Load(const std::string& path, LevelSolutions& out, std::string& error);
  /// Writes the solutions as JSON, one level a line, sorted by level and gun, through a temporary file renamed over
  /// PATH, so that the old file stays whole until the new one is.
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace game
