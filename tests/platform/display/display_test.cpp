#include "platform/display/display.h"

#include "platform/display/pointer_translator.h"
#include "platform/render/camera.h"
#include "platform/render/image_file.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game {
namespace {

// window is measured from the window's top-left corner with y down, expected from the screen's
// bottom-left corner with y up.
struct LetterboxCase {
  int windowWidth;
  int windowHeight;
  Vector2 window;
  Vector2 expected;
  // GoogleTest finds this function through the argument's type. The text also serves as the case
  // name, so it includes the point: several cases share a window size, and names have to be
  // unique.
  friend void PrintTo(const LetterboxCase& c, std::ostream* os) {
    *os << c.windowWidth << "x" << c.windowHeight << " window at " << c.window.x << "," << c.window.y;
  }
};

class LetterboxMapping : public ::testing::TestWithParam<LetterboxCase> {};

// For a 1000 x 960 window the scale is 960 / 1920 = 0.5 and the left bar (1000 - 540) / 2 = 230.
// Window point (500, 480) becomes x = (500 - 230) / 0.5 = 540 and y = 1920 - 480 / 0.5 = 960.
TEST_P(LetterboxMapping, WindowPixelsLandOnReferencePixels) {
  const LetterboxCase& c = GetParam();
  const Letterbox box = Letterbox::ForWindow(c.windowWidth, c.windowHeight);
  const Vector2 screen = box.WindowToScreen(c.window);
  EXPECT_NEAR(screen.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(screen.y, c.expected.y, 1e-3f);
  // The way back must also work for a point in a bar. Window x = 0 maps to -460, and if that were
  // clamped to the screen, the original position would be lost.
  const Vector2 back = box.ScreenToWindow(screen);
  EXPECT_NEAR(back.x, c.window.x, 1e-3f);
  EXPECT_NEAR(back.y, c.window.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxMapping,
    ::testing::Values(
        // Exactly half the reference: no bars; the window's top-left is the screen's top-left.
        LetterboxCase{540, 960, {0, 0}, {0, 1920}}, LetterboxCase{540, 960, {540, 960}, {1080, 0}},
        LetterboxCase{540, 960, {270, 480}, {540, 960}},
        // Too wide: bars left and right (the 540-pixel-wide picture starts at x = 230).
        LetterboxCase{1000, 960, {230, 960}, {0, 0}}, LetterboxCase{1000, 960, {500, 480}, {540, 960}},
        LetterboxCase{1000, 960, {0, 480}, {-230 * 2.0f, 960}},
        // Too tall: bars above and below (a 1080 x 1920 picture scaled by 1/3 sits from y = 180).
        LetterboxCase{360, 1000, {0, 180}, {0, 1920}}, LetterboxCase{360, 1000, {360, 820}, {1080, 0}},
        // Landscape desktop window: scaled by 0.5 with wide bars.
        LetterboxCase{1920, 960, {960, 480}, {540, 960}}, LetterboxCase{1920, 960, {690, 0}, {0, 1920}}),
    [](const auto& info) { return testing::ParamName(::testing::PrintToString(info.param)); });

TEST(PointerTranslation, MouseAndFirstFingerDriveOnePointerThroughTheLetterbox) {
  PointerTranslator pointer;
  // A 1000 x 960 window: the 540 x 960 picture sits between bars 230 pixels wide.
  pointer.SetWindowSize(1000, 960);
  // Events are appended to this list, so its size shows which calls produced nothing.
  std::vector<PointerEvent> out;
  pointer.MouseMove({500, 480}, out);
  // The picture's bottom-left corner in the window, and so the screen's origin.
  pointer.MouseDown({230, 960}, out);
  // A finger while the mouse is down does not press again, and its lifting is ignored.
  pointer.FingerDown(7, {0.5f, 0.5f}, out);
  pointer.FingerUp(7, {0.5f, 0.5f}, out);
  pointer.MouseUp({770, 0}, out);
  // Five calls but three events: the finger's press and lift fall between the mouse's press and
  // release and add nothing.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, PointerEvent::Type::Move);
  EXPECT_EQ(out[0].position, Vector2(540, 960));
  EXPECT_EQ(out[1].type, PointerEvent::Type::Press);
  EXPECT_EQ(out[1].position, Vector2(0, 0));
  EXPECT_EQ(out[2].type, PointerEvent::Type::Release);
  EXPECT_EQ(out[2].position, Vector2(1080, 1920));

  out.clear();
  // Touches: the first finger drives the pointer, a second one changes nothing.
  pointer.FingerDown(3, {0.23f, 1.0f}, out);
  // Finger 4 arrives while finger 3 holds the pointer, so its press, move and lift are dropped.
  // The mouse move below is dropped for the same reason.
  pointer.FingerDown(4, {0.9f, 0.9f}, out);
  pointer.FingerMove(4, {0.8f, 0.8f}, out);
  // Finger positions are fractions of the window, bars included: 0.5 x 1000 = 500 and 0.5 x 960 =
  // 480, the middle of the screen. In the same way 0.23 is the picture's left edge and 0.77 its
  // right edge.
  pointer.FingerMove(3, {0.5f, 0.5f}, out);
  pointer.MouseMove({10, 10}, out);
  pointer.FingerUp(4, {0.8f, 0.8f}, out);
  pointer.FingerUp(3, {0.77f, 0.0f}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].type, PointerEvent::Type::Press);
  EXPECT_NEAR(out[0].position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(out[0].position.y, 0.0f, 1e-3f);
  EXPECT_EQ(out[1].position, Vector2(540, 960));
  EXPECT_EQ(out[2].type, PointerEvent::Type::Release);
  EXPECT_NEAR(out[2].position.x, 1080.0f, 1e-3f);
}

/// A headless display with an engine and a camera ten units in front of the plane.
class HeadlessDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    display = Display::Create(DisplayOptions{.headless = true});
    // A fatal failure in SetUp keeps the test body from running, so the tests can use display
    // without checking it again.
    ASSERT_TRUE(display);
    fixture.engine.SetRenderer(display.get());
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    // The tests fetch this camera through Camera::main() to turn world points into screen points.
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::black();
  }

  // An opaque square of one colour, so a sampled pixel tells which sprite was drawn there.
  static std::shared_ptr<Sprite> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto texture = std::make_shared<Texture2D>(100, 100);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        std::uint8_t* p = texture->Pixel(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
      }
    }
    return Sprite::FromTexture(texture);
  }

  SpriteRenderer* AddSprite(const char* name, std::shared_ptr<Sprite> sprite, Vector3 position, int order) {
    SceneObject* object = SceneObject::Create(name);
    object->transform().SetPosition(position);
    auto* renderer = object->AddComponent<SpriteRenderer>(std::move(sprite));
    renderer->sortingOrder = order;
    return renderer;
  }

  // Members are destroyed in reverse order, so the display goes first and the fixture with its
  // engine after it.
  testing::EngineFixture fixture;
  std::unique_ptr<Display> display;
};

