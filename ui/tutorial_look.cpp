/*
 * Draws a pointing hand in code and places it on the gameplay screen where the player should aim.
 * BuildTutorial hangs a holder under the tap-to-play hint, or under the screen itself when there
 * is none, shifts it so that children count in screen pixels, and puts the hand image inside. The
 * picture comes from PointingHandPicture through the art kit's baking call, and the returned
 * component is wired to both rectangles.
 */
#include "ui/tutorial_look.h"

#include "platform/art/art_kit.h"
#include "platform/art/baked_art.h"
#include "platform/art/painter.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/game_play_ui.h"
#include "ui/tutorial.h"
#include "ui/ui_look.h"

namespace game {
namespace {

constexpr int HAND_PIXELS = 190;
constexpr float SCREEN_WIDTH = 1080.0f;
constexpr float SCREEN_HEIGHT = 1920.0f;

}  // namespace

std::shared_ptr<Texture2D> PointingHandPicture(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  // Texture rows run downwards: the cuff at the top, the fingertip at the bottom.
  const auto p = [s](float x, float y) { return Vector2{x * s, y * s}; };
  const Shape cuff = Shape::RoundedRect(p(0.30f, 0.02f), p(0.80f, 0.22f), s * 0.05f);
  const Shape fist = Shape::RoundedRect(p(0.27f, 0.17f), p(0.80f, 0.60f), s * 0.13f);
  const Shape finger = Shape::Capsule(p(0.38f, 0.52f), p(0.38f, 0.88f), s * 0.085f);
  const Shape thumb = Shape::Capsule(p(0.74f, 0.30f), p(0.84f, 0.52f), s * 0.07f);
  // One merged shape gets one outline; stroked separately, the finger and thumb would show ink
  // lines where they join the fist.
  const Shape skin = fist.Union(finger).Union(thumb);
  const Color ink = ui_look::INK;
  const float outline = s * 0.035f;
  // The shadow goes first because everything after it paints over it.
  painter.Shadow(skin.Union(cuff), {s * 0.03f, s * 0.04f}, s * 0.05f, Color(0, 0, 0, 0.3f));
  painter.FillGradient(skin, p(0.3f, 0.2f), Color::FromBytes(255, 224, 189), p(0.6f, 0.9f),
                       Color::FromBytes(240, 186, 140));
  // The curled fingers' knuckles and the nail.
  for (const float y : {0.30f, 0.41f}) {
    painter.Stroke(Shape::Capsule(p(0.50f, y), p(0.68f, y), s * 0.004f), outline * 0.6f, ink);
  }
  painter.Fill(Shape::RoundedRect(p(0.335f, 0.79f), p(0.425f, 0.90f), s * 0.03f), Color::FromBytes(255, 236, 220));
  painter.Stroke(skin, outline, ink);
  // Painted after the skin, so the cuff covers the fist's top edge where they overlap, from 0.17
  // to 0.22 of the height.
  painter.FillGradient(cuff, p(0.5f, 0.02f), Color::FromBytes(92, 160, 255), p(0.5f, 0.22f),
                       Color::FromBytes(48, 104, 214));
  painter.Stroke(cuff, outline, ink);
  return texture;
}

Tutorial* BuildTutorial(GamePlayUI& screen, RectTransform* aimRoot, Vector2 aimAnchor) {
  // Under the tap-to-play hint, so the hand fades in and out with the home face; a screen-sized space below it
  // counts from the screen's bottom-left corner as the aiming anchor does.
  CanvasGroup* hintGroup = screen.tutTextCanvasGroup.Get();
  auto* hint = hintGroup ? hintGroup->gameObject().GetComponent<RectTransform>() : nullptr;
  SceneObject* holder = SceneObject::Create("Tutorial", hint ? &hint->transform() : &screen.transform());
  auto* space = holder->AddComponent<RectTransform>();
  space->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  space->SetPivot({0.0f, 0.0f});
  space->SetSizeDelta({SCREEN_WIDTH, SCREEN_HEIGHT});
  // The hint's bottom-left corner on the screen, from its own layout on the screen-sized gameplay canvas.
  Vector2 corner;
  if (hint) {
    const Vector2 size = hint->sizeDelta();
    // Treats sizeDelta as the real size, which holds only while the hint's two anchors coincide. A
    // 600 x 200 hint anchored and pivoted at its middle, at (0, -400), has its corner at (540 -
    // 300, 960 - 400 - 100) = (240, 460), so the space moves by (-240, -460).
    corner = {hint->anchorMin().x * SCREEN_WIDTH + hint->anchoredPosition().x - hint->pivot().x * size.x,
              hint->anchorMin().y * SCREEN_HEIGHT + hint->anchoredPosition().y - hint->pivot().y * size.y};
  }
  space->SetAnchoredPosition({-corner.x, -corner.y});

  RectTransform* hand = CreateUIElement("Hand", &space->transform(), {0.0f, 0.0f}, {0.0f, 0.0f},
                                        {static_cast<float>(HAND_PIXELS), static_cast<float>(HAND_PIXELS)});
  // The pivot counts from the bottom, the drawing from the top: the finger ends at 0.88 + 0.085 =
  // 0.965, just below the pivot's 0.05. Moving the finger means moving POINTING_HAND_TIP.
  hand->SetPivot(POINTING_HAND_TIP);
  // Without an aim end point the hand rests on the aiming anchor itself.
  hand->SetAnchoredPosition(FindAimEndPoint(aimAnchor).value_or(aimAnchor));
  Image* picture = AddImage(*hand, art::MakeSprite(art::Baked(art::ArtKey("PointingHand").Add(HAND_PIXELS),
                                                              [] { return PointingHandPicture(HAND_PIXELS); }),
                                                   100.0f));
  picture->raycastTarget = false;

  auto* tutorial = holder->AddComponent<Tutorial>();
  tutorial->aimRoot = aimRoot;
  tutorial->handRect = hand;
  return tutorial;
}

}  // namespace game
