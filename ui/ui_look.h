#pragma once

#include "platform/art/art_kit.h"
#include "util/color.h"
#include "util/vector.h"

#include <memory>
#include <string>

namespace game {

class Button;
class Image;
class RectTransform;
struct Sprite;
class Text;
class Transform;

/// The pieces the screens are built from, in the art kit's look. Positions
/// and sizes are pixels of the reference screen; ANCHOR is the point of the
/// parent's rectangle (fractions) an element's position counts from.
namespace ui_look {

/// The dark ink of outlines and lettering.
inline const Color INK = Color::FromBytes(38, 44, 64);
inline const Color GOLD = Color::FromBytes(255, 212, 70);

/// An empty element of SIZE whose centre sits POSITION away from ANCHOR (CreateUIElement under a shorter name).
RectTransform* Element(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
/// A child filling its parent's rectangle.
RectTransform* Stretched(const char* name, Transform* parent);
/// An icon that leaves the pointer to what lies below it.
Image* AddIcon(Transform* parent, const char* name, art::IconKind kind, Vector2 anchor, Vector2 position, float size,
               Color fill = Color::white());
/// Title lettering centred in its rectangle, shrinking to fit.
Text* AddText(Transform* parent, const std::string& content, Vector2 anchor, Vector2 position, Vector2 size,
              int fontSize, Color color = Color::white());
/// A big raised button with its icon on the left and its label beside it, centred POSITION above the bottom
/// edge's middle.
Button* AddBigButton(const char* name, Transform* parent, Vector2 position, Vector2 size, Color base,
                     art::IconKind icon, const std::string& label);
/// A square raised button carrying one icon.
Button* AddIconButton(const char* name, Transform* parent, Vector2 anchor, Vector2 position, float size, Color base,
                      art::IconKind icon);
/// A ribbon across the top edge of a panel carrying its title.
Text* AddRibbon(Transform* panel, Color base, const std::string& title);
/// A small video badge on the upper-right corner of a button: the choice costs a rewarded video.
Image* AddVideoBadge(Transform* button, float buttonSize);
/// A dark pill with a coin on its left and the count on its right; answers the count's label.
Text* AddCoinPill(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                  const std::string& count);

}  // namespace ui_look
}  // namespace game
