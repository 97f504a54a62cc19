#include "app/state_hash.h"

#include "ads/ads_types.h"
#include "characters/human.h"
#include "core/user_data.h"
#include "platform/ad_network/test_ad_screen.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene_object.h"
#include "platform/system/settings_store.h"
#include "services/game_services.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_logs_prefs.h"
#include "services/services_init.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"
#include "world/object_base.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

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
    // The closing zero byte marks where a string ends; without it "ab", "c" and "a", "bc" would
    // feed the same bytes.
    Bytes("\0", 1);
  }
  void Float(float f) {
    // Bit patterns, so that the hash sees any difference at all.
    std::uint32_t bits = 0;
    // Equal floats can still differ here: 0.0 and -0.0 have different bits.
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

// Dates of the clock the store keeps: when the player last played, when an ad was last shown, when the services
// first ran. They follow the wall clock, not play, so two runs of the same script on different days (or the game's
// run and the solver's, a moment apart) would never agree on them; what play makes of them (a new day, the ad
// pacing) shows in the play state itself.
constexpr std::array<std::string_view, 5> CLOCK_DATE_KEYS = {UserData::Last_Day_Session, PREF_INTERSTITIAL_LAST_SHOWN,
                                                             PREF_REWARDED_LAST_SHOWN, KelvariPrefs::PREF_FIRST_OPEN,
                                                             SDKLogsPrefs::PREF_FIRST_OPENTIME};

// What the services count apart from play: the ad revenue added up for its reports, which grows with the
// impressions an ad SDK pays for (so only where there is one: the game's runs, not the solver's, and as the
// SDK's loads fall); and the start-up's count of the app's starts and days, made once per start of the app,
// 1.7 s in, not once per level (a level built after another in the same run counts nothing).
constexpr std::array<std::string_view, 5> SERVICE_COUNT_KEYS = {
    "roas_ad_word_by_threshold", SDKLogsPrefs::PREF_FIRST_RUN, SDKLogsPrefs::PREF_SESSION_ID,
    SDKLogsPrefs::PREF_ENGAGE_DAY, SDKLogsPrefs::PREF_DAY_FROM_INSTALL};

// Who the services know this installation as: the player the server registered and the ids it was told. A run
// that reached the server holds them and an offline one does not, yet both played alike.
constexpr std::array<std::string_view, 4> SERVICE_IDENTITY_KEYS = {
    KelvariPrefs::PREF_PLAYER_ID, KelvariPrefs::PREF_PLAYER_NAME, KelvariPrefs::PREF_DEVICE_ID,
    KelvariPrefs::PREF_ADVERTISING_ID};

// Whether the object is no part of play, with everything below it:
// - a free object of a pool (a map object, a human, a projectile waiting to be taken again): hidden and out of the
//   simulation, it stays for the rest of the run, so a level played after others holds some that a fresh start
//   never made;
// - the makers' services (their starter and the services it starts): made only when a service server is set, they
//   talk to it and hold nothing of play, so a run with a server and one offline play alike;
// - what the test-ad network draws over the game: the outside ad SDK's own screen, there only where an SDK is (the
//   game's runs have one, the solver's none), and timed by the SDK's loads rather than by play. Play that an ad
//   pauses shows in the play state itself.
bool OutOfPlay(const SceneObject& o, const std::vector<const SceneObject*>& adCanvases) {
  if (const auto* pooled = o.GetComponent<ObjectBase>(); pooled && !pooled->isActive) return true;
  if (const auto* human = o.GetComponent<Human>(); human && !human->isActive) return true;
  if (const auto* bullet = o.GetComponent<BulletBaseD2D>(); bullet && !bullet->isActive) {
    // Only the pool's own: a rocket's child is never woken, and flies on until it explodes.
    const Transform* pool = o.transform().parent();
    if (pool && pool->gameObject().GetComponent<BulletManager>()) return true;
  }
  if (o.GetComponent<ServicesInit>() || o.GetComponent<GameServices>()) return true;
  return o.GetComponent<TestAdScreen>() || std::find(adCanvases.begin(), adCanvases.end(), &o) != adCanvases.end();
}

// Walks what the hash covers, in hierarchy order, for the hash and for its description alike. A hidden object
// counts by its name and that it is hidden: where it stands and what lies below it shows nowhere and touches
// nothing until it is shown again, and a hidden effect keeps the place its last showing left it in.
template <typename ObjectVisit, typename EntryVisit>
void VisitGameState(const Engine& engine, const SettingsStore& store, ObjectVisit&& object, EntryVisit&& entry) {
  std::vector<const SceneObject*> adCanvases;
  for (const TestAdScreen* screen : FindObjectsOfType<TestAdScreen>(true)) adCanvases.push_back(screen->canvas());
  // Depth first: an object left out, or hidden, passes over the objects below it, which come right after it.
  const SceneObject* passed = nullptr;
  engine.ForEachObject(
      [&](SceneObject& o) {
        if (passed && o.transform().IsChildOf(passed->transform())) return;
        passed = nullptr;
        if (OutOfPlay(o, adCanvases)) {
          passed = &o;
          return;
        }
        if (!o.activeSelf()) passed = &o;
        object(o, o.activeSelf());
      },
      true);
  store.ForEachEntry([&](std::string_view key, char type, std::string_view value) {
    if (std::find(CLOCK_DATE_KEYS.begin(), CLOCK_DATE_KEYS.end(), key) != CLOCK_DATE_KEYS.end()) return;
    if (std::find(SERVICE_COUNT_KEYS.begin(), SERVICE_COUNT_KEYS.end(), key) != SERVICE_COUNT_KEYS.end()) return;
    if (std::find(SERVICE_IDENTITY_KEYS.begin(), SERVICE_IDENTITY_KEYS.end(), key) != SERVICE_IDENTITY_KEYS.end()) {
      return;
    }
    entry(key, type, value);
  });
}

std::string VectorText(Vector3 v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

int Depth(const SceneObject& o) {
  int depth = 0;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++depth;
  return depth;
}

}  // namespace

std::uint64_t HashGameState(const Engine& engine, const SettingsStore& store) {
  Fnv1a h;
  VisitGameState(
      engine, store,
      [&](SceneObject& o, bool shown) {
        h.Text(o.name());
        const char active = shown ? 1 : 0;
        h.Bytes(&active, 1);
        if (!shown) return;
        const Transform& t = o.transform();
        h.Vector(t.localPosition());
        h.Vector(t.localEulerAngles());
        h.Vector(t.localScale());
      },
      [&](std::string_view key, char type, std::string_view value) {
        h.Text(key);
        h.Bytes(&type, 1);
        h.Text(value);
      });
  return h.value();
}

std::vector<std::string> DescribeGameState(const Engine& engine, const SettingsStore& store) {
  std::vector<std::string> lines;
  VisitGameState(
      engine, store,
      [&](SceneObject& o, bool shown) {
        const Transform& t = o.transform();
        std::string line = std::string(static_cast<std::size_t>(Depth(o)) * 2, ' ') + o.name();
        if (shown) {
          line += " " + VectorText(t.localPosition()) + " " + VectorText(t.localEulerAngles()) + " " +
                  VectorText(t.localScale());
        } else {
          line += " hidden";
        }
        lines.push_back(std::move(line));
      },
      [&](std::string_view key, char type, std::string_view value) {
        lines.push_back("store " + std::string(key) + " " + type + " " + std::string(value));
      });
  return lines;
}

}  // namespace game
