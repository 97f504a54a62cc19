/*
 * Assembles what the framed popups have in common: a hidden root, a dimmed backdrop, a board with
 * a ribbon, and a close button if wanted. The order is NewRoot, the popup component on that root,
 * FramePopup, the popup's own content, and Finish last. The root stays inactive until then, so the
 * popup is enabled only once its references are set.
 */
#include "ui/popup_look.h"

#include "platform/art/art_kit.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "ui/popup_base.h"
#include "ui/ui_look.h"

namespace game::popup_look {

namespace {

constexpr float CLOSE_BUTTON_SIZE = 130.0f;

}  // namespace

// The container goes off before the root goes on, so the elements do not become active along with
// it.
void Frame::Finish() const {
  elements->gameObject().SetActive(false);
  root->SetActive(true);
}

SceneObject* NewRoot(const char* name, int sortingOrder) {
  SceneObject* root = SceneObject::Create(name);
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  auto* group = root->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  group->blocksRaycasts = false;
  return root;
}

Frame FramePopup(PopupBase& popup, SceneObject& root, Vector2 boardSize, Vector2 position, Color ribbon,
                 const std::string& title, bool withClose) {
  using namespace ui_look;
  Frame frame;
  frame.popup = &popup;
  frame.root = &root;
  // Finds the group that NewRoot added; a root without one would leave the popup with nothing to
  // fade.
  popup.canvasGroup = root.GetComponent<CanvasGroup>();
  // Stretched over the screen: the dimmed game behind the board, and what catches taps meant for the popup.
  frame.elements = Stretched("Elements", &root.transform());
  AddImage(*frame.elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.6f));
  popup.allElementContainer = &frame.elements->gameObject();

  frame.board = Element("Board", frame.elements, {0.5f, 0.5f}, position, boardSize);
  art::AddSliced(*frame.board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226),
                                          Color::FromBytes(247, 216, 160), Color::FromBytes(120, 70, 36)));
  AddRibbon(frame.board, ribbon, title);
  // Without a close button xButton is not set here, and PopupBase attaches no listener while it is
  // unset.
  if (!withClose) return frame;
  popup.xButton = AddIconButton("CloseButton", frame.board, {1.0f, 1.0f}, {-20, -20}, CLOSE_BUTTON_SIZE,
                                Color::FromBytes(236, 86, 72), art::IconKind::Close);
  return frame;
}

Button* AddTextButton(Transform* parent, const char* name, Vector2 position, const std::string& label) {
  using namespace ui_look;
  // The button is 110 high and placed by its centre, so a y below 55 makes it hang over the
  // parent's bottom edge.
  RectTransform* rt = Element(name, parent, {0.5f, 0.0f}, position, {350, 110});
  Image* face = art::AddSliced(*rt, art::ButtonFace(260, 110, Color::FromBytes(120, 134, 170)));
  auto* button = rt->gameObject().AddComponent<Button>();
  button->targetGraphic = face;
  button->pressScale = 0.92f;
  AddText(rt, label, {0.5f, 0.5f}, {0, 6}, {310, 70}, 36);
  return button;
}

}  // namespace game::popup_look
