#include "ui/end_level_panel.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player_resources_controller.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/button_bindings.h"
#include "ui/common_functions.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/ui_look.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(EndLevelPanel)

namespace {

// Above the aim marker and every later screen of play; popups that open over the panel sort higher.
constexpr int PANEL_SORTING_ORDER = 20;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

// Skipping empty references lets the panel run on its state alone, without the built look.
void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void EndLevelPanel::Start() {
  if (coinsTextUI) coinsTextUI->text = std::to_string(UserData::CoinsNumber());
}

void EndLevelPanel::OnEnable() {
  PopupBase::OnEnable();
  subscriptions_.Register(this, EventID::ResetDataLevel, &EndLevelPanel::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::IncreaseCoins, &EndLevelPanel::HandleEventIncreaseCoins);
  AttachButtons(true);
}

void EndLevelPanel::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
  AttachButtons(false);
}

void EndLevelPanel::AttachButtons(bool attach) {
  const ButtonBinding<EndLevelPanel> bindings[] = {
      {&getX2Button, &EndLevelPanel::GetX2ButtonOnClick},
      {&continueButton, &EndLevelPanel::ContinueButtonOnClick},
      {&tryAgainButton, &EndLevelPanel::TryAgainButtonOnClick},
      {&skipLevelButton, &EndLevelPanel::SkipLevelButtonOnClick},
      {&settingButton, &EndLevelPanel::SettingButtonOnClick},
  };
  AttachButtonBindings(*this, bindings, attach, buttonListeners_);
}

void EndLevelPanel::ShowPopupEndLevel(bool isWin) {
  isWin_ = isWin;
  SetShown(winObject, isWin);
  SetShown(loseObject, !isWin);
  if (isWin) {
    // The win has already raised the stored number: the completed level is one less.
    levelText_ = "LEVEL " + std::to_string(static_cast<std::int64_t>(UserData::LevelNumber()) - 1);
    coinsText_ = "+" + std::to_string(coinsGetInLevel) + " ";
    if (levelTextLabel) levelTextLabel->text = levelText_;
    if (coinsTextInLevel) coinsTextInLevel->text = coinsText_;
  }
  if (GunButtonManager* guns = gunButtonManager.Get()) guns->UpdateGunShopEndLevel();
  ShowPopup();
  if (continueCanvasGroup) CommonFunctions::DelayShowNoThanks(*continueCanvasGroup);
  Log::Info("end-of-level panel: " +
            (isWin ? levelText_ + " won, " + coinsText_ + "coins" : std::string("level lost")));
}

void EndLevelPanel::EnableChildObjects(bool enable) {
  PopupBase::EnableChildObjects(enable);
  if (enable) return;
  SetShown(winObject, false);
  SetShown(loseObject, false);
}

void EndLevelPanel::GetX2ButtonOnClick() {
  PlayButtonClick();
  Ref<EndLevelPanel> self(this);
  // The coins of the panel the player pressed on: the reward arrives after the video, seconds later.
  const int coins = coinsGetInLevel;
  AskRewardedVideo(rewardedVideos, this, "X2Claim", [self, coins] {
    // A panel closed meanwhile belongs to a level that is over: its choice cannot build another one.
    if (!self || !self->isShowing()) {
      Log::Warning("end-of-level panel: the double reward arrived after the panel closed; nothing is paid");
      return;
    }
    // The second payment and the next level are one save: a kill between them keeps both or neither.
    const SDKPrefs::Transaction saved;
    if (PlayerResourcesController* resources = PlayerResourcesController::instance()) resources->IncreaseCoins(coins);
    self->HidePopup();
    if (GameManager* gameManager = GameManager::instance()) {
      gameManager->LoadLevel(GameManager::IndexOfLevelNumber(UserData::LevelNumber()));
    }
  });
}

void EndLevelPanel::ContinueButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) {
    gameManager->LoadLevel(GameManager::IndexOfLevelNumber(UserData::LevelNumber()));
  }
  AskInterstitial("Continue");
}

void EndLevelPanel::TryAgainButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) gameManager->ReplayLevel();
  AskInterstitial("TryAgain");
}

void EndLevelPanel::SkipLevelButtonOnClick() {
  PlayButtonClick();
  Ref<EndLevelPanel> self(this);
  AskRewardedVideo(rewardedVideos, this, "SkipLevel", [self] {
    if (!self || !self->isShowing()) {
      Log::Warning("end-of-level panel: the skip arrived after the panel closed; no level is skipped");
      return;
    }
    self->HidePopup();
    if (GameManager* gameManager = GameManager::instance()) gameManager->LoadNextLevel();
  });
}

void EndLevelPanel::SettingButtonOnClick() {
  if (settingPopup) settingPopup->ShowPopup();
}

void EndLevelPanel::AskInterstitial(const char* position) const {
  // The level is already built behind the ad, and whichever way the ad goes there is nothing left to do.
  if (interstitials) interstitials(position, [] {});
}

// Only the counter is cleared; coinsText_ keeps the last win's text until the next win rewrites
// it.
void EndLevelPanel::HandleEventResetDataLevel(const EventParam&) { coinsGetInLevel = 0; }

void EndLevelPanel::HandleEventIncreaseCoins(const EventParam& param) {
  if (const int* total = std::any_cast<int>(&param); total && coinsTextUI) coinsTextUI->text = std::to_string(*total);
}

