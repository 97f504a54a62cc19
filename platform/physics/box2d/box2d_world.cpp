// The Box2D backend of the physics layer: the world, bodies, colliders,
// joints, contact dispatch and queries. Everything that touches Box2D lives
// in this one file, so no header has to name a Box2D type.
#include "platform/physics/physics_world.h"

#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/scene/engine.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/joint2d.h"
#include "platform/base/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/affine2.h"
#include "util/quaternion.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game {

namespace {

PhysicsWorld* currentWorld = nullptr;

// Rays need an end point; this stands for "no limit".
constexpr float MAX_RAY_LENGTH = 100000.0f;
// Vertices of one chain closer than this would make Box2D reject the chain.
constexpr float MIN_CHAIN_SPACING = b2_linearSlop * 1.1f;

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
  if (q.x == 0.0f && q.y == 0.0f) return 2.0f * std::atan2(q.z, q.w);
  return q.eulerAngles().z * DEG2RAD;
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
  const float angle = AngleOf(bodyTransform.rotation());
  const float c = std::cos(angle);
  const float s = std::sin(angle);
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
  int velocityIterations = PHYSICS_VELOCITY_ITERATIONS;
  int positionIterations = PHYSICS_POSITION_ITERATIONS;
  bool queriesHitTriggers = true;
  std::array<std::uint32_t, 32> collisionMatrix{};
  int steps = 0;

  std::vector<BodyState*> bodies;
  std::vector<ColliderState*> colliders;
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
    collisionMatrix.fill(0xffffffffu);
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
    if (((collisionMatrix[static_cast<std::size_t>(la)] >> lb) & 1u) == 0) return false;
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

// The one place with access to the components' private physics state.
class PhysicsAccess {
 public:
  using Impl = PhysicsWorld::Impl;

  static Impl* CurrentImpl(const Component& c) {
    if (!currentWorld) {
      WarnNoWorld(c);
      return nullptr;
    }
    return currentWorld->impl_.get();
  }
  static Impl* ImplOf(const PhysicsWorld& w) { return w.impl_.get(); }

  // ---- bodies ----

  static void CreateBody(Rigidbody2D& rb) {
    if (rb.state_) return;
    Impl* w = CurrentImpl(rb);
    if (!w) return;
    Transform& t = rb.transform();
    auto* s = new BodyState;
    s->world = w;
    s->owner = &rb;
    s->lastPosition = t.position();
    s->lastRotation = t.rotation();
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    def.position = {s->lastPosition.x, s->lastPosition.y};
    def.angle = AngleOf(s->lastRotation);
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

  // The body of the nearest Rigidbody2D with a body on the collider's object or above.
  static BodyState* ResolveBody(const Collider2D& c) {
    for (const SceneObject* o = &c.gameObject(); o; o = o->parentObject()) {
      if (const Rigidbody2D* rb = o->GetComponent<Rigidbody2D>(); rb && rb->state_) return rb->state_;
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
    s.body->SetTransform({p.x, p.y}, AngleOf(q));
    if (s.body->GetType() != b2_staticBody) s.body->SetAwake(true);
  }

  // ---- colliders ----

  static void AttachCollider(Collider2D& c) {
    if (c.state_) return;
    Impl* w = CurrentImpl(c);
    if (!w) return;
    auto* s = new ColliderState;
    s->world = w;
    s->owner = &c;
    s->index = w->colliders.size();
    w->colliders.push_back(s);
    c.state_ = s;
    Bind(*s);
  }

  static void DetachCollider(Collider2D& c) {
    ColliderState* s = c.state_;
    if (!s) return;
    Impl* w = s->world;
    Unbind(*s);
    RemoveFromList(w->colliders, s);
    c.state_ = nullptr;
    delete s;
  }

  // Gives the collider a body (its rigidbody's or a static one of its own) and its shapes.
  static void Bind(ColliderState& s) {
    Impl* w = s.world;
    Collider2D& c = *s.owner;
    s.attached = ResolveBody(c);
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
      def.angle = AngleOf(s.lastRotation);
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
      radiusScale_ = std::max(std::hypot(toBody_.ex.x, toBody_.ex.y), std::hypot(toBody_.ey.x, toBody_.ey.y));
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
      float area = 0.0f;
      for (int i = 1; i + 1 < n; ++i) {
        area += b2Cross(unique[static_cast<std::size_t>(i)] - unique[0],
                        unique[static_cast<std::size_t>(i) + 1] - unique[0]);
      }
      if (std::fabs(area) * 0.5f < b2_linearSlop * b2_linearSlop) return;
      b2PolygonShape shape;
      shape.Set(unique.data(), n);
      Create(shape);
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
    s.body->SetTransform({p.x, p.y}, AngleOf(q));
  }

  // ---- joints ----

  enum class JointResult { Made, Waiting, Broken };

  static JointResult MakeJoint(Joint2D& j) {
    DestroyJoint(j);
    Impl* w = CurrentImpl(j);
    if (!w) return JointResult::Broken;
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
    const float angleA = other ? AngleOf(other->transform().rotation()) : 0.0f;
    const float angleB = AngleOf(ownT.rotation());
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
      def.lowerAngle = std::min(hinge->limits_.min, hinge->limits_.max) * DEG2RAD;
      def.upperAngle = std::max(hinge->limits_.min, hinge->limits_.max) * DEG2RAD;
      def.enableMotor = hinge->useMotor_;
      def.motorSpeed = hinge->motor_.motorSpeed * DEG2RAD;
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
    const Vector3 p = t->position();
    const float angle = AngleOf(t->rotation());
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vector2 d{world.x - p.x, world.y - p.y};
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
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
        if (MakeJoint(*j) == JointResult::Waiting) w.pendingJoints.push_back(ref);
      }
    }
  }

