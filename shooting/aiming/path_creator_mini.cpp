/*
 * Keeps a path as offsets from its object and turns them into world points on request. Starting
 * the component puts the object back at its remembered position, which in turn moves the points
 * getPoints returns.
 */
#include "shooting/aiming/path_creator_mini.h"

#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(PathCreatorMini)

void PathCreatorMini::Start() { Initialization(); }

void PathCreatorMini::Initialization() {
  if (List_Points.empty()) return;
  // Only the first run records the position; a later one would otherwise store wherever the object
  // had moved to.
  if (!_originalTransformPositionStatus) {
    _originalTransformPosition = transform().position();
    _originalTransformPositionStatus = true;
  }
  transform().SetPosition(_originalTransformPosition);
}

std::vector<Vector3> PathCreatorMini::getPoints() const {
  std::vector<Vector3> points;
  points.reserve(List_Points.size());
  // Only the position is added, not rotation or scale: at (2, 1, 0) an offset of (1, 0, 0) gives
  // (3, 1, 0).
  const Vector3 origin = transform().position();
  for (const Vector3& offset : List_Points) points.push_back(origin + offset);
  return points;
}

}  // namespace game