// The look ------------------------------------------------------------------

EndLevelPanel* BuildEndLevelPanel() {
  using namespace ui_look;
  SceneObject* root = SceneObject::Create("EndLevelPanel");
  // Built inactive: the panel wires its buttons when enabled, so it must be enabled with its references set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = PANEL_SORTING_ORDER;
  auto* rootGroup = root->AddComponent<CanvasGroup>();
  rootGroup->alpha = 0.0f;
  rootGroup->blocksRaycasts = false;
  auto* panel = root->AddComponent<EndLevelPanel>();
  panel->canvasGroup = rootGroup;

  // Stretched over the screen: the dimmed game behind the panel, and what catches taps meant for it.
  RectTransform* elements = Stretched("Elements", &root->transform());
  AddImage(*elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.6f));
  panel->allElementContainer = &elements->gameObject();
  // The player's total where the gameplay screen keeps it, so the reward visibly adds to it.
  panel->coinsTextUI = AddCoinPill("CoinsTotal", elements, {1.0f, 1.0f}, {-160, -105}, {260, 100}, "0");
  // Where the gameplay screen keeps its own settings button.
  panel->settingButton = AddIconButton("SettingButton", elements, {0.0f, 1.0f}, {110, -120}, 150,
                                       Color::FromBytes(70, 150, 240), art::IconKind::Settings);

  // From 560 px up to 1480 px of the screen: the free choice (continue, try again) stays where a thumb finds it,
  // the video choice sits above it, and the row of guns below the board stays clear of the banner.
  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 60}, {900, 920});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));

  // The win: the completed level, three stars, the coins earned, the double reward, continue.
  RectTransform* winT = Stretched("Win", board);
  // A slow turn of light behind the stars, under the ribbon.
  RectTransform* glow = Element("Glow", winT, {0.5f, 1.0f}, {0, -190}, {500, 500});
  AddImage(*glow, art::MakeSprite(art::Sunburst(280, 14, Color::FromBytes(255, 200, 80, 255)), 100.0f))->raycastTarget =
      false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 12.0f;
  panel->levelTextLabel = AddRibbon(winT, Color::FromBytes(236, 86, 72), "LEVEL 1");
  AddIcon(winT, "StarLeft", art::IconKind::Star, {0.5f, 1.0f}, {-230, -190}, 150);
  AddIcon(winT, "StarRight", art::IconKind::Star, {0.5f, 1.0f}, {230, -190}, 150);
  AddIcon(winT, "StarMiddle", art::IconKind::Star, {0.5f, 1.0f}, {0, -165}, 200);
  AddText(winT, "COMPLETE!", {0.5f, 1.0f}, {0, -310}, {760, 90}, 76, GOLD);

  RectTransform* coins = Element("Coins", winT, {0.5f, 1.0f}, {0, -405}, {400, 100});
  art::AddSliced(*coins, art::Pill(160, 100, Color::FromBytes(70, 52, 40, 235), Color::FromBytes(110, 80, 58, 235),
                                   Color::FromBytes(60, 36, 20)))
      ->raycastTarget = false;
  AddIcon(coins, "CoinIcon", art::IconKind::Coin, {0.0f, 0.5f}, {40, 2}, 120);
  panel->coinsTextInLevel = AddText(coins, "+0 ", {0.5f, 0.5f}, {40, 2}, {280, 84}, 60, GOLD);

  Button* x2 = AddBigButton("GetX2Button", winT, {0, 335}, {660, 170}, Color::FromBytes(250, 160, 40),
                            art::IconKind::Coin, "x2 COINS");
  AddVideoBadge(&x2->transform(), 170);
  panel->getX2Button = x2;
  RectTransform* continueGroup = Stretched("ContinueGroup", winT);
  panel->continueCanvasGroup = continueGroup->gameObject().AddComponent<CanvasGroup>();
  panel->continueButton = AddBigButton("ContinueButton", continueGroup, {0, 160}, {560, 150},
                                       Color::FromBytes(96, 200, 70), art::IconKind::Play, "CONTINUE");
  winT->gameObject().SetActive(false);
  panel->winObject = &winT->gameObject();

  // The loss: skip the level by a video, or try again.
  RectTransform* loseT = Stretched("Lose", board);
  AddRibbon(loseT, Color::FromBytes(120, 120, 140), "FAILED");
  AddIcon(loseT, "Retry", art::IconKind::Retry, {0.5f, 1.0f}, {0, -210}, 220);
  AddText(loseT, "SO CLOSE!", {0.5f, 1.0f}, {0, -350}, {760, 90}, 76, GOLD);
  Button* skip = AddBigButton("SkipLevelButton", loseT, {0, 335}, {660, 170}, Color::FromBytes(70, 150, 240),
                              art::IconKind::Skip, "SKIP LEVEL");
  AddVideoBadge(&skip->transform(), 170);
  panel->skipLevelButton = skip;
  panel->tryAgainButton = AddBigButton("TryAgainButton", loseT, {0, 160}, {560, 150}, Color::FromBytes(96, 200, 70),
                                       art::IconKind::Retry, "TRY AGAIN");
  loseT->gameObject().SetActive(false);
  panel->loseObject = &loseT->gameObject();

  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return panel;
}

}  // namespace game
