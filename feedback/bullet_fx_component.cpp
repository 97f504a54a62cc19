#include "feedback/bullet_fx_component.h"

#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

#include <vector>

namespace game {

GAME_COMPONENT_IMPL(BulletFXComponent)

namespace {

// The explosion is a root system with child systems (flash, smoke, sparks, debris), which act together.
template <class Action>
void ForEachExplosionSystem(const Ref<ParticleSystem>& root, Action action) {
  if (!root) return;
  // Kept from call to call: every explosion plays and kills its effect, and the list would be allocated each time.
  static thread_local std::vector<ParticleSystem*> systems;
  systems.clear();
  root->gameObject().GetComponentsInChildren(systems, true);
  for (ParticleSystem* system : systems) action(*system);
}

}  // namespace

void BulletFXComponent::PlayExplodeFX() {
  ForEachExplosionSystem(fxExplode, [](ParticleSystem& system) {
    system.Clear();
    system.Stop();
    system.Play();
  });
}

void BulletFXComponent::KillFX() {
  EnableFXTrail(false);
  ForEachExplosionSystem(fxExplode, [](ParticleSystem& system) {
    system.Clear();
    system.Stop();
  });
}

void BulletFXComponent::EnableFXTrail(bool enable) {
  if (fxTrail) fxTrail->SetActive(enable);
}

}  // namespace game
