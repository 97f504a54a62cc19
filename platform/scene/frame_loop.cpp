#include "platform/scene/frame_loop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser loop leaves the caller's stack frame in place and returns to the page by
// throwing past it. With the engine's native wasm exceptions that throw would run every
// destructor on the way, taking the engine down before its first frame.
#ifdef __wasm_exception_handling__
#error "The browser frame loop needs Emscripten's JavaScript exceptions (-fexceptions), not -fwasm-exceptions"
#endif
#endif

namespace game {

#ifdef __EMSCRIPTEN__
namespace {

void BrowserFrame(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  const int exitCode = loop->finish ? loop->finish() : 0;
  delete loop;
  emscripten_force_exit(exitCode);
}

}  // namespace

int RunFrameLoop(FrameLoop loop) {
  // On the heap: the page calls back long after this frame of the stack has been left.
  auto* running = new FrameLoop(std::move(loop));
  emscripten_set_main_loop_arg(BrowserFrame, running, 0, 0);
  // Headless runs yield to the event loop between frames but wait for no display.
  if (!running->followsDisplay) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  emscripten_exit_with_live_runtime();
  return 0;
}
#else
int RunFrameLoop(FrameLoop loop) {
  while (loop.frame()) {
    if (loop.betweenFrames) loop.betweenFrames();
  }
  return loop.finish ? loop.finish() : 0;
}
#endif

}  // namespace game
