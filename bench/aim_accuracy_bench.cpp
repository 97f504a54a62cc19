#include "app/assembly/bullet_templates.h"
#include "app/assembly/gun_data_so.h"
#include "bench/figure.h"
#include "core/scene_object_tag.h"
#include "platform/base/data_folder.h"
#include "platform/base/random.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_manager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// How far the drawn aim line is from where the shot really first touches, for every gun of the catalogue.
//
// The scene: a flat static ground two units below the muzzle and, seven units ahead, a wall of stacked boxes
// eighteen units high, so every shot of the range meets one of them within the drawn line's length. For each gun the
// real AimSystem (with the gun's projectile template) draws its line for 20 aims from 30 degrees down to 65
// degrees up, and the same projectile, taken from a real pool, is fired with the same impulse from the same
// muzzle point and flown by the engine's physics until its first contact or trigger event.
//
// What is compared, per kind:
// - the ballistic kinds (rocket until it splits, grenade, pellet, digger, tracer, sticky bomb, bouncer): the line's
//   cut point (its first point whose overlap query finds a collider, exactly as ShowTrajectoryLine cuts it) against
//   the projectile's centre at its first contact (the sticky bomb's collider is a trigger, so its first trigger
//   event);
// - the rocket splits 0.8 s after launch when it has touched nothing by then: the split point is compared with the
//   line's point at 0.8 s of flight (or with the cut point when the line is cut before that);
// - the hail bomb bursts at the top of its arc: when it bursts before touching anything, the burst point is
//   compared with the top point of the drawn line (or the cut point when the line is cut before its top); aims
//   level or downwards burst at once, at the muzzle;
// - the laser does not fly: its cut runs from the muzzle to the aim direction times the force taken as a world
//   point, so the first collider along that cut (or the cut's end when it meets none) is compared with the line's
//   cut point.

// The muzzle, the ground's top and the wall's near face, world units.
constexpr Vector2 MUZZLE{-5.0f, -1.0f};
constexpr float GROUND_TOP = -3.0f;
constexpr float WALL_FACE_X = 2.0f;
constexpr float WALL_BRICK = 1.0f;
constexpr int WALL_BRICKS = 18;
constexpr int AIMS = 20;
constexpr float AIM_LOWEST = -30.0f;
constexpr float AIM_STEP = 5.0f;
// Longer than any flight of the range; a shot still flying then is a fault of the scene.
constexpr int MAX_FRAMES = 240;
constexpr double FRAME = 1.0 / 60.0;

class FirstContactProbe : public Component {
 public:
  GAME_COMPONENT_INLINE(FirstContactProbe)

  void OnCollisionEnter2D(const Collision2D& /*collision*/) override { Record(); }
  void OnTriggerEnter2D(Collider2D& /*other*/) override { Record(); }

  bool touched = false;
  Vector2 at;

 private:
  void Record() {
    if (touched) return;
    touched = true;
    const Vector3 position = transform().position();
    at = {position.x, position.y};
  }
};

enum class Event { Contact, Split, LaserCut };

struct Shot {
  float angle = 0.0f;
  Event event = Event::Contact;
  /// Where the prediction says the event is, and where it really is.
  Vector2 predicted;
  Vector2 real;
  /// The predicted flight at the real event's time: the gap the integration alone makes.
  Vector2 predictedAtRealTime;
  float realTime = 0.0f;
  /// The line met nothing in all its points.
  bool uncut = false;
};

struct GunFigures {
  std::string name;
  std::vector<Shot> shots;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string FigureName(const std::string& gunName) {
  std::string out;
  for (const char c : gunName) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  return out;
}

float FireForceOfScene() {
  std::string text;
  if (!DataFolder::ReadText("scene.json", text)) return 0.0f;
  const auto scene = nlohmann::json::parse(text, nullptr, false);
  if (scene.is_discarded()) return 0.0f;
  return scene.value("/Player/fireForce"_json_pointer, 0.0f);
}

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

// The predicted flight at TIME seconds after launch: point I of the line lies STEP x (I + 1) seconds out, the
// muzzle at 0; between points the line is straight.
Vector2 PredictedAt(const std::vector<Vector3>& points, float step, float time) {
  const float at = time / step - 1.0f;
  if (at < 0.0f) return MUZZLE + (Flat(points.front()) - MUZZLE) * std::max(time / step, 0.0f);
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= points.size()) return Flat(points.back());
  const float f = at - static_cast<float>(i);
  return Flat(points[i]) + (Flat(points[i + 1]) - Flat(points[i])) * f;
}

// The index of the predicted flight's top: the last point before the line turns down; -1 (the muzzle) when it
// never rises.
int PredictedTopIndex(const std::vector<Vector3>& points) {
  int top = -1;
  float y = MUZZLE.y;
  for (const Vector3& p : points) {
    if (p.y <= y) break;
    y = p.y;
    ++top;
  }
  return top;
}

// The ground is a solid box, or ground as the levels make it: a carvable sprite, whose static collider is chains
// along its outline that overlap queries only find within their radius of the outline.
enum class Ground { Solid, Carvable };

