#include "platform/graphic.h"

#include "platform/rect_transform.h"

namespace game {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

}  // namespace game