  // ---- the step ----

  static void Step(Impl& w, float seconds) {
    RetryPending(w);
    for (BodyState* s : w.bodies) SyncFromTransform(*s);
    for (std::size_t i = 0; i < w.colliders.size(); ++i) SyncCollider(*w.colliders[i]);
    if (seconds > 0.0f) w.world.Step(seconds, w.velocityIterations, w.positionIterations);
    ++w.steps;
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
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, s] : order) {
      Transform& t = s->owner->transform();
      const b2Vec2 p = s->body->GetPosition();
      Vector3 world = t.position();
      world.x = p.x;
      world.y = p.y;
      t.SetPosition(world);
      t.SetRotation(Quaternion::Euler(0.0f, 0.0f, s->body->GetAngle() * RAD2DEG));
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
      if (e.trigger) {
        DeliverToSide(*e.a.Get(), nullptr, e.b.Get());
        if (Live(e.a) && Live(e.b)) DeliverToSide(*e.b.Get(), nullptr, e.a.Get());
        continue;
      }
      Collision2D c;
      c.contactCount = e.pointCount;
      for (int side = 0; side < 2; ++side) {
        if (!Live(e.a) || !Live(e.b)) break;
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
    if (f->IsSensor() && !w.queriesHitTriggers) return false;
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
  static const BodyState* StateOf(const Rigidbody2D& rb) { return rb.state_; }
  static const ColliderState* StateOf(const Collider2D& c) { return c.state_; }
  static b2Joint* JointOf(const Joint2D& j) { return j.state_ ? j.state_->joint : nullptr; }
  static void RecordPose(Rigidbody2D& rb) {
    if (!rb.state_) return;
    rb.state_->lastPosition = rb.transform().position();
    rb.state_->lastRotation = rb.transform().rotation();
  }
};

}  // namespace detail

using detail::PhysicsAccess;

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
  // A body went and took the joint with it; the component waits for bodies again.
  auto* s = reinterpret_cast<JointState*>(joint->GetUserData().pointer);
  if (!s) return;
  Joint2D* owner = s->owner;
  PhysicsAccess::ForgetJoint(*s);
  if (owner->isActiveAndEnabled()) pendingJoints.emplace_back(owner);
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), previous_(currentWorld) { currentWorld = this; }

PhysicsWorld::~PhysicsWorld() {
  PhysicsAccess::Release(*impl_);
  if (currentWorld == this) currentWorld = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }

void PhysicsWorld::Step(float seconds) { PhysicsAccess::Step(*impl_, seconds); }