void BuildTargets(Ground kind) {
  SceneObject* ground = SceneObject::Create("Ground");
  ground->SetTag(SceneObjectTag::DestructibleObjects);
  if (kind == Ground::Solid) {
    ground->transform().SetPosition({0.0f, GROUND_TOP - 1.0f, 0.0f});
    ground->AddComponent<BoxCollider2D>(Vector2{40.0f, 2.0f});
  } else {
    constexpr int WIDTH = 1000;
    constexpr int HEIGHT = 150;
    constexpr float PIXELS_PER_UNIT = 50.0f;
    auto texture = std::make_shared<Texture2D>(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) texture->Pixel(x, y)[3] = 255;
    }
    ground->transform().SetPosition({0.0f, GROUND_TOP - 0.5f * HEIGHT / PIXELS_PER_UNIT, 0.0f});
    ground->AddComponent<DestructibleSprite>(Sprite::FromTexture(texture, PIXELS_PER_UNIT, {0.5f, 0.5f}, "ground"));
    ground->AddComponent<DestructibleCollider>();
  }
  for (int i = 0; i < WALL_BRICKS; ++i) {
    SceneObject* brick = SceneObject::Create("Brick");
    brick->SetTag(SceneObjectTag::NonDestructibleObjects);
    brick->transform().SetPosition(
        {WALL_FACE_X + 0.4f, GROUND_TOP + WALL_BRICK * (static_cast<float>(i) + 0.5f), 0.0f});
    brick->AddComponent<BoxCollider2D>(Vector2{0.8f, WALL_BRICK});
  }
}

// Destroys everything a shot left behind (pooled projectiles, the rocket's free children) but the fixed scene.
void ClearShot(Engine& engine, BulletManager& pool, const std::set<const SceneObject*>& keep, ManualFrameClock& clock) {
  pool.ClearBulletPool();
  std::vector<SceneObject*> leftovers;
  engine.ForEachObject(
      [&](SceneObject& object) {
        if (!object.transform().parent() && !keep.contains(&object)) leftovers.push_back(&object);
      },
      true);
  for (SceneObject* object : leftovers) Destroy(object);
  engine.RunFrames(1, &clock, FRAME);
}

// The laser's cut from the muzzle to the aim direction times the force, as a world point.
Vector2 LaserFirstTouch(Vector2 direction, float force) {
  const Vector2 end = direction.Normalized() * force;
  const Vector2 along = end - MUZZLE;
  // The laser's own resting projectile is no target: only the scene's colliders count.
  const RaycastHit2D hit =
      Physics2D::Raycast(MUZZLE, along, along.Magnitude(), DEFAULT_RAYCAST_LAYERS & ~(1 << NO_CONTACT_LAYER));
  return hit ? hit.point : end;
}

bool MeasureGun(Engine& engine, ManualFrameClock& clock, PhysicsWorld& physics, AimSystem& aim, BulletManager& pool,
                const std::set<const SceneObject*>& keep, const GunInfo& gun, float fireForce, GunFigures& out,
                std::string& fault) {
  out.name = gun.gunName;
  aim.Init(gun);
  pool.ChangeBulletTemplate(gun.bulletTemplate);
  const float step = Physics2D::timeStep() / static_cast<float>(Physics2D::velocityIterations()) * 20.0f;
  for (int a = 0; a < AIMS; ++a) {
    Shot shot;
    shot.angle = AIM_LOWEST + AIM_STEP * static_cast<float>(a);
    const float radians = shot.angle * std::numbers::pi_v<float> / 180.0f;
    const Vector2 direction{std::cos(radians), std::sin(radians)};

    aim.ShowTrajectoryLine(MUZZLE, direction * fireForce);
    const std::vector<Vector3> points = aim.cachedVector3Arr;
    const int cut = aim.cachedInt;
    const bool lineCut = cut < static_cast<int>(points.size());
    const float cutTime = static_cast<float>(cut + 1) * step;

    BulletBaseD2D* bullet = pool.GetBullet();
    bullet->SetInfo({MUZZLE.x, MUZZLE.y, 0.0f}, {0.0f, 0.0f, shot.angle});
    bullet->EnableBullet(true);
    auto* probe = bullet->gameObject().AddComponent<FirstContactProbe>();
    const int firstStep = physics.stepCount();
    bullet->Fire(direction, fireForce);

    if (dynamic_cast<BulletLaserD2D*>(bullet)) {
      shot.event = Event::LaserCut;
      shot.real = LaserFirstTouch(direction, fireForce);
      shot.predictedAtRealTime = shot.real;
    } else {
      bool ended = false;
      for (int frame = 0; frame < MAX_FRAMES && !ended; ++frame) {
        engine.RunFrames(1, &clock, FRAME);
        shot.realTime = static_cast<float>(physics.stepCount() - firstStep) * Physics2D::timeStep();
        if (probe->touched) {
          shot.real = probe->at;
          ended = true;
        } else if (!bullet->isActive) {
          // It split without touching anything (the projectile rests where it burst).
          shot.event = Event::Split;
          shot.real = Flat(bullet->transform().position());
          ended = true;
        }
      }
      if (!ended) {
        fault = gun.gunName + " at " + std::to_string(shot.angle) + " degrees touched nothing";
        return false;
      }
      shot.predictedAtRealTime = PredictedAt(points, step, shot.realTime);
    }

    if (shot.event == Event::Split && dynamic_cast<BulletHailBombD2D*>(bullet)) {
      // The line shows its top only when it is not cut before it.
      const int top = PredictedTopIndex(points);
      if (top >= cut)
        shot.predicted = Flat(points[static_cast<std::size_t>(cut)]);
      else
        shot.predicted = top < 0 ? MUZZLE : Flat(points[static_cast<std::size_t>(top)]);
    } else if (shot.event == Event::Split) {
      shot.predicted = lineCut && cutTime <= shot.realTime ? Flat(points[static_cast<std::size_t>(cut)])
                                                           : PredictedAt(points, step, shot.realTime);
    } else if (lineCut) {
      shot.predicted = Flat(points[static_cast<std::size_t>(cut)]);
    } else {
      // Drawn whole: the player sees the flight end where the line ends.
      shot.predicted = Flat(points.back());
      shot.uncut = true;
    }
    out.shots.push_back(shot);
    ClearShot(engine, pool, keep, clock);
  }
  return true;
}

