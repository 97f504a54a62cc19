// The Box2D back end of the physics layer: the world, bodies, colliders,
// joints, contact dispatch and queries. Everything that touches Box2D lives
// in this one file, so no header has to name a Box2D type; the components
// reach it through the calls of box2d_world.h.
#include "platform/physics/box2d/box2d_world.h"

#include "platform/base/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/affine2.h"
#include "util/portable_math.h"
#include "util/quaternion.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace game {

namespace {

// Rays need an end point; this stands for "no limit".
constexpr float MAX_RAY_LENGTH = 100000.0f;
// Vertices of one chain closer than this would make Box2D reject the chain.
constexpr float MIN_CHAIN_SPACING = b2_linearSlop * 1.1f;
// A polygon's point nearer than this share of its coordinates' size (at least 1) to the line through its
// neighbours is left out of its hull: a hundred times float rounding, far below anything a player could see.
constexpr float HULL_TOLERANCE = 1e-5f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
  }
  return b2_dynamicBody;
}

bool SameQuaternion(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The angle about Z of a rotation, in radians. Pure Z turns, the usual case,
// skip the full Euler decomposition.
float AngleOf(const Quaternion& q) {
  if (q.x == 0.0f && q.y == 0.0f) return 2.0f * math::Atan2(q.z, q.w);
  return q.eulerAngles().z * DEG2RAD;
}

// Whether an odd number of the ancestors of T mirror (a negative X or Y scale).
// Under a mirror a child's local turn shows the other way round, so a mirrored
// figure's limbs need their angles read and written through the mirror.
bool MirroredAbove(const Transform& t) {
  bool mirrored = false;
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    const Vector3 s = p->localScale();
    if ((s.x < 0.0f) != (s.y < 0.0f)) mirrored = !mirrored;
  }
  return mirrored;
}

// The angle, in radians, at which T's local X axis is drawn in the world,
// with mirrored ancestors taken into account: V(t) = V(parent) ± local angle.
float ShownAngleOf(const Transform& t) {
  const Transform* p = t.parent();
  const float local = AngleOf(t.localRotation());
  if (!p) return local;
  return ShownAngleOf(*p) + (MirroredAbove(t) ? -local : local);
}

// The angle of the body whose object is T: the drawn angle, so that the body's
// shapes stay where the object is drawn.
float BodyAngleOf(const Transform& t) {
  if (!MirroredAbove(t)) return AngleOf(t.rotation());
  return ShownAngleOf(t);
}

// Turns T so that it is drawn at ANGLE radians (the inverse of BodyAngleOf).
void SetBodyAngle(Transform& t, float angle) {
  if (!MirroredAbove(t)) {
    t.SetRotation(Quaternion::Euler(0.0f, 0.0f, angle * RAD2DEG));
    return;
  }
  const float local = -(angle - ShownAngleOf(*t.parent()));
  t.SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, local * RAD2DEG));
}

// A hinge's limits and motor are in its own object's turning sense, which a
// mirror reverses: +1, or -1 under an odd number of mirrors (its own included).
float HingeTurnSign(const Transform& t) {
  const Vector3 s = t.lossyScale();
  return (s.x < 0.0f) != (s.y < 0.0f) ? -1.0f : 1.0f;
}

// The limits of H in Box2D's radians, lower first.
std::pair<float, float> HingeLimitsOf(const HingeJoint2D& h, float sign) {
  const float a = h.limits().min * sign * DEG2RAD, b = h.limits().max * sign * DEG2RAD;
  return {std::min(a, b), std::max(a, b)};
}

// The collider object's local space in world space, scale included.
Affine2 WorldAffineOf(const Transform& t) {
  const Vector3 o = t.TransformPoint({0.0f, 0.0f, 0.0f});
  const Vector3 x = t.TransformPoint({1.0f, 0.0f, 0.0f});
  const Vector3 y = t.TransformPoint({0.0f, 1.0f, 0.0f});
  return {Vector2{x.x - o.x, x.y - o.y}, Vector2{y.x - o.x, y.y - o.y}, Vector2{o.x, o.y}};
}

// World space into the unscaled frame of a body whose object is BODY_TRANSFORM.
// The transform, not the Box2D body, is the reference: game code may have
// moved the object since the last step, and the body follows before the next.
Affine2 BodyFrameOf(const Transform& bodyTransform, const Affine2& world) {
  const Vector3 p = bodyTransform.position();
  const float angle = BodyAngleOf(bodyTransform);
  const float c = math::Cos(angle);
  const float s = math::Sin(angle);
  auto unrotate = [&](Vector2 v) { return Vector2{c * v.x + s * v.y, -s * v.x + c * v.y}; };
  return {unrotate(world.ex), unrotate(world.ey), unrotate(world.origin - Vector2{p.x, p.y})};
}

struct PairKey {
  const Collider2D* a;
  const Collider2D* b;
  bool operator==(const PairKey&) const = default;
};

PairKey MakePair(const Collider2D* x, const Collider2D* y) {
  return std::less<const Collider2D*>()(x, y) ? PairKey{x, y} : PairKey{y, x};
}

struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    const auto a = reinterpret_cast<std::uintptr_t>(k.a);
    const auto b = reinterpret_cast<std::uintptr_t>(k.b);
    return std::hash<std::uintptr_t>()(a * 31u + b);
  }
};

// A begin collected during the step, dispatched after it.
struct PendingContact {
  Ref<Collider2D> a;
  Ref<Collider2D> b;
  Vector2 velocityA;
  Vector2 velocityB;
  // World manifold: normal from A to B.
  Vector2 normal;
  std::array<Vector2, 2> points{};
  std::array<float, 2> separations{};
  int pointCount = 0;
  bool trigger = false;
};

bool warnedNoWorld = false;

void WarnNoWorld(const Component& c) {
  if (warnedNoWorld) return;
  warnedNoWorld = true;
  Log::Warning("no physics world is current; " + c.name() + " and later physics components stay inert");
}

}  // namespace

namespace detail {

struct ColliderState;

struct BodyState {
  PhysicsWorld::Impl* world = nullptr;
  Rigidbody2D* owner = nullptr;
  b2Body* body = nullptr;
  std::size_t index = 0;
  // The transform's world pose after the last sync; a difference means game code moved it.
  Vector3 lastPosition;
  Quaternion lastRotation;
  std::vector<ColliderState*> colliders;
};

struct ColliderState {
  PhysicsWorld::Impl* world = nullptr;
  Collider2D* owner = nullptr;
  // The body it is attached to; null when it has a static body of its own.
  BodyState* attached = nullptr;
  b2Body* body = nullptr;
  bool ownsBody = false;
  std::size_t index = 0;
  std::vector<std::vector<b2Fixture*>> parts;
  Vector3 lastScale;
  Vector3 lastPosition;
  Quaternion lastRotation;
};

struct JointState {
  PhysicsWorld::Impl* world = nullptr;
  Joint2D* owner = nullptr;
  b2Joint* joint = nullptr;
  std::size_t index = 0;
};

}  // namespace detail

using detail::BodyState;
using detail::ColliderState;
using detail::JointState;

