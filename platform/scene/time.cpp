/*
 * Answers time and application queries from the current engine, reading its state afresh on each
 * call. During a fixed step, deltaTime and time switch to the fixed values, so the same code can
 * run in either kind of step; the other getters ignore that flag.
 */
#include "platform/scene/time.h"

#include "platform/scene/engine.h"

#include <algorithm>

namespace game {

float Time::deltaTime() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::time() {
  const TimeState& t = Engine::Current().time();
  return static_cast<float>(t.inFixedTimeStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().time().realtimeSinceStartup); }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// Negative scales become 0, so -0.5 stores 0 and 2 stays 2; there is no upper limit.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.0f, scale); }
std::int64_t Time::frameCount() { return Engine::Current().time().frameCount; }

int Application::targetFrameRate() { return Engine::Current().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
bool Application::isPaused() { return Engine::Current().paused(); }

}  // namespace game
