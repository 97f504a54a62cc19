#include "services/service_popups.h"

#include "platform/art/art_kit.h"
#include "platform/art/painter.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "services/internet_connection_checking.h"
#include "services/screen_sleep_checker.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/ui_look.h"

#include <cmath>
#include <memory>

namespace game {
namespace {

// Over the gameplay screen (10), the end panel (20) and the flying coins (30); the lost connection covers all.
constexpr int SLEEP_SORTING_ORDER = 40;
constexpr int CONNECTION_SORTING_ORDER = 50;

// The root of a popup, hidden as every popup is built: alpha 0, not blocking, its elements off. Answers the
// board the contents go on.
template <class P>
RectTransform* BuildPopupFrame(const char* name, int sortingOrder, P*& popup) {
  using namespace ui_look;
  SceneObject* root = SceneObject::Create(name);
  // Built inactive: the popup wires its close button when enabled, so it must be enabled with it set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  auto* group = root->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  group->blocksRaycasts = false;
  popup = root->AddComponent<P>();
  popup->canvasGroup = group;
  // The dimmed game behind the board, and what catches the taps meant for the game.
  RectTransform* elements = Stretched("Elements", &root->transform());
  AddImage(*elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.72f));
  popup->allElementContainer = &elements->gameObject();
  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 40}, {860, 820});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));
  return board;
}

void Finish(RectTransform* board) {
  board->parent()->gameObject().SetActive(false);
  board->parent()->parent()->gameObject().SetActive(true);
}

// A signal of three arcs over a dot, crossed out by a red bar.
std::shared_ptr<Texture2D> NoSignalPicture(int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  // Texture rows run downwards: the signal's dot sits low and its arcs open upwards.
  const Vector2 base{s * 0.5f, s * 0.8f};
  const Color ink = ui_look::INK;
  const Color grey = Color::FromBytes(150, 158, 178);
  const float band = s * 0.08f;
  // Each arc is a ring kept to the quarter that opens upwards.
  for (int i = 1; i <= 3; ++i) {
    const float radius = s * 0.19f * static_cast<float>(i);
    painter.Fill(Shape::Ring(base, radius, band), [&](Vector2 p, float) {
      const Vector2 d = p - base;
      const bool up = -d.y > std::abs(d.x) * 0.95f;
      return up ? (i == 3 ? grey : ink) : Color(0, 0, 0, 0);
    });
  }
  painter.Fill(Shape::Circle(base, band * 0.9f), ink);
  const Color red = Color::FromBytes(232, 58, 48);
  painter.Fill(Shape::Capsule({s * 0.18f, s * 0.84f}, {s * 0.82f, s * 0.16f}, band * 0.75f), Color::white());
  painter.Fill(Shape::Capsule({s * 0.18f, s * 0.84f}, {s * 0.82f, s * 0.16f}, band * 0.5f), red);
  return texture;
}

}  // namespace

InternetConnectionChecking* BuildInternetConnectionPopup() {
  using namespace ui_look;
  InternetConnectionChecking* popup = nullptr;
  RectTransform* board = BuildPopupFrame("InternetConnectionPopup", CONNECTION_SORTING_ORDER, popup);
  AddRibbon(board, Color::FromBytes(70, 130, 220), "NO CONNECTION");
  RectTransform* signal = Element("NoSignal", board, {0.5f, 0.5f}, {0, 110}, {300, 300});
  AddImage(*signal, art::MakeSprite(NoSignalPicture(300), 100.0f))->raycastTarget = false;
  AddText(board, "You are offline", {0.5f, 0.5f}, {0, -90}, {760, 100}, 72, GOLD);
  AddText(board, "Play goes on as soon as", {0.5f, 0.5f}, {0, -185}, {760, 70}, 46);
  AddText(board, "the connection is back", {0.5f, 0.5f}, {0, -245}, {760, 70}, 46);
  // A slow turn while it waits for the next check.
  RectTransform* waiting = Element("Waiting", board, {0.5f, 0.0f}, {0, 78}, {96, 96});
  AddImage(*waiting, art::MakeSprite(art::Icon(art::IconKind::Retry, 96), 100.0f))->raycastTarget = false;
  waiting->gameObject().AddComponent<RotateSelfUI>()->durationOneRound = 2.0f;
  Finish(board);
  return popup;
}

ScreenSleepChecker* BuildScreenSleepPopup(float intervalShow) {
  using namespace ui_look;
  ScreenSleepChecker* popup = nullptr;
  RectTransform* board = BuildPopupFrame("ScreenSleepPopup", SLEEP_SORTING_ORDER, popup);
  popup->intervalShow = intervalShow;
  popup->cachedIntervalShow = intervalShow;
  AddRibbon(board, Color::FromBytes(150, 90, 210), "PAUSED");
  AddIcon(board, "Pause", art::IconKind::Pause, {0.5f, 1.0f}, {0, -250}, 220);
  AddText(board, "Still there?", {0.5f, 0.5f}, {0, 20}, {760, 110}, 84, GOLD);
  AddText(board, "Your level is waiting for you", {0.5f, 0.5f}, {0, -80}, {760, 70}, 46);
  popup->xButton = AddBigButton("ResumeButton", board, {0, 150}, {620, 180}, Color::FromBytes(96, 200, 70),
                                art::IconKind::Play, "PLAY ON");
  Finish(board);
  return popup;
}

}  // namespace game