void BM_AimFirstContactError(benchmark::State& state) {
  const auto ground = static_cast<Ground>(state.range(0));
  Random::InitState(11);
  ManualFrameClock clock;
  Engine engine(&clock);
  PhysicsWorld physics;
  TweenSystem tweens;
  engine.SetPhysics(&physics);
  engine.SetTweens(&tweens);

  GunDataSO catalogue;
  std::string error;
  if (!LoadGunCatalogue(DataFolder::PathOf("guns.json"), catalogue, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const float fireForce = FireForceOfScene();
  if (fireForce <= 0.0f) {
    state.SkipWithError("scene.json gives no Player fireForce");
    return;
  }
  BuildTargets(ground);
  SceneObject* aimObject = SceneObject::Create("AimSystem");
  auto* aim = aimObject->AddComponent<AimSystem>();
  SceneObject* lineObject = SceneObject::Create("Line");
  aim->trajectoryLine = lineObject->AddComponent<LineRenderer>();
  SceneObject* poolObject = SceneObject::Create("BulletManager");
  auto* pool = poolObject->AddComponent<BulletManager>();
  pool->Init();
  std::set<const SceneObject*> keep;
  engine.ForEachObject([&keep](SceneObject& object) { keep.insert(&object); }, true);
  engine.RunFrames(1, &clock, FRAME);

  std::vector<GunFigures> guns;
  for (auto _ : state) {
    guns.clear();
    for (const GunInfo& gun : catalogue.gunInfos) {
      GunFigures figures;
      if (!MeasureGun(engine, clock, physics, *aim, *pool, keep, gun, fireForce, figures, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      guns.push_back(std::move(figures));
    }
  }

  for (std::size_t g = 0; g < guns.size(); ++g) {
    std::vector<double> errors;
    std::vector<double> integration;
    std::vector<double> cutting;
    int splits = 0;
    int uncut = 0;
    for (const Shot& shot : guns[g].shots) {
      uncut += shot.uncut;
      errors.push_back((shot.predicted - shot.real).Magnitude());
      integration.push_back((shot.predictedAtRealTime - shot.real).Magnitude());
      cutting.push_back((shot.predicted - shot.predictedAtRealTime).Magnitude());
      splits += shot.event == Event::Split;
    }
    const std::string suffix = "_" + FigureName(guns[g].name);
    const double median = Median(errors);
    const double max = *std::max_element(errors.begin(), errors.end());
    if (ground == Ground::Solid) {
      if (g == 0) {
        bench::ReportFigure("aim_first_contact_error_median", median, "units");
        bench::ReportFigure("aim_first_contact_error_max", max, "units");
      }
      bench::ReportFigure("aim_first_contact_error_median" + suffix, median, "units");
      bench::ReportFigure("aim_first_contact_error_max" + suffix, max, "units");
    } else if (g == 0) {
      // The starting gun over the levels' kind of ground, where the line may run on under the surface.
      bench::ReportFigure("aim_first_contact_error_median_carvable_ground", median, "units");
      bench::ReportFigure("aim_first_contact_error_max_carvable_ground", max, "units");
      bench::ReportFigure("aim_uncut_lines_carvable_ground", uncut, "lines");
    }
    // The two parts of the gap: the prediction's own path against the engine's at the same moment, and the cut's
    // sampling (one point per 2.5 physics steps, a 0.1 query radius) along the predicted path.
    state.counters["integration_median" + suffix] = Median(integration);
    state.counters["cut_median" + suffix] = Median(cutting);
    state.counters["splits" + suffix] = splits;
    state.counters["uncut" + suffix] = uncut;
  }
}
// One measured pass over the catalogue for each kind of ground: the figures are distances, not times.
BENCHMARK(BM_AimFirstContactError)
    ->Arg(static_cast<int>(Ground::Solid))
    ->Arg(static_cast<int>(Ground::Carvable))
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
