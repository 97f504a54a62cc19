/*
 * The hour is read once at Start, LookAt turns it into a tint index and a sun alpha, and
 * UpdateMaterial sets the tint at once while the sun fades over half a second.
 */
#include "presentation/update_bg_material_as_real_time.h"

#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "services/prefs/game_clock.h"

#include <chrono>
#include <ctime>

namespace game {

GAME_COMPONENT_IMPL(UpdateBgMaterialAsRealTime)

namespace {

int ClockHour() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(GameClock::Get().Now());
  std::tm local{};
  localtime_r(&seconds, &local);
  return local.tm_hour;
}

}  // namespace

// Both ends of each range are inclusive, so 11:59 is still Morning; hours 19 to 23 and 0 to 5 fall
// through to Night.
UpdateBgMaterialAsRealTime::Look UpdateBgMaterialAsRealTime::LookAt(int hour) {
  if (hour >= 6 && hour <= 11) return {static_cast<int>(ColorPoint::Morning), 0.85f};
  if (hour >= 12 && hour <= 16) return {static_cast<int>(ColorPoint::Lunch), 1.0f};
  if (hour == 17 || hour == 18) return {static_cast<int>(ColorPoint::Afternoon), 0.4f};
  return {static_cast<int>(ColorPoint::Night), 0.0f};
}

void UpdateBgMaterialAsRealTime::Start() { UpdateMaterial(); }

void UpdateBgMaterialAsRealTime::UpdateMaterial() {
  const Look look = LookAt(ClockHour());
  if (_renderer) _renderer->color = materialBgRealtimes[static_cast<std::size_t>(look.entry)].material;
  if (!sunSprite) return;
  // The tween's callbacks capture this handle by value and test it on each call, since they run
  // after this method returns.
  Ref<SpriteRenderer> sun = sunSprite;
  Tweens::To<float>([sun] { return sun ? sun->color.a : 0.0f; },
                    [sun](float alpha) {
                      if (sun) sun->color.a = alpha;
                    },
                    look.sunAlpha, SUN_FADE_SECONDS)
      .SetLink(sun);
}

}  // namespace game
