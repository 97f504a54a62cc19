#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <functional>

namespace game {

class Image;
class RectTransform;

/// A stand-alone window that opens by fading in its dimming backdrop and
/// growing its window from nothing, and closes the reverse way, over 0.5 s
/// each. It is not one of the counted popups: it posts no ShowPopup.
class BasePopup : public Component {
 public:
  GAME_COMPONENT(BasePopup)

  /// Activates the object, fades the backdrop from 0 to targetAlPha and scales the window from 0 to 1;
  /// ONPOPUPCLOSEACTION runs once the next ClosePopup has finished.
  void OpenPopup(std::function<void()> onPopupCloseAction = {});
  /// Fades the backdrop out and shrinks the window; when the shrink ends the object goes inactive and the
  /// remembered action runs. Without a window neither happens.
  void ClosePopup();
  /// The backdrop's shown alpha, kept within 0..1.
  void SetTargetAlpha(float alpha);
  float targetAlPha() const { return targetAlPha_; }

  /// The dimming backdrop; may be unset.
  Ref<Image> dimpPanel;
  /// The window; may be unset.
  Ref<RectTransform> mainPanel;
  std::function<void()> onPopupCloseAction;

 private:
  float targetAlPha_ = 1.0f;
};

}  // namespace game