struct PhysicsWorld::Impl final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
  b2World world{ToB2(PHYSICS_DEFAULT_GRAVITY)};
  detail::WorldSettings settings;

  std::vector<BodyState*> bodies;
  std::vector<ColliderState*> colliders;
  // The colliders that outline a solid area, which overlap queries test from within.
  std::vector<ColliderState*> solidOutlines;
  std::vector<JointState*> joints;
  // Colliders that lost their body and wait to be attached again, and joints
  // waiting for their bodies; both are retried before each step and query.
  std::vector<Ref<Collider2D>> detachedColliders;
  std::vector<Ref<Joint2D>> pendingJoints;
  // Anchor of joints without a connected body.
  b2Body* ground = nullptr;

  // Touching fixture contacts per collider pair: a pair begins once, however
  // many of its shapes (chain edges, polygon parts) touch.
  std::unordered_map<PairKey, int, PairHash> touching;
  // Pairs whose last touching shapes parted since the end of the last step.
  // Touching again before the end of the next step is the same contact going
  // on: a body passing from one chain edge to the next, or shapes remade
  // under a resting body.
  std::unordered_set<PairKey, PairHash> lingering;
  std::vector<PendingContact> pending;
  std::vector<PendingContact> dispatching;
  std::vector<std::pair<int, BodyState*>> writeOrder;
  std::vector<b2Vec2> scratch;

  Impl() {
    settings.collisionMatrix.fill(0xffffffffu);
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground = world.CreateBody(&def);
  }

  static Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<ColliderState*>(const_cast<b2Fixture*>(f)->GetUserData().pointer)->owner;
  }

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const int la = ColliderOf(fa)->gameObject().layer();
    const int lb = ColliderOf(fb)->gameObject().layer();
    if (((settings.collisionMatrix[static_cast<std::size_t>(la)] >> lb) & 1u) == 0) return false;
    if (detail::PhysicsAccess::CollisionIgnored(*ColliderOf(fa), *ColliderOf(fb))) return false;
    return b2ContactFilter::ShouldCollide(fa, fb);
  }

  static Vector2 LinearVelocityOf(const b2Body* body) {
    return body->GetType() == b2_staticBody ? Vector2{} : FromB2(body->GetLinearVelocity());
  }

  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    const PairKey key = MakePair(ca, cb);
    if (touching[key]++ > 0) return;
    if (lingering.erase(key) > 0) return;
    PendingContact p;
    p.a = ca;
    p.b = cb;
    // Velocities now are those the bodies had on arrival: the solver has not run on this contact yet.
    p.velocityA = LinearVelocityOf(fa->GetBody());
    p.velocityB = LinearVelocityOf(fb->GetBody());
    p.trigger = fa->IsSensor() || fb->IsSensor();
    if (!p.trigger) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      p.pointCount = contact->GetManifold()->pointCount;
      p.normal = FromB2(manifold.normal);
      for (int i = 0; i < p.pointCount; ++i) {
        p.points[static_cast<std::size_t>(i)] = FromB2(manifold.points[i]);
        p.separations[static_cast<std::size_t>(i)] = manifold.separations[i];
      }
    }
    pending.push_back(std::move(p));
  }

  void EndContact(b2Contact* contact) override {
    const PairKey key = MakePair(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
    const auto it = touching.find(key);
    if (it == touching.end()) return;
    if (--it->second > 0) return;
    touching.erase(it);
    lingering.insert(key);
  }

  void SayGoodbye(b2Joint* joint) override;
  // Fixtures are always destroyed before their body, so Box2D never drops one behind our back.
  void SayGoodbye(b2Fixture* /*fixture*/) override {}

  void ForgetPairsOf(const Collider2D* c) {
    std::erase_if(lingering, [c](const PairKey& k) { return k.a == c || k.b == c; });
  }
};

namespace detail {

// Everything that works on the Box2D state; PhysicsAccess's calls forward here.
struct PhysicsAccess::Internals {
  using Impl = PhysicsWorld::Impl;

  static Impl* CurrentImpl(const Component& c) {
    PhysicsWorld* current = PhysicsWorld::Current();
    if (!current) {
      WarnNoWorld(c);
      return nullptr;
    }
    return current->impl_;
  }

  // ---- bodies ----

  static void CreateBody(Rigidbody2D& rb) {
    if (rb.state_ || !rb.simulated_) return;
    if (Impl* w = CurrentImpl(rb)) CreateBodyIn(*w, rb);
  }

  static void CreateBodyIn(Impl& world, Rigidbody2D& rb) {
    Impl* w = &world;
    Transform& t = rb.transform();
    auto* s = new BodyState;
    s->world = w;
    s->owner = &rb;
    s->lastPosition = t.position();
    s->lastRotation = t.rotation();
    // A static body keeps no motion, as Box2D's own change of type to static leaves none.
    if (rb.type_ == RigidbodyType2D::Static) {
      rb.velocity_ = {};
      rb.angularVelocity_ = 0.0f;
    }
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    def.position = {s->lastPosition.x, s->lastPosition.y};
    def.angle = BodyAngleOf(t);
    def.linearVelocity = ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * DEG2RAD;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    def.bullet = rb.detection_ == CollisionDetectionMode2D::Continuous;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(s);
    s->body = w->world.CreateBody(&def);
    s->index = w->bodies.size();
    w->bodies.push_back(s);
    rb.state_ = s;

    // Colliders already enabled below this body (added before it, or attached
    // to an ancestor) move onto it.
    std::vector<Collider2D*> below;
    rb.gameObject().GetComponentsInChildren(below);
    for (Collider2D* c : below) {
      if (c->state_ && ResolveBody(*c) == s && c->state_->attached != s) {
        Unbind(*c->state_);
        Bind(*c->state_);
      }
    }
    ApplyMass(*s);
    RetryPending(*w);
  }

  static void DestroyBody(Rigidbody2D& rb) {
    BodyState* s = rb.state_;
    if (!s) return;
    Impl* w = s->world;
    rb.velocity_ = FromB2(s->body->GetLinearVelocity());
    rb.angularVelocity_ = s->body->GetAngularVelocity() * RAD2DEG;
    // The attached colliders lose their shapes now and are attached again
    // before the next step, unless they are being disabled too.
    const std::vector<ColliderState*> attached = s->colliders;
    for (ColliderState* c : attached) {
      Unbind(*c);
      w->detachedColliders.emplace_back(c->owner);
    }
    w->world.DestroyBody(s->body);
    RemoveFromList(w->bodies, s);
    rb.state_ = nullptr;
    delete s;
  }

  // The body of the nearest Rigidbody2D with a body on the collider's object or above. BLOCKED, when given, tells
  // whether the nearest enabled Rigidbody2D is one that is not simulated: its colliders stay out of the world too.
  static BodyState* ResolveBody(const Collider2D& c, bool* blocked = nullptr) {
    if (blocked) *blocked = false;
    for (const SceneObject* o = &c.gameObject(); o; o = o->parentObject()) {
      const Rigidbody2D* rb = o->GetComponent<Rigidbody2D>();
      if (!rb) continue;
      if (rb->state_) return rb->state_;
      if (!rb->simulated_ && rb->isActiveAndEnabled()) {
        if (blocked) *blocked = true;
        return nullptr;
      }
    }
    return nullptr;
  }

