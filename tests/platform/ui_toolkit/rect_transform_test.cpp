/*
 * Checks how anchors, pivot, size, scale and rotation resolve to corners in screen pixels, on a
 * canvas of 1080 by 1920 with y pointing up. A table of cases covers single elements; further
 * tests cover children that follow a resized parent, moves made through the general transform
 * calls, and a grid that places its children. Corners are read straight after the setters, with no
 * engine frame in between, so the layout has to be current on demand.
 */
#include "platform/ui_toolkit/rect_transform.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/grid_layout_group.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// A canvas covering the reference screen; elements go under it.
class CanvasFixture {
 public:
  CanvasFixture() {
    SceneObject* object = SceneObject::Create("Canvas");
    object->AddComponent<RectTransform>();
    object->AddComponent<Canvas>();
    root = object;
  }
  // Without a parent the element goes directly under the canvas, so its anchors are fractions of
  // the full screen.
  RectTransform* Element(const char* name, Transform* parent = nullptr) {
    SceneObject* object = SceneObject::Create(name, parent ? parent : &root->transform());
    return object->AddComponent<RectTransform>();
  }
  // Must stay a member: members are constructed before the constructor body runs, so the engine
  // fixture exists by the time the canvas object is created.
  testing::EngineFixture fixture;
  SceneObject* root = nullptr;
};

// One row of the corner table. The rows are filled by position, so reordering these fields would
// silently change what the numbers mean.
struct CornerCase {
  const char* name;
  // Anchors and pivot are fractions, of the parent and of the element itself; position and size
  // are in pixels. The size is added to the span between the anchors, so it is the full size when
  // they coincide and a margin, often negative, when they differ.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector3 scale;
  // Degrees about the z axis; positive turns counter-clockwise.
  float rotation;
  Vector2 bottomLeft, topLeft, topRight, bottomRight;
  // GoogleTest finds this by argument lookup and prints the case name in failures instead of the
  // raw bytes of the struct.
  friend void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
};

class RectTransformCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(RectTransformCorners, WorldCornersAreScreenPixels) {
  const CornerCase& c = GetParam();
  CanvasFixture canvas;
  RectTransform* rt = canvas.Element(c.name);
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchoredPosition);
  rt->SetLocalScale(c.scale);
  rt->SetLocalEulerAngles({0, 0, c.rotation});
  const auto corners = rt->GetWorldCorners();
  // Same order as GetWorldCorners: from the bottom left, clockwise. The order belongs to the
  // unrotated element, so after a turn the first corner need not be the lowest or leftmost on
  // screen.
  const Vector2 expected[4] = {c.bottomLeft, c.topLeft, c.topRight, c.bottomRight};
  for (int i = 0; i < 4; ++i) {
    // Adds the corner index to a failure message, which otherwise would not tell which of the four
    // was off.
    SCOPED_TRACE(i);
    EXPECT_NEAR(corners[i].x, expected[i].x, 1e-3f);
    EXPECT_NEAR(corners[i].y, expected[i].y, 1e-3f);
  }
}

// Stretched: the anchors span 1080 by 1920, the size delta takes off 100 and 200, leaving 980 by
// 1720 centred, hence x 50..1030 and y 100..1820. Top bar: its pivot is on the top edge, 10 below
// 1920, so it runs from 1910 down to 1760. Quarter turn: the bottom-left offset (-100, -50)
// becomes (50, -100), which from (540, 960) gives (590, 860). The names hold spaces and hyphens,
// which GoogleTest does not accept in test names, so they pass through ParamName.
INSTANTIATE_TEST_SUITE_P(Cases, RectTransformCorners,
                         ::testing::Values(CornerCase{"centred",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {1, 1, 1},
                                                      0,
                                                      {440, 910},
                                                      {440, 1010},
                                                      {640, 1010},
                                                      {640, 910}},
                                           CornerCase{"bottom-left",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 20},
                                                      {100, 50},
                                                      {1, 1, 1},
                                                      0,
                                                      {10, 20},
                                                      {10, 70},
                                                      {110, 70},
                                                      {110, 20}},
                                           CornerCase{"top-right",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -30},
                                                      {100, 100},
                                                      {1, 1, 1},
                                                      0,
                                                      {960, 1790},
                                                      {960, 1890},
                                                      {1060, 1890},
                                                      {1060, 1790}},
                                           CornerCase{"stretched with margins",
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {-100, -200},
                                                      {1, 1, 1},
                                                      0,
                                                      {50, 100},
                                                      {50, 1820},
                                                      {1030, 1820},
                                                      {1030, 100}},
                                           CornerCase{"top bar",
                                                      {0, 1},
                                                      {1, 1},
                                                      {.5f, 1},
                                                      {0, -10},
                                                      {0, 150},
                                                      {1, 1, 1},
                                                      0,
                                                      {0, 1760},
                                                      {0, 1910},
                                                      {1080, 1910},
                                                      {1080, 1760}},
                                           CornerCase{"scaled about the pivot",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {100, 100},
                                                      {2, 2, 1},
                                                      0,
                                                      {540, 960},
                                                      {540, 1160},
                                                      {740, 1160},
                                                      {740, 960}},
                                           CornerCase{"turned a quarter",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {1, 1, 1},
                                                      90,
                                                      {590, 860},
                                                      {490, 860},
                                                      {490, 1060},
                                                      {590, 1060}}),
                         [](const auto& info) { return testing::ParamName(info.param.name); });