// Image rows count from the top and screen y from the bottom: y = 0 is row 1919 of a frame 1920
// high. The point must lie inside the frame. The result points into the frame's own pixels and is
// valid only as long as that texture exists.
const std::uint8_t* ScreenPixel(const Texture2D& frame, Vector2 screen) {
  return frame.Pixel(static_cast<int>(screen.x), frame.height() - 1 - static_cast<int>(screen.y));
}

TEST_F(HeadlessDisplay, SortingOrderDecidesWhichOverlappingSpriteIsOnTop) {
  // Red and blue overlap in the middle; each has a part of its own.
  SpriteRenderer* red = AddSprite("Red", Solid(255, 0, 0), {-0.3f, 0, 0}, 1);
  SpriteRenderer* blue = AddSprite("Blue", Solid(0, 0, 255), {0.3f, 0, 0}, 0);
  Camera* camera = Camera::main();
  // Sprites one unit wide at -0.3 and 0.3 cover -0.8 to 0.2 and -0.2 to 0.8. They share the
  // middle, while -0.7 and 0.7 belong to one sprite each.
  const Vector2 overlap = camera->WorldToScreenPoint({0, 0, 0});
  const Vector2 redOnly = camera->WorldToScreenPoint({-0.7f, 0, 0});
  const Vector2 blueOnly = camera->WorldToScreenPoint({0.7f, 0, 0});
  const Vector2 outside = camera->WorldToScreenPoint({0, 2, 0});

  fixture.Frames(1);
  const std::string path = (std::filesystem::temp_directory_path() / "display_sorting_test.png").string();
  // This first frame goes through an image file and back, which covers saving and loading too. The
  // later frames are read directly with Capture.
  ASSERT_TRUE(display->Screenshot(path));
  std::shared_ptr<Texture2D> shot = LoadImageFile(path);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), Screen::width());
  ASSERT_EQ(shot->height(), Screen::height());
  EXPECT_EQ(ScreenPixel(*shot, overlap)[0], 255);
  EXPECT_EQ(ScreenPixel(*shot, overlap)[2], 0);
  EXPECT_EQ(ScreenPixel(*shot, redOnly)[0], 255);
  EXPECT_EQ(ScreenPixel(*shot, blueOnly)[2], 255);
  EXPECT_EQ(ScreenPixel(*shot, outside)[0], 0);
  EXPECT_EQ(ScreenPixel(*shot, outside)[2], 0);

  // Moves red below blue's order of 0; positions stay the same, so only the order can change the
  // overlap.
  red->sortingOrder = -1;
  fixture.Frames(1);
  std::shared_ptr<Texture2D> swapped = display->Capture();
  EXPECT_EQ(ScreenPixel(*swapped, overlap)[0], 0);
  EXPECT_EQ(ScreenPixel(*swapped, overlap)[2], 255);

  // A hidden renderer is not drawn at all.
  blue->SetEnabled(false);
  fixture.Frames(1);
  // Red shows again although its order is still the lower one, because blue is no longer drawn.
  // The captured texture is a temporary that lives to the end of this statement, long enough to
  // read the pixel.
  EXPECT_EQ(ScreenPixel(*display->Capture(), overlap)[0], 255);
  std::filesystem::remove(path);
}

