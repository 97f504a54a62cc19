#pragma once

#include "core/level_info.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The level catalogue: every level in play order, a level's index being its
/// position. Read-only while the game runs; the authoring scene edits it.
class LevelInfoSO {
 public:
  std::vector<LevelInfo> levelInfos;

  /// Appends the record with its levelID set to its new index.
  void AddLevelData(LevelInfo levelInfo);
  /// Replaces the record at INDEX with LEVELINFO as given; the caller keeps
  /// levelID equal to the index. An index outside the catalogue changes nothing
  /// and answers false.
  bool OverrideLevelDataByIndex(int index, const LevelInfo& levelInfo);

  /// Reads a catalogue from JSON TEXT, every field checked: unknown fields,
  /// positions beyond 10,000 units and sizes that are not above 0 are faults.
  /// On any fault answers false with one line in ERROR naming SOURCENAME, the
  /// record ("levelInfos[3].enemies[1]") and the field, and leaves OUT
  /// unchanged: a catalogue is used whole or not at all. A level without
  /// enemies is legal and logged as a warning.
  static bool Parse(std::string_view text, const std::string& sourceName, LevelInfoSO& out, std::string& error);
  /// Reads PATH as above; a missing file is an error too.
  static bool LoadFile(const std::string& path, LevelInfoSO& out, std::string& error);
  /// The JSON text of the catalogue, in the form Parse reads.
  std::string ToJson() const;
};

}  // namespace game
