#pragma once

#include "platform/render/texture.h"
#include "platform/scene/engine_hooks.h"

#include <memory>
#include <string>

namespace game {

struct DisplayOptions {
  /// Draw off-screen only: no window, no display server needed.
  bool headless = false;
  /// Draw at every Render. When false, Render draws only after RequestFrame,
  /// and a screenshot of a frame that was not drawn draws it first: a
  /// headless run nobody watches spends its time on the game, not on pixels.
  bool drawEveryFrame = true;
  /// Initial window size in window pixels; the reference screen is letterboxed into it.
  int windowWidth = 540;
  int windowHeight = 960;
  std::string title = "Physics Shooter";
  /// Headless only: screenshots show what a window of this size would, the reference screen letterboxed into it,
  /// to judge a frame on a phone of another shape. 0 writes the reference screen itself.
  int shotWidth = 0;
  int shotHeight = 0;
};

/// FRAME (a reference screen, row 0 at the top) as a window of WIDTH x HEIGHT pixels shows it: scaled to fit,
/// centred, each window pixel the mean of the frame's pixels it covers, black bars on the spare sides.
std::shared_ptr<Texture2D> LetterboxedFrame(const Texture2D& frame, int width, int height);

/// The presentation backend: a resizable portrait window (or an off-screen
/// surface when headless) showing the 1080 x 1920 reference frame. As the
/// engine's FrameRenderer it draws the loaded scenes each frame: the world's
/// renderers through Camera::main() in sorting order, then the canvases on top.
/// Main thread only.
class Display final : public FrameRenderer {
 public:
  /// Starts SDL video (or only a software renderer when headless); null, with
  /// the reason logged, when that fails.
  static std::unique_ptr<Display> Create(const DisplayOptions& options);
  ~Display() override;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  void Render() override;
  /// The next Render draws even when not every frame is drawn.
  void RequestFrame();
  /// Whether the last Render drew.
  bool lastFrameDrawn() const;
  /// Writes the last frame (1080 x 1920) as PNG, drawing it first if its Render did not.
  bool Screenshot(const std::string& pngPath);
  /// The last drawn reference frame, row 0 at the top.
  std::shared_ptr<Texture2D> Capture();
  /// Turns SDL's mouse, touch and window events into the engine's pointer and app events.
  InputSource& input();
  bool headless() const;

 private:
  struct Impl;
  explicit Display(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
