#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

#include <cstdint>
#include <functional>

namespace game {

class Button;
class CanvasGroup;
class SceneObject;

/// The base of every modal window. A popup is shown by fading its canvas
/// group in (and blocking the pointer at once) and hidden by fading it out
/// (letting the pointer through at once); its element container is active
/// from the start of a show to the end of the next hide's fade. Every change
/// between shown and hidden is announced with ShowPopup (true or false), which
/// the game manager counts; a show of a shown popup and a hide of a hidden one
/// do nothing, so every true is matched by exactly one false.
///
/// The scene builds a popup hidden: alpha 0, not blocking, container inactive.
class PopupBase : public Component {
 public:
  GAME_COMPONENT(PopupBase)

  /// Attaches CloseButtonOnClick to the close button. Overrides call this first.
  void OnEnable() override;
  /// Detaches it. Overrides call this first.
  void OnDisable() override;

  /// Shows the popup: container on, a fade to alpha 1 over 0.3 s from wherever the alpha is, the pointer
  /// blocked at once, ShowPopup(true). A hide fade still running is dropped, so its end cannot switch the
  /// new show's elements off.
  virtual void ShowPopup();
  /// The close button: hides the popup, then plays the click sound.
  virtual void CloseButtonOnClick();
  /// Hides the popup: at once the pointer passes and ShowPopup(false) is posted; the fade to alpha 0 takes
  /// 0.3 s, and at its end CALLBACKFADEDONE (if any) runs and then the container goes off. On a hidden
  /// popup nothing happens and the callback never runs.
  virtual void HidePopup(std::function<void()> callbackFadeDone = {});
  /// Switches the element container.
  virtual void EnableChildObjects(bool enable);

  bool isShowing() const { return _isShowing; }

  /// The close button; may be unset.
  Ref<Button> xButton;
  /// Parent of everything the popup shows; may be unset.
  Ref<SceneObject> allElementContainer;
  /// The root group: faded, and blocking the pointer while shown.
  Ref<CanvasGroup> canvasGroup;
  /// Whether the popup may open on its own (a queued show). Runs that play a level alone, as the solver's
  /// and the game's --no-offers runs do, switch it off, so that a play script meets the level and nothing
  /// else.
  bool opensOnItsOwn = true;

 protected:
  /// The queued show of a popup that opens on its own: waits (checking once per frame) until no popup is
  /// open, then asks SHOULDSHOW, and when it agrees shows with ShowWithDelayedFade(FADEDELAYSECONDS).
  /// The wait belongs to this component: it ends when the popup is disabled. A new queue replaces one
  /// still waiting.
  void QueueShowPopup(float fadeDelaySeconds, std::function<bool()> shouldShow);
  /// Counts as shown at once (ShowPopup(true), elements on) but fades in, blocking the pointer, only after
  /// FADEDELAYSECONDS of real time; a hide before then cancels the fade.
  void ShowWithDelayedFade(float fadeDelaySeconds);

  /// Whether the popup counts as shown; subclasses that show themselves in their own way set it, and post
  /// ShowPopup(true) with it, so that HidePopup balances the count.
  bool _isShowing = false;

 private:
  static Routine QueuedShowSteps(Ref<PopupBase> self, float fadeDelaySeconds, std::function<bool()> shouldShow);
  static Routine DelayedFadeSteps(Ref<PopupBase> self, float fadeDelaySeconds, std::uint64_t show);

  int xButtonListener_ = 0;
  /// Counts shows, so that a delayed fade left over from an earlier one does nothing.
  std::uint64_t shows_ = 0;
  RoutineHandle queuedShow_;
};

}  // namespace game
