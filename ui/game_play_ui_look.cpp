#include "platform/art/art_kit.h"
#include "platform/art/painter.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/grid_layout_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/adaptation/button_animation.h"
#include "ui/adaptation/responsive_grid_layout_group.h"
#include "ui/adaptation/scaling_sometimes.h"
#include "ui/game_play_ui.h"
#include "ui/ui_look.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {

using namespace ui_look;

// Over the aim marker, under the end panel (20) and the flying coins (30).
constexpr int HUD_SORTING_ORDER = 10;
// Toasts speak for every screen, the popups included.
constexpr int TOAST_SORTING_ORDER = 45;
constexpr float SIDE_BUTTON = 150.0f;
// Centres of the side columns, from their edge of the screen.
constexpr float COLUMN_X = 110.0f;
// Rows below the top edge: first and second button, free coins under the gun shop.
constexpr float ROW_1 = -120.0f;
constexpr float ROW_2 = -300.0f;
constexpr float ROW_3 = -480.0f;
constexpr Vector2 LEFT_TOP{0.0f, 1.0f};
constexpr Vector2 RIGHT_TOP{1.0f, 1.0f};
constexpr Vector2 CENTRE_TOP{0.5f, 1.0f};
constexpr Vector2 CENTRE_BOTTOM{0.5f, 0.0f};
constexpr Vector2 COIN_PANEL_POSITION{-160.0f, -105.0f};
constexpr Vector2 COIN_PANEL_SIZE{260.0f, 100.0f};
constexpr float BULLET_CELL_WIDTH = 84.0f;
constexpr float BULLET_CELL_HEIGHT = 110.0f;
constexpr float BULLET_SPACING = 14.0f;

const Color SETTINGS_BLUE = Color::FromBytes(70, 150, 236);
const Color AMMO_ORANGE = Color::FromBytes(250, 150, 40);
const Color SHOP_GREEN = Color::FromBytes(96, 200, 70);
const Color FREE_PURPLE = Color::FromBytes(170, 96, 230);
const Color BRASS = Color::FromBytes(255, 196, 70);
const Color SPENT = Color::FromBytes(120, 124, 140);

Button* SideButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Color base,
                   art::IconKind icon) {
  Button* button = AddIconButton(name, parent, anchor, position, SIDE_BUTTON, base, icon);
  // The press shrink comes from the button's animation component.
  button->pressScale = 1.0f;
  button->gameObject().AddComponent<ButtonAnimation>();
  return button;
}

RectTransform* RectOf(Button& button) { return dynamic_cast<RectTransform*>(&button.transform()); }

/// A small caption under the icon of a side button.
void AddCaption(Transform* button, const char* caption) {
  AddText(button, caption, {0.5f, 0.0f}, {0, 4}, {SIDE_BUTTON + 30, 48}, 36);
}

/// The red dot in a button's upper-right corner.
Image* AddDot(Transform* button) {
  constexpr float DOT = 50.0f;
  RectTransform* rt = Element("RedDot", button, {1.0f, 1.0f}, {-14, -14}, {DOT, DOT});
  Image* dot = AddImage(*rt, art::MakeSprite(art::Knob(static_cast<int>(DOT), Color::FromBytes(240, 50, 60)), 100.0f));
  // The gun manager switches the dot's image alone, so the dot is that one picture.
  dot->raycastTarget = false;
  return dot;
}

std::shared_ptr<Sprite> BulletSprite(Color fill) {
  return art::MakeSprite(art::Icon(art::IconKind::Bullet, static_cast<int>(BULLET_CELL_HEIGHT), fill), 100.0f);
}

}  // namespace

