#include "app/state_hash.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/settings_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace game {
namespace {

// FNV-1a: simple, stable across platforms and runs.
class Fnv1a {
 public:
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 1099511628211ull;
    }
  }
  void Text(std::string_view s) {
    Bytes(s.data(), s.size());
    Bytes("\0", 1);
  }
  void Float(float f) {
    // Bit patterns, so that the hash sees any difference at all.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void Vector(Vector3 v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

// Stored dates of the wall clock: when the app first opened and when the last ads were watched. Two runs of
// the same script store different ones by design, so they say nothing about how the play went.
constexpr std::array<std::string_view, 4> WALL_CLOCK_KEYS = {"first_open_time", "kelvari_first_open",
                                                             "interstitial_last_shown", "rewarded_last_shown"};

}  // namespace

std::uint64_t HashGameState(const Engine& engine, const SettingsStore& store) {
  Fnv1a h;
  engine.ForEachObject(
      [&](SceneObject& o) {
        h.Text(o.name());
        const char active = o.activeSelf() ? 1 : 0;
        h.Bytes(&active, 1);
        const Transform& t = o.transform();
        h.Vector(t.localPosition());
        h.Vector(t.localEulerAngles());
        h.Vector(t.localScale());
      },
      true);
  store.ForEachEntry([&](std::string_view key, char type, std::string_view value) {
    if (std::find(WALL_CLOCK_KEYS.begin(), WALL_CLOCK_KEYS.end(), key) != WALL_CLOCK_KEYS.end()) return;
    h.Text(key);
    h.Bytes(&type, 1);
    h.Text(value);
  });
  return h.value();
}

}  // namespace game