Vector2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vector2 gravity) { impl_->world.SetGravity(ToB2(gravity)); }
int PhysicsWorld::velocityIterations() const { return impl_->velocityIterations; }
void PhysicsWorld::SetVelocityIterations(int iterations) { impl_->velocityIterations = std::max(1, iterations); }
int PhysicsWorld::positionIterations() const { return impl_->positionIterations; }
void PhysicsWorld::SetPositionIterations(int iterations) { impl_->positionIterations = std::max(1, iterations); }

float PhysicsWorld::timeStep() const {
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->time().fixedDeltaTime : PHYSICS_TIME_STEP;
}

bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  auto& m = impl_->collisionMatrix;
  const auto a = static_cast<std::size_t>(layerA);
  const auto b = static_cast<std::size_t>(layerB);
  if (ignore) {
    m[a] &= ~(1u << layerB);
    m[b] &= ~(1u << layerA);
  } else {
    m[a] |= 1u << layerB;
    m[b] |= 1u << layerA;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return ((impl_->collisionMatrix[static_cast<std::size_t>(layerA)] >> layerB) & 1u) == 0;
}

int PhysicsWorld::OverlapCircle(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) const {
  return PhysicsAccess::OverlapCircle(*impl_, point, radius, results, layerMask);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) const {
  return PhysicsAccess::Raycast(*impl_, origin, direction, distance, layerMask);
}

int PhysicsWorld::bodyCount() const { return impl_->world.GetBodyCount() - 1; }
int PhysicsWorld::stepCount() const { return impl_->steps; }

// ---- Physics2D ----

Vector2 Physics2D::gravity() { return currentWorld ? currentWorld->gravity() : PHYSICS_DEFAULT_GRAVITY; }
void Physics2D::SetGravity(Vector2 gravity) {
  if (currentWorld) currentWorld->SetGravity(gravity);
}
float Physics2D::timeStep() {
  if (currentWorld) return currentWorld->timeStep();
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->time().fixedDeltaTime : PHYSICS_TIME_STEP;
}
int Physics2D::velocityIterations() {
  return currentWorld ? currentWorld->velocityIterations() : PHYSICS_VELOCITY_ITERATIONS;
}
int Physics2D::positionIterations() {
  return currentWorld ? currentWorld->positionIterations() : PHYSICS_POSITION_ITERATIONS;
}
bool Physics2D::queriesHitTriggers() { return currentWorld ? currentWorld->queriesHitTriggers() : true; }
void Physics2D::SetQueriesHitTriggers(bool hit) {
  if (currentWorld) currentWorld->SetQueriesHitTriggers(hit);
}
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (currentWorld) currentWorld->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  return currentWorld && currentWorld->GetIgnoreLayerCollision(layerA, layerB);
}
int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) {
  return currentWorld ? currentWorld->OverlapCircle(point, radius, results, layerMask) : 0;
}
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  return currentWorld ? currentWorld->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

SceneObject& Collision2D::gameObject() const { return collider->gameObject(); }
Transform& Collision2D::transform() const { return collider->transform(); }

// ---- Rigidbody2D ----

// The copy takes the original's motion as it is now, so a piece split off a
// moving platform keeps moving with it.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      type_(other.type_),
      mass_(other.mass_),
      useAutoMass_(other.useAutoMass_),
      gravityScale_(other.gravityScale_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      freezeRotation_(other.freezeRotation_),
      detection_(other.detection_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody2D::~Rigidbody2D() { PhysicsAccess::DestroyBody(*this); }

void Rigidbody2D::OnEnable() { PhysicsAccess::CreateBody(*this); }
void Rigidbody2D::OnDisable() { PhysicsAccess::DestroyBody(*this); }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type_ == type) return;
  type_ = type;
  PhysicsAccess::SetBodyType(*this);
}

float Rigidbody2D::mass() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b && b->GetType() == b2_dynamicBody ? b->GetMass() : mass_;
}

void Rigidbody2D::SetMass(float mass) {
  mass_ = std::max(mass, 1e-6f);
  if (state_ && !useAutoMass_) PhysicsAccess::ApplyMass(*state_);
}

