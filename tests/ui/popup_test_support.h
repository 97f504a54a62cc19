#pragma once

#include "core/event_dispatcher.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/engine_test_support.h"
#include "ui/popup_base.h"

#include <any>
#include <vector>

namespace game::testing {

/// Hears every ShowPopup, as the game manager counts them.
class PopupAnnouncements {
 public:
  PopupAnnouncements() { EventDispatcher::Instance().RegisterListener(EventID::ShowPopup, Callback()); }
  ~PopupAnnouncements() { EventDispatcher::Instance().RemoveListener(EventID::ShowPopup, Callback()); }
  PopupAnnouncements(const PopupAnnouncements&) = delete;
  PopupAnnouncements& operator=(const PopupAnnouncements&) = delete;

  /// Shows minus hides.
  int open() const {
    int count = 0;
    for (const bool shown : posts) count += shown ? 1 : -1;
    return count;
  }
  std::vector<bool> posts;

 private:
  EventCallback Callback() { return EventCallback::Bind(this, &PopupAnnouncements::Handle); }
  void Handle(const EventParam& param) {
    if (const bool* shown = std::any_cast<bool>(&param)) posts.push_back(*shown);
  }
};

/// A popup as the scene builds one: on its own canvas, alpha 0, not blocking, its container (a full-screen
/// backdrop that takes the pointer) inactive, and a close button of 200 x 200 pixels centred at (540, 960).
template <class PopupT = PopupBase>
PopupT* BuildTestPopup(const char* name = "Popup") {
  SceneObject* root = SceneObject::Create(name);
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  auto* group = root->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  group->blocksRaycasts = false;
  auto* popup = root->AddComponent<PopupT>();
  popup->canvasGroup = group;
  SceneObject* elements = SceneObject::Create("Elements", &root->transform());
  auto* stretched = elements->AddComponent<RectTransform>();
  stretched->SetAnchors({0, 0}, {1, 1});
  stretched->SetSizeDelta({0, 0});
  elements->AddComponent<Image>();
  SceneObject* close = SceneObject::Create("Close", &elements->transform());
  auto* closeRect = close->AddComponent<RectTransform>();
  closeRect->SetSizeDelta({200, 200});
  close->AddComponent<Image>();
  popup->xButton = close->AddComponent<Button>();
  elements->SetActive(false);
  popup->allElementContainer = elements;
  root->SetActive(true);
  return popup;
}

/// An engine fixture with a tweening system.
struct TweenFixture : EngineFixture {
  TweenFixture() { engine.SetTweens(&tweens); }
  ~TweenFixture() { engine.SetTweens(nullptr); }
  TweenFixture(const TweenFixture&) = delete;
  TweenFixture& operator=(const TweenFixture&) = delete;
  TweenSystem tweens;
};

}  // namespace game::testing
