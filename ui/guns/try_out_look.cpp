#include "platform/art/art_kit.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/guns/try_out_button.h"
#include "ui/guns/try_out_panel.h"
#include "ui/ui_look.h"

#include <string>

namespace game {

namespace {

using namespace ui_look;

// Over the gameplay screen and the end panel it waits for (20), under the coins (30) and the toasts (45).
constexpr int TRY_OUT_SORTING_ORDER = 24;
constexpr Vector2 CARD{380.0f, 540.0f};
// Lettering on the light board.
const Color BROWN = Color::FromBytes(128, 84, 52);

TryOutButton* BuildOfferCard(const char* name, Transform* parent, float x) {
  RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {x, 10}, CARD);
  auto* offer = rt->gameObject().AddComponent<TryOutButton>();
  Image* face = art::AddSliced(*rt, art::Panel(160, 160, 40, Color::FromBytes(255, 250, 238),
                                               Color::FromBytes(240, 222, 186), Color::FromBytes(120, 70, 36)));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.93f;
  offer->button = button;
  RectTransform* glow = Element("Glow", rt, {0.5f, 1.0f}, {0, -165}, {320, 320});
  AddImage(*glow, art::MakeSprite(art::Sunburst(200, 12, Color::FromBytes(255, 200, 80, 220)), 100.0f))->raycastTarget =
      false;
  glow->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 10.0f;
  RectTransform* iconRect = Element("Icon", rt, {0.5f, 1.0f}, {0, -165}, {250, 250});
  Image* icon = AddImage(*iconRect, nullptr);
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  offer->iconImage = icon;
  // The call to take it, as a raised face of its own along the card's bottom.
  RectTransform* take = Element("Take", rt, {0.5f, 0.0f}, {0, 90}, {320, 130});
  art::AddSliced(*take, art::ButtonFace(260, 130, Color::FromBytes(96, 200, 70)))->raycastTarget = false;
  AddText(take, "PLAY", {0.5f, 0.5f}, {0, 8}, {280, 90}, 58);
  offer->freeText = AddText(rt, "FREE TRY", {0.5f, 0.0f}, {0, 205}, {320, 64}, 46, GOLD);
  offer->videoIcon = AddVideoBadge(&take->transform(), 130);
  return offer;
}

}  // namespace

TryOutPanel* BuildTryOutPanel() {
  SceneObject* root = SceneObject::Create("TryOutPanel");
  // Built inactive: the panel wires its buttons when enabled, so it must be enabled with its references set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = TRY_OUT_SORTING_ORDER;
  auto* rootGroup = root->AddComponent<CanvasGroup>();
  rootGroup->alpha = 0.0f;
  rootGroup->blocksRaycasts = false;
  auto* panel = root->AddComponent<TryOutPanel>();
  panel->canvasGroup = rootGroup;
  panel->unlimitedAmmoSprite =
      art::MakeSprite(art::Icon(art::IconKind::Infinity, 256, Color::FromBytes(255, 196, 70)), 100.0f);

  RectTransform* elements = Stretched("Elements", &root->transform());
  AddImage(*elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.6f));
  panel->allElementContainer = &elements->gameObject();

  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 60}, {940, 1020});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));
  AddRibbon(board, Color::FromBytes(170, 96, 230), "TRY A GUN!");
  Text* caption = AddText(board, "Play this level with it", {0.5f, 1.0f}, {0, -165}, {820, 80}, 50, BROWN);
  // Plain lettering on the light board: the title outline would blot it.
  caption->outlineWidth = 0;
  caption->shadowColor = Color::clear();
  panel->tryOutButtonList = {BuildOfferCard("OfferLeft", board, -215), BuildOfferCard("OfferRight", board, 215)};

  // The decline, along the board's foot, revealed late.
  RectTransform* noThanks = Element("NoThanks", board, {0.5f, 0.0f}, {0, 105}, {520, 110});
  panel->nothanksCanvasGroup = noThanks->gameObject().AddComponent<CanvasGroup>();
  auto* noThanksButton = noThanks->gameObject().AddComponent<Button>();
  // The whole strip takes the press; the text alone is what shows.
  Image* hit = AddImage(*noThanks, nullptr, Color(1, 1, 1, 0));
  noThanksButton->targetGraphic = hit;
  Text* noThanksLabel = AddText(noThanks, "NO, THANKS", {0.5f, 0.5f}, {0, 0}, {500, 90}, 52, BROWN);
  noThanksLabel->outlineWidth = 0;
  noThanksLabel->shadowColor = Color::clear();
  panel->noThanksText = noThanksButton;

  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return panel;
}

}  // namespace game
