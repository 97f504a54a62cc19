/*
 * Runs the gun shop and the end-of-level row from one place, with the gun manager as the source of
 * what is owned. Init copies the template into shop buttons, ShowPopup refreshes them, and
 * UpdateGunShopEndLevel deals guns to the row. Presses from both lists arrive as the same event,
 * and isButtonOfShop decides which list is marked and which report is sent. Highlights are kept
 * per list, while the large picture and the equipped gun are shared.
 */
#include "ui/guns/gun_button_manager.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/base/log.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/text.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player_resources_controller.h"
#include "ui/guns/gun_button.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(GunButtonManager)

namespace {

// The reference screen's width over its height: the names keep their size there.
constexpr float REFERENCE_ASPECT = 0.5625f;
// Seconds the large picture takes to pop in.
constexpr float TEMPLATE_POP_SECONDS = 0.2f;
// Play is held this long after the shop closes, so the closing tap cannot fire a shot.
constexpr int CLOSE_HOLD_MILLISECONDS = 200;
constexpr const char* NO_MONEY_TOAST = "Where's your money, BRO?";
// Told apart from every other draw of the run's seed.
constexpr std::uint64_t CHOICES_STREAM = 0x5109;

}  // namespace

void GunButtonManager::OnEnable() {
  PopupBase::OnEnable();
  subscriptions_.Register(this, EventID::GunButtonOnClick, &GunButtonManager::HandleEventGunButtonOnClick);
  subscriptions_.Register(this, EventID::IncreaseCoins, &GunButtonManager::HandleEventIncreaseCoins);
}

void GunButtonManager::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
}

void GunButtonManager::Init() {
  // Both lists are rebuilt from nothing, because a shop button's place in gunButtonList is later
  // used as its gun ID.
  gunButtonList.clear();
  cachedGunInfoList.clear();
  choices_.InitState(Random::Source().seed());
  choices_.InitStream(CHOICES_STREAM);
  // Computed in single precision and cut towards zero: taller screens get smaller names.
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  // A 1080 by 1920 screen keeps the standard 35; 1080 by 2340 gives 28.7, cut to 28; a 3:4 screen
  // gives 46. The sides are cast to float first, as an integer division would give 0 on a portrait
  // screen.
  gunNameFontSize = static_cast<int>(aspect / REFERENCE_ASPECT * static_cast<float>(gunNameFontSizeStandard));
  // Done before the early return below, so the shop is hidden even when there is no gun manager.
  HidePopup();
  GunManager* gunManager = _gunManager.Get();
  if (!gunManager) {
    Log::Warning("gun shop: no gun manager; the shop has no guns");
    return;
  }
  const std::vector<GunInfo>& guns = gunManager->gunInfos();
  if (_gunButtonTemplate) {
    for (int i = 0; i < static_cast<int>(guns.size()); ++i) {
      GunButton* button = Instantiate(*_gunButtonTemplate, _buttonContainer.Get());
      button->gameObject().SetName("GunButton " + guns[static_cast<std::size_t>(i)].gunName);
      button->gameObject().SetActive(true);
      // The position i is passed as a gun ID, and SelectGunUI indexes the buttons by ID, so the
      // catalogue must be kept in ID order, starting at 0.
      button->Init(guns[static_cast<std::size_t>(i)], !Owned(i), true, gunNameFontSize);
      gunButtonList.emplace_back(button);
    }
  }
  // Last, once the buttons exist, so that the stored gun's button can be highlighted.
  SelectGun(UserData::CurrentGunID(), true);
}

void GunButtonManager::ShowPopup() {
  // Refreshed before the popup appears. A purchase in the end-of-level row changes the lock state
  // of the pressed button only, so the shop's button for that gun is still shown as locked until
  // this call.
  UpdateDataGunShop();
  if (coinsTextUI) coinsTextUI->text = std::to_string(UserData::CoinsNumber());
  PopupBase::ShowPopup();
  if (reports) reports->LogOpenShop(UserData::LevelNumber());
}

