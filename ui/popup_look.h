#pragma once

#include "platform/scene/scene_object.h"
#include "util/color.h"
#include "util/vector.h"

#include <string>

namespace game {

class Button;
class PopupBase;
class RectTransform;
class Transform;

/// The frame the game's popups share, in the end-of-level panel's look: a root
/// with its own canvas and a group at alpha 0, its elements (a dimmed backdrop
/// that takes the pointer and a board with a ribbon title and a close button on
/// its corner) under one inactive container.
namespace popup_look {

/// Sorting of the popups' canvases: over the gameplay screen (10); the day's offer over the level, the
/// settings over the end-of-level panel (20) that opens them, the rating over the settings; all under the
/// flying coins (30) and the toasts (45).
inline constexpr int OFFER_SORTING_ORDER = 22;
inline constexpr int SETTINGS_SORTING_ORDER = 24;
inline constexpr int RATE_SORTING_ORDER = 26;

struct Frame {
  PopupBase* popup = nullptr;
  SceneObject* root = nullptr;
  /// The container, stretched over the screen.
  RectTransform* elements = nullptr;
  /// The board; its children are placed from its edges.
  RectTransform* board = nullptr;
  /// Hides the container and switches the root on: the popup wires its buttons when enabled.
  void Finish() const;
};

/// A root NAME, inactive, with its canvas at SORTINGORDER and its hidden group.
SceneObject* NewRoot(const char* name, int sortingOrder);
/// Frames POPUP (a component of ROOT): the backdrop, a board of BOARDSIZE centred POSITION from the screen's
/// centre, the ribbon in RIBBON with TITLE, and the close button unless WITHCLOSE is false.
Frame FramePopup(PopupBase& popup, SceneObject& root, Vector2 boardSize, Vector2 position, Color ribbon,
                 const std::string& title, bool withClose = true);
/// A small raised button with a label only, centred POSITION above the middle of PARENT's bottom edge.
Button* AddTextButton(Transform* parent, const char* name, Vector2 position, const std::string& label);

}  // namespace popup_look

/// A popup of kind T in the shared frame; see popup_look::FramePopup.
template <class T>
popup_look::Frame BuildPopupFrame(const char* name, int sortingOrder, Vector2 boardSize, Vector2 position, Color ribbon,
                                  const std::string& title, bool withClose = true) {
  SceneObject* root = popup_look::NewRoot(name, sortingOrder);
  T* popup = root->AddComponent<T>();
  return popup_look::FramePopup(*popup, *root, boardSize, position, ribbon, title, withClose);
}

}  // namespace game
