/*
 * Forwards the static scene and async calls to the engine that is current at the moment of each
 * call, keeping no state of its own between calls.
 */
#include "platform/scene/scene.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace game {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// The roots go while the scene's other members still exist.
Scene::~Scene() { roots_.clear(); }

void Scene::GetRootGameObjects(std::vector<SceneObject*>& out) const {
  // Appends without clearing, so one vector can gather several scenes; the scene keeps ownership.
  for (const auto& root : roots_) out.push_back(root.get());
}

void SceneManager::RegisterScene(const std::string& name, std::vector<SceneBuildStep> steps) {
  Engine::Current().RegisterScene(name, std::move(steps));
}

void SceneManager::RegisterScene(const std::string& name, SceneBuildStep build) {
  Engine::Current().RegisterScene(name, std::vector<SceneBuildStep>{std::move(build)});
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, bool holdActivation) {
  return Engine::Current().LoadSceneAsync(name, holdActivation);
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

std::vector<Scene*> SceneManager::GetLoadedScenes() { return Engine::Current().loadedScenes(); }

RoutineHandle Async::Run(Routine routine, Scene* scene) {
  Engine& engine = Engine::Current();
  // The scene's address becomes the routine's owner, the key that StopAll compares.
  return engine.routines().Start(std::move(routine), scene ? scene : engine.activeScene());
}

void Async::Stop(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }

}  // namespace game
