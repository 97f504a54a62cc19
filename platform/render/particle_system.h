#pragma once

#include "platform/base/random.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "util/color.h"
#include "util/vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

/// A small CPU particle system: bursts at set times and a continuous rate,
/// particles that fly, fall, shrink and fade over their lifetime. Sizes and
/// distances are world units, times game seconds (unless useUnscaledTime).
class ParticleSystem : public Renderer {
 public:
  GAME_COMPONENT_INLINE(ParticleSystem)

  /// A value that is either one constant or drawn uniformly between two.
  struct MinMax {
    enum class Mode { Constant, RandomBetweenTwoConstants };
    Mode mode = Mode::Constant;
    float constant = 1.0f;
    float constantMin = 0.0f;
    float constantMax = 1.0f;

    static MinMax Constant(float value) { return {Mode::Constant, value, value, value}; }
    static MinMax Between(float min, float max) { return {Mode::RandomBetweenTwoConstants, max, min, max}; }
    float Evaluate(RandomSource& random) const;
  };
  /// COUNT particles at TIME seconds into each cycle.
  struct Burst {
    float time = 0.0f;
    int count = 10;
  };
  enum class Shape {
    /// In every direction from a disc of shapeRadius.
    Circle,
    /// Within shapeAngle degrees either side of the emitter's up axis, from a base of 2 x shapeRadius.
    Cone
  };
  enum class SimulationSpace { World, Local };

  /// With playOnAwake the system plays from its first frame (so it can be set
  /// up after AddComponent) and again each time it is switched back on.
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void BuildGeometry(const Camera& camera, GeometrySink& sink) const override;

  /// Starts a cycle from its beginning (bursts at time 0 come out at once); does nothing while playing.
  void Play();
  /// Stops emitting; the particles alive finish their lives unless CLEAR.
  void Stop(bool clear = false);
  /// Removes every particle, emitting or not.
  void Clear();
  /// Emits COUNT particles now.
  void Emit(int count);
  /// Advances the system by SECONDS (Update does this each frame).
  void Simulate(float seconds);

  /// From Play until Stop, or until a non-looping cycle has ended and its last particle died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return time_; }

  /// A live particle; position in world space (or local, by simulationSpace).
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    /// Seconds lived and to live.
    float age = 0.0f;
    float lifetime = 1.0f;
    /// Start diameter, world units.
    float size = 1.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  // Main settings.
  /// Seconds of one cycle.
  float duration = 1.0f;
  bool looping = false;
  bool playOnAwake = true;
  MinMax startLifetime = MinMax::Constant(1.0f);
  /// World units per second.
  MinMax startSpeed = MinMax::Constant(3.0f);
  /// Diameter, world units.
  MinMax startSize = MinMax::Constant(0.2f);
  /// Degrees.
  MinMax startRotation = MinMax::Constant(0.0f);
  /// Degrees per second.
  MinMax rotationSpeed = MinMax::Constant(0.0f);
  Color startColor = Color::white();
  /// With randomizeColor, each particle takes a colour between startColor and this one.
  Color startColorMax = Color::white();
  bool randomizeColor = false;
  /// Multiplies the world's gravity (9.81 units/s² downwards).
  float gravityModifier = 0.0f;
  /// Fraction of speed lost per second.
  float drag = 0.0f;
  int maxParticles = 500;
  SimulationSpace simulationSpace = SimulationSpace::World;
  bool useUnscaledTime = false;
  // Emission.
  /// Particles per second while emitting.
  float rateOverTime = 0.0f;
  std::vector<Burst> bursts;
  // Shape.
  Shape shape = Shape::Circle;
  float shapeRadius = 0.0f;
  float shapeAngle = 25.0f;
  // Over the lifetime: multipliers reached at the end of a particle's life.
  float endSizeMultiplier = 1.0f;
  Color endColorMultiplier = Color::white();
  /// Drawn for each particle; null draws a soft disc.
  std::shared_ptr<Sprite> sprite;
  /// Adds light instead of covering: flashes, fire, sparks.
  bool additive = false;
  /// Non-zero: the same sequence of particles on every Play.
  std::uint64_t randomSeed = 0;

 private:
  void EmitOne();

  std::vector<Particle> particles_;
  RandomSource random_{1};
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
  bool started_ = false;
};

}  // namespace game
