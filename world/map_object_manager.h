#pragma once

#include "core/level_info.h"
#include "platform/scene/component.h"

#include <optional>

namespace game {

/// The level builder. Today it keeps the record whose scenery is in place;
/// the pools of ground, platforms, stones and bombs it builds them from
/// arrive with the level-world work.
class MapObjectManager : public Component {
 public:
  GAME_COMPONENT(MapObjectManager)

  /// Tenth step of the gameplay scene's initialisation.
  void Init();
  /// Builds the scenery of LEVELINFO: ground, platforms, round stones and bombs.
  void LoadObjectsInMap(const LevelInfo& levelInfo);

  /// The record built last; empty before the first level.
  const std::optional<LevelInfo>& levelInMap() const { return levelInMap_; }

 private:
  std::optional<LevelInfo> levelInMap_;
};

}  // namespace game