void Rigidbody2D::SetUseAutoMass(bool automatic) {
  useAutoMass_ = automatic;
  if (state_) PhysicsAccess::ApplyMass(*state_);
}

float Rigidbody2D::inertia() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  if (!b) return 0.0f;
  const b2Vec2 c = b->GetLocalCenter();
  return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = std::max(0.0f, drag);
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) {
    b->SetFixedRotation(freeze);
    PhysicsAccess::ApplyMass(*state_);
  }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  detection_ = mode;
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vector2 Rigidbody2D::velocity() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? FromB2(b->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody2D::angularVelocity() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? b->GetAngularVelocity() * RAD2DEG : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetAngularVelocity(degreesPerSecond * DEG2RAD);
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? FromB2(b->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : velocity_;
}

Vector2 Rigidbody2D::position() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? FromB2(b->GetPosition()) : Vector2(transform().position());
}

void Rigidbody2D::SetPosition(Vector2 position) {
  Transform& t = transform();
  Vector3 p = t.position();
  p.x = position.x;
  p.y = position.y;
  t.SetPosition(p);
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) {
    b->SetTransform(ToB2(position), b->GetAngle());
    b->SetAwake(true);
    PhysicsAccess::RecordPose(*this);
  }
}

float Rigidbody2D::rotation() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? b->GetAngle() * RAD2DEG : transform().eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
  transform().SetRotation(Quaternion::Euler(0.0f, 0.0f, degrees));
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) {
    b->SetTransform(b->GetPosition(), degrees * DEG2RAD);
    b->SetAwake(true);
    PhysicsAccess::RecordPose(*this);
  }
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b ? FromB2(b->GetWorldCenter()) : Vector2(transform().position());
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  b2Body* b = PhysicsAccess::BodyOf(*this);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyForceToCenter(ToB2(force), true);
  } else {
    b->ApplyLinearImpulseToCenter(ToB2(force), true);
  }
}

