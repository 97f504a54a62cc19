/*
 * Builds an explosion from four particle systems: a flash on the root object, with smoke, sparks
 * and debris on child objects. Each emits a single burst at time 0 and has playOnAwake off, so the
 * caller decides when it starts. The sorting orders run from debris at 29 through smoke and sparks
 * to the flash at 32. The flash is returned as the handle to the whole effect, because the other
 * systems hang below its object.
 */
#include "feedback/explosion_fx.h"

#include "platform/art/art_kit.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

namespace game {

ParticleSystem* BuildExplosionFX(Transform* parent, const ExplosionLook& look) {
  SceneObject* root = SceneObject::Create("Explosion", parent);

  auto* flash = root->AddComponent<ParticleSystem>();
  flash->playOnAwake = false;
  flash->bursts = {{0.0f, 1}};
  flash->startSpeed = ParticleSystem::MinMax::Constant(0.0f);
  flash->startLifetime = ParticleSystem::MinMax::Constant(0.18f);
  // Follows the look's size: at size 1 the flash starts 2 across and, with the end multiplier 1.4,
  // finishes at 2.8.
  flash->startSize = ParticleSystem::MinMax::Constant(2.0f * look.size);
  flash->startColor = look.flash;
  flash->additive = true;
  flash->sprite = art::MakeSprite(art::SoftGlow(128), 100.0f);
  flash->endSizeMultiplier = 1.4f;
  // White with alpha 0 leaves the hue alone and only fades the particle out; smoke and debris end
  // the same way.
  flash->endColorMultiplier = Color(1, 1, 1, 0);
  flash->sortingOrder = 32;

  SceneObject* smokeObject = SceneObject::Create("Smoke", &root->transform());
  auto* smoke = smokeObject->AddComponent<ParticleSystem>();
  smoke->playOnAwake = false;
  // Smoke, sparks and debris each get a different fixed seed, so they do not share one random
  // sequence.
  smoke->randomSeed = 11;
  smoke->bursts = {{0.0f, 14}};
  // Size widens only the area the smoke starts from, 0.25 at size 1 and 0.5 at size 2; the puffs'
  // own size and speed stay fixed.
  smoke->shapeRadius = 0.25f * look.size;
  smoke->startSpeed = ParticleSystem::MinMax::Between(0.4f, 1.4f);
  smoke->startLifetime = ParticleSystem::MinMax::Between(1.0f, 1.7f);
  smoke->startSize = ParticleSystem::MinMax::Between(0.25f, 0.55f);
  smoke->startColor = Color(0.42f, 0.4f, 0.42f, 0.7f);
  smoke->startColorMax = Color(0.62f, 0.6f, 0.6f, 0.6f);
  smoke->randomizeColor = true;
  // Negative, so the smoke drifts upwards, while the sparks at 0.7 and the debris at 1 fall.
  smoke->gravityModifier = -0.04f;
  smoke->drag = 1.2f;
  // Puffs that start at 0.25 to 0.55 end at 0.7 to 1.54, spreading as they fade.
  smoke->endSizeMultiplier = 2.8f;
  smoke->endColorMultiplier = Color(1, 1, 1, 0);
  smoke->sortingOrder = 30;
  smoke->sprite = art::MakeSprite(art::SmokePuff(96, 7), 100.0f);
  smoke->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  smoke->rotationSpeed = ParticleSystem::MinMax::Between(-40.0f, 40.0f);

  SceneObject* sparksObject = SceneObject::Create("Sparks", &root->transform());
  auto* sparks = sparksObject->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  sparks->randomSeed = 5;
  sparks->bursts = {{0.0f, 46}};
  sparks->shapeRadius = 0.1f;
  sparks->startSpeed = ParticleSystem::MinMax::Between(2.0f, 6.0f);
  sparks->startLifetime = ParticleSystem::MinMax::Between(0.45f, 0.9f);
  sparks->startSize = ParticleSystem::MinMax::Between(0.12f, 0.3f);
  sparks->startColor = look.sparks;
  sparks->startColorMax = look.sparksMax;
  sparks->randomizeColor = true;
  sparks->gravityModifier = 0.7f;
  sparks->drag = 1.6f;
  sparks->endSizeMultiplier = 0.3f;
  // Red is kept while green and blue drop to 0.7 and 0.5, so the sparks turn redder as they fade.
  sparks->endColorMultiplier = Color(1, 0.7f, 0.5f, 0);
  sparks->sortingOrder = 31;
  sparks->sprite = art::MakeSprite(art::SoftGlow(48), 100.0f);
  sparks->additive = true;

  SceneObject* debrisObject = SceneObject::Create("Debris", &root->transform());
  auto* debris = debrisObject->AddComponent<ParticleSystem>();
  debris->playOnAwake = false;
  debris->randomSeed = 9;
  debris->bursts = {{0.0f, 12}};
  // Debris is thrown out in a cone, unlike the smoke and sparks, which set only a shape radius.
  debris->shape = ParticleSystem::Shape::Cone;
  debris->shapeAngle = 55.0f;
  debris->startSpeed = ParticleSystem::MinMax::Between(3.0f, 6.5f);
  debris->startLifetime = ParticleSystem::MinMax::Between(0.8f, 1.3f);
  debris->startSize = ParticleSystem::MinMax::Between(0.08f, 0.16f);
  debris->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  debris->rotationSpeed = ParticleSystem::MinMax::Between(-400.0f, 400.0f);
  debris->startColor = Color::FromBytes(150, 96, 56);
  debris->startColorMax = Color::FromBytes(110, 70, 40);
  debris->randomizeColor = true;
  debris->gravityModifier = 1.0f;
  debris->endColorMultiplier = Color(1, 1, 1, 0);
  debris->sortingOrder = 29;
  debris->sprite = art::MakeSprite(art::Debris(40, 3), 100.0f);
  return flash;
}

}  // namespace game
