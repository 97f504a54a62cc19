/*
 * Builds the screens' common widgets by hanging child elements on a RectTransform. Element makes
 * the rectangle, AddIcon and AddText each fill one with a graphic, and the buttons, ribbon, badge
 * and pill combine these. Buttons, badge and pill scale their insets from the size they are given,
 * while the ribbon is fixed. Decorative images ignore the pointer, so presses reach the button
 * face beneath.
 */
#include "ui/ui_look.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"

#include <utility>

namespace game::ui_look {

namespace {

// Texture pixels per UI pixel do not matter to a sprite drawn in a rectangle; one value keeps them alike.
constexpr float UI_PIXELS_PER_UNIT = 100.0f;

}  // namespace

RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  return CreateUIElement(name, parent, anchor, position, size);
}

RectTransform* Stretched(const char* name, Transform* parent) {
  SceneObject* object = SceneObject::Create(name, parent);
  auto* rt = object->AddComponent<RectTransform>();
  // With the anchors on opposite corners the size delta is added to the parent's size, so zero
  // keeps the child exactly as large when the parent resizes.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  return rt;
}

Image* AddIcon(Transform* parent, const char* name, art::IconKind kind, Vector2 anchor, Vector2 position, float size,
               Color fill) {
  RectTransform* rt = Element(name, parent, anchor, position, {size, size});
  // The cast drops the fraction: an icon of 57.6 gets a 57-pixel picture stretched over the full
  // rectangle.
  Image* image = AddImage(*rt, art::MakeSprite(art::Icon(kind, static_cast<int>(size), fill), UI_PIXELS_PER_UNIT));
  image->raycastTarget = false;
  return image;
}

Text* AddText(Transform* parent, const std::string& content, Vector2 anchor, Vector2 position, Vector2 size,
              int fontSize, Color color) {
  RectTransform* rt = Element("Text", parent, anchor, position, size);
  auto* text = rt->gameObject().AddComponent<Text>(content);
  // Styling comes first so that the fitting and the caller's colour set below have the last word.
  art::StyleTitleText(*text, fontSize, INK);
  text->bestFit = true;
  text->color = color;
  return text;
}

Button* AddBigButton(const char* name, Transform* parent, Vector2 position, Vector2 size, Color base,
                     art::IconKind icon, const std::string& label) {
  RectTransform* rt = Element(name, parent, {0.5f, 0.0f}, position, size);
  // The face is drawn 260 pixels wide for any button and sliced to the real width; only its height
  // follows the button.
  Image* face = art::AddSliced(*rt, art::ButtonFace(260, static_cast<int>(size.y), base));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.92f;
  const float iconSize = size.y * 0.6f;
  // For a 500 x 150 button the icon is 90 wide and centred at -160, ending at -115. The label is
  // 305 wide and centred at 45, starting at -107.5. Its width stays positive only while the button
  // is wider than 1.3 times its height.
  AddIcon(rt, "Icon", icon, {0.5f, 0.5f}, {-size.x * 0.5f + size.y * 0.6f, size.y * 0.05f}, iconSize);
  AddText(rt, label, {0.5f, 0.5f}, {size.y * 0.3f, size.y * 0.05f}, {size.x - size.y * 1.3f, size.y * 0.7f},
          static_cast<int>(size.y * 0.36f));
  return button;
}

Button* AddIconButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, float size, Color base,
                      art::IconKind icon) {
  RectTransform* rt = Element(name, parent, anchor, position, {size, size});
  Image* face = art::AddSliced(*rt, art::ButtonFace(static_cast<int>(size), static_cast<int>(size), base));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  // The face's lip takes the bottom of the square: the icon sits on the raised part.
  AddIcon(rt, "Icon", icon, {0.5f, 0.5f}, {0, size * 0.05f}, size * 0.66f);
  return button;
}

Text* AddRibbon(Transform* panel, Color base, const std::string& title) {
  // Centred 10 above the panel's top edge, so 85 of its 150 pixels stand out above and 65 hang
  // inside.
  RectTransform* ribbon = Element("Ribbon", panel, {0.5f, 1.0f}, {0, 10}, {700, 150});
  art::AddSliced(*ribbon, art::ButtonFace(260, 150, base))->raycastTarget = false;
  return AddText(ribbon, title, {0.5f, 0.5f}, {0, 12}, {620, 110}, 76);
}

Image* AddVideoBadge(Transform* button, float buttonSize) {
  const float badge = buttonSize * 0.46f;
  // On a 100-pixel button the badge is 46 wide with its centre about 10 inside the corner, so it
  // sticks out by about 13.
  RectTransform* rt = Element("VideoBadge", button, {1.0f, 1.0f}, {-badge * 0.22f, -badge * 0.22f}, {badge, badge});
  Image* disc = AddImage(
      *rt, art::MakeSprite(art::Knob(static_cast<int>(badge), Color::FromBytes(236, 62, 84)), UI_PIXELS_PER_UNIT));
  disc->raycastTarget = false;
  AddIcon(rt, "Video", art::IconKind::Video, {0.5f, 0.5f}, {0, 2}, badge * 0.78f);
  return disc;
}

Text* AddCoinPill(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& count) {
  RectTransform* pill = Element(name, parent, anchor, position, size);
  art::AddSliced(*pill, art::Pill(160, static_cast<int>(size.y), Color::FromBytes(70, 52, 40, 235),
                                  Color::FromBytes(110, 80, 58, 235), Color::FromBytes(60, 36, 20)))
      ->raycastTarget = false;
  // The coin is larger than the pill on purpose of layout: at height 60 it is 69 wide, centred 21
  // from the left end, and overhangs it by 13.5.
  AddIcon(pill, "CoinIcon", art::IconKind::Coin, {0.0f, 0.5f}, {size.y * 0.35f, 2}, size.y * 1.15f);
  return AddText(pill, count, {0.5f, 0.5f}, {size.y * 0.3f, 2}, {size.x - size.y * 1.1f, size.y * 0.8f},
                 static_cast<int>(size.y * 0.56f), GOLD);
}

}  // namespace game::ui_look
