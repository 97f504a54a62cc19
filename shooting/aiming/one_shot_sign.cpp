/*
 * Plays the entry effect of a marker by running two tweens of equal length side by side, one on
 * scale and one on colour. Both end at the values kept in the component's public fields, so these
 * must be set before PlayFX is called.
 */
#include "shooting/aiming/one_shot_sign.h"

#include "platform/render/sprite_renderer.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace game {

GAME_COMPONENT_IMPL(OneShotSign)

namespace {

constexpr float FX_SECONDS = 1.0f;
// The marker drops in from this many times its unit size.
constexpr float START_SCALE = 5.0f;

}  // namespace

void OneShotSign::PlayFX() {
  // The tween is given only an end value, so the starting size has to be in place before it is
  // created.
  transform().SetLocalScale(Vector3::one() * START_SCALE);
  Tweens::DOScale(transform(), originScale, FX_SECONDS).SetLink(Ref<Object>(this));
  SpriteRenderer* renderer = _renderer.Get();
  // Without a renderer the marker still shrinks into place; only the colour fade is left out.
  if (!renderer) return;
  renderer->color = fadeColor;
  // The tween can outlive this call, so both lambdas hold a handle and test it each time they run.
  const Ref<SpriteRenderer> target(renderer);
  Tweens::To<Color>([target] { return target ? target->color : Color::white(); },
                    [target](Color c) {
                      if (target) target->color = c;
                    },
                    originColor, FX_SECONDS)
      .SetLink(Ref<Object>(renderer));
}

}  // namespace game
