#include "platform/art/art_kit.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/grid_layout_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/ui_look.h"

namespace game {

namespace {

using namespace ui_look;

// Over the gameplay screen (10) and the end panel (20), under the flying coins (30) and the toasts (45), which
// tell a player without the coins why nothing was bought.
constexpr int SHOP_SORTING_ORDER = 25;
constexpr Vector2 CELL{270.0f, 300.0f};
constexpr Vector2 CELL_SPACING{24.0f, 26.0f};
constexpr int COLUMNS = 3;

}  // namespace

GunButtonManager* BuildGunShop() {
  SceneObject* root = SceneObject::Create("GunShop");
  // Built inactive: the shop wires its close button when enabled, so it must be enabled with its references set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = SHOP_SORTING_ORDER;
  auto* rootGroup = root->AddComponent<CanvasGroup>();
  rootGroup->alpha = 0.0f;
  rootGroup->blocksRaycasts = false;
  auto* shop = root->AddComponent<GunButtonManager>();
  shop->canvasGroup = rootGroup;

  RectTransform* elements = Stretched("Elements", &root->transform());
  AddImage(*elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.6f));
  shop->allElementContainer = &elements->gameObject();
  // The total where the gameplay screen keeps it, so a purchase visibly takes from it.
  shop->coinsTextUI = AddCoinPill("CoinsTotal", elements, {1.0f, 1.0f}, {-160, -105}, {260, 100}, "0");

  // The board keeps clear of the banner along the bottom 150 pixels.
  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 20}, {960, 1480});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));
  AddRibbon(board, Color::FromBytes(96, 200, 70), "GUN SHOP");
  shop->xButton = AddIconButton("CloseButton", board, {1.0f, 1.0f}, {-30, -30}, 120, Color::FromBytes(236, 86, 72),
                                art::IconKind::Close);

  // The selected gun, large, on a slow turn of light.
  RectTransform* stage = Element("Stage", board, {0.5f, 1.0f}, {0, -300}, {860, 330});
  art::AddSliced(*stage, art::Panel(160, 160, 40, Color::FromBytes(86, 150, 220), Color::FromBytes(52, 96, 170),
                                    Color::FromBytes(30, 50, 100)))
      ->raycastTarget = false;
  RectTransform* glow = Element("Glow", stage, {0.5f, 0.5f}, {0, 0}, {330, 330});
  AddImage(*glow, art::MakeSprite(art::Sunburst(260, 14, Color::FromBytes(255, 236, 150, 200)), 100.0f))
      ->raycastTarget = false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 14.0f;
  RectTransform* picture = Element("SelectedGun", stage, {0.5f, 0.5f}, {0, 0}, {600, 300});
  Image* pictureImage = AddImage(*picture, nullptr);
  pictureImage->preserveAspect = true;
  pictureImage->raycastTarget = false;
  shop->templateGunImage = pictureImage;

  // Three rows of three: every gun of the catalogue on one screen.
  RectTransform* grid = Element("Guns", board, {0.5f, 0.0f}, {0, 520}, {3 * CELL.x + 2 * CELL_SPACING.x, 980});
  auto* layout = grid->gameObject().AddComponent<GridLayoutGroup>();
  layout->cellSize = CELL;
  layout->spacing = CELL_SPACING;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = COLUMNS;
  shop->_buttonContainer = &grid->transform();
  shop->_gunButtonTemplate = BuildGunButton("GunButton", nullptr, {0.5f, 0.5f}, {0, 0}, CELL);

  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return shop;
}

}  // namespace game
