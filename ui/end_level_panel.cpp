#include "ui/end_level_panel.h"

#include "core/const.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "platform/ui_toolkit/ui_tweens.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(EndLevelPanel)

namespace {

constexpr float NO_THANKS_DELAY_SECONDS = static_cast<float>(Const::DELAY_SHOW_NO_THANKS) / 1000.0f;
// Above the aim marker and every later screen of play; popups that open over the panel sort higher.
constexpr int PANEL_SORTING_ORDER = 20;

void PlayButtonClick() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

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
  if (isShowing_) return;
  isShowing_ = true;
  ++openings_;
  EnableChildObjects(true);
  if (canvasGroup) {
    // A fade-out still running would switch the new content off when it ends.
    if (TweenSystem* tweens = TweenSystem::Current()) tweens->Kill(canvasGroup.Get());
    canvasGroup->blocksRaycasts = true;
    UiTweens::DOFade(*canvasGroup, 1.0f, Const::PANEL_SLIDE_SPEED);
  }
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, true);
  DelayShowNoThanks();
  Log::Info("end-of-level panel: " +
            (isWin ? levelText_ + " won, " + coinsText_ + "coins" : std::string("level lost")));
}

void EndLevelPanel::HidePopup() {
  if (!isShowing_) return;
  isShowing_ = false;
  if (canvasGroup) {
    // The pointer goes back to the game at once; the picture fades out.
    canvasGroup->blocksRaycasts = false;
    Ref<EndLevelPanel> self(this);
    UiTweens::DOFade(*canvasGroup, 0.0f, Const::PANEL_SLIDE_SPEED).OnComplete([self] {
      if (self) self->EnableChildObjects(false);
    });
  } else {
    EnableChildObjects(false);
  }
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, false);
}

void EndLevelPanel::EnableChildObjects(bool enable) {
  SetShown(allElementContainer, enable);
  if (enable) return;
  SetShown(winObject, false);
  SetShown(loseObject, false);
}

void EndLevelPanel::DelayShowNoThanks() {
  if (!continueCanvasGroup) return;
  continueCanvasGroup->alpha = 0.0f;
  continueCanvasGroup->blocksRaycasts = false;
  if (TweenSystem* tweens = TweenSystem::Current()) tweens->Kill(continueCanvasGroup.Get());
  StartCoroutine(RevealSteps(this, openings_));
}

Routine EndLevelPanel::RevealSteps(Ref<EndLevelPanel> self, std::uint64_t opening) {
  co_await WaitForSeconds(NO_THANKS_DELAY_SECONDS);
  if (!self || self->openings_ != opening || !self->continueCanvasGroup) co_return;
  CanvasGroup& group = *self->continueCanvasGroup;
  group.blocksRaycasts = true;
  UiTweens::DOFade(group, 1.0f, Const::PANEL_SLIDE_SPEED);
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

void EndLevelPanel::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &EndLevelPanel::HandleEventResetDataLevel);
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
  subscriptions_.RemoveAll();
  if (continueButton) continueButton->onClick.RemoveListener(continueListener_);
  if (tryAgainButton) tryAgainButton->onClick.RemoveListener(tryAgainListener_);
}

void EndLevelPanel::HandleEventResetDataLevel(const EventParam&) { coinsGetInLevel = 0; }

// The look ------------------------------------------------------------------

