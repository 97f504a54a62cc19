#pragma once

#include <cstdint>

namespace game {

/// A seedable random source: xoshiro256** seeded through splitmix64, with the
/// distributions written here rather than taken from the standard library, so
/// one seed gives the same sequence on every platform and compiler.
/// The functions are virtual so tests can inject a scripted source.
class RandomSource {
 public:
  /// Seeded from the clock and std::random_device: a different game each run.
  RandomSource();
  explicit RandomSource(std::uint64_t seed);
  virtual ~RandomSource() = default;

  /// Restarts the sequence; the same seed always gives the same values. SEED becomes the source's seed.
  virtual void InitState(std::uint64_t seed);
  /// Restarts the sequence at the start of stream STREAM of the source's seed, which stays: the same seed and
  /// stream always give the same values, whatever was drawn before.
  virtual void InitStream(std::uint64_t stream);
  /// The seed given last to InitState (or made at construction).
  std::uint64_t seed() const { return seed_; }
  /// Uniform in [min, max) without modulo bias; answers min when max <= min.
  virtual int Range(int min, int max);
  /// Uniform in [min, max], both ends included; with max < min, in [max, min].
  virtual float Range(float min, float max);
  /// Uniform in [0, 1], both ends included (2^24 evenly spaced values).
  virtual float value();
  /// The raw 64-bit output of the generator.
  virtual std::uint64_t NextUint64();

  /// The source the static Random calls use when no other was provided through Services, seeded from the clock
  /// at first use. Main thread only, like the calls that draw from it.
  static RandomSource& BuiltIn();

 private:
  void Fill(std::uint64_t x);

  std::uint64_t seed_ = 0;
  std::uint64_t state_[4];
};

/// The game's random numbers, as static calls on the current source
/// (Services::Current<RandomSource>(); tests provide a scripted one). Main thread only.
class Random {
 public:
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
  static void InitState(std::uint64_t seed);
  /// See RandomSource::InitStream.
  static void InitStream(std::uint64_t stream);

  /// The source the calls above draw from.
  static RandomSource& Source();
};

}  // namespace game