TEST_F(HeadlessDisplay, ChangedTexturesShowAgainFromTheirDirtyRectangle) {
  std::shared_ptr<Sprite> sprite = Solid(200, 120, 60);
  AddSprite("Ground", sprite, {0, 0, 0}, 0)->transform().SetLocalScale({4, 4, 1});
  // Draws the texture once in its first state, so the next frame has an earlier version to update.
  fixture.Frames(1);
  Texture2D& texture = *sprite->texture;
  // Carve the top-left quarter (marked) and paint the bottom-right one without marking it.
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      texture.Pixel(x, y)[3] = 0;
      std::uint8_t* other = texture.Pixel(50 + x, 50 + y);
      other[0] = 0, other[1] = 255, other[2] = 0;
    }
  }
  // Only this rectangle is announced. The green pixels written in the same loop lie outside it.
  texture.MarkDirty({0, 0, 50, 50});
  fixture.Frames(1);
  Camera* camera = Camera::main();
  const std::shared_ptr<Texture2D> frame = display->Capture();
  // Scaled to 4 units, the sprite spans -2 to 2, so world (-1, 1) is the middle of its top-left
  // quarter. With alpha 0 there, the black background shows through.
  const std::uint8_t* carved = ScreenPixel(*frame, camera->WorldToScreenPoint({-1, 1, 0}));
  EXPECT_EQ(carved[0], 0);
  EXPECT_EQ(carved[1], 0);
  // The middle of the quarter that was painted green without a mark. The old colour is still on
  // screen, so the update took in just the marked rectangle and not the whole texture.
  const std::uint8_t* untouched = ScreenPixel(*frame, camera->WorldToScreenPoint({1, -1, 0}));
  EXPECT_EQ(untouched[0], 200);
  EXPECT_EQ(untouched[1], 120);
}

RectTransform* UiElement(Transform* parent, Vector2 anchorMin, Vector2 anchorMax) {
  SceneObject* object = SceneObject::Create("Element", parent);
  auto* rt = object->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  // With no extra size the element fills exactly the area between its anchors. Anchors (0, 0) to
  // (0.5, 0.5) on a 1080 x 1920 canvas give the lower-left 540 x 960 pixels.
  rt->SetSizeDelta({0, 0});
  return rt;
}

TEST_F(HeadlessDisplay, CanvasDrawsOverTheWorldWithItsGroupsAlpha) {
  // A red world sprite with a high order still lies under the UI.
  AddSprite("Red", Solid(255, 0, 0), {0, 0, 0}, 100)->transform().SetLocalScale({20, 30, 1});
  SceneObject* canvasObject = SceneObject::Create("Canvas");
  canvasObject->AddComponent<RectTransform>();
  canvasObject->AddComponent<Canvas>();
  Transform* canvas = &canvasObject->transform();
  UiElement(canvas, {0, 0}, {0.5f, 0.5f})->gameObject().AddComponent<Image>()->color = Color(0, 0, 1, 1);
  RectTransform* faded = UiElement(canvas, {0.5f, 0}, {1, 0.5f});
  // The alpha sits on the parent while the image is on its child, so the child has to be faded by
  // a group above it.
  faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  UiElement(faded, {0, 0}, {1, 1})->gameObject().AddComponent<Image>()->color = Color(0, 1, 0, 1);
  RectTransform* label = UiElement(canvas, {0, 0.5f}, {1, 1});
  auto* text = label->gameObject().AddComponent<Text>("HI");
  text->fontSize = 300;
  text->bold = true;
  text->color = Color::white();
  text->outlineWidth = 12;
  text->outlineColor = Color::black();
  fixture.Frames(1);
  const std::shared_ptr<Texture2D> frame = display->Capture();

  // The centre of the lower-left quarter: opaque blue hides the red sprite despite that sprite's
  // order of 100.
  const std::uint8_t* left = ScreenPixel(*frame, {270, 480});
  EXPECT_EQ(left[0], 0);
  EXPECT_EQ(left[2], 255);
  const std::uint8_t* right = ScreenPixel(*frame, {810, 480});
  // Opaque green faded to half over red gives 255 x 0.5, about 128, in both channels. The
  // tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(right[0], 128, 2);
  EXPECT_NEAR(right[1], 128, 2);
  // The label's half shows white glyphs ringed by the black outline, over red.
  int white = 0, black = 0, red = 0;
  // Looks at each third pixel in both directions, 320 x 360 = 115200 samples of the label's half.
  // Pixels well blended at a glyph's edge fit none of the three colour tests and are not counted.
  for (int y = 960; y < 1920; y += 3) {
    for (int x = 0; x < 1080; x += 3) {
      const std::uint8_t* p = ScreenPixel(*frame, {static_cast<float>(x), static_cast<float>(y)});
      white += p[0] > 245 && p[1] > 245 && p[2] > 245;
      black += p[0] < 10 && p[1] < 10 && p[2] < 10;
      red += p[0] > 245 && p[1] < 10;
    }
  }
  EXPECT_GT(white, 500);
  EXPECT_GT(black, 300);
  EXPECT_GT(red, white);
}