  static void ApplyMass(BodyState& s) {
    b2Body* body = s.body;
    if (body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    const Rigidbody2D& rb = *s.owner;
    if (rb.useAutoMass_) return;
    b2MassData data;
    body->GetMassData(&data);
    const float mass = std::max(rb.mass_, 1e-6f);
    const float centreTerm = b2Dot(data.center, data.center);
    if (data.mass > 0.0f) {
      // Same shape, other total mass: the inertia about the centre scales with it.
      const float aboutCentre = data.I - data.mass * centreTerm;
      data.I = aboutCentre * (mass / data.mass) + mass * centreTerm;
    } else {
      data.center.SetZero();
      data.I = 0.0f;
    }
    data.mass = mass;
    body->SetMassData(&data);
  }

  static void SetBodyType(Rigidbody2D& rb) {
    BodyState* s = rb.state_;
    if (!s) return;
    s->body->SetType(ToB2(rb.type_));
    ApplyMass(*s);
    const std::vector<ColliderState*> attached = s->colliders;
    for (ColliderState* c : attached) c->owner->OnAttachedBodyTypeChanged();
  }

  static void SyncFromTransform(BodyState& s) {
    const Transform& t = s.owner->transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (p == s.lastPosition && SameQuaternion(q, s.lastRotation)) return;
    s.lastPosition = p;
    s.lastRotation = q;
    s.body->SetTransform({p.x, p.y}, BodyAngleOf(t));
    if (s.body->GetType() != b2_staticBody) s.body->SetAwake(true);
  }

  // ---- colliders ----

  static void AttachCollider(Collider2D& c) {
    if (c.state_) return;
    if (Impl* w = CurrentImpl(c)) AttachColliderIn(*w, c);
  }

  static void AttachColliderIn(Impl& world, Collider2D& c) {
    Impl* w = &world;
    auto* s = new ColliderState;
    s->world = w;
    s->owner = &c;
    s->index = w->colliders.size();
    w->colliders.push_back(s);
    if (c.outlinesSolid()) w->solidOutlines.push_back(s);
    c.state_ = s;
    Bind(*s);
  }

  static void DetachCollider(Collider2D& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    Impl* w = s->world;
    Unbind(*s);
    RemoveFromList(w->colliders, s);
    std::erase(w->solidOutlines, s);
    c.state_ = nullptr;
    delete s;
  }

  // Gives the collider a body (its rigidbody's or a static one of its own) and its shapes.
  static void Bind(ColliderState& s) {
    Impl* w = s.world;
    Collider2D& c = *s.owner;
    bool blocked = false;
    s.attached = ResolveBody(c, &blocked);
    // Under a body that is not simulated the collider waits, shapeless, until that body is made.
    if (blocked) return;
    if (s.attached) {
      s.body = s.attached->body;
      s.ownsBody = false;
      s.attached->colliders.push_back(&s);
    } else {
      const Transform& t = c.transform();
      s.lastPosition = t.position();
      s.lastRotation = t.rotation();
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = {s.lastPosition.x, s.lastPosition.y};
      def.angle = BodyAngleOf(t);
      s.body = w->world.CreateBody(&def);
      s.ownsBody = true;
    }
    BuildAll(s);
  }

  static void Unbind(ColliderState& s) {
    if (!s.body) return;
    DestroyFixtures(s);
    // Contacts ended by losing the body are over; only rebuilt shapes carry a contact on.
    s.world->ForgetPairsOf(s.owner);
    if (s.ownsBody) {
      s.world->world.DestroyBody(s.body);
    } else if (s.attached) {
      RemoveFromList(s.attached->colliders, &s, false);
      ApplyMass(*s.attached);
    }
    s.body = nullptr;
    s.attached = nullptr;
    s.ownsBody = false;
  }

  static void DestroyFixtures(ColliderState& s) {
    for (auto& part : s.parts) {
      for (b2Fixture* f : part) s.body->DestroyFixture(f);
      part.clear();
    }
  }

  static void BuildAll(ColliderState& s) {
    if (!s.body) return;
    Collider2D& c = *s.owner;
    DestroyFixtures(s);
    s.parts.resize(static_cast<std::size_t>(std::max(0, c.shapePartCount())));
    s.lastScale = c.transform().lossyScale();
    FixtureSink sink(s);
    for (std::size_t i = 0; i < s.parts.size(); ++i) sink.Build(static_cast<int>(i));
    if (s.attached) ApplyMass(*s.attached);
  }

  static void RebuildAll(Collider2D& c) {
    if (!c.state_) return;
    BuildAll(*c.state_);
  }

  static void RebuildParts(Collider2D& c, std::span<const int> parts) {
    ColliderState* s = c.state_;
    if (!s || !s->body) return;
    if (static_cast<int>(s->parts.size()) != c.shapePartCount()) {
      RebuildAll(c);
      return;
    }
    FixtureSink sink(*s);
    for (int part : parts) {
      if (part < 0 || part >= static_cast<int>(s->parts.size())) continue;
      auto& fixtures = s->parts[static_cast<std::size_t>(part)];
      for (b2Fixture* f : fixtures) s->body->DestroyFixture(f);
      fixtures.clear();
      sink.Build(part);
    }
    if (s->attached) ApplyMass(*s->attached);
  }

  static void ForEachFixture(const Collider2D& c, const std::function<void(b2Fixture&)>& visit) {
    if (!c.state_) return;
    for (auto& part : c.state_->parts) {
      for (b2Fixture* f : part) visit(*f);
    }
  }

  // Emits a collider's shapes as fixtures of its body.
  class FixtureSink final : public ColliderShapeSink {
   public:
    explicit FixtureSink(ColliderState& s) : s_(s) {
      const Collider2D& c = *s.owner;
      const Affine2 world = WorldAffineOf(c.transform());
      const Transform& frame = s.attached ? s.attached->owner->transform() : c.transform();
      toBody_ = BodyFrameOf(frame, world);
      // Loops and chains collide on one side; a mirroring scale would turn them inside out.
      flips_ = toBody_.Determinant() < 0.0f;
      radiusScale_ = std::max(math::Hypot(toBody_.ex.x, toBody_.ex.y), math::Hypot(toBody_.ey.x, toBody_.ey.y));
      offset_ = c.offset();
      def_.friction = c.friction_;
      def_.restitution = c.bounciness_;
      def_.isSensor = c.isTrigger_;
      def_.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
      // Mass is computed once after all shapes are made, not per shape.
      def_.density = 0.0f;
    }

    void Build(int part) {
      part_ = &s_.parts[static_cast<std::size_t>(part)];
      s_.owner->BuildShapes(part, *this);
    }

    void AddCircle(Vector2 center, float radius) override {
      b2CircleShape shape;
      shape.m_p = ToB2(Map(center));
      shape.m_radius = radius * radiusScale_;
      if (!(shape.m_radius > b2_linearSlop)) return;
      Create(shape);
    }

    void AddPolygon(std::span<const Vector2> points) override {
      if (points.size() < 3) return;
      auto& mapped = s_.world->scratch;
      mapped.clear();
      for (Vector2 p : points) mapped.push_back(ToB2(Map(p)));
      // A convex polygon with too many points is cut into fans that Box2D takes.
      const int n = static_cast<int>(mapped.size());
      if (n <= b2_maxPolygonVertices) {
        AddConvex(mapped.data(), n);
        return;
      }
      std::array<b2Vec2, b2_maxPolygonVertices> piece;
      int start = 1;
      while (start < n - 1) {
        const int count = std::min(b2_maxPolygonVertices - 1, n - start);
        piece[0] = mapped[0];
        for (int i = 0; i < count; ++i)
          piece[static_cast<std::size_t>(i) + 1] =
              mapped[static_cast<std::size_t>(start) + static_cast<std::size_t>(i)];
        AddConvex(piece.data(), count + 1);
        start += count - 1;
      }
    }

    void AddLoop(std::span<const Vector2> points) override {
      int n = MapChain(points);
      // The loop closes on its first point, which must be as far from the last.
      auto& mapped = s_.world->scratch;
      while (n > 3 && b2DistanceSquared(mapped[static_cast<std::size_t>(n - 1)], mapped[0]) <=
                          MIN_CHAIN_SPACING * MIN_CHAIN_SPACING) {
        mapped.pop_back();
        --n;
      }
      if (n < 3) return;
      b2ChainShape shape;
      shape.CreateLoop(s_.world->scratch.data(), n);
      Create(shape);
    }

    void AddChain(std::span<const Vector2> points, Vector2 ghostBefore, Vector2 ghostAfter) override {
      const int n = MapChain(points);
      if (n < 2) return;
      b2Vec2 before = ToB2(Map(ghostBefore));
      b2Vec2 after = ToB2(Map(ghostAfter));
      if (flips_) std::swap(before, after);
      b2ChainShape shape;
      shape.CreateChain(s_.world->scratch.data(), n, before, after);
      Create(shape);
    }

    void AddSegment(Vector2 a, Vector2 b) override {
      const b2Vec2 pa = ToB2(Map(a));
      const b2Vec2 pb = ToB2(Map(b));
      if (b2DistanceSquared(pa, pb) <= MIN_CHAIN_SPACING * MIN_CHAIN_SPACING) return;
      b2EdgeShape shape;
      shape.SetTwoSided(pa, pb);
      Create(shape);
    }

   private:
    Vector2 Map(Vector2 p) const { return toBody_.Apply(p + offset_); }

    // Maps chain points into the scratch buffer, dropping points too close to
    // the previous one; answers how many remain.
    int MapChain(std::span<const Vector2> points) {
      auto& mapped = s_.world->scratch;
      mapped.clear();
      for (Vector2 p : points) {
        const b2Vec2 m = ToB2(Map(p));
        if (!mapped.empty() && b2DistanceSquared(mapped.back(), m) <= MIN_CHAIN_SPACING * MIN_CHAIN_SPACING) continue;
        mapped.push_back(m);
      }
      if (flips_) std::reverse(mapped.begin(), mapped.end());
      return static_cast<int>(mapped.size());
    }

    // Box2D answers a unit box for a polygon it cannot hull, so degenerate
    // pieces are checked here first and skipped.
    void AddConvex(const b2Vec2* points, int count) {
      std::array<b2Vec2, b2_maxPolygonVertices> unique;
      int n = 0;
      const float weld = 0.5f * b2_linearSlop;
      for (int i = 0; i < count; ++i) {
        bool close = false;
        for (int j = 0; j < n; ++j) {
          if (b2DistanceSquared(points[i], unique[static_cast<std::size_t>(j)]) < weld * weld) close = true;
        }
        if (!close) unique[static_cast<std::size_t>(n++)] = points[i];
      }
      if (n < 3) return;
      // Box2D's own hull (gift wrapping) can circle past its vertex limit on points nearly in line, as carving
      // leaves them, and then fails; it is given a hull already free of such points.
      std::array<b2Vec2, b2_maxPolygonVertices> hull;
      n = StrictHull(unique.data(), n, hull.data());
      if (n < 3) return;
      float area = 0.0f;
      for (int i = 1; i + 1 < n; ++i) {
        area += b2Cross(hull[static_cast<std::size_t>(i)] - hull[0], hull[static_cast<std::size_t>(i) + 1] - hull[0]);
      }
      if (std::fabs(area) * 0.5f < b2_linearSlop * b2_linearSlop) return;
      b2PolygonShape shape;
      shape.Set(hull.data(), n);
      Create(shape);
    }

    // Whether going from A through B to C fails to turn left by a clear margin: B lies left of the line from A to
    // C, on it, or less than TOLERANCE right of it.
    static bool NotALeftTurn(b2Vec2 a, b2Vec2 b, b2Vec2 c, float tolerance) {
      const b2Vec2 ac = c - a;
      return b2Cross(ac, b - a) >= -tolerance * ac.Length();
    }

    // The convex hull of the COUNT points (at most b2_maxPolygonVertices), anticlockwise, into OUT, leaving out
    // every point nearly in line with its neighbours (HULL_TOLERANCE); answers how many it holds.
    static int StrictHull(const b2Vec2* points, int count, b2Vec2* out) {
      float size = 1.0f;
      for (int i = 0; i < count; ++i) size = std::max({size, std::fabs(points[i].x), std::fabs(points[i].y)});
      const float tolerance = HULL_TOLERANCE * size;
      // By x, then y: an insertion sort, as there are at most a handful.
      std::array<b2Vec2, b2_maxPolygonVertices> sorted;
      for (int i = 0; i < count; ++i) {
        const b2Vec2 p = points[i];
        int j = i;
        for (; j > 0; --j) {
          const b2Vec2 q = sorted[static_cast<std::size_t>(j - 1)];
          if (q.x < p.x || (q.x == p.x && q.y <= p.y)) break;
          sorted[static_cast<std::size_t>(j)] = q;
        }
        sorted[static_cast<std::size_t>(j)] = p;
      }
      // Andrew's monotone chain: the lower chain, then the upper, each turning left only.
      std::array<b2Vec2, static_cast<std::size_t>(2 * b2_maxPolygonVertices)> chain;
      int m = 0;
      for (int pass = 0; pass < 2; ++pass) {
        const int floor = m;
        for (int k = 0; k < count; ++k) {
          const b2Vec2 p = sorted[static_cast<std::size_t>(pass == 0 ? k : count - 1 - k)];
          while (m >= floor + 2 && NotALeftTurn(chain[static_cast<std::size_t>(m - 2)],
                                                chain[static_cast<std::size_t>(m - 1)], p, tolerance)) {
            --m;
          }
          chain[static_cast<std::size_t>(m++)] = p;
        }
        --m;  // each chain's last point starts the other
      }
      // The chains meet at the leftmost and rightmost points, which may themselves lie nearly in line.
      bool dropped = true;
      while (dropped && m >= 3) {
        dropped = false;
        for (int i = 0; i < m && m >= 3; ++i) {
          const auto at = [&](int j) { return chain[static_cast<std::size_t>((j + m) % m)]; };
          if (NotALeftTurn(at(i - 1), at(i), at(i + 1), tolerance)) {
            std::copy(chain.begin() + i + 1, chain.begin() + m, chain.begin() + i);
            --m;
            dropped = true;
          }
        }
      }
      if (m < 3) return 0;
      std::copy(chain.begin(), chain.begin() + m, out);
      return m;
    }

    void Create(const b2Shape& shape) {
      def_.shape = &shape;
      b2Fixture* f = s_.body->CreateFixture(&def_);
      f->SetDensity(s_.owner->density_);
      part_->push_back(f);
    }

    ColliderState& s_;
    std::vector<b2Fixture*>* part_ = nullptr;
    Affine2 toBody_;
    bool flips_ = false;
    float radiusScale_ = 1.0f;
    Vector2 offset_;
    b2FixtureDef def_;
  };

  static void SyncCollider(ColliderState& s) {
    const Transform& t = s.owner->transform();
    if (t.lossyScale() != s.lastScale) {
      RebuildAll(*s.owner);
      return;
    }
    if (!s.ownsBody) return;
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (p == s.lastPosition && SameQuaternion(q, s.lastRotation)) return;
    s.lastPosition = p;
    s.lastRotation = q;
    s.body->SetTransform({p.x, p.y}, BodyAngleOf(t));
  }

  // ---- joints ----

  enum class JointResult { Made, Waiting, Broken };

  static JointResult MakeJoint(Joint2D& j) {
    DestroyJoint(j);
    Impl* w = CurrentImpl(j);
    if (!w) return JointResult::Broken;
    return MakeJointIn(*w, j);
  }

  static JointResult MakeJointIn(Impl& world, Joint2D& j) {
    Impl* w = &world;
    // Without a body on its object yet (added later, or not enabled) the joint waits for one.
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (!own || !own->state_) return JointResult::Waiting;
    Rigidbody2D* other = j.connectedBody_.Get();
    if (j.hasConnectedBody_ && !other) return JointResult::Broken;
    if (other && !other->state_) return JointResult::Waiting;
    if (other == own) {
      Log::Warning("joint on " + j.gameObject().name() + " is connected to its own body");
      return JointResult::Broken;
    }

    const Transform& ownT = own->transform();
    const Vector3 worldAnchor = ownT.TransformPoint(j.anchor_);
    if (j.autoConfigure_ || !j.configured_) {
      j.configured_ = true;
      j.connectedAnchor_ =
          other ? Vector2(other->transform().InverseTransformPoint(worldAnchor)) : Vector2(worldAnchor);
    }
    const Vector2 connectedWorld =
        other ? Vector2(other->transform().TransformPoint(j.connectedAnchor_)) : j.connectedAnchor_;
    // Box2D's body A is the connected one, so its joint angle is the own body's
    // turn relative to the connected body, which is what the limits restrict.
    b2Body* bodyA = other ? other->state_->body : w->ground;
    b2Body* bodyB = own->state_->body;
    const float angleA = other ? BodyAngleOf(other->transform()) : 0.0f;
    const float angleB = BodyAngleOf(ownT);
    const b2Vec2 localA = LocalPoint(other ? &other->transform() : nullptr, connectedWorld);
    const b2Vec2 localB = LocalPoint(&ownT, worldAnchor);

    b2Joint* joint = nullptr;
    if (auto* hinge = dynamic_cast<HingeJoint2D*>(&j)) {
      b2RevoluteJointDef def;
      def.bodyA = bodyA;
      def.bodyB = bodyB;
      def.localAnchorA = localA;
      def.localAnchorB = localB;
      def.referenceAngle = angleB - angleA;
      def.collideConnected = j.enableCollision_;
      def.enableLimit = hinge->useLimits_;
      const float sign = HingeTurnSign(ownT);
      std::tie(def.lowerAngle, def.upperAngle) = HingeLimitsOf(*hinge, sign);
      def.enableMotor = hinge->useMotor_;
      def.motorSpeed = hinge->motor_.motorSpeed * sign * DEG2RAD;
      def.maxMotorTorque = hinge->motor_.maxMotorTorque;
      def.userData.pointer = 0;
      joint = w->world.CreateJoint(&def);
    } else if (auto* fixed = dynamic_cast<FixedJoint2D*>(&j)) {
      b2WeldJointDef def;
      def.bodyA = bodyA;
      def.bodyB = bodyB;
      def.localAnchorA = localA;
      def.localAnchorB = localB;
      def.referenceAngle = angleB - angleA;
      def.collideConnected = j.enableCollision_;
      if (fixed->frequency_ > 0.0f) {
        b2AngularStiffness(def.stiffness, def.damping, fixed->frequency_, fixed->dampingRatio_, bodyA, bodyB);
      }
      joint = w->world.CreateJoint(&def);
    } else {
      return JointResult::Broken;
    }
    auto* s = new JointState;
    s->world = w;
    s->owner = &j;
    s->joint = joint;
    s->index = w->joints.size();
    joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(s);
    w->joints.push_back(s);
    j.state_ = s;
    return JointResult::Made;
  }

  // A world point in the unscaled frame of the body whose object is T (world frame when null).
  static b2Vec2 LocalPoint(const Transform* t, Vector2 world) {
    if (!t) return ToB2(world);
    return ToB2(BodyFrameOf(*t, Affine2{{1.0f, 0.0f}, {0.0f, 1.0f}, world}).origin);
  }

  static void DestroyJoint(Joint2D& j) {
    JointState* s = j.state_;
    if (!s) return;
    Impl* w = s->world;
    b2Joint* joint = s->joint;
    ForgetJoint(*s);
    w->world.DestroyJoint(joint);
  }

  static void ForgetJoint(JointState& s) {
    RemoveFromList(s.world->joints, &s);
    s.owner->state_ = nullptr;
    delete &s;
  }

  static void RequestJoint(Joint2D& j) {
    if (!j.isActiveAndEnabled()) return;
    if (MakeJoint(j) == JointResult::Waiting) {
      if (Impl* w = CurrentImpl(j)) w->pendingJoints.emplace_back(&j);
    }
  }

  static void RequestJointIn(Impl& w, Joint2D& j) {
    if (!j.isActiveAndEnabled()) return;
    DestroyJoint(j);
    if (MakeJointIn(w, j) == JointResult::Waiting) w.pendingJoints.emplace_back(&j);
  }

  static void RetryPending(Impl& w) {
    if (!w.detachedColliders.empty()) {
      std::vector<Ref<Collider2D>> detached;
      detached.swap(w.detachedColliders);
      for (const Ref<Collider2D>& ref : detached) {
        Collider2D* c = ref.Get();
        if (c && c->state_ && !c->state_->body && c->isActiveAndEnabled()) Bind(*c->state_);
      }
    }
    if (!w.pendingJoints.empty()) {
      std::vector<Ref<Joint2D>> waiting;
      waiting.swap(w.pendingJoints);
      for (const Ref<Joint2D>& ref : waiting) {
        Joint2D* j = ref.Get();
        if (!j || j->state_ || !j->isActiveAndEnabled()) continue;
        if (MakeJointIn(w, *j) == JointResult::Waiting) w.pendingJoints.push_back(ref);
      }
    }
  }

  // ---- the step ----

  static void Step(Impl& w, float seconds) {
    RetryPending(w);
    for (BodyState* s : w.bodies) SyncFromTransform(*s);
    for (std::size_t i = 0; i < w.colliders.size(); ++i) SyncCollider(*w.colliders[i]);
    if (seconds > 0.0f) w.world.Step(seconds, w.settings.velocityIterations, w.settings.positionIterations);
    ++w.settings.steps;
    w.lingering.clear();
    WriteBack(w);
    Dispatch(w);
  }

  static int DepthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++depth;
    return depth;
  }

