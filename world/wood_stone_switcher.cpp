/*
 * Swaps a platform for a copy of the opposite template while authoring. The kind found on the
 * object selects the template, and an unset template or another kind leaves everything untouched.
 */
#include "world/wood_stone_switcher.h"

#include "platform/scene/scene_object.h"
#include "util/quaternion.h"
#include "world/platform_base.h"
#include "world/stone.h"
#include "world/wood.h"

namespace game {

GAME_COMPONENT_IMPL(WoodStoneSwitcher)

void WoodStoneSwitcher::Awake() {
  if (!keepWhileAuthoring) Destroy(this);
}

SceneObject* WoodStoneSwitcher::SwithToAnother() {
  SceneObject& self = gameObject();
  auto* platform = self.GetComponent<PlatformBase>();
  SceneObject* pattern = nullptr;
  if (dynamic_cast<Stone*>(platform)) {
    pattern = woodTemplate.Get();
  } else if (dynamic_cast<Wood*>(platform)) {
    pattern = stoneTemplate.Get();
  }
  if (!pattern) return nullptr;
  Transform* parent = self.transform().parent();
  SceneObject* swapped = Instantiate(*pattern, self.transform().position(), Quaternion::identity(), parent);
  if (auto* other = swapped->GetComponent<PlatformBase>()) other->SetSize(platform->GetSizeSquare());
  // Destroyed last, because the parent, position and size are read from it. This component goes
  // with it, so only the local pointer is used afterwards.
  DestroyImmediate(&self);
  return swapped;
}

}  // namespace game
