#pragma once

#include "platform/scene/component.h"
#include "util/vector.h"

#include <vector>

namespace game {

/// A list of point offsets around its object, which goes back to where it first stood whenever it starts.
class PathCreatorMini : public Component {
 public:
  GAME_COMPONENT(PathCreatorMini)

  void Start() override;
  /// With points: remembers the world position the first time, and moves back to it every time.
  virtual void Initialization();

  Vector3 originalTransformPosition() const { return _originalTransformPosition; }
  bool originalTransformPositionStatus() const { return _originalTransformPositionStatus; }
  /// The offsets added to the object's current world position.
  std::vector<Vector3> getPoints() const;

  /// Not read.
  bool isLoop = false;
  /// Offsets relative to the object, world units.
  std::vector<Vector3> List_Points;

 private:
  Vector3 _originalTransformPosition;
  bool _originalTransformPositionStatus = false;
};

}  // namespace game
