/*
 * Checks the triangles that line, mesh and sprite renderers produce, without drawing them.
 * BuildGeometry projects a renderer's shape through the camera and hands the result to a sink,
 * which here stores it. The camera is placed so that one world unit is 100 pixels, which lets
 * sizes be compared as round pixel numbers. Draws pile up in the sink over several BuildGeometry
 * calls, so a test reads them by index or clears them first.
 */
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_geometry.h"
#include "platform/render/sprite_renderer.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace game {
namespace {

/// Keeps every draw a renderer makes, for checking its geometry without a display.
class RecordingSink final : public GeometrySink {
 public:
  // Holds copies, because the spans passed to the sink do not own their data.
  struct Draw {
    std::shared_ptr<Texture2D> texture;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
  };
  void AddTriangles(const std::shared_ptr<Texture2D>& texture, std::span<const RenderVertex> vertices,
                    std::span<const int> indices) override {
    draws.push_back({texture, {vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}});
  }
  std::vector<Draw> draws;
};

/// A camera whose screen shows 100 pixels per world unit around the origin.
class RendererFixture : public ::testing::Test {
 protected:
  // The visible half height grows in proportion to the distance, so dividing 9.6 by its value at
  // distance 1 gives the distance where it is 9.6, whatever the field of view. Then 960 pixels /
  // 9.6 units = 100 pixels per unit.
  void SetUp() override {
    SceneObject* object = SceneObject::Create("Camera");
    camera = object->AddComponent<Camera>();
    // Half the 1920-pixel height is 9.6 units at this distance.
    object->transform().SetPosition({0, 0, -9.6f / camera->VisibleHalfHeight(1.0f)});
  }
  // Expected pixel position of a point on the plane z = 0.
  Vector2 Screen(Vector2 world) const { return camera->WorldToScreenPoint(world); }

