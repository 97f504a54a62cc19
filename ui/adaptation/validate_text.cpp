/*
 * Writes one style straight into the labels it finds, with the outline width worked out once
 * before the loop.
 */
#include "ui/adaptation/validate_text.h"

#include "platform/scene/find.h"
#include "platform/ui_toolkit/text.h"

#include <algorithm>
#include <cmath>

namespace game {

GAME_COMPONENT_IMPL(ValidateText)

void ValidateText::ValidateAllUIText() {
  validateCount = 0;
  // The larger side is rounded and held to at least 1: {2.5, 1} gives 3, and {0, 0} still gives 1.
  const int outline = std::max(1, static_cast<int>(std::lround(std::max(outlineSize.x, outlineSize.y))));
  for (Text* text : FindObjectsOfType<Text>(true)) {
    // Labels are matched by identity, not by their text.
    const bool ignored = std::any_of(textsIgnoreStyle.begin(), textsIgnoreStyle.end(),
                                     [text](const Ref<Text>& skip) { return skip.Get() == text; });
    if (ignored) continue;
    text->bold = font;
    text->color = Color::white();
    text->outlineWidth = outline;
    text->outlineColor = outlineColor;
    ++validateCount;
  }
}

}  // namespace game