void GunButtonManager::CloseButtonOnClick() {
  PopupBase::CloseButtonOnClick();
  if (GameManager* gameManager = GameManager::instance()) gameManager->StopPlayingForAWhile(CLOSE_HOLD_MILLISECONDS);
  if (interstitials) interstitials("X_Shop", [] {});
}

void GunButtonManager::SelectGun(int gunID, bool isStartApp) {
  SelectGunUI(gunID);
  if (GunManager* gunManager = _gunManager.Get()) gunManager->ChangeGun(gunID, !isStartApp, false);
}

// Changes only what the shop displays, the highlight and the large picture; equipping is left to
// SelectGun. An ID outside the list leaves the highlight where it was.
void GunButtonManager::SelectGunUI(int gunID) {
  if (gunID >= 0 && gunID < static_cast<int>(gunButtonList.size()))
    SetSelectedStateButton(gunButtonList[static_cast<std::size_t>(gunID)].Get(), false);
  ShowTemplateGun(gunID);
}

void GunButtonManager::SelectGunEndLevel(GunButton& gunButton) {
  const int gunID = gunButton.gunInfo().gunID;
  if (GunManager* gunManager = _gunManager.Get()) gunManager->ChangeGun(gunID, true, false);
  // Marks the row's own button; the SelectGun call below marks the shop's button for the same gun
  // and changes the large picture.
  SetSelectedStateButton(&gunButton, true);
  SelectGun(gunID, false);
}

// Clears the whole list before marking one button, so no earlier highlight has to be remembered. A
// null button leaves the list with none.
void GunButtonManager::SetSelectedStateButton(GunButton* button, bool endLevel) {
  for (const Ref<GunButton>& each : endLevel ? gunButtonListEndLevel : gunButtonList) {
    if (each) each->SetSelectedState(false);
  }
  if (button) button->SetSelectedState(true);
}

void GunButtonManager::ShowTemplateGun(int gunID) {
  GunManager* gunManager = _gunManager.Get();
  Image* picture = templateGunImage.Get();
  if (!gunManager || !picture) return;
  picture->sprite = gunManager->GetGunInfoByID(gunID).iconNoBorder;
  Transform& transform = picture->transform();
  // Stops a pop still running from the previous choice; otherwise two tweens would drive the same
  // scale when guns are picked in quick succession.
  Tweens::Kill(&transform);
  transform.SetLocalScale({0.0f, 0.0f, 0.0f});
  Tweens::DOScale(transform, 1.0f, TEMPLATE_POP_SECONDS);
}

void GunButtonManager::UpdateDataGunShop() {
  GunManager* gunManager = _gunManager.Get();
  if (!gunManager) return;
  const std::vector<GunInfo>& guns = gunManager->gunInfos();
  // Stops at the shorter of the two lists, as Init builds no buttons without a template.
  // GunButton::Init does not touch the highlight, so the selected gun stays marked.
  for (std::size_t i = 0; i < gunButtonList.size() && i < guns.size(); ++i) {
    if (GunButton* button = gunButtonList[i].Get())
      button->Init(guns[i], !Owned(static_cast<int>(i)), true, gunNameFontSize);
  }
}

// Orders the whole catalogue, then shows as much of it as the row has buttons. With nine guns, two
// of them locked, a row of four shows those two and then two owned ones drawn at random; with four
// or more locked, no owned gun appears.
void GunButtonManager::UpdateGunShopEndLevel() {
  GunManager* gunManager = _gunManager.Get();
  if (!gunManager) return;
  const std::vector<GunInfo>& guns = gunManager->gunInfos();
  cachedGunInfoList.clear();
  // Compares by gun ID; both the locked pass and the random pass use it to keep a gun from being
  // listed twice.
  const auto listed = [this](int gunID) {
    return std::any_of(cachedGunInfoList.begin(), cachedGunInfoList.end(),
                       [gunID](const GunInfo& gun) { return gun.gunID == gunID; });
  };
  for (const GunInfo& gun : guns) {
    if (!Owned(gun.gunID) && !listed(gun.gunID)) cachedGunInfoList.push_back(gun);
  }
  // The owned guns follow in random order: a uniform pick, kept when not yet listed.
  while (cachedGunInfoList.size() < guns.size()) {
    const GunInfo& pick = guns[static_cast<std::size_t>(choices_.Range(0, static_cast<int>(guns.size())))];
    if (!listed(pick.gunID)) cachedGunInfoList.push_back(pick);
  }
  const int current = UserData::CurrentGunID();
  for (std::size_t i = 0; i < gunButtonListEndLevel.size() && i < cachedGunInfoList.size(); ++i) {
    GunButton* button = gunButtonListEndLevel[i].Get();
    if (!button) continue;
    const GunInfo& gun = cachedGunInfoList[i];
    button->Init(gun, !Owned(gun.gunID), false, gunNameFontSize);
    // The buttons are reused, so a highlight from the last opening would otherwise stay on a
    // button that now shows another gun.
    button->SetSelectedState(false);
    // If the current gun did not get a place in the row, nothing is highlighted.
    if (gun.gunID == current) SetSelectedStateButton(button, true);
  }
}