TEST(WindowedDisplay, ScreenshotIsTheWholeReferenceFrameWhateverTheWindow) {
  testing::EngineFixture fixture;
  // 300 x 400 is wider in proportion than the reference, so the window itself needs bars left and
  // right, each about 37 pixels wide.
  std::unique_ptr<Display> display = Display::Create(DisplayOptions{.windowWidth = 300, .windowHeight = 400});
  // Without a usable video driver no display is created; the test is then skipped rather than
  // failed.
  if (!display) GTEST_SKIP() << "no video driver for a window (SDL_VIDEODRIVER=dummy is set by CTest)";
  fixture.engine.SetRenderer(display.get());
  SceneObject* cameraObject = SceneObject::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<Camera>()->backgroundColor = Color(0, 1, 0, 1);
  fixture.Frames(1);
  const std::shared_ptr<Texture2D> frame = display->Capture();
  ASSERT_EQ(frame->width(), Screen::width());
  ASSERT_EQ(frame->height(), Screen::height());
  // Two points close to opposite corners both show the camera's green background, so the captured
  // frame contains no bars.
  EXPECT_EQ(ScreenPixel(*frame, {5, 5})[1], 255);
  EXPECT_EQ(ScreenPixel(*frame, {1075, 1915})[1], 255);
}

// A headless run asked for another window size writes its screenshots as that phone shows the frame: scaled to
// fit, centred, bars on the spare sides, each pixel the mean of the frame's pixels it covers.
TEST(LetterboxedFrame, ShowsTheFrameAsAPhoneOfAnotherShapeDoes) {
  // Red above, blue below, and a fine checker of black and white in a band across the middle.
  Texture2D frame(Screen::width(), Screen::height());
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      std::uint8_t* p = frame.Pixel(x, y);
      const bool checker = y >= 940 && y < 980;
      const std::uint8_t level = (x + y) % 2 ? 255 : 0;
      p[0] = checker ? level : y < 960 ? 255 : 0;
      p[1] = checker ? level : 0;
      p[2] = checker ? level : y < 960 ? 0 : 255;
      p[3] = 255;
    }
  }
  struct Probe {
    int x, y;
    int r, g, b;
  };
  struct Window {
    const char* name;
    int width, height;
    std::vector<Probe> probes;
  };
  const Window windows[] = {
      // 9:21: the frame at half size, 150 rows of bar above and below.
      {"540x1260",
       540,
       1260,
       {{270, 10, 0, 0, 0},
        {270, 149, 0, 0, 0},
        {270, 151, 255, 0, 0},
        {270, 1108, 0, 0, 255},
        {270, 1250, 0, 0, 0},
        {270, 630, 127, 127, 127}}},
      // Wider than the frame: bars left and right.
      {"1000x1000", 1000, 1000, {{10, 500, 0, 0, 0}, {500, 100, 255, 0, 0}, {500, 900, 0, 0, 255}}},
  };
  for (const Window& window : windows) {
    SCOPED_TRACE(window.name);
    const std::shared_ptr<Texture2D> shown = LetterboxedFrame(frame, window.width, window.height);
    ASSERT_EQ(shown->width(), window.width);
    ASSERT_EQ(shown->height(), window.height);
    for (const Probe& probe : window.probes) {
      SCOPED_TRACE(std::to_string(probe.x) + ", " + std::to_string(probe.y));
      const std::uint8_t* p = shown->Pixel(probe.x, probe.y);
      EXPECT_NEAR(p[0], probe.r, 1);
      EXPECT_NEAR(p[1], probe.g, 1);
      EXPECT_NEAR(p[2], probe.b, 1);
      EXPECT_EQ(p[3], 255);
    }
  }
}

}  // namespace
}  // namespace game
