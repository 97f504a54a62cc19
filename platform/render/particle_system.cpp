/*
 * Emits, moves and draws particles on the CPU. Update feeds the frame time to Simulate, which
 * first emits what the bursts and the rate owe, then moves and ages every particle, new ones
 * included, and last removes the expired. Play resets the clock and the emission remainder that
 * Simulate carries from step to step. BuildGeometry only reads the particles and turns the visible
 * ones into screen quads.
 */
#include "platform/render/particle_system.h"

#include "platform/render/camera.h"
#include "platform/render/render_geometry.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "util/quaternion.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
inline constexpr float GRAVITY = 9.81f;
}  // namespace

// Constant mode draws no random number, so changing a setting's mode shifts the values that later
// draws get from the same seed.
float ParticleSystem::MinMax::Evaluate(RandomSource& random) const {
  return mode == Mode::Constant ? constant : random.Range(constantMin, constantMax);
}

void ParticleSystem::Start() {
  started_ = true;
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  // An enable before Start has run does nothing; Start then makes the first Play, with the
  // settings in place by that time.
  if (playOnAwake && started_) Play();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play() {
  if (playing_) return;
  // Seeding comes before the bursts below, which already draw from random_.
  random_.InitState(randomSeed != 0 ? randomSeed : Random::Source().NextUint64());
  playing_ = true;
  emitting_ = true;
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  // Bursts at time 0 have to go out here, because Simulate fires only those strictly later than
  // the previous clock value.
  for (const Burst& burst : bursts) {
    if (burst.time <= 0.0f) Emit(burst.count);
  }
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  // Particles beyond maxParticles are dropped, not kept for later.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  Particle p;
  float angle;
  Vector3 offset;
  if (shape == Shape::Circle) {
    angle = random_.Range(0.0f, 360.0f) * DEG2RAD;
    const Vector3 direction{std::cos(angle), std::sin(angle), 0};
    // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, and the circle inside that holds a quarter of the area.
    offset = direction * (shapeRadius * std::sqrt(random_.value()));
  } else {
    // Angles count from the x axis, so 90 is up; a shapeAngle of 25 gives 65 to 115 degrees.
    angle = (90.0f + random_.Range(-shapeAngle, shapeAngle)) * DEG2RAD;
    offset = Vector3{random_.Range(-shapeRadius, shapeRadius), 0, 0};
  }
  Vector3 direction{std::cos(angle), std::sin(angle), 0};
  const float speed = startSpeed.Evaluate(random_);
  // World particles take the emitter's pose once, at birth, and do not follow it later; local ones
  // stay untransformed until BuildGeometry places them.
  if (simulationSpace == SimulationSpace::World) {
    const Quaternion rotation = transform().rotation();
    direction = rotation * direction;
    offset = transform().position() + rotation * offset;
  }
  p.position = offset;
  p.velocity = direction * speed;
  // Stays above zero because BuildGeometry divides the age by it.
  p.lifetime = std::max(1e-3f, startLifetime.Evaluate(random_));
  p.size = startSize.Evaluate(random_);
  p.rotation = startRotation.Evaluate(random_);
  p.angularVelocity = rotationSpeed.Evaluate(random_);
  p.color = randomizeColor ? Color::Lerp(startColor, startColorMax, random_.value()) : startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  if (emitting_) {
    const float previous = time_;
    time_ += seconds;
    for (const Burst& burst : bursts) {
      // The open lower bound keeps a burst from firing twice when a step ends exactly at its time.
      if (burst.time > previous && burst.time <= time_) Emit(burst.count);
    }
    // Fractions of a particle carry over: at 10 per second and steps of 0.25 s, the first step
    // owes 2.5 and emits 2, and the next owes 3 and emits 3.
    emitDebt_ += rateOverTime * seconds;
    const int due = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(due);
    Emit(due);
    if (time_ >= duration) {
      if (looping && duration > 0.0f) {
        // A new cycle: its bursts come again, from time 0.
        time_ = std::fmod(time_, duration);
        // With a duration of 1, a clock of 1.25 wraps to 0.25 and bursts up to 0.25 fire now, as
        // the next step only looks beyond that.
        for (const Burst& burst : bursts) {
          if (burst.time <= time_) Emit(burst.count);
        }
      } else {
        emitting_ = false;
      }
    }
  }
  // Gravity is a world direction; a local simulation turns it into the object's axes.
  Vector3 gravity{0, -GRAVITY * gravityModifier, 0};
  if (simulationSpace == SimulationSpace::Local) gravity = transform().InverseTransformDirection(gravity);
  // Clamped so that strong drag halts a particle instead of reversing it: drag 4 over 0.5 s would
  // otherwise give -1.
  const float keep = std::max(0.0f, 1.0f - drag * seconds);
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity = (p.velocity + gravity * seconds) * keep;
    p.position += p.velocity * seconds;
    p.rotation += p.angularVelocity * seconds;
  }
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  // A finished system still counts as playing until its last particle is gone, and until then Play
  // does nothing.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::BuildGeometry(const Camera& camera, GeometrySink& sink) const {
  if (particles_.empty()) return;
  std::shared_ptr<Texture2D> texture = sprite && sprite->texture ? sprite->texture : DiscTexture();
  // uv0 is the region's top-left and uv1 its bottom-right, since texture rows run downwards.
  Vector2 uv0{0, 0}, uv1{1, 1};
  if (sprite && sprite->texture) {
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    uv0 = {sprite->rect.x / w, sprite->rect.y / h};
    uv1 = {(sprite->rect.x + sprite->rect.width) / w, (sprite->rect.y + sprite->rect.height) / h};
  }
  const bool local = simulationSpace == SimulationSpace::Local;
  if (additive) sink.SetBlendMode(BlendMode::Additive);
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    // Linear over the lifetime: with an end multiplier of 0.5, a particle halfway through its life
    // has 0.75 of its start size.
    const float half = p.size * (1.0f + (endSizeMultiplier - 1.0f) * t) * 0.5f;
    if (half <= 0.0f) continue;
    const Color color = p.color * Color::Lerp(Color::white(), endColorMultiplier, t);
    if (color.a <= 0.0f) continue;
    const Vector3 centre = local ? transform().TransformPoint(p.position) : p.position;
    // Both already include the half size, so the corners below need no more scaling.
    const float c = std::cos(p.rotation * DEG2RAD) * half, s = std::sin(p.rotation * DEG2RAD) * half;
    // Corners of the turned square: bottom-left, top-left, top-right, bottom-right.
    const Vector3 corners3[4] = {centre + Vector3{-c + s, -s - c, 0}, centre + Vector3{-c - s, -s + c, 0},
                                 centre + Vector3{c - s, s + c, 0}, centre + Vector3{c + s, s - c, 0}};
    std::array<Vector2, 4> corners;
    bool visible = true;
    for (int k = 0; k < 4 && visible; ++k) {
      const Vector3 screen = camera.WorldToScreenPoint(corners3[k]);
      visible = screen.z >= camera.nearClipPlane;
      corners[k] = {screen.x, screen.y};
    }
    if (!visible) continue;
    AddQuad(sink, texture, corners, {Vector2{uv0.x, uv1.y}, uv0, Vector2{uv1.x, uv0.y}, uv1}, color);
  }
  // The blend mode stays in the sink, so it is put back for whatever is drawn next.
  if (additive) sink.SetBlendMode(BlendMode::Alpha);
}

}  // namespace game
