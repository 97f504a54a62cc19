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
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/common_functions.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/ui_look.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(EndLevelPanel)

namespace {

// Above the aim marker and every later screen of play; popups that open over the panel sort higher.
constexpr int PANEL_SORTING_ORDER = 20;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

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
  Ref<EndLevelPanel> self(this);
  if (continueButton) {
    continueListener_ = continueButton->onClick.AddListener([self] {
      if (self) self->ContinueButtonOnClick();
    });
  }
  if (tryAgainButton) {
    tryAgainListener_ = tryAgainButton->onClick.AddListener([self] {
      if (self) self->TryAgainButtonOnClick();
    });
  }
}

void EndLevelPanel::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
  if (continueButton) continueButton->onClick.RemoveListener(continueListener_);
  if (tryAgainButton) tryAgainButton->onClick.RemoveListener(tryAgainListener_);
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

void EndLevelPanel::ContinueButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) {
    gameManager->LoadLevel(GameManager::IndexOfLevelNumber(UserData::LevelNumber()));
  }
}

void EndLevelPanel::TryAgainButtonOnClick() {
  PlayButtonClick();
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) gameManager->ReplayLevel();
}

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

  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 40}, {900, 900});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));

  // The win: the completed level, three stars, the coins earned, continue.
  RectTransform* winT = Stretched("Win", board);
  // A slow turn of light behind the stars, under the ribbon.
  RectTransform* glow = Element("Glow", winT, {0.5f, 1.0f}, {0, -190}, {560, 560});
  AddImage(*glow, art::MakeSprite(art::Sunburst(280, 14, Color::FromBytes(255, 200, 80, 255)), 100.0f))->raycastTarget =
      false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 12.0f;
  panel->levelTextLabel = AddRibbon(winT, Color::FromBytes(236, 86, 72), "LEVEL 1");
  AddIcon(winT, "StarLeft", art::IconKind::Star, {0.5f, 1.0f}, {-230, -210}, 170);
  AddIcon(winT, "StarRight", art::IconKind::Star, {0.5f, 1.0f}, {230, -210}, 170);
  AddIcon(winT, "StarMiddle", art::IconKind::Star, {0.5f, 1.0f}, {0, -180}, 220);
  AddText(winT, "COMPLETE!", {0.5f, 0.5f}, {0, 80}, {760, 110}, 84, GOLD);

  RectTransform* coins = Element("Coins", winT, {0.5f, 0.5f}, {0, -60}, {420, 120});
  art::AddSliced(*coins, art::Pill(160, 120, Color::FromBytes(70, 52, 40, 235), Color::FromBytes(110, 80, 58, 235),
                                   Color::FromBytes(60, 36, 20)))
      ->raycastTarget = false;
  AddIcon(coins, "CoinIcon", art::IconKind::Coin, {0.0f, 0.5f}, {40, 2}, 140);
  panel->coinsTextInLevel = AddText(coins, "+0 ", {0.5f, 0.5f}, {40, 2}, {300, 96}, 68, GOLD);

  RectTransform* continueGroup = Stretched("ContinueGroup", winT);
  panel->continueCanvasGroup = continueGroup->gameObject().AddComponent<CanvasGroup>();
  panel->continueButton = AddBigButton("ContinueButton", continueGroup, {0, 170}, {660, 190},
                                       Color::FromBytes(96, 200, 70), art::IconKind::Play, "CONTINUE");
  winT->gameObject().SetActive(false);
  panel->winObject = &winT->gameObject();

  // The loss: try again.
  RectTransform* loseT = Stretched("Lose", board);
  AddRibbon(loseT, Color::FromBytes(120, 120, 140), "FAILED");
  AddIcon(loseT, "Retry", art::IconKind::Retry, {0.5f, 1.0f}, {0, -250}, 220);
  AddText(loseT, "SO CLOSE!", {0.5f, 0.5f}, {0, 20}, {760, 110}, 84, GOLD);
  panel->tryAgainButton = AddBigButton("TryAgainButton", loseT, {0, 170}, {660, 190}, Color::FromBytes(250, 160, 40),
                                       art::IconKind::Retry, "TRY AGAIN");
  loseT->gameObject().SetActive(false);
  panel->loseObject = &loseT->gameObject();

  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return panel;
}

}  // namespace game