void GunButtonManager::HandleEventGunButtonOnClick(const EventParam& param) {
  GunManager* gunManager = _gunManager.Get();
  if (gunManager) gunManager->CheckHasGunCanBuy();
  // The pointer form of any_cast gives null for a payload of another type instead of throwing, and
  // the test below then ends the handling.
  const Ref<GunButton>* pressed = std::any_cast<Ref<GunButton>>(&param);
  GunButton* button = pressed ? pressed->Get() : nullptr;
  if (!button || !gunManager) return;
  cachedGunButton = button;
  // A copy, so the price and name used through the purchase do not depend on the button any more.
  cachedGunInfo = button->gunInfo();
  const int gunID = cachedGunInfo.gunID;
  if (Owned(gunID)) {
    if (button->isButtonOfShop())
      SelectGun(gunID, false);
    else
      SelectGunEndLevel(*button);
    return;
  }
  // Coins equal to the price are enough: 500 coins buy a gun of 500, 499 do not. GunButton::canBuy
  // draws the line at the same place, so the tint and the refusal agree.
  if (UserData::CoinsNumber() < cachedGunInfo.price) {
    // Only the shop says why nothing happened; the end-of-level row stays quiet.
    if (button->isButtonOfShop())
      EventDispatcherExtension::PostEvent(this, EventID::ShowToast, std::string(NO_MONEY_TOAST));
    return;
  }
  {
    // The gun, the choice of it and the coins paid for it are one save: a kill in between keeps all or none.
    const SDKPrefs::Transaction purchase;
    // Unlocked before it is selected, so the gun being equipped is already an owned one.
    gunManager->UnlockGun(gunID);
    button->SetLockState(false);
    // Reported before the coins are taken: the report tells the coins the player paid from.
    if (button->isButtonOfShop()) {
      SelectGun(gunID, false);
      if (reports) reports->LogBuyInShop(UserData::LevelNumber(), cachedGunInfo.gunName);
    } else {
      SelectGunEndLevel(*button);
      if (reports) reports->LogBuyInEndLevelPanel(UserData::LevelNumber(), cachedGunInfo.gunName);
    }
    // Without a resources controller the stored total is lowered directly: 700 coins and a price
    // of 500 leave 200. The check above has already made sure that the coins cover the price.
    if (PlayerResourcesController* resources = PlayerResourcesController::instance())
      resources->DecreaseCoins(cachedGunInfo.price);
    else
      UserData::SetCoinsNumber(UserData::CoinsNumber() - cachedGunInfo.price);
  }
  // The dot follows the coins that are left.
  gunManager->CheckHasGunCanBuy();
}

void GunButtonManager::HandleEventIncreaseCoins(const EventParam& param) {
  // The event carries the new total, not the amount added, so it is shown as it comes; a payload
  // that is not an int is ignored.
  if (const int* total = std::any_cast<int>(&param); total && coinsTextUI) coinsTextUI->text = std::to_string(*total);
}

bool GunButtonManager::Owned(int gunID) const {
  const GunManager* gunManager = _gunManager.Get();
  // Without a gun manager no gun counts as owned.
  return gunManager && gunManager->GunHasUnlock(gunID);
}

}  // namespace game
