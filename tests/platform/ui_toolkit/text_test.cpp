/*
 * Checks that a UI label reuses its rendered glyph texture until something that shapes the glyphs
 * changes. The fixture builds a label on a canvas, a sink picks the texture out of the label's
 * geometry, and comparing texture pointers tells reuse from a new render. Each case draws twice,
 * applies one change, then draws twice more, so both the new render and the reuse after it are
 * covered.
 */
#include "platform/ui_toolkit/text.h"

#include "platform/render/render_geometry.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace game {
namespace {

// The texture the label's glyphs were drawn from, the first its geometry names.
class GlyphsSeen final : public GeometrySink {
 public:
  void AddTriangles(const std::shared_ptr<Texture2D>& texture, std::span<const RenderVertex>,
                    std::span<const int>) override {
    // Later calls must not replace the first texture, or Draw() would answer the last one the
    // geometry names.
    if (!glyphs) glyphs = texture;
  }
  std::shared_ptr<Texture2D> glyphs;
};

struct TextChange {
  const char* name;
  std::function<void(Text&, RectTransform&)> change;
  friend void PrintTo(const TextChange& c, std::ostream* out) { *out << c.name; }
};

class TextGlyphs : public ::testing::TestWithParam<TextChange> {
 protected:
  TextGlyphs() {
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    SceneObject* object = SceneObject::Create("Label", &canvas->transform());
    rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta({400.0f, 200.0f});
    label = object->AddComponent<Text>("A label long enough to wrap");
    // The start value has to differ from the Outline case's 4, or that change would be none.
    label->outlineWidth = 2;
  }
  std::shared_ptr<Texture2D> Draw() const {
    GlyphsSeen sink;
    label->BuildGeometry(sink, Color::white());
    return sink.glyphs;
  }

  testing::EngineFixture fixture;
  RectTransform* rect = nullptr;
  Text* label = nullptr;
};

// A label drawn frame after frame keeps its glyphs; any change to what they are rendered from renders them again.
TEST_P(TextGlyphs, AreRenderedAgainOnlyWhenWhatTheyShowChanges) {
  // Holding this pointer keeps the old texture alive, so a new one cannot land at the same address
  // and pass for the old.
  const auto first = Draw();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Draw(), first);
  GetParam().change(*label, *rect);
  const auto changed = Draw();
  ASSERT_NE(changed, nullptr);
  EXPECT_NE(changed, first);
  EXPECT_EQ(Draw(), changed);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextGlyphs,
    ::testing::Values(TextChange{"Text", [](Text& t, RectTransform&) { t.text = "Another label, as long"; }},
                      TextChange{"FontSize", [](Text& t, RectTransform&) { t.fontSize = 36; }},
                      TextChange{"Bold", [](Text& t, RectTransform&) { t.bold = true; }},
                      TextChange{"Outline", [](Text& t, RectTransform&) { t.outlineWidth = 4; }},
                      TextChange{"WrapWidth",
                                 [](Text&, RectTransform& r) {
                                   // Only the width shrinks, from 400 to 300; the height stays
                                   // 200, so a new render can only come from the width.
                                   r.SetSizeDelta({300.0f, 200.0f});
                                 }},
                      TextChange{"Alignment", [](Text& t, RectTransform&) { t.alignment = TextAnchor::UpperLeft; }}),
    [](const ::testing::TestParamInfo<TextChange>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