  testing::EngineFixture fixture;
  Camera* camera = nullptr;
  RecordingSink sink;
};

TEST_F(RendererFixture, DottedLinePlacesShrinkingDotsAlongThePolyline) {
  auto* line = SceneObject::Create("Trajectory")->AddComponent<LineRenderer>();
  const std::vector<Vector3> bend = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  line->SetPositions(bend);
  line->style = LineRenderer::Style::Dotted;
  line->dotSpacing = 0.25f;
  line->startWidth = 0.2f;
  line->endWidth = 0.1f;
  line->BuildGeometry(*camera, sink);
  // Two units of line: dots at 0, 0.25, ... 2.0.
  ASSERT_EQ(sink.draws.size(), 9u);
  // Vertices 0 and 2 are opposite corners of a dot's quad, so their midpoint is its centre.
  const auto centre = [](const RecordingSink::Draw& d) {
    return (d.vertices[0].position + d.vertices[2].position) * 0.5f;
  };
  const auto width = [](const RecordingSink::Draw& d) { return d.vertices[3].position.x - d.vertices[0].position.x; };
  // Spacing is measured along the line and carries on round the bend: dot 2 is 0.5 along, at (0.5,
  // 0), and dot 6 is 1.5 along, at (1, 0.5).
  EXPECT_NEAR(centre(sink.draws[2]).x, Screen({0.5f, 0}).x, 1e-2f);
  EXPECT_NEAR(centre(sink.draws[6]).y, Screen({1, 0.5f}).y, 1e-2f);
  // The width runs from 0.2 units at the first dot to 0.1 at the last, so 20 pixels shrink to 10.
  EXPECT_NEAR(width(sink.draws[0]), 20.0f, 1e-2f);
  EXPECT_NEAR(width(sink.draws[8]), 10.0f, 1e-2f);
  // No points, no line.
  sink.draws.clear();
  line->SetPositionCount(0);
  line->BuildGeometry(*camera, sink);
  EXPECT_TRUE(sink.draws.empty());
}

TEST_F(RendererFixture, SolidLineIsABandOfItsWidthAroundEachSegment) {
  auto* line = SceneObject::Create("Assist")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(0, {-1, 0, 0});
  line->SetPosition(1, {1, 0, 0});
  // Index 5 lies outside the two positions and must be ignored; if it lengthened the line, the
  // checks below would see more than one band.
  line->SetPosition(5, {9, 9, 0});
  line->startWidth = line->endWidth = 0.1f;
  line->startColor = line->endColor = Color(1, 1, 1, 0.5f);
  line->BuildGeometry(*camera, sink);
  ASSERT_EQ(sink.draws.size(), 1u);
  const auto& band = sink.draws[0].vertices;
  // Vertices 0 and 1 span the width, 0.1 units or 10 pixels; 0 and 3 span the length, 2 units or
  // 200 pixels.
  EXPECT_NEAR(band[1].position.y - band[0].position.y, 10.0f, 1e-2f);
  EXPECT_NEAR(band[3].position.x - band[0].position.x, 200.0f, 1e-2f);
}

TEST_F(RendererFixture, MeshAndMaterialSwapsChangeWhatIsDrawn) {
  auto pistol = std::make_shared<Material>();
  pistol->color = Color(1, 0, 0, 1);
  pistol->mainTexture = std::make_shared<Texture2D>(4, 4);
  auto bazooka = std::make_shared<Material>();
  bazooka->color = Color(0, 0, 1, 1);
  bazooka->mainTexture = std::make_shared<Texture2D>(8, 8);
  auto* renderer = SceneObject::Create("Gun")->AddComponent<MeshRenderer>(Mesh::Quad({1, 0.5f}), pistol);
  renderer->transform().SetPosition({2, 1, 0});
  renderer->BuildGeometry(*camera, sink);
  ASSERT_EQ(sink.draws.size(), 1u);
  EXPECT_EQ(sink.draws[0].texture, pistol->mainTexture);
  EXPECT_EQ(sink.draws[0].indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // The quad is centred on its object by default, so at (2, 1) with size 1 by 0.5 its lower left
  // corner is (1.5, 0.75).
  EXPECT_NEAR(sink.draws[0].vertices[0].position.x, Screen({1.5f, 0.75f}).x, 1e-2f);
  // Mesh UVs count from the bottom, texture rows from the top.
  EXPECT_EQ(sink.draws[0].vertices[0].uv, Vector2(0, 1));

  // The pivot is the middle of the left edge, so the mesh reaches from x = 2 to x = 4 with the
  // object still at 2.
  auto longMesh = Mesh::Quad({2, 0.5f}, {0, 0.5f});
  renderer->mesh = longMesh;
  renderer->material = bazooka;
  renderer->BuildGeometry(*camera, sink);
  ASSERT_EQ(sink.draws.size(), 2u);
  EXPECT_EQ(sink.draws[1].texture, bazooka->mainTexture);
  EXPECT_EQ(sink.draws[1].vertices[0].color, bazooka->color);
  EXPECT_NEAR(sink.draws[1].vertices[3].position.x, Screen({4, 0}).x, 1e-2f);
  // Without a material nothing is drawn, so the sink keeps its two draws.
  renderer->material = nullptr;
  renderer->BuildGeometry(*camera, sink);
  EXPECT_EQ(sink.draws.size(), 2u);
}

TEST_F(RendererFixture, SpriteFlipMirrorsAboutThePivot) {
  // 100 pixels at 100 pixels per unit make the sprite one unit wide.
  auto texture = std::make_shared<Texture2D>(100, 50);
  // Pivot at the left edge: flipping X swings the picture to the other side.
  auto* renderer =
      SceneObject::Create("Arrow")->AddComponent<SpriteRenderer>(Sprite::FromTexture(texture, 100, {0, 0.5f}));
  renderer->BuildGeometry(*camera, sink);
  renderer->flipX = true;
  renderer->BuildGeometry(*camera, sink);
  ASSERT_EQ(sink.draws.size(), 2u);
  EXPECT_NEAR(sink.draws[0].vertices[3].position.x, Screen({1, 0}).x, 1e-2f);
  EXPECT_NEAR(sink.draws[1].vertices[3].position.x, Screen({-1, 0}).x, 1e-2f);
  // Flipping moves the vertices and leaves their texture coordinates alone; that is what mirrors
  // the picture.
  EXPECT_EQ(sink.draws[0].vertices[3].uv, sink.draws[1].vertices[3].uv);
}

}  // namespace
}  // namespace game