GamePlayUI* BuildGamePlayUI(Rect enterLevelArea, int magazineSize) {
  SceneObject* root = SceneObject::Create("GamePlayUI");
  // Built inactive: the screen wires its buttons when enabled, so it must be enabled with its references set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = HUD_SORTING_ORDER;
  auto* ui = root->AddComponent<GamePlayUI>();
  ui->enterLevelArea = enterLevelArea;
  Transform* top = &root->transform();

  // The tap-to-play area: no picture and no pointer of its own, only the rectangle the player tests.
  RectTransform* area =
      Element("TapToPlayArea", top, {0.0f, 0.0f},
              {enterLevelArea.x + enterLevelArea.width * 0.5f, enterLevelArea.y + enterLevelArea.height * 0.5f},
              {enterLevelArea.width, enterLevelArea.height});
  ui->tutTextButton = area->gameObject().AddComponent<Button>();
  RectTransform* hint = Element("TapToPlay", top, CENTRE_BOTTOM, {0, 330}, {640, 120});
  ui->tutTextCanvasGroup = hint->gameObject().AddComponent<CanvasGroup>();
  ui->tutTextCanvasGroup->blocksRaycasts = false;
  RectTransform* pulse = Stretched("Pulse", hint);
  pulse->gameObject().AddComponent<ScalingSometimes>()->scaleTarget1 = 1.12f;
  pulse->gameObject().GetComponent<ScalingSometimes>()->scaleTarget2 = 1.06f;
  AddIcon(pulse, "Finger", art::IconKind::Play, {0.0f, 0.5f}, {60, 4}, 100);
  AddText(pulse, "TAP TO PLAY", {0.5f, 0.5f}, {50, 0}, {520, 110}, 72);

  // The level title and the shots left, on both faces.
  RectTransform* title = Element("LevelTitle", top, CENTRE_TOP, {0, -95}, {380, 120});
  art::AddSliced(*title, art::ButtonFace(260, 120, Color::FromBytes(236, 86, 72)))->raycastTarget = false;
  ui->_levelText = AddText(title, "LEVEL 1", {0.5f, 0.5f}, {0, 8}, {330, 88}, 62);

  RectTransform* ammo = Element("Ammo", top, CENTRE_TOP, {0, -235}, {360, BULLET_CELL_HEIGHT});
  RectTransform* limited = Stretched("Limited", ammo);
  ui->limitedAmmoCanvasGroup = limited->gameObject().AddComponent<CanvasGroup>();
  auto* grid = limited->gameObject().AddComponent<GridLayoutGroup>();
  grid->cellSize = {BULLET_CELL_WIDTH, BULLET_CELL_HEIGHT};
  grid->spacing = {BULLET_SPACING, 0};
  grid->childAlignment = TextAnchor::MiddleCenter;
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  grid->constraintCount = 1;
  limited->gameObject().AddComponent<ResponsiveGridLayoutGroup>()->gridLayoutGroup = grid;
  ui->normalBulletSprite = BulletSprite(BRASS);
  ui->disableBulletSprite = BulletSprite(SPENT);
  for (int i = 0; i < std::max(1, magazineSize); ++i) {
    RectTransform* cell = Element("Bullet", limited, {0.5f, 0.5f}, {0, 0}, {BULLET_CELL_WIDTH, BULLET_CELL_HEIGHT});
    Image* icon = AddImage(*cell, ui->normalBulletSprite);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ui->_bulletImages.emplace_back(icon);
  }
  RectTransform* unlimited = Stretched("Unlimited", ammo);
  ui->unlimitedAmmoCanvasGroup = unlimited->gameObject().AddComponent<CanvasGroup>();
  ui->unlimitedAmmoCanvasGroup->alpha = 0.0f;
  AddIcon(unlimited, "Infinity", art::IconKind::Infinity, {0.5f, 0.5f}, {0, 0}, 140, BRASS);

  // The home face's left column: settings, unlimited ammunition by video.
  Button* settings =
      SideButton("SettingsButton", top, LEFT_TOP, {COLUMN_X, ROW_1}, SETTINGS_BLUE, art::IconKind::Settings);
  ui->settingsButton = settings;
  ui->settingsRect = RectOf(*settings);
  Button* unlimitedAmmo =
      SideButton("UnlimitedAmmoButton", top, LEFT_TOP, {COLUMN_X, ROW_2}, AMMO_ORANGE, art::IconKind::Infinity);
  AddCaption(&unlimitedAmmo->transform(), "AMMO");
  AddVideoBadge(&unlimitedAmmo->transform(), SIDE_BUTTON);
  ui->unlimitedAmmoButton = unlimitedAmmo;
  ui->unlimitedAmmoRect = RectOf(*unlimitedAmmo);

  // The right column: the coin total, the gun shop, free coins by video.
  ui->coinsTextUI = AddCoinPill("CoinsPanel", top, RIGHT_TOP, COIN_PANEL_POSITION, COIN_PANEL_SIZE, "0");
  ui->coinsPanelRect = dynamic_cast<RectTransform*>(ui->coinsTextUI->transform().parent());
  Button* shop = SideButton("SelectGunButton", top, RIGHT_TOP, {-COLUMN_X, ROW_2}, SHOP_GREEN, art::IconKind::Gun);
  AddCaption(&shop->transform(), "SHOP");
  AddDot(&shop->transform())->SetEnabled(false);
  ui->selectGunButton = shop;
  ui->selectGunRect = RectOf(*shop);
  RectTransform* freeCoins = Element("FreeCoins", top, RIGHT_TOP, {-COLUMN_X, ROW_3}, {SIDE_BUTTON, SIDE_BUTTON});
  Button* free = SideButton("FreeCoinsButton", freeCoins, {0.5f, 0.5f}, {0, 0}, FREE_PURPLE, art::IconKind::Coin);
  free->gameObject().AddComponent<ScalingSometimes>()->scaleTarget1 = 1.12f;
  free->gameObject().GetComponent<ScalingSometimes>()->scaleTarget2 = 1.06f;
  AddCaption(&free->transform(), "FREE");
  AddVideoBadge(&free->transform(), SIDE_BUTTON);
  ui->freeCoinsButton = free;
  ui->freeCoinsRect = freeCoins;

  // The play face's reload button, on the right at the height of the unlimited-ammunition button.
  Button* reload =
      SideButton("ReloadButtonIngame", top, RIGHT_TOP, {-COLUMN_X, ROW_2}, AMMO_ORANGE, art::IconKind::Retry);
  ui->videoIconReloadButton = AddVideoBadge(&reload->transform(), SIDE_BUTTON);
  ui->reloadButtonIngameRect = RectOf(*reload);
  ui->reloadButtonIngameTransform = &reload->transform();

  // A press on any control neither aims nor fires.
  ui->UIElementToCheckNotShoot = {ui->settingsRect,  ui->unlimitedAmmoRect, ui->coinsPanelRect,
                                  ui->selectGunRect, ui->freeCoinsRect,     ui->reloadButtonIngameRect};

  // The toast, over every screen.
  SceneObject* toastCanvas = SceneObject::Create("ToastCanvas");
  toastCanvas->AddComponent<RectTransform>();
  toastCanvas->AddComponent<Canvas>()->sortingOrder = TOAST_SORTING_ORDER;
  // In the sky between the screen's top rows and the level and between its side columns, where it hides
  // neither a button nor the play.
  RectTransform* toast = Element("Toast", &toastCanvas->transform(), CENTRE_BOTTOM, {0, 1380}, {700, 110});
  art::AddSliced(*toast, art::Pill(160, 110, Color::FromBytes(30, 34, 52, 230), Color::FromBytes(50, 56, 80, 230),
                                   Color::FromBytes(20, 22, 34)))
      ->raycastTarget = false;
  ui->toastText = AddText(toast, "", {0.5f, 0.5f}, {0, 2}, {640, 84}, 52);
  toast->gameObject().SetActive(false);
  ui->toastGO = &toast->gameObject();

  root->SetActive(true);
  return ui;
}

}  // namespace game
