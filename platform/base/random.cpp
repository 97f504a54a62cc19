#include "platform/base/random.h"

#include "platform/base/service_locator.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace game {
namespace {

// splitmix64 (Steele, Lea and Flood): spreads any seed, zero included, over
// the 256 bits of xoshiro's state.
std::uint64_t SplitMix64(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t FreshSeed() {
  std::random_device device;
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ ticks;
}

// 2^24 - 1: value() spreads 24 random bits over [0, 1] so that 1 is reachable.
inline constexpr float UNIT_STEPS = 16777215.0f;

}  // namespace

RandomSource::RandomSource() : RandomSource(FreshSeed()) {}

RandomSource::RandomSource(std::uint64_t seed) : state_{} { RandomSource::InitState(seed); }

void RandomSource::InitState(std::uint64_t seed) {
  seed_ = seed;
  Fill(seed);
}

void RandomSource::InitStream(std::uint64_t stream) {
  // The stream number is spread first, so that neighbouring streams start far apart and stream 0 is not the
  // plain seed's sequence.
  std::uint64_t s = stream ^ 0x5851F42D4C957F2Dull;
  Fill(seed_ ^ SplitMix64(s));
}

void RandomSource::Fill(std::uint64_t x) {
  for (std::uint64_t& word : state_) word = SplitMix64(x);
}

std::uint64_t RandomSource::NextUint64() {
  // xoshiro256** (Blackman and Vigna).
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int RandomSource::Range(int min, int max) {
  if (max <= min) return min;
  // Lemire's multiply-and-reject on 32 random bits: exact for every span up to
  // 2^32 - 1, and it rejects (rarely) instead of folding with a biased modulo.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  auto x = static_cast<std::uint32_t>(NextUint64() >> 32);
  std::uint64_t m = static_cast<std::uint64_t>(x) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
    while (low < threshold) {
      x = static_cast<std::uint32_t>(NextUint64() >> 32);
      m = static_cast<std::uint64_t>(x) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float RandomSource::value() { return static_cast<float>(NextUint64() >> 40) / UNIT_STEPS; }

float RandomSource::Range(float min, float max) {
  const float t = value();
  if (t == 1.0f) return max;
  // Separate statements so no compiler fuses them into one fused multiply-add,
  // which would round differently on platforms that have one.
  const double span = static_cast<double>(max) - static_cast<double>(min);
  const double offset = span * static_cast<double>(t);
  const auto result = static_cast<float>(static_cast<double>(min) + offset);
  // Rounding to float may step just past an end; keep the promise of the range.
  return min <= max ? std::clamp(result, min, max) : std::clamp(result, max, min);
}

RandomSource& RandomSource::BuiltIn() {
  static RandomSource source;
  return source;
}

RandomSource& Random::Source() { return Services::Current<RandomSource>(); }

int Random::Range(int min, int max) { return Source().Range(min, max); }

float Random::Range(float min, float max) { return Source().Range(min, max); }

float Random::value() { return Source().value(); }

void Random::InitState(std::uint64_t seed) { Source().InitState(seed); }

void Random::InitStream(std::uint64_t stream) { Source().InitStream(stream); }

}  // namespace game