  // Parents first: a child's world pose is only right once its parent has moved.
  static void WriteBack(Impl& w) {
    auto& order = w.writeOrder;
    order.clear();
    for (BodyState* s : w.bodies) {
      if (s->body->GetType() == b2_staticBody || !s->body->IsAwake()) continue;
      order.emplace_back(DepthOf(s->owner->gameObject()), s);
    }
    // A stable insertion sort: the bodies come nearly in order, and std::stable_sort would allocate every step.
    for (std::size_t i = 1; i < order.size(); ++i) {
      const auto entry = order[i];
      std::size_t j = i;
      for (; j > 0 && order[j - 1].first > entry.first; --j) order[j] = order[j - 1];
      order[j] = entry;
    }
    for (const auto& [depth, s] : order) {
      Transform& t = s->owner->transform();
      const b2Vec2 p = s->body->GetPosition();
      Vector3 world = t.position();
      world.x = p.x;
      world.y = p.y;
      t.SetPosition(world);
      SetBodyAngle(t, s->body->GetAngle());
    }
    for (const auto& [depth, s] : order) {
      const Transform& t = s->owner->transform();
      s->lastPosition = t.position();
      s->lastRotation = t.rotation();
    }
  }

  static void Deliver(SceneObject& target, const Collision2D* collision, Collider2D* triggerOther) {
    Ref<SceneObject> alive(target);
    const auto& components = target.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
      Component* c = components[i].get();
      if (!c->isActiveAndEnabled()) continue;
      if (collision) {
        c->OnCollisionEnter2D(*collision);
      } else {
        c->OnTriggerEnter2D(*triggerOther);
      }
      if (!alive) return;
    }
  }