TEST(RectTransformLayout, ChildFollowsItsAnchorWhenTheParentResizes) {
  CanvasFixture canvas;
  RectTransform* panel = canvas.Element("Panel");
  // With the pivot at its bottom left, the panel has that corner at the screen centre (540, 960)
  // and grows right and up, so a resize leaves the left edge where it is.
  panel->SetPivot({0, 0});
  panel->SetSizeDelta({400, 400});
  RectTransform* badge = canvas.Element("Badge", panel);
  badge->SetAnchors({1, 0}, {1, 0});
  badge->SetSizeDelta({50, 50});
  // The anchor is the panel's bottom-right corner, x = 540 + 400. The badge is centred on it, so
  // its own left edge is half its width, 25, further left.
  EXPECT_NEAR(badge->GetWorldCorners()[0].x, 540 + 400 - 25, 1e-3f);
  EXPECT_NEAR(badge->GetWorldCorners()[0].y, 960 - 25, 1e-3f);
  // The panel grows to the right: the badge pinned to its right edge moves along.
  panel->SetSizeDelta({600, 400});
  // The badge itself was not touched. Its left edge is now 1115, past the 1080 screen width:
  // positions are not clamped to the canvas.
  EXPECT_NEAR(badge->GetWorldCorners()[0].x, 540 + 600 - 25, 1e-3f);
  // position() gives the pivot point, here the badge's centre, so the 25 drops out.
  EXPECT_NEAR(badge->position().x, 540 + 600, 1e-3f);
}

TEST(RectTransformLayout, MovesThroughTransformBecomeTheAnchoredPosition) {
  CanvasFixture canvas;
  RectTransform* coin = canvas.Element("Coin");
  // Anchored to the canvas's bottom-left corner, the anchored position equals the pivot's screen
  // position, which lets the checks below compare the two directly.
  coin->SetAnchors({0, 0}, {0, 0});
  coin->SetSizeDelta({80, 80});
  coin->SetAnchoredPosition({100, 100});
  EXPECT_NEAR(coin->position().x, 100, 1e-3f);
  // World space under a canvas is screen pixels.
  coin->SetPosition({300, 500, 0});
  EXPECT_NEAR(coin->anchoredPosition().x, 300, 1e-3f);
  EXPECT_NEAR(coin->anchoredPosition().y, 500, 1e-3f);
  // The 80 pixel coin is centred on x = 300, so its left edge is at 260.
  EXPECT_NEAR(coin->GetWorldCorners()[0].x, 260, 1e-3f);
  // Re-parenting keeps the place on screen.
  RectTransform* panel = canvas.Element("Panel");
  // Moves the panel off the canvas centre, so a coin that kept its old anchored position under the
  // new parent would visibly jump.
  panel->SetAnchoredPosition({-200, 0});
  coin->SetParent(panel, true);
  EXPECT_NEAR(coin->GetWorldCorners()[0].x, 260, 1e-3f);
  EXPECT_NEAR(coin->GetWorldCorners()[0].y, 460, 1e-3f);
}

// Runs one grid twice, first with a fixed column count and then with a flexible one, by changing
// the settings and calling SetLayout again. Both passes give the same rows, but the second centres
// them.
TEST(GridLayout, PlacesActiveChildrenRowByRowFromTheTopLeft) {
  CanvasFixture canvas;
  RectTransform* grid = canvas.Element("Grid");
  grid->SetSizeDelta({400, 300});
  auto* layout = grid->gameObject().AddComponent<GridLayoutGroup>();
  layout->cellSize = {100, 50};
  layout->spacing = {10, 20};
  // The first value is the left inset and the third the top one; the other two are zero.
  layout->padding = {30, 0, 40, 0};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(canvas.Element("Cell", grid));
  // An inactive child takes no slot and leaves no gap, so cells[2] moves up into the second
  // column.
  cells[1]->gameObject().SetActive(false);
  layout->SetLayout();
  // The grid's top-left corner is at (340, 1110); cells start 30 in and 40 down.
  const Vector2 expected[4] = {{370, 1020}, {480, 1020}, {590, 1020}, {370, 950}};
  // Cells step by size plus spacing: 110 across and 70 down. The first has its bottom at 1110 - 40
  // - 50 = 1020, and the fourth active one wraps to x = 370, y = 950.
  const RectTransform* placed[4] = {cells[0], cells[2], cells[3], cells[4]};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto corners = placed[i]->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, expected[i].x, 1e-3f);
    EXPECT_NEAR(corners[0].y, expected[i].y, 1e-3f);
    // The elements were given no size, so the width of 100 shows that the grid applied cellSize.
    EXPECT_NEAR(corners[2].x - corners[0].x, 100.0f, 1e-3f);
  }
  // Flexible columns: as many as fit the padded width.
  layout->constraint = GridLayoutGroup::Constraint::Flexible;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->SetLayout();
  // cells[3] is the third active child and still fits in the first row. A fourth column would need
  // 4 * 100 + 3 * 10 = 430 pixels, more than the 370 available, so cells[4] starts the second row.
  EXPECT_NEAR(cells[3]->GetWorldCorners()[0].y, 1020.0f, 1e-3f);
  EXPECT_NEAR(cells[4]->GetWorldCorners()[0].y, 950.0f, 1e-3f);
  // Three columns (320 pixels with their gaps) fit in the 370 right of the padding, centred there.
  EXPECT_NEAR(cells[0]->GetWorldCorners()[0].x, 340 + 30 + (370 - 320) / 2.0f, 1e-3f);
}

}  // namespace
}  // namespace game