void Rigidbody2D::AddRelativeForce(Vector2 force, ForceMode2D mode) {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  if (!b) return;
  AddForce(FromB2(b->GetWorldVector(ToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode) {
  b2Body* b = PhysicsAccess::BodyOf(*this);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyForce(ToB2(force), ToB2(worldPosition), true);
  } else {
    b->ApplyLinearImpulse(ToB2(force), ToB2(worldPosition), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = PhysicsAccess::BodyOf(*this);
  if (!b) return;
  if (mode == ForceMode2D::Force) {
    b->ApplyTorque(torque, true);
  } else {
    b->ApplyAngularImpulse(torque, true);
  }
}

bool Rigidbody2D::IsAwake() const {
  const b2Body* b = PhysicsAccess::BodyOf(*this);
  return b && b->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  if (b2Body* b = PhysicsAccess::BodyOf(*this)) b->SetAwake(false);
}

// ---- Collider2D ----

// A copy has the settings, not the shapes: it makes its own when enabled.
Collider2D::Collider2D(const Collider2D& other)
    : Component(other),
      offset_(other.offset_),
      isTrigger_(other.isTrigger_),
      density_(other.density_),
      friction_(other.friction_),
      bounciness_(other.bounciness_) {}

Collider2D::~Collider2D() { PhysicsAccess::DetachCollider(*this); }

void Collider2D::OnEnable() { PhysicsAccess::AttachCollider(*this); }
void Collider2D::OnDisable() { PhysicsAccess::DetachCollider(*this); }

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  RebuildShapes();
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  PhysicsAccess::ForEachFixture(*this, [trigger](b2Fixture& f) { f.SetSensor(trigger); });
}

void Collider2D::SetDensity(float density) {
  density_ = std::max(0.0f, density);
  PhysicsAccess::ForEachFixture(*this, [this](b2Fixture& f) { f.SetDensity(density_); });
  if (state_ && state_->attached) PhysicsAccess::ApplyMass(*state_->attached);
}

void Collider2D::SetFriction(float friction) {
  friction_ = std::max(0.0f, friction);
  PhysicsAccess::ForEachFixture(*this, [this](b2Fixture& f) { f.SetFriction(friction_); });
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  PhysicsAccess::ForEachFixture(*this, [this](b2Fixture& f) { f.SetRestitution(bounciness_); });
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (state_) return state_->attached ? state_->attached->owner : nullptr;
  return gameObject().GetComponentInParent<Rigidbody2D>();
}

Rect Collider2D::bounds() const {
  bool any = false;
  b2AABB total;
  PhysicsAccess::ForEachFixture(*this, [&](b2Fixture& f) {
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
  if (!any) {
    const Vector3 p = transform().position();
    return {p.x, p.y, 0.0f, 0.0f};
  }
  return {total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
          total.upperBound.y - total.lowerBound.y};
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  bool inside = false;
  PhysicsAccess::ForEachFixture(*this, [&](b2Fixture& f) {
    if (!inside && f.TestPoint(ToB2(worldPoint))) inside = true;
  });
  return inside;
}

int Collider2D::shapeCount() const {
  int count = 0;
  PhysicsAccess::ForEachFixture(*this, [&](b2Fixture&) { ++count; });
  return count;
}

void Collider2D::RebuildShapes() { PhysicsAccess::RebuildAll(*this); }

void Collider2D::RebuildShapeParts(std::span<const int> parts) { PhysicsAccess::RebuildParts(*this, parts); }

// ---- Joint2D ----

// A copy keeps the anchors and the connected body (Instantiate redirects it
// when the body was copied too) and makes its own joint when enabled.
Joint2D::Joint2D(const Joint2D& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      hasConnectedBody_(other.hasConnectedBody_),
      anchor_(other.anchor_),
      connectedAnchor_(other.connectedAnchor_),
      autoConfigure_(other.autoConfigure_),
      configured_(other.configured_),
      enableCollision_(other.enableCollision_) {}

Joint2D::~Joint2D() { PhysicsAccess::DestroyJoint(*this); }

void Joint2D::OnEnable() { PhysicsAccess::RequestJoint(*this); }
void Joint2D::OnDisable() { PhysicsAccess::DestroyJoint(*this); }

void Joint2D::Remake() {
  if (isActiveAndEnabled()) PhysicsAccess::RequestJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hasConnectedBody_ = body != nullptr;
  Remake();
}

void Joint2D::SetAnchor(Vector2 anchor) {
  anchor_ = anchor;
  Remake();
}

void Joint2D::SetConnectedAnchor(Vector2 anchor) {
  connectedAnchor_ = anchor;
  autoConfigure_ = false;
  configured_ = true;
  Remake();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
  if (autoConfigure_ == automatic) return;
  autoConfigure_ = automatic;
  // Switching it off keeps what was computed; switching it on recomputes now.
  if (automatic) Remake();
}

void Joint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Remake();
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void HingeJoint2D::SetUseLimits(bool use) {
  useLimits_ = use;
  if (auto* j = static_cast<b2RevoluteJoint*>(PhysicsAccess::JointOf(*this))) {
    j->EnableLimit(use);
  }
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
  limits_ = limits;
  if (auto* j = static_cast<b2RevoluteJoint*>(PhysicsAccess::JointOf(*this))) {
    j->SetLimits(std::min(limits.min, limits.max) * DEG2RAD, std::max(limits.min, limits.max) * DEG2RAD);
  }
}

void HingeJoint2D::SetUseMotor(bool use) {
  useMotor_ = use;
  if (auto* j = static_cast<b2RevoluteJoint*>(PhysicsAccess::JointOf(*this))) j->EnableMotor(use);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
  motor_ = motor;
  if (auto* j = static_cast<b2RevoluteJoint*>(PhysicsAccess::JointOf(*this))) {
    j->SetMotorSpeed(motor.motorSpeed * DEG2RAD);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
  }
}

float HingeJoint2D::jointAngle() const {
  const auto* j = static_cast<const b2RevoluteJoint*>(PhysicsAccess::JointOf(*this));
  return j ? j->GetJointAngle() * RAD2DEG : 0.0f;
}

void FixedJoint2D::SetFrequency(float hertz) {
  frequency_ = std::max(0.0f, hertz);
  Remake();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
  dampingRatio_ = std::max(0.0f, ratio);
  Remake();
}

}  // namespace game
