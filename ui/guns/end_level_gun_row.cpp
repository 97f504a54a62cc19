/*
 * Lays out the end-of-level strip and puts its buttons into the shop object's
 * gunButtonListEndLevel. The buttons come from BuildGunButton still without a gun;
 * GunButtonManager::UpdateGunShopEndLevel later gives them one through Init and reuses the same
 * buttons at each filling.
 */
#include "ui/guns/end_level_gun_row.h"

#include "platform/art/art_kit.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/ui_look.h"

#include <string>

namespace game {

namespace {

constexpr float BUTTON_WIDTH = 200.0f;
constexpr float BUTTON_HEIGHT = 230.0f;
constexpr float BUTTON_GAP = 26.0f;

}  // namespace

void BuildEndLevelGunRow(Transform& parent, GunButtonManager& shop) {
  using namespace ui_look;
  // Under the panel's board and over the banner's 150 pixels at the bottom.
  constexpr float ROW_WIDTH = END_LEVEL_GUN_BUTTONS * BUTTON_WIDTH + (END_LEVEL_GUN_BUTTONS - 1) * BUTTON_GAP + 60;
  RectTransform* row = Element("GunRow", &parent, {0.5f, 0.0f}, {0, 370}, {ROW_WIDTH, BUTTON_HEIGHT + 60});
  art::AddSliced(*row, art::Pill(200, 160, Color::FromBytes(40, 46, 72, 210), Color::FromBytes(28, 32, 52, 210),
                                 Color::FromBytes(16, 18, 30)))
      ->raycastTarget = false;
  // Emptied first, so that a second build does not leave the earlier row's buttons in the list.
  shop.gunButtonListEndLevel.clear();
  for (int i = 0; i < END_LEVEL_GUN_BUTTONS; ++i) {
    // Centres the row on x = 0: with four buttons the step is 226 and the centres fall at -339,
    // -113, 113 and 339.
    const float x = (static_cast<float>(i) - (END_LEVEL_GUN_BUTTONS - 1) * 0.5f) * (BUTTON_WIDTH + BUTTON_GAP);
    const std::string name = "EndLevelGunButton " + std::to_string(i);
    shop.gunButtonListEndLevel.emplace_back(
        BuildGunButton(name.c_str(), &row->transform(), {0.5f, 0.5f}, {x, 0}, {BUTTON_WIDTH, BUTTON_HEIGHT}));
  }
}

}  // namespace game