  // The collider's object, then the object of its body when that is another (a parent).
  static void DeliverToSide(Collider2D& self, const Collision2D* collision, Collider2D* triggerOther) {
    SceneObject& object = self.gameObject();
    Rigidbody2D* body = self.attachedRigidbody();
    Ref<SceneObject> bodyObject = body && &body->gameObject() != &object ? &body->gameObject() : nullptr;
    Deliver(object, collision, triggerOther);
    if (SceneObject* o = bodyObject.Get()) Deliver(*o, collision, triggerOther);
  }

  static bool Live(const Ref<Collider2D>& ref) {
    const Collider2D* c = ref.Get();
    return c && c->isActiveAndEnabled();
  }

  static void Dispatch(Impl& w) {
    if (w.pending.empty()) return;
    // Handlers may step nothing but may add contacts through their own
    // changes; those wait for the next dispatch.
    w.dispatching.swap(w.pending);
    for (PendingContact& e : w.dispatching) {
      if (!Live(e.a) || !Live(e.b)) continue;
      // Both sides of a touch that happened in the step hear of it, even when the first one's handler switches
      // its collider off (a human dying of the hit must not hide the hit from the projectile); only a collider
      // destroyed meanwhile hears nothing more.
      if (e.trigger) {
        DeliverToSide(*e.a.Get(), nullptr, e.b.Get());
        if (e.a.Get() && e.b.Get()) DeliverToSide(*e.b.Get(), nullptr, e.a.Get());
        continue;
      }
      Collision2D c;
      c.contactCount = e.pointCount;
      for (int side = 0; side < 2; ++side) {
        if (!e.a.Get() || !e.b.Get()) break;
        Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
        Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
        const Vector2 selfVelocity = side == 0 ? e.velocityA : e.velocityB;
        const Vector2 otherVelocity = side == 0 ? e.velocityB : e.velocityA;
        // The manifold normal points from A to B; each side sees it pointing at itself.
        const Vector2 normal = side == 0 ? -e.normal : e.normal;
        c.collider = other;
        c.otherCollider = self;
        c.rigidbody = other->attachedRigidbody();
        c.otherRigidbody = self->attachedRigidbody();
        c.relativeVelocity = otherVelocity - selfVelocity;
        for (int i = 0; i < e.pointCount; ++i) {
          const auto k = static_cast<std::size_t>(i);
          c.contacts[k] = {e.points[k], normal, e.separations[k]};
        }
        DeliverToSide(*self, &c, nullptr);
      }
    }
    w.dispatching.clear();
  }

  // ---- queries ----

