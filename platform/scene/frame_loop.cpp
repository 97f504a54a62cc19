#include "platform/scene/frame_loop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/stack.h>

// The browser loop leaves the caller's stack frames in place and returns to the page by
// throwing past them. With native wasm exceptions that throw would run every destructor on
// the way, taking the engine down before its first frame.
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
  // Leaving main for the page throws past the callers without running their destructors,
  // so their locals stay in memory; but each call site the throw crosses puts the stack
  // pointer back where it was, and the next calls would write over those locals. Once main
  // has been left, the pointer goes back to where it is here, below every caller's frame.
  EM_ASM(
      {
        var keep = $0;
        if (typeof Module['postRun'] == 'function') Module['postRun'] = [Module['postRun']];
        Module['postRun'] = Module['postRun'] || [];
        Module['postRun'].push(function() { stackRestore(keep); });
      },
      emscripten_stack_get_current());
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
