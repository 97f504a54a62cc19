/*
 * Assembles the look of a gun button from plain pieces and stores them in the GunButton's fields,
 * through which its methods later change them. Sizes are fractions of the requested size, so the
 * same code serves shop and end-of-level buttons. The price and the name share one strip at the
 * bottom, and GunButton::SetLockState shows one or the other. Sprite, price and name stay blank or
 * zero until GunButton::Init.
 */
#include "platform/art/art_kit.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/guns/gun_button.h"
#include "ui/ui_look.h"

namespace game {

namespace {

using namespace ui_look;

const Color CARD_TOP = Color::FromBytes(255, 250, 238);
const Color CARD_BOTTOM = Color::FromBytes(240, 222, 186);
const Color CARD_OUTLINE = Color::FromBytes(120, 70, 36);
const Color FRAME_GOLD = Color::FromBytes(255, 206, 60);
const Color FRAME_GOLD_DEEP = Color::FromBytes(244, 150, 30);
// A locked gun the coins cannot pay for: greyed, still readable.
const Color CANT_BUY = Color(0.42f, 0.42f, 0.48f, 0.9f);

}  // namespace

GunButton* BuildGunButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  // Without a parent the object is made as a template, which GunButtonManager::Init copies and
  // then activates.
  SceneObject* object = parent ? SceneObject::Create(name, parent) : SceneObject::CreateTemplate(name);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  auto* gunButton = object->AddComponent<GunButton>();
  // Replaces the default tint declared in the class.
  gunButton->cantBuyColor = CANT_BUY;
  // The corner radius follows the width: 200 gives 28, and the frame below takes 36 so its curve
  // runs round the card's.
  const int radius = static_cast<int>(size.x * 0.14f);

  // The gold frame of the selected gun sits behind the card and shows round its edge.
  RectTransform* frame = Element("Selected", &object->transform(), {0.5f, 0.5f}, {0, 0}, {size.x + 22, size.y + 22});
  Image* selected = art::AddSliced(*frame, art::Panel(160, 160, static_cast<float>(radius + 8), FRAME_GOLD,
                                                      FRAME_GOLD_DEEP, Color::FromBytes(150, 80, 10)));
  selected->raycastTarget = false;
  // Starts unselected; GunButton::SetSelectedState switches this image on and off.
  selected->SetEnabled(false);
  gunButton->backgroundSelected = selected;

  // Created after the frame, so that the card is drawn over it and leaves only an 11-pixel gold
  // rim on each side.
  RectTransform* card = Stretched("Card", &object->transform());
  Image* background =
      art::AddSliced(*card, art::Panel(160, 160, static_cast<float>(radius), CARD_TOP, CARD_BOTTOM, CARD_OUTLINE));
  gunButton->backgroundNormal = background;
  auto* button = object->AddComponent<Button>();
  button->targetGraphic = background;
  button->pressScale = 0.93f;
  gunButton->_button = button;

  // The gun's badge fills the upper part; the lower strip carries the price or the name.
  const float badge = size.x * 0.78f;
  // Offsets run down from the top edge: for a 200 by 230 button the badge is 156 wide, its centre
  // 89.5 below the top, which leaves 11.5 above it.
  RectTransform* iconRect =
      Element("Icon", &object->transform(), {0.5f, 1.0f}, {0, -badge * 0.5f - size.y * 0.05f}, {badge, badge});
  Image* icon = AddImage(*iconRect, nullptr);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  gunButton->icon = icon;
  // The same image serves both fields: Init sets its sprite and CheckCanBuyGun tints it.
  gunButton->gunIconImage = icon;

  const float strip = size.y * 0.24f;
  // For a height of 230 the strip is 55.2 high and its centre is 36.8 above the bottom edge,
  // leaving a margin of 9.2.
  RectTransform* price =
      Element("Price", &object->transform(), {0.5f, 0.0f}, {0, strip * 0.5f + size.y * 0.04f}, {size.x * 0.86f, strip});
  auto* priceGroup = price->gameObject().AddComponent<CanvasGroup>();
  // The price lies over the button, so it must not take the presses meant for it.
  priceGroup->blocksRaycasts = false;
  gunButton->priceCanvasGroup = priceGroup;
  gunButton->priceText = AddCoinPill("PricePill", price, {0.5f, 0.5f}, {0, 0}, {size.x * 0.86f, strip}, "0");
  // A small padlock on the badge's corner while the gun is locked; it fades with the price.
  AddIcon(price, "Lock", art::IconKind::Lock, {1.0f, 1.0f}, {-size.x * 0.06f, size.y * 0.62f}, size.x * 0.26f);

  // Same place and height as the price, so the two must not show together; the name starts
  // disabled.
  Text* gunName =
      AddText(&object->transform(), "", {0.5f, 0.0f}, {0, strip * 0.5f + size.y * 0.04f}, {size.x * 0.92f, strip}, 35);
  gunName->SetEnabled(false);
  gunButton->nameText = gunName;
  return gunButton;
}

}  // namespace game
