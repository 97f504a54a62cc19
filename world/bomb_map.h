#pragma once

#include "util/vector.h"
#include "world/object_base.h"

namespace game {

/// A map bomb. No level places one yet: it keeps the base contract (placed,
/// shown, reset and hidden) so that its pool works like the others.
class BombMap : public ObjectBase {
 public:
  GAME_COMPONENT(BombMap)

  /// Places the bomb at POS (local) and records that as its start position.
  void Init(Vector3 pos);
  /// Moves it to POS (local), its new start position.
  void SetPosition(Vector3 pos);
  /// Back to the start position.
  void Reset() override;
  /// Sets the bomb off: it explodes a moment later. Bombs do nothing yet.
  virtual void ExplodeWithDelay() {}

  Vector3 _startPos;
};

}  // namespace game