  static bool Accepts(const Impl& w, const b2Fixture* f, int layerMask) {
    if (f->IsSensor() && !w.settings.queriesHitTriggers) return false;
    const Collider2D* c = Impl::ColliderOf(f);
    return ((static_cast<unsigned>(layerMask) >> c->gameObject().layer()) & 1u) != 0;
  }

  static int OverlapCircle(Impl& w, Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) {
    RetryPending(w);
    if (results.empty() || !(radius >= 0.0f)) return 0;
    struct Query final : b2QueryCallback {
      Impl* w;
      std::span<Collider2D*> results;
      int count = 0;
      int mask;
      b2CircleShape circle;
      b2Transform at;
      bool ReportFixture(b2Fixture* f) override {
        if (!Accepts(*w, f, mask)) return true;
        Collider2D* c = Impl::ColliderOf(f);
        for (int i = 0; i < count; ++i) {
          if (results[static_cast<std::size_t>(i)] == c) return true;
        }
        const b2Shape* shape = f->GetShape();
        const int children = shape->GetChildCount();
        for (int child = 0; child < children; ++child) {
          if (!b2TestOverlap(&circle, 0, shape, child, at, f->GetBody()->GetTransform())) continue;
          results[static_cast<std::size_t>(count++)] = c;
          return count < static_cast<int>(results.size());
        }
        return true;
      }
    } query;
    query.w = &w;
    query.results = results;
    query.mask = layerMask;
    query.circle.m_radius = radius;
    query.at.Set(ToB2(point), 0.0f);
    b2AABB box;
    box.lowerBound = {point.x - radius, point.y - radius};
    box.upperBound = {point.x + radius, point.y + radius};
    w.world.QueryAABB(&query, box);
    // An outline has no inside for Box2D; the collider itself knows whether the point lies in what it outlines.
    for (ColliderState* s : w.solidOutlines) {
      if (query.count >= static_cast<int>(results.size())) break;
      const Collider2D* c = s->owner;
      if (!c->isActiveAndEnabled() || (c->isTrigger() && !w.settings.queriesHitTriggers)) continue;
      if (((static_cast<unsigned>(layerMask) >> c->gameObject().layer()) & 1u) == 0) continue;
      const auto found = results.first(static_cast<std::size_t>(query.count));
      if (std::find(found.begin(), found.end(), c) != found.end()) continue;
      if (c->ContainsSolidPoint(point)) results[static_cast<std::size_t>(query.count++)] = s->owner;
    }
    return query.count;
  }

  static RaycastHit2D Raycast(Impl& w, Vector2 origin, Vector2 direction, float distance, int layerMask) {
    RetryPending(w);
    RaycastHit2D hit;
    const Vector2 unit = direction.Normalized();
    const float length = std::min(distance, MAX_RAY_LENGTH);
    if (unit == Vector2{} || !(length > 0.0f)) return hit;
    struct Ray final : b2RayCastCallback {
      Impl* w;
      int mask;
      RaycastHit2D* hit;
      float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Accepts(*w, f, mask)) return -1.0f;
        hit->collider = Impl::ColliderOf(f);
        hit->point = FromB2(point);
        hit->normal = FromB2(normal);
        hit->fraction = fraction;
        return fraction;
      }
    } ray;
    ray.w = &w;
    ray.mask = layerMask;
    ray.hit = &hit;
    const Vector2 end = origin + unit * length;
    w.world.RayCast(&ray, ToB2(origin), ToB2(end));
    if (hit.collider) hit.distance = hit.fraction * length;
    return hit;
  }

  // ---- a fresh world ----

  // A new world holding what OLD held, which it frees. Box2D repeats a run only for the same bodies and shapes
  // made in the same order in a fresh world: its contact order follows the broad phase's proxies, whose ids and
  // tree come from everything made and removed before. So the components in the world are made again in the
  // order of the loaded scenes' hierarchy (bodies, then colliders, then joints), which depends on what the
  // scenes hold and not on when each piece entered the world; contacts and sleep start afresh, and the motion
  // of each body is kept. Components outside the loaded scenes follow in their old order. Each kind is made
  // last first: Box2D puts the newest body, fixture and joint at the head of its lists, which then hold them
  // in the hierarchy's order, and its islands and contacts are solved in that order.
  static Impl* Rebuild(Impl* old) {
    std::unordered_set<const Component*> inWorld;
    for (const BodyState* s : old->bodies) inWorld.insert(s->owner);
    for (const ColliderState* s : old->colliders) inWorld.insert(s->owner);
    for (const JointState* s : old->joints) inWorld.insert(s->owner);
    for (const Ref<Joint2D>& ref : old->pendingJoints) {
      if (const Joint2D* j = ref.Get()) inWorld.insert(j);
    }
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<Joint2D*> joints;
    auto take = [&](Component& c) {
      if (inWorld.erase(&c) == 0) return;
      if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) {
        bodies.push_back(rb);
      } else if (auto* collider = dynamic_cast<Collider2D*>(&c)) {
        colliders.push_back(collider);
      } else if (auto* joint = dynamic_cast<Joint2D*>(&c)) {
        joints.push_back(joint);
      }
    };
    if (const Engine* engine = Engine::CurrentOrNull()) {
      engine->ForEachObject([&](SceneObject& o) {
        for (const auto& component : o.components()) take(*component);
      });
    }
    for (const BodyState* s : old->bodies) take(*s->owner);
    for (const ColliderState* s : old->colliders) take(*s->owner);
    for (const JointState* s : old->joints) take(*s->owner);
    for (const Ref<Joint2D>& ref : old->pendingJoints) {
      if (Joint2D* j = ref.Get()) take(*j);
    }

    auto* fresh = new Impl;
    fresh->settings = old->settings;
    fresh->world.SetGravity(old->world.GetGravity());
    Release(*old);
    delete old;
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) CreateBodyIn(*fresh, **it);
    for (auto it = colliders.rbegin(); it != colliders.rend(); ++it) AttachColliderIn(*fresh, **it);
    for (auto it = joints.rbegin(); it != joints.rend(); ++it) RequestJointIn(*fresh, **it);
    return fresh;
  }

  // FNV-1a over the bit patterns of what BODY moves by, beside its shapes.
  static std::uint64_t DynamicsHash(const b2Body& body) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
      }
    };
    const b2Vec2 center = body.GetLocalCenter();
    for (const float f : {body.GetMass(), body.GetInertia(), center.x, center.y, body.GetLinearDamping(),
                          body.GetAngularDamping(), body.GetGravityScale()}) {
      mix(f);
    }
    for (const bool flag : {body.IsFixedRotation(), body.IsBullet(), body.IsSleepingAllowed()}) mix(flag ? 1.0f : 0.0f);
    return hash;
  }

  // FNV-1a over the bit patterns of the shapes of BODY's fixtures, in the body's order.
  static std::uint64_t ShapeHash(const b2Body& body) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
      }
    };
    auto point = [&mix](const b2Vec2& p) {
      mix(p.x);
      mix(p.y);
    };
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      const b2Shape* shape = f->GetShape();
      mix(static_cast<float>(shape->GetType()));
      mix(shape->m_radius);
      mix(f->GetFriction());
      mix(f->GetRestitution());
      mix(f->GetDensity());
      mix(f->IsSensor() ? 1.0f : 0.0f);
      switch (shape->GetType()) {
        case b2Shape::e_circle:
          point(static_cast<const b2CircleShape*>(shape)->m_p);
          break;
        case b2Shape::e_polygon: {
          const auto* polygon = static_cast<const b2PolygonShape*>(shape);
          for (int i = 0; i < polygon->m_count; ++i) point(polygon->m_vertices[i]);
          break;
        }
        case b2Shape::e_edge: {
          const auto* edge = static_cast<const b2EdgeShape*>(shape);
          point(edge->m_vertex1);
          point(edge->m_vertex2);
          break;
        }
        case b2Shape::e_chain: {
          const auto* chain = static_cast<const b2ChainShape*>(shape);
          for (int i = 0; i < chain->m_count; ++i) point(chain->m_vertices[i]);
          break;
        }
        default:
          break;
      }
    }
    return hash;
  }

  static std::vector<PhysicsBodySnapshot> Snapshot(const Impl& w) {
    std::vector<PhysicsBodySnapshot> out;
    auto add = [&out](const Component& owner, const b2Body& body, int shapes) {
      PhysicsBodySnapshot b;
      b.name = owner.gameObject().name();
      b.type = body.GetType() == b2_staticBody      ? RigidbodyType2D::Static
               : body.GetType() == b2_kinematicBody ? RigidbodyType2D::Kinematic
                                                    : RigidbodyType2D::Dynamic;
      b.position = FromB2(body.GetPosition());
      b.angle = body.GetAngle() * RAD2DEG;
      b.velocity = FromB2(body.GetLinearVelocity());
      b.angularVelocity = body.GetAngularVelocity() * RAD2DEG;
      b.awake = body.IsAwake();
      b.shapes = shapes;
      b.shapeHash = ShapeHash(body);
      b.dynamicsHash = DynamicsHash(body);
      out.push_back(std::move(b));
    };
    for (const BodyState* s : w.bodies) {
      int shapes = 0;
      for (const b2Fixture* f = s->body->GetFixtureList(); f; f = f->GetNext()) ++shapes;
      add(*s->owner, *s->body, shapes);
    }
    for (const ColliderState* s : w.colliders) {
      if (!s->ownsBody || !s->body) continue;
      int shapes = 0;
      for (const auto& part : s->parts) shapes += static_cast<int>(part.size());
      add(*s->owner, *s->body, shapes);
    }
    return out;
  }

  // ---- world teardown ----

  static void Release(Impl& w) {
    for (BodyState* s : w.bodies) {
      s->owner->velocity_ = FromB2(s->body->GetLinearVelocity());
      s->owner->angularVelocity_ = s->body->GetAngularVelocity() * RAD2DEG;
      s->owner->state_ = nullptr;
      delete s;
    }
    for (ColliderState* s : w.colliders) {
      s->owner->state_ = nullptr;
      delete s;
    }
    for (JointState* s : w.joints) {
      s->owner->state_ = nullptr;
      delete s;
    }
    w.bodies.clear();
    w.colliders.clear();
    w.joints.clear();
  }

  template <class T>
  static void RemoveFromList(std::vector<T*>& list, T* item, bool indexed = true) {
    if (indexed) {
      const std::size_t i = item->index;
      if (i < list.size() && list[i] == item) {
        list[i] = list.back();
        list[i]->index = i;
        list.pop_back();
        return;
      }
    }
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }

  // ---- component state reads ----

  static b2Body* BodyOf(const Rigidbody2D& rb) { return rb.state_ ? rb.state_->body : nullptr; }
  static b2Joint* JointOf(const Joint2D& j) { return j.state_ ? j.state_->joint : nullptr; }
  static void RecordPose(Rigidbody2D& rb) {
    if (!rb.state_) return;
    rb.state_->lastPosition = rb.transform().position();
    rb.state_->lastRotation = rb.transform().rotation();
  }
};

}  // namespace detail

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  // A body went and took the joint with it; the component waits for bodies again.
  auto* s = reinterpret_cast<JointState*>(joint->GetUserData().pointer);
  if (!s) return;
  Joint2D* owner = s->owner;
  detail::PhysicsAccess::Internals::ForgetJoint(*s);
  if (owner->isActiveAndEnabled()) pendingJoints.emplace_back(owner);
}

