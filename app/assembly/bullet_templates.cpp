/*
 * Reads projectile templates from data records and builds the scene objects they describe.
 * BulletTemplateValues::Read fills the values, holding the numbers to limits and reporting faults
 * through the record; BuildBulletTemplate then makes the object with its body, collider, model,
 * trail and blast, and AddProjectileComponent adds the class that the kind names and gives it the
 * fields it owns. Both halves recurse for a child projectile: Read calls itself on the "child"
 * record, and ChildTemplate calls BuildBulletTemplate again. The kind's text steers both halves,
 * so a new kind has to be considered in each.
 */
#include "app/assembly/bullet_templates.h"

#include "characters/stick_component.h"
#include "core/scene_object_tag.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/art/art_kit.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "shooting/guns/gun_art.h"
#include "shooting/projectiles/bullet_apache_child.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_bounce_d2d.h"
#include "shooting/projectiles/bullet_digger_d2d.h"
#include "shooting/projectiles/bullet_grenade_d2d.h"
#include "shooting/projectiles/bullet_grenade_physic_component.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_kind_factory.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_sticky_d2d.h"

#include <algorithm>
#include <cctype>

namespace game {
namespace {

// A projectile is smaller than a character and its blast smaller than a level.
constexpr NumberLimits SMALL = NumberLimits::Above(0.0, 5.0);
constexpr NumberLimits BLAST = NumberLimits::Above(0.0, 30.0);
constexpr NumberLimits FORCE = NumberLimits::Between(0.0, 1000.0);
// Reaches below zero because the spread's offsets may lie on either side: a left edge of -3 and a
// right edge of 3 are both in range.
constexpr NumberLimits SPREAD = NumberLimits::Between(-20.0, 20.0);
// Children and bounces beyond this are a typing slip, never a design.
constexpr NumberLimits COUNT = NumberLimits::Between(0, 32);

// Projectiles draw above the platforms and characters, their trail just below them.
constexpr int MODEL_SORTING_ORDER = 20;
constexpr int TRAIL_SORTING_ORDER = 19;

// Gives 0 to 15 for a hex digit in either case, so 'F' is 'f' - 'a' + 10 = 15, and -1 for any
// other character. ReadHexColor uses the -1 as its test of the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast comes first because tolower is undefined for a negative char, which a non-ASCII byte
  // may be.
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

void ReadModel(DataRecord& record, BulletModelLook& model) {
  record.Choice("shape", model.shape, BULLET_MODEL_TEXTS);
  record.Read("size", model.size, SMALL, Presence::Optional);
  ReadHexColor(record, "color", model.color);
  ReadHexColor(record, "accent", model.accent);
}

void ReadTrail(DataRecord& record, BulletTrailLook& trail) {
  record.Read("enabled", trail.enabled, Presence::Optional);
  ReadHexColor(record, "color", trail.color);
  record.Read("size", trail.size, SMALL, Presence::Optional);
  record.Read("rate", trail.rate, NumberLimits::Between(0.0, 500.0), Presence::Optional);
  record.Read("lifetime", trail.lifetime, NumberLimits::Above(0.0, 5.0), Presence::Optional);
  record.Read("glow", trail.glow, Presence::Optional);
}

void ReadExplosionLook(DataRecord& record, ExplosionLook& look) {
  record.Read("size", look.size, SMALL, Presence::Optional);
  ReadHexColor(record, "flash", look.flash);
  ReadHexColor(record, "sparks", look.sparks);
  ReadHexColor(record, "sparksMax", look.sparksMax);
}

SceneObject* AddTrail(SceneObject& root, const BulletTrailLook& look) {
  SceneObject* trail = SceneObject::Create("Trail", &root.transform());
  auto* particles = trail->AddComponent<ParticleSystem>();
  particles->looping = true;
  particles->duration = 1.0f;
  // In world space a particle stays where it was shed, which is what draws a trail; in the
  // projectile's own space the particles would fly along with it.
  particles->simulationSpace = ParticleSystem::SimulationSpace::World;
  // A template without a trail still carries the (silent) object, so every projectile has the same parts.
  particles->rateOverTime = look.enabled ? look.rate : 0.0f;
  particles->startSpeed = ParticleSystem::MinMax::Between(0.05f, 0.3f);
  // Spread between 70 and 100 percent of the lifetime, so a value of 1 second gives particles of
  // 0.7 to 1 second and the tail thins out unevenly.
  particles->startLifetime = ParticleSystem::MinMax::Between(look.lifetime * 0.7f, look.lifetime);
  particles->startSize = ParticleSystem::MinMax::Between(look.size * 0.8f, look.size * 1.2f);
  particles->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  particles->startColor = look.color;
  // White with no alpha: the particle keeps its colour and fades out towards its end.
  particles->endColorMultiplier = Color(1, 1, 1, 0);
  particles->additive = look.glow;
  particles->shapeRadius = look.size * 0.15f;
  particles->drag = 1.5f;
  // The slightly negative gravity lets smoke rise, while a glowing trail stays level.
  particles->gravityModifier = look.glow ? 0.0f : -0.03f;
  particles->sortingOrder = TRAIL_SORTING_ORDER;
  if (look.glow) {
    // Glowing streaks read thin on screen: shed them larger and let them shrink as they fade.
    particles->startSize = ParticleSystem::MinMax::Between(look.size * 1.2f, look.size * 1.6f);
    // Takes effect on top of the larger start size: a look size of 0.2 sheds particles of 0.24 to
    // 0.32, which end at 0.108 to 0.144.
    particles->endSizeMultiplier = 0.45f;
    particles->sprite = art::MakeSprite(art::SoftGlow(48), 100.0f);
  } else {
    // Smoke swells instead, from the start size set before the branch: a look size of 0.2 starts
    // at 0.16 to 0.24 and ends at 0.384 to 0.576.
    particles->endSizeMultiplier = 2.4f;
    particles->sprite = art::MakeSprite(art::SmokePuff(64, 5), 100.0f);
  }
  // Shown from the launch on: the effects component switches it on when the projectile is fired.
  trail->SetActive(false);
  return trail;
}

SceneObject* AddModel(SceneObject& root, const BulletModelLook& look) {
  SceneObject* model = SceneObject::Create("Model", &root.transform());
  auto texture = PaintBulletModel(look);
  // Scales the painted texture to the wanted width whatever its resolution: 128 pixels at size 0.5
  // give 256 pixels per unit, so the sprite is 0.5 units wide. The size must not be 0, and the
  // width has to be taken before the texture is moved away in the next line.
  const float pixelsPerUnit = static_cast<float>(texture->width()) / look.size;
  auto* renderer = model->AddComponent<SpriteRenderer>(art::MakeSprite(std::move(texture), pixelsPerUnit));
  renderer->sortingOrder = MODEL_SORTING_ORDER;
  return model;
}

}  // namespace

// An absent or empty field leaves the colour as the caller had it, so the defaults of the look
// structures hold.
void ReadHexColor(DataRecord& record, const char* field, Color& out) {
  std::string text;
  record.Read(field, text, Presence::Optional);
  if (text.empty()) return;
  // Only a text that passes this test reaches the conversion below, which therefore never meets a
  // -1 from HexDigit nor reads past the end.
  const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                      std::all_of(text.begin() + 1, text.end(), [](char c) { return HexDigit(c) >= 0; });
  if (!shaped) {
    record.Fail(field, "must be a colour written #RRGGBB or #RRGGBBAA, not \"" + text + "\"");
    return;
  }
  const auto byte = [&text](std::size_t at) {
    return static_cast<std::uint8_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
  };
  // The pairs start at 1, 3, 5 and 7, behind the '#'. "#FF8000" gives 255, 128, 0 and full alpha;
  // "#FF800080" gives the same colour with alpha 8 * 16 + 0 = 128.
  out = Color::FromBytes(byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 255);
}

// Must name the same kinds whose branches in AddProjectileComponent call ChildTemplate: Read
// requires a child for these and refuses it for the others.
bool BulletKindHasChild(const std::string& kind) { return kind == "BulletApacheD2D" || kind == "BulletHailBombD2D"; }

// Fills OUT field by field, then checks what one field alone cannot show. Those cross-checks ask
// record.ok() first, so they judge only values that were read without a fault.
void BulletTemplateValues::Read(DataRecord& record, BulletTemplateValues& out) {
  record.Read("kind", out.kind);
  if (record.ok() && std::find(BULLET_KIND_TEXTS.begin(), BULLET_KIND_TEXTS.end(), out.kind) == BULLET_KIND_TEXTS.end())
    record.Fail("kind", "names no projectile class: \"" + out.kind + "\"");
  record.Read("colliderRadius", out.colliderRadius, SMALL, Presence::Optional);
  record.Read("isTrigger", out.isTrigger, Presence::Optional);
  record.Read("mass", out.mass, NumberLimits::Above(0.0, 100.0), Presence::Optional);
  record.Read("gravityScale", out.gravityScale, NumberLimits::Between(-10.0, 10.0), Presence::Optional);
  record.Read("linearDrag", out.linearDrag, NumberLimits::Between(0.0, 100.0), Presence::Optional);
  record.Read("angularDrag", out.angularDrag, NumberLimits::Between(0.0, 100.0), Presence::Optional);
  record.Read("StampSize", out.StampSize, BLAST, Presence::Optional);
  record.Read("RaycastRadius", out.RaycastRadius, BLAST, Presence::Optional);
  record.Read("ForcePerRay", out.ForcePerRay, FORCE, Presence::Optional);
  record.Read("StampRandomDirection", out.StampRandomDirection, Presence::Optional);
  // The value is handed to DestructibleShapes::BlastMask when the template is built, so the
  // highest one allowed is the count less one.
  record.Read("blastMask", out.blastMask, NumberLimits::Between(0, DestructibleShapes::BLAST_MASK_COUNT - 1),
              Presence::Optional);
  record.Object(
      "explosionLook", [&out](DataRecord& look) { ReadExplosionLook(look, out.explosionLook); }, Presence::Optional);
  record.Object(
      "trail", [&out](DataRecord& trail) { ReadTrail(trail, out.trail); }, Presence::Optional);
  record.Object(
      "model", [&out](DataRecord& model) { ReadModel(model, out.model); }, Presence::Optional);
  std::string sound;
  record.Read("explosionSound", sound, Presence::Optional);
  if (!sound.empty()) {
    // None stands for a text that names no sound, so it counts as a fault here. An absent field
    // skips this block and keeps the value OUT came with.
    out.bulletExplosionSoundName = SoundNameFromText(sound);
    if (out.bulletExplosionSoundName == SoundName::None)
      record.Fail("explosionSound", "names no sound: \"" + sound + "\"");
  }
  record.Read("detachBulletAmount", out.detachBulletAmount, COUNT, Presence::Optional);
  record.Read("delayExplodeGrenade", out.delayExplodeGrenade, NumberLimits::Between(0.0, 10.0), Presence::Optional);
  record.Read("explodeSizes", out.explodeSizes, BLAST, Presence::Optional);
  record.Read("rayRange", out.rayRange, SMALL, Presence::Optional);
  record.Read("bounceAmount", out.bounceAmount, COUNT, Presence::Optional);
  record.Read("minBounceForce", out.minBounceForce, FORCE, Presence::Optional);
  record.Read("thickness", out.thickness, SMALL, Presence::Optional);
  record.Read("childBombAmount", out.childBombAmount, COUNT, Presence::Optional);
  record.Read("rangeXLeft", out.rangeXLeft, SPREAD, Presence::Optional);
  record.Read("rangeXRight", out.rangeXRight, SPREAD, Presence::Optional);
  record.Read("depthY", out.depthY, SPREAD, Presence::Optional);
  // Equal edges pass and put the spread on one line: -2 and 2 are accepted, 1 and 1 as well, 3 and
  // 1 are not.
  if (record.ok() && out.rangeXLeft > out.rangeXRight)
    record.Fail("rangeXRight", "is left of rangeXLeft; the children spread from left to right");
  // Only the kinds that spawn children carry their template; a child under any other kind would never fly.
  const bool needsChild = BulletKindHasChild(out.kind);
  record.Object(
      "child",
      [&out](DataRecord& child) {
        // Held by pointer, since a structure cannot contain its own type by value. The child goes
        // through the same Read, so all these rules bind it too, including the need for a child of
        // its own if its kind calls for one.
        out.child = std::make_shared<BulletTemplateValues>();
        Read(child, *out.child);
      },
      needsChild ? Presence::Required : Presence::Optional);
  // The pointer is set only when the record had a "child" object, so here it tells whether the
  // field was present.
  if (record.ok() && !needsChild && out.child) record.Fail("child", "is only read by the rocket and the hail bomb");
}

// A child projectile's template, kept with its parent for the whole run.
template <class Kind>
Kind* ChildTemplate(const BulletTemplateValues& values) {
  // Builds the whole child object, which may build its own child in turn, and hands back only the
  // component the parent spawns from. If that component is not on it, the error is logged and the
  // parent is given null.
  SceneObject* child = BuildBulletTemplate(values);
  auto* kind = child->GetComponent<Kind>();
  if (!kind) Log::Error("a child template of kind \"" + values.kind + "\" is not the kind its parent spawns");
  return kind;
}

// Adds the class for values.kind and copies in the fields that class owns. The casts are tried in
// order and the first match ends the chain, so a class derived from another one listed must stand
// before it. A kind without a branch gets no more than the shared parts, which BuildBulletTemplate
// sets afterwards. The object must already carry its Rigidbody2D, because the sticky branch looks
// it up.
BulletBaseD2D* AddProjectileComponent(SceneObject& object, const BulletTemplateValues& values) {
  BulletBaseD2D* bullet = AddBulletComponent(object, values.kind);
  if (!bullet) {
    // The catalogue reader only lets known kinds through; a template built from code may still name another.
    Log::Error("no projectile kind \"" + values.kind + "\"; the template flies as the base projectile");
    return object.AddComponent<BulletBaseD2D>();
  }
  // Each kind takes the fields it owns; the children are templates of their own, built once with the parent.
  if (auto* rocket = dynamic_cast<BulletApacheD2D*>(bullet)) {
    rocket->detachBulletAmount = values.detachBulletAmount;
    if (values.child) rocket->bulletApacheChild = ChildTemplate<BulletApacheChild>(*values.child);
  } else if (auto* grenade = dynamic_cast<BulletGrenadeD2D*>(bullet)) {
    grenade->delayExplodeGrenade = values.delayExplodeGrenade;
  } else if (auto* digger = dynamic_cast<BulletDiggerD2D*>(bullet)) {
    digger->explodeSizes = values.explodeSizes;
    digger->rayRange = values.rayRange;
  } else if (auto* bounce = dynamic_cast<BulletBounceD2D*>(bullet)) {
    bounce->bounceAmount = values.bounceAmount;
    bounce->minBounceForce = values.minBounceForce;
  } else if (auto* laser = dynamic_cast<BulletLaserD2D*>(bullet)) {
    laser->thickness = values.thickness;
    laser->shape = nullptr;
    // The beam flashes in the emitter's colours.
    laser->beamColor = values.model.color;
    laser->beamCoreColor = values.model.accent;
  } else if (auto* hail = dynamic_cast<BulletHailBombD2D*>(bullet)) {
    hail->childBombAmount = values.childBombAmount;
    hail->rangeXLeft = values.rangeXLeft;
    hail->rangeXRight = values.rangeXRight;
    hail->depthY = values.depthY;
    if (values.child) hail->bulletChildTemplate = ChildTemplate<BulletHailBombChild>(*values.child);
  } else if (auto* sticky = dynamic_cast<BulletStickyD2D*>(bullet)) {
    // It sticks through a fixed joint switched on at the touch.
    auto* joint = object.AddComponent<FixedJoint2D>();
    joint->SetEnabled(false);
    auto* stick = object.AddComponent<StickComponent>();
    // Found only because BuildBulletTemplate adds the body before it calls this function.
    stick->_rb2D = object.GetComponent<Rigidbody2D>();
    stick->joint2D = joint;
    sticky->stick = stick;
  }
  return bullet;
}

// Assembles the parts first and the projectile component last, since that component is given
// pointers to the others. The physics, effects and blast parts are wired by hand here, so a part
// added later must be connected here too.
SceneObject* BuildBulletTemplate(const BulletTemplateValues& values) {
  SceneObject* o = SceneObject::CreateTemplate(values.kind);
  o->SetTag(SceneObjectTag::Bullet);
  // The laser's projectile only stands at the muzzle while its cut is made: it must touch nothing, the player's
  // own hand least of all.
  if (values.kind == "BulletLaserD2D") {
    o->SetLayer(NO_CONTACT_LAYER);
    // The rule belongs to the pair of layers and not to this object, so it holds for everything on
    // NO_CONTACT_LAYER. The loop runs over layers 0 to 31, that layer itself included; building a
    // second laser template sets the same pairs again.
    for (int layer = 0; layer < 32; ++layer) Physics2D::IgnoreLayerCollision(NO_CONTACT_LAYER, layer);
  }

  auto* body = o->AddComponent<Rigidbody2D>();
  // Auto mass would work the mass out from the collider, so it goes off before the template's own
  // mass is set.
  body->SetUseAutoMass(false);
  body->SetMass(values.mass);
  body->SetGravityScale(values.gravityScale);
  body->SetDrag(values.linearDrag);
  body->SetAngularDrag(values.angularDrag);
  // Shots cross a level in a few frames: without it they pass through thin planks.
  body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  auto* collider = o->AddComponent<CircleCollider2D>(values.colliderRadius);
  collider->SetTrigger(values.isTrigger);
  // The grenade tumbles as it rolls instead of pointing its nose along the flight.
  BulletPhysicComponent* physics = values.kind == "BulletGrenadeD2D" ? o->AddComponent<BulletGrenadePhysicComponent>()
                                                                     : o->AddComponent<BulletPhysicComponent>();
  // The body and collider made above are passed on directly, and the grenade's variant is wired
  // through the same base pointer.
  physics->_rb2D = body;
  physics->_collider = collider;

  SceneObject* model = AddModel(*o, values.model);
  SceneObject* trail = AddTrail(*o, values.trail);
  // The blast effect hangs under the projectile like the model and the trail, and
  // BulletFXComponent below holds both effects.
  ParticleSystem* explosionFX = BuildExplosionFX(&o->transform(), values.explosionLook);

  auto* fx = o->AddComponent<BulletFXComponent>();
  fx->fxTrail = trail;
  fx->fxExplode = explosionFX;

  auto* explosion = o->AddComponent<D2DExplosionHDX>();
  explosion->StampSize = values.StampSize;
  explosion->RaycastRadius = values.RaycastRadius;
  explosion->ForcePerRay = values.ForcePerRay;
  explosion->StampRandomDirection = values.StampRandomDirection;
  explosion->StampShape = DestructibleShapes::BlastMask(values.blastMask);

  BulletBaseD2D* bullet = AddProjectileComponent(*o, values);
  // These links go through BulletBaseD2D, so every kind gets them, the base projectile used for an
  // unknown kind included.
  bullet->_physicComponent = physics;
  bullet->_fxComponent = fx;
  bullet->_rendererObject = model;
  bullet->explosion = explosion;
  bullet->bulletExplosionSoundName = values.bulletExplosionSoundName;
  return o;
}

}  // namespace game
