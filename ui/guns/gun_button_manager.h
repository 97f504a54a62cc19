#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/base/random.h"
#include "shooting/guns/gun_info.h"
#include "shooting/guns/gun_manager.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "ui/screen_reports.h"

#include <vector>

namespace game {

class GunButton;
class Image;
class Text;
class Transform;

/// The gun shop, a popup opened from the gameplay screen: one button per gun
/// of the catalogue and the large picture of the selected gun. A press on an
/// owned gun equips it; on a locked one the stored coins pay for it (the
/// unlock and the coins taken are one save) and it is equipped at once, or,
/// when they cannot, a toast says so. It also fills the end-of-level row of
/// gun buttons, locked guns first, so a player sees what to buy next.
class GunButtonManager : public PopupBase, public GunShopView {
 public:
  GAME_COMPONENT(GunButtonManager)
  /// Font size of the gun names on the reference screen unless the scene sets another.
  static constexpr int GUN_NAME_FONT_SIZE_STANDARD = 35;

  /// After the base step: listens to GunButtonOnClick.
  void OnEnable() override;
  void OnDisable() override;

  /// Builds one shop button per catalogue gun from the template and equips the stored gun without sound.
  void Init() override;
  /// Refreshes every shop button from the store, shows the shop.
  void ShowPopup() override;
  /// Hides the shop with the click, holds play for 200 ms so the closing tap cannot fire, and asks for the
  /// X_Shop interstitial.
  void CloseButtonOnClick() override;
  /// Marks GUNID's shop button and equips the gun (with the change sound unless ISSTARTAPP).
  void SelectGun(int gunID, bool isStartApp);
  void SelectGunUI(int gunID) override;
  /// Equips the gun of an end-of-level BUTTON and marks it in both lists.
  void SelectGunEndLevel(GunButton& gunButton);
  /// Moves the highlight to BUTTON within the end-of-level list (ENDLEVEL) or the shop's.
  void SetSelectedStateButton(GunButton* button, bool endLevel);
  /// The large picture shows GUNID's gun, popping in over 0.2 s.
  void ShowTemplateGun(int gunID);
  void UpdateDataGunShop();
  /// Fills the end-of-level row: the locked guns in ID order, then the owned ones in random order; the
  /// current gun highlighted. Called by the end-of-level panel each time it opens.
  void UpdateGunShopEndLevel();
  /// A press on a gun button (the GunButtonOnClick event): equip, buy, or refuse.
  void HandleEventGunButtonOnClick(const EventParam& param);

  /// The shop's buttons, index = gun ID; built by Init.
  std::vector<Ref<GunButton>> gunButtonList;
  /// The end-of-level row; set with the scene, at most one per catalogue gun.
  std::vector<Ref<GunButton>> gunButtonListEndLevel;
  Ref<GunManager> _gunManager;
  /// An inactive shop button to copy.
  Ref<GunButton> _gunButtonTemplate;
  Ref<Transform> _buttonContainer;
  Ref<GunButton> cachedGunButton;
  /// The order of the guns of the end-of-level row.
  std::vector<GunInfo> cachedGunInfoList;
  GunInfo cachedGunInfo;
  /// The large picture of the selected gun.
  Ref<Image> templateGunImage;
  int gunNameFontSizeStandard = GUN_NAME_FONT_SIZE_STANDARD;
  /// The names' size on this screen.
  int gunNameFontSize = GUN_NAME_FONT_SIZE_STANDARD;
  /// How the close asks for its interstitial; without it none is asked for.
  InterstitialRequest interstitials;
  /// Where the shop's opening and the purchases of both lists are reported; without one nothing is. Not owned.
  ScreenReports* reports = nullptr;
  /// The player's coin total, over the shop's dimmed backdrop, following every count; may be unset.
  Ref<Text> coinsTextUI;

 private:
  bool Owned(int gunID) const;
  void HandleEventIncreaseCoins(const EventParam& param);

  /// The row's shuffle draws here, apart from the level's own random stream, so that a panel's draw never
  /// changes how the next level plays.
  RandomSource choices_;
  SubscriptionList subscriptions_;
};

/// Builds the shop's screen: its own canvas over the gameplay screen with a dimmed backdrop, a board with its
/// ribbon and close button, the large picture of the selected gun on a glow, the coin total, and a grid of
/// three by three buttons filled by Init from a shop-button template. Hidden.
GunButtonManager* BuildGunShop();

}  // namespace game