namespace detail {

using Internals = PhysicsAccess::Internals;

// ---- the world ----

PhysicsAccess::Impl* PhysicsAccess::NewWorld() { return new Impl; }

void PhysicsAccess::DeleteWorld(Impl* world) {
  if (!world) return;
  Internals::Release(*world);
  delete world;
}

void PhysicsAccess::Step(Impl& world, float seconds) { Internals::Step(world, seconds); }
PhysicsAccess::Impl* PhysicsAccess::RebuildWorld(Impl* world) { return Internals::Rebuild(world); }
std::vector<PhysicsBodySnapshot> PhysicsAccess::Snapshot(const Impl& world) { return Internals::Snapshot(world); }
WorldSettings& PhysicsAccess::SettingsOf(const PhysicsWorld& world) { return world.impl_->settings; }
Vector2 PhysicsAccess::Gravity(const Impl& world) { return FromB2(world.world.GetGravity()); }
void PhysicsAccess::SetGravity(Impl& world, Vector2 gravity) { world.world.SetGravity(ToB2(gravity)); }
// The anchor body of joints to the world is ours, not a game body.
int PhysicsAccess::BodyCount(const Impl& world) { return world.world.GetBodyCount() - 1; }
int PhysicsAccess::MovingBodyCount(const Impl& world, float linearSpeed, float angularSpeed, float floorY) {
  int moving = 0;
  const float angular = angularSpeed * DEG2RAD;
  for (const b2Body* body = world.world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
    const b2Vec2 v = body->GetLinearVelocity();
    if (body->GetPosition().y < floorY && v.y <= 0.0f) continue;
    if (v.Length() > linearSpeed || std::fabs(body->GetAngularVelocity()) > angular) ++moving;
  }
  return moving;
}

float PhysicsAccess::LowestStaticY(const Impl& world) {
  float lowest = std::numeric_limits<float>::max();
  for (const b2Body* body = world.world.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody || !body->IsEnabled()) continue;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
        lowest = std::min(lowest, box.lowerBound.y);
      }
    }
  }
  return lowest;
}

int PhysicsAccess::OverlapCircle(Impl& world, Vector2 point, float radius, std::span<Collider2D*> results,
                                 int layerMask) {
  return Internals::OverlapCircle(world, point, radius, results, layerMask);
}

RaycastHit2D PhysicsAccess::Raycast(Impl& world, Vector2 origin, Vector2 direction, float distance, int layerMask) {
  return Internals::Raycast(world, origin, direction, distance, layerMask);
}

// ---- bodies ----

void PhysicsAccess::CreateBody(Rigidbody2D& rb) { Internals::CreateBody(rb); }
void PhysicsAccess::DestroyBody(Rigidbody2D& rb) { Internals::DestroyBody(rb); }
void PhysicsAccess::ApplyBodyType(Rigidbody2D& rb) { Internals::SetBodyType(rb); }

void PhysicsAccess::ApplyMass(Rigidbody2D& rb) {
  if (rb.state_) Internals::ApplyMass(*rb.state_);
}

void PhysicsAccess::ApplyGravityScale(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) b->SetGravityScale(rb.gravityScale_);
}

void PhysicsAccess::ApplyDrags(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) {
    b->SetLinearDamping(rb.drag_);
    b->SetAngularDamping(rb.angularDrag_);
  }
}

void PhysicsAccess::ApplyFreezeRotation(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) {
    b->SetFixedRotation(rb.freezeRotation_);
    Internals::ApplyMass(*rb.state_);
  }
}

void PhysicsAccess::ApplyDetectionMode(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) b->SetBullet(rb.detection_ == CollisionDetectionMode2D::Continuous);
}

void PhysicsAccess::ApplyVelocity(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) b->SetLinearVelocity(ToB2(rb.velocity_));
}

void PhysicsAccess::ApplyAngularVelocity(Rigidbody2D& rb) {
  if (b2Body* b = Internals::BodyOf(rb)) b->SetAngularVelocity(rb.angularVelocity_ * DEG2RAD);
}

float PhysicsAccess::Mass(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b && b->GetType() == b2_dynamicBody ? b->GetMass() : rb.mass_;
}

