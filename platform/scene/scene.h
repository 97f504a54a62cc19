#pragma once

#include "platform/scene/routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class SceneObject;

/// A set of root objects loaded together. Scenes are assembled in code by
/// build steps registered with SceneManager.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// Loaded scenes are the ones whose objects run.
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  void GetRootGameObjects(std::vector<SceneObject*>& out) const;

 private:
  friend class Engine;
  friend class SceneObject;
  friend class Transform;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool loaded_ = false;
};

/// Progress of an asynchronous scene load. Progress climbs to 0.9 while the
/// build steps run (one per frame) and stays there until activation is
/// allowed; activation makes it 1 and isDone.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
  bool allowActivation_ = true;
};

/// One step of building a scene; the scene is the one the new objects go into.
using SceneBuildStep = std::function<void(Scene&)>;

/// Static façade over the current engine's scenes.
class SceneManager {
 public:
  /// Registers how to build the scene NAME; each step runs in its own frame when loading asynchronously.
  static void RegisterScene(const std::string& name, std::vector<SceneBuildStep> steps);
  static void RegisterScene(const std::string& name, SceneBuildStep build);
  /// Replaces every loaded scene (objects kept with DontDestroyOnLoad stay) now.
  static void LoadScene(const std::string& name);
  /// Builds the scene over the coming frames; with holdActivation it waits at
  /// 0.9 until SetAllowSceneActivation(true). Unknown names log an error and answer null.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool holdActivation = false);
  static Scene* GetActiveScene();
  /// The loaded scenes, the keep-across-loads scene included.
  static std::vector<Scene*> GetLoadedScenes();
};

/// Asynchronous steps: routines that belong to a scene rather than to a
/// component, so disabling a component does not stop them; they end with the
/// scene.
class Async {
 public:
  /// Runs the routine at once up to its first wait; SCENE null means the active scene.
  static RoutineHandle Run(Routine routine, Scene* scene = nullptr);
  static void Stop(RoutineHandle handle);
};

}  // namespace game