namespace {

const Color INK = Color::FromBytes(38, 44, 64);
const Color GOLD = Color::FromBytes(255, 212, 70);

/// A child filling its parent's rectangle.
RectTransform* Stretched(const char* name, Transform* parent) {
  SceneObject* object = SceneObject::Create(name, parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  return rt;
}

Image* AddIcon(Transform* parent, const char* name, art::IconKind kind, Vector2 anchor, Vector2 position, float size) {
  RectTransform* rt = CreateUIElement(name, parent, anchor, position, {size, size});
  Image* image = AddImage(*rt, art::MakeSprite(art::Icon(kind, static_cast<int>(size)), 100.0f));
  image->raycastTarget = false;
  return image;
}

Text* AddText(Transform* parent, const std::string& content, Vector2 position, Vector2 size, int fontSize,
              Color color = Color::white()) {
  RectTransform* rt = CreateUIElement("Text", parent, {0.5f, 0.5f}, position, size);
  auto* text = rt->gameObject().AddComponent<Text>(content);
  art::StyleTitleText(*text, fontSize, INK);
  text->bestFit = true;
  text->color = color;
  return text;
}

/// A big raised button with its icon on the left and its label beside it.
Button* AddBigButton(const char* name, Transform* parent, Vector2 position, Vector2 size, Color base,
                     art::IconKind icon, const std::string& label) {
  RectTransform* rt = CreateUIElement(name, parent, {0.5f, 0.0f}, position, size);
  Image* face = art::AddSliced(*rt, art::ButtonFace(260, static_cast<int>(size.y), base));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.92f;
  const float iconSize = size.y * 0.6f;
  AddIcon(rt, "Icon", icon, {0.5f, 0.5f}, {-size.x * 0.5f + size.y * 0.6f, size.y * 0.05f}, iconSize);
  AddText(rt, label, {size.y * 0.3f, size.y * 0.05f}, {size.x - size.y * 1.3f, size.y * 0.7f},
          static_cast<int>(size.y * 0.36f));
  return button;
}

/// A ribbon across the top edge of the panel carrying its title.
Text* AddRibbon(Transform* panel, Color base, const std::string& title) {
  RectTransform* ribbon = CreateUIElement("Ribbon", panel, {0.5f, 1.0f}, {0, 10}, {700, 150});
  art::AddSliced(*ribbon, art::ButtonFace(260, 150, base))->raycastTarget = false;
  return AddText(ribbon, title, {0, 12}, {620, 110}, 76);
}

}  // namespace

EndLevelPanel* BuildEndLevelPanel() {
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

  RectTransform* board = CreateUIElement("Board", elements, {0.5f, 0.5f}, {0, 40}, {900, 900});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));

  // The win: the completed level, three stars, the coins earned, continue.
  RectTransform* winT = Stretched("Win", board);
  panel->levelTextLabel = AddRibbon(winT, Color::FromBytes(236, 86, 72), "LEVEL 1");
  AddIcon(winT, "StarLeft", art::IconKind::Star, {0.5f, 1.0f}, {-230, -210}, 170);
  AddIcon(winT, "StarRight", art::IconKind::Star, {0.5f, 1.0f}, {230, -210}, 170);
  AddIcon(winT, "StarMiddle", art::IconKind::Star, {0.5f, 1.0f}, {0, -180}, 220);
  AddText(winT, "COMPLETE!", {0, 80}, {760, 110}, 84, GOLD);

  RectTransform* coins = CreateUIElement("Coins", winT, {0.5f, 0.5f}, {0, -60}, {420, 120});
  art::AddSliced(*coins, art::Pill(160, 120, Color::FromBytes(70, 52, 40, 235), Color::FromBytes(110, 80, 58, 235),
                                   Color::FromBytes(60, 36, 20)))
      ->raycastTarget = false;
  AddIcon(coins, "CoinIcon", art::IconKind::Coin, {0.0f, 0.5f}, {40, 2}, 140);
  panel->coinsTextInLevel = AddText(coins, "+0 ", {40, 2}, {300, 96}, 68, GOLD);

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
  AddText(loseT, "SO CLOSE!", {0, 20}, {760, 110}, 84, GOLD);
  panel->tryAgainButton = AddBigButton("TryAgainButton", loseT, {0, 170}, {660, 190}, Color::FromBytes(250, 160, 40),
                                       art::IconKind::Retry, "TRY AGAIN");
  loseT->gameObject().SetActive(false);
  panel->loseObject = &loseT->gameObject();

  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return panel;
}

}  // namespace game