float PhysicsAccess::Inertia(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  if (!b) return 0.0f;
  const b2Vec2 c = b->GetLocalCenter();
  return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

Vector2 PhysicsAccess::Velocity(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? FromB2(b->GetLinearVelocity()) : rb.velocity_;
}

float PhysicsAccess::AngularVelocity(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? b->GetAngularVelocity() * RAD2DEG : rb.angularVelocity_;
}

Vector2 PhysicsAccess::PointVelocity(const Rigidbody2D& rb, Vector2 worldPoint) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? FromB2(b->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : rb.velocity_;
}

Vector2 PhysicsAccess::Position(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? FromB2(b->GetPosition()) : Vector2(rb.transform().position());
}

float PhysicsAccess::Rotation(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? b->GetAngle() * RAD2DEG : rb.transform().eulerAngles().z;
}

Vector2 PhysicsAccess::WorldCenterOfMass(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b ? FromB2(b->GetWorldCenter()) : Vector2(rb.transform().position());
}

void PhysicsAccess::MoveTo(Rigidbody2D& rb, Vector2 position) {
  b2Body* b = Internals::BodyOf(rb);
  if (!b) return;
  b->SetTransform(ToB2(position), b->GetAngle());
  b->SetAwake(true);
  Internals::RecordPose(rb);
}

void PhysicsAccess::TurnTo(Rigidbody2D& rb, float degrees) {
  b2Body* b = Internals::BodyOf(rb);
  if (!b) return;
  b->SetTransform(b->GetPosition(), degrees * DEG2RAD);
  b->SetAwake(true);
  Internals::RecordPose(rb);
}

std::optional<Vector2> PhysicsAccess::WorldVector(const Rigidbody2D& rb, Vector2 local) {
  const b2Body* b = Internals::BodyOf(rb);
  if (!b) return std::nullopt;
  return FromB2(b->GetWorldVector(ToB2(local)));
}

void PhysicsAccess::AddForce(Rigidbody2D& rb, Vector2 force, ForceMode2D mode) {
  b2Body* b = Internals::BodyOf(rb);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyForceToCenter(ToB2(force), true);
  } else {
    b->ApplyLinearImpulseToCenter(ToB2(force), true);
  }
}

void PhysicsAccess::AddForceAtPosition(Rigidbody2D& rb, Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
  b2Body* b = Internals::BodyOf(rb);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyForce(ToB2(force), ToB2(worldPosition), true);
  } else {
    b->ApplyLinearImpulse(ToB2(force), ToB2(worldPosition), true);
  }
}

void PhysicsAccess::AddTorque(Rigidbody2D& rb, float torque, ForceMode2D mode) {
  b2Body* b = Internals::BodyOf(rb);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyTorque(torque, true);
  } else {
    b->ApplyAngularImpulse(torque, true);
  }
}

bool PhysicsAccess::IsAwake(const Rigidbody2D& rb) {
  const b2Body* b = Internals::BodyOf(rb);
  return b && b->IsAwake();
}

void PhysicsAccess::SetAwake(Rigidbody2D& rb, bool awake) {
  if (b2Body* b = Internals::BodyOf(rb)) b->SetAwake(awake);
}

// ---- colliders ----

void PhysicsAccess::AttachCollider(Collider2D& c) { Internals::AttachCollider(c); }
void PhysicsAccess::DetachCollider(Collider2D& c) { Internals::DetachCollider(c); }
void PhysicsAccess::RebuildAll(Collider2D& c) { Internals::RebuildAll(c); }
void PhysicsAccess::RebuildParts(Collider2D& c, std::span<const int> parts) { Internals::RebuildParts(c, parts); }

void PhysicsAccess::ApplyTrigger(Collider2D& c) {
  Internals::ForEachFixture(c, [&c](b2Fixture& f) { f.SetSensor(c.isTrigger_); });
}

void PhysicsAccess::ApplyDensity(Collider2D& c) {
  Internals::ForEachFixture(c, [&c](b2Fixture& f) { f.SetDensity(c.density_); });
  if (c.state_ && c.state_->attached) Internals::ApplyMass(*c.state_->attached);
}

void PhysicsAccess::ApplyFriction(Collider2D& c) {
  Internals::ForEachFixture(c, [&c](b2Fixture& f) { f.SetFriction(c.friction_); });
}

void PhysicsAccess::ApplyBounciness(Collider2D& c) {
  Internals::ForEachFixture(c, [&c](b2Fixture& f) { f.SetRestitution(c.bounciness_); });
}

Rigidbody2D* PhysicsAccess::AttachedBody(const Collider2D& c) {
  return c.state_ && c.state_->attached ? c.state_->attached->owner : nullptr;
}

bool PhysicsAccess::HasState(const Collider2D& c) { return c.state_ != nullptr; }

std::optional<Rect> PhysicsAccess::Bounds(const Collider2D& c) {
  bool any = false;
  b2AABB total;
  Internals::ForEachFixture(c, [&](b2Fixture& f) {
    const b2Shape* shape = f.GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB box;
      shape->ComputeAABB(&box, f.GetBody()->GetTransform(), child);
      if (any) {
        total.Combine(box);
      } else {
        total = box;
        any = true;
      }
    }
  });
  if (!any) return std::nullopt;
  return Rect{total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
              total.upperBound.y - total.lowerBound.y};
}

bool PhysicsAccess::OverlapPoint(const Collider2D& c, Vector2 worldPoint) {
  bool inside = false;
  Internals::ForEachFixture(c, [&](b2Fixture& f) {
    if (!inside && f.TestPoint(ToB2(worldPoint))) inside = true;
  });
  return inside;
}

int PhysicsAccess::ShapeCount(const Collider2D& c) {
  int count = 0;
  Internals::ForEachFixture(c, [&](b2Fixture&) { ++count; });
  return count;
}

// ---- joints ----

void PhysicsAccess::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  if (&a == &b) return;
  const bool ignored = CollisionIgnored(a, b);
  if (ignored == ignore) return;
  if (ignore) {
    // Handles of destroyed colliders are dropped here, so a long-lived collider's list stays short.
    std::erase_if(a.ignored_, [](const Ref<Collider2D>& r) { return !r; });
    a.ignored_.emplace_back(&b);
  } else {
    std::erase_if(a.ignored_, [&b](const Ref<Collider2D>& r) { return r.Get() == &b; });
    std::erase_if(b.ignored_, [&a](const Ref<Collider2D>& r) { return r.Get() == &a; });
  }
  // Box2D asks the filter again only for contacts of refiltered fixtures.
  for (Collider2D* c : {&a, &b}) Internals::ForEachFixture(*c, [](b2Fixture& f) { f.Refilter(); });
}

bool PhysicsAccess::CollisionIgnored(const Collider2D& a, const Collider2D& b) {
  const auto lists = [](const Collider2D& owner, const Collider2D& other) {
    return std::any_of(owner.ignored_.begin(), owner.ignored_.end(),
                       [&other](const Ref<Collider2D>& r) { return r.Get() == &other; });
  };
  return (!a.ignored_.empty() && lists(a, b)) || (!b.ignored_.empty() && lists(b, a));
}

void PhysicsAccess::RequestJoint(Joint2D& j) { Internals::RequestJoint(j); }
void PhysicsAccess::DestroyJoint(Joint2D& j) { Internals::DestroyJoint(j); }

void PhysicsAccess::ApplyHingeUseLimits(HingeJoint2D& h) {
  if (auto* j = static_cast<b2RevoluteJoint*>(Internals::JointOf(h))) j->EnableLimit(h.useLimits_);
}

void PhysicsAccess::ApplyHingeLimits(HingeJoint2D& h) {
  if (auto* j = static_cast<b2RevoluteJoint*>(Internals::JointOf(h))) {
    const auto [lower, upper] = HingeLimitsOf(h, HingeTurnSign(h.transform()));
    j->SetLimits(lower, upper);
  }
}

void PhysicsAccess::ApplyHingeUseMotor(HingeJoint2D& h) {
  if (auto* j = static_cast<b2RevoluteJoint*>(Internals::JointOf(h))) j->EnableMotor(h.useMotor_);
}

void PhysicsAccess::ApplyHingeMotor(HingeJoint2D& h) {
  if (auto* j = static_cast<b2RevoluteJoint*>(Internals::JointOf(h))) {
    j->SetMotorSpeed(h.motor_.motorSpeed * HingeTurnSign(h.transform()) * DEG2RAD);
    j->SetMaxMotorTorque(h.motor_.maxMotorTorque);
  }
}

float PhysicsAccess::HingeAngle(const HingeJoint2D& h) {
  const auto* j = static_cast<const b2RevoluteJoint*>(Internals::JointOf(h));
  return j ? j->GetJointAngle() * HingeTurnSign(h.transform()) * RAD2DEG : 0.0f;
}

}  // namespace detail
}  // namespace game
