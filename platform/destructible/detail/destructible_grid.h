#pragma once

#include "platform/destructible/destructible_sprite.h"

#include <vector>

namespace game {

namespace destructible_detail {
/// Pixels of soft alpha this close to an island travel with it when it splits off.
inline constexpr int FRINGE = 2;
}  // namespace destructible_detail

/// An island of 4-connected solid cells, as runs [x0, x1) of rows.
struct DestructibleSprite::Island {
  struct Run {
    int y;
    int x0;
    int x1;
  };
  std::vector<Run> runs;
  int pixels = 0;
};

}  // namespace game
