#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "shooting/guns/gun_info.h"
#include "util/color.h"
#include "util/vector.h"

namespace game {

class Button;
class CanvasGroup;
class Image;
class Text;

/// One gun on a button, in the shop or in the end-of-level row: its icon, its
/// price while it is locked, its name once it is owned, and the highlight of
/// the selected gun. A locked gun the coins cannot pay for is tinted, and the
/// tint follows every change of the coin total. A press plays the click and
/// posts GunButtonOnClick with the button; the gun selection panel decides
/// what the press does.
class GunButton : public Component {
 public:
  GAME_COMPONENT(GunButton)

  /// Attaches the press and listens to IncreaseCoins.
  void OnEnable() override;
  void OnDisable() override;

  /// Shows GUNINFO as locked (price) or owned (name at FONTSIZE), for the shop (ISBUTTONOFSHOP) or the
  /// end-of-level row.
  void Init(const GunInfo& gunInfo, bool isLock, bool isButtonOfShop, int gunNameFontSize);
  /// The price while locked, the name once owned.
  void SetLockState(bool isLock);
  void SetSelectedState(bool selected);
  /// The tint of a locked gun that costs more than the stored coins; white otherwise.
  void CheckCanBuyGun();
  void GunButtonOnClick();

  const GunInfo& gunInfo() const { return gunInfo_; }
  bool isLock() const { return isLock_; }
  bool isButtonOfShop() const { return isButtonOfShop_; }
  /// The stored coins pay for the gun.
  bool canBuy() const;

  // Set with the template; every part may be missing.
  Ref<Button> _button;
  Ref<Image> icon;
  /// Not changed by code.
  Ref<Image> backgroundNormal;
  /// Enabled only on the selected button of its list.
  Ref<Image> backgroundSelected;
  Ref<Text> priceText;
  /// Alpha 1 while the gun is locked, 0 once owned.
  Ref<CanvasGroup> priceCanvasGroup;
  /// Enabled only once the gun is owned.
  Ref<Text> nameText;
  /// The picture tinted while the gun cannot be paid for.
  Ref<Image> gunIconImage;
  Color cantBuyColor = Color(0.45f, 0.45f, 0.5f, 1.0f);

 private:
  void HandleEventIncreaseCoins(const EventParam& param);

  GunInfo gunInfo_;
  bool isLock_ = false;
  bool isButtonOfShop_ = true;
  int clickListener_ = 0;
  SubscriptionList subscriptions_;
};

}  // namespace game

namespace game {

class Transform;

/// Builds a gun button of SIZE (reference-screen pixels) under PARENT, centred POSITION away from ANCHOR: a
/// card with the gun's badge, a coin price and a lock while the gun is locked, the name once owned, and a
/// gold frame while selected. With no PARENT it is built as an inactive template, to be copied.
GunButton* BuildGunButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);

}  // namespace game
