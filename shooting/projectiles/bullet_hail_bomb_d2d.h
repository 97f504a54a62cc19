#pragma once

#include "shooting/projectiles/bullet_base_d2d.h"

#include <vector>

namespace game {

class BulletHailBombChild;

/// The hail bomb: at the top of its arc (at once when fired level or down) it explodes and lets a hail of small
/// bombs fall from below it. The small bombs hang under it until it is next woken or put to rest.
class BulletHailBombD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletHailBombD2D)

  /// Splits once in flight when it no longer rises.
  void Update() override;

  /// The base operation, then Reset, so both a shot and a level reset take the last hail away.
  void EnableBullet(bool enable) override;
  /// Destroys the children and allows the next split.
  void Reset() override;
  /// Explodes here, then makes childBombAmount children 10 ms apart around the point below, each launched away
  /// from the bomb.
  void Detach();
  /// Destroys every child and empties childList.
  void ClearChild();

  /// Seconds between two children of a split.
  static constexpr float CHILD_INTERVAL = 0.01f;
  /// Launch force of each child.
  static constexpr float CHILD_FORCE = 5.0f;

  int childBombAmount = 5;
  /// The children's template.
  Ref<BulletHailBombChild> bulletChildTemplate;
  std::vector<Ref<BulletHailBombChild>> childList;
  /// The children's horizontal offsets are drawn between these two, from the bomb.
  float rangeXLeft = -1.0f;
  float rangeXRight = 1.0f;
  /// The children's vertical offset from the bomb.
  float depthY = -0.5f;
  /// The child made last.
  Ref<BulletHailBombChild> cachedChild;
  bool hasDetach = false;

 private:
  static Routine DropHail(Ref<BulletHailBombD2D> self);
};

}  // namespace game
