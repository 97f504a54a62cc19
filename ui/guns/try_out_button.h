#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "ui/rewarded_video_request.h"
#include "ui/screen_reports.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

class Button;
class Image;
class Text;
struct Sprite;

/// One offer of the try-out popup: a locked gun lent for the level, or
/// unlimited ammunition for it. From level 3 on the offer costs a rewarded
/// video; on level 3, the first, it is free.
class TryOutButton : public Component {
 public:
  GAME_COMPONENT(TryOutButton)

  /// Offers GUNID (-1: unlimited ammunition) with ICON; DEFAULTACTION is what the panel wants done once the
  /// offer is taken, ITEMSUGGESTEDNAME its name for the reports.
  void Init(int gunID, std::shared_ptr<Sprite> icon, bool isTryGun, std::function<void()> defaultAction,
            std::string itemSuggestedName);
  /// The only handler of the button after Init: at once on level 3, else after a rewarded video watched to
  /// its end; a video that fails or is cut short only says so.
  void ButtonOnClick();

  int gunID = -1;
  Ref<Button> button;
  Ref<Image> iconImage;
  /// True: a gun is lent; false: unlimited ammunition.
  bool isTryGun = false;
  /// Shown only on gun offers.
  Ref<Text> freeText;
  Ref<Image> videoIcon;
  std::function<void()> onclickCallBack;
  /// The gun's name, or "unlimited_ammo_try_out".
  std::string itemSuggestedName;
  /// How the offer asks for its video; set by the panel. Without it every request fails.
  RewardedVideoRequest rewardedVideos;
  /// Where the offer reports being taken; set by the panel. Without one nothing is reported. Not owned.
  ScreenReports* reports = nullptr;

 private:
  void Complete();
};

}  // namespace game
