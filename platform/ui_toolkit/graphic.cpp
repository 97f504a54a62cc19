/*
 * Finds a graphic's rectangle with a checked cast of its transform.
 */
#include "platform/ui_toolkit/graphic.h"

#include "platform/ui_toolkit/rect_transform.h"

namespace game {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

}  // namespace game
